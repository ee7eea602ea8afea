#include "store/AtomicFile.h"

#include "store/FileWriteError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {

namespace {

[[noreturn]] void fail(const QString& path, int error) {
    throw FileWriteError(path, error);
}

bool writeAll(int fd, const QByteArray& content) {
    const char* at = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, std::size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        at += written;
        left -= written;
    }
    return true;
}

// Makes the rename itself survive a crash; a file system that cannot sync a
// folder has already made the rename durable.
void syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

void write(const QString& path, const QByteArray& content) {
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary = target + ".XXXXXX";
    // mkstemp makes the file readable and writable by its owner only.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        fail(path, errno);
    int error = 0;
    struct stat existing {};
    if (::stat(target.constData(), &existing) == 0 && ::fchmod(fd, existing.st_mode & 07777) != 0)
        error = errno;
    if (!error && !writeAll(fd, content))
        error = errno;
    // A full disk or a failing device may only show when the data is forced out.
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(temporary.constData(), target.constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(temporary.constData());
        fail(path, error);
    }
    syncFolder(QFile::encodeName(QFileInfo(path).absolutePath()));
}

} // namespace AtomicFile

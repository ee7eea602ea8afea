#include "core/AtomicFile.h"

#include "core/FileWriteError.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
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

// A reader that closes a pipe early must cost this write an error, not the
// whole program: SIGPIPE is held back on this thread while writing, and one
// the write raised is taken off again before it is let through.
class SigpipeHeld {
public:
    SigpipeHeld() {
        sigemptyset(&pipeOnly);
        sigaddset(&pipeOnly, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipeOnly, &before);
    }
    ~SigpipeHeld() {
        if (!wasPending) {
            const timespec now{0, 0};
            while (sigtimedwait(&pipeOnly, nullptr, &now) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

private:
    sigset_t pipeOnly;
    sigset_t before;
    bool wasPending = false;
};

// A target that is not a regular file (a pipe, a device such as /dev/null or
// /dev/full) cannot be replaced without destroying it; it is written into
// instead, every write checked. A pipe nobody reads is an error, not a wait.
void writeInto(const QString& path, const QByteArray& target, const struct stat& existing,
               const QByteArray& content) {
    if (S_ISDIR(existing.st_mode))
        fail(path, EISDIR);
    const int fd = ::open(target.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        fail(path, errno);
    int error = 0;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        error = errno;
    if (!error) {
        const SigpipeHeld held;
        if (!writeAll(fd, content))
            error = errno;
    }
    if (::close(fd) != 0 && !error && errno != EINTR)
        error = errno;
    if (error)
        fail(path, error);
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
    QByteArray target = QFile::encodeName(path);
    struct stat existing {};
    if (::stat(target.constData(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode))
            return writeInto(path, target, existing, content);
        // A link to a file is kept, and the file it points to is replaced.
        char resolved[PATH_MAX];
        struct stat link {};
        if (::lstat(target.constData(), &link) == 0 && S_ISLNK(link.st_mode) &&
            ::realpath(target.constData(), resolved) != nullptr)
            target = resolved;
    }
    QByteArray temporary = target + ".XXXXXX";
    // mkstemp makes the file readable and writable by its owner only.
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        fail(path, errno);
    int error = 0;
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
    syncFolder(QFile::encodeName(QFileInfo(QFile::decodeName(target)).absolutePath()));
}

} // namespace AtomicFile

/*
 * Checks AtomicFile::write against each kind of path it can meet: a new file, a file whose
 * permissions were widened, a folder that does not exist, a symbolic link, a named pipe with or
 * without a reader, and a full device. Each case runs in its own QTemporaryDir. After the write
 * the test lists that folder, so any file left beside the target fails the check. Failures are
 * caught through errorOf, whose result is the thrown message, and the expected text pins both the
 * path and the system's reason. The pipe cases use PipeReader to hold the reading end open on
 * another thread while the write runs.
 */
#include "ErrorOf.h"

#include "core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <fcntl.h>

namespace {

// The owner's, the group's and the others' permissions.
QFile::Permissions modeOf(const QString& path) {
    return QFile::permissions(path) & QFile::Permissions(0x7077);
}

// A file that cannot be opened gives a marker text rather than an empty array, so a missing file
// never compares equal to empty content.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// lstat rather than stat, so a symbolic link to a pipe does not count as a pipe; a failed call
// gives false.
bool isFifo(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// Reads a named pipe on a thread of its own, up to `limit` bytes, then closes it.
class PipeReader {
public:
    // The thread starts in the member initializer. The constructor spins until the thread has set
    // started, then waits 100 ms more, so the thread is most likely blocked in its open before the
    // test's write opens the other end.
    PipeReader(const QString& path, qsizetype limit)
        : reader([this, name = QFile::encodeName(path), limit] {
              started = true;
              // Blocks until the writer opens its end.
              const int fd = ::open(name.constData(), O_RDONLY);
              char buffer[4096];
              // A failed open skips the loop. The loop ends once `limit` bytes are in, or on end
              // of file or an error. With limit 1, the first read of up to 4096 bytes already ends
              // it, so the pipe closes while the writer still has data.
              while (fd >= 0 && got.size() < limit) {
                  const ssize_t n = ::read(fd, buffer, sizeof buffer);
                  if (n <= 0)
                      break;
                  got.append(buffer, qsizetype(n));
              }
              if (fd >= 0)
                  ::close(fd);
          }) {
        while (!started)
            std::this_thread::yield();
        // The writer's open must find the reader waiting in its open.
        QTest::qWait(100);
    }
    // Must be called before the object is destroyed, because a std::thread that is still joinable
    // when destroyed ends the program. The join also means `got` is read only after the thread has
    // stopped writing to it.
    QByteArray finish() {
        reader.join();
        return got;
    }

private:
    std::atomic<bool> started{false};
    QByteArray got;
    // Declared after started and got, so both exist before the thread that the initializer starts
    // can touch them.
    std::thread reader;
};

} // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT

private slots:
    // A new file gets owner read and write only. The folder then holds only the target, so no
    // temporary file is left behind.
    void newFileIsTheOwnersAlone() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("number.ini"));
        AtomicFile::write(path, "3\r\n");
        QCOMPARE(contentOf(path), QByteArray("3\r\n"));
        QCOMPARE(modeOf(path), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("number.ini")});
    }

    void replacingKeepsPermissions() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shared.txt"));
        AtomicFile::write(path, "old");
        const auto shared =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(path, shared));
        // 100000 bytes, more than the first write, replaces the file; the group and others read
        // bits set by hand must survive the replacement.
        AtomicFile::write(path, QByteArray(100000, 'x'));
        QCOMPARE(contentOf(path), QByteArray(100000, 'x'));
        QCOMPARE(modeOf(path), shared);
    }

    void failureLeavesNothing() {
        QTemporaryDir dir;
        // The parent folders do not exist, so the write must fail. The message starts with the
        // path, and the folder stays empty: no folder is made and no temporary file is left.
        const QString path = dir.filePath(QStringLiteral("missing/folder/number.ini"));
        const QString message = errorOf([&] { AtomicFile::write(path, "3\r\n"); });
        QVERIFY2(message.startsWith(QStringLiteral("Cannot write %1: ").arg(path)),
                 qPrintable(message));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // Linking a file elsewhere is the user's choice; the link stays.
    void linkToAFileStaysALink() {
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("real.csv"));
        const QString link = dir.filePath(QStringLiteral("link.csv"));
        AtomicFile::write(real, "old");
        QVERIFY(QFile::link(real, link));
        AtomicFile::write(link, "new");
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(contentOf(real), QByteArray("new"));
    }

    // A pipe is written into, never replaced by a file.
    void pipeWithAReaderGetsTheContent() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pipe"));
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        // 300000 bytes, which the reader drains in many reads of at most 4096 bytes. QDir::System
        // is needed in the listing, because without it a FIFO is not listed.
        const QByteArray content(300000, 'x');
        PipeReader reader(path, content.size());
        AtomicFile::write(path, content);
        QCOMPARE(reader.finish(), content);
        QVERIFY(isFifo(path));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList{QStringLiteral("pipe")});
    }

    // Nobody reading, or a reader that stops early: an error with the
    // system's reason, not a wait for ever and not a signal that ends the program.
    void pipeThatIsNotReadIsAnError_data() {
        QTest::addColumn<qsizetype>("readerTakes");
        QTest::addColumn<QString>("reason");
        // -1 starts no reader, so nobody has the pipe open for reading; 1 lets the reader take one
        // chunk and then close its end.
        QTest::newRow("no reader") << qsizetype(-1) << QStringLiteral("No such device or address");
        QTest::newRow("reader stops early") << qsizetype(1) << QStringLiteral("Broken pipe");
    }
    void pipeThatIsNotReadIsAnError() {
        QFETCH(qsizetype, readerTakes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pipe"));
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        std::optional<PipeReader> reader;
        if (readerTakes >= 0)
            reader.emplace(path, readerTakes);
        const QString message =
            errorOf([&] { AtomicFile::write(path, QByteArray(4 << 20, 'x')); });
        // Joined before the comparison, so the thread never outlives the optional that holds it.
        if (reader)
            reader->finish();
        QCOMPARE(message, QStringLiteral("Cannot write %1: %2").arg(path, reason));
        QVERIFY(isFifo(path));
    }

    void fullDeviceIsAnError() {
        const QString path = QStringLiteral("/dev/full");
        if (!QFileInfo(path).exists())
            QSKIP("no /dev/full here");
        // /dev/full accepts an open and fails every write. After the error it must still be the
        // character device, not a regular file put in its place.
        const QString message = errorOf([&] { AtomicFile::write(path, "3\r\n"); });
        QCOMPARE(message, QStringLiteral("Cannot write /dev/full: No space left on device"));
        struct stat info {};
        QVERIFY(::stat("/dev/full", &info) == 0 && S_ISCHR(info.st_mode));
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "test_atomic_file.moc"

#include "ErrorOf.h"

#include "store/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The owner's, the group's and the others' permissions.
QFile::Permissions modeOf(const QString& path) {
    return QFile::permissions(path) & QFile::Permissions(0x7077);
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT

private slots:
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
        AtomicFile::write(path, QByteArray(100000, 'x'));
        QCOMPARE(contentOf(path), QByteArray(100000, 'x'));
        QCOMPARE(modeOf(path), shared);
    }

    void failureLeavesNothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("missing/folder/number.ini"));
        const QString message = errorOf([&] { AtomicFile::write(path, "3\r\n"); });
        QVERIFY2(message.startsWith(QStringLiteral("Cannot write %1: ").arg(path)),
                 qPrintable(message));
        QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "test_atomic_file.moc"

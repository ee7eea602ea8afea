/*
 * Creates whatever part of an install is missing: the folder, the music folder, the head-count and
 * tune files, the ledger with its schema, and the members. Every step adds to one Report, listing
 * what already existed under found and what it made under created. The ledger connection, named
 * "quillmere-setup", lives in an inner scope so the QSqlDatabase handle is gone before
 * removeDatabase runs.
 */
#include "setup/Installer.h"

#include "presentation/BackgroundTune.h"
#include "store/AtomicFile.h"
#include "store/DataSource.h"
#include "store/InstallFolder.h"
#include "store/PasswordHash.h"
#include "store/QuillError.h"
#include "store/Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace Installer {

namespace {

void makeFolder(const QString& path, Report& report) {
    // An existing folder is only reported, never touched.
    if (QFileInfo(path).isDir()) {
        report.found << path;
        return;
    }
    if (!QDir().mkpath(path))
        throw QuillError(QStringLiteral("Cannot create the folder %1").arg(path));
    report.created << path;
}

void writeFileOnce(const QString& path, const QByteArray& content, Report& report) {
    // An existing file keeps its content, whatever it holds.
    if (QFileInfo::exists(path)) {
        report.found << path;
        return;
    }
    AtomicFile::write(path, content);
    report.created << path;
}

QSqlDatabase connectForSetup(const DataSource& source, Report& report) {
    const QString name = QStringLiteral("quillmere-setup");
    // A data source is used as it is, with no file to report.
    if (source.kind() == DataSource::Kind::Odbc)
        return source.connect(name);
    const QString file = InstallFolder::ledgerFile();
    if (QFileInfo::exists(file)) {
        report.found << file;
        return source.connect(name);
    }
    // The ledger file does not exist yet. Opening it with SQLite creates it, so it is reported as
    // created only after open succeeds.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(file);
    if (!db.open())
        throw QuillError(QStringLiteral("%1: %2").arg(file, db.lastError().text()));
    report.created << file;
    return db;
}

void addMembers(QSqlDatabase& db, const QStringList& members, Report& report) {
    QSqlQuery count(db);
    if (!count.exec(QStringLiteral("select count(*) from xmb")) || !count.next())
        throw QuillError(count.lastError().text());
    // Members are added only to an empty table. A single existing row skips the whole list and
    // reports "members" as found.
    if (count.value(0).toLongLong() > 0) {
        report.found << QStringLiteral("members");
        return;
    }
    for (const QString& member : members) {
        QSqlQuery insert(db);
        // The name is bound, not spliced into the SQL, so a name with quotes is stored as given.
        insert.prepare(QStringLiteral("insert into xmb (xingming) values (?)"));
        insert.addBindValue(member);
        if (!insert.exec())
            throw QuillError(insert.lastError().text());
        report.created << QStringLiteral("member %1").arg(member);
    }
}

} // namespace

Report run(const Options& options) {
    Report report;
    makeFolder(InstallFolder::path(), report);
    makeFolder(InstallFolder::musicFolder(), report);
    // The head count is written with CRLF, so "3" becomes the bytes "3\r\n".
    writeFileOnce(InstallFolder::headCountFile(), options.headCount.toUtf8() + "\r\n", report);
    writeFileOnce(InstallFolder::tuneFile(), BackgroundTune::midi(), report);

    const DataSource source = DataSource::resolve();
    {
        QSqlDatabase db = connectForSetup(source, report);
        const Schema::Report schema = Schema::ensure(db, PasswordHash::hash(options.code));
        for (const QString& table : schema.found)
            report.found << QStringLiteral("%1 in the %2").arg(table, source.describe());
        for (const QString& table : schema.created)
            report.created << QStringLiteral("%1 in the %2").arg(table, source.describe());
        // The code is reported only when the password row was made now. An existing ledger keeps
        // its own code and reports none.
        if (schema.created.contains(QStringLiteral("password row")))
            report.startingCode = options.code;
        if (!options.members.isEmpty())
            addMembers(db, options.members, report);
        db.close();
    }
    // This must come after the scope closes, while no handle to the connection remains.
    QSqlDatabase::removeDatabase(QStringLiteral("quillmere-setup"));
    return report;
}

} // namespace Installer

/*
 * Sets up the install folder and its ledger. run first makes the data and music folders and writes
 * the head-count file and the tune only where the existing copy cannot serve. It then either
 * builds a new embedded ledger in a temporary file and renames it into place, or opens the
 * existing ledger (embedded or on a server), checks it, optionally repairs it, and fills in what
 * is missing. Every step appends lines to one Report under found, created, changed or notApplied.
 * Schema, password row and members are written in one transaction with the history triggers
 * paused, and setup records its own changes by hand.
 */
#include "store/Installer.h"

#include "history/HistoryEntry.h"

#include "store/LedgerRepair.h"

#include "presentation/BackgroundTune.h"
#include "presentation/StandardMidiFile.h"
#include "settlement/HeadCountFile.h"
#include "core/AtomicFile.h"
#include "store/DataSource.h"
#include "store/Direct.h"
#include "core/FileWriteError.h"
#include "core/InstallFolder.h"
#include "store/LedgerCheck.h"
#include "store/LockWait.h"
#include "core/PasswordHash.h"
#include "core/QuillError.h"
#include "store/Schema.h"
#include "store/SqliteCursor.h"
#include "store/Sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace Installer {

namespace {

// Every connection setup opens is registered under this one name, so at most one exists at a time.
// Both ledger paths remove the registration with removeDatabase once their QSqlDatabase handle is
// closed or out of scope.
const QString connectionName = QStringLiteral("quillmere-setup");
// A new embedded ledger is built under this name beside dateinfo.db.
const QString buildingSuffix = QStringLiteral(".setup-");

// The ledger holds the code's hash: the folder is its owner's alone.
void makeFolder(const QString& path, Report& report) {
    // An existing directory is only reported as found; its permissions are left as they are.
    if (QFileInfo(path).isDir()) {
        report.found << path;
        return;
    }
    const QFileInfo info(path);
    // mkpath makes any missing parents with default permissions, and only the final folder gets
    // owner-only read, write and search bits. Either failure throws before anything is added to
    // the report.
    if (!QDir().mkpath(info.absolutePath()) ||
        !QDir().mkdir(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        throw QuillError(
            QCoreApplication::translate("Installer", "Cannot create the folder %1").arg(path));
    report.created << path;
}

// The file's bytes; nothing when it is missing or cannot be read.
std::optional<QByteArray> contentOf(const QString& path) {
    // A missing file or one without read permission fails to open and yields nullopt, which
    // callers treat as not usable.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // An error part way through the read also counts as unreadable, so a partial read is never
    // taken as the file's content.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

// Writes a file that is missing, or that is there but cannot serve (an
// empty or unreadable one, as a full disk or a crash leaves it).
void writeUnlessUsable(const QString& path, const QByteArray& content, bool usable,
                       Report& report) {
    if (usable) {
        report.found << path;
        return;
    }
    // exists() follows symlinks and reports a dangling link as absent, so isSymLink is checked
    // too; either case is reported as a replacement rather than a creation.
    const bool existed = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
    AtomicFile::write(path, content);
    if (existed)
        report.changed << QCoreApplication::translate(
                              "Installer", "%1 (it was empty or unreadable; written again)")
                              .arg(path);
    else
        report.created << path;
}

// A non-empty head-count file is kept without being parsed; a missing or empty one gets the
// option's count followed by CRLF, e.g. "3\r\n" by default. When --people was given and the kept
// file holds a different count, e.g. 5 against --people 4, the file keeps 5 and a notApplied line
// says so.
void writeHeadCount(const Options& options, Report& report) {
    const QString path = InstallFolder::headCountFile();
    const std::optional<QByteArray> existing = contentOf(path);
    const bool usable = existing && !existing->isEmpty();
    writeUnlessUsable(path, options.headCount.toUtf8() + "\r\n", usable, report);
    // No comparison when the file was just written with the option's value, or when the count is
    // only the default.
    if (!usable || !options.headCountGiven)
        return;
    try {
        // HeadCountFile throwing QuillError means the kept file holds no readable count; it is
        // still left untouched and only reported.
        const int count = HeadCountFile(path).count();
        if (count != options.headCount.toInt())
            report.notApplied << QCoreApplication::translate(
                                     "Installer", "--people %1: %2 keeps its head count %3; change "
                                                  "it with \"设置人数\" in the settlement centre")
                                     .arg(options.headCount, path)
                                     .arg(count);
    } catch (const QuillError&) {
        report.notApplied << QCoreApplication::translate(
                                 "Installer", "--people %1: %2 is kept as it is, although it holds "
                                              "no head count; set one with \"设置人数\" in the "
                                              "settlement centre")
                                 .arg(options.headCount, path);
    }
}

void writeTune(Report& report) {
    const QString path = InstallFolder::tuneFile();
    const std::optional<QByteArray> existing = contentOf(path);
    // Unlike the head count, the tune is judged by its content: a file in which
    // StandardMidiFile::problem finds anything is replaced with the built-in tune.
    const bool usable = existing && StandardMidiFile::problem(*existing).isEmpty();
    writeUnlessUsable(path, BackgroundTune::midi(), usable, report);
}

// Another program kept the ledger locked for the whole wait: a healthy
// ledger, which only needs setup to be run again.
QString lockedMessage(const DataSource& source) {
    // The wait limit is shown in whole seconds, truncated by duration_cast, followed by LockWait's
    // own message.
    return QCoreApplication::translate(
               "Installer", "The %1 is locked by another program, which did not release it within "
                            "%2 s (%3); nothing was written into it. Run quillmere-setup again "
                            "once that program has finished or been closed")
        .arg(source.describe())
        .arg(std::chrono::duration_cast<std::chrono::seconds>(LockWait::limit).count())
        .arg(LockWait::message());
}

std::optional<LedgerCheck::FileDamage> damageOf(QSqlDatabase& db) {
    // The check's statements are read through Direct::forEachRow on this same connection; nullopt
    // means no damage was found.
    return LedgerCheck::fileDamage([&db](const SqlStatement& statement, const auto& row) {
        Direct::forEachRow(db, statement, row);
    });
}

// Copies the damaged ledger aside and rebuilds it from its tables; throws
// when it cannot be repaired or is still damaged afterwards.
void repair(QSqlDatabase& db, const LedgerCheck::FileDamage& damage, Report& report) {
    const QString ledger = InstallFolder::ledgerFile();
    LedgerRepair::Result result;
    const QString copyNote = QCoreApplication::translate(
        "Installer", "; the file as it was before the repair is kept as %1");
    try {
        LedgerRepair::run(db, ledger, result);
    } catch (const LockWait::Timeout&) {
        throw;
    } catch (const QuillError& error) {
        throw QuillError(QCoreApplication::translate(
                             "Installer", "%1 is damaged in %2 and could not be rebuilt from its "
                                          "tables (%3), so it is left as it was%4. Put back a copy "
                                          "of the ledger")
                             .arg(ledger, damage.summary(), error.message(),
                                  result.copy.isEmpty() ? QString() : copyNote.arg(result.copy)));
    }
    // Reached only when LedgerRepair::run returned, so result.copy names the file as it was before
    // the repair.
    report.created << QCoreApplication::translate(
                          "Installer", "%1 (the ledger file as it was before the repair)")
                          .arg(result.copy);
    // The rebuilt file is checked again; damage still found throws, naming the kept copy so the
    // user can put it back.
    if (const std::optional<LedgerCheck::FileDamage> after = damageOf(db))
        throw QuillError(QCoreApplication::translate(
                             "Installer", "%1 is still damaged after the repair: %2%3. Put back a "
                                          "copy of the ledger")
                             .arg(ledger, after->summary(), copyNote.arg(result.copy)));
    report.changed << QCoreApplication::translate(
                          "Installer", "%1 (repaired: it was damaged in %2; rebuilt from the rows "
                                       "of its tables %3, with the indexes %4 made anew; SQLite's "
                                       "quick_check now finds nothing)")
                          .arg(ledger, damage.summary(), result.tables.join(QStringLiteral(", ")),
                               result.rebuilt.join(QStringLiteral(", ")));
}

// Runs SQLite's check of the embedded ledger: a damaged one is reported and
// left as it is, or repaired when asked to.
void checkFile(QSqlDatabase& db, const Options& options, Report& report) {
    // With no damage, --repair is only noted as not applied. With damage and no --repair it
    // throws, so fillLedger never writes into a damaged file; the advice depends on tablesWhole,
    // since only whole tables can be rebuilt.
    const std::optional<LedgerCheck::FileDamage> damage = damageOf(db);
    if (!damage) {
        if (options.repair)
            report.notApplied << QCoreApplication::translate(
                                     "Installer", "--repair: %1 passes SQLite's check; there is "
                                                  "nothing to repair")
                                     .arg(InstallFolder::ledgerFile());
        return;
    }
    if (options.repair) {
        repair(db, *damage, report);
        return;
    }
    throw QuillError(
        QCoreApplication::translate("Installer",
                                    "%1 is damaged: %2. Nothing was written into it. %3")
            .arg(InstallFolder::ledgerFile(), damage->summary(),
                 damage->tablesWhole
                     ? QCoreApplication::translate(
                           "Installer", "Its tables read whole: quillmere-setup --repair keeps a "
                                        "copy of the file and rebuilds the rest from their rows")
                     : QCoreApplication::translate(
                           "Installer", "A table is damaged, and the rows in its damaged pages "
                                        "cannot be rebuilt: put back a copy of the ledger")));
}

// A connection to an existing ledger, checked to be one.
QSqlDatabase connectToExisting(const DataSource& source, const Options& options,
                               Report& report) {
    QSqlDatabase db = source.connect(connectionName);
    // The listener is installed only when there is a raw SQLite handle and a listener is set. The
    // address of options.lockWait is handed on, so options must outlive this connection.
    if (sqlite3* handle = SqliteCursor::handleOf(db); handle && options.lockWait)
        LockWait::install(handle, &options.lockWait);
    if (source.kind() == DataSource::Kind::Embedded) {
        report.found << InstallFolder::ledgerFile();
        try {
            // Reading the catalog tests that the file opens as a database at all. A lock timeout
            // passes through unchanged, while any other failure means the file is not a ledger;
            // both close the connection first.
            Direct::firstColumn(db, Sql::Connection::readCatalog());
        } catch (const LockWait::Timeout&) {
            db.close();
            throw;
        } catch (const QuillError& error) {
            db.close();
            throw QuillError(QCoreApplication::translate(
                                 "Installer", "%1 is not a ledger file (%2); nothing was written "
                                              "into it. Put back a copy of the ledger, or move "
                                              "this file away and run quillmere-setup again")
                                 .arg(InstallFolder::ledgerFile(), error.message()));
        }
        try {
            // catch (...) so a lock timeout, a damage report and a failed repair all close the
            // connection before leaving.
            checkFile(db, options, report);
        } catch (...) {
            db.close();
            throw;
        }
    } else if (options.repair) {
        report.notApplied << QCoreApplication::translate(
                                 "Installer", "--repair: the ledger is on the %1, whose server "
                                              "keeps its data whole; there is nothing to repair")
                                 .arg(source.describe());
    }
    return db;
}

// Setup's own changes go into the history as those of this computer's user;
// its triggers are paused meanwhile (see fillLedger).
void recordChange(QSqlDatabase& db, const QString& action, const QJsonObject& after = {}) {
    // An empty after object is stored as NULL rather than as the stored text of an empty object.
    const QVariant values =
        after.isEmpty() ? QVariant() : QVariant(QString::fromUtf8(HistoryValues::stored(after)));
    Direct::run(db, Sql::History::record(HistoryEntry::now(), action, {},
                                         HistoryEntry::localAuthor(), {}, values, {}));
}

// Names are checked against the member table and against those added earlier in this loop. A name
// repeated in the options is added once; e.g. A given twice on a ledger without A creates A, then
// notes A as already present.
void addMembers(QSqlDatabase& db, const QStringList& members, Report& report) {
    QSet<QString> present;
    for (const QVariant& name : Direct::firstColumn(db, Sql::members()))
        present.insert(name.toString());
    for (const QString& member : members) {
        if (present.contains(member)) {
            report.notApplied << QCoreApplication::translate(
                                     "Installer", "--member %1: already in the member table")
                                     .arg(member);
            continue;
        }
        Direct::run(db, Sql::addMember(member));
        recordChange(db, QStringLiteral("member-add"), HistoryValues::member(member));
        present.insert(member);
        report.created << QCoreApplication::translate("Installer", "member %1").arg(member);
    }
}

// Tables, indexes, the password row and the members, in one transaction:
// a setup that stops half way leaves the ledger as it found it.
void fillLedger(QSqlDatabase& db, const DataSource& source, const Options& options,
                Report& report) {
    // The hash is made once before the transaction opens; the same stored value goes to
    // Schema::ensure and to --reset-code.
    const QString storedCode = PasswordHash::hash(options.code);
    const bool sqlite = DataSource::isSqlite(db);
    if (sqlite) {
        // The write lock up front, waited for as the window waits: a
        // transaction that has read first gets no wait when it comes to write.
        Direct::run(db, Sql::Transaction::beginImmediate());
    } else if (!db.transaction()) {
        throw QuillError(db.lastError().text().trimmed());
    }
    try {
        // Schema::ensure reports by item name, and the "password row" entries below decide whether
        // the starting code was set now or the ledger kept its own.
        const Schema::Report schema = Schema::ensure(db, storedCode);
        for (const QString& item : schema.found)
            report.found << QCoreApplication::translate("Installer", "%1 in the %2")
                                .arg(item, source.describe());
        for (const QString& item : schema.created)
            report.created << QCoreApplication::translate("Installer", "%1 in the %2")
                                  .arg(item, source.describe());
        report.changed << schema.changed;
        // From here until resume, the history triggers are off and setup's own changes are written
        // by recordChange.
        Direct::run(db, Sql::History::pause(sqlite));
        if (schema.created.contains(QStringLiteral("password row")))
            report.startingCode = options.code;
        if (schema.found.contains(QStringLiteral("password row"))) {
            if (options.resetCode) {
                Direct::run(db, Sql::setPassword(storedCode));
                recordChange(db, QStringLiteral("code"));
                report.changed << QCoreApplication::translate(
                    "Installer", "authorisation code (replaced by --reset-code)");
            } else if (options.codeGiven) {
                report.notApplied << QCoreApplication::translate(
                    "Installer", "--code: the ledger keeps the authorisation code it has; "
                                 "quillmere-setup --reset-code <digits> replaces it");
            }
        }
        addMembers(db, options.members, report);
        // Resume comes before commit, so a successful setup never ends with the triggers paused.
        Direct::run(db, Sql::History::resume(sqlite));
        if (sqlite)
            Direct::run(db, Sql::Transaction::commit());
        else if (!db.commit())
            throw QuillError(db.lastError().text().trimmed());
    } catch (...) {
        if (sqlite)
            QSqlQuery(Sql::Transaction::rollback().text, db);
        else
            db.rollback();
        throw;
    }
}

void syncPath(const QByteArray& path, int flags) {
    // O_CLOEXEC keeps the descriptor out of any child process. A path that cannot be opened is
    // skipped, and fsync's result is not checked.
    const int fd = ::open(path.constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Files left by a setup that was stopped while it built a new ledger.
void removeLeftovers(const QString& ledger) {
    const QFileInfo info(ledger);
    // Matches the ledger's file name, the building suffix and anything after it, such as
    // dateinfo.db.setup-Ab12Cd and its -journal. Hidden and System are listed too so no leftover
    // is missed.
    const QStringList leftovers =
        QDir(info.absolutePath())
            .entryList({info.fileName() + buildingSuffix + QLatin1Char('*')},
                       QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : leftovers)
        QFile::remove(info.absolutePath() + QLatin1Char('/') + name);
}

// Fills the ledger on an open connection, and closes it whatever happens.
void fillAndClose(QSqlDatabase& db, const DataSource& source, const Options& options,
                  Report& report) {
    // The connection is closed on success and on any exception; removing its registration is left
    // to the caller.
    try {
        fillLedger(db, source, options, report);
    } catch (...) {
        db.close();
        throw;
    }
    db.close();
}

// A new embedded ledger is built in a file of its own and takes the
// ledger's name only when complete: a setup that stops half way leaves no
// ledger at all, and the next run starts afresh.
void createEmbeddedLedger(const DataSource& source, const Options& options, Report& report) {
    const QString ledger = InstallFolder::ledgerFile();
    // Runs before mkstemp, so the file made for this run is never among the ones removed.
    removeLeftovers(ledger);
    // mkstemp replaces the six X's with a unique suffix in place, which is why the name is a
    // mutable byte array in the file system's encoding.
    QByteArray building = QFile::encodeName(ledger + buildingSuffix) + "XXXXXX";
    const int fd = ::mkstemp(building.data()); // the owner's alone, as the ledger stays
    if (fd < 0)
        throw FileWriteError(ledger, errno);
    ::close(fd);
    const QString buildingPath = QFile::decodeName(building);
    // Remembers the size of the created list so the ledger's own line can be inserted ahead of the
    // tables and members made inside it, and only once the rename has succeeded.
    const qsizetype ledgerLine = report.created.size();
    try {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
            db.setDatabaseName(buildingPath);
            if (!db.open())
                throw QuillError(
                    QStringLiteral("%1: %2").arg(buildingPath, db.lastError().text().trimmed()));
            fillAndClose(db, source, options, report);
        }
        QSqlDatabase::removeDatabase(connectionName);
        // The file's contents are flushed before the rename and the directory afterwards, so that
        // the rename itself reaches the disk.
        syncPath(building, O_RDONLY);
        if (::rename(building.constData(), QFile::encodeName(ledger).constData()) != 0)
            throw FileWriteError(ledger, errno);
        syncPath(QFile::encodeName(QFileInfo(ledger).absolutePath()), O_RDONLY | O_DIRECTORY);
    } catch (const QuillError& error) {
        QSqlDatabase::removeDatabase(connectionName);
        QFile::remove(buildingPath);
        QFile::remove(buildingPath + QStringLiteral("-journal"));
        throw QuillError(QCoreApplication::translate("Installer", "Cannot create the ledger %1: %2")
                             .arg(ledger, error.message()));
    }
    report.created.insert(ledgerLine, ledger);
}

void completeLedger(const DataSource& source, const Options& options, Report& report) {
    try {
        // Connecting, checking, repairing and filling all happen inside this try, so a lock
        // timeout in any of them becomes the locked-ledger message.
        QSqlDatabase db = connectToExisting(source, options, report);
        fillAndClose(db, source, options, report);
    } catch (const LockWait::Timeout&) {
        QSqlDatabase::removeDatabase(connectionName);
        throw QuillError(lockedMessage(source));
    } catch (...) {
        QSqlDatabase::removeDatabase(connectionName);
        throw;
    }
    QSqlDatabase::removeDatabase(connectionName);
}

} // namespace

// The folders, head-count file and tune come first, so they are in place even when the ledger step
// throws.
Report run(const Options& options) {
    Report report;
    makeFolder(InstallFolder::path(), report);
    makeFolder(InstallFolder::musicFolder(), report);
    writeHeadCount(options, report);
    writeTune(report);

    const DataSource source = DataSource::resolve();
    const QString ledger = InstallFolder::ledgerFile();
    // A new ledger is built only when no embedded file exists at all; any existing file, even an
    // empty one, goes through completeLedger and its checks. A server ledger always goes through
    // completeLedger.
    if (source.kind() == DataSource::Kind::Embedded && !QFileInfo::exists(ledger)) {
        createEmbeddedLedger(source, options, report);
        if (options.repair)
            report.notApplied << QCoreApplication::translate(
                "Installer", "--repair: the ledger was made now; there is nothing to repair");
    } else
        completeLedger(source, options, report);
    return report;
}

} // namespace Installer

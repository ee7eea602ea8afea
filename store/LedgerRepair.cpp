#include "store/LedgerRepair.h"

#include "store/Direct.h"
#include "core/FileWriteError.h"
#include "store/LockWait.h"
#include "core/QuillError.h"
#include "store/SqliteCursor.h"
#include "store/Sql.h"

#include <QDateTime>
#include <QFile>
#include <QSqlError>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace LedgerRepair {

namespace {

const QString rebuildConnection = QStringLiteral("quillmere-setup-rebuild");

// One run of SQLite's online backup, which copies pages as they are: a
// damaged page is copied, never read for its content.
class Backup {
public:
    Backup(sqlite3* destination, const char* destinationName, sqlite3* source,
           const char* sourceName)
        : into(destination),
          backup(sqlite3_backup_init(destination, destinationName, source, sourceName)) {
        if (!backup)
            throw QuillError(QString::fromUtf8(sqlite3_errmsg(destination)));
    }
    ~Backup() {
        if (backup)
            sqlite3_backup_finish(backup); // unfinished: the destination is left as it was
    }
    Backup(const Backup&) = delete;
    Backup& operator=(const Backup&) = delete;

    // Copies `pages` more pages (-1: all the rest). The first step takes the
    // destination's write lock, which the backup then holds until it ends.
    void step(int pages) {
        const int rc = sqlite3_backup_step(backup, pages);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            throw LockWait::Timeout();
        if (rc != SQLITE_OK && rc != SQLITE_DONE)
            throw QuillError(QString::fromUtf8(sqlite3_errstr(rc)));
    }
    void finish() {
        const int rc = sqlite3_backup_finish(backup);
        backup = nullptr;
        if (rc != SQLITE_OK)
            throw QuillError(QString::fromUtf8(sqlite3_errmsg(into)));
    }

private:
    sqlite3* into;
    sqlite3_backup* backup;
};

void syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A copy of the database `name` on `source`, in a new file beside the
// ledger; an existing file is never overwritten.
QString copyAside(sqlite3* source, const char* name, const QString& file) {
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString path;
    for (int attempt = 1;; ++attempt) {
        path = QStringLiteral("%1.before-repair-%2").arg(file, stamp);
        if (attempt > 1)
            path += QStringLiteral("-%1").arg(attempt);
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            break;
        }
        if (errno != EEXIST)
            throw FileWriteError(path, errno);
    }
    sqlite3* copy = nullptr;
    try {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &copy, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK)
            throw QuillError(QStringLiteral("%1: %2").arg(
                path, QString::fromUtf8(copy ? sqlite3_errmsg(copy) : "out of memory")));
        Backup backup(copy, "main", source, name);
        backup.step(-1);
        backup.finish();
        // The pages say write-ahead log, as the ledger's do; the copy is a
        // file of its own that opening it does not add to.
        const QByteArray own = Sql::Repair::ownJournal().text.toUtf8();
        if (sqlite3_exec(copy, own.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw QuillError(QStringLiteral("%1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(copy))));
    } catch (...) {
        sqlite3_close(copy);
        QFile::remove(path);
        QFile::remove(path + QStringLiteral("-journal"));
        throw;
    }
    sqlite3_close(copy);
    syncFile(path);
    return path;
}

// Builds the new file on `fresh`, the ledger attached to it as "damaged",
// and copies it over the ledger.
void rebuild(QSqlDatabase& fresh, sqlite3* ledger, const QString& file, int pageSize,
             Result& result) {
    sqlite3* handle = SqliteCursor::handleOf(fresh);
    LockWait::install(handle);
    Direct::run(fresh, Sql::Repair::setPageSize(pageSize));
    Direct::run(fresh, Sql::Repair::attachDamaged(file));
    QList<QStringList> catalog;
    Direct::forEachRow(fresh, Sql::Repair::damagedCatalog(),
                       [&](const QStringList& object) { catalog << object; });
    for (const QStringList& object : catalog) {
        if (object.value(0) != QLatin1String("table"))
            continue;
        Direct::run(fresh, SqlStatement{object.value(2), {}});
        result.tables << object.value(1);
    }
    // The new file has its tables now; from here until the copy is done the
    // backup holds the ledger's write lock, so no other program writes a row
    // that the copy would not hold.
    Backup over(ledger, "main", handle, "main");
    over.step(0);
    result.copy = copyAside(handle, "damaged", file);
    // Deferred: an immediate transaction would ask for the write lock of the
    // attached ledger too, which the backup holds.
    if (!fresh.transaction())
        throw QuillError(fresh.lastError().text().trimmed());
    try {
        for (const QString& table : std::as_const(result.tables))
            Direct::run(fresh, Sql::Repair::copyRows(table));
        if (Direct::firstColumn(fresh, Sql::Repair::damagedHasSequence())
                .value(0)
                .toLongLong() > 0) {
            Direct::run(fresh, Sql::Repair::clearSequence());
            Direct::run(fresh, Sql::Repair::copySequence());
        }
        // Indexes (and anything else) last, made from the copied rows.
        for (const QStringList& object : catalog) {
            if (object.value(0) == QLatin1String("table"))
                continue;
            Direct::run(fresh, SqlStatement{object.value(2), {}});
            if (object.value(0) == QLatin1String("index"))
                result.rebuilt << object.value(1);
        }
        if (!fresh.commit())
            throw QuillError(fresh.lastError().text().trimmed());
    } catch (...) {
        fresh.rollback();
        throw;
    }
    // The ledger must be read by no one but the backup when it commits.
    Direct::run(fresh, Sql::Repair::detachDamaged());
    over.step(-1);
    over.finish();
}

} // namespace

void run(QSqlDatabase& ledgerDb, const QString& file, Result& result) {
    sqlite3* ledger = SqliteCursor::handleOf(ledgerDb);
    if (!ledger)
        throw QuillError(QStringLiteral("%1: not an embedded ledger").arg(file));
    // The backup holds the ledger's write lock while the new file reads the
    // ledger; in the write-ahead log, a writer's lock keeps no reader out.
    if (Direct::firstColumn(ledgerDb, Sql::Repair::journalMode()).value(0).toString() !=
        QLatin1String("wal"))
        Direct::firstColumn(ledgerDb, Sql::Connection::writeAheadLog());
    if (Direct::firstColumn(ledgerDb, Sql::Repair::journalMode()).value(0).toString() !=
        QLatin1String("wal"))
        throw LockWait::Timeout(); // another program holds the file: it cannot be switched
    const int pageSize =
        Direct::firstColumn(ledgerDb, Sql::Repair::pageSize()).value(0).toInt();

    QByteArray building = QFile::encodeName(file) + ".repair-XXXXXX";
    const int fd = ::mkstemp(building.data());
    if (fd < 0)
        throw FileWriteError(file, errno);
    ::close(fd);
    const QString buildingPath = QFile::decodeName(building);
    const auto removeBuilding = [&] {
        QSqlDatabase::removeDatabase(rebuildConnection);
        QFile::remove(buildingPath);
        QFile::remove(buildingPath + QStringLiteral("-journal"));
    };
    try {
        QSqlDatabase fresh = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), rebuildConnection);
        fresh.setDatabaseName(buildingPath);
        if (!fresh.open())
            throw QuillError(
                QStringLiteral("%1: %2").arg(buildingPath, fresh.lastError().text().trimmed()));
        try {
            rebuild(fresh, ledger, file, pageSize, result);
        } catch (...) {
            fresh.close();
            throw;
        }
        fresh.close();
    } catch (...) {
        removeBuilding();
        throw;
    }
    removeBuilding();
}

} // namespace LedgerRepair

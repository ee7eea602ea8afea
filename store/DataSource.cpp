#include "store/DataSource.h"

#include "core/InstallFolder.h"
#include "store/LockWait.h"
#include "store/PgReader.h"
#include "core/QuillError.h"
#include "store/SqliteCursor.h"
#include "store/Sql.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sql.h>
#include <sqlext.h>

DataSource DataSource::resolve() {
    DataSource source;
    if (odbcSourceRegistered(QString::fromLatin1(odbcName))) {
        source.sourceKind = Kind::Odbc;
        source.libpqConninfo = PgReader::conninfoOf(QString::fromLatin1(odbcName));
    } else {
        source.sourceKind = Kind::Embedded;
        source.file = InstallFolder::ledgerFile();
    }
    return source;
}

bool DataSource::odbcSourceRegistered(const QString& name) {
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return false;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    bool found = false;
    SQLCHAR dsn[SQL_MAX_DSN_LENGTH + 1];
    SQLCHAR description[512];
    SQLSMALLINT dsnLength = 0;
    SQLSMALLINT descriptionLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    while (SQL_SUCCEEDED(SQLDataSources(env, direction, dsn, sizeof dsn, &dsnLength, description,
                                        sizeof description, &descriptionLength))) {
        direction = SQL_FETCH_NEXT;
        if (QString::fromUtf8(reinterpret_cast<const char*>(dsn))
                .compare(name, Qt::CaseInsensitive) == 0) {
            found = true;
            break;
        }
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return found;
}

QString DataSource::describe() const {
    if (sourceKind == Kind::Odbc)
        return QCoreApplication::translate("DataSource", "ODBC data source \"%1\"")
            .arg(QString::fromLatin1(odbcName));
    return QCoreApplication::translate("DataSource", "embedded ledger file %1").arg(file);
}

QSqlDatabase DataSource::connect(const QString& connectionName) const {
    QSqlDatabase db;
    if (sourceKind == Kind::Odbc) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), connectionName);
        // The bare name: QODBC puts "DSN=" in front itself, and the options
        // after it override the data source's own. UseDeclareFetch: the
        // driver reads a result through a server-side cursor, a block of
        // rows at a time, instead of loading all of it before the first row.
        // UseServerSidePrepare=0: a change goes to the server in one round
        // trip instead of four (parse, describe, execute, deallocate); the
        // driver writes the bound values into it as quoted literals itself,
        // as it already does for the statement of a cursor. Protocol=7.4-1:
        // a failed statement ends its whole transaction, which is what a
        // transaction here does anyway, instead of the driver wrapping every
        // statement in a savepoint of its own (two round trips more each,
        // and a snapshot cannot be exported from inside one).
        db.setDatabaseName(QString::fromLatin1(odbcName) +
                           QStringLiteral(";UseDeclareFetch=1;UseServerSidePrepare=0;Protocol=7.4-1"));
        // A server that accepts the connection but never answers would
        // otherwise freeze the window for good.
        db.setConnectOptions(
            QStringLiteral("SQL_ATTR_ODBC_VERSION=SQL_OV_ODBC3;SQL_ATTR_LOGIN_TIMEOUT=10"));
    } else {
        // SQLite takes an empty file for a new database and would write a
        // ledger into it; an empty dateinfo.db is a ledger that was lost.
        if (const QFileInfo info(file); info.isFile() && info.size() == 0)
            throw QuillError(emptyLedgerMessage(file));
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        // mode=rw: a missing ledger file is an error, not a new empty ledger.
        db.setDatabaseName(QStringLiteral("file:%1?mode=rw").arg(file));
        // No waiting while the connection is set up (see below); LockWait
        // does the waiting afterwards.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=0"));
    }
    if (!db.open()) {
        QString message = db.lastError().text().trimmed();
        if (sourceKind == Kind::Embedded)
            message = QStringLiteral("%1: %2").arg(file, message);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw QuillError(message);
    }
    if (sourceKind == Kind::Odbc) {
        // Another session's lock is waited for as long as the embedded file's
        // is, not for good.
        const SqlStatement timeout = Sql::Connection::lockTimeout(LockWait::limit.count());
        QSqlQuery set(db);
        set.prepare(timeout.text);
        for (const QVariant& value : timeout.values)
            set.addBindValue(value);
        if (!set.exec()) {
            const QString message = set.lastError().text().trimmed();
            set = QSqlQuery();
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw QuillError(message);
        }
    }
    if (sourceKind == Kind::Embedded) {
        // Readers never block the writer of another window on the same file.
        // Switching needs the file to itself: while another program holds it,
        // the switch is left to a later connection rather than waited for.
        QSqlQuery(Sql::Connection::writeAheadLog().text, db);
        if (sqlite3* handle = SqliteCursor::handleOf(db))
            LockWait::install(handle);
    }
    return db;
}

QString DataSource::emptyLedgerMessage(const QString& file) {
    return QCoreApplication::translate(
               "DataSource",
               "%1 is empty (0 bytes): it holds no ledger, and nothing is written into "
               "it. Put back a copy of the ledger, or remove the empty file and run "
               "quillmere-setup to make a new one")
        .arg(file);
}

bool DataSource::isSqlite(const QSqlDatabase& db) {
    if (db.driverName() == QLatin1String("QSQLITE"))
        return true;
    return db.driver() && db.driver()->dbmsType() == QSqlDriver::SQLite;
}

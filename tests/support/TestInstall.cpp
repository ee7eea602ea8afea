/*
 * Builds a throwaway installation for one test, on the embedded SQLite ledger or on a PostgreSQL
 * database, runs the installer into it, and gives the test a connection plus helpers to add or
 * damage data. Environment variables carry the setup: FERNCASK_HOME points at the install's
 * temporary folder, ODBCINI at a per-install user odbc.ini, and the QUILLMERE_TEST_PG* variables
 * describe the server. A function that runs before main() hides the machine's ODBC configuration,
 * and each install then rewrites its own "dateinfo" data source, which is filled in only for
 * postgres. db() opens the connection lazily, and reconnect() must drop it before the ledger file
 * is overwritten.
 */
#include "TestInstall.h"

#include "store/Installer.h"
#include "store/PgReader.h"
#include "store/DataSource.h"
#include "core/InstallFolder.h"
#include "core/QuillError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <atomic>

#include <odbcinst.h>

namespace {

// Gives each install in the process its own number, which keeps connection and database names
// distinct.
std::atomic<int> installCounter{0};

QString env(const char* name, const char* fallback = "") {
    const QString value = qEnvironmentVariable(name);
    // A variable that is set but empty falls back to the default too.
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

QString psqlodbcDriver() {
    return env("QUILLMERE_TEST_PGDRIVER", "/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so");
}

// Connects through the psqlodbc driver directly, without a data source, for the administrative
// work of creating and dropping databases.
QString serverOptions(const QString& database) {
    return QStringLiteral("Driver=%1;Servername=%2;Port=%3;Database=%4;Username=%5;Password=%6")
        .arg(psqlodbcDriver(), env("QUILLMERE_TEST_PGHOST", "127.0.0.1"),
             env("QUILLMERE_TEST_PGPORT", "5432"), database, env("QUILLMERE_TEST_PGUSER"),
             env("QUILLMERE_TEST_PGPASSWORD"));
}

// unixODBC reads ODBCSYSINI once per process, at its first use, and keeps
// it. So the system-wide data sources and drivers are hidden here, before
// main(), behind one empty folder that stays put for the whole run: no test
// may reach a "dateinfo" registered on the machine it runs on.
QString hiddenSystemOdbcFolder() {
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quillmere-odbc-XXXXXX"));
    return folder.path();
}

void hideSystemOdbc() {
    const QString dir = hiddenSystemOdbcFolder();
    // Each file is created empty, so the driver manager finds existing files that hold no drivers
    // or data sources.
    QFile(dir + QStringLiteral("/odbcinst.ini")).open(QIODevice::WriteOnly);
    QFile(dir + QStringLiteral("/odbc.ini")).open(QIODevice::WriteOnly);
    QFile(dir + QStringLiteral("/odbc-user.ini")).open(QIODevice::WriteOnly);
    qputenv("ODBCSYSINI", dir.toUtf8());
    qputenv("ODBCINI", (dir + QStringLiteral("/odbc-user.ini")).toUtf8());
}
Q_CONSTRUCTOR_FUNCTION(hideSystemOdbc)

// Writes one entry of the user's odbc.ini through the driver manager, which
// also drops its cache of odbc.ini lookups (kept for 20 seconds otherwise, so
// a later install would still see the previous one's data source).
// A null entry removes the whole data source.
void writeUserDsnEntry(const QString& entry, const QString& value) {
    const QByteArray key = entry.toUtf8();
    const QByteArray text = value.toUtf8();
    // The write goes to the user file named by ODBCINI; the mode is reset afterwards so later
    // lookups search both user and system data sources.
    SQLSetConfigMode(ODBC_USER_DSN);
    const bool written =
        SQLWritePrivateProfileString("dateinfo", entry.isNull() ? nullptr : key.constData(),
                                     entry.isNull() ? nullptr : text.constData(), "odbc.ini");
    SQLSetConfigMode(ODBC_BOTH_DSN);
    if (!written)
        qFatal("cannot register the test data source (%s)", qPrintable(entry));
}

} // namespace

QStringList TestInstall::backends() {
    QStringList result{QStringLiteral("sqlite")};
    // PostgreSQL rows are added only when a test server port is configured.
    if (!qEnvironmentVariable("QUILLMERE_TEST_PGPORT").isEmpty())
        result << QStringLiteral("postgres");
    return result;
}

void TestInstall::addBackendRows() {
    QTest::addColumn<QString>("backend");
    for (const QString& backend : backends())
        QTest::newRow(qPrintable(backend)) << backend;
}

TestInstall::TestInstall(const QString& backend, const QStringList& members, const QString& code)
    : kind(backend) {
    // The counter is atomic, so installs made on different threads still get distinct numbers.
    const int number = ++installCounter;
    folder = tmp.path() + QStringLiteral("/ferncask");
    qputenv("FERNCASK_HOME", folder.toUtf8());
    connectionName = QStringLiteral("test-install-%1").arg(number);
    if (kind == QLatin1String("postgres")) {
        // The process id keeps parallel test processes on one server apart, for example qm_4711_3
        // for the third install of process 4711.
        pgDatabase = QStringLiteral("qm_%1_%2").arg(QCoreApplication::applicationPid()).arg(number);
        createPostgresDatabase();
        // The database must exist before prepareOdbc points the data source at it and before the
        // installer runs.
        prepareOdbc(true);
    } else {
        prepareOdbc(false);
    }
    Installer::Options options;
    options.code = code;
    options.members = members;
    try {
        // Any installer error aborts the whole test run, since no test can go on without an
        // install.
        Installer::run(options);
    } catch (const QuillError& error) {
        qFatal("test install failed: %s", qPrintable(error.message()));
    }
}

TestInstall::~TestInstall() {
    if (conn.isValid()) {
        conn.close();
        // The handle is cleared before removeDatabase because Qt's connection is only released
        // once no QSqlDatabase copy refers to it.
        conn = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
    }
    if (!pgDatabase.isEmpty()) {
        // The program's idle reading connections go with the database.
        PgReader::closeIdle();
        const QString admin = connectionName + QStringLiteral("-drop");
        {
            // The braces end db's life before removeDatabase is called.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), admin);
            db.setDatabaseName(serverOptions(QStringLiteral("postgres")));
            // With force, PostgreSQL ends any sessions still connected; a failed connection skips
            // the drop without an error.
            if (db.open())
                QSqlQuery(QStringLiteral("drop database if exists %1 with (force)").arg(pgDatabase),
                          db);
        }
        QSqlDatabase::removeDatabase(admin);
    }
}

void TestInstall::prepareOdbc(bool registerDateinfo) {
    // The install's own user odbc.ini decides whether "dateinfo" exists.
    const QString userIni = tmp.path() + QStringLiteral("/odbc-user.ini");
    // Truncating the file means that every install starts with no entries of its own.
    QFile(userIni).open(QIODevice::WriteOnly);
    qputenv("ODBCINI", userIni.toUtf8());
    writeUserDsnEntry(QString(), QString()); // no "dateinfo" yet, and no cached one
    if (!registerDateinfo)
        return;
    // The entries copy the server settings read at construction time, so a later change of the
    // environment does not move this data source.
    const QList<std::pair<QString, QString>> entries{
        {QStringLiteral("Description"), QStringLiteral("Quillmere test ledger")},
        {QStringLiteral("Driver"), psqlodbcDriver()},
        {QStringLiteral("Servername"), env("QUILLMERE_TEST_PGHOST", "127.0.0.1")},
        {QStringLiteral("Port"), env("QUILLMERE_TEST_PGPORT", "5432")},
        {QStringLiteral("Database"), pgDatabase},
        {QStringLiteral("Username"), env("QUILLMERE_TEST_PGUSER")},
        {QStringLiteral("Password"), env("QUILLMERE_TEST_PGPASSWORD")},
    };
    for (const auto& [entry, value] : entries)
        writeUserDsnEntry(entry, value);
}

void TestInstall::setDataSourceEntry(const QString& entry, const QString& value) {
    // An embedded install never registers "dateinfo", so there is nothing to change.
    if (kind != QLatin1String("postgres"))
        qFatal("only a postgres install has a data source to change");
    writeUserDsnEntry(entry, value);
}

void TestInstall::createPostgresDatabase() {
    const QString admin = connectionName + QStringLiteral("-create");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), admin);
        db.setDatabaseName(serverOptions(QStringLiteral("postgres")));
        if (!db.open())
            qFatal("cannot reach the test server: %s", qPrintable(db.lastError().text()));
        QSqlQuery create(db);
        // PostgreSQL accepts an encoding that differs from template1 only when copying from
        // template0.
        if (!create.exec(QStringLiteral("create database %1 encoding 'UTF8' template template0")
                             .arg(pgDatabase)))
            qFatal("cannot create the test database: %s", qPrintable(create.lastError().text()));
    }
    QSqlDatabase::removeDatabase(admin);
}

QSqlDatabase& TestInstall::db() {
    if (!conn.isValid()) {
        try {
            // The connection stays open until reconnect() or destruction, and any failure to open
            // it is fatal.
            conn = DataSource::resolve().connect(connectionName);
        } catch (const QuillError& error) {
            qFatal("test connection failed: %s", qPrintable(error.message()));
        }
    }
    return conn;
}

void TestInstall::reconnect() {
    // Only drops the connection; the next db() call opens a fresh one.
    if (!conn.isValid())
        return;
    conn.close();
    conn = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
}

void TestInstall::exec(const QString& sql, const QVariantList& values) {
    QSqlQuery q(db());
    // Values bind in order to the ? placeholders.
    if (!q.prepare(sql))
        qFatal("prepare failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    for (const QVariant& value : values)
        q.addBindValue(value);
    if (!q.exec())
        qFatal("exec failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

QVariant TestInstall::scalar(const QString& sql, const QVariantList& values) {
    QSqlQuery q(db());
    q.prepare(sql);
    for (const QVariant& value : values)
        q.addBindValue(value);
    // A query that returns no row is fatal, as is a failed one; only the first column of the first
    // row is returned.
    if (!q.exec() || !q.next())
        qFatal("scalar failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return q.value(0);
}

qlonglong TestInstall::addExpense(const QString& name, const QString& date, const QString& money,
                                  const QString& item, const QString& remark) {
    exec(QStringLiteral(
             "insert into db (name, datetime, money, something, info) values (?, ?, ?, ?, ?)"),
         {name, date, money, item, remark});
    // Returns the largest idon, which is the new row only if it received the highest key.
    return scalar(QStringLiteral("select max(idon) from db")).toLongLong();
}

void TestInstall::addManyExpenses(int rows) {
    // The recursive query counts 1 to rows, so rows = 3 gives infos "row #1" to "row #3"; the
    // anchor row always exists, so a count of 0 or less still inserts one row.
    exec(QStringLiteral("insert into db (name, datetime, money, something, info) "
                        "with recursive n(i) as (select 1 union all select i + 1 from n "
                        "where i < ?) select '张三', '2026-04-01', '2', '买菜', 'row #' || i "
                        "from n"),
         {rows});
}

namespace {

// Pages first..last (counted from 0) of the ledger file, overwritten with garbage.
void overwritePages(qint64 first, qint64 last, qint64 pageSize) {
    QFile file(InstallFolder::ledgerFile());
    if (!file.open(QIODevice::ReadWrite))
        qFatal("cannot open the ledger file to damage it");
    for (qint64 page = first; page <= last; ++page) {
        // Page n starts at byte n × pageSize, so page 0 includes the file header.
        file.seek(page * pageSize);
        file.write(QByteArray(pageSize, '\x5a'));
    }
}

} // namespace

void TestInstall::damageMiddlePages() {
    if (kind != QLatin1String("sqlite"))
        qFatal("only the embedded ledger is a file to damage");
    // Closing first also means no open connection holds pages from before the damage.
    reconnect(); // the last connection out moves the write-ahead log into the file
    const qint64 pageSize = 4096;
    const qint64 pages = QFileInfo(InstallFolder::ledgerFile()).size() / pageSize;
    // For a 40960-byte file, pages is 10, so pages 4 and 5 are overwritten, the middle fifth of
    // the file.
    overwritePages(pages * 2 / 5, pages * 3 / 5 - 1, pageSize);
}

void TestInstall::damageFirstPageOf(const QString& tableOrIndex) {
    if (kind != QLatin1String("sqlite"))
        qFatal("only the embedded ledger is a file to damage");
    // Both lookups go through db() before reconnect closes the connection; a name missing from
    // sqlite_master makes scalar fatal.
    const qint64 root =
        scalar(QStringLiteral("select rootpage from sqlite_master where name = ?"), {tableOrIndex})
            .toLongLong();
    const qint64 pageSize = scalar(QStringLiteral("pragma page_size")).toLongLong();
    // A rootpage of 0 belongs to entries without a b-tree, such as views, and 1 is the schema page
    // itself.
    if (root < 2)
        qFatal("no table or index %s to damage", qPrintable(tableOrIndex));
    reconnect();
    // SQLite numbers pages from 1, so root page 3 is the page at index 2, starting at byte 2 ×
    // pageSize.
    overwritePages(root - 1, root - 1, pageSize);
}

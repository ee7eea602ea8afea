/*
 * Compares PostgreSQL reads made through libpq (PgCursor, PgReader) with the same reads made over
 * the ODBC connection, and checks how the two paths share sessions. connectionStringFromTheEntry
 * tests conninfoOf alone, against entries written into a private odbc.ini. Every other test calls
 * requireServer first. The helper everything flattens any RowCursor into its column headers
 * followed by every cell, so two cursors' outputs compare as plain string lists. Further tests
 * cover reads that stay on ODBC, the planner's fraction for each kind of read, transaction
 * snapshots, and how many server sessions exist at each step, counted through pg_stat_activity.
 */
#include "ErrorOf.h"
#include "TestInstall.h"
#include "Unlock.h"

#include "app/DBGrid.h"
#include "app/MainWindow.h"
#include "core/QuillError.h"
#include "store/DataSource.h"
#include "store/Dataset.h"
#include "store/OdbcCursor.h"
#include "store/PgReader.h"
#include "store/RowStore.h"
#include "store/Sql.h"

#include <QSqlQuery>
#include <QTest>
#include <odbcinst.h>

namespace {

using Entry = QList<std::pair<QByteArray, QString>>;

// Every cell of a reader's rows as text, "NULL" for a NULL, with the
// columns' names and which of them are integers.
QStringList everything(RowCursor& reader) {
    // The first columns().size() entries are the headers, each a name with ":int" added for an
    // integer column. The cells follow row by row, "NULL" for a null.
    QStringList out;
    for (int c = 0; c < reader.columns().size(); ++c)
        out << reader.columns()[c] + (reader.integerColumns()[c] ? QStringLiteral(":int") : "");
    RowStore rows;
    rows.reset(int(reader.columns().size()), reader.integerColumns());
    // fetch adds rows into `rows` and returns false when nothing is left; the empty body just
    // repeats it until then, so `rows` ends up holding the whole result.
    while (reader.fetch(rows)) {
    }
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.columns(); ++c) {
            const QVariant value = rows.value(r, c);
            out << (value.isNull() ? QStringLiteral("NULL") : value.toString());
        }
    }
    return out;
}

void writeEntry(const char* key, const QString& value) {
    // Writes into the user-level odbc.ini only, then sets the mode back to both scopes, so later
    // lookups see user and system entries again.
    SQLSetConfigMode(ODBC_USER_DSN);
    const QByteArray text = value.toUtf8();
    SQLWritePrivateProfileString("dateinfo", key, text.constData(), "odbc.ini");
    SQLSetConfigMode(ODBC_BOTH_DSN);
}

// Sessions on the install's database other than the test's own.
int otherSessions(TestInstall& install) {
    // pg_backend_pid() excludes the session running this query. A count of 0 therefore means no
    // other session is open on the database.
    return install
        .scalar(QStringLiteral("select count(*) from pg_stat_activity where datname = "
                               "current_database() and pid <> pg_backend_pid()"))
        .toInt();
}

} // namespace

// Large reads from a PostgreSQL server go through libpq, beside the ODBC
// connection that does everything else; they must read exactly what ODBC
// reads, in the same transaction's view where there is one.
class TestServerReads : public QObject {
    Q_OBJECT

private slots:
    void connectionStringFromTheEntry_data() {
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<QString>("expected"); // empty: not read through libpq
        const QString psql = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so");
        // Only a part of the result is checked. The password row shows a quote and a backslash
        // inside a value, each escaped with a backslash inside single quotes, as libpq's conninfo
        // quoting needs. The pqopt row's text is added at the end unquoted instead of being quoted
        // as a setting.
        QTest::newRow("psqlODBC, every setting")
            << Entry{{"Driver", psql},          {"Servername", "db.flat"}, {"Port", "5433"},
                     {"Database", "ledger"},    {"Username", "mia"},       {"Password", "it's \\ok"},
                     {"SSLmode", "require"}}
            << "host='db.flat' port='5433' dbname='ledger' user='mia' password='it\\'s \\\\ok' "
               "sslmode='require'";
        QTest::newRow("the ANSI driver, short names")
            << Entry{{"Driver", "/usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so"},
                     {"Server", "10.0.0.2"},
                     {"UID", "leo"},
                     {"PWD", "pw"}}
            << "host='10.0.0.2' user='leo' password='pw'";
        QTest::newRow("libpq options passed on")
            << Entry{{"Driver", psql}, {"Database", "ledger"}, {"pqopt", "keepalives=1"}}
            << "dbname='ledger'";
        // SQLite's driver, a driver given by name instead of a library path, and an entry with no
        // driver all give no conninfo.
        QTest::newRow("SQLite's driver")
            << Entry{{"Driver", "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"},
                     {"Database", "/tmp/ledger.db"}}
            << QString();
        QTest::newRow("a driver name nobody registered")
            << Entry{{"Driver", "PostgreSQL Unicode"}, {"Database", "ledger"}} << QString();
        QTest::newRow("no driver") << Entry{{"Database", "ledger"}} << QString();
    }
    void connectionStringFromTheEntry() {
        QFETCH(Entry, entry);
        QFETCH(QString, expected);
        TestInstall install; // a private odbc.ini without "dateinfo"
        for (const auto& [key, value] : entry)
            writeEntry(key.constData(), value);
        const std::optional<QByteArray> conninfo = PgReader::conninfoOf(QStringLiteral("dateinfo"));
        if (expected.isEmpty()) {
            QVERIFY(!conninfo);
            return;
        }
        QVERIFY(conninfo);
        // Whatever the entry holds, every result also carries client_encoding=UTF8 and a
        // lock_timeout passed through options.
        QVERIFY2(conninfo->contains(expected.toUtf8()), conninfo->constData());
        QVERIFY(conninfo->contains("client_encoding=UTF8"));
        QVERIFY(conninfo->contains("options='-c lock_timeout="));
        if (QTest::currentDataTag() == QLatin1String("libpq options passed on"))
            QVERIFY(conninfo->endsWith(" keepalives=1"));
    }

    void readsWhatOdbcReads() {
        requireServer();
        TestInstall install(QStringLiteral("postgres"));
        install.exec(QStringLiteral("create table sample (n integer, big bigint, small smallint, "
                                    "v varchar(20), t text, c char(4))"));
        // The rows cover a bigint of 9007199254740993, which is 2^53 + 1 and which a double cannot
        // hold exactly, the smallest 32-bit integer, quotes, an embedded newline, CJK text, a
        // padded char(4), a row of NULLs, and empty strings.
        install.exec(QStringLiteral("insert into sample values (1, 9007199254740993, -3, "
                                    "'账本 ''quoted''', 'line\nbreak, \"comma\"', 'ab'), "
                                    "(null, null, null, null, null, null), "
                                    "(-2147483648, 0, 0, '', '', '')"));
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-01-02"),
                           QStringLiteral("12.50"), QStringLiteral("买菜"), QStringLiteral("备注"));
        // The amount "abc" is not a number, so the ledger statements must also carry invalid text
        // through unchanged.
        install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-01-03"),
                           QStringLiteral("abc"));
        const QByteArray conninfo = *DataSource::resolve().serverReads();
        const QList<SqlStatement> statements{
            {QStringLiteral("select * from sample order by n nulls last"), {}},
            Sql::ledgerOldestFirst(),
            Sql::ledgerOfMember(QStringLiteral("张三")),
            Sql::ledgerBetweenDays(QDate(2026, 1, 3), QDate(2026, 1, 31)),
            Sql::paymentsOf(std::nullopt, std::nullopt),
            Sql::Tables::tableCount(QStringLiteral("db"), false),
            {QStringLiteral("select count(*) from db where money = '?' or name = ?"),
             {QStringLiteral("李四")}},
        };
        // Each statement opens a fresh cursor on both paths. The flattened headers, with their
        // :int marks, and every cell must match exactly.
        for (const SqlStatement& statement : statements) {
            PgCursor fromLibpq(conninfo, statement);
            OdbcCursor fromOdbc(OdbcCursor::handleOf(install.db()), statement);
            QCOMPARE(everything(fromLibpq), everything(fromOdbc));
        }
    }

    // What libpq might render differently, or cannot run, is read through ODBC.
    void otherwiseOdbcAnswers() {
        requireServer();
        TestInstall install(QStringLiteral("postgres"));
        install.exec(QStringLiteral("create table typed (f double precision, d date, b boolean, "
                                    "m numeric(10,2))"));
        install.exec(QStringLiteral("insert into typed values (0.1, '2026-01-02', true, 12.5)"));
        const QByteArray conninfo = *DataSource::resolve().serverReads();
        const SqlStatement typed{QStringLiteral("select * from typed"), {}};
        // double, date, boolean and numeric columns make PgCursor refuse with Declined. A Dataset
        // over the same source still opens the query, and its first row must show the same text as
        // a direct ODBC cursor.
        QVERIFY_THROWS_EXCEPTION(PgCursor::Declined, PgCursor(conninfo, typed));
        Dataset dataset(QStringLiteral("typed"), DataSource::resolve());
        dataset.setSql(typed);
        dataset.open();
        OdbcCursor fromOdbc(OdbcCursor::handleOf(install.db()), typed);
        QStringList shown;
        for (int c = 0; c < dataset.fieldNames().size(); ++c)
            shown << dataset.valueAt(0, c).toString();
        // mid skips the header entries that everything puts first.
        QCOMPARE(shown, everything(fromOdbc).mid(dataset.fieldNames().size()));
        // An error is the driver's, as before.
        Dataset missing(QStringLiteral("missing"), DataSource::resolve());
        missing.setSql({QStringLiteral("select * from no_such_table"), {}});
        QVERIFY(errorOf([&] { missing.open(); }).contains(QStringLiteral("no_such_table")));
    }

    // A grid's read is planned to give its first rows soon; a sum's and a
    // scan's as the plain select would be, which for a member's year is the
    // index rather than the whole table.
    void readsArePlannedForWhatTheyAreFor_data() {
        // The statement reads cursor_tuple_fraction back from the session that runs it. Each row's
        // expected value is therefore the setting in force for that kind of read: 0.1 for a
        // first-rows open, and 1 for an open of all rows or a scan.
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("fraction");
        QTest::newRow("a grid's first rows") << "open" << "0.1";
        QTest::newRow("rows for a sum") << "open, all" << "1";
        QTest::newRow("a scan") << "scan" << "1";
    }
    void readsArePlannedForWhatTheyAreFor() {
        QFETCH(QString, read);
        QFETCH(QString, fraction);
        requireServer();
        TestInstall install(QStringLiteral("postgres"));
        const SqlStatement setting{QStringLiteral("select current_setting('cursor_tuple_fraction')"),
                                   {}};
        Dataset dataset(QStringLiteral("planned"), DataSource::resolve());
        QString seen;
        if (read == QLatin1String("scan")) {
            dataset.scan(setting, [&](const RowStore& rows, int row) { seen = rows.string(row, 0); });
        } else {
            dataset.setSql(setting);
            dataset.open(read == QLatin1String("open") ? RowsWanted::FirstSoon : RowsWanted::All);
            seen = dataset.valueAt(0, 0).toString();
        }
        QCOMPARE(seen, fraction);
        // Only for that read: the connection goes back to the next as it was.
        dataset.close();
        dataset.setSql(setting);
        dataset.open();
        // 0.1 is also PostgreSQL's default, so a fraction of 1 left over from a read of all rows
        // would show up here.
        QCOMPARE(dataset.valueAt(0, 0).toString(), QStringLiteral("0.1"));
    }

    // Reads inside a transaction see what its statements see: its snapshot
    // before it writes, and its own writes after.
    void transactionReadsItsOwnView() {
        requireServer();
        TestInstall install(QStringLiteral("postgres"));
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-01-02"),
                           QStringLiteral("1"));
        Dataset writes(QStringLiteral("writes"), DataSource::resolve());
        const auto count = [&] {
            // Starts at -1, so a scan that never calls back gives -1, not a count of 0.
            qlonglong rows = -1;
            writes.scan({QStringLiteral("select count(*) from db"), {}},
                        [&](const RowStore& store, int row) {
                            rows = store.value(row, 0).toLongLong();
                        });
            return rows;
        };
        QList<qlonglong> seen;
        writes.atomically([&] {
            seen << count();
            // Another client adds a row meanwhile: the transaction does not see it.
            install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-01-03"),
                               QStringLiteral("2"));
            seen << count();
            writes.setSql(Sql::addExpense(QStringLiteral("王五"), QStringLiteral("2026-01-04"),
                                          QStringLiteral("3"), QString(), QString()));
            writes.execute();
            seen << count();
        });
        // Trace: the transaction's first count sees the one setup row. The row added through
        // install's own connection stays outside the snapshot, so the count is 1 again. The
        // transaction's own insert makes 2. After the commit all three rows are visible.
        QCOMPARE(seen, (QList<qlonglong>{1, 1, 2}));
        QCOMPARE(count(), 3);
    }

    // An audit reads the rows it moves in its own transaction's view.
    void auditMovesWhatItRead() {
        requireServer();
        TestInstall install(QStringLiteral("postgres"));
        install.addManyExpenses(300);
        Dataset writes(QStringLiteral("writes"), DataSource::resolve());
        qlonglong read = 0;
        writes.atomically([&] {
            writes.scan(Sql::paymentsOf(std::nullopt, std::nullopt),
                        [&](const RowStore&, int) { ++read; });
            install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-01-03"),
                               QStringLiteral("2"));
            writes.setSql(Sql::archiveLedger());
            writes.execute();
            writes.setSql(Sql::emptyLedger());
            writes.execute();
        });
        // The scan inside the transaction reads the 300 rows. The row install adds meanwhile is
        // outside the snapshot, so the archive takes exactly 300, and emptying leaves only that
        // newer row in the ledger.
        QCOMPARE(read, 300);
        QCOMPARE(install.archiveCount(), 300);
        QCOMPARE(install.ledgerCount(), 1);
    }

    // The window opens its gate and shows its first rows over one connection.
    void oneConnectionUntilTheFirstRows() {
        requireServer();
        TestInstall install(QStringLiteral("postgres"));
        // More rows than the first block: the grid keeps its cursor open.
        install.addManyExpenses(600);
        install.exec(QStringLiteral("insert into expense_shares (idon, position, name) "
                                    "select min(idon), 0, '张三' from db"));
        // Drops pooled libpq connections, so the count starts from 0 before the window opens.
        PgReader::closeIdle();
        QCOMPARE(otherSessions(install), 0);
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // One session is reached by the time the window is exposed. It stays one after unlocking
        // and after the grid's first rows, while the grid can still fetch more from its open
        // cursor.
        QCOMPARE(otherSessions(install), 1);
        unlock(window);
        auto* grid = window.findChild<DBGrid*>(QStringLiteral("DBGrid2"));
        QVERIFY(grid->model()->rowCount() > 0);
        QVERIFY(grid->model()->canFetchMore({}));
        QCOMPARE(otherSessions(install), 1);
    }

    // A read right after the connection was asked for ahead waits for that
    // one instead of making a second.
    void readWaitsForThePreparedConnection() {
        requireServer();
        TestInstall install(QStringLiteral("postgres"));
        PgReader::closeIdle();
        const QByteArray conninfo = *DataSource::resolve().serverReads();
        // prepare asks for a connection ahead. The cursor made right after must take that one
        // rather than open another, so one session exists while it reads.
        PgReader::prepare(conninfo);
        {
            PgCursor read(conninfo, Sql::ledgerOldestFirst());
            QCOMPARE(otherSessions(install), 1);
        }
        PgReader::prepare(conninfo); // one is idle: nothing more is made
        PgCursor again(conninfo, Sql::ledgerOldestFirst());
        QCOMPARE(otherSessions(install), 1);
    }

    // A server that dropped the connection between two reads is reached again.
    void readsAfterTheServerDroppedTheConnection() {
        requireServer();
        TestInstall install(QStringLiteral("postgres"));
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-01-02"),
                           QStringLiteral("1"));
        Dataset ledger(QStringLiteral("ledger"), DataSource::resolve());
        ledger.setSql(Sql::ledgerOldestFirst());
        ledger.open();
        ledger.close();
        // Ends the program's sessions, picked by their application_name, while ledger is closed.
        // The next open must connect again and still read the one row.
        install.exec(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                                    "where application_name = 'quillmere'"));
        ledger.open();
        QCOMPARE(ledger.fetchedRowCount(), 1);
    }

private:
    static void requireServer() {
        if (!TestInstall::backends().contains(QStringLiteral("postgres")))
            QSKIP("no test server");
    }
};

QTEST_MAIN(TestServerReads)
#include "test_server_reads.moc"

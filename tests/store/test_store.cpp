/*
 * Exercises the store layer on each backend that the test install offers: Dataset statements built
 * by Sql, DatasetModel over a Dataset, moneySum, RowStore, PasswordHash and DataSource::resolve.
 * Each `_data` slot fills its rows through TestInstall::addBackendRows, so the matching test body
 * runs once per value of its backend column. Most tests build a TestInstall, write rows through it
 * or through a Dataset, then check what a second read sees. Errors are checked as well: the
 * message through errorOf, and the state they leave, meaning fetched rows, current row and whether
 * more can be fetched.
 */
#include "ErrorOf.h"
#include "TestInstall.h"

#include "store/DataSource.h"
#include "store/Dataset.h"
#include "store/DatasetModel.h"
#include "store/MoneySum.h"
#include "core/PasswordHash.h"
#include "core/QuillError.h"
#include "store/RowStore.h"
#include "store/Sql.h"
#include "core/TextRules.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <sodium.h>

class TestStore : public QObject {
    Q_OBJECT

private slots:
    void hostileValuesRoundTrip_data() { TestInstall::addBackendRows(); }
    void hostileValuesRoundTrip() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-01-01"),
                           QStringLiteral("5"));
        // Each value goes into name, something and info at once. Quoting must therefore hold in
        // every column of the insert, the member lookup, the change and the delete.
        const QStringList hostile{
            QStringLiteral("'; delete from db; --"),
            QStringLiteral("O'Brien \"the\" ''quoted''"),
            QString(50, QChar(0x8D26)), // 50 CJK characters, the column's size
            QStringLiteral("back\\slash %_ like ? :name"),
        };
        Dataset query(QStringLiteral("ADOQuery1"), DataSource::resolve());
        for (const QString& value : hostile) {
            query.setSql(Sql::addExpense(value, QStringLiteral("2026-02-03 10:11:12"),
                                                      QStringLiteral("12.5"), value, value));
            QCOMPARE(query.execute(), 1);
        }
        // One setup row plus one row per hostile value.
        QCOMPARE(install.ledgerCount(), 1 + hostile.size());
        for (const QString& value : hostile) {
            query.setSql(Sql::ledgerOfMember(value));
            query.open();
            QCOMPARE(query.fetchedRowCount(), 1);
            QCOMPARE(query.text(QStringLiteral("name")), value);
            QCOMPARE(query.text(QStringLiteral("something")), value);
            QCOMPARE(query.text(QStringLiteral("info")), value);
            QCOMPARE(query.text(QStringLiteral("datetime")), QStringLiteral("2026-02-03 10:11:12"));
        }
        // A change and a delete aimed at one hostile row touch exactly that row.
        const qlonglong id =
            install.scalar(QStringLiteral("select idon from db where name = ?"), {hostile[0]})
                .toLongLong();
        const LoadedExpense loaded{
            id,         hostile[0], QStringLiteral("2026-02-03 10:11:12"), QStringLiteral("12.5"),
            hostile[0], hostile[0]};
        query.setSql(Sql::changeExpense(loaded, hostile[0],
                                                     QStringLiteral("2026-02-04"),
                                                     QStringLiteral("1"), hostile[1], hostile[2]));
        // The change and the delete name the row by hostile[0] and its id; each must report
        // exactly one row affected.
        QCOMPARE(query.execute(), 1);
        query.setSql(Sql::deleteExpense(hostile[0], id));
        QCOMPARE(query.execute(), 1);
        // One less than before: the deleted row is gone, and the changed row is still counted.
        QCOMPARE(install.ledgerCount(), hostile.size());
    }

    // A read that fails halfway (damaged pages): the rows read before stay,
    // no further read is tried, and every walk past them fails the same way.
    void readFailureIsKept() {
        TestInstall install;
        const int rows = 6000;
        // 6000 rows, so that some blocks are read before the damaged middle pages are reached.
        install.addManyExpenses(rows);
        install.damageMiddlePages();
        Dataset query(QStringLiteral("ADOQuery1"), DataSource::resolve());
        DatasetModel model(query);
        model.setColumns({{QStringLiteral("info"), QStringLiteral("备注信息")}});
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy failures(&model, &DatasetModel::readFailed);
        query.setSql(Sql::ledgerNewestFirst());
        query.open();
        // The model is driven the way a view drives it, up to 1000 times, stopping as soon as
        // canFetchMore turns false.
        for (int i = 0; i < 1000 && model.canFetchMore({}); ++i)
            model.fetchMore({}); // as a view asks: nothing is thrown back
        QCOMPARE(failures.count(), 1);
        const QString malformed = QStringLiteral("database disk image is malformed");
        QCOMPARE(failures.front().front().toString(), malformed);
        const int kept = query.fetchedRowCount();
        // The read must stop somewhere between 256 rows and the 6000 written: some rows arrived,
        // but not all.
        QVERIFY2(kept > 256 && kept < rows, qPrintable(QString::number(kept)));
        QCOMPARE(model.rowCount(), kept);
        QVERIFY(!query.canFetchMore());

        // fetchMore after the failure throws nothing, in line with canFetchMore being false.
        // fetchAll and moneySum must reach the end, so they raise the kept message again.
        QCOMPARE(errorOf([&] { query.fetchMore(); }), QString());
        QCOMPARE(errorOf([&] { query.fetchAll(); }), malformed);
        QCOMPARE(errorOf([&] { moneySum(query); }), malformed);
        QCOMPARE(query.fetchedRowCount(), kept);
        QCOMPARE(query.currentRow(), kept - 1); // the walk stopped on the last row read
        // Opening again starts afresh: the rows up to the damage read again.
        query.open();
        QVERIFY(query.canFetchMore());
        QCOMPARE(errorOf([&] { query.fetchAll(); }), malformed);
        QCOMPARE(query.fetchedRowCount(), kept);
    }

    void moneySumOverRows_data() { TestInstall::addBackendRows(); }
    void moneySumOverRows() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        for (const char* money : {"0.1", "0.2", "999.95", " 1e2 ", "-0.25"})
            install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-03-01"),
                               QString::fromLatin1(money));
        Dataset query(QStringLiteral("ADOQuery1"), DataSource::resolve());
        query.setSql(Sql::ledgerOldestFirst());
        query.open();
        // 0.1 + 0.2 + 999.95 + 100 - 0.25 = 1100, with " 1e2 " read as 100 despite its spaces.
        QCOMPARE(TextRules::numberText(moneySum(query)), QStringLiteral("1100"));
        QVERIFY(query.eof());
        QCOMPARE(query.currentRow(), 4); // left on the last row

        install.addExpense(QStringLiteral("王五"), QStringLiteral("2026-03-02"),
                           QStringLiteral("1.2.3"));
        query.open();
        QCOMPARE(errorOf([&] { moneySum(query); }),
                 QStringLiteral("'1.2.3' is not a valid floating point value"));
        // The sixth row, "1.2.3", fails to parse, so the walk stops at row 5, short of the end.
        QCOMPARE(query.currentRow(), 5); // stopped on the bad amount
        QVERIFY(!query.eof());

        query.close();
        // On a closed dataset the message starts with the dataset's name.
        QCOMPARE(errorOf([&] { moneySum(query); }),
                 QStringLiteral("ADOQuery1: Cannot perform this operation on a closed dataset"));

        // Two amounts near the largest double (stored before amounts were
        // limited) would add up to infinity, shown as "INF" or "NAN".
        install.exec(QStringLiteral("delete from db"));
        for (const char* money : {"1e308", "1e308"})
            install.addExpense(QStringLiteral("王五"), QStringLiteral("2026-03-02"),
                               QString::fromLatin1(money));
        query.open();
        // 1e308 + 1e308 passes the largest double, about 1.8e308, so the sum must fail instead of
        // yielding an infinite value.
        QCOMPARE(errorOf([&] { moneySum(query); }), QStringLiteral("Floating point overflow"));
        install.addExpense(QStringLiteral("王五"), QStringLiteral("2026-03-03"),
                           QStringLiteral("-1.7e308"));
        install.addExpense(QStringLiteral("王五"), QStringLiteral("2026-03-04"),
                           QStringLiteral("-1.7e308"));
        query.open();
        QCOMPARE(errorOf([&] { moneySum(query); }), QStringLiteral("Floating point overflow"));
    }

    void walksLargeResultsLazily_data() { TestInstall::addBackendRows(); }
    void walksLargeResultsLazily() {
        QFETCH(QString, backend);
        TestInstall install(backend, {});
        // 1000 rows through the program's own statement.
        Dataset writer(QStringLiteral("writer"), DataSource::resolve());
        for (int i = 0; i < 1000; ++i) {
            writer.setSql(
                Sql::addExpense(QStringLiteral("张三"), QStringLiteral("2026-01-01"),
                                       QStringLiteral("0.01"), QStringLiteral("买菜"), {}));
            writer.execute();
        }
        Dataset query(QStringLiteral("ADOQuery1"), DataSource::resolve());
        query.setSql(Sql::ledgerNewestFirst());
        query.open();
        // Only the first block is held after open, so fewer than 1000 rows are fetched and more
        // remain.
        QVERIFY(query.fetchedRowCount() < 1000); // the first rows only
        QVERIFY(query.canFetchMore());
        DatasetModel model(query);
        model.setColumns({{QStringLiteral("idon"), QStringLiteral("序号")},
                          {QStringLiteral("money"), QStringLiteral("金额")}});
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int firstShown = model.rowCount();
        QCOMPARE(firstShown, query.fetchedRowCount());
        // 1000 × 0.01 = 10, so the sum must read every row, not just the fetched ones.
        QCOMPARE(TextRules::numberText(moneySum(query)), QStringLiteral("10"));
        // The walk's rows reach the grid in one step, once control returns.
        QCOMPARE(model.rowCount(), firstShown);
        QTRY_COMPARE(model.rowCount(), 1000);
        // Newest first: the first row's idon is larger than the last row's.
        QVERIFY(model.data(model.index(0, 0)).toLongLong() >
                model.data(model.index(999, 0)).toLongLong());
        query.close();
        // Closing empties the model. The following empty result keeps it at 0, with currentRow at
        // -1.
        QCOMPARE(model.rowCount(), 0);

        // An empty result is at its end at once.
        query.setSql(Sql::ledgerOfMember(QStringLiteral("nobody")));
        query.open();
        QVERIFY(query.eof());
        QCOMPARE(query.currentRow(), -1);
        QCOMPARE(model.rowCount(), 0);
    }

    // The server's rows come in blocks that grow as a walk goes on; every
    // cell must arrive whole across the block edges: NULLs, integers, and
    // texts at the column's width in characters that take two UTF-16 units.
    void readsEveryCellAcrossBlocks_data() { TestInstall::addBackendRows(); }
    void readsEveryCellAcrossBlocks() {
        QFETCH(QString, backend);
        TestInstall install(backend, {});
        QString emoji;
        for (int i = 0; i < 50; ++i)
            emoji += QString::fromUcs4(U"\U0001F600");
        const int count = 6000;
        // Row i gets i as its money and, unless i is a multiple of 7, the first 1 + i % 50 emoji
        // as its info. Example: i = 49 gives 50 emoji, the column's full width; i = 14 gives NULL.
        install.exec(QStringLiteral("insert into db (name, datetime, money, something, info) "
                                    "with recursive n(i) as (select 1 union all select i + 1 "
                                    "from n where i < ?) select '张三', '2026-04-01', "
                                    "cast(i as varchar(50)), '买菜', case when i % 7 = 0 then "
                                    "null else substr(?, 1, 1 + i % 50) end from n"),
                     {count, emoji});
        Dataset query(QStringLiteral("ADOQuery1"), DataSource::resolve());
        query.setSql(Sql::ledgerOldestFirst());
        query.open();
        query.fetchAll();
        QCOMPARE(query.fetchedRowCount(), count);
        for (int row = 0; row < count; ++row) {
            const int i = row + 1;
            const QVariant id = query.valueAt(row, query.fieldIndex(QStringLiteral("idon")));
            // idon must arrive as a 64-bit integer in every block, not as text.
            QCOMPARE(id.typeId(), int(QMetaType::LongLong));
            QCOMPARE(query.valueAt(row, query.fieldIndex(QStringLiteral("money"))).toString(),
                     QString::number(i));
            const QVariant info = query.valueAt(row, query.fieldIndex(QStringLiteral("info")));
            if (i % 7 == 0)
                QVERIFY2(info.isNull(), qPrintable(QString::number(i)));
            else
                QCOMPARE(info.toString(), emoji.left(2 * (1 + i % 50)));
        }
    }

    void serverKeepsTheRestOfALargeResult() {
        // Reading the first rows of a large result on the server must not
        // bring the whole result over first: the rest waits on the server,
        // in the open transaction of the cursor that reads it block by block.
        if (!TestInstall::backends().contains(QStringLiteral("postgres")))
            QSKIP("needs the test PostgreSQL server (run ./test.sh)");
        TestInstall install(QStringLiteral("postgres"), {});
        install.exec(QStringLiteral(
            "insert into db (name, datetime, money, something, info) select '张三', "
            "'2026-04-01', '2', '买菜', 'row ' || i from generate_series(1, 5000) i"));
        const QString name = QStringLiteral("large-result");
        {
            QSqlDatabase db = DataSource::resolve().connect(name);
            QSqlQuery whoAmI(db);
            QVERIFY(whoAmI.exec(QStringLiteral("select pg_backend_pid()")) && whoAmI.next());
            const qlonglong backend = whoAmI.value(0).toLongLong();
            // Releases the first query before the forward-only one runs on the same connection.
            whoAmI = QSqlQuery();

            QSqlQuery rows(db);
            rows.setForwardOnly(true);
            QVERIFY(rows.exec(Sql::ledgerOldestFirst().text));
            QVERIFY(rows.next());
            const auto state = [&] {
                return install
                    .scalar(QStringLiteral("select state from pg_stat_activity where pid = ?"),
                            {backend})
                    .toString();
            };
            // After one row, the backend is idle in transaction: the rest of the result waits in
            // the open transaction.
            QCOMPARE(state(), QStringLiteral("idle in transaction"));
            int count = 1;
            while (rows.next())
                ++count;
            QCOMPARE(count, 5000);
            rows.finish();
            QCOMPARE(state(), QStringLiteral("idle")); // nothing is left open
        }
        // Called after the block, once db and both queries are destroyed; Qt warns when a
        // connection is removed while still in use.
        QSqlDatabase::removeDatabase(name);
    }

    void tableCursorDeletesOneRow_data() { TestInstall::addBackendRows(); }
    void tableCursorDeletesOneRow() {
        QFETCH(QString, backend);
        TestInstall install(backend, {QStringLiteral("甲"), QStringLiteral("乙")});
        // Setup adds a name once; a second one with the same name comes by hand.
        install.exec(QStringLiteral("insert into xmb (xingming) values (?)"),
                     {QStringLiteral("乙")});
        Dataset members(QStringLiteral("ADOTable1"), DataSource::resolve());
        members.setTable(QStringLiteral("xmb"), {QStringLiteral("xingming")});
        members.open();
        // Row 1 is one of the two 乙 rows. The count of 1 afterwards shows that the delete took
        // that row only, not every row with the name.
        members.setCurrentRow(1);
        members.deleteCurrent();
        QCOMPARE(install
                     .scalar(QStringLiteral("select count(*) from xmb where xingming = ?"),
                             {QStringLiteral("乙")})
                     .toInt(),
                 1);
        members.appendRecord({QStringLiteral("xingming")}, {QStringLiteral("丙")});
        // After appendRecord, the current row is the new record.
        QCOMPARE(members.text(QStringLiteral("xingming")), QStringLiteral("丙"));
        install.exec(QStringLiteral("delete from xmb"));
        members.open();
        QCOMPARE(errorOf([&] { members.deleteCurrent(); }),
                 QStringLiteral("ADOTable1: Cannot perform this operation on an empty dataset"));
    }

    void recordIdsAreNeverReused_data() { TestInstall::addBackendRows(); }
    void recordIdsAreNeverReused() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        const qlonglong first = install.addExpense(
            QStringLiteral("张三"), QStringLiteral("2026-01-01"), QStringLiteral("1"));
        install.exec(QStringLiteral("delete from db"));
        const qlonglong second = install.addExpense(
            QStringLiteral("张三"), QStringLiteral("2026-01-01"), QStringLiteral("1"));
        // The id must still grow after every row is deleted, so a deleted row's id is never handed
        // out again.
        QVERIFY(second > first);
    }

    void atomicStatementsLeaveNothingOnFailure_data() { TestInstall::addBackendRows(); }
    void atomicStatementsLeaveNothingOnFailure() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-01-01"),
                           QStringLiteral("1"));
        Dataset archive(QStringLiteral("ADOQuery2"), DataSource::resolve());
        const QString message = errorOf([&] {
            // The third statement targets a missing table, so the whole batch must roll back: the
            // ledger keeps 1 row and the archive 0. The same two statements without it then move
            // the row.
            archive.executeAtomically(
                {Sql::archiveLedger(), Sql::emptyLedger(),
                 SqlStatement{QStringLiteral("insert into nowhere values (1)"), {}}});
        });
        QVERIFY(!message.isEmpty());
        QCOMPARE(install.ledgerCount(), 1);
        QCOMPARE(install.archiveCount(), 0);
        archive.executeAtomically({Sql::archiveLedger(), Sql::emptyLedger()});
        QCOMPARE(install.ledgerCount(), 0);
        QCOMPARE(install.archiveCount(), 1);
    }

    void rowStoreKeepsEveryCell() {
        RowStore store;
        // Column 0 is integer and the other two are text. In column 1, rows where i % 3 == 0 get
        // NULL and the rest get empty text, so row 3 holds NULL and row 4 holds "".
        store.reset(3, {true, false, false});
        // 3000 characters of three UTF-8 bytes each, 9000 bytes in all, for row 1000.
        const QString wide(3000, QChar(0x8D26)); // a row larger than a block's remainder
        for (int i = 0; i < 2000; ++i) {
            store.beginRow();
            const QByteArray id = QByteArray::number(i);
            store.addCell(id.constData(), std::size_t(id.size()));
            if (i % 3 == 0)
                store.addNull();
            else
                store.addCell("", 0);
            const QByteArray text = (i == 1000 ? wide : QStringLiteral("备注%1").arg(i)).toUtf8();
            store.addCell(text.constData(), std::size_t(text.size()));
            store.endRow();
        }
        QCOMPARE(store.size(), 2000);
        QCOMPARE(store.value(1999, 0), QVariant(qlonglong(1999)));
        QVERIFY(!store.value(3, 1).isValid());            // NULL stays NULL
        QCOMPARE(store.value(4, 1), QVariant(QString())); // empty text stays text
        QVERIFY(!store.value(4, 1).isNull());
        QCOMPARE(store.value(1000, 2).toString(), wide);
        QCOMPARE(store.value(1001, 2).toString(), QStringLiteral("备注1001"));
        // A row or column past the end gives an invalid QVariant rather than failing.
        QVERIFY(!store.value(2000, 0).isValid());
        QVERIFY(!store.value(0, 3).isValid());
    }

    void passwordHashes() {
        const QString stored = PasswordHash::hash(QStringLiteral("2468"));
        QVERIFY(PasswordHash::isHash(stored));
        QVERIFY(!stored.contains(QStringLiteral("2468")));
        QVERIFY(PasswordHash::matches(stored, QStringLiteral("2468")));
        QVERIFY(!PasswordHash::matches(stored, QStringLiteral("24680")));
        QVERIFY(!PasswordHash::matches(stored, QString()));
        QVERIFY(PasswordHash::hash(QStringLiteral("2468")) != stored); // salted
        // A hash made with another cost still verifies: the cost is in the string.
        char costly[crypto_pwhash_STRBYTES];
        // crypto_pwhash_str returns 0 on success. It writes a NUL-terminated string that holds its
        // own limits, which fromLatin1 reads.
        QCOMPARE(crypto_pwhash_str(costly, "1357", 4, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                   crypto_pwhash_MEMLIMIT_INTERACTIVE),
                 0);
        QVERIFY(PasswordHash::matches(QString::fromLatin1(costly), QStringLiteral("1357")));
        // A plain stored code from an older ledger compares as text.
        QVERIFY(PasswordHash::matches(QStringLiteral("1357"), QStringLiteral("1357")));
        QVERIFY(!PasswordHash::matches(QStringLiteral("1357"), QStringLiteral("1357 ")));
    }

    void registeredSourceIsNeverSkipped() {
        // A "dateinfo" that cannot be reached is an error, not a quiet switch
        // to the embedded file that sits right there.
        TestInstall install;
        // ODBCINI names the install's private odbc.ini. Overwriting it registers dateinfo at port
        // 1, so resolve must still choose ODBC, and connect must throw.
        QFile ini(qEnvironmentVariable("ODBCINI"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[dateinfo]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so\n"
                  "Servername=127.0.0.1\nPort=1\nDatabase=nothing\nUsername=nobody\n");
        ini.close();
        const DataSource source = DataSource::resolve();
        QCOMPARE(source.kind(), DataSource::Kind::Odbc);
        const QString message = errorOf([&] { source.connect(QStringLiteral("unreachable")); });
        QVERIFY2(!message.isEmpty(), "connecting to an unreachable source must fail");
        // Removed after the failed connect, so the named connection does not linger into later
        // tests.
        QSqlDatabase::removeDatabase(QStringLiteral("unreachable"));
    }

    void missingLedgerFileIsNotCreated() {
        TestInstall install;
        // The install's connection is closed before its file is removed.
        install.db().close();
        QVERIFY(QFile::remove(install.path() + QStringLiteral("/dateinfo.db")));
        const QString message =
            errorOf([] { DataSource::resolve().connect(QStringLiteral("missing-file")); });
        QSqlDatabase::removeDatabase(QStringLiteral("missing-file"));
        QVERIFY(message.contains(QStringLiteral("dateinfo.db")));
        // The failed connect must name dateinfo.db and leave the file absent: opening did not
        // create an empty ledger in its place.
        QVERIFY(!QFile::exists(install.path() + QStringLiteral("/dateinfo.db")));
    }
};

QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"

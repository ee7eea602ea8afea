/*
 * Checks that LedgerStore's audit moves every ledger row out of the db table into a new period and
 * the shenhe archive. It also checks that undoAudit of the newest period puts db and shenhe back
 * row for row and removes the period's entries. Each test builds a fresh TestInstall per backend,
 * fills it through addMonth, and compares rowsOf snapshots taken before and after. Refused undos,
 * a damaged SQLite index and a ledger without the period tables are covered too, and in each
 * refused case the snapshots must match exactly. Period id 0 stands for the older records: archive
 * rows that belong to no stored period.
 */
#include "ErrorOf.h"
#include "TestInstall.h"

#include "settlement/PlanText.h"
#include "store/LedgerStore.h"
#include "core/QuillError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// Every row of a table, all columns joined, ordered by record id.
QStringList rowsOf(TestInstall& install, const QString& table) {
    QSqlQuery q(install.db());
    // Any query error ends the whole test run through qFatal.
    if (!q.exec(QStringLiteral("select idon, name, datetime, money, something, info from %1 "
                               "order by idon")
                    .arg(table)))
        qFatal("%s", qPrintable(q.lastError().text()));
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < 6; ++c)
            cells << (q.value(c).isNull() ? QStringLiteral("<null>") : q.value(c).toString());
        // Cells are joined with | so that one string stands for one row.
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Inserts a ledger row with an explicit idon, so tests can place ids out of order and leave gaps.
void addWithId(TestInstall& install, qlonglong id, const QString& name, const QString& date,
               const QString& money, const QVariant& remark = QStringLiteral("备注")) {
    install.exec(QStringLiteral("insert into db (idon, name, datetime, money, something, info) "
                                "values (?, ?, ?, ?, ?, ?)"),
                 {id, name, date, money, QStringLiteral("买菜"), remark});
}

// A month of a flat of three, with a guest who paid once, out of id order
// and with a gap in the ids; and one row archived before periods existed.
void addMonth(TestInstall& install) {
    // This row's remark is a null QString. A restore that turned it into an empty string would
    // therefore not match the snapshot.
    addWithId(install, 12, QStringLiteral("王五"), QStringLiteral("2026-11-20 19:00:00"),
              QStringLiteral("40"), QVariant(QMetaType(QMetaType::QString)));
    addWithId(install, 7, QStringLiteral("张三"), QStringLiteral("2026-11-02 10:00:00"),
              QStringLiteral("120.5"));
    addWithId(install, 9, QStringLiteral("李四"), QStringLiteral("2026-11-05 12:00:00"),
              QStringLiteral("39.5"));
    // Half a fen here makes the month total 200.005, which rounds to 200.01 only when the rows are
    // summed exactly.
    addWithId(install, 30, QStringLiteral("赵六"), QStringLiteral("2026-11-28 08:00:00"),
              QStringLiteral("0.005"));
    // One row is already in the archive with no period; it becomes the older-records entry.
    install.exec(QStringLiteral("insert into shenhe (idon, name, datetime, money, something, "
                                "info) values (3, '张三', '2025-01-04 09:00:00', '8', '水费', '')"));
}

} // namespace

class TestPeriods : public QObject {
    Q_OBJECT

private slots:
    void auditThenUndoRestoresTheLedger_data() { TestInstall::addBackendRows(); }
    void auditThenUndoRestoresTheLedger() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        addMonth(install);
        LedgerStore store(DataSource::resolve());
        const QStringList ledgerBefore = rowsOf(install, QStringLiteral("db"));
        const QStringList archiveBefore = rowsOf(install, QStringLiteral("shenhe"));
        // The snapshots and the plan are taken before the audit, so the undo and the period's
        // stored plan can be compared with them.
        const QByteArray planBefore = PlanText::json(store.plan(std::nullopt, std::nullopt, 4));

        // The audit empties the ledger and returns the new period's id.
        const std::optional<qlonglong> period = store.audit(4);
        QVERIFY(period);
        QCOMPARE(install.ledgerCount(), 0);
        const QList<PeriodSummary> periods = store.periods();
        // The new period is listed first and the older-records entry second.
        QCOMPARE(periods.size(), 2);
        QCOMPARE(periods[0].id, *period);
        // from and to are the day parts of the earliest and latest row times, whatever the insert
        // order.
        QCOMPARE(periods[0].from, QStringLiteral("2026-11-02"));
        QCOMPARE(periods[0].to, QStringLiteral("2026-11-28"));
        QCOMPARE(periods[0].rows, 4);
        // 120.5 + 39.5 + 40 + 0.005 = 200.005, rounded once to 200.01.
        QCOMPARE(periods[0].total.text(), QStringLiteral("200.01"));
        QVERIFY(QDateTime::fromString(periods[0].auditedAt, QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                    .isValid());
        QVERIFY(periods[1].isOlderRecords());
        QCOMPARE(periods[1].title(), QStringLiteral("较早的记录"));
        QCOMPARE(periods[1].rows, 1);
        QCOMPARE(periods[1].total.text(), QStringLiteral("8.00"));

        QList<qlonglong> ids;
        for (const RecordedExpense& row : store.periodRows(*period))
            ids << row.id;
        // Period rows come back in id order, though they were inserted as 12, 7, 9, 30.
        QCOMPARE(ids, (QList<qlonglong>{7, 9, 12, 30}));
        // The period keeps the plan it was audited with, whatever the member
        // table or the head-count file say later.
        install.exec(QStringLiteral("delete from xmb where xingming = '李四'"));
        // periodPlan is called with a different last argument than plan was, yet must give the
        // same JSON.
        QCOMPARE(PlanText::json(store.periodPlan(*period, 2)), planBefore);
        QCOMPARE(QString::fromUtf8(planBefore).count(QStringLiteral("\"name\"")), 4);

        store.undoAudit(*period);
        QCOMPARE(rowsOf(install, QStringLiteral("db")), ledgerBefore);
        QCOMPARE(rowsOf(install, QStringLiteral("shenhe")), archiveBefore);
        // The periods tables are empty, yet periods() still lists one entry. The older-records
        // entry comes from the archive row, not from a periods row.
        QCOMPARE(install.scalar(QStringLiteral("select count(*) from periods")).toInt(), 0);
        QCOMPARE(install.scalar(QStringLiteral("select count(*) from period_rows")).toInt(), 0);
        QCOMPARE(store.periods().size(), 1);

        // A new expense after the undo gets a record id of its own.
        store.addExpense({QStringLiteral("张三"), QStringLiteral("2026-12-01 09:00:00"),
                          QStringLiteral("1"), QStringLiteral("菜"), QString()});
        QCOMPARE(install.ledgerCount(), 5);
    }

    // Whatever stops an undo, the ledger, the archive and the periods are
    // left exactly as they were.
    void failedUndoChangesNothing_data() {
        // The expected message is empty for the trigger case, where the database's own error text
        // is checked instead.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        for (const QString& backend : TestInstall::backends()) {
            for (const char* how : {"not the newest", "archive row gone", "archive keeps its rows",
                                    "older records"}) {
                QTest::addRow("%s/%s", qPrintable(backend), how)
                    << backend << QString::fromLatin1(how)
                    << (QLatin1String(how) == QLatin1String("archive row gone")
                            ? QStringLiteral("归档中该账期的记录已有变化，未撤销任何记录")
                        : QLatin1String(how) == QLatin1String("archive keeps its rows")
                            ? QString()
                            : QStringLiteral("只能撤销最近一次审核的账期"));
            }
        }
    }
    void failedUndoChangesNothing() {
        QFETCH(QString, backend);
        QFETCH(QString, how);
        QFETCH(QString, message);
        TestInstall install(backend);
        const bool sqlite = backend == QLatin1String("sqlite");
        addMonth(install);
        LedgerStore store(DataSource::resolve());
        // Two audits make two periods, the second holding only row 40, so there is a newest period
        // and an older one.
        const qlonglong first = *store.audit(3);
        addWithId(install, 40, QStringLiteral("张三"), QStringLiteral("2026-12-03 10:00:00"),
                  QStringLiteral("9"));
        const qlonglong second = *store.audit(3);
        qlonglong target = second;
        if (how == QLatin1String("not the newest")) {
            // Undoing any period but the newest is refused, and so is id 0, the older records.
            target = first;
        } else if (how == QLatin1String("older records")) {
            target = 0;
        } else if (how == QLatin1String("archive row gone")) {
            // With row 40 gone from the archive, the second period no longer matches it, so the
            // undo must refuse.
            install.exec(QStringLiteral("delete from shenhe where idon = 40"));
        } else if (sqlite) { // the rows are back in the ledger when the trigger stops it
            // The trigger makes the delete from the archive fail partway through the undo. The
            // comparisons below then show that the whole undo was rolled back.
            install.exec(QStringLiteral("create trigger keep_archive before delete on shenhe "
                                        "begin select raise(abort, 'the archive is kept'); end"));
        } else {
            // PostgreSQL needs the raise inside a plpgsql function, attached here as a
            // statement-level trigger.
            install.exec(QStringLiteral(
                "create function keep_archive() returns trigger language plpgsql as $$ begin "
                "raise exception 'the archive is kept'; end $$"));
            install.exec(QStringLiteral("create trigger keep_archive before delete on shenhe for "
                                        "each statement execute function keep_archive()"));
        }
        // The snapshots are taken after the setup, so the changes made above are part of what must
        // be left as it was.
        const QStringList ledger = rowsOf(install, QStringLiteral("db"));
        const QStringList archive = rowsOf(install, QStringLiteral("shenhe"));
        const int periods = store.periods().size();
        const int periodRows = install.scalar(QStringLiteral("select count(*) from period_rows")).toInt();

        try {
            store.undoAudit(target);
            // Reaching this line means no QuillError was thrown.
            QFAIL("the undo went through");
        } catch (const QuillError& error) {
            if (!message.isEmpty())
                QCOMPARE(error.message(), message);
            else
                QVERIFY2(error.message().contains(QStringLiteral("the archive is kept")),
                         qPrintable(error.message()));
        }
        QCOMPARE(rowsOf(install, QStringLiteral("db")), ledger);
        QCOMPARE(rowsOf(install, QStringLiteral("shenhe")), archive);
        QCOMPARE(store.periods().size(), periods);
        QCOMPARE(install.scalar(QStringLiteral("select count(*) from period_rows")).toInt(),
                 periodRows);
    }

    // An empty ledger is audited without a period; a ledger made before
    // periods existed is audited as before, its whole archive one period of
    // older records.
    // A ledger file whose index SQLite's check finds damaged: the audit and
    // its undo say so and write nothing into it, which would spread the damage.
    void damagedFileIsNotWrittenInto_data() {
        QTest::addColumn<bool>("undo");
        QTest::newRow("audit") << false;
        QTest::newRow("undo") << true;
    }
    void damagedFileIsNotWrittenInto() {
        QFETCH(bool, undo);
        TestInstall install;
        addMonth(install);
        std::optional<qlonglong> period;
        if (undo)
            period = LedgerStore(DataSource::resolve()).audit(4);
        const QStringList ledgerBefore = rowsOf(install, QStringLiteral("db"));
        const QStringList archiveBefore = rowsOf(install, QStringLiteral("shenhe"));
        // The snapshots are taken before the index page is damaged, and the store is opened only
        // afterwards.
        install.damageFirstPageOf(QStringLiteral("db_by_name"));
        LedgerStore store(DataSource::resolve());
        const int periodsBefore = store.periods().size();

        const QString error =
            errorOf([&] { undo ? store.undoAudit(*period) : void(store.audit(4)); });
        // The message must name the damaged index and the quick_check result, say that nothing was
        // written, and point to the repair command.
        QVERIFY2(error.contains(QStringLiteral("已损坏：index db_by_name (SQLite's quick_check: ")),
                 qPrintable(error));
        QVERIFY(error.contains(QStringLiteral("没有写入任何内容")));
        QVERIFY(error.contains(QStringLiteral("quillmere-setup --repair")));
        QCOMPARE(rowsOf(install, QStringLiteral("db")), ledgerBefore);
        QCOMPARE(rowsOf(install, QStringLiteral("shenhe")), archiveBefore);
        QCOMPARE(store.periods().size(), periodsBefore);
    }

    void auditWithoutPeriod_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("periodTables");
        for (const QString& backend : TestInstall::backends()) {
            QTest::addRow("%s/empty ledger", qPrintable(backend)) << backend << true;
            QTest::addRow("%s/older ledger", qPrintable(backend)) << backend << false;
        }
    }
    void auditWithoutPeriod() {
        QFETCH(QString, backend);
        QFETCH(bool, periodTables);
        TestInstall install(backend);
        // An older ledger is made by filling the install and then dropping both period tables.
        if (!periodTables) {
            addMonth(install);
            install.exec(QStringLiteral("drop table period_rows"));
            install.exec(QStringLiteral("drop table periods"));
        }
        LedgerStore store(DataSource::resolve());
        QCOMPARE(store.recordsPeriods(), periodTables);
        // Neither case makes a period, so the audit returns no id, yet the older ledger is still
        // emptied.
        QCOMPARE(store.audit(3), std::nullopt);
        QCOMPARE(install.ledgerCount(), 0);
        const QList<PeriodSummary> periods = store.periods();
        if (periodTables) {
            // With nothing archived, no older-records entry is listed either.
            QVERIFY(periods.isEmpty());
            return;
        }
        QCOMPARE(periods.size(), 1);
        QVERIFY(periods[0].isOlderRecords());
        // The month's four rows and the row already archived form a single older-records entry:
        // 200.005 + 8 = 208.005, shown as 208.01.
        QCOMPARE(periods[0].rows, 5);
        QCOMPARE(periods[0].from, QStringLiteral("2025-01-04"));
        QCOMPARE(periods[0].total.text(), QStringLiteral("208.01"));
        // Id 0 reads the rows of the older records.
        QCOMPARE(store.periodRows(0).size(), 5);
    }
};

QTEST_MAIN(TestPeriods)
#include "test_periods.moc"

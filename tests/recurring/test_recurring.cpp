/*
 * Tests recurring expenses at two levels. Pure RecurringRules checks, on fixed dates, cover which
 * days a monthly or weekly rule yields, how a last day and a set of handled days bound them, and
 * which spoiled fields problem() refuses. Ledger checks run once per backend row from TestInstall,
 * each on a fresh install. They add recurring expenses and call addDueOccurrences through a given
 * day, then check the rows written and the history entries, and that a repeat adds nothing. They
 * also cover pause and resume, changes, restore, backups and a ledger without the tables. The
 * helpers build an unsaved rent expense and turn results into date lists or row texts that compare
 * element by element.
 */
#include "Refusal.h"
#include "TestInstall.h"

#include "core/QuillError.h"
#include "recurring/RecurringExpense.h"
#include "service/LedgerService.h"
#include "store/DataSource.h"
#include "store/LedgerStore.h"

#include <QTest>

namespace {

// Parses an ISO date; a malformed text yields an invalid QDate instead of stopping the test.
QDate day(const char* text) {
    return QDate::fromString(QString::fromLatin1(text), Qt::ISODate);
}

// Same parse over a list, keeping order, so expected days compare one to one with what
// RecurringRules returns.
QList<QDate> days(const QStringList& texts) {
    QList<QDate> list;
    for (const QString& text : texts)
        list << QDate::fromString(text, Qt::ISODate);
    return list;
}

// An unsaved recurring expense: no id, paid by 张三, amount 1500.00, item 房租, remark 十二月, monthly on
// day 1 unless a rule is given. `who` goes through ParticipantRules::fromText and value() is taken
// unchecked, so pass only text that parses.
RecurringExpense rent(const QDate& first, RecurrenceRule rule = {RecurrenceRule::Every::Month, 1},
                      const char* who = "") {
    RecurringExpense recurring;
    recurring.expense = {QStringLiteral("张三"), {}, QStringLiteral("1500.00"),
                         QStringLiteral("房租"), QStringLiteral("十二月"),
                         ParticipantRules::fromText(QString::fromUtf8(who)).participants.value()};
    recurring.rule = rule;
    recurring.first = first;
    return recurring;
}

// The ledger's rows as "date amount item for", by record id.
QStringList ledgerRows(LedgerService& ledger) {
    // Formats each visited row from dateTime, amount, item and the participants' text. An expense
    // shared by no one leaves a trailing space, as in "2024-02-21 80 保洁 ".
    QStringList rows;
    ledger.forEachExpense({}, [&](const RecordedExpense& row) {
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(row.expense.dateTime, row.expense.amount, row.expense.item,
                         ParticipantRules::text(row.expense.participants));
        return true;
    });
    return rows;
}

// Keeps only each occurrence's day, in the order the ledger returned them.
QList<QDate> daysOf(const QList<AddedOccurrence>& added) {
    QList<QDate> list;
    for (const AddedOccurrence& one : added)
        list << one.day;
    return list;
}

} // namespace

// Rent comes by itself: each occurrence of a recurring expense is added to
// the ledger once, on its day, whoever adds it first.
class TestRecurring : public QObject {
    Q_OBJECT

private slots:
    // Month ends over leap and common years, weekdays across a year end, and
    // the first and last days of a recurring expense.
    void occurrencesFallOnTheirDays_data() {
        // `rule` is the text key read by ruleFromKey; `from` and `to` bound the occurrences, both
        // ends included, as the rows below show.
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("expected");
        // Day 31 falls back to each month's last day: February 2024 gives the 29th and April the
        // 30th.
        QTest::newRow("31st over a leap year")
            << "monthly 31" << day("2024-01-01") << day("2024-05-31")
            << QStringList{"2024-01-31", "2024-02-29", "2024-03-31", "2024-04-30", "2024-05-31"};
        // In a common year February falls back to the 28th.
        QTest::newRow("31st in a common year")
            << "monthly 31" << day("2023-01-01") << day("2023-04-30")
            << QStringList{"2023-01-31", "2023-02-28", "2023-03-31", "2023-04-30"};
        // Only February is short of a 30th: the 29th in 2024 and the 28th in 2025. The range end
        // 2025-02-28 is itself an occurrence and is kept.
        QTest::newRow("30th in February") << "monthly 30" << day("2024-02-01") << day("2025-02-28")
                                          << QStringList{"2024-02-29", "2024-03-30", "2024-04-30",
                                                         "2024-05-30", "2024-06-30", "2024-07-30",
                                                         "2024-08-30", "2024-09-30", "2024-10-30",
                                                         "2024-11-30", "2024-12-30", "2025-01-30",
                                                         "2025-02-28"};
        // Starting on the 15th, January's 1st has passed, so the first occurrence is 02-01.
        QTest::newRow("1st from mid-month") << "monthly 1" << day("2026-01-15") << day("2026-04-01")
                                            << QStringList{"2026-02-01", "2026-03-01", "2026-04-01"};
        // No 20th lies between 03-21 and 04-19, so the list is empty.
        QTest::newRow("a day not yet reached") << "monthly 20" << day("2026-03-21")
                                               << day("2026-04-19") << QStringList{};
        // Weekdays are numbered 1 for Monday to 7 for Sunday. From Tuesday 12-01 the first Monday
        // is 12-07.
        QTest::newRow("Mondays from a Tuesday") << "weekly 1" << day("2026-12-01") << day("2026-12-21")
                                                << QStringList{"2026-12-07", "2026-12-14", "2026-12-21"};
        // A first day that is itself the weekday counts as an occurrence.
        QTest::newRow("the first day itself") << "weekly 2" << day("2026-12-01") << day("2026-12-08")
                                              << QStringList{"2026-12-01", "2026-12-08"};
        // Rule 7 is Sunday; the weekly steps cross into 2027 without a break.
        QTest::newRow("Sundays across the year end")
            << "weekly 7" << day("2026-12-25") << day("2027-01-10")
            << QStringList{"2026-12-27", "2027-01-03", "2027-01-10"};
    }
    void occurrencesFallOnTheirDays() {
        QFETCH(QString, rule);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, expected);
        // ruleKey must give back exactly the text read, so the key and the rule stay inverses of
        // each other.
        const std::optional<RecurrenceRule> read = RecurringRules::ruleFromKey(rule);
        QVERIFY(read);
        QCOMPARE(RecurringRules::ruleKey(*read), rule);
        QCOMPARE(RecurringRules::occurrences(*read, from, to), days(expected));
    }

    // The last day ends it; next() skips what was handled and ends with it.
    void lastDayAndNext() {
        // Day 31 from 01-31 with last day 04-15. April's 30th is after the last day, so dueThrough
        // stops at 03-31 even when asked through the year end.
        RecurringExpense recurring = rent(day("2026-01-31"), {RecurrenceRule::Every::Month, 31});
        recurring.last = day("2026-04-15");
        QCOMPARE(RecurringRules::dueThrough(recurring, day("2026-12-31")),
                 days({"2026-01-31", "2026-02-28", "2026-03-31"}));
        // Through 02-27, February's fallback day (the 28th) is not yet due, which leaves only
        // 01-31.
        QCOMPARE(RecurringRules::dueThrough(recurring, day("2026-02-27")), days({"2026-01-31"}));
        // With nothing handled, next() is the first occurrence.
        QCOMPARE(RecurringRules::next(recurring, {}), day("2026-01-31"));
        // Handled days need not be contiguous: with 01-31 and 03-31 handled, the gap at 02-28 is
        // returned.
        QCOMPARE(RecurringRules::next(recurring, {day("2026-01-31"), day("2026-03-31")}),
                 day("2026-02-28"));
        // Once all three occurrences before the last day are handled, next() gives nullopt, never
        // an occurrence past the last day.
        QCOMPARE(RecurringRules::next(recurring, {day("2026-01-31"), day("2026-02-28"),
                                                  day("2026-03-31")}),
                 std::nullopt);
        // Years of handled weekly occurrences: the next one is still found.
        RecurringExpense weekly = rent(day("2016-01-04"), {RecurrenceRule::Every::Week, 1});
        // Several hundred Mondays from 2016 are marked handled, through Sunday 2026-12-13. next()
        // must still reach Monday 2026-12-14 past all of them.
        QSet<QDate> handled;
        for (const QDate& one : RecurringRules::dueThrough(weekly, day("2026-12-13")))
            handled.insert(one);
        QCOMPARE(RecurringRules::next(weekly, handled), day("2026-12-14"));
    }

    // Which field to spoil, the value put in it, and a piece of text the refusal must contain.
    void badRecurringExpensesRefused_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("problem");
        // 赵六 is not among the members passed to problem(), so the payer is refused.
        QTest::newRow("payer no member") << "name" << "赵六" << "成员";
        // An empty amount and an empty item are refused with the same message.
        QTest::newRow("no amount") << "amount" << "" << "input the name and money";
        QTest::newRow("amount not a number") << "amount" << "12元" << "12元";
        QTest::newRow("no item") << "item" << "" << "input the name and money";
        // 51 characters, one over the limit of 50 that the message names.
        QTest::newRow("remark too long") << "remark" << QString(51, QLatin1Char('x')) << "50";
        QTest::newRow("participant no member") << "for" << "张三;赵六" << "赵六";
        // Exact amounts of 100 and 100 fall short of the expense's 1500.00.
        QTest::newRow("exact amounts short") << "for" << "张三=100;李四=100" << "";
        // Month days must lie in 1 to 31; 0 and 32 are the values just outside each end.
        QTest::newRow("day 0") << "monthly" << "0" << "1 到 31";
        QTest::newRow("day 32") << "monthly" << "32" << "1 到 31";
        // One past Sunday's 7.
        QTest::newRow("weekday 8") << "weekly" << "8" << "1（周一）到 7";
        // A last day of 11-30 comes before rent's first day of 12-01, and the message names that
        // first day.
        QTest::newRow("last before first") << "last" << "2026-11-30" << "2026-12-01";
    }
    void badRecurringExpensesRefused() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, problem);
        RecurringExpense recurring = rent(day("2026-12-01"));
        const QStringList members{QStringLiteral("张三"), QStringLiteral("李四")};
        // The untouched rent must pass first, so any refusal below comes from the one spoiled
        // field.
        QCOMPARE(RecurringRules::problem(recurring, members), std::nullopt);
        // The chain ends in a plain else that reads `value` as the last day, so any field name not
        // matched above is handled as "last".
        if (field == QLatin1String("name"))
            recurring.expense.name = value;
        else if (field == QLatin1String("amount"))
            recurring.expense.amount = value;
        else if (field == QLatin1String("item"))
            recurring.expense.item = value;
        else if (field == QLatin1String("remark"))
            recurring.expense.remark = value;
        else if (field == QLatin1String("for"))
            recurring.expense.participants = ParticipantRules::fromText(value).participants.value();
        else if (field == QLatin1String("monthly"))
            recurring.rule = {RecurrenceRule::Every::Month, value.toInt()};
        else if (field == QLatin1String("weekly"))
            recurring.rule = {RecurrenceRule::Every::Week, value.toInt()};
        else
            recurring.last = QDate::fromString(value, Qt::ISODate);
        // problem() returns the reason text, or nullopt when nothing is wrong.
        const std::optional<QString> refused = RecurringRules::problem(recurring, members);
        QVERIFY(refused);
        QVERIFY2(refused->contains(problem), qPrintable(*refused));
    }

    // Every occurrence due is added once, as an ordinary expense with the
    // participants and a history entry; a second run adds nothing; the next
    // date follows what was added.
    void dueOccurrencesAddedOnce_data() { TestInstall::addBackendRows(); }
    void dueOccurrencesAddedOnce() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        LedgerService ledger;
        // A fresh install has the recurring tables, so recording is on.
        QVERIFY(ledger.recordsRecurring());
        // Monthly on day 31 from 2024-01-01, shared 张三:2;李四:1.
        const qlonglong id = ledger.addRecurring(
            rent(day("2024-01-01"), {RecurrenceRule::Every::Month, 31}, "张三:2;李四:1"));
        // Weekly on Wednesday (3) from 02-20 to 03-06: this gives 02-21, 02-28 and 03-06.
        RecurringExpense weekly = rent(day("2024-02-20"), {RecurrenceRule::Every::Week, 3});
        weekly.expense.item = QStringLiteral("保洁");
        weekly.expense.amount = QStringLiteral("80");
        weekly.last = day("2024-03-06");
        ledger.addRecurring(weekly);
        // Counted now, so the later difference covers only the adds.
        const qlonglong historyBefore = ledger.history().size();

        // Through 04-30 the monthly one gives 01-31, 02-29, 03-31 and 04-30, and the weekly one
        // adds its three. Merged by day, that is seven.
        const QList<AddedOccurrence> added = ledger.addDueOccurrences(day("2024-04-30"));
        QCOMPARE(daysOf(added), days({"2024-01-31", "2024-02-21", "2024-02-28", "2024-02-29",
                                      "2024-03-06", "2024-03-31", "2024-04-30"}));
        // Amounts stay as typed ("80", not "80.00"), and each row carries its expense's
        // participant text.
        QCOMPARE(ledgerRows(ledger),
                 QStringList({"2024-01-31 1500.00 房租 张三:2;李四:1", "2024-02-21 80 保洁 ",
                              "2024-02-28 80 保洁 ", "2024-02-29 1500.00 房租 张三:2;李四:1",
                              "2024-03-06 80 保洁 ", "2024-03-31 1500.00 房租 张三:2;李四:1",
                              "2024-04-30 1500.00 房租 张三:2;李四:1"}));
        // Each added record takes the occurrence day as its dateTime and copies the remark.
        for (const AddedOccurrence& one : added) {
            const LoadedExpense row = ledger.expense(one.record);
            QCOMPARE(row.dateTime.toString(), one.day.toString(Qt::ISODate));
            QCOMPARE(row.remark.toString(), QStringLiteral("十二月"));
        }
        // One history entry per added row. The newest entry comes first, so it is the add of the
        // last occurrence, 04-30.
        const QList<HistoryEntry> entries = ledger.history();
        QCOMPARE(entries.size() - historyBefore, added.size());
        QCOMPARE(entries.first().action, QStringLiteral("add"));
        QCOMPARE(entries.first().record, added.last().record);

        // The same day again adds nothing, and the ledger still holds seven rows.
        QCOMPARE(ledger.addDueOccurrences(day("2024-04-30")).size(), 0);
        QCOMPARE(install.ledgerCount(), 7);
        // By 05-31 only the monthly one is due; the weekly one ended on 03-06.
        QCOMPARE(daysOf(ledger.addDueOccurrences(day("2024-05-31"))), days({"2024-05-31"}));
        // listed[0] is the first one added. Its next day, 06-30, is June's fallback for day 31.
        const QList<LedgerService::ListedRecurring> listed = ledger.recurringExpenses();
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed[0].recurring.id, id);
        QCOMPARE(listed[0].next, day("2024-06-30"));
        QCOMPARE(listed[1].next, std::nullopt); // its last day has passed
    }

    // The database, not a check before the insert, keeps an occurrence to
    // one row: one that another program claimed meanwhile adds nothing.
    void occurrenceClaimedElsewhereAddsNothing_data() { TestInstall::addBackendRows(); }
    void occurrenceClaimedElsewhereAddsNothing() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        // The store is used directly, without LedgerService, to claim occurrences one by one.
        LedgerStore store(DataSource::resolve());
        RecurringExpense recurring = rent(day("2026-01-01"));
        recurring.id = store.addRecurring(recurring);
        // A monthly day-1 rule from 01-01 gives two occurrences through 02-01, each paired with
        // its expense.
        const QList<std::pair<RecurringExpense, QDate>> due = store.dueOccurrences(day("2026-02-01"));
        QCOMPARE(due.size(), 2);
        // A row for 01-01 written straight into the table, as another program would, claims that
        // occurrence first.
        install.exec(QStringLiteral("insert into recurring_occurrences (recurring_id, due, idon) "
                                    "values (?, '2026-01-01', 99)"),
                     {recurring.id});
        // The claimed day gives nullopt and writes no ledger row.
        QCOMPARE(store.addOccurrence(due[0].first, due[0].second), std::nullopt);
        QCOMPARE(install.ledgerCount(), 0);
        // The unclaimed 02-01 returns the new record's id; asking for the same day again gives
        // nullopt.
        const std::optional<qlonglong> added = store.addOccurrence(due[1].first, due[1].second);
        QVERIFY(added);
        QCOMPARE(store.addOccurrence(due[1].first, due[1].second), std::nullopt);
        QCOMPARE(install.ledgerCount(), 1);
        // The occurrence row for 02-01 points at the ledger record it added, through idon.
        QCOMPARE(install.scalar(QStringLiteral("select idon from recurring_occurrences where "
                                               "due = '2026-02-01'"))
                     .toLongLong(),
                 *added);
    }

    // An occurrence whose row was deleted, audited, or taken back through
    // the history stays added.
    void removedOccurrencesNotAddedAgain_data() { TestInstall::addBackendRows(); }
    void removedOccurrencesNotAddedAgain() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        LedgerService ledger;
        // Monthly on the 1st from 01-01 gives three occurrences through 03-01.
        ledger.addRecurring(rent(day("2026-01-01")));
        const QList<AddedOccurrence> added = ledger.addDueOccurrences(day("2026-03-01"));
        QCOMPARE(added.size(), 3);
        // Deleting 01-01 leaves two rows. Restoring the add of 03-01 takes that row out, leaving
        // one, and audit removes the last.
        ledger.deleteExpense(added[0].record);
        ledger.restore(ledger.history({}, 0)
                           .value(1) // the add of 03-01, under the delete
                           .id);
        QCOMPARE(install.ledgerCount(), 1);
        ledger.audit();
        QCOMPARE(install.ledgerCount(), 0);
        // None of the three is added again; only the new 04-01 comes.
        QCOMPARE(ledger.addDueOccurrences(day("2026-03-01")).size(), 0);
        QCOMPARE(install.ledgerCount(), 0);
        QCOMPARE(daysOf(ledger.addDueOccurrences(day("2026-04-01"))), days({"2026-04-01"}));
    }

    // A paused one adds nothing; its resume passes over what fell due
    // meanwhile unless told to catch up.
    void pauseAndResume_data() {
        // Each backend runs twice: once passing over missed days on resume, once catching up.
        QTest::addColumn<QString>("backend");
        QTest::addColumn<bool>("catchUp");
        for (const QString& backend : TestInstall::backends()) {
            QTest::newRow(qPrintable(backend + QStringLiteral(" passed over"))) << backend << false;
            QTest::newRow(qPrintable(backend + QStringLiteral(" caught up"))) << backend << true;
        }
    }
    void pauseAndResume() {
        QFETCH(QString, backend);
        QFETCH(bool, catchUp);
        TestInstall install(backend);
        LedgerService ledger;
        // Built from today with today's weekday, so today itself is an occurrence and the missed
        // days end with it.
        const QDate today = QDate::currentDate();
        const RecurrenceRule weekly{RecurrenceRule::Every::Week, today.dayOfWeek()};
        // First 28 days back on the same weekday: occurrences at -28, -21, -14, -7 and 0 days.
        const qlonglong id = ledger.addRecurring(rent(today.addDays(-28), weekly));
        // Through -21 only the first two are added; the other three stay due.
        QCOMPARE(ledger.addDueOccurrences(today.addDays(-21)).size(), 2);
        // Resuming one that is not paused is refused.
        QVERIFY(refusal([&] { ledger.resumeRecurring(id, false); }).contains(QStringLiteral("没有暂停")));
        ledger.pauseRecurring(id);
        QVERIFY(ledger.recurringExpense(id).paused);
        const qsizetype entries = ledger.history().size();
        // A second pause is refused and writes no history entry.
        QVERIFY(refusal([&] { ledger.pauseRecurring(id); }).contains(QStringLiteral("已暂停")));
        QCOMPARE(ledger.history().size(), entries);
        // While paused, nothing is added.
        QCOMPARE(ledger.addDueOccurrences().size(), 0);
        // The three unhandled days: -14, -7 and today.
        const QList<QDate> missed = ledger.missedOccurrences(id);
        QCOMPARE(missed, days({}) << today.addDays(-14) << today.addDays(-7) << today);

        // Catching up adds those three on the next run, for five rows. Passing over adds none,
        // leaving two. Either way the next day is a week ahead and nothing is left missed.
        ledger.resumeRecurring(id, catchUp);
        QVERIFY(!ledger.recurringExpense(id).paused);
        QCOMPARE(daysOf(ledger.addDueOccurrences()), catchUp ? missed : QList<QDate>{});
        QCOMPARE(install.ledgerCount(), catchUp ? 5 : 2);
        QCOMPARE(ledger.recurringExpenses().value(0).next, today.addDays(7));
        QCOMPARE(ledger.missedOccurrences(id), QList<QDate>{});
    }

    // A new rule counts from today; a new amount applies to what is added next.
    void changesApplyFromToday_data() { TestInstall::addBackendRows(); }
    void changesApplyFromToday() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        LedgerService ledger;
        const QDate today = QDate::currentDate();
        // Mondays from 60 days back.
        RecurringExpense recurring = rent(today.addDays(-60), {RecurrenceRule::Every::Week, 1});
        recurring.id = ledger.addRecurring(recurring);
        // The amount changes before anything is added, so every occurrence added uses 1600.
        recurring.expense.amount = QStringLiteral("1600");
        ledger.changeRecurring(recurring);
        const QList<AddedOccurrence> added = ledger.addDueOccurrences();
        // The rule is unchanged here, so the days added are all the occurrences from the first day
        // through today.
        QCOMPARE(daysOf(added), RecurringRules::occurrences(recurring.rule, recurring.first, today));
        QCOMPARE(added.value(0).expense.amount, QStringLiteral("1600"));

        // dayOfWeek() % 7 + 1 is tomorrow's weekday: Sunday's 7 gives 1, Monday's 1 gives 2.
        // Switching away and back makes the rule count from today.
        recurring.rule = {RecurrenceRule::Every::Week, today.dayOfWeek() % 7 + 1};
        ledger.changeRecurring(recurring);
        recurring.rule = {RecurrenceRule::Every::Week, today.dayOfWeek()};
        ledger.changeRecurring(recurring);
        // Today's occurrence was handled already or is added now; none before it.
        const QList<AddedOccurrence> again = ledger.addDueOccurrences();
        // Whether today was already added depends on today being a Monday.
        QVERIFY(again.size() <= 1);
        for (const AddedOccurrence& one : again)
            QCOMPARE(one.day, today);
        QCOMPARE(ledger.recurringExpenses().value(0).next, today.addDays(7));
    }

    // Each change of a recurring expense is a history entry that restore
    // takes back, and refuses to once the expense changed since.
    void changesRecordedAndRestored_data() { TestInstall::addBackendRows(); }
    void changesRecordedAndRestored() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        LedgerService ledger;
        // The first day is years ahead, so no occurrence falls due during the test.
        RecurringExpense recurring = rent(day("2030-01-01"));
        recurring.id = ledger.addRecurring(recurring);
        recurring.expense.amount = QStringLiteral("1700");
        ledger.changeRecurring(recurring);
        // history({}, 1).value(0) is taken as the change just made; its action names it.
        const HistoryEntry change = ledger.history({}, 1).value(0);
        QCOMPARE(change.action, QStringLiteral("recurring-change"));
        // The history line shows the state before the change, amount 1500.00, ahead of the arrow.
        QVERIFY2(HistoryText::line(change).contains(QStringLiteral("修改固定支出 #%1 张三 1500.00 "
                                                                   "房租 每月 1 日 → ")
                                                        .arg(recurring.id)),
                 qPrintable(HistoryText::line(change)));
        ledger.pauseRecurring(recurring.id);
        const HistoryEntry pause = ledger.history({}, 1).value(0);
        QCOMPARE(pause.action, QStringLiteral("recurring-pause"));
        // The change is no longer the newest state: refused, nothing written.
        const qlonglong entries = ledger.history().size();
        // The pause is newer, so restoring the change is refused and no history entry is written.
        QVERIFY(refusal([&] { ledger.restore(change.id); }).contains(QStringLiteral("此后已有改动")));
        QCOMPARE(ledger.history().size(), entries);

        // Taken back newest first: the pause, then the change, which returns the amount to
        // 1500.00.
        ledger.restore(pause.id);
        QVERIFY(!ledger.recurringExpense(recurring.id).paused);
        ledger.restore(change.id);
        QCOMPARE(ledger.recurringExpense(recurring.id).expense.amount, QStringLiteral("1500.00"));
        // Restoring the newest entry, the delete, brings the expense back under its old id.
        ledger.deleteRecurring(recurring.id);
        QCOMPARE(ledger.recurringExpenses().size(), 0);
        ledger.restore(ledger.history({}, 1).value(0).id);
        QCOMPARE(ledger.recurringExpense(recurring.id).expense.item, QStringLiteral("房租"));
        // An id with no expense is refused, and the message carries that number.
        QVERIFY(refusal([&] { ledger.deleteRecurring(recurring.id + 1); })
                    .contains(QString::number(recurring.id + 1)));
    }

    // A backup holds them and their handled occurrences: restored into a
    // new ledger, nothing is added twice and new ids come after the old.
    void backupKeepsThem_data() { TestInstall::addBackendRows(); }
    void backupKeepsThem() {
        QFETCH(QString, backend);
        QByteArray document;
        qlonglong kept = 0;
        {
            TestInstall install(backend);
            LedgerService ledger;
            // A weekly one with 王五 among its participants and a last day, which is then paused.
            RecurringExpense paused = rent(day("2026-01-01"), {RecurrenceRule::Every::Week, 1});
            paused.expense.participants = ParticipantRules::fromText(QStringLiteral("张三:2;王五:1"))
                                              .participants.value();
            paused.last = day("2026-03-01");
            // Day 31 from 01-31 gives 01-31, 02-28 and 03-31 through 03-31; the paused one adds
            // none.
            kept = ledger.addRecurring(rent(day("2026-01-31"), {RecurrenceRule::Every::Month, 31}));
            ledger.pauseRecurring(ledger.addRecurring(paused));
            QCOMPARE(ledger.addDueOccurrences(day("2026-03-31")).size(), 3);
            document = ledger.backupDocument();
        }
        TestInstall install(backend, {});
        LedgerService ledger;
        ledger.restoreBackupDocument(document);
        const QList<LedgerService::ListedRecurring> listed = ledger.recurringExpenses();
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed[0].recurring.id, kept);
        // A next day of 04-30 shows that the handled occurrences came back with the expense.
        QCOMPARE(listed[0].next, day("2026-04-30"));
        QVERIFY(listed[1].recurring.paused);
        QCOMPARE(listed[1].recurring.last, day("2026-03-01"));
        QCOMPARE(ParticipantRules::text(listed[1].recurring.expense.participants),
                 QStringLiteral("张三:2;王五:1"));
        // Through the same day nothing is added again.
        QCOMPARE(ledger.addDueOccurrences(day("2026-03-31")).size(), 0);
        // A new id comes after the restored ones.
        QVERIFY(ledger.addRecurring(rent(day("2027-01-01"))) > listed[1].recurring.id);
    }

    // A ledger whose setup predates them lists none, adds none, and says
    // how to add the tables instead of failing on SQL.
    void ledgerWithoutTheTables_data() { TestInstall::addBackendRows(); }
    void ledgerWithoutTheTables() {
        QFETCH(QString, backend);
        TestInstall install(backend);
        // Both recurring tables are dropped after install, like a ledger set up before they
        // existed.
        install.exec(QStringLiteral("drop table recurring_occurrences"));
        install.exec(QStringLiteral("drop table recurring_expenses"));
        LedgerService ledger;
        // Listing and adding due occurrences give empty results; adding one is refused with a
        // message naming quillmere-setup.
        QVERIFY(!ledger.recordsRecurring());
        QCOMPARE(ledger.recurringExpenses().size(), 0);
        QCOMPARE(ledger.addDueOccurrences().size(), 0);
        QVERIFY(refusal([&] { ledger.addRecurring(rent(day("2026-01-01"))); })
                    .contains(QStringLiteral("quillmere-setup")));
    }
};

QTEST_GUILESS_MAIN(TestRecurring)
#include "test_recurring.moc"

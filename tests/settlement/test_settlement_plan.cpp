/*
 * Tests that build settlement plans from ledger rows, optionally with per-expense participants and
 * reimbursements, and check the member table, the transfers, head-count notes and the text,
 * clipboard and JSON renderings. Helpers in the anonymous namespace parse pipe-separated test
 * strings into rows and reimbursements, turn a plan back into comparable text lines, and re-check
 * a plan's rules independently. `checkPlanRules` and `brokenRule` do this re-checking, and
 * `fewestTransfersByTrial` finds the true minimum by brute force. Data-driven slots pair an
 * `_data` table with a slot that fetches each column. Generated-ledger slots use fixed
 * `std::mt19937` seeds so every run draws the same ledgers, and rebuild each plan from reordered
 * input to show order does not matter.
 */
#include "ErrorOf.h"
#include "settlement/PlanText.h"
#include "settlement/SettlementPlan.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <tuple>

using Plan = SettlementPlan;

namespace {

// "name|date|amount"
QList<Plan::Row> rowsOf(const QStringList& lines) {
    // Missing fields come back empty from `QStringList::value`, so a short line yields empty name,
    // date or amount rather than failing. Participants are left default-constructed.
    QList<Plan::Row> rows;
    for (const QString& line : lines) {
        const QStringList parts = line.split(QLatin1Char('|'));
        rows.append({parts.value(0), parts.value(1), parts.value(2)});
    }
    return rows;
}

// Data tables write -1 for "no head count"; any negative maps to `std::nullopt`, and 0 or more is
// kept as given, e.g. `headCountOf(-1)` is empty while `headCountOf(0)` holds 0.
std::optional<int> headCountOf(int count) {
    return count < 0 ? std::nullopt : std::optional<int>(count);
}

// "name|paid|share|balance", in participant order.
QStringList tableOf(const Plan& plan) {
    QStringList lines;
    for (const Plan::Member& member : plan.members()) {
        // Uses each figure's `text()`, the two-decimal form the expected tables are written in, so
        // a row reads like `张三|39.50|66.67|-27.17`.
        lines << QStringList{member.name, member.paid.text(), member.share.text(),
                             member.balance.text()}
                     .join(QLatin1Char('|'));
    }
    return lines;
}

QStringList transferLines(const Plan& plan) {
    // One line per transfer in plan order, in the `PlanText::transferLine` form the tables expect,
    // such as `张三 → 李四 27.17 元`.
    QStringList lines;
    for (const Plan::Transfer& transfer : plan.transfers())
        lines << PlanText::transferLine(transfer);
    return lines;
}

// The fewest transfers that settle these balances (none of them 0), by
// trying every way to split the people into groups. Transfers among k people
// join them into connected groups, each adding up to 0 and needing at least
// its size - 1 transfers; so the fewest is k minus the most groups adding up
// to 0 that the people can be split into.
int fewestTransfersByTrial(const std::vector<qint64>& balances) {
    // Example: balances +10, +7, -7, -6, -4 can be split into {+7, -7} and {+10, -6, -4}, both
    // adding up to 0, so the result is 5 - 2 = 3. With no balances `k` is 0, the single empty
    // split counts 0 groups, and the result is 0.
    const int k = int(balances.size());
    std::vector<int> block(std::size_t(k), 0);
    int mostBlocks = 0;
    // Every split as a restricted growth string: block[i] <= 1 + max(block[0..i-1]).
    const auto visit = [&](auto& self, int i, int blocks) -> void {
        if (i == k) {
            // At a complete split, the balances are summed per group. The split counts only if
            // every group sums to 0, and then its group count competes for the maximum.
            std::vector<qint64> sums(std::size_t(blocks), 0);
            for (int j = 0; j < k; ++j)
                sums[std::size_t(block[std::size_t(j)])] += balances[std::size_t(j)];
            if (std::all_of(sums.begin(), sums.end(), [](qint64 s) { return s == 0; }))
                mostBlocks = std::max(mostBlocks, blocks);
            return;
        }
        for (int b = 0; b <= blocks; ++b) {
            block[std::size_t(i)] = b;
            self(self, i + 1, std::max(blocks, b + 1));
        }
    };
    visit(visit, 0, 0);
    return k - mostBlocks;
}

// Checks every rule a plan keeps whatever the ledger: figures that add up,
// transfers from debtors to creditors that settle every balance, and their
// order. Returns the number of participants whose balance is not 0.
int checkPlanRules(const Plan& plan) {
    // Returns -1 as soon as any rule fails, so callers test for a result of 0 or more. `open`
    // tracks each participant's remaining balance in fen as transfers are applied.
    Money paid;
    Money shares;
    Money balances;
    QHash<QString, int> position;
    std::map<QString, qint64> open;
    for (const Plan::Member& member : plan.members()) {
        paid += member.paid;
        shares += member.share;
        balances += member.balance;
        // With plain expenses and no reimbursements, a balance is exactly what was paid minus the
        // share.
        if (member.balance != member.paid - member.share)
            return -1;
        // `position` records member order and is used below to look up a transfer's parties and to
        // order transfers.
        position.insert(member.name, int(position.size()));
        open[member.name] = member.balance.fen();
    }
    // Both paid amounts and shares must add up to the plan total, which forces the balances to add
    // up to 0; that is checked too.
    if (paid != plan.total() || shares != plan.total() || !balances.isZero())
        return -1;
    // Shares differ by one fen at most, the larger magnitudes first.
    for (qsizetype i = 1; i < plan.members().size(); ++i) {
        // Magnitudes compare neighbours so that a negative total is checked the same way. For
        // example 200.00 over three gives 66.67, 66.67, 66.66, and -1.00 gives -0.34, -0.33,
        // -0.33: never rising, never dropping by more than a fen.
        const qint64 before = std::abs(plan.members()[i - 1].share.fen());
        const qint64 after = std::abs(plan.members()[i].share.fen());
        if (after > before || before - after > 1)
            return -1;
    }
    int nonZero = 0;
    for (const Plan::Member& member : plan.members())
        nonZero += member.balance.isZero() ? 0 : 1;

    const QList<Plan::Transfer>& transfers = plan.transfers();
    for (qsizetype i = 0; i < transfers.size(); ++i) {
        const Plan::Transfer& t = transfers[i];
        if (!position.contains(t.from) || !position.contains(t.to))
            return -1;
        // A transfer of zero or less is rejected, as is any transfer naming someone outside the
        // member list.
        if (t.amount <= Money())
            return -1;
        // Debtors only pay and creditors only receive.
        if (plan.members()[position[t.from]].balance >= Money() ||
            plan.members()[position[t.to]].balance <= Money())
            return -1;
        if (i > 0) {
            const Plan::Transfer& p = transfers[i - 1];
            // Order key: larger amount first (hence the negation), then the payer's position, then
            // the payee's. For example two 100.00 transfers to 张三 come out with 李四 (position 1)
            // before 王五 (position 2). The strict `<` also rejects two transfers with the same key.
            const auto key = [&](const Plan::Transfer& x) {
                return std::tuple(-x.amount.fen(), position[x.from], position[x.to]);
            };
            if (!(key(p) < key(t)))
                return -1;
        }
        // Paying raises the debtor's remaining balance toward 0 and receiving lowers the
        // creditor's; every entry must end at exactly 0.
        open[t.from] += t.amount.fen();
        open[t.to] -= t.amount.fen();
    }
    for (const auto& [name, balance] : open) {
        if (balance != 0)
            return -1;
    }
    // Settling n non-zero balances never needs more than n - 1 transfers. `std::max` keeps the
    // bound at 0 when nobody has a balance.
    if (transfers.size() > std::max(0, nonZero - 1))
        return -1;
    return nonZero;
}

// Balances that repeat the pattern +10, +7, -7, -6, -4 (in yuan) `times`
// times: each pattern needs three transfers ({+7, -7} and {+10, -6, -4}),
// while the largest debtor paying the largest creditor needs four.
Plan patternPlan(int times) {
    // Per pattern the paid amounts add up to 50 over 5 people, so each share is 10.00 and the
    // balances are +10, +7, -7, -6, -4. `times` 4 gives 20 participants and 5 gives 25. Names take
    // the form `p<pattern>-<index>`, and no head count is set.
    QStringList members;
    QList<Plan::Row> rows;
    const int paid[] = {20, 17, 3, 4, 6}; // everyone's share is 10
    for (int t = 0; t < times; ++t) {
        for (int i = 0; i < 5; ++i) {
            const QString name = QStringLiteral("p%1-%2").arg(t).arg(i);
            members << name;
            rows.append({name, QStringLiteral("2024-03-01"), QString::number(paid[i])});
        }
    }
    return Plan::make(members, rows, std::nullopt);
}


// "name|date|amount|participants", participants in their written form.
QList<Plan::Row> sharedRowsOf(const QStringList& lines) {
    // The fourth field is parsed by `ParticipantRules::fromText`. In the data below, names are
    // separated by `;`, `:n` gives a share weight, `=amount` gives an exact amount, and an empty
    // field means the expense is shared by all.
    QList<Plan::Row> rows;
    for (const QString& line : lines) {
        const QStringList parts = line.split(QLatin1Char('|'));
        rows.append({parts.value(0), parts.value(1), parts.value(2),
                     ParticipantRules::fromText(parts.value(3)).participants.value()});
    }
    return rows;
}

// "from|to|amount|date"
QList<Reimbursement> reimbursementsOf(const QStringList& lines) {
    QList<Reimbursement> list;
    for (const QString& line : lines) {
        const QStringList parts = line.split(QLatin1Char('|'));
        // Ids run 1, 2, 3… in list order; the trailing `{}` value-initialises the last field.
        list.append({list.size() + 1, parts.value(0), parts.value(1), parts.value(2),
                     parts.value(3), {}});
    }
    return list;
}

Plan sharedPlan(const QStringList& members, const QList<Plan::Row>& rows,
                const QList<Reimbursement>& reimbursements,
                std::optional<int> headCount = std::nullopt) {
    // All rows are added before any reimbursement. The plan is then built from the combined
    // `Payments` with the given members and optional head count.
    Plan::Payments payments;
    for (const Plan::Row& row : rows)
        payments.add(row.name, row.date, row.amount, row.participants);
    for (const Reimbursement& reimbursement : reimbursements)
        payments.addReimbursement(reimbursement);
    return Plan::fromPayments(members, payments, headCount);
}

// "name|paid|share|sent|received|balance", in participant order.
QStringList fullTableOf(const Plan& plan) {
    QStringList lines;
    // Adds the `sent` and `received` columns, which only reimbursements change, to the columns of
    // `tableOf`.
    for (const Plan::Member& member : plan.members()) {
        lines << QStringList{member.name,        member.paid.text(),     member.share.text(),
                             member.sent.text(), member.received.text(), member.balance.text()}
                     .join(QLatin1Char('|'));
    }
    return lines;
}

// What every plan keeps once expenses name their own participants and
// reimbursements count: shares add up to the total, each balance is paid -
// share + sent - received, balances add up to 0, and the transfers (each
// from a debtor to a creditor) settle every balance. Empty when all hold.
QString brokenRule(const Plan& plan) {
    // Returns a short description of the first rule that fails, which makes failures in the
    // generated tests readable. Unlike `checkPlanRules`, it does not assume even shares or check
    // transfer order.
    Money paid, shares, balances;
    std::map<QString, qint64> open;
    for (const Plan::Member& member : plan.members()) {
        paid += member.paid;
        shares += member.share;
        balances += member.balance;
        // For example, if 张三 paid 30 shared by three and 李四 sent 张三 10, then 李四 is 0 - 10 + 10 - 0
        // = 0 and 张三 is 30 - 10 + 0 - 10 = 10.
        if (member.balance != member.paid - member.share + member.sent - member.received)
            return QStringLiteral("balance of ") + member.name;
        open[member.name] = member.balance.fen();
    }
    if (paid != plan.total() || shares != plan.total())
        return QStringLiteral("shares do not add up to the total");
    if (!balances.isZero())
        return QStringLiteral("balances do not add up to 0");
    for (const Plan::Transfer& transfer : plan.transfers()) {
        // `open[...]` inserts 0 for a name the plan never listed, so such a transfer fails the
        // sign test. The test uses the running balance: a payer must still owe, and a payee must
        // still be owed, at the moment of the transfer.
        if (open[transfer.from] >= 0 || open[transfer.to] <= 0 || transfer.amount <= Money())
            return QStringLiteral("transfer ") + PlanText::transferLine(transfer);
        open[transfer.from] += transfer.amount.fen();
        open[transfer.to] -= transfer.amount.fen();
    }
    for (const auto& [name, balance] : open) {
        if (balance != 0)
            return QStringLiteral("unsettled ") + name;
    }
    return {};
}

} // namespace

// Registers the list type with Qt's meta-type system so it can be carried in a `QVariant`, as
// QTest data columns are.
Q_DECLARE_METATYPE(QList<Plan::Row>)

class TestSettlementPlan : public QObject {
    Q_OBJECT

private slots:
    void knownPlans_data() {
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("headCount"); // -1: none
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("table");
        QTest::addColumn<QStringList>("transfers");
        QTest::addColumn<QString>("note");

        const QStringList three{"张三", "李四", "王五"};
        // 200.00 over three is 66.66 with 2 fen left over; the first two members in order get
        // 66.67. So 张三 is 39.50 - 66.67 = -27.17.
        QTest::newRow("three members, 200.00")
            << three
            << QStringList{"张三|2024-03-01|39.50", "李四|2024-03-02|100", "王五|2024-03-03|60.5"}
            << 3 << "200.00"
            << QStringList{"张三|39.50|66.67|-27.17", "李四|100.00|66.67|33.33",
                           "王五|60.50|66.66|-6.16"}
            << QStringList{"张三 → 李四 27.17 元", "王五 → 李四 6.16 元"} << "";
        QTest::newRow("one member paid everything")
            << three << QStringList{"张三|2024-03-01|300"} << 3 << "300.00"
            << QStringList{"张三|300.00|100.00|200.00", "李四|0.00|100.00|-100.00",
                           "王五|0.00|100.00|-100.00"}
            << QStringList{"李四 → 张三 100.00 元", "王五 → 张三 100.00 元"} << "";
        // The exponent form `5e1` is read as 50, and 25 + 25.00 gives 李四 50, so every balance is 0
        // and no transfer is made.
        QTest::newRow("all balances zero")
            << three
            << QStringList{"张三|2024-03-01|50", "李四|2024-03-02|25", "李四|2024-03-03|25.00",
                           "王五|2024-03-04|5e1"}
            << 3 << "150.00"
            << QStringList{"张三|50.00|50.00|0.00", "李四|50.00|50.00|0.00",
                           "王五|50.00|50.00|0.00"}
            << QStringList() << "";
        // 100 fen over three is 33 with 1 left over, which goes to the first member: 0.34, 0.33,
        // 0.33.
        QTest::newRow("one fen left over")
            << three << QStringList{"张三|2024-03-01|1.00"} << 3 << "1.00"
            << QStringList{"张三|1.00|0.34|0.66", "李四|0.00|0.33|-0.33", "王五|0.00|0.33|-0.33"}
            << QStringList{"李四 → 张三 0.33 元", "王五 → 张三 0.33 元"} << "";
        // Paid amounts are rounded per payer after summing, not per row: 3 × 3.333 = 9.999 rounds
        // to 10.00, where rounding each row would give 9.99. 0.005 rounds up to 0.01. Total 10.01
        // = 1001 fen gives 334, 334 and 333.
        QTest::newRow("amounts with three decimals")
            << three
            << QStringList{"张三|2024-03-01|3.333", "张三|2024-03-02|3.333",
                           "张三|2024-03-03|3.333", "李四|2024-03-04|0.005"}
            << 3 << "10.01"
            << QStringList{"张三|10.00|3.34|6.66", "李四|0.01|3.34|-3.33", "王五|0.00|3.33|-3.33"}
            << QStringList{"李四 → 张三 3.33 元", "王五 → 张三 3.33 元"} << "";
        // Payers outside the member table come after it, ordered by their first row. 孙七's only row
        // comes before 赵六's first, and 赵六's zero-amount row is later still. Four people share 80,
        // so each share is 20.00; the head count of 2 only adds a note.
        QTest::newRow("payers not in the member table, by their first date")
            << QStringList{"张三", "李四"}
            << QStringList{"赵六|2024-03-09|0", "张三|2024-03-01|10", "赵六|2024-03-05|50",
                           "孙七|2024-03-02|20"}
            << 2 << "80.00"
            << QStringList{"张三|10.00|20.00|-10.00", "李四|0.00|20.00|-20.00",
                           "孙七|20.00|20.00|0.00", "赵六|50.00|20.00|30.00"}
            << QStringList{"李四 → 赵六 20.00 元", "张三 → 赵六 10.00 元"}
            << "人数设置为 2 人，与参与者人数 4 人不同，仍按 4 人平摊。";
        // Amy's two rows fall on the same day as Bob's, so the two payers are ordered by name.
        QTest::newRow("payers first seen on one day, by name")
            << QStringList()
            << QStringList{"Bob|2024-03-01|10", "Amy|2024-03-01 09:00:00|0", "Amy|2024-03-01|5"}
            << -1 << "15.00" << QStringList{"Amy|5.00|7.50|-2.50", "Bob|10.00|7.50|2.50"}
            << QStringList{"Amy → Bob 2.50 元"} << "";
        // `amy` and `Amy` differ only in case yet count as two participants, so name matching is
        // case-sensitive.
        QTest::newRow("names match exactly")
            << QStringList{"Amy"} << QStringList{"Amy|2024-03-01|4", "amy|2024-03-02|2"} << 1
            << "6.00" << QStringList{"Amy|4.00|3.00|1.00", "amy|2.00|3.00|-1.00"}
            << QStringList{"amy → Amy 1.00 元"}
            << "人数设置为 1 人，与参与者人数 2 人不同，仍按 2 人平摊。";
        QTest::newRow("head count differs")
            << QStringList{"张三", "李四"} << QStringList{"张三|2024-03-01|30"} << 3 << "30.00"
            << QStringList{"张三|30.00|15.00|15.00", "李四|0.00|15.00|-15.00"}
            << QStringList{"李四 → 张三 15.00 元"}
            << "人数设置为 3 人，与参与者人数 2 人不同，仍按 2 人平摊。";
        // With no members and no rows there are no participants; the note takes its other form and
        // the total is 0.00.
        QTest::newRow("no participants")
            << QStringList() << QStringList() << 3 << "0.00" << QStringList() << QStringList()
            << "人数设置为 3 人，本期没有参与者。";
        QTest::newRow("members who spent nothing")
            << QStringList{"张三", "李四"} << QStringList() << -1 << "0.00"
            << QStringList{"张三|0.00|0.00|0.00", "李四|0.00|0.00|0.00"} << QStringList() << "";
        // Shares of a 0 total are all 0.00, yet paid amounts of +10 and -10 still leave balances
        // to settle.
        QTest::newRow("a refund brings the total to 0")
            << QStringList{"张三", "李四"}
            << QStringList{"张三|2024-03-01|10", "李四|2024-03-02|-10"} << 2 << "0.00"
            << QStringList{"张三|10.00|0.00|10.00", "李四|-10.00|0.00|-10.00"}
            << QStringList{"李四 → 张三 10.00 元"} << "";
        // A negative total splits like a positive one with the signs turned. The leftover fen goes
        // to the first member (-0.34), so 张三's balance is -0.66 and he pays the others.
        QTest::newRow("negative total")
            << three << QStringList{"张三|2024-03-01|-1.00"} << 3 << "-1.00"
            << QStringList{"张三|-1.00|-0.34|-0.66", "李四|0.00|-0.33|0.33", "王五|0.00|-0.33|0.33"}
            << QStringList{"张三 → 李四 0.33 元", "张三 → 王五 0.33 元"} << "";
        // The repeated name is kept once, so two people share the 10.00.
        QTest::newRow("repeated member name counts once")
            << QStringList{"张三", "李四", "张三"} << QStringList{"张三|2024-03-01|10"} << 2
            << "10.00" << QStringList{"张三|10.00|5.00|5.00", "李四|0.00|5.00|-5.00"}
            << QStringList{"李四 → 张三 5.00 元"} << "";
        // Balances +10, +7, -7, -6, -4: pairing 丙 with 乙 and letting 丁 and 戊 cover 甲 needs 3
        // transfers, where largest-to-largest needs 4.
        QTest::newRow("fewer transfers than largest to largest")
            << QStringList{"甲", "乙", "丙", "丁", "戊"}
            << QStringList{"甲|2024-03-01|20", "乙|2024-03-01|17", "丙|2024-03-01|3",
                           "丁|2024-03-01|4", "戊|2024-03-01|6"}
            << 5 << "50.00"
            << QStringList{"甲|20.00|10.00|10.00", "乙|17.00|10.00|7.00", "丙|3.00|10.00|-7.00",
                           "丁|4.00|10.00|-6.00", "戊|6.00|10.00|-4.00"}
            << QStringList{"丙 → 乙 7.00 元", "丁 → 甲 6.00 元", "戊 → 甲 4.00 元"} << "";
    }
    void knownPlans() {
        QFETCH(QStringList, members);
        QFETCH(QStringList, rows);
        QFETCH(int, headCount);
        QFETCH(QString, total);
        QFETCH(QStringList, table);
        QFETCH(QStringList, transfers);
        QFETCH(QString, note);
        // Every case here is small enough for the search to prove its transfer count minimal, and
        // every case must also pass the independent rule check.
        const Plan plan = Plan::make(members, rowsOf(rows), headCountOf(headCount));
        QCOMPARE(plan.total().text(), total);
        QCOMPARE(tableOf(plan), table);
        QCOMPARE(transferLines(plan), transfers);
        QCOMPARE(plan.headCountNote(), note);
        // The expected table lists one row per participant, so its length is the expected
        // `people()` value.
        QCOMPARE(plan.people(), table.size());
        QCOMPARE(plan.headCount(), headCountOf(headCount));
        QVERIFY(plan.fewestProven());
        QVERIFY(checkPlanRules(plan) >= 0);
    }

    // Ledgers whose plans were worked out by hand, with expenses for some of
    // the flat and reimbursements. Members 张三, 李四, 王五 unless said.
    void participantsAndReimbursements_data() {
        QTest::addColumn<QStringList>("rows");           // name|date|amount|participants
        QTest::addColumn<QStringList>("reimbursements"); // from|to|amount|date
        QTest::addColumn<QStringList>("table");          // name|paid|share|sent|received|balance
        QTest::addColumn<QStringList>("transfers");

        // 10.01 between 李四 and 张三: 5.00 each and the fen over to 张三,
        // who comes first in the plan although second in the expense.
        QTest::newRow("a subset evenly, a fen left over")
            << QStringList{"张三|2026-12-01|10.01|李四;张三"} << QStringList()
            << QStringList{"张三|10.01|5.01|0.00|0.00|5.00", "李四|0.00|5.00|0.00|0.00|-5.00",
                           "王五|0.00|0.00|0.00|0.00|0.00"}
            << QStringList{"李四 → 张三 5.00 元"};
        // Rent 300 split 2:1 (200 and 100) beside 30 of shopping for all (10 each).
        QTest::newRow("shares 2:1 beside a shared expense")
            << QStringList{"王五|2026-12-01|300|张三:2;李四:1", "张三|2026-12-02|30|"}
            << QStringList()
            << QStringList{"张三|30.00|210.00|0.00|0.00|-180.00",
                           "李四|0.00|110.00|0.00|0.00|-110.00",
                           "王五|300.00|10.00|0.00|0.00|290.00"}
            << QStringList{"张三 → 王五 180.00 元", "李四 → 王五 110.00 元"};
        // The exact amounts 12.30 and 7.70 add up to the 20 paid. 王五 takes no part, so his share
        // is 0.00.
        QTest::newRow("exact amounts")
            << QStringList{"张三|2026-12-01|20|张三=12.30;李四=7.70"} << QStringList()
            << QStringList{"张三|20.00|12.30|0.00|0.00|7.70", "李四|0.00|7.70|0.00|0.00|-7.70",
                           "王五|0.00|0.00|0.00|0.00|0.00"}
            << QStringList{"李四 → 张三 7.70 元"};
        // 30 for all: 李四 and 王五 owe 10 each; 李四 has paid his back.
        QTest::newRow("a reimbursement settles a debt")
            << QStringList{"张三|2026-12-01|30|"} << QStringList{"李四|张三|10|2026-12-02"}
            << QStringList{"张三|30.00|10.00|0.00|10.00|10.00", "李四|0.00|10.00|10.00|0.00|0.00",
                           "王五|0.00|10.00|0.00|0.00|-10.00"}
            << QStringList{"王五 → 张三 10.00 元"};
        // 李四 paid 15 for a debt of 10: 张三 now owes him 5, 王五 still 10.
        QTest::newRow("a reimbursement overshoots")
            << QStringList{"张三|2026-12-01|30|"} << QStringList{"李四|张三|15|2026-12-02"}
            << QStringList{"张三|30.00|10.00|0.00|15.00|5.00", "李四|0.00|10.00|15.00|0.00|5.00",
                           "王五|0.00|10.00|0.00|0.00|-10.00"}
            << QStringList{"王五 → 张三 5.00 元", "王五 → 李四 5.00 元"};
        // Rent 300 split 2:1, a dinner of 45.50 for two, and 张三 paying his rent back.
        QTest::newRow("participants and reimbursements together")
            << QStringList{"王五|2026-12-01|300|张三:2;李四:1", "李四|2026-12-03|45.50|李四;王五"}
            << QStringList{"张三|王五|200|2026-12-05"}
            << QStringList{"张三|0.00|200.00|200.00|0.00|0.00",
                           "李四|45.50|122.75|0.00|0.00|-77.25",
                           "王五|300.00|22.75|0.00|200.00|77.25"}
            << QStringList{"李四 → 王五 77.25 元"};
        // 赵六 left the flat after the dinner: he still owes his part.
        QTest::newRow("a participant no longer a member")
            << QStringList{"张三|2026-12-01|10|张三;赵六"} << QStringList()
            << QStringList{"张三|10.00|5.00|0.00|0.00|5.00", "李四|0.00|0.00|0.00|0.00|0.00",
                           "王五|0.00|0.00|0.00|0.00|0.00", "赵六|0.00|5.00|0.00|0.00|-5.00"}
            << QStringList{"赵六 → 张三 5.00 元"};
    }
    void participantsAndReimbursements() {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, reimbursements);
        QFETCH(QStringList, table);
        QFETCH(QStringList, transfers);
        // Every case uses the same three members; a participant outside them (赵六) is added to the
        // plan anyway.
        const Plan plan = sharedPlan({"张三", "李四", "王五"}, sharedRowsOf(rows),
                                     reimbursementsOf(reimbursements));
        QCOMPARE(fullTableOf(plan), table);
        QCOMPARE(transferLines(plan), transfers);
        QCOMPARE(brokenRule(plan), QString());
        // Each input reimbursement is kept in the plan.
        QCOMPARE(plan.reimbursements().size(), reimbursements.size());
        // Three share what everyone shares, whoever else took part.
        QCOMPARE(sharedPlan({"张三", "李四", "王五"}, sharedRowsOf(rows),
                            reimbursementsOf(reimbursements), 3)
                     .headCountNote(),
                 QString());
        // Settled as planned, or as recorded: a ledger whose transfers were
        // all paid back has nothing left to settle.
        QList<Reimbursement> settled = reimbursementsOf(reimbursements);
        // Each planned transfer is recorded as a reimbursement from the debtor to the creditor.
        // Adding `sent` to the debtor and `received` to the creditor brings both balances to 0.
        // The id 0 is the same for all of them.
        for (const Plan::Transfer& transfer : plan.transfers())
            settled.append({0, transfer.from, transfer.to, transfer.amount.text(), "2026-12-31", {}});
        const Plan after = sharedPlan({"张三", "李四", "王五"}, sharedRowsOf(rows), settled);
        QVERIFY(after.transfers().isEmpty());
        for (const Plan::Member& member : after.members())
            QVERIFY2(member.balance.isZero(), qPrintable(member.name));
    }

    // Generated ledgers of expenses shared by all, by some evenly, by shares
    // and by exact amounts, with reimbursements: the rules hold, paying the
    // transfers back settles everyone, and no order of the rows changes the plan.
    void participantPropertiesHold() {
        // The fixed seed makes the 2000 ledgers the same on every run.
        const QStringList pool{"张三", "李四", "王五", "赵六", "孙七", "Amy"};
        std::mt19937 random(22);
        // Returns a value from 0 to n - 1.
        const auto below = [&](int n) { return int(random() % unsigned(n)); };
        for (int ledger = 0; ledger < 2000; ++ledger) {
            // Members are the first 1 to 5 names of the pool, so `Amy` is never a member but can
            // still pay or take part.
            const QStringList members = pool.mid(0, 1 + below(5));
            QList<Plan::Row> rows;
            for (int r = below(12); r > 0; --r) {
                // Up to 999.99, drawn in whole fen.
                const qint64 fen = below(100000);
                const QString amount = Money::fromFen(fen).text();
                Participants participants;
                // Values 1 to 3 are cast straight to `Participants::Mode`; 0 leaves the
                // participants default-constructed.
                const int mode = below(4);
                if (mode > 0) {
                    participants.mode = Participants::Mode(mode);
                    QStringList chosen = pool;
                    std::shuffle(chosen.begin(), chosen.end(), random);
                    // From 1 to 4 participants taken from the shuffled pool, members or not.
                    chosen = chosen.mid(0, 1 + below(4));
                    qint64 left = fen;
                    for (qsizetype i = 0; i < chosen.size(); ++i) {
                        QString value;
                        if (participants.mode == Participants::Mode::Shares) {
                            // Weights such as 57.5, from 1.5 to 300.5, so the shares are
                            // fractional.
                            value = QString::number(1 + below(300)) + QStringLiteral(".5");
                        } else if (participants.mode == Participants::Mode::Amounts) {
                            // Each part is drawn from what is left and the last one takes the
                            // rest, so the parts always add up to the expense. For example, 1000
                            // fen with three people could become 300, 450 and 250. The remaining
                            // value stays below 100000, so the `int` cast cannot overflow.
                            const qint64 part = i + 1 == chosen.size() ? left : below(int(left) + 1);
                            left -= part;
                            value = Money::fromFen(part).text();
                        }
                        participants.parts.append({chosen[i], value});
                    }
                }
                // The payer comes from the whole pool and the day is from 1 to 28, padded to two
                // digits.
                rows.append({pool[below(int(pool.size()))],
                             QStringLiteral("2026-12-%1").arg(1 + below(28), 2, 10, QLatin1Char('0')),
                             amount, participants});
            }
            QList<Reimbursement> repaid;
            for (int r = below(3); r > 0; --r) {
                // Senders come from the first three names and receivers from the last three, so
                // nobody reimburses themselves. Amounts run from 0.01 to 50.00.
                repaid.append({r, pool[below(3)], pool[3 + below(3)],
                               Money::fromFen(1 + below(5000)).text(), "2026-12-15", {}});
            }
            const Plan plan = sharedPlan(members, rows, repaid);
            // On failure the message carries both the broken rule and the plan's JSON.
            QVERIFY2(brokenRule(plan).isEmpty(),
                     qPrintable(brokenRule(plan) + QString::fromUtf8(PlanText::json(plan))));

            // Shuffling the rows and reversing the reimbursements must give the same table and the
            // same transfers.
            QList<Plan::Row> shuffled = rows;
            std::shuffle(shuffled.begin(), shuffled.end(), random);
            QList<Reimbursement> reordered = repaid;
            std::reverse(reordered.begin(), reordered.end());
            const Plan again = sharedPlan(members, shuffled, reordered);
            QCOMPARE(fullTableOf(again), fullTableOf(plan));
            QCOMPARE(again.transfers(), plan.transfers());

            // Paying back every planned transfer on top of the original reimbursements must leave
            // every balance at 0.
            QList<Reimbursement> settled = repaid;
            for (const Plan::Transfer& transfer : plan.transfers())
                settled.append({0, transfer.from, transfer.to, transfer.amount.text(), "2026-12-31", {}});
            for (const Plan::Member& member : sharedPlan(members, rows, settled).members())
                QVERIFY(member.balance.isZero());
        }
    }

    void refusesABadAmount_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("error");
        // An amount with a currency sign after it is not a number.
        QTest::newRow("not a number") << "12元"
                                      << "'12元' is not a valid floating point value";
        // Parses as a number but is beyond the range the amounts are held in exactly.
        QTest::newRow("too large") << "1e20"
                                   << "'1e20' is too large for an exact amount";
    }
    void refusesABadAmount() {
        QFETCH(QString, amount);
        QFETCH(QString, error);
        const QList<Plan::Row> rows = rowsOf({"张三|2024-03-01|10", "李四|2024-03-02|" + amount});
        // The bad amount sits in the second row, after a valid one. The expected message is
        // compared with what `errorOf` returns for the call.
        QCOMPARE(errorOf([&] { Plan::make({"张三", "李四"}, rows, 2); }), error);
    }

    void propertiesHoldForGeneratedLedgers() {
        const QStringList pool{"张三", "李四", "王五", "赵六", "孙七", "周八",
                               "吴九", "郑十", "Amy",  "Bob",  "Cy",   "Dee"};
        const QStringList dates{"2024-03-01", "2024-03-01 08:30:00", "2024-03-02", "2024-03-15",
                                "2024-04-01"};
        // The fixed seed makes the 4000 ledgers repeat from run to run; `shortcuts` counts plans
        // that beat the n - 1 transfer bound.
        std::mt19937 random(13);
        const auto below = [&](int n) { return int(random() % unsigned(n)); };
        int shortcuts = 0;
        for (int ledger = 0; ledger < 4000; ++ledger) {
            QStringList names = pool;
            std::shuffle(names.begin(), names.end(), random);
            // From 0 to 7 members, plus 0 to 3 further payers. Both come from one shuffled list,
            // so the further payers are never members.
            const int memberCount = below(8);
            const int otherCount = below(4);
            const QStringList members = names.mid(0, memberCount);
            const QStringList payers = names.mid(0, memberCount + otherCount);
            // Whole yuan make groups that add up to 0 common; thousandths of
            // a yuan check the exact sums and their rounding.
            const bool coarse = ledger % 2 == 0;
            std::map<QString, qint64> paidMilli;
            QList<Plan::Row> rows;
            // With no one to pay, no rows are drawn.
            const int rowCount = payers.isEmpty() ? 0 : below(16);
            for (int r = 0; r < rowCount; ++r) {
                const QString payer = payers[below(int(payers.size()))];
                // Coarse amounts are 0 to 11 whole yuan; fine ones are 0 to 39.999. Both are held
                // in thousandths.
                qint64 milli = coarse ? qint64(below(12)) * 1000 : qint64(below(40000));
                // About one row in ten is a refund.
                if (below(10) == 0)
                    milli = -milli;
                QString text;
                // Three spellings of the same value. For 12345 thousandths: `12.345`, `12345e-3`,
                // and ` 1234.5E-2 ` with blanks around it. For -5 the first spelling is `-0.005`.
                switch (below(3)) {
                case 0:
                    text = QStringLiteral("%1%2.%3")
                               .arg(milli < 0 ? "-" : "")
                               .arg(std::abs(milli) / 1000)
                               .arg(std::abs(milli) % 1000, 3, 10, QLatin1Char('0'));
                    break;
                case 1:
                    text = QStringLiteral("%1e-3").arg(milli);
                    break;
                default:
                    // `milli / 10` has at most one decimal and stays small, so `'f', 1` spells it
                    // exactly.
                    text = QStringLiteral(" %1E-2 ").arg(double(milli) / 10, 0, 'f', 1);
                    break;
                }
                // Exact per-payer sums, used below to predict each rounded paid figure.
                paidMilli[payer] += milli;
                rows.append({payer, dates[below(int(dates.size()))], text});
            }
            // Either no head count or a value from 0 to 10.
            const std::optional<int> headCount = headCountOf(below(12) - 1);

            const Plan plan = Plan::make(members, rows, headCount);
            // Every member is in the plan even with no rows, so there are at least as many people
            // as members.
            QVERIFY2(plan.people() >= members.size(), qPrintable(QString::number(ledger)));
            for (qsizetype i = 0; i < plan.people(); ++i) {
                const Plan::Member& member = plan.members()[i];
                // Members come first, in their given order; anyone after them must be a non-member
                // who paid.
                if (i < members.size())
                    QCOMPARE(member.name, members[i]);
                else
                    QVERIFY(!members.contains(member.name) && paidMilli.count(member.name));
                const qint64 milli = paidMilli.count(member.name) ? paidMilli[member.name] : 0;
                // Rounds the exact sum to the nearest fen, halves away from zero. For example 9999
                // thousandths becomes (9999 + 5) / 10 = 1000 fen, and -5 becomes -1 fen.
                const qint64 fen = (std::abs(milli) + 5) / 10;
                QCOMPARE(member.paid.fen(), milli < 0 ? -fen : fen);
            }
            const int nonZero = checkPlanRules(plan);
            QVERIFY2(nonZero >= 0, qPrintable(QString::fromUtf8(PlanText::json(plan))));
            QVERIFY(plan.fewestProven());
            // Brute force is only run for up to 8 non-zero balances, which is at most 4140 splits.
            // There the plan's transfer count must equal the true minimum.
            if (nonZero <= 8) {
                std::vector<qint64> balances;
                for (const Plan::Member& member : plan.members()) {
                    if (!member.balance.isZero())
                        balances.push_back(member.balance.fen());
                }
                QCOMPARE(int(plan.transfers().size()), fewestTransfersByTrial(balances));
                // Counts plans that used fewer than n - 1 transfers, meaning the balances split
                // into at least two groups that each add up to 0.
                if (nonZero - 1 > int(plan.transfers().size()))
                    ++shortcuts; // a plan that took a shortcut
            }

            // Two shuffles per ledger. Matching JSON means the member order, every figure and the
            // transfers are unchanged.
            for (int round = 0; round < 2; ++round) {
                QList<Plan::Row> shuffled = rows;
                std::shuffle(shuffled.begin(), shuffled.end(), random);
                const Plan again = Plan::make(members, shuffled, headCount);
                QCOMPARE(PlanText::json(again), PlanText::json(plan));
                QCOMPARE(again.transfers(), plan.transfers());
                QCOMPARE(again.headCountNote(), plan.headCountNote());
            }
        }
        // The generator must reach the cases where the search matters.
        QVERIFY2(shortcuts > 100, qPrintable(QString::number(shortcuts)));
    }

    void twentyParticipantsAreSearchedQuickly() {
        QElapsedTimer clock;
        clock.start();
        // Four patterns give 20 participants with non-zero balances. Three transfers per pattern,
        // 12 in all, is the proven minimum and must be found within a second.
        const Plan plan = patternPlan(4);
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed < 1000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
        QVERIFY(plan.fewestProven());
        QCOMPARE(checkPlanRules(plan), 20);
        QCOMPARE(plan.transfers().size(), 4 * 3);
    }

    void moreThanTwentyGoLargestToLargest() {
        // 25 participants. The plan no longer proves a minimum and falls back to
        // largest-to-largest, which here needs more than three transfers per pattern.
        const Plan plan = patternPlan(5);
        QVERIFY(!plan.fewestProven());
        QCOMPARE(checkPlanRules(plan), 25);
        QVERIFY(plan.transfers().size() > 5 * 3);
        // The largest debt (-7) goes to the largest credit (+10) first.
        QCOMPARE(PlanText::transferLine(plan.transfers().first()),
                 QStringLiteral("p0-2 → p0-0 7.00 元"));
    }

    // A ledger imported with many names: 200,000 payers, each a quarter
    // paying 4.00 and the rest nothing, so every share is 1.00, a quarter
    // gets 3.00 back and the rest owe 1.00. Largest to largest with the
    // earlier participant first among equals pays the creditors in turn, one
    // round after another: the k-th debtor pays the (k mod creditors)-th
    // creditor. A look at every participant per transfer took minutes.
    void manyPayersSettleInTime() {
        const int payers = 200000;
        // p199999 is listed twice and kept once, so the member table holds two people and all
        // 200000 payers are participants.
        const QStringList members{QStringLiteral("p199999"), QStringLiteral("p000004"),
                                  QStringLiteral("p199999")};
        QList<Plan::Row> rows;
        rows.reserve(payers);
        for (int i = 0; i < payers; ++i) {
            // The dates do not follow the names, so the order of the payers
            // outside the member table is worked out, not given.
            rows.append(
                {QStringLiteral("p%1").arg(i, 6, 10, QLatin1Char('0')),
                 QStringLiteral("2024-03-%1").arg(1 + (i * 11) % 27, 2, 10, QLatin1Char('0')),
                 i % 4 == 1 ? QStringLiteral("4") : QStringLiteral("0")});
        }
        QElapsedTimer clock;
        clock.start();
        const Plan plan = Plan::make(members, rows, std::nullopt);
        const qint64 elapsed = clock.elapsed();
        // The whole build, ordering and transfers included, must take under three seconds.
        QVERIFY2(elapsed < 3000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));

        QCOMPARE(plan.people(), payers);
        QCOMPARE(plan.total().text(), QStringLiteral("200000.00"));
        QVERIFY(!plan.fewestProven());
        QCOMPARE(plan.members()[0].name, QStringLiteral("p199999"));
        QCOMPARE(plan.members()[1].name, QStringLiteral("p000004"));
        // Then by the earliest date, then by name.
        for (qsizetype i = 3; i < plan.people(); ++i) {
            const auto key = [&](qsizetype at) {
                const int n = plan.members()[at].name.mid(1).toInt();
                return std::pair(1 + (n * 11) % 27, n);
            };
            QVERIFY2(key(i - 1) < key(i), qPrintable(plan.members()[i].name));
        }
        // No balance is 0 here, so all 200000 participants count as non-zero.
        QCOMPARE(checkPlanRules(plan), payers);

        QStringList creditors;
        QStringList debtors;
        // Creditors and debtors each keep plan member order, which the expected pairing below
        // relies on.
        for (const Plan::Member& member : plan.members())
            (member.balance > Money() ? creditors : debtors) << member.name;
        QCOMPARE(creditors.size(), payers / 4);
        const QList<Plan::Transfer>& transfers = plan.transfers();
        QCOMPARE(transfers.size(), debtors.size());
        for (qsizetype k = 0; k < transfers.size(); ++k) {
            // Each debtor makes one transfer of 1.00. Over 150000 debtors and 50000 creditors,
            // each creditor receives exactly three payments, the 3.00 it is owed.
            const Plan::Transfer expected{debtors[k], creditors[k % creditors.size()],
                                          Money::fromFen(100)};
            QVERIFY2(transfers[k] == expected, qPrintable(PlanText::transferLine(transfers[k])));
        }
    }

    void balanceTexts_data() {
        QTest::addColumn<qint64>("fen");
        QTest::addColumn<QString>("text");
        QTest::newRow("gets back") << qint64(3333) << "应收 33.33";
        QTest::newRow("owes") << qint64(-2717) << "应付 27.17";
        QTest::newRow("owes a fen") << qint64(-1) << "应付 0.01";
        // A positive balance and a negative one get different prefixes before the magnitude; a
        // zero balance is shown as plain `0.00`.
        QTest::newRow("settled") << qint64(0) << "0.00";
    }
    void balanceTexts() {
        QFETCH(qint64, fen);
        QFETCH(QString, text);
        QCOMPARE(PlanText::balanceText(Money::fromFen(fen)), text);
    }

    void clipboardText() {
        const Plan plan = Plan::make(
            {"张三", "李四", "王五"},
            rowsOf({"张三|2024-03-01|39.50", "李四|2024-03-02|100", "王五|2024-03-03|60.5"}), 3);
        // The period text given as the second argument becomes the date line, and the figures
        // match the three-member case in the known plans.
        QCOMPARE(PlanText::clipboardText(plan, QStringLiteral("2024-03-01 至 2024-03-31")),
                 QStringLiteral("结算方案\n"
                                "日期：2024-03-01 至 2024-03-31\n"
                                "总金额：200.00 元\n"
                                "参与人数：3 人\n"
                                "人数设置：3 人\n"
                                "\n"
                                "姓名\t已付\t应摊\t差额\n"
                                "张三\t39.50\t66.67\t应付 27.17\n"
                                "李四\t100.00\t66.67\t应收 33.33\n"
                                "王五\t60.50\t66.66\t应付 6.16\n"
                                "\n"
                                "转账：\n"
                                "张三 → 李四 27.17 元\n"
                                "王五 → 李四 6.16 元\n"));

        // Here no period is given, so no date line appears. The head count of 4 against 2
        // participants adds the note line under the head-count line. The transfer section states
        // that there are none.
        const Plan settled = Plan::make({"张三", "李四"}, rowsOf({"张三|2024-03-01|0"}), 4);
        QCOMPARE(PlanText::clipboardText(settled),
                 QStringLiteral("结算方案\n"
                                "总金额：0.00 元\n"
                                "参与人数：2 人\n"
                                "人数设置：4 人\n"
                                "人数设置为 4 人，与参与者人数 2 人不同，仍按 2 人平摊。\n"
                                "\n"
                                "姓名\t已付\t应摊\t差额\n"
                                "张三\t0.00\t0.00\t0.00\n"
                                "李四\t0.00\t0.00\t0.00\n"
                                "\n"
                                "转账：无\n"));
        // With no head count set, the head-count line says it is unset instead of giving a number.
        const Plan unset = Plan::make({"张三"}, {}, std::nullopt);
        QVERIFY(PlanText::clipboardText(unset).contains(QStringLiteral("\n人数设置：未设置\n")));
    }

    // A name left empty in the record editor, or typed as blanks only, is
    // shown by a label in the text; JSON keeps the stored text.
    void unnamedPayerIsShownByALabel_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        const QString label = QStringLiteral("（未填姓名）");
        QTest::newRow("empty") << "" << label;
        QTest::newRow("blanks") << "  " << label;
        // U+3000, the full-width space, counts as blank like an ordinary space or a tab.
        QTest::newRow("ideographic blank") << QStringLiteral("\u3000") << label;
        QTest::newRow("tab") << "\t" << label;
        // A name with content keeps its surrounding blanks as typed.
        QTest::newRow("a name with blanks around it") << " 赵六 " << " 赵六 ";
    }
    void unnamedPayerIsShownByALabel() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(PlanText::shownName(name), shown);
        // Two participants and a head count of 2, so no note. 24 paid gives shares of 12.00 and
        // one transfer from 王五 to the unnamed payer.
        const Plan plan =
            Plan::make({QStringLiteral("王五")},
                       {{name, QStringLiteral("2024-03-01"), QStringLiteral("24")}}, 2);
        // The plan itself keeps the stored text.
        QCOMPARE(tableOf(plan).last(), name + QStringLiteral("|24.00|12.00|12.00"));
        const QString transfer = QStringLiteral("王五 → %1 12.00 元").arg(shown);
        QCOMPARE(transferLines(plan), QStringList{transfer});
        const QStringList lines = PlanText::clipboardText(plan).split(QLatin1Char('\n'));
        QVERIFY2(lines.contains(shown + QStringLiteral("\t24.00\t12.00\t应收 12.00")) &&
                     lines.contains(transfer),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        const QByteArray json = PlanText::json(plan);
        // JSON escapes the stored name with `jsonString` and does not use the label, in member and
        // transfer entries alike.
        QVERIFY2(
            json.contains("{\"name\": " + PlanText::jsonString(name) + ", \"paid\": \"24.00\"") &&
                json.contains("\"to\": " + PlanText::jsonString(name) + ", \"amount\""),
            json.constData());
    }

    void json() {
        const Plan plan = Plan::make(
            {"张三", "李四", "王五"},
            rowsOf({"张三|2024-03-01|39.50", "李四|2024-03-02|100", "王五|2024-03-03|60.5"}), 3);
        // Keys come in a fixed order, separated by `, ` and `: `. Money values are strings with
        // two decimals, and `reimbursements` is an empty array for a plan made from plain rows.
        QCOMPARE(
            PlanText::json(plan),
            QByteArray(
                "{\"people\": 3, \"headCount\": 3, \"total\": \"200.00\", \"members\": ["
                "{\"name\": \"张三\", \"paid\": \"39.50\", \"share\": \"66.67\", \"balance\": "
                "\"-27.17\"}, "
                "{\"name\": \"李四\", \"paid\": \"100.00\", \"share\": \"66.67\", \"balance\": "
                "\"33.33\"}, "
                "{\"name\": \"王五\", \"paid\": \"60.50\", \"share\": \"66.66\", \"balance\": "
                "\"-6.16\"}], "
                "\"transfers\": [{\"from\": \"张三\", \"to\": \"李四\", \"amount\": \"27.17\"}, "
                "{\"from\": \"王五\", \"to\": \"李四\", \"amount\": \"6.16\"}], "
                "\"reimbursements\": []}"));

        // Contains a quote, a backslash, a tab, a newline and U+0001, each escaped differently.
        const QString awkward = QStringLiteral("a\"b\\c\td\ne\x01");
        // 0.01 over two people: the first member in order, `awkward`, takes the fen as his share
        // and owes it to the payer. The emoji and € are written unescaped as UTF-8.
        const Plan escaped = Plan::make({awkward, QStringLiteral("😀 €")},
                                        rowsOf({"😀 €|2024-03-01|0.01"}), std::nullopt);
        const QByteArray text = PlanText::json(escaped);
        QCOMPARE(
            text,
            QByteArray("{\"people\": 2, \"headCount\": null, \"total\": \"0.01\", \"members\": ["
                       "{\"name\": \"a\\\"b\\\\c\\td\\ne\\u0001\", \"paid\": \"0.00\", \"share\": "
                       "\"0.01\", "
                       "\"balance\": \"-0.01\"}, {\"name\": \"😀 €\", \"paid\": \"0.01\", "
                       "\"share\": \"0.00\", \"balance\": \"0.01\"}], \"transfers\": [{\"from\": "
                       "\"a\\\"b\\\\c\\td\\ne\\u0001\", \"to\": \"😀 €\", \"amount\": \"0.01\"}], "
                       "\"reimbursements\": []}"));
        // Parsing the output with Qt's own JSON reader must give back the original name, so the
        // escaping round-trips.
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(document.object()[QStringLiteral("members")]
                     .toArray()[0]
                     .toObject()[QStringLiteral("name")]
                     .toString(),
                 awkward);
    }

    void jsonStrings_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("plain") << "Amy" << QByteArray("\"Amy\"");
        QTest::newRow("chinese") << "张三" << QByteArray("\"张三\"");
        QTest::newRow("quote and backslash") << "a\"\\b" << QByteArray("\"a\\\"\\\\b\"");
        // Backspace, form feed, newline, carriage return and tab use their two-character escapes.
        QTest::newRow("short escapes") << "\b\f\n\r\t" << QByteArray("\"\\b\\f\\n\\r\\t\"");
        QTest::newRow("other controls")
            << QString(QChar(0)) + "\x01\x1f" << QByteArray("\"\\u0000\\u0001\\u001f\"");
        // Slash and DEL are written as they are.
        QTest::newRow("slash and delete") << "/\x7f" << QByteArray("\"/\x7f\"");
        // U+2028 and U+2029 are escaped even though JSON allows them raw.
        QTest::newRow("line separators")
            << QStringLiteral("\u2028\u2029") << QByteArray("\"\\u2028\\u2029\"");
        QTest::newRow("pair") << "😀" << QByteArray("\"😀\"");
        QTest::newRow("lone high surrogate")
            << QString(QChar(0xd83d)) + "x" << QByteArray("\"\\ud83dx\"");
        QTest::newRow("lone low surrogate") << QString(QChar(0xde00)) << QByteArray("\"\\ude00\"");
    }
    void jsonStrings() {
        QFETCH(QString, text);
        QFETCH(QByteArray, json);
        QCOMPARE(PlanText::jsonString(text), json);
    }
};

// Runs all private slots under a `QCoreApplication`, with no GUI. The `.moc` include supplies the
// meta-object code that `Q_OBJECT` needs for a class declared in a `.cpp` file.
QTEST_GUILESS_MAIN(TestSettlementPlan)
#include "test_settlement_plan.moc"

#include "ErrorOf.h"
#include "TestInstall.h"
#include "charts/LedgerStats.h"
#include "ledger/Participants.h"
#include "service/LedgerService.h"

#include <QTest>

namespace {

Participants participantsOf(const QString& text) {
    return *ParticipantRules::fromText(text).participants;
}

// Each fixture row is "name|date|amount|item", and "|participants" when the
// expense names its own.
LedgerStats statsOf(const QStringList& rows, const QStringList& members = {}) {
    LedgerStats stats(members);
    for (const QString& row : rows) {
        const QStringList cells = row.split(QLatin1Char('|'));
        stats.add({cells.value(0), cells.value(1), cells.value(2), cells.value(3), QString(),
                   participantsOf(cells.value(4))});
    }
    return stats;
}

// "label=total" for every entry, in the list's order.
template <class Entry> QStringList linesOf(const QList<Entry>& entries, QString Entry::*label) {
    QStringList lines;
    for (const Entry& entry : entries)
        lines << entry.*label + QLatin1Char('=') + entry.total.text();
    return lines;
}

} // namespace

class TestLedgerStats : public QObject {
    Q_OBJECT

private slots:
    // Every expected total below is worked out by hand from the rows.
    void lists_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QStringList>("months");
        QTest::addColumn<int>("withoutMonth");
        QTest::addColumn<QString>("total");

        QTest::newRow("no rows") << QStringList() << QStringList() << QStringList() << QStringList()
                                 << 0 << "0.00";
        QTest::newRow("a single row")
            << QStringList{"张三|2026-11-02 10:00:00|120.5|买菜"} << QStringList{"张三=120.50"}
            << QStringList{"买菜=120.50"} << QStringList{"2026-11=120.50"} << 0 << "120.50";
        // 0.015 in all: 0.02 exactly, 0.03 when each row is rounded first,
        // 0.01 when added as doubles.
        QTest::newRow("half fen amounts add up exactly")
            << QStringList{"张三|2026-11-01|0.005|买菜", "张三|2026-11-02|0.005|交网费",
                           "李四|2026-11-03|0.005|买菜"}
            << QStringList{"张三=0.01", "李四=0.01"} << QStringList{"买菜=0.01", "交网费=0.01"}
            << QStringList{"2026-11=0.02"} << 0 << "0.02";
        // 9.999: 10.00, where rounding each row gives 9.99.
        QTest::newRow("three times 3.333")
            << QStringList{"王五|2026-12-01|3.333|买米和菜", "王五|2026-12-02|3.333|买米和菜",
                           "王五|2026-12-03|3.333|买米和菜"}
            << QStringList{"王五=10.00"} << QStringList{"买米和菜=10.00"}
            << QStringList{"2026-12=10.00"} << 0 << "10.00";
        // 张 U+5F20 < 王 U+738B and 孙 U+5B59 < 赵 U+8D75; 赵六's exact
        // 0.014 is more than 孙八's 0.006, yet both show 0.01.
        QTest::newRow("largest first, equal totals by name")
            << QStringList{"王五|2026-11-01|10|买菜", "李四|2026-11-02|5|买菜",
                           "赵六|2026-11-03|0.014|买菜", "张三|2026-11-04|10|买菜",
                           "孙八|2026-11-05|0.006|买菜"}
            << QStringList{"张三=10.00", "王五=10.00", "李四=5.00", "孙八=0.01", "赵六=0.01"}
            << QStringList{"买菜=25.02"} << QStringList{"2026-11=25.02"} << 0 << "25.02";
        // Each item text is an item of its own, whether the editor offers it
        // or not: "其他" typed, an unknown item, an empty one and one that
        // differs from another by a blank; an item with rows stays even at
        // 0.00; largest first, not the editor's or the rows' order.
        QTest::newRow("every item text is its own item")
            << QStringList{"张三|2026-11-01|1|其他",    "张三|2026-11-02|2|水果",
                           "张三|2026-11-03|4|",        "张三|2026-11-04|8| 买菜",
                           "张三|2026-11-05|16|交房租", "张三|2026-11-06|32|买菜",
                           "张三|2026-11-07|0|交网费"}
            << QStringList{"张三=63.00"}
            << QStringList{"买菜=32.00", "交房租=16.00", " 买菜=8.00", "=4.00",
                           "水果=2.00",  "其他=1.00",    "交网费=0.00"}
            << QStringList{"2026-11=63.00"} << 0 << "63.00";
        QTest::newRow("months without rows show 0.00 across a new year")
            << QStringList{"李四|2027-01-03 08:00:00|40|买菜", "张三|2026-10-30|30|买菜",
                           "李四|2026-10-31 23:59:59|0.5|买菜"}
            << QStringList{"李四=40.50", "张三=30.00"} << QStringList{"买菜=70.50"}
            << QStringList{"2026-10=30.50", "2026-11=0.00", "2026-12=0.00", "2027-01=40.00"} << 0
            << "70.50";
        QTest::newRow("dates that name no month still count per member and item")
            << QStringList{"张三|2026-11-02|1|买菜",
                           "张三|2026-13-01|2|买菜",
                           "张三|26-11-02|4|买菜",
                           "李四|2026/11/02|8|买菜",
                           "李四||16|买菜",
                           "李四|2026-1-05|32|买菜",
                           "李四|２０２６-11-02|64|买菜",
                           "李四|2026-00-10|128|买菜"}
            << QStringList{"李四=248.00", "张三=7.00"} << QStringList{"买菜=255.00"}
            << QStringList{"2026-11=1.00"} << 7 << "255.00";
        // 100 + 0.5 for 张三; 1 - 0.995 = 0.005 for 李四; 100.505 in all.
        QTest::newRow("number texts in other forms")
            << QStringList{"张三|2026-11-02|1e2|买菜", "张三|2026-11-02| 0.5 |买菜",
                           "李四|2026-11-03|-0.995|买菜", "李四|2026-11-03|1|买菜"}
            << QStringList{"张三=100.50", "李四=0.01"} << QStringList{"买菜=100.51"}
            << QStringList{"2026-11=100.51"} << 0 << "100.51";
    }
    void lists() {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, members);
        QFETCH(QStringList, items);
        QFETCH(QStringList, months);
        QFETCH(int, withoutMonth);
        QFETCH(QString, total);
        const LedgerStats stats = statsOf(rows);
        QCOMPARE(linesOf(stats.byMember(), &LedgerStats::MemberTotal::name), members);
        QCOMPARE(linesOf(stats.byItem(), &LedgerStats::ItemTotal::item), items);
        QCOMPARE(linesOf(stats.byMonth(), &LedgerStats::MonthTotal::month), months);
        QCOMPARE(stats.rows(), rows.size());
        QCOMPARE(stats.rowsWithoutMonth(), withoutMonth);
        QCOMPARE(stats.total().text(), total);
    }

    // Every row "item=amount", one expense each, 张三's on 2026-11-01. Ten
    // items give eight entries and "其他" with the two smallest; ideographs
    // compare by code: 电 U+7535 < 网 U+7F51, 书 U+4E66 < 水 U+6C34.
    void byItem_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("items");
        const QStringList eight{"房租=900", "水电费=80", "网费=60", "买菜=50",
                                "电影=40",  "外卖=30",   "打车=20", "药=10"};
        const QStringList eightShown{"房租=900.00", "水电费=80.00", "网费=60.00", "买菜=50.00",
                                     "电影=40.00",  "外卖=30.00",   "打车=20.00", "药=10.00"};
        QTest::newRow("eight items, no 其他") << eight << eightShown;
        QTest::newRow("nine items: the smallest is 其他")
            << eight + QStringList{"零食=5"} << eightShown + QStringList{"其他=5.00"};
        // 0.30 whether added as doubles or not; 0.004 twice is 0.01 only
        // when added exactly, 0.00 from the rounded totals.
        QTest::newRow("the rest is the exact sum of the others")
            << eight + QStringList{"零食=0.1", "书=0.2", "水果=0.004", "纸巾=0.004"}
            << eightShown + QStringList{"其他=0.31"};
        QTest::newRow("an item's rows add up before it is ranked")
            << eight + QStringList{"零食=6", "零食=6", "书=11"}
            << QStringList{"房租=900.00", "水电费=80.00", "网费=60.00", "买菜=50.00", "电影=40.00",
                           "外卖=30.00",  "打车=20.00",   "零食=12.00", "其他=21.00"};
        // 电费 and 网费 tie at the eighth place: the text decides which is
        // named, and the order among equals does not follow the rows.
        QTest::newRow("equal totals by text, across the eighth place")
            << QStringList{"网费=5",  "水费=5",  "房租=900", "水电费=80", "买菜=50",
                           "电影=40", "外卖=30", "打车=20",  "电费=5"}
            << QStringList{"房租=900.00", "水电费=80.00", "买菜=50.00", "电影=40.00", "外卖=30.00",
                           "打车=20.00",  "水费=5.00",    "电费=5.00",  "其他=5.00"};
        QTest::newRow("equal totals by text, few items")
            << QStringList{"网费=5", "书=5", "电费=5.004", "水费=4.996"}
            << QStringList{"书=5.00", "水费=5.00", "电费=5.00", "网费=5.00"};
        QTest::newRow("其他 typed, few items: an item like any")
            << QStringList{"买菜=3", "其他=7", "其他=1", "网费=2"}
            << QStringList{"其他=8.00", "买菜=3.00", "网费=2.00"};
        // The largest item, yet named only once: with the others, last,
        // and the eighth largest of the rest keeps its entry.
        QTest::newRow("其他 typed and the largest: joins the rest")
            << eight + QStringList{"其他=1000", "零食=5", "书=1"}
            << eightShown + QStringList{"其他=1006.00"};
        QTest::newRow("其他 typed and small: joins the rest")
            << eight + QStringList{"零食=5", "其他=1"} << eightShown + QStringList{"其他=6.00"};
        QTest::newRow("其他 typed, eight others: 其他 alone")
            << eight + QStringList{"其他=100"} << eightShown + QStringList{"其他=100.00"};
        // An empty text and one of blanks are items of their own, ranked as
        // any; 0.00 and less come last and go to the rest first.
        QTest::newRow("empty items, zero and below")
            << QStringList{"=4", "  =3", "网费=0", "书=-2", "买菜=10"}
            << QStringList{"买菜=10.00", "=4.00", "  =3.00", "网费=0.00", "书=-2.00"};
        QTest::newRow("zero and below in the rest")
            << eight + QStringList{"=4", "纸巾=0", "书=-2"}
            << QStringList{"房租=900.00", "水电费=80.00", "网费=60.00", "买菜=50.00", "电影=40.00",
                           "外卖=30.00",  "打车=20.00",   "药=10.00",   "其他=2.00"};
    }
    void byItem() {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, items);
        QStringList expenses;
        for (const QString& row : rows) {
            const qsizetype split = row.indexOf(QLatin1Char('='));
            expenses
                << QStringLiteral("张三|2026-11-01|%1|%2").arg(row.mid(split + 1), row.left(split));
        }
        const LedgerStats stats = statsOf(expenses);
        QCOMPARE(linesOf(stats.byItem(), &LedgerStats::ItemTotal::item), items);
    }

    void json_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QByteArray>("json");
        // Written out by hand, escapes and all.
        QTest::newRow("no rows") << QStringList()
                                 << QByteArray(
                                        "{\"byMember\": [], \"byItem\": [], \"byMonth\": []}");
        QTest::newRow("rows")
            << QStringList{"张三|2026-11-02 10:00:00|120.5|买菜", "引\"号\\|2027-01-01|0.005|水果"}
            << QByteArray("{\"byMember\": [{\"name\": \"张三\", \"total\": \"120.50\"}, "
                          "{\"name\": \"引\\\"号\\\\\", \"total\": \"0.01\"}], "
                          "\"byItem\": [{\"item\": \"买菜\", \"total\": \"120.50\"}, "
                          "{\"item\": \"水果\", \"total\": \"0.01\"}], "
                          "\"byMonth\": [{\"month\": \"2026-11\", \"total\": \"120.50\"}, "
                          "{\"month\": \"2026-12\", \"total\": \"0.00\"}, "
                          "{\"month\": \"2027-01\", \"total\": \"0.01\"}]}");
    }
    void json() {
        QFETCH(QStringList, rows);
        QFETCH(QByteArray, json);
        QCOMPARE(statsOf(rows).json(), json);
    }

    // An amount that cannot be added is refused with its text, and what was
    // counted before stays as it was.
    void badAmountIsRefused_data() {
        QTest::addColumn<QString>("amount");
        QTest::newRow("comma") << "12,50";
        QTest::newRow("words") << "十二元";
        QTest::newRow("empty") << "";
        QTest::newRow("too large") << "1e30";
        QTest::newRow("too many decimals") << "0.0000000000000000001";
    }
    void badAmountIsRefused() {
        QFETCH(QString, amount);
        LedgerStats stats = statsOf({"张三|2026-11-02|10|买菜"});
        const QByteArray before = stats.json();
        const QString message = errorOf([&] {
            stats.add({QStringLiteral("李四"), QStringLiteral("2026-12-05"), amount,
                       QStringLiteral("交网费"), QString()});
        });
        QVERIFY2(message.contains(QLatin1Char('\'') + amount + QLatin1Char('\'')),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("李四 2026-12-05")), qPrintable(message));
        QCOMPARE(stats.json(), before);
        QCOMPARE(stats.rows(), 1);
    }

    // What each consumed: an expense with participants of its own divided
    // among them as the plan divides it, the rest evenly among the members
    // and the other payers; what each paid stays as it was.
    void shares_data() {
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("paid");
        QTest::addColumn<QStringList>("shares");
        // 90 for 张三 and 李四 only; 30 for all three.
        QTest::newRow("two of three")
            << QStringList{"张三", "李四", "王五"}
            << QStringList{"张三|2026-11-02|90|交房租|张三;李四", "李四|2026-11-03|30|买菜"}
            << QStringList{"张三=90.00", "李四=30.00"}
            << QStringList{"张三=55.00", "李四=55.00", "王五=10.00"};
        // 赵六 is no member but pays, so shares the 10.00 (3.34 to the first
        // in plan order, 张三); 20.00 by exact amounts; 7 by shares 2 and 1,
        // the fen left to the larger remainder.
        QTest::newRow("exact amounts, shares and a payer outside the table")
            << QStringList{"张三", "李四"}
            << QStringList{"赵六|2026-11-02|10|买菜",
                           "张三|2026-11-03|20|水果|李四=12.30;赵六=7.70",
                           "李四|2026-11-04|0.07|其他|张三:2;李四:1"}
            << QStringList{"张三=20.00", "赵六=10.00", "李四=0.07"}
            << QStringList{"李四=15.65", "赵六=11.03", "张三=3.39"};
    }
    void shares() {
        QFETCH(QStringList, members);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, paid);
        QFETCH(QStringList, shares);
        const LedgerStats stats = statsOf(rows, members);
        QCOMPARE(linesOf(stats.byMember(), &LedgerStats::MemberTotal::name), paid);
        QCOMPARE(linesOf(stats.byShare(), &LedgerStats::MemberTotal::name), shares);
    }

    // The service gives the members: today's for the ledger, a period's own
    // once audited, though one has left since. A reimbursement is no spending.
    void serviceSharesAmongTheMembers() {
        TestInstall install;
        LedgerService ledger;
        ledger.addExpense({QStringLiteral("张三"), QStringLiteral("2026-11-02"),
                           QStringLiteral("90"), QStringLiteral("交房租"), QString(),
                           participantsOf(QStringLiteral("张三:2;李四:1"))});
        ledger.addExpense({QStringLiteral("李四"), QStringLiteral("2026-11-03"),
                           QStringLiteral("30"), QStringLiteral("买菜"), QString()});
        ledger.recordReimbursement({0, QStringLiteral("李四"), QStringLiteral("张三"),
                                    QStringLiteral("20"), QStringLiteral("2026-11-04"), QString()});
        const QStringList paid{"张三=90.00", "李四=30.00"};
        const QStringList shares{"张三=70.00", "李四=40.00", "王五=10.00"};
        ExpenseSelection selection;
        QCOMPARE(linesOf(ledger.stats(selection).byMember(), &LedgerStats::MemberTotal::name),
                 paid);
        QCOMPARE(linesOf(ledger.stats(selection).byShare(), &LedgerStats::MemberTotal::name),
                 shares);

        const qlonglong period = *ledger.audit().period;
        ledger.removeMember(QStringLiteral("王五"));
        selection.from = ExpenseSelection::From::Period;
        selection.period = period;
        QCOMPARE(linesOf(ledger.stats(selection).byMember(), &LedgerStats::MemberTotal::name),
                 paid);
        QCOMPARE(linesOf(ledger.stats(selection).byShare(), &LedgerStats::MemberTotal::name),
                 shares);
    }

    // Reads just the selected rows; a bad amount names its record.
    void ofReadsTheSelection() {
        TestInstall install;
        install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-11-02"),
                           QStringLiteral("10"));
        const qlonglong bad = install.addExpense(
            QStringLiteral("李四"), QStringLiteral("2026-11-03"), QStringLiteral("12,50"));
        LedgerService ledger;
        ExpenseSelection selection;
        selection.name = QStringLiteral("张三");
        QCOMPARE(
            linesOf(ledger.stats(selection).byMember(), &LedgerStats::MemberTotal::name),
            QStringList{"张三=10.00"});
        selection.name.reset();
        const QString message = errorOf([&] { ledger.stats(selection); });
        QVERIFY2(message.contains(QStringLiteral("序号 %1").arg(bad)) &&
                     message.contains(QStringLiteral("'12,50'")),
                 qPrintable(message));
    }
};

QTEST_GUILESS_MAIN(TestLedgerStats)
#include "test_ledger_stats.moc"

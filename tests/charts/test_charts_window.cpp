/*
 * Drives the charts window through Qt Test, running the tests that have a _data slot once per
 * storage backend. Each test builds a ChartsFixture and adds expenses to its TestInstall before
 * calling open(). open() creates the main window, unlocks it, and only then opens ChartsWindow
 * over that window's LedgerService. The fixture's readers find the chart and label widgets by
 * object name and flatten them into "label=value" strings with two decimals, so each check
 * compares plain string lists. Hover checks emit the series' hovered signals directly and read the
 * hover label.
 */
#include "BoxAnswerer.h"
#include "Find.h"
#include "TestInstall.h"
#include "Unlock.h"
#include "app/MainWindow.h"
#include "charts/ChartsWindow.h"
#include "ledger/Participants.h"
#include "service/LedgerService.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QTest>
#include <memory>

namespace {

// An unlocked main window over a fresh install, and the charts window over its ledger.
struct ChartsFixture {
    // The install is built first, so rows can go into its store before open() reads them.
    explicit ChartsFixture(const QString& backend) : install(backend) {}

    void open() {
        form = std::make_unique<MainWindow>();
        form->show();
        unlock(*form);
        // The charts window is parented to the main window and is given that window's ledger
        // service, so both follow the same ledger.
        charts = new ChartsWindow(ledger(), form.get());
        charts->open();
    }
    LedgerService& ledger() { return *child<LedgerService>(form.get(), "LedgerService"); }
    QChart* chart(const char* name) { return child<QChartView>(charts, name)->chart(); }
    QString note() { return child<QLabel>(charts, "ChartsNote")->text(); }
    QString hover() { return child<QLabel>(charts, "ChartsHover")->text(); }
    QComboBox* scope() { return child<QComboBox>(charts, "ChartsScope"); }

    // "label=value" for each bar, the label from the category axis.
    QStringList bars(const char* name) {
        QChart* c = chart(name);
        // A chart with no data has no series, so this returns an empty list instead of failing on
        // constFirst().
        if (c->series().isEmpty())
            return {};
        // Expects the first series to be a bar series and the first horizontal axis to be a
        // category axis; bar i is paired with category i.
        auto* series = qobject_cast<QBarSeries*>(c->series().constFirst());
        auto* axis = qobject_cast<QBarCategoryAxis*>(c->axes(Qt::Horizontal).constFirst());
        QBarSet* set = series->barSets().constFirst();
        QStringList lines;
        for (int i = 0; i < set->count(); ++i)
            lines << axis->at(i) + QLatin1Char('=') + QString::number(set->at(i), 'f', 2);
        return lines;
    }
    // Only the first bar set is returned; the tests emit its hovered signal with a bar index.
    QBarSet* barSet(const char* name) {
        return qobject_cast<QBarSeries*>(chart(name)->series().constFirst())
            ->barSets()
            .constFirst();
    }
    QList<QPieSlice*> slices() {
        QChart* c = chart("ItemChart");
        // The item chart is a pie; an empty chart gives no slices.
        return c->series().isEmpty()
                   ? QList<QPieSlice*>()
                   : qobject_cast<QPieSeries*>(c->series().constFirst())->slices();
    }
    QStringList pie() {
        QStringList lines;
        for (QPieSlice* slice : slices())
            lines << slice->label() + QLatin1Char('=') + QString::number(slice->value(), 'f', 2);
        return lines;
    }

    TestInstall install;
    std::unique_ptr<MainWindow> form;
    // A plain pointer, because the window is parented to form, which the unique_ptr owns.
    ChartsWindow* charts = nullptr;
};

// 张三 150.50, 李四 39.50, 王五 40.00; nothing in December.
void addAutumn(TestInstall& install) {
    install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-10-30 12:00:00"),
                       QStringLiteral("30"), QStringLiteral("买菜"));
    install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-11-02 10:00:00"),
                       QStringLiteral("120.5"), QStringLiteral("交房租"));
    install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-11-05"), QStringLiteral("39.5"),
                       QStringLiteral("水果"));
    install.addExpense(QStringLiteral("王五"), QStringLiteral("2027-01-03 19:00:00"),
                       QStringLiteral("40"), QStringLiteral("买菜"));
}

// Members sort by amount, largest first: 30+120.5=150.50, then 40.00, then 39.50.
const QStringList autumnMembers{"张三=150.50", "王五=40.00", "李四=39.50"};
// Item totals add up across members: the two rows of one item give 30+40=70.00.
const QStringList autumnItems{"交房租 120.50 元=120.50", "买菜 70.00 元=70.00",
                              "水果 39.50 元=39.50"};
// Months run unbroken from the first to the last. The empty December still gets a 0.00 bar, and
// November is 120.5+39.5=160.00.
const QStringList autumnMonths{"2026-10=30.00", "2026-11=160.00", "2026-12=0.00", "2027-01=40.00"};

} // namespace

class TestChartsWindow : public QObject {
    Q_OBJECT

private slots:
    // One row per backend, so the test runs against each.
    void chartsFollowTheLedgerAndThePeriod_data() { TestInstall::addBackendRows(); }
    void chartsFollowTheLedgerAndThePeriod() {
        QFETCH(QString, backend);
        ChartsFixture w(backend);
        addAutumn(w.install);
        w.open();
        QVERIFY(w.charts->isVisible());
        QVERIFY(w.charts->isWindow());
        QCOMPARE(w.charts->windowTitle(), QStringLiteral("统计图"));
        QCOMPARE(w.scope()->currentText(), QStringLiteral("当前显示的记录"));
        QCOMPARE(w.bars("MemberChart"), autumnMembers);
        QCOMPARE(w.pie(), autumnItems);
        QCOMPARE(w.bars("MonthChart"), autumnMonths);

        // Hovering gives the exact amount, and takes it away again.
        emit w.barSet("MemberChart")->hovered(true, 0);
        QCOMPARE(w.hover(), QStringLiteral("张三：150.50 元"));
        // Index 2 is the zero-height December bar, which still reports its amount.
        emit w.barSet("MonthChart")->hovered(true, 2);
        QCOMPARE(w.hover(), QStringLiteral("2026-12：0.00 元"));
        emit w.slices().at(0)->hovered(true);
        QCOMPARE(w.hover(), QStringLiteral("交房租：120.50 元"));
        // Hovering a slice also explodes it; hovering off clears the text.
        QVERIFY(w.slices().at(0)->isExploded());
        emit w.slices().at(0)->hovered(false);
        QVERIFY(!w.hover().contains(QStringLiteral("交房租")));

        // A row added in the main window reaches the open charts.
        w.ledger().addExpense({QStringLiteral("李四"), QStringLiteral("2026-12-24 09:00:00"),
                              QStringLiteral("10"), QStringLiteral("买菜"), QString()});
        // QTRY waits for the refresh that follows the add. 39.5+10=49.50 moves this member above
        // the one at 40.00.
        QTRY_COMPARE(w.bars("MemberChart"),
                     (QStringList{"张三=150.50", "李四=49.50", "王五=40.00"}));
        QCOMPARE(w.bars("MonthChart"), (QStringList{"2026-10=30.00", "2026-11=160.00",
                                                    "2026-12=10.00", "2027-01=40.00"}));

        // The grid filtered to one member: the charts cover what it shows.
        w.ledger().showLedger(LedgerFilter::ofMember(QStringLiteral("张三")));
        QTRY_COMPARE(w.bars("MemberChart"), QStringList{"张三=150.50"});
        // Under one member's filter the months span only that member's rows: 30.00 in October and
        // 120.50 in November, with no empty months after.
        QCOMPARE(w.bars("MonthChart"), (QStringList{"2026-10=30.00", "2026-11=120.50"}));
        w.ledger().showLedger(LedgerFilter::all(LedgerFilter::Order::Stored));
        QTRY_COMPARE(w.bars("MemberChart").size(), 3);

        // After the audit the grid shows no row; the period holds them all.
        w.ledger().audit();
        // After the audit no rows are shown, so all three charts lose their series.
        QTRY_VERIFY(w.bars("MemberChart").isEmpty());
        QVERIFY(w.pie().isEmpty());
        QVERIFY(w.bars("MonthChart").isEmpty());
        const QList<PeriodSummary> periods = w.ledger().periods();
        // The scope lists the current view first, then one entry per period.
        QCOMPARE(w.scope()->count(), 1 + periods.size());
        w.scope()->setCurrentIndex(1);
        QCOMPARE(w.scope()->currentText(), periods.constFirst().title());
        // The first period holds all five rows, so the shared item is 30+40+10=80.00.
        QCOMPARE(w.bars("MemberChart"), (QStringList{"张三=150.50", "李四=49.50", "王五=40.00"}));
        QCOMPARE(w.pie(), (QStringList{"交房租 120.50 元=120.50", "买菜 80.00 元=80.00",
                                       "水果 39.50 元=39.50"}));

        // The chosen period stays chosen while the ledger goes on.
        w.ledger().addExpense({QStringLiteral("王五"), QStringLiteral("2027-02-01"),
                              QStringLiteral("8"), QStringLiteral("交网费"), QString()});
        // The expected value is the one already shown, so QTRY cannot wait for a change. A fixed
        // wait lets any pending refresh run before checking that the period stayed chosen.
        QTest::qWait(50);
        QCOMPARE(w.scope()->currentIndex(), 1);
        QCOMPARE(w.bars("MemberChart"), (QStringList{"张三=150.50", "李四=49.50", "王五=40.00"}));
        w.scope()->setCurrentIndex(0);
        // Back on the current view, only the row added after the audit is shown.
        QCOMPARE(w.bars("MemberChart"), QStringList{"王五=8.00"});
        QCOMPARE(w.pie(), QStringList{"交网费 8.00 元=8.00"});
        QCOMPARE(w.bars("MonthChart"), QStringList{"2027-02=8.00"});
    }

    // The member chart shows what each paid or what each consumed; an
    // expense for two of three counts for those two only, and paying back
    // is no spending.
    void memberChartPaidOrConsumed() {
        ChartsFixture w(QStringLiteral("sqlite"));
        addAutumn(w.install);
        w.open();
        auto* figure = child<QComboBox>(w.charts, "ChartsMemberFigure");
        // The member chart starts on amounts paid.
        QCOMPARE(figure->currentText(), QStringLiteral("已付"));
        w.ledger().addExpense(
            {QStringLiteral("王五"), QStringLiteral("2026-12-24"), QStringLiteral("60"),
             QStringLiteral("买菜"), QString(),
             *ParticipantRules::fromText(QStringLiteral("李四;王五")).participants});
        // The reimbursement is not counted as paid. The member receiving it stays at 150.50, while
        // the 60.00 payer goes from 40 to 100.00.
        w.ledger().recordReimbursement({0, QStringLiteral("李四"), QStringLiteral("张三"),
                                        QStringLiteral("50"), QStringLiteral("2026-12-25"),
                                        QString()});
        QTRY_COMPARE(w.bars("MemberChart"),
                     (QStringList{"张三=150.50", "王五=100.00", "李四=39.50"}));

        // 230.00 for all three: 76.67, 76.67, 76.66; 60.00 for 李四 and 王五.
        figure->setCurrentIndex(1);
        QCOMPARE(w.chart("MemberChart")->title(), QStringLiteral("每人应摊"));
        // The 60.00 adds 30.00 to each of its two participants. Of 230.00 over three, the test
        // expects 76.67+30=106.67 and 76.66+30=106.66, and 76.67 for the third member.
        QCOMPARE(w.bars("MemberChart"), (QStringList{"李四=106.67", "王五=106.66", "张三=76.67"}));
        emit w.barSet("MemberChart")->hovered(true, 0);
        QCOMPARE(w.hover(), QStringLiteral("李四：106.67 元"));
        // Switching the figure leaves the pie unchanged, with 70+60=130.00 for the shared item.
        QCOMPARE(w.pie(), (QStringList{"买菜 130.00 元=130.00", "交房租 120.50 元=120.50",
                                       "水果 39.50 元=39.50"}));

        figure->setCurrentIndex(0);
        // Switching back restores the paid amounts.
        QCOMPARE(w.bars("MemberChart"), (QStringList{"张三=150.50", "王五=100.00", "李四=39.50"}));
    }

    // Names left empty or typed as blanks get the label, a bar each.
    void unnamedPayersAreLabelled_data() { TestInstall::addBackendRows(); }
    void unnamedPayersAreLabelled() {
        QFETCH(QString, backend);
        ChartsFixture w(backend);
        // An empty name and a blank name both get the unnamed label but stay separate bars. The
        // second gets " (2)" and sorts by its own 5.00.
        w.install.addExpense(QStringLiteral(""), QStringLiteral("2026-11-02"),
                             QStringLiteral("36"));
        w.install.addExpense(QStringLiteral("  "), QStringLiteral("2026-11-03"),
                             QStringLiteral("5"));
        w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-11-04"),
                             QStringLiteral("20"));
        w.open();
        QCOMPARE(w.bars("MemberChart"),
                 (QStringList{"（未填姓名）=36.00", "张三=20.00", "（未填姓名） (2)=5.00"}));
        emit w.barSet("MemberChart")->hovered(true, 0);
        QCOMPARE(w.hover(), QStringLiteral("（未填姓名）：36.00 元"));
    }

    // The pie names the eight largest items and puts the others together,
    // exactly; an item typed at full length is cut short in the legend
    // only, and items shown or cut alike get a slice each, told apart.
    void itemChartNamesTheLargestEight() {
        ChartsFixture w(QStringLiteral("sqlite"));
        // Four repeats cut to 50 characters, which the test expects to be shortened in the legend.
        const QString longItem =
            QStringLiteral("二〇二六年第四季度小区物业费").repeated(4).left(50);
        const QString alike = QStringLiteral("二〇二六年第三季度小区物业费");
        const QStringList rows{"房租=900", longItem + "=80", "=60",     "  =50",
                               "买菜=40",  "外卖=30",        "打车=20", alike + "=10",
                               "其他=5",   "零食=0.004",     "书=0.004"};
        for (const QString& row : rows) {
            // The row is split at the last '=', so the item text before it can hold any
            // characters; an empty left part stores no item.
            const qsizetype split = row.lastIndexOf(QLatin1Char('='));
            w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-11-02"),
                                 row.mid(split + 1), row.left(split));
        }
        w.open();
        QStringList pie = w.pie();
        // Eleven rows give eight named slices plus one slice for the rest.
        QCOMPARE(pie.size(), 9);
        const QString longLabel = pie.takeAt(1);
        // The long label keeps its first four characters and an ellipsis instead of the full text,
        // but its amount stays whole.
        QVERIFY2(longLabel.endsWith(QStringLiteral(" 80.00 元=80.00")) &&
                     longLabel.startsWith(longItem.left(4)) && longLabel.contains(QChar(0x2026)) &&
                     !longLabel.contains(longItem),
                 qPrintable(longLabel));
        // 5 + 0.004 + 0.004: 5.01, not 5.00 from the rounded totals.
        QCOMPARE(pie, (QStringList{"房租 900.00 元=900.00", "（未填项目） 60.00 元=60.00",
                                   "（未填项目） (2) 50.00 元=50.00", "买菜 40.00 元=40.00",
                                   "外卖 30.00 元=30.00", "打车 20.00 元=20.00",
                                   "二〇二六年… (2) 10.00 元=10.00", "其他 5.01 元=5.01"}));
        // Hover shows the full item text. The unnamed second slice keeps its " (2)", while the
        // similar item at index 7 shows its full name with no suffix.
        emit w.slices().at(1)->hovered(true);
        QCOMPARE(w.hover(), longItem + QStringLiteral("：80.00 元"));
        emit w.slices().at(3)->hovered(true);
        QCOMPARE(w.hover(), QStringLiteral("（未填项目） (2)：50.00 元"));
        emit w.slices().at(7)->hovered(true);
        QCOMPARE(w.hover(), alike + QStringLiteral("：10.00 元"));
    }

    // A stored amount that cannot be added is said in the window, no box;
    // once the row is gone the charts come back.
    void badAmountIsSaidInTheWindow_data() { TestInstall::addBackendRows(); }
    void badAmountIsSaidInTheWindow() {
        QFETCH(QString, backend);
        ChartsFixture w(backend);
        addAutumn(w.install);
        // A comma decimal cannot be added. The row's id is kept to match it in the note and to
        // delete it later.
        const qlonglong bad = w.install.addExpense(
            QStringLiteral("李四"), QStringLiteral("2026-11-06"), QStringLiteral("12,50"));
        // Its boxes() list is checked at the end: the error must show in the note, not in a
        // dialog.
        BoxAnswerer answerer;
        w.open();
        QVERIFY2(w.note().contains(QStringLiteral("'12,50'")) &&
                     w.note().contains(QStringLiteral("序号 %1").arg(bad)),
                 qPrintable(w.note()));
        // One bad amount empties all three charts rather than skipping that row.
        QVERIFY(w.bars("MemberChart").isEmpty());
        QVERIFY(w.pie().isEmpty());
        QVERIFY(w.bars("MonthChart").isEmpty());
        QVERIFY(w.ledger().deleteExpense(QStringLiteral("李四"), bad));
        // Once the bad row is deleted, the autumn figures return.
        QTRY_COMPARE(w.bars("MemberChart"), autumnMembers);
        QVERIFY2(!w.note().contains(QStringLiteral("12,50")), qPrintable(w.note()));
        QVERIFY(answerer.boxes().isEmpty());
    }
};

// Builds a main() that runs this test class inside a Qt application.
QTEST_MAIN(TestChartsWindow)
#include "test_charts_window.moc"

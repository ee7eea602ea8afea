#include "charts/ChartsWindow.h"

#include "app/EventBoundary.h"
#include "app/Widgets.h"
#include "charts/LedgerStats.h"
#include "settlement/PlanText.h"
#include "core/QuillError.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegend>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <functional>

namespace {

const char hoverHint[] =
    QT_TRANSLATE_NOOP("ChartsWindow", "把鼠标移到柱形或扇形上，可看到准确金额。");

// What a bar or a slice says: "张三：120.50 元".
QString amountLine(const QString& label, Money total) {
    return ChartsWindow::tr("%1：%2 元").arg(label, total.text());
}

double yuan(Money money) {
    return double(money.fen()) / 100.0;
}

// The window's font, with the Simplified Chinese face of Noto CJK before any
// other face that has Han glyphs: the charts' own themes ask for Arial.
QFont chartFont(const QFont& base, int pointSize, bool bold = false) {
    QFont font = base;
    font.setFamilies({base.family(), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

QChart* emptyChart(const QString& title, const QFont& base, bool legend) {
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->setTitleFont(chartFont(base, 11, true));
    chart->legend()->setFont(chartFont(base, 9));
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->setVisible(legend);
    // Whole on hover when a narrow window still cuts a label.
    chart->legend()->setShowToolTips(true);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

QChartView* chartView(QWidget* parent, const char* name, const QString& title, bool legend) {
    auto* view = new QChartView(emptyChart(title, parent->font(), legend), parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(320, 240);
    return view;
}

// A new chart rather than the old one emptied: a removed axis's labels are
// deleted only later and still draw meanwhile; the old chart leaves the
// scene at once.
void clearChart(QChartView* view) {
    QChart* old = view->chart();
    view->setChart(emptyChart(old->title(), old->titleFont(), old->legend()->isVisible()));
    // Deleted later: a signal of the old chart may be what runs now.
    old->deleteLater();
}

// A category axis needs distinct labels, and so do the slices' to be told
// apart: two names or items shown alike (an empty one and one typed as
// blanks) still get a bar or a slice each.
QStringList distinctLabels(const QStringList& texts) {
    QStringList labels;
    for (const QString& text : texts) {
        QString label = text;
        for (int copy = 2; labels.contains(label); ++copy)
            label = QStringLiteral("%1 (%2)").arg(text).arg(copy);
        labels << label;
    }
    return labels;
}

// The legend has at most two fifths of the item chart's width and cuts
// what does not fit at its end, the amount first: an item's text longer
// than six ideographs is cut to five and "…" there, so the amount still
// fits. The hover shows the text whole.
QString legendText(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    // elidedText wants a pixel to spare for what fits exactly.
    return metrics.elidedText(text, Qt::ElideRight,
                              metrics.horizontalAdvance(QString(6, QChar(0x6C49))) + 1);
}

} // namespace

ChartsWindow::ChartsWindow(LedgerService& ledgerService, QWidget* parent)
    : QWidget(parent, Qt::Window), service(ledgerService) {
    setObjectName(QStringLiteral("ChartsWindow"));
    setWindowTitle(tr("统计图"));
    resize(1040, 760);

    scopeBox = new QComboBox(this);
    scopeBox->setObjectName(QStringLiteral("ChartsScope"));
    scopeBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    scopeBox->addItem(tr("当前显示的记录"));
    memberFigureBox = new QComboBox(this);
    memberFigureBox->setObjectName(QStringLiteral("ChartsMemberFigure"));
    memberFigureBox->addItems({tr("已付"), tr("应摊")});
    auto* scope = new QHBoxLayout;
    scope->addWidget(new QLabel(tr("统计范围："), this));
    scope->addWidget(scopeBox);
    scope->addSpacing(16);
    scope->addWidget(new QLabel(tr("每人按："), this));
    scope->addWidget(memberFigureBox);
    scope->addStretch();

    note = new QLabel(this);
    note->setObjectName(QStringLiteral("ChartsNote"));
    note->setWordWrap(true);
    note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    hover = new QLabel(tr(hoverHint), this);
    hover->setObjectName(QStringLiteral("ChartsHover"));

    memberView = chartView(this, "MemberChart", tr("每人支出"), false);
    itemView = chartView(this, "ItemChart", tr("各项支出"), true);
    monthView = chartView(this, "MonthChart", tr("每月支出"), false);
    auto* charts = new QGridLayout;
    charts->addWidget(memberView, 0, 0);
    charts->addWidget(itemView, 0, 1);
    charts->addWidget(monthView, 1, 0, 1, 2);

    auto* closeButton = new QPushButton(tr("关闭"), this);
    closeButton->setObjectName(QStringLiteral("ChartsClose"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(hover, 1);
    buttons->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(scope);
    layout->addWidget(note);
    layout->addLayout(charts, 1);
    layout->addLayout(buttons);

    pendingRefresh.setSingleShot(true);
    pendingRefresh.setInterval(0);
    connect(&pendingRefresh, &QTimer::timeout, this,
            [this] { EventBoundary::run([this] { refresh(); }); });
    for (QComboBox* box : {scopeBox, memberFigureBox}) {
        connect(box, &QComboBox::currentIndexChanged, this,
                [this] { EventBoundary::run([this] { refresh(); }); });
    }
    // Expenses and periods are charted; members are not.
    connect(&service, &LedgerService::changed, this, [this](LedgerService::Parts parts) {
        if (parts & (LedgerService::Part::Expenses | LedgerService::Part::Periods))
            refreshSoon();
    });
    // The grid shows other rows (a filter, an add): the shown rows changed.
    connect(&service, &LedgerService::ledgerShown, this, [this] {
        if (scopeBox->currentIndex() == 0)
            refreshSoon();
    });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
}

void ChartsWindow::open() {
    showOverParent(this);
    refresh();
}

void ChartsWindow::refreshSoon() {
    if (isVisible())
        pendingRefresh.start();
}

void ChartsWindow::refresh() {
    pendingRefresh.stop();
    if (!isVisible())
        return;
    QString periodsProblem;
    try {
        fillScopes(service.periods());
    } catch (const QuillError& error) {
        // The shown rows can still be charted without the list of periods.
        periodsProblem = tr("账期列表无法读取：%1").arg(error.message());
    }
    try {
        showStats(service.stats(chosenSelection()));
        if (!periodsProblem.isEmpty())
            note->setText(note->text() + QLatin1Char('\n') + periodsProblem);
    } catch (const QuillError& error) {
        // Said here rather than in a box: the window refreshes on every write.
        clearCharts();
        note->setText(tr("无法统计：%1").arg(error.message()) +
                      (periodsProblem.isEmpty() ? QString() : QLatin1Char('\n') + periodsProblem));
    }
}

void ChartsWindow::fillScopes(const QList<PeriodSummary>& periods) {
    const QVariant chosen = scopeBox->currentData();
    const QSignalBlocker quiet(scopeBox);
    while (scopeBox->count() > 1)
        scopeBox->removeItem(1);
    int again = 0;
    for (const PeriodSummary& period : periods) {
        scopeBox->addItem(period.title(), period.id);
        if (chosen.isValid() && chosen.toLongLong() == period.id)
            again = scopeBox->count() - 1;
    }
    scopeBox->setCurrentIndex(again);
}

ExpenseSelection ChartsWindow::chosenSelection() const {
    ExpenseSelection selection;
    const QVariant period = scopeBox->currentData();
    if (period.isValid()) {
        selection.from = ExpenseSelection::From::Period;
        selection.period = period.toLongLong();
    } else {
        selection.from = ExpenseSelection::From::Shown;
    }
    return selection;
}

void ChartsWindow::clearCharts() {
    for (QChartView* view : {memberView, itemView, monthView})
        clearChart(view);
    showHover({});
}

void ChartsWindow::showHover(const QString& text) {
    if (text.isEmpty()) {
        hover->setText(tr(hoverHint));
        QToolTip::hideText();
        return;
    }
    hover->setText(text);
    QToolTip::showText(QCursor::pos(), text, this);
}

namespace {

// One bar per label, its exact amount shown on hover.
void drawBars(QChart* chart, const QStringList& labels, const QList<Money>& totals,
              const std::function<void(const QString&)>& hovered, int labelAngle) {
    const QStringList categoryTexts = distinctLabels(labels);
    auto* bars = new QBarSet(ChartsWindow::tr("支出"));
    QStringList lines;
    double low = 0;
    double high = 0;
    for (qsizetype i = 0; i < totals.size(); ++i) {
        const double value = yuan(totals[i]);
        bars->append(value);
        low = std::min(low, value);
        high = std::max(high, value);
        lines << amountLine(categoryTexts[i], totals[i]);
    }
    QObject::connect(bars, &QBarSet::hovered, chart, [lines, hovered](bool on, int index) {
        hovered(on && index >= 0 && index < lines.size() ? lines[index] : QString());
    });
    auto* series = new QBarSeries;
    series->append(bars);
    chart->addSeries(series);

    const QFont labelFont = chartFont(chart->titleFont(), 9);
    auto* categories = new QBarCategoryAxis;
    categories->append(categoryTexts);
    categories->setLabelsFont(labelFont);
    categories->setLabelsAngle(labelAngle);
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);

    auto* values = new QValueAxis;
    values->setRange(low, high > low ? high : low + 1);
    values->applyNiceNumbers();
    values->setLabelFormat(high - low >= 10 ? QStringLiteral("%.0f") : QStringLiteral("%.2f"));
    values->setLabelsFont(labelFont);
    values->setTitleText(ChartsWindow::tr("元"));
    values->setTitleFont(labelFont);
    chart->addAxis(values, Qt::AlignLeft);
    series->attachAxis(values);
}

} // namespace

void ChartsWindow::showStats(const LedgerStats& stats) {
    // Every list is read before anything is drawn, so a total out of range
    // leaves the charts empty rather than half drawn.
    const bool shares = memberFigureBox->currentIndex() == 1;
    const QList<LedgerStats::MemberTotal> members = shares ? stats.byShare() : stats.byMember();
    const QList<LedgerStats::ItemTotal> items = stats.byItem();
    QList<LedgerStats::MonthTotal> months = stats.byMonth();
    const Money total = stats.total();

    clearCharts();
    memberView->chart()->setTitle(shares ? tr("每人应摊") : tr("每人支出"));
    QStringList notes;
    notes << (stats.rows() == 0
                  ? tr("没有记录。")
                  : tr("共 %1 笔支出，合计 %2 元。").arg(stats.rows()).arg(total.text()));
    if (stats.rowsWithoutMonth() > 0)
        notes
            << tr("%1 笔记录的日期不以“年-月”开头，未计入每月支出。").arg(stats.rowsWithoutMonth());

    const auto hovered = [this](const QString& text) { showHover(text); };

    QStringList names;
    QList<Money> memberTotals;
    for (const LedgerStats::MemberTotal& member : members) {
        names << PlanText::shownName(member.name);
        memberTotals << member.total;
    }
    if (!members.isEmpty())
        drawBars(memberView->chart(), names, memberTotals, hovered, members.size() > 8 ? -45 : 0);

    auto* slices = new QPieSeries;
    // Told apart as cut for the legend too: two long items may start alike.
    const QFont legendFont = itemView->chart()->legend()->font();
    QStringList itemTexts;
    QStringList legendTexts;
    for (const LedgerStats::ItemTotal& item : items) {
        itemTexts << LedgerStats::shownItem(item.item);
        legendTexts << legendText(itemTexts.constLast(), legendFont);
    }
    itemTexts = distinctLabels(itemTexts);
    legendTexts = distinctLabels(legendTexts);
    QStringList leftOut;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const Money itemTotal = items[i].total;
        // A slice can only stand for a positive amount.
        if (itemTotal <= Money()) {
            if (itemTotal < Money())
                leftOut << amountLine(itemTexts[i], itemTotal);
            continue;
        }
        QPieSlice* slice =
            slices->append(tr("%1 %2 元").arg(legendTexts[i], itemTotal.text()), yuan(itemTotal));
        const QString line = amountLine(itemTexts[i], itemTotal);
        connect(slice, &QPieSlice::hovered, this, [this, slice, line](bool on) {
            slice->setExploded(on);
            showHover(on ? line : QString());
        });
    }
    slices->setPieSize(0.8);
    itemView->chart()->addSeries(slices);
    if (!leftOut.isEmpty())
        notes << tr("合计为负的项目未画入饼图：%1").arg(leftOut.join(tr("，")));

    if (months.size() > mostMonthsDrawn) {
        notes << tr("记录跨 %1 个月，每月支出只画出最近 %2 个月（%3 起）。")
                     .arg(months.size())
                     .arg(mostMonthsDrawn)
                     .arg(months[months.size() - mostMonthsDrawn].month);
        months = months.mid(months.size() - mostMonthsDrawn);
    }
    QStringList monthNames;
    QList<Money> monthTotals;
    for (const LedgerStats::MonthTotal& month : months) {
        monthNames << month.month;
        monthTotals << month.total;
    }
    if (!months.isEmpty())
        drawBars(monthView->chart(), monthNames, monthTotals, hovered,
                 months.size() > 12 ? -90 : 0);

    note->setText(notes.join(QLatin1Char('\n')));
}

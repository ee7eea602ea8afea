#pragma once

#include "service/LedgerService.h"

#include <QTimer>
#include <QWidget>

class LedgerStats;
class QChartView;
class QComboBox;
class QLabel;

// "统计图": spending per member (what each paid, or what each consumed as
// the plan divides it), per item (the largest eight and the rest, as
// LedgerStats::byItem gives them) and per month, over the rows the main grid
// shows or over one audited period. A window of its own beside the main
// window; it follows the ledger while it is open. Hovering a bar or a slice
// shows its exact amount.
class ChartsWindow : public QWidget {
    Q_OBJECT

public:
    ChartsWindow(LedgerService& service, QWidget* parent);

    // Shows the window, raised, with the periods and the charts read again.
    void open();
    // Reads the periods and the chosen expenses again, keeping the chosen
    // period while it exists (else the shown rows); does nothing while the
    // window is hidden.
    void refresh();

    // The most months the month chart draws: the latest ones. A date typed
    // with a wrong year could span centuries of empty bars otherwise.
    static constexpr int mostMonthsDrawn = 120;

private:
    void fillScopes(const QList<PeriodSummary>& periods);
    ExpenseSelection chosenSelection() const;
    void showStats(const LedgerStats& stats);
    void clearCharts();
    void showHover(const QString& text);
    // Many writes and grid changes come in a row: one refresh after them.
    void refreshSoon();

    LedgerService& service;
    QComboBox* scopeBox = nullptr;
    // The member chart's figure: 0 已付 (LedgerStats::byMember), 1 应摊 (byShare).
    QComboBox* memberFigureBox = nullptr;
    QLabel* note = nullptr;
    QLabel* hover = nullptr;
    QChartView* memberView = nullptr;
    QChartView* itemView = nullptr;
    QChartView* monthView = nullptr;
    QTimer pendingRefresh;
};

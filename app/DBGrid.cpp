#include "app/DBGrid.h"

#include "app/Dialogs.h"
#include "app/EventBoundary.h"
#include "core/QuillError.h"

#include <QHeaderView>
#include <QScrollBar>

DBGrid::DBGrid(DatasetModel& model, QList<GridColumn> columns, QWidget* parent)
    : QTableView(parent), gridModel(&model) {
    gridModel->setColumns(std::move(columns));
    setModel(gridModel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    // Tab moves to the next control; the arrow keys move in the grid.
    setTabKeyNavigation(false);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setMinimumWidth(14);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    applyColumns();

    // Everything below runs from the event loop, where a failed read of the
    // rows must be reported, not thrown.
    connect(gridModel, &QAbstractItemModel::modelReset, this,
            [this] {
                EventBoundary::run([this] {
                    applyColumns();
                    markRow(gridModel->walkPosition());
                });
            });
    // A read that fails while the view scrolls is reported once control is
    // back in the event loop, not inside the view's own drawing or scrolling.
    connect(
        gridModel, &DatasetModel::readFailed, this,
        [](const QString& message) { EventBoundary::run([&] { Dialogs::errorReport(message); }); },
        Qt::QueuedConnection);
    connect(gridModel, &DatasetModel::walkEnded, this,
            [this](int row) { EventBoundary::run([&] { markRow(row); }); });
    connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] {
        QScrollBar* bar = verticalScrollBar();
        if (bar->value() < bar->maximum() || !gridModel->canFetchMore({}))
            return;
        fetchToTheEnd();
        scrollToBottom();
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                gridModel->setMarkedRow(current.isValid() ? current.row() : -1);
                // A line the person chose wins over where an earlier walk ended.
                if (current.isValid() && !followingWalk)
                    gridModel->dropPendingWalk();
            });
}

int DBGrid::currentRow() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

QModelIndex DBGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (action == MoveEnd && (modifiers & Qt::ControlModifier))
        fetchToTheEnd();
    return QTableView::moveCursor(action, modifiers);
}

void DBGrid::verticalScrollbarValueChanged(int value) {
    // While the scroll bar is dragged the rows stay as they are (a fetch
    // would shrink the handle under the pointer); let go at the bottom, the
    // grid shows the result's last rows.
    if (verticalScrollBar()->isSliderDown())
        return;
    QTableView::verticalScrollbarValueChanged(value);
}

void DBGrid::fetchToTheEnd() {
    if (!gridModel->canFetchMore({}))
        return;
    EventBoundary::run([this] { gridModel->fetchToTheEnd(); });
}

void DBGrid::applyColumns() {
    const QList<GridColumn>& columns = gridModel->columns();
    for (int i = 0; i < columns.size(); ++i) {
        setColumnWidth(i, columns[i].width);
        setColumnHidden(i, !columns[i].visible);
    }
}

void DBGrid::markRow(int row) {
    gridModel->showFetchedRows();
    if (row < 0 || row >= gridModel->rowCount())
        return;
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    while (column < gridModel->columnCount() - 1 && isColumnHidden(column))
        ++column;
    const QModelIndex index = gridModel->index(row, column);
    followingWalk = true;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    followingWalk = false;
    scrollTo(index);
}

QString DBGrid::selectedField() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? gridModel->boundField(index.column()) : QString();
}

QString DBGrid::selectedText() const {
    const QModelIndex index = currentIndex();
    if (!index.isValid() || selectedField().isEmpty())
        return {};
    return gridModel->data(index).toString();
}

#include "app/DBGrid.h"

#include "app/Dialogs.h"
#include "app/EventBoundary.h"
#include "store/Dataset.h"

#include <QHeaderView>
#include <QScrollBar>

DBGrid::DBGrid(Dataset& dataset, QList<GridColumn> columns, QWidget* parent)
    : QTableView(parent), gridModel(new DatasetModel(dataset, std::move(columns), this)) {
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
    // dataset must be reported, not thrown.
    connect(gridModel, &QAbstractItemModel::modelReset, this, [this] {
        EventBoundary::run([this] {
            applyColumns();
            followDataset(gridModel->dataset().currentRow());
        });
    });
    // A read that fails while the view scrolls is reported once control is
    // back in the event loop, not inside the view's own drawing or scrolling.
    connect(
        gridModel, &DatasetModel::readFailed, this,
        [](const QString& message) { EventBoundary::run([&] { Dialogs::errorReport(message); }); },
        Qt::QueuedConnection);
    // Walking a dataset moves its current row many times in one handler; the
    // grid's mark moves once, to where the walk ended.
    connect(&dataset, &Dataset::currentRowChanged, this, [this] {
        if (followQueued)
            return;
        followQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                followQueued = false;
                EventBoundary::run([this] { followDataset(gridModel->dataset().currentRow()); });
            },
            Qt::QueuedConnection);
    });
    connect(verticalScrollBar(), &QAbstractSlider::sliderReleased, this, [this] {
        QScrollBar* bar = verticalScrollBar();
        if (bar->value() < bar->maximum() || !gridModel->canFetchMore({}))
            return;
        fetchToTheEnd();
        scrollToBottom();
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                Dataset& ds = gridModel->dataset();
                if (following || !current.isValid() || !ds.isOpen())
                    return;
                EventBoundary::run([&] { ds.setCurrentRow(current.row()); });
            });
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
    EventBoundary::run([this] {
        gridModel->dataset().fetchAll();
        gridModel->showFetchedRows();
    });
}

void DBGrid::applyColumns() {
    const QList<GridColumn>& columns = gridModel->columns();
    for (int i = 0; i < columns.size(); ++i) {
        setColumnWidth(i, columns[i].width);
        setColumnHidden(i, !columns[i].visible);
    }
}

void DBGrid::followDataset(int row) {
    gridModel->showFetchedRows();
    following = true;
    const int previous = currentIndex().isValid() ? currentIndex().row() : -1;
    if (row >= 0 && row < gridModel->rowCount()) {
        int column = currentIndex().isValid() ? currentIndex().column() : 0;
        while (column < gridModel->columnCount() - 1 && isColumnHidden(column))
            ++column;
        const QModelIndex index = gridModel->index(row, column);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    }
    // Repaint the row indicator of the old and the new current row.
    if (previous >= 0)
        emit gridModel->headerDataChanged(Qt::Vertical, previous, previous);
    if (row >= 0 && row < gridModel->rowCount())
        emit gridModel->headerDataChanged(Qt::Vertical, row, row);
    following = false;
}

QString DBGrid::selectedField() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? gridModel->boundField(index.column()) : QString();
}

QString DBGrid::selectedText() const {
    const QModelIndex index = currentIndex();
    if (!index.isValid() || selectedField().isEmpty())
        return {};
    const int row = gridModel->dataset().currentRow();
    return gridModel->data(gridModel->index(row, index.column())).toString();
}

#include "store/DatasetModel.h"

#include "ledger/ExpenseColumns.h"
#include "store/Dataset.h"
#include "core/QuillError.h"

DatasetModel::DatasetModel(Dataset& dataset, QObject* parent)
    : QAbstractTableModel(parent), source(dataset) {
    rebind();
    connect(&source, &Dataset::reset, this, [this] {
        beginResetModel();
        rebind();
        marked = -1;
        // Listeners that fetch while they hear of the reset get their rows
        // announced afterwards, never while others still wait to hear of it.
        announcingReset = true;
        endResetModel();
        announcingReset = false;
    });
    // A walk through a large result fetches thousands of batches; the grid
    // learns of the new rows once, when control returns to the event loop,
    // not once per batch.
    connect(&source, &Dataset::rowsFetched, this, [this] {
        if (syncQueued)
            return;
        syncQueued = true;
        QMetaObject::invokeMethod(this, &DatasetModel::showFetchedRows, Qt::QueuedConnection);
    });
    // A walk moves the current row many times in one handler; the grid hears
    // once, where the walk ended.
    connect(&source, &Dataset::currentRowChanged, this, [this] {
        walkDropped = false;
        if (walkQueued)
            return;
        walkQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                walkQueued = false;
                if (walkDropped)
                    walkDropped = false;
                else
                    emit walkEnded(walkPosition());
            },
            Qt::QueuedConnection);
    });
}

void DatasetModel::setColumns(QList<GridColumn> columns) {
    beginResetModel();
    gridColumns = std::move(columns);
    rebind();
    endResetModel();
}

void DatasetModel::fetchToTheEnd() {
    source.fetchAll();
    showFetchedRows();
}

void DatasetModel::dropPendingWalk() {
    walkDropped = walkQueued;
}

int DatasetModel::walkPosition() const {
    return source.isOpen() ? source.currentRow() : -1;
}

void DatasetModel::setMarkedRow(int row) {
    if (row == marked)
        return;
    const int previous = marked;
    marked = row;
    // Repaint the row indicator of the old and the new row.
    if (previous >= 0 && previous < shownRows)
        emit headerDataChanged(Qt::Vertical, previous, previous);
    if (row >= 0 && row < shownRows)
        emit headerDataChanged(Qt::Vertical, row, row);
}

std::optional<LoadedExpense> DatasetModel::expenseAt(int row) const {
    if (!source.isOpen() || row < 0 || row >= source.fetchedRowCount())
        return std::nullopt;
    using namespace ExpenseColumns;
    const auto value = [&](Column column) {
        const int index = source.fieldIndex(field(of(column)));
        return index < 0 ? QVariant() : source.valueAt(row, index);
    };
    if (idField < 0)
        return std::nullopt;
    const qlonglong id = value(Id).toLongLong();
    return LoadedExpense{id,          value(Name),   value(DateTime),       value(Amount),
                         value(Item), value(Remark), participants.value(id)};
}

void DatasetModel::setParticipants(QHash<qlonglong, Participants> byId) {
    participants = std::move(byId);
}

void DatasetModel::showFetchedRows() {
    syncQueued = false;
    const int fetched = source.isOpen() ? source.fetchedRowCount() : 0;
    // A view may ask for more rows while it hears of these; it gets them next time.
    if (inserting || announcingReset || fetched <= shownRows)
        return;
    inserting = true;
    beginInsertRows({}, shownRows, fetched - 1);
    shownRows = fetched;
    endInsertRows();
    inserting = false;
}

void DatasetModel::rebind() {
    fieldOfColumn.clear();
    for (const GridColumn& column : gridColumns)
        fieldOfColumn << (source.isOpen() ? source.fieldIndex(column.field) : -1);
    idField = source.isOpen()
                  ? source.fieldIndex(ExpenseColumns::field(ExpenseColumns::of(ExpenseColumns::Id)))
                  : -1;
    shownRows = source.isOpen() ? source.fetchedRowCount() : 0;
}

QString DatasetModel::boundField(int column) const {
    if (column < 0 || column >= gridColumns.size() || fieldOfColumn[column] < 0)
        return {};
    return gridColumns[column].field;
}

int DatasetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shownRows;
}

int DatasetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(gridColumns.size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(gridColumns[index.column()].alignment | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)
        return {};
    // Few rows name their own participants: most ledgers pass here at once.
    if (role == Qt::ToolTipRole && !participants.isEmpty() && idField >= 0) {
        const auto own = participants.constFind(source.valueAt(index.row(), idField).toLongLong());
        if (own != participants.cend())
            return ParticipantRules::summary(*own);
    }
    const int field = fieldOfColumn[index.column()];
    if (field < 0)
        return {};
    const QVariant value = source.valueAt(index.row(), field);
    if (value.isNull())
        return QString();
    return value.toString();
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= gridColumns.size())
            return {};
        if (role == Qt::DisplayRole)
            return gridColumns[section].title;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        return {};
    }
    if (section < 0 || section >= shownRows)
        return {};
    // The row indicator marks the grid's current row.
    if (role == Qt::DisplayRole)
        return section == marked ? QStringLiteral("▶") : QString();
    return {};
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool DatasetModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && (source.canFetchMore() || shownRows < source.fetchedRowCount());
}

void DatasetModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid())
        return;
    // The view asks from its own event handling: nothing may be thrown back into it.
    try {
        source.fetchMore();
    } catch (const QuillError& error) {
        emit readFailed(error.message());
    }
    showFetchedRows();
}

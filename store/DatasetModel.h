#pragma once

#include "ledger/Expense.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <optional>

class Dataset;

// One column of a grid over a dataset.
struct GridColumn {
    QString field;
    QString title;
    int width = 64;
    Qt::Alignment alignment = Qt::AlignCenter;
    bool visible = true;
};

// Shows a dataset's rows in a grid: the grid's columns, read-only, rows
// appearing as the dataset fetches them. A closed dataset shows no rows.
// The grid owns its current row and tells the model, which marks it in the
// row indicator; when the store walks the dataset (a sum, a row added or
// deleted, the rows shown again) the model says where the walk ended.
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit DatasetModel(Dataset& dataset, QObject* parent = nullptr);

    // The columns a grid shows.
    void setColumns(QList<GridColumn> columns);
    const QList<GridColumn>& columns() const { return gridColumns; }
    // The field a column shows, or empty when that field is not in the dataset.
    QString boundField(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Announces the rows the dataset fetched since the grid last heard.
    void showFetchedRows();
    // Fetches every remaining row and announces them; throws QuillError.
    void fetchToTheEnd();

    // Where the store's last walk through the rows ended; -1 for none.
    int walkPosition() const;
    // The person moved the grid's mark: a walk not yet announced is not.
    void dropPendingWalk();

    // The grid's current row, marked in the row indicator; -1 for none.
    void setMarkedRow(int row);

    // The expense a ledger row shows, as an editor loads it (a NULL stays
    // null) with its participants as last given; nothing for a row that is
    // not there or a result without record ids.
    std::optional<LoadedExpense> expenseAt(int row) const;
    // The participants of the rows that name their own, by record id: such
    // a row's tooltip names them (ParticipantRules::summary).
    void setParticipants(QHash<qlonglong, Participants> byId);

signals:
    // The store's walk through the rows ended on `row` (-1: on none); said
    // once, from the event loop, however many rows the walk passed.
    void walkEnded(int row);
    // A fetch the view asked for failed: the rows read before stay, and no
    // further fetch is tried. The view, not the model, tells the user.
    void readFailed(const QString& message);

private:
    void rebind();

    Dataset& source;
    QList<GridColumn> gridColumns;
    QList<int> fieldOfColumn; // dataset field index per grid column, -1 when unbound
    int idField = -1;         // the record id's field, -1 when the result has none
    QHash<qlonglong, Participants> participants;
    int shownRows = 0;
    int marked = -1;
    bool syncQueued = false;
    bool walkQueued = false;
    bool walkDropped = false;
    bool inserting = false;
    bool announcingReset = false;
};

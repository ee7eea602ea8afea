#pragma once

#include "store/DatasetModel.h"

#include <QTableView>

// A read-only grid over the store's rows: titles, a row indicator, column
// and row lines. The grid owns its current row (the mark); it moves it where
// the store's walk through the rows ends (a sum ends on the last row).
class DBGrid : public QTableView {
    Q_OBJECT

public:
    DBGrid(DatasetModel& model, QList<GridColumn> columns, QWidget* parent = nullptr);

    DatasetModel* datasetModel() const { return gridModel; }
    // The marked line, -1 when none is.
    int currentRow() const;
    // The field of the selected column, or empty when none is bound.
    QString selectedField() const;
    // The display text of the selected column in the current row.
    QString selectedText() const;

protected:
    // Ctrl+End goes to the last row of the whole result, not of the rows
    // fetched so far.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void verticalScrollbarValueChanged(int value) override;

private:
    // Fetches every remaining row and shows it.
    void fetchToTheEnd();
    void applyColumns();
    // Marks the line and scrolls to it; nothing for a line that is not there.
    void markRow(int row);

    DatasetModel* gridModel;
    bool followingWalk = false;
};

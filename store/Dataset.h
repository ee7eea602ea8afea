#pragma once

#include "store/DataSource.h"
#include "store/LockWait.h"
#include "store/RowCursor.h"
#include "store/RowStore.h"
#include "store/SqliteCursor.h"
#include "store/SqlStatement.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// A named set of rows from the data source, on a connection of its own: a
// query over a statement, or a cursor over a whole table. Rows are fetched as
// they are needed, so a large result shows its first rows at once; walking to
// the end fetches the rest. Errors are thrown as QuillError.
class Dataset : public QObject {
    Q_OBJECT

public:
    Dataset(const QString& name, const DataSource& source, QObject* parent = nullptr);
    ~Dataset() override;

    const QString& name() const { return datasetName; }

    // The SQL statement. Changing it closes the dataset first.
    void setSql(const SqlStatement& statement);
    void clearSql();
    const SqlStatement& sql() const { return current; }
    // Makes this dataset a cursor over every row of a table.
    void setTable(const QString& table, const QStringList& columns);
    // Whether the data source has the table, asked of its catalog: no row of
    // the table is read. The dataset is left closed.
    bool hasTable(const QString& table);

    // Reads the first rows; the rest as they are asked for.
    void open(RowsWanted wanted = RowsWanted::FirstSoon);
    void close();
    bool isOpen() const { return opened; }
    // Runs the statement as one that returns no rows; the dataset stays
    // closed. Returns how many rows it changed.
    int execute();
    // Runs the statements in one transaction that locks out other writers
    // while it runs; on any failure nothing of it remains. The dataset stays closed.
    void executeAtomically(const QList<SqlStatement>& statements);
    // Runs `work` in such a transaction; whatever it runs on this dataset
    // (execute, open, scan, runReturning) is part of it. When `work` throws,
    // nothing of it remains and the error goes on to the caller.
    void atomically(const std::function<void()>& work);
    // Runs a statement and hands each of its rows to `row` with the row's
    // index in the store, keeping only a block of rows at a time, so a
    // million rows take little memory. The dataset's own rows are untouched
    // and it stays closed.
    void scan(const SqlStatement& statement,
              const std::function<void(const RowStore& rows, int row)>& row);
    // Runs one statement once for each set of values `next` gives, as UTF-8
    // texts, until it gives none: prepared once, so a million rows go in
    // quickly. Meant for `atomically`, where a failure leaves none of them.
    // A statement that returns a value ("returning idon") hands it to
    // `returned` each time, with the values it ran with; on the embedded
    // ledger an insert that returns none hands its row id.
    void runForEach(const QString& text, const std::function<bool(QByteArrayList& values)>& next,
                    const std::function<void(qlonglong, const QByteArrayList& values)>& returned = {});
    // Runs a statement that returns one value (an insert's "returning"),
    // and gives it; an invalid QVariant when it returns no row.
    QVariant runReturning(const SqlStatement& statement);

    // Walking the rows.
    void first();
    void next();
    // Fetches every row and ends past the last one, the last row current,
    // as walking there with next() does.
    void last();
    bool eof() const { return atEnd; }
    bool isEmpty();
    int currentRow() const { return row; }
    void setCurrentRow(int newRow);

    int fetchedRowCount() const { return rows.size(); }
    bool canFetchMore() const { return opened && !exhausted; }
    // Fetches up to `count` more rows. A read that fails (a damaged file, a
    // server gone) throws; the rows fetched before stay, no further fetch is
    // tried, and a walk past them throws the same error again instead of
    // taking them for the whole result.
    void fetchMore(int count = 256);
    // Fetches every remaining row (the walk to the end does this too).
    void fetchAll();

    // Fields of the current row.
    const QStringList& fieldNames() const { return fields; }
    int fieldIndex(const QString& field) const;
    QVariant value(const QString& field) const;
    QString text(const QString& field) const;
    QVariant valueAt(int rowIndex, int column) const;
    // A cell's UTF-8 text, without building a QString (empty for NULL).
    std::string_view textAt(int rowIndex, int column) const { return rows.text(rowIndex, column); }

    // Table cursor: append a row with the given column values, delete the
    // current row.
    void appendRecord(const QStringList& columns, const QVariantList& values);
    void deleteCurrent();

signals:
    // The dataset was opened or closed: everything shown of it is stale.
    void reset();
    // Rows first..last were fetched and appended.
    void rowsFetched(int first, int last);
    void currentRowChanged(int row);
    // A statement waits for another program to release the embedded ledger;
    // emitted before each pause of the wait, on the waiting thread. A
    // listener must return at once and never run an event loop.
    void waitingForLock(qint64 waitedMs);

private:
    QSqlDatabase& connection();
    QSqlQuery prepared(const SqlStatement& statement);
    [[noreturn]] void fail(const QSqlQuery& query);
    void requireOpen() const;
    void requireRow() const;
    bool ensureFetched(int rowIndex);
    void fetchFromQuery(int count);
    // Runs a statement that returns no rows on a closed dataset.
    int run(const SqlStatement& statement);
    // A reader for a select straight from the server through libpq, or null
    // when it is to be read through the connection (another engine, a
    // transaction that already wrote, or libpq declined).
    std::unique_ptr<RowCursor> serverCursor(const SqlStatement& statement, RowsWanted wanted);
    // A reader for a select: the server's, else the connection's own.
    std::unique_ptr<RowCursor> cursorFor(const SqlStatement& statement, RowsWanted wanted);
    // Notes that a statement of the open transaction may have written.
    void noteStatement(const SqlStatement& statement);
    void moveTo(int newRow, bool end);

    QString datasetName;
    DataSource source;
    QString connectionName;
    QSqlDatabase db;
    SqlStatement current;
    QString tableName;

    QSqlQuery query;
    std::unique_ptr<RowCursor> cursor; // straight from SQLite, libpq or ODBC
    bool opened = false;
    bool inTransaction = false;
    // Reads in a transaction go through libpq in the transaction's own
    // snapshot until it writes: libpq's session would not see the writes.
    bool wroteInTransaction = false;
    QByteArray snapshot;
    bool exhausted = true;
    QString readFailure; // why the last fetch failed; empty when none did
    bool atEnd = true;
    int row = -1;
    QStringList fields;
    RowStore rows;
    LockWait::Listener lockListener;
};

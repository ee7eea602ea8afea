/*
 * Dataset wraps one named connection to a DataSource and one SQL statement at a time. open() picks
 * a row reader and fills a RowStore lazily through fetchMore. The reader is a PgCursor on a
 * separate libpq session when the source offers server reads, otherwise a SQLite or ODBC cursor on
 * the connection, otherwise a plain QSqlQuery. first, next, last and setCurrentRow move a current
 * row, and the dataset emits reset, rowsFetched and currentRowChanged as it goes. Writes go
 * through run, runReturning, runForEach and atomically, each of which closes the open result
 * first. atomically sets inTransaction and wroteInTransaction, so server reads share the
 * transaction's exported snapshot only until it has written.
 */
#include "store/Dataset.h"

#include <sqlite3.h>

#include "store/OdbcCursor.h"
#include "store/PgReader.h"
#include "core/QuillError.h"
#include "store/Sql.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <atomic>
#include <memory>
#include <optional>

namespace {
// Shared by every dataset, so each gets its own Qt connection name even when names repeat: two
// datasets named "accounts" get "quillmere-accounts-1" and "quillmere-accounts-2".
std::atomic<int> connectionCounter{0};
}

Dataset::Dataset(const QString& name, const DataSource& dataSource, QObject* parent)
    : QObject(parent), datasetName(name), source(dataSource),
      connectionName(QStringLiteral("quillmere-%1-%2").arg(name).arg(++connectionCounter)) {
    setObjectName(name);
    // A member, so the address that connection() passes to LockWait::install lives as long as the
    // dataset; each lock wait is re-emitted as waitingForLock in milliseconds.
    lockListener = [this](std::chrono::milliseconds waited) {
        emit waitingForLock(waited.count());
    };
}

// The query and the cursor are dropped before the connection is closed and removed, so no result
// is still using the connection when Qt forgets it.
Dataset::~Dataset() {
    query = QSqlQuery();
    cursor.reset();
    if (db.isValid()) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
    }
}

QSqlDatabase& Dataset::connection() {
    // A server that went away since the last statement (stopped, restarted,
    // network gone) leaves the connection dead without telling it. A dead
    // one is replaced here, before the statement, so an action works as soon
    // as the server is back and a change is never sent twice. The embedded
    // file cannot go away like that, and a transaction keeps its connection.
    if (db.isValid() && db.isOpen() && !inTransaction && !DataSource::isSqlite(db)) {
        QSqlQuery probe(db);
        if (!probe.exec(Sql::Connection::alive().text)) {
            // The probe is released first; close() drops the dataset's own result, and then the
            // dead connection is closed so that the block below replaces it.
            probe = QSqlQuery();
            close();
            db.close();
        }
    }
    if (!db.isValid() || !db.isOpen()) {
        // The old connection is removed by name before a new one is added under that same name.
        if (db.isValid()) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
        }
        db = source.connect(connectionName);
        // The listener is installed here, on top of the plain LockWait that DataSource::connect
        // installs, so this dataset's waits reach waitingForLock.
        if (sqlite3* handle = SqliteCursor::handleOf(db))
            LockWait::install(handle, &lockListener);
    }
    return db;
}

// Clearing tableName makes appendRecord and deleteCurrent refuse a free statement.
void Dataset::setSql(const SqlStatement& statement) {
    close();
    current = statement;
    tableName.clear();
}

void Dataset::clearSql() {
    setSql(SqlStatement{});
}

void Dataset::setTable(const QString& table, const QStringList& columns) {
    close();
    tableName = table;
    current = Sql::tableRows(table, columns);
}

bool Dataset::hasTable(const QString& table) {
    close();
    // With libpq reads, the catalog count goes through scan. A scan that yields no row leaves
    // count unset, which is an error, not "no such table".
    if (source.serverReads()) {
        // A PostgreSQL server: its catalog is read like any other select.
        std::optional<qlonglong> count;
        scan(Sql::Tables::tableCount(table, false),
             [&](const RowStore& rows, int row) { count = rows.value(row, 0).toLongLong(); });
        if (!count)
            throw QuillError(QStringLiteral("%1: the catalog gave no count").arg(datasetName));
        return *count > 0;
    }
    QSqlDatabase& conn = connection();
    QSqlQuery q(conn);
    q.setForwardOnly(true);
    const SqlStatement catalog = Sql::Tables::tableCount(table, DataSource::isSqlite(conn));
    if (!q.prepare(catalog.text))
        fail(q);
    for (const QVariant& value : catalog.values)
        q.addBindValue(value);
    if (!q.exec() || !q.next())
        fail(q);
    return q.value(0).toLongLong() > 0;
}

QSqlQuery Dataset::prepared(const SqlStatement& statement) {
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.prepare(statement.text))
        fail(q);
    for (const QVariant& value : statement.values)
        q.addBindValue(value);
    return q;
}

// A lock wait that gave up becomes LockWait::Timeout rather than a QuillError. Otherwise the
// message is the database's own text, then Qt's text, then a fixed text naming the dataset.
void Dataset::fail(const QSqlQuery& failed) {
    if (LockWait::gaveUp(failed))
        throw LockWait::Timeout();
    const QSqlError error = failed.lastError();
    QString message = error.databaseText().trimmed();
    if (message.isEmpty())
        message = error.text().trimmed();
    if (message.isEmpty())
        message = QStringLiteral("%1: the data source rejected the statement").arg(datasetName);
    throw QuillError(message);
}

// The first block is fetched before reset is emitted, so listeners already see rows. atEnd and the
// current row (0 or -1) follow from whether any row came back.
void Dataset::open(RowsWanted wanted) {
    close();
    if (current.isEmpty())
        throw QuillError(QStringLiteral("%1: No SQL statement available").arg(datasetName));
    cursor = cursorFor(current, wanted);
    if (cursor) {
        fields = cursor->columns();
        rows.reset(int(fields.size()), cursor->integerColumns());
    } else {
        QSqlQuery q = prepared(current);
        if (!q.exec())
            fail(q);
        query = std::move(q);
        const QSqlRecord record = query.record();
        fields.clear();
        std::vector<bool> integers;
        // Without a cursor, integer columns are judged by the Qt type of each field in the result
        // record.
        for (int i = 0; i < record.count(); ++i) {
            fields << record.fieldName(i);
            const int type = record.field(i).metaType().id();
            integers.push_back(type == QMetaType::Int || type == QMetaType::LongLong ||
                               type == QMetaType::UInt || type == QMetaType::ULongLong);
        }
        rows.reset(int(fields.size()), std::move(integers));
    }
    opened = true;
    exhausted = false;
    try {
        fetchMore();
    } catch (const QuillError&) {
        // A query whose first rows cannot be read stays closed.
        close();
        throw;
    }
    atEnd = rows.empty();
    row = rows.empty() ? -1 : 0;
    emit reset();
    emit currentRowChanged(row);
}

// reset and currentRowChanged(-1) are emitted only when the dataset was open, so repeated calls
// stay silent. The column names survive a close of an unopened dataset.
void Dataset::close() {
    const bool wasOpen = opened;
    query = QSqlQuery();
    cursor.reset();
    opened = false;
    exhausted = true;
    readFailure.clear();
    atEnd = true;
    row = -1;
    rows.clear();
    if (wasOpen) {
        fields.clear();
        emit reset();
        emit currentRowChanged(row);
    }
}

// The current statement is run as a change, not opened; the return is Qt's affected-row count.
int Dataset::execute() {
    return run(current);
}

int Dataset::run(const SqlStatement& statement) {
    close();
    noteStatement(statement);
    QSqlQuery q = prepared(statement);
    if (!q.exec())
        fail(q);
    return q.numRowsAffected();
}

void Dataset::executeAtomically(const QList<SqlStatement>& statements) {
    atomically([&] {
        for (const SqlStatement& statement : statements)
            run(statement);
    });
}

// SQLite gets an explicit BEGIN IMMEDIATE, and other engines get Qt's transaction plus repeatable
// read. On success or on any exception, the flags and the snapshot are cleared, and on an
// exception the transaction is rolled back before the rethrow.
void Dataset::atomically(const std::function<void()>& work) {
    close();
    QSqlDatabase& conn = connection();
    const bool sqlite = DataSource::isSqlite(conn);
    auto plain = [&](const SqlStatement& statement) {
        QSqlQuery q(conn);
        if (!q.exec(statement.text))
            fail(q);
    };
    if (sqlite) {
        // IMMEDIATE takes the write lock up front: no other client writes
        // between the statements.
        plain(Sql::Transaction::beginImmediate());
    } else if (!conn.transaction()) {
        throw QuillError(conn.lastError().text().trimmed());
    }
    inTransaction = true;
    wroteInTransaction = false;
    snapshot.clear();
    try {
        if (!sqlite) {
            // One snapshot for the whole transaction: every statement sees the
            // same rows, and a row another client adds meanwhile is left alone.
            plain(Sql::Transaction::repeatableRead());
        }
        work();
        // Results opened by work are closed before the commit, so no reader still holds the
        // connection.
        close();
        if (sqlite)
            plain(Sql::Transaction::commit());
        else if (!conn.commit())
            throw QuillError(conn.lastError().text().trimmed());
    } catch (...) {
        close();
        if (sqlite)
            QSqlQuery(Sql::Transaction::rollback().text, conn);
        else
            conn.rollback();
        inTransaction = false;
        snapshot.clear();
        throw;
    }
    inTransaction = false;
    snapshot.clear();
}

// Once set, wroteInTransaction stays set until the next atomically() clears it. For example,
// "update …" sets it and "  SELECT …" does not.
void Dataset::noteStatement(const SqlStatement& statement) {
    // Only a select leaves the data as it was (set_config included).
    if (inTransaction &&
        !statement.text.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
        wroteInTransaction = true;
}

std::unique_ptr<RowCursor> Dataset::serverCursor(const SqlStatement& statement,
                                                 RowsWanted wanted) {
    // A separate session cannot see writes the transaction has not committed, so after a write
    // every read goes through the transaction's own connection.
    if (!source.serverReads() || (inTransaction && wroteInTransaction))
        return nullptr;
    // The snapshot is exported once per transaction and reused by every later server read in it.
    if (inTransaction && snapshot.isEmpty()) {
        // The transaction's own view, for a session that is not in it. A
        // statement that fails ends the transaction, so its error goes on.
        QSqlQuery exported(connection());
        if (!exported.exec(Sql::Transaction::exportSnapshot().text) || !exported.next())
            fail(exported);
        snapshot = exported.value(0).toString().toUtf8();
    }
    try {
        return std::make_unique<PgCursor>(*source.serverReads(), statement,
                                          inTransaction ? snapshot : QByteArray(), wanted);
    } catch (const PgCursor::Declined&) {
        return nullptr;
    }
}

std::unique_ptr<RowCursor> Dataset::cursorFor(const SqlStatement& statement,
                                              RowsWanted wanted) {
    if (std::unique_ptr<RowCursor> reader = serverCursor(statement, wanted))
        return reader;
    QSqlDatabase& conn = connection();
    if (sqlite3* handle = SqliteCursor::handleOf(conn))
        return std::make_unique<SqliteCursor>(handle, statement);
    if (void* handle = OdbcCursor::handleOf(conn))
        return std::make_unique<OdbcCursor>(handle, statement);
    return nullptr;
}

// Rows pass through one reused block of at most 4096. With 5000 rows, each sees rows 0 to 4095,
// and then rows 0 to 903 of the refilled block. A row index is valid only during its call.
void Dataset::scan(const SqlStatement& statement,
                   const std::function<void(const RowStore& rows, int row)>& each) {
    close();
    const std::unique_ptr<RowCursor> reader = cursorFor(statement, RowsWanted::All);
    if (!reader)
        throw QuillError(QStringLiteral("%1: no row reader for this data source").arg(datasetName));
    RowStore block;
    block.reset(int(reader->columns().size()), reader->integerColumns());
    for (bool more = true; more;) {
        block.clear();
        // more stays true when the block fills and turns false only when the reader runs out, so
        // the last partial block is still handed on.
        while (block.size() < 4096 && (more = reader->fetch(block))) {
        }
        for (int i = 0; i < block.size(); ++i)
            each(block, i);
    }
}

// next fills values for one execution and returns false to stop. returned gets the first column of
// each row the statement gives back, with the values that produced it. Every value is bound as
// text.
void Dataset::runForEach(const QString& text,
                         const std::function<bool(QByteArrayList& values)>& next,
                         const std::function<void(qlonglong, const QByteArrayList&)>& returned) {
    close();
    // An insert loop always counts as a write, whatever its text.
    if (inTransaction)
        wroteInTransaction = true;
    QSqlDatabase& conn = connection();
    QByteArrayList values;
    if (sqlite3* handle = SqliteCursor::handleOf(conn)) {
        // SQLite's own calls: Qt's per-value conversions would cost more than
        // the insert itself.
        sqlite3_stmt* insert = nullptr;
        // Finalised however the loop ends, `next` throwing included: an open
        // statement would keep the connection, and the file, open until exit.
        const std::unique_ptr<sqlite3_stmt*, void (*)(sqlite3_stmt**)> finalise(
            &insert, [](sqlite3_stmt** statement) { sqlite3_finalize(*statement); });
        const QByteArray sql = text.toUtf8();
        const auto failed = [&] { throw QuillError(QString::fromUtf8(sqlite3_errmsg(handle))); };
        if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &insert, nullptr) !=
            SQLITE_OK)
            failed();
        while (next(values)) {
            // constData() of an empty array is "", so an empty value is a text, not NULL.
            for (int i = 0; i < values.size(); ++i)
                sqlite3_bind_text(insert, i + 1, values[i].constData(), int(values[i].size()),
                                  SQLITE_STATIC);
            int step = sqlite3_step(insert);
            bool gave = false;
            for (; step == SQLITE_ROW; step = sqlite3_step(insert)) {
                gave = true;
                if (returned)
                    returned(sqlite3_column_int64(insert, 0), values);
            }
            if (step != SQLITE_DONE)
                failed();
            // Without "returning", SQLite still knows the row it added.
            if (returned && !gave)
                returned(sqlite3_last_insert_rowid(handle), values);
            // Resetting lets the same prepared statement run for the next row without preparing it
            // again.
            sqlite3_reset(insert);
        }
        return;
    }
    QSqlQuery q(conn);
    if (!q.prepare(text))
        fail(q);
    while (next(values)) {
        for (int i = 0; i < values.size(); ++i) {
            // An empty text, never a NULL, as on the embedded ledger.
            const QString value = QString::fromUtf8(values[i]);
            q.bindValue(i, value.isNull() ? QStringLiteral("") : value);
        }
        if (!q.exec())
            fail(q);
        // On this path, only the first row the statement gives back is passed on.
        if (returned && q.next())
            returned(q.value(0).toLongLong(), values);
    }
}

// The result is the first column of the first row, or an invalid QVariant when no row comes back.
QVariant Dataset::runReturning(const SqlStatement& statement) {
    close();
    noteStatement(statement);
    QSqlQuery q = prepared(statement);
    if (!q.exec())
        fail(q);
    return q.next() ? q.value(0) : QVariant();
}

void Dataset::requireOpen() const {
    if (!opened)
        throw QuillError(QStringLiteral("%1: Cannot perform this operation on a closed dataset")
                             .arg(datasetName));
}

void Dataset::requireRow() const {
    requireOpen();
    if (rows.empty())
        throw QuillError(QStringLiteral("%1: Cannot perform this operation on an empty dataset")
                             .arg(datasetName));
}

// A read failure marks the dataset exhausted and keeps the message in readFailure. It still
// reports the rows read before the failure, then rethrows; fetchAll and ensureFetched throw the
// kept message again once the rows read run out.
void Dataset::fetchMore(int count) {
    if (!opened || exhausted)
        return;
    const int firstNew = rows.size();
    try {
        if (cursor) {
            for (int i = 0; i < count; ++i) {
                if (!cursor->fetch(rows)) {
                    exhausted = true;
                    cursor.reset();
                    break;
                }
            }
        } else {
            fetchFromQuery(count);
        }
    } catch (const QuillError& error) {
        exhausted = true;
        readFailure = error.message();
        cursor.reset();
        query = QSqlQuery();
        if (rows.size() > firstNew)
            emit rowsFetched(firstNew, rows.size() - 1);
        throw;
    }
    if (rows.size() > firstNew)
        emit rowsFetched(firstNew, rows.size() - 1);
}

void Dataset::fetchFromQuery(int count) {
    const int columns = int(fields.size());
    for (int i = 0; i < count; ++i) {
        // A false next() is either the end or an error, and lastError tells the two apart.
        if (!query.next()) {
            if (query.lastError().isValid())
                fail(query);
            exhausted = true;
            query.finish();
            return;
        }
        rows.beginRow();
        for (int c = 0; c < columns; ++c) {
            // A NULL stays null, and every other value is kept as its UTF-8 text, whatever its
            // type.
            const QVariant value = query.value(c);
            if (value.isNull()) {
                rows.addNull();
            } else {
                const QByteArray text = value.toString().toUtf8();
                rows.addCell(text.constData(), std::size_t(text.size()));
            }
        }
        rows.endRow();
    }
}

void Dataset::fetchAll() {
    while (canFetchMore())
        fetchMore(4096);
    if (!readFailure.isEmpty())
        throw QuillError(readFailure);
}

bool Dataset::ensureFetched(int rowIndex) {
    while (rowIndex >= rows.size() && canFetchMore())
        fetchMore(std::max(4096, rowIndex + 1 - rows.size()));
    if (rowIndex >= rows.size() && !readFailure.isEmpty())
        throw QuillError(readFailure);
    return rowIndex < rows.size();
}

// atEnd is always set, but the signal fires only when the row really changes.
void Dataset::moveTo(int newRow, bool end) {
    atEnd = end;
    if (newRow != row) {
        row = newRow;
        emit currentRowChanged(row);
    }
}

void Dataset::first() {
    requireOpen();
    moveTo(rows.empty() ? -1 : 0, rows.empty());
}

void Dataset::next() {
    requireOpen();
    if (atEnd)
        return;
    if (ensureFetched(row + 1))
        moveTo(row + 1, false);
    else
        atEnd = true; // past the last row; the last row stays current
}

// Every remaining row is read first, so a large result is loaded in full.
void Dataset::last() {
    requireOpen();
    fetchAll();
    moveTo(rows.empty() ? -1 : int(rows.size()) - 1, true);
}

bool Dataset::isEmpty() {
    requireOpen();
    return rows.empty();
}

void Dataset::setCurrentRow(int newRow) {
    requireOpen();
    // A row past the end, or a negative row, leaves the position unchanged instead of failing.
    if (newRow < 0 || !ensureFetched(newRow))
        return;
    moveTo(newRow, false);
}

// The match ignores case, and the first of two same-named columns wins.
int Dataset::fieldIndex(const QString& field) const {
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVariant Dataset::value(const QString& field) const {
    requireOpen();
    const int column = fieldIndex(field);
    if (column < 0)
        throw QuillError(QStringLiteral("%1: Field '%2' not found").arg(datasetName, field));
    // With no current row, the result is an invalid QVariant, although an unknown field throws
    // even then.
    if (row < 0)
        return {};
    return rows.value(row, column);
}

QString Dataset::text(const QString& field) const {
    return value(field).toString();
}

// No open check and no fetching: only rows already read are reachable.
QVariant Dataset::valueAt(int rowIndex, int column) const {
    return rows.value(rowIndex, column);
}

void Dataset::appendRecord(const QStringList& columns, const QVariantList& values) {
    if (tableName.isEmpty())
        throw QuillError(QStringLiteral("%1: Dataset is not a table").arg(datasetName));
    run(Sql::tableInsert(tableName, columns, values));
    open();
    fetchAll();
    // After the insert, the result is reopened and read in full, and the current row is the last
    // row read.
    moveTo(rows.size() - 1, false);
}

void Dataset::deleteCurrent() {
    requireRow();
    if (tableName.isEmpty())
        throw QuillError(QStringLiteral("%1: Dataset is not a table").arg(datasetName));
    // The position is kept across the reopen, or moved to the new last row: deleting index 4 of 5
    // rows leaves 4 rows, so the current row becomes 3.
    const int keep = row;
    // Remove exactly one row, even where several hold the same values. The
    // row is read first: connection() closes the dataset when it replaces a
    // dead server connection.
    const QStringList columns = fields;
    QVariantList rowValues;
    for (int c = 0; c < columns.size(); ++c)
        rowValues << rows.value(row, c);
    const bool sqlite = DataSource::isSqlite(connection());
    run(Sql::tableDeleteOne(tableName, columns, rowValues, sqlite));
    open();
    fetchAll();
    if (!rows.empty())
        moveTo(std::min(keep, rows.size() - 1), false);
}

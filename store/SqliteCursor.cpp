/*
 * Reads a query straight through the SQLite handle of an open QSQLITE connection and hands each
 * row's cells to a RowStore as UTF-8 text. handleOf pulls the sqlite3 pointer out of the
 * QSqlDatabase. The constructor prepares the text, binds the values to the "?" markers in order,
 * and notes each column's name and whether its declared type holds "int". Each fetch steps one
 * row, until it returns false. SQLITE_BUSY is thrown as LockWait::Timeout and any other failure as
 * QuillError with SQLite's message; the destructor finalizes the statement.
 */
#include "store/SqliteCursor.h"

#include "store/LockWait.h"
#include "core/QuillError.h"
#include "store/RowStore.h"

#include <QSqlDriver>
#include <sqlite3.h>

sqlite3* SqliteCursor::handleOf(const QSqlDatabase& db) {
    if (db.driverName() != QLatin1String("QSQLITE") || !db.isOpen())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // The driver's handle variant names its type; checking for "sqlite3*" keeps the cast below
    // from reading some other driver's pointer.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // data() points at the stored pointer itself, hence the extra dereference.
    return *static_cast<sqlite3* const*>(handle.data());
}

SqliteCursor::SqliteCursor(sqlite3* connection, const SqlStatement& statement) : db(connection) {
    const QByteArray text = statement.text.toUtf8();
    // The byte count is passed, so SQLite reads no terminator. The tail is dropped, so only the
    // first statement in the text is prepared.
    if (const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr);
        rc != SQLITE_OK) {
        if (rc == SQLITE_BUSY)
            throw LockWait::Timeout();
        throw QuillError(QString::fromUtf8(sqlite3_errmsg(db)));
    }
    // SQLite numbers parameters from 1, so the first value binds the first "?".
    int index = 1;
    for (const QVariant& value : statement.values) {
        int rc;
        if (value.isNull()) {
            rc = sqlite3_bind_null(stmt, index);
        } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
        } else {
            const QByteArray utf8 = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 dies at the end of this
            // pass.
            rc = sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()),
                                   SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) {
            const QString message = QString::fromUtf8(sqlite3_errmsg(db));
            // A throwing constructor runs no destructor, so the statement is finalized here.
            sqlite3_finalize(stmt);
            throw QuillError(message);
        }
        ++index;
    }
    const int count = sqlite3_column_count(stmt);
    for (int c = 0; c < count; ++c) {
        names << QString::fromUtf8(sqlite3_column_name(stmt, c));
        const char* declared = sqlite3_column_decltype(stmt, c);
        // Matches "INTEGER" or "bigint" in any case. An expression column has no declared type
        // (null) and gives false.
        integers.push_back(declared && QByteArray(declared).toLower().contains("int"));
    }
}

SqliteCursor::~SqliteCursor() {
    sqlite3_finalize(stmt);
}

bool SqliteCursor::fetch(RowStore& rows) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE)
        return false;
    if (rc == SQLITE_BUSY)
        throw LockWait::Timeout();
    if (rc != SQLITE_ROW)
        throw QuillError(QString::fromUtf8(sqlite3_errmsg(db)));
    rows.beginRow();
    const int count = int(names.size());
    for (int c = 0; c < count; ++c) {
        // Every call takes the connection's mutex: ask for the type only when
        // there is no text.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
        // A null text pointer alone does not mean NULL, so the type is checked too. A null pointer
        // of any other type gives an empty cell.
        if (!text && sqlite3_column_type(stmt, c) == SQLITE_NULL)
            rows.addNull();
        else
            rows.addCell(text ? text : "", std::size_t(sqlite3_column_bytes(stmt, c)));
    }
    rows.endRow();
    return true;
}

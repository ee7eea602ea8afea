#pragma once

#include "store/RowCursor.h"
#include "store/SqlStatement.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <memory>

// Reads a select through the ODBC connection behind a QODBC connection, a
// block of rows per call into bound buffers instead of one call per cell.
// On the shared server a whole-ledger scan then costs about what the server
// and the driver need to send it.
class OdbcCursor : public RowCursor {
public:
    // The ODBC connection handle of an open QODBC connection, or null.
    static void* handleOf(const QSqlDatabase& db);
    // The SQLSTATE of a statement that failed through QODBC (the server's
    // own, passed on by the driver); empty for any other query.
    static QString stateOf(const QSqlQuery& failed);

    // Prepares, binds and executes; throws QuillError with the driver's message.
    OdbcCursor(void* connection, const SqlStatement& statement);
    ~OdbcCursor() override;
    OdbcCursor(const OdbcCursor&) = delete;
    OdbcCursor& operator=(const OdbcCursor&) = delete;

    bool fetch(RowStore& rows) override;

private:
    struct State;
    std::unique_ptr<State> d;
};

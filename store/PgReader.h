#pragma once

#include "store/RowCursor.h"
#include "store/SqlStatement.h"

#include <QByteArray>
#include <QList>
#include <QVariantList>
#include <QString>
#include <memory>
#include <optional>

struct pg_conn;
struct pg_result;

// A second way to the same PostgreSQL server as an ODBC data source, for
// reading large results: psqlODBC copies every cell into its own row cache
// and costs about four times what libpq does per row. Only reads go this
// way; every write, and every other driver, stays with ODBC.
//
// The connections are shared by the whole program: a read takes one that
// no other read is using and gives it back when it ends, so a window that
// reads its code, its members and its first rows one after the other does
// it over a single connection.
class PgReader {
public:
    // The libpq connection string for the ODBC data source `dsn`, built from
    // the data source's own entry (server, port, database, user, password,
    // SSL mode, libpq options); nullopt when its driver is not psqlODBC.
    static std::optional<QByteArray> conninfoOf(const QString& dsn);

    // Starts connecting in the background, so that the first read finds its
    // connection made while the program was busy with other things.
    static void prepare(const QByteArray& conninfo);

    // A connection to the server that is this reader's alone until it is
    // destroyed; null when the server cannot be reached this way.
    explicit PgReader(const QByteArray& conninfo);
    // Gives the connection back for the next read, unless it is broken or
    // still inside a transaction.
    ~PgReader();
    PgReader(const PgReader&) = delete;
    PgReader& operator=(const PgReader&) = delete;

    pg_conn* connection() const { return conn; }
    // Drops a connection the server closed and makes a new one.
    void renew();
    // Closes every connection no reader holds (for tests and at exit).
    static void closeIdle();

private:
    QByteArray conninfo;
    pg_conn* conn = nullptr;
};

// A select read through libpq with a cursor of its own: a first block the
// size of a screenful, then larger ones, so a grid shows its first rows at
// once and a whole-ledger scan takes few round trips. Columns are integers
// or text, read as the server sends them, which is exactly what psqlODBC
// hands on for those types.
class PgCursor : public RowCursor {
public:
    // Thrown by the constructor when the statement is better read through
    // ODBC: the server cannot be reached through libpq, the statement fails
    // before any row is read, or a column has a type whose text psqlODBC
    // would write differently. ODBC then gives the same answer or the same
    // error as before.
    struct Declined {};

    // Reads in a transaction of its own; with a snapshot (from
    // pg_export_snapshot() in another session's open transaction), in that
    // transaction's view of the data. A cursor is planned for its first rows
    // unless all of them are wanted: then as the same select would be.
    PgCursor(const QByteArray& conninfo, const SqlStatement& statement,
             const QByteArray& snapshot = {}, RowsWanted rowsWanted = RowsWanted::FirstSoon);
    ~PgCursor() override;
    PgCursor(const PgCursor&) = delete;
    PgCursor& operator=(const PgCursor&) = delete;

    // Throws QuillError with the server's message when a later block fails.
    bool fetch(RowStore& rows) override;

    // "?" markers as PostgreSQL's "$1", "$2", ... (outside quoted text).
    static QByteArray numberedMarkers(const QString& text);
    // Values as the text libpq sends; a null QVariant is NULL.
    struct Parameters {
        explicit Parameters(const QVariantList& values);
        QList<QByteArray> texts;
        QList<const char*> pointers;
    };

private:
    void askForNextBlock();
    bool fetchBlock();

    std::unique_ptr<PgReader> reader;
    pg_conn* conn = nullptr;
    pg_result* block = nullptr;
    int blockRows = 0;
    int next = 0;
    int wanted = 0;
    bool done = false;  // no block is left to ask for
    bool asked = false; // a block was asked for and not read yet
    QString unsent;     // why the next block could not be asked for
};

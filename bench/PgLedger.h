#pragma once

#include "PgServer.h"

#include <QString>

// The ledger of one size on the bench's server: a database for the window
// and, once loaded, a copy of it for the libpq baseline. Both are dropped
// when this goes.
class PgLedger {
public:
    PgLedger(const PgServer::Address& address, int rows);
    ~PgLedger();
    PgLedger(const PgLedger&) = delete;
    PgLedger& operator=(const PgLedger&) = delete;

    const QString& database() const { return windowDatabase; }
    const QString& baselineDatabase() const { return copyDatabase; }

    // Creates the empty database the window's data source names.
    void create();
    // Appends the generated rows to the db table the installer made, with
    // COPY, then vacuums and analyses it so both copies start from the same
    // state, and makes the baseline's copy. No other connection to the
    // window's database may be open.
    void loadAndCopy(int rows);
    // The db table with its indexes, in bytes.
    qint64 tableBytes();

private:
    void drop();

    PgServer::Address server;
    QString windowDatabase;
    QString copyDatabase;
};

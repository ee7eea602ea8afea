#pragma once

#include "Baseline.h"
#include "PgConnection.h"

// The same statements run straight through libpq, every column read as text.
// A screenful is read through a declared cursor (declare, fetch one
// screenful, commit), so the server plans for the first rows and sends no
// more; a full scan streams every row in single-row mode, strtod and add for
// sums.
class PgBaseline : public Baseline {
public:
    PgBaseline(const PgServer::Address& address, const QString& database);

    Result select(const SqlStatement& statement, long long limit = -1) override;

protected:
    bool embedded() const override;
    QString scalar(const SqlStatement& statement) override;
    // One repeatable-read transaction.
    void begin() override;
    void commit() override;
    long long run(const SqlStatement& statement) override;

private:
    PgConnection db;
};

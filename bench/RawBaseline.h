#pragma once

#include "Baseline.h"

#include <QString>

struct sqlite3;

// The same statements run straight through the SQLite C API: prepare, bind,
// step reading every column as text, strtod and add for sums.
class RawBaseline : public Baseline {
public:
    explicit RawBaseline(const QString& file);
    ~RawBaseline() override;

    // Steps through the rows with sqlite3_step.
    Result select(const SqlStatement& statement, long long limit = -1) override;
    // The atomic form runs in one immediate transaction.
    Result execute(const QList<SqlStatement>& statements, bool atomic = false) override;

private:
    sqlite3* db = nullptr;
};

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

protected:
    bool embedded() const override;
    QString scalar(const SqlStatement& statement) override;
    // One immediate transaction.
    void begin() override;
    void commit() override;
    long long run(const SqlStatement& statement) override;

private:
    sqlite3* db = nullptr;
};

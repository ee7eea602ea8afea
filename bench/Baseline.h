#pragma once

#include "store/SqlStatement.h"

#include <QElapsedTimer>
#include <QList>

// The same statements the window sends, run straight through an engine's
// own C library, as the yardstick for each operation.
class Baseline {
public:
    virtual ~Baseline() = default;

    struct Result {
        double ms = 0;
        long long rows = 0;
        double sum = 0;
    };

    // Reads at most `limit` rows (all when negative), every column as text,
    // summing the money column.
    virtual Result select(const SqlStatement& statement, long long limit = -1) = 0;
    // Runs statements that return no rows, in one transaction that locks out
    // other writers when `atomic` is set.
    Result execute(const QList<SqlStatement>& statements, bool atomic = false) {
        Result result;
        QElapsedTimer timer;
        timer.start();
        if (atomic)
            begin();
        for (const SqlStatement& statement : statements)
            result.rows += run(statement);
        if (atomic)
            commit();
        result.ms = double(timer.nsecsElapsed()) / 1e6;
        return result;
    }

protected:
    // A transaction that locks out other writers, and its end.
    virtual void begin() = 0;
    virtual void commit() = 0;
    // Runs one statement that returns no rows; gives how many rows it changed.
    virtual long long run(const SqlStatement& statement) = 0;
};

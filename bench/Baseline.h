#pragma once

#include "store/Sql.h"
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
    // Runs statements that return no rows, one after the other.
    Result execute(const QList<SqlStatement>& statements) {
        Result result;
        QElapsedTimer timer;
        timer.start();
        for (const SqlStatement& statement : statements)
            result.rows += run(statement);
        result.ms = double(timer.nsecsElapsed()) / 1e6;
        return result;
    }

    // What an audit of the whole ledger sends, in one transaction: the file's
    // check (embedded only), the reads of the rows and their participants
    // and reimbursements for the plan, the new period with its rows, its
    // reimbursements and its history entry, then the copy and the delete.
    Result audit() {
        Result result;
        QElapsedTimer timer;
        timer.start();
        begin();
        if (embedded())
            select(Sql::Connection::quickCheck());
        select(Sql::Shares::ofLedger(std::nullopt, std::nullopt));
        result.rows = select(Sql::paymentsOf(std::nullopt, std::nullopt)).rows;
        select(Sql::Reimbursements::open(std::nullopt, std::nullopt));
        const qlonglong period =
            scalar(Sql::Periods::record(QStringLiteral("2026-12-13 12:00:00"),
                                        QStringLiteral("2023-01-01"), QStringLiteral("2025-12-31"),
                                        result.rows, QStringLiteral("0"), QStringLiteral("[]"),
                                        QVariant(QMetaType(QMetaType::Int)), QStringLiteral("{}")))
                .toLongLong();
        run(Sql::Periods::recordRows(period));
        run(Sql::Reimbursements::close(period));
        scalar(Sql::History::record(QStringLiteral("2026-12-13 12:00:00"), QStringLiteral("audit"),
                                    period, QStringLiteral("bench"), QVariant(), QVariant(),
                                    QVariant()));
        run(Sql::archiveLedger());
        run(Sql::emptyLedger());
        commit();
        result.ms = double(timer.nsecsElapsed()) / 1e6;
        return result;
    }

protected:
    // Whether this is the embedded file's engine.
    virtual bool embedded() const = 0;
    // Runs a statement that returns a value ("returning id"); gives it as text.
    virtual QString scalar(const SqlStatement& statement) = 0;
    // A transaction that locks out other writers, and its end.
    virtual void begin() = 0;
    virtual void commit() = 0;
    // Runs one statement that returns no rows; gives how many rows it changed.
    virtual long long run(const SqlStatement& statement) = 0;
};

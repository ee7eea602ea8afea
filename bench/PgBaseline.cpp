/*
 * Implements the baseline's primitives on one libpq connection, sending values as text parameters
 * after the statement's markers are renumbered. select either streams the whole result row by row
 * or, given a limit, fetches that many rows through a server-side cursor in a transaction of its
 * own. run and scalar each execute one statement and wait for its result. Every result passes
 * through PgConnection::check, which throws on failure.
 */
#include "PgBaseline.h"

#include "store/PgReader.h"

#include <QElapsedTimer>
#include <cstdlib>
#include <cstring>
#include <libpq-fe.h>

namespace {

// parameters owns the texts its pointers point into, so it must live until PQexecParams returns.
// Null types and lengths let the server infer the types and read each value as text; result format
// 0 is text.
PGresult* runText(PgConnection& db, const QByteArray& text, const QVariantList& values) {
    const PgCursor::Parameters parameters(values);
    return db.check(PQexecParams(db.handle(), text.constData(), int(parameters.pointers.size()),
                                 nullptr, parameters.pointers.constData(), nullptr, nullptr, 0));
}

// Reads every cell of every row as text and adds up the money column.
void readAll(PGresult* result, Baseline::Result& into) {
    const int rows = PQntuples(result);
    const int columns = PQnfields(result);
    // -1 when the result has no money column, so no cell is summed.
    const int money = PQfnumber(result, "money");
    std::size_t touched = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const char* text = PQgetvalue(result, r, c);
            touched += std::strlen(text);
            if (c == money && !PQgetisnull(result, r, c))
                into.sum += std::strtod(text, nullptr);
        }
    }
    // In single-row mode this runs once per row with a one-row result, so the count adds up; the
    // closing empty result adds 0.
    into.rows += rows;
    // Keeps the reads from being optimised away.
    if (touched == std::size_t(-1))
        into.sum = 0;
}

} // namespace

PgBaseline::PgBaseline(const PgServer::Address& address, const QString& database)
    : db(address, database) {
    // The baseline runs the statements alone: the history's triggers stay
    // paused for its session.
    db.exec("select set_config('quillmere.history', 'paused', false)");
}

Baseline::Result PgBaseline::select(const SqlStatement& statement, long long limit) {
    Result result;
    QElapsedTimer timer;
    timer.start();
    // libpq takes only numbered markers ($1, $2, …), so each statement is rewritten before it is
    // sent.
    const QByteArray text = PgCursor::numberedMarkers(statement.text);
    if (limit < 0) {
        // Row by row as the server sends them: on this machine faster than
        // waiting for the whole result, and in constant memory.
        const PgCursor::Parameters parameters(statement.values);
        // Single-row mode must be set right after the send and before the first PQgetResult; if
        // either call fails, fail(nullptr) throws the connection's message.
        if (!PQsendQueryParams(db.handle(), text.constData(), int(parameters.pointers.size()),
                               nullptr, parameters.pointers.constData(), nullptr, nullptr, 0) ||
            !PQsetSingleRowMode(db.handle()))
            db.fail(nullptr);
        // PQgetResult gives null once the query's results are all read; each is cleared after
        // reading.
        while (PGresult* rows = PQgetResult(db.handle())) {
            readAll(db.check(rows), result);
            PQclear(rows);
        }
    } else {
        // A cursor without hold lives only inside a transaction, hence the begin; the commit also
        // closes it.
        db.exec("begin");
        PQclear(runText(db, "declare screenful no scroll cursor for " + text, statement.values));
        // A limit of 50 sends "fetch 50 from screenful", which gives at most 50 rows.
        PGresult* rows = db.check(PQexec(
            db.handle(),
            QByteArray("fetch " + QByteArray::number(limit) + " from screenful").constData()));
        readAll(rows, result);
        PQclear(rows);
        db.exec("commit");
    }
    result.ms = double(timer.nsecsElapsed()) / 1e6;
    return result;
}

void PgBaseline::begin() {
    // Repeatable read: every statement of the audit sees the same snapshot.
    db.exec("begin isolation level repeatable read");
}

void PgBaseline::commit() {
    db.exec("commit");
}

long long PgBaseline::run(const SqlStatement& statement) {
    PGresult* done = runText(db, PgCursor::numberedMarkers(statement.text), statement.values);
    // PQcmdTuples gives the count as text, empty for commands without one, which atoll reads as 0.
    const long long rows = std::atoll(PQcmdTuples(done));
    PQclear(done);
    return rows;
}

bool PgBaseline::embedded() const {
    return false;
}

QString PgBaseline::scalar(const SqlStatement& statement) {
    PGresult* done = runText(db, PgCursor::numberedMarkers(statement.text), statement.values);
    // An empty QString when the statement gave no row.
    const QString value =
        PQntuples(done) > 0 ? QString::fromUtf8(PQgetvalue(done, 0, 0)) : QString();
    PQclear(done);
    return value;
}

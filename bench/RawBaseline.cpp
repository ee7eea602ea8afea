/*
 * Runs the bench's statements directly through the SQLite C API on a private copy of the ledger,
 * as the comparison point for the window's own handlers. The constructor opens one connection,
 * which every later call shares and the destructor closes. Each call prepares its statement with
 * the values bound in order, steps it and finalizes it before returning, so no statement outlives
 * a call. begin and commit issue their transaction statements on that same connection.
 */
#include "RawBaseline.h"

#include "store/Sql.h"

#include <QElapsedTimer>
#include <cstdlib>
#include <sqlite3.h>
#include <stdexcept>

namespace {

// SQLITE_DONE and SQLITE_ROW count as success too, so one check covers both a prepare and a step;
// any other code throws with the connection's last error message.
void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

sqlite3_stmt* prepare(sqlite3* db, const SqlStatement& statement) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = statement.text.toUtf8();
    check(sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt, nullptr), db);
    // SQLite numbers parameters from 1, so statement.values binds in its own order to ?1, ?2 and
    // so on.
    int index = 1;
    for (const QVariant& value : statement.values) {
        // Int and LongLong values bind as 64-bit integers. Every other type, a null QVariant
        // included, binds as text through its string form, and a null QVariant gives empty text.
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
            sqlite3_bind_int64(stmt, index++, value.toLongLong());
        } else {
            const QByteArray utf8 = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is
            // destroyed at the end of this iteration.
            sqlite3_bind_text(stmt, index++, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
    }
    return stmt;
}

} // namespace

RawBaseline::RawBaseline(const QString& file) {
    check(sqlite3_open(file.toUtf8().constData(), &db), db);
    // Waits up to 10 seconds on a locked database instead of failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 10000);
    // The baseline is SQLite without Quillmere's history: its private copy
    // has no history triggers.
    for (const Sql::History::Trigger& trigger : Sql::History::triggers(true))
        sqlite3_exec(db, Sql::History::dropTrigger(trigger.name).text.toUtf8().constData(), nullptr,
                     nullptr, nullptr);
}

RawBaseline::~RawBaseline() {
    sqlite3_close(db);
}

RawBaseline::Result RawBaseline::select(const SqlStatement& statement, long long limit) {
    Result result;
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* stmt = prepare(db, statement);
    const int columns = sqlite3_column_count(stmt);
    // Index of the "money" column, or -1 when the result has none; the sum then stays 0.
    int money = -1;
    for (int c = 0; c < columns; ++c) {
        if (std::string_view(sqlite3_column_name(stmt, c)) == "money")
            money = c;
    }
    int rc;
    // A negative limit reads every row. Otherwise the limit is tested before stepping, so a limit
    // of 40 steps exactly 40 rows and never fetches a 41st.
    while ((limit < 0 || result.rows < limit) && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // Every column is fetched as text, as a client showing the row would, though only
            // money is summed; a NULL money gives a null pointer and is skipped.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            if (c == money && text)
                result.sum += std::strtod(text, nullptr);
        }
        ++result.rows;
    }
    sqlite3_finalize(stmt);
    // The time covers prepare, every step and finalize, in milliseconds.
    result.ms = double(timer.nsecsElapsed()) / 1e6;
    return result;
}

void RawBaseline::begin() {
    check(sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr), db);
}

void RawBaseline::commit() {
    check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db);
}

long long RawBaseline::run(const SqlStatement& statement) {
    sqlite3_stmt* stmt = prepare(db, statement);
    check(sqlite3_step(stmt), db);
    // Rows changed by this one insert, update or delete, as SQLite counts them for the
    // connection's last statement.
    const long long rows = sqlite3_changes(db);
    sqlite3_finalize(stmt);
    return rows;
}

bool RawBaseline::embedded() const {
    return true;
}

QString RawBaseline::scalar(const SqlStatement& statement) {
    sqlite3_stmt* stmt = prepare(db, statement);
    const int rc = sqlite3_step(stmt);
    check(rc, db);
    // The first column of the first row as text, or a null QString when the statement returns no
    // row.
    const QString value = rc == SQLITE_ROW ? QString::fromUtf8(reinterpret_cast<const char*>(
                                                 sqlite3_column_text(stmt, 0)))
                                           : QString();
    sqlite3_finalize(stmt);
    return value;
}

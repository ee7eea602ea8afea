#pragma once

#include "PgServer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

struct pg_conn;
struct pg_result;

// One libpq connection to a database of the bench's server. Every failure
// throws std::runtime_error with the server's message.
class PgConnection {
public:
    PgConnection(const PgServer::Address& address, const QString& database);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    pg_conn* handle() const { return conn; }

    // Runs a statement without values and drops its result.
    void exec(const char* sql);
    // The first column of the first row, as text.
    QString scalar(const char* sql);
    // Checks a result: rows or a finished command pass, anything else throws.
    // Clears the result when it throws.
    pg_result* check(pg_result* result);
    [[noreturn]] void fail(pg_result* result);

private:
    pg_conn* conn = nullptr;
};

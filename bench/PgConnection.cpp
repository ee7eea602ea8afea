/*
 * Wraps one libpq connection, opened from keyword arrays with UTF8 client encoding and with
 * notices dropped. exec and scalar run their statement through check, which lets only the success
 * statuses through. Any other status goes to fail, which throws with the result's message or the
 * connection's.
 */
#include "PgConnection.h"

#include <libpq-fe.h>
#include <stdexcept>

PgConnection::PgConnection(const PgServer::Address& address, const QString& database) {
    const QByteArray host = address.host.toUtf8(), port = address.port.toUtf8(),
                     user = address.user.toUtf8(), password = address.password.toUtf8(),
                     name = database.toUtf8();
    // Both arrays end with nullptr; the byte arrays must outlive the connect call, since values
    // points into them.
    const char* keys[] = {"host", "port", "user", "password", "dbname", "client_encoding", nullptr};
    const char* values[] = {
        host.constData(), port.constData(), user.constData(), password.constData(),
        name.constData(), "UTF8",           nullptr};
    conn = PQconnectdbParams(keys, values, 0);
    if (PQstatus(conn) != CONNECTION_OK) {
        // Copied before PQfinish frees the connection that holds the message; a failed connection
        // still needs PQfinish.
        const std::string message = PQerrorMessage(conn);
        PQfinish(conn);
        throw std::runtime_error(message);
    }
    // Notices ("does not exist, skipping") say nothing the bench needs.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
}

PgConnection::~PgConnection() {
    PQfinish(conn);
}

void PgConnection::fail(pg_result* result) {
    // A null result means a send or copy call failed, so the connection's latest error is used;
    // PQclear accepts null.
    const std::string message = result ? PQresultErrorMessage(result) : PQerrorMessage(conn);
    PQclear(result);
    throw std::runtime_error(message);
}

pg_result* PgConnection::check(pg_result* result) {
    const ExecStatusType status = PQresultStatus(result);
    // COPY_IN passes so the start of a COPY can be checked before its data goes; SINGLE_TUPLE is
    // each row in single-row mode.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_SINGLE_TUPLE &&
        status != PGRES_COPY_IN)
        fail(result);
    return result;
}

void PgConnection::exec(const char* sql) {
    PQclear(check(PQexec(conn, sql)));
}

QString PgConnection::scalar(const char* sql) {
    PGresult* result = check(PQexec(conn, sql));
    const QString value =
        PQntuples(result) > 0 ? QString::fromUtf8(PQgetvalue(result, 0, 0)) : QString();
    PQclear(result);
    return value;
}

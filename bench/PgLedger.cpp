/*
 * Manages the two databases of one ledger size on the bench's server. create drops both and makes
 * the window's empty database from template0. loadAndCopy streams the generated rows into its db
 * table with COPY in text format, vacuums and analyses it, then clones it as the baseline's
 * database. The destructor drops both, reporting errors rather than throwing. Names carry the row
 * count, so different sizes never share a database.
 */
#include "PgLedger.h"

#include "LedgerGenerator.h"
#include "PgConnection.h"

#include <cstdio>
#include <libpq-fe.h>
#include <stdexcept>

namespace {

// A text in COPY's text format.
void appendCopyText(QByteArray& line, const QByteArray& text) {
    // A backslash, tab, newline or carriage return would otherwise be read as an escape, a column
    // break or a row end; each becomes a backslash and a letter, a tab becoming "\t".
    for (const char c : text) {
        switch (c) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += c;
        }
    }
}

} // namespace

// For 1000 rows: qm_bench_1000 and qm_bench_1000_baseline.
PgLedger::PgLedger(const PgServer::Address& address, int rows)
    : server(address), windowDatabase(QStringLiteral("qm_bench_%1").arg(rows)),
      copyDatabase(QStringLiteral("qm_bench_%1_baseline").arg(rows)) {}

// A destructor must not throw: a failed drop is only reported on stderr.
PgLedger::~PgLedger() {
    try {
        drop();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quillmere-bench: %s\n", error.what());
    }
}

void PgLedger::drop() {
    // Run from the postgres database, since a database cannot be dropped by a session connected to
    // it; "with (force)" ends other sessions first.
    PgConnection admin(server, QStringLiteral("postgres"));
    for (const QString& name : {windowDatabase, copyDatabase})
        admin.exec(QStringLiteral("drop database if exists %1 with (force)")
                       .arg(name)
                       .toUtf8()
                       .constData());
}

void PgLedger::create() {
    // Dropping first clears whatever an interrupted earlier run left under the same names.
    drop();
    PgConnection admin(server, QStringLiteral("postgres"));
    // template0 lets the UTF8 encoding be set whatever template1 was made with.
    admin.exec(QStringLiteral("create database %1 encoding 'UTF8' template template0")
                   .arg(windowDatabase)
                   .toUtf8()
                   .constData());
}

void PgLedger::loadAndCopy(int rows) {
    {
        // Inner scope: this connection must close before the clone below, since a database cannot
        // serve as a template while others are connected to it.
        PgConnection ledger(server, windowDatabase);
        PGconn* conn = ledger.handle();
        // A ledger kept since before the history: its rows have no entries.
        ledger.exec("select set_config('quillmere.history', 'paused', false)");
        // check lets COPY_IN through; the rows then go as raw data on this connection until the
        // end marker.
        ledger.check(PQexec(conn, "copy db (name, datetime, money, something, info) from stdin"));
        QByteArray chunk;
        // PQputCopyData gives 1 when the data was queued; the buffer is emptied either way before
        // the next rows.
        auto send = [&] {
            if (PQputCopyData(conn, chunk.constData(), int(chunk.size())) != 1)
                ledger.fail(nullptr);
            chunk.clear();
        };
        LedgerGenerator::generate(rows, [&](const LedgerGenerator::Row& row) {
            appendCopyText(chunk, row.name);
            chunk += '\t';
            appendCopyText(chunk, row.dateTime);
            chunk += '\t';
            appendCopyText(chunk, row.money);
            chunk += '\t';
            appendCopyText(chunk, row.item);
            chunk += '\t';
            appendCopyText(chunk, row.remark);
            chunk += '\n';
            // Sends once the buffer passes 1 << 20 = 1048576 bytes, so memory stays flat whatever
            // the row count.
            if (chunk.size() > (1 << 20))
                send();
        });
        // The last, possibly partial, chunk.
        send();
        if (PQputCopyEnd(conn, nullptr) != 1)
            ledger.fail(nullptr);
        // After the end marker, the first result tells whether the COPY succeeded; the loop drains
        // any further results so the connection is free for the vacuum.
        PQclear(ledger.check(PQgetResult(conn)));
        while (PGresult* rest = PQgetResult(conn))
            PQclear(rest);
        // Done before the clone, so both databases carry the same statistics and the same table
        // state.
        ledger.exec("vacuum (analyze) db");
    }
    PgConnection admin(server, QStringLiteral("postgres"));
    admin.exec(QStringLiteral("create database %1 template %2")
                   .arg(copyDatabase, windowDatabase)
                   .toUtf8()
                   .constData());
}

qint64 PgLedger::tableBytes() {
    PgConnection ledger(server, windowDatabase);
    // pg_total_relation_size counts the table with its indexes and TOAST data.
    return ledger.scalar("select pg_total_relation_size('db')").toLongLong();
}

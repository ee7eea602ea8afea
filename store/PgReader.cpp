#include "store/PgReader.h"

#include "core/QuillError.h"
#include "store/LockWait.h"
#include "store/RowStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QList>
#include <QMutex>
#include <QWaitCondition>
#include <QVariant>
#include <libpq-fe.h>
#include <odbcinst.h>
#include <thread>

namespace {

// The first block is a screenful or so; later ones grow, as the ODBC
// cursor's do.
constexpr int firstBlock = 256;
constexpr int largestBlock = 8192;

// Type OIDs whose text psqlODBC hands on unchanged: integers and text.
constexpr Oid int8Type = 20, int2Type = 21, int4Type = 23, textType = 25, nameType = 19,
              charType = 1042, varcharType = 1043;

bool isInteger(Oid type) {
    return type == int8Type || type == int2Type || type == int4Type;
}

bool isPlainText(Oid type) {
    return type == textType || type == varcharType || type == charType || type == nameType;
}

QString profileString(const QString& section, const char* key, const char* file) {
    char value[1024] = {};
    const QByteArray name = section.toUtf8();
    const int length = SQLGetPrivateProfileString(name.constData(), key, "", value,
                                                  int(sizeof value), file);
    return length > 0 ? QString::fromUtf8(value, qMin(length, int(sizeof value) - 1)).trimmed()
                      : QString();
}

// The first of the entry's keys that has a value: psqlODBC accepts each
// setting under several names.
QString entryValue(const QString& dsn, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const QString value = profileString(dsn, key, "odbc.ini");
        if (!value.isEmpty())
            return value;
    }
    return {};
}

// A value as libpq's connection strings quote it.
QByteArray quoted(const QString& value) {
    QByteArray out = "'";
    for (const char c : value.toUtf8()) {
        if (c == '\\' || c == '\'')
            out += '\\';
        out += c;
    }
    return out + '\'';
}

QString messageOf(PGresult* result, pg_conn* conn) {
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    QString message = QString::fromUtf8(primary ? primary : PQerrorMessage(conn)).trimmed();
    return message.isEmpty() ? QStringLiteral("PostgreSQL: the server did not answer") : message;
}

bool lockTimedOut(PGresult* result) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    return state && qstrcmp(state, LockWait::serverTimeoutState) == 0;
}

bool succeeded(PGresult* result) {
    const ExecStatusType status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// Runs a command; false when it fails (the result is cleared either way).
bool command(pg_conn* conn, const char* sql) {
    PGresult* result = PQexec(conn, sql);
    const bool ok = succeeded(result);
    PQclear(result);
    return ok;
}

QByteArray fetchOf(int rows) {
    return "fetch " + QByteArray::number(rows) + " from quillmere_rows";
}

} // namespace

std::optional<QByteArray> PgReader::conninfoOf(const QString& dsn) {
    // The driver as the data source names it: a driver's name registered
    // in odbcinst.ini, or the path of its library.
    QString driver = profileString(dsn, "Driver", "odbc.ini");
    if (driver.isEmpty())
        return std::nullopt;
    if (!driver.contains(QLatin1Char('/')))
        driver = profileString(driver, "Driver", "odbcinst.ini");
    if (!QFileInfo(driver).fileName().startsWith(QLatin1String("psqlodbc")))
        return std::nullopt;

    QByteArray conninfo = "connect_timeout=10 client_encoding=UTF8 application_name=quillmere";
    const auto add = [&](const char* key, const QString& value) {
        if (!value.isEmpty())
            conninfo += QByteArray(" ") + key + '=' + quoted(value);
    };
    add("host", entryValue(dsn, {"Servername", "Server"}));
    add("port", entryValue(dsn, {"Port"}));
    add("dbname", entryValue(dsn, {"Database"}));
    add("user", entryValue(dsn, {"Username", "UID", "User"}));
    add("password", entryValue(dsn, {"Password", "PWD"}));
    // psqlODBC's own default is no SSL, where libpq's would try it first.
    const QString sslMode = entryValue(dsn, {"SSLmode", "SSLMode"});
    add("sslmode", sslMode.isEmpty() ? QStringLiteral("disable") : sslMode);
    // Another session's lock is waited for as long as through ODBC.
    add("options", QStringLiteral("-c lock_timeout=%1ms").arg(LockWait::limit.count()));
    // psqlODBC passes its "pqopt" setting on to libpq as it stands.
    const QString extra = entryValue(dsn, {"pqopt"});
    if (!extra.isEmpty())
        conninfo += ' ' + extra.toUtf8();
    return conninfo;
}

namespace {

// Connections no reader holds, by connection string, newest last, and the
// connection strings being connected ahead of their first read.
struct Idle {
    QMutex mutex;
    QWaitCondition prepared;
    QList<std::pair<QByteArray, pg_conn*>> connections;
    QList<QByteArray> preparing;
};

Idle& idle() {
    static Idle* pool = new Idle; // outlives every reader, even at exit
    return *pool;
}

// More idle connections than this are closed when given back.
constexpr qsizetype keptIdle = 2;

pg_conn* connect(const QByteArray& conninfo) {
    pg_conn* conn = PQconnectdb(conninfo.constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        PQfinish(conn);
        return nullptr;
    }
    // Notices ("there is no transaction in progress") are not for the user.
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    return conn;
}

// A connection still being made when the program ends would be cut off in
// the middle of libpq's work while the process tears libpq down.
void waitForPreparations() {
    QMutexLocker lock(&idle().mutex);
    while (!idle().preparing.isEmpty())
        idle().prepared.wait(&idle().mutex);
}

} // namespace

void PgReader::prepare(const QByteArray& conninfo) {
    // Only where the application's end can wait for it.
    if (!QCoreApplication::instance())
        return;
    static const bool waitsAtExit = [] {
        qAddPostRoutine(waitForPreparations);
        return true;
    }();
    Q_UNUSED(waitsAtExit);
    {
        const QMutexLocker lock(&idle().mutex);
        if (idle().preparing.contains(conninfo))
            return;
        for (const auto& entry : std::as_const(idle().connections)) {
            if (entry.first == conninfo)
                return;
        }
        idle().preparing.append(conninfo);
    }
    std::thread([conninfo] {
        pg_conn* conn = connect(conninfo);
        const QMutexLocker lock(&idle().mutex);
        idle().preparing.removeOne(conninfo);
        if (conn)
            idle().connections.append({conninfo, conn});
        idle().prepared.wakeAll();
    }).detach();
}

PgReader::PgReader(const QByteArray& info) : conninfo(info) {
    {
        QMutexLocker lock(&idle().mutex);
        auto& connections = idle().connections;
        while (!conn) {
            for (qsizetype i = connections.size() - 1; i >= 0; --i) {
                if (connections[i].first == conninfo) {
                    conn = connections[i].second;
                    connections.removeAt(i);
                    break;
                }
            }
            // One being made ahead is waited for rather than made twice.
            if (conn || !idle().preparing.contains(conninfo))
                break;
            idle().prepared.wait(&idle().mutex);
        }
    }
    if (conn && PQstatus(conn) != CONNECTION_OK) {
        PQfinish(conn);
        conn = nullptr;
    }
    if (!conn)
        conn = connect(conninfo);
}

PgReader::~PgReader() {
    if (!conn)
        return;
    if (PQstatus(conn) != CONNECTION_OK || PQtransactionStatus(conn) != PQTRANS_IDLE) {
        PQfinish(conn);
        return;
    }
    pg_conn* surplus = nullptr;
    {
        const QMutexLocker lock(&idle().mutex);
        auto& connections = idle().connections;
        connections.append({conninfo, conn});
        if (connections.size() > keptIdle) {
            surplus = connections.front().second;
            connections.removeFirst();
        }
    }
    if (surplus)
        PQfinish(surplus);
}

void PgReader::renew() {
    if (conn)
        PQfinish(conn);
    conn = connect(conninfo);
}

void PgReader::closeIdle() {
    QList<std::pair<QByteArray, pg_conn*>> closing;
    {
        const QMutexLocker lock(&idle().mutex);
        closing.swap(idle().connections);
    }
    for (const auto& entry : closing)
        PQfinish(entry.second);
}

QByteArray PgCursor::numberedMarkers(const QString& text) {
    QByteArray out;
    int number = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (c == QLatin1Char('?') && !quoted)
            out += '$' + QByteArray::number(++number);
        else
            out += QString(c).toUtf8();
    }
    return out;
}

PgCursor::Parameters::Parameters(const QVariantList& values) {
    for (const QVariant& value : values)
        texts.append(value.isNull() ? QByteArray() : value.toString().toUtf8());
    for (qsizetype i = 0; i < texts.size(); ++i)
        pointers.append(values[i].isNull() ? nullptr : texts[i].constData());
}

PgCursor::PgCursor(const QByteArray& conninfo, const SqlStatement& statement,
                   const QByteArray& snapshot, RowsWanted rowsWanted)
    : reader(std::make_unique<PgReader>(conninfo)) {
    // A connection the server dropped since its last use shows it only now:
    // it is made again once, as nothing of the statement was read yet.
    for (int attempt = 0; attempt < 2 && reader->connection() && !conn; ++attempt) {
        pg_conn* candidate = reader->connection();
        if (command(candidate, snapshot.isEmpty()
                                   ? "begin read only"
                                   : "begin isolation level repeatable read read only"))
            conn = candidate;
        else if (PQstatus(candidate) == CONNECTION_OK)
            throw Declined{};
        else
            reader->renew();
    }
    if (!conn)
        throw Declined{};
    const auto decline = [this](PGresult* result) {
        const bool timedOut = lockTimedOut(result);
        PQclear(result);
        command(conn, "rollback");
        conn = nullptr;
        if (timedOut)
            throw LockWait::Timeout();
        throw Declined{};
    };
    if (!snapshot.isEmpty()) {
        char* literal = PQescapeLiteral(conn, snapshot.constData(), size_t(snapshot.size()));
        const QByteArray set = QByteArray("set transaction snapshot ") + (literal ? literal : "''");
        PQfreemem(literal);
        PGresult* result = PQexec(conn, set.constData());
        if (!succeeded(result))
            decline(result);
        PQclear(result);
    }
    // The server plans a cursor for its first tenth: for a member's year
    // that is a scan of the whole table, half again as slow as the index.
    if (rowsWanted == RowsWanted::All && !command(conn, "set local cursor_tuple_fraction = 1"))
        decline(nullptr);
    const QByteArray declare =
        "declare quillmere_rows no scroll cursor for " + numberedMarkers(statement.text);
    const Parameters parameters(statement.values);
    PGresult* declared = PQexecParams(conn, declare.constData(), int(parameters.pointers.size()),
                                      nullptr, parameters.pointers.constData(), nullptr, nullptr, 0);
    if (!succeeded(declared))
        decline(declared);
    PQclear(declared);

    wanted = firstBlock;
    PGresult* first = PQexec(conn, fetchOf(wanted).constData());
    if (PQresultStatus(first) != PGRES_TUPLES_OK)
        decline(first);
    const int columns = PQnfields(first);
    for (int c = 0; c < columns; ++c) {
        const Oid type = PQftype(first, c);
        if (!isInteger(type) && !isPlainText(type))
            decline(first);
        names << QString::fromUtf8(PQfname(first, c));
        integers.push_back(isInteger(type));
    }
    block = first;
    blockRows = PQntuples(first);
    done = blockRows < wanted;
    askForNextBlock();
}

PgCursor::~PgCursor() {
    PQclear(block);
    if (!conn)
        return; // a dropped connection has no transaction left
    // A block asked for and never used is read and dropped; the
    // transaction's end closes the cursor.
    while (PGresult* unused = PQgetResult(conn))
        PQclear(unused);
    command(conn, "commit");
}

void PgCursor::askForNextBlock() {
    if (done)
        return;
    // Asked for before the rows at hand are copied: the server reads the
    // next block while this side works on the last one.
    wanted = qMin(wanted * 4, largestBlock);
    asked = PQsendQuery(conn, fetchOf(wanted).constData()) == 1;
    if (!asked) {
        done = true;
        // The rows so far are not the whole result: the next read says so.
        unsent = messageOf(nullptr, conn);
    }
}

bool PgCursor::fetchBlock() {
    PQclear(block);
    block = nullptr;
    next = 0;
    blockRows = 0;
    if (!unsent.isEmpty())
        throw QuillError(unsent);
    if (!asked)
        return false;
    asked = false;
    PGresult* result = PQgetResult(conn);
    while (PGresult* after = PQgetResult(conn))
        PQclear(after);
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        const QString message = messageOf(result, conn);
        const bool timedOut = lockTimedOut(result);
        PQclear(result);
        done = true;
        if (timedOut)
            throw LockWait::Timeout();
        throw QuillError(message);
    }
    block = result;
    blockRows = PQntuples(result);
    done = blockRows < wanted;
    askForNextBlock();
    return blockRows > 0;
}

bool PgCursor::fetch(RowStore& rows) {
    if (next >= blockRows && !fetchBlock())
        return false;
    rows.beginRow();
    const int columns = int(names.size());
    for (int c = 0; c < columns; ++c) {
        if (PQgetisnull(block, next, c))
            rows.addNull();
        else
            rows.addCell(PQgetvalue(block, next, c), std::size_t(PQgetlength(block, next, c)));
    }
    rows.endRow();
    ++next;
    return true;
}

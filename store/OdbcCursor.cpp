/*
 * Runs one prepared ODBC statement with its parameters and hands the result to a RowStore one row
 * at a time, each cell as UTF-8 text or null. The constructor prepares the statement, binds its
 * parameters, executes it and describes every column. When every column has a usable width,
 * column-wise buffers are bound and rows arrive in growing blocks; otherwise each row is fetched
 * alone and each cell is read in pieces with SQLGetData. fetch() hands out the next row either
 * way. Failures become QuillError, except a server lock timeout, which becomes LockWait::Timeout.
 */
#include "store/OdbcCursor.h"

#include "store/LockWait.h"
#include "core/QuillError.h"
#include "store/RowStore.h"

#include <QSqlDriver>
#include <QSqlResult>
#include <string>
#include <vector>

#include <sql.h>
#include <sqlext.h>

namespace {

// The first block is a screenful or so; later ones grow, so that a walk over
// a large result takes few round trips while a grid shows its first rows at once.
constexpr SQLULEN firstBlock = 256;
// Blocks grow fourfold after each full fetch: 256, 1024, 4096, then 8192 (16384 is capped) from
// there on.
constexpr SQLULEN largestBlock = 8192;
// Wider columns (or columns of unknown width) are read cell by cell.
constexpr SQLULEN widestBound = 1024;

// Integer columns get a bound width of 24 units, enough for "-9223372036854775808" (20 characters)
// and its terminator.
bool isInteger(SQLSMALLINT type) {
    return type == SQL_INTEGER || type == SQL_SMALLINT || type == SQL_TINYINT || type == SQL_BIGINT;
}

// The long text types are left out, so such columns are never bound.
bool isText(SQLSMALLINT type) {
    return type == SQL_CHAR || type == SQL_VARCHAR || type == SQL_WCHAR || type == SQL_WVARCHAR;
}

QString fromWide(const SQLWCHAR* text, qsizetype length) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), length);
}

// UTF-16 to UTF-8 into `out`; a lone surrogate becomes U+FFFD, as QString does.
void appendUtf8(std::string& out, const SQLWCHAR* text, std::size_t length) {
    // Example: U+00E9 gives 0xC3, 0xA9; the pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600, four bytes.
    for (std::size_t i = 0; i < length; ++i) {
        char32_t c = text[i];
        if (c < 0x80) {
            out.push_back(char(c));
            continue;
        }
        // A high surrogate is joined with a following low one, and the low one is skipped.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A surrogate without its partner becomes U+FFFD, written as three bytes.
            c = 0xFFFD;
        }
        if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
        } else if (c < 0x10000) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (c >> 18)));
            out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        }
        // Every multi-byte form ends with the lowest six bits here.
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// The SQLSTATE of the first diagnostic record of a statement handle.
QString stateOfStatement(SQLHSTMT stmt) {
    // Five characters of SQLSTATE plus the terminator; fromWide takes exactly five.
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // No diagnostic record gives an empty state.
    if (!SQL_SUCCEEDED(SQLGetDiagRecW(SQL_HANDLE_STMT, stmt, 1, state, &native, nullptr, 0,
                                      &length)))
        return {};
    return fromWide(state, 5);
}

} // namespace

// Holds the statement handle and every buffer that ODBC reads from or writes into, so their
// addresses stay fixed while the driver uses them.
struct OdbcCursor::State {
    SQLHSTMT stmt = SQL_NULL_HSTMT;

    // Here rather than in the cursor, so that a constructor that throws
    // frees the statement too.
    ~State() {
        if (stmt != SQL_NULL_HSTMT) {
            SQLCloseCursor(stmt);
            SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        }
    }

    // Bound values must stay where they are until the statement has run.
    std::vector<std::u16string> texts;
    // Reserved to the parameter count in the constructor, so push_back never moves a value already
    // bound.
    std::vector<SQLBIGINT> numbers;
    // One length or indicator per parameter; SQL_NULL_DATA marks a null.
    std::vector<SQLLEN> lengths;

    // Block mode: column-wise bound buffers for `block` rows.
    bool bound = true;
    std::vector<SQLULEN> widths; // in SQLWCHARs, the terminator included
    std::vector<std::vector<SQLWCHAR>> data;
    std::vector<std::vector<SQLLEN>> indicators;
    // Rows per fetch; `fetched` is written by the driver through SQL_ATTR_ROWS_FETCHED_PTR, and
    // `next` is the next of those rows to hand out.
    SQLULEN block = 0;
    SQLULEN fetched = 0;
    SQLULEN next = 0;
    bool done = false;

    // Reused for each cell's UTF-8 text and for the pieces SQLGetData returns.
    std::string cell;
    std::vector<SQLWCHAR> chunk;

    // A lock timeout is judged by the first record alone; otherwise the text of every record is
    // joined with spaces, and the fallback is used only when there is none.
    [[noreturn]] void fail(const QString& fallback) const {
        if (stateOfStatement(stmt) == QLatin1String(LockWait::serverTimeoutState))
            throw LockWait::Timeout();
        QString message;
        SQLWCHAR state[6];
        SQLINTEGER native = 0;
        SQLWCHAR text[1024];
        SQLSMALLINT length = 0;
        for (SQLSMALLINT record = 1;
             SQL_SUCCEEDED(SQLGetDiagRecW(SQL_HANDLE_STMT, stmt, record, state, &native, text,
                                          SQLSMALLINT(std::size(text)), &length));
             ++record) {
            if (!message.isEmpty())
                message += QLatin1Char(' ');
            // A truncated message reports its full length, so it is cut to the 1023 units the
            // buffer holds.
            message += fromWide(text, qMin<qsizetype>(length, std::size(text) - 1));
        }
        message = message.trimmed();
        throw QuillError(message.isEmpty() ? fallback : message);
    }

    void check(SQLRETURN rc, const char* what) const {
        if (!SQL_SUCCEEDED(rc))
            fail(QStringLiteral("ODBC: %1 failed").arg(QLatin1String(what)));
    }

    // Resizing may move the buffers, so every column is bound again each time; row r of column c
    // starts at data[c][r * widths[c]].
    void bindBlock(SQLULEN rows) {
        block = rows;
        check(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(rows), 0),
              "SQLSetStmtAttr");
        for (std::size_t c = 0; c < widths.size(); ++c) {
            data[c].resize(widths[c] * rows);
            indicators[c].resize(rows);
            check(SQLBindCol(stmt, SQLUSMALLINT(c + 1), SQL_C_WCHAR, data[c].data(),
                             SQLLEN(widths[c] * sizeof(SQLWCHAR)), indicators[c].data()),
                  "SQLBindCol");
        }
    }

    bool fetchBlock() {
        if (done)
            return false;
        // After a whole block, the next one is larger.
        if (fetched == block && block > 0 && block < largestBlock)
            bindBlock(qMin(block * 4, largestBlock));
        // Reset before SQLFetch so that a success with no rows written counts as the end.
        fetched = 0;
        next = 0;
        const SQLRETURN rc = SQLFetch(stmt);
        if (rc == SQL_NO_DATA || (SQL_SUCCEEDED(rc) && fetched == 0)) {
            done = true;
            return false;
        }
        check(rc, "SQLFetch");
        return true;
    }

    // Indicators are in bytes, and the capacity leaves out the terminator: a width of 21 units
    // holds 40 bytes. A longer value would have been cut, so it is refused instead.
    void appendBound(RowStore& rows, SQLULEN row) {
        rows.beginRow();
        for (std::size_t c = 0; c < widths.size(); ++c) {
            const SQLLEN indicator = indicators[c][row];
            if (indicator == SQL_NULL_DATA) {
                rows.addNull();
                continue;
            }
            const SQLULEN capacity = (widths[c] - 1) * sizeof(SQLWCHAR);
            if (indicator < 0 || SQLULEN(indicator) > capacity)
                throw QuillError(QStringLiteral("ODBC: a value of column %1 is longer than its "
                                                "declared width")
                                     .arg(c + 1));
            cell.clear();
            // The cell's row offset within its column buffer.
            appendUtf8(cell, data[c].data() + row * widths[c],
                       std::size_t(indicator) / sizeof(SQLWCHAR));
            rows.addCell(cell.data(), cell.size());
        }
        rows.endRow();
    }

    // One row, each cell read whole in pieces; for columns too wide to bind.
    bool fetchUnbound(RowStore& rows, std::size_t columns) {
        // Only SQL_NO_DATA ends the result here; this path keeps no block state.
        const SQLRETURN rc = SQLFetch(stmt);
        if (rc == SQL_NO_DATA)
            return false;
        check(rc, "SQLFetch");
        // The driver terminates each piece, so 4095 units of the 4096 carry text.
        chunk.resize(4096);
        rows.beginRow();
        for (std::size_t c = 0; c < columns; ++c) {
            cell.clear();
            bool isNull = false;
            while (true) {
                SQLLEN indicator = 0;
                const SQLRETURN got =
                    SQLGetData(stmt, SQLUSMALLINT(c + 1), SQL_C_WCHAR, chunk.data(),
                               SQLLEN(chunk.size() * sizeof(SQLWCHAR)), &indicator);
                if (got == SQL_NO_DATA)
                    break;
                check(got, "SQLGetData");
                if (indicator == SQL_NULL_DATA) {
                    isNull = true;
                    break;
                }
                const std::size_t room = chunk.size() - 1;
                // A piece that did not fit fills the buffer: a 10000-unit value comes as 4095,
                // 4095, then 1810 units.
                const std::size_t units =
                    indicator == SQL_NO_TOTAL || std::size_t(indicator) / sizeof(SQLWCHAR) > room
                        ? room
                        : std::size_t(indicator) / sizeof(SQLWCHAR);
                appendUtf8(cell, chunk.data(), units);
                // SQL_SUCCESS marks the last piece; SQL_SUCCESS_WITH_INFO means more follows.
                if (got == SQL_SUCCESS)
                    break;
            }
            if (isNull)
                rows.addNull();
            else
                rows.addCell(cell.data(), cell.size());
        }
        rows.endRow();
        return true;
    }
};

// The SQLHDBC of an open QODBC connection, the handle the constructor takes; null for any other
// driver or a closed one.
void* OdbcCursor::handleOf(const QSqlDatabase& db) {
    if (db.driverName() != QLatin1String("QODBC") || !db.isOpen())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // QODBC hands out its SQLHDBC, a void pointer.
    if (!handle.isValid() || handle.metaType() != QMetaType::fromType<SQLHANDLE>())
        return nullptr;
    return *static_cast<SQLHANDLE const*>(handle.data());
}

// Empty for SQLite, for a query with no result, or when the result does not hold an ODBC handle.
QString OdbcCursor::stateOf(const QSqlQuery& failed) {
    if (!failed.driver() || failed.driver()->dbmsType() == QSqlDriver::SQLite || !failed.result())
        return {};
    const QVariant handle = failed.result()->handle();
    // QODBC hands out its SQLHSTMT, a void pointer, which keeps the failed
    // statement's diagnostics until its next call.
    if (!handle.isValid() || handle.metaType() != QMetaType::fromType<SQLHANDLE>())
        return {};
    SQLHANDLE stmt = *static_cast<SQLHANDLE const*>(handle.data());
    return stmt ? stateOfStatement(stmt) : QString();
}

// Parameters must be bound before SQLExecute, and columns can only be described and bound once the
// statement has run.
OdbcCursor::OdbcCursor(void* connection, const SqlStatement& statement)
    : d(std::make_unique<State>()) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &d->stmt)))
        throw QuillError(QStringLiteral("ODBC: cannot make a statement on the connection"));
    const std::u16string text = statement.text.toStdU16String();
    d->check(SQLPrepareW(d->stmt,
                         const_cast<SQLWCHAR*>(reinterpret_cast<const SQLWCHAR*>(text.c_str())),
                         SQLINTEGER(text.size())),
             "SQLPrepare");

    // Parameter i is bound as marker i + 1, in the order of statement.values.
    const auto count = std::size_t(statement.values.size());
    d->texts.reserve(count);
    d->numbers.reserve(count);
    d->lengths.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const QVariant& value = statement.values[qsizetype(i)];
        const auto index = SQLUSMALLINT(i + 1);
        SQLRETURN rc;
        if (value.isNull()) {
            // A null is sent as text with no buffer; the column size of 1 only keeps the binding
            // valid.
            d->lengths[i] = SQL_NULL_DATA;
            rc = SQLBindParameter(d->stmt, index, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR, 1, 0,
                                  nullptr, 0, &d->lengths[i]);
        } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
            d->numbers.push_back(value.toLongLong());
            d->lengths[i] = 0;
            rc = SQLBindParameter(d->stmt, index, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                                  &d->numbers.back(), 0, &d->lengths[i]);
        } else {
            d->texts.push_back(value.toString().toStdU16String());
            const std::u16string& bound = d->texts.back();
            // Lengths are in bytes while the column size is in characters, at least 1 so that an
            // empty string still binds.
            d->lengths[i] = SQLLEN(bound.size() * sizeof(SQLWCHAR));
            rc = SQLBindParameter(d->stmt, index, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                                  qMax<SQLULEN>(bound.size(), 1), 0,
                                  const_cast<char16_t*>(bound.c_str()), d->lengths[i],
                                  &d->lengths[i]);
        }
        d->check(rc, "SQLBindParameter");
    }
    d->check(SQLExecute(d->stmt), "SQLExecute");

    SQLSMALLINT columns = 0;
    d->check(SQLNumResultCols(d->stmt, &columns), "SQLNumResultCols");
    for (SQLUSMALLINT c = 1; c <= columns; ++c) {
        SQLWCHAR name[256];
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT type = 0;
        SQLULEN size = 0;
        SQLSMALLINT digits = 0;
        SQLSMALLINT nullable = 0;
        d->check(SQLDescribeColW(d->stmt, c, name, SQLSMALLINT(std::size(name)), &nameLength, &type,
                                 &size, &digits, &nullable),
                 "SQLDescribeCol");
        // The name is cut to the buffer when the driver reports a longer one.
        names << fromWide(name, qMin<qsizetype>(nameLength, std::size(name) - 1));
        integers.push_back(isInteger(type));
        SQLULEN width = 0;
        // Widths, in units: VARCHAR(100) gets 201; a DATE of size 10 gets 64; long text, text
        // wider than 1024 characters or of unknown size gets 0.
        if (isInteger(type))
            width = 24;
        else if (isText(type) && size > 0 && size <= widestBound)
            width = 2 * size + 1; // a character may take two UTF-16 units
        else if (!isText(type) && type != SQL_LONGVARCHAR && type != SQL_WLONGVARCHAR &&
                 size <= widestBound)
            width = qMax<SQLULEN>(2 * size + 1, 64); // numbers, dates and times as text
        // One column that cannot be bound turns block mode off for the whole cursor.
        if (width == 0)
            d->bound = false;
        d->widths.push_back(width);
    }
    // `fetched` lives in the heap-held State, so the address given to the driver stays valid for
    // the cursor's life.
    if (d->bound) {
        d->data.resize(d->widths.size());
        d->indicators.resize(d->widths.size());
        d->check(SQLSetStmtAttr(d->stmt, SQL_ATTR_ROW_BIND_TYPE,
                                reinterpret_cast<SQLPOINTER>(SQL_BIND_BY_COLUMN), 0),
                 "SQLSetStmtAttr");
        d->check(SQLSetStmtAttr(d->stmt, SQL_ATTR_ROWS_FETCHED_PTR, &d->fetched, 0),
                 "SQLSetStmtAttr");
        d->bindBlock(firstBlock);
    }
}

OdbcCursor::~OdbcCursor() = default;

// Appends one row and returns true, or returns false once the result is used up.
bool OdbcCursor::fetch(RowStore& rows) {
    if (!d->bound)
        return d->fetchUnbound(rows, std::size_t(names.size()));
    // When every row of the block has been handed out, the next block is fetched.
    if (d->next >= d->fetched && !d->fetchBlock())
        return false;
    d->appendBound(rows, d->next++);
    return true;
}

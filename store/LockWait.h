#pragma once

#include "core/QuillError.h"

#include <QString>
#include <chrono>
#include <functional>

class QSqlQuery;
struct sqlite3;

// Waiting for a lock that another program holds on the embedded ledger. A
// statement that finds the file locked waits in short pauses, up to `limit`,
// and then fails with SQLite's "database is locked". Before each pause the
// connection's listener, when it has one, hears how long the wait has lasted
// so far (zero as it starts), so that a window can show it is waiting.
// On the shared server each session gives up after the same limit (its
// lock_timeout), and the statement fails with the same message.
namespace LockWait {

inline constexpr std::chrono::milliseconds limit{10000};
// PostgreSQL's SQLSTATE for a lock not granted within lock_timeout
// (lock_not_available).
inline constexpr char serverTimeoutState[] = "55P03";

// What a statement that waited in vain reports: SQLite's own words, as the
// window has always shown them.
QString message();

// A statement gave up waiting for another program's lock. Its message is
// message(); callers that must not take a lock for damage catch it by type.
class Timeout : public QuillError {
public:
    Timeout() : QuillError(LockWait::message()) {}
};

// Whether a statement failed because the lock it waited for was not
// released in time (SQLite's SQLITE_BUSY, the server's serverTimeoutState).
bool gaveUp(const QSqlQuery& failed);

using Listener = std::function<void(std::chrono::milliseconds waited)>;

// `listener` may be null; it must outlive the connection. Whatever it throws
// is dropped: nothing may be thrown through SQLite.
void install(sqlite3* handle, const Listener* listener = nullptr);

} // namespace LockWait

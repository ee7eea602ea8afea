#pragma once

#include <chrono>
#include <functional>

struct sqlite3;

// Waiting for a lock that another program holds on the embedded ledger. A
// statement that finds the file locked waits in short pauses, up to `limit`,
// and then fails with SQLite's "database is locked". Before each pause the
// connection's listener, when it has one, hears how long the wait has lasted
// so far (zero as it starts), so that a window can show it is waiting.
namespace LockWait {

inline constexpr std::chrono::milliseconds limit{10000};

using Listener = std::function<void(std::chrono::milliseconds waited)>;

// `listener` may be null; it must outlive the connection. Whatever it throws
// is dropped: nothing may be thrown through SQLite.
void install(sqlite3* handle, const Listener* listener = nullptr);

} // namespace LockWait

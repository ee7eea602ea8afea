#include "store/LockWait.h"

#include "store/OdbcCursor.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>
#include <thread>

namespace LockWait {

namespace {

using namespace std::chrono;

int onBusy(void* context, int attempt) {
    // SQLite calls this on the thread that runs the statement, with attempt
    // 0 when a wait begins.
    thread_local steady_clock::time_point started;
    const steady_clock::time_point now = steady_clock::now();
    if (attempt == 0)
        started = now;
    const auto waited = duration_cast<milliseconds>(now - started);
    if (waited >= limit)
        return 0;
    if (const auto* listener = static_cast<const Listener*>(context); listener && *listener) {
        try {
            (*listener)(waited);
        } catch (...) {
        }
    }
    // Short pauses first: another window's statement is usually done at once.
    const milliseconds pause = attempt < 10 ? milliseconds(2) : milliseconds(20);
    std::this_thread::sleep_for(std::min(pause, limit - waited));
    return 1;
}

} // namespace

QString message() {
    return QStringLiteral("database is locked");
}

bool gaveUp(const QSqlQuery& failed) {
    // QSQLITE gives SQLite's result code as the native one.
    const QSqlDriver* driver = failed.driver();
    if (!driver)
        return false;
    if (driver->dbmsType() == QSqlDriver::SQLite)
        return failed.lastError().nativeErrorCode() == QString::number(SQLITE_BUSY);
    return OdbcCursor::stateOf(failed) == QLatin1String(serverTimeoutState);
}

void install(sqlite3* handle, const Listener* listener) {
    sqlite3_busy_handler(handle, &onBusy, const_cast<Listener*>(listener));
}

} // namespace LockWait

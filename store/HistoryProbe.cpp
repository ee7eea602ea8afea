/*
 * Polls the ledger's history on a timer over a private connection and reports new entries through
 * seen, and loss and recovery of the ledger through lost and back. Each look reconnects if needed
 * and checks for a history table until one is found. It then reads entries past the newest id
 * seen, plus any ids still missing. A failure drops the connection, so the next look opens it
 * again. A lock timeout only skips that look.
 */
#include "store/HistoryProbe.h"

#include "core/QuillError.h"
#include "store/Direct.h"
#include "store/LockWait.h"
#include "store/Sql.h"
#include "store/SqliteCursor.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <sqlite3.h>

namespace {

// Gives each probe its own connection name, since Qt shares QSqlDatabase connections by name.
std::atomic<int> probeCounter{0};

// At most this many skipped ids are asked for again; older ones are given up.
constexpr int missingLimit = 256;

// The number of records an entry stands for. An import counts the "rows" member of its JSON
// values, never below 1, even when the JSON cannot be read. Every other action counts as 1.
qlonglong recordsOf(const QString& action, const QString& values) {
    if (action != QLatin1String("import"))
        return 1;
    const QJsonObject imported = QJsonDocument::fromJson(values.toUtf8()).object();
    return std::max<qlonglong>(imported.value(QLatin1String("rows")).toInteger(), 1);
}

} // namespace

HistoryProbe::HistoryProbe(const DataSource& dataSource, std::chrono::milliseconds every,
                           std::optional<qlonglong> after)
    : source(dataSource), interval(every),
      connectionName(QStringLiteral("quillmere-probe-%1").arg(++probeCounter)), newest(after) {}

HistoryProbe::~HistoryProbe() {
    drop();
}

void HistoryProbe::start() {
    if (!timer) {
        timer = new QTimer(this);
        // A coarse timer may fire a twentieth late; the notice has its three seconds.
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(int(interval.count()));
        connect(timer, &QTimer::timeout, this, &HistoryProbe::look);
    }
    timer->start();
}

void HistoryProbe::stop() {
    if (timer)
        timer->stop();
    drop();
}

void HistoryProbe::drop() {
    if (!db.isValid())
        return;
    db.close();
    // The handle is released before removeDatabase, which expects no open copy of the connection
    // to remain.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName);
}

void HistoryProbe::failed(const QString& why) {
    drop();
    // The history table is checked for again once the next look has reconnected.
    historyFound = false;
    if (!isLost) {
        isLost = true;
        emit lost(why);
    }
}

void HistoryProbe::connectIfNeeded() {
    if (db.isValid() && db.isOpen())
        return;
    drop();
    db = source.connect(connectionName);
    // A look never waits for a lock: it is simply made again next time.
    if (sqlite3* handle = SqliteCursor::handleOf(db))
        sqlite3_busy_handler(handle, nullptr, nullptr);
}

void HistoryProbe::look() {
    QList<SeenChange> changes;
    try {
        connectIfNeeded();
        // A ledger that setup has not given a history yet is looked at again
        // each time, so one completed meanwhile is watched.
        if (!historyFound) {
            historyFound =
                Direct::firstColumn(db, Sql::Tables::tableCount(QStringLiteral("history"),
                                                                DataSource::isSqlite(db)))
                    .value(0)
                    .toLongLong() > 0;
        }
        if (historyFound)
            changes = readSince();
    } catch (const LockWait::Timeout&) {
        return;
    } catch (const QuillError& error) {
        failed(error.message());
        return;
    }
    if (isLost) {
        isLost = false;
        emit back();
    }
    if (!changes.isEmpty())
        emit seen(changes);
}

QList<SeenChange> HistoryProbe::readSince() {
    QList<SeenChange> changes;
    // The first read only sets the baseline, and nothing at or below it is reported.
    if (!newest) {
        newest = Direct::firstColumn(db, Sql::History::newestId()).value(0).toLongLong();
        return changes;
    }
    const auto now = std::chrono::steady_clock::now();
    QList<qlonglong> asked = missing.keys();
    std::sort(asked.begin(), asked.end());
    Direct::forEachRow(
        db, Sql::History::entriesSeenAfter(*newest, asked), [&](const QStringList& cells) {
            const qlonglong id = cells[0].toLongLong();
            if (id > *newest) {
                // A jump past newest marks the ids in between as missing, at most missingLimit of
                // them. For example, newest 10 and id 14 mark 11 to 13, while newest 10 and id
                // 1000 mark 744 to 999.
                for (qlonglong skipped = std::max(*newest + 1, id - missingLimit); skipped < id;
                     ++skipped)
                    missing.insert(skipped, now);
                newest = id;
            } else if (!missing.remove(id)) {
                return;
            }
            changes.append({id, cells[1], cells[2], recordsOf(cells[1], cells[3])});
        });
    // Rolled back long ago, most likely: no longer asked for.
    for (auto it = missing.begin(); it != missing.end();) {
        if (now - it.value() > gapLimit)
            it = missing.erase(it);
        else
            ++it;
    }
    // Over the cap, the lowest ids are removed first, so the 256 highest stay asked for.
    if (missing.size() > missingLimit) {
        QList<qlonglong> ids = missing.keys();
        std::sort(ids.begin(), ids.end());
        for (qsizetype i = 0; i < ids.size() - missingLimit; ++i)
            missing.remove(ids[i]);
    }
    return changes;
}

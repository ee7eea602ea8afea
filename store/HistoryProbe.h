#pragma once

#include "history/LedgerChanges.h"
#include "store/DataSource.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSqlDatabase>
#include <chrono>
#include <optional>

class QTimer;

// Looks at the ledger's history from a thread of its own, on a connection of
// its own, so that a slow or vanished server never holds up the window: one
// small indexed query per look, which reads only the entries committed since
// the last look. An entry committed after a later one (server transactions
// end in any order) is still seen: the ids skipped are asked for again
// until they turn up or are given up as rolled back.
class HistoryProbe : public QObject {
    Q_OBJECT

public:
    // Entries after `after` are news; without it, those after the newest
    // one the first look finds.
    HistoryProbe(const DataSource& source, std::chrono::milliseconds interval,
                 std::optional<qlonglong> after = std::nullopt);
    ~HistoryProbe() override;

    // In the probe's thread: looks once every interval.
    void start();
    // In the probe's thread: no more looks; the connection is closed.
    void stop();
    // One look.
    void look();

    // How long an id skipped by a committed entry is waited for.
    static constexpr std::chrono::minutes gapLimit{10};

signals:
    // Entries committed since the last look, by id; the first look only
    // notes where the history stands.
    void seen(const QList<SeenChange>& changes);
    // The ledger could not be reached: said once, until it can again.
    void lost(const QString& why);
    void back();

private:
    // Opens the connection, again when it was lost; throws QuillError.
    void connectIfNeeded();
    void drop();
    void failed(const QString& why);
    QList<SeenChange> readSince();

    DataSource source;
    std::chrono::milliseconds interval;
    QString connectionName;
    QSqlDatabase db;
    QTimer* timer = nullptr;
    bool historyFound = false;
    bool isLost = false;
    // The newest id seen; nothing before the first look.
    std::optional<qlonglong> newest;
    // Ids below `newest` not seen yet, with when they were first missed.
    QHash<qlonglong, std::chrono::steady_clock::time_point> missing;
};

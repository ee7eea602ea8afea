#pragma once

#include "history/LedgerChanges.h"

#include <QObject>
#include <chrono>

class HistoryProbe;
class LedgerStore;
class QThread;

// Watches the ledger for what other programs change in it, from its first
// show on: a HistoryProbe in a thread of its own reads the history's new
// entries; this side, in the window's thread, drops the store's own and
// gathers the rest since the ledger was last shown.
class LedgerWatch : public QObject {
    Q_OBJECT

public:
    LedgerWatch(LedgerStore& store, std::chrono::milliseconds interval, QObject* parent);
    ~LedgerWatch() override;

    // The ledger was shown: what it shows is no longer news. The first show
    // starts the looking.
    void ledgerShown();

signals:
    // Entries another program wrote: every one, by action.
    void changedElsewhere(const QList<SeenChange>& changes);
    // What of it the ledger grid shows, since it was last shown (never empty).
    void ledgerChangedElsewhere(const LedgerChanges& sinceShown);
    void lost(const QString& why);
    void back();

private:
    void startLooking();
    void take(const QList<SeenChange>& changes);

    LedgerStore& store;
    std::chrono::milliseconds interval;
    QThread* thread = nullptr;
    HistoryProbe* probe = nullptr;
    LedgerChanges sinceShown;
};

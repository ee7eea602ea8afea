#include "service/LedgerWatch.h"

#include "core/QuillError.h"
#include "store/HistoryProbe.h"
#include "store/LedgerStore.h"

#include <QThread>

LedgerWatch::LedgerWatch(LedgerStore& ledgerStore, std::chrono::milliseconds interval,
                         QObject* parent)
    : QObject(parent), store(ledgerStore) {
    qRegisterMetaType<QList<SeenChange>>();
    store.noteShows();
    // From where the history stands now, so nothing between now and the
    // probe's first look is missed; a failure leaves that to the probe.
    std::optional<qlonglong> from;
    try {
        from = store.newestEntry();
    } catch (const QuillError&) {
    }
    thread = new QThread(this);
    thread->setObjectName(QStringLiteral("LedgerWatch"));
    probe = new HistoryProbe(store.source(), interval, from);
    probe->moveToThread(thread);
    connect(probe, &HistoryProbe::seen, this, &LedgerWatch::take);
    connect(probe, &HistoryProbe::lost, this, &LedgerWatch::lost);
    connect(probe, &HistoryProbe::back, this, &LedgerWatch::back);
    thread->start();
    QMetaObject::invokeMethod(probe, &HistoryProbe::start, Qt::QueuedConnection);
}

LedgerWatch::~LedgerWatch() {
    // The probe's connection is closed in its own thread, then the thread ends.
    QMetaObject::invokeMethod(probe, &HistoryProbe::stop, Qt::BlockingQueuedConnection);
    thread->quit();
    thread->wait();
    delete probe;
}

void LedgerWatch::ledgerShown() {
    sinceShown = LedgerChanges();
}

void LedgerWatch::take(const QList<SeenChange>& changes) {
    QList<SeenChange> others;
    bool news = false;
    for (const SeenChange& change : changes) {
        if (store.takeOwnEntry(change.entry))
            continue;
        others.append(change);
        // An entry the rows shown already hold is no news to the grid.
        if (change.entry > store.shownThrough())
            news = sinceShown.add(change) || news;
    }
    if (others.isEmpty())
        return;
    emit changedElsewhere(others);
    if (news)
        emit ledgerChangedElsewhere(sinceShown);
}

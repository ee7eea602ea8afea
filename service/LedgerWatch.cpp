#include "service/LedgerWatch.h"

#include "store/HistoryProbe.h"
#include "store/LedgerStore.h"

#include <QThread>

LedgerWatch::LedgerWatch(LedgerStore& ledgerStore, std::chrono::milliseconds every,
                         QObject* parent)
    : QObject(parent), store(ledgerStore), interval(every) {
    qRegisterMetaType<QList<SeenChange>>();
    store.noteShows();
}

void LedgerWatch::startLooking() {
    // From where the history stood at the first show, so nothing after it is
    // missed. The first look comes an interval later: its connection is not
    // made while the window opens.
    thread = new QThread(this);
    thread->setObjectName(QStringLiteral("LedgerWatch"));
    probe = new HistoryProbe(store.source(), interval, store.shownThrough());
    probe->moveToThread(thread);
    connect(probe, &HistoryProbe::seen, this, &LedgerWatch::take);
    connect(probe, &HistoryProbe::lost, this, &LedgerWatch::lost);
    connect(probe, &HistoryProbe::back, this, &LedgerWatch::back);
    thread->start();
    QMetaObject::invokeMethod(probe, &HistoryProbe::start, Qt::QueuedConnection);
}

LedgerWatch::~LedgerWatch() {
    if (!probe)
        return;
    // The probe's connection is closed in its own thread, then the thread ends.
    QMetaObject::invokeMethod(probe, &HistoryProbe::stop, Qt::BlockingQueuedConnection);
    thread->quit();
    thread->wait();
    delete probe;
}

void LedgerWatch::ledgerShown() {
    sinceShown = LedgerChanges();
    if (!probe)
        startLooking();
}

void LedgerWatch::take(const QList<SeenChange>& changes) {
    QList<SeenChange> others;
    bool news = false;
    for (const SeenChange& change : changes) {
        if (store.takeOwnEntry(change.entry))
            continue;
        others.append(change);
        // An entry the rows shown already hold is no news to the grid.
        if (change.entry > store.shownThrough().value_or(0))
            news = sinceShown.add(change) || news;
    }
    if (others.isEmpty())
        return;
    emit changedElsewhere(others);
    if (news)
        emit ledgerChangedElsewhere(sinceShown);
}

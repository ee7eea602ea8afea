#pragma once

#include <QElapsedTimer>
#include <QSemaphore>
#include <QString>
#include <QThread>
#include <atomic>
#include <sqlite3.h>

// Another program's hold on an embedded ledger file: a connection of its
// own, on a thread of its own, in an exclusive transaction for `holdMs` or
// until released.
class LockHolder : public QThread {
public:
    LockHolder(const QString& file, int holdMs) : path(file.toUtf8()), holdFor(holdMs) {}
    ~LockHolder() override {
        release();
        wait();
    }

    // Starts the thread and returns once the lock is held.
    bool hold() {
        start();
        return held.tryAcquire(1, 10000) && ok;
    }
    void release() { stop = true; }

protected:
    void run() override {
        sqlite3* db = nullptr;
        ok = sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
             sqlite3_exec(db, "begin exclusive", nullptr, nullptr, nullptr) == SQLITE_OK;
        held.release();
        QElapsedTimer clock;
        clock.start();
        while (ok && !stop && clock.elapsed() < holdFor)
            msleep(5);
        sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

private:
    QByteArray path;
    int holdFor;
    QSemaphore held;
    std::atomic<bool> ok{false};
    std::atomic<bool> stop{false};
};

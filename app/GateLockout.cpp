#include "app/GateLockout.h"

#include "core/AtomicFile.h"

#include <QFile>
#include <algorithm>

namespace {

constexpr int freeTries = 2; // the third wrong code in a row starts the delays
constexpr std::chrono::seconds longestDelay{300};
// A state file is two short lines; anything much longer was not written here.
constexpr qint64 largestStateFile = 256;

const QByteArray wrongKey = QByteArrayLiteral("wrong=");
const QByteArray lastKey = QByteArrayLiteral("last=");

} // namespace

GateLockout::GateLockout(QString stateFile, Clock clock)
    : path(std::move(stateFile)), now(std::move(clock)) {
    counted = current();
}

std::chrono::seconds GateLockout::delayAfter(int wrongInARow) {
    const int doublings = wrongInARow - freeTries - 1;
    if (doublings < 0)
        return std::chrono::seconds(0);
    if (doublings >= 9) // 2^9 s is past the longest delay already
        return longestDelay;
    return std::min(std::chrono::seconds(1LL << doublings), longestDelay);
}

QByteArray GateLockout::format(const State& state) {
    QByteArray text = wrongKey + QByteArray::number(state.wrong) + '\n';
    if (state.last.isValid())
        text += lastKey + state.last.toUTC().toString(Qt::ISODateWithMs).toLatin1() + '\n';
    return text;
}

std::optional<GateLockout::State> GateLockout::parse(const QByteArray& text) {
    if (text.size() > largestStateFile)
        return std::nullopt;
    State state;
    bool haveWrong = false;
    for (const QByteArray& line : text.split('\n')) {
        if (line.isEmpty())
            continue;
        bool ok = false;
        if (line.startsWith(wrongKey) && !haveWrong) {
            state.wrong = line.mid(wrongKey.size()).toInt(&ok);
            if (!ok || state.wrong < 0)
                return std::nullopt;
            haveWrong = true;
        } else if (line.startsWith(lastKey) && !state.last.isValid()) {
            state.last = QDateTime::fromString(QString::fromLatin1(line.mid(lastKey.size())),
                                               Qt::ISODateWithMs);
            if (!state.last.isValid())
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    // A count that delays needs the time it delays from.
    if (!haveWrong || (delayAfter(state.wrong).count() > 0 && !state.last.isValid()))
        return std::nullopt;
    return state;
}

GateLockout::State GateLockout::current() const {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        if (const auto stored = parse(file.read(largestStateFile + 1)))
            return *stored;
    }
    return counted;
}

int GateLockout::secondsToWait() const {
    const State state = current();
    const std::chrono::milliseconds delay = delayAfter(state.wrong);
    if (delay.count() == 0)
        return 0;
    // A last time in the future (a clock set back, an edited file) never
    // makes the wait longer than the delay itself.
    const qint64 left = std::min<qint64>(delay.count(), now().msecsTo(state.last) + delay.count());
    return left <= 0 ? 0 : int((left + 999) / 1000);
}

void GateLockout::recordWrong() {
    State state = current();
    state.wrong = std::min(state.wrong, 1000000) + 1;
    state.last = now().toUTC();
    store(state);
}

void GateLockout::recordRight() {
    if (current().wrong == 0 && counted.wrong == 0)
        return;
    store(State{});
}

void GateLockout::store(const State& state) {
    counted = state;
    AtomicFile::write(path, format(state));
}

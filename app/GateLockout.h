#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// Wrong codes at the authorisation gate. After three wrong codes in a row no
// code is checked for a while: 1 s after the third, doubling with each
// further one, at most five minutes. The count and the time of the last
// wrong code live in a state file in the install folder, so ending the
// program does not clear them; the right code does.
class GateLockout {
public:
    using Clock = std::function<QDateTime()>;

    struct State {
        int wrong = 0;  // wrong codes in a row
        QDateTime last; // when the last of them was typed (UTC)
    };

    explicit GateLockout(QString stateFile, Clock clock = &QDateTime::currentDateTimeUtc);

    void setClock(Clock clock) { now = std::move(clock); }
    const QString& stateFile() const { return path; }

    // Whole seconds, rounded up, until a code may be checked; 0 when it may now.
    int secondsToWait() const;
    int wrongInARow() const { return current().wrong; }
    // Counts a wrong code and stores the count. The count holds for this run
    // even when the state file cannot be written; QuillError says why.
    void recordWrong();
    // The right code clears the count.
    void recordRight();

    static std::chrono::seconds delayAfter(int wrongInARow);
    // The state file's text, and its reading: nullopt for a damaged or
    // hand-edited file that does not hold a state this program wrote.
    static QByteArray format(const State& state);
    static std::optional<State> parse(const QByteArray& text);

private:
    // The stored state when the file holds one; else what this run counted.
    State current() const;
    void store(const State& state);

    QString path;
    Clock now;
    State counted;
};

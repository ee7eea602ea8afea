#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Who an expense was for. Without participants of its own an expense is
// shared by everyone the settlement plan counts; with them, by those members
// only: evenly, by shares ("2" and "1": the first pays two thirds), or by
// exact amounts that add up to the expense's amount.
struct Participants {
    enum class Mode { Everyone, Evenly, Shares, Amounts };
    struct Part {
        QString name;
        // Shares: the share as typed ("2", "1.5"); Amounts: the amount as
        // stored ("12.30"); Evenly: empty.
        QString value;

        friend bool operator==(const Part&, const Part&) = default;
    };

    Mode mode = Mode::Everyone;
    QList<Part> parts; // empty exactly when the mode is Everyone

    bool isEveryone() const { return parts.isEmpty(); }
    QStringList names() const;

    friend bool operator==(const Participants&, const Participants&) = default;
};

// How participants are written, checked and divided.
namespace ParticipantRules {

// The written form, as the CSV column "分摊" and the terminal take it:
// "" (everyone), "张三;李四" (evenly), "张三:2;王五:1" (shares) or
// "张三=12.30;李四=7.70" (exact amounts).
QString text(const Participants& participants);
// Reads the written form; a part is "NAME", "NAME:SHARE" or "NAME=AMOUNT",
// the parts joined by ";" (blanks around a part or a value are dropped).
// Gives the problem instead when the forms are mixed, a part has no name,
// a share is not a positive number with at most two decimals, or an amount
// is not one of at most two decimals. Names are not checked here.
struct Read {
    std::optional<Participants> participants;
    QString problem;
};
Read fromText(const QString& text);
// The same for the parts typed one by one ("--for 张三:2 --for 王五:1").
Read fromParts(const QStringList& parts);

// A grid row's tooltip: "分摊：张三、李四", "分摊：张三 2、王五 1" or
// "分摊：张三 12.30、李四 7.70"; empty for everyone.
QString summary(const Participants& participants);

// Why the participants cannot be stored for an expense of that amount
// among these members, or nothing: each must be a member and named once,
// each share a positive number with at most two decimals, each exact amount
// one with at most two decimals, and the exact amounts must add up to the
// expense's amount to the fen.
std::optional<QString> problem(const Participants& participants, const QString& amount,
                               const QStringList& members);

// The line a person sees while choosing participants for an expense of
// that amount: each one's part ("各人应摊：张三 3.34、李四 3.33"), for exact
// amounts what they still lack or exceed ("还差 3.20 元", "多出 0.50 元"),
// or the problem. The parts are divided as the plan divides them, the ranks
// being the participants' places among `members`.
QString preview(const Participants& participants, const QString& amount,
                const QStringList& members);

// Divides `fen` among the parts to the fen by largest remainder: each gets
// its weight's part of the amount, truncated, and the fen left over go one
// each to the largest remainders, a tie to the part with the lower rank (the
// participant earlier in the plan's order). A negative amount is divided the
// same way, mirrored. The weights: 1 each for Evenly, the shares for Shares,
// the amounts for Amounts (so exact amounts that add up give themselves).
// Gives nothing when the weights add up to 0.
std::optional<QList<qint64>> divide(qint64 fen, const Participants& participants,
                                    const QList<int>& ranks);

// A share or an exact amount in hundredths ("2" -> 200, "12.3" -> 1230);
// nothing for a text that is not a number >= 0 with at most two decimals.
std::optional<qint64> hundredths(const QString& value);

} // namespace ParticipantRules

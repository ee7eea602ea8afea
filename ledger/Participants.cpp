/*
 * Reads, writes, checks and divides an expense's participants. fromText splits the written form on
 * ';', and fromParts reads each part, takes the mode from the first part and checks each value
 * with valueProblem; text writes the form back. problem and preview first run partsProblem against
 * the member list, then compare exact amounts with the expense's amount through exactSum. preview
 * then passes the amount in fen to divide, ranking each participant by its place among the
 * members. Shares and amounts are carried as hundredths from hundredths, so "2" and "1" weigh 200
 * and 100.
 */
#include "ledger/Participants.h"

#include "core/Money.h"
#include "core/QuillError.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <numeric>

namespace {

// Named for lupdate, which reads the context from here.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(ParticipantRules)
};

// The mark between a name and its value in the written form.
QChar markOf(Participants::Mode mode) {
    return mode == Participants::Mode::Shares ? QLatin1Char(':') : QLatin1Char('=');
}

// An empty value is reported before an unreadable one, so "张三:" asks for the share rather than
// calling it malformed. Shares refuse 0 and Amounts accept it; Evenly and Everyone pass whatever
// the value.
std::optional<QString> valueProblem(Participants::Mode mode, const Participants::Part& part) {
    if (mode == Participants::Mode::Shares && part.value.isEmpty())
        return Text::tr("请填写 %1 的份数").arg(part.name);
    if (mode == Participants::Mode::Amounts && part.value.isEmpty())
        return Text::tr("请填写 %1 的金额").arg(part.name);
    const std::optional<qint64> value = ParticipantRules::hundredths(part.value);
    if (mode == Participants::Mode::Shares && (!value || *value == 0))
        return Text::tr("%1 的份数“%2”不是大于 0、最多两位小数的数").arg(part.name, part.value);
    if (mode == Participants::Mode::Amounts && !value)
        return Text::tr("%1 的金额“%2”不是最多两位小数的金额").arg(part.name, part.value);
    return std::nullopt;
}

// Each part a member named once, with a value its mode accepts.
std::optional<QString> partsProblem(const Participants& participants, const QStringList& members) {
    // For each part the checks run in this order and stop at the first problem: not a member, then
    // named twice, then the value.
    QSet<QString> seen;
    for (const Participants::Part& part : participants.parts) {
        if (!members.contains(part.name))
            return Text::tr("%1 不是成员").arg(part.name);
        if (seen.contains(part.name))
            return Text::tr("%1 在分摊中出现了两次").arg(part.name);
        seen.insert(part.name);
        if (const std::optional<QString> bad = valueProblem(participants.mode, part))
            return bad;
    }
    return std::nullopt;
}

// The exact amounts added up, each one already accepted by valueProblem.
qint64 exactSum(const Participants& participants) {
    qint64 sum = 0;
    for (const Participants::Part& part : participants.parts)
        sum += ParticipantRules::hundredths(part.value).value_or(0);
    return sum;
}

// An expense's amount as the plan reads it; nothing for a text it cannot
// read, whose own rule names what is wrong with it.
std::optional<Money> amountOf(const QString& amount) {
    // A QuillError from Money::parse becomes nothing, so callers skip the checks that need the
    // amount.
    try {
        return Money::parse(amount);
    } catch (const QuillError&) {
        return std::nullopt;
    }
}

} // namespace

QStringList Participants::names() const {
    QStringList list;
    for (const Part& part : parts)
        list << part.name;
    return list;
}

namespace ParticipantRules {

std::optional<qint64> hundredths(const QString& value) {
    // One to thirteen whole digits and an optional one or two decimals; a sign, ".5" and "1." do
    // not match, and thirteen digits times 100 stays far inside qint64.
    static const QRegularExpression number(QStringLiteral("^([0-9]{1,13})(?:\\.([0-9]{1,2}))?$"));
    const QRegularExpressionMatch match = number.match(value);
    if (!match.hasMatch())
        return std::nullopt;
    // A missing or one-digit fraction is padded on the right: "12.3" gives 12*100 + 30 = 1230, and
    // "2" gives 200 + 0.
    const QString decimals = match.captured(2).leftJustified(2, QLatin1Char('0'));
    return match.captured(1).toLongLong() * 100 + decimals.toLongLong();
}

QString text(const Participants& participants) {
    QStringList parts;
    for (const Participants::Part& part : participants.parts) {
        // Evenly parts carry no value, so only the name is written; Everyone has no parts and
        // gives an empty text.
        parts << (participants.mode == Participants::Mode::Evenly
                      ? part.name
                      : part.name + markOf(participants.mode) + part.value);
    }
    return parts.join(QLatin1Char(';'));
}

Read fromParts(const QStringList& written) {
    Participants participants;
    for (const QString& raw : written) {
        const QString part = raw.trimmed();
        if (part.isEmpty())
            continue; // "张三;" and blanks between parts mean nothing
        // The later of the last ':' and the last '=' splits name from value, so "a:b=3" reads as
        // the name "a:b" with the amount 3; with neither mark, mark is -1 and the part is an
        // Evenly name.
        const qsizetype mark = std::max(part.lastIndexOf(QLatin1Char(':')),
                                        part.lastIndexOf(QLatin1Char('=')));
        Participants::Mode mode = Participants::Mode::Evenly;
        Participants::Part read{part, {}};
        if (mark >= 0) {
            mode = part[mark] == QLatin1Char(':') ? Participants::Mode::Shares
                                                  : Participants::Mode::Amounts;
            read = {part.left(mark).trimmed(), part.mid(mark + 1).trimmed()};
        }
        if (read.name.isEmpty())
            return {std::nullopt, Text::tr("分摊“%1”没有姓名").arg(part)};
        // The first part fixes the mode; the message shows the parts read so far, in written form,
        // next to the part that differs.
        if (participants.parts.isEmpty())
            participants.mode = mode;
        else if (participants.mode != mode)
            return {std::nullopt,
                    Text::tr("分摊方式不能混用：“%1”与“%2”").arg(text(participants), part)};
        if (const std::optional<QString> problem = valueProblem(mode, read))
            return {std::nullopt, *problem};
        participants.parts.append(read);
    }
    // Text that holds only blanks gives no parts, and the mode stays Everyone.
    return {participants, {}};
}

Read fromText(const QString& written) {
    return fromParts(written.split(QLatin1Char(';')));
}

QString summary(const Participants& participants) {
    if (participants.isEveryone())
        return {};
    QStringList parts;
    for (const Participants::Part& part : participants.parts)
        parts << (part.value.isEmpty() ? part.name : part.name + QLatin1Char(' ') + part.value);
    return Text::tr("分摊：%1").arg(parts.join(Text::tr("、")));
}

std::optional<QString> problem(const Participants& participants, const QString& amount,
                               const QStringList& members) {
    if (const std::optional<QString> bad = partsProblem(participants, members))
        return bad;
    // Only exact amounts have a sum to check; an amount text that cannot be read skips the check
    // too.
    if (participants.mode != Participants::Mode::Amounts)
        return std::nullopt;
    if (const std::optional<Money> expected = amountOf(amount)) {
        const qint64 exact = exactSum(participants);
        if (expected->fen() != exact) {
            return Text::tr("分摊金额合计 %1，与金额 %2 不符")
                .arg(Money::fromFen(exact).text(), expected->text());
        }
    }
    return std::nullopt;
}

QString preview(const Participants& participants, const QString& amount,
                const QStringList& members) {
    if (participants.isEveryone())
        return Text::tr("未选参与人：由所有人分摊");
    if (const std::optional<QString> bad = partsProblem(participants, members))
        return *bad;
    const std::optional<Money> total = amountOf(amount);
    if (!total)
        return Text::tr("填写金额后显示各人应摊的数目");
    if (participants.mode == Participants::Mode::Amounts) {
        const qint64 exact = exactSum(participants);
        // For example, 20.00 with parts 12.30 and 4.50 is 2000 - 1680 = 320 fen short, shown as
        // "还差 3.20 元".
        if (exact < total->fen())
            return Text::tr("还差 %1 元").arg(Money::fromFen(total->fen() - exact).text());
        if (exact > total->fen())
            return Text::tr("多出 %1 元").arg(Money::fromFen(exact - total->fen()).text());
    }
    QList<int> ranks;
    for (const Participants::Part& part : participants.parts)
        ranks << int(members.indexOf(part.name));
    // Weights that add up to 0 are exact amounts of 0 for an amount of 0.
    const QList<qint64> parts =
        divide(total->fen(), participants, ranks).value_or(QList<qint64>(ranks.size(), 0));
    QStringList shown;
    for (qsizetype i = 0; i < parts.size(); ++i)
        shown << participants.parts[i].name + QLatin1Char(' ') + Money::fromFen(parts[i]).text();
    // For 10.00 evenly among three members, divide gives 334, 333 and 333 fen, shown as 3.34, 3.33
    // and 3.33.
    return Text::tr("各人应摊：%1").arg(shown.join(Text::tr("、")));
}

std::optional<QList<qint64>> divide(qint64 fen, const Participants& participants,
                                    const QList<int>& ranks) {
    const qsizetype count = participants.parts.size();
    // Weights and products are __int128, so the magnitude times a weight of up to about 10^15
    // hundredths cannot overflow; Evenly keeps a weight of 1 each.
    std::vector<__int128> weights(static_cast<std::size_t>(count), 1);
    if (participants.mode != Participants::Mode::Evenly) {
        for (qsizetype i = 0; i < count; ++i)
            weights[std::size_t(i)] = hundredths(participants.parts[i].value).value_or(0);
    }
    const __int128 whole = std::accumulate(weights.begin(), weights.end(), __int128(0));
    // No parts, or weights that are all 0, leave nothing to divide by.
    if (whole == 0)
        return std::nullopt;
    // Working on the magnitude makes truncation the same for both signs, and __int128 can hold the
    // magnitude of the lowest qint64.
    const __int128 magnitude = fen < 0 ? -__int128(fen) : __int128(fen);
    QList<qint64> parts(count, 0);
    std::vector<__int128> remainders(static_cast<std::size_t>(count));
    __int128 given = 0;
    for (qsizetype i = 0; i < count; ++i) {
        const __int128 product = magnitude * weights[std::size_t(i)];
        parts[i] = qint64(product / whole);
        remainders[std::size_t(i)] = product % whole;
        given += parts[i];
    }
    std::vector<qsizetype> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (remainders[std::size_t(a)] != remainders[std::size_t(b)])
            return remainders[std::size_t(a)] > remainders[std::size_t(b)];
        // On a tie the lower rank comes first; a missing rank falls back to the part's own index.
        return ranks.value(a, int(a)) < ranks.value(b, int(b));
    });
    // The fen left over equal the sum of the remainders divided by whole, which is less than
    // count, so next stays inside order. With shares 2 and 1 on 1000 fen, whole is 300; the parts
    // are 666 and 333 with remainders 200 and 100, and the one fen left goes to the first part,
    // giving 667 and 333.
    for (__int128 left = magnitude - given, next = 0; left > 0; --left, ++next)
        ++parts[order[std::size_t(next)]];
    if (fen < 0) {
        // For example, -1000 divided evenly among three gives -334, -333 and -333.
        for (qint64& part : parts)
            part = -part;
    }
    return parts;
}

} // namespace ParticipantRules

#include "settlement/SettlementPlan.h"

#include "core/ExactSum.h"

#include <QCoreApplication>
#include <QHash>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace {

struct Move {
    int from;
    int to;
    qint64 fen;
};

// Settles a group of participants whose balances add up to 0: each step the
// largest debtor pays the largest creditor as much as one of them needs, the
// earlier participant first among equals. Every step zeroes at least one
// balance, so a group of n never takes more than n - 1 transfers. The open
// debts and credits wait in two heaps, so a step costs log n rather than a
// look at the whole group: a ledger of many payers settles in n log n.
void settleStepByStep(std::vector<qint64>& balance, const std::vector<int>& group,
                      std::vector<Move>& moves) {
    struct Open {
        qint64 fen; // the balance's magnitude
        int who;
    };
    // The top of a heap is the largest amount, the earliest participant among equals.
    const auto later = [](const Open& a, const Open& b) {
        return a.fen != b.fen ? a.fen < b.fen : a.who > b.who;
    };
    std::vector<Open> debtors;
    std::vector<Open> creditors;
    for (const int i : group) {
        if (balance[i] < 0)
            debtors.push_back({-balance[i], i});
        else if (balance[i] > 0)
            creditors.push_back({balance[i], i});
    }
    std::make_heap(debtors.begin(), debtors.end(), later);
    std::make_heap(creditors.begin(), creditors.end(), later);
    while (!debtors.empty() && !creditors.empty()) {
        std::pop_heap(debtors.begin(), debtors.end(), later);
        std::pop_heap(creditors.begin(), creditors.end(), later);
        Open& debtor = debtors.back();
        Open& creditor = creditors.back();
        const qint64 fen = std::min(debtor.fen, creditor.fen);
        moves.push_back({debtor.who, creditor.who, fen});
        balance[debtor.who] += fen;
        balance[creditor.who] -= fen;
        // Whoever is not settled yet goes back with what is left.
        debtor.fen -= fen;
        creditor.fen -= fen;
        if (debtor.fen == 0)
            debtors.pop_back();
        else
            std::push_heap(debtors.begin(), debtors.end(), later);
        if (creditor.fen == 0)
            creditors.pop_back();
        else
            std::push_heap(creditors.begin(), creditors.end(), later);
    }
}

// Transfers among n people with non-zero balances form a graph; each of its
// connected parts adds up to 0 and needs at least its size - 1 transfers. So
// the fewest transfers are n minus the largest number of disjoint groups that
// each add up to 0, and settling each such group step by step reaches it.
//
// most[mask] is that largest number of groups for the set mask, found as the
// most zero-sum prefixes over every order of the set: the best order of mask
// ends in some member i, and the prefix mask itself counts when it adds up to 0.
std::vector<std::vector<int>> zeroSumGroups(const std::vector<qint64>& balance,
                                            const std::vector<int>& people) {
    const int n = int(people.size());
    const std::uint32_t full = (std::uint32_t(1) << n) - 1;
    const auto addsUpToZero = [&](std::uint32_t mask) {
        __int128 total = 0;
        for (int i = 0; i < n; ++i) {
            if (mask & (std::uint32_t(1) << i))
                total += balance[people[i]];
        }
        return total == 0;
    };
    std::vector<std::uint8_t> most(std::size_t(full) + 1, 0);
    for (std::uint32_t mask = 1; mask <= full; ++mask) {
        __int128 total = 0;
        std::uint8_t best = 0;
        for (std::uint32_t rest = mask; rest; rest &= rest - 1) {
            const int i = std::countr_zero(rest);
            total += balance[people[i]];
            best = std::max(best, most[mask ^ (std::uint32_t(1) << i)]);
        }
        most[mask] = std::uint8_t(best + (total == 0 ? 1 : 0));
    }

    // Walk back along one best order, taking off the earliest participant
    // that keeps the count; each prefix that adds up to 0 closes a group.
    std::vector<std::vector<int>> groups;
    std::uint32_t mask = full;
    std::uint32_t groupEnd = full;
    while (mask) {
        const int wanted = most[mask] - (addsUpToZero(mask) ? 1 : 0);
        for (std::uint32_t rest = mask; rest; rest &= rest - 1) {
            const int i = std::countr_zero(rest);
            if (most[mask ^ (std::uint32_t(1) << i)] == wanted) {
                mask ^= std::uint32_t(1) << i;
                break;
            }
        }
        if (mask == 0 || addsUpToZero(mask)) {
            std::vector<int> group;
            for (int i = 0; i < n; ++i) {
                if ((groupEnd ^ mask) & (std::uint32_t(1) << i))
                    group.push_back(people[i]);
            }
            groups.push_back(std::move(group));
            groupEnd = mask;
        }
    }
    return groups;
}

} // namespace

void SettlementPlan::Payments::add(const QString& name, const QString& date,
                                   const QString& amount) {
    auto payer = payers.find(name);
    if (payer == payers.end()) {
        Payer first{{}, date};
        first.paid.add(amount); // a text it cannot add leaves no payer behind
        payer = payers.insert(name, first);
    } else {
        payer->paid.add(amount);
    }
    if (date < payer->firstDate)
        payer->firstDate = date;
    if (rows == 0 || date < earliest)
        earliest = date;
    if (rows == 0 || date > latest)
        latest = date;
    ++rows;
}

void SettlementPlan::Payments::add(const QString& name, const QString& date,
                                   const QString& amount, const Participants& participants) {
    if (participants.isEveryone())
        return add(name, date, amount);
    const Money rounded = Money::parse(amount); // throws before anything is counted
    add(name, date, amount);
    splits.append({rounded, participants});
    for (const Participants::Part& part : participants.parts)
        noteTakingPart(part.name, date);
}

void SettlementPlan::Payments::addReimbursement(const Reimbursement& reimbursement) {
    Money::parse(reimbursement.amount); // a text it cannot read is refused here
    repayments.append(reimbursement);
    noteTakingPart(reimbursement.from, reimbursement.date);
    noteTakingPart(reimbursement.to, reimbursement.date);
}

void SettlementPlan::Payments::noteTakingPart(const QString& name, const QString& date) {
    auto known = takingPart.find(name);
    if (known == takingPart.end())
        takingPart.insert(name, date);
    else if (date < *known)
        *known = date;
}

SettlementPlan SettlementPlan::make(const QStringList& memberNames, const QList<Row>& rows,
                                    std::optional<int> headCount) {
    Payments payments;
    for (const Row& row : rows)
        payments.add(row.name, row.date, row.amount, row.participants);
    return fromPayments(memberNames, payments, headCount);
}

SettlementPlan SettlementPlan::fromPayments(const QStringList& memberNames, const Payments& payments,
                                    std::optional<int> headCount) {
    SettlementPlan plan;
    plan.count = headCount;

    QHash<QString, int> indexOf;
    QStringList names;
    for (const QString& name : memberNames) {
        if (!indexOf.contains(name)) {
            indexOf.insert(name, int(names.size()));
            names.append(name);
        }
    }
    // Other payers by the earliest date text of each, for an order that
    // does not depend on the order of the rows; then the same for whoever
    // takes part only through a split or a reimbursement. The sort reads the
    // texts where the payments keep them, not through a look-up per comparison.
    struct Other {
        const QString* firstDate;
        const QString* name;
    };
    const auto appendInOrder = [&](std::vector<Other>& others) {
        std::sort(others.begin(), others.end(), [](const Other& a, const Other& b) {
            return *a.firstDate != *b.firstDate ? *a.firstDate < *b.firstDate : *a.name < *b.name;
        });
        for (const Other& other : others) {
            indexOf.insert(*other.name, int(names.size()));
            names.append(*other.name);
        }
    };
    std::vector<Other> others;
    for (auto payer = payments.payers.cbegin(); payer != payments.payers.cend(); ++payer) {
        if (!indexOf.contains(payer.key()))
            others.push_back({&payer->firstDate, &payer.key()});
    }
    appendInOrder(others);
    const qsizetype sharingPool = names.size();
    plan.sharers = int(sharingPool);
    others.clear();
    for (auto taking = payments.takingPart.cbegin(); taking != payments.takingPart.cend(); ++taking) {
        if (!indexOf.contains(taking.key()))
            others.push_back({&taking.value(), &taking.key()});
    }
    appendInOrder(others);

    const qsizetype people = names.size();
    std::vector<Money> paid(static_cast<std::size_t>(people));
    for (auto payer = payments.payers.cbegin(); payer != payments.payers.cend(); ++payer)
        paid[std::size_t(indexOf.value(payer.key()))] = payer->paid.rounded();
    for (qsizetype i = 0; i < people; ++i) {
        Member member;
        member.name = names[i];
        member.paid = paid[std::size_t(i)];
        plan.sum += member.paid;
        plan.participants.append(member);
    }
    if (people == 0)
        return plan;

    // Each expense with participants of its own is divided among them; what
    // is left of the total is the pool that everyone shares.
    std::vector<qint64> share(static_cast<std::size_t>(people), 0);
    qint64 pool = plan.sum.fen();
    for (const Payments::Split& split : payments.splits) {
        QList<int> ranks;
        for (const Participants::Part& part : split.participants.parts)
            ranks << indexOf.value(part.name);
        const std::optional<QList<qint64>> parts =
            ParticipantRules::divide(split.amount.fen(), split.participants, ranks);
        if (!parts)
            continue; // weights that add up to 0: the expense stays in the pool
        for (qsizetype p = 0; p < ranks.size(); ++p)
            share[std::size_t(ranks[p])] += (*parts)[p];
        pool -= split.amount.fen();
    }
    if (sharingPool > 0) {
        const qint64 each = pool / sharingPool;
        const qint64 leftover = pool % sharingPool; // carries the pool's sign
        for (qsizetype i = 0; i < sharingPool; ++i) {
            share[std::size_t(i)] += each;
            if (i < (leftover < 0 ? -leftover : leftover))
                share[std::size_t(i)] += leftover < 0 ? -1 : 1;
        }
    }

    plan.repayments = payments.repayments;
    std::stable_sort(plan.repayments.begin(), plan.repayments.end(),
                     [](const Reimbursement& a, const Reimbursement& b) {
                         return a.date != b.date ? a.date < b.date : a.id < b.id;
                     });
    for (const Reimbursement& repayment : std::as_const(plan.repayments)) {
        const Money amount = Money::parse(repayment.amount);
        plan.participants[indexOf.value(repayment.from)].sent += amount;
        plan.participants[indexOf.value(repayment.to)].received += amount;
    }

    std::vector<qint64> balance(static_cast<std::size_t>(people));
    std::vector<int> owing;
    for (qsizetype i = 0; i < people; ++i) {
        Member& member = plan.participants[i];
        member.share = Money::fromFen(share[std::size_t(i)]);
        member.balance = member.paid - member.share + member.sent - member.received;
        balance[std::size_t(i)] = member.balance.fen();
        if (balance[std::size_t(i)] != 0)
            owing.push_back(int(i));
    }

    std::vector<Move> moves;
    if (int(owing.size()) <= exactSearchLimit) {
        for (const std::vector<int>& group : zeroSumGroups(balance, owing))
            settleStepByStep(balance, group, moves);
    } else {
        plan.proven = false;
        settleStepByStep(balance, owing, moves);
    }
    std::sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) {
        if (a.fen != b.fen)
            return a.fen > b.fen;
        return a.from != b.from ? a.from < b.from : a.to < b.to;
    });
    for (const Move& move : moves)
        plan.moves.append({names[move.from], names[move.to], Money::fromFen(move.fen)});
    return plan;
}

QString SettlementPlan::headCountNote() const {
    if (!count || *count == sharers)
        return {};
    if (sharers == 0)
        return QCoreApplication::translate("SettlementPlan", "人数设置为 %1 人，本期没有参与者。")
            .arg(*count);
    return QCoreApplication::translate("SettlementPlan",
                                       "人数设置为 %1 人，与参与者人数 %2 人不同，仍按 %2 人平摊。")
        .arg(*count)
        .arg(sharers);
}

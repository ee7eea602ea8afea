#pragma once

#include "core/ExactSum.h"
#include "core/Money.h"
#include "ledger/Participants.h"
#include "ledger/Reimbursement.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Who pays whom, exact to the fen, so that everyone who takes part has paid
// their share of what was spent over a range of the ledger: an equal share
// of the expenses shared by everyone, and their part of each expense that
// names its own participants, less what they paid others back. The plan
// depends only on the member table, the set of rows and the reimbursements,
// never on the order in which they were added.
class SettlementPlan {
public:
    // One expense as stored: who paid, its date text and its amount text.
    struct Row {
        QString name;
        QString date;
        QString amount;
        Participants participants = {};
    };
    // A participant's line. balance = paid - share + sent - received: above
    // 0 they get money back, below 0 they owe it.
    struct Member {
        QString name;
        Money paid;     // the expenses they paid
        Money share;    // what they consumed of the expenses
        Money sent;     // reimbursements they paid others
        Money received; // reimbursements others paid them
        Money balance;
    };
    struct Transfer {
        QString from;
        QString to;
        Money amount;

        friend bool operator==(const Transfer&, const Transfer&) = default;
    };

    // What each payer of a set of rows paid, added up row by row, so a plan
    // over a million rows keeps one sum per payer, not the rows.
    class Payments {
    public:
        // Throws QuillError as ExactSum::add does, for a text it cannot add.
        void add(const QString& name, const QString& date, const QString& amount);
        // An expense with participants of its own (everyone: as above).
        void add(const QString& name, const QString& date, const QString& amount,
                 const Participants& participants);
        // Throws QuillError for an amount Money cannot read.
        void addReimbursement(const Reimbursement& reimbursement);
        bool hasReimbursements() const { return !repayments.isEmpty(); }
        int rowCount() const { return rows; }
        // The earliest and latest date text of the rows (empty when none).
        const QString& firstDate() const { return earliest; }
        const QString& lastDate() const { return latest; }

    private:
        friend class SettlementPlan;
        struct Payer {
            ExactSum paid;
            QString firstDate;
        };
        // An expense divided among its own participants, apart from the pool.
        struct Split {
            Money amount;
            Participants participants;
        };
        // Someone who takes part only through a split or a reimbursement,
        // with the earliest date they appear on.
        void noteTakingPart(const QString& name, const QString& date);

        QHash<QString, Payer> payers;
        QList<Split> splits;
        QList<Reimbursement> repayments;
        QHash<QString, QString> takingPart;
        int rows = 0;
        QString earliest;
        QString latest;
    };

    // Up to this many participants with a balance other than 0 the transfers
    // come from an exact search; above it, from the largest debtor to the
    // largest creditor, step by step.
    static constexpr int exactSearchLimit = 20;

    // The plan for the rows of a range (the caller picks the rows).
    // Participants: memberNames in their order (a repeated name counts once),
    // then every other payer of the rows, ordered by the earliest date text
    // among their rows, then by name (texts compared by their UTF-16 code
    // units); these share the expenses without participants of their own.
    // After them, anyone else named by an expense's participants or a
    // reimbursement, ordered the same way. Names match exactly. Each
    // participant's paid total is the exact sum of their amount texts
    // rounded half away from zero to the fen; the total is the sum of those.
    // Each expense with participants of its own is rounded to the fen and
    // divided among them by ParticipantRules::divide; the rest of the total
    // (the pool) is divided by those sharing it, truncated toward zero to the
    // fen, the fen left over one each to the first of them (a negative pool
    // is divided the same way, mirrored). So the shares add up to the total
    // and the balances to 0. headCount is the
    // count in the head-count file, or nothing when it has none; it changes
    // no figure. Throws QuillError for an amount that ExactSum cannot add or
    // a total beyond Money's range.
    static SettlementPlan make(const QStringList& memberNames, const QList<Row>& rows,
                               std::optional<int> headCount);
    static SettlementPlan fromPayments(const QStringList& memberNames, const Payments& payments,
                               std::optional<int> headCount);

    // In participant order.
    const QList<Member>& members() const { return participants; }
    // The reimbursements counted, by date, then as given.
    const QList<Reimbursement>& reimbursements() const { return repayments; }
    int people() const { return int(participants.size()); }
    std::optional<int> headCount() const { return count; }
    Money total() const { return sum; }
    // Each debtor only pays and each creditor only receives, no transfer is
    // 0.00, and settling them zeroes every balance. Listed by amount, largest
    // first; equal amounts by the payer's, then the receiver's participant
    // order.
    const QList<Transfer>& transfers() const { return moves; }
    // True when the transfers are proven to be the fewest possible (the exact
    // search ran); false when they came from the step-by-step rule.
    bool fewestProven() const { return proven; }
    // One line when the head count is known and differs from the number of
    // participants sharing the expenses shared by everyone (the members and
    // the other payers); empty otherwise.
    QString headCountNote() const;

private:
    QList<Member> participants;
    QList<Transfer> moves;
    QList<Reimbursement> repayments;
    std::optional<int> count;
    int sharers = 0;
    Money sum;
    bool proven = true;
};

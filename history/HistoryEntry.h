#pragma once

#include "ledger/Expense.h"
#include "ledger/Reimbursement.h"

#include <QCryptographicHash>
#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One change to the ledger's data as the history keeps it: when, what, which
// record, who, and the values before and after (JSON; null where there were
// none). Changes made by programs that know nothing of the history have no
// author.
struct HistoryEntry {
    qlonglong id = 0;
    QString at;     // "yyyy-MM-dd HH:mm:ss"
    QString action; // one of HistoryEntry::actions
    std::optional<qlonglong> record;
    QString by; // "user@computer"; empty when not known
    QJsonValue before = QJsonValue::Null;
    QJsonValue after = QJsonValue::Null;
    // The entry a restore took back.
    std::optional<qlonglong> restores;

    // An entry not yet written (no id, time or author).
    static HistoryEntry made(const QString& action, std::optional<qlonglong> record = {},
                             const QJsonValue& before = QJsonValue::Null,
                             const QJsonValue& after = QJsonValue::Null,
                             std::optional<qlonglong> restores = {});

    // add, change, delete, import, audit, undo-audit, pay, unpay, member-add,
    // member-remove, code, restore.
    static const QStringList actions;
    // The system user and this computer's name: "lisi@laptop".
    static QString localAuthor();
    // Now, as entries store it.
    static QString now();
};

// What an entry's values describe, told by their form.
enum class HistorySubject { Expense, Expenses, Reimbursement, Member, Period, Recurring, Code };

// The values entries hold, and back.
namespace HistoryValues {
// An expense with the keys `quillmere-ledger list --json` gives it (id,
// name, date, amount, item, info, for), and "datetime": the stored date
// text in full. A NULL column stays null.
QJsonObject expense(const LoadedExpense& expense);
LoadedExpense expense(const QJsonObject& values);
// An expense's participants as `list --json` writes them, and back.
QJsonValue participants(const Participants& participants);
Participants participants(const QJsonValue& values);
// id, from, to, amount, date, info, as `payments --json` gives them.
QJsonObject reimbursement(const Reimbursement& reimbursement);
Reimbursement reimbursement(const QJsonObject& values);
QJsonObject member(const QString& name);
// An audited period: its id, row count and total.
QJsonObject period(qlonglong id, qlonglong rows, const QString& total);

// What an import added, without each row's values: how many rows, their
// record ids as ranges, and a digest of their values, so that the import
// can be undone while its rows are unchanged. Rows are added in record id
// order.
class ImportedRows {
public:
    void add(const LoadedExpense& expense);
    // The same for a row stored from these UTF-8 texts (name, date, amount,
    // item, remark) and participants' text, without decoding them again.
    void add(qlonglong id, const QByteArrayList& texts, QByteArrayView participants);
    qlonglong count() const { return rows; }
    // {"rows": N, "ids": [[first, last], ...], "digest": "…"}.
    QJsonObject values() const;
    // The ranges of such values.
    static QList<std::pair<qlonglong, qlonglong>> ranges(const QJsonObject& values);

private:
    // Starts the row's bytes with its id, and digests them once whole.
    void start(qlonglong id);
    void finish(QByteArrayView participants);

    qlonglong rows = 0;
    QList<std::pair<qlonglong, qlonglong>> idRanges;
    QCryptographicHash digest{QCryptographicHash::Sha256};
    QByteArray row; // the bytes digested for the row, its memory kept for the next
};

HistorySubject subjectOf(const HistoryEntry& entry);
// The member names an entry's values mention (payer, participants, the
// reimbursement's two sides, the member).
QStringList membersOf(const HistoryEntry& entry);

// Before and after as the history table stores them: compact JSON text,
// empty for none; and back (null for an empty or unreadable text).
QByteArray stored(const QJsonValue& values);
QJsonValue fromStored(QByteArrayView text);
} // namespace HistoryValues

// Which entries to list.
struct HistoryFilter {
    std::optional<QString> action;
    std::optional<QString> member;
    std::optional<QDate> from;
    std::optional<QDate> to;
    // Only expenses deleted and not since brought back ("回收站").
    bool deletedOnly = false;

    bool admits(const HistoryEntry& entry) const;
};

// How entries read.
namespace HistoryText {
// "删除", "增加", … for an action.
QString actionName(const QString& action);
// One line: "12-03 19:20 lisi@laptop 删除 #118 王五 2026-11-28 15.82 水电费".
QString line(const HistoryEntry& entry);
// What taking the entry back will do, for the confirmation.
QString restoreQuestion(const HistoryEntry& entry);
// {"id", "at", "action", "record", "by", "before", "after"} (and "restores"
// for a restore), UTF-8, no line end.
QByteArray json(const HistoryEntry& entry);
} // namespace HistoryText

#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// A whole ledger as one JSON document: a backup, and the way a ledger moves
// from the embedded file to a server or back. LedgerStore::backup() makes
// one and LedgerStore::restoreBackup() fills an empty ledger from one.
//
// Its keys: "format" (the marker below), "version", "at" (when it was made),
// "members" (names in table order), "headCount" (number.ini's count or
// null), "code" (the stored code hash or null), "ledger" and "archive"
// (expenses as HistoryValues::expense gives them: id, full datetime,
// participants), "reimbursements" (with their "period", null while open),
// "periods" (every column, and the record ids of their rows as "records"),
// "history" (entries as `history --json` gives them), "recurring"
// (recurring expenses as RecurringRules::values gives them), "occurrences"
// (each handled occurrence: "recurring", "due", "record", null when passed
// over) and "sequences" (the highest id handed out for db, periods,
// reimbursements, history and recurring_expenses). A document made before
// recurring expenses has neither key and restores with none.
namespace LedgerBackup {

inline const QString format = QStringLiteral("quillmere-ledger-backup");
constexpr int version = 1;

// The document the bytes hold, checked through before anything is written:
// throws QuillError naming what is wrong (not JSON, another format, an
// unknown version, a missing or mistyped field, an id given twice).
QJsonObject read(const QByteArray& bytes);

} // namespace LedgerBackup

#pragma once

#include <QSqlDatabase>
#include <QStringList>

class DataSource;
class Dataset;

// The four tables of a ledger, created where missing; existing tables and
// their rows are never dropped or changed.
namespace Schema {

inline const QStringList tables{QStringLiteral("db"), QStringLiteral("shenhe"),
                                QStringLiteral("xmb"), QStringLiteral("mima")};
// Where audits record their periods; a ledger without them still works,
// its archive then being one period of older records.
inline const QStringList periodTables{QStringLiteral("periods"), QStringLiteral("period_rows")};

// Who an expense was for and the reimbursements; without them every expense
// is shared by everyone and none can be recorded.
inline const QStringList participantTables{QStringLiteral("expense_shares"),
                                           QStringLiteral("reimbursements")};

// Recurring expenses and the occurrences already added; without them none
// can be kept.
inline const QStringList recurringTables{QStringLiteral("recurring_expenses"),
                                         QStringLiteral("recurring_occurrences")};

// The history of every change; without it nothing is recorded. The embedded
// ledger has a second table, which pauses the triggers while a program of
// ours records its own entries.
QStringList historyTables(bool sqlite);

struct Report {
    QStringList found;   // what was there already
    QStringList created; // what was made now
    QStringList changed; // what was there and was changed
};

// Creates missing tables, indexes and history triggers, the password row (holding storedCode)
// when the password table has none, and widens a password column made
// before codes were hashed; no row changes. Throws QuillError with the
// driver's text.
Report ensure(QSqlDatabase& db, const QString& storedCode);
bool tableExists(QSqlDatabase& db, const QString& table);

// Whether a server column of this type (the catalog's data_type and
// character_maximum_length) holds a password hash.
bool holdsPasswordHash(const QString& dataType, const QVariant& maximumLength);
// Whether the ledger's password column holds a password hash. The embedded
// ledger's always does (SQLite keeps any text in any column); a server
// ledger made before codes were hashed may have a varchar(50) or a numeric
// one. A catalog that cannot be read counts as holding it: the update then
// reports whatever fails. Leaves the dataset closed.
bool passwordColumnHoldsHash(Dataset& dataset, const DataSource& source);

} // namespace Schema

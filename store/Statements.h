#pragma once

#include "store/Statement.h"

#include <QDate>

// Every statement the program sends, in one place. Each is portable between
// SQLite and PostgreSQL, and every value is bound.
namespace Statements {

// The ledger table db.
Statement ledgerNewestFirst();
Statement ledgerInStoredOrder();
Statement ledgerOldestFirst();
Statement ledgerOfMember(const QString& name);
// Rows dated from the first day through the last day, whatever their time of day.
Statement ledgerBetweenDays(const QDate& from, const QDate& to);
Statement ledgerOfMemberBetweenDays(const QString& name, const QDate& from, const QDate& to);
Statement addExpense(const QString& name, const QString& dateTime, const QString& money,
                     const QString& item, const QString& remark);
// A ledger row as an editor loaded it; a NULL stays null.
struct LoadedExpense {
    qlonglong id = 0;
    QVariant name, dateTime, money, item, remark;
};
// Changes the row only while it still holds what was loaded, compared in the
// statement itself (NULL matching NULL): it changes no row when another
// client changed, deleted or audited the row meanwhile.
Statement changeExpense(const LoadedExpense& loaded, const QString& name, const QString& dateTime,
                        const QString& money, const QString& item, const QString& remark);
Statement ledgerRow(qlonglong id);
Statement deleteExpense(const QString& name, qlonglong id);

// The audit: copy the ledger into the archive, then empty it (one transaction).
Statement archiveLedger();
Statement emptyLedger();

// The archive table shenhe.
Statement archiveInStoredOrder();
Statement archiveOldestFirst();

// The password table mima.
Statement storedPassword();
Statement setPassword(const QString& stored);
// The server's type of the password column (PostgreSQL's catalog; the
// embedded ledger has none): data_type, character_maximum_length.
Statement passwordColumnType();

// The member table xmb.
Statement members();
Statement addMember(const QString& name);

} // namespace Statements

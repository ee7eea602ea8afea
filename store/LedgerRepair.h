#pragma once

#include <QSqlDatabase>
#include <QStringList>

// Repairs a damaged embedded ledger whose tables still read whole: keeps a
// copy of the file as it is, then rebuilds the file in place from its
// tables' rows, its indexes made anew from them.
namespace LedgerRepair {

struct Result {
    QString copy;         // the file as it was before the repair
    QStringList tables;   // whose rows were copied
    QStringList rebuilt;  // indexes made anew
};

// `ledger` is an open connection to the file at `file`, with no transaction
// open. While the repair runs no other program can write into the ledger, so
// nothing written meanwhile is lost. Throws QuillError, leaving the ledger
// as it was (`result.copy` names the copy when it was made first);
// LockWait::Timeout when another program keeps it locked.
void run(QSqlDatabase& ledger, const QString& file, Result& result);

} // namespace LedgerRepair

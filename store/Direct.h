#pragma once

#include "store/SqlStatement.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>
#include <functional>

// Statements run straight on a connection the caller holds, such as setup's
// one transaction, where a Dataset would open a connection of its own.
// Errors are thrown as QuillError with the driver's text; a lock waited for
// in vain as LockWait::Timeout.
namespace Direct {

// Runs a statement that returns no rows.
void run(QSqlDatabase& db, const SqlStatement& statement);
// The first column of every row the statement returns.
QVariantList firstColumn(QSqlDatabase& db, const SqlStatement& statement);
// Hands every row the statement returns to `row`, each cell as text; the
// rows before a step that fails are handed on before it throws.
void forEachRow(QSqlDatabase& db, const SqlStatement& statement,
                const std::function<void(const QStringList& cells)>& row);

} // namespace Direct

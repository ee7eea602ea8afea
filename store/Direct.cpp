#include "store/Direct.h"

#include "store/LockWait.h"
#include "store/QuillError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Direct {

namespace {

bool prepareAndExec(QSqlQuery& q, const Statement& statement) {
    if (!q.prepare(statement.text))
        return false;
    for (const QVariant& value : statement.values)
        q.addBindValue(value);
    return q.exec();
}

[[noreturn]] void fail(const QSqlQuery& q) {
    if (LockWait::gaveUp(q))
        throw LockWait::Timeout();
    throw QuillError(q.lastError().text().trimmed());
}

} // namespace

void run(QSqlDatabase& db, const Statement& statement) {
    QSqlQuery q(db);
    if (!prepareAndExec(q, statement))
        fail(q);
}

QVariantList firstColumn(QSqlDatabase& db, const Statement& statement) {
    QSqlQuery q(db);
    // Without values the text goes to the driver as it is, with no prepare
    // step (ODBC's SQLExecDirect).
    const bool ran =
        statement.values.isEmpty() ? q.exec(statement.text) : prepareAndExec(q, statement);
    if (!ran)
        fail(q);
    QVariantList column;
    while (q.next())
        column << q.value(0);
    return column;
}

} // namespace Direct

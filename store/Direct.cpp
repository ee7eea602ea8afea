#include "store/Direct.h"

#include "store/LockWait.h"
#include "core/QuillError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Direct {

namespace {

bool prepareAndExec(QSqlQuery& q, const SqlStatement& statement) {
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

void run(QSqlDatabase& db, const SqlStatement& statement) {
    QSqlQuery q(db);
    if (!prepareAndExec(q, statement))
        fail(q);
}

QVariantList firstColumn(QSqlDatabase& db, const SqlStatement& statement) {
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

void forEachRow(QSqlDatabase& db, const SqlStatement& statement,
                const std::function<void(const QStringList& cells)>& row) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const bool ran =
        statement.values.isEmpty() ? q.exec(statement.text) : prepareAndExec(q, statement);
    if (!ran)
        fail(q);
    while (q.next()) {
        QStringList cells;
        for (int c = 0; c < q.record().count(); ++c)
            cells << q.value(c).toString();
        row(cells);
    }
    // A step that fails ends the walk early: that is a failure, not the last row.
    if (q.lastError().isValid())
        fail(q);
}

} // namespace Direct

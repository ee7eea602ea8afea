#include "store/Schema.h"

#include "store/DataSource.h"
#include "store/Dataset.h"
#include "store/Direct.h"
#include "core/QuillError.h"
#include "store/Sql.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <optional>

namespace Schema {

namespace {

constexpr int passwordColumnWidth = 128;

struct ColumnType {
    QString dataType;
    QVariant maximumLength;
    QString text() const {
        return maximumLength.isNull()
                   ? dataType
                   : QStringLiteral("%1(%2)").arg(dataType, maximumLength.toString());
    }
};

// The server's type of the password column; nothing where there is no
// catalog to ask (the embedded ledger).
std::optional<ColumnType> passwordColumn(QSqlDatabase& db) {
    const SqlStatement statement = Sql::passwordColumnType();
    QSqlQuery q(db);
    if (!q.prepare(statement.text))
        return std::nullopt;
    for (const QVariant& value : statement.values)
        q.addBindValue(value);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return ColumnType{q.value(0).toString(), q.value(1)};
}

void widenPasswordColumn(QSqlDatabase& db, Report& report) {
    const std::optional<ColumnType> column = passwordColumn(db);
    if (!column || holdsPasswordHash(column->dataType, column->maximumLength))
        return;
    // The stored value keeps its text: a plain code stays the code it was.
    Direct::run(db, Sql::Tables::widenPasswordColumn());
    report.changed << QCoreApplication::translate(
                          "Schema", "password column mima.mima widened from %1 to %2 to hold a "
                                    "password hash; no row changed")
                          .arg(column->text(), Sql::Tables::passwordHashColumn);
}

// The number in the first row of a count(*) statement.
qlonglong countOf(QSqlDatabase& db, const SqlStatement& statement) {
    return Direct::firstColumn(db, statement).value(0).toLongLong();
}

bool indexExists(QSqlDatabase& db, const QString& index, bool sqlite) {
    try {
        return countOf(db, Sql::Tables::indexCount(index, sqlite)) > 0;
    } catch (const QuillError&) {
        return false; // made again; "if not exists" keeps an index that is there
    }
}

// The history table, and the triggers that record the changes of programs
// that know nothing of it.
void ensureHistory(QSqlDatabase& db, bool sqlite, Report& report) {
    for (const QString& table : historyTables(sqlite)) {
        if (tableExists(db, table)) {
            report.found << table;
            continue;
        }
        Direct::run(db, Sql::History::createTable(table, sqlite));
        report.created << table;
    }
    for (const Sql::History::Trigger& trigger : Sql::History::triggers(sqlite)) {
        if (countOf(db, Sql::History::triggerCount(trigger.name, sqlite)) > 0) {
            report.found << trigger.name;
            continue;
        }
        for (const SqlStatement& statement : trigger.create)
            Direct::run(db, statement);
        report.created << trigger.name;
    }
}

} // namespace

QStringList historyTables(bool sqlite) {
    return sqlite ? QStringList{QStringLiteral("history"), QStringLiteral("history_pause")}
                  : QStringList{QStringLiteral("history")};
}

bool holdsPasswordHash(const QString& dataType, const QVariant& maximumLength) {
    const QString type = dataType.toLower();
    if (type == QLatin1String("text"))
        return true;
    return type == QLatin1String("character varying") &&
           (maximumLength.isNull() || maximumLength.toInt() >= passwordColumnWidth);
}

bool passwordColumnHoldsHash(Dataset& dataset, const DataSource& source) {
    if (source.kind() == DataSource::Kind::Embedded)
        return true;
    dataset.setSql(Sql::passwordColumnType());
    bool holds = true;
    try {
        dataset.open();
        if (!dataset.isEmpty())
            holds = holdsPasswordHash(dataset.text(QStringLiteral("data_type")),
                                      dataset.value(QStringLiteral("character_maximum_length")));
    } catch (const QuillError&) {
        holds = true; // no catalog to ask: let the update itself say what fails
    }
    dataset.close();
    return holds;
}

bool tableExists(QSqlDatabase& db, const QString& table) {
    // Asked of the catalog: a failing statement would end a server
    // transaction that setup runs.
    return countOf(db, Sql::Tables::tableCount(table, DataSource::isSqlite(db))) > 0;
}

Report ensure(QSqlDatabase& db, const QString& storedCode) {
    const bool sqlite = DataSource::isSqlite(db);
    Report report;
    for (const QString& table : tables + periodTables + participantTables + recurringTables) {
        if (tableExists(db, table)) {
            report.found << table;
            continue;
        }
        Direct::run(db, Sql::Tables::createTable(table, sqlite));
        report.created << table;
    }
    if (!sqlite)
        widenPasswordColumn(db, report);
    // The name and date filters and the member totals look rows up by these
    // columns; without an index a filter that matches little reads the whole
    // ledger.
    for (const QString& column : {QStringLiteral("name"), QStringLiteral("datetime")}) {
        const QString index = QStringLiteral("db_by_%1").arg(column);
        if (!report.created.contains(QStringLiteral("db")) && indexExists(db, index, sqlite)) {
            report.found << index;
            continue;
        }
        Direct::run(db, Sql::Tables::createLedgerIndex(index, column));
        report.created << index;
    }
    // A period's rows are found by period, and older archived rows by their id.
    for (const QString& column : {QStringLiteral("period_id"), QStringLiteral("idon")}) {
        const QString index = QStringLiteral("period_rows_by_%1").arg(column);
        if (!report.created.contains(QStringLiteral("period_rows")) &&
            indexExists(db, index, sqlite)) {
            report.found << index;
            continue;
        }
        Direct::run(db, Sql::Tables::createPeriodRowsIndex(index, column));
        report.created << index;
    }
    const QString byPeriod = QStringLiteral("reimbursements_by_period");
    if (!report.created.contains(QStringLiteral("reimbursements")) &&
        indexExists(db, byPeriod, sqlite)) {
        report.found << byPeriod;
    } else {
        Direct::run(db, Sql::Tables::createReimbursementIndex());
        report.created << byPeriod;
    }
    ensureHistory(db, sqlite, report);
    if (countOf(db, Sql::Tables::passwordRowCount()) == 0) {
        Direct::run(db, Sql::Tables::addPasswordRow(storedCode));
        report.created << QStringLiteral("password row");
    } else {
        report.found << QStringLiteral("password row");
    }
    return report;
}

} // namespace Schema

/*
 * Builds the SQL text and bound values for every query the program runs against a ledger, for both
 * the embedded SQLite file and a PostgreSQL server; it executes nothing itself. Each function
 * returns a SqlStatement (text plus positional values), or a Trigger or list of statements where
 * several must run together. Text columns are bound through text(), so a null entry is stored as
 * '', and absent values are bound as typed nulls so every driver knows their kind. Some groups
 * need a call order: an audit records its period and the period's rows before the ledger is
 * emptied, and undoing one reads period_rows before forgetting them. The history triggers write
 * through the history table unless pause has been run in the same transaction.
 */
#include "store/Sql.h"

#include "core/TextRules.h"

namespace Sql {

namespace {

// Column order shared by every ledger and archive select and by the Restore and Backup inserts, so
// readers can take columns by position: id, name, date-time, money, item, remark.
const QString ledgerColumns = QStringLiteral("idon, name, datetime, money, something, info");

// The condition goes verbatim after "where", so it may carry an order by clause as well
// (Restore::ledgerRowsBetween does); values are bound in the order of its ? markers.
SqlStatement ledgerWhere(const QString& condition, const QVariantList& values) {
    return {QStringLiteral("select %1 from db where %2").arg(ledgerColumns, condition), values};
}

// Texts are stored as texts: an empty entry becomes '', never NULL, so that
// a later change or delete that names the row by its text still finds it.
QVariant text(const QString& value) {
    return value.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(value);
}

// A day range as two texts that bracket every date-time text of those days:
// from "yyyy-MM-dd" up to, not including, the day after the last.
QVariantList dayRange(const QDate& from, const QDate& to) {
    // The range is half-open on text: a stored "yyyy-MM-dd hh:mm:ss" of the last day sorts below
    // the next day's "yyyy-MM-dd", so comparing texts selects whole days without parsing dates.
    const QDate after = to.addDays(1);
    // Past 9999-12-31 the next day's text would be "10000-01-01", which sorts
    // before every other date; no date text has a month 13.
    const QString end = after.year() <= 9999 ? TextRules::dateText(after)
                                             : QStringLiteral("%1-13-01").arg(to.year());
    // An open-ended caller passes 9999-12-31 as the last day, which takes the fallback and ends
    // the range at "9999-13-01".
    return {TextRules::dateText(from), end};
}

} // namespace

// Newest first by id, since ids come from the database in insertion order.
SqlStatement ledgerNewestFirst() {
    return {QStringLiteral("select %1 from db order by idon desc").arg(ledgerColumns), {}};
}

// No order by clause: rows come in whatever order the database returns them.
SqlStatement ledgerInStoredOrder() {
    return {QStringLiteral("select %1 from db").arg(ledgerColumns), {}};
}

SqlStatement ledgerOldestFirst() {
    return {QStringLiteral("select %1 from db order by idon asc").arg(ledgerColumns), {}};
}

// A null name is bound as '', so it finds rows stored with an empty name but not rows holding
// NULL.
SqlStatement ledgerOfMember(const QString& name) {
    return ledgerWhere(QStringLiteral("name = ?"), {text(name)});
}

SqlStatement ledgerBetweenDays(const QDate& from, const QDate& to) {
    return ledgerWhere(QStringLiteral("datetime >= ? and datetime < ?"), dayRange(from, to));
}

// Values follow the markers: the name first, then the two day texts from dayRange.
SqlStatement ledgerOfMemberBetweenDays(const QString& name, const QDate& from, const QDate& to) {
    return ledgerWhere(QStringLiteral("name = ? and datetime >= ? and datetime < ?"),
                       QVariantList{text(name)} + dayRange(from, to));
}

// The id column is left out so the database assigns it; all five values are non-null texts.
SqlStatement addExpense(const QString& name, const QString& dateTime, const QString& money,
                     const QString& item, const QString& remark) {
    return {addExpenseText(), {text(name), text(dateTime), text(money), text(item), text(remark)}};
}

// Appends a returning clause to the plain insert so that running it yields the new row's id.
SqlStatement addExpenseGivingId(const Expense& expense) {
    SqlStatement insert = addExpense(expense.name, expense.dateTime, expense.amount, expense.item,
                                  expense.remark);
    insert.text += QStringLiteral(" returning idon");
    return insert;
}

// With returningId the insert yields the new id as its result row.
QString addExpenseText(bool returningId) {
    return QStringLiteral(
               "insert into db (name, datetime, money, something, info) values (?, ?, ?, ?, ?)") +
           (returningId ? QStringLiteral(" returning idon") : QString());
}

// Each given filter adds one condition; a single missing day bound is replaced by the widest date.
// For a name and only a first day the text reads "... from db where name = ? and datetime >= ? and
// datetime < ? order by idon" with values name, the first day's text and "9999-13-01". Without
// filters there is no where clause.
SqlStatement expensesOf(bool archive, const std::optional<QString>& name,
                     const std::optional<QDate>& from, const std::optional<QDate>& to,
                     bool newestFirst) {
    QStringList conditions;
    QVariantList values;
    if (name) {
        conditions << QStringLiteral("name = ?");
        values << text(*name);
    }
    if (from || to) {
        conditions << QStringLiteral("datetime >= ? and datetime < ?");
        values << dayRange(from.value_or(QDate(1, 1, 1)), to.value_or(QDate(9999, 12, 31)));
    }
    return {QStringLiteral("select %1 from %2%3 order by idon%4")
                .arg(ledgerColumns, archive ? QStringLiteral("shenhe") : QStringLiteral("db"),
                     conditions.isEmpty() ? QString()
                                          : QStringLiteral(" where ") +
                                                conditions.join(QStringLiteral(" and ")),
                     newestFirst ? QStringLiteral(" desc") : QString()),
            values};
}

// Only the four columns payments need, with no ordering; without either bound the whole ledger is
// read.
SqlStatement paymentsOf(const std::optional<QDate>& from, const std::optional<QDate>& to) {
    const QString columns = QStringLiteral("idon, name, datetime, money");
    if (!from && !to)
        return {QStringLiteral("select %1 from db").arg(columns), {}};
    return {QStringLiteral("select %1 from db where datetime >= ? and datetime < ?").arg(columns),
            dayRange(from.value_or(QDate(1, 1, 1)), to.value_or(QDate(9999, 12, 31)))};
}

// The update only matches while the row still holds exactly what was loaded; "is not distinct
// from" also treats two NULLs as equal. If another program changed or deleted the row meanwhile,
// no row matches and nothing changes. Bound values are the five new texts, then the id and the
// five loaded values.
SqlStatement changeExpense(const LoadedExpense& loaded, const QString& name, const QString& dateTime,
                        const QString& money, const QString& item, const QString& remark) {
    // A NULL is bound as a null text, so that every driver binds it as text.
    auto asLoaded = [](const QVariant& value) {
        return value.isNull() ? QVariant(QMetaType::fromType<QString>()) : value;
    };
    return {QStringLiteral("update db set name = ?, datetime = ?, money = ?, something = ?, "
                           "info = ? where idon = ? and name is not distinct from ? "
                           "and datetime is not distinct from ? and money is not distinct from ? "
                           "and something is not distinct from ? and info is not distinct from ?"),
            {text(name), text(dateTime), text(money), text(item), text(remark), loaded.id,
             asLoaded(loaded.name), asLoaded(loaded.dateTime), asLoaded(loaded.money),
             asLoaded(loaded.item), asLoaded(loaded.remark)}};
}

// At most one row, since idon is the ledger's primary key.
SqlStatement ledgerRow(qlonglong id) {
    return ledgerWhere(QStringLiteral("idon = ?"), {id});
}

// Removes every xmb row with that name, duplicates included.
SqlStatement removeMember(const QString& name) {
    return {QStringLiteral("delete from xmb where xingming = ?"), {text(name)}};
}

// Both the name and the id must match, so a stale name deletes nothing.
SqlStatement deleteExpense(const QString& name, qlonglong id) {
    // Older versions stored an empty name as NULL; it reads as an empty text.
    return {QStringLiteral("delete from db where coalesce(name, '') = ? and idon = ?"),
            {text(name), id}};
}

// Copies every ledger row, id included, into the archive; it does not empty the ledger, which
// emptyLedger does afterwards.
SqlStatement archiveLedger() {
    return {QStringLiteral("insert into shenhe (%1) select %1 from db").arg(ledgerColumns), {}};
}

// Deletes every ledger row; the id counter is not reset (see the db definition below).
SqlStatement emptyLedger() {
    return {QStringLiteral("delete from db"), {}};
}

namespace Periods {

namespace {
// The period list leaves out participants, head count and plan; header reads those for one period.
const QString periodColumns =
    QStringLiteral("id, audited_at, first_date, last_date, row_count, total");
// The ids a period covers come from period_rows, so every query using this needs those rows still
// present: forgetRows has to run after restoreRows and removeArchivedRows.
const QString ofPeriod = QStringLiteral("idon in (select idon from period_rows where period_id = ?)");
} // namespace

// Inserts one period and returns its new id, which recordRows, Shares::ofPeriod and
// Reimbursements::close take. head_count is a QVariant so it can be bound as null.
SqlStatement record(const QString& auditedAt, const QString& firstDate, const QString& lastDate,
                 qlonglong rows, const QString& total, const QString& participants,
                 const QVariant& headCount, const QString& plan) {
    return {QStringLiteral("insert into periods (audited_at, first_date, last_date, row_count, "
                           "total, participants, head_count, plan) values (?, ?, ?, ?, ?, ?, ?, ?) "
                           "returning id"),
            {auditedAt, firstDate, lastDate, rows, total, participants, headCount, plan}};
}

// Reads the ids currently in the ledger, so it must run before emptyLedger clears it.
SqlStatement recordRows(qlonglong period) {
    return {QStringLiteral("insert into period_rows (period_id, idon) select ?, idon from db"),
            {period}};
}

// Newest period first.
SqlStatement list() {
    return {QStringLiteral("select %1 from periods order by id desc").arg(periodColumns), {}};
}

// The participant text and head count stored with one period.
SqlStatement header(qlonglong period) {
    return {QStringLiteral("select participants, head_count from periods where id = ?"), {period}};
}

// Archived rows of one period, in id order.
SqlStatement archivedRows(qlonglong period) {
    return {QStringLiteral("select %1 from shenhe where %2 order by idon").arg(ledgerColumns, ofPeriod),
            {period}};
}

// Archived rows no period claims, such as those archived before the period tables existed; the
// existing header comment counts them as one period.
SqlStatement archivedRowsOfNoPeriod() {
    return {QStringLiteral("select %1 from shenhe where not exists (select 1 from period_rows p "
                           "where p.idon = shenhe.idon) order by idon")
                .arg(ledgerColumns),
            {}};
}

// At most one row: the latest period's id and how many rows it archived.
SqlStatement newest() {
    return {QStringLiteral("select id, row_count from periods order by id desc limit 1"), {}};
}

// Copies a period's archived rows back into the ledger with their original ids; the ledger's id
// column accepts explicit ids, being "generated by default" on the server.
SqlStatement restoreRows(qlonglong period) {
    return {QStringLiteral("insert into db (%1) select %1 from shenhe where %2")
                .arg(ledgerColumns, ofPeriod),
            {period}};
}

// Must precede forgetRows: the subquery finds the rows through period_rows.
SqlStatement removeArchivedRows(qlonglong period) {
    return {QStringLiteral("delete from shenhe where %1").arg(ofPeriod), {period}};
}

// Removes the id list of one period; the period row itself goes with forget.
SqlStatement forgetRows(qlonglong period) {
    return {QStringLiteral("delete from period_rows where period_id = ?"), {period}};
}

// Last step of undoing a period, after its rows are restored and forgotten.
SqlStatement forget(qlonglong period) {
    return {QStringLiteral("delete from periods where id = ?"), {period}};
}

} // namespace Periods

namespace Shares {

namespace {
// The from clause is part of the column text, so callers append joins or where and then the order.
const QString shareColumns =
    QStringLiteral("s.idon, s.position, s.name, s.share, s.amount from expense_shares s");
// Sorting by expense then position keeps each expense's shares together and in their stored order.
const QString shareOrder = QStringLiteral(" order by s.idon, s.position");
} // namespace

// Every share of every expense, including those of archived rows.
SqlStatement all() {
    return {QStringLiteral("select ") + shareColumns + shareOrder, {}};
}

// Shares of expenses currently in the ledger; the join drops shares whose expense is no longer in
// db, and date bounds filter on the ledger row's date-time.
SqlStatement ofLedger(const std::optional<QDate>& from, const std::optional<QDate>& to) {
    const QString joined = QStringLiteral("select ") + shareColumns +
                           QStringLiteral(" join db on db.idon = s.idon");
    if (!from && !to)
        return {joined + shareOrder, {}};
    return {joined + QStringLiteral(" where db.datetime >= ? and db.datetime < ?") + shareOrder,
            dayRange(from.value_or(QDate(1, 1, 1)), to.value_or(QDate(9999, 12, 31)))};
}

// Shares of the expenses archived with one period, found through period_rows.
SqlStatement ofPeriod(qlonglong period) {
    return {QStringLiteral("select ") + shareColumns +
                QStringLiteral(" join period_rows p on p.idon = s.idon where p.period_id = ?") +
                shareOrder,
            {period}};
}

// The shares of a single expense, in position order.
SqlStatement ofExpense(qlonglong id) {
    return {QStringLiteral("select ") + shareColumns + QStringLiteral(" where s.idon = ?") +
                shareOrder,
            {id}};
}

// (idon, position) is the table's primary key, so adding a position twice for one expense fails.
// Only an invalid variant becomes a typed null; a valid null variant is bound as it is.
SqlStatement add(qlonglong id, int position, const QString& name, const QVariant& share,
                 const QVariant& amount) {
    // A missing value is bound as a null text, so that every driver binds it as text.
    const auto orNull = [](const QVariant& value) {
        return value.isValid() ? value : QVariant(QMetaType::fromType<QString>());
    };
    return {QStringLiteral("insert into expense_shares (idon, position, name, share, amount) "
                           "values (?, ?, ?, ?, ?)"),
            {id, position, text(name), orNull(share), orNull(amount)}};
}

// Removes every share of one expense, e.g. before writing its new shares.
SqlStatement remove(qlonglong id) {
    return {QStringLiteral("delete from expense_shares where idon = ?"), {id}};
}

} // namespace Shares

namespace Reimbursements {

namespace {
// Column order read by every reimbursement list.
const QString columns = QStringLiteral("id, payer, receiver, amount, day, info");

// The day column holds a bare "yyyy-MM-dd", so both bounds are inclusive text comparisons here,
// unlike dayRange. Values of the condition come first, then the day texts in the order added.
SqlStatement listed(const QString& condition, QVariantList values,
                    const std::optional<QDate>& from, const std::optional<QDate>& to) {
    QString where = condition;
    if (from) {
        where += QStringLiteral(" and day >= ?");
        values << TextRules::dateText(*from);
    }
    if (to) {
        where += QStringLiteral(" and day <= ?");
        values << TextRules::dateText(*to);
    }
    return {QStringLiteral("select %1 from reimbursements where %2 order by day, id")
                .arg(columns, where),
            values};
}
} // namespace

// All five texts are bound through text(); the new id is returned.
SqlStatement add(const Reimbursement& r) {
    return {QStringLiteral("insert into reimbursements (payer, receiver, amount, day, info) "
                           "values (?, ?, ?, ?, ?) returning id"),
            {text(r.from), text(r.to), text(r.amount), text(r.date), text(r.info)}};
}

// Open reimbursements are those no audit has closed yet (period_id null).
SqlStatement open(const std::optional<QDate>& from, const std::optional<QDate>& to) {
    return listed(QStringLiteral("period_id is null"), {}, from, to);
}

// The period id is bound before any day bounds, matching the marker order.
SqlStatement ofPeriod(qlonglong period, const std::optional<QDate>& from,
                      const std::optional<QDate>& to) {
    return listed(QStringLiteral("period_id = ?"), {period}, from, to);
}

// Yields no row for an unknown id and a null period_id for an open one.
SqlStatement periodOf(qlonglong id) {
    return {QStringLiteral("select period_id from reimbursements where id = ?"), {id}};
}

// Only an open reimbursement can be removed; a closed one stays and nothing is deleted.
SqlStatement remove(qlonglong id) {
    return {QStringLiteral("delete from reimbursements where id = ? and period_id is null"), {id}};
}

// Closes every open reimbursement into the given period, typically the period just recorded.
SqlStatement close(qlonglong period) {
    return {QStringLiteral("update reimbursements set period_id = ? where period_id is null"),
            {period}};
}

// Reverses close for one period, making its reimbursements open again.
SqlStatement reopen(qlonglong period) {
    return {QStringLiteral("update reimbursements set period_id = null where period_id = ?"),
            {period}};
}

} // namespace Reimbursements

namespace History {

namespace {

// The JSON of a ledger row as the triggers write it: the keys of our own
// entries, without the participants (a program that knows nothing of them
// never changes them).
QString expenseJson(const QString& row, bool sqlite) {
    // 'date' is the first ten characters of the date-time text, i.e. its day part. The same
    // expression serves SQLite's json_object and PostgreSQL's json_build_object, whose argument
    // lists are alike.
    return QStringLiteral("%1('id', %2.idon, 'name', %2.name, 'date', substr(%2.datetime, 1, 10), "
                          "'datetime', %2.datetime, 'amount', %2.money, 'item', %2.something, "
                          "'info', %2.info)")
        .arg(sqlite ? QStringLiteral("json_object") : QStringLiteral("json_build_object"), row);
}

// Keys match the names callers use for a reimbursement (from, to, date), not the column names
// payer, receiver, day.
QString reimbursementJson(const QString& row, bool sqlite) {
    return QStringLiteral("%1('id', %2.id, 'from', %2.payer, 'to', %2.receiver, "
                          "'amount', %2.amount, 'date', %2.day, 'info', %2.info)")
        .arg(sqlite ? QStringLiteral("json_object") : QStringLiteral("json_build_object"), row);
}

// A member entry carries only the name; xmb has no id, so its entries record none.
QString memberJson(const QString& row, bool sqlite) {
    return QStringLiteral("%1('name', %2.xingming)")
        .arg(sqlite ? QStringLiteral("json_object") : QStringLiteral("json_build_object"), row);
}

// One insert into the history: the action, the record id, before and after
// (SQL expressions or null).
QString entryInsert(bool sqlite, const QString& action, const QString& record,
                    const QString& before, const QString& after) {
    // Both forms give local time as "yyyy-MM-dd HH:mm:ss" (19 characters, the width of the at
    // column), which entries can then filter with dayRange.
    const QString now = sqlite ? QStringLiteral("datetime('now', 'localtime')")
                               : QStringLiteral("to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS')");
    // PostgreSQL's JSON builder yields json, cast here to text for the text columns; the bare
    // literal null is left uncast.
    const auto text = [&](const QString& json) {
        return sqlite || json == QLatin1String("null") ? json : json + QStringLiteral("::text");
    };
    // Entries written by triggers have an empty made_by. The action is placed inside quotes as
    // literal text, so only the fixed action names of triggers() are passed.
    return QStringLiteral("insert into history (at, action, record, made_by, before_values, "
                          "after_values) values (%1, '%2', %3, '', %4, %5);")
        .arg(now, action, record, text(before), text(after));
}

// A transaction-local PostgreSQL setting; while it is non-empty the server triggers do not fire.
const QString pauseSetting = QStringLiteral("quillmere.history");

// Any row in history_pause stops all these triggers for every connection, so a row added by pause
// has to be removed by resume before commit.
Trigger sqliteTrigger(const QString& name, const QString& event, const QString& table,
                      const QString& body) {
    return {name,
            {{QStringLiteral("create trigger if not exists %1 after %2 on %3 when not exists "
                             "(select 1 from history_pause) begin %4 end")
                  .arg(name, event, table, body),
              {}}}};
}

// A PostgreSQL trigger and its function, one per table: `bodies` by
// TG_OP (INSERT, UPDATE, DELETE). The trigger fires only while no
// transaction of ours has paused it, a test the server makes without
// calling the function.
Trigger serverTrigger(const QString& name, const QString& table,
                      const QList<std::pair<QString, QString>>& bodies) {
    // Builds "if tg_op = 'INSERT' then ... elsif tg_op = 'UPDATE' then ..." in the order given;
    // the function text adds the closing "end if".
    QString cases;
    for (const auto& [operation, body] : bodies) {
        cases += QStringLiteral("%1 tg_op = '%2' then %3 ")
                     .arg(cases.isEmpty() ? QStringLiteral("if") : QStringLiteral("elsif"),
                          operation, body);
    }
    // Lower-cased operations joined by " or " give the event list, e.g. "insert or update or
    // delete".
    QStringList events;
    for (const auto& body : bodies)
        events << body.first.toLower();
    // The function is replaced before the trigger that calls it. current_setting with its second
    // argument true gives null for an unknown setting, which coalesce turns into '', the
    // not-paused value.
    return {name,
            {{QStringLiteral("create or replace function %1() returns trigger language plpgsql "
                             "as $$ begin %2 end if; return null; end $$")
                  .arg(name, cases),
              {}},
             {QStringLiteral("create or replace trigger %1 after %2 on %3 for each row when "
                             "(coalesce(current_setting('%4', true), '') = '') execute "
                             "function %1()")
                  .arg(name, events.join(QStringLiteral(" or ")), table, pauseSetting),
              {}}}};
}

} // namespace

// Any name other than history_pause creates the history table itself; restores is filled only by
// record.
SqlStatement createTable(const QString& table, bool sqlite) {
    if (table == QLatin1String("history_pause"))
        return {QStringLiteral("create table history_pause (paused integer)"), {}};
    return {QStringLiteral("create table history (%1, at varchar(19) not null, "
                           "action varchar(20) not null, record integer, "
                           "made_by varchar(50) not null default '', before_values text, "
                           "after_values text, restores integer)")
                .arg(sqlite ? QStringLiteral("id integer primary key autoincrement")
                            : QStringLiteral("id integer generated by default as identity "
                                             "primary key")),
            {}};
}

// The embedded ledger gets eight single-event triggers, the server four triggers each with one
// function covering its operations. Password changes record only the action, never the old or new
// value.
QList<Trigger> triggers(bool sqlite) {
    const QString ledgerNew = expenseJson(QStringLiteral("new"), sqlite);
    const QString ledgerOld = expenseJson(QStringLiteral("old"), sqlite);
    const QString paidNew = reimbursementJson(QStringLiteral("new"), sqlite);
    const QString paidOld = reimbursementJson(QStringLiteral("old"), sqlite);
    const QString memberNew = memberJson(QStringLiteral("new"), sqlite);
    const QString memberOld = memberJson(QStringLiteral("old"), sqlite);
    const QString null = QStringLiteral("null");
    const auto insert = [&](const char* action, const QString& record, const QString& before,
                            const QString& after) {
        return entryInsert(sqlite, QLatin1String(action), record, before, after);
    };
    // new and old refer to the changed row inside each trigger body.
    const QString ledgerAdded = insert("add", QStringLiteral("new.idon"), null, ledgerNew);
    const QString ledgerChanged =
        insert("change", QStringLiteral("new.idon"), ledgerOld, ledgerNew);
    const QString ledgerDeleted = insert("delete", QStringLiteral("old.idon"), ledgerOld, null);
    const QString paid = insert("pay", QStringLiteral("new.id"), null, paidNew);
    const QString unpaid = insert("unpay", QStringLiteral("old.id"), paidOld, null);
    const QString memberAdded = insert("member-add", null, null, memberNew);
    const QString memberRemoved = insert("member-remove", null, memberOld, null);
    const QString codeChanged = insert("code", null, null, null);
    // SQLite triggers fire once per event, so each operation of a table needs its own trigger.
    if (sqlite) {
        return {sqliteTrigger(QStringLiteral("history_db_add"), QStringLiteral("insert"),
                              QStringLiteral("db"), ledgerAdded),
                sqliteTrigger(QStringLiteral("history_db_change"), QStringLiteral("update"),
                              QStringLiteral("db"), ledgerChanged),
                sqliteTrigger(QStringLiteral("history_db_delete"), QStringLiteral("delete"),
                              QStringLiteral("db"), ledgerDeleted),
                sqliteTrigger(QStringLiteral("history_xmb_add"), QStringLiteral("insert"),
                              QStringLiteral("xmb"), memberAdded),
                sqliteTrigger(QStringLiteral("history_xmb_remove"), QStringLiteral("delete"),
                              QStringLiteral("xmb"), memberRemoved),
                sqliteTrigger(QStringLiteral("history_mima_change"), QStringLiteral("update"),
                              QStringLiteral("mima"), codeChanged),
                sqliteTrigger(QStringLiteral("history_reimbursements_add"),
                              QStringLiteral("insert"), QStringLiteral("reimbursements"), paid),
                sqliteTrigger(QStringLiteral("history_reimbursements_remove"),
                              QStringLiteral("delete"), QStringLiteral("reimbursements"),
                              unpaid)};
    }
    // Each server trigger returns two statements (function, then trigger) in its statement list.
    return {serverTrigger(QStringLiteral("history_of_db"), QStringLiteral("db"),
                          {{QStringLiteral("INSERT"), ledgerAdded},
                           {QStringLiteral("UPDATE"), ledgerChanged},
                           {QStringLiteral("DELETE"), ledgerDeleted}}),
            serverTrigger(QStringLiteral("history_of_xmb"), QStringLiteral("xmb"),
                          {{QStringLiteral("INSERT"), memberAdded},
                           {QStringLiteral("DELETE"), memberRemoved}}),
            serverTrigger(QStringLiteral("history_of_mima"), QStringLiteral("mima"),
                          {{QStringLiteral("UPDATE"), codeChanged}}),
            serverTrigger(QStringLiteral("history_of_reimbursements"),
                          QStringLiteral("reimbursements"),
                          {{QStringLiteral("INSERT"), paid}, {QStringLiteral("DELETE"), unpaid}})};
}

// The server count covers triggers of that name on any table.
SqlStatement triggerCount(const QString& trigger, bool sqlite) {
    return {sqlite ? QStringLiteral(
                         "select count(*) from sqlite_master where type = 'trigger' and name = ?")
                   : QStringLiteral("select count(*) from pg_trigger where tgname = ?"),
            {trigger}};
}

SqlStatement dropTrigger(const QString& trigger) {
    // The name is one of ours, never a person's text.
    return {QStringLiteral("drop trigger if exists %1").arg(trigger), {}};
}

// On the server the setting lasts only until the current transaction ends, so pause must run
// inside the transaction whose changes are recorded by hand.
SqlStatement pause(bool sqlite) {
    if (sqlite)
        return {QStringLiteral("insert into history_pause (paused) values (1)"), {}};
    return {QStringLiteral("select set_config(?, 'paused', true)"), {pauseSetting}};
}

// On SQLite this deletes every pause row; on the server it sets the setting back to '', which the
// trigger condition treats as running.
SqlStatement resume(bool sqlite) {
    if (sqlite)
        return {QStringLiteral("delete from history_pause"), {}};
    return {QStringLiteral("select set_config(?, '', true)"), {pauseSetting}};
}

// An entry written by the program itself, with its author and, for a restore, the entry it
// restores; invalid or null record, values and restores are bound as typed nulls. The new entry's
// id is returned.
SqlStatement record(const QString& at, const QString& action, const QVariant& record,
                    const QString& by, const QVariant& before, const QVariant& after,
                    const QVariant& restores) {
    const auto nullable = [](const QVariant& value, QMetaType type) {
        return value.isValid() && !value.isNull() ? value : QVariant(type);
    };
    const QMetaType number = QMetaType::fromType<qlonglong>();
    const QMetaType string = QMetaType::fromType<QString>();
    return {QStringLiteral("insert into history (at, action, record, made_by, before_values, "
                           "after_values, restores) values (?, ?, ?, ?, ?, ?, ?) returning id"),
            {at, action, nullable(record, number), text(by), nullable(before, string),
             nullable(after, string), nullable(restores, number)}};
}

namespace {
const QString entryColumns =
    QStringLiteral("id, at, action, record, made_by, before_values, after_values, restores");
}

// Filters combine with "and"; with no actions, no dates and a limit of zero or less, every entry
// is returned, newest first.
SqlStatement entries(const QStringList& actions, const std::optional<QDate>& from,
                     const std::optional<QDate>& to, int limit) {
    QStringList conditions;
    QVariantList values;
    if (!actions.isEmpty()) {
        // One ? marker per action, e.g. three actions give "action in (?, ?, ?)" and three bound
        // texts.
        conditions << QStringLiteral("action in (%1)")
                          .arg(QStringList(actions.size(), QStringLiteral("?")).join(u", "));
        for (const QString& action : actions)
            values << action;
    }
    if (from || to) {
        conditions << QStringLiteral("at >= ? and at < ?");
        // at is a local date-time text, so the same half-open day range as the ledger applies.
        values << dayRange(from.value_or(QDate(1, 1, 1)), to.value_or(QDate(9999, 12, 31)));
    }
    QString limited;
    // The limit is bound last because its marker comes last in the text.
    if (limit > 0) {
        limited = QStringLiteral(" limit ?");
        values << limit;
    }
    return {QStringLiteral("select %1 from history%2 order by id desc%3")
                .arg(entryColumns,
                     conditions.isEmpty()
                         ? QString()
                         : QStringLiteral(" where ") + conditions.join(QStringLiteral(" and ")),
                     limited),
            values};
}

SqlStatement entry(qlonglong id) {
    return {QStringLiteral("select %1 from history where id = ?").arg(entryColumns), {id}};
}

// Returns null when the history is empty.
SqlStatement newestId() {
    return {QStringLiteral("select max(id) from history"), {}};
}

// Entries newer than the newest already seen, plus those of the given ids. The fourth column holds
// after_values only for "import" entries and is null for the rest. Example: newest 40 and missing
// [35, 37] give "where id > ? or id in (?, ?)" with values 40, 35, 37.
SqlStatement entriesSeenAfter(qlonglong newest, const QList<qlonglong>& missing) {
    QString text = QStringLiteral(
        "select id, action, made_by, case when action = 'import' then after_values end "
        "from history where id > ?");
    QVariantList values{newest};
    if (!missing.isEmpty()) {
        text += QStringLiteral(" or id in (%1)")
                    .arg(QStringList(missing.size(), QStringLiteral("?")).join(u", "));
        for (qlonglong id : missing)
            values << id;
    }
    return {text + QStringLiteral(" order by id"), values};
}

} // namespace History

namespace Restore {

namespace {
// Keeps a null value null but typed as text, so every driver binds it.
QVariant nullText(const QVariant& value) {
    return value.isNull() ? QVariant(QMetaType::fromType<QString>()) : value;
}
// Matches a row only while every column equals the given values, NULLs included; a row changed
// since then is left alone.
const QString sameRow = QStringLiteral(
    "idon = ? and name is not distinct from ? and datetime is not distinct from ? and money is "
    "not distinct from ? and something is not distinct from ? and info is not distinct from ?");
// Values in the order of sameRow's markers and of ledgerColumns: id first.
QVariantList rowValues(const LoadedExpense& e) {
    return {e.id, nullText(e.name), nullText(e.dateTime), nullText(e.money), nullText(e.item),
            nullText(e.remark)};
}
} // namespace

// Puts a deleted row back under its old id.
SqlStatement addExpense(const LoadedExpense& e) {
    return {QStringLiteral("insert into db (%1) values (?, ?, ?, ?, ?, ?)").arg(ledgerColumns),
            rowValues(e)};
}

// Values are the five new texts followed by the id and values of the row as it should now stand;
// nothing changes if it differs from "from".
SqlStatement changeExpense(const LoadedExpense& from, const LoadedExpense& to) {
    return {QStringLiteral("update db set name = ?, datetime = ?, money = ?, something = ?, "
                           "info = ? where %1")
                .arg(sameRow),
            QVariantList{nullText(to.name), nullText(to.dateTime), nullText(to.money),
                         nullText(to.item), nullText(to.remark)} +
                rowValues(from)};
}

// Deletes the row only if it still matches the recorded values.
SqlStatement removeExpense(const LoadedExpense& e) {
    return {QStringLiteral("delete from db where %1").arg(sameRow), rowValues(e)};
}

// Counts archive rows with this id, e.g. to tell whether a ledger row has since been archived.
SqlStatement archivedCount(qlonglong id) {
    return {QStringLiteral("select count(*) from shenhe where idon = ?"), {id}};
}

// Reinserts with its old id; the new row is open, as period_id is not set.
SqlStatement addReimbursement(const Reimbursement& r) {
    return {QStringLiteral("insert into reimbursements (id, payer, receiver, amount, day, info) "
                           "values (?, ?, ?, ?, ?, ?)"),
            {r.id, text(r.from), text(r.to), text(r.amount), text(r.date), text(r.info)}};
}

// Plain "=" works because text() binds '' for a null text; a closed reimbursement or a changed one
// is not removed.
SqlStatement removeReimbursement(const Reimbursement& r) {
    return {QStringLiteral("delete from reimbursements where id = ? and period_id is null and "
                           "payer = ? and receiver = ? and amount = ? and day = ? and info = ?"),
            {r.id, text(r.from), text(r.to), text(r.amount), text(r.date), text(r.info)}};
}

// The order by clause rides in the condition that ledgerWhere places after "where"; both bounds
// are inclusive.
SqlStatement ledgerRowsBetween(qlonglong first, qlonglong last) {
    return ledgerWhere(QStringLiteral("idon >= ? and idon <= ? order by idon"), {first, last});
}

} // namespace Restore

namespace Backup {

namespace {
// A NULL bound as a null of the column's kind, so that every driver binds it.
QVariantList bound(const QVariantList& values, const QList<bool>& numbers) {
    // A value list longer than its kinds list binds the extra nulls as text, since QList::value
    // gives false past the end.
    QVariantList list;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant& value = values[i];
        if (value.isValid() && !value.isNull())
            list << value;
        else
            list << QVariant(numbers.value(i) ? QMetaType::fromType<qlonglong>()
                                              : QMetaType::fromType<QString>());
    }
    return list;
}

// For count 3 this gives "?, ?, ?".
QString markers(int count) {
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("?");
    return list.join(QStringLiteral(", "));
}

const QString periodColumns = QStringLiteral(
    "id, audited_at, first_date, last_date, row_count, total, participants, head_count, plan");
// One entry per period column: id, row_count and head_count are numbers.
const QList<bool> periodNumbers{true, false, false, false, true, false, false, true, false};
const QString reimbursementColumns =
    QStringLiteral("id, payer, receiver, amount, day, info, period_id");
// id and period_id are the numeric reimbursement columns.
const QList<bool> reimbursementNumbers{true, false, false, false, false, false, true};
const QString historyColumns =
    QStringLiteral("id, at, action, record, made_by, before_values, after_values, restores");
// id, record and restores are the numeric history columns.
const QList<bool> historyNumbers{true, false, false, true, false, false, false, true};
} // namespace

// The table name is placed into the text, so only fixed table names are passed.
SqlStatement rowCount(const QString& table) {
    return {QStringLiteral("select count(*) from %1").arg(table), {}};
}

// Archive rows keep their original ids, which the archive table does not constrain.
SqlStatement addArchived(const LoadedExpense& e) {
    const auto nullText = [](const QVariant& value) {
        return value.isNull() ? QVariant(QMetaType::fromType<QString>()) : value;
    };
    return {QStringLiteral("insert into shenhe (%1) values (?, ?, ?, ?, ?, ?)").arg(ledgerColumns),
            {e.id, nullText(e.name), nullText(e.dateTime), nullText(e.money), nullText(e.item),
             nullText(e.remark)}};
}

SqlStatement periods() {
    return {QStringLiteral("select %1 from periods order by id").arg(periodColumns), {}};
}

// Values must follow periodColumns, id included, so restored periods keep their ids.
SqlStatement addPeriod(const QVariantList& values) {
    return {QStringLiteral("insert into periods (%1) values (%2)")
                .arg(periodColumns, markers(int(periodNumbers.size()))),
            bound(values, periodNumbers)};
}

// Pairs in period then id order for copying into another ledger.
SqlStatement periodRows() {
    return {QStringLiteral("select period_id, idon from period_rows order by period_id, idon"), {}};
}

SqlStatement addPeriodRow(qlonglong period, qlonglong id) {
    return {QStringLiteral("insert into period_rows (period_id, idon) values (?, ?)"),
            {period, id}};
}

SqlStatement reimbursements() {
    return {QStringLiteral("select %1 from reimbursements order by id").arg(reimbursementColumns),
            {}};
}

// Values follow reimbursementColumns, period_id last.
SqlStatement addReimbursement(const QVariantList& values) {
    return {QStringLiteral("insert into reimbursements (%1) values (%2)")
                .arg(reimbursementColumns, markers(int(reimbursementNumbers.size()))),
            bound(values, reimbursementNumbers)};
}

SqlStatement history() {
    return {QStringLiteral("select %1 from history order by id").arg(historyColumns), {}};
}

// Values follow historyColumns, so entries keep their ids and the restores links between them.
SqlStatement addHistory(const QVariantList& values) {
    return {QStringLiteral("insert into history (%1) values (%2)")
                .arg(historyColumns, markers(int(historyNumbers.size()))),
            bound(values, historyNumbers)};
}

// SQLite's counter lives in sqlite_sequence, which has a row only once the table's counter has
// been used; on the server the identity column's sequence is looked up by table and column.
SqlStatement sequence(const QString& table, const QString& column, bool sqlite) {
    if (sqlite)
        return {QStringLiteral("select seq from sqlite_sequence where name = ?"), {table}};
    return {QStringLiteral("select pg_sequence_last_value(cast(pg_get_serial_sequence(?, ?) as "
                           "regclass))"),
            {table, column}};
}

// SQLite keeps one row per table in sqlite_sequence, so the old row is deleted before the new one
// is inserted; the server sets its sequence with setval.
QList<SqlStatement> setSequence(const QString& table, const QString& column, qlonglong value,
                                bool sqlite) {
    if (sqlite) {
        return {{QStringLiteral("delete from sqlite_sequence where name = ?"), {table}},
                {QStringLiteral("insert into sqlite_sequence (name, seq) values (?, ?)"),
                 {table, value}}};
    }
    return {{QStringLiteral("select setval(pg_get_serial_sequence(?, ?), ?)"),
             {table, column, value}}};
}

} // namespace Backup

// Archive rows in whatever order the database returns them.
SqlStatement archiveInStoredOrder() {
    return {QStringLiteral("select %1 from shenhe").arg(ledgerColumns), {}};
}

// Archive rows by id, the order they were first added to the ledger.
SqlStatement archiveOldestFirst() {
    return {QStringLiteral("select %1 from shenhe order by idon asc").arg(ledgerColumns), {}};
}

// The column is read under the alias data.
SqlStatement storedPassword() {
    return {QStringLiteral("select mima as data from mima"), {}};
}

// Sets the value in every row of the password table.
SqlStatement setPassword(const QString& stored) {
    return {QStringLiteral("update mima set mima = ?"), {stored}};
}

// Reads the catalog entry of column mima in table mima in the current schema; holdsPasswordHash in
// Schema judges the result.
SqlStatement passwordColumnType() {
    return {QStringLiteral("select data_type, character_maximum_length from "
                           "information_schema.columns where table_schema = current_schema() "
                           "and table_name = ? and column_name = ?"),
            {QStringLiteral("mima"), QStringLiteral("mima")}};
}

// The member names in whatever order the database returns them.
SqlStatement members() {
    return {QStringLiteral("select xingming from xmb"), {}};
}

SqlStatement addMember(const QString& name) {
    return {QStringLiteral("insert into xmb (xingming) values (?)"), {text(name)}};
}

// Table and column names go into the text, so they must be fixed names, not user text.
SqlStatement tableRows(const QString& table, const QStringList& columns) {
    return {QStringLiteral("select %1 from %2").arg(columns.join(QStringLiteral(", ")), table), {}};
}

// One ? per column; values must match the columns in order and count.
SqlStatement tableInsert(const QString& table, const QStringList& columns,
                      const QVariantList& values) {
    QStringList markers;
    for (int i = 0; i < columns.size(); ++i)
        markers << QStringLiteral("?");
    return {QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(table, columns.join(QStringLiteral(", ")), markers.join(QStringLiteral(", "))),
            values};
}

// rowValues needs an entry for each column. A null value becomes "is null" and binds nothing:
// columns a, b with values 1 and null give "a = ? and b is null" with the single value 1.
SqlStatement tableDeleteOne(const QString& table, const QStringList& columns,
                         const QVariantList& rowValues, bool sqlite) {
    QStringList conditions;
    QVariantList values;
    for (int c = 0; c < columns.size(); ++c) {
        const QVariant& v = rowValues[c];
        if (v.isNull()) {
            conditions << QStringLiteral("%1 is null").arg(columns[c]);
        } else {
            conditions << QStringLiteral("%1 = ?").arg(columns[c]);
            values << v;
        }
    }
    const QString where = conditions.join(QStringLiteral(" and "));
    // The subquery picks one row key, so only one of several identical rows is deleted: rowid on
    // SQLite, ctid on the server.
    const QString rowKey = sqlite ? QStringLiteral("rowid") : QStringLiteral("ctid");
    return {QStringLiteral("delete from %1 where %2 = (select %2 from %1 where %3 limit 1)")
                .arg(table, rowKey, where),
            values};
}

namespace Recurring {

namespace {
// The nine columns after the id, in the order columnValues binds them.
const QString columns = QStringLiteral(
    "name, amount, item, info, participants, rule, first_date, last_date, paused");

// The columns after the id.
QVariantList columnValues(const RecurringExpense& recurring) {
    // Participants are stored as the text ParticipantRules builds, the rule as its key, dates as
    // ISO "yyyy-MM-dd"; an open end date is a null text and paused is 1 or 0.
    const Expense& expense = recurring.expense;
    return {text(expense.name),
            text(expense.amount),
            text(expense.item),
            text(expense.remark),
            ParticipantRules::text(expense.participants),
            RecurringRules::ruleKey(recurring.rule),
            recurring.first.toString(Qt::ISODate),
            recurring.last ? QVariant(recurring.last->toString(Qt::ISODate))
                           : QVariant(QMetaType::fromType<QString>()),
            recurring.paused ? 1 : 0};
}
} // namespace

// Every recurring expense, oldest id first.
SqlStatement all() {
    return {QStringLiteral("select id, %1 from recurring_expenses order by id").arg(columns), {}};
}

SqlStatement one(qlonglong id) {
    return {QStringLiteral("select id, %1 from recurring_expenses where id = ?").arg(columns),
            {id}};
}

// Nine markers for the nine columns; the database assigns the id and returns it.
SqlStatement add(const RecurringExpense& recurring) {
    return {QStringLiteral("insert into recurring_expenses (%1) values (?, ?, ?, ?, ?, ?, ?, ?, ?) "
                           "returning id")
                .arg(columns),
            columnValues(recurring)};
}

// Ten markers: the kept id followed by the nine columns.
SqlStatement addWithId(const RecurringExpense& recurring) {
    return {QStringLiteral("insert into recurring_expenses (id, %1) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(columns),
            QVariantList{recurring.id} + columnValues(recurring)};
}

// The id goes last to match the where clause's marker.
SqlStatement change(const RecurringExpense& recurring) {
    return {QStringLiteral("update recurring_expenses set name = ?, amount = ?, item = ?, "
                           "info = ?, participants = ?, rule = ?, first_date = ?, last_date = ?, "
                           "paused = ? where id = ?"),
            columnValues(recurring) + QVariantList{recurring.id}};
}

// Changes only the paused flag, stored as 1 or 0.
SqlStatement setPaused(qlonglong id, bool paused) {
    return {QStringLiteral("update recurring_expenses set paused = ? where id = ?"),
            {paused ? 1 : 0, id}};
}

SqlStatement remove(qlonglong id) {
    return {QStringLiteral("delete from recurring_expenses where id = ?"), {id}};
}

// Occurrences already claimed, grouped by recurring expense and sorted by due day.
SqlStatement handled() {
    return {QStringLiteral("select recurring_id, due, idon from recurring_occurrences "
                           "order by recurring_id, due"),
            {}};
}

// Claimed occurrences of one recurring expense, by due day.
SqlStatement handledOf(qlonglong id) {
    return {QStringLiteral("select recurring_id, due, idon from recurring_occurrences "
                           "where recurring_id = ? order by due"),
            {id}};
}

// An invalid record is bound as a null number, so an occurrence can be claimed before its ledger
// row exists and given its id later with setRecord.
SqlStatement claim(qlonglong id, const QString& due, const QVariant& record) {
    // The primary key decides: of two programs claiming at once, the second
    // inserts nothing (or, on the server, fails and looks again).
    return {QStringLiteral("insert into recurring_occurrences (recurring_id, due, idon) "
                           "values (?, ?, ?) on conflict do nothing"),
            {id, due, record.isValid() ? record : QVariant(QMetaType::fromType<qlonglong>())}};
}

// Fills in the ledger id of a claimed occurrence, found by its key (recurring id and due day).
SqlStatement setRecord(qlonglong id, const QString& due, qlonglong record) {
    return {QStringLiteral(
                "update recurring_occurrences set idon = ? where recurring_id = ? and due = ?"),
            {record, id, due}};
}

} // namespace Recurring

namespace Connection {

// A minimal query used to test that the connection still answers.
SqlStatement alive() {
    return {QStringLiteral("select 1"), {}};
}

// Set for the whole session (third argument false); PostgreSQL reads the value as a text with a
// unit, e.g. 5000 gives "5000ms".
SqlStatement lockTimeout(qint64 milliseconds) {
    return {QStringLiteral("select set_config('lock_timeout', ?, false)"),
            {QStringLiteral("%1ms").arg(milliseconds)}};
}

// SQLite answers with the journal mode now in effect.
SqlStatement writeAheadLog() {
    return {QStringLiteral("pragma journal_mode=wal"), {}};
}

// Reading the catalog fails if the file is not a readable SQLite database.
SqlStatement readCatalog() {
    return {QStringLiteral("select count(*) from sqlite_master"), {}};
}

// Yields one row "ok" when no damage is found, otherwise a row per problem found.
SqlStatement quickCheck() {
    return {QStringLiteral("pragma quick_check"), {}};
}

// Each page of the file with the table or index that owns it, through SQLite's dbstat table.
SqlStatement pageOwners() {
    return {QStringLiteral("select pageno, name from dbstat"), {}};
}

SqlStatement catalogObjects() {
    return {QStringLiteral("select type, name from sqlite_master"), {}};
}

SqlStatement cacheSize() {
    return {QStringLiteral("pragma cache_size"), {}};
}

SqlStatement setCacheSize(qlonglong size) {
    return {QStringLiteral("pragma cache_size = %1").arg(size), {}};
}

} // namespace Connection

namespace Repair {

namespace {
// Double quotes inside the name are doubled: a"b becomes "a""b".
QString quoted(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}
} // namespace

// Current journal mode, read so it can be compared or set back.
SqlStatement journalMode() {
    return {QStringLiteral("pragma journal_mode"), {}};
}

SqlStatement pageSize() {
    return {QStringLiteral("pragma page_size"), {}};
}

SqlStatement setPageSize(int bytes) {
    return {QStringLiteral("pragma page_size = %1").arg(bytes), {}};
}

// Switches the journal back to the rollback journal.
SqlStatement ownJournal() {
    return {QStringLiteral("pragma journal_mode=delete"), {}};
}

// The damaged file is attached under the schema name damaged, bound as a value so any path works.
SqlStatement attachDamaged(const QString& file) {
    return {QStringLiteral("attach database ? as damaged"), {file}};
}

SqlStatement detachDamaged() {
    return {QStringLiteral("detach database damaged"), {}};
}

// SQLite's own objects, named "sqlite_...", are skipped; "!" escapes the underscore, which would
// otherwise match any character. Tables come first, then indexes, then the rest, so every object
// is recreated after the table it depends on.
SqlStatement damagedCatalog() {
    return {QStringLiteral("select type, name, sql from damaged.sqlite_master where sql is not "
                           "null and name not like 'sqlite!_%' escape '!' order by case type "
                           "when 'table' then 0 when 'index' then 1 else 2 end, rowid"),
            {}};
}

// select * copies columns by position, so the main table must have been created from the damaged
// table's own definition.
SqlStatement copyRows(const QString& table) {
    return {QStringLiteral("insert into main.%1 select * from damaged.%1 where true")
                .arg(quoted(table)),
            {}};
}

// sqlite_sequence exists only in a file that has had an AUTOINCREMENT table, so it is checked
// before it is copied.
SqlStatement damagedHasSequence() {
    return {QStringLiteral(
                "select count(*) from damaged.sqlite_master where name = 'sqlite_sequence'"),
            {}};
}

// Cleared before copying so the copied counters replace any rows the new file already has.
SqlStatement clearSequence() {
    return {QStringLiteral("delete from main.sqlite_sequence"), {}};
}

SqlStatement copySequence() {
    return {QStringLiteral("insert into main.sqlite_sequence (name, seq) select name, seq from "
                           "damaged.sqlite_sequence where true"),
            {}};
}

} // namespace Repair

namespace Transaction {

// Takes SQLite's write lock at the start of the transaction, so no other connection can write
// before it ends.
SqlStatement beginImmediate() {
    return {QStringLiteral("begin immediate"), {}};
}

SqlStatement commit() {
    return {QStringLiteral("commit"), {}};
}

SqlStatement rollback() {
    return {QStringLiteral("rollback"), {}};
}

// PostgreSQL accepts this only before the transaction's first query.
SqlStatement repeatableRead() {
    return {QStringLiteral("set transaction isolation level repeatable read"), {}};
}

// Returns a snapshot name another session can import to read exactly the same data.
SqlStatement exportSnapshot() {
    return {QStringLiteral("select pg_export_snapshot()"), {}};
}

} // namespace Transaction

namespace Tables {

namespace {

// Every ledger text column is varchar(50); only the id column differs.
QString ledgerTableColumns(const QString& idColumn) {
    return QStringLiteral("(%1, name varchar(50), datetime varchar(50), money varchar(50), "
                          "something varchar(50), info varchar(50))")
        .arg(idColumn);
}

QString definition(const QString& table, bool sqlite) {
    if (table == QLatin1String("db")) {
        // Record ids come from the database and are never reused, even after
        // the table has been emptied by an audit.
        return ledgerTableColumns(sqlite ? QStringLiteral("idon integer primary key autoincrement")
                                         : QStringLiteral("idon integer generated by default as "
                                                          "identity primary key"));
    }
    // The archive id is a plain integer without a key, so archived rows keep the ids they had in
    // the ledger.
    if (table == QLatin1String("shenhe"))
        return ledgerTableColumns(QStringLiteral("idon integer"));
    if (table == QLatin1String("xmb"))
        return QStringLiteral("(xingming varchar(50))");
    if (table == QLatin1String("periods")) {
        return QStringLiteral("(%1, audited_at varchar(19), first_date varchar(10), "
                              "last_date varchar(10), row_count integer, total varchar(40), "
                              "participants text, head_count integer, plan text)")
            .arg(sqlite ? QStringLiteral("id integer primary key autoincrement")
                        : QStringLiteral("id integer generated by default as identity primary key"));
    }
    // No key: one row per ledger id of a period, written by Periods::recordRows.
    if (table == QLatin1String("period_rows"))
        return QStringLiteral("(period_id integer, idon integer)");
    // The key (idon, position) makes each position unique within one expense.
    if (table == QLatin1String("expense_shares")) {
        return QStringLiteral("(idon integer not null, position integer not null, "
                              "name varchar(50) not null, share varchar(20), amount varchar(40), "
                              "primary key (idon, position))");
    }
    if (table == QLatin1String("recurring_expenses")) {
        return QStringLiteral("(%1, name varchar(50), amount varchar(50), item varchar(50), "
                              "info varchar(50), participants text, rule varchar(12), "
                              "first_date varchar(10), last_date varchar(10), "
                              "paused integer not null default 0)")
            .arg(sqlite ? QStringLiteral("id integer primary key autoincrement")
                        : QStringLiteral("id integer generated by default as identity primary key"));
    }
    // The key makes one occurrence per recurring expense and due day, which Recurring::claim
    // relies on.
    if (table == QLatin1String("recurring_occurrences")) {
        return QStringLiteral("(recurring_id integer not null, due varchar(10) not null, "
                              "idon integer, primary key (recurring_id, due))");
    }
    if (table == QLatin1String("reimbursements")) {
        return QStringLiteral("(%1, payer varchar(50), receiver varchar(50), amount varchar(40), "
                              "day varchar(10), info varchar(50), period_id integer)")
            .arg(sqlite ? QStringLiteral("id integer primary key autoincrement")
                        : QStringLiteral("id integer generated by default as identity primary key"));
    }
    // Every name not listed above, mima included, gets the password table with its hash column
    // type.
    return QStringLiteral("(mima %1)").arg(passwordHashColumn);
}

} // namespace

// The server looks only in the current schema, as Schema::tableExists needs for this ledger.
SqlStatement tableCount(const QString& table, bool sqlite) {
    return {sqlite ? QStringLiteral(
                         "select count(*) from sqlite_master where type = 'table' and name = ?")
                   : QStringLiteral("select count(*) from information_schema.tables where "
                                    "table_schema = current_schema() and table_name = ?"),
            {table}};
}

// On the server the count covers indexes of that name in every schema.
SqlStatement indexCount(const QString& index, bool sqlite) {
    return {sqlite ? QStringLiteral(
                         "select count(*) from sqlite_master where type = 'index' and name = ?")
                   : QStringLiteral("select count(*) from pg_indexes where indexname = ?"),
            {index}};
}

SqlStatement createTable(const QString& table, bool sqlite) {
    return {QStringLiteral("create table %1 %2").arg(table, definition(table, sqlite)), {}};
}

// Does nothing if an index of that name already exists, even on other columns.
SqlStatement createLedgerIndex(const QString& index, const QString& column) {
    return {QStringLiteral("create index if not exists %1 on db (%2)").arg(index, column), {}};
}

SqlStatement createPeriodRowsIndex(const QString& index, const QString& column) {
    return {QStringLiteral("create index if not exists %1 on period_rows (%2)").arg(index, column),
            {}};
}

SqlStatement createReimbursementIndex() {
    return {QStringLiteral("create index if not exists reimbursements_by_period on reimbursements "
                           "(period_id)"),
            {}};
}

// PostgreSQL syntax: the using clause converts existing values, such as a number or a shorter
// varchar, to the hash column type.
SqlStatement widenPasswordColumn() {
    return {QStringLiteral("alter table mima alter column mima type %1 using mima::%1")
                .arg(passwordHashColumn),
            {}};
}

// Tells whether the password row still has to be added.
SqlStatement passwordRowCount() {
    return {QStringLiteral("select count(*) from mima"), {}};
}

// Adds the single password row holding the stored code.
SqlStatement addPasswordRow(const QString& stored) {
    return {QStringLiteral("insert into mima (mima) values (?)"), {stored}};
}

} // namespace Tables

} // namespace Sql

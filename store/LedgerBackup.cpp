// The whole ledger as one document: checking a document, reading every
// table into one, and filling an empty ledger from one.
#include "store/LedgerBackup.h"

#include "core/QuillError.h"
#include "store/Dataset.h"
#include "store/LedgerStore.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <cmath>

namespace {

// Named for lupdate, which reads the context from here.
struct Text {
    // Q_DECLARE_TR_FUNCTIONS gives Text a static tr that translates in the LedgerBackup context;
    // the LedgerStore methods below use it too.
    Q_DECLARE_TR_FUNCTIONS(LedgerBackup)
};

// Every check failure ends here: the problem is wrapped in the common backup-error message and
// thrown as QuillError, so read never returns a document that failed a check.
[[noreturn]] void wrong(const QString& problem) {
    throw QuillError(Text::tr("备份文件有误：%1；没有写入任何内容").arg(problem));
}

// JSON keeps every number as a double: a whole number is one without a
// fraction, within what a double holds exactly.
bool isWholeNumber(const QJsonValue& value) {
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    // 9007199254740992 is 2^53, past which not every whole number has its own double, so 2^53 + 1
    // in the JSON text would read as 2^53. NaN fails the floor comparison, and infinity fails the
    // bound.
    return std::floor(number) == number && std::fabs(number) <= 9007199254740992.0;
}

// The fields of one object of the document, each named by its path
// ("ledger[2].amount") when it is missing or of the wrong kind.
class Fields {
public:
    Fields(QJsonObject object, QString path) : fields(std::move(object)), where(std::move(path)) {}

    // The root object has an empty path, so its keys stay bare: "members" at the root, but
    // "ledger[2].amount" inside "ledger[2]".
    QString pathOf(const QString& key) const {
        return where.isEmpty() ? key : where + QLatin1Char('.') + key;
    }
    bool has(const QString& key) const { return fields.contains(key); }
    const QJsonObject& values() const { return fields; }
    // Every accessor below goes through need, so a missing key always throws with its full path.
    QJsonValue need(const QString& key) const {
        if (!fields.contains(key))
            wrong(Text::tr("缺少 %1").arg(pathOf(key)));
        return fields.value(key);
    }
    // Only checks and returns nothing. With nullable false, null is rejected along with numbers,
    // objects and arrays.
    void text(const QString& key, bool nullable = true) const {
        const QJsonValue value = need(key);
        if (value.isString() || (nullable && value.isNull()))
            return;
        wrong((nullable ? Text::tr("%1 应为文本或 null") : Text::tr("%1 应为文本")).arg(pathOf(key)));
    }
    // A whole number of at least `least`; nothing for a null.
    std::optional<qlonglong> number(const QString& key, bool nullable, qlonglong least = 0) const {
        const QJsonValue value = need(key);
        if (nullable && value.isNull())
            return std::nullopt;
        if (!isWholeNumber(value) || value.toInteger() < least) {
            wrong((nullable ? Text::tr("%1 应为不小于 %2 的整数或 null") : Text::tr("%1 应为不小于 %2 的整数"))
                      .arg(pathOf(key))
                      .arg(least));
        }
        return value.toInteger();
    }
    qlonglong id(const QString& key = QStringLiteral("id")) const {
        // nullable is false, so number either throws or holds a value; ids must be at least 1.
        return *number(key, false, 1);
    }
    QJsonArray array(const QString& key) const {
        const QJsonValue value = need(key);
        if (!value.isArray())
            wrong(Text::tr("%1 应为数组").arg(pathOf(key)));
        return value.toArray();
    }
    QJsonObject object(const QString& key) const {
        const QJsonValue value = need(key);
        if (!value.isObject())
            wrong(Text::tr("%1 应为对象").arg(pathOf(key)));
        return value.toObject();
    }
    // The array's objects, each with its path.
    QList<Fields> objects(const QString& key) const {
        QList<Fields> list;
        const QJsonArray values = array(key);
        for (qsizetype i = 0; i < values.size(); ++i) {
            const QString path = QStringLiteral("%1[%2]").arg(pathOf(key)).arg(i);
            if (!values[i].isObject())
                wrong(Text::tr("%1 应为对象").arg(path));
            list.append(Fields(values[i].toObject(), path));
        }
        return list;
    }
    const QString& path() const { return where; }

private:
    QJsonObject fields;
    QString where;
};

// Each id once in a table.
class Ids {
public:
    void add(const Fields& fields, qlonglong id) {
        if (seen.contains(id))
            wrong(Text::tr("%1 的 id %2 与前面的重复").arg(fields.path()).arg(id));
        seen.insert(id);
    }

private:
    QSet<qlonglong> seen;
};

// All five expense columns may be null. Each entry of "for" must name someone, and share and
// amount, when present, must be text rather than null.
void checkExpenses(const Fields& document, const QString& key, Ids& ids) {
    for (const Fields& expense : document.objects(key)) {
        ids.add(expense, expense.id());
        for (const char* column : {"name", "datetime", "amount", "item", "info"})
            expense.text(QLatin1String(column));
        for (const Fields& part : expense.objects(QStringLiteral("for"))) {
            part.text(QStringLiteral("name"), false);
            // A share or an exact amount, or neither (shared evenly).
            for (const char* value : {"share", "amount"}) {
                if (part.has(QLatin1String(value)))
                    part.text(QLatin1String(value), false);
            }
        }
    }
}

// Checks the shape and types of the document top to bottom and stops at the first problem. It does
// not match references between tables, such as a period's records against the expense ids.
void check(const QJsonObject& object) {
    const Fields document(object, QString());
    for (const QJsonValue& member : document.array(QStringLiteral("members"))) {
        if (!member.isString())
            wrong(Text::tr("members 应只含文本"));
    }
    // number already rejects values below 1, so only the upper bound of 99 is tested here; null
    // passes.
    if (const std::optional<qlonglong> count =
            document.number(QStringLiteral("headCount"), true, 1);
        count && *count > 99)
        wrong(Text::tr("headCount 应为 1 到 99 的整数或 null"));
    // code may be null, in which case restoreBackup leaves the ledger's password row as it is.
    document.text(QStringLiteral("code"));

    Ids records;
    checkExpenses(document, QStringLiteral("ledger"), records);
    // ledger and archive share one Ids, since both are restored into the same table and counted by
    // the same sequence: an id in both is a duplicate.
    checkExpenses(document, QStringLiteral("archive"), records);

    Ids periods;
    for (const Fields& period : document.objects(QStringLiteral("periods"))) {
        periods.add(period, period.id());
        for (const char* column : {"auditedAt", "from", "to", "total", "participants", "plan"})
            period.text(QLatin1String(column));
        // rows and headCount may be null, but not negative.
        period.number(QStringLiteral("rows"), true);
        period.number(QStringLiteral("headCount"), true);
        // Each record is an expense id, so it must be whole and at least 1; the index in the
        // message counts from 0.
        const QJsonArray rows = period.array(QStringLiteral("records"));
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (!isWholeNumber(rows[i]) || rows[i].toInteger() < 1)
                wrong(Text::tr("%1[%2] 应为不小于 1 的整数")
                          .arg(period.pathOf(QStringLiteral("records")))
                          .arg(i));
        }
    }

    Ids reimbursements;
    for (const Fields& paid : document.objects(QStringLiteral("reimbursements"))) {
        reimbursements.add(paid, paid.id());
        for (const char* column : {"from", "to", "amount", "date", "info"})
            paid.text(QLatin1String(column));
        // A null period passes; a given one must be at least 1.
        paid.number(QStringLiteral("period"), true, 1);
    }

    Ids entries;
    for (const Fields& entry : document.objects(QStringLiteral("history"))) {
        entries.add(entry, entry.id());
        entry.text(QStringLiteral("at"), false);
        entry.text(QStringLiteral("action"), false);
        entry.text(QStringLiteral("by"), false);
        // record may be null or 0 and above; restores may be null or 1 and above.
        entry.number(QStringLiteral("record"), true);
        entry.number(QStringLiteral("restores"), true, 1);
        for (const char* values : {"before", "after"}) {
            // Texts and numbers are rejected here; only an object, an array or null passes.
            const QJsonValue value = entry.need(QLatin1String(values));
            if (!value.isObject() && !value.isArray() && !value.isNull())
                wrong(Text::tr("%1 应为对象、数组或 null").arg(entry.pathOf(QLatin1String(values))));
        }
    }

    // Recurring expenses came after the first documents of this version,
    // which hold none.
    Ids recurring;
    // recurring and occurrences may be absent; restoreBackup then reads them as empty arrays and
    // restores none.
    if (document.has(QStringLiteral("recurring"))) {
        for (const Fields& one : document.objects(QStringLiteral("recurring"))) {
            recurring.add(one, one.id());
            for (const char* column : {"name", "amount", "item", "info", "rule", "from"})
                one.text(QLatin1String(column), false);
            // fromValues reads the whole rule, including until and for, so every entry must parse;
            // restoreBackup later reads it the same way.
            if (!RecurringRules::fromValues(one.values()))
                wrong(Text::tr("%1 不是可读的固定支出（rule、from、until、for）").arg(one.path()));
        }
    }
    if (document.has(QStringLiteral("occurrences"))) {
        for (const Fields& occurrence : document.objects(QStringLiteral("occurrences"))) {
            // Occurrences get no Ids: they have no id of their own, and only their recurring
            // reference must be at least 1.
            occurrence.id(QStringLiteral("recurring"));
            occurrence.text(QStringLiteral("due"), false);
            occurrence.number(QStringLiteral("record"), true, 1);
        }
    }

    // The sequences object itself is required; each mark in it may be null, and recurring_expenses
    // may be absent.
    const Fields sequences(document.object(QStringLiteral("sequences")),
                           QStringLiteral("sequences"));
    for (const char* table : {"db", "periods", "reimbursements", "history"})
        sequences.number(QLatin1String(table), true);
    if (sequences.has(QStringLiteral("recurring_expenses")))
        sequences.number(QStringLiteral("recurring_expenses"), true);
}

// The ledger's id sequences: the table, its id column, and the key in "sequences".
struct Sequence {
    const char* table;
    const char* column;
};
// The table name is also the key in the document's sequences object; db counts by idon, the others
// by id.
constexpr Sequence sequences[]{{"db", "idon"},
                               {"periods", "id"},
                               {"reimbursements", "id"},
                               {"history", "id"},
                               {"recurring_expenses", "id"}};

// The tables that must be empty before a restore: every one with rows of
// the ledger's own. The password row is replaced, so it does not count.
const QStringList filledTables{
    QStringLiteral("db"),         QStringLiteral("shenhe"),         QStringLiteral("xmb"),
    QStringLiteral("periods"),    QStringLiteral("period_rows"),    QStringLiteral("expense_shares"),
    QStringLiteral("reimbursements"), QStringLiteral("history"),
    QStringLiteral("recurring_expenses"), QStringLiteral("recurring_occurrences")};

// Null or missing cells become JSON null and everything else text, so a number stored in one of
// these columns comes out as a string.
QJsonValue textOf(const RowStore& rows, int row, int column) {
    const QVariant value = rows.value(row, column);
    if (!value.isValid() || value.isNull())
        return QJsonValue::Null;
    return value.toString();
}

// Non-null cells convert with toLongLong, which gives 0 for text that is not a number.
QJsonValue numberOf(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QJsonValue::Null;
    return value.toLongLong();
}

QJsonValue numberOf(const RowStore& rows, int row, int column) {
    return numberOf(rows.value(row, column));
}

// A history entry's stored values: what the text holds, null for none (as
// the history list reads them).
QJsonValue valuesOf(const RowStore& rows, int row, int column) {
    // The cell's raw text is passed straight to HistoryValues::fromStored as bytes, without a
    // QVariant in between.
    const std::string_view cell = rows.text(row, column);
    return HistoryValues::fromStored(QByteArrayView(cell.data(), qsizetype(cell.size())));
}

// A document's value as a statement binds it: texts and whole numbers, an
// invalid QVariant for null.
QVariant boundOf(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return value.toInteger();
    if (value.isObject() || value.isArray())
        return QString::fromUtf8(HistoryValues::stored(value));
    return {};
}

// Values follow the order of keys, so the list must match the placeholder order of the statement
// it is bound to.
QVariantList boundOf(const QJsonObject& object, const QStringList& keys) {
    QVariantList values;
    for (const QString& key : keys)
        values << boundOf(object.value(key));
    return values;
}

} // namespace

namespace LedgerBackup {

QJsonObject read(const QByteArray& bytes) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        wrong(Text::tr("不是 JSON（%1，第 %2 个字节处）").arg(error.errorString()).arg(error.offset + 1));
    if (!document.isObject() ||
        document.object().value(QLatin1String("format")).toString() != format) {
        wrong(Text::tr("不是 Quillmere 账本的备份（format 应为 \"%1\"）").arg(format));
    }
    const QJsonObject object = document.object();
    const QJsonValue given = object.value(QLatin1String("version"));
    if (!isWholeNumber(given))
        wrong(Text::tr("缺少版本号 version，或它不是整数"));
    // A version mismatch throws its own message rather than going through wrong.
    if (given.toInteger() != version) {
        throw QuillError(Text::tr("备份文件的版本 %1 未知：这个版本的 Quillmere 只能恢复版本 %2 "
                            "的备份；没有写入任何内容")
                             .arg(given.toInteger())
                             .arg(version));
    }
    check(object);
    return object;
}

} // namespace LedgerBackup

void LedgerStore::requireEveryTable() {
    const bool sqlite = dataSource.kind() == DataSource::Kind::Embedded;
    QStringList missing;
    // Every missing table is collected before throwing, so the message names them all at once.
    // historyTables takes the driver, so the embedded and server ledgers may expect different
    // lists.
    for (const QString& table : Schema::tables + Schema::periodTables + Schema::participantTables +
                                    Schema::recurringTables + Schema::historyTables(sqlite)) {
        if (!writes->hasTable(table))
            missing << table;
    }
    if (!missing.isEmpty()) {
        throw QuillError(Text::tr("账本还没有 %1 表：请先运行 quillmere-setup，它只添加缺少的表，"
                            "不改动已有的记录")
                             .arg(missing.join(Text::tr("、"))));
    }
}

QJsonObject LedgerStore::backup() {
    requireEveryTable();
    const bool sqlite = dataSource.kind() == DataSource::Kind::Embedded;
    QJsonObject document;
    // One transaction: every table as it was at one moment.
    writes->atomically([&] {
        QJsonArray members;
        writes->scan(Sql::members(), [&](const RowStore& rows, int row) {
            members.append(textOf(rows, row, 0).toString());
        });
        QJsonValue code = QJsonValue::Null;
        writes->scan(Sql::storedPassword(), [&](const RowStore& rows, int row) {
            // Only the first password row is taken; with none, code stays null.
            if (code.isNull())
                code = textOf(rows, row, 0);
        });

        // Participants are read once for all expenses and looked up by id; an id with none gets a
        // default-constructed Participants from QHash::value.
        const QHash<qlonglong, Participants> participants = participantsBy(Sql::Shares::all());
        const auto expenses = [&](const SqlStatement& statement) {
            QJsonArray list;
            writes->scan(statement, [&](const RowStore& rows, int row) {
                const qlonglong id = rows.value(row, 0).toLongLong();
                list.append(HistoryValues::expense(
                    LoadedExpense{id, rows.value(row, 1), rows.value(row, 2), rows.value(row, 3),
                                  rows.value(row, 4), rows.value(row, 5), participants.value(id)}));
            });
            return list;
        };

        // A QMap keyed by id puts periods in ascending id order whatever order the scan returns;
        // the period rows only need lookup, so a QHash holds them.
        QMap<qlonglong, QJsonObject> periods;
        QHash<qlonglong, QJsonArray> periodRecords;
        writes->scan(Sql::Backup::periods(), [&](const RowStore& rows, int row) {
            const qlonglong id = rows.value(row, 0).toLongLong();
            periods[id] = {{QStringLiteral("id"), id},
                           {QStringLiteral("auditedAt"), textOf(rows, row, 1)},
                           {QStringLiteral("from"), textOf(rows, row, 2)},
                           {QStringLiteral("to"), textOf(rows, row, 3)},
                           {QStringLiteral("rows"), numberOf(rows, row, 4)},
                           {QStringLiteral("total"), textOf(rows, row, 5)},
                           {QStringLiteral("participants"), textOf(rows, row, 6)},
                           {QStringLiteral("headCount"), numberOf(rows, row, 7)},
                           {QStringLiteral("plan"), textOf(rows, row, 8)}};
        });
        writes->scan(Sql::Backup::periodRows(), [&](const RowStore& rows, int row) {
            // A period's record ids keep the order in which the scan returns them.
            periodRecords[rows.value(row, 0).toLongLong()].append(rows.value(row, 1).toLongLong());
        });
        QJsonArray periodList;
        for (auto period = periods.begin(); period != periods.end(); ++period) {
            // A period with no rows gets an empty array, which check accepts, since the key itself
            // must be present.
            period->insert(QStringLiteral("records"), periodRecords.value(period.key()));
            periodList.append(*period);
        }

        QJsonArray reimbursements;
        writes->scan(Sql::Backup::reimbursements(), [&](const RowStore& rows, int row) {
            reimbursements.append(QJsonObject{{QStringLiteral("id"), numberOf(rows, row, 0)},
                                              {QStringLiteral("from"), textOf(rows, row, 1)},
                                              {QStringLiteral("to"), textOf(rows, row, 2)},
                                              {QStringLiteral("amount"), textOf(rows, row, 3)},
                                              {QStringLiteral("date"), textOf(rows, row, 4)},
                                              {QStringLiteral("info"), textOf(rows, row, 5)},
                                              {QStringLiteral("period"), numberOf(rows, row, 6)}});
        });

        QJsonArray history;
        writes->scan(Sql::Backup::history(), [&](const RowStore& rows, int row) {
            history.append(QJsonObject{{QStringLiteral("id"), numberOf(rows, row, 0)},
                                       {QStringLiteral("at"), textOf(rows, row, 1)},
                                       {QStringLiteral("action"), textOf(rows, row, 2)},
                                       {QStringLiteral("record"), numberOf(rows, row, 3)},
                                       {QStringLiteral("by"), textOf(rows, row, 4)},
                                       {QStringLiteral("before"), valuesOf(rows, row, 5)},
                                       {QStringLiteral("after"), valuesOf(rows, row, 6)},
                                       {QStringLiteral("restores"), numberOf(rows, row, 7)}});
        });

        QJsonArray recurring;
        for (const RecurringExpense& one : recurringExpenses())
            recurring.append(RecurringRules::values(one));
        QJsonArray occurrences;
        writes->scan(Sql::Recurring::handled(), [&](const RowStore& rows, int row) {
            occurrences.append(QJsonObject{{QStringLiteral("recurring"), numberOf(rows, row, 0)},
                                           {QStringLiteral("due"), textOf(rows, row, 1)},
                                           {QStringLiteral("record"), numberOf(rows, row, 2)}});
        });

        QJsonObject marks;
        for (const Sequence& sequence : sequences) {
            // Each mark is read with the driver's own sequence statement; a null result becomes a
            // null mark.
            marks.insert(QLatin1String(sequence.table),
                         numberOf(writes->runReturning(Sql::Backup::sequence(
                             QLatin1String(sequence.table), QLatin1String(sequence.column),
                             sqlite))));
        }

        // headCount is always written as null here, which check accepts.
        document = {{QStringLiteral("format"), LedgerBackup::format},
                    {QStringLiteral("version"), LedgerBackup::version},
                    {QStringLiteral("at"), HistoryEntry::now()},
                    {QStringLiteral("members"), members},
                    {QStringLiteral("headCount"), QJsonValue::Null},
                    {QStringLiteral("code"), code},
                    {QStringLiteral("ledger"), expenses(Sql::ledgerOldestFirst())},
                    {QStringLiteral("archive"), expenses(Sql::archiveOldestFirst())},
                    {QStringLiteral("reimbursements"), reimbursements},
                    {QStringLiteral("periods"), periodList},
                    {QStringLiteral("history"), history},
                    {QStringLiteral("recurring"), recurring},
                    {QStringLiteral("occurrences"), occurrences},
                    {QStringLiteral("sequences"), marks}};
    });
    return document;
}

// Expects a document that passed LedgerBackup::read: the conversions below (toInteger, toString,
// toArray) check nothing of their own.
void LedgerStore::restoreBackup(const QJsonObject& document) {
    requireEveryTable();
    const bool sqlite = dataSource.kind() == DataSource::Kind::Embedded;
    ledger->close();
    archive->close();
    const auto run = [&](const SqlStatement& statement) {
        writes->setSql(statement);
        writes->execute();
    };
    // Everything the document holds, with its ids; inside the transaction.
    const auto fill = [&] {
        // Members are inserted as they are; check has already required each one to be text.
        for (const QJsonValue& member : document.value(QLatin1String("members")).toArray())
            run(Sql::addMember(member.toString()));
        // A code given as text replaces the stored one, or makes the password row when there is
        // none; a null code leaves the ledger's row untouched.
        if (const QJsonValue code = document.value(QLatin1String("code")); code.isString()) {
            if (writes->runReturning(Sql::Tables::passwordRowCount()).toLongLong() == 0)
                run(Sql::Tables::addPasswordRow(code.toString()));
            else
                run(Sql::setPassword(code.toString()));
        }

        // Ids beyond every one the document holds, whatever its marks say.
        QHash<QString, qlonglong> highest;
        // highest[table] starts at 0 for a table not seen yet; expenses with ids 3, 7 and 5 leave
        // db at 7.
        const auto seen = [&](const char* table, qlonglong id) {
            qlonglong& mark = highest[QLatin1String(table)];
            mark = std::max(mark, id);
        };
        // Live ledger first, then archive, each with its own insert; only an expense not shared by
        // everyone gets participant rows.
        for (const bool archived : {false, true}) {
            for (const QJsonValue& values :
                 document.value(archived ? QLatin1String("archive") : QLatin1String("ledger"))
                     .toArray()) {
                const LoadedExpense expense = HistoryValues::expense(values.toObject());
                run(archived ? Sql::Backup::addArchived(expense) : Sql::Restore::addExpense(expense));
                if (!expense.participants.isEveryone())
                    writeParticipants(expense.id, expense.participants);
                seen("db", expense.id);
            }
        }
        for (const QJsonValue& value : document.value(QLatin1String("periods")).toArray()) {
            const QJsonObject period = value.toObject();
            const qlonglong id = period.value(QLatin1String("id")).toInteger();
            run(Sql::Backup::addPeriod(boundOf(
                period, {QStringLiteral("id"), QStringLiteral("auditedAt"), QStringLiteral("from"),
                         QStringLiteral("to"), QStringLiteral("rows"), QStringLiteral("total"),
                         QStringLiteral("participants"), QStringLiteral("headCount"),
                         QStringLiteral("plan")})));
            // The period's own row is inserted before its rows, each of which pairs the period id
            // with an expense id.
            for (const QJsonValue& record : period.value(QLatin1String("records")).toArray())
                run(Sql::Backup::addPeriodRow(id, record.toInteger()));
            seen("periods", id);
        }
        for (const QJsonValue& value : document.value(QLatin1String("reimbursements")).toArray()) {
            const QJsonObject paid = value.toObject();
            run(Sql::Backup::addReimbursement(boundOf(
                paid, {QStringLiteral("id"), QStringLiteral("from"), QStringLiteral("to"),
                       QStringLiteral("amount"), QStringLiteral("date"), QStringLiteral("info"),
                       QStringLiteral("period")})));
            seen("reimbursements", paid.value(QLatin1String("id")).toInteger());
        }
        for (const QJsonValue& value : document.value(QLatin1String("history")).toArray()) {
            const QJsonObject entry = value.toObject();
            run(Sql::Backup::addHistory(boundOf(
                entry, {QStringLiteral("id"), QStringLiteral("at"), QStringLiteral("action"),
                        QStringLiteral("record"), QStringLiteral("by"), QStringLiteral("before"),
                        QStringLiteral("after"), QStringLiteral("restores")})));
            seen("history", entry.value(QLatin1String("id")).toInteger());
        }

        // check has already parsed each of these with fromValues, and id is taken from the parsed
        // expense.
        for (const QJsonValue& value : document.value(QLatin1String("recurring")).toArray()) {
            const std::optional<RecurringExpense> one =
                RecurringRules::fromValues(value.toObject());
            run(Sql::Recurring::addWithId(one.value()));
            seen("recurring_expenses", one->id);
        }
        // Occurrences have no sequence of their own, so none of them is counted in highest.
        for (const QJsonValue& value : document.value(QLatin1String("occurrences")).toArray()) {
            const QJsonObject occurrence = value.toObject();
            const QJsonValue record = occurrence.value(QLatin1String("record"));
            run(Sql::Recurring::claim(occurrence.value(QLatin1String("recurring")).toInteger(),
                                      occurrence.value(QLatin1String("due")).toString(),
                                      record.isNull() ? QVariant() : QVariant(record.toInteger())));
        }

        const QJsonObject marks = document.value(QLatin1String("sequences")).toObject();
        for (const Sequence& sequence : sequences) {
            const QString table = QLatin1String(sequence.table);
            const QString column = QLatin1String(sequence.column);
            // Never below what this ledger's own sequence handed out already.
            const qlonglong now =
                writes->runReturning(Sql::Backup::sequence(table, column, sqlite)).toLongLong();
            // The largest of three: the document's mark, the highest id restored and the ledger's
            // current value. E.g. a mark of 10, a highest id of 12 and a current 0 give 12; a
            // table where all three are 0 is skipped.
            const qlonglong mark = std::max({marks.value(table).toInteger(), highest.value(table),
                                             now});
            if (mark < 1)
                continue;
            for (const SqlStatement& statement :
                 Sql::Backup::setSequence(table, column, mark, sqlite))
                writes->runReturning(statement);
        }
    };
    // The triggers paused: the history afterwards is the document's alone.
    recorded([&] {
        // requireSoundFile runs before anything is counted or written.
        requireSoundFile();
        QStringList filled;
        // Every table is counted before throwing, so the message lists each non-empty one with its
        // row count.
        for (const QString& table : filledTables) {
            const qlonglong rows = writes->runReturning(Sql::Backup::rowCount(table)).toLongLong();
            if (rows > 0)
                filled << Text::tr("%1 表 %2 行").arg(table).arg(rows);
        }
        if (!filled.isEmpty()) {
            throw QuillError(Text::tr("账本不是空的（%1）：备份只能恢复到空账本，没有写入任何内容。"
                                "请用 quillmere-setup 建一个新账本（不加 -m 成员）再恢复")
                                 .arg(filled.join(Text::tr("，"))));
        }
        // The emptiness test and fill run inside the same recorded call, so they see one state of
        // the ledger.
        try {
            fill();
        } catch (const QuillError& error) {
            // Thrown on, the transaction keeps nothing of what was written.
            throw QuillError(Text::tr("恢复备份时写入失败：%1；没有写入任何内容").arg(error.message()));
        }
    }, Rows::Many);
}

/*
 * Converts the ledger's records, members, audit periods and imports to and from the JSON values a
 * history entry keeps in `before` and `after`, and turns entries back into filters, words and JSON
 * text. HistoryValues writes the values and reads them back; stored() and fromStored() turn them
 * into compact text and back. subjectOf() tells what an entry is about only from which keys its
 * values hold, and HistoryFilter, the words of HistoryText and restoreQuestion() all choose their
 * wording through it. ImportedRows stands for a whole import: it keeps a row count, runs of
 * consecutive ids and a digest of every row's bytes, instead of the rows themselves.
 */
#include "history/HistoryEntry.h"

#include "ledger/ExpenseColumns.h"
#include "recurring/RecurringExpense.h"
#include "settlement/PlanText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

// The action names an entry may carry; actionName() below has a translated word for each of these
// seventeen, and shows any other name as it stands.
const QStringList HistoryEntry::actions{
    QStringLiteral("add"),           QStringLiteral("change"), QStringLiteral("delete"),
    QStringLiteral("import"),        QStringLiteral("audit"),  QStringLiteral("undo-audit"),
    QStringLiteral("pay"),           QStringLiteral("unpay"),  QStringLiteral("member-add"),
    QStringLiteral("member-remove"), QStringLiteral("code"),   QStringLiteral("restore"),
    QStringLiteral("recurring-add"), QStringLiteral("recurring-change"),
    QStringLiteral("recurring-pause"), QStringLiteral("recurring-resume"),
    QStringLiteral("recurring-delete")};

// Sets only the action, the record, both values and the restored operation; id, at and by are left
// as a default entry has them.
HistoryEntry HistoryEntry::made(const QString& action, std::optional<qlonglong> record,
                                const QJsonValue& before, const QJsonValue& after,
                                std::optional<qlonglong> restores) {
    HistoryEntry entry;
    entry.action = action;
    entry.record = record;
    entry.before = before;
    entry.after = after;
    entry.restores = restores;
    return entry;
}

// The user name comes from the password database for the real user id, or from USER when that
// gives nothing; with neither it is just "@" and the host name.
QString HistoryEntry::localAuthor() {
    QString user;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_name)
        user = QString::fromLocal8Bit(entry->pw_name);
    // The result is cut to 50 characters: a 10-character user and a 60-character host make 71, and
    // only the first 50, the host partly cut, are kept.
    if (user.isEmpty())
        user = qEnvironmentVariable("USER");
    // A column holds 50 characters; a long computer name is cut, not refused.
    return QStringLiteral("%1@%2").arg(user, QSysInfo::machineHostName()).left(50);
}

// Local time, to the second; HistoryFilter reads the first ten characters as the day, and line()
// reads characters 5 to 15 as month, day, hour and minute.
QString HistoryEntry::now() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace HistoryValues {

namespace {

// A null value becomes a JSON null, not an empty text, so the difference between the two survives
// being stored.
QJsonValue textOrNull(const QVariant& value) {
    return value.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(value.toString());
}

// A null or missing value comes back as a null QVariant of string type; a non-string JSON value
// reads as an empty text, since QJsonValue::toString gives that.
QVariant variantOf(const QJsonValue& value) {
    return value.isNull() || value.isUndefined() ? QVariant(QMetaType::fromType<QString>())
                                                 : QVariant(value.toString());
}

// An expense object always has the "item" key, even when its item is null, because contains() is
// true for a key holding null.
bool isExpense(const QJsonValue& values) {
    return values.isObject() && values.toObject().contains(QLatin1String("item"));
}

// Only reimbursement() writes a "to" key; subjectOf() tests for "item" first, so an object holding
// both counts as an expense.
bool isReimbursement(const QJsonValue& values) {
    return values.isObject() && values.toObject().contains(QLatin1String("to"));
}

} // namespace

QJsonValue participants(const Participants& participants) {
    QJsonArray parts;
    for (const Participants::Part& part : participants.parts) {
        QJsonObject one{{QStringLiteral("name"), part.name}};
        // In the even mode only the name is written; participants() below reads a part without
        // "share" or "amount" as even.
        if (participants.mode == Participants::Mode::Shares)
            one.insert(QStringLiteral("share"), part.value);
        else if (participants.mode == Participants::Mode::Amounts)
            one.insert(QStringLiteral("amount"), part.value);
        parts.append(one);
    }
    return parts;
}

// The mode of the whole comes from the first part alone; later parts keep their own value but
// never change it. [{"name":"A","share":"2"},{"name":"B"}] reads as shares, with A at "2" and B at
// an empty text. A value that is no array gives default Participants with no parts.
Participants participants(const QJsonValue& values) {
    Participants read;
    for (const QJsonValue& value : values.toArray()) {
        const QJsonObject part = value.toObject();
        Participants::Mode mode = Participants::Mode::Evenly;
        QString shareOrAmount;
        if (part.contains(QLatin1String("share"))) {
            mode = Participants::Mode::Shares;
            shareOrAmount = part.value(QLatin1String("share")).toString();
        } else if (part.contains(QLatin1String("amount"))) {
            mode = Participants::Mode::Amounts;
            shareOrAmount = part.value(QLatin1String("amount")).toString();
        }
        if (read.parts.isEmpty())
            read.mode = mode;
        read.parts.append({part.value(QLatin1String("name")).toString(), shareOrAmount});
    }
    return read;
}

// "date" is the first ten characters of the date-time's text and "datetime" is all of it; both are
// null when the date-time is.
QJsonObject expense(const LoadedExpense& expense) {
    return {{QStringLiteral("id"), expense.id},
            {QStringLiteral("name"), textOrNull(expense.name)},
            {QStringLiteral("date"), expense.dateTime.isNull()
                                         ? QJsonValue(QJsonValue::Null)
                                         : QJsonValue(expense.dateTime.toString().left(10))},
            {QStringLiteral("datetime"), textOrNull(expense.dateTime)},
            {QStringLiteral("amount"), textOrNull(expense.money)},
            {QStringLiteral("item"), textOrNull(expense.item)},
            {QStringLiteral("info"), textOrNull(expense.remark)},
            {QStringLiteral("for"), participants(expense.participants)}};
}

LoadedExpense expense(const QJsonObject& values) {
    // Values with only a "date" key are still read, their date going into the date-time.
    const QJsonValue dateTime = values.contains(QLatin1String("datetime"))
                                    ? values.value(QLatin1String("datetime"))
                                    : values.value(QLatin1String("date"));
    return {values.value(QLatin1String("id")).toInteger(),
            variantOf(values.value(QLatin1String("name"))),
            variantOf(dateTime),
            variantOf(values.value(QLatin1String("amount"))),
            variantOf(values.value(QLatin1String("item"))),
            variantOf(values.value(QLatin1String("info"))),
            participants(values.value(QLatin1String("for")))};
}

// The "to" key is what makes subjectOf() class these values as a reimbursement.
QJsonObject reimbursement(const Reimbursement& reimbursement) {
    return {{QStringLiteral("id"), reimbursement.id},
            {QStringLiteral("from"), reimbursement.from},
            {QStringLiteral("to"), reimbursement.to},
            {QStringLiteral("amount"), reimbursement.amount},
            {QStringLiteral("date"), reimbursement.date},
            {QStringLiteral("info"), reimbursement.info}};
}

// Missing keys read as empty texts and a missing id as 0.
Reimbursement reimbursement(const QJsonObject& values) {
    const auto text = [&](const char* key) { return values.value(QLatin1String(key)).toString(); };
    return {values.value(QLatin1String("id")).toInteger(),
            text("from"),
            text("to"),
            text("amount"),
            text("date"),
            text("info")};
}

QJsonObject member(const QString& name) {
    return {{QStringLiteral("name"), name}};
}

// The "period" key is what subjectOf() tests for an audit period.
QJsonObject period(qlonglong id, qlonglong rows, const QString& total) {
    return {{QStringLiteral("period"), id},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("total"), total}};
}

// Consecutive ids grow the last range: ids 5, 6, 7, 10 give [5,7] and [10,10]. Ids out of order or
// repeated open new ranges, so 7 then 6 gives [7,7] and [6,6].
void ImportedRows::start(qlonglong id) {
    ++rows;
    if (!idRanges.isEmpty() && idRanges.back().second + 1 == id)
        idRanges.back().second = id;
    else
        idRanges.append({id, id});
    // Each value once, told apart from the next and from a NULL: a million
    // rows are digested in a fraction of what writing them takes.
    // One call for the row's bytes: the same digest as a call for each.
    row.setNum(id);
}

// Each row is finished and digested in a single call, so the digest covers every row in the order
// they were added.
void ImportedRows::finish(QByteArrayView participants) {
    row += '\x1d';
    row += participants;
    row += '\n';
    digest.addData(row);
}

void ImportedRows::add(const LoadedExpense& expense) {
    start(expense.id);
    for (const QVariant* value :
         {&expense.name, &expense.dateTime, &expense.money, &expense.item, &expense.remark}) {
        // A null value is only 0x1e and any other is 0x1f and its UTF-8, so a null and an empty
        // text give different bytes.
        if (value->isNull()) {
            row += '\x1e';
        } else {
            row += '\x1f';
            row += value->toString().toUtf8();
        }
    }
    finish(ParticipantRules::text(expense.participants).toUtf8());
}

// Every text gets 0x1f and none can be marked null; it gives the same bytes as the LoadedExpense
// form only for the same five texts in the same order and the same participants text.
void ImportedRows::add(qlonglong id, const QByteArrayList& texts, QByteArrayView participants) {
    start(id);
    for (const QByteArray& text : texts) {
        row += '\x1f';
        row += text;
    }
    finish(participants);
}

// The digest goes in as hex text beside the row count and the id ranges as [first, last] pairs.
QJsonObject ImportedRows::values() const {
    QJsonArray ids;
    for (const auto& [first, last] : idRanges)
        ids.append(QJsonArray{first, last});
    return {{QStringLiteral("rows"), rows},
            {QStringLiteral("ids"), ids},
            {QStringLiteral("digest"), QString::fromLatin1(digest.result().toHex())}};
}

// Reads back the pairs values() wrote; without an "ids" key the list is empty.
QList<std::pair<qlonglong, qlonglong>> ImportedRows::ranges(const QJsonObject& values) {
    QList<std::pair<qlonglong, qlonglong>> list;
    for (const QJsonValue& range : values.value(QLatin1String("ids")).toArray())
        list.append({range.toArray().at(0).toInteger(), range.toArray().at(1).toInteger()});
    return list;
}

HistorySubject subjectOf(const HistoryEntry& entry) {
    // The values after the step are judged unless they are null, as for a delete; then the values
    // before it are.
    const QJsonValue values = entry.after.isNull() ? entry.before : entry.after;
    // The tests run in order and the first match wins: arrays and import summaries, then recurring
    // rules, expenses, reimbursements and periods; any other object is a member, and anything that
    // is no object is a code.
    if (values.isArray() || values.toObject().contains(QLatin1String("ids")))
        return HistorySubject::Expenses;
    if (values.isObject() && values.toObject().contains(QLatin1String("rule")))
        return HistorySubject::Recurring;
    if (isExpense(values))
        return HistorySubject::Expense;
    if (isReimbursement(values))
        return HistorySubject::Reimbursement;
    if (values.isObject() && values.toObject().contains(QLatin1String("period")))
        return HistorySubject::Period;
    if (values.isObject())
        return HistorySubject::Member;
    return HistorySubject::Code;
}

// Names from "name", "from", "to" and the "for" parts of both sides, each element of an array on
// its own, in first-seen order, with empty names and repeats left out.
QStringList membersOf(const HistoryEntry& entry) {
    QStringList names;
    const auto add = [&](const QString& name) {
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    };
    const auto addFrom = [&](const QJsonValue& values) {
        const QJsonObject object = values.toObject();
        for (const char* key : {"name", "from", "to"})
            add(object.value(QLatin1String(key)).toString());
        for (const QJsonValue& part : object.value(QLatin1String("for")).toArray())
            add(part.toObject().value(QLatin1String("name")).toString());
    };
    for (const QJsonValue& values : {entry.before, entry.after}) {
        if (values.isArray()) {
            for (const QJsonValue& one : values.toArray())
                addFrom(one);
        } else {
            addFrom(values);
        }
    }
    return names;
}

// Only objects and arrays are kept; any other value gives empty bytes, which fromStored() reads
// back as null.
QByteArray stored(const QJsonValue& values) {
    if (values.isObject())
        return QJsonDocument(values.toObject()).toJson(QJsonDocument::Compact);
    if (values.isArray())
        return QJsonDocument(values.toArray()).toJson(QJsonDocument::Compact);
    return {};
}

QJsonValue fromStored(QByteArrayView text) {
    // Empty text, text that is no JSON and JSON that is neither array nor object all give null.
    if (text.isEmpty())
        return QJsonValue::Null;
    const QJsonDocument document = QJsonDocument::fromJson(text.toByteArray());
    if (document.isArray())
        return document.array();
    if (document.isObject())
        return document.object();
    return QJsonValue::Null;
}

} // namespace HistoryValues

// Every filter that is set must pass. Days are compared as "yyyy-MM-dd" texts, whose order is that
// of the dates; both bounds count as inside.
bool HistoryFilter::admits(const HistoryEntry& entry) const {
    if (action && entry.action != *action)
        return false;
    const QString day = entry.at.left(10);
    if (from && day < from->toString(Qt::ISODate))
        return false;
    if (to && day > to->toString(Qt::ISODate))
        return false;
    if (member && !HistoryValues::membersOf(entry).contains(*member))
        return false;
    // What a delete or a restore took out of the ledger.
    return !deletedOnly || (entry.after.isNull() && entry.before.isObject() &&
                            HistoryValues::subjectOf(entry) == HistorySubject::Expense);
}

namespace HistoryText {

namespace {

// The "HistoryText" context is the one actionName() marks its words with, so those are found; n
// fills a plural %n.
QString tr(const char* text, int n = -1) {
    return QCoreApplication::translate("HistoryText", text, nullptr, n);
}

// The id gets a '#'; the day from "date" is used, not the time, and empty values still take a
// place between spaces.
QString expenseWords(const QJsonObject& values) {
    QStringList words{QStringLiteral("#%1").arg(values.value(QLatin1String("id")).toInteger())};
    for (const char* key : {"name", "date", "amount", "item"})
        words << values.value(QLatin1String(key)).toString();
    const QString shares =
        ParticipantRules::summary(HistoryValues::participants(values.value(QLatin1String("for"))));
    if (!shares.isEmpty())
        words << shares;
    return words.join(QLatin1Char(' '));
}

// The values of `after` that differ from `before`, in their order, each
// after its column's title: "金额 18.20 备注信息 （空）".
QString changedWords(const QJsonObject& before, const QJsonObject& after) {
    using ExpenseColumns::Column;
    // Only these five keys and the participants are compared. JSON values are compared, so null
    // against an empty text counts as a change and is shown as the empty mark.
    static const std::pair<const char*, Column> columns[]{{"name", Column::Name},
                                                          {"datetime", Column::DateTime},
                                                          {"amount", Column::Amount},
                                                          {"item", Column::Item},
                                                          {"info", Column::Remark}};
    QStringList words;
    for (const auto& [key, column] : columns) {
        const QJsonValue now = after.value(QLatin1String(key));
        if (now == before.value(QLatin1String(key)))
            continue;
        words << ExpenseColumns::title(column)
              << (now.toString().isEmpty() ? tr("（空）") : now.toString());
    }
    const Participants was = HistoryValues::participants(before.value(QLatin1String("for")));
    const Participants is = HistoryValues::participants(after.value(QLatin1String("for")));
    // Participants are compared after being read back, and a change to everyone is shown as that
    // word instead of a summary.
    if (was != is)
        words << (is.isEveryone() ? tr("分摊：全体") : ParticipantRules::summary(is));
    return words.isEmpty() ? tr("（无变化）") : words.join(QLatin1Char(' '));
}

// The values in words, without what they are: "#118 王五 2026-11-28 15.82 水电费".
QString words(const QJsonValue& values) {
    const QJsonObject object = values.toObject();
    const auto text = [&](const char* key) { return object.value(QLatin1String(key)).toString(); };
    // A throwaway entry with these values on one side and null on the other, so subjectOf() sees
    // them whichever side it reads.
    switch (HistoryValues::subjectOf({0, {}, {}, {}, {}, values, QJsonValue::Null, {}})) {
    case HistorySubject::Expense:
        return expenseWords(object);
    case HistorySubject::Expenses:
        // An array counts its elements; an import summary gives its "rows".
        return tr("%n 条记录",
                  int(values.isArray() ? values.toArray().size()
                                       : object.value(QLatin1String("rows")).toInteger()));
    case HistorySubject::Reimbursement:
        return QStringLiteral("#%1 %2 → %3 %4 %5")
            .arg(object.value(QLatin1String("id")).toInteger())
            .arg(text("from"), text("to"), text("amount"), text("date"));
    case HistorySubject::Member:
        return text("name");
    case HistorySubject::Recurring:
        // Values that RecurringRules cannot read fall through to empty words.
        if (const std::optional<RecurringExpense> recurring = RecurringRules::fromValues(object))
            return QStringLiteral("#%1 %2 %3 %4 %5%6")
                .arg(recurring->id)
                .arg(recurring->expense.name, recurring->expense.amount, recurring->expense.item,
                     RecurringRules::ruleText(recurring->rule),
                     recurring->paused ? tr("（暂停）") : QString());
        break;
    case HistorySubject::Period:
        return tr("#%1 %2 条 共 %3")
            .arg(object.value(QLatin1String("period")).toInteger())
            .arg(object.value(QLatin1String("rows")).toInteger())
            .arg(text("total"));
    // A code change has no words, so none of its values are ever shown.
    case HistorySubject::Code:
        break;
    }
    return {};
}

// What the values are: "记录", "还款", "成员", "账期" (nothing for several records).
QString noun(HistorySubject subject) {
    switch (subject) {
    case HistorySubject::Expense:
        return tr("记录");
    case HistorySubject::Reimbursement:
        return tr("还款");
    case HistorySubject::Member:
        return tr("成员");
    case HistorySubject::Period:
        return tr("账期");
    case HistorySubject::Recurring:
        return tr("固定支出");
    case HistorySubject::Expenses:
    case HistorySubject::Code:
        break;
    }
    return {};
}

// What the entry did to its subject: "#118 …", "#118 … → 18.20", "移除 #118 …".
QString effect(const HistoryEntry& entry) {
    // An addition shows what was added and a removal what was removed; a restore that removes
    // something says so in front.
    if (entry.before.isNull())
        return words(entry.after);
    if (entry.after.isNull())
        return entry.action == QLatin1String("restore") ? tr("移除 %1").arg(words(entry.before))
                                                        : words(entry.before);
    // An expense change lists only the values that changed; any other change shows both sides in
    // full.
    if (entry.before.isObject() && entry.after.isObject() &&
        HistoryValues::subjectOf(entry) == HistorySubject::Expense)
        return QStringLiteral("%1 → %2").arg(
            words(entry.before), changedWords(entry.before.toObject(), entry.after.toObject()));
    return QStringLiteral("%1 → %2").arg(words(entry.before), words(entry.after));
}

} // namespace

QString actionName(const QString& action) {
    static const QHash<QString, const char*> names{
        {QStringLiteral("add"), QT_TRANSLATE_NOOP("HistoryText", "增加")},
        {QStringLiteral("change"), QT_TRANSLATE_NOOP("HistoryText", "修改")},
        {QStringLiteral("delete"), QT_TRANSLATE_NOOP("HistoryText", "删除")},
        {QStringLiteral("import"), QT_TRANSLATE_NOOP("HistoryText", "导入")},
        {QStringLiteral("audit"), QT_TRANSLATE_NOOP("HistoryText", "审核")},
        {QStringLiteral("undo-audit"), QT_TRANSLATE_NOOP("HistoryText", "撤销审核")},
        {QStringLiteral("pay"), QT_TRANSLATE_NOOP("HistoryText", "还款")},
        {QStringLiteral("unpay"), QT_TRANSLATE_NOOP("HistoryText", "删除还款")},
        {QStringLiteral("member-add"), QT_TRANSLATE_NOOP("HistoryText", "增加成员")},
        {QStringLiteral("member-remove"), QT_TRANSLATE_NOOP("HistoryText", "删除成员")},
        {QStringLiteral("code"), QT_TRANSLATE_NOOP("HistoryText", "修改授权码")},
        {QStringLiteral("restore"), QT_TRANSLATE_NOOP("HistoryText", "恢复")},
        {QStringLiteral("recurring-add"), QT_TRANSLATE_NOOP("HistoryText", "增加固定支出")},
        {QStringLiteral("recurring-change"), QT_TRANSLATE_NOOP("HistoryText", "修改固定支出")},
        {QStringLiteral("recurring-pause"), QT_TRANSLATE_NOOP("HistoryText", "暂停固定支出")},
        {QStringLiteral("recurring-resume"), QT_TRANSLATE_NOOP("HistoryText", "继续固定支出")},
        {QStringLiteral("recurring-delete"), QT_TRANSLATE_NOOP("HistoryText", "删除固定支出")}};
    const auto found = names.constFind(action);
    // An unknown action is shown as it stands; a known one is translated in the HistoryText
    // context.
    return found == names.constEnd() ? action : tr(*found);
}

QString line(const HistoryEntry& entry) {
    // Characters 5 to 15 of a now() stamp are month, day, hour and minute; an entry without an
    // author is put down to another program.
    QStringList parts{entry.at.mid(5, 11), entry.by.isEmpty() ? tr("其他程序") : entry.by,
                      actionName(entry.action)};
    if (entry.restores)
        parts << tr("操作 #%1").arg(*entry.restores);
    if (const QString done = effect(entry); !done.isEmpty())
        parts << done;
    return parts.join(QLatin1Char(' '));
}

QString restoreQuestion(const HistoryEntry& entry) {
    const HistorySubject subject = HistoryValues::subjectOf(entry);
    const QString what = noun(subject);
    // An audit period is tested first: undoing it brings back the records its `after` counts.
    if (subject == HistorySubject::Period)
        return tr("撤销审核：%1%2，这些记录回到账本？").arg(what, words(entry.after));
    // An entry that added something is undone by deleting it, and one that removed something by
    // bringing it back.
    if (entry.before.isNull())
        return tr("删除%1 %2？").arg(what, words(entry.after));
    if (entry.after.isNull())
        return tr("恢复%1 %2？").arg(what, words(entry.before));
    // The sides go into changedWords() the other way round, so the values listed are the ones the
    // restore would set back; a missing record id shows as #0.
    return tr("%1%2 改回：%3？")
        .arg(what,
             subject == HistorySubject::Expense
                 ? QStringLiteral(" #%1").arg(entry.record.value_or(0))
                 : QString(),
             subject == HistorySubject::Expense
                 ? changedWords(entry.after.toObject(), entry.before.toObject())
                 : words(entry.before));
}

// The keys always come out in this order, and "restores" only when set; a side that stored() turns
// into empty bytes is written as null.
QByteArray json(const HistoryEntry& entry) {
    const auto values = [](const QJsonValue& value) -> QByteArray {
        const QByteArray text = HistoryValues::stored(value);
        return text.isEmpty() ? QByteArray("null") : text;
    };
    QByteArray out =
        "{\"id\": " + QByteArray::number(entry.id) + ", \"at\": " + PlanText::jsonString(entry.at) +
        ", \"action\": " + PlanText::jsonString(entry.action) +
        ", \"record\": " + (entry.record ? QByteArray::number(*entry.record) : QByteArray("null")) +
        ", \"by\": " + PlanText::jsonString(entry.by) + ", \"before\": " + values(entry.before) +
        ", \"after\": " + values(entry.after);
    if (entry.restores)
        out += ", \"restores\": " + QByteArray::number(*entry.restores);
    return out + '}';
}

} // namespace HistoryText

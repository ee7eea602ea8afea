/*
 * Stands between the windows and terminal commands and the ledger store. Each operation checks its
 * input against the expense, member or recurring rules and turns a refusal into a QuillError. It
 * then hands the work to its own LedgerStore and emits changed with the parts of the ledger it
 * touched. A LedgerWatch, started once by watchForChanges, turns changes seen from other programs
 * into the same changed signal. The service also lists recurring expenses with their next day,
 * adds due occurrences with retries, keeps the head count file, and builds plans, statements and
 * CSV sources over the store.
 */
#include "service/LedgerService.h"

#include "service/LedgerWatch.h"

#include "core/AtomicFile.h"
#include "core/InstallFolder.h"
#include "core/QuillError.h"
#include "core/TextRules.h"
#include "ledger/ExpenseRules.h"
#include "ledger/Participants.h"
#include "ledger/Reimbursement.h"
#include "members/MemberRules.h"
#include "store/DataSource.h"
#include "store/DatasetModel.h"
#include "store/LedgerBackup.h"
#include "store/LedgerStore.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <algorithm>

namespace {

// Turns a rule's message into a QuillError, so each check is one line and the first refusal stops
// the operation.
void require(const std::optional<QString>& problem) {
    if (problem)
        throw QuillError(*problem);
}

} // namespace

// Delegates to the full constructor with the data source DataSource::resolve gives and a default
// head count file.
LedgerService::LedgerService(QObject* parent)
    : LedgerService(DataSource::resolve(), HeadCountFile(), parent) {}

LedgerService::LedgerService(const DataSource& source, const HeadCountFile& headCount,
                             QObject* parent)
    : QObject(parent), store(new LedgerStore(source, this)), headCountFile(headCount) {
    setObjectName(QStringLiteral("LedgerService"));
    // A reset of the ledger model is reported as ledgerShown, which watchForChanges also passes on
    // to the watch.
    connect(&store->ledgerModel(), &QAbstractItemModel::modelReset, this,
            &LedgerService::ledgerShown);
    connect(store, &LedgerStore::waitingForLock, this, &LedgerService::waitingForLock);
}

LedgerService::~LedgerService() {
    // Its thread ends before the store it reports to goes.
    delete watch;
}

void LedgerService::requireLedger() const {
    // SQLite would report a missing file as "unable to open database file";
    // the cure is setup, so the message says so.
    if (store->source().kind() != DataSource::Kind::Embedded)
        return;
    const QString file = InstallFolder::ledgerFile();
    // The message carries the expected path, so the user sees where the ledger was looked for.
    if (!QFileInfo::exists(file)) {
        throw QuillError(tr("no ledger at %1: run quillmere-setup to create one, or set "
                            "FERNCASK_HOME to the install folder that holds it")
                             .arg(file));
    }
}

void LedgerService::requireWindowParts() {
    store->requireWindowParts();
}

void LedgerService::prepareReads() {
    store->prepareReads();
}

DatasetModel& LedgerService::ledgerModel() const {
    return store->ledgerModel();
}

DatasetModel& LedgerService::archiveModel() const {
    return store->archiveModel();
}

DatasetModel& LedgerService::memberModel() const {
    return store->memberModel();
}

void LedgerService::showLedger(const LedgerFilter& filter) {
    store->showLedger(filter);
}

void LedgerService::showLedgerAgain(int keep, std::optional<qlonglong> record) {
    store->showLedgerAgain(keep, record);
}

void LedgerService::watchForChanges(std::chrono::milliseconds interval) {
    // A second call returns at once, so at most one watch and one set of connections exist.
    if (watch)
        return;
    watch = new LedgerWatch(*store, interval, this);
    connect(this, &LedgerService::ledgerShown, watch, &LedgerWatch::ledgerShown);
    // Changes seen together emit one changed signal, whose parts are the union of each action's
    // parts.
    connect(watch, &LedgerWatch::changedElsewhere, this, [this](const QList<SeenChange>& seen) {
        Parts parts;
        for (const SeenChange& change : seen)
            parts |= partsOf(change.action);
        emit changed(parts);
    });
    connect(watch, &LedgerWatch::ledgerChangedElsewhere, this,
            &LedgerService::ledgerChangedElsewhere);
    connect(watch, &LedgerWatch::lost, this, &LedgerService::watchLost);
    connect(watch, &LedgerWatch::back, this, &LedgerService::watchBack);
}

LedgerService::Parts LedgerService::partsOf(const QString& action) {
    static const QHash<QString, Parts> parts{
        {QStringLiteral("add"), Part::Expenses},
        {QStringLiteral("change"), Part::Expenses},
        {QStringLiteral("delete"), Part::Expenses},
        {QStringLiteral("import"), Part::Expenses},
        {QStringLiteral("pay"), Part::Expenses},
        {QStringLiteral("unpay"), Part::Expenses},
        {QStringLiteral("audit"), Part::Expenses | Part::Periods},
        {QStringLiteral("undo-audit"), Part::Expenses | Part::Periods},
        {QStringLiteral("member-add"), Part::Members},
        {QStringLiteral("member-remove"), Part::Members},
        {QStringLiteral("code"), Parts()},
    };
    // Every action with this prefix maps to Recurring alone. An action missing from the table gets
    // all four parts, while code maps to no parts.
    if (action.startsWith(QLatin1String("recurring-")))
        return Part::Recurring;
    // A restore may bring back anything.
    return parts.value(action, Part::Expenses | Part::Members | Part::Periods | Part::Recurring);
}

double LedgerService::sumOfShownRows() {
    return store->sumOfShownRows();
}

double LedgerService::ledgerTotal() {
    // Both totals reload the ledger model with a wider filter and then sum its rows. Afterwards
    // the model shows that filter's rows, not the caller's earlier ones.
    store->showLedger(LedgerFilter::all(LedgerFilter::Order::OldestFirst), RowsWanted::All);
    return store->sumOfShownRows();
}

double LedgerService::memberTotal(const QString& name, const QDate& from, const QDate& to) {
    store->showLedger(LedgerFilter::ofMemberBetweenDays(name, from, to), RowsWanted::All);
    return store->sumOfShownRows();
}

std::optional<QString> LedgerService::participantProblem(const Expense& expense) {
    // An everyone split needs no names to match, so only named participants are checked against
    // the current members.
    if (expense.participants.isEveryone())
        return std::nullopt;
    return ParticipantRules::problem(expense.participants, expense.amount, memberNames());
}

qlonglong LedgerService::addExpense(const Expense& expense) {
    require(ExpenseRules::addProblem(expense));
    require(participantProblem(expense));
    // The store is written only after both checks pass. A throw skips the changed signal, so it is
    // emitted only for a real addition.
    const qlonglong id = store->addExpense(expense);
    emit changed(Part::Expenses);
    return id;
}

LoadedExpense LedgerService::expense(qlonglong id) {
    const std::optional<LoadedExpense> row = store->expense(id);
    // A missing row becomes a QuillError here, so callers need no check of their own.
    if (!row)
        throw QuillError(tr("账本中没有序号为 %1 的记录").arg(id));
    return *row;
}

LedgerService::Change LedgerService::changeExpense(const LoadedExpense& loaded,
                                                   const Expense& now) {
    require(ExpenseRules::changeProblem(now));
    // Changed participants are checked fully against the current members. Unchanged ones split by
    // amounts are checked again only when the total changed, since their shares must still add up
    // to it.
    if (now.participants != loaded.participants) {
        require(participantProblem(now));
    } else if (now.participants.mode == Participants::Mode::Amounts &&
               now.amount != loaded.money.toString()) {
        // The same members, who may have left the table since: only the sum counts.
        require(ParticipantRules::problem(now.participants, now.amount,
                                          now.participants.names()));
    }
    // Only a change that was made emits changed. A row changed elsewhere, or gone, is returned for
    // the caller to handle.
    switch (store->changeExpense(loaded, now)) {
    case LedgerStore::Change::Made:
        emit changed(Part::Expenses);
        return Change::Made;
    case LedgerStore::Change::ChangedElsewhere:
        return Change::ChangedElsewhere;
    case LedgerStore::Change::Gone:
        break;
    }
    return Change::Gone;
}

bool LedgerService::deleteExpense(const QString& name, qlonglong id) {
    const bool removed = store->removeExpense(name, id);
    if (removed)
        emit changed(Part::Expenses);
    return removed;
}

void LedgerService::deleteExpense(qlonglong id) {
    // Looking the row up first gives the payer name the store's removal needs, and throws for an
    // id that does not exist. If the removal still reports nothing removed, the same message is
    // thrown.
    const LoadedExpense row = expense(id);
    if (!deleteExpense(row.name.toString(), id))
        throw QuillError(tr("账本中没有序号为 %1 的记录").arg(id));
}

qlonglong LedgerService::recordReimbursement(const Reimbursement& reimbursement) {
    require(ReimbursementRules::problem(reimbursement, memberNames()));
    // The reimbursement is checked against the current members before the store adds it.
    const qlonglong id = store->addReimbursement(reimbursement);
    emit changed(Part::Expenses);
    return id;
}

QList<Reimbursement> LedgerService::reimbursements(const std::optional<QDate>& from,
                                                   const std::optional<QDate>& to) {
    return store->reimbursements(from, to);
}

bool LedgerService::recordsHistory() {
    return store->recordsHistory();
}

QList<HistoryEntry> LedgerService::history(const HistoryFilter& filter, int limit) {
    return store->history(filter, limit);
}

HistoryEntry LedgerService::historyEntry(qlonglong id) {
    std::optional<HistoryEntry> entry = store->historyEntry(id);
    if (!entry)
        throw QuillError(tr("操作记录中没有 #%1").arg(id));
    return *entry;
}

HistoryEntry LedgerService::restore(qlonglong entry) {
    const HistoryEntry done = store->restore(entry);
    // An entry may touch rows, members, reimbursements, a period or a
    // recurring expense.
    emit changed(Part::Expenses | Part::Members | Part::Periods | Part::Recurring);
    return done;
}

bool LedgerService::recordsRecurring() {
    return store->recordsRecurring();
}

QList<LedgerService::ListedRecurring> LedgerService::recurringExpenses() {
    QList<ListedRecurring> list;
    // Handled days are read once for every expense. Each expense's next day comes from its own
    // set; an id missing from the hash gets an empty set, so its next day is its first occurrence.
    const QHash<qlonglong, QSet<QDate>> handled = store->handledOccurrences();
    for (const RecurringExpense& recurring : store->recurringExpenses())
        list.append({recurring, RecurringRules::next(recurring, handled.value(recurring.id))});
    return list;
}

RecurringExpense LedgerService::recurringExpense(qlonglong id) {
    const std::optional<RecurringExpense> found = store->recurringExpense(id);
    if (!found)
        throw QuillError(tr("没有编号为 %1 的固定支出").arg(id));
    return *found;
}

qlonglong LedgerService::addRecurring(const RecurringExpense& recurring) {
    // The rules run against the current member names, so a payer or participant who has left the
    // table is refused.
    require(RecurringRules::problem(recurring, memberNames()));
    const qlonglong id = store->addRecurring(recurring);
    emit changed(Part::Recurring);
    return id;
}

void LedgerService::changeRecurring(const RecurringExpense& recurring) {
    // The checks run before the store sees the change; the store is also given today's date.
    require(RecurringRules::problem(recurring, memberNames()));
    if (!store->changeRecurring(recurring, QDate::currentDate()))
        recurringExpense(recurring.id); // there is none: says so
    emit changed(Part::Recurring);
}

void LedgerService::pauseRecurring(qlonglong id) {
    // A refused pause is explained: a missing id throws from recurringExpense, and an already
    // paused expense throws the no-change message.
    if (!store->pauseRecurring(id) && recurringExpense(id).paused)
        throw QuillError(tr("固定支出 #%1 已暂停，没有改动").arg(id));
    emit changed(Part::Recurring);
}

QList<QDate> LedgerService::missedOccurrences(qlonglong id, const QDate& today) {
    // The missed days run from the first day through today, minus the days the store already
    // counts as handled. A missing id throws from recurringExpense.
    return RecurringRules::missedThrough(recurringExpense(id), today,
                                         store->handledOccurrences(id));
}

void LedgerService::resumeRecurring(qlonglong id, bool catchUp) {
    // Mirrors pauseRecurring: a refused resume throws not-found for a missing id, and the
    // no-change message when the expense is not paused.
    if (!store->resumeRecurring(id, catchUp, QDate::currentDate()) && !recurringExpense(id).paused)
        throw QuillError(tr("固定支出 #%1 没有暂停，没有改动").arg(id));
    emit changed(Part::Recurring);
}

void LedgerService::deleteRecurring(qlonglong id) {
    // When nothing was removed, recurringExpense throws its not-found error for a missing id.
    if (!store->removeRecurring(id))
        recurringExpense(id);
    emit changed(Part::Recurring);
}

QList<AddedOccurrence> LedgerService::addDueOccurrences(const QDate& until) {
    QList<AddedOccurrence> added;
    // Emits one changed signal for all additions, and only when at least one was added. It runs on
    // the normal path and before the rethrow below, so occurrences added before a failure are
    // still announced.
    const auto tell = [&] {
        if (!added.isEmpty())
            emit changed(Part::Expenses | Part::Recurring);
    };
    try {
        for (const auto& [recurring, day] : store->dueOccurrences(until)) {
            std::optional<qlonglong> id;
            // Each occurrence gets up to three tries. If a failed try finds its day already
            // handled, id stays empty, so the occurrence is not reported as added here. The third
            // failure is rethrown.
            for (int attempt = 1;; ++attempt) {
                try {
                    id = store->addOccurrence(recurring, day);
                    break;
                } catch (const QuillError&) {
                    // The server refuses the second of two programs claiming
                    // the same occurrence at once; the first then added it.
                    if (store->handledOccurrences(recurring.id).contains(day))
                        break;
                    if (attempt == 3)
                        throw;
                }
            }
            if (id)
                added.append({recurring.id, day, *id, RecurringRules::expenseOn(recurring, day)});
        }
    } catch (...) {
        tell();
        throw;
    }
    tell();
    return added;
}

QByteArray LedgerService::backupDocument() {
    QJsonObject document = store->backup();
    // The head count goes into the backup only when it is known. restoreBackupDocument writes it
    // back only when the document holds one.
    if (const std::optional<int> count = knownHeadCount())
        document.insert(QStringLiteral("headCount"), *count);
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

void LedgerService::backup(const QString& path) {
    AtomicFile::write(path, backupDocument());
}

void LedgerService::restoreBackup(const QString& path) {
    QFile file(path);
    // Errors are checked both on open and after readAll, so a read that failed partway is not
    // restored.
    if (!file.open(QIODevice::ReadOnly))
        throw QuillError(tr("无法读取备份文件 %1：%2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw QuillError(tr("无法读取备份文件 %1：%2").arg(path, file.errorString()));
    restoreBackupDocument(bytes);
}

void LedgerService::restoreBackupDocument(const QByteArray& bytes) {
    const QJsonObject document = LedgerBackup::read(bytes);
    store->restoreBackup(document);
    // Emitted right after the store is restored and before the head count is written, so views
    // hear of the restored ledger even if that write fails.
    emit changed(Part::Expenses | Part::Members | Part::Periods);
    const QJsonValue count = document.value(QLatin1String("headCount"));
    if (count.isNull())
        return;
    // A failed head count write is reported with a message saying the ledger itself was restored,
    // since that step already succeeded.
    try {
        headCountFile.write(QString::number(count.toInteger()));
    } catch (const QuillError& error) {
        throw QuillError(tr("账本已从备份恢复，但人数没有写入：%1").arg(error.message()));
    }
}

void LedgerService::deleteReimbursement(qlonglong id) {
    // Removed emits changed. An audited reimbursement stays until its period's audit is undone. A
    // missing one falls through to the not-found error after the switch.
    switch (store->removeReimbursement(id)) {
    case LedgerStore::Removal::Removed:
        emit changed(Part::Expenses);
        return;
    case LedgerStore::Removal::Audited:
        throw QuillError(tr("还款 %1 已随账期审核，不能删除；先撤销该账期的审核").arg(id));
    case LedgerStore::Removal::Missing:
        break;
    }
    throw QuillError(tr("没有编号为 %1 的还款").arg(id));
}

QHash<qlonglong, Participants> LedgerService::ledgerParticipants() {
    return store->ledgerParticipants();
}

bool LedgerService::forEachExpense(const ExpenseSelection& selection, const ExpenseVisitor& each) {
    return store->forEachExpense(selection, each);
}

int LedgerService::headCount() const {
    return headCountFile.count();
}

std::optional<int> LedgerService::knownHeadCount() const {
    return headCountFile.known();
}

std::optional<int> LedgerService::setHeadCount(const QString& typed) {
    // Only an acceptable count is written. A refused text returns nothing and leaves the file as
    // it was.
    const std::optional<int> count = HeadCountFile::acceptable(typed);
    if (count)
        headCountFile.write(QString::number(*count));
    return count;
}

double LedgerService::splitEqually(double total, const QString& headCount) {
    return split.split(total, headCount);
}

std::optional<double> LedgerService::equalShare() const {
    return split.share();
}

std::optional<double> LedgerService::balanceOf(double paid) const {
    return split.balance(paid);
}

PlanOfRange LedgerService::plan(const std::optional<QDate>& from, const std::optional<QDate>& to) {
    // The plan uses the known head count, which may be none, and is paired with a readable text
    // for the range.
    return {store->plan(from, to, knownHeadCount()), rangeText(from, to)};
}

PlanOfRange LedgerService::periodPlan(const PeriodSummary& summary,
                                      const std::optional<QDate>& from,
                                      const std::optional<QDate>& to) {
    QString range = periodRangeText(summary);
    // A period's range is its own. A day filter inside it is added after the period's text, as the
    // 其中 part.
    if (from || to)
        range += tr("，其中 %1").arg(rangeText(from, to));
    return {store->periodPlan(summary.id, knownHeadCount(), from, to), range};
}

QList<PeriodSummary> LedgerService::periods() {
    return store->periods();
}

PeriodSummary LedgerService::period(qlonglong id) {
    // Looked up in the list so that id 0 is refused when there are no older records.
    for (const PeriodSummary& summary : store->periods()) {
        if (summary.id == id)
            return summary;
    }
    throw QuillError(tr("账期 %1 不存在（quillmere-ledger periods 列出所有账期）").arg(id));
}

QList<RecordedExpense> LedgerService::periodRows(qlonglong id, const std::optional<QDate>& from,
                                                 const std::optional<QDate>& to) {
    return store->periodRows(id, from, to);
}

AuditOutcome LedgerService::audit() {
    AuditOutcome outcome;
    outcome.period = store->audit(knownHeadCount());
    // A recorded period says the tables are there; only without one are they asked after.
    outcome.recordsPeriods = outcome.period.has_value() || store->recordsPeriods();
    // Emitted after every audit, whether or not a period was recorded.
    emit changed(Part::Expenses | Part::Periods);
    return outcome;
}

void LedgerService::undoAudit(qlonglong id) {
    // The store undoes the audit of that id; the signal names expenses and periods because both
    // move back.
    store->undoAudit(id);
    emit changed(Part::Expenses | Part::Periods);
}

PeriodSummary LedgerService::undoNewestAudit() {
    const QList<PeriodSummary> list = store->periods();
    // Newest first; the older records (id 0) cannot be undone.
    const auto newest = std::find_if(list.cbegin(), list.cend(), [](const PeriodSummary& summary) {
        return !summary.isOlderRecords();
    });
    // An empty list, or one holding only the older records, leaves nothing to undo.
    if (newest == list.cend())
        throw QuillError(tr("没有可撤销的账期：归档中没有审核时记录的账期"));
    undoAudit(newest->id);
    return *newest;
}

void LedgerService::showArchive() {
    store->showArchive();
}

ExpenseSource LedgerService::source(const ExpenseSelection& selection) {
    // The function captures this and a copy of the selection, so it must not outlive the service.
    // Each call makes a fresh pass over the store.
    return [this, selection](const ExpenseVisitor& each) {
        return store->forEachExpense(selection, each);
    };
}

StoredExpenseSource LedgerService::storedSource(const ExpenseSelection& selection) {
    return [this, selection](const StoredExpenseVisitor& each) {
        return store->forEachStoredExpense(selection, each);
    };
}

ExpenseSink LedgerService::sink() {
    return [this](const std::function<bool(Expense&)>& next) {
        // One changed signal per import, after the store has added every row the callback gives,
        // even when none were added.
        const qlonglong added = store->addExpenses(next);
        emit changed(Part::Expenses);
        return added;
    };
}

std::optional<ExpenseCsv::Exported> LedgerService::exportCsv(const ExpenseSelection& selection,
                                                             const ExpenseCsv::Progress& progress) {
    return ExpenseCsv::exportBytes(storedSource(selection), progress);
}

std::optional<qlonglong> LedgerService::exportCsv(const ExpenseSelection& selection,
                                                  const QString& path,
                                                  const ExpenseCsv::Progress& progress) {
    return ExpenseCsv::exportTo(storedSource(selection), path, progress);
}

ExpenseCsv::Imported LedgerService::importCsv(const QString& path,
                                              const ExpenseCsv::Progress& progress) {
    return ExpenseCsv::importFile(sink(), path, memberNames(), progress);
}

ExpenseCsv::Imported LedgerService::importCsv(QIODevice& device,
                                              const ExpenseCsv::Progress& progress) {
    return ExpenseCsv::importFrom(sink(), device, memberNames(), progress);
}

PrintedStatement LedgerService::statement(const std::optional<QDate>& from,
                                          const std::optional<QDate>& to) {
    ExpenseSelection selection;
    selection.first = from;
    selection.last = to;
    QList<RecordedExpense> rows;
    // Gathers every row of the selection, returning true so the visit goes on to the end. The same
    // days then form the plan.
    store->forEachExpense(selection, [&](const RecordedExpense& row) {
        rows << row;
        return true;
    });
    const PlanOfRange planned = plan(from, to);
    return PrintedStatement::of(planned.plan, planned.range, rows);
}

PrintedStatement LedgerService::periodStatement(const PeriodSummary& summary,
                                                const std::optional<QDate>& from,
                                                const std::optional<QDate>& to) {
    const PlanOfRange planned = periodPlan(summary, from, to);
    // The rows come from the period itself, narrowed by the optional days, like its plan.
    return PrintedStatement::of(planned.plan, planned.range, periodRows(summary.id, from, to));
}

LedgerStats LedgerService::stats(const ExpenseSelection& selection) {
    // A period's shares as its plan divides them: among its own participants.
    const QStringList members = selection.from == ExpenseSelection::From::Period
                                    ? store->periodParticipants(selection.period)
                                    : memberNames();
    return LedgerStats::of(source(selection), members);
}

QStringList LedgerService::memberNames() {
    return store->memberNames();
}

void LedgerService::addMember(const QString& name) {
    // The name rules run before the store adds the member.
    require(MemberRules::nameProblem(name));
    store->addMember(name);
    emit changed(Part::Members);
}

void LedgerService::showMembers() {
    store->showMembers();
}

void LedgerService::removeMemberAt(int row) {
    // Removes by row in the member model, so the row must come from a current showMembers.
    store->removeMemberAt(row);
    emit changed(Part::Members);
}

void LedgerService::removeMember(const QString& name) {
    // The shortened name keeps a long or odd name from swamping the message.
    if (!store->removeMember(name))
        throw QuillError(tr("成员列表中没有“%1”").arg(TextRules::shortened(name)));
    emit changed(Part::Members);
}

std::optional<QString> LedgerService::storedCode() {
    return store->storedCode();
}

bool LedgerService::codeColumnHoldsHash() {
    return store->codeColumnHoldsHash();
}

void LedgerService::setCode(const QString& code) {
    store->setCode(code);
}

// Gives both ends, one, or neither as text: only from 2025-03-01 gives that day followed by 起, and
// neither gives 全部记录.
QString LedgerService::rangeText(const std::optional<QDate>& from, const std::optional<QDate>& to) {
    if (from && to)
        return tr("%1 至 %2").arg(TextRules::dateText(*from), TextRules::dateText(*to));
    if (from)
        return tr("%1 起").arg(TextRules::dateText(*from));
    if (to)
        return tr("截至 %1").arg(TextRules::dateText(*to));
    return tr("全部记录");
}

QString LedgerService::periodRangeText(const PeriodSummary& summary) {
    // The older records' title has no days of its own, so they are added.
    if (summary.isOlderRecords())
        return tr("%1  %2 至 %3").arg(summary.title(), summary.from, summary.to);
    return summary.title();
}

#include "store/LedgerStore.h"

#include "store/Dataset.h"
#include "store/LedgerCheck.h"
#include "store/MoneySum.h"
#include "store/PasswordHash.h"
#include "store/QuillError.h"
#include "store/Schema.h"

LedgerFilter LedgerFilter::all(Order order) {
    LedgerFilter filter;
    filter.order = order;
    return filter;
}

LedgerFilter LedgerFilter::ofMember(const QString& name) {
    LedgerFilter filter;
    filter.member = name;
    return filter;
}

LedgerFilter LedgerFilter::betweenDays(const QDate& from, const QDate& to) {
    LedgerFilter filter;
    filter.from = from;
    filter.to = to;
    return filter;
}

LedgerFilter LedgerFilter::ofMemberBetweenDays(const QString& name, const QDate& from,
                                               const QDate& to) {
    LedgerFilter filter = betweenDays(from, to);
    filter.member = name;
    return filter;
}

Statement LedgerFilter::statement() const {
    if (member && from && to)
        return Statements::ledgerOfMemberBetweenDays(*member, *from, *to);
    if (member)
        return Statements::ledgerOfMember(*member);
    if (from && to)
        return Statements::ledgerBetweenDays(*from, *to);
    switch (order) {
    case Order::NewestFirst:
        return Statements::ledgerNewestFirst();
    case Order::OldestFirst:
        return Statements::ledgerOldestFirst();
    case Order::Stored:
        break;
    }
    return Statements::ledgerInStoredOrder();
}

LedgerStore::LedgerStore(const DataSource& source, QObject* parent)
    : QObject(parent), dataSource(source) {
    setObjectName(QStringLiteral("LedgerStore"));
    ledger = new Dataset(QStringLiteral("ADOQuery1"), dataSource, this);
    archive = new Dataset(QStringLiteral("ADOQuery2"), dataSource, this);
    passwords = new Dataset(QStringLiteral("ADOQuery3"), dataSource, this);
    memberCursor = new Dataset(QStringLiteral("ADOTable1"), dataSource, this);
    writes = new Dataset(QStringLiteral("LedgerWrites"), dataSource, this);
    memberCursor->setTable(QStringLiteral("xmb"), {QStringLiteral("xingming")});
    archive->setStatement(Statements::archiveInStoredOrder());
}

void LedgerStore::requireWindowParts() {
    LedgerCheck::requireWindowParts(dataSource, *passwords);
}

void LedgerStore::showLedger(const LedgerFilter& filter) {
    showLedger(filter.statement());
}

void LedgerStore::showLedger(const Statement& statement) {
    ledger->setStatement(statement); // closes what the grid showed
    ledger->open();
}

void LedgerStore::showLedgerAgain() {
    const Statement shown = ledger->statement();
    if (shown.isEmpty())
        return;
    const int mark = ledger->currentRow();
    showLedger(shown);
    if (mark > 0 && !ledger->isEmpty())
        ledger->setCurrentRow(mark);
}

std::optional<Statements::LoadedExpense> LedgerStore::currentExpense() const {
    if (!ledger->isOpen() || ledger->currentRow() < 0 ||
        ledger->fieldIndex(QStringLiteral("idon")) < 0)
        return std::nullopt;
    return Statements::LoadedExpense{
        ledger->value(QStringLiteral("idon")).toLongLong(), ledger->value(QStringLiteral("name")),
        ledger->value(QStringLiteral("datetime")),          ledger->value(QStringLiteral("money")),
        ledger->value(QStringLiteral("something")),         ledger->value(QStringLiteral("info"))};
}

double LedgerStore::sumOfShownRows() {
    return moneySum(*ledger);
}

void LedgerStore::addExpense(const Expense& expense) {
    writes->setStatement(Statements::addExpense(expense.name, expense.dateTime, expense.amount,
                                                expense.item, expense.remark));
    writes->execute();
    showLedger(LedgerFilter::all(LedgerFilter::Order::Stored));
}

LedgerStore::Change LedgerStore::changeExpense(const Statements::LoadedExpense& loaded,
                                               const Expense& now) {
    writes->setStatement(Statements::changeExpense(loaded, now.name, now.dateTime, now.amount,
                                                   now.item, now.remark));
    if (writes->execute() > 0) {
        showLedger(LedgerFilter::all(LedgerFilter::Order::Stored));
        return Change::Made;
    }
    // Another computer changed the row meanwhile, or deleted or audited it.
    writes->setStatement(Statements::ledgerRow(loaded.id));
    writes->open();
    const bool stillThere = !writes->isEmpty();
    writes->close();
    if (stillThere) {
        showLedgerAgain();
        return Change::ChangedElsewhere;
    }
    showLedger(LedgerFilter::all(LedgerFilter::Order::Stored));
    return Change::Gone;
}

bool LedgerStore::removeExpense(const QString& name, qlonglong id) {
    writes->setStatement(Statements::deleteExpense(name, id));
    return writes->execute() > 0;
}

void LedgerStore::audit() {
    // Copy and empty in one transaction: each row ends up in exactly one of
    // the two tables, and a row another client adds meanwhile stays in the ledger.
    ledger->close();
    archive->close();
    archive->executeAtomically({Statements::archiveLedger(), Statements::emptyLedger()});
}

void LedgerStore::showArchive() {
    archive->setStatement(Statements::archiveOldestFirst());
    archive->open();
}

QStringList LedgerStore::memberNames() {
    QStringList names;
    memberCursor->open();
    memberCursor->first();
    while (!memberCursor->eof()) {
        names << memberCursor->text(QStringLiteral("xingming"));
        memberCursor->next();
    }
    return names;
}

void LedgerStore::addMember(const QString& name) {
    memberCursor->appendRecord({QStringLiteral("xingming")}, {name});
}

void LedgerStore::removeCurrentMember() {
    memberCursor->deleteCurrent();
}

std::optional<QString> LedgerStore::storedCode() {
    passwords->setStatement(Statements::storedPassword());
    passwords->open();
    if (passwords->isEmpty())
        return std::nullopt;
    return passwords->value(QStringLiteral("data")).toString();
}

bool LedgerStore::codeColumnHoldsHash() {
    return Schema::passwordColumnHoldsHash(*passwords, dataSource);
}

void LedgerStore::setCode(const QString& code) {
    passwords->setStatement(Statements::setPassword(PasswordHash::hash(code)));
    if (passwords->execute() == 0)
        throw QuillError(QStringLiteral("%1: the password table holds no row; run quillmere-setup "
                                        "to add one")
                             .arg(passwords->name()));
}

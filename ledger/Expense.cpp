#include "ledger/Expense.h"

#include "core/TextRules.h"

bool ExpenseSelection::admits(const Expense& expense) const {
    if (name && expense.name != *name)
        return false;
    // Dates are stored as "yyyy-MM-dd" with or without the time, so the day
    // is the text's start, and texts compare as the days they stand for.
    const QString day = expense.dateTime.left(10);
    if (first && day < TextRules::dateText(*first))
        return false;
    return !last || day <= TextRules::dateText(*last);
}

RecordedExpense StoredExpense::decoded() const {
    const auto text = [](std::string_view utf8) {
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    };
    return {id, {text(name), text(dateTime), text(amount), text(item), text(remark), participants}};
}

LoadedExpense LoadedExpense::stored(qlonglong id, const Expense& expense) {
    const auto text = [](const QString& value) {
        return QVariant(value.isNull() ? QStringLiteral("") : value);
    };
    return {id,         text(expense.name), text(expense.dateTime), text(expense.amount),
            text(expense.item), text(expense.remark), expense.participants};
}

Expense LoadedExpense::expense() const {
    return {name.toString(), dateTime.toString(), money.toString(), item.toString(),
            remark.toString(), participants};
}

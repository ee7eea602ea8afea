#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// Generated expenses: a fixed seed, six members, dates over three years,
// amounts with two decimals, the record editor's items, remarks of 0 to 30
// Chinese characters. Every backend gets the same rows in the same order.
namespace LedgerGenerator {

inline const QStringList members{QStringLiteral("张三"), QStringLiteral("李四"),
                                 QStringLiteral("王五"), QStringLiteral("赵六"),
                                 QStringLiteral("孙七"), QStringLiteral("周八")};

// One generated expense, its columns as UTF-8 text.
struct Row {
    const QByteArray& name;
    const QByteArray& dateTime;
    const QByteArray& money;
    const QByteArray& item;
    const QByteArray& remark;
};

// Calls `take` for each of `rows` generated expenses, in order.
void generate(int rows, const std::function<void(const Row&)>& take);

// Fills a ledger file's db table with `rows` generated expenses.
void fill(const QString& file, int rows);

} // namespace LedgerGenerator

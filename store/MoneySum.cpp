#include "store/MoneySum.h"

#include "store/Dataset.h"
#include "core/QuillError.h"
#include "core/TextRules.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

void CompensatedSum::add(double value) {
    const double t = sum + value;
    if (std::fabs(sum) >= std::fabs(value))
        compensation += (sum - t) + value;
    else
        compensation += (value - t) + sum;
    sum = t;
}

double moneySum(Dataset& dataset) {
    if (!dataset.isOpen())
        throw QuillError(QStringLiteral("%1: Cannot perform this operation on a closed dataset")
                             .arg(dataset.name()));
    const int money = dataset.fieldIndex(QStringLiteral("money"));
    CompensatedSum total;
    // The rows are added where the dataset keeps them, block by block as
    // they are fetched, and the walk's end is taken in one step: moving the
    // current row through a million rows cost more than adding them.
    int row = 0;
    try {
        for (;;) {
            if (row == dataset.fetchedRowCount()) {
                if (!dataset.canFetchMore())
                    break;
                dataset.fetchMore(4096);
                continue;
            }
            total.add(TextRules::parseNumber(dataset.textAt(row, money)));
            ++row;
        }
        dataset.last(); // throws again for a read that failed before this sum
    } catch (const QuillError&) {
        // Where a walk would have stopped: on the bad amount, or on the last
        // row read before a read failed.
        dataset.setCurrentRow(std::min(row, dataset.fetchedRowCount() - 1));
        throw;
    }
    // Every amount read is finite, so a total that is not went past the
    // largest double on the way; it must never be shown as a number.
    const double sum = total.result();
    if (!std::isfinite(sum))
        throw QuillError(QCoreApplication::translate("MoneySum", "Floating point overflow"));
    return sum;
}

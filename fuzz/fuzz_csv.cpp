// Any bytes as an import file: a preview, never a crash or a hang, and every
// line it calls good passes the record editor's rules.
#include "Check.h"
#include "exchange/ExpenseCsv.h"
#include "ledger/ExpenseRules.h"
#include "core/TextRules.h"

#include <QBuffer>

namespace {

// True for a C0 control other than tab, for DEL and for C1 controls; a tab (0x09) passes, a line
// feed (0x0A) does not.
bool hasControl(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\t') || (u >= 0x7F && u <= 0x9F))
            return true;
    }
    return false;
}

} // namespace

// The reader gets no members, so names in a "分摊" value are not looked up, only their form and
// amounts.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = bytesOf(data, size);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    ExpenseCsv::Reader reader(buffer);
    Expense expense;
    qlonglong good = 0;
    // Each good line must match what an import stores as it stands: the amount unchanged by
    // importedAmount, an item, and texts that fit their columns without control characters.
    while (reader.next(expense)) {
        ++good;
        check(ExpenseRules::importedAmount(expense.amount) == expense.amount,
              "a good line's amount is not one the import takes as it stands", expense.amount);
        check(!expense.item.isEmpty(), "a good line has no item");
        for (const QString* text : {&expense.name, &expense.dateTime, &expense.item, &expense.remark}) {
            check(TextRules::characterCount(*text) <= TextRules::columnCharacters,
                  "a good line's text is longer than its column", *text);
            check(!hasControl(*text), "a good line holds a control character", *text);
        }
    }
    const ExpenseCsv::Preview& preview = reader.preview();
    check(preview.goodCount() == good, "the preview counts other good lines than it gave");
    check(preview.bad.size() <= ExpenseCsv::Preview::keptBadLines &&
              preview.bad.size() <= preview.badCount,
          "the preview keeps more bad lines than it may");
    // A refused file only has to be unacceptable; its counts are not checked further.
    if (!preview.fileProblem.isEmpty()) {
        check(!preview.acceptable(), "a refused file is acceptable", preview.fileProblem);
        return 0;
    }
    // Without a file problem, at least one line past the header must be found, good or bad.
    check(good + preview.badCount > 0, "a file with no lines and no problem");

    // A bad line's number points into the file: after the header, in order.
    const qlonglong lineEnds = bytes.count('\n') + bytes.count('\r');
    // Starts at 1, the header, so bad line numbers must rise strictly past it.
    qlonglong previous = 1;
    for (const ExpenseCsv::BadLine& bad : preview.bad) {
        check(bad.line > previous && bad.line <= lineEnds + 1, "a bad line's number is off",
              ExpenseCsv::lineText(bad));
        check(!bad.reason.isEmpty(), "a bad line without a reason", ExpenseCsv::lineText(bad));
        previous = bad.line;
    }
    // The whole-file reading and the line-by-line one agree.
    const ExpenseCsv::Preview whole = ExpenseCsv::read(bytes);
    check(whole.goodCount() == good && whole.badCount == preview.badCount,
          "reading the bytes at once counts other lines");
    return 0;
}

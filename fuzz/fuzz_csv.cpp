// Any bytes as an import file: a preview, never a crash or a hang, and every
// line it calls good passes the record editor's rules.
#include "Check.h"
#include "exchange/ExpenseCsv.h"
#include "ledger/ExpenseRules.h"
#include "store/TextRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = bytesOf(data, size);
    const ExpenseCsv::Preview preview = ExpenseCsv::read(bytes);
    if (!preview.fileProblem.isEmpty()) {
        check(preview.goodCount() == 0 && preview.bad.isEmpty(),
              "a refused file still offers lines", preview.fileProblem);
        return 0;
    }
    check(preview.goodCount() + preview.bad.size() > 0, "a file with no lines and no problem");

    // A bad line's number points into the file: after the header, in order.
    const qlonglong lineEnds = bytes.count('\n') + bytes.count('\r');
    qlonglong previous = 1;
    for (const ExpenseCsv::BadLine& bad : preview.bad) {
        check(bad.line > previous && bad.line <= lineEnds + 1, "a bad line's number is off",
              ExpenseCsv::lineText(bad));
        check(!bad.reason.isEmpty(), "a bad line without a reason", ExpenseCsv::lineText(bad));
        previous = bad.line;
    }

    for (int i = 0; i < preview.goodCount(); ++i) {
        const Expense expense = preview.expense(i);
        check(ExpenseRules::amountAccepted(expense.amount), "a good line's amount is refused",
              expense.amount);
        check(!expense.item.isEmpty(), "a good line has no item");
        for (const QString* text : {&expense.name, &expense.item, &expense.remark}) {
            check(TextRules::characterCount(*text) <= TextRules::columnCharacters,
                  "a good line's text is longer than its column", *text);
        }
    }
    return 0;
}

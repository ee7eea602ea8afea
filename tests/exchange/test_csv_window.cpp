/*
 * Tests the settlement window's CSV menu entries, its export and its import. The export must write
 * the grid's rows in the order shown. The import must preview bad lines and store nothing until
 * the user confirms. answerPreview arms a timer that reads the modal preview dialog and presses a
 * named button. It must be armed before the import action is triggered, because trigger does not
 * return while the modal dialog is open.
 */
#include "../settlement/SettlementWindow.h"

#include "exchange/CsvTransfer.h"
#include "service/LedgerService.h"

#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Answers the import's preview once it shows: notes its lines and presses a button.
struct PreviewAnswer {
    // Stays empty when the problem list is hidden, because the loop below checks visibility before
    // reading any item.
    QStringList problems;
    bool confirmEnabled = false;
    bool seen = false;
};

void answerPreview(PreviewAnswer& answer, const char* button) {
    QTimer::singleShot(50, [&answer, button] {
        // If no dialog named ImportPreview is the active modal 50 ms later, the callback returns
        // without touching answer, so seen stays false and the caller's check fails.
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("ImportPreview"))
            return;
        answer.seen = true;
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("ImportProblems"));
        for (int i = 0; list->isVisibleTo(dialog) && i < list->count(); ++i)
            answer.problems << list->item(i)->text();
        auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("ImportConfirm"));
        answer.confirmEnabled = confirm->isEnabled();
        // The button is looked up by object name, such as "ImportCancel" or "ImportConfirm";
        // clicking it closes the modal so the triggering call can return.
        dialog->findChild<QPushButton*>(QLatin1String(button))->click();
    });
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty array, so a missing export fails the byte
    // comparison instead of aborting the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestCsvWindow : public QObject {
    Q_OBJECT

private slots:
    void entriesFollowTheFeatureSeparator() {
        SettlementWindow w(QStringLiteral("sqlite"));
        w.open();
        const QList<QAction*> entries = w.find<QMenu>("PopupMenu1")->actions();
        // The export and import entries must sit directly after the periods entry, at offsets 1
        // and 2.
        const qsizetype periods = entries.indexOf(w.find<QAction>("PeriodsEntry"));
        QCOMPARE(entries[periods + 1]->text(), QStringLiteral("导出CSV…"));
        QCOMPARE(entries[periods + 2]->text(), QStringLiteral("导入CSV…"));
    }

    // The export holds what the grid shows, in its order; the import shows
    // its bad lines and stores nothing until every line is good.
    void exportShownRowsThenImport_data() { TestInstall::addBackendRows(); }
    void exportShownRowsThenImport() {
        QFETCH(QString, backend);
        SettlementWindow w(backend);
        w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-11-02"), QStringLiteral("5"));
        w.install.addExpense(QStringLiteral("李四"), QStringLiteral("2026-11-03"), QStringLiteral("6"));
        w.install.addExpense(QStringLiteral("张三"), QStringLiteral("2026-11-04"), QStringLiteral("7"));
        w.open();
        // Showing the ledger newest first is why the exported rows run 3, 2, 1 in the expected
        // bytes.
        child<LedgerService>(w.form.get(), "LedgerService")
            ->showLedger(LedgerFilter::all(LedgerFilter::Order::NewestFirst));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("导出.csv"));
        auto* transfer = child<CsvTransfer>(w.form.get(), "CsvTransfer");
        // Replacing chooseFile skips the file dialog; its bool argument is ignored here.
        transfer->chooseFile = [&](bool) { return path; };

        BoxAnswerer answerer;
        w.find<QAction>("ExportCsvEntry")->trigger();
        QCOMPARE(answerer.texts(), QStringList{QStringLiteral("已导出 3 条记录到 ") + path});
        // The export starts with a U+FEFF byte-order mark and ends each line with CRLF.
        QCOMPARE(readAll(path), QStringLiteral("\uFEFF序号,姓名,日期,金额,购买物品,备注信息,分摊\r\n"
                                               "3,张三,2026-11-04,7,买菜,,\r\n"
                                               "2,李四,2026-11-03,6,买菜,,\r\n"
                                               "1,张三,2026-11-02,5,买菜,,\r\n")
                                    .toUtf8());

        // Bad lines, one naming someone who is no member: told which,
        // nothing stored.
        QFile bad(dir.filePath(QStringLiteral("bad.csv")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(readAll(path) + "9,王五,2026-11-05,很多,买菜,,\r\n" +
                  "10,王五,2026-11-05,8,买菜,,王五;赵六\r\n");
        bad.close();
        transfer->chooseFile = [&](bool) { return bad.fileName(); };
        PreviewAnswer refused;
        answerPreview(refused, "ImportCancel");
        w.find<QAction>("ImportCsvEntry")->trigger();
        QVERIFY(refused.seen);
        QVERIFY(!refused.confirmEnabled);
        QCOMPARE(refused.problems,
                 (QStringList{QStringLiteral("第 5 行：金额“很多”无效！请输入0到999999999999.99之间的"
                                             "金额，最多15位有效数字！"),
                              QStringLiteral("第 6 行：分摊“王五;赵六”有误：赵六 不是成员")}));
        // Still three rows after cancelling, so the rejected import stored nothing.
        QCOMPARE(w.install.ledgerCount(), 3);

        // The good file: confirmed, its rows come in as new expenses.
        transfer->chooseFile = [&](bool) { return path; };
        PreviewAnswer accepted;
        answerPreview(accepted, "ImportConfirm");
        answerer.clear();
        w.find<QAction>("ImportCsvEntry")->trigger();
        QVERIFY(accepted.confirmEnabled);
        QCOMPARE(answerer.texts(), QStringList{QStringLiteral("已导入 3 条记录")});
        // The import adds its rows as new expenses rather than matching the file's numbers to
        // existing rows, so 3 existing plus 3 imported gives 6.
        QCOMPARE(w.install.ledgerCount(), 6);
        QCOMPARE(gridColumn(w.find<DBGrid>("DBGrid2"), QStringLiteral("idon")).size(), 6);
    }
};

// QTEST_MAIN rather than the GUI-less variant, because the test drives real widgets and modal
// dialogs.
QTEST_MAIN(TestCsvWindow)
#include "test_csv_window.moc"

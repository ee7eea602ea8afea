/*
 * Runs the CSV export and import actions. Each asks for a path (chooseFile or a file dialog), runs
 * the service's work under a ProgressBar and reports the result. Import first reads the whole file
 * into a Preview and shows it in a modal dialog; only after confirmation does the service read the
 * file again to store the rows. If that second check refuses, its problems are shown in the same
 * dialog. imported is emitted only after rows were added.
 */
#include "exchange/CsvTransfer.h"

#include "app/Dialogs.h"
#include "app/ProgressBar.h"
#include "exchange/ExpenseCsv.h"
#include "service/LedgerService.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CsvTransfer::CsvTransfer(LedgerService& ledgerService, QWidget* owner)
    : QObject(owner), service(ledgerService), window(owner) {
    setObjectName(QStringLiteral("CsvTransfer"));
}

QString CsvTransfer::askForFile(bool saving) {
    // When set, chooseFile replaces both dialogs; an empty answer cancels, just as with a dialog.
    if (chooseFile)
        return chooseFile(saving);
    const QString filter = tr("CSV 文件 (*.csv);;所有文件 (*)");
    return saving ? QFileDialog::getSaveFileName(window, tr("导出CSV"),
                                                 QDir::home().filePath(tr("账本.csv")),
                                                 filter)
                  : QFileDialog::getOpenFileName(window, tr("导入CSV"), QDir::homePath(), filter);
}

void CsvTransfer::exportShownRows() {
    const QString path = askForFile(true);
    if (path.isEmpty())
        return;
    ExpenseSelection shown;
    shown.from = ExpenseSelection::From::Shown;
    std::optional<qlonglong> rows;
    {
        ProgressBar progress(window, "CsvProgress", tr("正在导出……"));
        rows = service.exportCsv(shown, path, progress.callback());
    }
    // An empty result gets no message.
    if (rows)
        Dialogs::info(tr("已导出 %1 条记录到 %2").arg(*rows).arg(QDir::toNativeSeparators(path)));
}

bool CsvTransfer::confirmImport(const QString& path, const ExpenseCsv::Preview& preview) {
    QDialog dialog(window);
    dialog.setObjectName(QStringLiteral("ImportPreview"));
    dialog.setWindowTitle(tr("导入CSV"));
    dialog.resize(620, 380);
    auto* summary = new QLabel(&dialog);
    summary->setObjectName(QStringLiteral("ImportSummary"));
    summary->setWordWrap(true);
    auto* problems = new QListWidget(&dialog);
    problems->setObjectName(QStringLiteral("ImportProblems"));
    const QString file = QDir::toNativeSeparators(path);
    // A file problem outranks any line counts; otherwise any bad line blocks the whole import.
    if (!preview.fileProblem.isEmpty()) {
        summary->setText(tr("无法导入 %1：").arg(file));
        problems->addItem(preview.fileProblem);
    } else if (preview.badCount > 0) {
        summary->setText(tr("%1 中有 %2 行无误，%3 行有错误。改正以下各行后再导入；"
                            "现在不会导入任何记录。")
                             .arg(file)
                             .arg(preview.goodCount())
                             .arg(preview.badCount));
        for (const ExpenseCsv::BadLine& bad : preview.bad)
            problems->addItem(ExpenseCsv::lineText(bad));
        // bad keeps only the first lines; moreBadLines counts the rest as badCount minus
        // bad.size(), so 250 bad lines with 100 kept show "另有 150 行".
        if (preview.badCount > preview.bad.size())
            problems->addItem(ExpenseCsv::moreBadLines(preview));
    } else {
        summary->setText(
            tr("%1 中的 %2 行都无误，将作为新记录加入账本。").arg(file).arg(preview.goodCount()));
        problems->hide();
    }
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* confirm = buttons->addButton(tr("导入"), QDialogButtonBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("ImportConfirm"));
    confirm->setEnabled(preview.acceptable());
    buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("ImportCancel"));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(summary);
    layout->addWidget(problems, 1);
    layout->addWidget(buttons);
    // Acceptability is checked again here, so a dialog accepted by any route still imports nothing
    // unless the preview allows it.
    return dialog.exec() == QDialog::Accepted && preview.acceptable();
}

void CsvTransfer::importRows() {
    const QString path = askForFile(false);
    if (path.isEmpty())
        return;
    std::optional<ExpenseCsv::Preview> preview;
    {
        ProgressBar progress(window, "CsvProgress", tr("正在检查……"));
        // The member names let the 分摊 column be checked against the ledger; the result is empty
        // when the user cancels through the progress bar.
        preview = ExpenseCsv::readFile(path, progress.callback(), service.memberNames());
    }
    if (!preview || !confirmImport(path, *preview))
        return;
    ExpenseCsv::Imported done;
    {
        ProgressBar progress(window, "CsvProgress", tr("正在导入……"));
        // The file is read again from its path; the preview only decided whether to ask.
        done = service.importCsv(path, progress.callback());
    }
    if (done.cancelled)
        return; // nothing was stored
    if (!done.checked.acceptable()) {
        // The file changed after its preview; nothing was stored.
        confirmImport(path, done.checked);
        return;
    }
    // Emitted before the message, so the grid shows the new rows while the message is open.
    emit imported();
    Dialogs::info(tr("已导入 %1 条记录").arg(done.added));
}

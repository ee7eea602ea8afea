/*
 * Builds a PrintedStatement from the ledger service, either for a range of days that passes
 * ExpenseRules or for an audited period, and hands it to chooseOutput. When the output callback is
 * set, the statement goes only there; otherwise a message box offers printing or saving as PDF.
 * Printing goes through QPrintDialog and StatementDocument::print with a progress bar. A print
 * dialog that targets a PDF file, and the save dialog, both end in writePdf, which reports the
 * saved path or the FileWriteError in an info dialog.
 */
#include "statement/StatementPrinter.h"

#include "app/Dialogs.h"
#include "app/ProgressBar.h"
#include "ledger/ExpenseRules.h"
#include "statement/StatementDocument.h"
#include "core/FileWriteError.h"
#include "service/LedgerService.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

StatementPrinter::StatementPrinter(LedgerService& ledgerService, QWidget* owner)
    : QObject(owner), service(ledgerService), window(owner) {
    setObjectName(QStringLiteral("StatementPrinter"));
}

void StatementPrinter::printDays(const QDate& from, const QDate& to) {
    // A range that fails the rules is reported, and no statement is built or offered.
    if (const auto problem = ExpenseRules::rangeProblem(from, to)) {
        Dialogs::info(*problem);
        return;
    }
    chooseOutput(service.statement(from, to));
}

void StatementPrinter::printPeriod(const PeriodSummary& period) {
    chooseOutput(service.periodStatement(period));
}

void StatementPrinter::chooseOutput(const PrintedStatement& statement) {
    // A set output callback replaces the whole dialog, so nothing is shown or written here.
    if (output) {
        output(statement);
        return;
    }
    QMessageBox choice(QMessageBox::NoIcon, tr("打印结算单"),
                       tr("结算单：%1\n%2 笔记录，总金额 %3 元")
                           .arg(statement.range)
                           .arg(statement.rows.size())
                           .arg(statement.total.text()),
                       QMessageBox::NoButton, window);
    QPushButton* paper = choice.addButton(tr("打印…"), QMessageBox::AcceptRole);
    QPushButton* pdf = choice.addButton(tr("保存为PDF…"), QMessageBox::AcceptRole);
    choice.addButton(tr("取消"), QMessageBox::RejectRole);
    choice.exec();
    // The buttons are matched by pointer: Cancel, or closing the box, matches neither, so nothing
    // happens.
    if (choice.clickedButton() == paper)
        printOnPaper(statement);
    else if (choice.clickedButton() == pdf)
        saveAsPdf(statement);
}

void StatementPrinter::printOnPaper(const PrintedStatement& statement) {
    // A4 is only the starting choice; the print dialog can change the page size before printing.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(tr("结算单"));
    QPrintDialog dialog(&printer, window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Printed to a PDF file: written as "保存为PDF…" writes it, so its text
    // can be searched and copied.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        writePdf(statement, printer.outputFileName());
        return;
    }
    ProgressBar progress(window, "StatementProgress", tr("正在打印结算单……"));
    // The result is not looked at, because a stop has already aborted the printer inside the
    // callback.
    StatementDocument::print(statement, printer, [&](qint64 done, qint64 total) {
        if (progress.advance(done, total))
            return true;
        // Cancelled: the pages painted so far are not printed either.
        printer.abort();
        return false;
    });
}

void StatementPrinter::saveAsPdf(const PrintedStatement& statement) {
    const QString path = QFileDialog::getSaveFileName(
        window, tr("保存结算单"), QDir::home().filePath(tr("结算单.pdf")),
        tr("PDF 文件 (*.pdf)"));
    // An empty path means the save dialog was cancelled.
    if (!path.isEmpty())
        writePdf(statement, path);
}

void StatementPrinter::writePdf(const PrintedStatement& statement, const QString& path) {
    try {
        ProgressBar progress(window, "StatementProgress", tr("正在保存结算单……"));
        if (!StatementDocument::writePdf(statement, path, progress.callback()))
            return; // cancelled: no file was written
    } catch (const FileWriteError& error) {
        Dialogs::info(tr("无法保存结算单 %1：%2")
                          .arg(QDir::toNativeSeparators(error.path()), error.reasonInChinese()));
        return;
    }
    Dialogs::info(tr("已保存结算单到 %1").arg(QDir::toNativeSeparators(path)));
}

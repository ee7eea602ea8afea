#pragma once

#include <QObject>
#include <QString>
#include <functional>

class LedgerService;
class QWidget;
namespace ExpenseCsv {
struct Preview;
}

// "导出CSV…" and "导入CSV…": the file dialogs, the import's preview, and a
// progress bar with a cancel button for whatever takes longer than half a
// second.
class CsvTransfer : public QObject {
    Q_OBJECT

public:
    CsvTransfer(LedgerService& service, QWidget* window);

    // Writes the rows the ledger grid shows, in the grid's order.
    void exportShownRows();
    // Reads a file, shows what it holds, and adds its rows when asked to.
    void importRows();

    // Asks for a file: to save to (true) or to open; empty when the user
    // gives none. A file dialog unless replaced (tests answer it here).
    std::function<QString(bool saving)> chooseFile;

signals:
    // Rows were added: the grid shows the ledger again.
    void imported();

private:
    QString askForFile(bool saving);
    // Whether the user confirms the import of the preview's rows.
    bool confirmImport(const QString& path, const ExpenseCsv::Preview& preview);

    LedgerService& service;
    QWidget* window;
};

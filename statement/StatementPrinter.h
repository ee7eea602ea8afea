#pragma once

#include "audit/Period.h"
#include "statement/PrintedStatement.h"

#include <QDate>
#include <QObject>
#include <functional>

class LedgerService;
class QWidget;

// "打印结算单…": builds the statement of a range of days or of an audited
// period and lets the user print it through the system's print dialog or
// save it as a PDF.
class StatementPrinter : public QObject {
    Q_OBJECT

public:
    StatementPrinter(LedgerService& service, QWidget* window);

    void printDays(const QDate& from, const QDate& to);
    void printPeriod(const PeriodSummary& period);

    // Where a statement goes: a choice of printing or saving as PDF unless
    // replaced (tests take the statement here).
    std::function<void(const PrintedStatement&)> output;

private:
    void chooseOutput(const PrintedStatement& statement);
    void printOnPaper(const PrintedStatement& statement);
    void saveAsPdf(const PrintedStatement& statement);
    // Writes the PDF and says where, or why it could not.
    void writePdf(const PrintedStatement& statement, const QString& path);

    LedgerService& service;
    QWidget* window;
};

/*
 * A fixture that the settlement tests construct with a backend name. The TestInstall is built at
 * once, so a test can seed tables before calling open(). open() builds the MainWindow, shows and
 * unlocks it, and puts a QAbstractItemModelTester on the models of DBGrid2 and DBGrid4, so any
 * model misbehaviour fails the running test. The other helpers find named controls, read and write
 * number.ini, and dump a table's rows as strings for comparison. Members are destroyed in reverse
 * order: the testers first, then the window, then the install.
 */
#pragma once

#include "BoxAnswerer.h"
#include "TestInstall.h"
#include "Unlock.h"

#include "Find.h"
#include "app/DBGrid.h"
#include "app/MainWindow.h"
#include "ledger/LedgerView.h"
#include "settlement/SettlementCentre.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSqlQuery>
#include <memory>

// An unlocked main window over a fresh install, its two grids watched by the
// model tester.
struct SettlementWindow {
    explicit SettlementWindow(const QString& backend) : install(backend) {}

    void open() {
        form = std::make_unique<MainWindow>();
        form->show();
        unlock(*form);
        // The testers watch the models these grids hold at the moment open() runs.
        for (DBGrid* grid :
             {child<DBGrid>(form.get(), "DBGrid2"), child<DBGrid>(form.get(), "DBGrid4")})
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest));
    }

    SettlementCentre& centre() { return *child<SettlementCentre>(form.get(), "Panel3"); }
    // A control of the window, by its object name.
    template <class T> T* find(const char* name) { return child<T>(form.get(), name); }
    LedgerView& bar() { return *child<LedgerView>(form.get(), "Panel1"); }

    QString headCountPath() const { return install.path() + QStringLiteral("/number.ini"); }
    QByteArray headCountBytes() const {
        QFile file(headCountPath());
        // A file that cannot be opened reads as "<missing>", so a comparison shows the absence
        // instead of an empty value.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void writeHeadCount(const QByteArray& bytes) const {
        QFile file(headCountPath());
        // QVERIFY only returns from this helper on failure. The failure is recorded, but the
        // calling test goes on.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // Every row of a ledger-shaped table, "idon|name|datetime|money|something|info", by id.
    QStringList tableRows(const QString& table) {
        QSqlQuery q(install.db());
        // Sorting on four columns gives a stable order even where ids repeat.
        if (!q.exec(QStringLiteral("select idon, name, datetime, money, something, info from %1 "
                                   "order by idon, name, datetime, money")
                        .arg(table)))
            return {QStringLiteral("<cannot read %1>").arg(table)};
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < 6; ++c)
                cells << q.value(c).toString();
            rows << cells.join(QLatin1Char('|'));
        }
        return rows;
    }

    TestInstall install;
    std::unique_ptr<MainWindow> form;
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

// The values of one field in every row a grid shows, fetching them all.
inline QStringList gridColumn(DBGrid* grid, const QString& field) {
    QAbstractItemModel* model = grid->model();
    // The grid fetches rows lazily, so every batch is pulled in before rowCount is trusted.
    while (model->canFetchMore({}))
        model->fetchMore({});
    int column = -1;
    for (int c = 0; c < model->columnCount(); ++c) {
        // The column is found by the field it is bound to and not by its position. If several
        // columns match, the last one wins.
        if (grid->datasetModel()->boundField(c) == field)
            column = c;
    }
    QStringList values;
    for (int r = 0; r < model->rowCount(); ++r)
        values << model->data(model->index(r, column)).toString();
    return values;
}

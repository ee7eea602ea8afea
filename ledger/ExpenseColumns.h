#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

// The columns of an expense, each described once: the field it is stored
// in, the title people read, and how each view lays it out. The grids, the
// periods window, the printed statement, the CSV header and the messages
// that name a column all take them from here.
namespace ExpenseColumns {

// In the order every view shows them.
enum Column { Id, Name, DateTime, Amount, Item, Remark };

struct Description {
    const char* field; // the stored field: "idon", "name", ...
    // The title, marked for translation in the context "ExpenseColumns";
    // title() gives it translated.
    const char* title;
    Qt::Alignment gridAlignment; // both grids
    int ledgerWidth;             // the ledger grid, in pixels
    // The archive grid's own, shorter title (marked as title is), its
    // width in pixels, and whether it shows the column at all.
    const char* archiveTitle;
    int archiveWidth;
    bool archiveVisible;
    // The printed statement: the share of the page's width, in percent, and
    // the alignment of the column's cells.
    int statementPercent;
    Qt::Alignment statementAlignment;
};

// The six columns, in order.
const QList<Description>& all();
const Description& of(Column column);

QString field(const Description& column);
// Translated where they are asked for, never before.
QString title(const Description& column);
QString title(Column column);
QString archiveTitle(const Description& column);
// Every column's title, in order: 序号, 姓名, 日期, 金额, 购买物品, 备注信息.
QStringList titles();
// The same titles untranslated, as a data format such as the CSV header
// keeps them whatever the user's language.
QStringList sourceTitles();

} // namespace ExpenseColumns

/*
 * Keeps one static table of the six column descriptions, built on the first call to all() and read
 * by every other function here. of() indexes that table with the Column enum, so the table's order
 * must follow the enum's. Titles are kept as untranslated UTF-8 literals and translated on each
 * call.
 */
#include "ledger/ExpenseColumns.h"

#include <QCoreApplication>

namespace ExpenseColumns {

namespace {

// Must match the context named in the QT_TRANSLATE_NOOP marks in all(), or translate() finds no
// translation and returns the source text.
constexpr char context[] = "ExpenseColumns";

} // namespace

const QList<Description>& all() {
    const Qt::Alignment centre = Qt::AlignCenter;
    const Qt::Alignment left = Qt::AlignLeft;
    // The statement's name column holds six ideographs on a line, "（未填姓名）" among them.
    static const QList<Description> columns{
        {"idon", QT_TRANSLATE_NOOP("ExpenseColumns", "序号"), centre, 41,
         QT_TRANSLATE_NOOP("ExpenseColumns", "编号"), 64, false, 8, Qt::AlignHCenter},
        {"name", QT_TRANSLATE_NOOP("ExpenseColumns", "姓名"), centre, 95,
         QT_TRANSLATE_NOOP("ExpenseColumns", "姓名"), 61, true, 13, Qt::AlignHCenter},
        {"datetime", QT_TRANSLATE_NOOP("ExpenseColumns", "日期"), centre, 145,
         QT_TRANSLATE_NOOP("ExpenseColumns", "日期"), 144, true, 20, Qt::AlignHCenter},
        {"money", QT_TRANSLATE_NOOP("ExpenseColumns", "金额"), centre, 70,
         QT_TRANSLATE_NOOP("ExpenseColumns", "金额"), 83, true, 11, Qt::AlignRight},
        {"something", QT_TRANSLATE_NOOP("ExpenseColumns", "购买物品"), centre, 128,
         QT_TRANSLATE_NOOP("ExpenseColumns", "物品"), 139, true, 18, Qt::AlignLeft},
        {"info", QT_TRANSLATE_NOOP("ExpenseColumns", "备注信息"), left, 485,
         QT_TRANSLATE_NOOP("ExpenseColumns", "备注"), 224, true, 30, Qt::AlignLeft},
    };
    return columns;
}

const Description& of(Column column) {
    // The enum's value is the list index, Id is 0 and Remark is 5, so the caller must pass one of
    // the enum's six columns.
    return all()[column];
}

QString field(const Description& column) {
    return QString::fromLatin1(column.field);
}

QString title(const Description& column) {
    // Translating here, not when the table is built, lets a language change show at the next call.
    return QCoreApplication::translate(context, column.title);
}

QString title(Column column) {
    return title(of(column));
}

QString archiveTitle(const Description& column) {
    return QCoreApplication::translate(context, column.archiveTitle);
}

QStringList titles() {
    QStringList list;
    for (const Description& column : all())
        list << title(column);
    return list;
}

QStringList sourceTitles() {
    QStringList list;
    // Read as UTF-8 because the titles are UTF-8 source literals; nothing is translated.
    for (const Description& column : all())
        list << QString::fromUtf8(column.title);
    return list;
}

} // namespace ExpenseColumns

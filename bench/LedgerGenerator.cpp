/*
 * Produces a repeatable stream of expense rows and writes them into an SQLite ledger file.
 * generate draws every field from one Mersenne Twister seeded with a constant, so each call yields
 * the same rows in the same order and hands each to a callback. fill opens the file and feeds
 * those rows through one prepared insert inside a single transaction. When the file has a
 * history_pause table, fill adds a pause row around the inserts and removes it afterwards. It then
 * commits and truncates the write-ahead log.
 */
#include "LedgerGenerator.h"

#include <QDate>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace LedgerGenerator {

namespace {

// SQLITE_DONE and SQLITE_ROW pass as well, so a step's result goes through the same check; any
// other code throws with the connection's message.
void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

} // namespace

void generate(int rows, const std::function<void(const Row&)>& take) {
    // The fixed seed makes the draws repeat on every call, so the rows match only while the draws
    // below keep their order.
    std::mt19937 random(20261211);
    const QStringList items{QStringLiteral("买菜"),     QStringLiteral("买米和菜"),
                            QStringLiteral("交房租"),   QStringLiteral("交网费"),
                            QStringLiteral("充电话费"), QStringLiteral("买生活用品"),
                            QStringLiteral("其他")};
    const QString remarkText = QStringLiteral(
        "周末聚餐超市水果蔬菜牛奶鸡蛋面包大米食用油电费水费燃气物业保洁洗衣液纸巾灯泡电池网络话费"
        "房租押金维修家具厨具调料零食饮料药品快递");
    const QDate first(2024, 1, 1);
    std::vector<QByteArray> memberText, itemText;
    for (const QString& m : members)
        memberText.push_back(m.toUtf8());
    for (const QString& i : items)
        itemText.push_back(i.toUtf8());
    for (int i = 0; i < rows; ++i) {
        // An offset of 0 to 1095 days from the first day: offset 400 is 366 days of 2024 plus 34,
        // giving 2025-02-04.
        const QByteArray date = first.addDays(int(random() % 1096)).toString(Qt::ISODate).toUtf8();
        // From 100 to 50099 cents, written with two decimals: 5007 cents gives "50", ".", then
        // "07" after the right-justify.
        const unsigned cents = 100 + random() % 50000;
        const QByteArray money = QByteArray::number(cents / 100) + '.' +
                                 QByteArray::number(cents % 100).rightJustified(2, '0');
        QString remark;
        // A length of 0 gives an empty remark; otherwise each character is drawn at random from
        // remarkText.
        const int length = int(random() % 31);
        for (int c = 0; c < length; ++c)
            remark += remarkText[int(random() % remarkText.size())];
        const QByteArray remarkUtf8 = remark.toUtf8();
        // Row holds references, so everything it names must outlive the call to take. member and
        // item point into the vectors, the rest into this iteration's locals.
        const QByteArray& member = memberText[random() % memberText.size()];
        const QByteArray& item = itemText[random() % itemText.size()];
        take(Row{member, date, money, item, remarkUtf8});
    }
}

void fill(const QString& file, int rows) {
    sqlite3* db = nullptr;
    check(sqlite3_open(file.toUtf8().constData(), &db), db);
    check(sqlite3_exec(db, "pragma journal_mode=wal; begin", nullptr, nullptr, nullptr), db);
    // A ledger kept since before the history: its rows have no entries.
    const bool history = sqlite3_exec(db, "insert into history_pause (paused) values (1)", nullptr,
                                      nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db,
                             "insert into db (name, datetime, money, something, info) "
                             "values (?, ?, ?, ?, ?)",
                             -1, &insert, nullptr),
          db);
    generate(rows, [&](const Row& row) {
        int column = 1;
        // Columns bind from 1 in the insert's order; SQLITE_TRANSIENT makes SQLite copy each text,
        // since the referenced arrays are gone after this call.
        for (const QByteArray* text :
             {&row.name, &row.dateTime, &row.money, &row.item, &row.remark})
            sqlite3_bind_text(insert, column++, text->constData(), int(text->size()),
                              SQLITE_TRANSIENT);
        check(sqlite3_step(insert), db);
        // Reset readies the statement for the next row; the next binds replace these.
        sqlite3_reset(insert);
    });
    sqlite3_finalize(insert);
    // Only when the pause insert succeeded: a file without the table has nothing to remove.
    if (history)
        check(sqlite3_exec(db, "delete from history_pause", nullptr, nullptr, nullptr), db);
    // The truncate checkpoint moves the log into the main file and empties it, so the file alone
    // holds the ledger.
    check(sqlite3_exec(db, "commit; pragma wal_checkpoint(truncate)", nullptr, nullptr, nullptr),
          db);
    sqlite3_close(db);
}

} // namespace LedgerGenerator

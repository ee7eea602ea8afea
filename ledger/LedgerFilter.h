#pragma once

#include <QDate>
#include <QString>
#include <optional>

// Which ledger rows to show, in which order.
struct LedgerFilter {
    enum class Order { Stored, NewestFirst, OldestFirst };

    static LedgerFilter all(Order order);
    static LedgerFilter ofMember(const QString& name);
    // Both end days whole, whatever the time of day.
    static LedgerFilter betweenDays(const QDate& from, const QDate& to);
    static LedgerFilter ofMemberBetweenDays(const QString& name, const QDate& from,
                                            const QDate& to);

    std::optional<QString> member;
    std::optional<QDate> from;
    std::optional<QDate> to;
    Order order = Order::Stored;
};

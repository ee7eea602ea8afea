/*
 * Each named constructor sets only the conditions it is given, leaving the rest unset and the
 * order Stored unless all() sets it. ofMemberBetweenDays adds the member on top of betweenDays.
 */
#include "ledger/LedgerFilter.h"

LedgerFilter LedgerFilter::all(Order order) {
    LedgerFilter filter;
    filter.order = order;
    return filter;
}

LedgerFilter LedgerFilter::ofMember(const QString& name) {
    LedgerFilter filter;
    filter.member = name;
    return filter;
}

LedgerFilter LedgerFilter::betweenDays(const QDate& from, const QDate& to) {
    LedgerFilter filter;
    filter.from = from;
    filter.to = to;
    return filter;
}

LedgerFilter LedgerFilter::ofMemberBetweenDays(const QString& name, const QDate& from,
                                               const QDate& to) {
    LedgerFilter filter = betweenDays(from, to);
    filter.member = name;
    return filter;
}

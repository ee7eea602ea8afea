/*
 * Keeps the share of the last equal split; split stores it only after both rule calls return, so
 * balance always uses the newest share that succeeded.
 */
#include "settlement/EqualSplit.h"

#include "settlement/SettlementRules.h"

double EqualSplit::split(double total, const QString& headCount) {
    const double share =
        SettlementRules::asShareBoxHolds(SettlementRules::equalShare(total, headCount));
    perHead = share;
    return share;
}

std::optional<double> EqualSplit::balance(double paid) const {
    if (!perHead)
        return std::nullopt;
    return paid - *perHead;
}

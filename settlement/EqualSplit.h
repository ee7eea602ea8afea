#pragma once

#include <QString>
#include <optional>

// The equal split's state over a run: the share of the last split that
// succeeded, which each member's balance is then settled against.
class EqualSplit {
public:
    // Divides the total by the head count and keeps the share as the share
    // box holds it. Throws as SettlementRules::equalShare does; a split that
    // fails leaves the previous share.
    double split(double total, const QString& headCount);
    // The share of the last split that succeeded, if any.
    std::optional<double> share() const { return perHead; }
    // What a member who paid `paid` gets back (negative: still owes); no
    // value before the first split.
    std::optional<double> balance(double paid) const;

private:
    std::optional<double> perHead;
};

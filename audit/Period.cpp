/*
 * Formats a period's title: its audit time and date range, or a fixed label for the older records.
 */
#include "audit/Period.h"

#include <QCoreApplication>

QString PeriodSummary::title() const {
    if (isOlderRecords())
        return QCoreApplication::translate("PeriodSummary", "较早的记录");
    return QCoreApplication::translate("PeriodSummary", "%1  %2 至 %3").arg(auditedAt, from, to);
}

#include "audit/Period.h"

QString PeriodSummary::title() const {
    if (isOlderRecords())
        return QStringLiteral("较早的记录");
    return QStringLiteral("%1  %2 至 %3").arg(auditedAt, from, to);
}

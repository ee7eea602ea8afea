#pragma once

#include "core/Money.h"

#include <QString>

// An audited period as listed: what one audit moved into the archive.
struct PeriodSummary {
    // 0 for the rows archived before audits recorded periods (or by a client
    // that does not record them): "较早的记录".
    qlonglong id = 0;
    QString auditedAt; // "yyyy-MM-dd HH:mm:ss"; empty for the older records
    QString from;      // the first and last expense date, "yyyy-MM-dd"
    QString to;
    qlonglong rows = 0;
    Money total;

    bool isOlderRecords() const { return id == 0; }
    // "2026-11-30 21:05:13  2026-11-01 至 2026-11-30", or "较早的记录".
    QString title() const;
};

/*
 * restart trims the heap and asks the kernel through clear_refs to restart the peak. peakBytes
 * reads VmHWM, falling back to getrusage's maximum.
 */
#include "PeakMemory.h"

#include <QFile>
#include <malloc.h>
#include <sys/resource.h>

namespace PeakMemory {

void restart() {
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

qint64 peakBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            // The value is in kB: "VmHWM:  1234 kB" gives 1234 × 1024 bytes.
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').front().toLongLong() * 1024;
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return qint64(usage.ru_maxrss) * 1024;
}

} // namespace PeakMemory

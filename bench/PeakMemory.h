#pragma once

#include <QtGlobal>

// The peak resident memory of this process, from a chosen moment on, so the
// work done before the window (generating the ledger, the baseline) does not
// count as the window's.
namespace PeakMemory {

// Hands freed memory back to the system and starts the peak afresh from
// what the process holds now. Without the kernel's reset (Linux before 4.0)
// the peak keeps counting from the start.
void restart();
// The peak since the last restart, in bytes.
qint64 peakBytes();

} // namespace PeakMemory

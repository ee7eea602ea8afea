#pragma once

#include <sys/types.h>

// Ctrl-C, a hang-up or a kill of the bench: noted, passed on to the size
// being measured, and answered by the main loop, so that whatever the bench
// started (the PostgreSQL server above all) is stopped before it exits.
namespace Interruption {

void install();
// The process of the size being measured, or 0.
void watch(pid_t child);
bool requested();
// The exit status for the signal that came: 128 + its number.
int exitCode();

} // namespace Interruption

/*
 * A handler notes the latest SIGINT, SIGTERM or SIGHUP and passes a SIGTERM on to the watched
 * child. The main loop polls requested() and exits with exitCode().
 */
#include "Interruption.h"

#include <csignal>
#include <initializer_list>

namespace Interruption {

namespace {

volatile std::sig_atomic_t caught = 0;
volatile pid_t watched = 0;

void onSignal(int signal) {
    caught = signal;
    // Read once into a local, so the test and the kill see the same pid; 0 means no child is
    // watched.
    const pid_t child = watched;
    if (child > 0)
        ::kill(child, SIGTERM);
}

} // namespace

void install() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

void watch(pid_t child) {
    watched = child;
}

bool requested() {
    return caught != 0;
}

int exitCode() {
    return 128 + int(caught);
}

} // namespace Interruption

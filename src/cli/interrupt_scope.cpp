/*
 * The handler only writes a volatile sig_atomic_t, the one object type a signal handler may set;
 * the constructor clears it so that an earlier Ctrl+C does not count.
 */
#include "cli/interrupt_scope.h"

namespace zentrix::cli {

namespace {

volatile std::sig_atomic_t gRaised = 0;

extern "C" void OnInterrupt(int) {
    gRaised = 1;
}

}  // namespace

TInterruptScope::TInterruptScope() {
    gRaised = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_);
}

TInterruptScope::~TInterruptScope() {
    sigaction(SIGINT, &previous_, nullptr);
}

bool TInterruptScope::Raised() {
    return gRaised != 0;
}

}  // namespace zentrix::cli

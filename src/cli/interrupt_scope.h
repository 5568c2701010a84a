#pragma once

#include <csignal>

namespace zentrix::cli {

// While it lives, Ctrl+C (SIGINT) only raises a flag the command polls; the previous handler
// comes back at its end.
class TInterruptScope {
  public:
    TInterruptScope();
    ~TInterruptScope();
    TInterruptScope(const TInterruptScope&) = delete;
    TInterruptScope& operator=(const TInterruptScope&) = delete;

    static bool Raised();

  private:
    struct sigaction previous_ {};
};

}  // namespace zentrix::cli

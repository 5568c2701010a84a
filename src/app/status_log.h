#pragma once

#include <chrono>
#include <deque>
#include <string>

namespace zentrix {

// The status line's recent messages: a window user who saw one cut at the window's edge, or gone
// before it was read, finds it here whole.
class TStatusLog {
  public:
    using TClock = std::chrono::system_clock;
    struct TEntry {
        TClock::time_point at;
        std::string text;
    };
    static constexpr size_t kCapacity = 500;

    // An empty text (the line cleared) is not kept. A text that differs from the one before it
    // only in its digits (a step's percent) takes that one's place, so a long run leaves one line.
    void Add(std::string text, TClock::time_point at = TClock::now());
    const std::deque<TEntry>& Entries() const { return entries_; }

  private:
    std::deque<TEntry> entries_;
};

}  // namespace zentrix

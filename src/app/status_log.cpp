/*
 * Keeps up to kCapacity recent status texts, dropping the oldest first, and lets a new text
 * replace the last one when the two differ only in digits.
 */
#include "app/status_log.h"

#include <algorithm>

namespace zentrix {

namespace {

// Digit runs of any length are skipped in both strings before each character comparison; e.g.
// "Step 5%" equals "Step 42%", but "Step 5" differs from "Step".
bool SameButDigits(const std::string& a, const std::string& b) {
    auto next = [](const std::string& s, size_t& i) {
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    };
    size_t i = 0, j = 0;
    for (;;) {
        next(a, i);
        next(b, j);
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (a[i++] != b[j++]) return false;
    }
}

}  // namespace

void TStatusLog::Add(std::string text, TClock::time_point at) {
    if (text.empty()) return;
    if (!entries_.empty() && SameButDigits(entries_.back().text, text)) entries_.pop_back();
    entries_.push_back({at, std::move(text)});
    if (entries_.size() > kCapacity) entries_.pop_front();
}

}  // namespace zentrix

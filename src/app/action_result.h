#pragma once

#include <optional>
#include <string>
#include <utility>

namespace zentrix {

// What a user action tells its caller: success, or failure with the error text the person was
// shown (the caller decides, e.g. the command line's exit status; the text is never shown again).
class [[nodiscard]] TActionResult {
  public:
    TActionResult() = default;
    static TActionResult Failed(std::string error) {
        TActionResult result;
        result.error_ = std::move(error);
        return result;
    }

    bool Ok() const { return !error_; }
    // The text shown; empty on success.
    const std::string& Error() const {
        static const std::string kNone;
        return error_ ? *error_ : kNone;
    }

  private:
    std::optional<std::string> error_;
};

// `first` when it failed, else `second`: an action of steps that all run reports the first
// failure.
inline TActionResult FirstFailure(TActionResult first, TActionResult second) {
    return first.Ok() ? second : first;
}

// The result of an action that yields a value (a count, a record) when it succeeds.
template <class T>
struct [[nodiscard]] TActionValue {
    TActionResult result;
    T value{};
};

}  // namespace zentrix

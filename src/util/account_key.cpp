/*
 * Makes and checks account keys. NewAccountKey fills kAccountKeyLength / 2 bytes from getrandom
 * and writes them through LowerHex, two digits a byte, so a new key has exactly kAccountKeyLength
 * lower-case digits and passes IsAccountKey.
 */
#include "util/account_key.h"

#include <sys/random.h>

#include <cerrno>

#include "util/errors.h"

namespace zentrix {

bool IsAccountKey(std::string_view text) {
    if (text.size() != kAccountKeyLength) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string NewAccountKey() {
    unsigned char bytes[kAccountKeyLength / 2];
    size_t got = 0;
    // getrandom may return fewer bytes than asked, so the loop continues from where the last call
    // stopped.
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR) continue;
        // A call that returns zero bytes also fails here, so the loop cannot spin without making
        // progress.
        if (n <= 0) throw EZentrix("Не удалось получить случайные данные для ключа пользователя");
        got += static_cast<size_t>(n);
    }
    return LowerHex(bytes, sizeof bytes);
}

std::string LowerHex(const unsigned char* bytes, size_t count) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 15];
    }
    return text;
}

}  // namespace zentrix

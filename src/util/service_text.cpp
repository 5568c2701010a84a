/*
 * Converts text for the catalog services' forms. One pair is a backslash escape that turns control
 * codes and four punctuation marks into two-character sequences. The other pair is the
 * application/x-www-form-urlencoded percent encoding. Each encoder works byte by byte with its
 * decoder as the reverse, and no state is kept between calls.
 */
#include "util/service_text.h"

namespace zentrix {

namespace {
// The letter after the backslash for codes 7..13.
constexpr char kControlLetters[] = "abtnvfr";
}  // namespace

// Codes 14..26 and 28..31 pass unchanged; a tab (code 9) becomes a backslash and "t", a NUL a
// backslash and "0".
std::string EscapeServiceText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code <= 6) {
            out += '\\';
            out += static_cast<char>('0' + code);
        } else if (code >= 7 && code <= 13) {
            out += '\\';
            out += kControlLetters[code - 7];
        } else if (code == 27) {
            out += "\\e";
        } else if (c == '"' || c == '\'' || c == '?' || c == '\\') {
            out += '\\';
            out += c;
        } else {
            out += c;
        }
    }
    return out;
}

std::string UnescapeServiceText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash as the last byte is kept as it is.
        if (c != '\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const char n = text[++i];
        if (n >= '0' && n <= '6') {
            out += static_cast<char>(n - '0');
        } else if (n == 'e') {
            out += '\x1b';
        } else {
            // The letter is looked up in kControlLetters: "n" sits at index 3 and gives code 10;
            // any other character, such as a quote or a backslash, is kept without its backslash.
            bool control = false;
            for (int k = 0; k < 7; ++k)
                if (kControlLetters[k] == n) {
                    out += static_cast<char>(7 + k);
                    control = true;
                }
            if (!control) out += n;
        }
    }
    return out;
}

std::string FormEncode(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            // High nibble first, upper-case digits: a space (32) becomes %20 and byte 0xD0 becomes
            // %D0.
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

std::string FormDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // FormEncode never produces "+", but form data from elsewhere uses it for a blank.
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
                   HexDigit(text[i + 2]) >= 0) {
            // "%2F" gives 2*16+15 = 47, the slash.
            out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace zentrix

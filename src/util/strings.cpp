/*
 * String helpers for UTF-8 text: trimming, splitting, joining, strict integer parsing, a
 * control-character check and case mapping. They also cover case-insensitive comparison for Latin
 * and basic Cyrillic only, UTF-8 encoding, counting and validation, and Russian plural forms.
 * DecodeAt is the shared reader. It takes one code point at a position and passes any malformed
 * byte through as its own value, so every walk over text advances and never throws. MapCase,
 * CompareText, Utf8Length and Utf8Left all step through text with it.
 */
#include "util/strings.h"

#include <charconv>

#include "util/errors.h"
#include "util/format.h"

namespace zentrix {

namespace {

// Every byte up to and including the space is blank, so control characters are trimmed too; bytes
// from 0x80 up never are.
bool IsBlank(unsigned char c) {
    return c <= ' ';
}

// Decodes one code point at pos (advancing pos). Invalid bytes decode as themselves.
char32_t DecodeAt(std::string_view s, size_t& pos) {
    unsigned char c = static_cast<unsigned char>(s[pos]);
    // The lead byte sets the length: 0xC0..0xDF takes one extra byte, 0xE0..0xEF two, 0xF0 and up
    // three; anything below 0xC0 stands alone.
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra == 0 || pos + extra >= s.size()) {
        ++pos;
        return c;
    }
    // The mask keeps the lead's payload bits: for 0xD0 0x90, 0xD0 & 0x1F = 0x10 and (0x10<<6)|0x10
    // = 0x410, Cyrillic А.
    char32_t cp = c & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        unsigned char cc = static_cast<unsigned char>(s[pos + i]);
        // A bad continuation byte makes only the lead pass through, so decoding resumes at the
        // next byte.
        if ((cc & 0xC0) != 0x80) {
            ++pos;
            return c;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    pos += extra + 1;
    return cp;
}

// Only ASCII and U+0400..U+042F fold; other scripts stay as written.
char32_t FoldLower(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;  // А..Я
    if (c >= 0x400 && c <= 0x40F) return c + 80;  // Ѐ..Џ (Ё among them)
    return c;
}

char32_t FoldUpper(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c >= 0x450 && c <= 0x45F) return c - 80;
    return c;
}

template <typename Fold>
std::string MapCase(std::string_view text, Fold fold) {
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        size_t start = pos;
        char32_t cp = DecodeAt(text, pos);
        char32_t mapped = fold(cp);
        // Unchanged code points keep their original bytes, so a malformed byte is copied as is
        // instead of being re-encoded from its decoded value.
        if (mapped == cp)
            out.append(text.substr(start, pos - start));
        else
            AppendUtf8(out, mapped);
    }
    return out;
}

template <typename T>
std::optional<T> TryInt(std::string_view text) {
    // Only an optional sign and decimal digits are accepted: blanks, a bare sign or empty text
    // give nullopt.
    if (text.empty()) return std::nullopt;
    std::string_view digits = text;
    bool negative = false;
    if (digits[0] == '+' || digits[0] == '-') {
        negative = digits[0] == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty()) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    // Parse with the sign attached so the most negative value still fits.
    std::string buffer = negative ? "-" + std::string(digits) : std::string(digits);
    T value{};
    auto [ptr, ec] = std::from_chars(buffer.data(), buffer.data() + buffer.size(), value);
    // An out-of-range value, such as 2147483648 for int32_t, makes from_chars fail and gives
    // nullopt.
    if (ec != std::errc() || ptr != buffer.data() + buffer.size()) return std::nullopt;
    return value;
}

}  // namespace

std::string Trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && IsBlank(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && IsBlank(static_cast<unsigned char>(text[e - 1]))) --e;
    return std::string(text.substr(b, e - b));
}

std::vector<std::string> SplitAny(std::string_view text, std::string_view delimiters,
                                  bool keepEmpty) {
    std::vector<std::string> words;
    size_t start = 0;
    // Running up to size inclusive emits the last word. With "," and "a,,b", keepEmpty gives a,
    // empty, b; without it a, b. Empty text with keepEmpty gives one empty word.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || delimiters.find(text[i]) != std::string_view::npos) {
            if (keepEmpty || i > start) words.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return words;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // CR, LF and CR LF each end one line: "a", CR LF, CR LF, "b" gives a, empty, b.
        if (text[i] == '\r' || text[i] == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // A final line end adds no empty line.
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::string Join(const std::vector<std::string>& words, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i) out += separator;
        out += words[i];
    }
    return out;
}

std::optional<int32_t> TryStrToInt(std::string_view text) {
    return TryInt<int32_t>(text);
}
std::optional<int64_t> TryStrToInt64(std::string_view text) {
    return TryInt<int64_t>(text);
}

int32_t StrToIntDef(std::string_view text, int32_t fallback) {
    return TryStrToInt(text).value_or(fallback);
}

void RequireNoControlChars(std::string_view field, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // C0 codes and DEL are caught by byte value; C1 codes only in their two-byte UTF-8 form,
        // reported as the code point's value.
        int code = c < 0x20 || c == 0x7F ? c : -1;
        // U+0080..U+009F in UTF-8.
        if (c == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) code = next;
        }
        if (code >= 0)
            throw EConvertError(Format(
                "Поле \"%s\" содержит управляющий символ (код %d): перевод строки, табуляция и "
                "другие управляющие символы не допускаются",
                {std::string(field), code}));
    }
}

std::string LowerCase(std::string_view text) {
    return MapCase(text, FoldLower);
}
std::string UpperCase(std::string_view text) {
    return MapCase(text, FoldUpper);
}

int CompareText(std::string_view a, std::string_view b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        // Folded code points are compared, not bytes, so order follows code point values: Ё
        // (0x401) folds to 0x451 and sorts after я (0x44F).
        char32_t ca = FoldLower(DecodeAt(a, i));
        char32_t cb = FoldLower(DecodeAt(b, j));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter sorts first.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

bool SameText(std::string_view a, std::string_view b) {
    return CompareText(a, b) == 0;
}

void AppendUtf8(std::string& out, char32_t cp) {
    // Values beyond U+10FFFF and surrogates become U+FFFD, so the appended bytes are well-formed
    // UTF-8.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

size_t Utf8Length(std::string_view text) {
    size_t n = 0;
    // A malformed byte counts as one character.
    for (size_t pos = 0; pos < text.size(); ++n) DecodeAt(text, pos);
    return n;
}

std::string Utf8Left(std::string_view text, size_t count) {
    size_t pos = 0;
    for (size_t n = 0; n < count && pos < text.size(); ++n) DecodeAt(text, pos);
    // Cuts only at the boundaries DecodeAt steps to, so a decoded sequence is never split.
    return std::string(text.substr(0, pos));
}

bool IsValidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80             ? 0
                    : (c & 0xE0) == 0xC0 ? 1
                    : (c & 0xF0) == 0xE0 ? 2
                    : (c & 0xF8) == 0xF0 ? 3
                                         : -1;
        // Rejects stray continuation bytes, leads from 0xF8 up, and two-byte leads 0xC0 and 0xC1.
        if (extra < 0 || (extra == 1 && c < 0xC2)) return false;
        // A sequence cut short by the end of the text is invalid.
        if (extra > 0 && i + extra >= s.size()) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

const char* RussianPlural(int64_t n, const char* one, const char* few, const char* many) {
    // Teens take the "many" form: 11 and 112 give many, 21 gives one, 23 gives few, 0 and 25 give
    // many.
    const int64_t units = (n < 0 ? -n : n) % 100;
    if (units >= 11 && units <= 14) return many;
    switch (units % 10) {
        case 1:
            return one;
        case 2:
        case 3:
        case 4:
            return few;
        default:
            return many;
    }
}

}  // namespace zentrix

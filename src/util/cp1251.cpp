/*
 * Converts text between the program's UTF-8 and the single-byte code page its files use, and
 * checks typed text before it is stored. Writing text goes through ToCp1251, which maps one code
 * point to one byte using the Cyrillic range and the kHigh table; reading maps each byte back
 * through the same table, so any byte sequence decodes. Utf8ToCp1251 turns characters without a
 * byte into '?', TryUtf8ToCp1251 gives nothing for them, and RequireCp1251Text throws a message
 * naming the field and the first offending character. DetectTextEncoding and DecodeText together
 * turn a file's bytes into UTF-8.
 */
#include "util/cp1251.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "util/errors.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

namespace {

// Code points of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F. The code page leaves 0x98
// unassigned: it stands for the C1 control U+0098, so that a rewrite gives every byte back.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Maps one code point to its byte, or gives nothing when the code page lacks it. ASCII passes
// unchanged, and U+0410..U+044F map linearly, so U+0410 gives 0xC0 and U+044F gives 0xC0 + 0x3F =
// 0xFF. Anything else is searched in kHigh, where index i stands for byte 0x80 + i.
std::optional<char> ToCp1251(char32_t cp) {
    if (cp < 0x80) return static_cast<char>(cp);
    if (cp >= 0x410 && cp <= 0x44F) return static_cast<char>(0xC0 + (cp - 0x410));
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == cp) return static_cast<char>(0x80 + i);
    return std::nullopt;
}

// Converts code point by code point; `strict` stops at the first character that has no byte.
std::optional<std::string> Convert(std::string_view text, bool strict) {
    std::string out;
    // Each input sequence yields at most one output byte, so the input size is an upper bound.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the count of continuation bytes: 0xD0 has 1, 0xE2 has 2 and 0xF0 has
        // 3.
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (c >= 0x80 && c < 0xC0) {  // stray continuation byte
            if (strict) return std::nullopt;
            out += '?';
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text becomes a single '?' and ends the conversion,
        // so nothing after it is kept.
        if (extra > 0 && i + extra >= text.size()) {
            if (strict) return std::nullopt;
            out += '?';
            break;
        }
        // Worked example: for D0 90 the lead keeps 0xD0 & 0x1F = 0x10, then (0x10 << 6) | (0x90 &
        // 0x3F) = 0x410, which ToCp1251 turns into 0xC0.
        char32_t cp = extra ? (c & (0x3F >> extra)) : c;
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
        const std::optional<char> b = ToCp1251(cp);
        if (!b && strict) return std::nullopt;
        out += b.value_or('?');
        i += extra + 1;
    }
    return out;
}

// The code point starting at `i` of valid UTF-8; `i` moves past it.
char32_t NextCodePoint(std::string_view text, size_t& i) {
    // Precondition: the text has passed IsValidUtf8, because continuation bytes are neither
    // counted against the size nor checked here.
    const auto c = static_cast<unsigned char>(text[i]);
    const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = extra ? (c & (0x3F >> extra)) : c;
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
    i += extra + 1;
    return cp;
}

}  // namespace

void RequireCp1251Text(std::string_view field, std::string_view text, size_t limit) {
    const std::string name(field);
    // The checks run in this order and only the first failure is thrown: encoding, then control
    // characters, then characters without a byte, then length.
    if (!IsValidUtf8(text))
        throw EConvertError(Format(
            "Поле \"%s\" содержит байты, которые не являются текстом (неверная кодировка UTF-8)",
            {name}));
    RequireNoControlChars(field, text);
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const char32_t cp = NextCodePoint(text, i);
        // NextCodePoint has already moved `i` past the character, so `continue` goes on with the
        // next one.
        if (ToCp1251(cp)) continue;
        char code[16];
        // The code is padded to at least four hex digits; U+1F600 prints as "U+1F600" and always
        // fails here, because kHigh holds only 16-bit values.
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
        // A line or paragraph separator would show as a break inside the message.
        const bool visible = cp != 0x2028 && cp != 0x2029;
        throw EConvertError(Format(
            "Поле \"%s\" содержит символ %s, которого нет в кодировке Windows-1251: файл, где "
            "хранится это поле, не может его содержать",
            {name, visible ? Format("\"%s\" (%s)", {std::string(text.substr(at, i - at)), code})
                           : std::string(code)}));
    }
    // Length counts characters, not bytes. Once the text is known to convert, each character costs
    // exactly one byte in the file.
    if (const size_t length = Utf8Length(text); limit > 0 && length > limit)
        throw EConvertError(
            Format("Поле \"%s\" длиннее %d символов (введено символов: %d)",
                   {name, static_cast<int64_t>(limit), static_cast<int64_t>(length)}));
}

std::string Cp1251ToUtf8(std::string_view bytes) {
    std::string out;
    // Each high byte becomes two or three UTF-8 bytes, so twice the input size is only a size
    // hint.
    out.reserve(bytes.size() * 2);
    for (char ch : bytes) {
        unsigned char b = static_cast<unsigned char>(ch);
        if (b < 0x80)
            out += ch;
        else if (b >= 0xC0)
            AppendUtf8(out, 0x410 + (b - 0xC0));
        else
            AppendUtf8(out, kHigh[b - 0x80]);
    }
    return out;
}

std::string Utf8ToCp1251(std::string_view text) {
    // Convert without `strict` never returns nothing, so the dereference always has a value.
    return *Convert(text, false);
}

std::optional<std::string> TryUtf8ToCp1251(std::string_view text) {
    // Convert does not check continuation bytes, so validity is checked here first.
    if (!IsValidUtf8(text)) return std::nullopt;
    return Convert(text, true);
}

TTextEncoding DetectTextEncoding(std::string_view bytes) {
    if (bytes.substr(0, kBom.size()) == kBom) return TTextEncoding::Utf8Bom;
    // All-ASCII text and an empty file are read as Windows-1251, since their bytes are the same in
    // either encoding.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return !ascii && IsValidUtf8(bytes) ? TTextEncoding::Utf8 : TTextEncoding::Cp1251;
}

std::string DecodeText(std::string_view bytes, TTextEncoding encoding) {
    switch (encoding) {
        case TTextEncoding::Utf8Bom:
            // Expects the encoding DetectTextEncoding gave: Utf8Bom means the first three bytes
            // are the mark that is dropped.
            return std::string(bytes.substr(kBom.size()));
        case TTextEncoding::Utf8:
            return std::string(bytes);
        case TTextEncoding::Cp1251:
            break;
    }
    return Cp1251ToUtf8(bytes);
}

}  // namespace zentrix

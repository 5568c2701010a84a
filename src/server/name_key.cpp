/*
 * Builds the key an author's name is compared by, using ICU. The UTF-8 input is NFKC-normalised,
 * then read one code point at a time. Invisible characters are dropped, and each one kept goes
 * through the look-alike table and is then case folded. The result is normalised once more and
 * returned as UTF-8. A failure of the first normalisation throws, while a failure of the second
 * falls back to the folded text.
 */
#include "server/name_key.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <stdexcept>

namespace zentrix::server {

namespace {

// Latin letters drawn like Cyrillic ones, and those Cyrillic letters.
UChar32 CyrillicLookalike(UChar32 c) {
    static constexpr struct {
        char latin;
        UChar32 cyrillic;
    } kPairs[] = {
        {'A', 0x0410}, {'B', 0x0412}, {'C', 0x0421}, {'E', 0x0415}, {'H', 0x041D}, {'K', 0x041A},
        {'M', 0x041C}, {'O', 0x041E}, {'P', 0x0420}, {'T', 0x0422}, {'X', 0x0425}, {'Y', 0x0423},
        {'a', 0x0430}, {'c', 0x0441}, {'e', 0x0435}, {'o', 0x043E}, {'p', 0x0440}, {'x', 0x0445},
        {'y', 0x0443}, {'k', 0x043A}, {'m', 0x043C}, {'i', 0x0456}, {'s', 0x0455}, {'j', 0x0458},
    };
    // The Latin char is widened as unsigned char before the comparison, so only the table's ASCII
    // letters match; any other code point, Cyrillic ones included, comes back unchanged.
    for (const auto& p : kPairs)
        if (c == static_cast<unsigned char>(p.latin)) return p.cyrillic;
    return c;
}

// A soft hyphen counts as a format character and a no-break space as a space separator, so both
// are dropped like ordinary spaces.
bool Invisible(UChar32 c) {
    const int8_t type = u_charType(c);
    return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) || u_isUWhiteSpace(c) ||
           type == U_FORMAT_CHAR || type == U_CONTROL_CHAR || type == U_SPACE_SEPARATOR;
}

}  // namespace

std::string NameKey(std::string_view name) {
    UErrorCode error = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(error);
    // The NFKC instance is owned by ICU and shared, so it is never deleted here.
    if (U_FAILURE(error)) throw std::runtime_error("Unicode normalisation is not available");
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
    const icu::UnicodeString normal = nfkc->normalize(text, error);
    if (U_FAILURE(error)) throw std::runtime_error("Unicode normalisation failed");
    icu::UnicodeString key;
    // The index moves by the code point's UTF-16 length, 2 for a supplementary character, so a
    // surrogate pair is read as one character.
    for (int32_t i = 0; i < normal.length();) {
        const UChar32 c = normal.char32At(i);
        i += U16_LENGTH(c);
        if (!Invisible(c))
            key.append(static_cast<UChar32>(u_foldCase(CyrillicLookalike(c), U_FOLD_CASE_DEFAULT)));
    }
    // Folding may have made a new composition possible.
    icu::UnicodeString folded = nfkc->normalize(key, error);
    std::string out;
    (U_FAILURE(error) ? key : folded).toUTF8String(out);
    return out;
}

}  // namespace zentrix::server

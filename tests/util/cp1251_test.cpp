/*
 * Tests the Windows-1251 conversions. TryUtf8ToCp1251 gives nullopt for characters the code page
 * lacks and for malformed UTF-8. Encoding detection treats ASCII-only and non-UTF-8 bytes as
 * Cp1251. All 256 bytes round-trip. RequireCp1251Text throws EConvertError with a message naming
 * the field when text is too long, unconvertible, malformed or holds a control character.
 */
#include "util/cp1251.h"

#include <gtest/gtest.h>

#include "util/errors.h"

#include "util/strings.h"

namespace zentrix {
namespace {

TEST(Cp1251, StrictConversionRefusesWhatTheCodePageLacks) {
    // Malformed input is refused as a whole rather than partly converted or replaced.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"abc", "abc"},
        {"Тираж №", "\xD2\xE8\xF0\xE0\xE6 \xB9"},
        {"", ""},
        {"/home/日本/x.lcv", std::nullopt},
        {"a\xC3", std::nullopt},  // cut sequence
        {"\x80", std::nullopt},   // stray continuation byte
    };
    for (const auto& [text, bytes] : cases) EXPECT_EQ(TryUtf8ToCp1251(text), bytes) << text;
}

TEST(Cp1251, DetectsTheEncodingOfAFile) {
    // Plain ASCII with CRLF counts as Cp1251, not Utf8: a file is Utf8 only when it holds valid
    // multi-byte UTF-8, and Utf8Bom only when it starts with the BOM.
    const std::pair<const char*, TTextEncoding> cases[] = {
        {"[S]\r\nk=v\r\n", TTextEncoding::Cp1251},
        {"k=\xC8\xEC\xFF", TTextEncoding::Cp1251},  // "Имя" in Windows-1251
        {"k=Имя", TTextEncoding::Utf8},
        {"\xEF\xBB\xBFk=v", TTextEncoding::Utf8Bom},
        {"k=\xD0", TTextEncoding::Cp1251},  // not valid UTF-8
    };
    for (const auto& [bytes, encoding] : cases) {
        EXPECT_EQ(DetectTextEncoding(bytes), encoding) << bytes;
    }
    EXPECT_EQ(DecodeText("k=\xC8\xEC\xFF", TTextEncoding::Cp1251), "k=Имя");
    // DecodeText drops the BOM for Utf8Bom.
    EXPECT_EQ(DecodeText("\xEF\xBB\xBFk=Имя", TTextEncoding::Utf8Bom), "k=Имя");
    EXPECT_EQ(DecodeText("k=Имя", TTextEncoding::Utf8), "k=Имя");
}

TEST(Cp1251, EveryByteComesBackFromItsText) {
    // Decoding any single byte must give valid UTF-8 that both encoders turn back into that same
    // byte. This makes the mapping one-to-one over all 256 values, including the unassigned one.
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string text = Cp1251ToUtf8(byte);
        EXPECT_TRUE(IsValidUtf8(text)) << b;
        EXPECT_EQ(Utf8ToCp1251(text), byte) << b;
        EXPECT_EQ(TryUtf8ToCp1251(text), byte) << b;
    }
    // The byte the code page leaves unassigned is the C1 control of the same number.
    EXPECT_EQ(Cp1251ToUtf8("\x98"), "\xC2\x98");
}

// Text for a field of a Windows-1251 file is taken as typed or refused, never changed into
// question marks or cut.
TEST(Cp1251, FieldTextIsTakenAsTypedOrRefused) {
    // limit 0 means no limit. refusal only needs to be a substring of the exception's message.
    struct TCase {
        std::string text;
        size_t limit;
        const char* refusal;  // nullptr: taken
    };
    // Exactly 64 characters pass and 65 fail, with the count given in the message. Tab (code 9)
    // and U+0098 (code 152) are refused as control characters, even though the code page can
    // encode them.
    const TCase cases[] = {
        {"Ставка \"вручную\" № 5 — «да» €", 64, nullptr},
        {std::string(64, 'x'), 64, nullptr},
        {"", 64, nullptr},
        {std::string(5000, 'x'), 0, nullptr},  // no limit
        {std::string(65, 'x'), 64,
         "Поле \"Комментарий\" длиннее 64 символов (введено символов: 65)"},
        {"\xF0\x9F\x98\x80", 64,
         "Поле \"Комментарий\" содержит символ \"\xF0\x9F\x98\x80\" (U+1F600), которого нет в "
         "кодировке Windows-1251"},
        {"a\xE2\x80\xA8"
         "b",
         64, "Поле \"Комментарий\" содержит символ U+2028, которого нет"},
        {"日本", 64, "(U+65E5)"},
        {"a\xFF"
         "b",
         64, "Поле \"Комментарий\" содержит байты, которые не являются текстом"},
        {"a\xC3", 64, "не являются текстом"},
        {"a\tb", 64, "содержит управляющий символ (код 9)"},
        {"a\xC2\x98"
         "b",
         64, "содержит управляющий символ (код 152)"},
    };
    for (const TCase& c : cases) {
        try {
            RequireCp1251Text("Комментарий", c.text, c.limit);
            EXPECT_EQ(c.refusal, nullptr) << c.text << ": taken";
        } catch (const EConvertError& e) {
            // ASSERT_NE ends the test on a throw that was not expected, so e.what() is never
            // compared against a null refusal.
            ASSERT_NE(c.refusal, nullptr) << c.text << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace zentrix

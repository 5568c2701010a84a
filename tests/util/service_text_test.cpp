/*
 * Tests text helpers. It covers escaping control bytes, quotes and backslashes, and undoing it. It
 * covers percent-encoding form values and decoding that keeps broken escapes. It checks the form
 * of account keys and their hex output, and Base64 that skips line breaks but refuses other
 * foreign characters.
 */
#include "util/service_text.h"

#include <gtest/gtest.h>

#include "util/account_key.h"
#include "util/base64.h"

namespace zentrix {
namespace {

TEST(ServiceText, EscapesControlsQuotesAndBackslashes) {
    const struct {
        std::string text, escaped;
    } cases[] = {
        {"plain", "plain"},
        {std::string("\0\1\6", 3), "\\0\\1\\6"},
        {"\a\b\t\n\v\f\r\x1b", "\\a\\b\\t\\n\\v\\f\\r\\e"},
        {"\"'?\\", "\\\"\\'\\?\\\\"},
        {"a\r\nb", "a\\r\\nb"},
    };
    // Each pair is checked in both directions.
    for (const auto& c : cases) {
        EXPECT_EQ(EscapeServiceText(c.text), c.escaped) << c.escaped;
        EXPECT_EQ(UnescapeServiceText(c.escaped), c.text) << c.escaped;
    }
    std::string all;
    // All 256 byte values must survive an escape and unescape.
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(UnescapeServiceText(EscapeServiceText(all)), all);
    // A backslash at the very end has nothing to escape, so it stays as it is.
    EXPECT_EQ(UnescapeServiceText("x\\"), "x\\");
}

TEST(ServiceText, FormEncodesEveryReservedByte) {
    // A space becomes %20 rather than '+'. '~' is left as is, and é is encoded as its two UTF-8
    // bytes.
    EXPECT_EQ(FormEncode("a b&c=d+é~"), "a%20b%26c%3Dd%2B%C3%A9~");
}

TEST(ServiceText, FormDecodeUndoesFormEncodeAndKeepsBrokenEscapes) {
    // '+' decodes to a space. A '%' not followed by two hex digits stays literal, and hex digits
    // match in either case.
    const struct {
        std::string text, bytes;
    } cases[] = {{"a%20b%26c%3Dd%2B%C3%A9~", "a b&c=d+é~"},
                 {"a+b", "a b"},
                 {"%", "%"},
                 {"%4", "%4"},
                 {"%zz1", "%zz1"},
                 {"100%25", "100%"},
                 {"%5c%5C", "\\\\"}};
    for (const auto& c : cases) EXPECT_EQ(FormDecode(c.text), c.bytes) << c.text;
    const std::string all = [] {
        std::string bytes;
        for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
        return bytes;
    }();
    EXPECT_EQ(FormDecode(FormEncode(all)), all);
}

TEST(AccountKey, NewKeysHaveTheirFormAndDiffer) {
    const std::string a = NewAccountKey(), b = NewAccountKey();
    EXPECT_TRUE(IsAccountKey(a));
    EXPECT_NE(a, b);
    // A key is accepted only as exactly 64 lowercase hex digits, so length 63 or 65, uppercase, a
    // 'g' or empty text are refused.
    for (const std::string bad : {std::string(63, 'a'), std::string(65, 'a'), std::string(64, 'A'),
                                  std::string(63, 'a') + "g", std::string()})
        EXPECT_FALSE(IsAccountKey(bad)) << bad;
    const unsigned char bytes[] = {0x00, 0x9f, 0xff};
    // Each byte gives two digits, zero-padded, so 0x00 becomes "00".
    EXPECT_EQ(LowerHex(bytes, 3), "009fff");
}

TEST(Base64, RoundTripsAndRefusesForeignCharacters) {
    const struct {
        std::string bytes, text;
    } cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"Привет", "0J/RgNC40LLQtdGC"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Encode(c.bytes), c.text);
        EXPECT_EQ(Base64Decode(c.text), c.bytes);
    }
    // CR and LF between groups are skipped, but '!' makes the whole decode fail.
    EXPECT_EQ(Base64Decode("Zm9v\r\nYmFy"), "foobar");
    EXPECT_EQ(Base64Decode("Zm9v!"), std::nullopt);
}

}  // namespace
}  // namespace zentrix

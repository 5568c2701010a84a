#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "util/files.h"

namespace zentrix {
namespace {

// A Latin letter inside a Russian word ("Cистемная" with a Latin C) looks right and reads
// wrong: searches miss it and screen readers spell it. No word of the sources mixes the two.
TEST(SourceTexts, NoWordMixesLatinAndCyrillicLetters) {
    const std::filesystem::path src = std::filesystem::path(ZENTRIX_HELP_SOURCE) / ".." / "src";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        ++files;
        const std::string text = ReadFileBytes(entry.path().string());
        bool latin = false, cyrillic = false;
        std::string word;
        auto endWord = [&] {
            EXPECT_FALSE(latin && cyrillic) << entry.path() << ": " << word;
            latin = cyrillic = false;
            word.clear();
        };
        for (size_t i = 0; i < text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            // "\nПеред" in a literal: the escape ends the word.
            if (c == '\\' && i + 1 < text.size()) {
                endWord();
                ++i;
                continue;
            }
            if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') {
                latin = true;
                word += text[i];
            } else if ((c == 0xD0 || c == 0xD1) && i + 1 < text.size()) {
                cyrillic = true;
                word += text.substr(i, 2);
                ++i;
            } else {
                endWord();
            }
        }
        endWord();
    }
    EXPECT_GT(files, 100);
}

}  // namespace
}  // namespace zentrix

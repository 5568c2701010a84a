// Text typed on the command line for a stored line or field: a control character is refused with
// the field's name, and nothing in the folder changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "core/archive_file.h"
#include "stakes/stakes_env.h"
#include "support/cli_run.h"
#include "support/temp_dir.h"
#include "util/files.h"

namespace zentrix {
namespace {

using test::RunCommand;

// Every file of the folder with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    // Only regular files lying directly in the folder are read, keyed by file name. Comparing two
    // snapshots therefore reveals any file that appeared, vanished or changed bytes.
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.is_regular_file())
            files[e.path().filename().string()] = ReadFileBytes(e.path().string());
    return files;
}

TEST(CliTypedText, AControlCharacterIsRefusedAndNothingIsWritten) {
    // args follow the common folder options; field is the name the message must quote; code is the
    // decimal character code it must report. For "Имя\xC2\x85" that is 0x85 (133), because the two
    // UTF-8 bytes form one character, and for "\r\n" it is 13.
    struct TCase {
        std::vector<std::string> args;
        std::string field;
        int code;
    };
    // A fixed scenario prefix: most cases append the bad text after it, and one puts a carriage
    // return inside it.
    const std::string comment = "FULL:0#RAND|TSD1#NUMS:10#LNO:#SF:0| | | | | | |";
    const TCase cases[] = {
        {{"scenario", "add", comment + "Первая\nВторая"}, "Строка сценария", 10},
        {{"scenario", "add", comment + "Первая\rВторая"}, "Строка сценария", 13},
        {{"scenario", "add", comment + "a\tb"}, "Строка сценария", 9},
        {{"scenario", "add", "FULL:0#RAND|TSD1#NUMS:10#LNO:#SF:0\r| | | | | | |x"},
         "Строка сценария",
         13},
        {{"stakes", "add", "1;2;3;4;5;6;7;8", "--comment", "Моя\nставка"}, "Комментарий", 10},
        {{"stakes", "add", "1;2;3;4;5;6;7;8", "--comment", "Моя\x7f"}, "Комментарий", 127},
        {{"regular", "add", "--start", "1;2;3;4;5;6;7;8", "--comment", "Ход\r\nдва"},
         "Комментарий",
         13},
        {{"config", "set", "GLOBAL", "CombsGenerateParameters", "1\n2"},
         "[GLOBAL] CombsGenerateParameters",
         10},
        {{"config", "set", "SERVICES", "SiteUrl", "https://example.org/\n[PROXY]"},
         "[SERVICES] SiteUrl",
         10},
        {{"config", "set", "SHREDDING", "Formula1", "n1+\nn2"}, "[SHREDDING] Formula1", 10},
        {{"config", "set", "USER", "Name", "Имя\xC2\x85"}, "[USER] Name", 0x85},
        {{"config", "set", "PROXY", "ProxyPassword", "pw\nProxyServer=elsewhere"},
         "[PROXY] ProxyPassword",
         10},
        {{"config", "set", "PROXY", "ProxyServer", "proxy.example\r"}, "[PROXY] ProxyServer", 13},
    };
    // Each case gets a fresh folder holding one draw and a settings file with a [PROXY] section.
    // Any rewrite of either file by the refused command would then show in the snapshot.
    for (const TCase& c : cases) {
        test::TTempDir dir;
        WriteDrawsFile(dir.File("Zentrix_8x20.ldr"), {test::Draw(1, {1, 2, 3, 4, 5, 6, 7, 8})});
        AtomicWriteFile(dir.File("Zentrix_8x20.ini"), "[PROXY]\r\nProxyPassword=old\r\n");
        std::vector<std::string> args = {"--dir", dir.Path(), "--lock-wait", "0"};
        // The folder options go first and the case's command words after them.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto before = Snapshot(dir.Path());
        const auto r = RunCommand(args);
        EXPECT_EQ(r.status, 1) << c.args.back();
        EXPECT_NE(r.err.find("Поле \"" + c.field + "\" содержит управляющий символ (код " +
                             std::to_string(c.code) + ")"),
                  std::string::npos)
            << r.err;
        // Files present before must keep their exact bytes, and a file that appears must be empty.
        for (const auto& [name, bytes] : Snapshot(dir.Path())) {
            const auto was = before.find(name);
            // The stakes file, made empty when the folder is taken, is all that may appear.
            if (was == before.end())
                EXPECT_TRUE(bytes.empty()) << name << " after " << c.args.back();
            else
                EXPECT_EQ(bytes, was->second) << name << " after " << c.args.back();
        }
    }
}

}  // namespace
}  // namespace zentrix

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/cli_run.h"
#include "support/temp_dir.h"
#include "util/files.h"

namespace zentrix {
namespace {

// A command whose action fails ends with its message and exit status 1, also when it printed or
// wrote something first: the status comes from the action's result, not from the messages.
TEST(CliExitStatus, FailedActionsEndWithTheirMessageAndStatusOne) {
    struct TCase {
        const char* name;
        // In the demo folder; prepares the failure.
        std::function<void(const test::TTempDir&)> setup;
        std::vector<std::string> args;  // "@" starts a path in the folder
        std::string message;
        bool printsFirst;  // what comes before the failure is printed
    };
    const auto damageArchive = [](const test::TTempDir& dir) {
        // The last record cut short.
        const std::string archive = dir.File("Zentrix_8x20.ldr");
        std::filesystem::resize_file(archive, std::filesystem::file_size(archive) - 10);
    };
    const auto folderForSettings = [](const test::TTempDir& dir) {
        std::filesystem::remove(dir.File("Zentrix_8x20.ini"));
        std::filesystem::create_directory(dir.File("Zentrix_8x20.ini"));
    };
    const std::vector<TCase> cases = {
        {"draws export", {}, {"draws", "export", "@no/such/x.csv"}, "Ошибка записи в файл", false},
        {"draws list of a damaged archive",
         damageArchive,
         {"draws", "list"},
         "Ошибка чтения файла тиражей",
         true},
        {"combs remove-drawn",
         {},
         {"combs", "remove-drawn", "1", "--in", "@missing.lcv", "--out", "@x.lcv"},
         "Ошибка чтения файла",
         false},
        {"combs generate",
         {},
         {"combs", "generate", "--out", "@no/such/x.lcv"},
         "Ошибка записи в файл",
         false},
        {"config show",
         folderForSettings,
         {"config", "show"},
         "Ошибка чтения файла конфигурации",
         true},
        {"stakes add", {}, {"stakes", "add", "1;2;3"}, "Введена некорректная комбинация!", false},
        {"scenario open", {}, {"scenario", "open", "@missing.lsc"}, "Ошибка чтения файла", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TTempDir dir;
        const std::vector<std::string> base = {"--dir", dir.Path(), "--lock-wait", "0"};
        std::vector<std::string> demo = base;
        demo.insert(demo.end(), {"demo", "--draws", "60", "--seed", "5"});
        ASSERT_EQ(test::RunCommand(demo).status, 0);
        if (c.setup) c.setup(dir);
        std::vector<std::string> args = base;
        for (const std::string& a : c.args)
            args.push_back(a.starts_with("@") ? dir.File(a.substr(1)) : a);
        const test::TCliResult r = test::RunCommand(args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(!r.out.empty(), c.printsFirst) << r.out;
    }
}

// A reaction's failure is the action's: new formulas are saved, but the full-set files they need
// cannot be rebuilt, so the command fails, saying so once rather than once per file.
TEST(CliExitStatus, AFailedReactionFailsItsActionOnce) {
    test::TTempDir dir;
    const std::vector<std::string> base = {"--dir", dir.Path(), "--lock-wait", "0"};
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), base.begin(), base.end());
        return test::RunCommand(args);
    };
    ASSERT_EQ(run({"demo", "--draws", "60", "--seed", "5"}).status, 0);
    std::filesystem::remove_all(dir.File("Prefetchs"));
    AtomicWriteFile(dir.File("Prefetchs"), "not a folder");
    const test::TCliResult r = run({"config", "set", "SHREDDING", "Formula1", "n1*n2"});
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string message = "Ошибка создания файла данных для полного набора вариантов!";
    const size_t first = r.err.find(message);
    ASSERT_NE(first, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(message, first + 1), std::string::npos) << r.err;
    // The formula itself was saved.
    EXPECT_NE(run({"config", "show"}).out.find("SHREDDING\tFormula1\tn1*n2\n"), std::string::npos);
}

}  // namespace
}  // namespace zentrix

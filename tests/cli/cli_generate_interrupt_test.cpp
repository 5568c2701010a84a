#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "stakes/system_file.h"
#include "stakes/wheel_generate.h"
#include "support/temp_dir.h"
#include "util/files.h"

namespace zentrix {
namespace {

// The real zentrix-cli searching with no end in sight: Ctrl+C (SIGINT) once its first system
// stands ends the search, and the best system so far is saved, checked.
TEST(CliGenerateInterrupt, CtrlCSavesTheBestCheckedSystem) {
    test::TTempDir dir;
    const std::string out = dir.File("w.dat");
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int printed = open(dir.File("out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(printed, 1);
        dup2(err[1], 2);
        close(err[0]);
        close(err[1]);
        execl(ZENTRIX_CLI_PROGRAM, "zentrix-cli", "--dir", dir.Path().c_str(), "systems",
              "generate", "--numbers", "14", "--guarantee", "3-if-3", "--seconds", "3600", "--out",
              out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(err[1]);
    std::string text;
    char buffer[256];
    bool signalled = false;
    for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, size_t(n));
        // The first progress line with a count: the start system is there, the search under way.
        if (!signalled && text.find("комбинаций") != std::string::npos) {
            kill(pid, SIGINT);
            signalled = true;
        }
    }
    close(err[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(signalled) << text;
    ASSERT_TRUE(WIFEXITED(status)) << text;
    EXPECT_EQ(WEXITSTATUS(status), 0) << text;
    EXPECT_NE(text.find("Поиск прерван"), std::string::npos) << text;
    const TCombsArray system = ReadSystemFile(out, 14);
    EXPECT_TRUE(MeetsWheelGoal({14, 3, 3}, system));
    EXPECT_LE(system.size(), GenerateWheel({14, 3, 3}).size());
    EXPECT_EQ(
        ReadTextFile(dir.File("out.txt")).rfind(std::to_string(system.size()) + "\t" + out, 0), 0u);
}

}  // namespace
}  // namespace zentrix

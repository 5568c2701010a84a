#include "util/processes.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace zentrix {
namespace {

// The updated program waits for its old copy by the executable's name: a copy of sleep under a
// name no other process has is seen while it runs and not after it ended.
TEST(Processes, AnotherRunningCopyIsSeenUntilItEnds) {
    test::TTempDir dir;
    const std::string name = "zentrix-sleeper-" + std::to_string(::getpid());
    const std::string exe = dir.File(name);
    std::filesystem::copy_file("/bin/sleep", exe);
    std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
    EXPECT_FALSE(OtherProcessRunning(name));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::execl(exe.c_str(), name.c_str(), "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // Until exec the child still runs the test program.
    bool seen = false;
    for (int i = 0; i < 500 && !seen; ++i) {
        seen = OtherProcessRunning(name);
        if (!seen) ::usleep(10000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(seen);
    EXPECT_FALSE(OtherProcessRunning(name));
}

}  // namespace
}  // namespace zentrix

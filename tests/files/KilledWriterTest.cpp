// A writer killed with SIGKILL in the middle of a save leaves the old file or
// the new one whole, never a mix or a cut-off file.
#include "TestFiles.h"
#include "WholeFiles.h"

#include "TempWorkDir.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

TEST(KilledWriter, LeavesTheOldOrTheNewFileWhole)
{
    TempWorkDir dir;
    const std::string path = dir.file("labels.pdf");
    const std::string a(3 << 20, 'a');
    const std::string b(2 << 20, 'b');
    ASSERT_TRUE(SaveWholeFile(path, a).Ok());
    for (int delay : {1, 7, 20, 45}) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (int i = 0;; ++i)
                SaveWholeFile(path, i % 2 ? a : b);
        }
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        const std::string now = ReadTextFile(path);
        EXPECT_TRUE(now == a || now == b) << "killed after " << delay << " ms: " << now.size() << " bytes";
    }
}

// A user who may write config.ini but not its folder (a shared install
// folder): the file is written in place. Where the file is not writable, the
// failure is reported as before. The calls run as "nobody".
#include "FileTestSupport.h"
#include "IniFiles.h"
#include "TestFiles.h"

#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

struct FolderCase {
    const char* name;
    int folderMode;
    int fileMode; // 0 for no file
    const char* outcome;
    const char* after;
};

void PrintTo(const FolderCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadOnlyFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ReadOnlyFolder, WritesTheFileInPlaceOrReportsWhyNot)
{
    if (const auto why = NobodyUnavailable())
        GTEST_SKIP() << *why;
    const FolderCase& c = GetParam();
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // Root's folder, which others may enter but (at 0755) not write to.
    ASSERT_EQ(::chmod(folder.c_str(), mode_t(c.folderMode)), 0);
    const std::string path = folder + "/config.ini";
    const std::string old = "; kept\n[ColumnOrder]\n0=9\n";
    if (c.fileMode)
        PutFile(path, old, c.fileMode);

    const std::string outcome = AsNobody([&] {
        return Outcome([&] {
            TIniFile ini(path);
            ini.WriteInteger("ColumnOrder", "0", 0);
            ini.WriteInteger("ColumnOrder", "1", 1);
        });
    });
    EXPECT_EQ(outcome, std::string(c.outcome).empty() ? "done" : "Unable to write \"" + path + "\": " + c.outcome);
    EXPECT_EQ(ReadTextFile(path), c.after ? std::string(c.after) : "<missing>");
    EXPECT_EQ(Names(folder).size(), c.fileMode ? 1u : 0u) << "a temporary file left";
    struct stat st {};
    if (c.fileMode) {
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(int(st.st_mode & 0777), c.fileMode) << "the file's mode changed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadOnlyFolder,
    ::testing::Values(FolderCase{"WritableFile", 0755, 0666, "", "; kept\n[ColumnOrder]\n0=0\n1=1\n"},
                      FolderCase{"ReadOnlyFile", 0755, 0644, "Permission denied", "; kept\n[ColumnOrder]\n0=9\n"},
                      FolderCase{"NoFile", 0755, 0, "Permission denied", nullptr},
                      // Another's read-only file in a folder open to all is not replaced either.
                      FolderCase{"ReadOnlyFileInAnOpenFolder", 0777, 0644, "Permission denied",
                                 "; kept\n[ColumnOrder]\n0=9\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// The main window with a strange config.ini: a dangling link reads as no file
// (the list loads, the close creates the link's target and keeps the link); a
// FIFO or a device is reported by name at start and at close, without blocking.
#include "WindowTestSupport.h"
#include "ustock_main.h"

#include "TempWorkDir.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kHandlerEnd = QStringLiteral(".\n\nPress OK to ignore and risk data corruption.\nPress Abort to kill the program.");

void SeedThree()
{
    SeedStore({MakeItem(0, "S1", true), MakeItem(0, "S2", true), MakeItem(0, "S3", true)});
}

TEST(WindowConfig, ADanglingLinkReadsAsNoFileAndIsWrittenThrough)
{
    TempWorkDir dir;
    SeedThree();
    ASSERT_TRUE(QDir().mkdir("kept"));
    ASSERT_EQ(::symlink("kept/order.ini", "config.ini"), 0);
    DialogLog dialogs;
    {
        TStock_MAIN w;
        w.show();
        EXPECT_EQ(RowIDs(w).size(), 3u);
        w.close();
    }
    EXPECT_TRUE(dialogs.Texts.isEmpty()) << dialogs.Texts.join(" | ").toStdString();
    EXPECT_TRUE(QFileInfo("config.ini").isSymLink());
    EXPECT_EQ(ReadTextFile("kept/order.ini"), "[ColumnOrder]\n0=0\n1=1\n2=2\n3=3\n4=4\n5=5\n6=6\n7=7\n8=8\n9=9\n");
}

struct Strange {
    const char* name;
    void (*make)();
    const char* reason;
};

void PrintTo(const Strange& c, std::ostream* os)
{
    *os << c.name;
}

class WindowStrangeConfig : public ::testing::TestWithParam<Strange> {};

TEST_P(WindowStrangeConfig, IsReportedByNameAtStartAndAtClose)
{
    TempWorkDir dir;
    SeedThree();
    GetParam().make();
    DialogLog dialogs;
    {
        TStock_MAIN w;
        w.show();
        w.close();
    }
    // The save at close reads the file first, to keep what it does not own.
    const QString expected = "Unable to read \"config.ini\": " + QString::fromUtf8(GetParam().reason) + kHandlerEnd;
    EXPECT_EQ(dialogs.Texts, QStringList({expected, expected})) << dialogs.Texts.join(" | ").toStdString();
    EXPECT_FALSE(QFileInfo("config.ini").isFile()) << "replaced";
}

INSTANTIATE_TEST_SUITE_P(
    Files, WindowStrangeConfig,
    ::testing::Values(Strange{"Fifo", [] { ASSERT_EQ(::mkfifo("config.ini", 0644), 0); },
                              "it is a FIFO, not a regular file"},
                      Strange{"LinkToDevZero", [] { ASSERT_EQ(::symlink("/dev/zero", "config.ini"), 0); },
                              "it is a character device, not a regular file"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

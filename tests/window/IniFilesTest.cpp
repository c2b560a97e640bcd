#include "IniFiles.h"

#include "TempWorkDir.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>


TEST(IniFile, MissingFileReadsDefaultsAndIsNotCreatedByReading)
{
    TempWorkDir dir;
    {
        const TIniFile ini("config.ini");
        EXPECT_EQ(ini.ReadInteger("ColumnOrder", "3", 3), 3);
    }
    EXPECT_FALSE(QFile::exists("config.ini"));
}

TEST(IniFile, NewFileListsKeysInWriteOrderWithLineFeeds)
{
    TempWorkDir dir;
    {
        // The inner block destroys the writer before the file is read back, so the check does not
        // depend on when the content is saved.
        TIniFile ini("config.ini");
        for (int i = 0; i < 10; ++i)
            ini.WriteInteger("ColumnOrder", std::to_string(i), 9 - i);
    }
    EXPECT_EQ(ReadTextFile("config.ini"), "[ColumnOrder]\n0=9\n1=8\n2=7\n3=6\n4=5\n5=4\n6=3\n7=2\n8=1\n9=0\n");
    const TIniFile again("config.ini");
    // The default -5 differs from the stored values, so 9 and 0 can only come from the file.
    EXPECT_EQ(again.ReadInteger("ColumnOrder", "0", -5), 9);
    EXPECT_EQ(again.ReadInteger("ColumnOrder", "9", -5), 0);
}

// The section is matched as "[columnorder]" and keeps that spelling. Key 0 is replaced in place,
// the new key 1 goes after Width but before the blank line, and the new section is appended after
// a blank line. CRLF line ends come out as LF.
TEST(IniFile, WritingKeepsOtherSectionsKeysAndComments)
{
    TempWorkDir dir;
    WriteTextFile("config.ini",
              "; settings\r\n[Window]\r\nLeft=10\r\n\r\n[columnorder]\r\n0=4\r\nWidth=77\r\n\r\n[Other]\r\nx=y\r\n");
    {
        TIniFile ini("config.ini");
        ini.WriteInteger("ColumnOrder", "0", 1);
        ini.WriteInteger("ColumnOrder", "1", 0);
        ini.WriteInteger("Fresh", "k", 5);
    }
    EXPECT_EQ(ReadTextFile("config.ini"),
              "; settings\n[Window]\nLeft=10\n\n[columnorder]\n0=1\nWidth=77\n1=0\n\n[Other]\nx=y\n\n[Fresh]\nk=5\n");
}

struct ReadCase {
    const char* value;
    int expected;
};

void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << '"' << c.value << "\" -> " << c.expected;
}

class IniReadInteger : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReadInteger, AnswersTheDecimalValueOrTheDefault)
{
    TempWorkDir dir;
    WriteTextFile("config.ini", std::string("[ColumnOrder]\n3=") + GetParam().value + "\n");
    const TIniFile ini("config.ini");
    EXPECT_EQ(ini.ReadInteger("ColumnOrder", "3", 3), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, IniReadInteger,
                         ::testing::Values(ReadCase{"42", 42}, ReadCase{"-1", -1}, ReadCase{" 7 ", 7},
                                           ReadCase{"+8", 8}, ReadCase{"abc", 3}, ReadCase{"", 3},
                                           ReadCase{"4x", 3}, ReadCase{"1.5", 3}, ReadCase{"0x10", 3},
                                           ReadCase{"2147483647", 2147483647},
                                           ReadCase{"2147483648", 3}, ReadCase{"-2147483648", -2147483647 - 1},
                                           ReadCase{"+-5", 3}, ReadCase{"-+5", 3}, ReadCase{"+", 3},
                                           ReadCase{"-", 3}, ReadCase{"--5", 3}, ReadCase{"++5", 3}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(IniFile, NamesIgnoreCaseAndAMissingKeyGivesTheDefault)
{
    TempWorkDir dir;
    WriteTextFile("config.ini", "[COLUMNORDER]\nKey=5\n[Other]\n4=9\n");
    const TIniFile ini("config.ini");
    EXPECT_EQ(ini.ReadInteger("ColumnOrder", "key", 0), 5);
    // Key 4 exists only in [Other] with the value 9, so the answer 4 is the default and not a
    // value from the wrong section.
    EXPECT_EQ(ini.ReadInteger("ColumnOrder", "4", 4), 4);
}

TEST(IniFile, AFolderInPlaceOfTheFileRaises)
{
    TempWorkDir dir;
    ASSERT_TRUE(QDir().mkdir("config.ini"));
    // Construction and writing stand in one expression, so the exception may come from either
    // step.
    EXPECT_THROW(TIniFile("config.ini").WriteInteger("ColumnOrder", "0", 0), EIniFileError);
}

// A file as another tool left it, and keys the program does not own: each
// must read the same before and after the program saves its own keys, and
// after a second save too.
struct KeepCase {
    const char* file;
    const char* section;
    const char* key;
    const char* value; // what the key reads before and after; "" for missing
};

void PrintTo(const KeepCase& c, std::ostream* os)
{
    *os << testing::PrintToString(std::string(c.file)) << " [" << c.section << "] " << c.key;
}

class IniSave : public ::testing::TestWithParam<KeepCase> {};

TEST_P(IniSave, KeepsTheMeaningOfWhatItDoesNotOwn)
{
    TempWorkDir dir;
    const KeepCase& c = GetParam();
    WriteTextFile("config.ini", c.file);
    EXPECT_EQ(TIniFile("config.ini").ReadString(c.section, c.key, ""), c.value) << "as first read";
    for (int save = 0; save < 2; ++save) {
        {
            TIniFile ini("config.ini");
            for (int i = 0; i < 10; ++i)
                ini.WriteInteger("ColumnOrder", std::to_string(i), 10 * save + i);
        }
        const TIniFile again("config.ini");
        EXPECT_EQ(again.ReadString(c.section, c.key, ""), c.value) << "after save " << save;
        EXPECT_EQ(again.ReadInteger("ColumnOrder", "9", -1), 10 * save + 9) << "after save " << save;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, IniSave,
    ::testing::Values(
        // A last line without LF ends in a CR: a header all the same.
        KeepCase{"[ColumnOrder]\n8=9\n[Keep]\r", "Keep", "9", ""},
        KeepCase{"[ColumnOrder]\n10=x\n[Keep]\r", "ColumnOrder", "10", "x"},
        KeepCase{"[Keep]\r\r\nk=v\r\r\n", "Keep", "k", "v"},
        KeepCase{"[Keep]\r\nk=v\r", "Keep", "k", "v"},
        KeepCase{"[Keep]\r \r\nk=v\n", "Keep", "k", ""}, // a blank after the CR: no header
        KeepCase{"[Keep]\nk=a\rb\n", "Keep", "k", "a\rb"},
        KeepCase{"[Keep]\nk = v \n[ColumnOrder]\n", "Keep", "k", "v"},
        KeepCase{"x=1\n[Keep]\nk=2", "Keep", "k", "2"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// A config.ini that is no regular file, or too large a one, is refused at once
// with a message that names the file and says what it is; none of them blocks
// or is read into memory. A save does not replace what is no regular file.
struct StrangeCase {
    const char* name;
    std::function<void()> make;
    const char* reason;
    bool writable; // a save replaces it
};

void PrintTo(const StrangeCase& c, std::ostream* os)
{
    *os << c.name;
}

// The error message of the call, or "done"; a call still blocked after ten
// seconds fails the test (and is released if it waits on a FIFO).
std::string MessageOf(const std::function<void()>& call)
{
    auto result = std::async(std::launch::async, [&] {
        try {
            call();
        } catch (const EIniFileError& e) {
            return std::string(e.what());
        }
        return std::string("done");
    });
    if (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "blocked";
        // A writer that comes and goes lets a reader on the FIFO reach its end.
        const int fd = ::open("config.ini", O_RDWR | O_NONBLOCK);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::close(fd);
        result.wait();
    }
    return result.get();
}

class IniStrangeFile : public ::testing::TestWithParam<StrangeCase> {};

TEST_P(IniStrangeFile, IsRefusedAtOnceNamingTheFile)
{
    TempWorkDir dir;
    const StrangeCase& c = GetParam();
    c.make();
    EXPECT_EQ(MessageOf([] { TIniFile("config.ini"); }), std::string("Unable to read \"config.ini\": ") + c.reason);

    // Written to when it appeared after the file was read.
    ASSERT_TRUE(QDir().rmdir("config.ini") || QFile::remove("config.ini"));
    TIniFile ini("config.ini");
    c.make();
    EXPECT_EQ(MessageOf([&] { ini.WriteInteger("ColumnOrder", "0", 0); }),
              c.writable ? "done" : std::string("Unable to write \"config.ini\": ") + c.reason);
    struct stat st {};
    ASSERT_EQ(::lstat("config.ini", &st), 0);
    EXPECT_EQ(S_ISREG(st.st_mode), c.writable);
}

INSTANTIATE_TEST_SUITE_P(
    Files, IniStrangeFile,
    ::testing::Values(
        StrangeCase{"Fifo", [] { ASSERT_EQ(::mkfifo("config.ini", 0644), 0); }, "it is a FIFO, not a regular file",
                    false},
        StrangeCase{"LinkToDevZero", [] { ASSERT_EQ(::symlink("/dev/zero", "config.ini"), 0); },
                    "it is a character device, not a regular file", false},
        StrangeCase{"Folder", [] { ASSERT_TRUE(QDir().mkdir("config.ini")); }, "it is a folder, not a regular file",
                    false},
        StrangeCase{"TooLarge",
                    [] {
                        WriteTextFile("config.ini", "");
                        ASSERT_EQ(::truncate("config.ini", (1 << 20) + 1), 0);
                    },
                    "it is larger than 1048576 bytes", true}),
    [](const auto& info) { return std::string(info.param.name); });

// A link is read and written through: its target is created when missing (a
// dangling link reads as no file), and the link itself stays.
struct LinkCase {
    const char* name;
    const char* target;    // what the link says
    const char* reached;   // the file that it reaches, from the working folder
    const char* contents;  // of that file before; nullptr for missing
};

void PrintTo(const LinkCase& c, std::ostream* os)
{
    *os << c.name;
}

class IniLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(IniLink, IsReadAndWrittenThroughAndStays)
{
    TempWorkDir dir;
    const LinkCase& c = GetParam();
    ASSERT_TRUE(QDir().mkpath("sub"));
    if (c.contents)
        WriteTextFile(c.reached, c.contents);
    if (std::string(c.target) != c.reached) {
        ASSERT_EQ(::symlink("real.ini", c.target), 0);
    }
    ASSERT_EQ(::symlink(c.target, "config.ini"), 0);
    {
        TIniFile ini("config.ini");
        EXPECT_EQ(ini.ReadInteger("ColumnOrder", "0", -1), c.contents ? 7 : -1);
        ini.WriteInteger("ColumnOrder", "1", 3);
    }
    EXPECT_TRUE(QFileInfo("config.ini").isSymLink());
    EXPECT_EQ(ReadTextFile(c.reached), c.contents ? std::string(c.contents) + "1=3\n" : "[ColumnOrder]\n1=3\n");
    for (const char* folder : {".", "sub"})
        EXPECT_TRUE(QDir(folder).entryList({".~*"}, QDir::Files | QDir::Hidden).isEmpty()) << "a temporary file left";
}

INSTANTIATE_TEST_SUITE_P(
    Links, IniLink,
    ::testing::Values(LinkCase{"Dangling", "target.ini", "target.ini", nullptr},
                      LinkCase{"DanglingIntoAFolder", "sub/target.ini", "sub/target.ini", nullptr},
                      LinkCase{"ToAFile", "sub/real.ini", "sub/real.ini", "[ColumnOrder]\n0=7\n"},
                      LinkCase{"ToALink", "sub/link", "sub/real.ini", "[ColumnOrder]\n0=7\n"}),
    [](const auto& info) { return std::string(info.param.name); });

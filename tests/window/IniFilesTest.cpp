/*
 * Checks reading and writing of integers in an INI file through TIniFile, with real files in a
 * temporary working folder. Most tests write a file as text, let TIniFile read or change it, and
 * compare the returned number or the complete file content. Together they fix the rules a caller
 * relies on: names match without regard to case, unusable values give the caller's default, and
 * writing keeps foreign content.
 */
#include "IniFiles.h"

#include "TempWorkDir.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <ostream>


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

// The default is 3, so an expected 3 means the value was refused. Blanks around a number are
// accepted, but "4x" and "1.5" do not yield their leading digits. 2147483648 is one above the int
// range, while -2147483648 just fits.
INSTANTIATE_TEST_SUITE_P(Values, IniReadInteger,
                         ::testing::Values(ReadCase{"42", 42}, ReadCase{"-1", -1}, ReadCase{" 7 ", 7},
                                           ReadCase{"+8", 8}, ReadCase{"abc", 3}, ReadCase{"", 3},
                                           ReadCase{"4x", 3}, ReadCase{"1.5", 3}, ReadCase{"0x10", 3},
                                           ReadCase{"2147483647", 2147483647},
                                           ReadCase{"2147483648", 3}, ReadCase{"-2147483648", -2147483647 - 1}),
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

/*
 * Checks a CSV dataset and its number helpers against exact bytes on disk, in both directions:
 * rows written through a dataset are compared raw, and raw bytes are read back through a dataset.
 * Writing takes a fixed order: file name and options, field definitions, CreateDataset, then
 * Append, set and Post for a row, and Close, which is what puts the file in place. Reading needs
 * only name and options before Open when the file has a header, and field definitions as well when
 * it has none. Tests that touch files do so in a TempWorkDir of their own, so no state passes
 * between them.
 */
#include "CSVDataset.h"
#include "CSVNumbers.h"
#include "TempWorkDir.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, just like an empty file, so whether a file
// exists needs a check of its own.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the caller goes on to read it.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::vector<std::string> FolderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // The order of directory_iterator is unspecified; sorting lets callers compare with a literal
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

// Turns an expected failure into a comparable string. Only ECSVDatasetError is caught, so an
// exception of another type still fails the test, and an action that raises nothing gives a text
// that matches no expected message.
template <class F>
std::string ErrorOf(F&& action)
{
    try {
        action();
    } catch (const ECSVDatasetError& e) {
        return e.what();
    }
    return "(no error)";
}

// Table rows show and name their test by their name.
template <class Case>
    requires requires(const Case& c) { c.name; }
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    // GoogleTest takes only letters, digits and underscores here and wants the names unique within
    // a suite, so a new table row has to keep to that.
    return info.param.name;
}

// A file of these bytes in the folder.
std::string FileWith(const TempWorkDir& dir, const std::string& bytes)
{
    // The name is the same for each call, so a second call in one folder overwrites the first
    // file; loops over cases rely on this.
    const std::string file = dir.file("in.csv");
    WriteBytes(file, bytes);
    return file;
}

// The settings the stock window gives every dataset.
void UseSemicolonsAndHeader(TCSVDataset& dataset, const std::string& fileName)
{
    dataset.SetFileName(fileName);
    // Makes the first line the column names when reading and writes them when saving. Without it
    // no header is written and the columns have to be defined before Open.
    dataset.CSVOptions().FirstLineAsFieldNames = true;
    dataset.CSVOptions().Delimiter = ';';
}

struct Table {
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> rows;
};

// Reads a file as an import does: open, then every row from the first on.
Table ReadTable(const std::string& fileName)
{
    TCSVDataset dataset;
    UseSemicolonsAndHeader(dataset, fileName);
    dataset.Open();
    Table table;
    // Open has filled the definitions from the header line, so none are added here.
    for (int i = 0; i < dataset.FieldDefs().Count(); ++i)
        table.names.push_back(dataset.FieldDefs()[i].Name);
    for (dataset.First(); !dataset.Eof(); dataset.Next()) {
        std::vector<std::string> row;
        // Looking cells up by name is unambiguous because Open refuses a header with two names
        // that differ only in case.
        for (const std::string& name : table.names)
            row.push_back(dataset.FieldByName(name).AsString());
        table.rows.push_back(row);
    }
    return table;
}

// Writes one row of text columns through a new dataset and closes it.
void WriteRow(const std::string& fileName, const std::vector<std::string>& names, const std::vector<std::string>& values)
{
    TCSVDataset dataset;
    UseSemicolonsAndHeader(dataset, fileName);
    // Definitions come before CreateDataset, which makes the fields from them; a text over 255
    // bytes is cut.
    for (const std::string& name : names)
        dataset.FieldDefs().Add(name, ftString, 255);
    dataset.CreateDataset();
    dataset.Append();
    // Indexed by the names, so there must be at least as many values as names.
    for (size_t i = 0; i < names.size(); ++i)
        dataset.FieldByName(names[i]).SetAsString(values[i]);
    dataset.Post();
    // The file appears only now; callers can read it as soon as this function returns.
    dataset.Close();
}

// ------------------------------------------------------------------ writing

struct EncodeCase {
    const char* name;
    // Differs from readBack only where it holds a CR, alone or before LF: such line breaks come
    // back as a single LF.
    std::string value;
    std::string cell;     // as it stands in the file
    std::string readBack; // as an import reads it again
};

class CSVCellEncoding : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(CSVCellEncoding, WrittenQuotedWhereNeededAndReadBack)
{
    const EncodeCase& c = GetParam();
    TempWorkDir dir;
    const std::string file = dir.file("out.csv");
    // The second column shows that the delimiter after the tested cell is intact and keeps the row
    // of the empty value from being a blank line.
    WriteRow(file, {"Value", "Next"}, {c.value, "x"});

    EXPECT_EQ(ReadBytes(file), "Value;Next\n" + c.cell + ";x\n");
    const Table table = ReadTable(file);
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0], (std::vector<std::string>{c.readBack, "x"}));
}

// A cell is quoted when it holds the delimiter, a quote or a line break, or when it begins or ends
// with a space or tab; a blank inside is no reason, and an empty value stays bare. Quotes inside
// are doubled, so a lone leading quote before x becomes three quotes, x and the closing quote.
INSTANTIATE_TEST_SUITE_P(
    CSV, CSVCellEncoding,
    ::testing::Values(
        EncodeCase{"Plain", "abc", "abc", "abc"},
        EncodeCase{"InnerBlank", "a b", "a b", "a b"},
        EncodeCase{"Semicolon", "a;b", "\"a;b\"", "a;b"},
        EncodeCase{"Quotes", "say \"hi\"", "\"say \"\"hi\"\"\"", "say \"hi\""},
        EncodeCase{"LeadingQuote", "\"x", "\"\"\"x\"", "\"x"},
        EncodeCase{"LeadingSpace", " a", "\" a\"", " a"},
        EncodeCase{"TrailingSpace", "a ", "\"a \"", "a "},
        EncodeCase{"LeadingTab", "\ta", "\"\ta\"", "\ta"},
        EncodeCase{"TrailingTab", "a\t", "\"a\t\"", "a\t"},
        EncodeCase{"OnlyBlank", " ", "\" \"", " "},
        EncodeCase{"CrLfNotes", "l1\r\nl2\r\nl3", "\"l1\nl2\nl3\"", "l1\nl2\nl3"},
        EncodeCase{"MixedBreaks", "a\rb\nc\r\n", "\"a\nb\nc\n\"", "a\nb\nc\n"},
        EncodeCase{"Empty", "", "", ""}),
    CaseName<EncodeCase>);

// The export's shape: an unquoted header, a 32-bit integer column, rows in
// the order they were appended; without rows the header alone.
TEST(CSVDatasetWrite, HeaderIntegerColumnAndRowsInAppendOrder)
{
    struct Item {
        // Wider than the column on purpose: 2147483648 does not fit 32 bits and must come out as
        // -2147483648.
        int64_t id;
        const char* serial;
        // Counted in ten-thousandths, so 125000 is written as 12.5 and -30000 as -3.
        int64_t quantity;
    };
    const std::string header = "Label;Serial Number;Quantity\n";
    const std::vector<std::pair<std::vector<Item>, std::string>> cases = {
        {{}, header},
        {{{2147483648LL, "S1", 125000}, {7, "S2", 0}, {2147483647LL, "S3", -30000}},
         header + "-2147483648;S1;12.5\n7;S2;0\n2147483647;S3;-3\n"},
    };
    TempWorkDir dir;
    for (const auto& [items, expected] : cases) {
        // The row count makes the name, giving export0.csv and export3.csv. A further case needs
        // another count, because Close refuses a name that is already taken.
        const std::string file = dir.file("export" + std::to_string(items.size()) + ".csv");
        TCSVDataset dataset;
        UseSemicolonsAndHeader(dataset, file);
        dataset.FieldDefs().Add("Label", ftInteger);
        dataset.FieldDefs().Add("Serial Number", ftString, 255);
        dataset.FieldDefs().Add("Quantity", ftString, 255);
        dataset.CreateDataset();
        for (const Item& item : items) {
            dataset.Append();
            dataset.FieldByName("Label").SetAsInteger(LowInt32(item.id));
            // Spelled in lower case although the column is defined as "Serial Number": the lookup
            // ignores ASCII case, while the header keeps the defined spelling.
            dataset.FieldByName("serial number").SetAsString(item.serial);
            dataset.FieldByName("Quantity").SetAsString(CurrencyToCSVText(item.quantity));
            dataset.Post();
        }
        dataset.Close();
        EXPECT_EQ(ReadBytes(file), expected);
    }
}

struct TakenCase {
    const char* name;
    // Puts an entry at the name while the dataset is being filled.
    std::function<void(const std::string& path)> take;
};

class CSVTakenName : public ::testing::TestWithParam<TakenCase> {};

// Whatever stands at the name when the file is put in place stays exactly as
// it is: a file that appeared meanwhile, a link (dangling or not), a FIFO.
TEST_P(CSVTakenName, IsNeverReplacedAndTheCloseFailsNamingIt)
{
    TempWorkDir dir;
    // Stands in the folder for all cases, so that the link case has something to point at and a
    // write through the link would show in its bytes.
    WriteBytes(dir.file("target"), "target bytes");
    const std::string path = dir.file("out.csv");
    TCSVDataset dataset;
    UseSemicolonsAndHeader(dataset, path);
    dataset.FieldDefs().Add("A", ftString, 255);
    dataset.CreateDataset();
    dataset.Append();
    dataset.FieldByName("A").SetAsString("new");
    dataset.Post();
    // The name was free when the dataset was created and is taken only now, after the rows are
    // posted, so it is Close that has to notice.
    GetParam().take(path);
    struct stat before {};
    // lstat looks at the entry itself; stat would follow a link and fail on the dangling one.
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);
    // read_symlink throws on anything that is not a link, hence the check first.
    const std::string linkBefore = fs::is_symlink(path) ? fs::read_symlink(path).string() : "";

    EXPECT_EQ(ErrorOf([&] { dataset.Close(); }), "Unable to create file \"" + path + "\": File exists");
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same entry";
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(fs::is_symlink(path) ? fs::read_symlink(path).string() : "", linkBefore);
    EXPECT_EQ(ReadBytes(dir.file("target")), "target bytes");
    EXPECT_FALSE(fs::exists(dir.file("missing"))) << "a dangling link's target is not created";
    // A temporary file that Close had made and not removed after the failure would turn up here.
    for (const std::string& name : FolderEntries(dir.path().toStdString()))
        EXPECT_TRUE(name == "target" || name == "out.csv") << "left behind: " << name;
}

// The ASSERT in the FIFO case leaves only its lambda; if mkfifo fails, nothing stands at the name
// and the test stops at its first lstat.
INSTANTIATE_TEST_SUITE_P(
    Entries, CSVTakenName,
    ::testing::Values(TakenCase{"FileThatAppearedMeanwhile", [](const std::string& p) { WriteBytes(p, "theirs"); }},
                      TakenCase{"DanglingLink",
                                [](const std::string& p) { fs::create_symlink(fs::path(p).parent_path() / "missing", p); }},
                      TakenCase{"LinkToAFile",
                                [](const std::string& p) { fs::create_symlink(fs::path(p).parent_path() / "target", p); }},
                      TakenCase{"Fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }}),
    CaseName<TakenCase>);

TEST(CSVDatasetWrite, NothingReachesTheDiskBeforeClose)
{
    TempWorkDir dir;
    const std::string file = dir.file("late.csv");
    {
        TCSVDataset dataset;
        UseSemicolonsAndHeader(dataset, file);
        dataset.FieldDefs().Add("A", ftString, 255);
        dataset.CreateDataset();
        for (const char* value : {"1", "2"}) {
            dataset.Append();
            dataset.FieldByName("A").SetAsString(value);
            dataset.Post();
        }
        // Both rows are posted by now, yet they are held in memory only.
        EXPECT_FALSE(fs::exists(file));
        // A pending row is posted by Close, not lost.
        dataset.Append();
        dataset.FieldByName("A").SetAsString("3");
        dataset.Close();
        EXPECT_EQ(ReadBytes(file), "A\n1\n2\n3\n");
    }
    {
        // Released while open: an interrupted export leaves no file.
        TCSVDataset dataset;
        UseSemicolonsAndHeader(dataset, dir.file("never.csv"));
        dataset.FieldDefs().Add("A", ftString, 255);
        dataset.CreateDataset();
        dataset.Append();
        dataset.Post();
    }
    // Listed after both datasets are destroyed, so a file written by a destructor, or a leftover
    // temporary one, would show as well.
    EXPECT_EQ(FolderEntries(dir.path().toStdString()), std::vector<std::string>{"late.csv"});
}

TEST(CSVDatasetWrite, FieldRulesAndStateErrors)
{
    // No file name is set: definitions, CreateDataset and edits in memory work without one.
    TCSVDataset dataset;
    dataset.FieldDefs().Add("Label", ftInteger);
    EXPECT_EQ(ErrorOf([&] { dataset.FieldDefs().Add("", ftString, 255); }), "Field needs a name");
    // The message quotes the name being added, not the spelling of the one already there.
    EXPECT_EQ(ErrorOf([&] { dataset.FieldDefs().Add("LABEL", ftString, 255); }), "Duplicate name 'LABEL' in TFieldDefs");
    EXPECT_EQ(ErrorOf([&] { dataset.Append(); }), "Operation cannot be performed on an inactive dataset");
    // The definition exists, but the field itself can be looked up only once the dataset is
    // active.
    EXPECT_EQ(ErrorOf([&] { dataset.FieldByName("Label"); }), "Field not found : \"Label\"");

    dataset.FieldDefs().Add("Text", ftString); // size 0: the default length
    dataset.CreateDataset();
    EXPECT_EQ(dataset.FieldByName("Text").Size(), 255);
    EXPECT_EQ(ErrorOf([&] { dataset.FieldByName("Nope"); }), "Field not found : \"Nope\"");
    // CreateDataset leaves the dataset active but not editing; a value can be set only after
    // Append.
    EXPECT_EQ(ErrorOf([&] { dataset.FieldByName("Label").SetAsInteger(1); }), "Dataset not in edit or insert mode");
    dataset.Append();
    // A bad number is refused when it is set, not later at Post.
    EXPECT_EQ(ErrorOf([&] { dataset.FieldByName("Label").SetAsString("12x"); }), "\"12x\" is not a valid integer value");
    dataset.FieldByName("Label").SetAsString("-12");
    EXPECT_EQ(dataset.FieldByName("Label").AsInteger(), -12);
    dataset.FieldByName("Text").SetAsString("abc");
    // A text column takes any text; the conversion fails only when the value is asked for as an
    // integer.
    EXPECT_EQ(ErrorOf([&] { dataset.FieldByName("Text").AsInteger(); }), "\"abc\" is not a valid integer value");
}

// ------------------------------------------------------------------ limits

TEST(CSVDatasetLimits, TextsCutTo255BytesBothWaysButNotColumnNames)
{
    TempWorkDir dir;
    const std::string longText(300, 'a');
    // A two-byte character across the cut goes whole.
    const std::string split = std::string(254, 'b') + "\xC3\xA9" + "tail";

    const std::string written = dir.file("written.csv");
    WriteRow(written, {"A", "B"}, {longText, split});
    // The second text has 254 one-byte letters and then a two-byte character, which would end at
    // byte 256. Cutting at 255 would leave half of it, so the cut moves back to 254 and the tail
    // goes too.
    EXPECT_EQ(ReadBytes(written), "A;B\n" + std::string(255, 'a') + ";" + std::string(254, 'b') + "\n");

    const std::string longName(300, 'N');
    const std::string read = dir.file("read.csv");
    WriteBytes(read, longName + ";B\n" + longText + ";" + split + "\n");
    const Table table = ReadTable(read);
    // The name of 300 bytes comes back whole, while the cell of 300 bytes below it is cut to 255.
    EXPECT_EQ(table.names, (std::vector<std::string>{longName, "B"}));
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0], (std::vector<std::string>{std::string(255, 'a'), std::string(254, 'b')}));
}

// ------------------------------------------------------------------ reading

struct ReadCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> names;
    std::vector<std::vector<std::string>> rows;
};

class CSVReader : public ::testing::TestWithParam<ReadCase> {};

TEST_P(CSVReader, ParsesRowsAndCells)
{
    const ReadCase& c = GetParam();
    TempWorkDir dir;
    const std::string file = FileWith(dir, c.bytes);
    const Table table = ReadTable(file);
    EXPECT_EQ(table.names, c.names);
    EXPECT_EQ(table.rows, c.rows);
    EXPECT_EQ(ReadBytes(file), c.bytes) << "the file is only read";
}

using Rows = std::vector<std::vector<std::string>>;

// LF, CR and CR LF each end a row, and inside quotes each reads as LF. The final break ends the
// last row without starting another, but a second one adds a row of empty cells, as does a blank
// line in between. Short rows are filled up with empty cells. A quote may open and close in the
// middle of a cell: ab"c;d"e reads as abc;de, its delimiter being plain text. A quote still open
// at the end of the file keeps everything up to there, the last break included.
INSTANTIATE_TEST_SUITE_P(
    CSV, CSVReader,
    ::testing::Values(
        ReadCase{"QuotedDelimiterBreakAndQuotes", "A;B\n\"x;y\r\nz \"\"q\"\"\";2\n", {"A", "B"}, Rows{{"x;y\nz \"q\"", "2"}}},
        ReadCase{"CrLfRowEnds", "A;B\r\n1;2\r\n3;4\r\n", {"A", "B"}, Rows{{"1", "2"}, {"3", "4"}}},
        ReadCase{"CrRowEnds", "A;B\r1;2\r3;4", {"A", "B"}, Rows{{"1", "2"}, {"3", "4"}}},
        ReadCase{"LfWithoutFinalBreak", "A;B\n1;2\n3;4", {"A", "B"}, Rows{{"1", "2"}, {"3", "4"}}},
        ReadCase{"BlankLineBetweenRows", "A;B\n1;2\n\n3;4\n", {"A", "B"}, Rows{{"1", "2"}, {"", ""}, {"3", "4"}}},
        ReadCase{"SecondBreakAtEnd", "A;B\n1;2\n\n", {"A", "B"}, Rows{{"1", "2"}, {"", ""}}},
        ReadCase{"BlankCrLfLine", "A\r\n\r\n1\r\n", {"A"}, Rows{{""}, {"1"}}},
        ReadCase{"ShortRow", "A;B;C\n1\n4;5\n", {"A", "B", "C"}, Rows{{"1", "", ""}, {"4", "5", ""}}},
        ReadCase{"TextAfterClosingQuote", "A\n\"ab\"cd\"e;f\"g\n", {"A"}, Rows{{"abcde;fg"}}},
        ReadCase{"QuoteInsideUnquotedCell", "A;B\nab\"c;d\"e;2\n", {"A", "B"}, Rows{{"abc;de", "2"}}},
        ReadCase{"EndOfFileClosesQuote", "A;B\n1;\"open;x\n", {"A", "B"}, Rows{{"1", "open;x\n"}}},
        ReadCase{"BlanksKept", "A;B\n  x  ;\t\n", {"A", "B"}, Rows{{"  x  ", "\t"}}},
        ReadCase{"EmptyLastCell", "A;B\n1;\n", {"A", "B"}, Rows{{"1", ""}}},
        ReadCase{"QuotedNames", "\"A;1\";\"B\"\"\"\n1;2\n", {"A;1", "B\""}, Rows{{"1", "2"}}},
        ReadCase{"ByteOrderMarkStaysInName", "\xEF\xBB\xBFSerial Number;B\n1;2\n", {"\xEF\xBB\xBFSerial Number", "B"},
                 Rows{{"1", "2"}}},
        ReadCase{"HeaderOnly", "A;B\n", {"A", "B"}, Rows{}}),
    CaseName<ReadCase>);

TEST(CSVDatasetRead, NamesMatchWithoutRegardToAsciiCaseOnly)
{
    TempWorkDir dir;
    const std::string file = dir.file("in.csv");
    WriteBytes(file, "\xEF\xBB\xBFSerial Number;Mat Number;\xC3\x89t\xC3\xA9\n1;2;3\n");
    TCSVDataset dataset;
    UseSemicolonsAndHeader(dataset, file);
    dataset.Open();
    EXPECT_EQ(dataset.FieldByName("MAT NUMBER").AsString(), "2");
    // Only the ASCII letter differs in case here, and it matches. The next lookup changes a byte
    // of a two-byte character instead and finds nothing.
    EXPECT_EQ(dataset.FieldByName("\xC3\x89T\xC3\xA9").AsString(), "3");
    EXPECT_EQ(ErrorOf([&] { dataset.FieldByName("\xC3\xA9t\xC3\xA9"); }), "Field not found : \"\xC3\xA9t\xC3\xA9\"");
    // The byte order mark is part of the first column's name, so the bare name does not match.
    EXPECT_EQ(ErrorOf([&] { dataset.FieldByName("Serial Number"); }), "Field not found : \"Serial Number\"");
}

// The file is read in blocks: a doubled quote, a quoted line break or a row's
// CR LF split between two blocks reads as it does anywhere else. Shifting the
// rows by one byte at a time puts every byte of a row at a block's end once.
TEST(CSVDatasetRead, RowsAcrossReadBlocksReadTheSame)
{
    TempWorkDir dir;
    const std::string row = "\"q\"\"x\r\ny\";plain\r\n";
    // The row has 17 bytes, so this gives 11764 rows, close to 200000 bytes.
    const int rows = 200000 / static_cast<int>(row.size());
    for (size_t shift = 0; shift < row.size(); ++shift) {
        // The filler line moves all later rows by the shift. With shift 0 it is an empty line,
        // which still counts as a row, so the record count is rows + 1 in each pass.
        std::string text = "A;B\n" + std::string(shift, 'p') + "\n";
        for (int i = 0; i < rows; ++i)
            text += row;
        TCSVDataset dataset;
        UseSemicolonsAndHeader(dataset, FileWith(dir, text));
        dataset.Open();
        ASSERT_EQ(dataset.RecordCount(), rows + 1) << "shift " << shift;
        int bad = 0;
        // Open stands on the first record, which is the filler; starting with Next skips it.
        for (dataset.Next(); !dataset.Eof(); dataset.Next())
            bad += dataset.FieldByName("A").AsString() != "q\"x\ny" || dataset.FieldByName("B").AsString() != "plain";
        EXPECT_EQ(bad, 0) << "shift " << shift;
    }
}

// A long cell is held only up to its size while it is read; blanks are
// trimmed as from the whole value, before the cut.
TEST(CSVDatasetRead, LongCellsAreTrimmedAsTheWholeValueBeforeTheCut)
{
    TempWorkDir dir;
    const std::string a250(250, 'a');
    // In the first case the b at byte 261 makes the ten blanks inner ones, so none are trimmed and
    // the cut at 255 keeps five. In the second they are outer blanks and all go. In the third the
    // quoted blank at the end counts as content, which protects the ten before it, and again five
    // survive the cut.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {a250 + std::string(10, ' ') + "b", a250 + std::string(5, ' ')},
        {a250 + std::string(20, ' '), a250},
        {a250 + std::string(10, ' ') + "\" \"", a250 + std::string(5, ' ')},
    };
    for (const auto& [cell, expected] : cases) {
        TCSVDataset dataset;
        dataset.SetFileName(FileWith(dir, cell + "\n"));
        dataset.CSVOptions().IgnoreOuterWhitespace = true;
        // There is no header row, so the column is defined before Open; its size sets where the
        // cut falls.
        dataset.FieldDefs().Add("A", ftString, 255);
        dataset.Open();
        EXPECT_EQ(dataset.FieldByName("A").AsString(), expected) << cell;
    }
}

TEST(CSVDatasetRead, OpenAndCloseLeavesTheFileAsItWas)
{
    TempWorkDir dir;
    const std::string file = dir.file("in.csv");
    const std::string bytes = "A;B\r\n1;2\r\n";
    WriteBytes(file, bytes);
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    {
        TCSVDataset dataset;
        UseSemicolonsAndHeader(dataset, file);
        dataset.Open();
        for (dataset.First(); !dataset.Eof(); dataset.Next())
            (void)dataset.FieldByName("A").AsString();
        dataset.Close();
    }
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    // A replacement with equal bytes would pass the byte check below but have another inode.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was written again";
    EXPECT_EQ(ReadBytes(file), bytes);
}

struct RefusedCase {
    const char* name;
    std::string bytes;
    std::string message;
};

class CSVRefusedFile : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(CSVRefusedFile, RaisesAndStaysClosed)
{
    const RefusedCase& c = GetParam();
    TempWorkDir dir;
    const std::string file = FileWith(dir, c.bytes);
    TCSVDataset dataset;
    UseSemicolonsAndHeader(dataset, file);
    EXPECT_EQ(ErrorOf([&] { dataset.Open(); }), c.message);
    EXPECT_FALSE(dataset.Active());
    // Names accepted before the failure are dropped too: "Module;Notes;MODULE" fails at its third
    // name and still leaves no definitions.
    EXPECT_EQ(dataset.FieldDefs().Count(), 0);
}

// Raised when the first line is empty, even if a usable header follows it, and for a file without
// any bytes.
const std::string kMissing = "Missing (compatible) underlying dataset, can not open";

// The number in "List index" is the zero-based position of the first cell too many: 1;2;3 under
// two columns gives 2. In the last case the quoted break does not end the row, so z is a second
// cell under one column and gives 1. The long rows also show that Open reads all rows, since a
// fault after a good row already makes it fail.
INSTANTIATE_TEST_SUITE_P(
    CSV, CSVRefusedFile,
    ::testing::Values(RefusedCase{"EmptyFile", "", kMissing},
                      RefusedCase{"EmptyFirstLine", "\nA;B\n1;2\n", kMissing},
                      RefusedCase{"EmptyFirstCrLfLine", "\r\nA\n", kMissing},
                      RefusedCase{"FinalDelimiterInHeader", "A;B;\n1;2\n", "Field needs a name"},
                      RefusedCase{"EmptyNameBetweenDelimiters", "A;;B\n", "Field needs a name"},
                      RefusedCase{"DuplicateNameAnyCase", "Module;Notes;MODULE\n", "Duplicate name 'MODULE' in TFieldDefs"},
                      RefusedCase{"LongRow", "A;B\n1;2\n1;2;3\n", "List index (2) out of bounds"},
                      RefusedCase{"LongRowByQuotedBreak", "A\n\"x\ny\";z\n", "List index (1) out of bounds"}),
    CaseName<RefusedCase>);

// Paths that can be neither read nor created: the messages carry the path and
// the system's text, and a failed write leaves no file behind.
TEST(CSVDatasetFiles, UnopenableAndUncreatableFilesRaise)
{
    TempWorkDir dir;
    fs::create_directory(dir.file("taken"));
    struct Case {
        // readText is the reason expected from Open, systemText the one expected from Close.
        std::string path, readText, systemText;
    };
    const std::vector<Case> cases = {
        {dir.file("missing/out.csv"), "No such file or directory", "No such file or directory"},
        // Nothing at the name is ever replaced, a folder neither.
        {dir.file("taken"), "Is a directory", "File exists"},
        // Refused by its kind, without waiting for a writer.
        {dir.file("fifo"), "Is a FIFO, not a regular file", "File exists"},
    };
    // Opening a FIFO for reading normally blocks until a writer comes, so an Open that did not
    // check the kind first would hang the test.
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    for (const auto& [path, readText, systemText] : cases) {
        TCSVDataset dataset;
        UseSemicolonsAndHeader(dataset, path);
        EXPECT_EQ(ErrorOf([&] { dataset.Open(); }), "Unable to open file \"" + path + "\": " + readText);
        EXPECT_FALSE(dataset.Active());

        // The same dataset goes on after the failed Open. CreateDataset accepts the path as it is;
        // the failure comes only at Close.
        dataset.FieldDefs().Add("A", ftString, 255);
        dataset.CreateDataset();
        dataset.Append();
        dataset.FieldByName("A").SetAsString("kept");
        dataset.Post();
        EXPECT_EQ(ErrorOf([&] { dataset.Close(); }), "Unable to create file \"" + path + "\": " + systemText);
        EXPECT_TRUE(dataset.Active()) << "the rows stay in memory";
        EXPECT_EQ(dataset.FieldByName("A").AsString(), "kept");
    }
    // The missing folder was not created, and no temporary file remains beside the entries.
    EXPECT_EQ(FolderEntries(dir.path().toStdString()), (std::vector<std::string>{"fifo", "taken"}));
    EXPECT_TRUE(fs::is_empty(dir.file("taken")));
}

TEST(CSVDatasetOptions, OtherSettingsThanTheStockWindowUses)
{
    TempWorkDir dir;
    const std::string file = dir.file("plain.csv");
    {
        TCSVDataset dataset;
        dataset.SetFileName(file);
        dataset.CSVOptions().LineEnding = "\r\n";
        dataset.CSVOptions().QuoteOuterWhitespace = false;
        dataset.FieldDefs().Add("A", ftString, 255);
        dataset.FieldDefs().Add("B", ftInteger);
        dataset.CreateDataset();
        dataset.Append();
        dataset.FieldByName("A").SetAsString(" x,y ");
        dataset.FieldByName("B").SetAsInteger(3);
        // Append without a Post before it posts the pending row first, so both rows reach the
        // file. B is left unset in this one and is written as an empty cell.
        dataset.Append();
        dataset.FieldByName("A").SetAsString(" z ");
        dataset.Close();
    }
    // No header row; commas; blanks quoted only where a comma asks for it.
    EXPECT_EQ(ReadBytes(file), "\" x,y \",3\r\n z ,\r\n");

    TCSVDataset dataset;
    dataset.SetFileName(file);
    dataset.CSVOptions().IgnoreOuterWhitespace = true;
    dataset.FieldDefs().Add("A", ftString, 255);
    dataset.FieldDefs().Add("B", ftInteger);
    dataset.Open();
    ASSERT_EQ(dataset.RecordCount(), 2);
    EXPECT_EQ(dataset.FieldByName("A").AsString(), " x,y ") << "blanks inside quotes stay";
    EXPECT_EQ(dataset.FieldByName("B").AsInteger(), 3);
    dataset.Next();
    EXPECT_EQ(dataset.FieldByName("A").AsString(), "z");
    // An empty cell reads as 0 and raises nothing, unlike a text that is not a number.
    EXPECT_EQ(dataset.FieldByName("B").AsInteger(), 0);
    // Eof becomes true only on moving past the last row, not on reaching it.
    dataset.Next();
    EXPECT_TRUE(dataset.Eof());
}

// ------------------------------------------------------------------ numbers

TEST(CSVNumbers, CurrencyTextAndLowInt32)
{
    // The input counts ten-thousandths, and trailing zeros are dropped. Results keep at most 15
    // significant digits: 12345678901234567 stands for 1234567890123.4567 and becomes
    // 1234567890123.46, and the largest value is rounded to a whole number.
    const std::vector<std::pair<int64_t, std::string>> currencies = {
        {10000, "1"},           {25000, "2.5"},        {2500, "0.25"},          {12345678, "1234.5678"},
        {-30000, "-3"},         {0, "0"},              {125000, "12.5"},        {1, "0.0001"},
        {-1, "-0.0001"},        {10000000000000LL, "1000000000"},
        {INT64_MAX, "922337203685478"}, {INT64_MIN, "-922337203685478"},
        {12345678901234567LL, "1234567890123.46"},
    };
    for (const auto& [scaled, text] : currencies)
        EXPECT_EQ(CurrencyToCSVText(scaled), text) << scaled;

    EXPECT_EQ(LowInt32(2147483647LL), 2147483647);
    EXPECT_EQ(LowInt32(2147483648LL), INT32_MIN);
    // Only the low 32 bits count, read as a signed number: 2^32 + 5 leaves 5.
    EXPECT_EQ(LowInt32(4294967296LL + 5), 5);
    EXPECT_EQ(LowInt32(-1), -1);
}

} // namespace

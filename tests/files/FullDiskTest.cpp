// A full file system: every writer of the program's files keeps the old bytes
// and reports the failure, whether the disk is full from the first byte or
// runs full midway. The tests mount a small tmpfs of their own.
#include "CSVDataset.h"
#include "FileTestSupport.h"
#include "IniFiles.h"
#include "TestFiles.h"
#include "TmpfsMount.h"
#include "WholeFiles.h"
#include "frxRender.h"
#include "uLabelPages.h"

#include <QString>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

constexpr off_t kPage = 4096;

// The tests' small file system, on a folder of its own; Skip() says why it
// could not be mounted.
class FullDisk : public TmpfsMount {
public:
    FullDisk() : TmpfsMount("size=256k,mode=0755") {}
    std::string Skip() const
    {
        if (!Possible())
            return "mounting a small tmpfs needs root (CI runs as root)";
        return Mounted() ? std::string() : "cannot mount a tmpfs here: " + Error();
    }
};

std::string Lines(const char* prefix, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += prefix;
        out += std::to_string(i);
        out += "=some setting another tool keeps here\n";
    }
    return out;
}

// One writer of the program: the file it replaces, that file's old bytes, and
// the write, which must fail on the full disk.
struct Writer {
    const char* name;
    const char* file;
    std::string old;
    std::function<void(const std::string& path)> write;
    // An export makes a new file and never replaces one.
    bool replaces = true;
};

void PrintTo(const Writer& w, std::ostream* os)
{
    *os << w.name;
}

const std::string kOldPdf = "%PDF-1.4\n% the labels saved last time\n" + std::string(6000, 'p') + "\n%%EOF\n";

const Writer kWriters[] = {
    {"ConfigIni", "config.ini", "[ColumnOrder]\n0=9\n\n[Other]\n" + Lines("k", 200),
     [](const std::string& path) {
         TIniFile ini(path);
         for (int i = 0; i < 10; ++i)
             ini.WriteInteger("ColumnOrder", std::to_string(i), i);
     }},
    {"LabelPdf", "labels.pdf", kOldPdf,
     [](const std::string& path) {
         TfrxReport report;
         for (int i = 0; i < 6; ++i)
             AddLabelPage12mm(report, "MAT-" + QString::number(i), "SN-" + QString::number(i), "Second line",
                              "DejaVu Sans", "DejaVu Sans", false, false, 11, 3.0L);
         frxSaveToPdf(report, QString::fromStdString(path));
     }},
    {"CsvExport", "export.csv", "Label;Serial Number\n1;old\n",
     [](const std::string& path) {
         TCSVDataset csv;
         csv.SetFileName(path);
         csv.CSVOptions().FirstLineAsFieldNames = true;
         csv.CSVOptions().Delimiter = ';';
         csv.FieldDefs().Add("Label", ftInteger);
         csv.FieldDefs().Add("Serial Number", ftString, 255);
         csv.CreateDataset();
         for (int i = 0; i < 500; ++i) {
             csv.Append();
             csv.FieldByName("Label").SetAsInteger(i);
             csv.FieldByName("Serial Number").SetAsString("SN-" + std::to_string(i));
             csv.Post();
         }
         csv.Close();
     },
     false},
};

// Full from the first byte, or with room for a page of the new file only.
class FullDiskWrite : public ::testing::TestWithParam<std::tuple<Writer, off_t>> {};

TEST_P(FullDiskWrite, KeepsTheOldBytesAndReportsTheFailure)
{
    const auto& [writer, room] = GetParam();
    FullDisk disk;
    if (!disk.Skip().empty())
        GTEST_SKIP() << disk.Skip();
    const std::string path = disk.File(writer.file);
    PutFile(path, writer.old);
    disk.Fill(room);

    const std::string outcome = Outcome([&] { writer.write(path); });
    EXPECT_NE(outcome.find(writer.file), std::string::npos) << outcome;
    EXPECT_NE(outcome.find(std::strerror(ENOSPC)), std::string::npos) << outcome;
    EXPECT_EQ(ReadTextFile(path), writer.old);
    EXPECT_EQ(Names(disk.Path()), (std::set<std::string>{"filler", writer.file})) << "a temporary file left";
}

INSTANTIATE_TEST_SUITE_P(Writers, FullDiskWrite,
                         ::testing::Combine(::testing::ValuesIn(kWriters), ::testing::Values(off_t(0), kPage)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == 0 ? "_FullAtOnce" : "_FullMidway");
                         });

// The same file system with room again: the write goes through, so the
// failures above came from the disk and not from the writers.
TEST(FullDisk, WithRoomEveryWriterWrites)
{
    FullDisk disk;
    if (!disk.Skip().empty())
        GTEST_SKIP() << disk.Skip();
    for (const Writer& writer : kWriters) {
        const std::string path = disk.File(writer.file);
        if (writer.replaces)
            PutFile(path, writer.old);
        EXPECT_EQ(Outcome([&] { writer.write(path); }), "done") << writer.name;
        EXPECT_NE(ReadTextFile(path), writer.old) << writer.name;
    }
}

// Written in place where the folder has no room for a temporary file: the
// new size is reserved first, so a full disk leaves the old bytes.
TEST(FullDisk, AnInPlaceWriteKeepsTheOldBytes)
{
    FullDisk disk;
    if (!disk.Skip().empty())
        GTEST_SKIP() << disk.Skip();
    if (const auto why = NobodyUnavailable())
        GTEST_SKIP() << *why;
    const std::string path = disk.File("config.ini");
    const std::string old = "[ColumnOrder]\n0=9\n";
    PutFile(path, old, 0666);
    disk.Fill(0);
    const std::string bigger = old + Lines("k", 300);
    EXPECT_EQ(AsNobody([&] { return SaveWholeFile(path, bigger).Reason; }), std::strerror(ENOSPC));
    EXPECT_EQ(ReadTextFile(path), old);
}

} // namespace

// CSV export and import from the main window: real files, the window's own
// file dialogs answered as the user answers them, and the store (or the
// sqlite3 shell) as the judge of what was imported.
#include "CSVDataset.h"
#include "Forms.h"
#include "ModalAnswer.h"
#include "SqlDatabase.h"
#include "TempWorkDir.h"
#include "TmpfsMount.h"
#include "WindowTestSupport.h"
#include "uData.h"
#include "ustock_main.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Message texts show as text when a comparison fails.
void PrintTo(const QStringList& texts, std::ostream* os)
{
    *os << ::testing::PrintToString(texts.join(QStringLiteral(" | ")).toStdString());
}

namespace {

// The column line an export writes, also when no row is selected.
const std::string ExportHeader =
    "Label;Serial Number;Mat Number;Technology;Module;Local Description;DOP Description;Notes;Quantity\n";
// The columns an import needs once the file has a data row. Their order and case are free and
// further columns are ignored. Local Description is missing here because an import derives it from
// technology and module.
const std::string ImportHeader = "Serial Number;Mat Number;Technology;Module;DOP Description\n";

// What an import stores of one item; every imported item is also active,
// has its print flag set, empty notes and quantity 0.
struct Imported {
    // localDescr is never taken from the file: "Fibre" and "X1" give "Fibre: X1", a module alone
    // gives ": X1", and with both empty it stays empty.
    std::string serial, material, technology, module, localDescr, dop;
    bool operator==(const Imported&) const = default;
};

// The path between double quotes, as the messages name a file.
QString Quoted(const std::string& path)
{
    return QLatin1Char('"') + QString::fromStdString(path) + QLatin1Char('"');
}

// Answers the window's file dialog as the user does: the path typed into the
// name box, then the accept button; an empty path cancels it.
void AnswerFileDialog(QFileDialog* dialog, const std::string& path)
{
    if (path.empty()) {
        dialog->reject();
        return;
    }
    // These are the object names inside Qt's own file dialog. A dialog without them is rejected,
    // so that its event loop ends and the test can report the failure.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (!name || !buttons) {
        dialog->reject();
        return;
    }
    name->setText(QString::fromStdString(path));
    // The box holds Save or Open depending on the dialog's mode, and asking for the other one
    // would give a null button.
    buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save : QDialogButtonBox::Open)
        ->click();
}

// Makes a header and `count` rows with varying cells: row 100 reads SN100, MAT-3 (100 % 97),
// Fibre, X9 (100 % 13). Row `stopAt` gets the serial number STOP, which a trigger can refuse; the
// default -1 matches no row.
std::string ImportRows(int count, int stopAt = -1)
{
    std::string text = "Serial Number;Mat Number;Technology;Module;DOP Description\n";
    for (int i = 0; i < count; ++i)
        text += (i == stopAt ? std::string("STOP") : "SN" + std::to_string(i)) + ";MAT-" + std::to_string(i % 97) +
                ";Fibre;X" + std::to_string(i % 13) + ";a DOP description long enough to fill pages\n";
    return text;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Imported.
void PrintTo(const Imported& i, std::ostream* os)
{
    *os << ::testing::PrintToString(std::vector<std::string>{i.serial, i.material, i.technology, i.module,
                                                             i.localDescr, i.dop});
}

} // namespace

// Common ground of the file tests: seed the store, open the window on it, trigger an action with
// its file dialog answered, then compare the message texts, the written file and the stored items.
// The store is stock.db in the current folder, so a test that changes the folder has to do so
// before seeding.
class CsvFiles : public ::testing::Test {
protected:
    void Open(const std::vector<ItemSpec>& items)
    {
        SeedItems(items);
        window = std::make_unique<TStock_MAIN>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Messages from opening the window are dropped, so that a test sees those of its own
        // action only.
        dialogs.Texts.clear();
    }

    std::string Path(const std::string& name) { return dir.file(name); }

    // Triggers the action and answers its file dialog with the path, or
    // cancels it for an empty path. Message boxes are answered by `dialogs`.
    void RunWithFile(QAction* action, const std::string& path)
    {
        seenDialog = nullptr;
        ModalAnswer answers;
        // A modal widget that is no file dialog is closed and leaves seenDialog null, which tests
        // checking the dialog's settings then notice.
        answers.then([this, path](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            seenDialog = dialog;
            AnswerFileDialog(dialog, path);
        });
        answers.start();
        // A dialog nobody could answer fails the test instead of hanging it.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
        // Answers and watchdog both have to run before trigger(), because the modal dialog spins
        // its own event loop inside that call and nothing after it executes until the dialog is
        // gone.
        watchdog.start(15000);
        action->trigger();
        EXPECT_TRUE(answers.finished()) << "no file dialog came up";
    }
    void Export(const std::string& path) { RunWithFile(window->ui.act_ExportCSV, path); }
    void Import(const std::string& path) { RunWithFile(window->ui.act_ImportCSV, path); }

    // The window on one stored item, and an import of a file of that text;
    // the status text reads "before" unless the import reloads the list.
    void ImportText(const std::string& text)
    {
        Open({ItemSpec().Serial("already there")});
        WriteTextFile(Path("in.csv"), text);
        window->SetStatusText("before");
        Import(Path("in.csv"));
    }

    void SelectIDs(const std::vector<TID>& ids)
    {
        // Each row is set one way or the other, so the ids replace an earlier selection and do not
        // add to it.
        for (PVirtualNode n = window->ui.LVST->GetFirst(); n; n = window->ui.LVST->GetNext(n))
            window->ui.LVST->SetSelected(n, std::find(ids.begin(), ids.end(), window->GetRecord(n)->ID) != ids.end());
    }

    // The items stored after the first `skip`, in ID order, as an import stores them.
    std::vector<Imported> StoredAfter(size_t skip)
    {
        std::vector<Imported> result;
        const auto list = DataMan->FClient->Orm().RetrieveList<TOrmStock>("", {}, "");
        size_t index = 0;
        for (const TOrmStock* rec : *list) {
            if (index++ < skip)
                continue;
            result.push_back({rec->SerialNo, rec->MaterialNo, rec->Technology(), rec->Module(), rec->LocalDescr,
                              rec->DOPDescr});
            // These checks stand below the skip because seeded items may well have notes or a
            // quantity. They hold for imported items, whatever the file said in those columns.
            EXPECT_TRUE(rec->IsActive && rec->PrintFlag) << rec->SerialNo;
            EXPECT_EQ(rec->Notes, "") << rec->SerialNo;
            EXPECT_EQ(rec->Quantity, 0) << rec->SerialNo;
        }
        return result;
    }

    // Members are destroyed in reverse order: the window goes first, while the dialog log and the
    // folder with its store still exist.
    TempWorkDir dir;
    DialogLog dialogs;
    std::unique_ptr<TStock_MAIN> window;
    // A QPointer turns null when the dialog is deleted, so a test can look at the dialog's
    // settings afterwards without risking a dangling pointer.
    QPointer<QFileDialog> seenDialog;
};

// ---------------------------------------------------------------- export

TEST_F(CsvFiles, ExportWritesTheSelectedRowsInTheListsOrderHiddenOnesIncluded)
{
    // Each item carries one difficulty of the format: separator, quotes, leading blank, trailing
    // tab, line break, overlong text and an ID beyond 32 bits. Quantities are stored in units of
    // 1/10000, so 125000 is written as 12.5 and 30000 as 3.
    Open({ItemSpec()
              .Serial("a;b")
              .Material("say \"hi\"")
              .Technology("Fibre")
              .Module("X1")
              .Dop(" lead")
              .Notes("l1\r\nl2")
              .Quantity(125000),
          ItemSpec().Serial("plain").Dop("trail\t").Quantity(30000), ItemSpec().Serial("hidden"),
          ItemSpec().Serial("unselected"), ItemSpec().Id(2147483648).Serial("big").Material(std::string(300, 'm'))});
    // Serial numbers descending: unselected, plain, hidden, big, a;b.
    ClickHeader(*window, 1);
    ClickHeader(*window, 1);
    SelectIDs({1, 2, 3, 2147483648});
    window->ui.act_Find->trigger();
    // Only "plain" and "a;b" match the filter. "hidden" and "big" are now selected but not shown,
    // and the export still has to contain them.
    QTest::keyClicks(window->ui.edt_Filter, "a");
    ASSERT_EQ(VisibleRowIDs(*window), (std::vector<TID>{2, 1}));

    Export(Path("out.csv"));
    EXPECT_TRUE(dialogs.Texts.isEmpty()) << dialogs.Texts.join('|').toStdString();
    // Cells with a separator, quote, line break or blank at either end are quoted, and inner
    // quotes are doubled. CR LF inside a cell becomes LF, 300 characters are cut to 255, and ID
    // 2147483648, one above the signed 32-bit maximum, appears as -2147483648.
    EXPECT_EQ(ReadTextFile(Path("out.csv")),
              ExportHeader + "2;plain;;T;M;T: M;\"trail\t\";;3\n" + "3;hidden;;T;M;T: M;;;0\n" +
                  "-2147483648;big;" + std::string(255, 'm') + ";T;M;T: M;;;0\n" +
                  "1;\"a;b\";\"say \"\"hi\"\"\";Fibre;X1;Fibre: X1;\" lead\";\"l1\nl2\";12.5\n");
}

TEST_F(CsvFiles, ExportWithoutASelectionWritesTheHeaderOnly)
{
    Open({ItemSpec().Serial("S1")});
    Export(Path("empty.csv"));
    EXPECT_EQ(ReadTextFile(Path("empty.csv")), ExportHeader);
    ASSERT_TRUE(seenDialog);
    EXPECT_EQ(seenDialog->acceptMode(), QFileDialog::AcceptSave);
    // The window refuses an existing file itself, so the dialog must not ask about overwriting
    // first. Without a default suffix the path is used exactly as typed.
    EXPECT_TRUE(seenDialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_TRUE(seenDialog->defaultSuffix().isEmpty());
}

TEST_F(CsvFiles, ExportToAnExistingFileIsRefusedAndLeavesItUnchanged)
{
    Open({ItemSpec().Serial("S1")});
    WriteTextFile(Path("taken.csv"), "keep me\r\n");
    SelectIDs({1});
    Export(Path("taken.csv"));
    // This is a plain message of the window, not an exception reaching the default handler, hence
    // no ExceptionText() around it.
    EXPECT_EQ(dialogs.Texts, QStringList{Quoted(Path("taken.csv")) + " already exists"});
    EXPECT_EQ(ReadTextFile(Path("taken.csv")), "keep me\r\n");
}

TEST_F(CsvFiles, ExportToADanglingLinkFailsAndKeepsTheLink)
{
    Open({ItemSpec().Serial("S1")});
    // The link's target does not exist, so a check that follows links sees no file. The refusal
    // has to come from creating the file, which fails because the link's own name is taken.
    ASSERT_TRUE(QFile::link(QString::fromStdString(Path("gone.csv")), QString::fromStdString(Path("link.csv"))));
    SelectIDs({1});
    Export(Path("link.csv"));
    EXPECT_EQ(dialogs.Texts, QStringList{TApplication::ExceptionText(
                                 QString::fromStdString("Unable to create file \"" + Path("link.csv") + "\": File exists"))});
    EXPECT_EQ(QFileInfo(QString::fromStdString(Path("link.csv"))).symLinkTarget(),
              QString::fromStdString(Path("gone.csv")));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Path("gone.csv"))));
    // The full listing also proves that no temporary file is left behind. QDir::System is needed
    // for a broken link to be listed at all.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{"link.csv", "stock.db"}));
}

TEST_F(CsvFiles, CancellingTheExportWritesNothing)
{
    Open({ItemSpec().Serial("S1")});
    Export("");
    EXPECT_TRUE(dialogs.Texts.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList({"*.csv"}, QDir::Files), QStringList());
}

TEST_F(CsvFiles, AFileThatCannotBeCreatedReachesTheDefaultHandler)
{
    Open({ItemSpec().Serial("S1")});
    // Nobody can create a file in /proc, not even root, so the case works under any user.
    const std::string path = "/proc/stock-export.csv";
    Export(path);
    ASSERT_EQ(dialogs.Texts.size(), 1);
    // The reason after the colon comes from the system and is left out of the comparison.
    EXPECT_TRUE(dialogs.Texts[0].startsWith(QString::fromStdString("Unable to create file \"" + path + "\": ")))
        << dialogs.Texts[0].toStdString();
    EXPECT_TRUE(dialogs.Texts[0].endsWith("Press Abort to kill the program."));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

// ---------------------------------------------------------------- import

TEST_F(CsvFiles, AnExportedFileImportsAsNewItemsAndStaysUnchanged)
{
    // The second item has a quote and separator in its serial number, a line break in its
    // description and a local description that does not fit its technology, so the import has to
    // recompute that one.
    Open({ItemSpec().Serial("S1").Material("M1").Technology("Fibre").Module("X1").Dop("D1").Notes("n").Quantity(
              25000),
          ItemSpec().Serial("q\"; x").Technology("Copper").Module("").LocalDescr("stale").Dop("line\r\nbreak")});
    SelectIDs({1, 2});
    Export(Path("round.csv"));
    const std::string exported = ReadTextFile(Path("round.csv"));
    window->SetStatusText("before");

    Import(Path("round.csv"));
    EXPECT_TRUE(dialogs.Texts.isEmpty()) << dialogs.Texts.join('|').toStdString();
    EXPECT_EQ(ReadTextFile(Path("round.csv")), exported);
    EXPECT_EQ(window->StatusText(), "Record Count = 4");
    ASSERT_TRUE(seenDialog);
    EXPECT_EQ(seenDialog->acceptMode(), QFileDialog::AcceptOpen);

    // The shell reads the file once the window has let go of it.
    window.reset();
    // IDs 1 and 2 are the originals, so the copies are 3 and 4. Notes and quantity are not
    // imported: "n" and 25000 become empty and 0. Hex makes the line break visible: 4431 is "D1",
    // and the 0A between "line" and "break" shows that CR LF came back as LF.
    EXPECT_EQ(runCommand("sqlite3 -batch stock.db \"SELECT ID, SerialNo, MaterialNo, Technology, Module, LocalDescr, "
                         "hex(DOPDescr), Notes, IsActive, PrintFlag, Quantity FROM Stock WHERE ID > 2\""),
              "3|S1|M1|Fibre|X1|Fibre: X1|4431||1|1|0.0\n"
              "4|q\"; x||Copper||Copper: |6C696E650A627265616B||1|1|0.0\n");
}

struct ImportCase {
    // Also the suffix of the test's name, so it may hold letters, digits and underscores only.
    const char* name;
    std::string file;
    std::vector<Imported> items;
};

void PrintTo(const ImportCase& c, std::ostream* os)
{
    *os << c.name;
}

class ImportFile : public CsvFiles, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportFile, AddsOneItemPerDataRow)
{
    ImportText(GetParam().file);
    EXPECT_TRUE(dialogs.Texts.isEmpty()) << dialogs.Texts.join('|').toStdString();
    EXPECT_EQ(StoredAfter(1), GetParam().items);
    // The seeded item counts as well: four imported items give 5, a file with only a header gives
    // 1.
    EXPECT_EQ(window->StatusText(), QStringLiteral("Record Count = %1").arg(1 + GetParam().items.size()));
    EXPECT_EQ(ReadTextFile(Path("in.csv")), GetParam().file);
}

const Imported S1{"S1", "M1", "Fibre", "X1", "Fibre: X1", "D1"};
const Imported Blank{};

// A blank line is a row of empty cells and is stored as an item. A second line break at the end
// makes one more, so BlankLineAndSecondLineBreakAtTheEnd yields four. Short rows are filled up
// with empty cells. Missing columns matter only once there is a data row, which is why "Foo;Bar"
// alone imports nothing and passes.
INSTANTIATE_TEST_SUITE_P(
    Files, ImportFile,
    ::testing::Values(
        ImportCase{"ExportedLayout", ExportHeader + "7;S1;M1;Fibre;X1;ignored;D1;ignored;5\n", {S1}},
        ImportCase{"OtherOrderOtherCaseExtraColumns",
                   "module;EXTRA;dop description;serial number;TECHNOLOGY;Mat Number\nX1;e;D1;S1;Fibre;M1\n",
                   {S1}},
        ImportCase{"ShortRow", ImportHeader + "S1;M1\n", {{"S1", "M1", "", "", "", ""}}},
        ImportCase{"ModuleOnly", ImportHeader + ";;;X1;\n", {{"", "", "", "X1", ": X1", ""}}},
        ImportCase{"BlankLineAndSecondLineBreakAtTheEnd",
                   ImportHeader + "S1;M1;Fibre;X1;D1\n\nS1;M1;Fibre;X1;D1\n\n",
                   {S1, Blank, S1, Blank}},
        ImportCase{"CrLfRows", ImportHeader + "S1;M1;Fibre;X1;D1\r\nS1;M1;Fibre;X1;D1\r\n", {S1, S1}},
        ImportCase{"QuotedCell",
                   ImportHeader + "\"a;b\r\nc \"\"q\"\"\";M1;Fibre;X1;D1\n",
                   {{"a;b\nc \"q\"", "M1", "Fibre", "X1", "Fibre: X1", "D1"}}},
        ImportCase{"LongCellCut", ImportHeader + std::string(300, 'x') + ";M1;Fibre;X1;D1\n",
                   {{std::string(255, 'x'), "M1", "Fibre", "X1", "Fibre: X1", "D1"}}},
        ImportCase{"HeaderOnly", ImportHeader, {}},
        ImportCase{"HeaderOnlyWithoutTheColumns", "Foo;Bar\n", {}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::string file;
    // The bare exception message; the test wraps it in the text of the default handler.
    std::string message;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedFile : public CsvFiles, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedFile, StoresNothingAndReachesTheDefaultHandlerWithoutAReload)
{
    ImportText(GetParam().file);
    EXPECT_EQ(dialogs.Texts, QStringList{TApplication::ExceptionText(QString::fromStdString(GetParam().message))});
    EXPECT_EQ(StoredAfter(1), std::vector<Imported>{});
    // An exception leaves the import before the reload, so the status text stays. A cancelled
    // import or a missing file does reload.
    EXPECT_EQ(window->StatusText(), "before");
    EXPECT_EQ(ReadTextFile(Path("in.csv")), GetParam().file);
}

// ImportHeader has five columns with indexes 0 to 4, so the sixth cell of the long row asks for
// index 5. The good row before it must not be stored either.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFile,
    ::testing::Values(
        // A byte-order mark becomes part of the first column's name.
        RefusedCase{"ByteOrderMark", "\xEF\xBB\xBF" + ImportHeader + "S1;M1;Fibre;X1;D1\n",
                    "Field not found : \"Serial Number\""},
        RefusedCase{"MissingColumn", "Serial Number;Mat Number;Module;DOP Description\nS1;M1;X1;D1\n",
                    "Field not found : \"Technology\""},
        // The whole file is checked before the first row is stored.
        RefusedCase{"LongRowAfterAGoodOne", ImportHeader + "S1;M1;Fibre;X1;D1\nS1;M1;Fibre;X1;D1;extra\n",
                    "List index (5) out of bounds"},
        RefusedCase{"EmptyFile", "", "Missing (compatible) underlying dataset, can not open"}),
    [](const auto& info) { return std::string(info.param.name); });

// Opens the FIFO for writing after a while, so that an import blocked on it
// fails its test instead of hanging it.
class FifoRescue {
public:
    // The thread owns its copy of the path, so the caller's string may go away at once.
    explicit FifoRescue(std::string path)
        : FThread([path = std::move(path)](std::stop_token stop) {
              std::mutex m;
              std::condition_variable_any cv;
              std::unique_lock lock(m);
              // The predicate is constantly false, so the wait ends after ten seconds or on a stop
              // request. The comma discards its result and only the stop request decides: a test
              // that finished in time returns here without touching the FIFO.
              if (cv.wait_for(lock, stop, std::chrono::seconds(10), [] { return false; }), stop.stop_requested())
                  return;
              // With a reader blocked in its own open, this succeeds and releases it, and closing
              // gives that reader end of file. Without a reader, O_NONBLOCK makes it fail
              // immediately, so the rescue cannot hang itself. A missing file fails too, since
              // nothing is created.
              const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
              if (fd >= 0)
                  ::close(fd);
          })
    {
    }

private:
    // The destructor of std::jthread requests a stop and joins, so a passing test does not wait
    // out the ten seconds.
    std::jthread FThread;
};

struct EntryCase {
    const char* name;
    // Makes the entry in the folder and answers the path to choose.
    std::function<std::string(const TempWorkDir&)> make;
    std::string what; // what the message says it is
};

void PrintTo(const EntryCase& c, std::ostream* os)
{
    *os << c.name;
}

class ImportEntry : public CsvFiles, public ::testing::WithParamInterface<EntryCase> {};

// Only a regular file is read; anything else is refused by name and kind
// before it is opened for reading, and nothing waits for a writer.
TEST_P(ImportEntry, IsRefusedWithoutBlockingOrReading)
{
    Open({ItemSpec().Serial("already there")});
    const std::string path = GetParam().make(dir);
    // Started after the entry exists and before the import. In cases without a FIFO the path names
    // nothing and the rescue has no effect.
    FifoRescue rescue(Path("fifo"));
    window->SetStatusText("before");
    Import(path);
    EXPECT_EQ(dialogs.Texts, QStringList{TApplication::ExceptionText(QString::fromStdString(
                                 "Unable to open file \"" + path + "\": " + GetParam().what))});
    EXPECT_EQ(StoredAfter(1), std::vector<Imported>{});
    EXPECT_EQ(window->StatusText(), "before");
}

std::string MakeFifo(const TempWorkDir& dir)
{
    // EXPECT and not ASSERT, because an ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    return dir.file("fifo");
}

// A link is reported under the chosen path but with the kind of its target. /dev/zero has no end,
// so an import that tried to read it to the end would never finish.
INSTANTIATE_TEST_SUITE_P(
    Entries, ImportEntry,
    ::testing::Values(
        EntryCase{"FifoWithoutWriter", MakeFifo, "Is a FIFO, not a regular file"},
        EntryCase{"LinkToAFifo",
                  [](const TempWorkDir& dir) {
                      MakeFifo(dir);
                      QFile::link(QString::fromStdString(dir.file("fifo")), QString::fromStdString(dir.file("l.csv")));
                      return dir.file("l.csv");
                  },
                  "Is a FIFO, not a regular file"},
        EntryCase{"DevZero", [](const TempWorkDir&) { return std::string("/dev/zero"); },
                  "Is a character device, not a regular file"},
        // Sparse: the size is refused before a byte is read.
        EntryCase{"LargerThanTheLimit",
                  [](const TempWorkDir& dir) {
                      WriteTextFile(dir.file("big.csv"), ImportHeader + "S1;M1;Fibre;X1;D1\n");
                      // 512 MiB are 536870912 bytes, so one byte more is the smallest size refused
                      // and gives the 536870913 of the message.
                      std::filesystem::resize_file(dir.file("big.csv"), TCSVDataset::MaxFileSize + 1);
                      return dir.file("big.csv");
                  },
                  "It has 536870913 bytes, more than the 512 MiB a CSV file may have"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CsvFiles, ALinkToAFileImportsThatFile)
{
    Open({ItemSpec().Serial("already there")});
    WriteTextFile(Path("in.csv"), ImportHeader + "S1;M1;Fibre;X1;D1\n");
    QFile::link(QString::fromStdString(Path("in.csv")), QString::fromStdString(Path("link.csv")));
    Import(Path("link.csv"));
    EXPECT_TRUE(dialogs.Texts.isEmpty()) << dialogs.Texts.join('|').toStdString();
    EXPECT_EQ(StoredAfter(1), std::vector<Imported>{S1});
}

TEST_F(CsvFiles, AMissingFileIsReportedAndTheListReloaded)
{
    Open({ItemSpec().Serial("S1")});
    window->SetStatusText("before");
    Import(Path("nope.csv"));
    EXPECT_EQ(dialogs.Texts, QStringList{Quoted(Path("nope.csv")) + " does not exist"});
    // The message is the window's own and the import goes on to its reload, unlike the entries
    // above that end in an exception.
    EXPECT_EQ(window->StatusText(), "Record Count = 1");
}

TEST_F(CsvFiles, CancellingTheImportStillReloads)
{
    Open({ItemSpec().Serial("S1")});
    window->SetStatusText("before");
    Import("");
    EXPECT_TRUE(dialogs.Texts.isEmpty());
    EXPECT_EQ(window->StatusText(), "Record Count = 1");
}

TEST_F(CsvFiles, ARefusedOrSkippedAddShowsError200ForThatRowOnly)
{
    {
        // The triggers are stored in the database file and so apply to the window's connection
        // too. The inner scope closes this store before the window opens its own.
        TDataMan store;
        // ABORT makes the insert fail with an error. IGNORE skips it without one, so the import
        // has to notice by itself that no row was added. COLLATE BINARY compares the exact
        // letters, whatever collation the column has.
        store.FClient->Server().DB().Execute(
            "CREATE TRIGGER refuse BEFORE INSERT ON Stock WHEN NEW.SerialNo = 'BAD' COLLATE BINARY "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END;"
            "CREATE TRIGGER skip BEFORE INSERT ON Stock WHEN NEW.SerialNo = 'SKIP' COLLATE BINARY "
            "BEGIN SELECT RAISE(IGNORE); END;");
    }
    Open({ItemSpec().Serial("already there")});
    WriteTextFile(Path("in.csv"),
                  ImportHeader + "S1;M1;Fibre;X1;D1\nBAD;M;T;M;D\nS1;M1;Fibre;X1;D1\nSKIP;M;T;M;D\n");
    Import(Path("in.csv"));
    EXPECT_EQ(dialogs.Texts, (QStringList{"Error 200 - Record not added", "Error 200 - Record not added"}));
    EXPECT_EQ(StoredAfter(1), (std::vector<Imported>{S1, S1}));
    // One seeded item and the two good rows: a refused row neither ends the import nor undoes the
    // rows around it.
    EXPECT_EQ(window->StatusText(), "Record Count = 3");
}

// The one message of an import that the store could not take.
QString StoreFailureText(const std::string& path, const char* reason)
{
    // Both values go into one arg() call, which replaces them in a single pass, so a "%2" within
    // the path stays as it is.
    return QStringLiteral("Import of %1 stopped: the store cannot be written (%2). Nothing of the file was stored.")
        .arg(Quoted(path), QString::fromLatin1(reason));
}

TEST_F(CsvFiles, AReadOnlyStoreEndsTheImportWithOneMessageAndNothingStored)
{
    // Root writes any file whatever its mode: for root the store lies on a
    // file system mounted read-only.
    std::unique_ptr<TmpfsMount> mount;
    if (TmpfsMount::Possible()) {
        mount = std::make_unique<TmpfsMount>(Path("ro"), "size=4m");
        ASSERT_TRUE(mount->Mounted());
        // The store is opened as stock.db in the current folder, so this move puts it on the
        // mount. The CSV file stays outside, in the test's own folder.
        QDir::setCurrent(QString::fromStdString(Path("ro")));
    }
    SeedItems({ItemSpec().Serial("already there")});
    // Seeding needs a writable store, so write access is taken away only now. Open() below is then
    // given no items.
    if (mount)
        ASSERT_TRUE(mount->RemountReadOnly());
    else
        ASSERT_TRUE(QFile::setPermissions("stock.db", QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    Open({});
    WriteTextFile(Path("in.csv"), ImportRows(3));
    window->SetStatusText("before");
    Import(Path("in.csv"));
    // Three rows, one message: a store that cannot be written ends the import, unlike a single
    // refused row.
    EXPECT_EQ(dialogs.Texts, QStringList{StoreFailureText(Path("in.csv"), "attempt to write a readonly database")});
    EXPECT_EQ(window->StatusText(), "Record Count = 1") << "reloaded as after any import";
    EXPECT_EQ(StoredAfter(1), std::vector<Imported>{});
    // The window has to release the store, and the process has to leave the folder, before `mount`
    // goes at the end of the test; a file system in use cannot be unmounted normally. The
    // fixture's own clean-up would come too late.
    window.reset();
    QDir::setCurrent(dir.path());
}

TEST_F(CsvFiles, AFullDiskEndsTheImportWithOneMessageAndLeavesTheStoreWhole)
{
    if (!TmpfsMount::Possible())
        GTEST_SKIP() << "mounting a small full file system needs root";
    TmpfsMount mount(Path("full"), "size=256k");
    ASSERT_TRUE(mount.Mounted());
    QDir::setCurrent(QString::fromStdString(Path("full")));
    Open({ItemSpec().Serial("already there")});
    // The descriptions alone take 20000 times 43 bytes, about 860000, far more than the 256k of
    // the mount. The CSV file lies outside it, so the store is what runs out of room.
    WriteTextFile(Path("in.csv"), ImportRows(20000));
    Import(Path("in.csv"));
    EXPECT_EQ(dialogs.Texts, QStringList{StoreFailureText(Path("in.csv"), "database or disk is full")});
    EXPECT_EQ(window->StatusText(), "Record Count = 1");
    window.reset();
    // The shell checks the file independently of the program: it has to be intact and hold the
    // seeded row alone, although many rows fitted before the disk was full.
    EXPECT_EQ(runCommand("sqlite3 -batch stock.db 'PRAGMA integrity_check; SELECT SerialNo FROM Stock'"),
              "ok\nalready there\n");
    QDir::setCurrent(dir.path());
}

// The child of the test below: imports "in.csv" of the folder it is given
// and stops at the first message box, which nobody answers.
TEST(CsvImportChild, DISABLED_ImportsUntilKilled)
{
    const QString folder = qEnvironmentVariable("STOCK_IMPORT_CHILD_DIR");
    ASSERT_FALSE(folder.isEmpty());
    QDir::setCurrent(folder);
    TStock_MAIN window;
    window.show();
    ModalAnswer answers;
    answers
        .then([&](QWidget* modal) {
            if (auto* dialog = qobject_cast<QFileDialog*>(modal))
                AnswerFileDialog(dialog, (folder + "/in.csv").toStdString());
        })
        .then([&](QWidget*) { WriteTextFile((folder + "/waiting").toStdString(), "waiting"); });
    // Longer than the 60 seconds the parent waits, so the parent gives up first.
    answers.start(120000);
    window.ui.act_ImportCSV->trigger();
}

TEST_F(CsvFiles, AProgramKilledDuringAnImportLeavesTheStoreAsItWas)
{
    SeedItems({ItemSpec().Serial("already there")});
    {
        TDataMan store;
        store.FClient->Server().DB().Execute("CREATE TRIGGER stop BEFORE INSERT ON Stock WHEN NEW.SerialNo = 'STOP' "
                                             "BEGIN SELECT RAISE(ABORT, 'stop'); END;");
    }
    // Half of the file is added when the refused row's message comes up.
    WriteTextFile(Path("in.csv"), ImportRows(20000, 10000));
    // A separate process is needed because a kill runs no destructor and no rollback, which cannot
    // be tried within the test program itself.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("STOCK_IMPORT_CHILD_DIR", dir.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=CsvImportChild.DISABLED_ImportsUntilKilled", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    // Ends on the marker, on the child's early exit or after 60 seconds; the assertion below tells
    // the first from the other two.
    while (!QFile::exists("waiting") && child.state() == QProcess::Running && waited.elapsed() < 60000)
        QThread::msleep(20);
    ASSERT_TRUE(QFile::exists("waiting")) << "the child never reached the refused row";
    // SQLite keeps this rollback journal beside the database while a write transaction is open, so
    // its presence shows that the kill hits an unfinished import.
    EXPECT_TRUE(QFile::exists("stock.db-journal")) << "the import's transaction is open";
    child.kill();
    ASSERT_TRUE(child.waitForFinished());
    // A normal exit would mean that the child ended by itself and the kill tested nothing.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    // On opening the database the shell finds the journal left behind and rolls the transaction
    // back, so none of the 10000 rows added before STOP may remain.
    EXPECT_EQ(runCommand("sqlite3 -batch stock.db 'PRAGMA integrity_check; SELECT SerialNo FROM Stock'"),
              "ok\nalready there\n");
}

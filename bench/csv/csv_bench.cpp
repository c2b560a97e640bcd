// CSV files of many rows:
// - the import through the window's own path (read, parse, one add per row),
//   beside a plain sqlite3 loop that inserts the same parsed rows in one
//   transaction with one prepared statement;
// - the export of as many items, beside a plain loop that writes the same bytes;
// - the peak memory of a child process that imports a large file, beside that
//   of a child that only starts.
// Row counts are the benchmarks' argument (up to 1 000 000).
#include "Forms.h"
#include "CSVDataset.h"
#include "Orm.h"
#include "uData.h"
#include "ustock_csv.h"
#include "ustock_model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <spawn.h>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Builds CSV text and stock records from the row index alone, so that every run measures the same
// data. FolderFor gives a benchmark a cached temporary folder and makes it the working directory,
// on which relative names such as "stock.db", "plain.db", "out.csv" and "peak.txt" depend. The
// global DataMan is the one open store, and it is deleted and set to nullptr before its file is
// removed or a child process takes over. For the memory figures the program spawns itself with a
// flag that main recognises, and the child answers through "peak.txt" and its exit code.
extern char** environ;

namespace {

const char* const kHeader =
    "Label;Serial Number;Mat Number;Technology;Module;Local Description;DOP Description;Notes;Quantity\n";

// Rows of an exported file, about 160 bytes each; every fifth note spans two lines.
std::string CsvText(int rows)
{
    std::string text = kHeader;
    // The header takes 98 bytes and a row stays below 170, so the text grows without being
    // reallocated.
    text.reserve(static_cast<size_t>(rows) * 170 + 100);
    for (int i = 0; i < rows; ++i) {
        const std::string tech = "Technology " + std::to_string(i % 13);
        const std::string module = "Module " + std::to_string(i % 101);
        // The index makes label, serial and material number unique, while the remainders repeat
        // the other texts as real stock would. Row i = 1234 gets label 1235, "SN1001234",
        // "MAT-257-1234", "Technology 12", "Module 22" and quantity "234.5"; its note is plain
        // because 1234 % 5 is 4.
        text += std::to_string(i + 1) + ";SN" + std::to_string(1000000 + i) + ";MAT-" + std::to_string(i % 977) +
                "-" + std::to_string(i) + ";" + tech + ";" + module + ";" + tech + ": " + module +
                ";DOP description number " + std::to_string(i % 57) + " of this item;" +
                (i % 5 ? std::string("plain note") : std::string("\"a note\nwith two lines\"")) + ";" +
                std::to_string(i % 1000) + ".5\n";
    }
    return text;
}

void WriteFile(const std::string& name, const std::string& text)
{
    // Binary mode keeps each '\n' a single byte. The temporary stream is closed at the end of the
    // statement, so the file is complete when the function returns.
    std::ofstream(name, std::ios::binary) << text;
}

// One folder per row count with "in.csv" in it; the store is made afresh.
class Folder {
public:
    explicit Folder(int rows) : Rows(rows)
    {
        QDir::setCurrent(m_dir.path());
        CsvFile = (m_dir.path() + "/in.csv").toStdString();
        WriteFile(CsvFile, CsvText(rows));
    }
    void FreshStore()
    {
        // The old store has to be closed before its file goes, and the working directory has to be
        // this folder before the new TDataMan is made, since the store's name is relative.
        delete DataMan;
        DataMan = nullptr;
        QDir::setCurrent(m_dir.path());
        QFile::remove("stock.db");
        DataMan = new TDataMan;
    }
    int64_t StoredRows()
    {
        auto table = DataMan->FClient->Orm().ExecuteList({&TOrmStock::OrmClass()}, "SELECT count(*) FROM Stock");
        // Without a result table the answer is -1, which can never equal a row count and so fails
        // the caller's check.
        return table ? std::stoll(table->GetU(1, 0)) : -1;
    }
    int Rows;
    std::string CsvFile;

private:
    QTemporaryDir m_dir;
};

Folder& FolderFor(int rows)
{
    static std::map<int, std::unique_ptr<Folder>> folders;
    // The first request for a row count inserts an empty pointer, which is then filled; later
    // requests reuse the folder and its CSV file. The folders live until the program ends, so
    // returned references stay valid.
    auto& f = folders[rows];
    if (!f)
        f = std::make_unique<Folder>(rows);
    // Another benchmark may have switched to its own folder in the meantime, so the directory is
    // set on every call and not only when the folder is made.
    QDir::setCurrent(QFileInfo(QString::fromStdString(f->CsvFile)).path());
    return *f;
}

void BM_ImportCSV(benchmark::State& state)
{
    Folder& folder = FolderFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        folder.FreshStore();
        state.ResumeTiming();
        ImportStockCSV(QString::fromStdString(folder.CsvFile), DataMan->FClient->Orm());
        state.PauseTiming();
        // The count covers the whole table, so it matches only because FreshStore removed the rows
        // of the previous iteration. It runs with the timer paused.
        if (folder.StoredRows() != folder.Rows)
            state.SkipWithError("wrong row count");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ImportCSV)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reading part of the import alone: open (read and parse), then every row's five texts.
void BM_ReadCSV(benchmark::State& state)
{
    Folder& folder = FolderFor(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TCSVDataset csv;
        PrepareCSV(csv, QString::fromStdString(folder.CsvFile));
        csv.Open();
        // Adding up the lengths gives every text that is read a visible use, so the compiler
        // cannot drop the reads.
        size_t bytes = 0;
        for (csv.First(); !csv.Eof(); csv.Next())
            for (const char* name : {"Serial Number", "Mat Number", "Technology", "Module", "DOP Description"})
                bytes += csv.FieldByName(name).AsString().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadCSV)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Owns the texts that the prepared statement later points into, so the rows must outlive the
// insert loop.
struct ParsedRow {
    std::string serial, material, technology, module, localDescr, dop;
};

// SQLite passes each text as a length and a pointer without promising a terminator, so both go on
// as pairs. The sign of the result gives the order and 0 means equal.
int Collate(void*, int an, const void* a, int bn, const void* b)
{
    return SystemNoCaseCompare({static_cast<const char*>(a), static_cast<size_t>(an)},
                               {static_cast<const char*>(b), static_cast<size_t>(bn)});
}

void BindText(sqlite3_stmt* st, int index, const std::string& text)
{
    // SQLITE_STATIC makes SQLite keep the pointer instead of copying, so the text must stay alive
    // and unchanged until the statement has been stepped. Parameter indexes start at 1.
    sqlite3_bind_text(st, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

void BM_PlainSqliteInsertOfTheParsedRows(benchmark::State& state)
{
    Folder& folder = FolderFor(static_cast<int>(state.range(0)));
    // The rows as the import reads them, parsed once beforehand.
    std::vector<ParsedRow> rows;
    {
        TCSVDataset csv;
        PrepareCSV(csv, QString::fromStdString(folder.CsvFile));
        csv.Open();
        for (csv.First(); !csv.Eof(); csv.Next()) {
            // LocalDescr is not read from the file: it is whatever the record holds after the two
            // setters have run, which is why both come before the push_back.
            TOrmStock rec;
            rec.SetTechnology(csv.FieldByName("Technology").AsString());
            rec.SetModule(csv.FieldByName("Module").AsString());
            rows.push_back({csv.FieldByName("Serial Number").AsString(), csv.FieldByName("Mat Number").AsString(),
                            rec.Technology(), rec.Module(), rec.LocalDescr,
                            csv.FieldByName("DOP Description").AsString()});
        }
    }
    const std::string schema = TOrmStock::OrmClass().CreateTableSql();
    for (auto _ : state) {
        state.PauseTiming();
        delete DataMan;
        DataMan = nullptr;
        QFile::remove("plain.db");
        sqlite3* db = nullptr;
        sqlite3_open_v2("plain.db", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // The page size only takes effect while the database is still empty, so it is set before
        // the schema runs. 10000 pages of 4096 bytes allow a cache of about 41 MB.
        sqlite3_exec(db, "PRAGMA page_size=4096; PRAGMA cache_size=10000;", nullptr, nullptr, nullptr);
        // SQLite keeps collations per connection, so a new connection must register the name
        // before any table or index that refers to it is used.
        sqlite3_create_collation(db, "SYSTEMNOCASE", SQLITE_UTF8, nullptr, Collate);
        sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr);
        state.ResumeTiming();

        // Without an explicit transaction each of the inserts would commit on its own, and the
        // loop would mostly measure those commits.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO Stock (SerialNo,MaterialNo,Technology,Module,LocalDescr,DOPDescr,Notes,"
                           "IsActive,PrintFlag,Quantity) VALUES (?,?,?,?,?,?,?,?,?,?)",
                           -1, &st, nullptr);
        for (const ParsedRow& r : rows) {
            BindText(st, 1, r.serial);
            BindText(st, 2, r.material);
            BindText(st, 3, r.technology);
            BindText(st, 4, r.module);
            BindText(st, 5, r.localDescr);
            BindText(st, 6, r.dop);
            sqlite3_bind_text(st, 7, "", 0, SQLITE_STATIC);
            sqlite3_bind_int(st, 8, 1);
            sqlite3_bind_int(st, 9, 1);
            sqlite3_bind_double(st, 10, 0.0);
            if (sqlite3_step(st) != SQLITE_DONE)
                state.SkipWithError("insert failed");
            // A statement that has been stepped must be reset before it takes new bindings; the
            // next row's binds would fail otherwise.
            sqlite3_reset(st);
        }
        // The statement is finalized before the connection is closed, because sqlite3_close
        // refuses while one is still open. The commit stays inside the timed part, as its disk
        // work belongs to the insert.
        sqlite3_finalize(st);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("commit failed");

        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainSqliteInsertOfTheParsedRows)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------- export

std::vector<TOrmStock> ExportItems(int count)
{
    std::vector<TOrmStock> items(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        TOrmStock& s = items[static_cast<size_t>(i)];
        s.ID = i + 1;
        s.SerialNo = "SN" + std::to_string(1000000 + i);
        s.MaterialNo = "MAT-" + std::to_string(i % 977) + "-" + std::to_string(i);
        s.SetTechnology("Technology " + std::to_string(i % 13));
        s.SetModule("Module " + std::to_string(i % 101));
        s.DOPDescr = "DOP description number " + std::to_string(i % 57) + " of this item";
        s.Notes = i % 5 ? "plain note" : "a note\nwith two lines";
        // Quantities are whole numbers of ten-thousandths: i = 1234 gives 234 * 10000 + 5000 =
        // 2345000, which is 234.5.
        s.Quantity = (i % 1000) * 10000 + 5000;
    }
    return items;
}

// The same bytes as the export, by the simplest means: only the notes ever
// need quotes here.
std::string PlainCsv(const std::vector<TOrmStock>& items)
{
    std::string out = kHeader;
    for (const TOrmStock& s : items) {
        out += std::to_string(static_cast<int32_t>(s.ID));
        // The order follows kHeader between Label and Notes. Pointers avoid copying the strings.
        for (const std::string* t : {&s.SerialNo, &s.MaterialNo, &s.Technology(), &s.Module(), &s.LocalDescr,
                                     &s.DOPDescr}) {
            out += ';';
            out += *t;
        }
        out += ';';
        if (s.Notes.find('\n') != std::string::npos)
            out += '"' + s.Notes + '"';
        else
            out += s.Notes;
        out += ';';
        out += std::to_string(s.Quantity / 10000);
        // The generated remainder is always 5000, so the fixed text ".5" is right for these items
        // only; 2345000 gives 234 and then ".5".
        if (s.Quantity % 10000)
            out += ".5";
        out += '\n';
    }
    return out;
}

// O_EXCL makes the call fail when the file exists, so the caller removes it first. A short write
// counts as failure and skips the fsync, while the descriptor is closed either way because close
// stands first in the return expression.
bool WriteAndSync(const std::string& name, const std::string& data)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size()) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

std::string ReadFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void BM_ExportCSV(benchmark::State& state)
{
    // Only the working directory is wanted here; the 1000-row CSV file that comes with it is not
    // read.
    FolderFor(1000);
    const std::vector<TOrmStock> items = ExportItems(static_cast<int>(state.range(0)));
    // These point into items, which is not changed afterwards, so they stay valid through all
    // iterations.
    std::vector<const TOrmStock*> records;
    for (const TOrmStock& s : items)
        records.push_back(&s);
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove("out.csv");
        state.ResumeTiming();
        ExportStockCSV("out.csv", records);
    }
    // Compares the file left by the last iteration, after the timed loop has ended.
    if (ReadFile("out.csv") != PlainCsv(items))
        state.SkipWithError("the export wrote other bytes than the plain loop");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExportCSV)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainWriteOfTheSameBytes(benchmark::State& state)
{
    FolderFor(1000);
    const std::vector<TOrmStock> items = ExportItems(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove("plain.csv");
        state.ResumeTiming();
        // Building the text is timed together with writing and syncing it, since the export also
        // has to format its records.
        if (!WriteAndSync("plain.csv", PlainCsv(items)))
            state.SkipWithError("write failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainWriteOfTheSameBytes)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------- memory

// The peak resident size of this process (its own, not one inherited
// through exec as getrusage's would be), in bytes.
int64_t OwnPeakRss()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The kernel gives the value in kB after the six characters "VmHWM:"; stoll skips the blanks
    // and stops before the unit. A line with 51200 kB returns 52428800.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return -1;
}

// The peak resident size in bytes of this program run again as a child with
// these arguments, which it writes to "peak.txt"; -1 when it failed.
int64_t ChildPeakRss(const std::vector<std::string>& args)
{
    // Removes the previous child's answer, so that a child that writes nothing cannot pass off an
    // old figure as its own.
    QFile::remove("peak.txt");
    std::vector<char*> argv;
    std::string self = "/proc/self/exe";
    argv.push_back(self.data());
    // argv needs writable character pointers, so the arguments are copied; copies and self must
    // stay untouched until the spawn returns.
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The child inherits the working directory, so both sides mean the same "peak.txt". Failure
    // comes back as a nonzero error number.
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    std::ifstream peak("peak.txt");
    // Reading from a file that could not be opened leaves this -1 in place.
    int64_t bytes = -1;
    peak >> bytes;
    return bytes;
}

void WritePeak()
{
    std::ofstream("peak.txt") << OwnPeakRss();
}

void BM_ImportPeakMemory(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    Folder& folder = FolderFor(rows);
    // No store of this process stays open while the children import.
    delete DataMan;
    DataMan = nullptr;
    const double fileBytes = static_cast<double>(QFileInfo(QString::fromStdString(folder.CsvFile)).size());
    int64_t peak = 0, bare = 0;
    for (auto _ : state) {
        // The child compares the count of the whole table with rows, so it has to start without a
        // store from an earlier run.
        QFile::remove("stock.db");
        peak = ChildPeakRss({"--import-child", folder.CsvFile, std::to_string(rows)});
        bare = ChildPeakRss({"--bare-child"});
    }
    if (peak < 0 || bare < 0)
        state.SkipWithError("the child failed");
    state.counters["file_MB"] = fileBytes / 1e6;
    state.counters["import_peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["bare_peak_MB"] = static_cast<double>(bare) / 1e6;
    // A 150 MB file with a 300 MB peak gives 2. The peak includes the program's own start, which
    // bare_peak_MB shows separately.
    state.counters["peak_per_file"] = static_cast<double>(peak) / fileBytes;
}
BENCHMARK(BM_ImportPeakMemory)->Arg(900000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The child's side: imports the file into a new "stock.db" beside it.
int ImportChild(const std::string& file, int rows)
{
    QDir::setCurrent(QFileInfo(QString::fromStdString(file)).path());
    DataMan = new TDataMan;
    ImportStockCSV(QString::fromStdString(file), DataMan->FClient->Orm());
    auto table = DataMan->FClient->Orm().ExecuteList({&TOrmStock::OrmClass()}, "SELECT count(*) FROM Stock");
    const bool ok = table && std::stoll(table->GetU(1, 0)) == rows;
    delete DataMan;
    DataMan = nullptr;
    // The figure is a high-water mark, so deleting the store first does not lower it. It is
    // written even when the count is wrong; the exit code 1 then makes ChildPeakRss return -1.
    WritePeak();
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform when the application object is built, so the variable has to be set
    // before that.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    // The child modes come after the application object, so both children carry the same start-up
    // cost, and before benchmark::Initialize, because the argument check below would reject their
    // flags.
    if (argc == 4 && std::strcmp(argv[1], "--import-child") == 0)
        return ImportChild(argv[2], std::atoi(argv[3]));
    if (argc == 2 && std::strcmp(argv[1], "--bare-child") == 0) {
        WritePeak();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closes the store that the last benchmark may have left open, while the application object
    // and the temporary folders still exist.
    delete DataMan;
    DataMan = nullptr;
    return 0;
}

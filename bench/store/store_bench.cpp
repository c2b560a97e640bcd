// Loading every one of 100 000 stored items through the record-list query,
// beside a plain sqlite3 loop that reads the same rows into structs.
#include "BenchStore.h"
#include "Orm.h"
#include "uData.h"
#include "ustock_model.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 100000;

struct PlainItem {
    int64_t id = 0;
    std::string serial, material, technology, module, localDescr, dopDescr, notes;
    bool active = false, printFlag = false;
    double quantity = 0;
};

// A folder holding "stock.db" with kItems rows, made once per run.
class Fixture {
public:
    Fixture()
    {
        // Must come before SeedStock, as "stock.db" and later "copy.db" are named relative to the
        // working folder.
        QDir::setCurrent(m_dir.path());
        SeedStock(kItems, [](int i, TOrmStock& s) {
            s.SerialNo = "SN" + std::to_string(100000 + i);
            s.MaterialNo = "MAT-" + std::to_string(i % 977);
            s.SetTechnology("Tech" + std::to_string(i % 13));
            s.SetModule("Module " + std::to_string(i % 101));
            s.DOPDescr = "DOP description " + std::to_string(i % 57);
            s.Notes = i % 3 ? "" : "a note\nwith two lines";
            // One item in five is inactive, which leaves 80 000 active; both benchmarks still
            // check for all kItems rows.
            s.IsActive = i % 5 != 0;
            s.Quantity = i * 2500;
        });
        DataMan = new TDataMan;
    }
    // Runs before m_dir is destroyed, so the store is deleted by the time the folder and its files
    // are removed.
    ~Fixture()
    {
        delete DataMan;
        DataMan = nullptr;
    }

private:
    QTemporaryDir m_dir;
};

Fixture& Data()
{
    static Fixture fixture;
    return fixture;
}

std::string Text(sqlite3_stmt* st, int col)
{
    // The text is fetched first, because sqlite3_column_bytes then gives the length of that UTF-8
    // form; SQL NULL arrives as a null pointer and becomes an empty string.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

// SQLite hands over lengths because the text need not end in a zero byte, hence the pairs of
// pointer and length.
int Collate(void*, int an, const void* a, int bn, const void* b)
{
    return SystemNoCaseCompare({static_cast<const char*>(a), static_cast<size_t>(an)},
                               {static_cast<const char*>(b), static_cast<size_t>(bn)});
}

void BM_PlainSqliteLoop(benchmark::State& state)
{
    Data();
    // The store holds the file exclusively, so the baseline reads a copy.
    static const bool copied = [] {
        // The library may call this function several times while it settles the iteration count,
        // so the copy is made once. QFile::copy does not overwrite an existing file, hence the
        // removal, and the store is closed for the copying and opened again for
        // BM_RetrieveListAll.
        QFile::remove("copy.db");
        delete DataMan;
        QFile::copy("stock.db", "copy.db");
        DataMan = new TDataMan;
        return true;
    }();
    (void)copied;
    sqlite3* db = nullptr;
    sqlite3_open_v2("copy.db", &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA cache_size=10000", nullptr, nullptr, nullptr);
    sqlite3_create_collation(db, "SYSTEMNOCASE", SQLITE_UTF8, nullptr, Collate);
    for (auto _ : state) {
        std::vector<PlainItem> items;
        items.reserve(kItems);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db,
                           "SELECT ID,SerialNo,MaterialNo,Technology,Module,LocalDescr,DOPDescr,Notes,IsActive,"
                           "PrintFlag,Quantity FROM Stock",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            PlainItem it;
            it.id = sqlite3_column_int64(st, 0);
            // Column numbers follow the order of the SELECT list, counted from 0, so the two must
            // change together.
            it.serial = Text(st, 1);
            it.material = Text(st, 2);
            it.technology = Text(st, 3);
            it.module = Text(st, 4);
            it.localDescr = Text(st, 5);
            it.dopDescr = Text(st, 6);
            it.notes = Text(st, 7);
            it.active = sqlite3_column_int64(st, 8) != 0;
            it.printFlag = sqlite3_column_int64(st, 9) != 0;
            it.quantity = sqlite3_column_double(st, 10);
            items.push_back(std::move(it));
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(items.data());
        // This also catches a failed prepare: stepping a null statement yields no row, so items
        // stays empty.
        if (items.size() != kItems)
            state.SkipWithError("wrong row count");
    }
    sqlite3_close(db);
}
BENCHMARK(BM_PlainSqliteLoop)->Unit(benchmark::kMillisecond);

void BM_RetrieveListAll(benchmark::State& state)
{
    Data();
    // Fetched on each call, as BM_PlainSqliteLoop deletes DataMan and makes a new one, which would
    // leave an older reference dangling.
    IRestOrm& orm = DataMan->FClient->Orm();
    for (auto _ : state) {
        auto list = orm.RetrieveList<TOrmStock>("", {}, "");
        benchmark::DoNotOptimize(list.get());
        if (!list || list->Count() != kItems)
            state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_RetrieveListAll)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

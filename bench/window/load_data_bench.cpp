// Reloading the main window's list from 100 000 stored items (query, one row
// per record, automatic sorting), beside the record-list query alone; and one
// keystroke's filter pass over those rows, beside a plain search of the same
// records.
#include "BenchStore.h"
#include "Forms.h"
#include "uData.h"
#include "ustock_main.h"
#include "ustock_model.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 100000;

// A folder holding "stock.db" with kItems items, every one active, and the
// main window open on it.
class Fixture {
public:
    Fixture()
    {
        QDir::setCurrent(m_dir.path());
        SeedStock(kItems, [](int i, TOrmStock& s) {
            s.SerialNo = "SN" + std::to_string((i * 7919) % kItems);
            s.MaterialNo = "MAT-" + std::to_string(i % 977);
            s.SetTechnology("Tech" + std::to_string(i % 13));
            s.SetModule("Module " + std::to_string(i % 101));
            s.DOPDescr = "DOP description " + std::to_string(i % 57);
            s.Notes = i % 3 ? "" : "a note\nwith two lines";
            s.IsActive = true;
            s.Quantity = i * 2500;
        });
        Window = std::make_unique<TStock_MAIN>();
    }

    std::unique_ptr<TStock_MAIN> Window;

private:
    QTemporaryDir m_dir;
};

Fixture& Data()
{
    static Fixture fixture;
    return fixture;
}

int CompareBytes(const std::string& a, const std::string& b)
{
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    return c != 0 ? c : (a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0);
}

void BM_RecordListQueryAlone(benchmark::State& state)
{
    Data();
    for (auto _ : state) {
        auto list = DataMan->FClient->Orm().RetrieveList<TOrmStock>("IsActive=?", {int64_t(1)});
        benchmark::DoNotOptimize(list->Count());
    }
}
BENCHMARK(BM_RecordListQueryAlone)->Unit(benchmark::kMillisecond);

void RunLoadData(benchmark::State& state)
{
    TStock_MAIN& w = *Data().Window;
    for (auto _ : state) {
        w.LoadData();
        // Reading the first row makes sure every deferred sort has run.
        benchmark::DoNotOptimize(w.GetRecord(w.ui.LVST->GetFirst()));
    }
    state.counters["rows"] = w.ui.LVST->VisibleCount();
}

// A header click as the user makes it, plain or with Ctrl.
void ClickHeader(TStock_MAIN& w, int column, bool ctrl)
{
    TVTHeaderHitInfo hit;
    hit.Button = TMouseButton::mbLeft;
    hit.Shift = ctrl ? Qt::ControlModifier : Qt::NoModifier;
    hit.Column = column;
    w.LVSTHeaderClick(&w.ui.LVST->Header(), hit);
}

void BM_LoadDataWithoutSortKeys(benchmark::State& state)
{
    RunLoadData(state);
}
BENCHMARK(BM_LoadDataWithoutSortKeys)->Unit(benchmark::kMillisecond);

// The window's own compare event with the keys Module, then Serial No.
void BM_LoadDataSortedByModuleThenSerialNo(benchmark::State& state)
{
    TStock_MAIN& w = *Data().Window;
    ClickHeader(w, 4, false);
    ClickHeader(w, 1, true);
    RunLoadData(state);
    // Ctrl+clicks drop the keys again: each turns an ascending key descending, then drops it.
    for (int column : {1, 1, 4, 4})
        ClickHeader(w, column, true);
}
BENCHMARK(BM_LoadDataSortedByModuleThenSerialNo)->Unit(benchmark::kMillisecond);

// What sorting alone costs: the same stable sort over the record pointers of
// one query's answer, with no list control in between.
void BM_PlainStableSortByModuleThenSerialNo(benchmark::State& state)
{
    Data();
    const auto list = DataMan->FClient->Orm().RetrieveList<TOrmStock>("IsActive=?", {int64_t(1)});
    std::vector<const TOrmStock*> stored;
    for (const TOrmStock* rec : *list)
        stored.push_back(rec);
    for (auto _ : state) {
        std::vector<const TOrmStock*> rows = stored;
        std::stable_sort(rows.begin(), rows.end(), [](const TOrmStock* later, const TOrmStock* earlier) {
            int result = CompareBytes(earlier->Module(), later->Module());
            if (result == 0)
                result = CompareBytes(earlier->SerialNo, later->SerialNo);
            return result > 0;
        });
        benchmark::DoNotOptimize(rows.front());
    }
}
BENCHMARK(BM_PlainStableSortByModuleThenSerialNo)->Unit(benchmark::kMillisecond);

// One keystroke in the find panel: every row's search text built anew and
// searched, every row's flag set, inside one update bracket. Alternates two
// texts so that each pass changes flags.
void BM_ApplyFilter(benchmark::State& state)
{
    TStock_MAIN& w = *Data().Window;
    w.LoadData();
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        w.ApplyFilter(narrow ? "Module 7" : "Module");
        benchmark::DoNotOptimize(w.ui.LVST->VisibleCount());
    }
    w.ApplyFilter("");
}
BENCHMARK(BM_ApplyFilter)->Unit(benchmark::kMillisecond);

// The search alone: the same texts searched over the records, no list control.
void BM_PlainSearchOfTheRecords(benchmark::State& state)
{
    Data();
    const auto list = DataMan->FClient->Orm().RetrieveList<TOrmStock>("IsActive=?", {int64_t(1)});
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        const std::string filter = narrow ? "Module 7" : "Module";
        int hits = 0;
        for (const TOrmStock* rec : *list)
            hits += rec->GetSearchText().find(filter) != std::string::npos;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_PlainSearchOfTheRecords)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Data().Window.reset();
    return 0;
}

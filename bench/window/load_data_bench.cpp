// The main window's list over 100 000 and 1 000 000 stored items, one in
// twenty of them inactive, each beside the plain work it has to do:
// - the reload (query, one row per record, automatic sorting) beside the
//   record-list query alone;
// - one keystroke's filter pass beside a plain search of the same records,
//   and the whole keystroke with the list's layout and repaint;
// - one header click's sort beside a plain stable sort with the same
//   comparisons (std::stable_sort, and the list's own merge sort), and the
//   whole click with the layout and repaint.
// The argument is the number of stored items.
#include "BenchStore.h"
#include "Forms.h"
#include "MergeSort.h"
#include "uData.h"
#include "uSortObj.h"
#include "ustock_main.h"
#include "ustock_model.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A folder holding "stock.db" with the items, and the main window open on it.
class Fixture {
public:
    explicit Fixture(int items) : Items(items)
    {
        QDir::setCurrent(m_dir.path());
        SeedStock(items, [items](int i, TOrmStock& s) {
            s.SerialNo = "SN" + std::to_string((int64_t(i) * 7919) % items);
            s.MaterialNo = "MAT-" + std::to_string(i % 977);
            s.SetTechnology("Tech" + std::to_string(i % 13));
            s.SetModule("Module " + std::to_string(i % 101));
            s.DOPDescr = "DOP description " + std::to_string(i % 57);
            s.Notes = i % 3 ? "" : "a note " + std::to_string((i * 31) % 1000) + "\r\nwith two lines";
            s.IsActive = i % 20 != 0;
            s.Quantity = int64_t(i) * 2500;
        });
        Window = std::make_unique<TStock_MAIN>();
        Window->resize(1175, 700);
        Window->show();
    }

    const int Items;
    std::unique_ptr<TStock_MAIN> Window;

private:
    QTemporaryDir m_dir;
};

// One store at a time, so that a million items are not held twice.
std::unique_ptr<Fixture> fixture;

Fixture& Data(const benchmark::State& state)
{
    const int items = int(state.range(0));
    if (!fixture || fixture->Items != items) {
        fixture.reset();
        fixture = std::make_unique<Fixture>(items);
    }
    return *fixture;
}

std::unique_ptr<TObjectList<TOrmStock>> ActiveRecords()
{
    return DataMan->FClient->Orm().RetrieveList<TOrmStock>("IsActive=?", {int64_t(1)});
}

// The baselines work on the very records the list shows, freshly reloaded,
// in the store's order: where the records lie in memory weighs as much as
// the work itself.
std::vector<const TOrmStock*> ShownRecords(TStock_MAIN& w)
{
    w.LoadData();
    std::vector<const TOrmStock*> rows;
    rows.reserve(size_t(w.ui.LVST->RootNodeCount()));
    for (PVirtualNode node = w.ui.LVST->GetFirst(); node; node = w.ui.LVST->GetNext(node))
        rows.push_back(w.GetRecord(node));
    return rows;
}

int CompareBytes(const std::string& a, const std::string& b)
{
    const int c = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    return c != 0 ? c : (a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0);
}

// Layout and repaint of the list as the event loop would do them next.
void Repaint(TStock_MAIN& w)
{
    w.ui.LVST->view()->viewport()->repaint();
}

void BM_RecordListQueryAlone(benchmark::State& state)
{
    Data(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(ActiveRecords()->Count());
}

void RunLoadData(benchmark::State& state)
{
    TStock_MAIN& w = *Data(state).Window;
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

// Drops the sort keys of the columns: a Ctrl+click turns an ascending key
// descending and drops a descending one.
void DropSortKeys(TStock_MAIN& w, std::initializer_list<int> columns)
{
    for (int column : columns) {
        while (w.ui.LVST->Header().Columns()[column].ImageIndex() != -1)
            ClickHeader(w, column, true);
    }
}

void BM_LoadDataWithoutSortKeys(benchmark::State& state)
{
    RunLoadData(state);
}

// The window's own compare event with the keys Module, then Serial No.
void BM_LoadDataSortedByModuleThenSerialNo(benchmark::State& state)
{
    TStock_MAIN& w = *Data(state).Window;
    ClickHeader(w, 4, false);
    ClickHeader(w, 1, true);
    RunLoadData(state);
    DropSortKeys(w, {1, 4});
}

// What sorting alone costs: the same stable sort over the record pointers of
// one query's answer, with no list control in between.
void BM_PlainStableSortByModuleThenSerialNo(benchmark::State& state)
{
    const std::vector<const TOrmStock*> stored = ShownRecords(*Data(state).Window);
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

// Two texts in turn, so that each pass changes flags.
const char* FilterText(bool narrow)
{
    return narrow ? "Module 7" : "Module";
}

// One keystroke's pass: every row's search text built anew and searched,
// every row's flag set, inside one update bracket.
void BM_ApplyFilter(benchmark::State& state)
{
    TStock_MAIN& w = *Data(state).Window;
    w.LoadData();
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        w.ApplyFilter(FilterText(narrow));
        benchmark::DoNotOptimize(w.ui.LVST->VisibleCount());
    }
    w.ApplyFilter("");
    state.counters["rows"] = w.ui.LVST->VisibleCount();
}

// The whole keystroke: the edit's change handler with the status text, then
// the list's layout and repaint.
void BM_FilterKeystroke(benchmark::State& state)
{
    TStock_MAIN& w = *Data(state).Window;
    w.LoadData();
    Repaint(w);
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        w.ui.edt_Filter->setText(QString::fromLatin1(FilterText(narrow)));
        Repaint(w);
    }
    w.ui.edt_Filter->setText(QString());
}

// The search alone: the same texts searched over the records, no list control.
void BM_PlainSearchOfTheRecords(benchmark::State& state)
{
    const std::vector<const TOrmStock*> records = ShownRecords(*Data(state).Window);
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        const std::string filter = FilterText(narrow);
        int hits = 0;
        for (const TOrmStock* rec : records)
            hits += rec->GetSearchText().find(filter) != std::string::npos;
        benchmark::DoNotOptimize(hits);
    }
}

// Plain clicks on one header: each click flips the direction and sorts.
void RunHeaderClicks(benchmark::State& state, int column, bool repaint)
{
    TStock_MAIN& w = *Data(state).Window;
    w.LoadData();
    Repaint(w);
    for (auto _ : state) {
        ClickHeader(w, column, false);
        if (repaint)
            Repaint(w);
    }
    DropSortKeys(w, {column});
    state.counters["rows"] = w.ui.LVST->VisibleCount();
}

// The same sort without the list: the records in the list's starting order,
// sorted by the window's own comparison for the key, its direction flipped
// every time; by std::stable_sort, or by the merge sort the list uses.
void RunPlainSort(benchmark::State& state, int column, bool listsMergeSort = false)
{
    std::vector<const TOrmStock*> rows = ShownRecords(*Data(state).Window);
    TSortList keys;
    for (auto _ : state) {
        keys.SetSingle(column);
        const TSortObj& key = *keys.FList.front();
        const auto laterFirst = [&](const TOrmStock* later, const TOrmStock* earlier) {
            return TStock_MAIN::CompareByKey(key, *earlier, *later) > 0;
        };
        if (listsMergeSort)
            StableMergeSort(rows, laterFirst);
        else
            std::stable_sort(rows.begin(), rows.end(), laterFirst);
        benchmark::DoNotOptimize(rows.front());
    }
}

void BM_HeaderClickSortModule(benchmark::State& state) { RunHeaderClicks(state, 4, false); }
void BM_HeaderClickModule(benchmark::State& state) { RunHeaderClicks(state, 4, true); }
void BM_PlainStableSortModule(benchmark::State& state) { RunPlainSort(state, 4); }
void BM_PlainMergeSortModule(benchmark::State& state) { RunPlainSort(state, 4, true); }

// The Notes column compares the cell texts, built anew at every comparison.
void BM_HeaderClickSortNotes(benchmark::State& state) { RunHeaderClicks(state, 8, false); }
void BM_HeaderClickNotes(benchmark::State& state) { RunHeaderClicks(state, 8, true); }
void BM_PlainStableSortNotes(benchmark::State& state) { RunPlainSort(state, 8); }
void BM_PlainMergeSortNotes(benchmark::State& state) { RunPlainSort(state, 8, true); }

// Every benchmark at one size before any at the next, so that each store is built once.
void RegisterAll()
{
    const std::pair<const char*, void (*)(benchmark::State&)> benchmarks[] = {
        {"BM_RecordListQueryAlone", BM_RecordListQueryAlone},
        {"BM_LoadDataWithoutSortKeys", BM_LoadDataWithoutSortKeys},
        {"BM_LoadDataSortedByModuleThenSerialNo", BM_LoadDataSortedByModuleThenSerialNo},
        {"BM_PlainStableSortByModuleThenSerialNo", BM_PlainStableSortByModuleThenSerialNo},
        {"BM_ApplyFilter", BM_ApplyFilter},
        {"BM_FilterKeystroke", BM_FilterKeystroke},
        {"BM_PlainSearchOfTheRecords", BM_PlainSearchOfTheRecords},
        {"BM_HeaderClickSortModule", BM_HeaderClickSortModule},
        {"BM_HeaderClickModule", BM_HeaderClickModule},
        {"BM_PlainStableSortModule", BM_PlainStableSortModule},
        {"BM_PlainMergeSortModule", BM_PlainMergeSortModule},
        {"BM_HeaderClickSortNotes", BM_HeaderClickSortNotes},
        {"BM_HeaderClickNotes", BM_HeaderClickNotes},
        {"BM_PlainStableSortNotes", BM_PlainStableSortNotes},
        {"BM_PlainMergeSortNotes", BM_PlainMergeSortNotes},
    };
    for (const int items : {100000, 1000000}) {
        for (const auto& [name, run] : benchmarks)
            benchmark::RegisterBenchmark(name, run)->Arg(items)->Unit(benchmark::kMillisecond);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixture.reset();
    return 0;
}

// Filling the list under automatic sorting, against a plain std::stable_sort
// of the same rows with the same comparison, and one filter pass against
// setting the same flags in a plain vector. The argument is the row count.
#include "VirtualStringTree.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Compares a TVirtualStringTree with plain vectors on the same generated rows. records() builds
// the full million once, and firstRecords hands out pointers to the leading part, which the tree
// takes as node data and the baseline sorts directly. fill and plainStableSort share
// compareRecords, and their flag chooses between that comparison and none at all. No benchmark
// argument may exceed this constant, since firstRecords does not check its index.
constexpr int kMaxRows = 1000000;

struct Record {
    std::string technology;
    std::string serial;
};

const std::vector<Record>& records()
{
    static const std::vector<Record> rows = [] {
        // The fixed seed yields the same rows on every run. With 20 technologies, a million rows
        // put about 50000 in each, so the serial number often has to decide.
        std::mt19937 random(42);
        std::uniform_int_distribution<int> tech(0, 19);
        std::uniform_int_distribution<int> serial(0, 9999999);
        std::vector<Record> result(kMaxRows);
        for (Record& r : result) {
            r.technology = "TECH-" + std::to_string(tech(random));
            r.serial = "SN" + std::to_string(serial(random));
        }
        return result;
    }();
    return rows;
}

// Orders by unsigned byte values, with the shorter text first when one begins with the other.
// "TECH-1" comes before "TECH-10" by length, and "TECH-10" before "TECH-2" because '1' is less
// than '2'.
int byteCompare(const std::string& a, const std::string& b)
{
    const int common = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
    if (common != 0)
        return common;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int compareRecords(const Record& a, const Record& b)
{
    const int first = byteCompare(a.technology, b.technology);
    return first != 0 ? first : byteCompare(a.serial, b.serial);
}

// The first `count` records.
std::vector<const Record*> firstRecords(int64_t count)
{
    std::vector<const Record*> rows;
    for (int64_t i = 0; i < count; ++i)
        rows.push_back(&records()[size_t(i)]);
    return rows;
}

void fill(benchmark::State& state, bool twoFields)
{
    TVirtualStringTree tree;
    // Without twoFields the handler leaves result as the tree passed it in. The node data is the
    // Record pointer given to AddChild; the const_cast there only fits its parameter, and the
    // comparison merely reads the record.
    tree.OnCompareNodes = [twoFields](TVirtualStringTree* sender, PVirtualNode a, PVirtualNode b, int, int& result) {
        if (twoFields)
            result = compareRecords(*static_cast<const Record*>(sender->GetNodeData(a)),
                *static_cast<const Record*>(sender->GetNodeData(b)));
    };
    const std::vector<const Record*> rows = firstRecords(state.range(0));
    for (auto _ : state) {
        // Clearing the previous fill is part of the measured time from the second iteration on.
        tree.Clear();
        for (const Record* r : rows)
            tree.AddChild(nullptr, const_cast<Record*>(r));
        benchmark::DoNotOptimize(tree.VisibleCount()); // the count makes the list sort
        benchmark::DoNotOptimize(tree.GetFirst());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void plainStableSort(benchmark::State& state, bool twoFields)
{
    const std::vector<const Record*> rows = firstRecords(state.range(0));
    for (auto _ : state) {
        // The sort works in place, so each iteration starts from a fresh copy; otherwise the
        // second would sort rows already in order.
        std::vector<const Record*> order = rows;
        std::stable_sort(order.begin(), order.end(), [twoFields](const Record* a, const Record* b) {
            // With twoFields false no row is ever less than another, so all count as equal and the
            // stable sort keeps their order.
            return twoFields && compareRecords(*a, *b) < 0;
        });
        benchmark::DoNotOptimize(order.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One filter pass over the full list: every other row hidden, then all shown
// again; the baseline sets the same flags in a plain vector.
void BM_FilterPass(benchmark::State& state)
{
    TVirtualStringTree tree;
    for (const Record* r : firstRecords(state.range(0)))
        tree.AddChild(nullptr, const_cast<Record*>(r));
    // The nodes are collected once, outside the timed loop, so walking the tree is not measured.
    std::vector<PVirtualNode> nodes;
    for (PVirtualNode n = tree.GetFirst(); n; n = tree.GetNext(n))
        nodes.push_back(n);
    for (auto _ : state) {
        // Each pass sets all its flags inside one update bracket. The first hides the even
        // positions, 50000 of 100000 rows, and the second shows them again, so every iteration
        // starts from the same state.
        tree.BeginUpdate();
        for (size_t i = 0; i < nodes.size(); ++i)
            tree.SetFiltered(nodes[i], i % 2 == 0);
        tree.EndUpdate();
        benchmark::DoNotOptimize(tree.VisibleCount());
        tree.BeginUpdate();
        for (PVirtualNode n : nodes)
            tree.SetFiltered(n, false);
        tree.EndUpdate();
    }
    // Two passes per iteration touch each row twice, so 100000 rows count as 200000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

void BM_FilterPass_PlainFlags(benchmark::State& state)
{
    std::vector<char> hidden(size_t(state.range(0)), 0);
    for (auto _ : state) {
        for (size_t i = 0; i < hidden.size(); ++i)
            hidden[i] = i % 2 == 0;
        // Counting the zeros gives the number of rows still shown, the counterpart of the tree's
        // VisibleCount.
        benchmark::DoNotOptimize(std::count(hidden.begin(), hidden.end(), 0));
        std::fill(hidden.begin(), hidden.end(), 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

void BM_AutoSort_NoCompareResult(benchmark::State& state) { fill(state, false); }
void BM_StableSort_NoCompareResult(benchmark::State& state) { plainStableSort(state, false); }
void BM_AutoSort_TwoTextFields(benchmark::State& state) { fill(state, true); }
void BM_StableSort_TwoTextFields(benchmark::State& state) { plainStableSort(state, true); }

BENCHMARK(BM_AutoSort_NoCompareResult)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StableSort_NoCompareResult)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoSort_TwoTextFields)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StableSort_TwoTextFields)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterPass)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterPass_PlainFlags)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // A variable that is set but empty is replaced too. This must precede the QApplication, which
    // reads it when it is built.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

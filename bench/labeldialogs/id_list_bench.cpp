// The ID list of a label job: every row of 100 000 selected in the main
// window and joined by GetSelectedIDs, beside a plain join of the same IDs.
#include "BenchStore.h"
#include "Forms.h"
#include "uData.h"
#include "ustock_main.h"
#include "ustock_model.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kItems = 100000;

// "stock.db" with kItems active items and the main window open on it.
class Fixture {
public:
    Fixture()
    {
        QDir::setCurrent(m_dir.path());
        SeedStock(kItems, [](int i, TOrmStock& s) {
            s.SerialNo = "SN" + std::to_string(i);
            s.MaterialNo = "MAT-" + std::to_string(i % 977);
            s.IsActive = true;
        });
        Window = std::make_unique<TStock_MAIN>();
        for (PVirtualNode n = Window->ui.LVST->GetFirst(); n; n = Window->ui.LVST->GetNext(n))
            IDs.push_back(Window->GetRecord(n)->ID);
    }

    std::unique_ptr<TStock_MAIN> Window;
    std::vector<TID> IDs;

private:
    QTemporaryDir m_dir;
};

Fixture& Data()
{
    static Fixture fixture;
    return fixture;
}

void BM_GetSelectedIDsAllRows(benchmark::State& state)
{
    TStock_MAIN& w = *Data().Window;
    w.ui.LVST->view()->selectAll();
    for (auto _ : state) {
        const QString ids = w.GetSelectedIDs();
        benchmark::DoNotOptimize(ids.size());
    }
}
BENCHMARK(BM_GetSelectedIDsAllRows)->Unit(benchmark::kMillisecond);

// Baseline: the same IDs joined straight from a vector.
void BM_JoinIDsBaseline(benchmark::State& state)
{
    const std::vector<TID>& source = Data().IDs;
    for (auto _ : state) {
        QStringList ids;
        for (TID id : source)
            ids << QString::number(id);
        const QString joined = ids.join(QLatin1Char(','));
        benchmark::DoNotOptimize(joined.size());
    }
}
BENCHMARK(BM_JoinIDsBaseline)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Data().Window.reset();
    return 0;
}

// 1000 label pages built and saved as PDF, beside the same number of pages
// of the same size drawn with QPainter straight into Qt's PDF writer.
#include "frxRender.h"
#include "uLabelPages.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPages = 1000;

QString serial(int i)
{
    // Starting at 100000 gives every serial six digits, SN-100000 to SN-100999, so all barcodes
    // encode the same number of characters.
    return QStringLiteral("SN-%1").arg(100000 + i);
}

void buildLabels(TfrxReport& report)
{
    for (int i = 0; i < kPages; ++i)
        AddLabelPage12mm(report, QStringLiteral("MAT-%1").arg(i), serial(i),
                         QStringLiteral("Copper: Line card %1").arg(i % 17), QStringLiteral("Arial"),
                         QStringLiteral("Arial"), false, false, 11, 3.0L);
}

void BM_LabelPagesToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("labels.pdf"));
    for (auto _ : state) {
        // AddLabelPage12mm appends, so each pass needs a new report; a reused one would hold 2000
        // pages in the second pass.
        TfrxReport report;
        buildLabels(report);
        frxSaveToPdf(report, file);
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_LabelPagesToPdf)->Unit(benchmark::kMillisecond);

void BM_BaselinePainterToPdf(benchmark::State& state)
{
    // The same paper sizes as the labels, worked out once outside the timing.
    TfrxReport sizes;
    buildLabels(sizes);
    std::vector<QSizeF> paper;
    for (int i = 0; i < kPages; ++i)
        paper.emplace_back(static_cast<double>(sizes.Pages(i).PaperWidth()),
                           static_cast<double>(sizes.Pages(i).PaperHeight()));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("baseline.pdf"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(11);
    for (auto _ : state) {
        QPdfWriter writer(file);
        // At 1200 dots per inch a millimetre is about 47 units, so the text baselines at 200 and
        // 430 lie roughly 4.2 and 9.1 mm down the 12 mm page.
        writer.setResolution(1200);
        QPainter painter;
        for (int i = 0; i < kPages; ++i) {
            // A new layout takes hold when a page starts, so it is set before begin for page 0 and
            // before newPage for the others.
            writer.setPageLayout(QPageLayout(QPageSize(paper[static_cast<size_t>(i)],
                                                       QPageSize::Millimeter),
                                             QPageLayout::Portrait, QMarginsF()));
            if (i == 0)
                painter.begin(&writer);
            else
                writer.newPage();
            painter.setFont(font);
            painter.drawText(QPointF(140, 200), QStringLiteral("MAT-%1").arg(i));
            painter.drawText(QPointF(140, 430), QStringLiteral("Copper: Line card %1").arg(i % 17));
            painter.fillRect(QRectF(2000, 50, 1800, 400), Qt::black);
        }
        // Ending the painter finishes the PDF; this happens inside the loop so that the work is
        // timed as well.
        painter.end();
    }
    state.SetItemsProcessed(state.iterations() * kPages);
}
BENCHMARK(BM_BaselinePainterToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is constructed, so the variable
    // has to be set before that; a value already present is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

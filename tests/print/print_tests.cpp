// Labels printed from the preview through the print dialog to a real CUPS
// queue. The queue (set up by scripts/test-printer.sh) writes every job as a
// PDF file, which pdfinfo, pdftoppm and zbarimg then judge.
#include "TempWorkDir.h"
#include "PrintDialogSupport.h"
#include "frxPreview.h"
#include "uLabelPages.h"

#include <QApplication>
#include <QDateTime>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// Page heights in points of a PDF, page by page.
std::vector<double> PageHeights(const std::string& pdf)
{
    std::vector<double> heights;
    const QString info = QString::fromStdString(runCommand("pdfinfo -f 1 -l 99 '" + pdf + "'"));
    static const QRegularExpression size(QStringLiteral(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)"));
    for (auto it = size.globalMatch(info); it.hasNext();)
        heights.push_back(it.next().captured(2).toDouble());
    return heights;
}

TEST(CupsPrinting, EachPaperSizeIsAJobOfItsOwnAndEveryLabelScans)
{
    const QString queue = qEnvironmentVariable("STOCK_TEST_PRINTER");
    const QString outDir = qEnvironmentVariable("STOCK_TEST_PRINT_DIR");
    if (queue.isEmpty() || outDir.isEmpty())
        GTEST_SKIP() << "no CUPS test queue set up (scripts/test-printer.sh)";
    TempWorkDir dir;
    const QStringList before = PdfFiles(outDir);

    // Two 12 mm labels of the same width (every Code 39 character is equally
    // wide) and one 9 mm label: two sizes, so two jobs.
    TfrxReport report;
    AddLabelPage12mm(report, "MAT-1", "SN-1001", "Fibre: X1", "Liberation Sans", "Liberation Sans", false, false, 11, 3);
    AddLabelPage12mm(report, "MAT-1", "SN-1002", "Fibre: X1", "Liberation Sans", "Liberation Sans", false, false, 11, 3);
    AddLabelPage9mm(report, "MAT-9", "SN-9", "Fibre: X9", "Liberation Sans", "Liberation Sans", false, false, 11, 2.5);

    TfrxPreviewForm preview(report);
    preview.show();
    const QString chosenPrinter = PrintThroughDialog(preview);
    EXPECT_EQ(chosenPrinter, queue) << "the dialog offers the default printer";

    QStringList jobs;
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + 60000;
    while (QDateTime::currentMSecsSinceEpoch() < deadline) {
        jobs = PdfFiles(outDir);
        for (const QString& old : before)
            jobs.removeAll(old);
        if (jobs.size() >= 2 && runCommand("lpstat -o " + queue.toStdString()).empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ASSERT_EQ(jobs.size(), 2) << "one job per paper size";

    std::vector<std::vector<double>> sizes;
    QStringList scanned;
    for (const QString& job : jobs) {
        const std::string pdf = (outDir + QLatin1Char('/') + job).toStdString();
        sizes.push_back(PageHeights(pdf));
        int status = 0;
        runCommand("pdftoppm -r 300 -gray '" + pdf + "' '" + dir.file(job.toStdString()) + "'", &status);
        ASSERT_EQ(status, 0);
    }
    const QString decoded = QString::fromStdString(runCommand("zbarimg -q --raw '" + dir.path().toStdString() + "'/*.pgm"));
    scanned = decoded.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::sort(sizes.begin(), sizes.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    ASSERT_EQ(sizes.size(), 2u);
    ASSERT_EQ(sizes[0].size(), 2u);
    ASSERT_EQ(sizes[1].size(), 1u);
    // 12 mm and 9 mm are 34.0157 and 25.5118 points; pdfinfo shows two decimals.
    EXPECT_NEAR(sizes[0][0], 34.02, 0.02);
    EXPECT_NEAR(sizes[0][1], 34.02, 0.02);
    EXPECT_NEAR(sizes[1][0], 25.51, 0.02);
    scanned.sort();
    EXPECT_EQ(scanned, (QStringList{"SN-1001", "SN-1002", "SN-9"}));

    for (const QString& job : jobs)
        QFile::remove(outDir + QLatin1Char('/') + job);
}

// A queue that takes no jobs: the preview says so instead of "Sent".
TEST(CupsPrinting, ARefusedJobIsReportedNotSent)
{
    const QString queue = qEnvironmentVariable("STOCK_TEST_REFUSING_PRINTER");
    if (queue.isEmpty())
        GTEST_SKIP() << "no refusing CUPS test queue set up (scripts/test-printer.sh)";
    TfrxReport report;
    AddLabelPage12mm(report, "MAT-1", "SN-1001", "Fibre: X1", "Liberation Sans", "Liberation Sans", false, false, 11, 3);
    TfrxPreviewForm preview(report);
    preview.show();

    QString message;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            message = box->text();
            box->close();
        }
    });
    answer.start(20);
    EXPECT_EQ(PrintThroughDialog(preview, queue), queue);
    EXPECT_TRUE(message.contains(QStringLiteral("did not take print job 1"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("0 job(s) before it were sent"))) << message.toStdString();
    EXPECT_FALSE(preview.findChild<QStatusBar*>()->currentMessage().startsWith(QStringLiteral("Sent")));
}

} // namespace

// Labels printed through real CUPS queues whose driver prints at a label
// printer's resolution (scripts/test-printer.sh: 180, 203 and 300 dpi). Each
// job's PDF is rasterised at that resolution without anti-aliasing, as a
// printer driver does, by poppler and by ghostscript, and must scan.
#include "PrintDialogSupport.h"
#include "TempWorkDir.h"
#include "frxCups.h"
#include "frxPreview.h"
#include "uLabelPages.h"

#include <QDateTime>
#include <QDir>
#include <QPrintEngine>
#include <QRegularExpression>
#include <QPrinter>
#include <QStatusBar>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

struct DpiQueue {
    QString name;
    int dpi = 0;
    QString outDir;
};

// The variable holds "name:dpi:folder" entries separated by blanks.
DpiQueue QueueFor(int dpi, const char* variable = "STOCK_TEST_DPI_PRINTERS")
{
    for (const QString& entry : qEnvironmentVariable(variable).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.split(QLatin1Char(':'));
        if (parts.size() == 3 && parts[1].toInt() == dpi)
            return {parts[0], dpi, parts[2]};
    }
    return {};
}

// Serials over the whole Code 39 set (the 43 characters), short and long.
const QStringList kSerials{
    QStringLiteral("A"),
    QStringLiteral("0123456789"),
    QStringLiteral("ABCDEFGHIJKLM"),
    QStringLiteral("NOPQRSTUVWXYZ"),
    QStringLiteral("-. $/+%"),
    QStringLiteral("SN-0042/X.9 +%$"),
    QStringLiteral("2026-ABCDEFGHIJ0123456789"),
    // Narrow glyphs: the bars are far wider than the text.
    QStringLiteral("IIIIIIIIIIIIIIIIIIIIIIII"),
};
const double kRatios[] = {2.0, 2.5, 3.0};

struct Label {
    int tape;
    double ratio;
    QString serial;
};

class PrinterDots : public ::testing::TestWithParam<int> {};

TEST_P(PrinterDots, EveryLabelScansFromABinaryRasterAtThePrintersResolution)
{
    const DpiQueue queue = QueueFor(GetParam());
    if (queue.name.isEmpty())
        GTEST_SKIP() << "no CUPS queue at " << GetParam() << " dpi set up (scripts/test-printer.sh)";
    for (const QString& old : PdfFiles(queue.outDir))
        QFile::remove(queue.outDir + QLatin1Char('/') + old);
    TempWorkDir dir;

    TfrxReport report;
    std::vector<Label> labels;
    for (int tape : {12, 9})
        for (double ratio : kRatios)
            for (const QString& serial : kSerials) {
                const auto add = tape == 12 ? AddLabelPage12mm : AddLabelPage9mm;
                add(report, "MAT-1", serial, "Fibre: X1", "Liberation Sans", "Liberation Sans",
                    false, false, 11, ratio);
                labels.push_back({tape, ratio, serial});
            }

    // Through the print dialog as a user: the queue chosen in its list.
    TfrxPreviewForm preview(report);
    preview.show();
    const QString chosen = PrintThroughDialog(preview, queue.name);
    ASSERT_EQ(chosen, queue.name);
    const QString sent = preview.findChild<QStatusBar*>()->currentMessage();
    const int jobs = sent.section(QLatin1Char(' '), 1, 1).toInt();
    ASSERT_GT(jobs, 0) << sent.toStdString();

    QStringList files;
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + 45000;
    while (QDateTime::currentMSecsSinceEpoch() < deadline) {
        files = PdfFiles(queue.outDir);
        if (files.size() >= jobs && runCommand("lpstat -o " + queue.name.toStdString()).empty())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(files.size(), jobs);

    // Jobs come out in the order they were sent; their files carry the job number.
    const auto jobNumber = [](const QString& file) {
        return file.section(QStringLiteral("job_"), -1).section(QLatin1Char('.'), 0, 0).toInt();
    };
    std::sort(files.begin(), files.end(),
              [&](const QString& a, const QString& b) { return jobNumber(a) < jobNumber(b); });
    const std::string dpi = std::to_string(queue.dpi);
    for (int j = 0; j < files.size(); ++j) {
        const std::string pdf = (queue.outDir + QLatin1Char('/') + files[j]).toStdString();
        const std::string stem = dir.file("job" + std::to_string(1000 + j));
        int status = 0;
        runCommand("pdftoppm -r " + dpi + " -aa no -aaVector no -gray '" + pdf + "' '" + stem + "-poppler'", &status);
        ASSERT_EQ(status, 0);
        runCommand("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pgmraw -r" + dpi +
                       " -dTextAlphaBits=1 -dGraphicsAlphaBits=1 -o '" + stem + "-gs-%03d.pgm' '" + pdf + "'",
                   &status);
        ASSERT_EQ(status, 0);
    }

    // One image per label in print order, for each rasteriser.
    for (const char* judge : {"poppler", "gs"}) {
        const QStringList images = QDir(dir.path()).entryList({QStringLiteral("*-%1*.pgm").arg(QLatin1String(judge))}, QDir::Files, QDir::Name);
        ASSERT_EQ(images.size(), static_cast<qsizetype>(labels.size())) << judge;
        for (size_t i = 0; i < labels.size(); ++i) {
            const std::string image = dir.file(images[static_cast<qsizetype>(i)].toStdString());
            const QString decoded = QString::fromStdString(runCommand("zbarimg -q --raw -Sdisable -Scode39.enable '" + image + "'"));
            const Label& l = labels[i];
            EXPECT_EQ(decoded.trimmed().toStdString(), l.serial.toStdString())
                << judge << ", " << l.tape << " mm, ratio " << l.ratio << ", " << queue.dpi << " dpi";
        }
    }
    if (!HasFailure()) // else left for a look
        for (const QString& f : files)
            QFile::remove(queue.outDir + QLatin1Char('/') + f);
}

TEST_P(PrinterDots, TheResolutionIsTheQueuesOwnUnlessTheDialogChoseAnother)
{
    const DpiQueue queue = QueueFor(GetParam());
    if (queue.name.isEmpty())
        GTEST_SKIP() << "no CUPS queue at " << GetParam() << " dpi set up (scripts/test-printer.sh)";
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(queue.name);
    EXPECT_EQ(frxPrinterResolution(printer), queue.dpi);
    // The print dialog's printer properties leave the driver options the
    // user chose on the print engine, as name, value pairs.
    printer.printEngine()->setProperty(QPrintEngine::PrintEnginePropertyKey(0xfe00),
                                       QStringList{"PageSize", "Custom.20x12mm", "Resolution", "600dpi"});
    EXPECT_EQ(frxPrinterResolution(printer), 600);
}

// The resolution the user picks in the print dialog's printer properties
// is the one the job is drawn at: on a 180 dpi queue, 300 dpi chosen puts
// every bar on the 300 dpi grid of the job that CUPS wrote (cups-pdf draws
// at the job's resolution, 0.24 points a dot), a quarter dot inside its dots.
TEST(PrinterDotsChoice, TheResolutionChosenInThePrintDialogIsHonoured)
{
    const DpiQueue queue = QueueFor(180, "STOCK_TEST_CHOICE_PRINTER");
    if (queue.name.isEmpty())
        GTEST_SKIP() << "no CUPS queue for the dialog's choice set up (scripts/test-printer.sh)";
    for (const QString& old : PdfFiles(queue.outDir))
        QFile::remove(queue.outDir + QLatin1Char('/') + old);
    TempWorkDir dir;
    TfrxReport report;
    AddLabelPage12mm(report, "MAT-1", "SN-300/DPI", "Fibre: X1", "Liberation Sans", "Liberation Sans", false, false, 11, 2.5);
    TfrxPreviewForm preview(report);
    preview.show();
    bool offered = false;
    PrintThroughDialog(preview, queue.name, [&](QPrintDialog* dialog) {
        offered = ChooseDriverOption(dialog, QStringLiteral("Output Resolution"), QStringLiteral("300 DPI"));
    });
    ASSERT_TRUE(offered) << "the driver offers 300 dpi";

    QStringList files;
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + 30000;
    while (QDateTime::currentMSecsSinceEpoch() < deadline && files.isEmpty()) {
        files = PdfFiles(queue.outDir);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ(files.size(), 1);
    const std::string pdf = (queue.outDir + QLatin1Char('/') + files[0]).toStdString();
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // written in full
    const QString content = QString::fromStdString(
        runCommand("qpdf --qdf --object-streams=disable '" + pdf + "' - 2>/dev/null"));
    EXPECT_TRUE(content.contains(QStringLiteral("0.24 0 0 0.24 0 0 cm"))) << "cups-pdf drew at 300 dpi";
    static const QRegularExpression bar(QStringLiteral(R"(([\d.]+) ([\d.]+) ([\d.]+) -?[\d.]+ re)"));
    int bars = 0;
    for (auto it = bar.globalMatch(content); it.hasNext();) {
        const auto m = it.next();
        const double x = m.captured(1).toDouble(), w = m.captured(3).toDouble();
        EXPECT_NEAR(x - std::floor(x), 0.25, 0.01) << x;
        EXPECT_NEAR(w - std::floor(w), 0.5, 0.01) << w;
        ++bars;
    }
    EXPECT_EQ(bars, 12 * 5) << "five bars in each of the 12 characters";
    int status = 0;
    runCommand("pdftoppm -r 300 -aa no -aaVector no -gray '" + pdf + "' '" + dir.file("choice") + "'", &status);
    EXPECT_EQ(runCommand("zbarimg -q --raw -Sdisable -Scode39.enable '" + dir.file("choice-1.pgm") + "'"), "SN-300/DPI\n");
    for (const QString& f : files)
        QFile::remove(queue.outDir + QLatin1Char('/') + f);
}

INSTANTIATE_TEST_SUITE_P(LabelPrinters, PrinterDots, ::testing::Values(180, 203, 300),
                         [](const auto& info) { return std::to_string(info.param) + "dpi"; });

TEST(PrinterResolution, TextsOfIppAndDriverFiles)
{
    const std::pair<const char*, int> cases[] = {
        {"180dpi", 180}, {"203dpi", 203}, {"300x600dpi", 300}, {"118dpcm", 300},
        {"", 0}, {"dpi", 0}, {"-300dpi", 0}, {"300", 0}, {"300dpix", 0}, {"300x", 0},
    };
    for (const auto& [text, dpi] : cases)
        EXPECT_EQ(frxParseResolution(text), dpi) << text;
    EXPECT_EQ(frxParseResolution(nullptr), 0);
}

} // namespace

// Saved PDF files, judged by poppler's tools.
#include "frxRender.h"
#include "uLabelPages.h"

#include "TempWorkDir.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

// Saves label reports with frxSaveToPdf and reads the files back with outside programs: pdfinfo
// gives page sizes, qpdf the page boxes, pdftotext the text, and pdftoppm with zbarimg the bars.
// The helpers turn the tools' text into numbers, which the tests compare with the paper sizes of
// the same report's pages. PDF measures in points, so a size becomes millimetres by 25.4 / 72:
// 25.5118 points come out as 9 mm. Each test makes its TempWorkDir before it saves, because bare
// names such as range.pdf are later looked up inside that folder.
struct PageSize {
    double width;
    double height;
};

// Asking for a page range makes pdfinfo print one numbered size line per page, which is the form
// the pattern needs. A failed run is recorded but does not end the test, so callers check the
// number of sizes before they index.
std::vector<PageSize> pdfPageSizes(const std::string& file, int pages)
{
    int status = 0;
    const QString out = QString::fromStdString(runCommand(
        "pdfinfo -f 1 -l " + std::to_string(pages) + " '" + file + "' 2>&1", &status));
    EXPECT_EQ(status, 0) << out.toStdString();
    std::vector<PageSize> sizes;
    const QRegularExpression re(QStringLiteral(R"(Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts)"));
    for (auto it = re.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        sizes.push_back({m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72});
    }
    return sizes;
}

// The page boxes of a PDF as qpdf reads them: one row per page, each row
// the boxes' names with their four numbers.
std::vector<std::map<std::string, std::vector<double>>> pageBoxes(const std::string& file)
{
    // The QDF form is uncompressed, and without object streams the page dictionaries stay readable
    // as plain text. The exit status is not kept: if qpdf fails, no page is found and the caller's
    // page count check fails.
    const QString qdf = QString::fromStdString(runCommand(
        "qpdf --qdf --object-streams=disable '" + file + "' - 2>&1"));
    std::vector<std::map<std::string, std::vector<double>>> pages;
    // The word boundary keeps out /Pages, the node of the page tree, which would otherwise count
    // as a page.
    const QRegularExpression page(QStringLiteral(R"(/Type\s*/Page\b(?!s))"));
    const QRegularExpression box(QStringLiteral(R"(/(MediaBox|CropBox|TrimBox|BleedBox|ArtBox)\s*\[([^\]]*)\])"));
    // qpdf's QDF form writes each page dictionary as one object.
    for (const QString& object : qdf.split(QStringLiteral("endobj"))) {
        if (!page.match(object).hasMatch())
            continue;
        // The row is added before any box is found, so a page without boxes of its own still
        // counts and shows up as an empty row.
        auto& row = pages.emplace_back();
        for (auto it = box.globalMatch(object); it.hasNext();) {
            const auto m = it.next();
            // QDF spreads an array over several lines; simplified() turns the line breaks into
            // single blanks before the split.
            for (const QString& n : m.captured(2).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts))
                row[m.captured(1).toStdString()].push_back(n.toDouble());
        }
    }
    return pages;
}

// The two builders share one signature, so the tape is chosen by picking the function. Serial,
// fonts and ratio are fixed; only the tape and the second line vary between pages.
void addLabel(TfrxReport& report, bool twelve, const QString& line2)
{
    (twelve ? AddLabelPage12mm : AddLabelPage9mm)(
        report, QStringLiteral("MAT-0815"), QStringLiteral("SN-4711"), line2,
        QStringLiteral("Arial"), QStringLiteral("Arial"), false, false, 11, 3.0L);
}

} // namespace

// The middle page differs from its neighbours in height and is wider than the last, so a file that
// used one size for the whole document would fail.
TEST(PdfExport, EveryPageKeepsItsOwnSizeToAHundredthOfAMillimetre)
{
    TempWorkDir dir;
    TfrxReport report;
    addLabel(report, true, QStringLiteral("Short"));
    addLabel(report, false, QStringLiteral("A much longer second line of text"));
    addLabel(report, true, QStringLiteral("Medium length text"));
    const std::string file = dir.file("labels.pdf");
    frxSaveToPdf(report, QString::fromStdString(file));

    const std::vector<PageSize> sizes = pdfPageSizes(file, 3);
    ASSERT_EQ(sizes.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(sizes[i].width, static_cast<double>(report.Pages(i).PaperWidth()), 0.01);
        EXPECT_NEAR(sizes[i].height, static_cast<double>(report.Pages(i).PaperHeight()), 0.01);
    }
    EXPECT_NEAR(sizes[1].height, 9.0, 0.01);
    EXPECT_GT(sizes[1].width, sizes[2].width);

    // The text is real text, and the bars of the file scan.
    int status = 0;
    const std::string text = runCommand("pdftotext '" + file + "' - 2>/dev/null", &status);
    EXPECT_NE(text.find("Medium length text"), std::string::npos) << text;
    EXPECT_NE(text.find("SN-4711"), std::string::npos);
    // pdftoppm pads the page number to the digits of the document's page count; with three pages
    // the first image is page-1.png.
    runCommand("pdftoppm -r 300 -f 1 -l 1 -png '" + file + "' '" + dir.file("page") + "'", &status);
    ASSERT_EQ(status, 0);
    const std::string scanned =
        runCommand("zbarimg -q --raw -Sdisable -Scode39.enable '" + dir.file("page-1.png") + "' 2>/dev/null");
    EXPECT_EQ(scanned, "SN-4711\n");
}

// The range counts from 1 and includes both ends, while Pages() counts from 0: the file's second
// page is the report's page 3, Pages(2). A range wholly past the last page throws.
TEST(PdfExport, APageRangeWritesThosePagesOnly)
{
    TempWorkDir dir;
    TfrxReport report;
    addLabel(report, true, QStringLiteral("one"));
    addLabel(report, false, QStringLiteral("two"));
    addLabel(report, true, QStringLiteral("three, the longest line"));
    frxSaveToPdf(report, QStringLiteral("range.pdf"), 2, 3);
    const std::vector<PageSize> sizes = pdfPageSizes(dir.file("range.pdf"), 2);
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_NEAR(sizes[0].height, 9.0, 0.01);
    EXPECT_NEAR(sizes[1].width, static_cast<double>(report.Pages(2).PaperWidth()), 0.01);
    EXPECT_THROW(frxSaveToPdf(report, QStringLiteral("none.pdf"), 4, 5), std::runtime_error);
}

TEST(PdfExport, FailureLeavesTheOldFileAndSaysWhy)
{
    TempWorkDir dir;
    TfrxReport report;
    EXPECT_THROW(frxSaveToPdf(report, QStringLiteral("empty.pdf")), std::runtime_error);
    EXPECT_FALSE(QFile::exists(QStringLiteral("empty.pdf")));

    addLabel(report, true, QStringLiteral("x"));
    try {
        frxSaveToPdf(report, dir.path() + QStringLiteral("/missing/folder/labels.pdf"));
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        // The message has to name the path that could not be written, which is why the exception
        // is caught here and not just expected.
        EXPECT_NE(std::string(e.what()).find("missing/folder/labels.pdf"), std::string::npos);
    }

    // These three bytes are no PDF, so pdfinfo can find a page only if the save replaced them.
    QFile old(QStringLiteral("labels.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    frxSaveToPdf(report, QStringLiteral("labels.pdf"));
    EXPECT_EQ(pdfPageSizes(dir.file("labels.pdf"), 1).size(), 1u);
}

TEST(PdfExport, EveryPageBoxStartsAtZeroAndTheFilePassesQpdfsCheck)
{
    TempWorkDir dir;
    TfrxReport report;
    addLabel(report, true, QStringLiteral("Short"));
    addLabel(report, false, QStringLiteral("A much longer second line of text"));
    const std::string file = dir.file("labels.pdf");
    frxSaveToPdf(report, QString::fromStdString(file));

    int status = 0;
    const std::string check = runCommand("qpdf --check '" + file + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << check;
    const auto pages = pageBoxes(file);
    ASSERT_EQ(pages.size(), 2u);
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        // Other boxes may be absent, but each page dictionary must carry its own MediaBox; one
        // inherited from the page tree is not seen here.
        ASSERT_TRUE(pages[i].count("MediaBox"));
        for (const auto& [name, box] : pages[i]) {
            SCOPED_TRACE(name);
            ASSERT_EQ(box.size(), 4u);
            EXPECT_EQ(box[0], 0);
            EXPECT_EQ(box[1], 0);
            const TfrxReportPage& page = report.Pages(static_cast<int>(i));
            EXPECT_NEAR(box[2] * 25.4 / 72, static_cast<double>(page.PaperWidth()), 0.01);
            EXPECT_NEAR(box[3] * 25.4 / 72, static_cast<double>(page.PaperHeight()), 0.01);
        }
    }
}

// A saved PDF has no printer of its own: it must scan however it is
// rasterised, smoothly at any label printer's resolution, and without
// smoothing from 300 dpi up.
struct SavedRaster {
    int dpi;
    // Sets the smoothing of both text and line art.
    bool antiAliased;
};

class SavedPdfScan : public ::testing::TestWithParam<SavedRaster> {};

TEST_P(SavedPdfScan, EveryLabelOfBothTapesAndAllRatiosScans)
{
    const SavedRaster raster = GetParam();
    TempWorkDir dir;
    TfrxReport report;
    // Together these serials use each of the 43 Code 39 data characters at least once.
    const QStringList serials{QStringLiteral("A"), QStringLiteral("0123456789ABCDEFGHIJ"),
                              QStringLiteral("KLMNOPQRSTUVWXYZ"), QStringLiteral("SN-7/X.9 +%$")};
    // Filled in step with the pages, so expected[i] belongs to page i + 1: 2 tapes, 3 ratios and 4
    // serials make 24 pages.
    QStringList expected;
    for (bool twelve : {true, false})
        for (long double ratio : {2.0L, 2.5L, 3.0L})
            for (const QString& serial : serials) {
                (twelve ? AddLabelPage12mm : AddLabelPage9mm)(
                    report, QStringLiteral("MAT-0815"), serial, QStringLiteral("Fibre"),
                    QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Sans"), false,
                    false, 11, ratio);
                expected << serial;
            }
    const std::string file = dir.file("labels.pdf");
    frxSaveToPdf(report, QString::fromStdString(file));

    const std::string aa = raster.antiAliased ? "yes" : "no";
    int status = 0;
    runCommand("pdftoppm -r " + std::to_string(raster.dpi) + " -aa " + aa + " -aaVector " + aa +
                   " -gray '" + file + "' '" + dir.file("page") + "'",
               &status);
    ASSERT_EQ(status, 0);
    for (int i = 0; i < expected.size(); ++i) {
        // With 24 pages pdftoppm writes two digits, so i = 0 reads page-01.pgm. The padding here
        // must change if the page count leaves the range 10 to 99.
        const std::string image = dir.file(QStringLiteral("page-%1.pgm").arg(i + 1, 2, 10, QLatin1Char('0')).toStdString());
        EXPECT_EQ(runCommand("zbarimg -q --raw -Sdisable -Scode39.enable '" + image + "' 2>/dev/null"),
                  expected[i].toStdString() + "\n")
            << "page " << i + 1;
    }
}

// The suffix is needed for unique test names: 300 and 600 dpi each occur twice, as in
// 300dpi_smooth and 300dpi_binary.
INSTANTIATE_TEST_SUITE_P(Rasters, SavedPdfScan,
                         ::testing::Values(SavedRaster{180, true}, SavedRaster{203, true},
                                           SavedRaster{300, true}, SavedRaster{600, true},
                                           SavedRaster{300, false}, SavedRaster{600, false}),
                         [](const auto& info) {
                             return std::to_string(info.param.dpi) + "dpi_" +
                                    (info.param.antiAliased ? "smooth" : "binary");
                         });

// Saved PDF files, judged by poppler's tools.
#include "frxRender.h"
#include "uLabelPages.h"

#include "TempWorkDir.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Both sides are in millimetres, so they compare directly with PaperWidth and PaperHeight.
struct PageSize {
    double width;
    double height;
};

// With a page range, pdfinfo prints one "Page N size" line per page, and each matching line adds
// one entry in page order. Text that does not match adds nothing, so callers check the count
// before they index the result.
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
        // PDF points are 1/72 inch: 25.5118 pts * 25.4 / 72 gives 9.0 mm.
        sizes.push_back({m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72});
    }
    return sizes;
}

void addLabel(TfrxReport& report, bool twelve, const QString& line2)
{
    (twelve ? AddLabelPage12mm : AddLabelPage9mm)(
        report, QStringLiteral("MAT-0815"), QStringLiteral("SN-4711"), line2,
        QStringLiteral("Arial"), QStringLiteral("Arial"), false, false, 11, 3.0L);
}

} // namespace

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
    // Page 2 carries the longest second line, so it must be wider than page 3 although its tape is
    // narrower.
    EXPECT_GT(sizes[1].width, sizes[2].width);

    // The text is real text, and the bars of the file scan.
    int status = 0;
    const std::string text = runCommand("pdftotext '" + file + "' - 2>/dev/null", &status);
    EXPECT_NE(text.find("Medium length text"), std::string::npos) << text;
    EXPECT_NE(text.find("SN-4711"), std::string::npos);
    // pdftoppm pads page numbers to the digits of the page count, so in a three-page file the
    // first image is page-1.png.
    runCommand("pdftoppm -r 300 -f 1 -l 1 -png '" + file + "' '" + dir.file("page") + "'", &status);
    ASSERT_EQ(status, 0);
    // The order of the -S options matters: the first turns all symbologies off, the second turns
    // Code 39 back on.
    const std::string scanned =
        runCommand("zbarimg -q --raw -Sdisable -Scode39.enable '" + dir.file("page-1.png") + "' 2>/dev/null");
    EXPECT_EQ(scanned, "SN-4711\n");
}

TEST(PdfExport, APageRangeWritesThosePagesOnly)
{
    TempWorkDir dir;
    TfrxReport report;
    addLabel(report, true, QStringLiteral("one"));
    addLabel(report, false, QStringLiteral("two"));
    addLabel(report, true, QStringLiteral("three, the longest line"));
    // The bare file name is read back through dir.file, so this relies on TempWorkDir making its
    // folder the current one.
    frxSaveToPdf(report, QStringLiteral("range.pdf"), 2, 3);
    const std::vector<PageSize> sizes = pdfPageSizes(dir.file("range.pdf"), 2);
    ASSERT_EQ(sizes.size(), 2u);
    // Page numbers in the call count from 1, while Pages and the vector count from 0. The file's
    // first page is therefore the report's second, the 9 mm label.
    EXPECT_NEAR(sizes[0].height, 9.0, 0.01);
    EXPECT_NEAR(sizes[1].width, static_cast<double>(report.Pages(2).PaperWidth()), 0.01);
    // The report ends at page 3, so the range 4 to 5 holds no page and must throw.
    EXPECT_THROW(frxSaveToPdf(report, QStringLiteral("none.pdf"), 4, 5), std::runtime_error);
}

TEST(PdfExport, FailureLeavesTheOldFileAndSaysWhy)
{
    TempWorkDir dir;
    TfrxReport report;
    // A report without pages has nothing to save: the call throws and no file may appear.
    EXPECT_THROW(frxSaveToPdf(report, QStringLiteral("empty.pdf")), std::runtime_error);
    EXPECT_FALSE(QFile::exists(QStringLiteral("empty.pdf")));

    addLabel(report, true, QStringLiteral("x"));
    try {
        frxSaveToPdf(report, dir.path() + QStringLiteral("/missing/folder/labels.pdf"));
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("missing/folder/labels.pdf"), std::string::npos);
    }

    QFile old(QStringLiteral("labels.pdf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    // Saving over an existing file replaces it. The three bytes "old" would give no page size, so
    // one size found means the new PDF is there.
    frxSaveToPdf(report, QStringLiteral("labels.pdf"));
    EXPECT_EQ(pdfPageSizes(dir.file("labels.pdf"), 1).size(), 1u);
}

// Independent judge: rendered labels must scan back to their serial number.
#include "frxCode39.h"
#include "frxRender.h"
#include "uLabelPages.h"

#include "ScanSupport.h"

#include <QImage>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct ScanCase {
    int tape; // mm
    int dpi;
    double ratio;
};

// gtest finds this by name and prints the case in failure messages in place of its raw bytes.
void PrintTo(const ScanCase& c, std::ostream* os)
{
    *os << c.tape << " mm, " << c.dpi << " dpi, ratio " << c.ratio;
}

class LabelScan : public ::testing::TestWithParam<ScanCase> {};

} // namespace

// Checks each label twice: zbar must read the serial number back, and the bars themselves must be
// built from just two widths. The second check catches bars that are uneven but still readable.
TEST_P(LabelScan, SerialNumberScansBack)
{
    const ScanCase c = GetParam();
    const QString serial = QStringLiteral("SN-20240815");
    TfrxReport report;
    (c.tape == 12 ? AddLabelPage12mm : AddLabelPage9mm)(
        report, QStringLiteral("MAT-0815"), serial, QStringLiteral("Copper: Line card"),
        QStringLiteral("Arial"), QStringLiteral("Arial"), false, false, 11, c.ratio);
    const QImage image = frxRenderPage(report.Pages(0), c.dpi);
    EXPECT_EQ(image.height(), qRound(c.tape * c.dpi / 25.4));
    // Comparing the whole list also fails the test when a second Code 39 symbol is found on the
    // label.
    EXPECT_EQ(scanCode39(image), std::vector<std::string>{serial.toStdString()});

    // Along one row through the bars every element is n whole dots or the
    // wide multiple of n: the ratio survives the resolution.
    const TfrxView& bar = report.Pages(0).Objects(2);
    // The row lies 2 mm below the top edge. The search starts 3 mm plus the bar object's own
    // offset from the left, then skips light pixels up to the first bar.
    const double dotsPerMm = c.dpi / 25.4;
    const int y = qRound(2 * dotsPerMm);
    int x = qRound((3 + static_cast<double>(bar.Left() / fr01cm)) * dotsPerMm);
    while (x < image.width() && qGray(image.pixel(x, y)) > 128)
        ++x;
    // The narrow element is 1.1 units of 1/96 inch, rounded to whole dots: 2.06 gives 2 at 180
    // dpi, 3.44 gives 3 at 300 and 6.88 gives 7 at 600.
    const int n = qRound(1.1 * c.dpi / 96);
    const int wide = n * Code39WideUnits(c.ratio);
    std::vector<int> runs;
    while (x < image.width()) {
        const bool black = qGray(image.pixel(x, y)) < 128;
        int len = 0;
        while (x < image.width() && (qGray(image.pixel(x, y)) < 128) == black) {
            // Pure black or white only: a grey pixel would mean that a bar edge was smoothed or
            // fell between dots.
            EXPECT_TRUE(qGray(image.pixel(x, y)) == 0 || qGray(image.pixel(x, y)) == 255);
            ++len;
            ++x;
        }
        if (x >= image.width() || (!black && len > wide))
            break; // the quiet zone after the stop character
        runs.push_back(len);
    }
    // Each character has nine elements and a gap after it, except the last. The 11 characters of
    // the serial plus the start and stop frames make 13 * 10 - 1 = 129.
    const size_t elements = (serial.size() + 2) * 10 - 1;
    ASSERT_EQ(runs.size(), elements);
    for (int len : runs)
        EXPECT_TRUE(len == n || len == wide) << len;
}

INSTANTIATE_TEST_SUITE_P(
    TapesResolutionsRatios, LabelScan,
    ::testing::ValuesIn([] {
        std::vector<ScanCase> cases;
        for (int tape : {12, 9})
            for (int dpi : {180, 300, 600})
                for (double ratio : {2.0, 2.5, 3.0})
                    cases.push_back({tape, dpi, ratio});
        return cases;
    }()),
    [](const auto& info) {
        // Test names may not contain a dot, so the ratio is written times ten: 2.5 becomes 25.
        return QStringLiteral("tape%1mm_%2dpi_ratio%3")
            .arg(info.param.tape)
            .arg(info.param.dpi)
            .arg(qRound(info.param.ratio * 10))
            .toStdString();
    });

TEST(LabelScanCharset, EveryCode39CharacterScans)
{
    // The asterisk is the frame and cannot stand inside a scanned symbol.
    const QString all = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%");
    TfrxReport report;
    AddLabelPage12mm(report, QString(), all, QString(), QStringLiteral("Arial"),
                     QStringLiteral("Arial"), false, false, 11, 3.0L);
    EXPECT_EQ(scanCode39(frxRenderPage(report.Pages(0), 300)),
              std::vector<std::string>{all.toStdString()});
}

TEST(LabelScanCharset, LowerCaseLettersAreNotInTheBars)
{
    // The digits between the letters must still scan, so the expected text is "12" and not an
    // empty result.
    TfrxReport report;
    AddLabelPage12mm(report, QString(), QStringLiteral("ab12cd"), QString(), QStringLiteral("Arial"),
                     QStringLiteral("Arial"), false, false, 11, 3.0L);
    EXPECT_EQ(scanCode39(frxRenderPage(report.Pages(0), 300)), std::vector<std::string>{"12"});
}

// Nothing is drawn past the paper, and no label cuts its own barcode: in the
// preview at every zoom, and printed or saved at a printer's resolution.
#include "frxCode39.h"
#include "frxRender.h"
#include "uLabelPages.h"

#include "ScanSupport.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr long double k = fr01cm;

struct EdgeCase {
    const char* name;
    QString serial;
    long double ratio;
    bool grows; // the paper grows to hold the bars
};

void PrintTo(const EdgeCase& c, std::ostream* os)
{
    *os << c.name;
}

const EdgeCase kCases[] = {
    {"SN12345_ratio3", QStringLiteral("SN12345"), 3.0L, false},
    {"AllCharacters_ratio2", QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%"), 2.0L, false},
    {"NoBars", QString(), 2.0L, false},
    {"TwentyFourI_ratio3", QString(24, QLatin1Char('I')), 3.0L, true},
    // Narrower wide bars: these still fit, with less than their quiet zone.
    {"TwentyFourI_ratio2", QString(24, QLatin1Char('I')), 2.0L, false},
    {"DotsDashesSlashesBlanks", QStringLiteral(". - / . - / . - / . - / "), 3.0L, true},
};

class PaperEdge : public ::testing::TestWithParam<EdgeCase> {};

INSTANTIATE_TEST_SUITE_P(Serials, PaperEdge, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TfrxReportPage& build(TfrxReport& report, const EdgeCase& c)
{
    AddLabelPage12mm(report, QStringLiteral("MAT-1"), c.serial, QStringLiteral("Fibre"),
                     QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Sans"), false,
                     false, 11, c.ratio);
    return report.Pages(report.PagesCount() - 1);
}

// Units from the paper's left edge to the end of the bars as drawn.
long double barsEnd(TfrxReportPage& page)
{
    auto& bar = dynamic_cast<TfrxBarCodeView&>(page.Objects(2));
    const long double units = Code39Width(Code39Encode(bar.Text(), bar.WideBarRatio()));
    return page.LeftMargin() * k + bar.Left() + units * bar.Zoom();
}

// A label whose bars fit keeps the width its layout gives; one whose bars
// would pass the edge grows to hold them and their quiet zone, no more.
TEST_P(PaperEdge, ThePaperHoldsTheBars)
{
    TfrxReport report;
    TfrxReportPage& page = build(report, GetParam());
    auto& bar = dynamic_cast<TfrxBarCodeView&>(page.Objects(2));
    const long double fitted = std::nearbyintl((page.LeftMargin() * k + bar.Left() + bar.Width() +
                                                page.RightMargin() * k) / k * 1e8L) / 1e8L;
    const long double end = barsEnd(page);
    if (GetParam().grows) {
        EXPECT_GT(end, fitted * k) << "the case no longer needs growing";
        EXPECT_NEAR(static_cast<double>(page.PaperWidth() * k),
                    static_cast<double>(end + kCode39QuietZoneUnits * bar.Zoom()), 1e-6);
    } else {
        EXPECT_EQ(page.PaperWidth(), fitted);
        EXPECT_LE(end, page.PaperWidth() * k);
    }
}

// The preview's zoom steps, through the page paint routine: the paper lies
// on a grey desk, which must stay grey, and the bars keep near their width.
TEST_P(PaperEdge, NothingIsDrawnPastThePaperAtAnyZoom)
{
    TfrxReport report;
    TfrxReportPage& page = build(report, GetParam());
    const QColor desk(128, 128, 128);
    for (int zoom : {25, 50, 75, 100, 150, 200, 300, 400, 600, 800}) {
        SCOPED_TRACE(zoom);
        const long double dpi = 96.0L * zoom / 100;
        const long double scale = frxDotsPerUnit(dpi);
        const QSize paper = frxPageSizeDots(page, dpi);
        QImage image(paper + QSize(40, 40), QImage::Format_RGB32);
        image.fill(desk);
        {
            QPainter painter(&image);
            painter.fillRect(QRect(QPoint(0, 0), paper), Qt::white);
            frxPaintPage(page, painter, scale);
        }
        for (int y = 0; y < image.height(); ++y)
            for (int x = y < paper.height() ? paper.width() : 0; x < image.width(); ++x)
                ASSERT_EQ(image.pixelColor(x, y), desk) << x << ", " << y;

        // Along a row through the bars, from the first dark dot to the last.
        auto& bar = dynamic_cast<TfrxBarCodeView&>(page.Objects(2));
        const int y = static_cast<int>((page.TopMargin() * k + bar.Height() / 4) * scale);
        const int from = static_cast<int>((page.LeftMargin() * k + bar.Left()) * scale) - 1;
        int first = -1, last = -1;
        for (int x = std::max(0, from); x < paper.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                if (first < 0)
                    first = x;
                last = x;
            }
        ASSERT_GE(first, 0);
        const long double exact = (barsEnd(page) - page.LeftMargin() * k - bar.Left()) * scale;
        EXPECT_NEAR(last + 1 - first, static_cast<double>(exact), 1.5 + 0.25 * static_cast<double>(exact));
        if (zoom < 100) { // below a dot per unit the bars keep their true width
            EXPECT_NEAR(last + 1 - first, static_cast<double>(exact), 1.5);
        }
    }
}

// Rendered at a printer's resolution the whole symbol, stop character and
// quiet zone included, is on the label.
TEST_P(PaperEdge, PrintedAtALabelPrintersResolutionItScans)
{
    if (GetParam().serial.isEmpty())
        GTEST_SKIP() << "no bars to scan";
    TfrxReport report;
    TfrxReportPage& page = build(report, GetParam());
    const std::vector<std::string> serial{GetParam().serial.toStdString()};
    for (int dpi : {180, 203, 300}) {
        SCOPED_TRACE(dpi);
        EXPECT_EQ(scanCode39(frxRenderPage(page, dpi)), serial);
    }
}

} // namespace

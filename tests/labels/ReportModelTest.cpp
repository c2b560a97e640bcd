// The report engine's object model: names, paper, fonts, text width and the
// barcode's width and real bounds.
#include "frxClass.h"
#include "frxCode39.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

TEST(ReportModel, UniqueNamesTakeTheLowestFreeNumber)
{
    TfrxReport report;
    TfrxReportPage* p1 = TfrxReportPage::Create(report);
    // Create leaves the name empty; an object gets one when CreateUniqueName is called or a name
    // is set.
    p1->CreateUniqueName();
    TfrxReportPage* p2 = TfrxReportPage::Create(report);
    p2->CreateUniqueName();
    EXPECT_EQ(p1->Name(), "Page1");
    EXPECT_EQ(p2->Name(), "Page2");

    TfrxMemoView* m1 = TfrxMemoView::Create(*p1);
    m1->CreateUniqueName();
    TfrxMemoView* m2 = TfrxMemoView::Create(*p2);
    m2->CreateUniqueName();
    EXPECT_EQ(m1->Name(), "Memo1");
    EXPECT_EQ(m2->Name(), "Memo2"); // counted through the whole report

    // A freed number is taken again first; a name borrowed by another kind counts.
    p1->SetName(QStringLiteral("Memo3"));
    TfrxReportPage* p3 = TfrxReportPage::Create(report);
    p3->CreateUniqueName();
    // The rename above freed "Page1" while "Page2" is still taken, so the lowest free number is 1,
    // not 3.
    EXPECT_EQ(p3->Name(), "Page1");
    TfrxMemoView* m4 = TfrxMemoView::Create(*p3);
    m4->CreateUniqueName();
    // Memo1 and Memo2 belong to memos and Memo3 to a page, which leaves 4.
    EXPECT_EQ(m4->Name(), "Memo4");
    EXPECT_EQ(TfrxBarCodeView::Create(*p3)->Name(), "");

    // Clear drops the pages and frees their names, so numbering starts again at 1. The pointers
    // obtained before are not used after this.
    report.Clear();
    EXPECT_EQ(report.PagesCount(), 0);
    EXPECT_FALSE(report.NameInUse(QStringLiteral("Page1")));
    TfrxReportPage* again = TfrxReportPage::Create(report);
    again->CreateUniqueName();
    EXPECT_EQ(again->Name(), "Page1");
}

TEST(ReportModel, PagesAreAppendedAndOwnTheirObjects)
{
    TfrxReport report;
    TfrxReportPage* a = TfrxReportPage::Create(report);
    TfrxReportPage* b = TfrxReportPage::Create(report);
    // Create attaches the new object to its parent and returns a plain pointer to it, which the
    // caller does not delete.
    TfrxMemoView* memo = TfrxMemoView::Create(*b);
    TfrxBarCodeView* bar = TfrxBarCodeView::Create(*b);
    ASSERT_EQ(report.PagesCount(), 2);
    EXPECT_EQ(&report.Pages(0), a);
    EXPECT_EQ(&report.Pages(1), b);
    ASSERT_EQ(b->ObjectsCount(), 2);
    // Comparing addresses shows that Objects returns the created object itself, in order of
    // creation, and not a copy.
    EXPECT_EQ(&b->Objects(0), memo);
    EXPECT_EQ(&b->Objects(1), bar);
    EXPECT_EQ(&memo->Page(), b);
    EXPECT_EQ(a->ObjectsCount(), 0);
}

TEST(ReportModel, LandscapeSwapsPaperAndTurnsMargins)
{
    TfrxReport report;
    TfrxReportPage& page = *TfrxReportPage::Create(report);
    EXPECT_EQ(page.Orientation(), poPortrait);
    EXPECT_EQ(page.PaperSize(), frxPaperA4);
    page.SetLeftMargin(1);
    page.SetTopMargin(2);
    page.SetRightMargin(3);
    page.SetBottomMargin(4);

    page.SetOrientation(poLandscape);
    EXPECT_EQ(page.PaperWidth(), 297);
    EXPECT_EQ(page.PaperHeight(), 210);
    // Four distinct margins, each moved one edge on.
    EXPECT_EQ(page.TopMargin(), 1);
    EXPECT_EQ(page.RightMargin(), 2);
    EXPECT_EQ(page.BottomMargin(), 3);
    EXPECT_EQ(page.LeftMargin(), 4);

    page.SetOrientation(poLandscape); // no change, nothing moves
    EXPECT_EQ(page.PaperWidth(), 297);
    // Going back to portrait turns the margins the other way. A second turn in the same direction
    // would leave 3 on the left instead of 1.
    page.SetOrientation(poPortrait);
    EXPECT_EQ(page.PaperWidth(), 210);
    EXPECT_EQ(page.LeftMargin(), 1);
    EXPECT_EQ(page.TopMargin(), 2);
    EXPECT_EQ(page.RightMargin(), 3);
    EXPECT_EQ(page.BottomMargin(), 4);
}

TEST(ReportModel, PaperSizeIsRoundedToEightPlacesMarginsAreNot)
{
    TfrxReport report;
    TfrxReportPage& page = *TfrxReportPage::Create(report);
    // The L suffix matters: a double literal would already differ from the long double values
    // compared below. Scaled by 10^8, this width is 1234567890.49 and rounds down, while the
    // height is 900000000.6 and rounds up to 900000001.
    page.SetPaperWidth(12.3456789049L);
    page.SetPaperHeight(9.000000006L);
    page.SetLeftMargin(1.23456789012L);
    // Setting a width or height by hand turns the paper from A4 into a custom size.
    EXPECT_EQ(page.PaperSize(), frxPaperCustom);
    EXPECT_EQ(page.PaperWidth(), std::nearbyintl(1234567890.49L) / 100000000.0L);
    EXPECT_EQ(page.PaperWidth(), 1234567890.0L / 100000000.0L);
    EXPECT_EQ(page.PaperHeight(), 900000001.0L / 100000000.0L);
    EXPECT_EQ(page.LeftMargin(), 1.23456789012L);
}

TEST(ReportModel, EngineUnitIsTheExtendedValueOf377953)
{
    EXPECT_EQ(fr01cm, 3.77953L);
    // 96 / 25.4 is 3.7795275..., close to the constant but not equal. Putting the exact quotient
    // in its place would shift the computed paper widths.
    EXPECT_NE(fr01cm, 96.0L / 25.4L);
    EXPECT_NEAR(static_cast<double>(3 * fr01cm), 11.33859, 1e-12);
    EXPECT_NEAR(static_cast<double>(20 * fr01cm), 75.5906, 1e-12);

    // The worked example: W = 120, Wb = 200, summed left to right.
    const long double side = 3 * fr01cm;
    EXPECT_NEAR(static_cast<double>(120 + side), 131.33859, 1e-12);
    TfrxReport report;
    TfrxReportPage& page = *TfrxReportPage::Create(report);
    // The three sides add 34.01577 to 320, and 354.01577 / 3.77953 is 93.66661199 once rounded to
    // eight places.
    page.SetPaperWidth((120 + side + side + 200 + side) / fr01cm);
    EXPECT_EQ(page.PaperWidth(), 9366661199.0L / 100000000.0L);
    EXPECT_EQ(QString::number(static_cast<double>(page.PaperWidth()), 'f', 8), "93.66661199");
}

TEST(ReportModel, MemoDefaultsAndLiteralText)
{
    TfrxReport report;
    TfrxMemoView& memo = *TfrxMemoView::Create(*TfrxReportPage::Create(report));
    EXPECT_EQ(memo.Font().Size(), 10);
    EXPECT_TRUE(memo.Font().Style.IsEmpty());
    // Brackets and percent signs stay as typed, with no expression or format applied. Memo()
    // splits the text at the line break, while Text() gives it back with "\r\n" intact.
    memo.SetText(QStringLiteral("[Date] %s\r\nsecond"));
    EXPECT_EQ(memo.Memo(), QStringList({"[Date] %s", "second"}));
    EXPECT_EQ(memo.Text(), "[Date] %s\r\nsecond");
}

TEST(ReportModel, CalcWidthMeasuresTheWidestLineAt96Dpi)
{
    TfrxReport report;
    TfrxMemoView& memo = *TfrxMemoView::Create(*TfrxReportPage::Create(report));
    memo.SetGapX(1);
    memo.Font().Name = QStringLiteral("Arial");
    memo.Font().SetSize(10);
    EXPECT_EQ(memo.CalcWidth(), 2); // empty text: the two gaps

    // Arial's (and its metric twin's) M is 1706/2048 em; 10 pt is a font of
    // 13 whole pixels at 96 dpi, so ten of them are 108.29 px, plus 2 gaps.
    memo.SetText(QStringLiteral("MMMMMMMMMM"));
    // 108.29 + 2 is 110.29, rounded to 110.
    EXPECT_EQ(memo.CalcWidth(), 110);
    memo.SetGapX(2);
    // The gap counts on both sides, so one more unit of it adds two to the width.
    EXPECT_EQ(memo.CalcWidth(), 112);
    memo.Font().SetSize(9); // 12 pixels: 99.96 + 4
    EXPECT_EQ(memo.CalcWidth(), 104);
    // Back to 10 pt, so that the multi-line text below can be held against the 112 measured
    // before.
    memo.Font().SetSize(10);

    // Several lines: the widest counts, wherever it stands.
    memo.SetText(QStringLiteral("M\nMMMMMMMMMM\nMM"));
    EXPECT_EQ(memo.CalcWidth(), 112);

    // Whole numbers always, halves to even: 0.5 and 1.5 units of text.
    for (const char* text : {"i", "Wii", "Some label text"}) {
        memo.SetText(QString::fromLatin1(text));
        const long double w = memo.CalcWidth();
        EXPECT_EQ(w, std::floor(w)) << text;
    }

    // Bold takes more room; the same call answers the same width every time.
    memo.SetText(QStringLiteral("Material 4711-0815"));
    const long double regular = memo.CalcWidth();
    memo.Font().Style = {fsBold};
    EXPECT_GT(memo.CalcWidth(), regular);
    // Measuring must not change the memo, or a second call could answer differently.
    EXPECT_EQ(memo.CalcWidth(), memo.CalcWidth());
}

TEST(ReportModel, BarcodeDefaultsAndFontSizeCap)
{
    TfrxReport report;
    TfrxBarCodeView& bar = *TfrxBarCodeView::Create(*TfrxReportPage::Create(report));
    EXPECT_EQ(bar.BarType(), bcCode39);
    EXPECT_TRUE(bar.ShowText());
    EXPECT_FALSE(bar.CalcCheckSum());
    EXPECT_EQ(bar.Zoom(), 1);
    EXPECT_EQ(bar.WideBarRatio(), 2);
    EXPECT_EQ(bar.Font().Size(), 9);
    bar.Font().SetSize(14);
    // 14 is held to the cap of 9, while 7 lies below it and is taken as given.
    EXPECT_EQ(bar.Font().Size(), 9);
    bar.Font().SetSize(7);
    EXPECT_EQ(bar.Font().Size(), 7);
}

TEST(ReportModel, DrawingSetsTheWidthFromTheBars)
{
    TfrxReport report;
    TfrxBarCodeView& bar = *TfrxBarCodeView::Create(*TfrxReportPage::Create(report));
    bar.SetText(QStringLiteral("AB"));
    // A deliberately wrong width: just the drawing can replace it with the width of the bars.
    bar.SetWidth(500);
    bar.SetHeight(40);
    bar.SetZoom(1.1L);

    QImage image(400, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // save and restore keep one drawing's painter settings from reaching the next.
    const auto draw = [&](long double scale) {
        painter.save();
        bar.Draw(painter, scale, scale, 0, 0);
        painter.restore();
    };
    draw(1);
    // 4 symbols of 12 units and 3 gaps at ratio 2.
    EXPECT_EQ(bar.Width(), 51 * 1.1L);

    bar.SetWideBarRatio(3);
    draw(2); // any scale
    // A symbol has three wide elements, so ratio 3 makes it 15 units instead of 12: 4 * 15 + 3
    // gaps is 63. The scale of 2 does not enter the width.
    EXPECT_EQ(bar.Width(), 63 * 1.1L);

    bar.SetZoom(0.00005L);
    draw(1);
    // A zoom this close to zero is put back to 1 while drawing, so the width becomes the plain 63
    // units.
    EXPECT_EQ(bar.Zoom(), 1);
    EXPECT_EQ(bar.Width(), 63);
}

TEST(ReportModel, RealBoundsWidenForTheText)
{
    TfrxReport report;
    TfrxBarCodeView& bar = *TfrxBarCodeView::Create(*TfrxReportPage::Create(report));
    bar.SetLeft(30);
    bar.SetTop(4);
    bar.SetHeight(37.7953L);
    bar.SetZoom(1.1L);
    bar.Font().Name = QStringLiteral("Arial");

    // No text: the rectangle is the drawn object itself.
    TfrxRect r = bar.GetRealBounds();
    // Nothing was drawn before, so GetRealBounds sets the width itself. An empty text leaves the
    // two frame symbols and one gap: 2 * 12 + 1 = 25 units.
    EXPECT_EQ(bar.Width(), 25 * 1.1L);
    EXPECT_EQ(r.Left, 30);
    EXPECT_EQ(r.Right, 30 + 25 * 1.1L);
    EXPECT_EQ(r.Top, 4);
    EXPECT_EQ(r.Bottom, 4 + 37.7953L);

    // Text T units wide widens each side by round(T / 2) + 2, T measured
    // here independently at 96 dpi.
    bar.SetText(QStringLiteral("SN-0042 lower"));
    QImage dpi96(1, 1, QImage::Format_RGB32);
    // 96 dots per inch are 3779.5 per metre, rounded to 3780.
    dpi96.setDotsPerMeterX(3780);
    dpi96.setDotsPerMeterY(3780);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(12); // 9 pt at 96 dpi
    // Hinting may round glyph advances to whole pixels, which would distort the sum over the text.
    f.setHintingPreference(QFont::PreferNoHinting);
    const double t = QFontMetricsF(f, &dpi96).horizontalAdvance(bar.Text());
    ASSERT_GT(t, 40);

    r = bar.GetRealBounds();
    // The bar starts at 30, so this is how far the left edge moved outwards. The right edge must
    // move by the same amount.
    const long double widen = 30 - r.Left;
    EXPECT_EQ(widen, std::floor(widen));
    // Rounding T / 2 shifts the result by at most 0.5; the tiny extra covers floating-point error.
    EXPECT_NEAR(static_cast<double>(widen), t / 2 + 2, 0.5 + 1e-9);
    EXPECT_EQ(r.Right - (30 + bar.Width()), widen);
    // The lower case letters count in the printed text but not in the bars. "SN-0042 " with its
    // space is 8 characters, 10 symbols with the frame.
    EXPECT_EQ(bar.Width(), Code39Width(Code39Encode(QStringLiteral("SN-0042 "), 2)) * 1.1L);
}

// Label pages: geometry, fonts and names of what the builders put in a report.
#include "frxCode39.h"
#include "frxRender.h"
#include "uLabelPages.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace {

// Report units in one millimetre. Positions and widths of objects are in these units, while paper
// sizes and margins are in millimetres, so the checks convert with k.
constexpr long double k = fr01cm;

using Builder = long double (*)(TfrxReport&, const QString&, const QString&, const QString&,
                                const QString&, const QString&, bool, bool, int32_t, long double);

// The parts of one built page and the width the builder returned. The pointers refer to objects
// inside the report, so a Label must not be used after its report is gone.
struct Label {
    TfrxReportPage* page = nullptr;
    TfrxMemoView* line1 = nullptr;
    TfrxMemoView* line2 = nullptr;
    TfrxBarCodeView* bar = nullptr;
    long double result = 0;
};

// Runs a builder and picks up the page it appended. The text and barcode fonts differ on purpose
// of the checks, so a swap of the two would show. Calling it again on the same report adds another
// page.
Label build(TfrxReport& report, const QString& line1, const QString& barcode,
            const QString& line2, long double ratio = 3.0L, int32_t fontSize = 11,
            Builder builder = AddLabelPage12mm, bool textBold = false, bool barBold = false)
{
    Label l;
    l.result = builder(report, line1, barcode, line2, QStringLiteral("Arial"),
                       QStringLiteral("DejaVu Sans"), textBold, barBold, fontSize, ratio);
    l.page = &report.Pages(report.PagesCount() - 1);
    EXPECT_EQ(l.page->ObjectsCount(), 3);
    // The objects are expected in a fixed order: first line, second line, barcode. A different
    // type gives a null pointer, which the check below reports.
    l.line1 = dynamic_cast<TfrxMemoView*>(&l.page->Objects(0));
    l.line2 = dynamic_cast<TfrxMemoView*>(&l.page->Objects(1));
    l.bar = dynamic_cast<TfrxBarCodeView*>(&l.page->Objects(2));
    EXPECT_TRUE(l.line1 && l.line2 && l.bar);
    return l;
}

// Rounds to eight decimals, as the paper width is expected to be: 1.234567891 becomes 1.23456789.
// Without it the exact comparison of widths would fail on the digits beyond.
long double round8(long double v)
{
    return std::nearbyintl(v * 100000000.0L) / 100000000.0L;
}

// The paper fits the content: margin, text column, gap, barcode, margin.
void expectFittedWidth(const Label& l, long double barcodeWidth)
{
    // The same 3 mm serves as left margin, gap and right margin. With a text column of 2 and a
    // barcode of 22 units the paper is 24 / k + 9, about 15.35 mm.
    const long double side = 3 * k;
    // The barcode width comes in as an argument because GetRealBounds() changes the view's Width;
    // a caller that uses it must keep the earlier value.
    const long double w = l.line1->Width();
    EXPECT_EQ(l.page->PaperWidth(), round8((w + side + side + barcodeWidth + side) / k));
    EXPECT_EQ(l.result, l.page->PaperWidth());
}

} // namespace

TEST(LabelPages, TwelveMillimetrePageLayout)
{
    TfrxReport report;
    const Label l = build(report, QStringLiteral("MAT-4711"), QStringLiteral("SN12345"),
                          QStringLiteral("Fibre: Patch cable"));
    const TfrxReportPage& p = *l.page;
    EXPECT_EQ(p.Orientation(), poLandscape);
    EXPECT_EQ(p.PaperSize(), frxPaperCustom);
    // 12 mm less the two 1 mm margins leaves 10 mm, which the two 5 mm lines fill and the barcode
    // matches.
    EXPECT_EQ(p.PaperHeight(), 12);
    EXPECT_EQ(p.TopMargin(), 1);
    EXPECT_EQ(p.BottomMargin(), 1);
    EXPECT_EQ(p.LeftMargin(), 3);
    EXPECT_EQ(p.RightMargin(), 3);

    for (const TfrxMemoView* m : {l.line1, l.line2}) {
        EXPECT_EQ(m->Left(), 0);
        EXPECT_EQ(m->Height(), 5 * k);
        EXPECT_FALSE(m->WordWrap());
        EXPECT_EQ(m->VAlign(), vaCenter);
        EXPECT_EQ(m->HAlign(), haLeft);
        EXPECT_EQ(m->GapX(), 1);
        EXPECT_EQ(m->Font().Name, "Arial");
        EXPECT_EQ(m->Font().Size(), 11);
        EXPECT_TRUE(m->Font().Style.IsEmpty());
    }
    EXPECT_EQ(l.line1->Top(), 0);
    EXPECT_EQ(l.line2->Top(), 5 * k);
    EXPECT_EQ(l.line1->Text(), "MAT-4711");
    EXPECT_EQ(l.line2->Text(), "Fibre: Patch cable");
    // The longer second line sets the column for both.
    EXPECT_EQ(l.line1->Width(), l.line2->CalcWidth());
    EXPECT_EQ(l.line2->Width(), l.line2->CalcWidth());
    // Makes sure the example really has the longer text in the second line; otherwise the width
    // checks above would prove less.
    EXPECT_GT(l.line2->CalcWidth(), l.line1->CalcWidth());

    const TfrxBarCodeView& b = *l.bar;
    EXPECT_EQ(b.BarType(), bcCode39);
    EXPECT_EQ(b.Text(), "SN12345");
    EXPECT_EQ(b.Font().Name, "DejaVu Sans");
    EXPECT_EQ(b.Font().Size(), 9);
    EXPECT_EQ(b.Left(), l.line1->Width() + 3 * k);
    EXPECT_EQ(b.Top(), 0);
    EXPECT_EQ(b.Height(), 10 * k);
    // The L suffix matters: a double 1.1 is a different value from the long double one and would
    // fail the exact comparison.
    EXPECT_EQ(b.Zoom(), 1.1L);
    EXPECT_EQ(b.WideBarRatio(), 3);
    EXPECT_TRUE(b.ShowText());
    EXPECT_FALSE(b.CalcCheckSum());
    expectFittedWidth(l, b.Width());
}

TEST(LabelPages, BarcodeWidthIsFourFifthsOfItsRealBounds)
{
    TfrxReport report;
    const Label l = build(report, QStringLiteral("A"), QStringLiteral("ABC-123"), QStringLiteral("B"));
    // Read before GetRealBounds(), which replaces the four fifths set by the builder with the full
    // width of the bars.
    const long double wb = l.bar->Width();
    const TfrxRect r = l.bar->GetRealBounds(); // sets Width from the bars again
    EXPECT_EQ(wb, (r.Right - r.Left) * 0.8L);
    // Seven characters and the frame make nine characters of 15 units at ratio 3, plus eight gaps:
    // 143 units, or 157.3 with the zoom of 1.1.
    EXPECT_EQ(l.bar->Width(), Code39Width(Code39Encode(QStringLiteral("ABC-123"), 3)) * 1.1L);
    // The paper was fitted to the reduced width, so the value kept above is passed and not the
    // current Width.
    expectFittedWidth(l, wb);
}

TEST(LabelPages, BothLinesEmptyAndNoBarcodeText)
{
    TfrxReport report;
    // Even an empty line measures 2 units, so the text column never vanishes here. The barcode is
    // the bare frame: 25 units * 1.1 = 27.5, and four fifths of that is 22.
    const Label l = build(report, QString(), QString(), QString(), 2.0L);
    EXPECT_EQ(l.line1->Width(), 2);
    EXPECT_EQ(l.line2->Width(), 2);
    EXPECT_EQ(l.bar->Left(), 2 + 3 * k);
    EXPECT_NEAR(static_cast<double>(l.bar->Left()), 13.33859, 1e-12);
    // Start and stop alone, 25 units x 1.1, no widening for text.
    EXPECT_NEAR(static_cast<double>(l.bar->Width()), 22.0, 1e-12);
    expectFittedWidth(l, l.bar->Width());
}

TEST(LabelPages, LongTextMakesTheLabelWiderNeverTaller)
{
    TfrxReport report;
    const Label shortLabel = build(report, QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("y"));
    const Label longLabel = build(report, QStringLiteral("x"), QStringLiteral("1"),
                                  QStringLiteral("A very long local description that would wrap"));
    // Paper widths are in millimetres, so the long line has to add more than 50 mm.
    EXPECT_GT(longLabel.page->PaperWidth(), shortLabel.page->PaperWidth() + 50);
    EXPECT_EQ(longLabel.page->PaperHeight(), 12);
    EXPECT_EQ(longLabel.line2->Height(), 5 * k);
    EXPECT_FALSE(longLabel.line2->WordWrap());
    // The short first line is widened too, since both lines share one column.
    EXPECT_EQ(longLabel.line1->Width(), longLabel.line2->Width());
}

TEST(LabelPages, RatioDecidesTheWideBars)
{
    // "1" with its frame: 20 narrow units and 9 wide elements.
    const struct {
        // Two wide units give 20 + 18 = 38 units, or 41.8 with the zoom; three give 20 + 27 = 47,
        // or 51.7.
        long double ratio;
        int wideUnits;
    } rows[] = {{1.0L, 2}, {2.0L, 2}, {2.5L, 2}, {2.6L, 3}, {3.0L, 3}, {4.0L, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<double>(row.ratio));
        TfrxReport report;
        const Label l = build(report, QString(), QStringLiteral("1"), QString(), row.ratio);
        EXPECT_EQ(l.bar->WideBarRatio(), row.ratio); // stored as given
        // Called for its side effect: it sets Width to the full bars, where the builder had left
        // four fifths.
        l.bar->GetRealBounds();
        EXPECT_EQ(l.bar->Width(), (20 + 9 * row.wideUnits) * 1.1L);
    }
}

TEST(LabelPages, CharactersOutsideCode39StayInTheText)
{
    TfrxReport report;
    // The letters have no Code 39 pattern, but the view must keep them in its text.
    const Label l = build(report, QString(), QStringLiteral("ab*12"), QString(), 2.0L);
    EXPECT_EQ(l.bar->Text(), "ab*12");
    l.bar->GetRealBounds();
    // The bars carry "*12" within the frame: five characters of 12 units and four gaps, 64 units
    // in all, or 70.4 with the zoom.
    EXPECT_EQ(l.bar->Width(), Code39Width(Code39Encode(QStringLiteral("*12"), 2)) * 1.1L);
    // The lower-case letters still widen the bounds through the text.
    const TfrxRect withLetters = l.bar->GetRealBounds();
    // Dropping the letters from the text leaves the bars as they were, so any difference in the
    // bounds comes from the printed text alone.
    l.bar->SetText(QStringLiteral("*12"));
    const TfrxRect without = l.bar->GetRealBounds();
    EXPECT_EQ(l.bar->Width(), Code39Width(Code39Encode(QStringLiteral("*12"), 2)) * 1.1L);
    EXPECT_GT(withLetters.Right - withLetters.Left, without.Right - without.Left);
}

TEST(LabelPages, FontSizeAndBoldReachTheTextLinesOnly)
{
    TfrxReport report;
    // Size 14 and bold go to the text lines only; the barcode must keep its size 9 and plain
    // style.
    const Label l = build(report, QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("b"), 3.0L,
                          14, AddLabelPage12mm, true, false);
    EXPECT_EQ(l.line1->Font().Size(), 14);
    EXPECT_EQ(l.line2->Font().Size(), 14);
    EXPECT_EQ(l.bar->Font().Size(), 9);
    EXPECT_EQ(l.line1->Font().Style, TFontStyles({fsBold}));
    EXPECT_TRUE(l.bar->Font().Style.IsEmpty());

    // The flags are swapped here, which shows that each one reaches its own font and not the
    // other.
    const Label b = build(report, QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("b"), 3.0L,
                          11, AddLabelPage12mm, false, true);
    EXPECT_TRUE(b.line1->Font().Style.IsEmpty());
    EXPECT_EQ(b.bar->Font().Style, TFontStyles({fsBold}));
}

TEST(LabelPages, NineMillimetrePageKeepsTenMillimetresOfContent)
{
    TfrxReport report;
    // Both pages get the same arguments, so whatever differs comes from the builder alone.
    const Label nine = build(report, QStringLiteral("MAT"), QStringLiteral("SN1"),
                             QStringLiteral("Descr"), 3.0L, 11, AddLabelPage9mm);
    const Label twelve = build(report, QStringLiteral("MAT"), QStringLiteral("SN1"),
                               QStringLiteral("Descr"), 3.0L, 11, AddLabelPage12mm);
    EXPECT_EQ(nine.page->PaperHeight(), 9);
    EXPECT_EQ(nine.page->TopMargin(), 1);
    EXPECT_EQ(nine.page->BottomMargin(), 1);
    // The margins leave 7 mm on this paper, yet the barcode and the two lines keep the 10 mm they
    // have on the 12 mm label.
    EXPECT_EQ(nine.bar->Height(), 10 * k);
    EXPECT_EQ(nine.line2->Top() + nine.line2->Height(), 10 * k);
    // The paper width depends on the content and not on the paper height, so both builders must
    // agree exactly.
    EXPECT_EQ(nine.page->PaperWidth(), twelve.page->PaperWidth());
    EXPECT_EQ(nine.result, twelve.result);
}

TEST(LabelPages, SameItemTwiceGivesNewNamesAndTheSameGeometry)
{
    TfrxReport report;
    const Label a = build(report, QStringLiteral("M1"), QStringLiteral("S1"), QStringLiteral("D1"));
    // The first label's pointers are still read after this second page is added, so adding a page
    // must leave the earlier ones in place.
    const Label b = build(report, QStringLiteral("M1"), QStringLiteral("S1"), QStringLiteral("D1"));
    ASSERT_EQ(report.PagesCount(), 2);
    EXPECT_EQ(a.page->Name(), "Page1");
    EXPECT_EQ(b.page->Name(), "Page2");
    // Memos are numbered through the whole report and not per page, so the second page goes on
    // with Memo3. Barcodes get no name.
    EXPECT_EQ(a.line1->Name(), "Memo1");
    EXPECT_EQ(a.line2->Name(), "Memo2");
    EXPECT_EQ(b.line1->Name(), "Memo3");
    EXPECT_EQ(b.line2->Name(), "Memo4");
    EXPECT_EQ(a.bar->Name(), "");
    EXPECT_EQ(a.page->PaperWidth(), b.page->PaperWidth());
    EXPECT_EQ(a.bar->Left(), b.bar->Left());
    EXPECT_EQ(a.bar->Width(), b.bar->Width());
    EXPECT_EQ(a.line1->Width(), b.line1->Width());
}

TEST(LabelPages, ArgumentsGoThroughUncheckedAndNothingBreaks)
{
    // Font sizes and ratios as a user may type them, and empty font names.
    const struct {
        // The first four rows vary the font size at a normal ratio, the others the ratio at a
        // normal size. The INT32_MAX row must not come first, since it is compared with the row
        // before it.
        int32_t fontSize;
        long double ratio;
    } rows[] = {{0, 3.0L},       {-5, 3.0L},     {INT32_MAX, 3.0L}, {INT32_MIN, 3.0L},
                {11, -1.0L},     {11, NAN},      {11, INFINITY},    {11, 1e300L}};
    long double previous = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fontSize);
        // A new report for each row keeps its page at index 0.
        TfrxReport report;
        const long double width = AddLabelPage12mm(report, QStringLiteral("MAT"), QStringLiteral("SN-1"),
                                                   QStringLiteral("Descr"), QString(), QString(), false,
                                                   false, row.fontSize, row.ratio);
        EXPECT_TRUE(std::isfinite(static_cast<double>(width)));
        // The margins and the gap alone take 3 * 3 = 9 mm, so more than that means the text and
        // barcode still add some width.
        EXPECT_GT(width, 9);
        TfrxMemoView& line = dynamic_cast<TfrxMemoView&>(report.Pages(0).Objects(0));
        // The size is stored exactly as given, even when it is zero or negative.
        EXPECT_EQ(line.Font().Size(), row.fontSize);
        if (row.fontSize == INT32_MAX) {
            // The previous row is the one with size -5, so this compares the largest size with a
            // negative one.
            EXPECT_GT(width, previous); // the biggest size makes the widest label
        }
        previous = width;
        // Building the page is not enough: drawing it with such values must also produce an image.
        EXPECT_FALSE(frxRenderPage(report.Pages(0), 96).isNull());
    }
}

#include "uLabelPages.h"

#include "frxCode39.h"

#include <algorithm>

namespace {

// On the 12 mm page these margins leave 10 mm, which is just two text lines of 5 mm or the
// barcode's height.
constexpr long double kMarginTopBottom = 1.0L; // mm
constexpr long double kMarginSide = 3.0L;      // mm; also the text-to-barcode gap
// Counted twice, plus one side margin, for a first paper width of 73 mm that stands only until the
// content is measured.
constexpr long double kProvisionalPart = 35.0L; // mm
constexpr long double kLineHeight = 5.0L;       // mm
constexpr long double kMemoGapX = 1.0L;         // units
constexpr long double kBarcodeWidth = 20.0L;    // mm, until measured
constexpr long double kBarcodeHeight = 10.0L;   // mm
constexpr long double kBarcodeZoom = 1.1L;
constexpr long double kBarcodeShare = 0.8L; // of the real bounds' width

// Width and position are left to the caller, who gets the width from CalcWidth once font and text
// are set here.
TfrxMemoView* addTextLine(TfrxReportPage& page, const QString& text, const QString& fontName,
                          bool bold, int32_t fontSize)
{
    TfrxMemoView* memo = TfrxMemoView::Create(page);
    memo->CreateUniqueName();
    memo->SetHeight(kLineHeight * fr01cm);
    memo->SetWordWrap(false);
    memo->Font().Name = fontName;
    memo->Font().SetSize(fontSize);
    if (bold)
        memo->Font().Style = {fsBold};
    memo->SetVAlign(vaCenter);
    memo->SetHAlign(haLeft);
    memo->SetGapX(kMemoGapX);
    memo->SetText(text);
    return memo;
}

long double addLabelPage(long double paperHeight, TfrxReport& report, const QString& line1,
                         const QString& barcode, const QString& line2, const QString& textFont,
                         const QString& barFont, bool textBold, bool barBold, int32_t fontSize,
                         long double ratio)
{
    TfrxReportPage* page = TfrxReportPage::Create(report);
    page->CreateUniqueName();
    page->SetOrientation(poLandscape);
    page->SetPaperHeight(paperHeight);
    page->SetPaperWidth(kMarginSide + kProvisionalPart + kProvisionalPart);
    page->SetBottomMargin(kMarginTopBottom);
    page->SetLeftMargin(kMarginSide);
    page->SetTopMargin(kMarginTopBottom);
    page->SetRightMargin(kMarginSide);

    TfrxMemoView* first = addTextLine(*page, line1, textFont, textBold, fontSize);
    TfrxMemoView* second = addTextLine(*page, line2, textFont, textBold, fontSize);

    long double w = 0;
    w = std::max(w, first->CalcWidth());
    w = std::max(w, second->CalcWidth());
    first->SetWidth(w);
    first->SetLeft(0);
    first->SetTop(0);
    second->SetWidth(w);
    second->SetLeft(0);
    second->SetTop(kLineHeight * fr01cm);

    TfrxBarCodeView* bar = TfrxBarCodeView::Create(*page);
    bar->SetWidth(kBarcodeWidth * fr01cm);
    bar->SetBarType(bcCode39);
    bar->SetText(barcode);
    bar->Font().Name = barFont;
    if (barBold)
        bar->Font().Style = {fsBold};
    bar->SetTop(0);
    bar->SetLeft(w + kMarginSide * fr01cm);
    bar->SetHeight(kBarcodeHeight * fr01cm);
    bar->SetWideBarRatio(ratio);
    bar->SetZoom(kBarcodeZoom);
    const TfrxRect bounds = bar->GetRealBounds();
    const long double barsWidth = bar->Width(); // as drawn: the bars times the zoom
    const long double wb = (bounds.Right - bounds.Left) * kBarcodeShare;
    bar->SetWidth(wb);

    // Summed left to right in units, divided once.
    const long double side = kMarginSide * fr01cm;
    page->SetPaperWidth((w + side + side + wb + side) / fr01cm);

    // The paper follows 0.8 of the bounds, the bars print at full width: for
    // a serial of narrow glyphs they would run past the paper's edge and
    // lose the stop character. Such a label alone grows to hold its bars
    // and their quiet zone; every other label keeps its size.
    const long double barsEnd = side + bar->Left() + barsWidth;
    if (barsEnd > page->PaperWidth() * fr01cm)
        page->SetPaperWidth((barsEnd + kCode39QuietZoneUnits * kBarcodeZoom) / fr01cm);
    return page->PaperWidth();
}

} // namespace

long double AddLabelPage12mm(TfrxReport& Report, const QString& Line1, const QString& Barcode,
                             const QString& Line2, const QString& TextFont, const QString& BarFont,
                             bool TextBold, bool BarBold, int32_t FontSize, long double Ratio)
{
    return addLabelPage(12.0L, Report, Line1, Barcode, Line2, TextFont, BarFont, TextBold, BarBold,
                        FontSize, Ratio);
}

long double AddLabelPage9mm(TfrxReport& Report, const QString& Line1, const QString& Barcode,
                            const QString& Line2, const QString& TextFont, const QString& BarFont,
                            bool TextBold, bool BarBold, int32_t FontSize, long double Ratio)
{
    return addLabelPage(9.0L, Report, Line1, Barcode, Line2, TextFont, BarFont, TextBold, BarBold,
                        FontSize, Ratio);
}

// Drawing of report objects and pages.
#include "frxClass.h"
#include "frxCode39.h"
#include "frxFonts.h"
#include "frxRender.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

int toDots(long double v)
{
    return static_cast<int>(std::lrintl(v));
}

// Whole dots per unit may differ from the true width by this share at most.
constexpr long double kMaxWholeDotsChange = 0.25L;
// Bars lie a quarter dot inside their dots at each edge; see the barcode's Draw.
constexpr qreal kEdgeTrim = 0.25;

// Draws text aligned in a box without clipping. One line without wrapping
// (every label line) is placed from the font's metrics directly, which is
// far cheaper than Qt's general text layout.
void drawTextInBox(QPainter& canvas, const QRectF& box, int flags, const QString& text)
{
    if ((flags & Qt::TextWordWrap) || text.contains(QLatin1Char('\n'))) {
        canvas.drawText(box, flags | Qt::TextDontClip, text);
        return;
    }
    const QFontMetricsF fm(canvas.font(), canvas.device());
    qreal x = box.left();
    if (flags & (Qt::AlignRight | Qt::AlignHCenter)) {
        // Negative when the text is wider than the box: centred text of 130 in a box of 100 starts
        // 15 to the left of it. A justified single line skips this and starts at the left edge.
        const qreal free = box.width() - fm.horizontalAdvance(text);
        x += (flags & Qt::AlignRight) ? free : free / 2;
    }
    // The point given to drawText lies on the baseline, not at the top of the text. Centred in a
    // height of 40 with ascent 12 and descent 4, it is (40 - 16) / 2 + 12 = 24 below the top.
    qreal baseline = box.top() + fm.ascent();
    if (flags & Qt::AlignBottom)
        baseline = box.bottom() - fm.descent();
    else if (flags & Qt::AlignVCenter)
        baseline = box.top() + (box.height() - fm.ascent() - fm.descent()) / 2 + fm.ascent();
    canvas.drawText(QPointF(x, baseline), text);
}

} // namespace

void TfrxMemoView::Draw(QPainter& canvas, long double scaleX, long double scaleY,
                        long double offsetX, long double offsetY)
{
    const long double x = offsetX + Left() * scaleX;
    const long double y = offsetY + Top() * scaleY;
    const long double gap = m_gapX * scaleX;
    // The gap is taken off both sides; a view narrower than its two gaps gets a box of width 0,
    // not a negative one.
    const QRectF box(static_cast<double>(x + gap), static_cast<double>(y),
                     static_cast<double>(std::max(0.0L, Width() * scaleX - 2 * gap)),
                     static_cast<double>(Height() * scaleY));

    int flags = 0;
    switch (m_hAlign) {
    case haLeft: flags |= Qt::AlignLeft; break;
    case haRight: flags |= Qt::AlignRight; break;
    case haCenter: flags |= Qt::AlignHCenter; break;
    case haBlock: flags |= Qt::AlignJustify; break;
    }
    switch (m_vAlign) {
    case vaTop: flags |= Qt::AlignTop; break;
    case vaBottom: flags |= Qt::AlignBottom; break;
    case vaCenter: flags |= Qt::AlignVCenter; break;
    }
    if (m_wordWrap)
        flags |= Qt::TextWordWrap;

    canvas.setRenderHint(QPainter::TextAntialiasing, true);
    canvas.setFont(frx::qtFontForDevice(Font(), scaleY, canvas.device()));
    canvas.setPen(Qt::black);
    // Memo has turned the other kinds of line break into the one drawTextInBox looks for.
    drawTextInBox(canvas, box, flags, Memo().join(QLatin1Char('\n')));
}

void TfrxBarCodeView::Draw(QPainter& canvas, long double scaleX, long double scaleY,
                           long double offsetX, long double offsetY)
{
    const std::vector<int> elements = UpdateWidthFromBars();
    const int units = Code39Width(elements);
    const int left = toDots(offsetX + Left() * scaleX);

    // Every unit of the pattern becomes the same whole number of dots where
    // that stays near the true width and inside the paper with the quiet
    // zone; else (a preview zoomed below a dot per unit, or between) the
    // bars keep their exact width, smoothed.
    const long double exact = m_zoom * scaleX;
    const long double paperRight = Page().PaperWidth() * fr01cm * scaleX;
    const long double quiet = kCode39QuietZoneUnits * exact;
    long double dotsPerUnit = std::nearbyintl(exact);
    if (dotsPerUnit > exact && left + units * dotsPerUnit > paperRight - quiet)
        dotsPerUnit = std::floor(exact);
    const bool wholeDots =
        dotsPerUnit >= 1 && std::fabs(dotsPerUnit - exact) <= kMaxWholeDotsChange * exact;
    if (!wholeDots)
        dotsPerUnit = exact;
    const int barsWidth = toDots(units * dotsPerUnit);
    const int top = toDots(offsetY + Top() * scaleY);
    const int height = toDots(Height() * scaleY);

    // The text goes under the bars, inside the object's height.
    int barHeight = height;
    if (m_showText) {
        canvas.setRenderHint(QPainter::TextAntialiasing, true);
        canvas.setFont(frx::qtFontForDevice(Font(), scaleY, canvas.device()));
        canvas.setPen(Qt::black);
        const int textHeight =
            static_cast<int>(std::ceil(QFontMetricsF(canvas.font(), canvas.device()).height()));
        barHeight = std::max(1, height - textHeight);
        const QRectF textBox(left, top + barHeight, barsWidth, textHeight);
        drawTextInBox(canvas, textBox, Qt::AlignHCenter | Qt::AlignTop, m_text);
    }

    // Every bar spans whole device dots, less a quarter dot at each edge: a
    // printer fills every dot a shape touches, a screen those whose centre
    // it covers, and either way a bar then takes exactly its dots, even when
    // the print path shifts the page by a fraction of a dot.
    const qreal trim = wholeDots ? kEdgeTrim : 0;
    const qreal step = static_cast<qreal>(dotsPerUnit);
    QList<QRectF> bars;
    bars.reserve(static_cast<qsizetype>(elements.size() / 2 + 1));
    int x = 0;
    bool isBar = true;
    for (int e : elements) {
        if (isBar)
            bars.append(QRectF(x * step + trim, 0, e * step - 2 * trim, 1));
        x += e;
        isBar = !isBar;
    }
    canvas.setRenderHint(QPainter::Antialiasing, !wholeDots);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(Qt::black);
    canvas.translate(left, top);
    canvas.scale(1, barHeight);
    canvas.drawRects(bars);
}

long double frxDotsPerUnit(long double dpi)
{
    // The divisor is 96.000062 units per inch, so 600 dpi gives just under 6.25.
    return dpi / (25.4L * fr01cm);
}

QSize frxPageSizeDots(const TfrxReportPage& page, long double dpi)
{
    // A4 at 96 dpi is 793.70 x 1122.52 dots, hence 794 x 1123.
    return QSize(std::max(1, toDots(page.PaperWidth() * dpi / 25.4L)),
                 std::max(1, toDots(page.PaperHeight() * dpi / 25.4L)));
}

void frxPaintPage(TfrxReportPage& page, QPainter& painter, long double dotsPerUnit)
{
    const long double mmToDots = fr01cm * dotsPerUnit;
    const long double offsetX = page.LeftMargin() * mmToDots;
    const long double offsetY = page.TopMargin() * mmToDots;
    // Nothing is drawn past the paper's edges.
    painter.save();
    painter.setClipRect(QRectF(0, 0, static_cast<double>(page.PaperWidth() * mmToDots),
                               static_cast<double>(page.PaperHeight() * mmToDots)),
                        Qt::IntersectClip);
    for (int i = 0; i < page.ObjectsCount(); ++i) {
        painter.save();
        page.Objects(i).Draw(painter, dotsPerUnit, dotsPerUnit, offsetX, offsetY);
        painter.restore();
    }
    painter.restore();
}

QImage frxRenderPage(TfrxReportPage& page, int dpi)
{
    QImage image(frxPageSizeDots(page, dpi), QImage::Format_RGB32);
    // The resolution is set before painting because fonts are sized from the device's dpi; 600 dpi
    // becomes 23622 dots per metre.
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white); // the paper
    QPainter painter(&image);
    frxPaintPage(page, painter, frxDotsPerUnit(dpi));
    painter.end();
    return image;
}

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
        const qreal free = box.width() - fm.horizontalAdvance(text);
        x += (flags & Qt::AlignRight) ? free : free / 2;
    }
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
    drawTextInBox(canvas, box, flags, Memo().join(QLatin1Char('\n')));
}

void TfrxBarCodeView::Draw(QPainter& canvas, long double scaleX, long double scaleY,
                           long double offsetX, long double offsetY)
{
    const std::vector<int> elements = UpdateWidthFromBars();

    // Every unit of the pattern becomes the same whole number of dots.
    const int dotsPerUnit = std::max(1, toDots(m_zoom * scaleX));
    const int barsWidth = Code39Width(elements) * dotsPerUnit;
    const int left = toDots(offsetX + Left() * scaleX);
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
    constexpr qreal kEdgeTrim = 0.25;
    QList<QRectF> bars;
    bars.reserve(static_cast<qsizetype>(elements.size() / 2 + 1));
    int x = 0;
    bool isBar = true;
    for (int e : elements) {
        if (isBar)
            bars.append(QRectF(x * dotsPerUnit + kEdgeTrim, 0, e * dotsPerUnit - 2 * kEdgeTrim, 1));
        x += e;
        isBar = !isBar;
    }
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(Qt::black);
    canvas.translate(left, top);
    canvas.scale(1, barHeight);
    canvas.drawRects(bars);
}

long double frxDotsPerUnit(long double dpi)
{
    return dpi / (25.4L * fr01cm);
}

QSize frxPageSizeDots(const TfrxReportPage& page, long double dpi)
{
    return QSize(std::max(1, toDots(page.PaperWidth() * dpi / 25.4L)),
                 std::max(1, toDots(page.PaperHeight() * dpi / 25.4L)));
}

void frxPaintPage(TfrxReportPage& page, QPainter& painter, long double dotsPerUnit)
{
    const long double mmToDots = fr01cm * dotsPerUnit;
    const long double offsetX = page.LeftMargin() * mmToDots;
    const long double offsetY = page.TopMargin() * mmToDots;
    for (int i = 0; i < page.ObjectsCount(); ++i) {
        painter.save();
        page.Objects(i).Draw(painter, dotsPerUnit, dotsPerUnit, offsetX, offsetY);
        painter.restore();
    }
}

QImage frxRenderPage(TfrxReportPage& page, int dpi)
{
    QImage image(frxPageSizeDots(page, dpi), QImage::Format_RGB32);
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white); // the paper
    QPainter painter(&image);
    frxPaintPage(page, painter, frxDotsPerUnit(dpi));
    painter.end();
    return image;
}

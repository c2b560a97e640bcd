// Drawing of report objects and pages.
#include "frxClass.h"
#include "frxCode39.h"
#include "frxFonts.h"
#include "frxRender.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

int toDots(long double v)
{
    return static_cast<int>(std::lrintl(v));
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

    int flags = Qt::TextDontClip;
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

    canvas.save();
    canvas.setRenderHint(QPainter::TextAntialiasing, true);
    canvas.setFont(frx::qtFontForDevice(Font(), scaleY, canvas.device()));
    canvas.setPen(Qt::black);
    canvas.drawText(box, flags, Memo().join(QLatin1Char('\n')));
    canvas.restore();
}

void TfrxBarCodeView::Draw(QPainter& canvas, long double scaleX, long double scaleY,
                           long double offsetX, long double offsetY)
{
    UpdateWidthFromBars();
    const std::vector<int> elements = Code39Encode(m_text, m_wideBarRatio);

    // Every unit of the pattern becomes the same whole number of dots.
    const int dotsPerUnit = std::max(1, toDots(m_zoom * scaleX));
    int barsWidth = 0;
    for (int e : elements)
        barsWidth += e * dotsPerUnit;

    const int left = toDots(offsetX + Left() * scaleX);
    const int top = toDots(offsetY + Top() * scaleY);
    const int height = toDots(Height() * scaleY);

    canvas.save();
    QFont font = frx::qtFontForDevice(Font(), scaleY, canvas.device());
    int textHeight = 0;
    if (m_showText)
        textHeight = static_cast<int>(std::ceil(QFontMetricsF(font, canvas.device()).height()));
    const int barHeight = std::max(1, height - textHeight);

    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(Qt::black);
    QPainterPath bars;
    int x = left;
    bool isBar = true;
    for (int e : elements) {
        const int w = e * dotsPerUnit;
        if (isBar)
            bars.addRect(x, top, w, barHeight);
        x += w;
        isBar = !isBar;
    }
    canvas.fillPath(bars, Qt::black);

    if (m_showText) {
        canvas.setRenderHint(QPainter::TextAntialiasing, true);
        canvas.setFont(font);
        canvas.setPen(Qt::black);
        const QRectF textBox(left, top + barHeight, barsWidth, textHeight);
        canvas.drawText(textBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, m_text);
    }
    canvas.restore();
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
    const long double pageW = page.PaperWidth() * mmToDots;
    const long double pageH = page.PaperHeight() * mmToDots;
    painter.fillRect(QRectF(0, 0, static_cast<double>(pageW), static_cast<double>(pageH)),
                     Qt::white);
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
    image.fill(Qt::white);
    QPainter painter(&image);
    frxPaintPage(page, painter, frxDotsPerUnit(dpi));
    painter.end();
    return image;
}

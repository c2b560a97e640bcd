#include "frxFonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>

namespace {

// A 96 dpi surface, so that measuring does not depend on the screen.
const QPaintDevice& measuringDevice()
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        return img;
    }();
    return device;
}

} // namespace

namespace frx {

QFont qtFont(const TFont& font)
{
    QFont f(font.Name);
    f.setPointSizeF(font.Size() > 0 ? font.Size() : 1);
    f.setBold(font.Style.Contains(fsBold));
    f.setItalic(font.Style.Contains(fsItalic));
    f.setUnderline(font.Style.Contains(fsUnderline));
    f.setStrikeOut(font.Style.Contains(fsStrikeOut));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    return f;
}

QFont qtFontForDevice(const TFont& font, long double scale, const QPaintDevice* device)
{
    QFont f = qtFont(font);
    const int dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96;
    f.setPointSizeF(static_cast<double>(f.pointSizeF() * scale * 96.0L / dpi));
    return f;
}

long double textWidthAtScale1(const TFont& font, const QString& text)
{
    if (text.isEmpty())
        return 0;
    const QFontMetricsF fm(qtFont(font), &measuringDevice());
    return fm.horizontalAdvance(text);
}

} // namespace frx

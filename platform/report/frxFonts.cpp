#include "frxFonts.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>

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

int pixelsAtScale1(const TFont& font)
{
    // Held to what the font engine draws: below one pixel nothing shows,
    // and far larger sizes make Qt fall back to its default font.
    constexpr double kMaxPixels = 16383;
    return static_cast<int>(std::clamp(std::round(font.Size() * 96.0 / 72.0), 1.0, kMaxPixels));
}

QFont qtFont(const TFont& font)
{
    QFont f(font.Name);
    f.setPixelSize(pixelsAtScale1(font));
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
    f.setPointSizeF(static_cast<double>(pixelsAtScale1(font) * scale * 72.0L / dpi));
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

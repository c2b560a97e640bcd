#pragma once
// Fonts of report objects as Qt fonts, and text measured at scale 1.
#include "frxClass.h"

#include <QFont>

class QPaintDevice;

namespace frx {

// At scale 1 (96 dpi) a font is a whole number of pixels high, as on the
// screen; every other scale enlarges that size, so what was measured at
// scale 1 fits the same box at 600 dpi. Hinting is off for the same reason.
int pixelsAtScale1(const TFont& font);

// The font at scale 1.
QFont qtFont(const TFont& font);

// The font sized so that on `device` it comes out `scale` dots per unit.
QFont qtFontForDevice(const TFont& font, long double scale, const QPaintDevice* device);

// Width in units of one line of text at 96 dots per inch.
long double textWidthAtScale1(const TFont& font, const QString& text);

} // namespace frx

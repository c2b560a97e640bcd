#pragma once
// Fonts of report objects as Qt fonts, and text measured at scale 1.
#include "frxClass.h"

#include <QFont>

class QPaintDevice;

namespace frx {

// Hinting is off so that text keeps its proportions at every resolution:
// what was measured at 96 dpi fits the same box at 600 dpi.
QFont qtFont(const TFont& font);

// The font sized so that on `device` it comes out `scale` dots per unit.
QFont qtFontForDevice(const TFont& font, long double scale, const QPaintDevice* device);

// Width in units of one line of text at 96 dots per inch.
long double textWidthAtScale1(const TFont& font, const QString& text);

} // namespace frx

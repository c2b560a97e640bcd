#pragma once
// Label pages for 12 mm and 9 mm tape: two lines of text on the left and a
// Code 39 barcode on the right, the paper width fitted to the content. Each
// call appends one page to the report and answers its stored paper width in
// millimetres. Nothing is validated: texts, font names, sizes and ratios go
// to the report engine as they come.
#include "frxClass.h"

#include <QString>

#include <cstdint>

long double AddLabelPage12mm(TfrxReport& Report, const QString& Line1, const QString& Barcode,
                             const QString& Line2, const QString& TextFont, const QString& BarFont,
                             bool TextBold, bool BarBold, int32_t FontSize, long double Ratio);

long double AddLabelPage9mm(TfrxReport& Report, const QString& Line1, const QString& Barcode,
                            const QString& Line2, const QString& TextFont, const QString& BarFont,
                            bool TextBold, bool BarBold, int32_t FontSize, long double Ratio);

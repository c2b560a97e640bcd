#pragma once
// Code 39 encoder: text in, element widths out, with no drawing involved.
// Elements alternate bar, space, bar, ... starting and ending with a bar; a
// narrow element is 1 unit, a wide one Code39WideUnits(ratio) units, and one
// narrow space separates the characters. The asterisk frames the symbol as
// start and stop; no check character is added.
#include <QString>

#include <vector>

// The blank a reader needs on either side of the symbol, in narrow units.
inline constexpr int kCode39QuietZoneUnits = 10;

// round(ratio) with halves to even, the ratio first held to 2.0 .. 3.0.
int Code39WideUnits(long double wideBarRatio);

// True for the 43 characters of the symbology's table (the asterisk included).
bool Code39HasChar(QChar c);

// Characters missing from the table are left out of the bars.
std::vector<int> Code39Encode(const QString& text, long double wideBarRatio);

// Sum of the element widths, in units.
int Code39Width(const std::vector<int>& elements);

#pragma once
// Decimal numbers for the numeric edits: picture formats ("#,##0.##", "#,0.0",
// "0"), rounding to a number of decimals with ties to even, and reading typed
// text. Everything works on the decimal digits, with "." as the decimal
// separator and "," between digit groups, whatever the desktop's locale.
#include <QString>
#include <optional>
#include <string>

namespace numedit {

// A finite decimal number as digits: sign, integer digits, fraction digits.
struct Decimal {
    bool negative = false;
    std::string integer = "0"; // at least one digit, no leading zeros
    std::string fraction;      // no trailing zeros

    // The decimal a double stands for: its shortest text that reads back to
    // the same double, so 2.675 is 2.675 and not the binary value beneath it.
    static Decimal fromDouble(double value);
    // The nearest double; nullopt when it lies beyond the range of double.
    std::optional<double> toDouble() const;
    bool isZero() const { return integer == "0" && fraction.empty(); }
};

// The decimal rounded to `places` fraction digits, the nearest value, ties to
// even (0.125 -> 0.12, 0.135 -> 0.14, -2.5 -> -2 at 0 places).
Decimal roundDecimal(Decimal value, int places);

// The double rounded as a decimal to `places` digits; non-finite values come
// back unchanged.
double roundToDecimals(double value, int places);

// A picture format, parsed once: "#" an optional digit, "0" a required one,
// "," in the integer part asks for groups of three, "." starts the decimals.
// Other characters are ignored. At least one integer digit is always written.
// An empty format writes up to `defaultDecimals` decimals without grouping.
class PictureFormat {
public:
    explicit PictureFormat(const QString& picture = QString(), int defaultDecimals = 2);

    bool grouping() const { return FGrouping; }
    int minIntegerDigits() const { return FMinInteger; }
    int minDecimals() const { return FMinDecimals; }
    int maxDecimals() const { return FMaxDecimals; }

    // The number in this format, rounded to maxDecimals() places, ties to
    // even. Zero never shows a minus sign.
    QString format(double value) const;
    QString format(const Decimal& value) const;

private:
    bool FGrouping = false;
    int FMinInteger = 1;
    int FMinDecimals = 0;
    int FMaxDecimals = 0;
};

// Reads typed text as a decimal number: blanks around it, an optional sign,
// digits, optionally "." and more digits. With allowGrouping the integer digits
// may be split by "," into groups of three ("1,234.5"); without it any ","
// makes the text unreadable. No exponents, no words: nullopt for anything else,
// the empty text included.
std::optional<Decimal> readDecimal(const QString& text, bool allowGrouping);

} // namespace numedit

namespace numedit {

// Inclusive bounds of accepted values.
struct ValueRange {
    double min = 0;
    double max = 0;
};

// The values v for which v * scale, multiplied in double precision and rounded
// to the nearest integer, fits a signed 64-bit integer (scale > 0). For the
// quantity's scale of 10 000 that is about +-922,337,203,685,477.5.
ValueRange rangeForScaledInt64(double scale);

} // namespace numedit

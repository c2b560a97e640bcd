#include "NumberFormat.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace numedit {

namespace {

// Decimals beyond this add nothing a double can hold.
constexpr int kMaxPlaces = 20;

void normalise(Decimal& d)
{
    // A text of zeros alone, or an empty one, becomes "0"; "007" becomes "7".
    const auto firstNonZero = d.integer.find_first_not_of('0');
    d.integer = firstNonZero == std::string::npos ? "0" : d.integer.substr(firstNonZero);
    const auto lastNonZero = d.fraction.find_last_not_of('0');
    d.fraction = lastNonZero == std::string::npos ? std::string() : d.fraction.substr(0, lastNonZero + 1);
    if (d.isZero())
        d.negative = false;
}

// Adds one unit in the last place of the digit string; "999" becomes "1000".
void incrementDigits(std::string& digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return;
        }
        *it = '0';
    }
    digits.insert(digits.begin(), '1');
}

bool isDigit(QChar c)
{
    // QChar::isDigit would also take digits of other scripts, which the char arithmetic here
    // cannot handle.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Integer digits typed with "," between groups of three: "1,234,567".
std::optional<std::string> readGroupedInteger(const QString& text)
{
    const QStringList groups = text.split(QLatin1Char(','));
    std::string digits;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QString& g = groups[i];
        // The first group has one to three digits and the rest exactly three, so "1234,567",
        // ",123" and "1,23" are refused.
        const bool sizeOk = i == 0 ? (g.size() >= 1 && g.size() <= 3) : g.size() == 3;
        if (!sizeOk)
            return std::nullopt;
        digits += g.toStdString();
    }
    return digits;
}

} // namespace

Decimal Decimal::fromDouble(double value)
{
    Decimal d;
    if (!std::isfinite(value))
        return d;
    // Large enough for the fixed form of any double (about 330 characters).
    std::array<char, 512> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed);
    std::string text(buf.data(), res.ptr);
    if (!text.empty() && text.front() == '-') {
        d.negative = true;
        text.erase(0, 1);
    }
    const auto point = text.find('.');
    d.integer = text.substr(0, point);
    if (point != std::string::npos)
        d.fraction = text.substr(point + 1);
    normalise(d);
    return d;
}

std::optional<double> Decimal::toDouble() const
{
    std::string text = (negative ? "-" : "") + integer;
    if (!fraction.empty())
        text += "." + fraction;
    double result = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), result, std::chars_format::fixed);
    // This code covers both too large and too small numbers; the integer part tells them apart.
    if (res.ec == std::errc::result_out_of_range) {
        // Too small to tell from zero is zero; too large has no double.
        if (integer == "0")
            return negative ? -0.0 : 0.0;
        return std::nullopt;
    }
    if (res.ec != std::errc() || !std::isfinite(result))
        return std::nullopt;
    return result;
}

Decimal roundDecimal(Decimal value, int places)
{
    places = std::clamp(places, 0, kMaxPlaces);
    normalise(value);
    // Returning here also guarantees that rest below has at least one digit.
    if (static_cast<int>(value.fraction.size()) <= places)
        return value;

    std::string kept = value.integer + value.fraction.substr(0, places);
    const std::string rest = value.fraction.substr(places);
    bool up = false;
    if (rest[0] > '5') {
        up = true;
    } else if (rest[0] == '5') {
        // A 5 followed by nothing but zeros is a tie, decided by the last kept digit: 0.135 at 2
        // places keeps "013", 3 is odd, so it becomes "014", or 0.14. 2.5001 at 0 places is no tie
        // and goes up to 3.
        const bool exactHalf = rest.find_first_not_of('0', 1) == std::string::npos;
        up = !exactHalf || (kept.back() - '0') % 2 == 1;
    }
    if (up)
        incrementDigits(kept);

    // The split is counted from the right because a carry can add a digit: 9.99 at 1 place goes
    // from "99" to "100", which splits into "10" and "0".
    const auto intLength = kept.size() - static_cast<size_t>(places);
    value.integer = kept.substr(0, intLength);
    value.fraction = kept.substr(intLength);
    // Removes zeros the carry left and the minus of a number rounded to zero, such as -0.4 at 0
    // places.
    normalise(value);
    return value;
}

double roundToDecimals(double value, int places)
{
    if (!std::isfinite(value))
        return value;
    // Rounding never leaves the range of double by more than one unit in the
    // last decimal, which a finite double can always take.
    return roundDecimal(Decimal::fromDouble(value), places).toDouble().value_or(value);
}

PictureFormat::PictureFormat(const QString& picture, int defaultDecimals)
{
    if (picture.isEmpty()) {
        FMaxDecimals = std::clamp(defaultDecimals, 0, kMaxPlaces);
        return;
    }
    const qsizetype point = picture.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? picture : picture.left(point);
    const QString fracPart = point < 0 ? QString() : picture.mid(point + 1);

    FGrouping = intPart.contains(QLatin1Char(','));
    // Each "0" before the point asks for a digit, so "000" shows 7 as "007".
    FMinInteger = std::max<int>(1, static_cast<int>(intPart.count(QLatin1Char('0'))));
    for (QChar c : fracPart) {
        if (c == QLatin1Char('0')) {
            ++FMaxDecimals;
            // A "0" after a "#" is required too: "#0" still shows the digit.
            FMinDecimals = FMaxDecimals;
        } else if (c == QLatin1Char('#')) {
            ++FMaxDecimals;
        }
    }
    FMaxDecimals = std::min(FMaxDecimals, kMaxPlaces);
    FMinDecimals = std::min(FMinDecimals, FMaxDecimals);
}

QString PictureFormat::format(double value) const
{
    return format(Decimal::fromDouble(value));
}

QString PictureFormat::format(const Decimal& value) const
{
    // Rounding comes first because a carry can lengthen the integer: 999.999 in "#,##0.##" becomes
    // 1000 and then "1,000".
    const Decimal d = roundDecimal(value, FMaxDecimals);

    std::string integer = d.integer;
    if (static_cast<int>(integer.size()) < FMinInteger)
        integer.insert(0, static_cast<size_t>(FMinInteger) - integer.size(), '0');
    if (FGrouping) {
        // Commas go in from the right, so positions still to come do not shift: 1234567 gets one
        // at 4, then at 1. Padding zeros are grouped too, 5 in "0,000" giving "0,005".
        for (auto pos = static_cast<std::ptrdiff_t>(integer.size()) - 3; pos > 0; pos -= 3)
            integer.insert(static_cast<size_t>(pos), 1, ',');
    }
    std::string fraction = d.fraction;
    if (static_cast<int>(fraction.size()) < FMinDecimals)
        fraction.append(static_cast<size_t>(FMinDecimals) - fraction.size(), '0');

    std::string text = (d.negative ? "-" : "") + integer;
    if (!fraction.empty())
        text += "." + fraction;
    return QString::fromStdString(text);
}

std::optional<Decimal> readDecimal(const QString& text, bool allowGrouping)
{
    QString t = text.trimmed();
    Decimal d;
    if (!t.isEmpty() && (t.front() == QLatin1Char('-') || t.front() == QLatin1Char('+'))) {
        d.negative = t.front() == QLatin1Char('-');
        t.remove(0, 1);
    }
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? t : t.left(point);
    const QString fracPart = point < 0 ? QString() : t.mid(point + 1);
    // A lone sign or "." is refused, while ".5" and "5." are read.
    if (intPart.isEmpty() && fracPart.isEmpty())
        return std::nullopt;
    // The split was at the first ".", so a second one lands in this part and fails.
    if (!std::all_of(fracPart.begin(), fracPart.end(), isDigit))
        return std::nullopt;

    if (intPart.contains(QLatin1Char(','))) {
        if (!allowGrouping)
            return std::nullopt;
        const QString plain = QString(intPart).remove(QLatin1Char(','));
        if (!std::all_of(plain.begin(), plain.end(), isDigit))
            return std::nullopt;
        const auto digits = readGroupedInteger(intPart);
        if (!digits)
            return std::nullopt;
        d.integer = *digits;
    } else {
        if (!std::all_of(intPart.begin(), intPart.end(), isDigit))
            return std::nullopt;
        d.integer = intPart.isEmpty() ? std::string("0") : intPart.toStdString();
    }
    d.fraction = fracPart.toStdString();
    normalise(d);
    return d;
}

} // namespace numedit

namespace numedit {

ValueRange rangeForScaledInt64(double scale)
{
    // 2^63 itself is one past the largest signed 64-bit value; -2^63 fits.
    constexpr double kLimit = 0x1p63;
    double hi = kLimit / scale;
    // The division may round up, so the bound steps towards zero until its product lies below
    // 2^63. With a scale of 1 it starts at 2^63 and one step gives 2^63 - 1024.
    while (hi * scale >= kLimit)
        hi = std::nextafter(hi, 0.0);
    double lo = -kLimit / scale;
    while (lo * scale < -kLimit)
        lo = std::nextafter(lo, 0.0);
    return {lo, hi};
}

} // namespace numedit

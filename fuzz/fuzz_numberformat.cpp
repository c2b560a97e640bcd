// The numeric edits' number format: what a picture format writes reads back
// as the same number, rounded as the format says, ties to even.
#include "FuzzSupport.h"
#include "NumberFormat.h"

#include <cmath>
#include <cstring>

using numedit::Decimal;

namespace {

// The pictures the program's forms use, and then whatever the input says.
const char* const kPictures[] = {"#,##0.##", "#,##0.0000", "#,0.0", "0", "0.00", "", "#.###", "000,000.0#"};

std::string Show(const Decimal& d)
{
    return std::string(d.negative ? "-" : "") + d.integer + "." + d.fraction;
}

bool Same(const Decimal& a, const Decimal& b)
{
    if (a.isZero() || b.isZero())
        return a.isZero() && b.isZero();
    return a.negative == b.negative && a.integer == b.integer && a.fraction == b.fraction;
}

void CheckReadBack(const numedit::PictureFormat& format, const Decimal& value, const std::string& picture)
{
    const QString text = format.format(value);
    const Decimal expected = numedit::roundDecimal(value, format.maxDecimals());
    const auto back = numedit::readDecimal(text, format.grouping());
    const std::string where = "\"" + Escaped(picture) + "\" wrote \"" + text.toStdString() + "\" for " + Show(value);
    FUZZ_CHECK(back.has_value(), where + ", which does not read");
    FUZZ_CHECK(Same(*back, expected), where + ", read as " + Show(*back) + ", not " + Show(expected));
    FUZZ_CHECK(!(expected.isZero() && text.startsWith(QLatin1Char('-'))), where + ": a zero with a sign");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 10 || size > 200)
        return -1;
    double value = 0;
    std::memcpy(&value, bytes + 2, sizeof value);
    const std::string rest(reinterpret_cast<const char*>(bytes) + 10, size - 10);
    const size_t choice = bytes[0] % (std::size(kPictures) + 1);
    const std::string picture = choice < std::size(kPictures) ? kPictures[choice] : rest.substr(0, 40);
    const numedit::PictureFormat format(QString::fromLatin1(picture), bytes[1] % 8);

    if (std::isfinite(value)) {
        CheckReadBack(format, Decimal::fromDouble(value), picture);
        // The double path rounds the same as the decimal one.
        const double rounded = numedit::roundToDecimals(value, format.maxDecimals());
        const auto asDecimal = numedit::roundDecimal(Decimal::fromDouble(value), format.maxDecimals()).toDouble();
        FUZZ_CHECK(asDecimal && *asDecimal == rounded,
                   "roundToDecimals(" + Show(Decimal::fromDouble(value)) + ", " + std::to_string(format.maxDecimals()) +
                       ") differs from the decimal rounding");
    }
    // Typed text that reads as a number formats and reads back too.
    if (const auto typed = numedit::readDecimal(QString::fromLatin1(rest), true))
        CheckReadBack(format, *typed, picture);
    return 0;
}

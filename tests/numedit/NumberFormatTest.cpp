/*
 * Checks the number helpers without a widget, through tables of rows plus single tests for the
 * extremes. The tests cover showing a value by a picture, rounding to decimals, reading decimal
 * text and the limits of a scaled int64. The expected values depend on ties going to the even
 * digit, so a change to that rule would break formatting and rounding rows alike.
 */
#include "NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

using namespace numedit;

namespace {

struct FormatRow {
    const char* picture;
    double value;
    const char* shown;
};

class NumEditPictureFormat : public ::testing::TestWithParam<FormatRow> {};

TEST_P(NumEditPictureFormat, Formats)
{
    const FormatRow& row = GetParam();
    EXPECT_EQ(PictureFormat(QString::fromLatin1(row.picture)).format(row.value), QString::fromLatin1(row.shown))
        << row.picture << " " << row.value;
}

// A # place is shown only when needed and a 0 place is always filled, so 1 gives "1" with #,##0.##
// and 7 gives "007" with 000. The comma asks for groups of three over the whole integer part.
// Rounding comes before layout: 999.999 becomes 1,000, and -0.001 becomes 0 without a sign.
INSTANTIATE_TEST_SUITE_P(Pictures, NumEditPictureFormat,
    ::testing::Values(
        FormatRow{"#,##0.##", 1, "1"},
        FormatRow{"#,##0.##", 1.5, "1.5"},
        FormatRow{"#,##0.##", 1234.56, "1,234.56"},
        FormatRow{"#,##0.##", 1234.5, "1,234.5"},
        FormatRow{"#,##0.##", 0, "0"},
        FormatRow{"#,##0.##", -0.0, "0"},
        FormatRow{"#,##0.##", 0.5, "0.5"},
        FormatRow{"#,##0.##", -1234567.891, "-1,234,567.89"},
        FormatRow{"#,##0.##", -0.001, "0"},
        FormatRow{"#,##0.##", 999.999, "1,000"},
        FormatRow{"#,##0.##", 123456, "123,456"},
        FormatRow{"#,##0.##", 1e20, "100,000,000,000,000,000,000"},
        FormatRow{"#,0.0", 3, "3.0"},
        FormatRow{"#,0.0", 0, "0.0"},
        FormatRow{"#,0.0", 2.25, "2.2"},
        FormatRow{"#,0.0", 12345.67, "12,345.7"},
        FormatRow{"#,0.0", -2.5, "-2.5"},
        FormatRow{"0", 11, "11"},
        FormatRow{"0", 0, "0"},
        FormatRow{"0", -42, "-42"},
        FormatRow{"0", 1234567, "1234567"},
        FormatRow{"0", 2.5, "2"},
        FormatRow{"0.00", 0.1, "0.10"},
        FormatRow{"000", 7, "007"}));

struct RoundRow {
    double value;
    int places;
    double rounded;
};

class NumEditRound : public ::testing::TestWithParam<RoundRow> {};

// The decimal that a double shows is rounded, not the binary value beneath:
// 2.675 is a tie as typed although its double lies a little below it.
TEST_P(NumEditRound, TiesToEven)
{
    const RoundRow& row = GetParam();
    EXPECT_EQ(roundToDecimals(row.value, row.places), row.rounded) << row.value << " to " << row.places;
}

// With two places 1.005 is a tie and drops to the even 1.00, while 1.0051 is past the tie and
// rises to 1.01. 9.995 carries through to 10. 1e300 must survive without overflow from scaling,
// and the smallest double becomes 0.
INSTANTIATE_TEST_SUITE_P(Values, NumEditRound,
    ::testing::Values(
        RoundRow{1.2345, 2, 1.23},
        RoundRow{0.125, 2, 0.12},
        RoundRow{0.135, 2, 0.14},
        RoundRow{2.675, 2, 2.68},
        RoundRow{2.665, 2, 2.66},
        RoundRow{1.005, 2, 1.0},
        RoundRow{1.0051, 2, 1.01},
        RoundRow{-0.125, 2, -0.12},
        RoundRow{-2.675, 2, -2.68},
        RoundRow{0.5, 0, 0},
        RoundRow{1.5, 0, 2},
        RoundRow{2.5, 0, 2},
        RoundRow{-2.5, 0, -2},
        RoundRow{9.995, 2, 10.0},
        RoundRow{3.05, 1, 3.0},
        RoundRow{3.15, 1, 3.2},
        RoundRow{1234.5, 2, 1234.5},
        RoundRow{1e300, 2, 1e300},
        RoundRow{5e-324, 2, 0}));

TEST(NumEditRound, NonFiniteValuesPassThrough)
{
    // NaN compares unequal to itself, so it needs isnan.
    EXPECT_TRUE(std::isnan(roundToDecimals(std::nan(""), 2)));
    EXPECT_EQ(roundToDecimals(std::numeric_limits<double>::infinity(), 2), std::numeric_limits<double>::infinity());
}

// With reads false the text must be refused, and value is not looked at.
struct ReadRow {
    const char* text;
    bool grouping;
    bool reads;
    double value;
};

class NumEditReadDecimal : public ::testing::TestWithParam<ReadRow> {};

TEST_P(NumEditReadDecimal, Reads)
{
    const ReadRow& row = GetParam();
    const auto d = readDecimal(QString::fromUtf8(row.text), row.grouping);
    // Has to stop the test on a mismatch, since the optional is dereferenced below.
    ASSERT_EQ(d.has_value(), row.reads) << '"' << row.text << '"';
    if (row.reads) {
        EXPECT_EQ(d->toDouble().value(), row.value) << '"' << row.text << '"';
    }
}

// With grouping on, separators must split the digits correctly: 1,234,567 reads, 1,2345 and ,123
// do not. At least one digit is required, on either side of the point, so .5 and 5. read and a
// lone point does not.
INSTANTIATE_TEST_SUITE_P(Texts, NumEditReadDecimal,
    ::testing::Values(
        ReadRow{"1.5", false, true, 1.5},
        ReadRow{"  -12.25 ", false, true, -12.25},
        ReadRow{"+3", false, true, 3},
        ReadRow{".5", false, true, 0.5},
        ReadRow{"5.", false, true, 5},
        ReadRow{"007", false, true, 7},
        ReadRow{"1,234.5", false, false, 0},
        ReadRow{"1,234.5", true, true, 1234.5},
        ReadRow{"1,234,567", true, true, 1234567},
        ReadRow{"-1,000", true, true, -1000},
        ReadRow{"1,5", true, false, 0},
        ReadRow{"1,2345", true, false, 0},
        ReadRow{",123", true, false, 0},
        ReadRow{"1,,234", true, false, 0},
        ReadRow{"1.234,5", true, false, 0},
        ReadRow{"", false, false, 0},
        ReadRow{"   ", false, false, 0},
        ReadRow{"-", false, false, 0},
        ReadRow{".", false, false, 0},
        ReadRow{"abc", false, false, 0},
        ReadRow{"12abc", false, false, 0},
        ReadRow{"1e5", false, false, 0},
        ReadRow{"inf", false, false, 0},
        ReadRow{"nan", false, false, 0},
        ReadRow{"1.2.3", false, false, 0},
        ReadRow{"--1", false, false, 0},
        ReadRow{"\u0661\u0662", false, false, 0}, // Arabic-Indic digits
        ReadRow{"1 000", false, false, 0}));

TEST(NumEditReadDecimal, NumbersBeyondDoubleReadButHaveNoDouble)
{
    const auto huge = readDecimal(QString(400, QLatin1Char('9')), false);
    ASSERT_TRUE(huge.has_value());
    EXPECT_FALSE(huge->toDouble().has_value());

    const auto tiny = readDecimal(QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QStringLiteral("1"), false);
    ASSERT_TRUE(tiny.has_value());
    // Too small is treated differently from too large: the value goes to 0 rather than having no
    // double.
    EXPECT_EQ(tiny->toDouble().value(), 0.0);
}

// Every value of the range, scaled and rounded as the quantity is stored,
// fits int64; the next double outward does not.
TEST(NumEditScaledRange, QuantityScaleFitsInt64)
{
    // Doubles near 9.2e14 are 0.125 apart. The maximum ends in 477.5, which times 10000 rounds to
    // 2^63 - 1024 and fits; the next double, ending in 477.625, gives 2^63 and does not. On the
    // negative side 477.625 is the limit, because -2^63 fits int64.
    const ValueRange r = rangeForScaledInt64(10000);
    constexpr double kLimit = 0x1p63;
    EXPECT_LT(std::nearbyint(r.max * 10000), kLimit);
    EXPECT_GE(std::nearbyint(r.min * 10000), -kLimit);
    EXPECT_GE(std::nearbyint(std::nextafter(r.max, kLimit) * 10000), kLimit);
    EXPECT_LT(std::nearbyint(std::nextafter(r.min, -kLimit) * 10000), -kLimit);
    EXPECT_NEAR(r.max, 922337203685477.5807, 0.2);
    EXPECT_NEAR(r.min, -922337203685477.5808, 0.2);
    // The bounds convert without overflow.
    EXPECT_GT(static_cast<int64_t>(std::nearbyint(r.max * 10000)), INT64_MAX - 2048);
    EXPECT_EQ(static_cast<int64_t>(std::nearbyint(r.min * 10000)), INT64_MIN);
}

} // namespace

#include "Orm.h"

#include <gtest/gtest.h>

namespace {

struct CollationCase {
    const char* a;
    const char* b;
    int sign; // -1: a sorts first, 0: equal, 1: b sorts first
};

void PrintTo(const CollationCase& c, std::ostream* os)
{
    *os << c.a << " vs " << c.b;
}

class Collation : public ::testing::TestWithParam<CollationCase> {};

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

TEST_P(Collation, OrdersAsFolded)
{
    const CollationCase& c = GetParam();
    EXPECT_EQ(Sign(SystemNoCaseCompare(c.a, c.b)), c.sign) << c.a << " vs " << c.b;
    EXPECT_EQ(Sign(SystemNoCaseCompare(c.b, c.a)), -c.sign) << "antisymmetric";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Collation,
    ::testing::Values(CollationCase{"", "", 0}, CollationCase{"", "a", -1}, CollationCase{"abc", "ABC", 0},
                      CollationCase{"abc", "\xC3\x80" "b\xC3\xA7", 0},     // Àbç
                      CollationCase{"A", "b", -1}, CollationCase{"abc", "abcd", -1},
                      CollationCase{" c", "A", -1},                        // blank before letters
                      CollationCase{"\xC3\xA6", "\xC3\x86", 0},            // æ folds to Æ
                      CollationCase{"\xC3\xBE", "\xC3\x9E", 0},            // þ folds to Þ
                      CollationCase{"\xC3\xBF", "Y", 0},                   // ÿ
                      CollationCase{"\xC3\xB1", "N", 0},                   // ñ
                      CollationCase{"\xC3\x98", "o", 0},                   // Ø
                      CollationCase{"\xC3\x97", "\xC3\x97", 0},            // × maps to itself
                      CollationCase{"\xC3\x97", "\xC3\x98", 1},            // × keeps D7, Ø folds to 4F
                      CollationCase{"\xC5\x81", "\xC5\x82", -1},           // Ł, ł: 256 and above unchanged
                      CollationCase{"\xC5\x81", "L", 1},                   // Ł is not folded to L
                      CollationCase{"Z", "\xC5\x81", -1}));
} // namespace

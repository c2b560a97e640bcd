// The encoder against the published Code 39 table, written here as the
// usual module strings for a 2:1 symbol (1 = bar module, 0 = space module).
#include "frxCode39.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// One character and its twelve modules. Six narrow and three wide elements give 6 + 3 * 2 = 12 at
// the 2:1 ratio.
struct Reference {
    char ch;
    const char* modules;
};

// Every pattern begins and ends with a bar, so characters need a space module between them. The
// '*' entry is the same pattern that frames a symbol.
const Reference kPublished[] = {
    {'0', "101001101101"}, {'1', "110100101011"}, {'2', "101100101011"}, {'3', "110110010101"},
    {'4', "101001101011"}, {'5', "110100110101"}, {'6', "101100110101"}, {'7', "101001011011"},
    {'8', "110100101101"}, {'9', "101100101101"}, {'A', "110101001011"}, {'B', "101101001011"},
    {'C', "110110100101"}, {'D', "101011001011"}, {'E', "110101100101"}, {'F', "101101100101"},
    {'G', "101010011011"}, {'H', "110101001101"}, {'I', "101101001101"}, {'J', "101011001101"},
    {'K', "110101010011"}, {'L', "101101010011"}, {'M', "110110101001"}, {'N', "101011010011"},
    {'O', "110101101001"}, {'P', "101101101001"}, {'Q', "101010110011"}, {'R', "110101011001"},
    {'S', "101101011001"}, {'T', "101011011001"}, {'U', "110010101011"}, {'V', "100110101011"},
    {'W', "110011010101"}, {'X', "100101101011"}, {'Y', "110010110101"}, {'Z', "100110110101"},
    {'-', "100101011011"}, {'.', "110010101101"}, {' ', "100110101101"}, {'$', "100100100101"},
    {'/', "100100101001"}, {'+', "100101001001"}, {'%', "101001001001"}, {'*', "100101101101"},
};

// Run lengths of a module string: the element widths in narrow units.
std::vector<int> runs(const std::string& modules)
{
    // For "100101101101" the result is 1,2,1,1,2,1,2,1,1: nine elements, bar first, then
    // alternating. An empty string gives an empty list.
    std::vector<int> out;
    for (size_t i = 0; i < modules.size();) {
        size_t j = i;
        while (j < modules.size() && modules[j] == modules[i])
            ++j;
        out.push_back(static_cast<int>(j - i));
        // Jumps to the start of the next run. j is at least i + 1 here, so the loop always
        // advances.
        i = j;
    }
    return out;
}

// Start, the characters with one narrow space between, stop.
std::vector<int> expectedSymbol(const std::string& text, int wide)
{
    // The pattern of '*' as the start character. The stop below is the same pattern with the gap
    // in front.
    std::string modules = "100101101101";
    // A character missing from the table adds neither a pattern nor a gap, so unknown text shrinks
    // to the bare frame.
    for (char c : text)
        for (const Reference& r : kPublished)
            if (r.ch == c)
                modules += std::string("0") + r.modules;
    modules += "0100101101101";
    std::vector<int> widths = runs(modules);
    // Every run is 1 or 2 modules long, because the gaps lie between two bars and never merge with
    // another space. A 2 is therefore always a wide element, and changing it to 3 gives the 3:1
    // symbol.
    for (int& w : widths)
        if (w == 2)
            w = wide;
    return widths;
}

} // namespace

TEST(Code39, EveryCharacterMatchesThePublishedPattern)
{
    for (const Reference& r : kPublished) {
        // Names the character in a failure, as one test walks through the whole table.
        SCOPED_TRACE(std::string("character '") + r.ch + "'");
        const QString text(QChar::fromLatin1(r.ch));
        EXPECT_TRUE(Code39HasChar(text[0]));
        EXPECT_EQ(Code39Encode(text, 2.0L), expectedSymbol(std::string(1, r.ch), 2));
        EXPECT_EQ(Code39Encode(text, 3.0L), expectedSymbol(std::string(1, r.ch), 3));
    }
}

TEST(Code39, SymbolHasFrameGapsAndNoCheckCharacter)
{
    const std::vector<int> e = Code39Encode(QStringLiteral("AB12"), 2.0L);
    // 6 characters of 9 elements, 5 gaps; every character is 12 units.
    ASSERT_EQ(e.size(), 6u * 9 + 5);
    EXPECT_EQ(Code39Width(e), 6 * 12 + 5);
    EXPECT_EQ(e, expectedSymbol("AB12", 2));
}

TEST(Code39, WideUnitsFollowTheHeldRatio)
{
    // The result is 2 or 3 whatever the ratio. The switch lies just above 2.5, which itself still
    // gives 2; NaN and negative ratios fall to 2, and infinity gives 3.
    const struct {
        long double ratio;
        int wide;
    } rows[] = {{1.0L, 2}, {2.0L, 2}, {2.4L, 2}, {2.5L, 2}, {2.6L, 3},
                {3.0L, 3}, {4.0L, 3}, {-1.0L, 2}, {NAN, 2}, {INFINITY, 3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<double>(row.ratio));
        EXPECT_EQ(Code39WideUnits(row.ratio), row.wide);
    }
}

TEST(Code39, CharactersOutsideTheTableAreLeftOut)
{
    // Start, gap and stop: 12 + 1 + 12 = 25 units.
    const std::vector<int> frameOnly = expectedSymbol("", 2);
    EXPECT_EQ(Code39Encode(QString(), 2.0L), frameOnly);
    EXPECT_EQ(Code39Width(frameOnly), 25);
    // Lower-case letters are dropped, not turned into upper case, so nothing but the frame is
    // left.
    EXPECT_EQ(Code39Encode(QStringLiteral("abc"), 2.0L), frameOnly);
    // Only the "1" survives, and the dropped neighbours leave no extra gaps behind.
    EXPECT_EQ(Code39Encode(QStringLiteral("a1b\xe4_"), 2.0L), expectedSymbol("1", 2));
    EXPECT_FALSE(Code39HasChar(QLatin1Char('a')));
    EXPECT_FALSE(Code39HasChar(QChar(0x00c4)));
    // An asterisk inside the text is drawn with the frame's pattern.
    EXPECT_EQ(Code39Encode(QStringLiteral("1*2"), 2.0L), expectedSymbol("1*2", 2));
}

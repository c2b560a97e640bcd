// Code 39: the bars of any text decode back to the text's encodable
// characters between the two asterisks, every character nine elements of
// which three are wide, one narrow space between characters.
#include "FuzzSupport.h"
#include "frxCode39.h"

#include <algorithm>
#include <cmath>

namespace {

// The symbology's published table, bar first, 'w' for a wide element.
struct Pattern {
    char ch;
    // Even positions are bars and odd ones spaces: in '*', "nwnnwnwnn", the wide elements are the
    // space at 1 and the bars at 4 and 6.
    const char* elements;
};
constexpr Pattern kPatterns[] = {
    {'0', "nnnwwnwnn"}, {'1', "wnnwnnnnw"}, {'2', "nnwwnnnnw"}, {'3', "wnwwnnnnn"}, {'4', "nnnwwnnnw"},
    {'5', "wnnwwnnnn"}, {'6', "nnwwwnnnn"}, {'7', "nnnwnnwnw"}, {'8', "wnnwnnwnn"}, {'9', "nnwwnnwnn"},
    {'A', "wnnnnwnnw"}, {'B', "nnwnnwnnw"}, {'C', "wnwnnwnnn"}, {'D', "nnnnwwnnw"}, {'E', "wnnnwwnnn"},
    {'F', "nnwnwwnnn"}, {'G', "nnnnnwwnw"}, {'H', "wnnnnwwnn"}, {'I', "nnwnnwwnn"}, {'J', "nnnnwwwnn"},
    {'K', "wnnnnnnww"}, {'L', "nnwnnnnww"}, {'M', "wnwnnnnwn"}, {'N', "nnnnwnnww"}, {'O', "wnnnwnnwn"},
    {'P', "nnwnwnnwn"}, {'Q', "nnnnnnwww"}, {'R', "wnnnnnwwn"}, {'S', "nnwnnnwwn"}, {'T', "nnnnwnwwn"},
    {'U', "wwnnnnnnw"}, {'V', "nwwnnnnnw"}, {'W', "wwwnnnnnn"}, {'X', "nwnnwnnnw"}, {'Y', "wwnnwnnnn"},
    {'Z', "nwwnwnnnn"}, {'-', "nwnnnnwnw"}, {'.', "wwnnnnwnn"}, {' ', "nwwnnnwnn"}, {'$', "nwnwnwnnn"},
    {'/', "nwnwnnnwn"}, {'+', "nwnnnwnwn"}, {'%', "nnnwnwnwn"}, {'*', "nwnnwnwnn"},
};

// The '?' for an unknown pattern is not in the table, so it can never equal a character of the
// expected text and the final comparison fails on it.
char Decode(const std::string& elements)
{
    for (const Pattern& p : kPatterns)
        if (elements == p.elements)
            return p.ch;
    return '?';
}

// Compares whole UTF-16 units, so a character beyond Latin-1 can't match by its low byte. What
// passes is plain ASCII, which makes the later narrowing to char lossless.
bool Encodable(QChar c)
{
    for (const Pattern& p : kPatterns)
        if (c == QLatin1Char(p.ch))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 1 || size > 300)
        return -1;
    // Ratios from below to beyond the accepted 2.0 .. 3.0, and NaN.
    const long double ratio = bytes[0] == 255 ? NAN : 1.5L + bytes[0] / 100.0L;
    // The first byte has already chosen the ratio. Invalid UTF-8 turns into U+FFFD, which is not
    // in the table and so counts as a character to be dropped.
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(bytes) + 1, qsizetype(size - 1));
    const std::vector<int> bars = Code39Encode(text, ratio);
    const int wide = Code39WideUnits(ratio);
    const std::string where = "text \"" + Escaped(text.toStdString()) + "\", ratio " + std::to_string(double(ratio));
    // The ratio held to 2.0 .. 3.0 and rounded, a half to even: 2.5 gives 2.
    const long double held = std::isnan(ratio) ? 2.0L : std::min(std::max(ratio, 2.0L), 3.0L);
    // A first byte of 100 gives 2.5 and so 2 units, 101 gives 2.51 and so 3; a byte of 0 gives
    // 1.5, which is held to 2.
    FUZZ_CHECK(wide == (held > 2.5L ? 3 : 2), where + ": wide elements of " + std::to_string(wide) + " units");

    std::string expected = "*";
    // Characters outside the table are expected to vanish, not to be replaced or upper-cased,
    // while an asterisk in the text stays: "aB*" gives "*B**".
    for (QChar c : text) {
        FUZZ_CHECK(Code39HasChar(c) == Encodable(c), where + ": the table disagrees on U+" + std::to_string(c.unicode()));
        if (Encodable(c))
            expected += char(c.unicode());
    }
    expected += '*';

    // Nine elements and a gap for each character, with no gap after the last: empty text is "**",
    // 2 * 10 - 1 = 19 elements.
    FUZZ_CHECK(bars.size() == expected.size() * 10 - 1,
               where + ": " + std::to_string(bars.size()) + " elements for " + std::to_string(expected.size()) + " characters");
    std::string decoded;
    int sum = 0;
    for (size_t i = 0; i < bars.size(); ++i) {
        sum += bars[i];
        FUZZ_CHECK(bars[i] == 1 || bars[i] == wide, where + ": an element of " + std::to_string(bars[i]) + " units");
        // Indices 9, 19 and so on are the gaps; the decoding below steps over them, so a wide one
        // would go unnoticed there.
        if (i % 10 == 9)
            FUZZ_CHECK(bars[i] == 1, where + ": a wide gap between characters");
    }
    for (size_t start = 0; start + 9 <= bars.size(); start += 10) {
        std::string elements;
        // The loop above has let through only 1 and the wide width, so whatever is not 1 is wide.
        for (size_t i = start; i < start + 9; ++i)
            elements += bars[i] == 1 ? 'n' : 'w';
        FUZZ_CHECK(std::count(elements.begin(), elements.end(), 'w') == 3, where + ": " + elements + " is not 3 of 9 wide");
        decoded += Decode(elements);
    }
    FUZZ_CHECK(decoded == expected, where + ": decodes as \"" + decoded + "\", not \"" + expected + "\"");
    FUZZ_CHECK(Code39Width(bars) == sum, where + ": the width is not the sum of the elements");
    return 0;
}

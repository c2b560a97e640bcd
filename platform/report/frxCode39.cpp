/*
 * Turns text into Code 39 element widths. Code39Encode writes the asterisk, each character found
 * in the table, and the asterisk again, by way of append, which keeps bars and spaces alternating
 * from one character to the next. Code39Width adds up the resulting list.
 */
#include "frxCode39.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

struct Symbol {
    char ch;
    // Nine elements, bar first; '1' marks a wide one.
    const char* wide;
};

constexpr Symbol kTable[] = {
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"},
    {'4', "000110001"}, {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"},
    {'8', "100100100"}, {'9', "001100100"}, {'A', "100001001"}, {'B', "001001001"},
    {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"}, {'F', "001011000"},
    {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"},
    {'O', "100010010"}, {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"},
    {'S', "001000110"}, {'T', "000010110"}, {'U', "110000001"}, {'V', "011000001"},
    {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"}, {'Z', "011010000"},
    {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'$', "010101000"},
    {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"}, {'*', "010010100"},
};

const Symbol* find(QChar c)
{
    // Without this check the narrowing below would turn U+0141 into 'A'.
    if (c.unicode() > 0x7f)
        return nullptr;
    const char ch = static_cast<char>(c.unicode());
    for (const Symbol& s : kTable)
        if (s.ch == ch)
            return &s;
    return nullptr;
}

void append(std::vector<int>& out, const Symbol& s, int wideUnits)
{
    // Nine elements and a gap make ten, so every character starts on a bar again.
    if (!out.empty())
        out.push_back(1); // gap between characters
    for (const char* p = s.wide; *p; ++p)
        out.push_back(*p == '1' ? wideUnits : 1);
}

} // namespace

int Code39WideUnits(long double wideBarRatio)
{
    // NaN would survive std::clamp; treat it as the lowest ratio.
    const long double r = std::isnan(wideBarRatio) ? 2.0L : std::clamp(wideBarRatio, 2.0L, 3.0L);
    // Gives 2 or 3: a ratio of 2.5 rounds to the even 2, 2.6 to 3.
    return static_cast<int>(std::nearbyintl(r));
}

bool Code39HasChar(QChar c)
{
    return find(c) != nullptr;
}

std::vector<int> Code39Encode(const QString& text, long double wideBarRatio)
{
    const int wide = Code39WideUnits(wideBarRatio);
    const Symbol& frame = *find(QLatin1Char('*'));
    std::vector<int> out;
    // Nine elements and a gap for each character and both asterisks; an upper bound, since unknown
    // characters add nothing.
    out.reserve(static_cast<size_t>(text.size() + 2) * 10);
    append(out, frame, wide);
    for (QChar c : text)
        if (const Symbol* s = find(c))
            append(out, *s, wide);
    append(out, frame, wide);
    return out;
}

int Code39Width(const std::vector<int>& elements)
{
    // An empty text at ratio 2 gives 12 + 1 + 12 = 25: two asterisks and the gap between them.
    return std::accumulate(elements.begin(), elements.end(), 0);
}

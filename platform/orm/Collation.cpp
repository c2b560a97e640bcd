// The "SYSTEMNOCASE" collation of the text columns.
#include "Orm.h"

#include <array>

namespace {

// Folding of the code points below 256; every other value maps to itself.
constexpr std::array<uint8_t, 256> MakeFoldTable()
{
    std::array<uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i)
        t[i] = static_cast<uint8_t>(i);
    // Both ends are included: range(0xC0, 0xC5, 0x41) sets six entries.
    auto range = [&](int from, int to, int value) {
        for (int i = from; i <= to; ++i)
            t[i] = static_cast<uint8_t>(value);
    };
    // Letters fold upwards, 0x61 to 0x41, so 0x5F sorts after the letters and not before them.
    for (int i = 0x61; i <= 0x7A; ++i)
        t[i] = static_cast<uint8_t>(i - 0x20);
    t[0x8A] = t[0x9A] = 0x53;
    t[0x8E] = t[0x9E] = 0x5A;
    // This entry folds to its partner 0x8C, which stays itself, so the two are equal to each other
    // but to no plain letter.
    t[0x9C] = 0x8C;
    t[0x9F] = t[0xDD] = t[0xFD] = t[0xFF] = 0x59;
    range(0xC0, 0xC5, 0x41);
    range(0xE0, 0xE5, 0x41);
    t[0xC7] = t[0xE7] = 0x43;
    range(0xC8, 0xCB, 0x45);
    range(0xE8, 0xEB, 0x45);
    range(0xCC, 0xCF, 0x49);
    range(0xEC, 0xEF, 0x49);
    t[0xD0] = t[0xF0] = 0x44;
    t[0xD1] = t[0xF1] = 0x4E;
    // The range stops at 0xD6 because 0xD7 is the multiplication sign, which keeps its own value;
    // 0xD8 is therefore set separately.
    range(0xD2, 0xD6, 0x4F);
    t[0xD8] = 0x4F;
    range(0xF2, 0xF6, 0x4F);
    t[0xF8] = 0x4F;
    range(0xD9, 0xDC, 0x55);
    range(0xF9, 0xFC, 0x55);
    t[0xE6] = 0xC6;
    t[0xFE] = 0xDE;
    return t;
}

constexpr std::array<uint8_t, 256> kFold = MakeFoldTable();

// Decodes the code point at s[i] and advances i. A byte that does not start a
// well-formed sequence stands for itself, so any byte string has an order.
uint32_t NextCodePoint(std::string_view s, size_t& i)
{
    const auto b0 = static_cast<uint8_t>(s[i]);
    int len = 0;
    uint32_t cp = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4;
        cp = b0 & 0x07;
    } else {
        ++i;
        return b0;
    }
    if (i + static_cast<size_t>(len) > s.size()) {
        ++i;
        return b0;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<uint8_t>(s[i + static_cast<size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so the bytes after it are decoded afresh by the next
            // call.
            ++i;
            return b0;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<size_t>(len);
    return cp;
}

uint32_t Fold(uint32_t cp)
{
    return cp < 256 ? kFold[cp] : cp;
}

} // namespace

int SystemNoCaseCompare(std::string_view a, std::string_view b)
{
    size_t i = 0, j = 0;
    // Each side advances by the length of its own sequence, so texts of different byte length can
    // be equal: C3 A9 decodes to 0xE9 and folds to 0x45, the same as a plain "e".
    while (i < a.size() && j < b.size()) {
        const uint32_t ca = Fold(NextCodePoint(a, i));
        const uint32_t cb = Fold(NextCodePoint(b, j));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    const bool aDone = i >= a.size(), bDone = j >= b.size();
    if (aDone && bDone)
        return 0;
    // A text that is a prefix of the other sorts first: "ab" comes before "ABC".
    return aDone ? -1 : 1;
}

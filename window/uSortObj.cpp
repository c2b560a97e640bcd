/*
 * Keeps an ordered list of sort keys, each pairing a column with a direction and image index, and
 * compares values in a key's direction. SetSingle reduces the list to one column, while
 * AddOrToggle changes one column's key and leaves the others in place. Both step directions
 * through ToggleDirection, which cycles none, ascending, descending.
 */
#include "uSortObj.h"

#include <algorithm>

TSortObj::TSortObj(int32_t column, TSortOrder direction) : Column(column)
{
    SetDirection(direction);
}

// Sets ImageIndex along with Direction; assigning Direction alone would leave the image stale.
void TSortObj::SetDirection(TSortOrder direction)
{
    Direction = direction;
    switch (direction) {
    case TSortOrder::soAscending:
        ImageIndex = 0;
        break;
    case TSortOrder::soDescending:
        ImageIndex = 1;
        break;
    case TSortOrder::soNone:
        ImageIndex = -1;
        break;
    }
}

void TSortObj::ToggleDirection()
{
    switch (Direction) {
    case TSortOrder::soNone:
        SetDirection(TSortOrder::soAscending);
        break;
    case TSortOrder::soAscending:
        SetDirection(TSortOrder::soDescending);
        break;
    case TSortOrder::soDescending:
        SetDirection(TSortOrder::soNone);
        break;
    }
}

int32_t TSortObj::CompareInt(int32_t A, int32_t B) const
{
    // Subtracting on unsigned values wraps without signed overflow.
    const uint32_t a = static_cast<uint32_t>(A);
    const uint32_t b = static_cast<uint32_t>(B);
    return static_cast<int32_t>(Descending() ? b - a : a - b);
}

int32_t TSortObj::CompareStr(std::string_view A, std::string_view B) const
{
    const std::string_view first = Descending() ? B : A;
    const std::string_view second = Descending() ? A : B;
    const size_t common = std::min(first.size(), second.size());
    for (size_t i = 0; i < common; ++i) {
        // Bytes compare unsigned, so 0xC3 sorts after 'z' (0x7A) even where char is signed.
        const auto x = static_cast<unsigned char>(first[i]);
        const auto y = static_cast<unsigned char>(second[i]);
        if (x != y)
            return int32_t(x) - int32_t(y);
    }
    // With equal common bytes the shorter text is less: "AB" precedes "ABC" ascending and follows
    // it descending.
    return first.size() < second.size() ? -1 : first.size() > second.size() ? 1 : 0;
}

int32_t TSortObj::CompareCurrency(int64_t A, int64_t B) const
{
    // Compared, not subtracted, because a 64-bit difference may not fit the 32-bit result.
    const int32_t result = A < B ? -1 : A > B ? 1 : 0;
    return Descending() ? -result : result;
}

void TSortList::SetSingle(int32_t column)
{
    bool found = false;
    // Runs backwards so that erasing never shifts an index still to be visited.
    for (size_t i = FList.size(); i-- > 0;) {
        TSortObj& key = *FList[i];
        if (key.Column == column) {
            found = true;
            key.ToggleDirection();
            // A sole key skips soNone, so repeated calls alternate ascending and descending.
            if (key.Direction == TSortOrder::soNone)
                key.SetDirection(TSortOrder::soAscending);
        } else {
            FList.erase(FList.begin() + std::ptrdiff_t(i));
        }
    }
    if (!found)
        FList.push_back(std::make_unique<TSortObj>(column, TSortOrder::soAscending));
}

void TSortList::AddOrToggle(int32_t column)
{
    const auto hasColumn = [column](const std::unique_ptr<TSortObj>& key) { return key->Column == column; };
    // Starts at soNone so that the toggle below makes a new key ascending.
    if (std::none_of(FList.begin(), FList.end(), hasColumn))
        FList.push_back(std::make_unique<TSortObj>(column, TSortOrder::soNone));
    for (size_t i = FList.size(); i-- > 0;) {
        TSortObj& key = *FList[i];
        if (key.Column != column)
            continue;
        key.ToggleDirection();
        // A third call for the same column removes its key; the reference is dead after the erase,
        // and the loop ends.
        if (key.Direction == TSortOrder::soNone)
            FList.erase(FList.begin() + std::ptrdiff_t(i));
        break;
    }
}

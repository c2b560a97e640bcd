#pragma once
// The list's sort state: an ordered list of sort keys, the first the primary.
// A plain header click makes its column the only key, a Ctrl+click adds,
// flips or drops it; the list's compare event applies the keys in order.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class TSortOrder : uint8_t { soNone = 0, soAscending = 1, soDescending = 2 };

// One sort key: a list column (by its fixed index, not its position) and a direction.
class TSortObj {
public:
    TSortObj(int32_t column, TSortOrder direction);
    // Also sets the header image that marks the key: -1 none, 0 up, 1 down.
    void SetDirection(TSortOrder direction);
    // None -> ascending -> descending -> none.
    void ToggleDirection();

    // The comparisons under the key's direction: ascending compares A with B,
    // descending B with A. Only the sign matters to the list.
    // A - B in 32-bit two's complement: the difference wraps.
    int32_t CompareInt(int32_t A, int32_t B) const;
    // Unsigned bytes, no locale: the first differing byte decides, else the length.
    int32_t CompareStr(std::string_view A, std::string_view B) const;
    // -1, 0 or 1 on the exact scaled values.
    int32_t CompareCurrency(int64_t A, int64_t B) const;

    int32_t ImageIndex = -1;
    int32_t Column = 0;
    TSortOrder Direction = TSortOrder::soNone;

private:
    bool Descending() const { return Direction == TSortOrder::soDescending; }
};

class TSortList {
public:
    // A plain click: the column becomes the only key, ascending when it was no
    // key, with its direction flipped when it was one.
    void SetSingle(int32_t column);
    // A Ctrl+click: the column is appended ascending, turns from ascending to
    // descending in its place, or is dropped when it was descending.
    void AddOrToggle(int32_t column);

    // The keys in order, the primary first; the list owns them.
    std::vector<std::unique_ptr<TSortObj>> FList;
};

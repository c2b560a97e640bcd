#pragma once
// The list's sort state: an ordered list of sort keys, the first the primary.
#include <cstdint>
#include <memory>
#include <vector>

enum class TSortOrder : uint8_t { soNone = 0, soAscending = 1, soDescending = 2 };

// One sort key: a list column (by its fixed index) and a direction.
class TSortObj {
public:
    TSortObj(int32_t column, TSortOrder direction);
    void SetDirection(TSortOrder direction);

    // The header image that marks the key: -1 none, 0 ascending, 1 descending.
    int32_t ImageIndex = -1;
    int32_t Column = 0;
    TSortOrder Direction = TSortOrder::soNone;
};

class TSortList {
public:
    // The keys in order; the list owns them.
    std::vector<std::unique_ptr<TSortObj>> FList;
};

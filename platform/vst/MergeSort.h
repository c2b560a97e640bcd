#pragma once
// The list's stable sort: a top-down merge sort. It halves the rows until a
// piece is short, sorts that piece by insertion and merges the halves back
// through a buffer of half the size. The halves are sorted one after the
// other, so the rows of a piece stay in the cache while it is sorted: a sort
// whose comparisons read each row's data touches far less memory at once
// than one that makes every merge pass over all the rows. Where the items are
// pointers, each merge step reads ahead what a later step will compare.
#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace merge_sort_detail {

constexpr std::size_t kShortPiece = 12;
constexpr std::ptrdiff_t kReadAhead = 8;

// Items that point to what the comparisons read: a merge asks the cache for
// the one a few places further on, so that it is there when compared.
template <typename Item>
void readAhead(const Item* next, const Item* end)
{
    if constexpr (std::is_pointer_v<Item>) {
        if (end - next > kReadAhead)
            __builtin_prefetch(next[kReadAhead]);
    }
}

template <typename Item, typename Less>
void sortPiece(Item* items, Item* buffer, std::size_t count, Less& less)
{
    if (count <= kShortPiece) {
        for (std::size_t i = 1; i < count; ++i) {
            Item item = items[i];
            std::size_t j = i;
            for (; j > 0 && less(item, items[j - 1]); --j)
                items[j] = items[j - 1];
            items[j] = item;
        }
        return;
    }
    const std::size_t half = count / 2;
    sortPiece(items, buffer, half, less);
    sortPiece(items + half, buffer, count - half, less);
    std::copy(items, items + half, buffer);
    const Item* left = buffer;
    const Item* leftEnd = buffer + half;
    Item* right = items + half;
    Item* const rightEnd = items + count;
    Item* out = items;
    while (left != leftEnd && right != rightEnd) {
        if (less(*right, *left)) {
            readAhead(right, rightEnd);
            *out++ = *right++;
        } else {
            readAhead(left, leftEnd);
            *out++ = *left++;
        }
    }
    std::copy(left, leftEnd, out);
}

} // namespace merge_sort_detail

// Sorts `items` stably by `less`, as std::stable_sort does: equal items keep
// their order, and `less` is only ever asked whether an item further back
// goes before one further up. When `less` throws, the items are left half
// merged: sort a copy where the order must outlast a failed comparison.
template <typename Item, typename Less>
void StableMergeSort(std::vector<Item>& items, Less less)
{
    if (items.size() < 2)
        return;
    std::vector<Item> buffer(items.size() / 2);
    merge_sort_detail::sortPiece(items.data(), buffer.data(), items.size(), less);
}

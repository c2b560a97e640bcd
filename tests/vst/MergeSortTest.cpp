// The list's merge sort against std::stable_sort: around the length where
// pieces are sorted by insertion, and on orders a list meets (random with
// ties, already sorted, reversed, all equal).
#include "MergeSort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace {

using Item = std::pair<int, int>; // key, place before sorting

std::vector<Item> items(size_t count, int pattern)
{
    std::mt19937 random(static_cast<unsigned>(count * 4 + size_t(pattern)));
    std::uniform_int_distribution<int> key(0, 5);
    std::vector<Item> result;
    for (size_t i = 0; i < count; ++i) {
        const int k = pattern == 0 ? key(random) : pattern == 1 ? int(i / 3) : pattern == 2 ? -int(i / 3) : 0;
        result.push_back({k, int(i)});
    }
    return result;
}

TEST(MergeSort, OrdersAsAStableSortDoesWithFewComparisons)
{
    for (const size_t count : {0, 1, 2, 11, 12, 13, 24, 25, 26, 100, 1000, 4099}) {
        for (int pattern = 0; pattern < 4; ++pattern) {
            for (const bool descending : {false, true}) {
                std::vector<Item> sorted = items(count, pattern);
                std::vector<Item> expected = sorted;
                size_t comparisons = 0;
                const auto less = [&](const Item& a, const Item& b) {
                    ++comparisons;
                    return descending ? a.first > b.first : a.first < b.first;
                };
                std::stable_sort(expected.begin(), expected.end(), less);
                comparisons = 0;
                StableMergeSort(sorted, less);
                EXPECT_EQ(sorted, expected) << count << " items, pattern " << pattern << (descending ? ", descending" : "");
                if (count > 1) {
                    const double n = double(count);
                    // Short pieces go by insertion: a few more per item, never a square.
                    EXPECT_LE(double(comparisons), n * std::log2(n) + 6 * n) << count << " items, pattern " << pattern;
                }
            }
        }
    }
}

} // namespace

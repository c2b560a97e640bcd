// The SYSTEMNOCASE collation orders any bytes, invalid UTF-8 included, as a
// sort needs: every text equals itself, swapping the sides flips the answer,
// and the order is transitive.
#include "FuzzSupport.h"
#include "Orm.h"

#include <algorithm>

namespace {

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size < 2 || size > 512)
        return -1;
    // Two bytes give the lengths of the first two texts; the rest is the third.
    const std::string_view data(reinterpret_cast<const char*>(bytes) + 2, size - 2);
    const size_t la = std::min<size_t>(bytes[0], data.size());
    const size_t lb = std::min<size_t>(bytes[1], data.size() - la);
    const std::string_view t[3] = {data.substr(0, la), data.substr(la, lb), data.substr(la + lb)};
    const auto show = [&](int i) { return "\"" + Escaped(t[i]) + "\""; };

    int c[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            c[i][j] = Sign(SystemNoCaseCompare(t[i], t[j]));
    for (int i = 0; i < 3; ++i) {
        FUZZ_CHECK(c[i][i] == 0, show(i) + " differs from itself");
        for (int j = 0; j < 3; ++j) {
            FUZZ_CHECK(c[i][j] == -c[j][i], show(i) + " vs " + show(j) + " is not antisymmetric");
            for (int k = 0; k < 3; ++k) {
                if (c[i][j] <= 0 && c[j][k] <= 0)
                    FUZZ_CHECK(c[i][k] <= 0, show(i) + " <= " + show(j) + " <= " + show(k) + " but not the first <= the last");
                if (c[i][j] == 0)
                    FUZZ_CHECK(c[i][k] == c[j][k], show(i) + " == " + show(j) + " but they compare differently with " + show(k));
            }
        }
    }
    return 0;
}

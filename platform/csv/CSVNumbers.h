#pragma once
// Number texts of the CSV export, the same whatever the desktop's locale.
#include <cstdint>
#include <string>

// A currency value held as an integer scaled by 10 000, as a double in general
// format with 15 significant digits: "." before the decimals, no grouping, no
// trailing zeros, "0" for zero (1 -> "1", 2.5 -> "2.5", -3 -> "-3"). No
// currency value is large or small enough to get an exponent.
std::string CurrencyToCSVText(int64_t scaledBy10000);

// The low 32 bits of a 64-bit integer as a signed 32-bit integer, for a
// 32-bit integer column (2147483648 -> -2147483648).
constexpr int32_t LowInt32(int64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

#include "CSVNumbers.h"

#include <charconv>

std::string CurrencyToCSVText(int64_t scaledBy10000)
{
    const double value = static_cast<double>(scaledBy10000) / 10000.0;
    char buffer[64];
    // to_chars never follows the locale; general format drops trailing zeros.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

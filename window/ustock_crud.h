#pragma once
// The stock editor unit.
#include <string>

// "Y" for true, "N" for false: the text of the list's Active column.
std::string BoolToYN(bool value);

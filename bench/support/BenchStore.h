#pragma once
// Filling "stock.db" for the benchmarks.
#include "ustock_model.h"

#include <functional>

// Adds count items to "stock.db" in the working folder, in one transaction,
// and closes the file again; fill sets up item i (0 to count - 1).
void SeedStock(int count, const std::function<void(int i, TOrmStock& item)>& fill);

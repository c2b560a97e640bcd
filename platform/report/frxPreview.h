#pragma once
// The report preview window and printing (Qt Widgets).
#include "frxClass.h"

// What the sources of the library base and the file model (HwIges*.cpp) share: their unit name
// and the reading of a fixed-column number field.
#pragma once

#include "Iges/HwIges.h"

namespace {
const char* const kUnit = "HwIges.cpp";
}  // namespace

// The number in the fixed field of `length` columns at `position` of a line (HwIges_lines.cpp).
int FieldToInt(const HwStdString& line, unsigned position, unsigned length);

// Shared helpers of the NURBS library's sources (not part of its interface).
#pragma once

#include <cstddef>

#include "nu/nu.h"

namespace nu {
// Zeroed memory on the stack, freed when the stack closes; null on failure.
void* StackAlloc(stacks* S, std::size_t bytes);
// True when the record is a complete, well-formed curve / surface (degree, counts and knots
// consistent, knots non-decreasing and spanning a range).
bool CurveOk(const curve* C);
bool SurfaceOk(const surface* S);
}  // namespace nu

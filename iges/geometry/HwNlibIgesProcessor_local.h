// Helpers shared by the sources of the entity translation on reading (HwNlibIgesProcessor*.cpp):
// the parameter readers and the depth limit.
#pragma once

#include "Iges/HwStatus.h"
#include "geometry/HwNlibIgesProcessor.h"

namespace {
const char* const kProcessorUnit = "HwNlibIgesProcessor";

// Each parameter: advance, then a typed read with its default.
inline long ReadReal(HwFFDIterator& it, double& value) {
  HW_TRY(kProcessorUnit, it++);
  value = it.GetReal(0.0);
  return kHwOk;
}

inline long ReadUnsigned(HwFFDIterator& it, unsigned& value) {
  HW_TRY(kProcessorUnit, it++);
  value = static_cast<unsigned>(it.GetUnsignedInteger(0));
  return kHwOk;
}

inline long ReadInteger(HwFFDIterator& it, int& value) {
  HW_TRY(kProcessorUnit, it++);
  value = it.GetInteger(0);
  return kHwOk;
}

inline long ReadLogical(HwFFDIterator& it, bool& value) {
  HW_TRY(kProcessorUnit, it++);
  value = it.GetLogical(false);
  return kHwOk;
}

inline long ReadReals(HwFFDIterator& it, double* values, unsigned count) {
  for (unsigned i = 0; i < count; ++i) HW_TRY(kProcessorUnit, ReadReal(it, values[i]));
  return kHwOk;
}

inline long ReadPoint(HwFFDIterator& it, Nu::point& p) {
  double v[3];
  HW_TRY(kProcessorUnit, ReadReals(it, v, 3));
  p = {v[0], v[1], v[2]};
  return kHwOk;
}

inline long Skip(HwFFDIterator& it, unsigned count) {
  for (unsigned i = 0; i < count; ++i) HW_TRY(kProcessorUnit, it++);
  return kHwOk;
}

// Counts come from the file: the values they announce must be there, so that a damaged count asks
// for no more memory than the entity's own data justify.
inline long CheckAnnounced(const HwFreeFormattedData& data, double values) {
  return values <= double(data.Count()) ? kHwOk : HwFail(kHwCountOutOfRange, kProcessorUnit);
}

// Chains of references deeper than this fail, so that a hostile file cannot exhaust the stack.
constexpr unsigned kMaxProcessingDepth = 1000;
}  // namespace

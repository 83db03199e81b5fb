// Where the surface and mapping commands keep their remembered values in the global parameter
// block (shell/paramblock.h). The block's own start values cover the angles and accuracies;
// the choices whose start value is not 0 are stored plus one (GetChoice, SetChoice), so that the
// block's zero start reads as the command's start value.
#pragma once

#include <cstddef>

#include "shell/paramblock.h"

namespace surfaceparams {

inline int GetChoice(size_t offset, int start) {
  const int stored = g_ParameterBlock.GetInt(offset);
  return stored == 0 ? start : stored - 1;
}
inline void SetChoice(size_t offset, int value) { g_ParameterBlock.SetInt(offset, value + 1); }

// Surface of revolution: the span choice (0 to 5, start 1) and the two angles of the partial
// revolution (radians, start -pi/2 and pi/2).
inline constexpr size_t kRevolutionSpan = 60000;
inline constexpr size_t kRevolutionStart = 328;
inline constexpr size_t kRevolutionEnd = 336;
// Extension of a surface edge: distance (metres, start 0), direction (0 U, 1 V) and edge
// (0 start, 1 end).
inline constexpr size_t kExtendDistance = 60024;
inline constexpr size_t kExtendDirection = 60004;
inline constexpr size_t kExtendEdge = 60008;
// Merge of surfaces: the operation (0 union, 1 intersection, 2 difference, 3 merge; start 3).
inline constexpr size_t kMergeOperation = 60012;
// Mapping, shared with the parallel projection but for the side: curve and surface accuracies
// (metres, start 0.0001), the Bezier switch (start off) and the side (0 top, 1 bottom; start 1).
inline constexpr size_t kCurveAccuracy = 544;
inline constexpr size_t kSurfaceAccuracy = 552;
inline constexpr size_t kBezierSwitch = 60016;
inline constexpr size_t kMappingSide = 60020;

}  // namespace surfaceparams

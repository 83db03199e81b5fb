// Where the curve-point commands keep their remembered values in the global parameter block
// (shell/paramblock.h, whose start values hold the initial ones). The corner radius of the
// rounded and chamfered angles is the shape commands' (document/shapecommands.h).
#pragma once

#include <cstddef>

namespace pointcommands {
// Automatic connection: ends within the linking distance are joined (double, metres, 0.00005 at
// start), within the merging distance merged into one node (double, metres, 0.00001).
inline constexpr size_t kLinkingDistanceOffset = 344;
inline constexpr size_t kMergingDistanceOffset = 880;
// Curve simplification: the accuracy of the refitted curve (double, metres, 0.0001).
inline constexpr size_t kSimplificationAccuracyOffset = 352;
}  // namespace pointcommands

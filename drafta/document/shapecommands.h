// Where the shape tool commands keep their remembered parameters in the global parameter block
// (shell/paramblock.h), for the tools that read them.
#pragma once

#include <cstddef>

namespace shapecommands {
// Corner radius of the rounded rectangle command, double, metres (also the hole radius).
inline constexpr size_t kCornerRadiusOffset = 8;
// Number of sides of the polygon command and of points of the star command, int32 (3 at start).
inline constexpr size_t kPolygonSidesOffset = 80;
inline constexpr size_t kStarPointsOffset = 84;
// The double line: its two lengths (doubles, 0.003 m at start), its dimensions-and-links and
// start-and-end choices (int32, 0 to 2) and the simple-line flag (int32, 1: a polyline).
inline constexpr size_t kDoubleLineLength1Offset = 672;
inline constexpr size_t kDoubleLineLength2Offset = 680;
inline constexpr size_t kDoubleLineLinksOffset = 688;
inline constexpr size_t kDoubleLineEndsOffset = 692;
inline constexpr size_t kDoubleLineSimpleOffset = 696;
// The look number of the marker command (int32, 0 at start) and the shape the conversion of
// curves makes (int32: 0 circle, 1 ellipse, 2 rectangle; 0 at start).
inline constexpr size_t kMarkerNumberOffset = 60040;
inline constexpr size_t kCurveConversionOffset = 60044;
}  // namespace shapecommands

// The height that marks a cell of a height grid (relief, float image, stamp, tool footprint)
// as having no height: far above any real height, so that a cell without height is also the
// highest when heights are compared. One value for every grid, since cells pass between them
// as they are.
#pragma once

inline constexpr float kEmptyHeight = 1e30f;

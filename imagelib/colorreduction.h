// The colour-list stages of the colour reduction: once every pixel holds the index of its colour,
// these decide which final colour each index becomes (the major colours merged by a distance
// threshold or down to a number of colours, the minor ones sent to their nearest major colour),
// and the colour that a fusion of chosen swatches gives.
#pragma once
#include <cstdint>

#include "imagelib/bmpgeom.h"

// colours: the list colours (0x00RRGGBB) in index order, updated to their final colours; counts:
// pixels of each; pixels: width x height of the picture; share: the part of the picture below
// which a colour is minor (0.02, or 0.005 when a count is asked for); fusionThreshold: the squared
// distance under which major colours merge; target: 0 for the threshold fusion, else the number
// of colours to merge down to. mapping receives the final colour of each index. The callback, when
// given, is told the progress position (40 to 75).
void MapReducedColours(BmpIntArray& colours, const BmpIntArray& counts, int64_t pixels, double share,
                       int fusionThreshold, int target, BmpIntArray& mapping, void (*progress)(int position) = nullptr);

// The count-weighted mean of the chosen colours, per channel truncated; -1 when nothing is chosen
// or the chosen colours have no pixels. Chosen indices outside the lists are left out.
int FusedColour(const BmpIntArray& colours, const BmpIntArray& counts, const BmpIntArray& chosen);

// The colour-list stages of the colour reduction: once every pixel holds the index of its colour,
// these decide which final colour each index becomes (the major colours merged by a distance
// threshold or down to a number of colours, the minor ones sent to their nearest major colour),
// and the colour that a fusion of chosen swatches gives.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "imagelib/bmpgeom.h"

class Bmp;
class Bmp8;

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

// What the reduction hands back on OK: with a finished reduction of at most 256 colours, the
// indexed picture of the working image and the palette indices of the chosen colours (all of
// them without a selection); otherwise no picture and no index. The count is an int, so that all
// 256 colours can be chosen.
struct ReductionResult {
  std::unique_ptr<Bmp8> picture;
  std::vector<int> chosen;
};
ReductionResult MakeReductionResult(const Bmp& working, bool reduced, const BmpIntArray& colours,
                                    const BmpIntArray& selection);

// The picture control's rectangle (left, top, width, height) fitted to an image's aspect inside
// the given one: the full width centred vertically when the rectangle is relatively taller than
// the image, else the full height centred horizontally.
void FitPictureRect(int& left, int& top, int& width, int& height, int imageWidth, int imageHeight);

// The image pixel under point (x, y) of a picture shown stretched over a w x h control, bottom row
// last; false outside the control or for an empty picture.
bool PicturePixelAt(int x, int y, int w, int h, int imageWidth, int imageHeight, int& px, int& py);

class Bmp32;

// The six settings of a reduction, as the configuration dialog edits them.
struct ReductionSettings {
  int sensitivity = 10;
  int contourSensitivity = 48;
  int fusionSensitivity = 32;
  int contourErasing = 1;
  int antialiasing = 1;
  int noise = 1;
};

// One reduction of the working picture to a few flat colours: region fusion, the colour lists
// mapped by MapReducedColours, contour erasing and the clean-up filters. A picture whose
// neighbouring pixels differ much (mean pair difference above 50) is halved first. target: 0 for
// the threshold fusion, else the number of colours to merge down to. colours and counts receive
// the colours left and their pixels. The callback, when given, is told the progress (0 to 100).
// An unticked "Contour erasing" skips the contour erasing.
void ReduceColours(Bmp32& working, const ReductionSettings& settings, int target, BmpIntArray& colours,
                   BmpIntArray& counts, void (*progress)(int position) = nullptr);

// "Color fusion" of the chosen swatches: every pixel of a chosen colour takes their count-weighted
// mean, and the lists are counted again. Nothing happens with fewer than two chosen colours.
bool FuseChosenColours(Bmp32& working, BmpIntArray& colours, BmpIntArray& counts, const BmpIntArray& chosen);

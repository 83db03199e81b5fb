// The photo engraving treatment: a picture turned into a black and white halftone of a given
// engraving size, one pixel per dot. The "Photo" dialog (photoengravedlg.h) runs it at the size
// of its preview pane and, on OK, at the engraving resolution.
//
// The steps, in order: the picture as 32 bits, resampled to the target size; optional smoothing
// (3 x 3 box) and sharpening (the 5-centre kernel); the grey levels with brightness and contrast
// (then optionally inverted); the halftone; where a mask is given, every pixel under a set mask
// bit becomes 0. The result is an 8-bit grey image of values 0 and 255 whose physical size is
// the engraving size.
#pragma once

class Bmp;
class Bmp1;
class Bmp8;

// Halftone types, in the order of the dialog's list.
enum PhotoHalftone { kPhotoTableScreen = 0, kPhotoErrorDiffusion = 1, kPhotoOrderedPattern = 2 };

struct PhotoEngraveSettings {
  double width = 0;   // engraving size, metres
  double height = 0;
  int brightness = 0;  // -127 to 127
  int contrast = 0;    // -127 to 127
  bool smoothing = false;
  bool edgeEnhance = false;
  bool negative = false;
  int halftone = kPhotoTableScreen;
};

// Pixels of the final image: trunc(width / step) x trunc(height / step). False (0 x 0) when the
// step is not above 0 or a side would be empty, or when the treatment's largest picture (its
// 32-bit working copy) cannot hold the size (Bmp::CanHold); `tooLarge` (may be null) tells the
// last case.
bool PhotoFinalSize(double width, double height, double step, int& pixelsWide, int& pixelsHigh,
                    bool* tooLarge = nullptr);
// The largest w x h of a pane's inner size with the proportions width : height (the rule of the
// preview and of its painting); 0 x 0 for a flat engraving or pane.
void PhotoFitToPane(int paneWidth, int paneHeight, double width, double height, int& w, int& h);

// Steps up to the grey levels: a new 8-bit grey image of w x h pixels (w, h at least 1), or null
// for an empty source or size, and for a source or size whose 32-bit working copy no picture
// holds. `progress` (may be null) receives 0, 40 and 60 as the steps begin.
Bmp8* PhotoGreyLevels(const Bmp& source, int w, int h, const PhotoEngraveSettings& settings,
                      void (*progress)(void*, int) = nullptr, void* progressData = nullptr);
// The whole treatment; `mask` (may be null) is applied when it has the result's size. Null for an
// empty source or size.
Bmp8* PhotoEngrave(const Bmp& source, int w, int h, const PhotoEngraveSettings& settings, const Bmp1* mask,
                   void (*progress)(void*, int) = nullptr, void* progressData = nullptr);

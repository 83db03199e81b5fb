/*
 * Turns a picture into a black and white halftone in two stages. PhotoGreyLevels makes a 32-bit
 * working copy at the target size, filters it and reduces it to adjusted grey levels; PhotoEngrave
 * calls it, then dithers the result, applies the mask and stamps the physical size. PhotoFinalSize
 * and PhotoFitToPane compute pixel sizes from an engraving's dimensions and touch no picture. The
 * images returned are released from their smart pointers, so the caller owns them.
 */
#include "imagelib/photoengrave.h"

#include <cmath>
#include <memory>

#include "imagelib/bmp.h"
#include "imagelib/bmpkernels.h"

namespace {

void PhotoReport(void (*progress)(void*, int), void* data, int percent) {
  if (progress) progress(data, percent);
}

// The source's pixels as 32 bits at w x h. Resampling needs two pixels each way; a side of one
// pixel takes the source's middle samples instead.
std::unique_ptr<Bmp32> PhotoWorkingImage(const Bmp& source, int w, int h) {
  auto work = std::make_unique<Bmp32>();
  if (source.GetKind() == Bmp::kTrueColour)
    work->CopyPixels(static_cast<const Bmp32&>(source));
  else
    work->FromPaletteImage(source);
  work->SetPhysicalSize(source.GetPhysicalWidth(), source.GetPhysicalHeight());
  if (work->GetWidth() == w && work->GetHeight() == h) return work;
  if (w >= 2 && h >= 2 && work->GetWidth() >= 2 && work->GetHeight() >= 2) {
    work->Resample(w, h);
    return work;
  }
  // Nearest sample at pixel centres: for w = 1 and a source 5 wide, sx = trunc(0.5 * 5 / 1) = 2,
  // the middle column. Since (x + 0.5) / w stays below 1, sx and sy stay inside the source.
  auto sampled = std::make_unique<Bmp32>(w, h, source.GetPhysicalWidth(), source.GetPhysicalHeight());
  for (int y = 0; y < h; ++y) {
    const int sy = static_cast<int>((y + 0.5) * work->GetHeight() / h);
    for (int x = 0; x < w; ++x) {
      const int sx = static_cast<int>((x + 0.5) * work->GetWidth() / w);
      sampled->SetPixel(x, y, work->GetPixel(sx, sy));
    }
  }
  return sampled;
}

}  // namespace

bool PhotoFinalSize(double width, double height, double step, int& pixelsWide, int& pixelsHigh, bool* tooLarge) {
  pixelsWide = pixelsHigh = 0;
  if (tooLarge) *tooLarge = false;
  // The negated comparisons reject a NaN as well as zero and negative values.
  if (!(step > 0) || !(width > 0) || !(height > 0)) return false;
  // Only whole dots count: a width of 0.05 with a step of 0.02 gives 2.5, hence 2 pixels.
  const double w = std::trunc(width / step), h = std::trunc(height / step);
  if (!(w >= 1) || !(h >= 1)) return false;
  // Compared as doubles first: a tiny step gives counts past every integer type.
  if (w > Bmp::kMaxSide || h > Bmp::kMaxSide ||
      !Bmp::CanHold(static_cast<long long>(w), static_cast<long long>(h), Bmp::kTrueColour)) {
    if (tooLarge) *tooLarge = true;
    return false;
  }
  pixelsWide = static_cast<int>(w);
  pixelsHigh = static_cast<int>(h);
  return true;
}

void PhotoFitToPane(int paneWidth, int paneHeight, double width, double height, int& w, int& h) {
  w = h = 0;
  if (paneWidth <= 0 || paneHeight <= 0 || !(width > 0) || !(height > 0)) return;
  // The side with the smaller scale fills the pane. A 200 x 100 pane with proportions 4 : 1
  // compares 50 with 100, so w = 200 and h = 200 * 1 / 4 = 50.
  if (paneWidth / width >= paneHeight / height) {
    h = paneHeight;
    w = static_cast<int>(h * width / height);
  } else {
    w = paneWidth;
    h = static_cast<int>(w * height / width);
  }
}

Bmp8* PhotoGreyLevels(const Bmp& source, int w, int h, const PhotoEngraveSettings& settings,
                      void (*progress)(void*, int), void* progressData) {
  const BmpKind kind = source.GetKind();
  // The 32-bit working copies, of the source and at the new size, must both be pictures.
  if (!Bmp::CanHold(w, h, Bmp::kTrueColour) ||
      !Bmp::CanHold(source.GetWidth(), source.GetHeight(), Bmp::kTrueColour) ||
      (kind != Bmp::kOneBit && kind != Bmp::kEightBit && kind != Bmp::kTrueColour))
    return nullptr;
  PhotoReport(progress, progressData, 0);
  std::unique_ptr<Bmp> result = PhotoWorkingImage(source, w, h);
  PhotoReport(progress, progressData, 20);
  PhotoReport(progress, progressData, 40);
  // A null filter result leaves the picture as it was; otherwise reset frees the unfiltered one.
  // Smoothing runs first, so sharpening works on the smoothed pixels.
  if (settings.smoothing)
    if (Bmp* smoothed = result->FilterDivide(kernelBox, 9)) result.reset(smoothed);
  PhotoReport(progress, progressData, 60);
  if (settings.edgeEnhance)
    if (Bmp* sharpened = result->FilterClamp(kernelSharpen5)) result.reset(sharpened);
  PhotoReport(progress, progressData, 80);
  auto grey = std::make_unique<Bmp8>();
  grey->SetFromGrey(*result);
  grey->Contrast(settings.brightness, settings.contrast);
  if (settings.negative) grey->Negative();
  return grey.release();
}

Bmp8* PhotoEngrave(const Bmp& source, int w, int h, const PhotoEngraveSettings& settings, const Bmp1* mask,
                   void (*progress)(void*, int), void* progressData) {
  std::unique_ptr<Bmp8> grey(PhotoGreyLevels(source, w, h, settings, progress, progressData));
  // The refusals in PhotoGreyLevels come before its first report, so a refused call makes no
  // progress call at all.
  if (!grey) return nullptr;
  PhotoReport(progress, progressData, 90);
  switch (settings.halftone) {
    case kPhotoErrorDiffusion:
      grey->DitherDiffusion(2);
      break;
    case kPhotoOrderedPattern:
      grey->DitherOrdered();
      break;
    // Any value other than the two above, not just kPhotoTableScreen, gets the table screen.
    default:
      grey->DitherThresholdTable();
      break;
  }
  // Masking follows the dithering, so masked pixels cannot influence the halftone of their
  // neighbours. A mask of another size is skipped without an error.
  if (mask && mask->GetWidth() == grey->GetWidth() && mask->GetHeight() == grey->GetHeight())
    mask->DrawOnto(*grey, false, 0);
  grey->SetPhysicalSize(settings.width, settings.height);
  PhotoReport(progress, progressData, 100);
  return grey.release();
}

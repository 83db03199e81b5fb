/*
 * Reduces a 32-bit picture to a few flat colours and turns the outcome into an indexed picture.
 * ReduceColours runs its stages in a fixed order on one working picture: regions are fused, pixels
 * become colour indices, MapReducedColours picks a final colour for each index, and the pixels are
 * rewritten through that mapping before the clean-up. The colour and count lists run in parallel,
 * entry i of both describing one colour. The top byte of a pixel carries marks during the region
 * and contour passes, so marks are cleared around them.
 */
#include "imagelib/colorreduction.h"

#include <cstddef>

#include "imagelib/bmp.h"
#include "imagelib/bmpcolorcount.h"
#include "imagelib/bmppalette.h"

namespace {

// The mean of colours by weights, per channel with unsigned (truncating) division.
struct ChannelSums {
  // The sums are 64-bit because about 17 million pixels of channel value 255 already exceed 32
  // bits.
  uint64_t r = 0, g = 0, b = 0, weight = 0;
  void Add(int colour, int64_t count) {
    // A negative count adds nothing; cast straight to unsigned it would become a huge weight.
    const auto c = static_cast<uint64_t>(count < 0 ? 0 : count);
    r += c * static_cast<uint64_t>(colour >> 16 & 0xFF);
    g += c * static_cast<uint64_t>(colour >> 8 & 0xFF);
    b += c * static_cast<uint64_t>(colour & 0xFF);
    weight += c;
  }
  // The fallback for a weight of 0 (colours without pixels) keeps the colour as it was.
  int Mean(int fallback) const {
    if (weight == 0) return fallback;
    // Three pixels of channel value 100 and one of 50 give 350 / 4 = 87.
    return static_cast<int>((r / weight) << 16 | (g / weight) << 8 | (b / weight));
  }
};

}  // namespace

// The colours are changed in place as merging goes on, so later comparisons see merged colours,
// and the minor ones are matched last, against the final major colours.
void MapReducedColours(BmpIntArray& colours, const BmpIntArray& counts, int64_t pixels, double share,
                       int fusionThreshold, int target, BmpIntArray& mapping, void (*progress)(int position)) {
  const int n = static_cast<int>(colours.size() < counts.size() ? colours.size() : counts.size());
  // Each colour starts out mapped to itself, which is what minor colours keep when there is no
  // major one.
  mapping.assign(colours.begin(), colours.begin() + n);
  if (n == 0) return;
  auto report = [progress](int position) {
    if (progress) progress(position);
  };

  // The share acts as a percentage: 1,000,000 pixels at 0.02 give 200, and a colour needs more
  // than 200 pixels to be major.
  const int64_t minCount = static_cast<int64_t>(static_cast<double>(pixels) * share) / 100;
  BmpIntArray major, minor;
  for (int i = 0; i < n; ++i) (counts[i] > minCount ? major : minor).push_back(i);
  const int majors = static_cast<int>(major.size());

  if (target == 0) {
    // A colour that was gathered no longer gathers others when its own turn comes, though a later
    // colour may still gather it.
    std::vector<char> done(static_cast<size_t>(majors), 0);
    BmpIntArray gathered;
    for (int a = 0; a < majors; ++a) {
      const int i = major[a];
      report(40 + 15 * i / n);
      const int c = colours[i];
      ChannelSums sums;
      sums.Add(c, counts[i]);
      gathered.clear();
      if (!done[a]) {
        for (int b = 0; b < majors; ++b) {
          if (b == a) continue;
          const int j = major[b];
          const int d = ColorDistance2(c, colours[j]);
          // Equal colours (distance 0) are left out, and the limit is strict, so a threshold of 0
          // merges nothing.
          if (d > 0 && d < fusionThreshold) {
            sums.Add(colours[j], counts[j]);
            gathered.push_back(j);
            done[b] = 1;
          }
        }
      }
      const int mean = sums.Mean(c);
      // Written only after the scan, so every distance was measured from the unmerged colour c,
      // not from a drifting mean.
      for (int j : gathered) mapping[j] = colours[j] = mean;
      mapping[i] = colours[i] = mean;
      done[a] = 1;
    }
  } else {
    for (int i : major) mapping[i] = colours[i];
    // Each round joins the closest pair of different colours, so 12 major colours with a target of
    // 8 take at most 4 rounds.
    for (int merges = 0; majors - merges > target; ++merges) {
      int bestA = -1, bestB = -1;
      int best = 0;
      for (int a = 0; a < majors; ++a)
        for (int b = a + 1; b < majors; ++b) {
          const int d = ColorDistance2(colours[major[a]], colours[major[b]]);
          if (d > 0 && (bestA < 0 || d < best)) best = d, bestA = a, bestB = b;
        }
      // Every major colour is already one and the same: nothing is left to merge.
      if (bestA < 0) break;
      // Both old values are kept aside because the rewriting loop below overwrites the entries
      // they come from.
      const int oldI = colours[major[bestA]], oldJ = colours[major[bestB]];
      int64_t weightI = 0;
      for (int m : major)
        if (colours[m] == oldI) weightI += counts[m];
      ChannelSums sums;
      sums.Add(oldI, weightI);
      sums.Add(oldJ, counts[major[bestB]]);
      const int mean = sums.Mean(oldI);
      // All entries on either old colour move together, so groups formed in earlier rounds are not
      // split.
      for (int m : major)
        if (colours[m] == oldI || colours[m] == oldJ) mapping[m] = colours[m] = mean;
      report(40 + 15 * (merges + 1) / (majors - target));
    }
  }

  report(55);
  for (int i : minor) {
    report(55 + 20 * i / n);
    int nearest = -1;
    int best = 0x40000000;
    for (int m : major) {
      const int d = ColorDistance2(colours[i], colours[m]);
      if (d < best) best = d, nearest = m;
    }
    if (nearest >= 0) mapping[i] = colours[i] = colours[nearest];
  }
  report(75);
}

// An index listed twice weighs twice. The failure value -1 cannot be confused with black, which is
// 0.
int FusedColour(const BmpIntArray& colours, const BmpIntArray& counts, const BmpIntArray& chosen) {
  double r = 0, g = 0, b = 0, weight = 0;
  for (int i : chosen) {
    if (i < 0 || static_cast<size_t>(i) >= colours.size() || static_cast<size_t>(i) >= counts.size()) continue;
    const double c = counts[i];
    r += c * (colours[i] >> 16 & 0xFF);
    g += c * (colours[i] >> 8 & 0xFF);
    b += c * (colours[i] & 0xFF);
    weight += c;
  }
  if (weight <= 0) return -1;
  return static_cast<int>(r / weight) << 16 | static_cast<int>(g / weight) << 8 | static_cast<int>(b / weight);
}

ReductionResult MakeReductionResult(const Bmp& working, bool reduced, const BmpIntArray& colours,
                                    const BmpIntArray& selection) {
  ReductionResult result;
  if (!reduced || colours.empty() || colours.size() > 256) return result;
  result.picture = std::make_unique<Bmp8>();
  result.picture->SetFromColors(working);
  if (selection.empty()) {
    for (size_t i = 0; i < colours.size(); ++i) result.chosen.push_back(static_cast<int>(i));
    return result;
  }
  // Selected colours are looked up by value, so their list positions need not match the palette's
  // order.
  const BmpPalette& palette = result.picture->GetPalette();
  for (int i : selection)
    if (i >= 0 && static_cast<size_t>(i) < colours.size())
      result.chosen.push_back(palette.FindExact(BmpColor(colours[i])));
  return result;
}

// A 200 x 100 image in a 100 x 100 rectangle: 100 * 200 exceeds 100 * 100, so the height becomes
// 50 and top moves down by 25.
void FitPictureRect(int& left, int& top, int& width, int& height, int imageWidth, int imageHeight) {
  if (imageWidth <= 0 || imageHeight <= 0 || width <= 0 || height <= 0) return;
  // Relatively taller: height / width above imageHeight / imageWidth, compared without division.
  if (static_cast<int64_t>(height) * imageWidth > static_cast<int64_t>(imageHeight) * width) {
    const int fitted = static_cast<int>(static_cast<int64_t>(width) * imageHeight / imageWidth);
    top += (height - fitted) / 2;
    height = fitted;
  } else {
    const int fitted = static_cast<int>(static_cast<int64_t>(height) * imageWidth / imageHeight);
    left += (width - fitted) / 2;
    width = fitted;
  }
}

bool PicturePixelAt(int x, int y, int w, int h, int imageWidth, int imageHeight, int& px, int& py) {
  if (w <= 0 || h <= 0 || imageWidth <= 0 || imageHeight <= 0 || x < 0 || y < 0 || x >= w || y >= h) return false;
  px = static_cast<int>(static_cast<int64_t>(imageWidth) * x / w);
  // Turns the control's top-down y into a bottom-up row: with an image height of 100 and h = 50, y
  // = 0 gives row 99 and y = 49 gives row 1.
  py = imageHeight - 1 - static_cast<int>(static_cast<int64_t>(imageHeight) * y / h);
  return true;
}

namespace {

// The squared distance of grey v (taken as a byte) from black: 3 v^2.
int GreyThreshold(int v) { return ColorDistance2(0, (v & 0xFF) * 0x010101); }

constexpr uint32_t kReductionMarkBits = 0xFF000000u;

}  // namespace

void ReduceColours(Bmp32& working, const ReductionSettings& settings, int target, BmpIntArray& colours,
                   BmpIntArray& counts, void (*progress)(int position)) {
  auto report = [progress](int position) {
    if (progress) progress(position);
  };
  report(0);
  // Factors for the sensitivities: a difference of 15 or less halves both, one between 15 and 20
  // halves only the fusion one and takes three quarters of the contour one. A sensitivity of 10
  // halved to 5 gives a threshold of 3 * 25 = 75.
  double fs = 1.0, fc = 1.0;
  const double busy = working.MeanPairDifference();
  if (busy > 50) {
    working.Resample(working.GetWidth() / 2, working.GetHeight() / 2);
  } else if (busy > 15 && busy < 20) {
    fs = 0.5, fc = 0.75;
  } else if (busy <= 15) {
    fs = fc = 0.5;
  }
  int fuseThreshold = GreyThreshold(static_cast<int>(fs * settings.sensitivity));
  const int mergeThreshold = GreyThreshold(settings.fusionSensitivity);
  const int contourThreshold = GreyThreshold(static_cast<int>(fc * settings.contourSensitivity));
  double share = 0.02;
  // With a colour count asked for, gentler fusion and a lower share leave more colours for the
  // merging to choose from.
  if (target != 0) share = 0.005, fuseThreshold /= 2;

  // Read only now, since the resampling above may have changed the size.
  const int w = working.GetWidth(), h = working.GetHeight();
  if (settings.noise) {
    report(3);
    working.SuppressNoise(static_cast<uint32_t>(fuseThreshold));
  }
  report(5);
  working.ClearMarks();
  // Region fills take 16-bit positions; the picture's sizes already are.
  for (int x = 1; x <= w - 2; ++x) {
    report(5 + 30 * x / (w - 1));
    for (int y = 1; y <= h - 2; ++y) {
      // A marked pixel starts no new region. The outermost rows and columns are never starting
      // points either.
      if (static_cast<uint32_t>(working.GetPixel(x, y)) & kReductionMarkBits) continue;
      int rw = 0, rh = 0;
      working.FuseRegion(static_cast<uint16_t>(x), static_cast<uint16_t>(y), static_cast<uint32_t>(fuseThreshold), rw,
                         rh);
    }
  }
  working.ClearMarks();
  if (settings.noise) working.RemoveIsolated();

  report(40);
  // From here until the mapping loop has run, the pixels hold list indices, so no step that reads
  // them as colours may come between.
  working.CountColorsAndIndex(colours, counts);
  const int n = static_cast<int>(colours.size());
  BmpIntArray mapping;
  MapReducedColours(colours, counts, static_cast<int64_t>(w) * h, share, mergeThreshold, target, mapping, progress);

  report(75);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int index = working.GetPixel(x, y);
      if (index >= 0 && index < n) working.SetPixel(x, y, mapping[index]);
    }

  // Contour erasing uses the same mark bits to skip pixels, so it must start with none set.
  working.ClearMarks();
  if (settings.contourErasing)
    for (int x = 1; x <= w - 2; ++x) {
      report(75 + 20 * x / (w - 1));
      for (int y = 1; y <= h - 2; ++y) {
        if (static_cast<uint32_t>(working.GetPixel(x, y)) & kReductionMarkBits) continue;
        int absorbed = 0;
        working.EraseContours(static_cast<uint16_t>(x), static_cast<uint16_t>(y),
                              static_cast<uint32_t>(contourThreshold), absorbed);
      }
    }

  report(95);
  if (settings.antialiasing)
    for (int i = 0; i < 3; ++i) working.SuppressAntialiasing(80);
  report(100);
  if (settings.noise) working.RemoveIsolated();
  // After merging, several entries can hold the same colour, and the filters have changed pixels
  // since, so both lists are built afresh.
  colours.clear();
  counts.clear();
  working.CountColors(colours, counts);
}

// Both refusals come before any change, so false leaves the picture and the lists as they were.
bool FuseChosenColours(Bmp32& working, BmpIntArray& colours, BmpIntArray& counts, const BmpIntArray& chosen) {
  if (chosen.size() < 2) return false;
  const int fused = FusedColour(colours, counts, chosen);
  if (fused < 0) return false;
  std::vector<int> from;
  for (int i : chosen)
    if (i >= 0 && static_cast<size_t>(i) < colours.size()) from.push_back(colours[i]);
  const int w = working.GetWidth(), h = working.GetHeight();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Compared without the top byte, as the list colours have only 24 bits.
      const int c = working.GetPixel(x, y) & 0xFFFFFF;
      for (int f : from)
        if (c == f) {
          working.SetPixel(x, y, fused);
          break;
        }
    }
  colours.clear();
  counts.clear();
  working.CountColors(colours, counts);
  return true;
}

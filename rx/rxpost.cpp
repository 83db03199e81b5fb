/*
 * Filters the colours of a rendered frame, using its object indices to find outlines and its
 * depths to choose a blur. The processors copy the input frame, compute new pixels in a separate
 * image and put that image into the copy. Reading from one image and writing to another matters,
 * since a filter working in place would feed changed neighbours into later pixels. For depth of
 * field, CalcBornes must run before KernelFor can choose a kernel for Lissage.
 */
#include "rx/rxpost.h"

#include <cmath>

#include "gx/gxscalar.h"
#include "imagelib/renderimage.h"
#include "rx/rxpreframe.h"

ImgColor GetMeanColor3x3(const ImgTrueColor& image, int x, int y) {
  int w = 0, h = 0;
  image.GetSize(w, h);
  ImgColor sum;
  int n = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const int px = x + dx, py = y + dy;
      // Pixels outside are left out of the count too, so borders do not darken: a corner of a
      // larger image averages 4 pixels.
      if (px < 0 || py < 0 || px >= w || py >= h) continue;
      sum += ImgColor(static_cast<uint32_t>(image.GetPixel(px, py)));
      ++n;
    }
  return n ? sum / static_cast<float>(n) : sum;
}

ImgTrueColor* SmoothImage(const ImgTrueColor& image) {
  int w = 0, h = 0;
  image.GetSize(w, h);
  auto* out = new ImgTrueColor;
  out->SetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out->SetPixel(x, y, static_cast<int>(GetMeanColor3x3(image, x, y).ToPixel()));
  return out;
}

ImgTrueColor* SharpenImage(const ImgTrueColor& image) {
  int w = 0, h = 0;
  image.GetSize(w, h);
  auto* out = new ImgTrueColor;
  out->SetSize(w, h);
  static const int kSharpenOffsets[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Five times the pixel minus its four neighbours leaves an even area inside the image
      // unchanged and widens differences: 100 among neighbours of 90 becomes 500 - 360 = 140.
      ImgColor sum = ImgColor(static_cast<uint32_t>(image.GetPixel(x, y))) * 5.0f;
      for (const auto& o : kSharpenOffsets) {
        const int px = x + o[0], py = y + o[1];
        if (px < 0 || py < 0 || px >= w || py >= h) continue;
        sum -= ImgColor(static_cast<uint32_t>(image.GetPixel(px, py)));
      }
      // The weighted difference can leave the colour range on either side, so it is clamped before
      // packing.
      sum.Clamp();
      out->SetPixel(x, y, static_cast<int>(sum.ToPixel()));
    }
  return out;
}

RxPreFrame* RxPostProcessorEffetPhoto::ComputeModifiedPreFrame(RxPreFrame* input) {
  ImgTrueColor* a = SmoothImage(input->GetImg());
  ImgTrueColor* b = SharpenImage(*a);
  delete a;
  // The copy brings depth and index along; SetImg then replaces only the colours.
  auto* result = new RxPreFrame(*input);
  result->SetImg(*b);
  delete b;
  return result;
}

RxPreFrame* RxPostProcessorAntiAliasing::ComputeModifiedPreFrame(RxPreFrame* input) {
  int w = 0, h = 0;
  input->GetSize(w, h);
  const ImgTrueColor& src = input->GetImg();
  ImgTrueColor d;
  d.CopyFrom(src);
  static const int kOutlineOffsets[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      const unsigned long k = input->GetIndexObject(x, y);
      for (const auto& o : kOutlineOffsets) {
        const int px = x + o[0], py = y + o[1];
        // Pixels on both sides of an outline qualify, as each sees the other's index. One
        // differing neighbour is enough, hence the break below.
        if (px < 0 || py < 0 || px >= w || py >= h || input->GetIndexObject(px, py) == k) continue;
        d.SetPixel(x, y, static_cast<int>(GetMeanColor3x3(src, x, y).ToPixel()));
        break;
      }
    }
  auto* result = new RxPreFrame(*input);
  result->SetImg(d);
  return result;
}

// ---------------------------------------------------------------------------------------------
// Depth of field

void RxPostProcessorEffetChamps::InitMatricesLissages() {
  // A higher k gives a flatter kernel and so a stronger blur. One pixel from the centre the weight
  // is 1/11 for k = 0 and 1/1.1 for k = 99. The weights do not sum to 1; Lissage divides by their
  // total.
  for (int k = 0; k < 100; ++k)
    for (int i = 0; i < 9; ++i)
      for (int j = 0; j < 9; ++j) {
        const double r2 = (i - 4) * (i - 4) + (j - 4) * (j - 4);
        m_kernels[k][i][j] = 1.0 / (1.0 + 10.0 * r2 / (k + 1));
      }
}

// The passes depend on each other: the largest depth must be known before the pixels of index -2
// are rewritten, and those new depths then count towards the outer limits.
void RxPostProcessorEffetChamps::CalcBornes(RxPreFrame* frame) {
  int w = 0, h = 0;
  frame->GetSize(w, h);
  double m = -1.0e30;
  bool any = false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float d = frame->GetDepth(x, y);
      if (d == 1e30f) continue;
      m = any ? std::max(m, static_cast<double>(d)) : d;
      any = true;
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (static_cast<int32_t>(frame->GetIndexObject(x, y)) == -2) frame->SetDepth(x, y, static_cast<float>(10.0 * m));
  m_primaryNearest = 1.0e30;
  m_primaryFarthest = static_cast<double>(-1.0e30f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double d = frame->GetDepth(x, y);
      // Indices compare as unsigned, so -1 and -2 become huge values and fall outside a small
      // primary count.
      if (frame->GetIndexObject(x, y) < static_cast<unsigned long>(static_cast<uint32_t>(m_primaryCount)) && d > 0) {
        m_primaryNearest = std::min(m_primaryNearest, d);
        m_primaryFarthest = std::max(m_primaryFarthest, d);
      }
    }
  // Each outer limit starts ten primary ranges away and moves further out if a pixel lies beyond
  // it. Primary depths 10 to 12 give a = 20 and limits -10 and 32; a pixel at depth 50 raises the
  // far limit to 50.
  const double a = 10.0 * (m_primaryFarthest - m_primaryNearest);
  m_nearLimit = m_primaryNearest - a;
  m_farLimit = m_primaryFarthest + a;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double d = frame->GetDepth(x, y);
      if (d > 0 && d < 1e30f) {
        m_nearLimit = std::min(m_nearLimit, d);
        m_farLimit = std::max(m_farLimit, d);
      }
    }
}

// Blur grows from 0 at the primary range to 99 at the outer limits. With limits -10 and 32 around
// 10 to 12, depth 5 gives 0.25 * 99, cut to 24, and depth 22 gives 49. Depths strictly between 10
// and 12 return -1 whatever object they belong to.
int RxPostProcessorEffetChamps::KernelFor(double d) const {
  if (!(d > 0) || d >= 1e30f) return -1;
  auto clampK = [](double k) { return k < 0 ? 0 : (k > 99 ? 99 : static_cast<int>(k)); };
  if (d >= m_nearLimit && d <= m_primaryNearest) {
    const double band = m_primaryNearest - m_nearLimit;
    // A band without width (every primary pixel at one depth, nothing nearer): lightest blur.
    if (!(band > 0)) return 0;
    return clampK((1.0 - (d - m_nearLimit) / band) * 99);
  }
  if (d >= m_primaryFarthest && d <= m_farLimit) {
    const double band = m_farLimit - m_primaryFarthest;
    if (!(band > 0)) return 0;
    return clampK((d - m_primaryFarthest) * 99 / band);
  }
  return -1;
}

ImgColor RxPostProcessorEffetChamps::Lissage(const ImgTrueColor& image, int k, int x, int y) const {
  int w = 0, h = 0;
  image.GetSize(w, h);
  ImgColor sum;
  double total = 0.0;
  for (int i = 0; i < 9; ++i)
    for (int j = 0; j < 9; ++j) {
      const int px = x + i - 4, py = y + j - 4;
      if (px < 0 || py < 0 || px >= w || py >= h) continue;
      const double weight = m_kernels[k][i][j];
      sum += ImgColor(static_cast<uint32_t>(image.GetPixel(px, py))) * static_cast<float>(weight);
      // Counts only the weights used, so a kernel cut off by the border still yields a true
      // average.
      total += weight;
    }
  if (GxIsZero(total)) return ImgColor();
  return sum / static_cast<float>(total);
}

RxPreFrame* RxPostProcessorEffetChamps::ComputeModifiedPreFrame(RxPreFrame* input) {
  // The bounds are computed on the copy: the input keeps its depths.
  auto* result = new RxPreFrame(*input);
  InitMatricesLissages();
  CalcBornes(result);
  int w = 0, h = 0;
  input->GetSize(w, h);
  const ImgTrueColor& src = input->GetImg();
  ImgTrueColor d;
  d.CopyFrom(src);
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      // Depths come from the copy, where CalcBornes has rewritten the pixels of index -2; colours
      // come from the untouched input.
      const int k = KernelFor(result->GetDepth(x, y));
      if (k >= 0) d.SetPixel(x, y, static_cast<int>(Lissage(src, k, x, y).ToPixel()));
    }
  result->SetImg(d);
  return result;
}

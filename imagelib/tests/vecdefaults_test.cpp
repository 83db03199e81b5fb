// At the program's kept parameters (allowance 1.5 pixels, smoothing 0) a vectorised picture still
// follows the outline it was drawn from within a pixel: the allowance bounds the fit and the corner
// rounding, the polygon adds its own offset from the shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "imagelib/tests/vecdistance.h"
#include "imagelib/vectorise.h"

namespace {

struct OutlineCase {
  const char* what;
  std::function<vecdistance::Picture()> draw;
};

TEST(VectorizeDefaults, ContoursWithinAPixelOfTheTrueOutline) {
  const OutlineCase cases[] = {
      {"disc of 70 in 100 pixels", [] { return vecdistance::Disc(100, 100, 50, 50, 35); }},
      {"disc off the pixel grid", [] { return vecdistance::Disc(640, 600, 320.3, 299.6, 271.8); }},
      // Long nearly straight stretches, where simplified polygons ran inside the circle.
      {"large disc", [] { return vecdistance::Disc(2000, 2000, 1000.3, 999.6, 870); }},
#ifdef QV_TEST_FREETYPE
      // Straight sides, right-angled and rounded corners; no notch or tip narrower than a pixel,
      // which the rendering's threshold fills or drops.
      {"text of 200 pixels", [] { return vecdistance::Text("DOGS 6 0 ecos", 200); }},
      {"text of 60 pixels", [] { return vecdistance::Text("DOGS 6 0 ecos", 60); }},
#endif
      {"scanned-like shape", [] { return vecdistance::Ragged(0.5); }},
      {"small scanned-like shape", [] { return vecdistance::Ragged(0.3); }},
  };
  for (const OutlineCase& c : cases) {
    const vecdistance::Picture p = c.draw();
    if (p.w == 0) continue;  // no font on this machine
    VecImage image(p.w, p.h);
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x)
        if (p.on[size_t(y) * p.w + x]) image.Set(x, y, true);
    // The allowance and smoothing the program keeps; a spot size of 12 pixels drops the dust.
    VectorizeSetParameters(1, 0, 0.005, -12, 1.0, 1.5, 0.0, 0);
    std::vector<VecCurve> curves;
    VectorizeBitmap(image, VectorizeMakeRun(0, p.h, p.w, 0, p.w, p.h, nullptr), curves);
    size_t contours = 0, closed = 0;
    for (const VecCurve& k : curves)
      for (const VecContour& o : k.contours) {
        ++contours;
        closed += o.closed;
      }
    EXPECT_EQ(closed, contours) << c.what;
    const vecdistance::Fidelity f = vecdistance::Measure(vecdistance::Outline(p.truth), vecdistance::SampleCurves(curves));
    EXPECT_LT(f.worstOut, 1.0) << c.what;
    EXPECT_LT(f.worstIn, 1.0) << c.what;
  }
  VectorizeSetParameters(1, 0, 0.005, 0.005, 1.0, 0.5, -1.0, 0);
}


// Dropping a straight vertex leaves its neighbours' chord in its place; chords of a pixel's offset,
// one after another, let the polygon of a large disc run a pixel inside it.
TEST(VectorizeDefaults, SimplifiedPolygonOfALargeDiscKeepsToTheCircle) {
  const vecdistance::Picture p = vecdistance::Disc(2000, 2000, 1000.3, 999.6, 870);
  VecImage image(p.w, p.h);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (p.on[size_t(y) * p.w + x]) image.Set(x, y, true);
  image.ClearBorder();
  image.BeginTrace();
  ASSERT_TRUE(image.NextOutline());
  std::vector<VecPoint> v;
  VecPolygonize(true, image.Count(), image.Codes(), image.Points(), true, 1.0, v);
  image.EndTrace();
  ASSERT_GE(v.size(), 3u);
  // Polygon units put pixel centres at integers.
  const double cx = 1000.3 - 0.5, cy = 999.6 - 0.5, r = 870;
  double worst = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    const VecPoint a = v[i], b = v[(i + 1) % v.size()];
    for (int s = 0; s <= 16; ++s) {
      const double t = s / 16.0;
      worst = std::max(worst, std::fabs(std::hypot(a.x + (b.x - a.x) * t - cx, a.y + (b.y - a.y) * t - cy) - r));
    }
  }
  EXPECT_LT(worst, 1.0);
}

}  // namespace

// Text rendered by the font library, vectorised back: the contours follow the glyph outlines.
#include <gtest/gtest.h>

#ifdef QV_TEST_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cmath>
#include <fstream>
#include <vector>

#include "imagelib/vectorise.h"

namespace {

const char* const kFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf"};

// Passed as the user pointer through FT_Outline_Decompose, whose callbacks below fill rings with
// one polyline per glyph contour. The offsets must be set before decomposing, because At() applies
// them as each point arrives.
struct Outline {
  std::vector<std::vector<VecPoint>> rings;
  double dx = 0, dy = 0;  // from outline pixels to the picture's document units
};

// FreeType gives outline coordinates in 1/64 pixel, so 160 becomes 2.5 before the offset is added.
VecPoint At(const FT_Vector* v, const Outline* o) { return {v->x / 64.0 + o->dx, v->y / 64.0 + o->dy}; }

// Starts a new ring. FreeType calls this first for each contour, which is why the other callbacks
// can append to rings.back(). Returning 0 lets the decomposition go on; any other value would stop
// it.
int MoveTo(const FT_Vector* to, void* user) {
  auto* o = static_cast<Outline*>(user);
  o->rings.emplace_back();
  o->rings.back().push_back(At(to, o));
  return 0;
}
int LineTo(const FT_Vector* to, void* user) {
  auto* o = static_cast<Outline*>(user);
  o->rings.back().push_back(At(to, o));
  return 0;
}
int ConicTo(const FT_Vector* c, const FT_Vector* to, void* user) {
  auto* o = static_cast<Outline*>(user);
  // The curve starts at the ring's last point. It is copied, not referenced, because push_back
  // below may move the ring's storage.
  const VecPoint a = o->rings.back().back(), b = At(c, o), e = At(to, o);
  // Starts at 1 because the start point is already in the ring; at s = 16, t is 1 and the point is
  // exactly the curve's end.
  for (int s = 1; s <= 16; ++s) {
    const double t = s / 16.0, u = 1 - t;
    o->rings.back().push_back({u * u * a.x + 2 * u * t * b.x + t * t * e.x, u * u * a.y + 2 * u * t * b.y + t * t * e.y});
  }
  return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
  auto* o = static_cast<Outline*>(user);
  const VecPoint a = o->rings.back().back(), b = At(c1, o), d = At(c2, o), e = At(to, o);
  for (int s = 1; s <= 16; ++s) {
    const double t = s / 16.0, u = 1 - t;
    o->rings.back().push_back({u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * d.x + t * t * t * e.x,
                               u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * d.y + t * t * t * e.y});
  }
  return 0;
}

double SegDist(VecPoint p, VecPoint a, VecPoint b) {
  const double vx = b.x - a.x, vy = b.y - a.y, l2 = vx * vx + vy * vy;
  // A zero-length segment takes t = 0, so the result is the distance to its single point. Clamping
  // t then keeps the nearest point between a and b.
  double t = l2 > 0 ? ((p.x - a.x) * vx + (p.y - a.y) * vy) / l2 : 0;
  t = std::max(0.0, std::min(1.0, t));
  return std::hypot(p.x - a.x - t * vx, p.y - a.y - t * vy);
}

// The index wraps round, so the segment from the last point to the first counts too. With no rings
// the result is 1e300, which fails the one-pixel limit in the test.
double DistToRings(VecPoint p, const std::vector<std::vector<VecPoint>>& rings) {
  double best = 1e300;
  for (const auto& r : rings)
    for (size_t i = 0; i < r.size(); ++i) best = std::min(best, SegDist(p, r[i], r[(i + 1) % r.size()]));
  return best;
}

// Contours as closed polylines, cubics at fine steps.
std::vector<std::vector<VecPoint>> Flatten(const std::vector<VecCurve>& curves, size_t& closed) {
  std::vector<std::vector<VecPoint>> rings;
  closed = 0;
  for (const VecCurve& c : curves)
    for (const VecContour& k : c.contours) {
      closed += k.closed;
      std::vector<VecPoint> ring{k.points[0]};
      for (size_t i = 1; i < k.points.size();) {
        // Kind 1 marks the first of three points of a cubic: two controls and the end. They are
        // consumed together, while any other point is the end of a straight line.
        if (k.kinds[i] == 1) {
          const VecPoint a = ring.back(), b = k.points[i], d = k.points[i + 1], e = k.points[i + 2];
          for (int s = 1; s <= 32; ++s) {
            const double t = s / 32.0, u = 1 - t;
            ring.push_back({u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * d.x + t * t * t * e.x,
                            u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * d.y + t * t * t * e.y});
          }
          i += 3;
        } else {
          ring.push_back(k.points[i++]);
        }
      }
      rings.push_back(ring);
    }
  return rings;
}

TEST(VectorizeText, GlyphContoursWithinAPixelOfTheirOutlines) {
  const char* font = nullptr;
  // The loop has no break, so the last path that opens is used.
  for (const char* f : kFonts)
    if (std::ifstream(f).good()) font = f;
  if (font == nullptr) GTEST_SKIP() << "no DejaVu Sans on this machine";
  FT_Library lib = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&lib), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(lib, font, 0, &face), 0);
  ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 72), 0);
  VectorizeSetParameters(1, 0, 0.005, -12, 1.0, 0.5, 0.5, 0);
  // Glyphs without notches narrower than a pixel: the threshold of the rendering itself fills
  // those (the waist of an 8 lies 1.3 pixels inside its own picture).
  for (const char ch : std::string("BQoag&%eS")) {
    ASSERT_EQ(FT_Load_Char(face, FT_ULong(ch), FT_LOAD_NO_HINTING), 0);
    FT_GlyphSlot slot = face->glyph;
    Outline truth;
    // Compared below with the number of traced rings: a B has three contours, its outer edge and
    // two holes.
    const int contours = slot->outline.n_contours;
    ASSERT_EQ(FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL), 0);
    const FT_Bitmap& bm = slot->bitmap;
    const int m = 4, w = int(bm.width) + 2 * m, h = int(bm.rows) + 2 * m;
    // Moves the bitmap's lower left corner to (m, m). With bitmap_top 52 and 53 rows the bottom
    // edge is at -1, dy is 5, and -1 lands on 4.
    truth.dx = -slot->bitmap_left + m;
    truth.dy = -(slot->bitmap_top - int(bm.rows)) + m;
    // The outline is still the glyph's after rendering.
    FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    ASSERT_EQ(FT_Outline_Decompose(&slot->outline, &funcs, &truth), 0);
    VecImage image(w, h);
    for (unsigned r = 0; r < bm.rows; ++r)
      for (unsigned c = 0; c < bm.width; ++c)
        if (bm.buffer[r * bm.pitch + c] >= 128) image.Set(int(c) + m, int(bm.rows - 1 - r) + m, true);
    std::vector<VecCurve> curves;
    // The picture spans w by h units for w by h pixels, so one unit is one pixel and the distances
    // below are in pixels.
    VectorizeBitmap(image, VectorizeMakeRun(0, h, w, 0, w, h, nullptr), curves);
    size_t closed = 0;
    const auto ours = Flatten(curves, closed);
    EXPECT_EQ(int(ours.size()), contours) << ch;
    EXPECT_EQ(closed, ours.size()) << ch;
    double worstOut = 0, worstIn = 0;
    // Both directions are needed: this one finds traced points away from the glyph, the next finds
    // glyph parts that no traced contour follows.
    for (const auto& r : ours)
      for (const VecPoint& p : r) worstOut = std::max(worstOut, DistToRings(p, truth.rings));
    for (const auto& r : truth.rings)
      for (const VecPoint& p : r) worstIn = std::max(worstIn, DistToRings(p, ours));
    EXPECT_LT(worstOut, 1.0) << ch;
    EXPECT_LT(worstIn, 1.0) << ch;
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  // The parameters are shared state that VectorizeMakeRun reads, so they are set back for tests
  // that run later in the same process.
  VectorizeSetParameters(1, 0, 0.005, 0.005, 1.0, 0.5, -1.0, 0);
}

}  // namespace
#endif

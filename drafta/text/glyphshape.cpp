#include "text/glyphshape.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Contours of one glyph handed to the placement at once.
constexpr int kShapeBatch = 32;

// The store holds at most this many points; past it, it starts again.
constexpr size_t kShapePoints = size_t(1) << 18;

// The placement's bound on the coordinates of an outline (font units).
constexpr double kShapeExtent = 1e10;

// The orientation code of a closed contour in font units, computed as the contour computes it
// from its control polygon, when no transform that keeps the edges long against rounding can
// change it: no repeated point, no turn within 1e-3 of a reversal, a net turn of a whole number of
// non-zero turns. 0 otherwise. minEdge takes the shortest edge.
uint8_t Turning(const double* xy, int n, double& minEdge) {
  constexpr double kPi = 3.14159265358979323846;
  if (n < 2) return 0;
  double sum = 0.0;
  double px = xy[2 * (n - 1)], py = xy[2 * (n - 1) + 1];
  double cx = xy[0], cy = xy[1];
  double shortest = minEdge;
  for (int i = 0; i < n; ++i) {
    const int j = i + 1 == n ? 0 : i + 1;
    const double nx = xy[2 * j], ny = xy[2 * j + 1];
    const double ix = cx - px, iy = cy - py;
    const double ox = nx - cx, oy = ny - cy;
    if ((ix == 0.0 && iy == 0.0) || (ox == 0.0 && oy == 0.0)) return 0;
    double turn = std::atan2(oy, ox) - std::atan2(iy, ix);
    if (turn < -kPi) turn += 2.0 * kPi;
    if (turn > kPi) turn -= 2.0 * kPi;
    if (kPi - std::fabs(turn) < 1e-3) return 0;
    sum += turn;
    shortest = std::min(shortest, std::sqrt(ox * ox + oy * oy));
    px = cx;
    py = cy;
    cx = nx;
    cy = ny;
  }
  const double turns = std::nearbyint(sum / (2.0 * kPi));
  if (turns == 0.0 || std::fabs(sum - 2.0 * kPi * turns) > 1e-6) return 0;
  minEdge = shortest;
  return sum < 0.0 ? 2 : 1;
}

}  // namespace

void GlyphShapeStore::Begin() {
  if (flags_.size() >= kShapePoints) {
    // The store is full: every shape is made again when next asked for.
    xy_.clear();
    flags_.clear();
    contours_.clear();
    spans_.clear();
    backs_.clear();
    if (++generation_ == 0) generation_ = 1;
  }
  firstPoint_ = flags_.size();
  firstContour_ = contours_.size();
  firstBack_ = backs_.size();
  open_ = -1;
  refused_ = false;
}

void GlyphShapeStore::Put(double x, double y, uint8_t flags) {
  // A segment without a contour to go to would land wherever the curve's last contour is.
  if (open_ < 0) {
    refused_ = true;
    return;
  }
  xy_.push_back(x);
  xy_.push_back(y);
  flags_.push_back(flags);
}

void GlyphShapeStore::EndContour() {
  if (open_ >= 0) contours_.push_back({open_, int32_t(flags_.size()) - open_, 0, 0});
  open_ = -1;
}

void GlyphShapeStore::Start(double x, double y) {
  EndContour();
  open_ = int32_t(flags_.size());
  Put(x, y, kOnCurve);
}

void GlyphShapeStore::Line(double x, double y) { Put(x, y, kOnCurve); }

void GlyphShapeStore::Quad(double kx, double ky, double ex, double ey, int flags) {
  Put(kx, ky, kControl);
  Put(ex, ey, uint8_t(kOnCurve | flags));
}

void GlyphShapeStore::Cubic(double ax, double ay, double bx, double by, double ex, double ey) {
  Put(ax, ay, kControl);
  Put(bx, by, kControl);
  Put(ex, ey, kOnCurve);
}

void GlyphShapeStore::LineBack() {
  if (open_ < 0) {
    refused_ = true;
    return;
  }
  const size_t a = size_t(open_), z = flags_.size() - 1;
  if (xy_[2 * a] == xy_[2 * z] && xy_[2 * a + 1] == xy_[2 * z + 1]) return;
  Put(xy_[2 * a], xy_[2 * a + 1], kOnCurve);
  backs_.push_back(int32_t(flags_.size()) - 1);
}

void GlyphShapeStore::Close() {
  if (open_ < 0) {
    refused_ = true;
    return;
  }
  const int32_t n = int32_t(flags_.size()) - open_;
  if (n >= 2) {
    const size_t a = size_t(open_), z = flags_.size() - 1;
    if (xy_[2 * a] == xy_[2 * z] && xy_[2 * a + 1] == xy_[2 * z + 1]) {
      // ClosePath drops the first element: the start point is held last.
      xy_.erase(xy_.begin() + std::ptrdiff_t(2 * a), xy_.begin() + std::ptrdiff_t(2 * a + 2));
      flags_.erase(flags_.begin() + std::ptrdiff_t(a));
      for (size_t k = firstBack_; k < backs_.size(); ++k)
        if (backs_[k] > open_) --backs_[k];
      contours_.push_back({open_, n - 1, 1, 0});
      open_ = -1;
      return;
    }
    refused_ = true;
  }
  EndContour();
}

void GlyphShapeStore::End(GlyphShapeRef& ref) {
  EndContour();
  ref = GlyphShapeRef();
  ref.generation = generation_;
  double extent = 0.0, minEdge = HUGE_VAL;
  for (size_t i = 2 * firstPoint_; i < xy_.size(); ++i) extent = std::max(extent, std::fabs(xy_[i]));
  if (refused_ || !(extent <= kShapeExtent)) {
    xy_.resize(2 * firstPoint_);
    flags_.resize(firstPoint_);
    contours_.resize(firstContour_);
    backs_.resize(firstBack_);
    ref.contours = -1;
    return;
  }
  ref.firstContour = int32_t(firstContour_);
  ref.contours = int32_t(contours_.size() - firstContour_);
  ref.firstBack = int32_t(firstBack_);
  ref.backs = int32_t(backs_.size() - firstBack_);
  for (size_t k = firstContour_; k < contours_.size(); ++k) {
    Contour& c = contours_[k];
    const double* xy = xy_.data() + 2 * size_t(c.first);
    if (c.closed) c.turning = Turning(xy, c.count, minEdge);
    c.spanFirst = int32_t(spans_.size());
    c.spanCount = GlyphShapeSpans(flags_.data() + c.first, c.count, c.closed != 0, 0, spans_);
  }
  ref.firstElement = int32_t(firstPoint_);
  ref.extent = extent;
  ref.minEdge = minEdge;
}

int GlyphShapeStore::Contours(const GlyphShapeRef& ref, int k, GlyphShapeContour* out, int room) const {
  int n = 0;
  for (; n < room && k + n < ref.contours; ++n) {
    const Contour& c = contours_[size_t(ref.firstContour + k + n)];
    out[n] = {xy_.data() + 2 * size_t(c.first), flags_.data() + c.first, c.count, c.closed != 0, c.turning,
              spans_.data() + c.spanFirst, c.spanCount};
  }
  return n;
}

bool GlyphShapeStore::LinesBackHold(const GlyphShapeRef& ref, const CGlyphTransform& t) const {
  for (int32_t i = 0; i < ref.backs; ++i) {
    const double* end = xy_.data() + 2 * size_t(backs_[size_t(ref.firstBack + i)]);
    const double* from = end - 2;
    if (t.X(from[0], from[1]) == t.X(end[0], end[1]) && t.Y(from[0], from[1]) == t.Y(end[0], end[1])) return false;
  }
  return true;
}

void GlyphShapeStore::Append(const GlyphShapeRef& ref, CCourbe* curve, const CGlyphTransform& t,
                             const GlyphPlacing& placing) const {
  GlyphShapeContour shapes[kShapeBatch];
  for (int k = 0; k < ref.contours; k += kShapeBatch)
    GlyphAppendContours(curve, shapes, Contours(ref, k, shapes, kShapeBatch), t, placing);
}

bool GlyphShapeStore::Box(const GlyphShapeRef& ref, const CGlyphTransform& t, const GlyphPlacing& placing,
                          CCube3D& box) const {
  GlyphShape glyph{nullptr, 0, xy_.data() + 2 * size_t(ref.firstElement)};
  GlyphShapeContour batch[kShapeBatch];
  std::vector<GlyphShapeContour> many;  // for the rare glyph of more contours
  GlyphShapeContour* shapes = batch;
  if (ref.contours > kShapeBatch) {
    many.resize(size_t(ref.contours));
    shapes = many.data();
  }
  glyph.contours = shapes;
  glyph.count = Contours(ref, 0, shapes, ref.contours);
  return GlyphShapeBox(glyph, t, placing, box);
}

#include "text/glyphdraw.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

#include "curves/bezierextent.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "geomclasses/bezierc.h"
#include "geomclasses/boite.h"
#include "geomclasses/vect.h"
#include "ui/dc.h"

POINT GetDCCurrentPosition(HDC dc) { return dc->GetCurrentPosition(); }

int GlyphDeviceCoord(double value) {
  constexpr double kLimit = 1 << 30;
  if (!(value == value)) return 0;
  return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

POINT GlyphDevicePoint(const CGlyphTransform& t, double x, double y) {
  return POINT{GlyphDeviceCoord(t.X(x, y)), GlyphDeviceCoord(t.Y(x, y))};
}

void GlyphConicTo(HDC dc, const POINT& control, double weight, const POINT& end) {
  constexpr double kPiF = static_cast<double>(3.14159265358979f);
  const POINT s = GetDCCurrentPosition(dc);
  const double f = (2.0 / 3.0) * std::sin(weight * kPiF / 2.0);
  const POINT piece[3] = {
      {GlyphDeviceCoord(s.x * (1.0 - f) + control.x * f), GlyphDeviceCoord(s.y * (1.0 - f) + control.y * f)},
      {GlyphDeviceCoord(end.x * (1.0 - f) + control.x * f), GlyphDeviceCoord(end.y * (1.0 - f) + control.y * f)},
      end};
  dc->PolyBezierTo(piece, 3);
}

void GlyphPlaceholder(const CGlyphTransform& t, CCourbe* curve, HDC dc) {
  static const double kCorners[5][2] = {{-0.4, 0.0}, {-0.4, 0.8}, {0.4, 0.8}, {0.4, 0.0}, {-0.4, 0.0}};
  for (int i = 0; i < 5; ++i) {
    const double x = kCorners[i][0], y = kCorners[i][1];
    if (curve) {
      const CVect3D p(t.X(x, y), t.Y(x, y), 0.0);
      if (i == 0)
        curve->MoveTo(p);
      else
        curve->LineTo(p, 0);
    }
    if (dc) {
      const POINT p = GlyphDevicePoint(t, x, y);
      if (i == 0)
        dc->MoveTo(p.x, p.y);
      else
        dc->LineTo(p.x, p.y);
    }
  }
}

// ---- contours placed from outlines kept in font units

namespace {

// A contour filled in place: the points it already holds are overwritten, so that a glyph costs
// no allocation once a few contours circulate. Apart from its class it is a plain contour (its
// copies and its stored form are those of CContour).
class CGlyphContour : public CContour {
 public:
  void Place(const GlyphShapeContour& s, const CGlyphTransform& t, const GlyphPlacing& placing,
             std::vector<CPtCtr4D*>& spare);
  // Gives the points beyond the first keep to the spare list (or deletes them past its bound).
  void DropPoints(int keep, std::vector<CPtCtr4D*>& spare);
};

// Contours kept for the next glyphs of the thread, by their number of points, so that a glyph
// mostly finds contours of the very sizes it needs; points given up by a contour that shrank.
// While fewer than kKeptContours are kept, a size not found makes a new contour rather than
// resizing another.
constexpr size_t kKeptContours = 256;
constexpr size_t kKeptContourPoints = size_t(1) << 15;
constexpr size_t kSparePoints = 4096;
constexpr int kSizes = 128;  // the last size holds every larger contour

struct KeptContours {
  std::vector<CGlyphContour*> bySize[kSizes];
  size_t contours = 0;  // kept contours
  size_t points = 0;    // and their points
  std::vector<CPtCtr4D*> spare;
  ~KeptContours() { Free(); }

  static int SizeOf(int n) { return n < kSizes - 1 ? n : kSizes - 1; }

  CGlyphContour* Take(int n) {
    int k = SizeOf(n);
    if (bySize[k].empty()) {
      if (contours < kKeptContours) return new CGlyphContour;
      // The nearest size kept.
      int found = -1;
      for (int d = 1; d < kSizes && found < 0; ++d) {
        if (k + d < kSizes && !bySize[k + d].empty()) found = k + d;
        else if (k - d >= 0 && !bySize[k - d].empty()) found = k - d;
      }
      if (found < 0) return new CGlyphContour;
      k = found;
    }
    CGlyphContour* c = bySize[k].back();
    bySize[k].pop_back();
    --contours;
    points -= static_cast<size_t>(c->GetPointArray().GetSize());
    return c;
  }

  void Give(CGlyphContour* c) {
    const int n = c->GetPointArray().GetSize();
    if (contours >= kKeptContours || points + static_cast<size_t>(n) > kKeptContourPoints) {
      delete c;
      return;
    }
    bySize[SizeOf(n)].push_back(c);
    ++contours;
    points += static_cast<size_t>(n);
  }

  void Free() {
    for (auto& size : bySize) {
      for (CGlyphContour* c : size) delete c;
      size.clear();
    }
    for (CPtCtr4D* p : spare) delete p;
    spare.clear();
    contours = points = 0;
  }
};

// The thread's kept contours, made at its first glyph. The library is loaded with the program,
// never on demand: the pointer can sit in the block every thread gets at its start, reached
// without a call (an object with a destructor would be reached through a guard that needs one).
[[gnu::tls_model("initial-exec")]] thread_local KeptContours* t_kept = nullptr;

// Deletes the thread's kept contours when the thread ends.
struct KeptOwner {
  ~KeptOwner() {
    delete t_kept;
    t_kept = nullptr;
  }
};

[[gnu::noinline]] KeptContours& MakeKept() {
  thread_local KeptOwner owner;
  (void)owner;
  t_kept = new KeptContours;
  return *t_kept;
}

// Looked up once per call: the compiler would otherwise look the thread's slot up again after
// each call it makes.
inline KeptContours& ThreadKept() {
  KeptContours* kept = t_kept;
  return kept ? *kept : MakeKept();
}

// The two inner poles of the cubic span of a segment (line, conic or cubic) from its start p0 and
// end pe; P gives the coordinates of the points in between.
template <class Point>
inline void InnerPoles(const Point& P, const double* p0, int first, int end, const double* pe, double q[2][2]) {
  switch (end - first) {
    case 0:
      for (int k = 0; k < 2; ++k) {
        q[0][k] = (p0[k] * 2.0 + pe[k]) / 3.0;
        q[1][k] = (p0[k] + pe[k] * 2.0) / 3.0;
      }
      break;
    case 1: {
      const double* p1 = P(first);
      for (int k = 0; k < 2; ++k) {
        q[0][k] = p0[k] + (p1[k] - p0[k]) * (2.0 / 3.0);
        q[1][k] = p1[k] + (pe[k] - p1[k]) * (1.0 / 3.0);
      }
      break;
    }
    default: {
      const double* p1 = P(first);
      const double* p2 = P(first + 1);
      for (int k = 0; k < 2; ++k) {
        q[0][k] = p1[k];
        q[1][k] = p2[k];
      }
      break;
    }
  }
}

// The box UpdateBox gives a contour is the union of the exact extents of its segments' cubic
// spans (lines and conics raised to cubics with the same arithmetic), z being 0. Here the same
// spans from the poles of the segments given, each segment's folded first, for values that are
// finite and far below 1e30 (IsTame): the same values, bit for bit.
template <class Point>
void PoleBox(const int32_t* spans, int count, const Point& P, CVect3D& lower, CVect3D& upper) {
  CVect3D lo(1e30, 1e30, 1e30), hi(-1e30, -1e30, -1e30);
  for (int i = 0; i < count; ++i, spans += 3) {
    const double* s = P(spans[0]);
    const double* e = P(spans[2]);
    double q[2][2];
    InnerPoles(P, s, spans[1], spans[2], e, q);
    const CVect4D poles[4] = {CVect4D(s[0], s[1], 0.0, 1.0), CVect4D(q[0][0], q[0][1], 0.0, 1.0),
                              CVect4D(q[1][0], q[1][1], 0.0, 1.0), CVect4D(e[0], e[1], 0.0, 1.0)};
    WidenByBezierExtent(poles, lo, hi);
  }
  // The update leaves the shared curve tolerance at its value.
  SetCurveTolerance(1e-5);
  lower = lo;
  upper = hi;
}

// A transform whose placed values are finite and far below the box's initial bounds (1e30): the
// outlines' coordinates stay below 1e10 font units.
bool IsTame(const CGlyphTransform& t) {
  constexpr double kLimit = 1e18;
  return std::fabs(t.a) <= kLimit && std::fabs(t.b) <= kLimit && std::fabs(t.c) <= kLimit && std::fabs(t.d) <= kLimit &&
         std::fabs(t.e) <= kLimit && std::fabs(t.f) <= kLimit;
}

// Element coordinates already placed.
struct Placed {
  const double* xy;
  const double* operator()(int i) const { return xy + 2 * i; }
};

// Element coordinates placed on demand, the last four of them held.
struct Mapped {
  Mapped(const double* points, const CGlyphTransform& transform) : xy(points), t(transform) {}
  const double* xy;
  const CGlyphTransform& t;
  mutable double out[4][2];
  mutable int slot = 0;
  const double* operator()(int i) const {
    double* o = out[slot];
    slot = (slot + 1) & 3;
    const double x = xy[2 * i], y = xy[2 * i + 1];
    o[0] = t.X(x, y);
    o[1] = t.Y(x, y);
    return o;
  }
};

void CGlyphContour::DropPoints(int keep, std::vector<CPtCtr4D*>& spare) {
  for (int have = m_points.GetSize(); have > keep; --have) {
    CPtCtr4D* p = m_points.RemoveAt(have - 1);
    if (spare.size() < kSparePoints)
      spare.push_back(p);
    else
      delete p;
  }
}

void CGlyphContour::Place(const GlyphShapeContour& s, const CGlyphTransform& t, const GlyphPlacing& placing,
                          std::vector<CPtCtr4D*>& spare) {
  const int n = s.count;
  DropPoints(n, spare);
  for (int have = m_points.GetSize(); have < n; ++have) {
    CPtCtr4D* p;
    if (spare.empty()) {
      p = new CPtCtr4D;
    } else {
      p = spare.back();
      spare.pop_back();
    }
    m_points.Add(p);
  }
  // Local copies: the stores of the loop cannot touch them, so nothing is read again per point.
  const CGlyphTransform m = t;
  const double* from = s.xy;
  const unsigned char* flags = s.flags;
  // The contour holds n points now: the loops need not check their indices.
  if (m_points.GetSize() < n) __builtin_unreachable();
  if (m.b == 0.0 && m.d == 0.0 && m.c != 0.0 && m.f != 0.0) {
    // b·y and d·x are zeros, and a zero added before the non-zero shift changes no bit of the sum:
    // X = a·x + c and Y = e·y + f.
    for (int i = 0; i < n; ++i) {
      const double X = m.a * from[2 * i] + m.c, Y = m.e * from[2 * i + 1] + m.f;
      m_points.GetAt(i)->Set(X, Y, 0.0, 1.0, flags[i]);
    }
  } else {
    for (int i = 0; i < n; ++i) {
      const double x = from[2 * i], y = from[2 * i + 1];
      const double X = m.X(x, y), Y = m.Y(x, y);
      // The values a point appended at (X, Y, 0) with weight 1 stores.
      m_points.GetAt(i)->Set(X, Y, 0.0, 1.0, flags[i]);
    }
  }
  m_simple = 1;
  m_orientation = s.closed ? 2 : 0;
  if (s.spanCount <= 0 || !placing.tame) {
    // The contour's own update computes the box and the orientation.
    m_box.SetEmpty();
    m_flags = 1;
    return;
  }
  // The box from the poles in font units, placed again: Mapped gives the values of the loop
  // above bit for bit (with a non-zero shift, the zero term of the fast loop changes nothing).
  // Every span counts: a span whose poles cannot reach the box of all poles may still reach the
  // curve's extent.
  CVect3D lower, upper;
  PoleBox(s.spans, s.spanCount, Mapped(s.xy, t), lower, upper);
  m_box.SetMin(lower);
  m_box.SetMax(upper);
  m_flags = 0;
  if (s.closed) {
    if (s.turning != 0 && placing.sense != 0)
      m_orientation = placing.sense > 0 ? s.turning : 3 - s.turning;
    else
      ComputeOrientation();
  }
}

}  // namespace

int GlyphShapeSpans(const unsigned char* flags, int count, bool closed, int base, std::vector<int32_t>& spans) {
  // The segments, as the contour divides itself.
  const size_t before = spans.size();
  int start = closed ? count - 1 : 0;
  int first = closed ? 0 : 1;
  int n = 0;
  while (count >= 2 && first < count) {
    int end = first;
    while (end < count && !(flags[end] & CPtCtr4D::kOnCurve)) ++end;
    if (end >= count) break;
    if (end - first > 2) {
      spans.resize(before);
      return -1;
    }
    spans.insert(spans.end(), {base + start, base + first, base + end});
    ++n;
    start = end;
    first = end + 1;
  }
  return n > 0 ? n : -1;
}

void GlyphPlacingFor(const CGlyphTransform& t, double minEdge, double extent, GlyphPlacing& placing) {
  placing = GlyphPlacing();
  // Past the tame range the contours update themselves and the rest is not asked.
  placing.tame = IsTame(t);
  if (!placing.tame) return;
  const double a = t.a, b = t.b, d = t.d, e = t.e;
  const double det = a * e - b * d;  // finite, as the values are tame
  if (det == 0.0) return;
  // The singular values of the linear part.
  double largest, smallest;
  if (b == 0.0 && d == 0.0) {
    largest = std::max(std::fabs(a), std::fabs(e));
    smallest = std::min(std::fabs(a), std::fabs(e));
  } else {
    const double frob = a * a + b * b + d * d + e * e;
    const double gap = std::sqrt(std::max(0.0, frob * frob - 4.0 * det * det));
    largest = std::sqrt((frob + gap) / 2.0);
    smallest = std::fabs(det) / largest;
  }
  const double reach = std::max(std::fabs(t.c), std::fabs(t.f)) + largest * extent;
  // A strong stretch brings a sharp turn close to a reversal; and the placed edges must stay long
  // against the rounding of the placed coordinates.
  if (largest <= 1e3 * smallest && smallest * minEdge >= 1e-6 * reach) placing.sense = det > 0.0 ? 1 : -1;
}

void GlyphAppendContours(CCourbe* curve, const GlyphShapeContour* shapes, int count, const CGlyphTransform& t,
                         const GlyphPlacing& placing) {
  if (!curve) return;
  KeptContours& kept = ThreadKept();
  // Into an empty curve, the curve's box is the union of the contours' boxes, as its update would
  // gather them, when every contour's box is known here.
  bool boxed = curve->GetChildCount() == 0 && count > 0;
  CCube3D all;
  all.SetEmpty();
  for (int i = 0; i < count; ++i) {
    CGlyphContour* c = kept.Take(shapes[i].count);
    c->Place(shapes[i], t, placing, kept.spare);
    curve->AddChild(c);
    if (boxed && c->GetFlags() == 0) {
      // As CCube3D::Union gathers them.
      const CCube3D& one = *c->GetBoxPtr();
      all.SetMin(Min3D(all.GetMin(), one.GetMin()));
      all.SetMax(Max3D(all.GetMax(), one.GetMax()));
    } else {
      boxed = false;
    }
  }
  if (boxed) {
    *curve->GetBoxPtr() = all;
    curve->SetFlags(0);
  }
}

bool GlyphShapeBox(const GlyphShape& glyph, const CGlyphTransform& t, const GlyphPlacing& placing, CCube3D& box) {
  if (!placing.tame) return false;
  // As the curve gathers its contours' boxes.
  CCube3D all, grown, one;
  all.SetEmpty();
  for (int i = 0; i < glyph.count; ++i) {
    const GlyphShapeContour& s = glyph.contours[i];
    if (s.spanCount <= 0) return false;
    CVect3D lower, upper;
    PoleBox(s.spans, s.spanCount, Mapped(s.xy, t), lower, upper);
    one.SetMin(lower);
    one.SetMax(upper);
    grown.Union(all, one);
    all = grown;
  }
  box = all;
  return true;
}

void GlyphEmptyCurve(CCourbe* curve) {
  if (!curve || curve->GetChildCount() == 0) return;
  KeptContours& kept = ThreadKept();
  if (typeid(*curve) == typeid(CCourbe)) {
    // A plain curve lets go of its contours in one step, as taking them off one by one would
    // leave it: each child without a parent, the list empty, the curve dirty.
    for (POSITION pos = curve->GetFirstChildPosition(); pos;) {
      CObDrafta* child = curve->GetNextChild(pos);
      if (!child) continue;
      child->SetParent(nullptr);
      if (typeid(*child) == typeid(CGlyphContour))
        kept.Give(static_cast<CGlyphContour*>(child));
      else
        delete child;
    }
    curve->RemoveAllChildren();
    curve->SetFlags(1);
    return;
  }
  while (curve->GetChildCount() > 0) {
    CObDrafta* child = curve->GetChild(0);
    curve->RemoveChild(0);
    if (child && typeid(*child) == typeid(CGlyphContour))
      kept.Give(static_cast<CGlyphContour*>(child));
    else
      delete child;
  }
}

void GlyphFreeKeptContours() {
  if (t_kept) t_kept->Free();
}

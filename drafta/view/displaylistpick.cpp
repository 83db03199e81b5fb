// CDisplayList picking: nearest object, objects near a point, intersection snapping and cutting
// along a segment, each one pass over the records in device pixels.
//
// Attribution: a pickable begin record makes its object current; a begin record that is not
// pickable and every end record make the current object null. Point marks and segments count
// only while an object is current. A segment is two consecutive points of one polyline; a
// polyline start breaks the chain.
#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "afx/collections.h"
#include "geomclasses/dte.h"
#include "objects/obdrafta.h"
#include "view/blockstore.h"
#include "view/displaylist.h"

namespace {

DisplayListRecord* First(BufDisk* s) { return static_cast<DisplayListRecord*>(s->First()); }
DisplayListRecord* Next(BufDisk* s) { return static_cast<DisplayListRecord*>(s->Next()); }

constexpr int kMaxNearSegments = 1000;

// A segment as a line: its first point and the second minus the first.
struct Seg {
  double px, py, dx, dy;
};

// Parameters of the crossing of two lines given by point and direction; false when parallel.
inline bool CrossParams(const Seg& u, const Seg& v, double& tu, double& tv) {
  const double den = u.dx * v.dy - u.dy * v.dx;
  if (den == 0.0) return false;
  const double wx = v.px - u.px, wy = v.py - u.py;
  tu = (wx * v.dy - wy * v.dx) / den;
  tv = (wx * u.dy - wy * u.dx) / den;
  return true;
}

// Segments cross when both parameters lie in (0, 1]; the crossing is U's point + tu U's direction.
inline bool SegmentsCross(const Seg& u, const Seg& v, double& x, double& y) {
  double tu, tv;
  if (!CrossParams(u, v, tu, tv)) return false;
  if (!(tu > 0.0 && tu <= 1.0 && tv > 0.0 && tv <= 1.0)) return false;
  x = u.px + tu * u.dx;
  y = u.py + tu * u.dy;
  return true;
}

inline Seg SegOf(const POINT& a, const POINT& b) {
  return Seg{double(a.x), double(a.y), double(b.x - a.x), double(b.y - a.y)};
}

// The walk shared by every query: calls mark(object, point) for each point mark and
// segment(object, a, b) for each segment of an attributed object.
template <class Mark, class Segment>
void WalkAttributed(BufDisk* store, Mark&& mark, Segment&& segment) {
  CObDrafta* current = nullptr;
  bool chained = false;
  POINT last{0, 0};
  for (DisplayListRecord* r = First(store); r; r = Next(store)) {
    switch (r->code) {
      case kDlBeginObject: current = r->value ? r->object : nullptr; break;
      case kDlEndObject: current = nullptr; break;
      case kDlPointMark:
        if (current) mark(current, POINT{r->pt.x, r->pt.y});
        break;
      case kDlPolylineStart: chained = false; break;
      case kDlPolylinePoint: {
        const POINT p{r->pt.x, r->pt.y};
        if (chained && current) segment(current, last, p);
        last = p;
        chained = true;
        break;
      }
      default: break;
    }
  }
}

}  // namespace

double CDisplayList::SquaredDistance(const POINT& a, const POINT& b) {
  const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
  return dx * dx + dy * dy;
}

double CDisplayList::SquaredDistanceToSegment(const POINT& p, const POINT& a, const POINT& b) {
  const double abx = double(b.x) - a.x, aby = double(b.y) - a.y;
  const double L = abx * abx + aby * aby;
  const double d1 = SquaredDistance(p, a);
  if (L < 1.0) return d1;
  const double d2 = SquaredDistance(p, b);
  const double cross = (double(a.y) - b.y) * (double(p.x) - a.x) - (double(a.x) - b.x) * (double(p.y) - a.y);
  const double perp = cross * cross / L;
  // The foot of the perpendicular outside the segment: the nearer end.
  if (std::max(d1, d2) - perp > L) return std::min(d1, d2);
  return perp;
}

bool CDisplayList::IntersectSegments(const CDte2D& u, const CDte2D& v, CVect2D& crossing) {
  const CVect2D up = u.GetPoint(), ud = u.GetDirection(), vp = v.GetPoint(), vd = v.GetDirection();
  double x, y;
  if (!SegmentsCross(Seg{up.x, up.y, ud.x, ud.y}, Seg{vp.x, vp.y, vd.x, vd.y}, x, y)) return false;
  crossing.x = x;
  crossing.y = y;
  return true;
}

// Whether the segment lies more than r pixels away from the point along x or y: then its squared
// distance is at least (r + 1)^2, beyond any pick radius up to r, and the division of the exact
// distance is not needed.
static bool FarAway(const POINT& p, const POINT& a, const POINT& b, long r) {
  return (a.x - p.x > r && b.x - p.x > r) || (p.x - a.x > r && p.x - b.x > r) ||
         (a.y - p.y > r && b.y - p.y > r) || (p.y - a.y > r && p.y - b.y > r);
}

int CDisplayList::PickNearest(const POINT& point, bool marks, bool segments, CObDrafta** object) {
  if (object) *object = nullptr;
  if (!m_enabled || !m_store) return 0;
  m_positioned = 0;
  const double tol = double(m_pickTolerance2);
  const long r = PickRadius();
  double best = 1e101;
  CObDrafta* found = nullptr;
  // Equal distances go to the later record.
  auto consider = [&](CObDrafta* o, double d) {
    if (d < tol && d <= best) {
      best = d;
      found = o;
    }
  };
  WalkAttributed(
      m_store,
      [&](CObDrafta* o, const POINT& p) {
        if (marks) consider(o, SquaredDistance(point, p));
      },
      [&](CObDrafta* o, const POINT& a, const POINT& b) {
        if (segments && !FarAway(point, a, b, r)) consider(o, SquaredDistanceToSegment(point, a, b));
      });
  if (object) *object = found;
  return found ? 1 : 0;
}

int CDisplayList::PickAll(const POINT& point, bool marks, bool segments, CObList& objects) {
  if (!m_enabled || !m_store) return 0;
  m_positioned = 0;
  const double tol = double(m_pickTolerance2);
  const long r = PickRadius();
  // Objects the list holds, looked up in constant time: searching the list at every hit would
  // make a pick among many nearby objects quadratic. Filled at the first hit.
  std::unordered_set<CObject*> held;
  bool heldFilled = false;
  CObDrafta* lastAdded = nullptr;
  auto add = [&](CObDrafta* o) {
    if (o == lastAdded) return;  // the common case: several hits of one object in a row
    lastAdded = o;
    if (!heldFilled) {
      heldFilled = true;
      held.reserve(size_t(objects.GetCount()) + 16);
      for (POSITION pos = objects.GetHeadPosition(); pos;) held.insert(objects.GetNext(pos));
    }
    if (held.insert(o).second) objects.AddTail(o);
  };
  WalkAttributed(
      m_store,
      [&](CObDrafta* o, const POINT& p) {
        if (marks && SquaredDistance(point, p) < tol) add(o);
      },
      [&](CObDrafta* o, const POINT& a, const POINT& b) {
        if (segments && !FarAway(point, a, b, r) && SquaredDistanceToSegment(point, a, b) < tol) add(o);
      });
  return objects.IsEmpty() ? 0 : 1;
}

// The pick radius rounded up: the smallest r with r * r at least the squared tolerance.
long CDisplayList::PickRadius() const {
  // No radius (nothing can be strictly closer than it): 0, without a square root of a negative.
  if (m_pickTolerance2 <= 0) return 0;
  long r = long(std::sqrt(double(m_pickTolerance2)));
  while (r * r < long(m_pickTolerance2)) ++r;
  return r;
}

int CDisplayList::PickObjectAtPoint(const POINT& point, CObDrafta** object) {
  return PickNearest(point, true, false, object);
}

int CDisplayList::PickObjectsAtPoint(const POINT& point, CObList& objects) {
  return PickAll(point, true, false, objects);
}

int CDisplayList::PickObjectOnLines(const POINT& point, CObDrafta** object) {
  return PickNearest(point, false, true, object);
}

int CDisplayList::PickObjectsOnLines(const POINT& point, CObList& objects) {
  return PickAll(point, false, true, objects);
}

int CDisplayList::PickObject(const POINT& point, CObDrafta** object) { return PickNearest(point, true, true, object); }

int CDisplayList::PickIntersection(const POINT& point, CObDrafta** first, CObDrafta** second, CVect2D& crossing) {
  if (first) *first = nullptr;
  if (second) *second = nullptr;
  if (!m_enabled || !m_store) return 0;
  m_positioned = 0;
  const double tol = double(m_pickTolerance2);
  const long r = PickRadius();
  struct Near {
    Seg seg;
    CObDrafta* object;
  };
  std::vector<Near> near;
  near.reserve(kMaxNearSegments);
  bool found = false;
  double bestD = 0.0;
  CObDrafta *f = nullptr, *s = nullptr;
  WalkAttributed(
      m_store, [](CObDrafta*, const POINT&) {},
      [&](CObDrafta* o, const POINT& a, const POINT& b) {
        if (FarAway(point, a, b, r) || !(SquaredDistanceToSegment(point, a, b) < tol)) return;
        const Seg u = SegOf(a, b);
        for (const Near& v : near) {
          double x, y;
          if (!SegmentsCross(u, v.seg, x, y)) continue;
          const double d = SquaredDistance(point, POINT{LONG(x), LONG(y)});
          if (!found || d < bestD) {
            found = true;
            bestD = d;
            crossing.x = x;
            crossing.y = y;
            f = o;
            s = v.object;
          }
        }
        if (near.size() < size_t(kMaxNearSegments)) near.push_back(Near{u, o});
      });
  if (first) *first = f;
  if (second) *second = s;
  return found ? 1 : 0;
}

int CDisplayList::IntersectSegment(const CDte2D& segment, CObArray& points, CObArray& objects) {
  if (!m_enabled || !m_store) return 0;
  m_positioned = 0;
  const CVect2D sp = segment.GetPoint(), sd = segment.GetDirection();
  const Seg given{sp.x, sp.y, sd.x, sd.y};
  WalkAttributed(
      m_store, [](CObDrafta*, const POINT&) {},
      [&](CObDrafta* o, const POINT& a, const POINT& b) {
        double x, y;
        if (!SegmentsCross(given, SegOf(a, b), x, y)) return;
        points.Add(new CVect2D(x, y));
        objects.Add(o);
      });
  return 1;
}

// The dial builder: bases, graduation points and the walk along the graduations.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "afx/collections.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "objects/cadrangen.h"
#include "objects/cadranmath.h"
#include "objects/zone.h"

namespace {

// The zero tolerance of the maths library.
constexpr double kZero = 1e-11;
// Distance of a graduation's second point from its first.
constexpr double kDirectionStep = 0.01;

bool SamePoint(const CadranPoint& a, const CadranPoint& b) {
  return std::fabs(a.x - b.x) <= kZero && std::fabs(a.y - b.y) <= kZero && std::fabs(a.z - b.z) <= kZero;
}

CadranPoint StartOf(CContour* contour) {
  CVect3D p;
  return CadranFrom(contour->GetStartPoint3D(p));
}

CadranPoint LastOf(CContour* contour) {
  CVect3D p;
  return CadranFrom(contour->GetLastPoint3D(p));
}

bool Finite(double v) { return std::isfinite(v); }

// A new curve from start to end: a line (layout 0), else an arc about centre, counter-clockwise
// (the full circle when the two points are the same).
CCourbe* LineOrArc(int layout, const CadranPoint& start, const CadranPoint& end, const CadranPoint& centre) {
  auto* curve = new CCourbe;
  curve->MoveTo(CadranVect(start));
  if (layout == 0)
    curve->LineTo(CadranVect(end), 0);
  else
    curve->ArcTTo(CadranVect(end), CadranVect(centre), 0);
  return curve;
}

}  // namespace

bool CCadranGen::IsGeneratable() const {
  if (!m_record) return false;
  const CadranParam& r = *m_record;
  if (r.tickCount < 0 || r.tickCount > kCadranMaxGraduations) return false;
  for (double v : {r.origin[0], r.origin[1], r.origin[2], r.lineAngle, r.radius, r.length, r.startAngle, r.offset,
                   r.labelAngle, r.labelStart, r.labelStep})
    if (!Finite(v)) return false;
  for (int e = 0, m = PatternLength(); e < m; ++e) {
    const CadranTick& t = r.ticks[e];
    if (!Finite(t.length) || !Finite(t.width) || !Finite(t.labelHeight) || !Finite(t.labelSpace)) return false;
  }
  return true;
}

CCourbe* CCadranGen::BuildBaseOf(int layout) {
  if ((layout != 0 && layout != 1) || !IsGeneratable()) return nullptr;
  CadranParam& r = *m_record;
  const CadranPoint origin{r.origin[0], r.origin[1], r.origin[2]};
  CadranPoint start = origin, end;
  if (layout == 0) {
    // The end lies at the start's height: a dial never slopes out of its plane.
    end = {origin.x + r.length * std::cos(r.lineAngle), origin.y + r.length * std::sin(r.lineAngle), origin.z};
  } else {
    if (std::fabs(r.radius) <= kZero) return nullptr;
    const double a0 = r.startAngle, a1 = a0 + r.length / r.radius;
    start = {origin.x + r.radius * std::cos(a0), origin.y + r.radius * std::sin(a0), origin.z};
    end = {origin.x + r.radius * std::cos(a1), origin.y + r.radius * std::sin(a1), origin.z};
    if (SamePoint(start, end)) {
      r.closed = 1;
      end = start;  // exactly: the arc is then the full circle
    }
  }
  return LineOrArc(layout, start, end, origin);
}

int CCadranGen::DivideCurve(int n, CCourbe* curve, std::vector<CadranPair>& out) {
  out.clear();
  if (!curve) return -1;
  CPtrArray points;
  curve->GetTickMarks(n, kDirectionStep, points);
  const int count = points.GetSize();
  out.reserve(static_cast<size_t>(count / 2));
  for (int i = 0; i + 1 < count; i += 2) {
    const auto* p = static_cast<const CVect3D*>(points[i]);
    const auto* q = static_cast<const CVect3D*>(points[i + 1]);
    out.push_back({CadranFrom(*p), CadranFrom(*q)});
  }
  for (int i = 0; i < count; ++i) delete static_cast<CVect3D*>(points[i]);
  return out.empty() ? -1 : static_cast<int>(2 * out.size());
}

namespace {

// The curve parallel to a line (left of its direction) or to an arc about centre (outside it)
// at distance d; null when the base gives no direction.
CCourbe* ParallelCurve(int layout, CCourbe* base, const CadranPoint& centre, double d) {
  CContour* contour = base->GetContour(0);
  if (!contour || contour->GetNbPoints() < 1) return nullptr;
  const CadranPoint start = StartOf(contour), end = LastOf(contour);
  CadranPoint s = start, e = end;
  if (layout == 0) {
    CadranPoint dir;
    if (!CadranUnit(end - start, dir)) return nullptr;
    const CadranPoint left{-dir.y, dir.x, dir.z};
    s = start + left * d;
    e = end + left * d;
  } else {
    CadranPoint out;
    if (CadranUnit(start - centre, out)) s = start + out * d;
    if (CadranUnit(end - centre, out)) e = end + out * d;
  }
  return LineOrArc(layout, s, e, centre);
}

}  // namespace

int CCadranGen::GenerateOf(int layout, CZone* group, CCourbe* base, COLORREF tickColour, COLORREF labelColour) {
  m_labelColour = labelColour;
  m_tickColour = tickColour;
  if (!group || !IsGeneratable()) return 0;
  std::unique_ptr<CCourbe> ownBase;
  if (!base && layout != 2) {
    ownBase.reset(BuildBaseOf(layout));
    base = ownBase.get();
  }
  if (!base) return 1;
  const CadranParam& r = *m_record;
  // A line is never closed; the arc and the curve of a closed dial do not repeat the first
  // graduation at their end.
  const bool closed = layout != 0 && r.closed != 0;
  const int intervals = closed ? r.tickCount : r.tickCount - 1;

  // The kept curves, and the curve that carries the graduations.
  CCourbe* carrier = base;
  std::unique_ptr<CCourbe> parallel;
  if (r.keepCurves) {
    if (!r.offsetOn || layout == 2) {
      auto* kept = static_cast<CCourbe*>(base->Clone());
      kept->SetColor(tickColour);
      group->AddChild(kept);
    } else {
      const CadranPoint centre{r.origin[0], r.origin[1], r.origin[2]};
      parallel.reset(ParallelCurve(layout, base, centre, r.offset));
      if (parallel) {
        carrier = parallel.get();
        auto* band = static_cast<CCourbe*>(base->Clone());
        CContour* inner = band->GetContour(0);
        CContour* outer = parallel->GetContour(0);
        band->AddContourCopy(outer);
        band->SetFlags(1);
        band->RefreshBox();
        if (inner && (layout == 0 || !closed)) {
          // The two ends joined, and the four open pieces made one outline.
          band->MoveTo(CadranVect(StartOf(inner)));
          band->LineTo(CadranVect(StartOf(outer)), 0);
          band->MoveTo(CadranVect(LastOf(inner)));
          band->LineTo(CadranVect(LastOf(outer)), 0);
          band->RefreshBox();
          band->AutoConnect(5e-05, 1e-05);
          band->RefreshBox();
        }
        band->SetColor(tickColour);
        group->AddChild(band);
      }
    }
  }

  std::vector<CadranPair> pairs;
  const int written = intervals >= 1 ? DivideCurve(intervals, carrier, pairs) : -1;
  if (layout == 1)
    for (CadranPair& pair : pairs) pair.q = pair.p - (pair.q - pair.p);  // pointing away from the centre

  // The graduations, walked period by period through the pattern.
  const int m = PatternLength();
  const int G = std::min(r.tickCount, written > 0 ? written / 2 : 0);
  if (m == 0 || G <= 0) {
    group->RefreshBox();
    return 1;
  }
  const int periods = G / m, rest = G % m;
  int labelled = 0, labelledInRest = 0;
  for (int e = 0; e < m; ++e) {
    if (!r.ticks[e].labelled) continue;
    ++labelled;
    if (e < rest) ++labelledInRest;
  }
  const int L = labelled * periods + labelledInRest;
  const bool ascending = r.directNumbering != 0;
  const bool countEach = r.countEachTick != 0;
  const int s = ascending ? 1 : -1;
  int k = ascending ? 0 : (countEach ? G - 1 : L - 1);

  auto graduation = [&](int g, int e, bool firstOfClosedDescending) {
    MakeTick(e, pairs[static_cast<size_t>(g)], group);
    const bool isLabelled = r.ticks[e].labelled != 0;
    CString text;
    bool hasText = false;
    if (firstOfClosedDescending) {
      // The first graduation of a closed descending dial shows the start value.
      if (isLabelled) hasText = LabelText(0, e, text);
      k += 1;
    } else if (isLabelled) {
      hasText = LabelText(k, e, text);
    }
    if (countEach) k += s;
    // Without counting each graduation the counter follows the labelled ones, also those whose
    // source has no text, so that one missing value does not shift the labels after it.
    if (isLabelled && !countEach) k += s;
    if (!hasText) return;
    const double width = MeasureText(e, text);
    CadranPair anchorUp;
    CadranPoint reference;
    if (PlaceLabel(e, width, pairs[static_cast<size_t>(g)], anchorUp, reference))
      MakeLabel(e, text, group, anchorUp, reference);
  };
  const bool closedDescending = closed && !ascending;
  for (int p = 0; p < periods; ++p)
    for (int e = 0; e < m; ++e) graduation(p * m + e, e, closedDescending && p == 0 && e == 0);
  for (int e = 0; e < rest; ++e) graduation(periods * m + e, e, false);
  group->RefreshBox();
  return 1;
}

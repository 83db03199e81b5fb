// The path sweep engine: a section along two rails, or standing on one rail with its corners
// joined, or following one rail with smooth frames; and the fit of a section between a top and a
// lateral view. Every placement is made on one of the working sections prepared once per run,
// so a sweep allocates nothing per station or strip.
#include <algorithm>
#include <cmath>
#include <vector>

#include "gx/gxdist.h"
#include "relief/compute/zmsweep.h"
#include "relief/grid/zmvectoriel.h"

namespace {

constexpr double kZmSweeperPi = 3.14159265358979323846;

bool ZmSweeperDegenerate(const GxVector3& d) {
  const double tol = GxGetZero();
  return std::fabs(d[0]) <= tol && std::fabs(d[1]) <= tol;
}

GxVector3 ZmSweeperUnit(const GxVector3& v) {
  const double len = v.Length();
  return len > 0.0 ? v / len : v;
}

double ZmSweeperAcos(double c) { return std::acos(c < -1.0 ? -1.0 : (c > 1.0 ? 1.0 : c)); }

// The crossing of line a1-b1 with line a2-b2: the midpoint of their closest points, accepted
// when those lie within the zero tolerance of each other.
bool ZmLineIntersection(const GxVector3& a1, const GxVector3& b1, const GxVector3& a2, const GxVector3& b2,
                        GxVector3& at) {
  double d2 = 0.0;
  GxVector3 p1, p2;
  if (!GxD2MinLineLine(a1, b1, a2, b2, &d2, &p1, &p2, nullptr, nullptr)) return false;
  if (d2 > GxGetPrec2(0)) return false;
  at = (p1 + p2) / 2.0;
  return true;
}

}  // namespace

void ZmSweeper::SetTwoRails(const ZmSweepCurve& rail1, const ZmSweepCurve& rail2) {
  m_rail1 = rail1;
  m_rail2 = rail2;
  m_oneRail = false;
}

void ZmSweeper::SetOneRail(const ZmSweepCurve& rail) {
  m_rail1 = rail;
  m_oneRail = true;
}

void ZmSweeper::SetCompression(const ZmSweepCurve& curve, double offset) {
  m_compression = curve;
  m_compression.SetOffset(offset);
  m_compressed = true;
}

double ZmSweeper::Comp(double s) const { return m_compressed ? m_compression.PointAtX(s)[1] : 0.0; }

void ZmSweeper::Fill(const ZmSweepSection& from, const ZmSweepSection& to) { ZmFillSweepStrip(*m_grid, from, to); }

void ZmSweeper::SetWorkingT(double t) {
  m_placementA.SetT(t);
  m_placementM.SetT(t);
  m_placementB.SetT(t);
  m_incoming.SetT(t);
  m_outgoing.SetT(t);
}

void ZmSweeper::Run() {
  if (!m_grid) return;
  // A section or compression curve without x extent has no normalisation (its extent divides).
  if (!m_section.CanNormalize()) return;
  if (m_compressed && !(m_compression.GetExtent(0) >= GxGetZero())) return;

  m_section.SetOneRail(m_oneRail);
  m_section.SetHeightGiven(m_compressed);
  m_section.SetT(0.0);
  m_section.Normalize(true, m_oneRail && m_exteriorKind == kZmCornerSmoothCentred);
  m_placementA = m_section;
  m_placementM = m_section;
  m_placementB = m_section;
  m_incoming = m_section;
  m_outgoing = m_section;
  m_start = m_section;
  if (m_compressed) m_compression.NormalizeX();

  if (!m_oneRail)
    RunTwoRails();
  else if (m_exteriorKind == kZmCornerNone)
    RunSegments();
  else if (m_exteriorKind == kZmCornerSmoothCentred || m_exteriorKind == kZmCornerSmooth)
    RunSmooth();
  else
    RunCorners();
}

void ZmSweeper::RunTwoRails() {
  const int n1 = m_rail1.GetCount(), n2 = m_rail2.GetCount();
  const int m = n1 > n2 ? n1 : n2;
  if (m < 2 || n1 < 1 || n2 < 1) return;
  // Two working placements of the prepared section: the two ends of each strip.
  ZmSweepSection& p0 = m_placementA;
  ZmSweepSection& p1 = m_placementM;
  double h = Comp(0.0);
  for (int i = 0; i + 1 < m; ++i) {
    const double s0 = static_cast<double>(i) / (m - 1);
    const double s1 = static_cast<double>(i + 1) / (m - 1);
    const double h1 = Comp(s1);
    p0.SetT(s0);
    p0.PlaceBetween(m_rail1.Evaluate(s0), m_rail2.Evaluate(s0), h, false);
    p1.SetT(s1);
    p1.PlaceBetween(m_rail1.Evaluate(s1), m_rail2.Evaluate(s1), h1, false);
    Fill(p0, p1);
    h = h1;
  }
}

void ZmSweeper::RunSegments() {
  const int n = m_rail1.GetCount();
  if (n < 2) return;
  const GxVector3* p = m_rail1.GetPoints();
  for (int k = 0; k + 1 < n; ++k) {
    const GxVector3 d = p[k + 1] - p[k];
    if (ZmSweeperDegenerate(d)) continue;
    const double s0 = static_cast<double>(k) / (n - 1);
    const double s1 = static_cast<double>(k + 1) / (n - 1);
    m_placementA.SetT(s0);
    m_placementA.PlaceAlong(p[k], d, Comp(s0), 1.0, false);
    m_placementM.SetT(s1);
    m_placementM.PlaceAlong(p[k + 1], d, Comp(s1), 1.0, false);
    Fill(m_placementA, m_placementM);
  }
}

void ZmSweeper::RunSmooth() {
  const int n = m_rail1.GetCount();
  if (n < 2) return;
  const GxVector3* p = m_rail1.GetPoints();
  GxVector3 a0, u0, a1, u1;
  m_rail1.GetFrame(0, a0, u0);
  for (int l = 0; l + 1 < n; ++l) {
    m_rail1.GetFrame(l + 1, a1, u1);
    if (!ZmSweeperDegenerate(p[l + 1] - p[l])) {
      const double s0 = static_cast<double>(l) / (n - 1);
      const double s1 = static_cast<double>(l + 1) / (n - 1);
      m_placementA.SetT(s0);
      m_placementA.PlaceFrame(p[l], a0, u0, Comp(s0), false);
      m_placementM.SetT(s1);
      m_placementM.PlaceFrame(p[l + 1], a1, u1, Comp(s1), false);
      Fill(m_placementA, m_placementM);
    }
    a0 = a1;
    u0 = u1;
  }
}

void ZmSweeper::RunCorners() {
  const int n = m_rail1.GetCount();
  if (n < 2) return;
  const GxVector3* p = m_rail1.GetPoints();
  const bool closed = m_rail1.IsClosed();
  const double last = n - 1;

  // The start faces the first segment that has a direction (leading repeated points have none).
  GxVector3 startDir = p[1] - p[0];
  for (int k = 0; k + 1 < n && ZmSweeperDegenerate(startDir); ++k) startDir = p[k + 1] - p[k];
  if (ZmSweeperDegenerate(startDir)) return;
  m_start.SetT(0.0);
  m_start.PlaceAlong(p[0], startDir, Comp(0.0), 1.0, false);

  GxVector3 c0 = p[0], c1 = p[1];
  bool cornerMade = false;
  bool haveSaved = false;
  for (int e = 0; e + 2 < n; ++e) {
    const double f = (e + 1) / last;
    const GxVector3 c2 = p[e + 2];
    if (ZmSweeperDegenerate(c1 - c0)) {
      c0 = c1;
      c1 = c2;
    } else {
      SetWorkingT(f);
      if (Corner(c0, c1, c2, Comp(f))) {
        if (cornerMade || !closed) {
          Fill(m_start, m_incoming);
        } else {
          m_saved = m_incoming;
          haveSaved = true;
        }
        cornerMade = true;
        m_start = m_outgoing;
        c0 = c1;
        c1 = c2;
      }
    }
  }

  if (ZmSweeperDegenerate(c1 - c0)) return;
  if (closed) {
    const GxVector3 c2 = p[1];
    SetWorkingT(1.0);
    m_outgoing.SetT(0.0);
    if (Corner(c0, c1, c2, Comp(1.0))) {
      Fill(m_start, m_incoming);
      // Without a saved first corner there is nothing to close onto.
      if (haveSaved) Fill(m_outgoing, m_saved);
      return;
    }
  }
  m_incoming.SetT(1.0);
  m_incoming.PlaceAlong(c1, c1 - c0, Comp(1.0), 1.0, false);
  Fill(m_start, m_incoming);
}

bool ZmSweeper::Corner(const GxVector3& c0, const GxVector3& c1, const GxVector3& c2, double h1) {
  const double tol = GxGetZero();
  GxVector3 W = c1 - c0;
  GxVector3 X = c2 - c1;
  if ((std::fabs(W[0]) < tol && std::fabs(W[1]) < tol) || (std::fabs(X[0]) < tol && std::fabs(X[1]) < tol))
    return false;
  W = ZmSweeperUnit(W);
  X = ZmSweeperUnit(X);
  const double cross = W[0] * X[1] - W[1] * X[0];
  const double dot = W[0] * X[0] + W[1] * X[1];

  if (std::fabs(dot) > std::cos(5.0 * kZmSweeperPi / 180.0)) {
    // Nearly straight or nearly reversed: both faces on the bisector. An exact reversal has none
    // and keeps the incoming direction.
    GxVector3 g = W + X;
    if (ZmSweeperDegenerate(g)) g = W;
    g = ZmSweeperUnit(g);
    m_incoming.PlaceAlong(c1, g, h1, 1.0, false);
    m_outgoing.PlaceAlong(c1, g, h1, 1.0, false);
    return true;
  }
  if (cross <= 0.0) {
    m_incoming.PlaceAlong(c1, W, h1, 1.0, false);
    m_outgoing.PlaceAlong(c1, X, h1, 1.0, false);
    CornerFill(c0, c1, c2, h1, false);
    return true;
  }

  // Turn to the left: the section lies on the inner side; its far edge runs along the rail
  // offset by the section's width.
  const double w = m_section.GetWidth1();
  const GxVector3 V(-W[1], W[0], 0.0);
  const GxVector3 U(-X[1], X[0], 0.0);
  const GxVector3 S = c0 + V * w, R = c1 + V * w;
  const GxVector3 Q = c1 + U * w, T = c2 + U * w;
  const double k = std::fabs(std::cos(ZmSweeperAcos(dot) / 2.0));
  GxVector3 E;
  if (!ZmLineIntersection(S, R, Q, T, E) || k < 0.25) {
    m_incoming.PlaceAlong(c1, W, h1, 1.0, false);
    m_outgoing.PlaceAlong(c1, X, h1, 1.0, false);
    return true;
  }
  const GxVector3 a = E - T, b = S - E;
  const double z = a[0] * b[1] - a[1] * b[0];
  if (std::fabs(z) < tol) {
    m_incoming.PlaceAlong(c1, W, h1, 1.0, false);
    m_outgoing.PlaceAlong(c1, X, h1, 1.0, false);
  } else if (z < 0.0) {
    // The far edge is anchored at E and the rail side sweeps round outside.
    m_incoming.PlaceAlong(E, -W, h1, 1.0, true);
    m_outgoing.PlaceAlong(E, -X, h1, 1.0, true);
    CornerFill(T, E, S, h1, true);
  } else {
    // The offset lines cross beyond the segments: the section reaches from c1 to E.
    const GxVector3 d = E - c1;
    const GxVector3 dir(d[1], -d[0], 0.0);
    m_incoming.PlaceAlong(c1, dir, h1, d.Length() / w, false);
    m_outgoing.PlaceAlong(c1, dir, h1, d.Length() / w, false);
  }
  return true;
}

void ZmSweeper::CornerFill(const GxVector3& q0, const GxVector3& q1, const GxVector3& q2, double h, bool inner) {
  const GxVector3 d0 = ZmSweeperUnit(q1 - q0);
  const GxVector3 d1 = ZmSweeperUnit(q2 - q1);
  const double cross = d0[0] * d1[1] - d0[1] * d1[0];
  const double dot = d0[0] * d1[0] + d0[1] * d1[1];
  if (cross > GxGetZero()) return;
  const int kind = inner ? m_innerKind : m_exteriorKind;
  const bool mirror = inner;
  auto bevel = [&] {
    m_placementA.PlaceAlong(q1, d0, h, 1.0, mirror);
    m_placementM.PlaceAlong(q1, d1, h, 1.0, mirror);
    Fill(m_placementA, m_placementM);
  };
  const double turn = ZmSweeperAcos(dot);
  if (kind == kZmCornerBevel) {
    bevel();
    return;
  }
  if (kind == kZmCornerSharp) {
    const double k = std::fabs(std::cos(turn / 2.0));
    if (k < 0.25) {
      bevel();
      return;
    }
    m_placementA.PlaceAlong(q1, d0, h, 1.0, mirror);
    m_placementM.PlaceAlong(q1, (d0 + d1) / 2.0, h, 1.0 / k, mirror);
    m_placementB.PlaceAlong(q1, d1, h, 1.0, mirror);
    Fill(m_placementA, m_placementM);
    Fill(m_placementM, m_placementB);
    return;
  }
  // Rounded: placements every two degrees of turn, the azimuth decreasing (a right turn).
  const double az = std::atan2(d0[1], d0[0]);
  const double e0 = std::atan2(d0[2], std::hypot(d0[0], d0[1]));
  const double e1 = std::atan2(d1[2], std::hypot(d1[0], d1[1]));
  int steps = static_cast<int>(std::max(std::fabs(e0 - e1), turn) * 180.0 / kZmSweeperPi / 2.0);
  if (steps <= 1) steps += 2;
  const ZmSweepSection& alongD0 = inner ? m_outgoing : m_incoming;
  const ZmSweepSection& alongD1 = inner ? m_incoming : m_outgoing;
  auto direction = [&](int j) {
    const double a = az - j * turn / (steps - 1);
    const double el = ((steps - 1 - j) * e0 + j * e1) / (steps - 1);
    return GxVector3(std::cos(el) * std::cos(a), std::cos(el) * std::sin(a), std::sin(el));
  };
  for (int i = 0; i + 2 <= steps; ++i) {
    m_placementA.PlaceAlong(q1, direction(i), h, 1.0, mirror);
    m_placementM.PlaceAlong(q1, direction(i + 1), h, 1.0, mirror);
    if (i == 0) Fill(alongD0, m_placementA);
    if (i == steps - 2 && i != 0) Fill(m_placementM, alongD1);
    Fill(m_placementA, m_placementM);
  }
}

// ---------------------------------------------------------------- ZmFitSweeper

void ZmFitSweeper::SetViews(const ZmSweepCurve& top, const ZmSweepCurve& lateral, double markerX, double markerZ) {
  m_top = top;
  m_lateral = lateral;
  m_markerX = markerX;
  m_markerZ = markerZ;
}

bool ZmFitSweeper::SplitView(const ZmSweepCurve& view, ZmSweepCurve& chainA, ZmSweepCurve& chainB) {
  const int n = view.GetCount();
  if (n < 2) return false;
  const double tol = GxGetZero();
  const GxVector3* p = view.GetPoints();
  int lo = 0, hi = 0;
  const double ylo = view.GetMinY(lo);
  const double yhi = view.GetMaxY(hi);
  if (!(yhi - ylo >= tol)) return false;  // no height: nothing to normalise by
  if (hi < lo) hi += n;
  // Each chain has at most n + 1 points; one buffer serves both walks.
  std::vector<GxVector3> chain;
  chain.reserve(n + 2);
  auto take = [&](const GxVector3& q) {
    if (std::fabs(q[1] - ylo) <= tol) {
      chain.clear();
      chain.push_back(q);
      return false;
    }
    chain.push_back(q);
    return std::fabs(q[1] - yhi) <= tol;
  };
  for (int k = lo; k <= hi; ++k) {
    if (k < hi && p[k % n][1] > p[(k + 1) % n][1]) return false;
    if (take(p[k % n])) break;
  }
  chainA.SetPoints(static_cast<int>(chain.size()), chain.data());
  chain.clear();
  for (int k = lo + n; k >= hi; --k) {
    if (k < lo + n && p[k % n][1] < p[(k + 1) % n][1]) return false;
    if (take(p[k % n])) break;
  }
  chainB.SetPoints(static_cast<int>(chain.size()), chain.data());
  for (ZmSweepCurve* c : {&chainA, &chainB}) {
    c->SetClosed(false);
    c->SetOffset(0.0);
    c->NormalizeY(false);
  }
  return true;
}

void ZmFitSweeper::GetExtents(double v, double& left, double& right, double& bottom, double& thick) const {
  const GxVector3 a = m_topA.PointAtY(v), b = m_topB.PointAtY(v);
  const GxVector3 c = m_lateralA.PointAtY(v), d = m_lateralB.PointAtY(v);
  left = std::min(a[0], b[0]);
  right = std::max(a[0], b[0]);
  bottom = std::min(c[0], d[0]) - m_markerX;
  thick = std::fabs(d[0] - c[0]);
}

int ZmFitSweeper::Run() {
  const double tol = GxGetZero();
  int index = 0;
  if (m_top.GetCount() < 3) return kZmFitBadTop;
  if (m_lateral.GetCount() < 3) return kZmFitBadLateral;
  const double topLow = m_top.GetMinY(index);
  const double latLow = m_lateral.GetMinY(index);
  m_lateral.Translate(GxVector3(0.0, topLow - latLow, 0.0));
  const double hTop = m_top.GetMaxY(index) - topLow;
  const double hLat = m_lateral.GetMaxY(index) - m_lateral.GetMinY(index);
  // A view without height has no normalisation; the comparison below divides by the top's.
  if (!(hTop >= tol)) return kZmFitBadTop;
  if (!(hLat >= tol)) return kZmFitBadLateral;
  if (std::fabs(hTop - hLat) > tol && (hTop - hLat) / hTop > 0.01) return kZmFitHeightsDiffer;
  const double span = std::max(hTop, hLat);

  // Every vertex y of both views is a level, so that each strip lies where both outlines are
  // straight; values closer than the tolerance count once (the last of the run).
  std::vector<double> levels;
  levels.reserve(m_top.GetCount() + m_lateral.GetCount());
  for (int i = 0; i < m_top.GetCount(); ++i) levels.push_back(m_top.GetPoint(i)[1]);
  for (int i = 0; i < m_lateral.GetCount(); ++i) levels.push_back(m_lateral.GetPoint(i)[1]);
  std::sort(levels.begin(), levels.end());
  std::size_t kept = 0;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    if (i + 1 < levels.size() && levels[i + 1] - levels[i] < tol) continue;
    levels[kept++] = levels[i];
  }
  levels.resize(kept);

  if (!SplitView(m_top, m_topA, m_topB)) return kZmFitBadTop;
  if (!SplitView(m_lateral, m_lateralA, m_lateralB)) return kZmFitBadLateral;
  if (!m_section.CanNormalize()) return kZmFitBadSection;
  if (!m_grid) return kZmFitDone;

  m_section.Normalize(false, false);
  m_section.SetHeightGiven(true);
  m_placement0 = m_section;
  m_placement1 = m_section;
  const double y0 = levels.front();
  double left0, right0, bottom0, thick0;
  GetExtents(0.0, left0, right0, bottom0, thick0);
  for (std::size_t s = 0; s + 1 < levels.size(); ++s) {
    const double vLow = (levels[s] - y0) / span;
    const double vHigh = (levels[s + 1] - y0) / span;
    double left1, right1, bottom1, thick1;
    GetExtents(vHigh, left1, right1, bottom1, thick1);
    const double z0 = bottom0 + m_markerZ, z1 = bottom1 + m_markerZ;
    m_placement0.SetT(vLow);
    m_placement0.PlaceBetween(GxVector3(left0, levels[s], z0), GxVector3(right0, levels[s], z0), thick0, false);
    m_placement1.SetT(vHigh);
    m_placement1.PlaceBetween(GxVector3(left1, levels[s + 1], z1), GxVector3(right1, levels[s + 1], z1), thick1,
                              false);
    ZmFillSweepStrip(*m_grid, m_placement0, m_placement1);
    left0 = left1;
    right0 = right1;
    bottom0 = bottom1;
    thick0 = thick1;
  }
  return kZmFitDone;
}

// Constructions and whole-surface edits of CBSplineS: revolution, Coons surface, splitting,
// cutting out a parameter rectangle and the rigid and affine edits of the control net. Each of
// them changes poles or knots and therefore drops the patch cache (through Set or directly).
#include <cmath>
#include <vector>

#include "geomclasses/bsplinec.h"
#include "geomclasses/bsplines.h"
#include "geomclasses/mat4x4.h"

namespace {
constexpr double kPi = 3.141592653589793;

int ArcsFor(double angle) {
  const double a = std::fabs(angle);
  if (a == 0.0) return 0;
  if (a <= 2.0943951023931953) return 1;
  if (a <= 4.1887902047863905) return 2;
  return 3;
}

// Pole rebuilt from its new cartesian point and its old weight.
CVect4D WithWeight(const CVect3D& c, double w) { return CVect4D(c.x * w, c.y * w, c.z * w, w); }
}  // namespace

// Sweeps each profile pole into one row of nU poles running from angle a through 0, where the
// profile lies, to angle b. A full turn has 2 + 2 arcs and so 9 poles per row.
void CBSplineS::MakeRevolution(const CBSplineC& profile, const CVect3D& axisPoint, const CVect3D& axisDirection,
                               int full, double a, double b) {
  if (full) {
    a = -kPi;
    b = kPi;
  }
  const int q = ArcsFor(a), r = ArcsFor(b);
  const int nV = profile.GetNbPoles();
  const int nU = 2 * (q + r) + 1;
  std::vector<double> knotsU;
  knotsU.insert(knotsU.end(), 3, 0.0);
  // Each arc spans one unit of u, with double knots where arcs meet. Four arcs give
  // 0,0,0,1,1,2,2,3,3,4,4,4: 12 knots for 9 poles of degree 2.
  for (int i = 1; i < q + r; ++i) knotsU.insert(knotsU.end(), 2, static_cast<double>(i));
  knotsU.insert(knotsU.end(), 3, static_cast<double>(q + r));

  CVect3D A = axisDirection;
  A.Normalize();
  std::vector<CVect4D> poles(static_cast<size_t>(nU) * nV);
  for (int j = 0; j < nV; ++j) {
    const CVect4D& pole = profile.GetPoint(j);
    const double w = pole.w;
    const CVect3D c = pole.GetPoint3D();
    const CVect3D d = c - axisPoint;
    CVect3D x = d - A * Dot3D(d, A);
    // A pole on the axis has no radial direction. Any perpendicular will do, because its radius is
    // practically 0 and the whole row falls on one point.
    if (x.Norm() < 1e-10) {
      x = CVect3D(1, 0, 0);
      if ((x ^ A).SquaredNorm() < 1e-10) x = CVect3D(0, 1, 0);
      x = x - A * Dot3D(x, A);
    }
    x.Normalize();
    CMat4x4 M;
    // The frame is made anew for each pole with its x axis through that pole, so angle 0 is the
    // profile's own position and rho the distance from the axis.
    M.SetFrame(axisPoint, A, x);
    CMat4x4 back(M);
    back.Invert();
    const CVect3D local = M.Transform(c);
    const double rho = std::sqrt(local.x * local.x + local.y * local.y), h = local.z;
    int E = 0;
    auto put = [&](double theta, double g) {
      // x and y are not multiplied by g, so for a middle pole dividing by the weight w * g pushes
      // the point out to rho / g, where the end tangents of the arc meet. For a 90 degree arc g is
      // 0.7071 and the distance 1.414 rho. h is multiplied by g and therefore stays at the same
      // height.
      const CVect4D framed(w * rho * std::cos(theta), w * rho * std::sin(theta), w * h * g, w * g);
      poles[static_cast<size_t>(E++) + static_cast<size_t>(j) * nU] = back.Transform(framed);
    };
    if (q > 0) {
      const double g = std::cos(std::fabs(a) / (2 * q));
      for (int k = 0; k < q; ++k) {
        put(a - a * k / q, 1.0);
        put(a - a * (k + 0.5) / q, g);
      }
    }
    // Copied directly, so the profile poles take no rounding from the trip through M and back.
    poles[static_cast<size_t>(E++) + static_cast<size_t>(j) * nU] = pole;  // the profile itself at angle 0
    if (r > 0) {
      const double g = std::cos(std::fabs(b) / (2 * r));
      for (int k = 0; k < r; ++k) {
        put(b * (k + 0.5) / r, g);
        put(b * (k + 1) / r, 1.0);
      }
    }
  }
  Set(2, profile.GetDegree(), full ? 1 : 0, profile.IsClosed() ? 1 : 0, nU, nV, poles.data(), knotsU.data(),
      profile.GetKnots());
}

// Degrees, closed flags and knots come from bottom and left alone; top and right contribute only
// poles, so they should share the parametrization of their opposite curve.
void CBSplineS::MakeCoons(const CBSplineC& bottom, const CBSplineC& top, const CBSplineC& left,
                          const CBSplineC& right) {
  const int nU = bottom.GetNbPoles(), nV = left.GetNbPoles();
  Set(bottom.GetDegree(), left.GetDegree(), bottom.IsClosed() ? 1 : 0, left.IsClosed() ? 1 : 0, nU, nV, nullptr,
      bottom.GetKnots(), left.GetKnots());
  if (!HasNet()) return;
  auto P = [&](int i, int j) -> CVect4D& { return m_poles[i + j * nU]; };
  // Opposite boundaries are meant to have the same pole counts; a shorter one leaves default poles.
  for (int i = 0; i < nU; ++i) {
    P(i, 0) = bottom.GetPoint(i);
    if (i < top.GetNbPoles()) P(i, nV - 1) = top.GetPoint(i);
  }
  // Runs after the bottom and top loop, so at corners where the curves disagree the left and right
  // poles win.
  for (int j = 0; j < nV; ++j) {
    P(0, j) = left.GetPoint(j);
    if (j < right.GetNbPoles()) P(nU - 1, j) = right.GetPoint(j);
  }
  for (int j = 1; j < nV - 1; ++j)
    for (int i = 1; i < nU - 1; ++i) {
      const double s = static_cast<double>(i) / (nU - 1), t = static_cast<double>(j) / (nV - 1);
      // Sum of the two ruled surfaces between opposite sides, minus the bilinear surface of the
      // corners, which would otherwise count twice. At s = t = 0.5 this is half of each of the
      // four side poles minus a quarter of each corner. Weights are blended along with the
      // coordinates.
      P(i, j) = P(0, j) * (1 - s) + P(nU - 1, j) * s + P(i, 0) * (1 - t) + P(i, nV - 1) * t -
                P(0, 0) * ((1 - s) * (1 - t)) - P(nU - 1, 0) * (s * (1 - t)) - P(0, nV - 1) * ((1 - s) * t) -
                P(nU - 1, nV - 1) * (s * t);
    }
}

// Splits every row of poles as a curve in u. All rows share knots and degree, so their pieces have
// equal pole counts and the knots of row 0 serve the whole piece. Without a net both outputs are
// left as they were.
void CBSplineS::SplitAtU(double u, CBSplineS* low, CBSplineS* high) const {
  const int nU = m_lastU + 1, nV = m_lastV + 1;
  if (!HasNet()) return;
  std::vector<CBSplineC> lows(static_cast<size_t>(nV)), highs(static_cast<size_t>(nV));
  for (int j = 0; j < nV; ++j) {
    const CBSplineC row(m_pu, m_closedU, nU, m_poles + j * nU, m_knotsU);
    row.Split(u, &lows[j], &highs[j]);
  }
  const std::vector<double> knotsV(m_knotsV, m_knotsV + m_nKnotsV);
  const int pu = m_pu, pv = m_pv;
  auto build = [&](const std::vector<CBSplineC>& rows, CBSplineS& out) {
    const int n = rows[0].GetNbPoles();
    std::vector<CVect4D> poles(static_cast<size_t>(n) * nV);
    for (int j = 0; j < nV; ++j)
      for (int i = 0; i < n; ++i) poles[i + static_cast<size_t>(j) * n] = rows[j].GetPoint(i);
    out.Set(pu, pv, 0, 0, n, nV, poles.data(), rows[0].GetKnots(), knotsV.data());
  };
  // Built aside first: either output may be this surface.
  CBSplineS lo, hi;
  if (low) build(lows, lo);
  if (high) build(highs, hi);
  if (low) low->Copy(lo);
  if (high) high->Copy(hi);
}

void CBSplineS::SplitAtV(double v, CBSplineS* low, CBSplineS* high) const {
  const int nU = m_lastU + 1, nV = m_lastV + 1;
  if (!HasNet()) return;
  std::vector<CBSplineC> lows(static_cast<size_t>(nU)), highs(static_cast<size_t>(nU));
  std::vector<CVect4D> column(static_cast<size_t>(nV));
  for (int i = 0; i < nU; ++i) {
    // Poles are contiguous only along u, so a column has to be gathered before it can be handed
    // over as a curve.
    for (int j = 0; j < nV; ++j) column[j] = m_poles[i + j * nU];
    const CBSplineC col(m_pv, m_closedV, nV, column.data(), m_knotsV);
    col.Split(v, &lows[i], &highs[i]);
  }
  const std::vector<double> knotsU(m_knotsU, m_knotsU + m_nKnotsU);
  const int pu = m_pu, pv = m_pv;
  auto build = [&](const std::vector<CBSplineC>& cols, CBSplineS& out) {
    const int n = cols[0].GetNbPoles();
    std::vector<CVect4D> poles(static_cast<size_t>(nU) * n);
    for (int i = 0; i < nU; ++i)
      for (int j = 0; j < n; ++j) poles[i + static_cast<size_t>(j) * nU] = cols[i].GetPoint(j);
    out.Set(pu, pv, 0, 0, nU, n, poles.data(), knotsU.data(), cols[0].GetKnots());
  };
  CBSplineS lo, hi;
  if (low) build(lows, lo);
  if (high) build(highs, hi);
  if (low) low->Copy(lo);
  if (high) high->Copy(hi);
}

// a and b are the low-u half at low and high v, c and d the high-u half likewise. The first cut
// goes into locals, so an output may be this surface.
void CBSplineS::Split4(double u, double v, CBSplineS* a, CBSplineS* b, CBSplineS* c, CBSplineS* d) const {
  CBSplineS lowU, highU;
  SplitAtU(u, &lowU, &highU);
  lowU.SplitAtV(v, a, b);
  highU.SplitAtV(v, c, d);
}

void CBSplineS::SubSurface(double uLow, double uHigh, double vLow, double vHigh, CBSplineS* out) {
  if (!HasNet()) return;
  const double uStart = GetUStart(), uEnd = GetUEnd(), vStart = GetVStart(), vEnd = GetVEnd();
  if (uLow <= uStart && vLow <= vStart && uHigh >= uEnd && vHigh >= vEnd) {
    if (out) out->Copy(*this);
    return;
  }
  CBSplineS P;
  // A side equal to the surface's own limit is not cut. The remaining cuts reuse the original
  // parameter values on P, so they depend on the pieces keeping the parametrization of the whole.
  if (uLow != uStart)
    SplitAtU(uLow, nullptr, &P);
  else
    P.Copy(*this);
  if (uHigh != uEnd) P.SplitAtU(uHigh, &P, nullptr);
  if (vLow != vStart) P.SplitAtV(vLow, nullptr, &P);
  if (vHigh != vEnd) P.SplitAtV(vHigh, &P, nullptr);
  if (out)
    out->Copy(P);
  else
    Copy(P);  // drops the cache of the old shape
}

// Moving the cartesian poles at unchanged weights moves the whole surface by the same affine map.
void CBSplineS::Transform(const CMat4x4& m) {
  FreePatches();
  for (int i = 0; i < m_nPoles; ++i) m_poles[i] = WithWeight(m.Transform(m_poles[i].GetPoint3D()), m_poles[i].w);
}

// Yields the same poles as Transform, since the CVect4D form of CMat4x4::Transform also maps the
// cartesian point and multiplies by the old weight.
void CBSplineS::TransformHomogeneous(const CMat4x4& m) {
  FreePatches();
  for (int i = 0; i < m_nPoles; ++i) m_poles[i] = m.Transform(m_poles[i]);
}

void CBSplineS::Translate(const CVect3D& d) {
  FreePatches();
  // The offset cannot be added to the stored pole directly: x = 4 with weight 0.5 is stored as 2,
  // and a shift of 1 must store 2.5, not 3.
  for (int i = 0; i < m_nPoles; ++i) m_poles[i] = WithWeight(m_poles[i].GetPoint3D() + d, m_poles[i].w);
}

void CBSplineS::Scale(const CVect3D& centre, double sx, double sy, double sz) {
  FreePatches();
  for (int i = 0; i < m_nPoles; ++i) {
    const CVect3D c = m_poles[i].GetPoint3D();
    // Each axis is scaled on its own about centre: with centre.x = 10 and sx = 3, x = 12 goes to
    // 16.
    const CVect3D s(centre.x + (c.x - centre.x) * sx, centre.y + (c.y - centre.y) * sy, centre.z + (c.z - centre.z) * sz);
    m_poles[i] = WithWeight(s, m_poles[i].w);
  }
}

int CBSplineS::RotateXY(const CVect3D& centre, double angle) {
  FreePatches();
  const double ca = std::cos(angle), sa = std::sin(angle);
  for (int i = 0; i < m_nPoles; ++i) {
    const CVect3D c = m_poles[i].GetPoint3D();
    const double dx = c.x - centre.x, dy = c.y - centre.y;
    const CVect3D r(centre.x + dx * ca - dy * sa, centre.y + dx * sa + dy * ca, c.z);
    m_poles[i] = WithWeight(r, m_poles[i].w);
  }
  return m_nPoles;
}

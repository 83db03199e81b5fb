/*
 * Reduces two-parameter work on a rational patch to curve work on the rows and columns of its pole
 * net. Evaluation collapses one direction into a temporary curve, then evaluates that curve in the
 * other direction. Splitting cuts the row or column curves and gathers the halves into new nets,
 * from which quartering and sub-patches are built. Point inversion tries Newton steps first and
 * falls back on quartering; triangulation quarters directly, and both stop dividing where IsFlat
 * accepts a piece. The tolerance is the process-wide surface tolerance, so callers must set it
 * beforehand.
 */
#include "geomclasses/beziers.h"

#include <vector>

#include "afx/carchive.h"
#include "geomclasses/dte.h"
#include "geomclasses/polebuffer.h"

IMPLEMENT_SERIAL(CBezierS, CObject, 1)

namespace {
bool InsideWidenedBox(const CVect3D& lo, const CVect3D& hi, const CVect2D& p, double tol) {
  return lo.x - tol <= p.x && p.x <= hi.x + tol && lo.y - tol <= p.y && p.y <= hi.y + tol;
}
}  // namespace

// ============================================================================ life cycle

CBezierS::CBezierS(int pu, int pv, const CVect4D* poles) : m_pu(0), m_pv(0), m_poles(nullptr) { Set(pu, pv, poles); }

// The null pole pointer must be in place before Copy runs, because Copy and Set test and delete
// it.
CBezierS::CBezierS(const CBezierS& o) : CObject(), m_pu(0), m_pv(0), m_poles(nullptr) { Copy(o); }

CBezierS::~CBezierS() { delete[] m_poles; }

void CBezierS::Serialize(CArchive&) {}

void CBezierS::Copy(const CBezierS& o) {
  if (this == &o) return;
  // A source without a net passes on its degrees only; Set would allocate default poles instead.
  if (!o.m_poles) {
    delete[] m_poles;
    m_poles = nullptr;
    m_pu = o.m_pu;
    m_pv = o.m_pv;
    return;
  }
  Set(o.m_pu, o.m_pv, o.m_poles);
}

void CBezierS::Set(int pu, int pv, const CVect4D* poles) {
  const int n = (pu + 1) * (pv + 1);
  // A net of another size is never reused: writing a larger patch into it would overrun.
  if (!m_poles || n != Count()) {
    // The pointer is cleared before the allocation so that, if new throws, the destructor does not
    // free the old net twice. The poles argument must not point into a net that is replaced here.
    delete[] m_poles;
    m_poles = nullptr;
    m_poles = new CVect4D[n];
  }
  // Stored only now, because Count() above had to give the size of the old net.
  m_pu = pu;
  m_pv = pv;
  if (poles)
    for (int i = 0; i < n; ++i) m_poles[i] = poles[i];
}

// ============================================================================ evaluation

void CBezierS::IsoCurveAtU(double u, CBezierC* out) const {
  // Null poles only size the curve; the loop fills it. The cast limits the degree to 255.
  out->Set(static_cast<unsigned char>(m_pv), nullptr);
  for (int j = 0; j <= m_pv; ++j) EvaluateBezierPoles(m_poles + j * (m_pu + 1), 1, m_pu, u, out->GetPoint(j), nullptr);
}

void CBezierS::IsoCurveAtV(double v, CBezierC* out) const {
  out->Set(static_cast<unsigned char>(m_pu), nullptr);
  // Column i starts at entry i and advances one row per pole: with m_pu = 3, column 1 reads
  // entries 1, 5, 9.
  for (int i = 0; i <= m_pu; ++i) EvaluateBezierPoles(m_poles + i, m_pu + 1, m_pv, v, out->GetPoint(i), nullptr);
}

void CBezierS::Evaluate(double u, double v, CVect4D* point) const {
  PoleBuffer iso(m_pv + 1);
  for (int j = 0; j <= m_pv; ++j) EvaluateBezierPoles(m_poles + j * (m_pu + 1), 1, m_pu, u, &iso[j], nullptr);
  EvaluateBezierPoles(iso.get(), 1, m_pv, v, point, nullptr);
}

void CBezierS::Evaluate(double u, double v, CVect4D* point, CVect3D* tangentU, CVect3D* tangentV) const {
  CVect4D p;
  {
    // A curve evaluation yields the tangent along its own direction only, hence two passes: this
    // one collapses u for tangentV, the next collapses v for tangentU. The point comes from the
    // second pass.
    PoleBuffer iso(m_pv + 1);
    for (int j = 0; j <= m_pv; ++j) EvaluateBezierPoles(m_poles + j * (m_pu + 1), 1, m_pu, u, &iso[j], nullptr);
    EvaluateBezierPoles(iso.get(), 1, m_pv, v, &p, tangentV);
  }
  PoleBuffer iso(m_pu + 1);
  for (int i = 0; i <= m_pu; ++i) EvaluateBezierPoles(m_poles + i, m_pu + 1, m_pv, v, &iso[i], nullptr);
  EvaluateBezierPoles(iso.get(), 1, m_pu, u, &p, tangentU);
  if (point) *point = p;
}

void CBezierS::Evaluate(double u, double v, CVect4D* point, CVect3D* tangentU, CVect3D* tangentV,
                        CVect3D* normal) const {
  EvaluateWithNormal(*this, u, v, point, tangentU, tangentV, normal);
}

void CBezierS::Normal(double u, double v, CVect3D* normal) const { Evaluate(u, v, nullptr, nullptr, nullptr, normal); }

void CBezierS::GetPoleBox(CVect3D& min, CVect3D& max) const {
  // Without poles the count is 0 and the box stays inverted, so the inversion rejects ordinary
  // targets.
  PoleBox(m_poles, m_poles ? Count() : 0, min, max);
}

bool CBezierS::IsFlat() const {
  const double T = GetSurfaceTolerance();
  const double T2 = T * T;
  auto cart = [&](int i, int j) { return GetPoint(i, j).GetPoint3D(); };
  // Undefined distances (from a zero weight) count as flat, so that subdivision always ends.
  auto lineOk = [&](int i0, int j0, int i1, int j1, bool alongU, int fixed) {
    CDte3D line;
    line.Set(cart(i0, j0), cart(i1, j1));
    const int n = alongU ? m_pu : m_pv;
    for (int k = 1; k < n; ++k) {
      const CVect3D p = alongU ? cart(k, fixed) : cart(fixed, k);
      // Keep the >= form: it is false for NaN, whereas !(distance < T2) would be true and reject
      // the piece.
      if (line.SquaredDistance(p) >= T2) return false;
    }
    return true;
  };
  if (!lineOk(0, 0, m_pu, 0, true, 0)) return false;
  if (!lineOk(m_pu, m_pv, 0, m_pv, true, m_pv)) return false;
  if (!lineOk(0, 0, 0, m_pv, false, 0)) return false;
  if (!lineOk(m_pu, 0, m_pu, m_pv, false, m_pu)) return false;
  // The fourth corner (0, m_pv) does not define the plane, so the loop below is what catches a
  // twisted patch with four straight edges.
  const CPlan3D plane(cart(0, 0), cart(m_pu, 0), cart(m_pu, m_pv));
  for (int i = 0; i < Count(); ++i)
    if (plane.Distance(m_poles[i].GetPoint3D()) >= T) return false;
  return true;
}

// ============================================================================ splitting

void CBezierS::SplitAtU(double u, CBezierS* low, CBezierS* high) const {
  const int nu = m_pu + 1, n = Count();
  std::vector<CVect4D> lo(static_cast<size_t>(n)), hi(static_cast<size_t>(n));
  CBezierC row, l, r;
  for (int j = 0; j <= m_pv; ++j) {
    row.Set(static_cast<unsigned char>(m_pu), m_poles + j * nu);
    row.Split(u, &l, &r);
    for (int i = 0; i < nu; ++i) {
      lo[i + j * nu] = *l.GetPoint(i);
      hi[i + j * nu] = *r.GetPoint(i);
    }
  }
  const int pu = m_pu, pv = m_pv;
  if (low) low->Set(pu, pv, lo.data());
  if (high) high->Set(pu, pv, hi.data());
}

void CBezierS::SplitAtV(double v, CBezierS* low, CBezierS* high) const {
  const int nu = m_pu + 1, n = Count();
  std::vector<CVect4D> lo(static_cast<size_t>(n)), hi(static_cast<size_t>(n));
  CBezierC col, l, r;
  std::vector<CVect4D> column(static_cast<size_t>(m_pv + 1));
  for (int i = 0; i < nu; ++i) {
    // Column poles lie m_pu + 1 entries apart, while the curve takes consecutive poles, so they
    // are gathered first.
    for (int j = 0; j <= m_pv; ++j) column[j] = m_poles[i + j * nu];
    col.Set(static_cast<unsigned char>(m_pv), column.data());
    col.Split(v, &l, &r);
    for (int j = 0; j <= m_pv; ++j) {
      lo[i + j * nu] = *l.GetPoint(j);
      hi[i + j * nu] = *r.GetPoint(j);
    }
  }
  const int pu = m_pu, pv = m_pv;
  if (low) low->Set(pu, pv, lo.data());
  if (high) high->Set(pu, pv, hi.data());
}

void CBezierS::Split4(double u, double v, CBezierS* a, CBezierS* b, CBezierS* c, CBezierS* d) const {
  CBezierS lowU, highU;
  SplitAtU(u, &lowU, &highU);
  lowU.SplitAtV(v, a, b);
  highU.SplitAtV(v, c, d);
}

void CBezierS::SubPatch(double uLow, double uHigh, double vLow, double vHigh, CBezierS* out) const {
  if (uLow <= 0.0 && vLow <= 0.0 && uHigh >= 1.0 && vHigh >= 1.0) {
    out->Copy(*this);
    return;
  }
  // The order keeps the second ratio away from a division by a small number.
  CBezierS P(*this);
  if (uLow > 0.5) {
    P.SplitAtU(uHigh, &P, nullptr);
    // P now covers [0, uHigh], so uLow must be rescaled: for 0.6 to 0.8 the second cut is at 0.6 /
    // 0.8 = 0.75.
    P.SplitAtU(uLow / uHigh, nullptr, &P);
  } else {
    P.SplitAtU(uLow, nullptr, &P);
    // P now covers [uLow, 1]: for 0.2 to 0.6 the second cut is at 0.4 / 0.8 = 0.5.
    P.SplitAtU((uHigh - uLow) / (1.0 - uLow), &P, nullptr);
  }
  if (vLow > 0.5) {
    P.SplitAtV(vHigh, &P, nullptr);
    P.SplitAtV(vLow / vHigh, nullptr, &P);
  } else {
    P.SplitAtV(vLow, nullptr, &P);
    P.SplitAtV((vHigh - vLow) / (1.0 - vLow), &P, nullptr);
  }
  out->Copy(P);
}

// ============================================================================ inversion, triangles

int CBezierS::PointToParamXY(const CVect2D& target, double* u, double* v, CVect3D* point) const {
  const double T = GetSurfaceTolerance();
  CVect3D lo, hi;
  GetPoleBox(lo, hi);
  // With positive weights the patch lies inside its pole box, so a target outside needs no search.
  // This exit leaves u, v and point unwritten.
  if (!InsideWidenedBox(lo, hi, target, T)) return 0;
  *u = 0.5;
  *v = 0.5;
  if (NewtonXY(target, u, v, point)) return 1;
  if (SearchXY(*this, 0.0, 1.0, 0.0, 1.0, target, u, v, point)) return 2;
  return 0;
}

bool CBezierS::NewtonXY(const CVect2D& target, double* u, double* v, CVect3D* point) const {
  const double T = GetSurfaceTolerance();
  CVect4D S;
  CVect3D Su, Sv;
  Evaluate(*u, *v, &S, &Su, &Sv);
  for (int step = 0; step < 20; ++step) {
    // Determinant of the plane parts of both tangents, zero where they are parallel in xy. With Su
    // = (4, 0), Sv = (0, 2) and error (1, 1), d = 8, so u grows by 2 / 8 = 0.25 and v by 4 / 8 =
    // 0.5.
    const double d = Su.x * Sv.y - Sv.x * Su.y;
    if (d == 0.0) return false;
    const CVect3D s = S.GetPoint3D();
    const double ex = target.x - s.x, ey = target.y - s.y;
    *u += (ex * Sv.y - ey * Sv.x) / d;
    *v += (ey * Su.x - ex * Su.y) / d;
    Evaluate(*u, *v, &S, &Su, &Sv);
    const CVect3D c = S.GetPoint3D();
    const double dx = target.x - c.x, dy = target.y - c.y;
    // The range is tested only together with the distance, so a step may leave the unit square and
    // a later one return.
    if (dx * dx + dy * dy < T * T && *u >= 0.0 && *u <= 1.0 && *v >= 0.0 && *v <= 1.0) {
      if (point) *point = c;
      return true;
    }
  }
  return false;
}

bool CBezierS::SearchXY(const CBezierS& piece, double uLow, double uHigh, double vLow, double vHigh,
                        const CVect2D& target, double* u, double* v, CVect3D* point) const {
  const double T = GetSurfaceTolerance();
  CVect3D lo, hi;
  piece.GetPoleBox(lo, hi);
  if (!InsideWidenedBox(lo, hi, target, T)) return false;
  if (piece.IsFlat()) {
    double s, t;
    // The corners go round the quadrilateral, not row by row. The resulting s and t are local to
    // the piece and are mapped to the whole patch: s = 0.5 in [0.5, 0.75] gives u = 0.625.
    QuadParameters(piece.GetPoint(0, 0).GetPoint3D(), piece.GetPoint(piece.m_pu, 0).GetPoint3D(),
                   piece.GetPoint(piece.m_pu, piece.m_pv).GetPoint3D(), piece.GetPoint(0, piece.m_pv).GetPoint3D(),
                   CVect3D(target.x, target.y, 0.0), s, t);
    *u = uLow + (uHigh - uLow) * s;
    *v = vLow + (vHigh - vLow) * t;
    CVect4D S;
    Evaluate(*u, *v, &S);
    if (*u >= 0.0 && *u <= 1.0 && *v >= 0.0 && *v <= 1.0) {
      if (point) *point = S.GetPoint3D();
      return true;
    }
    return false;
  }
  CBezierS a, b, c, d;
  piece.Split4(0.5, 0.5, &a, &b, &c, &d);
  const double uMid = (uLow + uHigh) / 2.0, vMid = (vLow + vHigh) / 2.0;
  // The ranges must follow the output order of Split4, where b is low u with high v. The search
  // ends at the first quarter that succeeds.
  return SearchXY(a, uLow, uMid, vLow, vMid, target, u, v, point) ||
         SearchXY(b, uLow, uMid, vMid, vHigh, target, u, v, point) ||
         SearchXY(c, uMid, uHigh, vLow, vMid, target, u, v, point) ||
         SearchXY(d, uMid, uHigh, vMid, vHigh, target, u, v, point);
}

void CBezierS::Tessellate(double tolerance, TriangleCallback callback, void* user) const {
  if (IsFlat()) {
    const CVect3D c00 = GetPoint(0, 0).GetPoint3D(), c10 = GetPoint(m_pu, 0).GetPoint3D();
    const CVect3D c11 = GetPoint(m_pu, m_pv).GetPoint3D(), c01 = GetPoint(0, m_pv).GetPoint3D();
    // Both triangles share the diagonal c00 to c11 and turn the same way, from u towards v, which
    // matches the direction of tangentU x tangentV.
    callback(user, c00, c10, c11);
    callback(user, c00, c11, c01);
    return;
  }
  CBezierS a, b, c, d;
  Split4(0.5, 0.5, &a, &b, &c, &d);
  a.Tessellate(tolerance, callback, user);
  b.Tessellate(tolerance, callback, user);
  c.Tessellate(tolerance, callback, user);
  d.Tessellate(tolerance, callback, user);
}

/*
 * Holds a rational B-spline surface as a net of homogeneous poles plus one knot vector per
 * direction, and evaluates it by reducing it to curves. The pole at (i, j) lies at index i + j *
 * nU, so a row in u is contiguous while a column in v has to be gathered first. Point location and
 * tessellation work on a cache of Bezier patches that BuildPatches makes on first use. Each method
 * here that replaces, grows or frees the arrays drops that cache through FreePatches, and new code
 * that changes them must do the same.
 */
#include "geomclasses/bsplines.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "geomclasses/bsplinec.h"
#include "geomclasses/growarray.h"
#include "geomclasses/polebuffer.h"

IMPLEMENT_SERIAL(CBSplineS, CObject, 1)

namespace {
// Arrays grow in blocks of 10 entries.
int SurfaceCapacity(int, int needed) { return 10 * (needed / 10 + 1); }

// Limits of a stored surface: degrees are those of a Bezier patch (8 bits); the counts keep a
// damaged record from asking for absurd memory.
constexpr int kMaxStoredDegree = 255;
constexpr long long kMaxStoredPoles = 1LL << 24;
// First reservation when loading: a record announcing 1,000,000 poles reserves 4096, and the
// vector grows further only as entries are really read.
constexpr int kReserveChunk = 4096;

[[noreturn]] void BadRecord() { AfxThrowArchiveException(CArchiveException::generic); }

// Accepts a non-decreasing sequence of finite knots in which no value occurs more than degree + 1
// times. For degree 2 the start 0, 0, 0, 1 passes, while a fourth 0 brings run to 4 and the record
// is rejected.
void ReadKnots(CArchive& ar, int count, int degree, std::vector<double>& out) {
  out.reserve(static_cast<size_t>(count < kReserveChunk ? count : kReserveChunk));
  int run = 0;
  for (int i = 0; i < count; ++i) {
    double d;
    ar >> d;
    // Must come before the order test: a NaN compares false with everything and would pass d <
    // out.back().
    if (!std::isfinite(d)) BadRecord();
    if (i > 0) {
      if (d < out.back()) BadRecord();
      run = d == out.back() ? run + 1 : 1;
    } else {
      run = 1;
    }
    if (run > degree + 1) BadRecord();
    out.push_back(d);
  }
}

// One evaluation of a row or column of poles, as CBSplineC::Evaluate does it.
void EvaluateLine(const CVect4D* poles, int n, int p, int nKnots, const double* knots, double t, CVect4D* point,
                  CVect3D* tangent) {
  // FindSpan gives the span k and the multiplicity s of t. The record then asks for the p - s
  // insertions that raise t to multiplicity p, where a pole falls on the curve: for p = 3 and t on
  // a simple knot, s = 1 and two insertions remain.
  int k, s;
  FindSpan(t, p, nKnots, knots, &k, &s);
  const KnotInsertion where{t, p - s, s, k};
  DeBoor(&where, p, n, poles, knots, point, tangent);
}
}  // namespace

// ============================================================================ life cycle

CBSplineS::CBSplineS()
    : m_closedU(0),
      m_closedV(0),
      m_pu(0),
      m_pv(0),
      m_lastU(0),
      m_lastV(0),
      m_poles(nullptr),
      m_knotsU(nullptr),
      m_knotsV(nullptr),
      m_poleCapacity(0),
      m_nPoles(0),
      m_knotCapacityU(0),
      m_knotCapacityV(0),
      m_nKnotsU(0),
      m_nKnotsV(0),
      m_patches(nullptr),
      m_breaksU(nullptr),
      m_breaksV(nullptr),
      m_patchCountU(0),
      m_patchCountV(0) {}

// Delegating first makes all pointers null, which Set and the Free methods rely on when they
// delete the old arrays.
CBSplineS::CBSplineS(const CBSplineS& o) : CBSplineS() { Copy(o); }

CBSplineS::CBSplineS(int pu, int pv, int closedU, int closedV, int nU, int nV, const CVect4D* poles,
                     const double* knotsU, const double* knotsV)
    : CBSplineS() {
  Set(pu, pv, closedU, closedV, nU, nV, poles, knotsU, knotsV);
}

CBSplineS::~CBSplineS() {
  FreePatches();
  delete[] m_poles;
  delete[] m_knotsU;
  delete[] m_knotsV;
}

// The new arrays are allocated and filled before the old ones are deleted, so the sources may be
// this surface's own arrays, and a failed allocation leaves the members as they were. Negative
// pole counts are taken as 0. A null source leaves the matching array for the caller to fill.
void CBSplineS::Set(int pu, int pv, int closedU, int closedV, int nU, int nV, const CVect4D* poles,
                    const double* knotsU, const double* knotsV) {
  if (nU < 0) nU = 0;
  if (nV < 0) nV = 0;
  const int np = nU * nV, nku = nU + pu + 1, nkv = nV + pv + 1;
  CVect4D* P = new CVect4D[np];
  double* U = new double[nku];
  double* V = new double[nkv];
  if (poles)
    for (int i = 0; i < np; ++i) P[i] = poles[i];
  if (knotsU) std::memcpy(U, knotsU, sizeof(double) * nku);
  if (knotsV) std::memcpy(V, knotsV, sizeof(double) * nkv);
  FreePatches();
  delete[] m_poles;
  delete[] m_knotsU;
  delete[] m_knotsV;
  m_poles = P;
  m_knotsU = U;
  m_knotsV = V;
  m_pu = pu;
  m_pv = pv;
  m_closedU = closedU;
  m_closedV = closedV;
  // The index of the last pole is stored, not the count; the other methods add 1 to get nU and nV
  // back.
  m_lastU = nU - 1;
  m_lastV = nV - 1;
  m_nPoles = m_poleCapacity = np;
  m_nKnotsU = m_knotCapacityU = nku;
  m_nKnotsV = m_knotCapacityV = nkv;
}

// The patch cache is not copied; the copy builds its own when needed. A source without a pole
// array passes on just its degrees, flags and last indices.
void CBSplineS::Copy(const CBSplineS& o) {
  if (this == &o) return;
  if (!o.m_poles) {
    FreePatches();
    FreePoles();
    FreeKnotsU();
    FreeKnotsV();
    m_pu = o.m_pu;
    m_pv = o.m_pv;
    m_closedU = o.m_closedU;
    m_closedV = o.m_closedV;
    m_lastU = o.m_lastU;
    m_lastV = o.m_lastV;
    return;
  }
  Set(o.m_pu, o.m_pv, o.m_closedU, o.m_closedV, o.m_lastU + 1, o.m_lastV + 1, o.m_poles, o.m_knotsU, o.m_knotsV);
}

// m_lastU and m_lastV are not adjusted here. HasNet accepts the surface again only when the pole
// count equals (m_lastU + 1) * (m_lastV + 1).
void CBSplineS::AddPoles(int k, int discard) {
  FreePatches();
  GrowArray(m_poles, m_poleCapacity, m_nPoles, k, discard, SurfaceCapacity);
}

void CBSplineS::AddKnotsU(int k, int discard) {
  FreePatches();
  GrowArray(m_knotsU, m_knotCapacityU, m_nKnotsU, k, discard, SurfaceCapacity);
}

void CBSplineS::AddKnotsV(int k, int discard) {
  FreePatches();
  GrowArray(m_knotsV, m_knotCapacityV, m_nKnotsV, k, discard, SurfaceCapacity);
}

void CBSplineS::FreePoles() {
  FreePatches();
  delete[] m_poles;
  m_poles = nullptr;
  m_poleCapacity = m_nPoles = 0;
}

void CBSplineS::FreeKnotsU() {
  FreePatches();
  delete[] m_knotsU;
  m_knotsU = nullptr;
  m_knotCapacityU = m_nKnotsU = 0;
}

void CBSplineS::FreeKnotsV() {
  FreePatches();
  delete[] m_knotsV;
  m_knotsV = nullptr;
  m_knotCapacityV = m_nKnotsV = 0;
}

// Loading must read in exactly the order of storing: nine integers, the u knots, the v knots, then
// the poles. Everything is read into locals and handed over by Set at the end, so an exception
// from a bad record leaves the surface unchanged.
void CBSplineS::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_closedU << m_closedV << m_pu << m_pv << m_lastU << m_lastV << m_nPoles << m_nKnotsU << m_nKnotsV;
    for (int i = 0; i < m_nKnotsU; ++i) ar << m_knotsU[i];
    for (int i = 0; i < m_nKnotsV; ++i) ar << m_knotsV[i];
    for (int i = 0; i < m_nPoles; ++i) m_poles[i].Serialize(ar);
    return;
  }
  int closedU, closedV, pu, pv, lastU, lastV, nPoles, nKnotsU, nKnotsV;
  ar >> closedU >> closedV >> pu >> pv >> lastU >> lastV >> nPoles >> nKnotsU >> nKnotsV;
  // A surface without a net (as constructed) stores no arrays and loads back as such.
  if (nPoles == 0 && nKnotsU == 0 && nKnotsV == 0) {
    FreePatches();
    FreePoles();
    FreeKnotsU();
    FreeKnotsV();
    m_closedU = m_closedV = m_pu = m_pv = m_lastU = m_lastV = 0;
    return;
  }
  // Every count is checked against the degrees and indices before anything is allocated.
  if (pu < 1 || pu > kMaxStoredDegree || pv < 1 || pv > kMaxStoredDegree) BadRecord();
  if (lastU < pu || lastV < pv) BadRecord();  // at least degree + 1 poles each way
  // Widened before adding 1, since a stored index of INT_MAX would overflow an int; the product of
  // two such counts still fits in 64 bits.
  const long long nU = static_cast<long long>(lastU) + 1, nV = static_cast<long long>(lastV) + 1;
  if (nU * nV > kMaxStoredPoles || nPoles != nU * nV) BadRecord();
  if (nKnotsU != nU + pu + 1 || nKnotsV != nV + pv + 1) BadRecord();

  std::vector<double> U, V;
  ReadKnots(ar, nKnotsU, pu, U);
  ReadKnots(ar, nKnotsV, pv, V);
  std::vector<CVect4D> P;
  P.reserve(static_cast<size_t>(nPoles < kReserveChunk ? nPoles : kReserveChunk));
  for (int i = 0; i < nPoles; ++i) {
    CVect4D q;
    q.Serialize(ar);
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w)) BadRecord();
    P.push_back(q);
  }
  Set(pu, pv, closedU, closedV, static_cast<int>(nU), static_cast<int>(nV), P.data(), U.data(), V.data());
}

// ============================================================================ evaluation

bool CBSplineS::HasNet() const {
  // Tests that arrays, counts and degrees agree, which the evaluation and decomposition methods
  // need before indexing. With last indices 3 and 2 and m_pu = 3 it expects 4 * 3 = 12 poles and 3
  // + 3 + 2 = 8 knots in u.
  return m_poles && m_knotsU && m_knotsV && m_lastU >= 0 && m_lastV >= 0 &&
         m_nPoles == (m_lastU + 1) * (m_lastV + 1) && m_nKnotsU == m_lastU + m_pu + 2 &&
         m_nKnotsV == m_lastV + m_pv + 2 && m_nPoles > 0;
}

// Evaluating each row of the net at u gives one homogeneous pole of a curve in v, which therefore
// takes the degree, closed flag and knots of v. Without a net, out is left untouched.
void CBSplineS::IsoCurveAtU(double u, CBSplineC* out) const {
  if (!HasNet()) return;
  const int nU = m_lastU + 1, nV = m_lastV + 1;
  std::vector<CVect4D> iso(static_cast<size_t>(nV));
  for (int j = 0; j < nV; ++j) EvaluateLine(m_poles + j * nU, nU, m_pu, m_nKnotsU, m_knotsU, u, &iso[j], nullptr);
  out->Set(m_pv, m_closedV, nV, iso.data(), m_knotsV);
}

void CBSplineS::IsoCurveAtV(double v, CBSplineC* out) const {
  if (!HasNet()) return;
  const int nU = m_lastU + 1, nV = m_lastV + 1;
  std::vector<CVect4D> iso(static_cast<size_t>(nU)), column(static_cast<size_t>(nV));
  for (int i = 0; i < nU; ++i) {
    // EvaluateLine needs contiguous poles, so the column is gathered with stride nU: for nU = 4,
    // pole (2, 1) comes from index 6.
    for (int j = 0; j < nV; ++j) column[j] = m_poles[i + j * nU];
    EvaluateLine(column.data(), nV, m_pv, m_nKnotsV, m_knotsV, v, &iso[i], nullptr);
  }
  out->Set(m_pu, m_closedU, nU, iso.data(), m_knotsU);
}

void CBSplineS::Evaluate(double u, double v, CVect4D* point) const { Evaluate(u, v, point, nullptr, nullptr); }

// Collapsing the rows at u leaves a curve in v, which yields the point and tangentV. The tangent
// in u needs the opposite order, so the columns are evaluated only when tangentU is asked for.
// Without a net no output is written.
void CBSplineS::Evaluate(double u, double v, CVect4D* point, CVect3D* tangentU, CVect3D* tangentV) const {
  const int nU = m_lastU + 1, nV = m_lastV + 1;
  if (!HasNet()) return;
  PoleBuffer iso(nV);
  for (int j = 0; j < nV; ++j) EvaluateLine(m_poles + j * nU, nU, m_pu, m_nKnotsU, m_knotsU, u, &iso[j], nullptr);
  CVect4D p;
  EvaluateLine(iso.get(), nV, m_pv, m_nKnotsV, m_knotsV, v, &p, tangentV);
  if (tangentU) {
    PoleBuffer isoV(nU), column(nV);
    for (int i = 0; i < nU; ++i) {
      for (int j = 0; j < nV; ++j) column[j] = m_poles[i + j * nU];
      EvaluateLine(column.get(), nV, m_pv, m_nKnotsV, m_knotsV, v, &isoV[i], nullptr);
    }
    // This also overwrites p with the same surface point reached in the other order, equal up to
    // rounding.
    EvaluateLine(isoV.get(), nU, m_pu, m_nKnotsU, m_knotsU, u, &p, tangentU);
  }
  if (point) *point = p;
}

void CBSplineS::Evaluate(double u, double v, CVect4D* point, CVect3D* tangentU, CVect3D* tangentV,
                         CVect3D* normal) const {
  EvaluateWithNormal(*this, u, v, point, tangentU, tangentV, normal);
}

void CBSplineS::Normal(double u, double v, CVect3D* normal) const {
  Evaluate(u, v, nullptr, nullptr, nullptr, normal);
}

void CBSplineS::GetPoleBox(CVect3D& min, CVect3D& max) const { PoleBox(m_poles, m_nPoles, min, max); }

// Returns the first nonzero result of a patch, trying them with u running fastest, or 0 when none
// answers. The box test spares building the patches for a target clearly outside; being written as
// a negation, it also turns away NaN coordinates.
int CBSplineS::PointToParam(const CVect2D& target, double* u, double* v, CVect3D* point) {
  const double T = GetSurfaceTolerance();
  CVect3D lo, hi;
  GetPoleBox(lo, hi);
  if (!(lo.x - T <= target.x && target.x <= hi.x + T && lo.y - T <= target.y && target.y <= hi.y + T)) return 0;
  BuildPatches();
  for (int b = 0; b < m_patchCountV; ++b)
    for (int a = 0; a < m_patchCountU; ++a) {
      const int r = m_patches[a + b * m_patchCountU].PointToParamXY(target, u, v, point);
      // The patch answers in its own 0 to 1 range, which is mapped onto its break interval: 0.5
      // between breaks 2 and 5 becomes 3.5.
      if (r != 0) {
        *u = m_breaksU[a] + *u * (m_breaksU[a + 1] - m_breaksU[a]);
        *v = m_breaksV[b] + *v * (m_breaksV[b + 1] - m_breaksV[b]);
        return r;
      }
    }
  return 0;
}

// Walks two legs along isoparametric curves, the second on the curve through the parameter the
// first one reached. On a curved surface the two orders generally end at different points, hence
// vFirst.
void CBSplineS::MoveByDistance(double tolerance, int vFirst, double du, double dv, double u, double v, double* newU,
                               double* newV) const {
  CBSplineC iso;
  if (vFirst) {
    IsoCurveAtU(u, &iso);
    *newV = iso.ParamAtDistance(tolerance, v, dv);
    IsoCurveAtV(*newV, &iso);
    *newU = iso.ParamAtDistance(tolerance, u, du);
  } else {
    IsoCurveAtV(v, &iso);
    *newU = iso.ParamAtDistance(tolerance, u, du);
    IsoCurveAtU(*newU, &iso);
    *newV = iso.ParamAtDistance(tolerance, v, dv);
  }
}

// ============================================================================ patch cache

void CBSplineS::DecomposePatches(int* countU, int* countV, CBezierS* patches, double* breaksU,
                                 double* breaksV) const {
  // Meant to be called twice: with patches null it only sets the counts, then the caller allocates
  // countU * countV patches and count + 1 breaks per direction.
  const int nU = m_lastU + 1, nV = m_lastV + 1, pu = m_pu, pv = m_pv;
  if (!HasNet()) {
    *countU = *countV = 0;
    return;
  }
  const int cu = DecomposeBezier(pu, nU, m_poles, m_knotsU, nullptr, nullptr);
  const int cv = DecomposeBezier(pv, nV, m_poles, m_knotsV, nullptr, nullptr);
  *countU = cu;
  *countV = cv;
  if (!patches || cu <= 0 || cv <= 0) return;

  // Neighbouring pieces do not share their border poles here, so two cubic pieces take 8 columns,
  // not 7.
  const int W = cu * (pu + 1);
  const int rowsOut = cv * (pv + 1);
  // The v pass writes its result back into the same grid, which must hold the larger of the input
  // and output row counts.
  const int gridRows = nV > rowsOut ? nV : rowsOut;
  std::vector<CVect4D> grid(static_cast<size_t>(W) * gridRows);
  std::vector<double> knotBuf(static_cast<size_t>(std::max((cv + 3) * (pv + 1), (cu + 3) * (pu + 1))));
  // Rows in u: each decomposed into a scratch row, whose pieces fill one grid row.
  std::vector<CVect4D> line(static_cast<size_t>(std::max((cu + 2) * (pu + 1), (cv + 2) * (pv + 1))));
  for (int j = 0; j < nV; ++j) {
    DecomposeBezier(pu, nU, m_poles + j * nU, m_knotsU, line.data(), knotBuf.data());
    for (int i = 0; i < W; ++i) grid[static_cast<size_t>(j) * W + i] = line[i];
  }
  // Has to happen before the v pass reuses knotBuf. Each break fills pu + 1 equal knots, and the
  // last of each group is read: indices 3, 7, 11 for pu = 3.
  if (breaksU)
    for (int a = 0; a <= cu; ++a) breaksU[a] = knotBuf[a * (pu + 1) + pu];
  // Then every grid column in v.
  std::vector<CVect4D> column(static_cast<size_t>(nV));
  for (int i = 0; i < W; ++i) {
    for (int j = 0; j < nV; ++j) column[j] = grid[static_cast<size_t>(j) * W + i];
    DecomposeBezier(pv, nV, column.data(), m_knotsV, line.data(), knotBuf.data());
    for (int j = 0; j < rowsOut; ++j) grid[static_cast<size_t>(j) * W + i] = line[j];
  }
  if (breaksV)
    for (int b = 0; b <= cv; ++b) breaksV[b] = knotBuf[b * (pv + 1) + pv];

  // Patch (a, b) starts at grid column a * (pu + 1) and row b * (pv + 1). For a bicubic surface,
  // pole l = 2, k = 1 of patch (1, 0) is at column 6, row 1.
  std::vector<CVect4D> net(static_cast<size_t>(pu + 1) * (pv + 1));
  for (int b = 0; b < cv; ++b)
    for (int a = 0; a < cu; ++a) {
      for (int k = 0; k <= pv; ++k)
        for (int l = 0; l <= pu; ++l)
          net[l + k * (pu + 1)] = grid[static_cast<size_t>(a * (pu + 1) + l) + static_cast<size_t>(W) * (b * (pv + 1) + k)];
      patches[a + b * cu].Set(pu, pv, net.data());
    }
}

// A non-null m_patches marks the cache as current. Without a net nothing is allocated, the counts
// stay 0 and the patch loops do not run.
void CBSplineS::BuildPatches() {
  if (m_patches) return;
  int cu = 0, cv = 0;
  DecomposePatches(&cu, &cv, nullptr, nullptr, nullptr);
  if (cu <= 0 || cv <= 0) return;
  m_patches = new CBezierS[static_cast<size_t>(cu) * cv];
  m_breaksU = new double[cu + 1];
  m_breaksV = new double[cv + 1];
  DecomposePatches(&cu, &cv, m_patches, m_breaksU, m_breaksV);
  m_patchCountU = cu;
  m_patchCountV = cv;
}

void CBSplineS::FreePatches() {
  if (!m_patches) return;
  delete[] m_patches;
  delete[] m_breaksU;
  delete[] m_breaksV;
  m_patches = nullptr;
  m_breaksU = m_breaksV = nullptr;
  m_patchCountU = m_patchCountV = 0;
}

// The callback must not change this surface, because FreePatches would delete the patches being
// walked.
void CBSplineS::Tessellate(double tolerance, TriangleCallback callback, void* user) {
  BuildPatches();
  struct ToleranceScope {
    double saved = GetSurfaceTolerance();
    ~ToleranceScope() { SetSurfaceTolerance(saved); }
  } scope;
  // The scope object has saved the shared tolerance before this line replaces it, and its
  // destructor restores it even if the callback throws.
  SetSurfaceTolerance(tolerance);
  for (int b = 0; b < m_patchCountV; ++b)
    for (int a = 0; a < m_patchCountU; ++a) m_patches[a + b * m_patchCountU].Tessellate(tolerance, callback, user);
}

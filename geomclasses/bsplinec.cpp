#include "geomclasses/bsplinec.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "afx/carchive.h"
#include "geomclasses/dte.h"
#include "geomclasses/growarray.h"
#include "geomclasses/listpt3d.h"

IMPLEMENT_SERIAL(CBSplineC, CObject, 1)

namespace {
CVect2D XY(const CVect4D& q) { return CVect2D(q.x / q.w, q.y / q.w); }

// Array growth: exact at first, then by an eighth of the capacity (at least 4), never less than
// what is asked. The step is not capped: a curve built point by point (a polyline of a million
// chords) would otherwise copy its whole array every thousand points, quadratic in its size.
int CurveCapacity(int capacity, int needed) {
  const long long step = std::max(capacity / 8, 4);
  const long long grown = std::min<long long>(static_cast<long long>(capacity) + step, INT_MAX);
  return grown < needed ? needed : static_cast<int>(grown);
}

// Knot value before the batch in progress moved the upper knots by r.
struct ShiftedKnots {
  const double* u;
  int k, r;
  double operator()(int m) const { return m <= k ? u[m] : u[m + r]; }
};

// One record of Boehm's insertion, in place, on arrays holding n poles and K knots.
void InsertOne(const KnotInsertion& rec, int p, int n, int K, CVect4D* P, double* U) {
  const double t = rec.t;
  const int r = rec.count, s = rec.multiplicity, k = rec.span;
  if (r <= 0) return;
  for (int i = n - 1; i >= k - s && i >= 0; --i) P[i + r] = P[i];
  for (int i = K - 1; i >= k + 1; --i) U[i + r] = U[i];
  const ShiftedKnots orig{U, k, r};
  for (int j = 1; j <= r; ++j) {
    const int low = std::max(k - p + j, 1);
    for (int i = k - s; i >= low; --i) {
      const double ui = orig(i);
      const double a = (t - ui) / (orig(i + p - j + 1) - ui);
      CVect4D& pi = P[i];
      const CVect4D& pm = P[i - 1];
      const double b = 1.0 - a;
      pi = CVect4D(pi.x * a + pm.x * b, pi.y * a + pm.y * b, pi.z * a + pm.z * b, pi.w * a + pm.w * b);
    }
    if (k - s >= 0) P[k + r - j - s] = P[k - s];
  }
  for (int i = 1; i <= r; ++i) U[k + i] = t;
}

// One removal of the knot at index r (its last occurrence, multiplicity s): the poles of the
// affected range come from both ends towards the middle; where the sweeps meet the two
// candidates are averaged. No deviation test.
void RemoveOne(int p, int n, int K, CVect4D* P, double* U, int r, int s) {
  const int first = r - p, last = r - s, off = first - 1;
  if (s < 1 || off < 0 || last + 1 > n - 1 || r >= K) return;
  const double u = U[r];
  const int ord = p + 1;
  std::vector<CVect4D> temp(static_cast<size_t>(last + 2 - off));
  temp[0] = P[off];
  temp[last + 1 - off] = P[last + 1];
  int i = first, j = last, ii = 1, jj = last - off;
  while (j - i > 0) {
    const double ai = (u - U[i]) / (U[i + ord] - U[i]);
    const double aj = (u - U[j]) / (U[j + ord] - U[j]);
    temp[ii] = (P[i] - temp[ii - 1] * (1.0 - ai)) / ai;
    temp[jj] = (P[j] - temp[jj + 1] * aj) / (1.0 - aj);
    ++i, ++ii, --j, --jj;
  }
  const bool crossed = j - i < 0;
  for (i = first, j = last; j - i > 0; ++i, --j) {
    P[i] = temp[i - off];
    P[j] = temp[j - off];
  }
  if (crossed) P[jj + 1 + off] = (temp[ii - 1] + temp[jj + 1]) / 2.0;
  for (int m = r + 1; m < K; ++m) U[m - 1] = U[m];
  const int fout = (2 * r - s - p) / 2;
  for (int m = fout + 1; m < n; ++m) P[m - 1] = P[m];
}
}  // namespace

// ============================================================================ raw arrays

int FindSpan(double t, int p, int knotCount, const double* knots, int* span, int* multiplicity) {
  // The first i >= 1 with u_i <= t < u_(i+1), else n - 1. In a non-decreasing knot vector that is
  // the last knot not above t, so it is found by bisection rather than by a scan.
  const int n = knotCount - p - 1;
  int i = static_cast<int>(std::upper_bound(knots, knots + knotCount, t) - knots) - 1;
  if (i < 1 || i > n - 1) i = n - 1 > 1 ? n - 1 : 1;
  int c = 1;
  while (i - c >= 0 && knots[i - c] == knots[i]) ++c;
  *span = i;
  *multiplicity = t == knots[i] ? c : 0;
  return 1;
}

void DeBoor(const KnotInsertion* where, int p, int n, const CVect4D* poles, const double* knots, CVect4D* point,
            CVect3D* tangent) {
  const double t = where->t;
  int s = where->multiplicity, k = where->span;
  if (n <= p || n <= 0) {  // not a curve: fewer poles than its order
    if (point && n > 0) *point = poles[0];
    if (tangent) *tangent = CVect3D();
    return;
  }
  // Parameters are the caller's to keep in the range; outside it the nearest piece extends.
  if (k > n - 1) k = n - 1;
  if (k < p) {
    k = p;
    s = 0;
  }
  if (s >= p) {
    const CVect4D& a = poles[k - p];
    if (point) *point = a;
    if (tangent) *tangent = k - p + 1 < n ? poles[k - p + 1].GetPoint3D() - a.GetPoint3D() : CVect3D();
    return;
  }
  constexpr int kLocal = 64;  // degrees up to 63 without allocation
  double local[kLocal][4];
  std::vector<double> heap;
  double (*q)[4] = local;
  if (p + 1 > kLocal) {
    heap.resize(static_cast<size_t>(p + 1) * 4);
    q = reinterpret_cast<double (*)[4]>(heap.data());
  }
  const int base = k - p;  // q[i - base] holds Q_i
  for (int i = 0; i <= p; ++i) {
    const CVect4D& a = poles[base + i];
    q[i][0] = a.x;
    q[i][1] = a.y;
    q[i][2] = a.z;
    q[i][3] = a.w;
  }
  for (int j = 1; j <= p - s; ++j) {
    for (int i = k - s; i >= k - p + j; --i) {
      const double ui = knots[i];
      const double a = (t - ui) / (knots[i + p - j + 1] - ui);
      const double b = 1.0 - a;
      double* qi = q[i - base];
      const double* qm = q[i - 1 - base];
      qi[0] = qi[0] * a + qm[0] * b;
      qi[1] = qi[1] * a + qm[1] * b;
      qi[2] = qi[2] * a + qm[2] * b;
      qi[3] = qi[3] * a + qm[3] * b;
    }
  }
  const double* r = q[k - s - base];
  if (point) *point = CVect4D(r[0], r[1], r[2], r[3]);
  if (tangent) {
    const double* l = q[k - s - 1 - base];
    *tangent = CVect3D(r[0] / r[3] - l[0] / l[3], r[1] / r[3] - l[1] / l[3], r[2] / r[3] - l[2] / l[3]);
  }
}

namespace {

// Whether a batch runs strictly downwards (values and spans), each record's affected stretch
// lying below the stretch of the one before it: the condition under which the batch can be
// applied with each pole and knot moved once (InsertBatchDescending).
bool RunsDownwards(int count, const KnotInsertion* records) {
  for (int i = 1; i < count; ++i) {
    const KnotInsertion& a = records[i - 1];
    const KnotInsertion& b = records[i];
    if (!(b.t < a.t) || b.span - b.multiplicity > a.span - a.multiplicity || b.span > a.span - a.multiplicity) return false;
  }
  return true;
}

// The batch of InsertOne calls with the same arithmetic in the same order, but without shifting
// the whole tail at every record (quadratic for a decomposition into many pieces). The arrays
// keep a gap: below a boundary an index is where it will stay; at and above it, an element sits
// at its index plus the gap, which is the room the records still to come will fill. Each record
// moves the stretch between its own span and the boundary above the gap once, then lowers the
// boundary and shrinks the gap by its count; at the end the gap is 0 and the arrays are in place.
void InsertBatchDescending(int count, const KnotInsertion* records, int p, int n, int gap, CVect4D* P, double* U) {
  int K = n + p + 1;
  int xp = n, xu = K;         // boundaries of the poles and the knots
  int gp = gap, gu = gap;     // their gaps
  auto pole = [&](int i) -> CVect4D& { return i < xp ? P[i] : P[i + gp]; };
  auto knot = [&](int i) -> double& { return i < xu ? U[i] : U[i + gu]; };
  for (int c = 0; c < count; ++c) {
    const KnotInsertion& rec = records[c];
    const double t = rec.t;
    const int r = rec.count, s = rec.multiplicity, k = rec.span;
    if (r <= 0) continue;
    // Poles from k - s up: above the gap (P[k - s] keeps its old value below too, as the
    // in-place shift leaves it for the first pass of the insertion to read).
    const int lo = std::max(k - s, 0);
    for (int i = xp - 1; i >= lo; --i) P[i + gp] = P[i];
    xp = std::min(xp, k - s >= 0 ? k - s + 1 : 0);
    gp -= r;
    // Knots from k + 1 up.
    for (int i = xu - 1; i >= k + 1; --i) U[i + gu] = U[i];
    xu = std::min(xu, k + 1);
    const int guOld = gu;
    gu -= r;
    // Knot values before this record: the shifted ones sit r higher.
    auto orig = [&](int m) -> double { return m <= k ? knot(m) : U[m + guOld]; };
    for (int j = 1; j <= r; ++j) {
      const int low = std::max(k - p + j, 1);
      for (int i = k - s; i >= low; --i) {
        const double ui = orig(i);
        const double a = (t - ui) / (orig(i + p - j + 1) - ui);
        CVect4D& pi = pole(i);
        const CVect4D& pm = pole(i - 1);
        const double b = 1.0 - a;
        pi = CVect4D(pi.x * a + pm.x * b, pi.y * a + pm.y * b, pi.z * a + pm.z * b, pi.w * a + pm.w * b);
      }
      if (k - s >= 0) pole(k + r - j - s) = pole(k - s);
    }
    for (int i = 1; i <= r; ++i) knot(k + i) = t;
    n += r;
    K += r;
  }
}

}  // namespace

int InsertKnots(int count, const KnotInsertion* records, int p, int n, CVect4D* poles, double* knots) {
  int total = 0, added = 0;
  for (int i = 0; i < count; ++i) {
    total += records[i].count;
    if (records[i].count > 0) added += records[i].count;
  }
  if (!poles) return total;
  // Records run from the largest value down, so each one's span and multiplicity, taken
  // before the batch, still hold when its turn comes.
  if (count > 1 && RunsDownwards(count, records)) {
    InsertBatchDescending(count, records, p, n, added, poles, knots);
    return total;
  }
  int K = n + p + 1;
  for (int i = 0; i < count; ++i) {
    InsertOne(records[i], p, n, K, poles, knots);
    if (records[i].count > 0) {
      n += records[i].count;
      K += records[i].count;
    }
  }
  return total;
}

int DecomposeBezier(int p, int n, const CVect4D* poles, const double* knots, CVect4D* outPoles, double* outKnots) {
  int count = 0;
  for (int i = p + 1; i <= n; ++i)
    if (knots[i] != knots[i - 1]) ++count;
  if (!outPoles) return count;

  const int K = n + p + 1;
  std::vector<double> tempKnots;
  double* U = outKnots;
  if (!U) {
    tempKnots.resize(static_cast<size_t>(count + 3) * (p + 1));
    U = tempKnots.data();
  }
  for (int i = 0; i < n; ++i) outPoles[i] = poles[i];
  std::memcpy(U, knots, sizeof(double) * K);

  std::vector<KnotInsertion> records;
  int m = 1;
  for (int k = 1; k <= n + p - 1; ++k) {
    m = knots[k] == knots[k - 1] ? m + 1 : 1;
    // A run that holds u_n but ends after it (an unclamped end with a repeated end knot) is
    // raised too; left as it is, the last piece would not be in Bezier form.
    if (knots[k] != knots[k + 1] && k >= p && k - m + 1 <= n && m < p + 1)
      records.push_back(KnotInsertion{knots[k], p + 1 - m, m, k});
  }
  std::reverse(records.begin(), records.end());
  InsertKnots(static_cast<int>(records.size()), records.data(), p, n, outPoles, U);

  // An unclamped start leaves p leading poles before the first piece.
  if (!records.empty() && records.back().t == knots[p]) {
    const int np = count * (p + 1), nk = (count + 1) * (p + 1);
    for (int i = 0; i < np; ++i) outPoles[i] = outPoles[i + p];
    std::memmove(U, U + p, sizeof(double) * nk);
  }
  return count;
}

int RemoveKnots(int count, const KnotInsertion* records, int p, int n, CVect4D* poles, double* knots) {
  int total = 0;
  for (int i = 0; i < count; ++i) total += records[i].count;
  if (!poles) return total;
  int K = n + p + 1;
  for (int i = 0; i < count; ++i) {
    int r = records[i].span, s = records[i].multiplicity;
    for (int c = 0; c < -records[i].count && n > 0; ++c) {
      RemoveOne(p, n, K, poles, knots, r, s);
      --n, --K, --r, --s;
    }
  }
  return total;
}

void ExtractPoles(int first, int count, const CVect4D* poles, const double* knots, CVect4D* outPoles,
                  double* outKnots) {
  for (int i = 0; i < count; ++i) outPoles[i] = poles[first - 1 + i];
  for (int i = 0; i <= count; ++i) outKnots[i] = knots[first + i];
}

int CompareDoubleAscending(const void* a, const void* b) {
  const double x = *static_cast<const double*>(a), y = *static_cast<const double*>(b);
  return x < y ? -1 : (x > y ? 1 : 0);
}

int CompareDoubleDescending(const void* a, const void* b) { return -CompareDoubleAscending(a, b); }

// ============================================================================ life cycle

CBSplineC::CBSplineC()
    : m_closed(0),
      m_degree(0),
      m_last(-1),
      m_poles(nullptr),
      m_knots(nullptr),
      m_poleCapacity(0),
      m_knotCapacity(0),
      m_nPoles(0),
      m_nKnots(0) {}

CBSplineC::CBSplineC(const CBSplineC& o) : CBSplineC() { Copy(o); }

CBSplineC::CBSplineC(int degree, int closed, int nPoles, const CVect4D* poles, const double* knots) : CBSplineC() {
  Set(degree, closed, nPoles, poles, knots);
}

CBSplineC::~CBSplineC() {
  delete[] m_poles;
  delete[] m_knots;
}

void CBSplineC::Copy(const CBSplineC& o) {
  if (this == &o) return;
  // The arrays as they are, whatever their counts.
  CVect4D* P = new CVect4D[o.m_nPoles];
  double* U = new double[o.m_nKnots];
  for (int i = 0; i < o.m_nPoles; ++i) P[i] = o.m_poles[i];
  if (o.m_nKnots > 0) std::memcpy(U, o.m_knots, sizeof(double) * o.m_nKnots);
  delete[] m_poles;
  delete[] m_knots;
  m_poles = P;
  m_knots = U;
  m_closed = o.m_closed;
  m_degree = o.m_degree;
  m_last = o.m_last;
  m_nPoles = m_poleCapacity = o.m_nPoles;
  m_nKnots = m_knotCapacity = o.m_nKnots;
}

void CBSplineC::Set(int degree, int closed, int nPoles, const CVect4D* poles, const double* knots) {
  if (nPoles < 0) nPoles = 0;
  const int nKnots = nPoles + degree + 1 > 0 ? nPoles + degree + 1 : 0;
  CVect4D* P = new CVect4D[nPoles];
  double* U = new double[nKnots];
  if (poles)
    for (int i = 0; i < nPoles; ++i) P[i] = poles[i];
  if (knots && nKnots > 0) std::memcpy(U, knots, sizeof(double) * nKnots);
  delete[] m_poles;
  delete[] m_knots;
  m_poles = P;
  m_knots = U;
  m_closed = closed;
  m_degree = degree;
  m_nPoles = m_poleCapacity = nPoles;
  m_nKnots = m_knotCapacity = nKnots;
  m_last = nPoles - 1;
}

void CBSplineC::AddPoles(int k, int discard) {
  GrowArray(m_poles, m_poleCapacity, m_nPoles, k, discard, CurveCapacity);
  m_last = m_nPoles - 1;
}

void CBSplineC::AddKnots(int k, int discard) {
  GrowArray(m_knots, m_knotCapacity, m_nKnots, k, discard, CurveCapacity);
}

void CBSplineC::FreePoles() {
  delete[] m_poles;
  m_poles = nullptr;
  m_poleCapacity = m_nPoles = 0;
  m_last = -1;
}

void CBSplineC::FreeKnots() {
  delete[] m_knots;
  m_knots = nullptr;
  m_knotCapacity = m_nKnots = 0;
}

// ============================================================================ evaluation, queries

void CBSplineC::Evaluate(double t, CVect4D* point, CVect3D* tangent) const {
  if (m_nPoles <= 0) return;
  int k, s;
  FindSpan(t, m_degree, m_nKnots, m_knots, &k, &s);
  const KnotInsertion where{t, m_degree - s, s, k};
  DeBoor(&where, m_degree, m_nPoles, m_poles, m_knots, point, tangent);
}

void CBSplineC::NormalXY(double t, CVect4D* point, CVect3D* normal) const {
  CVect4D p;
  CVect3D tg;
  Evaluate(t, &p, &tg);
  if (point) *point = p;
  if (normal) {
    *normal = CVect3D(-tg.y, tg.x, p.z);
    normal->Normalize();
  }
}

int CBSplineC::Decompose(CVect4D* poles, double* knots) const {
  if (m_nPoles <= 0) return 0;
  return DecomposeBezier(m_degree, m_nPoles, m_poles, m_knots, poles, knots);
}

void CBSplineC::ToBezier(int& count, CBezierC* pieces) const {
  const int real = Decompose(nullptr, nullptr);
  if (!pieces) {
    count = real;
    return;
  }
  const int p = m_degree;
  std::vector<CVect4D> temp(static_cast<size_t>(real + 2) * (p + 1));
  Decompose(temp.data(), nullptr);
  const int n = std::min(count, real);
  for (int i = 0; i < n; ++i) pieces[i].Set(static_cast<unsigned char>(p), &temp[static_cast<size_t>(i) * (p + 1)]);
}

int CBSplineC::GetPoleBox(CVect3D& min, CVect3D& max) const {
  PoleBox(m_poles, m_nPoles, min, max);
  return m_nPoles;
}

void CBSplineC::GetBox(CVect3D& min, CVect3D& max) const {
  min = CVect3D(1e30, 1e30, 1e30);
  max = CVect3D(-1e30, -1e30, -1e30);
  int count = 0;
  ToBezier(count, nullptr);
  if (count <= 0) return;
  std::vector<CBezierC> pieces(static_cast<size_t>(count));
  ToBezier(count, pieces.data());
  for (const CBezierC& b : pieces) {
    CVect3D lo, hi;
    b.GetPoleBox(lo, hi);
    min = Min3D(min, lo);
    max = Max3D(max, hi);
  }
}

int CBSplineC::CountCrossings(const CVect4D& point) const {
  const int n = m_nPoles;
  if (n <= 0) return 0;
  const CVect2D x(point.x, point.y);
  bool near = false;
  for (int i = 1; i <= n && !near; ++i) near = StrictlyBetweenY2D(x, XY(m_poles[i - 1]), XY(m_poles[i % n]));
  if (!near) return 0;
  int count = 0;
  ToBezier(count, nullptr);
  std::vector<CBezierC> pieces(static_cast<size_t>(count));
  ToBezier(count, pieces.data());
  int total = 0;
  for (const CBezierC& b : pieces) total += b.CountCrossings(point);
  return total;
}

double CBSplineC::ParamAtDistance(double tolerance, double t, double d) const {
  if (d == 0.0) return t;
  CBSplineC poly(*this);
  poly.ToPolyline(tolerance, 1e100);
  const int N = poly.m_nPoles;
  const double* u = poly.m_knots;
  if (N <= 0) return t;
  const double end = u[N];
  int q = -1;
  for (int i = 0; i <= N - 1; ++i)
    if (u[i + 1] <= t && t < u[i + 2]) {
      q = i;
      break;
    }
  if (q < 0) return end;
  auto len = [&](int i) { return Distance3D(poly.m_poles[i + 1].GetPoint3D(), poly.m_poles[i].GetPoint3D()); };
  if (d > 0.0) {
    double l = d + (t - u[q + 1]) / (u[q + 2] - u[q + 1]) * len(q);
    for (; q <= N - 2; ++q) {
      const double L = len(q);
      if (L >= l) return u[q + 1] + (u[q + 2] - u[q + 1]) * l / L;
      l -= L;
    }
    return end;
  }
  double l = -d + (1.0 - (t - u[q + 1]) / (u[q + 2] - u[q + 1])) * len(q);
  for (; q >= 0; --q) {
    const double L = len(q);
    if (L >= l) return u[q + 1] + (u[q + 2] - u[q + 1]) * (1.0 - l / L);
    l -= L;
  }
  return u[1];
}

// ============================================================================ constructions

void CBSplineC::SetFromBezierChain(int degree, int closed, int count, const CBezierC* pieces) {
  const int p = degree;
  const int n = count * p + 1;
  Set(p, closed, n, nullptr, nullptr);
  if (count <= 0) return;
  m_poles[0] = *pieces[0].GetPoint(0);
  int e = 1;
  for (int i = 0; i < count; ++i)
    for (int j = 1; j <= p; ++j) m_poles[e++] = *pieces[i].GetPoint(j);
  int k = 0;
  for (int j = 0; j <= p; ++j) m_knots[k++] = 0.0;
  for (int i = 1; i < count; ++i)
    for (int j = 0; j < p; ++j) m_knots[k++] = i;
  for (int j = 0; j <= p; ++j) m_knots[k++] = count;
}

void CBSplineC::SetArc(const CVect3D& c, double r, double a0, double a1) {
  const double D = std::fabs(a0 - a1);
  const int m = D > 4.1887902047863905 ? 3 : (D > 2.0943951023931953 ? 2 : 1);
  Set(2, 0, 2 * m + 1, nullptr, nullptr);
  int k = 0;
  m_knots[k++] = 0.0;
  m_knots[k++] = 0.0;
  m_knots[k++] = 0.0;
  for (int i = 1; i < m; ++i) {
    m_knots[k++] = i;
    m_knots[k++] = i;
  }
  m_knots[k++] = m;
  m_knots[k++] = m;
  m_knots[k++] = m;
  const double w = std::cos(D / (2 * m));
  const double R = r / w;
  m_poles[0] = CVect4D(c.x + r * std::cos(a0), c.y + r * std::sin(a0), c.z, 1.0);
  for (int j = 0; j < m; ++j) {
    const double th = a0 + (a1 - a0) * (j + 0.5) / m;
    m_poles[2 * j + 1] = CVect4D((c.x + R * std::cos(th)) * w, (c.y + R * std::sin(th)) * w, c.z * w, w);
    const double ph = a0 + (a1 - a0) * (j + 1) / m;
    m_poles[2 * j + 2] = CVect4D(c.x + r * std::cos(ph), c.y + r * std::sin(ph), c.z, 1.0);
  }
}

void CBSplineC::Split(double t, CBSplineC* first, CBSplineC* second) const {
  const int p = m_degree, n = m_nPoles, K = m_nKnots;
  if (n <= 0) return;
  int k, s;
  FindSpan(t, p, K, m_knots, &k, &s);
  if (k < p) {  // outside the range; see DeBoor
    k = p;
    s = 0;
  }
  const int r = std::max(p + 1 - s, 0);
  std::vector<CVect4D> P(static_cast<size_t>(n + r));
  std::vector<double> U(static_cast<size_t>(K + r));
  for (int i = 0; i < n; ++i) P[i] = m_poles[i];
  std::memcpy(U.data(), m_knots, sizeof(double) * K);
  if (r > 0) {
    const KnotInsertion rec{t, r, s, k};
    InsertKnots(1, &rec, p, n, P.data(), U.data());
  }
  const int a = k - s + 1;
  if (first) first->Set(p, 0, a, P.data(), U.data());
  if (second) second->Set(p, 0, n + r - a, P.data() + a, U.data() + a);
}

namespace {
CVect3D Cartesian(const double* q) { return CVect3D(q[0] / q[3], q[1] / q[3], q[2] / q[3]); }

void ToRaw(const CVect4D* poles, int count, std::vector<double>& out) {
  out.resize(static_cast<size_t>(count) * 4);
  for (int i = 0; i < count; ++i) {
    out[4 * i] = poles[i].x;
    out[4 * i + 1] = poles[i].y;
    out[4 * i + 2] = poles[i].z;
    out[4 * i + 3] = poles[i].w;
  }
}

// Chord-error flattening of a chain of Bezier pieces (raw homogeneous poles, piece i over
// [breaks[i], breaks[i + 1]]).
//
// Each chord is made as long as the tolerance allows: from the last point, candidate ends are
// tried along the curve, each sized from the deviation of the one before (the chord error grows
// with the square of the chord), until a chord within the tolerance comes within a few percent
// of it or of the shortest refused one. The deviation of a candidate is bounded by branch and
// bound over the sub-pieces between its ends: for positive weights a piece lies in the hull of
// its poles, so the largest distance of a pole from the chord segment bounds the piece's, and
// distances of the sub-pieces' end points (points of the curve) bound it from below. A chord
// is accepted only when the bound from above is within the tolerance, so the tolerance holds
// whatever the estimates do; they only decide how many candidates are tried.
class ChordFlattener {
 public:
  ChordFlattener(int p, const double (*pieces)[4], const double* breaks, int count, double tolerance,
                 double maxLength)
      : m_p(p), m_pieces(pieces), m_breaks(breaks), m_count(count), m_maxLength(maxLength) {
    const size_t stride = static_cast<size_t>(p + 1) * 4;
    m_buffer.assign(stride * (kTail + 2), 0.0);
    // A tolerance below rounding cannot be met; it is raised to a trace of the curve's size.
    double size = 0.0;
    m_finite = true;
    for (int i = 0; i < count * (p + 1); ++i)
      for (int c = 0; c < 3; ++c) {
        const double v = pieces[i][c] / pieces[i][3];
        if (pieces[i][3] != 1.0) m_rational = true;
        if (!std::isfinite(v)) m_finite = false;
        size = std::max(size, std::fabs(v));
      }
    const double floor = 1e-11 * size;
    m_tol = tolerance >= floor ? tolerance : floor;
    m_eps = 0.02 * m_tol;
    m_tol2 = m_tol * m_tol;
    if (!(m_maxLength > 0.0)) m_maxLength = HUGE_VAL;
  }

  // Calls emit(parameter, point) for the chord ends after the start of pieces first .. last.
  template <class Emit>
  void Run(int first, int last, Emit emit) {
    const double (*head)[4] = Piece(first);
    CVect3D a = Cartesian(head[0]);
    double ta = m_breaks[first];
    const double te = m_breaks[last + 1];
    if (!m_finite) {  // no bound to trust: the ends of the pieces only
      for (int i = first; i <= last; ++i) emit(m_breaks[i + 1], Cartesian(Piece(i)[m_p]));
      return;
    }
    const double minStep = 1e-13 * (te - m_breaks[first]);
    double guess = te - ta;
    while (ta < te) {
      double lo = ta, hi = te, c = std::min(ta + guess, te);
      bool refused = false;
      CVect3D end, b;
      for (int iter = 0;; ++iter) {
        double e;
        // A chord shorter than rounding is taken as it is, so the walk always advances.
        const bool ok = Test(ta, a, c, b, e) || c - ta <= minStep;
        if (ok) {
          lo = c;
          end = b;
          if (c >= te || e >= 0.9 * m_tol || c - ta <= minStep) break;
          c = ta + (c - ta) * (e > 0.0 ? std::min(4.0, std::sqrt(0.95 * m_tol / e)) : 4.0);
        } else {
          hi = c;
          refused = true;
          c = ta + (c - ta) * std::sqrt(0.95 * m_tol / e);
        }
        // The error need not grow with the chord everywhere (a chord may come back near a
        // wavy curve), so the search keeps the longest accepted chord once the bracket is
        // narrow or the candidates run out.
        if (lo > ta && refused && (hi - lo <= 0.03 * (lo - ta) || iter >= 40)) break;
        if (!refused)
          c = std::min(c, te);  // the rest of the run may fit in one chord
        else if (!(c > lo && c < hi) || iter >= 40)
          c = lo + 0.5 * (hi - lo);
      }
      guess = lo - ta;
      ta = lo;
      a = end;
      emit(ta, a);
    }
  }

 private:
  static constexpr int kMaxDepth = 24;
  // Scratch slots of p + 1 poles: 0 and 1 sub-pieces, 2 + 2 depth and 3 + 2 depth the halves of
  // branch and bound, kTail and kTail + 1 the piece where the chord starts, from its start on.
  static constexpr int kTail = 2 + 2 * kMaxDepth;

  const double (*Piece(int i) const)[4] { return m_pieces + static_cast<size_t>(i) * (m_p + 1); }
  double (*Slot(int k))[4] { return reinterpret_cast<double (*)[4]>(m_buffer.data()) + static_cast<size_t>(k) * (m_p + 1); }

  // Piece i over its local [0, u1] (slots 0 and 1).
  const double (*Head(int i, double u1))[4] {
    if (u1 >= 1.0) return Piece(i);
    BezierPolesSplit(Piece(i), m_p, u1, Slot(0), Slot(1));
    return Slot(0);
  }

  // The piece starting at or before ta (walks forward: chord starts only advance).
  int PieceStarting(double ta) {
    if (m_hint >= m_count || m_breaks[m_hint] > ta) m_hint = 0;
    while (m_hint + 1 < m_count && ta >= m_breaks[m_hint + 1]) ++m_hint;
    return m_hint;
  }
  // The piece ending at or after tb, from piece i on.
  int PieceEnding(double tb, int i) const {
    while (i + 1 < m_count && tb > m_breaks[i + 1]) ++i;
    return i;
  }

  double Local(int i, double t) const { return (t - m_breaks[i]) / (m_breaks[i + 1] - m_breaks[i]); }

  // Piece i over its local [u0, 1], kept while the candidates from one start are tried.
  const double (*Tail(int i, double ta))[4] {
    if (i != m_tailPiece || ta != m_tailStart) {
      m_tailPiece = i;
      m_tailStart = ta;
      const double u0 = Local(i, ta);
      m_tail = Piece(i);
      if (u0 > 0.0) {
        BezierPolesSplit(Piece(i), m_p, u0, Slot(kTail), Slot(kTail + 1));
        m_tail = Slot(kTail + 1);
      }
    }
    return m_tail;
  }

  // Whether the chord from a = C(ta) to C(tb) (put in b) stays within the tolerance of the
  // curve; estimate is the largest distance found at points of the curve.
  bool Test(double ta, const CVect3D& a, double tb, CVect3D& b, double& estimate) {
    const int i0 = PieceStarting(ta), i1 = PieceEnding(tb, i0);
    const double (*tail)[4] = Tail(i0, ta);
    const double (*last)[4] = tail;
    if (i0 != i1) {
      last = Head(i1, Local(i1, tb));
    } else {
      const double u0 = Local(i0, ta), s = (Local(i0, tb) - u0) / (1.0 - u0);
      if (s < 1.0) {
        BezierPolesSplit(tail, m_p, s, Slot(0), Slot(1));
        last = Slot(0);
      }
    }
    b = Cartesian(last[m_p]);
    const double v[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    m_a[0] = a.x;
    m_a[1] = a.y;
    m_a[2] = a.z;
    for (int c = 0; c < 3; ++c) m_v[c] = v[c];
    m_len2 = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
    m_invLen2 = m_len2 > 0.0 ? 1.0 / m_len2 : 0.0;  // a chord of length 0: distances to its start
    m_lb2 = 0.0;
    m_ub2 = 0.0;
    m_close2 = m_eps * m_eps;
    estimate = HUGE_VAL;
    if (m_len2 > m_maxLength * m_maxLength) {
      estimate = m_tol * m_len2 / (m_maxLength * m_maxLength);  // shrinks the next chord enough
      return false;
    }
    bool ok = Bound(last, 0);
    for (int i = i0; ok && i < i1; ++i) ok = Bound(i == i0 ? tail : Piece(i), 0);
    if (!(ok && m_ub2 <= m_tol2)) {
      estimate = std::sqrt(m_lb2);
      return false;
    }
    // Refinement stops early on small bounds, so the bound from above counts too.
    estimate = std::sqrt(std::max(m_lb2, 0.36 * m_ub2));
    return true;
  }

  // Squared distance of a pole from the chord segment.
  double Distance2(const double* q) const {
    const double iw = m_rational ? 1.0 / q[3] : 1.0;
    const double x[3] = {q[0] * iw - m_a[0], q[1] * iw - m_a[1], q[2] * iw - m_a[2]};
    double s = (x[0] * m_v[0] + x[1] * m_v[1] + x[2] * m_v[2]) * m_invLen2;
    s = s < 0.0 ? 0.0 : (s > 1.0 ? 1.0 : s);
    const double e[3] = {x[0] - s * m_v[0], x[1] - s * m_v[1], x[2] - s * m_v[2]};
    return e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
  }

  // Branch and bound on one sub-piece, on squared distances; false once the deviation is known
  // to exceed the tolerance or cannot be shown within it. A sub-piece is not split further once
  // its bound is within eps of the lower bound (m_close2), small, or at the depth limit.
  bool Bound(const double (*q)[4], int depth) {
    double hull = 0.0;
    for (int i = 1; i < m_p; ++i) hull = std::max(hull, Distance2(q[i]));
    const double ends = std::max(Distance2(q[0]), Distance2(q[m_p]));
    hull = std::max(hull, ends);
    if (ends > m_lb2) {
      m_lb2 = ends;
      if (m_lb2 > m_tol2) return false;
      const double close = std::sqrt(m_lb2) + m_eps;
      m_close2 = close * close;
    }
    if (hull <= m_close2 || hull <= 0.0625 * m_tol2 || depth == kMaxDepth) {
      m_ub2 = std::max(m_ub2, hull);
      return hull <= m_tol2;
    }
    double (*l)[4] = Slot(2 + 2 * depth);
    double (*r)[4] = Slot(3 + 2 * depth);
    BezierPolesSplit(q, m_p, 0.5, l, r);
    return Bound(l, depth + 1) && Bound(r, depth + 1);
  }

  int m_p;
  const double (*m_pieces)[4];
  const double* m_breaks;
  int m_count;
  double m_maxLength;
  double m_tol = 0.0, m_tol2 = 0.0, m_eps = 0.0;
  bool m_finite = true;
  std::vector<double> m_buffer;
  double m_a[3] = {0, 0, 0}, m_v[3] = {0, 0, 0}, m_len2 = 0.0, m_invLen2 = 0.0;
  bool m_rational = false;  // some weight is not 1
  double m_lb2 = 0.0, m_ub2 = 0.0, m_close2 = 0.0;  // squared bounds of the candidate in test
  int m_hint = 0;
  int m_tailPiece = -1;
  double m_tailStart = 0.0;
  const double (*m_tail)[4] = nullptr;
};

// How often t occurs in the knot vector.
int Multiplicity(double t, const double* knots, int count) {
  const double* lo = std::lower_bound(knots, knots + count, t);
  const double* hi = std::upper_bound(lo, knots + count, t);
  return static_cast<int>(hi - lo);
}
}  // namespace

void CBSplineC::ToPolyline(double tolerance, double maxLength) {
  const int p = m_degree;
  if (m_nPoles <= 0) return;
  const int count = Decompose(nullptr, nullptr);
  std::vector<CVect4D> dp(static_cast<size_t>(count + 2) * (p + 1));
  std::vector<double> dk(static_cast<size_t>(count + 3) * (p + 1));
  Decompose(dp.data(), dk.data());
  std::vector<double> breaks(static_cast<size_t>(count) + 1);
  for (int i = 0; i <= count; ++i) breaks[i] = dk[static_cast<size_t>(i) * (p + 1) + p];
  // Chords run across knots where the curve is C1 in its parameter; a knot of multiplicity p
  // or more (a possible corner) stays a vertex.
  std::vector<char> corner(static_cast<size_t>(count) + 1, 1);
  for (int i = 1; i < count; ++i) corner[i] = Multiplicity(breaks[i], m_knots, m_nKnots) >= p;
  std::vector<double> raw;
  ToRaw(dp.data(), count * (p + 1), raw);
  const double (*pieces)[4] = reinterpret_cast<const double (*)[4]>(raw.data());
  const CVect4D start = dp[0];

  FreePoles();
  FreeKnots();
  m_degree = 1;
  AddPoles(1, 0);
  m_poles[0] = start;
  AddKnots(1, 0);
  m_knots[0] = breaks[0];
  AddKnots(1, 0);
  m_knots[1] = breaks[0];
  if (!(maxLength > 0.0)) maxLength = HUGE_VAL;
  ChordFlattener flat(p, pieces, breaks.data(), count, tolerance, HUGE_VAL);
  CVect3D p0 = Cartesian(pieces[0]);
  double t0 = breaks[0];
  // Chords longer than maxLength are cut into equal parts on the chord.
  auto emit = [&](double t1, const CVect3D& p1) {
    const CVect3D d = p1 - p0;
    // A chord of length 0 adds nothing; any other chord gives at least one segment, also when
    // there is no length limit (maxLength infinite, where the quotient is 0).
    const double len = d.Norm();
    const double steps = len > 0.0 ? std::max(1.0, std::ceil(len / maxLength)) : 0.0;
    if (steps >= 1.0) {
      const int m = steps < 1e9 ? static_cast<int>(steps) : 1000000000;
      for (int j = 1; j <= m; ++j) {
        AddPoles(1, 0);
        m_poles[m_nPoles - 1] = CVect4D(p0 + d * static_cast<double>(j) / static_cast<double>(m));
        AddKnots(1, 0);
        m_knots[m_nKnots - 1] = t0 + (t1 - t0) * j / m;
      }
    }
    p0 = p1;
    t0 = t1;
  };
  for (int first = 0; first < count;) {
    int last = first;
    while (last + 1 < count && !corner[last + 1]) ++last;
    flat.Run(first, last, emit);
    first = last + 1;
  }
  const double lastKnot = m_knots[m_nKnots - 1];
  AddKnots(1, 0);
  m_knots[m_nKnots - 1] = lastKnot;
  m_last = m_nPoles - 1;
}

void CBSplineC::ToPointLists(CListListPt3D* out, double tolerance, double maxLength) const {
  const int p = m_degree;
  const int count = Decompose(nullptr, nullptr);
  std::vector<CVect4D> dp(static_cast<size_t>(count + 2) * (p + 1));
  std::vector<double> dk(static_cast<size_t>(count + 3) * (p + 1));
  if (count > 0) Decompose(dp.data(), dk.data());
  std::vector<double> breaks(static_cast<size_t>(count) + 1);
  for (int i = 0; i <= count && count > 0; ++i) breaks[i] = dk[static_cast<size_t>(i) * (p + 1) + p];
  std::vector<double> raw;
  ToRaw(dp.data(), count * (p + 1), raw);
  const double (*pieces)[4] = reinterpret_cast<const double (*)[4]>(raw.data());
  ChordFlattener flat(p, pieces, breaks.data(), count, tolerance, maxLength);
  out->BeginAdd();
  for (int i = 0; i < count; ++i) {
    const double (*piece)[4] = pieces + static_cast<size_t>(i) * (p + 1);
    CListPt3D* list = new CListPt3D(CListPt3D::kPointElementSize);
    list->BeginAdd();
    const CVect3D start = Cartesian(piece[0]);
    if (i == 0 && !m_closed) list->AddPoint(start);
    flat.Run(i, i, [list](double, const CVect3D& q) { list->AddPoint(q); });
    list->EndAdd(&start);
    out->Add(list);
  }
  if (m_nPoles > 0) {
    const CVect3D first = m_poles[0].GetPoint3D();
    out->EndAdd(&first);
  } else {
    out->EndAdd(nullptr);
  }
  out->SetClosed(m_closed != 0);
}

void CBSplineC::Reverse() {
  for (int i = 0, j = m_nPoles - 1; i < j; ++i, --j) std::swap(m_poles[i], m_poles[j]);
  const int K = m_nKnots;
  if (K <= 0) return;
  const double b = m_knots[0] + m_knots[K - 1];
  for (int i = 0, j = K - 1; i <= j; ++i, --j) {
    const double ui = m_knots[i], uj = m_knots[j];
    m_knots[i] = b - uj;
    m_knots[j] = b - ui;
  }
}

#include "gxsimplex.h"

GxSimplexMeth::GxSimplexMeth() = default;
GxSimplexMeth::~GxSimplexMeth() = default;

// kind: 0 <=, 1 >=, 2 =. A negative b flips the constraint so that every stored b is >= 0.
void GxSimplexMeth::Add(int kind, const GxVectorN& a, double b) {
  if (m_n == 0) m_n = a.GetDim();
  double sign = 1;
  if (b < 0) {
    sign = -1;
    if (kind == 0)
      kind = 1;
    else if (kind == 1)
      kind = 0;
  }
  Row r(m_n + 2, 0.0);
  r[1] = sign * b;
  const int have = GxMin(m_n, a.GetDim());
  for (int k = 0; k < have; ++k) r[k + 2] = -(sign * a[k]);
  m_rows[kind].push_back(std::move(r));
}

void GxSimplexMeth::AddLeq(const GxVectorN& a, double b) { Add(0, a, b); }
void GxSimplexMeth::AddGeq(const GxVectorN& a, double b) { Add(1, a, b); }
void GxSimplexMeth::AddEq(const GxVectorN& a, double b) { Add(2, a, b); }

void GxSimplexMeth::RowMax(int row, bool absolute, int& kp, double& bmax) const {
  if (m_allowed.empty()) {
    bmax = 0;
    kp = 0;
    return;
  }
  const Row& r = m_tab[row];
  kp = m_allowed[0];
  bmax = r[kp + 1];
  for (size_t k = 1; k < m_allowed.size(); ++k) {
    const int col = m_allowed[k];
    const double test = absolute ? GxAbs(r[col + 1]) - GxAbs(bmax) : r[col + 1] - bmax;
    if (test > 0.0) {
      bmax = r[col + 1];
      kp = col;
    }
  }
}

// The constraint row limiting column kp; 0 when none does.
int GxSimplexMeth::Ratio(int kp) const {
  const double eps = dGxZero;
  int ip = 0;
  double q1 = 0;
  for (int i = 1; i <= m_m; ++i) {
    const Row& r = m_tab[i];
    if (!(r[kp + 1] < -eps)) continue;
    const double q = -r[1] / r[kp + 1];
    if (ip == 0 || q < q1) {
      ip = i;
      q1 = q;
    } else if (q == q1) {  // degenerate tie: compare the rows column by column
      const Row& best = m_tab[ip];
      double qp = 0, q0 = 0;
      for (int k = 1; k <= m_n; ++k) {
        qp = -best[k + 1] / best[kp + 1];
        q0 = -r[k + 1] / r[kp + 1];
        if (q0 != qp) break;
      }
      if (q0 < qp) ip = i;
    }
  }
  return ip;
}

void GxSimplexMeth::Pivot(int last, int ip, int kp) {
  Row& p = m_tab[ip];
  const double piv = GxInv(p[kp + 1]);
  for (int i = 0; i <= last; ++i) {
    if (i == ip) continue;
    Row& r = m_tab[i];
    r[kp + 1] *= piv;
    for (int k = 1; k <= m_n + 1; ++k)
      if (k != kp + 1) r[k] -= p[k] * r[kp + 1];
  }
  for (int k = 1; k <= m_n + 1; ++k)
    if (k != kp + 1) p[k] *= -piv;
  p[kp + 1] = piv;
}

void GxSimplexMeth::Exchange(int ip, int kp) {
  const int v = m_left[kp];
  m_left[kp] = m_basic[ip];
  m_basic[ip] = v;
}

int GxSimplexMeth::Phase2(GxVectorN& x) {
  for (;;) {
    int kp;
    double bmax;
    RowMax(0, false, kp, bmax);
    if (bmax <= 0.0) break;
    const int ip = Ratio(kp);
    if (ip == 0) return -1;
    Pivot(m_m, ip, kp);
    Exchange(ip, kp);
  }
  x = GxVectorN::Zero(m_n);
  for (int i = 1; i <= m_m; ++i)
    if (m_basic[i] <= m_n) x[m_basic[i] - 1] = m_tab[i][1];
  return 1;
}

int GxSimplexMeth::Maximize(const GxVectorN& c, GxVectorN& x) {
  const int n = m_n;
  auto cof = [&](int v) { return v >= 1 && v <= n && v <= c.GetDim() ? c[v - 1] : 0.0; };
  if (!m_first) {
    if (m_infeasible) return 0;
    Row& z = m_tab[0];
    z.assign(n + 2, 0.0);
    for (int k = 1; k <= n; ++k) z[k + 1] = cof(m_left[k]);
    for (int i = 1; i <= m_m; ++i) {
      const int v = m_basic[i];
      if (v > n) continue;
      const double cv = cof(v);
      for (int k = 1; k <= n + 1; ++k) z[k] += cv * m_tab[i][k];
    }
    return Phase2(x);
  }

  // Build the tableau.
  m_first = false;
  m_m1 = static_cast<int>(m_rows[0].size());
  m_m2 = static_cast<int>(m_rows[1].size());
  m_m3 = static_cast<int>(m_rows[2].size());
  const int m = m_m = m_m1 + m_m2 + m_m3;
  m_tab.assign(m + 2, Row(n + 2, 0.0));
  for (int k = 1; k <= n; ++k) m_tab[0][k + 1] = cof(k);
  int t = 1;
  for (int kind = 0; kind < 3; ++kind)
    for (const Row& r : m_rows[kind]) m_tab[t++] = r;

  // Phase 1: find a feasible basis.
  m_left.assign(n + 1, 0);
  m_allowed.clear();
  for (int k = 1; k <= n; ++k) {
    m_left[k] = k;
    m_allowed.push_back(k);
  }
  m_basic.assign(m + 1, 0);
  for (int i = 1; i <= m; ++i) m_basic[i] = n + i;
  m_artificial.assign(m_m2 + 1, 1);

  if (m_m2 + m_m3 > 0) {
    Row& aux = m_tab[m + 1];
    for (int k = 1; k <= n + 1; ++k) {
      double q = 0.0;
      for (int i = m_m1 + 1; i <= m; ++i) q += m_tab[i][k];
      aux[k] = -q;
    }
    for (;;) {
      int kp, ip = 0;
      double bmax;
      RowMax(m + 1, false, kp, bmax);
      const double eps = dGxZero;
      if (bmax <= eps && m_tab[m + 1][1] < -eps) {
        m_infeasible = true;
        return 0;
      }
      if (bmax <= eps && m_tab[m + 1][1] <= eps) {
        // Drive the artificial variables of = rows still in the basis out where possible.
        for (int r = m_m1 + m_m2 + 1; r <= m && ip == 0; ++r) {
          if (m_basic[r] != r + n) continue;
          RowMax(r, true, kp, bmax);
          if (bmax > 0.0) ip = r;
        }
        if (ip == 0) {
          for (int i = m_m1 + 1; i <= m_m1 + m_m2; ++i)
            if (m_artificial[i - m_m1])
              for (int k = 1; k <= n + 1; ++k) m_tab[i][k] = -m_tab[i][k];
          break;
        }
      } else {
        ip = Ratio(kp);
        if (ip == 0) {
          m_infeasible = true;
          return 0;
        }
      }
      Pivot(m + 1, ip, kp);
      const int leaving = m_basic[ip];
      bool release = false;
      if (leaving >= n + m_m1 + m_m2 + 1) {  // artificial variable of an = row: never enters again
        for (size_t k = 0; k < m_allowed.size(); ++k)
          if (m_allowed[k] == kp) {
            m_allowed.erase(m_allowed.begin() + static_cast<long>(k));
            break;
          }
        release = true;
      } else if (leaving >= n + m_m1 + 1) {  // artificial variable of a >= row
        const int kh = leaving - m_m1 - n;
        if (m_artificial[kh]) {
          m_artificial[kh] = 0;
          release = true;
        }
      }
      if (release) {
        m_tab[m + 1][kp + 1] += 1;
        for (int i = 0; i <= m + 1; ++i) m_tab[i][kp + 1] = -m_tab[i][kp + 1];
      }
      Exchange(ip, kp);
    }
  }
  return Phase2(x);
}

/*
 * Dense matrix of m_n rows and m_m columns, held row by row in a single array m_e that each object
 * owns. Construction and assignment go through Realloc, and most operators build a fresh result or
 * apply the compound form to a copy. Vectors multiply from the left, as rows. Determinant and
 * Adjoint recurse through CoMatrix, and Jacobi diagonalises a private copy. Operand dimensions are
 * not checked, so callers must match them.
 */
#include "gxmatrixnxm.h"

#include <cstring>

// Allocates before freeing, so a throwing new leaves the matrix as it was. The new entries are
// uninitialised and negative dimensions become 0.
void GxMatrixNxM::Realloc(int n, int m) {
  if (n < 0) n = 0;
  if (m < 0) m = 0;
  double* fresh = new double[static_cast<size_t>(n) * m];
  delete[] m_e;
  m_e = fresh;
  m_n = n;
  m_m = m;
}

GxMatrixNxM::GxMatrixNxM(int n, int m, const double* values) { Assign(n, m, values); }

GxMatrixNxM::GxMatrixNxM(const GxMatrixNxM& o) {
  if (!o.m_e) return;
  Realloc(o.m_n, o.m_m);
  std::memcpy(m_e, o.m_e, sizeof(double) * m_n * m_m);
}

GxMatrixNxM::GxMatrixNxM(const GxMatrix3x3& a) {
  Realloc(3, 3);
  a.CopyTo(m_e);
}

GxMatrixNxM::GxMatrixNxM(const GxMatrix4x4& a) {
  Realloc(4, 4);
  a.CopyToGL(m_e);  // storage order: row by row
}

GxMatrixNxM::~GxMatrixNxM() { delete[] m_e; }

// With null values the entries stay uninitialised and must be written before use. values must not
// point into this matrix, as Realloc frees the old array before the copy.
GxMatrixNxM& GxMatrixNxM::Assign(int n, int m, const double* values) {
  Realloc(n, m);
  if (values) std::memcpy(m_e, values, sizeof(double) * m_n * m_m);
  return *this;
}

GxMatrixNxM& GxMatrixNxM::operator=(const GxMatrixNxM& o) {
  // Without this check Realloc would free the array about to be copied from.
  if (this == &o) return *this;
  if (!o.m_e) {
    delete[] m_e;
    m_e = nullptr;
    m_n = m_m = 0;
    return *this;
  }
  Realloc(o.m_n, o.m_m);
  std::memcpy(m_e, o.m_e, sizeof(double) * m_n * m_m);
  return *this;
}

// Resizing keeps the common top-left block and zeroes the rest, but a matrix that has no array yet
// gets uninitialised entries. Growing 1 2 / 3 4 to 3x3 gives 1 2 0 / 3 4 0 / 0 0 0.
void GxMatrixNxM::SetDimNM(int rows, int columns) {
  if (!m_e) {
    Realloc(rows, columns);
    return;
  }
  if (rows < 0) rows = 0;
  if (columns < 0) columns = 0;
  double* fresh = new double[static_cast<size_t>(rows) * columns];
  for (int k = 0; k < rows * columns; ++k) fresh[k] = 0;
  const int rn = GxMin(rows, m_n), cm = GxMin(columns, m_m);
  for (int i = 0; i < rn; ++i)
    for (int j = 0; j < cm; ++j) fresh[i * columns + j] = m_e[i * m_m + j];
  delete[] m_e;
  m_e = fresh;
  m_n = rows;
  m_m = columns;
}

void GxMatrixNxM::CopyTo(double* out) const {
  for (int k = 0; k < m_n * m_m; ++k) out[k] = m_e[k];
}

GxMatrixNxM& GxMatrixNxM::operator+=(const GxMatrixNxM& b) {
  for (int k = 0; k < m_n * m_m; ++k) m_e[k] += b.m_e[k];
  return *this;
}

GxMatrixNxM& GxMatrixNxM::operator-=(const GxMatrixNxM& b) {
  for (int k = 0; k < m_n * m_m; ++k) m_e[k] -= b.m_e[k];
  return *this;
}

GxMatrixNxM& GxMatrixNxM::operator*=(double s) {
  for (int k = 0; k < m_n * m_m; ++k) m_e[k] *= s;
  return *this;
}

GxMatrixNxM& GxMatrixNxM::operator/=(double s) {
  for (int k = 0; k < m_n * m_m; ++k) m_e[k] /= s;
  return *this;
}

// The product is completed in a separate matrix before assignment, so b may be this same matrix.
GxMatrixNxM& GxMatrixNxM::operator*=(const GxMatrixNxM& b) { return *this = *this * b; }
GxMatrixNxM GxMatrixNxM::operator+(const GxMatrixNxM& b) const { return GxMatrixNxM(*this) += b; }
GxMatrixNxM GxMatrixNxM::operator-(const GxMatrixNxM& b) const { return GxMatrixNxM(*this) -= b; }
GxMatrixNxM GxMatrixNxM::operator*(double s) const { return GxMatrixNxM(*this) *= s; }
GxMatrixNxM GxMatrixNxM::operator/(double s) const { return GxMatrixNxM(*this) /= s; }

GxMatrixNxM GxMatrixNxM::operator-() const {
  GxMatrixNxM r(*this);
  for (int k = 0; k < m_n * m_m; ++k) r.m_e[k] = -m_e[k];
  return r;
}

GxMatrixNxM GxMatrixNxM::operator*(const GxMatrixNxM& b) const {
  GxMatrixNxM r(m_n, b.m_m, nullptr);
  for (int i = 0; i < m_n; ++i)
    for (int j = 0; j < b.m_m; ++j) {
      double s = 0;
      for (int k = 0; k < m_m; ++k) s += (*this)[i][k] * b[k][j];
      r[i][j] = s;
    }
  return r;
}

// Row vector times matrix: v needs m_n entries and the result has m_m. For rows (1, 2) and (3, 4),
// v = (1, 1) gives (4, 6).
GxVectorN GxMatrixNxM::operator*(const GxVectorN& v) const {
  GxVectorN r(m_m, static_cast<const double*>(nullptr));
  for (int j = 0; j < m_m; ++j) {
    double s = 0;
    for (int k = 0; k < m_n; ++k) s += v[k] * (*this)[k][j];
    r[j] = s;
  }
  return r;
}

// Treats p as having an extra last coordinate of 1, so the last row acts as the translation. The
// last column of a square matrix is not read and there is no perspective division.
GxVectorN GxMatrixNxM::Transform(const GxVectorN& p) const {
  const int d = m_n - 1;
  GxVectorN r(d, static_cast<const double*>(nullptr));
  for (int j = 0; j < d; ++j) {
    double s = (*this)[d][j];
    for (int k = 0; k < d; ++k) s += p[k] * (*this)[k][j];
    r[j] = s;
  }
  return r;
}

GxMatrixNxM GxMatrixNxM::Transpose() const {
  GxMatrixNxM r(m_m, m_n, nullptr);
  for (int i = 0; i < m_n; ++i)
    for (int j = 0; j < m_m; ++j) r[j][i] = (*this)[i][j];
  return r;
}

// Copies everything except row i and column j; the cofactor sign is left to the callers. ra and rb
// advance only on kept rows and columns.
GxMatrixNxM GxMatrixNxM::CoMatrix(int i, int j) const {
  GxMatrixNxM r(m_n - 1, m_m - 1, nullptr);
  for (int a = 0, ra = 0; a < m_n; ++a) {
    if (a == i) continue;
    for (int b = 0, rb = 0; b < m_m; ++b) {
      if (b == j) continue;
      r[ra][rb++] = (*this)[a][b];
    }
    ++ra;
  }
  return r;
}

// Expands along row 0, copying a smaller matrix for each term, so the cost grows factorially:
// order 10 needs 10!/2 = 1814400 determinants of order 2. The matrix must be square, and an empty
// one gives 0.
double GxMatrixNxM::Determinant() const {
  const int n = m_n;
  if (n <= 0) return 0;
  if (n == 1) return m_e[0];
  if (n == 2) return (*this)[0][0] * (*this)[1][1] - (*this)[0][1] * (*this)[1][0];
  double d = 0;
  for (int j = 0; j < n; ++j) {
    const double t = (*this)[0][j] * CoMatrix(0, j).Determinant();
    d += (j & 1) ? -t : t;
  }
  return d;
}

GxMatrixNxM GxMatrixNxM::Adjoint() const {
  GxMatrixNxM r(m_n, m_n, nullptr);
  for (int i = 0; i < m_n; ++i)
    for (int j = 0; j < m_n; ++j) {
      // The swapped indices transpose the cofactors, as an adjugate requires.
      const double d = CoMatrix(j, i).Determinant();
      r[i][j] = ((i + j) & 1) ? -d : d;
    }
  return r;
}

GxMatrixNxM GxMatrixNxM::Inverse() const { return Adjoint() * GxInv(Determinant()); }

GxMatrixNxM GxMatrixNxM::Identity(int n) {
  GxMatrixNxM r(n, n, nullptr);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) r[i][j] = i == j ? 1.0 : 0.0;
  return r;
}

namespace {
// Applies a plane rotation: since tau = sn / (1 + c), sn * tau is 1 - c and x becomes c * g - sn *
// h. Writing it as a small correction to the old value limits rounding error.
inline void Rot(double& x, double& y, double sn, double tau) {
  const double g = x, h = y;
  x = g - sn * (h + g * tau);
  y = h + sn * (g - h * tau);
}
}  // namespace

// Cyclic Jacobi iteration for a symmetric matrix; only the diagonal and upper triangle of the copy
// are used. Column k of vectors belongs to values[k], in no sorted order. Returns false for a
// non-square matrix, with the outputs untouched, or when 50 sweeps do not suffice.
bool GxMatrixNxM::Jacobi(GxMatrixNxM& vectors, GxVectorN& values) const {
  if (m_n != m_m) return false;
  const int n = m_n;
  GxMatrixNxM a(*this);
  values.SetDim(n);
  vectors = Identity(n);
  GxVectorN b(n, static_cast<const double*>(nullptr)), z(n, static_cast<const double*>(nullptr));
  for (int i = 0; i < n; ++i) {
    // b keeps the diagonal from the start of a sweep and z sums its changes, so values can be
    // refreshed after each sweep with less accumulated rounding.
    values[i] = b[i] = a[i][i];
    z[i] = 0;
  }
  for (int s = 0; s < 50; ++s) {
    double sm = 0;
    for (int p = 0; p < n - 1; ++p)
      for (int q = p + 1; q < n; ++q) sm += GxAbs(a[p][q]);
    if (sm == 0) return true;
    // The first four sweeps skip small elements: for n = 3 and sm = 9 the threshold is 0.2 * 9 / 9
    // = 0.2.
    const double thresh = s < 4 ? 0.2 * sm / (n * n) : 0.0;
    for (int p = 0; p < n - 1; ++p)
      for (int q = p + 1; q < n; ++q) {
        const double g = 100 * GxAbs(a[p][q]);
        // In later sweeps an element that, even times 100, does not alter either diagonal value is
        // set to zero, which lets sm reach exactly 0.
        if (s > 4 && GxAbs(values[p]) + g == GxAbs(values[p]) && GxAbs(values[q]) + g == GxAbs(values[q])) {
          a[p][q] = 0;
          continue;
        }
        if (GxAbs(a[p][q]) <= thresh) continue;
        double h = values[q] - values[p];
        double tn;
        if (GxAbs(h) + g == GxAbs(h)) {
          tn = a[p][q] / h;
        } else {
          const double theta = 0.5 * h / a[p][q];
          // Takes the smaller root, so the rotation is at most 45 degrees. Diagonal values 2 and 2
          // with element 1 give theta = 0 and tn = 1, and the values become 1 and 3.
          tn = 1 / (GxAbs(theta) + GxSqrt(theta * theta + 1));
          if (theta < 0) tn = -tn;
        }
        const double c = 1 / GxSqrt(tn * tn + 1), sn = tn * c, tau = sn / (1 + c);
        h = tn * a[p][q];
        z[p] -= h;
        z[q] += h;
        values[p] -= h;
        values[q] += h;
        a[p][q] = 0;
        // The three loops cover the indices before p, between p and q, and after q, ordering the
        // subscripts so that they stay in the upper triangle.
        for (int j = 0; j < p; ++j) Rot(a[j][p], a[j][q], sn, tau);
        for (int j = p + 1; j < q; ++j) Rot(a[p][j], a[j][q], sn, tau);
        for (int j = q + 1; j < n; ++j) Rot(a[p][j], a[q][j], sn, tau);
        for (int j = 0; j < n; ++j) Rot(vectors[j][p], vectors[j][q], sn, tau);
      }
    for (int i = 0; i < n; ++i) {
      b[i] += z[i];
      values[i] = b[i];
      z[i] = 0;
    }
  }
  return false;
}

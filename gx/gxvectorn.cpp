/*
 * Implements a vector of doubles whose length is set at run time and which owns its heap array.
 * Realloc replaces that array and leaves the contents unset, so the constructors and assignments
 * that call it fill the values afterwards. A default vector has a null array, a state that copying
 * and assignment preserve. The arithmetic operators build on the in-place ones.
 */
#include "gx.h"

#include <cstring>

// With a null v the components stay uninitialised and the caller must set them, as Filled does.
GxVectorN::GxVectorN(int n, const double* v) {
  Realloc(n);
  if (v) std::memcpy(m_v, v, sizeof(double) * m_dim);
}

GxVectorN::GxVectorN(int n, const float* v) {
  Realloc(n);
  if (v)
    for (int i = 0; i < m_dim; ++i) m_v[i] = v[i];
}

GxVectorN::GxVectorN(const GxVectorN& o) {
  if (!o.m_v) return;  // a default vector copies as a default vector
  Realloc(o.m_dim);
  std::memcpy(m_v, o.m_v, sizeof(double) * m_dim);
}

GxVectorN::~GxVectorN() { delete[] m_v; }

void GxVectorN::Realloc(int n) {
  if (n < 0) n = 0;
  // Allocating before freeing leaves the vector intact if new throws.
  double* fresh = new double[n];
  delete[] m_v;
  m_v = fresh;
  m_dim = n;
}

// Components from count on become zero: n = 4 with count = 2 gives v[0], v[1], 0, 0.
void GxVectorN::Fill(int n, const double* v, int count) {
  Realloc(n);
  const int k = GxMin(count, m_dim);
  for (int i = 0; i < k; ++i) m_v[i] = v[i];
  for (int i = k; i < m_dim; ++i) m_v[i] = 0.0;
}

void GxVectorN::SetDim(int n) {
  if (n < 0) n = 0;
  // A vector without an array gets uninitialised components; one that has an array keeps its
  // leading values and is padded with zeros.
  if (!m_v) {
    Realloc(n);
    return;
  }
  double* fresh = new double[n];
  const int keep = GxMin(n, m_dim);
  for (int i = 0; i < keep; ++i) fresh[i] = m_v[i];
  for (int i = keep; i < n; ++i) fresh[i] = 0.0;
  delete[] m_v;
  m_v = fresh;
  m_dim = n;
}

// v must not point into this vector, because Realloc frees the old array before the copy.
GxVectorN& GxVectorN::Assign(int n, const double* v) {
  Realloc(n);
  for (int i = 0; i < m_dim; ++i) m_v[i] = v[i];
  return *this;
}

GxVectorN& GxVectorN::Assign(int n, const float* v) {
  Realloc(n);
  for (int i = 0; i < m_dim; ++i) m_v[i] = v[i];
  return *this;
}

GxVectorN& GxVectorN::operator=(const GxVectorN& o) {
  // Without this test, Realloc would free the source before it is copied.
  if (this == &o) return *this;
  if (!o.m_v) {  // assigning a default vector gives dimension 0
    delete[] m_v;
    m_v = nullptr;
    m_dim = 0;
    return *this;
  }
  Realloc(o.m_dim);
  std::memcpy(m_v, o.m_v, sizeof(double) * m_dim);
  return *this;
}

// The operand may be shorter than this vector: only the components both have take part.
GxVectorN& GxVectorN::operator+=(const GxVectorN& o) {
  const int n = GxMin(m_dim, o.m_dim);
  for (int i = 0; i < n; ++i) m_v[i] += o.m_v[i];
  return *this;
}

GxVectorN& GxVectorN::operator-=(const GxVectorN& o) {
  const int n = GxMin(m_dim, o.m_dim);
  for (int i = 0; i < n; ++i) m_v[i] -= o.m_v[i];
  return *this;
}

GxVectorN& GxVectorN::operator*=(double s) {
  for (int i = 0; i < m_dim; ++i) m_v[i] *= s;
  return *this;
}

GxVectorN& GxVectorN::operator/=(double s) {
  for (int i = 0; i < m_dim; ++i) m_v[i] /= s;
  return *this;
}

// The result has the left operand's dimension; where o is shorter, the left components pass
// through unchanged.
GxVectorN GxVectorN::operator+(const GxVectorN& o) const { return GxVectorN(*this) += o; }
GxVectorN GxVectorN::operator-(const GxVectorN& o) const { return GxVectorN(*this) -= o; }
GxVectorN GxVectorN::operator*(double s) const { return GxVectorN(*this) *= s; }
GxVectorN GxVectorN::operator/(double s) const { return GxVectorN(*this) /= s; }

GxVectorN GxVectorN::operator-() const {
  GxVectorN r(*this);
  // Subtracting from 0.0 keeps a zero component at +0.0, where a plain negation would give -0.0.
  for (int i = 0; i < m_dim; ++i) r.m_v[i] = 0.0 - m_v[i];
  return r;
}

// Extra components of o are ignored: (1, 2) == (1, 2, 3) holds, but not with the operands
// exchanged.
bool GxVectorN::operator==(const GxVectorN& o) const {
  if (o.m_dim < m_dim) return false;
  for (int i = 0; i < m_dim; ++i)
    if (!GxIsEq(m_v[i], o.m_v[i])) return false;
  return true;
}

GxVectorN& GxVectorN::Clamp(double lo, double hi) {
  for (int i = 0; i < m_dim; ++i) GxClamp(m_v[i], lo, hi);
  return *this;
}

double GxVectorN::Length2() const {
  double s = 0.0;
  for (int i = 0; i < m_dim; ++i) s += GxSqr(m_v[i]);
  return s;
}

// out must have room for m_dim values.
void GxVectorN::CopyTo(double* out) const {
  for (int i = 0; i < m_dim; ++i) out[i] = m_v[i];
}

void GxVectorN::CopyTo(float* out) const {
  for (int i = 0; i < m_dim; ++i) out[i] = static_cast<float>(m_v[i]);
}

namespace {
GxVectorN Filled(int dim, double x) {
  // The cast selects the double constructor; a bare nullptr would be ambiguous with the float one.
  GxVectorN r(dim, static_cast<const double*>(nullptr));
  for (int i = 0; i < r.GetDim(); ++i) r[i] = x;
  return r;
}
}  // namespace

GxVectorN GxVectorN::Zero(int dim) { return Filled(dim, 0.0); }
GxVectorN GxVectorN::UnitPlus(int dim) { return Filled(dim, 1.0); }
GxVectorN GxVectorN::UnitMoins(int dim) { return Filled(dim, -1.0); }
GxVectorN GxVectorN::InfiniPlus(int dim) { return Filled(dim, dGxInfini); }
GxVectorN GxVectorN::InfiniMoins(int dim) { return Filled(dim, -dGxInfini); }

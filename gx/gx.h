// Maths base library: vectors, boxes and matrices.
//
// The fixed-size types here are plain values (no allocation, no virtual functions) and their
// small operations are inline, because the mesh, toolpath and rendering code call them in their
// inner loops. Heavier algorithms live in their own headers (gxquat.h, gxbboxna3.h, gxdist.h,
// gxintersect.h, gxmatrixnxm.h, gxsolve.h, gxsimplex.h, gxfft.h, gxcheb.h, gxlistonfile.h,
// gxuuid.h).
//
// Conventions: GxMatrix4x4 transforms row vectors on the left (p' = p . M, translation in row 3,
// no division by w); GxMatrix3x3 does the same for its 2D transforms, while its product with a
// GxVector3 is the column product M . v. Every equality goes through GxIsEq (gxscalar.h).
#pragma once

#include <type_traits>

#include "gxscalar.h"

// A real component type accepted by the array constructors and conversions.
template <class F>
concept GxReal = std::is_same_v<F, double> || std::is_same_v<F, float>;

// ============================================================================ fixed-size vectors

// Shared body of GxVector2/3/4: exactly N doubles, one loop over them per operation. V is the
// concrete vector type so that operations return it.
template <class V, int N>
class GxVectorFixed {
 public:
  double& operator[](int i) { return m_v[i]; }
  const double& operator[](int i) const { return m_v[i]; }

  int GetDim() const { return N; }
  void SetDim(int) {}  // the dimension is fixed; kept for symmetry with GxVectorN

  template <GxReal F>
  V& Assign(int, const F* v) {
    for (int i = 0; i < N; ++i) m_v[i] = static_cast<double>(v[i]);
    return Self();
  }
  // Component 0 = first, then exactly N - 1 further values; n is not used.
  template <class... R>
    requires(sizeof...(R) >= N - 1)
  V& Assign(int, double first, R... rest) {
    SetFrom(first, rest...);
    return Self();
  }

  V& operator+=(const V& o) {
    for (int i = 0; i < N; ++i) m_v[i] += o.m_v[i];
    return Self();
  }
  V& operator-=(const V& o) {
    for (int i = 0; i < N; ++i) m_v[i] -= o.m_v[i];
    return Self();
  }
  V& operator*=(double s) {
    for (int i = 0; i < N; ++i) m_v[i] *= s;
    return Self();
  }
  // A true division per component, not a product with 1/s.
  V& operator/=(double s) {
    for (int i = 0; i < N; ++i) m_v[i] /= s;
    return Self();
  }
  V operator+(const V& o) const { return V(Self()) += o; }
  V operator-(const V& o) const { return V(Self()) -= o; }
  V operator*(double s) const { return V(Self()) *= s; }
  V operator/(double s) const { return V(Self()) /= s; }
  // Zero minus this: a zero component stays +0.0.
  V operator-() const {
    V r;
    for (int i = 0; i < N; ++i) r.m_v[i] = 0.0 - m_v[i];
    return r;
  }

  bool operator==(const V& o) const {
    for (int i = 0; i < N; ++i)
      if (!GxIsEq(m_v[i], o.m_v[i])) return false;
    return true;
  }
  bool operator!=(const V& o) const { return !(*this == o); }

  V& Clamp(double lo, double hi) {
    for (int i = 0; i < N; ++i) GxClamp(m_v[i], lo, hi);
    return Self();
  }
  double Length2() const {
    double s = 0.0;
    for (int i = 0; i < N; ++i) s += GxSqr(m_v[i]);
    return s;
  }
  double Length() const { return GxSqrt(Length2()); }
  void Normalize() { *this /= Length(); }

  template <GxReal F>
  void CopyTo(F* out) const {
    for (int i = 0; i < N; ++i) out[i] = static_cast<F>(m_v[i]);
  }

  // The dimension argument lets generic code call these like GxVectorN's; it is not used.
  static V Zero(int) { return Filled(0.0); }
  static V UnitPlus(int) { return Filled(1.0); }
  static V UnitMoins(int) { return Filled(-1.0); }
  static V InfiniPlus(int) { return Filled(dGxInfini); }
  static V InfiniMoins(int) { return Filled(-dGxInfini); }

 protected:
  GxVectorFixed() = default;

  template <class... R>
  void SetFrom(double first, R... rest) {
    m_v[0] = first;
    if constexpr (N > 1) {
      const double more[] = {static_cast<double>(rest)...};
      for (int i = 1; i < N; ++i) m_v[i] = more[i - 1];
    }
  }

  double m_v[N];

 private:
  V& Self() { return static_cast<V&>(*this); }
  const V& Self() const { return static_cast<const V&>(*this); }
  static V Filled(double x) {
    V r;
    for (int i = 0; i < N; ++i) r.m_v[i] = x;
    return r;
  }
};

// The variadic constructors take the dimension first and then N values, so their argument count
// (N + 1 or more) never meets the coordinate constructor's: GxVector2(0, 0) is always (0, 0).
// The array constructors are templates so that a literal 0 is never taken for a null array.

class GxVector2 : public GxVectorFixed<GxVector2, 2> {
 public:
  GxVector2() = default;  // components unset
  GxVector2(double x, double y) {
    m_v[0] = x;
    m_v[1] = y;
  }
  template <GxReal F>
  GxVector2(int n, const F* v) {
    if (v) Assign(n, v);
  }
  template <class... R>
    requires(sizeof...(R) >= 1)
  GxVector2(int, double first, R... rest) {
    SetFrom(first, rest...);
  }
};

class GxVector3 : public GxVectorFixed<GxVector3, 3> {
 public:
  GxVector3() = default;  // components unset
  GxVector3(double x, double y, double z) {
    m_v[0] = x;
    m_v[1] = y;
    m_v[2] = z;
  }
  template <GxReal F>
  GxVector3(int n, const F* v) {
    if (v) Assign(n, v);
  }
  template <class... R>
    requires(sizeof...(R) >= 2)
  GxVector3(int, double first, R... rest) {
    SetFrom(first, rest...);
  }
};

class GxVector4 : public GxVectorFixed<GxVector4, 4> {
 public:
  GxVector4() = default;  // components unset
  GxVector4(double x, double y, double z, double w) {
    m_v[0] = x;
    m_v[1] = y;
    m_v[2] = z;
    m_v[3] = w;
  }
  template <GxReal F>
  GxVector4(int n, const F* v) {
    if (v) Assign(n, v);
  }
  template <class... R>
    requires(sizeof...(R) >= 3)
  GxVector4(int, double first, R... rest) {
    SetFrom(first, rest...);
  }
};

// Scalar product, accumulated from 0.0 in index order.
inline double GxDot(const GxVector3& a, const GxVector3& b) {
  double s = 0.0;
  for (int i = 0; i < 3; ++i) s += a[i] * b[i];
  return s;
}

// Right-handed cross product: component i = a[i+1] b[i+2] - a[i+2] b[i+1], indices modulo 3.
inline GxVector3 GxCross(const GxVector3& a, const GxVector3& b) {
  return GxVector3(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}

// ============================================================================ variable-size vector

// A vector whose dimension is data. It owns its components; copies are deep and every assignment
// reallocates. Operands of a different dimension are never read or written past their storage:
// the binary operations work over the dimensions both vectors have.
class GxVectorN {
 public:
  GxVectorN() = default;
  GxVectorN(int n, const double* v);
  GxVectorN(int n, const float* v);
  GxVectorN(const GxVectorN& o);
  // Dimension n; component 0 = first and components 1 .. n-1 from the further values (missing
  // ones are set to 0.0).
  template <class... R>
  GxVectorN(int n, double first, R... rest) {
    const double more[] = {first, static_cast<double>(rest)...};
    Fill(n, more, 1 + static_cast<int>(sizeof...(R)));
  }
  ~GxVectorN();

  int GetDim() const { return m_dim; }
  void SetDim(int n);
  double& operator[](int i) { return m_v[i]; }
  const double& operator[](int i) const { return m_v[i]; }

  GxVectorN& Assign(int n, const double* v);
  GxVectorN& Assign(int n, const float* v);
  template <class... R>
  GxVectorN& Assign(int n, double first, R... rest) {
    const double more[] = {first, static_cast<double>(rest)...};
    Fill(n, more, 1 + static_cast<int>(sizeof...(R)));
    return *this;
  }
  GxVectorN& operator=(const GxVectorN& o);

  GxVectorN& operator+=(const GxVectorN& o);
  GxVectorN& operator-=(const GxVectorN& o);
  GxVectorN& operator*=(double s);
  GxVectorN& operator/=(double s);
  GxVectorN operator+(const GxVectorN& o) const;
  GxVectorN operator-(const GxVectorN& o) const;
  GxVectorN operator-() const;
  GxVectorN operator*(double s) const;
  GxVectorN operator/(double s) const;
  // GxIsEq over this vector's dimension; the dimensions themselves are not compared, so a
  // shorter vector equals a longer one that starts with the same values. An operand shorter
  // than this vector is never equal.
  bool operator==(const GxVectorN& o) const;
  bool operator!=(const GxVectorN& o) const { return !(*this == o); }

  GxVectorN& Clamp(double lo, double hi);
  double Length2() const;
  double Length() const { return GxSqrt(Length2()); }
  void Normalize() { *this /= Length(); }
  void CopyTo(double* out) const;
  void CopyTo(float* out) const;

  static GxVectorN Zero(int dim);
  static GxVectorN UnitPlus(int dim);
  static GxVectorN UnitMoins(int dim);
  static GxVectorN InfiniPlus(int dim);
  static GxVectorN InfiniMoins(int dim);

 private:
  void Realloc(int n);                            // fresh, unset storage of n values
  void Fill(int n, const double* v, int count);  // Realloc(n), then v[0..count), then zeros

  int m_dim = 0;
  double* m_v = nullptr;
};

// ============================================================================ axis-aligned boxes

// A box as its minimum corner [0] and maximum corner [1]. The empty box has [0] = +infinite and
// [1] = -infinite, so growing it by the componentwise minimum and maximum with a point gives that
// point. Nothing here reorders corners except the two-point constructor.
template <class T>
class GxBBoxI {
 public:
  GxBBoxI() = default;
  explicit GxBBoxI(int dim) {
    m_c[0].SetDim(dim);
    m_c[1].SetDim(dim);
  }
  GxBBoxI(const T& a, const T& b) : m_c{a, a} {
    const int n = GxMin(a.GetDim(), b.GetDim());
    for (int i = 0; i < n; ++i) {
      m_c[0][i] = GxMin(a[i], b[i]);
      m_c[1][i] = GxMax(a[i], b[i]);
    }
  }

  T& operator[](int i) { return m_c[i]; }
  const T& operator[](int i) const { return m_c[i]; }

  static GxBBoxI Zero(int dim) { return GxBBoxI(T::Zero(dim), T::Zero(dim), 0); }
  static GxBBoxI Unit(int dim) { return GxBBoxI(T::UnitMoins(dim), T::UnitPlus(dim), 0); }
  static GxBBoxI Empty(int dim) { return GxBBoxI(T::InfiniPlus(dim), T::InfiniMoins(dim), 0); }
  static GxBBoxI Full(int dim) { return GxBBoxI(T::InfiniMoins(dim), T::InfiniPlus(dim), 0); }

 protected:
  GxBBoxI(const T& lo, const T& hi, int) : m_c{lo, hi} {}  // corners as given, unordered

  T m_c[2];
};

class GxBBox2 : public GxBBoxI<GxVector2> {
 public:
  GxBBox2() : GxBBoxI<GxVector2>(2) {}  // corners unset
  GxBBox2(const GxVector2& a, const GxVector2& b) : GxBBoxI<GxVector2>(a, b) {}
  GxBBox2(const GxBBoxI<GxVector2>& o) : GxBBoxI<GxVector2>(o) {}

  static GxBBox2 Zero(int) { return GxBBoxI<GxVector2>::Zero(2); }
  static GxBBox2 Unit(int) { return GxBBoxI<GxVector2>::Unit(2); }
  static GxBBox2 Empty(int) { return GxBBoxI<GxVector2>::Empty(2); }
  static GxBBox2 Full(int) { return GxBBoxI<GxVector2>::Full(2); }
};

class GxBBox3 : public GxBBoxI<GxVector3> {
 public:
  GxBBox3() : GxBBoxI<GxVector3>(3) {}  // corners unset
  GxBBox3(const GxVector3& a, const GxVector3& b) : GxBBoxI<GxVector3>(a, b) {}
  GxBBox3(const GxBBoxI<GxVector3>& o) : GxBBoxI<GxVector3>(o) {}

  static GxBBox3 Zero(int) { return GxBBoxI<GxVector3>::Zero(3); }
  static GxBBox3 Unit(int) { return GxBBoxI<GxVector3>::Unit(3); }
  static GxBBox3 Empty(int) { return GxBBoxI<GxVector3>::Empty(3); }
  static GxBBox3 Full(int) { return GxBBoxI<GxVector3>::Full(3); }
};

// Box of N-dimensional vectors; owns its corners' storage, copies are deep.
class GxBBoxN : public GxBBoxI<GxVectorN> {
 public:
  GxBBoxN() = default;
};

// ============================================================================ 3x3 matrix

// Row-major 3x3 matrix; m[i][j] is row i, column j. The default matrix is zero.
class GxMatrix3x3 {
 public:
  GxMatrix3x3() : m{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}} {}
  GxMatrix3x3(double m00, double m01, double m02, double m10, double m11, double m12, double m20,
              double m21, double m22)
      : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}} {}

  GxMatrix3x3& Assign(double m00, double m01, double m02, double m10, double m11, double m12,
                      double m20, double m21, double m22) {
    return *this = GxMatrix3x3(m00, m01, m02, m10, m11, m12, m20, m21, m22);
  }
  double* operator[](int i) { return m[i]; }
  const double* operator[](int i) const { return m[i]; }
  template <GxReal F>
  void CopyTo(F* out) const {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) out[3 * i + j] = static_cast<F>(m[i][j]);
  }

  GxMatrix3x3& operator+=(const GxMatrix3x3& b) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] += b.m[i][j];
    return *this;
  }
  GxMatrix3x3& operator-=(const GxMatrix3x3& b) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] -= b.m[i][j];
    return *this;
  }
  GxMatrix3x3& operator*=(const GxMatrix3x3& b) { return *this = *this * b; }
  GxMatrix3x3& operator*=(double s) {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) m[i][j] *= s;
    return *this;
  }
  GxMatrix3x3& operator/=(double s) { return *this *= 1.0 / s; }

  GxMatrix3x3 operator+(const GxMatrix3x3& b) const { return GxMatrix3x3(*this) += b; }
  GxMatrix3x3 operator-(const GxMatrix3x3& b) const { return GxMatrix3x3(*this) -= b; }
  GxMatrix3x3 operator-() const {
    GxMatrix3x3 r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r.m[i][j] = -m[i][j];
    return r;
  }
  GxMatrix3x3 operator*(const GxMatrix3x3& b) const {
    GxMatrix3x3 r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j];
    return r;
  }
  GxMatrix3x3 operator*(double s) const { return GxMatrix3x3(*this) *= s; }
  GxMatrix3x3 operator/(double s) const { return GxMatrix3x3(*this) /= s; }
  // Column product M . v.
  GxVector3 operator*(const GxVector3& v) const {
    return GxVector3(m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2],
                     m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
                     m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]);
  }

  bool operator==(const GxMatrix3x3& b) const {
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        if (!GxIsEq(m[i][j], b.m[i][j])) return false;
    return true;
  }
  bool operator!=(const GxMatrix3x3& b) const { return !(*this == b); }

  GxMatrix3x3 Transpose() const {
    return GxMatrix3x3(m[0][0], m[1][0], m[2][0], m[0][1], m[1][1], m[2][1], m[0][2], m[1][2], m[2][2]);
  }
  GxMatrix3x3 Adjoint() const;
  double Determinant() const;
  bool IsSingular() const { return GxIsZero(Determinant()); }
  // No singularity test: ask IsSingular first when the matrix may be singular.
  GxMatrix3x3 Inverse() const;

  // 2D point as the row (x, y, 1) on the left; translation in row 2.
  GxVector2 Transform(const GxVector2& p) const {
    return GxVector2(p[0] * m[0][0] + p[1] * m[1][0] + m[2][0], p[0] * m[0][1] + p[1] * m[1][1] + m[2][1]);
  }
  GxBBox2 Transform(const GxBBox2& b) const;

  static GxMatrix3x3 Identity() { return GxMatrix3x3(1, 0, 0, 0, 1, 0, 0, 0, 1); }
  static GxMatrix3x3 Rotate(double a);
  static GxMatrix3x3 Scale(double sx, double sy) { return GxMatrix3x3(sx, 0, 0, 0, sy, 0, 0, 0, 1); }
  static GxMatrix3x3 Translate(double tx, double ty) { return GxMatrix3x3(1, 0, 0, 0, 1, 0, tx, ty, 1); }

 private:
  double m[3][3];
};

// ============================================================================ 4x4 matrix

// Row-major 4x4 matrix for 3D homogeneous transforms of row vectors: p' = p . M with the
// translation in row 3; column 3 is ignored by the point transform and nothing is divided by w.
// The storage order is also OpenGL's array order (AssignGl/CopyToGL); Assign/CopyTo with arrays
// use the transposed, column-vector order. The default matrix is zero.
class GxMatrix4x4 {
 public:
  GxMatrix4x4() : m{} {}
  GxMatrix4x4(double m00, double m01, double m02, double m03, double m10, double m11, double m12,
              double m13, double m20, double m21, double m22, double m23, double m30, double m31,
              double m32, double m33)
      : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}} {}

  GxMatrix4x4& Assign(double m00, double m01, double m02, double m03, double m10, double m11,
                      double m12, double m13, double m20, double m21, double m22, double m23,
                      double m30, double m31, double m32, double m33) {
    return *this = GxMatrix4x4(m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33);
  }
  // Array position 4j + i holds m[i][j] (column-vector order).
  template <GxReal F>
  GxMatrix4x4& Assign(const F* a) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m[i][j] = static_cast<double>(a[4 * j + i]);
    return *this;
  }
  // Array position 4i + j holds m[i][j] (storage order, as OpenGL expects).
  template <GxReal F>
  GxMatrix4x4& AssignGl(const F* a) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m[i][j] = static_cast<double>(a[4 * i + j]);
    return *this;
  }
  template <GxReal F>
  void CopyTo(F* a) const {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) a[4 * j + i] = static_cast<F>(m[i][j]);
  }
  template <GxReal F>
  void CopyToGL(F* a) const {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) a[4 * i + j] = static_cast<F>(m[i][j]);
  }
  double* operator[](int i) { return m[i]; }
  const double* operator[](int i) const { return m[i]; }

  GxMatrix4x4& operator+=(const GxMatrix4x4& b) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m[i][j] += b.m[i][j];
    return *this;
  }
  GxMatrix4x4& operator-=(const GxMatrix4x4& b) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m[i][j] -= b.m[i][j];
    return *this;
  }
  GxMatrix4x4& operator*=(const GxMatrix4x4& b) { return *this = *this * b; }
  GxMatrix4x4& operator*=(double s) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) m[i][j] *= s;
    return *this;
  }
  GxMatrix4x4& operator/=(double s) { return *this *= 1.0 / s; }

  GxMatrix4x4 operator+(const GxMatrix4x4& b) const { return GxMatrix4x4(*this) += b; }
  GxMatrix4x4 operator-(const GxMatrix4x4& b) const { return GxMatrix4x4(*this) -= b; }
  GxMatrix4x4 operator-() const {
    GxMatrix4x4 r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) r.m[i][j] = -m[i][j];
    return r;
  }
  GxMatrix4x4 operator*(const GxMatrix4x4& b) const {
    GxMatrix4x4 r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        r.m[i][j] = m[i][0] * b.m[0][j] + m[i][1] * b.m[1][j] + m[i][2] * b.m[2][j] + m[i][3] * b.m[3][j];
    return r;
  }
  GxMatrix4x4 operator*(double s) const { return GxMatrix4x4(*this) *= s; }
  GxMatrix4x4 operator/(double s) const { return GxMatrix4x4(*this) /= s; }
  // Row product v . M, all four components.
  GxVector4 operator*(const GxVector4& v) const {
    GxVector4 r;
    for (int j = 0; j < 4; ++j) r[j] = v[0] * m[0][j] + v[1] * m[1][j] + v[2] * m[2][j] + v[3] * m[3][j];
    return r;
  }
  // Point transform: (x, y, z, 1) . M, column 3 not read.
  GxVector3 operator*(const GxVector3& p) const { return Transform(p); }
  GxVector3 Transform(const GxVector3& p) const {
    return GxVector3(p[0] * m[0][0] + p[1] * m[1][0] + p[2] * m[2][0] + m[3][0],
                     p[0] * m[0][1] + p[1] * m[1][1] + p[2] * m[2][1] + m[3][1],
                     p[0] * m[0][2] + p[1] * m[1][2] + p[2] * m[2][2] + m[3][2]);
  }
  GxBBox3 Transform(const GxBBox3& b) const;

  bool operator==(const GxMatrix4x4& b) const {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        if (!GxIsEq(m[i][j], b.m[i][j])) return false;
    return true;
  }
  bool operator!=(const GxMatrix4x4& b) const { return !(*this == b); }

  GxMatrix4x4 Transpose() const {
    GxMatrix4x4 r;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) r.m[i][j] = m[j][i];
    return r;
  }
  GxMatrix4x4 Adjoint() const;
  double Determinant() const;
  bool IsSingular() const { return GxIsZero(Determinant()); }
  // No singularity test: ask IsSingular first when the matrix may be singular.
  GxMatrix4x4 Inverse() const;

  // Splits the transform into scale, shear, rotation, translation and perspective (16 values);
  // false, with out untouched, when it cannot. The matrix itself is not changed.
  bool Unmatrix(double* out);

  static GxMatrix4x4 Identity() { return GxMatrix4x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1); }
  static GxMatrix4x4 Scale(double sx, double sy, double sz) {
    return GxMatrix4x4(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
  }
  static GxMatrix4x4 Translate(double tx, double ty, double tz) {
    return GxMatrix4x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, tx, ty, tz, 1);
  }
  // Points turn by -a about the axis through Transform (the column-vector matrix, transposed).
  static GxMatrix4x4 Rotate(double a, const GxVector3& axis);
  // Frame whose z axis is z and whose y axis lies in the plane of z and y; identity when the
  // pair is degenerate. The arguments are not changed.
  static GxMatrix4x4 RotationForZY(GxVector3& z, GxVector3& y);
  // Frame from z and x (determinant -1); identity when the pair is degenerate.
  static GxMatrix4x4 RotationForZX(GxVector3& z, GxVector3& x);

  // Cubic segment bases: Q(t) = (t^3, t^2, t, 1) . M . G.
  static GxMatrix4x4 BezierBasis();
  static GxMatrix4x4 BsplineBasis();
  static GxMatrix4x4 CatmullromBasis();
  static GxMatrix4x4 HermiteBasis();
  static GxMatrix4x4 TensedBSplineBasis(double a);
  static GxMatrix4x4 CardinalBasis(double a);
  static GxMatrix4x4 TauBasis(double b, double t);
  static GxMatrix4x4 BetaSplineBasis(double b1, double b2);

 private:
  double m[4][4];
};

// Matrix of any size (n rows, m columns) on the heap, row-major, with the row-vector convention
// of the library; above all the Jacobi eigen decomposition of symmetric matrices.
#pragma once

#include "gx.h"

class GxMatrixNxM {
 public:
  GxMatrixNxM() = default;
  // n x m; the values (row-major) are copied when not null, otherwise the elements are unset.
  GxMatrixNxM(int n, int m, const double* values);
  GxMatrixNxM(const GxMatrixNxM& o);
  explicit GxMatrixNxM(const GxMatrix3x3& a);
  explicit GxMatrixNxM(const GxMatrix4x4& a);
  ~GxMatrixNxM();

  GxMatrixNxM& Assign(int n, int m, const double* values);
  GxMatrixNxM& operator=(const GxMatrixNxM& o);
  // Resizes keeping the common top-left block; new elements are 0 (unset when there was no storage).
  void SetDimNM(int rows, int columns);
  int GetDimN() const { return m_n; }
  int GetDimM() const { return m_m; }
  double* operator[](int i) { return m_e + i * m_m; }
  const double* operator[](int i) const { return m_e + i * m_m; }
  void CopyTo(double* out) const;

  GxMatrixNxM& operator+=(const GxMatrixNxM& b);
  GxMatrixNxM& operator-=(const GxMatrixNxM& b);
  GxMatrixNxM& operator*=(double s);
  GxMatrixNxM& operator/=(double s);
  GxMatrixNxM& operator*=(const GxMatrixNxM& b);
  GxMatrixNxM operator+(const GxMatrixNxM& b) const;
  GxMatrixNxM operator-(const GxMatrixNxM& b) const;
  GxMatrixNxM operator-() const;
  GxMatrixNxM operator*(double s) const;
  GxMatrixNxM operator/(double s) const;
  GxMatrixNxM operator*(const GxMatrixNxM& b) const;
  // Row-vector product v . this (dimension m).
  GxVectorN operator*(const GxVectorN& v) const;
  // Affine transform of a point of dimension n - 1 (translation in the last row, no division).
  GxVectorN Transform(const GxVectorN& p) const;
  GxMatrixNxM Transpose() const;
  // This matrix without row i and column j.
  GxMatrixNxM CoMatrix(int i, int j) const;
  double Determinant() const;
  bool IsSingular() const { return GxIsZero(Determinant()); }
  GxMatrixNxM Adjoint() const;
  // No singularity test: ask IsSingular first.
  GxMatrixNxM Inverse() const;
  static GxMatrixNxM Identity(int n);

  // Cyclic Jacobi method for a symmetric matrix: eigenvalues in values (unsorted), eigenvector k
  // in column k of vectors. False for a non-square matrix or after 50 sweeps without convergence.
  bool Jacobi(GxMatrixNxM& vectors, GxVectorN& values) const;

 private:
  void Realloc(int n, int m);  // fresh, unset storage

  int m_n = 0;
  int m_m = 0;
  double* m_e = nullptr;
};

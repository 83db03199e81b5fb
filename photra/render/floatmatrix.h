// A small single-precision matrix for the perspective renderer's change of basis: the camera's
// right, up and view vectors as rows, inverted by cofactors. The recursive determinant costs n!
// products, which is nothing for the one 3 x 3 inversion a rendering needs.
#pragma once

#include <cstdint>
#include <memory>

#include "afx/cobject.h"

class CFloatMatrix : public CObject {
 public:
  // Elements not initialised.
  CFloatMatrix(int rows, int columns);
  // A 3 x 3 matrix filled in element order, column after column: a0..a2 the first column.
  CFloatMatrix(float a0, float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8);
  CFloatMatrix(const CFloatMatrix& other);
  CFloatMatrix& operator=(const CFloatMatrix& other);
  ~CFloatMatrix() override;

  int GetRows() const { return m_rows; }
  int GetColumns() const { return m_columns; }
  float At(int i, int j) const { return m_elements[i + j * m_rows]; }
  float& At(int i, int j) { return m_elements[i + j * m_rows]; }

  // Without row i and column j, the other elements in their order.
  CFloatMatrix Minor(int i, int j) const;
  // Expansion along the first column; square matrices (only the row count is read).
  float Determinant() const;
  CFloatMatrix Cofactors() const;
  CFloatMatrix Transpose() const;
  CFloatMatrix DividedBy(float value) const;
  // No test for a zero determinant: the renderer only inverts orthonormal bases.
  CFloatMatrix Inverse() const;

 private:
  std::unique_ptr<float[]> m_elements;
  uint16_t m_rows = 0;
  uint16_t m_columns = 0;
};

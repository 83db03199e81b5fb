/*
 * Keeps the elements of a matrix in one float array, column after column, and inverts it by
 * cofactors. Inverse chains Cofactors, Transpose and DividedBy; Cofactors takes the Determinant of
 * one Minor per element, and Determinant recurses through smaller minors until a single row is
 * left. Each of these steps returns a new matrix, so the operand stays as it was.
 */
#include "photra/render/floatmatrix.h"

#include <algorithm>

CFloatMatrix::CFloatMatrix(int rows, int columns)
    : m_elements(new float[static_cast<size_t>(std::max(rows * columns, 1))]),
      m_rows(static_cast<uint16_t>(rows)),
      m_columns(static_cast<uint16_t>(columns)) {}

CFloatMatrix::CFloatMatrix(float a0, float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8)
    : CFloatMatrix(3, 3) {
  const float values[9] = {a0, a1, a2, a3, a4, a5, a6, a7, a8};
  std::copy(values, values + 9, m_elements.get());
}

CFloatMatrix::CFloatMatrix(const CFloatMatrix& other) : CFloatMatrix(other.m_rows, other.m_columns) {
  std::copy(other.m_elements.get(), other.m_elements.get() + m_rows * m_columns, m_elements.get());
}

CFloatMatrix& CFloatMatrix::operator=(const CFloatMatrix& other) {
  // Without this test the reset below would discard the elements before they are copied.
  if (this == &other) return *this;
  m_rows = other.m_rows;
  m_columns = other.m_columns;
  m_elements.reset(new float[static_cast<size_t>(std::max(m_rows * m_columns, 1))]);
  std::copy(other.m_elements.get(), other.m_elements.get() + m_rows * m_columns, m_elements.get());
  return *this;
}

CFloatMatrix::~CFloatMatrix() = default;

CFloatMatrix CFloatMatrix::Minor(int i, int j) const {
  CFloatMatrix minor(m_rows - 1, m_columns - 1);
  // c and r walk the source, mc and mr the result; the latter two stand still on the dropped
  // column and row. Minor(1, 0) of a 3 x 3 matrix takes its element (0, 0) from At(0, 1).
  for (int c = 0, mc = 0; c < m_columns; ++c) {
    if (c == j) continue;
    for (int r = 0, mr = 0; r < m_rows; ++r) {
      if (r == i) continue;
      minor.At(mr++, mc) = At(r, c);
    }
    ++mc;
  }
  return minor;
}

float CFloatMatrix::Determinant() const {
  if (m_rows == 1) return m_elements[0];
  float sum = At(0, 0) * Minor(0, 0).Determinant();
  for (int i = 1; i < m_rows; ++i) {
    const float term = At(i, 0) * Minor(i, 0).Determinant();
    // Signs alternate down the column, starting with plus: rows (1, 2) and (3, 4) give 1 x 4 - 3 x
    // 2 = -2.
    sum += (i % 2) ? -term : term;
  }
  return sum;
}

CFloatMatrix CFloatMatrix::Cofactors() const {
  CFloatMatrix c(m_rows, m_columns);
  for (int i = 0; i < m_rows; ++i)
    for (int j = 0; j < m_columns; ++j) {
      const float d = Minor(i, j).Determinant();
      c.At(i, j) = ((i + j) % 2) ? -d : d;
    }
  return c;
}

CFloatMatrix CFloatMatrix::Transpose() const {
  CFloatMatrix t(m_columns, m_rows);
  for (int i = 0; i < m_rows; ++i)
    for (int j = 0; j < m_columns; ++j) t.At(j, i) = At(i, j);
  return t;
}

CFloatMatrix CFloatMatrix::DividedBy(float value) const {
  CFloatMatrix d(*this);
  for (int k = 0; k < m_rows * m_columns; ++k) d.m_elements[k] /= value;
  return d;
}

CFloatMatrix CFloatMatrix::Inverse() const { return Cofactors().Transpose().DividedBy(Determinant()); }

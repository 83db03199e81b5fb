#include "relief/zmstamp.h"

#include <cstring>

ZmStamp::ZmStamp(const ZmStamp& o) { *this = o; }

ZmStamp& ZmStamp::operator=(const ZmStamp& o) {
  if (this == &o) return *this;
  SetSize(o.m_columns, o.m_rows, o.m_width, o.m_height);
  if (m_cells)
    std::memcpy(m_cells, o.m_cells, sizeof(float) * static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows));
  m_lowest = o.m_lowest;
  m_highest = o.m_highest;
  return *this;
}

ZmStamp::~ZmStamp() { delete[] m_cells; }

void ZmStamp::SetSize(int columns, int rows, double width, double height) {
  m_columns = columns;
  m_rows = rows;
  m_width = width;
  m_height = height;
  delete[] m_cells;
  m_cells = nullptr;
  if (columns > 0 && rows > 0) m_cells = new float[static_cast<size_t>(columns) * static_cast<size_t>(rows)];
}

void ZmStamp::UpdateRange() {
  m_lowest = 1e30f;
  m_highest = -1e30f;
  if (!m_cells) return;
  const size_t n = static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows);
  for (size_t i = 0; i < n; ++i) {
    const float v = m_cells[i];
    if (v == 1e30f) continue;
    if (v < m_lowest) m_lowest = v;
    if (v > m_highest) m_highest = v;
  }
}

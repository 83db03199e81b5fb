/*
 * Rescales saved bar positions to the current screen, axis by axis; IsScaling guards each step, so
 * the divisors are positive.
 */
#include "kxdockstate.h"

#include "kxcontrolbarinfo.h"

namespace {
// a * b / c rounded to the nearest integer, in 64 bits.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
  int64_t num = static_cast<int64_t>(a) * b;
  int64_t den = c;
  if (den < 0) {
    num = -num;
    den = -den;
  }
  // Rounds the magnitude, then restores the sign, so halves move away from zero: -5 * 1 / 2 gives
  // -((5 + 1) / 2) = -3.
  const int64_t q = num >= 0 ? (num + den / 2) / den : -((-num + den / 2) / den);
  return static_cast<int32_t>(q);
}
}  // namespace

bool CDockState::IsScaling() const {
  return m_cxSaved > 0 && m_cySaved > 0 && m_cxScreen > 0 && m_cyScreen > 0 &&
         (m_cxSaved != m_cxScreen || m_cySaved != m_cyScreen);
}

void CDockState::ScalePoint(KxPoint& pt) const {
  if (!IsScaling()) return;
  pt.x = MulDivRound(pt.x, m_cxScreen, m_cxSaved);
  pt.y = MulDivRound(pt.y, m_cyScreen, m_cySaved);
}

void CDockState::ScaleRectPos(KxRect& rect) const {
  if (!IsScaling()) return;
  KxPoint pt{rect.left, rect.top};
  ScalePoint(pt);
  // Measured before left and top are overwritten.
  const int32_t cx = rect.right - rect.left, cy = rect.bottom - rect.top;
  rect.left = pt.x;
  rect.top = pt.y;
  rect.right = pt.x + cx;
  rect.bottom = pt.y + cy;
}

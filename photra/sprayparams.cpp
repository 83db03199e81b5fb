/*
 * Turns elapsed time into dots scattered in a disc, each in a colour drawn by weight. StartSprayAt
 * sets the time origin and zeroes the emitted count; NextDotAt then gives one dot a call until
 * that count matches the time. The draw needs m_total to be the sum of the first m_count weights,
 * which SetWeight does not update.
 */
#include "photra/sprayparams.h"

#include <chrono>
#include <cmath>

#include "win/crand.h"

CSprayParams::CSprayParams() : m_colours(1, 0), m_weights(1, 0) {}

void CSprayParams::Assign(const CSprayParams& other) {
  m_colours = other.m_colours;
  m_weights = other.m_weights;
  m_allocated = other.m_allocated;
  m_count = other.m_count;
  m_total = other.m_total;
  m_size = other.m_size;
  m_speed = other.m_speed;
  m_follow = other.m_follow;
}

void CSprayParams::SetColourCount(int count) {
  if (m_allocated < count) {
    m_colours.resize(static_cast<size_t>(count), 0);
    m_weights.resize(static_cast<size_t>(count), 0);
    m_allocated = static_cast<uint8_t>(count);
  } else {
    RecomputeTotal();
  }
  m_count = static_cast<uint8_t>(count);
}

void CSprayParams::RecomputeTotal() {
  m_total = 0;
  for (int i = 0; i < m_count; ++i) m_total += static_cast<unsigned>(m_weights[static_cast<size_t>(i)]);
}

long long CSprayParams::Now() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void CSprayParams::StartSprayAt(long long ticks) {
  m_start = ticks;
  m_emitted = 0;
}

void CSprayParams::FollowCurrentColour(int pixelValue) {
  if (m_follow == 1) m_colours[0] = pixelValue;
}

int CSprayParams::NextDotAt(photra::Point centre, photra::Point& out, long long ticks) {
  const int due = static_cast<int>(static_cast<double>(ticks - m_start) * m_speed / 1000.0);
  if (due == m_emitted) return photra::kNoDot;
  ++m_emitted;
  // The run-time library's 15-bit generator, whatever the platform's own range.
  const double t = static_cast<double>(qv::CrtRand()) * m_total / 32767.0;
  int chosen = 0;
  double sum = 0;
  // With weights 10 and 30, m_total is 40: t = 25 passes colour 0 (sum 10) and stops at colour 1
  // (sum 40).
  for (int i = 0; i < m_count; ++i) {
    sum += m_weights[static_cast<size_t>(i)];
    if (sum >= t) {
      chosen = i;
      break;
    }
  }
  // The radius itself is drawn evenly, not the area, so dots lie denser towards the centre.
  const double r = static_cast<double>(qv::CrtRand()) * m_size / 32767.0;
  const double a = static_cast<double>(qv::CrtRand()) * 2 * 3.141592654 / 32767.0;
  out.x = static_cast<int>(centre.x + std::cos(a) * r);
  out.y = static_cast<int>(centre.y + std::sin(a) * r);
  return m_colours[static_cast<size_t>(chosen)];
}

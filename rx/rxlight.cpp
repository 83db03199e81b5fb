/*
 * Answers, for a point to be shaded, which rays lead to a light, how far each may run before it
 * reaches the light, and what colour arrives. No light here weakens with distance, and occlusion
 * is not tested: the caller does that with the rays and reaches.
 */
#include "rx/rxlight.h"

#include <cmath>
#include <limits>

int RxLightOmni::IsLightForAPoint(const GxVector3& point, ImgColor& colour, RxRayon* rays, double* reaches) {
  rays[0].Init(point, m_position - point);
  reaches[0] = (m_position - point).Length();
  colour = m_colour;
  return 1;
}

int RxLightOmniBall::IsLightForAPoint(const GxVector3& point, ImgColor& colour, RxRayon* rays, double* reaches) {
  for (int i = 0; i < 8; ++i) {
    const GxVector3 offset((i & 1) ? m_radius : -m_radius, (i & 2) ? m_radius : -m_radius,
                           (i & 4) ? m_radius : -m_radius);
    rays[i].Init(point, m_position + offset - point);
    reaches[i] = (m_position + offset - point).Length();
  }
  // The full colour, not an eighth of it: the caller has to weigh it by the share of unblocked
  // rays.
  colour = m_colour;
  return 8;
}

void RxLightSpot::Init(const GxVector3& position, const GxVector3& target, const ImgColor& colour, double inner,
                       double outer) {
  m_position = position;
  m_direction = target - position;
  m_direction.Normalize();
  m_colour = colour;
  // Half the cone in radians: 90 degrees becomes 45, about 0.785.
  m_inner = inner * M_PI / 360.0;
  m_outer = outer * M_PI / 360.0;
}

int RxLightSpot::IsLightForAPoint(const GxVector3& point, ImgColor& colour, RxRayon* rays, double* reaches) {
  GxVector3 v = point - m_position;
  reaches[0] = v.Length();
  v.Normalize();
  const double angle = std::acos(v[0] * m_direction[0] + v[1] * m_direction[1] + v[2] * m_direction[2]);
  rays[0].Init(point, -v);
  if (!(angle <= m_outer)) return 0;
  // With half angles of 20 and 40 degrees, a point at 25 gets 1 - 5/20 = 0.75 of the colour. Equal
  // angles skip the fade, which would divide by zero.
  if (angle >= m_inner && m_outer > m_inner)
    colour = m_colour * static_cast<float>(1.0 - (angle - m_inner) / (m_outer - m_inner));
  else
    colour = m_colour;
  return 1;
}

int RxLightUnidir::IsLightForAPoint(const GxVector3& point, ImgColor& colour, RxRayon* rays, double* reaches) {
  rays[0].Init(point, -m_direction);
  // No blocker is too far away to cast a shadow.
  reaches[0] = std::numeric_limits<double>::infinity();
  colour = m_colour;
  return 1;
}

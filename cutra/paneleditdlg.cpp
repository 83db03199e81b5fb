// The panel outlines of a long plate machined window by window.
#include "paneleditdlg.h"

#include <algorithm>
#include <cmath>

#include "bandeditdlg_table.h"

namespace {
// The unit vector of v, or false when v has no direction.
bool Unit(double x, double y, CVect2D& out) {
  const double len = std::hypot(x, y);
  if (!(len > 0.0) || !std::isfinite(len)) return false;
  out = CVect2D(x / len, y / len);
  return true;
}
}  // namespace

BOOL CPanelOutline::AddPoint(const CVect2D& p) {
  if (GetCount() >= kMaxPoints) return FALSE;
  m_points.push_back(p);
  return TRUE;
}

void CPanelOutline::ReplaceLast(const CVect2D& p) {
  if (!m_points.empty()) m_points.back() = p;
}

CVect2D CPanelOutline::Lowest() const { return cutlines::Lowest(*this); }

CVect2D CPanelOutline::Highest() const { return cutlines::Highest(*this); }

// The average of the points; the origin for an outline without points.
CVect2D CPanelOutline::Centre() const {
  if (m_points.empty()) return CVect2D(0.0, 0.0);
  double x = 0, y = 0;
  for (const CVect2D& p : m_points) {
    x += p.x;
    y += p.y;
  }
  const double n = static_cast<double>(m_points.size());
  return CVect2D(x / n, y / n);
}

// Each point moves along the bisector of the normals of its two edges, so that both edges move by
// the distance. A point without a direction there (a neighbour on it, an outline turning back on
// itself) stays where it is.
void CPanelOutline::Offset(double distance) {
  const size_t n = m_points.size();
  if (n < 2) return;
  const std::vector<CVect2D> from = m_points;
  for (size_t i = 0; i < n; ++i) {
    const CVect2D& prev = from[(i + n - 1) % n];
    const CVect2D& here = from[i];
    const CVect2D& next = from[(i + 1) % n];
    CVect2D u, w, t;
    if (!Unit(-(here.y - prev.y), here.x - prev.x, u) || !Unit(-(next.y - here.y), next.x - here.x, w) ||
        !Unit(u.x + w.x, u.y + w.y, t))
      continue;
    const double along = std::fabs(u.x * t.x + u.y * t.y) * distance;
    m_points[i] = CVect2D(here.x + t.x * along, here.y + t.y * along);
  }
}

bool CPanelOutline::DiffersFromLast(const CVect2D& p) const {
  if (m_points.empty()) return false;
  return p.x != m_points.back().x || p.y != m_points.back().y;
}

CPanelSet::~CPanelSet() {
  for (CPanelOutline* outline : m_outlines) delete outline;
}

void CPanelSet::Load(const CutLineTable& table) { cutlines::Load(table, m_outlines); }

void CPanelSet::Store(CutLineTable& table) const { cutlines::Store(m_outlines, table); }

void CPanelSet::RemoveTooLarge(double winX, double winY) {
  for (auto it = m_outlines.begin(); it != m_outlines.end();) {
    const CVect2D low = (*it)->Lowest(), high = (*it)->Highest();
    if (high.x - low.x > winX + 1e-6 || high.y - low.y > winY + 1e-6) {
      delete *it;
      it = m_outlines.erase(it);
    } else {
      ++it;
    }
  }
}

void CPanelSet::OffsetAll(double distance) {
  for (CPanelOutline* outline : m_outlines) outline->Offset(distance);
}

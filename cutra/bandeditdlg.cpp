// The cut lines between the bands of a long plate, and the set that keeps them covering the job.
#include "bandeditdlg.h"

#include <algorithm>
#include <cmath>

#include "bandeditdlg_table.h"

BOOL CCutLine::AddPoint(const CVect2D& p) {
  if (GetCount() >= kMaxPoints) return FALSE;
  m_points.push_back(p);
  return TRUE;
}

void CCutLine::ReplaceLast(const CVect2D& p) {
  if (m_points.empty()) return;
  m_points.back() = p;
}

void CCutLine::Translate(const CVect2D& v) {
  for (CVect2D& p : m_points) {
    p.x += v.x;
    p.y += v.y;
  }
}

CVect2D CCutLine::Lowest() const { return cutlines::Lowest(*this); }

CVect2D CCutLine::Highest() const { return cutlines::Highest(*this); }

bool CCutLine::DiffersFromLast(const CVect2D& p) const {
  if (m_points.empty()) return false;
  return p.x != m_points.back().x || p.y != m_points.back().y;
}

CBandSet::~CBandSet() {
  for (CCutLine* line : m_lines) delete line;
}

// No band longer than the plate: a cut line too far above the previous one comes down, lines
// beyond the job go, and straight lines are added until the job is covered. The table that keeps
// the lines holds 100 of them, so no more are made; a plate without height adds none.
void CBandSet::Regularise() {
  double limit = m_plateHeight;
  for (CCutLine* line : m_lines) {
    const double lowest = line->Lowest().y;
    if (lowest > limit) {
      line->Translate(CVect2D(0.0, -(lowest - limit)));
      limit += m_plateHeight;
    } else {
      limit = lowest + m_plateHeight;
    }
  }
  for (auto it = m_lines.begin(); it != m_lines.end();) {
    if ((*it)->Lowest().y > m_jobLength) {
      delete *it;
      it = m_lines.erase(it);
    } else {
      ++it;
    }
  }
  if (!(m_plateHeight > 0.0) || !std::isfinite(m_plateHeight) || !std::isfinite(m_jobLength)) return;
  double start = m_lines.empty() ? m_plateHeight : m_lines.back()->Lowest().y + m_plateHeight;
  while (start < m_jobLength && static_cast<int>(m_lines.size()) < kMaxCutLines) {
    auto* line = new CCutLine;
    line->AddPoint(CVect2D(0.0, start));
    line->AddPoint(CVect2D(m_jobWidth, start));
    m_lines.push_back(line);
    start += m_plateHeight;
  }
}

void CBandSet::Load(const CutLineTable& table) { cutlines::Load(table, m_lines); }

void CBandSet::Store(CutLineTable& table) const { cutlines::Store(m_lines, table); }

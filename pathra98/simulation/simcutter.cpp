#include "simulation/simcutter.h"

#include <cmath>

#include "bdotool.h"
#include "simulation/simstock.h"

namespace {

// Deep enough for any arc the box test lets through; it only stops runaway data.
constexpr int kSimCutterMaxDepth = 24;
// Points of a sampled run drawn at once.
constexpr size_t kSimCutterRunPoints = 8192;

bool SimCutterFinite(const GxVector3& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

bool SimCutterDiffersXY(const GxVector3& a, const GxVector3& b) {
  return std::fabs(a[0] - b[0]) > 1e-9 || std::fabs(a[1] - b[1]) > 1e-9;
}

// The point a quarter turn counter-clockwise from a around the centre, on the circle of radius r.
GxVector3 SimCutterQuarterTurn(const GxVector3& a, const GxVector3& centre, double r) {
  const double vx = a[0] - centre[0], vy = a[1] - centre[1];
  GxVector3 m(centre[0] - vy, centre[1] + vx, centre[2]);
  const double len = (m - centre).Length();
  return len > 0.0 ? centre + (m - centre) * (r / len) : m;
}

// Sine of the counter-clockwise turn from a to b around the centre (negative beyond a half turn).
double SimCutterTurnSine(const GxVector3& a, const GxVector3& b, const GxVector3& centre) {
  const double ax = a[0] - centre[0], ay = a[1] - centre[1], bx = b[0] - centre[0], by = b[1] - centre[1];
  const double la = std::sqrt(ax * ax + ay * ay), lb = std::sqrt(bx * bx + by * by);
  if (!(la > 0.0) || !(lb > 0.0)) return 0.0;
  return (ax * by - ay * bx) / (la * lb);
}

}  // namespace

SimCutter::SimCutter()
    : m_prev(new SimProfile), m_q(new SimProfile), m_t(new SimProfile), m_first(new SimProfile),
      m_held(new SimProfile) {}

SimCutter::~SimCutter() = default;

void SimCutter::Attach(SimStock* grid) {
  Flush();
  m_pos = GxVector3(0.0, 0.0, 0.0);
  m_posValid = true;
  m_grid = grid;
  if (m_shape) m_shape->SetGrid(grid);
  if (!grid) return;
  m_boxMin = grid->GetMinCorner();
  m_boxMax = grid->GetMaxCorner();
  m_boxCentre = (m_boxMin + m_boxMax) / 2.0;
  m_boxSizeX = std::fabs(m_boxMax[0] - m_boxMin[0]);
  m_boxSizeY = std::fabs(m_boxMax[1] - m_boxMin[1]);
  m_topLimit = grid->GetTopZ() + 1e-9;
  UpdateClipBox();
}

void SimCutter::UpdateClipBox() {
  const double R = m_shape ? m_shape->Radius() : 0.0;
  m_clipMin = m_boxMin - GxVector3(R, R, 0.0);
  m_clipMax = m_boxMax + GxVector3(R, R, 0.0);
}

void SimCutter::SetCellSize(double c) {
  m_cellSize = c;
  m_arcTolerance = c / 10.0;
}

int SimCutter::StepFor(double R, double c) {
  if (!(R > 0.0)) return 2;
  const double x = 1.0 - c / (10.0 * R);
  if (!(x >= -1.0)) return 2;
  int step = static_cast<int>(2.0 * std::acos(x > 1.0 ? 1.0 : x) * 180.0 / 3.14159265358979323846);
  if (step < 2) step = 2;
  if (step > 45) step = 45;
  return step;
}

bool SimCutter::SetTool(const BdOTool& tool) {
  Flush();
  m_shape.reset(SimToolShape::Create(tool.GetToolType()));
  m_sampledRadius = 0.0;
  m_prevValid = false;
  m_needStamp = true;
  if (!m_shape) return false;
  m_shape->Setup(tool, m_grid);
  UpdateClipBox();
  m_shape->SetStep(StepFor(m_shape->Radius(), m_cellSize));
  m_sampledRadius = m_shape->RadialSurface(m_sampledSphere);
  if (!(m_sampledRadius > 0.0) || !std::isfinite(m_sampledRadius)) m_sampledRadius = 0.0;
  return true;
}

void SimCutter::RestAt(const GxVector3& p) {
  Flush();
  // A point that is no number (a damaged file) leaves no position: the next move starts anew.
  m_posValid = SimCutterFinite(p);
  m_pos = m_posValid ? p : m_pos;
  m_needStamp = true;
  m_prevValid = false;
}

[[gnu::always_inline]] inline int SimCutter::Outcode(const GxVector3& p) const {
  int code = 0;
  if (p[1] > m_clipMax[1])
    code |= 1;
  else if (p[1] < m_clipMin[1])
    code |= 2;
  if (p[0] > m_clipMax[0])
    code |= 4;
  else if (p[0] < m_clipMin[0])
    code |= 8;
  return code;
}

bool SimCutter::Clip(GxVector3& a, GxVector3& b) const {
  int ca = Outcode(a), cb = Outcode(b);
  for (int guard = 0; guard < 8; ++guard) {
    if (!(ca | cb)) return true;
    if (ca & cb) return false;
    const int code = ca ? ca : cb;
    double t;
    if (code & 1)
      t = (m_clipMax[1] - a[1]) / (b[1] - a[1]);
    else if (code & 2)
      t = (m_clipMin[1] - a[1]) / (b[1] - a[1]);
    else if (code & 4)
      t = (m_clipMax[0] - a[0]) / (b[0] - a[0]);
    else
      t = (m_clipMin[0] - a[0]) / (b[0] - a[0]);
    GxVector3 p = a + (b - a) * t;
    // The crossed bound exactly, not within rounding of it.
    if (code & 1)
      p[1] = m_clipMax[1];
    else if (code & 2)
      p[1] = m_clipMin[1];
    else if (code & 4)
      p[0] = m_clipMax[0];
    else
      p[0] = m_clipMin[0];
    if (code == ca) {
      a = p;
      ca = Outcode(a);
    } else {
      b = p;
      cb = Outcode(b);
    }
  }
  return !(ca | cb);
}

void SimCutter::LineTo(const GxVector3& p) {
  if (!m_shape || !m_grid || !m_posValid || !SimCutterFinite(p)) {
    RestAt(p);
    return;
  }
  GxVector3 a = m_pos, b = p;
  if (!Clip(a, b) || (a[2] > m_topLimit && b[2] > m_topLimit) || !SimCutterDiffersXY(a, b)) {
    // A tool lifted straight out of the material leaves its whole shape at the foot of the lift,
    // which no later stamp reaches (the next start record finds it above the stock).
    if ((m_prevValid || m_holding) && !SimCutterDiffersXY(m_pos, p) && p[2] > m_pos[2]) Finish();
    RestAt(p);
    return;
  }
  Sweep(a, b);
  if (m_needStamp) {
    m_needStamp = false;
    if (IsInside(a)) m_shape->Stamp(a, 0);
  }
  m_pos = p;
}

void SimCutter::ArcTo(const GxVector3& end, const GxVector3& centre, bool counterClockwise) {
  Flush();
  if (!m_shape || !m_grid || !m_posValid || !SimCutterFinite(end) || !SimCutterFinite(centre)) {
    RestAt(end);
    return;
  }
  const double r = (end - centre).Length();
  const double r0 = (m_pos - centre).Length();
  const bool samePoint = std::fabs(end[0] - m_pos[0]) < 1e-6 && std::fabs(end[1] - m_pos[1]) < 1e-6 &&
                         std::fabs(end[2] - m_pos[2]) < 1e-6;
  if (std::fabs(r - r0) > 1e-6 || samePoint) {
    LineTo(end);
    return;
  }
  if (std::fabs(centre[0] - m_boxCentre[0]) > r + m_boxSizeX || std::fabs(centre[1] - m_boxCentre[1]) > r + m_boxSizeY) {
    RestAt(end);
    return;
  }
  if (m_needStamp) {
    m_needStamp = false;
    if (IsInside(m_pos)) m_shape->Stamp(m_pos, 0);
  }
  SimProfile& first = *m_first;
  first.count = 0;
  if (counterClockwise) {
    SplitArc(m_pos, end, centre, r, first);
  } else {
    // Traversed backwards, so that every piece turns counter-clockwise.
    SimProfile& t = *m_t;
    t = *m_prev;
    t.Reverse();
    const bool w = m_prevValid;
    m_prevValid = false;
    SplitArc(end, m_pos, centre, r, first);
    if (w && m_prevValid) m_shape->Transition(m_pos, t, *m_prev);
    if (m_prevValid) {
      first.Reverse();
      *m_prev = first;
    }
  }
  m_pos = end;
}

void SimCutter::SplitArc(const GxVector3& a, const GxVector3& b, const GxVector3& centre, double r,
                         SimProfile& first) {
  GxVector3 m;
  if (SimCutterTurnSine(a, b, centre) >= 1e-9) {
    m = (a + b) / 2.0;
    const double len = (m - centre).Length();
    if (len > 0.0) m = centre + (m - centre) * (r / len);
  } else {
    m = SimCutterQuarterTurn(a, centre, r);
  }
  bool firstPending = true;
  ArcPiece(a, m, centre, r, first, firstPending);
  ArcPiece(m, b, centre, r, first, firstPending);
}

void SimCutter::ArcPiece(const GxVector3& a, const GxVector3& b, const GxVector3& centre, double r,
                         SimProfile& first, bool& firstPending) {
  struct Piece {
    GxVector3 a, b;
    int depth;
  };
  // Pieces in order of travel: an explicit stack, the later half pushed first.
  Piece stack[kSimCutterMaxDepth * 2 + 4];
  int top = 0;
  stack[top++] = {a, b, 0};
  while (top > 0) {
    const Piece pc = stack[--top];
    if (pc.depth < kSimCutterMaxDepth) {
      // A piece of a half turn or more: its chord middle lies on the wrong side of the centre (or
      // on it), so it is split a quarter turn from its start.
      const bool wide = SimCutterTurnSine(pc.a, pc.b, centre) < 1e-9 && (pc.b - pc.a).Length() > r;
      GxVector3 m = (pc.a + pc.b) / 2.0;
      const double dist = (m - centre).Length();
      if (wide || r - dist > m_arcTolerance) {
        if (wide || !(dist > 0.0))
          m = SimCutterQuarterTurn(pc.a, centre, r);
        else
          m = centre + (m - centre) * (r / dist);
        stack[top++] = {m, pc.b, pc.depth + 1};
        stack[top++] = {pc.a, m, pc.depth + 1};
        continue;
      }
    }
    GxVector3 ca = pc.a, cb = pc.b;
    if (!Clip(ca, cb)) {
      m_needStamp = true;
      m_prevValid = false;
      continue;
    }
    if ((ca[2] <= m_topLimit || cb[2] <= m_topLimit) && SimCutterDiffersXY(ca, cb)) {
      SimProfile& q = *m_q;
      m_shape->ProfileFor(ca, cb, q);
      m_shape->SweepProfile(ca, q, cb);
      if (m_prevValid) m_shape->Transition(pc.a, *m_prev, q);
      if (firstPending) {
        first = q;
        firstPending = false;
      }
      std::swap(m_prev, m_q);
      m_prevValid = true;
    }
    if (m_needStamp) {
      m_needStamp = false;
      if (IsInside(ca)) m_shape->Stamp(ca, 0);
    }
  }
}

void SimCutter::Sweep(const GxVector3& a, const GxVector3& b) {
  if (m_holding) {
    // The silhouettes are made only for a move along the held one's line (and for strips that
    // are swept): a run of short turning moves needs none.
    if (a[0] == m_heldB[0] && a[1] == m_heldB[1] && a[2] == m_heldB[2] &&
        SimContinuesDirection(m_heldB - m_heldA, b - a)) {
      HeldProfile();
      m_shape->ProfileFor(a, b, *m_q);
      if (m_q->SameAs(*m_held)) {
        m_heldB = b;
        return;
      }
      DrawHeld();
      std::swap(m_q, m_held);
      m_heldA = a;
      m_heldB = m_heldFirstB = b;
      m_heldProfile = true;
      m_holding = true;
      return;
    }
    DrawHeld();
  }
  m_heldA = a;
  m_heldB = m_heldFirstB = b;
  m_heldProfile = false;
  m_holding = true;
}

void SimCutter::HeldProfile() {
  if (m_heldProfile) return;
  m_shape->ProfileFor(m_heldA, m_heldFirstB, *m_held);
  m_heldProfile = true;
}

void SimCutter::DrawHeld() {
  m_holding = false;
  if (!m_shape || !m_grid) return;
  const double dx = m_heldB[0] - m_heldA[0], dy = m_heldB[1] - m_heldA[1];
  if (m_sampledRadius > 0.0 && dx * dx + dy * dy < m_cellSize * m_cellSize) {
    // Shorter than a cell: the tool's surface at both ends instead of the strip and its corners.
    // Within a run the start is the end of the strip before, already a point of the run.
    if (m_prevValid || m_run.empty()) AddSample(m_heldA, m_prevValid);
    AddSample(m_heldB, false);
    m_prevValid = false;
    return;
  }
  // A strip starting where the run ends: the run's last point exactly.
  if (m_runTail) {
    m_run.push_back(m_tail);
    m_runTail = false;
    m_runLastKept = true;
  }
  HeldProfile();
  m_shape->SweepProfile(m_heldA, *m_held, m_heldB);
  if (m_prevValid) {
    m_shape->Transition(m_heldA, *m_held, *m_prev);
    // The corner fill turns the silhouettes about the axis only: where the slope changes by a
    // step or more (a ramp or a plunge meeting the floor) the tool's underside is stamped whole.
    const int ds = m_held->slope - m_prev->slope;
    if (ds >= m_shape->Step() || -ds >= m_shape->Step()) m_shape->Stamp(m_heldA, m_held->heading);
  }
  std::swap(m_prev, m_held);
  m_prevValid = true;
}

void SimCutter::AddSample(const GxVector3& p, bool keep) {
  if (m_run.size() >= kSimCutterRunPoints) DrawRun();
  m_runTail = false;
  const int col = m_grid->ColOf(p[0]), row = m_grid->RowOf(p[1]);
  if (!keep && !m_run.empty() && !m_runLastKept) {
    GxVector3& last = m_run.back();
    if (col == m_runLastCol && row == m_runLastRow) {
      // The same cell: the lower point stands for both; a higher last point is held back in
      // case the run ends on it.
      if (p[2] <= last[2]) {
        last = p;
      } else {
        m_tail = p;
        m_runTail = true;
      }
      return;
    }
  }
  m_run.push_back(p);
  m_runLastKept = keep;
  m_runLastCol = col;
  m_runLastRow = row;
}

void SimCutter::DrawRun() {
  if (m_runTail) m_run.push_back(m_tail);
  m_runTail = false;
  m_runLastKept = false;
  if (m_grid && !m_run.empty())
    m_grid->CutSampled(m_run.data(), static_cast<int>(m_run.size()), m_sampledRadius, m_sampledSphere);
  m_run.clear();
}

void SimCutter::Flush() {
  if (m_holding) DrawHeld();
  if (!m_run.empty() || m_runTail) DrawRun();
}

void SimCutter::Finish() {
  Flush();
  if (!m_shape || !m_grid || !m_posValid) return;
  if (IsInside(m_pos) && m_pos[2] <= m_topLimit) m_shape->Stamp(m_pos, m_prevValid ? m_prev->heading : 0);
}

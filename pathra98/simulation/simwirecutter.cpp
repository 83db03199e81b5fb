// The wire drawing of the simulated tool path and of the tools.
#include "simulation/simwirecutter.h"

#include <algorithm>
#include <cmath>

#include "bdotool.h"
#include "toolra.h"
#include "toutil.h"

namespace {

constexpr double kWirePi = 3.14159265358979323846;
constexpr double kWireEps = 1e-9;

double WireCos(int degrees) { return std::cos(degrees * kWirePi / 180); }
double WireSin(int degrees) { return std::sin(degrees * kWirePi / 180); }

GxVector3 WireRingPoint(const GxVector3& pos, double r, int degrees, double z) {
  return GxVector3(pos[0] + r * WireCos(degrees), pos[1] + r * WireSin(degrees), pos[2] + z);
}

class SimWireFlatTool : public SimWireToolShape {
 public:
  void Draw(const GxVector3& pos) override {
    WireDisc(pos, 0, R);
    WireBand(pos, 0, R, 10 * R, R);
  }
};

class SimWireVTool : public SimWireToolShape {
 public:
  void Draw(const GxVector3& pos) override {
    WireDisc(pos, 0, w);
    WireBand(pos, 0, w, H, R);
    WireBand(pos, H, R, 10 * R, R);
  }
};

class SimWireBallTool : public SimWireToolShape {
 public:
  void Draw(const GxVector3& pos) override {
    // A step of 20 gives n = 4 and rings at 22, 45, 67 and 90 degrees; the last is exact, since i
    // * 90 / n is 90 for i = n, so the wall starts on it at height rho.
    const int n = std::max(1, 90 / std::max(1, step));
    double zPrev = 0, rPrev = 0;
    for (int i = 1; i <= n; ++i) {
      const int t = i * 90 / n;
      const double z = rho * (1 - WireCos(t)), r = rho * WireSin(t);
      if (i == 1)
        WireDisc(pos, z, r);
      else
        WireBand(pos, zPrev, rPrev, z, r);
      zPrev = z;
      rPrev = r;
    }
    WireBand(pos, rho, rho, 10 * rho, rho);
  }
};

class SimWireTorusTool : public SimWireToolShape {
 public:
  void Setup(const BdOTool& tool, SimWireCanvas* canvas) override {
    SimWireToolShape::Setup(tool, canvas);
    // Five times as many rings as a quarter turn has steps: a step of 10 gives 45 rings, two
    // degrees apart.
    N = 450 / step;
  }
  void Draw(const GxVector3& pos) override {
    WireCornerRings(pos, N, 90, N);
    WireBand(pos, H, R, 10 * R, R);
  }
};

class SimWireRoundVTool : public SimWireToolShape {
 public:
  void Setup(const BdOTool& tool, SimWireCanvas* canvas) override {
    SimWireToolShape::Setup(tool, canvas);
    // A half angle of 89 degrees or more would leave no ring: one is kept.
    N = std::max(1, (90 - alpha) * 5 / step);
  }
  void Draw(const GxVector3& pos) override {
    // With alpha = 30 the rings sweep 60 degrees, the angle at which the rounding meets a flank 30
    // degrees off the axis without a kink.
    const int span = std::max(1, 90 - alpha);
    WireCornerRings(pos, N, span, N);
    const int t = N * span / N;
    WireBand(pos, rho * (1 - WireCos(t)), rho * WireSin(t) + w, H, R);
    WireBand(pos, H, R, 10 * R, R);
  }
};

}  // namespace

// ---- shapes

void SimWireToolShape::Setup(const BdOTool& tool, SimWireCanvas* canvas) {
  m_canvas = canvas;
  const TOutil& t = *tool.GetToolData();
  auto mm = [](double metres) { return std::isfinite(metres) ? metres * 1000 : 0.0; };
  R = mm(t.Diametre) / 2;
  w = mm(t.Troncature) / 2;
  rho = mm(t.RayonConge);
  H = mm(OutilGetH(&t));
  const double degrees = std::isfinite(t.Angle) ? t.Angle * 180 / kWirePi : 0;
  // Clamping before the cast keeps the conversion in range. Truncation turns 30.9 degrees into 30,
  // and k is taken from that whole angle too.
  alpha = static_cast<int>(std::clamp(degrees, -90.0, 90.0));
  k = std::tan(alpha * kWirePi / 180);
}

void SimWireToolShape::WireDisc(const GxVector3& pos, double z, double r) {
  // Dividing i * 360 by n spreads the remainder over the ring: a step of 25 gives 14 sides at 25,
  // 51, 77 degrees and so on, closing at 360.
  const int n = std::max(1, 360 / std::max(1, step));
  GxVector3 previous = WireRingPoint(pos, r, 0, z);
  for (int i = 1; i <= n; ++i) {
    const GxVector3 p = WireRingPoint(pos, r, i * 360 / n, z);
    m_canvas->DrawSegment(previous, p);
    m_canvas->DrawSegment(p, pos);
    previous = p;
  }
}

// Draws the ring at B and the lines from it to A, but not ring A itself, which is left to a disc
// or band drawn before.
void SimWireToolShape::WireBand(const GxVector3& pos, double zA, double rA, double zB, double rB) {
  const int n = std::max(1, 360 / std::max(1, step));
  GxVector3 previous = WireRingPoint(pos, rB, 0, zB);
  for (int i = 1; i <= n; ++i) {
    const int a = i * 360 / n;
    const GxVector3 b = WireRingPoint(pos, rB, a, zB);
    m_canvas->DrawSegment(previous, b);
    m_canvas->DrawSegment(b, WireRingPoint(pos, rA, a, zA));
    previous = b;
  }
}

void SimWireToolShape::WireCornerRings(const GxVector3& pos, int count, int span, int last) {
  double zPrev = 0, rPrev = 0;
  for (int i = 1; i <= last; ++i) {
    const int t = i * span / count;
    const double z = rho * (1 - WireCos(t)), r = rho * WireSin(t) + w;
    if (i == 1)
      WireDisc(pos, z, r);
    else
      WireBand(pos, zPrev, rPrev, z, r);
    zPrev = z;
    rPrev = r;
  }
}

// ---- the path tracer

int SimWireStep(double cellSize, double radius) {
  // The angle whose chord stays within one cell size of the circle: a cell of 0.1 and a radius of
  // 3 give 2 * acos(0.9667), about 29.7 degrees, so 29. The clamp leaves rings of 8 to 18 sides.
  const double degrees = 2 * std::acos(1 - cellSize / radius) * 180 / kWirePi;
  if (!std::isfinite(degrees)) return 20;
  return std::clamp(static_cast<int>(degrees), 20, 45);
}

SimWireCutter::SimWireCutter() = default;
SimWireCutter::~SimWireCutter() = default;

void SimWireCutter::Attach(SimWireCanvas* canvas, const GxVector3& boxMin, const GxVector3& boxMax, double topZ) {
  m_canvas = canvas;
  m_pos = GxVector3(0, 0, 0);
  m_boxMin = boxMin;
  m_boxMax = boxMax;
  m_boxCentre = GxVector3((boxMin[0] + boxMax[0]) / 2, (boxMin[1] + boxMax[1]) / 2, (boxMin[2] + boxMax[2]) / 2);
  m_boxSizeX = boxMax[0] - boxMin[0];
  m_boxSizeY = boxMax[1] - boxMin[1];
  m_topLimit = topZ + kWireEps;
  // Clipping starts at the bare box; SetTool widens it by the tool radius and hands the canvas to
  // the shape, so SetTool has to follow each Attach.
  m_clipMin = boxMin;
  m_clipMax = boxMax;
}

void SimWireCutter::SetCellSize(double c) {
  m_cellSize = c;
  m_arcTolerance = c / 10;
}

bool SimWireCutter::SetTool(const BdOTool& tool) {
  // The old shape goes first, so an unsupported type leaves none; the clip borders are still
  // widened below, and the path can be drawn without a shape.
  m_shape.reset();
  switch (tool.GetToolData()->Type) {
    case BdO_Conique:
      m_shape = std::make_unique<SimWireVTool>();
      break;
    case BdO_Cylindrique:
    case BdO_Laser:
      m_shape = std::make_unique<SimWireFlatTool>();
      break;
    case BdO_Bol:
      m_shape = std::make_unique<SimWireBallTool>();
      break;
    case BdO_Torique:
      m_shape = std::make_unique<SimWireTorusTool>();
      break;
    case BdO_ToriConique:
      m_shape = std::make_unique<SimWireRoundVTool>();
      break;
    default:
      break;
  }
  const double diameter = tool.GetToolData()->Diametre;
  const double R = std::isfinite(diameter) ? diameter * 1000 / 2 : 0;
  m_clipMin = GxVector3(m_boxMin[0] - R, m_boxMin[1] - R, m_boxMin[2]);
  m_clipMax = GxVector3(m_boxMax[0] + R, m_boxMax[1] + R, m_boxMax[2]);
  if (!m_shape) return false;
  m_shape->Setup(tool, m_canvas);
  // Uses the stored cell size, so SetCellSize comes earlier. Setup has already run: discs and
  // bands follow this step, while the ring counts N keep the step held during Setup.
  m_shape->step = SimWireStep(m_cellSize, R);
  return true;
}

int SimWireCutter::Step() const { return m_shape ? m_shape->step : 0; }

bool SimWireCutter::Clip(GxVector3& a, GxVector3& b) const {
  // Cohen-Sutherland clipping in x and y only; z is interpolated but not limited. a and b are
  // moved in place, possibly even when the result is false.
  auto code = [this](const GxVector3& p) {
    int c = 0;
    if (p[1] > m_clipMax[1]) c |= 1;
    else if (p[1] < m_clipMin[1]) c |= 2;
    if (p[0] > m_clipMax[0]) c |= 4;
    else if (p[0] < m_clipMin[0]) c |= 8;
    return c;
  };
  int ca = code(a), cb = code(b);
  for (int guard = 0; guard < 8; ++guard) {
    if (!(ca | cb)) return true;
    if (ca & cb) return false;
    const int out = ca ? ca : cb;
    GxVector3& p = ca ? a : b;
    const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    double t = 0;
    if (out & 1) t = (m_clipMax[1] - a[1]) / dy;
    else if (out & 2) t = (m_clipMin[1] - a[1]) / dy;
    else if (out & 4) t = (m_clipMax[0] - a[0]) / dx;
    else t = (m_clipMin[0] - a[0]) / dx;
    const GxVector3 q(a[0] + t * dx, a[1] + t * dy, a[2] + t * dz);
    p = q;
    // The clipped end lies on the border it was moved to, whatever the rounding says.
    if (out & 1) p[1] = m_clipMax[1];
    else if (out & 2) p[1] = m_clipMin[1];
    else if (out & 4) p[0] = m_clipMax[0];
    else p[0] = m_clipMin[0];
    (ca ? ca : cb) = code(p);
  }
  return false;
}

void SimWireCutter::LineTo(const GxVector3& p) {
  // Clip works on copies: m_pos takes the full end point, so after a move that leaves the box the
  // next one starts from the true position.
  GxVector3 a = m_pos, b = p;
  if (!Clip(a, b) || (a[2] > m_topLimit && b[2] > m_topLimit)) {
    MoveTo(p);
    return;
  }
  // A vertical move is seen end on: nothing to draw.
  if (std::fabs(a[0] - b[0]) > kWireEps || std::fabs(a[1] - b[1]) > kWireEps) m_canvas->DrawSegment(a, b);
  m_pos = p;
}

void SimWireCutter::ArcTo(const GxVector3& end, const GxVector3& centre, bool counterClockwise) {
  const double r = std::hypot(end[0] - centre[0], end[1] - centre[1]);
  const double r0 = std::hypot(m_pos[0] - centre[0], m_pos[1] - centre[1]);
  const bool same = std::fabs(end[0] - m_pos[0]) <= 1e-6 && std::fabs(end[1] - m_pos[1]) <= 1e-6 &&
                    std::fabs(end[2] - m_pos[2]) <= 1e-6;
  // Unequal radii or an end equal to the start are handled as a straight line. Equal x and y with
  // another z pass on and make one full helical turn.
  if (std::fabs(r - r0) > 1e-6 || same) {
    LineTo(end);
    return;
  }
  // An arc reaches at most r from its centre; using the full box size, not half of it, leaves a
  // margin around the box.
  if (std::fabs(m_boxCentre[0] - centre[0]) > r + m_boxSizeX || std::fabs(m_boxCentre[1] - centre[1]) > r + m_boxSizeY) {
    MoveTo(end);
    return;
  }
  // Counter-clockwise from the start of the turn to its end: from here to the end point, or back
  // from the end point for a clockwise arc.
  const GxVector3& from = counterClockwise ? m_pos : end;
  const GxVector3& to = counterClockwise ? end : m_pos;
  const double a0 = std::atan2(from[1] - centre[1], from[0] - centre[0]);
  // The loops below bring the difference above 0 and up to one full turn: from 170 to -170 degrees
  // it is -340 and becomes 20.
  double sweep = std::atan2(to[1] - centre[1], to[0] - centre[0]) - a0;
  while (sweep <= 0) sweep += 2 * kWirePi;
  while (sweep > 2 * kWirePi) sweep -= 2 * kWirePi;
  // The first split: at the middle below a half turn, else a quarter turn from the start.
  const double split = sweep < kWirePi ? sweep / 2 : kWirePi / 2;
  const double zMid = from[2] + (to[2] - from[2]) * split / sweep;
  ArcPiece(centre, r, a0, a0 + split, from[2], zMid, 0);
  ArcPiece(centre, r, a0 + split, a0 + sweep, zMid, to[2], 0);
  // Either from or to refers to m_pos, so it may change only after both pieces are drawn.
  m_pos = end;
}

// Halves the piece until the chord's deviation is within tolerance. A quarter turn of radius 10
// with tolerance 0.01 is halved five times, into 32 chords. The depth limit ends the recursion
// even for a tolerance of 0.
void SimWireCutter::ArcPiece(const GxVector3& centre, double r, double a0, double a1, double z0, double z1, int depth) {
  // The chord's middle lies r cos(half angle) from the centre.
  if (depth < 24 && r - r * std::cos((a1 - a0) / 2) > m_arcTolerance) {
    const double am = (a0 + a1) / 2, zm = (z0 + z1) / 2;
    ArcPiece(centre, r, a0, am, z0, zm, depth + 1);
    ArcPiece(centre, r, am, a1, zm, z1, depth + 1);
    return;
  }
  GxVector3 a(centre[0] + r * std::cos(a0), centre[1] + r * std::sin(a0), z0);
  GxVector3 b(centre[0] + r * std::cos(a1), centre[1] + r * std::sin(a1), z1);
  if (Clip(a, b)) m_canvas->DrawSegment(a, b);  // drawn even above the stock
}

void SimWireCutter::ShowPosition() {
  if (m_canvas) m_canvas->MovePenTo(m_pos);
}

void SimWireCutter::DrawToolIfInside(const GxVector3& p) {
  if (!m_shape || !m_canvas) return;
  // The borders include the tool radius, so a tool whose axis is just outside the stock still
  // shows. Height is not tested.
  if (p[0] > m_clipMin[0] - kWireEps && p[1] > m_clipMin[1] - kWireEps && p[0] < m_clipMax[0] + kWireEps &&
      p[1] < m_clipMax[1] + kWireEps)
    m_shape->Draw(p);
}

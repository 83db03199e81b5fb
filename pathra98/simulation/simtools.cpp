/*
 * Turns a cutting tool and its moves into the quads and triangles that lower the stock's height
 * field. Create picks a shape for the tool's type code, and Setup must then run before anything is
 * drawn, because it stores the grid and the dimensions the rest reads. Stamp draws the tool's
 * underside at one point, ProfileFor gives the silhouette for a move's heading and slope,
 * SweepProfile extrudes that silhouette along the move, and Transition fills the corner between
 * two silhouettes at a shared point. Angles are whole degrees looked up in tables. Silhouettes of
 * one tool are matched point by point, so its flat and sloped forms must hold equally many points
 * in the same order.
 */
#include "simulation/simtools.h"

#include <cmath>
#include <cstring>

#include "bdotool.h"
#include "simulation/simstock.h"
#include "toolra.h"

namespace {

constexpr double kSimToolsPi = 3.14159265358979323846;

// Filled once when the plug-in is loaded.
struct SimDegreeTableSet {
  // Three full turns, so that sums of a heading, an offset and a sweep can be looked up without
  // reduction: Fan and Band reach at most 720 for headings up to 360.
  double cosv[1081];
  double sinv[1081];
  double tanv[1081];
  double acosv[2001];
  SimDegreeTableSet() {
    for (int a = 0; a <= 1080; ++a) {
      const double r = a * kSimToolsPi / 180.0;
      cosv[a] = std::cos(r);
      sinv[a] = std::sin(r);
      // At 90, 270, 450 and so on the tangent is replaced by a fixed huge positive value, so its
      // sign does not depend on how pi was rounded.
      tanv[a] = (a % 180) == 90 ? 1e30 : std::tan(r);
    }
    // Entry i belongs to the cosine (i - 1000) / 1000: entry 0 is -1, entry 1000 is 0 and entry
    // 2000 is 1.
    for (int i = 0; i <= 2000; ++i) acosv[i] = std::acos((i - 1000) / 1000.0);
  }
};
const SimDegreeTableSet simToolsTables;

// Whole degrees of an angle in radians, truncated toward zero.
int SimToolsDegrees(double radians) {
  const double d = radians * 180.0 / kSimToolsPi;
  // The range test keeps the cast to int defined; NaN fails both comparisons and also gives 0.
  // Truncation takes 26.57 to 26 and -26.57 to -26.
  return d > -1e6 && d < 1e6 ? static_cast<int>(d) : 0;
}

}  // namespace

namespace SimDegrees {
// These are only addresses; the values arrive when the constructor above runs, so a static
// initialiser in another source file must not read them.
const double* const cosTable = simToolsTables.cosv;
const double* const sinTable = simToolsTables.sinv;
const double* const tanTable = simToolsTables.tanv;
const double* const acosTable = simToolsTables.acosv;
}  // namespace SimDegrees

// Arc cosine in radians from the table, in steps of 0.001: x = 0.7 looks up an entry near 1700. An
// argument outside [-1, 1] is clamped to the nearer end, so 1.2 gives acos(1) = 0.
double AcosTable(double x) {
  int i = static_cast<int>(x * 1000.0 + 1000.0);
  if (i < 0) i = 0;
  if (i > 2000) i = 2000;
  return SimDegrees::acosTable[i];
}

// --------------------------------------------------------------------------------------- profile

SimProfile& SimProfile::operator=(const SimProfile& o) {
  // memcpy must not be given overlapping ranges, so self-assignment leaves first. Only the first
  // count points are copied; entries beyond them keep their old contents and must not be read.
  if (this == &o) return *this;
  count = o.count;
  slope = o.slope;
  heading = o.heading;
  flat = o.flat;
  const size_t n = static_cast<size_t>(count) * sizeof(double);
  std::memcpy(x, o.x, n);
  std::memcpy(y, o.y, n);
  std::memcpy(z, o.z, n);
  return *this;
}

// Turns the point order round so that the profile serves the opposite heading, kept below 360: 90
// becomes 270 and 180 becomes 0. The slope stays. Clearing flat means Transition will not skip a
// fill on account of this profile.
void SimProfile::Reverse() {
  heading += 180;
  if (heading >= 360) heading -= 360;
  for (int i = 0, j = count - 1; i < j; ++i, --j) {
    std::swap(x[i], x[j]);
    std::swap(y[i], y[j]);
    std::swap(z[i], z[j]);
  }
  flat = false;
}

// Compares the bytes of the points, so 0.0 and -0.0 count as different. A mismatch of that kind
// only makes Transition draw a corner it could have skipped. The flat flag is not compared.
bool SimProfile::SameAs(const SimProfile& o) const {
  if (count != o.count || slope != o.slope || heading != o.heading) return false;
  const size_t n = static_cast<size_t>(count) * sizeof(double);
  return std::memcmp(x, o.x, n) == 0 && std::memcmp(y, o.y, n) == 0 && std::memcmp(z, o.z, n) == 0;
}

// ---------------------------------------------------------------------------------- parameters

SimToolParams SimToolParamsOf(const BdOTool& tool) {
  const TOutil* t = tool.GetToolData();
  SimToolParams p;
  p.shape = t->Type;
  // The tool record holds metres, the simulation works in the toolpath files' millimetres.
  p.R = t->Diametre / 2.0 * 1000.0;
  // The angle is cut to whole degrees here, so a tool of 22.5 degrees is simulated as 22. The
  // lengths keep their full precision.
  p.alpha = SimToolsDegrees(t->Angle);
  p.w = t->Troncature / 2.0 * 1000.0;
  p.rho = t->RayonConge * 1000.0;
  p.H = OutilGetH(t) * 1000.0;
  return p;
}

// The caller owns the returned object and must call Setup on it before use. A type code not listed
// gives null.
SimToolShape* SimToolShape::Create(int shapeCode) {
  switch (shapeCode) {
    case BdO_Conique:
      return new SimVTool;
    case BdO_Cylindrique:
    case BdO_Laser:
      return new SimFlatTool;
    case BdO_Bol:
      return new SimBallTool;
    case BdO_Torique:
      return new SimTorusTool;
    case BdO_ToriConique:
      return new SimRoundVTool;
    default:
      return nullptr;
  }
}

// The grid is kept as a plain pointer and is not owned, so it must outlive its use here. The
// overrides call this first because they derive their own values from m_p.
void SimToolShape::Setup(const BdOTool& tool, SimStock* grid) {
  m_p = SimToolParamsOf(tool);
  m_grid = grid;
}

// Number of steps over a half turn, raised to an even number so that step m / 2 falls exactly on
// 90 degrees, the tool's axis in a flat silhouette. With m_step 20, 180 / 20 = 9 becomes 10.
// m_step must lie in 1..180, or the divisions by this count fail.
int SimToolShape::EvenHalfSteps() const {
  int m = 180 / m_step;
  if (m % 2) ++m;
  return m;
}

// Describes the rounded edge by n + 1 rings, from 0 degrees (the flat of radius w) to span
// degrees. The limit of 90 matches the 91-entry arrays in the Profile methods. Angles are whole
// degrees, so rings can coincide: span 60 with n 90 puts rings 0 and 1 both at 0 degrees.
void SimToolShape::SetRings(int span, int n) {
  if (n < 1) n = 1;
  if (n > 90) n = 90;
  m_n = n;
  for (int i = 0; i <= n; ++i) {
    const int th = i * span / n;
    m_ringAngle[i] = th;
    m_ringZ[i] = m_p.rho * (1.0 - CosDeg(th));
    m_ringR[i] = m_p.rho * SinDeg(th) + m_p.w;
    // Tangent of the angle between the ring's surface and the vertical, which SimToolsFacing
    // needs. At ring 0 the surface is level and the value is enormous, so any sloped move gets a
    // facing angle of 0 there.
    m_ringF[i] = SinDeg(90 - th) / CosDeg(90 - th);
  }
}

// ----------------------------------------------------------------------------- ring primitives

void SimToolShape::Fan(const GxVector3& pos, double z, double r, int h0) {
  // Headings may be negative; adding a turn keeps every angle below inside the tables.
  if (h0 < 0) h0 += 360;
  const int n = 360 / m_step;
  const double px = pos[0], py = pos[1], pz = pos[2] + z;
  GxVector3 tri[3];
  // The tip itself is the shared corner, so z = 0 draws a level disc and a larger z a cone opening
  // upward.
  tri[2] = pos;
  int a = h0;
  tri[0] = GxVector3(px + r * CosDeg(a), py + r * SinDeg(a), pz);
  for (int i = 1; i <= n; ++i) {
    // Each angle is computed afresh from i rather than by adding a step, so the last one is
    // exactly h0 + 360 and the ring closes even when m_step does not divide 360. With m_step 7, n
    // is 51 and the steps are 7 or 8 degrees.
    a = i * 360 / n + h0;
    tri[1] = GxVector3(px + r * CosDeg(a), py + r * SinDeg(a), pz);
    m_grid->DrawTriangle(tri);
    tri[0] = tri[1];
  }
}

// Joins two rings with quads. Both rings use the same angles, so the two chords of a quad are
// parallel and its four corners lie in one plane, as DrawQuad requires. Corners are carried over
// to the next quad, so neighbours share them exactly.
void SimToolShape::Band(const GxVector3& pos, double zA, double rA, double zB, double rB, int h0) {
  if (h0 < 0) h0 += 360;
  const int n = 360 / m_step;
  const double px = pos[0], py = pos[1];
  const double za = pos[2] + zA, zb = pos[2] + zB;
  GxVector3 q[4];
  int a = h0;
  GxVector3 prevA(px + rA * CosDeg(a), py + rA * SinDeg(a), za);
  GxVector3 prevB(px + rB * CosDeg(a), py + rB * SinDeg(a), zb);
  for (int i = 1; i <= n; ++i) {
    a = i * 360 / n + h0;
    const GxVector3 curA(px + rA * CosDeg(a), py + rA * SinDeg(a), za);
    const GxVector3 curB(px + rB * CosDeg(a), py + rB * SinDeg(a), zb);
    q[0] = prevB;
    q[1] = curB;
    q[2] = curA;
    q[3] = prevA;
    m_grid->DrawQuad(q);
    prevA = curA;
    prevB = curB;
  }
}

// ------------------------------------------------------------------------ sweeps and transitions

void SimToolShape::ProfileFor(const GxVector3& p0, const GxVector3& p1, SimProfile& out) {
  const double dx = p1[0] - p0[0], dy = p1[1] - p0[1], dz = p1[2] - p0[2];
  const double L = std::sqrt(dx * dx + dy * dy);
  // A move without horizontal travel has no heading. Count 0 makes SweepProfile and Transition
  // return without drawing; heading, slope and flat keep their old values and mean nothing then.
  if (L < 1e-9) {
    out.count = 0;
    return;
  }
  // A slope under one degree truncates to 0 and gets the flat silhouette, but SweepProfile still
  // uses the true end heights. A move of 10 across and 5 down has slope -26.
  const int slope = std::fabs(dz) < 1e-9 ? 0 : SimToolsDegrees(std::atan2(dz, L));
  int heading;
  if (std::fabs(dx) > 1e-9)
    heading = SimToolsDegrees(std::atan2(dy, dx));
  else
    heading = dy > 0 ? 90 : -90;
  // atan2 can return -pi; this turns -180 into 180, so that one direction has one heading and the
  // range is -179..180.
  if (heading < -179) heading += 360;
  Profile(heading, slope, out);
}

void SimToolShape::SweepProfile(const GxVector3& p0, const SimProfile& prof, const GxVector3& p1) {
  if (p0 == p1 || prof.count < 2) return;
  // Strips on segments of zero length draw nothing, and strips on segments that continue each
  // other in a straight line lie in one plane: they are drawn as one quad.
  const double* X = prof.x;
  const double* Y = prof.y;
  const double* Z = prof.z;
  GxVector3 q[4];
  int i = 0;
  const int last = prof.count - 1;
  while (i < last) {
    // Direction of the run's first segment. Later segments are compared with it and not with their
    // neighbour, so a gentle curve cannot drift bit by bit into one quad.
    double sx = X[i + 1] - X[i], sy = Y[i + 1] - Y[i], sz = Z[i + 1] - Z[i];
    if (sx == 0.0 && sy == 0.0 && sz == 0.0) {
      ++i;
      continue;
    }
    int j = i + 1;
    while (j < last) {
      const double tx = X[j + 1] - X[j], ty = Y[j + 1] - Y[j], tz = Z[j + 1] - Z[j];
      if (tx == 0.0 && ty == 0.0 && tz == 0.0) {
        ++j;
        continue;
      }
      if (!SimContinuesDirection(sx, sy, sz, tx, ty, tz)) break;
      ++j;
    }
    q[0] = GxVector3(p0[0] + X[i], p0[1] + Y[i], p0[2] + Z[i]);
    q[1] = GxVector3(p0[0] + X[j], p0[1] + Y[j], p0[2] + Z[j]);
    q[2] = GxVector3(p1[0] + X[j], p1[1] + Y[j], p1[2] + Z[j]);
    q[3] = GxVector3(p1[0] + X[i], p1[1] + Y[i], p1[2] + Z[i]);
    m_grid->DrawQuad(q);
    // The next run starts at the point where this one ended, so the strips meet without a gap.
    i = j;
  }
}

namespace {

// True when the closed outline turns one way only (edges of no length skipped).
bool SimToolsConvex(const double* x, const double* y, int n) {
  int sign = 0;
  double ex = 0.0, ey = 0.0;
  // Looks back from the end for a point that differs from the first, to get the edge leading into
  // point 0. If all points coincide there is no such edge and the outline is refused.
  int k = n - 1;
  while (k > 0 && x[k] == x[0] && y[k] == y[0]) --k;
  if (k == 0) return false;
  ex = x[0] - x[k];
  ey = y[0] - y[k];
  for (int i = 0; i < n; ++i) {
    const int j = i + 1 == n ? 0 : i + 1;
    const double fx = x[j] - x[i], fy = y[j] - y[i];
    if (fx == 0.0 && fy == 0.0) continue;
    const double cross = ex * fy - ey * fx;
    // Makes the tolerance relative to the edge lengths, so that rounding on nearly straight edges
    // is not taken for a turn, whatever the size of the tool.
    const double scale = (std::fabs(ex) + std::fabs(ey)) * (std::fabs(fx) + std::fabs(fy));
    if (cross > 1e-12 * scale) {
      if (sign < 0) return false;
      sign = 1;
    } else if (cross < -1e-12 * scale) {
      if (sign > 0) return false;
      sign = -1;
    } else if (ex * fx + ey * fy < 0.0) {
      return false;  // folds back on itself
    }
    ex = fx;
    ey = fy;
  }
  // An outline that never turns has no area and is refused as well.
  return sign != 0;
}

}  // namespace

void SimToolShape::FillBetween(const GxVector3& pos, const SimProfile& a, const SimProfile& b) {
  // Points are paired by index, and surplus points of the longer profile are ignored. Both must
  // therefore come from the same tool and step.
  const int n = a.count < b.count ? a.count : b.count;
  GxVector3 q[4];
  const double px = pos[0], py = pos[1], pz = pos[2];
  // Both profiles at one level: the quads lie in one plane and, when they make a convex region
  // (a half disc between a rim and a diameter), they are drawn as that one region.
  if (n >= 2) {
    // The heights are compared exactly. One point off the level sends the whole pair to the
    // separate quads below.
    const double z0 = a.z[0];
    bool level = true;
    for (int i = 0; i < n && level; ++i) level = a.z[i] == z0 && b.z[i] == z0;
    if (level) {
      FillLevelRun(pos, a, b, 0, n - 1, 0);
      return;
    }
  }
  for (int i = 0; i + 1 < n; ++i) {
    q[0] = GxVector3(px + b.x[i], py + b.y[i], pz + b.z[i]);
    q[1] = GxVector3(px + a.x[i], py + a.y[i], pz + a.z[i]);
    q[2] = GxVector3(px + a.x[i + 1], py + a.y[i + 1], pz + a.z[i + 1]);
    q[3] = GxVector3(px + b.x[i + 1], py + b.y[i + 1], pz + b.z[i + 1]);
    // Equal points on both sides make a quad of no area.
    if (q[0] == q[1] && q[2] == q[3]) continue;
    m_grid->DrawQuad(q);
  }
}

void SimToolShape::FillLevelRun(const GxVector3& pos, const SimProfile& a, const SimProfile& b, int i0, int i1,
                                int depth) {
  const double px = pos[0], py = pos[1], pz = pos[2] + a.z[0];
  int m = 0;
  // The outline runs forward along a and back along b, which closes it. It takes 2 * (i1 - i0 + 1)
  // points, so the outline arrays must hold twice a full profile.
  for (int i = i0; i <= i1; ++i, ++m) m_outlineX[m] = px + a.x[i], m_outlineY[m] = py + a.y[i];
  for (int i = i1; i >= i0; --i, ++m) m_outlineX[m] = px + b.x[i], m_outlineY[m] = py + b.y[i];
  if (SimToolsConvex(m_outlineX, m_outlineY, m)) {
    m_grid->DrawLevelPolygon(m_outlineX, m_outlineY, m, pz);
    return;
  }
  // Not convex (two diameters crossing at the tool's axis, say): its halves may be.
  if (depth < 4 && i1 - i0 >= 2) {
    // Both halves include point mid, so no gap opens between them. Two crossing diameters of 19
    // points split at point 9, the axis, into two sectors. The depth limit allows at most 16
    // pieces before the plain quads take over.
    const int mid = (i0 + i1) / 2;
    FillLevelRun(pos, a, b, i0, mid, depth + 1);
    FillLevelRun(pos, a, b, mid, i1, depth + 1);
    return;
  }
  GxVector3 q[4];
  for (int i = i0; i < i1; ++i) {
    q[0] = GxVector3(px + b.x[i], py + b.y[i], pz);
    q[1] = GxVector3(px + a.x[i], py + a.y[i], pz);
    q[2] = GxVector3(px + a.x[i + 1], py + a.y[i + 1], pz);
    q[3] = GxVector3(px + b.x[i + 1], py + b.y[i + 1], pz);
    if (q[0] == q[1] && q[2] == q[3]) continue;
    m_grid->DrawQuad(q);
  }
}

// Fills the corner at pos from silhouette a to silhouette b. It goes from a to the flat silhouette
// at a's heading, turns that in small steps to b's heading, then goes on to b. Neither argument
// may be m_work or m_work2, which are overwritten here.
void SimToolShape::Transition(const GxVector3& pos, const SimProfile& a, const SimProfile& b) {
  if (a.count < 2 || b.count < 2) return;
  // Two equal silhouettes (a move continuing at the same whole-degree heading and slope, flat or
  // sloped) meet without a corner: every profile between them is the same, and going through the
  // flat silhouette would only lay the tool's underside where the next strip passes anyway.
  if (a.SameAs(b)) return;
  // The turn takes the shorter way round. From -170 to 170 the difference of 340 becomes -20, and
  // interpolation starts at 190 instead of -170. An exact half turn always goes the positive way,
  // since -180 becomes 180.
  int dh = b.heading - a.heading;
  bool wrap = false;
  int hs = a.heading;
  if (dh > 180) {
    dh -= 360;
    hs = a.heading + 360;
    wrap = true;
  } else if (dh < -179) {
    dh += 360;
    hs = a.heading - 360;
    wrap = true;
  }
  const int ds = b.slope - a.slope;
  const int adh = dh < 0 ? -dh : dh, ads = ds < 0 ? -ds : ds;
  // The extra step keeps each change of heading or slope within about m_step degrees and n at
  // least 1, so the divisions by n are valid. A turn of 20 with m_step 10 gives n = 3.
  const int n = (adh > ads ? adh : ads) / m_step + 1;
  const SimProfile* cur = &a;
  SimProfile* next = &m_work;
  SimProfile* spare = &m_work2;
  for (int i = 0; i <= n; ++i) {
    int h;
    if (wrap) {
      h = ((n - i) * hs + i * b.heading) / n;
      // Brings the interpolated heading back to the usual range. On the way from 190 to 170, 183
      // becomes -177, while 176 goes up to 536 and back down to 176.
      if (h < 179) h += 360;
      if (h > 180) h -= 360;
    } else {
      h = ((n - i) * a.heading + i * b.heading) / n;
    }
    const int s = ((n - i) * a.slope + i * b.slope) / n;
    FlatProfile(h, s, *next);
    // Two flat silhouettes at one heading coincide whatever their slopes, so there is nothing
    // between them.
    if (!(cur->flat && next->flat && cur->heading == next->heading)) FillBetween(pos, *cur, *next);
    cur = next;
    // The two buffers alternate, so next never points at the silhouette that cur still needs.
    std::swap(next, spare);
  }
  FillBetween(pos, *cur, b);
}

// ------------------------------------------------------------------------------------- flat end

void SimFlatTool::Stamp(const GxVector3& pos, int heading) { Fan(pos, 0.0, m_p.R, heading); }

// The silhouette of a level move: the diameter across the heading, from the right side to the
// left. At heading 0 it runs from (0, -R) to (0, R).
void SimFlatTool::FlatProfile(int a, int slope, SimProfile& out) {
  const int count = 180 / m_step + 1;
  const double sx = SinDeg(a), cy = -CosDeg(a);
  out.count = 0;
  for (int i = 0; i < count; ++i) {
    const double c = m_p.R * CosDeg(i * 180 / (count - 1));
    out.Add(c * sx, c * cy, 0.0);
  }
  out.heading = a;
  out.slope = slope;
  out.flat = true;
}

// A climbing move leaves its lowest surface under the front half of the rim, a descending one
// under the rear half. Both run from the right side to the left like FlatProfile: at heading 0
// climbing passes 270, 360, 450 degrees and descending 270, 180, 90.
void SimFlatTool::Profile(int a, int b, SimProfile& out) {
  if (b == 0) {
    FlatProfile(a, 0, out);
    return;
  }
  const int m = 180 / m_step;
  out.count = 0;
  for (int i = 0; i <= m; ++i) {
    int phi;
    if (b < 0) {
      phi = a - i * 180 / m + 270;
      if (phi < 0) phi += 360;
    } else {
      phi = i * 180 / m + a + 270;
    }
    out.Add(m_p.R * CosDeg(phi), m_p.R * SinDeg(phi), 0.0);
  }
  out.heading = a;
  out.slope = b;
  out.flat = false;
}

// ----------------------------------------------------------------------------- cone, flat tip

void SimVTool::Setup(const BdOTool& tool, SimStock* grid) {
  SimToolShape::Setup(tool, grid);
  m_k = TanDeg(m_p.alpha);
}

void SimVTool::Stamp(const GxVector3& pos, int heading) {
  Fan(pos, 0.0, m_p.w, heading);
  Band(pos, 0.0, m_p.w, m_p.H, m_p.R, heading);
}

void SimVTool::FlatProfile(int a, int slope, SimProfile& out) {
  const int m = EvenHalfSteps(), n = m / 2;
  const double sa = SinDeg(a), ca = CosDeg(a);
  out.count = 0;
  // The same rim point is added n + 1 times so that the count equals that of Profile, where these
  // points spread along the rim. SweepProfile skips the segments of no length.
  for (int i = 0; i <= n; ++i) out.Add(m_p.R * sa, -m_p.R * ca, m_p.H);
  for (int i = 0; i <= m; ++i) {
    const double c = m_p.w * CosDeg(i * 180 / m);
    out.Add(c * sa, -c * ca, 0.0);
  }
  for (int i = 0; i <= n; ++i) out.Add(-m_p.R * sa, m_p.R * ca, m_p.H);
  out.heading = a;
  out.slope = slope;
  out.flat = true;
}

namespace {

// Half angle (degrees) of the part of a ring that faces a sloped move: trunc(acos|t|), 0 beyond 1.
int SimToolsFacing(double t) {
  t = std::fabs(t);
  if (t > 1.0) return 0;
  return SimToolsDegrees(AcosTable(t));
}

}  // namespace

void SimVTool::Profile(int a, int b, SimProfile& out) {
  if (b == 0) {
    FlatProfile(a, 0, out);
    return;
  }
  const int m = EvenHalfSteps(), n = m / 2;
  // e is where the silhouette runs down the cone's flank, and f is the rest of the quarter turn,
  // followed along the top rim. With a half angle of 45 and slope 30, t is about 0.577, so e = 54
  // and f = 36.
  const int e = SimToolsFacing(TanDeg(b) * m_k), f = 90 - e;
  const double R = m_p.R, H = m_p.H, w = m_p.w;
  out.count = 0;
  auto at = [&out](int phi, double r, double z) { out.Add(r * CosDeg(phi), r * SinDeg(phi), z); };
  if (b < 0) {
    for (int i = 0; i <= n; ++i) at(a - f * i / n + 270, R, H);
    // This arc starts and ends at the angles where the rim arcs stop, so the segments joining them
    // lie straight along the flank. When e is 0 it shrinks to one repeated point.
    for (int i = 0; i <= m; ++i) at(e + a - 2 * e * i / m + 180, w, 0.0);
    for (int i = 0; i <= n; ++i) at(a - e - f * i / n + 180, R, H);
  } else {
    for (int i = 0; i <= n; ++i) at(f * i / n + a + 270, R, H);
    for (int i = 0; i <= m; ++i) at(a + 2 * e * i / m - e + 360, w, 0.0);
    for (int i = 0; i <= n; ++i) at(e + f * i / n + a, R, H);
  }
  out.heading = a;
  out.slope = b;
  out.flat = false;
}

// ------------------------------------------------------------------------------------------ ball

void SimBallTool::Stamp(const GxVector3& pos, int heading) {
  // A step above 90 degrees still leaves one ring, which also keeps the divisions by n valid.
  const int n = 90 / m_step > 0 ? 90 / m_step : 1;
  const double rho = m_p.rho;
  double zPrev = rho * (1.0 - CosDeg(90 / n)), rPrev = rho * SinDeg(90 / n);
  Fan(pos, zPrev, rPrev, heading);
  for (int i = 2; i <= n; ++i) {
    const int th = i * 90 / n;
    const double z = rho * (1.0 - CosDeg(th)), r = rho * SinDeg(th);
    Band(pos, zPrev, rPrev, z, r, heading);
    zPrev = z;
    rPrev = r;
  }
}

// The silhouette is the lower half of the great circle at right angles to the direction of travel,
// with the sphere's centre rho above the tip. One formula serves every slope: at b = 0 the middle
// point is the tip itself, and at b = 30 it lies 0.5 rho forward and 0.134 rho up.
void SimBallTool::Profile(int a, int b, SimProfile& out) {
  const int m = EvenHalfSteps();
  const double ca = CosDeg(a), sa = SinDeg(a), cb = CosDeg(b), sb = SinDeg(b);
  const double rho = m_p.rho;
  out.count = 0;
  for (int i = 0; i <= m; ++i) {
    const int u = i * 180 / m;
    const double su = SinDeg(u), cu = CosDeg(u);
    out.Add(rho * (su * ca * sb - cu * sa), rho * (su * sa * sb + cu * ca), rho * (1.0 - su * cb));
  }
  out.heading = a;
  out.slope = b;
  out.flat = b == 0;
}

// ------------------------------------------------------------------------------------ bull-nose

void SimTorusTool::Setup(const BdOTool& tool, SimStock* grid) {
  SimToolShape::Setup(tool, grid);
  m_k = 0.0;
  // Five rings for each m_step of arc: with m_step 10 there are 45 rings, 2 degrees apart. Below 5
  // the limit in SetRings applies.
  SetRings(90, 450 / m_step);
}

void SimTorusTool::Stamp(const GxVector3& pos, int heading) {
  // The fan already reaches from the tip to ring 1, so the bands start there and ring 0 is not
  // drawn by itself.
  Fan(pos, m_ringZ[1], m_ringR[1], heading);
  for (int i = 2; i <= m_n; ++i) Band(pos, m_ringZ[i - 1], m_ringR[i - 1], m_ringZ[i], m_ringR[i], heading);
}

void SimTorusTool::FlatProfile(int a, int slope, SimProfile& out) {
  const int m = EvenHalfSteps();
  const double sa = SinDeg(a), ca = CosDeg(a);
  out.count = 0;
  // Goes down the rounding on the right side, across the flat and up the left side. Ring 0 meets
  // the ends of the flat, and SweepProfile passes over segments of no length.
  for (int i = m_n; i >= 0; --i) out.Add(m_ringR[i] * CosDeg(a + 270), m_ringR[i] * SinDeg(a + 270), m_ringZ[i]);
  for (int i = 0; i <= m; ++i) {
    const double c = m_p.w * CosDeg(i * 180 / m);
    out.Add(c * sa, -c * ca, 0.0);
  }
  for (int i = 0; i <= m_n; ++i) out.Add(m_ringR[i] * CosDeg(a + 90), m_ringR[i] * SinDeg(a + 90), m_ringZ[i]);
  out.heading = a;
  out.slope = slope;
  out.flat = true;
}

void SimTorusTool::Profile(int a, int b, SimProfile& out) {
  if (b == 0) {
    FlatProfile(a, 0, out);
    return;
  }
  const int m = EvenHalfSteps();
  const double tb = TanDeg(b);
  int ej[91] = {};
  // Each ring has its own grazing angle. At slope 30 the ring at 45 degrees gives 54, while the
  // ring at 20 degrees gives 0, because its surface is flatter than the move.
  for (int j = 0; j <= m_n; ++j) ej[j] = SimToolsFacing(tb * m_ringF[j]);
  const int e0 = ej[0];
  out.count = 0;
  auto at = [&out](int phi, double r, double z) { out.Add(r * CosDeg(phi), r * SinDeg(phi), z); };
  if (b < 0) {
    for (int j = m_n; j >= 0; --j) at(180 + ej[j] + a, m_ringR[j], m_ringZ[j]);
    // On a sloped move e0 is 0, so this adds one point m + 1 times. The repeats keep the indices
    // in step with FlatProfile.
    for (int i = 0; i <= m; ++i) at(e0 + 180 - 2 * e0 * i / m + a, m_p.w, 0.0);
    for (int j = 0; j <= m_n; ++j) at(180 - ej[j] + a, m_ringR[j], m_ringZ[j]);
  } else {
    for (int j = m_n; j >= 0; --j) at(360 - ej[j] + a, m_ringR[j], m_ringZ[j]);
    for (int i = 0; i <= m; ++i) at(2 * e0 * i / m + a + 360 - e0, m_p.w, 0.0);
    for (int j = 0; j <= m_n; ++j) at(ej[j] + a, m_ringR[j], m_ringZ[j]);
  }
  out.heading = a;
  out.slope = b;
  out.flat = false;
}

// ------------------------------------------------------------------------- cone, rounded tip

void SimRoundVTool::Setup(const BdOTool& tool, SimStock* grid) {
  SimToolShape::Setup(tool, grid);
  m_k = TanDeg(m_p.alpha);
  // A half angle of 89 degrees or more would leave no ring: one is always kept.
  const int span = 90 - m_p.alpha > 0 ? 90 - m_p.alpha : 1;
  // The rounding ends where it is tangent to the flank, 90 - alpha degrees up from the bottom. The
  // last ring's m_ringF is then tan(alpha), the same as m_k up to rounding, so rings and flank
  // give matching silhouette angles.
  SetRings(span, span * 5 / m_step);
}

void SimRoundVTool::Stamp(const GxVector3& pos, int heading) {
  Fan(pos, m_ringZ[1], m_ringR[1], heading);
  for (int i = 2; i <= m_n; ++i) Band(pos, m_ringZ[i - 1], m_ringR[i - 1], m_ringZ[i], m_ringR[i], heading);
  Band(pos, m_ringZ[m_n], m_ringR[m_n], m_p.H, m_p.R, heading);
}

void SimRoundVTool::FlatProfile(int a, int slope, SimProfile& out) {
  const int m = EvenHalfSteps(), n = m / 2;
  const double sa = SinDeg(a), ca = CosDeg(a);
  const double c270 = CosDeg(a + 270), s270 = SinDeg(a + 270), c90 = CosDeg(a + 90), s90 = SinDeg(a + 90);
  out.count = 0;
  // Repeated as in SimVTool::FlatProfile, to match the rim arcs of the sloped form.
  for (int i = 0; i <= n; ++i) out.Add(m_p.R * c270, m_p.R * s270, m_p.H);
  for (int i = m_n; i >= 0; --i) out.Add(m_ringR[i] * c270, m_ringR[i] * s270, m_ringZ[i]);
  for (int i = 0; i <= m; ++i) {
    const double c = m_p.w * CosDeg(i * 180 / m);
    out.Add(c * sa, -c * ca, 0.0);
  }
  for (int i = 0; i <= m_n; ++i) out.Add(m_ringR[i] * c90, m_ringR[i] * s90, m_ringZ[i]);
  for (int i = 0; i <= n; ++i) out.Add(m_p.R * c90, m_p.R * s90, m_p.H);
  out.heading = a;
  out.slope = slope;
  out.flat = true;
}

void SimRoundVTool::Profile(int a, int b, SimProfile& out) {
  if (b == 0) {
    FlatProfile(a, 0, out);
    return;
  }
  const int m = EvenHalfSteps(), n = m / 2;
  const double tb = TanDeg(b);
  // e belongs to the flank and places the ends of the rim arcs; the ej values place the points on
  // the rounding below it.
  const int e = SimToolsFacing(tb * m_k), f = 90 - e;
  int ej[91] = {};
  for (int j = 0; j <= m_n; ++j) ej[j] = SimToolsFacing(tb * m_ringF[j]);
  const int e0 = ej[0];
  const double R = m_p.R, H = m_p.H;
  out.count = 0;
  auto at = [&out](int phi, double r, double z) { out.Add(r * CosDeg(phi), r * SinDeg(phi), z); };
  if (b < 0) {
    // Order from right to left: rim arc, down the rounding, the flat, up the rounding, rim arc.
    // The climbing branch keeps this order and these counts, since FillBetween pairs either one
    // with the flat silhouette.
    for (int i = 0; i <= n; ++i) at(270 - f * i / n + a, R, H);
    for (int j = m_n; j >= 0; --j) at(180 + ej[j] + a, m_ringR[j], m_ringZ[j]);
    for (int i = 0; i <= m; ++i) at(e0 + 180 - 2 * e0 * i / m + a, m_p.w, 0.0);
    for (int j = 0; j <= m_n; ++j) at(180 - ej[j] + a, m_ringR[j], m_ringZ[j]);
    for (int i = 0; i <= n; ++i) at(f * i / n + a + 180 - e, R, H);
  } else {
    for (int i = 0; i <= n; ++i) at(f * i / n + 270 + a, R, H);
    for (int j = m_n; j >= 0; --j) at(360 - ej[j] + a, m_ringR[j], m_ringZ[j]);
    for (int i = 0; i <= m; ++i) at(2 * e0 * i / m + a + 360 - e0, m_p.w, 0.0);
    for (int j = 0; j <= m_n; ++j) at(ej[j] + a, m_ringR[j], m_ringZ[j]);
    for (int i = 0; i <= n; ++i) at(e + f * i / n + a, R, H);
  }
  out.heading = a;
  out.slope = b;
  out.flat = false;
}

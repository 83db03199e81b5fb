// The tool shapes of the material simulation: each tool of the tool database becomes a shape that
// stamps the whole tool at a point as rings of polygons, gives its silhouette across a direction
// of motion (so that a straight move becomes a strip of quads swept between the silhouettes at
// both ends), and fills the corner between two silhouettes. The stock keeps the lowest height per
// column, so the tool's lower envelope is what remains in it.
//
// Angles are whole degrees, lengths millimetres (the tool record's metres times 1000), heights of
// tool points upwards from the tool tip.
#pragma once

#include "gx.h"

class BdOTool;
class SimStock;

// ---- degree tables: cos, sin and tan of 0..1080 degrees, acos of -1..1 in steps of 0.001.
namespace SimDegrees {
extern const double* const cosTable;
extern const double* const sinTable;
extern const double* const tanTable;
extern const double* const acosTable;  // index trunc(x * 1000 + 1000), x in -1..1
inline int Wrap(int a) { return a >= 0 ? a % 360 : 360 - static_cast<int>((-static_cast<long long>(a)) % 360); }
}  // namespace SimDegrees

inline double CosDeg(int a) { return SimDegrees::cosTable[SimDegrees::Wrap(a)]; }
inline double SinDeg(int a) { return SimDegrees::sinTable[SimDegrees::Wrap(a)]; }
inline double TanDeg(int a) { return SimDegrees::tanTable[SimDegrees::Wrap(a)]; }
// acos in radians of x clamped to -1..1, from the table.
double AcosTable(double x);

// True when the segment d2 continues d1 in the same direction (so the two strips a sweep builds
// on them lie in one plane and join into one).
inline bool SimContinuesDirection(double x1, double y1, double z1, double x2, double y2, double z2) {
  const double cx = y1 * z2 - z1 * y2, cy = z1 * x2 - x1 * z2, cz = x1 * y2 - y1 * x2;
  const double l1 = x1 * x1 + y1 * y1 + z1 * z1, l2 = x2 * x2 + y2 * y2 + z2 * z2;
  if (x1 * x2 + y1 * y2 + z1 * z2 <= 0.0) return false;
  return cx * cx + cy * cy + cz * cz <= 1e-24 * l1 * l2;
}
inline bool SimContinuesDirection(const GxVector3& d1, const GxVector3& d2) {
  return SimContinuesDirection(d1[0], d1[1], d1[2], d2[0], d2[1], d2[2]);
}

// One silhouette: offsets from the tool tip, at most kMaxPoints points. Copies move only the
// points in use.
class SimProfile {
 public:
  static constexpr int kMaxPoints = 2000;

  SimProfile() = default;
  SimProfile(const SimProfile& o) { *this = o; }
  SimProfile& operator=(const SimProfile& o);

  int count = 0;
  int slope = 0;    // degrees
  int heading = 0;  // degrees
  // The points are those of the shape's flat silhouette at this heading (not a reversed copy):
  // two such profiles of one heading fill nothing between them.
  bool flat = false;
  double x[kMaxPoints];
  double y[kMaxPoints];
  double z[kMaxPoints];

  GxVector3 Point(int i) const { return GxVector3(x[i], y[i], z[i]); }
  void Add(double px, double py, double pz) {
    if (count >= kMaxPoints) return;
    x[count] = px;
    y[count] = py;
    z[count] = pz;
    ++count;
  }
  // heading + 180 (wrapped below 360) and the points in reverse order.
  void Reverse();
  // Same heading, slope and points.
  bool SameAs(const SimProfile& o) const;
};

// The tool's parameters read from its record, in millimetres and whole degrees.
struct SimToolParams {
  int shape = -1;       // the record's shape code
  double R = 0.0;       // half the diameter
  double H = 0.0;       // height of the cutting part
  int alpha = 0;        // half angle of the flank, degrees, truncated
  double w = 0.0;       // half the tip width
  double rho = 0.0;     // tip radius: ball, corner or rounded tip
};
SimToolParams SimToolParamsOf(const BdOTool& tool);

// The base of the five shapes.
class SimToolShape {
 public:
  virtual ~SimToolShape() = default;

  // Reads the parameters from the tool record and keeps the stock.
  virtual void Setup(const BdOTool& tool, SimStock* grid);
  // The whole tool with its tip at pos.
  virtual void Stamp(const GxVector3& pos, int heading) = 0;
  // The corner between two silhouettes at pos.
  virtual void Transition(const GxVector3& pos, const SimProfile& a, const SimProfile& b);
  // The silhouette for a move of that heading and slope.
  virtual void Profile(int heading, int slope, SimProfile& out) = 0;
  // The silhouette for a horizontal move; the slope is only recorded.
  virtual void FlatProfile(int heading, int slope, SimProfile& out) = 0;
  // The radius of the tool's surface as a level disc (sphere false) or a sphere around a centre
  // that radius above the tip; 0 when the shape is neither.
  virtual double RadialSurface(bool& sphere) const {
    sphere = false;
    return 0.0;
  }

  // The silhouette of the move p0 -> p1 (nothing, count 0, without horizontal extent).
  void ProfileFor(const GxVector3& p0, const GxVector3& p1, SimProfile& out);
  // Quads between the silhouette at p0 and at p1.
  void SweepProfile(const GxVector3& p0, const SimProfile& prof, const GxVector3& p1);
  // Quads between two silhouettes at one point.
  void FillBetween(const GxVector3& pos, const SimProfile& a, const SimProfile& b);

  void SetGrid(SimStock* grid) { m_grid = grid; }
  int Step() const { return m_step; }
  void SetStep(int step) { m_step = step > 0 ? step : 1; }
  const SimToolParams& Params() const { return m_p; }
  double Radius() const { return m_p.R; }

  // The shape of the tool's shape code, or null for a tool the simulation cannot cut with (the
  // profile tools and unknown codes).
  static SimToolShape* Create(int shapeCode);

 protected:
  // Ring primitives; h0 is the start azimuth.
  void Fan(const GxVector3& pos, double z, double r, int h0);
  void Band(const GxVector3& pos, double zA, double rA, double zB, double rB, int h0);
  // Rings of a rounded corner or tip: ring i at height rho (1 - cos thetaI), radius
  // rho sin thetaI + w, for thetaI = i * span / n.
  void SetRings(int span, int n);
  int EvenHalfSteps() const;  // 180 / step made even
  // Quads i0..i1 - 1 between two profiles at one level, drawn as convex regions where they make
  // one.
  void FillLevelRun(const GxVector3& pos, const SimProfile& a, const SimProfile& b, int i0, int i1, int depth);

  SimStock* m_grid = nullptr;
  int m_step = 10;
  SimToolParams m_p;
  double m_k = 0.0;  // tan of the flank's half angle
  int m_n = 0;       // ring count
  int m_ringAngle[91] = {};
  double m_ringZ[91] = {};
  double m_ringR[91] = {};
  double m_ringF[91] = {};
  SimProfile m_work;  // transition scratch
  SimProfile m_work2;
  // The outline of a fill between two level profiles.
  double m_outlineX[2 * SimProfile::kMaxPoints];
  double m_outlineY[2 * SimProfile::kMaxPoints];
};

class SimFlatTool : public SimToolShape {
 public:
  double RadialSurface(bool& sphere) const override {
    sphere = false;
    return m_p.R;
  }
  void Stamp(const GxVector3& pos, int heading) override;
  void Profile(int heading, int slope, SimProfile& out) override;
  void FlatProfile(int heading, int slope, SimProfile& out) override;
};

class SimVTool : public SimToolShape {
 public:
  void Setup(const BdOTool& tool, SimStock* grid) override;
  void Stamp(const GxVector3& pos, int heading) override;
  void Profile(int heading, int slope, SimProfile& out) override;
  void FlatProfile(int heading, int slope, SimProfile& out) override;
};

class SimBallTool : public SimToolShape {
 public:
  double RadialSurface(bool& sphere) const override {
    sphere = true;
    return m_p.rho;
  }
  void Stamp(const GxVector3& pos, int heading) override;
  void Profile(int heading, int slope, SimProfile& out) override;
  void FlatProfile(int heading, int slope, SimProfile& out) override { Profile(heading, 0, out), out.slope = slope; }
};

class SimTorusTool : public SimToolShape {
 public:
  void Setup(const BdOTool& tool, SimStock* grid) override;
  void Stamp(const GxVector3& pos, int heading) override;
  void Profile(int heading, int slope, SimProfile& out) override;
  void FlatProfile(int heading, int slope, SimProfile& out) override;
};

class SimRoundVTool : public SimToolShape {
 public:
  void Setup(const BdOTool& tool, SimStock* grid) override;
  void Stamp(const GxVector3& pos, int heading) override;
  void Profile(int heading, int slope, SimProfile& out) override;
  void FlatProfile(int heading, int slope, SimProfile& out) override;
};

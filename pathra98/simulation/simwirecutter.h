// The wire drawing of the NC simulation: the tool path as lines over the picture of the stock and
// the tool as a wire frame at a point, both handed as 3D segments to a canvas that projects and
// draws them (the simulation window's, or a test's).
//
// Lengths are millimetres (the tool record's metres times 1000), angles whole degrees.
#pragma once

#include <memory>

#include "gx.h"

class BdOTool;

// Where the wire cutter draws: segments and the pen's position in the stock's coordinates.
class SimWireCanvas {
 public:
  virtual ~SimWireCanvas() = default;
  virtual void DrawSegment(const GxVector3& a, const GxVector3& b) = 0;
  virtual void MovePenTo(const GxVector3& p) = 0;
};

// The tool's wire frame for one shape code.
class SimWireToolShape {
 public:
  virtual ~SimWireToolShape() = default;
  // Reads the shape's parameters from the tool record (millimetres, whole degrees).
  virtual void Setup(const BdOTool& tool, SimWireCanvas* canvas);
  virtual void Draw(const GxVector3& pos) = 0;

  int step = 10;  // degrees between the spokes of a ring

 protected:
  // The rim of the ring at height z of radius r with a spoke from each rim point to the tip.
  void WireDisc(const GxVector3& pos, double z, double r);
  // The rim of ring B with a line from each of its points down to ring A.
  void WireBand(const GxVector3& pos, double zA, double rA, double zB, double rB);
  // The rings of a rounded corner or tip from ring 1 to ring `last` (corner rings: heights
  // rho(1 - cos t), radii rho sin t + w).
  void WireCornerRings(const GxVector3& pos, int count, int span, int last);

  SimWireCanvas* m_canvas = nullptr;
  double R = 0, H = 0, w = 0, rho = 0, k = 0;
  int alpha = 0;
  int N = 1;  // rings of a rounded corner or tip
};

// The path tracer: follows the toolpath's moves as lines over the stock, and draws the tool.
class SimWireCutter {
 public:
  SimWireCutter();
  ~SimWireCutter();
  SimWireCutter(const SimWireCutter&) = delete;
  SimWireCutter& operator=(const SimWireCutter&) = delete;

  // The canvas and the stock's box (its minimum and maximum corners and its top).
  void Attach(SimWireCanvas* canvas, const GxVector3& boxMin, const GxVector3& boxMax, double topZ);
  void SetCellSize(double c);
  // The wire frame of the tool's shape; false, and no tool drawn, for a shape that has none (the
  // profile tool, codes past the known ones). The path is drawn either way.
  bool SetTool(const BdOTool& tool);

  void MoveTo(const GxVector3& p) { m_pos = p; }
  void LineTo(const GxVector3& p);
  void ArcTo(const GxVector3& end, const GxVector3& centre, bool counterClockwise);
  // The canvas's pen to the current point.
  void ShowPosition();
  // The tool's wire frame at p when p lies within the stock widened by the tool's radius.
  void DrawToolIfInside(const GxVector3& p);

  const GxVector3& Position() const { return m_pos; }
  int Step() const;
  bool HasShape() const { return m_shape != nullptr; }

 private:
  bool Clip(GxVector3& a, GxVector3& b) const;
  void ArcPiece(const GxVector3& centre, double r, double a0, double a1, double z0, double z1, int depth);

  SimWireCanvas* m_canvas = nullptr;
  std::unique_ptr<SimWireToolShape> m_shape;
  GxVector3 m_pos{0, 0, 0};
  GxVector3 m_boxMin{0, 0, 0}, m_boxMax{0, 0, 0}, m_boxCentre{0, 0, 0};
  double m_boxSizeX = 0, m_boxSizeY = 0, m_topLimit = 1e-9;
  GxVector3 m_clipMin{0, 0, 0}, m_clipMax{0, 0, 0};
  double m_cellSize = 0, m_arcTolerance = 0;
};

// The step of the tool's rings for a cell size: trunc(2 acos(1 - c / R) in degrees) within 20..45
// (20 when the formula gives no number).
int SimWireStep(double cellSize, double radius);

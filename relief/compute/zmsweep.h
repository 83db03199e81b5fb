// Sweeping a cross-section into a height map: the sampled curves (rails, compression curves,
// view outlines), the section placed at successive stations, the strip fill between two
// placements, the path engine (two rails, one rail with corners, tube) and the fit between a top
// and a lateral view.
//
// Every fill goes through ZmVectoriel::FillQuad, which keeps the higher of the present and the
// new height, so overlapping strips and a relief already in the grid combine by keeping the
// higher surface. Coordinates are world metres; a section curve's z is carried but only its x
// and y are read. Curves and sections keep ten spare places so that closing a curve appends in
// place, and assigning one onto another reuses its arrays when they are large enough: the engines
// copy placements for every station without allocating.
#pragma once

#include "gx/gx.h"

class ZmVectoriel;

class ZmSweepCurve {
 public:
  ZmSweepCurve() = default;
  ZmSweepCurve(const ZmSweepCurve& other) { *this = other; }
  ZmSweepCurve& operator=(const ZmSweepCurve& other);
  ~ZmSweepCurve();

  void SetPoints(int count, const GxVector3* points);
  void SetClosed(bool closed) { m_closed = closed; }
  bool IsClosed() const { return m_closed; }
  int GetCount() const { return m_count; }
  GxVector3 GetPoint(int i) const { return m_points[i]; }
  const GxVector3* GetPoints() const { return m_points; }
  void SetOffset(double offset) { m_offset = offset; }
  double GetOffset() const { return m_offset; }

  // The point at s of 0..1, running evenly over the vertex indices (not over arc length): the
  // first point below tolerance, the last above 1 - tolerance, linear between vertices.
  GxVector3 Evaluate(double s) const;
  // The point at x (or y) of a curve whose x (y) grows with the index, by bisection over the
  // vertices; outside the curve's range it extrapolates along the end segment.
  GxVector3 PointAtX(double x) const { return PointAtAxis(0, x); }
  GxVector3 PointAtY(double y) const { return PointAtAxis(1, y); }
  // The extreme y and the index of its first occurrence (-1 on an empty curve).
  double GetMinY(int& index) const;
  double GetMaxY(int& index) const;
  void Translate(const GxVector3& v);
  // Compression curve: x runs 0..1 over the curve, y becomes the height above the lowest point
  // less the offset, in world units. A closed curve gets its first point appended first.
  void NormalizeX();
  // Chain of a view outline: y runs 0..1; x is shifted to start at 0 only when asked.
  void NormalizeY(bool shiftX);
  // The extent of the points along x (0) or y (1); 0 for fewer than two points.
  double GetExtent(int axis) const;
  // The unit frame of a rail at vertex i: across is the horizontal left normal averaged over the
  // two segments meeting there, up the averaged upward normal. A closed curve repeats its first
  // point as its last, so the previous vertex of 0 is count - 2.
  void GetFrame(int i, GxVector3& across, GxVector3& up) const;

 private:
  GxVector3 PointAtAxis(int axis, double value) const;
  void Reserve(int count);
  void AppendFirst();

  GxVector3* m_points = nullptr;
  int m_count = 0;
  int m_capacity = 0;
  bool m_closed = false;
  double m_offset = 0.0;
};

class ZmSweepSection {
 public:
  ZmSweepSection() = default;
  ZmSweepSection(const ZmSweepSection& other) { *this = other; }
  ZmSweepSection& operator=(const ZmSweepSection& other);
  ~ZmSweepSection();

  void SetCurves(int count1, const GxVector3* curve1, int count2, const GxVector3* curve2);
  void SetClosed(bool closed) { m_closed = closed; }
  bool IsClosed() const { return m_closed; }
  void SetOneRail(bool oneRail) { m_oneRail = oneRail; }
  void SetHeightGiven(bool given) { m_heightGiven = given; }
  void SetT(double t) { m_t = t; }
  double GetT() const { return m_t; }

  // True when both curves have at least two points and an x extent of at least the tolerance:
  // only such a section can be normalised (its width is a divisor).
  bool CanNormalize() const;
  // Brings each curve to unit width and height: x from 0 to 1 (-0.5 to 0.5 when centred), y 1 at
  // the height extent above the origin, which is the leftmost point (anchorAtLeftmost) or the
  // lower left corner of the curve's box. A height below tolerance counts as 1.
  void Normalize(bool anchorAtLeftmost, bool centre);

  // Placements; the height argument counts only with heightGiven, else the section's own height
  // blended at t is used.
  void PlaceBetween(const GxVector3& a, const GxVector3& b, double height, bool mirror);
  void PlaceAlong(const GxVector3& at, const GxVector3& direction, double height, double scale, bool mirror);
  void PlaceFrame(const GxVector3& at, const GxVector3& across, const GxVector3& up, double height, bool mirror);

  int GetSegmentCount() const { return (m_count1 > m_count2 ? m_count1 : m_count2) - 1; }
  int GetCount1() const { return m_count1; }
  int GetCount2() const { return m_count2; }
  double GetWidth() const { return (1.0 - m_t) * m_width1 + m_t * m_width2; }
  double GetWidth1() const { return m_width1; }
  double GetHeight1() const { return m_height1; }
  double GetHeight() const { return m_height; }
  const GxVector3& GetAcross() const { return m_across; }
  const GxVector3& GetUp() const { return m_up; }
  const GxVector3& GetOrigin() const { return m_origin; }
  const GxVector3* GetCurve1() const { return m_curve1; }
  const GxVector3* GetCurve2() const { return m_curve2; }

  // Two points of the placed section: at parameters u0 and u1 of each curve (blended by t), or at
  // vertices i and i + 1 (the curves having equal counts).
  void EvaluateAt(double u0, double u1, GxVector3& p0, GxVector3& p1) const;
  void EvaluateIndex(int i, GxVector3& p0, GxVector3& p1) const;

 private:
  GxVector3 Land(double x, double y) const;
  void PlaceHeight(double height);

  GxVector3* m_curve1 = nullptr;
  int m_count1 = 0;
  int m_capacity1 = 0;
  GxVector3* m_curve2 = nullptr;
  int m_count2 = 0;
  int m_capacity2 = 0;
  bool m_closed = false;
  bool m_oneRail = false;
  bool m_heightGiven = false;
  double m_t = 0.0;
  double m_width1 = 0.0, m_width2 = 0.0;
  double m_height1 = 0.0, m_height2 = 0.0;
  double m_height = 0.0;
  GxVector3 m_across{0.0, 0.0, 0.0};
  GxVector3 m_up{0.0, 0.0, 1.0};
  GxVector3 m_origin{0.0, 0.0, 0.0};
  bool m_mirror = false;
};

// Fills the strip between two placements of one section as quadrilaterals, vertex by vertex when
// the two curves have the same count, else at max(count1, count2) - 1 even parameter steps.
void ZmFillSweepStrip(ZmVectoriel& grid, const ZmSweepSection& from, const ZmSweepSection& to);

// Corner kinds of a one-rail sweep.
enum ZmCornerKind {
  kZmCornerSharp = 0,
  kZmCornerBevel = 1,
  kZmCornerRound = 2,
  kZmCornerNone = 3,          // every segment on its own
  kZmCornerSmoothCentred = 4,  // tube: centred section, averaged frames
  kZmCornerSmooth = 5,         // averaged frames, section to the left of the rail
};

class ZmSweeper {
 public:
  void SetGrid(ZmVectoriel* grid) { m_grid = grid; }
  void SetTwoRails(const ZmSweepCurve& rail1, const ZmSweepCurve& rail2);
  void SetOneRail(const ZmSweepCurve& rail);
  void SetSection(const ZmSweepSection& section) { m_section = section; }
  void SetCompression(const ZmSweepCurve& curve, double offset);
  void SetCornerKinds(int exterior, int inner) {
    m_exteriorKind = exterior;
    m_innerKind = inner;
  }
  // Fills the grid. Nothing is drawn (the grid stays as it was) without a grid, with fewer than
  // two rail points, or when the section or the compression curve has no x extent to normalise.
  void Run();

 private:
  double Comp(double s) const;
  void RunTwoRails();
  void RunCorners();
  void RunSegments();
  void RunSmooth();
  bool Corner(const GxVector3& c0, const GxVector3& c1, const GxVector3& c2, double h1);
  void CornerFill(const GxVector3& q0, const GxVector3& q1, const GxVector3& q2, double h, bool inner);
  void Fill(const ZmSweepSection& from, const ZmSweepSection& to);
  void SetWorkingT(double t);

  ZmVectoriel* m_grid = nullptr;
  ZmSweepCurve m_rail1, m_rail2, m_compression;
  ZmSweepSection m_section;
  ZmSweepSection m_placementA, m_placementM, m_placementB;
  ZmSweepSection m_incoming, m_outgoing, m_start, m_saved;
  bool m_oneRail = false;
  bool m_compressed = false;
  int m_innerKind = 0;
  int m_exteriorKind = 0;
};

// Result codes of ZmFitSweeper::Run.
enum ZmFitResult {
  kZmFitDone = 0,
  kZmFitHeightsDiffer = -1,  // the top view is too much taller than the lateral view
  kZmFitBadTop = -2,         // the top view does not split into two rising chains (or has no height)
  kZmFitBadLateral = -3,     // the same for the lateral view
  kZmFitBadSection = -4,     // the section has no width
};

class ZmFitSweeper {
 public:
  void SetGrid(ZmVectoriel* grid) { m_grid = grid; }
  // Copies both outlines (points and closed flags) and the marker: markerX is the lateral view's
  // x of zero height, markerZ is added to every height.
  void SetViews(const ZmSweepCurve& top, const ZmSweepCurve& lateral, double markerX, double markerZ);
  void SetSection(const ZmSweepSection& section) { m_section = section; }
  // One of ZmFitResult; on failure nothing is written into the grid.
  int Run();

  // Splits a closed outline into the two chains rising from its lowest to its highest point,
  // each normalised in y to 0..1 with x kept; false when a side goes down on the way.
  static bool SplitView(const ZmSweepCurve& view, ZmSweepCurve& chainA, ZmSweepCurve& chainB);

 private:
  void GetExtents(double v, double& left, double& right, double& bottom, double& thick) const;

  ZmVectoriel* m_grid = nullptr;
  ZmSweepCurve m_lateral, m_lateralA, m_lateralB;
  ZmSweepCurve m_top, m_topA, m_topB;
  ZmSweepSection m_section, m_placement0, m_placement1;
  double m_markerX = 0.0;
  double m_markerZ = 0.0;
};

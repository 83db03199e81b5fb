// CContour: one connected path of a curve, an open or closed sequence of control points
// (CPtCtr4D) held by the curve object (CCourbe) as its children. A leaf drawing object, stored
// as class "CContour", schema 1.
//
// Storage. The elements e0 … e(n−1) live in an owning CPtCtrArray.
//  - An open contour runs from e0 to e(n−1).
//  - A closed contour stores its start point last: it runs e(n−1), e0, e1, … back to e(n−1);
//    the start point is never stored twice.
//  - Control point i counts the points after the start point: element i + 1 of an open
//    contour, element i of a closed one (n − 1 control points when open, n when closed).
//  - The full point sequence is the start point followed by all control points.
// Orientation code: 0 open, 1 closed counter-clockwise, 2 closed clockwise; recomputed from the
// control polygon by UpdateBox. A freshly closed contour carries 2 until then.
//
// Segments. The control points divide at on-curve points: segment 0 begins at the start point
// and each segment runs up to and including the next on-curve point. A segment of start P0 and
// k further points is a line (k = 1), a rational quadratic (k = 2), a rational cubic Bezier
// (k = 3) or a rational cubic B-spline with clamped uniform knots (k ≥ 4, k − 2 pieces).
// Off-curve points after the last on-curve point belong to no segment.
//
// Contour parameter u: integer part the segment, fraction the parameter in it; the integer
// part is found by subtracting 1 while the value exceeds 1, so u = 2.0 is the end of segment 1.
//
// Points are identified by pointer (a CPtCtr4D* of this contour) unless an operation says it
// compares by value (exact equality of the four stored values).
//
// Every change of the points marks the contour dirty (SetFlags(1)).
//
// Stored form (after the class tag): the leaf part, orientation code (int32), point count
// (int32), then count CPtCtr4D records of 36 bytes.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "curves/ptctr4d.h"
#include "objects/obdraftafin.h"

class CBSplineC;
class CBezierSeg;
class CExportWriter;
class CListListPt3D;
class CMat4x4;
class CObBrep;
class CVbitmap;

class CContour : public CObDraftaFin {
  DECLARE_SERIAL(CContour)

 public:
  // ---------------------------------------------------------------- construction (contour.cpp)
  // Empty, open.
  CContour();
  // The leaf part and the orientation code; every point deep-copied, owned by the new contour.
  CContour(const CContour& other);
  // Unless self-assignment: the orientation code and deep copies of the points; the leaf part
  // (box, flags, parent) stays.
  CContour& operator=(const CContour& other);
  ~CContour() override;

  // ------------------------------------------------------------ adding points (contour.cpp)
  // Appends a point with these cartesian coordinates, weight 1.
  void AddPoint(const CVect3D& point, int flags);
  // Appends a point whose stored values are v's four values.
  void AddPoint(const CVect4D& value, int flags);
  // Appends a copy (stored values and flags).
  void AddPointCopy(const CPtCtr4D& point);
  // With 2 or more elements: when the first and last elements agree within 1e-10 on all four
  // stored values, deletes the first and sets the orientation code to 2; marks dirty either way.
  // A contour already closed is left as it is.
  void ClosePath();
  // Moves that element by (dx, dy, dz) in cartesian terms; nothing for a foreign point.
  void MovePoint(CPtCtr4D* point, double dx, double dy, double dz);

  // --------------------------------------------------------------------- reading (contour.cpp)
  int GetOrientation() const { return m_orientation; }
  bool IsClosed() const { return m_orientation != 0; }
  // n − 1 (open, non-empty) or n (closed).
  int GetNbControlPoints() const;
  // n (open) or n + 1 (closed, non-empty).
  int GetNbPoints() const;
  // Control point i; null outside [0, GetNbControlPoints()).
  CPtCtr4D* GetControlPoint(int i) const;
  // Copying forms fill the caller's object and return it; out is left alone for a bad index.
  CPtCtr4D& CopyControlPoint(int i, CPtCtr4D& out) const;
  CPtCtr3D& CopyControlPoint3D(int i, CPtCtr3D& out) const;
  CVect3D& GetControlPoint3D(int i, CVect3D& out) const;
  CVect4D& GetControlPoint4D(int i, CVect4D& out) const;
  // The start point: e0 (open) or e(n−1) (closed); null when empty.
  CPtCtr4D* GetStartPoint() const;
  CVect3D& GetStartPoint3D(CVect3D& out) const;
  CVect4D& GetStartPoint4D(CVect4D& out) const;
  CPtCtr3D& GetStartPtCtr3D(CPtCtr3D& out) const;
  CPtCtr4D& CopyStartPoint(CPtCtr4D& out) const;
  // The last element e(n−1), after which new points are appended; null when empty.
  CPtCtr4D* GetLastPoint() const;
  CVect3D& GetLastPoint3D(CVect3D& out) const;
  CVect4D& GetLastPoint4D(CVect4D& out) const;
  CPtCtr3D& GetLastPtCtr3D(CPtCtr3D& out) const;
  CPtCtr4D& CopyLastPoint(CPtCtr4D& out) const;
  // The element before or after array index i, wrapping around the array (also when open);
  // null when empty or i is outside the array.
  CPtCtr4D* GetPrevPoint(int i) const;
  CPtCtr4D* GetNextPoint(int i) const;
  // Array index of the point (by address), −1 when absent.
  int IndexOf(const CPtCtr4D* point) const { return m_points.IndexOf(point); }
  // The full point sequence as stored values (closed: start point first, then e0 … e(n−1)) into
  // GetNbPoints() slots that the caller provides; returns the number written.
  int GetPoints(CVect4D* out) const;
  // The contour's own array (direct access for the curve object and the solid builders).
  CPtCtrArray& GetPointArray() { return m_points; }
  const CPtCtrArray& GetPointArray() const { return m_points; }

  // -------------------------------------------------------------------- segments (contour.cpp)
  int GetNbSegments() const;
  // k for segment s; 0 when there is no segment s.
  int GetNbSegmentPoints(int s) const;
  // Array index of the first point after the start of segment s; −1 when there is none.
  int GetSegmentFirstIndex(int s) const;
  // Array index of the on-curve point that ends segment s; −1 when there is none.
  int GetSegmentEndIndex(int s) const;
  // The k + 1 points of segment s (its start, then its k points) into caller slots (at least
  // GetNbSegmentPoints(s) + 1); returns k + 1, or 0 when there is no segment s.
  int GetSegment(int s, CVect4D* out) const;
  // The k points without the start; returns k (0 when there is no segment s).
  int GetSegmentPoints(int s, CVect4D* out) const;
  // Number of the segment that the point ends; −1 when it ends none.
  int GetSegmentIndex(const CPtCtr4D* point) const;

  // -------------------------------------------------- drawing-object overrides (contour_object.cpp)
  // Leaf part, orientation code, point count, points. Loading replaces the points only when
  // the whole record was read; a damaged count is refused before anything is allocated.
  void Serialize(CArchive& ar) override;
  // Marks dirty and moves every point (cartesian; weights unchanged).
  void Translate(double dx, double dy, double dz) override;
  // Marks dirty; every cartesian coordinate v becomes c + (v − c)·factor.
  void Scale(double factor, const CVect3D& centre) override;
  // target is one of this contour's points (passed as a part; see PointAsPart): writes into out
  // the twin contour's point at the same array index (as a part) and returns 1; else 0.
  int FindCorresponding(CObDrafta* target, CObDrafta* twin, CObDrafta** out) override;
  CObDrafta* Clone() override { return new CContour(*this); }
  // {1, 1, 0} closed, {1, 0, 1} open.
  ContourCounts& CountContours(ContourCounts& out) override;
  // Adds this contour at the head of the list.
  void CollectContours(CObList& list) override;
  // IGES: the B-spline form whole; other formats: a path of the segments' pieces.
  void Export(CExportWriter& writer) override;
  // The curve's exact extent (not its control points'), clears the flags, then
  // ComputeOrientation.
  void UpdateBox() override;

  // Transforms added by contours, after the object base's operations. Each marks dirty before
  // changing the points, keeps weights and flags, and returns the number of points.
  virtual int ScaleXYZ(double sx, double sy, double sz, const CVect3D& centre);
  // Reflection of every point across the line through a and b (a line in space).
  virtual int Mirror(const CVect3D& a, const CVect3D& b);
  // Turn about the centre in the XY plane, counter-clockwise for a positive angle; z kept.
  virtual int Rotate(double angle, const CVect3D& centre);
  // Every point replaced by m applied to it.
  virtual int Transform(const CMat4x4& m);

  // Orientation code from the turning of the control polygon in XY (open contours keep 0).
  void ComputeOrientation();

  // A contour point travels through the part-based interface of drawing objects
  // (FindCorresponding) as an opaque pointer; these two give it that form and take it back.
  // The part form is never dereferenced as an object.
  static CObDrafta* PointAsPart(CPtCtr4D* point) { return reinterpret_cast<CObDrafta*>(point); }
  static CPtCtr4D* PartAsPoint(CObDrafta* part) { return reinterpret_cast<CPtCtr4D*>(part); }
  // The typed form of FindCorresponding: twin's point at the index of point in this contour.
  int FindCorrespondingPoint(const CPtCtr4D* point, const CContour* twin, CPtCtr4D** out) const;

  // ------------------------------------ closing, direction and splitting (contour_edit.cpp)
  // Open: elements reversed. Closed: the start point stays last, the others are reversed.
  void Reverse();
  // Open contours: the last element's stored x, y, z become the start point's cartesian x, y, z
  // (its weight is not applied), then ClosePath.
  void SnapEndToStart();
  // Closes an open contour whose ends lie within the snap distance (last point moved onto the
  // start) or the join distance (a closing line added).
  void CloseIfNear(double joinDistance, double snapDistance);
  // On-curve point of a closed contour: the contour becomes open, from the point to a new copy
  // of it. Nothing for an off-curve or foreign point or an open contour.
  void OpenAt(CPtCtr4D* point);
  // On-curve point of a closed contour becomes the start point (the last element).
  void SetStartPoint(CPtCtr4D* point);
  // Deletes the point unless it is the last element, or the first of an open contour.
  void DeletePoint(CPtCtr4D* point);
  // Appends copies of other's control points (reversed: backwards, ending with its start point).
  void AppendContour(const CContour* other, int reversed);
  // A new open contour: this one (opened at its start when closed) followed by other without its
  // first point. Neither input changes.
  CContour Concatenate(const CContour* other) const;
  // Open contour, on-curve interior point: copies the elements into first (ending at the point)
  // and second (starting at it); returns 1, or 0 when refused.
  int SplitAtPoint(CPtCtr4D* point, CContour* first, CContour* second) const;
  // Open contour, cut points given in the order met walking from the end towards the start:
  // fills out (emptied first) with cuts + 1 new contours, each running backwards; returns 1, or
  // 0 (nothing made) when the contour is closed or a cut point is off-curve or an end.
  int SplitAtPoints(const std::vector<CPtCtr4D*>& cuts, std::vector<std::unique_ptr<CContour>>& out) const;

  // ------------------------------------------------ editing between two nodes (contour_edit.cpp)
  // Removes the points strictly between a and b; cut ≠ 0 breaks the contour there; side chooses
  // the run of a closed contour. 0 when a or b is not in the contour, else 1.
  int DeleteBetween(CPtCtr4D* a, CPtCtr4D* b, int side, int cut);
  // Inserts copies of the points after whichever of a and b comes first, in the a-to-b
  // direction; elements after the insertion point are replaced by copies. Returns 1 (0 when a
  // or b is not in the contour).
  int InsertPointsBetween(CPtCtr4D* a, CPtCtr4D* b, const std::vector<const CPtCtr4D*>& points);
  // DeleteBetween(a, b, side, 0), then a copy of point between a and b; 1 on success, else 0.
  int ReplaceBetween(CPtCtr4D* a, CPtCtr4D* b, const CPtCtr4D* point, int side);
  // The points strictly between a and b, found by value. copies ≠ 0: new copies that the caller
  // owns (and deletes); else pointers to the contour's own points. rotate ≠ 0 on a closed
  // contour takes the run through the start point. 0 when a or b is not found.
  int GetPointsBetween(const CPtCtr4D* a, const CPtCtr4D* b, std::vector<CPtCtr4D*>& out, int copies, int rotate);
  // A new open contour from a copy of one point through copies of the points between to a copy
  // of the other; null when a and b are equal by value or not both in the contour.
  std::unique_ptr<CContour> ExtractBetween(CPtCtr4D* a, CPtCtr4D* b, int side);
  // Direction at the first element equal to point by value: incoming (point − previous) or
  // outgoing (next − point), cartesian, not normalised; empty when not found or fewer than 2
  // elements.
  std::optional<CVect3D> GetDirectionAt(const CPtCtr4D& point, int incoming) const;

  // ----------------------------------- node smoothing, corners, offset (contour_corner.cpp)
  // Each returns 1 when it changed the contour, 0 when the node or shape was refused.
  int SmoothNode(CPtCtr4D* node);
  int RoundCorner(CPtCtr4D* node, double radius);
  int ChamferCorner(CPtCtr4D* node, double distance);
  // join: 0 arc, 1 mitre, other bevel.
  int Offset(double distance, int join);

  // --------------------------------------------------- evaluation (contour_eval.cpp)
  // Point at contour parameter u, homogeneous.
  void GetPointAt(double u, CVect4D& out) const;
  // The point and the tip of the tangent (point plus derivative), both homogeneous.
  void GetTangentAt(double u, CVect4D& point, CVect4D& tip) const;
  // The point (homogeneous) and the tip of the normal (cartesian, w 1): the point plus the
  // tangent vector turned by +90° in XY.
  void GetNormalAt(double u, CVect4D& point, CVect4D& tip) const;
  double GetLength() const;
  double GetSegmentLength(int s) const;
  double GetParamAtLength(double length) const;
  double GetSegmentParamAtLength(int s, double length) const;
  // Length-weighted centroid of the contour as a wire; (0, 0, 0) for a length of 0.
  void GetCentroid(CVect3D& out) const;
  double GetMeanRadius(const CVect3D& centre) const;
  void GetMeanRadii(const CVect3D& centre, double& rx, double& ry) const;
  void GetSideMeans(const CVect3D& centre, double& right, double& top, double& left, double& bottom) const;

  // ------------------------------------------------------ segment split (contour_split.cpp)
  // Inserts a new on-curve point at contour parameter u, keeping the curve's shape; writes it
  // (owned by the contour) into out. Returns 1, or 0 when u names no segment.
  int SplitSegment(double u, CPtCtr4D** out);

  // ------------------------------------------ B-spline form and point lists (contour_bspline.cpp)
  // The contour as a piecewise cubic B-spline (closed when the contour is).
  void ToBSpline(CBSplineC& out) const;
  // Replaces the points by the spline's Bezier pieces; a spline without pieces changes nothing.
  void FromBSpline(const CBSplineC& spline);
  // Tolerance 0: returns the number of points, no change. Otherwise replaces the contour by a
  // polyline and returns the new number of points.
  int Subdivide(double tolerance, double step);
  // A new point-list set sampled from the B-spline form.
  std::unique_ptr<CListListPt3D> ToPointLists(double tolerance, double step) const;
  // Replaces the points by the lists' points, every one on-curve (flags 13).
  void SetFromPointLists(const CListListPt3D* lists);

  // ------------------------------------------------------------ deforming (contour_deform.cpp)
  // Maps every point from the box into the region bounded by the four contours (c1, c2 along
  // the box's x direction, c3, c4 along its y direction). Returns 1, or 0 when the surface
  // could not be built (points unchanged).
  int Envelope(const CCube3D& box, const CContour* c1, const CContour* c2, const CContour* c3, const CContour* c4);
  // Same point count: every point moves step / (steps − 1) of the way to the target's point of
  // the same index; otherwise nothing.
  void Morph(int step, int steps, const CContour* target);
  // The children of container are the surface objects (or relief objects); each returns the
  // number of points.
  int ProjectOnSurfaces(CObDrafta* container, double tolerance);
  int ProjectOnReliefs(CObDrafta* container, double radius);
  // container's first child is the solid whose single surface the contour is wrapped on.
  int WrapOnSurface(CObDrafta* container, double tolerance, double originX, double originY, double u0, double v0,
                    int order);

  // --------------------------------------------------------------------- smoothing (smoothing.cpp)
  // The points handed to the smoothing library, as count (x, y) pairs into xy (2·count doubles):
  // open, the elements in order; closed, the start point first, then e0 … e(n−1). Returns 1, or
  // 0 when the contour has fewer points than count.
  int GetSmoothingPoints(double* xy, int count) const;

 private:
  // ClosePath of points laid anew over a contour that may still carry its old orientation.
  void CloseRebuilt();

 protected:
  int m_orientation;
  CPtCtrArray m_points;
};

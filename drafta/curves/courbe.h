// CCourbe: the curve, the drawing object that carries vector artwork. A container whose children
// are contours (CContour), each an open or closed sub-path of homogeneous control points, in
// drawing order; the last one is the current contour that the path builders extend. The curve
// adds a pen and a brush for display (three ints each: style, width or hatch, colour).
//
// Every shape the user draws, every imported path, every text converted to outlines becomes a
// curve, as a rule inside a group. The tool outline of a toolpath (CPcrOutil) derives from it;
// the base's pruning finds it by its registered class name "CCourbe".
//
// Sources: courbe.cpp (the object, contour access, operations applied to every contour),
// courbe_path.cpp (path builders and the plug-in interface), courbe_shapes.cpp (shape
// builders), doubleline.cpp (double line), courbe_edit.cpp (connecting, cutting, exploding,
// refining, fitted figures, tick marks), courbe_marker.cpp (the marker's envelope mapping,
// which reads curves).
//
// Circular arcs are no segment kind of their own: they are one to three rational quadratic
// segments (weight cos(sweep / 2n)). Points made by the builders carry the flags 13 (on-curve),
// 12 (off-curve) or 15 (on-curve tangent node); a builder's flags argument is or'ed into the end
// point (0 a corner, 2 a tangent node). Every builder and operation that changes the geometry
// marks the curve dirty (SetFlags(1)).
//
// Stored form (after the class tag): the container part (drawing-object part, the contours as
// object records, the marker's closing int), then pen style, pen width, pen colour, brush style,
// brush hatch, brush colour (int32 each).
#pragma once

#include "objects/obdraftactn.h"

class CContour;
class CMat4x4;
class CPtCtr4D;
class CPtrArray;
class CVect4D;

class CCourbe : public CObDraftaCtn {
  DECLARE_SERIAL(CCourbe)

 public:
  // An empty curve: pen (0, 0, 0), brush (0, 4, 0).
  CCourbe();
  // The container copy (contours cloned, the source's flags word) and the six attribute ints.
  CCourbe(const CCourbe& other);
  ~CCourbe() override;

  // ------------------------------------------------ drawing-object overrides (courbe.cpp)
  // The container part, then the six attribute ints.
  void Serialize(CArchive& ar) override;
  CObDrafta* Clone() override;
  // Deletes every contour without points, then the box becomes the union of the contours'.
  void UpdateBox() override;
  // Adds the brush colour once.
  void CollectColors(CPtrList& colours) override;
  // Sets the pen colour and the brush colour.
  void SetColor(COLORREF colour) override;
  // Nothing when the writer is aborted or its colour filter refuses the pen colour; otherwise
  // each contour in order.
  void Export(CExportWriter& writer) override;
  // Adds the curve itself at the head and does not descend.
  void CollectCurves(CObList& list) override;
  // A curve has no fixed children.
  int GetFixedChildCount() override { return 0; }
  CObDrafta* GetFixedChild(int) override { return nullptr; }
  void SetFixedChild(int, CObDrafta*) override {}

  // ------------------------------------------------------------ attributes (courbe.cpp)
  void SetLineAttributes(int style, int width, int colour);
  void SetFillAttributes(int style, int hatch, int colour);
  void GetLineAttributes(int* style, int* width, int* colour) const;
  void GetFillAttributes(int* style, int* hatch, int* colour) const;

  // -------------------------------------------------------- contour access (courbe.cpp)
  // Child i; null outside the list or when the child is not a contour.
  CContour* GetContour(int i);
  // The current contour (the last child), null when there is none.
  CContour* GetCurrentContour();
  // List index of a contour of this curve, -1 when it is not one of its children.
  int GetContourIndex(const CContour* contour);
  // Appends a clone of c (the caller keeps c); marks dirty.
  void AddContourCopy(const CContour* c);
  // Takes the six attribute ints of other, then appends a clone of each of its contours.
  void CopyContours(const CCourbe* other);
  // Removes and deletes c when it is a child; otherwise nothing.
  void DeleteContour(CContour* c);
  void DeleteAllContours();
  // 1 when every contour is closed (a curve without contours included), else 0.
  int IsClosed();
  // Sum of the contours' lengths.
  double GetTotalLength();

  // Operations applied to every contour in order; each returns the number of contours unless
  // said otherwise (-1 when a contour reports that the module the operation needs is missing),
  // and marks the curve dirty.
  int ReverseContours();
  int ScaleContours(double sx, double sy, double sz, const CVect3D& centre);
  // Angle in radians, XY plane.
  int RotateContours(double angle, const CVect3D& centre);
  int TransformContours(const CMat4x4& matrix);
  // Maps every contour from box into the region bounded by the four contours.
  int EnvelopeContours(const CCube3D& box, const CContour* bottom, const CContour* top, const CContour* left,
                       const CContour* right);
  // Contour i moves towards contour i of target (pairs beyond the shorter list are left).
  int MorphContours(int step, int steps, const CCourbe* target);
  // Sum of the contours' results.
  int SubdivideContours(double tolerance, double step);
  // reliefs: the container whose children are the relief objects; sum of the contours' results.
  int ProjectContoursOnReliefs(CObDrafta* reliefs, double radius);
  int WrapContoursOnSurface(CObDrafta* container, double tolerance, double originX, double originY, double u0,
                            double v0, int order);

  // ---------------------------------------------------------- path builders (courbe_path.cpp)
  // A new contour holding p (flags 13) becomes the current contour.
  void MoveTo(const CVect3D& p);
  // The segment builders append to the current contour and do nothing on a curve without one
  // (a path starts with MoveTo).
  void LineTo(const CVect3D& p, int flags);
  // One quadratic segment; the rational form takes stored homogeneous values (x·w, y·w, z·w, w).
  void RationalCurve2To(const CVect4D& control, const CVect4D& end, int flags);
  void Curve2To(const CVect3D& control, const CVect3D& end, int flags);
  // One cubic segment.
  void CurveTo(const CVect3D& c1, const CVect3D& c2, const CVect3D& end, int flags);
  void RationalCurveTo(const CVect4D& c1, const CVect4D& c2, const CVect4D& end, int flags);
  // One segment of count points: count - 1 off-curve, the last on-curve.
  void PolyCurveTo(const CVect4D* points, int count, int flags);
  // Circular arc from the current point to end about centre, counter-clockwise (ArcTTo) or
  // clockwise (ArcHTo), with the radius of the end point; an end equal to the current point
  // gives the full circle.
  void ArcTTo(const CVect3D& end, const CVect3D& centre, int flags);
  void ArcHTo(const CVect3D& end, const CVect3D& centre, int flags);
  // A NURBS curve of count homogeneous poles (x[i], y[i], z[i], w[i]) and count + degree + 1
  // knots, appended as Bezier pieces (a new contour on a curve without one). bsflags is the
  // spline's closed flag. Nothing for a degree below 1, fewer poles than degree + 1, a missing
  // array, a weight 0, a value that is not finite, or knots that decrease or leave no range.
  void NurbsTo(int degree, int bsflags, int ignored, const double* knots, int count, const double* x,
               const double* y, const double* z, const double* w);
  // Closes the current contour: its first point is dropped when it equals the last, else the
  // straight segment back to it is added first.
  void ClosePath();

  // ------------------------------------------------------- shape builders (courbe_shapes.cpp)
  void AddLine(double x1, double y1, double x2, double y2, double z);
  // Closed when the last point equals the first; nothing for fewer than 2 points.
  void AddPolyline(const CVect3D* points, int n);
  void AddRectangle(double x1, double y1, double x2, double y2, double z);
  // Quarter-circle corners of radius |r|, convex for r > 0, concave for r < 0.
  void AddRoundedRectangle(double x1, double y1, double x2, double y2, double r, double z);
  void AddChamferedRectangle(double x1, double y1, double x2, double y2, double c, double z);
  void AddEllipse(double x1, double y1, double x2, double y2, double z);
  void AddCircle(double cx, double cy, double px, double py, double z);
  // From (sx, sy) about (cx, cy) to the ray through (dx, dy).
  void AddArc(double cx, double cy, int ccw, double sx, double sy, double dx, double dy, double z);
  // From the point at angle2 to the point at angle1.
  void AddArcByAngles(double cx, double cy, int ccw, double radius, double angle1, double angle2, double z);
  void AddPolygon(double cx, double cy, double px, double py, int n, double z);
  void AddStar(double cx, double cy, double r2, double px, double py, int n, double z);
  // filar: low byte non-zero for a shaft and a head of lines, else a closed outline.
  void AddArrow(double x, double y, double z, double angle, double length, double headWidth, double headLength,
                double neckLength, double shaftWidth, int filar);
  // Interpolating cubic spline through the points, appended to the current contour (a new one
  // at the first point on a curve without contours).
  void AddSpline(int n, const CVect3D* points);
  // The same with prescribed second and last-but-one control points (null: that end free).
  void AddSplineWithTangents(int n, const CVect3D* points, const CVect3D* startTangent, const CVect3D* endTangent);

  // ---------------------------------------------------------------- double line (doubleline.cpp)
  // The two parallel lines at left and right of the polyline; join 0 mitre (limited to 3 times
  // the distance), 1 bevel, 2 round; cap (open polylines) 0 none, 1 straight, 2 round.
  void AddDoubleLine(const CVect3D* points, int n, int ignored, double left, double right, int join, int cap);

  // ------------------------------------------------------------ editing (courbe_edit.cpp)
  // Joins open contours end to end (ends within mergeDistance merged into one node, within
  // linkDistance linked by a straight segment) and closes those whose own ends meet.
  void AutoConnect(double linkDistance, double mergeDistance);
  // The open contour other than exclude whose end lies nearest to end, within maxDistance;
  // isStart, distance and index (its child index) describe the end found. Null when none.
  CContour* FindNearestEnd(const CContour* exclude, const CPtCtr4D* end, double maxDistance, int* isStart,
                           double* distance, int* index);
  // Connects two picked end points (of one contour: closes it; of two: joins them).
  void ConnectEnds(CContour* c1, CPtCtr4D* p1, CContour* c2, CPtCtr4D* p2);
  // A closed contour opens at the on-curve point; an open one is split there into two.
  void CutAtPoint(CContour* c, CPtCtr4D* p);
  // points: CPtCtr4D* (each names its contour), params: double* curve parameters (consumed: set
  // to 0). *result receives a clone of the curve cut at the parameters; the curve stays.
  void CutAtParameters(CPtrArray& points, CPtrArray& params, CCourbe** result, int closePieces);
  // Editing between two nodes of one contour of this curve; 1 when the contour changed.
  int DeleteBetweenNodes(CPtCtr4D* p1, CPtCtr4D* p2, int side, int cut);
  int ReplaceBetweenNodes(CPtCtr4D* p1, CPtCtr4D* p2, const CPtCtr4D* point, int side);
  // New curves owned by the caller: one open contour per segment; every segment halved.
  CCourbe* Explode();
  CCourbe* Refine();
  // Each contour replaced by the fitted circle, ellipse or rectangle about its centroid.
  void ConvertToCircles();
  void ConvertToEllipses();
  void ConvertToRectangles();
  // n + 1 pairs of new CVect3D (a point of the first contour, then the tick's end at length
  // along the normal) appended to out, evenly spaced in length; the caller deletes them.
  // Nothing for n < 1 or a curve without contours.
  void GetTickMarks(int n, double length, CPtrArray& out);

 protected:
  // Pen (style, width, colour) and brush (style, hatch, colour).
  int m_lineAttributes[3];
  int m_fillAttributes[3];

 private:
  enum class Fit { kCircle, kEllipse, kRectangle };
  void ConvertTo(Fit figure);
  void Arc(const CVect3D& end, const CVect3D& centre, int flags, bool clockwise);
  void AppendSpline(int n, const CVect3D* points, const CVect3D* second, const CVect3D* lastButOne);
};

// The plug-in interface of the main program to curves: each calls the builder of the same name
// with flags 0 (CourbeNurbs first moves to the cartesian position of the first pole).
CCourbe* CourbeNew();
void CourbeDelete(CCourbe* curve);
void CourbeSetColor(CCourbe* curve, int colour);
void CourbeMoveTo(CCourbe* curve, double x, double y, double z);
void CourbeLineTo(CCourbe* curve, double x, double y, double z);
void CourbeArcTTo(CCourbe* curve, double ex, double ey, double ez, double cx, double cy, double cz);
void CourbeArcHTo(CCourbe* curve, double ex, double ey, double ez, double cx, double cy, double cz);
void CourbeCurve2To(CCourbe* curve, double cx, double cy, double cz, double ex, double ey, double ez);
void CourbeCurve2To(CCourbe* curve, double cx, double cy, double cz, double cw, double ex, double ey, double ez,
                    double ew);
void CourbeCurveTo(CCourbe* curve, double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                   double y3, double z3);
void CourbeCurveTo(CCourbe* curve, double x1, double y1, double z1, double w1, double x2, double y2, double z2,
                   double w2, double x3, double y3, double z3, double w3);
void CourbeNurbs(CCourbe* curve, int degree, int bsflags, int ignored, const double* knots, int count,
                 const double* x, const double* y, const double* z, const double* w);
void CourbeClosePath(CCourbe* curve);

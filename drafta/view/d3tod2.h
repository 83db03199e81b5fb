// CD3toD2: the drawing context every drawing routine draws into. A display list (CDisplayList)
// plus the projection of the drawing's world coordinates (metres, CVect3D) onto device pixels:
// the viewport (the pixel rectangle of a window or bitmap), the world window (the part of the
// view plane shown), the view direction (three rotation angles, five preset directions), the
// matrices derived from them, the clip rectangle, and the cursor record the canvas and its tools
// read. Polylines are projected, clipped against the clip rectangle with a polygon clipper that
// walks along its border (so clipped outlines still fill right) and rounded to the 16-bit
// records; curves are flattened adaptively to a pixel in device space (d3tod2device.h).
//
// Source: d3tod2.cpp (projection, viewport, world window, cursor), d3tod2clip.cpp (polylines,
// clipping, point marks), d3tod2curve.cpp (curves, arcs, nearest curve parameter).
//
// View modes (rotations about X, Y and Z in degrees): 0 custom angles; 1 plan view (0, 0, 0);
// 2 front view, world x to the right and z up (90, 0, 0); 3 side view, world y to the right and
// z up (90, 0, 90); 4 axonometric (45, 0, 45); 5 axonometric, nearly frontal (80, 0, 20). The
// view rotation is R = Rx (Rz Ry): a point turns about Y first, then Z, then X.
#pragma once

#include "geomclasses/mat4x4.h"
#include "view/d3tod2device.h"
#include "view/displaylist.h"

class CCube3D;

// The cursor record: the device point, its place on the view plane and its world point.
struct CCursorPoint {
  POINT device = {0, 0};
  double viewX = 0.0;
  double viewY = 0.0;
  CVect3D world;
};

class CD3toD2 : public CDisplayList {
 public:
  // Viewport (0, 0)-(10, 10), world window (-1, -1)-(1, 1), plan view, aspect factor 1.
  CD3toD2();
  ~CD3toD2() override;
  void Serialize(CArchive&) override {}  // nothing is stored

  // ---- viewport, view direction, world window
  // Stores the viewport and the clip rectangle (the viewport widened by its own width and height
  // on every side, kept within the 16-bit range of the records); passes the viewport to the
  // display list. The mapping changes only at the next world-window or view change.
  void SetViewport(const POINT& topLeft, const POINT& bottomRight);
  void GetViewport(POINT& topLeft, POINT& bottomRight) const;
  const RECT& GetClipRect() const { return m_clip; }
  // Pixel height-to-width correction for the next SetWorldWindow.
  void SetAspectRatio(double factor) { m_aspect = factor; }
  // Mode 0 to 5; the three angles (degrees) are used by mode 0 only. Other modes are ignored.
  void SetViewDirection(int mode, double aboutX = 0.0, double aboutY = 0.0, double aboutZ = 0.0);
  // Degrees; the view mode does not change.
  void SetViewAngles(double aboutZ, double aboutY, double aboutX);
  int GetViewMode() const { return m_viewMode; }
  void GetViewAngles(double& aboutX, double& aboutY, double& aboutZ) const;
  // Widens the short side of the window about its centre to the viewport's proportions (times
  // the aspect factor) and rebuilds the matrices. With orientation 0 the extents are taken as
  // absolute values and a reversed window is widened outward; otherwise the signed extents are
  // used as given.
  void SetWorldWindow(double x1, double y1, double x2, double y2, int orientation);
  void GetWorldWindow(double& x1, double& y1, double& x2, double& y2) const;
  double GetWorldPerPixel() const;

  // ---- projection
  // The current transform (the world-to-device matrix, times the modelling matrix while one is set).
  void WorldToDeviceExact(const CVect3D& p, double& x, double& y) const { m_out.Project(p, x, y); }
  // The exact point clamped to the clip rectangle grown by one pixel, then truncated toward zero.
  void WorldToDevice(const CVect3D& p, int& x, int& y) const;
  // The point's place on the view plane (view rotation only).
  void WorldToView(const CVect3D& p, double& x, double& y) const;
  void DeviceToView(const POINT& p, double& x, double& y) const;
  // Views along an axis keep the reference's third coordinate; other views keep its screen depth.
  void DeviceToWorld(const POINT& p, const CVect3D& reference, CVect3D& world) const;
  // Device bounds of the box's corners (the four lower ones in the plan view, all eight otherwise).
  void GetDeviceBox(const CCube3D& box, double& minX, double& minY, double& maxX, double& maxY) const;
  // Whole pixels: left = floor(min x), right = floor(max x) + 1, likewise top and bottom, each
  // floor first clamped to the clip rectangle grown by one pixel.
  void GetDeviceRect(const CCube3D& box, RECT& rect) const;
  // Bounds of the box's corners on the view plane.
  void GetProjectedBox(const CCube3D& box, double& minX, double& minY, double& maxX, double& maxY) const;
  // Non-zero when the box's device rectangle meets the clip rectangle; 0 for an empty box.
  int IsBoxVisible(const CCube3D& box) const;
  // Every point drawn is first transformed by t (a symbol placed by a matrix) until
  // ResetTransform or the next rebuild of the matrices.
  void ComposeTransform(const CMat4x4& t);
  void ResetTransform();
  const CMat4x4& GetWorldToDevice() const { return m_worldToDevice; }
  const CMat4x4& GetDeviceToWorld() const { return m_deviceToWorld; }
  const CMat4x4& GetViewRotation() const { return m_rotation; }

  // ---- cursor
  void SetCursorFromDevice(const POINT& p);
  void SetCurrentPoint(const CVect3D& p);
  void SetCurrentPoint(double x, double y, double z) { SetCurrentPoint(CVect3D(x, y, z)); }
  const CCursorPoint& GetCursor() const { return m_cursor; }

  // ---- polylines and point marks
  void BeginPolyline();
  // The first call after BeginPolyline only sets the start.
  void LineTo(const CVect3D& p) { m_out.LineTo(p); }
  void ClipLineTo(double x, double y) { m_out.ClipLineTo(x, y); }
  void EndPolyline() { PolylineEnd(); }
  // Recorded only inside the clip rectangle, left and top inclusive, right and bottom exclusive.
  void PointMarkAt(int x, int y, int kind);
  void PointMark(const CVect3D& p, int kind);

  // ---- curves (each continues the current polyline from the curve's first point)
  // 2 points: a line; 3: quadratic; 4: cubic; 5 or more: uniform cubic B-spline.
  void BezierTo(const CVect4D* points, int count) { m_out.BezierTo(points, count); }
  // One rational Bezier piece of any degree >= 1. The poles are left as given (the copying form
  // is kept for callers that name it).
  void FlattenBezier(int degree, const CVect4D* poles) { m_out.FlattenBezier(degree, poles); }
  void FlattenBezierCopy(int degree, const CVect4D* poles) { m_out.FlattenBezier(degree, poles); }
  // Clockwise (decreasing angle) and counter-clockwise arcs about a centre; a full circle when
  // start equals end.
  void ArcCW(const CVect3D& start, const CVect3D& end, const CVect3D& centre) { m_out.Arc(start, end, centre, false); }
  void ArcCCW(const CVect3D& start, const CVect3D& end, const CVect3D& centre) { m_out.Arc(start, end, centre, true); }
  void BSplineTo(int degree, int count, const double* knots, const CVect4D* poles) {
    m_out.BSplineTo(degree, count, knots, poles);
  }
  // Kinds: 1 line, 2 quadratic, 3 cubic, k >= 4 uniform cubic B-spline of k + 1 points.
  double NearestCurveParameter(const CVect4D& first, const CVect4D* further, int kind, const CVect2D& target) const {
    return m_out.NearestCurveParameter(first, further, kind, target.x, target.y);
  }

 private:
  // Rounds each clipped vertex and records it as a polyline point of the display list.
  class Recorder : public CDevicePipeline {
   public:
    explicit Recorder(CD3toD2* owner) : m_owner(owner) {}

   protected:
    void OnClippedPoint(double x, double y) override;

   private:
    CD3toD2* m_owner;
  };

  void Rebuild();
  void DeviceBox(const CCube3D& box, bool view, double& minX, double& minY, double& maxX, double& maxY) const;

  POINT m_viewport[2] = {{0, 0}, {10, 10}};
  double m_aspect = 1.0;
  RECT m_clip = {-10, -10, 20, 20};
  double m_angleZ = 0.0, m_angleY = 0.0, m_angleX = 0.0;  // radians
  double m_window[4] = {-1.0, -1.0, 1.0, 1.0};
  CMat4x4 m_current;
  CMat4x4 m_worldToDevice;
  CMat4x4 m_deviceToWorld;
  CMat4x4 m_rotation;
  CMat4x4 m_scale;  // the last scale and offset that could be built
  int m_viewMode = 1;
  CCursorPoint m_cursor;
  Recorder m_out;
};

// CPcrViewButton: a small 3D wire view of toolpath files, owner-drawn, inside the wire simulation
// window.
//
// The control keeps a view rotation (three angles), the box the view fits, a zoomable window of
// the rotated frame widened to the control's shape, and the projection of millimetres onto its
// pixels. It paints its background and keeps the projection current (DrawItem); its owner draws
// the toolpaths through it, record by record, either as thin lines (wire mode) or as the tool's
// footprint every `step` millimetres along lines and arcs (footprint mode: the cut width at the
// material surface in the file's colour and, on request, the tip's outline at the cutting depth in
// grey).
//
// On screen the control is a widget holding a picture of its size. Its paint only shows the
// picture; when the control is invalid, the paint asks for a drawing from a zero-interval timer,
// which runs DrawItem on the picture, then the owner's drawing (SetOwnerDraw). Drawing outside
// the paint lets the owner answer its input between pieces of a long drawing (SetMarkPiece).
#pragma once

#include <functional>
#include <utility>

#include "geomclasses/mat4x4.h"
#include "geomclasses/vect.h"
#include "ui/dc.h"
#include "ui/dialog.h"

class QImage;
class QWidget;
struct TOutil;

class CPcrViewButton : public CButton {
 public:
  CPcrViewButton();
  ~CPcrViewButton() override;

  // ---- view (angles in degrees; lengths in millimetres)
  // Stores the angles, rebuilds the matrices and fits the box.
  void SetViewAngles(double aboutX, double aboutY, double aboutZ);
  void SetBox(const CVect3D& minimum, const CVect3D& maximum);
  // The window to show (normalised: left <= right, top >= bottom); the one before is kept for
  // ZoomPrevious. Invalidates the control.
  void SetWindow(double xa, double ya, double xb, double yb);
  // The device rectangle's corners mapped through the fitted window.
  void ZoomRect(int px1, int py1, int px2, int py2);
  // Twice the magnification around the device point.
  void ZoomAt(int px, int py);
  // Swaps the window and the previous one.
  void ZoomPrevious();
  // First two coordinates of the device matrix times p, each clamped to [-16000, 16000] and
  // truncated toward zero.
  void WorldToDevice(const CVect3D& p, double& x, double& y) const;
  void GetViewRect(RECT& rect) const;
  void GetWindow(double& x1, double& y1, double& x2, double& y2) const;
  void GetFittedWindow(double& x1, double& y1, double& x2, double& y2) const;

  // ---- footprint settings
  void SetTool(const TOutil* tool) { m_tool = tool; }
  void SetSurfaceZ(double z) { m_surfaceZ = z; }
  void SetShowTip(bool show) { m_showTip = show; }
  void SetStep(double step) { m_step = step; }
  void SetColourIndex(int n);
  int GetColourIndex() const { return m_colourIndex; }
  static COLORREF FootprintColour(int index);

  // ---- wire mode: lines, and arcs (direction -1 clockwise, any other counter-clockwise)
  void MoveTo(CDC* dc, double x, double y, double z);
  void LineTo(CDC* dc, double x, double y, double z);
  void ArcTo(CDC* dc, double x, double y, double z, double cx, double cy, int direction);
  // ---- footprint mode
  void MarkMoveTo(CDC* dc, double x, double y, double z);
  void MarkLineTo(CDC* dc, double x, double y, double z);
  void MarkArcTo(CDC* dc, double x, double y, double z, double cx, double cy, int direction);
  // Footprints counted across moves; after every kMarksPerPiece of them the hook is asked
  // whether to go on. Once it says no, footprints are skipped until ResetPieces, so that the
  // rest of an arc being flattened draws nothing either.
  static constexpr int kMarksPerPiece = 2048;
  void SetMarkPiece(std::function<bool()> piece) { m_markPiece = std::move(piece); }
  void ResetPieces() { m_marksInPiece = 0, m_piecesStopped = false; }
  bool PiecesStopped() const { return m_piecesStopped; }
  // The footprint at a point: nothing above the surface.
  void DrawToolMark(CDC* dc, const CVect3D& p);
  const CVect3D& GetCurrentPoint() const { return m_current; }

  // The draw-entire action on the item rectangle: refits the window to the rectangle's shape,
  // rebuilds the matrices and fills the rectangle with white. While any window holds the mouse
  // capture nothing is painted, the control stays invalid and the answer is false.
  bool DrawItem(const RECT& item, CDC* dc);

  // ---- on screen
  // The control's widget inside the parent (taken over by this window).
  QWidget* Create(QWidget* parent);
  // What the owner draws after each DrawItem, on the control's picture.
  void SetOwnerDraw(std::function<void(CPcrViewButton&, CDC&)> draw) { m_ownerDraw = std::move(draw); }
  // The control is painted again at the next paint (without erasing first).
  void Invalidate();
  bool IsInvalid() const { return m_invalid; }
  // The picture shown (null before the first paint); `PaintNow` runs a pending drawing at once
  // (nothing while a drawing runs).
  const QImage* Picture() const;
  void PaintNow();
  bool IsPainting() const { return m_painting; }

 private:
  class Surface;
  friend class Surface;
  void Rebuild();
  // A device move or line to the point, which becomes the current point.
  void DeviceStep(CDC* dc, double x, double y, double z, bool line);
  void Circle(CDC* dc, const CVect3D& centre, double radius);
  // A circle in the pen's colour, or the single pixel of the dot's colour when the radius is 0.
  void Ring(CDC* dc, const CVect3D& centre, double radius, COLORREF pen, COLORREF dot);
  double ToolRadiusAt(double depth) const;
  void Paint();
  // From the widget's paint: a drawing from the event loop when one is due.
  void PaintLater();
  // One footprint drawn; false once the hook has stopped the drawing.
  bool CountMark();

  const TOutil* m_tool = nullptr;
  double m_surfaceZ = 0.0;
  bool m_showTip = false;
  double m_step = 0.002;
  int m_colourIndex = 0;
  double m_aboutZ = 0.0, m_aboutY = 0.0, m_aboutX = 0.0;  // radians
  CMat4x4 m_device, m_inverse, m_rotation;
  CVect3D m_boxMin, m_boxMax;
  double m_window[4] = {-1.0, 1.0, 1.0, -1.0};
  double m_previous[4] = {-1.0, 1.0, 1.0, -1.0};
  double m_fitted[4] = {-1.0, 1.0, 1.0, -1.0};
  int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
  CVect3D m_current;
  bool m_invalid = true;
  std::function<void(CPcrViewButton&, CDC&)> m_ownerDraw;
  std::function<bool()> m_markPiece;
  int m_marksInPiece = 0;
  bool m_piecesStopped = false;
  bool m_painting = false, m_paintScheduled = false;
  Surface* m_surface = nullptr;
};

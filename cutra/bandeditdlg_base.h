// What both forms of the "Long plate definition" window (297) share: the template, the drawing
// canvas with the job's toolpaths over the job box and the machine table, the zoom buttons, the
// rubber-band zoom, right-button zooms, the scroll bars and the cursors. The band and the panel
// editors add their own figures and mouse modes.
#pragma once
#include <memory>

#include "kxdialog.h"
#include "preview.h"

class Job;
class CTraceButton;
class CDC;
class QObject;
class QScrollBar;

inline constexpr int kIdcPlateCanvas = 1000;
inline constexpr int kIdcPlateZoom = 1003;
inline constexpr int kIdcPlateZoomAll = 1004;
inline constexpr int kIdcPlateZoomPrev = 1005;
inline constexpr int kIdcPlateVScroll = 1064;
inline constexpr int kIdcPlateHScroll = 1065;
// The cursors of the editors, by resource number.
inline constexpr int kCursorArrow = 0;
inline constexpr int kCursorZoom = 1003;
inline constexpr int kCursorClip = 1004;
inline constexpr int kCursorRedraw = 1005;
inline constexpr int kCursorMove = 1006;
inline constexpr int kCursorLabel = 1007;

// Scroll requests of a scroll bar: line and page towards smaller (Less) or larger (More)
// coordinates as the bar shows them (up and left are Less), and the end of a thumb drag.
enum class PlateScroll { LineLess, LineMore, PageLess, PageMore, ThumbEnd };

class CLongPlateDlgBase : public KxDialog {
 public:
  explicit CLongPlateDlgBase(CWnd* parent);
  ~CLongPlateDlgBase() override;

  BOOL OnCommand(UINT id, UINT code) override;

  Job* m_pJob = nullptr;
  double m_machineBox[4] = {};  // xmin, ymin, xmax, ymax (world)
  double m_jobBox[4] = {};
  // How the toolpaths are read: the library's driver interface unless a test hands its own.
  PreviewSource m_source = PreviewSource::Library();

  // Mouse in canvas pixels (what the canvas's mouse events call).
  void OnLeftDown(int x, int y);
  void OnLeftUp(int x, int y);
  void OnLeftDblClk(int x, int y);
  void OnMouseMove(int x, int y);
  void OnRightDown(int x, int y, bool shiftOrCtrl);
  void OnRightDblClk(int x, int y);
  void OnScroll(bool horizontal, PlateScroll request, int position);
  void OnZoomAll();
  // The paint of the canvas (its draw callback).
  void Paint();

  CTraceButton* GetCanvas() const { return m_canvas; }
  QScrollBar* GetScrollBar(bool horizontal) const;
  int CursorId() const { return m_cursor; }
  bool ZoomArmed() const { return m_zoomArmed; }
  // A mouse point in canvas pixels as a world point (at the reference point 0, 0, 0).
  void PixelToWorld(int x, int y, double& wx, double& wy) const;
  void WorldToPixel(double wx, double wy, int& x, int& y) const;

 protected:
  // The opening both forms share, after the form set its own state: canvas, hooks, scroll bars,
  // "Zoom All", then the base initialisation.
  BOOL InitCanvas();
  // Paints the whole canvas again (after a change of the figures).
  void Repaint();
  void SetCursorId(int id);
  // Draws the job box (white, black outline), the machine table (3-pixel orange outline) and the
  // toolpaths; the band form draws the table last, the panel form before the toolpaths.
  void DrawJobBox(CDC* dc);
  void DrawMachineBox(CDC* dc);
  void DrawToolpaths(CDC* dc);
  // A device context on the shown picture for drawing outside the paint (exclusive-or figures),
  // and its release, which shows what was drawn.
  CDC* BeginOverlay();
  void EndOverlay();

  // What the forms add.
  virtual void PaintFigures(CDC* dc) = 0;
  // The exclusive-or edit figure of an active mode, drawn (or erased) once more.
  virtual void XorEditFigure() = 0;
  virtual bool EditActive() const = 0;
  virtual void EditLeftDown(int x, int y) = 0;
  virtual void EditMouseMove(int x, int y) = 0;
  virtual void EditLeftDblClk(int, int) {}

  CTraceButton* m_canvas = nullptr;

 private:
  void drawRubberBand(int x, int y);
  void updateScrollBars();

  bool m_zoomArmed = false;
  bool m_zoomDrag = false;
  int m_anchorX = 0, m_anchorY = 0, m_currentX = 0, m_currentY = 0;
  int m_cursor = kCursorArrow;
  std::unique_ptr<QObject> m_hooks;
};

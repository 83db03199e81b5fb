// CPcrProgressView: the single drawing target of the kernel's live drawing during a computation.
//
// The kernel hands pen changes, moves, lines and arcs in its millimetres; they are divided by
// 1000 (the drawing's metres), projected through the host view's own projection and drawn in
// copy mode into the host canvas's picture, which is shown as the drawing goes. Nothing is
// recorded: the lines stay on the screen until the canvas next draws its picture again.
//
// One instance exists per loaded module (PcrProgressView), installed as the computation display's
// live view when the module is loaded. A drawing run lasts from BeginDraw to EndDraw; the pen
// index and the current point carry over from one run to the next.
#pragma once

#include <memory>

#include "generation/progress.h"
#include "ui/dc.h"

class CD3toD2;
class CDrawCanvas;

class CPcrProgressView final : public PcrLiveView {
 public:
  CPcrProgressView();
  ~CPcrProgressView() override;

  void SetProjection(CD3toD2* projection) { m_projection = projection; }
  void SetDC(CDC* dc) { m_dc = dc; }
  // Takes the client rectangle as the view rectangle, clips the device context to it (its
  // clip, pen and drawing mode come back at EndDraw) and selects the white one-pixel pen.
  void BeginDraw(const RECT& client);
  void OnDrawStart() {}
  void EndDraw();

  // The kernel's drawing, in millimetres; direction -1 draws a clockwise arc.
  void SetPen(int index) override;
  int GetPen() const override { return m_pen; }
  void MoveTo(double x, double y, double z) override;
  void LineTo(double x, double y, double z) override;
  void ArcTo(double ex, double ey, double ez, double cx, double cy, int direction) override;

  // The computation display: the active drawing view's canvas when `projection` is its own, whose
  // picture is drawn into; with any other projection nothing is drawn.
  void Start(CWnd* view, CD3toD2* projection) override;
  void Stop() override;

  // The pen table of the kernel's indexes 0 to 13 (any other index: white, solid).
  static COLORREF PenColour(int index);
  static int PenStyle(int index);
  // End of the last move, line or arc, in the drawing's metres.
  double CurrentX() const { return m_cx; }
  double CurrentY() const { return m_cy; }
  double CurrentZ() const { return m_cz; }

 private:
  void SelectPen(COLORREF colour, int style);
  // A device move or line to the kernel's point, which becomes the current point.
  void DeviceStep(double x, double y, double z, bool line);
  // Shows the canvas's picture when enough time has passed since it was last shown (always when
  // forced).
  void Show(bool force);

  struct Saved;
  std::unique_ptr<Saved> m_saved;  // the device context's state before BeginDraw
  int m_left = 0, m_top = 0, m_width = 0, m_height = 0;
  CDC* m_dc = nullptr;
  CD3toD2* m_projection = nullptr;
  double m_cx = 0.0, m_cy = 0.0, m_cz = 0.0;
  int m_pen = 0;
  CPen m_pens[2];  // the selected pen and the next one: the device context keeps a pointer
  int m_selected = -1;
  CDrawCanvas* m_canvas = nullptr;
  bool m_drawing = false;
};

// The module's instance.
CPcrProgressView& PcrProgressView();

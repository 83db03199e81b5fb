// The live drawing of a computation into the host view.
#include "simulation/progressview.h"

#include <QElapsedTimer>
#include <QWidget>

#include <cmath>

#include "document/docservices.h"
#include "simulation/pcrflatten.h"
#include "view/d3tod2.h"
#include "view/draftaview.h"
#include "view/drawcanvas.h"

namespace {

// The picture is shown again at most this often while the kernel draws (and once at the end).
constexpr qint64 kProgressShowEveryMs = 40;

constexpr COLORREF ProgressRgb(int r, int g, int b) { return static_cast<COLORREF>(r | (g << 8) | (b << 16)); }

struct ProgressPen {
  COLORREF colour;
  int style;
};

const ProgressPen kProgressPens[14] = {
    {ProgressRgb(255, 0, 0), PS_SOLID},     {ProgressRgb(255, 255, 128), PS_SOLID},
    {ProgressRgb(255, 255, 128), PS_SOLID}, {ProgressRgb(255, 255, 128), PS_SOLID},
    {ProgressRgb(128, 128, 128), PS_SOLID}, {ProgressRgb(128, 128, 128), PS_SOLID},
    {ProgressRgb(128, 128, 128), PS_SOLID}, {ProgressRgb(0, 255, 0), PS_SOLID},
    {ProgressRgb(255, 0, 255), PS_SOLID},   {ProgressRgb(255, 255, 255), PS_SOLID},
    {ProgressRgb(128, 128, 128), PS_SOLID}, {ProgressRgb(128, 128, 128), PS_SOLID},
    {ProgressRgb(255, 128, 0), PS_DOT},     {ProgressRgb(128, 255, 0), PS_SOLID},
};
constexpr COLORREF kProgressWhite = ProgressRgb(255, 255, 255);

// Device integers of the host's projected doubles, truncated toward zero; kept in a range the
// device context can hold.
int ProgressPixel(double v) {
  if (!(v > -1e9)) return -1000000000;
  if (!(v < 1e9)) return 1000000000;
  return static_cast<int>(v);
}

// The arcs of the live drawing: the host's unclamped projection, the host's client rectangle,
// and a line to each finished piece's end.
class ProgressArcTarget final : public PcrFlattenTarget {
 public:
  ProgressArcTarget(const CD3toD2& projection, CDC& dc) : m_projection(projection), m_dc(dc) {}
  void Project(double x, double y, double z, double& dx, double& dy) const override {
    m_projection.WorldToDeviceExact(CVect3D(x, y, z), dx, dy);
  }
  void PieceEnd(double, double, double, double dx, double dy) override {
    m_dc.LineTo(ProgressPixel(dx), ProgressPixel(dy));
  }

 private:
  const CD3toD2& m_projection;
  CDC& m_dc;
};

// The canvas of the active drawing view when `projection` is its own.
CDrawCanvas* ProgressCanvasOf(CD3toD2* projection) {
  if (!projection || !DocServices().activeView) return nullptr;
  auto* view = dynamic_cast<CDraftaView*>(DocServices().activeView());
  if (!view || &view->GetCanvas().GetDrawContext() != projection) return nullptr;
  return &view->GetCanvas();
}

}  // namespace

struct CPcrProgressView::Saved {
  CRgn clip;
  bool hadClip = false;
  int rop = R2_COPYPEN;
  CPen* pen = nullptr;
  QElapsedTimer shown;
};

CPcrProgressView::CPcrProgressView() : m_saved(std::make_unique<Saved>()) {}
CPcrProgressView::~CPcrProgressView() = default;

COLORREF CPcrProgressView::PenColour(int index) {
  return index >= 0 && index < 14 ? kProgressPens[index].colour : kProgressWhite;
}

int CPcrProgressView::PenStyle(int index) { return index >= 0 && index < 14 ? kProgressPens[index].style : PS_SOLID; }

void CPcrProgressView::SelectPen(COLORREF colour, int style) {
  if (!m_dc) return;
  const int next = m_selected == 0 ? 1 : 0;
  m_pens[next].CreatePen(style, 0, colour);
  m_dc->SelectObject(&m_pens[next]);
  m_selected = next;
}

void CPcrProgressView::BeginDraw(const RECT& client) {
  m_left = client.left;
  m_top = client.top;
  m_width = client.right - client.left;
  m_height = client.bottom - client.top;
  m_drawing = m_dc != nullptr;
  if (!m_dc) return;
  Saved& s = *m_saved;
  s.hadClip = m_dc->GetClipRgn(&s.clip) != 0;
  s.rop = m_dc->SetROP2(R2_COPYPEN);
  CRgn view;
  view.CreateRectRgn(client.left, client.top, client.right, client.bottom);
  m_dc->ExtSelectClipRgn(&view, RGN_AND);
  // As on a fresh client device context, a line before any move starts at the device origin.
  m_dc->MoveTo(0, 0);
  m_selected = -1;
  m_pens[0].CreatePen(PS_SOLID, 0, kProgressWhite);
  s.pen = m_dc->SelectObject(&m_pens[0]);
  m_selected = 0;
  s.shown.start();
}

void CPcrProgressView::EndDraw() {
  if (m_drawing && m_dc) {
    Saved& s = *m_saved;
    m_dc->SelectObject(s.pen);
    m_dc->SetROP2(s.rop);
    m_dc->SelectClipRgn(s.hadClip ? &s.clip : nullptr);
    m_selected = -1;
  }
  m_drawing = false;
}

void CPcrProgressView::SetPen(int index) {
  m_pen = index;
  if (m_drawing) SelectPen(PenColour(index), PenStyle(index));
}

void CPcrProgressView::DeviceStep(double x, double y, double z, bool line) {
  m_cx = x / 1000.0, m_cy = y / 1000.0, m_cz = z / 1000.0;
  if (!m_drawing || !m_projection) return;
  int dx = 0, dy = 0;
  m_projection->WorldToDevice(CVect3D(m_cx, m_cy, m_cz), dx, dy);
  if (!line) {
    m_dc->MoveTo(dx, dy);
    return;
  }
  m_dc->LineTo(dx, dy);
  Show(false);
}

void CPcrProgressView::MoveTo(double x, double y, double z) { DeviceStep(x, y, z, false); }

void CPcrProgressView::LineTo(double x, double y, double z) { DeviceStep(x, y, z, true); }

void CPcrProgressView::ArcTo(double ex, double ey, double ez, double cx, double cy, int direction) {
  const double sx = m_cx, sy = m_cy;
  m_cx = ex / 1000.0, m_cy = ey / 1000.0, m_cz = ez / 1000.0;
  if (!m_drawing || !m_projection) return;
  ProgressArcTarget target(*m_projection, *m_dc);
  target.left = m_left, target.top = m_top, target.width = m_width, target.height = m_height;
  PcrFlattenArc(target, sx, sy, m_cx, m_cy, m_cz, cx / 1000.0, cy / 1000.0, direction == -1 ? -1 : 1);
  Show(false);
}

void CPcrProgressView::Show(bool force) {
  if (!m_canvas) return;
  Saved& s = *m_saved;
  if (!force && s.shown.isValid() && s.shown.elapsed() < kProgressShowEveryMs) return;
  if (QWidget* surface = m_canvas->GetSurface()) surface->repaint();
  s.shown.restart();
}

void CPcrProgressView::Start(CWnd*, CD3toD2* projection) {
  m_canvas = ProgressCanvasOf(projection);
  if (!m_canvas) {
    SetDC(nullptr);
    SetProjection(nullptr);
    BeginDraw(RECT{0, 0, 0, 0});
    return;
  }
  // The picture is brought up to date first: the lines are drawn over what the view shows.
  m_canvas->UpdateWindow();
  RECT client{0, 0, 0, 0};
  m_canvas->GetClientRect(client);
  SetDC(m_canvas->BeginOverlayDraw());
  SetProjection(projection);
  BeginDraw(client);
  OnDrawStart();
}

void CPcrProgressView::Stop() {
  Show(true);
  EndDraw();
  SetDC(nullptr);
  m_canvas = nullptr;
}

CPcrProgressView& PcrProgressView() {
  static CPcrProgressView view;
  return view;
}

namespace {
// The module's live view from the moment it is loaded.
const bool kProgressViewInstalled = (PcrSetLiveView(&PcrProgressView()), true);
}  // namespace

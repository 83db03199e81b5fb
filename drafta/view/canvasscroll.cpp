// Scrolling of the canvas, its scroll-bar thumbs and its rulers.
//
// The thumbs tell where the centre of the world window lies within the drawing's extent widened
// by 5 %: the horizontal thumb at min for the left end and max for the right end, the vertical
// thumb at max for the bottom and min for the top. Dragging a thumb turns its position back into
// a centre with the inverse of the same mapping.
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QWidget>

#include <cmath>

#include "geomclasses/boite.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/ruler.h"
#include "shell/unitvalues.h"
#include "ui/dc.h"
#include "view/canvasscroll.h"
#include "view/draftaview.h"
#include "view/drawcanvas.h"

void WidenScrollExtent(double& low, double& high) {
  low -= (high - low) * 0.05;
  high += (high - low) * 0.05;
}

int ScrollThumbPosition(double centre, double low, double high, int first, int second) {
  WidenScrollExtent(low, high);
  const double t = (centre - low) / (high - low);
  const double pos = (1.0 - t) * first + t * second;
  // A drawing without extent on the axis (or a window far outside any int) keeps the thumb in the
  // middle; the bar clamps any other position to its range.
  if (!std::isfinite(pos) || std::abs(pos) > 2e9) return first + (second - first) / 2;
  return static_cast<int>(pos);
}

double ScrollThumbCentre(int pos, double low, double high, int first, int second) {
  WidenScrollExtent(low, high);
  if (second == first) return (low + high) / 2;
  const double d = double(pos - first) / double(second - first);
  return low * (1.0 - d) + d * high;
}

// ---- extent of the drawing

bool CDrawCanvas::ProjectedBounds(double& x0, double& y0, double& x1, double& y1) const {
  CCube3D box;
  m_pRoot->GetBox(box);
  // An empty drawing (its box inverted) has no extent to place a thumb in.
  if (!(box.GetMin().x <= box.GetMax().x && box.GetMin().y <= box.GetMax().y && box.GetMin().z <= box.GetMax().z))
    return false;
  m_context.GetProjectedBox(box, x0, y0, x1, y1);
  return std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1);
}

// ---- thumbs

void CDrawCanvas::UpdateScrollBars() {
  UpdateHScrollPos();
  UpdateVScrollPos();
}

void CDrawCanvas::UpdateHScrollPos() {
  if (!m_pRoot || !m_pView || !m_pView->GetHScrollBar()) return;
  double bx0, by0, bx1, by1, x1, y1, x2, y2;
  if (!ProjectedBounds(bx0, by0, bx1, by1)) return;
  m_context.GetWorldWindow(x1, y1, x2, y2);
  int min = 0, max = 0;
  m_pView->GetScrollRangeOf(0, min, max);
  m_pView->SetScrollPosOf(0, ScrollThumbPosition((x1 + x2) / 2, bx0, bx1, min, max), TRUE);
}

void CDrawCanvas::UpdateVScrollPos() {
  if (!m_pRoot || !m_vbar) return;
  double bx0, by0, bx1, by1, x1, y1, x2, y2;
  if (!ProjectedBounds(bx0, by0, bx1, by1)) return;
  m_context.GetWorldWindow(x1, y1, x2, y2);
  m_vbar->setValue(ScrollThumbPosition((y1 + y2) / 2, by0, by1, m_vbar->maximum(), m_vbar->minimum()));
}

// ---- rulers

void CDrawCanvas::UpdateRulers() {
  double x1, y1, x2, y2;
  m_context.GetWorldWindow(x1, y1, x2, y2);
  SetRulerRanges(x1, y1, x2, y2);
}

void CDrawCanvas::SetRulerRanges(double xmin, double ymin, double xmax, double ymax) {
  SetHorizontalRuler(xmin, xmax);
  SetVerticalRuler(ymin, ymax);
}

namespace {
// The display unit of the work plate's material becomes current; its metres per unit.
double MaterialUnitFactor(CTravail* root) {
  if (root->GetSupport()) SetCurrentUnit(root->GetSupport()->GetUnit());
  const double f = UnitFactor(GetCurrentUnit());
  return f > 0 && std::isfinite(f) ? f : 1.0;
}

// What both rulers are set from: the material's metres per display unit (made the current unit)
// and the canvas's client and window rectangles. False without a drawing or with an empty
// rectangle: the rulers then stay as they are.
bool RulerFrame(const CDrawCanvas& canvas, double& f, RECT& client, RECT& window) {
  if (!canvas.GetRoot()) return false;
  f = MaterialUnitFactor(canvas.GetRoot());
  canvas.GetClientRect(client);
  if (client.right - client.left <= 0 || client.bottom - client.top <= 0) return false;
  canvas.GetWindowRect(window);
  return window.right - window.left > 0 && window.bottom - window.top > 0;
}
}  // namespace

void CDrawCanvas::SetHorizontalRuler(double x0, double x1) {
  double f = 1.0;
  RECT client, window;
  if (!RulerFrame(*this, f, client, window)) return;
  const double extent = (x1 / f - x0 / f) * (window.right - window.left) / (client.right - client.left);
  if (CViewRuler* ruler = m_pView ? m_pView->GetHRuler() : nullptr) {
    ruler->SetOriginX(x0 / f);
    ruler->SetExtentX(extent);
  }
}

void CDrawCanvas::SetVerticalRuler(double y0, double y1) {
  double f = 1.0;
  RECT client, window;
  if (!RulerFrame(*this, f, client, window)) return;
  // The vertical ruler reaches down past the canvas by the arrow of a vertical scroll bar.
  const int arrow = QApplication::instance() ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
  window.bottom += arrow - 1;
  const double extent = (y0 / f - y1 / f) * (window.bottom - window.top) / (client.bottom - client.top);
  if (CViewRuler* ruler = m_pView ? m_pView->GetVRuler() : nullptr) {
    ruler->SetOriginY(y1 / f);
    ruler->SetExtentY(extent);
  }
}

// ---- pixel scrolling

void CDrawCanvas::ScrollPixels(int dx, int dy) {
  if (!m_image || !m_dc) return;
  const int w = m_image->width(), h = m_image->height();
  // The marks on the screen move with the picture: they become part of it.
  m_dc->Flush();
  const QImage shown = m_dc->Composed();
  m_dc->ClearOverlay();
  {
    QPainter painter(m_image.get());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(0, 0, w, h, Qt::black);
    painter.drawImage(dx, dy, shown);
  }
  m_context.Offset(dx, dy);
}

void CDrawCanvas::LineScroll(bool vertical, int direction) {
  RECT client;
  GetClientRect(client);
  const int size = vertical ? client.bottom - client.top : client.right - client.left;
  if (size <= 0) return;
  const int step = size / kLineSteps;
  int& count = vertical ? m_nVLines : m_nHLines;
  count += direction;
  const bool rebuild = count < -kLineSteps || count > kLineSteps;
  // Line up (left) shows what lies above (left of) the window: the picture moves down (right).
  const int shift = -direction * step;
  if (rebuild) {
    m_bDirty = 1;
    Invalidate();
  } else if (vertical) {
    ScrollPixels(0, shift);
  } else {
    ScrollPixels(shift, 0);
  }
  double x1, y1, x2, y2;
  m_context.GetWorldWindow(x1, y1, x2, y2);
  if (vertical) {
    // Up adds the world size of the pixel step to y, down subtracts it.
    const double d = (y2 - y1) / size * step * -direction;
    ScrollWindowTo(true, m_zoom[1] + d, m_zoom[3] + d, y1 + d, y2 + d);
  } else {
    // Left subtracts it from x, right adds it.
    const double d = (x2 - x1) / size * step * direction;
    ScrollWindowTo(false, m_zoom[0] + d, m_zoom[2] + d, x1 + d, x2 + d);
  }
  if (rebuild || !m_dc || step == 0) return;
  // Only the uncovered strip is drawn: the display list, then the marks that fall into it.
  RECT strip = client;
  if (vertical) {
    if (shift > 0) strip.bottom = shift;
    else strip.top = strip.bottom + shift;
  } else {
    if (shift > 0) strip.right = shift;
    else strip.left = strip.right + shift;
  }
  CRgn region;
  region.CreateRectRgn(strip.left, strip.top, strip.right, strip.bottom);
  m_dc->SelectClipRgn(&region);
  if (m_pRoot) {
    m_context.AttachDC(m_dc.get());
    ReplayPicture();
    m_context.DetachDC();
    BeginClientDraw(true);
    MarkAll();
    m_context.DetachXorDC();
  } else {
    m_dc->FillSolidRect(strip.left, strip.top, strip.right, strip.bottom, m_context.GetBackgroundColor());
  }
  m_dc->SelectClipRgn(nullptr);
  ShowPicture();
}

void CDrawCanvas::ScrollWindowTo(bool vertical, double zoomLow, double zoomHigh, double low, double high) {
  double x1, y1, x2, y2;
  m_context.GetWorldWindow(x1, y1, x2, y2);
  const int axis = vertical ? 1 : 0;
  m_zoom[axis] = zoomLow;
  m_zoom[axis + 2] = zoomHigh;
  if (vertical) {
    m_context.SetWorldWindow(x1, low, x2, high, 1);
    SetVerticalRuler(low, high);
    UpdateVScrollPos();
  } else {
    m_context.SetWorldWindow(low, y1, high, y2, 1);
    SetHorizontalRuler(low, high);
    UpdateHScrollPos();
  }
}

// ---- scroll messages

void CDrawCanvas::OnVScroll(UINT code, UINT pos, QScrollBar*) {
  if (!m_vbar) return;
  ScrollAxis(true, code, int(pos), m_vbar->value(), m_vbar->minimum(), m_vbar->maximum());
}

void CDrawCanvas::OnHScroll(UINT code, UINT pos, QScrollBar*) {
  if (!m_pView) return;
  const int at = m_pView->GetScrollPosOf(0);
  int min = 0, max = 0;
  m_pView->GetScrollRangeOf(0, min, max);
  ScrollAxis(false, code, int(pos), at, min, max);
}

void CDrawCanvas::ScrollAxis(bool vertical, UINT code, int pos, int at, int min, int max) {
  double x1, y1, x2, y2;
  m_context.GetWorldWindow(x1, y1, x2, y2);
  const double low = vertical ? y1 : x1, high = vertical ? y2 : x2;
  const double size = high - low;
  const int axis = vertical ? 1 : 0;
  switch (code) {
    case SB_LINEUP:  // and SB_LINELEFT
      if (at > min) LineScroll(vertical, -1);
      break;
    case SB_LINEDOWN:  // and SB_LINERIGHT
      if (at < max) LineScroll(vertical, 1);
      break;
    case SB_PAGEUP:  // and SB_PAGELEFT
    case SB_PAGEDOWN: {
      const bool towardsMin = code == SB_PAGEUP;
      if (towardsMin ? at <= min : at >= max) break;
      m_bDirty = 1;
      Invalidate();
      // The bar's minimum end shows the top of the drawing (the highest y) but its left (the lowest x).
      if (towardsMin == vertical) ScrollWindowTo(vertical, high, m_zoom[axis + 2] + size, high, high + size);
      else ScrollWindowTo(vertical, m_zoom[axis] - size, low, low - size, low);
      break;
    }
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      if (!m_pRoot) break;
      double bx0, by0, bx1, by1;
      if (!ProjectedBounds(bx0, by0, bx1, by1)) break;
      const double c =
          vertical ? ScrollThumbCentre(pos, by0, by1, max, min) : ScrollThumbCentre(pos, bx0, bx1, min, max);
      if (code == SB_THUMBTRACK) {
        if (vertical) {
          SetVerticalRuler(c - size / 2, c + size / 2);
          UpdateVScrollPos();
        } else {
          SetHorizontalRuler(c - size / 2, c + size / 2);
          UpdateHScrollPos();
        }
        break;
      }
      m_bDirty = 1;
      Invalidate();
      const double zoomSize = m_zoom[axis + 2] - m_zoom[axis];
      ScrollWindowTo(vertical, c - zoomSize / 2, c + zoomSize / 2, c - size / 2, c + size / 2);
      break;
    }
    default:
      break;
  }
}

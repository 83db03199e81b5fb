// The panel outlines of a long plate machined window by window.
#include "paneleditdlg.h"

#include <algorithm>
#include <cmath>

#include "bandeditdlg_table.h"
#include "tracebutton.h"

#include <QtGui/QPainter>

namespace {
// The unit vector of v, or false when v has no direction.
bool Unit(double x, double y, CVect2D& out) {
  const double len = std::hypot(x, y);
  // Written as a negated comparison so that a NaN length fails as well as zero; an infinite length
  // would otherwise pass and divide to zero or NaN.
  if (!(len > 0.0) || !std::isfinite(len)) return false;
  out = CVect2D(x / len, y / len);
  return true;
}
}  // namespace

// A full outline refuses the point and stays unchanged; EditLeftDown relies on this when the
// corners run out.
BOOL CPanelOutline::AddPoint(const CVect2D& p) {
  if (GetCount() >= kMaxPoints) return FALSE;
  m_points.push_back(p);
  return TRUE;
}

void CPanelOutline::ReplaceLast(const CVect2D& p) {
  if (!m_points.empty()) m_points.back() = p;
}

CVect2D CPanelOutline::Lowest() const { return cutlines::Lowest(*this); }

CVect2D CPanelOutline::Highest() const { return cutlines::Highest(*this); }

// The average of the points; the origin for an outline without points.
CVect2D CPanelOutline::Centre() const {
  // This averages the corners, not the area, so extra points along one edge pull it that way.
  // HitCentre and drawOutline both use it, which keeps the clickable spot on the drawn handle.
  if (m_points.empty()) return CVect2D(0.0, 0.0);
  double x = 0, y = 0;
  for (const CVect2D& p : m_points) {
    x += p.x;
    y += p.y;
  }
  const double n = static_cast<double>(m_points.size());
  return CVect2D(x / n, y / n);
}

// Each point moves along the bisector of the normals of its two edges, so that both edges move by
// the distance. A point without a direction there (a neighbour on it, an outline turning back on
// itself) stays where it is.
void CPanelOutline::Offset(double distance) {
  const size_t n = m_points.size();
  if (n < 2) return;
  // The normals must come from the unmoved neighbours; reading m_points here would let each moved
  // point distort the next.
  const std::vector<CVect2D> from = m_points;
  for (size_t i = 0; i < n; ++i) {
    // Adding n before subtracting keeps the unsigned index from wrapping below zero at i = 0,
    // where the previous point is the last one.
    const CVect2D& prev = from[(i + n - 1) % n];
    const CVect2D& here = from[i];
    const CVect2D& next = from[(i + 1) % n];
    CVect2D u, w, t;
    // Each normal is the edge direction turned a quarter left, (-dy, dx). On a counterclockwise
    // square the bottom edge (1, 0) gives (0, 1), pointing inwards, so a positive distance shrinks
    // a counterclockwise outline and grows a clockwise one.
    if (!Unit(-(here.y - prev.y), here.x - prev.x, u) || !Unit(-(next.y - here.y), next.x - here.x, w) ||
        !Unit(u.x + w.x, u.y + w.y, t))
      continue;
    const double along = std::fabs(u.x * t.x + u.y * t.y) * distance;
    m_points[i] = CVect2D(here.x + t.x * along, here.y + t.y * along);
  }
}

bool CPanelOutline::DiffersFromLast(const CVect2D& p) const {
  if (m_points.empty()) return false;
  return p.x != m_points.back().x || p.y != m_points.back().y;
}

// The set owns its outlines through plain pointers, so whoever takes one out of m_outlines must
// delete it.
CPanelSet::~CPanelSet() {
  for (CPanelOutline* outline : m_outlines) delete outline;
}

void CPanelSet::Load(const CutLineTable& table) { cutlines::Load(table, m_outlines); }

void CPanelSet::Store(CutLineTable& table) const { cutlines::Store(m_outlines, table); }

void CPanelSet::RemoveTooLarge(double winX, double winY) {
  for (auto it = m_outlines.begin(); it != m_outlines.end();) {
    const CVect2D low = (*it)->Lowest(), high = (*it)->Highest();
    // The 1e-6 margin keeps an outline that fills the window exactly from being deleted over a
    // rounding error.
    if (high.x - low.x > winX + 1e-6 || high.y - low.y > winY + 1e-6) {
      delete *it;
      it = m_outlines.erase(it);
    } else {
      ++it;
    }
  }
}

void CPanelSet::OffsetAll(double distance) {
  for (CPanelOutline* outline : m_outlines) outline->Offset(distance);
}

// ---- the panel editor

namespace {
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kCyan = RGB(0, 255, 255);
}  // namespace

CLongPlatePanelsDlg::CLongPlatePanelsDlg(CWnd* parent) : CLongPlateDlgBase(parent) {}

CLongPlatePanelsDlg::~CLongPlatePanelsDlg() = default;

BOOL CLongPlatePanelsDlg::OnInitDialog() {
  m_drawing = false;
  m_edit.Empty();
  // This deletes from the caller's set itself, before anything is drawn, so the outlines are gone
  // even if the user changes nothing.
  if (m_panels) m_panels->RemoveTooLarge(m_winX, m_winY);
  return InitCanvas();
}

// Gives the index of the first outline whose centre is within 7 pixels in both directions, or -1.
// Where handles overlap, the earlier outline wins.
int CLongPlatePanelsDlg::HitCentre(int x, int y) const {
  if (!m_panels) return -1;
  for (size_t i = 0; i < m_panels->m_outlines.size(); ++i) {
    const CVect2D c = m_panels->m_outlines[i]->Centre();
    int cx, cy;
    WorldToPixel(c.x, c.y, cx, cy);
    if (std::abs(x - cx) < 8 && std::abs(y - cy) < 8) return static_cast<int>(i);
  }
  return -1;
}

// Snapping comes first and the window limit second, so a point snapped to another panel's corner
// can still be pulled off it when the panel would grow too large.
CVect2D CLongPlatePanelsDlg::SnappedPoint(int x, int y) const {
  double wx, wy;
  PixelToWorld(x, y, wx, wy);
  CVect2D p(wx, wy);
  bool snapped = false;
  if (m_panels) {
    for (const CPanelOutline* outline : m_panels->m_outlines) {
      for (int i = 0; i < outline->GetCount() && !snapped; ++i) {
        int px, py;
        WorldToPixel(outline->GetAt(i).x, outline->GetAt(i).y, px, py);
        if (std::abs(x - px) <= 4 && std::abs(y - py) <= 4) {
          // Taking the stored corner instead of the converted pixel gives neighbouring panels
          // exactly equal coordinates.
          p = outline->GetAt(i);
          snapped = true;
        }
      }
      if (snapped) break;
    }
  }
  // The last point of m_edit follows the mouse, so only those before it limit the new one.
  const int fixed = m_edit.GetCount() - 1;
  if (fixed >= 1) {
    CVect2D low(1e101, 1e101), high(-1e101, -1e101);
    for (int i = 0; i < fixed; ++i) {
      const CVect2D& q = m_edit.GetAt(i);
      low = CVect2D(std::min(low.x, q.x), std::min(low.y, q.y));
      high = CVect2D(std::max(high.x, q.x), std::max(high.y, q.y));
    }
    // With a window 0.5 wide and fixed corners from x = 0.2 to 0.4, xl is -0.1 and xh is 0.7: any
    // x between them keeps the panel within 0.5.
    const double xl = high.x - m_winX, xh = low.x + m_winX, yl = high.y - m_winY, yh = low.y + m_winY;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    p.x = std::clamp(p.x, xl, std::max(xl, xh));
    p.y = std::clamp(p.y, yl, std::max(yl, yh));
  }
  return p;
}

void CLongPlatePanelsDlg::PaintFigures(CDC* dc) {
  DrawJobBox(dc);
  DrawMachineBox(dc);
  DrawToolpaths(dc);
  if (m_panels)
    for (const CPanelOutline* outline : m_panels->m_outlines) drawOutline(dc, *outline, kRed);
  // A full paint must leave the figure drawn once, because the next XorEditFigure expects to erase
  // it.
  if (m_drawing) drawEditOutline(dc);
}

// Exclusive-or: a dotted cyan closed polygon (a segment for two points) and a cyan square on
// each point; drawing it twice erases it.
void CLongPlatePanelsDlg::drawEditOutline(CDC* dc) {
  const int n = m_edit.GetCount();
  std::vector<POINT> points(static_cast<size_t>(n) + 1);
  for (int i = 0; i < n; ++i) WorldToPixel(m_edit.GetAt(i).x, m_edit.GetAt(i).y, points[i].x, points[i].y);
  const int oldRop = dc->SetROP2(R2_XORPEN);
  CPen dotted(PS_DOT, 0, kCyan);
  CPen solid(PS_SOLID, 0, kCyan);
  CBrush fill(kCyan);
  CPen* oldPen = dc->SelectObject(&dotted);
  CBrush* oldBrush = dc->SelectObject(&fill);
  if (n > 1) {
    points[static_cast<size_t>(n)] = points[0];
    // Two points are drawn as one segment; closing them would run back over the same pixels and
    // the exclusive-or would erase the line.
    dc->Polyline(points.data(), n == 2 ? 2 : n + 1);
  }
  dc->SelectObject(&solid);
  for (int i = 0; i < n; ++i) dc->Rectangle(points[i].x - 2, points[i].y - 2, points[i].x + 3, points[i].y + 3);
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
  dc->SetROP2(oldRop);
}

void CLongPlatePanelsDlg::drawOutline(CDC* dc, const CPanelOutline& outline, unsigned long colour) {
  const int n = outline.GetCount();
  if (n == 0) return;
  std::vector<POINT> points(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) WorldToPixel(outline.GetAt(i).x, outline.GetAt(i).y, points[i].x, points[i].y);
  CPen dotted(PS_DOT, 0, colour);
  CBrush hatch;
  hatch.CreateHatchBrush(HS_BDIAGONAL, colour);
  const int oldBk = dc->SetBkMode(TRANSPARENT);
  const int oldFill = dc->SetPolyFillMode(WINDING);
  CPen* oldPen = dc->SelectObject(&dotted);
  CBrush* oldBrush = dc->SelectObject(&hatch);
  dc->Polygon(points.data(), n);
  CPen solid(PS_SOLID, 0, colour);
  CBrush fill(colour);
  dc->SelectObject(&solid);
  dc->SelectObject(&fill);
  for (const POINT& p : points) dc->Rectangle(p.x - 2, p.y - 2, p.x + 3, p.y + 3);
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
  dc->SetPolyFillMode(oldFill);
  dc->SetBkMode(oldBk);
  // The centre handle: a rounded rectangle with a 3-pixel outline.
  const CVect2D c = outline.Centre();
  int cx, cy;
  WorldToPixel(c.x, c.y, cx, cy);
  // QPainter writes straight into the image, so the DC's own drawing has to be finished first for
  // the handle to lie on top.
  dc->Flush();
  if (QImage* image = dc->Target()) {
    QPainter painter(image);
    const QColor q(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    painter.setPen(QPen(q, 3));
    painter.setBrush(q);
    painter.drawRoundedRect(QRect(QPoint(cx - 6, cy - 6), QPoint(cx + 6, cy + 6)), 3, 3);
  }
}

void CLongPlatePanelsDlg::XorEditFigure() {
  if (!m_drawing) return;
  CDC* dc = BeginOverlay();
  if (!dc) return;
  drawEditOutline(dc);
  EndOverlay();
}

void CLongPlatePanelsDlg::EditMouseMove(int x, int y) {
  if (!m_drawing) {
    SetCursorId(HitCentre(x, y) >= 0 ? kCursorLabel : kCursorArrow);
    return;
  }
  const CVect2D p = SnappedPoint(x, y);
  // The old figure must be erased while m_edit still holds the points it was drawn with; changing
  // them first would leave traces on the canvas.
  XorEditFigure();
  m_edit.ReplaceLast(p);
  XorEditFigure();
}

void CLongPlatePanelsDlg::EditLeftDown(int x, int y) {
  if (!m_panels) return;
  if (!m_drawing) {
    if (const int i = HitCentre(x, y); i >= 0) {
      // The outline leaves the set first but must live until it has been painted over.
      CPanelOutline* gone = m_panels->m_outlines[static_cast<size_t>(i)];
      m_panels->m_outlines.erase(m_panels->m_outlines.begin() + i);
      if (CDC* dc = BeginOverlay()) {
        drawOutline(dc, *gone, kWhite);
        EndOverlay();
      }
      delete gone;
      return;
    }
    // Emptying first matters: SnappedPoint would otherwise limit the first corner by old points.
    m_edit.Empty();
    const CVect2D p = SnappedPoint(x, y);
    // Added twice: the first copy is the fixed corner, the second follows the mouse.
    m_edit.AddPoint(p);
    m_edit.AddPoint(p);
    m_drawing = true;
    SetCursorId(kCursorRedraw);
    XorEditFigure();
    return;
  }
  const CVect2D p = SnappedPoint(x, y);
  XorEditFigure();
  m_edit.ReplaceLast(p);
  // Fixes the corner and starts a new moving point. In a full outline nothing is added, and the
  // last point goes on following the mouse.
  m_edit.AddPoint(p);
  XorEditFigure();
}

void CLongPlatePanelsDlg::EditLeftDblClk(int, int) {
  // Four points mean three fixed corners and the moving one: after clicks at A, B and C, m_edit
  // holds A, B, C and the mouse point, and the loop below stores only A, B and C.
  if (!m_drawing || !m_panels || m_edit.GetCount() < 4) return;
  XorEditFigure();
  auto* outline = new CPanelOutline;
  for (int i = 0; i + 1 < m_edit.GetCount(); ++i) outline->AddPoint(m_edit.GetAt(i));
  // From here the set owns the outline and deletes it.
  m_panels->m_outlines.push_back(outline);
  m_drawing = false;
  m_edit.Empty();
  SetCursorId(kCursorArrow);
  Repaint();
}

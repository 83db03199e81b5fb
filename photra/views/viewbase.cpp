#include "photra/views/viewbase.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <algorithm>
#include <climits>

using photra::Point;
using photra::Rect;

// ---- CViewKx

CViewKx::CViewKx(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
}

CViewKx::~CViewKx() = default;

QWidget* CViewKx::GetEditorWidget() const { return window(); }

void CViewKx::OnPrepareDC(QPainter&, bool) {}

void CViewKx::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CViewKx::OnActivateView(BOOL activate) {
  if (activate && window()->isActiveWindow()) setFocus();
}

void CViewKx::OnUpdate(CViewKx*, long, void*) { update(); }

void CViewKx::ReleaseCapture() {
  if (m_captured) releaseMouse();
  m_captured = false;
}

Rect CViewKx::GetClientRect() const { return Rect{0, 0, width(), height()}; }

void CViewKx::paintEvent(QPaintEvent*) {
  QPainter dc(this);
  OnPrepareDC(dc);
  OnDraw(dc);
}

void CViewKx::mousePressEvent(QMouseEvent* event) {
  const Point p{static_cast<int>(event->position().x()), static_cast<int>(event->position().y())};
  if (event->button() == Qt::LeftButton) OnLButtonDown(p);
  if (event->button() == Qt::RightButton) OnRButtonDown(p);
}

void CViewKx::mouseReleaseEvent(QMouseEvent* event) {
  const Point p{static_cast<int>(event->position().x()), static_cast<int>(event->position().y())};
  if (event->button() == Qt::LeftButton) OnLButtonUp(p);
}

void CViewKx::mouseMoveEvent(QMouseEvent* event) {
  OnMouseMove(Point{static_cast<int>(event->position().x()), static_cast<int>(event->position().y())});
}

// ---- CScrollViewKx

CScrollViewKx::CScrollViewKx(QWidget* parent) : CViewKx(parent) {
  m_hbar = new QScrollBar(Qt::Horizontal, this);
  m_vbar = new QScrollBar(Qt::Vertical, this);
  m_hbar->hide();
  m_vbar->hide();
  for (QScrollBar* bar : {m_hbar, m_vbar}) {
    bar->setCursor(Qt::ArrowCursor);
    connect(bar, &QScrollBar::valueChanged, this, [this] { update(); });
  }
}

CScrollViewKx::~CScrollViewKx() = default;

void CScrollViewKx::SetScrollSizes(int mapMode, Point total, Point page, Point line) {
  const bool changed = mapMode != m_mapMode;
  m_mapMode = mapMode;
  m_total = Point{std::abs(total.x), std::abs(total.y)};
  m_page = Point{std::abs(page.x), std::abs(page.y)};
  m_line = Point{std::abs(line.x), std::abs(line.y)};
  if (m_page.x == 0) m_page.x = m_total.x / 10;
  if (m_page.y == 0) m_page.y = m_total.y / 10;
  if (m_line.x == 0) m_line.x = m_page.x / 10;
  if (m_line.y == 0) m_line.y = m_page.y / 10;
  UpdateBars();
  if (changed) update();
}

bool CScrollViewKx::HasHorizontalBar() const { return m_hbar->isVisibleTo(const_cast<CScrollViewKx*>(this)); }
bool CScrollViewKx::HasVerticalBar() const { return m_vbar->isVisibleTo(const_cast<CScrollViewKx*>(this)); }

Point CScrollViewKx::ClientSize() const {
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return Point{width() - (HasVerticalBar() ? bar : 0), height() - (HasHorizontalBar() ? bar : 0)};
}

Point CScrollViewKx::GetDeviceScrollPosition() const {
  Point p{HasHorizontalBar() ? m_hbar->value() : 0, HasVerticalBar() ? m_vbar->value() : 0};
  if (m_centre) {
    const Point c = ClientSize();
    if (m_total.x < c.x) p.x = -(c.x - m_total.x) / 2;
    if (m_total.y < c.y) p.y = -(c.y - m_total.y) / 2;
  }
  return p;
}

void CScrollViewKx::ScrollToPosition(Point position) {
  m_hbar->setValue(std::clamp(position.x, 0, m_hbar->maximum()));
  m_vbar->setValue(std::clamp(position.y, 0, m_vbar->maximum()));
  update();
}

void CScrollViewKx::UpdateBars() {
  if (m_insideUpdate) return;
  m_insideUpdate = true;
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int cw = width(), ch = height();
  if (cw < bar || ch < bar) {
    m_hbar->hide();
    m_vbar->hide();
    m_insideUpdate = false;
    return;
  }
  Point range{m_total.x - cw, m_total.y - ch};
  bool needH = range.x > 0;
  if (needH) range.y += bar;
  const bool needV = range.y > 0;
  if (needV) range.x += bar;
  if (range.x > 0 && !needH) {
    needH = true;
    range.y += bar;
  }
  const int clientW = cw - (needV ? bar : 0), clientH = ch - (needH ? bar : 0);
  m_hbar->setGeometry(0, ch - bar, clientW, bar);
  m_vbar->setGeometry(cw - bar, 0, bar, clientH);
  m_hbar->setRange(0, needH ? std::max(0, range.x) : 0);
  m_vbar->setRange(0, needV ? std::max(0, range.y) : 0);
  m_hbar->setPageStep(std::max(1, clientW));
  m_vbar->setPageStep(std::max(1, clientH));
  m_hbar->setSingleStep(std::max(1, m_line.x));
  m_vbar->setSingleStep(std::max(1, m_line.y));
  if (!needH) m_hbar->setValue(0);
  if (!needV) m_vbar->setValue(0);
  m_hbar->setVisible(needH);
  m_vbar->setVisible(needV);
  m_insideUpdate = false;
}

void CScrollViewKx::resizeEvent(QResizeEvent* event) {
  CViewKx::resizeEvent(event);
  UpdateBars();
}

void CScrollViewKx::OnPrepareDC(QPainter& dc, bool printing) {
  if (!printing) {
    const Point p = GetDeviceScrollPosition();
    dc.translate(-p.x, -p.y);
    const Point c = ClientSize();
    dc.setClipRect(QRect(p.x, p.y, c.x, c.y));
  }
  CViewKx::OnPrepareDC(dc, printing);
}

BOOL CScrollViewKx::OnScroll(UINT code, UINT position, BOOL doScroll) {
  auto axis = [&](int action, int current, int line, int page) {
    switch (action) {
      case SB_LINEUP: return current - line;
      case SB_LINEDOWN: return current + line;
      case SB_PAGEUP: return current - page;
      case SB_PAGEDOWN: return current + page;
      case SB_THUMBTRACK: return static_cast<int>(position);
      case SB_TOP: return 0;
      case SB_BOTTOM: return INT_MAX;
      default: return current;
    }
  };
  const Point old{m_hbar->value(), m_vbar->value()};
  const int nx = axis(static_cast<int>(code & 0xFF), old.x, m_line.x, m_page.x);
  const int ny = axis(static_cast<int>(code >> 8 & 0xFF), old.y, m_line.y, m_page.y);
  const BOOL scrolled = OnScrollBy(Point{nx == INT_MAX ? INT_MAX / 2 : nx - old.x, ny == INT_MAX ? INT_MAX / 2 : ny - old.y}, doScroll);
  if (scrolled && doScroll) repaint();
  return scrolled;
}

BOOL CScrollViewKx::OnScrollBy(Point delta, BOOL doScroll) {
  if (!HasHorizontalBar() || !m_hbar->isEnabled()) delta.x = 0;
  if (!HasVerticalBar() || !m_vbar->isEnabled()) delta.y = 0;
  const Point old{m_hbar->value(), m_vbar->value()};
  const Point next{std::clamp(static_cast<int>(std::min<long long>(INT_MAX, 1LL * old.x + delta.x)), 0, m_hbar->maximum()),
                   std::clamp(static_cast<int>(std::min<long long>(INT_MAX, 1LL * old.y + delta.y)), 0, m_vbar->maximum())};
  if (next.x == old.x && next.y == old.y) return FALSE;
  if (doScroll) {
    m_hbar->setValue(next.x);
    m_vbar->setValue(next.y);
  }
  return TRUE;
}

bool CScrollViewKx::WheelScroll(int delta, int lines, bool modifier) {
  if (modifier) return false;
  const bool vertical = HasVerticalBar();
  if (!vertical && !HasHorizontalBar()) return false;
  const int page = vertical ? m_vbar->pageStep() : m_hbar->pageStep();
  const int line = vertical ? m_line.y : m_line.x;
  const int steps = lines == -1 ? -1 : static_cast<int>((-static_cast<long long>(delta) * lines) / 120);
  int distance;
  if (steps == -1 && lines == -1)
    distance = delta > 0 ? -page : page;
  else
    distance = std::clamp(steps * line, -page, page);
  const BOOL scrolled = OnScrollBy(vertical ? Point{0, distance} : Point{distance, 0}, TRUE);
  if (scrolled) repaint();
  return scrolled;
}

void CScrollViewKx::wheelEvent(QWheelEvent* event) {
  const bool modifier = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;
  if (!WheelScroll(event->angleDelta().y(), QApplication::wheelScrollLines(), modifier)) event->ignore();
}

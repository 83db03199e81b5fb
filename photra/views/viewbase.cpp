/*
 * Turns Qt's paint and mouse events into the On... calls that panes override, and adds scrolling
 * on top. The base pane also answers the split and next-pane commands, which work only inside a
 * splitter. A scrolling pane uses its own bars or the splitter's shared ones, and Bar picks
 * between them on each call. SetScrollSizes stores the extents and UpdateBars derives bar ranges
 * from them; painting then reads the bar positions back to shift the origin. Scroll codes and the
 * wheel both go through OnScrollBy, which clamps the move.
 */
#include "photra/views/viewbase.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QStyleHints>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <algorithm>
#include <climits>
#include <vector>

#include "splitterkx.h"

using photra::Point;
using photra::Rect;

// ---- CViewKx

int PhotraWheelScrollLines() {
  // No wheel driver of its own answers here: the system's setting, read once for the process.
  static const int lines = [] {
    // The value is fixed at the first call, so that call must come after the application object
    // exists; without one, or for a setting of 0, the answer is 3 lines.
    const int system = QGuiApplication::instance() ? QGuiApplication::styleHints()->wheelScrollLines() : 0;
    return system > 0 ? system : 3;
  }();
  return lines;
}

namespace {

// The panes of a splitter in the order next-pane walks them (row by row), shown ones only.
std::vector<QWidget*> ViewBaseSplitterPanes(const CSplitterKX& splitter) {
  std::vector<QWidget*> panes;
  for (int r = 0; r < splitter.GetRowCount(); ++r)
    for (int c = 0; c < splitter.GetColumnCount(); ++c)
      if (QWidget* w = splitter.GetPane(r, c); w && !w->isHidden() && w->width() > 0 && w->height() > 0)
        panes.push_back(w);
  return panes;
}

}  // namespace

CViewKx::CViewKx(QWidget* parent) : QWidget(parent) {
  // Qt clears nothing behind an opaque widget, so a view's drawing has to cover its whole area.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
  MapUpdate(ID_WINDOW_SPLIT, [this](CCmdUI* ui) {
    const CSplitterKX* s = GetParentSplitter(true);
    ui->Enable(s && !s->IsTracking());
  });
  // The splitter is used untested here, because OnCmdMsg turns this command away when there is
  // none. With a single pane no bar is tracked.
  MapCommand(ID_WINDOW_SPLIT, [this] {
    // The keyboard split drags the bar between the columns (or rows) until Enter or Esc.
    CSplitterKX* s = GetParentSplitter(true);
    if (s->GetRowCount() > 1 && s->GetColumnCount() > 1)
      s->StartTracking(CSplitterKX::splitterIntersection1);
    else if (s->GetRowCount() > 1)
      s->StartTracking(CSplitterKX::vSplitterBar1);
    else if (s->GetColumnCount() > 1)
      s->StartTracking(CSplitterKX::hSplitterBar1);
  });
  for (const UINT id : {ID_NEXT_PANE, ID_PREV_PANE}) {
    MapUpdate(id, [this](CCmdUI* ui) {
      const CSplitterKX* s = GetParentSplitter(true);
      ui->Enable(s && ViewBaseSplitterPanes(*s).size() > 1);
    });
    MapCommand(id, [this, id] {
      const std::vector<QWidget*> panes = ViewBaseSplitterPanes(*GetParentSplitter(true));
      if (panes.size() < 2) return;
      const auto at = std::find(panes.begin(), panes.end(), this);
      const std::size_t i = at == panes.end() ? 0 : static_cast<std::size_t>(at - panes.begin());
      const std::size_t n = panes.size();
      // Adding n before subtracting keeps the unsigned index from wrapping below zero: with three
      // panes, the one before 0 is (0 + 3 - 1) % 3 = 2.
      QWidget* next = panes[id == ID_NEXT_PANE ? (i + 1) % n : (i + n - 1) % n];
      next->setFocus();
      if (auto* view = dynamic_cast<CViewKx*>(next)) view->OnActivateView(TRUE);
    });
  }
}

// A splitter counts only while the pane is a direct child of its window. Commands also get null in
// a minimised window, while scroll bars are still looked up there.
CSplitterKX* CViewKx::GetParentSplitter(bool forCommands) const {
  if (!m_splitter || !m_splitter->Window() || m_splitter->Window() != parentWidget()) return nullptr;
  if (forCommands && window()->isMinimized()) return nullptr;
  return m_splitter;
}

QScrollBar* CViewKx::GetScrollBarCtrl(bool horizontal) const {
  const CSplitterKX* s = GetParentSplitter(false);
  if (!s || m_id < AFX_IDW_PANE_FIRST || m_id > AFX_IDW_PANE_FIRST + 0xFF) return nullptr;
  const int pane = m_id - AFX_IDW_PANE_FIRST;
  // The pane number holds the column in its low four bits and the row above them: number 18 is row
  // 1, column 2, so its bars are 0xEA02 and 0xEA11. The bar's object name spells that id in
  // decimal.
  const int id = horizontal ? 0xEA00 + pane % 16 : 0xEA10 + pane / 16;
  for (QScrollBar* bar : s->Window()->findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly))
    if (bar->objectName().toInt() == id && bar->orientation() == (horizontal ? Qt::Horizontal : Qt::Vertical))
      return bar;
  return nullptr;
}

// Only execution is refused outside a splitter; an update query still reaches its handler, which
// disables the item.
BOOL CViewKx::OnCmdMsg(UINT id, CCmdUI* ui) {
  // Outside a splitter the split and pane commands are left to whoever routes them next.
  if (!ui && (id == ID_WINDOW_SPLIT || id == ID_NEXT_PANE || id == ID_PREV_PANE) && !GetParentSplitter(true))
    return FALSE;
  return CCmdTarget::OnCmdMsg(id, ui);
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

// OnPrepareDC comes first so that a scrolling view can shift the origin before OnDraw runs.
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
    // A bar moved by the user or by code repaints the view the same way.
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
  // A zero page becomes a tenth of the total and a zero line a tenth of the page: 500 gives 50 and
  // 5. Small totals can still leave a line of 0, which UpdateBars raises to 1 on the bar.
  if (m_page.x == 0) m_page.x = m_total.x / 10;
  if (m_page.y == 0) m_page.y = m_total.y / 10;
  if (m_line.x == 0) m_line.x = m_page.x / 10;
  if (m_line.y == 0) m_line.y = m_page.y / 10;
  UpdateBars();
  if (changed) update();
}

QScrollBar* CScrollViewKx::Bar(bool horizontal) const {
  if (QScrollBar* shared = GetScrollBarCtrl(horizontal)) return shared;
  return horizontal ? m_hbar : m_vbar;
}

// isHidden asks about the bar's own state, so a bar in use counts even before the window is shown.
bool CScrollViewKx::HasHorizontalBar() const { return !Bar(true)->isHidden(); }
bool CScrollViewKx::HasVerticalBar() const { return !Bar(false)->isHidden(); }

Point CScrollViewKx::ClientSize() const {
  // A shared bar lies in the splitter, outside the pane.
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  return Point{width() - (!m_vbar->isHidden() ? bar : 0), height() - (!m_hbar->isHidden() ? bar : 0)};
}

Point CScrollViewKx::GetDeviceScrollPosition() const {
  Point p{HasHorizontalBar() ? Bar(true)->value() : 0, HasVerticalBar() ? Bar(false)->value() : 0};
  if (m_centre) {
    const Point c = ClientSize();
    // A negative position pushes the picture inwards: 300 wide in a client of 400 gives -50, which
    // OnPrepareDC turns into a shift of 50 to the right.
    if (m_total.x < c.x) p.x = -(c.x - m_total.x) / 2;
    if (m_total.y < c.y) p.y = -(c.y - m_total.y) / 2;
  }
  return p;
}

void CScrollViewKx::ScrollToPosition(Point position) {
  QScrollBar* h = Bar(true);
  QScrollBar* v = Bar(false);
  h->setValue(std::clamp(position.x, 0, h->maximum()));
  v->setValue(std::clamp(position.y, 0, v->maximum()));
  update();
}

void CScrollViewKx::UpdateBars() {
  // Changes to the bars below can lead back here, and the flag stops a nested pass.
  if (m_insideUpdate) return;
  m_insideUpdate = true;
  QScrollBar* hbar = Bar(true);
  QScrollBar* vbar = Bar(false);
  for (int i = 0; i < 2; ++i) {
    QScrollBar* bar = i == 0 ? hbar : vbar;
    // A shared bar is connected once and remembered per axis; otherwise each resize would add
    // another connection.
    if (bar != m_hbar && bar != m_vbar && bar != m_sharedSeen[i]) {
      m_sharedSeen[i] = bar;
      connect(bar, &QScrollBar::valueChanged, this, [this] { update(); });
    }
  }
  // The pane's own bars give way to the splitter's shared ones and take no room then.
  if (hbar != m_hbar) m_hbar->hide();
  if (vbar != m_vbar) m_vbar->hide();
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int barH = hbar == m_hbar ? extent : 0;
  const int barW = vbar == m_vbar ? extent : 0;
  const int cw = width(), ch = height();
  if (cw < barW || ch < barH) {
    hbar->hide();
    vbar->hide();
    m_insideUpdate = false;
    return;
  }
  // One bar's room can make the other necessary. A total of 390 by 320 in a pane of 400 by 300
  // with bars of 16 starts at -10 and 20; the vertical bar raises x to 6, so the horizontal one is
  // needed too and y becomes 36.
  Point range{m_total.x - cw, m_total.y - ch};
  bool needH = range.x > 0;
  if (needH) range.y += barH;
  const bool needV = range.y > 0;
  if (needV) range.x += barW;
  if (range.x > 0 && !needH) {
    needH = true;
    range.y += barH;
  }
  const int clientW = cw - (needV ? barW : 0), clientH = ch - (needH ? barH : 0);
  if (hbar == m_hbar) m_hbar->setGeometry(0, ch - extent, clientW, extent);
  if (vbar == m_vbar) m_vbar->setGeometry(cw - extent, 0, extent, clientH);
  hbar->setRange(0, needH ? std::max(0, range.x) : 0);
  vbar->setRange(0, needV ? std::max(0, range.y) : 0);
  hbar->setPageStep(std::max(1, clientW));
  vbar->setPageStep(std::max(1, clientH));
  hbar->setSingleStep(std::max(1, m_line.x));
  vbar->setSingleStep(std::max(1, m_line.y));
  if (!needH) hbar->setValue(0);
  if (!needV) vbar->setValue(0);
  hbar->setVisible(needH);
  vbar->setVisible(needV);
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
    // The clip is given in shifted coordinates, so it starts at p; it keeps the drawing off the
    // pane's own bars.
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
  const Point old{Bar(true)->value(), Bar(false)->value()};
  // The low byte of the code is the horizontal action and the next byte the vertical one; an
  // unknown action leaves its axis still.
  const int nx = axis(static_cast<int>(code & 0xFF), old.x, m_line.x, m_page.x);
  const int ny = axis(static_cast<int>(code >> 8 & 0xFF), old.y, m_line.y, m_page.y);
  // The jump to the end becomes a large delta instead of INT_MAX minus the old value, and
  // OnScrollBy cuts it to the bar's maximum.
  const BOOL scrolled = OnScrollBy(Point{nx == INT_MAX ? INT_MAX / 2 : nx - old.x, ny == INT_MAX ? INT_MAX / 2 : ny - old.y}, doScroll);
  if (scrolled && doScroll) repaint();
  return scrolled;
}

BOOL CScrollViewKx::OnScrollBy(Point delta, BOOL doScroll) {
  QScrollBar* hbar = Bar(true);
  QScrollBar* vbar = Bar(false);
  if (!HasHorizontalBar() || !hbar->isEnabled()) delta.x = 0;
  if (!HasVerticalBar() || !vbar->isEnabled()) delta.y = 0;
  const Point old{hbar->value(), vbar->value()};
  // The sum is made in 64 bits so that it cannot overflow, then held to the bar: 90 plus 50 with a
  // maximum of 100 gives 100. With doScroll false the result only tells whether a move is
  // possible.
  const Point next{std::clamp(static_cast<int>(std::min<long long>(INT_MAX, 1LL * old.x + delta.x)), 0, hbar->maximum()),
                   std::clamp(static_cast<int>(std::min<long long>(INT_MAX, 1LL * old.y + delta.y)), 0, vbar->maximum())};
  if (next.x == old.x && next.y == old.y) return FALSE;
  if (doScroll) {
    hbar->setValue(next.x);
    vbar->setValue(next.y);
  }
  return TRUE;
}

bool CScrollViewKx::WheelScroll(int delta, int lines, bool modifier) {
  // Returning false makes wheelEvent ignore the event, and Qt then offers it to the parent widget.
  if (modifier || GetParentSplitter(false)) return false;
  const bool vertical = HasVerticalBar();
  if (!vertical && !HasHorizontalBar()) return false;
  const int page = Bar(!vertical)->pageStep();
  const int line = vertical ? m_line.y : m_line.x;
  // One notch of 120 with 3 lines gives -3 steps, so turning away from the user scrolls up.
  // Multiplying before dividing keeps part notches: 40 still gives -1. A lines value of -1 asks
  // for a whole page.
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
  if (!WheelScroll(event->angleDelta().y(), PhotraWheelScrollLines(), modifier)) event->ignore();
}

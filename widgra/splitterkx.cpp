/*
 * Runs a splitter from an event filter on a plain window: resize and move events lead to a layout
 * pass, paint events to the drawing of bars and borders, mouse and key events to a drag. Layout
 * turns ideal and minimum sizes into current sizes, which painting, hit testing and tracking then
 * read. A drag keeps its state from StartTracking to StopTracking, which on acceptance stores a
 * new ideal size and lays out again. Until a window is attached and the tables are built, the
 * filter handles none of these events.
 */
#include "splitterkx.h"

#include "kxclasswindow.h"
#include "kxsyscolor.h"

#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <climits>

// The overlay on which trackers are drawn: laid over the splitter's area, above the panes, and
// transparent for the mouse. Inverting with a halftone pattern (XOR) makes a second drawing of the
// same rectangle erase the first, as the splitter expects of its tracker.
class KxTrackerOverlay : public QWidget {
 public:
  // The vector is borrowed from the splitter, which changes it in place; the overlay has to be
  // deleted before the vector is.
  KxTrackerOverlay(QWidget* parent, const std::vector<QRect>* rects) : QWidget(parent), m_rects(rects) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (m_rects->empty()) return;
    QPainter p(this);
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(Qt::NoPen);
    p.setBrush(QBrush(Qt::white, Qt::Dense4Pattern));
    for (const QRect& r : *m_rects) p.drawRect(r);
  }

 private:
  const std::vector<QRect>* m_rects;
};

namespace {

// Rectangles of the splitter's geometry with Windows' form: right and bottom excluded.
struct Rc {
  int left, top, right, bottom;
  QRect ToQ() const { return QRect(left, top, right - left, bottom - top); }
};

// With the default border of 2, a window of 300 by 200 gives 2, 2, 298, 198. A null window gives a
// negative width and height, which LayoutRowCol treats as 0.
Rc InsideRc(const QWidget* w, int cxBorder, int cyBorder) {
  Rc r{0, 0, w ? w->width() : 0, w ? w->height() : 0};
  r.left += cxBorder;
  r.right -= cxBorder;
  r.top += cyBorder;
  r.bottom -= cyBorder;
  return r;
}

// A three-dimensional frame: top and left in one colour, right and bottom in the other.
void Draw3dRect(QPainter* dc, const Rc& r, const QColor& topLeft, const QColor& bottomRight) {
  const int cx = r.right - r.left, cy = r.bottom - r.top;
  if (cx <= 0 || cy <= 0) return;
  dc->fillRect(QRect(r.left, r.top, cx - 1, 1), topLeft);
  dc->fillRect(QRect(r.left, r.top, 1, cy - 1), topLeft);
  dc->fillRect(QRect(r.right - 1, r.top, 1, cy), bottomRight);
  dc->fillRect(QRect(r.left, r.bottom - 1, cx, 1), bottomRight);
}

// The bar (a strip of the gap's width after each entry but the last) that holds a coordinate;
// -1 for none.
int BarAt(int pos, int start, const CSplitterKX::CRowColInfo* info, int count, int gap) {
  // With start 2, a first size of 100 and a gap of 7, positions 102 to 108 belong to bar 0, and
  // 109 is the next pane's first pixel.
  for (int i = 0; i < count - 1; ++i) {
    start += info[i].nCurSize;
    if (pos >= start && pos < start + gap) return i;
    start += gap;
  }
  return -1;
}

// The leading edges of the bars along one direction: after each entry but the last, stopping at the
// first bar that starts beyond the limit.
template <class Draw>
void BarPositions(const CSplitterKX::CRowColInfo* info, int count, int pos, int share, int thickness, int limit,
                  Draw draw) {
  // One step adds size + thickness + 2 * share, while RecalcLayout and BarAt step by size + gap.
  // The painted bars match the panes and the hit areas only while thickness + 2 * share equals the
  // gap, as the defaults 7, 0 and 7 do.
  for (int i = 0; i < count - 1; ++i) {
    pos += info[i].nCurSize + share;
    if (pos > limit) break;
    draw(pos);
    pos += thickness + share;
  }
}

// A pane is placed by the splitter alone: take it out of any layout of its parent.
bool RemoveFromLayout(QLayout* layout, QWidget* w) {
  if (!layout) return false;
  if (layout->indexOf(w) >= 0) {
    layout->removeWidget(w);
    return true;
  }
  for (int i = 0; i < layout->count(); ++i) {
    if (RemoveFromLayout(layout->itemAt(i)->layout(), w)) return true;
  }
  return false;
}

void Deflate(Rc& r) {
  ++r.left;
  ++r.top;
  --r.right;
  --r.bottom;
}

}  // namespace

int DeclareClassWin_Splitter(void* /*instance*/) { return KxRegisterWindowClass(kSplitterClassName); }

CSplitterKX::CSplitterKX() = default;

CSplitterKX::~CSplitterKX() {
  // The overlay is a child of the splitter's parent window, so it could outlive this object and
  // paint from the freed m_drawn.
  if (m_overlay) delete m_overlay.data();
  if (m_wnd) {
    m_wnd->removeEventFilter(this);
    // A window this object created goes with it; a window taken over belongs to its dialog.
    if (m_wnd->property("qvSplitterOwned").toBool()) delete m_wnd.data();
  }
}

void CSplitterKX::AttachWindow(QWidget* w) {
  m_wnd = w;
  // The control number is read from the object name; a name that is not a number gives 0.
  CWnd::Attach(w, w->objectName().toInt());
  w->installEventFilter(this);
  w->setMouseTracking(true);
}

// Only attaches: on a fresh object the tables are still empty, so the filter ignores the window's
// events until Init_Subclass builds them.
BOOL CSplitterKX::SubclassWindow(QWidget* w) {
  if (!w || m_wnd) return FALSE;
  AttachWindow(w);
  return TRUE;
}

BOOL CSplitterKX::CreateStatic(QWidget* parent, int rows, int cols, DWORD style, UINT id) {
  // The counts go in first because CreateCommon sizes the tables from them and refuses a count
  // below 1.
  m_nRows = m_nMaxRows = rows;
  m_nCols = m_nMaxCols = cols;
  return CreateCommon(parent, QSize(0, 0), style, id);
}

void CSplitterKX::Init_Subclass(int rows, int cols) {
  if (m_bCreated) return;
  if (rows > 0) m_nRows = m_nMaxRows = rows;
  if (cols > 0) m_nCols = m_nMaxCols = cols;
  // Set before the call so that CreateCommon skips its window-creating branch and only builds the
  // tables.
  m_bCreated = TRUE;
  CreateCommon(m_wnd ? m_wnd->parentWidget() : nullptr, QSize(0, 0), 0, 0);
}

BOOL CSplitterKX::CreateCommon(QWidget* parent, QSize sizeMin, DWORD style, UINT id) {
  m_pPanes.clear();
  if (!m_bCreated) {
    m_bCreated = TRUE;
    if (m_wnd || m_nMaxRows <= 0 || m_nMaxCols <= 0) return FALSE;
    QWidget* w = KxCreateClassWindow(kSplitterClassName, parent, static_cast<int>(id));
    if (!w) return FALSE;
    w->setProperty("qvSplitterOwned", true);
    AttachWindow(w);
    w->setGeometry(0, 0, 0, 0);
    // The splitter draws its own pane borders: no scroll bars or border of its own.
    style &= ~(WS_HSCROLL | WS_VSCROLL | WS_BORDER);
    w->setVisible((style & WS_VISIBLE) != 0);
  }
  if (m_nMaxRows <= 0 || m_nMaxCols <= 0) return FALSE;
  // The tables are sized by the maximum counts. No layout is made here, so current sizes stay at
  // -1 until RecalcLayout.
  m_pColInfo.assign(static_cast<size_t>(m_nMaxCols), CRowColInfo{sizeMin.width(), sizeMin.width(), -1});
  m_pRowInfo.assign(static_cast<size_t>(m_nMaxRows), CRowColInfo{sizeMin.height(), sizeMin.height(), -1});
  m_pPanes.assign(static_cast<size_t>(m_nMaxRows) * static_cast<size_t>(m_nMaxCols), nullptr);
  return TRUE;
}

// The size belongs to the whole column and row, so the last call wins: 100 by 80 in cell (0, 0),
// then 60 by 50 in cell (1, 0), leaves column 0 with an ideal width of 60. A null window empties
// the cell but still sets the sizes. Panes take their final places at the next RecalcLayout.
BOOL CSplitterKX::AttachWin(int row, int col, QSize size, QWidget* window) {
  if (row < 0 || col < 0 || row >= m_nMaxRows || col >= m_nMaxCols || m_pPanes.empty()) return FALSE;
  // With a maximum of 3 columns, cell (1, 2) is entry 1 * 3 + 2 = 5.
  m_pPanes[static_cast<size_t>(row) * m_nMaxCols + col] = window;
  m_pColInfo[col].nIdealSize = size.width();
  m_pRowInfo[row].nIdealSize = size.height();
  if (window) {
    if (QWidget* parent = window->parentWidget()) RemoveFromLayout(parent->layout(), window);
    window->setGeometry(0, 0, size.width(), size.height());
    // The splitter draws its bars and borders underneath the panes.
    if (m_wnd && window->parentWidget() == m_wnd->parentWidget()) m_wnd->stackUnder(window);
  }
  return TRUE;
}

QWidget* CSplitterKX::GetPane(int row, int col) const {
  if (row < 0 || col < 0 || row >= m_nMaxRows || col >= m_nMaxCols || m_pPanes.empty()) return nullptr;
  return m_pPanes[static_cast<size_t>(row) * m_nMaxCols + col];
}

// Takes effect at the next RecalcLayout. An ideal size below the minimum hides the column, except
// for the last one, whose ideal size the layout does not read.
void CSplitterKX::SetColumnInfo(int col, int ideal, int minimum) {
  if (col < 0 || col >= static_cast<int>(m_pColInfo.size())) return;
  m_pColInfo[col].nIdealSize = ideal;
  m_pColInfo[col].nMinSize = minimum;
}

void CSplitterKX::SetRowInfo(int row, int ideal, int minimum) {
  if (row < 0 || row >= static_cast<int>(m_pRowInfo.size())) return;
  m_pRowInfo[row].nIdealSize = ideal;
  m_pRowInfo[row].nMinSize = minimum;
}

void CSplitterKX::GetInsideRect(QRect& rect) const { rect = InsideRc(m_wnd, m_cxBorder, m_cyBorder).ToQ(); }

// Hands out the space from first to last, keeping the remainder in size. With 300 to share, a gap
// of 7 and a first ideal of 100, the first gets 100 and the last 300 - 100 - 7 = 193. With 104,
// only 4 remain after the first, which is not more than the gap, so the first grows to 104 and the
// last gets 0.
void CSplitterKX::LayoutRowCol(CRowColInfo* info, int count, int size, int gap) {
  if (count <= 0) return;
  if (size < 0) size = 0;
  for (int i = 0; i < count - 1; ++i) {
    if (info[i].nIdealSize < info[i].nMinSize) info[i].nIdealSize = 0;  // too small: hidden
    info[i].nCurSize = info[i].nIdealSize;
  }
  info[count - 1].nCurSize = INT_MAX;  // the last one takes the rest
  for (int i = 0; i < count; ++i) {
    CRowColInfo& e = info[i];
    if (size == 0) {
      e.nCurSize = 0;
      continue;
    }
    // When less than its minimum remains, this entry and those after it get 0; the first is exempt
    // and may shrink below its minimum.
    if (size < e.nMinSize && i != 0) {
      e.nCurSize = 0;
      size = 0;
    } else if (e.nCurSize == 0) {
      // an entry of zero ideal size stays hidden
    } else if (size < e.nCurSize) {
      e.nCurSize = size;
      size = 0;
    } else {
      size -= e.nCurSize;
    }
    if (i != count - 1) {
      // A hidden entry still costs a gap, so its bar keeps its place and can be dragged open
      // again: with 300, a gap of 7 and a hidden first entry, the last one gets 293.
      if (size > gap) {
        size -= gap;
      } else {
        e.nCurSize += size;  // too little left for another pane: it goes to this one
        size = 0;
      }
    }
  }
}

void CSplitterKX::RecalcLayout() {
  if (!m_wnd || m_pPanes.empty()) return;
  const Rc inside = InsideRc(m_wnd, m_cxBorder, m_cyBorder);
  LayoutRowCol(m_pColInfo.data(), m_nCols, inside.right - inside.left, m_cxSplitterGap);
  LayoutRowCol(m_pRowInfo.data(), m_nRows, inside.bottom - inside.top, m_cySplitterGap);

  // The panes are siblings: place them in the parent's coordinates.
  const QPoint origin = m_wnd->pos();
  int x = origin.x() + inside.left;
  for (int col = 0; col < m_nCols; ++col) {
    const int cx = m_pColInfo[col].nCurSize;
    int y = origin.y() + inside.top;
    for (int row = 0; row < m_nRows; ++row) {
      const int cy = m_pRowInfo[row].nCurSize;
      if (QWidget* pane = GetPane(row, col)) {
        if (pane->parentWidget() == m_wnd->parentWidget()) {
          pane->setGeometry(x, y, cx, cy);
        } else {
          // Here the pane has another parent. Subtracting origin makes x and y local to the
          // splitter, and the way through global coordinates makes them local to the pane's
          // parent.
          const QPoint p = pane->parentWidget()
                               ? pane->parentWidget()->mapFromGlobal(m_wnd->mapToGlobal(QPoint(x, y) - origin))
                               : QPoint(x, y);
          pane->setGeometry(p.x(), p.y(), cx, cy);
        }
        pane->update();
      }
      y += cy + m_cySplitterGap;
    }
    x += cx + m_cxSplitterGap;
  }
  DrawAllSplitBars(nullptr, inside.right, inside.bottom);
}

void CSplitterKX::DrawAllSplitBars(QPainter* dc, int cxInside, int cyInside) {
  if (!m_wnd || m_pColInfo.empty() || m_pRowInfo.empty()) return;
  const Rc client{0, 0, m_wnd->width(), m_wnd->height()};

  // Column bars across the full height, then row bars across the full width.
  BarPositions(m_pColInfo.data(), m_nCols, client.left + m_cxBorder, m_cxBorderShare, m_cxSplitter, cxInside,
               [&](int x) { OnDrawSplitter(dc, splitBar, QRect(x, client.top, m_cxSplitter, client.bottom - client.top)); });
  BarPositions(m_pRowInfo.data(), m_nRows, client.top + m_cyBorder, m_cyBorderShare, m_cySplitter, cyInside,
               [&](int y) { OnDrawSplitter(dc, splitBar, QRect(client.left, y, client.right - client.left, m_cySplitter)); });
  // Pane borders.
  int x = client.left;
  for (int col = 0; col < m_nCols; ++col) {
    // Each frame reaches one border thickness beyond its pane on both sides. With the defaults and
    // a first width of 100, the frame covers 0 to 103 and the next begins at 104 + 7 - 4 = 107,
    // two pixels before its pane at 109. Frames overlap the bar at 102 to 108, so they are drawn
    // after it.
    const int cx = m_pColInfo[col].nCurSize + 2 * m_cxBorder;
    int y = client.top;
    for (int row = 0; row < m_nRows; ++row) {
      const int cy = m_pRowInfo[row].nCurSize + 2 * m_cyBorder;
      OnDrawSplitter(dc, splitBorder, QRect(x, y, cx, cy));
      y += cy + m_cySplitterGap - 2 * m_cyBorder;
    }
    x += cx + m_cxSplitterGap - 2 * m_cxBorder;
  }
}

void CSplitterKX::OnDrawSplitter(QPainter* dc, ESplitType kind, const QRect& qrect) {
  // RecalcLayout comes through here without a painter, so the same walk over bars and borders
  // serves both to invalidate and to draw them.
  if (!dc) {
    if (m_wnd) m_wnd->update(qrect);
    return;
  }
  Rc r{qrect.x(), qrect.y(), qrect.x() + qrect.width(), qrect.y() + qrect.height()};
  const QColor face = KxSysColor(COLOR_BTNFACE);
  switch (kind) {
    case splitBox:
      Draw3dRect(dc, r, face, KxSysColor(COLOR_WINDOWFRAME));
      Deflate(r);
      Draw3dRect(dc, r, KxSysColor(COLOR_BTNHIGHLIGHT), KxSysColor(COLOR_BTNSHADOW));
      Deflate(r);
      break;
    case splitBar:
      Draw3dRect(dc, r, KxSysColor(COLOR_BTNHIGHLIGHT), KxSysColor(COLOR_BTNSHADOW));
      Deflate(r);
      break;
    case splitIntersection:
      break;
    case splitBorder:
      Draw3dRect(dc, r, KxSysColor(COLOR_BTNSHADOW), KxSysColor(COLOR_BTNHIGHLIGHT));
      Deflate(r);
      Draw3dRect(dc, r, KxSysColor(COLOR_WINDOWFRAME), face);
      return;  // a border is not filled: the pane covers its inside
  }
  if (r.right > r.left && r.bottom > r.top) dc->fillRect(r.ToQ(), face);
}

// The point is in the splitter's own coordinates. Row bars give codes from vSplitterBar1, column
// bars from hSplitterBar1. Where row bar 1 crosses column bar 2 the code is 301 + 1 * 15 + 2 =
// 318, which StartTracking takes apart as 17 / 15 and 17 % 15. The codes leave room for 15 bars
// each way.
int CSplitterKX::HitTest(QPoint pt) const {
  if (!m_wnd || m_pColInfo.empty() || m_pRowInfo.empty()) return noHit;
  const Rc inside = InsideRc(m_wnd, m_cxBorder, m_cyBorder);
  if (pt.x() < inside.left || pt.x() >= inside.right || pt.y() < inside.top || pt.y() >= inside.bottom)
    return noHit;
  const int col = BarAt(pt.x(), inside.left, m_pColInfo.data(), m_nCols, m_cxSplitterGap);
  const int row = BarAt(pt.y(), inside.top, m_pRowInfo.data(), m_nRows, m_cySplitterGap);
  if (row >= 0 && col >= 0) return splitterIntersection1 + row * 15 + col;
  if (row >= 0) return vSplitterBar1 + row;
  if (col >= 0) return hSplitterBar1 + col;
  return noHit;
}

// Also sets m_ptTrackOffset and narrows m_rectLimit, so the limit has to be reset to the inside
// area before a drag. For row bar 0 below a pane 100 high, with the defaults, the tracker is 7 - 4
// + 1 = 4 high, at y = 2 + 100 + 0 + 1 = 103, with an offset of -2.
void CSplitterKX::GetHitRect(int hit, QRect& rect) {
  const Rc inside = InsideRc(m_wnd, m_cxBorder, m_cyBorder);
  int cx = inside.right - inside.left, cy = inside.bottom - inside.top;
  int x = inside.left, y = inside.top;
  m_ptTrackOffset = QPoint(0, 0);
  Rc limit{m_rectLimit.x(), m_rectLimit.y(), m_rectLimit.x() + m_rectLimit.width(),
           m_rectLimit.y() + m_rectLimit.height()};

  if (hit >= vSplitterBar1 && hit <= vSplitterBar15) {
    const int row = hit - vSplitterBar1;
    cy = m_cySplitter - 2 * m_cyBorder + 1;
    m_ptTrackOffset.setY(-(cy / 2));
    for (int r = 0; r < row && r < m_nRows; ++r) y += m_pRowInfo[r].nCurSize + m_cySplitterGap;
    // The tracker can go up to the top of its own row, and down only as far as it still fits: with
    // an inside bottom of 198 and a height of 4, its top stops at 194.
    limit.top = y;
    if (row < m_nRows) y += m_pRowInfo[row].nCurSize + m_cyBorderShare + 1;
    limit.bottom -= cy;
  } else if (hit >= hSplitterBar1 && hit <= hSplitterBar15) {
    const int col = hit - hSplitterBar1;
    cx = m_cxSplitter - 2 * m_cxBorder + 1;
    m_ptTrackOffset.setX(-(cx / 2));
    for (int c = 0; c < col && c < m_nCols; ++c) x += m_pColInfo[c].nCurSize + m_cxSplitterGap;
    limit.left = x;
    if (col < m_nCols) x += m_pColInfo[col].nCurSize + m_cxBorderShare + 1;
    limit.right -= cx;
  }
  m_rectLimit = limit.ToQ();
  rect = QRect(x, y, cx, cy);
}

void CSplitterKX::StartTracking(int hit) {
  if (hit == noHit || !m_wnd) return;
  GetInsideRect(m_rectLimit);

  if (hit >= splitterIntersection1 && hit <= splitterIntersection225) {
    const int row = (hit - splitterIntersection1) / 15;
    const int col = (hit - splitterIntersection1) % 15;
    GetHitRect(row + vSplitterBar1, m_rectTracker);
    // The second GetHitRect call clears the offset set by the first, so the row's part is kept and
    // put back. The limits need no such care: the first call narrows top and bottom, the second
    // left and right.
    const int yOffset = m_ptTrackOffset.y();
    GetHitRect(col + hSplitterBar1, m_rectTracker2);
    m_ptTrackOffset.setY(yOffset);
    m_bTracking2 = TRUE;
  } else {
    GetHitRect(hit, m_rectTracker);
  }

  // Qt lets only a visible widget grab the mouse. The grab keeps moves and the release coming
  // while the pointer is over a pane.
  if (m_wnd->isVisible()) m_wnd->grabMouse();
  // The splitter takes the keys (Enter, Escape) while tracking; the window that had the focus
  // gets it back afterwards.
  QWidget* focus = QApplication::focusWidget();
  m_focusBeforeTracking = focus != m_wnd ? focus : nullptr;
  m_wnd->setFocus();
  m_bTracking = TRUE;
  OnInvertTracker(m_rectTracker);
  if (m_bTracking2) OnInvertTracker(m_rectTracker2);
  m_htTrack = hit;
  SetSplitCursor(hit);
}

void CSplitterKX::StopTracking(BOOL accept) {
  // Enter or Escape may end the drag first; the button's release then calls again and finds
  // nothing to do.
  if (!m_bTracking) return;
  if (m_wnd && QWidget::mouseGrabber() == m_wnd) m_wnd->releaseMouse();

  // Erased before the translation below, because OnInvertTracker finds a drawn rectangle by
  // equality and would add a shifted one instead.
  OnInvertTracker(m_rectTracker);
  if (m_bTracking2) OnInvertTracker(m_rectTracker2);
  const BOOL tracking2 = m_bTracking2;
  m_bTracking = m_bTracking2 = FALSE;

  // Takes back the 1 that GetHitRect added to the pane's edge. In its example an unmoved tracker
  // at 103 becomes 102, which is 100 within a pane that starts at 2, so a click without a drag
  // leaves the size as it was.
  m_rectTracker.translate(-1, -1);
  m_rectTracker2.translate(-1, -1);

  // Only while the splitter still holds the focus: a window that took it meanwhile keeps it.
  if (m_focusBeforeTracking && m_wnd && QApplication::focusWidget() == m_wnd) m_focusBeforeTracking->setFocus();
  m_focusBeforeTracking = nullptr;

  if (accept) {
    if (m_htTrack >= vSplitterBar1 && m_htTrack <= vSplitterBar15) {
      TrackRowSize(m_rectTracker.top(), m_htTrack - vSplitterBar1);
    } else if (m_htTrack >= hSplitterBar1 && m_htTrack <= hSplitterBar15) {
      TrackColumnSize(m_rectTracker.left(), m_htTrack - hSplitterBar1);
    } else if (m_htTrack >= splitterIntersection1 && m_htTrack <= splitterIntersection225 && tracking2) {
      TrackColumnSize(m_rectTracker2.left(), (m_htTrack - splitterIntersection1) % 15);
      TrackRowSize(m_rectTracker.top(), (m_htTrack - splitterIntersection1) / 15);
    }
    RecalcLayout();
  }
}

// The new size is the bar's position measured from the pane's top, so the pane must still stand
// where the last layout put it. The pane in column 0 is the measure for the row; if that cell is
// empty, the row keeps its size. A first row dragged fully up gives 2 - 1 - 2 = -1, which is below
// a minimum of 0 and hides it.
void CSplitterKX::TrackRowSize(int y, int row) {
  QWidget* pane = GetPane(row, 0);
  if (!pane || !m_wnd || row >= static_cast<int>(m_pRowInfo.size())) return;
  const QPoint p = pane->mapFromGlobal(m_wnd->mapToGlobal(QPoint(0, y)));
  m_pRowInfo[row].nIdealSize = p.y();
}

void CSplitterKX::TrackColumnSize(int x, int col) {
  QWidget* pane = GetPane(0, col);
  if (!pane || !m_wnd || col >= static_cast<int>(m_pColInfo.size())) return;
  const QPoint p = pane->mapFromGlobal(m_wnd->mapToGlobal(QPoint(x, 0)));
  m_pColInfo[col].nIdealSize = p.x();
}

// Keeps the effect of an XOR drawing as a list: a rectangle already there is removed, another is
// added. To move a tracker, callers pass the old rectangle first, change it, then pass the new
// one.
void CSplitterKX::OnInvertTracker(const QRect& rect) {
  auto it = std::find(m_drawn.begin(), m_drawn.end(), rect);
  if (it != m_drawn.end()) {
    m_drawn.erase(it);
  } else {
    m_drawn.push_back(rect);
  }
  if (m_wnd && m_wnd->parentWidget()) InvalidateOverlay();
}

// As a sibling with the splitter's own geometry, the overlay has the same local coordinates, so
// the tracker rectangles need no conversion. The geometry is set at each call because the splitter
// may have moved or been resized.
void CSplitterKX::InvalidateOverlay() {
  if (!m_overlay) m_overlay = new KxTrackerOverlay(m_wnd->parentWidget(), &m_drawn);
  m_overlay->setGeometry(m_wnd->geometry());
  if (m_drawn.empty()) {
    m_overlay->hide();
  } else {
    m_overlay->raise();
    m_overlay->show();
    m_overlay->update();
  }
}

void CSplitterKX::SetSplitCursor(int hit) {
  if (!m_wnd) return;
  // The splitter's own cursor pictures are not part of this build: the system's sizing cursors.
  Qt::CursorShape shape = Qt::ArrowCursor;
  if (hit >= vSplitterBar1 && hit <= vSplitterBar15) {
    shape = Qt::SizeVerCursor;
  } else if (hit >= hSplitterBar1 && hit <= hSplitterBar15) {
    shape = Qt::SizeHorCursor;
  } else if (hit >= splitterIntersection1 && hit <= splitterIntersection225) {
    shape = Qt::SizeAllCursor;
  }
  if (m_wnd->cursor().shape() != shape) m_wnd->setCursor(shape);
}

void CSplitterKX::OnMouseMove(QPoint pt) {
  if (m_bTracking) {
    QWidget* grabber = QWidget::mouseGrabber();
    if (grabber && grabber != m_wnd) {
      StopTracking(FALSE);  // another window took the mouse
      return;
    }
  }
  if (!m_bTracking) {
    SetSplitCursor(HitTest(pt));
    return;
  }
  // The offset centres the tracker on the pointer: at y = 110 with an offset of -2, its top goes
  // to 108.
  pt += m_ptTrackOffset;
  const int left = m_rectLimit.x(), right = m_rectLimit.x() + m_rectLimit.width();
  const int top = m_rectLimit.y(), bottom = m_rectLimit.y() + m_rectLimit.height();
  if (pt.y() < top) {
    pt.setY(top);
  } else if (pt.y() > bottom) {
    pt.setY(bottom);
  }
  if (pt.x() < left) {
    pt.setX(left);
  } else if (pt.x() > right) {
    pt.setX(right);
  }

  const bool rowBar = m_htTrack >= vSplitterBar1 && m_htTrack <= vSplitterBar15;
  const bool colBar = m_htTrack >= hSplitterBar1 && m_htTrack <= hSplitterBar15;
  if (rowBar || colBar) {
    const bool moved = rowBar ? m_rectTracker.top() != pt.y() : m_rectTracker.left() != pt.x();
    if (moved) {
      OnInvertTracker(m_rectTracker);
      if (rowBar) {
        m_rectTracker.moveTop(pt.y());
      } else {
        m_rectTracker.moveLeft(pt.x());
      }
      OnInvertTracker(m_rectTracker);
    }
  } else if (m_bTracking2) {
    if (m_rectTracker.top() != pt.y()) {
      OnInvertTracker(m_rectTracker);
      m_rectTracker.moveTop(pt.y());
      OnInvertTracker(m_rectTracker);
    }
    if (m_rectTracker2.left() != pt.x()) {
      OnInvertTracker(m_rectTracker2);
      m_rectTracker2.moveLeft(pt.x());
      OnInvertTracker(m_rectTracker2);
    }
  }
}

void CSplitterKX::OnLButtonDown(QPoint pt) {
  if (m_bTracking) return;
  StartTracking(HitTest(pt));
}

void CSplitterKX::OnLButtonUp(QPoint) { StopTracking(TRUE); }

// Qt sends the second press of a double click as this event instead of a press, so no drag starts
// from it.
void CSplitterKX::OnLButtonDblClk(QPoint pt) {
  HitTest(pt);
  StopTracking(FALSE);
}

// Both keys count as handled even with no drag running, so the window's own key handling does not
// see them.
bool CSplitterKX::OnKeyDown(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    StopTracking(TRUE);
    return true;
  }
  if (key == Qt::Key_Escape) {
    StopTracking(FALSE);
    return true;
  }
  return false;
}

bool CSplitterKX::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_wnd || !m_bCreated || m_pPanes.empty()) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Resize: {
      const QSize s = static_cast<QResizeEvent*>(event)->size();
      if (!m_wnd->isMinimized() && s.width() != 0 && s.height() != 0) RecalcLayout();
      return false;
    }
    case QEvent::Move:
      // A dialog's layout moves its controls: the panes, placed in the parent's coordinates, follow.
      if (!m_wnd->isWindow() && m_wnd->width() != 0 && m_wnd->height() != 0) RecalcLayout();
      return false;
    case QEvent::ApplicationFontChange:
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ThemeChange:
      // The desktop's settings changed (fonts, style, theme): the layout is made again.
      if (m_wnd->isVisible() && !m_wnd->window()->isMinimized()) RecalcLayout();
      return false;
    case QEvent::Paint: {
      QPainter dc(m_wnd);
      const Rc inside = InsideRc(m_wnd, m_cxBorder, m_cyBorder);
      DrawAllSplitBars(&dc, inside.right, inside.bottom);
      // Returning true keeps the window's own paint handler from running after this.
      return true;
    }
    case QEvent::MouseMove:
      OnMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
      return true;
    case QEvent::MouseButtonPress: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) return false;
      OnLButtonDown(e->position().toPoint());
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() != Qt::LeftButton) return false;
      OnLButtonUp(e->position().toPoint());
      return true;
    }
    case QEvent::MouseButtonDblClick: {
      auto* e = static_cast<QMouseEvent*>(event);
      if (e->button() == Qt::LeftButton) OnLButtonDblClk(e->position().toPoint());
      return false;  // then the default handling
    }
    case QEvent::KeyPress:
      return OnKeyDown(static_cast<QKeyEvent*>(event)->key());
    default:
      return QObject::eventFilter(watched, event);
  }
}

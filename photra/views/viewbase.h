// CViewKx and CScrollViewKx: the bases of every pane of the editor. A pane is a child window of
// the editor window, shown in its split window, with the drawing protocol of a document view but
// no document: it reaches its data through the editor window and answers the commands the window
// routes to it (its own command map only).
//
// CScrollViewKx adds a scrollable area in pixels (the panes use the text mapping, one logical
// unit a pixel), scroll bars of its own, centring of an area smaller than the client area and
// scrolling by the mouse wheel.
#pragma once

#include <QtWidgets/QWidget>

#include "photra/photradefs.h"
#include "ui/cmdui.h"

class CSplitterKX;
class QPainter;
class QScrollBar;

#ifndef MM_TEXT
#define MM_TEXT 1
#endif

// The split window's commands a pane answers: start the keyboard split, activate the next or
// the previous pane.
#ifndef ID_WINDOW_SPLIT
#define ID_WINDOW_SPLIT 0xE135
#endif
#ifndef ID_NEXT_PANE
#define ID_NEXT_PANE 0xE150
#define ID_PREV_PANE 0xE151
#endif

// Wheel lines a notch for the whole process, read from the system once (3 when it tells none;
// -1 is a page a notch).
int PhotraWheelScrollLines();

class CViewKx : public QWidget, public CCmdTarget {
 public:
  explicit CViewKx(QWidget* parent = nullptr);
  ~CViewKx() override;

  // The editor window the pane lives in (its nearest ancestor that is one), or null.
  QWidget* GetEditorWidget() const;

  virtual BOOL IsSelected(const CObject*) const { return FALSE; }
  virtual BOOL OnScroll(UINT, UINT, BOOL) { return FALSE; }
  virtual BOOL OnScrollBy(photra::Point, BOOL) { return FALSE; }
  virtual void OnPrepareDC(QPainter& dc, bool printing = false);
  virtual void OnInitialUpdate();
  virtual void OnActivateView(BOOL activate);
  virtual void OnUpdate(CViewKx* sender, long hint, void* hintObject);
  virtual void OnDraw(QPainter& dc) = 0;
  // The editor's idle update of its commands reaches the panes: answered with 0, nothing done.
  virtual long OnIdleUpdateCmdUI() { return 0; }

  // Mouse and timer hooks, in client pixels; the pane decides what they do.
  virtual void OnLButtonDown(photra::Point) {}
  virtual void OnLButtonUp(photra::Point) {}
  virtual void OnRButtonDown(photra::Point) {}
  virtual void OnMouseMove(photra::Point) {}
  virtual void OnTimerTick(int) {}

  // Mouse capture as the window system keeps it: the pane receives every move while it holds it.
  void SetCapture() { m_captured = true; grabMouse(); }
  void ReleaseCapture();
  bool HasCapture() const { return m_captured; }
  // Client rectangle (0, 0, width, height).
  photra::Rect GetClientRect() const;

  // A pane put into a split window's own area (a child of the splitter's window) is told its
  // splitter; the splitter counts only while it is the pane's parent. For the split and pane
  // commands a splitter in a minimised window does not count.
  void SetSplitter(CSplitterKX* splitter) { m_splitter = splitter; }
  CSplitterKX* GetParentSplitter(bool forCommands) const;
  void SetDlgCtrlID(int id) { m_id = id; }
  int GetDlgCtrlID() const { return m_id; }
  // The splitter's shared bar of the orientation for a pane with a pane id (0xE900 to 0xE9FF):
  // the child bar of the splitter's window named 0xEA00 + (id - 0xE900) mod 16 (horizontal) or
  // 0xEA10 + (id - 0xE900) / 16 (vertical); null otherwise.
  QScrollBar* GetScrollBarCtrl(bool horizontal) const;
  BOOL OnCmdMsg(UINT id, CCmdUI* ui) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  // The painting area: the whole widget for a plain view, the part beside the bars for a
  // scrolling one.
  virtual QWidget* Canvas() { return this; }

 private:
  bool m_captured = false;
  CSplitterKX* m_splitter = nullptr;
  int m_id = 0;
};

class CScrollViewKx : public CViewKx {
 public:
  explicit CScrollViewKx(QWidget* parent = nullptr);
  ~CScrollViewKx() override;

  // Sizes in logical units; a page of 0 becomes a tenth of the total, a line of 0 a tenth of
  // the page (integer division).
  void SetScrollSizes(int mapMode, photra::Point total, photra::Point page = {0, 0}, photra::Point line = {0, 0});
  photra::Point GetTotalSize() const { return m_total; }
  photra::Point GetPageSize() const { return m_page; }
  photra::Point GetLineSize() const { return m_line; }
  int GetMapMode() const { return m_mapMode; }
  void SetCentre(bool centre) { m_centre = centre; }
  // Bar positions; with centring, minus half the free room of an axis the area does not fill.
  photra::Point GetDeviceScrollPosition() const;
  photra::Point GetScrollPosition() const { return GetDeviceScrollPosition(); }
  // Clamped to the bars' ranges.
  void ScrollToPosition(photra::Point position);
  // Size of the client area beside the bars that are shown.
  photra::Point ClientSize() const;
  bool HasHorizontalBar() const;
  bool HasVerticalBar() const;

  void OnPrepareDC(QPainter& dc, bool printing = false) override;
  // The low byte is the horizontal action, the high byte the vertical one (SB_ codes; 0xFF none).
  BOOL OnScroll(UINT code, UINT position, BOOL doScroll) override;
  BOOL OnScrollBy(photra::Point delta, BOOL doScroll) override;
  // One wheel step of `delta` (120 a notch) with `lines` lines a notch (-1: a page a notch);
  // false when the pane does not scroll itself (Shift or Control held, no bar, or a pane of a
  // splitter, which scrolls its panes itself).
  bool WheelScroll(int delta, int lines, bool modifier);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void UpdateBars();
  // The bar that scrolls the pane on an axis: the splitter's shared one, else the pane's own.
  QScrollBar* Bar(bool horizontal) const;

 private:
  int m_mapMode = 0;
  photra::Point m_total{0, 0};
  photra::Point m_page{0, 0};
  photra::Point m_line{0, 0};
  bool m_centre = false;
  bool m_insideUpdate = false;
  QScrollBar* m_hbar = nullptr;
  QScrollBar* m_vbar = nullptr;
  QScrollBar* m_sharedSeen[2] = {nullptr, nullptr};
};

// Scroll codes of OnScroll.
#ifndef SB_LINEUP
#define SB_LINEUP 0
#define SB_LINEDOWN 1
#define SB_PAGEUP 2
#define SB_PAGEDOWN 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_BOTTOM 7
#define SB_ENDSCROLL 8
#endif

// CSplitterKX: a static splitter that lays out windows it does not own.
//
// The splitter is a window of the registered class "SplitterKX" (a blank window until an object
// takes it over). It divides its own area into rows and columns separated by draggable bars and
// moves windows the caller already has (siblings of the splitter, children of the same parent)
// into the cells; it draws only its bars and the pane borders underneath them. The object is
// attached to its window rather than being the window, so that a "SplitterKX" control made from
// a dialog description can be taken over later (Init_Subclass), as well as one created here
// (CreateStatic). The tracker of a drag is drawn on an overlay laid over the splitter's area.
#pragma once
#include "kxstyles.h"
#include "ui/dialog.h"
#include "win/windefs.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <vector>

class QPainter;
class QWidget;
class KxTrackerOverlay;

#ifndef AFX_IDW_PANE_FIRST
#define AFX_IDW_PANE_FIRST 0xE900
#endif

// The window classes the library registers for the whole process when it is loaded.
inline constexpr const char* kSplitterClassName = "SplitterKX";
inline constexpr const char* kBulleClassName = "BulleKX";

// Registers the window class "SplitterKX": a blank window that paints nothing of its own.
// The instance argument is kept for the callers' form; it is not needed here. Non-zero on success.
int DeclareClassWin_Splitter(void* instance);

class CSplitterKX : public QObject, public CWnd {
 public:
  enum ESplitType { splitBox = 0, splitBar = 1, splitIntersection = 2, splitBorder = 3 };
  // Hit codes of HitTest.
  enum {
    noHit = 0,
    vSplitterBox = 1, hSplitterBox = 2, bothSplitterBox = 3,
    vSplitterBar1 = 101, vSplitterBar15 = 115,
    hSplitterBar1 = 201, hSplitterBar15 = 215,
    splitterIntersection1 = 301, splitterIntersection225 = 525
  };
  struct CRowColInfo {
    int nMinSize;
    int nIdealSize;
    int nCurSize;  // -1: not laid out yet
  };

  CSplitterKX();
  ~CSplitterKX() override;
  CSplitterKX(const CSplitterKX&) = delete;
  CSplitterKX& operator=(const CSplitterKX&) = delete;

  // Creates a "SplitterKX" window in the parent. The style's WS_VISIBLE shows it.
  BOOL CreateStatic(QWidget* parent, int rows, int cols, DWORD style = WS_CHILD | WS_VISIBLE,
                    UINT id = AFX_IDW_PANE_FIRST);
  BOOL CreateStatic(CWnd* parent, int rows, int cols, DWORD style = WS_CHILD | WS_VISIBLE,
                    UINT id = AFX_IDW_PANE_FIRST) {
    return CreateStatic(parent ? parent->GetWidget() : nullptr, rows, cols, style, id);
  }
  // Attaches the object to an existing "SplitterKX" window (one made from a dialog description);
  // Init_Subclass then sets it up. False when the object already has a window or w is null.
  BOOL SubclassWindow(QWidget* w);
  // For a window just attached: sets the counts greater than 0 and builds the tables (no window
  // is created). Does nothing when the splitter is already set up.
  virtual void Init_Subclass(int rows, int cols);

  // Puts an existing window (a sibling of the splitter) into a cell with the given ideal size.
  BOOL AttachWin(int row, int col, QSize size, QWidget* window);
  BOOL AttachWin(int row, int col, QSize size, CWnd* window) {
    return AttachWin(row, col, size, window ? window->GetWidget() : nullptr);
  }
  QWidget* GetPane(int row, int col) const;
  int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  BOOL IsTracking() const { return m_bTracking; }
  QWidget* Window() const { return m_wnd; }
  const CRowColInfo& ColumnInfo(int col) const { return m_pColInfo[col]; }
  const CRowColInfo& RowInfo(int row) const { return m_pRowInfo[row]; }
  void SetColumnInfo(int col, int ideal, int minimum);
  void SetRowInfo(int row, int ideal, int minimum);

  virtual void RecalcLayout();
  virtual void GetInsideRect(QRect& rect) const;
  virtual int HitTest(QPoint pt) const;
  virtual void GetHitRect(int hit, QRect& rect);
  virtual void StartTracking(int hit);
  virtual void StopTracking(BOOL accept);
  virtual void TrackColumnSize(int x, int col);
  virtual void TrackRowSize(int y, int row);
  // With a null painter the rectangles are only invalidated.
  virtual void DrawAllSplitBars(QPainter* dc, int cxInside, int cyInside);
  virtual void OnDrawSplitter(QPainter* dc, ESplitType kind, const QRect& rect);
  virtual void OnInvertTracker(const QRect& rect);
  virtual void SetSplitCursor(int hit);

  // The tracker rectangles currently drawn on the overlay (drawing one twice erases it).
  const std::vector<QRect>& DrawnTrackers() const { return m_drawn; }

  // Lays out one direction of the grid: the entries' current sizes from their ideal and minimum
  // sizes, the available size and the gap between panes.
  static void LayoutRowCol(CRowColInfo* info, int count, int size, int gap);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  virtual void OnMouseMove(QPoint pt);
  virtual void OnLButtonDown(QPoint pt);
  virtual void OnLButtonUp(QPoint pt);
  virtual void OnLButtonDblClk(QPoint pt);
  virtual bool OnKeyDown(int key);  // true when handled

  int m_nMaxRows = 1;
  int m_nMaxCols = 2;
  BOOL m_bCreated = FALSE;
  int m_cxSplitter = 7, m_cySplitter = 7;        // bar thickness
  int m_cxBorderShare = 0, m_cyBorderShare = 0;  // space a bar shares with the pane border
  int m_cxSplitterGap = 7, m_cySplitterGap = 7;  // distance between two panes
  int m_cxBorder = 2, m_cyBorder = 2;            // pane border thickness
  int m_nRows = 1, m_nCols = 2;
  std::vector<CRowColInfo> m_pColInfo;
  std::vector<CRowColInfo> m_pRowInfo;
  std::vector<QPointer<QWidget>> m_pPanes;  // rows x columns, row-major with the maximum column stride
  BOOL m_bTracking = FALSE;
  BOOL m_bTracking2 = FALSE;
  QPoint m_ptTrackOffset;
  QRect m_rectLimit;
  QRect m_rectTracker, m_rectTracker2;
  int m_htTrack = noHit;

 private:
  BOOL CreateCommon(QWidget* parent, QSize sizeMin, DWORD style, UINT id);
  void AttachWindow(QWidget* w);
  void InvalidateOverlay();

  QPointer<QWidget> m_wnd;
  QPointer<QWidget> m_focusBeforeTracking;  // given the focus back when tracking stops
  QPointer<KxTrackerOverlay> m_overlay;
  std::vector<QRect> m_drawn;
};

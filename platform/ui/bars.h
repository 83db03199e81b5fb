// Control bars of a frame: the status bar with its panes, and tool bars that dock on the frame's
// sides or float.
//
// A tool bar is a QDockWidget holding its buttons; the buttons are laid out in rows that end
// after each button carrying the wrap state (TBBS_WRAPPED), as the class library's tool bars
// are. Whenever the bar docks or floats, the frame asks the bar's CalcDynamicLayout for the
// wrapping (a class may change the rules) and lays the buttons out again.
//
// The status bar is the main window's QStatusBar: pane 0 (a separator) takes the rest of the
// width and shows prompts; every other pane is as wide as the text of the string of its id.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/cmdui.h"
#include "ui/dc.h"
#include "ui/dialog.h"

class CFrameWnd;
class QDockWidget;
class QImage;
class QObject;
class QStatusBar;

// Bar styles.
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_SIZE_DYNAMIC 0x0080L
#define CBRS_SIZE_FIXED 0x0100L
#define CBRS_FLOATING 0x0001L
#define CBRS_TOP (CBRS_ALIGN_TOP)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_HORZ (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)
#define CBRS_ORIENT_VERT (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)
#define TBSTYLE_FLAT 0x0800
#define CBRS_EX_ALTDRAG 0x0002L  // accepted, no effect: every bar can be dragged

// Dock bars of a frame.
#define AFX_IDW_DOCKBAR_TOP 0xE81B
#define AFX_IDW_DOCKBAR_LEFT 0xE81C
#define AFX_IDW_DOCKBAR_RIGHT 0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM 0xE81E
#define AFX_IDW_DOCKBAR_FLOAT 0xE81F

// Status pane styles.
#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS 0x0100
#define SBPS_POPOUT 0x0200
#define SBPS_DISABLED 0x04000000
#define SBPS_STRETCH 0x08000000

// Tool bar button styles.
#define TBBS_BUTTON 0x0000
#define TBBS_SEPARATOR 0x0001
#define TBBS_CHECKBOX 0x0002
#define TBBS_WRAPPED 0x00200000

// Layout modes of CalcDynamicLayout.
#define LM_STRETCH 0x01
#define LM_HORZ 0x02
#define LM_MRUWIDTH 0x04
#define LM_HORZDOCK 0x08
#define LM_VERTDOCK 0x10
#define LM_LENGTHY 0x20
#define LM_COMMIT 0x40

struct SIZE {
  LONG cx = 0;
  LONG cy = 0;
};

class CControlBar : public CCmdTarget, public CWnd {
  DECLARE_DYNAMIC(CControlBar)

 public:
  CControlBar();
  ~CControlBar() override;  // leaves its frame

  UINT GetDlgCtrlID() const { return m_nID; }
  CFrameWnd* GetDockingFrame() const { return m_pFrame; }
  DWORD GetBarStyle() const { return m_dwStyle; }
  void SetBarStyle(DWORD style) { m_dwStyle = style; }
  void EnableDocking(DWORD dockStyle) { m_dwDockStyle = dockStyle; }
  DWORD GetEnabledDocking() const { return m_dwDockStyle; }

  // Placement as the frame has it.
  BOOL IsVisible() const;
  BOOL IsFloating() const;
  // The dock bar the bar sits in (AFX_IDW_DOCKBAR_...), AFX_IDW_DOCKBAR_FLOAT when floating, 0
  // when it is not placed.
  UINT GetDockBarId() const;
  BOOL IsHorzDocked() const;
  // Top left corner in screen coordinates (floating) or in the frame (docked).
  POINT GetBarPosition() const;

  // Runs the update handlers of the bar's items through the frame's route.
  virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler);
  // The bar docked or floated: the base does nothing.
  virtual void OnBarPlaced() {}

  // The dock widget that carries the bar in its frame (tool bars); null for the status bar.
  QDockWidget* GetDockWidget() const { return m_dock; }
  BOOL m_bAutoDelete = FALSE;

 protected:
  friend class CFrameWnd;
  CFrameWnd* m_pFrame = nullptr;
  UINT m_nID = 0;
  DWORD m_dwStyle = 0;
  DWORD m_dwDockStyle = 0;
  QDockWidget* m_dock = nullptr;
  // Context of the bar's connections to its widgets (deleted with the bar).
  QObject* m_guard = nullptr;
  // Borders (left, top, right, bottom) around the bar's contents.
  RECT m_rectBorders{0, 0, 0, 0};
};

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)

 public:
  CStatusBar();
  ~CStatusBar() override;

  // Makes the frame's status bar. FALSE when the frame has no window.
  BOOL Create(CFrameWnd* parent, DWORD style = WS_CHILD_VISIBLE_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
  static constexpr DWORD WS_CHILD_VISIBLE_BOTTOM = CBRS_ALIGN_BOTTOM;
  // One pane per id; ID_SEPARATOR makes a pane without text of its own. Each other pane gets
  // the string of its id as its text and its width from that text. FALSE when a string is
  // missing (the pane is still made, with a small width).
  BOOL SetIndicators(const UINT* ids, int count);
  int GetCount() const;
  int CommandToIndex(UINT id) const;
  UINT GetItemID(int index) const;
  void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
  void SetPaneInfo(int index, UINT id, UINT style, int width);
  UINT GetPaneStyle(int index) const;
  void SetPaneStyle(int index, UINT style);
  BOOL SetPaneText(int index, const char* text, BOOL update = TRUE);
  CString GetPaneText(int index) const;
  // A picture drawn centred in the pane over its text (null image: none).
  void SetPaneImage(int index, const QImage* image);
  // The pane's rectangle in the bar's coordinates.
  RECT GetItemRect(int index) const;
  // Repaints the bar at once (UpdateWindow).
  void UpdateWindow();
  QStatusBar* GetStatusBar() const;
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  // The pane index under the point (bar coordinates), -1 for none.
  int HitTest(POINT point) const;
  // Left button pressed or released on the bar (bar coordinates). The base does nothing.
  virtual void OnLButtonDown(POINT point);
  virtual void OnLButtonUp(POINT point);

 protected:
  struct Pane;
  std::vector<std::unique_ptr<Pane>> m_panes;
};

class CToolBar : public CControlBar {
  DECLARE_DYNAMIC(CToolBar)

 public:
  CToolBar();
  ~CToolBar() override;

  // Makes the bar's dock widget in the frame (hidden until shown, docked or floated).
  BOOL CreateEx(CFrameWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT, DWORD style = CBRS_ALIGN_TOP,
                UINT id = AFX_IDW_TOOLBAR);
  // Puts the buttons of the tool bar table `resourceId` on the bar (replacing the previous ones).
  // FALSE when no such table exists (the bar keeps its buttons).
  BOOL LoadToolBar(UINT resourceId);
  BOOL SetButtons(const UINT* ids, int count);
  int GetCount() const;
  UINT GetItemID(int index) const;
  int CommandToIndex(UINT id) const;
  UINT GetButtonStyle(int index) const;
  void SetButtonStyle(int index, UINT style);
  // Size of a button and of a separator's gap, in pixels.
  SIZE GetButtonSize() const;
  int GetSeparatorWidth() const;

  // The wrapping rules; the base: docked at the top or bottom one row, docked on the left or
  // right one column, floating as the wrap states say. With LM_COMMIT the wrapping is applied to
  // the buttons. Returns the size of the laid out buttons.
  virtual SIZE CalcDynamicLayout(int length, DWORD mode);
  SIZE CalcFixedLayout(BOOL stretch, BOOL horz);
  // Size of the current wrapping (rows ended by wrapped buttons).
  SIZE CalcWrappedSize() const;
  // Lays the buttons out again from their wrap states.
  void RelayoutButtons();
  int m_nMRUWidth = 32767;

  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  void OnBarPlaced() override;

  // The widget that holds the buttons.
  QWidget* GetButtonsWidget() const;

  // A bar that starts hidden may make its buttons' widgets only when it is first shown (the ids,
  // styles and layout are there from the start): SetDeferredButtons before loading the buttons.
  void SetDeferredButtons(bool deferred);
  // The least width and height the bar asks of its place (0, the start: those of all its buttons).
  // A bar given less shows the buttons that fit, so that a small frame is not made larger by a
  // long row or column of buttons.
  void SetMinimumSize(int width, int height);
  // Makes the buttons' widgets now when they are not made yet.
  void MakeButtons();
  bool AreButtonsMade() const;

 protected:
  // Wrap every button after `columns` (0: no wrap at all).
  void WrapEvery(int columns);
  // After the buttons' widgets were made.
  virtual void OnButtonsMade() {}
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

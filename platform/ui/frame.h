// Frame windows over Qt: CFrameWnd over a QMainWindow, CMDIFrameWnd with a QMdiArea as its client
// area, CMDIChildWnd over a QMdiSubWindow. A frame holds the views of a document, a menu and
// accelerators built from the compact tables of ui/cmdui.h, and control bars (ui/bars.h) docked on
// its sides or floating.
//
// Commands: a menu item, a tool bar button or an accelerator carries its command id; the frame
// routes it (OnCmdMsg): an MDI frame first to its active child frame, a frame to its active view
// (which hands it on to its document), then to its own handlers, and the main frame finally to the
// application. Update handlers are run for a menu just before it opens and for the bars at idle
// time (CWinApp::OnIdle); an item that no target handles is disabled.
//
// Lifetime: a frame deletes itself when its window is destroyed (m_bAutoDelete), together with the
// views it holds. Closing the main frame asks the documents to save, closes them and ends the
// application's event loop.
#pragma once

#include <memory>
#include <vector>

#include "afx/cstring.h"
#include "ui/cmdui.h"
#include "ui/dc.h"
#include "ui/dialog.h"

class CControlBar;
class CDocTemplate;
class CDocument;
class CFrameWnd;
class CMDIChildWnd;
class CView;
class QMainWindow;
class QObject;
class QMdiArea;
class QWidget;

// Window styles the frames read.
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CHILD 0x40000000L
#define WS_SYSMENU 0x00080000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW 0x00CF0000L
#define FWS_ADDTOTITLE 0x00008000L

// Show commands beyond those of ui/dialog.h.
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// Window placement flags.
#define WPF_SETMINPOSITION 0x0001
#define WPF_RESTORETOMAXIMIZED 0x0002

struct WINDOWPLACEMENT {
  UINT length = sizeof(WINDOWPLACEMENT);
  UINT flags = 0;
  UINT showCmd = 0;
  POINT ptMinPosition{0, 0};
  POINT ptMaxPosition{0, 0};
  RECT rcNormalPosition{0, 0, 0, 0};
};

struct CREATESTRUCT {
  int x = 0, y = 0, cx = 0, cy = 0;
  LONG style = 0;
  CWnd* parent = nullptr;
};

// What a frame needs to make its view: the view's class and the document it shows.
struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CCmdTarget, public CWnd {
  DECLARE_DYNAMIC(CFrameWnd)

 public:
  CFrameWnd();
  ~CFrameWnd() override;  // deletes the views and the window when still there

  // Makes the window: PreCreateWindow, the menu and accelerators of `resourceId` (when tables
  // are registered under it), then OnCreate. The title is the first part of the string of
  // `resourceId` (up to its first line break) when the string table has it. FALSE when
  // PreCreateWindow or OnCreate refuse; the window is then destroyed.
  virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                         CCreateContext* context = nullptr);
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  // Called while the window is made; the base makes the view of the context. 0, or -1 to fail.
  virtual int OnCreate(CCreateContext* context);
  // The close box, Alt+F4 or the Exit command. The base: the main frame asks every document to
  // save, closes them and destroys itself (which ends the event loop); another frame asks its
  // document (CanCloseFrame) and closes the document when it was its last frame.
  virtual void OnClose();
  // Destroys the window (and, with m_bAutoDelete, the object: the caller must not use it after).
  virtual BOOL DestroyWindow();
  virtual void OnDestroy();

  virtual BOOL IsFrameWnd() const { return TRUE; }
  virtual CFrameWnd* GetActiveFrame() { return this; }
  CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* view, BOOL notify = TRUE);
  virtual CDocument* GetActiveDocument();
  // Makes the view of the context's class for its document, inside the frame.
  CView* CreateView(CCreateContext* context);
  const std::vector<CView*>& GetViews() const { return m_views; }
  // Runs the views' OnInitialUpdate and shows the frame (ActivateFrame) when asked.
  virtual void InitialUpdateFrame(CDocument* document, BOOL makeVisible);
  virtual void ActivateFrame(int showCommand = -1);
  // The title: with FWS_ADDTOTITLE the active document's title is added ("doc - app").
  virtual void OnUpdateFrameTitle(BOOL addToTitle);
  void SetTitle(const char* title) { m_strTitle = title ? title : ""; }
  const CString& GetTitle() const { return m_strTitle; }

  // Commands.
  BOOL OnCmdMsg(UINT id, CCmdUI* ui) override;
  // Routes a command as the menus and bars do; FALSE when no target handled it.
  virtual BOOL SendCommand(UINT id);
  // The same later, from the event loop (PostMessage of WM_COMMAND).
  void PostCommand(UINT id);
  // Runs the update handlers of the control bars and of the menu bar's items.
  virtual void OnIdleUpdateCmdUI();
  BOOL m_bAutoMenuEnable = TRUE;

  // Placement of the top-level window (an MDI child answers for its own window).
  BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const;
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement);
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  void ShowFrame(int showCommand);
  RECT GetClientRect() const;
  // Accepts files dropped on the window: each one is opened as a document by the application.
  void DragAcceptFiles(BOOL accept = TRUE);

  // Control bars.
  void EnableDocking(DWORD dockStyle);
  DWORD GetDockingStyle() const { return m_dwDockStyle; }
  // Docks the bar at the side named by the dock bar id (AFX_IDW_DOCKBAR_TOP... of ui/bars.h;
  // 0: the first side the bar allows).
  void DockControlBar(CControlBar* bar, UINT dockBarId = 0);
  // Floats the bar with its top left corner at `point` (screen coordinates).
  void FloatControlBar(CControlBar* bar, POINT point);
  void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
  CControlBar* GetControlBar(UINT id) const;
  const std::vector<CControlBar*>& GetControlBars() const { return m_bars; }
  void RecalcLayout(BOOL notify = TRUE);
  // A bar made in this frame enters (and, when destroyed, leaves) the frame's list.
  void AddControlBar(CControlBar* bar);
  void RemoveControlBar(CControlBar* bar);

  QMainWindow* GetMainWindow() const;
  // Lives as long as the frame object: the context of connections that call into the frame.
  QObject* GetGuard() const { return m_guard; }
  BOOL m_bAutoDelete = TRUE;
  DWORD GetStyle() const { return m_dwStyle; }
  void ModifyStyle(DWORD remove, DWORD add) { m_dwStyle = (m_dwStyle & ~remove) | add; }

 protected:
  // Builds the window's widget; the base makes a QMainWindow.
  virtual QWidget* CreateFrameWidget(const CREATESTRUCT& cs);
  // Where views go: the base sets the view's widget as the main window's central widget.
  virtual void PlaceView(CView* view);
  void BuildMenu(UINT resourceId);
  void UpdateMenuItems(QWidget* menu);

  CView* m_pViewActive = nullptr;
  std::vector<CView*> m_views;  // owned
  CString m_strTitle;
  DWORD m_dwStyle = 0;
  DWORD m_dwDockStyle = 0;
  UINT m_nIDHelp = 0;
  bool m_bDestroying = false;
  // Context of the frame's connections to its widgets: deleted with the frame, so that no
  // signal of a widget that outlives the frame object reaches it.
  QObject* m_guard = nullptr;

 private:
  friend class CControlBar;
  friend class CMDIFrameWnd;
  friend class CMDIChildWnd;
  friend class FrameWindowHooks;
  std::vector<CControlBar*> m_bars;  // not owned
};

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNAMIC(CMDIFrameWnd)

 public:
  CMDIFrameWnd();
  ~CMDIFrameWnd() override;

  // The active child frame, null when there is none; maximized tells whether it fills the area.
  CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
  void MDIActivate(CMDIChildWnd* child);
  void MDIMaximize(CMDIChildWnd* child);
  QMdiArea* GetMdiArea() const { return m_mdi; }
  // The client rectangle of the MDI area, in the frame's coordinates.
  RECT GetMdiClientRect() const;

  CFrameWnd* GetActiveFrame() override;
  CDocument* GetActiveDocument() override;
  BOOL OnCmdMsg(UINT id, CCmdUI* ui) override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  void OnIdleUpdateCmdUI() override;

 protected:
  QWidget* CreateFrameWidget(const CREATESTRUCT& cs) override;

 private:
  friend class CMDIChildWnd;
  QMdiArea* m_mdi = nullptr;
};

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNAMIC(CMDIChildWnd)

 public:
  CMDIChildWnd();
  ~CMDIChildWnd() override;

  CMDIFrameWnd* GetMDIFrame() const;
  void MDIActivate();
  void MDIMaximize();
  void ActivateFrame(int showCommand = -1) override;
  void OnUpdateFrameTitle(BOOL addToTitle) override;
  // Called when the child is activated in its MDI frame (activate) or loses that.
  virtual void OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated);

 protected:
  QWidget* CreateFrameWidget(const CREATESTRUCT& cs) override;
  void PlaceView(CView* view) override;
};

namespace qv::ui {
// The command id a QAction of a menu, a bar or an accelerator carries (0 when none).
UINT ActionCommandId(const void* action);
// The type of the events PostCommand sends (a QEvent::Type): a reader of the waiting input keeps
// them back with the user's input, so that no command runs in the middle of the work that reads.
int PostedCommandEventType();
}  // namespace qv::ui

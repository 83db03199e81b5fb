#include "ui/frame.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QSignalBlocker>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QCloseEvent>
#include <QtGui/QMoveEvent>
#include <QtGui/QResizeEvent>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeySequence>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "ui/actioncmdui.h"
#include "ui/app.h"
#include "ui/bars.h"
#include "ui/dialogfit.h"
#include "ui/doctemplate.h"
#include "ui/document.h"
#include "ui/stringtable.h"
#include "ui/winapp.h"

IMPLEMENT_DYNAMIC(CFrameWnd, CCmdTarget)
IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNAMIC(CMDIChildWnd, CFrameWnd)

namespace {

using qv::ui::detail::CommandAction;
using qv::ui::detail::ActionCmdUI;
using qv::ui::detail::RunAction;
using qv::ui::detail::MakeCommandAction;
constexpr const char* kFrameProperty = "qvFrame";
constexpr const char* kAcceleratorProperty = "qvAccelerator";

CFrameWnd* FrameOf(const QObject* o) {
  return o ? static_cast<CFrameWnd*>(o->property(kFrameProperty).value<void*>()) : nullptr;
}

// A command sent later through the event loop.
class CommandEvent : public QEvent {
 public:
  static QEvent::Type Kind() {
    static const int kind = QEvent::registerEventType();
    return static_cast<QEvent::Type>(kind);
  }
  explicit CommandEvent(UINT id) : QEvent(Kind()), id(id) {}
  // Copied when the event is kept back while the waiting input is read and posted again.
  CommandEvent* clone() const override { return new CommandEvent(*this); }
  UINT id;

 protected:
  CommandEvent(const CommandEvent&) = default;
};

// Shows `title` on a frame's window; with a document, followed by Qt's modified placeholder, so
// that the window system shows a "*" there while the document has unsaved changes.
void SetTitleWithMarker(QWidget* w, const std::string& title, CDocument* doc) {
  QString t = QString::fromUtf8(title.c_str());
  if (doc) t += QStringLiteral("[*]");
  if (w->windowTitle() != t) w->setWindowTitle(t);
  w->setWindowModified(doc && doc->IsModified());
}

// The frame's accelerators work in every window of the program (a palette, a CAM window), but
// yield to the active window where it binds the same key itself (the menus of the relief viewer):
// a key bound in both would reach neither command.
void YieldAccelerators(QMainWindow* frame, QWidget* active) {
  std::set<QString> own;
  if (active && active != frame) {
    QList<QWidget*> widgets = active->findChildren<QWidget*>();
    widgets.prepend(active);
    for (QWidget* w : widgets)
      for (QAction* a : w->actions())
        if (a->shortcutContext() != Qt::ApplicationShortcut)
          for (const QKeySequence& key : a->shortcuts()) own.insert(key.toString(QKeySequence::PortableText));
  }
  for (QAction* a : frame->actions())
    if (a->property(kAcceleratorProperty).toBool())
      a->setEnabled(!own.count(a->shortcut().toString(QKeySequence::PortableText)));
}

}  // namespace

// The window classes of the frames: they hand the window system's requests to their frame.
class FrameWindowHooks {
 public:
  static void Close(CFrameWnd* frame) {
    if (frame) frame->OnClose();
  }
  static void Command(CFrameWnd* frame, UINT id) {
    if (frame) frame->SendCommand(id);
  }
};

namespace {

// A window class of a frame: the close box asks the frame, posted commands reach it.
template <class Base>
class FrameWindow : public Base {
 public:
  CFrameWnd* frame = nullptr;

 protected:
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    FrameWindowHooks::Close(frame);
  }
  bool event(QEvent* e) override {
    if (e->type() == CommandEvent::Kind()) {
      FrameWindowHooks::Command(frame, static_cast<CommandEvent*>(e)->id);
      return true;
    }
    return Base::event(e);
  }
};

class FrameMainWindow : public FrameWindow<QMainWindow> {
 public:
  bool acceptFiles = false;

 protected:
  // The window stays on the screen whatever a bar or a window of the program makes of it (a bar
  // that widened it past the screen's edge, a window that moved it down with its status bar below
  // the edge): after each change of its size or place it is brought back, made smaller first if it
  // is larger than the screen's free area (never below its minimum size). A maximised or full-screen
  // window is the window manager's.
  void resizeEvent(QResizeEvent* e) override {
    FrameWindow<QMainWindow>::resizeEvent(e);
    KeepOnScreenSoon();
  }
  void moveEvent(QMoveEvent* e) override {
    FrameWindow<QMainWindow>::moveEvent(e);
    KeepOnScreenSoon();
  }
  void KeepOnScreenSoon() {
    if (m_keepPending) return;
    m_keepPending = true;
    QTimer::singleShot(0, this, [this] {
      m_keepPending = false;
      KeepOnScreen();
    });
  }
  void KeepOnScreen() {
    if (!isVisible() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) return;
    QScreen* shown = screen();
    if (!shown) return;
    const QRect area = shown->availableGeometry();
    const QRect outer = frameGeometry();
    if (area.contains(outer)) return;
    const QSize frameExtra = outer.size() - size();
    const QSize client = size().boundedTo(area.size() - frameExtra).expandedTo(minimumSize());
    const QRect placed = qv::ui::KeptOnScreen(QRect(geometry().topLeft(), client), this);
    if (placed != geometry()) setGeometry(placed);
  }

 private:
  bool m_keepPending = false;

 protected:
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (acceptFiles && e->mimeData()->hasUrls()) e->acceptProposedAction();
  }
  void dropEvent(QDropEvent* e) override {
    if (!acceptFiles) return;
    for (const QUrl& url : e->mimeData()->urls())
      if (url.isLocalFile())
        if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(url.toLocalFile().toUtf8().constData());
    e->acceptProposedAction();
  }
};

// The sub-window's own window menu binds keys of its own in the main window (its Close takes
// Ctrl+W and Ctrl+F4), beside the program's accelerators: a key bound twice reaches neither. The
// program's menus and accelerators own every key, so the sub-window's actions keep none (Qt
// gives them their keys again as the window is placed and shown).
class ChildSubWindow : public FrameWindow<QMdiSubWindow> {
 public:
  void DropOwnKeys() {
    for (QAction* a : actions())
      if (!a->shortcuts().isEmpty()) a->setShortcuts({});
    if (QMenu* menu = systemMenu())
      for (QAction* a : menu->actions())
        if (!a->shortcuts().isEmpty()) a->setShortcuts({});
  }

 protected:
  bool event(QEvent* e) override {
    const bool done = FrameWindow<QMdiSubWindow>::event(e);
    switch (e->type()) {
      case QEvent::Polish:
      case QEvent::ParentChange:
      case QEvent::Show:
      case QEvent::WindowStateChange:
      case QEvent::WindowActivate:
        DropOwnKeys();
        break;
      default:
        break;
    }
    return done;
  }
};

}  // namespace

namespace qv::ui::detail {

void RunAction(CFrameWnd* frame, UINT id) {
  if (!frame || !id) return;
  CCmdUI ui;
  ui.m_nID = id;
  ui.DoUpdate(frame, frame->m_bAutoMenuEnable);
  if (ui.m_bEnableCalled && !ui.m_bEnabled) {
    QApplication::beep();
    return;
  }
  frame->SendCommand(id);
}

QAction* MakeCommandAction(QObject* parent, CFrameWnd* frame, UINT id, const QString& text) {
  auto* a = new CommandAction(text, parent, id);
  const std::string prompt = CommandPrompt(id);
  if (!prompt.empty()) a->setStatusTip(QString::fromUtf8(prompt.c_str()));
  if (frame) QObject::connect(a, &QAction::triggered, frame->GetGuard(), [frame, id] { RunAction(frame, id); });
  return a;
}

}  // namespace qv::ui::detail

namespace qv::ui {
UINT ActionCommandId(const void* action) {
  auto* a = dynamic_cast<const CommandAction*>(static_cast<const QAction*>(action));
  return a ? a->id : 0;
}
int PostedCommandEventType() { return CommandEvent::Kind(); }
}  // namespace qv::ui

// ---- CFrameWnd

CFrameWnd::CFrameWnd() : m_guard(new QObject) {}

CFrameWnd::~CFrameWnd() {
  delete m_guard;
  m_guard = nullptr;
  for (CView* v : m_views) {
    if (CDocument* d = v->GetDocument()) d->RemoveView(v);
    v->m_pFrame = nullptr;
    delete v;
  }
  m_views.clear();
  for (CControlBar* bar : m_bars) bar->m_pFrame = nullptr;
  if (m_widget) {
    m_widget->setProperty(kFrameProperty, QVariant());
    if (auto* mw = dynamic_cast<FrameMainWindow*>(m_widget)) mw->frame = nullptr;
    if (auto* sub = dynamic_cast<ChildSubWindow*>(m_widget)) sub->frame = nullptr;
    delete m_widget;
    m_widget = nullptr;
  }
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

QWidget* CFrameWnd::CreateFrameWidget(const CREATESTRUCT&) {
  auto* w = new FrameMainWindow;
  w->frame = this;
  return w;
}

BOOL CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  m_nIDHelp = resourceId;
  CREATESTRUCT cs;
  cs.style = static_cast<LONG>(style);
  cs.parent = parent;
  std::string title;
  if (qv::ui::FindString(resourceId, title)) {
    const size_t nl = title.find('\n');
    if (nl != std::string::npos) title.resize(nl);
    m_strTitle = title.c_str();
  }
  if (!PreCreateWindow(cs)) return FALSE;
  m_dwStyle = static_cast<DWORD>(cs.style);
  qv::ui::EnsureApplication();
  m_widget = CreateFrameWidget(cs);
  if (!m_widget) return FALSE;
  m_widget->setProperty(kFrameProperty, QVariant::fromValue(static_cast<void*>(this)));
  QObject::connect(m_widget, &QObject::destroyed, m_guard, [this] { m_widget = nullptr; });
  if (cs.cx > 0 && cs.cy > 0) m_widget->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
  if (GetMainWindow()) BuildMenu(resourceId);
  if (OnCreate(context) == -1) {
    m_bAutoDelete = FALSE;  // the caller deletes the object of a failed frame
    DestroyWindow();
    return FALSE;
  }
  OnUpdateFrameTitle(TRUE);
  return TRUE;
}

int CFrameWnd::OnCreate(CCreateContext* context) {
  if (context && context->m_pNewViewClass) {
    CView* view = CreateView(context);
    if (!view) return -1;
    if (!m_pViewActive) m_pViewActive = view;
  }
  return 0;
}

QMainWindow* CFrameWnd::GetMainWindow() const { return qobject_cast<QMainWindow*>(m_widget); }

void CFrameWnd::BuildMenu(UINT resourceId) {
  QMainWindow* mw = GetMainWindow();
  if (!mw) return;
  const qv::ui::MenuTemplate* menu = qv::ui::FindMenuTemplate(resourceId);
  const qv::ui::AcceleratorTemplate* accel = qv::ui::FindAcceleratorTemplate(resourceId);
  if (!menu && !accel) return;
  // Accelerators of the previous menu go with it.
  for (QAction* a : mw->actions())
    if (a->property(kAcceleratorProperty).toBool()) {
      mw->removeAction(a);
      delete a;
    }
  std::set<QString> keysTaken;
  // An accelerator bears its command's caption (the menu item's, without its key), so that a
  // listing of the window's keys names what each does; it is shown nowhere.
  std::map<UINT, QString> captions;
  auto addAccelerator = [&](UINT id, const QString& keys) {
    const QKeySequence seq = QKeySequence::fromString(keys, QKeySequence::PortableText);
    if (seq.isEmpty() || !keysTaken.insert(seq.toString(QKeySequence::PortableText)).second) return;
    auto* a = new CommandAction(captions.count(id) ? captions[id] : QString(), mw, id);
    a->setProperty(kAcceleratorProperty, true);
    a->setShortcut(seq);
    a->setShortcutContext(Qt::ApplicationShortcut);
    QObject::connect(a, &QAction::triggered, m_guard, [this, id] { RunAction(this, id); });
    mw->addAction(a);
  };
  if (menu) {
    QMenuBar* bar = mw->menuBar();
    bar->clear();
    std::vector<QMenu*> stack;
    for (const qv::ui::MenuItemSpec& item : menu->items) {
      if (item.flags & qv::ui::kEndPopup) {
        if (!stack.empty()) stack.pop_back();
        continue;
      }
      const QString text = QString::fromUtf8(item.text ? item.text : "");
      if (item.flags & qv::ui::kPopup) {
        QMenu* sub = stack.empty() ? bar->addMenu(text) : stack.back()->addMenu(text);
        QObject::connect(sub, &QMenu::aboutToShow, m_guard, [this, sub] { UpdateMenuItems(sub); });
        stack.push_back(sub);
        continue;
      }
      if (stack.empty()) continue;
      if (item.id == 0) {
        stack.back()->addSeparator();
        continue;
      }
      stack.back()->addAction(MakeCommandAction(stack.back(), this, item.id, text));
      const qsizetype tab = text.indexOf('\t');
      captions.emplace(item.id, text.left(tab));
      if (tab >= 0) addAccelerator(item.id, text.mid(tab + 1));
    }
  }
  if (accel)
    for (const qv::ui::AcceleratorSpec& k : accel->keys) addAccelerator(k.id, QString::fromUtf8(k.keys ? k.keys : ""));
  // Each change of the focus tells the accelerators which keys the active window binds itself,
  // once the events of the change are handled (a window going away moves the focus while it is
  // half destroyed).
  constexpr const char* kYieldsProperty = "qvAcceleratorsYield";
  if (!mw->property(kYieldsProperty).toBool()) {
    mw->setProperty(kYieldsProperty, true);
    auto pending = std::make_shared<bool>(false);
    QObject::connect(qApp, &QApplication::focusChanged, m_guard, [this, pending](QWidget*, QWidget*) {
      if (*pending) return;
      *pending = true;
      QMetaObject::invokeMethod(m_guard, [this, pending] {
        *pending = false;
        if (QMainWindow* frame = GetMainWindow()) YieldAccelerators(frame, QApplication::activeWindow());
      }, Qt::QueuedConnection);
    });
  }
  YieldAccelerators(mw, QApplication::activeWindow());
}

void CFrameWnd::UpdateMenuItems(QWidget* menuWidget) {
  auto* menu = qobject_cast<QMenu*>(menuWidget);
  if (!menu) return;
  for (QAction* a : menu->actions()) {
    const UINT id = qv::ui::ActionCommandId(a);
    if (!id) continue;
    ActionCmdUI ui(a);
    ui.m_nID = id;
    ui.DoUpdate(this, m_bAutoMenuEnable);
  }
}

BOOL CFrameWnd::DestroyWindow() {
  if (m_bDestroying) return FALSE;
  m_bDestroying = true;
  OnDestroy();
  // The views go with the window; a document left without a view is closed.
  std::vector<CDocument*> docs;
  for (CView* v : m_views) {
    if (CDocument* d = v->GetDocument()) {
      if (std::find(docs.begin(), docs.end(), d) == docs.end()) docs.push_back(d);
      d->RemoveView(v);
    }
    v->m_pFrame = nullptr;
    delete v;
  }
  m_views.clear();
  m_pViewActive = nullptr;
  for (CDocument* d : docs)
    if (d->GetViews().empty() && d->m_bAutoDelete && d->GetDocTemplate() && !d->IsClosing()) d->OnCloseDocument();
  CWinApp* app = AfxGetApp();
  const bool isMain = app && app->m_pMainWnd == this;
  if (m_widget) {
    QWidget* w = m_widget;
    m_widget = nullptr;
    w->setProperty(kFrameProperty, QVariant());
    if (auto* mw = dynamic_cast<FrameMainWindow*>(w)) mw->frame = nullptr;
    if (auto* sub = dynamic_cast<ChildSubWindow*>(w)) {
      sub->frame = nullptr;
      if (QMdiArea* area = sub->mdiArea()) area->removeSubWindow(sub);
    }
    w->hide();
    w->deleteLater();
  }
  if (isMain) {
    app->m_pMainWnd = nullptr;
    QCoreApplication::exit(0);
  }
  if (m_bAutoDelete) delete this;
  return TRUE;
}

void CFrameWnd::OnDestroy() {}

void CFrameWnd::OnClose() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    if (!app->SaveAllModified()) return;
    app->CloseAllDocuments(FALSE);
    DestroyWindow();
    return;
  }
  CDocument* doc = GetActiveDocument();
  if (doc && !doc->CanCloseFrame(this)) return;
  bool lastFrame = false;
  if (doc) {
    lastFrame = true;
    for (CView* v : doc->GetViews())
      if (v->GetParentFrame() != this) lastFrame = false;
  }
  if (lastFrame && doc->GetDocTemplate())
    doc->OnCloseDocument();  // destroys this frame too
  else
    DestroyWindow();
}

void CFrameWnd::SetActiveView(CView* view, BOOL notify) {
  CView* old = m_pViewActive;
  if (view == old) return;
  m_pViewActive = view;
  if (notify) {
    if (old) old->OnActivateView(FALSE, view, old);
    if (view) view->OnActivateView(TRUE, view, old);
  }
}

CDocument* CFrameWnd::GetActiveDocument() {
  CView* v = GetActiveView();
  return v ? v->GetDocument() : nullptr;
}

void CFrameWnd::PlaceView(CView* view) {
  if (QMainWindow* mw = GetMainWindow()) mw->setCentralWidget(view->GetWidget());
}

CView* CFrameWnd::CreateView(CCreateContext* context) {
  if (!context || !context->m_pNewViewClass || !m_widget) return nullptr;
  CObject* object = context->m_pNewViewClass->CreateObject();
  auto* view = dynamic_cast<CView*>(object);
  if (!view) {
    delete object;
    return nullptr;
  }
  view->m_pFrame = this;
  view->m_widget = view->CreateViewWidget(m_widget);
  if (!view->m_widget) {
    delete view;
    return nullptr;
  }
  m_views.push_back(view);
  PlaceView(view);
  if (context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(view);
  return view;
}

void CFrameWnd::InitialUpdateFrame(CDocument* document, BOOL makeVisible) {
  if (!m_pViewActive && !m_views.empty()) m_pViewActive = m_views.front();
  for (CView* v : std::vector<CView*>(m_views))
    if (!document || v->GetDocument() == document) v->OnInitialUpdate();
  if (m_pViewActive) m_pViewActive->OnActivateView(TRUE, m_pViewActive, m_pViewActive);
  if (makeVisible) ActivateFrame();
  OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int showCommand) {
  if (!m_widget) return;
  ShowFrame(showCommand == -1 ? SW_SHOW : showCommand);
  m_widget->raise();
  m_widget->activateWindow();
}

void CFrameWnd::ShowFrame(int cmd) {
  if (!m_widget) return;
  switch (cmd) {
    case SW_HIDE:
      m_widget->hide();
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      m_widget->showMinimized();
      break;
    case SW_SHOWMAXIMIZED:
      // Without a window manager (a bare X server, some kiosk sessions) maximising does nothing:
      // a first show then takes the screen's free area itself.
      if (!m_widget->isVisible() && m_widget->isWindow())
        if (QScreen* screen = m_widget->screen()) m_widget->setGeometry(screen->availableGeometry());
      m_widget->showMaximized();
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      m_widget->showNormal();
      break;
    default:
      m_widget->show();
      break;
  }
}

void CFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  if (!m_widget) return;
  std::string title = m_strTitle.Utf8();
  CDocument* doc = GetActiveDocument();
  const bool showsDocument = addToTitle && (m_dwStyle & FWS_ADDTOTITLE) && doc && !doc->GetTitle().IsEmpty();
  if (showsDocument) title = title.empty() ? doc->GetTitle().Utf8() : title + " - " + doc->GetTitle().Utf8();
  SetTitleWithMarker(m_widget, title, showsDocument ? doc : nullptr);
}

BOOL CFrameWnd::OnCmdMsg(UINT id, CCmdUI* ui) {
  // The active view (and through it its document), the frame, then the application for the
  // main frame.
  if (CView* v = GetActiveView(); v && v->OnCmdMsg(id, ui)) return TRUE;
  if (DispatchOwn(id, ui)) return TRUE;
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this && app->OnCmdMsg(id, ui)) return TRUE;
  return FALSE;
}

BOOL CFrameWnd::SendCommand(UINT id) {
  if (CWinApp* app = AfxGetApp()) app->RequestIdle();
  return OnCmdMsg(id, nullptr);
}

void CFrameWnd::PostCommand(UINT id) {
  if (m_widget) QCoreApplication::postEvent(m_widget, new CommandEvent(id));
}

void CFrameWnd::OnIdleUpdateCmdUI() {
  for (CControlBar* bar : std::vector<CControlBar*>(m_bars)) bar->OnUpdateCmdUI(this, TRUE);
  // The menu bar's items, so that their accelerators follow their state.
  if (QMainWindow* mw = GetMainWindow(); mw && mw->menuWidget())
    for (QAction* top : mw->menuBar()->actions())
      if (QMenu* m = top->menu()) UpdateMenuItems(m);
}

BOOL CFrameWnd::GetWindowPlacement(WINDOWPLACEMENT* p) const {
  if (!p || !m_widget) return FALSE;
  *p = WINDOWPLACEMENT();
  const QRect normal = m_widget->normalGeometry().isValid() ? m_widget->normalGeometry() : m_widget->geometry();
  p->rcNormalPosition = {normal.left(), normal.top(), normal.left() + normal.width(), normal.top() + normal.height()};
  if (m_widget->isMinimized())
    p->showCmd = SW_SHOWMINIMIZED;
  else if (m_widget->isMaximized())
    p->showCmd = SW_SHOWMAXIMIZED;
  else
    p->showCmd = m_widget->isVisible() ? SW_SHOWNORMAL : SW_HIDE;
  p->ptMinPosition = {-1, -1};
  p->ptMaxPosition = {-1, -1};
  return TRUE;
}

BOOL CFrameWnd::SetWindowPlacement(const WINDOWPLACEMENT* p) {
  if (!p || !m_widget) return FALSE;
  const RECT& r = p->rcNormalPosition;
  if (r.right > r.left && r.bottom > r.top) {
    // The normal rectangle is the one a maximised or minimised window returns to.
    if (m_widget->isMaximized() || m_widget->isMinimized()) m_widget->showNormal();
    // Keep the window on a screen: a placement saved on a larger screen is pulled back.
    QRect want(r.left, r.top, r.right - r.left, r.bottom - r.top);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect avail = screen->availableGeometry();
      if (!avail.isEmpty()) {
        want.setWidth(std::min(want.width(), avail.width()));
        want.setHeight(std::min(want.height(), avail.height()));
        if (!avail.intersects(want)) want.moveTopLeft(avail.topLeft());
      }
    }
    m_widget->setGeometry(want);
  }
  ShowFrame(static_cast<int>(p->showCmd));
  return TRUE;
}

BOOL CFrameWnd::IsIconic() const { return m_widget && m_widget->isMinimized(); }
BOOL CFrameWnd::IsZoomed() const { return m_widget && m_widget->isMaximized(); }

RECT CFrameWnd::GetClientRect() const {
  if (!m_widget) return {0, 0, 0, 0};
  const QRect r = m_widget->rect();
  return {0, 0, r.width(), r.height()};
}

void CFrameWnd::DragAcceptFiles(BOOL accept) {
  if (auto* mw = dynamic_cast<FrameMainWindow*>(m_widget)) {
    mw->acceptFiles = accept;
    mw->setAcceptDrops(accept);
  }
}

void CFrameWnd::EnableDocking(DWORD dockStyle) {
  m_dwDockStyle = dockStyle;
  if (QMainWindow* mw = GetMainWindow())
    mw->setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);
}

namespace {
Qt::DockWidgetArea AreaOf(UINT dockBarId, DWORD allowed) {
  switch (dockBarId) {
    case AFX_IDW_DOCKBAR_TOP:
      return Qt::TopDockWidgetArea;
    case AFX_IDW_DOCKBAR_LEFT:
      return Qt::LeftDockWidgetArea;
    case AFX_IDW_DOCKBAR_RIGHT:
      return Qt::RightDockWidgetArea;
    case AFX_IDW_DOCKBAR_BOTTOM:
      return Qt::BottomDockWidgetArea;
    default:
      break;
  }
  if (allowed & CBRS_ALIGN_TOP) return Qt::TopDockWidgetArea;
  if (allowed & CBRS_ALIGN_BOTTOM) return Qt::BottomDockWidgetArea;
  if (allowed & CBRS_ALIGN_LEFT) return Qt::LeftDockWidgetArea;
  if (allowed & CBRS_ALIGN_RIGHT) return Qt::RightDockWidgetArea;
  return Qt::TopDockWidgetArea;
}
}  // namespace

void CFrameWnd::AddControlBar(CControlBar* bar) {
  if (bar && std::find(m_bars.begin(), m_bars.end(), bar) == m_bars.end()) m_bars.push_back(bar);
}

void CFrameWnd::RemoveControlBar(CControlBar* bar) { m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), bar), m_bars.end()); }

void CFrameWnd::DockControlBar(CControlBar* bar, UINT dockBarId) {
  QMainWindow* mw = GetMainWindow();
  if (!mw || !bar || !bar->m_dock) return;
  const Qt::DockWidgetArea area = AreaOf(dockBarId, bar->m_dwDockStyle ? bar->m_dwDockStyle : CBRS_ALIGN_ANY);
  {
    // Leaving the float puts the bar back where it last sat for a moment: only the place it ends
    // in may lay its buttons out, or a palette docked on the left after a float would take the
    // one row of the top on its way there.
    const QSignalBlocker quiet(bar->m_dock);
    bar->m_dock->setFloating(false);
    mw->addDockWidget(area, bar->m_dock, (area == Qt::TopDockWidgetArea || area == Qt::BottomDockWidgetArea)
                                             ? Qt::Horizontal
                                             : Qt::Vertical);
  }
  bar->OnBarPlaced();
}

void CFrameWnd::FloatControlBar(CControlBar* bar, POINT point) {
  QMainWindow* mw = GetMainWindow();
  if (!mw || !bar || !bar->m_dock) return;
  {
    // A bar floats from a dock area; the one it passes through is not a place it was docked in.
    const QSignalBlocker quiet(bar->m_dock);
    if (mw->dockWidgetArea(bar->m_dock) == Qt::NoDockWidgetArea) mw->addDockWidget(Qt::TopDockWidgetArea, bar->m_dock);
    // A hidden bar that floats already only moves: floating it again sets up its window anew,
    // to the same flags and place.
    if (!bar->m_dock->isFloating() || bar->m_dock->isVisible()) bar->m_dock->setFloating(true);
    bar->m_dock->move(point.x, point.y);
  }
  bar->OnBarPlaced();
}

void CFrameWnd::ShowControlBar(CControlBar* bar, BOOL show, BOOL) {
  if (!bar) return;
  QWidget* w = bar->m_dock ? static_cast<QWidget*>(bar->m_dock) : bar->GetWidget();
  if (w && w->isVisibleTo(w->parentWidget() ? w->parentWidget() : w) != static_cast<bool>(show)) w->setVisible(show);
  if (w && !w->parentWidget()) w->setVisible(show);
}

CControlBar* CFrameWnd::GetControlBar(UINT id) const {
  for (CControlBar* bar : m_bars)
    if (bar->GetDlgCtrlID() == id) return bar;
  return nullptr;
}

void CFrameWnd::RecalcLayout(BOOL) {
  if (m_widget) {
    m_widget->updateGeometry();
    if (m_widget->layout()) m_widget->layout()->activate();
  }
}

// ---- CMDIFrameWnd

CMDIFrameWnd::CMDIFrameWnd() = default;
CMDIFrameWnd::~CMDIFrameWnd() = default;

QWidget* CMDIFrameWnd::CreateFrameWidget(const CREATESTRUCT& cs) {
  auto* w = static_cast<QMainWindow*>(CFrameWnd::CreateFrameWidget(cs));
  m_mdi = new QMdiArea(w);
  m_mdi->setViewMode(QMdiArea::SubWindowView);
  m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, false);
  w->setCentralWidget(m_mdi);
  QObject::connect(m_mdi, &QObject::destroyed, m_guard, [this] { m_mdi = nullptr; });
  // Each frame remembers its own previously active child.
  QObject::connect(m_mdi, &QMdiArea::subWindowActivated, m_guard,
                   [this, previous = QPointer<QMdiSubWindow>(), childShown = false](QMdiSubWindow* sub) mutable {
    CMDIChildWnd* before = previous ? dynamic_cast<CMDIChildWnd*>(FrameOf(previous)) : nullptr;
    auto* now = dynamic_cast<CMDIChildWnd*>(FrameOf(sub));
    // A child closed before this signal leaves no previous window, yet its menu and title are
    // still shown: the frame's own come back.
    if (before == now && !(now == nullptr && childShown)) return;
    previous = sub;
    childShown = now != nullptr;
    if (before) before->OnMDIActivate(FALSE, now, before);
    if (now) now->OnMDIActivate(TRUE, now, before);
    // The child's menu (its resource's) while it is active, the frame's own otherwise.
    BuildMenu(now ? now->m_nIDHelp : m_nIDHelp);
    OnUpdateFrameTitle(TRUE);
    if (CWinApp* app = AfxGetApp()) app->RequestIdle();
  });
  return w;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
  QMdiSubWindow* sub = m_mdi ? m_mdi->activeSubWindow() : nullptr;
  if (!sub && m_mdi && !m_mdi->subWindowList().isEmpty()) sub = m_mdi->subWindowList().back();
  auto* child = dynamic_cast<CMDIChildWnd*>(FrameOf(sub));
  if (maximized) *maximized = sub && sub->isMaximized();
  return child;
}

void CMDIFrameWnd::MDIActivate(CMDIChildWnd* child) {
  if (m_mdi && child && child->GetWidget()) m_mdi->setActiveSubWindow(static_cast<QMdiSubWindow*>(child->GetWidget()));
}

void CMDIFrameWnd::MDIMaximize(CMDIChildWnd* child) {
  if (child && child->GetWidget()) child->GetWidget()->showMaximized();
}

RECT CMDIFrameWnd::GetMdiClientRect() const {
  if (!m_mdi) return {0, 0, 0, 0};
  const QRect r = m_mdi->viewport() ? m_mdi->viewport()->rect() : m_mdi->rect();
  return {0, 0, r.width(), r.height()};
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* child = MDIGetActive();
  return child ? static_cast<CFrameWnd*>(child) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
  CMDIChildWnd* child = MDIGetActive();
  return child ? child->GetActiveDocument() : CFrameWnd::GetActiveDocument();
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT id, CCmdUI* ui) {
  if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(id, ui)) return TRUE;
  return CFrameWnd::OnCmdMsg(id, ui);
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) { CFrameWnd::OnUpdateFrameTitle(addToTitle); }

void CMDIFrameWnd::OnIdleUpdateCmdUI() { CFrameWnd::OnIdleUpdateCmdUI(); }

// ---- CMDIChildWnd

CMDIChildWnd::CMDIChildWnd() = default;
CMDIChildWnd::~CMDIChildWnd() = default;

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  auto* sub = qobject_cast<QMdiSubWindow*>(m_widget);
  QMdiArea* area = sub ? sub->mdiArea() : nullptr;
  for (QWidget* w = area; w; w = w->parentWidget())
    if (auto* f = dynamic_cast<CMDIFrameWnd*>(FrameOf(w))) return f;
  if (CWinApp* app = AfxGetApp()) return dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd);
  return nullptr;
}

QWidget* CMDIChildWnd::CreateFrameWidget(const CREATESTRUCT& cs) {
  CMDIFrameWnd* mdiFrame = dynamic_cast<CMDIFrameWnd*>(cs.parent);
  if (!mdiFrame) mdiFrame = AfxGetApp() ? dynamic_cast<CMDIFrameWnd*>(AfxGetApp()->m_pMainWnd) : nullptr;
  if (!mdiFrame || !mdiFrame->m_mdi) return nullptr;
  auto* sub = new ChildSubWindow;
  sub->frame = this;
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  Qt::WindowFlags flags = Qt::SubWindow | Qt::WindowTitleHint;
  if (cs.style & WS_SYSMENU) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (cs.style & WS_MINIMIZEBOX) flags |= Qt::WindowMinimizeButtonHint;
  if (cs.style & WS_MAXIMIZEBOX) flags |= Qt::WindowMaximizeButtonHint;
  sub->setWindowFlags(flags);
  sub->setProperty(kFrameProperty, QVariant::fromValue(static_cast<void*>(this)));
  mdiFrame->m_mdi->addSubWindow(sub);
  sub->DropOwnKeys();
  return sub;
}

void CMDIChildWnd::PlaceView(CView* view) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(m_widget)) sub->setWidget(view->GetWidget());
}

void CMDIChildWnd::MDIActivate() {
  if (CMDIFrameWnd* f = GetMDIFrame()) f->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize() {
  if (m_widget) m_widget->showMaximized();
}

void CMDIChildWnd::ActivateFrame(int showCommand) {
  if (!m_widget) return;
  if (showCommand == -1) showCommand = (m_dwStyle & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOW;
  ShowFrame(showCommand);
  MDIActivate();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  if (!m_widget) return;
  // The main window's title first: a maximised sub-window passes its modified state on to it.
  if (CMDIFrameWnd* f = GetMDIFrame()) f->OnUpdateFrameTitle(addToTitle);
  CDocument* doc = GetActiveDocument();
  SetTitleWithMarker(m_widget, doc ? doc->GetTitle().Utf8() : m_strTitle.Utf8(), doc);
}

void CMDIChildWnd::OnMDIActivate(BOOL activate, CWnd*, CWnd*) {
  if (m_pViewActive) m_pViewActive->OnActivateView(activate, activate ? m_pViewActive : nullptr, m_pViewActive);
}

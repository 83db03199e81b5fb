/*
 * Puts the frame's status bar and tool bars on Qt widgets and keeps them in step with the
 * commands. A bar is first created on a frame, which registers it there, and is then given its
 * panes or buttons as a list of ids. OnUpdateCmdUI walks these, and a CCmdUI of the matching kind
 * carries each command's state to the widget. Qt may destroy the widgets before the bar object, so
 * handlers tied to m_guard clear the pointers, and methods test them before use. Tool bar layout
 * runs from the wrap flags in the button styles through CalcWrappedSize to RelayoutButtons.
 */
#include "ui/bars.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QIcon>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QToolButton>

#include <algorithm>

#include "ui/actioncmdui.h"
#include "ui/buttonicons.h"
#include "ui/frame.h"
#include "ui/stringtable.h"

IMPLEMENT_DYNAMIC(CControlBar, CCmdTarget)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

// ---- CControlBar

CControlBar::CControlBar() : m_guard(new QObject) {}

CControlBar::~CControlBar() {
  // The guard goes first: it is the context of the handlers on destroyed and on docking, so
  // deleting it disconnects them. Otherwise deleting the dock below would call into a derived bar
  // whose members are already gone.
  delete m_guard;
  m_guard = nullptr;
  if (m_pFrame) m_pFrame->RemoveControlBar(this);
  if (m_dock) {
    // m_dock is cleared before the deletion, so code reached during it sees no dock; in a tool bar
    // m_widget is the same object. A status bar sets no m_dock, and its QStatusBar stays with the
    // main window.
    QDockWidget* d = m_dock;
    m_dock = nullptr;
    if (m_widget == d) m_widget = nullptr;
    delete d;
  }
}

BOOL CControlBar::IsVisible() const {
  const QWidget* w = m_dock ? static_cast<QWidget*>(m_dock) : m_widget;
  // isHidden and not isVisible: a bar switched on in a frame that is not yet on screen already
  // counts as visible.
  return w && !w->isHidden();
}

BOOL CControlBar::IsFloating() const { return m_dock && m_dock->isFloating(); }

UINT CControlBar::GetDockBarId() const {
  if (!m_dock) return 0;
  // Tested before the area, since Qt can still give an area for a dock widget that has been pulled
  // off.
  if (m_dock->isFloating()) return AFX_IDW_DOCKBAR_FLOAT;
  auto* mw = m_pFrame ? m_pFrame->GetMainWindow() : nullptr;
  switch (mw ? mw->dockWidgetArea(m_dock) : Qt::NoDockWidgetArea) {
    case Qt::TopDockWidgetArea:
      return AFX_IDW_DOCKBAR_TOP;
    case Qt::LeftDockWidgetArea:
      return AFX_IDW_DOCKBAR_LEFT;
    case Qt::RightDockWidgetArea:
      return AFX_IDW_DOCKBAR_RIGHT;
    case Qt::BottomDockWidgetArea:
      return AFX_IDW_DOCKBAR_BOTTOM;
    default:
      return 0;
  }
}

BOOL CControlBar::IsHorzDocked() const {
  const UINT id = GetDockBarId();
  return id == AFX_IDW_DOCKBAR_TOP || id == AFX_IDW_DOCKBAR_BOTTOM;
}

POINT CControlBar::GetBarPosition() const {
  const QWidget* w = m_dock ? static_cast<QWidget*>(m_dock) : m_widget;
  if (!w) return {0, 0};
  const QPoint p = w->isWindow() ? w->pos() : w->geometry().topLeft();
  return {p.x(), p.y()};
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

// ---- CStatusBar

namespace {

// A pane: its text, drawn left-aligned, and an optional picture drawn centred over it.
class PaneLabel : public QLabel {
 public:
  QImage image;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QLabel::paintEvent(e);
    if (image.isNull()) return;
    QPainter p(this);
    p.drawImage((width() - image.width()) / 2, (height() - image.height()) / 2, image);
  }
};

// Hands the bar's mouse clicks to the bar object.
class StatusClickFilter : public QObject {
 public:
  explicit StatusClickFilter(CStatusBar* bar) : bar(bar) {}
  CStatusBar* bar;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
};

}  // namespace

struct CStatusBar::Pane {
  UINT id = 0;
  UINT style = 0;
  // Without the 8 pixels that margins and frame add to the label.
  int width = 0;
  // Kept while the pane is disabled, so enabling brings it back.
  CString text;
  // Null once Qt has destroyed the status bar.
  PaneLabel* label = nullptr;
};

CStatusBar::CStatusBar() = default;

CStatusBar::~CStatusBar() {
  // The QStatusBar can outlive this object, so the labels are taken out here; removeWidget only
  // hides a label, hence the delete. If Qt destroyed the bar first, GetStatusBar gives null and
  // the labels are gone with it.
  if (QStatusBar* sb = GetStatusBar())
    for (auto& pane : m_panes)
      if (pane->label) {
        sb->removeWidget(pane->label);
        delete pane->label;
      }
}

QStatusBar* CStatusBar::GetStatusBar() const { return qobject_cast<QStatusBar*>(m_widget); }

BOOL CStatusBar::Create(CFrameWnd* parent, DWORD style, UINT id) {
  QMainWindow* mw = parent ? parent->GetMainWindow() : nullptr;
  if (!mw) return FALSE;
  m_pFrame = parent;
  m_nID = id;
  m_dwStyle = style;
  QStatusBar* sb = mw->statusBar();
  m_widget = sb;
  QObject::connect(sb, &QObject::destroyed, m_guard, [this] {
    m_widget = nullptr;
    for (auto& pane : m_panes) pane->label = nullptr;
  });
  auto* filter = new StatusClickFilter(this);
  filter->setParent(sb);
  sb->installEventFilter(filter);
  parent->AddControlBar(this);
  return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
  QStatusBar* sb = GetStatusBar();
  if (!sb) return FALSE;
  for (auto& pane : m_panes)
    if (pane->label) {
      sb->removeWidget(pane->label);
      delete pane->label;
    }
  m_panes.clear();
  BOOL allFound = TRUE;
  const QFontMetrics metrics(sb->font());
  for (int i = 0; i < count; ++i) {
    auto pane = std::make_unique<Pane>();
    pane->id = ids[i];
    pane->label = new PaneLabel;
    pane->label->setContentsMargins(3, 0, 3, 0);
    pane->label->installEventFilter(sb->findChild<StatusClickFilter*>());
    // Separators go to the left part and share the spare width; indicators are permanent widgets
    // and stand at the right, whatever their place in ids.
    if (ids[i] == ID_SEPARATOR) {
      pane->style = SBPS_NOBORDERS | SBPS_STRETCH;
      sb->addWidget(pane->label, 1);
    } else {
      std::string text;
      if (!qv::ui::FindString(ids[i], text)) {
        allFound = FALSE;
        text = " ";
      }
      // The indicator's string only sizes the pane: the pane stays blank until its first value.
      pane->width = metrics.horizontalAdvance(QString::fromUtf8(text.c_str()));
      pane->label->setFixedWidth(pane->width + 8);
      pane->label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      sb->addPermanentWidget(pane->label);
    }
    m_panes.push_back(std::move(pane));
  }
  return allFound;
}

int CStatusBar::GetCount() const { return static_cast<int>(m_panes.size()); }

int CStatusBar::CommandToIndex(UINT id) const {
  for (size_t i = 0; i < m_panes.size(); ++i)
    if (m_panes[i]->id == id) return static_cast<int>(i);
  return -1;
}

UINT CStatusBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)]->id : 0;
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
  id = 0;
  style = 0;
  width = 0;
  if (index < 0 || index >= GetCount()) return;
  const Pane& p = *m_panes[static_cast<size_t>(index)];
  id = p.id;
  style = p.style;
  width = p.width;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
  if (index < 0 || index >= GetCount()) return;
  Pane& p = *m_panes[static_cast<size_t>(index)];
  p.id = id;
  p.width = width;
  SetPaneStyle(index, style);
  // A stretching pane keeps its share of the bar and only records the width. For another pane 40
  // gives a label of 48, and 0 or less hides it until a later call gives a width.
  if (p.label && !(p.style & SBPS_STRETCH)) {
    p.label->setFixedWidth(width > 0 ? width + 8 : 0);
    p.label->setVisible(width > 0);
  }
}

UINT CStatusBar::GetPaneStyle(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)]->style : 0;
}

void CStatusBar::SetPaneStyle(int index, UINT style) {
  if (index < 0 || index >= GetCount()) return;
  Pane& p = *m_panes[static_cast<size_t>(index)];
  p.style = style;
  // A disabled pane shows no text.
  if (p.label) {
    const QString shown = (style & SBPS_DISABLED) ? QString() : QString::fromUtf8(p.text.Utf8().c_str());
    if (p.label->text() != shown) p.label->setText(shown);
  }
}

BOOL CStatusBar::SetPaneText(int index, const char* text, BOOL) {
  if (index < 0 || index >= GetCount()) return FALSE;
  Pane& p = *m_panes[static_cast<size_t>(index)];
  p.text = text ? text : "";
  // The style is unchanged; the call is for its second half, which puts the text on the label
  // unless the pane is disabled.
  SetPaneStyle(index, p.style);
  return TRUE;
}

CString CStatusBar::GetPaneText(int index) const {
  return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)]->text : CString();
}

void CStatusBar::SetPaneImage(int index, const QImage* image) {
  if (index < 0 || index >= GetCount()) return;
  Pane& p = *m_panes[static_cast<size_t>(index)];
  if (!p.label) return;
  // Copies of a QImage share their pixels, so this is cheap and the caller's object may go
  // afterwards; null takes the picture away.
  p.label->image = image ? *image : QImage();
  p.label->update();
}

RECT CStatusBar::GetItemRect(int index) const {
  if (index < 0 || index >= GetCount() || !m_panes[static_cast<size_t>(index)]->label) return {0, 0, 0, 0};
  const QRect r = m_panes[static_cast<size_t>(index)]->label->geometry();
  // RECT excludes its right and bottom edges, while QRect::right() would give the last pixel
  // inside: left 10 and width 48 must give 58, not 57.
  return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

int CStatusBar::HitTest(POINT point) const {
  for (size_t i = 0; i < m_panes.size(); ++i)
    if (m_panes[i]->label && m_panes[i]->label->isVisible() && m_panes[i]->label->geometry().contains(point.x, point.y))
      return static_cast<int>(i);
  return -1;
}

void CStatusBar::UpdateWindow() {
  if (QStatusBar* sb = GetStatusBar()) sb->repaint();
}

void CStatusBar::OnLButtonDown(POINT) {}
void CStatusBar::OnLButtonUp(POINT) {}

namespace {

// The update of a pane: a disabled pane shows no text.
class PaneCmdUI : public CCmdUI {
 public:
  explicit PaneCmdUI(CStatusBar* bar) : bar(bar) {}
  void Enable(BOOL on) override {
    CCmdUI::Enable(on);
    const UINT style = bar->GetPaneStyle(static_cast<int>(m_nIndex));
    const UINT wanted = on ? (style & ~SBPS_DISABLED) : (style | SBPS_DISABLED);
    if (wanted != style) bar->SetPaneStyle(static_cast<int>(m_nIndex), wanted);
  }
  void SetText(const char* text) override {
    CCmdUI::SetText(text);
    // Compared with the stored text and not the label's, which is empty while the pane is
    // disabled.
    if (bar->GetPaneText(static_cast<int>(m_nIndex)) != CString(text ? text : ""))
      bar->SetPaneText(static_cast<int>(m_nIndex), text);
  }
  CStatusBar* bar;
};

bool StatusClickFilter::eventFilter(QObject* o, QEvent* e) {
  if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease) return false;
  auto* me = static_cast<QMouseEvent*>(e);
  if (me->button() != Qt::LeftButton || !bar->GetStatusBar()) return false;
  auto* w = qobject_cast<QWidget*>(o);
  // The event counts from the widget that got it; HitTest and GetItemRect use the status bar's
  // coordinates, so a click on another widget is converted.
  const QPoint p = w ? w->mapTo(bar->GetStatusBar(), me->position().toPoint()) : me->position().toPoint();
  if (e->type() == QEvent::MouseButtonPress)
    bar->OnLButtonDown({p.x(), p.y()});
  else
    bar->OnLButtonUp({p.x(), p.y()});
  return false;
}

}  // namespace

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  // One object serves all panes, so id and index must be set anew before each DoUpdate: PaneCmdUI
  // finds its pane by m_nIndex.
  PaneCmdUI ui(this);
  for (int i = 0; i < GetCount(); ++i) {
    const UINT id = m_panes[static_cast<size_t>(i)]->id;
    if (id == ID_SEPARATOR) continue;
    ui.m_nID = id;
    ui.m_nIndex = static_cast<UINT>(i);
    ui.DoUpdate(target, disableIfNoHandler);
  }
}

// ---- CToolBar

namespace {

// CalcWrappedSize and RelayoutButtons both count with this size and kSeparatorWidth and must
// agree, or buttons would lie outside the area asked for.
constexpr int kButtonSize = 28;
// The theme's tool bar icons are drawn for 22 pixels.
constexpr int kIconSize = 22;
constexpr int kSeparatorWidth = 8;

// The buttons' area: it asks for the size of all its buttons and may be given less (see
// CToolBar::SetMinimumWidth).
class BarContent : public QWidget {
 public:
  QSize full{1, 1};
  QSize sizeHint() const override { return full; }
  QSize minimumSizeHint() const override { return minimumSize(); }
};

}  // namespace

struct CToolBar::Impl {
  struct Button {
    UINT id = 0;
    UINT style = 0;
    QToolButton* button = nullptr;  // null for a separator
    QAction* action = nullptr;
  };
  std::vector<Button> buttons;
  BarContent* content = nullptr;
  int minimumWidth = 0;
  int minimumHeight = 0;
  bool deferred = false;
  bool made = false;
};

CToolBar::CToolBar() : m_impl(std::make_unique<Impl>()) {}

CToolBar::~CToolBar() = default;  // the buttons are children of the dock widget

BOOL CToolBar::CreateEx(CFrameWnd* parent, DWORD ctrlStyle, DWORD style, UINT id) {
  (void)ctrlStyle;
  QMainWindow* mw = parent ? parent->GetMainWindow() : nullptr;
  if (!mw) return FALSE;
  m_pFrame = parent;
  m_nID = id;
  m_dwStyle = style;
  m_dock = new QDockWidget(mw);
  // QMainWindow::saveState and restoreState know a dock widget by its object name, so the id has
  // to be unique among the bars of a frame.
  m_dock->setObjectName(QStringLiteral("bar%1").arg(id));
  m_dock->setWindowTitle(QString());
  m_dock->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                      QDockWidget::DockWidgetClosable);
  m_dock->hide();
  m_impl->content = new BarContent;
  m_dock->setWidget(m_impl->content);
  m_widget = m_dock;
  // Runs when the main window goes before the bar. The buttons are children of content and die
  // with the dock, so their pointers are dropped, not deleted.
  QObject::connect(m_dock, &QObject::destroyed, m_guard, [this] {
    m_dock = nullptr;
    m_widget = nullptr;
    m_impl->content = nullptr;
    m_impl->buttons.clear();
  });
  QObject::connect(m_dock, &QDockWidget::topLevelChanged, m_guard, [this](bool) { OnBarPlaced(); });
  QObject::connect(m_dock, &QDockWidget::dockLocationChanged, m_guard, [this](Qt::DockWidgetArea) { OnBarPlaced(); });
  QObject::connect(m_dock, &QDockWidget::visibilityChanged, m_guard, [this](bool visible) {
    // A deferred bar gets its buttons the first time it is seen; later calls return at once while
    // the buttons stand.
    if (visible) MakeButtons();
  });
  parent->AddControlBar(this);
  return TRUE;
}

QWidget* CToolBar::GetButtonsWidget() const { return m_impl->content; }

BOOL CToolBar::LoadToolBar(UINT resourceId) {
  const qv::ui::ToolBarTemplate* t = qv::ui::FindToolBarTemplate(resourceId);
  if (!t) return FALSE;
  return SetButtons(t->buttons.data(), static_cast<int>(t->buttons.size()));
}

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
  if (!m_impl->content) return FALSE;
  for (auto& b : m_impl->buttons) {
    delete b.button;
    delete b.action;
  }
  m_impl->buttons.clear();
  for (int i = 0; i < count; ++i) {
    Impl::Button b;
    b.id = ids[i];
    if (b.id == ID_SEPARATOR) b.style = TBBS_SEPARATOR;
    m_impl->buttons.push_back(b);
  }
  m_impl->made = false;
  // A bar already on screen may get no further visibilityChanged, so even a deferred one is filled
  // here.
  if (!m_impl->deferred || (m_dock && m_dock->isVisible())) MakeButtons();
  // The size follows from the styles alone, so a deferred bar takes up its full room before its
  // buttons exist.
  RelayoutButtons();
  return TRUE;
}

void CToolBar::SetDeferredButtons(bool deferred) { m_impl->deferred = deferred; }

void CToolBar::SetMinimumSize(int width, int height) {
  m_impl->minimumWidth = std::max(0, width);
  m_impl->minimumHeight = std::max(0, height);
  RelayoutButtons();
}

bool CToolBar::AreButtonsMade() const { return m_impl->made; }

void CToolBar::MakeButtons() {
  if (m_impl->made || !m_impl->content) return;
  m_impl->made = true;
  for (auto& b : m_impl->buttons) {
    if (b.id == ID_SEPARATOR || b.button) continue;
    b.action = qv::ui::detail::MakeCommandAction(m_impl->content, m_pFrame, b.id, QString());
    b.action->setIcon(qv::ui::CommandIcon(b.id));
    const std::string tip = qv::ui::CommandTip(b.id);
    b.action->setToolTip(QString::fromUtf8(tip.c_str()));
    b.button = new QToolButton(m_impl->content);
    // The button follows its default action from here on, so OnUpdateCmdUI only has to change the
    // action.
    b.button->setDefaultAction(b.action);
    b.button->setAutoRaise(true);
    b.button->setIconSize(QSize(kIconSize, kIconSize));
    b.button->setFixedSize(kButtonSize, kButtonSize);
    // A child added to a parent already on screen stays hidden until it is shown.
    b.button->show();
  }
  RelayoutButtons();
  OnButtonsMade();
}

int CToolBar::GetCount() const { return static_cast<int>(m_impl->buttons.size()); }

UINT CToolBar::GetItemID(int index) const {
  return index >= 0 && index < GetCount() ? m_impl->buttons[static_cast<size_t>(index)].id : 0;
}

int CToolBar::CommandToIndex(UINT id) const {
  for (size_t i = 0; i < m_impl->buttons.size(); ++i)
    if (m_impl->buttons[i].id == id) return static_cast<int>(i);
  return -1;
}

UINT CToolBar::GetButtonStyle(int index) const {
  return index >= 0 && index < GetCount() ? m_impl->buttons[static_cast<size_t>(index)].style : 0;
}

void CToolBar::SetButtonStyle(int index, UINT style) {
  if (index < 0 || index >= GetCount()) return;
  m_impl->buttons[static_cast<size_t>(index)].style = style;
}

SIZE CToolBar::GetButtonSize() const { return {kButtonSize, kButtonSize}; }
int CToolBar::GetSeparatorWidth() const { return kSeparatorWidth; }

void CToolBar::WrapEvery(int columns) {
  for (size_t i = 0; i < m_impl->buttons.size(); ++i) {
    UINT& style = m_impl->buttons[i].style;
    // With 3 columns the items at index 2, 5 and 8 end a row, separators counting as items; 0
    // takes all wraps away.
    const bool wrap = columns > 0 && (i + 1) % static_cast<size_t>(columns) == 0;
    style = wrap ? (style | TBBS_WRAPPED) : (style & ~TBBS_WRAPPED);
  }
}

SIZE CToolBar::CalcWrappedSize() const {
  // Rows end after a wrapped button; a separator is a gap in its row.
  LONG width = 0, rowWidth = 0, rows = m_impl->buttons.empty() ? 0 : 1;
  for (size_t i = 0; i < m_impl->buttons.size(); ++i) {
    const auto& b = m_impl->buttons[i];
    rowWidth += (b.style & TBBS_SEPARATOR) ? kSeparatorWidth : kButtonSize;
    width = std::max(width, rowWidth);
    // A wrap on the last item starts no row. Button, wrapped button, separator, button: rows of 56
    // and 36, so 56 wide and 2 * 28 = 56 high, plus the borders.
    if ((b.style & TBBS_WRAPPED) && i + 1 < m_impl->buttons.size()) {
      rowWidth = 0;
      ++rows;
    }
  }
  return {width + m_rectBorders.left + m_rectBorders.right,
          rows * kButtonSize + m_rectBorders.top + m_rectBorders.bottom};
}

SIZE CToolBar::CalcDynamicLayout(int, DWORD mode) {
  // Without LM_COMMIT this only measures. Docked along the top or bottom the bar becomes one row,
  // at the sides one column; in other modes it keeps the wraps it has.
  if (mode & LM_COMMIT) {
    if (mode & LM_HORZDOCK)
      WrapEvery(0);
    else if (mode & LM_VERTDOCK)
      WrapEvery(1);
  }
  return CalcWrappedSize();
}

SIZE CToolBar::CalcFixedLayout(BOOL, BOOL) { return CalcWrappedSize(); }

void CToolBar::RelayoutButtons() {
  if (!m_impl->content) return;
  int x = m_rectBorders.left, y = m_rectBorders.top;
  for (size_t i = 0; i < m_impl->buttons.size(); ++i) {
    auto& b = m_impl->buttons[i];
    if (b.button) {
      b.button->move(x, y);
      x += kButtonSize;
    } else {
      x += kSeparatorWidth;
    }
    if (b.style & TBBS_WRAPPED) {
      x = m_rectBorders.left;
      y += kButtonSize;
    }
  }
  const SIZE size = CalcWrappedSize();
  const QSize full(std::max<LONG>(size.cx, 1), std::max<LONG>(size.cy, 1));
  m_impl->content->full = full;
  // With 300 in full, asking for 100 gives 100, asking for 400 gives 300, and 0, the default,
  // allows no shrinking.
  auto least = [](int asked, int all) { return asked > 0 ? std::min(asked, all) : all; };
  m_impl->content->setMinimumSize(least(m_impl->minimumWidth, full.width()), least(m_impl->minimumHeight, full.height()));
  m_impl->content->setMaximumSize(full);
  // Qt does not see full change, so the layout has to be told to ask sizeHint again.
  m_impl->content->updateGeometry();
  m_impl->content->update();
}

void CToolBar::OnBarPlaced() {
  if (!m_dock) return;
  DWORD mode = LM_COMMIT;
  if (m_dock->isFloating()) {
    mode |= LM_MRUWIDTH;
  } else if (IsHorzDocked()) {
    mode |= LM_HORZ | LM_HORZDOCK;
    // The title bar stands upright at the left, so it adds no height to the single row of buttons.
    m_dock->setFeatures(m_dock->features() | QDockWidget::DockWidgetVerticalTitleBar);
  } else {
    mode |= LM_VERTDOCK;
  }
  if (m_dock->isFloating() || !IsHorzDocked())
    m_dock->setFeatures(m_dock->features() & ~QDockWidget::DockWidgetVerticalTitleBar);
  // Called for the wraps it sets, which RelayoutButtons then turns into positions; the size
  // returned is not needed here.
  CalcDynamicLayout(-1, mode);
  RelayoutButtons();
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  for (size_t i = 0; i < m_impl->buttons.size(); ++i) {
    auto& b = m_impl->buttons[i];
    // Separators have no action, nor have the buttons of a deferred bar not yet seen.
    if (!b.action) continue;
    qv::ui::detail::ActionCmdUI ui(b.action);
    ui.m_nID = b.id;
    ui.m_nIndex = static_cast<UINT>(i);
    ui.DoUpdate(target, disableIfNoHandler);
  }
}

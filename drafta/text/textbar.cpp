#include "text/textbar.h"

#include <QtCore/QPointer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QWidget>
#include <string>
#include <vector>

#include "document/docservices.h"
#include "document/draftadoc.h"
#include "document/textstyles.h"
#include "shell/commandicons.h"
#include "shell/sectorbutton.h"
#include "text/txtattrstyle.h"
#include "tools/canvastool.h"
#include "ui/app.h"
#include "ui/buttonicons.h"
#include "ui/controls.h"
#include "ui/stringtable.h"

namespace {

const qv::ui::ControlSpec kBarControls[] = {
    {CTextBar::kSectorButtonId, qv::ui::Ctl::Custom, nullptr, nullptr, nullptr, 0, "SectorButton"},
};
const qv::ui::DialogTemplate kBarTemplate{CTextBar::kTemplateId, "Text", kBarControls};

// The two pictures of each sector, in sector order.
constexpr UINT kSectorPictures[] = {130, 247, 246, 133, 849, 850, 851, 852};

// The canvas window of the active drawing view, or null.
QWidget* DrawingViewWindow() {
  CView* view = DocServices().activeView ? DocServices().activeView() : nullptr;
  CDrawCanvas* canvas = view ? GetViewCanvas(view) : nullptr;
  return canvas ? canvas->GetWindow() : nullptr;
}

CDrawCanvas* DrawingCanvas() {
  CView* view = DocServices().activeView ? DocServices().activeView() : nullptr;
  return view ? GetViewCanvas(view) : nullptr;
}

bool Within(const QWidget* outer, const QWidget* w) { return outer && w && (outer == w || outer->isAncestorOf(w)); }

// The controls of a bar or a page in one row, in template order.
void LayOutInRow(QWidget* host, const qv::ui::BuiltControls* built, QWidget* last = nullptr) {
  delete host->layout();
  auto* row = new QHBoxLayout(host);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(3);
  if (built) {
    for (const qv::ui::ControlSpec& spec : built->specs) {
      auto it = built->byId.find(spec.id);
      if (it != built->byId.end()) row->addWidget(it->second);
    }
  }
  if (last) row->addWidget(last, 1);
  else row->addStretch(1);
}

}  // namespace

void SetControlTip(QWidget* control, unsigned id, const char* fallback) {
  if (!control) return;
  std::string text;
  if (!qv::ui::FindString(id, text)) text = fallback ? fallback : "";
  const size_t nl = text.find('\n');
  control->setStatusTip(QString::fromUtf8(text.substr(0, nl)));
  control->setToolTip(QString::fromUtf8(nl == std::string::npos ? text : text.substr(nl + 1)));
}

// ---- the page base

CTextBarPage::CTextBarPage(const qv::ui::DialogTemplate& tmpl) : KxDialog(tmpl) {}

CTextBarPage::~CTextBarPage() {
  QWidget* host = m_widget;
  ReleaseControls();
  m_widget = nullptr;
  delete host;
}

BOOL CTextBarPage::CreatePage() {
  qv::ui::EnsureApplication();
  if (!m_template || m_widget) return FALSE;
  auto* host = new QWidget(nullptr);
  host->hide();
  if (!BuildInto(host, false)) {
    ReleaseControls();
    delete host;
    return FALSE;
  }
  m_widget = host;
  LayOutInRow(host, GetBuiltControls());
  OnInitDialog();
  return TRUE;
}

void CTextBarPage::ShowStyle(const CTxtAttrStyle&) {}

int CTextBarPage::ReadStyle(CTxtAttrStyle&) { return 1; }

// ---- watching the focus and the keys

class CTextBar::Watcher : public QObject {
 public:
  explicit Watcher(CTextBar* bar) : m_bar(bar) {
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* old, QWidget* now) { m_bar->OnFocusChanged(old, now); });
  }
  ~Watcher() override {
    if (qApp) qApp->removeEventFilter(this);
  }

  // Set while the bar hands a key on to the focus window, so that it passes untouched.
  bool forwarding = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::FocusOut: {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && m_bar->ContainsWindow(w)) m_bar->OnFocusOut(w, static_cast<QFocusEvent*>(event)->reason());
        return false;
      }
      case QEvent::KeyPress:
      case QEvent::ShortcutOverride: {
        if (forwarding) return false;
        QWidget* bar = m_bar->GetWidget();
        if (!bar || !bar->isVisible()) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        const BOOL consumed = w && m_bar->ContainsWindow(w) ? m_bar->PreTranslateMessage(event) : m_bar->FilterKey(event);
        if (!consumed) return false;
        event->accept();
        return true;
      }
      default:
        return false;
    }
  }

 private:
  CTextBar* m_bar;
};

// ---- the bar

CTextBar::CTextBar() = default;

CTextBar::~CTextBar() {
  // No focus change caused by the destruction may read the pages.
  m_watcher.reset();
  SelectPage(-1);
  for (int i = 0; i < m_pageCount; ++i) {
    delete m_pages[i];
    m_pages[i] = nullptr;
  }
  m_pageCount = 0;
}

BOOL CTextBar::Create(CWnd* parent, UINT style, UINT id) {
  qv::ui::EnsureApplication();
  RegisterSectorButtonClass();
  // The bar is made once: a second window would take the pages' windows down with the first.
  if (m_widget) return FALSE;
  if (!CDialogBar::Create(parent, kBarTemplate, style, id)) return FALSE;
  m_frame = parent ? parent->GetWidget() : nullptr;
  m_pageArea = new QWidget(m_widget);
  auto* pages = new QHBoxLayout(m_pageArea);
  pages->setContentsMargins(0, 0, 0, 0);
  LayOutInRow(m_widget, GetBuiltControls(), m_pageArea);
  OnInitDialog();
  for (int i = 0; i < m_pageCount; ++i) {
    if (QWidget* w = m_pages[i]->GetWidget()) {
      w->setParent(m_pageArea);
      pages->addWidget(w);
    }
  }
  SelectPage(m_currentPage);
  m_watcher = std::make_unique<Watcher>(this);
  return TRUE;
}

BOOL CTextBar::OnInitDialog() {
  m_sectorButton = dynamic_cast<CSectorButton*>(GetDlgItemWidget(kSectorButtonId));
  if (m_sectorButton) {
    m_sectorButton->LoadBitmaps(kSectorPictures);
    std::vector<QIcon> icons;
    for (int page = 0; TextBarPageIconName(page); ++page) icons.push_back(qv::ui::NamedIcon(TextBarPageIconName(page)));
    m_sectorButton->SetSectorIcons(std::move(icons));
    SetControlTip(m_sectorButton, kSectorButtonId, "Rapido choice\nRapido");
  }
  KxDialogBar::OnInitDialog();
  return 1;
}

void CTextBar::AddPage(CTextBarPage* page) {
  if (!page) return;
  if (m_pageCount >= kMaxPages) {
    // The bar took the page over: one it cannot keep is not left behind.
    delete page;
    return;
  }
  page->m_bar = this;
  m_pages[m_pageCount++] = page;
  if (QWidget* w = page->GetWidget()) {
    w->hide();
    if (m_pageArea) {
      w->setParent(m_pageArea);
      m_pageArea->layout()->addWidget(w);
      w->hide();
    }
  }
}

void CTextBar::SelectPage(int index) {
  m_currentPage = index;
  if (!m_widget) return;
  // A field that is hidden while it has the focus would hand it on to the next window, maybe
  // the drawing view, and so commit: the focus stays in the bar, on the sector button.
  QWidget* focus = QApplication::focusWidget();
  if (focus && m_pageArea && m_pageArea->isAncestorOf(focus) && m_sectorButton) {
    const CTextBarPage* shown = GetPage(index);
    if (!shown || !shown->GetWidget() || !shown->GetWidget()->isAncestorOf(focus)) m_sectorButton->setFocus(Qt::OtherFocusReason);
  }
  for (int i = 0; i < m_pageCount; ++i) {
    if (QWidget* w = m_pages[i]->GetWidget()) w->setVisible(i == index);
  }
}

CTextBarPage* CTextBar::GetPage(int index) const {
  return index >= 0 && index < m_pageCount ? m_pages[index] : nullptr;
}

int CTextBar::RefreshAll(const CTxtAttrStyle& style) {
  for (int i = 0; i < m_pageCount; ++i) m_pages[i]->ShowStyle(style);
  return m_pageCount;
}

int CTextBar::RefreshFromCurrentStyle() { return RefreshAll(SelectionStyle); }

int CTextBar::CollectAll(CTxtAttrStyle& style) {
  for (int i = 0; i < m_pageCount; ++i) m_pages[i]->ReadStyle(style);
  return 1;
}

void CTextBar::Commit() {
  CTxtAttrStyle style;
  CollectAll(style);
  CDraftaDoc* doc = ActiveTextDocument;
  // Without an edited text the values become the style of the next text typed.
  if (doc) doc->ApplyCharacterAttributes(style);
}

void CTextBar::OnFocusOut(QWidget*, int reason) { m_lastFocusOutReason = reason; }

void CTextBar::OnFocusChanged(QWidget* old, QWidget* now) {
  const int reason = m_lastFocusOutReason;
  m_lastFocusOutReason = -1;
  if (!old || !ContainsWindow(old) || ContainsWindow(now)) return;
  // Only a move to the drawing view or to the main frame itself commits; another bar or a
  // dialog taking the focus applies nothing.
  QWidget* view = DrawingViewWindow();
  if (!Within(view, now) && !(m_frame && now == m_frame)) return;
  m_lastFocusOutReason = reason;
  CommitOnFocusLeave(old);
  m_lastFocusOutReason = -1;
}

void CTextBar::CommitOnFocusLeave(QWidget* lost) {
  if (!lost || !ContainsWindow(lost)) return;
  if (m_cancel) {
    m_cancel = 0;
    return;
  }
  // The focus is given to a clicked widget before the press reaches it: when a click on the
  // canvas took the focus, the canvas ignores that press, so it does not act as a tool event.
  if (m_lastFocusOutReason == Qt::MouseFocusReason) {
    CDrawCanvas* canvas = DrawingCanvas();
    QWidget* window = canvas ? canvas->GetWindow() : nullptr;
    if (window && Within(window, QApplication::focusWidget())) canvas->SetIgnoreNextClick();
  }
  Commit();
}

BOOL CTextBar::ContainsWindow(const QWidget* window) const { return Within(m_widget, window); }

BOOL CTextBar::FocusDrawingView() {
  QWidget* view = DrawingViewWindow();
  if (!view) return FALSE;
  view->setFocus(Qt::OtherFocusReason);
  return TRUE;
}

BOOL CTextBar::FilterKey(QEvent* event) {
  if (!event || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)) return FALSE;
  QWidget* focus = QApplication::focusWidget();
  if (!focus || !ContainsWindow(focus)) return FALSE;
  auto* key = static_cast<QKeyEvent*>(event);
  const bool press = event->type() == QEvent::KeyPress;
  const bool keypad = (key->modifiers() & Qt::KeypadModifier) != 0;
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (press) FocusDrawingView();
      return TRUE;
    case Qt::Key_Escape:
      if (press) {
        m_cancel = 1;
        FocusDrawingView();
      }
      return TRUE;
    case Qt::Key_Delete:
    case Qt::Key_Minus:
    case Qt::Key_Plus: {
      if (key->key() != Qt::Key_Delete && !keypad) return FALSE;
      // An override keeps the main frame's shortcuts from taking the key; the key itself goes to
      // the focus window (keypad minus as the character "-", keypad plus typing "+").
      if (!press) return TRUE;
      QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
      if (m_watcher) m_watcher->forwarding = true;
      QCoreApplication::sendEvent(focus, &copy);
      if (m_watcher) m_watcher->forwarding = false;
      return TRUE;
    }
    default:
      return FALSE;
  }
}

BOOL CTextBar::PreTranslateMessage(QEvent* event) {
  if (!event) return FALSE;
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (tab && (key->modifiers() & Qt::ControlModifier)) {
      if (event->type() == QEvent::KeyPress && m_pageCount > 0) {
        const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
        // From no page shown, forward gives the first page and backward the last.
        const int current = m_currentPage < 0 || m_currentPage >= m_pageCount ? (back ? 0 : -1) : m_currentPage;
        const int next = back ? (current + m_pageCount - 1) % m_pageCount : (current + 1) % m_pageCount;
        if (m_sectorButton) m_sectorButton->SetSelection(next);
        SelectPage(next);
      }
      return TRUE;
    }
  }
  return FilterKey(event);
}

BOOL CTextBar::OnCommand(UINT id, UINT) {
  if (static_cast<int>(id) != kSectorButtonId) return FALSE;
  OnRapido();
  return TRUE;
}

void CTextBar::OnRapido() { SelectPage(m_sectorButton ? m_sectorButton->GetSelection() : 0); }

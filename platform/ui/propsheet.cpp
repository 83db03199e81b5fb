#include "ui/propsheet.h"

#include "afx/cstring.h"
#include "ui/app.h"
#include "ui/dialogfit.h"
#include "ui/stringtable.h"

#include <QtCore/QPointer>
#include <QtWidgets/QApplication>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtGui/QScreen>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <algorithm>

namespace {

class SheetWidget : public QDialog {
 public:
  SheetWidget(CPropertySheet* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}
  void accept() override { m_owner->PressButton(PSBTN_OK); }
  void reject() override { m_owner->PressButton(PSBTN_CANCEL); }
  void Finish(int result) { QDialog::done(result); }

 protected:
  // F1 asks for the help of the page shown.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
      event->accept();
      const CPropertyPage* page = m_owner->GetActivePage();
      qv::ui::AskDialogHelp(page ? page->GetTemplate() : nullptr, windowTitle().toUtf8().constData());
      return;
    }
    QDialog::keyPressEvent(event);
  }

 private:
  CPropertySheet* m_owner;
};

// A page scrolls inside its tab rather than stretching the sheet: the pages differ in height and the
// sheet must fit a small screen (1366 x 768) whatever pages were visited. Its hint is the page's own,
// so that the sheet still opens as large as the first page needs.
class PageScroller : public QScrollArea {
 public:
  PageScroller() {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setWidget(new QWidget());
  }
  QSize sizeHint() const override {
    QSize page = widget() ? widget()->sizeHint() : QSize();
    return page.expandedTo(QSize(0, 0)) + QSize(2 * frameWidth(), 2 * frameWidth());
  }
};

QWidget* NewPageTab() { return new PageScroller(); }

QWidget* PageHost(QTabWidget* tabs, int index) {
  auto* scroller = static_cast<PageScroller*>(tabs->widget(index));
  return scroller ? scroller->widget() : nullptr;
}

// The largest size of a sheet: what a dialog may take (a 1366 x 768 screen less the panel, or the
// screen's free area) once the title bar and borders are taken off.
QSize LargestSheetSize(const QWidget* window) {
  return (qv::ui::LargestDialogSize(window) - qv::ui::DialogFrameAllowance()).expandedTo(QSize(200, 150));
}

}  // namespace

// ---- CPropertyPage ---------------------------------------------------------------------------

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId)
    : CDialog(qv::ui::FindDialogTemplate(templateId), nullptr, true), m_captionId(captionId) {}

CPropertyPage::CPropertyPage(const qv::ui::DialogTemplate& tmpl, UINT captionId)
    : CDialog(&tmpl, nullptr, true), m_captionId(captionId) {}

CPropertyPage::~CPropertyPage() {
  if (m_sheet) m_sheet->RemovePage(this);
}

BOOL CPropertyPage::OnSetActive() {
  if (m_firstSetActive) m_firstSetActive = false;
  else UpdateData(FALSE);
  return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply() {
  OnOK();
  return TRUE;
}

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

void CPropertyPage::SetModified(BOOL changed) {
  m_modified = changed != FALSE;
  if (m_sheet) m_sheet->UpdateApplyButton();
}

std::string CPropertyPage::GetCaption() const {
  std::string text;
  if (m_captionId && qv::ui::FindString(m_captionId, text)) return text;
  return m_template && m_template->caption ? m_template->caption : "";
}

// ---- CPropertySheet --------------------------------------------------------------------------

struct CPropertySheet::Impl {
  QPointer<SheetWidget> window;
  QTabWidget* tabs = nullptr;
  QPushButton* apply = nullptr;
  bool switching = false;  // the sheet itself is changing the tab
  bool ended = false;
  int result = 0;
};

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT selectPage)
    : m_caption(caption ? caption : ""), m_parent(parent), m_active(static_cast<int>(selectPage)),
      m_impl(std::make_unique<Impl>()) {}

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
    : CPropertySheet(static_cast<const char*>(nullptr), parent, selectPage) {
  qv::ui::FindString(captionId, m_caption);
}

CPropertySheet::~CPropertySheet() {
  for (CPropertyPage* p : m_pages) p->m_sheet = nullptr;
  delete m_impl->window.data();
}

void CPropertySheet::AddPage(CPropertyPage* page) {
  if (!page || GetPageIndex(page) >= 0) return;
  page->m_sheet = this;
  m_pages.push_back(page);
  if (m_impl->tabs) {
    m_impl->tabs->addTab(NewPageTab(), QString::fromUtf8(page->GetCaption()));
  }
}

void CPropertySheet::RemovePage(CPropertyPage* page) {
  int index = GetPageIndex(page);
  if (index < 0) return;
  page->ReleaseControls();
  page->m_widget = nullptr;
  page->m_built = false;
  page->m_sheet = nullptr;
  m_pages.erase(m_pages.begin() + index);
  if (m_impl->tabs) {
    m_impl->switching = true;
    QWidget* host = m_impl->tabs->widget(index);
    m_impl->tabs->removeTab(index);
    delete host;
    m_impl->switching = false;
  }
  if (m_active >= index && m_active > 0) --m_active;
  if (m_impl->tabs && !m_pages.empty()) {
    m_impl->switching = true;
    m_impl->tabs->setCurrentIndex(m_active);
    m_impl->switching = false;
    Activate(m_active);
  }
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
  return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
  auto it = std::find(m_pages.begin(), m_pages.end(), page);
  return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

CPropertyPage* CPropertySheet::GetActivePage() const {
  return GetPage(std::clamp(m_active, 0, std::max(0, GetPageCount() - 1)));
}

int CPropertySheet::GetActiveIndex() const { return m_active; }

void CPropertySheet::SetTitle(const char* title) {
  m_caption = title ? title : "";
  if (m_impl->window) m_impl->window->setWindowTitle(QString::fromUtf8(m_caption));
}

QDialog* CPropertySheet::GetDialog() const { return m_impl->window.data(); }

// Shows page `index` (building it the first time) and runs its OnSetActive.
BOOL CPropertySheet::Activate(int index) {
  CPropertyPage* page = GetPage(index);
  if (!page) return FALSE;
  if (!page->m_built) {
    QWidget* host = PageHost(m_impl->tabs, index);
    if (!host || !page->BuildInto(host, false)) return FALSE;
    // Controls made inside a sheet that is on screen wait for the event loop to show them, and
    // until then count for nothing in the page's size: show them now (not those the template hides).
    for (QWidget* w : host->findChildren<QWidget*>())
      if (w->isHidden() && !w->testAttribute(Qt::WA_WState_ExplicitShowHide)) w->setVisible(true);
    page->m_widget = host;
    page->m_built = true;
    page->m_firstSetActive = true;
    page->OnInitDialog();
    qv::ui::DecorateButtons(host);
    // The tab bar and the sheet's buttons take about 110 pixels of the sheet's height.
    if (m_impl->window) qv::ui::FitPageToHeight(host, LargestSheetSize(m_impl->window).height() - 110);
    FitWindow();
  }
  if (!page->OnSetActive()) return FALSE;
  m_active = index;
  return TRUE;
}

BOOL CPropertySheet::SetActivePage(int index) {
  if (!GetPage(index)) return FALSE;
  if (!m_impl->tabs) {
    m_active = index;  // before the sheet is shown: the page it opens on
    return TRUE;
  }
  if (index == m_active) return TRUE;
  CPropertyPage* current = GetPage(m_active);
  if (current && current->m_built && !current->OnKillActive()) return FALSE;
  int previous = m_active;
  m_impl->switching = true;
  m_impl->tabs->setCurrentIndex(index);
  m_impl->switching = false;
  if (!Activate(index)) {
    m_impl->switching = true;
    m_impl->tabs->setCurrentIndex(previous);
    m_impl->switching = false;
    m_active = previous;
    return FALSE;
  }
  return TRUE;
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

// The user clicked another tab: Qt has switched already, so a refusal switches back.
void CPropertySheet::OnTabChanged(int index) {
  if (m_impl->switching || index == m_active) return;
  int wanted = index;
  m_impl->switching = true;
  m_impl->tabs->setCurrentIndex(m_active);
  m_impl->switching = false;
  SetActivePage(wanted);
}

void CPropertySheet::UpdateApplyButton() {
  if (!m_impl->apply) return;
  bool any = std::any_of(m_pages.begin(), m_pages.end(), [](const CPropertyPage* p) { return p->m_modified; });
  m_impl->apply->setEnabled(any);
}

BOOL CPropertySheet::ApplyAll() {
  CPropertyPage* current = GetPage(m_active);
  if (current && current->m_built && !current->OnKillActive()) return FALSE;
  for (size_t i = 0; i < m_pages.size(); ++i) {
    CPropertyPage* p = m_pages[i];
    if (!p->m_built) continue;
    if (!p->OnApply()) {
      SetActivePage(static_cast<int>(i));
      return FALSE;
    }
    p->m_modified = false;
  }
  UpdateApplyButton();
  return TRUE;
}

// A newly built page may widen or heighten the sheet up to the largest size; past it the page scrolls.
// The sheet never shrinks under the user, nor grows past what the screen shows.
void CPropertySheet::FitWindow() {
  SheetWidget* window = m_impl->window.data();
  if (!window) return;
  const QSize limit = LargestSheetSize(window);
  window->setMaximumSize(limit);
  // Before the first fit the window's size is Qt's placeholder, not one the user saw.
  const QSize shown = window->testAttribute(Qt::WA_Resized) ? window->size() : QSize(0, 0);
  // A page built just now changes no layout outside its scroll area by itself: the sheet's hints
  // are worked out again.
  if (m_impl->tabs)
    for (int i = 0; i < m_impl->tabs->count(); ++i)
      if (QWidget* tab = m_impl->tabs->widget(i)) tab->updateGeometry();
  if (m_impl->tabs) m_impl->tabs->updateGeometry();
  if (window->layout()) window->layout()->invalidate();
  // Wide enough for every tab's title, so that no tab hides behind the scroll arrows.
  QSize hint = window->sizeHint();
  if (m_impl->tabs) hint.setWidth(std::max(hint.width(), m_impl->tabs->tabBar()->sizeHint().width() + 40));
  const QSize wanted = shown.expandedTo(hint).boundedTo(limit);
  if (wanted != window->size()) window->resize(wanted);
}

BOOL CPropertySheet::PressButton(int button) {
  switch (button) {
    case PSBTN_OK:
      if (!ApplyAll()) return FALSE;
      EndDialog(IDOK);
      return TRUE;
    case PSBTN_APPLYNOW: return ApplyAll();
    case PSBTN_CANCEL:
      for (CPropertyPage* p : m_pages)
        if (p->m_built) p->OnCancel();
      EndDialog(IDCANCEL);
      return TRUE;
    default: return FALSE;
  }
}

void CPropertySheet::EndDialog(int result) {
  m_impl->ended = true;
  m_impl->result = result;
  if (m_impl->window) m_impl->window->Finish(result);
}

int CPropertySheet::DoModal() {
  qv::ui::EnsureApplication();
  if (m_pages.empty()) return -1;
  QWidget* parent = m_parent && m_parent->GetWidget() ? m_parent->GetWidget() : QApplication::activeWindow();
  auto* window = new SheetWidget(this, parent);
  m_impl->window = window;
  m_impl->ended = false;
  m_impl->result = -1;
  m_widget = window;
  window->setWindowTitle(QString::fromUtf8(m_caption));
  window->setModal(true);

  auto* layout = new QVBoxLayout(window);
  m_impl->tabs = new QTabWidget(window);
  layout->addWidget(m_impl->tabs);
  for (CPropertyPage* p : m_pages) m_impl->tabs->addTab(NewPageTab(), QString::fromUtf8(p->GetCaption()));

  auto* row = new QHBoxLayout();
  row->addStretch(1);
  auto* ok = new QPushButton(QStringLiteral("OK"), window);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), window);
  ok->setDefault(true);
  cancel->setAutoDefault(false);
  row->addWidget(ok);
  row->addWidget(cancel);
  QObject::connect(ok, &QPushButton::clicked, window, [this] { PressButton(PSBTN_OK); });
  QObject::connect(cancel, &QPushButton::clicked, window, [this] { PressButton(PSBTN_CANCEL); });
  if (!(m_psh.dwFlags & PSH_NOAPPLYNOW)) {
    m_impl->apply = new QPushButton(QStringLiteral("&Apply"), window);
    m_impl->apply->setAutoDefault(false);
    m_impl->apply->setEnabled(false);
    row->addWidget(m_impl->apply);
    QObject::connect(m_impl->apply, &QPushButton::clicked, window, [this] { PressButton(PSBTN_APPLYNOW); });
  }
  layout->addLayout(row);
  qv::ui::DecorateButtons(window);

  int start = (m_active >= 0 && m_active < GetPageCount()) ? m_active : 0;
  m_impl->switching = true;
  m_impl->tabs->setCurrentIndex(start);
  m_impl->switching = false;
  QObject::connect(m_impl->tabs, &QTabWidget::currentChanged, window, [this](int i) { OnTabChanged(i); });

  int result = -1;
  if (Activate(start)) result = m_impl->ended ? m_impl->result : window->exec();

  for (CPropertyPage* p : m_pages) {
    p->ReleaseControls();
    p->m_widget = nullptr;
    p->m_built = false;
  }
  m_impl->tabs = nullptr;
  m_impl->apply = nullptr;
  m_widget = nullptr;
  delete window;
  return result;
}

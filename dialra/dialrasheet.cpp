// The wizard sheet: the window, its buttons and the page flow.
#include "dialrasheet.h"

#include "dialracontrols.h"
#include "ui/app.h"
#include "ui/dialogfit.h"
#include "ui/stringtable.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtGui/QScreen>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

constexpr UINT kIdsWizard = 203;

class WizardWindow : public QDialog {
 public:
  WizardWindow(CDialraPSheet* owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}
  // Enter presses the default button; Escape and the close box are Cancel.
  void accept() override {}
  void reject() override { m_owner->PressButton(PSBTN_CANCEL); }
  void Finish(int result) { QDialog::done(result); }

 private:
  CDialraPSheet* m_owner;
};

// The room the pages' area has: the largest dialog less its frame, the heading above the pages and
// the button row below them.
int PageHeightLimit(const QWidget* window) {
  constexpr int kHeadingAndButtons = 110;
  const int largest = qv::ui::LargestDialogSize(window).height() - qv::ui::DialogFrameAllowance().height();
  return std::max(150, largest - kHeadingAndButtons);
}

// The pages' area: as large as the pages ask, within the screen; a page taller than that scrolls.
class PageArea : public QScrollArea {
 public:
  explicit PageArea(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  // Never narrower than the pages: only their height may scroll.
  QSize minimumSizeHint() const override {
    const int w = widget() ? widget()->minimumSizeHint().width() : 0;
    return QSize(w + verticalScrollBar()->sizeHint().width(), QScrollArea::minimumSizeHint().height());
  }
  QSize sizeHint() const override {
    QSize s = widget() ? widget()->sizeHint() : QSize(0, 0);
    s += QSize(verticalScrollBar()->sizeHint().width(), 0);
    if (const QScreen* sc = screen()) {
      const QRect a = sc->availableGeometry();
      s = s.boundedTo(QSize(a.width() * 9 / 10, PageHeightLimit(window())));
    }
    return s;
  }
};


// The controls a page does not group (its picture, the preview, the fields that go with them)
// stand in one grid, one under the other, which no flow into columns can shorten. When the page
// is still taller than its room, its tall controls (a picture, the preview) go into a column of
// their own beside the others.
void PutTallControlsAside(QWidget* page, int heightLimit) {
  QLayout* root = page ? page->layout() : nullptr;
  if (!root) return;
  root->activate();
  if (page->sizeHint().height() <= heightLimit) return;
  for (QGridLayout* grid : page->findChildren<QGridLayout*>()) {
    std::vector<QWidget*> tall;
    for (int i = 0; i < grid->count(); ++i)
      if (QWidget* w = grid->itemAt(i)->widget(); w && w->sizeHint().height() > heightLimit / 4) tall.push_back(w);
    if (tall.empty()) continue;
    const int rows = grid->rowCount(), column = grid->columnCount();
    auto* aside = new QVBoxLayout();
    for (QWidget* w : tall) {
      grid->removeWidget(w);
      aside->addWidget(w);
    }
    aside->addStretch(1);
    grid->addLayout(aside, 0, column, std::max(1, rows), 1);
  }
  root->activate();
}

}  // namespace

CDialraPSheet::CDialraPSheet(int colourCount, const CadranColour* colours, int nameCount, const char* const* names,
                             bool edit, int32_t closed, int32_t hostData, CWnd* parent)
    : CPropertySheet(kIdsWizard, parent), m_owner(parent) {
  if (!qv::ui::FindString(kIdsWizard, m_title)) m_title = "Wizard";
  if (colours)
    for (int i = 0; i < colourCount; ++i) {
      tag_Colorstr c;
      c.color = colours[i].colour;
      c.name = colours[i].name ? colours[i].name : "";
      m_colours.push_back(c);
    }
  if (names)
    for (int i = 0; i < nameCount; ++i) m_names.emplace_back(names[i] ? names[i] : "");
  m_state.edit = edit;
  m_state.closed = closed;
  m_state.hostData = hostData;
  m_state.pattern.clear();
  for (CDialraPage* p : std::initializer_list<CDialraPage*>{&m_page1, &m_page2, &m_page3, &m_page4, &m_page5,
                                                            &m_page6, &m_page7})
    AddPage(p);
  if (edit) RemovePage(&m_page1);
}

CDialraPSheet::~CDialraPSheet() {
  for (int i = GetPageCount() - 1; i >= 0; --i) RemovePage(GetPage(i));
}

CDialraPage* CDialraPSheet::Page(int index) const { return static_cast<CDialraPage*>(GetPage(index)); }

CDialraPage* CDialraPSheet::GetActiveDialraPage() const { return m_window ? Page(m_active) : nullptr; }

int CDialraPSheet::PageIndexOfTemplate(int templateId) const {
  for (int i = 0; i < GetPageCount(); ++i) {
    const qv::ui::DialogTemplate* t = Page(i)->GetTemplate();
    if (t && static_cast<int>(t->id) == templateId) return i;
  }
  return -1;
}

QDialog* CDialraPSheet::GetDialog() const { return m_window; }

void CDialraPSheet::EndDialog(int result) {
  m_ended = true;
  m_result = result;
  if (m_window) static_cast<WizardWindow*>(m_window)->Finish(result);
}

void CDialraPSheet::SetWizardButtons(DWORD flags) {
  if (!m_window) return;
  m_back->setEnabled(flags & PSWIZB_BACK);
  const bool finish = flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH);
  m_next->setVisible(!finish);
  m_finish->setVisible(finish);
  m_next->setEnabled(!finish && (flags & PSWIZB_NEXT));
  m_finish->setEnabled(flags & PSWIZB_FINISH);
  m_next->setDefault(!finish);
  m_finish->setDefault(finish);
}

// Shows page `index`, building it at its first showing.
BOOL CDialraPSheet::Show(int index) {
  CDialraPage* page = Page(index);
  if (!page) return FALSE;
  if (!page->IsBuilt()) {
    QWidget* host = m_stack->widget(index);
    if (!page->Build(host)) return FALSE;
    // A page taller than the window's room lays its controls out in columns side by side, so
    // that the whole page is in sight without scrolling.
    qv::ui::FitPageToHeight(host, PageHeightLimit(m_window));
    PutTallControlsAside(host, PageHeightLimit(m_window));
  }
  m_stack->setCurrentIndex(index);
  m_active = index;
  // A page larger than those before it widens the window (never narrows it). The pages' area asks
  // again for the room its pages need, which the first page's building does not tell it.
  for (QWidget* w = m_stack->parentWidget(); w && w != m_window; w = w->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(w)) area->updateGeometry();
  m_window->layout()->activate();
  m_window->resize(m_window->size().expandedTo(m_window->sizeHint()));
  m_heading->setText(QString::fromUtf8(page->GetCaption()));
  return page->OnSetActive();
}

BOOL CDialraPSheet::GoTo(int index) {
  CDialraPage* current = Page(m_active);
  if (!Page(index) || !current) return FALSE;
  if (!current->OnKillActive()) return FALSE;
  const int previous = m_active;
  if (Show(index)) return TRUE;
  Show(previous);
  return FALSE;
}

BOOL CDialraPSheet::PressButton(int button) {
  if (!m_window) return FALSE;
  CDialraPage* page = Page(m_active);
  switch (button) {
    case PSBTN_BACK:
    case PSBTN_NEXT: {
      QPushButton* b = button == PSBTN_BACK ? m_back : m_next;
      if (!b->isEnabled() || b->isHidden()) return FALSE;
      // The page's values are read before its rule for the button runs, so that the rule sees
      // what was typed even when the field was not left (Enter pressed the default button).
      if (!page->Read()) return FALSE;
      const int r = button == PSBTN_BACK ? page->OnWizardBack() : page->OnWizardNext();
      if (r == -1) return FALSE;
      const int target = r != 0 ? PageIndexOfTemplate(r) : m_active + (button == PSBTN_BACK ? -1 : 1);
      return GoTo(target);
    }
    case PSBTN_FINISH:
      if (!m_finish->isEnabled() || m_finish->isHidden()) return FALSE;
      if (!page->OnWizardFinish()) return FALSE;
      EndDialog(ID_WIZFINISH);
      return TRUE;
    case PSBTN_CANCEL:
      for (int i = 0; i < GetPageCount(); ++i)
        if (Page(i)->IsBuilt()) Page(i)->OnCancel();
      EndDialog(IDCANCEL);
      return TRUE;
    default: return FALSE;
  }
}

int CDialraPSheet::DoModal() {
  qv::ui::EnsureApplication();
  if (GetPageCount() == 0) return -1;
  RegisterDialraControls();
  QWidget* parent = m_owner && m_owner->GetWidget() ? m_owner->GetWidget() : nullptr;
  auto* window = new WizardWindow(this, parent);
  m_window = window;
  m_widget = window;
  m_ended = false;
  m_result = -1;
  window->setWindowTitle(QString::fromUtf8(m_title));
  window->setModal(true);

  auto* layout = new QVBoxLayout(window);
  m_heading = new QLabel(window);
  m_heading->setObjectName(QStringLiteral("dialraHeading"));
  QFont bold = m_heading->font();
  bold.setBold(true);
  m_heading->setFont(bold);
  layout->addWidget(m_heading);
  m_stack = new QStackedWidget(window);
  for (int i = 0; i < GetPageCount(); ++i) m_stack->addWidget(new QWidget());
  auto* area = new PageArea(window);
  area->setWidget(m_stack);
  layout->addWidget(area, 1);
  auto* line = new QFrame(window);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  auto* row = new QHBoxLayout();
  row->addStretch(1);
  m_back = new QPushButton(QStringLiteral("< Back"), window);
  m_next = new QPushButton(QStringLiteral("Next >"), window);
  m_finish = new QPushButton(QStringLiteral("Finish"), window);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), window);
  for (QPushButton* b : {m_back, m_next, m_finish, cancel}) {
    b->setAutoDefault(false);
    row->addWidget(b);
  }
  m_finish->hide();
  layout->addLayout(row);
  QObject::connect(m_back, &QPushButton::clicked, window, [this] { PressButton(PSBTN_BACK); });
  QObject::connect(m_next, &QPushButton::clicked, window, [this] { PressButton(PSBTN_NEXT); });
  QObject::connect(m_finish, &QPushButton::clicked, window, [this] { PressButton(PSBTN_FINISH); });
  QObject::connect(cancel, &QPushButton::clicked, window, [this] { PressButton(PSBTN_CANCEL); });

  int result = -1;
  if (Show(0)) result = m_ended ? m_result : window->exec();

  for (int i = 0; i < GetPageCount(); ++i) Page(i)->Unbuild();
  m_window = nullptr;
  m_widget = nullptr;
  m_heading = nullptr;
  m_stack = nullptr;
  m_back = m_next = m_finish = nullptr;
  delete window;
  return result;
}

// The layer bar of the drawing view.
#include "shell/layerbar.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>

#include "afx/cstring.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "shell/undostack.h"
#include "ui/buttonicons.h"
#include "win/profile.h"

namespace {

constexpr UINT kRemoveLayerLabel = 16002;
// The constructor reads the show-all choice under this section and key, and OnShowAll writes it
// back. Changing either text drops the saved choice, and the bar then starts from the default 0.
constexpr const char kSection[] = "Calques";
constexpr const char kKey[] = "AllCalquesShow";
constexpr int kMaxName = 255;  // characters of a tab's text

QString FromUtf8(const CString& s) { return QString::fromUtf8(s.Utf8().c_str()); }

}  // namespace

// ---- the tabs

CLayerTabCtrl::CLayerTabCtrl(CLayerBar* bar, QWidget* parent) : QTabBar(parent), m_bar(bar) {
  setDrawBase(false);
  setExpanding(false);
  setUsesScrollButtons(true);
}

void CLayerTabCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  const int index = tabAt(event->position().toPoint());
  if (index >= 0) BeginRename(index);
}

// Lays a line edit over the tab, as a child of the tab bar. A second call while one is open does
// nothing, so there is at most one edit. It ends in EndRename, either from the focus leaving it or
// from a direct call by the bar.
void CLayerTabCtrl::BeginRename(int index) {
  if (m_renaming || index < 0 || index >= count()) return;
  m_edit = new QLineEdit(this);
  m_edit->setObjectName(QStringLiteral("111"));
  m_edit->setFont(font());
  m_edit->setMaxLength(kMaxName);
  m_edit->setText(tabText(index).left(kMaxName));
  m_edit->setGeometry(tabRect(index));
  m_edit->setFocusPolicy(Qt::ClickFocus);  // it does not take the focus by itself
  m_edit->installEventFilter(this);
  m_edit->show();
  m_renamed = index;
  m_renaming = 1;
}

bool CLayerTabCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_edit && event->type() == QEvent::FocusOut) EndRename();
  return QTabBar::eventFilter(watched, event);
}

// Harmless to call with no rename open. The members are copied and cleared first, because hiding
// the edit or refilling the bar can lead back here, and the second entry must return at once.
void CLayerTabCtrl::EndRename() {
  if (!m_renaming || !m_edit) return;
  QLineEdit* edit = m_edit;
  const int index = m_renamed;
  m_edit = nullptr;
  m_renamed = -1;
  m_renaming = 0;
  const QString text = edit->text().left(kMaxName);
  edit->removeEventFilter(this);
  edit->hide();
  // Deletion is deferred because this can run inside the edit's own FocusOut event, which
  // eventFilter still passes on afterwards.
  edit->deleteLater();
  // The tabs may have been rebuilt since the rename began: with index 2 and only two tabs left,
  // the typed text is dropped.
  if (index >= 0 && index < count()) {
    setTabText(index, text);
    m_bar->RenameLayer(index, CString(text.toUtf8().constData()));
  }
}

// ---- the bar

CLayerBar::CLayerBar(QWidget* parent)
    : QWidget(parent),
      m_tabs(new CLayerTabCtrl(this, this)),
      m_add(new QPushButton(QStringLiteral("+"), this)),
      m_remove(new QPushButton(QStringLiteral("-"), this)),
      m_showAllButton(new QPushButton(QStringLiteral("V"), this)),
      m_showAll(static_cast<int>(qv::GetProfileInt(kSection, kKey, 0))) {
  setObjectName(QStringLiteral("m_WCalque98"));
  m_tabs->setObjectName(QString::number(kTabId));
  m_add->setObjectName(QString::number(kAddId));
  m_remove->setObjectName(QString::number(kRemoveId));
  m_showAllButton->setObjectName(QString::number(kShowAllId));
  m_showAllButton->setCheckable(true);
  // Two temporary tabs until the first refill.
  m_filling = true;
  m_tabs->addTab(QStringLiteral("Layer 1"));
  m_tabs->addTab(QStringLiteral("Layer 2"));
  m_filling = false;
  m_showAllButton->setChecked(m_showAll == 1);
  for (QPushButton* b : {m_add, m_remove, m_showAllButton}) b->setFocusPolicy(Qt::StrongFocus);
  // Pictures from the program's icon table in place of the one-sign captions, and a tooltip each.
  const struct {
    QPushButton* button;
    int id;
    const char* tip;
  } pictures[] = {{m_add, kAddId, "Add a layer"}, {m_remove, kRemoveId, "Remove the current layer"},
                  {m_showAllButton, kShowAllId, "Show every layer"}};
  for (const auto& p : pictures) {
    p.button->setIcon(qv::ui::CommandIcon(static_cast<UINT>(p.id)));
    p.button->setText(QString());
    p.button->setToolTip(QString::fromUtf8(p.tip));
  }
  QObject::connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
  QObject::connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
  QObject::connect(m_showAllButton, &QPushButton::clicked, this, [this] { OnShowAll(); });
  // Refill removes, adds and selects tabs, and each of these can emit currentChanged. m_filling
  // keeps them from being taken for a choice by the user, which would switch the current layer
  // halfway through the rebuild.
  QObject::connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
    if (!m_filling) OnTabSelected(index);
  });
}

CLayerBar::~CLayerBar() = default;

// Only stores the pair; the tabs change at the next Refill. A different document or container
// makes that refill count as a first filling again. A null container is replaced there by the
// document's GetTravail().
void CLayerBar::Bind(CDraftaDoc* document, CObDrafta* container) {
  if (document != m_document || container != m_container) m_filled = false;
  m_document = document;
  m_container = container;
}

void CLayerBar::SetFont(const QFont& font, bool redraw) {
  m_tabs->setFont(font);
  m_showAllButton->setFont(font);
  if (redraw) update();
}

QFont CLayerBar::GetFont() const { return m_tabs->font(); }

// The buttons are squares of side h, the tabs take what is left. With a width of 200 and h = 16,
// add is at 0, remove at 16, show-all at 199 + 1 - 16 = 184, and the tabs span 152 pixels from 32.
void CLayerBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int h = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const QRect r = rect();
  m_add->setGeometry(r.left(), r.top(), h, h);
  m_remove->setGeometry(r.left() + h, r.top(), h, h);
  m_showAllButton->setGeometry(r.right() + 1 - h, r.top(), h, h);
  for (QPushButton* b : {m_add, m_remove, m_showAllButton}) b->setIconSize(QSize(h - 4, h - 4));
  m_tabs->setGeometry(r.left() + 2 * h, r.top() - 2, std::max(r.width() - 3 * h, 0), h + 2);
}

CObDrafta* CLayerBar::LayerAt(int index) const {
  if (!m_container || index < 0 || index >= m_container->GetChildCount()) return nullptr;
  return m_container->GetChild(index);
}

// Rebuilds the tabs from the container's children, one tab per child in the same order, so a tab
// index is also a child index. The document's current layer decides the selection; failing that,
// the first shown layer on a first filling, else the earlier tab position.
void CLayerBar::Refill() {
  if (!m_container && m_document) m_container = m_document->GetTravail();
  m_filling = true;
  if (!m_document || !m_container) {
    while (m_tabs->count() > 0) m_tabs->removeTab(0);
    m_filling = false;
    return;
  }
  // Read before the tabs are removed, since an emptied tab bar has no current index.
  int selected = std::max(m_tabs->currentIndex(), 0);
  while (m_tabs->count() > 0) m_tabs->removeTab(0);
  CCalque* current = m_document->GetCurrentLayer();
  const int count = m_container->GetChildCount();
  bool found = false;
  for (int i = 0; i < count; ++i) {
    auto* layer = dynamic_cast<CCalque*>(m_container->GetChild(i));
    // A child that is not a CCalque still gets a tab, without text; skipping it would shift the
    // later tabs against their children.
    m_tabs->addTab(layer ? FromUtf8(*layer->GetName()) : QString());
    if (layer && layer == current) selected = i, found = true;
  }
  // The first filling for a drawing whose current layer is not known yet (its view is not yet the
  // active one while it opens) selects the first layer shown: the drawing keeps the layers it was
  // saved with shown.
  if (!found && !m_filled)
    if (const int shown = CCalque::FirstShownIndex(*m_container); shown >= 0) selected = shown;
  m_filled = true;
  // If tab 3 was selected and three children remain, tab 2 is taken. With no children this gives
  // -1, which selects nothing.
  if (selected >= count) selected = count - 1;
  m_tabs->setCurrentIndex(selected);
  m_filling = false;
  // Called directly because m_filling has just suppressed the selection signal.
  ApplyVisibility(selected);
}

void CLayerBar::ApplyVisibility(int selected) {
  if (!m_container) return;
  for (int i = 0, n = m_container->GetChildCount(); i < n; ++i)
    if (auto* layer = dynamic_cast<CCalque*>(m_container->GetChild(i))) layer->SetVisible(m_showAll || i == selected);
}

void CLayerBar::RedrawViews() {
  if (m_document) m_document->UpdateAllViews(nullptr, 0, nullptr);
}

// The refill reads the name back from the layer, so the tab shows what the layer holds, even when
// no layer was found at the index.
void CLayerBar::RenameLayer(int index, const CString& name) {
  if (auto* layer = dynamic_cast<CCalque*>(LayerAt(index))) layer->SetName(name);
  Refill();
}

// Each handler below calls this first, so that a pending name reaches its layer before the layers
// or the selection change.
void CLayerBar::EndRename() {
  m_add->setFocus();
  m_tabs->setFocus();
  m_tabs->EndRename();  // also when the focus did not move (a window without focus)
}

void CLayerBar::OnAdd() {
  EndRename();
  if (!m_document) return;
  m_container = m_document->GetTravail();
  m_document->AddNewLayer(0, 0);
  m_document->Select(nullptr);
  const int count = m_container->GetChildCount();
  if (auto* layer = dynamic_cast<CCalque*>(LayerAt(count - 1))) m_document->SetCurrentLayer(layer);
  Refill();
  if (!m_showAll) RedrawViews();
}

void CLayerBar::OnRemove() {
  EndRename();
  if (!m_document || m_tabs->count() <= 1) return;
  const int index = m_tabs->currentIndex();
  CObDrafta* layer = LayerAt(index);
  if (!layer) return;
  // Chosen before the removal shifts the indices: removing tab 0 gives the layer at 1, removing
  // tab 2 the layer at 1 as well.
  auto* neighbour = dynamic_cast<CCalque*>(LayerAt(index == 0 ? 1 : index - 1));
  CUndoStack* undo = m_document->GetUndoStack();
  undo->BeginStep(kRemoveLayerLabel);
  // No other call here takes the layer out of the container; the removal goes through the undo
  // step.
  undo->AddRemove(m_container, layer);
  undo->EndStep();
  // Must precede Refill, which selects the tab of the document's current layer.
  if (neighbour) m_document->SetCurrentLayer(neighbour);
  Refill();
  if (!m_showAll) RedrawViews();
}

void CLayerBar::OnTabSelected(int index) {
  EndRename();
  if (!m_document) return;
  auto* layer = dynamic_cast<CCalque*>(LayerAt(index));
  if (!layer) return;
  // Read before the calls below change it; it decides which mode is restored at the end.
  const int mode = m_document->GetMode();
  m_document->Select(nullptr);
  const bool keepMode = mode == kModeRelief || mode == kModeCam;
  if (!keepMode) m_document->SetMode(kModeObjects);
  m_document->SetCurrentLayer(layer);
  ApplyVisibility(index);
  // Mode 3 is entered again through EnterTextMode, and 2, 4, 5 and 6 through SetMode. Mode 1 and
  // values outside 1 to 6 are not restored. For kModeRelief and kModeCam both SetMode calls are
  // skipped.
  if (mode == 3)
    m_document->EnterTextMode();
  else if (!keepMode && mode != 1 && mode >= 1 && mode <= 6)
    m_document->SetMode(static_cast<DocMode>(mode));
  RedrawViews();
}

void CLayerBar::OnShowAll() {
  EndRename();
  if (!m_document) {
    // The click has already toggled the checkable button, so without a document it is set back to
    // the stored state.
    m_showAllButton->setChecked(m_showAll == 1);
    return;
  }
  m_showAll = m_showAll ? 0 : 1;
  ApplyVisibility(m_tabs->currentIndex());
  // setChecked does not emit clicked, so this does not run the handler again.
  m_showAllButton->setChecked(m_showAll == 1);
  qv::WriteProfileInt(kSection, kKey, m_showAll);
  Refill();
  RedrawViews();
}

/*
 * Lets a derived control draw both the open list and the closed field of a QComboBox. Prepare
 * hooks a box once, with a delegate that passes the painting of lines to DrawItem and their height
 * to MeasureItem, and with event filters on the box, its list, the viewport and the popup window.
 * eventFilter then replaces the box's own painting by PaintSelectionField and offers other events
 * to OnComboEvent or OnListEvent.
 */
#include "ownerdrawcombo.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QListView>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QStylePainter>

class OwnerDrawDelegate : public QStyledItemDelegate {
 public:
  OwnerDrawDelegate(OwnerDrawCombo* owner, QObject* parent) : QStyledItemDelegate(parent), m_owner(owner) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // DrawItem may change the pen, font or clip; saving and restoring keeps that from the next
    // line.
    painter->save();
    m_owner->DrawItem(painter, option.rect, index.row(), (option.state & QStyle::State_Selected) != 0);
    painter->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return QSize(option.rect.width(), m_owner->MeasureItem());
  }

 private:
  // A plain pointer: the owner has to take this delegate off the box before it dies, as its
  // destructor does.
  OwnerDrawCombo* m_owner;
};

OwnerDrawCombo::OwnerDrawCombo() = default;

OwnerDrawCombo::~OwnerDrawCombo() {
  // m_prepared turns null once the box is destroyed, for instance by its parent, so the box is not
  // touched or deleted a second time.
  if (QComboBox* c = m_prepared.data()) {
    c->removeEventFilter(this);
    if (c->view()) c->view()->viewport()->removeEventFilter(this);
    if (c->view() && c->view()->parentWidget()) c->view()->parentWidget()->removeEventFilter(this);
    if (c->view()) c->view()->removeEventFilter(this);
    // The delegate draws through this object: the combo goes back to its own drawing.
    if (c->itemDelegate() == m_delegate) c->setItemDelegate(new QStyledItemDelegate(c));
    if (m_ownsWidget) delete c;
  }
}

BOOL OwnerDrawCombo::Create(QWidget* parent, int id) {
  if (m_widget) return FALSE;
  auto* combo = new QComboBox(parent);
  combo->setEditable(false);
  Attach(combo, id);
  m_ownsWidget = true;
  Prepare();
  return TRUE;
}

// The box stays its dialog's: m_ownsWidget remains false here, so the destructor leaves it alive.
// An object name that is not a number gives id 0.
BOOL OwnerDrawCombo::SubclassComboBox(QComboBox* combo) {
  if (!combo || m_widget) return FALSE;
  Attach(combo, combo->objectName().toInt());
  Prepare();
  return TRUE;
}

QComboBox* OwnerDrawCombo::GetComboBox() const { return qobject_cast<QComboBox*>(m_widget); }

QComboBox* OwnerDrawCombo::Prepare() const {
  QComboBox* c = GetComboBox();
  // Repeated calls for the same box stop here, so callers can use this freely without stacking up
  // delegates.
  if (!c || c == m_prepared) return c;
  m_prepared = c;
  auto* self = const_cast<OwnerDrawCombo*>(this);
  m_delegate = new OwnerDrawDelegate(self, c);
  c->setItemDelegate(m_delegate);
  // MeasureItem takes no line number, so one height holds for the whole list and the view need not
  // measure every line.
  if (auto* list = qobject_cast<QListView*>(c->view())) list->setUniformItemSizes(true);
  c->installEventFilter(self);
  c->view()->installEventFilter(self);
  c->view()->viewport()->installEventFilter(self);
  // The list's window, for a derived control that places it.
  if (QWidget* popup = c->view()->parentWidget()) popup->installEventFilter(self);
  return c;
}

void OwnerDrawCombo::PaintSelectionField() {
  QComboBox* c = m_prepared.data();
  QStylePainter p(c);
  QStyleOptionComboBox opt;
  opt.initFrom(c);
  opt.editable = false;
  opt.currentText.clear();
  // This draws the frame and arrow; the label is a separate style element, left out so that
  // DrawItem supplies the content.
  p.drawComplexControl(QStyle::CC_ComboBox, opt);
  const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
  const int index = c->currentIndex();
  if (index < 0) return;  // nothing is drawn for an empty selection field
  p.save();
  p.setClipRect(field);
  DrawItem(&p, field, index, c->hasFocus());
  p.restore();
}

bool OwnerDrawCombo::OnListEvent(QEvent*) { return false; }
bool OwnerDrawCombo::OnComboEvent(QEvent*) { return false; }

// Returning true for Paint keeps QComboBox from painting over the field. Events of the popup
// window reach neither hook; a derived class sees them by overriding this method.
bool OwnerDrawCombo::eventFilter(QObject* watched, QEvent* event) {
  QComboBox* c = m_prepared.data();
  if (c) {
    if (watched == c) {
      if (event->type() == QEvent::Paint) {
        PaintSelectionField();
        return true;
      }
      if (OnComboEvent(event)) return true;
    } else if (watched == c->view() || watched == c->view()->viewport()) {
      if (OnListEvent(event)) return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

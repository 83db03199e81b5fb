// The colour list of the machining dialog: owner-drawn lines of a colour swatch and a label.
#include "colorlist.h"

#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include <cstdio>

namespace {

// Keeps colours, values and labels in parallel arrays under one index and shows them as lines of a
// list widget. Add fills the arrays and stores the colour in the new item; when Qt paints that
// item, the delegate reads the colour back and calls DrawLine, which finds the label through
// IndexOf. Colours carry red in the lowest byte, so 0x0000FF is pure red.
QColor FromColorRef(unsigned long c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// Paints the whole line without calling the base class, so Qt adds no text or selection of its
// own. The list box is not owned and must outlive the painting.
class ColorLineDelegate : public QStyledItemDelegate {
 public:
  ColorLineDelegate(const CColorListBox* list, QObject* parent) : QStyledItemDelegate(parent), m_list(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QRect r = option.rect;
    const int row = index.row();
    const unsigned long colour = index.data(Qt::UserRole).toULongLong();
    painter->save();
    m_list->DrawLine(painter, r.left(), r.top(), r.right() + 1, r.bottom() + 1, colour,
                     (option.state & QStyle::State_Selected) != 0);
    painter->restore();
    (void)row;
  }

 private:
  const CColorListBox* m_list;
};

}  // namespace

// Returns where the label starts, or right itself when there is no room for one. With a measured
// width of 120, right 200 gives 77; right 140 would give 17, not above 19, so 140 is returned and
// the swatch takes the full width.
int CColorListBox::LabelSplit(int right, int measuredWidth) {
  const int split = right - measuredWidth - 3;
  return split > 19 ? split : right;
}

void CColorListBox::EnsureDelegate() {
  auto* list = qobject_cast<QListWidget*>(GetWidget());
  // The type test makes repeated calls harmless. setItemDelegate takes no ownership, so the list
  // as parent deletes the delegate.
  if (list && !dynamic_cast<ColorLineDelegate*>(list->itemDelegate()))
    list->setItemDelegate(new ColorLineDelegate(this, list));
}

int CColorListBox::Add(unsigned long colour, const char* label, int value) {
  // The list holds 200 colours; a further one is refused rather than written past the end.
  if (m_count >= kMaxEntries) return -1;
  const int index = m_count++;
  m_colours[index] = colour;
  m_values[index] = value;
  // A null or empty label is replaced by a space and the index, such as " 7".
  if (label && *label) {
    m_labels[index] = label;
  } else {
    char text[16];
    std::snprintf(text, sizeof text, " %d", index);
    m_labels[index] = text;
  }
  EnsureDelegate();
  // The entry is stored and its index returned even without a widget; only the visible line
  // depends on it.
  if (auto* list = qobject_cast<QListWidget*>(GetWidget())) {
    auto* item = new QListWidgetItem(QString::fromStdString(m_labels[index]));
    item->setData(Qt::UserRole, static_cast<qulonglong>(colour));
    list->addItem(item);
  }
  return index;
}

// Among entries of equal colour the first is found.
int CColorListBox::IndexOf(unsigned long colour) const {
  for (int i = 0; i < m_count; ++i)
    if (m_colours[i] == colour) return i;
  return -1;
}

std::string CColorListBox::GetLabel(int index) const {
  return index >= 0 && index < m_count ? m_labels[index] : std::string();
}

// An index out of range gives 0, which a caller cannot tell from a stored 0.
int CColorListBox::GetValue(int index) const { return index >= 0 && index < m_count ? m_values[index] : 0; }

void CColorListBox::Clear() {
  for (int i = 0; i < kMaxEntries; ++i) m_labels[i].clear();
  // Old colours and values stay in the arrays, but lookups stop at m_count and no longer reach
  // them.
  m_count = 0;
  ResetContent();
}

void CColorListBox::DrawLine(QPainter* painter, int left, int top, int right, int bottom, unsigned long colour,
                             bool selected) const {
  // A fixed sample of fifteen digits sets the label column, so swatches in lines of equal width
  // end at the same place whatever their labels.
  const int measured = painter->fontMetrics().horizontalAdvance(QStringLiteral("888888888888888"));
  const int split = LabelSplit(right, measured);
  const QRect line(left, top, right - left, bottom - top);
  painter->fillRect(line, selected ? Qt::black : Qt::white);
  // Inset by 3 pixels on each side: left 0 and split 77 give a swatch from 3 to 74. In a very
  // small line the size can reach zero or less, and the swatch is then left out.
  const QRect swatch(left + 3, top + 3, (split - 3) - (left + 3), (bottom - 3) - (top + 3));
  if (swatch.width() > 0 && swatch.height() > 0) painter->fillRect(swatch, FromColorRef(colour));
  if (split < right) {
    // For an unknown colour this is -1, which GetLabel turns into an empty text.
    const int index = IndexOf(colour);
    painter->setPen(selected ? Qt::white : Qt::black);
    painter->setBackgroundMode(Qt::TransparentMode);
    painter->drawText(QRect(split, top, right - 3 - split, bottom - top), Qt::AlignVCenter | Qt::TextSingleLine,
                      QString::fromStdString(GetLabel(index)));
  }
}

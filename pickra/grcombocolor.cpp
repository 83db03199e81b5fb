/*
 * Fills a combo box with a palette and paints each line as a swatch followed by the colour's name.
 * AssignPalette copies the caller's entries to the heap and stores each copy's address in its
 * line, from where GetEntry reads it back for DrawItem. The addresses are raw, so the lines must
 * go before the entries they point to are freed.
 */
#include "grcombocolor.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>

namespace {

// The role that holds a line's entry address (the line's item data).
constexpr int kEntryRole = Qt::UserRole + 1;

// The lowest byte is red: 0x00FF8000 gives red 0, green 128, blue 255.
QColor FromColorRef(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

CGRcomboCOLOR::CGRcomboCOLOR() = default;

CGRcomboCOLOR::~CGRcomboCOLOR() {
  // A box taken over from a dialog can outlive this object, so it must not keep addresses of freed
  // entries.
  if (QComboBox* c = GetComboBox()) c->clear();
  FreeEntries();
}

void CGRcomboCOLOR::FreeEntries() {
  for (tag_Colorstr* e : m_entries) delete e;
  m_entries.clear();
}

// A null palette or a count of zero or less empties the list and selects nothing. colours must not
// point at this control's own entries, which are freed before the copying starts.
void CGRcomboCOLOR::AssignPalette(const tag_Colorstr* colours, long count) {
  QComboBox* c = Prepare();
  if (c) c->clear();
  FreeEntries();
  if (!colours || count < 0) count = 0;
  m_entries.reserve(static_cast<size_t>(count));
  for (long i = 0; i < count; ++i) {
    auto* entry = new tag_Colorstr(colours[i]);
    m_entries.push_back(entry);
    if (c) c->addItem(QString::fromUtf8(entry->name.Utf8().c_str()), QVariant());
    if (c) c->setItemData(c->count() - 1, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(entry)), kEntryRole);
  }
  if (c) c->setCurrentIndex(count > 0 ? 0 : -1);
}

const tag_Colorstr* CGRcomboCOLOR::GetEntry(int index) const {
  QComboBox* c = GetComboBox();
  if (!c || index < 0 || index >= c->count()) return nullptr;
  return reinterpret_cast<const tag_Colorstr*>(c->itemData(index, kEntryRole).value<quintptr>());
}

void CGRcomboCOLOR::DrawItem(QPainter* dc, const QRect& line, int index, bool selected) {
  const tag_Colorstr* entry = GetEntry(index);
  if (!entry) return;  // nothing for the empty selection field
  QComboBox* c = GetComboBox();
  const QFontMetrics fm(c->font());
  const int w = fm.horizontalAdvance(QStringLiteral("888888888888888"));

  // Edges as the window system counts them: right and bottom just outside.
  const int left = line.x(), top = line.y(), right = line.x() + line.width(), bottom = line.y() + line.height();
  // The swatch is as wide as the line less w: a line of 200 with w at 120 leaves 80. A 20-pixel
  // line leaves it 16 in height.
  const int swatchLeft = left + 2, swatchTop = top + 2, swatchRight = right + 2 - w, swatchBottom = bottom - 2;
  const QRect swatch(swatchLeft, swatchTop, swatchRight - swatchLeft, swatchBottom - swatchTop);
  const int nameLeft = left + swatchRight + 4;
  const QRect name(nameLeft, top + 2, (right - 2) - nameLeft, (bottom - 2) - (top + 2));

  dc->fillRect(line, selected ? Qt::black : Qt::white);
  if (swatch.width() > 0 && swatch.height() > 0) dc->fillRect(swatch, FromColorRef(entry->color));
  dc->setPen(selected ? Qt::white : Qt::black);
  dc->setFont(c->font());
  dc->drawText(name, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromUtf8(entry->name.Utf8().c_str()));
}

/*
 * Fills colour combo boxes and paints their items. The colour stored as an item's data is the only
 * record of it: selecting searches these data, reading the selection returns them, and both
 * DrawItem methods turn them into a Qt colour. The frame of a selected item is painted last, over
 * the fill.
 */
#include "shell/optionscolorcombo.h"

#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>

namespace {

// Red is in the lowest byte: 0x000000FF becomes QColor(255, 0, 0).
QColor FromColorRef(DWORD c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Each component replaced by 255 minus itself.
DWORD Inverse(DWORD c) { return (~c) & 0x00FFFFFFu; }

// The window system's frame of a rectangle: one pixel inside its edges.
void Frame(QPainter* dc, const QRect& r, DWORD colour) {
  // Without a pen, drawRect fills exactly the given width and height; a pen's outline would add a
  // pixel to each.
  dc->setPen(Qt::NoPen);
  dc->setBrush(FromColorRef(colour));
  const int w = r.width(), h = r.height();
  if (w <= 0 || h <= 0) return;
  dc->drawRect(r.x(), r.y(), w, 1);
  dc->drawRect(r.x(), r.y() + h - 1, w, 1);
  dc->drawRect(r.x(), r.y(), 1, h);
  dc->drawRect(r.x() + w - 1, r.y(), 1, h);
}

}  // namespace

void CColorComboBase::AddColor(DWORD colour) {
  Prepare();
  const int index = AddString("");
  if (index >= 0) SetItemData(index, colour);
}

void CColorComboBase::SelectColor(DWORD colour) {
  const int n = GetCount();
  for (int i = 0; i < n; ++i)
    if (GetItemData(i) == colour) {
      SetCurSel(i);
      return;
    }
}

bool CColorComboBase::GetSelectedColor(DWORD* colour) const {
  const int i = GetCurSel();
  if (i < 0) return false;
  *colour = GetItemData(i);
  return true;
}

void CColorSwatchCombo::DrawItem(QPainter* dc, const QRect& rect, int index, bool selected) {
  // An index without an item, such as -1 for no selection, paints nothing.
  if (index < 0 || index >= GetCount()) return;
  const DWORD c = GetItemData(index);
  dc->fillRect(rect, FromColorRef(c));
  if (selected) Frame(dc, rect, Inverse(c));
}

void CColorLineCombo::DrawItem(QPainter* dc, const QRect& rect, int index, bool selected) {
  if (index < 0 || index >= GetCount()) return;
  const DWORD c = GetItemData(index);
  dc->fillRect(rect, FromColorRef(m_background));
  // In an item 20 pixels high the band covers rows 9 and 10, counted from 0 at its top.
  const int middle = rect.y() + rect.height() / 2;
  dc->fillRect(QRect(rect.x(), middle - 1, rect.width(), 2), FromColorRef(c));
  if (selected) Frame(dc, rect, Inverse(m_background));
}

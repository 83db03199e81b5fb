// The colour combo boxes of the options sheet's Colors page: owner-drawn drop lists without item
// texts, whose items carry a colour reference (0x00BBGGRR) as item data. Every item is 20 pixels
// high.
//
// CColorSwatchCombo paints an item as a solid swatch of its colour. CColorLineCombo paints it in
// the combo's background colour with a band of the item's colour through its middle; the owner
// sets the background (SetBackground) before filling the list. A selected item is framed in the
// inverse of its swatch colour (line combo: of the background).
#pragma once

#include "ownerdrawcombo.h"

class CColorComboBase : public OwnerDrawCombo {
 public:
  // Appends an item whose data is the colour.
  void AddColor(DWORD colour);
  // Selects the first item whose data equals the colour; the selection stays as it was when no
  // item has that colour.
  void SelectColor(DWORD colour);
  // The colour of the selected item; false (colour untouched) when nothing is selected.
  bool GetSelectedColor(DWORD* colour) const;

  int MeasureItem() const override { return 20; }
};

class CColorSwatchCombo : public CColorComboBase {
 public:
  void DrawItem(QPainter* dc, const QRect& rect, int index, bool selected) override;
};

class CColorLineCombo : public CColorComboBase {
 public:
  // The colour the items are painted on; items already painted keep theirs until repainted.
  void SetBackground(DWORD colour) { m_background = colour; }
  DWORD GetBackground() const { return m_background; }
  void DrawItem(QPainter* dc, const QRect& rect, int index, bool selected) override;

 private:
  DWORD m_background = 0;
};

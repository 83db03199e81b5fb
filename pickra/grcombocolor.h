// CGRcomboCOLOR: a drop-down list of named colours, each line a colour swatch and the colour's
// name. The control owns a copy of every entry it shows.
#pragma once
#include "afx/cstring.h"
#include "ownerdrawcombo.h"

#include <vector>

#ifndef QV_COLORREF_DEFINED
#define QV_COLORREF_DEFINED
typedef DWORD COLORREF;  // 0x00BBGGRR
#endif

struct tag_Colorstr {
  COLORREF color = 0;
  CString name;
};

class CGRcomboCOLOR : public OwnerDrawCombo {
 public:
  CGRcomboCOLOR();
  ~CGRcomboCOLOR() override;

  // Replaces the lines by one per palette entry, in order, and selects the first.
  void AssignPalette(const tag_Colorstr* colours, long count);
  // The entry a line shows (its item data); null for a line outside the list.
  const tag_Colorstr* GetEntry(int index) const;

  int MeasureItem() const override { return 20; }
  // Any two lines compare equal: the palette's order stands.
  int CompareItem(int, int) const { return 0; }
  void DrawItem(QPainter* dc, const QRect& rect, int index, bool selected) override;

 private:
  void FreeEntries();
  std::vector<tag_Colorstr*> m_entries;  // one per line, in line order
};

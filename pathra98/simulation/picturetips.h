// The picture tooltips of the toolpath kinds: a borderless window with the kind's picture and, for
// most kinds, a sentence describing it, opened by the host while the pointer rests over its tree
// of toolpath kinds (exports PATHRAOpenToolTips, PATHRACloseToolTips, PATHRAIsWndToolTipsOpen of
// drafta/cam/typestooltips.h). One tooltip exists at a time.
#pragma once

#include "ui/dialog.h"
#include "kxdialog.h"

// One entry of the tooltip table: the window's template, the picture shown, the text (null: a
// picture alone), the template's width in dialog units (height 58).
struct PcrPictureTip {
  int id;
  unsigned templateId;
  unsigned pictureId;
  const char* text;
  int widthDlu;
};
// The entry of a tooltip id (-8 to 19); null for any other.
const PcrPictureTip* PcrFindPictureTip(int id);

class CPictureTipDlg final : public KxDialog {
 public:
  explicit CPictureTipDlg(const PcrPictureTip& tip);
  unsigned GetTemplateId() const { return m_tip.templateId; }
  const PcrPictureTip& Tip() const { return m_tip; }
  void DoDataExchange(CDataExchange*) override {}
  BOOL OnInitDialog() override;

 private:
  PcrPictureTip m_tip;
};

// The open tooltip, or null.
CPictureTipDlg* PcrOpenPictureTip();
// Where the tooltip of the given size opens for the pointer at (x, y): its left edge 32 pixels
// right of x, its middle at y, then moved inside the desktop rectangle (dl, dt, dr, db) with a
// 10-pixel margin where it would leave it.
void PcrPlacePictureTip(int x, int y, int width, int height, int dl, int dt, int dr, int db, int& left, int& top);

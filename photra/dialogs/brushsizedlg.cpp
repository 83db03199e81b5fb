/*
 * Lets the user type a brush diameter and draws the brush at that size while typing. SetSize
 * remembers the caller's integer, and has to be called before the dialog runs for its value to
 * fill the field. Each change of the text goes through OnCommand into m_size and repaints the
 * picture, and OnOK writes the result back through the pointer, which must stay valid until then.
 */
#include "photra/dialogs/brushsizedlg.h"

#include <QtGui/QPainter>
#include <algorithm>

#include "photra/dialogs/dialogcanvas.h"
#include "ui/controls.h"

namespace {
using qv::ui::Ctl;
using BrushD = CBrushSizeDlg;
const qv::ui::ControlSpec kBrushControls[] = {
    {BrushD::IDC_PREVIEW, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kPhotraCanvasClass, "The brush at its size"},
    {BrushD::IDC_SIZE, Ctl::Edit, "Size of brush", nullptr, "px", 0, nullptr, "Diameter of the brush in pixels (1 to 64)"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Keep this brush"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Keep the brush as it was"},
};
const qv::ui::DialogTemplate kBrushTemplate{BrushD::IDD, "Brush configuration", kBrushControls};
}  // namespace

CBrushSizeDlg::CBrushSizeDlg(CWnd* parent) : KxDialog(kBrushTemplate, parent) { PhotraRegisterDialogControls(); }

void CBrushSizeDlg::SetSize(int* size) {
  // Null is accepted: the default size is shown and OK stores nothing.
  m_result = size;
  if (size) m_size = static_cast<UINT>(*size);
}

BOOL CBrushSizeDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  if (PhotraCanvas* canvas = PhotraCanvasOf(*this, IDC_PREVIEW)) {
    canvas->setFixedSize(80, 80);
    canvas->paint = [this, canvas](QPainter& dc) {
      m_initialising = false;
      dc.fillRect(canvas->rect(), Qt::white);
      // m_size holds whatever number was typed, so it is limited before the cast; 64 in the 80
      // pixel canvas leaves 8 pixels on each side.
      const int size = static_cast<int>(std::min<UINT>(m_size, 64));
      const int cx = canvas->width() / 2, cy = canvas->height() / 2;
      dc.setPen(QPen(Qt::black, 1));
      dc.setBrush(Qt::black);
      if (size <= 1)
        dc.drawPoint(cx, cy);
      else
        dc.drawEllipse(cx - size / 2, cy - size / 2, size, size);
    };
  }
  // The exchange that filled the field is over: edits from now on are the user's.
  m_initialising = false;
  return TRUE;
}

void CBrushSizeDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_SIZE, m_size);
  // Values up to 128 pass here and OnOK cuts them: 100 is stored as 64.
  DDV_MinMaxUInt(pDX, m_size, 1, 128);
}

BOOL CBrushSizeDlg::OnCommand(UINT id, UINT code) {
  // Filling the field also reports a change, which the flag keeps from being taken as typing.
  if (id == IDC_SIZE && code == EN_CHANGE && !m_initialising) {
    BOOL ok = FALSE;
    const UINT v = GetDlgItemInt(IDC_SIZE, &ok, FALSE);
    // An empty or unreadable text keeps the last good size in the picture.
    if (ok) m_size = v;
    if (PhotraCanvas* canvas = PhotraCanvasOf(*this, IDC_PREVIEW)) canvas->update();
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}

void CBrushSizeDlg::OnOK() {
  // A failed exchange leaves the dialog open and the caller's size untouched.
  if (!UpdateData(TRUE)) return;
  // The brush is never drawn larger than its picture: 64 pixels.
  m_size = std::min<UINT>(m_size, 64);
  if (m_result) *m_result = static_cast<int>(m_size);
  EndDialog(IDOK);
}

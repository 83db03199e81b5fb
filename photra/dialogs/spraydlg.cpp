/*
 * Edits a spray through m_working, which reaches the caller's parameters only in OnOK. SetUpSpray
 * comes first, as it fills the copy and the field members that OnInitDialog shows. One importance
 * slider serves every colour: its value belongs to m_selected and is stored when ClickGrid moves
 * the selection and again in OnOK. The canvases paint from the same members, so a change only
 * needs an update() to become visible.
 */
#include "photra/dialogs/spraydlg.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QDialog>
#include <QtWidgets/QSlider>
#include <algorithm>

#include "photra/colourchoice.h"
#include "photra/dialogs/dialogcanvas.h"
#include "ui/controls.h"

namespace {
using qv::ui::Ctl;
using SprayD = CSprayDlg;
constexpr char kSprayGeneral[] = "General parameters";
constexpr char kSprayColours[] = "List of colors";
const qv::ui::ControlSpec kSprayControls[] = {
    {1201, Ctl::GroupBox, kSprayGeneral},
    {SprayD::IDC_PREVIEW, Ctl::Custom, nullptr, kSprayGeneral, nullptr, qv::ui::kNoLabel, kPhotraCanvasClass, "The spray's footprint"},
    {SprayD::IDC_SIZE, Ctl::Edit, "Size of spray", kSprayGeneral, "px", 0, nullptr, "Radius of the spray (1 to 64)"},
    {SprayD::IDC_SPEED, Ctl::Custom, "Speed of spray", kSprayGeneral, nullptr, 0, kPhotraTrackBarClass, "Dots a second"},
    {1208, Ctl::GroupBox, kSprayColours},
    {SprayD::IDC_COUNT, Ctl::Edit, "Number of colors", kSprayColours, nullptr, 0, nullptr, "Colours the spray throws (1 to 16)"},
    {SprayD::IDC_GRID, Ctl::Custom, nullptr, kSprayColours, nullptr, qv::ui::kNoLabel, kPhotraCanvasClass, "Click a colour to select it"},
    {SprayD::IDC_IMPORTANCE, Ctl::Custom, "Importance of color", kSprayColours, nullptr, 0, kPhotraTrackBarClass,
     "How often the selected colour comes"},
    {SprayD::IDC_SWATCH, Ctl::Custom, "Selected color", kSprayColours, nullptr, 0, kPhotraCanvasClass, "Click to edit the selected colour"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Keep this spray"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Keep the spray as it was"},
};
const qv::ui::DialogTemplate kSprayTemplate{SprayD::IDD, "Configuration of spray", kSprayControls};

// Takes red from the high byte: 0xFF8000 gives 255, 128, 0. ClickSwatch packs colours in the same
// order.
QColor SprayColourOf(int rgb) { return QColor(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF); }
}  // namespace

CSprayDlg::CSprayDlg(CWnd* parent) : KxDialog(kSprayTemplate, parent) { PhotraRegisterDialogControls(); }

// params must not be null, and it must outlive the dialog's OK, because the pointer is kept for
// the final Assign.
void CSprayDlg::SetUpSpray(CSprayParams* params, int coloursAllowed, int currentPixel) {
  m_target = params;
  m_working.Assign(*params);
  m_coloursAllowed = coloursAllowed;
  // While the spray follows the current colour, entry 0 of the copy is refreshed from currentPixel
  // each time the dialog is set up.
  if (m_working.GetFollowColour() == 1 && coloursAllowed) m_working.SetColour(0, currentPixel);
  m_size = m_working.GetSize();
  m_count = m_working.GetColourCount();
}

void CSprayDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_SIZE, m_size);
  // Each range check directly follows its own field's transfer, the MFC convention that ties a
  // failure to the right control.
  DDV_MinMaxInt(pDX, m_size, 1, 64);
  DDX_Text(pDX, IDC_COUNT, m_count);
  DDV_MinMaxInt(pDX, m_count, 1, 16);
}

BOOL CSprayDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  // 1208 is the group box around the colour controls; size and speed stay usable.
  if (!m_coloursAllowed)
    for (int id : {1208, int(IDC_COUNT), int(IDC_GRID), int(IDC_IMPORTANCE), int(IDC_SWATCH)})
      if (QWidget* w = GetDlgItemWidget(id)) w->setEnabled(false);
  if (QSlider* s = PhotraSliderOf(*this, IDC_SPEED)) {
    s->setRange(1, 2000);
    // A page step at least as long as the range takes the slider to its end in one step; the
    // importance slider does the same with 256.
    s->setPageStep(2000);
    s->setTickInterval(100);
    s->setValue(m_working.GetSpeed());
  }
  if (QSlider* s = PhotraSliderOf(*this, IDC_IMPORTANCE)) {
    s->setRange(0, 255);
    s->setPageStep(256);
    s->setTickInterval(16);
    s->setValue(m_working.GetWeight(0));
  }
  if (PhotraCanvas* preview = PhotraCanvasOf(*this, IDC_PREVIEW)) {
    preview->setFixedSize(80, 80);
    preview->paint = [this, preview](QPainter& dc) {
      m_initialising = false;
      dc.fillRect(preview->rect(), Qt::white);
      // While the user types, m_size is not range-checked, so the cap keeps a value such as 500
      // inside the 80-pixel preview. Zero and one are drawn as a point.
      const int s = std::min(m_size, 64);
      const QPoint c = preview->rect().center();
      dc.setPen(Qt::black);
      dc.setBrush(Qt::black);
      if (s <= 1)
        dc.drawPoint(c.x() - s / 2, c.y() - s / 2);
      else
        dc.drawEllipse(c.x() - s / 2, c.y() - s / 2, s, s);
    };
  }
  if (PhotraCanvas* grid = PhotraCanvasOf(*this, IDC_GRID)) {
    grid->setFixedSize(192, 48);
    grid->paint = [this, grid](QPainter& dc) {
      dc.fillRect(grid->rect(), Qt::white);
      const int n = std::min(m_working.GetColourCount(), 16), W = grid->width(), H = grid->height();
      for (int i = 0; i < n; ++i) {
        const int k = i % 8, j = i / 8;
        // On the 192 by 48 grid, colour 1 spans x 26 to 45 and y 2 to 21. The inner rectangle is
        // one pixel smaller on each side, which leaves a black frame.
        const QRect outer(QPoint(W * k / 8 + 2, H * j / 2 + 2), QPoint(W * (k + 1) / 8 - 3, H * (j + 1) / 2 - 3));
        dc.fillRect(outer, Qt::black);
        const QRect inner = outer.adjusted(1, 1, -1, -1);
        dc.fillRect(inner, SprayColourOf(m_working.GetColour(i)));
        if (i == m_selected) {
          // The XOR cross contrasts with whatever colour lies under it; the normal mode must
          // return before the next cell is filled.
          dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
          dc.setPen(QColor(0x80, 0x80, 0x80));
          dc.drawLine(inner.topLeft(), inner.bottomRight());
          dc.drawLine(inner.topRight(), inner.bottomLeft());
          dc.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
      }
    };
    grid->press = [this](QMouseEvent* e) { ClickGrid(static_cast<int>(e->position().x()), static_cast<int>(e->position().y())); };
  }
  if (PhotraCanvas* swatch = PhotraCanvasOf(*this, IDC_SWATCH)) {
    swatch->setFixedSize(48, 24);
    swatch->paint = [this, swatch](QPainter& dc) { dc.fillRect(swatch->rect(), SprayColourOf(m_working.GetColour(m_selected))); };
    swatch->press = [this](QMouseEvent*) { ClickSwatch(); };
  }
  // The exchange that filled the fields is over: edits from now on are the user's.
  m_initialising = false;
  return TRUE;
}

BOOL CSprayDlg::OnCommand(UINT id, UINT code) {
  if ((id == IDC_COUNT || id == IDC_SIZE) && code == EN_CHANGE) {
    if (!m_initialising) {
      BOOL ok = FALSE;
      const int v = static_cast<int>(GetDlgItemInt(id, &ok));
      // A count outside 1 to 16 leaves the working copy alone. Typing 20 first sets 2, then the 20
      // is ignored here and refused by the range check on OK.
      if (ok && id == IDC_COUNT && v >= 1 && v <= 16) {
        m_count = v;
        m_working.SetColourCount(v);
      }
      // Taken without a range check, for the preview only; the copy gets its size in OnOK, after
      // validation.
      if (ok && id == IDC_SIZE) m_size = v;
      if (QDialog* d = GetDialog()) d->update();
      for (int c : {int(IDC_GRID), int(IDC_PREVIEW)})
        if (PhotraCanvas* canvas = PhotraCanvasOf(*this, c)) canvas->update();
    }
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}

void CSprayDlg::ClickGrid(int x, int y) {
  PhotraCanvas* grid = PhotraCanvasOf(*this, IDC_GRID);
  if (!grid || x < 0 || x >= grid->width() || y <= 0 || y >= grid->height()) return;
  // Eight columns by two rows: (100, 30) on the 192 by 48 grid gives 4 + 1 * 8 = 12.
  const int index = x * 8 / grid->width() + (y * 2 / grid->height()) * 8;
  if (index >= m_working.GetColourCount()) return;
  QSlider* importance = PhotraSliderOf(*this, IDC_IMPORTANCE);
  // The slider still shows the old colour's weight, so it has to be stored before m_selected moves
  // and setValue overwrites it.
  if (importance) m_working.SetWeight(m_selected, importance->value());
  m_selected = index;
  if (importance) importance->setValue(m_working.GetWeight(index));
  grid->update();
  if (PhotraCanvas* swatch = PhotraCanvasOf(*this, IDC_SWATCH)) swatch->update();
}

void CSprayDlg::ClickSwatch() {
  const int c = m_working.GetColour(m_selected);
  int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
  if (!PhotraEditColour(GetWidget(), r, g, b)) return;
  // Colour 0 stops following the current colour once edited; otherwise the next SetUpSpray would
  // replace the user's choice.
  if (m_selected == 0) m_working.SetFollowColour(0);
  m_working.SetColour(m_selected, r * 65536 + g * 256 + b);
  for (int id : {int(IDC_GRID), int(IDC_SWATCH)})
    if (PhotraCanvas* canvas = PhotraCanvasOf(*this, id)) canvas->update();
}

void CSprayDlg::OnOK() {
  // A refused field keeps the dialog open, with neither the copy nor the target touched.
  if (!UpdateData(TRUE)) return;
  m_working.SetColourCount(m_count);
  m_working.SetSize(m_size);
  m_working.RecomputeTotal();
  if (QSlider* s = PhotraSliderOf(*this, IDC_SPEED)) m_working.SetSpeed(s->value());
  if (QSlider* s = PhotraSliderOf(*this, IDC_IMPORTANCE)) m_working.SetWeight(m_selected, s->value());
  // The selected colour's weight was stored after the first total, so the total is computed again
  // before the copy goes to the target.
  m_working.RecomputeTotal();
  if (m_target) m_target->Assign(m_working);
  EndDialog(IDOK);
}

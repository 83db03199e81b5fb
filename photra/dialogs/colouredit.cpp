/*
 * Edits one colour held both as red, green and blue and as hue, saturation and value. Setup starts
 * from the caller's integers; typing arrives in OnCommand, clicks in ClickDisc and ClickBar, and
 * each recomputes the group that was not edited through FromRgb or FromHsv before the fields and
 * pictures are refreshed. The drawn controls hold no colour of their own but read the dialog's at
 * each paint. m_busy is set while the dialog fills its fields, so that its own writing is not
 * taken for typing, and OnOK stores the result through the caller's pointers.
 */
#include "photra/dialogs/colouredit.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>
#include <cmath>

#include "imagelib/bmplevels.h"
#include "imagelib/bmppalette.h"
#include "imagelib/bmpview.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;
using ColourEditDlgT = CColourEditDlg;

constexpr const char kColourDiscClass[] = "PhotraColourDisc";
constexpr const char kColourBarClass[] = "PhotraColourValueBar";
constexpr const char kColourSwatchClass[] = "PhotraColourSwatch";
constexpr const char kColourRgb[] = "RGB Parameters";
constexpr const char kColourHsv[] = "HSV Parameters";
constexpr double kColourPi = 3.141592654;

const qv::ui::ControlSpec kColourControls[] = {
    {ColourEditDlgT::IDC_DISC, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kColourDiscClass,
     "Hue round the disc, saturation out from the centre: click to choose"},
    {ColourEditDlgT::IDC_VALUE_BAR, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kColourBarClass,
     "Value of the colour: click to choose"},
    {1190, Ctl::GroupBox, kColourRgb},
    {ColourEditDlgT::IDC_RED, Ctl::Edit, "Red", kColourRgb, nullptr, 0, nullptr, "0 to 255"},
    {ColourEditDlgT::IDC_GREEN, Ctl::Edit, "Green", kColourRgb, nullptr, 0, nullptr, "0 to 255"},
    {ColourEditDlgT::IDC_BLUE, Ctl::Edit, "Blue", kColourRgb, nullptr, 0, nullptr, "0 to 255"},
    {1212, Ctl::GroupBox, kColourHsv},
    {ColourEditDlgT::IDC_HUE, Ctl::Edit, "Hue", kColourHsv, nullptr, 0, nullptr, "0 to 359 degrees"},
    {ColourEditDlgT::IDC_SATURATION, Ctl::Edit, "Saturation", kColourHsv, nullptr, 0, nullptr, "0 to 255"},
    {ColourEditDlgT::IDC_VALUE, Ctl::Edit, "Value", kColourHsv, nullptr, 0, nullptr, "0 to 255"},
    {ColourEditDlgT::IDC_PREVIOUS, Ctl::Custom, "Previous color", nullptr, nullptr, 0, kColourSwatchClass,
     "The colour the dialog was opened with"},
    {ColourEditDlgT::IDC_CURRENT, Ctl::Custom, "Current color", nullptr, nullptr, 0, kColourSwatchClass, "The colour as edited"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Keep this colour"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Keep the colour as it was"},
};
const qv::ui::DialogTemplate kColourTemplate{ColourEditDlgT::IDD, "Color edition", kColourControls};

// Unpacks 0x00RRGGBB, the packing PreviousColour uses.
QColor ColourEditQColor(int c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

enum class ColourEditPart { kDisc, kBar, kSwatch };

// Controls that paint from the dialog and hand clicks back to it.
class ColourEditControl : public QWidget {
 public:
  ColourEditControl(QWidget* parent, ColourEditPart kind) : QWidget(parent), m_kind(kind) {
    if (kind == ColourEditPart::kDisc) setFixedSize(ColourEditDlgT::kDiscSide, ColourEditDlgT::kDiscSide);
    if (kind == ColourEditPart::kBar) setFixedSize(ColourEditDlgT::kDiscSide, 24);
    if (kind == ColourEditPart::kSwatch) setFixedSize(60, 24);
  }
  // Null until OnInitDialog sets it; painting and clicks do nothing before that.
  ColourEditDlgT* owner = nullptr;
  // Tells the two swatches apart: the previous colour for IDC_PREVIOUS, the current one for
  // another id.
  int swatchId = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!owner) return;
    QPainter p(this);
    if (m_kind == ColourEditPart::kDisc) {
      p.fillRect(rect(), Qt::white);
      const int r = owner->Radius();
      // The offset of 8 is the margin that ClickDisc subtracts, so the two have to change
      // together.
      BmpView(&owner->Disc()).Draw(p, QRect(8, 8, 2 * r, 2 * r));
      int mx, my;
      owner->MarkerPoint(mx, my);
      // XOR with 128 flips the top bit of each channel, so the marker stands out on light and dark
      // alike: 255 becomes 127 and 0 becomes 128.
      p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      p.setPen(QPen(QColor(128, 128, 128), 1));
      p.drawLine(width() / 2, height() / 2, mx, my);
      p.drawRect(mx - 4, my - 4, 8, 8);
    } else if (m_kind == ColourEditPart::kBar) {
      // The scale leaves 4 pixels free at each end, as ClickBar expects.
      const int left = 4, w = width() - 8;
      int start = 0;
      for (int i = 0; i < 256; ++i) {
        int red, green, blue;
        HsvToRgb(static_cast<float>(owner->m_hue), owner->m_saturation / 255.0f, i / 255.0f, red, green, blue);
        // The first strip starts at 0 and the last runs 4 pixels further, so the margins take the
        // end colours. Neighbouring strips share their border column, which leaves no gaps when
        // the scale does not divide evenly.
        const int end = w * i / 256 + left + (i == 255 ? 4 : 0);
        p.fillRect(QRect(QPoint(start, 0), QPoint(end, height() - 2)), QColor(red, green, blue));
        start = end;
      }
      // Adding 128 before dividing by 256 rounds the marker to the nearest pixel.
      const int x = static_cast<int>((w * owner->m_value + 128) / 256) + left;
      p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      p.setPen(QPen(QColor(128, 128, 128), 1));
      p.drawRect(QRect(QPoint(x - 2, 1), QPoint(x + 2, height() - 3)));
    } else {
      p.fillRect(rect(), ColourEditQColor(swatchId == ColourEditDlgT::IDC_PREVIOUS ? owner->PreviousColour()
                                                                     : owner->CurrentColour()));
    }
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (!owner) return;
    const QPoint at = event->position().toPoint();
    // The disc passes on any click and leaves ClickDisc to refuse those outside the circle;
    // swatches ignore clicks.
    if (m_kind == ColourEditPart::kDisc)
      owner->ClickDisc(at.x(), at.y());
    else if (m_kind == ColourEditPart::kBar && at.x() >= 3 && at.x() < width() - 2)
      owner->ClickBar(at.x(), width());
  }

 private:
  ColourEditPart m_kind;
};

void RegisterColourEditControls() {
  // Each class is checked by itself, because this runs at load and again for each dialog made.
  if (!qv::ui::IsControlClassRegistered(kColourDiscClass))
    qv::ui::RegisterControlClass(kColourDiscClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      return new ColourEditControl(parent, ColourEditPart::kDisc);
    });
  if (!qv::ui::IsControlClassRegistered(kColourBarClass))
    qv::ui::RegisterControlClass(kColourBarClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      return new ColourEditControl(parent, ColourEditPart::kBar);
    });
  if (!qv::ui::IsControlClassRegistered(kColourSwatchClass))
    qv::ui::RegisterControlClass(kColourSwatchClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      return new ColourEditControl(parent, ColourEditPart::kSwatch);
    });
}
const bool kColourEditControlsRegistered = (RegisterColourEditControls(), true);

}  // namespace

CColourEditDlg::CColourEditDlg(CWnd* parent) : KxDialog(kColourTemplate, parent) { RegisterColourEditControls(); }

void CColourEditDlg::Setup(int* red, int* green, int* blue) {
  // The pointers are kept for OnOK, so the caller's integers must outlive the dialog's run. A null
  // one counts as 0 and is skipped when storing.
  m_results[0] = red, m_results[1] = green, m_results[2] = blue;
  // A component out of range is brought to the nearest end: 300 starts as 255.
  m_red = red ? static_cast<unsigned>(std::clamp(*red, 0, 255)) : 0;
  m_green = green ? static_cast<unsigned>(std::clamp(*green, 0, 255)) : 0;
  m_blue = blue ? static_cast<unsigned>(std::clamp(*blue, 0, 255)) : 0;
  FromRgb();
}

int CColourEditDlg::PreviousColour() const {
  // Reads the caller's integers, which still hold the opening colour because nothing is written to
  // them before OnOK.
  if (!m_results[0] || !m_results[1] || !m_results[2]) return 0;
  return ((*m_results[0] & 0xFF) << 16) | ((*m_results[1] & 0xFF) << 8) | (*m_results[2] & 0xFF);
}

void CColourEditDlg::FromRgb() {
  float h, s, v;
  RgbToHsv(static_cast<int>(m_red), static_cast<int>(m_green), static_cast<int>(m_blue), h, s, v);
  // The casts cut fractions off, so a saturation of 0.5 becomes 127. A trip to the other group and
  // back can therefore shift a value, which is why the edited group is not recomputed.
  m_hue = static_cast<unsigned>(h);
  m_saturation = static_cast<unsigned>(s * 255);
  m_value = static_cast<unsigned>(v * 255);
}

void CColourEditDlg::FromHsv() {
  int r, g, b;
  // Saturation and value go in as shares of 255, hue in whole degrees.
  HsvToRgb(static_cast<float>(m_hue), m_saturation / 255.0f, m_value / 255.0f, r, g, b);
  m_red = static_cast<unsigned>(r), m_green = static_cast<unsigned>(g), m_blue = static_cast<unsigned>(b);
}

void CColourEditDlg::MarkerPoint(int& x, int& y) const {
  const double a = m_hue * kColourPi / 180.0;
  const int r = Radius();
  // Hue gives the direction and saturation the distance. Pixel rows grow downwards, hence the
  // minus for y: hue 90 at saturation 255 lies straight above the centre by the full radius.
  x = kDiscSide / 2 + static_cast<int>(std::cos(a) * r * m_saturation / 255.0);
  y = kDiscSide / 2 - static_cast<int>(std::sin(a) * r * m_saturation / 255.0);
}

bool CColourEditDlg::ClickDisc(int x, int y) {
  const int r = Radius();
  // Moves the origin to the disc's centre and turns y upwards, matching MarkerPoint.
  const int dx = x - r - 8, dy = r - y + 8;
  // A click on the rim or beyond changes nothing.
  if (dx * dx + dy * dy >= r * r) return false;
  float d = 0, a = 0;
  VectorToPolar(dx, dy, d, a);
  // Whatever turn the angle comes in, the loops bring it to 0 up to but not including 360: -90
  // becomes 270. Cutting the fraction then keeps the hue within 0 to 359.
  double degrees = a * 180.0 / kColourPi;
  while (degrees < 0) degrees += 360;
  while (degrees >= 360) degrees -= 360;
  m_hue = static_cast<unsigned>(degrees);
  // Half-way out gives 127. The value is left alone, so with a value of 0 the colour stays black
  // wherever the click falls.
  m_saturation = static_cast<unsigned>(d * 255 / r);
  FromHsv();
  Show();
  return true;
}

void CColourEditDlg::ClickBar(int x, int w) {
  // A bar no wider than its two margins would make the divisor zero or negative.
  if (w <= 8) return;
  // The left end of the scale gives 0 and the right end 255; a click in the margin beside it is
  // clamped to that end.
  m_value = static_cast<unsigned>(std::clamp((x - 4) * 255 / (w - 8), 0, 255));
  FromHsv();
  Show();
}

const Bmp32& CColourEditDlg::Disc() {
  // The picture depends on neither the chosen colour nor its value, so it is built at the first
  // paint and then reused.
  if (m_discBuilt) return m_disc;
  m_discBuilt = true;
  const int r = Radius();
  m_disc.ReInit(2 * r, 2 * r, 1.0, 1.0);
  for (int y = 0; y < 2 * r; ++y)
    for (int x = 0; x < 2 * r; ++x) {
      const int dx = x - r, dy = y - r;
      int colour = 0xFFFFFF;
      // The same strict test as in ClickDisc: pixels that stay white are not clickable.
      if (dx * dx + dy * dy < r * r) {
        float d = 0, a = 0;
        VectorToPolar(dx, dy, d, a);
        double degrees = a * 180.0 / kColourPi;
        while (degrees < 0) degrees += 360;
        while (degrees >= 360) degrees -= 360;
        int red, green, blue;
        // Drawn at full value, with saturation growing from 0 at the centre towards 1 at the rim.
        HsvToRgb(static_cast<float>(degrees), d / r, 1.0f, red, green, blue);
        colour = (red << 16) | (green << 8) | blue;
      }
      m_disc.SetPixel(x, y, colour);
    }
  return m_disc;
}

void CColourEditDlg::Show() {
  // The colour can be changed without a window; there is then nothing to refresh.
  if (!GetDialog()) return;
  // The earlier state is put back afterwards, so a call made while the flag is already set does
  // not clear it too soon.
  const bool busy = m_busy;
  m_busy = true;
  UpdateData(FALSE);
  m_busy = busy;
  for (int id : {IDC_DISC, IDC_VALUE_BAR, IDC_PREVIOUS, IDC_CURRENT})
    if (QWidget* w = GetDlgItemWidget(id)) w->update();
}

BOOL CColourEditDlg::OnInitDialog() {
  m_busy = true;
  KxDialog::OnInitDialog();
  for (int id : {IDC_DISC, IDC_VALUE_BAR, IDC_PREVIOUS, IDC_CURRENT})
    if (auto* control = dynamic_cast<ColourEditControl*>(GetDlgItemWidget(id))) {
      // The controls exist only after the base call, so this is the first moment they can be tied
      // to the dialog.
      control->owner = this;
      control->swatchId = id;
    }
  m_busy = false;
  return TRUE;
}

void CColourEditDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_RED, m_red);
  DDV_MinMaxUInt(pDX, m_red, 0, 255);
  DDX_Text(pDX, IDC_GREEN, m_green);
  DDV_MinMaxUInt(pDX, m_green, 0, 255);
  DDX_Text(pDX, IDC_BLUE, m_blue);
  DDV_MinMaxUInt(pDX, m_blue, 0, 255);
  DDX_Text(pDX, IDC_HUE, m_hue);
  // Hue ends at 359, since 360 would be the same direction as 0.
  DDV_MinMaxUInt(pDX, m_hue, 0, 359);
  DDX_Text(pDX, IDC_SATURATION, m_saturation);
  DDV_MinMaxUInt(pDX, m_saturation, 0, 255);
  DDX_Text(pDX, IDC_VALUE, m_value);
  DDV_MinMaxUInt(pDX, m_value, 0, 255);
}

BOOL CColourEditDlg::OnCommand(UINT id, UINT code) {
  // Changes caused by the dialog's own writing stop here; otherwise each refreshed field would
  // start another conversion.
  if (code != EN_CHANGE || m_busy) return KxDialog::OnCommand(id, code);
  const int i = static_cast<int>(id);
  const bool rgb = i == IDC_RED || i == IDC_GREEN || i == IDC_BLUE;
  const bool hsv = i == IDC_HUE || i == IDC_SATURATION || i == IDC_VALUE;
  if (!rgb && !hsv) return KxDialog::OnCommand(id, code);
  // The field as typed, kept to its range; a text that is not a number changes nothing yet.
  BOOL ok = FALSE;
  const UINT typed = GetDlgItemInt(i, &ok, FALSE);
  if (!ok) return TRUE;
  const unsigned limit = i == IDC_HUE ? 359u : 255u;
  // A hue of 400 is taken as 359, and 300 typed for red as 255.
  const unsigned v = std::min<unsigned>(typed, limit);
  switch (i) {
    case IDC_RED: m_red = v; break;
    case IDC_GREEN: m_green = v; break;
    case IDC_BLUE: m_blue = v; break;
    case IDC_HUE: m_hue = v; break;
    case IDC_SATURATION: m_saturation = v; break;
    default: m_value = v; break;
  }
  if (rgb)
    FromRgb();
  else
    FromHsv();
  // A typed value kept to its range is shown as kept, the other group follows.
  m_busy = true;
  // The field being typed in is rewritten only when its number was cut, so the user's text is
  // otherwise left undisturbed.
  for (int field : {IDC_RED, IDC_GREEN, IDC_BLUE, IDC_HUE, IDC_SATURATION, IDC_VALUE})
    if (field != i || typed > limit) {
      const unsigned shown = field == IDC_RED ? m_red : field == IDC_GREEN ? m_green : field == IDC_BLUE ? m_blue
                           : field == IDC_HUE ? m_hue : field == IDC_SATURATION ? m_saturation : m_value;
      SetDlgItemInt(field, shown, FALSE);
    }
  m_busy = false;
  // The previous colour's swatch is left out, as typing does not change it.
  for (int c : {IDC_DISC, IDC_VALUE_BAR, IDC_CURRENT})
    if (QWidget* w = GetDlgItemWidget(c)) w->update();
  return TRUE;
}

void CColourEditDlg::OnOK() {
  // A field that fails its check keeps the dialog open, with nothing stored yet.
  if (!UpdateData(TRUE)) return;
  if (m_results[0]) *m_results[0] = static_cast<int>(m_red);
  if (m_results[1]) *m_results[1] = static_cast<int>(m_green);
  if (m_results[2]) *m_results[2] = static_cast<int>(m_blue);
  EndDialog(IDOK);
}

// Has the signature of PhotraColourEditor. The references are changed only when OK is chosen; the
// window argument is not used.
bool CColourEditDlg::EditColour(QWidget*, int& red, int& green, int& blue) {
  CColourEditDlg dlg;
  dlg.Setup(&red, &green, &blue);
  return dlg.DoModal() == IDOK;
}

// The tool editor sheet and its three pages.
#include "toolsheet.h"

#include "columnvaluedlg.h"
#include "kxresources.h"
#include "toolra.h"
#include "toolramodule.h"
#include "tooltreectrl.h"
#include "toolwidgets.h"
#include "ui/dc.h"
#include "ui/msgbox.h"
#include "win/codepage.h"
#include "win/profile.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableWidget>

#include <cmath>
#include <cstdlib>
#include <cstring>

using qv::ui::Ctl;

namespace {

// Angles are kept in radians: 89 x pi / 180 = 1.55334. It is the largest half angle the angle
// field leaves on a cone, just short of the right angle where the tangent has no finite value.
constexpr double k89Degrees = 1.5533430342749535;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;

// ---- Templates --------------------------------------------------------------------------------

const qv::ui::ControlSpec kShapeControls[] = {
    {1008, Ctl::Edit, "&Name:"},
    {1037, Ctl::Edit, "&Reference:"},
    {1027, Ctl::Edit, "S&upplier:"},
    {1030, Ctl::Radio, "Conical", "Shape", nullptr, qv::ui::kGroup},
    {1033, Ctl::Radio, "Cylindrical", "Shape"},
    {1031, Ctl::Radio, "Bowl", "Shape"},
    {1034, Ctl::Radio, "Torical", "Shape"},
    {1035, Ctl::Radio, "Toriconical", "Shape"},
    {1038, Ctl::Radio, "Discretized shape", "Shape", nullptr, qv::ui::kHidden},
    {1040, Ctl::Radio, "Laser", "Shape"},
    {1041, Ctl::Radio, "Cutter", "Shape"},
    {1250, Ctl::Picture, nullptr, "Shape", nullptr, qv::ui::kNoLabel},
    {1036, Ctl::Custom, nullptr, "Preview", nullptr, qv::ui::kNoLabel | qv::ui::kGroup, kToolPreviewClass},
    {1024, Ctl::Picture, nullptr, "Dimensions", nullptr, qv::ui::kNoLabel},
    {1015, Ctl::Edit, "&Diameter:", "Dimensions"},
    {1016, Ctl::Edit, "&Angle:", "Dimensions"},
    {1018, Ctl::Edit, "&Tip width:", "Dimensions"},
    {1017, Ctl::Edit, "Corner &radius:", "Dimensions"},
    {1023, Ctl::Edit, "Pw0:", "Laser"},
    {1026, Ctl::Edit, "Tw0:", "Laser"},
    {1028, Ctl::Edit, "Pw1:", "Laser"},
    {1032, Ctl::Edit, "Tw1:", "Laser"},
    {1029, Ctl::Picture, nullptr, "Cutting", nullptr, qv::ui::kNoLabel},
    {1019, Ctl::Edit, "S&pindle speed:", "Cutting", "RPM"},
    {1020, Ctl::Edit, "Nominal &feed:", "Cutting", "/min"},
    {1021, Ctl::Edit, "P&lunge feed:", "Cutting", "/min"},
    {1022, Ctl::Edit, "Tool n&umber:", "Cutting"},
    {1075, Ctl::Check, "Automatic adjust", "Cutting"},
};
const qv::ui::DialogTemplate kShapeTemplate{134, "Tool's shape", kShapeControls};

const qv::ui::ControlSpec kTechControls[] = {
    {378, Ctl::Edit, "Max:", "Depth"},
    {417, Ctl::Edit, "Min:", "Depth"},
    {379, Ctl::Edit, "Of cut:", "Depth"},
    {381, Ctl::Edit, "Max:", "Cutting width"},
    {380, Ctl::Edit, "Min:", "Cutting width"},
    {391, Ctl::Edit, "Nominal speed:", "Feed rate", "/min"},
    {394, Ctl::Edit, "Fast speed:", "Feed rate", "/min"},
    {387, Ctl::Edit, "Max:", "Feed rate", "/min"},
    {386, Ctl::Edit, "Min:", "Feed rate", "/min"},
    {388, Ctl::Edit, "Going down:", "Feed rate", "/min"},
    {389, Ctl::Edit, "Plunge feed:", "Feed rate", "/min"},
    {384, Ctl::Edit, "Nominal:", "Spindle speed", "RPM"},
    {383, Ctl::Edit, "Max:", "Spindle speed", "RPM"},
    {382, Ctl::Edit, "Min:", "Spindle speed", "RPM"},
    {393, Ctl::Edit, "Cutting speed:", nullptr, "/min"},
    {418, Ctl::Edit, "Flying angle:"},
    {390, Ctl::Edit, "Vol. of chips:", nullptr, "\xc2\xb3/sec"},
    {419, Ctl::Edit, "Nb teeth:"},
    {392, Ctl::Edit, "Feed/teeth:"},
};
const qv::ui::DialogTemplate kTechTemplate{135, "Technologies", kTechControls};

const qv::ui::ControlSpec kTurretControls[] = {
    {1027, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kToolGridClass},
    {32773, Ctl::Button, "Initialize a column"},
    {1042, Ctl::Check, "Index = Corrector"},
};
const qv::ui::DialogTemplate kTurretTemplate{138, "Turret", kTurretControls};

// Radio index (= shape) of each shape button, in template order.
const int kShapeButtons[kToolShapeCount] = {1030, 1033, 1031, 1034, 1035, 1038, 1040, 1041};
// The dimensioned picture of each shape (control 1024), its dimensions named as the fields below it.
const UINT kDimensionPictures[kToolShapeCount] = {974, 975, 976, 977, 986, 1000, 994, 996};
// The picture of each shape: on its button and, small, beside the preview (control 1250). The
// discretized shape has no button.
const UINT kShapePictures[kToolShapeCount] = {966, 134, 138, 963, 962, 150, 991, 997};
// The picture beside the feed and spindle fields (control 1029): a laser's, a cutting tool's, a
// drag knife's.
const UINT kFeedPictures[3] = {995, 973, 999};

// The tool database's pictures are numbered as its own: installed in PICTURES/TOOLRA when another
// module gives the same number to another picture.
QImage ToolPicture(UINT id) { return KxFindModuleBitmapResource("TOOLRA", id); }

// The picture on the page's face: what it leaves transparent takes the colour behind the control,
// then it is scaled to the dialog.
void ShowPicture(KxPropertyPage* page, int control, UINT id) {
  auto* label = qobject_cast<QLabel*>(page->GetDlgItemWidget(control));
  // A control that is missing or is no label is passed over, so a page without that picture still
  // works.
  if (!label) return;
  QImage image = ToolPicture(id);
  if (!image.isNull() && image.hasAlphaChannel()) {
    QImage face(image.size(), QImage::Format_RGB32);
    face.fill(label->palette().color(label->backgroundRole()));
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // `face` is copied into `image`.
    QPainter(&face).drawImage(0, 0, image);
    image = face;
  }
  // A picture that could not be found clears the label; otherwise the picture of the previous
  // shape would stay beside the new shape's fields.
  label->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(KxDialog::AdjustBmp(page, image, 0, 0)));
}

bool IsShapeButton(UINT id) {
  for (int b : kShapeButtons)
    if (static_cast<UINT>(b) == id) return true;
  return false;
}

CString Trimmed(const CString& s) {
  // TrimBlanks changes its argument in place, so a copy is trimmed and the caller's text keeps its
  // blanks.
  CString t = s;
  CToolTreeCtrl::TrimBlanks(t);
  return t;
}

// Text fields of the record hold Windows-1252 bytes, while the dialog works in UTF-8. strnlen
// stops at the field size, so a field filled to its last byte without a NUL is read no further
// than its end.
CString TextOf(const char* field) {
  return CString(qv::Cp1252ToUtf8(std::string(field, strnlen(field, kToolTextSize))).c_str());
}

// The cast is unchecked: these pages must sit in a CToolSheet, whose constructor adds all three.
// They cannot be put into another kind of sheet, because Tool() reads the sheet's m_tool through
// this pointer.
CToolSheet* SheetOf(CPropertyPage* page) { return static_cast<CToolSheet*>(page->GetSheet()); }

// Runs a handler once: focus changes that the handler itself causes (a message box taking the
// focus) do not start it again.
class Busy {
 public:
  // The old value is taken before the flag is set, and the destructor puts it back rather than
  // clearing it. With two nested guards the inner one restores true, so the flag stays set until
  // the outer handler ends.
  explicit Busy(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
  ~Busy() { m_flag = m_was; }
  bool WasBusy() const { return m_was; }

 private:
  bool& m_flag;
  bool m_was;
};

}  // namespace

// ---- Shape page -------------------------------------------------------------------------------

CToolShapePage::CToolShapePage() : KxPropertyPage(kShapeTemplate) {}
CToolShapePage::~CToolShapePage() = default;

// The three pages edit the one record held by the sheet, with no copy of it per page. What one
// page writes is what another finds when it next loads its fields.
BdOTool& CToolShapePage::Tool() { return SheetOf(this)->m_tool; }

// Loading goes from record to members to controls, saving from controls to members to record. The
// members are working copies: code that changes the record directly must call UpdateData(FALSE)
// afterwards, or the next save writes the old member values over the change.
void CToolShapePage::DoDataExchange(CDataExchange* pDX) {
  TOutil& t = *Tool().GetToolData();
  if (!pDX->m_bSaveAndValidate) {
    m_shape = t.Type;
    m_diameter = t.Diametre;
    m_angle = t.Angle;
    m_tip = t.Troncature;
    m_radius = t.RayonConge;
    m_feed = t.FNominal;
    m_plunge = t.FPlg;
    m_reference = TextOf(t.Reference);
    m_supplier = TextOf(t.Fournisseur);
    m_spindle = t.SNominal;
    m_name = Tool().GetToolName();
    m_toolNumber = t.TableNumero[0];
    // For these two shapes the first two Echelle entries carry the four values: Z the Pw and R the
    // Tw of each pair. Loading already sets the count to 2, so the record says two entries are in
    // use even if nothing is edited.
    if (m_shape == BdO_Laser || m_shape == BdO_Cutter) {
      t.NbValEchelle = 2;
      m_pw0 = t.Echelle[0].Z;
      m_tw0 = t.Echelle[0].R;
      m_pw1 = t.Echelle[1].Z;
      m_tw1 = t.Echelle[1].R;
    }
  }
  KxPropertyPage::DoDataExchange(pDX);
  DDX_Angle(pDX, 1016, m_angle);
  DDX_Length(pDX, 1017, m_radius);
  DDX_Length(pDX, 1015, m_diameter);
  DDX_Length(pDX, 1020, m_feed);
  // The value is the position within the radio group that starts at 1030. The hidden button 1038
  // has to stay in the template as position 5, so that laser (1040) stays 6 and cutter (1041)
  // stays 7.
  DDX_Radio(pDX, 1030, m_shape);
  DDX_Text(pDX, 1008, m_name);
  DDX_Length(pDX, 1018, m_tip);
  DDX_Text(pDX, 1037, m_reference);
  DDX_Text(pDX, 1027, m_supplier);
  DDX_Text(pDX, 1019, m_spindle);
  DDX_Text(pDX, 1022, m_toolNumber);
  DDX_Check(pDX, 1075, m_autoAdjust);
  DDX_Length(pDX, 1021, m_plunge);
  DDX_Text(pDX, 1028, m_pw1);
  DDX_Text(pDX, 1026, m_tw0);
  DDX_Text(pDX, 1032, m_tw1);
  DDX_Text(pDX, 1023, m_pw0);
  // A cone's half angle lies strictly between 0 and 180 degrees (tan(0) would divide its height).
  // Checked when the tool already had an angle to edit: choosing a cone for a tool of another
  // shape brings the angle field up first, and the next exchange checks what the user gives it.
  const bool conical = m_shape == BdO_Conique || m_shape == BdO_ToriConique;
  // t.Type still holds the shape from before this exchange, as the record is written further down.
  // Moving that write above this line would make the old and the new shape look the same.
  const bool wasConical = t.Type == BdO_Conique || t.Type == BdO_ToriConique;
  // The range is tested as a negated "inside" condition so that a NaN, for which each comparison
  // is false, is refused as well.
  if (pDX->m_bSaveAndValidate && conical && wasConical && !(m_angle.GetValue() > 0.0 && m_angle.GetValue() < kPi)) {
    // Other fields have been exchanged since the angle, so the angle field is made the current one
    // again; the message and the focus then go to it.
    pDX->PrepareEditCtrl(1016);
    // The range is open: an out-of-range value stands in so that the field's range message shows
    // both bounds and the exchange fails on the field.
    DDV_Angle(pDX, CAngleValue(std::nan("")), 0.0, kPi);
  }
  if (pDX->m_bSaveAndValidate) {
    Tool().SetToolName(m_name);
    t.Type = m_shape;
    t.Diametre = m_diameter;
    t.Angle = m_angle;
    t.Troncature = m_tip;
    t.RayonConge = m_radius;
    t.FNominal = m_feed;
    // This is the reverse of TextOf: the dialog's UTF-8 goes back to the Windows-1252 of the
    // record.
    SetToolText(t.Reference, qv::Utf8ToCp1252(m_reference.Utf8()).c_str());
    SetToolText(t.Fournisseur, qv::Utf8ToCp1252(m_supplier.Utf8()).c_str());
    t.SNominal = m_spindle;
    t.TableNumero[0] = m_toolNumber;
    t.FPlg = m_plunge;
    if (m_shape == BdO_Laser || m_shape == BdO_Cutter) {
      t.NbValEchelle = 2;
      t.Echelle[0].Z = m_pw0;
      t.Echelle[0].R = m_tw0;
      t.Echelle[1].Z = m_pw1;
      t.Echelle[1].R = m_tw1;
    }
  }
}

BOOL CToolShapePage::OnInitDialog() {
  // While the flag is set OnCommand ignores notifications, so filling the controls during start-up
  // does not run the click and name handlers.
  Busy busy(m_busy);
  KxPropertyPage::OnInitDialog();
  if (auto* preview = dynamic_cast<ToolPreviewFrame*>(GetDlgItemWidget(1036)))
    preview->m_paint = [this](QPainter& p, const QRect& area) { PaintPreview(p, area); };
  // Each dimension field passes its own id, because the handler corrects the other dimensions
  // differently depending on which one was edited.
  for (int id : {1015, 1016, 1017, 1018})
    OnFocusOut(GetDlgItemWidget(id), [this, id] { OnDimensionKillFocus(id); });
  OnFocusOut(GetDlgItemWidget(1019), [this] { OnSpindleKillFocus(); });
  OnFocusOut(GetDlgItemWidget(1020), [this] { OnFeedKillFocus(); });
  OnFocusOut(GetDlgItemWidget(1021), [this] { OnPlungeKillFocus(); });
  OnFocusOut(GetDlgItemWidget(1022), [this] { OnToolNumberKillFocus(); });
  ShowShapeButtons();
  UpdateData(TRUE);
  // LimitShapes may replace the shape of a new tool and reload m_shape, so it comes before
  // RefreshShape, which picks fields and pictures by m_shape.
  LimitShapes();
  RefreshShape();
  EnableOk();
  return TRUE;
}

BOOL CToolShapePage::OnCommand(UINT id, UINT code) {
  // A handler is at work and is changing controls itself; the notifications this causes are
  // dropped instead of starting a second exchange in the middle of the first.
  if (m_busy) return FALSE;
  if (IsShapeButton(id) && code == BN_CLICKED) {
    OnShapeClicked();
    return TRUE;
  }
  if (id == 1075 && code == BN_CLICKED) {
    UpdateData(TRUE);
    return TRUE;
  }
  if (id == 1008 && code == EN_CHANGE) {
    OnNameChanged();
    return TRUE;
  }
  return KxPropertyPage::OnCommand(id, code);
}

void CToolShapePage::OnOK() {
  // A name made of blanks counts as none, and the page's normal OK handling is then skipped. This
  // backs up the disabled OK button with the same test.
  if (!Trimmed(Tool().GetToolName()).IsEmpty()) KxPropertyPage::OnOK();
}

// The test reads the name in the record, not the edit field, so a caller has to store the name
// first, as OnNameChanged does.
void CToolShapePage::EnableOk() { SheetOf(this)->EnableOk(!Trimmed(Tool().GetToolName()).IsEmpty()); }

void CToolShapePage::OnNameChanged() {
  // Only the name is read here: a half-typed number elsewhere must not interrupt the typing.
  CString name;
  GetDlgItemText(1008, name);
  m_name = name;
  Tool().SetToolName(name);
  EnableOk();
}

// Bit n of the mask allows shape n. With mask 0x42 the bits 1 and 6 are set: the cylindrical and
// laser buttons are shown, and `first` becomes 1. Shape 5, the discretized one, is left out of the
// loop because its button is hidden in the template.
void CToolShapePage::LimitShapes() {
  int first = -1;
  for (int shape : {0, 1, 2, 3, 4, 6, 7}) {
    bool allowed = (m_shapeMask & (1u << shape)) != 0;
    ShowControl(this, kShapeButtons[shape], allowed);
    if (allowed && first < 0) first = shape;
  }
  TOutil& t = *Tool().GetToolData();
  // The type is range-checked before the shift, since shifting by a negative count or by the full
  // width of the integer is undefined.
  bool allowed = t.Type >= 0 && t.Type < 31 && (m_shapeMask & (1u << t.Type)) != 0;
  // Only a tool without a name is moved to the first allowed shape. A named tool keeps its shape
  // even when the mask excludes it, so opening an existing tool does not change its geometry.
  // UpdateData(FALSE) then brings the new type into m_shape.
  if (Trimmed(Tool().GetToolName()).IsEmpty() && !allowed && first >= 0) {
    t.Type = first;
    UpdateData(FALSE);
  }
}

// One row per shape number, in the order of the shape buttons, tells which fields apply. Row 4
// (toriconical) shows diameter, angle, tip and radius; row 7 (cutter) shows just the four Pw/Tw
// fields. A number outside the table uses row 0, which avoids reading past its end.
void CToolShapePage::ShowShapeFields(int shape) {
  struct Row {
    bool diameter, angle, tip, radius, laser;
  };
  static const Row kRows[kToolShapeCount] = {
      {true, true, true, false, false},   {true, false, false, false, false}, {true, false, false, true, false},
      {true, false, false, true, false},  {true, true, true, true, false},    {false, false, false, false, false},
      {true, false, false, false, true},  {false, false, false, false, true}};
  const Row& r = kRows[shape >= 0 && shape < kToolShapeCount ? shape : 0];
  ShowControl(this, 1015, r.diameter);
  ShowControl(this, 1016, r.angle);
  ShowControl(this, 1018, r.tip);
  ShowControl(this, 1017, r.radius);
  for (int id : {1023, 1026, 1028, 1032}) ShowControl(this, id, r.laser);
  ShowPicture(this, 1029, kFeedPictures[shape == BdO_Laser ? 0 : shape == BdO_Cutter ? 2 : 1]);
}

void CToolShapePage::RefreshShape() {
  // The clamped number serves as index into the picture tables; a type outside the range shows the
  // conical pictures, while m_shape itself keeps its value.
  const int shape = m_shape >= 0 && m_shape < kToolShapeCount ? m_shape : 0;
  ShowPicture(this, 1024, kDimensionPictures[shape]);
  ShowShapeFields(m_shape);
  // A discretized tool has its profile in the record, not in the dimension fields. With all shape
  // buttons disabled it cannot be turned into another shape by a click.
  if (m_shape == BdO_Discretise)
    for (int id : kShapeButtons)
      if (CWnd* w = GetDlgItem(id)) w->EnableWindow(FALSE);
  ShowPicture(this, 1250, kShapePictures[shape]);
  if (QWidget* preview = GetDlgItemWidget(1036)) preview->update();
}

void CToolShapePage::ShowShapeButtons() {
  // Push-like buttons showing the shape's picture, its name beside it and in the tip.
  for (int shape = 0; shape < kToolShapeCount; ++shape) {
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItemWidget(kShapeButtons[shape]));
    const QImage picture = ToolPicture(kShapePictures[shape]);
    // Without its picture a button stays an ordinary radio button with its text, so the shape can
    // still be chosen.
    if (!button || picture.isNull()) continue;
    button->setIcon(QIcon(QPixmap::fromImage(picture)));
    button->setIconSize(picture.size());
    button->setToolTip(button->text());
    button->setProperty("qvAutoTip", false);
    button->setStyleSheet(
        "QRadioButton { border: 1px solid palette(mid); border-radius: 3px; padding: 2px 6px 2px 2px; }"
        "QRadioButton:checked { border: 2px solid palette(highlight); background: palette(base); }"
        "QRadioButton::indicator { width: 0px; height: 0px; }");
  }
}

// Makes the four dimensions agree with m_shape. The record must already hold the fields' values,
// so callers run UpdateData(TRUE) first; the corrected record is shown again at the end. Example:
// a torical tool with D = 10 and R = 2 gets the flat T = 10 - 2 x 2 = 6, and a bowl with D = 10
// gets R = 5 and T = 0.
void CToolShapePage::ApplyShapeRules() {
  TOutil& t = *Tool().GetToolData();
  // These are references into the record, so each assignment below changes the tool itself.
  double &D = t.Diametre, &A = t.Angle, &T = t.Troncature, &R = t.RayonConge;
  switch (m_shape) {
    case BdO_Conique:
      // A cone with angle 0 has straight sides, so its tip is as wide as its diameter. With
      // another angle the tip stays as entered.
      if (A == 0) T = D;
      R = 0;
      break;
    case BdO_Cylindrique:
    case BdO_Laser:
      T = D;
      R = 0;
      A = 0;
      if (m_shape == BdO_Laser) t.NbValEchelle = 2;
      break;
    case BdO_Bol:
      R = D / 2;
      A = 0;
      T = 0;
      break;
    case BdO_Torique:
      T = D - 2 * R;
      A = 0;
      break;
    case BdO_ToriConique:
      // With angle 0 the sides are straight and the flat is what the two corner radii leave: D =
      // 10 and R = 2 give T = 6.
      if (A == 0) T = D - 2 * R;
      break;
    case BdO_Cutter:
      // A cutter has no round section; its values are the Pw/Tw pairs, so dimensions left from the
      // previous shape are cleared.
      D = A = T = R = 0;
      break;
    default:
      break;
  }
  // The lengths already machined belong to the tool's use, not to its geometry: they stay.
  double used[kTurretPositions];
  std::memcpy(used, t.TableLUsi, sizeof used);
  OutilRecalValUsinage(&t);
  std::memcpy(t.TableLUsi, used, sizeof used);
  UpdateData(FALSE);
}

// The depth of cut becomes the height that OutilGetH gives for the tool, and the limits move only
// if it passes them. With a height of 30, a maximum of 20 becomes 60 and a minimum of 40 becomes
// 15; a maximum of 50 and a minimum of 5 would stay.
void CToolShapePage::UpdateDepths() {
  TOutil& t = *Tool().GetToolData();
  t.ProfondeurPasse = OutilGetH(&t);
  if (t.ProfondeurPasse > t.ProfondeurMax) t.ProfondeurMax = 2 * t.ProfondeurPasse;
  if (t.ProfondeurMin > t.ProfondeurPasse) t.ProfondeurMin = t.ProfondeurPasse / 2;
  UpdateData(FALSE);
}

void CToolShapePage::OnShapeClicked() {
  Busy busy(m_busy);
  // The old type has to be read before UpdateData(TRUE), which writes the new one into the record.
  int before = Tool().GetToolData()->Type;
  if (!UpdateData(TRUE)) return;
  if (Tool().GetToolData()->Type == before) return;  // the shape did not change
  // The order matters: the rules first settle the dimensions for the new shape, and UpdateDepths
  // then takes the height from the settled record.
  ApplyShapeRules();
  RefreshShape();
  UpdateDepths();
}

// Runs when a dimension field loses the focus. The branch for the edited field restores the
// relation between the dimensions, mainly 2R + T <= D, by moving another one; ApplyShapeRules then
// derives what the shape fixes, and the depths follow.
void CToolShapePage::OnDimensionKillFocus(int id) {
  Busy busy(m_busy);
  if (busy.WasBusy()) return;
  TOutil& t = *Tool().GetToolData();
  // The comparison below reads four doubles in a row starting at Diametre, so this list must keep
  // the order in which Diametre, Angle, Troncature and RayonConge lie in TOutil, and nothing may
  // be inserted between them there.
  const double before[4] = {t.Diametre, t.Angle, t.Troncature, t.RayonConge};
  if (!UpdateData(TRUE)) return;
  // Leaving a field without changing its value changes nothing else.
  if (std::memcmp(before, &t.Diametre, sizeof before) == 0) return;
  // From here on the record is changed and the members are out of date until ApplyShapeRules
  // reloads them.
  double &D = t.Diametre, &A = t.Angle, &T = t.Troncature, &R = t.RayonConge;
  switch (id) {
    case 1016:
      if (m_shape == BdO_Conique || m_shape == BdO_ToriConique) {
        // Written as a negation so that a NaN becomes 0 like a negative angle.
        if (!(A >= 0)) A = 0;
        // The exchange accepts a half angle up to 180 degrees; here it is brought down, so an
        // entry of 120 becomes 89 degrees.
        if (A > k89Degrees) A = k89Degrees;
      }
      break;
    case 1017:
      if (R < 0) R = 0;
      // The diameter grows with the radius: for D = 10 a radius of 8 gives D = 16. A radius of 3
      // leaves D at 10, and ApplyShapeRules then sets R back to 5, since a bowl's radius is half
      // its diameter.
      if (m_shape == BdO_Bol) {
        if (R == 0) R = D / 2;
        if (2 * R > D) D = 2 * R;
      } else if (m_shape == BdO_Torique) {
        // The flat is kept and the tool widens: T = 6, D = 10 and a new R = 3 need 2 x 3 + 6 = 12,
        // so D becomes 12.
        if (2 * R + T > D) D = 2 * R + T;
      } else if (m_shape == BdO_ToriConique) {
        if (2 * R + T > D) D = 2 * R + T;
        if (A == 0 && 2 * R + T < D) T = D - 2 * R;
      }
      break;
    case 1015:
      // A negative diameter is replaced by a tiny positive one before the other dimensions are
      // derived from it.
      if (D < 0) D = 0.001;
      if (m_shape == BdO_Conique) {
        // The tip is the lower bound of a cone's diameter: with T = 6 an entry of 4 becomes 6.
        if (D < T) D = T;
      } else if (m_shape == BdO_Cylindrique || m_shape == BdO_Laser) {
        T = D;
      } else if (m_shape == BdO_Bol) {
        R = D / 2;
      } else if (m_shape == BdO_Torique) {
        // The radius fills what the flat leaves: D = 12 and T = 6 give R = 3. When the diameter is
        // smaller than the flat, the flat goes to 0, so D = 4 gives R = 2 instead of a negative
        // radius.
        if (D < T) T = 0;
        R = (D - T) / 2;
      } else if (m_shape == BdO_ToriConique) {
        if (D < T) T = 0;
        // The radius shrinks when it no longer fits: D = 10, T = 4 and R = 4 would need 12, so R
        // becomes 3. With a slope a smaller radius may stay; with angle 0 the next line enlarges
        // it until 2R + T equals D.
        if (2 * R + T > D) R = (D - T) / 2;
        if (A == 0 && 2 * R + T < D) R = (D - T) / 2;
      }
      break;
    case 1018:
      if (m_shape == BdO_Conique && D < T) D = T;
      if (m_shape == BdO_ToriConique) {
        // Here the edited tip is kept and the diameter gives way: T = 8 and R = 2 with D = 10 give
        // D = 12.
        if (2 * R + T > D) D = 2 * R + T;
        if (A == 0 && 2 * R + T < D) R = (D - T) / 2;
      }
      if ((m_shape == BdO_Conique || m_shape == BdO_Torique) && 2 * R + T > D) D = 2 * R + T;
      break;
    default:
      break;
  }
  ApplyShapeRules();
  UpdateDepths();
  // The preview draws from the members, so it is refreshed after the last UpdateData(FALSE).
  if (QWidget* preview = GetDlgItemWidget(1036)) preview->update();
}

// Leaving the field sets both spindle limits to the nominal speed, whatever the "Automatic adjust"
// box says: 12000 gives a minimum and a maximum of 12000.
void CToolShapePage::OnSpindleKillFocus() {
  Busy busy(m_busy);
  if (busy.WasBusy() || !UpdateData(TRUE)) return;
  TOutil& t = *Tool().GetToolData();
  t.SMin = t.SMax = t.SNominal;
  UpdateData(FALSE);
}

void CToolShapePage::OnFeedKillFocus() {
  Busy busy(m_busy);
  if (busy.WasBusy() || !UpdateData(TRUE)) return;
  TOutil& t = *Tool().GetToolData();
  // With automatic adjustment the other feeds follow the nominal one: 1000 gives 5000 fast, 1000
  // for minimum and maximum, and 500 for plunge and going down. Without it just the entered feed
  // changes.
  if (m_autoAdjust) {
    t.FRapide = 5 * t.FNominal;
    t.FMin = t.FMax = t.FNominal;
    t.FPlg = t.FDes = t.FNominal / 2;
  }
  UpdateData(FALSE);
}

void CToolShapePage::OnPlungeKillFocus() {
  Busy busy(m_busy);
  if (busy.WasBusy() || !UpdateData(TRUE)) return;
  TOutil& t = *Tool().GetToolData();
  // The inverse of OnFeedKillFocus: a plunge feed of 300 gives 600 nominal, 3000 fast and 300
  // going down. Both handlers must use the same factors, because they also run when a field is
  // left unchanged and would otherwise shift each other's values.
  if (m_autoAdjust) {
    t.FNominal = 2 * t.FPlg;
    t.FRapide = 5 * t.FNominal;
    t.FMin = t.FMax = t.FNominal;
    t.FDes = t.FNominal / 2;
  }
  UpdateData(FALSE);
}

void CToolShapePage::OnToolNumberKillFocus() {
  Busy busy(m_busy);
  if (busy.WasBusy() || !UpdateData(TRUE)) return;
  TOutil& t = *Tool().GetToolData();
  t.TableNumero[0] = m_toolNumber;
  // The number belongs to turret position 1, index 0. The link flag can be read here before the
  // turret page was ever shown, because the sheet loads it from the profile before the dialog
  // opens.
  if (SheetOf(this)->m_turretPage.m_indexIsCorrector) t.TableCorrecteur[0] = m_toolNumber;
  UpdateData(FALSE);
}

// A discretized tool is drawn from the profile in the record; the other shapes are drawn from the
// members, that is from the values of the last exchange, not from half-typed text.
void CToolShapePage::PaintPreview(QPainter& p, const QRect& area) {
  const TOutil& t = *Tool().GetToolData();
  if (t.Type == BdO_Discretise) {
    DrawDiscretisedProfile(p, area, t);
    return;
  }
  DrawToolProfile(p, area, m_shape, m_diameter, m_angle, m_tip, m_radius);
}

// ---- Technology page ----------------------------------------------------------------------------

CToolTechPage::CToolTechPage() : KxPropertyPage(kTechTemplate) {}
CToolTechPage::~CToolTechPage() = default;

BdOTool& CToolTechPage::Tool() { return SheetOf(this)->m_tool; }

// Nominal feed, plunge feed and spindle speed are fields of the shape page too, and each page has
// its own member for them. A page has to be reloaded after the other one changed the record;
// saving it with old members would undo that change.
void CToolTechPage::DoDataExchange(CDataExchange* pDX) {
  TOutil& t = *Tool().GetToolData();
  if (!pDX->m_bSaveAndValidate) {
    m_limitAngle = t.AngleLimite;
    m_feedPerTooth = t.AvanceParDent;
    m_widthMax = t.EpaisseurPasseMax;
    m_widthMin = t.EpaisseurPasseMin;
    m_teeth = t.NombreDents;
    m_depthMax = t.ProfondeurMax;
    m_depthMin = t.ProfondeurMin;
    m_depthOfCut = t.ProfondeurPasse;
    m_spindleMax = t.SMax;
    m_spindleMin = t.SMin;
    m_cuttingSpeed = t.VitesseCoupe;
    m_feedDown = t.FDes;
    m_feedMax = t.FMax;
    m_feedMin = t.FMin;
    m_feedPlunge = t.FPlg;
    m_chips = t.VolumeCopeau;
    m_feedNominal = t.FNominal;
    m_feedFast = t.FRapide;
    m_spindle = t.SNominal;
  }
  KxPropertyPage::DoDataExchange(pDX);
  DDX_Angle(pDX, 418, m_limitAngle);
  // The check stands directly after the exchange of field 418, so that a failure is reported on
  // that field. The limit angle may run from 0 to 90 degrees.
  DDV_Angle(pDX, m_limitAngle, 0.0, kHalfPi);
  DDX_Length(pDX, 392, m_feedPerTooth);
  DDX_Length(pDX, 381, m_widthMax);
  DDX_Length(pDX, 380, m_widthMin);
  DDX_Text(pDX, 419, m_teeth);
  DDX_Length(pDX, 378, m_depthMax);
  DDX_Length(pDX, 417, m_depthMin);
  DDX_Length(pDX, 379, m_depthOfCut);
  DDX_Text(pDX, 383, m_spindleMax);
  DDX_Text(pDX, 382, m_spindleMin);
  DDX_Length(pDX, 393, m_cuttingSpeed);
  DDX_Length(pDX, 388, m_feedDown);
  DDX_Length(pDX, 387, m_feedMax);
  DDX_Length(pDX, 386, m_feedMin);
  DDX_Length(pDX, 389, m_feedPlunge);
  DDX_Length(pDX, 390, m_chips);
  DDX_Length(pDX, 391, m_feedNominal);
  DDX_Length(pDX, 394, m_feedFast);
  DDX_Text(pDX, 384, m_spindle);
  if (pDX->m_bSaveAndValidate) {
    t.AngleLimite = m_limitAngle;
    t.AvanceParDent = m_feedPerTooth;
    t.EpaisseurPasseMax = m_widthMax;
    t.EpaisseurPasseMin = m_widthMin;
    t.NombreDents = m_teeth;
    t.ProfondeurMax = m_depthMax;
    t.ProfondeurMin = m_depthMin;
    t.ProfondeurPasse = m_depthOfCut;
    t.SMax = m_spindleMax;
    t.SMin = m_spindleMin;
    t.VitesseCoupe = m_cuttingSpeed;
    t.FDes = m_feedDown;
    t.FMax = m_feedMax;
    t.FMin = m_feedMin;
    t.FPlg = m_feedPlunge;
    t.VolumeCopeau = m_chips;
    t.FNominal = m_feedNominal;
    t.FRapide = m_feedFast;
    t.SNominal = m_spindle;
  }
}

BOOL CToolTechPage::OnInitDialog() {
  KxPropertyPage::OnInitDialog();
  for (int id : {378, 379, 417}) OnFocusOut(GetDlgItemWidget(id), [this, id] { OnDepthKillFocus(id); });
  return TRUE;
}

void CToolTechPage::OnOK() {
  if (!Trimmed(Tool().GetToolName()).IsEmpty()) KxPropertyPage::OnOK();
}

// Keeps minimum <= depth of cut <= maximum by moving the limits, not the depth of cut. With a cut
// of 10, a maximum of 8 becomes 20 and a minimum of 12 becomes 5. A maximum typed below the cut is
// therefore raised again.
void CToolTechPage::OnDepthKillFocus(int id) {
  Busy busy(m_busy);
  if (busy.WasBusy() || !UpdateData(TRUE)) return;
  TOutil& t = *Tool().GetToolData();
  if ((id == 378 || id == 379) && t.ProfondeurPasse > t.ProfondeurMax) t.ProfondeurMax = 2 * t.ProfondeurPasse;
  if ((id == 379 || id == 417) && t.ProfondeurMin > t.ProfondeurPasse) t.ProfondeurMin = t.ProfondeurPasse / 2;
  UpdateData(FALSE);
}

// ---- Turret page ------------------------------------------------------------------------------

namespace {

// The grid's in-place editor: Enter and the arrows commit and move; Tab closes it keeping what was
// typed, the cell staying current; Escape reverts the cell (a cancel is no commit).
class TurretDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Set by the page after construction; while it is null, keys get the standard handling.
  QTableWidget* m_grid = nullptr;

  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && m_grid) {
      auto* key = static_cast<QKeyEvent*>(event);
      int dr = 0, dc = 0;
      switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down: dr = 1; break;
        case Qt::Key_Up: dr = -1; break;
        case Qt::Key_Left: dc = -1; break;
        case Qt::Key_Right: dc = 1; break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab: break;
        default: return QStyledItemDelegate::eventFilter(object, event);
      }
      auto* editor = qobject_cast<QWidget*>(object);
      // The text is committed while the editor still exists; then the editor closes, and the
      // current cell moves last. NoHint keeps the view from moving to another cell on its own in
      // addition to MoveCurrent.
      emit commitData(editor);
      emit closeEditor(editor, QAbstractItemDelegate::NoHint);
      MoveCurrent(m_grid, dr, dc);
      // The key is consumed, so the left and right arrows leave the cell instead of moving the
      // text cursor.
      return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

  // The target is held inside the grid: Enter on the last row stays there, and with no current
  // cell (row -1) a step down gives row 0. The grid needs at least one row and one column, since
  // the clamp's upper bound must not be below 0; FillGrid provides them.
  static void MoveCurrent(QTableWidget* grid, int dr, int dc) {
    int row = std::clamp(grid->currentRow() + dr, 0, grid->rowCount() - 1);
    int col = std::clamp(grid->currentColumn() + dc, 0, grid->columnCount() - 1);
    grid->setFocus();
    grid->setCurrentCell(row, col);
  }
};

// Enter on the grid outside the editor moves to the next row (keys typed in the editor go to the
// editor, not to the grid).
class GridKeys : public QObject {
 public:
  // The grid is the parent and deletes the filter with itself, so nobody else has to own it.
  explicit GridKeys(QTableWidget* grid) : QObject(grid), m_grid(grid) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      TurretDelegate::MoveCurrent(m_grid, 1, 0);
      return true;
    }
    return false;
  }

 private:
  QTableWidget* m_grid;
};

}  // namespace

CToolTurretPageGrid::CToolTurretPageGrid() : KxPropertyPage(kTurretTemplate) {}
CToolTurretPageGrid::~CToolTurretPageGrid() = default;

BdOTool& CToolTurretPageGrid::Tool() { return SheetOf(this)->m_tool; }

// Null when the control does not exist or is no table; callers test for it.
QTableWidget* CToolTurretPageGrid::Grid() const { return qobject_cast<QTableWidget*>(GetDlgItemWidget(1027)); }

// Just the check box is exchanged here. The cells need no save step, because CommitCell writes
// each accepted edit straight into the record.
void CToolTurretPageGrid::DoDataExchange(CDataExchange* pDX) {
  KxPropertyPage::DoDataExchange(pDX);
  DDX_Check(pDX, 1042, m_indexIsCorrector);
}

BOOL CToolTurretPageGrid::OnInitDialog() {
  KxPropertyPage::OnInitDialog();
  QTableWidget* grid = Grid();
  if (grid) {
    auto* delegate = new TurretDelegate(grid);
    delegate->m_grid = grid;
    grid->setItemDelegate(delegate);
    grid->installEventFilter(new GridKeys(grid));
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                          QAbstractItemView::EditKeyPressed);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // This signal also comes when the program sets a cell's text; m_filling tells the two apart,
    // so that only the user's edits are committed. Qt counts rows and columns from 0, CommitCell
    // from 1.
    QObject::connect(grid, &QTableWidget::itemChanged, grid, [this](QTableWidgetItem* item) {
      if (m_filling) return;
      m_cellText = item->text().toStdString();
      CommitCell(item->row() + 1, item->column() + 1, m_cellText);
    });
    // A double click on a heading opens no editor: it beeps.
    auto beep = [](int) { MessageBeep(0); };
    QObject::connect(grid->horizontalHeader(), &QHeaderView::sectionDoubleClicked, grid, beep);
    QObject::connect(grid->verticalHeader(), &QHeaderView::sectionDoubleClicked, grid, beep);
    QObject::connect(grid, &QWidget::customContextMenuRequested, grid, [this, grid](const QPoint& at) {
      QMenu menu(grid);
      QAction* init = menu.addAction(QStringLiteral("Initialize a column"));
      menu.addSeparator();
      QAction* link = menu.addAction(QStringLiteral("Index = Corrector"));
      link->setCheckable(true);
      link->setChecked(m_indexIsCorrector != 0);
      // Closing the menu without a choice gives null, which matches neither action.
      QAction* chosen = menu.exec(grid->viewport()->mapToGlobal(at));
      if (chosen == init) OnInitializeColumn();
      else if (chosen == link) OnIndexIsCorrector();
    });
  }
  FillGrid();
  UpdateData(FALSE);
  return TRUE;
}

BOOL CToolTurretPageGrid::OnSetActive() {
  // The tool number on the shape page changes position 1 of the tables, so the grid is filled
  // again each time the page comes up.
  FillGrid();
  return KxPropertyPage::OnSetActive();
}

BOOL CToolTurretPageGrid::OnKillActive() { return KxPropertyPage::OnKillActive(); }

void CToolTurretPageGrid::OnOK() {
  if (!Trimmed(Tool().GetToolName()).IsEmpty()) KxPropertyPage::OnOK();
}

BOOL CToolTurretPageGrid::OnCommand(UINT id, UINT code) {
  if (id == 32773 && code == BN_CLICKED) {
    OnInitializeColumn();
    return TRUE;
  }
  if (id == 1042 && code == BN_CLICKED) {
    UpdateData(TRUE);
    return TRUE;
  }
  return KxPropertyPage::OnCommand(id, code);
}

// Row and column count from 1. The flag keeps setText from coming back through itemChanged into
// CommitCell, which itself calls this method. It is cleared at the end, not restored, so a caller
// cannot rely on its own m_filling lasting beyond this call.
void CToolTurretPageGrid::SetCell(int row, int col, const CString& text) {
  QTableWidget* grid = Grid();
  if (!grid) return;
  m_filling = true;
  QTableWidgetItem* item = grid->item(row - 1, col - 1);
  // A table cell has no item until one is set, so the first filling creates them and later ones
  // reuse them.
  if (!item) {
    item = new QTableWidgetItem;
    grid->setItem(row - 1, col - 1, item);
  }
  item->setText(QString::fromStdString(text.Utf8()));
  m_filling = false;
}

void CToolTurretPageGrid::FillGrid() {
  QTableWidget* grid = Grid();
  if (!grid) return;
  m_filling = true;
  grid->setRowCount(kTurretPositions);
  grid->setColumnCount(4);
  QStringList headings;
  for (UINT id = kIdsColToolIndex; id < kIdsColToolIndex + 4; ++id)
    headings << QString::fromStdString(ToolraString(id).Utf8());
  grid->setHorizontalHeaderLabels(headings);
  QStringList rows;
  for (int r = 1; r <= kTurretPositions; ++r) rows << QString::number(r);
  grid->setVerticalHeaderLabels(rows);
  m_filling = false;
  const TOutil& t = *Tool().GetToolData();
  for (int r = 1; r <= kTurretPositions; ++r) {
    CString n, c;
    n.Format("%d", t.TableNumero[r - 1]);
    c.Format("%d", t.TableCorrecteur[r - 1]);
    SetCell(r, 1, n);
    SetCell(r, 2, c);
    SetCell(r, 3, CLengthValue(t.TableLMax[r - 1]).Format());
    SetCell(r, 4, CLengthValue(t.TableLUsi[r - 1]).Format());
  }
}

// Writes one cell's text into the record and shows it. Columns 1 and 2 are the whole numbers
// TableNumero and TableCorrecteur, 3 and 4 the lengths TableLMax and TableLUsi. Text that cannot
// be read returns false and leaves the record as it was.
bool CToolTurretPageGrid::CommitCell(int row, int col, const CString& text) {
  if (row < 1 || row > kTurretPositions || col < 1 || col > 4) return false;
  TOutil& t = *Tool().GetToolData();
  const int i = row - 1;
  if (col <= 2) {
    const char* s = text;
    char* end = nullptr;
    long long v = std::strtoll(s, &end, 10);
    // The value is read in 64 bits so that one too large for the 32-bit table is noticed and
    // refused, not cut. Input beyond 64 bits ends at the limit of that type and is refused by the
    // same test.
    if (end == s || v < INT32_MIN || v > INT32_MAX) return false;
    (col == 1 ? t.TableNumero : t.TableCorrecteur)[i] = static_cast<int32_t>(v);
    SetCell(row, col, text);
    // With the link on, a number in one of the two columns is copied to the other: 7 typed in row
    // 3 of column 1 also gives 7 in column 2. SetCell raises no new commit, so the two columns do
    // not keep triggering each other.
    if (m_indexIsCorrector) {
      (col == 1 ? t.TableCorrecteur : t.TableNumero)[i] = static_cast<int32_t>(v);
      SetCell(row, col == 1 ? 2 : 1, text);
    }
    return true;
  }
  CLengthValue length;
  // Parse answers 0 for success, so any other result leaves the stored length alone.
  if (length.Parse(text) != 0) return false;
  (col == 3 ? t.TableLMax : t.TableLUsi)[i] = length.GetValue();
  SetCell(row, col, text);
  return true;
}

// Accepts exactly one selected range that is one column wide and covers each turret position, and
// returns that column counted from 1. A single cell, part of a column or two columns give -1.
int CToolTurretPageGrid::SelectedColumn() const {
  QTableWidget* grid = Grid();
  if (!grid) return -1;
  QList<QTableWidgetSelectionRange> ranges = grid->selectedRanges();
  if (ranges.size() != 1) return -1;
  const QTableWidgetSelectionRange& r = ranges.first();
  if (r.leftColumn() != r.rightColumn() || r.topRow() != 0 || r.bottomRow() != kTurretPositions - 1) return -1;
  return r.leftColumn() + 1;
}

void CToolTurretPageGrid::OnInitializeColumn() {
  int c = SelectedColumn();
  if (c < 0) {
    AfxMessageBox(ToolraString(kIdsChooseColumn).Utf8(), MB_OK);
    return;
  }
  CColumnValueDlg prompt(nullptr);
  // Only a confirmed value fills the column.
  if (prompt.DoModal() != IDOK) return;
  // Each row goes through CommitCell, so the same checks and the link apply: filling column 1 with
  // the link on fills column 2 as well, and an unreadable value changes no row.
  for (int r = 1; r <= kTurretPositions; ++r) CommitCell(r, c, prompt.m_value);
}

// The menu item changes the member, and UpdateData(FALSE) carries it to the check box; a click on
// the box goes the other way. Numbers already in the grid stay; the link takes effect at the next
// commit.
void CToolTurretPageGrid::OnIndexIsCorrector() {
  m_indexIsCorrector = !m_indexIsCorrector;
  UpdateData(FALSE);
}

// ---- Sheet ------------------------------------------------------------------------------------

CToolSheet::CToolSheet(CWnd* parent) : CPropertySheet(ToolraString(kIdsToolEditor), parent, 0) {
  // The pages are members of the sheet and are added by address, so they live as long as the sheet
  // does.
  AddPage(&m_shapePage);
  AddPage(&m_techPage);
  AddPage(&m_turretPage);
}

CToolSheet::~CToolSheet() = default;

int CToolSheet::DoModal() {
  // Makes the module's string table the current one for as long as the dialog is open.
  ToolraModuleState state;
  // Loaded before the dialog runs, because both the turret page and the shape page's tool number
  // handler use this flag.
  m_turretPage.m_indexIsCorrector = static_cast<int>(qv::GetProfileInt("ParamTurret", "RepercuteNumeroIndex", 0));
  int result = CPropertySheet::DoModal();
  // The link setting is kept for the next tool after OK; Cancel leaves the profile as it was.
  if (result == IDOK) qv::WriteProfileInt("ParamTurret", "RepercuteNumeroIndex", m_turretPage.m_indexIsCorrector);
  return result;
}

void CToolSheet::EnableOk(bool enable) {
  if (QPushButton* ok = FindButton(GetDialog(), "OK")) ok->setEnabled(enable);
}

// A sheet without an OK button counts as not enabled.
bool CToolSheet::IsOkEnabled() const {
  QPushButton* ok = FindButton(GetDialog(), "OK");
  return ok && ok->isEnabled();
}

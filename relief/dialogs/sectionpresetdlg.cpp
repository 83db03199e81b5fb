/*
 * Keeps one section profile in step with the numeric fields, the preset list and the preview
 * picture. Typed values pass from the fields through the exchange members into the profile, are
 * corrected by the rule of their field, and go back out to fields and picture; a mouse drag moves
 * the control point and derives the angles from it. Choosing another preset first stores the edits
 * in the one being left; confirming stores them too and writes the table to disk. The scale box
 * must be refitted when width or heights change, since drawing and mouse both use it.
 */
#include "relief/dialogs/sectionpresetdlg.h"

#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "shell/optionsfields.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;
using SectionDlg = CSectionPresetDlg;

constexpr const char* kSectionModes = "Combination";
constexpr const char* kSectionProfileGroup = "Profile";

// The six mode ids run on without a gap from IDC_MODE_REPLACE: OnCommand tests them as one range
// and the exchange names only the first, so a new mode needs the next id and a wider range there.
const qv::ui::ControlSpec kSectionControls[] = {
    {SectionDlg::IDC_PRESET, Ctl::DropDown, "Preset", nullptr, nullptr, 0, nullptr,
     "Choose a preset; its name can be typed over"},
    {SectionDlg::IDC_START_ANGLE, Ctl::Edit, "Start angle:", kSectionProfileGroup, nullptr, 0, nullptr,
     "Slope of the section where it leaves the outline"},
    {SectionDlg::IDC_END_ANGLE, Ctl::Edit, "End angle:", kSectionProfileGroup, nullptr, 0, nullptr,
     "Slope of the section where it reaches Z max"},
    {SectionDlg::IDC_WIDTH, Ctl::Edit, "Width:", kSectionProfileGroup, nullptr, 0, nullptr,
     "Distance from the outline over which the section rises"},
    {SectionDlg::IDC_Z_MIN, Ctl::Edit, "Z min", kSectionProfileGroup, nullptr, 0, nullptr, "Height on the outline"},
    {SectionDlg::IDC_Z_MAX, Ctl::Edit, "Z max", kSectionProfileGroup, nullptr, 0, nullptr,
     "Height at the inner end of the section"},
    {SectionDlg::IDC_PREVIEW, Ctl::Picture, nullptr, kSectionProfileGroup, nullptr, 0, nullptr,
     "Drag the red circle to shape the section"},
    {SectionDlg::IDC_MODE_REPLACE, Ctl::Radio, "Replace", kSectionModes, nullptr, qv::ui::kGroup},
    {SectionDlg::IDC_MODE_REPLACE + 1, Ctl::Radio, "Add", kSectionModes},
    {SectionDlg::IDC_MODE_REPLACE + 2, Ctl::Radio, "Subtract", kSectionModes},
    {SectionDlg::IDC_MODE_REPLACE + 3, Ctl::Radio, "Max", kSectionModes},
    {SectionDlg::IDC_MODE_REPLACE + 4, Ctl::Radio, "Min", kSectionModes},
    {SectionDlg::IDC_MODE_REPLACE + 5, Ctl::Radio, "Middle", kSectionModes},
    {SectionDlg::IDC_RESTRICT, Ctl::Check, "Modifications only on previously defined area", nullptr, nullptr,
     qv::ui::kGroup},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Keep the preset and build the section"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without building a section"},
};
const qv::ui::DialogTemplate kSectionTemplate{SectionDlg::IDD, "Section", kSectionControls};

// Ninety degrees in radians, the steepest slope a typed angle may have in either direction.
constexpr double kSectionHalfTurn = 1.5707963267948966;
// In metres: the width or height difference used when neither the typed value nor the previous one
// will do.
constexpr double kSectionLeastSpan = 0.001;

}  // namespace

// Hands the preview's mouse to the dialog.
class SectionPreviewDrag : public QObject {
 public:
  explicit SectionPreviewDrag(CSectionPresetDlg& dialog) : m_dialog(dialog) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    // The cast below holds only for mouse events, so other types leave by the normal path first.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
      return QObject::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
      m_dialog.PreviewPress(at.x(), at.y());
    else if (type == QEvent::MouseMove)
      m_dialog.PreviewMove(at.x(), at.y());
    else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
      m_dialog.PreviewRelease(at.x(), at.y());
    // True stops the event at the label, presses of other buttons included. Moves are forwarded
    // without a button test because PreviewMove ignores them unless a drag is running.
    return true;
  }

 private:
  CSectionPresetDlg& m_dialog;
};

// The path is only stored here and first read in OnInitDialog, so a caller can replace
// m_presetPath between construction and opening.
CSectionPresetDlg::CSectionPresetDlg(CWnd* parent)
    : KxDialog(kSectionTemplate, parent),
      m_presetPath(SectionPresetPath()),
      m_watch(std::make_unique<FieldLeaveWatch>([this](int id) { Left(id); })),
      m_drag(std::make_unique<SectionPreviewDrag>(*this)) {}

// Defined here because the header only forward-declares the classes held by unique_ptr, and
// deleting them needs their full types.
CSectionPresetDlg::~CSectionPresetDlg() = default;

// Works on the exchange members alone: ReadFields copies them into m_profile and ShowFields fills
// them from it. The preset list is handled apart, in OnCommand.
void CSectionPresetDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Radio(pDX, IDC_MODE_REPLACE, m_mode);
  DDX_Angle(pDX, IDC_START_ANGLE, m_startAngle);
  DDX_Angle(pDX, IDC_END_ANGLE, m_endAngle);
  DDX_Length(pDX, IDC_WIDTH, m_width);
  DDX_Length(pDX, IDC_Z_MIN, m_zMin);
  DDX_Length(pDX, IDC_Z_MAX, m_zMax);
  DDX_Check(pDX, IDC_RESTRICT, m_restrict);
}

BOOL CSectionPresetDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  for (int id : {IDC_START_ANGLE, IDC_END_ANGLE, IDC_WIDTH, IDC_Z_MIN, IDC_Z_MAX}) m_watch->Watch(this, id);
  if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_PREVIEW))) {
    // The label gets exactly the picture's size, so mouse positions in it are already the pixels
    // that m_box works with.
    label->setFixedSize(kPreviewWidth, kPreviewHeight);
    label->installEventFilter(m_drag.get());
  }
  if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_PRESET)))
    if (combo->lineEdit()) combo->lineEdit()->setMaxLength(SectionPresetTable::kNameChars);
  // The result can be ignored, since a failed read leaves the default table. The list is filled
  // next, so that LoadPreset has an item to select, and the control point comes last because it is
  // computed from the loaded values.
  ReadSectionPresets(m_presetPath, m_table);
  FillList();
  LoadPreset(m_table.current);
  m_profile.ControlFromAngles();
  m_box = SectionPreviewBox::Fit(kPreviewWidth, kPreviewHeight, m_profile);
  ShowFields();
  DrawPreview();
  return TRUE;
}

// On false m_profile is unchanged. The control point has no field, so after a successful read it
// may not match the new values until ApplyRule has run.
bool CSectionPresetDlg::ReadFields() {
  if (!UpdateData(TRUE)) return false;
  m_profile.startAngle = m_startAngle.GetValue();
  m_profile.endAngle = m_endAngle.GetValue();
  m_profile.width = m_width.GetValue();
  m_profile.zMin = m_zMin.GetValue();
  m_profile.zMax = m_zMax.GetValue();
  return true;
}

void CSectionPresetDlg::ShowFields() {
  m_startAngle = m_profile.startAngle;
  m_endAngle = m_profile.endAngle;
  m_width = m_profile.width;
  m_zMin = m_profile.zMin;
  m_zMax = m_profile.zMax;
  UpdateData(FALSE);
}

void CSectionPresetDlg::Left(int id) {
  // The copy must be taken before ReadFields overwrites the profile; ApplyRule falls back on it
  // when the typed width or height cannot be used.
  const SectionProfile before = m_profile;
  if (!ReadFields()) return;
  ApplyRule(id, before);
  DrawPreview();
  ShowFields();
}

void CSectionPresetDlg::ApplyRule(int id, const SectionProfile& before) {
  const double eps = GxGetZero();
  SectionProfile& p = m_profile;
  if (id == IDC_START_ANGLE || id == IDC_END_ANGLE) {
    double& angle = id == IDC_START_ANGLE ? p.startAngle : p.endAngle;
    angle = std::clamp(angle, -kSectionHalfTurn, kSectionHalfTurn);
    // When the tangents give no usable control point, both angles follow the corrected one. With
    // heights 0 and 0.5, width 1 and both angles 0, the tangents are parallel, the control point
    // becomes (0.5, 0.25) and both angles turn into about 26.6 degrees.
    if (!p.ControlFromAngles()) p.AnglesFromControl();
  } else if (id == IDC_WIDTH) {
    // A width near zero would leave the profile without a horizontal scale: the previous width
    // returns, and the least span replaces that if it is too small as well.
    if (p.width < eps) p.width = before.width;
    if (p.width < eps) p.width = kSectionLeastSpan;
    if (!p.ControlFromAngles()) p.KeepControlInBox();
    m_box = SectionPreviewBox::Fit(kPreviewWidth, kPreviewHeight, p);
  } else if (id == IDC_Z_MIN || id == IDC_Z_MAX) {
    double& moved = id == IDC_Z_MIN ? p.zMin : p.zMax;
    const double other = id == IDC_Z_MIN ? p.zMax : p.zMin;
    // Equal heights are refused, because a preset of height 0 makes ParseSectionPresets reject the
    // whole file. Z min may still lie above Z max, which gives a falling section.
    if (std::fabs(moved - other) < eps) moved = id == IDC_Z_MIN ? before.zMin : before.zMax;
    // If the previous height collides too, the edited end is set 0.001 away from the other: Z min
    // below it, Z max above it.
    if (std::fabs(moved - other) < eps) moved = id == IDC_Z_MIN ? other - kSectionLeastSpan : other + kSectionLeastSpan;
    // Unlike a new width, which keeps the angles where it can, a new height keeps the control
    // point where it can and lets the angles follow.
    p.KeepControlInBox();
    m_box = SectionPreviewBox::Fit(kPreviewWidth, kPreviewHeight, p);
  }
}

// Leaves the control point as it was: callers must run ControlFromAngles afterwards, then refit
// the box and redraw.
void CSectionPresetDlg::LoadPreset(int index) {
  m_table.current = std::clamp(index, 0, SectionPresetTable::kCount - 1);
  const SectionPreset& preset = m_table.presets[m_table.current];
  m_profile.startAngle = preset.startAngle;
  m_profile.endAngle = preset.endAngle;
  m_profile.zMin = preset.zMin;
  m_profile.zMax = preset.zMin + preset.height;
  m_profile.width = preset.width;
  if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_PRESET))) {
    // Changing the combo from code can raise the same notifications as the user does; with the
    // flag set OnCommand ignores them, so that filling is not mistaken for a choice or a renaming.
    m_filling = true;
    combo->setCurrentIndex(m_table.current);
    combo->setEditText(QString::fromUtf8(preset.name));
    m_filling = false;
  }
}

// The control point is not stored, as it is recomputed from the angles on loading. The height is a
// signed difference: Z min 0.5 and Z max 0 give -0.5.
void CSectionPresetDlg::StorePreset() {
  SectionPreset& preset = m_table.presets[m_table.current];
  preset.startAngle = m_profile.startAngle;
  preset.endAngle = m_profile.endAngle;
  preset.zMin = m_profile.zMin;
  preset.width = m_profile.width;
  preset.height = m_profile.zMax - m_profile.zMin;
}

void CSectionPresetDlg::FillList() {
  auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_PRESET));
  if (!combo) return;
  m_filling = true;
  combo->clear();
  // Items are added in table order, so a list index is also a preset index.
  for (const SectionPreset& preset : m_table.presets) combo->addItem(QString::fromUtf8(preset.name));
  combo->setCurrentIndex(m_table.current);
  m_filling = false;
}

void CSectionPresetDlg::DrawPreview() {
  m_preview = QImage(kPreviewWidth, kPreviewHeight, QImage::Format_RGB32);
  m_box.Draw(m_preview, m_profile);
  if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_PREVIEW)))
    label->setPixmap(QPixmap::fromImage(m_preview));
}

BOOL CSectionPresetDlg::OnCommand(UINT id, UINT code) {
  if (id == static_cast<UINT>(IDC_PRESET)) {
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_PRESET));
    if (!combo || m_filling) return TRUE;
    if (code == CBN_SELCHANGE) {
      const int chosen = combo->currentIndex();
      if (chosen < 0 || chosen >= SectionPresetTable::kCount) return TRUE;
      // Must come before LoadPreset, which moves m_table.current: the edits belong to the preset
      // being left. If the fields cannot be read, that preset keeps its stored values and the new
      // one is loaded all the same.
      if (ReadFields()) StorePreset();
      LoadPreset(chosen);
      if (!m_profile.ControlFromAngles()) m_profile.KeepControlInBox();
      m_box = SectionPreviewBox::Fit(kPreviewWidth, kPreviewHeight, m_profile);
      DrawPreview();
      ShowFields();
    } else if (code == CBN_EDITCHANGE) {
      // The typed text names the current preset; the list shows it at once.
      SectionPreset& preset = m_table.presets[m_table.current];
      SetSectionPresetName(preset, combo->currentText().toStdString());
      m_filling = true;
      // Rewriting the item also rewrites the edit line and moves its cursor, so the position is
      // saved here and put back afterwards; otherwise typing in the middle of a name would jump to
      // the end.
      const int at = combo->lineEdit() ? combo->lineEdit()->cursorPosition() : 0;
      combo->setItemText(m_table.current, QString::fromUtf8(preset.name));
      if (combo->currentText() != QString::fromUtf8(preset.name)) combo->setEditText(QString::fromUtf8(preset.name));
      if (combo->lineEdit()) combo->lineEdit()->setCursorPosition(at);
      m_filling = false;
    }
    return TRUE;
  }
  if (code == BN_CLICKED && ((id >= static_cast<UINT>(IDC_MODE_REPLACE) && id <= static_cast<UINT>(IDC_MODE_REPLACE + 5)) ||
                             id == static_cast<UINT>(IDC_RESTRICT))) {
    // Brings m_mode and m_restrict up to date at each click.
    ReadFields();
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}

void CSectionPresetDlg::OnOK() {
  // A field typed last and confirmed with Enter never lost the focus: the rules of the fields
  // that changed run here.
  const SectionProfile before = m_profile;
  // Unreadable input keeps the dialog open, with nothing stored or written.
  if (!ReadFields()) return;
  const struct {
    int id;
    bool changed;
  } fields[] = {{IDC_START_ANGLE, m_profile.startAngle != before.startAngle},
                {IDC_END_ANGLE, m_profile.endAngle != before.endAngle},
                {IDC_WIDTH, m_profile.width != before.width},
                {IDC_Z_MIN, m_profile.zMin != before.zMin},
                {IDC_Z_MAX, m_profile.zMax != before.zMax}};
  // The flags were computed before this loop, so an angle adjusted by one rule does not set off
  // another. Each rule already sees all the newly read values.
  for (const auto& f : fields)
    if (f.changed) ApplyRule(f.id, before);
  ShowFields();
  StorePreset();
  // A file that cannot be written is skipped: the section is built all the same.
  WriteSectionPresets(m_presetPath, m_table);
  EndDialog(IDOK);
}

void CSectionPresetDlg::PreviewPress(int x, int y) {
  if (m_dragging) return;
  int px = 0, py = 0;
  m_box.ToPixels(m_profile.control, m_profile, px, py);
  // The catch area is a square: 5 pixels off on both axes still grabs the point, 6 on either does
  // not.
  if (std::abs(x - px) > 5 || std::abs(y - py) > 5) return;
  m_dragging = true;
}

void CSectionPresetDlg::DragTo(int x, int y) {
  m_profile.control = m_box.ToProfile(x, y, m_profile);
  // The mouse may be outside the box, so the point is clamped and the angles are taken from it.
  // Heights and width stay the same, hence m_box needs no refit during a drag.
  m_profile.KeepControlInBox();
  DrawPreview();
}

void CSectionPresetDlg::PreviewMove(int x, int y) {
  if (!m_dragging) return;
  DragTo(x, y);
  ShowFields();
}

void CSectionPresetDlg::PreviewRelease(int x, int y) {
  if (!m_dragging) return;
  DragTo(x, y);
  // The fields follow too, so that they never hold another profile than the preview's.
  ShowFields();
  m_dragging = false;
}

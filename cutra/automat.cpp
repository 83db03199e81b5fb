// "Automat Panel": panel machining on a machine with an automatic axis.
#include "automat.h"

#include <QtWidgets/QComboBox>

#include <algorithm>

#include "ui/controls.h"
#include "win/numbers.h"

using qv::ui::Ctl;

namespace {

// Works on a copy of the panel section: SetFromPanel fills the members, the dialog edits them and
// GetToPanel hands them back. The size edits show one of three X/Y pairs, one per mode, so
// StorePanelSizes must put the visible pair away before SetPanelMode brings in another. Edits and
// members meet in UpdateData; handlers therefore read the edits first, change members, then write
// back. OnOK stores the last visible pair, which GetToPanel depends on because it copies the pairs
// and not the visible sizes.
const qv::ui::ControlSpec kAutomatControls[] = {
    {kIdcAutomatUse, Ctl::Check, "Use Automate axis for panel"},
    {kIdcAutomatMode, Ctl::Radio, "Cartesian on X/Y", "Panel", nullptr, qv::ui::kGroup},
    {1357, Ctl::Radio, "Cylindric axis on X", "Panel"},
    {1358, Ctl::Radio, "Cylindric axis on Y", "Panel"},
    {kIdcAutomatLabelX, Ctl::Static, "Size X:", "Panel"},
    {kIdcAutomatSizeX, Ctl::Edit, nullptr, "Panel", nullptr, qv::ui::kGroup | qv::ui::kNoLabel},
    {kIdcAutomatLabelY, Ctl::Static, "Size Y:", "Panel"},
    {kIdcAutomatSizeY, Ctl::Edit, nullptr, "Panel", nullptr, qv::ui::kNoLabel},
    {kIdcAutomatRadius, Ctl::Edit, "Radius:", "Panel"},
    {kIdcAutomatSignA, Ctl::Edit, "Sign rotation :", "Signs"},
    {kIdcAutomatSignX, Ctl::Edit, "Sign X:", "Signs"},
    {kIdcAutomatSignY, Ctl::Edit, "Sign Y:", "Signs"},
    {kIdcAutomatFields, Ctl::DropList, "Fields:", "Field"},
    {kIdcAutomatFieldZ, Ctl::Edit, "Field Z:", "Field", nullptr, qv::ui::kDisabled},
    {kIdcAutomatSizeZ, Ctl::Edit, "Size Z:", "Field", nullptr, qv::ui::kDisabled},
    {kIdcAutomatOffset, Ctl::Edit, "Offset on polygons:"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kAutomatTemplate{300, "Automat Panel", kAutomatControls};

// The fallback serves when the string is absent and also when it is empty, so no label or question
// comes out blank.
CString Text(UINT id, const char* fallback) {
  CString s;
  if (!s.LoadString(id) || s.IsEmpty()) s = fallback;
  return s;
}

}  // namespace

CAutomatPanelDlg::CAutomatPanelDlg(CWnd* parent) : KxDialog(kAutomatTemplate, parent) {}
CAutomatPanelDlg::~CAutomatPanelDlg() = default;

void CAutomatPanelDlg::SetFromPanel(const MachinePanel& p) {
  // A negative axis value shows as unused, like zero; GetToPanel leaves such a value alone rather
  // than turning it into 0 or 1.
  m_use = p.XyAutomatAxis > 0 ? 1 : 0;
  m_signA = p.SignA;
  m_signX = p.SignX;
  m_signY = p.SignY;
  m_mode = PanelModeOfAxeCyl(p.AxeCyl);
  m_radius = p.Radius;
  m_offset = p.Offset;
  // The count is held within the arrays because it later bounds the combo loop and the index in
  // SelectField. The current index is taken as it stands and clamped there.
  m_fieldNb = std::clamp(p.FieldNb, 0, kMaxPanelFields);
  m_fieldCur = p.FieldCur;
  for (int k = 0; k < kMaxPanelFields; ++k) {
    m_fieldHz[k] = p.Fields[k].Hz;
    m_fieldX[k] = p.Fields[k].WinX;
    m_fieldY[k] = p.Fields[k].WinY;
    m_fieldWinZ[k] = p.Fields[k].WinZ;
  }
  for (int m = 0; m < 3; ++m) {
    m_modeX[m] = p.CurWinX[m];
    m_modeY[m] = p.CurWinY[m];
  }
  m_sizeX = m_modeX[std::clamp(m_mode, 0, 2)];
  m_sizeY = m_modeY[std::clamp(m_mode, 0, 2)];
}

void CAutomatPanelDlg::GetToPanel(MachinePanel& p) const {
  if (p.XyAutomatAxis >= 0) p.XyAutomatAxis = m_use ? 1 : 0;
  p.AxeCyl = AxeCylOfPanelMode(m_mode);
  p.SignA = m_signA;
  p.SignX = m_signX;
  p.SignY = m_signY;
  p.Radius = m_radius;
  p.Offset = m_offset;
  p.FieldCur = m_fieldCur;
  // Without a valid field the panel keeps the Hz and WinZ it already had.
  if (m_fieldNb > 0 && m_fieldCur >= 0 && m_fieldCur < m_fieldNb) {
    p.Hz = m_fieldHz[m_fieldCur];
    p.WinZ = m_fieldWinZ[m_fieldCur];
  }
  for (int m = 0; m < 3; ++m) {
    p.CurWinX[m] = m_modeX[m];
    p.CurWinY[m] = m_modeY[m];
  }
}

void CAutomatPanelDlg::SelectField(int k) {
  // With no field there is nothing to take: the panel Z size and the field Z stay.
  if (m_fieldNb <= 0) {
    m_fieldCur = 0;
    return;
  }
  // With 3 fields, k = 5 gives field 2 and k = -1 gives field 0. Only members change, so the
  // caller must show them with UpdateData(FALSE).
  k = std::clamp(k, 0, m_fieldNb - 1);
  m_fieldCur = k;
  m_sizeZ = m_fieldWinZ[k];
  m_fieldZ = m_fieldHz[k];
}

void CAutomatPanelDlg::SetPanelMode(int mode) {
  mode = std::clamp(mode, 0, 2);
  m_mode = mode;
  // Labels and enabling need the window; the mode and its sizes are set even without one. Radius
  // and rotation sign count only for the two cylindric modes.
  if (GetDialog()) {
    SetDlgItemText(kIdcAutomatLabelX, mode == 2 ? Text(2062, "Segment X:") : Text(2060, "Size X:"));
    SetDlgItemText(kIdcAutomatLabelY, mode == 1 ? Text(2063, "Segment Y:") : Text(2061, "Size Y:"));
    for (int id : {kIdcAutomatRadius, kIdcAutomatSignA})
      if (CWnd* w = GetDlgItem(id)) w->EnableWindow(mode != 0);
  }
  // Overwrites the visible sizes, so anything typed for the old mode is lost unless
  // StorePanelSizes ran first.
  m_sizeX = m_modeX[mode];
  m_sizeY = m_modeY[mode];
}

void CAutomatPanelDlg::StorePanelSizes() {
  const int mode = std::clamp(m_mode, 0, 2);
  m_modeX[mode] = m_sizeX;
  m_modeY[mode] = m_sizeY;
}

BOOL CAutomatPanelDlg::OnInitDialog() {
  // Done before any length is formatted for the combo, and skipped when the first unit already has
  // a name.
  if (UnitName(0).IsEmpty()) LoadUnitTable();
  KxDialog::OnInitDialog();
  if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(kIdcAutomatFields))) {
    combo->clear();
    for (int k = 0; k < m_fieldNb; ++k) {
      const std::string line = qv::FormatC("-- %s [ X %s  Y %s ]", m_fieldHz[k].Format().Utf8().c_str(),
                                           m_fieldX[k].Format().Utf8().c_str(), m_fieldY[k].Format().Utf8().c_str());
      combo->addItem(QString::fromUtf8(line.c_str()), k);
    }
    // The activated signal comes from the user's choice only, so the setCurrentIndex call below
    // does not run OnCommand.
    QObject::connect(combo, &QComboBox::activated, combo, [this](int) { OnCommand(kIdcAutomatFields, CBN_SELCHANGE); });
  }
  // SelectField clamps the index that setCurrentIndex uses below, and both calls fill members that
  // UpdateData then shows.
  SelectField(m_fieldCur);
  SetPanelMode(m_mode);
  UpdateData(FALSE);
  if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(kIdcAutomatFields)))
    combo->setCurrentIndex(m_fieldNb > 0 ? m_fieldCur : -1);
  return TRUE;
}

void CAutomatPanelDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Check(pDX, kIdcAutomatUse, m_use);
  DDX_Text(pDX, kIdcAutomatSignA, m_signA);
  DDX_Text(pDX, kIdcAutomatSignX, m_signX);
  DDX_Text(pDX, kIdcAutomatSignY, m_signY);
  // Reading replaces m_mode with the radio just clicked, which is why OnCommand saves the earlier
  // mode before it calls UpdateData.
  DDX_Radio(pDX, kIdcAutomatMode, m_mode);
  DDX_Length(pDX, kIdcAutomatSizeX, m_sizeX);
  DDX_Length(pDX, kIdcAutomatSizeY, m_sizeY);
  DDX_Length(pDX, kIdcAutomatRadius, m_radius);
  DDX_Length(pDX, kIdcAutomatSizeZ, m_sizeZ);
  DDX_Length(pDX, kIdcAutomatFieldZ, m_fieldZ);
  DDX_Length(pDX, kIdcAutomatOffset, m_offset);
}

BOOL CAutomatPanelDlg::OnCommand(UINT id, UINT code) {
  const int modeIds[3] = {kIdcAutomatMode, 1357, 1358};
  for (int m = 0; m < 3; ++m) {
    if (static_cast<int>(id) == modeIds[m] && code == BN_CLICKED) {
      // The sizes typed so far belong to the mode that was current before the click.
      const int before = m_mode;
      if (!UpdateData(TRUE)) return TRUE;
      const int chosen = m_mode >= 0 ? m_mode : m;
      // Going from mode 0 to 1 with 200 typed in Size X: the mode is put back to 0, 200 is stored
      // in m_modeX[0], and only then does m_modeX[1] come into the edit.
      m_mode = before;
      StorePanelSizes();
      SetPanelMode(chosen);
      UpdateData(FALSE);
      return TRUE;
    }
  }
  if (id == kIdcAutomatFields) {
    // Values typed in the other edits are taken in first, since the UpdateData(FALSE) below
    // rewrites them all from the members.
    if (!UpdateData(TRUE)) return TRUE;
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(kIdcAutomatFields))) {
      const int line = combo->currentIndex();
      if (line >= 0) SelectField(combo->itemData(line).toInt());
    }
    UpdateData(FALSE);
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}

void CAutomatPanelDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_fieldNb > 0) {
    const int k = std::clamp(m_fieldCur, 0, m_fieldNb - 1);
    const struct {
      double size;
      CLengthValue field;
      char letter;
      int edit;
    } checks[2] = {{m_sizeX, m_fieldX[k], 'X', kIdcAutomatSizeX}, {m_sizeY, m_fieldY[k], 'Y', kIdcAutomatSizeY}};
    for (const auto& c : checks) {
      // A size equal to the field passes without a question; only a larger one asks. Answering
      // anything but yes puts the focus on that edit and keeps the dialog open.
      if (c.size <= c.field.GetValue()) continue;
      CLengthValue limit = c.field;
      CString text = Text(2064, "The value on %c is greater than %s, do you want to continue ?");
      // A loaded text must keep %c before %s, because the arguments are passed in that order.
      const std::string message = qv::FormatC(text.Utf8().c_str(), c.letter, limit.Format().Utf8().c_str());
      if (MessageBox(message.c_str(), "Panel...", MB_YESNO | MB_ICONQUESTION) != IDYES) {
        GotoDlgCtrl(GetDlgItem(c.edit));
        return;
      }
    }
  }
  SelectField(m_fieldCur);
  StorePanelSizes();
  EndDialog(IDOK);
}

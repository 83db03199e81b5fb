// The General, Display, Colors and Grid pages of the options sheet.
#include "shell/optionspages.h"

#include <QtWidgets/QWidget>
#include <string>
#include <utility>

#include "objects/grille.h"
#include "shell/installservices.h"
#include "shell/optionsfields.h"
#include "shell/optionshost.h"
#include "ui/controls.h"
#include "win/installroot.h"
#include "win/profile.h"

namespace {

using qv::ui::Ctl;
using qv::ui::kHidden;

// The hidden model and configuration edits still take part in DoDataExchange, and the code behind
// their buttons still writes to them, so their rows belong to the page as much as the visible ones
// do.
const qv::ui::ControlSpec kGeneralControls[] = {
    {IDC_GEN_AUTOSAVE, Ctl::Edit, "every", "Auto save", "minute(s)"},
    {IDC_GEN_UNDO, Ctl::Edit, "Undo level :"},
    {IDC_GEN_UNIT, Ctl::DropList, "Unit :"},
    {IDC_GEN_LANGUAGE, Ctl::DropList, "Language :"},
    {IDC_GEN_SOUND, Ctl::Check, "Sound :"},
    // Created hidden and never shown.
    {-1, Ctl::GroupBox, "Model (for a new document)", nullptr, nullptr, kHidden},
    {IDC_GEN_MODEL, Ctl::Edit, nullptr, "Model (for a new document)", nullptr, kHidden | qv::ui::kNoLabel},
    {IDC_GEN_MODEL_LOAD, Ctl::Button, "Load ...", "Model (for a new document)", nullptr, kHidden},
    {IDC_GEN_MODEL_CLEAR, Ctl::Button, "Clear", "Model (for a new document)", nullptr, kHidden},
    {-1, Ctl::GroupBox, "Configuration", nullptr, nullptr, kHidden},
    {IDC_GEN_CONFIG, Ctl::Edit, nullptr, "Configuration", nullptr, kHidden | qv::ui::kNoLabel},
    {IDC_GEN_CONFIG_LOAD, Ctl::Button, "Load ...", "Configuration", nullptr, kHidden},
    {IDC_GEN_CONFIG_SAVE, Ctl::Button, "Save ...", "Configuration", nullptr, kHidden},
    {IDC_GEN_RESTORE, Ctl::Button, "Restore\n default\n values", nullptr, nullptr, kHidden},
};
const qv::ui::DialogTemplate kGeneralTemplate{261, "General", kGeneralControls};

const qv::ui::ControlSpec kDisplayControls[] = {
    {IDC_DISP_START_POINT, Ctl::Check, "Show &start point :"},
    {IDC_DISP_SENS, Ctl::Check, "Show sens :"},
    {IDC_DISP_RULER, Ctl::Check, "Show &ruler :"},
    {IDC_DISP_CONTROL_POINT, Ctl::Check, "Show con&trol point :"},
    {IDC_DISP_BITMAP, Ctl::Check, "Show &bitmap :"},
    {IDC_DISP_SNAP, Ctl::Edit, "Snap distance :"},
    {IDC_DISP_SURFACE_STEP, Ctl::Edit, "Surface step :"},
    {IDC_DISP_ARROW, Ctl::Edit, "Arrow move :"},
    {IDC_DISP_RENDER, Ctl::Check, "Render Relivo on 2D View:"},
    {IDC_DISP_RESET_BARS, Ctl::Button, "Reset Tools bar..."},
};
// Control ids are unique within one page only: 273 is the render switch here and the background
// combo on the Colors page. A lookup by id therefore has to go through the page that owns the
// control.
const qv::ui::DialogTemplate kDisplayTemplate{258, "     Display     ", kDisplayControls};

const qv::ui::ControlSpec kColorsControls[] = {
    {IDC_COL_BACKGROUND, Ctl::DropList, "Background :"},
    {IDC_COL_NEUTRAL, Ctl::DropList, "Neutral :"},
    {IDC_COL_OPEN, Ctl::DropList, "Open contour :"},
    {IDC_COL_ANTICLOCKWISE, Ctl::DropList, "Anticlockwise contour :"},
    {IDC_COL_CLOCKWISE, Ctl::DropList, "Clockwise contour :"},
    {IDC_COL_BASE_LINE, Ctl::DropList, "Base line :"},
    {IDC_COL_TOOLPATH, Ctl::DropList, "Tool path :"},
    {IDC_COL_FAST_TOOLPATH, Ctl::DropList, "Fast tool path :"},
    {IDC_COL_SELECTION, Ctl::DropList, "Selection :"},
    {IDC_COL_SNAP, Ctl::DropList, "Snap :"},
    {IDC_COL_MATERIAL, Ctl::DropList, "Material :"},
    {IDC_COL_BORDER, Ctl::DropList, "Border :"},
    {IDC_COL_GRID, Ctl::DropList, "Grid :"},
    {IDC_COL_GUIDE, Ctl::DropList, "Guide :"},
};
const qv::ui::DialogTemplate kColorsTemplate{259, "     Colors     ", kColorsControls};

const qv::ui::ControlSpec kGridControls[] = {
    {IDC_GRID_START_X, Ctl::Edit, "Start X :"},
    {IDC_GRID_START_Y, Ctl::Edit, "Start Y :"},
    {IDC_GRID_START_Z, Ctl::Edit, "Start Z :"},
    {IDC_GRID_STEP_X, Ctl::Edit, "Step &X :"},
    {IDC_GRID_STEP_Y, Ctl::Edit, "Step &Y :"},
    {IDC_GRID_STEP_Z, Ctl::Edit, "Step &Z :"},
    {IDC_GRID_ENABLED, Ctl::Check, "&Enabled :"},
    {IDC_GRID_VISIBLE, Ctl::Check, "&Visible :"},
};
// These ids overlap with another page too: 145 is the X step here and IDC_MATF_ZERO_Y in the
// material templates.
const qv::ui::DialogTemplate kGridTemplate{260, "Grid", kGridControls};

// The unit list of the General page, in unit-table order.
const char* const kUnitNames[kOptionsUnitCount] = {
    "Millimeter", "Inch", "Pica", "Point", "Centimeter", "Meter",
    "Feet", "Yard", "Kilometer", "Light year", "Soft bean", "Micron",
};

// The preference each Colors combo edits, in the order of kLineComboIds.
int CPrefDraftaView::* const kLinePrefs[CWOptions98Colors::kLineCombos] = {
    &CPrefDraftaView::CoulNeutre,     &CPrefDraftaView::CoulOuvert,         &CPrefDraftaView::CoulLevo,
    &CPrefDraftaView::CoulDextro,     &CPrefDraftaView::CoulLB,             &CPrefDraftaView::CoulPcrU,
    &CPrefDraftaView::CoulPcrR,       &CPrefDraftaView::CouleurSelRect,     &CPrefDraftaView::CoulAccrochage,
    &CPrefDraftaView::SupportCouleurBord, &CPrefDraftaView::SupportCouleurMarge, &CPrefDraftaView::GrilleCouleur,
    &CPrefDraftaView::RepereCouleur,
};

}  // namespace

// The preferences hold these colour values themselves, not positions in the list. Reordering the
// table only reorders the combos, but changing a value leaves a preference that still holds the
// old one without a matching entry.
const DWORD kOptionsColours[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
    0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

// Runs parallel to kLinePrefs: index i names the combo here and the preference it edits there, so
// index 7 pairs IDC_COL_SELECTION with CouleurSelRect. Insert or move entries in both tables
// together, and raise kLineCombos with them; a missing initializer would compile and leave a zero
// id or a null member pointer at the end.
const int CWOptions98Colors::kLineComboIds[kLineCombos] = {
    IDC_COL_NEUTRAL,  IDC_COL_OPEN,  IDC_COL_ANTICLOCKWISE, IDC_COL_CLOCKWISE, IDC_COL_BASE_LINE,
    IDC_COL_TOOLPATH, IDC_COL_FAST_TOOLPATH, IDC_COL_SELECTION, IDC_COL_SNAP, IDC_COL_MATERIAL,
    IDC_COL_BORDER,   IDC_COL_GRID,  IDC_COL_GUIDE,
};

// ---- General ----------------------------------------------------------------------------------

CWOptions98General::CWOptions98General() : KxPropertyPage(kGeneralTemplate) {}

// Fills the two lists on either side of the base call. The units go in first because they are
// selected by index, and an index can only be shown once its entry exists. The language is
// selected afterwards by matching its code, so its list can be filled later.
BOOL CWOptions98General::OnInitDialog() {
  if (auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_GEN_UNIT))) {
    units->ResetContent();
    // The list position is the unit number itself, which is why OnUnitChosen can hand m_unitIndex
    // straight to SetCurrentUnit. Inch, for example, is entry 1 and unit 1.
    for (const char* name : kUnitNames) units->AddString(name);
  }
  KxPropertyPage::OnInitDialog();
  if (auto* languages = static_cast<CComboBox*>(GetDlgItem(IDC_GEN_LANGUAGE))) {
    const LanguageEntry* table = nullptr;
    const int n = GetLanguageTable(&table);
    for (int i = 0; i < n; ++i) {
      if (!table[i].used) continue;
      // Unused table entries are skipped, so a position in the list is not an index in the table.
      // If entry 1 of three is unused, entry 2 lands at position 1 of an unsorted list. The id is
      // therefore attached at the position AddString returns, and DoDataExchange reads it back
      // from there.
      const int at = languages->AddString(table[i].name.c_str());
      languages->SetItemData(at, static_cast<DWORD>(table[i].id));
    }
    // Nothing is chosen until the current language is found.
    languages->SetCurSel(-1);
    const CString current = GetCurrentLanguageCode();
    for (int i = 0; i < n; ++i)
      if (table[i].used && table[i].code == static_cast<const char*>(current)) {
        // The table index i cannot be used as the selection for the same reason, so the entry is
        // looked up by its exact name.
        languages->SetCurSel(languages->FindStringExact(-1, table[i].name.c_str()));
        break;
      }
  }
  return TRUE;
}

// The two checked numbers come before the combos on purpose. As in MFC, a failed check ends the
// exchange at that point, so m_unitIndex and m_languageIndex keep their earlier values, and the
// handlers below use them to put a combo back.
void CWOptions98General::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_GEN_AUTOSAVE, m_autoSave);
  // Each range check directly follows the exchange of its own field, because an MFC check reports
  // against the control exchanged last.
  DDV_MinMaxUInt(pDX, m_autoSave, 0, 1440);
  DDX_Text(pDX, IDC_GEN_UNDO, m_undoLevel);
  DDV_MinMaxUInt(pDX, m_undoLevel, 0, 100);
  DDX_CBIndex(pDX, IDC_GEN_UNIT, m_unitIndex);
  DDX_CBIndex(pDX, IDC_GEN_LANGUAGE, m_languageIndex);
  DDX_Check(pDX, IDC_GEN_SOUND, m_sound);
  DDX_Text(pDX, IDC_GEN_MODEL, m_modelFile);
  DDX_Text(pDX, IDC_GEN_CONFIG, m_configFile);
  // Derived again on each exchange, in both directions, so that it cannot go stale against the
  // index. It stays -1 when nothing is selected, and the options command takes a negative id as no
  // language to store.
  m_languageId = -1;
  if (auto* languages = static_cast<CComboBox*>(GetDlgItem(IDC_GEN_LANGUAGE)))
    if (m_languageIndex >= 0 && m_languageIndex < languages->GetCount())
      m_languageId = static_cast<int>(languages->GetItemData(m_languageIndex));
}

// Takes over the whole page before switching the unit. If another field is out of range, say 2000
// minutes against the limit of 1440, the exchange stops before the unit is read, and the combo is
// set back to the unit m_unitIndex still holds.
void CWOptions98General::OnUnitChosen() {
  if (UpdateData(TRUE)) {
    // Only the current unit changes here, while the sheet is still open. The global unit is set by
    // RunOptionsCommand after OK.
    if (m_unitIndex >= 0 && m_unitIndex < kOptionsUnitCount) SetCurrentUnit(m_unitIndex);
    UpdateData(FALSE);
  } else if (auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_GEN_UNIT))) {
    units->SetCurSel(m_unitIndex);
  }
}

// Works like OnUnitChosen but applies nothing: the exchange records the index and the id, and the
// options command stores the language after OK.
void CWOptions98General::OnLanguageChosen() {
  if (UpdateData(TRUE)) {
    UpdateData(FALSE);
  } else if (auto* languages = static_cast<CComboBox*>(GetDlgItem(IDC_GEN_LANGUAGE))) {
    languages->SetCurSel(m_languageIndex);
  }
}

// Lets the user pick a file, starting in the folder the profile keeps under pathKey, and puts its
// bare name in the field and its control. The file is not opened here, and the chosen folder is
// not written back to the profile. Cancelling leaves both field and control as they were.
void CWOptions98General::ChooseFile(UINT filterId, const char* fallbackFilter, const char* pathKey, int fieldId,
                                    CString& field) {
  const std::string folder = qv::NativePath(qv::GetProfileString("Path", pathKey, ""));
  std::string path;
  if (!ChooseOptionsFile(OptionsString(filterId, fallbackFilter), folder, "", &path)) return;
  const size_t slash = path.find_last_of('/');
  // Keeps what follows the last slash: in "a/b.kxm" the slash is at 1, so the name starts at 2 and
  // gives "b.kxm". A path without a slash is kept whole.
  field = path.substr(slash == std::string::npos ? 0 : slash + 1).c_str();
  // Only this control is written. UpdateData(FALSE) would also reset the other fields to their
  // members and lose numbers typed but not yet exchanged.
  SetDlgItemText(fieldId, field);
}

BOOL CWOptions98General::OnCommand(UINT id, UINT code) {
  switch (id) {
    case IDC_GEN_UNIT:
      // Other notifications of the combo end here as unhandled and are not passed to the base
      // class.
      if (code != CBN_SELCHANGE) return FALSE;
      OnUnitChosen();
      return TRUE;
    case IDC_GEN_LANGUAGE:
      if (code != CBN_SELCHANGE) return FALSE;
      OnLanguageChosen();
      return TRUE;
    case IDC_GEN_MODEL_LOAD:
      ChooseFile(259, "Quilvar model (*.kxm)|*.kxm||", "Model", IDC_GEN_MODEL, m_modelFile);
      return TRUE;
    case IDC_GEN_MODEL_CLEAR:
      m_modelFile.Empty();
      SetDlgItemText(IDC_GEN_MODEL, "");
      return TRUE;
    case IDC_GEN_CONFIG_LOAD:
    case IDC_GEN_CONFIG_SAVE:
      ChooseFile(281, "Quilvar config (*.cfg)|*.cfg||", "Config", IDC_GEN_CONFIG, m_configFile);
      return TRUE;
    case IDC_GEN_RESTORE: return TRUE;
    default: return KxPropertyPage::OnCommand(id, code);
  }
}

// ---- Display ----------------------------------------------------------------------------------

CWOptions98Display::CWOptions98Display() : KxPropertyPage(kDisplayTemplate) { m_arrowMove = 0.0; }

// m_pref is the store behind the page: loading goes from m_pref through the members to the
// controls, and saving goes the opposite way. A new setting needs a line in both copy blocks as
// well as its exchange.
void CWOptions98Display::DoDataExchange(CDataExchange* pDX) {
  if (!pDX->m_bSaveAndValidate) {
    m_showStartPoint = m_pref.VisuPtDep;
    m_showSens = m_pref.VisuSens;
    m_showRuler = m_pref.RegleVisible;
    m_showControlPoint = m_pref.VisuPtEC;
    m_showBitmap = m_pref.VisuBitmap;
    m_snapDistance = static_cast<UINT>(m_pref.DistanceProximite);
    m_surfaceStep = static_cast<UINT>(m_pref.PasSurface);
    m_arrowMove = m_pref.DepArrow;
    m_renderRelivo = m_pref.RenderRilvan;
  }
  DDX_Check(pDX, IDC_DISP_START_POINT, m_showStartPoint);
  DDX_Check(pDX, IDC_DISP_SENS, m_showSens);
  DDX_Check(pDX, IDC_DISP_RULER, m_showRuler);
  DDX_Check(pDX, IDC_DISP_CONTROL_POINT, m_showControlPoint);
  DDX_Check(pDX, IDC_DISP_BITMAP, m_showBitmap);
  DDX_Text(pDX, IDC_DISP_SNAP, m_snapDistance);
  DDV_MinMaxUInt(pDX, m_snapDistance, 2, 100);
  DDX_Text(pDX, IDC_DISP_SURFACE_STEP, m_surfaceStep);
  DDV_MinMaxUInt(pDX, m_surfaceStep, 2, 1000);
  DDX_Length(pDX, IDC_DISP_ARROW, m_arrowMove);
  DDX_Check(pDX, IDC_DISP_RENDER, m_renderRelivo);
  // The copy back comes after the range checks. A snap distance of 1 fails its check against 2 to
  // 100, the exchange ends there, and m_pref keeps its previous complete set.
  if (pDX->m_bSaveAndValidate) {
    m_pref.VisuPtDep = m_showStartPoint;
    m_pref.VisuSens = m_showSens;
    m_pref.RegleVisible = m_showRuler;
    m_pref.VisuPtEC = m_showControlPoint;
    m_pref.VisuBitmap = m_showBitmap;
    m_pref.DistanceProximite = static_cast<int>(m_snapDistance);
    m_pref.PasSurface = static_cast<int>(m_surfaceStep);
    m_pref.DepArrow = m_arrowMove;
    m_pref.RenderRilvan = m_renderRelivo;
  }
}

BOOL CWOptions98Display::OnCommand(UINT id, UINT code) {
  if (id == IDC_DISP_RESET_BARS && code == BN_CLICKED) {
    // Takes effect on the click, not at OK, so cancelling the sheet does not bring the former
    // palettes back.
    OptionsRebuildPalettes();
    return TRUE;
  }
  return KxPropertyPage::OnCommand(id, code);
}

// ---- Colors -----------------------------------------------------------------------------------

CWOptions98Colors::CWOptions98Colors() : KxPropertyPage(kColorsTemplate) {}

// Attaches and fills the combos before the base call, since the exchange selects entries by colour
// and can only find those already in the list.
BOOL CWOptions98Colors::OnInitDialog() {
  AttachControl(m_background, GetDlgItemWidget(IDC_COL_BACKGROUND), IDC_COL_BACKGROUND);
  for (int i = 0; i < kLineCombos; ++i) {
    AttachControl(m_lines[i], GetDlgItemWidget(kLineComboIds[i]), kLineComboIds[i]);
    // The line combos are given the view's background colour, and OnCommand keeps it in step when
    // another background is chosen.
    m_lines[i].SetBackground(static_cast<DWORD>(m_pref.CouleurFond));
  }
  for (DWORD c : kOptionsColours) {
    m_background.AddColor(c);
    for (CColorLineCombo& line : m_lines) line.AddColor(c);
  }
  return KxPropertyPage::OnInitDialog();
}

void CWOptions98Colors::DoDataExchange(CDataExchange* pDX) {
  if (!pDX->m_bSaveAndValidate) {
    // A colour outside the sixteen shows no selection.
    m_background.SetCurSel(-1);
    // The selection is cleared beforehand so that an earlier choice cannot stand in for a colour
    // that is not in the list.
    m_background.SelectColor(static_cast<DWORD>(m_pref.CouleurFond));
    for (int i = 0; i < kLineCombos; ++i) {
      m_lines[i].SetCurSel(-1);
      m_lines[i].SelectColor(static_cast<DWORD>(m_pref.*kLinePrefs[i]));
    }
    return;
  }
  // A combo that shows no selection keeps its preference as it was.
  DWORD c;
  if (m_background.GetSelectedColor(&c)) m_pref.CouleurFond = static_cast<int>(c);
  for (int i = 0; i < kLineCombos; ++i)
    if (m_lines[i].GetSelectedColor(&c)) {
      m_pref.*kLinePrefs[i] = static_cast<int>(c);
      // The Selection combo serves two preferences. Its table entry sets CouleurSelRect, and this
      // line gives CouleurSel the same colour. Loading looks at CouleurSelRect alone, so two
      // differing values become equal once a selected colour is saved.
      if (kLineComboIds[i] == IDC_COL_SELECTION) m_pref.CouleurSel = static_cast<int>(c);
    }
}

// Previews a newly chosen background behind the line combos. Only their drawing changes; m_pref
// receives the colour at the next saving exchange.
BOOL CWOptions98Colors::OnCommand(UINT id, UINT code) {
  if (id == IDC_COL_BACKGROUND && code == CBN_SELCHANGE) {
    DWORD c;
    if (m_background.GetSelectedColor(&c))
      for (CColorLineCombo& line : m_lines) {
        line.SetBackground(c);
        if (QWidget* w = line.GetWidget()) w->repaint();
      }
    return TRUE;
  }
  return KxPropertyPage::OnCommand(id, code);
}

// ---- Grid -------------------------------------------------------------------------------------

CWOptions98Grid::CWOptions98Grid() : KxPropertyPage(kGridTemplate) {}

// The members have to be filled before the base call so that the first exchange shows the stored
// grid and not their initial values. The plain doubles are needed because the grid returns its
// lengths through references, while the members are CLengthValue objects.
BOOL CWOptions98Grid::OnInitDialog() {
  CGrille grid;  // the defaults stored in the profile
  double x, y, z;
  grid.GetSteps(x, y, z);
  m_stepX = x;
  m_stepY = y;
  m_stepZ = z;
  grid.GetOrigin(x, y, z);
  m_originX = x;
  m_originY = y;
  m_originZ = z;
  m_enabled = grid.IsActive();
  m_visible = grid.IsVisible();
  return KxPropertyPage::OnInitDialog();
}

void ExchangeGridFields(CDataExchange* pDX, CLengthValue& originX, CLengthValue& originY, CLengthValue& originZ,
                        CLengthValue& stepX, CLengthValue& stepY, CLengthValue& stepZ, int& enabled, int& visible) {
  DDX_Length(pDX, IDC_GRID_START_X, originX);
  DDX_Length(pDX, IDC_GRID_START_Y, originY);
  DDX_Length(pDX, IDC_GRID_START_Z, originZ);
  // Pairs each step control with the caller's own variable, so the loop exchanges and checks one
  // field before it goes on to the next. The start point has no range check here and may be
  // negative.
  const std::pair<int, CLengthValue*> steps[] = {{IDC_GRID_STEP_X, &stepX}, {IDC_GRID_STEP_Y, &stepY},
                                                 {IDC_GRID_STEP_Z, &stepZ}};
  for (auto [id, step] : steps) {
    DDX_Length(pDX, id, *step);
    DDV_Length(pDX, *step, 0.0, 1e11);
  }
  DDX_Check(pDX, IDC_GRID_ENABLED, enabled);
  DDX_Check(pDX, IDC_GRID_VISIBLE, visible);
}

void CWOptions98Grid::DoDataExchange(CDataExchange* pDX) {
  ExchangeGridFields(pDX, m_originX, m_originY, m_originZ, m_stepX, m_stepY, m_stepZ, m_enabled, m_visible);
}

// Uses the members as they stand, without an exchange of its own, so they must have been taken
// from the controls before. The new CGrille starts from the stored defaults, and whatever the four
// setters do not touch keeps its stored value. No open document's grid is changed.
void CWOptions98Grid::OnOK() {
  CGrille grid;
  grid.SetSteps(m_stepX, m_stepY, m_stepZ);
  grid.SetOrigin(m_originX, m_originY, m_originZ);
  grid.SetActive(m_enabled);
  grid.SetVisible(m_visible);
  grid.SaveDefaults();
  KxPropertyPage::OnOK();
}

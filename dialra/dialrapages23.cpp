// The general-parameters page and the labels page.
#include "dialracontrols.h"
#include "dialramodule.h"
#include "dialrapages.h"
#include "dialrapictures.h"
#include "dialrasheet.h"

#include <QtWidgets/QListWidget>

#include <cmath>

namespace {

using qv::ui::Ctl;
using qv::ui::kGroup;
using qv::ui::kNoLabel;

// The list's own notice of a changed selection (the list allows several kinds at once).
constexpr UINT kSelectionChanged = 0x7001;

// The kind count is the one custom control here: it is made from kDialraSpinEditClass, which is
// why OnInitDialog looks it up as a DialraSpinEdit to set its range.
const qv::ui::ControlSpec kGeneralControls[] = {
    {IDC_DIALRA_SAMPLE, Ctl::Picture},
    {-1, Ctl::GroupBox, "General parameters"},
    {IDC_DIALRA_KIND_COUNT, Ctl::Custom, "Kinds of ticks", "General parameters", nullptr, 0, kDialraSpinEditClass},
    {IDC_DIALRA_TICK_COLOUR, Ctl::DropList, "Ticks and curves Color", "General parameters"},
    {IDC_DIALRA_LABELS, Ctl::Check, "Labels", "General parameters"},
    {IDC_DIALRA_INVERT, Ctl::Check, "Invert direction", "General parameters"},
    {IDC_DIALRA_KEEP_CURVES, Ctl::Check, "Keep curves", "General parameters"},
};
const qv::ui::DialogTemplate kGeneralTemplate{IDD_DIALRA_GENERAL, "Wizard vernier", kGeneralControls};

// The order of the radio buttons matters. DDX_Radio exchanges the position of the chosen button
// within its set, and kGroup marks where a set begins. Turned, upright and at-angle are therefore
// 0, 1 and 2 in labelOrientation, and ApplyEnabling tests for 2 to open the angle field. Likewise
// "Use number" is 0 in labelSource, and PictureId depends on the order of the three base buttons.
// Moving a row changes the meaning of the stored values.
const qv::ui::ControlSpec kLabelControls[] = {
    {IDC_DIALRA_DISTANCE_PICTURE, Ctl::Picture},
    {IDC_DIALRA_KINDS, Ctl::ListBox, nullptr, nullptr, nullptr, kNoLabel},
    {IDC_DIALRA_ADD_LABEL, Ctl::Check, "Add Label"},
    {IDC_DIALRA_LABEL_HEIGHT, Ctl::Edit, "Height"},
    {IDC_DIALRA_LABEL_SPACE, Ctl::Edit, "Space"},
    {-1, Ctl::GroupBox, "Label options"},
    {IDC_DIALRA_TURNED, Ctl::Radio, nullptr, "Label options", nullptr, kGroup},
    {IDC_DIALRA_UPRIGHT, Ctl::Radio, nullptr, "Label options"},
    {IDC_DIALRA_AT_ANGLE, Ctl::Radio, nullptr, "Label options"},
    {IDC_DIALRA_LABEL_ANGLE, Ctl::Edit, "Angle", "Label options"},
    {IDC_DIALRA_BASE_LINE, Ctl::Radio, "Space / base line", "Label options", nullptr, kGroup},
    {IDC_DIALRA_BASE_TOP, Ctl::Radio, "Space / top", "Label options"},
    {IDC_DIALRA_BASE_HIGHER, Ctl::Radio, "Space / higher top", "Label options"},
    {IDC_DIALRA_FONT, Ctl::DropList, nullptr, "Label options", nullptr, kNoLabel | kGroup},
    {IDC_DIALRA_LABEL_COLOUR, Ctl::DropList, nullptr, "Label options", nullptr, kNoLabel},
    {-1, Ctl::GroupBox, "Label generation"},
    {IDC_DIALRA_COUNT_EACH, Ctl::Check, "Count for each graduation", "Label generation", nullptr, kGroup},
    {IDC_DIALRA_USE_NUMBER, Ctl::Radio, "Use number", "Label generation", nullptr, kGroup},
    {IDC_DIALRA_USE_VARIABLE, Ctl::Radio, "Use variable", "Label generation"},
    {IDC_DIALRA_LABEL_START, Ctl::Edit, "Start", "Label generation", nullptr, kGroup},
    {IDC_DIALRA_LABEL_STEP, Ctl::Edit, "Step", "Label generation"},
    {IDC_DIALRA_DECIMALS, Ctl::Edit, "Nb of decimal", "Label generation"},
    {IDC_DIALRA_TRIM_ZEROS, Ctl::Check, "Delete non significant zero", "Label generation"},
    {IDC_DIALRA_SEPARATOR, Ctl::Picture, nullptr, "Label generation"},
    {IDC_DIALRA_VARIABLE, Ctl::DropList, nullptr, "Label generation", nullptr, kNoLabel},
};
const qv::ui::DialogTemplate kLabelTemplate{IDD_DIALRA_LABELS, "Labels", kLabelControls};

// Selects `index` when it names an entry, else nothing.
void SelectOrNone(CComboBox& combo, int index) { combo.SetCurSel(index >= 0 && index < combo.GetCount() ? index : -1); }

}  // namespace

// ---- CDialraPPage2: general parameters ---------------------------------------------------------

CDialraPPage2::CDialraPPage2() : CDialraPage(kGeneralTemplate) {}
CDialraPPage2::~CDialraPPage2() = default;

// Prepares the controls that DoDataExchange doesn't cover. The palette goes in before the colour
// is selected, because SelectOrNone checks the index against the number of entries. m_initialised
// is set only near the end, so change notices from the count field during set-up don't reach the
// state.
BOOL CDialraPPage2::OnInitDialog() {
  CDialraPage::OnInitDialog();
  const DialraGeneralValues& g = State().general;
  AttachControl(m_colour, GetDlgItemWidget(IDC_DIALRA_TICK_COLOUR), IDC_DIALRA_TICK_COLOUR);
  const auto& colours = Sheet()->Colours();
  m_colour.AssignPalette(colours.data(), static_cast<long>(colours.size()));
  SelectOrNone(m_colour, g.tickColour);
  // The same limits stand in DoDataExchange and in the EN_CHANGE branch of OnCommand. They match
  // the four tick records that the labels page indexes with 0 to 3, so a new limit has to be
  // changed in these places together.
  if (auto* spin = dynamic_cast<DialraSpinEdit*>(GetDlgItemWidget(IDC_DIALRA_KIND_COUNT))) spin->SetRange(1, 4);
  EnableControl(IDC_DIALRA_INVERT, g.labelsOn != 0);
  WatchLeave({IDC_DIALRA_KIND_COUNT});
  m_initialised = true;
  ShowSample();
  return TRUE;
}

// The check of the count directly follows its exchange, since a DDV routine applies to the control
// exchanged just before it. The tick colour is absent because OnCommand stores it as soon as it is
// picked.
void CDialraPPage2::DoDataExchange(CDataExchange* pDX) {
  DialraGeneralValues& g = State().general;
  DDX_Text(pDX, IDC_DIALRA_KIND_COUNT, g.kindCount);
  DDV_MinMaxInt(pDX, g.kindCount, 1, 4);
  DDX_Check(pDX, IDC_DIALRA_LABELS, g.labelsOn);
  DDX_Check(pDX, IDC_DIALRA_INVERT, g.invert);
  DDX_Check(pDX, IDC_DIALRA_KEEP_CURVES, g.keepCurves);
}

// Works from the state and not from the controls, so callers have to read the controls, or store
// the typed count, before they show the sample.
int CDialraPPage2::PictureId() const {
  const DialraGeneralValues& g = State().general;
  return DialraSampleDialPicture(g.kindCount, g.labelsOn != 0, g.invert != 0, g.keepCurves != 0);
}

void CDialraPPage2::ShowSample() { ShowPicture(IDC_DIALRA_SAMPLE, PictureId()); }

BOOL CDialraPPage2::OnSetActive() {
  // When an existing dial is edited there is no Back button here, which makes this the first page
  // the user can reach; otherwise both buttons are offered.
  Sheet()->SetWizardButtons(State().edit ? PSWIZB_NEXT : PSWIZB_BACK | PSWIZB_NEXT);
  return CDialraPage::OnSetActive();
}

// The result is a template id, not a step. With labels off the labels page is passed over and the
// wizard goes straight to the first page of ticks.
int CDialraPPage2::OnWizardNext() { return State().general.labelsOn ? IDD_DIALRA_LABELS : IDD_DIALRA_TICKS1; }

BOOL CDialraPPage2::OnCommand(UINT id, UINT code) {
  DialraState& s = State();
  switch (id) {
    case IDC_DIALRA_KEEP_CURVES:
    case IDC_DIALRA_INVERT:
      // If a field is refused, Read has already told the user, and neither the picture nor the
      // controls are touched.
      if (code == BN_CLICKED && Read()) {
        ShowSample();
        Write();
      }
      return TRUE;
    case IDC_DIALRA_KIND_COUNT:
      // While the count is typed the picture follows it; a text that is no count yet is left to
      // the check made when the field is left.
      if (code == EN_CHANGE && m_initialised) {
        // The text is parsed by hand because Read would put up a message in the middle of typing.
        // With 2 stored, typing "3" stores 3 and changes the picture at once, while an empty field
        // or "7" leaves 2 in place.
        CString text;
        GetDlgItemText(IDC_DIALRA_KIND_COUNT, text);
        long long n = 0;
        if (qv::ui::ParseLong(text, n, true) && n >= 1 && n <= 4) s.general.kindCount = static_cast<int>(n);
        ShowSample();
      }
      return TRUE;
    case IDC_DIALRA_LABELS:
      if (code != BN_CLICKED || !Read()) return TRUE;
      ShowSample();
      if (!s.general.labelsOn) {
        EnableControl(IDC_DIALRA_INVERT, false);
        // Clears the flag in the records of the kinds beyond the current count too. Switching
        // labels on again doesn't bring the flags back; they are set per kind with "Add Label" on
        // the labels page.
        for (CadranTick& t : s.tickKinds) t.labelled = 0;
      } else {
        EnableControl(IDC_DIALRA_INVERT, true);
      }
      Write();
      return TRUE;
    case IDC_DIALRA_TICK_COLOUR:
      // GetCurSel gives a negative value when nothing is selected, and the stored colour is then
      // kept.
      if (code == CBN_SELCHANGE && m_colour.GetCurSel() >= 0) s.general.tickColour = m_colour.GetCurSel();
      return TRUE;
    default: return CDialraPage::OnCommand(id, code);
  }
}

// The id isn't needed, as the kind count is the only field this page watches. Writing back after a
// successful read shows the stored number in its normal form.
void CDialraPPage2::OnLeave(int) {
  if (!Read()) return;
  ShowSample();
  Write();
}

// ---- CDialraPPage3: labels ---------------------------------------------------------------------

CDialraPPage3::CDialraPPage3() : CDialraPage(kLabelTemplate) {}
CDialraPPage3::~CDialraPPage3() = default;

BOOL CDialraPPage3::OnInitDialog() {
  // The pictures are put on the buttons before the base class runs, because it adjusts button
  // pictures to the dialog; one set afterwards would miss that step.
  SetButtonPicture(IDC_DIALRA_TURNED, 916);
  SetButtonPicture(IDC_DIALRA_UPRIGHT, 437);
  SetButtonPicture(IDC_DIALRA_AT_ANGLE, 159);
  CDialraPage::OnInitDialog();
  DialraLabelValues& v = State().labels;

  // The font: selected by its name; a name the list lacks shows the first font and leaves the
  // number unknown until the user picks one.
  if (!m_font) m_font = std::make_unique<CCbFont>();
  AttachControl(*m_font, GetDlgItemWidget(IDC_DIALRA_FONT), IDC_DIALRA_FONT);
  CCbFont::Reload();
  m_font->FillWithFonts(0);
  m_font->SetIncCbOpen(80);
  m_font->SetDrawSample(TRUE);
  // The number found counts only if the font's own name equals the stored name exactly. When it
  // doesn't, fontName is left as it was, so a dial keeps the name of a font this system lacks
  // until the user picks another.
  const int found = v.fontName.empty() ? -1 : m_font->GetNumFont(v.fontName.c_str());
  const char* foundName = found >= 0 ? m_font->GetNameFont(found) : nullptr;
  if (foundName && v.fontName == foundName) {
    v.fontNumber = found;
    m_font->SelectFont(found);
  } else {
    v.fontNumber = -1;
    m_font->SelectFont(0);
  }

  AttachControl(m_colour, GetDlgItemWidget(IDC_DIALRA_LABEL_COLOUR), IDC_DIALRA_LABEL_COLOUR);
  const auto& colours = Sheet()->Colours();
  m_colour.AssignPalette(colours.data(), static_cast<long>(colours.size()));
  SelectOrNone(m_colour, v.labelColour);

  // The variables: found again by name when the list has it.
  if (auto* vars = static_cast<CComboBox*>(GetDlgItem(IDC_DIALRA_VARIABLE))) {
    const auto& names = Sheet()->Names();
    for (const std::string& n : names) vars->AddString(n.c_str());
    // The name takes precedence over the stored index, since positions shift when variables are
    // added or removed. With names A, B, C and a stored "C" at index 0, the index becomes 2. If
    // the name isn't found, a valid old index stands and the name is taken from it below. With
    // duplicate names the first one wins.
    if (!v.variableName.empty())
      for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == v.variableName) {
          v.variableIndex = static_cast<int>(i);
          break;
        }
    SelectOrNone(*vars, v.variableIndex);
    if (v.variableIndex >= 0 && v.variableIndex < static_cast<int>(names.size()))
      v.variableName = names[static_cast<size_t>(v.variableIndex)];
  }

  if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_DIALRA_KINDS))) {
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list is the context object, so the connection ends when the list is destroyed. The
    // lambda uses the page, which therefore has to outlive the list.
    QObject::connect(list, &QListWidget::itemSelectionChanged, list,
                     [this] { OnCommand(IDC_DIALRA_KINDS, kSelectionChanged); });
  }
  FillKinds();
  if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_DIALRA_KINDS))) {
    // Without the blocker, selecting the first row would run OnKindSelection, whose Read would
    // copy controls that aren't filled yet over the stored values. The fields of kind 0 are loaded
    // explicitly afterwards instead.
    const QSignalBlocker quiet(list);
    list->setCurrentRow(0);
    if (QListWidgetItem* first = list->item(0)) first->setSelected(true);
  }
  LoadEditingFields(0);

  ShowPicture(IDC_DIALRA_SEPARATOR, 163);
  WatchLeave({IDC_DIALRA_LABEL_HEIGHT, IDC_DIALRA_LABEL_SPACE, IDC_DIALRA_LABEL_ANGLE, IDC_DIALRA_LABEL_START,
              IDC_DIALRA_LABEL_STEP, IDC_DIALRA_DECIMALS});
  ApplyEnabling();
  ShowDistance();
  m_initialised = true;
  return TRUE;
}

// Font, label colour and variable are not exchanged here; OnCommand stores them when their
// selection changes. Height, space and "Add Label" go to the shared editing values, and reach the
// tick records only through ApplyEditingFields.
void CDialraPPage3::DoDataExchange(CDataExchange* pDX) {
  DialraLabelValues& v = State().labels;
  DDX_Check(pDX, IDC_DIALRA_ADD_LABEL, v.addLabel);
  DDX_Length(pDX, IDC_DIALRA_LABEL_HEIGHT, v.labelHeight);
  DDX_Length(pDX, IDC_DIALRA_LABEL_SPACE, v.labelSpace);
  DDX_Radio(pDX, IDC_DIALRA_TURNED, v.labelOrientation);
  DDX_Angle(pDX, IDC_DIALRA_LABEL_ANGLE, v.labelAngle);
  DDX_Radio(pDX, IDC_DIALRA_BASE_LINE, v.labelBase);
  DDX_Check(pDX, IDC_DIALRA_COUNT_EACH, v.countEachTick);
  DDX_Radio(pDX, IDC_DIALRA_USE_NUMBER, v.labelSource);
  DDX_Text(pDX, IDC_DIALRA_LABEL_START, v.labelStart);
  DDX_Text(pDX, IDC_DIALRA_LABEL_STEP, v.labelStep);
  DDX_Text(pDX, IDC_DIALRA_DECIMALS, v.decimals);
  DDX_Check(pDX, IDC_DIALRA_TRIM_ZEROS, v.trimZeros);
}

// Rows show 1 to 4 but are used as indexes from 0, so the row "3" stands for tickKinds[2]. The
// list is left with nothing selected, and until a row is chosen ApplyEditingFields changes no
// record. The count is remembered so that OnSetActive can tell when the list is out of date.
void CDialraPPage3::FillKinds() {
  auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_DIALRA_KINDS));
  if (!list) return;
  const QSignalBlocker quiet(list);
  list->clear();
  m_filledCount = State().general.kindCount;
  for (int k = 1; k <= m_filledCount; ++k) list->addItem(QString::number(k));
  list->clearSelection();
  list->setCurrentRow(-1);
}

// Ends by writing the whole page from the state, so input not yet read would be lost;
// OnKindSelection reads first for this reason. An index outside the four records changes nothing.
void CDialraPPage3::LoadEditingFields(int kind) {
  if (kind < 0 || kind > 3) return;
  DialraState& s = State();
  s.labels.labelHeight = s.tickKinds[kind].labelHeight;
  s.labels.labelSpace = s.tickKinds[kind].labelSpace;
  s.labels.addLabel = s.tickKinds[kind].labelled;
  EnableControl(IDC_DIALRA_LABEL_HEIGHT, s.labels.addLabel != 0);
  EnableControl(IDC_DIALRA_LABEL_SPACE, s.labels.addLabel != 0);
  Write();
}

// The reverse of LoadEditingFields, working from the state, so the controls have to be read first.
// Height, space and label flag are copied together: with rows 0 and 2 selected, a new height also
// gives both kinds the space and flag now shown.
void CDialraPPage3::ApplyEditingFields() {
  auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_DIALRA_KINDS));
  if (!list) return;
  DialraState& s = State();
  for (int row = 0; row < list->count() && row < 4; ++row) {
    if (!list->item(row)->isSelected()) continue;
    CadranTick& t = s.tickKinds[row];
    t.kindIndex = row;
    t.labelHeight = s.labels.labelHeight;
    t.labelSpace = s.labels.labelSpace;
    t.labelled = s.labels.addLabel;
  }
}

// Decides from the stored values, so it runs after a successful Read. Numbering fields and the
// variable list exclude each other, and the angle can be edited only with the third orientation.
void CDialraPPage3::ApplyEnabling() {
  const DialraLabelValues& v = State().labels;
  const bool numbers = v.labelSource == 0;
  for (int id : {IDC_DIALRA_LABEL_START, IDC_DIALRA_LABEL_STEP, IDC_DIALRA_DECIMALS, IDC_DIALRA_TRIM_ZEROS})
    EnableControl(id, numbers);
  EnableControl(IDC_DIALRA_VARIABLE, !numbers);
  EnableControl(IDC_DIALRA_LABEL_ANGLE, v.labelOrientation == 2);
  EnableControl(IDC_DIALRA_LABEL_HEIGHT, v.addLabel != 0);
  EnableControl(IDC_DIALRA_LABEL_SPACE, v.addLabel != 0);
}

int CDialraPPage3::PictureId() const {
  // The default also covers a value of -1, which DDX_Radio gives when no button of the set is
  // chosen.
  switch (State().labels.labelBase) {
    case 1: return 905;
    case 2: return 161;
    default: return 160;
  }
}

void CDialraPPage3::ShowDistance() { ShowPicture(IDC_DIALRA_DISTANCE_PICTURE, PictureId()); }

BOOL CDialraPPage3::OnSetActive() {
  Sheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  // Refills only when the count was changed on the general page, for example from 4 to 2;
  // otherwise the user's selection survives moving between pages.
  if (m_initialised && State().general.kindCount != m_filledCount) FillKinds();
  return CDialraPage::OnSetActive();
}

// Reads first, so that edits in the other fields survive the Write that follows. With several
// kinds selected the fields show the first one: rows 1 and 3 show record 1, and record 3 stays as
// it is until a field is applied.
void CDialraPPage3::OnKindSelection() {
  auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_DIALRA_KINDS));
  if (!list || !Read()) return;
  for (int row = 0; row < list->count(); ++row)
    if (list->item(row)->isSelected()) {
      LoadEditingFields(row);
      return;
    }
  Write();
}

BOOL CDialraPPage3::OnCommand(UINT id, UINT code) {
  DialraLabelValues& v = State().labels;
  switch (id) {
    case IDC_DIALRA_KINDS:
      if (code == kSelectionChanged) OnKindSelection();
      return TRUE;
    case IDC_DIALRA_ADD_LABEL:
      if (code != BN_CLICKED || !Read()) return TRUE;
      EnableControl(IDC_DIALRA_LABEL_HEIGHT, v.addLabel != 0);
      EnableControl(IDC_DIALRA_LABEL_SPACE, v.addLabel != 0);
      // Has to follow Read, because it copies the new flag from the state into the selected kinds.
      ApplyEditingFields();
      Write();
      return TRUE;
    case IDC_DIALRA_TURNED:
    case IDC_DIALRA_UPRIGHT:
    case IDC_DIALRA_AT_ANGLE:
    case IDC_DIALRA_USE_NUMBER:
    case IDC_DIALRA_USE_VARIABLE:
      if (code == BN_CLICKED && Read()) {
        ApplyEnabling();
        Write();
      }
      return TRUE;
    case IDC_DIALRA_BASE_LINE:
    case IDC_DIALRA_BASE_TOP:
    case IDC_DIALRA_BASE_HIGHER:
      if (code == BN_CLICKED && Read()) {
        ShowDistance();
        Write();
      }
      return TRUE;
    case IDC_DIALRA_COUNT_EACH:
    case IDC_DIALRA_TRIM_ZEROS:
      if (code == BN_CLICKED && Read()) Write();
      return TRUE;
    case IDC_DIALRA_LABEL_COLOUR:
      if (code == CBN_SELCHANGE && m_colour.GetCurSel() >= 0) v.labelColour = m_colour.GetCurSel();
      return TRUE;
    case IDC_DIALRA_FONT:
      if (code == CBN_SELCHANGE && m_font) {
        // A family header opens or closes its family: no font is chosen then.
        const int font = m_font->GetSelectFont();
        if (font >= 0) {
          const char* name = m_font->GetNameFont(font);
          v.fontNumber = font;
          v.fontName = name ? name : "";
        }
      }
      return TRUE;
    case IDC_DIALRA_VARIABLE:
      if (code == CBN_SELCHANGE) {
        auto* vars = static_cast<CComboBox*>(GetDlgItem(IDC_DIALRA_VARIABLE));
        const int sel = vars ? vars->GetCurSel() : -1;
        const auto& names = Sheet()->Names();
        if (sel >= 0 && sel < static_cast<int>(names.size())) {
          // Index and name are stored together, as OnInitDialog uses the name to find the variable
          // again if its position has changed.
          v.variableIndex = sel;
          v.variableName = names[static_cast<size_t>(sel)];
        }
      }
      return TRUE;
    default: return CDialraPage::OnCommand(id, code);
  }
}

// A height is made positive before it is copied, so -3 becomes 3 in the selected records and,
// through the final Write, in the field. The space keeps its sign. The other watched fields belong
// to no single kind and need only the read and the write back.
void CDialraPPage3::OnLeave(int id) {
  if (!Read()) return;
  DialraLabelValues& v = State().labels;
  if (id == IDC_DIALRA_LABEL_HEIGHT) {
    v.labelHeight = std::abs(v.labelHeight.GetValue());
    ApplyEditingFields();
  } else if (id == IDC_DIALRA_LABEL_SPACE) {
    ApplyEditingFields();
  }
  Write();
}

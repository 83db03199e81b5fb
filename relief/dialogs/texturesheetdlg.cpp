// The procedural texturing sheet and its Fractal and Spread pages.
#include "relief/dialogs/texturesheetdlg.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include "kxfocuswatch.h"
#include "kxresources.h"
#include "relief/compute/zmspread.h"
#include "relief/grid/zmvectoriel.h"
#include "shell/unitvalues.h"
#include "shell/waitingdlg.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;

// Ids are unique within a page but not across the sheet: 1158, 1249 and 1270 occur on both pages
// with different meanings. Look a control up through its own page, never through the sheet.
enum : int {
  IDC_TEX_FRACTAL_KIND = 1235,
  IDC_TEX_TOTAL_HEIGHT = 1016,
  IDC_TEX_DETAIL = 1158,
  IDC_TEX_HEIGHT_RATIO = 1017,
  IDC_TEX_SPEED_RATIO = 1270,
  IDC_TEX_AMPLITUDE = 1271,
  IDC_TEX_GAIN = 1272,
  IDC_TEX_EVOLUTION_X = 1013,
  IDC_TEX_EVOLUTION_Y = 1014,
  IDC_TEX_FRACTAL_SEED = 1239,
  IDC_TEX_FRACTAL_PICTURE = 1249,

  IDC_TEX_SELECTION_ON = 1250,
  IDC_TEX_SELECTION_COUNT = 1278,
  IDC_TEX_HEIGHT_RANGE = 1283,
  IDC_TEX_STEP = 1159,
  IDC_TEX_SPREAD_SEED = 1242,
  IDC_TEX_SPREAD_PICTURE = 1284,
};

// Cube, sphere, pyramid, cone: check, count, size.
constexpr int kTexElementCheck[4] = {1249, 1251, 1252, 1270};
// The position in these tables is also the index into the elements of the values, and Apply relies
// on the same order: 0 cubes, 1 spheres, 2 pyramids, 3 cones. Reorder them together or not at all.
constexpr int kTexElementCount[4] = {1277, 1279, 1280, 1281};
constexpr int kTexElementSize[4] = {1155, 1156, 1157, 1158};
// Rotation about X, Y, Z: check, from, to.
constexpr int kTexRotateCheck[3] = {1254, 1255, 1256};
// The index is the axis, shared with rotate, from and to in the values.
constexpr int kTexRotateFrom[3] = {1259, 1261, 1265};
constexpr int kTexRotateTo[3] = {1260, 1262, 1266};

// The position in the list is stored as the fractal kind and compared with the kZmFractal
// constants, so a new name cannot be slipped in between without changing those too. The pictures
// below follow the same order.
constexpr const char* kTexKindNames[5] = {"Erode", "Linear waves", "Stone", "Eroded stone", "Edges"};
constexpr UINT kTexKindPictures[5] = {461, 1094, 1095, 1096, 1097};

const qv::ui::ControlSpec kFractalControls[] = {
    {IDC_TEX_FRACTAL_KIND, Ctl::DropList, "Kind of fractal", nullptr, nullptr, 0, nullptr,
     "The function that shapes the texture"},
    {IDC_TEX_FRACTAL_PICTURE, Ctl::Picture, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {IDC_TEX_TOTAL_HEIGHT, Ctl::Edit, "Total height", nullptr, nullptr, 0, nullptr,
     "From the lowest to the highest point of the texture"},
    {IDC_TEX_DETAIL, Ctl::Edit, "Level of detail (layers)", nullptr, nullptr, 0, nullptr,
     "Number of noise layers; a fraction adds part of one more"},
    {IDC_TEX_HEIGHT_RATIO, Ctl::Edit, "Height ratio for between sucessive layers", nullptr, nullptr, 0, nullptr,
     "How fast the layers lose height: each weighs the noise speed ratio to the power minus this value times "
     "the one before"},
    {IDC_TEX_SPEED_RATIO, Ctl::Edit, "Noise speed ratio between successive layers", nullptr, nullptr, 0, nullptr,
     "How much finer each layer is than the one before"},
    {IDC_TEX_AMPLITUDE, Ctl::Edit, "Amplitude variation", nullptr, nullptr, 0, nullptr,
     "Offset added to the noise of each layer"},
    {IDC_TEX_GAIN, Ctl::Edit, "Gain", nullptr, nullptr, 0, nullptr, "How strongly a ridge feeds the next layer"},
    {IDC_TEX_EVOLUTION_X, Ctl::Edit, "X:", "Evolution on x and y", nullptr, 0, nullptr,
     "Noise periods across the relief in x"},
    {IDC_TEX_EVOLUTION_Y, Ctl::Edit, "Y:", "Evolution on x and y", nullptr, 0, nullptr,
     "Noise periods across the relief in y"},
    {IDC_TEX_FRACTAL_SEED, Ctl::Edit, "Random generator", nullptr, nullptr, 0, nullptr,
     "The same number gives the same texture"},
};
const qv::ui::DialogTemplate kFractalTemplate{481, "Fractal", kFractalControls};

// The plain numbers here repeat the ids in the tables above, which the code uses to reach these
// controls. A changed id has to be changed in both places.
const qv::ui::ControlSpec kSpreadControls[] = {
    {1249, Ctl::Check, "Cube", "Elements to spread", nullptr, 0, nullptr, "Spread cubes"},
    {1277, Ctl::Edit, "Number", "Elements to spread", nullptr, 0, nullptr, "How many cubes"},
    {1155, Ctl::Edit, "Edge", "Elements to spread", nullptr, 0, nullptr, "Edge of the cubes"},
    {1251, Ctl::Check, "Sphere", "Elements to spread", nullptr, 0, nullptr, "Spread half spheres"},
    {1279, Ctl::Edit, "Number", "Elements to spread", nullptr, 0, nullptr, "How many spheres"},
    {1156, Ctl::Edit, "Radius", "Elements to spread", nullptr, 0, nullptr, "Radius of the spheres"},
    {1252, Ctl::Check, "Pyramid", "Elements to spread", nullptr, 0, nullptr, "Spread square pyramids"},
    {1280, Ctl::Edit, "Number", "Elements to spread", nullptr, 0, nullptr, "How many pyramids"},
    {1157, Ctl::Edit, "Base side", "Elements to spread", nullptr, 0, nullptr, "Side of the pyramids' base"},
    {1270, Ctl::Check, "Cone", "Elements to spread", nullptr, 0, nullptr, "Spread cones"},
    {1281, Ctl::Edit, "Number", "Elements to spread", nullptr, 0, nullptr, "How many cones"},
    {1158, Ctl::Edit, "Base radius", "Elements to spread", nullptr, 0, nullptr, "Radius of the cones' base"},
    {IDC_TEX_SELECTION_ON, Ctl::Check, "Your Selection", "Elements to spread", nullptr, 0, nullptr,
     "Spread copies of the selected relief"},
    {IDC_TEX_SELECTION_COUNT, Ctl::Edit, "Number", "Elements to spread", nullptr, 0, nullptr,
     "How many copies of the selected relief"},
    {IDC_TEX_HEIGHT_RANGE, Ctl::Edit, "Height range", nullptr, nullptr, 0, nullptr,
     "Elements are lifted by up to this height"},
    {1254, Ctl::Check, "Rotation around X ", "Orientation", nullptr, 0, nullptr, "Turn the elements about the vertical"},
    {1259, Ctl::Edit, "From", "Orientation", nullptr, 0, nullptr, "Angle about the vertical"},
    {1260, Ctl::Edit, "To", "Orientation", nullptr, 0, nullptr, "Largest angle about the vertical"},
    {1255, Ctl::Check, "Rotation around Y", "Orientation", nullptr, 0, nullptr, "Tilt the elements"},
    {1261, Ctl::Edit, "From", "Orientation", nullptr, 0, nullptr, "Tilt angle"},
    {1262, Ctl::Edit, "To", "Orientation", nullptr, 0, nullptr, "Largest tilt angle"},
    {1256, Ctl::Check, "Rotation around Z", "Orientation", nullptr, 0, nullptr, "Turn the elements about their axis"},
    {1265, Ctl::Edit, "From", "Orientation", nullptr, 0, nullptr, "Angle about the elements' axis"},
    {1266, Ctl::Edit, "To", "Orientation", nullptr, 0, nullptr, "Largest angle about the elements' axis"},
    {IDC_TEX_STEP, Ctl::Edit, "Step", "Orientation", "deg", 0, nullptr, "Angles are multiples of this step"},
    {IDC_TEX_SPREAD_SEED, Ctl::Edit, "Random generator", nullptr, nullptr, 0, nullptr,
     "The same number places the same elements"},
    {IDC_TEX_SPREAD_PICTURE, Ctl::Picture, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
};
const qv::ui::DialogTemplate kSpreadTemplate{478, "Spread", kSpreadControls};

// The remembered values of the running program.
CWTextureValues& TextureSheetMemory() {
  // Built at the first call and kept until the program ends, so a later opening of the sheet finds
  // the values of the last OK.
  static CWTextureValues values;
  return values;
}

// The field and the texts the layout put beside it follow the field's state.
void TexEnableField(CDialog& page, int id, bool on) {
  QWidget* field = page.GetDlgItemWidget(id);
  if (!field) return;
  field->setEnabled(on);
  // Labels carry no control id, so the code goes through the labels under the field's parent and
  // picks those whose buddy is the field. That greys the caption and a unit text alike.
  if (QWidget* host = field->parentWidget())
    for (QLabel* label : host->findChildren<QLabel*>())
      if (label->buddy() == field) label->setEnabled(on);
}

void TexSetFieldLabel(CDialog& page, int id, const char* text) {
  QWidget* field = page.GetDlgItemWidget(id);
  if (!field || !field->parentWidget()) return;
  // The field's first label (the one on its left; a unit would come after it).
  for (QLabel* label : field->parentWidget()->findChildren<QLabel*>())
    if (label->buddy() == field) {
      label->setText(QString::fromUtf8(text));
      return;
    }
}

// A picture of the program's resources in a picture control, stretched to the dialog's font;
// nothing when no library has it.
void TexShowPicture(CDialog& page, int id, UINT bitmap) {
  auto* label = qobject_cast<QLabel*>(page.GetDlgItemWidget(id));
  if (!label) return;
  const QImage image = KxFindBitmapResource(bitmap);
  // Clearing matters when the kind changes: without it the picture of the previous kind would stay
  // beside the new one.
  if (image.isNull()) {
    label->clear();
    return;
  }
  label->setPixmap(QPixmap::fromImage(KxDialog::AdjustBmp(&page, image, 0, 0)));
}

// Fits the engine's progress callback to the waiting window: the first argument is dropped and the
// fraction passed on.
void TexSpreadProgress(int, double fraction) { WaitingDlgSetProgress(fraction); }

}  // namespace

// This is the live store, not a copy: what a caller writes here is what the next opening shows. A
// sheet already open is not affected, as it works on its own copies.
CWTextureValues& TextureSheetValues() { return TextureSheetMemory(); }

// ---- Fractal page

CWFractalPage::CWFractalPage() : KxPropertyPage(kFractalTemplate) {}

// The list is filled before the base class loads the values, because the kind is set as a position
// in the list and an empty list has none to select. UpdateKind comes last, as it reads that
// selection.
BOOL CWFractalPage::OnInitDialog() {
  if (auto* kinds = static_cast<CComboBox*>(GetDlgItem(IDC_TEX_FRACTAL_KIND))) {
    kinds->ResetContent();
    for (const char* name : kTexKindNames) kinds->AddString(name);
  }
  KxPropertyPage::OnInitDialog();
  UpdateKind();
  return TRUE;
}

// Sets the picture and the enabled fields again when the page comes to the front, from the kind
// then chosen in the list.
BOOL CWFractalPage::OnSetActive() {
  const BOOL shown = KxPropertyPage::OnSetActive();
  UpdateKind();
  return shown;
}

// Runs in both directions: values to fields on opening, fields to values on saving. A range check
// comes directly after the exchange of its own field, so that a refusal points at that field; a
// refused value also stops the exchange, leaving later fields unread.
void CWFractalPage::DoDataExchange(CDataExchange* pDX) {
  ZmFractalSettings& v = m_values;
  DDX_CBIndex(pDX, IDC_TEX_FRACTAL_KIND, v.kind);
  // The length goes through a temporary that knows the current unit: with millimetres, a typed 2
  // comes back as 0.002. Format prepares the text, so it is needed just for loading.
  CLengthValue total(v.totalHeight);
  if (!pDX->m_bSaveAndValidate) total.Format();
  DDX_Length(pDX, IDC_TEX_TOTAL_HEIGHT, total);
  v.totalHeight = total.GetValue();
  DDX_Text(pDX, IDC_TEX_DETAIL, v.octaves);
  DDV_MinMaxDouble(pDX, v.octaves, 1e-8, 1000);
  // With the default ratio of 0.5 and a speed ratio of 2, a layer weighs 2 to the power -0.5,
  // about 0.71 of the one before. No range is checked here, so zero and negative ratios are
  // accepted.
  DDX_Text(pDX, IDC_TEX_HEIGHT_RATIO, v.heightRatio);
  DDX_Text(pDX, IDC_TEX_SPEED_RATIO, v.lacunarity);
  DDV_MinMaxDouble(pDX, v.lacunarity, 1e-8, 1000);
  DDX_Text(pDX, IDC_TEX_AMPLITUDE, v.offset);
  DDV_MinMaxDouble(pDX, v.offset, 1e-8, 1000);
  // Read and checked even while the field is greyed out for the current kind. A gain out of range
  // therefore still refuses OK after switching to a kind that does not use it.
  DDX_Text(pDX, IDC_TEX_GAIN, v.gain);
  DDV_MinMaxDouble(pDX, v.gain, 1e-8, 1000);
  DDX_Text(pDX, IDC_TEX_EVOLUTION_X, v.evolutionX);
  DDV_MinMaxDouble(pDX, v.evolutionX, 1e-8, 1000);
  DDX_Text(pDX, IDC_TEX_EVOLUTION_Y, v.evolutionY);
  DDV_MinMaxDouble(pDX, v.evolutionY, 1e-8, 1000);
  DDX_Text(pDX, IDC_TEX_FRACTAL_SEED, v.seed);
}

BOOL CWFractalPage::OnCommand(UINT id, UINT code) {
  if (id == IDC_TEX_FRACTAL_KIND && code == CBN_SELCHANGE) {
    UpdateKind();
    return TRUE;
  }
  return KxPropertyPage::OnCommand(id, code);
}

// Prefers the list's selection to m_values.kind, which is not updated until the next data exchange
// and so lags behind a fresh choice. With nothing selected the stored kind is used.
void CWFractalPage::UpdateKind() {
  int kind = m_values.kind;
  if (auto* kinds = static_cast<CComboBox*>(GetDlgItem(IDC_TEX_FRACTAL_KIND)))
    if (kinds->GetCurSel() >= 0) kind = kinds->GetCurSel();
  // The bounds protect the picture table; a kind outside 0 to 4 leaves the picture as it is.
  if (kind >= 0 && kind < 5) TexShowPicture(*this, IDC_TEX_FRACTAL_PICTURE, kTexKindPictures[kind]);
  TexEnableField(*this, IDC_TEX_AMPLITUDE, kind != kZmFractalErode);
  TexEnableField(*this, IDC_TEX_GAIN, kind == kZmFractalEdges);
}

// Goes through the sheet instead of computing here, because OK can reach both pages. The sheet
// picks the showing page and makes sure the work is done once.
BOOL CWFractalPage::OnApply() {
  if (m_owner) m_owner->ApplyActivePage();
  return KxPropertyPage::OnApply();
}

void CWFractalPage::Apply() {
  // Does nothing, without a message, unless this page belongs to a sheet, is the one showing and
  // has a target.
  if (!m_owner || m_owner->GetActivePage() != this || !m_target) return;
  ZmApplyFractal(*m_target, m_values);
  // The kind is stored here and not with the other values, since DoTextureSheet reads it back from
  // the memory. A kind that was chosen but not computed is thus not remembered.
  TextureSheetMemory().fractal.kind = m_values.kind;
}

// ---- Spread page

CWSpreadPage::CWSpreadPage() : KxPropertyPage(kSpreadTemplate) {}

BOOL CWSpreadPage::OnInitDialog() {
  // Has to come before the base class loads the fields, so that the box opens unticked. It changes
  // the page's copy: Cancel leaves the remembered tick alone, while OK stores the cleared one.
  if (!m_selection) m_values.selectionOn = 0;
  KxPropertyPage::OnInitDialog();
  TexShowPicture(*this, IDC_TEX_SPREAD_PICTURE, 1107);
  // Leaving one of these fields refreshes the page. A control the template lacks is skipped.
  auto watch = [this](int id) {
    if (QWidget* edit = GetDlgItemWidget(id)) new KxFocusOutWatch(edit, [this] { AfterLeaving(); });
  };
  for (int k = 0; k < 4; ++k) watch(kTexElementCount[k]), watch(kTexElementSize[k]);
  for (int a = 0; a < 3; ++a) watch(kTexRotateFrom[a]), watch(kTexRotateTo[a]);
  watch(IDC_TEX_SELECTION_COUNT);
  // Runs after the base class has loaded the check boxes, because the enabled state is read from
  // the boxes themselves.
  UpdateControls();
  return TRUE;
}

void CWSpreadPage::DoDataExchange(CDataExchange* pDX) {
  CWTextureValues& v = m_values;
  const bool loading = !pDX->m_bSaveAndValidate;
  // Counts and sizes are exchanged whether or not the element is ticked, so an unticked element
  // keeps its numbers for the next time. Counts have no range check; Apply deals with 0 and less.
  for (int k = 0; k < 4; ++k) {
    DDX_Check(pDX, kTexElementCheck[k], v.elements[k].on);
    DDX_Text(pDX, kTexElementCount[k], v.elements[k].count);
    CLengthValue size(v.elements[k].size);
    if (loading) size.Format();
    DDX_Length(pDX, kTexElementSize[k], size);
    v.elements[k].size = size.GetValue();
  }
  DDX_Check(pDX, IDC_TEX_SELECTION_ON, v.selectionOn);
  DDX_Text(pDX, IDC_TEX_SELECTION_COUNT, v.selectionCount);
  CLengthValue range(v.heightRange);
  if (loading) range.Format();
  DDX_Length(pDX, IDC_TEX_HEIGHT_RANGE, range);
  v.heightRange = range.GetValue();
  // Both angles are exchanged even when the axis does not turn and its To field is greyed, so the
  // upper angle is still there when the rotation is ticked again.
  for (int a = 0; a < 3; ++a) {
    DDX_Check(pDX, kTexRotateCheck[a], v.rotate[a]);
    CAngleValue from(v.from[a]), to(v.to[a]);
    if (loading) from.Format(), to.Format();
    DDX_Angle(pDX, kTexRotateFrom[a], from);
    DDX_Angle(pDX, kTexRotateTo[a], to);
    v.from[a] = from.GetValue();
    v.to[a] = to.GetValue();
  }
  DDX_Text(pDX, IDC_TEX_STEP, v.step);
  // Angles are rounded down to multiples of the step: a step of 0 would leave none defined.
  DDV_MinMaxInt(pDX, v.step, 1, 360);
  DDX_Text(pDX, IDC_TEX_SPREAD_SEED, v.seed);
}

// Any button click refreshes the whole page, so the id is not looked at and a new check box needs
// no case of its own here. Other notifications go to the base class.
BOOL CWSpreadPage::OnCommand(UINT id, UINT code) {
  if (code == BN_CLICKED) {
    UpdateControls();
    return TRUE;
  }
  return KxPropertyPage::OnCommand(id, code);
}

void CWSpreadPage::AfterLeaving() { UpdateControls(); }

// Derives the state from the check boxes and the selection pointer, not from m_values, which may
// be older than the last click. It can be called at any time, as repeated calls give the same
// result.
void CWSpreadPage::UpdateControls() {
  for (int k = 0; k < 4; ++k) {
    const bool on = IsDlgButtonChecked(kTexElementCheck[k]) == BST_CHECKED;
    TexEnableField(*this, kTexElementCount[k], on);
    TexEnableField(*this, kTexElementSize[k], on);
  }
  // From stays enabled in both cases: without rotation it is the one fixed angle, hence the label
  // Angle, and with rotation it is the lower end of the range.
  for (int a = 0; a < 3; ++a) {
    const bool on = IsDlgButtonChecked(kTexRotateCheck[a]) == BST_CHECKED;
    TexEnableField(*this, kTexRotateTo[a], on);
    TexSetFieldLabel(*this, kTexRotateFrom[a], on ? "From" : "Angle");
  }
  const bool selection = m_selection != nullptr;
  if (CWnd* check = GetDlgItem(IDC_TEX_SELECTION_ON)) {
    // The box is unticked before its state is read for the count field below, and before it is
    // greyed, so a disabled box never shows a tick.
    if (!selection) CheckDlgButton(IDC_TEX_SELECTION_ON, BST_UNCHECKED);
    check->EnableWindow(selection);
  }
  TexEnableField(*this, IDC_TEX_SELECTION_COUNT,
                 selection && IsDlgButtonChecked(IDC_TEX_SELECTION_ON) == BST_CHECKED);
}

BOOL CWSpreadPage::OnApply() {
  if (m_owner) m_owner->ApplyActivePage();
  return KxPropertyPage::OnApply();
}

// Hands the settings to the engine first and spreads afterwards, one kind of element after another
// into the same target. The values must already have been read from the fields.
void CWSpreadPage::Apply() {
  if (!m_owner || m_owner->GetActivePage() != this || !m_target) return;
  const CWTextureValues& v = m_values;
  // Both parts are needed: the tick can be remembered from an earlier run while no relief is
  // selected now, and the pointer is dereferenced further down.
  const bool withSelection = m_selection && v.selectionOn;
  ZmSpreader engine;
  engine.SetHeightMap(m_target);
  // A negative seed wraps round to a large unsigned number, -1 becoming 4294967295 with 32 bits,
  // so it is still usable and repeatable.
  engine.SetSeed(static_cast<unsigned int>(v.seed));
  engine.SetOrientation(v.rotate[0] != 0, v.rotate[1] != 0, v.rotate[2] != 0, static_cast<double>(v.step),
                        v.heightRange);
  engine.SetRangeX(v.from[0], v.to[0]);
  engine.SetRangeY(v.from[1], v.to[1]);
  engine.SetRangeZ(v.from[2], v.to[2]);
  // A count of 0 or less places nothing, so it adds nothing to the total either.
  long long total = withSelection && v.selectionCount > 0 ? v.selectionCount : 0;
  // Counts just what will be placed, for the progress shown. The sum is a long long because the
  // counts have no upper limit.
  for (const auto& e : v.elements)
    if (e.on && e.count > 0) total += e.count;
  // Two counts of 2000000000 add up to 4000000000, more than an int holds; the total is capped at
  // 2147483647 instead of turning negative.
  engine.SetTotal(static_cast<int>(total > 2147483647 ? 2147483647 : total));
  engine.SetProgress(TexSpreadProgress);

  // The window is opened before the first element is spread, because the progress callback writes
  // to it. Nothing between here and the closing call returns early; keep it so, or the window
  // stays open.
  WaitingDlgOpen(this, FALSE);
  WaitingDlgSetTitle("Relivo operation", 1078);
  if (v.elements[0].on) engine.SpreadCubes(v.elements[0].count, v.elements[0].size);
  if (v.elements[1].on) engine.SpreadSpheres(v.elements[1].count, v.elements[1].size);
  if (v.elements[2].on) engine.SpreadPyramids(v.elements[2].count, v.elements[2].size);
  if (v.elements[3].on) engine.SpreadCones(v.elements[3].count, v.elements[3].size);
  if (withSelection) engine.SpreadSelection(v.selectionCount, *m_selection);
  WaitingDlgClose();
}

// ---- the sheet

CWTextureSheet::CWTextureSheet(CWnd* parent) : CPropertySheet("Procedural texturing", parent) {
  // Takes away the Apply button, so the target is computed on OK and not while the sheet stays
  // open.
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  // Without the owner a page's OnApply and Apply do nothing. The pages are members of the sheet,
  // so this pointer stays valid as long as they do.
  m_fractal.m_owner = this;
  m_spread.m_owner = this;
  // The order added is the order of the tabs: Fractal is page 0 and Spread page 1.
  AddPage(&m_fractal);
  AddPage(&m_spread);
}

// The first call computes the showing page and sets the flag; a second call from the other page
// during the same OK returns at once. The flag is not cleared here, so a sheet object computes
// once, and DoTextureSheet makes a new one per opening.
void CWTextureSheet::ApplyActivePage() {
  if (m_computed) return;
  if (GetActivePage() == &m_fractal)
    m_fractal.Apply();
  else if (GetActivePage() == &m_spread)
    m_spread.Apply();
  m_computed = true;
}

// Copies the remembered values into the pages, runs the sheet, and on OK merges the two pages'
// values back. The target is filled by the showing page during DoModal, so it is already changed
// when this returns true. Target and selection are held by address and must live until then.
bool DoTextureSheet(ZmVectoriel& target, const ZmVectoriel* selection, CWnd* parent) {
  CWTextureValues& memory = TextureSheetMemory();
  CWTextureSheet sheet(parent);
  sheet.m_fractal.m_values = memory.fractal;
  sheet.m_fractal.m_target = &target;
  sheet.m_spread.m_values = memory;
  sheet.m_spread.m_target = &target;
  sheet.m_spread.m_selection = selection;
  // Cancel leaves here before anything is stored, so the remembered values stay as they were.
  if (sheet.DoModal() != IDOK) return false;
  // The kind was taken back by the fractal computation, when there was one.
  const int kind = memory.fractal.kind;
  CWTextureValues kept = sheet.m_spread.m_values;
  // The spread page started with a copy of the fractal settings that it never edits, so the
  // fractal page's own values replace it.
  kept.fractal = sheet.m_fractal.m_values;
  // Example: the memory holds Stone, the user picks Erode and a detail of 5, then presses OK on
  // the Spread page. Detail 5 is kept, but the kind goes back to Stone because Erode was not
  // computed.
  kept.fractal.kind = kind;
  memory = kept;
  return true;
}

// The machining dialog: its template, construction, job and data exchange.
#include "machdlg.h"
#include "machdlgpictures.h"
#include "tristatebutton.h"

#include <QtGui/QIcon>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "cutramodule.h"
#include "job.h"
#include "kxresources.h"
#include "ui/stringtable.h"
#include "win/numbers.h"
#include "win/profile.h"

using qv::ui::Ctl;

namespace {

constexpr unsigned kG = qv::ui::kGroup;
constexpr unsigned kH = qv::ui::kHidden;

// Template 121. The picture buttons carry their resource names as captions; the dialog shows their
// pictures (drawn when the bitmaps are missing) and never those names. The texts "X", "Y", "Z" of the
// placement label the reference point's fields beside them.
const qv::ui::ControlSpec kMachiningControls[] = {
    {371, Ctl::DropList, "&Machine:", "Machine"},
    {1303, Ctl::Button, "SELMACHINE", "Machine"},
    {1063, Ctl::Radio, "Test", "Output", nullptr, kG},
    {1061, Ctl::Radio, "Port", "Output"},
    {1062, Ctl::Radio, "File", "Output"},
    {1048, Ctl::Edit, "Output &file:", "Output"},
    {1079, Ctl::Button, "Change..", "Output", nullptr, kG},
    {1340, Ctl::Button, "Spooler...", "Output"},
    {2053, Ctl::Check, "External Launch", "Output", nullptr, kH | qv::ui::kDisabled},
    // Extent of the toolpaths on the machine.
    {1309, Ctl::Static, "Mini", "Extent"},
    {1310, Ctl::Static, "Middle", "Extent"},
    {1311, Ctl::Static, "Maxi", "Extent"},
    {1312, Ctl::Static, "Delta", "Extent"},
    {1313, Ctl::Static, "X", "Extent"},
    {1314, Ctl::Static, "Y", "Extent"},
    {1315, Ctl::Static, "Z", "Extent"},
    {1053, Ctl::Edit, "Mini X:", "Extent"},
    {286, Ctl::Edit, "Mini Y:", "Extent"},
    {1054, Ctl::Edit, "Mini Z:", "Extent"},
    {290, Ctl::Edit, "Middle X:", "Extent"},
    {291, Ctl::Edit, "Middle Y:", "Extent"},
    {1055, Ctl::Edit, "Middle Z:", "Extent"},
    {288, Ctl::Edit, "Maxi X:", "Extent"},
    {289, Ctl::Edit, "Maxi Y:", "Extent"},
    {1052, Ctl::Edit, "Maxi Z:", "Extent"},
    {1056, Ctl::Edit, "Delta X:", "Extent"},
    {287, Ctl::Edit, "Delta Y:", "Extent"},
    {1057, Ctl::Edit, "Delta Z:", "Extent"},
    // Placement.
    {1271, Ctl::Button, "ORG0", "Placement"},
    {1272, Ctl::Button, "ORG1", "Placement"},
    {1273, Ctl::Button, "ORG2", "Placement"},
    {1274, Ctl::Button, "ORG3", "Placement"},
    {1275, Ctl::Button, "ORG4", "Placement"},
    {1276, Ctl::Button, "ORG5", "Placement"},
    {1277, Ctl::Button, "ORG6", "Placement"},
    {1278, Ctl::Button, "ORG7", "Placement"},
    {1279, Ctl::Button, "ORG8", "Placement"},
    {1280, Ctl::Button, "ORG9", "Placement"},
    {1281, Ctl::Button, "ORG10", "Placement"},
    {1282, Ctl::Button, "ORG11", "Placement"},
    {1251, Ctl::Button, "SENS0", "Placement"},
    {1252, Ctl::Button, "SENS1", "Placement"},
    {1253, Ctl::Button, "SENS2", "Placement"},
    {1254, Ctl::Button, "SENS3", "Placement"},
    {1255, Ctl::Button, "SENS4", "Placement"},
    {1256, Ctl::Button, "SENS5", "Placement"},
    {1257, Ctl::Button, "SENS6", "Placement"},
    {1258, Ctl::Button, "SENS7", "Placement"},
    {1166, Ctl::Static, "X", "Placement"},
    {1173, Ctl::Edit, nullptr, "Placement", nullptr, qv::ui::kNoLabel, nullptr, "Reference point X"},
    {1167, Ctl::Static, "Y", "Placement"},
    {1174, Ctl::Edit, nullptr, "Placement", nullptr, qv::ui::kNoLabel, nullptr, "Reference point Y"},
    {1168, Ctl::Static, "Z", "Placement"},
    {1175, Ctl::Edit, nullptr, "Placement", nullptr, qv::ui::kNoLabel, nullptr, "Reference point Z"},
    // Z levels and machine switches.
    {1259, Ctl::Button, "Z_HENTREPASSE", "Machine switches"},
    {1177, Ctl::Edit, "Z between contours:", "Machine switches"},
    {1244, Ctl::Button, "SPINDLE", "Machine switches"},
    {1245, Ctl::Button, "TOOLCH", "Machine switches"},
    {1247, Ctl::Button, "COOLNT", "Machine switches"},
    {1248, Ctl::Button, "AUX40", "Machine switches"},
    {1249, Ctl::Button, "AUX42", "Machine switches"},
    {1250, Ctl::Button, "AUX44", "Machine switches"},
    {1240, Ctl::Button, "TEMPONOT", "Machine switches"},
    {1241, Ctl::Button, "TEMPOMIN", "Machine switches"},
    {1242, Ctl::Button, "TEMPOMID", "Machine switches"},
    {1243, Ctl::Button, "TEMPOMAX", "Machine switches"},
    // Colours and slices.
    {29711, Ctl::GroupBox, "Colours"},
    {1178, Ctl::ListBox, "Colours:", "Colours"},
    {1316, Ctl::Button, "Spindle", "Colours"},
    {1317, Ctl::Button, "Coolant", "Colours"},
    {1318, Ctl::Button, "Aux A", "Colours"},
    {1319, Ctl::Button, "Aux B", "Colours"},
    {1263, Ctl::Button, "NP1", "Slices"},
    {1264, Ctl::Button, "NP2", "Slices"},
    {1265, Ctl::Button, "NP3", "Slices"},
    {1266, Ctl::Button, "NP4", "Slices"},
    {1304, Ctl::Static, "Slice 1", "Slices"},
    {1176, Ctl::Edit, "Depth 1:", "Slices"},
    {1268, Ctl::Button, "XY 1", "Slices"},
    {1283, Ctl::Button, "Z 1", "Slices"},
    {1320, Ctl::Button, "Dwell 1", "Slices"},
    {1305, Ctl::Static, "Slice 2", "Slices"},
    {1200, Ctl::Edit, "Depth 2:", "Slices"},
    {1286, Ctl::Button, "XY 2", "Slices"},
    {1289, Ctl::Button, "Z 2", "Slices"},
    {1321, Ctl::Button, "Dwell 2", "Slices"},
    {1306, Ctl::Static, "Slice 3", "Slices"},
    {1201, Ctl::Edit, "Depth 3:", "Slices"},
    {1292, Ctl::Button, "XY 3", "Slices"},
    {1295, Ctl::Button, "Z 3", "Slices"},
    {1322, Ctl::Button, "Dwell 3", "Slices"},
    {1307, Ctl::Static, "Slice 4", "Slices"},
    {1216, Ctl::Edit, "Depth 4:", "Slices"},
    {1298, Ctl::Button, "XY 4", "Slices"},
    {1301, Ctl::Button, "Z 4", "Slices"},
    {1323, Ctl::Button, "Dwell 4", "Slices"},
    {1308, Ctl::Static, "Feeds", "Slices"},
    {1246, Ctl::Button, "Z_PROFUSINAGE", "Slices"},
    {1260, Ctl::Button, "Z_XYAVANCE", "Slices"},
    {1261, Ctl::Button, "Z_ZAVANCE", "Slices"},
    {1329, Ctl::Check, "Use last slice for cutting", "Slices", nullptr, kH},
    // Sub-dialogs.
    {1073, Ctl::Button, "Parameters..."},
    {1072, Ctl::Button, "Multi Z..."},
    {1083, Ctl::Button, "Specifs..."},
    {1077, Ctl::Button, "Vinyl..."},
    {1076, Ctl::Button, "Cylinder..."},
    {1082, Ctl::Button, "Circular..."},
    {1075, Ctl::Button, "Collate..."},
    {1088, Ctl::Button, "Tool path sel..."},
    {1068, Ctl::Button, "More..."},
    {1349, Ctl::Button, "Preview..."},
    {1160, Ctl::Button, "About"},
    {1108, Ctl::Button, "Run", nullptr, nullptr, qv::ui::kDefault},
    {IDOK, Ctl::Button, "OK"},
    {IDCANCEL, Ctl::Button, "Cancel"},
    // The toolpaths a run writes, and the way to take all of them (after the buttons, which keep
    // their places).
    {1360, Ctl::Static, "", "Toolpaths"},
    {1361, Ctl::Button, "All toolpaths", "Toolpaths"},
};

}  // namespace

const qv::ui::DialogTemplate kMachiningTemplate{121, "Machining", kMachiningControls};

namespace {
// The 15 feed images: low, middle, high feed; spindle on, off; A on; B on; A off; B off; coolant
// on, off; no dwell, dwell 1, 2, 3.
constexpr int kFeedImages[15] = {930, 931, 929, 974, 956, 968, 969, 973, 971, 960, 961, 941, 940, 939, 938};

// A key or section that is absent reads as the text "0", so a profile without PARAMTOOL gives
// choice 0.
int ParamToolChoice(const char* key) {
  return qv::AtoiC(qv::ProfileGetString(CutraProfilePath().c_str(), "PARAMTOOL", key, "0").c_str());
}
}  // namespace

// Only data is prepared here; no control is touched. The job request comes later through
// SetRequest, and the Job itself through BuildJob.
CMachiningDlg::CMachiningDlg(CWnd* parent) : KxDialog(kMachiningTemplate, parent) {
  m_mac.ExtName.Empty();
  m_mac.ExtEnd.Empty();
  m_mac.PathFileOut.Empty();
  m_mac.ExtIsFixed = 0;
  // An image is pushed for every id, even when it is null, so that positions in m_feedImages stay
  // those of kFeedImages. ShowDrawnPictures relies on this when it tests index 3.
  for (int id : kFeedImages) m_feedImages.push_back(KxDialog::CvtSysColor(KxFindBitmapResource(id)));
  m_defaultXY = ParamToolChoice("speedXY");
  m_defaultZ = ParamToolChoice("speedZ");
  // The profile counts dwell choices from one higher than the dialog does: "0" or an absent key
  // becomes -1, "1" becomes 0, "3" becomes 2.
  m_defaultDwell = ParamToolChoice("tempo") - 1;
  // All four slices start from the same three defaults; m_colour then holds usable choices before
  // a colour is selected.
  for (int i = 0; i < 4; ++i) {
    m_colour.xyChoice[i] = m_defaultXY;
    m_colour.zChoice[i] = m_defaultZ;
    m_colour.dwellChoice[i] = m_defaultDwell;
  }
}

// The dialog owns m_pJob through a plain pointer. This is why the class forbids copying: two
// copies would delete the same Job.
CMachiningDlg::~CMachiningDlg() { delete m_pJob; }

// Copies everything out of the caller's arrays, so they need to live only for the duration of the
// call. A null array or null entry leaves the preset value: an empty string, layer 0, or selected.
// The Job is not touched, so BuildJob has to be called afterwards for a new request to take
// effect.
void CMachiningDlg::SetRequest(const char* jobName, int count, char** files, char** names, int* layers, double x,
                               double y, double z, double dx, double dy, double dz, const int* selected) {
  m_jobName = jobName ? jobName : "";
  // A negative count becomes 0, since as a vector size it would turn into a huge unsigned number.
  // m_nPcr is the length of the four vectors below, and BuildJob indexes all of them with it.
  m_nPcr = count > 0 ? count : 0;
  m_files.assign(m_nPcr, {});
  m_names.assign(m_nPcr, {});
  m_layers.assign(m_nPcr, 0);
  m_selected.assign(m_nPcr, 1);
  for (int i = 0; i < m_nPcr; ++i) {
    if (files && files[i]) m_files[i] = files[i];
    if (names && names[i]) m_names[i] = names[i];
    if (layers) m_layers[i] = layers[i];
    // Any nonzero flag is stored as 1, so a caller's 5 or -1 counts as selected.
    if (selected) m_selected[i] = selected[i] ? 1 : 0;
  }
  const double material[6] = {x, y, z, dx, dy, dz};
  for (int i = 0; i < 6; ++i) m_material[i] = material[i];
}

// Deletes the previous Job first, so a pointer obtained earlier from GetJob is invalid after this
// call. Layers follow changes between neighbours and are not merged: layer numbers 5, 5, 7, 5 give
// three layers, begun at toolpaths 0, 2 and 3.
void CMachiningDlg::BuildJob() {
  delete m_pJob;
  m_pJob = new Job;
  m_pJob->SetName(m_jobName.c_str());
  m_pJob->SetMaterial(m_material);
  int last = -1;
  for (int i = 0; i < m_nPcr; ++i) {
    // The test for i == 0 is needed because a first layer number of -1 would equal the starting
    // value of last, and the toolpath would then be added before any layer exists.
    if (i == 0 || m_layers[i] != last) {
      m_pJob->AddLay();
      last = m_layers[i];
    }
    // Toolpaths that are not selected are added as well, with flag 0, so the Job holds as many
    // toolpaths as the request and in the same order.
    m_pJob->AddPcr(m_files[i].c_str(), m_names[i].c_str(), m_selected[i]);
  }
}

namespace {
// The order must match m_extent: maximum x, y, z, then minimum, then middle, then the sizes as z,
// x, y. The last group differs from the others, so index 9 is Delta Z (1057), 10 is Delta X (1056)
// and 11 is Delta Y (287).
constexpr int kExtentIds[12] = {288, 289, 1052, 1053, 286, 1054, 290, 291, 1055, 1057, 1056, 287};
constexpr int kRefIds[3] = {1173, 1174, 1175};
constexpr int kDepthIds[4] = {1176, 1200, 1201, 1216};
// Paired by position with the switches array in DoDataExchange: 1244 goes with Sset, 1245 with
// Tset, 1247 with Mset8 and so on. Reordering one list means reordering the other.
constexpr int kSwitchIds[6] = {1244, 1245, 1247, 1248, 1249, 1250};
}  // namespace

// Works in three steps. When loading, the machine settings are first copied to the working
// members; the DDX calls in the middle then run in both directions between members and controls;
// when saving, the working members finally go back to the settings. The outer steps cannot be
// swapped, as each depends on the side of the exchange it stands on.
void CMachiningDlg::DoDataExchange(CDataExchange* pDX) {
  int* switches[6] = {&m_mac.Sset, &m_mac.Tset, &m_mac.Mset8, &m_mac.Mset40, &m_mac.Mset42, &m_mac.Mset44};
  if (!pDX->m_bSaveAndValidate) {
    m_orientation = m_mac.Orientation;
    m_reference = m_mac.PositionCalage;
    // Three-state buttons carry on/off settings here: any nonzero setting shows as state 1. On
    // saving, only state 1 is stored as 1, so state 2 is written as 0.
    for (int i = 0; i < 6; ++i) SetButtonState(kSwitchIds[i], *switches[i] != 0 ? 1 : 0);
    m_dwellLevel = m_mac.DwellLevel;
    m_zp = m_mac.Zp;
    // The slices depend on the colour list, so they are shown only once the dialog is initialised
    // and that list is filled.
    if (m_initialised && m_colourListFilled && m_mac.Menu2D) ShowSlices();
  }
  // The field holds the numbered files' name only for File; otherwise it shows the port's name.
  if (m_mac.SENDTO == 2) {
    DDX_Text(pDX, machdlg::kIdOutputFile, m_outputFile);
  } else if (!pDX->m_bSaveAndValidate) {
    // A local copy is exchanged so that m_outputFile keeps the file name while the port's name is
    // on display. When saving with an output other than File, the field is not read at all, for
    // the same reason.
    CString shown = OutputShown();
    DDX_Text(pDX, machdlg::kIdOutputFile, shown);
  }
  for (int i = 0; i < 12; ++i) DDX_Length(pDX, kExtentIds[i], m_extent[i]);
  for (int i = 0; i < 3; ++i) DDX_Length(pDX, kRefIds[i], m_refPoint[i]);
  DDX_Length(pDX, 1177, m_zp);
  for (int i = 0; i < 4; ++i) DDX_Length(pDX, kDepthIds[i], m_sliceDepth[i]);
  if (pDX->m_bSaveAndValidate) {
    // This has to follow the DDX calls, which have just filled m_zp from field 1177; earlier it
    // would store the value from before the user's edit.
    m_mac.Zp = m_zp;
    m_mac.Orientation = m_orientation;
    m_mac.PositionCalage = m_reference;
    for (int i = 0; i < 6; ++i) *switches[i] = GetButtonState(kSwitchIds[i]) == 1 ? 1 : 0;
    m_mac.DwellLevel = m_dwellLevel;
    // The depth fields belong to the selected colour, so they go into m_colour and not into the
    // machine settings.
    for (int i = 0; i < 4; ++i) m_colour.depth[i] = m_sliceDepth[i];
    if (CWnd* b = GetDlgItem(1076)) b->SetWindowText(CylinderCaption().c_str());
  }
}

void CMachiningDlg::OnDestroy() { KxDialog::OnDestroy(); }

// An index outside 0 to kMaxCylinders, such as -1, uses the name of entry 0. A cylinder named "A"
// gives the caption "A...".
std::string CMachiningDlg::CylinderCaption() const {
  const int k = m_mac.VyqCylNo >= 0 && m_mac.VyqCylNo <= kMaxCylinders ? m_mac.VyqCylNo : 0;
  return m_mac.Cylinders[k].Name.Utf8() + "...";
}

int CMachiningDlg::SaveControls() { return UpdateData(TRUE); }
void CMachiningDlg::LoadControls() { UpdateData(FALSE); }

// Visibility and enabling are set independently, so a control can be visible but greyed. An id
// without a window is ignored, which lets callers list controls without checking for them.
void CMachiningDlg::ShowControl(int id, bool show, bool enable) {
  if (CWnd* w = GetDlgItem(id)) {
    w->ShowWindow(show ? SW_SHOW : SW_HIDE);
    w->EnableWindow(enable ? TRUE : FALSE);
  }
}

void CMachiningDlg::EnableControl(int id, bool enable) {
  if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable ? TRUE : FALSE);
}

// The three-state buttons each subclass their control at initialisation and keep its state; a
// pressed look (checked) shows state 1 as well, for a control that has no pictures.
namespace {
// One button's control id and its three picture resources, in the order in which LoadBitmaps
// receives them.
struct StateButtonBitmaps {
  int id;
  UINT bitmaps[3];
};
// AttachStateButtons creates m_stateButtons in this order and later pairs the two by index. The
// first entry also has a special role: its control is the one tested to find out whether the
// dialog's controls exist yet.
constexpr StateButtonBitmaps kStateButtons[] = {
    {1263, {259, 260, 268}}, {1264, {261, 262, 269}}, {1265, {263, 264, 270}}, {1266, {265, 266, 271}},
    {1251, {188, 187, 189}}, {1252, {190, 192, 191}}, {1253, {193, 195, 194}}, {1254, {196, 198, 197}},
    {1255, {199, 201, 200}}, {1256, {202, 204, 203}}, {1257, {205, 207, 206}}, {1258, {208, 210, 209}},
    {1244, {158, 157, 159}}, {1247, {161, 160, 162}}, {1245, {163, 164, 165}}, {1248, {167, 166, 168}},
    {1249, {169, 170, 174}}, {1250, {172, 171, 173}}, {1271, {212, 211, 213}}, {1272, {236, 225, 214}},
    {1273, {237, 226, 215}}, {1274, {238, 227, 216}}, {1275, {239, 228, 217}}, {1276, {240, 229, 218}},
    {1277, {241, 230, 219}}, {1278, {242, 231, 220}}, {1279, {243, 232, 221}}, {1280, {244, 233, 222}},
    {1281, {245, 234, 223}}, {1282, {246, 235, 224}}, {1240, {176, 175, 186}}, {1241, {178, 177, 185}},
    {1242, {180, 179, 184}}, {1243, {181, 182, 183}},
};
}  // namespace

// Creates the buttons once; subclasses their controls as soon as the controls exist. A button is
// drawn from its pictures only when they load; otherwise the control keeps its own look.
void CMachiningDlg::AttachStateButtons() {
  if (m_stateButtons.empty())
    for (const StateButtonBitmaps& entry : kStateButtons)
      m_stateButtons.emplace_back(entry.id, std::make_unique<CTriStateButton>());
  // Before the controls exist this returns without setting the flag, so a later call tries again.
  // The button objects made above can already hold states by then.
  if (m_stateButtonsSubclassed || !GetDlgItemWidget(kStateButtons[0].id)) return;
  // Set before the loop, so the attachment is done once; a button whose pictures do not load is
  // not tried again.
  m_stateButtonsSubclassed = 1;
  std::vector<int> fromBitmaps;
  for (size_t i = 0; i < m_stateButtons.size(); ++i) {
    const StateButtonBitmaps& entry = kStateButtons[i];
    CTriStateButton& button = *m_stateButtons[i].second;
    auto* b = qobject_cast<QAbstractButton*>(GetDlgItemWidget(entry.id));
    // Subclassing happens only after the control is found and its pictures are loaded. In the
    // other case the CTriStateButton stays in the list and still keeps the state for
    // SetButtonState and GetButtonState; only the drawing is left to the control.
    if (b && button.LoadBitmaps(entry.bitmaps[0], entry.bitmaps[1], entry.bitmaps[2])) {
      button.SubclassButton(b);
      button.SizeToContent();
      fromBitmaps.push_back(entry.id);
    }
  }
  ShowDrawnPictures(fromBitmaps);
}

// The picture buttons whose bitmaps are not installed show drawn pictures; their template captions
// are resource names, never shown to the user.
void CMachiningDlg::ShowDrawnPictures(const std::vector<int>& fromBitmaps) {
  int count = 0;
  const int* ids = machdlg::DrawnPictureIds(&count);
  for (int k = 0; k < count; ++k) {
    auto* b = qobject_cast<QAbstractButton*>(GetDlgItemWidget(ids[k]));
    if (!b) continue;
    b->setToolTip(machdlg::PictureTip(ids[k]));
    b->setProperty("qvAutoTip", false);
    // The tooltip is set before this test, so buttons drawn from bitmaps get one too; only the
    // icon, the empty text and the fixed size are limited to the others.
    if (std::find(fromBitmaps.begin(), fromBitmaps.end(), ids[k]) != fromBitmaps.end()) continue;
    b->setText(QString());
    b->setIcon(machdlg::DrawnPicture(ids[k]));
    b->setIconSize(QSize(28, 28));
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  // The colour switches keep their captions; their on and off images are missing as well.
  const bool noFeedImages = m_feedImages.size() > 3 && m_feedImages[3].isNull();
  // Image 3, resource 974 for spindle on, is taken as the sign for the whole set: if it is null,
  // all four switches get drawn icons, otherwise none does.
  for (int id : {1316, 1317, 1318, 1319}) {
    auto* b = qobject_cast<QAbstractButton*>(GetDlgItemWidget(id));
    if (!b || !noFeedImages) continue;
    b->setIcon(machdlg::DrawnPicture(id));
  }
}

// Returns null for an id that is not in kStateButtons, and for every id until AttachStateButtons
// has run once. The returned button stays owned by m_stateButtons.
CTriStateButton* CMachiningDlg::StateButton(int id) const {
  for (const auto& [buttonId, button] : m_stateButtons)
    if (buttonId == id) return button.get();
  return nullptr;
}

// Can be called before the controls exist: the state is kept in the button object and the part
// that needs the widget is skipped. States 0 and 2 both leave the control unchecked, so on a
// control without pictures they look alike.
void CMachiningDlg::SetButtonState(int id, int state) {
  CTriStateButton* tri = StateButton(id);
  if (!tri) {
    // The first call creates the button objects on demand. An id outside the table comes through
    // here each time, but then finds no button and only gets its checked look.
    AttachStateButtons();
    tri = StateButton(id);
  }
  if (tri) tri->SetState(state);
  if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItemWidget(id))) {
    b->setCheckable(true);
    b->setChecked(state == 1);
  }
}

// Unlike SetButtonState, this does not create the buttons. An id without a button object reads as
// 0, which DoDataExchange would save as off.
int CMachiningDlg::GetButtonState(int id) const {
  if (const CTriStateButton* tri = StateButton(id)) return tri->GetState();
  return 0;
}

// The fallback is used both when the string is not found and when it is found but empty. It must
// not be null, because a std::string is built from it.
std::string CMachiningDlg::LoadText(unsigned id, const char* fallback) const {
  std::string s;
  return qv::ui::FindString(id, s) && !s.empty() ? s : std::string(fallback);
}

// Turns control notifications into calls of the handlers, mostly by subtracting the first id of a
// button row to get a zero-based index. TRUE means handled; whatever is not recognised goes on to
// KxDialog. The two selection changes are tested first, because everything below the BN_CLICKED
// test is for clicks only.
BOOL CMachiningDlg::OnCommand(UINT id, UINT code) {
  if (code == CBN_SELCHANGE && id == machdlg::kIdMachineCombo) {
    OnSelchangeMachine();
    return TRUE;
  }
  if (code == LBN_SELCHANGE && id == machdlg::kIdColourList) {
    OnSelchangeColourList();
    return TRUE;
  }
  if (code != BN_CLICKED) return KxDialog::OnCommand(id, code);
  // The user's own choices of placement and output outlive a change of machine.
  if (id >= 1271 && id <= 1282) return m_placementChosen = true, OnReference(id - 1271), TRUE;
  // The comma expression sets the mark, calls the handler, which returns nothing, and yields TRUE.
  // Id 1255 gives orientation 4.
  if (id >= 1251 && id <= 1258) return m_placementChosen = true, OnOrientation(id - 1251), TRUE;
  // 1262 is subtracted, not the row's first id, because the handler takes a number of slices and
  // not an index: 1263 gives 1 and 1266 gives 4.
  if (id >= 1263 && id <= 1266) return OnSliceCount(id - 1262), TRUE;
  if (id >= 1240 && id <= 1243) {
    SelectDwellLevel(id - 1240, FALSE);
    return TRUE;
  }
  if (id >= 1320 && id <= 1323) return OnDwellButton(id - 1320), TRUE;
  if (id >= 1316 && id <= 1319) return OnColourSwitch(id - 1316), TRUE;
  // The feed buttons' ids do not form a continuous row, so they are looked up by slice. Id 1286 is
  // found at index 1 of kXY and calls OnFeedButton(1, 0); id 1301 is at index 3 of kZ and calls
  // OnFeedButton(3, 1).
  static const int kXY[4] = {1268, 1286, 1292, 1298}, kZ[4] = {1283, 1289, 1295, 1301};
  for (int s = 0; s < 4; ++s) {
    if (id == static_cast<UINT>(kXY[s])) return OnFeedButton(s, 0), TRUE;
    if (id == static_cast<UINT>(kZ[s])) return OnFeedButton(s, 1), TRUE;
  }
  switch (id) {
    case 1244: case 1245: case 1247: case 1248: case 1249: case 1250: OnMachineSwitch(id); return TRUE;
    case machdlg::kIdTest: m_outputChosen = true, OnTest(); return TRUE;
    case machdlg::kIdPort: m_outputChosen = true, OnPort(); return TRUE;
    case machdlg::kIdFile: m_outputChosen = true, OnFile(); return TRUE;
    case 1079: OnChangeOutput(); return TRUE;
    case 1340: OnSpooler(); return TRUE;
    case machdlg::kIdAutomation:
      // The check box is read at the click itself, as DoDataExchange does not cover it.
      m_automationCheck = IsDlgButtonChecked(machdlg::kIdAutomation) ? 1 : 0;
      return TRUE;
    case machdlg::kIdRun: OnRun(); return TRUE;
    case 1073: OnParameters(); return TRUE;
    case 1072: OnMultiZ(); return TRUE;
    case 1083: OnSpecifications(); return TRUE;
    case 1077: OnVinyl(); return TRUE;
    case 1076: OnCylinder(); return TRUE;
    case 1082: OnCircular(); return TRUE;
    case 1075: OnCollate(); return TRUE;
    case 1088: OnToolpathSelection(); return TRUE;
    case machdlg::kIdAllToolpaths: OnAllToolpaths(); return TRUE;
    case 1068: OnMore(); return TRUE;
    case 1260: case 1261: OnAutoParams(); return TRUE;
    case 1349: OnPreview(); return TRUE;
    case 1160: OnAbout(); return TRUE;
    // OK and Cancel have no case of their own and reach the base class here.
    default: return KxDialog::OnCommand(id, code);
  }
}

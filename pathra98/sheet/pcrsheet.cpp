// The parameter property sheet and its page bases.
#include "sheet/pcrsheet.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QPlainTextEdit>

#include <algorithm>
#include <cmath>

#include "afx/carray.h"
#include "afx/collections.h"
#include "bdotool.h"
#include "generation/pathragenerate.h"
#include "kxresources.h"
#include "records/oneoprecords.h"
#include "records/pcrkinds.h"
#include "records/pcrrecord.h"
#include "records/recordfactory.h"
#include "shell/optionsfields.h"
#include "toolra.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"

namespace {

// Builds and runs the tabbed sheet that edits one toolpath record, and gives its pages their
// shared behaviour. Page sources register a factory per dialog number; the sheet's constructor
// makes the page objects from these, and ComposePages picks the tabs by the record's kind. Pages
// write into the record itself, when a watched field or the tab is left and on OK. Choosing a tool
// or typing a depth runs the pass rules, which tie total depth, pass count and depth per pass
// together and hold them to the tool. RunPcrPropertySheet is the entry point around all this.
constexpr int kSlider = 1009, kAccuracy = 1000, kGroupRespect = 1186, kExpertBox = 1013;
constexpr int kToolPicture = 1250, kToolName = 1008, kToolButton = 1012, kDepthEdit = 430;
constexpr int kStepPageCopies = 10;

// The map is a local static so that it exists at the first registration, whatever order the
// sources' static objects are constructed in.
std::map<int, PcrPageFactory>& PageFactories() {
  static std::map<int, PcrPageFactory> factories;
  return factories;
}

// Finds a button by its exact caption among the direct children of the sheet's window, so a page's
// own button with the same caption is not taken. The answer is null until the window exists, and
// callers then do nothing.
QPushButton* SheetButton(CPropertySheet* sheet, const char* text) {
  QDialog* window = sheet ? sheet->GetDialog() : nullptr;
  if (!window) return nullptr;
  for (QPushButton* b : window->findChildren<QPushButton*>())
    if (b->text() == QString::fromLatin1(text) && b->parentWidget() == window) return b;
  return nullptr;
}

}  // namespace

// A second registration for the same number replaces the first. It must happen before a sheet is
// constructed, since the constructor makes its pages from the map as it then stands.
void RegisterPcrPage(int dialogId, PcrPageFactory factory) { PageFactories()[dialogId] = std::move(factory); }

std::string PcrText(UINT id, const char* fallback) {
  std::string text;
  return qv::ui::FindString(id, text) ? text : std::string(fallback);
}

void ShowDepthMessage() {
  AfxMessageBox(PcrText(665, "Engraving depth must be smaller or equal than depth of cut defined for your chosen tool !")
                    .c_str(),
                MB_OK);
}

// Decides whether the depth message makes sense for the tool. A laser is refused first, whatever
// its other data; the three listed shapes pass even with SNominal and SMax at 0, while another
// shape needs one of the two above 0.
bool PcrToolCuts(const TOutil& tool) {
  if (tool.Type == BdO_Laser) return false;
  const bool turns = tool.SNominal > 0 || tool.SMax > 0;
  return turns || tool.Type == BdO_Conique || tool.Type == BdO_ToriConique || tool.Type == BdO_Cutter;
}

void ShowDepthMessageFor(const TOutil& tool) {
  if (PcrToolCuts(tool)) ShowDepthMessage();
}

// Null both for a null record and for one that is not a single operation, such as a record without
// passes of its own. Callers test the answer before touching a pass value.
CPcrPasses* RecordPasses(CParamPcr* record) {
  auto* single = dynamic_cast<C1OPSParamPcr*>(record);
  return single ? &single->GetPasses() : nullptr;
}

// Bit n of the mask admits the tool shape with code n. So 255 admits codes 0 to 7, the full range
// ToolShapeBitmap has pictures for, and 63 admits codes 0 to 5.
int PcrToolShapeMask(int kind) {
  switch (kind) {
    case kPcrPlotting: return 255;
    case kPcrFinishing:
    case kPcrFinishing3D:
    case kPcrStepFinishing: return (1 << BdO_Conique) | (1 << BdO_ToriConique);
    case kPcrLaser:
    case kPcrLaserEngrave:
    case kPcrRelivoLaser: return 1 << BdO_Laser;
    case kPcrVinyl: return 1 << BdO_Cutter;
    default: return 63;
  }
}

// The array is indexed by shape code, so its order must follow the codes. A code outside 0 to 7
// gives 0, no picture.
UINT ToolShapeBitmap(int shapeCode) {
  static const UINT pictures[8] = {966, 134, 138, 963, 962, 150, 1053, 1055};
  return shapeCode >= 0 && shapeCode < 8 ? pictures[shapeCode] : 0;
}

// ---- CPcrPage

CPcrPage::CPcrPage(const qv::ui::DialogTemplate& tmpl) : KxPropertyPage(tmpl) {}

CPcrPage::~CPcrPage() = default;

CPcrPropertySheet* CPcrPage::GetPcrSheet() const { return dynamic_cast<CPcrPropertySheet*>(GetSheet()); }

// A page that is not in a parameter sheet counts as editable.
bool CPcrPage::IsEditable() const {
  CPcrPropertySheet* sheet = GetPcrSheet();
  return !sheet || sheet->IsEditable();
}

// Unlike IsEditable, the answer outside a parameter sheet is no: the total depth and the pass
// count are then left alone.
bool CPcrPage::IsDepthAdjusted() const {
  CPcrPropertySheet* sheet = GetPcrSheet();
  return sheet && sheet->IsDepthAdjusted();
}

BOOL CPcrPage::OnInitDialog() {
  KxPropertyPage::OnInitDialog();
  // An inspected record has nothing to cancel, so OK alone remains to close the sheet.
  if (!IsEditable())
    if (QPushButton* cancel = SheetButton(GetSheet(), "Cancel")) cancel->hide();
  // The sheet is built without Apply.
  m_leave.reset();
  if (!m_watched.empty()) {
    // Made again with each new dialog, since the watch is tied to that dialog's controls. The
    // editable test stands here, so OnFieldLeft is not called from the watch on a read-only sheet.
    m_leave = std::make_unique<FieldLeaveWatch>([this](int id) {
      if (IsEditable()) OnFieldLeft(id);
    });
    for (int id : m_watched) m_leave->Watch(this, id);
  }
  return TRUE;
}

void CPcrPage::WatchFields(std::initializer_list<int> ids) { m_watched.assign(ids.begin(), ids.end()); }

void CPcrPage::OnOK() {
  CPropertySheet* sheet = GetSheet();
  // Only the page in front can hold unsaved input; the others were saved by OnKillActive when the
  // user left them. Saving a page behind would put its older values over what the front page has
  // just written.
  if (sheet && sheet->GetActivePage() == this) UpdateData(TRUE);
  KxPropertyPage::OnOK();
}

BOOL CPcrPage::OnKillActive() {
  UpdateData(TRUE);
  return TRUE;
}

// Walks the whole widget tree. Text edits are switched by their read-only flag and other widgets
// by being enabled or disabled; `enable` true undoes both.
void CPcrPage::MakeReadOnly(QWidget* window, bool enable) {
  if (!window) return;
  if (auto* edit = qobject_cast<QLineEdit*>(window))
    edit->setReadOnly(!enable);
  else if (auto* text = qobject_cast<QTextEdit*>(window))
    text->setReadOnly(!enable);
  else if (auto* plain = qobject_cast<QPlainTextEdit*>(window))
    plain->setReadOnly(!enable);
  else
    window->setEnabled(enable);
  for (QObject* child : window->children())
    if (child->isWidgetType()) MakeReadOnly(static_cast<QWidget*>(child), enable);
}

// A number the template lacks is ignored, so pages with different templates can share the code
// that calls this.
void CPcrPage::EnableControl(int id, bool enable) {
  if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable);
}

void CPcrPage::ShowControl(int id, bool show) {
  if (CWnd* w = GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

bool CPcrPage::HasControl(int id) const { return GetDlgItemWidget(id) != nullptr; }

// ---- CPcrAccuracyPage

CPcrAccuracyPage::CPcrAccuracyPage(const qv::ui::DialogTemplate& tmpl) : CPcrPage(tmpl) {}

CPcrAccuracyPage::~CPcrAccuracyPage() = default;

// Turns an accuracy into one of 41 positions, ten to each power of ten, with 0 for 0.001 and 40
// for 1e-7. An accuracy of 0.0005 gives 10 × log10(2) = 3.01, cut to 3. Coarser or finer values
// stop at the ends, and zero, a negative or not a number counts as finest.
int CPcrAccuracyPage::SliderPosition(double precision) {
  if (!(precision > 0)) return 40;
  const double k = std::trunc(10.0 * std::log10(0.001 / precision));
  return static_cast<int>(std::clamp(k, 0.0, 40.0));
}

// The inverse of SliderPosition, exact only at the slider's own steps: position 20 gives 1e-5,
// while 0.0005 goes to position 3 and would come back as about 0.000501. That is why a typed
// accuracy moves the slider without being recomputed from it.
double CPcrAccuracyPage::SliderAccuracy(int position) { return 0.001 / std::pow(10.0, position / 10.0); }

void CPcrAccuracyPage::SetSliderPosition(int position) {
  if (auto* slider = qobject_cast<QSlider*>(GetDlgItemWidget(kSlider))) {
    // Signals are held back because valueChanged leads to OnSlider, which would replace the
    // accuracy just typed with the rounded one of the slider's step.
    const QSignalBlocker block(slider);
    slider->setValue(position);
  }
}

BOOL CPcrAccuracyPage::OnInitDialog() {
  CPcrPage::OnInitDialog();
  if (auto* slider = qobject_cast<QSlider*>(GetDlgItemWidget(kSlider))) {
    slider->setRange(0, 40);
    // A step of 41 is wider than the range of 0 to 40, so a single key or page step goes straight
    // to one end.
    slider->setSingleStep(41);
    slider->setPageStep(41);
    slider->setTickInterval(10);
    slider->setTickPosition(QSlider::TicksBelow);
    SetSliderPosition(m_record ? SliderPosition(m_record->Precision) : 0);
    // Connected after the range and the first position are set, so that opening the page does not
    // write to the record.
    QObject::connect(slider, &QSlider::valueChanged, slider, [this](int value) { OnSlider(value); });
  }
  if (!IsEditable()) MakeReadOnly(GetWidget(), false);
  return TRUE;
}

void CPcrAccuracyPage::DoDataExchange(CDataExchange* pDX) {
  if (!m_record) return;
  if (!pDX->m_bSaveAndValidate) {
    m_accuracy = m_record->Precision;
    m_groupRespect = m_record->RespectGroupe;
  }
  // Page templates differ, so a control that is missing is passed over; when saving, its member
  // then goes back to the record as it was last loaded. A load must therefore come before the
  // first save.
  if (HasControl(kAccuracy)) DDX_Length(pDX, kAccuracy, m_accuracy);
  if (HasControl(kGroupRespect)) DDX_Check(pDX, kGroupRespect, m_groupRespect);
  if (pDX->m_bSaveAndValidate) {
    m_record->Precision = m_accuracy;
    m_record->RespectGroupe = m_groupRespect;
  }
}

void CPcrAccuracyPage::OnSlider(int position) {
  if (!m_record) return;
  // The page is saved first to keep its other input. Setting Precision must come after, as the
  // save writes the accuracy edit's old value there, and the reload then shows the new one.
  UpdateData(TRUE);
  m_record->Precision = SliderAccuracy(position);
  UpdateData(FALSE);
}

void CPcrAccuracyPage::OnFieldLeft(int id) {
  if (id != kAccuracy || !m_record) return;
  UpdateData(TRUE);
  double& p = m_record->Precision;
  // Holds the accuracy to the slider's span, 1e-7 to 0.001. The negated lower test also catches a
  // value that is not a number and turns it into 1e-7.
  if (p > 0.001) p = 0.001;
  if (!(p >= 1e-7)) p = 1e-7;
  SetSliderPosition(SliderPosition(p));
  UpdateData(FALSE);
}

BOOL CPcrAccuracyPage::OnCommand(UINT id, UINT code) {
  if (id == static_cast<UINT>(kGroupRespect) && code == BN_CLICKED && m_record) {
    UpdateData(TRUE);
    m_record->RespectGroupe = IsDlgButtonChecked(kGroupRespect) == BST_CHECKED ? 1 : 0;
    return TRUE;
  }
  return CPcrPage::OnCommand(id, code);
}

BOOL CPcrAccuracyPage::OnSetActive() {
  CPcrPage::OnSetActive();
  if (HasControl(kExpertBox)) ShowControl(kExpertBox, m_expertBoxShown);
  return TRUE;
}

// ---- CPcrToolPage

namespace {
// The tool database dialog, or what a test puts in its place.
std::function<bool(CWnd*, int, const char*, BdOTool*, int)>& ToolChooser() {
  static std::function<bool(CWnd*, int, const char*, BdOTool*, int)> chooser;
  return chooser;
}
}  // namespace

bool ChoosePcrTool(CWnd* parent, int unit, const char* name, BdOTool* tool, int mask) {
  // An installed chooser takes the place of the database dialog; installing an empty function
  // brings the dialog back.
  if (ToolChooser()) return ToolChooser()(parent, unit, name, tool, mask);
  return BdOOutilDlg(parent, unit, name, tool, mask) != 0;
}

void SetPcrToolChooser(std::function<bool(CWnd*, int, const char*, BdOTool*, int)> chooser) {
  ToolChooser() = std::move(chooser);
}

CPcrToolPage::CPcrToolPage(const qv::ui::DialogTemplate& tmpl) : CPcrAccuracyPage(tmpl) {}

CPcrToolPage::~CPcrToolPage() = default;

BOOL CPcrToolPage::OnInitDialog() {
  CPcrAccuracyPage::OnInitDialog();
  if (auto* button = qobject_cast<QPushButton*>(GetDlgItemWidget(kToolButton))) {
    const QImage face = KxFindBitmapResource(UINT{132});
    if (!face.isNull()) button->setIcon(QIcon(QPixmap::fromImage(face)));
  }
  // A record without a named tool leaves the total depth edit disabled, since there is no reach
  // yet to hold a depth to. OnToolChoice enables it again.
  BdOTool tool;
  if (m_record) m_record->GetTool(tool, 0);
  if (!tool.GetToolName().IsEmpty())
    m_toolName = tool.GetToolName();
  else
    EnableControl(kDepthEdit, false);
  // Needed because the tool name was set after the base class had set up the page.
  UpdateData(FALSE);
  UpdateToolPicture();
  return TRUE;
}

void CPcrToolPage::DoDataExchange(CDataExchange* pDX) {
  CPcrAccuracyPage::DoDataExchange(pDX);
  // The name goes to the control only. It is changed by choosing a tool, so nothing is read back
  // when saving.
  if (HasControl(kToolName) && !pDX->m_bSaveAndValidate) DDX_Text(pDX, kToolName, m_toolName);
}

BOOL CPcrToolPage::OnSetActive() {
  CPcrAccuracyPage::OnSetActive();
  BdOTool tool;
  // Read again at each activation, as the record's tool may have changed while another tab was in
  // front.
  if (m_record) m_record->GetTool(tool, 0);
  if (!tool.GetToolName().IsEmpty()) m_toolName = tool.GetToolName();
  UpdateData(FALSE);
  UpdateToolPicture();
  return TRUE;
}

BOOL CPcrToolPage::OnCommand(UINT id, UINT code) {
  if (id == static_cast<UINT>(kToolButton) && code == BN_CLICKED) {
    OnToolChoice(true);
    return TRUE;
  }
  return CPcrAccuracyPage::OnCommand(id, code);
}

// Puts the chosen tool in the record, then brings the values that depend on it up to date: first
// the stepover width, then with `depthRule` the depths. Pages that handle depths in their own way
// pass false and only get the display refreshed.
void CPcrToolPage::OnToolChoice(bool depthRule) {
  if (!m_record) return;
  BdOTool tool;
  m_record->GetTool(tool, 0);
  const std::string start = static_cast<const char*>(m_toolName);
  // A cancelled choice leaves before anything is written, so the record, the name and the picture
  // stay as they were.
  if (!ChoosePcrTool(this, GetCurrentUnit(), start.c_str(), &tool, m_toolMask)) return;
  m_record->SetTool(0, tool);
  if (depthRule) EnableControl(kDepthEdit, true);
  m_toolName = tool.GetToolName();
  // The percentage is kept and the width follows the new tool. Pourcent is a ratio, not a number
  // up to 100: a standard width of 2 with 0.5 gives 1.
  if (CPcrPasses* passes = RecordPasses(m_record))
    passes->LargeurPasse = OutilGetEpPasseStd(tool.GetToolData()) * passes->Pourcent;
  if (depthRule) {
    DepthRule(false);
  } else {
    UpdateData(FALSE);
  }
  UpdateToolPicture();
}

// Holds the depths to the tool's reach and depth of cut, and reports what it changed without
// showing anything. With a reach of 5 and a depth of cut of 2, a total of 8 in 4 passes becomes 5
// in 4 passes of 1.25. In 2 passes of 4, the total is cut to 5 and the count raised to 3, each 5/3
// deep.
PcrDepthRuleResult ApplyPcrDepthRule(CPcrPasses& r, const TOutil& tool, bool adjust) {
  const double maxDepth = tool.ProfondeurMax;
  const double passDepth = tool.ProfondeurPasse;
  PcrDepthRuleResult result;
  if (!adjust) {
    // The total depth is not the sheet's to change: only the pass depth is held to the tool's.
    if (r.HauteurPasse > passDepth) {
      r.HauteurPasse = passDepth;
      result.passCut = true;
    }
    return result;
  }
  if (r.HauteurTotale > maxDepth) {
    r.HauteurTotale = maxDepth;
    // The pass count is kept if the shortened total, spread over it, stays under the depth of cut.
    // Otherwise HauteurPasse is left for the next step, which works out a new count if it is too
    // deep.
    if (r.NbPasse > 0 && r.HauteurTotale / r.NbPasse < passDepth) r.HauteurPasse = r.HauteurTotale / r.NbPasse;
    result.depthChanged = true;
  }
  // A depth within the tool's reach is kept and reached in as many passes as its depth of cut
  // needs (1.0 mm in passes of 0.2 mm: five). A whole number of passes must not gain one from the
  // rounding of the division.
  if (passDepth > 0 && r.HauteurPasse > passDepth * (1 + 1e-9)) {
    r.NbPasse = std::max(1, static_cast<int>(std::ceil(r.HauteurTotale / passDepth * (1 - 1e-9))));
    r.HauteurPasse = r.HauteurTotale / r.NbPasse;
    result.passCut = true;
  }
  return result;
}

// Restores the relation total depth = passes × depth per pass, or width = standard width ×
// percentage, after one field was edited. The field named is the one the user changed, already in
// the record; `kept` is its former value, put back when the new one is unusable. Tool limits are
// not looked at here but in ApplyPcrDepthRule, which callers run after a change of depths.
void ApplyPcrPassFieldRule(CPcrPasses& p, PcrPassField field, double kept, double widthStd) {
  switch (field) {
    case PcrPassField::TotalDepth:
      // The number of passes stays and the depth per pass follows: a total of 6 in 3 passes gives
      // 2. A negative total or one that is not a number is put back, and exactly 0 becomes one
      // pass of depth 0.
      if (p.HauteurTotale > 0) {
        if (p.NbPasse < 1) p.NbPasse = 1;
        p.HauteurPasse = p.HauteurTotale / p.NbPasse;
      } else if (!(p.HauteurTotale >= 0)) {
        p.HauteurTotale = kept;
      } else {
        p.HauteurPasse = 0;
        p.NbPasse = 1;
      }
      break;
    case PcrPassField::PassDepth:
      // The total stays and the typed depth only chooses the count, rounded down: 3 typed for a
      // total of 10 gives 3 passes of 3.33. A typed 0 clears the total as well; a negative depth
      // or one beyond the total is put back.
      if (p.HauteurPasse > 0 && p.HauteurPasse <= p.HauteurTotale) {
        // A depth that is a whole number of passes (0.6 mm in passes of 0.2 mm) must not lose a
        // pass to the rounding of the division and end deeper per pass than asked.
        p.NbPasse = std::max(1, static_cast<int>(std::trunc(p.HauteurTotale / p.HauteurPasse * (1 + 1e-9))));
        p.HauteurPasse = p.HauteurTotale / p.NbPasse;
      } else if (p.HauteurPasse == 0) {
        p.HauteurTotale = 0;
        p.NbPasse = 1;
      } else {
        p.HauteurPasse = kept;
      }
      break;
    case PcrPassField::Passes:
      if (p.NbPasse > 0) {
        p.HauteurPasse = p.HauteurTotale / p.NbPasse;
      } else if (p.NbPasse < 0) {
        // The count travels as a double because one parameter serves all fields; an int goes
        // through it and back unchanged.
        p.NbPasse = static_cast<int>(kept);
      } else {
        // A count of 0 means no depth at all. It is stored as one pass so that later divisions by
        // NbPasse stay defined.
        p.NbPasse = 1;
        p.HauteurPasse = 0;
        p.HauteurTotale = 0;
      }
      break;
    case PcrPassField::Width:
      if (p.LargeurPasse > 0) {
        // The percentage follows the width: 1.5 on a standard width of 3 gives 0.5. With no
        // standard width it keeps its value, since there is nothing to divide by.
        if (widthStd > 0) p.Pourcent = p.LargeurPasse / widthStd;
      } else {
        p.LargeurPasse = kept;
      }
      break;
    case PcrPassField::Percent:
      if (p.Pourcent > 0)
        p.LargeurPasse = widthStd * p.Pourcent;
      else
        p.Pourcent = kept;
      break;
  }
}

void CPcrToolPage::DepthRule(bool typed) {
  CPcrPropertySheet* sheet = GetPcrSheet();
  // Noted before the early returns, so a depth typed while no tool is chosen is remembered and can
  // still be reported once a tool comes.
  if (typed && sheet) sheet->SetDepthTyped();
  if (m_toolName.IsEmpty() || !m_record) return;
  CPcrPasses* r = RecordPasses(m_record);
  if (!r) return;
  // The depths the record came with are the kind's defaults: a tool chosen before the user typed
  // a depth holds them to its reach without a word; only a depth the user typed is told of.
  const bool told = typed || !sheet || sheet->IsDepthTyped();
  BdOTool tool;
  m_record->GetTool(tool, 0);
  // Without depth adjustment the pass depth is lowered silently; a total depth is told of only
  // when the tool cannot reach it.
  const bool changed = ApplyPcrDepthRule(*r, *tool.GetToolData(), IsDepthAdjusted()).depthChanged;
  // The corrected values are shown before the message, so the user sees them behind it.
  UpdateData(FALSE);
  if (changed && told) ShowDepthMessageFor(*tool.GetToolData());
}

void SetPcrPicture(CDialog* window, int controlId, UINT bitmap) {
  auto* label = qobject_cast<QLabel*>(window ? window->GetDlgItemWidget(controlId) : nullptr);
  if (!label) return;
  const QImage image = KxFindBitmapResource(bitmap);
  // A bitmap that is not found clears the label, so the picture of an earlier choice does not stay
  // on screen. SetPcrButtonPicture differs: it leaves the button's icon alone.
  label->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(KxDialog::AdjustBmp(window, image, 0, 0)));
}

void SetPcrButtonPicture(CDialog* window, int controlId, UINT bitmap) {
  auto* button = qobject_cast<QAbstractButton*>(window ? window->GetDlgItemWidget(controlId) : nullptr);
  const QImage image = KxFindBitmapResource(bitmap);
  if (button && !image.isNull()) button->setIcon(QIcon(QPixmap::fromImage(image)));
}

QImage LoadPcrPicture(CWnd* page, UINT id) {
  const QImage image = KxFindBitmapResource(id);
  // A missing bitmap comes back as a null image, which ShowPcrPicture takes as a request to clear
  // the label.
  return image.isNull() ? image : KxDialog::AdjustBmp(page, KxDialog::CvtSysColor(image), 0, 0);
}

void ShowPcrPicture(CDialog* page, int controlId, const QImage& picture) {
  auto* label = qobject_cast<QLabel*>(page ? page->GetDlgItemWidget(controlId) : nullptr);
  if (label) label->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
}

// Also governs the OK button: the sheet cannot be accepted with OK while the page has no tool
// name. It must therefore run after each change of m_toolName.
void CPcrToolPage::UpdateToolPicture() {
  CPcrPropertySheet* sheet = GetPcrSheet();
  if (!m_toolName.IsEmpty()) {
    BdOTool tool;
    if (m_record) m_record->GetTool(tool, 0);
    SetPcrPicture(this, kToolPicture, ToolShapeBitmap(tool.GetToolData()->Type));
    if (sheet) sheet->EnableOk(true);
  } else if (sheet) {
    sheet->EnableOk(false);
  }
}

void CPcrToolPage::ShowToolPicture(CDialog* window, int controlId, const BdOTool& tool) {
  SetPcrPicture(window, controlId, ToolShapeBitmap(tool.GetToolData()->Type));
}

// ---- CPcrPropertySheet

CPcrPropertySheet::CPcrPropertySheet(CWnd* parent, CParamPcr* record, const char* title, bool editable,
                                     bool loadDefaults, bool groupRespectAvailable)
    : CPropertySheet(title, parent),
      m_record(record),
      m_editable(editable),
      m_groupRespectAvailable(groupRespectAvailable) {
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
  // Every registered page is made up front, whether or not the record's kind uses it. The sheet
  // owns the objects in m_pages for its whole life, and tabs only refer to them. Step pages exist
  // in several copies because one sequence shows several at the same time, each for its own step.
  for (auto& [id, factory] : PageFactories()) {
    if (!factory) continue;
    const int copies = id == kPageSequenceStep || id == kPageRelivoStep ? kStepPageCopies : 1;
    for (int i = 0; i < copies; ++i)
      if (std::unique_ptr<CPcrPage> page = factory()) m_pages[id].push_back(std::move(page));
  }
  m_expertMode = 0;
  // The defaults must be loaded before ComposePages, which reads the record to choose the tabs.
  if (loadDefaults && m_record) m_record->LoadFromProfile();
  ComposePages();
}

CPcrPropertySheet::~CPcrPropertySheet() {
  // The pages go before the sheet's window.
  while (GetPageCount() > 0) RemovePage(GetPage(GetPageCount() - 1));
}

// Gives null for an unregistered number or a copy out of range. A page found here need not be a
// tab at the moment.
CPcrPage* CPcrPropertySheet::FindPage(int dialogId, int copy) const {
  auto it = m_pages.find(dialogId);
  if (it == m_pages.end() || copy < 0 || copy >= static_cast<int>(it->second.size())) return nullptr;
  return it->second[static_cast<size_t>(copy)].get();
}

// Follows the order of the tabs and finds each number by the page object's identity, so several
// step pages repeat the same number.
std::vector<int> CPcrPropertySheet::TabDialogIds() const {
  std::vector<int> ids;
  for (int i = 0; i < GetPageCount(); ++i) {
    const CPropertyPage* page = GetPage(i);
    for (const auto& [id, objects] : m_pages)
      for (const auto& object : objects)
        if (object.get() == page) ids.push_back(id);
  }
  return ids;
}

// Has no effect before the sheet's window exists.
void CPcrPropertySheet::EnableOk(bool enable) {
  if (QPushButton* ok = SheetButton(this, "OK")) ok->setEnabled(enable);
}

void CPcrPropertySheet::ApplyStoredExpertMode(int stored) {
  // The stored mode counts only for plotting records; other kinds are forced to 0, which also
  // takes the tangential tab away.
  SetExpertMode(m_record && m_record->GetType() == kPcrPlotting ? stored : 0);
}

void CPcrPropertySheet::SetExpertMode(int mode) {
  CPcrPage* tangential = Page(kPageTangential);
  if (tangential) {
    if (mode == 1) {
      // The index test keeps a repeated call from adding the tab twice. The mode is stored below
      // even when the tangential page is not registered.
      if (GetPageIndex(tangential) < 0) AddRecordPage(tangential, nullptr);
    } else if (GetPageIndex(tangential) >= 0) {
      RemovePage(tangential);
    }
  }
  m_expertMode = mode;
}

void CPcrPropertySheet::SetSingleFile(const CString& path, const CString& name) {
  m_singleFile = path;
  m_filePaths = {path};
  m_toolpathNames = {name};
}

void CPcrPropertySheet::SetFileList(const std::vector<CString>& paths, const std::vector<CString>& names,
                                    const std::vector<BdOTool>& tools) {
  m_filePaths = paths;
  m_toolpathNames = names;
  m_fileTools = tools;  // read by the sequence information page
}

// A null page is ignored, so callers need not test whether the page is registered. A null record
// means the sheet's own; embossing passes the record of one step instead.
void CPcrPropertySheet::AddRecordPage(CPcrPage* page, CParamPcr* record) {
  if (!page) return;
  // Set before AddPage so that the page already has its record when the sheet takes it in.
  page->m_record = record ? record : m_record;
  AddPage(page);
}

void CPcrPropertySheet::AddSequencePage() {
  CPcrPage* page = Page(kPageSequence);
  if (!page) return;
  const int previous = GetActiveIndex();
  AddRecordPage(page, nullptr);
  // Brings the new page to the front once, then returns to the tab the user was on.
  SetActivePage(page);
  SetActivePage(previous);
}

// `flags` and `nameIds` must hold `count` entries, and a step gets a page only where its flag is
// exactly 1. Step i uses copy i of the page and tool i of the record.
void CPcrPropertySheet::AddSequenceStepPages(const int* flags, int count, const UINT* nameIds) {
  if (m_expertMode == 1) SetExpertMode(0);
  // Old step tabs go first, so calling this again with other flags neither doubles a tab nor mixes
  // up the order of the steps.
  for (int i = 0; i < count; ++i)
    if (CPcrPage* page = Page(kPageSequenceStep, i); page && GetPageIndex(page) >= 0) RemovePage(page);
  static const char* const kStepNames[] = {"Roughing", "Semi-roughing", "Finishing"};
  for (int i = 0; i < count; ++i) {
    if (flags[i] != 1) continue;
    CPcrPage* page = Page(kPageSequenceStep, i);
    auto* step = dynamic_cast<CSequenceStepPageAccess*>(page);
    if (!step) continue;
    BdOTool tool;
    if (m_record) m_record->GetTool(tool, i);
    const CString title(qv::Utf8Prefix(tool.GetToolName().Utf8(), 10).c_str());
    // Fallback names exist for the first three steps; a later step without a text in the string
    // table gets an empty name.
    const char* fallback = i < 3 ? kStepNames[i] : "";
    step->SetStep(i, i == count - 1 ? 34 : 10, title, CString(PcrText(nameIds[i], fallback).c_str()));
    AddRecordPage(page, nullptr);
  }
}

// Rebuilds the tabs from the record as it is now. The page objects stay in m_pages, so pointers
// from FindPage remain valid across the call.
void CPcrPropertySheet::Recompose() {
  while (GetPageCount() > 0) RemovePage(GetPage(GetPageCount() - 1));
  ComposePages();
}

// Changes the mask only. The controls follow when the pass page is next activated, as its
// OnSetActive reads the mask.
void CPcrPropertySheet::SetPassPageBits(int bits) {
  if (auto* pass = dynamic_cast<CPassPageAccess*>(Page(kPagePass))) pass->SetControlMask(pass->GetControlMask() | bits);
}

void CPcrPropertySheet::ClearPassPageBits(int bits) {
  if (auto* pass = dynamic_cast<CPassPageAccess*>(Page(kPagePass))) pass->SetControlMask(pass->GetControlMask() & ~bits);
}

// For pages a kind cannot do without: one that is not registered clears m_kindPages. Optional
// pages are fetched with Page, which leaves the flag alone.
CPcrPage* CPcrPropertySheet::KindPage(int dialogId) {
  CPcrPage* page = Page(dialogId);
  if (!page) m_kindPages = false;
  return page;
}

void CPcrPropertySheet::AddPassPage(int mask, CParamPcr* record, bool laserPictures) {
  CPcrPage* page = KindPage(kPagePass);
  if (auto* pass = dynamic_cast<CPassPageAccess*>(page)) {
    // The mask goes in before the page is added, since the pass page chooses its pictures from it
    // when its dialog is created.
    pass->SetControlMask(mask);
    pass->SetLaserPictures(laserPictures ? 1 : 0);
  }
  AddRecordPage(page, record);
}

void CPcrPropertySheet::AddGeneralPage(bool expertBoxShown, int pictureMode, CParamPcr* record) {
  CPcrPage* page = KindPage(kPageGeneral);
  if (auto* general = dynamic_cast<CGeneralPageAccess*>(page)) {
    general->SetExpertBoxShown(expertBoxShown);
    general->SetPictureMode(pictureMode);
  }
  AddRecordPage(page, record);
}

// Lays out the tabs by kind. An inspected record gets an information page in front and a report
// page at the end, with the kind's own pages and a mapping page between them.
void CPcrPropertySheet::ComposePages() {
  if (!m_record) return;
  const int kind = m_record->GetType();
  if (!m_editable) {
    const bool sequence = kind == kPcrSequence || kind == kPcrRelivoSequence || kind == kPcrEmbossing;
    AddRecordPage(Page(sequence ? kPageSequenceInfo : kPageToolpathInfo), nullptr);
  }
  // Both flags start true for each layout. The Relivo kinds turn depth adjustment off, and
  // KindPage or an unknown kind clears the other.
  m_depthAdjusted = true;
  m_kindPages = true;
  switch (kind) {
    // The number is the pass page's mask: 3 is surface height and depths, 11 adds the stepover,
    // and 43 adds skipping the outer contour to that (1 + 2 + 8 + 32). No mask here holds 64, the
    // 2D mode; SetPassPageBits can add it.
    case kPcrPlotting: AddGeneralPage(true, 0); AddPassPage(3, nullptr); break;
    case kPcrDrilling: AddRecordPage(KindPage(kPageDrillingGeneral), nullptr); AddPassPage(3, nullptr); break;
    case kPcrEngraving2D: AddGeneralPage(false, 0); AddPassPage(11, nullptr); break;
    case kPcrCutting2D: AddRecordPage(KindPage(kPageCuttingGeneral), nullptr); AddPassPage(3, nullptr); break;
    case kPcrMilling2D: AddRecordPage(KindPage(kPageMillingGeneral), nullptr); AddPassPage(11, nullptr); break;
    case kPcrSweeping: AddRecordPage(KindPage(kPageSweepingGeneral), nullptr); AddPassPage(15, nullptr); break;
    case kPcrContouring: AddGeneralPage(false, 0); AddPassPage(31, nullptr); break;
    case kPcrLaser:
      AddRecordPage(KindPage(kPageLaserGeneral), nullptr);
      AddRecordPage(KindPage(kPageLaserOptimisation), nullptr);
      break;
    case kPcrCutting3D: AddGeneralPage(false, 0); AddPassPage(3, nullptr); break;
    case kPcrEngraving3D: AddGeneralPage(false, 0); AddPassPage(43, nullptr); break;
    case kPcrIntaglio: AddGeneralPage(false, 1); AddPassPage(33, nullptr); break;
    case kPcrSequence: {
      AddRecordPage(KindPage(kPageSequence), nullptr);
      // The three step pages come together or not at all: a record with fewer than three
      // sub-structures shows the sequence page alone.
      const int all = m_record->GetNumberOfSubStruct() >= 3 ? 1 : 0;
      const int flags[3] = {all, all, all};
      static const UINT names[3] = {366, 364, 365};
      AddSequenceStepPages(flags, 3, names);
      break;
    }
    case kPcrFinishing: AddGeneralPage(false, 0); AddPassPage(35, nullptr); break;
    case kPcrFinishing3D: AddGeneralPage(false, 0); AddPassPage(3, nullptr); break;
    case kPcrRelivo:
      AddRecordPage(KindPage(kPageRelivoGeneral), nullptr);
      // 9 is surface height and stepover without the depths group, in keeping with depth
      // adjustment being off for this kind.
      AddPassPage(9, nullptr);
      m_depthAdjusted = false;
      break;
    case kPcrRelivoSequence:
      AddRecordPage(KindPage(kPageRelivoSequence), nullptr);
      m_depthAdjusted = false;
      break;
    case kPcrEmbossing: {
      // Both pages edit this one step's record and not the sequence's; if there is none,
      // AddRecordPage falls back on the sheet's record.
      CParamPcr* step = m_record->GetSubStruct(3);
      AddRecordPage(KindPage(kPageComboDie), step);
      AddPassPage(43, step);
      break;
    }
    case kPcrVinyl:
      AddRecordPage(KindPage(kPageCutterGeneral), nullptr);
      AddRecordPage(KindPage(kPageCutterAdvanced), nullptr);
      break;
    case kPcrLaserEngrave:
      AddRecordPage(KindPage(kPageLaserEngraveGeneral), nullptr);
      AddRecordPage(KindPage(kPageLaserEngraveAdvanced), nullptr);
      break;
    case kPcrRelivoLaser:
      AddRecordPage(KindPage(kPageRelivoLaserGeneral), nullptr);
      AddPassPage(9, nullptr, true);
      m_depthAdjusted = false;
      break;
    case kPcrStepRoughing:
    case kPcrStepSemiRoughing: AddGeneralPage(false, 0); AddPassPage(3, nullptr); break;
    case kPcrStepFinishing: AddGeneralPage(false, 0); AddPassPage(35, nullptr); break;
    case kPcrStepEmbossing:
      AddRecordPage(KindPage(kPageComboDie), nullptr);
      AddPassPage(59, nullptr);
      break;
    case kPcrStepRelivo: AddRecordPage(KindPage(kPageRelivoStep), nullptr); break;
    default: m_kindPages = false; break;
  }
  if (m_record->GetMappingOn()) {
    const int mode = m_record->GetMapping().ModeProj;
    if (mode == 1) AddRecordPage(Page(kPageMapping), nullptr);
    if (mode == 2) AddRecordPage(Page(kPageCurveMapping), nullptr);
  }
  // Written into the record itself, so a value stored earlier does not stay in force where the
  // choice is not offered.
  if (!m_groupRespectAvailable) m_record->RespectGroupe = 0;
  if (!m_editable) AddRecordPage(Page(kPageReport), nullptr);
  // When the tabs are rebuilt in an open sheet, each page is activated once, and the first is then
  // brought to the front.
  if (GetDialog()) {
    for (int i = 0; i < GetPageCount(); ++i) SetActivePage(i);
  }
  if (GetPageCount() > 0) SetActivePage(0);
}

int CPcrPropertySheet::DoModal() { return CPropertySheet::DoModal(); }

// ---- what the edit and view entries run

bool RunPcrPropertySheet(PcrSheetRequest& request) {
  // Gives true only when the sheet was closed with OK. Pages edit the caller's record in place, so
  // a caller that needs the former values after a cancel must keep a copy.
  if (!request.record) return false;
  const std::string title = static_cast<const char*>(request.title);
  // Parameters are asked only for a toolpath that can be made: a kind without a driver, or one
  // whose pages are not in this version, is refused before the user fills anything in.
  // Inspecting a stored toolpath stays possible whatever its kind.
  if (request.editable && !PcrKindComputes(request.record->GetType())) {
    PcrKindNotAvailable(*request.record);
    return false;
  }
  CPcrPropertySheet sheet(request.parent, request.record, title.c_str(), request.editable, request.loadDefaults,
                          request.groupsOffered);
  if (request.editable && !sheet.HasKindPages()) {
    PcrKindNotAvailable(*request.record);
    return false;
  }
  if (!sheet.HasKindPages()) {
    AfxMessageBox(PcrText(35110, "The parameters of this kind of toolpath cannot be shown in this version of the program.")
                      .c_str(),
                  MB_OK | MB_ICONINFORMATION);
    return false;
  }
  if (request.hasRelief) sheet.SetReliefResolution(request.reliefResolution);
  if (request.hasModePro) sheet.ApplyStoredExpertMode(request.modePro);
  if (request.files) {
    std::vector<CString> paths, names;
    std::vector<BdOTool> tools;
    for (int i = 0; i < request.files->GetSize(); ++i) paths.push_back(request.files->GetAt(i));
    if (request.secondTexts)
      for (int i = 0; i < request.secondTexts->GetSize(); ++i) names.push_back(request.secondTexts->GetAt(i));
    // Evens out the lengths, so that each path has a name, an empty one if no text was given, and
    // names[0] exists below.
    names.resize(paths.size());
    if (request.tools)
      for (int i = 0; i < request.tools->GetSize(); ++i) tools.push_back(request.tools->GetAt(i));
    // A single file that comes with tools still goes through SetFileList, as SetSingleFile takes
    // none.
    if (paths.size() == 1 && !request.tools)
      sheet.SetSingleFile(paths[0], names[0]);
    else
      sheet.SetFileList(paths, names, tools);
  }
  const bool ok = sheet.DoModal() == IDOK;
  // The mode goes back to the request only on OK; after a cancel the caller finds the one it
  // passed in.
  if (ok && request.hasModePro) request.modePro = sheet.GetExpertMode();
  return ok;
}

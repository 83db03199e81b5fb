// The parameter property sheet: the modal window in which the user creates, edits or inspects
// one toolpath parameter record, and the three page bases every page of the sheet derives from.
//
// The sheet holds one page object of every page class. For a record it puts on its tab strip the
// pages of the record's kind in a fixed order, the projection pages when the record is projected,
// the tangential entry/exit page in expert mode and, when inspecting, an information page first
// and the report page last. Pages write what the user types straight into the record they are
// bound to; the entry points hand the sheet a copy of a record being edited and keep it only
// after OK.
//
// Page classes register themselves by dialog id (RegisterPcrPage); the sheet leaves out a page
// whose class the plug-in does not have. A record whose kind lacks one of its own pages (or a kind
// with none) is not shown at all: half a sheet would let the user miss what the kind computes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kxdialog.h"
#include "afx/cstring.h"
#include "shell/unitvalues.h"

class BdOTool;
class C1OPSParamPcr;
class CParamPcr;
class CPcrPasses;
class CPcrPropertySheet;
class FieldLeaveWatch;
class QImage;
class QWidget;
struct TOutil;

// Dialog ids of the sheet's pages.
enum PcrPageId : int {
  kPageGeneral = 450,
  kPageRelivoGeneral = 440,
  kPageMillingGeneral = 449,
  kPageLaserGeneral = 451,
  kPageSweepingGeneral = 448,
  kPageDrillingGeneral = 444,
  kPageCutterGeneral = 30799,
  kPageSequence = 452,
  kPageRelivoSequence = 455,
  kPageComboDie = 458,
  kPageRelivoLaserGeneral = 30773,
  kPageLaserEngraveGeneral = 30803,
  kPageCuttingGeneral = 30809,
  kPageLaserEngraveAdvanced = 30806,
  kPageLaserOptimisation = 195,
  kPageCutterAdvanced = 30800,
  kPageSequenceStep = 453,
  kPageRelivoStep = 457,
  kPageTangential = 131,
  kPageMapping = 30801,
  kPageCurveMapping = 30810,
  kPagePass = 130,
  kPageToolpathInfo = 456,
  kPageSequenceInfo = 120,
  kPageReport = 443,
};

// ---- page bases

class CPcrPage : public KxPropertyPage {
 public:
  explicit CPcrPage(const qv::ui::DialogTemplate& tmpl);
  ~CPcrPage() override;

  // The record this page edits (not owned; may be a step of the sheet's record).
  CParamPcr* m_record = nullptr;

  CPcrPropertySheet* GetPcrSheet() const;
  bool IsEditable() const;
  bool IsDepthAdjusted() const;

  BOOL OnInitDialog() override;
  // Saves the controls into the record when this page is the active one.
  void OnOK() override;
  // Saves the controls; never refuses the change of page.
  BOOL OnKillActive() override;

  // An edit's read-only state is the opposite of `enable`; any other window is enabled or
  // disabled; then the same for every child window.
  static void MakeReadOnly(QWidget* window, bool enable);

  // Exchange: UpdateData(TRUE); refresh: UpdateData(FALSE).
  BOOL Exchange() { return UpdateData(TRUE); }
  BOOL Refresh() { return UpdateData(FALSE); }

 protected:
  void EnableControl(int id, bool enable);
  void ShowControl(int id, bool show);
  bool HasControl(int id) const;
  // Calls OnFieldLeft(id) each time one of these edits loses the focus.
  void WatchFields(std::initializer_list<int> ids);
  virtual void OnFieldLeft(int id) { (void)id; }

 private:
  std::unique_ptr<FieldLeaveWatch> m_leave;
  std::vector<int> m_watched;
};

// + the accuracy slider (1009) and its edit (1000), the group-respect box (1186) and the expert
// box (1013).
class CPcrAccuracyPage : public CPcrPage {
 public:
  explicit CPcrAccuracyPage(const qv::ui::DialogTemplate& tmpl);
  ~CPcrAccuracyPage() override;

  CLengthValue m_accuracy;
  bool m_expertBoxShown = false;
  int m_groupRespect = 0;

  // Slider position from an accuracy in metres, and back.
  static int SliderPosition(double precision);
  static double SliderAccuracy(int position);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void DoDataExchange(CDataExchange* pDX) override;
  // A notification of the slider (moved to `position`).
  void OnSlider(int position);

 protected:
  void OnFieldLeft(int id) override;
  void SetSliderPosition(int position);
};

// + the tool row: picture 1250, read-only name 1008, tool button 1012.
class CPcrToolPage : public CPcrAccuracyPage {
 public:
  explicit CPcrToolPage(const qv::ui::DialogTemplate& tmpl);
  ~CPcrToolPage() override;

  CString m_toolName;
  int m_toolMask = 63;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void DoDataExchange(CDataExchange* pDX) override;

  // Opens the tool database dialog; the new tool's name, the stepover from its standard pass
  // width and, with `depthRule`, the depth rule.
  void OnToolChoice(bool depthRule = true);
  // Limits the depths of the record to its tool (message 665 when the total depth or the number
  // of passes was touched and the tool cuts). `typed`: after a depth the user typed; after a tool
  // choice (false) the message is for a depth typed before it, the kind's defaults being held to
  // the tool without a word.
  void DepthRule(bool typed = true);
  // The picture of the record's tool and the sheet's OK button.
  void UpdateToolPicture();
  // The picture of the tool's shape in a static control (no OK button change).
  static void ShowToolPicture(CDialog* window, int controlId, const BdOTool& tool);
};

// Puts another tool choice in place of the tool database dialog (tests); an empty function
// restores the dialog. Answers true with the chosen tool in *tool.
void SetPcrToolChooser(std::function<bool(CWnd* parent, int unit, const char* name, BdOTool* tool, int mask)> chooser);
// The tool database dialog (or the test's chooser): true with the chosen tool in *tool.
bool ChoosePcrTool(CWnd* parent, int unit, const char* name, BdOTool* tool, int mask);

// The tool shapes the tool picker of a kind offers (bit n: shape n of BdO_FormeOutils): every
// shape for plotting; for the finishing kinds (and a sequence's finishing step), whose walls take
// the shape of the tool's flank, the cones only (conical, conical toric); the beam for the laser
// kinds, the knife for vinyl; the cutting shapes (0 to 5) otherwise.
int PcrToolShapeMask(int kind);

// The picture of a tool shape code (resources 966, 134, 138, 963, 962, 150, 1053, 1055).
UINT ToolShapeBitmap(int shapeCode);

// The picture of resource `bitmap`, scaled to the dialog font, into static control `controlId`
// (emptied when the plug-in has no such picture).
void SetPcrPicture(CDialog* window, int controlId, UINT bitmap);
// The picture of resource `bitmap` as the face of button `controlId` (none when not shipped).
void SetPcrButtonPicture(CDialog* window, int controlId, UINT bitmap);

// The pass parameters of a record (null when it has none) and its tool's data.
CPcrPasses* RecordPasses(CParamPcr* record);
// The depth rule on a record's passes and its tool. With depth adjustment the total depth no
// deeper than the tool may go, reached in equal passes no deeper than its depth of cut (the pass
// count grows as needed); without it only the pass depth is lowered to the depth of cut. Says
// what it touched; the caller refreshes and tells.
struct PcrDepthRuleResult {
  bool depthChanged = false;  // the total depth exceeded the tool's greatest depth and was lowered
  bool passCut = false;       // the pass depth was lowered (with adjustment: more passes)
};
PcrDepthRuleResult ApplyPcrDepthRule(CPcrPasses& passes, const TOutil& tool, bool adjust);
// The rules of the pass fields a user leaves, shared by the pass page and the sequence step pages
// (with depth adjustment), once the field is exchanged; `kept` is the field's value before. A
// positive total depth is split over the passes, a pass depth within it evens the passes out, a
// count of 0 means one pass of nothing; a width or percentage follows the other through the tool's
// standard pass width `widthStd` (a width for a tool without one keeps the percentage). What
// cannot be is refused: the kept value comes back.
enum class PcrPassField { TotalDepth, PassDepth, Passes, Width, Percent };
void ApplyPcrPassFieldRule(CPcrPasses& passes, PcrPassField field, double kept, double widthStd);
// The engraving-depth message (string 665), in a box with an OK button.
void ShowDepthMessage();
// Whether the tool cuts into the material, so that its depth of cut limits the depths: a laser
// does not, nor a pen (a tool that neither turns nor is pointed nor is a knife).
bool PcrToolCuts(const TOutil& tool);
// The message for a depth the rule changed, when the tool cuts.
void ShowDepthMessageFor(const TOutil& tool);
// A page's picture kept from its initialisation: bitmap `id` in the system colours, scaled to the
// dialog font (a null image when the plug-in has none). Shown in a static control by
// ShowPcrPicture; a null image empties the control.
QImage LoadPcrPicture(CWnd* page, UINT id);
void ShowPcrPicture(CDialog* page, int controlId, const QImage& picture);
// The plug-in's text `id`, or the fallback.
std::string PcrText(UINT id, const char* fallback);

// ---- the sheet

class CPcrPropertySheet : public CPropertySheet {
 public:
  CPcrPropertySheet(CWnd* parent, CParamPcr* record, const char* title, bool editable, bool loadDefaults,
                    bool groupRespectAvailable);
  ~CPcrPropertySheet() override;

  CParamPcr* GetRecord() const { return m_record; }
  bool IsEditable() const { return m_editable; }
  int GetExpertMode() const { return m_expertMode; }
  double GetReliefResolution() const { return m_reliefResolution; }
  void SetReliefResolution(double metres) { m_reliefResolution = metres; }
  const CString& GetSingleFile() const { return m_singleFile; }
  const std::vector<CString>& GetFilePaths() const { return m_filePaths; }
  const std::vector<CString>& GetToolpathNames() const { return m_toolpathNames; }
  // The tool of each file of a sequence, in file order (SetFileList).
  const std::vector<BdOTool>& GetFileTools() const { return m_fileTools; }
  // Appends the toolpath report of the record and its files (report/reportdlg.cpp).
  void BuildReportText(std::vector<CString>& texts);

  void SetGroupRespectAvailable(bool available) { m_groupRespectAvailable = available; }
  bool IsGroupRespectAvailable() const { return m_groupRespectAvailable; }
  void ApplyStoredExpertMode(int stored);
  void SetExpertMode(int mode);
  void SetSingleFile(const CString& path, const CString& name);
  void SetFileList(const std::vector<CString>& paths, const std::vector<CString>& names,
                   const std::vector<BdOTool>& tools);
  // Binds the page to the record (the sheet's when null) and appends it.
  void AddRecordPage(CPcrPage* page, CParamPcr* record);
  void AddSequencePage();
  void Recompose();
  void SetPassPageBits(int bits);
  void ClearPassPageBits(int bits);
  // Puts on the tab strip the step pages of a three-step sequence whose `flags` say they have a
  // tool: the last step's page shows the depths and "Skip external" (mask 34), the others the
  // depths and the stepover (mask 10); each is titled with its tool's name and named by the text
  // of `nameIds`. Step pages below `count` already there are taken off first.
  void AddSequenceStepPages(const int* flags, int count, const UINT* nameIds);
  // Set once the user typed a depth in one of the pages: a tool chosen afterwards is checked
  // against it, with the message. Before, the kind's default depths follow the tool silently.
  void SetDepthTyped() { m_depthTyped = true; }
  bool IsDepthTyped() const { return m_depthTyped; }
  void SetDepthAdjusted(bool on) { m_depthAdjusted = on; }
  bool IsDepthAdjusted() const { return m_depthAdjusted; }

  // Whether every page of the record's kind is present (projection, tangential, information and
  // report pages aside); false for a kind without pages. The entries open no sheet otherwise.
  bool HasKindPages() const { return m_kindPages; }
  // The page object of a dialog id (the `copy`-th of a step page), null when the plug-in has no
  // such page.
  CPcrPage* FindPage(int dialogId, int copy = 0) const;
  // The pages on the tab strip, by dialog id, in order (tests and the report).
  std::vector<int> TabDialogIds() const;
  // The sheet's OK button (enabled only with a tool on the tool pages).
  void EnableOk(bool enable);

  int DoModal() override;

 private:
  void ComposePages();
  CPcrPage* Page(int dialogId, int copy = 0) const { return FindPage(dialogId, copy); }
  // A page the kind cannot do without: its absence is noted.
  CPcrPage* KindPage(int dialogId);
  void AddPassPage(int mask, CParamPcr* record, bool laserPictures = false);
  void AddGeneralPage(bool expertBoxShown, int pictureMode, CParamPcr* record = nullptr);

  CParamPcr* m_record = nullptr;
  CString m_singleFile;
  std::vector<CString> m_filePaths;
  std::vector<CString> m_toolpathNames;
  std::vector<BdOTool> m_fileTools;
  bool m_editable = true;
  int m_expertMode = 0;
  bool m_groupRespectAvailable = false;
  bool m_depthAdjusted = true;
  bool m_depthTyped = false;
  bool m_kindPages = false;
  double m_reliefResolution = 0;
  // One object of every page class; ten of each step page.
  std::map<int, std::vector<std::unique_ptr<CPcrPage>>> m_pages;
};

// Page classes by dialog id. A factory makes the page object the sheet holds.
using PcrPageFactory = std::function<std::unique_ptr<CPcrPage>()>;
void RegisterPcrPage(int dialogId, PcrPageFactory factory);

// The page that holds the pass parameters (dialog 130): its control mask and laser pictures.
class CPassPageAccess {
 public:
  virtual ~CPassPageAccess() = default;
  virtual int GetControlMask() const = 0;
  virtual void SetControlMask(int mask) = 0;
  virtual void SetLaserPictures(int on) = 0;
};
// A step page of a sequence (dialog 453): which step it edits, what it shows and how it is named.
class CSequenceStepPageAccess {
 public:
  virtual ~CSequenceStepPageAccess() = default;
  virtual void SetStep(int stepIndex, int controlMask, const CString& tabTitle, const CString& stepName) = 0;
};
// The general page's two settings (dialog 450).
class CGeneralPageAccess {
 public:
  virtual ~CGeneralPageAccess() = default;
  virtual void SetExpertBoxShown(bool shown) = 0;
  virtual void SetPictureMode(int mode) = 0;
};

// The modal "Machining" window (template 121) through which a user sends one job to a machine.
//
// `CutraMachining` builds the dialog on its stack for one call, hands it the job request, has it
// build the `Job` and runs it modally. The dialog owns, for that time, the job request as the
// caller gave it, the `Job` built from it, a complete copy of the chosen machine's settings (read
// from its machine file, written back by OK and Run), the placement of the job on the machine,
// the output choice and the tool parameters of the colour selected in its colour list.
//
// The bodies are split by concern: machdlg.cpp (data, construction, job, data exchange),
// machdlginit.cpp (initialisation, machine choice and layout), machdlgoutput.cpp (output choice
// and file name), machdlgplace.cpp (placement), machdlgcheck.cpp (Z and overflow checks),
// machdlgcolour.cpp (colour tool parameters and switches), machdlgbuttons.cpp (Run, OK and the
// sub-dialog buttons), machdlgrun.cpp (the machine file's loading and saving and the run).
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "colorlist.h"
#include "kxdialog.h"
#include "macdata.h"
#include "machdlgcalc.h"
#include "machfile.h"
#include "shell/unitvalues.h"

class Job;
class QImage;

class CMachiningDlg : public KxDialog {
 public:
  explicit CMachiningDlg(CWnd* parent = nullptr);
  ~CMachiningDlg() override;
  CMachiningDlg(const CMachiningDlg&) = delete;
  CMachiningDlg& operator=(const CMachiningDlg&) = delete;

  // The job request as the caller of CutraMachining hands it; the arrays stay the caller's. A
  // null `selected` selects every toolpath; otherwise only those with a nonzero flag are machined
  // until the user chooses others.
  void SetRequest(const char* jobName, int count, char** files, char** names, int* layers, double x, double y,
                  double z, double dx, double dy, double dz, const int* selected = nullptr);

  // ---- data and construction
  // Replaces the dialog's Job by a new one built from the job request: one layer for every run of
  // equal consecutive layer numbers, one toolpath per file, selected as the request's flags say.
  void BuildJob();
  Job* GetJob() const { return m_pJob; }
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnDestroy() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // ---- initialisation and machine choice
  void OnSelchangeMachine();
  // What the user chose in the dialog, kept when another machine is chosen (-1: not chosen).
  struct KeptChoices {
    int sendTo, reference, orientation;
  };
  bool m_outputChosen = false;
  bool m_placementChosen = false;
  void ApplyMachine(const KeptChoices* kept = nullptr);
  int HasColouredToolpaths();

  // ---- output choice and output file
  void OnTest();
  void OnPort();
  void OnFile();
  void ComposeOutputName();
  void OnChangeOutput();
  void OnSpooler();
  void ShowAutomationBox();
  void SetAutomationCheck(int value);

  // ---- placement of the job on the machine
  void SelectReference(int choice, BOOL forced);
  void SelectOrientation(int choice, BOOL forced);
  void OnReference(int choice);
  void OnOrientation(int choice);
  void ShowReferencePoint();
  void LoadMaterialBox();
  void RefreshExtent();
  void ComputePlacement();
  void OnKillFocusExtent(int id);
  void OnKillFocusUserPoint(int axis);
  // The reference point of the current choice (origin for 0, 6 and out of range).
  void GetReferencePoint(double out[3]) const;

  // ---- checks of Z levels and overflows
  int CheckZLevels();
  int CheckZBetweenContours();
  // The text of a failed Z test, with where the user changes the values it names: the dialog's
  // "Parameters..." when the layout offers it, else the machine file's keys.
  std::string ZLevelMessage(unsigned ids) const;
  // Before a run: a final depth above the depth of every toolpath cuts none of them at its depth;
  // the user decides whether to go on.
  int CheckFinalDepth();
  void OnKillFocusZp();
  int CheckPlateOnTable();
  int CheckMachiningOnTable();
  int CheckMachiningOnPlate();

  // ---- colour tool parameters and machine switches
  void FillColourList();
  void LoadColorToolParams(int index);
  void StoreColorToolParams(int index);
  void OnSelchangeColourList();
  void ApplySwitches();
  void SelectDwellLevel(int level, BOOL forced);
  void OnSliceCount(int count);
  void OnFeedButton(int slice, int z);
  void OnDwellButton(int slice);
  void OnColourSwitch(int which);
  void OnMachineSwitch(int id);
  void ShowSlices();

  // ---- Run, OK and the sub-dialog buttons
  void OnRun();
  void SplitJob();
  void SplitIntoPanels();
  void SplitIntoBands();
  bool RunLongPlateDialog(class CLongPlateDlgBase& dlg, const double jobBox[4], const double machineBox[4]);
  void EndLongPlateDialog();
  void OnParameters();
  void OnMultiZ();
  void OnSpecifications();
  void OnVinyl();
  void OnCylinder();
  void OnCircular();
  void OnCollate();
  void OnToolpathSelection();
  // "All toolpaths": every toolpath of the request is machined.
  void OnAllToolpaths();
  // The text that names the toolpaths a run writes (static kIdToolpathNames).
  std::string ToolpathNamesText() const;
  void ShowToolpathNames();
  void AfterToolpathChoice();
  void OnMore();
  void OnAutoParams();
  void OnPreview();
  void OnAbout();
  // A left button press at a point of the dialog's client area: opens the automatic levels over
  // the three slice pictures.
  void OnLButtonDown(int x, int y);

  // ---- machine file and run
  // The machine file's settings, then the drawing's machining settings record over them.
  void LoadMachineFile(const char* path);
  // The saved keys, the per-tool slots, the drawing's record and the machine's name, driver and size.
  void SaveMachineFile(const char* path);
  // 1 when the sequence reached its end (or its checks, without the run flag), 0 when it stopped.
  int Run(int runFlag);

  // ---- state shared with the machine file, the run and the long-plate splitting
  // Job request.
  std::string m_jobName;
  int m_nPcr = 0;
  std::vector<std::string> m_files;
  std::vector<std::string> m_names;
  std::vector<int> m_layers;
  std::vector<int> m_selected;  // the request's toolpaths that are machined (1) or not (0)
  double m_material[6] = {0, 0, 0, 0, 0, 0};

  CString m_outputFile;  // edit 1048
  // Toolpath extent in machine coordinates: maximum x, y, z; minimum; middle; size z, x, y.
  CLengthValue m_extent[12];
  CLengthValue m_refPoint[3];    // edits 1173-1175
  CLengthValue m_zp;             // edit 1177, the machine's Zp
  CLengthValue m_sliceDepth[4];  // edits 1176, 1200, 1201, 1216

  Job* m_pJob = nullptr;
  int m_jobSplit = 0;
  // Said in the run's log when only the plate overflows the table: its toolpaths fit, the job runs.
  std::string m_plateNote;
  std::string m_machineFile;
  machdlg::Box m_materialBox;
  machdlg::Matrix m_placement = machdlg::Identity();
  machdlg::Box m_machineMaterialBox;
  machdlg::Box m_plate;  // DIMMACHINE
  CutLineTable m_cutLines;

  // Colour tool parameters of the selected colour.
  machdlg::ColourValues m_colour;
  CColorListBox m_colourList;  // control 1178; an entry's value is its colour-tool index
  int m_colourListFilled = 0;
  int m_selectedColour = -1;
  std::unique_ptr<machdlg::ColourParams> m_colourParams;

  MachineSettings m_mac;
  // Section AUTOMATION as far as the dialog shows it.
  int m_withMenu = 0;
  std::string m_menu;
  int m_exec = 0;
  int m_orientation = 0;
  int m_reference = 0;
  int m_dwellLevel = 0;

  int m_initialised = 0;
  int m_automationCreated = 0;
  int m_automationShown = 0;
  int m_automationCheck = 0;
  int m_extentEmpty = 1;  // no selected toolpath: nothing to check against the table or plate

  // Default choices of a slice from section PARAMTOOL of the library's profile.
  int m_defaultXY = 0, m_defaultZ = 0, m_defaultDwell = -1;

 private:
  void ShowControl(int id, bool show, bool enable);
  void EnableControl(int id, bool enable);
  void SetButtonState(int id, int state);
  int GetButtonState(int id) const;
  int ButtonForSwitch(int which) const;
  int SaveControls();  // UpdateData(TRUE)
  void LoadControls();  // UpdateData(FALSE)
  void LayOut();
  void ShowExtentGrid();
  void FillMachineCombo();
  void ChooseMachine();
  void LabelMachineBox(int why);
  void ApplyExtentEditable(bool editable);
  int ColourCount() const { return m_colourList.GetEntryCount(); }
  void SelectColourEntry(int index);
  std::string CylinderCaption() const;
  // The run's values from the dialog's settings.
  struct MachRunSettings RunSettings() const;
  int Overflow(const machdlg::Box& contents, machdlg::Box limits, bool widen, unsigned firstString, int skipBit);
  CString OutputShown() const;
  void ShowOutputName();
  std::string OverflowText(const std::vector<machdlg::Overflow>& sides, unsigned firstString, const char* fallback) const;
  std::string LoadText(unsigned id, const char* fallback) const;

  std::vector<QImage> m_feedImages;
  // The picture buttons that cycle through three states, by control id; each holds its state.
  std::vector<std::pair<int, std::unique_ptr<class CTriStateButton>>> m_stateButtons;
  int m_stateButtonsSubclassed = 0;
  void AttachStateButtons();
  void ArrangeExtentGrid();
  void ShowDrawnPictures(const std::vector<int>& fromBitmaps);
  class CTriStateButton* StateButton(int id) const;
};

// The control ids of template 121 that other code of the library refers to.
namespace machdlg {
inline constexpr int kIdMachineCombo = 371;
inline constexpr int kIdRun = 1108;
inline constexpr int kIdOutputFile = 1048;
inline constexpr int kIdTest = 1063;
inline constexpr int kIdPort = 1061;
inline constexpr int kIdFile = 1062;
inline constexpr int kIdAutomation = 2053;
inline constexpr int kIdColourList = 1178;
inline constexpr int kIdToolpathNames = 1360;
inline constexpr int kIdAllToolpaths = 1361;
}  // namespace machdlg

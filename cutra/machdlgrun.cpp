// The machining dialog: the machine file's loading and saving, and the run behind OK and Run.
#include <cctype>
#include <string>
#include <vector>

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "job.h"
#include "machdlg.h"
#include "machlist.h"
#include "machrun.h"

#include "pcrseldlg.h"

void CMachiningDlg::LoadMachineFile(const char* path) {
  const CString file(path);
  LoadMachineSettings(file, m_mac);
  ApplyDocumentMacData(m_mac, m_cutLines);
}

void CMachiningDlg::SaveMachineFile(const char* path) {
  const CString file(path);
  if (m_mac.PATH_CHANGE == 2) m_mac.PathFileOut = m_outputFile;
  MacDataRecord record;
  SaveMachineSettings(file, m_mac, m_pJob && m_pJob->UsesColor9(), &record);
  StoreDocumentMacData(m_mac, record, m_cutLines);
}

MachRunSettings CMachiningDlg::RunSettings() const {
  MachRunSettings s;
  s.machineFile = m_machineFile;
  s.driver = m_mac.DLL.Utf8();
  s.sendTo = m_mac.SENDTO;
  s.portKind = m_mac.PORT;
  s.machineName = m_mac.NomMachine.Utf8();
  s.portDescr = m_mac.PortDescr.Utf8();
  s.outputPath = m_outputFile.Utf8();
  s.numStart = m_mac.NUMSTART;
  s.extIsFixed = m_mac.ExtIsFixed;
  s.extName = m_mac.ExtName.Utf8();
  s.extEnd = m_mac.ExtEnd.Utf8();
  s.grouping = m_mac.TyUs;
  s.note = m_plateNote;
  return s;
}

int CMachiningDlg::Run(int runFlag) {
  if (!SaveControls()) return 0;
  // The default machine stays the one the machine setup names: the drawing records the machine
  // it goes to (with its settings, below), so that it opens on it again, while every other
  // drawing keeps opening on the default rather than on the machine the last run went to.
  std::string driver = m_mac.DLL.Utf8();
  for (char& c : driver) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!m_colourListFilled && driver.find("MAC_ASC_VYQ_2D.DLL") != std::string::npos &&
      MessageBox("Warning, your machine is 2D, some of 3D commands will not run!\r\n\r\nDo you want to contine ?",
                 nullptr, MB_YESNO) == IDNO)
    return 0;
  SaveMachineFile(m_machineFile.c_str());
  if (m_automationCreated && m_automationShown) {
    if (m_mac.SENDTO == 1 || m_mac.SENDTO == 2) m_automationCheck = IsDlgButtonChecked(machdlg::kIdAutomation) ? 1 : 0;
    MacSetSectionString(CString(m_machineFile.c_str()), kMacAutomation, "Exec", m_automationCheck ? "1" : "0");
  }
  m_plateNote.clear();
  if (!CheckMachiningOnTable() || !CheckMachiningOnPlate()) return 0;
  if (!m_jobSplit && !CheckPlateOnTable()) return 0;
  if (!CheckZLevels()) return 0;
  if (!runFlag) return 1;
  if (!CheckFinalDepth()) return 0;
  CTestOutputDlg testWindow;
  auto makeTestWindow = [&]() -> CEdit* { return testWindow.Create(this) ? testWindow.GetOutputEdit() : nullptr; };
  MachRunExecute(m_pJob, RunSettings(), this, makeTestWindow);
  // The output stays on screen until the user closes it; the machining dialog waits meanwhile.
  // Its own controls are disabled, not the dialog: Qt would disable the window it owns with it.
  if (testWindow.GetDialog()) {
    std::vector<QPointer<QWidget>> disabled;
    if (QWidget* top = GetDialog())
      for (QWidget* w : top->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow() && w->isEnabled()) {
          w->setEnabled(false);
          disabled.emplace_back(w);
        }
    testWindow.WaitUntilClosed();
    for (const QPointer<QWidget>& w : disabled)
      if (w) w->setEnabled(true);
    testWindow.DestroyWindow();
  }
  return 1;
}

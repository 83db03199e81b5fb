// The machining dialog: where a run's output goes, and the name of the first output file.
#include "machdlg.h"
#include "job.h"
#include "outname.h"
#include "setupdlg.h"
#include "machlist.h"
#include "win/filepaths.h"
#include "win/numbers.h"

#include "pcrseldlg.h"

void CMachiningDlg::OnTest() {
  m_mac.SENDTO = 0;
  ShowOutputName();
  EnableControl(1079, false);
  ShowAutomationBox();
}

void CMachiningDlg::OnPort() {
  CWnd* radio = GetDlgItem(machdlg::kIdPort);
  if (radio && !radio->IsWindowEnabled()) return OnTest();
  m_mac.SENDTO = 1;
  ShowOutputName();
  EnableControl(1079, false);
  ShowAutomationBox();
}

void CMachiningDlg::OnFile() {
  CWnd* radio = GetDlgItem(machdlg::kIdFile);
  if ((radio && !radio->IsWindowEnabled()) || m_mac.Menu2D) return OnTest();
  m_mac.SENDTO = 2;
  ShowOutputName();
  EnableControl(1079, true);
  ShowAutomationBox();
}

CString CMachiningDlg::OutputShown() const {
  switch (m_mac.SENDTO) {
    case 1: return m_mac.PortDescr;  // the device, file or printer queue, by its name
    case 2: return m_outputFile;
    default: return CString();
  }
}

// The field names what the run will write: the first numbered file (File, where it can be
// changed), the port's own file, device or printer (Port), nothing for the test window. A machine
// without the File choice shows the field for its port only.
void CMachiningDlg::ShowOutputName() {
  ShowControl(machdlg::kIdOutputFile, !m_mac.Menu2D || m_mac.SENDTO == 1, m_mac.SENDTO == 2);
  if (CWnd* field = GetDlgItem(machdlg::kIdOutputFile)) field->SetWindowText(OutputShown());
}

void CMachiningDlg::ComposeOutputName() {
  const std::string job = m_pJob ? m_pJob->GetName() : m_jobName;
  std::string extName;
  if (m_mac.ExtIsFixed != 0 && m_mac.ExtEnd.IsEmpty()) m_mac.ExtEnd = "_%02d.ISO";
  m_outputFile = OutNameProposal(job, m_mac.PathFileOut.Utf8(), m_mac.ExtIsFixed, m_mac.ExtEnd.Utf8(),
                                 m_mac.NUMSTART, &extName)
                     .c_str();
  m_mac.ExtName = extName.c_str();
}

void CMachiningDlg::OnChangeOutput() {
  if (!SaveControls()) return;
  char drive[_MAX_DRIVE] = "", dir[_MAX_DIR] = "", fname[_MAX_FNAME] = "";
  _splitpath(m_outputFile, drive, dir, fname, nullptr);
  COutputFileDlg dlg(this);
  dlg.m_folder = qv::FormatC("%s%s", drive, dir).c_str();
  dlg.m_start = static_cast<UINT>(m_mac.NUMSTART);
  if (m_mac.ExtIsFixed == 0) {
    dlg.m_name = fname;
    dlg.m_extension = ".U??";
  } else {
    dlg.m_name = m_mac.ExtName;
    dlg.m_extension = m_mac.ExtEnd;
  }
  if (dlg.DoModal() != IDOK) return;
  _splitpath(dlg.m_folder, drive, dir, nullptr, nullptr);
  if (m_mac.ExtIsFixed == 0) {
    m_outputFile = qv::FormatC("%s%s%s%s%02d", drive, dir, static_cast<const char*>(dlg.m_name), ".U",
                               static_cast<int>(dlg.m_start))
                       .c_str();
  } else {
    m_outputFile = qv::FormatC("%s%s", drive, dir).c_str();
    m_mac.ExtEnd = dlg.m_extension;
    m_mac.ExtName = dlg.m_name;
  }
  m_mac.NUMSTART = static_cast<int>(dlg.m_start);
  LoadControls();
}

void CMachiningDlg::OnSpooler() {
  const CString port = MacGetString(CString(m_machineFile.c_str()), "PORTDESCR", "");
  if (!port.IsEmpty()) OpenPrinterWindow(port);
}

void CMachiningDlg::ShowAutomationBox() {
  if (!m_automationCreated) return;
  const bool show = (m_mac.SENDTO == 1 || m_mac.SENDTO == 2) && m_automationShown;
  ShowControl(machdlg::kIdAutomation, show, show);
}

void CMachiningDlg::SetAutomationCheck(int value) {
  m_automationCheck = value != 0;
  if (m_automationCreated && (m_mac.SENDTO == 1 || m_mac.SENDTO == 2) && m_automationShown)
    CheckDlgButton(machdlg::kIdAutomation, m_automationCheck);
}

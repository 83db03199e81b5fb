// TEST-ONLY stand-ins for the editing commands; see editing_standins.h.
#include "editing_standins.h"

#include "cam/editingraster.h"
#include "imagelib/scan.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"


EditingStandIns& EditingState() {
  static EditingStandIns state;
  return state;
}

void ResetEditingStandIns() { EditingState() = EditingStandIns(); }

namespace {
template <class Dialog>
int RunScript(const std::function<int(Dialog&)>& script, Dialog& dialog, const char* line) {
  EditingState().log.push_back(line);
  return script ? script(dialog) : IDCANCEL;
}
}  // namespace

void TwainSelectSource(CWnd*) { EditingState().log.push_back("select source"); }

int TwainAcquire(CWnd*, double& left, double& top, double& right, double& bottom, std::vector<unsigned char>& dib) {
  EditingStandIns& s = EditingState();
  s.log.push_back("acquire");
  s.askedRect[0] = left, s.askedRect[1] = top, s.askedRect[2] = right, s.askedRect[3] = bottom;
  if (s.whileRunning) s.whileRunning();
  if (s.realScanner) return ScanAcquire(nullptr, left, top, right, bottom, dib);
  if (s.scannedDib.empty()) return 0;
  if (s.scannedRect[0] || s.scannedRect[1] || s.scannedRect[2] || s.scannedRect[3]) {
    left = s.scannedRect[0], top = s.scannedRect[1], right = s.scannedRect[2], bottom = s.scannedRect[3];
  }
  dib = s.scannedDib;
  return 1;
}

CPhotoWizardDlg::CPhotoWizardDlg(CWnd* parent) : m_parent(parent) {}
CPhotoWizardDlg::~CPhotoWizardDlg() = default;
int CPhotoWizardDlg::DoModal() { return RunScript(EditingState().wizardDialog, *this, "wizard"); }

CPhotoDlg::CPhotoDlg(CWnd* parent, CObList& pictures) : m_parent(parent), m_pictures(&pictures) {}
CPhotoDlg::~CPhotoDlg() = default;
int CPhotoDlg::DoModal() { return RunScript(EditingState().photoDialog, *this, "photo"); }

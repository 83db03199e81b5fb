// The step dialog (stepdlg.h): a small window without a loop of its own that shows how far a long
// rebuild of the node tools is, and lets the user stop it.
#include <QtCore/QCoreApplication>
#include <QtWidgets/QDialog>

#include <cstdio>
#include <memory>

#include "commands/commanddialog.h"
#include "commands/stepdlg.h"
#include "ui/frame.h"
#include "ui/winapp.h"

namespace {

using qv::ui::Ctl;

constexpr int IDC_STEP_TEXT = 1214;

const qv::ui::ControlSpec kStepControls[] = {
    {1179, Ctl::Static, "Step : "},
    {IDC_STEP_TEXT, Ctl::Static, ""},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Stop the computation"},
};
const qv::ui::DialogTemplate kStepTemplate{455, "", kStepControls};

class CStepDlg : public CommandDialog {
 public:
  CStepDlg() : CommandDialog(kStepTemplate, nullptr, nullptr) {}

  BOOL OnInitDialog() override {
    CommandDialog::OnInitDialog();
    // The rebuild lets waiting events run while it works: the window holds every other window of
    // the program meanwhile, so that nobody closes the drawing or starts a command under it.
    if (QDialog* d = GetDialog()) d->setWindowModality(Qt::ApplicationModal);
    return TRUE;
  }
  // Cancel only asks to stop: the tool closes the window once the computation has returned.
  void OnCancel() override { m_cancel = 1; }

  unsigned char m_cancel = 0;
};

std::unique_ptr<CStepDlg>& Current() {
  static std::unique_ptr<CStepDlg> current;
  return current;
}

}  // namespace

void OpenStepDlg() {
  std::unique_ptr<CStepDlg>& current = Current();
  if (current) return;
  current = std::make_unique<CStepDlg>();
  if (!current->Create(AfxGetMainWnd())) current.reset();
}

int StepDlgProgress(int, int done, int total) {
  CStepDlg* dialog = Current().get();
  if (!dialog) return 0;
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d", done, total);
  QCoreApplication::processEvents();
  // The events may have closed it.
  if (!(dialog = Current().get())) return 0;
  dialog->SetDlgItemText(IDC_STEP_TEXT, text);
  return dialog->m_cancel;
}

void CloseStepDlg() {
  std::unique_ptr<CStepDlg>& current = Current();
  if (!current) return;
  current->SetFocus();
  current->DestroyWindow();
  current.reset();
}

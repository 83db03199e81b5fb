// The program's body of the step dialog (commands/stepdlg.h) until the command dialogs bring
// theirs: a plain window with the step text and Cancel, modal while it is open.
#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "commands/stepdlg.h"
#include "ui/frame.h"
#include "ui/winapp.h"

namespace {

struct StepWindow {
  QPointer<QDialog> dialog;
  QLabel* step = nullptr;
  bool stop = false;
};

StepWindow& Window() {
  static StepWindow window;
  return window;
}

}  // namespace

void OpenStepDlg() {
  StepWindow& w = Window();
  if (w.dialog) return;
  CFrameWnd* main = AfxGetMainWnd();
  auto* dialog = new QDialog(main ? main->GetWidget() : nullptr);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(dialog);
  auto* row = new QLabel(QStringLiteral("Step : "), dialog);
  w.step = new QLabel(dialog);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog);
  layout->addWidget(row);
  layout->addWidget(w.step);
  layout->addWidget(cancel);
  w.stop = false;
  QObject::connect(cancel, &QPushButton::clicked, dialog, [] { Window().stop = true; });
  w.dialog = dialog;
  // The rebuild lets waiting events run while it works: the window blocks every other window of
  // the program meanwhile, so the user cannot close the drawing or start a command under it.
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->show();
}

int StepDlgProgress(int, int done, int total) {
  StepWindow& w = Window();
  if (w.dialog && w.step) w.step->setText(QStringLiteral("%1/%2").arg(done).arg(total));
  QCoreApplication::processEvents();
  return w.stop ? 1 : 0;
}

void CloseStepDlg() {
  StepWindow& w = Window();
  if (w.dialog) w.dialog->close();
  w.dialog = nullptr;
  w.step = nullptr;
}

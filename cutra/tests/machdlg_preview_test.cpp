// The machining dialog's Preview... pressed with the mouse while an edit that the dialog checks on
// leaving has the focus, as a user does: the preview opens at the first press and the dialog keeps
// its size; a dialog that grows stays on its screen.
#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "machdlg.h"
#include "jobtestsupport.h"
#include "machdlg_testsupport.h"
#include "ui/app.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"

using machdlgtest::Request;
using machdlgtest::Root;

namespace {

// A press and a release of the left button where the pointer is, delivered as the window system
// delivers them: to the widget under the point at the moment of each.
void ClickAt(QWidget* window, QPoint at) {
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QWidget* target = window->childAt(at);
    if (!target) target = window;
    const QPoint local = target->mapFrom(window, at);
    const QPoint global = window->mapToGlobal(at);
    QMouseEvent event(type, local, global, Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
}

TEST(MachiningPreview, TheFirstPressShowsThePreviewAndTheDialogKeepsItsSize) {
  qv::ui::EnsureApplication();
  Root root;
  qv::ui::ModuleScope module{"CUTRA"};
  std::string model = cutratest::ReadAll(std::string(QV_TEST_ROOT) + "/POSTPRO/ISOENGRAVER.mac");
  model = model.substr(model.find("NomMachine"));
  model = model.substr(model.find('\n') + 1);
  root.machines({{"ISO engraver 3 axes", model}});
  Request request;
  const double box[6] = {0.02, 0.03, -0.0002, 0.05, 0.06, 0};
  request.add(root, box, 0, "Plotting");
  CMachiningDlg dlg;
  request.give(dlg, root);
  qv::ui::MessageBoxRecorder boxes;
  int previews = 0;
  machdlgtest::EachShowing preview("Machining preview", [&](QWidget*, int) { ++previews; });
  qv::ui::RunModal(dlg, [&] {
    QWidget* window = dlg.GetDialog();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QWidget* button = dlg.GetDlgItemWidget(1349);
    ASSERT_NE(button, nullptr);
    const QSize before = window->size();
    for (int id : {1177, 1053, 288}) {
      SCOPED_TRACE(id);
      QWidget* edit = dlg.GetDlgItemWidget(id);
      if (!edit || !edit->isVisible()) continue;
      edit->setFocus(Qt::TabFocusReason);
      const int shown = previews;
      ClickAt(window, button->mapTo(window, button->rect().center()));
      for (int i = 0; i < 50 && previews == shown; ++i) QApplication::processEvents();
      EXPECT_EQ(previews, shown + 1) << "the first press opens the preview";
      EXPECT_EQ(window->size(), before);
      for (const std::string& p : qv::ui::ScreenFitProblems(window)) ADD_FAILURE() << p;
    }
    // A dialog that grows where it stands moves back onto the screen, its bottom buttons with it.
    const QRect screen = window->screen()->availableGeometry();
    window->move(window->x(), screen.bottom() - window->frameGeometry().height() + 1);
    window->resize(window->width(), window->height() + 60);
    QApplication::processEvents();
    EXPECT_LE(window->frameGeometry().bottom(), screen.bottom());
    EXPECT_GE(window->frameGeometry().top(), screen.top());
  });
}

}  // namespace

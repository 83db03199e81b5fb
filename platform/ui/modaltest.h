// For tests: runs a dialog's or a property sheet's modal loop with a driver acting as the user.
//
//   int result = qv::ui::RunModal(dlg, [&] {
//     edit->setText("2");
//     okButton->click();          // a failed check keeps the dialog open
//     ...
//   });
#pragma once
#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtWidgets/QDialog>

#include <functional>

namespace qv::ui {

// The driver runs once the loop has started. Should it leave the window open (a failed expectation),
// the window is closed with -2, so that no test hangs; a loop that never ran (the dialog could not be
// made) leaves nothing pending for a later test.
template <class Window>
int RunModal(Window& window, const std::function<void()>& driver) {
  QObject scope;
  QTimer::singleShot(0, &scope, [&] {
    driver();
    if (window.GetDialog() && window.GetDialog()->isVisible()) window.EndDialog(-2);
  });
  return window.DoModal();
}

}  // namespace qv::ui

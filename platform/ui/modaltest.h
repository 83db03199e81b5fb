// For tests: runs a dialog's or a property sheet's modal loop with a driver acting as the user.
//
//   int result = qv::ui::RunModal(dlg, [&] {
//     edit->setText("2");
//     okButton->click();          // a failed check keeps the dialog open
//     ...
//   });
#pragma once
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>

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

// The push button of a window by its caption as the template gives it ("OK", "&Apply"); null when
// the window has none.
inline QPushButton* FindButton(const QWidget* window, const char* caption) {
  if (!window) return nullptr;
  for (QPushButton* b : window->findChildren<QPushButton*>())
    if (b->text() == QString::fromUtf8(caption)) return b;
  return nullptr;
}

// For a modal window that the code under test opens itself (a command, a button of a bar): while
// the object lives, the driver acts on the next modal window once its loop runs (null when none is
// open); a window the driver leaves open is closed, so that no test hangs. When no window opened
// in the object's life, nothing stays pending for a later test.
//
//   qv::ui::NextModal answer([&](QWidget* dlg) { ...; okButton->click(); });
//   button->click();  // opens the dialog
class NextModal {
 public:
  explicit NextModal(std::function<void(QWidget*)> driver) {
    QTimer::singleShot(0, &m_scope, [d = std::move(driver)] {
      QPointer<QWidget> window = QApplication::activeModalWidget();
      d(window.data());
      if (window && window->isVisible()) window->close();
    });
  }
  NextModal(const NextModal&) = delete;
  NextModal& operator=(const NextModal&) = delete;

 private:
  QObject m_scope;
};

}  // namespace qv::ui

// Shared by the CAM bridge's tests: the build's installation as the root while a test runs, with
// the program's string table (undo labels and messages), the previous root given back after; and
// a user who answers the modal windows of a machining run.
#pragma once

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <set>
#include <string>
#include <vector>

#include "ui/modaltest.h"
#include "ui/stringtable.h"
#include "win/installroot.h"

class ProgramRootScope {
 public:
  ProgramRootScope() : previous_(qv::InstallRoot()) {
    qv::SetInstallRoot(QV_TEST_ROOT);
    qv::ui::LoadModuleStrings(QV_TEST_ROOT, "DRAFTA", "US");
    qv::ui::SetCurrentModule("DRAFTA");
  }
  ~ProgramRootScope() { qv::SetInstallRoot(previous_); }
  ProgramRootScope(const ProgramRootScope&) = delete;
  ProgramRootScope& operator=(const ProgramRootScope&) = delete;

 private:
  std::string previous_;
};

// Acts on every modal window that opens while it lives: the parameter sheet of the CAM plug-in
// is confirmed, the machining dialog runs once and is closed; any other window is noted and
// closed.
class MachiningUser {
 public:
  MachiningUser() {
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
    m_timer.start();
  }
  std::vector<std::string> seen, strays;

 private:
  void Look() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w || !w->isVisible() || m_done.count(w)) return;
    m_done.insert(w);
    QPointer<QWidget> window = w;
    seen.push_back(w->windowTitle().toStdString());
    if (QPushButton* run = qv::ui::FindButton(w, "Run")) {
      run->click();
    } else if (QPushButton* ok = qv::ui::FindButton(w, "OK"); ok && ok->isEnabled()) {
      ok->click();
      return;
    } else {
      strays.push_back(w->windowTitle().toStdString());
    }
    if (window && window->isVisible()) window->close();
  }
  QTimer m_timer;
  std::set<QWidget*> m_done;
};


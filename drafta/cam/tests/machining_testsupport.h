// Shared by the CAM bridge's tests: the build's installation as the root while a test runs, with
// the program's string table (undo labels and messages), the previous root given back after.
#pragma once

#include <string>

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

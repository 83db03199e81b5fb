// Shared by the named-style and text bar tests: a private installation root whose DRAFTA.INI is
// the program's profile, the two installed test fonts "Arial" and "Courier New", and the
// all-undefined style that blank fields and indeterminate buttons stand for.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "draftacore.h"
#include "layouttestfont.h"
#include "shell/tests/shelltestroot.h"
#include "text/fontengine.h"
#include "text/txtattrstyle.h"
#include "win/profile.h"

namespace styletest {

inline CTxtAttrStyle Undefined() {
  CTxtAttrStyle s;
  s.SetUndefined();
  return s;
}

class StyleProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_unique<ShellTestRoot>();
    profile_ = root_->file("CONFIG/DRAFTA.INI");
    FontsExit();
    FontListAdd(new layouttest::TestFont("Arial", 0.9, 0.25, 0.4));
    FontListAdd(new layouttest::TestFont("Courier New", 0.9, 0.25, 0.4));
  }
  void TearDown() override {
    FontsExit();
    DraftaSetProfileFile("");
    root_.reset();
  }

  // The program's profile file, read and written directly (the test program's own profile
  // functions name another file).
  std::string Profile(const char* section, const char* key) const {
    return qv::ProfileGetString(profile_.c_str(), section, key, "<none>");
  }
  void PutProfile(const char* section, const char* key, const char* value) const {
    qv::ProfileWriteString(profile_.c_str(), section, key, value);
  }

  std::unique_ptr<ShellTestRoot> root_;
  std::string profile_;
};

}  // namespace styletest

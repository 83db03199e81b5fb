// Helpers of the library's tests: the application, a private scratch folder, whole files.
#pragma once
#include <string>

#include "ui/app.h"
#include <gtest/gtest.h>
#include "win/tests/testdir.h"

namespace widgratest {

// The application exists before any test or fixture makes a widget.
class AppEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { qv::ui::EnsureApplication(); }
};
inline ::testing::Environment* const g_appEnvironment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

using qvtest::ReadFile;
using qvtest::TempDir;
using qvtest::WriteFile;

// Lines joined with the CR LF ends of a new ini file.
inline std::string IniText(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

}  // namespace widgratest

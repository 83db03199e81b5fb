// A private installation root for the machine tests (the shell's test root) with a POSTPRO
// folder, fixtures of the module, and writes that the profile functions see at once.
#pragma once
#include <string>

#include "shell/tests/shelltestroot.h"
#include "win/profile.h"

class MachineTestRoot : public ShellTestRoot {
 public:
  MachineTestRoot() { std::filesystem::create_directories(file("POSTPRO")); }

  void write(const std::string& relative, const std::string& text) const {
    ShellTestRoot::write(relative, text);
    // The profile functions keep a parsed copy of each file: forget it, a rewrite within the same
    // clock tick and of the same size would otherwise read as the old text.
    qv::ProfileWriteString(file(relative).c_str(), nullptr, nullptr, nullptr);
  }
  bool exists(const std::string& relative) const { return std::filesystem::exists(file(relative)); }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::string Fixture(const char* name) { return ReadFile(std::string(QV_TEST_DATA) + "/" + name); }
};

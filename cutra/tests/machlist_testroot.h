// A private installation root for the machine tests: a fresh folder with CONFIG and POSTPRO that
// is the installation root while the object lives; removed, and the previous root restored, at
// the end.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "win/installroot.h"
#include "win/profile.h"
#include "win/tempfile.h"

class MachineTestRoot {
 public:
  MachineTestRoot() : previous_(qv::InstallRoot()) {
    std::string pattern = qv::TempFolder() + "/qvmachXXXXXX";
    if (mkdtemp(pattern.data())) root_ = pattern;
    std::filesystem::create_directories(root_ + "/CONFIG");
    std::filesystem::create_directories(root_ + "/POSTPRO");
    qv::SetInstallRoot(root_);
  }
  ~MachineTestRoot() {
    qv::SetInstallRoot(previous_);
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  MachineTestRoot(const MachineTestRoot&) = delete;
  MachineTestRoot& operator=(const MachineTestRoot&) = delete;

  const std::string& path() const { return root_; }
  std::string file(const std::string& relative) const { return root_ + "/" + relative; }
  void write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path p = file(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    // The profile functions keep a parsed copy of each file: forget it, a rewrite within the same
    // clock tick and of the same size would otherwise read as the old text.
    qv::ProfileWriteString(p.c_str(), nullptr, nullptr, nullptr);
  }
  std::string read(const std::string& relative) const { return ReadFile(file(relative)); }
  bool exists(const std::string& relative) const { return std::filesystem::exists(file(relative)); }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::string Fixture(const char* name) { return ReadFile(std::string(QV_TEST_DATA) + "/" + name); }

 private:
  std::string previous_;
  std::string root_;
};

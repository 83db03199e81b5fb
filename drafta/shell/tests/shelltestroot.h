// A private installation root for the shell's tests: a fresh folder under the temporary folder
// that is the installation root and holds the program's profile (CONFIG/DRAFTA.INI) while the
// object lives; removed, and the previous root restored, at the end.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "draftacore.h"
#include "win/installroot.h"
#include "win/tempfile.h"

class ShellTestRoot {
 public:
  ShellTestRoot() : previous_(qv::InstallRoot()) {
    std::string pattern = qv::TempFolder() + "/qvshellXXXXXX";
    if (mkdtemp(pattern.data())) root_ = pattern;
    std::filesystem::create_directories(root_ + "/CONFIG");
    qv::SetInstallRoot(root_);
    DraftaSetProfileFile(root_ + "/CONFIG/DRAFTA.INI");
  }
  ~ShellTestRoot() {
    qv::SetInstallRoot(previous_);
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  ShellTestRoot(const ShellTestRoot&) = delete;
  ShellTestRoot& operator=(const ShellTestRoot&) = delete;

  const std::string& path() const { return root_; }
  std::string file(const std::string& relative) const { return root_ + "/" + relative; }
  // Writes a file under the root (relative name with '/'), making its folders.
  void write(const std::string& relative, const std::string& text) const {
    const std::filesystem::path p = file(relative);
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  std::string read(const std::string& relative) const {
    std::ifstream in(file(relative), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  std::string previous_;
  std::string root_;
};

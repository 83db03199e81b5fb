// Imports through the program's "Import..." command with a real plug-in of this suite installed in
// the tests' private root: the program loads it from bin/ by the name its filter entry gives.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "exchange_testsupport.h"

class InstalledImportTest : public ExchangeTest {
 protected:
  // Copies the built plug-in (bin/<file>.so of the tests' tree) into the private root.
  void Install(const char* file) {
    std::filesystem::copy_file(std::string(QV_TEST_ROOT) + "/bin/" + file, Path("bin/") + file);
  }
  // Runs "Import..." on a file holding `text` under the 1-based filter entry.
  void ImportText(int entry, const char* name, const std::string& text) {
    const std::string file = Path(name);
    std::ofstream(file, std::ios::binary) << text;
    Script().filterIndex = entry;
    Script().path = file;
    Run(32769);
  }
};

/*
 * Reads the unit afresh from the installation's INI file at each call, keeping nothing in between,
 * and turns it into the program's number through a small table.
 */
#include "ingraunit.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "win/installroot.h"
#include "win/profile.h"

namespace ingra {

long GetDraftaUnit() {
  // The configuration folder beside bin/, whatever the case of its name.
  std::string file;
  // With the error code a root that cannot be opened does not throw: the loop is empty and the
  // default "0" stands.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(qv::InstallRoot(), ec)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "config") file = (entry.path() / "Tarvel.INI").string();
  }
  char value[64] = "0";
  if (!file.empty()) GetPrivateProfileString("GLOBAL", "Unit", "0", value, sizeof value, file.c_str());
  const long configured = std::strtol(value, nullptr, 10);
  static const long kUnitMap[] = {1, 2, 3, 4, 5, 0};
  return configured >= 0 && configured <= 5 ? kUnitMap[configured] : configured;
}

}  // namespace ingra

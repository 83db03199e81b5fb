// Start-up, profile, texts, help and display unit of the machining framework.
#include "cutramodule.h"

#include "machlist.h"

#include "shell/unitvalues.h"
#include "win/installroot.h"
#include "win/profile.h"

namespace {

struct ModuleValues {
  std::string help;
  int unit = 0;
};

ModuleValues& Values() {
  static ModuleValues values;
  return values;
}

// When the library is loaded: the profile under the installation root, the first help file, the
// "US" texts and the unit table of the module's length fields.
struct ModuleStartup {
  ModuleStartup() {
    qv::SetProfileFile("CONFIG\\CUTRA.INI");
    Values().help = CutraRootPath() + "/LANGUAGE/US/HELP/index.html";
    CutraLoadStrings(qv::ui::kFallbackLanguage);
    qv::ui::ModuleScope scope(kCutraModule);
    LoadUnitTable();
  }
  ~ModuleStartup() { ClearUnitTable(); }
};
const ModuleStartup g_startup;

}  // namespace

CutraModuleState::CutraModuleState() { qv::ui::EnsureModuleStrings(kCutraModule); }
CutraModuleState::~CutraModuleState() = default;

std::string CutraRootPath() {
  std::string root = qv::InstallRoot();
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

std::string CutraProfilePath() { return MachineListPath(); }

std::string CutraHelpFile() { return Values().help; }

void CutraSetHelpFile(const std::string& path) { Values().help = path; }

unsigned CutraHelpContext(unsigned contextId, bool isContextRequest) {
  if (qv::ProfileGetInt(CutraProfilePath().c_str(), "HELP", "CONTEXTV4020B008", 0) == 0) return 0;
  if (isContextRequest && contextId >= 0x20000u) return contextId + 0x5000u;
  return 0;
}

void CutraSetUnit(int unit) {
  Values().unit = unit;
  SetCurrentUnit(unit);
}

int CutraGetUnit() { return Values().unit; }

bool CutraLoadStrings(const char* language) { return qv::ui::EnsureModuleStrings(kCutraModule, language); }

std::string CutraString(unsigned id) {
  qv::ui::EnsureModuleStrings(kCutraModule);
  std::string text;
  qv::ui::FindModuleString(kCutraModule, id, text);
  return text;
}

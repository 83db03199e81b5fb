// The tool database module: start-up, CONFIG paths, the exported functions on the database file
// and the used-tool list of a machining job.
#include "toolra.h"
#include "toolramodule.h"

#include "shell/unitvalues.h"
#include "toolwidgets.h"
#include "ui/dialog.h"
#include "ui/stringtable.h"
#include "win/installroot.h"
#include "win/profile.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kProfileFile = "CONFIG\\DBTOOL.INI";
constexpr const char* kDatabaseFile = "ToolDataBase.dbt";

std::string& HelpFile() {
  static std::string help = "LANGUAGE\\US\\HELP\\index.html";
  return help;
}

// Start-up when the library is loaded: the module's profile and texts, and the unit table of
// its length fields. The used-tool list goes with the library's static objects at unload.
struct ModuleStartup {
  ModuleStartup() {
    qv::SetProfileFile(kProfileFile);
    LoadToolraStrings(qv::ui::kFallbackLanguage);
    RegisterToolraControls();
    qv::ui::ModuleScope scope(kToolraModule);
    LoadUnitTable();
  }
  ~ModuleStartup() { ClearUnitTable(); }
};
const ModuleStartup g_startup;

}  // namespace

bool CopyToBuffer(const std::string& text, char* out, int32_t size) {
  if (!out || size <= 0) return false;
  size_t n = text.size();
  if (n > static_cast<size_t>(size) - 1) {
    n = static_cast<size_t>(size) - 1;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return true;
}

const std::string& ToolraProfileFile() {
  static const std::string file = kProfileFile;
  return file;
}

CString ToolraConfigPath(const char* fileName) {
  return CString(qv::NativePath(std::string("CONFIG\\") + (fileName ? fileName : "")).c_str());
}

CString ToolraDatabasePath() { return ToolraConfigPath(kDatabaseFile); }

std::vector<BdOTool>& UsedToolList() {
  static std::vector<BdOTool> list;
  return list;
}

const std::string& ToolraHelpFile() { return HelpFile(); }

namespace {

// The main program's answers for the current language (its exports, found in the process): the
// module's language file and the help file. False when the module runs without the main program.
bool AskMainProgram(std::string& language) {
  using LanguageFile = const char* (*)(const char* code, const char* word, const char* kind);
  using HelpFileOf = const char* (*)(const char* code);
  auto languageFile = reinterpret_cast<LanguageFile>(dlsym(RTLD_DEFAULT, "GetTotalPathLngDRAFTA"));
  auto helpFile = reinterpret_cast<HelpFileOf>(dlsym(RTLD_DEFAULT, "GetTotalPathHelpLngDRAFTA"));
  if (!languageFile || !helpFile) return false;
  if (const char* help = helpFile(nullptr)) HelpFile() = help;
  // <root>/LANGUAGE/<code>/TOOLRA<code>.DLL names the language; without one the module's own
  // ("US") texts stay.
  language = qv::ui::kFallbackLanguage;
  if (const char* file = languageFile(nullptr, "TOOLRA", "DLL")) {
    std::string folder = file;
    const size_t slash = folder.find_last_of("/\\");
    if (slash != std::string::npos) {
      folder.resize(slash);
      const size_t parent = folder.find_last_of("/\\");
      if (parent != std::string::npos && parent + 1 < folder.size()) language = folder.substr(parent + 1);
    }
  }
  return true;
}

}  // namespace

// ---- Start-up hand-shake ----------------------------------------------------------------------

int32_t BonjourToolra(void) {
  // The user's language from the suite's settings: its help pages when installed, and the
  // module's texts of that language (the "US" ones where it has none).
  std::string language = qv::ProfileGetString("CONFIG\\TARVEL.INI", "GLOBAL", "Lng", qv::ui::kFallbackLanguage);
  std::string help = "LANGUAGE\\" + language + "\\HELP\\index.html";
  if (FILE* f = std::fopen(qv::NativePath(help).c_str(), "rb")) {
    std::fclose(f);
    HelpFile() = help;
  }
  // In the main program the language and the help are the ones it answers for.
  AskMainProgram(language);
  if (LoadToolraStrings(language.c_str())) {
    qv::ui::ModuleScope scope(kToolraModule);
    LoadUnitTable();
  }
  return 1;
}

int32_t ConvertToolra(void) { return BdOConvertToolra() ? 1 : 0; }

// ---- The database file ----------------------------------------------------------------------

int32_t BdOLoadBd(BdOBaseOutil* base) {
  if (!base) return 0;
  ToolraModuleState state;
  return base->LoadGlobalBD(ToolraDatabasePath()) == BdOBaseOutil::kLoadDamaged ? 0 : 1;
}

int32_t BdOOutilGet(const char* name, TOutil* out) {
  if (!name || !out) return 0;
  BdOBaseOutil base;
  if (!BdOLoadBd(&base)) return 0;
  const BdONode* leaf = base.GetGlobalRoot()->IsToolNameExist(name);
  if (!leaf) return 0;
  std::memcpy(out, leaf->Tool().GetToolData(), sizeof *out);
  return 1;
}

int32_t GetNbOutil(void) {
  BdOBaseOutil base;
  if (!BdOLoadBd(&base)) return 0;
  return base.GetNbTools();
}

int32_t GetOutilParam(int32_t index, TOutil* out) {
  if (!out) return 0;
  BdOBaseOutil base;
  if (!BdOLoadBd(&base)) return 0;
  const BdONode* leaf = base.IsUsedIndex(index);
  if (!leaf) return 0;
  std::memcpy(out, leaf->Tool().GetToolData(), sizeof *out);
  return 1;
}

int32_t OutilDelete(const char* name) {
  if (!name) return 0;
  BdOBaseOutil base;
  if (!BdOLoadBd(&base)) return 0;
  BdONode* leaf = base.GetGlobalRoot()->IsToolNameExist(name);
  if (!leaf) return 0;
  int position = 0;
  BdONode* parent = base.GetParentNode(leaf, position);
  if (!parent || !parent->DelChild(position)) return 0;
  return base.SaveGlobalBD(ToolraDatabasePath()) ? 1 : 0;
}

void FillComboFromDatabase(CComboBox* combo) {
  combo->ResetContent();
  BdOBaseOutil base;
  if (!BdOLoadBd(&base)) return;
  for (const BdONode* leaf : ToolsByIndex(base.GetGlobalRoot())) combo->AddString(leaf->Tool().GetToolName());
}

void OutilFillList(CListBox* list) {
  if (!list) return;
  list->ResetContent();
  BdOBaseOutil base;
  if (!BdOLoadBd(&base)) return;
  for (const BdONode* leaf : ToolsByIndex(base.GetGlobalRoot())) list->AddString(leaf->Tool().GetToolName());
}

// ---- The used-tool list ---------------------------------------------------------------------

int32_t BdOSetListOfUsedTool(int32_t count, const BdOTool* tools, int32_t arrayLength) {
  if (count < 0 || (count > 0 && (!tools || count > arrayLength))) return 0;
  std::vector<BdOTool> copy(tools, tools + count);
  UsedToolList().swap(copy);
  return 1;
}

const BdOTool* BdOGetListOfUsedToolModified(int32_t* count) {
  const std::vector<BdOTool>& list = UsedToolList();
  if (count) *count = static_cast<int32_t>(list.size());
  return list.empty() ? nullptr : list.data();
}

int32_t BdOGetIndexOfUsedTool(const BdOTool* tool) {
  if (!tool) return -1;
  const std::vector<BdOTool>& list = UsedToolList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == *tool) return static_cast<int32_t>(i);
  return -1;
}

int32_t OutilGetName(int32_t position, char* out, int32_t outSize) {
  const std::vector<BdOTool>& list = UsedToolList();
  if (position < 0 || static_cast<size_t>(position) >= list.size()) return 0;
  CString text;
  text.Format("[%d] %s", position, list[static_cast<size_t>(position)].GetToolName());
  return CopyToBuffer(text.Utf8(), out, outSize) ? 1 : 0;
}

namespace {

// "[%d] %s" with both items: a bracketed decimal number, blanks, then a word.
bool ParseIndexForm(const char* text, long long& position) {
  const char* p = text;
  if (*p++ != '[') return false;
  char* end = nullptr;
  long long v = std::strtoll(p, &end, 10);
  if (end == p || *end != ']') return false;
  p = end + 1;
  while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
  if (!*p) return false;
  position = v;
  return true;
}

}  // namespace

int32_t OutilGet(const char* reference, TOutil* out) {
  if (!reference || !out) return 0;
  const std::vector<BdOTool>& list = UsedToolList();
  long long position = 0;
  if (ParseIndexForm(reference, position)) {
    if (position < 0 || static_cast<unsigned long long>(position) >= list.size()) return 0;
    std::memcpy(out, list[static_cast<size_t>(position)].GetToolData(), sizeof *out);
    return 1;
  }
  for (const BdOTool& tool : list) {
    if (tool.GetToolName().Utf8() == reference) {
      std::memcpy(out, tool.GetToolData(), sizeof *out);
      return 1;
    }
  }
  return BdOOutilGet(reference, out);
}

int32_t OutilSave(const char* /*name*/, const TOutil* record) {
  if (!record) return 0;
  for (BdOTool& tool : UsedToolList()) {
    if (tool.GetIndex() == record->Index) {
      std::memcpy(tool.GetToolData(), record, sizeof *record);
      tool.Flag = 1;
      return 1;
    }
  }
  return 0;
}

// Lookup of the tool database module's texts in its loaded string table.
#include "toolrastrings.h"

#include "ui/stringtable.h"

#include <string>

bool LoadToolraStrings(const char* language) {
  return qv::ui::EnsureModuleStrings(kToolraModule, language && *language ? language : qv::ui::kFallbackLanguage);
}

CString ToolraString(UINT id) {
  qv::ui::EnsureModuleStrings(kToolraModule);
  std::string text;
  if (qv::ui::FindModuleString(kToolraModule, id, text)) return CString(text.c_str());
  return CString();
}

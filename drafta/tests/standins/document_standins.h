// TEST-ONLY stand-ins of the document's neighbours (see document_standins.cpp):
// - the document font table: the table written is `usedFonts` (a count and 64-byte names);
//   reading checks each name against `installedFonts` and reports the others as missing;
// - CDraftaDoc::UpdateUsedTools counts its calls.
#pragma once

#include <string>
#include <vector>

struct DocumentStandIns {
  std::vector<std::string> installedFonts{"Arial", "DejaVu Sans"};
  std::vector<std::string> usedFonts;   // written by FontTableWrite
  std::vector<std::string> fontsRead;   // read by the last FontTableRead
  std::vector<std::string> calls;       // "BeginSave", "Write", "EndSave", "BeginLoad", "Read", "EndLoad"
  bool saveActive = false;
  bool loadActive = false;
  int usedToolsHandOvers = 0;
};
DocumentStandIns& DocStandIns();

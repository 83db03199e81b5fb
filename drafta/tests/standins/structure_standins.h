// TEST-ONLY stand-ins for what the document's structural and conversion commands call in
// subsystems not built yet:
//
// - the bracing dialog (relief/bracingdlg.h): DoModal logs "bracing dialog" and hands the dialog
//   to the test's script, whose answer it returns (IDCANCEL without a script).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win/windefs.h"

class CBracingDlg;

struct StructureStandIns {
  std::vector<std::string> log;
  std::function<int(CBracingDlg&)> bracing;
};
StructureStandIns& StructureState();
// Back to the values above, with empty logs and no scripts.
void ResetStructureStandIns();

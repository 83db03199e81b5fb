// The measuring unit configured for the suite's older modules: key "Unit" of section "GLOBAL" in
// CONFIG/Tarvel.INI of the installation, mapped to the program's unit numbers (0 -> 1, 1 -> 2,
// 2 -> 3, 3 -> 4, 4 -> 5, 5 -> 0, any other value unchanged); no file, no key or no number gives 1.
// In its own namespace: the program's GetDraftaUnit (shell/draftaapi.h) is another function.
#pragma once

#include "apiimpkx.h"

namespace ingra {
INGRA_EXPORT long GetDraftaUnit();
}

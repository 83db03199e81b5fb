// The exports of the Dialra plug-in. The host binds "BonjourCadran" by name and "_DoCadran@36" by
// its decorated name, which the platform's library loader finds under the plain C name DoCadran.
#include "cadranparam.h"
#include "dialramodule.h"
#include "win/dynlib.h"

#include <type_traits>

namespace {

// The module's start: no language resource library until BonjourCadran finds one.
struct ModuleStart {
  ModuleStart() { DialraResetModule(); }
};
const ModuleStart g_start;

}  // namespace

QV_EXPORT void BonjourCadran(CadranPathLookup lookup) {
  try {
    DialraBonjour(lookup);
  } catch (...) {
    DialraResetModule();
  }
}

QV_EXPORT int32_t DoCadran(void* parent, const char* text, int32_t unit, CadranParam* param, int32_t colourCount,
                           const CadranColour* colours, int32_t nameCount, const char* const* names,
                           int32_t reserved) {
  return DialraDoCadran(parent, text, unit, param, colourCount, colours, nameCount, names, reserved);
}

// The entries keep the types the host binds them with.
static_assert(std::is_same_v<decltype(&BonjourCadran), BonjourCadranProc>);
static_assert(std::is_same_v<decltype(&DoCadran), DoCadranProc>);

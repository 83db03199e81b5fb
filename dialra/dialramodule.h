// The plug-in's module: its names, its texts and its two entries, with the module-wide state they
// share (the language resource library found by BonjourCadran, else the module's own texts).
#pragma once
#include "cadranparam.h"

#include <string>

class DialraState;

// The module as the host loads it and binds its entries.
inline constexpr const char kDialraModuleFile[] = "DIALRA.DLL";
inline constexpr const char kBonjourCadranName[] = "BonjourCadran";
inline constexpr const char kDoCadranName[] = "_DoCadran@36";
// The module word of the path lookup and of the string tables.
inline constexpr const char kDialraWord[] = "Dialra";
inline constexpr const char kDialraStrings[] = "DIALRA";

// String ids.
inline constexpr unsigned kIdsCentre = 113;          // "Centre :"
inline constexpr unsigned kIdsOrigin = 114;          // "Origin :"
inline constexpr unsigned kIdsWizard = 203;          // "Wizard"
inline constexpr unsigned kIdsRadiusPositive = 204;  // "Radius must be greater than 0"
inline constexpr unsigned kIdsLengthPositive = 205;  // "Length must be greater than 0"
inline constexpr unsigned kIdsTooManyTicks = 206;

// The text of a string id: from the language resource library when BonjourCadran found one and it
// has the id, else the module's own.
std::string DialraText(unsigned id);

// For the time of a wizard call (or a test): the module's texts are registered (the language
// resource library's first, the own texts behind them) and the module is the current one.
class DialraModuleScope {
 public:
  DialraModuleScope();
  ~DialraModuleScope();
  DialraModuleScope(const DialraModuleScope&) = delete;
  DialraModuleScope& operator=(const DialraModuleScope&) = delete;

 private:
  std::string m_previous;
};

// The body of "BonjourCadran": asks the host's lookup for the module's language resource library
// and keeps its texts for every later call; without a lookup, a path or a readable library of this
// release, the module's own texts serve.
void DialraBonjour(CadranPathLookup lookup);
// Forgets the language resource library (the module's start).
void DialraResetModule();

// The body of "_DoCadran@36" (see DoCadranProc in cadranparam.h).
int32_t DialraDoCadran(void* parent, const char* text, int32_t unit, CadranParam* param, int32_t colourCount,
                       const CadranColour* colours, int32_t nameCount, const char* const* names, int32_t reserved);

// What Finish does with the wizard's values: the pattern, a new block, its copy into the caller's
// block. False, with `param` untouched, when the dial is too large or memory runs out.
bool DialraFinish(DialraState& state, CadranParam& param);

// Module-wide values of the machining framework: installation root, profile CONFIG\CUTRA.INI,
// help file, string table ("CUTRA") and the display unit of its length fields.
#pragma once
#include <string>

#include "ui/stringtable.h"

inline constexpr const char* kCutraModule = "CUTRA";

// Entered by every entry point: the module's texts and unit table for the call.
struct CutraModuleState {
  CutraModuleState();
  ~CutraModuleState();
  CutraModuleState(const CutraModuleState&) = delete;
  CutraModuleState& operator=(const CutraModuleState&) = delete;

 private:
  qv::ui::ModuleScope m_scope{kCutraModule};
};

// The installation root (parent of the executable's folder), without a trailing separator.
std::string CutraRootPath();
// "<root>/CONFIG/CUTRA.INI": the module's profile.
std::string CutraProfilePath();
// The help: the contents page <root>/LANGUAGE/US/HELP/index.html of the suite's help pages until
// BonjourCutra finds the language's own.
std::string CutraHelpFile();
void CutraSetHelpFile(const std::string& path);
// Help of the module's windows: the context id to open (0 for the contents). With key
// CONTEXTV4020B008 of section HELP set, ids from 0x20000 open id + 0x5000.
unsigned CutraHelpContext(unsigned contextId, bool isContextRequest);

// Display unit of the module (0 mm, 1 inch, ... as the unit table).
void CutraSetUnit(int unit);
int CutraGetUnit();

// Loads the module's string tables of a language (and "US") from the installation root.
bool CutraLoadStrings(const char* language);
// A text of the module's table (empty when missing).
std::string CutraString(unsigned id);

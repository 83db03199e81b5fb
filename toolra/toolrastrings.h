// The tool database module's texts: its string ids and their lookup. The texts live in the
// module's language resource file LANGUAGE/<language>/TOOLRA<language>.DLL under the installation
// root (built from data/strings/<language>/TOOLRA.txt), with the "US" file as fallback.
#pragma once
#include "afx/cstring.h"
#include "win/windefs.h"

inline constexpr const char* kToolraModule = "TOOLRA";

enum : UINT {
  kIdsLocal = 1,             // "(Local)"
  kIdsGroupConical = 2,      // group names of converted tools, by shape 0..5
  kIdsGroupSpecial = 7,
  kIdsDatabaseRoot = 8,      // "Tool DataBase "
  kIdsUsedRoot = 9,          // "Used tools "
  kIdsGroupExists = 10,
  kIdsGroupLaser = 13,
  kIdsUnknownUnit = 101,
  kIdsToolEditor = 128,
  kIdsColToolIndex = 129,    // 129..132 the turret grid's headings
  kIdsChooseColumn = 133,
  kIdsHasChildren = 134,
  kIdsGroupName = 135,
  kIdsNoMoreSupported = 136,
  kIdsDatabaseUnreadable = 137,
  kIdsDatabaseNotSaved = 138,
  kIdsFilterAll = 57345,
  kIdsShapeName = 57346,     // 57346 + shape: "Conical" ... "Cutter"
};

// The text of a module string from the module's loaded table; empty when no table holds it. The
// table is (re)loaded from the installation root the first time it is needed and whenever the
// root has changed since.
CString ToolraString(UINT id);

// Loads the module's tables of `language` (and "US") from the installation root and registers
// them; the language stays the one later loads use. False when no table could be loaded: the
// module then has no texts.
bool LoadToolraStrings(const char* language);

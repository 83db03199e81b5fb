// The tool database module's texts: its string ids and the lookup that falls back to the English
// texts built into the module when no language library gives them.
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

// The text of a module string: the language library's when loaded, else the built-in English one.
CString ToolraString(UINT id);

// Registers the built-in English table as the module's table (done once, when the library loads).
void RegisterToolraStrings();

// Texts of the program's string table used by the toolpath types, with their English text when
// the table lacks them.
#pragma once

#include <string>

#include "ui/stringtable.h"

enum TypesStringId : unsigned {
  kIdsTypeGroupName = 567,       // "Group name"
  kIdsTypeFilledGroup = 568,     // "You can't destroy a filled group !"
  kIdsTypeRootName = 569,        // "General"
  kIdsTypeGroupExists = 570,     // "This group name already exists !"
  kIdsProjectOnSurfaces = 670,   // "Make projection of each layer with surfaces of first layer ?"
  kIdsProjectOnRelief = 671,     // "Make projection of each layer with Relivo of first layer ?"
};

inline std::string TypesString(unsigned id, const char* english) {
  std::string text;
  qv::ui::EnsureModuleStrings("DRAFTA");
  return qv::ui::FindModuleString("DRAFTA", id, text) ? text : std::string(english);
}

// Texts of the program's string table used by the computed toolpaths, with their English text when
// the table lacks them.
#pragma once

#include <string>

#include "cam/typesstrings.h"

enum ComputeStringId : unsigned {
  kIdsComputeGroupName = 567,        // "Group name"
  kIdsComputeGroupExists = 570,      // "This group name already exists !"
  kIdsComputeNothing = 576,          // "Selection is empty ! Calculation impossible."
  kIdsComputeRootName = 581,         // "Root"
  kIdsComputeHasChildren = 582,      // "This item has children ! Suppress anyway ?"
  kIdsComputeMultizone = 605,        // the multizone selection rule
  kIdsComputeAddLayerStep = 631,     // ": Add a layer"
  kIdsComputeNewStep = 632,          // ": New toolpath"
  kIdsComputeModifyStep = 633,       // ": Modify a toolpath"
  kIdsComputeEmptySelection = 650,   // "Can't compute with an empty selection !"
  kIdsComputeMarkerStep = 16028,     // ": Create marker"
  kIdsComputeAddItemStep = 16113,    // ": Add an item in toolpath list"
};

inline std::string ComputeString(unsigned id, const char* english) { return TypesString(id, english); }

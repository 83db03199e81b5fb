// DraftaCore's contents are the static libraries of the drafta/ folders, linked whole (see
// CMakeLists.txt); this file holds the little that belongs to the library itself.
#include "draftacore.h"

#include "win/profile.h"

void DraftaSetProfileFile(const std::string& fileName) { qv::SetProfileFile(fileName); }

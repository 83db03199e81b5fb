// What DraftaCore offers beyond its modules' own headers.
#pragma once

#include <string>

// Names the main program's application profile (its "CONFIG\DRAFTA.INI"). The profile functions
// of the platform layer keep one profile per module, and the program's code lives in this library:
// whoever starts the program, or a test, names the file through here.
void DraftaSetProfileFile(const std::string& fileName);

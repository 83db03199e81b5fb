// Whether a font file can be loaded as a font.
#pragma once

namespace langra {

// True when FreeType opens the first face of the file. The name is a native path or a name as the
// system writes it (win/installroot.h: "\" separators, drive dropped, relative names under the
// installation root, case matched). Only a regular file is read, through its own descriptor, so a
// folder, device or pipe answers false without blocking; nothing is registered anywhere.
bool CanLoadFontFile(const char* fontFile);

}  // namespace langra

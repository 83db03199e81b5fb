// Folder and name parts of the paths that documents store or are stored at. Toolpath files live
// beside the document: a stored file name is only ever joined to the document's folder, never
// followed elsewhere.
#pragma once

#include "afx/cstring.h"

// The name and extension of a path: what follows its last '/', '\\' or ':'.
CString PathBaseName(const char* path);
// The drive and folder of a path with its trailing separator (everything up to its last '/' or
// '\\'); empty for a bare name. Nothing is cut, whatever the length.
CString PathFolder(const char* path);
// A name that designates a file of a folder when joined to it: not empty, no separator, not "."
// nor "..".
bool IsPlainFileName(const char* name);

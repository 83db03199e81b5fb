// Installation services of the application shell that the drawing objects read: the
// installation root and the installation's display unit. The shell defines them (its
// installation-services module); the objects only call them.
#pragma once

#include "afx/cstring.h"

// The installation root folder (the parent of the executable's folder).
CString GetRootPath();
// The installation's display unit: key Unit of section GLOBAL of the suite profile, 0 when
// missing. A new material takes it, and a loaded material is set to it.
int GetGlobalUnit();
// Writes that key as decimal text; the result of the profile write.
int SetGlobalUnit(int unit);

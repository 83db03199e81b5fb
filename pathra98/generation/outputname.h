// Output names of the generation drivers: toolpath files are named after the document, with the
// first free extension ".000" to ".999".
#pragma once

#include "afx/cstring.h"

// The first free numbered name base.000 ... base.999, or empty when all are taken. A name is
// free when no file of that name exists and one can be created there: the probe creates the
// file exclusively (an existing file, readable or not, is never touched) and removes it again.
// The search starts at .000 on every call, so gaps are filled first.
CString PcrFreeFileName(const CString& base);
// "Impossible to create a new file !!!" in a message box.
void PcrFileError();

// The class library layer in one include: strings, objects and run-time classes, archives,
// files, exceptions, lists and arrays.
#pragma once

#include "afx/carchive.h"
#include "afx/carray.h"
#include "afx/cfile.h"
#include "afx/cobject.h"
#include "afx/collections.h"
#include "afx/cstring.h"
#include "afx/exceptions.h"

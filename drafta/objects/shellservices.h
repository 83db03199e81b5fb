// Installation services of the application shell that the drawing objects read: the
// installation root (GetRootPath) and the installation's display unit (GetGlobalUnit,
// SetGlobalUnit). They are declared and defined by the shell's installation services.
#pragma once

#include "shell/installservices.h"

/*
 * Defines, once for the program, the flags its modules share.
 */
#include "shell/workspaceflags.h"

int g_nMaterialLimit = 0;
int g_nOutOfMaterial = 0;

// Entry points of the machining framework for the main program. Each switches to the module's own
// string table, profile (CONFIG\CUTRA.INI) and help file for the duration of the call.
#pragma once
#include <cstdint>

#include "driverapi.h"

class CWnd;

// Hand-shake at the main program's start-up: the module's language texts and help file; 1.
CUTRA_EXPORT int32_t BonjourCutra(void);
// The machine setup window over the parent, lengths shown in the display unit (0 mm, 1 inch,
// 2 pica, 3 point, 4 cm, 5 m, 6 ft, 7 yd).
CUTRA_EXPORT void CutraSetup(CWnd* parent, int unit);
// The machining dialog for n toolpath files: one layer per run of equal consecutive layer
// numbers, one selected toolpath per file in argument order; the material (metres) is origin x,
// origin y, top z, size x, size y, thickness. The caller keeps its arrays.
CUTRA_EXPORT void CutraMachining(CWnd* parent, char* jobName, int unit, int n, char** paths, char** names,
                                 int* layers, double x, double y, double z, double dx, double dy, double dz);
// The same with a flag per file: only the files whose flag is nonzero are machined until the user
// takes others in the dialog ("Tool path sel...", "All toolpaths"); a null array selects all.
CUTRA_EXPORT void CutraMachiningSelection(CWnd* parent, char* jobName, int unit, int n, char** paths, char** names,
                                          int* layers, int* selected, double x, double y, double z, double dx,
                                          double dy, double dz);

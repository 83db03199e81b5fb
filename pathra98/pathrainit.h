// The CAM plug-in's exports through which the main program hands it the computation parameters
// and tolerances it keeps (shell/calcparam.h). The plug-in copies what it needs: the records are
// read during the call only. The bodies belong to the plug-in; this header is the main program's
// view of them.
#pragma once

#include "win/dynlib.h"

struct T_stCalcul;
struct T_stEpsilon;

// The engine's tolerances from the program's record, scaled by the accuracy factor.
QV_EXPORT void PATHRAKxInitEpsilon(T_stEpsilon* tolerances, double accuracy);
// The engine's calculation parameters, scaled by the accuracy factor.
QV_EXPORT void PATHRAKxInitCalcPar(T_stCalcul* parameters, double accuracy);
// Contour sort type: 1 to 4 are kept, anything else is stored as 0.
QV_EXPORT void PATHRAKxInitTypeTriage(int type);
// Contour welding switch, stored as given.
QV_EXPORT void PATHRAKxInitTypeSoudure(int weld);
// The three sequence parameters: pass multiplier, finishing and roughing multipliers.
QV_EXPORT void PATHRAKxInitParamGamme(double passMultiplier, double mulGameAutoFin, double mulGameAutoEba);

// The built-in command sets of the template machine families, one per driver deliverable.
#pragma once
#include "builtinset.h"

extern const UsiBuiltInFamily kUsiRolandFamily;
extern const UsiBuiltInFamily kUsiNorwickFamily;
extern const UsiBuiltInFamily kUsiMultiCamFamily;
extern const UsiBuiltInFamily kUsiZundFamily;
extern const UsiBuiltInFamily kUsiIselFamily;
extern const UsiBuiltInFamily kUsiFrancoFamily;
extern const UsiBuiltInFamily kUsiSarnfeldFamily;
extern const UsiBuiltInFamily kUsiSeiFamily;
extern const UsiBuiltInFamily kUsiWoodpeckerFamily;

// What the diagram's construction sources share (vorbuild.cpp, vorbuild_bridges.cpp).
#pragma once

#include "vor/mxdiagvor.h"

// A dart that stands for a merge already made.
inline bool isMerged(BrinVor* d) { return d == MXVOR_FIN; }

// The generation driver of the embossing kind (16): an embossing die made from the closed shapes
// of the geometry, optionally after the three steps of a machining sequence on the same geometry
// (the record's steps 0 to 2), the die being the record's fourth step. Registers itself for kind
// 16 when the library loads.
#pragma once

#include "generation/pathragenerate.h"

class C1OPFerParamPcr;
class CFerGaufParamPcr;

// results: at least four ints; results[3] receives the die's result (1 listed, 0 not), results[0..2]
// the sequence's when the die step asks for the automatic sequence (left alone otherwise). True
// when the die, or with the automatic sequence any of its steps, listed a file. Escape during
// the sequence leaves the die uncomputed.
bool GenerateEmbossing(CFerGaufParamPcr* record, const CString& geometry, const CString& outputBase,
                       CStringArray& produced, CPcrToolArray& tools, int* results, CWnd* view, CD3toD2* projection);

// The die alone into the first free numbered name: the profile table built from the step and
// installed for the time of the computation, the closed contours of the geometry only when the
// automatic sequence ran before it. True when the die file was produced and listed.
bool ComputeEmbossingDie(C1OPFerParamPcr* step, const CString& geometry, const CString& outputBase,
                         CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection);

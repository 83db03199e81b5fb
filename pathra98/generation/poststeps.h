// The post steps the generation entry runs on the files a driver produced, after the driver and
// in this order: the tangential linking (every closed trajectory entered and left on a lead) and
// the projection onto the surface the main program chose. Neither adds a file; the linking
// rewrites each file in place under its own name.
//
// Both register themselves with the generation entry (PcrRegisterPostSteps) when the library
// loads.
#pragma once

#include "generation/pathragenerate.h"

// Every produced file rewritten in place with the leads the record's tangent values ask for
// (metres turned into millimetres). False when a file could not be linked (a beep; it keeps the
// driver's content, the module's reason is in the engine's log); the entry never fails for it.
bool PostTangentialLinking(CParamPcr* record, CStringArray& paths, CWnd* view, CD3toD2* projection);

// The produced files draped over the surface through `project`, each with its tool (one per
// path, same order), lines and arcs cut into pieces no longer than `precision` (metres), each
// file rewritten in place. A file that could not be projected, or whose projection the user
// cancelled (and every file after it), would be flat where a surface was asked for: it leaves
// the disk and both lists, and the step answers false. True when every file was projected.
bool PostProjection(CStringArray& paths, CPcrToolArray& usedTools, double precision, bool fromTop,
                    PcrProjectionFn project, CWnd* view, CD3toD2* projection);

// The generation driver of the sequence kind (11): one set of closed contours machined in three
// steps with three tools, each step writing its own toolpath file: roughing with the large tool
// (contour-parallel or sweeping), semi-roughing of what the roughing tool left with the middle
// tool (pocket rest machining), and finishing of the walls with the small, usually conical tool.
//
// Lengths of the record and its tools are metres and radians; the steps hand the modules
// millimetres and degrees. The driver registers itself for kind 11 when the library loads.
#pragma once

#include "generation/pathragenerate.h"

class CGammeParamPcr;

// The three steps in order, each into the first free numbered name of `outputBase` at the moment
// it starts. Before them the depths are made to descend (roughing >= semi-roughing >= finishing,
// written back into the record) and the two allowances chosen. results[0..2] receive 1 for a step
// that produced and listed its file, 0 otherwise (a failed step beeps; the later ones still run).
// True when at least one step listed a file; false when none did, when a step's tool is missing
// (message, nothing computed), when no name was free (message) or when Escape stopped a step (the
// later steps are not run: the user asked the computation to stop).
bool GenerateSequence(CGammeParamPcr* record, const CString& geometry, const CString& outputBase,
                      CStringArray& produced, CPcrToolArray& tools, int* results, CWnd* view, CD3toD2* projection);

// The steps; allowances in metres. Each runs its module into `outputName` and, on success, lists
// the file and a copy of its tool. A step the module failed beeps and lists nothing.
bool SequenceRough(CGammeParamPcr* record, const CString& geometry, const CString& outputName,
                   CStringArray& produced, CPcrToolArray& tools, double roughAllowance);
bool SequenceSemiRough(CGammeParamPcr* record, const CString& geometry, const CString& outputName,
                       CStringArray& produced, CPcrToolArray& tools, double roughAllowance, double finishAllowance);
bool SequenceFinish(CGammeParamPcr* record, const CString& geometry, const CString& outputName,
                    CStringArray& produced, CPcrToolArray& tools, double finishAllowance);

// Cutting radius at depth d of a tool of radius R, flank angle A (radians) and half tip width t
// (one length unit for all): min(R, t + d tan A) for a real flank (0.017 < A < 1.571) with a tip
// narrower than the tool, else max(R, t).
double ToolRadiusAtDepth(double R, double A, double t, double d);
// The roughing allowance that keeps the roughing tool off what the finishing tool will cut at
// depth d: k t_f, plus the finishing tool's reach beyond the roughing tool's, k being the third
// sequence parameter.
double AutoRoughOverlap(double finishR, double finishA, double finishT, double roughR, double roughA, double roughT,
                        double depth);

// Installs (or removes) the driver for kind 11.
void PcrRegisterSequenceDriver(bool on);

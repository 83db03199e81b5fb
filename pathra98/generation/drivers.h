// Generation drivers of the plotting, engraving, cutting, vinyl and intaglio kinds. The generation
// entry picks one by the record's kind and calls it once; the driver takes a free output name,
// starts the computation display, turns the record (metres, radians, fractions) and its tool
// into the module's arguments (millimetres, degrees), runs the module on the geometry file and
// appends the produced file and a copy of its tool to the caller's lists.
//
// Result: true when a toolpath file was produced and listed. A module stopped by Escape lists
// nothing (its file is gone) and the display reports the stop.
//
// The drivers register themselves with the generation entry (PcrRegisterDriver) when the
// library loads.
#pragma once

#include "generation/pathragenerate.h"
#include "generation/poststeps.h"

class C1OPSParamPcr;
class CCutting2DParamPcr;
class CCutterParamPcr;

// The tool's values as the modules take them: millimetres and degrees.
struct PcrToolValues {
  int number;
  int shape;
  double radius, angle, tipWidth, tipRadius, limitAngle;
};

// The frame every driver follows: a free output name, the tool of index 0 (a record without a
// usable tool is refused with a message), the computation display, `module` run on (output path,
// tool values), then the produced file and a copy of the tool appended to the lists. True when a
// toolpath file was produced and listed; whatever a failed module left goes.
bool PcrDriverFrame(CParamPcr* record, const CString& outputBase, CStringArray& produced, CPcrToolArray& tools,
                    CWnd* view, CD3toD2* projection,
                    int (*module)(void* context, const char* output, const PcrToolValues& tool), void* context);
template <class Module>
bool PcrDriverFrame(CParamPcr* record, const CString& outputBase, CStringArray& produced, CPcrToolArray& tools,
                    CWnd* view, CD3toD2* projection, Module module) {
  auto call = [](void* m, const char* output, const PcrToolValues& tool) {
    return (*static_cast<Module*>(m))(output, tool);
  };
  return PcrDriverFrame(record, outputBase, produced, tools, view, projection, call, &module);
}

bool GeneratePlotting(C1OPSParamPcr* record, const CString& geometry, const CString& outputBase,
                      CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection);
bool GenerateEngraving2D(C1OPSParamPcr* record, const CString& geometry, const CString& outputBase,
                         CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection);
bool GenerateEngraving3D(C1OPSParamPcr* record, const CString& geometry, const CString& outputBase,
                         CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection);
bool GenerateCutting2D(CCutting2DParamPcr* record, const CString& geometry, const CString& outputBase,
                       CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection);
bool GenerateCutting3D(C1OPSParamPcr* record, const CString& geometry, const CString& outputBase,
                       CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection);
bool GenerateVinyl(CCutterParamPcr* record, const CString& geometry, const CString& outputBase,
                   CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection);
bool GenerateIntaglio(C1OPSParamPcr* record, const CString& geometry, const CString& outputBase,
                      CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection);

// The frame every generation driver follows: a free output name, the record's tool (refused
// without a name or a diameter), the computation display, the module's run on millimetres and
// degrees, then the produced file and a copy of its tool appended to the caller's lists.
#pragma once

#include <cmath>
#include <cstring>

#include "afx/carray.h"
#include "afx/collections.h"
#include "bdotool.h"
#include "generation/outputname.h"
#include "generation/pathragenerate.h"
#include "generation/progress.h"
#include "pathra98engine.h"
#include "records/pcrrecord.h"
#include "ui/dc.h"
#include "ui/msgbox.h"

namespace pcrdriver {

inline constexpr double kPi = 3.141592653589793;
// The plug-in's one start point of every computation; never changed.
inline constexpr double kStart[3] = {0.0, 0.0, 0.0};
// The title the plug-in's own toolpath writers give their files.
inline constexpr char kToolpathTitle[] = "[UsRelivon 2.10]";

// The tool's values as the modules take them: millimetres and degrees.
struct ToolValues {
  int number;
  int shape;
  double radius, angle, tipWidth, tipRadius, limitAngle;
};

inline ToolValues Convert(const BdOTool& tool) {
  const TOutil* t = tool.GetToolData();
  ToolValues v;
  v.number = t->Index;
  v.shape = t->Type;
  v.radius = t->Diametre / 2.0 * 1000.0;
  v.angle = t->Angle * 180.0 / kPi;
  v.tipWidth = t->Troncature * 1000.0;
  v.tipRadius = t->RayonConge * 1000.0;
  v.limitAngle = t->AngleLimite * 180.0 / kPi;
  return v;
}

// A tool a computation may use: an empty tool record (radius 0) would give a plainly wrong
// toolpath. A drag knife cuts with its point and has no diameter.
inline bool ToolUsable(const BdOTool& tool) {
  const TOutil* t = tool.GetToolData();
  return tool.IsToolActive() && (t->Diametre > 0.0 || t->Type == BdO_Cutter);
}

// "This toolpath has no tool ..." from the plug-in's table.
inline void NoToolMessage() {
  char text[512];
  if (!kx_load_string(35100, text, sizeof text))
    std::strcpy(text, "This toolpath has no tool: choose one in its parameters.");
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// The relief kinds called without a relief to machine.
inline void NoReliefMessage() { AfxMessageBox("Select a relief to machine.", MB_OK | MB_ICONEXCLAMATION); }

// The frame: `module` runs the kind's module on (output path, tool values) and answers its
// result. True when a toolpath file was produced and listed. `measure` off leaves the file's
// header box and trajectory count as the module wrote them.
template <class Module>
bool Frame(CParamPcr* record, const CString& geometry, const CString& outputBase, CStringArray& produced,
           CPcrToolArray& tools, CWnd* view, CD3toD2* projection, Module module, bool measure = true) {
  (void)geometry;
  const CString name = PcrFreeFileName(outputBase);
  if (name.IsEmpty()) {
    PcrFileError();
    return false;
  }
  BdOTool tool;
  if (record) record->GetTool(tool, 0);
  if (!ToolUsable(tool)) {
    kxv_remove(name);
    NoToolMessage();
    return false;
  }
  PcrBeginDisplay(view, projection);
  const int r = module(static_cast<const char*>(name), Convert(tool));
  bool result = false;
  if (r == 1) {
    double cutting = 0.0, rapid = 0.0;
    if (measure) kxv_get_lengths(name, &cutting, &rapid);
    produced.Add(name);
    BdOTool copy;
    record->GetTool(copy, 0);
    tools.Add(copy);
    result = true;
  } else {
    // Whatever a failed or stopped module left (the name reserved for it) goes: a file that
    // is not listed is no toolpath. A stop by Escape is the user's own: no beep.
    kxv_remove(name);
    if (r != KX_ABORTED) MessageBeep(0);
  }
  PcrEndDisplay(view);
  return result;
}

// The generation entry's call handed to a driver of the record class `Record`.
template <class Record, bool (*Driver)(Record*, const CString&, const CString&, CStringArray&, CPcrToolArray&,
                                       CWnd*, CD3toD2*)>
inline bool Dispatch(PcrDriverCall& call) {
  Record* record = dynamic_cast<Record*>(call.record);
  if (!record || !call.geometryFile || !call.paths || !call.usedTools) return false;
  return Driver(record, *call.geometryFile, call.base, *call.paths, *call.usedTools, call.view, call.projection);
}

}  // namespace pcrdriver

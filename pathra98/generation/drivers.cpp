// The generation drivers of the plotting, engraving, cutting, vinyl and intaglio kinds: the frame
// every driver follows (output name, display, tool, module, lists) and each kind's mapping of
// its record and tool onto the module's arguments.
#include "generation/drivers.h"

#include <cmath>
#include <cstring>

#include "afx/carray.h"
#include "afx/collections.h"
#include "bdotool.h"
#include "engine/modules/pathra98modules.h"
#include "generation/outputname.h"
#include "generation/progress.h"
#include "pathra98engine.h"
#include "records/oneoprecords.h"
#include "ui/dc.h"
#include "ui/msgbox.h"

namespace {

const double kPi = 3.141592653589793;
// The plug-in's one start point of every computation; never changed.
const double kStart[3] = {0.0, 0.0, 0.0};

typedef PcrToolValues ToolValues;

PcrToolValues Convert(const BdOTool& tool) {
  const TOutil* t = tool.GetToolData();
  PcrToolValues v;
  v.number = t->Index;
  v.shape = t->Type;
  v.radius = t->Diametre / 2.0 * 1000.0;
  v.angle = t->Angle * 180.0 / kPi;
  v.tipWidth = t->Troncature * 1000.0;
  v.tipRadius = t->RayonConge * 1000.0;
  v.limitAngle = t->AngleLimite * 180.0 / kPi;
  return v;
}

// "This toolpath has no tool ..." from the plug-in's table.
void NoToolMessage() {
  char text[512];
  if (!kx_load_string(35100, text, sizeof text))
    std::strcpy(text, "This toolpath has no tool: choose one in its parameters.");
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

template <class Module>
bool Frame(CParamPcr* record, const CString& /*geometry*/, const CString& outputBase, CStringArray& produced,
           CPcrToolArray& tools, CWnd* view, CD3toD2* projection, Module module) {
  return PcrDriverFrame(record, outputBase, produced, tools, view, projection, module);
}

}  // namespace

bool PcrDriverFrame(CParamPcr* record, const CString& outputBase, CStringArray& produced, CPcrToolArray& tools,
                    CWnd* view, CD3toD2* projection,
                    int (*module)(void* context, const char* output, const PcrToolValues& tool), void* context) {
  const CString name = PcrFreeFileName(outputBase);
  if (name.IsEmpty()) {
    PcrFileError();
    return false;
  }
  BdOTool tool;
  if (record) record->GetTool(tool, 0);
  // A toolpath computed with an empty tool record (radius 0) would be plainly wrong.
  if (!tool.IsToolActive() || !(tool.GetToolData()->Diametre > 0.0)) {
    kxv_remove(name);
    NoToolMessage();
    return false;
  }
  PcrBeginDisplay(view, projection);
  const int r = module(context, static_cast<const char*>(name), Convert(tool));
  bool result = false;
  if (r == 1) {
    double cutting = 0.0, rapid = 0.0;
    kxv_get_lengths(name, &cutting, &rapid);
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

bool GeneratePlotting(C1OPSParamPcr* record, const CString& geometry, const CString& outputBase,
                      CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection) {
  const CPcrPasses& p = record->GetPasses();
  return Frame(record, geometry, outputBase, produced, tools, view, projection,
               [&](const char* out, const ToolValues& t) {
                 return trc_compute(out, geometry, static_cast<int16_t>(t.number), t.radius, t.angle, t.tipWidth,
                                    t.tipRadius, p.HauteurTotale * 1000.0, p.NbPasse, p.ZSurf * 1000.0, kStart[0],
                                    kStart[1], kStart[2]);
               });
}

namespace {

bool Engraving(C1OPSParamPcr* record, const CString& geometry, const CString& outputBase, CStringArray& produced,
               CPcrToolArray& tools, CWnd* view, CD3toD2* projection, bool in3d) {
  const CPcrPasses& p = record->GetPasses();
  return Frame(record, geometry, outputBase, produced, tools, view, projection,
               [&](const char* out, const ToolValues& t) {
                 return grave_compute(out, geometry, static_cast<int16_t>(t.number), t.radius, t.angle, t.tipWidth,
                                      t.tipRadius, p.HauteurTotale * 1000.0, p.NbPasse, p.LargeurPasse * 1000.0, 0,
                                      in3d ? 1 : 0, p.ZSurf * 1000.0, kStart[0], kStart[1], kStart[2],
                                      in3d ? p.SkipExternal : 0);
               });
}

// The tool, the depth, the surface and the start of a parameter block of the cutting or the
// knife module (millimetres). The start height is in millimetres above the surface, as the
// modules add it to their surface Z.
template <class Block>
void SetToolAndStart(Block& b, const CPcrPasses& p, const ToolValues& t) {
  b.toolShape = t.shape;
  b.toolNumber = t.number;
  b.toolRadius = t.radius;
  b.toolAngle = t.angle;
  b.tipWidth = t.tipWidth;
  b.tipRadius = t.tipRadius;
  b.depth = p.HauteurTotale * 1000.0;
  b.surfaceZ = p.ZSurf * 1000.0;
  b.startX = kStart[0];
  b.startY = kStart[1];
  b.startZ = kStart[2];
  b.startHeight = kStart[2] - p.ZSurf * 1000.0;
}

// The block of the cutting module, zeros but what the kind passes.
T_stCutParam CutBlock(const CPcrPasses& p, const ToolValues& t) {
  T_stCutParam b;
  std::memset(&b, 0, sizeof b);
  b.version = 1;
  SetToolAndStart(b, p, t);
  b.passes = p.NbPasse;
  b.firstSliceZ = 0.0;
  b.limitAngle = t.limitAngle;
  b.sliceMode = -1;
  return b;
}

}  // namespace

bool GenerateEngraving2D(C1OPSParamPcr* record, const CString& geometry, const CString& outputBase,
                         CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection) {
  return Engraving(record, geometry, outputBase, produced, tools, view, projection, false);
}

bool GenerateEngraving3D(C1OPSParamPcr* record, const CString& geometry, const CString& outputBase,
                         CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection) {
  return Engraving(record, geometry, outputBase, produced, tools, view, projection, true);
}

bool GenerateCutting2D(CCutting2DParamPcr* record, const CString& geometry, const CString& outputBase,
                       CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection) {
  return Frame(record, geometry, outputBase, produced, tools, view, projection,
               [&](const char* out, const ToolValues& t) {
                 T_stCutParam b = CutBlock(record->GetPasses(), t);
                 b.roundingRadius = record->RoundedAngles * 1000.0;
                 b.addedOffset = record->AddedOffset * 1000.0;
                 b.internal = record->Internal;
                 b.tangential = record->Tgt_IO;
                 b.links = record->AddLinks;
                 b.linkHeight = record->Height * 1000.0;
                 b.linkLength = record->Length * 1000.0;
                 b.linkDistance = record->DistanceLinks * 1000.0;
                 return cut_compute(out, geometry, &b);
               });
}

bool GenerateCutting3D(C1OPSParamPcr* record, const CString& geometry, const CString& outputBase,
                       CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection) {
  return Frame(record, geometry, outputBase, produced, tools, view, projection,
               [&](const char* out, const ToolValues& t) {
                 T_stCutParam b = CutBlock(record->GetPasses(), t);
                 b.switch3d = 1;
                 return cut_compute(out, geometry, &b);
               });
}

bool GenerateVinyl(CCutterParamPcr* record, const CString& geometry, const CString& outputBase,
                   CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection) {
  return Frame(record, geometry, outputBase, produced, tools, view, projection,
               [&](const char* out, const ToolValues& t) {
                 const CPcrPasses& p = record->GetPasses();
                 T_stCutterParam b;
                 cutting_init_params(&b);
                 SetToolAndStart(b, p, t);
                 b.passes = 1;
                 b.cutterMode = record->ModeCutter;
                 b.minAngle = record->MinAngle;
                 b.maxAngle = record->MaxAngle;
                 b.minLength = record->MinLength * 1000.0;
                 b.transitionRadius = record->TransitionRadius * 1000.0;
                 b.loopLength = record->InputOuput_Length * 1000.0;
                 b.openMode = record->ModeGestionOuvert;
                 b.tangential = record->TgtIO;
                 b.checkIntersections = record->CheckInter;
                 b.roundedInnerAngles = record->RoundedIntAng;
                 return cutting_compute(out, geometry, &b);
               });
}

bool GenerateIntaglio(C1OPSParamPcr* record, const CString& geometry, const CString& outputBase,
                      CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection) {
  const CPcrPasses& p = record->GetPasses();
  return Frame(record, geometry, outputBase, produced, tools, view, projection,
               [&](const char* out, const ToolValues& t) {
                 double total = 0.0, third = 0.0;
                 return intaglio_compute(out, geometry, static_cast<int16_t>(t.number), t.radius, t.angle,
                                         t.tipWidth, t.tipRadius, p.HauteurTotale * 1000.0, 1, 0, 0,
                                         p.ZSurf * 1000.0, kStart[0], kStart[1], kStart[2], 0, p.SkipExternal,
                                         &total, &third);
               });
}

// ---- tangential linking after the driver

bool PostTangentialLinking(CParamPcr* record, CStringArray& paths, CWnd* view, CD3toD2* projection) {
  PcrBeginDisplay(view, projection);
  const CPcrTangent& t = record->m_tangent;
  RacParams p;
  std::memset(&p, 0, sizeof p);
  p.length = t.DistEntreSortie * 1000.0;
  p.radius = t.RayonRaccordement * 1000.0;
  p.remaining = t.RestMatiere * 1000.0;
  p.drillRadius = t.RayonPercage * 1000.0;
  p.flags = (t.EntreeTangente ? RAC_IN : 0) | (t.CtrlPercin ? RAC_DRILL_IN : 0) | (t.SortieTangente ? RAC_OUT : 0) |
            (t.CtrlPercout ? RAC_DRILL_OUT : 0) | (t.AvecResteMatiere ? RAC_REMAINING : 0);
  p.totalControl = t.CtrlTotal == 0 ? 1 : 0;
  p.findStep = t.VitRecherche;
  p.eliminationFilter = t.FiltreeLim * 1000.0;
  bool result = true;
  for (int i = 0; i < paths.GetSize(); ++i) {
    const char* path = paths[i];
    // Rewritten in place; a file the module cannot link keeps what the driver wrote.
    if (rac_compute(path, path, &p, kStart[0], kStart[1], kStart[2]) != 0) {
      MessageBeep(0);
      result = false;
      continue;
    }
    // The header's box and trajectory count take in the leads.
    double cutting = 0.0, rapid = 0.0;
    kxv_get_lengths(path, &cutting, &rapid);
  }
  PcrEndDisplay(view);
  return result;
}

// ---- registration with the generation entry

namespace {

struct Registration {
  Registration() {
    PcrRegisterDriver(kPcrPlotting, PcrDispatch<C1OPSParamPcr, GeneratePlotting>);
    PcrRegisterDriver(kPcrEngraving2D, PcrDispatch<C1OPSParamPcr, GenerateEngraving2D>);
    PcrRegisterDriver(kPcrEngraving3D, PcrDispatch<C1OPSParamPcr, GenerateEngraving3D>);
    PcrRegisterDriver(kPcrCutting2D, PcrDispatch<CCutting2DParamPcr, GenerateCutting2D>);
    PcrRegisterDriver(kPcrCutting3D, PcrDispatch<C1OPSParamPcr, GenerateCutting3D>);
    PcrRegisterDriver(kPcrVinyl, PcrDispatch<CCutterParamPcr, GenerateVinyl>);
    PcrRegisterDriver(kPcrIntaglio, PcrDispatch<C1OPSParamPcr, GenerateIntaglio>);
    PcrRegisterPostSteps(PostTangentialLinking, nullptr);
  }
} g_registration;

}  // namespace

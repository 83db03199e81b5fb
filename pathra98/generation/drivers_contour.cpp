// The generation drivers of the contour and 2D milling kinds: each kind's mapping of its record
// and tool onto the module's arguments, inside the drivers' common frame.
//
// The relief kinds (14, 19) are declared here but not registered: the relief library is not in
// this version. A registered driver makes the kind look computable, and the parameter sheet would
// then take the user's parameters before the refusal; unregistered, the sheet and the generation
// entry refuse the kind at once ("This kind of toolpath is not available in this version of the
// program.").
#include "generation/drivers_contour.h"

#include <cmath>

#include "engine/modules/pathra98modules.h"
#include "generation/driverframe.h"
#include "records/oneoprecords.h"
#include "toolra.h"

using pcrdriver::Dispatch;
using pcrdriver::Frame;
using pcrdriver::kPi;
using pcrdriver::kStart;
using pcrdriver::ToolValues;

namespace {

const char kReliefNotAvailable[] =
    "Toolpaths that follow a surface or a relief are not available in this version of the program.";

}  // namespace

int ContouringMaxCount(const CPcrPasses& p) { return p.Limit_NbMaxCtr ? p.NbMaxCtr : 0; }

bool GenerateContouring(C1OPSParamPcr* record, const CString& geometry, const CString& outputBase,
                        CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection) {
  const CPcrPasses& p = record->GetPasses();
  return Frame(record, geometry, outputBase, produced, tools, view, projection,
               [&](const char* out, const ToolValues& t) {
                 return contour2d_machine(out, geometry, static_cast<int16_t>(t.number), t.radius, t.angle,
                                          t.tipWidth, t.tipRadius, p.HauteurTotale * 1000.0, p.NbPasse,
                                          p.Surep * 1000.0, p.LargeurPasse * 1000.0, ContouringMaxCount(p), -1.0,
                                          -1.0, p.ZSurf * 1000.0, kStart[0], kStart[1], kStart[2]);
               });
}

bool GenerateFinishing(C1OPSParamPcr* record, const CString& geometry, const CString& outputBase,
                       CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection) {
  const CPcrPasses& p = record->GetPasses();
  // The record's allowance is not the module's: finishing leaves none.
  return Frame(record, geometry, outputBase, produced, tools, view, projection,
               [&](const char* out, const ToolValues& t) {
                 return contour3d_machine(out, geometry, static_cast<int16_t>(t.number), t.radius, t.angle,
                                          t.tipWidth, t.tipRadius, p.HauteurTotale * 1000.0, p.NbPasse, 0.0,
                                          p.ZSurf * 1000.0, kStart[0], kStart[1], kStart[2], p.SkipExternal, 0);
               });
}

bool GenerateRelivo(CParamPcr*, CVbitmap*, const CString&, const CString&, CStringArray&, CPcrToolArray&, CWnd*,
                    CD3toD2*) {
  AfxMessageBox(kReliefNotAvailable, MB_OK | MB_ICONINFORMATION);
  return false;
}

bool GenerateRelivoLaser(CParamPcr*, CVbitmap*, const CString&, const CString&, CStringArray&, CPcrToolArray&,
                         CWnd*, CD3toD2*) {
  AfxMessageBox(kReliefNotAvailable, MB_OK | MB_ICONINFORMATION);
  return false;
}

MillingTool MillingToolValues(const TOutil& tool, double passDepth) {
  MillingTool v;
  v.radius = tool.Diametre / 2.0 * 1000.0;
  v.angle = tool.Angle * 180.0 / kPi;
  v.tipWidth = tool.Troncature * 1000.0;
  v.tipRadius = tool.RayonConge * 1000.0;
  if (tool.Type != BdO_Discretise) return v;
  // A tool given by its radius table is taken as the cone through its radii at the tip and at
  // one pass depth, up to its cutting height.
  const double r0 = OutilGetR(&tool, 0.0);
  v.tipWidth = 2000.0 * r0;
  v.tipRadius = 0.0;
  if (passDepth > 0.0) {
    const double r1 = OutilGetR(&tool, passDepth);
    const double a = std::atan(std::fabs(r1 - r0) / passDepth);
    v.angle = a * 180.0 / kPi;
    const double H = OutilGetH(&tool);
    v.radius = H > passDepth ? (std::tan(a) * H + r0) * 1000.0 : r1 * 1000.0;
  } else {
    v.angle = 0.0;
    v.radius = v.tipWidth / 2.0;
  }
  return v;
}

bool GenerateMilling2D(CMil2dParamPcr* record, const CString& geometry, const CString& outputBase,
                       CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection) {
  const CPcrPasses& p = record->GetPasses();
  return Frame(record, geometry, outputBase, produced, tools, view, projection,
               [&](const char* out, const ToolValues& t) {
                 BdOTool tool;
                 record->GetTool(tool, 0);
                 const MillingTool m = MillingToolValues(*tool.GetToolData(), p.HauteurPasse);
                 return halvexia_machine(out, geometry, static_cast<int16_t>(t.number), m.radius, m.angle,
                                         m.tipWidth, m.tipRadius, p.HauteurTotale * 1000.0, p.NbPasse, p.Pourcent,
                                         record->ModeRemplissage, record->Angle * 180.0 / kPi,
                                         record->ModeUsinage == 0 ? 1 : 0, -1, record->Entry, record->Exit,
                                         record->Sensor, -1, p.ZSurf * 1000.0, kStart[0], kStart[1], kStart[2]);
               });
}

// ---- registration with the generation entry

namespace {

struct Registration {
  Registration() {
    PcrRegisterDriver(kPcrContouring, Dispatch<C1OPSParamPcr, GenerateContouring>);
    PcrRegisterDriver(kPcrMilling2D, Dispatch<CMil2dParamPcr, GenerateMilling2D>);
    PcrRegisterDriver(kPcrFinishing, Dispatch<C1OPSParamPcr, GenerateFinishing>);
  }
} g_registration;

}  // namespace

// The generation drivers of the contour, 2D milling and relief kinds: each kind's mapping of its
// record and tool onto the module's arguments, inside the drivers' common frame.
//
// The relief kinds (14, and 19 for a laser) compute over the relief machining module.
#include "generation/drivers_contour.h"

#include <cmath>

#include "engine/modules/pathra98modules.h"
#include "engine/modules/relivon.h"
#include "generation/driverframe.h"
#include "records/oneoprecords.h"
#include "toolra.h"

using pcrdriver::Dispatch;
using pcrdriver::Frame;
using pcrdriver::kPi;
using pcrdriver::kStart;
using pcrdriver::ToolValues;

namespace {

// The relief module's block with its defaults, the tool, the start point and the heights of
// the moves between trajectories (the surface Z is their ceiling).
void RelivoToolAndHeights(T_stRelivonParam& b, const ToolValues& t, const CPcrPasses& p) {
  relivon_param_init(&b);
  b.toolIndex = t.number & 0xFFFF;
  b.toolRadius = t.radius;
  b.halfAngle = t.angle;
  b.tipWidth = t.tipWidth;
  b.tipRadius = t.tipRadius;
  b.retractCeiling = p.ZSurf * 1000.0;
  b.start[0] = kStart[0];
  b.start[1] = kStart[1];
  b.start[2] = kStart[2];
  b.lift = kStart[2] - p.ZSurf * 1000.0;
}

// The relief module's run for a record of class `Record`: the frame around it and the block's
// tool and heights, then `fill` sets the kind's own fields (from the record, its passes and the
// tool). False when the record is not of that class or there is no relief.
template <class Record, class Fill>
bool RunRelivo(CParamPcr* base, CVbitmap* relief, const CString& geometry, const CString& outputBase,
               CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection, Fill fill) {
  Record* record = dynamic_cast<Record*>(base);
  if (!record || !relief) return false;
  const CPcrPasses& p = record->GetPasses();
  return Frame(record, geometry, outputBase, produced, tools, view, projection,
               [&](const char* out, const ToolValues& t) {
                 T_stRelivonParam b;
                 RelivoToolAndHeights(b, t, p);
                 fill(b, *record, p, t);
                 return relivon_machine(out, geometry, relief, &b);
               });
}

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

bool GenerateRelivo(CParamPcr* base, CVbitmap* relief, const CString& geometry, const CString& outputBase,
                    CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection) {
  // The module's lengths (toolpath file's millimetres) come back in the block; the frame reads
  // them from the file as for every kind.
  return RunRelivo<CMRilvanParamPcr>(
      base, relief, geometry, outputBase, produced, tools, view, projection,
      [](T_stRelivonParam& b, const CMRilvanParamPcr& record, const CPcrPasses& p, const ToolValues&) {
        b.passDepth = record.ProfPasse * 1000.0;
        b.allowance = record.AllowanceZ * 1000.0;
        b.stepover = p.LargeurPasse * 1000.0;
        b.strategy = record.ModePcr;
        b.sweepAngle = record.Angle * 180.0 / kPi;
        b.fromInside = record.FromIntToExt;
        b.millingDirection = record.Eating;
      });
}

bool GenerateRelivoLaser(CParamPcr* base, CVbitmap* relief, const CString& geometry, const CString& outputBase,
                         CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection) {
  // The beam sweeps the relief in flat slices one pass depth apart, each slice swept several
  // times at turning angles; the allowance is a fraction of the beam's diameter.
  return RunRelivo<CMRilvanParamPcrLaser>(
      base, relief, geometry, outputBase, produced, tools, view, projection,
      [](T_stRelivonParam& b, const CMRilvanParamPcrLaser& record, const CPcrPasses& p, const ToolValues& t) {
        b.passDepth = p.HauteurPasse * 1000.0;
        b.allowance = 2.0 * t.radius * record.AllowanceZ;
        b.stepover = std::fabs(p.LargeurPasse) * 1000.0;
        b.strategy = 0;
        b.sweepAngle = record.Angle * 180.0 / kPi;
        b.angleIncrement = record.Adelta * 180.0 / kPi;
        b.sweepCount = record.NBRepInSlice;
        b.linkOnRelief = 0;
        b.forceSlicing = 1;
        b.slicing[0] = 0;
        b.slicing[1] = record.Hb == 0 ? 1 : 0;
        b.slicing[2] = record.MulFic;
        b.secondaryIsExtension = 1;
      });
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

// The relief kinds' call: the entry hands the relief of the selection beside the record.
template <bool (*Driver)(CParamPcr*, CVbitmap*, const CString&, const CString&, CStringArray&, CPcrToolArray&,
                         CWnd*, CD3toD2*)>
bool DispatchRelivo(PcrDriverCall& call) {
  if (!call.record || !call.geometryFile || !call.paths || !call.usedTools) return false;
  if (!call.relief) {
    pcrdriver::NoReliefMessage();
    return false;
  }
  return Driver(call.record, call.relief, *call.geometryFile, call.base, *call.paths, *call.usedTools, call.view,
                call.projection);
}

struct Registration {
  Registration() {
    PcrRegisterDriver(kPcrContouring, Dispatch<C1OPSParamPcr, GenerateContouring>);
    PcrRegisterDriver(kPcrMilling2D, Dispatch<CMil2dParamPcr, GenerateMilling2D>);
    PcrRegisterDriver(kPcrFinishing, Dispatch<C1OPSParamPcr, GenerateFinishing>);
    PcrRegisterDriver(kPcrRelivo, DispatchRelivo<GenerateRelivo>);
    PcrRegisterDriver(kPcrRelivoLaser, DispatchRelivo<GenerateRelivoLaser>);
  }
} g_registration;

}  // namespace

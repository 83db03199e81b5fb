// The sequence driver and its three steps.
#include "generation/drivers_sequence.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "afx/carray.h"
#include "afx/collections.h"
#include "bdotool.h"
#include "engine/modules/pathra98modules.h"
#include "generation/driverframe.h"
#include "generation/outputname.h"
#include "generation/progress.h"
#include "pathra98engine.h"
#include "records/sequencerecords.h"
#include "ui/dc.h"

namespace {

using pcrdriver::kPi;
using pcrdriver::kStart;

enum Step { kRough = 0, kSemiRough = 1, kFinish = 2 };

// A step's tool as the modules take it: millimetres and degrees, the number in 16 bits.
struct StepTool {
  int16_t number;
  double radius, angle, tipWidth, tipRadius;
};

StepTool ToolOf(const CGammeParamPcr& record, int step) {
  BdOTool tool;
  record.GetTool(tool, step);
  const TOutil* t = tool.GetToolData();
  StepTool v;
  v.number = static_cast<int16_t>(t->Index & 0xFFFF);
  v.radius = t->Diametre / 2.0 * 1000.0;
  v.angle = t->Angle * 180.0 / kPi;
  v.tipWidth = t->Troncature * 1000.0;
  v.tipRadius = t->RayonConge * 1000.0;
  return v;
}

bool HasTool(const CGammeParamPcr& record, int step) {
  BdOTool tool;
  record.GetTool(tool, step);
  return pcrdriver::ToolUsable(tool);
}

const CPcrPasses& PassesOf(const CGammeParamPcr& record, int step) { return record.m_steps[step].GetPasses(); }

// Passes of a step: the ceiling of total depth / pass depth; one when the pass depth is not a
// positive number (the editor does not let it be so, a stored record might).
int PassCount(const CPcrPasses& p) {
  if (!(p.HauteurPasse > 0.0) || !(p.HauteurTotale > 0.0)) return 1;
  const double n = std::ceil(p.HauteurTotale / p.HauteurPasse - 1e-9);
  return n < 1.0 ? 1 : n > 10000.0 ? 10000 : static_cast<int>(n);
}

double Degrees(double radians) { return radians * 180.0 / kPi; }

// The roughing and semi-roughing depths of the record, put back as they were when the
// computation ends, whichever way it ends.
class DepthsKept {
 public:
  DepthsKept(CPcrPasses& rough, CPcrPasses& semi)
      : rough_(rough), semi_(semi), roughDepth_(rough.HauteurTotale), semiDepth_(semi.HauteurTotale) {}
  ~DepthsKept() {
    rough_.HauteurTotale = roughDepth_;
    semi_.HauteurTotale = semiDepth_;
  }
  DepthsKept(const DepthsKept&) = delete;
  DepthsKept& operator=(const DepthsKept&) = delete;

 private:
  CPcrPasses& rough_;
  CPcrPasses& semi_;
  const double roughDepth_, semiDepth_;
};

// Names the steps that made no toolpath when the others did.
void SayMissingSteps(const CGammeParamPcr& record, const int results[3]) {
  static const char* const kNames[3] = {"roughing", "semi-roughing", "finishing"};
  std::vector<const char*> names;
  for (int step = kRough; step <= kFinish; ++step)
    if (!results[step]) names.push_back(kNames[step]);
  const size_t count = names.size();
  std::string missing;
  for (size_t i = 0; i < count; ++i) missing += std::string(i == 0 ? "" : i + 1 == count ? " and " : ", ") + names[i];
  std::string text = record.m_name.IsEmpty() ? std::string() : std::string(record.m_name.Utf8()) + ": ";
  text += "the sequence is incomplete: the " + missing + (count > 1 ? " steps" : " step") +
          " made no toolpath (see the computation's messages). The other steps were kept.";
  AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// What a step's module gave.
enum class Outcome { kListed, kFailed, kEmpty, kStopped };

// The end of every step: a written file is measured (the header takes its box and count) and
// listed with a copy of the step's tool; anything else beeps and lists nothing, and whatever the
// module left under the name goes (a file that is not listed is no toolpath). `needTrajectory`:
// a file without a trajectory is not listed either.
Outcome Finish(CGammeParamPcr* record, int step, const CString& name, int moduleResult, bool needTrajectory,
               CStringArray& produced, CPcrToolArray& tools) {
  if (moduleResult == KX_ABORTED) {
    kxv_remove(name);
    return Outcome::kStopped;
  }
  if (moduleResult > 0) {
    double cutting = 0.0, rapid = 0.0;
    const int trajectories = kxv_get_lengths(name, &cutting, &rapid);
    if (kxv_exists(name) && (!needTrajectory || trajectories > 0)) {
      produced.Add(name);
      BdOTool copy;
      record->GetTool(copy, step);
      tools.Add(copy);
      return Outcome::kListed;
    }
  }
  kxv_remove(name);
  MessageBeep(0);
  return moduleResult > 0 ? Outcome::kEmpty : Outcome::kFailed;
}

Outcome RunRough(CGammeParamPcr* record, const CString& geometry, const CString& name, CStringArray& produced,
                 CPcrToolArray& tools, double roughAllowance) {
  const StepTool t = ToolOf(*record, kRough);
  const CPcrPasses& p = PassesOf(*record, kRough);
  const double depth1 = p.HauteurTotale * 1000.0;
  const double depth2 = PassesOf(*record, kSemiRough).HauteurTotale * 1000.0;
  const double allowance = roughAllowance * 1000.0;
  const double stepover = p.LargeurPasse * 1000.0;
  const double passDepth = p.HauteurPasse * 1000.0;
  const double zShift = p.ZSurf * 1000.0;
  int r;
  if (depth1 > depth2) {
    // Deeper than the semi-roughing: the upper part first, where the tool's full width cuts.
    if (record->RoughContour == 0)
      r = contour2d_machine_two_depths(name, geometry, t.number, t.radius, t.angle, t.tipWidth, t.tipRadius, depth1,
                                       depth2, passDepth, allowance, stepover, 0, -2.0, -1.0, zShift, kStart[0],
                                       kStart[1], kStart[2]);
    else
      r = contour2d_void_entry(name, geometry, t.number, t.radius, t.angle, t.tipWidth, t.tipRadius, depth1, depth2,
                               passDepth, allowance, stepover, 0, -2.0, -1.0, zShift, kStart[0], kStart[1],
                               kStart[2], Degrees(record->AngleRough), 1, 0, 0);
  } else if (record->RoughContour == 0) {
    r = contour2d_machine(name, geometry, t.number, t.radius, t.angle, t.tipWidth, t.tipRadius, depth1, PassCount(p),
                          allowance, stepover, 0, -2.0, -1.0, zShift, kStart[0], kStart[1], kStart[2]);
  } else {
    // Forward and back, by area, the contour before the strokes.
    r = bal_sweep_file(name, geometry, t.number, t.radius, t.angle, t.tipWidth, t.tipRadius, depth1, PassCount(p),
                       allowance, stepover, Degrees(record->AngleRough), 0, 0, 1, zShift, kStart[0], kStart[1],
                       kStart[2], 0.0);
  }
  return Finish(record, kRough, name, r, false, produced, tools);
}

Outcome RunSemiRough(CGammeParamPcr* record, const CString& geometry, const CString& name, CStringArray& produced,
                     CPcrToolArray& tools, double roughAllowance, double finishAllowance) {
  const StepTool f = ToolOf(*record, kFinish);
  const StepTool r = ToolOf(*record, kRough);
  const StepTool s = ToolOf(*record, kSemiRough);
  const CPcrPasses& ps = PassesOf(*record, kSemiRough);
  // Half the finishing tip width in millimetres, times the semi-roughing margin factor.
  const double finishMargin =
      GetSequenceParams().second * record->m_steps[kFinish].m_tool.GetToolData()->Troncature * 500.0;
  const int result = pok_rest_machining(
      name, geometry, f.number, f.radius, f.angle, f.tipWidth, f.tipRadius, finishAllowance * 1000.0,
      PassCount(PassesOf(*record, kFinish)), finishMargin, r.number, r.radius, r.angle, r.tipWidth, r.tipRadius,
      roughAllowance * 1000.0, PassCount(PassesOf(*record, kRough)), 0.0, s.number, s.radius, s.angle, s.tipWidth,
      s.tipRadius, PassCount(ps), record->SemiRoughContour == 0 ? 1 : 0, 0.0, ps.LargeurPasse * 1000.0,
      Degrees(record->AngleSemiRough), 0, 0, 2, ps.HauteurTotale * 1000.0, ps.ZSurf * 1000.0, kStart[0], kStart[1],
      kStart[2]);
  return Finish(record, kSemiRough, name, result, true, produced, tools);
}

Outcome RunFinish(CGammeParamPcr* record, const CString& geometry, const CString& name, CStringArray& produced,
                  CPcrToolArray& tools, double finishAllowance) {
  const StepTool t = ToolOf(*record, kFinish);
  const CPcrPasses& p = PassesOf(*record, kFinish);
  const int r = contour3d_machine(name, geometry, t.number, t.radius, t.angle, t.tipWidth, t.tipRadius,
                                  p.HauteurTotale * 1000.0, PassCount(p), finishAllowance * 1000.0, p.ZSurf * 1000.0,
                                  kStart[0], kStart[1], kStart[2], p.SkipExternal, 0);
  return Finish(record, kFinish, name, r, false, produced, tools);
}

}  // namespace

double ToolRadiusAtDepth(double R, double A, double t, double d) {
  if (A > 0.017 && A < 1.571 && t < R) return std::fmin(R, t + d * std::tan(A));
  return std::fmax(R, t);
}

double AutoRoughOverlap(double finishR, double finishA, double finishT, double roughR, double roughA, double roughT,
                        double depth) {
  const double k = GetSequenceParams().third;
  const double m = ToolRadiusAtDepth(finishR, finishA, finishT, depth) - finishT;
  const double r = ToolRadiusAtDepth(roughR, roughA, roughT, depth) + k * finishT - roughT;
  return r < m ? k * finishT + (m - r) : k * finishT;
}

bool SequenceRough(CGammeParamPcr* record, const CString& geometry, const CString& outputName,
                   CStringArray& produced, CPcrToolArray& tools, double roughAllowance) {
  return RunRough(record, geometry, outputName, produced, tools, roughAllowance) == Outcome::kListed;
}

bool SequenceSemiRough(CGammeParamPcr* record, const CString& geometry, const CString& outputName,
                       CStringArray& produced, CPcrToolArray& tools, double roughAllowance, double finishAllowance) {
  return RunSemiRough(record, geometry, outputName, produced, tools, roughAllowance, finishAllowance) ==
         Outcome::kListed;
}

bool SequenceFinish(CGammeParamPcr* record, const CString& geometry, const CString& outputName,
                    CStringArray& produced, CPcrToolArray& tools, double finishAllowance) {
  return RunFinish(record, geometry, outputName, produced, tools, finishAllowance) == Outcome::kListed;
}

bool GenerateSequence(CGammeParamPcr* record, const CString& geometry, const CString& outputBase,
                      CStringArray& produced, CPcrToolArray& tools, int* results, CWnd* view, CD3toD2* projection) {
  int local[3];
  if (!results) results = local;
  results[0] = results[1] = results[2] = 0;
  if (!record) return false;
  // Every step needs its tool: a sequence computed with an empty tool record would be plainly
  // wrong, and one step missing would leave the others cutting what it should have cleared.
  for (int step = kRough; step <= kFinish; ++step)
    if (!HasTool(*record, step)) {
      pcrdriver::NoToolMessage();
      return false;
    }
  // The depths descend from roughing to finishing for the computation; the record keeps the
  // depths the user typed once it is done.
  CPcrPasses& rough = record->m_steps[kRough].GetPasses();
  CPcrPasses& semi = record->m_steps[kSemiRough].GetPasses();
  const CPcrPasses& finish = record->m_steps[kFinish].GetPasses();
  const DepthsKept kept(rough, semi);
  if (semi.HauteurTotale < finish.HauteurTotale) semi.HauteurTotale = finish.HauteurTotale;
  if (rough.HauteurTotale < semi.HauteurTotale) rough.HauteurTotale = semi.HauteurTotale;

  double roughAllowance = record->OverlapRough;
  double finishAllowance = record->OverlapFinish;
  if (record->CalculAuto) {
    const TOutil* f = record->m_steps[kFinish].m_tool.GetToolData();
    const TOutil* r = record->m_steps[kRough].m_tool.GetToolData();
    roughAllowance = AutoRoughOverlap(f->Diametre / 2.0, f->Angle, f->Troncature / 2.0, r->Diametre / 2.0, r->Angle,
                                      r->Troncature / 2.0, semi.HauteurTotale);
    finishAllowance = 0.0;
  }

  PcrBeginDisplay(view, projection);
  bool listed = false;
  for (int step = kRough; step <= kFinish; ++step) {
    // The first free name now: a step that wrote nothing leaves its name to the next one.
    const CString name = PcrFreeFileName(outputBase);
    if (name.IsEmpty()) {
      PcrFileError();
      PcrEndDisplay(view);
      return false;
    }
    Outcome o;
    if (step == kRough)
      o = RunRough(record, geometry, name, produced, tools, roughAllowance);
    else if (step == kSemiRough)
      o = RunSemiRough(record, geometry, name, produced, tools, roughAllowance, finishAllowance);
    else
      o = RunFinish(record, geometry, name, produced, tools, finishAllowance);
    if (o == Outcome::kStopped) {
      // Escape stops the sequence, not one step: the steps after it would clear the stop.
      PcrEndDisplay(view);
      return false;
    }
    results[step] = o == Outcome::kListed ? 1 : 0;
    listed = listed || o == Outcome::kListed;
  }
  PcrEndDisplay(view);
  // The steps that made something are kept; the user hears which did not, not only a beep.
  if (listed && !(results[kRough] && results[kSemiRough] && results[kFinish])) SayMissingSteps(*record, results);
  return listed;
}

namespace {

bool Dispatch(PcrDriverCall& call) {
  auto* record = dynamic_cast<CGammeParamPcr*>(call.record);
  if (!record || !call.geometryFile || !call.paths || !call.usedTools) return false;
  return GenerateSequence(record, *call.geometryFile, call.base, *call.paths, *call.usedTools, call.stepResults,
                          call.view, call.projection);
}

}  // namespace

void PcrRegisterSequenceDriver(bool on) { PcrRegisterDriver(kPcrSequence, on ? Dispatch : nullptr); }

namespace {

struct Registration {
  Registration() { PcrRegisterSequenceDriver(true); }
} g_registration;

}  // namespace

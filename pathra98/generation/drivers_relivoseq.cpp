// The Relivo sequence driver: the record's steps gathered into a sequence, the relief's grids
// made once, and every step computed by the relief machining engine into its own file.
#include "generation/drivers_relivoseq.h"

#include <cmath>

#include "afx/carray.h"
#include "afx/collections.h"
#include "bdotool.h"
#include "generation/driverframe.h"
#include "generation/outputname.h"
#include "generation/progress.h"
#include "pathra98engine.h"
#include "pathrainit.h"
#include "records/pcrkinds.h"
#include "records/sequencerecords.h"
#include "relief/compute/zmfootprint.h"
#include "shell/draftaapi.h"
#include "ui/msgbox.h"
#include "win/profile.h"

namespace {

constexpr int kRelivoSequenceAnimation = 177;

// The engine's computation: the newer one unless the profile says otherwise.
bool RelivoSequenceNewComputation() {
  PathraModuleState state;
  return qv::GetProfileInt("General_Parameters", "NEW_RILVAN_SEQUENCE", 1) != 0;
}

bool RelivoStepHasTool(const CGammeRilvanParamPcr& record, int step) {
  BdOTool tool;
  record.GetTool(tool, step);
  return pcrdriver::ToolUsable(tool);
}

}  // namespace

void CRilvanSequence::Add(const ZmToolDesc& tool, const CRilvanStep& step) {
  m_tools.push_back(tool);
  m_names.emplace_back(tool.name ? tool.name : "");
  m_steps.push_back(step);
}

ZmToolDesc CRilvanSequence::GetTool(int i) const {
  ZmToolDesc t = m_tools[static_cast<size_t>(i)];
  t.name = m_names[static_cast<size_t>(i)].c_str();
  return t;
}

ZmToolDesc RilvanToolDesc(const BdOTool& tool) {
  const TOutil* t = tool.GetToolData();
  ZmToolDesc d;
  d.Set("", t->Diametre / 2.0, t->Troncature, t->Angle, t->RayonConge);
  return d;
}

CRilvanStep RilvanStepOf(const C1OPRilvanParamPcr& r) {
  CRilvanStep s;
  s.mode = r.Mode;
  for (int i = 0; i < 2; ++i) {
    s.width[i] = r.Larg[i];
    s.depth[i] = r.Prof[i];
    s.overflow[i] = r.Overflow[i];
    s.checkOverflow[i] = r.CheckOverflow[i] != 0 ? 1 : 0;
  }
  return s;
}

bool ComputeRilvanSequence(CGammeRilvanParamPcr* record, const CString& outputBase, CRilvanEngine& engine,
                           CVbitmap* relief, const CRilvanSequence& sequence, CStringArray& produced,
                           CPcrToolArray& tools, int* results) {
  // The grids: the relief's heights O, the stock G (filled by the first step), and with an
  // allowance the heights offset by it, W, which every step but the finishing ones machines.
  const int nx = VbitmapGetNbX(relief), ny = VbitmapGetNbY(relief);
  double x0, y0, z0, x1, y1, z1;
  VbitmapGetSize(relief, x0, y0, z0, x1, y1, z1);
  const double sizeX = std::fabs(x1 - x0), sizeY = std::fabs(y1 - y0);
  ZmGrid O, G, W;
  if (!O.Alloc(nx, ny, VbitmapGetData(relief)) || !G.Alloc(nx, ny)) return false;
  const bool allowance = sequence.allowanceOn != 0;
  if (allowance) {
    W.Assign(O);
    ZmOffset(W, sizeX, sizeY, sequence.allowance, true);
  }
  const ZmGrid& working = allowance ? W : O;
  if (kx_test_break()) return false;

  const int n = sequence.GetCount();
  ProgressDlgSetPhaseCount(n);
  bool listed = false;
  for (int i = 0; i < n; ++i) {
    const CString name = PcrFreeFileName(outputBase);
    if (name.IsEmpty()) {
      PcrFileError();
      return false;
    }
    const ZmToolDesc desc = sequence.GetTool(i);
    const CRilvanStep& step = sequence.GetStep(i);
    ProgressDlgStartPhase(i, desc.name);
    ProgressDlgShowAnimation(kRelivoSequenceAnimation);
    BdOTool tool;
    record->GetTool(tool, i);
    const pcrdriver::ToolValues t = pcrdriver::Convert(tool);
    const double z = step.mode != CRilvanStep::kFinition && allowance ? sequence.allowance : 0.0;
    T_stKxvWriter* writer = kxv_writer_create(name, pcrdriver::kToolpathTitle, t.number & 0xFFFF, t.radius, t.angle,
                                              t.tipWidth, t.tipRadius, step.width[0] * 1000.0, z * 1000.0, 0.0, 0.0,
                                              10000.0);
    if (!writer) {
      kxv_remove(name);
      MessageBeep(0);
      continue;
    }
    const bool computed =
        engine.ComputeStep(writer, desc, step, step.mode == CRilvanStep::kFinition ? O : working, G, i == 0);
    const bool written = kxv_writer_close(writer, nullptr, nullptr, nullptr) != 0;
    if (!computed) {
      // Escape, or a step refused with its reason in the log: the step cut short is no toolpath,
      // and the steps after it are not run.
      kxv_remove(name);
      if (!kx_test_break()) MessageBeep(0);
      return false;
    }
    double cutting = 0.0, rapid = 0.0;
    if (!written) {
      kxv_remove(name);
      MessageBeep(0);
      continue;
    }
    kxv_get_lengths(name, &cutting, &rapid);
    if (!(cutting > 0.0 && rapid > 0.0)) {
      // Nothing for this tool to machine: no file kept to take a number.
      kxv_remove(name);
      continue;
    }
    produced.Add(name);
    tools.Add(tool);
    if (results) results[i] = 1;
    listed = true;
  }
  return listed;
}

bool GenerateRilvanSequence(CParamPcr* base, CVbitmap* relief, const CString& geometry, const CString& outputBase,
                            CStringArray& produced, CPcrToolArray& tools, int* results, CWnd* view,
                            CD3toD2* projection) {
  (void)geometry;
  auto* record = dynamic_cast<CGammeRilvanParamPcr*>(base);
  if (!record) return false;
  if (!relief) {
    pcrdriver::NoReliefMessage();
    return false;
  }
  int n = record->GetNumberOfSubStruct();
  if (n > CGammeRilvanParamPcr::kSteps) n = CGammeRilvanParamPcr::kSteps;
  if (n < 1) return false;
  // Every step needs its tool: one computed with an empty tool record would be plainly wrong,
  // and a step left out would leave the next one more material than it is made for.
  for (int i = 0; i < n; ++i)
    if (!RelivoStepHasTool(*record, i)) {
      pcrdriver::NoToolMessage();
      return false;
    }
  RilvanSetNewComputation(RelivoSequenceNewComputation());
  CRilvanSequence sequence;
  for (int i = 0; i < n; ++i) {
    BdOTool tool;
    record->GetTool(tool, i);
    ZmToolDesc desc = RilvanToolDesc(tool);
    const CString toolName = tool.GetToolName();
    desc.name = toolName;
    sequence.Add(desc, RilvanStepOf(record->m_steps[i]));
  }
  sequence.allowanceOn = record->IsAllowance;
  sequence.allowance = record->Allowance;

  PcrBeginDisplay(view, projection);
  ProgressDlgOpen(nullptr);
  ProgressDlgSetTitle(PathraString(516, "Relivo Sequence").c_str());
  ProgressDlgShowTimes(true);
  kx_begin_run();
  CRilvanEngine engine;
  engine.SetRelief(relief);
  engine.SetClearance(record->ZApproach);
  const bool result = ComputeRilvanSequence(record, outputBase, engine, relief, sequence, produced, tools, results);
  ProgressDlgClose();
  PcrEndDisplay(view);
  return result;
}

namespace {

bool DispatchRelivoSequence(PcrDriverCall& call) {
  if (!call.record || !call.geometryFile || !call.paths || !call.usedTools) return false;
  return GenerateRilvanSequence(call.record, call.relief, *call.geometryFile, call.base, *call.paths, *call.usedTools,
                                call.stepResults, call.view, call.projection);
}

struct RelivoSequenceRegistration {
  RelivoSequenceRegistration() { PcrRegisterRelivoSequenceDriver(); }
} g_relivoSequenceRegistration;

}  // namespace

void PcrRegisterRelivoSequenceDriver() { PcrRegisterDriver(kPcrRelivoSequence, DispatchRelivoSequence); }

// The embossing driver: the optional sequence, then the die through the embossing die module
// with the step's profile table installed.
#include "generation/drivers_embossing.h"

#include <cstdint>

#include "engine/modules/embossdie.h"
#include "generation/driverframe.h"
#include "generation/drivers_sequence.h"
#include "generation/embossprofile.h"
#include "records/pcrkinds.h"
#include "records/sequencerecords.h"

namespace {

// Sample spacing of the section profile, metres.
const double kEmbossingStep = 0.00001;

// The geometry's closed contours in a unique temporary file, removed when it goes.
struct EmbossingClosedInput {
  char path[KX_PATH_SIZE] = {0};
  ~EmbossingClosedInput() {
    if (path[0]) kxv_remove(path);
  }
};

}  // namespace

bool ComputeEmbossingDie(C1OPFerParamPcr* step, const CString& geometry, const CString& outputBase,
                         CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection) {
  if (!step) return false;
  const CPcrPasses& p = step->GetPasses();
  auto run = [&](const char* out, const pcrdriver::ToolValues& t) -> int {
    int n = 0;
    double* table = BuildEmbossingProfile(*step, kEmbossingStep, &n);
    if (!table) {
      BdOTool tool;
      step->GetTool(tool, 0);
      kx_error("Embossing die refused: no section profile over %g mm with a tool %g mm across",
               step->TotalLength * 1000.0, tool.GetToolData()->Diametre * 1000.0);
      return 0;
    }
    EmbossingProfileInstall(table, n, step->TotalLength);
    EmbossingClosedInput closed;
    const char* input = geometry;
    int r = 1;
    if (step->CheckGammeAuto) {
      // Whatever the sequence's steps were given, the die is made from closed shapes.
      if (!kx_temp_file_name(closed.path, "GofferingIronTheo") ||
          !fg_prepare_closed(closed.path, geometry)) {
        r = 0;
      }
      input = closed.path;
    }
    if (r == 1)
      r = fg_compute(out, input, static_cast<int16_t>(t.number & 0xFFFF), t.radius, t.angle, t.tipWidth, t.tipRadius,
                     p.HauteurTotale * 1000.0, p.NbPasse, step->BorderWidth * 1000.0, p.LargeurPasse * 1000.0,
                     p.NbMaxCtr, step->TotalLength * 1000.0, p.ZSurf * 1000.0, step->EvideCtr, step->Intaglio,
                     EmbossingProfileHeightAt);
    EmbossingProfileRelease();
    return r;
  };
  return pcrdriver::Frame(step, geometry, outputBase, produced, tools, view, projection, run);
}

bool GenerateEmbossing(CFerGaufParamPcr* record, const CString& geometry, const CString& outputBase,
                       CStringArray& produced, CPcrToolArray& tools, int* results, CWnd* view, CD3toD2* projection) {
  int local[4] = {0, 0, 0, 0};
  if (!results) results = local;
  if (!record) return false;
  C1OPFerParamPcr* die = &record->m_embossing;
  const bool sequence = die->CheckGammeAuto != 0;
  if (sequence) {
    GenerateSequence(record, geometry, outputBase, produced, tools, results, view, projection);
    // The user stopped the computation: the die is not started.
    if (kx_test_break()) {
      results[3] = 0;
      return results[0] || results[1] || results[2];
    }
  }
  results[3] = ComputeEmbossingDie(die, geometry, outputBase, produced, tools, view, projection) ? 1 : 0;
  // Without the sequence its marks are the caller's, not this computation's.
  if (!sequence) return results[3] != 0;
  return results[0] || results[1] || results[2] || results[3];
}

namespace {

bool EmbossingDispatch(PcrDriverCall& call) {
  auto* record = dynamic_cast<CFerGaufParamPcr*>(call.record);
  if (!record || !call.geometryFile || !call.paths || !call.usedTools) return false;
  return GenerateEmbossing(record, *call.geometryFile, call.base, *call.paths, *call.usedTools, call.stepResults,
                           call.view, call.projection);
}

struct EmbossingRegistration {
  EmbossingRegistration() { PcrRegisterDriver(kPcrEmbossing, EmbossingDispatch); }
} g_embossingRegistration;

}  // namespace

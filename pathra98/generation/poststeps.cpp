// The post steps of the generation entry: tangential linking and projection onto a surface.
#include "generation/poststeps.h"

#include <cstring>

#include "afx/carray.h"
#include "afx/collections.h"
#include "bdotool.h"
#include "engine/modules/pathra98modules.h"
#include "generation/progress.h"
#include "generation/projector.h"
#include "pathra98engine.h"
#include "records/pcrrecord.h"
#include "ui/dc.h"

namespace {

// The plug-in's one start point of every computation.
const double kStart[3] = {0.0, 0.0, 0.0};

// The linking module's block from the record's tangent values (metres to millimetres).
RacParams LinkingParams(const CPcrTangent& t) {
  RacParams p;
  std::memset(&p, 0, sizeof p);
  p.length = t.DistEntreSortie * 1000.0;
  p.radius = t.RayonRaccordement * 1000.0;
  p.remaining = t.RestMatiere * 1000.0;
  p.drillRadius = t.RayonPercage * 1000.0;
  // Overlap and reversal are never asked here: the module derives the overlap itself.
  p.flags = (t.EntreeTangente ? RAC_IN : 0) | (t.CtrlPercin ? RAC_DRILL_IN : 0) | (t.SortieTangente ? RAC_OUT : 0) |
            (t.CtrlPercout ? RAC_DRILL_OUT : 0) | (t.AvecResteMatiere ? RAC_REMAINING : 0);
  // Radio "Total control" is 0; anything else, the -1 of a fresh record included, is limited.
  p.totalControl = t.CtrlTotal == 0 ? 1 : 0;
  p.findStep = t.VitRecherche;
  p.eliminationFilter = t.FiltreeLim * 1000.0;
  return p;
}

}  // namespace

bool PostTangentialLinking(CParamPcr* record, CStringArray& paths, CWnd* view, CD3toD2* projection) {
  PcrBeginDisplay(view, projection);
  const RacParams p = LinkingParams(record->m_tangent);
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

bool PostProjection(CStringArray& paths, CPcrToolArray& usedTools, double precision, bool fromTop,
                    PcrProjectionFn project, CWnd* view, CD3toD2* projection) {
  PcrBeginDisplay(view, projection);
  ToolpathProjector projector;
  projector.Setup(paths, usedTools, project, precision, fromTop);
  projector.Run(view);
  PcrEndDisplay(view);
  // A file that was to follow the surface and does not is no toolpath: the tool would cut it
  // flat. It leaves the disk and both lists (its tool with it).
  bool all = true;
  const std::vector<ToolpathProjector::Outcome>& outcomes = projector.Outcomes();
  for (int i = paths.GetSize() - 1; i >= 0; --i) {
    if (outcomes[i] == ToolpathProjector::Outcome::Projected) continue;
    all = false;
    kxv_remove(paths[i]);
    paths.RemoveAt(i);
    if (i < usedTools.GetSize()) usedTools.RemoveAt(i);
  }
  return all;
}

namespace {

struct Registration {
  Registration() { PcrRegisterPostSteps(PostTangentialLinking, PostProjection); }
} g_registration;

}  // namespace

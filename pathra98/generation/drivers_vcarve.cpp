// The generation driver of 3D finishing with a V-cutter (kind 13): the record's depth and the
// tool go to the V-carving module in millimetres and degrees, without allowance.
#include "engine/modules/pathra98modules.h"
#include "generation/driverframe.h"
#include "records/oneoprecords.h"

using namespace pcrdriver;

bool Generate3DFinishing(C1OPSParamPcr* record, const CString& geometry, const CString& outputBase,
                         CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection);

bool Generate3DFinishing(C1OPSParamPcr* record, const CString& geometry, const CString& outputBase,
                         CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection) {
  const CPcrPasses& p = record->GetPasses();
  return Frame(record, geometry, outputBase, produced, tools, view, projection,
               [&](const char* out, const ToolValues& t) {
                 return engrave3d_machine(out, geometry, static_cast<int16_t>(t.number), t.radius, t.angle,
                                          t.tipWidth, t.tipRadius, p.HauteurTotale * 1000.0, p.NbPasse, 0.0,
                                          p.ZSurf * 1000.0, kStart[0], kStart[1], kStart[2]);
               });
}

namespace {

struct Registration {
  Registration() { PcrRegisterDriver(kPcrFinishing3D, Dispatch<C1OPSParamPcr, Generate3DFinishing>); }
} g_registration;

}  // namespace

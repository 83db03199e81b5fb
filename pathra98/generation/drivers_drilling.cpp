// The generation drivers of the drilling, sweeping and laser kinds: each kind's mapping of its
// record (metres, radians, fractions) and tool onto its module's arguments (millimetres,
// degrees), inside the frame every driver follows. The 3D laser engraving kind has no module in
// this version: it registers no driver, so that it is refused before its parameters are asked.
#include <cmath>

#include "afx/carray.h"
#include "afx/collections.h"
#include "bdotool.h"
#include "engine/modules/pathra98modules.h"
#include "generation/drivers.h"
#include "generation/drivers_drilling.h"
#include "pathra98engine.h"
#include "records/oneoprecords.h"

namespace {

const double kPi = 3.141592653589793;
// The start point of every computation, the plug-in's zero point.
const double kStart[3] = {0.0, 0.0, 0.0};

double Degrees(double radians) { return radians * 180.0 / kPi; }

}  // namespace

bool GenerateDrilling(CBoringParamPcr* record, const CString& geometry, const CString& outputBase,
                      CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection) {
  const CPcrPasses& p = record->GetPasses();
  const int cycle = record->ModePercage == 0 ? 1 : (record->ModePercage == 1 ? 2 : 3);
  const int selection = (record->Alone ? 1 : 0) | (record->Start ? 2 : 0) | (record->End ? 4 : 0) |
                        (record->StartEnd ? 8 : 0) | (record->Braille ? 16 : 0);
  return PcrDriverFrame(record, outputBase, produced, tools, view, projection,
                        [&](const char* out, const PcrToolValues& t) {
                          return prc_drill_file(out, geometry, t.number & 0xFFFF, t.radius, t.angle, t.tipWidth,
                                                t.tipRadius, cycle, selection, record->HighSpeed == 1 ? 1 : 0,
                                                p.ZSurf * 1000.0, p.HauteurTotale * 1000.0, record->ZClear * 1000.0,
                                                p.HauteurPasse * 1000.0, static_cast<double>(record->Dwell),
                                                kStart[0], kStart[1], kStart[2]);
                        });
}

bool GenerateSweeping(CSweepingParamPcr* record, const CString& geometry, const CString& outputBase,
                      CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection) {
  const CPcrPasses& p = record->GetPasses();
  // The record's "After" is 1 and "Before" 2; the module's the other way round.
  const int breaking = record->CasseAngle == 1 ? 2 : (record->CasseAngle == 2 ? 1 : 0);
  return PcrDriverFrame(record, outputBase, produced, tools, view, projection,
                        [&](const char* out, const PcrToolValues& t) {
                          return bal_sweep_file(out, geometry, t.number & 0xFFFF, t.radius, t.angle, t.tipWidth,
                                                t.tipRadius, p.HauteurTotale * 1000.0, p.NbPasse, p.Surep * 1000.0,
                                                p.LargeurPasse * 1000.0, Degrees(record->Angle),
                                                record->ModeAvalOppos, record->TypeDeBalayage, breaking,
                                                p.ZSurf * 1000.0, kStart[0], kStart[1], kStart[2], 0.0);
                        });
}

bool GenerateLaser(CLaserParamPcr* record, const CString& geometry, const CString& outputBase,
                   CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection) {
  return PcrDriverFrame(record, outputBase, produced, tools, view, projection,
                        [&](const char* out, const PcrToolValues& t) {
                          // The beam is the tool's whole diameter.
                          return laser_compute_file(out, geometry, t.number & 0xFFFF, 2.0 * t.radius,
                                                    record->Stepover, record->ModeGravure, Degrees(record->Angle),
                                                    record->OnTheAxe, record->Gap_Optimi, record->Shaving,
                                                    record->Tangential, record->AreaOptimization,
                                                    record->Dx * 1000.0, record->Dy * 1000.0, record->SwitchOnOff,
                                                    record->Gap, kStart[0], kStart[1], kStart[2], 0.0);
                        });
}

bool GenerateLaserEngrave(CLaserParamPcr3D* record, const CString&, const CString&, CStringArray&, CPcrToolArray&,
                          CWnd*, CD3toD2*) {
  // Said at once: no name is taken, no display started, nothing listed.
  if (record) PcrKindNotAvailable(*record);
  return false;
}

// ---- registration with the generation entry

namespace {

struct Registration {
  Registration() {
    PcrRegisterDriver(kPcrDrilling, PcrDispatch<CBoringParamPcr, GenerateDrilling>);
    PcrRegisterDriver(kPcrSweeping, PcrDispatch<CSweepingParamPcr, GenerateSweeping>);
    PcrRegisterDriver(kPcrLaser, PcrDispatch<CLaserParamPcr, GenerateLaser>);
  }
} g_registration;

}  // namespace

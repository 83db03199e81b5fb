// The generation drivers of the drilling, sweeping and laser kinds: each kind's mapping of its
// record (metres, radians, fractions) and tool onto its module's arguments (millimetres,
// degrees), inside the frame every driver follows; the 3D laser engraving kind fills its module's
// parameter block.
#include <cmath>

#include "afx/carray.h"
#include "afx/collections.h"
#include "bdotool.h"
#include "engine/modules/pathra98modules.h"
#include "engine/modules/laserengrave.h"
#include "generation/driverframe.h"
#include "generation/drivers.h"
#include "generation/drivers_drilling.h"
#include "pathra98engine.h"
#include "records/oneoprecords.h"

using pcrdriver::Dispatch;
using pcrdriver::kPi;
using pcrdriver::kStart;

namespace {

// The sign is kept, so a caller that needs a magnitude takes std::fabs of the result; pi / 2 gives
// 90 and -pi / 4 gives -45.
double Degrees(double radians) { return radians * 180.0 / kPi; }

}  // namespace

// The lambda given to the frame holds the record, the passes, the cycle and the selection by
// reference, so it must not be called once this function has returned.
bool GenerateDrilling(CBoringParamPcr* record, const CString& geometry, const CString& outputBase,
                      CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection) {
  const CPcrPasses& p = record->GetPasses();
  // Modes 0 and 1 become cycles 1 and 2; every other value, negative ones included, falls through
  // to cycle 3.
  const int cycle = record->ModePercage == 0 ? 1 : (record->ModePercage == 1 ? 2 : 3);
  // One bit per flag, so the choices combine freely: Start with Braille gives 2 + 16 = 18, and no
  // flag at all gives 0.
  const int selection = (record->Alone ? 1 : 0) | (record->Start ? 2 : 0) | (record->End ? 4 : 0) |
                        (record->StartEnd ? 8 : 0) | (record->Braille ? 16 : 0);
  return PcrDriverFrame(record, outputBase, produced, tools, view, projection,
                        [&](const char* out, const PcrToolValues& t) {
                          // Only the low 16 bits of the tool number pass: 0x10005 arrives as 5.
                          // The values in t go as they are, while the record's lengths are scaled
                          // here, a ZClear of 0.002 becoming 2.0. Dwell changes type only, and a
                          // HighSpeed other than 1 counts as off.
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
                          // NbPasse is a count and stays unscaled among the lengths around it. The
                          // angle keeps its sign.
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

bool GenerateLaserEngrave(CLaserParamPcr3D* record, const CString& geometry, const CString& outputBase,
                          CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection) {
  const CPcrPasses& p = record->GetPasses();
  // The record's SwitchOnOff is not handed on: the module always switches the beam between strokes.
  auto run = [&](const char* out, const pcrdriver::ToolValues& t) {
    LaserEngraveBlock b;
    // The defaults must come before the assignments below: called later, this would overwrite
    // them, and left out, any field not set here would be indeterminate.
    laserengrave_default_block(&b);
    b.toolShape = t.shape;
    b.toolNumber = t.number;
    // A radius here, where GenerateLaser passes the diameter.
    b.beamRadius = t.radius;
    b.topZ = p.ZSurf * 1000.0;
    b.startX = kStart[0];
    b.startY = kStart[1];
    b.startZ = kStart[2];
    // Cancels topZ: a surface at 0.005 gives topZ 5.0 and an offset of -5.0. Subtracting from 0.0
    // also avoids a negative zero when the surface is at 0.
    b.startZOffset = 0.0 - p.ZSurf * 1000.0;
    // The sign of the record's depth is dropped: -0.003 and 0.003 both give 3.0.
    b.totalDepth = std::fabs(p.HauteurTotale) * 1000.0;
    b.profileAngle = std::fabs(Degrees(record->AngleProfil));
    b.allowanceRatio = std::fabs(record->SurepRatio);
    b.sliceThickness = std::fabs(p.HauteurPasse) * 1000.0;
    // Values are matched by position, so their order must follow the block's. The base angle loses
    // its sign but the repeat angle keeps it: -pi / 4 in both gives 45 and -45.
    b.slices = {std::fabs(Degrees(record->N0_BaseAngle)), Degrees(record->N0_RepAngle), record->N0_NbRep,
                std::fabs(record->N0_Stepover), record->N0_Antialias, std::fabs(record->N0_Orantialias)};
    // Same order and conversions as the slices, taken from the L_ fields; a change to one list
    // belongs in the other too.
    b.last = {std::fabs(Degrees(record->L_BaseAngle)), Degrees(record->L_RepAngle), record->L_NbRep,
              std::fabs(record->L_Stepover), record->L_Antialias, std::fabs(record->L_Orantialias)};
    b.sliceMarkers = record->Marker;
    // "Up to Down" unchecked means from the bottom up.
    b.bottomUp = record->Haut_Bas == 0 ? 1 : 0;
    b.grouping = record->ModeOptimisation;
    b.deltaX = record->DistX * 1000.0;
    b.deltaY = record->DistY * 1000.0;
    return laserengrave_compute(out, geometry, &b);
  };
  // The module's header box and trajectory count are the file's own: not measured again.
  return pcrdriver::Frame(record, geometry, outputBase, produced, tools, view, projection, run, false);
}

// ---- registration with the generation entry

namespace {

// Constructing the global object below registers the four drivers during static initialisation.
// C++ fixes no order between translation units there, so PcrRegisterDriver must work before other
// files' globals are constructed.
struct Registration {
  Registration() {
    // Each Dispatch names a record class and the driver that takes it; the two must agree with the
    // kind they are registered under.
    PcrRegisterDriver(kPcrDrilling, Dispatch<CBoringParamPcr, GenerateDrilling>);
    PcrRegisterDriver(kPcrSweeping, Dispatch<CSweepingParamPcr, GenerateSweeping>);
    PcrRegisterDriver(kPcrLaser, Dispatch<CLaserParamPcr, GenerateLaser>);
    PcrRegisterDriver(kPcrLaserEngrave, Dispatch<CLaserParamPcr3D, GenerateLaserEngrave>);
  }
} g_registration;

}  // namespace

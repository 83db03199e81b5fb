// The generation drivers of the plotting, engraving, cutting, vinyl and intaglio kinds: the frame
// every driver follows (output name, display, tool, module, lists) and each kind's mapping of
// its record and tool onto the module's arguments.
#include "generation/drivers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "afx/carray.h"
#include "afx/collections.h"
#include "bdotool.h"
#include "engine/kxvfile.h"
#include "engine/modules/pathra98modules.h"
#include "generation/driverframe.h"
#include "generation/outputname.h"
#include "generation/progress.h"
#include "pathra98engine.h"
#include "records/oneoprecords.h"
#include "shell/unitvalues.h"
#include "ui/dc.h"
#include "ui/msgbox.h"

using pcrdriver::Dispatch;
using pcrdriver::Frame;
using pcrdriver::kStart;
using pcrdriver::ToolValues;

// The frame as the drilling, sweeping and laser drivers call it.
bool PcrDriverFrame(CParamPcr* record, const CString& outputBase, CStringArray& produced, CPcrToolArray& tools,
                    CWnd* view, CD3toD2* projection,
                    int (*module)(void* context, const char* output, const PcrToolValues& tool), void* context) {
  // Frame does not read its geometry argument, so an empty string will do here; a caller's module
  // gets its geometry through `context`. The adapter exists only to pass that context and the tool
  // type of the public header.
  return Frame(record, CString(), outputBase, produced, tools, view, projection,
               [&](const char* output, const ToolValues& t) {
                 // Filled by position: the two structs must keep the same members in the same
                 // order. A double added or moved in only one of them would still compile and hand
                 // the module shifted values.
                 const PcrToolValues v = {t.number, t.shape, t.radius, t.angle, t.tipWidth, t.tipRadius, t.limitAngle};
                 return module(context, output, v);
               });
}

bool GeneratePlotting(C1OPSParamPcr* record, const CString& geometry, const CString& outputBase,
                      CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection) {
  // The record is dereferenced before Frame runs, so it must not be null; Dispatch ensures this by
  // turning down a failed cast. The lambda may hold `p` by reference because Frame runs the module
  // before it returns.
  const CPcrPasses& p = record->GetPasses();
  return Frame(record, geometry, outputBase, produced, tools, view, projection,
               [&](const char* out, const ToolValues& t) {
                 // Lengths go from metres to millimetres (a HauteurTotale of 0.002 becomes 2.0)
                 // while the pass count goes through unscaled. The tool number is narrowed to 16
                 // bits, so it has to fit that range.
                 return trc_compute(out, geometry, static_cast<int16_t>(t.number), t.radius, t.angle, t.tipWidth,
                                    t.tipRadius, p.HauteurTotale * 1000.0, p.NbPasse, p.ZSurf * 1000.0, kStart[0],
                                    kStart[1], kStart[2]);
               });
}

namespace {

// Shared body of the 2D and 3D engraving kinds: the same module runs for both, and `in3d` sets its
// mode argument. SkipExternal counts in 3D only; in 2D a fixed 0 replaces it, whatever the record
// holds.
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
  // A template because the cutting and knife blocks are separate types that share these field
  // names. It leaves the other fields alone, so the caller must have cleared or initialised the
  // block before.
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
  // Keeps surfaceZ + startHeight equal to startZ: with ZSurf at -0.005 the surface is at -5 mm,
  // the height is 5 mm, and their sum is the start's 0.
  b.startHeight = kStart[2] - p.ZSurf * 1000.0;
}

// The block of the cutting module, zeros but what the kind passes.
T_stCutParam CutBlock(const CPcrPasses& p, const ToolValues& t) {
  T_stCutParam b;
  // Must come before any field is set. Fields a kind doesn't fill then reach the module as zero,
  // which is how 2D cutting leaves switch3d off and 3D cutting passes no links, offset or
  // rounding.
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

namespace {

// The points a carving's toolpath file cuts to (the ends of its lines and arcs), and those of them
// at `floorZ` or below: where a depth limit holds the cutter. False when the file cannot be read.
bool PointsAtFloor(const char* path, double floorZ, long& points, long& atFloor) {
  // Cleared before the file is opened, so the caller gets zeros rather than old counts when
  // opening fails.
  points = atFloor = 0;
  T_stKxvFile* file = kxv_open_readonly(path);
  if (!file) return false;
  T_stKxvRecord r;
  // Any answer other than 1 ends the loop, and the counts gathered up to then stand.
  while (kxv_read_record(file, &r) == 1) {
    if (r.type != KXV_LINE && r.type != KXV_ARC_CW && r.type != KXV_ARC_CCW) continue;
    ++points;
    // The comparison adds 0 or 1. The margin absorbs rounding in the stored heights: with a floor
    // of -2.0, a point at -1.9999995 counts and one at -1.99 does not.
    atFloor += r.v[2] <= floorZ + 1e-6;
  }
  kxv_close(file);
  // A file without a single line or arc also answers false, so a caller that got true can divide
  // by `points`.
  return points > 0;
}

}  // namespace

bool GenerateEngraving3D(C1OPSParamPcr* record, const CString& geometry, const CString& outputBase,
                         CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection) {
  // From here on the toolpath is already listed. What follows only informs the user, and no
  // outcome of it changes the result or the lists.
  if (!Engraving(record, geometry, outputBase, produced, tools, view, projection, true)) return false;
  // A limit that every stroke is wider than the cutter reaches at makes flat bottoms in all of
  // them: say how much of the carving it caps, and the depth the carving needs.
  const ToolValues t = pcrdriver::Convert(record->GetToolRef());
  const CPcrPasses& passes = record->GetPasses();
  const double limit = passes.HauteurTotale * 1000.0;
  double needed = 0.0;
  long points = 0, atLimit = 0;
  // The order of the tests matters: the file is read only once the needed depth is known to exceed
  // the limit, and the size test protects the index. The last entry is the file Frame has just
  // added. The limit is a depth below the surface, so a surface at 0 and a limit of 2 mm put the
  // floor at Z -2.
  if (engrave3d_needed_depth(geometry, t.radius, t.angle, t.tipWidth, t.tipRadius, limit, &needed) == 1 &&
      needed > limit && produced.GetSize() > 0 &&
      PointsAtFloor(produced[produced.GetSize() - 1], passes.ZSurf * 1000.0 - limit, points, atLimit)) {
    // A small but real share never shows as 0 %: 3 points of 1000 give 0.3, which rounds to 0 and
    // is raised to 1. Zero is kept for no point at the floor.
    const long percent = atLimit > 0 ? std::max(1L, std::lround(100.0 * double(atLimit) / double(points))) : 0;
    // The limit is divided by 1000 to bring it back from millimetres to the record's metres before
    // formatting.
    const std::string text = "The depth limit of " + CLengthValue(limit / 1000.0).Format().Utf8() + " caps " +
                             std::to_string(atLimit) + " of the carving's " + std::to_string(points) +
                             " points (" + std::to_string(percent) +
                             " %), where the strokes are wider than the cutter reaches at that depth: to follow "
                             "their width everywhere the carving needs " +
                             CLengthValue(needed / 1000.0).Format().Utf8() + ".";
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONWARNING);
  }
  return true;
}

bool GenerateCutting2D(CCutting2DParamPcr* record, const CString& geometry, const CString& outputBase,
                       CStringArray& produced, CPcrToolArray& tools, CWnd* view, CD3toD2* projection) {
  return Frame(record, geometry, outputBase, produced, tools, view, projection,
               [&](const char* out, const ToolValues& t) {
                 // The common block comes first, then the fields only this kind has. Lengths are
                 // scaled to millimetres; the switches and the link setting are copied as stored.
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
                 // The one field that sets this kind apart from the common block; it runs the same
                 // module entry as 2D cutting.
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
                 // The defaults have to be laid down before SetToolAndStart, or they could
                 // overwrite the tool and start values.
                 cutting_init_params(&b);
                 // The tool radius can be 0 here, since the frame accepts a BdO_Cutter tool
                 // without a diameter.
                 SetToolAndStart(b, p, t);
                 // Fixed at one pass: the record's NbPasse has no effect on this kind.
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
                 // These only give the module somewhere to write its results; nothing reads them
                 // afterwards, as the frame measures the produced file itself.
                 double total = 0.0, third = 0.0;
                 // The record's NbPasse and LargeurPasse are not passed on: constants stand in
                 // their place, so changing them in the record does not alter an intaglio
                 // toolpath.
                 return intaglio_compute(out, geometry, static_cast<int16_t>(t.number), t.radius, t.angle,
                                         t.tipWidth, t.tipRadius, p.HauteurTotale * 1000.0, 1, 0, 0,
                                         p.ZSurf * 1000.0, kStart[0], kStart[1], kStart[2], 0, p.SkipExternal,
                                         &total, &third);
               });
}

// ---- registration with the generation entry

namespace {

// The constructor of the single static object does the work while statics are initialised. The
// order between source files is not fixed by the language, so PcrRegisterDriver must not depend on
// another file's static having been constructed.
struct Registration {
  Registration() {
    // The class given to Dispatch must match the driver's first parameter. At run time a record of
    // another class makes the call answer false, without a message and before any output name is
    // taken.
    PcrRegisterDriver(kPcrPlotting, Dispatch<C1OPSParamPcr, GeneratePlotting>);
    PcrRegisterDriver(kPcrEngraving2D, Dispatch<C1OPSParamPcr, GenerateEngraving2D>);
    PcrRegisterDriver(kPcrEngraving3D, Dispatch<C1OPSParamPcr, GenerateEngraving3D>);
    PcrRegisterDriver(kPcrCutting2D, Dispatch<CCutting2DParamPcr, GenerateCutting2D>);
    PcrRegisterDriver(kPcrCutting3D, Dispatch<C1OPSParamPcr, GenerateCutting3D>);
    PcrRegisterDriver(kPcrVinyl, Dispatch<CCutterParamPcr, GenerateVinyl>);
    PcrRegisterDriver(kPcrIntaglio, Dispatch<C1OPSParamPcr, GenerateIntaglio>);
  }
} g_registration;

}  // namespace

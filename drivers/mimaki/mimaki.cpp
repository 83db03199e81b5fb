// The driver of Mimaki 3D engraving machines: short letter commands, some with a leading "!",
// followed by comma-separated numbers, each ending with ";" and a line end. Nine command texts of
// the machine file (Mami0 to Mami8) are the templates of every motion command; the tool is lifted
// and lowered by pen commands after a Z command gave the pen-down and pen-up heights, and speeds
// are commands of their own.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include "driverapi.h"
#include "isokeys.h"
#include "motion.h"
#include "usicore.h"
#include "usiengine.h"
#include "usigeom.h"
#include "usiprof.h"
#include "win/dynlib.h"

namespace {

constexpr int kMamiCount = 9;
constexpr int kMamiSize = 20;
constexpr double kArcLimit = 4.7;
constexpr double kRadToDeg = 57.29577951;
constexpr double kArcLimitDegrees = 269.290164;
constexpr double kSameXy = 5e-6;  // a first segment within this in X and Y is a plunge

enum Mami : int {
  kMove3 = 0,      // three-axis move
  kPenUp = 1,
  kMove2 = 2,      // two-axis move at the current height
  kPenDown = 3,
  kZSpeed = 4,
  kXySpeed = 5,
  kPlungeSpeed = 6,
  kHeights = 7,    // pen-down and pen-up heights: a format of two numbers
  kArc = 8,
};

struct MimakiContext {
  double Z_ES_MAXI, Z_ES_MINI, XY_ES_MAXI, XY_ES_MINI;
  double upHeight, changeHeight, clearHeight, approachHeight;  // machine units
  double passTop, passBottom;                                  // machine units
  double zFactor;                                              // |XyzVTM Z|
  char mami[kMamiCount][kMamiSize];
  int StartIn2D;
  int BppFree;
  // The start of a trajectory held back until the next record tells whether it goes straight
  // down (StartIn2D).
  int held;
  double heldPoint[3];
  long heldAt;
  long records;            // records of the current pass
};

MimakiContext* Ext(UsiContext* ctx) { return static_cast<MimakiContext*>(ctx->ext); }

void FreeMimaki(void* ext) { delete static_cast<MimakiContext*>(ext); }

const char* const kMamiDefaults[kMamiCount] = {"ZMx,y,z", "PU",   "PAx,y",        "PD", "!VZf",
                                               "VSf",     "!VS10", "!PZ%.0f,%.0f", "AAi,j,a,0.01"};

// The Mimaki defaults of the family's shared keys.
const IsoDefault kMimakiDefaults[] = {
    {"Psz0", "", {}},      {"Psz1", "", {}},      {"Pszf", "", {}},     {"PendSz0", "", {}},
    {"PendSz1", "", {}},   {"PendSzf", "", {}},   {"NwithBl", "", {0}}, {"Nszf", "", {}},
    {"NszEnd", ";\\r\\n", {}}, {"Sini", "", {6000}}, {"Smin", "", {6000}}, {"Smax", "", {15000}},
    {"Ssz0", "", {}},      {"Ssz1", "", {}},      {"Sszf", "", {}},     {"SstopSz0", "", {}},
    {"SstopSz1", "", {}},  {"Tmax", "", {8}},     {"Tsz0", "", {}},     {"Tsz1", "", {}},
    {"Dsz0", "", {}},      {"Dsz1", "", {}},      {"Dszf", "", {}},     {"Fmin", "", {0.03}},
    {"Fmax", "", {3.0}},   {"Frmin", "", {1.2}},  {"Frmax", "", {4.8}}, {"FtoMac", "", {16.66666}},
    {"Fsz0", "", {}},      {"Fsz1", "", {}},      {"Fszf", "%.1f", {}},
    {"XyzVTM", "", {100000, 100000, -100000}},    {"XyzMTI", "", {1, 1, 1}},
    {"DimMachine", "", {-1, -1, -1, 1, 1, 1}},    {"Xyzavp", "", {0, 0, 0}}, {"Xyzav0", "", {0, 0, 0}},
    {"IjkVTM", "", {100000, 100000, 100000}},     {"IjkMTI", "", {1, 1, 1}}, {"Ijkavp", "", {0, 0, 0}},
    {"Ijkav0", "", {0, 0, 0}}, {"RayVTM", "", {100000}}, {"Raysz0", "", {}},   {"Raysz1", "", {}},
    {"Rayszf", "%.0f", {}}, {"Rayavp", "", {0}},  {"Rayav0", "", {0}},  {"Angavp", "", {0}},
    {"Angav0", "", {0}},
};

// Shared keys this driver does not read: the feed-word switches (speeds are commands of their
// own), the tool lengths, and the second spindle set and tool range (they are the first ones).
const char* const kMimakiSkipped[] = {
    "Fegal", "Ftmodal", "Favr", "Frmodal", "ToolLz", "Smin1", "Smax1", "StoMac1", "SmMin1", "Ssz01", "Ssz11",
    "Ssze1", "Sszf1", "SstopSz01", "SstopSz11", "Savp1", "Sav01", "Tmin1", "Tmax1",
};

#define EXT(field) true, offsetof(MimakiContext, field)

const IsoKey kMimakiKeys[] = {
    {"Z_ES_MAXI", kIsoDouble, EXT(Z_ES_MAXI), 0, 0, nullptr, {10.0}},
    {"Z_ES_MINI", kIsoDouble, EXT(Z_ES_MINI), 0, 0, nullptr, {0.5}},
    {"XY_ES_MAXI", kIsoDouble, EXT(XY_ES_MAXI), 0, 0, nullptr, {50.0}},
    {"XY_ES_MINI", kIsoDouble, EXT(XY_ES_MINI), 0, 0, nullptr, {0.5}},
    {"BppFree", kIsoInt, EXT(BppFree), 0, 0, nullptr, {0}},
    {"StartIn2D", kIsoSwitch, EXT(StartIn2D), 0, 0, nullptr, {0}},
};

#undef EXT

// The default blocks when BppFree is not 1, in block order.
const char* const kDefaultBlocks[kUsiBlockCount][2] = {
    {},                 // HeadTot
    {},                 // HeadTotLay
    {"SPt", "!MC1"},    // HeadTotPcr
    {"!MC0"},           // EndTotPcr
    {},                 // EndTotLay
    {"SP"},             // EndTot
    {},                 // HeadLay
    {"SPt", "!MC1"},    // HeadLayPcr
    {"!MC0"},           // EndLayPcr
    {"SP"},             // EndLay
    {"SPt", "!MC1"},    // HeadPcr
    {"!MC0", "SP"},     // EndPcr
    {},                 // HeadCho
    {},                 // EndCho
};

void Copy(char* to, const char* from, int capacity) { std::snprintf(to, static_cast<size_t>(capacity), "%s", from); }

// Mami7 is filled with two reals: exactly two conversions of a real, each valid alone.
bool HeightsFormatValid(const char* text) {
  const char* p = text;
  int conversions = 0;
  const char* second = nullptr;
  for (; *p; ++p) {
    if (*p != '%') continue;
    if (p[1] == '%') {
      ++p;
      continue;
    }
    if (++conversions == 2) second = p;
  }
  if (conversions != 2) return false;
  char first[kMamiSize];
  const size_t n = static_cast<size_t>(second - text);
  std::memcpy(first, text, n);
  first[n] = 0;
  return ProfFormatValid(first, kProfFormatReal) && ProfFormatValid(second, kProfFormatReal);
}

void MimakiInit(UsiContext* ctx) {
  MimakiContext* m = new (std::nothrow) MimakiContext();
  ctx->ext = m;
  ctx->freeExt = m ? FreeMimaki : nullptr;
  if (!m) return;
  m->Z_ES_MAXI = 10.0;
  m->Z_ES_MINI = 0.5;
  m->XY_ES_MAXI = 50.0;
  m->XY_ES_MINI = 0.5;
  m->upHeight = 1000;
  m->changeHeight = 1000;
  m->clearHeight = 100;
  m->approachHeight = 1;
  m->passTop = 0;
  m->passBottom = -1000;
  m->zFactor = 100000;
  for (int k = 0; k < kMamiCount; ++k) Copy(m->mami[k], kMamiDefaults[k], kMamiSize);
}

int MimakiSetup(UsiContext* ctx, const char* file, const char* section) {
  MimakiContext* m = Ext(ctx);
  if (!m) return 0;
  ctx->TyDri = 1;
  IsoReadKeysWith(ctx, file, section, kIsoCommonKeys, kIsoCommonKeyCount, kMimakiDefaults,
                  static_cast<int>(sizeof kMimakiDefaults / sizeof kMimakiDefaults[0]), kMimakiSkipped,
                  static_cast<int>(sizeof kMimakiSkipped / sizeof kMimakiSkipped[0]), false);
  IsoReadKeys(ctx, file, section, kMimakiKeys, static_cast<int>(sizeof kMimakiKeys / sizeof kMimakiKeys[0]));
  for (int k = 0; k < 3; ++k) {
    if (!ctx->axisFmt[k].format[0]) Copy(ctx->axisFmt[k].format, "%.0f", 20);
    if (!ctx->ijkFmt[k].format[0]) Copy(ctx->ijkFmt[k].format, "%.0f", 20);
  }
  for (int k = 0; k < 4; ++k) ctx->gFirst[k][0] = ctx->gNext[k][0] = 0;
  // The second spindle set and the second tool range are the first ones.
  ctx->Smin1 = ctx->Smax1 = ctx->StoMac1 = ctx->SmMin1 = -1;
  ctx->Tmin1 = ctx->Tmax1 = -1;
  ctx->spindleFmt[1] = UsiWordFormat{};
  ctx->spindleFmt[1].keepPoint = ctx->spindleFmt[1].keepZeros = -1;
  ctx->sstopFirst[1][0] = ctx->sstopNext[1][0] = 0;
  IsoDeriveSpindles(ctx, file, section);
  for (int b = 0; b < kUsiBlockCount; ++b) {
    UsiBlock& block = ctx->block[b];
    IsoReadBlock(file, section, kUsiBlockStems[b], kIsoBlockCapacity[b], &block.count, block.line);
    if (m->BppFree == 1 || block.count > 0) continue;
    int n = 0;
    while (n < 2 && kDefaultBlocks[b][n]) {
      Copy(block.line[n], kDefaultBlocks[b][n], kUsiLineSize);
      ++n;
    }
    block.count = n;
  }
  char key[16];
  for (int k = 0; k < kMamiCount; ++k) {
    std::snprintf(key, sizeof key, "Mami%d", k);
    ProfReadString(section, key, file, kMamiDefaults[k], m->mami[k], kMamiSize);
  }
  if (!HeightsFormatValid(m->mami[kHeights])) {
    UsiKeyMissing(ctx, section, "Mami7", file);
    Copy(m->mami[kHeights], kMamiDefaults[kHeights], kMamiSize);
  }
  return 1;
}

int Emit(UsiContext* ctx, int k) { return UsiExpand(ctx, Ext(ctx)->mami[k]); }

// A speed command: the feed, clamped, becomes the current one and the command writes it.
int Speed(UsiContext* ctx, double feed, double mac, double lo, double hi, int k) {
  if (mac < lo) mac = lo;
  if (mac > hi) mac = hi;
  ctx->feed = feed;
  ctx->feedMac = mac;
  return Emit(ctx, k);
}

int ZSpeed(UsiContext* ctx, bool plunge) {
  if (!ctx->Fwith) return 1;
  const MimakiContext* m = Ext(ctx);
  return plunge ? Speed(ctx, ctx->feedPlunge, ctx->feedPlungeMac, m->Z_ES_MINI, m->Z_ES_MAXI, kZSpeed)
                : Speed(ctx, ctx->feedRamp, ctx->feedRampMac, m->Z_ES_MINI, m->Z_ES_MAXI, kZSpeed);
}

int SetSpeeds(UsiContext* ctx) {
  if (!ctx->Fwith) return 1;
  const MimakiContext* m = Ext(ctx);
  return ZSpeed(ctx, false) &&
         Speed(ctx, ctx->feedWork, ctx->feedWorkMac, m->XY_ES_MINI, m->XY_ES_MAXI, kXySpeed);
}

// The heights command filled with two numbers, written as one line.
int Heights(UsiContext* ctx, double down, double up) {
  char text[kUsiFormattedSize];
  const int n = std::snprintf(text, sizeof text, Ext(ctx)->mami[kHeights], down, up);
  if (n < 0 || n >= static_cast<int>(sizeof text)) {
    // A cut command would be a wrong one: the run stops as for a line that cannot be written.
    UsiSay(ctx, 8, text, ctx->program, static_cast<int>(ctx->unitLines));
    return 0;
  }
  return UsiExpand(ctx, text);
}

// Writes the pen-up height h and lifts the tool.
int PenUp(UsiContext* ctx, double h) { return Heights(ctx, 0, h) && Emit(ctx, kPenUp); }

// Lifts to a level (its Z and height) and, when asked, moves across to x, y there.
int Lift(UsiContext* ctx, double z, double height, bool across, double x, double y) {
  double p[3] = {ctx->last[0], ctx->last[1], z};
  UsiMoveToMachine(ctx, p);
  if (!PenUp(ctx, height)) return 0;
  ctx->rapidLength += std::fabs(p[2] - ctx->last[2]);
  VecCopy(p, ctx->last);
  if (across) {
    double q[3] = {x, y, z};
    UsiMoveToMachine(ctx, q);
    if (!Emit(ctx, kMove2)) return 0;
    ctx->rapidLength += Len2(q[0] - ctx->last[0], q[1] - ctx->last[1]);
    VecCopy(q, ctx->last);
  }
  return 1;
}

// A three-axis move with the machine X one unit over, then the move itself: how the machine goes
// straight down.
int StraightDown(UsiContext* ctx) {
  ctx->macPos[0] += 1;
  const int ok = Emit(ctx, kMove3);
  ctx->macPos[0] -= 1;
  return ok && Emit(ctx, kMove3);
}

int WorkMove(UsiContext* ctx, const double p[3]) {
  double t[3];
  VecCopy(p, t);
  const int bits = UsiMoveToMachine(ctx, t) & (kUsiBitX | kUsiBitY | kUsiBitZ);
  if (!bits) {
    VecCopy(t, ctx->last);
    return 1;
  }
  int ok;
  if (!(bits & kUsiBitZ)) ok = Emit(ctx, kMove2);
  else if (bits != kUsiBitZ) ok = Emit(ctx, kMove3);
  else ok = ZSpeed(ctx, true) && StraightDown(ctx) && ZSpeed(ctx, false);
  if (!ok) return 0;
  ctx->cutLength += Len3(t[0] - ctx->last[0], t[1] - ctx->last[1], t[2] - ctx->last[2]);
  VecCopy(t, ctx->last);
  return 1;
}

int Arc(UsiContext* ctx, const double e[3], const double c[3], int kind) {
  ArcInfo arc;
  ArcGeometry(ctx->last, e, c, kind, &arc);
  const double sweep = std::fabs(arc.sweep);
  if (sweep > kArcLimit) {
    UsiMessage(ctx, 0, " Alpha  [%f°] > [%f°] ", sweep * kRadToDeg, kArcLimitDegrees);
    return WorkMove(ctx, e);
  }
  if (!ctx->VTA && arc.radius > ctx->RayMin && arc.radius < ctx->RayMax && arc.length > ctx->RcurvMin &&
      sweep >= ctx->AsomMin) {
    UsiMoveState before;
    UsiSaveMove(ctx, &before);
    double centre[2] = {c[0], c[1]}, t[3];
    VecCopy(e, t);
    if (!(UsiArcToMachine(ctx, centre, t) & (kUsiBitX | kUsiBitY))) {
      UsiLoadMove(ctx, before);
      return 1;
    }
    UsiSetArcValues(ctx, arc.radius, arc.sweep, arc.startAngle, arc.endAngle);
    ctx->arcSweepMac = arc.sweep * ctx->AngToMac;
    if (!Emit(ctx, kArc)) return 0;
    ctx->cutLength += arc.length;
    VecCopy(t, ctx->last);
    return 1;
  }
  int n = 0;
  const double step = ArcSteps(arc.radius, arc.sweep, ctx->AVM, ctx->AVMA, ctx->AF, &n);
  for (int k = 1; k < n; ++k) {
    const double a = arc.startAngle + k * step;
    const double q[3] = {c[0] + arc.radius * std::cos(a), c[1] + arc.radius * std::sin(a), e[2]};
    if (!WorkMove(ctx, q)) return 0;
  }
  return WorkMove(ctx, e);
}

int Approach(UsiContext* ctx, const double s[3]) {
  MimakiContext* m = Ext(ctx);
  const double top = ctx->sliceTop;
  if (!Lift(ctx, ctx->ZP, m->clearHeight, true, s[0], s[1])) return 0;
  double t[3];
  VecCopy(s, t);
  UsiMoveToMachine(ctx, t);
  const double a = m->approachHeight;
  if (a > 0) {
    if (t[2] > 0) {
      UsiSay(ctx, 14);
      return 0;
    }
    double down = -std::fabs(ctx->macPos[2]);
    if (down == 0) down = 0;  // no "-0" in the command
    if (!Heights(ctx, down, a) || !ZSpeed(ctx, true) || !Emit(ctx, kPenDown) ||
        !ZSpeed(ctx, false))
      return 0;
  } else {
    if (!Heights(ctx, a, 1)) return 0;
    if (ctx->Fwith && !Emit(ctx, kPlungeSpeed)) return 0;
    if (!Emit(ctx, kPenDown) || !ZSpeed(ctx, true) || !StraightDown(ctx) || !ZSpeed(ctx, false)) return 0;
  }
  ctx->rapidLength += std::fabs(ctx->ZP - top);
  ctx->cutLength += std::fabs(t[2] - top);
  VecCopy(t, ctx->last);
  return 1;
}

// ---- the pass: a start of trajectory may be held back one record (StartIn2D)

int Start(UsiContext* ctx, const double p[3]) {
  return UsiStartIsNear(ctx, p) ? WorkMove(ctx, p) : Approach(ctx, p);
}

int FlushHeld(UsiContext* ctx) {
  MimakiContext* m = Ext(ctx);
  if (!m->held) return 1;
  m->held = 0;
  return Start(ctx, m->heldPoint);
}

int MoveTo(UsiContext* ctx, double p[3]) {
  MimakiContext* m = Ext(ctx);
  if (!FlushHeld(ctx)) return 0;
  if (!m->StartIn2D) return Start(ctx, p);
  m->held = 1;
  m->heldAt = m->records;
  VecCopy(p, m->heldPoint);
  return 1;
}

int LineTo(UsiContext* ctx, double p[3]) {
  MimakiContext* m = Ext(ctx);
  if (m->held && std::fabs(p[0] - m->heldPoint[0]) <= kSameXy && std::fabs(p[1] - m->heldPoint[1]) <= kSameXy) {
    // A straight plunge first: the trajectory starts at its bottom.
    m->held = 0;
    return Start(ctx, p);
  }
  return FlushHeld(ctx) && WorkMove(ctx, p);
}

int ArcTo(UsiContext* ctx, double e[3], double c[3], int kind) { return FlushHeld(ctx) && Arc(ctx, e, c, kind); }

int Trailer(UsiContext* ctx, int block, bool last);

int Header(UsiContext* ctx, int block) { return UsiExpandBlockId(ctx, block) && SetSpeeds(ctx); }

int FileTrailer(UsiContext* ctx) { return Trailer(ctx, kEndPcr, true); }

int SplitProgram(UsiContext* ctx, bool wear) {
  double at[3];
  VecCopy(ctx->last, at);
  if (!FileTrailer(ctx)) return 0;
  if (wear && !UsiSaveToolUsage(ctx)) return 0;
  if (!UsiCloseOutput(ctx)) return 0;
  if (!UsiOpenOutput(ctx)) return 0;
  if (wear && !UsiSetupTool(ctx)) return 0;
  return Header(ctx, kHeadPcr) && Approach(ctx, at);
}

int AfterRecord(UsiContext* ctx) {
  MimakiContext* m = Ext(ctx);
  ++m->records;
  if (m->held && m->heldAt < m->records - 1 && !FlushHeld(ctx)) return 0;
  if (ctx->TyUs != 0 && !ctx->TyMul) return 1;
  if (UsiSplitReason(ctx) != 0) return SplitProgram(ctx, false);
  if (ctx->Lusictrl && ctx->cutLength >= ctx->remaining) return SplitProgram(ctx, true);
  return 1;
}

// The heights of a pass, checked before it is walked.
int BeginPass(UsiContext* ctx) {
  MimakiContext* m = Ext(ctx);
  m->held = 0;
  m->records = 0;
  m->passTop = std::floor(ctx->sliceTop * m->zFactor);
  m->passBottom = std::floor(ctx->sliceBottom * m->zFactor);
  m->approachHeight = std::floor((ctx->sliceTop + ctx->ZG) * m->zFactor);
  int ok = 1;
  if (m->passTop > 0) {
    UsiSay(ctx, 15);
    ok = 0;
  }
  if (m->passBottom > m->passTop) {
    UsiSay(ctx, 16);
    ok = 0;
  }
  if (m->approachHeight > m->clearHeight) {
    UsiSay(ctx, 17);
    ok = 0;
  }
  return ok;
}

const UsiPassWriter kMimakiPass = {BeginPass, MoveTo, LineTo, ArcTo, FlushHeld, AfterRecord, nullptr};

int Body(UsiContext* ctx) { return UsiRunPasses(ctx, &kMimakiPass); }

int Trailer(UsiContext* ctx, int block, bool last) {
  MimakiContext* m = Ext(ctx);
  bool ok;
  if (last) ok = Lift(ctx, ctx->endPos[2], m->upHeight, !ctx->StayXyAtEnd, ctx->endPos[0], ctx->endPos[1]);
  else ok = Lift(ctx, ctx->tchPos[2], m->changeHeight, !ctx->StayXyAtCho, ctx->tchPos[0], ctx->tchPos[1]);
  return ok && UsiExpandBlockId(ctx, block);
}

// The heights of the run: the up, tool-change and clearance heights must lie above the work and
// the clearance plane below the other two.
int HeightCheck(UsiContext* ctx) {
  MimakiContext* m = Ext(ctx);
  ctx->blockLimit = ctx->Nmin < ctx->Nmax;
  m->zFactor = std::fabs(ctx->XyzVTM[2]);
  m->upHeight = std::floor(ctx->endPos[2] * m->zFactor);
  m->changeHeight = std::floor(ctx->tchPos[2] * m->zFactor);
  m->clearHeight = std::floor(ctx->ZP * m->zFactor);
  IsoStartWriter(ctx);
  const double unit = m->zFactor != 0 ? 1 / m->zFactor : 0;
  int ok = 1;
  if (m->upHeight <= 1) {
    UsiSay(ctx, 13, "XyzUp", m->upHeight, "min Z", unit);
    ok = 0;
  }
  if (m->changeHeight <= 1) {
    UsiSay(ctx, 13, "XyzTch", m->changeHeight, "min Z", unit);
    ok = 0;
  }
  if (!ok) return 0;
  if (m->clearHeight <= 1) {
    UsiSay(ctx, 13, "Zp", m->clearHeight, "min Z", unit);
    return 0;
  }
  if (m->clearHeight >= m->upHeight) {
    UsiSay(ctx, 13, "XyzUp", m->upHeight, "Zp", m->clearHeight);
    return 0;
  }
  if (m->clearHeight >= m->changeHeight) {
    UsiSay(ctx, 13, "XyzTch", m->changeHeight, "Zp", m->clearHeight);
    return 0;
  }
  return 1;
}

int JobToolpathHeader(UsiContext* ctx) { return Header(ctx, kHeadTotPcr); }
int JobToolpathTrailer(UsiContext* ctx) { return Trailer(ctx, kEndTotPcr, ctx->unitTail); }
int LayerToolpathHeader(UsiContext* ctx) { return Header(ctx, kHeadLayPcr); }
int LayerToolpathTrailer(UsiContext* ctx) { return Trailer(ctx, kEndLayPcr, ctx->unitTail); }
int FileHeader(UsiContext* ctx) { return Header(ctx, kHeadPcr); }

// Job and layer headers and trailers are their block lists only, as in the template family.
const UsiFamily kMimakiFamily = {
    MimakiInit,        MimakiSetup,        HeightCheck,       nullptr,
    UsiJobHeader,      UsiJobTrailer,      UsiJobLayerHeader, UsiJobLayerTrailer,
    JobToolpathHeader, JobToolpathTrailer, UsiLayerHeader,    UsiLayerTrailer,
    LayerToolpathHeader, LayerToolpathTrailer, FileHeader,    FileTrailer,
    Body,
};

}  // namespace

QV_EXPORT int UsiExporte(const char* machineFile, const char* section, Job* job) {
  return UsiRun(&kMimakiFamily, machineFile, section, job);
}
QV_EXPORT_ORDINAL1(UsiExporte)

// The laser HPGL dialect: commands in three output modes, range splitting, jumps, marks, arcs,
// the drilled-point pattern and the per-toolpath writer of drv_genscan2d and drv_laserplot.
#include "laserdialect.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driverapi.h"
#include "foba.h"
#include "usicore.h"
#include "usiengine.h"
#include "usigeom.h"
#include "usiprof.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kArcWidest = 4.7;              // radians; wider arcs become a straight move
// kArcWidest in degrees, used for the message alone: 4.7 * 180 / pi = 269.29. The two constants
// have to change together.
constexpr double kArcWidestDegrees = 269.290164;

}  // namespace

// Cuts toward zero, so 2.9 gives 2 and -2.9 gives -2, and holds the result within plus or minus
// 2147483647. The comparisons are negated so that a NaN fails the first one and returns the lower
// limit instead of reaching the cast. As the range is symmetric, std::labs of a result cannot
// overflow.
long LaserTrunc(double v) {
  constexpr double kMax = 2147483647.0;
  if (!(v > -kMax)) return -static_cast<long>(kMax);
  if (!(v < kMax)) return static_cast<long>(kMax);
  return static_cast<long>(std::trunc(v));
}

namespace {

long Trunc(double v) { return LaserTrunc(v); }

// Sets the machine position back by the last conversion's delta.
void SetBack(UsiContext* ctx) {
  // FormatArcTo needs this when it replaces an arc by lines: the line writer converts its points
  // again, and would otherwise measure its first delta from the end of the arc. Call it once per
  // conversion, since macDelta is not cleared.
  for (int k = 0; k < 3; ++k) ctx->macPos[k] -= ctx->macDelta[k];
}

int Chords(UsiContext* ctx, const FormatArcWriter* w, void* self, const ArcInfo& a, const double c[3],
           const double e[3]) {
  int n = 0;
  const double step = ArcSteps(a.radius, a.sweep, ctx->AVM, ctx->AVMA, ctx->AF, &n);
  for (int k = 1; k < n; ++k) {
    const double angle = a.startAngle + k * step;
    double p[3] = {c[0] + a.radius * std::cos(angle), c[1] + a.radius * std::sin(angle), e[2]};
    if (!w->line(ctx, self, p)) return 0;
  }
  double last[3] = {e[0], e[1], e[2]};
  return w->line(ctx, self, last);
}

int Put(UsiContext* ctx, const char* text) { return UsiExpand(ctx, text); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Drilled-point pattern

void PointPatternRead(UsiContext* ctx, PointPattern* pattern) {
  const char* s = ctx->section;
  const char* f = ctx->machineFile;
  int count = 0;
  ProfReadInt(s, "PointNbElem", f, 0, &count);
  // More elements than the array holds are dropped, and a count below 1 means no pattern, in which
  // case PointDrill makes a plain jump and dot.
  pattern->count = count > kPointPatternMax ? kPointPatternMax : count < 1 ? 0 : count;
  int unit = 0;
  ProfReadSwitch(s, "PointUnit", f, 0, &unit);
  for (int k = 0; k < pattern->count; ++k) {
    char key[32];
    std::snprintf(key, sizeof key, "PointTypeElem%d", k);
    int kind = 1;
    ProfReadInt(s, key, f, 1, &kind);
    pattern->mark[k] = kind != 0;
    std::snprintf(key, sizeof key, "PointCote%d", k);
    const double zero[3] = {0, 0, 0};
    ProfReadDoubleList(s, key, f, zero, pattern->offset[k], 3);
    // With PointUnit on, the offsets are in machine units and are divided by the axis scale: 400
    // with a scale of 40000 becomes 0.01. XyzVTM must therefore have been read before. A scale of
    // zero gives an offset of zero instead of a division by zero.
    if (unit)
      for (int a = 0; a < 3; ++a)
        pattern->offset[k][a] = ctx->XyzVTM[a] != 0 ? pattern->offset[k][a] / ctx->XyzVTM[a] : 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Native arcs

int FormatArcTo(UsiContext* ctx, const FormatArcWriter* w, void* self, const double end[3],
                const double centre[3], int kind, double angMacToIncr) {
  // The conversion takes the end and centre through writable pointers, so it works on copies and
  // the caller's points stay as they were.
  double e[3] = {end[0], end[1], end[2]};
  double c2[2] = {centre[0], centre[1]};
  const int bits = UsiArcToMachine(ctx, c2, e);
  const double c[3] = {c2[0], c2[1], centre[2]};
  // Without a change in X or Y there is nothing to mark, but last still moves to the end so that
  // the next lengths and arcs start from there.
  if (!(bits & (kUsiBitX | kUsiBitY))) {
    VecCopy(e, ctx->last);
    return 1;
  }
  ArcInfo a{};
  ArcGeometry(ctx->last, e, c, kind, &a);
  // A sweep that is not finite, or is wider than kArcWidest either way, becomes one straight line
  // to the end. For example, 5 radians is reported as about 286.48 degrees.
  if (!std::isfinite(a.sweep) || std::fabs(a.sweep) > kArcWidest) {
    SetBack(ctx);
    UsiMessage(ctx, 0, " Alpha  [%f\xC2\xB0] > [%f\xC2\xB0] ", a.sweep * 180.0 / kPi, kArcWidestDegrees);
    return w->line(ctx, self, e);
  }
  // These arcs are drawn as chords: VTA is set, or the arc is too small, too large, too short or
  // too narrow. A radius equal to RayMin or RayMax already counts as outside, whereas a sweep
  // equal to AsomMin is still sent as an arc.
  if (ctx->VTA || a.radius <= ctx->RayMin || a.radius >= ctx->RayMax || a.length <= ctx->RcurvMin ||
      std::fabs(a.sweep) < ctx->AsomMin) {
    SetBack(ctx);
    return Chords(ctx, w, self, a, c, e);
  }
  const double incr = angMacToIncr != 0 ? angMacToIncr : 1;
  // Rounds the sweep to steps of 1 / incr machine units. With AngToMac 5729.577951, a sweep of
  // 0.12345 is 707.316, which gives 707 for incr 1 and 707.3 for incr 10. An angMacToIncr of zero
  // counts as 1, which avoids the division by zero.
  const double macSweep = std::floor(a.sweep * ctx->AngToMac * incr + 0.5) / incr;
  if (ctx->AngToMac != 0) a.sweep = macSweep / ctx->AngToMac;
  // With AEA the end is recomputed from the rounded sweep, so that macPos holds the point this
  // angle leads to and the next relative move is measured from there.
  if (ctx->AEA) {
    const double angle = a.startAngle + a.sweep;
    const double p[2] = {c[0] + a.startRadius * std::cos(angle), c[1] + a.startRadius * std::sin(angle)};
    for (int k = 0; k < 2; ++k) {
      const double m = std::floor(p[k] * ctx->XyzVTM[k] * ctx->XyzMTI[k] + 0.5) / ctx->XyzMTI[k];
      if (m != ctx->macPos[k]) {
        // macDelta and macPos change by the same amount, so their difference is still the start of
        // the arc and SetBack below returns to it even after this correction.
        ctx->macDelta[k] += m - ctx->macPos[k];
        ctx->macPos[k] = m;
        e[k] = m / ctx->XyzVTM[k];
      }
    }
  }
  const int r = w->native(ctx, self, &a, macSweep, kind);
  // The native writer returns 0 for a failed write and 2 for an arc it cannot express. It must
  // give back 2 before writing anything, because the whole arc is then written again as chords.
  if (r == 2) {
    SetBack(ctx);
    return Chords(ctx, w, self, a, c, e);
  }
  if (!r) return 0;
  // The length is added here for native arcs alone; chords get theirs from LaserLineTo, so no arc
  // is counted twice.
  ctx->cutLength += a.length;
  VecCopy(e, ctx->last);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Records and commands

const char* LaserCodeName(int code) {
  switch (code) {
    case kLaserJA: return "JA";
    case kLaserJR: return "JR";
    case kLaserMA: return "MA";
    case kLaserMR: return "MR";
    case kLaserCCW: return "CCW";
    case kLaserCW: return "CW ";
    case kLaserCenter: return "CENTER";
    case kLaserSP: return "SP";
    case kLaserEL: return "EL";
    default: return "UNKNOWN";
  }
}

// The code byte is followed by two 16-bit numbers, low byte first: 300 becomes 2C 01 and -2
// becomes FE FF. Higher bits are dropped, so the caller has to bring values into range first.
void LaserRecordBytes(int code, int first, int second, unsigned char out[5]) {
  const uint16_t a = static_cast<uint16_t>(first);
  const uint16_t b = static_cast<uint16_t>(second);
  out[0] = static_cast<unsigned char>(code);
  out[1] = static_cast<unsigned char>(a & 0xFF);
  out[2] = static_cast<unsigned char>(a >> 8);
  out[3] = static_cast<unsigned char>(b & 0xFF);
  out[4] = static_cast<unsigned char>(b >> 8);
}

LaserContext* LaserOf(UsiContext* ctx) { return static_cast<LaserContext*>(ctx->ext); }

int LaserPutRecord(UsiContext* ctx, int code, int first, int second) {
  unsigned char bytes[5];
  LaserRecordBytes(code, first, second, bytes);
  if (!ctx->userFmt[9].keepZeros) return UsiWriteRaw(ctx, reinterpret_cast<const char*>(bytes), 5);
  char line[64];
  // The casts show the numbers as the 16-bit record would hold them, so 40000 is listed as -25536.
  std::snprintf(line, sizeof line, "%s (%02X) %d %d", LaserCodeName(code), code & 0xFF,
                static_cast<int16_t>(static_cast<uint16_t>(first)), static_cast<int16_t>(static_cast<uint16_t>(second)));
  return Put(ctx, line);
}

int LaserCommand(UsiContext* ctx, int command, int a, int b, double value) {
  LaserContext* l = LaserOf(ctx);
  char line[96];
  if (!l->hpgl) {
    switch (command) {
      case kLaserEnd: return LaserPutRecord(ctx, kLaserEL, 0, 0);
      case kLaserSelect: return LaserPutRecord(ctx, kLaserSP, a, 0);
      case kLaserJumpAbs: return LaserPutRecord(ctx, kLaserJA, a, b);
      case kLaserJumpRel: return LaserPutRecord(ctx, kLaserJR, a, b);
      case kLaserMarkRel: return LaserPutRecord(ctx, kLaserMR, a, b);
      // Commands without a record here, such as the pen, delay and slice ones, succeed and write
      // nothing, so callers can issue the same sequence in either mode.
      default: return 1;
    }
  }
  switch (command) {
    case kLaserPenUp: return Put(ctx, "PU;");
    case kLaserPenDown: return Put(ctx, "PD;");
    case kLaserDelayUp:
    case kLaserDelayDown: std::snprintf(line, sizeof line, "!NR %d;", a); break;
    case kLaserStart: return Put(ctx, "IN;PA;");
    case kLaserSelect: std::snprintf(line, sizeof line, "SP %d,tz0,tz1;", a); break;
    case kLaserDeselect: return Put(ctx, "SP;");
    case kLaserSlice: std::snprintf(line, sizeof line, "!PZ %d,@2,@6,@7;", a); break;
    case kLaserJumpAbs: std::snprintf(line, sizeof line, "PA %d,%d;", a, b); break;
    // A relative jump and a relative mark have the same text; whether it marks depends on the PU
    // or PD sent before it. That is why LaserMoveTo lifts the pen ahead of its jump.
    case kLaserJumpRel:
    case kLaserMarkRel: std::snprintf(line, sizeof line, "PR %d,%d;", a, b); break;
    case kLaserArc: std::snprintf(line, sizeof line, "AR %d,%d,%.3f;", a, b, value); break;
    default: return 1;
  }
  return Put(ctx, line);
}

// Returns the number of moves and the equal step for all but the last one. If the limit were
// 32767, a move of 70000, -10 would give n = 3 and steps of 23333, -3. One n serves both axes, so
// they advance together.
int LaserSplit(long dx, long dy, long* stepX, long* stepY) {
  if (std::labs(dx) <= kLaserStepMax && std::labs(dy) <= kLaserStepMax) {
    *stepX = dx;
    *stepY = dy;
    return 1;
  }
  long n = std::labs(dx) / kLaserStepMax + 1;
  if (std::labs(dy) / kLaserStepMax + 1 > n) n = std::labs(dy) / kLaserStepMax + 1;
  if (n < 2) n = 2;
  *stepX = dx / n;
  *stepY = dy / n;
  return static_cast<int>(n);
}

namespace {

int Relative(UsiContext* ctx, int command, long dx, long dy) {
  long sx = 0, sy = 0;
  const int n = LaserSplit(dx, dy, &sx, &sy);
  for (int k = 0; k < n - 1; ++k)
    if (!LaserCommand(ctx, command, static_cast<int>(sx), static_cast<int>(sy), 0)) return 0;
  // The last move carries what the integer division dropped, so the sum is exact: 70000, -10 in
  // three moves ends with 23334, -4.
  return LaserCommand(ctx, command, static_cast<int>(dx - (n - 1) * sx), static_cast<int>(dy - (n - 1) * sy), 0);
}

}  // namespace

int LaserJumpAbs(UsiContext* ctx, long x, long y) {
  LaserContext* l = LaserOf(ctx);
  // The axis offsets apply to the text form alone; binary coordinates pass unchanged. No splitting
  // is done here, so a caller must check the range itself, as LaserMoveTo does.
  if (l->hpgl && l->foba) FobaAbsoluteOffset(ctx, &x, &y);
  return LaserCommand(ctx, kLaserJumpAbs, static_cast<int>(x), static_cast<int>(y), 0);
}

int LaserJumpRel(UsiContext* ctx, long dx, long dy) { return Relative(ctx, kLaserJumpRel, dx, dy); }
int LaserMarkRel(UsiContext* ctx, long dx, long dy) { return Relative(ctx, kLaserMarkRel, dx, dy); }

int LaserPenUp(UsiContext* ctx) {
  LaserContext* l = LaserOf(ctx);
  // A pen already up writes neither the command nor its delay again. The flag changes after both
  // writes have succeeded.
  if (l->penUp) return 1;
  if (!LaserCommand(ctx, kLaserPenUp, 0, 0, 0)) return 0;
  if (l->delayUp > 0 && !LaserCommand(ctx, kLaserDelayUp, static_cast<int>(Trunc(l->delayUp)), 0, 0)) return 0;
  l->penUp = 1;
  return 1;
}

int LaserMoveTo(UsiContext* ctx, double p[3]) {
  LaserContext* l = LaserOf(ctx);
  if (!LaserPenUp(ctx)) return 0;
  UsiMoveToMachine(ctx, p);
  if (l->established) {
    if (!LaserJumpRel(ctx, Trunc(ctx->macDelta[0]), Trunc(ctx->macDelta[1]))) return 0;
  } else {
    const long x = Trunc(ctx->macPos[0]), y = Trunc(ctx->macPos[1]);
    // An absolute jump cannot be divided, so a far first point is reached by jumping to 0,0 and
    // then making relative jumps, which Relative splits. Once established is set, later jumps use
    // deltas.
    if (std::labs(x) <= kLaserStepMax && std::labs(y) <= kLaserStepMax) {
      if (!LaserJumpAbs(ctx, x, y)) return 0;
    } else if (!LaserJumpAbs(ctx, 0, 0) || !LaserJumpRel(ctx, x, y)) {
      return 0;
    }
    l->established = 1;
  }
  // Must come before last is overwritten, and counts X and Y alone. The pen is then lowered, so a
  // jump ends ready to mark.
  ctx->rapidLength += Len2(p[0] - ctx->last[0], p[1] - ctx->last[1]);
  VecCopy(p, ctx->last);
  if (!LaserCommand(ctx, kLaserPenDown, 0, 0, 0)) return 0;
  if (l->delayDown > 0 && !LaserCommand(ctx, kLaserDelayDown, static_cast<int>(Trunc(l->delayDown)), 0, 0))
    return 0;
  l->penUp = 0;
  return 1;
}

int LaserLineTo(UsiContext* ctx, double p[3]) {
  const int bits = UsiMoveToMachine(ctx, p);
  // A move that changes neither X nor Y in machine units writes nothing and adds no length, yet
  // last is still updated.
  if (bits & (kUsiBitX | kUsiBitY)) {
    if (!LaserMarkRel(ctx, Trunc(ctx->macDelta[0]), Trunc(ctx->macDelta[1]))) return 0;
    ctx->cutLength += Len2(p[0] - ctx->last[0], p[1] - ctx->last[1]);
  }
  VecCopy(p, ctx->last);
  return 1;
}

namespace {

int LaserLine(UsiContext* ctx, void*, double p[3]) { return LaserLineTo(ctx, p); }

int LaserNative(UsiContext* ctx, void*, const ArcInfo*, double macSweep, int kind) {
  LaserContext* l = LaserOf(ctx);
  const long i = Trunc(ctx->arcDelta[0]), j = Trunc(ctx->arcDelta[1]);
  const long dx = Trunc(ctx->macDelta[0]), dy = Trunc(ctx->macDelta[1]);
  // The text arc is described by its centre offset and signed sweep. The binary one is a centre
  // record followed by the end offset, with the direction in the record code, so macSweep is not
  // used there.
  if (l->hpgl) return LaserCommand(ctx, kLaserArc, static_cast<int>(i), static_cast<int>(j), macSweep);
  // Sixteen bits hold no more: a wider arc would wrap on the marker, chords are split instead.
  if (std::labs(i) > kLaserStepMax || std::labs(j) > kLaserStepMax || std::labs(dx) > kLaserStepMax ||
      std::labs(dy) > kLaserStepMax)
    return 2;
  if (!LaserPutRecord(ctx, kLaserCenter, static_cast<int>(i), static_cast<int>(j))) return 0;
  return LaserPutRecord(ctx, kind == 2 ? kLaserCW : kLaserCCW, static_cast<int>(dx), static_cast<int>(dy));
}

const FormatArcWriter kLaserArcWriter = {&LaserLine, &LaserNative};

}  // namespace

int LaserArcTo(UsiContext* ctx, const double end[3], const double centre[3], int kind) {
  return FormatArcTo(ctx, &kLaserArcWriter, nullptr, end, centre, kind, LaserOf(ctx)->angMacToIncr);
}

namespace {

int FobaOther(UsiContext* ctx, int code, int* pending, double point[3]) {
  // Records other than a slice are passed over as successes. The pending point goes along so that
  // FobaSlice can deal with it before the depth changes.
  return code == kCutraVertical ? FobaSlice(ctx, pending, point) : 1;
}

// A dot: the text fires the beam with the pen down that ends every jump; the binary records fire
// it only on a mark, so a dot is a mark of no length where the jump ended.
int LaserDot(UsiContext* ctx) { return LaserOf(ctx)->hpgl ? 1 : LaserCommand(ctx, kLaserMarkRel, 0, 0, 0); }

// The null entries switch steps off in PointRecordLoop: this table has no handler for other
// records and no adjustment of points, while the FOBA table below has both.
const PointLoopWriter kLaserLoop = {&LaserMoveTo, &LaserLineTo, &LaserArcTo, nullptr, nullptr, nullptr, &LaserDot};
const PointLoopWriter kFobaLoop = {&LaserMoveTo, &LaserLineTo, &LaserArcTo, &FobaOther, nullptr, &FobaAdjustRecord,
                                   &LaserDot};

}  // namespace

int LaserPointPattern(UsiContext* ctx, const double p[3]) {
  return PointDrill(ctx, &kLaserLoop, &LaserOf(ctx)->pattern, p);
}

// Changes the stored position without writing a command, so later deltas are measured from the
// field centre at the reset height.
void LaserResetPosition(UsiContext* ctx) {
  LaserContext* l = LaserOf(ctx);
  double p[3] = {l->centre[0], l->centre[1], l->resetHeight};
  UsiMoveToMachine(ctx, p);
  VecCopy(p, ctx->last);
}

void LaserResetFlags(UsiContext* ctx) {
  LaserContext* l = LaserOf(ctx);
  l->established = 0;
  l->penUp = 1;
  // With no pen on record, the next toolpath sees a different pen and selects its own again. penUp
  // is set without writing PU.
  l->pen = kLaserNoPen;
}

void LaserToolDelays(UsiContext* ctx) {
  LaserContext* l = LaserOf(ctx);
  l->delayDown = ToolProfileB(&ctx->tool, 0) * ctx->ToolEchRMul[0];
  l->delayUp = ToolProfileB(&ctx->tool, 1) * ctx->ToolEchRMul[1];
}

int LaserToolpathLoop(UsiContext* ctx) {
  return PointRecordLoop(ctx, LaserOf(ctx)->foba ? &kFobaLoop : &kLaserLoop, &LaserOf(ctx)->pattern);
}

// ---------------------------------------------------------------------------------------------
// The record loop shared with the plotter

int PointPatternDraw(UsiContext* ctx, const PointLoopWriter* w, const PointPattern* pat, const double p[3]) {
  for (int k = 0; k < pat->count; ++k) {
    // Offsets are counted from the drilled point, not from the element before: offsets 0.1 and
    // -0.1 around X = 1 give 1.1 and then 0.9.
    double t[3] = {p[0] + pat->offset[k][0], p[1] + pat->offset[k][1], p[2] + pat->offset[k][2]};
    if (!(pat->mark[k] ? w->line(ctx, t) : w->jump(ctx, t))) return 0;
  }
  return 1;
}

int PointDrill(UsiContext* ctx, const PointLoopWriter* w, const PointPattern* pattern, const double p[3]) {
  if (pattern->count > 0) return PointPatternDraw(ctx, w, pattern, p);
  double at[3] = {p[0], p[1], p[2]};
  return w->jump(ctx, at) && (!w->dot || w->dot(ctx));
}

// With a pattern or a dot, a start record is held back until the next record shows its meaning.
// For start A, start B, line C, A is drilled when B arrives; the line then causes a jump to B and
// a mark to C. A writer with neither jumps at once.
int PointRecordLoop(UsiContext* ctx, const PointLoopWriter* w, const PointPattern* pattern) {
  const bool points = pattern->count > 0 || w->dot;
  int pending = 0;
  double point[3] = {0, 0, 0};
  while (UsiGetNextRecord(ctx)) {
    const int code = ctx->code;
    // Relies on the codes from kCutraStart to kCutraArcCcw being consecutive, with the line and
    // both arcs inside that range.
    const int move = code >= kCutraStart && code <= kCutraArcCcw;
    // The adjustment changes the current record in place, so it has to come before the copy into p
    // and before curCentre is used.
    if (move && w->adjust) w->adjust(ctx);
    double p[3] = {ctx->cur[0], ctx->cur[1], ctx->cur[2]};
    int ok = 1;
    if (code == kCutraStart && points) {
      if (pending) ok = PointDrill(ctx, w, pattern, point);
      VecCopy(p, point);
      pending = 1;
    } else if (code == kCutraStart) {
      ok = w->jump(ctx, p);
    } else if (move) {
      if (pending) {
        pending = 0;
        ok = w->jump(ctx, point);
      }
      if (ok) ok = code == kCutraLine ? w->line(ctx, p) : w->arc(ctx, p, ctx->curCentre, code);
    } else if (w->other) {
      ok = w->other(ctx, code, &pending, point);
    }
    if (!ok || (w->afterRecord && !w->afterRecord(ctx))) return 0;
  }
  // A toolpath cut short by a record the core refused is a failed run, not a shorter program.
  if (ctx->recordFailed) return 0;
  // A start still held at the end has no line or arc after it, so it is a drilled point too.
  return pending ? PointDrill(ctx, w, pattern, point) : 1;
}

int LaserWriteToolpath(UsiContext* ctx) {
  LaserContext* l = LaserOf(ctx);
  LaserToolDelays(ctx);
  if (ctx->unitHead) {
    LaserResetFlags(ctx);
    LaserResetPosition(ctx);
    if (!LaserCommand(ctx, kLaserStart, 0, 0, 0)) return 0;
  }
  // A colour from 0 to 9 chooses the pen; any other value gives way to the tool number. Colour 3
  // selects pen 3, while colour 12 with tool 5 selects pen 5.
  const int pen = ctx->colour >= 0 && ctx->colour <= 9 ? ctx->colour : ctx->toolNumber;
  if (pen != l->pen) {
    // The pen is lifted before the change so that nothing is marked while the laser parameters
    // switch.
    if (!LaserPenUp(ctx)) return 0;
    l->pen = pen;
    if (l->penSelection && !LaserCommand(ctx, kLaserSelect, pen, 0, 0)) return 0;
  }
  if (!LaserToolpathLoop(ctx)) return 0;
  if (ctx->unitTail) {
    if (!LaserPenUp(ctx)) return 0;
    if (l->penSelection && !LaserCommand(ctx, kLaserDeselect, 0, 0, 0)) return 0;
    if (!LaserCommand(ctx, kLaserEnd, 0, 0, 0)) return 0;
    // The next jump after the end of a unit must be absolute, since a new output has no earlier
    // position to count from.
    l->established = 0;
  }
  return 1;
}

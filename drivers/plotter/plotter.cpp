// The HPGL plotter writer: templates, moves, clearances, depth passes and the family table.
#include "plotter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driverapi.h"
#include "motion.h"
#include "usicore.h"
#include "usiengine.h"
#include "usigeom.h"
#include "usiprof.h"

namespace {

constexpr double kTwoPi = 6.28318530717958647692;

void SetText(char* out, int capacity, const char* text) { std::snprintf(out, capacity, "%s", text); }

void Copy(const double from[3], double to[3]) { VecCopy(from, to); }

// An empty template counts as success and prints nothing, so a machine file can leave a command
// out while the caller still updates its pen state and lengths.
int Expand(UsiContext* ctx, const char* text) { return *text ? UsiExpand(ctx, text) : 1; }

// The HPGL blocks a machine file without blocks gets.
void DefaultBlock(UsiContext* ctx, int id, const char* a, const char* b) {
  UsiBlock& blk = ctx->block[id];
  // A block that already has lines wins whole: neither a nor b is merged into it.
  if (blk.count > 0) return;
  SetText(blk.line[0], kUsiLineSize, a);
  blk.count = 1;
  if (b) {
    SetText(blk.line[1], kUsiLineSize, b);
    blk.count = 2;
  }
}

void Free(void* p) { std::free(p); }

void InitTables(UsiContext* ctx) {
  // The zeroed allocation makes every template empty and every switch 0 until PlotterSetup reads
  // them. If it fails, ext stays null; the test further down skips the fields and PlotterSetup
  // then returns 0.
  ctx->ext = std::calloc(1, sizeof(PlotterContext));
  ctx->freeExt = &Free;
  UsiFormatDefaults(ctx);
  // Where the plotter's defaults differ from the laser drivers'.
  ctx->Dmin = 1;
  ctx->Tmax = 8;
  ctx->FtoMac = 1.666667;
  ctx->RayVTM = 40000;
  // 180 / pi, since sweeps are held in radians: a sweep of pi / 2 prints as 90.
  ctx->AngToMac = 57.29577951;
  SetText(ctx->angFmt.format, sizeof ctx->angFmt.format, "%.4f");
  SetText(ctx->NszEnd, sizeof ctx->NszEnd, ";\r\n");
  if (PlotterContext* p = PlotterOf(ctx)) {
    p->penUp = 1;
    p->angMacToIncr = 10000;
  }
}

int AfterPrepare(UsiContext* ctx) {
  PlotterOf(ctx)->penUp = 1;
  // The block number limit works only with a real range; equal Nmin and Nmax turn it off, and
  // SplitOrWear then ignores blockNumber.
  ctx->blockLimit = ctx->Nmin < ctx->Nmax;
  return 1;
}

int Line(UsiContext* ctx, void*, double p[3]) { return PlotterLineTo(ctx, p); }

// The arc template with the engine's arc values: the sweep is kept whatever AEA says (without it
// the template would print a sweep of 0 and the plotter draw nothing), and the bulge is
// tan(sweep / 4) in curve-angle units.
int Native(UsiContext* ctx, void*, const ArcInfo* a, double, int) {
  UsiSetArcValues(ctx, a->radius, a->sweep, a->startAngle, a->startAngle + a->sweep);
  // This must follow UsiSetArcValues, so that the value written here is the one the template
  // prints. With ArcAsomIsPos a clockwise quarter of -pi / 2 gives 90, otherwise -90.
  ctx->arcSweepMac = ctx->ArcAsomIsPos ? std::fabs(a->sweep * ctx->AngToMac) : a->sweep * ctx->AngToMac;
  // A quarter turn gives tan(pi / 8) = 0.4142 and a half turn gives 1. Towards a full turn the
  // tangent grows without bound, so full circles take 0 instead.
  double bulge = a->sweep == 0 || std::fabs(a->sweep) >= kTwoPi ? 0 : std::tan(a->sweep / 4);
  ctx->arcCurveMac = bulge == 0 ? 0 : UsiToMachine(&bulge, ctx->AngCurveToMac, ctx->AngCurveMacToIncr);
  return UsiExpand(ctx, PlotterOf(ctx)->arcT);
}

const FormatArcWriter kArcWriter = {&Line, &Native};

int SeparateHeader(UsiContext* ctx, int block) {
  // Without HpglSeparateHeader the block id is ignored and PlotterToolHead decides from unitHead
  // and the tool names. With it, the given block is printed for each toolpath, whether or not the
  // tool changed.
  if (!PlotterOf(ctx)->separateHeaders) return PlotterToolHead(ctx);
  return UsiExpandBlockId(ctx, block) && PlotterSpeed(ctx);
}

int SeparateTrailer(UsiContext* ctx, int block) {
  if (!PlotterOf(ctx)->separateHeaders) return PlotterToolTail(ctx);
  return PlotterEndClearance(ctx) && UsiExpandBlockId(ctx, block);
}

int LayerToolpathHeader(UsiContext* ctx) { return SeparateHeader(ctx, kHeadLayPcr); }
int JobToolpathHeader(UsiContext* ctx) { return SeparateHeader(ctx, kHeadTotPcr); }
int LayerToolpathTrailer(UsiContext* ctx) { return SeparateTrailer(ctx, kEndLayPcr); }
int JobToolpathTrailer(UsiContext* ctx) { return SeparateTrailer(ctx, kEndTotPcr); }
int JobLayerTrailer(UsiContext* ctx) {
  PlotterContext* p = PlotterOf(ctx);
  // PlotterSetup has filled lastLay in both cases, either from the EndTotLastLay keys or with a
  // copy of the ordinary block, so no fallback is needed here.
  if (ctx->lastLayer) return UsiExpandBlock(ctx, p->lastLayCount, p->lastLay);
  return UsiExpandBlockId(ctx, kEndTotLay);
}

// A program cut inside a toolpath ends and starts as a whole unit does, also where the unit
// groups a layer or the job: the pen is put away before the file closes and the next file selects
// it again.
int UnitTail(UsiContext* ctx) { return PlotterEndClearance(ctx) && UsiExpandBlockId(ctx, kEndPcr); }
int UnitHead(UsiContext* ctx) { return UsiExpandBlockId(ctx, kHeadPcr) && PlotterSpeed(ctx); }

int NewProgram(UsiContext* ctx) {
  // The tail has to be written while the old output is still open. A failure at any step returns 0
  // and leaves the later steps undone.
  if (!UnitTail(ctx)) return 0;
  if (!UsiCloseOutput(ctx)) return 0;
  return UsiOpenOutput(ctx);
}

// Splits the program after a record when an output limit is reached, or changes a worn tool.
int SplitOrWear(UsiContext* ctx) {
  // With TyUs other than 0, a program is split or a tool replaced inside a toolpath only when
  // TyMul is set.
  if (ctx->TyUs != 0 && !ctx->TyMul) return 1;
  double here[3];
  // The point is saved because the clearance in UnitTail overwrites ctx->last with the end or
  // tool-change position. PlotterPlunge needs the old point to resume the cut where it stopped.
  Copy(ctx->last, here);
  // Lines and bytes split on reaching their maximum, the block number only on passing it: with
  // Nmax = 100 the split comes at 101.
  if ((ctx->Nnbbctrl && ctx->unitLines >= ctx->Nnbbmax) || (ctx->Nnboctrl && ctx->unitBytes >= ctx->Nnbomax) ||
      (ctx->blockLimit && ctx->blockNumber > ctx->Nmax)) {
    return NewProgram(ctx) && UnitHead(ctx) && PlotterPlunge(ctx, here);
  }
  if (ctx->Lusictrl && ctx->cutLength >= ctx->remaining) {
    // Usage is saved before UsiSetupTool runs, and UnitHead comes after it, so that the header and
    // speed are printed with the newly set up tool's values.
    if (!UnitTail(ctx) || !UsiSaveToolUsage(ctx)) return 0;
    if (!UsiCloseOutput(ctx)) return 0;
    return UsiOpenOutput(ctx) && UsiSetupTool(ctx) && UnitHead(ctx) && PlotterPlunge(ctx, here);
  }
  return 1;
}

int Slice(UsiContext* ctx) {
  PlotterContext* p = PlotterOf(ctx);
  // Slots 2, 4 and 6 belong to PlotterPasses, which copies slot 2 into slot 6 after its pass. They
  // are borrowed for one template and put back below, also when a step fails.
  const double saved2 = ctx->userValue[2], saved4 = ctx->userValue[4], saved6 = ctx->userValue[6];
  double z = ctx->cur[2], y = ctx->cur[1];
  ctx->userValue[2] = std::fabs(UsiToMachine(&z, ctx->XyzVTM[2], ctx->XyzMTI[2]));
  // The record's Y fills the slot where PlotterPasses keeps the previous depth, so it is scaled as
  // a height, with the Z factors.
  ctx->userValue[6] = std::fabs(UsiToMachine(&y, ctx->XyzVTM[2], ctx->XyzMTI[2]));
  // Records count slices from 0 and the template from 1: a record value of 0 prints as 1, like the
  // first pass in PlotterPasses.
  ctx->userValue[4] = std::fabs(ctx->cur[0]) + 1;
  int ok = PlotterPenUp(ctx);
  // With TyMul each slice gets its own program. freshOutput is cleared by PlotterPlunge, so a
  // slice record that comes before any plunge stays in the file already open.
  if (ok && ctx->TyMul && !ctx->freshOutput) ok = NewProgram(ctx) && UnitHead(ctx);
  if (ok) ok = Expand(ctx, p->sliceT);
  ctx->userValue[2] = saved2;
  ctx->userValue[4] = saved4;
  ctx->userValue[6] = saved6;
  return ok;
}

}  // namespace

PlotterContext* PlotterOf(UsiContext* ctx) { return static_cast<PlotterContext*>(ctx->ext); }

int PlotterSetup(UsiContext* ctx, const char* file, const char* section) {
  PlotterContext* p = PlotterOf(ctx);
  if (!p) return 0;
  ctx->TyDri = 2;
  UsiFormatReadWords(ctx, &p->angMacToIncr);
  ProfReadString(section, "Mami0", file, "PU", p->penUpT, sizeof p->penUpT);
  ProfReadString(section, "Mami1", file, "PAx,y", p->moveT, sizeof p->moveT);
  // The move template is the default for cuts, so Mami1 has to be read first. With neither key
  // set, both are "PAx,y".
  ProfReadString(section, "Mami1-D", file, p->moveT, p->drawT, sizeof p->drawT);
  ProfReadString(section, "Mami2", file, "PD", p->penDownT, sizeof p->penDownT);
  ProfReadString(section, "Mami3", file, "VSf", p->speedT, sizeof p->speedT);
  ProfReadString(section, "Mami4", file, "AAi,j,a,0.1", p->arcT, sizeof p->arcT);
  ProfReadString(section, "Mami-0", file, "", p->beforeClrT, sizeof p->beforeClrT);
  ProfReadString(section, "Mami-1", file, "", p->afterClrT, sizeof p->afterClrT);
  ProfReadString(section, "SeqDefSliceSz", file, "", p->sliceT, sizeof p->sliceT);
  ProfReadSwitch(section, "NoDegAtEndPcr", file, 0, &p->noDegAtEndPcr);
  ProfReadSwitch(section, "NoDegAtEndCho", file, 0, &p->noDegAtEndCho);
  ProfReadSwitch(section, "HpglSeparateHeader", file, 0, &p->separateHeaders);
  int fuzzy = 0, lastSpec = 0;
  ProfReadSwitch(section, "BppFuzzy", file, 0, &fuzzy);
  // BppFuzzy leaves missing blocks empty. Otherwise they get HPGL defaults: IN initialises, PA
  // selects absolute coordinates, PU lifts the pen, SP with a number takes a pen and SP alone puts
  // it away.
  if (!fuzzy) {
    DefaultBlock(ctx, kHeadTot, "IN;PA;PU", nullptr);
    DefaultBlock(ctx, kHeadTotPcr, "SPt", nullptr);
    DefaultBlock(ctx, kEndTot, "SP", nullptr);
    DefaultBlock(ctx, kHeadLay, "IN;PA;PU", nullptr);
    DefaultBlock(ctx, kHeadLayPcr, "SPt", nullptr);
    DefaultBlock(ctx, kEndLay, "SP", nullptr);
    DefaultBlock(ctx, kHeadPcr, "IN;PA;PU", "SPt");
    DefaultBlock(ctx, kEndPcr, "SP", nullptr);
    // A tool change inside a layer or job unit takes the new tool's pen.
    DefaultBlock(ctx, kHeadCho, "SPt", nullptr);
  }
  ProfReadSwitch(section, "EndSpecForLastLay", file, 0, &lastSpec);
  std::memset(p->lastLay, 0, sizeof p->lastLay);
  if (lastSpec) {
    ProfReadNumberedStrings(section, "EndTotLastLayNb", file, kPlotterLastLayLines, "EndTotLastLaySz",
                            &p->lastLay[0][0], kUsiLineSize, &p->lastLayCount);
  } else {
    const UsiBlock& b = ctx->block[kEndTotLay];
    // This copy comes after the block defaults and is cut to the room in lastLay; lines beyond
    // kPlotterLastLayLines are dropped.
    p->lastLayCount = b.count < kPlotterLastLayLines ? b.count : kPlotterLastLayLines;
    for (int k = 0; k < p->lastLayCount; ++k) SetText(p->lastLay[k], kUsiLineSize, b.line[k]);
  }
  // The index ends each key: k = 2 reads VarMul2, VarAvp2, VarAv02 and VarSzf2. Missing keys give
  // a factor of 1 and a format without decimals.
  for (int k = 0; k < kUsiUserValues; ++k) {
    char key[24];
    std::snprintf(key, sizeof key, "VarMul%d", k);
    ProfReadDouble(section, key, file, 1, &ctx->userMul[k]);
    std::snprintf(key, sizeof key, "VarAvp%d", k);
    ProfReadSwitch(section, key, file, 0, &ctx->userFmt[k].keepPoint);
    std::snprintf(key, sizeof key, "VarAv0%d", k);
    ProfReadSwitch(section, key, file, 0, &ctx->userFmt[k].keepZeros);
    std::snprintf(key, sizeof key, "VarSzf%d", k);
    ProfReadFormat(ctx, key, "%.0f", kProfFormatReal, ctx->userFmt[k].format, sizeof ctx->userFmt[k].format);
  }
  // The pen number and colour name that "tn" and "tc" print for a toolpath with a colour tool
  // (the formats are checked with the core's).
  ProfReadString(section, "Tcsz0", file, "", ctx->colourFmt.first, sizeof ctx->colourFmt.first);
  ProfReadString(section, "Tcsz1", file, "", ctx->colourFmt.next, sizeof ctx->colourFmt.next);
  ProfReadString(section, "Tcszf", file, "%d", ctx->colourFmt.format, sizeof ctx->colourFmt.format);
  ProfReadInt(section, "TcIncr", file, 1, &ctx->TcIncr);
  ProfReadString(section, "Tsznf", file, "%s", ctx->Tsznf, sizeof ctx->Tsznf);
  ProfReadSwitch(section, "UseFfromColor", file, 0, &ctx->UseFfromColor);
  ProfReadSwitch(section, "UseTempoFromColor", file, 0, &ctx->UseTempoFromColor);
  PointPatternRead(ctx, &p->pattern);
  return 1;
}

int PlotterPenUp(UsiContext* ctx) {
  PlotterContext* p = PlotterOf(ctx);
  if (p->penUp) return 1;
  // The lift is worked out at the last X Y and height ZP, but ctx->last is left alone. Its Z still
  // holds the cutting depth, so the next PlotterMoveTo counts the lift in rapidLength.
  double q[3] = {ctx->last[0], ctx->last[1], ctx->ZP};
  UsiMoveToMachine(ctx, q);
  if (!Expand(ctx, p->penUpT)) return 0;
  p->penUp = 1;
  return 1;
}

int PlotterMoveTo(UsiContext* ctx, const double point[3]) {
  if (!PlotterPenUp(ctx)) return 0;
  double q[3];
  Copy(point, q);
  UsiMoveToMachine(ctx, q);
  if (!Expand(ctx, PlotterOf(ctx)->moveT)) return 0;
  // Travel across and travel in height are added separately: from (10, 20, -0.5) to (30, 20, 2)
  // this adds 20 + 2.5 = 22.5.
  ctx->rapidLength += Len2(q[0] - ctx->last[0], q[1] - ctx->last[1]) + std::fabs(q[2] - ctx->last[2]);
  Copy(q, ctx->last);
  return 1;
}

int PlotterPlunge(UsiContext* ctx, const double point[3]) {
  PlotterContext* p = PlotterOf(ctx);
  // The approach is made at ZP above the point, which also lifts a lowered pen first, so the tool
  // never crosses the sheet with the pen down.
  const double above[3] = {point[0], point[1], ctx->ZP};
  if (!PlotterMoveTo(ctx, above)) return 0;
  double q[3];
  Copy(point, q);
  UsiMoveToMachine(ctx, q);
  if (!Expand(ctx, p->penDownT)) return 0;
  p->penUp = 0;
  ctx->cutLength += std::fabs(q[2] - ctx->last[2]);
  Copy(q, ctx->last);
  ctx->freshOutput = 0;
  return 1;
}

int PlotterLineTo(UsiContext* ctx, const double point[3]) {
  double q[3];
  Copy(point, q);
  const int bits = UsiMoveToMachine(ctx, q);
  // A move in Z alone prints nothing and adds no cut length, but ctx->last still takes the new
  // height.
  if (bits & (kUsiBitX | kUsiBitY)) {
    if (!Expand(ctx, PlotterOf(ctx)->drawT)) return 0;
    ctx->cutLength += Len2(q[0] - ctx->last[0], q[1] - ctx->last[1]);
  }
  Copy(q, ctx->last);
  return 1;
}

int PlotterArcTo(UsiContext* ctx, const double end[3], const double centre[3], int kind) {
  return FormatArcTo(ctx, &kArcWriter, nullptr, end, centre, kind, PlotterOf(ctx)->angMacToIncr);
}

int PlotterClearance(UsiContext* ctx, const double position[3], int skipMove) {
  PlotterContext* p = PlotterOf(ctx);
  if (!PlotterPenUp(ctx) || !Expand(ctx, p->beforeClrT)) return 0;
  double q[3];
  Copy(position, q);
  if (!skipMove) {
    UsiMoveToMachine(ctx, q);
    if (!Expand(ctx, p->moveT)) return 0;
    // Unlike PlotterMoveTo, this counts the straight distance in space.
    ctx->rapidLength += Len3(q[0] - ctx->last[0], q[1] - ctx->last[1], q[2] - ctx->last[2]);
  } else {
    q[0] = ctx->last[0];  // the tool stays above its last X Y
    q[1] = ctx->last[1];
  }
  if (!Expand(ctx, p->afterClrT)) return 0;
  Copy(q, ctx->last);
  return 1;
}

int PlotterEndClearance(UsiContext* ctx) {
  PlotterContext* p = PlotterOf(ctx);
  // The unit's last toolpath goes to the end position, the others to the tool-change position.
  // Where a NoDeg switch suppresses the clearance, penUp is left unchanged and the next
  // PlotterPenUp prints the lift if it is still due.
  if (ctx->unitTail) return p->noDegAtEndPcr ? 1 : PlotterClearance(ctx, ctx->endPos, ctx->StayXyAtEnd);
  return p->noDegAtEndCho ? 1 : PlotterClearance(ctx, ctx->tchPos, ctx->StayXyAtCho);
}

int PlotterSpeed(UsiContext* ctx) {
  if (!ctx->Fwith) return 1;
  ctx->feed = ctx->feedWork;
  ctx->feedMac = ctx->feedWorkMac;
  return Expand(ctx, PlotterOf(ctx)->speedT);
}

int PlotterToolHead(UsiContext* ctx) {
  if (ctx->unitHead) return UsiExpandBlockId(ctx, kHeadPcr) && PlotterSpeed(ctx);
  // Inside a unit the tool-change block is printed only when the tool name differs from the
  // previous one, while the speed is repeated for each toolpath.
  if (!UsiSameText(ctx->toolName, ctx->prevToolName) && !UsiExpandBlockId(ctx, kHeadCho)) return 0;
  return PlotterSpeed(ctx);
}

// The pen stays in the holder between the toolpaths of one unit; the unit's end puts it away.
int PlotterToolTail(UsiContext* ctx) {
  if (!PlotterEndClearance(ctx)) return 0;
  return !ctx->unitTail || UsiExpandBlockId(ctx, kEndPcr);
}

namespace {

int Jump(UsiContext* ctx, double p[3]) { return PlotterPlunge(ctx, p); }
int Draw(UsiContext* ctx, double p[3]) { return PlotterLineTo(ctx, p); }

// Dwell and slice records, and codes the plotter does not know.
int Other(UsiContext* ctx, int code, int* pending, double point[3]) {
  switch (code) {
    case kCutraValue:
      // A dwell is reported in the log and writes no command to the output.
      UsiMessage(ctx, 1, "Dwell %.3f sec", ctx->cur[0]);
      return 1;
    case kCutraVertical:
      // A point still waiting for its pattern belongs to the slice before this record, so it is
      // drawn before Slice lifts the pen or starts a new program.
      if (*pending) {
        *pending = 0;
        if (!PlotterPointPattern(ctx, point)) return 0;
      }
      return Slice(ctx);
    case kCutraEnd:  // end of a trajectory: the next start record says where to go
      return 1;
    default:
      // An unknown code is reported and skipped; returning 1 lets the toolpath go on.
      UsiMessage(ctx, 1, UsiText(12), code);
      return 1;
  }
}

const PointLoopWriter kLoop = {&Jump, &Draw, &PlotterArcTo, &Other, &SplitOrWear, nullptr};

}  // namespace

int PlotterPointPattern(UsiContext* ctx, const double point[3]) {
  return PointPatternDraw(ctx, &kLoop, &PlotterOf(ctx)->pattern, point);
}

int PlotterToolpathLoop(UsiContext* ctx) { return PointRecordLoop(ctx, &kLoop, &PlotterOf(ctx)->pattern); }

int PlotterPasses(UsiContext* ctx) {
  ctx->userValue[0] = ctx->feedWorkMac;
  ctx->userValue[1] = ctx->feedPlungeMac;
  ctx->userValue[3] = std::fabs(ctx->ZPmac);
  ctx->userValue[4] = 1;
  ctx->userValue[5] = 0;
  ctx->userValue[6] = 0;
  // With TyZp at 1 or more, ZDmac = 0, deepZmac = -50 and passMac = 20 give passes at -20, -40 and
  // -50, the last one held at the final depth. With TyZp below 1 the start is already past
  // deepZmac, so there is one pass.
  double d = (ctx->TyZp >= 1 ? ctx->ZDmac : ctx->deepZmac) - ctx->passMac;
  // This reads one record ahead to see whether the toolpath brings its own slices. If so, a single
  // pass is made and Slice prints the slice template. The rewind in the loop gives the record
  // back.
  const int slices = UsiGetNextRecord(ctx) && ctx->code == kCutraVertical;
  for (int pass = 1;; ++pass) {
    if (!PlotterPenUp(ctx)) return 0;
    int last = 0;
    // A pass depth that is not a positive machine value would never reach the final depth.
    if (d <= ctx->deepZmac || slices || !(ctx->passMac > 0)) {
      d = ctx->deepZmac;
      last = 1;
    }
    ctx->userValue[2] = std::fabs(d);
    ctx->userValue[4] = pass;
    if (!slices && !Expand(ctx, PlotterOf(ctx)->sliceT)) return 0;
    if (CutraRewindPcr(ctx->pcr) != 1) {
      UsiSay(ctx, 3, ctx->pcrName, "Can't rewind");
      return 0;
    }
    if (!PlotterToolpathLoop(ctx)) return 0;
    // The next pass sees this depth as the previous one: for depths 20, 40 and 50, slot 6 holds 0,
    // 20 and 40.
    ctx->userValue[6] = ctx->userValue[2];
    d -= ctx->passMac;
    if (last) return 1;
  }
}

// The entries are matched by position, and many share one signature, so swapping two of them would
// still compile and print the wrong block.
const UsiFamily kPlotterFamily = {
    &InitTables,          &PlotterSetup,          &AfterPrepare,         nullptr,
    &UsiJobHeader,        &UsiJobTrailer,         &UsiJobLayerHeader,    &JobLayerTrailer,
    &JobToolpathHeader,   &JobToolpathTrailer,    &UsiLayerHeader,       &UsiLayerTrailer,
    &LayerToolpathHeader, &LayerToolpathTrailer,  &PlotterToolHead,      &PlotterToolTail,
    &PlotterPasses};

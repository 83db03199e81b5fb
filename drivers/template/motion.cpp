// The template motion writer, the shared pass loop and the block emitters.
#include "motion.h"

#include <cmath>

#include "driverapi.h"
#include "usicore.h"
#include "usiengine.h"
#include "usigeom.h"

namespace {

// Where a Z lies against the slab of the current pass. Both limits count as inside: with top 0 and
// bottom -1, Z 0 and Z -1 are inside, 0.1 is above and -1.5 is below.
enum Zone : int { kAbove, kInside, kBelow };

constexpr int kAxisBits = kUsiBitX | kUsiBitY | kUsiBitZ;

// More sections of a line or chords of an arc than this: the move lies far beyond any machine
// (a damaged toolpath record); writing it would not end.
constexpr double kMaxPieces = 1e6;

// Gives 0, the failure value of the motion functions, so that callers can return it directly.
int BeyondTheMachine(UsiContext* ctx) {
  UsiSay(ctx, 3, ctx->pcrName, "Move beyond the machine");
  return 0;
}

double Dist(const double a[3], const double b[3]) { return Len3(b[0] - a[0], b[1] - a[1], b[2] - a[2]); }

void Set(double p[3], double x, double y, double z) {
  p[0] = x;
  p[1] = y;
  p[2] = z;
}

int Emit(UsiContext* ctx, int slot) { return UsiExpand(ctx, ctx->templates->mami[slot]); }

// Makes the feed `mac` (machine value) the feed last chosen when it differs from it by more than
// Fegal, and writes the feed word then, or always when the word is not modal.
int ChooseFeed(UsiContext* ctx, double feed, double mac, int modal, int slot) {
  // A change within Fegal leaves feedMac alone, so small steps add up against the feed last
  // chosen: with Fegal 1 and 100 chosen, 100.8 is passed over but a following 101.6 is taken.
  if (std::fabs(mac - ctx->feedMac) > ctx->Fegal) {
    ctx->feed = feed;
    ctx->feedMac = mac;
    return Emit(ctx, slot);
  }
  return modal ? 1 : Emit(ctx, slot);
}

// An operation left null in a pass writer counts as done, so a writer fills in only the steps it
// needs.
int Invoke(int (*op)(UsiContext*), UsiContext* ctx) { return op ? op(ctx) : 1; }
int Invoke(int (*op)(UsiContext*, double*), UsiContext* ctx, double* p) { return op ? op(ctx, p) : 1; }

int BeginTemplatePass(UsiContext* ctx) {
  UsiClearPending(ctx);
  return 1;
}

// Runs after each record that UsiRunPass reads singly, also one that wrote nothing. The split
// comes first, and a tool change may follow it after the same record.
int TemplateAfterRecord(UsiContext* ctx) {
  const int reason = UsiSplitReason(ctx);
  if (reason != 0 && !UsiSplitProgram(ctx, reason)) return 0;
  if (ctx->Lusictrl && ctx->cutLength >= ctx->remaining && !UsiWornToolChange(ctx)) return 0;
  return 1;
}

const UsiPassWriter kTemplatePass = {BeginTemplatePass, UsiMoveTo, UsiLineTo, UsiArcTo, UsiFlushPending,
                                     TemplateAfterRecord, nullptr};

// Toolpath header of a grouped output: its block, or in turret mode after the unit's first
// toolpath the tool change when the tool differs.
int GroupedHeader(UsiContext* ctx, int block) {
  const UsiTemplates* t = ctx->templates;
  if (ctx->unitHead || !t->ToolTurretModal) return UsiExpandBlockId(ctx, block);
  if (ctx->toolNumber == t->lastTool) return 1;
  return UsiRetract(ctx, kUsiToToolChange) && UsiExpandBlockId(ctx, kEndCho) && UsiExpandBlockId(ctx, kHeadCho);
}

int GroupedTrailer(UsiContext* ctx, int block) {
  // In turret mode only the unit's last toolpath retracts and writes its block. lastTool is stored
  // in both modes, because GroupedHeader compares the next toolpath's tool with it.
  UsiTemplates* t = ctx->templates;
  int ok = 1;
  if (!t->ToolTurretModal)
    ok = UsiRetract(ctx, ctx->unitTail ? kUsiToEnd : kUsiToToolChange) && UsiExpandBlockId(ctx, block);
  else if (ctx->unitTail)
    ok = UsiRetract(ctx, kUsiToEnd) && UsiExpandBlockId(ctx, block);
  t->lastTool = ctx->toolNumber;
  return ok;
}

// A driver deliverable's family with the fill of its templates.
struct TemplateDriver {
  UsiFamily ops;  // first: the context's family pointer points here
  UsiTemplateFill fill;
};

// The setup hook receives only the context, so the fill is recovered from the family pointer:
// `ops` is the first member and shares the address of its TemplateDriver. This holds only for a
// family passed in by UsiRunTemplateDriver.
int SetupWithFill(UsiContext* ctx, const char* file, const char* section) {
  const TemplateDriver* d = reinterpret_cast<const TemplateDriver*>(ctx->family);
  return UsiReadTemplateSetup(ctx, file, section, d->fill);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Passes

int UsiStartIsNear(const UsiContext* ctx, const double p[3]) {
  // A cleaning pass never joins its start to the last position; UsiMoveTo then makes a full
  // approach.
  if (ctx->cleaningPass) return 0;
  for (int k = 0; k < 3; ++k)
    if (!(std::fabs(p[k] - ctx->last[k]) <= ctx->resolution[k])) return 0;
  return 1;
}

// Later tests override earlier ones, so 3 wins over 2 and 2 over 1; UsiSplitProgram treats only 3
// specially. Lines and bytes split on reaching their limit, the block number only beyond it: with
// Nmax 9999, block 9999 gives 0 and 10000 gives 3.
int UsiSplitReason(const UsiContext* ctx) {
  if (ctx->TyUs != 0 && ctx->TyMul != 1) return 0;
  int reason = 0;
  if (ctx->Nnbbctrl && ctx->unitLines >= ctx->Nnbbmax) reason = 1;
  if (ctx->Nnboctrl && ctx->unitBytes >= ctx->Nnbomax) reason = 2;
  if (ctx->blockLimit && ctx->blockNumber > ctx->Nmax) reason = 3;
  return reason;
}

// Clips the toolpath to the slab between sliceTop and sliceBottom: parts above are skipped, parts
// below are cut flat at the bottom. With top 0 and bottom -1, a line from Z 1 to Z -3 becomes a
// move to its crossing at Z 0, a cut to its crossing at Z -1 and a flat cut to the end's X and Y.
// Gives 1 when something lay below, so a deeper pass is due, 0 when nothing did, -1 on failure.
int UsiRunPass(UsiContext* ctx, const UsiPassWriter* w) {
  const double top = ctx->sliceTop, bottom = ctx->sliceBottom;
  auto zone = [top, bottom](double z) { return z > top ? kAbove : z < bottom ? kBelow : kInside; };
  double runPoints[kUsiRecordBlock][3], runZ[kUsiRecordBlock];
  // The run of a line cut in `state` (inside or below, the zone it stays in) to q (p before the
  // bottom level): q first, then the plain lines next in the block while they stay in that zone,
  // as their cuts (at the bottom level below it, runZ keeping their own Z). Gives the count.
  auto TakeRun = [&](UsiRecordBlock* b, int state, const double q[3], const double p[3]) {
    VecCopy(q, runPoints[0]);
    runZ[0] = p[2];
    // n also counts q, whose record was read before the run, so it is one more than the block
    // lines used: if two lines fit and the third leaves the zone, n is 3 and reading resumes at
    // from + 2.
    const int from = b->next;
    const int taken = UsiTakeLines(ctx, b, runPoints + 1, kUsiRecordBlock - 1);
    int n = 1;
    for (; n <= taken && zone(runPoints[n][2]) == state; ++n) {
      runZ[n] = runPoints[n][2];
      if (state == kBelow) runPoints[n][2] = bottom;
    }
    b->next = from + n - 1;  // the first one out of the zone and the rest are read again
    return n;
  };
  // Zone and previous point start from the tool's position, for a toolpath whose first move is not
  // a start record.
  int state = zone(ctx->last[2]);
  double prev[3];
  VecCopy(ctx->last, prev);
  int wentBelow = 0;
  if (!Invoke(w->beginPass, ctx)) return -1;
  double p[3], q[3], r[3], c[3];
  // A writer of runs of lines reads the records in blocks.
  UsiRecordBlock block;
  const bool runs = w->lineRun != nullptr;
  while (runs ? UsiReadRecord(ctx, &block) : UsiGetNextRecord(ctx)) {
    const int code = ctx->code;
    VecCopy(ctx->cur, p);
    int ok = 1;
    if (code == kCutraStart) {
      state = zone(p[2]);
      // A start above the slab writes nothing; the tool is brought in later, where a line first
      // crosses the top level.
      if (state != kAbove) {
        Set(q, p[0], p[1], state == kBelow ? bottom : p[2]);
        wentBelow |= state == kBelow;
        ok = Invoke(w->moveTo, ctx, q);
      }
      // prev keeps the toolpath's own Z, not the clamped one of q, since the next crossings are
      // worked out on the real segment.
      VecCopy(p, prev);
    } else if (code == kCutraLine || code == kCutraArcCw || code == kCutraArcCcw) {
      const int to = zone(p[2]);
      // The crossings of the straight segment prev-p with the top and bottom levels.
      double atTop[3] = {0, 0, top}, atBottom[3] = {0, 0, bottom};
      // Only levels between two different zones are computed, so the segment's ends differ in Z
      // whenever LineAtZ is called.
      if (state != to) {
        if (state == kAbove || to == kAbove) LineAtZ(prev, p, atTop);
        if (state == kBelow || to == kBelow) LineAtZ(prev, p, atBottom);
      }
      Set(q, p[0], p[1], to == kBelow ? bottom : p[2]);
      if (state == to && state != kAbove) {
        // The cut itself, inside or at the bottom level: an arc stays an arc there.
        if (code == kCutraLine && runs) {
          // This line and the plain lines after it in the block while they stay in its zone, at
          // once; each is followed by the writer's step after a record, as below.
          const int n = TakeRun(&block, state, q, p);
          const int done = w->lineRun(ctx, runPoints, n);
          if (done < 1 || done > n) return -1;
          // The writer may stop early; the lines it did not take go back to the block. With n 5
          // and done 3, next steps back by 2.
          block.next -= n - done;
          Set(p, runPoints[done - 1][0], runPoints[done - 1][1], runZ[done - 1]);
          // The record last used, as reading it would leave it.
          VecCopy(p, ctx->cur);
          ctx->code = kCutraLine;
          VecCopy(p, prev);
          continue;
        }
        if (code == kCutraLine || !w->arcTo) {
          ok = Invoke(w->lineTo, ctx, q);
        } else {
          // The centre takes the Z of the clamped end, which keeps the arc flat at the level being
          // cut.
          Set(c, ctx->curCentre[0], ctx->curCentre[1], q[2]);
          ok = w->arcTo(ctx, q, c, code);
        }
      } else if (state == kInside) {
        // Leaving through the top ends the cut at the crossing. Leaving through the bottom cuts to
        // the crossing and then on at the bottom level.
        VecCopy(to == kBelow ? atBottom : atTop, r);
        ok = Invoke(w->lineTo, ctx, r) && (to == kAbove || Invoke(w->lineTo, ctx, q));
      } else if (state == kBelow) {
        ok = Invoke(w->lineTo, ctx, atBottom) &&
             (to == kAbove ? Invoke(w->lineTo, ctx, atTop) : Invoke(w->lineTo, ctx, q));
      } else if (to != kAbove) {  // from above
        // The approach goes to the point where the segment enters the slab, not to the record's
        // end, so that the part above costs no cutting.
        ok = Invoke(w->moveTo, ctx, atTop) && (to == kInside || Invoke(w->lineTo, ctx, atBottom)) &&
             Invoke(w->lineTo, ctx, q);
      }
      wentBelow |= to == kBelow;
      state = to;
      VecCopy(p, prev);
    }
    // Any other record (a carried value, a slice record, the end of a trajectory, an unknown
    // code) is no move of the template writers: passed over.
    if (!ok || !Invoke(w->afterRecord, ctx)) return -1;
  }
  // For the template writer this writes the move still held; the next pass begins by clearing held
  // moves and would lose it.
  if (!Invoke(w->endPass, ctx)) return -1;
  // A record that could not be used (matrix or circular-axis refusal) ends the toolpath's passes;
  // the core finishes the unit and fails the run.
  return ctx->recordFailed ? 0 : wentBelow;
}

// Steps the slab down from ZD to ZF and replays the toolpath for each. With ZD 0, passDepth 1 and
// ZF -2.5 the slabs are 0 to -1, -1 to -2 and -2 to -2.5. It stops sooner when a pass finds
// nothing below its bottom.
int UsiRunPasses(UsiContext* ctx, const UsiPassWriter* w) {
  const double step = ctx->passDepth;
  ctx->sliceTop = ctx->ZD + step;
  ctx->sliceBottom = ctx->ZD;
  ctx->cleaningPass = 0;
  int result = 1;
  bool lastSlice = false;
  while (result == 1 && !lastSlice) {
    ctx->sliceTop = ctx->sliceBottom;
    ctx->sliceBottom -= step;
    // A pass depth that is not above 0 would never reach ZF: one pass down to it.
    if (!(step > 0) || ctx->sliceBottom <= ctx->ZF) {
      lastSlice = true;
      ctx->sliceBottom = ctx->ZF;
      // With CleaningZ the pass that reaches ZF covers the whole depth from ZD instead of the last
      // slab only.
      if (ctx->CleaningZ) {
        ctx->sliceTop = ctx->ZD;
        ctx->cleaningPass = 1;
      }
    }
    // Each pass reads the records from the first one again.
    if (CutraRewindPcr(ctx->pcr) != 1) {
      UsiSay(ctx, 3, ctx->pcrName, "Can't rewind");
      return 0;
    }
    result = UsiRunPass(ctx, w);
  }
  // A pass result of 0 only means that no deeper pass is due, so it counts as success here; -1
  // alone is failure.
  return result == -1 ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// Block emitters

int UsiJobHeader(UsiContext* ctx) { return UsiExpandBlockId(ctx, kHeadTot); }
int UsiJobLayerHeader(UsiContext* ctx) { return UsiExpandBlockId(ctx, kHeadTotLay); }
int UsiJobToolpathHeader(UsiContext* ctx) { return GroupedHeader(ctx, kHeadTotPcr); }
int UsiJobToolpathTrailer(UsiContext* ctx) { return GroupedTrailer(ctx, kEndTotPcr); }
int UsiJobLayerTrailer(UsiContext* ctx) { return UsiExpandBlockId(ctx, kEndTotLay); }
int UsiJobTrailer(UsiContext* ctx) { return UsiExpandBlockId(ctx, kEndTot); }
int UsiLayerHeader(UsiContext* ctx) { return UsiExpandBlockId(ctx, kHeadLay); }
int UsiLayerToolpathHeader(UsiContext* ctx) { return GroupedHeader(ctx, kHeadLayPcr); }
int UsiLayerToolpathTrailer(UsiContext* ctx) { return GroupedTrailer(ctx, kEndLayPcr); }
int UsiLayerTrailer(UsiContext* ctx) { return UsiExpandBlockId(ctx, kEndLay); }
int UsiToolpathHeader(UsiContext* ctx) { return UsiExpandBlockId(ctx, kHeadPcr); }
// Also ends a program in the middle of a toolpath, for UsiSplitProgram and UsiWornToolChange. The
// tool is retracted before the block's lines are written.
int UsiToolpathTrailer(UsiContext* ctx) {
  return UsiRetract(ctx, kUsiToEnd) && UsiExpandBlockId(ctx, kEndPcr);
}

// ---------------------------------------------------------------------------------------------
// The template motion writer

int UsiToolpathBody(UsiContext* ctx) { return UsiRunPasses(ctx, &kTemplatePass); }

// Uses the sliceTop and sliceBottom already in the context and passes on the result of UsiRunPass,
// where 0 is not a failure but -1 is.
int UsiSlicePass(UsiContext* ctx) { return UsiRunPass(ctx, &kTemplatePass); }

// A start within the axis resolutions of the last position is cut to directly, which saves a lift
// and a plunge.
int UsiMoveTo(UsiContext* ctx, double p[3]) {
  return UsiStartIsNear(ctx, p) ? UsiLineTo(ctx, p) : UsiApproach(ctx, p);
}

// Brings the tool to p in steps: up to ZP if it is lower, across at that height, down in rapid to
// h, then plunge. Each step reads ctx->last, which the one before has updated, so their order
// matters.
int UsiApproach(UsiContext* ctx, const double p[3]) {
  const UsiTemplates* t = ctx->templates;
  if (!UsiFlushPending(ctx)) return 0;
  const char* across = t->mami[kMamiAcross];
  const char* rise = t->mami[kMamiRise];
  const char* descend = t->mami[kMamiDescend];
  // The first approach of an output uses its own copies of three templates, and opt[2] may drop
  // its opening text.
  if (ctx->freshOutput) {
    if (!t->opt[2] && !Emit(ctx, kMamiApproachStart)) return 0;
    ctx->freshOutput = 0;
    across = t->firstMami[0];
    rise = t->firstMami[1];
    descend = t->firstMami[2];
  } else if (!Emit(ctx, kMamiApproachStart)) {
    return 0;
  }
  double q[3];
  if (ctx->TyDri == 4 || t->opt[0]) {
    VecCopy(p, q);
    if (!UsiRapidTo(ctx, q, t->mami[kMamiDirect])) return 0;
  } else {
    if (ctx->last[2] < ctx->ZP) {
      Set(q, ctx->last[0], ctx->last[1], ctx->ZP);
      if (!UsiRapidTo(ctx, q, rise)) return 0;
    }
    Set(q, p[0], p[1], ctx->last[2]);
    if (!UsiRapidTo(ctx, q, across)) return 0;
    const double z = ctx->last[2];
    // Height where the rapid descent ends and the plunge begins. With sliceTop -1, ZG 0.5, the
    // tool at Z 5 and p at Z -2, h is -0.5: rapid to -0.5, plunge to -2. When h is not strictly
    // between the two heights, the plunge covers the whole way.
    const double h = (ctx->ZaWithZg ? p[2] : ctx->sliceTop) + ctx->ZG;
    if (h > std::fmin(p[2], z) && h < std::fmax(p[2], z)) {
      Set(q, p[0], p[1], h);
      if (!UsiRapidTo(ctx, q, descend)) return 0;
    }
    if (!Emit(ctx, kMamiBeforePlunge)) return 0;
    VecCopy(p, q);
    if (!UsiPlungeTo(ctx, q, t->mami[kMamiDirect])) return 0;
  }
  return Emit(ctx, kMamiApproachEnd);
}

int UsiRetract(UsiContext* ctx, int target) {
  const UsiTemplates* t = ctx->templates;
  if (!UsiFlushPending(ctx) || !Emit(ctx, kMamiRetractStart)) return 0;
  const double* pos = target == kUsiToEnd ? ctx->endPos : ctx->tchPos;
  double q[3];
  if (ctx->TyDri == 4 || t->opt[1]) {
    VecCopy(pos, q);
    if (!UsiRapidTo(ctx, q, t->mami[kMamiRetractAcross])) return 0;
  } else {
    // Lifts at the old X and Y before travelling across. The single-move branch above goes
    // straight to pos and does not look at the StayXy switches.
    Set(q, ctx->last[0], ctx->last[1], pos[2]);
    if (!UsiRapidTo(ctx, q, t->mami[kMamiRetractUp])) return 0;
    const int stay = target == kUsiToEnd ? ctx->StayXyAtEnd : ctx->StayXyAtCho;
    if (!stay) {
      Set(q, pos[0], pos[1], ctx->last[2]);
      if (!UsiRapidTo(ctx, q, t->mami[kMamiRetractAcross])) return 0;
    }
  }
  return Emit(ctx, kMamiRetractEnd);
}

int UsiRapidTo(UsiContext* ctx, double p[3], const char* text) {
  const int bits = UsiMoveToMachine(ctx, p);
  // With XyzRm set, a move that changes no axis is not written, but `last` is still set to p
  // below.
  if ((bits & kAxisBits) || !ctx->XyzRm) {
    if (!UsiRapidFeedWord(ctx) || !UsiExpand(ctx, text)) return 0;
    ctx->rapidLength += Dist(ctx->last, p);
  }
  VecCopy(p, ctx->last);
  return 1;
}

// The plunge counts towards cutLength, which TemplateAfterRecord compares with the tool's
// remaining life; rapid moves go to rapidLength instead.
int UsiPlungeTo(UsiContext* ctx, double p[3], const char* text) {
  const int bits = UsiMoveToMachine(ctx, p);
  if ((bits & kAxisBits) || !ctx->XyzTm) {
    if (ctx->Fwith && !ChooseFeed(ctx, ctx->feedPlunge, ctx->feedPlungeMac, ctx->Ftmodal, kMamiFeed)) return 0;
    if (!UsiExpand(ctx, text)) return 0;
    ctx->cutLength += Dist(ctx->last, p);
  }
  VecCopy(p, ctx->last);
  return 1;
}

int UsiRapidFeedWord(UsiContext* ctx) {
  if (!ctx->Fwith || !ctx->Favr) return 1;
  return ChooseFeed(ctx, ctx->feedRapidZ, ctx->feedRapidZMac, ctx->Frmodal, kMamiRapidFeed);
}

// Level and rising moves take the work feed. Falling ones take the plunge feed when Z alone
// changes and the ramp feed when X or Y changes too.
int UsiFeedWord(UsiContext* ctx, double zChange, int bits) {
  if (!ctx->Fwith) return 1;
  if (zChange >= 0) return ChooseFeed(ctx, ctx->feedWork, ctx->feedWorkMac, ctx->Ftmodal, kMamiFeed);
  if ((bits & kAxisBits) == kUsiBitZ)
    return ChooseFeed(ctx, ctx->feedPlunge, ctx->feedPlungeMac, ctx->Ftmodal, kMamiFeed);
  return ChooseFeed(ctx, ctx->feedRamp, ctx->feedRampMac, ctx->Ftmodal, kMamiFeed);
}

int UsiEmitFeedMove(UsiContext* ctx, int bits, int position) {
  // Both tables are indexed by the run position, so their order must follow the values of the
  // kUsiRun constants.
  static const int kWithZ[4] = {kMamiCutZ, kMamiRunStartCutZ, kMamiRunCutZ, kMamiRunEndCutZ};
  static const int kInPlane[4] = {kMamiCut, kMamiRunStartCut, kMamiRunCut, kMamiRunEndCut};
  const bool z = (bits & kUsiBitZ) != 0;
  if (!UsiFeedWord(ctx, z ? ctx->macDelta[2] : 0, bits)) return 0;
  return Emit(ctx, (z ? kWithZ : kInPlane)[position]);
}

// Keeps the machine-side values of one move, so that it can be written after a later move has been
// computed. UsiLoadMove restores the same fields; the two must stay in step.
void UsiSaveMove(const UsiContext* ctx, UsiMoveState* s) {
  for (int k = 0; k < 3; ++k) {
    s->macPos[k] = ctx->macPos[k];
    s->macDelta[k] = ctx->macDelta[k];
    s->macChanged[k] = ctx->macChanged[k];
    s->turnPos[k] = ctx->turnPos[k];
  }
  s->turns = ctx->turns;
  s->rotDir = ctx->rotDir;
}

void UsiLoadMove(UsiContext* ctx, const UsiMoveState& s) {
  for (int k = 0; k < 3; ++k) {
    ctx->macPos[k] = s.macPos[k];
    ctx->macDelta[k] = s.macDelta[k];
    ctx->macChanged[k] = s.macChanged[k];
    ctx->turnPos[k] = s.turnPos[k];
  }
  ctx->turns = s.turns;
  ctx->rotDir = s.rotDir;
}

void UsiClearPending(UsiContext* ctx) { ctx->templates->move = UsiPendingMove(); }

// Writes the held move, if there is one, as the end of its run or as a single move. It must run
// before anything else is written, or the output would be out of order.
int UsiFlushPending(UsiContext* ctx) {
  UsiPendingMove& m = ctx->templates->move;
  if (!m.pending) return 1;
  const int position = m.runOpen ? kUsiRunEnd : kUsiRunNone;
  m.pending = 0;
  m.runOpen = 0;
  UsiMoveState current;
  // The held move's values are loaded just for writing; the present ones return afterwards, so the
  // next move starts from the true position.
  UsiSaveMove(ctx, &current);
  UsiLoadMove(ctx, m.state);
  const int ok = UsiEmitFeedMove(ctx, m.bits, position);
  UsiLoadMove(ctx, current);
  return ok;
}

// With mayJoin 0 the move is written at once. Otherwise it is held until the next one shows
// whether the run goes on, so the output lags one move behind ctx->last.
int UsiFeedTo(UsiContext* ctx, double p[3], int mayJoin) {
  if (!mayJoin) {
    if (!UsiFlushPending(ctx)) return 0;
    const int bits = UsiMoveToMachine(ctx, p);
    if (bits & kAxisBits) {
      if (!UsiEmitFeedMove(ctx, bits, kUsiRunNone)) return 0;
      ctx->cutLength += Dist(ctx->last, p);
    }
    VecCopy(p, ctx->last);
    return 1;
  }
  const int bits = UsiMoveToMachine(ctx, p);
  if (!(bits & kAxisBits)) {
    VecCopy(p, ctx->last);
    return 1;
  }
  // Three moves in one direction: the first is held, the second causes it to be written as a run
  // start, the third causes the second to be written as inside, and a flush writes the third as
  // the end.
  UsiPendingMove& m = ctx->templates->move;
  UsiPendingMove next;
  next.pending = 1;
  UsiSaveMove(ctx, &next.state);
  VecCopy(p, next.target);
  VecCopy(ctx->last, next.start);
  next.bits = bits;
  VecCopy(ctx->macDelta, next.vec);
  next.len = Len3(next.vec[0], next.vec[1], next.vec[2]);
  int ok = 1;
  if (!m.pending) {
    next.runOpen = m.runOpen;
    m = next;
  } else {
    // The held move is written now that the turn to this one is known.
    const double turn = VecDot(m.vec, next.vec) / (m.len * next.len);
    // turn is the cosine of the angle between the two moves: 1 straight on, about 0.996 at 5
    // degrees, 0 at a right angle. Above curveCos the run continues.
    int position;
    if (turn > ctx->templates->curveCos) {
      position = m.runOpen ? kUsiRunInside : kUsiRunStart;
      next.runOpen = 1;
    } else {
      position = m.runOpen ? kUsiRunEnd : kUsiRunNone;
      next.runOpen = 0;
    }
    // The slot is taken by the new move before the old one is written, so the old one is copied
    // out first.
    const UsiPendingMove held = m;
    m = next;
    UsiLoadMove(ctx, held.state);
    ok = UsiEmitFeedMove(ctx, held.bits, position);
    UsiLoadMove(ctx, next.state);
  }
  // The length is counted when the move is accepted, even though its text may still be held.
  ctx->cutLength += Dist(ctx->last, p);
  VecCopy(p, ctx->last);
  return ok;
}

int UsiLineTo(UsiContext* ctx, double p[3]) {
  const UsiTemplates* t = ctx->templates;
  const double d = Dist(ctx->last, p);
  if (!t->opt[3]) return UsiFeedTo(ctx, p, d <= t->shortSegment);
  const double s = t->sectionLength;
  const double m = std::floor(d / s);
  // Written as a negation so that NaN stops here too: a section length of 0 gives infinity or NaN.
  if (!(m <= kMaxPieces)) return BeyondTheMachine(ctx);
  if (t->opt[4] != 1 && m > 2) {
    double a[3], q[3];
    // The start is copied because each UsiFeedTo moves ctx->last, while the fractions refer to the
    // whole line.
    VecCopy(ctx->last, a);
    auto at = [&](double f) {
      Set(q, a[0] + (p[0] - a[0]) * f, a[1] + (p[1] - a[1]) * f, a[2] + (p[2] - a[2]) * f);
      return UsiFeedTo(ctx, q, 1);
    };
    // Mode 2 cuts off one section at each end, other modes divide evenly. For a line of 10 with
    // sections of 3, m is 3: mode 2 puts points at 3 and 7, the others at 3.33 and 6.67.
    if (t->opt[4] == 2) {
      if (!at(s / d) || !at(1 - s / d)) return 0;
    } else {
      const int n = static_cast<int>(m);
      for (int k = 1; k < n; ++k)
        if (!at(static_cast<double>(k) / n)) return 0;
    }
  }
  return UsiFeedTo(ctx, p, 1);
}

int UsiArcTo(UsiContext* ctx, double e[3], double c[3], int kind) {
  ArcInfo arc;
  ArcGeometry(ctx->last, e, c, kind, &arc);
  const double sweep = std::fabs(arc.sweep);
  if (sweep > 4.7) {
    if (sweep < 6.2) UsiMessage(ctx, 0, " Alpha  [%f\u00b0] > [%f\u00b0] ", sweep * 57.29577951, 4.7 * 57.29577951);
    return UsiFeedTo(ctx, e, 1);
  }
  if (ctx->VTA || !(arc.radius > ctx->RayMin && arc.radius < ctx->RayMax) || !(arc.length > ctx->RcurvMin) ||
      sweep < ctx->AsomMin) {
    // Chords.
    double radius = arc.radius;
    if (ctx->cylinder && ctx->localRadius < radius) radius = ctx->localRadius;
    // Chord length from the sine of half its angle: radius 10 and chordSin 0.05 give 1. It is then
    // held between AVM and AVMA, with AVMA applied last.
    double chord = 2 * radius * ctx->templates->chordSin;
    if (chord < ctx->AVM) chord = ctx->AVM;
    if (chord > ctx->AVMA) chord = ctx->AVMA;
    int n = 0;
    const double step = ArcSteps(radius, arc.sweep, ctx->AVM, chord, ctx->AF, &n);
    if (n > kMaxPieces) return BeyondTheMachine(ctx);
    double q[3];
    // Stops one short of n: the last chord goes to e itself, so no rounding error is left at the
    // arc's end.
    for (int k = 1; k < n; ++k) {
      const double a = arc.startAngle + k * step;
      Set(q, c[0] + arc.radius * std::cos(a), c[1] + arc.radius * std::sin(a), e[2]);
      if (!UsiFeedTo(ctx, q, 1)) return 0;
    }
    return UsiFeedTo(ctx, e, 1);
  }
  // The held line comes before the arc in the program, so it is written before the arc's values
  // are computed.
  if (!UsiFlushPending(ctx)) return 0;
  double centre[2] = {c[0], c[1]};
  const int bits = UsiArcToMachine(ctx, centre, e);
  if (bits & (kUsiBitX | kUsiBitY)) {
    if (!UsiFeedWord(ctx, ctx->macDelta[2], bits)) return 0;
    UsiSetArcValues(ctx, arc.radius, arc.sweep, arc.startAngle, arc.endAngle);
    if (!Emit(ctx, kind == kCutraArcCw ? kMamiArcCw : kMamiArcCcw)) return 0;
    ctx->cutLength += arc.length;
  }
  VecCopy(e, ctx->last);
  return 1;
}

int UsiSplitProgram(UsiContext* ctx, int reason) {
  UsiTemplates* t = ctx->templates;
  // When only the block numbers have run out and loop lines exist, they are written and numbering
  // restarts from Nmin in the same output, with no retraction.
  if (reason == 3 && t->loopCount >= 1) {
    if (!UsiExpandBlock(ctx, t->loopCount, t->loop)) return 0;
    ctx->blockNumber = ctx->Nmin;
    ctx->blockRep = 0;
    return 1;
  }
  double at[3];
  // The trailer's retraction changes ctx->last, so the place to resume at is saved first; the
  // approach in the new output returns there.
  VecCopy(ctx->last, at);
  if (!UsiToolpathTrailer(ctx)) return 0;
  if (!UsiCloseOutput(ctx)) return 0;
  return UsiOpenOutput(ctx) && UsiToolpathHeader(ctx) && UsiApproach(ctx, at);
}

int UsiWornToolChange(UsiContext* ctx) {
  double at[3];
  VecCopy(ctx->last, at);
  int ok;
  // Grouped output, or TyCut 0, changes the tool within the same program; otherwise the program is
  // closed and another opened. Either way the usage is saved before UsiSetupTool runs.
  if (ctx->TyUs != 0 || !ctx->TyCut) {
    ok = UsiRetract(ctx, kUsiToToolChange) && UsiExpandBlockId(ctx, kEndCho) && UsiSaveToolUsage(ctx) &&
         UsiSetupTool(ctx) && UsiExpandBlockId(ctx, kHeadCho);
  } else {
    ok = UsiToolpathTrailer(ctx) && UsiSaveToolUsage(ctx);
    if (ok) {
      ok = UsiCloseOutput(ctx) && UsiOpenOutput(ctx) && UsiSetupTool(ctx) && UsiToolpathHeader(ctx);
    }
  }
  return ok && UsiApproach(ctx, at);
}

int UsiTemplateAfterPrepare(UsiContext* ctx) {
  // Block numbers limit a program only when Nmin to Nmax is a real range; with equal values reason
  // 3 never arises.
  ctx->blockLimit = ctx->Nmin < ctx->Nmax;
  return 1;
}

UsiFamily UsiTemplateFamily(int (*setup)(UsiContext*, const char*, const char*)) {
  // Zeroed first, so every operation not assigned below stays null.
  UsiFamily f{};
  f.initTables = UsiInitTemplates;
  f.setup = setup;
  f.afterPrepare = UsiTemplateAfterPrepare;
  f.jobHeader = UsiJobHeader;
  f.jobTrailer = UsiJobTrailer;
  f.jobLayerHeader = UsiJobLayerHeader;
  f.jobLayerTrailer = UsiJobLayerTrailer;
  f.jobToolpathHeader = UsiJobToolpathHeader;
  f.jobToolpathTrailer = UsiJobToolpathTrailer;
  f.layerHeader = UsiLayerHeader;
  f.layerTrailer = UsiLayerTrailer;
  f.layerToolpathHeader = UsiLayerToolpathHeader;
  f.layerToolpathTrailer = UsiLayerToolpathTrailer;
  f.toolpathHeader = UsiToolpathHeader;
  f.toolpathTrailer = UsiToolpathTrailer;
  f.toolpathBody = UsiToolpathBody;
  return f;
}

int UsiRunTemplateDriver(UsiTemplateFill fill, const char* machineFile, const char* section, Job* job) {
  // The context's family pointer refers to this local object, so it must outlive the UsiRun call
  // and must not be kept after it.
  const TemplateDriver driver{UsiTemplateFamily(SetupWithFill), fill};
  return UsiRun(&driver.ops, machineFile, section, job);
}

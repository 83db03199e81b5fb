// The ISO G-code motion writer: moves composed from word schemes, approaches and retracts, the
// block lists around job, layer and toolpath, program splits and tool changes on wear, and the
// passes of a toolpath.
#include <bit>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "driverapi.h"
#include "isodriver.h"
#include "isokeys.h"
#include "motion.h"
#include "usicore.h"
#include "usiengine.h"
#include "usigeom.h"

namespace {

enum MoveKind : int { kRapidMove, kCorrected, kWorkMove, kArcMove };

constexpr int kAxisBits = kUsiBitX | kUsiBitY | kUsiBitZ;
constexpr double kRadToDeg = 57.29577951;
constexpr double kArcLimit = 4.7;         // larger sweeps are written as a straight move
constexpr double kArcWarnLimit = 6.2;     // below it, with a warning
constexpr double kArcLimitDegrees = 269.290164;

double Dist(const double a[3], const double b[3]) { return Len3(b[0] - a[0], b[1] - a[1], b[2] - a[2]); }

bool IsSchemeLetter(char c) {
  switch (c) {
    case 'g': case 'x': case 'y': case 'z': case 'i': case 'j': case 'r': case 'f': return true;
    default: return false;
  }
}

// The G word the engine writes for the next line.
void SetMotion(UsiContext* ctx, int motion) {
  IsoExt(ctx)->motion = motion;
  ctx->Gini = motion;  // the engine writes the G word of Gini
}

// Makes a feed the current one when it differs from it by more than Fegal; 1 when the feed word
// is to be written (always when the word is not modal).
bool ChooseFeed(UsiContext* ctx, double feed, double mac, int modal) {
  if (std::fabs(mac - ctx->feedMac) > ctx->Fegal) {
    ctx->feed = feed;
    ctx->feedMac = mac;
    return true;
  }
  return !modal;
}

// The feed word of a move whose target `p` has been snapped (bits: the changed axes).
[[gnu::always_inline]] inline bool FeedWord(UsiContext* ctx, MoveKind kind, int bits, const double p[3]) {
  if (!ctx->Fwith) return false;
  const IsoContext* iso = IsoExt(ctx);
  if (kind == kRapidMove || kind == kCorrected) {
    if (!ctx->Favr) return false;
    if ((bits & kAxisBits) == kUsiBitZ) return ChooseFeed(ctx, ctx->feedRapidZ, ctx->feedRapidZMac, ctx->Frmodal);
    return ChooseFeed(ctx, ctx->feedRapid, ctx->feedRapidMac, ctx->Frmodal);
  }
  if (kind == kArcMove) return ChooseFeed(ctx, ctx->feedWork, ctx->feedWorkMac, ctx->Ftmodal);
  const bool descends = p[2] < ctx->last[2];
  const bool plunge = descends && (bits & kAxisBits) == kUsiBitZ;
  if (!plunge && ctx->cylinder && iso->FCylTang && !iso->cylinder && ctx->feedWork > 0) {
    // The feed of the machine axes: the machine-unit change covered in the time the tool needs
    // for the distance at the work feed.
    const double time = Dist(ctx->last, p) / ctx->feedWork;
    if (time > 0) {
      double mac = Len3(ctx->macDelta[0], ctx->macDelta[1], ctx->macDelta[2]) / time * iso->FTimeUnit;
      if (mac < ctx->feedMinMac) mac = ctx->feedMinMac;
      if (mac > ctx->feedMaxMac) mac = ctx->feedMaxMac;
      return ChooseFeed(ctx, ctx->FtoMac != 0 ? mac / ctx->FtoMac : ctx->feedWork, mac, ctx->Ftmodal);
    }
  }
  if (plunge) return ChooseFeed(ctx, ctx->feedPlunge, ctx->feedPlungeMac, ctx->Ftmodal);
  if (descends) return ChooseFeed(ctx, ctx->feedRamp, ctx->feedRampMac, ctx->Ftmodal);
  return ChooseFeed(ctx, ctx->feedWork, ctx->feedWorkMac, ctx->Ftmodal);
}

bool Incremental(const IsoContext* iso, MoveKind kind) {
  return kind == kRapidMove || kind == kCorrected ? iso->XyzRi : iso->XyzTi;
}

// The words of one move: bit n set when the scheme's letter at n is written, the G word and the
// feed word as `g` and `f` decide.
unsigned SchemeMask(const UsiContext* ctx, const char* scheme, MoveKind kind, int bits, int withZ, bool g, bool f) {
  const IsoContext* iso = static_cast<const IsoContext*>(ctx->ext);
  int modal = 0;
  switch (kind) {
    case kRapidMove:
    case kCorrected: modal = ctx->XyzRm; break;
    case kWorkMove: modal = ctx->XyzTm; break;
    case kArcMove: modal = iso->XyzIjkM; break;
  }
  const bool arc = kind == kArcMove;
  unsigned mask = 0;
  for (int n = 0; scheme[n]; ++n) {
    bool put = false;
    switch (scheme[n]) {
      case 'g':
        put = g;
        break;
      case 'x':
      case 'y':
      case 'z': {
        const int k = scheme[n] - 'x';
        const bool changed = (bits & (1 << k)) != 0;
        if (arc && k == 2) put = withZ && changed;
        else if (kind == kCorrected && k == 2) put = true;
        else put = changed || !modal;
        break;
      }
      case 'i':
      case 'j':
        put = arc && iso->AEC && ((bits & (scheme[n] == 'i' ? kUsiBitI : kUsiBitJ)) != 0 || !iso->Ijkm);
        break;
      case 'r':
        put = arc && iso->AER;
        break;
      case 'f':
        put = f;
        break;
      default:
        break;
    }
    if (put) mask |= 1u << n;
  }
  return mask;
}

// The G word of a move: written when G is not modal, when its motion changes and on the
// corrected move. The motion becomes the current one.
bool GWord(UsiContext* ctx, MoveKind kind, int motion) {
  IsoContext* iso = IsoExt(ctx);
  const bool put = kind == kCorrected || !iso->Gmodal || motion != iso->motion;
  SetMotion(ctx, motion);
  return put;
}

// The words of one move as its scheme meets their letters (a scheme may name the G or the feed
// word twice: the second sees the state the first left).
unsigned WordMask(UsiContext* ctx, const char* scheme, MoveKind kind, int motion, int bits, int withZ,
                  const double p[3]) {
  unsigned mask = SchemeMask(ctx, scheme, kind, bits, withZ, false, false);
  for (int n = 0; scheme[n]; ++n) {
    if (scheme[n] == 'g' && GWord(ctx, kind, motion)) mask |= 1u << n;
    if (scheme[n] == 'f' && FeedWord(ctx, kind, bits, p)) mask |= 1u << n;
  }
  return mask;
}

// The command template of a move from its scheme and its words; gives the template's length.
int SchemeText(const IsoContext* iso, const char* scheme, MoveKind kind, unsigned mask, char* out) {
  const bool incremental = Incremental(iso, kind);
  int n = 0;
  bool axisWritten = false;
  for (int k = 0; scheme[k]; ++k) {
    const char letter = scheme[k];
    if (!IsSchemeLetter(letter)) {
      out[n++] = letter;
      continue;
    }
    if (!(mask & (1u << k))) continue;
    out[n++] = letter;
    if ((letter == 'x' || letter == 'y' || letter == 'z') && incremental) out[n++] = '0';
    if ((letter == 'i' || letter == 'j') && iso->Ijki) out[n++] = '0';
    axisWritten |= letter == 'x' || letter == 'y' || letter == 'z';
    // A letter piece followed by literal text is closed, so that the text is not read as its
    // modifier.
    if (scheme[k + 1] && !IsSchemeLetter(scheme[k + 1])) out[n++] = '^';
  }
  if (iso->cylinder && kind == kRapidMove && axisWritten) {
    out[n++] = ' ';
    out[n++] = 'R';
  }
  out[n] = 0;
  return n;
}

const char* SchemeOf(const IsoContext* iso, MoveKind kind) {
  if (iso->cylinder) {
    // The cylinder machines take a fixed word order.
    return kind == kArcMove ? "gxyijrf" : "gxyzf";
  }
  switch (kind) {
    case kRapidMove: return iso->ShemeRap;
    case kCorrected: return iso->ShemeCorrZ;
    case kWorkMove: return iso->ShemeTrav;
    default: return iso->ShemeCirc;
  }
}

// The compiled line of a move kind and its words; null when none can be kept: its slot holds
// another line (the lines of a run are few, programs stay bounded) or memory ran out. Schemes and
// the switches that shape the line stay as the setup read them for the whole run.
UsiProgram* MoveLine(UsiContext* ctx, const char* scheme, MoveKind kind, unsigned mask) {
  IsoContext* iso = IsoExt(ctx);
  const unsigned key = mask << 2 | static_cast<unsigned>(kind);
  IsoLine& line = iso->lines[(key * 0x9E3779B1u) >> (32 - kIsoLineBits)];
  if (line.program) return line.key == key ? line.program : nullptr;
  char text[4 * kIsoSchemeSize + 8];
  SchemeText(iso, scheme, kind, mask, text);
  line.key = key;
  line.program = UsiCompile(ctx, text);
  return line.program;
}

int ExpandWords(UsiContext* ctx, const char* scheme, MoveKind kind, unsigned mask) {
  if (UsiProgram* program = MoveLine(ctx, scheme, kind, mask)) return UsiExpandProgram(ctx, program);
  char text[4 * kIsoSchemeSize + 8];
  SchemeText(IsoExt(ctx), scheme, kind, mask, text);
  return UsiExpand(ctx, text);
}

// The G and feed letters of a move kind's scheme, found at its first move.
const IsoSchemeWords& SchemeWords(IsoContext* iso, MoveKind kind) {
  IsoSchemeWords& w = iso->schemeWords[kind];
  if (!w.known) {
    int g = 0, f = 0;
    for (const char* c = SchemeOf(iso, kind); *c; ++c) {
      g += *c == 'g';
      f += *c == 'f';
    }
    w = IsoSchemeWords{true, g > 0, f > 0, g > 1 || f > 1};
  }
  return w;
}

// Writes the line of one move to the snapped target `p` (bits: its changed axes and centre
// coordinates). With one G word and one feed word at most in its scheme, the line follows from
// the changed axes, the arc's Z and these two words: found by them without reading the scheme.
// The line of a move once its G and feed words are decided; `counts` (or null) the grid counts of
// its axes when they were all just snapped.
int ExpandDecided(UsiContext* ctx, MoveKind kind, int bits, int withZ, bool g, bool f, const double* counts) {
  IsoContext* iso = IsoExt(ctx);
  UsiProgram*& line = iso->moveLines[kind << 8 | (bits & 31) | g << 5 | f << 6 | (withZ != 0) << 7];
  if (!line) {
    const char* scheme = SchemeOf(iso, kind);
    const unsigned mask = SchemeMask(ctx, scheme, kind, bits, withZ, g, f);
    line = MoveLine(ctx, scheme, kind, mask);
    if (!line) return ExpandWords(ctx, scheme, kind, mask);
  }
  return counts ? UsiExpandProgramAt(ctx, line, counts) : UsiExpandProgram(ctx, line);
}

int ExpandMove(UsiContext* ctx, MoveKind kind, int motion, int bits, int withZ, const double p[3]) {
  IsoContext* iso = IsoExt(ctx);
  const IsoSchemeWords& words = SchemeWords(iso, kind);
  if (words.repeated) {
    const char* scheme = SchemeOf(iso, kind);
    return ExpandWords(ctx, scheme, kind, WordMask(ctx, scheme, kind, motion, bits, withZ, p));
  }
  const bool g = words.g && GWord(ctx, kind, motion);
  const bool f = words.f && FeedWord(ctx, kind, bits, p);
  return ExpandDecided(ctx, kind, bits, withZ, g, f, nullptr);
}

// Writes one snapped move and books its length; `t` becomes the last position.
int WriteMove(UsiContext* ctx, MoveKind kind, int bits, const double t[3]) {
  const int motion = kind == kWorkMove ? kIsoLinear : kIsoRapid;
  if (!ExpandMove(ctx, kind, motion, bits, 0, t)) return 0;
  const double d = Dist(ctx->last, t);
  if (kind == kWorkMove) ctx->cutLength += d;
  else ctx->rapidLength += d;
  VecCopy(t, ctx->last);
  return 1;
}

// A rapid or work move: no line when the target snaps to the machine position; a move in Z
// alone goes by the combined axis when the toolpath asks for it.
int StraightMove(UsiContext* ctx, MoveKind kind, const double p[3]) {
  IsoContext* iso = IsoExt(ctx);
  UsiMoveState before;
  if (iso->zAxis >= 0) UsiSaveMove(ctx, &before);  // a move in Z alone is snapped again
  double t[3];
  VecCopy(p, t);
  const int bits = UsiMoveToMachine(ctx, t) & kAxisBits;
  if (!bits) {
    VecCopy(t, ctx->last);
    return 1;
  }
  if (bits == kUsiBitZ && iso->zAxis >= 0) {
    UsiLoadMove(ctx, before);
    double s[3];
    VecCopy(p, s);
    s[iso->zAxis] += iso->zIncr;
    const int first = UsiMoveToMachine(ctx, s) & kAxisBits;
    if (!WriteMove(ctx, kind, first, s)) return 0;
    VecCopy(p, t);
    const int back = UsiMoveToMachine(ctx, t) & kAxisBits;
    return WriteMove(ctx, kind, back, t);
  }
  return WriteMove(ctx, kind, bits, t);
}

int Rapid(UsiContext* ctx, double x, double y, double z) {
  const double p[3] = {x, y, z};
  return IsoRapidMove(ctx, p);
}

// The extra list `id` of the family.
int Extra(UsiContext* ctx, int id) {
  IsoContext* iso = IsoExt(ctx);
  return IsoBlocks(ctx, iso->extraCount[id], iso->extra[id]);
}

int Block(UsiContext* ctx, int id) { return IsoBlocks(ctx, ctx->block[id].count, ctx->block[id].line, id); }

// The trailer of a toolpath file: BefEnd, the moves to the end position, EndPcr (or, on the
// cylinder machines with the alternative frame, the rise to the clearance plane and EndRep).
int FileTrailer(UsiContext* ctx) {
  IsoContext* iso = IsoExt(ctx);
  if (!Extra(ctx, kBefEnd)) return 0;
  if (iso->cylinder && iso->BostoRep)
    return Rapid(ctx, ctx->last[0], ctx->last[1], ctx->ZP) && IsoBlocks(ctx, iso->repCount[1], iso->rep[1]);
  if (!ctx->StayXyzAtEnd) {
    const double* e = ctx->endPos;
    if (!Rapid(ctx, ctx->last[0], ctx->last[1], e[2])) return 0;
    if (!ctx->StayXyAtEnd && !Rapid(ctx, e[0], e[1], e[2])) return 0;
  }
  return Block(ctx, kEndPcr);
}

// A program of its own knows no feed of the one before it (a split, the next toolpath's or layer's
// file): it starts from the job's initial feed, as the first program did, so that its first
// cutting move states its own.
void ForgetFeed(UsiContext* ctx) {
  ctx->feed = ctx->Fini;
  ctx->feedMac = ctx->Fini * ctx->FtoMac;
}

int FileHeader(UsiContext* ctx) {
  ForgetFeed(ctx);
  IsoContext* iso = IsoExt(ctx);
  if (iso->cylinder && iso->BostoRep) return IsoBlocks(ctx, iso->repCount[0], iso->rep[0]);
  return Block(ctx, kHeadPcr);
}

// The toolpath trailer of a layer or job file: to the end position after the file's last
// toolpath, else to the tool-change position; the next approach is corrected again.
int GroupedTrailer(UsiContext* ctx, int block) {
  if (!Extra(ctx, kBefEnd)) return 0;
  if (!ctx->StayXyzAtEnd) {
    const double* target = ctx->unitTail ? ctx->endPos : ctx->tchPos;
    const int stay = ctx->unitTail ? ctx->StayXyAtEnd : ctx->StayXyAtCho;
    if (!Rapid(ctx, ctx->last[0], ctx->last[1], target[2])) return 0;
    if (!stay && !Rapid(ctx, target[0], target[1], target[2])) return 0;
  }
  ctx->freshOutput = 1;
  return Block(ctx, block);
}

// The job and layer headers: their block lists as they stand, with the tool changes left out as
// in the toolpath headers (a layer header names its first toolpath's tool, which that toolpath's
// header would change to again).
int HeaderBlock(UsiContext* ctx, int id) {
  const UsiBlock& b = ctx->block[id];
  const int n = std::clamp(b.count, 0, kUsiBlockLines);
  for (int i = 0; i < n; ++i)
    if (!UsiExpandBlockLine(ctx, id, b.line[i])) return 0;
  return 1;
}
int JobHeader(UsiContext* ctx) { return HeaderBlock(ctx, kHeadTot); }
int JobLayerHeader(UsiContext* ctx) { return HeaderBlock(ctx, kHeadTotLay); }
int LayerHeader(UsiContext* ctx) {
  ForgetFeed(ctx);
  return HeaderBlock(ctx, kHeadLay);
}

int JobToolpathHeader(UsiContext* ctx) { return Block(ctx, kHeadTotPcr); }
int JobToolpathTrailer(UsiContext* ctx) { return GroupedTrailer(ctx, kEndTotPcr); }
int LayerToolpathHeader(UsiContext* ctx) { return Block(ctx, kHeadLayPcr); }
int LayerToolpathTrailer(UsiContext* ctx) { return GroupedTrailer(ctx, kEndLayPcr); }

int StartTo(UsiContext* ctx, double p[3]) {
  return UsiStartIsNear(ctx, p) ? IsoWorkMove(ctx, p) : IsoApproach(ctx, p);
}
int LineTo(UsiContext* ctx, double p[3]) { return IsoWorkMove(ctx, p); }
int ArcTo(UsiContext* ctx, double e[3], double c[3], int kind) { return IsoArc(ctx, e, c, kind, 0); }

// After every record of a pass: the program limits and the tool's wear. *acted is set when the
// program was split or the tool changed.
int AfterRecordStep(UsiContext* ctx, bool* acted) {
  if (ctx->TyUs != 0 && !ctx->TyMul) return 1;
  IsoContext* iso = IsoExt(ctx);
  if (ctx->blockLimit && ctx->blockNumber > ctx->Nmax) {
    if (iso->wraps && !iso->cylinder) {
      ctx->blockNumber = ctx->Nmin;
      ctx->blockRep = 0;
    } else {
      *acted = true;
      if (!IsoSplitProgram(ctx)) return 0;
    }
  } else if ((ctx->Nnbbctrl && ctx->unitLines >= ctx->Nnbbmax) || (ctx->Nnboctrl && ctx->unitBytes >= ctx->Nnbomax)) {
    *acted = true;
    if (!IsoSplitProgram(ctx)) return 0;
  }
  if (ctx->Lusictrl && ctx->cutLength >= ctx->remaining) {
    *acted = true;
    return IsoToolChangeOnWear(ctx);
  }
  return 1;
}

int AfterRecord(UsiContext* ctx) {
  bool acted = false;
  return AfterRecordStep(ctx, &acted);
}

bool SameBits(double a, double b) { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); }

// A run of work moves snapped ahead: the grid count, machine position and snapped value of each
// axis of every point depend on that point alone, so the divisions of the run overlap; each
// move then takes the machine state from the one before as UsiMoveToMachine would, and is
// written and booked as IsoWorkMove writes it. Only for plain moves (no cylinder modes, no
// combined Z axis, no modulo axis) of a scheme naming its G and feed words once at most.
int FusedLineRun(UsiContext* ctx, double (*points)[3], int n) {
  IsoContext* iso = IsoExt(ctx);
  const IsoSchemeWords& words = SchemeWords(iso, kWorkMove);
  // Between two moves of the run nothing but their positions, feeds, G words and line numbers
  // changes (a split or a tool change ends the run).
  if (++iso->lineRuns == 0) iso->lineRuns = 1;
  const unsigned run = iso->lineRuns;
  double count[kUsiRecordBlock][3], pos[kUsiRecordBlock][3], snapped[kUsiRecordBlock][3], dist[kUsiRecordBlock];
  if (n > kUsiRecordBlock) n = kUsiRecordBlock;
  double start[3];
  VecCopy(ctx->last, start);
  // An axis that stays on its count (often the depth), or goes back and forth between two (the
  // rows of a raster, a zigzag), keeps the two quotients of its last two counts: the same
  // operands, the same bits.
  double keptCount[3][2], keptPos[3][2], keptSnap[3][2];
  for (int k = 0; k < 3; ++k) {
    keptCount[k][0] = keptCount[k][1] = 0;
    keptPos[k][0] = keptPos[k][1] = UsiGridPos(ctx, k, 0.0);
    keptSnap[k][0] = keptSnap[k][1] = keptPos[k][0] / ctx->XyzVTM[k];
  }
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < 3; ++k) {
      const double c = UsiGridCount(ctx, k, points[i][k]);
      if (!SameBits(c, keptCount[k][0])) {
        if (SameBits(c, keptCount[k][1])) {
          std::swap(keptCount[k][0], keptCount[k][1]);
          std::swap(keptPos[k][0], keptPos[k][1]);
          std::swap(keptSnap[k][0], keptSnap[k][1]);
        } else {
          keptCount[k][1] = keptCount[k][0];
          keptPos[k][1] = keptPos[k][0];
          keptSnap[k][1] = keptSnap[k][0];
          keptCount[k][0] = c;
          keptPos[k][0] = UsiGridPos(ctx, k, c);
          keptSnap[k][0] = keptPos[k][0] / ctx->XyzVTM[k];
        }
      }
      count[i][k] = c;
      pos[i][k] = keptPos[k][0];
      snapped[i][k] = keptSnap[k][0];
    }
    dist[i] = Dist(i ? snapped[i - 1] : start, snapped[i]);
  }
  // Moves whose line is the one of the last line written (the same words: a line of a feed word
  // is never written in a batch) and after which AfterRecordStep cannot act, are gathered and written in one batch (UsiExpandBatchAt)
  // before anything else is written: their lines depend on their counts and positions alone.
  const bool neverActs = ctx->TyUs != 0 && !ctx->TyMul;
  const bool limited = !neverActs && ctx->blockLimit;
  const bool wrap = limited && iso->wraps;
  // Whether the lines, bytes or cut length of a program could make AfterRecordStep act.
  const bool controls = !neverActs && (ctx->Nnbbctrl || ctx->Nnboctrl || ctx->Lusictrl);
  const bool numbered = ctx->NwithBl == 1;
  UsiProgram* batchLine = nullptr;
  double scales[3] = {0, 0, 0};
  int lineRoom = 0, batchFrom = 0, pending = 0;
  int number = 0, rep = 0;  // the line number after the lines gathered
  auto flush = [&] {
    const int from = batchFrom, k = pending;
    pending = 0;
    return k == 0 || UsiExpandBatchAt(ctx, batchLine, count + from, pos + from, k, wrap) == k;
  };
  // The line number after the next line gathered, and whether AfterRecordStep could not act after
  // it (`cutAfter`: the cut length with it): then the line joins the batch.
  auto joins = [&](double cutAfter, int* nextNumber, int* nextRep) {
    if (pending == 0) {
      number = ctx->blockNumber;
      rep = ctx->blockRep;
    }
    *nextNumber = number;
    *nextRep = rep;
    if (numbered && ++*nextRep >= ctx->Nrep) {
      *nextNumber += ctx->Nincr;
      *nextRep = 0;
    }
    if (limited && *nextNumber > ctx->Nmax) {
      if (!wrap) return false;
      *nextNumber = ctx->Nmin;
      *nextRep = 0;
    }
    return !controls ||
           !((ctx->Nnbbctrl && ctx->unitLines + pending + 1 >= ctx->Nnbbmax) ||
             (ctx->Nnboctrl && ctx->unitBytes + static_cast<long long>(pending + 1) * lineRoom >= ctx->Nnbomax) ||
             (ctx->Lusictrl && cutAfter >= ctx->remaining));
  };
  // The last position is the one before (the start, then each move's): its distance from the
  // snapped ahead holds while both are the snapped values ahead.
  bool lastAhead = true;
  // What the moves of a batch decide by, read once: nothing a gathered move changes reaches them.
  const bool gathered = words.g && !iso->Gmodal;  // the G word of a move after a linear one
  const bool feedWords = words.f && ctx->Fwith;
  for (int i = 0; i < n; ++i) {
    if (batchLine) {
      // The moves that join the batch, taken with the machine state in locals: each as the
      // general way below would take it, the first that does not join left to it with the state
      // of the moves before.
      double mac[3] = {ctx->macPos[0], ctx->macPos[1], ctx->macPos[2]};
      double before[3] = {0, 0, 0}, last[3] = {ctx->last[0], ctx->last[1], ctx->last[2]};
      int lastBits = 0;  // the changed axes of the last move taken, `before` its machine position before it
      double cut = ctx->cutLength;
      const int taken0 = i;
      // What a gathered move's feed decides by stays for the batch: the feeds of the three
      // kinds of cut against the last one written (a feed too far from it ends the batch).
      bool workFeed = true, rampFeed = true, plungeFeed = true;
      int key = kWorkMove << 8 | gathered << 5;
      if (feedWords) {
        workFeed = !(std::fabs(ctx->feedWorkMac - ctx->feedMac) > ctx->Fegal);
        rampFeed = !(std::fabs(ctx->feedRampMac - ctx->feedMac) > ctx->Fegal);
        plungeFeed = !(std::fabs(ctx->feedPlungeMac - ctx->feedMac) > ctx->Fegal);
        key |= !ctx->Ftmodal << 6;
      }
      for (; i < n; ++i) {
        // An axis that keeps its position in other bits (the sign of a zero), or is not a number,
        // is left to the general way.
        int bits = 0;
        bool ahead = true;
        for (int k = 0; k < 3; ++k) {
          const double m = pos[i][k];
          if (!SameBits(m, mac[k])) {
            ahead = ahead && m != mac[k];
            bits |= 1 << k;
          } else {
            ahead = ahead && m == m;  // not a number moves, as UsiSetMachinePos has it
          }
        }
        if (!bits || !ahead) break;
        if (feedWords) {
          const bool descends = snapped[i][2] < last[2];
          if (!(descends && (bits & kAxisBits) == kUsiBitZ ? plungeFeed : descends ? rampFeed : workFeed))
            break;  // a new feed: its word is written
        }
        if (iso->moveLines[key | bits] != batchLine) break;
        if (!(std::fabs(count[i][0]) * scales[0] < 1000000 && std::fabs(count[i][1]) * scales[1] < 1000000 &&
              std::fabs(count[i][2]) * scales[2] < 1000000))
          break;
        const double length = lastAhead ? dist[i] : Dist(last, snapped[i]);
        int nextNumber, nextRep;
        if (!joins(cut + length, &nextNumber, &nextRep)) break;
        for (int k = 0; k < 3; ++k) {
          before[k] = mac[k];
          mac[k] = pos[i][k];
          last[k] = snapped[i][k];
        }
        lastBits = bits;
        if (pending++ == 0) batchFrom = i;
        number = nextNumber;
        rep = nextRep;
        cut += length;
        lastAhead = true;
      }
      if (i > taken0) {
        for (int k = 0; k < 3; ++k) {
          const int changed = (lastBits >> k) & 1;
          ctx->macPos[k] = ctx->turnPos[k] = mac[k];
          ctx->macDelta[k] = changed ? mac[k] - before[k] : 0;
          ctx->macChanged[k] = changed;
          ctx->last[k] = last[k];
        }
        ctx->cutLength = cut;
        if (words.g) SetMotion(ctx, kIsoLinear);
      }
      if (i == n) break;
    }
    int bits = 0;
    double t[3];
    bool ahead = true;
    for (int k = 0; k < 3; ++k) {
      bits |= UsiSetMachinePos(ctx, k, pos[i][k]);
      // The same position kept may differ from the new one in the sign of a zero.
      if (SameBits(ctx->macPos[k], pos[i][k])) {
        t[k] = snapped[i][k];
      } else {
        t[k] = ctx->macPos[k] / ctx->XyzVTM[k];
        ahead = false;
      }
      ctx->turnPos[k] = ctx->macPos[k];
      pos[i][k] = ctx->macPos[k];  // the position the line prints
    }
    UsiProgram* line = nullptr;
    if (bits) {
      const bool g = words.g && GWord(ctx, kWorkMove, kIsoLinear);
      const bool f = words.f && FeedWord(ctx, kWorkMove, bits, t);
      line = iso->moveLines[kWorkMove << 8 | bits | g << 5 | f << 6];
      const double length = ahead && lastAhead ? dist[i] : Dist(ctx->last, t);
      if (batchLine && line == batchLine && std::fabs(count[i][0]) * scales[0] < 1000000 &&
          std::fabs(count[i][1]) * scales[1] < 1000000 && std::fabs(count[i][2]) * scales[2] < 1000000) {
        int nextNumber, nextRep;
        if (joins(ctx->cutLength + length, &nextNumber, &nextRep)) {
          if (pending++ == 0) batchFrom = i;
          number = nextNumber;
          rep = nextRep;
          ctx->cutLength += length;
          VecCopy(t, ctx->last);
          lastAhead = ahead;
          continue;
        }
      }
      if (!flush()) return -1;
      if (!(line ? UsiExpandProgramAt(ctx, line, count[i], run) : ExpandDecided(ctx, kWorkMove, bits, 0, g, f, count[i])))
        return -1;
      ctx->cutLength += length;
    } else if (!flush()) {
      return -1;
    }
    VecCopy(t, ctx->last);
    lastAhead = ahead;
    bool acted = false;
    if (!AfterRecordStep(ctx, &acted)) return -1;
    if (acted) return i + 1;
    batchLine = line;
    lineRoom = batchLine ? UsiBatchReady(ctx, batchLine, run, scales) : 0;
    if (!lineRoom) batchLine = nullptr;
  }
  return flush() ? n : -1;
}

// A line alone goes the general way.
int LineRun(UsiContext* ctx, double (*points)[3], int n) {
  IsoContext* iso = IsoExt(ctx);
  if (n > 1 && !iso->cylinder && !ctx->cylinder && iso->zAxis < 0 && !(ctx->circular && ctx->CylModulo > 0 && ctx->wrapAxis >= 0) &&
      !SchemeWords(iso, kWorkMove).repeated)
    return FusedLineRun(ctx, points, n);
  for (int i = 0; i < n; ++i) {
    bool acted = false;
    if (!IsoWorkMove(ctx, points[i]) || !AfterRecordStep(ctx, &acted)) return -1;
    if (acted) return i + 1;
  }
  return n;
}

const UsiPassWriter kIsoPass = {nullptr, StartTo, LineTo, ArcTo, nullptr, AfterRecord, LineRun};

}  // namespace

int IsoRapidMove(UsiContext* ctx, const double p[3]) { return StraightMove(ctx, kRapidMove, p); }

int IsoWorkMove(UsiContext* ctx, const double p[3]) { return StraightMove(ctx, kWorkMove, p); }

int IsoCorrectedMove(UsiContext* ctx, const double p[3]) {
  IsoContext* iso = IsoExt(ctx);
  double t[3];
  VecCopy(p, t);
  const int bits = UsiMoveToMachine(ctx, t) & kAxisBits;
  IsoSetGWords(ctx, iso->GcorrSz0, iso->GcorrSz1);
  const int ok = WriteMove(ctx, kCorrected, bits, t);
  IsoSetGWords(ctx, iso->Gsz0[0], iso->Gsz1[0]);
  return ok;
}

int IsoArc(UsiContext* ctx, const double e[3], const double c[3], int kind, int withZ) {
  IsoContext* iso = IsoExt(ctx);
  if (iso->cylinder) withZ = 0;
  ArcInfo arc;
  ArcGeometry(ctx->last, e, c, kind, &arc);
  const double sweep = std::fabs(arc.sweep);
  if (sweep > kArcLimit) {
    if (sweep < kArcWarnLimit)
      UsiMessage(ctx, 0, " Alpha  [%f°] > [%f°] ", sweep * kRadToDeg, kArcLimitDegrees);
    return IsoWorkMove(ctx, e);
  }
  // A constant feed at the tool's centre: the feed along the arc's path, for this arc only.
  const double feed = ctx->feedWork, feedMac = ctx->feedWorkMac;
  if (iso->FtangCst && ctx->Fwith) {
    const double r = ctx->effRadius;
    const double divisor = kind == kIsoCw ? arc.radius - r : arc.radius + r;
    if (divisor > 0.0001) {
      double f = feed * arc.radius / divisor;
      if (f < ctx->Fmin) f = ctx->Fmin;
      if (f > ctx->Fmax) f = ctx->Fmax;
      ctx->feedWork = f;
      ctx->feedWorkMac = f * ctx->FtoMac;
    }
  }
  int ok = 1;
  const bool chords = ctx->VTA || (withZ && ctx->VTH && !iso->cylinder) || arc.radius <= ctx->RayMin ||
                      arc.radius >= ctx->RayMax || arc.length <= ctx->RcurvMin || sweep < ctx->AsomMin;
  if (!chords) {
    double centre[2] = {c[0], c[1]}, t[3];
    VecCopy(e, t);
    const int bits = UsiArcToMachine(ctx, centre, t);
    if (bits & (kUsiBitX | kUsiBitY)) {
      UsiSetArcValues(ctx, arc.radius, arc.sweep, arc.startAngle, arc.endAngle);
      const int motion = kind == kIsoCw ? kIsoCw : kIsoCcw;
      ok = ExpandMove(ctx, kArcMove, motion, bits, withZ, t);
      if (ok) ctx->cutLength += arc.length;
    }
    if (ok) VecCopy(t, ctx->last);
  } else {
    double countRadius = arc.radius;
    if (ctx->cylinder && ctx->localRadius < countRadius) countRadius = ctx->localRadius;
    int n = 0;
    const double step = ArcSteps(countRadius, arc.sweep, ctx->AVM, ctx->AVMA, ctx->AF, &n);
    const double z0 = ctx->last[2];
    for (int k = 1; k < n && ok; ++k) {
      const double a = arc.startAngle + k * step;
      const double z = withZ ? z0 + (e[2] - z0) * k / n : e[2];
      const double q[3] = {c[0] + arc.radius * std::cos(a), c[1] + arc.radius * std::sin(a), z};
      ok = IsoWorkMove(ctx, q);
    }
    if (ok) ok = IsoWorkMove(ctx, e);
  }
  ctx->feedWork = feed;
  ctx->feedWorkMac = feedMac;
  return ok;
}

int IsoApproach(UsiContext* ctx, const double p[3]) {
  IsoContext* iso = IsoExt(ctx);
  if (!Extra(ctx, kBefStart)) return 0;
  if (iso->DepOne) {
    double t[3];
    VecCopy(p, t);
    UsiMoveToMachine(ctx, t);
    if (!UsiExpand(ctx, iso->approaches == 0 ? iso->DepOneSz0 : iso->DepOneSz1)) return 0;
    ctx->rapidLength += Dist(ctx->last, t);
    VecCopy(t, ctx->last);
  } else {
    if (ctx->last[2] < ctx->ZP && !Rapid(ctx, ctx->last[0], ctx->last[1], ctx->ZP)) return 0;
    if (!Rapid(ctx, p[0], p[1], ctx->last[2])) return 0;
    double h = ctx->sliceTop + ctx->ZG;
    if (ctx->ZaWithZg || h <= p[2]) h = p[2] + ctx->ZG;
    const double down[3] = {p[0], p[1], h};
    if (!iso->cylinder && ctx->freshOutput && iso->WithLzCorr) {
      if (!IsoCorrectedMove(ctx, down)) return 0;
    } else if (h < ctx->last[2] && (!iso->cylinder || h > p[2])) {
      if (!IsoRapidMove(ctx, down)) return 0;
    }
    if (!Extra(ctx, kBefBor) || !IsoWorkMove(ctx, p)) return 0;
  }
  if (!Extra(ctx, kAftStart)) return 0;
  ctx->freshOutput = 0;
  ++iso->approaches;
  return 1;
}

int IsoBlocks(UsiContext* ctx, int count, const char (*lines)[kUsiLineSize], int block) {
  const IsoContext* iso = IsoExt(ctx);
  if (count > kIsoMaxBlocks) count = kIsoMaxBlocks;
  for (int i = 0; i < count; ++i) {
    const char* line = lines[i];
    if (iso->cylinder && (line[0] == '0' || line[0] == '1')) {
      // A block reserved to the tools of one number range.
      const int t = ctx->toolNumber;
      const bool inRange = line[0] == '0' ? t >= ctx->Tmin && t <= ctx->Tmax : t >= ctx->Tmin1 && t <= ctx->Tmax1;
      if (!inRange) continue;
      ++line;
    }
    if (line[0] && !UsiExpandBlockLine(ctx, block, line)) return 0;
  }
  return 1;
}

int IsoSplitProgram(UsiContext* ctx) {
  double at[3];
  VecCopy(ctx->last, at);
  if (!FileTrailer(ctx)) return 0;
  if (!UsiCloseOutput(ctx)) return 0;
  if (!UsiOpenOutput(ctx) || !FileHeader(ctx)) return 0;
  IsoExt(ctx)->approaches = 0;
  return IsoApproach(ctx, at);
}

int IsoToolChangeOnWear(UsiContext* ctx) {
  IsoContext* iso = IsoExt(ctx);
  double at[3];
  VecCopy(ctx->last, at);
  if (ctx->TyUs == 0 && ctx->TyCut) {
    if (!FileTrailer(ctx) || !UsiSaveToolUsage(ctx)) return 0;
    if (!UsiCloseOutput(ctx)) return 0;
    if (!UsiOpenOutput(ctx) || !UsiSetupTool(ctx) || !FileHeader(ctx)) return 0;
    iso->approaches = 0;
  } else {
    if (!Extra(ctx, kBefCho)) return 0;
    if (!ctx->StayXyzAtEnd) {
      const double* t = ctx->tchPos;
      if (!Rapid(ctx, ctx->last[0], ctx->last[1], t[2])) return 0;
      if (!ctx->StayXyAtCho && !Rapid(ctx, t[0], t[1], t[2])) return 0;
    }
    if (!Block(ctx, kEndCho) || !UsiSaveToolUsage(ctx) || !UsiSetupTool(ctx) || !Block(ctx, kHeadCho)) return 0;
    ctx->freshOutput = 1;
  }
  return IsoApproach(ctx, at);
}

int IsoRunPasses(UsiContext* ctx) {
  IsoContext* iso = IsoExt(ctx);
  iso->zAxis = -1;
  if (!iso->cylinder && iso->TechnoZaxe == 1) iso->zAxis = 0;
  if (!iso->cylinder && iso->TechnoZaxe == 2) iso->zAxis = 1;
  iso->zIncr = iso->TechnoZincr;
  iso->approaches = 0;
  return UsiRunPasses(ctx, &kIsoPass);
}

// Job and layer trailers are their block lists only, as in the template family.
const UsiFamily kIsoFamily = {
    IsoInit,           IsoSetup,           IsoAfterPrepare,   nullptr,
    JobHeader,         UsiJobTrailer,      JobLayerHeader,    UsiJobLayerTrailer,
    JobToolpathHeader, JobToolpathTrailer, LayerHeader,       UsiLayerTrailer,
    LayerToolpathHeader, LayerToolpathTrailer, FileHeader,    FileTrailer,
    IsoRunPasses,
};

// LG1 records: headers, moves, arcs, the dump lines and the family table.
#include "lg1.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "driverapi.h"
#include "laserdialect.h"
#include "motion.h"
#include "usicore.h"
#include "usiengine.h"
#include "usigeom.h"
#include "usiprof.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

enum : int {
  kBoxMin = 1, kBoxMax = 5, kHeader6 = 6, kHeader7 = 7, kEnd = 9, kRapidXY = 11, kMove = 12, kClearance = 13,
  kToolShape = 150, kToolRadius = 151, kToolName1 = 152, kToolName2 = 153, kTool154 = 154, kTool155 = 155,
  kFeeds = 156, kSpindle = 157, kArcCw = 30, kArcCcw = 40
};

double Dist3(const double a[3], const double b[3]) { return Len3(b[0] - a[0], b[1] - a[1], b[2] - a[2]); }

void Free(void* p) { std::free(p); }

void InitTables(UsiContext* ctx) {
  Lg1Context* l = static_cast<Lg1Context*>(std::calloc(1, sizeof(Lg1Context)));
  // If calloc fails, ext stays null; Lg1Setup tests for that and returns 0.
  ctx->ext = l;
  ctx->freeExt = &Free;
  UsiFormatDefaults(ctx);
  // Machine values in millimetres in steps of 0.001.
  for (int k = 0; k < 3; ++k) ctx->XyzVTM[k] = ctx->XyzMTI[k] = ctx->IjkVTM[k] = ctx->IjkMTI[k] = 1000;
  ctx->RayVTM = 1000;
  ctx->AngToMac = 57.29577951;
  std::snprintf(ctx->rayFmt.format, sizeof ctx->rayFmt.format, "%%.3f");
  std::snprintf(ctx->angFmt.format, sizeof ctx->angFmt.format, "%%.3f");
  if (l) l->angMacToIncr = 1;
}

// The move record of the machine position.
int MoveRecord(UsiContext* ctx, int code) {
  return Lg1Numeric(ctx, code, ctx->macPos[0], ctx->macPos[1], ctx->macPos[2]);
}

int Line(UsiContext* ctx, void*, double p[3]) { return Lg1Line(ctx, p); }
// Only the arc's direction code and end point are written; its centre and radius do not reach the
// output.
int Native(UsiContext* ctx, void*, const ArcInfo*, double, int kind) {
  return MoveRecord(ctx, kind == 2 ? kArcCw : kArcCcw);
}
const FormatArcWriter kArcWriter = {&Line, &Native};

// A start near the current position continues the cut as a line, so a start on the very same point
// writes no record.
int MoveTo(UsiContext* ctx, double p[3]) { return UsiStartIsNear(ctx, p) ? Lg1Line(ctx, p) : Lg1Rapid(ctx, p); }

const UsiPassWriter kPass = {nullptr, &MoveTo, &Lg1Line, &Lg1Arc, nullptr, nullptr, nullptr};

int Body(UsiContext* ctx) { return UsiRunPasses(ctx, &kPass); }

// Blocks: headers after their lines, end records before them.
template <int B, int Kind>
int HeadBlock(UsiContext* ctx) {
  if (!UsiExpandBlockId(ctx, B)) return 0;
  if (Kind == 0) return Lg1Header(ctx, ctx->jobBox.box, 0);
  if (Kind == 1) return Lg1Header(ctx, ctx->layerBox.box, 0);
  return Lg1ToolpathHeader(ctx);
}

template <int B>
int EndBlock(UsiContext* ctx) {
  return Lg1End(ctx) && UsiExpandBlockId(ctx, B);
}

template <int B>
int Block(UsiContext* ctx) {
  return UsiExpandBlockId(ctx, B);
}

}  // namespace

Lg1Context* Lg1Of(UsiContext* ctx) { return static_cast<Lg1Context*>(ctx->ext); }

int Lg1Setup(UsiContext* ctx, const char* file, const char* section) {
  Lg1Context* l = Lg1Of(ctx);
  if (!l) return 0;
  ctx->TyDri = 3;
  UsiFormatReadWords(ctx, &l->angMacToIncr);
  ProfReadSwitch(section, "StartTrajExplicit", file, 0, &l->explicitRapids);
  // The VarAv09 switch is kept in keepZeros of user format 9, where Lg1PutRecord looks to choose
  // between binary records and text lines.
  ProfReadSwitch(section, "VarAv09", file, 0, &ctx->userFmt[9].keepZeros);
  return 1;
}

// Both layouts fill the 13 bytes exactly: code, length and 11 characters, or code and three
// floats. Clearing first leaves zeros after a short text. A text length must not exceed 11, which
// Lg1PackText ensures.
void Lg1RecordBytes(const Lg1Record& r, unsigned char out[kLg1RecordSize]) {
  std::memset(out, 0, kLg1RecordSize);
  out[0] = static_cast<unsigned char>(r.code);
  if (r.text) {
    out[1] = static_cast<unsigned char>(r.length);
    std::memcpy(out + 2, r.chars, static_cast<size_t>(r.length));
    return;
  }
  // Shifting the bits out low byte first gives little-endian output on any host: 10.0f is
  // 0x41200000 and becomes 00 00 20 41.
  for (int k = 0; k < 3; ++k) {
    uint32_t bits;
    std::memcpy(&bits, &r.value[k], 4);
    for (int b = 0; b < 4; ++b) out[1 + 4 * k + b] = static_cast<unsigned char>(bits >> (8 * b));
  }
}

// The returned count tells the caller where to continue in the same string. chars is cleared first
// and has one spare byte, so the text stays terminated for the dump's %s.
int Lg1PackText(Lg1Record* r, const char* text) {
  size_t n = std::strlen(text);
  if (n >= 128) n = 127;
  if (n > kLg1TextMax) n = kLg1TextMax;
  r->text = 1;
  r->length = static_cast<int>(n);
  std::memset(r->chars, 0, sizeof r->chars);
  std::memcpy(r->chars, text, n);
  return static_cast<int>(n);
}

// Binary records go out raw because they may contain zero bytes. A dump line goes through
// UsiExpand, which removes the quotes around a text and ends the line.
int Lg1PutRecord(UsiContext* ctx, const Lg1Record& r) {
  if (!ctx->userFmt[9].keepZeros) {
    unsigned char bytes[kLg1RecordSize];
    Lg1RecordBytes(r, bytes);
    return UsiWriteRaw(ctx, reinterpret_cast<const char*>(bytes), kLg1RecordSize);
  }
  char line[96];
  if (r.text)
    std::snprintf(line, sizeof line, "[%d] \"%s\" ", r.code, r.chars);
  else
    std::snprintf(line, sizeof line, "[%d] %f %f %f", r.code, r.value[0], r.value[1], r.value[2]);
  return UsiExpand(ctx, line);
}

int Lg1Numeric(UsiContext* ctx, int code, double a, double b, double c) {
  Lg1Record r{};
  r.code = code;
  r.value[0] = static_cast<float>(a);
  r.value[1] = static_cast<float>(b);
  r.value[2] = static_cast<float>(c);
  return Lg1PutRecord(ctx, r);
}

// Box entries 0 to 2 are the minimum, 3 to 5 the maximum. A toolpath box from (0.010, 0.020) to
// (0.050, 0.060) gives 10 20 0, then 50 60 10, 1 0 0 and 1 20 0; without `toolpath` that last 10
// and 20 are 0.
int Lg1Header(UsiContext* ctx, const double box[6], int toolpath) {
  const double mm = 1000;
  return Lg1Numeric(ctx, kBoxMin, box[0] * mm, box[1] * mm, 0) &&
         Lg1Numeric(ctx, kBoxMax, box[3] * mm, box[4] * mm, toolpath ? box[0] * mm : 0) &&
         Lg1Numeric(ctx, kHeader6, 1, 0, 0) && Lg1Numeric(ctx, kHeader7, 1, toolpath ? box[1] * mm : 0, 0);
}

int Lg1ToolpathHeader(UsiContext* ctx) {
  const TOutil& t = ctx->tool;
  const double* box = ctx->pcrBox.box;
  if (!Lg1Header(ctx, box, 1)) return 0;
  const double angle = std::round(t.Angle * 180.0 / kPi * 1000.0) / 1000.0;
  if (!Lg1Numeric(ctx, kToolShape, t.Diametre / 2 * 1000, t.Troncature / 2 * 1000, angle) ||
      !Lg1Numeric(ctx, kToolRadius, t.RayonConge * 1000, t.ProfondeurPasse * 1000, 0))
    return 0;
  Lg1Record name{};
  name.code = kToolName1;
  // "[0] ENGRAVER-30DEG" is split into "[0] ENGRAVE" and "R-30DEG". A name of up to 11 characters
  // leaves the second record empty but still written; characters past the 22nd are dropped.
  const int taken = Lg1PackText(&name, ctx->toolName);
  if (!Lg1PutRecord(ctx, name)) return 0;
  name.code = kToolName2;
  Lg1PackText(&name, ctx->toolName + taken);
  if (!Lg1PutRecord(ctx, name)) return 0;
  return Lg1Numeric(ctx, kTool154, 0, 0, 0) && Lg1Numeric(ctx, kTool155, 0, 0, 0) &&
         Lg1Numeric(ctx, kFeeds, ctx->feedWorkMac, (box[5] - box[2]) * 1000, std::fabs(ctx->ZPmac)) &&
         Lg1Numeric(ctx, kSpindle, ctx->spindleMac, 0, ctx->toolNumber);
}

int Lg1End(UsiContext* ctx) { return Lg1Numeric(ctx, kEnd, 0, 0, 0); }

// Writes a record only when an axis changes in machine units. The record's third value is the ZP
// height whatever the point's own Z; the real Z is kept in last, from which the next move is
// measured.
int Lg1ClearanceMove(UsiContext* ctx, const double point[3]) {
  double q[3] = {point[0], point[1], point[2]};
  if (UsiMoveToMachine(ctx, q) & (kUsiBitX | kUsiBitY | kUsiBitZ)) {
    if (!Lg1Numeric(ctx, kClearance, ctx->macPos[0], ctx->macPos[1], ctx->ZPmac)) return 0;
    ctx->rapidLength += Dist3(ctx->last, q);
  }
  VecCopy(q, ctx->last);
  return 1;
}

// By default a rapid is record 11 with X and Y, then record 12 with the full position, both
// written even if nothing changed. Lengths are measured from last, so last may be replaced only
// after them.
int Lg1Rapid(UsiContext* ctx, double p[3]) {
  if (!Lg1Of(ctx)->explicitRapids) {
    UsiMoveToMachine(ctx, p);
    const double rise = std::fabs(ctx->last[2] - ctx->ZP);
    if (!Lg1Numeric(ctx, kRapidXY, ctx->macPos[0], ctx->macPos[1], 0)) return 0;
    ctx->rapidLength += Len2(p[0] - ctx->last[0], p[1] - ctx->last[1]) + rise;
    if (!MoveRecord(ctx, kMove)) return 0;
    ctx->cutLength += rise;
    VecCopy(p, ctx->last);
    ctx->freshOutput = 0;
    return 1;
  }
  const double* last = ctx->last;
  // Below ZP the tool climbs before it crosses: from (20, 20, 0) to X 30 with ZP 2 it passes (20,
  // 20, 2) and (30, 20, 2). Otherwise it crosses at its present height.
  if (last[2] < ctx->ZP) {
    const double up[3] = {last[0], last[1], ctx->ZP};
    if (!Lg1ClearanceMove(ctx, up)) return 0;
    const double across[3] = {p[0], p[1], ctx->ZP};
    if (!Lg1ClearanceMove(ctx, across)) return 0;
  } else {
    const double across[3] = {p[0], p[1], last[2]};
    if (!Lg1ClearanceMove(ctx, across)) return 0;
  }
  // The approach ends at h and the plunge starts there. A height taken from the slice top must lie
  // above the target: slice top -3, ZG 1 and target 0 give -2, so h becomes 0 + 1.
  double h = ctx->ZaWithZg ? p[2] + ctx->ZG : ctx->sliceTop + ctx->ZG;
  if (!ctx->ZaWithZg && !(h > p[2])) h = p[2] + ctx->ZG;
  if (h < ctx->last[2]) {
    const double approach[3] = {p[0], p[1], h};
    if (!Lg1ClearanceMove(ctx, approach)) return 0;
  }
  double from[3];
  VecCopy(ctx->last, from);
  UsiMoveToMachine(ctx, p);
  if (!MoveRecord(ctx, kMove)) return 0;
  ctx->cutLength += Dist3(from, p);
  VecCopy(p, ctx->last);
  ctx->freshOutput = 0;
  return 1;
}

// A point with unchanged machine values writes nothing but still becomes last.
int Lg1Line(UsiContext* ctx, double p[3]) {
  if (UsiMoveToMachine(ctx, p) & (kUsiBitX | kUsiBitY | kUsiBitZ)) {
    if (!MoveRecord(ctx, kMove)) return 0;
    ctx->cutLength += Dist3(ctx->last, p);
  }
  VecCopy(p, ctx->last);
  return 1;
}

// FormatArcTo picks the writer: a half circle comes out as one record 30 or 40 through Native, a
// sweep of 5.24 radians as straight records 12 through Line.
int Lg1Arc(UsiContext* ctx, double end[3], double centre[3], int kind) {
  return FormatArcTo(ctx, &kArcWriter, nullptr, end, centre, kind, Lg1Of(ctx)->angMacToIncr);
}

// Entries are matched by position, so their order must follow UsiFamily's members. The toolpath
// heads share one function, and each end block writes its record 9 before its own text.
const UsiFamily kLg1Family = {
    &InitTables,                    &Lg1Setup,                      nullptr,                  nullptr,
    &HeadBlock<kHeadTot, 0>,        &EndBlock<kEndTot>,             &Block<kHeadTotLay>,      &Block<kEndTotLay>,
    &HeadBlock<kHeadTotPcr, 2>,     &EndBlock<kEndTotPcr>,          &HeadBlock<kHeadLay, 1>,  &EndBlock<kEndLay>,
    &HeadBlock<kHeadLayPcr, 2>,     &EndBlock<kEndLayPcr>,          &HeadBlock<kHeadPcr, 2>,  &EndBlock<kEndPcr>,
    &Body};

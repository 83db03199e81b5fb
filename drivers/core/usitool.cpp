// Toolpath set-up, bounding boxes and tools.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "driverapi.h"
#include "toolra.h"
#include "usicore.h"
#include "usigeom.h"

namespace {

// The automatic spindle-speed and feed switches: process-wide, set at every preparation.
int g_spindleAuto = 0;
int g_feedAuto = 0;

// Starts inverted, with the minimums at kUsiEmptyBoxMin and the maximums at its negative, so that
// the first Union replaces both ends. A box still in this state means that nothing was added.
void EmptyBox(double box[6]) {
  for (int k = 0; k < 3; ++k) {
    box[k] = kUsiEmptyBoxMin;
    box[k + 3] = -kUsiEmptyBoxMin;
  }
}

void Union(double into[6], const double box[6]) {
  for (int k = 0; k < 3; ++k) {
    // Two separate tests, not an else: the first point added to an empty box must become both its
    // minimum and its maximum.
    if (box[k] < into[k]) into[k] = box[k];
    if (box[k + 3] > into[k + 3]) into[k + 3] = box[k + 3];
  }
}

// The working frame and the offset on a box; the length correction too for a toolpath's box.
void FrameRules(const UsiContext* ctx, double box[6], bool withLz) {
  // A turned box is no longer parallel to the axes, so its eight corners are transformed and a new
  // box is laid around them. It can be larger than the shape inside.
  if (ctx->matrix) {
    double out[6];
    EmptyBox(out);
    for (int corner = 0; corner < 8; ++corner) {
      // Each bit of the corner number picks the low or high end of one axis: corner 5 (binary 101)
      // takes X max, Y min and Z max.
      const double p[3] = {box[(corner & 1) ? 3 : 0], box[(corner & 2) ? 4 : 1], box[(corner & 4) ? 5 : 2]};
      double q[3];
      MatApply(ctx->frame, p, q);
      const double both[6] = {q[0], q[1], q[2], q[0], q[1], q[2]};
      Union(out, both);
    }
    std::memcpy(box, out, sizeof out);
  }
  // Added after the matrix, so the offset counts along the axes of the turned frame.
  if (ctx->offset) {
    for (int k = 0; k < 3; ++k) {
      box[k] += ctx->XyzOff[k];
      box[k + 3] += ctx->XyzOff[k];
    }
  }
  if (withLz && ctx->lzOn) {
    box[2] += ctx->lz;
    box[5] += ctx->lz;
  }
}

// The upper limit is tested last, so it wins if the limits are crossed.
double Clamp(double v, double lo, double hi) {
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return v;
}

// A failure after the toolpath was opened: it is closed again.
int FailOpen(UsiContext* ctx) {
  UsiClosePcr(ctx);
  return 0;
}

}  // namespace

// Read at the next ToolSpindleSpeed and ToolFeeds; speeds and feeds already stored in a context
// stay as they are.
void SetCalcSwitches(int spindleAuto, int feedAuto) {
  g_spindleAuto = spindleAuto;
  g_feedAuto = feedAuto;
}

// ---- boxes

int UsiPrePass(UsiContext* ctx) {
  const int layers = CutraGetNbLayer(ctx->job);
  int n = 0;
  for (int l = 0; l < layers; ++l) {
    Lay* layer = CutraGetLayer(ctx->job, l);
    if (layer && CutraGetNbPcr(layer) > 0) ++n;
  }
  return n;
}

// A null pcr means the context's current toolpath. On failure the caller's box is left untouched.
// The length correction is the one in force now, so UsiSetupTool must come first where the tool's
// own correction should count.
int UsiPcrBox(UsiContext* ctx, Pcr* pcr, double box[6]) {
  double b[6];
  if (!CutraGetMinMaxPcr(pcr ? pcr : ctx->pcr, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5])) return 0;
  FrameRules(ctx, b, true);
  std::memcpy(box, b, sizeof b);
  return 1;
}

void UsiMaterialBox(UsiContext* ctx, double box[6]) {
  CutraGetPosOfMaterial(ctx->job, &box[0], &box[1], &box[2], &box[3], &box[4], &box[5]);
  FrameRules(ctx, box, false);
}

// Opens each toolpath just long enough to read its bounds and skips those that fail. The result
// counts the boxes merged; at 0 the box is still the inverted empty one, so callers must test the
// count before using it.
int UsiLayerBox(UsiContext* ctx, Lay* layer, double box[6]) {
  EmptyBox(box);
  const int n = CutraGetNbPcr(layer);
  int count = 0;
  for (int k = 0; k < n; ++k) {
    Pcr* pcr = CutraGetPcr(layer, k);
    if (!pcr || CutraOpenPcr(pcr) != 1) continue;
    double b[6];
    if (UsiPcrBox(ctx, pcr, b)) {
      Union(box, b);
      ++count;
    }
    CutraClosePcr(pcr);
  }
  return count;
}

int UsiJobBox(UsiContext* ctx, double box[6]) {
  EmptyBox(box);
  const int layers = CutraGetNbLayer(ctx->job);
  int count = 0;
  for (int l = 0; l < layers; ++l) {
    Lay* layer = CutraGetLayer(ctx->job, l);
    if (!layer) continue;
    double b[6];
    const int n = UsiLayerBox(ctx, layer, b);
    if (n > 0) Union(box, b);
    count += n;
  }
  return count;
}

// Absolute differences, so a box whose ends are swapped by the conversion to machine units still
// has positive sizes.
void UsiBoxSize(const double box[6], double size[3]) {
  for (int k = 0; k < 3; ++k) size[k] = std::fabs(box[k + 3] - box[k]);
}

void UsiBoxToMachine(const UsiContext* ctx, const double box[6], double mac[6]) {
  for (int i = 0; i < 6; ++i) {
    double v = box[i];
    mac[i] = UsiToMachine(&v, ctx->XyzVTM[i % 3], ctx->XyzMTI[i % 3]);
  }
}

// The order matters: macSize is measured on mac, which UsiBoxToMachine has just filled.
void UsiBoxComplete(const UsiContext* ctx, UsiBox* b) {
  UsiBoxSize(b->box, b->size);
  UsiBoxToMachine(ctx, b->box, b->mac);
  UsiBoxSize(b->mac, b->macSize);
}

// Two bits per axis, the low side first: X uses 1 and 2, Y 4 and 8, Z 16 and 32. Past X max and Y
// min gives 2 + 4 = 6. UsiOpenPcr names the sides in this same order. The tolerance lets a box
// that lies exactly on a limit pass despite rounding.
int UsiAxisOverflow(const UsiContext* ctx, const double box[6]) {
  constexpr double kTol = 1e-6;
  int bits = 0;
  for (int k = 0; k < 3; ++k) {
    if (k == ctx->rotaryAxis) continue;
    if (box[k] < ctx->DimMachine[k] - kTol) bits |= 1 << (2 * k);
    if (box[k + 3] > ctx->DimMachine[k + 3] + kTol) bits |= 2 << (2 * k);
  }
  return bits;
}

// The radius changes linearly along the axis, so testing both ends covers everything between them.
// With CylP1 0, CylD1 0.1 and rSlope -0.5, position 0.08 leaves a radius of 0.01, while 0.12 gives
// -0.01 and counts as inverted.
int UsiConeInverted(const UsiContext* ctx, double lowest, double highest) {
  if (!ctx->cylinder || !ctx->cone) return 0;
  for (double p : {lowest, highest})
    if (!((p - ctx->CylP1) * ctx->rSlope + ctx->CylD1 / 2 > 0)) return 1;
  return 0;
}

// ---- tools

int ToolTurretSlot(const TOutil* tool, int freeSlotMode, int* number, int* corrector, double* life, double* used,
                   double* remaining) {
  // Without the free-slot mode, slot 0 is taken whatever its wear. A negative corrector in the
  // table means that the tool number serves as corrector too.
  int slot = 0;
  if (freeSlotMode) {
    slot = -1;
    for (int k = 0; k < kTurretPositions; ++k) {
      // The first slot in table order with a number and some life left wins. If there is none, -1
      // is returned and the outputs are not written.
      if (tool->TableNumero[k] >= 0 && tool->TableLUsi[k] < tool->TableLMax[k]) {
        slot = k;
        break;
      }
    }
    if (slot < 0) return -1;
  }
  *number = tool->TableNumero[slot];
  *corrector = tool->TableCorrecteur[slot] < 0 ? *number : tool->TableCorrecteur[slot];
  *life = tool->TableLMax[slot];
  *used = tool->TableLUsi[slot];
  *remaining = *life - *used;
  return slot;
}

// Averages eleven radii, both ends included; dividing by 5.5 instead of 11 turns the mean radius
// into a diameter. A constant radius of 0.003 sums to 0.033 and gives 0.006.
double ToolMeanDiameter(const TOutil* tool, double from, double to) {
  double sum = 0;
  for (int i = 0; i <= 10; ++i) sum += OutilGetR(tool, from + (to - from) * i / 10);
  // Keeps the result above zero, since ToolSpindleSpeed divides by it, for instance at a pointed
  // tip.
  if (!(sum > 1e-5)) sum = 1e-5;
  return sum / 5.5;
}

// Cutting speed over circumference: 3 at a mean diameter of 0.006 gives about 159 turns per time
// unit. The nominal speed is returned without the tool's own limits; the machine's limits follow
// in UsiSpindleToMachine.
double ToolSpindleSpeed(const TOutil* tool, double from, double to) {
  if (!g_spindleAuto) return tool->SNominal;
  const double speed = tool->VitesseCoupe / (M_PI * ToolMeanDiameter(tool, from, to));
  return Clamp(speed, tool->SMin, tool->SMax);
}

// Also limits the caller's speed in place, so feeds derived from it afterwards match the real
// speed. With limits 100 and 400, factor 60 and machine minimum 0, a speed of 500 becomes 400 and
// returns 300 * 60 = 18000.
double UsiSpindleToMachine(const UsiContext* ctx, double* speed, int set) {
  const double lo = set ? ctx->Smin1 : ctx->Smin;
  const double hi = set ? ctx->Smax1 : ctx->Smax;
  *speed = Clamp(*speed, lo, hi);
  return (*speed - lo) * (set ? ctx->StoMac1 : ctx->StoMac) + (set ? ctx->SmMin1 : ctx->SmMin);
}

// Only the work feed follows the automatic switch: speed 200, 0.00005 per tooth and 2 teeth give
// 0.02, then held within the tool's limits.
void ToolFeeds(const TOutil* tool, double spindle, double* work, double* ramp, double* plunge, double* rapid) {
  *ramp = tool->FDes;
  *plunge = tool->FPlg;
  *rapid = tool->FRapide;
  *work = g_feedAuto ? Clamp(spindle * tool->AvanceParDent * tool->NombreDents, tool->FMin, tool->FMax)
                     : tool->FNominal;
}

void UsiClampFeeds(UsiContext* c) {
  c->feedWork = Clamp(c->feedWork, c->Fmin, c->Fmax);
  c->feedRamp = Clamp(c->feedRamp, c->Fmin, c->Fmax);
  c->feedPlunge = Clamp(c->feedPlunge, c->Fzmin, c->Fzmax);
  c->feedRapid = Clamp(c->feedRapid, c->Frmin, c->Frmax);
  // Starts from the rapid feed already limited above, so the Z rapid obeys both upper limits. The
  // machine values come last for the same reason: they must be made from limited feeds.
  c->feedRapidZ = Clamp(c->feedRapid, c->Fzrmin, c->Fzrmax);
  c->feedWorkMac = c->feedWork * c->FtoMac;
  c->feedRampMac = c->feedRamp * c->FtoMac;
  c->feedPlungeMac = c->feedPlunge * c->FZtoMac;
  c->feedRapidMac = c->feedRapid * c->FtoMac;
  c->feedRapidZMac = c->feedRapidZ * c->FZtoMac;
}

double ToolPassDepth(const TOutil* tool) { return tool->ProfondeurPasse; }

// Lengths go out multiplied by 1000, metres to millimetres, and the angle from radians to degrees.
void ToolShapeInfo(const TOutil* tool, int* shape, double* diameter, double* angleDeg, double* tipWidth,
                   double* tipRadius) {
  *shape = tool->Type;
  *diameter = tool->Diametre * 1000;
  *angleDeg = tool->Angle * 57.29577951;
  *tipWidth = tool->Troncature * 1000;
  *tipRadius = tool->RayonConge * 1000;
}

// Copies a fixed number of bytes and adds the terminator itself, so the stored text may fill its
// field without one.
void ToolReference(const TOutil* tool, char out[kToolTextSize]) {
  std::memcpy(out, tool->Reference, kToolTextSize - 1);
  out[kToolTextSize - 1] = '\0';
}

void ToolSupplier(const TOutil* tool, char out[kToolTextSize]) {
  std::memcpy(out, tool->Fournisseur, kToolTextSize - 1);
  out[kToolTextSize - 1] = '\0';
}

// Checked against both the tool's own count and the table size. An index outside either gives 0,
// which a caller cannot tell from a stored 0.
double ToolProfileA(const TOutil* tool, int k) {
  if (k < 0 || k >= tool->NbValEchelle || k > kEchelleCount - 1) return 0;
  return tool->Echelle[k].Z;
}

double ToolProfileB(const TOutil* tool, int k) {
  if (k < 0 || k >= tool->NbValEchelle || k > kEchelleCount - 1) return 0;
  return tool->Echelle[k].R;
}

double UsiInfosDepth(UsiContext* ctx) {
  double d[4] = {0, 0, 0, 0};
  int n[3] = {0, 0, 0};
  if (!CutraGetInfosUsinage(ctx->pcr, &d[0], &d[1], &d[2], &d[3], &n[0], &n[1], &n[2])) return 0;
  return d[0];
}

int UsiInfosFlags(UsiContext* ctx) {
  double d[4] = {0, 0, 0, 0};
  int n[3] = {0, 0, 0};
  if (!CutraGetInfosUsinage(ctx->pcr, &d[0], &d[1], &d[2], &d[3], &n[0], &n[1], &n[2])) return 0;
  return n[1];
}

// Shifts the absolute Z levels and positions together; the pass depth ZI is a distance and stays.
// A negative amount undoes an earlier shift.
void UsiApplyLz(UsiContext* c, double amount) {
  c->ZP += amount;
  c->ZD += amount;
  c->ZF += amount;
  c->startPos[2] += amount;
  c->endPos[2] += amount;
  c->tchPos[2] += amount;
}

int UsiSetupTool(UsiContext* c) {
  // Takes the previous correction off before another is added, or they would pile up: ZP 0.002
  // with correction 0.01 stands at 0.012, and must return to 0.002 before 0.015 makes it 0.017.
  if (c->lzOn) {
    UsiApplyLz(c, -c->lz);
    c->lz = 0;
    c->lzOn = 0;
  }
  // A slot is searched by wear only when tool life is controlled here and not by the NC.
  const int freeSlot = c->Lusictrl && !c->LusiByNc;
  c->slot = ToolTurretSlot(&c->tool, freeSlot, &c->toolNumber, &c->corrector, &c->slotLife, &c->slotUsed,
                           &c->remaining);
  if (c->slot < 0) {
    UsiSay(c, 10, c->pcrName, c->toolName);
    return 0;
  }
  if (c->Lusictrl && c->LusiByNc) c->remaining = c->slotLife;
  // A number outside the table leaves lzOn at 0, so the Z levels stay uncorrected.
  if (c->toolNumber >= 0 && c->toolNumber < kUsiToolLz) {
    c->lz = c->ToolLz[c->toolNumber];
    c->lzOn = 1;
    UsiApplyLz(c, c->lz);
  }
  return 1;
}

int UsiSaveToolUsage(UsiContext* c) {
  c->slotUsed += c->cutLength;
  c->jobCutLength += c->cutLength;
  c->jobRapidLength += c->rapidLength;
  // Cleared once added to the totals, so a second call does not count the same length twice.
  c->cutLength = c->rapidLength = 0;
  c->remaining = c->LusiByNc ? c->slotLife : c->slotLife - c->slotUsed;
  if (c->slot >= 0 && c->slot < kTurretPositions) c->tool.TableLUsi[c->slot] = c->slotUsed;
  // A look at the program in the test window cuts nothing: only a run to a machine, a port or a
  // file uses up the tool.
  if (c->previewOnly) return 1;
  UsiNoteToolBefore(c, c->toolName);
  if (!OutilSave(c->toolName, &c->tool)) {
    UsiSay(c, 7, c->pcrName, c->toolName);
    return 0;
  }
  return 1;
}

int UsiOpenPcr(UsiContext* c, Lay* layer) {
  c->pcr = CutraGetPcr(layer, c->pcrIndex);
  if (!c->pcr) {
    UsiSay(c, 0, c->pcrIndex, c->layerIndex);
    return 0;
  }
  CutraGetPcrName(c->pcr, c->pcrName, kUsiPcrNameSize);
  if (CutraOpenPcr(c->pcr) != 1) {
    UsiSay(c, 1, c->pcrName);
    c->pcr = nullptr;
    // Nothing was opened, so this path returns directly instead of going through FailOpen.
    c->pcrOpen = 0;
    return 0;
  }
  c->pcrOpen = 1;
  c->colour = CutraGetToolColor(c->pcr);
  if (c->colour < 0)
    std::snprintf(c->colourName, sizeof c->colourName, "COL_NOT_DEF");
  else
    CutraGetToolColorName(c->pcr, c->colourName, kUsiNameSize);
  // Must precede the clearing of toolName, which still holds the previous toolpath's tool.
  std::snprintf(c->prevToolName, sizeof c->prevToolName, "%s", c->toolName);
  c->toolName[0] = '\0';
  CutraGetToolName(c->pcr, c->toolName, kUsiNameSize);
  // A correction still in force means that the Z levels are still shifted for an earlier tool, so
  // the toolpath is refused. It has to be taken off before the next opening.
  if (c->lzOn) {
    UsiMessage(c, 1, "%s", "Internal MikMak in Lz tool");
    return FailOpen(c);
  }
  if (!OutilGet(c->toolName, &c->tool)) {
    UsiSay(c, 40, c->pcrName, c->toolName);
    return FailOpen(c);
  }
  if (!UsiSetupTool(c)) return FailOpen(c);
  // The first range is tried first, so a number lying in both uses set 0 and its spindle limits.
  if (c->toolNumber >= c->Tmin && c->toolNumber <= c->Tmax) {
    c->toolSet = 0;
  } else if (c->toolNumber >= c->Tmin1 && c->toolNumber <= c->Tmax1) {
    c->toolSet = 1;
  } else {
    UsiSay(c, 5, c->pcrName, c->toolName, c->toolNumber, c->Tmin, c->Tmax, c->Tmin1, c->Tmax1);
    return FailOpen(c);
  }
  if (c->corrector < c->Dmin || c->corrector > c->Dmax) {
    UsiSay(c, 6, c->pcrName, c->toolName, c->corrector, c->Dmin, c->Dmax);
    return FailOpen(c);
  }
  // A toolpath wholly above the plate's surface (a model standing on the plate, machined from the
  // surface down) gives a program without a cut: the run says so and goes on.
  double raw[6];
  // Uses the raw bounds, before frame, offset and length correction. The second comparison leaves
  // out an inverted, empty box.
  if (CutraGetMinMaxPcr(c->pcr, &raw[0], &raw[1], &raw[2], &raw[3], &raw[4], &raw[5]) && raw[2] > 1e-6 &&
      raw[2] <= raw[5])
    UsiSay(c, 59, c->pcrName);
  // Comes after UsiSetupTool, so that the limits are checked with this tool's length correction
  // included.
  UsiPcrBox(c, nullptr, c->pcrBox.box);
  UsiBoxComplete(c, &c->pcrBox);
  const double* box = c->pcrBox.box;
  if (!(c->WithCtrlZlevel & 2)) {
    const int bits = UsiAxisOverflow(c, box);
    if (bits) {
      // The sides by name, as a user reads them: "X+ and Y-".
      static const char* const kSides[6] = {"X-", "X+", "Y-", "Y+", "Z-", "Z+"};
      char list[40] = "";
      for (int i = 0; i < 6; ++i) {
        if (!(bits & (1 << i))) continue;
        // Bits left above this one mean that more sides follow: 22 (2 + 4 + 16) reads "X+, Y- and
        // Z-".
        if (list[0]) std::strcat(list, (bits >> (i + 1)) ? ", " : " and ");
        std::strcat(list, kSides[i]);
      }
      UsiSay(c, 2, c->pcrName, list);
      return FailOpen(c);
    }
  }
  if (UsiConeInverted(c, box[c->cylAxis], box[c->cylAxis + 3])) {
    UsiSay(c, 3, c->pcrName, "Conical inversion");
    return FailOpen(c);
  }
  const double toolPass = ToolPassDepth(&c->tool);
  switch (c->TyZp) {
    // One pass over the whole depth; the small excess keeps rounding from leaving a remainder for
    // a second pass. ZD 0 and ZF -0.1 give 0.1001.
    case 0: c->passDepth = std::fabs(c->ZD - c->ZF) + 0.0001; break;
    case 1: c->passDepth = toolPass; break;
    case 2: c->passDepth = c->ZI; break;
    default: c->passDepth = c->ZI < toolPass ? c->ZI : toolPass; break;
  }
  double cut = c->passDepth < toolPass ? c->passDepth : toolPass;
  // The depth really cut ends at the toolpath's lowest point or at ZF, whichever is higher. With
  // ZD 0, ZF -0.1, a lowest point of -0.003 and a pass of 0.005, the tool's diameter is averaged
  // over 0.003 only.
  const double reach = c->ZF <= box[2] ? std::fabs(box[2] - c->ZD) : std::fabs(c->ZF - c->ZD);
  if (reach < cut) cut = reach;
  c->spindle = ToolSpindleSpeed(&c->tool, 0, cut);
  // Limits c->spindle as well, so it must run before ToolFeeds uses the speed.
  c->spindleMac = UsiSpindleToMachine(c, &c->spindle, c->toolSet);
  c->effRadius = ToolMeanDiameter(&c->tool, 0, cut) / 2;
  const bool colourTool = c->colour >= 0;
  // The dwell starts at -1, which counts as no dwell below; 0 counts as a dwell that is set.
  double cf = 0, cz = 0, ct = 0, cd = -1;
  if (colourTool && (c->UseFfromColor || c->UseTempoFromColor))
    CutraGetToolColorInfosSlice(c->colour, 0, &cf, &cz, &ct, &cd);
  if (colourTool && c->UseFfromColor) {
    c->feedWork = cf;
    c->feedRamp = c->feedPlunge = cz;
    c->feedRapid = c->Frmax;
  } else {
    ToolFeeds(&c->tool, c->spindle, &c->feedWork, &c->feedRamp, &c->feedPlunge, &c->feedRapid);
  }
  UsiClampFeeds(c);
  c->dwell = colourTool && c->UseTempoFromColor ? cd : c->Hval;
  c->Hset = c->dwell >= 0 ? 1 : 0;
  // The higher of the two, as cutting stops at whichever is reached first on the way down.
  c->deepZ = c->ZF > box[2] ? c->ZF : box[2];
  c->deepZmac = UsiToMachine(&c->deepZ, c->XyzVTM[2], c->XyzMTI[2]);
  // Copies are converted, so ZD and the pass depth keep their values in the context.
  double zd = c->ZD, pass = c->passDepth;
  c->ZDmac = UsiToMachine(&zd, c->XyzVTM[2], c->XyzMTI[2]);
  c->passMac = UsiToMachine(&pass, c->XyzVTM[2], c->XyzMTI[2]);
  // Runs last, when tool, speeds, feeds and levels are all set; a 0 from it closes the toolpath
  // again.
  if (c->family && c->family->afterToolSetup && !c->family->afterToolSetup(c)) return FailOpen(c);
  return 1;
}

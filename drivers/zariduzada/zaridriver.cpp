// The cylinder-engraving ISO driver: ISO part programs for machines that carry the work on a
// rotary cylinder. The job must be a plain cylinder; the driver then writes the unrolled (flat)
// coordinates, hands the machine the cylinder's diameter as variable 0 (the engine's "@0") and
// measures Z from the cylinder's axis. Words come in a fixed order, a rapid move ends with " R",
// every toolpath is its own program, a block may be reserved to one tool-number range ("0..."
// first range, "1..." second) and a toolpath may be framed by HeadRep/EndRep instead.
#include <cstddef>

#include "isodriver.h"
#include "isokeys.h"
#include "usicore.h"
#include "usiprof.h"
#include "win/dynlib.h"

namespace {

#define CTX(field) false, offsetof(UsiContext, field)
#define EXT(field) true, offsetof(IsoContext, field)

const IsoKey kCylinderKeys[] = {
    {"HeadCho", kIsoBlock, CTX(block), kHeadCho, 0, nullptr, {}},
    {"EndCho", kIsoBlock, CTX(block), kEndCho, 0, nullptr, {}},
    {"BostoRep", kIsoSwitch, EXT(BostoRep), 0, 0, nullptr, {0}},
    {"VarSzf0", kIsoFormatReal, CTX(userFmt[0].format), 20, 0, "%.0f", {}},
    {"VarMul0", kIsoDouble, CTX(userMul[0]), 0, 0, nullptr, {1.0}},
    {"VarAvp0", kIsoSwitch, CTX(userFmt[0].keepPoint), 0, 0, nullptr, {1}},
    {"VarAv00", kIsoSwitch, CTX(userFmt[0].keepZeros), 0, 0, nullptr, {0}},
};

#undef CTX
#undef EXT

void CylinderInit(UsiContext* ctx) {
  IsoInit(ctx);
  if (IsoContext* iso = IsoExt(ctx)) iso->cylinder = 1;
  for (int b = 0; b < kUsiBlockCount; ++b) ctx->block[b].count = 0;
}

int CylinderSetup(UsiContext* ctx, const char* file, const char* section) {
  IsoContext* iso = IsoExt(ctx);
  if (!iso) return 0;
  ctx->TyDri = 5;
  ctx->TyUs = 0;
  IsoReadCommon(ctx, file, section);
  IsoReadKeys(ctx, file, section, kCylinderKeys, static_cast<int>(sizeof kCylinderKeys / sizeof kCylinderKeys[0]));
  if (iso->BostoRep) {
    IsoReadBlock(file, section, "HeadRep", kIsoRepLines, &iso->repCount[0], iso->rep[0]);
    IsoReadBlock(file, section, "EndRep", kIsoRepLines, &iso->repCount[1], iso->rep[1]);
  } else {
    UsiBlock& head = ctx->block[kHeadPcr];
    UsiBlock& end = ctx->block[kEndPcr];
    IsoReadBlock(file, section, kUsiBlockStems[kHeadPcr], kIsoBlockCapacity[kHeadPcr], &head.count, head.line);
    IsoReadBlock(file, section, kUsiBlockStems[kEndPcr], kIsoBlockCapacity[kEndPcr], &end.count, end.line);
  }
  IsoFillGWords(ctx, 0);
  // Z is measured from the cylinder's axis.
  const double r = ctx->CylD1 / 2;
  ctx->CylZ1 = r;
  ctx->ZP += r;
  ctx->ZD += r;
  ctx->ZF += r;
  ctx->XyzOff[2] += r;
  return 1;
}

// The job must be a plain cylinder; the moves are then written unrolled, and variable 0 holds
// the cylinder's diameter.
int CylinderCheck(UsiContext* ctx) {
  ctx->blockLimit = ctx->Nmin < ctx->Nmax;
  int ok = 1;
  if (!ctx->cylinder) {
    UsiSay(ctx, 30, "TypeAxe=2");
    ok = 0;
  }
  if (ctx->CylDir != 0) {
    UsiSay(ctx, 30, "CylDir=0");
    ok = 0;
  }
  if (ctx->CylP1 != ctx->CylP2) {
    UsiSay(ctx, 30, "CylD1=CylD2");
    ok = 0;
  }
  if (!ok) return 0;
  ctx->cylinder = 0;
  ctx->cone = 0;
  ctx->userValue[0] = ctx->CylD1;
  IsoExt(ctx)->motion = ctx->Gini;
  IsoStartWriter(ctx);
  return 1;
}

UsiFamily CylinderFamily() {
  UsiFamily f = kIsoFamily;
  f.initTables = CylinderInit;
  f.setup = CylinderSetup;
  f.afterPrepare = CylinderCheck;
  return f;
}

const UsiFamily kCylinderFamily = CylinderFamily();

}  // namespace

QV_EXPORT int UsiExporte(const char* machineFile, const char* section, Job* job) {
  return UsiRun(&kCylinderFamily, machineFile, section, job);
}
QV_EXPORT_ORDINAL1(UsiExporte)

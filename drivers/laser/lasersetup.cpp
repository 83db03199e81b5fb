// Settings and family tables of the laser drivers.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "driverapi.h"
#include "foba.h"
#include "laserdialect.h"
#include "motion.h"
#include "usicore.h"
#include "usiengine.h"
#include "usiprof.h"

namespace {

// The nested state goes first because its pointer lives in the record. For drivers without it the
// pointer is null, which free ignores. Both blocks come from calloc in LaserInitTables, so they
// must be released with free.
void FreeLaser(void* p) {
  LaserContext* l = static_cast<LaserContext*>(p);
  if (!l) return;
  std::free(l->foba);
  std::free(l);
}

// Binds a block id at compile time, giving the family tables a plain function pointer that takes
// only the context.
template <int B>
int Block(UsiContext* ctx) {
  return UsiExpandBlockId(ctx, B);
}

void InitText(UsiContext* ctx) { LaserInitTables(ctx, 1, 0); }
void InitBinary(UsiContext* ctx) { LaserInitTables(ctx, 0, 0); }
void InitFoba(UsiContext* ctx) { LaserInitTables(ctx, 0, 1); }

}  // namespace

void LaserInitTables(UsiContext* ctx, int text, int foba) {
  // Zeroed memory leaves the foba pointer null and the position not established until set
  // otherwise.
  LaserContext* l = static_cast<LaserContext*>(std::calloc(1, sizeof(LaserContext)));
  ctx->ext = l;
  ctx->freeExt = &FreeLaser;
  // Runs before the null check, so the context has its key defaults even when the allocation
  // failed; LaserSetup then reports that failure by returning 0.
  UsiFormatDefaults(ctx);
  if (!l) return;
  l->hpgl = text;
  l->forcedText = text;
  l->pen = kLaserNoPen;
  l->penUp = 1;
  l->penSelection = 1;
  l->angMacToIncr = 1;
  if (foba) {
    l->foba = static_cast<FobaState*>(std::calloc(1, sizeof(FobaState)));
    if (l->foba) FobaInit(l->foba);
  }
}

int LaserSetup(UsiContext* ctx, const char* file, const char* section) {
  LaserContext* l = LaserOf(ctx);
  // The family's address tells a driver that needs the FOBA state from those that leave it null.
  if (!l || (!l->foba && ctx->family == &kFobaFamily)) return 0;
  ctx->TyDri = 4;
  UsiFormatReadWords(ctx, &l->angMacToIncr);
  if (!l->forcedText) {
    ProfReadSwitch(section, "HPGLmode", file, 0, &l->hpgl);
    ProfReadSwitch(section, "VarAv09", file, 0, &ctx->userFmt[9].keepZeros);
  } else {
    ctx->userFmt[9].keepZeros = 0;
  }
  ProfReadSwitch(section, "UseSelectionOfLaser", file, 1, &l->penSelection);
  const double zero[3] = {0, 0, 0};
  ProfReadDoubleList(section, "FieldArray", file, zero, l->fieldArray, 3);
  double m[6] = {0, 0, 0, 0, 0, 0};
  CutraGetPosOfMaterial(ctx->job, &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]);
  // Automatic plate size: the material's extent fills the marking field on each axis that has one.
  for (int k = 0; k < 3; ++k) {
    const double extent = std::fabs(m[k + 3] - m[k]);
    // The negated comparison also skips a NaN extent, and a zero extent never reaches the
    // division.
    if (l->fieldArray[k] == 0 || !(extent > 0)) continue;
    const double v = l->fieldArray[k] / extent;
    // Only the size of the factor is replaced, so a mirrored axis stays mirrored: a field of 60000
    // over 0.1 m gives 600000, and a factor of -1000000 becomes -600000.
    ctx->XyzVTM[k] = ctx->XyzVTM[k] > 0 ? v : -v;
    ctx->IjkVTM[k] = ctx->IjkVTM[k] > 0 ? v : -v;
  }
  // Stays below the scaling loop: 600 machine units are 0.001 m at the new factor of 600000, but
  // 0.0006 m at 1000000.
  PointPatternRead(ctx, &l->pattern);
  l->centre[0] = (m[0] + m[3]) / 2;
  l->centre[1] = (m[1] + m[4]) / 2;
  l->resetHeight = ctx->ZP;
  return 1;
}

// Job and layer blocks as the template family emits them; toolpath blocks plainly, without the
// tool-change blocks, the turret rules and the retract of the template writer.
#define QV_LASER_FAMILY(init, setup, body, finish)                                                    \
  {init,                  setup,             nullptr,              nullptr,                       \
   &UsiJobHeader,         &UsiJobTrailer,    &UsiJobLayerHeader,   &UsiJobLayerTrailer,           \
   &Block<kHeadTotPcr>,   &Block<kEndTotPcr>, &UsiLayerHeader,     &UsiLayerTrailer,              \
   &Block<kHeadLayPcr>,   &Block<kEndLayPcr>, &UsiToolpathHeader,  &Block<kEndPcr>,               \
   body,                  finish}

const UsiFamily kLaserFamily = QV_LASER_FAMILY(&InitBinary, &LaserSetup, &LaserWriteToolpath, nullptr);
// Differs from the table above only in its init function, whose text flag makes LaserSetup skip
// the mode keys.
const UsiFamily kLaserplotFamily = QV_LASER_FAMILY(&InitText, &LaserSetup, &LaserWriteToolpath, nullptr);
const UsiFamily kFobaFamily = QV_LASER_FAMILY(&InitFoba, &FobaSetup, &FobaWriteToolpath, &FobaFinishCommandFile);

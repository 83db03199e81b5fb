// FOBA laser programs: slice programs, the command file and the X/C positioning axes.
#include "foba.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driverapi.h"
#include "usicore.h"
#include "usiengine.h"
#include "usigeom.h"
#include "usiprof.h"
#include "win/serialport.h"
#include "win/tempfile.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

double ZToMm(const UsiContext* ctx, double units) {
  return ctx->XyzVTM[2] != 0 ? units * 1000.0 / ctx->XyzVTM[2] : 0;
}

// Machine value of a length on an axis, and the length snapped to it.
double Snap(const UsiContext* ctx, int axis, double* v) { return UsiToMachine(v, ctx->XyzVTM[axis], ctx->XyzMTI[axis]); }

int PoLine(UsiContext* ctx) {
  char name[kFobaPathSize];
  FobaProgramName(ctx, name, sizeof name);
  char line[kFobaPathSize + 40];
  std::snprintf(line, sizeof line, "*po=0,0 gr=32.768 %s*", name);
  return FobaCommandLine(ctx, line);
}

int FinishLine(UsiContext* ctx) {
  char ref[kToolTextSize];
  ToolReference(&ctx->tool, ref);
  char line[kToolTextSize + 32];
  std::snprintf(line, sizeof line, "*param=Finition_%s*", ref);
  return FobaCommandLine(ctx, line);
}

}  // namespace

// The command file: the job's output folder name with "_cde.bia", in the folder of the job's
// toolpath files when the output has no folder of its own (test window, port); an old file of
// that name is removed. The name is made whole when it is fixed, so that it never depends on the
// folder the program happens to work in.
void FobaNameCommandFile(UsiContext* ctx) {
  FobaState* f = FobaOf(ctx);
  char folder[248] = "";
  if (ctx->job) CutraGetDossierOutName(ctx->job, folder, sizeof folder);
  std::string name = ctx->job ? std::string(folder) + "_cde.bia" : std::string("FOBA_CDE.bia");
  if (name[0] != '/') {
    char pcrFile[kFobaPathSize] = "";
    if (ctx->pcr) CutraGetPcrFileName(ctx->pcr, pcrFile, sizeof pcrFile);
    const char* slash = std::strrchr(pcrFile, '/');
    std::string beside = slash ? std::string(pcrFile, static_cast<size_t>(slash - pcrFile + 1)) : std::string();
    // A toolpath file named without a folder, or from a relative one, was opened from the
    // working folder: that is where it lies.
    if (beside.empty() || beside[0] != '/') {
      char here[kFobaPathSize];
      if (getcwd(here, sizeof here)) beside = std::string(here) + (here[1] ? "/" : "") + beside;
    }
    name = beside + name;
  }
  std::snprintf(f->commandFile, sizeof f->commandFile, "%s", name.c_str());
  delete f->command;
  f->command = nullptr;
  f->commandFileNamed = 1;
}

int FobaSlice(UsiContext* ctx, int* pending, double point[3]) {
  LaserContext* l = LaserOf(ctx);
  FobaState* f = l->foba;
  if (*pending) {
    *pending = 0;
    if (!LaserPointPattern(ctx, point)) return 0;
  }
  if (!LaserPenUp(ctx)) return 0;
  const double saved2 = ctx->userValue[2], saved4 = ctx->userValue[4], saved6 = ctx->userValue[6];
  double z = ctx->cur[2], y = ctx->cur[1];
  ctx->userValue[2] = std::fabs(Snap(ctx, 2, &z));
  ctx->userValue[6] = std::fabs(Snap(ctx, 2, &y));
  ctx->userValue[4] = std::fabs(ctx->cur[0]) + 1;
  const int slice = static_cast<int>(ctx->userValue[4]);
  int ok = 1;
  if (f->forceInfoSlice) ok = LaserCommand(ctx, kLaserSlice, slice, 0, 0);
  f->accDepth += f->sliceStep;
  const int finishing = slice == f->finishSlice && f->finishSet;
  if (ok && !l->established) {
    ok = PoLine(ctx);
  } else if (ok && f->accDepth > ctx->passMac) {
    char line[64];
    std::snprintf(line, sizeof line, "*zaxis=%.1f,rel*", -ZToMm(ctx, f->accDepth - f->sliceStep));
    ok = FobaNewProgram(ctx) && FobaCommandLine(ctx, line);
    f->accShift += f->accDepth - f->sliceStep;
    f->accDepth = f->sliceStep;
    if (ok && finishing) ok = FinishLine(ctx);
    if (ok) ok = PoLine(ctx);
  } else if (ok) {
    const int start = !f->keepTogether || finishing;
    if (start) ok = FobaNewProgram(ctx);
    if (ok && finishing) ok = FinishLine(ctx);
    if (ok && start) ok = PoLine(ctx);
  }
  ctx->userValue[7] += f->sliceStep;
  ctx->userValue[2] = saved2;
  ctx->userValue[4] = saved4;
  ctx->userValue[6] = saved6;
  return ok;
}


FobaState* FobaOf(UsiContext* ctx) { return LaserOf(ctx)->foba; }

void FobaInit(FobaState* f) {
  std::memset(f, 0, sizeof *f);
  f->absIsAbs = 1;
  f->finishSet = 1;
  f->xRotary = f->cRotary = 0;
  f->radius = 0.05;
  f->signX = f->signY = f->signA = 1;
  f->command = nullptr;
}

int FobaSetup(UsiContext* ctx, const char* file, const char* section) {
  if (!LaserSetup(ctx, file, section)) return 0;
  FobaState* f = FobaOf(ctx);
  ProfReadSwitch(section, "ForceInfoSlice", file, 0, &f->forceInfoSlice);
  ProfReadSwitch(section, "AbsIsAbs", file, 1, &f->absIsAbs);
  ProfReadSwitch(section, "BiaOnlyPcrName", file, 0, &f->onlyPcrName);
  ProfReadSwitch(section, "BiaSupprDrive", file, 0, &f->supprDrive);
  ProfReadSwitch(section, "BiaKeepExt", file, 0, &f->keepExt);
  ProfReadString(section, "BiaPcrPrefix", file, "", f->prefix, sizeof f->prefix);
  ProfReadString(section, "BiaPcrSufix", file, "", f->suffix, sizeof f->suffix);
  int automat = 0, axe = -1;
  ProfReadInt("PANEL", "XyAutomatAxis", file, 0, &automat);
  f->automaticAxes = automat == 1;
  ProfReadInt("PANEL", "AxeCyl", file, -1, &axe);
  f->xRotary = axe == 1;
  f->cRotary = axe == 0;
  ProfReadDouble("PANEL", "Radius", file, 0.05, &f->radius);
  if (!(f->radius > 0.0005)) f->radius = 0.05;
  ProfReadDouble("PANEL", "SignX", file, 1, &f->signX);
  ProfReadDouble("PANEL", "SignY", file, 1, &f->signY);
  ProfReadDouble("PANEL", "SignA", file, 1, &f->signA);
  f->keepTogether = ctx->Mset[6] != 0;
  f->finishSet = ctx->Mset[40] != 0;
  return 1;
}

void FobaApplyNaming(const FobaState* f, const char* outputName, int open, char* out, int size) {
  std::string name = outputName;
  if (f->onlyPcrName && open) {
    const size_t sep = name.find_last_of("/\\");
    if (sep != std::string::npos) name.erase(0, sep + 1);
  }
  if (!f->keepExt) {
    // Only a dot of the file name itself starts an extension; a dot in first position stays.
    const size_t dot = name.rfind('.');
    const size_t sep = name.find_last_of("/\\");
    if (dot != std::string::npos && dot > 0 && (sep == std::string::npos || dot > sep)) name.erase(dot);
  }
  if (f->supprDrive && name.size() >= 3 && name[1] == ':') name.erase(0, 3);
  std::snprintf(out, size, "%s%s%s", f->prefix, name.c_str(), f->suffix);
}

void FobaProgramName(UsiContext* ctx, char* out, int size) {
  char name[kFobaPathSize] = "OUTPUT";
  const int open = ctx->out && ctx->outOpen;
  // The marker reads the program from the file the output goes to (also when the port is a
  // file); a placeholder only for an output that is no file.
  if (open && CutraGetOutFileName(ctx->out, name, sizeof name) == 0) CutraGetOutNameMode(ctx->out, name, sizeof name);
  FobaApplyNaming(FobaOf(ctx), name, open, out, size);
}

double FobaReduceDegrees(double degrees) {
  double a = FMod(degrees, 360.0);
  if (a <= -180.0) a += 360.0;
  if (a > 180.0) a -= 360.0;
  return a;
}

int FobaCommandLine(UsiContext* ctx, const char* text) {
  FobaState* f = FobaOf(ctx);
  if (!f->command) {
    // Kept as the marker's other files are: what a killed run left beside it goes, a file the
    // user may not write is refused, its owner, group and other names stay.
    f->command = new qv::FileReplacement;
    if (!f->command->Begin(f->commandFile, 0644)) {
      delete f->command;
      f->command = nullptr;
      UsiSay(ctx, 1, f->commandFile);
      return 0;
    }
  }
  // A lost line would leave the marker focused at the wrong depth: the run stops instead.
  if (!qv::WriteAll(f->command->Fd(), text, std::strlen(text)) || !qv::WriteAll(f->command->Fd(), "\r\n", 2)) {
    UsiSay(ctx, 1, f->commandFile);
    return 0;
  }
  return 1;
}

int FobaFinishCommandFile(UsiContext* ctx, int result) {
  FobaState* f = ctx->ext ? FobaOf(ctx) : nullptr;
  if (!f || !f->commandFileNamed) return 1;
  if (!f->command) {
    // A run that wrote no command line leaves no command file of an earlier run behind.
    if (result) std::remove(f->commandFile);
    return 1;
  }
  // Flushed before it takes the name (Commit); a failed run's goes and the previous one stays.
  const bool renamed = result && f->command->Commit();
  delete f->command;  // abandons what was not committed
  f->command = nullptr;
  if (result && !renamed) {
    UsiSay(ctx, 1, f->commandFile);
    return 0;
  }
  return 1;
}

int FobaAxisMove(UsiContext* ctx, double x, double y) {
  FobaState* f = FobaOf(ctx);
  const double mx = Snap(ctx, 0, &x);
  const double my = Snap(ctx, 1, &y);
  char line[64];
  if (x != f->lastX) {
    if (f->xRotary)
      std::snprintf(line, sizeof line, "*xaxis=%.2f,rel*",
                    FobaReduceDegrees((x - f->lastX) / f->radius * 180.0 / kPi) * f->signA);
    else
      std::snprintf(line, sizeof line, "*xaxis=%.2f,rel*", (x - f->lastX) * 1000.0 * f->signX);
    if (!FobaCommandLine(ctx, line)) return 0;
    f->xPos = mx;
  }
  if (y != f->lastC) {
    if (f->cRotary)
      std::snprintf(line, sizeof line, "*caxis=%.2f,rel*",
                    FobaReduceDegrees((y - f->lastC) / f->radius * 180.0 / kPi) * f->signA);
    else
      std::snprintf(line, sizeof line, "*caxis=%.2f,rel*", (y - f->lastC) * 1000.0 * f->signY);
    if (!FobaCommandLine(ctx, line)) return 0;
    f->cPos = my;
  }
  f->lastX = x;
  f->lastC = y;
  return 1;
}

void FobaAdjustRecord(UsiContext* ctx) {
  const FobaState* f = FobaOf(ctx);
  ctx->cur[0] -= f->lastX;
  ctx->cur[1] -= f->lastC;
  ctx->curCentre[0] -= f->lastX;
  ctx->curCentre[1] -= f->lastC;
}

void FobaAbsoluteOffset(UsiContext* ctx, long* x, long* y) {
  const FobaState* f = FobaOf(ctx);
  if (!f->absIsAbs) return;
  *x += LaserTrunc(f->xPos);
  *y += LaserTrunc(f->cPos);
}

int FobaNewProgram(UsiContext* ctx) {
  LaserContext* l = LaserOf(ctx);
  if (!LaserPenUp(ctx)) return 0;
  if (l->penSelection && !LaserCommand(ctx, kLaserDeselect, 0, 0, 0)) return 0;
  if (!LaserCommand(ctx, kLaserEnd, 0, 0, 0)) return 0;
  if (!UsiExpandBlockId(ctx, kEndPcr)) return 0;
  if (!UsiCloseOutput(ctx)) return 0;
  if (!UsiOpenOutput(ctx)) return 0;
  if (!UsiExpandBlockId(ctx, kHeadPcr)) return 0;
  LaserResetFlags(ctx);
  LaserResetPosition(ctx);
  return LaserCommand(ctx, kLaserStart, 0, 0, 0);
}

int FobaWriteToolpath(UsiContext* ctx) {
  LaserContext* l = LaserOf(ctx);
  FobaState* f = l->foba;
  if (!f->commandFileNamed) FobaNameCommandFile(ctx);
  LaserResetFlags(ctx);
  LaserResetPosition(ctx);
  f->accShift = 0;
  if (ctx->firstInJob) f->lastX = f->lastC = f->xPos = f->cPos = 0;
  if (f->automaticAxes) {
    const double* b = ctx->pcrBox.box;
    if (!FobaAxisMove(ctx, (b[0] + b[3]) / 2, (b[1] + b[4]) / 2)) return 0;
  }
  if (!LaserCommand(ctx, kLaserStart, 0, 0, 0)) return 0;
  const int pen = ctx->toolNumber;
  l->pen = pen;
  LaserToolDelays(ctx);
  double depth = UsiInfosDepth(ctx);
  if (!(depth > 0)) depth = ctx->ZG;
  if (!(depth > 0)) depth = 0.0001;
  f->sliceStep = std::fabs(Snap(ctx, 2, &depth));
  f->finishSlice = UsiInfosFlags(ctx);
  ctx->userValue[7] = ctx->ZDmac;
  {
    char ref[kToolTextSize];
    ToolReference(&ctx->tool, ref);
    char line[kToolTextSize + 16];
    std::snprintf(line, sizeof line, "*param=%s*", ref);
    if (!FobaCommandLine(ctx, line)) return 0;
  }
  const int first = UsiGetNextRecord(ctx) ? ctx->code : -1;
  if (CutraRewindPcr(ctx->pcr) != 1) {
    UsiSay(ctx, 3, ctx->pcrName, "Can't rewind");
    return 0;
  }
  if (first == kCutraVertical) {
    f->accDepth = 0;
  } else {
    if (!PoLine(ctx)) return 0;
    f->accDepth = f->sliceStep;
  }
  if (l->penSelection && !LaserCommand(ctx, kLaserSelect, pen, 0, 0)) return 0;
  if (!LaserToolpathLoop(ctx) || !LaserPenUp(ctx)) return 0;
  if (l->penSelection && !LaserCommand(ctx, kLaserDeselect, 0, 0, 0)) return 0;
  if (!LaserCommand(ctx, kLaserEnd, 0, 0, 0)) return 0;
  l->established = 0;
  if (f->accShift != 0) {
    char text[80];
    std::snprintf(text, sizeof text, "*zaxis=%.1f,rel*\r\n*mo=0,0*", ZToMm(ctx, f->accShift));
    if (!FobaCommandLine(ctx, text)) return 0;
  } else if (!FobaCommandLine(ctx, "*mo=0,0*")) {
    return 0;
  }
  if (ctx->lastInJob && !FobaAxisMove(ctx, 0, 0)) return 0;
  return 1;
}

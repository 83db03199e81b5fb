// Entry of the driver deliverable drv_foba.
#include "foba.h"
#include "usicore.h"
#include "win/dynlib.h"

QV_EXPORT int UsiExporte(const char* machineFile, const char* section, Job* job) {
  return UsiRun(&kFobaFamily, machineFile, section, job);
}
QV_EXPORT_ORDINAL1(UsiExporte)

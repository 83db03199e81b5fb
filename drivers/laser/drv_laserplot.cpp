// Entry of the driver deliverable drv_laserplot.
#include "laserdialect.h"
#include "usicore.h"
#include "win/dynlib.h"

QV_EXPORT int UsiExporte(const char* machineFile, const char* section, Job* job) {
  return UsiRun(&kLaserplotFamily, machineFile, section, job);
}
QV_EXPORT_ORDINAL1(UsiExporte)

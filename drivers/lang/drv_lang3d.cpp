// Entry of the driver deliverable drv_lang3d.
#include "lg1.h"
#include "usicore.h"
#include "win/dynlib.h"

QV_EXPORT int UsiExporte(const char* machineFile, const char* section, Job* job) {
  return UsiRun(&kLg1Family, machineFile, section, job);
}
QV_EXPORT_ORDINAL1(UsiExporte)

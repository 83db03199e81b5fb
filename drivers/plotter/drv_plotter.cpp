// Entry of the driver deliverable drv_plotter.
#include "plotter.h"
#include "usicore.h"
#include "win/dynlib.h"

QV_EXPORT int UsiExporte(const char* machineFile, const char* section, Job* job) {
  return UsiRun(&kPlotterFamily, machineFile, section, job);
}
QV_EXPORT_ORDINAL1(UsiExporte)

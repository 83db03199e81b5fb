// Entry of the ISO G-code drivers (one source, one deliverable per machine family name).
#include "isodriver.h"
#include "usicore.h"
#include "win/dynlib.h"

QV_EXPORT int UsiExporte(const char* machineFile, const char* section, Job* job) {
  return UsiRun(&kIsoFamily, machineFile, section, job);
}
QV_EXPORT_ORDINAL1(UsiExporte)

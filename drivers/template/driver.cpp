// The entry of a template driver deliverable, built once per machine family: QV_TEMPLATE_FAMILY
// names the family whose built-in command set the driver carries; without it (the general
// template driver) every template comes from the machine file.
#include "motion.h"
#include "win/dynlib.h"

#ifdef QV_TEMPLATE_FAMILY
#include "sets/familysets.h"

int UsiBuiltInTemplates(UsiContext* ctx, const char* file, const char* section, UsiTemplates* table) {
  return UsiApplyBuiltInSet(ctx, file, section, table, QV_TEMPLATE_FAMILY);
}
#define QV_TEMPLATE_FILL UsiBuiltInTemplates
#else
#define QV_TEMPLATE_FILL UsiReadStandardTemplates
#endif

QV_EXPORT int UsiExporte(const char* machineFile, const char* section, Job* job) {
  return UsiRunTemplateDriver(QV_TEMPLATE_FILL, machineFile, section, job);
}
QV_EXPORT_ORDINAL1(UsiExporte)

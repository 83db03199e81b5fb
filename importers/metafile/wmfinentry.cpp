// The plug-in's only export, bound by ordinal 1.
#include <cstdint>

#include "win/dynlib.h"
#include "wmfin.h"

QV_EXPORT int Import(CWnd* main, QvModule*, uint16_t dialogId, const char* path, CZone* zone, double z) {
  return wmfin::WmfImport(main, dialogId, path, zone, z);
}
QV_EXPORT_ORDINAL1(Import)

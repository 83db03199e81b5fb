// The plug-in's only export, bound by ordinal 1.
#include <cstdint>

#include "tifra.h"
#include "win/dynlib.h"

QV_EXPORT int Import(CWnd* main, QvModule*, uint16_t dialogId, const char* path, CZone* zone, double z) {
  return tifra::TiffImport(main, dialogId, path, zone, z);
}
QV_EXPORT_ORDINAL1(Import)

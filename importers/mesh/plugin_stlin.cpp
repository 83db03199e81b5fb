// Stlin: the STL import plug-in (bin/Stlin.so, loaded as "STLIN.DLL"), options variant of Import.
#include <cstdint>

#include "meshrelief.h"
#include "win/dynlib.h"

class CWnd;
class CZone;
struct QvModule;

QV_EXPORT int Import(CWnd* main, QvModule*, uint16_t dialogId, const char* path, CZone* zone, void* options) {
  return mesh::RunMeshPluginImport(main, dialogId, path, zone, options, mesh::StlImport);
}
QV_EXPORT_ORDINAL1(Import)

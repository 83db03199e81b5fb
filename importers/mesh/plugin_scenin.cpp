// Scenin: the 3D Studio ASCII import plug-in (bin/Scenin.so, loaded as "SCENIN.DLL"), options variant of Import.
#include <cstdint>

#include "meshrelief.h"
#include "win/dynlib.h"

class CWnd;
class CZone;
struct QvModule;

QV_EXPORT int Import(CWnd* main, QvModule*, uint16_t dialogId, const char* path, CZone* zone, void* options) {
  return mesh::RunMeshPluginImport(main, dialogId, path, zone, options, mesh::AscImport);
}
QV_EXPORT_ORDINAL1(Import)

// Scenin: the 3D Studio ASCII import plug-in (bin/Scenin.so, loaded as "SCENIN.DLL"), options variant of Import.
#include <cstdint>

#include "cam/exchange.h"
#include "importentry.h"
#include "meshrelief.h"
#include "win/dynlib.h"

class CWnd;
struct QvModule;

namespace {
bool SceninReport(void*, int percent) {
  importers::ImportProgress(percent);
  return importers::ImportCancelled() != 0;
}

int SceninRead() {
  importers::ImportState& s = importers::CurrentImport();
  const auto* options = static_cast<const exchange::ImportMeshOptions*>(s.options);
  bool cancelled = false;
  const int result = mesh::AscImport(s.zone, s.path, options->resolution, options->matrix,
                                     mesh::MeshProgress{nullptr, SceninReport}, cancelled);
  if (result) s.error = result;
  return result == 0 && !cancelled ? 1 : 0;
}
}  // namespace

QV_EXPORT int Import(CWnd* main, QvModule*, uint16_t dialogId, const char* path, CZone* zone, void* options) {
  if (!options) return 0;
  importers::ImportReader reader;
  reader.read = SceninRead;
  return importers::RunImport(main, dialogId, path, zone, 0, options, reader);
}
QV_EXPORT_ORDINAL1(Import)

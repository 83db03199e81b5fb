// Dxfin: the import plug-in of the 3D faces of DXF files (bin/Dxfin.so, loaded as "DXFIN.DLL"),
// options variant of Import. Its error box names the code and its text.
#include <cstdint>

#include "cam/exchange.h"
#include "importentry.h"
#include "meshrelief.h"
#include "win/dynlib.h"

class CWnd;
struct QvModule;

namespace {
bool DxfinReport(void*, int percent) {
  importers::ImportProgress(percent);
  return importers::ImportCancelled() != 0;
}

int DxfinRead() {
  importers::ImportState& s = importers::CurrentImport();
  const auto* options = static_cast<const exchange::ImportMeshOptions*>(s.options);
  bool relief = false;
  s.error = mesh::DxfImport(s.zone, s.path, options->resolution, options->matrix,
                            mesh::MeshProgress{nullptr, DxfinReport}, relief);
  return relief ? 1 : 0;
}

std::string DxfinErrorText() {
  const int code = importers::CurrentImport().error;
  return importers::ImportationErrorText(code) + "\r\n" + mesh::DxfErrorText(code);
}
}  // namespace

QV_EXPORT int Import(CWnd* main, QvModule*, uint16_t dialogId, const char* path, CZone* zone, void* options) {
  if (!options) return 0;
  importers::ImportReader reader;
  reader.read = DxfinRead;
  reader.errorText = DxfinErrorText;
  reader.rule = importers::ImportReader::Rule::builtDecides;
  return importers::RunImport(main, dialogId, path, zone, 0, options, reader);
}
QV_EXPORT_ORDINAL1(Import)

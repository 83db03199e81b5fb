// The Import entry shared by the STL and 3D Studio plug-ins: each plug-in links its own copy of
// this file, so the reader chosen for the running import is the plug-in's own.
#include "cam/exchange.h"
#include "importentry.h"
#include "meshrelief.h"

namespace {
mesh::MeshReaderFn gMeshEntryReader = nullptr;

bool MeshEntryReport(void*, int percent) {
  importers::ImportProgress(percent);
  return importers::ImportCancelled() != 0;
}

int MeshEntryRead() {
  importers::ImportState& s = importers::CurrentImport();
  const auto* options = static_cast<const exchange::ImportMeshOptions*>(s.options);
  bool cancelled = false;
  const int result = gMeshEntryReader(s.zone, s.path, options->resolution, options->matrix,
                                      mesh::MeshProgress{nullptr, MeshEntryReport}, cancelled);
  if (result) s.error = result;
  return result == 0 && !cancelled ? 1 : 0;
}
}  // namespace

namespace mesh {

int RunMeshPluginImport(CWnd* main, uint16_t dialogId, const char* path, CZone* zone, void* options,
                        MeshReaderFn reader) {
  if (!options || !reader) return 0;
  gMeshEntryReader = reader;
  importers::ImportReader entry;
  entry.read = MeshEntryRead;
  return importers::RunImport(main, dialogId, path, zone, 0, options, entry);
}

}  // namespace mesh

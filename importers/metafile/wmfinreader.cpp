// The metafile import around the reader: load, build with the progress of the import, report.
#include <string>

#include "curves/metafile.h"
#include "importentry.h"
#include "wmfin.h"

namespace {

// Loads a metafile, builds its objects into the zone and words the error box. WmfImport hands
// ReadWmfFile and WmfErrorBox to RunImport as callbacks without arguments, so path, zone, height
// and error code pass through CurrentImport(), and the reader's reason through g_wmfReason. One
// reader serves successive imports.
CMetafileImport& WmfReader() {
  static CMetafileImport reader;
  return reader;
}
std::string g_wmfReason;  // why the last load failed

int ReadWmfFile() {
  importers::ImportState& state = importers::CurrentImport();
  CMetafileImport& reader = WmfReader();
  // Cleared first, so that a reason left by an earlier failed load cannot appear in this import's
  // box.
  g_wmfReason.clear();
  if (!reader.Load(state.path)) {
    g_wmfReason = reader.GetError();
    state.error = 2;
    return 0;
  }
  reader.m_zone = state.zone;
  reader.m_z = state.z;
  // Returns false once the import is cancelled, true otherwise.
  reader.m_progress = [](int percent) {
    importers::ImportProgress(percent);
    return importers::ImportCancelled() == 0;
  };
  const int built = reader.Process(1);
  // The reader outlives this import, so its callback is dropped and the file unloaded before
  // returning.
  reader.m_progress = nullptr;
  reader.Unload();
  return built;
}

// Code 2 with a reason gives three lines: "Importation error : 2", "File not found", then for
// instance "The metafile is truncated."
std::string WmfErrorBox() {
  const int code = importers::CurrentImport().error;
  std::string text = importers::ImportationErrorText(code) + "\r\n" + wmfin::WmfErrorText(code);
  if (code == 2 && !g_wmfReason.empty()) text += "\r\n" + g_wmfReason;
  return text;
}

}  // namespace

namespace wmfin {

const char* WmfErrorText(int code) {
  switch (code) {
    case 1: return "No more RAM";
    case 2: return "File not found";
    case 3: return "Parametre file not found";
    case 10: return "No ENTITIES";
    case 11: return "No ENDSEC";
    case 12: return "No SEQEND";
    case 13: return "File troncate";
    case 20: return "No data";
    case 30: return "Stop operator";
    default: return "No explaination";
  }
}

int WmfImport(CWnd* main, uint16_t dialogId, const char* path, CZone* zone, double z) {
  importers::ImportReader reader;
  reader.read = ReadWmfFile;
  reader.errorText = WmfErrorBox;
  reader.rule = importers::ImportReader::Rule::builtDecides;
  return importers::RunImport(main, dialogId, path, zone, z, nullptr, reader);
}

}  // namespace wmfin

// Isoin: the digitized-surface import plug-in (bin/Isoin.so, loaded as "ISOIN.DLL"), options
// variant of Import bound by ordinal 1, with the two grid counts of the "Digitized ISO" dialog.
#include <cstdint>

#include "cam/exchange.h"
#include "digitized.h"
#include "importentry.h"
#include "win/dynlib.h"

class CWnd;
struct QvModule;

namespace {
bool IsoinReport(void*, int percent) {
  importers::ImportProgress(percent);
  return importers::ImportCancelled() != 0;
}

int IsoinRead() {
  importers::ImportState& s = importers::CurrentImport();
  const auto* options = static_cast<const exchange::DigitizedIsoOptions*>(s.options);
  const int result = digitized::DigitizedImport(s.zone, s.path, options->countX, options->countY,
                                                digitized::Progress{nullptr, IsoinReport});
  // A stop leaves no relief and no message.
  if (result > 0) s.error = result;
  return result == 0 ? 1 : 0;
}
}  // namespace

QV_EXPORT int Import(CWnd* main, QvModule*, uint16_t dialogId, const char* path, CZone* zone, void* options) {
  if (!options) return 0;
  importers::ImportReader reader;
  reader.read = IsoinRead;
  return importers::RunImport(main, dialogId, path, zone, 0, options, reader);
}
QV_EXPORT_ORDINAL1(Import)

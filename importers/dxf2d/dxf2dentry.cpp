// The module's entry "_Import@12": reads the file the import library names and builds it.
#include <string>
#include <vector>

#include "apiimpkx.h"
#include "dxf2d.h"
#include "filebytes.h"
#include "win/dynlib.h"

// Loads the whole file into memory, builds the drawing from those bytes, then hands over the
// report and, when there is one, the message.
QV_EXPORT int Import(CWnd*, QvModule*, CApiImpKx* api) {
  if (!api) return 0;
  std::vector<char> bytes;
  if (!importers::ReadFileBytes(api->GetFileName(), bytes)) {
    std::string text = std::string("The file ") + api->GetFileName() + " cannot be read.";
    api->EcritMessage(text.data(), const_cast<char*>("Import"));
    return 0;
  }
  const dxf2d::DxfImportResult result = dxf2d::ImportDxf(bytes.data(), bytes.size(), *api);
  std::string report = dxf2d::DxfReportText(result);
  api->EcritRapport(report.data());
  // The report is already written by now; a stopped import shows no message and returns 0 even
  // when structures were built.
  if (result.cancelled) return 0;
  std::string message = dxf2d::DxfMessageText(result);
  if (!message.empty()) api->EcritMessage(message.data(), const_cast<char*>("Import"));
  return result.built > 0 ? 1 : 0;
}

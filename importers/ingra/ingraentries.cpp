// The entries of the import library: Import2 (module by format type code) and Import3 (module and
// entry named by the caller) run an older format module over a new work object and write what it
// built into the caller's file: the font table, then the object list of the layers.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/cstring.h"
#include "afx/exceptions.h"
#include "apiimpkx.h"
#include "cam/exchange.h"
#include "importentry.h"
#include "ingrastate.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "text/fonttable.h"
#include "ui/msgbox.h"
#include "win/dynlib.h"
#include "win/tempfile.h"

namespace {

using FormatEntry = int (*)(CWnd* window, QvModule* caller, CApiImpKx* api);

struct IngraFormat {
  int code;
  const char* module;
  const char* header;
};
const IngraFormat kIngraFormats[] = {
    {2, "DXF2DIN.DLL", "IMPORT DXF Quilvar \r\n"},  {6, "IGS2IN.DLL", "IMPORT IGES Quilvar \r\n"},
    {17, "KXNIN.DLL", "IMPORT KXN Quilvar \r\n"},   {18, "JPGIN.DLL", "IMPORT DXF Quilvar \r\n"},
    {19, "PCXIN.DLL", "IMPORT DXF Quilvar \r\n"},
};

void WarnIngra(const std::string& text) { AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION); }

// The module (already loaded, or loaded from bin/) and its entry; a message and null otherwise.
// `loaded` says whether the caller frees it.
FormatEntry FindFormatEntry(const char* module, const char* entry, HMODULE& handle, bool& loaded) {
  loaded = false;
  handle = GetModuleHandle(module);
  if (!handle) {
    handle = LoadLibrary(module);
    loaded = handle != nullptr;
  }
  if (!handle) {
    WarnIngra(std::string("Library can't be load : ") + " : " + module);
    return nullptr;
  }
  FARPROC proc = entry ? GetProcAddress(handle, exchange::PlainEntryName(entry).c_str()) : qv::GetOrdinal1(handle);
  if (!proc) {
    WarnIngra("Proc not find.");
    if (loaded) FreeLibrary(handle);
    loaded = false;
    handle = nullptr;
    return nullptr;
  }
  return reinterpret_cast<FormatEntry>(proc);
}

std::string BaseNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The report of a build: a new private file in the temporary folder, named after the source, so
// that no file of the user's beside the source is ever replaced.
void OpenIngraReport(CApiImpKx& api, const char* source, const char* header) {
  std::string base = BaseNameOf(source ? source : "");
  const size_t dot = base.find_last_of('.');
  if (dot != std::string::npos) base.resize(dot);
  int fd = -1;
  const std::string path = qv::CreatePrivateTempFileIn(qv::TempFolder(), (base + "-report-").c_str(), ".txt", &fd);
  if (fd >= 0) ::close(fd);
  CApiImpKx::UseReport(path.empty() ? nullptr : path.c_str());
  if (header) api.EcritRapport(const_cast<char*>(header));
  std::string line = "Import File [" + BaseNameOf(source ? source : "") + "] \r\n";
  api.EcritRapport(line.data());
}

// What the module built, written for the program; false when the file cannot be written whole.
bool WriteIngraArchive(CTravail& work, const char* output) {
  work.RefreshBox();
  CObList layers;
  for (int i = 0; i < work.GetChildCount(); ++i)
    if (auto* layer = dynamic_cast<CCalque*>(work.GetChild(i))) layers.AddTail(layer);
  CFile file;
  if (!output || !file.Open(output, CFile::modeCreate | CFile::modeWrite)) return false;
  bool written = false;
  FontTableBeginSave();
  try {
    CArchive ar(&file, CArchive::store);
    FontTableWrite(ar);
    layers.Serialize(ar);
    ar.Close();
    file.Close();
    written = true;
  } catch (CException* e) {
    e->Delete();
  } catch (const std::exception&) {
  }
  FontTableEndSave();
  if (!written) {
    file.Abort();
    ::unlink(output);
  }
  return written;
}

// The module's run: the build over a new work object, the progress dialog around the entry, the
// archive. 1 when the file was written.
FormatEntry g_ingraEntry = nullptr;
CWnd* g_ingraWindow = nullptr;
QvModule* g_ingraCaller = nullptr;
CApiImpKx* g_ingraApi = nullptr;

int RunIngraEntry() {
  return g_ingraEntry(g_ingraWindow, g_ingraCaller, g_ingraApi) != 0 ? 1 : 0;
}

int RunFormatModule(CWnd* window, QvModule* caller, uint16_t dialogId, const char* source, const char* output,
                    FormatEntry entry, const char* header) {
  CTravail work;
  CApiImpKx::SetWork(&work);
  int result = 0;
  {
    CApiImpKx api;
    api.NewCalques();
    api.SetFileName(const_cast<char*>(source));
    OpenIngraReport(api, source, header);
    ingra::Build().messageOwner = window;
    int ran = 1;
    if (entry) {
      g_ingraEntry = entry;
      g_ingraWindow = window;
      g_ingraCaller = caller;
      g_ingraApi = &api;
      importers::ImportReader reader;
      reader.read = RunIngraEntry;
      reader.rule = importers::ImportReader::Rule::builtDecides;
      CZone unused;
      ran = importers::RunImport(window, dialogId, source, &unused, 0, nullptr, reader);
      g_ingraApi = nullptr;
    }
    ingra::Build().messageOwner = nullptr;
    if (ran) result = WriteIngraArchive(work, output) ? 1 : 0;
  }
  CApiImpKx::SetWork(nullptr);
  return result;
}

}  // namespace

// Module by format type code: a module that cannot be found still gives the empty layer 0.
extern "C" INGRA_EXPORT int Import2(CWnd* window, QvModule* caller, uint16_t dialogId, const char* source,
                                    const char* output, int* option) {
  const IngraFormat* format = nullptr;
  for (const IngraFormat& f : kIngraFormats)
    if (option && f.code == *option) format = &f;
  if (!format || !source) return 0;
  HMODULE module = nullptr;
  bool loaded = false;
  FormatEntry entry = FindFormatEntry(format->module, "_Import@12", module, loaded);
  // Without its module nothing was read: the program must not take an empty result for an import.
  if (!entry) return 0;
  const int result = RunFormatModule(window, caller, dialogId, source, output, entry, format->header);
  if (loaded) FreeLibrary(module);
  return result;
}

// Module and entry named by the caller (null entry: export ordinal 1).
extern "C" INGRA_EXPORT int Import3(CWnd* window, QvModule* caller, uint16_t dialogId, const char* source,
                                    const char* output, const char* moduleName, const char* entryName, void*) {
  if (!source || !moduleName) return 0;
  HMODULE module = nullptr;
  bool loaded = false;
  FormatEntry entry = FindFormatEntry(moduleName, entryName, module, loaded);
  if (!entry) return 0;
  const int result = RunFormatModule(window, caller, dialogId, source, output, entry, nullptr);
  if (loaded) FreeLibrary(module);
  return result;
}

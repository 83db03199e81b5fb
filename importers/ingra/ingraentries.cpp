// The entries of the import library: Import2 (module by format type code) and Import3 (module and
// entry named by the caller) run an older format module over a new work object and write what it
// built into the caller's file: the font table, then the object list of the layers.
#include <unistd.h>

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/cstring.h"
#include "afx/exceptions.h"
#include "apiimpkx.h"
#include "cam/exchange.h"
#include "document/docfile.h"
#include "importentry.h"
#include "ingrastate.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/draftaapp.h"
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

// The transfer block of what the module built: the font table, then the object list of the work's
// layers. Written into `file`; false when it cannot be written whole.
bool WriteIngraArchive(CTravail& work, CFile& file) {
  work.RefreshBox();
  CObList layers;
  for (int i = 0; i < work.GetChildCount(); ++i)
    if (auto* layer = dynamic_cast<CCalque*>(work.GetChild(i))) layers.AddTail(layer);
  bool written = false;
  FontTableBeginSave();
  try {
    CArchive ar(&file, CArchive::store);
    RegisterListFonts(layers);
    FontTableWrite(ar);
    layers.Serialize(ar);
    ar.Close();
    written = true;
  } catch (CException* e) {
    e->Delete();
  } catch (const std::exception&) {
  }
  FontTableEndSave();
  return written;
}

bool WriteIngraFile(CTravail& work, const char* output) {
  CFile file;
  if (!output || !file.Open(output, CFile::modeCreate | CFile::modeWrite)) return false;
  bool written = WriteIngraArchive(work, file);
  if (written) {
    try {
      file.Close();
    } catch (CException* e) {
      e->Delete();
      written = false;
    }
  }
  if (!written) {
    file.Abort();
    ::unlink(output);
  }
  return written;
}

// The clipboard's "ScrivaneZone" data; false when there is no clipboard or nothing was written.
bool WriteIngraClipboard(CTravail& work) {
  QClipboard* clipboard = QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
  if (!clipboard) return false;
  CMemFile file(4096);
  const bool written = WriteIngraArchive(work, file);
  const DWORD length = file.GetLength();
  BYTE* block = file.Detach();
  if (!block) return false;
  if (written) {
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(CDraftaApp::kScrivaneZoneFormat),
                  QByteArray(reinterpret_cast<const char*>(block), static_cast<int>(length)));
    clipboard->setMimeData(data);
  }
  std::free(block);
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

// The module's run over the work object (the caller's, or a new one); `output` null puts the
// result on the clipboard.
int RunFormatModule(CWnd* window, QvModule* caller, uint16_t dialogId, const char* source, const char* output,
                    FormatEntry entry, const char* header, CTravail* callersWork = nullptr) {
  std::unique_ptr<CTravail> own(callersWork ? nullptr : new CTravail);
  CTravail& work = callersWork ? *callersWork : *own;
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
    if (ran) result = (output ? WriteIngraFile(work, output) : WriteIngraClipboard(work)) ? 1 : 0;
  }
  CApiImpKx::SetWork(nullptr);
  return result;
}

}  // namespace

const IngraFormat* IngraFormatOf(const void* option) {
  if (!option) return nullptr;
  int32_t code = 0;
  std::memcpy(&code, option, sizeof code);
  for (const IngraFormat& f : kIngraFormats)
    if (f.code == code) return &f;
  return nullptr;
}

// Module by format type code, the result on the clipboard; the caller's work object receives the
// layers when it hands one (it stays the caller's).
extern "C" INGRA_EXPORT int Import(CWnd* window, QvModule* caller, uint16_t dialogId, const char* source,
                                   CTravail* work, void* option) {
  const IngraFormat* format = IngraFormatOf(option);
  if (!format || !source) return 0;
  HMODULE module = nullptr;
  bool loaded = false;
  FormatEntry entry = FindFormatEntry(format->module, "_Import@12", module, loaded);
  if (!entry) return 0;
  const int result = RunFormatModule(window, caller, dialogId, source, nullptr, entry, format->header, work);
  if (loaded) FreeLibrary(module);
  return result;
}

// Module by format type code, the result in the caller's file.
extern "C" INGRA_EXPORT int Import2(CWnd* window, QvModule* caller, uint16_t dialogId, const char* source,
                                    const char* output, int* option) {
  const IngraFormat* format = IngraFormatOf(option);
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
                                    const char* output, const char* moduleName, const char* entryName, int*) {
  if (!source || !moduleName) return 0;
  HMODULE module = nullptr;
  bool loaded = false;
  FormatEntry entry = FindFormatEntry(moduleName, entryName, module, loaded);
  if (!entry) return 0;
  const int result = RunFormatModule(window, caller, dialogId, source, output, entry, nullptr);
  if (loaded) FreeLibrary(module);
  return result;
}

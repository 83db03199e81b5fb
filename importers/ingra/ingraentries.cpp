// The entries of the import library: Import2 (module by format type code) and Import3 (module and
// entry named by the caller) run an older format module over a new work object and write what it
// built into the caller's file: the font table, then the object list of the layers.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/cstring.h"
#include "afx/exceptions.h"
#include "apiimpkx.h"
#include "cam/exchange.h"
#include "document/crashrecovery.h"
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

// A source the build can name to its module: the build keeps the path in a buffer of the older
// modules' size, and a cut path would have the module read some other file.
bool UsableSource(const char* source) {
  if (!source) return false;
  if (std::strlen(source) < sizeof ingra::BuildState::fileName) return true;
  WarnIngra(std::string("The path of the file is too long to be imported: ") + source);
  return false;
}

std::string BaseNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The reports of the builds live in one folder of the user's state area
// ($XDG_STATE_HOME/quilvar/import-reports), where the messages of a build name them. Each build
// leaves one report, so the folder keeps only the newest few: a count rather than an age or a
// session, because several programs may import at once and each one's latest report must stay
// readable while its message is up.
constexpr size_t kReportsKept = 10;
constexpr size_t kReportBaseMax = 100;  // bytes of the source's name in a report's name

// The folder, made when missing; empty when there is no state folder or it is not the user's own.
std::string ReportFolder() {
  const std::string state = crash::StateFolder();
  if (state.empty()) return {};
  const std::string folder = state + "/import-reports";
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st;
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return {};
  return folder;
}

// A report's name: "<base>-XXXXXX.txt". Nothing else in the folder is ever removed.
bool IsReportName(const char* name) {
  const size_t n = std::strlen(name);
  return n >= 11 && std::strcmp(name + n - 4, ".txt") == 0 && name[n - 11] == '-';
}

// Removes the reports of the folder but the newest `keep` (regular files only, links untouched).
void RemoveOldReports(const std::string& folder, size_t keep) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  struct Found {
    timespec time;
    std::string name;
  };
  std::vector<Found> reports;
  const int fd = ::dirfd(dir);
  while (const dirent* e = ::readdir(dir)) {
    if (!IsReportName(e->d_name)) continue;
    struct stat st;
    if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      reports.push_back({st.st_mtim, e->d_name});
  }
  if (reports.size() > keep) {
    auto newer = [](const Found& a, const Found& b) {
      if (a.time.tv_sec != b.time.tv_sec) return a.time.tv_sec > b.time.tv_sec;
      if (a.time.tv_nsec != b.time.tv_nsec) return a.time.tv_nsec > b.time.tv_nsec;
      return a.name > b.name;
    };
    std::sort(reports.begin(), reports.end(), newer);
    // Another program removing the same file at once is no failure.
    for (size_t i = keep; i < reports.size(); ++i) ::unlinkat(fd, reports[i].name.c_str(), 0);
  }
  ::closedir(dir);
}

// The report of a build: a new private file in the reports' folder, named after the source, so
// that no file of the user's beside the source is ever replaced. Without a folder the build has no
// report (its lines are refused, as before any report is named).
void OpenIngraReport(CApiImpKx& api, const char* source, const char* header) {
  const std::string name = BaseNameOf(source ? source : "");
  std::string base = name;
  const size_t dot = base.find_last_of('.');
  if (dot != std::string::npos) base.resize(dot);
  if (base.size() > kReportBaseMax) {
    // Cut on a character's boundary: the name is shown in the messages.
    size_t cut = kReportBaseMax;
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
    base.resize(cut);
  }
  if (base.empty()) base = "import";
  std::string path;
  const std::string folder = ReportFolder();
  if (!folder.empty()) {
    RemoveOldReports(folder, kReportsKept - 1);
    int fd = -1;
    path = qv::CreatePrivateTempFileIn(folder, (base + "-").c_str(), ".txt", &fd);
    if (fd >= 0) ::close(fd);
  }
  CApiImpKx::UseReport(path.empty() ? nullptr : path.c_str());
  if (header) api.EcritRapport(const_cast<char*>(header));
  std::string line = "Import File [" + name + "] \r\n";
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

// The box of a module that failed by throwing names the report too.
std::string IngraErrorText() {
  return importers::ImportationErrorText(importers::CurrentImport().error) + ingra::ReportNote();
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
      reader.errorText = IngraErrorText;
      CZone unused;
      ran = importers::RunImport(window, dialogId, source, &unused, 0, nullptr, reader);
      g_ingraApi = nullptr;
    }
    ingra::Build().messageOwner = nullptr;
    // Messages after the build (the gate's) belong to no report.
    CApiImpKx::UseReport(nullptr);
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
  if (!format || !UsableSource(source)) return 0;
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
  if (!format || !UsableSource(source)) return 0;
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
  if (!moduleName || !UsableSource(source)) return 0;
  HMODULE module = nullptr;
  bool loaded = false;
  FormatEntry entry = FindFormatEntry(moduleName, entryName, module, loaded);
  if (!entry) return 0;
  const int result = RunFormatModule(window, caller, dialogId, source, output, entry, nullptr);
  if (loaded) FreeLibrary(module);
  return result;
}

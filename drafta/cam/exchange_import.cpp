// "Import...": the file's type decides the reader; the plug-ins' calling conventions
// (2D entry, mesh entry, the IGES plug-in, the older format libraries run by Ingra).
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string_view>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/exceptions.h"
#include "cam/exchange.h"
#include "document/docgeometry.h"
#include "document/dochints.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "geomclasses/boite.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/loadedschema.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/commandids.h"
#include "shell/igeshost.h"
#include "shell/draftaapicurrent.h"
#include "shell/undostack.h"
#include "shell/waitingdlg.h"
#include "text/fonttable.h"
#include "ui/dc.h"
#include "ui/dialog.h"
#include "ui/frame.h"
#include "ui/msgbox.h"
#include "ui/winapp.h"
#include "win/dynlib.h"
#include "win/profile.h"
#include "win/tempfile.h"

using namespace exchange;

namespace {
constexpr const char* kMeshEntry = "?Import@@YGHPAUHWND__@@PAUHINSTANCE__@@GPADPAVCZone@@PAX@Z";
constexpr const char* kIngra3Entry = "?Import3@@YGHPAUHWND__@@PAUHINSTANCE__@@GPAD2PBD3PAX@Z";
constexpr const char* kIngra2Entry = "?Import2@@YGHPAUHWND__@@PAUHINSTANCE__@@GPAD2PAX@Z";
constexpr uint16_t kPluginDialog = 101;

CWnd* MainWindow() { return AfxGetMainWnd(); }
// The plug-ins take their texts from the string tables themselves: no resource module is handed.
QvModule* ResourceModule() { return nullptr; }

void ReportMissingLibrary(const char* library) {
  CString text;
  text.Format("%s : %s", "Library can't be load : ", library);
  AfxMessageBox(text.Utf8(), MB_OK | MB_ICONEXCLAMATION);
}

void ReportMissingEntry() { AfxMessageBox("Proc not find.", MB_OK | MB_ICONEXCLAMATION); }

bool LibraryPresent(const char* library) {
  return GetModuleHandle(library) || !qv::ModuleFilePath(library).empty();
}

bool DravenmarkMode() {
  auto hook = DocServices().isSimplifiedMode;
  return hook && hook();
}

// Keeps in a plug-in's list only the objects of their own: an object named again, or one that lies
// in a container (which owns it), is taken out.
void KeepOwnEntries(CObList& objects) {
  std::set<CObject*> seen;
  for (POSITION pos = objects.GetHeadPosition(); pos;) {
    const POSITION at = pos;
    CObject* object = objects.GetNext(pos);
    auto* drawn = dynamic_cast<CObDrafta*>(object);
    if (!object || !seen.insert(object).second || (drawn && drawn->GetParent())) objects.RemoveAt(at);
  }
}

void DeleteListed(CObList& objects) {
  for (POSITION pos = objects.GetHeadPosition(); pos;) delete objects.GetNext(pos);
  objects.RemoveAll();
}
}  // namespace

QvModule* CDraftaDoc::TakeImportLibrary(const char* library, bool& loaded) {
  loaded = false;
  if (HMODULE module = GetModuleHandle(library)) return module;
  HMODULE module = LoadLibrary(library);
  if (!module) {
    ReportMissingLibrary(library);
    return nullptr;
  }
  loaded = true;
  return module;
}

int CDraftaDoc::ImportThroughLibrary(const char* path, const char* library, const char* entry, int mode,
                                     void* value) {
  bool loaded = false;
  HMODULE module = TakeImportLibrary(library, loaded);
  if (!module) return 0;
  auto release = [&] {
    if (loaded) FreeLibrary(module);
  };
  FARPROC proc = entry ? GetProcAddress(module, PlainEntryName(entry).c_str()) : qv::GetOrdinal1(module);
  if (!proc) {
    ReportMissingEntry();
    release();
    return 0;
  }
  if (mode < 0 || mode > 2 || !value) {
    release();
    return 0;
  }
  auto* group = new CZone;
  int result;
  if (mode == 0)
    result = reinterpret_cast<Import2DEntry>(proc)(MainWindow(), ResourceModule(), kPluginDialog, path, group,
                                                   *static_cast<double*>(value));
  else if (mode == 1)
    result = reinterpret_cast<Import2DOptionsEntry>(proc)(MainWindow(), ResourceModule(), kPluginDialog, path,
                                                          group, value);
  else {
    const auto* scan = static_cast<const ScanFileOptions*>(value);
    result = reinterpret_cast<ScanFileEntry>(proc)(MainWindow(), ResourceModule(), kPluginDialog, path, group,
                                                   scan->height, scan->enhance ? 1 : 0);
  }
  release();
  if (!result) {
    delete group;
    return 0;
  }
  AddImportedGroup(group, true);
  return result;
}

int CDraftaDoc::ImportMeshFile(const char* path, int kind) {
  static const char* const kSuffixes[] = {" STL", " DXF3D", " 3D STUDIO ASCII"};
  static const char* const kLibraries[] = {"STLIN.DLL", "DXFIN.DLL", "SCENIN.DLL"};
  if (kind < 0 || kind > 2) return 0;
  // Without the plug-in there is nothing to ask the projection for.
  if (!LibraryPresent(kLibraries[kind])) {
    ReportMissingLibrary(kLibraries[kind]);
    return 0;
  }
  ExchangeState& s = State();
  int view = s.meshView, resolution = s.meshResolution;
  double rotations[3] = {s.meshRotations[0], s.meshRotations[1], s.meshRotations[2]};
  ImportMeshOptions options;
  std::memset(&options, 0, sizeof options);
  if (!Prompts().meshProjection(kSuffixes[kind], view, resolution, rotations, options.matrix)) return 0;
  s.meshView = view;
  s.meshResolution = resolution;
  for (int i = 0; i < 3; ++i) s.meshRotations[i] = rotations[i];
  options.resolution = resolution;
  return ImportThroughLibrary(path, kLibraries[kind], kMeshEntry, 1, &options);
}

namespace {
// The first line of a log that holds the phrase, without the log's severity label; empty when
// there is none or the log cannot be read.
std::string FirstLogLineWith(const std::string& path, const char* phrase) {
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.find(phrase) == std::string::npos) continue;
    const size_t colon = line.find(':');
    const size_t start = colon == std::string::npos ? 0 : line.find_first_not_of(' ', colon + 1);
    return start == std::string::npos ? line : line.substr(start);
  }
  return {};
}
// What an IGES import left out, as the IGES library's log tells it: the entities that could not
// be made (each named once, however often it is asked for again), the objects whose translation
// failed, and the faces whose trims failed, which come in as their untrimmed surfaces when the
// log says that components of failed trims are made.
struct IgesLosses {
  unsigned leftOut = 0;
  unsigned untrimmed = 0;
  bool componentsOfFailedTrims = false;
};

IgesLosses ReadIgesLosses(const std::string& path) {
  IgesLosses losses;
  std::set<unsigned long> failed;
  unsigned failedObjects = 0, failedTrims = 0;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const char* const created = "Error creating entity ";
    if (const size_t at = line.find(created); at != std::string::npos) {
      failed.insert(std::strtoul(line.c_str() + at + std::strlen(created), nullptr, 10));
      continue;
    }
    if (line.find("Make components of failed trims") != std::string::npos) losses.componentsOfFailedTrims = true;
    // The counts lines: "<kind>: <found> found <created> created <failed> failed".
    const size_t tail = line.rfind(" failed");
    if (tail == std::string::npos || tail + 7 != line.size()) continue;
    size_t start = tail;
    while (start > 0 && line[start - 1] >= '0' && line[start - 1] <= '9') --start;
    const unsigned count = static_cast<unsigned>(std::strtoul(line.c_str() + start, nullptr, 10));
    if (line.find("Trimmed Surfaces:") != std::string::npos)
      failedTrims += count;
    else if (line.find("Points:") != std::string::npos || line.find("Curves:") != std::string::npos ||
             line.find("Surfaces:") != std::string::npos || line.find("Breps:") != std::string::npos)
      failedObjects += count;
  }
  losses.leftOut = static_cast<unsigned>(failed.size()) + failedObjects;
  if (losses.componentsOfFailedTrims)
    losses.untrimmed = failedTrims;
  else
    losses.leftOut += failedTrims;
  return losses;
}

// The reading's own messages, besides the waiting window's text: a file not read whole says so.
std::string g_igesSaid;
void IgesSay(const char* text) {
  if (text) g_igesSaid += std::string(text) + "\n";
  WaitingDlgSetText(text);
}

// An import that is not whole is said in words: how many entities were left out, how many
// surfaces came in untrimmed and why, and where the log is.
void ReportIgesLosses(const std::string& file, const std::string& log, bool readWhole) {
  const IgesLosses losses = ReadIgesLosses(log);
  if (readWhole && losses.leftOut == 0 && losses.untrimmed == 0) return;
  CString text;
  std::string message;
  if (!readWhole) {
    text.Format(DocString(67801, "The IGES file %s was not read whole: only what was read is imported."),
                file.c_str());
    message = text.Utf8() + "\n";
  }
  if (losses.leftOut > 0) {
    if (losses.leftOut == 1)
      text = DocString(67802, "1 entity of the file was left out.");
    else
      text.Format(DocString(67803, "%u entities of the file were left out."), losses.leftOut);
    message += text.Utf8() + "\n";
  }
  if (losses.untrimmed > 0) {
    if (losses.untrimmed == 1)
      text = DocString(67804, "1 surface came in untrimmed: its trim failed, and as the option \"Make components of "
                              "failed trims\" asks, its surface and its trim curves were imported on their own.");
    else
      text.Format(DocString(67805, "%u surfaces came in untrimmed: their trims failed, and as the option \"Make "
                                   "components of failed trims\" asks, their surfaces and trim curves were imported "
                                   "on their own."),
                  losses.untrimmed);
    message += text.Utf8() + "\n";
  }
  text.Format(DocString(67806, "See the messages in %s."), log.c_str());
  message += text.Utf8();
  AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}
}  // namespace

int CDraftaDoc::ImportIgesFile(const char* path) {
  IgesCall call;
  if (!BeginIgesCall(0, path, "txt", &call)) return 0;
  HMODULE module = call.module;
  IgesImportOptions& options = call.options;
  options.progress = WaitingDlgSetProgress;
  options.message = IgesSay;
  options.stop = WaitingDlgIsCancelled;
  g_igesSaid.clear();
  CObList objects;
  WaitingDlgOpen(MainWindow(), TRUE);
  WaitingDlgSetTitle(DocString(59401, "File import"), 466);
  const int result = call.entry(MainWindow(), call.file.c_str(), &objects, IgesHostTable, kIgesHostTableSize, &options);
  WaitingDlgClose();
  FreeLibrary(module);
  // Nothing the plug-in listed is added or freed twice.
  KeepOwnEntries(objects);
  CCalque* layer = GetCurrentLayer();
  if (!result || !layer || objects.IsEmpty()) {
    DeleteListed(objects);
    // The plug-in shows nothing itself: the reason is in the IGES library's log, and a file whose
    // solids lie on surfaces the library does not read says so here too.
    CString text;
    text.Format(DocString(67800, "Nothing was imported from the IGES file %s. See the messages in %s."),
                call.file.c_str(), call.log.c_str());
    std::string message = text.Utf8();
    const std::string analytic = FirstLogLineWith(call.log, "analytic surfaces");
    if (!analytic.empty()) message += "\n" + analytic + ".";
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  Select(nullptr);
  GetUndoStack()->BeginStep(ID_IMPORT);
  for (POSITION pos = objects.GetHeadPosition(); pos;) {
    CObject* object = objects.GetNext(pos);
    if (!object || !object->IsKindOf(RUNTIME_CLASS(CObDrafta))) {
      delete object;
      continue;
    }
    auto* drawn = static_cast<CObDrafta*>(object);
    drawn->RefreshBox();
    GetUndoStack()->AddAppend(layer, drawn);
  }
  objects.RemoveAll();
  GetUndoStack()->EndStep();
  ShowImported(*this, layer);
  ReportIgesLosses(call.file, call.log, g_igesSaid.find("not read whole") == std::string::npos);
  return 1;
}

int CDraftaDoc::ImportThroughIngra(const char* path, const char* formatLibrary, const char* entryName, int option) {
  bool loaded = false;
  HMODULE module = TakeImportLibrary("INGRA.DLL", loaded);
  if (!module) return 0;
  auto release = [&] {
    if (loaded) FreeLibrary(module);
  };
  FARPROC proc = GetProcAddress(module, PlainEntryName(formatLibrary ? kIngra3Entry : kIngra2Entry).c_str());
  if (!proc) {
    ReportMissingEntry();
    release();
    return 0;
  }
  int fd = -1;
  const std::string temp = qv::CreatePrivateTempFile("KKK", &fd);
  if (temp.empty()) {
    release();
    return 0;
  }
  ::close(fd);
  int result;
  if (formatLibrary)
    result = reinterpret_cast<Ingra3Entry>(proc)(MainWindow(), ResourceModule(), kPluginDialog, path, temp.c_str(),
                                                 formatLibrary, entryName, &option);
  else
    result = reinterpret_cast<Ingra2Entry>(proc)(MainWindow(), ResourceModule(), kPluginDialog, path, temp.c_str(),
                                                 &option);
  release();
  CObList layers;
  const bool read = result && ReadImportedLayers(temp.c_str(), layers);
  ::unlink(temp.c_str());
  return read ? AddImportedLayers(*this, layers) : 0;
}

namespace exchange {

bool ReadImportedLayers(const char* path, CObList& layers) {
  CFile file;
  if (!path || !file.Open(path, CFile::modeRead)) return false;
  bool read = false;
  FontTableBeginLoad();
  try {
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    FontTableRead(ar, nullptr);
    // The list is read with the file's own schemas, not those a drawing read before left behind.
    ResetLoadedSchemas();
    // The file comes from a plug-in: each entry is read as a container reads a child, so that it
    // must be a layer made by this very read. An entry naming an object read before (another
    // entry, or anything inside one) raises, and so does an entry of another class.
    bool whole = true;
    for (DWORD left = ar.ReadCount(); left > 0 && whole; --left) {
      CObDrafta* entry = CObDrafta::ReadOwnedObject(ar, RUNTIME_CLASS(CCalque));
      if (entry)
        layers.AddTail(entry);
      else
        whole = false;
    }
    ar.Close();
    read = whole;
  } catch (CException* e) {
    e->Delete();
  } catch (const std::exception&) {
  }
  FontTableEndLoad();
  file.Abort();
  // Every listed layer is owned by the list alone.
  if (!read) DeleteListed(layers);
  return read;
}

namespace {
// A picture the import library built: a collection holding only pictures (or a bare one).
bool IsImportedPicture(CObDrafta* object) {
  if (dynamic_cast<CImage*>(object)) return true;
  if (!dynamic_cast<CZone*>(object) || object->GetChildCount() == 0) return false;
  for (int i = 0; i < object->GetChildCount(); ++i)
    if (!dynamic_cast<CImage*>(object->GetChild(i))) return false;
  return true;
}

// The name the import library gives a layer its module did not name: "Import" and the layer's
// index in the build.
bool IsBuildPlaceholderName(const std::string& name) {
  static constexpr std::string_view kPrefix = "Import ";
  if (name.size() <= kPrefix.size() || name.compare(0, kPrefix.size(), kPrefix) != 0) return false;
  return std::all_of(name.begin() + long(kPrefix.size()), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// The names of the drawing's layers.
std::set<std::string> LayerNamesOf(CTravail* root) {
  std::set<std::string> names;
  for (int i = 0, count = root->GetChildCount(); i < count; ++i)
    if (auto* layer = dynamic_cast<CCalque*>(root->GetChild(i))) names.insert(layer->GetName()->Utf8());
  return names;
}

// Names a new layer made for an imported one: the imported layer's own name, followed by " (2)",
// " (3)", ... when a layer of the drawing (`used`, which takes the name) already has it; the new
// layer keeps the drawing's "Layer n" when the module left its layer unnamed.
void NameImportedLayer(const CCalque& listed, CCalque& target, std::set<std::string>& used) {
  const std::string own = listed.GetName()->Utf8();
  if (own.empty() || IsBuildPlaceholderName(own)) {
    used.insert(target.GetName()->Utf8());
    return;
  }
  std::string name = own;
  for (int k = 2; used.count(name); ++k) name = own + " (" + std::to_string(k) + ")";
  target.SetName(CString(name));
  used.insert(name);
}
}  // namespace

void ShowImported(CDraftaDoc& doc, CCalque* layer) {
  if (!layer) return;
  // What was imported is shown: its layer current (its tab chosen, the other layers hidden unless
  // all are shown), in view, and the whole view drawn again.
  doc.SetCurrentLayer(layer);
  doc.UpdateAllViews(nullptr, kHintShowImported, layer);
}

int AddImportedLayers(CDraftaDoc& doc, CObList& layers) {
  if (layers.IsEmpty()) return 0;
  doc.Select(nullptr);
  CTravail* root = doc.GetTravail();
  // A picture lands as the bitmap reader puts one: centred on the work, on its surface, and
  // selected (the import library places it at the origin).
  CCube3D work;
  double surface = 0;
  if (CSupport* support = root->GetSupport()) {
    support->GetWorkBox(work);
    surface = support->GetSurfaceZ();
  }
  const double cx = (work.GetMin().x + work.GetMax().x) / 2, cy = (work.GetMin().y + work.GetMax().y) / 2;
  CObDrafta* picture = nullptr;
  CCalque* shown = nullptr;  // the layer the view is put on: the picture's, else the first
  int moved = 0;
  CCalque* current = doc.GetCurrentLayer();
  CUndoStack* undo = doc.GetUndoStack();
  const int count = static_cast<int>(layers.GetCount());
  std::set<std::string> names = LayerNamesOf(root);
  undo->BeginStep(ID_IMPORT);
  int position = 0;
  for (POSITION pos = layers.GetHeadPosition(); pos; ++position) {
    auto* listed = static_cast<CCalque*>(layers.GetNext(pos));
    const bool merge = position == 0 && count >= 2 && current;
    CCalque* target = merge ? static_cast<CCalque*>(current->Clone()) : doc.CreateLayer(position);
    if (!merge) NameImportedLayer(*listed, *target, names);
    while (listed->GetChildCount() > 0) {
      CObDrafta* child = listed->GetChild(0);
      listed->RemoveChild(0);
      ++moved;
      if (IsImportedPicture(child)) {
        CCube3D box;
        child->RefreshBox();
        child->GetBox(box);
        child->Translate(cx - (box.GetMin().x + box.GetMax().x) / 2, cy - (box.GetMin().y + box.GetMax().y) / 2,
                         surface - box.GetMin().z);
        child->RefreshBox();
        picture = child;
        shown = target;
      }
      target->AddChild(child);
    }
    if (!shown && position == 0) shown = target;
    if (merge)
      undo->AddReplace(root, current, target);
    else
      undo->AddAppend(root, target);
    delete listed;
  }
  layers.RemoveAll();
  undo->EndStep();
  root->RefreshBox();
  ShowImported(doc, shown);
  if (picture && moved == 1) doc.Select(picture);
  return 1;
}

}  // namespace exchange

void CDraftaDoc::OnImport() {
  if (CommandKeyState() & kKeyControl) {
    OnCmdMsg(ID_IGES_CONVERTER, nullptr);  // the converter
    return;
  }
  // The dialog's entry 1 lists every importable file, entry k + 2 the files of type k.
  ExchangeState& s = State();
  int index = s.importFilterIndex + 1;
  std::string path;
  const std::string folder = qv::GetProfileString("Path", "Import", "");
  // The list is built from the types, not taken from the string table: its picture entry names the
  // formats the toolkit has installed.
  if (!Prompts().openFile(ImportFilterString(), folder, index, path)) return;
  s.importFilterIndex = index - 1;
  qv::WriteProfileString("Path", "Import", FolderOf(path).c_str());

  const std::vector<ImportType>& types = ImportTypes();
  const int chosen = index - 2;
  int type = ImportTypeOfFile(path.c_str(), chosen);
  // A file whose type neither its name nor its first bytes tell is read as the entry chosen says.
  if (type < 0) type = chosen;
  if (type < 0 || type >= int(types.size())) {
    if (index < 1 || index - 2 >= int(types.size())) {
      MessageBeep(0);
    } else {
      CString text;
      text.Format(DocString(16795, "The type of the file %s is not known: choose its type in the list of file types."),
                  path.c_str());
      AfxMessageBox(text.Utf8(), MB_OK | MB_ICONEXCLAMATION);
    }
    if (CWnd* main = MainWindow()) main->SetFocus();
    return;
  }

  CCube3D work;
  double z = 0;
  if (CSupport* support = GetTravail()->GetSupport()) {
    support->GetWorkBox(work);
    z = support->GetSurfaceZ();
  }
  RecordWorkBox(work.GetMin().x, work.GetMin().y, work.GetMin().z, work.GetMax().x, work.GetMax().y,
                work.GetMax().z);
  const char* file = path.c_str();
  const ImportType& t = types[size_t(type)];
  switch (t.reader) {
    case ImportReader::bitmap: ImportBitmapFile(file); break;
    case ImportReader::plugin: ImportThroughLibrary(file, t.library, nullptr, 0, &z); break;
    case ImportReader::ingra: ImportThroughIngra(file, t.library, "_Import@12", t.value); break;
    case ImportReader::mesh: ImportMeshFile(file, t.value); break;
    case ImportReader::iges: ImportIgesFile(file); break;
    case ImportReader::digitizedIso: {
      if (!LibraryPresent(t.library)) {
        ReportMissingLibrary(t.library);
        break;
      }
      int nx = s.isoCountX, ny = s.isoCountY;
      if (!Prompts().digitizedIso(nx, ny)) break;
      s.isoCountX = nx;
      s.isoCountY = ny;
      DigitizedIsoOptions options{nx, ny};
      ImportThroughLibrary(file, t.library, nullptr, 1, &options);
      break;
    }
    case ImportReader::merge: MergeDocumentFile(file); break;
    case ImportReader::job: {
      if (!DravenmarkMode()) {
        AfxMessageBox(DocString(255, "Option not available !"), MB_OK);
        break;
      }
      const std::string fonts = qv::GetProfileString("Path", "FontVyq", "");
      JobImportOptions options{z, fonts.c_str(), 0};
      ImportThroughLibrary(file, t.library, nullptr, 1, &options);
      break;
    }
    case ImportReader::relief: ImportReliefFile(file); break;
  }
  // Whatever the reader did, the keyboard goes back to the main window.
  if (CWnd* main = MainWindow()) main->SetFocus();
}

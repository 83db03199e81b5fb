// "Export...", the IGES export through the IGES plug-in, the symbol library commands, the
// commands of outside programs that this system does not have, the dialogs the commands open
// and the command map of the exchange group.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cam/exchange.h"
#include "cam/exchangedlgs.h"
#include "curves/exportwriter.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "document/programlog.h"
#include "geomclasses/boite.h"
#include "imagelib/dialogs/scanner3ddlg.h"
#include "objects/calque.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "relief/object/vbitmap.h"
#include "shell/commandids.h"
#include "shell/draftaapicurrent.h"
#include "shell/igeshost.h"
#include "shell/kxfileopensave.h"
#include "shell/mainframe.h"
#include "shell/selectionlist.h"
#include "shell/symbolswnd.h"
#include "ui/cmdui.h"
#include "ui/frame.h"
#include "ui/msgbox.h"
#include "ui/winapp.h"
#include "win/dynlib.h"
#include "win/installroot.h"
#include "win/profile.h"

using namespace exchange;

namespace {
constexpr int kSymbolTool = 80;

// `logMark`: the program log's mark taken when the export began; what the modelling code
// reported since then is shown with the message.
void ReportNotWritten(const std::string& path, size_t logMark = static_cast<size_t>(-1)) {
  CString text;
  text.Format(DocString(16793, "The file %s could not be written."), path.c_str());
  std::string message = text.Utf8();
  const std::string reported = logMark == static_cast<size_t>(-1) ? std::string() : ProgramLogSince(logMark);
  if (!reported.empty()) {
    message += "\n\n" + reported;
    const std::string log = ProgramLogPath();
    if (!log.empty()) message += "(kept in " + log + ")";
  }
  AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
}

// The objects of the drawing's layers.
int DrawingObjectCount(CTravail* root) {
  int count = 0;
  for (int i = 0, n = root ? root->GetChildCount() : 0; i < n; ++i)
    if (auto* layer = dynamic_cast<CCalque*>(root->GetChild(i))) count += layer->GetChildCount();
  return count;
}

void ReportNoProgram(const char* program) {
  CString text;
  text.Format(DocString(16792, "%s does not exist on this system: the command is not available."), program);
  AfxMessageBox(text.Utf8(), MB_OK | MB_ICONINFORMATION);
}

std::string WithDefaultExtension(const std::string& path, const char* extension) {
  return HasExtension(path) ? path : path + extension;
}

double ExportPrecision() {
  CMainFrame* frame = GetMainFrame();
  return frame ? *frame->GetExportPrecision() : 0.00001;
}

// The first relief object in the selection's trees, in selection order. Walked here rather than
// through the objects' collectors, which the relief object does not take part in yet.
CVbitmap* FirstRelief(CObDrafta* object) {
  if (!object) return nullptr;
  if (object->IsKindOf(RUNTIME_CLASS(CVbitmap))) return static_cast<CVbitmap*>(object);
  for (int i = 0; i < object->GetChildCount(); ++i)
    if (CVbitmap* found = FirstRelief(object->GetChild(i))) return found;
  return nullptr;
}

// ---- the program's dialogs

bool RunFileDialog(CKXFileOpenSave& dialog, const std::string& folder, int& filterIndex, std::string& path) {
  dialog.m_ofn.lpstrInitialDir = folder.c_str();
  dialog.m_ofn.nFilterIndex = static_cast<DWORD>(filterIndex < 1 ? 1 : filterIndex);
  if (dialog.DoModal() != 1) return false;
  filterIndex = static_cast<int>(dialog.m_ofn.nFilterIndex);
  path = dialog.GetPathName().Utf8();
  return !path.empty();
}

bool OpenFile(const std::string& filter, const std::string& folder, int& filterIndex, std::string& path) {
  CKXImportFileDialog dialog(filter.c_str(), AfxGetMainWnd());
  dialog.m_ofn.Flags |= OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  dialog.m_ofn.lpstrTitle = DocString(16796, "Import");
  return RunFileDialog(dialog, folder, filterIndex, path);
}

bool SaveFile(const std::string& filter, const std::string& folder, int& filterIndex, std::string& path) {
  CKXExportFileDialog dialog(filter.c_str(), AfxGetMainWnd());
  dialog.m_ofn.Flags |= OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
  return RunFileDialog(dialog, folder, filterIndex, path);
}

bool ChooseSymbol(const char* extension, const std::string& folder, const char* title, std::string& path) {
  CWSymbImport98 dialog(AfxGetMainWnd());
  dialog.m_strExtension = extension;
  dialog.m_strDefaultDirectory = folder;
  dialog.m_strDefaultName = title;
  if (dialog.DoModal() != IDOK || dialog.m_strChosenPath.empty()) return false;
  path = dialog.m_strChosenPath;
  return true;
}

// A file of the 3D scanning program, read by its import library into a new group of the current
// layer (one undo step "Import"); the file dialog opens in the folder of the last one.
void ImportPixFile(CDraftaDoc* doc, int enhance) {
  ExchangeState& s = State();
  int index = s.importFilterIndex + 1;
  std::string path;
  const std::string folder = qv::GetProfileString("Path", "ImportPIX", "");
  if (!Prompts().openFile(DocString(179, "Picza file (*.PIX)|*.PIX||"), folder, index, path)) return;
  s.importFilterIndex = index - 1;
  qv::WriteProfileString("Path", "ImportPIX", FolderOf(path).c_str());
  CCube3D work;
  ScanFileOptions options{0.0, static_cast<unsigned char>(enhance ? 1 : 0)};
  if (CSupport* support = doc->GetTravail()->GetSupport()) {
    support->GetWorkBox(work);
    options.height = support->GetSurfaceZ();
  }
  RecordWorkBox(work.GetMin().x, work.GetMin().y, work.GetMin().z, work.GetMax().x, work.GetMax().y,
                work.GetMax().z);
  doc->ImportThroughLibrary(path.c_str(), "PIXIN.DLL", nullptr, 2, &options);
}

bool RunScan3dDialog(int& enhance, int& choice) {
  CPiczaAcquireDlg dialog(AfxGetMainWnd());
  dialog.m_enhance = enhance;
  if (dialog.DoModal() != IDOK) return false;
  enhance = dialog.m_enhance;
  choice = dialog.m_choice;
  return true;
}

}  // namespace

namespace exchange {
namespace {
ExchangePrompts DefaultExchangePrompts() {
  return ExchangePrompts{OpenFile, SaveFile, ChooseSymbol, RunDigitizedIsoDialog, RunProjectionDialog,
                         RunIgesOptionsDialog, RunScan3dDialog};
}
}  // namespace
ExchangePrompts& Prompts() {
  static ExchangePrompts prompts = DefaultExchangePrompts();
  return prompts;
}
void ResetPrompts() { Prompts() = DefaultExchangePrompts(); }
}  // namespace exchange

int CDraftaDoc::ExportIgesFile(const char* path) {
  IgesCall call;
  if (!BeginIgesCall(1, path, "msg", &call)) return 0;
  HMODULE module = call.module;
  const std::string& file = call.file;
  const std::string& log = call.log;
  CObList objects, part;
  CSelectionList* selection = GetSelection();
  selection->GetMarkers(part);
  objects.AddTail(&part);
  selection->GetCurves(part);
  objects.AddTail(&part);
  selection->GetSurfaces(part);
  objects.AddTail(&part);
  if (objects.IsEmpty()) {
    FreeLibrary(module);
    return 0;
  }
  CWinApp* app = AfxGetApp();
  if (app) app->BeginWaitCursor();
  const int result = call.entry(AfxGetMainWnd(), file.c_str(), &objects, IgesHostTable, kIgesHostTableSize, &call.options);
  FreeLibrary(module);
  objects.RemoveAll();  // the objects stay the drawing's
  if (app) app->EndWaitCursor();
  if (!result) {
    CString text;
    text.Format(DocString(16794, "The IGES file %s could not be written. See the messages in %s."), file.c_str(),
                log.c_str());
    AfxMessageBox(text.Utf8(), MB_OK | MB_ICONEXCLAMATION);
  }
  return result;
}

void CDraftaDoc::OnExport() {
  ExchangeState& s = State();
  int index = s.exportFilterIndex + 1;
  std::string path;
  const std::string folder = qv::GetProfileString("Path", "Export", "");
  if (GetMode() == kModeRelief) {
    if (!Prompts().saveFile(DocString(319, ReliefExportFilterString().c_str()), folder, index, path)) return;
    s.exportFilterIndex = index - 1;
    qv::WriteProfileString("Path", "Export", FolderOf(path).c_str());
    path = WithDefaultExtension(path, ".kxa");
    CVbitmap* relief = GetEditedRelief();
    if (relief && !WriteReliefFile(path.c_str(), relief)) ReportNotWritten(path);
    return;
  }
  if (!Prompts().saveFile(DocString(176, ExportFilterString().c_str()), folder, index, path)) return;
  s.exportFilterIndex = index - 1;
  qv::WriteProfileString("Path", "Export", FolderOf(path).c_str());
  const auto& table = ExportFilters();
  if (index < 1 || index > static_cast<int>(table.size())) return;
  const ExportFilterEntry& entry = table[static_cast<size_t>(index - 1)];
  if (index == 11) {
    path = WithDefaultExtension(path, entry.extension);
    if (!WriteSymbolFile(path.c_str())) ReportNotWritten(path);
    return;
  }
  if (index == 14) {
    CVbitmap* relief = nullptr;
    for (CObDrafta* object : GetSelection()->OldestFirst())
      if (!relief) relief = FirstRelief(object);
    if (!relief) return;
    path = WithDefaultExtension(path, entry.extension);
    if (!WriteReliefFile(path.c_str(), relief)) ReportNotWritten(path);
    return;
  }
  path = WithDefaultExtension(path, entry.extension);
  if (index == 6 && qv::GetProfileInt("EXPORT", "NEWIGES", 1) != 0) {
    ExportIgesFile(path.c_str());
    return;
  }
  const size_t logMark = ProgramLogMark();
  CExportWriter writer(entry.format);
  writer.SetPrecision(ExportPrecision());
  // The ISO files state a feed rate: the export settings' one (mm/min), else the writer's default.
  writer.SetFeed(std::strtod(qv::GetProfileString("EXPORT", "ISOFEED", "").c_str(), nullptr));
  CWinApp* app = AfxGetApp();
  if (app) app->BeginWaitCursor();
  CSelectionList* selection = GetSelection();
  selection->UpdateBox();
  CCube3D box;
  selection->GetBox(box);
  writer.Open(path.c_str(), box.GetMin().x, box.GetMin().y, box.GetMin().z, box.GetMax().x, box.GetMax().y,
              box.GetMax().z);
  for (CObDrafta* object : selection->OldestFirst()) object->Export(writer);
  const int written = writer.Close();
  if (app) app->EndWaitCursor();
  if (!written) {
    ReportNotWritten(path, logMark);
    return;
  }
  // The export writes the selection: a DXF that holds less than the drawing says so, as the
  // file is often taken for the drawing itself.
  const int selected = GetSelectionCount(), all = DrawingObjectCount(GetTravail());
  if ((entry.format == 1 || entry.format == 2) && selected < all) {
    CString text;
    text.Format("Only the selection was written to %s: %d of the drawing's %d objects. To write the whole "
                "drawing, select all (Edit > Select all) and export again.",
                path.c_str(), selected, all);
    AfxMessageBox(text.Utf8(), MB_OK | MB_ICONINFORMATION);
  }
}

void CDraftaDoc::MapExchangeCommands() {
  auto editable = [this] { return GetMode() == kModeObjects && IsCurrentLayerEditable(); };

  MapCommand(ID_IMPORT, [this] { OnImport(); });
  MapUpdate(ID_IMPORT, [this](CCmdUI* ui) {
    ui->Enable((GetMode() == kModeObjects || GetMode() == kModeRelief) && IsCurrentLayerEditable());
  });
  MapCommand(ID_EXPORT, [this] { OnExport(); });
  MapUpdate(ID_EXPORT, [this](CCmdUI* ui) {
    ui->Enable((GetMode() == kModeObjects && HasSelection()) || GetMode() == kModeRelief);
  });

  // The symbol and connector libraries: the chosen file becomes the symbol the tool places.
  auto library = [this](const char* folder, const char* title) {
    std::string path;
    if (!Prompts().chooseSymbol("syb", qv::InstallRoot() + folder, title, path)) return;
    qv::WriteProfileString("Path", "Symbols", FolderOf(path).c_str());
    LoadSymbolFile(path.c_str());
    SetTemporaryTool(kSymbolTool);
  };
  auto symbolUpdate = [this, editable](CCmdUI* ui) {
    ui->Enable(editable());
    ui->SetCheck(GetTool() == kSymbolTool ? 1 : 0);
  };
  MapCommand(ID_SYMBOL_LIBRARY, [library] { library("\\Symbols", "Symbols Library"); });
  MapUpdate(ID_SYMBOL_LIBRARY, symbolUpdate);
  MapCommand(ID_CONNECTORS, [library] { library("\\Symbols\\Connectors", "Connectors Library"); });
  MapUpdate(ID_CONNECTORS, symbolUpdate);

  // Outside programs that this system does not have.
  MapCommand(ID_WIREVU, [] { ReportNoProgram("The wire-frame viewer Wirevu"); });
  MapUpdate(ID_WIREVU, [](CCmdUI*) {});
  MapCommand(ID_IGES_CONVERTER, [] { ReportNoProgram("The DATAKIT converter DETK.EXE"); });
  MapUpdate(ID_IGES_CONVERTER, [editable](CCmdUI* ui) { ui->Enable(editable()); });
  // "Scan 3D": the scanning program is not on this system, but a file it made can be opened.
  MapCommand(ID_SCAN_3D, [this] {
    static int kept = 0;  // "Enhance quality of importation", kept while the program runs
    int enhance = kept, choice = 0;
    if (!Prompts().scan3d(enhance, choice)) return;
    kept = enhance;
    if (choice == CPiczaAcquireDlg::kChoiceOpenFile) ImportPixFile(this, enhance);
    else ReportNoProgram("The 3D scanning program ZOZUDOR.EXE");
  });
  MapUpdate(ID_SCAN_3D, [editable](CCmdUI* ui) {
    auto hook = DocServices().isSimplifiedMode;
    if (hook && hook()) {
      ui->Enable(FALSE);
      ui->SetCheck(0);
      return;
    }
    ui->Enable(editable());
  });
}

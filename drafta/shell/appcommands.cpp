// The application's commands: documents and models, machine setup, the tool database and help;
// the open and save dialog of the program; and the menu, accelerator and tool bar tables of the
// main frame and the document windows.
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "document/draftadoc.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/aboutdlg.h"
#include "shell/draftaapi.h"
#include "shell/draftaapp.h"
#include "shell/draftadoctemplate.h"
#include "shell/findfiledlg.h"
#include "shell/installservices.h"
#include "shell/kxfileopensave.h"
#include "shell/mainframe.h"
#include "shell/programsound.h"
#include "shell/unitvalues.h"
#include "toolra.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"
#include "view/draftaview.h"
#include "win/filepaths.h"
#include "win/profile.h"

namespace {

using qv::ui::kEndPopup;
using qv::ui::kPopup;

// Menus of the main frame without a document (128) and of a document window (129): their File
// menus differ; the Tools and Help menus are shared (the Options command needs a document).
const qv::ui::MenuItemSpec kFileNoDocument[] = {
    {0, "&File", kPopup},
    {ID_FILE_NEW, "&New\tCtrl+N"},
    {ID_FILE_OPEN, "&Open...\tCtrl+O"},
    {33084, "Open model...\tCtrl+M"},
    {0, nullptr},
    {ID_FILE_PRINT_SETUP, "&Print setup..."},
    {0, nullptr},
    {ID_APP_EXIT, "E&xit\tCtrl+Q"},
    {0, nullptr, kEndPopup},
};
const qv::ui::MenuItemSpec kFileDocument[] = {
    {0, "&File", kPopup},
    {ID_FILE_NEW, "&New\tCtrl+N"},
    {ID_FILE_OPEN, "&Open...\tCtrl+O"},
    {33084, "Open model...\tCtrl+M"},
    {ID_FILE_SAVE, "&Save\tCtrl+S"},
    {ID_FILE_SAVE_AS, "Save &as..."},
    {0, nullptr},
    {32769, "I&mport..."},
    {32770, "E&xport..."},
    {0, nullptr},
    {33016, "Machining..."},
    {0, nullptr},
    {33021, "Select scanner..."},
    {33024, "Scan..."},
    {0, nullptr},
    {ID_FILE_PRINT, "&Print..."},
    {ID_FILE_PRINT_PREVIEW, "Print preview..."},
    {ID_FILE_PRINT_SETUP, "&Print setup..."},
    {0, nullptr},
    {ID_APP_EXIT, "E&xit\tCtrl+Q"},
    {0, nullptr, kEndPopup},
    // The Edit menu of the drawing: undo and redo name their step once the menu opens.
    {0, "&Edit", kPopup},
    {57643, "&Undo %s\tCtrl+Z"},
    {57644, "Redo %s\tCtrl+A"},
    {0, nullptr},
    {57635, "Cut\tCtrl+X"},
    {57634, "&Copy\tCtrl+C"},
    {57637, "Paste\tCtrl+V"},
    {32796, "Delete\tSuppr"},
    {0, nullptr, kEndPopup},
    {0, "&Tools", kPopup},
    {33090, "Options...\tF10"},
    {0, nullptr},
    {33092, "Dravenmark Mode"},
    {33100, "Scrivane mode"},
    {0, nullptr},
    {33023, "Vectorize parameters..."},
    {32860, "Vectorize"},
    {33094, "Photo"},
    {0, nullptr},
};
// The key the Delete item shows under its keyboard's name.
const qv::ui::AcceleratorSpec kDocumentKeys[] = {{32796, "Del"}};
const qv::ui::MenuItemSpec kToolsAndHelp[] = {
    {33049, "Setup machines..."},
    {33013, "Tools data base..."},
    {33046, "Find..."},
    {0, nullptr, kEndPopup},
    {0, "&Help", kPopup},
    {ID_DEFAULT_HELP, "&Contents\tF1"},
    {32771, "&Search for Help on..."},
    {ID_HELP_USING, "&How to use Help"},
    {0, nullptr},
    {ID_APP_ABOUT, "&About..."},
    {0, nullptr, kEndPopup},
};
const qv::ui::MenuItemSpec kToolsOpen[] = {{0, "&Tools", kPopup}};

// Tool bars. A palette shows every button of its tools; a button whose command is not built yet
// stays disabled (the bars disable a command nobody handles).
const UINT kMainToolBarButtons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, 57643, 57644, 57635, 57634, 57637,
                                    0, 572, 0, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, 0, ID_APP_ABOUT};
// The main tool bar of the Dravenmark mode: files, the two palettes the mode docks at the top,
// printing. Leaving the mode is a menu command, since it remakes every bar.
const UINT kDravenmarkToolBarButtons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, 33105, 33106, 0, ID_FILE_PRINT,
                                          0, ID_APP_ABOUT};
// The main tool palette: selection, text, shapes and point modes; import, export, scanner,
// vectorisation, symbol library, ruler and dialer, drilling; combine, uncombine, convert into
// curves; colours and colours for CAM; the alignment, duplication, transformation, special effects
// and surface palettes; photo, bitmap editor and 3D scan.
const UINT kMainToolPaletteButtons[] = {33098, 32811, 33105, 33110, 32769, 32770, 33024, 32860,
                                        32857, 33163, 32841, 32900, 32901, 32902, 33047, 33185,
                                        33106, 33107, 33108, 33109, 33156, 33094, 32903, 33003};
const UINT kTextPaletteButtons[] = {33161, 33157};
// The shapes palette: marker, the two-point shapes, circles and arcs by points, polygon, star,
// sketching, double line and arrow.
const UINT kShapesPaletteButtons[] = {33012, 32852, 32853, 32854, 32855, 32970, 32972,
                                      32973, 32856, 32865, 32859, 514, 512};
const UINT kPointPaletteButtons[] = {33110};
// The measurement palette with the tool simulation; the CAM palette: the toolpath windows, the tool
// database and the special tool from a drawn profile.
const UINT kMeasurementPaletteButtons[] = {32918, 584};
const UINT kCamPaletteButtons[] = {599, 600, 33013, 33186};
const UINT kReliefToolPaletteButtons[] = {33215, 33208, 33213};
// Special effects: the booleans, offset, envelope and the contour tools.
const UINT kContourPaletteButtons[] = {33077, 33078, 33079, 33081, 33080, 32960, 33053, 33054, 32981, 33199};
// Transformations: move, scale, rotate, stretch, flip, the two mirrors and the mirror along an axis.
const UINT kTransformPaletteButtons[] = {32834, 32917, 32919, 32996, 33082, 32954, 32955, 548};
// Duplications: duplicate, linear, circular, multi copy, on a curve, blend.
const UINT kDuplicationPaletteButtons[] = {32956, 32957, 32958, 33043, 33066, 32961};
// Alignments: the four sides, the two axes, centring on the material, boxing, alignment, spacing.
const UINT kAlignmentPaletteButtons[] = {32908, 32909, 32910, 32911, 32924, 32923, 32912, 32913,
                                         32978, 32976, 32977, 32975, 32974, 32979, 32980};
const UINT kSurfacePaletteButtons[] = {32898, 32897, 32925, 32927, 1503,  34000, 33057, 33058, 32944, 32941, 32949,
                                       32950, 34001, 34002, 33055, 32930, 32934, 33056, 32948, 34003, 34004, 33201};
const UINT kNoButtons[] = {0};

}  // namespace

void RegisterShellResources() {
  static std::vector<qv::ui::MenuItemSpec> noDocument, document;
  if (noDocument.empty()) {
    noDocument.insert(noDocument.end(), std::begin(kFileNoDocument), std::end(kFileNoDocument));
    noDocument.insert(noDocument.end(), std::begin(kToolsOpen), std::end(kToolsOpen));
    noDocument.insert(noDocument.end(), std::begin(kToolsAndHelp), std::end(kToolsAndHelp));
    document.insert(document.end(), std::begin(kFileDocument), std::end(kFileDocument));
    document.insert(document.end(), std::begin(kToolsAndHelp), std::end(kToolsAndHelp));
  }
  qv::ui::RegisterMenuTemplate({128, noDocument});
  qv::ui::RegisterMenuTemplate({129, document});
  qv::ui::RegisterAcceleratorTemplate({129, kDocumentKeys});
  const struct {
    UINT id;
    std::span<const UINT> buttons;
  } bars[] = {
      {128, kMainToolBarButtons}, {175, kDravenmarkToolBarButtons},  {161, kMainToolPaletteButtons},
      {167, kTextPaletteButtons}, {145, kPointPaletteButtons}, {180, kPointPaletteButtons},
      {184, kMeasurementPaletteButtons}, {183, kCamPaletteButtons}, {171, kReliefToolPaletteButtons},
      {147, kContourPaletteButtons}, {151, kShapesPaletteButtons}, {153, kTransformPaletteButtons},
      {154, kDuplicationPaletteButtons}, {155, kAlignmentPaletteButtons}, {164, kSurfacePaletteButtons}, {185, kNoButtons}, {186, kNoButtons}, {187, kNoButtons}, {188, kNoButtons},
      {189, kNoButtons},
  };
  for (const auto& b : bars) qv::ui::RegisterToolBarTemplate({b.id, b.buttons});
}

// ---- the open and save dialog

namespace {
// The folder of a chosen file, without its trailing separator ("/" for a file at the root).
std::string FolderOf(const std::string& path) { return std::string(qv::PathFolder(path)); }
}  // namespace

BOOL CDraftaApp::PromptFileName(CString& path, UINT titleId, DWORD flags, BOOL open, CDocTemplate* docTemplate,
                                CCmdTarget* target) {
  // Filters: the given template's, or every template's, then all files.
  std::string filter;
  CString defaultExtension;
  for (CDocTemplate* t : GetDocTemplates()) {
    if (docTemplate && t != docTemplate) continue;
    CString name, ext;
    if (t->GetDocString(name, CDocTemplate::filterName) && t->GetDocString(ext, CDocTemplate::filterExt)) {
      filter += name.Utf8() + "|*" + ext.Utf8() + "|";
      if (docTemplate) defaultExtension = ext.Utf8().substr(1).c_str();
    }
  }
  std::string all = "All Files (*.*)";
  qv::ui::FindString(AFX_IDS_ALLFILTER, all);
  filter += all + "|*.*||";
  std::unique_ptr<CKXFileOpenSave> dialog;
  if (open) {
    dialog = std::make_unique<CKXFileDialog>(filter.c_str(), m_pMainWnd);
  } else {
    auto save = std::make_unique<CKXFileSaveDialog>(filter.c_str(), m_pMainWnd);
    save->SetDocument(dynamic_cast<CDraftaDoc*>(target));
    dialog = std::move(save);
  }
  std::string title;
  if (qv::ui::FindString(titleId, title)) dialog->m_ofn.lpstrTitle = title.c_str();
  dialog->m_ofn.Flags |= flags;
  dialog->m_ofn.hwndOwner = m_pMainWnd;
  dialog->m_ofn.lpstrFile = path;
  if (!defaultExtension.IsEmpty()) {
    dialog->m_ofn.lpstrDefExt = defaultExtension;
    dialog->m_ofn.nFilterIndex = 1;
  }
  dialog->m_ofn.lpstrInitialDir = GetProfileString("Path", "Doc", "");
  if (dialog->DoModal() != 1) return FALSE;
  path = dialog->GetPathName();
  WriteProfileString("Path", "Doc", FolderOf(path.Utf8()).c_str());
  return TRUE;
}

BOOL CDraftaApp::DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL open, CDocTemplate* docTemplate) {
  return PromptFileName(fileName, titleId, flags, open, docTemplate, nullptr);
}

BOOL CDraftaApp::PromptSaveName(CString& path, const char* filter, const char* defaultExtension,
                                const char* initialFolder, CDraftaDoc* document) {
  CKXFileSaveDialog dialog(filter, m_pMainWnd);
  dialog.SetDocument(document);
  std::string title = "Save As";
  qv::ui::FindString(AFX_IDS_SAVEFILE, title);
  dialog.m_ofn.lpstrTitle = title.c_str();
  dialog.m_ofn.Flags |= OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
  dialog.m_ofn.hwndOwner = m_pMainWnd;
  dialog.m_ofn.lpstrFile = path;
  dialog.m_ofn.lpstrDefExt = defaultExtension ? defaultExtension : "";
  dialog.m_ofn.lpstrInitialDir = initialFolder && *initialFolder ? CString(initialFolder) : GetProfileString("Path", "Doc", "");
  if (dialog.DoModal() != 1) return FALSE;
  path = dialog.GetPathName();
  return TRUE;
}

// ---- commands

void CDraftaApp::OnFileNew() {
  if (CMainFrame* frame = GetMainFrame())
    if (CMDIChildWnd* child = frame->MDIGetActive())
      if (auto* view = dynamic_cast<CDraftaView*>(child->GetActiveView())) {
        if (CStatusBar* bar = &frame->GetStatusBarObject(); bar->GetWidget()) view->SetLayerBarFont(bar->GetWidget()->font());
        view->RefreshLayerBar();
      }
  CWinApp::OnFileNew();
}

void CDraftaApp::OnFileOpen() {
  CString name;
  if (!PromptFileName(name, AFX_IDS_OPENFILE, 0x1004, TRUE, nullptr, nullptr)) return;
  OpenDocumentFile(name);
}

void CDraftaApp::OnOpenModel() {
  std::string filter = "Quilvar model (*.kxm)|*.kxm||";
  qv::ui::FindString(259, filter);
  CKXFileDialog dialog(filter.c_str(), m_pMainWnd);
  std::string title = "Open";
  qv::ui::FindString(AFX_IDS_OPENFILE, title);
  dialog.m_ofn.lpstrTitle = title.c_str();
  dialog.m_ofn.Flags |= OFN_FILEMUSTEXIST;
  dialog.m_ofn.hwndOwner = m_pMainWnd;
  dialog.m_ofn.lpstrInitialDir = GetProfileString("Path", "Model", "");
  if (dialog.DoModal() != 1) return;
  const std::string chosen = dialog.GetPathName().Utf8();
  WriteProfileString("Path", "Model", FolderOf(chosen).c_str());
  if (GetDocTemplates().empty()) return;
  if (auto* t = dynamic_cast<CDraftaDocTemplate*>(GetDocTemplates().front())) t->OpenModel(chosen.c_str());
}

void CDraftaApp::OnNewFromModel() {
  if (GetDocTemplates().empty()) return;
  if (auto* t = dynamic_cast<CDraftaDocTemplate*>(GetDocTemplates().front())) t->NewFromModel();
}

// The display unit of the active document, or the installation's with no document open.
int CDraftaApp::ActiveDocumentUnit() { return GetDraftaUnit(); }

void CDraftaApp::OnSetupMachines() {
  using SetupFn = void (*)(CWnd*, int);
  HMODULE cutra = GetModule("Cutra");
  auto setup = cutra ? reinterpret_cast<SetupFn>(GetProcAddress(cutra, "CutraSetup")) : nullptr;
  if (!setup) {
    ReportMissingModule("Cutra");
    return;
  }
  setup(IsAppStarted() ? m_pMainWnd : nullptr, ActiveDocumentUnit());
}

void CDraftaApp::OnToolsDatabase() {
  CMainFrame* frame = GetMainFrame();
  auto* doc = frame ? dynamic_cast<CDraftaDoc*>(frame->GetActiveDocument()) : nullptr;
  if (doc) doc->UpdateUsedTools();
  int32_t modified = 0;
  BdODbEditDlg(m_pMainWnd, ActiveDocumentUnit(), &modified, 191);
  // The tools edited there go back into the document's toolpaths.
  if (doc && modified) doc->ApplyModifiedUsedTools();
}

void CDraftaApp::OnAppAbout() {
  CAboutDlg about;
  about.DoModal();
}

void CDraftaApp::OnFind() {
  CFindFileDlg find(m_pMainWnd);
  if (find.DoModal() == CFindFileDlg::kOpenCode) OpenDocumentFile(find.m_szPath);
}

void CDraftaApp::OnBravo() {
  if (m_nSound && GetProfileInt("SOUND", "SOUND", 1) != 0) PlayProgramSound("SndBravo", false);
}

void CDraftaApp::WinHelp(DWORD, UINT) { CWinApp::WinHelp(0, HELP_CONTENTS); }

void CDraftaApp::OnHelpSearch() { CWinApp::WinHelp(0, HELP_PARTIALKEY); }

void CDraftaApp::OnHelpUsing() { CWinApp::WinHelp(0, HELP_HELPONHELP); }

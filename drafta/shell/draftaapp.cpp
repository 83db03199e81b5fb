#include "shell/draftaapp.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QApplication>

#include <csignal>
#include <exception>
#include <cstdlib>
#include <ctime>
#include <map>
#include <new>
#include <string>

#include "cam/machininghandover.h"
#include "cbfont.h"
#include "document/crashrecovery.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "document/programlog.h"
#include "draftacore.h"
#include "kxcontrolbarinfo.h"
#include "objects/colortool.h"
#include "objects/support.h"
#include "objects/surfacehooks.h"
#include "relief/dialogs/lightdirectiondlg.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "photra/bmpedit.h"
#include "shell/childframe.h"
#include "shell/commandicons.h"
#include "shell/commandids.h"
#include "shell/waitinginput.h"
#include "shell/calcparam.h"
#include "shell/colorpalette.h"
#include "shell/draftaapicurrent.h"
#include "shell/draftadoctemplate.h"
#include "shell/helppages.h"
#include "shell/installservices.h"
#include "shell/mainframe.h"
#include "shell/undostack.h"
#include "shell/paramblock.h"
#include "shell/snappalette.h"
#include "shell/startupwnd.h"
#include "text/charlistdlg.h"
#include "text/fontengine.h"
#include "text/textbar.h"
#include "toolra.h"
#include "ui/app.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"
#include "view/displaylist.h"
#include "view/draftaview.h"
#include "win/installroot.h"
#include "win/numbers.h"
#include "win/profile.h"

namespace {

CDraftaApp* g_draftaApp = nullptr;
int g_started = 0;
CColorPalette* g_colorPalette = nullptr;
void (*g_shellTrace)(const char*) = nullptr;

// Hand-shakes of the modules bound by name: no argument, or the program's path lookup.
using BonjourFn = int32_t (*)();
using BonjourLookupFn = int32_t (*)(const char* (*)(const char*, const char*, const char*));

// The file-in-use test of the toolpath objects: a toolpath file may be deleted when no toolpath
// of the current document refers to it.
bool IsToolPathFileFree(CString& path) {
  CDocument* doc = DocServices().firstDocument ? DocServices().firstDocument() : nullptr;
  auto* drafta = dynamic_cast<CDraftaDoc*>(doc);
  CTravail* root = drafta ? drafta->GetTravail() : nullptr;
  return !root || IsFileUsedByToolPaths(path, root->GetToolPaths());
}

CView* ActiveView() {
  CMainFrame* frame = GetMainFrame();
  CMDIChildWnd* child = frame ? frame->MDIGetActive() : nullptr;
  return child ? child->GetActiveView() : nullptr;
}

}  // namespace

CDraftaApp* GetDraftaApp() { return g_draftaApp; }
int IsAppStarted() { return g_started; }

void SetAppStarted(int started) { g_started = started; }
CColorPalette* GetColorPalette() { return g_colorPalette; }
CColorPalette*& ColorPaletteSlot() { return g_colorPalette; }
void SetShellTrace(void (*trace)(const char*)) { g_shellTrace = trace; }
void ShellTrace(const char* line) {
  if (g_shellTrace) g_shellTrace(line);
}

bool CloseReliefViewer(bool askFirst) {
  CDraftaApp* app = g_draftaApp;
  if (askFirst && app && app->m_hReliefViewer) {
    // Closed as its own close box does: a changed relief is offered back to the drawing first, and
    // a viewer the user keeps open stays with its plug-in.
    static_cast<QWidget*>(app->m_hReliefViewer)->close();
    if (app->m_hReliefViewer) return false;
  }
  ShellTrace("relief viewer closed");
  if (!app) return true;
  // The viewer's window belongs to the bitmap editor plug-in; freeing its library ends it.
  app->m_hReliefViewer = nullptr;
  if (app->m_hReliefModule) {
    FreeLibrary(app->m_hReliefModule);
    app->m_hReliefModule = nullptr;
  }
  return true;
}

void* LoadResourceCursor(int resourceId) {
  // The program's cursor pictures are drawn by the canvas tools; until they exist each mode's
  // cursor is the nearest standard shape.
  static std::map<int, QCursor> cursors;
  auto it = cursors.find(resourceId);
  if (it == cursors.end()) {
    Qt::CursorShape shape = Qt::ArrowCursor;
    switch (resourceId) {
      case 120:
        shape = Qt::IBeamCursor;
        break;
      case 30984:
      case 30985:
      case 222:
      case 31037:
        shape = Qt::CrossCursor;
        break;
      default:
        break;
    }
    it = cursors.emplace(resourceId, QCursor(shape)).first;
  }
  return &it->second;
}

void* LoadSystemCursor(const char* name) {
  static const std::map<std::string, Qt::CursorShape> shapes = {
      {"IDC_ARROW", Qt::ArrowCursor},   {"IDC_WAIT", Qt::WaitCursor},     {"IDC_CROSS", Qt::CrossCursor},
      {"IDC_IBEAM", Qt::IBeamCursor},   {"IDC_SIZEALL", Qt::SizeAllCursor}, {"IDC_NO", Qt::ForbiddenCursor},
      {"IDC_HAND", Qt::PointingHandCursor}, {"IDC_SIZEWE", Qt::SizeHorCursor}, {"IDC_SIZENS", Qt::SizeVerCursor},
      {"IDC_SIZENWSE", Qt::SizeFDiagCursor}, {"IDC_SIZENESW", Qt::SizeBDiagCursor}, {"IDC_APPSTARTING", Qt::BusyCursor},
      {"IDC_UPARROW", Qt::UpArrowCursor}};
  static std::map<std::string, QCursor> cursors;
  if (!name) return nullptr;
  auto shape = shapes.find(name);
  if (shape == shapes.end()) return nullptr;
  auto it = cursors.find(name);
  if (it == cursors.end()) it = cursors.emplace(name, QCursor(shape->second)).first;
  return &it->second;
}

CDraftaApp::CDraftaApp() : CWinApp(nullptr) {
  g_draftaApp = this;
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  g_started = 0;
  // Floating-point exceptions are masked here by default: a division by zero gives an infinity.
  m_previousNewHandler = std::get_new_handler();
  m_modules[0].name = "Cutra";
  m_modules[1].name = "Pathra98";
  m_modules[2].name = "Shadra";
  // The application's commands.
  MapCommand(ID_FILE_NEW, [this] { OnFileNew(); });
  MapCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
  MapCommand(ID_OPEN_MODEL, [this] { OnOpenModel(); });
  MapUpdate(ID_OPEN_MODEL, [](CCmdUI* ui) { ui->Enable(TRUE); });
  MapCommand(ID_NEW_FROM_MODEL, [this] { OnNewFromModel(); });
  MapUpdate(ID_NEW_FROM_MODEL, [](CCmdUI* ui) { ui->Enable(TRUE); });
  MapCommand(ID_SETUP_MACHINES, [this] { OnSetupMachines(); });
  MapUpdate(ID_SETUP_MACHINES, [](CCmdUI* ui) { ui->Enable(TRUE); });
  MapCommand(ID_TOOLS_DATABASE, [this] { OnToolsDatabase(); });
  MapUpdate(ID_TOOLS_DATABASE, [](CCmdUI* ui) { ui->Enable(TRUE); });
  MapCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
  MapCommand(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
  MapUpdate(ID_FILE_PRINT_SETUP, [](CCmdUI* ui) { ui->Enable(TRUE); });
  MapCommand(ID_FIND, [this] { OnFind(); });
  MapUpdate(ID_FIND, [](CCmdUI* ui) { ui->Enable(TRUE); });
  MapCommand(ID_BRAVO, [this] { OnBravo(); });
  MapCommand(ID_HELP_SEARCH, [this] { OnHelpSearch(); });
  MapCommand(ID_HELP_USING, [this] { OnHelpUsing(); });
  for (UINT id : {ID_HELP_INDEX, ID_CONTEXT_HELP, ID_HELP, ID_DEFAULT_HELP})
    MapCommand(id, [this] { WinHelp(0, HELP_CONTENTS); });
}

CDraftaApp::~CDraftaApp() {
  std::set_new_handler(m_previousNewHandler);
  for (Module& m : m_modules)
    if (m.handle) {
      FreeLibrary(m.handle);
      m.handle = nullptr;
    }
  CloseReliefViewer();
  if (g_draftaApp == this) g_draftaApp = nullptr;
  g_started = 0;
}

HMODULE CDraftaApp::GetModule(const char* name) {
  for (Module& m : m_modules)
    if (name && m.name == name) {
      if (!m.handle) m.handle = LoadLibrary(m.name.c_str());
      return m.handle;
    }
  return nullptr;
}

void CDraftaApp::ReportMissingModule(const char* name) {
  AfxMessageBox((std::string("The module ") + (name ? name : "") +
                 " is not available in this version of the program.")
                    .c_str(),
                MB_OK | MB_ICONINFORMATION);
}

BOOL CDraftaApp::LoadLanguage() {
  const std::string root = qv::InstallRoot();
  // The program's profile: the user's own copy where the installation cannot be written.
  const std::string profile = qv::UserWritableFile("CONFIG/DRAFTA.INI");
  SetProfileFile(profile);
  DraftaSetProfileFile(profile);
  WidgraSetProfileFile(profile.c_str());
  PickraSetProfileFile(profile.c_str());
  std::string code = GetCurrentLanguageCode().Utf8();
  // The language's table must be of this release and carry the loaded mark; otherwise the
  // program keeps its own texts (the "US" table) and looks for the US help file.
  // The table the check read is the one registered: the file is read once.
  qv::ui::StringTable table;
  const CString checked = GetCheckedLanguageFilePath(code.c_str(), "DRAFTA", "DLL", &table);
  if (!checked.IsEmpty() && table.IsLoaded()) {
    qv::ui::LoadModuleStrings(root, "DRAFTA", code.c_str(), std::move(table));
  } else {
    if (!checked.IsEmpty()) code = qv::ui::kFallbackLanguage;
    qv::ui::LoadModuleStrings(root, "DRAFTA", qv::ui::kFallbackLanguage);
  }
  qv::ui::SetCurrentModule("DRAFTA");
  m_strLanguageCode = code;
  // The help's contents page of the language, else the "US" one (the help itself opens its
  // pages through shell/helppages.h, F1 in the dialogs as well).
  CString contents = GetHelpPagePath(code.c_str(), kHelpContentsPage);
  if (contents.IsEmpty())
    contents = (root + "/LANGUAGE/" + qv::ui::kFallbackLanguage + "/HELP/" + kHelpContentsPage).c_str();
  m_strHelpFilePath = contents;
  help::InstallDialogHelp();
  return TRUE;
}

void CDraftaApp::InstallDocumentServices() {
  InstallSurfaceDeformServices();
  DocumentServices& s = DocServices();
  s.activeView = [] { return ActiveView(); };
  s.setPrompt = [](const char* text) {
    if (CMainFrame* f = GetMainFrame()) f->GetStatusBarObject().SetPaneText(0, text);
  };
  s.getPrompt = [](CString& text) {
    CMainFrame* f = GetMainFrame();
    text = f ? f->GetStatusBarObject().GetPaneText(0) : CString();
  };
  s.repaintStatusBar = [] {
    if (CMainFrame* f = GetMainFrame()) f->GetStatusBarObject().UpdateWindow();
  };
  s.closeStateWindows = [] {
    CMainFrame* f = GetMainFrame();
    if (!f) return;
    delete f->m_pCamColorWnd;
    f->m_pCamColorWnd = nullptr;
    if (f->m_pSnapPalette) f->m_pSnapPalette->Destroy();
    f->m_pSnapPalette = nullptr;
    delete f->m_pPatternFillWnd;
    f->m_pPatternFillWnd = nullptr;
  };
  // The current layer is the drawing view's canvas's.
  s.getCurrentLayer = [](CView* view) -> CCalque* {
    auto* v = dynamic_cast<CDraftaView*>(view);
    return v ? v->GetCurrentLayer() : nullptr;
  };
  s.setCurrentLayer = [](CView* view, CCalque* layer) {
    if (auto* v = dynamic_cast<CDraftaView*>(view)) v->SetCurrentLayer(layer);
  };
  s.isCurrentLayerEditable = [](CView* view) {
    auto* v = dynamic_cast<CDraftaView*>(view);
    return v ? v->IsCurrentLayerEditable() : 0;
  };
  s.refreshLayerBar = [](CView* view) {
    if (auto* v = dynamic_cast<CDraftaView*>(view)) v->RefreshLayerBar();
  };
  s.firstDocument = []() -> CDocument* {
    CDraftaApp* app = GetDraftaApp();
    if (!app || app->GetDocTemplates().empty()) return nullptr;
    const auto& docs = app->GetDocTemplates().front()->GetDocuments();
    return docs.empty() ? nullptr : docs.front();
  };
  s.clearUsedTools = [] { BdOSetListOfUsedTool(0, nullptr, 0); };
  s.isSimplifiedMode = [] { return g_nDravenmarkMode != 0; };
  s.destroyColorDialog = [] {
    if (CColorPalette* palette = GetColorPalette()) palette->Destroy();
  };
  s.promptSaveName = [](CString& path, const char* filter, const char* defaultExtension, const char* initialFolder,
                        BOOL) -> BOOL {
    CDraftaApp* app = GetDraftaApp();
    CMainFrame* frame = GetMainFrame();
    auto* doc = frame ? dynamic_cast<CDraftaDoc*>(frame->GetActiveDocument()) : nullptr;
    return app && app->PromptSaveName(path, filter, defaultExtension, initialFolder, doc);
  };
  s.setCurrentDocument = [](CDraftaDoc* document) { SetCurrentDocument(document); };
  s.releaseDisplayLists = [] { ReleaseAllDisplayLists(0); };
  s.closeReliefViewer = [] { CloseReliefViewer(); };
  s.beginWaitCursor = [] {
    if (CWinApp* app = AfxGetApp()) app->BeginWaitCursor();
  };
  s.endWaitCursor = [] {
    if (CWinApp* app = AfxGetApp()) app->EndWaitCursor();
  };
}

void CDraftaApp::MachineSetupOnFirstUse() {
  const std::string cutraIni = qv::InstallRoot() + "/CONFIG/CUTRA.INI";
  if (qv::ProfileGetInt(cutraIni.c_str(), "LISTMACHINE", "NbMachine", 0) != 0) return;
  // Without the machining module there is no setup to run and no machine to size the material
  // from: start-up goes on without a word, and the Setup machines command says the module is
  // missing when the user asks for it.
  HMODULE cutra = GetModule("Cutra");
  if (!cutra || !GetProcAddress(cutra, "CutraSetup")) return;
  EndWaitCursor();
  OnSetupMachines();
  double x = 0, y = 0, z = 0;
  GetDefaultMachineSize(x, y, z);
  {
    CSupport material;
    material.SetDimensions(0, 0, 0, x, y, 0.005);
    material.SetMarginsX(x * 0.1, x * 0.1);
    material.SetMarginsY(y * 0.15, y * 0.15);
    material.SetMarginsZ(0, 0);
    material.SaveDefaults();
  }
  BeginWaitCursor();
}

namespace {

// Test-only: with QV_TEST_FAULT set in the environment (to SEGV, BUS, FPE, ILL or ABRT),
// Ctrl+Shift+F12 in the main window makes the program fail with that fault, so that the tests of
// the program can check what a crash leaves for the next start. Without the variable the key
// does not exist.
void InstallTestFaultKey(CMainFrame* frame) {
  const char* kind = std::getenv("QV_TEST_FAULT");
  QWidget* window = frame ? frame->GetWidget() : nullptr;
  if (!kind || !*kind || !window) return;
  const std::string fault = kind;
  auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12), window);
  key->setContext(Qt::ApplicationShortcut);
  QObject::connect(key, &QShortcut::activated, key, [fault] {
    if (fault == "BUS") ::raise(SIGBUS);
    else if (fault == "FPE") ::raise(SIGFPE);
    else if (fault == "ILL") ::raise(SIGILL);
    else if (fault == "ABRT") std::abort();
    // A real invalid access (the pointer read at run time, so the compiler cannot see it null).
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
  });
}

}  // namespace

BOOL CDraftaApp::InitInstance() {
  // The start reads some 500 keys of a handful of profiles: each file is found once, not checked
  // again for every key (writes through the profile layer are still seen at once).
  qv::ProfileReadScope profileReads;
  qv::ui::EnsureApplication();
  BeginWaitCursor();
  crash::InstallMemoryHandler();
  crash::InstallFaultHandlers();
  LoadLanguage();
  RegisterShellResources();
  InstallProgramCommandIcons();
  LoadStdProfileSettings(4);
  m_nSound = static_cast<int>(GetProfileInt("SOUND", "SOUND", 1));
  StartParameterBlock();
  ApplyStoredLightDirection();
  std::string toolWord = "Tool";
  qv::ui::FindString(528, toolWord);
  CColorTool::SetNamePrefix(toolWord.c_str());
  // Start-up hand-shakes; a module that is not installed is skipped.
  if (HMODULE cutra = GetModule("Cutra"))
    if (auto fn = reinterpret_cast<BonjourFn>(GetProcAddress(cutra, "BonjourCutra"))) fn();
  BonjourToolra();
  if (HMODULE pathra = GetModule("Pathra98"))
    if (auto fn = reinterpret_cast<BonjourLookupFn>(GetProcAddress(pathra, "BonjourPathra98"))) fn(GetTotalPathLngDRAFTA);
  if (HMODULE shadra = GetModule("Shadra"))
    if (auto fn = reinterpret_cast<BonjourLookupFn>(GetProcAddress(shadra, "BonjourShadra"))) fn(GetTotalPathLngDRAFTA);
  SetFileInUseCallback(IsToolPathFileFree);
  // Failures reported deep in the modelling code go to the program's log.
  InstallProgramLog();
  // Escape stops the kernel's computations, whichever plug-in runs them.
  qv::shell::InstallKernelInput();
  BdOConvertToolra();
  LoadComputationParameters();
  MachineSetupOnFirstUse();

  FontsInit();
  // The fourth entry (a second attribute of a font) is never called by the combos, and the font
  // registry has no such attribute: it stays empty.
  FONTFN table[7] = {AsFontFn(&FontGetCount), AsFontFn(&FontGetKind),          AsFontFn(&FontFindByName),
                     nullptr,                 AsFontFn(&FontGetName),          AsFontFn(&FontCallbackDrawText),
                     AsFontFn(&FontCallbackAddFontFile)};
  CCbFont::SetFpfn(table, 7);
  if (FontGetCount() == 0) AfxMessageBox(160, MB_OK | MB_ICONSTOP);

  InstallDocumentServices();
  AddDocTemplate(
      new CDraftaDocTemplate(129, RUNTIME_CLASS(CDraftaDoc), RUNTIME_CLASS(CChildFrame), RUNTIME_CLASS(CDraftaView)));

  auto* frame = new CMainFrame;
  frame->SetPaletteProfile(qv::UserWritableFile("CONFIG/PALETTE.INI").c_str());
  SetMainFrame(frame);
  if (!frame->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
    SetMainFrame(nullptr);
    delete frame;
    EndWaitCursor();
    return FALSE;
  }
  m_pMainWnd = frame;
  frame->DragAcceptFiles(TRUE);
  InstallTestFaultKey(frame);

  CCommandLineInfo info;
  ParseCommandLine(info);
  if (!ProcessShellCommand(info)) {
    EndWaitCursor();
    return FALSE;
  }
  const int show = m_nCmdShow;
  m_nCmdShow = 0;
  frame->InitialShow(show);
  EndWaitCursor();
  // The start-up window, unless a crash copy waits, the frame is minimised or the command line
  // named something.
  if (!crash::CrashCopyExists() && !frame->IsIconic() && GetArguments().size() <= 1) {
    CStartupWnd startup;
    if (startup.Create(frame)) startup.RunUntilInput();
  }
  g_started = 1;
  return TRUE;
}

int CDraftaApp::ExitInstance() {
  SaveParameterBlock();
  FontsExit();
  return CWinApp::ExitInstance();
}

BOOL CDraftaApp::OnIdle(long count) {
  if (count < 1) RefreshReliefViewer();
  return CWinApp::OnIdle(count);
}

void CDraftaApp::RefreshReliefViewer() {
  if (!m_hReliefViewer || !m_hReliefModule) return;
  // The viewer compares the drawing's relief with its copy cell by cell: it is asked only when
  // the drawing's edited relief or its undo history moved since it was asked last (every change
  // of a relief is a step).
  CDraftaDoc* doc = GetCurrentDocument();
  CUndoStack* undo = doc ? doc->GetUndoStack() : nullptr;
  const int index = undo ? undo->GetCurrentIndex() : -1;
  const ReliefViewerStamp stamp{doc, doc ? doc->GetEditedRelief() : nullptr, undo,
                                undo && index >= 0 ? undo->StepAt(index) : nullptr, index,
                                undo ? undo->GetStepCount() : 0};
  if (stamp == m_reliefViewerStamp) return;
  m_reliefViewerStamp = stamp;
  // The refresh may ask the user a question: it runs from the event loop, not from inside the
  // loop's idle signal.
  if (m_reliefRefreshPosted) return;
  m_reliefRefreshPosted = true;
  QTimer::singleShot(0, qApp, [this] {
    m_reliefRefreshPosted = false;
    if (!m_hReliefViewer || !m_hReliefModule) return;
    auto update =
        reinterpret_cast<UpdateRilvanViewerProc>(GetProcAddress(m_hReliefModule, kPhotraUpdateViewerEntry));
    if (!update) return;
    try {
      update(m_hReliefViewer);
    } catch (const std::exception&) {
      AfxMessageBox("PHOTRA.DLL Exception.");
    }
  });
}

BOOL CDraftaApp::PreTranslateMessage(QObject* target, QEvent* event) {
  if (CWinApp::PreTranslateMessage(target, event)) return TRUE;
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      m_bInputPending = 1;
      break;
    default:
      break;
  }
  CMainFrame* frame = GetMainFrame();
  if (frame && m_pTextBar && frame->IsTextDialogBarVisible()) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
      return m_pTextBar->PreTranslateMessage(event);
  }
  return FALSE;
}

BOOL CDraftaApp::IsInputPending() {
  // The latch is set as mouse and key input reaches the application (PreTranslateMessage); a long
  // redraw that does not return to the event loop asks the window system for what waits.
  // A toolpath's display asks at every record: the window system is read at the first check after
  // the latch was cleared and then at every 256th.
  if (!m_bInputPending && (m_nInputChecks++ % 256) == 0 && qv::shell::ReadWaitingInput().any) m_bInputPending = 1;
  return m_bInputPending ? TRUE : FALSE;
}

void CDraftaApp::GetDefaultMachineSize(double& x, double& y, double& z) {
  x = y = z = 0;
  if (CMainFrame* frame = GetMainFrame())
    if (CView* view = frame->MDIGetActive() ? frame->MDIGetActive()->GetActiveView() : nullptr)
      if (auto* doc = dynamic_cast<CDraftaDoc*>(view->GetDocument()); doc && doc->GetTravail()) {
        double x0, y0, z0, x1, y1, z1;
        doc->GetTravail()->GetInfoMac()->GetMacDim(x0, y0, z0, x1, y1, z1);
        x = std::abs(x1 - x0);
        y = std::abs(y1 - y0);
        z = std::abs(z1 - z0);
        return;
      }
  ReadDefaultMachineSize(x, y, z);
}

void CDraftaApp::ReadDefaultMachineSize(double& x, double& y, double& z) {
  // The user's own machine list, when the installation's could not be written, is read first;
  // the machine files lie beside it.
  const std::string cutraIni = qv::UserCopyOrInstalled("CONFIG\\CUTRA.INI");
  const std::string config = cutraIni.substr(0, cutraIni.rfind('/') + 1);
  const int n = qv::ProfileGetInt(cutraIni.c_str(), "MACHINING", "DefMachine", 0);
  const std::string key = "FicMachine#" + std::to_string(n);
  std::string name = qv::ProfileGetString(cutraIni.c_str(), "ListMachine", key.c_str(), "");
  if (name.size() > 1023) name.resize(1023);
  double v[6] = {0, 0, 0, 1, 1, 1};
  // A machine file name is relative to CONFIG and may not leave it.
  if (!name.empty() && name.find("..") == std::string::npos && name[0] != '/' && name[0] != '\\') {
    const std::string file = config + name;
    const std::string dims = qv::ProfileGetString(file.c_str(), "Principal", "DIMMACHINE",
                                                  "0.000000,0.000000,0.000000,1.000000,1.000000,1.000000");
    // Six numbers with a point for decimals, whatever the process locale, separated by commas.
    double r[6];
    const char* p = dims.c_str();
    int read = 0;
    for (; read < 6; ++read) {
      if (read > 0 && *p++ != ',') break;
      char* end = nullptr;
      r[read] = qv::StrtodC(p, &end);
      if (end == p) break;
      p = end;
    }
    if (read == 6)
      for (int i = 0; i < 6; ++i) v[i] = r[i];
  }
  x = std::abs(v[3] - v[0]);
  y = std::abs(v[4] - v[1]);
  z = std::abs(v[5] - v[2]);
}

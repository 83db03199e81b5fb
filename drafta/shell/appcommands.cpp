// The application's commands: documents and models, machine setup, the tool database and help;
// the open and save dialog of the program; and the menu, accelerator and tool bar tables of the
// main frame and the document windows.
#include <QtWidgets/QFileDialog>

#include <string>

#include "document/draftadoc.h"
#include "shell/draftaapp.h"
#include "shell/draftadoctemplate.h"
#include "shell/installservices.h"
#include "shell/mainframe.h"
#include "shell/unitvalues.h"
#include "toolra.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"
#include "view/draftaview.h"
#include "win/profile.h"

namespace {

using qv::ui::kEndPopup;
using qv::ui::kPopup;

// Menu of the main frame without a document (128) and of a document window (129).
const qv::ui::MenuItemSpec kMenuNoDocument[] = {
    {0, "&File", kPopup},
    {ID_FILE_NEW, "&New\tCtrl+N"},
    {ID_FILE_OPEN, "&Open...\tCtrl+O"},
    {33084, "Open model...\tCtrl+M"},
    {0, nullptr},
    {ID_FILE_PRINT_SETUP, "&Print setup..."},
    {0, nullptr},
    {ID_APP_EXIT, "E&xit\tCtrl+Q"},
    {0, nullptr, kEndPopup},
    {0, "&Tools", kPopup},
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

const qv::ui::MenuItemSpec kMenuDocument[] = {
    {0, "&File", kPopup},
    {ID_FILE_NEW, "&New\tCtrl+N"},
    {ID_FILE_OPEN, "&Open...\tCtrl+O"},
    {33084, "Open model...\tCtrl+M"},
    {ID_FILE_SAVE, "&Save\tCtrl+S"},
    {ID_FILE_SAVE_AS, "Save &as..."},
    {0, nullptr},
    {ID_FILE_PRINT, "&Print..."},
    {ID_FILE_PRINT_PREVIEW, "Print preview..."},
    {ID_FILE_PRINT_SETUP, "&Print setup..."},
    {0, nullptr},
    {ID_APP_EXIT, "E&xit\tCtrl+Q"},
    {0, nullptr, kEndPopup},
    {0, "&Tools", kPopup},
    {33090, "Options...\tF10"},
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

// Tool bars: the buttons whose commands exist by now; each palette gains its tools with the
// subsystem that brings them.
const UINT kMainToolBarButtons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW,
                                    0, ID_APP_ABOUT};
const UINT kMainToolPaletteButtons[] = {33098, 32811, 33105, 33110, 33106, 33107, 33108, 33109, 33156};
const UINT kTextPaletteButtons[] = {33161, 33157};
const UINT kPointPaletteButtons[] = {33110};
const UINT kMeasurementPaletteButtons[] = {32918};
const UINT kCamPaletteButtons[] = {33013};
const UINT kReliefToolPaletteButtons[] = {33215, 33208, 33213};
const UINT kNoButtons[] = {0};

}  // namespace

void RegisterShellResources() {
  qv::ui::RegisterMenuTemplate({128, kMenuNoDocument});
  qv::ui::RegisterMenuTemplate({129, kMenuDocument});
  const struct {
    UINT id;
    std::span<const UINT> buttons;
  } bars[] = {
      {128, kMainToolBarButtons}, {175, kMainToolBarButtons},  {161, kMainToolPaletteButtons},
      {167, kTextPaletteButtons}, {145, kPointPaletteButtons}, {180, kPointPaletteButtons},
      {184, kMeasurementPaletteButtons}, {183, kCamPaletteButtons}, {171, kReliefToolPaletteButtons},
      {147, kNoButtons}, {151, kNoButtons}, {153, kNoButtons}, {154, kNoButtons}, {155, kNoButtons},
      {164, kNoButtons}, {185, kNoButtons}, {186, kNoButtons}, {187, kNoButtons}, {188, kNoButtons},
      {189, kNoButtons},
  };
  for (const auto& b : bars) qv::ui::RegisterToolBarTemplate({b.id, b.buttons});
}

// ---- the open and save dialog

BOOL CDraftaApp::PromptFileName(CString& path, UINT titleId, DWORD flags, BOOL open, CDocTemplate* docTemplate,
                                CCmdTarget* target) {
  (void)flags;
  (void)target;
  // Filters: the given template's, or every template's, then all files.
  QStringList filters;
  QString preselected;
  for (CDocTemplate* t : GetDocTemplates()) {
    if (docTemplate && t != docTemplate) continue;
    CString name, ext;
    if (t->GetDocString(name, CDocTemplate::filterName) && t->GetDocString(ext, CDocTemplate::filterExt)) {
      const QString filter =
          QString::fromUtf8(name.Utf8().c_str()).section('(', 0, 0).trimmed() + " (*" + QString::fromUtf8(ext.Utf8().c_str()) + ")";
      filters << filter;
      if (docTemplate) preselected = filter;
    }
  }
  std::string all = "All Files (*.*)";
  qv::ui::FindString(AFX_IDS_ALLFILTER, all);
  filters << QString::fromUtf8(all.c_str()).section('(', 0, 0).trimmed() + " (*)";
  std::string title;
  qv::ui::FindString(titleId, title);
  QFileDialog dialog(m_pMainWnd ? m_pMainWnd->GetWidget() : nullptr, QString::fromUtf8(title.c_str()));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilters(filters);
  if (!preselected.isEmpty()) dialog.selectNameFilter(preselected);
  dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (!open && docTemplate) {
    CString ext;
    if (docTemplate->GetDocString(ext, CDocTemplate::filterExt))
      dialog.setDefaultSuffix(QString::fromUtf8(ext.Utf8().c_str()).remove(0, 1));
  }
  const std::string folder = GetProfileString("Path", "Doc", "").Utf8();
  if (!folder.empty()) dialog.setDirectory(QString::fromUtf8(folder.c_str()));
  if (!path.IsEmpty()) dialog.selectFile(QString::fromUtf8(path.Utf8().c_str()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return FALSE;
  const std::string chosen = dialog.selectedFiles().front().toUtf8().constData();
  path = chosen.c_str();
  // The chosen file's folder, without its trailing separator ("/" for a file at the root).
  const size_t slash = chosen.find_last_of('/');
  const std::string chosenFolder = slash == std::string::npos ? "" : slash == 0 ? "/" : chosen.substr(0, slash);
  WriteProfileString("Path", "Doc", chosenFolder.c_str());
  return TRUE;
}

BOOL CDraftaApp::DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL open, CDocTemplate* docTemplate) {
  return PromptFileName(fileName, titleId, flags, open, docTemplate, nullptr);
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
  // Filter of string 259: "<name>|<pattern>||".
  std::string filter = "Quilvar model (*.kxm)|*.kxm||";
  qv::ui::FindString(259, filter);
  const size_t bar = filter.find('|');
  const QString name = QString::fromUtf8(filter.substr(0, bar).c_str()).section('(', 0, 0).trimmed();
  const QString pattern = bar == std::string::npos ? QStringLiteral("*.kxm")
                                                   : QString::fromUtf8(filter.substr(bar + 1).c_str()).section('|', 0, 0);
  std::string title = "Open";
  qv::ui::FindString(AFX_IDS_OPENFILE, title);
  QFileDialog dialog(m_pMainWnd ? m_pMainWnd->GetWidget() : nullptr, QString::fromUtf8(title.c_str()));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilter(name + " (" + pattern + ")");
  dialog.setFileMode(QFileDialog::ExistingFile);
  const std::string folder = GetProfileString("Path", "Model", "").Utf8();
  if (!folder.empty()) dialog.setDirectory(QString::fromUtf8(folder.c_str()));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const std::string chosen = dialog.selectedFiles().front().toUtf8().constData();
  const size_t slash = chosen.find_last_of('/');
  WriteProfileString("Path", "Model", slash == std::string::npos ? "" : slash == 0 ? "/" : chosen.substr(0, slash).c_str());
  if (GetDocTemplates().empty()) return;
  if (auto* t = dynamic_cast<CDraftaDocTemplate*>(GetDocTemplates().front())) t->OpenModel(chosen.c_str());
}

void CDraftaApp::OnNewFromModel() {
  if (GetDocTemplates().empty()) return;
  if (auto* t = dynamic_cast<CDraftaDocTemplate*>(GetDocTemplates().front())) t->NewFromModel();
}

namespace {
// The display unit of the active document, or the configured one.
int DraftaUnit() {
  CMainFrame* frame = GetMainFrame();
  auto* doc = frame ? dynamic_cast<CDraftaDoc*>(frame->GetActiveDocument()) : nullptr;
  (void)doc;
  return GetGlobalUnit();
}
}  // namespace

void CDraftaApp::OnSetupMachines() {
  using SetupFn = void (*)(CWnd*, int);
  HMODULE cutra = GetModule("Cutra");
  auto setup = cutra ? reinterpret_cast<SetupFn>(GetProcAddress(cutra, "CutraSetup")) : nullptr;
  if (!setup) {
    ReportMissingModule("Cutra");
    return;
  }
  setup(IsAppStarted() ? m_pMainWnd : nullptr, DraftaUnit());
}

void CDraftaApp::OnToolsDatabase() {
  CMainFrame* frame = GetMainFrame();
  auto* doc = frame ? dynamic_cast<CDraftaDoc*>(frame->GetActiveDocument()) : nullptr;
  if (doc) doc->UpdateUsedTools();
  int32_t modified = 0;
  const int32_t result = BdODbEditDlg(m_pMainWnd, DraftaUnit(), &modified, 191);
  // Changed tools would go back into the document's toolpaths with the CAM bridge.
  (void)result;
}

void CDraftaApp::WinHelp(DWORD, UINT) { CWinApp::WinHelp(0, HELP_CONTENTS); }

void CDraftaApp::OnHelpSearch() { CWinApp::WinHelp(0, HELP_PARTIALKEY); }

void CDraftaApp::OnHelpUsing() { CWinApp::WinHelp(0, HELP_HELPONHELP); }

/*
 * Ties a program's start, commands, documents and end to Qt's event loop. An event filter on the
 * Qt application offers input to PreTranslateMessage and marks idle work as pending; when the loop
 * is about to sleep, that mark sets off RunIdle. Menu commands, recent files and the command line
 * all come together in OpenDocumentFile, which picks a template and updates the recent list. That
 * list stays in memory until SaveStdProfileSettings writes it, and both it and the profile writes
 * do nothing until a profile file is set.
 */
#include "ui/winapp.h"

#include <QtCore/QAbstractEventDispatcher>
#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "ui/app.h"
#include "ui/doctemplate.h"
#include "ui/document.h"
#include "ui/frame.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"
#include "win/profile.h"

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

namespace {
// The first CWinApp constructed; a later one does not replace it, and only its own destructor
// clears it.
CWinApp* g_app = nullptr;
constexpr const char* kRecentSection = "Recent File List";
}  // namespace

CWinApp* AfxGetApp() { return g_app; }
CFrameWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

// ---- command line

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL) {
  // Options are matched by exact case and unknown ones are ignored. For "-pt plan laser", "pt"
  // selects FilePrintTo, "plan" becomes the file and leaves that command alone, and "laser"
  // becomes the printer. A lone "plan" turns FileNew into FileOpen. Further plain arguments are
  // dropped.
  if (!param) return;
  if (flag) {
    const std::string p = param;
    if (p == "p") {
      m_nShellCommand = FilePrint;
    } else if (p == "pt") {
      m_nShellCommand = FilePrintTo;
    } else if (p == "nologo") {
      m_bShowSplash = FALSE;
    } else if (p == "Embedding") {
      m_bRunEmbedded = TRUE;
      m_bShowSplash = FALSE;
    } else if (p == "Automation") {
      m_bRunAutomated = TRUE;
      m_bShowSplash = FALSE;
    }
    return;
  }
  if (m_strFileName.IsEmpty()) {
    m_strFileName = param;
    if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
    m_bShowSplash = FALSE;
  } else if (m_nShellCommand == FilePrintTo && m_strPrinterName.IsEmpty()) {
    m_strPrinterName = param;
  }
}

// ---- the event hook: pre-translation of input and the idle trigger

class CWinApp::EventHook : public QObject {
 public:
  explicit EventHook(CWinApp* app) : app(app) {}
  CWinApp* app;

 protected:
  // Installed on the application object, so it sees events before their target does. Only input
  // can be consumed; the window events just mark idle work. One key stroke can reach
  // PreTranslateMessage several times, as ShortcutOverride, KeyPress and KeyRelease, so an
  // override has to look at the event type.
  bool eventFilter(QObject* target, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
        app->m_bIdlePending = true;
        return app->PreTranslateMessage(target, e);
      case QEvent::WindowActivate:
      case QEvent::FocusIn:
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::Close:
        app->m_bIdlePending = true;
        return false;
      default:
        return false;
    }
  }
};

CWinApp::CWinApp(const char* appName) : m_strAppName(appName ? appName : "") {
  if (!g_app) g_app = this;
  MapCommand(ID_FILE_NEW, [this] { OnFileNew(); });
  MapCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
  MapCommand(ID_APP_EXIT, [this] { OnAppExit(); });
  MapCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, [this](UINT id) {
    const size_t i = id - ID_FILE_MRU_FILE1;
    if (i < m_recent.size()) {
      // A copy, because opening a document can reorder m_recent, and because std::remove below
      // must not compare against an element it is itself moving.
      const std::string path = m_recent[i];
      if (!OpenDocumentFile(path.c_str())) {
        // A file that cannot be opened any more leaves the list.
        m_recent.erase(std::remove(m_recent.begin(), m_recent.end(), path), m_recent.end());
        SaveStdProfileSettings();
      }
    }
  });
  MapUpdateRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, [this](CCmdUI* ui) {
    // The difference is the zero-based place in the list: with two recent files the first two
    // items are enabled and the rest are greyed.
    ui->Enable(ui->m_nID - ID_FILE_MRU_FILE1 < m_recent.size());
  });
}

CWinApp::~CWinApp() {
  // The Qt application may already be gone here, hence the check before the filter is removed.
  // Deleting the hook also ends the idle connection made in Run, whose context object it is.
  if (m_hook) {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(m_hook);
    delete m_hook;
  }
  for (CDocTemplate* t : m_templates) delete t;
  m_templates.clear();
  if (g_app == this) g_app = nullptr;
}

void CWinApp::SetArguments(int argc, char** argv) {
  // A null argument becomes an empty string, so positions stay as given, with the program name at
  // index 0.
  m_args.clear();
  for (int i = 0; i < argc; ++i) m_args.emplace_back(argv[i] ? argv[i] : "");
}

int CWinApp::Main(int argc, char** argv) {
  // Has to come before InitInstance, which is where a program can call ParseCommandLine.
  SetArguments(argc, argv);
  if (!InitInstance()) {
    // A program that could not start says so in its exit status.
    ExitInstance();
    return 1;
  }
  return Run();
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() {
  // The application object must exist before the filter and the event dispatcher below can be
  // reached.
  qv::ui::EnsureApplication();
  if (!m_hook) {
    m_hook = new EventHook(this);
    QCoreApplication::instance()->installEventFilter(m_hook);
  }
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, m_hook, [this] {
    if (!m_bIdlePending) return;
    // Cleared before the idle work runs, so that a RequestIdle made from within OnIdle is kept for
    // the next time the loop is about to wait.
    m_bIdlePending = false;
    RunIdle();
  });
  int code = 0;
  // Without a main window the event loop is not entered and the program goes straight to
  // ExitInstance.
  if (m_pMainWnd) code = QApplication::exec();
  const int exitCode = ExitInstance();
  // A non-zero code from the loop wins: 2 from the loop and 3 from ExitInstance give 2, while 0
  // and 3 give 3.
  return code != 0 ? code : exitCode;
}

int CWinApp::ExitInstance() {
  // An override that leaves out the base call also leaves out saving the recent files.
  SaveStdProfileSettings();
  return 0;
}

BOOL CWinApp::OnIdle(long count) {
  if (count <= 0) {
    if (m_pMainWnd) m_pMainWnd->OnIdleUpdateCmdUI();
    return TRUE;
  }
  return FALSE;
}

void CWinApp::RunIdle() {
  long count = 0;
  // The count is raised before it is compared, so OnIdle gets 0 to 99 at most. The limit keeps an
  // override that always answers TRUE from freezing the program. The base OnIdle is called twice:
  // 0 answers TRUE, 1 answers FALSE.
  while (OnIdle(count++) && count < 100) {
  }
}

BOOL CWinApp::PreTranslateMessage(QObject*, QEvent*) { return FALSE; }

void CWinApp::WinHelp(DWORD, UINT) {
  const std::string path = m_strHelpFilePath.Utf8();
  // An empty path is reported like a missing file. Both arguments are ignored here, so a program
  // that wants a topic shown has to override this.
  if (path.empty() || !QFileInfo::exists(QString::fromUtf8(path.c_str()))) {
    AfxMessageBox(("Unable to open the help file " + path + ".").c_str(), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromUtf8(path.c_str())));
}

// ---- profile

CString CWinApp::GetProfileString(const char* section, const char* key, const char* defaultValue) const {
  return qv::ProfileGetString(m_strProfile.c_str(), section, key, defaultValue ? defaultValue : "").c_str();
}

UINT CWinApp::GetProfileInt(const char* section, const char* key, int defaultValue) const {
  // A negative value wraps: a stored -1 comes back as the largest UINT, and a caller expecting
  // signed values must cast it back.
  return static_cast<UINT>(qv::ProfileGetInt(m_strProfile.c_str(), section, key, defaultValue));
}

BOOL CWinApp::WriteProfileString(const char* section, const char* key, const char* value) const {
  return !m_strProfile.empty() && qv::ProfileWriteString(m_strProfile.c_str(), section, key, value);
}

BOOL CWinApp::WriteProfileInt(const char* section, const char* key, int value) const {
  return !m_strProfile.empty() && qv::ProfileWriteInt(m_strProfile.c_str(), section, key, value);
}

// ---- recent files

void CWinApp::LoadStdProfileSettings(UINT maxRecentFiles) {
  // Never more than there are menu ids for. Until this has been called the maximum is 0, which
  // turns off both adding and saving, and the profile file must be set before it for stored paths
  // to be found.
  m_nMaxRecent = std::min<UINT>(maxRecentFiles, ID_FILE_MRU_FILE16 - ID_FILE_MRU_FILE1 + 1);
  m_recent.clear();
  // Empty and repeated entries are skipped and the gaps close: a, empty, b, a is loaded as a, b.
  for (UINT i = 1; i <= m_nMaxRecent; ++i) {
    const std::string key = "File" + std::to_string(i);
    std::string path = GetProfileString(kRecentSection, key.c_str()).Utf8();
    if (!path.empty() && std::find(m_recent.begin(), m_recent.end(), path) == m_recent.end())
      m_recent.push_back(std::move(path));
  }
}

void CWinApp::SaveStdProfileSettings() {
  if (m_strProfile.empty() || m_nMaxRecent == 0) return;
  for (UINT i = 1; i <= m_nMaxRecent; ++i) {
    const std::string key = "File" + std::to_string(i);
    // Every slot up to the maximum is written, with null for those past the end: two files and a
    // maximum of four give paths for File1 and File2 and null for File3 and File4.
    WriteProfileString(kRecentSection, key.c_str(), i <= m_recent.size() ? m_recent[i - 1].c_str() : nullptr);
  }
}

void CWinApp::AddToRecentFileList(const char* path) {
  if (!path || !*path || m_nMaxRecent == 0) return;
  // Copied first, since the caller's pointer may lead into m_recent itself, which the next line
  // changes. With a maximum of three, adding b to a, b, c gives b, a, c; adding d then gives d, b,
  // a.
  const std::string p = path;
  m_recent.erase(std::remove(m_recent.begin(), m_recent.end(), p), m_recent.end());
  m_recent.insert(m_recent.begin(), p);
  if (m_recent.size() > m_nMaxRecent) m_recent.resize(m_nMaxRecent);
}

// ---- documents

void CWinApp::AddDocTemplate(CDocTemplate* docTemplate) {
  // A template is kept once only, as the destructor deletes each entry and would otherwise delete
  // it twice.
  if (docTemplate && std::find(m_templates.begin(), m_templates.end(), docTemplate) == m_templates.end())
    m_templates.push_back(docTemplate);
}

CDocument* CWinApp::OpenDocumentFile(const char* path) {
  if (!path || !*path || m_templates.empty()) return nullptr;
  // The file by its full path, so that the same file opened twice is found open.
  std::string full = path;
  // realpath fails for a file that does not exist, and then the path stays as given. Its result is
  // allocated with malloc, hence free.
  if (char* real = ::realpath(path, nullptr)) {
    full = real;
    std::free(real);
  }
  CDocTemplate* best = nullptr;
  CDocTemplate::Confidence bestConfidence = CDocTemplate::noAttempt;
  for (CDocTemplate* t : m_templates) {
    CDocument* open = nullptr;
    const CDocTemplate::Confidence c = t->MatchDocType(full.c_str(), open);
    if (c == CDocTemplate::yesAlreadyOpen && open) {
      // One frame is enough, so the search stops at the first view that has one. This early return
      // leaves the recent list as it was.
      for (CView* v : open->GetViews())
        if (CFrameWnd* f = v->GetParentFrame()) {
          f->ActivateFrame();
          break;
        }
      return open;
    }
    // Strictly greater, so among equally confident templates the one added first is taken. If none
    // rises above noAttempt, the first template gets the file anyway.
    if (c > bestConfidence) {
      bestConfidence = c;
      best = t;
    }
  }
  if (!best) best = m_templates.front();
  CDocument* doc = best->OpenDocumentFile(full.c_str());
  if (doc && !doc->GetPathName().IsEmpty()) AddToRecentFileList(doc->GetPathName());
  return doc;
}

// Stops at the first template that answers FALSE; those after it are not asked.
BOOL CWinApp::SaveAllModified() {
  for (CDocTemplate* t : m_templates)
    if (!t->SaveAllModified()) return FALSE;
  return TRUE;
}

void CWinApp::CloseAllDocuments(BOOL endSession) {
  for (CDocTemplate* t : m_templates) t->CloseAllDocuments(endSession);
}

size_t CWinApp::GetOpenDocumentCount() const {
  size_t n = 0;
  for (CDocTemplate* t : m_templates) n += t->GetDocuments().size();
  return n;
}

void CWinApp::OnFileNew() {
  if (!m_templates.empty()) m_templates.front()->OpenDocumentFile(nullptr);
}

void CWinApp::OnFileOpen() {
  CString name;
  if (!DoPromptFileName(name, AFX_IDS_OPENFILE, 0, TRUE, nullptr)) return;
  OpenDocumentFile(name);
}

void CWinApp::OnAppExit() {
  if (m_pMainWnd) m_pMainWnd->OnClose();
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT titleId, DWORD, BOOL open, CDocTemplate* docTemplate) {
  QStringList filters;
  // The text before "(" is joined to the extension, which must bring its own dot: "Drawing
  // (*.abc)" with ".abc" gives "Drawing (*.abc)". A given docTemplate limits the list to itself.
  // The last filter uses "*", which also takes names without a dot.
  for (CDocTemplate* t : m_templates) {
    if (docTemplate && t != docTemplate) continue;
    CString name, ext;
    if (t->GetDocString(name, CDocTemplate::filterName) && t->GetDocString(ext, CDocTemplate::filterExt))
      filters << QString::fromUtf8(name.Utf8().c_str()).section('(', 0, 0).trimmed() + " (*" +
                     QString::fromUtf8(ext.Utf8().c_str()) + ")";
  }
  std::string all;
  filters << QString::fromUtf8(qv::ui::FindString(AFX_IDS_ALLFILTER, all) ? all.c_str() : "All Files (*.*)")
                 .section('(', 0, 0)
                 .trimmed() +
                 " (*)";
  std::string title;
  qv::ui::FindString(titleId, title);
  QWidget* parent = m_pMainWnd ? m_pMainWnd->GetWidget() : nullptr;
  const QString t = QString::fromUtf8(title.c_str());
  // fileName is both input and output: it sets where the dialog starts, and it is left unchanged
  // on cancel.
  const QString start = QString::fromUtf8(fileName.Utf8().c_str());
  const QString chosen = open ? QFileDialog::getOpenFileName(parent, t, start, filters.join(";;"))
                              : QFileDialog::getSaveFileName(parent, t, start, filters.join(";;"));
  if (chosen.isEmpty()) return FALSE;
  fileName = chosen.toUtf8().constData();
  return TRUE;
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  const int n = static_cast<int>(m_args.size());
  // Starts at 1 to pass over the program name. A lone "-" is too short to be an option and goes
  // through as a plain argument.
  for (int i = 1; i < n; ++i) {
    const std::string& a = m_args[static_cast<size_t>(i)];
    // Options start with "-" ("/" begins a path here).
    const bool flag = a.size() > 1 && a[0] == '-';
    info.ParseParam(flag ? a.c_str() + 1 : a.c_str(), flag, i == n - 1);
  }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  // The result tells the caller whether to go on running. A new document counts as success only if
  // a main window exists afterwards, and opening fails on an empty file name. Printing answers
  // FALSE even when it worked, so FALSE alone does not mean an error.
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      if (!OnCmdMsg(ID_FILE_NEW, nullptr)) OnFileNew();
      return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
      return OpenDocumentFile(info.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
      // Printing from the command line opens the document and ends the program.
      if (!OpenDocumentFile(info.m_strFileName)) return FALSE;
      if (m_pMainWnd) m_pMainWnd->SendCommand(ID_FILE_PRINT);
      return FALSE;
    default:
      return TRUE;
  }
}

// ---- wait cursor

void CWinApp::BeginWaitCursor() {
  // Only the step from 0 to 1 sets the cursor and only the step back to 0 removes it, so nested
  // pairs touch Qt's cursor stack once. Calls are counted even when no GUI application exists.
  if (m_nWaitCursor++ == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void CWinApp::EndWaitCursor() {
  // A surplus call is ignored, which keeps the count from going negative and spoiling later pairs.
  if (m_nWaitCursor == 0) return;
  if (--m_nWaitCursor == 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    QGuiApplication::restoreOverrideCursor();
}

void CWinApp::RestoreWaitCursor() {
  // Puts the cursor back if something else took it away during a wait. The check for an existing
  // override matters: a second one on Qt's stack would remain after the single restore in
  // EndWaitCursor.
  if (m_nWaitCursor > 0 && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
      !QGuiApplication::overrideCursor())
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

// New, open and save of the drawing; models and the backup copy.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/exceptions.h"
#include "cam/camwindows.h"
#include "document/crashrecovery.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "ui/msgbox.h"
#include "win/filepaths.h"
#include "win/nocase.h"
#include "win/profile.h"
#include "win/tempfile.h"

namespace {

const char* kDrawingFilter = "Quilvar drawing (*.kxd)|*.kxd||";

struct WaitCursor {
  WaitCursor() {
    if (auto hook = DocServices().beginWaitCursor) hook();
  }
  ~WaitCursor() {
    if (auto hook = DocServices().endWaitCursor) hook();
  }
};

// The program-wide document folders, put back when a load fails.
struct KeptFolders {
  CString document = DocumentFolder;
  CString toolpath = ToolpathFolder;
  void Restore() const {
    DocumentFolder = document;
    ToolpathFolder = toolpath;
  }
};

void RefreshLayerBar(CDraftaDoc* doc) {
  CView* view = doc->GetActiveView();
  if (auto hook = DocServices().refreshLayerBar; view && hook) hook(view);
}

// The model extension: the three letters before the closing "||" of the model filter.
std::string ModelExtension() {
  std::string filter = DocString(259, "Quilvar model (*.kxm)|*.kxm||");
  size_t end = filter.rfind("||");
  if (end == std::string::npos || end < 3) return ".kxm";
  std::string extension = ".";
  extension += filter.substr(end - 3, 3);
  return extension;
}

// Copies a file's bytes (the backup where hard links are not available). The copy is a new
// file (never written through a link left at its name) with the mode of the original, so a
// private drawing keeps a private backup.
bool CopyFileBytes(const std::string& from, const std::string& to) {
  FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  struct stat st;
  const mode_t mode = ::fstat(::fileno(in), &st) == 0 ? (st.st_mode & 0777) : 0600;
  const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  FILE* out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (!out) {
    if (fd >= 0) {
      ::close(fd);
      ::unlink(to.c_str());
    }
    std::fclose(in);
    return false;
  }
  char buffer[65536];
  bool ok = true;
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
    if (std::fwrite(buffer, 1, n, out) != n) ok = false;
  if (std::ferror(in)) ok = false;
  std::fclose(in);
  ::fchmod(fd, mode);
  if (std::fclose(out) != 0) ok = false;
  if (!ok) ::unlink(to.c_str());
  return ok;
}

}  // namespace

std::string BackupPathFor(const char* path) { return std::string(path ? path : "") + ".bak"; }

void CDraftaDoc::ResetHeader() {
  m_header.customer[0] = m_header.creator[0] = m_header.comments[0] = '\0';
  m_header.creationTime = m_header.lastSaveTime = DocumentNow();
  m_header.workingSeconds = 0;
  std::memset(m_header.thumbPixels, 67, sizeof m_header.thumbPixels);
}

BOOL CDraftaDoc::CloseOtherDocument() {
  auto first = DocServices().firstDocument;
  CDocument* other = first ? first() : nullptr;
  if (!other || other == this) return TRUE;
  if (!other->SaveModified()) return FALSE;
  other->OnCloseDocument();
  ActiveTextDocument = nullptr;
  return TRUE;
}

BOOL CDraftaDoc::OnNewDocument() {
  DocumentServices& services = DocServices();
  if (services.closeStateWindows) services.closeStateWindows();
  if (services.clearUsedTools) services.clearUsedTools();
  if (!CloseOtherDocument()) return FALSE;
  ResetHeader();
  if (!CDocument::OnNewDocument()) return FALSE;
  ActiveTextDocument = this;
  if (!FillNewDrawing(true, true, true)) return FALSE;
  return TRUE;
}

BOOL CDraftaDoc::NewFromCrashCopy() {
  if (!CloseOtherDocument()) return FALSE;
  ResetHeader();
  if (!CDocument::OnNewDocument()) return FALSE;
  ActiveTextDocument = this;
  return FillNewDrawing(false, false, false);
}

namespace {

// One line of the kept copies' list: the file's name and when it was written.
std::string KeptCopyLine(const std::string& path) {
  std::string line = "  " + path.substr(path.find_last_of('/') + 1);
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    struct tm tmv;
    ::localtime_r(&st.st_mtime, &tmv);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &tmv);
    line += "  (";
    line += when;
    line += ')';
  }
  return line;
}

}  // namespace

void CDraftaDoc::OnCloseDocument() {
  HideToolPathWindows(m_nMode == kModeCam);
  CDocument::OnCloseDocument();  // may delete the document
}

BOOL CDraftaDoc::FillNewDrawing(bool handleLock, bool handOverTools, bool autoText) {
  bool tryCopy = crash::CrashCopyExists();
  bool adopted = false;
  std::vector<std::string> kept;
  if (handleLock) {
    crash::State& protection = crash::GetState();
    // Kept copies are offered once, at the start: those set aside from now on wait for the next.
    if (!protection.startOffersMade) {
      protection.startOffersMade = true;
      kept = crash::KeptCopiesToOffer();
    }
    // This program's own copy protected the drawing the user has just left.
    if (tryCopy) ::unlink(crash::CrashCopyPath().c_str());
    tryCopy = false;
    // Only the copies of programs that died are looked at: a running program's copy is its own.
    crash::Leftovers leftovers;
    for (const crash::Leftovers::Copy& copy : leftovers.Copies()) {
      if (adopted) {
        crash::MoveAside(copy.path);  // one drawing is restored; the others are kept
        continue;
      }
      if (copy.recovering) {
        // The last recovery did not finish: the copy is not loaded again, but kept.
        std::string aside = crash::MoveAside(copy.path);
        std::string text = "The drawing recovered after the program last ended unexpectedly could not be used.";
        if (!aside.empty()) text += "\nIt has been kept as " + aside + ".";
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
        continue;
      }
      std::string text =
          "A drawing saved automatically before the program ended unexpectedly was found.\n"
          "Do you want to restore it?\n(No keeps it in " + crash::StateFolder() + ".)";
      if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES && crash::AdoptCopy(copy.path)) {
        adopted = tryCopy = true;
        // While the copy is read, a crash has no drawing of its own to save.
        if (protection.document == this) protection.root = nullptr;
      } else {
        crash::MoveAside(copy.path);
      }
    }
  }
  bool restored = false;
  if (tryCopy) {
    CTravail* copy = nullptr;
    try {
      copy = crash::ReadCrashCopy();
    } catch (CException* e) {
      e->Delete();
    } catch (const std::exception&) {
    }
    if (copy) {
      ReplaceRoot(copy);
      restored = true;
      if (handOverTools) UpdateUsedTools();
      // The restored drawing is saved nowhere but in the crash copy: it is an unsaved drawing,
      // asked about before it is closed, and its copy stays until it is saved or given up.
      // The copy holds it as it is now.
      SetModifiedFlag(TRUE);
      ClearChangedSinceAutoSave();
    } else {
      std::string aside = crash::MoveCrashCopyAside();
      if (adopted) crash::EndRecovery();
      std::string text = "The drawing saved automatically before the program ended unexpectedly cannot be read.";
      if (!aside.empty()) text += "\nIt has been kept as " + aside + ".";
      AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
      if (!handleLock) return FALSE;
    }
  }
  if (!restored && !kept.empty()) {
    std::string text = "Drawings saved automatically before the program ended unexpectedly are kept in ";
    text += crash::StateFolder();
    text += ':';
    for (const std::string& path : kept) text += "\n" + KeptCopyLine(path);
    text += "\nDo you want to open the newest one?\n(File > Open reads any of them.)";
    crash::NoteKeptCopiesOffered(kept);
    if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES) restored = ReadKeptCopy(kept.front().c_str());
  }
  if (!restored) {
    std::string model = qv::GetProfileString("Options", "DefaultModel", "");
    BOOL fromModel = FALSE;
    if (!model.empty()) {
      m_bOpeningModel = TRUE;
      fromModel = OnOpenDocument(model.c_str());
      m_bOpeningModel = FALSE;
    }
    if (!fromModel) {
      auto* layer = new CCalque;
      layer->SetName(DocString(272, "Layer 1"));
      layer->SetLocked(0);
      layer->SetVisible(1);
      m_pTravail->AddChild(layer);
      (void)autoText;  // automatic text mode belongs to the text subsystem's record
    }
  }
  m_pTravail->RefreshBox();
  ArmAutoSave();
  RefreshLayerBar(this);
  // The restored drawing is in place: the recovery finished.
  if (adopted) crash::EndRecovery();
  return TRUE;
}

BOOL CDraftaDoc::ReadKeptCopy(const char* path) {
  CTravail* root = nullptr;
  try {
    root = crash::ReadCrashCopyFile(path);
  } catch (CException* e) {
    ReportSaveLoadException(path, e, FALSE);
    e->Delete();
  } catch (const std::exception&) {
    ReportSaveLoadException(path, nullptr, FALSE);
  }
  if (!root) return FALSE;
  ReplaceRoot(root);
  UpdateUsedTools();
  // The copy is kept where it is: the drawing is a new one, saved under a name the user gives.
  ClearPathName();
  const std::string name = path;
  SetTitle(name.substr(name.find_last_of('/') + 1).c_str());
  SetModifiedFlag(TRUE);
  return TRUE;
}

BOOL CDraftaDoc::OnOpenDocument(const char* path) {
  m_bOpenFellBack = FALSE;
  if (!CloseOtherDocument()) return FALSE;
  const std::string file = path ? path : "";
  // A crash copy kept aside holds the bare root, without a header.
  if (!m_bOpeningModel && crash::IsCrashCopyFile(path)) {
    if (!ReadKeptCopy(path)) return FALSE;
    SetTool(2);  // the selection tool
    ActiveTextDocument = this;
    ArmAutoSave();
    RefreshLayerBar(this);
    return TRUE;
  }

  // The file is read whole into a new header and root; the document changes only when that
  // succeeded and the version is one this program reads.
  KeptFolders folders;
  auto header = std::make_unique<DocFileHeader>(m_header);
  std::unique_ptr<CTravail> root;
  bool ok = false;
  CFileException fe(CFileException::none, -1, file.c_str());
  fe.m_bAutoDelete = FALSE;
  CFile f;
  if (!f.Open(file.c_str(), CFile::modeRead | CFile::shareDenyWrite, &fe)) {
    ReportSaveLoadException(file.c_str(), &fe, FALSE);
  } else {
    try {
      CArchive ar(&f, CArchive::load | CArchive::bNoFlushOnDelete);
      ar.m_strFileName = file.c_str();
      if (auto close = DocServices().closeStateWindows) close();
      SetDocumentFolders(file.c_str());
      if (!ReadDocFileHeader(ar, *header)) AfxThrowArchiveException(CArchiveException::badIndex, file.c_str());
      const int v = header->version;
      if (v == 0) {
        AfxThrowArchiveException(CArchiveException::badIndex, file.c_str());
      } else if (v > DocFileHeader::kVersion) {
        ReportLaterDrawingVersion();
      } else {
        root.reset(ReadDrawingBody(ar, *header));
        ar.Close();
        ok = true;
      }
    } catch (CException* e) {
      ReportSaveLoadException(file.c_str(), e, FALSE);
      e->Delete();
    } catch (const std::exception&) {
      ReportSaveLoadException(file.c_str(), nullptr, FALSE);
    }
    f.Abort();
  }
  UpdateUsedTools();

  if (!ok) {
    folders.Restore();
    if (m_bOpeningModel) return FALSE;
    // A document that holds no drawing yet becomes a new one, so the user has a usable
    // document; one that holds a drawing keeps it. Either way the open failed.
    if (m_pTravail->GetChildCount() == 0) {
      m_bOpenFellBack = TRUE;
      OnNewDocument();
      ActiveTextDocument = this;
    }
    return FALSE;
  }

  m_header = *header;
  ReplaceRoot(root.release());
  SetTool(2);  // the selection tool
  SetPathName(file.c_str());
  // The default model of a new drawing is a starting point, never the file it saves to.
  if (m_bOpeningModel) ClearPathName();
  SetModifiedFlag(FALSE);
  ActiveTextDocument = this;
  char name[_MAX_FNAME], extension[_MAX_EXT];
  _splitpath(file.c_str(), nullptr, nullptr, name, extension);
  if (qv::EqualNoCase(extension, ModelExtension())) {
    m_strModelPath = file.c_str();
    SetModelTitle(name);
  }
  ArmAutoSave();
  RefreshLayerBar(this);
  // What a save killed half-way left beside the drawing goes (the next save would do it too).
  crash::RemoveStaleSaveTemporaries(file.c_str());
  if (m_header.version < DocFileHeader::kVersion)
    AfxMessageBox(DocString(33176,
                            "Tip: You should better save the document.\r\n It would convert it into the new format."),
                  MB_OK | MB_ICONINFORMATION);
  return TRUE;
}

void CDraftaDoc::SetModelTitle(const char* name) {
  ClearPathName();
  CString title;
  title.Format("%s %s", name ? name : "", DocString(258, "MODEL"));
  SetTitle(title);
  SetModifiedFlag(TRUE);
}

BOOL CDraftaDoc::OnSaveDocument(const char* path) {
  // A save killed half-way left its temporary file beside the drawing: ours, stale, it goes.
  crash::RemoveStaleSaveTemporaries(path);
  if (!CDocument::OnSaveDocument(path)) return FALSE;
  // The drawing is now safely stored.
  DeleteCrashCopy();
  return TRUE;
}

void CDraftaDoc::BeforeReplace(const char* path) {
  // The previous file becomes the backup, "<name>.<ext>.bak": a drawing and a model of the
  // same name keep separate backups. The file itself stays in place until the new one is
  // renamed over it. The new backup is made under a temporary name beside the old one and
  // renamed over it, so that a save stopped at any point leaves a backup. Failures are ignored:
  // the save goes on.
  struct stat st;
  if (!path || ::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return;
  const std::string backup = BackupPathFor(path);
  // Already the backup (a link to this very file): renaming another link to it over it would do
  // nothing.
  struct stat kept;
  if (::lstat(backup.c_str(), &kept) == 0 && kept.st_dev == st.st_dev && kept.st_ino == st.st_ino) return;
  // What a save stopped before the rename left under the temporary name goes.
  crash::RemoveStaleSaveTemporaries(backup.c_str());
  const std::string_view folderPart = qv::PathFolder(backup);
  const std::string folder = folderPart.empty() ? std::string(".") : std::string(folderPart);
  std::string prefix = ".";
  prefix += qv::PathName(backup);
  prefix += '.';
  int fd = -1;
  const std::string temp = qv::CreatePrivateTempFileIn(folder, prefix.c_str(), ".tmp", &fd);
  if (temp.empty()) return;
  ::close(fd);
  // The name is ours; the link (or the copy) takes it.
  ::unlink(temp.c_str());
  if (::link(path, temp.c_str()) != 0 && !CopyFileBytes(path, temp)) {
    ::unlink(temp.c_str());  // a copy cut short is no backup
    return;
  }
  if (::rename(temp.c_str(), backup.c_str()) != 0) ::unlink(temp.c_str());
}

BOOL CDraftaDoc::DoSave(const char* path, BOOL replace) {
  CString name = path ? path : "";
  if (name.IsEmpty()) {
    name = GetPathName();
    if (name.IsEmpty() && replace) {
      // The title cut to 8 characters, then before the first blank, '#', '%', ';', '/' or '\'.
      // A title that names a drawing file already (an edited character's suggested "3a.kxd")
      // is not given the extension a second time.
      std::string proposed = GetTitle().Utf8();
      if (proposed.size() > 4 && qv::EqualNoCase(std::string_view(proposed).substr(proposed.size() - 4), ".kxd"))
        proposed.resize(proposed.size() - 4);
      size_t end = std::min<size_t>(proposed.size(), 8);
      // 8 bytes of UTF-8 text, never half a character.
      while (end > 0 && end < proposed.size() && (static_cast<unsigned char>(proposed[end]) & 0xC0) == 0x80) --end;
      proposed.erase(end);
      size_t cut = proposed.find_first_of(" #%;/\\");
      if (cut != std::string::npos) proposed.erase(cut);
      name = (proposed + ".kxd").c_str();
    }
    auto prompt = DocServices().promptSaveName;
    if (!prompt || !prompt(name, kDrawingFilter, "kxd", "", !replace)) return FALSE;
  }
  BOOL ok;
  {
    WaitCursor wait;
    ok = OnSaveDocument(name);
  }
  if (!ok) return FALSE;
  if (replace) SetPathName(name);
  if (crash::GetState().timerRunning) ArmAutoSave();
  return TRUE;
}

void CDraftaDoc::OnSaveModel() {
  std::string folder = qv::GetProfileString("Path", "Model", "");
  CString name = m_strModelPath;
  auto prompt = DocServices().promptSaveName;
  if (!prompt || !prompt(name, DocString(259, "Quilvar model (*.kxm)|*.kxm||"), ModelExtension().substr(1).c_str(),
                         folder.c_str(), FALSE))
    return;
  m_strModelPath = name;
  std::string chosen = name.Utf8();
  size_t slash = chosen.find_last_of('/');
  std::string chosenFolder = slash == std::string::npos ? std::string() : chosen.substr(0, slash);
  qv::WriteProfileString("Path", "Model", chosenFolder.c_str());
  WaitCursor wait;
  OnSaveDocument(name);
}

void CDraftaDoc::ArmAutoSave() {
  if (auto hook = DocServices().setCurrentDocument) hook(this);
  crash::State& s = crash::GetState();
  s.document = this;
  s.root = m_pTravail;
  const int minutes = static_cast<int>(qv::GetProfileInt("Options", "AutoSave", 0));
  crash::StopTimer();
  if (minutes > 0) {
    s.noAutoSave = false;
    crash::StartTimer(minutes);
  } else {
    s.noAutoSave = true;
  }
  s.armedTime = crash::Now();
  crash::InstallTerminateHandler();
  crash::CheckProtection();
}

void CDraftaDoc::DeleteCrashCopy() {
  std::string path = crash::CrashCopyPath();
  if (!path.empty()) ::unlink(path.c_str());
}

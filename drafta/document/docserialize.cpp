// The stored form of the whole drawing: header, font table, root.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "document/docfile.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/leftout.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "text/fonttable.h"
#include "ui/msgbox.h"

void RefreshRootBoxes(CTravail& root) {
  root.RefreshBox();
  if (CToolPathCtn* toolpaths = root.GetToolPaths()) toolpaths->RefreshBox();
}

void WriteDrawing(CArchive& ar, CTravail& root, DocFileHeader& h) {
  SetDocumentFolders(ar.m_strFileName);
  // Boxes brought up to date first: an object stored marked for a refresh (an edit not yet
  // refreshed) comes back refreshed, and the file saved after reading it would differ.
  RefreshRootBoxes(root);
  RenderThumbnail(root, h);
  h.magic = DocFileHeader::kMagic;
  h.headerSize = DocFileHeader::kWrittenSize;
  h.version = DocFileHeader::kVersion;
  const time32_t now = DocumentNow();
  h.workingSeconds += static_cast<double>(now) - static_cast<double>(h.lastSaveTime);
  h.lastSaveTime = now;
  WriteDocFileHeader(ar, h);
  FontTableBeginSave();
  try {
    RegisterObjectFonts(&root);
    FontTableWrite(ar);
    ar.WriteObject(&root);
  } catch (...) {
    FontTableEndSave();
    throw;
  }
  FontTableEndSave();
}

namespace {

// Root of the versions whose files hold the bare fields of the plate (no class record).
bool BareRootVersion(int v) { return v <= 202 || (v >= 300 && v <= 419); }

}  // namespace

void ReportLeftOutObjects() {
  const std::vector<std::string> leftOut = TakeLeftOutNotes();
  ResetLeftOutObjects();
  if (leftOut.empty()) return;
  // One line per kind of object, with its count.
  std::vector<std::pair<std::string, int>> kinds;
  for (const std::string& note : leftOut) {
    auto it = kinds.begin();
    while (it != kinds.end() && it->first != note) ++it;
    if (it == kinds.end())
      kinds.emplace_back(note, 1);
    else
      ++it->second;
  }
  std::string text = "These objects could not be read and were left out of the document:";
  for (const auto& [note, count] : kinds)
    text += "\r\n - " + note + (count > 1 ? " (" + std::to_string(count) + " times)" : "");
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

CTravail* ReadDrawing(CArchive& ar, DocFileHeader& out) {
  SetDocumentFolders(ar.m_strFileName);
  // Read into a copy: the caller's header changes only when the whole file was read.
  auto h = std::make_unique<DocFileHeader>(out);
  if (!ReadDocFileHeader(ar, *h)) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  CTravail* root = ReadDrawingBody(ar, *h);
  out = *h;
  return root;
}

CTravail* ReadDrawingBody(CArchive& ar, DocFileHeader& headerRead) {
  DocFileHeader* h = &headerRead;
  h->lastSaveTime = DocumentNow();

  CVariable* const previousTable = CVariable::GetCurrent();
  std::unique_ptr<CTravail> root;
  ResetLeftOutObjects();
  FontTableBeginLoad();
  try {
    CString missing;
    if (!FontTableRead(ar, &missing)) {
      CString question;
      question.Format(DocString(33175,
                                "The font(s) mentioned are missing : \r\n %s  They will be replaced by Arial "
                                "font.\r\n\r\nDo you want to continue to load the document ?"),
                      static_cast<const char*>(missing));
      if (AfxMessageBox(FontNameFallback(question.Utf8()).c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        AfxThrowArchiveException(CArchiveException::generic, nullptr);
    }
    if (BareRootVersion(h->version)) {
      root = std::make_unique<CTravail>();
      root->Serialize(ar);
    } else {
      CTravail* read = nullptr;
      ar >> read;
      root.reset(read);
      if (!root) AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    }
  } catch (...) {
    FontTableEndLoad();
    root.reset();
    ResetLeftOutObjects();
    CVariable::SetCurrent(previousTable);
    throw;
  }
  FontTableEndLoad();
  // Nothing more is read: the objects left out can go, and the user learns what they were.
  ReportLeftOutObjects();
  RefreshRootBoxes(*root);
  return root.release();
}

void CDraftaDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    WriteDrawing(ar, *m_pTravail, m_header);
    return;
  }
  if (auto close = DocServices().closeStateWindows) close();
  auto header = std::make_unique<DocFileHeader>(m_header);
  CTravail* root = ReadDrawing(ar, *header);
  m_header = *header;
  ReplaceRoot(root);
  SetTool(2);
}

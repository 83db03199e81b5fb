// The document manager: Find file and the copy, move and erase dialogs.
#include "shell/findfiledlg.h"

#include <sys/stat.h>

#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "document/docfile.h"
#include "document/docservices.h"
#include "shell/docinfodlg.h"
#include "shell/findfiledlgshell.h"
#include "shell/kxfileopensavepreview.h"
#include "win/filepaths.h"
#include "win/nocase.h"
#include "win/profile.h"

#ifndef LBN_DBLCLK
#define LBN_DBLCLK 2
#endif

namespace fs = std::filesystem;
using qv::ui::Ctl;
using qv::ui::ControlSpec;

namespace {

// The sort buttons stand in the order of the sort keys 1 to 5 (name, creation, modification,
// creator, customer). OnCommand computes the key from the distance between ids, so the ids must
// stay consecutive and in this order, and a new key also needs its case in FormatLine and
// FillList.
const ControlSpec kFindFile[] = {
    {CFindFileDlg::IDC_FOLDER_LABEL, Ctl::Static, "", "Folder"},
    {CFindFileDlg::IDC_FOLDERS, Ctl::ListBox, nullptr, "Folder", nullptr, qv::ui::kNoLabel},
    {CFindFileDlg::IDC_FIND, Ctl::Button, "Find in directory", "Folder"},
    {CFindFileDlg::IDC_FIND_ALL, Ctl::Button, "Find in all subdirectories", "Folder"},
    {CFindFileDlg::IDC_SORT_NAME, Ctl::Radio, "Name", "Sorted by", nullptr, qv::ui::kGroup},
    {CFindFileDlg::IDC_SORT_CREATION, Ctl::Radio, "Creation date", "Sorted by"},
    {CFindFileDlg::IDC_SORT_MODIFICATION, Ctl::Radio, "Modification date", "Sorted by"},
    {CFindFileDlg::IDC_SORT_CREATOR, Ctl::Radio, "Creator", "Sorted by"},
    {CFindFileDlg::IDC_SORT_CUSTOMER, Ctl::Radio, "Customer", "Sorted by"},
    {CFindFileDlg::IDC_LIST, Ctl::ListBox, nullptr, nullptr, nullptr, qv::ui::kNoLabel | qv::ui::kGroup},
    {CFindFileDlg::IDC_PREVIEW, Ctl::Picture, nullptr},
    {CFindFileDlg::IDC_OPEN, Ctl::Button, "Open"},
    {CFindFileDlg::IDC_COPY, Ctl::Button, "Copy..."},
    {CFindFileDlg::IDC_MOVE, Ctl::Button, "Move..."},
    {CFindFileDlg::IDC_ERASE, Ctl::Button, "Erase"},
    {IDCANCEL, Ctl::Button, "End"},
};
const qv::ui::DialogTemplate kFindFileTemplate{CFindFileDlg::IDD, "Find file", kFindFile};

const ControlSpec kFileDelete[] = {
    {CFileDeleteDlg::IDC_PATTERN, Ctl::Edit, "Delete:"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kFileDeleteTemplate{CFileDeleteDlg::IDD, "Erase", kFileDelete};

// Move and copy share these controls; their templates differ only in id and caption, and
// CFileMoveCopyDlg handles both.
const ControlSpec kFileMoveCopy[] = {
    {CFileMoveCopyDlg::IDC_OLD, Ctl::Edit, "Old path name:"},
    {CFileMoveCopyDlg::IDC_NEW, Ctl::Edit, "New path name:"},
    {CFileMoveCopyDlg::IDC_FOLDER_LABEL, Ctl::Static, "", "Folder"},
    {CFileMoveCopyDlg::IDC_FOLDERS, Ctl::ListBox, nullptr, "Folder", nullptr, qv::ui::kNoLabel},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kFileMoveTemplate{CFileMoveDlg::IDD, "Move", kFileMoveCopy};
const qv::ui::DialogTemplate kFileCopyTemplate{CFileCopyDlg::IDD, "Copy", kFileMoveCopy};

constexpr UINT kIdsEraseOwnFiles = 16708;

// The application's wait cursor while a search or a listing runs.
struct WaitCursor {
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. The destructor
  // gives it on early returns too.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// Puts one slash between the parts: "/" and "a.kxd" give "/a.kxd". Entries are later looked up by
// comparing path strings, so a doubled slash would keep one from being found.
std::string JoinPath(const std::string& folder, const std::string& name) {
  return !folder.empty() && folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The length test keeps the substr offset in range and refuses a bare ".kxd"; "A.KXD" passes,
// since case does not count.
bool IsDrawingName(const std::string& name) {
  return name.size() > 4 && qv::EqualNoCase(std::string_view(name).substr(name.size() - 4), ".kxd");
}

std::string FolderOf(const std::string& path) { return std::string(qv::PathFolder(path)); }
std::string NameOf(const std::string& path) { return std::string(qv::PathName(path)); }

// Cuts at the last point only: "plate.v2.kxd" gives "plate.v2". A name whose only point comes
// first, such as ".kxd", stays whole, so the base does not become empty.
std::string BaseOf(const std::string& name) {
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Null when the control is missing or is not a list widget; callers test for that.
QListWidget* ListWidget(const CDialog* dialog, int id) { return qobject_cast<QListWidget*>(dialog->GetDlgItemWidget(id)); }

// Reads the header texts and times of one drawing; a file without a valid header has empty
// texts and the 1970 epoch.
void ReadEntryHeader(FindFileEntry& e) {
  auto h = std::make_unique<DocFileHeader>();
  if (ReadDocumentHeader(e.path.c_str(), *h) == DocHeaderRead::kValid) {
    e.creationTime = h->creationTime;
    e.modificationTime = h->lastSaveTime;
    e.customer = HeaderText(h->customer, DocFileHeader::kCustomerSize);
    e.creator = HeaderText(h->creator, DocFileHeader::kCreatorSize);
  } else {
    e.creationTime = e.modificationTime = 0;
    e.customer.clear();
    e.creator.clear();
  }
}

}  // namespace

// "/d/plate.kxd" gives "/d/plate.*", so files that share the drawing's base name go along with it.
// Copy, move and erase all offer this pattern first.
std::string DocumentFilesPattern(const std::string& documentPath) {
  return JoinPath(FolderOf(documentPath), BaseOf(NameOf(documentPath)) + ".*");
}

// ---- Folder lists ---------------------------------------------------------------------------

BOOL ListFolders(CDialog* dialog, int listId, int labelId, const std::string& folder) {
  std::error_code ec;
  const fs::path start = folder.empty() ? fs::current_path(ec) : fs::path(folder);
  if (ec) return FALSE;
  // Resolves links and ".." so that the label holds an absolute path ("/a/b/../c" becomes "/a/c"
  // when b is a plain folder) and going up from it is a matter of cutting the last part.
  const fs::path resolved = fs::weakly_canonical(fs::absolute(start, ec), ec);
  if (ec || !fs::is_directory(resolved, ec)) return FALSE;
  std::vector<std::string> names;
  // An error while reading ends the loop, and the names got so far are still shown. The inner
  // error code is separate, so one entry that cannot be examined is left out without stopping the
  // listing.
  for (fs::directory_iterator it(resolved, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code tc;
    const std::string name = it->path().filename().string();
    if (!name.empty() && name[0] != '.' && it->is_directory(tc)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  auto* list = static_cast<CListBox*>(dialog->GetDlgItem(listId));
  if (!list) return FALSE;
  list->ResetContent();
  // The root has no parent to offer. The brackets around the items are what SelectedFolder checks
  // for and strips.
  if (resolved != resolved.root_path()) list->AddString("[..]");
  for (const std::string& n : names) list->AddString(("[" + n + "]").c_str());
  dialog->SetDlgItemText(labelId, resolved.string().c_str());
  return TRUE;
}

// Turns the current item back into a path: with "/jobs/plates" in the label, "[old]" gives
// "/jobs/plates/old" and "[..]" gives "/jobs". On FALSE the caller's folder is untouched.
BOOL SelectedFolder(CDialog* dialog, int listId, int labelId, std::string& folder) {
  QListWidget* list = ListWidget(dialog, listId);
  if (!list || !list->currentItem()) return FALSE;
  const std::string item = list->currentItem()->text().toStdString();
  // The shortest valid item is "[x]", three characters; the size test also keeps front and back
  // off an empty string.
  if (item.size() < 3 || item.front() != '[' || item.back() != ']') return FALSE;
  const std::string name = item.substr(1, item.size() - 2);
  CString current;
  dialog->GetDlgItemText(labelId, current);
  if (name == "..") {
    const fs::path parent = fs::path(current.Utf8()).parent_path();
    // A label without a slash has an empty parent; its own text is then kept.
    folder = parent.empty() ? current.Utf8() : parent.string();
  } else {
    folder = JoinPath(current.Utf8(), name);
  }
  return TRUE;
}

// ---- CFindFileDlg ---------------------------------------------------------------------------

CFindFileDlg::CFindFileDlg(CWnd* parent) : KxDialog(kFindFileTemplate, parent) {}
CFindFileDlg::~CFindFileDlg() = default;

BOOL CFindFileDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  m_entries.clear();
  // Must agree with the radio button checked next, because FormatLine and FillList look at the key
  // and not at the buttons.
  m_nSortKey = 1;
  CheckRadioButton(IDC_SORT_NAME, IDC_SORT_CUSTOMER, IDC_SORT_NAME);
  EnableEntryButtons(FALSE);
  if (QWidget* frame = GetDlgItemWidget(IDC_PREVIEW)) SetPreviewFrameSize(frame);
  ClearPreview();
  // Double clicks are passed on as LBN_DBLCLK, so OnCommand handles them beside the other
  // notifications. With the list as context object, the connection ends when the list is
  // destroyed.
  for (int id : {IDC_LIST, IDC_FOLDERS})
    if (QListWidget* list = ListWidget(this, id))
      QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this, id] { OnCommand(id, LBN_DBLCLK); });

  m_folder = qv::GetProfileString("Path", "Doc", "");
  ListFolder(m_folder);
  // The folder is read back from the label because ListFolders resolved it there. If the
  // configured folder could not be listed, the label is still empty and SearchFolder finds
  // nothing.
  CString label;
  GetDlgItemText(IDC_FOLDER_LABEL, label);
  m_folder = label.Utf8();
  m_bSubfolders = false;
  Search();
  // FillList is enough here, since the buttons and the preview were already reset above; later
  // changes go through ListChanged.
  FillList();
  return TRUE;
}

BOOL CFindFileDlg::ListFolder(const std::string& folder) {
  WaitCursor wait;
  return ListFolders(this, IDC_FOLDERS, IDC_FOLDER_LABEL, folder);
}

// Collects the paths first, then reads the headers. The list control still shows the old rows
// afterwards, so the caller must refill it before a row is used as an index into m_entries.
void CFindFileDlg::Search() {
  WaitCursor wait;
  m_entries.clear();
  std::vector<std::pair<unsigned long, unsigned long>> visited;
  SearchFolder(m_folder, visited);
  ReadEntryHeaders();
}

// Adds the drawings of one folder, then goes down into its subfolders when m_bSubfolders is set.
// The visited list is shared by the whole recursion.
void CFindFileDlg::SearchFolder(const std::string& folder, std::vector<std::pair<unsigned long, unsigned long>>& visited) {
  if (folder.empty()) return;
  // A folder met twice (a bind mount of a parent) is searched once.
  struct stat st {};
  // A folder that is gone or out of reach is passed over, and the search goes on with the others.
  if (::stat(folder.c_str(), &st) != 0) return;
  // Device and inode together identify a folder whatever path led to it. The pair is recorded
  // before going down, so that a folder met again below itself is recognised.
  const std::pair<unsigned long, unsigned long> id(static_cast<unsigned long>(st.st_dev), static_cast<unsigned long>(st.st_ino));
  if (std::find(visited.begin(), visited.end(), id) != visited.end()) return;
  visited.push_back(id);

  std::vector<std::string> files, folders;
  std::error_code ec;
  // Names are gathered first and the recursion comes after the loop, so the directory handle is
  // closed before the next level opens its own.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code tc;
    const std::string name = it->path().filename().string();
    // This test follows links, so a link to a drawing file is listed like the file.
    if (it->is_regular_file(tc)) {
      if (IsDrawingName(name)) files.push_back(name);
    } else if (m_bSubfolders && !name.empty() && name[0] != '.' && !it->is_symlink(tc) && it->is_directory(tc)) {
      // Links to folders are not followed: they may lead back up the tree.
      folders.push_back(name);
    }
  }
  // Directory order is unspecified; sorting makes the order of the search repeatable, and
  // FillList's stable sort keeps it among equal keys.
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (const std::string& f : files) {
    FindFileEntry e;
    e.path = JoinPath(folder, f);
    m_entries.push_back(std::move(e));
  }
  for (const std::string& sub : folders) SearchFolder(JoinPath(folder, sub), visited);
}

void CFindFileDlg::ReadEntryHeaders() {
  for (FindFileEntry& e : m_entries) ReadEntryHeader(e);
}

// Puts the field of the sort key first. Each case takes the order of the case before it and moves
// its own key to the front: key 1 shows path, customer, creator, created, modified; key 2 moves
// created to the front; key 3 then moves modified before that.
std::string CFindFileDlg::FormatLine(const FindFileEntry& e) const {
  const std::string created = FormatHeaderTime(e.creationTime).Utf8();
  const std::string modified = FormatHeaderTime(e.modificationTime).Utf8();
  const std::string* fields[5];
  switch (m_nSortKey) {
    case 2: fields[0] = &created, fields[1] = &e.path, fields[2] = &e.customer, fields[3] = &e.creator, fields[4] = &modified; break;
    case 3: fields[0] = &modified, fields[1] = &created, fields[2] = &e.path, fields[3] = &e.customer, fields[4] = &e.creator; break;
    case 4: fields[0] = &e.creator, fields[1] = &modified, fields[2] = &created, fields[3] = &e.path, fields[4] = &e.customer; break;
    case 5: fields[0] = &e.customer, fields[1] = &e.creator, fields[2] = &modified, fields[3] = &created, fields[4] = &e.path; break;
    default: fields[0] = &e.path, fields[1] = &e.customer, fields[2] = &e.creator, fields[3] = &created, fields[4] = &modified; break;
  }
  std::string line = *fields[0];
  for (int i = 1; i < 5; ++i) line += ",  " + *fields[i];
  return line;
}

// Sorts m_entries itself and not only the rows, so that row n of the list is entry n.
// SelectedEntry and OnErase depend on this.
void CFindFileDlg::FillList() {
  WaitCursor wait;
  const auto by = [this](const FindFileEntry& a, const FindFileEntry& b) {
    switch (m_nSortKey) {
      case 2: return a.creationTime < b.creationTime;
      case 3: return a.modificationTime < b.modificationTime;
      case 4: return a.creator < b.creator;
      case 5: return a.customer < b.customer;
      default: return a.path < b.path;
    }
  };
  // Equal keys keep their former order: sorted by name and then by customer, the drawings of one
  // customer remain in name order.
  std::stable_sort(m_entries.begin(), m_entries.end(), by);
  auto* list = static_cast<CListBox*>(GetDlgItem(IDC_LIST));
  if (!list) return;
  list->ResetContent();
  for (const FindFileEntry& e : m_entries) list->AddString(FormatLine(e).c_str());
}

// The current row as an index into m_entries, or -1 without a selection. The range check guards
// callers that index the vector directly.
int CFindFileDlg::SelectedEntry() const {
  QListWidget* list = ListWidget(this, IDC_LIST);
  const int row = list ? list->currentRow() : -1;
  return row >= 0 && row < static_cast<int>(m_entries.size()) ? row : -1;
}

void CFindFileDlg::EnableEntryButtons(BOOL enable) {
  for (int id : {IDC_OPEN, IDC_COPY, IDC_MOVE, IDC_ERASE})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable);
}

void CFindFileDlg::ClearPreview() {
  if (auto* frame = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_PREVIEW))) frame->setPixmap(QPixmap());
}

// Reads the header from disk again, because the entry keeps only its texts and times.
void CFindFileDlg::ShowPreview() {
  QWidget* frame = GetDlgItemWidget(IDC_PREVIEW);
  const int row = SelectedEntry();
  if (!frame || row < 0) return;
  auto h = std::make_unique<DocFileHeader>();
  QImage thumbnail;
  // The thumbnail is decoded only from a header that read as valid; in other cases the painter
  // gets a null image.
  if (ReadDocumentHeader(m_entries[static_cast<size_t>(row)].path.c_str(), *h) == DocHeaderRead::kValid &&
      DecodeThumbnail(*h, thumbnail))
    PaintDocumentPreview(frame, &thumbnail, 1);
  else
    PaintDocumentPreview(frame, nullptr, 1);
}

// Once the rows are rebuilt, an earlier selection no longer stands for the same entry, so the
// buttons and the preview are reset with it.
void CFindFileDlg::ListChanged() {
  FillList();
  EnableEntryButtons(FALSE);
  ClearPreview();
}

// Takes the folder from the label, so the search runs on the resolved path that the user sees.
void CFindFileDlg::Find(bool subfolders) {
  CString label;
  GetDlgItemText(IDC_FOLDER_LABEL, label);
  m_folder = label.Utf8();
  m_bSubfolders = subfolders;
  Search();
  ListChanged();
}

BOOL CFindFileDlg::OnCommand(UINT id, UINT code) {
  switch (id) {
    case IDC_LIST:
      if (code == LBN_SELCHANGE) {
        // The notification may also mean that the selection has gone; the buttons are then
        // disabled.
        const bool any = SelectedEntry() >= 0;
        EnableEntryButtons(any);
        if (any) ShowPreview();
      } else if (code == LBN_DBLCLK) {
        OnOpen();
      }
      return TRUE;
    case IDC_FOLDERS:
      if (code == LBN_DBLCLK) OnFolderDoubleClick();
      return TRUE;
    case IDC_FIND:
      Find(false);
      return TRUE;
    case IDC_FIND_ALL:
      Find(true);
      return TRUE;
    case IDC_SORT_NAME:
    case IDC_SORT_CREATION:
    case IDC_SORT_MODIFICATION:
    case IDC_SORT_CREATOR:
    case IDC_SORT_CUSTOMER:
      // The third button, IDC_SORT_MODIFICATION, is 2 ids past the first and gives key 3. The
      // entries in memory are sorted anew without another search.
      m_nSortKey = static_cast<int>(id - IDC_SORT_NAME) + 1;
      ListChanged();
      return TRUE;
    case IDC_OPEN:
      OnOpen();
      return TRUE;
    case IDC_COPY:
      OnCopyOrMove(false);
      return TRUE;
    case IDC_MOVE:
      OnCopyOrMove(true);
      return TRUE;
    case IDC_ERASE:
      OnErase();
      return TRUE;
    default:
      return KxDialog::OnCommand(id, code);
  }
}

// A folder that cannot be listed leaves the found drawings as they are. One that can is searched
// without its subfolders, even when the last search included them.
void CFindFileDlg::OnFolderDoubleClick() {
  std::string folder;
  if (!SelectedFolder(this, IDC_FOLDERS, IDC_FOLDER_LABEL, folder)) return;
  if (!ListFolder(folder)) return;
  Find(false);
}

void CFindFileDlg::OnOpen() {
  const int row = SelectedEntry();
  if (row < 0) return;
  // The path is stored before the dialog ends; kOpenCode as the result sets this ending apart from
  // Cancel.
  m_szPath = m_entries[static_cast<size_t>(row)].path;
  EndDialog(kOpenCode);
}

// Runs the copy or move dialog on the selected drawing's files, then brings the entries into line
// with the pairs of old and new path in the outcome, without searching the disk again.
void CFindFileDlg::OnCopyOrMove(bool move) {
  const int row = SelectedEntry();
  if (row < 0) return;
  const std::string pattern = DocumentFilesPattern(m_entries[static_cast<size_t>(row)].path);
  std::unique_ptr<CFileMoveCopyDlg> dlg;
  if (move) dlg = std::make_unique<CFileMoveDlg>(this);
  else dlg = std::make_unique<CFileCopyDlg>(this);
  // Both fields start with the same pattern, so the user needs to change only the part that
  // differs.
  dlg->m_strOldPath = pattern;
  dlg->m_strNewPath = pattern;
  if (dlg->DoModal() != IDOK) return;
  ShellFileOutcome outcome;
  if (move) ShellMoveFiles(dlg->m_strOldPath, dlg->m_strNewPath, &outcome);
  else ShellCopyFiles(dlg->m_strOldPath, dlg->m_strNewPath, &outcome);
  // The list follows what was done on disk, also when the operation stopped half-way.
  bool changed = false;
  for (const auto& step : outcome.done) {
    // Named references, not a structured binding: clang before 16 cannot capture one in a lambda.
    const std::string& from = step.first;
    const std::string& to = step.second;
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const FindFileEntry& e) { return e.path == from; });
    // Files other than listed drawings, such as "plate.bak" beside "plate.kxd", have no entry to
    // follow.
    if (it == m_entries.end()) continue;
    if (move && !IsDrawingName(NameOf(to))) {
      m_entries.erase(it);  // moved under another kind of name: no drawing any more
    } else if (move) {
      // Only the path changes; the header texts and times already read are kept.
      it->path = to;
    } else if (IsDrawingName(NameOf(to))) {
      // A copy gets an entry wherever it was put, also outside the searched folder, with its
      // header read from the new file.
      FindFileEntry copy;
      copy.path = to;
      ReadEntryHeader(copy);
      // push_back may move the vector's storage, so the iterator must not be used after this; the
      // next step looks its entry up afresh.
      m_entries.push_back(std::move(copy));
    }
    changed = true;
  }
  // When no entry was touched, the selection, buttons and preview stay as they were.
  if (changed) ListChanged();
}

void CFindFileDlg::OnErase() {
  const int row = SelectedEntry();
  if (row < 0) return;
  const std::string document = m_entries[static_cast<size_t>(row)].path;
  CFileDeleteDlg dlg(this);
  dlg.m_strPattern = DocumentFilesPattern(document);
  if (dlg.DoModal() != IDOK) return;
  // Only the files of the selected drawing: its folder and its base name, any extension.
  const std::string pattern = dlg.m_strPattern.Utf8();
  const std::string name = NameOf(pattern);
  const std::string base = BaseOf(name);
  std::error_code ec;
  // Compares the folders themselves and not their spelling, so another path to the same folder
  // passes. An error gives false and so refuses the erase.
  const bool sameFolder = fs::equivalent(FolderOf(pattern).empty() ? "." : FolderOf(pattern), FolderOf(document), ec);
  if (!sameFolder || base != BaseOf(NameOf(document)) || base.find_first_of("*?") != std::string::npos) {
    std::string text = DocString(kIdsEraseOwnFiles, "Only the files of the document %s can be erased here.");
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, document);
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  ShellDeleteFiles(pattern.c_str());
  // The line goes only when the drawing has gone; the other lines keep their order.
  std::error_code sc;
  // The pattern may have named only other files, such as "plate.bak", and the drawing then stays
  // listed. symlink_status does not follow links, so a link whose target is gone still counts as
  // present, and a failed inquiry keeps the line too.
  if (fs::symlink_status(document, sc).type() != fs::file_type::not_found) return;
  const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const FindFileEntry& e) { return e.path == document; });
  if (it == m_entries.end()) return;
  // Taken before the erase, which invalidates the iterator. Removing entry and row at the same
  // index keeps the two in step without a refill.
  const int index = static_cast<int>(it - m_entries.begin());
  m_entries.erase(it);
  if (auto* list = static_cast<CListBox*>(GetDlgItem(IDC_LIST))) list->DeleteString(index);
  EnableEntryButtons(FALSE);
  ClearPreview();
}

// ---- CFileDeleteDlg -------------------------------------------------------------------------

CFileDeleteDlg::CFileDeleteDlg(CWnd* parent) : KxDialog(kFileDeleteTemplate, parent) {}

// Runs in both directions: it fills the edit from the member when the dialog opens and stores the
// edited text that OnErase checks after OK.
void CFileDeleteDlg::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_PATTERN, m_strPattern); }

// ---- CFileMoveDlg and CFileCopyDlg ----------------------------------------------------------

CFileMoveCopyDlg::CFileMoveCopyDlg(const qv::ui::DialogTemplate& tmpl, CWnd* parent) : KxDialog(tmpl, parent) {}
CFileMoveDlg::CFileMoveDlg(CWnd* parent) : CFileMoveCopyDlg(kFileMoveTemplate, parent) {}
CFileCopyDlg::CFileCopyDlg(CWnd* parent) : CFileMoveCopyDlg(kFileCopyTemplate, parent) {}

void CFileMoveCopyDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_OLD, m_strOldPath);
  DDX_Text(pDX, IDC_NEW, m_strNewPath);
}

BOOL CFileMoveCopyDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  if (QListWidget* list = ListWidget(this, IDC_FOLDERS))
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] { OnCommand(IDC_FOLDERS, LBN_DBLCLK); });
  // Starts in the folder of the old path, which the caller must have set before DoModal.
  ListFolders(this, IDC_FOLDERS, IDC_FOLDER_LABEL, FolderOf(m_strOldPath.Utf8()));
  return TRUE;
}

BOOL CFileMoveCopyDlg::OnCommand(UINT id, UINT code) {
  if (id == IDC_FOLDERS && code == LBN_DBLCLK) {
    OnFolderDoubleClick();
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}

// Enters the chosen folder and points the new path at it; the old path is not changed.
void CFileMoveCopyDlg::OnFolderDoubleClick() {
  std::string folder;
  if (SelectedFolder(this, IDC_FOLDERS, IDC_FOLDER_LABEL, folder)) ListFolders(this, IDC_FOLDERS, IDC_FOLDER_LABEL, folder);
  // Fetches what the user has typed before the name is rebuilt; without this, the
  // UpdateData(FALSE) below would overwrite the edits with old text.
  if (!UpdateData(TRUE)) return;
  // The new name: the folder shown, then the file part of the new name as it was.
  CString label;
  GetDlgItemText(IDC_FOLDER_LABEL, label);
  // With "/jobs/old" in the label, "/jobs/plate.*" becomes "/jobs/old/plate.*".
  m_strNewPath = JoinPath(label.Utf8(), NameOf(m_strNewPath.Utf8()));
  UpdateData(FALSE);
}

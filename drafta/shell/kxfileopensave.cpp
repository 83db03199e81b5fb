// The file choosers of the main program over the toolkit's non-native file dialog.
#include "shell/kxfileopensave.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QPlainTextEdit>
#include <memory>
#include <vector>

#include "document/docfile.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "shell/kxfileopensavepreview.h"
#include "ui/app.h"
#include "ui/document.h"
#include "ui/frame.h"
#include "ui/winapp.h"
#include "ui/msgbox.h"

using qv::ui::Ctl;
using qv::ui::ControlSpec;
using qv::ui::DialogTemplate;

namespace {

// Templates beside the standard controls. Control 1119 stands for the standard controls
// themselves; it takes no room here.
const ControlSpec kOpenPreview[] = {
    {IDC_KXFILE_PLACEHOLDER, Ctl::Static, nullptr, nullptr, nullptr, qv::ui::kHidden},
    {IDC_KXFILE_PREVIEW, Ctl::Picture, nullptr, "Preview"},
    {IDC_KXFILE_COMMENTS, Ctl::Edit, "Comments:", "Preview", nullptr, qv::ui::kMultiLine | qv::ui::kReadOnly},
};
// Same controls as kOpenPreview, but the comment edit lacks kReadOnly: the save dialog writes its
// text back into the document's header when the name is accepted.
const ControlSpec kSavePreview[] = {
    {IDC_KXFILE_PLACEHOLDER, Ctl::Static, nullptr, nullptr, nullptr, qv::ui::kHidden},
    {IDC_KXFILE_PREVIEW, Ctl::Picture, nullptr, "Preview"},
    {IDC_KXFILE_COMMENTS, Ctl::Edit, "Comments:", "Preview", nullptr, qv::ui::kMultiLine},
};
// The title static is hidden because it only carries text. The export and variable-file templates
// have the same static, and CentreWithTemplateTitle copies its text to the window title.
const ControlSpec kImport[] = {
    {IDC_KXFILE_PLACEHOLDER, Ctl::Static, nullptr, nullptr, nullptr, qv::ui::kHidden},
    {IDC_KXFILE_TITLE, Ctl::Static, "File import", nullptr, nullptr, qv::ui::kHidden},
};
const ControlSpec kExport[] = {
    {IDC_KXFILE_PLACEHOLDER, Ctl::Static, nullptr, nullptr, nullptr, qv::ui::kHidden},
    {IDC_KXFILE_TITLE, Ctl::Static, "File export", nullptr, nullptr, qv::ui::kHidden},
};
const ControlSpec kVariable[] = {
    {IDC_KXFILE_PLACEHOLDER, Ctl::Static, nullptr, nullptr, nullptr, qv::ui::kHidden},
    {IDC_KXFILE_TITLE, Ctl::Static, "Variable file import", nullptr, nullptr, qv::ui::kHidden},
};
// Ids are matched by value in FileTemplate, so the gap between 191 and 198 is harmless. The
// entries only point at the control arrays above, which must live as long as this table.
const DialogTemplate kTemplates[] = {
    {188, "", kOpenPreview}, {189, "", kSavePreview}, {190, "", kImport}, {191, "", kExport}, {198, "", kVariable},
};

// Looks in this file's own templates first, so an id listed here wins over the same id in the
// general template lookup.
const DialogTemplate* FileTemplate(UINT id) {
  for (const DialogTemplate& t : kTemplates)
    if (t.id == id) return &t;
  return qv::ui::FindDialogTemplate(id);
}

// A null pointer gives an empty text; other input is read as UTF-8.
QString Q(const char* s) { return QString::fromUtf8(s ? s : ""); }

// Message texts of the dialog's own checks.
constexpr UINT kIdsFileNotFound = 16700;
constexpr UINT kIdsPathNotFound = 16701;
constexpr UINT kIdsReplaceFile = 16702;

// Puts arg in place of the first "%s" only, as plain text and not through printf, so a "%" inside
// a path is shown as it stands. A message text without "%s" is returned unchanged.
std::string Format1(UINT id, const char* fallback, const std::string& arg) {
  std::string text = DocString(id, fallback);
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, arg);
  return text;
}

// One pair of the filter list.
struct FilterPair {
  QString description;
  QStringList patterns;
};

// Reads the '\0'-separated list that the constructor makes from "description|pattern|". For
// "Text\0*.txt;*.asc\0All\0*.*\0" it gives two pairs: Text with "*.txt" and "*.asc", then All with
// "*". The order is kept, because nFilterIndex counts these pairs from 1.
std::vector<FilterPair> ParseFilter(const std::string& list) {
  std::vector<FilterPair> pairs;
  size_t i = 0;
  // An empty description ends the list, which is how a doubled separator at the end is recognised.
  while (i < list.size() && list[i] != '\0') {
    const size_t descEnd = list.find('\0', i);
    // A description with no separator after it has no pattern, so it is dropped.
    if (descEnd == std::string::npos) break;
    const size_t patEnd = list.find('\0', descEnd + 1);
    FilterPair pair;
    pair.description = QString::fromUtf8(list.data() + i, static_cast<qsizetype>(descEnd - i)).trimmed();
    const std::string pattern =
        patEnd == std::string::npos ? list.substr(descEnd + 1) : list.substr(descEnd + 1, patEnd - descEnd - 1);
    for (const QString& p : QString::fromStdString(pattern).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString t = p.trimmed();
      // "*.*" stands for every file, with or without an extension.
      pair.patterns << (t == QLatin1String("*.*") ? QStringLiteral("*") : t);
    }
    // A pair whose pattern text is empty still needs a pattern for the toolkit's form, so it
    // matches every file.
    if (pair.patterns.isEmpty()) pair.patterns << QStringLiteral("*");
    pairs.push_back(pair);
    // The last pattern may lack its closing separator; it was taken up to the end of the list, and
    // nothing follows it.
    if (patEnd == std::string::npos) break;
    i = patEnd + 1;
  }
  return pairs;
}

// The toolkit's form of a pair: "description (patterns)". A description that already ends with
// its patterns in parentheses keeps only one copy of them.
QString NameFilter(const FilterPair& pair) {
  QString description = pair.description;
  const qsizetype open = description.lastIndexOf(QLatin1Char('('));
  if (open >= 0 && description.endsWith(QLatin1Char(')'))) description = description.left(open).trimmed();
  if (description.isEmpty()) description = pair.patterns.join(QLatin1Char(' '));
  return description + QStringLiteral(" (") + pair.patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

// Keeps a several-line edit within `limit` characters, a line end counting for the two it is
// handed out as.
void LimitMultiLine(QWidget* widget, int limit) {
  auto* edit = qobject_cast<QPlainTextEdit*>(widget);
  if (!edit) return;
  QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit, limit] {
    QString text = edit->toPlainText();
    // With a limit of 5, "ab\ncd" counts 5 plus 1 for its line end, so 6; one character is cut and
    // "ab\nc" counts exactly 5.
    const auto length = [](const QString& t) { return t.size() + t.count(QLatin1Char('\n')); };
    if (length(text) <= limit) return;
    while (!text.isEmpty() && length(text) > limit) text.chop(1);
    // A cut between the two halves of a surrogate pair would leave an invalid character at the
    // end, so the remaining half goes too.
    if (!text.isEmpty() && text.back().isHighSurrogate()) text.chop(1);
    // setPlainText would emit textChanged and enter this handler again; the signals stay blocked
    // until the lambda ends.
    QSignalBlocker block(edit);
    edit->setPlainText(text);
    // Replacing the whole text puts the cursor at the start, so it is moved to the end for typing
    // to go on.
    edit->moveCursor(QTextCursor::End);
  });
}

}  // namespace

// The file dialog: its checks before a name is accepted, and the notification of the accepted
// name.
class KxFileDialogWidget : public QFileDialog {
 public:
  // The owner is kept as a plain pointer. DoModal creates this widget and destroys it before
  // returning, so the owner outlives it.
  KxFileDialogWidget(CKXFileOpenSave* owner, QWidget* parent) : QFileDialog(parent), m_owner(owner) {
    setOption(QFileDialog::DontUseNativeDialog, true);
    // Overwriting is confirmed below, through the program's message boxes.
    setOption(QFileDialog::DontConfirmOverwrite, true);
  }

  // Each failed check returns without calling the base, which keeps the dialog open for another
  // name. Once the checks pass, the base closes the dialog through done(), where the name is
  // recorded and the owner notified.
  void accept() override {
    const QStringList files = selectedFiles();
    if (files.isEmpty()) return QFileDialog::accept();
    const QFileInfo info(files.first());
    if (info.isDir()) return QFileDialog::accept();  // opens the folder
    const std::string path = info.filePath().toStdString();
    // The flags are read at each attempt, so a change made to m_ofn while the dialog is open
    // counts from the next one.
    const DWORD flags = m_owner->m_ofn.Flags;
    const std::string caption = windowTitle().toStdString();
    // The folder is tested before the file, so a name in a missing folder gets the path message
    // and not the file message.
    if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !QFileInfo(info.absolutePath()).isDir()) {
      qv::ui::MessageBox(this, Format1(kIdsPathNotFound, "%s\nPath does not exist.\nPlease verify the correct path was given.", path).c_str(),
                         caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    if ((flags & OFN_FILEMUSTEXIST) && !info.exists()) {
      qv::ui::MessageBox(this, Format1(kIdsFileNotFound, "%s\nFile not found.\nPlease verify the correct file name was given.", path).c_str(),
                         caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    // Only a save dialog asks, and only for an existing file. "No" is the default button, and any
    // answer but Yes leaves the dialog open.
    if (!m_owner->m_bOpenFileDialog && (flags & OFN_OVERWRITEPROMPT) && info.exists()) {
      const int answer = qv::ui::MessageBox(
          this, Format1(kIdsReplaceFile, "%s already exists.\nDo you want to replace it?", path).c_str(), caption.c_str(),
          MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
      if (answer != IDYES) return;
    }
    QFileDialog::accept();
  }

  // The path is stored before the notification, because OnFileNameOK handlers ask the owner for
  // it. The base runs last, so handlers can still read the controls of an open dialog, such as the
  // comment edit.
  void done(int result) override {
    if (result == QDialog::Accepted) {
      const QStringList files = selectedFiles();
      const CString path = files.isEmpty() ? CString() : CString(files.first().toStdString());
      m_owner->m_ofn.lpstrFile = path;
      m_owner->FileOpenSaveNotify(CDN_FILEOK, path);
    }
    QFileDialog::done(result);
  }

 private:
  CKXFileOpenSave* m_owner;
};

// ---- CKXFileOpenSave ------------------------------------------------------------------------

CKXFileOpenSave::CKXFileOpenSave(BOOL openFileDialog, const char* defaultExtension, const char* fileName, DWORD flags,
                                 const char* filter, CWnd* parent, UINT templateId)
    : CDialog(FileTemplate(templateId), parent, true), m_bOpenFileDialog(openFileDialog) {
  m_ofn.hwndOwner = parent;
  m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE;
  m_ofn.lpstrDefExt = defaultExtension ? defaultExtension : "";
  m_ofn.lpstrFile = fileName ? fileName : "";
  m_ofn.lCustData = this;
  m_ofn.lpTemplateName = templateId;
  // The pairs "description|pattern|" become the '\0'-separated list; a '|' is never a byte of a
  // longer UTF-8 character.
  if (filter) {
    m_ofn.lpstrFilter = filter;
    for (char& c : m_ofn.lpstrFilter)
      if (c == '|') c = '\0';
  }
}

CKXFileOpenSave::~CKXFileOpenSave() = default;

// Gives an empty text when there is no main window, no active document, a document without a path,
// a relative path, or a folder that no longer exists.
std::string ActiveDocumentFolder() {
  CFrameWnd* main = AfxGetMainWnd();
  CDocument* doc = main ? main->GetActiveDocument() : nullptr;
  if (!doc || doc->GetPathName().IsEmpty()) return {};
  const QFileInfo file(Q(doc->GetPathName()));
  if (!file.isAbsolute() || !QFileInfo(file.absolutePath()).isDir()) return {};
  return file.absolutePath().toStdString();
}

// Takes the first folder that exists: the wanted one if absolute, the active document's, the
// user's documents folder. The home folder is the last resort and is returned without a check.
std::string FileDialogStartFolder(const std::string& wanted) {
  const QFileInfo given(Q(wanted.c_str()));
  if (!wanted.empty() && given.isAbsolute() && given.isDir()) return wanted;
  if (std::string folder = ActiveDocumentFolder(); !folder.empty()) return folder;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents.toStdString();
  return QDir::homePath().toStdString();
}

// Takes what follows the last "/": "/work/a.txt" gives "a.txt". A name without a folder part is
// returned whole.
CString CKXFileOpenSave::GetFileName() const {
  const std::string& p = m_ofn.lpstrFile.Utf8();
  const size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? m_ofn.lpstrFile : CString(p.substr(slash + 1));
}

// Null except while DoModal runs.
QDialog* CKXFileOpenSave::GetDialog() const { return m_fileDialog; }

// Goes straight to done() and so skips the path, file and overwrite checks of accept(). With IDOK
// the selected name is still stored and CDN_FILEOK still sent. Outside DoModal it does nothing.
void CKXFileOpenSave::EndDialog(int result) {
  // Through the base: the file dialog keeps its own override protected.
  if (m_fileDialog) static_cast<QDialog*>(m_fileDialog)->done(result == IDOK ? QDialog::Accepted : QDialog::Rejected);
}

// Builds the file dialog from m_ofn, adds the child template, runs the dialog and writes the
// chosen filter back. The path itself is stored by KxFileDialogWidget::done. Returns 1 for an
// accepted name, else 0.
int CKXFileOpenSave::DoModal() {
  qv::ui::EnsureApplication();
  m_ofn.lCustData = this;
  // The owner set in m_ofn comes first, then the parent given at construction, then whichever
  // window is active.
  QWidget* owner = m_ofn.hwndOwner ? m_ofn.hwndOwner->GetWidget() : nullptr;
  if (!owner && m_parent) owner = m_parent->GetWidget();
  if (!owner) owner = QApplication::activeWindow();

  auto dialog = std::make_unique<KxFileDialogWidget>(this, owner);
  QFileDialog* d = dialog.get();
  m_fileDialog = d;
  d->setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // Only an open dialog with OFN_FILEMUSTEXIST is limited to existing files; any other accepts a
  // new name.
  d->setFileMode(m_bOpenFileDialog && (m_ofn.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                       : QFileDialog::AnyFile);
  d->setWindowTitle(!m_ofn.lpstrTitle.IsEmpty()
                        ? Q(m_ofn.lpstrTitle)
                        : (m_bOpenFileDialog ? QStringLiteral("Open") : QStringLiteral("Save As")));
  if (!m_ofn.lpstrDefExt.IsEmpty()) d->setDefaultSuffix(Q(m_ofn.lpstrDefExt));

  const std::vector<FilterPair> pairs = ParseFilter(m_ofn.lpstrFilter);
  QStringList filters;
  for (const FilterPair& p : pairs) filters << NameFilter(p);
  if (!filters.isEmpty()) {
    d->setNameFilters(filters);
    // nFilterIndex counts from 1, the filter list from 0. With three filters, 2 selects
    // filters.at(1), while 0 or 4 falls back to the first filter.
    const DWORD index = m_ofn.nFilterIndex >= 1 && m_ofn.nFilterIndex <= filters.size() ? m_ofn.nFilterIndex : 1;
    d->selectNameFilter(filters.at(static_cast<qsizetype>(index - 1)));
  }

  // The proposed file's own folder first, then the caller's folder, the document's, the user's.
  const QFileInfo proposed(Q(m_ofn.lpstrFile));
  // The proposed folder is used only when it exists. If "/gone/a.txt" is proposed and "/gone" is
  // missing, the start folder is searched for instead and only "a.txt" is filled in.
  if (!m_ofn.lpstrFile.IsEmpty() && proposed.isAbsolute() && QFileInfo(proposed.absolutePath()).isDir())
    d->setDirectory(proposed.absolutePath());
  else
    d->setDirectory(Q(FileDialogStartFolder(m_ofn.lpstrInitialDir.Utf8()).c_str()));
  if (!m_ofn.lpstrFile.IsEmpty())
    d->selectFile(proposed.isAbsolute() && QFileInfo(proposed.absolutePath()).isDir() ? proposed.absoluteFilePath()
                                                                                    : proposed.fileName());

  // The child template beside the standard controls.
  if (m_template) {
    // The child belongs to the dialog and is destroyed with it; only when BuildInto fails is it
    // deleted here.
    auto* child = new QWidget(d);
    if (BuildInto(child, false)) {
      m_widget = child;
      // The new column lies right of the standard controls and spans all their rows.
      if (auto* grid = qobject_cast<QGridLayout*>(d->layout())) grid->addWidget(child, 0, grid->columnCount(), grid->rowCount(), 1);
      else if (d->layout()) d->layout()->addWidget(child);
      if (QWidget* frame = GetDlgItemWidget(IDC_KXFILE_PREVIEW)) SetPreviewFrameSize(frame);
    } else {
      delete child;
    }
  }

  // The connections are made after the start folder and the proposed name are set, so signals from
  // that setup do not reach the handlers.
  QObject::connect(d, &QFileDialog::currentChanged, d,
                   [this](const QString& path) { FileOpenSaveNotify(CDN_SELCHANGE, path.toStdString()); });
  QObject::connect(d, &QFileDialog::directoryEntered, d,
                   [this](const QString& path) { FileOpenSaveNotify(CDN_FOLDERCHANGE, path.toStdString()); });
  QObject::connect(d, &QFileDialog::filterSelected, d, [this] { FileOpenSaveNotify(CDN_TYPECHANGE, CString()); });

  // Called once the child controls and m_fileDialog exist, because the overrides fill controls,
  // set the title and move the window. It must come before exec(), which returns only when the
  // dialog closes.
  OnInitDone();
  const int result = d->exec();
  if (result == QDialog::Accepted) {
    // The position in the list is turned back into an index from 1. After a cancel, nFilterIndex
    // keeps the caller's value.
    const qsizetype index = filters.indexOf(d->selectedNameFilter());
    if (index >= 0) m_ofn.nFilterIndex = static_cast<DWORD>(index + 1);
  }
  // The controls are released while their widgets still exist. Both pointers are then cleared
  // before the dialog is destroyed, so later calls to GetDialog, EndDialog or SetDialogTitle find
  // null and not a dead widget.
  ReleaseControls();
  m_widget = nullptr;
  m_fileDialog = nullptr;
  dialog.reset();
  return result == QDialog::Accepted ? 1 : 0;
}

// Turns dialog events into the virtual handlers. For a selection or folder change, m_szCurrentPath
// is set first, since the handlers take no argument and read it. CDN_FILEOK leaves it alone; the
// accepted path is in m_ofn.lpstrFile.
void CKXFileOpenSave::FileOpenSaveNotify(int code, const CString& path) {
  switch (code) {
    case CDN_SELCHANGE:
      m_szCurrentPath = path;
      OnFileNameChange();
      break;
    case CDN_FOLDERCHANGE:
      m_szCurrentPath = path;
      OnFolderChange();
      break;
    case CDN_FILEOK:
      OnFileNameOK();  // the name is accepted whatever it answers
      break;
    case CDN_TYPECHANGE:
      OnTypeChange();
      break;
    case CDN_SHAREVIOLATION:
      OnShareViolation();
      break;
    default:
      break;
  }
}

// The default handlers do nothing, so a derived dialog overrides just the events it needs.
int CKXFileOpenSave::OnFileNameOK() { return 1; }
void CKXFileOpenSave::OnInitDone() {}
void CKXFileOpenSave::OnFileNameChange() {}
void CKXFileOpenSave::OnFolderChange() {}
void CKXFileOpenSave::OnTypeChange() {}
void CKXFileOpenSave::OnShareViolation() {}

void CKXFileOpenSave::CenterOverOwner() {
  if (!m_fileDialog) return;
  QWidget* owner = m_fileDialog->parentWidget();
  if (!owner) return;
  // The size is settled first, because the child template widens the dialog and centring uses the
  // final frame.
  m_fileDialog->adjustSize();
  // The owner may be a child widget, so its top-level window is the one centred on.
  const QRect area = owner->window()->frameGeometry();
  QRect frame = m_fileDialog->frameGeometry();
  frame.moveCenter(area.center());
  m_fileDialog->move(frame.topLeft());
}

void CKXFileOpenSave::SetDialogTitle(const char* title) {
  if (m_fileDialog) m_fileDialog->setWindowTitle(Q(title));
}

// ---- Preview --------------------------------------------------------------------------------

void ShowDocumentPreview(CDialog* window, const char* path) {
  if (!window) return;
  auto header = std::make_unique<DocFileHeader>();
  const DocHeaderRead read = ReadDocumentHeader(path, *header);
  // A file that cannot be opened leaves the picture and comments as they were; one that opens
  // without a valid header clears both below.
  if (read == DocHeaderRead::kCannotOpen) return;
  QWidget* frame = window->GetDlgItemWidget(IDC_KXFILE_PREVIEW);
  if (!frame) return;
  if (read == DocHeaderRead::kValid) {
    window->SetDlgItemText(IDC_KXFILE_COMMENTS, HeaderText(header->comments, DocFileHeader::kCommentsSize).c_str());
    QImage thumbnail;
    // The comments are shown even when the thumbnail cannot be decoded; only the picture then
    // falls back to the empty form.
    if (DecodeThumbnail(*header, thumbnail)) PaintDocumentPreview(frame, &thumbnail, 4);
    else PaintDocumentPreview(frame, nullptr, 1);
  } else {
    window->SetDlgItemText(IDC_KXFILE_COMMENTS, "");
    PaintDocumentPreview(frame, nullptr, 1);
  }
}

// ---- The family -----------------------------------------------------------------------------

namespace {
// OFN_FILEMUSTEXIST makes DoModal choose the existing-file mode and makes accept() refuse a
// missing file.
constexpr DWORD kOpenFlags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
// Without OFN_FILEMUSTEXIST a new name is accepted, but its folder must exist, and replacing a
// file is confirmed first.
constexpr DWORD kSaveFlags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;

// The export and variable-file dialogs: centred over the owner, titled with the text of their
// template's title static.
void CentreWithTemplateTitle(CKXFileOpenSave& dialog) {
  dialog.CenterOverOwner();
  CString title;
  dialog.GetDlgItemText(IDC_KXFILE_TITLE, title);
  dialog.SetDialogTitle(title);
}
}  // namespace

CKXFileDialog::CKXFileDialog(const char* filter, CWnd* parent)
    : CKXFileOpenSave(TRUE, nullptr, nullptr, kOpenFlags, filter, parent, IDD) {}

void CKXFileDialog::OnInitDone() { CenterOverOwner(); }

void CKXFileDialog::OnFileNameChange() { ShowDocumentPreview(this, m_szCurrentPath); }

int CKXFileDialog::OnFileNameOK() {
  ShowDocumentPreview(this, GetPathName());
  return 1;
}

CKXFileSaveDialog::CKXFileSaveDialog(const char* filter, CWnd* parent)
    : CKXFileOpenSave(FALSE, nullptr, nullptr, kSaveFlags, filter, parent, IDD) {}

void CKXFileSaveDialog::OnInitDone() {
  CenterOverOwner();
  // The limit is attached before the document's comments are filled in, so it applies to that text
  // as well as to typing.
  LimitMultiLine(GetDlgItemWidget(IDC_KXFILE_COMMENTS), kMaxDocComments);
  // The document's own comments are kept unless the user changes them.
  if (m_pDocument) {
    const DocFileHeader* h = m_pDocument->GetHeader();
    SetDlgItemText(IDC_KXFILE_COMMENTS, HeaderText(h->comments, DocFileHeader::kCommentsSize).c_str());
  }
}

void CKXFileSaveDialog::OnFileNameChange() { ShowDocumentPreview(this, m_szCurrentPath); }

// The comments must be copied to the document before ShowDocumentPreview runs, because the preview
// overwrites the same edit with the comments of the file at the chosen path, or empties it.
// Without a document nothing is stored.
int CKXFileSaveDialog::OnFileNameOK() {
  if (m_pDocument && GetDlgItemWidget(IDC_KXFILE_COMMENTS)) {
    CString comments;
    GetDlgItemText(IDC_KXFILE_COMMENTS, comments);
    DocFileHeader* h = m_pDocument->GetHeader();
    // The field keeps 4999 characters and its terminator.
    SetHeaderText(h->comments, DocFileHeader::kCommentsSize, comments.Utf8());
  }
  ShowDocumentPreview(this, GetPathName());
  return 1;
}

CKXImportFileDialog::CKXImportFileDialog(const char* filter, CWnd* parent)
    : CKXFileOpenSave(TRUE, nullptr, nullptr, kOpenFlags, filter, parent, IDD) {}

CKXExportFileDialog::CKXExportFileDialog(const char* filter, CWnd* parent)
    : CKXFileOpenSave(FALSE, nullptr, nullptr, kSaveFlags, filter, parent, IDD) {}

void CKXExportFileDialog::OnInitDone() { CentreWithTemplateTitle(*this); }

CKXVariableFileDialog::CKXVariableFileDialog(const char* filter, CWnd* parent)
    : CKXFileOpenSave(TRUE, nullptr, nullptr, kOpenFlags, filter, parent, IDD) {}

// Runs with the child template in place, so the window title becomes "Variable file import"
// instead of the default "Open".
void CKXVariableFileDialog::OnInitDone() { CentreWithTemplateTitle(*this); }

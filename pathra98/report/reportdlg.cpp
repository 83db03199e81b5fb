// The report dialog, the report page, and the small RTF reader and writer behind them (Qt's
// rich-text widgets neither read nor write RTF).
#include "report/reportdlg.h"

#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QTextEdit>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "kxhost.h"
#include "records/pcrkinds.h"
#include "records/pcrrecord.h"
#include "report/toolpathreport.h"
#include "ui/controls.h"
#include "ui/msgbox.h"
#include "win/tempfile.h"

using qv::ui::Ctl;
using qv::ui::kHidden;
using qv::ui::kNoLabel;

namespace {

// Shows a toolpath report in a dialog or a sheet page and lets the user copy it or open it in
// another program. Report text comes in as RTF, which RtfReader turns into formatted insertions at
// a text cursor; ReportDocumentRtf goes the other way when the report is written to files. Both
// windows are built from the same control list and send their buttons through ReportCommand, so
// the control ids here tie the templates, the lookup of the edit control and the commands
// together. The static registration makes the edit control's class and the page known before they
// are asked for.
constexpr int kReportControl = 1035, kCopyButton = 1036, kEditButton = 1037;

// ---- the RTF reader

// Destinations whose text is not part of the document.
bool SkippedDestination(const char* word) {
  static const char* const skipped[] = {"fonttbl", "colortbl", "stylesheet", "info",       "pict",
                                        "object",  "fldinst",  "header",     "headerl",    "headerr",
                                        "headerf", "footer",   "footerl",    "footerr",    "footerf",
                                        "footnote", "listtable", "listoverridetable", "themedata",
                                        "datastore", "generator", "rsidtbl", "latentstyles", "xmlnstbl"};
  for (const char* s : skipped)
    if (std::strcmp(s, word) == 0) return true;
  return false;
}

// A single pass over the text with a stack of group states. Characters gather in m_run and are
// inserted together, with the style in m_runState, when the style changes, a paragraph ends or a
// group opens or closes. The reader keeps references to the cursor and the text, so both must
// outlive it.
class RtfReader {
 public:
  RtfReader(QTextCursor& cursor, const std::string& rtf) : m_cursor(cursor), m_s(rtf) {}

  void Run() {
    // The bottom state belongs to no group and is never popped, so Top() has an element to return
    // even for text outside braces.
    m_states.push_back(State());
    const size_t n = m_s.size();
    size_t i = 0;
    while (i < n) {
      const char c = m_s[i];
      if (c == '{') {
        Flush();
        ++i;
        if (m_states.size() < kMaxDepth) {
          // A group starts with its parent's style and skip flag, so groups nested in a hidden
          // destination stay hidden. Changes made inside vanish when the state is popped.
          State inner = m_states.back();
          inner.destinationPending = true;
          m_states.push_back(inner);
        } else {
          // Groups past the limit are counted instead of pushed. Their closing braces use up this
          // count first, so the deeper levels do not pop states that belong to outer groups.
          ++m_overflow;
        }
        m_skipFallback = 0;
      } else if (c == '}') {
        Flush();
        ++i;
        if (m_overflow > 0) {
          --m_overflow;
        } else if (m_states.size() > 1) {
          m_states.pop_back();
        } else {
          break;  // the document's own group is closed
        }
        m_skipFallback = 0;
      } else if (c == '\\') {
        i = Control(i + 1);
      } else {
        ++i;
        // Line ends in the source only break up the file; paragraphs come from control words.
        if (c == '\r' || c == '\n' || c == '\0') continue;
        Emit(static_cast<unsigned char>(c) < 0x80 ? QChar(c) : QChar(static_cast<char16_t>(static_cast<unsigned char>(c))));
      }
    }
    Flush();
  }

 private:
  static constexpr size_t kMaxDepth = 256;

  struct State {
    bool bold = false;
    bool underline = false;
    int halfPoints = 24;
    bool skip = false;                // inside a destination that is not shown
    bool destinationPending = false;  // no control word yet in this group
    int uc = 1;                       // fallback characters after \u
  };

  State& Top() { return m_states.back(); }

  static bool SameStyle(const State& a, const State& b) {
    return a.bold == b.bold && a.underline == b.underline && a.halfPoints == b.halfPoints;
  }

  void Emit(QChar ch) {
    if (m_skipFallback > 0) {
      --m_skipFallback;
      return;
    }
    Top().destinationPending = false;
    if (Top().skip) return;
    // Text gathered so far keeps the styles it was read with.
    if (!SameStyle(m_runState, Top())) {
      Flush();
      m_runState = Top();
    }
    m_run.append(ch);
  }

  void Flush() {
    if (m_run.isEmpty()) return;
    QTextCharFormat format;
    format.setFontWeight(m_runState.bold ? QFont::Bold : QFont::Normal);
    format.setFontUnderline(m_runState.underline);
    // RTF sizes are in half points: 21 becomes 10.5 points.
    format.setFontPointSize(m_runState.halfPoints / 2.0);
    m_cursor.insertText(m_run, format);
    m_run.clear();
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // After a backslash at `i`; answers the position after the control word or symbol.
  size_t Control(size_t i) {
    const size_t n = m_s.size();
    if (i >= n) return n;
    const char c = m_s[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter) {
      switch (c) {
        case '\\': case '{': case '}': Emit(QChar(c)); return i + 1;
        case '~': Emit(QChar(0xa0)); return i + 1;
        case '_': Emit(QChar('-')); return i + 1;
        // A backslash before a line end means a paragraph. Of a CR LF pair the CR makes it and the
        // LF is then dropped by Run, so there is one paragraph, not two.
        case '\r': case '\n': Word("par", false, 0); return i + 1;
        case '*':
          // Marks an optional destination, which is hidden whatever its name. It counts only at
          // the start of a group; the pending flag stays set for the control word that follows.
          if (Top().destinationPending) Top().skip = true;
          return i + 1;
        case '\'': {
          const int hi = i + 1 < n ? Hex(m_s[i + 1]) : -1;
          const int lo = i + 2 < n ? Hex(m_s[i + 2]) : -1;
          // Without two hex digits only the apostrophe is consumed, and what follows is read as
          // ordinary text. A valid pair such as e9 gives 14 * 16 + 9 = 233.
          if (hi < 0 || lo < 0) return i + 1;
          Emit(QChar(static_cast<char16_t>(hi * 16 + lo)));
          return i + 3;
        }
        default: return i + 1;  // other symbols show nothing
      }
    }
    char word[33];
    size_t length = 0;
    while (i < n && ((m_s[i] >= 'a' && m_s[i] <= 'z') || (m_s[i] >= 'A' && m_s[i] <= 'Z'))) {
      // Longer words are cut to 32 letters but read to their end, so the rest does not show up as
      // text.
      if (length < sizeof word - 1) word[length++] = m_s[i];
      ++i;
    }
    word[length] = 0;
    bool hasParam = false, negative = false;
    long long param = 0;
    // A hyphen belongs to the control word only when a digit follows; otherwise it is left in
    // place as text.
    if (i < n && m_s[i] == '-' && i + 1 < n && m_s[i + 1] >= '0' && m_s[i + 1] <= '9') {
      negative = true;
      ++i;
    }
    while (i < n && m_s[i] >= '0' && m_s[i] <= '9') {
      hasParam = true;
      // The largest value let through is 99999999, which grows to at most 999999999 and fits an
      // int. Further digits are consumed but not added.
      if (param < 100000000) param = param * 10 + (m_s[i] - '0');  // stays an int
      ++i;
    }
    // One space ends the control word and is not text; a second one is shown.
    if (i < n && m_s[i] == ' ') ++i;
    Word(word, hasParam, static_cast<int>(negative ? -param : param));
    return i;
  }

  void Word(const char* word, bool hasParam, int param) {
    State& s = Top();
    if (s.destinationPending) {
      s.destinationPending = false;
      // Only the first control word of a group can name a destination. The flag stays set until
      // the group closes.
      if (SkippedDestination(word)) s.skip = true;
    }
    if (std::strcmp(word, "u") == 0) {
      m_skipFallback = 0;
      // Values above 32767 are written as negative numbers, and the cast to 16 bits restores them:
      // -10179 becomes 55357. A character beyond 16 bits arrives as two such words, whose halves
      // join up in the run.
      Emit(QChar(static_cast<char16_t>(static_cast<uint16_t>(param))));
      // Set after Emit, which would otherwise swallow the character itself as a fallback.
      m_skipFallback = s.uc;
      return;
    }
    m_skipFallback = 0;
    if (std::strcmp(word, "uc") == 0) {
      s.uc = param < 0 ? 0 : param > 10 ? 10 : param;
      return;
    }
    if (s.skip) return;
    if (std::strcmp(word, "par") == 0) {
      // The gathered text has to go in first, or it would land in the new paragraph.
      Flush();
      m_cursor.insertBlock();
    } else if (std::strcmp(word, "line") == 0) {
      Emit(QChar::LineSeparator);
    } else if (std::strcmp(word, "tab") == 0) {
      Emit(QChar('\t'));
    } else if (std::strcmp(word, "b") == 0) {
      s.bold = !hasParam || param != 0;
    } else if (std::strcmp(word, "ul") == 0) {
      s.underline = !hasParam || param != 0;
    } else if (std::strcmp(word, "ulnone") == 0) {
      s.underline = false;
    } else if (std::strcmp(word, "plain") == 0) {
      s.bold = s.underline = false;
      s.halfPoints = 24;
    } else if (std::strcmp(word, "fs") == 0 && hasParam) {
      // Kept between 1 and 1638 points, so that zero or negative sizes do not reach the text
      // format.
      s.halfPoints = param < 2 ? 2 : param > 3276 ? 3276 : param;
    }
  }

  QTextCursor& m_cursor;
  const std::string& m_s;
  std::vector<State> m_states;
  size_t m_overflow = 0;  // groups opened past the depth limit
  int m_skipFallback = 0;
  QString m_run;
  State m_runState;
};

}  // namespace

void InsertReportRtf(QTextEdit* edit, const std::string& rtf) {
  if (!edit) return;
  QTextCursor cursor = edit->textCursor();
  cursor.beginEditBlock();
  // Text that does not begin as RTF, an empty one included, is inserted as plain UTF-8.
  if (rtf.compare(0, 5, "{\\rtf") != 0) {
    cursor.insertText(QString::fromUtf8(rtf.data(), static_cast<qsizetype>(rtf.size())));
  } else {
    RtfReader reader(cursor, rtf);
    reader.Run();
  }
  cursor.endEditBlock();
  // textCursor() gave a copy, so the position after the insertion has to be handed back. The next
  // call then continues where this one ended.
  edit->setTextCursor(cursor);
}

std::string ReportDocumentRtf(const QTextDocument& document) {
  std::string out = "{\\rtf1\\ansi\\deff0\\uc1 ";
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    // Written between paragraphs, not after each, so that reading the result back adds no empty
    // paragraph at the end.
    if (block != document.begin()) out += "\\par\n";
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const QTextCharFormat format = fragment.charFormat();
      const double points = format.fontPointSize();
      // Each fragment is a group that starts from \plain, so no style leaks into the next one. The
      // 0.5 rounds to the nearest half point: 10.5 points give \fs21. A fragment without a point
      // size is written as 24, which is 12 points.
      out += "{\\plain\\fs" + std::to_string(points > 0 ? static_cast<int>(points * 2 + 0.5) : 24);
      if (format.fontWeight() >= QFont::Bold) out += "\\b";
      if (format.fontUnderline()) out += "\\ul";
      // Ends the last control word; without it, text starting with a letter or digit would be read
      // as part of that word.
      out += ' ';
      QString text = fragment.text();
      text.replace(QChar::LineSeparator, QChar('\n'));
      out += RtfEscape(text.toStdString());
      out += '}';
    }
  }
  out += "}";
  return out;
}

// ---- the report's files

namespace {

std::function<bool(const std::string&)>& Opener() {
  // Local to the function so that it is constructed on first use, whatever the order in which
  // static objects are set up. While it is empty, OpenFile uses the desktop's own handler.
  static std::function<bool(const std::string&)> opener;
  return opener;
}

bool OpenFile(const std::string& path) {
  if (Opener()) return Opener()(path);
  return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void TellNotWritten(const std::string& path) {
  CString text;
  text.Format(PathraString(35144, "The report could not be written to %s.").c_str(), path.c_str());
  AfxMessageBox(text, MB_OK | MB_ICONWARNING);
}

bool WriteReportFile(const std::string& path, const std::string& contents) {
  if (qv::ReplaceFileContents(path, contents.data(), contents.size(), 0600)) return true;
  TellNotWritten(path);
  return false;
}

QTextEdit* ReportEdit(const CDialog* window) {
  // Null when there is no window, no such control, or a control of another class, so callers must
  // test it.
  return window ? qobject_cast<QTextEdit*>(window->GetDlgItemWidget(kReportControl)) : nullptr;
}

// Selects the whole text when nothing is selected.
void SelectAllWhenNothingIs(QTextEdit* edit) {
  if (!edit->textCursor().hasSelection()) edit->selectAll();
}

}  // namespace

std::string ReportFolder() {
  char log[KX_PATH_SIZE];
  if (!kx_log_file_path(log, sizeof log)) return std::string();
  std::string folder = log;
  const size_t slash = folder.find_last_of('/');
  // Reports go into the folder of the log file. A path without a folder, or a file directly under
  // the root, gives an empty string, which EditReport treats as having nowhere to write.
  if (slash == std::string::npos || slash == 0) return std::string();
  folder.erase(slash);
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return std::string();
    // Set on a newly created folder only; an existing one keeps its permissions. Failure to set
    // them is not reported.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
  }
  return folder;
}

void SetReportOpener(std::function<bool(const std::string& path)> opener) { Opener() = std::move(opener); }

void CopyReport(QTextEdit* edit) {
  if (!edit) return;
  // QTextEdit::copy does nothing without a selection, so the whole report is selected first. The
  // selection stays visible afterwards.
  SelectAllWhenNothingIs(edit);
  edit->copy();
}

bool EditReport(QTextEdit* edit) {
  if (!edit) return false;
  const std::string plain = edit->toPlainText().toStdString();
  SelectAllWhenNothingIs(edit);
  // The files take the whole document, even when the user has selected only a part.
  const std::string rtf = ReportDocumentRtf(*edit->document());
  const std::string folder = ReportFolder();
  const std::string text = folder + "/TOOLPATHREPORT.TXT", rich = folder + "/TOOLPATHREPORT.RTF";
  if (folder.empty()) {
    TellNotWritten("TOOLPATHREPORT.RTF");  // the user has no folder of their own
    return false;
  }
  if (!WriteReportFile(text, plain) || !WriteReportFile(rich, rtf)) return false;
  // The plain text is the second choice when nothing opens the rich one. The result tells whether
  // both files were written, not whether a program opened them.
  if (!OpenFile(rich)) OpenFile(text);
  return true;
}

// ---- the windows

namespace {

constexpr const char* kRichEditClass = "Pathra98RichEdit";

QWidget* MakeRichEdit(QWidget* parent, const qv::ui::ControlSpec&) {
  auto* edit = new QTextEdit(parent);
  edit->setReadOnly(true);
  edit->setLineWrapMode(QTextEdit::NoWrap);
  edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit->setMinimumSize(440, 420);
  edit->setTabStopDistance(48);  // the report's \deftab720: half an inch at 96 dots per inch
  return edit;
}

#define QV_REPORT_CONTROLS                                                                                    \
  {kReportControl, Ctl::Custom, nullptr, nullptr, nullptr, kNoLabel, kRichEditClass, "The toolpath report"},   \
      {kCopyButton, Ctl::Button, "Copy", nullptr, nullptr, 0, nullptr,                                        \
       "Copy the selected text, or the whole report, to the clipboard"},                                      \
      {kEditButton, Ctl::Button, "Edit", nullptr, nullptr, 0, nullptr, "Open the report in the editor for rich text"}, \
      {1038, Ctl::Button, "Printing ...", nullptr, nullptr, kHidden, nullptr, "Print the report"}

const qv::ui::ControlSpec kReportDialog[] = {
    QV_REPORT_CONTROLS,
    {IDCANCEL, Ctl::Button, "Close", nullptr, nullptr, 0, nullptr, "Close the report"},
};
const qv::ui::ControlSpec kReportPage[] = {QV_REPORT_CONTROLS};
const qv::ui::DialogTemplate kReportDlgTemplate{30802, "Toolpaths report ...", kReportDialog};
const qv::ui::DialogTemplate kReportPageTemplate{kPageReport, "Toolpaths report ...", kReportPage};

// The buttons both windows share; false for another control.
bool ReportCommand(QTextEdit* edit, UINT id, UINT code) {
  // True means handled, even if the edit control is missing; CopyReport and EditReport then do
  // nothing.
  if (code != BN_CLICKED) return false;
  if (id == static_cast<UINT>(kCopyButton)) {
    CopyReport(edit);
    return true;
  }
  if (id == static_cast<UINT>(kEditButton)) {
    EditReport(edit);
    return true;
  }
  return false;
}

struct Registration {
  Registration() {
    // Runs while static objects are constructed. The class name is a constant expression, so it is
    // ready by then; a class registered earlier under that name is kept.
    if (!qv::ui::IsControlClassRegistered(kRichEditClass)) qv::ui::RegisterControlClass(kRichEditClass, MakeRichEdit);
    RegisterPcrPage(kPageReport, [] { return std::make_unique<CReportPage>(); });
  }
} g_registration;

}  // namespace

CReportDlg::CReportDlg(CWnd* parent) : KxDialog(kReportDlgTemplate, parent) {}

CReportDlg::~CReportDlg() = default;

QTextEdit* CReportDlg::ReportControl() const { return ReportEdit(this); }

BOOL CReportDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  if (QTextEdit* edit = ReportControl()) {
    InsertReportRtf(edit, m_report.Utf8());
    // The insertion leaves the cursor at the end, and the window would open scrolled to the bottom
    // of a long report.
    edit->moveCursor(QTextCursor::Start);
  }
  return TRUE;
}

BOOL CReportDlg::OnCommand(UINT id, UINT code) {
  if (ReportCommand(ReportControl(), id, code)) return TRUE;
  return KxDialog::OnCommand(id, code);
}

CReportPage::CReportPage() : CPcrPage(kReportPageTemplate) {}

CReportPage::~CReportPage() = default;

QTextEdit* CReportPage::ReportControl() const { return ReportEdit(this); }

BOOL CReportPage::OnInitDialog() {
  CPcrPage::OnInitDialog();
  QTextEdit* edit = ReportControl();
  // The texts are added at the cursor, so old contents are removed first; a repeated
  // initialisation would otherwise show the report twice.
  if (edit) edit->clear();
  if (CPcrPropertySheet* sheet = GetPcrSheet()) {
    std::vector<CString> texts;
    sheet->BuildReportText(texts);
    // The texts follow one another in the same control, each beginning where the previous one left
    // the cursor.
    for (const CString& text : texts) InsertReportRtf(edit, text.Utf8());
  }
  if (edit) edit->moveCursor(QTextCursor::Start);
  return TRUE;
}

BOOL CReportPage::OnCommand(UINT id, UINT code) {
  if (ReportCommand(ReportControl(), id, code)) return TRUE;
  return CPcrPage::OnCommand(id, code);
}

void CPcrPropertySheet::BuildReportText(std::vector<CString>& texts) {
  // Without a record no text is added, and the page stays empty.
  if (!m_record) return;
  CString report, path, name = m_record->GetName();
  CStringArray files, names;
  for (const CString& f : m_filePaths) files.Add(f);
  for (const CString& n : m_toolpathNames) names.Add(n);
  // The three calls build one document in the same string, so their order is fixed: the opening,
  // the record's part, then the closing. The path is passed empty; the files go in through the
  // lists.
  Pathra98BeginToolpathReport(report);
  Pathra98AddPcrToolpathReport(m_record, files, names, report, path, name);
  Pathra98EndToolpathReport(report);
  texts.push_back(report);
}

bool Pathra98ShowReport(CString& report) {
  PathraModuleState state;
  CReportDlg dialog(nullptr);
  // Must be set before DoModal, as OnInitDialog reads it while the dialog is being opened.
  dialog.m_report = report;
  dialog.DoModal();
  return true;
}

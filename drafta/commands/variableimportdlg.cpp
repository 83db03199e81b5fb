/*
 * Checks the bytes of a variables file, turns them into UTF-8 text, and cuts that text into
 * tab-separated cells while building a readable preview beside them. NextLine does the slicing for
 * the counting, the file view, the format detection and both extractions. The automatic path cuts
 * at line feeds and needs no window; the dialog's path uses lineSeparator, which must be refreshed
 * from the lists before the fields are read, because the limit of the beginning line depends on
 * it. OK extracts again before closing, so result follows the choices in force at that moment, not
 * the last preview.
 */
#include "commands/variableimportdlg.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "document/docservices.h"
#include "ui/controls.h"
#include "ui/msgbox.h"
#include "win/codepage.h"
#include "win/numbers.h"
#include "win/installroot.h"

namespace {

using qv::ui::Ctl;

const char* const kGroupMode = "Mode of extraction";
const char* const kGroupSeparator = "Mode separator";
const char* const kGroupWidth = "Mode constant width of columns";

const qv::ui::ControlSpec kControls[] = {
    {-1, Ctl::Static, "View of file"},
    {CImportVariablesDlg::IDC_FILE_VIEW, Ctl::Edit, nullptr, nullptr, nullptr,
     qv::ui::kMultiLine | qv::ui::kReadOnly | qv::ui::kNoLabel},
    {CImportVariablesDlg::IDC_SEPARATOR_MODE, Ctl::Radio, "Separator", kGroupMode, nullptr, qv::ui::kGroup},
    {CImportVariablesDlg::IDC_WIDTH_MODE, Ctl::Radio, "Constant width ", kGroupMode},
    {CImportVariablesDlg::IDC_BEGINNING, Ctl::Edit, "Beginning line", kGroupMode, nullptr, qv::ui::kGroup},
    {CImportVariablesDlg::IDC_COLUMN_SEPARATOR, Ctl::DropList, "Column separator", kGroupSeparator},
    {CImportVariablesDlg::IDC_LINE_SEPARATOR, Ctl::DropList, "Line separator", kGroupSeparator},
    {CImportVariablesDlg::IDC_COLUMN_FORMAT, Ctl::Edit, "Format of column", kGroupWidth},
    {-1, Ctl::Static, "Preview of extraction"},
    {CImportVariablesDlg::IDC_PREVIEW, Ctl::Edit, nullptr, nullptr, nullptr,
     qv::ui::kMultiLine | qv::ui::kReadOnly | qv::ui::kNoLabel},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Import the extraction"},
    {IDCANCEL, Ctl::Button, "Cancel"},
    {CImportVariablesDlg::IDC_SHOW, Ctl::Button, "Preview", nullptr, nullptr, 0, nullptr,
     "Show the extraction with these choices"},
};
const qv::ui::DialogTemplate kTemplate{CImportVariablesDlg::kTemplateId, "File import variables", kControls};

// The position in these arrays is the index stored for the list selection, so the order must match
// the items that OnInitDialog adds. Index 1, for example, is the space here and the second item
// there.
const char kColumnChars[] = {',', ' ', '\t', ';', '.', '\\', '*', '-'};
const char kLineChars[] = {'\n', '\t'};

// The line of `text` from `p`: up to and including the next `separator`, or to the end; p moves
// past it. False when no line is left.
bool NextLine(const std::string& text, size_t& p, char separator, std::string_view& line) {
  if (p >= text.size()) return false;
  const size_t at = text.find(separator, p);
  // The separator stays in the line: "a,b" and "c,d" with a line feed between them come out as
  // "a,b" plus its line feed, then "c,d". A text that ends in a separator yields no empty line
  // after it. The view points into text, which must stay unchanged while the line is in use.
  const size_t end = at == std::string::npos ? text.size() : at + 1;
  line = std::string_view(text).substr(p, end - p);
  p = end;
  return true;
}

// A line counts only when it holds one of the two separators and not the other; a line with both,
// or with neither, has no format.
int Classify(std::string_view line) {
  const bool comma = line.find(',') != std::string_view::npos;
  const bool tab = line.find('\t') != std::string_view::npos;
  if (comma && !tab) return CImportVariablesDlg::kCommaSeparated;
  if (tab && !comma) return CImportVariablesDlg::kTabSeparated;
  return CImportVariablesDlg::kNoFormat;
}

}  // namespace

CImportVariablesDlg::CImportVariablesDlg(CWnd* parent) : KxDialog(kTemplate, parent) {}

CImportVariablesDlg::~CImportVariablesDlg() = default;

char CImportVariablesDlg::ColumnSeparatorChar(int index) {
  return index >= 0 && index < static_cast<int>(sizeof kColumnChars) ? kColumnChars[index] : ',';
}

char CImportVariablesDlg::LineSeparatorChar(int index) {
  return index >= 0 && index < static_cast<int>(sizeof kLineChars) ? kLineChars[index] : '\n';
}

void CImportVariablesDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_BEGINNING, beginningLine);
  // The highest permitted value is the index of the last line, so three lines allow 0 to 2, and an
  // empty text allows only 0. CountLines cuts at the separator in force, which is why the callers
  // that rely on this check take the lists first.
  DDV_MinMaxInt(pDX, beginningLine, 0, CountLines() > 0 ? CountLines() - 1 : 0);
  DDX_Radio(pDX, IDC_SEPARATOR_MODE, mode);
  DDX_Text(pDX, IDC_COLUMN_FORMAT, columnFormat);
}

int CImportVariablesDlg::CountLines() const {
  int n = 0;
  size_t p = 0;
  std::string_view line;
  while (NextLine(fileText, p, lineSeparator, line)) ++n;
  return n;
}

std::string CImportVariablesDlg::FileViewText() const {
  std::string view;
  size_t p = 0;
  std::string_view line;
  // Lines are numbered from 0, the same count that beginningLine uses, so the user can copy a
  // number from the view into that field.
  for (int i = 0; NextLine(fileText, p, lineSeparator, line); ++i) {
    view += qv::FormatC("[%d] >> ", i);
    view += line;
    // Each line still carries its separator. A line feed breaks the view by itself; after a tab
    // the break has to be added.
    if (lineSeparator != '\n') view += "\r\n";
  }
  return view;
}

void CImportVariablesDlg::ShowFileView() {
  if (GetDialog()) SetDlgItemText(IDC_FILE_VIEW, FileViewText().c_str());
}

int CImportVariablesDlg::DetectFormat(int& firstLine) const {
  size_t p = 0;
  std::string_view line;
  int lines = 0;
  // This pass only finds out whether there is a second line, and stops there. A text of one line
  // is never classified.
  for (size_t q = 0; NextLine(fileText, q, '\n', line);)
    if (++lines > 1) break;
  if (lines <= 1) return kNoFormat;
  int kind = kNoFormat, index = 0;
  // Leading lines without a format are skipped as headings, and index counts them. For "Name",
  // "a,b", "c,d" on three lines the result is comma-separated with firstLine 1.
  while (NextLine(fileText, p, '\n', line)) {
    kind = Classify(line);
    if (kind != kNoFormat) break;
    ++index;
  }
  if (kind == kNoFormat) return kNoFormat;
  // p already stands behind the first formatted line, so this checks the rest. One deviating line,
  // even a blank one, rejects the whole text. firstLine is written only on success, so a caller's
  // starting value survives a refusal.
  while (NextLine(fileText, p, '\n', line))
    if (Classify(line) != kind) return kNoFormat;
  firstLine = index;
  return kind;
}

// Fills result for the grid and m_preview for the reader in one pass. A row gets its carriage
// return only where its line end is met, so "a,b" and "c,d" on two lines, the last one
// unterminated, give a, tab, b, carriage return, c, tab, d, with nothing after the d.
void CImportVariablesDlg::ExtractSeparatedWith(char column, char lineEnd, int first) {
  result.clear();
  m_preview.clear();
  size_t p = 0;
  std::string_view line;
  for (int i = 0; NextLine(fileText, p, lineEnd, line); ++i) {
    // Skipped lines still advance i, so the preview shows the same numbers as the file view.
    if (i < first) continue;
    m_preview += qv::FormatC("%d >>>", i);
    for (char ch : line) {
      if (ch == column) {
        result += '\t';
        m_preview += ",\t\t";
      } else if ((lineEnd == '\n' && ch == '\r') || ch == lineEnd) {
        // The row ends here; a line feed after a carriage return ends nothing more.
        result += '\r';
        m_preview += "\r\n";
        break;
      } else {
        result += ch;
        m_preview += ch;
      }
    }
  }
}

// An unrecognised text is still extracted: first stays 0 and the comma is used, so lines without a
// comma become rows of one cell. The line separator chosen in the dialog plays no part here.
void CImportVariablesDlg::AutoExtract() {
  int first = 0;
  const int kind = DetectFormat(first);
  ExtractSeparatedWith(kind == kTabSeparated ? '\t' : ',', '\n', first);
}

void CImportVariablesDlg::ExtractSeparated() {
  ExtractSeparatedWith(ColumnSeparatorChar(columnSeparatorIndex), lineSeparator, beginningLine);
  if (GetDialog()) SetDlgItemText(IDC_PREVIEW, m_preview.c_str());
}

// Turns columnFormat into columnWidths and columnCount. On a bad format it reports the error and
// works on with three columns of 4, but leaves columnFormat as typed, so the caller can still look
// at the user's text.
void CImportVariablesDlg::ReadWidths() {
  std::string format = columnFormat.Utf8();
  bool good = !format.empty() && format.find_first_not_of("0123456789,") == std::string::npos;
  if (good) {
    // A width past the longest line takes the line whole; nothing longer is useful.
    for (size_t at = 0, comma; at < format.size(); at = comma + 1) {
      comma = format.find(',', at);
      if (comma == std::string::npos) comma = format.size();
      // At most seven digits per width: 9999999 fits in an int, so the accumulation below cannot
      // overflow.
      if (comma - at > 7) good = false;
    }
  }
  if (!good) {
    AfxMessageBox(DocString(496, "Bad format of column width."));
    format = "4,4,4";
  }
  columnCount = 0;
  int width = 0;
  // Marks digits that no comma has closed yet. "4,4,4" stores its third width after the loop,
  // while "4,4," ends with two columns. An empty piece in the middle counts as width 0, so "4,,4"
  // gives 4, 0, 4.
  bool pending = false;
  for (char ch : format) {
    if (ch == ',') {
      if (columnCount < kMostWidths) columnWidths[columnCount++] = width;
      width = 0;
      pending = false;
    } else {
      width = width * 10 + (ch - '0');
      pending = true;
    }
  }
  if (pending && columnCount < kMostWidths) columnWidths[columnCount++] = width;
}

// Reads the widths again on each call, so a changed format needs no other step. With widths 4,4
// the line "abcdefghij" gives "abcd" and "efgh", each followed by a tab, and the rest is dropped.
void CImportVariablesDlg::ExtractConstantWidth() {
  ReadWidths();
  result.clear();
  m_preview.clear();
  size_t p = 0;
  std::string_view line;
  std::string kept;
  for (int i = 0; NextLine(fileText, p, lineSeparator, line); ++i) {
    if (i < beginningLine) continue;
    m_preview += qv::FormatC("%d >>>", i);
    kept.clear();
    for (char ch : line)
      if (ch != '\r' && ch != '\n') kept += ch;
    size_t at = 0;
    // Stops when the line is used up, so a short line has fewer cells and a blank one is only a
    // carriage return. A zero width leaves at where it is and adds an empty cell.
    for (int j = 0; j < columnCount && at < kept.size(); ++j) {
      // Widths count characters, not the bytes of their UTF-8 form.
      const size_t from = at;
      uint32_t cp = 0;
      for (int k = 0; k < columnWidths[j] && at < kept.size(); ++k) at += qv::NextCodePoint(kept, at, cp);
      result.append(kept, from, at - from);
      m_preview.append(kept, from, at - from);
      result += '\t';
      m_preview += ",\t\t";
    }
    result += '\r';
    m_preview += "\r\n";
  }
  if (GetDialog()) SetDlgItemText(IDC_PREVIEW, m_preview.c_str());
}

void CImportVariablesDlg::EnableGroups() {
  if (CWnd* w = GetDlgItem(IDC_COLUMN_FORMAT)) w->EnableWindow(mode == 1);
  for (int id : {IDC_COLUMN_SEPARATOR, IDC_LINE_SEPARATOR})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(mode == 0);
}

// A list without a selection reports a negative index, and the earlier choice then stays.
// lineSeparator is derived last, so it agrees with the index just taken.
void CImportVariablesDlg::TakeLineSeparator() {
  if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_LINE_SEPARATOR)); list && list->GetCurSel() >= 0)
    lineSeparatorIndex = list->GetCurSel();
  if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_COLUMN_SEPARATOR)); list && list->GetCurSel() >= 0)
    columnSeparatorIndex = list->GetCurSel();
  lineSeparator = LineSeparatorChar(lineSeparatorIndex);
}

BOOL CImportVariablesDlg::OnInitDialog() {
  // Must come before the base class call: filling the controls runs DoDataExchange, which counts
  // lines with this character.
  lineSeparator = LineSeparatorChar(lineSeparatorIndex);
  KxDialog::OnInitDialog();
  ShowFileView();
  EnableGroups();
  initialized = true;
  if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_COLUMN_SEPARATOR))) {
    // Same order as kColumnChars; an item added or moved here needs the same change there.
    for (const char* item : {",", DocString(466, "Space"), DocString(464, "Tabulation"), ";", ".", "\\", "*", "-"})
      list->AddString(item);
    list->SetCurSel(columnSeparatorIndex >= 0 && columnSeparatorIndex < 8 ? columnSeparatorIndex : 1);
  }
  if (auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_LINE_SEPARATOR))) {
    list->AddString(DocString(465, "Return"));
    list->AddString(DocString(464, "Tabulation"));
    list->SetCurSel(lineSeparatorIndex >= 0 && lineSeparatorIndex < 2 ? lineSeparatorIndex : 0);
  }
  return TRUE;
}

void CImportVariablesDlg::OnOK() {
  // Taken before UpdateData, because the range check of the beginning line counts lines with this
  // separator. If the check fails, the dialog stays open.
  TakeLineSeparator();
  if (!UpdateData(TRUE)) return;
  if (mode == 1) {
    // A column format the user must correct keeps the dialog open: widths that were not typed
    // would import a block nobody asked for.
    const CString typed = columnFormat;
    ReadWidths();
    if (columnFormat.Utf8().empty() ||
        typed.Utf8().find_first_not_of("0123456789,") != std::string::npos || columnCount == 0)
      return;
    ExtractConstantWidth();
  } else {
    ExtractSeparated();
  }
  EndDialog(IDOK);
}

BOOL CImportVariablesDlg::OnCommand(UINT id, UINT code) {
  switch (id) {
    case IDC_SEPARATOR_MODE:
    case IDC_WIDTH_MODE:
      if (code != BN_CLICKED) break;
      UpdateData(TRUE);
      // Set from the id because UpdateData may stop early: DoDataExchange checks the beginning
      // line before it reads the radios, so a rejected number would leave the old mode in place.
      mode = id == IDC_WIDTH_MODE ? 1 : 0;
      EnableGroups();
      if (mode == 0) TakeLineSeparator();
      else lineSeparator = '\n';
      return TRUE;
    case IDC_COLUMN_SEPARATOR:
    case IDC_LINE_SEPARATOR:
      if (code != CBN_SELCHANGE) break;
      TakeLineSeparator();
      // A new line separator renumbers the lines, so the view is rebuilt. The preview changes only
      // when an extraction runs.
      ShowFileView();
      return TRUE;
    case IDC_SHOW:
      if (code != BN_CLICKED) break;
      TakeLineSeparator();
      if (!UpdateData(TRUE)) return TRUE;
      if (mode == 1) ExtractConstantWidth();
      else ExtractSeparated();
      return TRUE;
    default:
      break;
  }
  return KxDialog::OnCommand(id, code);
}

// ---- the file

bool ReadVariableText(const std::string& bytes, std::string& text, std::string& error) {
  // The size is tested before any scan. The shift by 20 turns bytes into megabytes for the
  // message, here 16.
  if (bytes.size() > kMostImportBytes) {
    error = qv::FormatC("The file is larger than %u MB: nothing was imported.",
                        static_cast<unsigned>(kMostImportBytes >> 20));
    return false;
  }
  int line = 1;
  // Only the ASCII range is judged here; bytes from 0x80 up pass, since their meaning depends on
  // the encoding chosen below.
  for (unsigned char c : bytes) {
    if (c == '\n') ++line;
    else if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7F) {
      error = qv::FormatC("Line %d of the file is not text: nothing was imported.", line);
      return false;
    }
  }
  // The encoding is decided for the whole text at once: a single invalid sequence makes all of it
  // Windows-1252.
  text = qv::IsValidUtf8(bytes) ? bytes : qv::Cp1252ToUtf8(bytes);
  // Windows-1252 bytes that name no character come back as C1 controls: no text either.
  line = 1;
  uint32_t cp = 0;
  for (size_t i = 0; i < text.size();) {
    const size_t n = qv::NextCodePoint(text, i, cp);
    if (cp == '\n') ++line;
    else if (cp >= 0x80 && cp < 0xA0) {
      error = qv::FormatC("Line %d of the file is not text: nothing was imported.", line);
      // By now text has been filled, so it is emptied: a refused file leaves no part behind.
      text.clear();
      return false;
    }
    i += n;
  }
  return true;
}

bool ReadVariableFile(const std::string& path, std::string& text, std::string& error) {
  // Binary mode keeps the bytes as stored, so the size measured below is exactly what read must
  // deliver.
  std::ifstream in(qv::NativePath(path), std::ios::binary);
  if (!in) {
    error = qv::FormatC("The file %s cannot be opened: %s.", path.c_str(), std::strerror(errno));
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 0) {
    error = qv::FormatC("The file %s cannot be read.", path.c_str());
    return false;
  }
  // The file is not loaded at all. A block of blanks one byte over the limit makes
  // ReadVariableText produce its own size message, which keeps the wording in one place.
  if (static_cast<unsigned long long>(size) > kMostImportBytes)
    return ReadVariableText(std::string(kMostImportBytes + 1, ' '), text, error);
  std::string bytes(static_cast<size_t>(size), '\0');
  // An empty file skips the read and succeeds with an empty text. A read that delivers fewer bytes
  // than measured fails.
  if (size > 0 && !in.read(bytes.data(), size)) {
    error = qv::FormatC("The file %s cannot be read.", path.c_str());
    return false;
  }
  return ReadVariableText(bytes, text, error);
}

// CParagraphe: variables between vertical bars, splitting and joining texts.
#include <cmath>
#include <string>

#include "afx/collections.h"
#include "objects/variable.h"
#include "objects/zone.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "text/txtcontent.h"
#include "ui/dc.h"
#include "win/codepage.h"

namespace {

constexpr char16_t kBar = 124;
constexpr char16_t kReturn = 13;

std::u16string AllText(CTxtContent& text) {
  // One unit more than the character count is reserved; the string is then cut to the count
  // GetAllText returns, and a negative count gives an empty string.
  std::u16string s(static_cast<size_t>(text.GetCharCount()) + 1, u'\0');
  const int n = text.GetAllText(s.data());
  s.resize(static_cast<size_t>(std::max(n, 0)));
  return s;
}

// Variable names are kept as UTF-8 like every other text in memory; a lone surrogate becomes
// U+FFFD rather than bytes no UTF-8 reader accepts.
CString NameOf(const std::u16string& text, size_t from, size_t to) {
  return CString(qv::Utf16ToUtf8(std::u16string_view(text).substr(from, to - from)).c_str());
}

// Each field of the text in order: the indices of its opening and closing bars. A bar without
// a closing one ends the scan.
template <class F>
void ForEachField(const std::u16string& text, F&& field) {
  // The scan resumes after the closing bar, so that bar never opens another field: "a|b|c|d" gives
  // the one field (1, 3), and the bar at 5 ends the scan. Two adjacent bars form a field with an
  // empty name.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kBar) continue;
    const size_t close = text.find(kBar, i + 1);
    if (close == std::u16string::npos) return;
    field(i, close);
    i = close;
  }
}

}  // namespace

// Frees the substituted text and makes the source text the paragraph's text again, so pointers to
// the old m_text are dead afterwards. Nothing is laid out here.
void CParagraphe::RestoreSourceText() {
  if (m_variableRow == 0 || !m_sourceText) {
    m_variableRow = 0;
    return;
  }
  delete m_text;
  m_text = m_sourceText;
  m_sourceText = nullptr;
  m_variableRow = 0;
}

int CParagraphe::Substitute(CVariable& table, int row, bool keepMissing) {
  // Fields are found in this copy while m_text is edited, so bars inside an inserted value are not
  // taken for new fields.
  const std::u16string read = AllText(*m_text);
  int shift = 0;  // index in the text minus index in what was read
  int kept = 0;
  ForEachField(read, [&](size_t open, size_t close) {
    CString value;
    const bool found = table.GetEntry(NameOf(read, open + 1, close), row, value) != 0;
    if (!found) {
      MessageBeep(0);
      if (keepMissing) {
        ++kept;
        return;
      }
    }
    int first = static_cast<int>(open) + shift;
    CTxtAttrStyle style;
    // The value takes the style of the unit after the opening bar, which must be read before the
    // field is deleted.
    m_text->GetStyle(style, first + 1, first + 1);
    int last = static_cast<int>(close) + shift + 1;
    m_text->Delete(first, last);
    const std::u16string u = found ? qv::Utf8ToUtf16(static_cast<const char*>(value)) : std::u16string();
    int index = first;
    if (!u.empty()) m_text->InsertText(u.c_str(), index, style);
    // In "|ab| |c|" with "x" for ab, four units give way to one and shift becomes -3, so the
    // second field, read at 5, is edited at 2. A missing name that is not kept counts as an empty
    // value.
    shift += static_cast<int>(u.size()) - static_cast<int>(close - open + 1);
  });
  return kept;
}

void CParagraphe::ApplyVariables(CVariable& table, int row) {
  // The same row again does nothing, even if the table's values have changed meanwhile.
  if (row == m_variableRow) return;
  if (m_variableRow != 0 && row == 0) {
    RestoreSourceText();
  } else {
    if (m_variableRow == 0) {
      // Going from row 0 to 3 keeps the text with its fields as the source; going on from 3 to 5
      // drops only the substituted copy. Each row therefore starts from the untouched fields.
      m_sourceText = m_text;
    } else {
      delete m_text;
    }
    m_text = new CTxtContent(*m_sourceText);
    Substitute(table, row, false);
  }
  m_variableRow = row;
  Recompute();
  RefreshBox();
}

int CParagraphe::FreezeVariables(CVariable& table, int row) {
  // Substitution must start from the fields, not from another row's values. No source is kept
  // afterwards, so the result is permanent; the return value counts the fields left in place
  // because their name was not found.
  RestoreSourceText();
  const int kept = row != 0 ? Substitute(table, row, true) : 0;
  m_variableRow = 0;
  Recompute();
  RefreshBox();
  return kept;
}

void CParagraphe::CollectVariableNames(CStringList& names) {
  // A substituted text no longer holds its fields, so the names come from the source. A name used
  // twice is listed twice.
  CTxtContent* text = m_variableRow != 0 && m_sourceText ? m_sourceText : m_text;
  const std::u16string read = AllText(*text);
  ForEachField(read, [&](size_t open, size_t close) { names.AddTail(NameOf(read, open + 1, close)); });
}

// ---------------------------------------------------------------------------- split and join

CObList* CParagraphe::Uncombine() {
  auto* groups = new CObList;
  if (m_layoutMode != 2) {
    auto* copy = new CParagraphe(*this);
    copy->Recompute();
    copy->SetFlags(copy->GetFlags() | 1);
    auto* group = new CZone;
    group->AddChild(copy);
    group->SetFlags(group->GetFlags() | 1);
    group->RefreshBox();
    groups->AddTail(group);
    return groups;
  }
  RestoreSourceText();
  const int length = GetLength();
  const double c = std::cos(m_angle), s = std::sin(m_angle);
  int start = 0;
  for (int i = 0; i < length; ++i) {
    const WORD code = GetChar(i);
    // A line ends at a return or at the last index, and the unit there is not copied. With length
    // 6 and a return at 2, the lines take units 0 to 1 and 3 to 4.
    if (code != kReturn && i != length - 1) continue;
    auto* p = new CParagraphe;
    p->m_layoutMode = 2;
    p->m_point = m_point;
    p->m_angle = m_angle;
    p->m_colour = m_colour;
    int index = 0;
    for (int j = start; j < i; ++j) {
      CTxtAttrStyle own;
      m_text->GetStyle(own, j, j);
      const char16_t unit[2] = {static_cast<char16_t>(GetChar(j)), 0};
      if (unit[0]) p->m_text->InsertText(unit, index, own);
    }
    CTxtAttrStyle style;
    m_text->GetStyle(style, start, i);
    // The line's anchor lies in the frame's own axes: turned by the angle into the drawing.
    const double xPos = std::fabs(style.para.xPos) < 1e29 ? style.para.xPos : 0.0;
    const double yPos = std::fabs(style.para.yPos) < 1e29 ? style.para.yPos : 0.0;
    // With an angle of 90 degrees, an xPos of 10 moves the point by 10 in y and not in x.
    p->m_point.x += xPos * c - yPos * s;
    p->m_point.y += xPos * s + yPos * c;
    // The offset is now part of m_point; left in the style as well, it would be counted twice.
    style.para.xPos = 0.0;
    style.para.yPos = 0.0;
    style.chr.code = 0;
    style.block.frameWidth = 0.0;
    style.block.frameHeight = 0.0;
    style.block.flags.verticalAlign = 0;
    p->m_text->SetStyle(style, 0, p->GetLength());
    p->Recompute();
    p->SetFlags(p->GetFlags() | 1);
    auto* group = new CZone;
    group->AddChild(p);
    group->SetFlags(group->GetFlags() | 1);
    group->RefreshBox();
    groups->AddTail(group);
    start = i + 1;
  }
  return groups;
}

void CParagraphe::Combine(CObList& others) {
  if (others.IsEmpty()) return;
  RestoreSourceText();
  for (POSITION pos = others.GetHeadPosition(); pos;) {
    auto* q = dynamic_cast<CParagraphe*>(others.GetNext(pos));
    // Objects that are not paragraphs, and this paragraph itself, are passed over.
    if (!q || q == this) continue;
    q->RestoreSourceText();
    if (m_layoutMode != 2) continue;
    const int length = q->GetLength();
    // Insertion starts at 0 for each paragraph, so a later one in the list ends up in front of the
    // earlier ones.
    int index = 0;
    for (int j = 0; j < length - 1; ++j) {
      CTxtAttrStyle own;
      q->m_text->GetStyle(own, j, j);
      const char16_t unit[2] = {static_cast<char16_t>(q->GetChar(j)), 0};
      if (unit[0]) m_text->InsertText(unit, index, own);
    }
    CTxtAttrStyle end;
    q->m_text->GetStyle(end, length - 1, length - 1);
    // The return keeps the inserted text on a line apart from what follows, in the style of that
    // paragraph's last index.
    const char16_t ret[2] = {kReturn, 0};
    m_text->InsertText(ret, index, end);
  }
  Recompute();
  SetFlags(GetFlags() | 1);
}

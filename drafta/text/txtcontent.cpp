// Text content: the character and paragraph records of a text and their editing.
#include "text/txtcontent.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "text/fonttable.h"

namespace {

constexpr int kReturn = 13;

CTxtAttrChar* CharAt(const CObList& list, POSITION pos) { return static_cast<CTxtAttrChar*>(list.GetAt(pos)); }
CTxtAttrPara* ParaAt(const CObList& list, POSITION pos) { return static_cast<CTxtAttrPara*>(list.GetAt(pos)); }

void DeleteAll(CObList& list) {
  for (POSITION pos = list.GetHeadPosition(); pos;) delete list.GetNext(pos);
  list.RemoveAll();
}

// In a frame, a paragraph whose alignment changed while its anchor stayed keeps its line inside
// the frame: the extent the new alignment gives is pushed back over the frame's edges.
void RefitInFrame(CTxtAttrPara& p, double frameWidth) {
  const double w = frameWidth;
  const double l = std::min(w, p.maxLength);
  const double x = p.xPos;
  double a = 0, b = 0;
  switch (p.flags.alignment) {
    case 0:
      a = x, b = x + l;
      break;
    case 1:
      a = x - l, b = x;
      break;
    case 2:
      a = x - l / 2, b = x + l / 2;
      break;
    default:
      return;
  }
  if (a < 0) a = 0, b = l;
  if (b > w) a = w - l, b = w;
  p.xPos = p.flags.alignment == 0 ? a : p.flags.alignment == 1 ? b : (a + b) / 2;
  p.maxLength = b - a;
}

bool Usable(double f) { return f != 0.0 && std::isfinite(f); }

void ScaleDefined(double& v, double f) {
  if (v != kTxtUndefined) v *= f;
}

// The paragraphs' positions, lengths and fixed line spacings and the frame, by ax across and ay
// up (both already made positive).
void ScaleLayout(CObList& paraList, CTxtAttrBlock& block, double ax, double ay) {
  for (POSITION pos = paraList.GetHeadPosition(); pos;) {
    CTxtAttrPara& p = *static_cast<CTxtAttrPara*>(paraList.GetNext(pos));
    ScaleDefined(p.xPos, ax);
    ScaleDefined(p.maxLength, ax);
    ScaleDefined(p.yPos, ay);
    if (p.flags.lineSpacingMode == 0) ScaleDefined(p.lineSpacing, ay);
  }
  ScaleDefined(block.frameHeight, ay);
  ScaleDefined(block.frameWidth, ax);
}

}  // namespace

CTxtContent::CTxtContent() {
  paraList.AddTail(new CTxtAttrPara);
  charList.AddTail(new CTxtAttrChar);
}

CTxtContent::CTxtContent(const CTxtContent& other) : CObject() { *this = other; }

CTxtContent& CTxtContent::operator=(const CTxtContent& other) {
  if (this == &other) return *this;
  block = other.block;
  DeleteRecords();
  for (POSITION pos = other.paraList.GetHeadPosition(); pos;)
    paraList.AddTail(new CTxtAttrPara(*static_cast<const CTxtAttrPara*>(other.paraList.GetNext(pos))));
  for (POSITION pos = other.charList.GetHeadPosition(); pos;)
    charList.AddTail(new CTxtAttrChar(*static_cast<const CTxtAttrChar*>(other.charList.GetNext(pos))));
  return *this;
}

CTxtContent::~CTxtContent() {
  DeleteRecords();
  if (lineList) {
    DeleteAll(*lineList);
    delete lineList;
  }
}

void CTxtContent::DeleteRecords() {
  DeleteAll(paraList);
  DeleteAll(charList);
}

// ---- storage

void CTxtContent::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    block.Serialize(ar);
    ar << paraList.GetCount();
    for (POSITION pos = paraList.GetHeadPosition(); pos;) paraList.GetNext(pos)->Serialize(ar);
    ar << charList.GetCount();
    for (POSITION pos = charList.GetHeadPosition(); pos;) charList.GetNext(pos)->Serialize(ar);
    return;
  }
  // Everything is read aside and taken only once the whole content arrived: a damaged text
  // leaves this one as it was. Counts never allocate ahead of the records that arrive.
  CTxtAttrBlock readBlock(block);
  CObList paras(10), chars(10);
  try {
    readBlock.Serialize(ar);
    int n = 0;
    ar >> n;
    if (n < 0) AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
    for (int i = 0; i < n; ++i) {
      auto* p = new CTxtAttrPara;
      paras.AddTail(p);
      p->Serialize(ar);
    }
    ar >> n;
    if (n < 0) AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
    const CTxtAttrChar fresh;  // one look-up of the default font for all records
    for (int i = 0; i < n; ++i) {
      auto* c = new CTxtAttrChar(fresh);
      chars.AddTail(c);
      c->Serialize(ar);
    }
  } catch (...) {
    DeleteAll(paras);
    DeleteAll(chars);
    throw;
  }
  // The editing and the layout rely on the end marker and on one paragraph record per
  // carriage return plus one; a text that lost them is mended rather than trusted.
  if (chars.IsEmpty()) chars.AddTail(new CTxtAttrChar);
  int returns = 0;
  for (POSITION pos = chars.GetHeadPosition(); pos != chars.GetTailPosition();)
    if (static_cast<CTxtAttrChar*>(chars.GetNext(pos))->code == kReturn) ++returns;
  while (paras.GetCount() < returns + 1) paras.AddTail(new CTxtAttrPara);
  while (paras.GetCount() > returns + 1) delete paras.RemoveTail();

  block = readBlock;
  DeleteRecords();
  paraList.AddTail(&paras);
  charList.AddTail(&chars);
  paras.RemoveAll();
  chars.RemoveAll();
}

// ---- queries

int CTxtContent::GetCharCount() const { return charList.GetCount(); }

int CTxtContent::GetParaCount() const { return paraList.GetCount(); }

int CTxtContent::CountReturns(int n) const {
  int count = 0;
  int i = 0;
  for (POSITION pos = charList.GetHeadPosition(); pos && i <= n; ++i)
    if (static_cast<const CTxtAttrChar*>(charList.GetNext(pos))->code == kReturn) ++count;
  return count;
}

POSITION CTxtContent::FindChar(int n) const { return n < 0 ? nullptr : charList.FindIndex(n); }

POSITION CTxtContent::FindPara(int n) const {
  POSITION para = paraList.GetHeadPosition();
  int i = 0;
  for (POSITION pos = charList.GetHeadPosition(); pos && i < n; ++i) {
    if (static_cast<const CTxtAttrChar*>(charList.GetNext(pos))->code == kReturn) {
      POSITION next = para;
      paraList.GetNext(next);
      if (next) para = next;
    }
  }
  return para;
}

void CTxtContent::NormalizeRange(int& first, int& last) const {
  if (last < first) std::swap(first, last);
  // Both ends are kept inside the text: a range wholly past the end (or before the start) would
  // otherwise leave first beyond the last character, with no record to read the style from.
  const int end = GetCharCount() - 1;
  first = std::clamp(first, 0, end);
  last = std::clamp(last, 0, end);
}

int CTxtContent::GetText(int first, int last, char16_t* out) const {
  NormalizeRange(first, last);
  int copied = 0;
  POSITION pos = FindChar(first);
  for (int i = first; i < last && pos; ++i)
    out[copied++] = static_cast<char16_t>(static_cast<const CTxtAttrChar*>(charList.GetNext(pos))->code);
  out[copied] = 0;
  return copied;
}

int CTxtContent::GetAllText(char16_t* out) const { return GetText(0, GetCharCount() - 1, out); }

int CTxtContent::HasValidFonts() const {
  for (POSITION pos = charList.GetHeadPosition(); pos;)
    if (static_cast<const CTxtAttrChar*>(charList.GetNext(pos))->font < 0) return 0;
  return 1;
}

void CTxtContent::MarkFontsUsed() const {
  for (POSITION pos = charList.GetHeadPosition(); pos;)
    FontTableMarkUsed(static_cast<const CTxtAttrChar*>(charList.GetNext(pos))->font);
}

// ---- editing

void CTxtContent::InsertText(const char16_t* text, int& index, CTxtAttrStyle style) {
  if (!text) return;
  index = std::clamp(index, 0, GetCharCount() - 1);
  POSITION p = FindPara(index);
  const POSITION c = FindChar(index);
  for (; *text; ++text) {
    auto* rec = new CTxtAttrChar(style.chr);
    rec->code = *text;
    charList.InsertBefore(c, rec);
    ++index;
    if (*text == kReturn) p = paraList.InsertAfter(p, new CTxtAttrPara(style.para));
  }
}

void CTxtContent::InsertTextRtl(const char16_t* text, int& index, CTxtAttrStyle style) {
  if (!text) return;
  index = std::clamp(index, 0, GetCharCount() - 1);
  POSITION p = FindPara(index);
  POSITION c = FindChar(index);
  const POSITION endMarker = charList.GetTailPosition();
  for (; *text; ++text) {
    auto* rec = new CTxtAttrChar(style.chr);
    rec->code = *text;
    if (rec->flags.direction != 1) {
      charList.InsertBefore(c, rec);
      ++index;
      if (*text == kReturn) p = paraList.InsertAfter(p, new CTxtAttrPara(style.para));
    } else if (*text != kReturn) {
      // Successive characters come out in visual order, the caret staying at the run's left end.
      c = charList.InsertBefore(c, rec);
    } else {
      // The run from the insertion point to the end of the paragraph stays on the first line;
      // what stood to its left moves behind the new carriage return.
      // What stood left of the insertion point, taken before the return goes in (it may go in
      // right there).
      POSITION back = c;
      charList.GetPrev(back);
      POSITION q = c;
      while (q != endMarker && CharAt(charList, q)->code != kReturn) {
        charList.GetNext(q);
        ++index;
      }
      charList.InsertBefore(q, rec);
      c = q;
      ++index;
      p = paraList.InsertAfter(p, new CTxtAttrPara(style.para));
      std::vector<CObject*> moved;  // right to left
      while (back && CharAt(charList, back)->code != kReturn) {
        const POSITION at = back;
        moved.push_back(charList.GetPrev(back));
        charList.RemoveAt(at);
      }
      for (auto it = moved.rbegin(); it != moved.rend(); ++it) charList.InsertBefore(c, *it);
    }
  }
}

void CTxtContent::Delete(int& first, int& last) {
  NormalizeRange(first, last);
  if (first == last) last = first + 1;
  const POSITION p = FindPara(first);
  const POSITION endMarker = charList.GetTailPosition();
  POSITION pos = FindChar(first);
  for (int i = first; i < last && pos && pos != endMarker; ++i) {
    const POSITION at = pos;
    auto* rec = static_cast<CTxtAttrChar*>(charList.GetNext(pos));
    if (rec->code == kReturn) {
      POSITION following = p;
      paraList.GetNext(following);
      if (following) {
        delete paraList.GetAt(following);
        paraList.RemoveAt(following);
      }
    }
    delete rec;
    charList.RemoveAt(at);
  }
  last = first;
}

void CTxtContent::SetStyle(CTxtAttrStyle style, int first, int last) {
  NormalizeRange(first, last);
  block.Apply(style.block);
  const POSITION lastPara = FindPara(last);
  for (POSITION pos = FindPara(first); pos;) {
    const POSITION at = pos;
    CTxtAttrPara& p = *static_cast<CTxtAttrPara*>(paraList.GetNext(pos));
    const double x0 = p.xPos;
    const unsigned alignment0 = p.flags.alignment;
    if (p.maxLength == 0) p.maxLength = block.frameWidth;
    p.Apply(style.para);
    if (block.frameWidth != 0 && std::fabs(p.xPos - x0) < 1e-6 && p.flags.alignment != alignment0)
      RefitInFrame(p, block.frameWidth);
    if (at == lastPara) break;
  }
  const int end = last == GetCharCount() - 1 ? last + 1 : last;
  POSITION pos = FindChar(first);
  for (int i = first; i < end && pos; ++i) static_cast<CTxtAttrChar*>(charList.GetNext(pos))->Apply(style.chr);
}

void CTxtContent::GetStyle(CTxtAttrStyle& style, int first, int last) const {
  NormalizeRange(first, last);
  style.block = block;
  const POSITION firstPara = FindPara(first);
  const POSITION lastPara = FindPara(last);
  style.para = *ParaAt(paraList, firstPara);
  for (POSITION pos = firstPara; pos;) {
    const POSITION at = pos;
    style.para.Intersect(*static_cast<const CTxtAttrPara*>(paraList.GetNext(pos)));
    if (at == lastPara) break;
  }
  POSITION pos = FindChar(first);
  style.chr = *CharAt(charList, pos);
  for (int i = first; i < last && pos; ++i) style.chr.Intersect(*static_cast<const CTxtAttrChar*>(charList.GetNext(pos)));
}

void CTxtContent::Scale(double f) {
  if (!Usable(f)) return;
  const double a = std::fabs(f);
  for (POSITION pos = charList.GetHeadPosition(); pos;) static_cast<CTxtAttrChar*>(charList.GetNext(pos))->height *= a;
  ScaleLayout(paraList, block, a, a);
}

void CTxtContent::ScaleXY(double fx, double fy) {
  if (!Usable(fx) || !Usable(fy)) return;
  const double ax = std::fabs(fx);
  const double ay = std::fabs(fy);
  const double aw = std::fabs(fx / fy);
  for (POSITION pos = charList.GetHeadPosition(); pos;) {
    CTxtAttrChar& c = *static_cast<CTxtAttrChar*>(charList.GetNext(pos));
    c.height *= ay;
    c.width *= aw;
  }
  ScaleLayout(paraList, block, ax, ay);
}

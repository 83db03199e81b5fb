// CParagraphe: the object, its children, owner data, text editing and character boxes.
#include "text/paragraphe.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "curves/courbe.h"
#include "objects/foreignobjects.h"
#include "objects/variable.h"
#include "text/paracharbox.h"
#include "text/recordbytes.h"
#include "text/txtattrstyle.h"
#include "text/txtcontent.h"

// Keeps the paragraph's owned parts in step: the text, the optional user's text behind shown
// variable values, the base and frame curves, the owner bytes and the character boxes. Text calls
// are checked or cut here where needed, then passed on to the CTxtContent, which does the editing.
// No function here lays the text out, so character boxes and glyph box keep describing the last
// layout until a caller runs Recompute. Curves taken in get this paragraph as parent, and the
// setters of mode, curve and point raise flag bit 0, which UpdateBox clears.
IMPLEMENT_SERIAL(CParagraphe, CObDraftaFin, 5 | VERSIONABLE_SCHEMA)

namespace {

CCourbe* NewChildCurve(CParagraphe* owner) {
  auto* curve = new CCourbe;
  curve->SetParent(owner);
  return curve;
}

CCourbe* CloneCurve(CCourbe* source, CParagraphe* owner) {
  if (!source) return nullptr;
  auto* curve = static_cast<CCourbe*>(source->Clone());
  curve->SetParent(owner);
  return curve;
}

// The group, the variables table and the work plate reach paragraphs through these.
struct ParagraphHooks {
  // Registration happens as a side effect of constructing g_hooks during static initialisation.
  // The casts in the hooks are unchecked and rely on the hooks being called for objects of the
  // paragraph kind only.
  ParagraphHooks() {
    ForeignObjectHooks h;
    SetMotionHooks<CParagraphe>(h);
    // ApplyVariables lays the text out again whatever the caller asks.
    h.showRow = [](CObDrafta* ob, CVariable& table, int row, int) {
      static_cast<CParagraphe*>(ob)->ApplyVariables(table, row);
    };
    h.collectNames = [](CObDrafta* ob, CStringList& names) {
      static_cast<CParagraphe*>(ob)->CollectVariableNames(names);
    };
    SetForeignObjectHooks(ForeignKind::kParagraph, h);
  }
};
const ParagraphHooks g_hooks;

}  // namespace

CParagraphe::CParagraphe()
    : m_layoutMode(0),
      m_text(new CTxtContent),
      m_baseCurve(nullptr),
      m_frameCurve(nullptr),
      m_angle(0.0),
      m_variableRow(0),
      m_sourceText(nullptr),
      m_colour(0),
      m_ownerKind(0),
      m_ownerLength(0),
      m_ownerData(nullptr),
      m_charBoxes(nullptr) {
  // Both curves start as empty objects rather than null. The character boxes do stay null until
  // the first layout creates them.
  m_baseCurve = NewChildCurve(this);
  m_frameCurve = NewChildCurve(this);
  m_glyphBox.SetEmpty();
}

CParagraphe::CParagraphe(const CParagraphe& other)
    : CObDraftaFin(other),
      m_layoutMode(other.m_layoutMode),
      m_text(new CTxtContent(*other.m_text)),
      m_baseCurve(nullptr),
      m_frameCurve(nullptr),
      m_point(other.m_point),
      m_angle(other.m_angle),
      m_variableRow(other.m_variableRow),
      m_sourceText(other.m_sourceText ? new CTxtContent(*other.m_sourceText) : nullptr),
      m_colour(other.m_colour),
      m_ownerKind(other.m_ownerKind),
      m_ownerLength(0),
      m_ownerData(nullptr),
      m_glyphBox(other.m_glyphBox),
      m_charBoxes(other.m_charBoxes ? new CParaCharBox(*other.m_charBoxes) : nullptr) {
  m_baseCurve = CloneCurve(other.m_baseCurve, this);
  // A missing frame curve becomes an empty one in the copy, whereas a missing base curve stays
  // missing.
  m_frameCurve = other.m_frameCurve ? CloneCurve(other.m_frameCurve, this) : NewChildCurve(this);
  // SetOwnerData frees the old block first, so the null pointer and zero length set in the
  // initialiser list must be in place before this call.
  SetOwnerData(other.m_ownerLength, other.m_ownerData);
}

CParagraphe::~CParagraphe() {
  delete m_text;
  delete m_sourceText;
  delete m_baseCurve;
  delete m_frameCurve;
  delete[] m_ownerData;
  delete m_charBoxes;
}

CObDrafta* CParagraphe::Clone() { return new CParagraphe(*this); }

// ---------------------------------------------------------------------------- the one child

int CParagraphe::FindChild(CObDrafta* target, CObDrafta** container, int* index) {
  if (!target || target != m_baseCurve) return 0;
  if (container) *container = this;
  if (index) *index = -1;
  return 1;
}

// Maps this paragraph's base curve to the one at the same place in twin. The result is 1 even if
// twin has no base curve, and out is then null.
int CParagraphe::FindCorresponding(CObDrafta* target, CObDrafta* twin, CObDrafta** out) {
  auto* other = dynamic_cast<CParagraphe*>(twin);
  if (!target || target != m_baseCurve || !other) return 0;
  if (out) *out = other->m_baseCurve;
  return 1;
}

CObDrafta* CParagraphe::GetChild(int index) { return index == -1 ? m_baseCurve : nullptr; }

void CParagraphe::SetChild(int index, CObDrafta* child) {
  if (index != -1) return;
  // Only a curve can carry lines; anything else would be taken for one by every layout.
  auto* curve = dynamic_cast<CCourbe*>(child);
  // Null passes this test and leaves the paragraph without a base curve; Recompute then puts an
  // empty one in its place.
  if (child && !curve) return;
  // Unlike SetBaseCurve, this only drops the old pointer, so a caller that still needs the old
  // curve must fetch it with GetChild beforehand.
  m_baseCurve = curve;
  if (curve) curve->SetParent(this);
  SetFlags(GetFlags() | 1);
}

// ------------------------------------------------------------------------ simple settings

void CParagraphe::SetLayoutMode(int mode) {
  m_layoutMode = mode;
  SetFlags(GetFlags() | 1);
}

void CParagraphe::SetBaseCurve(CCourbe* curve) {
  // Without this return, setting the current curve again would delete it and then store the
  // dangling pointer.
  if (curve == m_baseCurve) return;
  delete m_baseCurve;
  m_baseCurve = curve;
  if (curve) curve->SetParent(this);
  SetFlags(GetFlags() | 1);
}

// Moves the point alone; the curves stay where they are, unlike in Translate. In mode 2 the next
// Recompute rebuilds the lines and any frame from the new point.
void CParagraphe::SetPoint(const CVect3D& point) {
  m_point = point;
  SetFlags(GetFlags() | 1);
}

// Replaces an owned curve and never leaves the slot null: a null curve gives a new empty one,
// which is how Recompute clears the base lines in mode 2. Passing the curve already in the slot
// only sets its parent again.
void CParagraphe::TakeCurve(CCourbe*& slot, CCourbe* curve) {
  if (slot != curve) delete slot;
  slot = curve ? curve : new CCourbe;
  slot->SetParent(this);
}

// ------------------------------------------------------------------------------ owner data

void CParagraphe::SetOwnerData(int n, const void* source) {
  delete[] m_ownerData;
  m_ownerData = nullptr;
  m_ownerLength = 0;
  if (n <= 0 || !source) return;
  m_ownerData = new unsigned char[static_cast<size_t>(n)];
  std::memcpy(m_ownerData, source, static_cast<size_t>(n));
  // The length is set last, so if the allocation throws, the paragraph is left with a null block
  // and length 0, which still agree.
  m_ownerLength = n;
}

int CParagraphe::GetOwnerData(int n, void* destination) const {
  if (!destination) return m_ownerLength;
  // With 40 bytes stored, n = 100 copies 40, n = 16 copies 16 and a negative n copies none.
  const int count = std::clamp(n, 0, m_ownerLength);
  if (count > 0) std::memcpy(destination, m_ownerData, static_cast<size_t>(count));
  return count;
}

void RectTextOwnerData::ToBytes(unsigned char out[kSize]) const {
  // The fields fill bytes 0 to 35 (four doubles, then the int32 at 32); clearing first is what
  // makes bytes 36 to 39 zero.
  std::memset(out, 0, kSize);
  RecordPutF64(out, x);
  RecordPutF64(out + 8, y);
  RecordPutF64(out + 16, width);
  RecordPutF64(out + 24, height);
  RecordPutI32(out + 32, parameter);
}

bool RectTextOwnerData::FromBytes(const unsigned char* bytes, int n) {
  if (!bytes || n != kSize) return false;
  x = RecordF64At(bytes);
  y = RecordF64At(bytes + 8);
  width = RecordF64At(bytes + 16);
  height = RecordF64At(bytes + 24);
  parameter = RecordI32At(bytes + 32);
  return true;
}

// ---------------------------------------------------------------------------- text editing

int CParagraphe::GetLength() { return m_text->GetCharCount(); }

int CParagraphe::GetParaCount() { return m_text->GetParaCount(); }

WORD CParagraphe::GetChar(int index) {
  if (index < 0 || index >= m_text->GetCharCount()) return 0;
  const POSITION pos = m_text->FindChar(index);
  if (!pos) return 0;
  return static_cast<WORD>(static_cast<const CTxtAttrChar*>(m_text->charList.GetAt(pos))->code & 0xFFFF);
}

int CParagraphe::GetText(int first, int last, char16_t* out) { return m_text->GetText(first, last, out); }

int CParagraphe::GetAllText(char16_t* out) { return m_text->GetAllText(out); }

void CParagraphe::SetStyle(const CTxtAttrStyle& style, int first, int last) { m_text->SetStyle(style, first, last); }

void CParagraphe::GetStyle(CTxtAttrStyle& out, int first, int last) {
  if (first < 0 || last < -1) return;
  m_text->GetStyle(out, first, last);
}

// In mode 1 the text may hold no more lines than the base curve has contours: the text to
// insert is cut just before its (n + 1)-th carriage return, n being the lines still free.
const char16_t* CParagraphe::CutForMode1(const char16_t* text, char16_t*& owned) {
  owned = nullptr;
  if (m_layoutMode != 1 || !text) return text;
  const int contours = m_baseCurve ? m_baseCurve->GetChildCount() : 0;
  // With 3 contours and 1 text paragraph, n is 2: two carriage returns may go in and the text is
  // cut before the third. If no contour is free, n is 0 or less and the cut falls before the first
  // return.
  const int n = contours - GetParaCount();
  size_t length = 0;
  int returns = 0;
  size_t cut = static_cast<size_t>(-1);
  for (; text[length]; ++length) {
    if (text[length] != 13) continue;
    if (++returns > std::max(n, 0) && cut == static_cast<size_t>(-1)) cut = length;
  }
  if (cut == static_cast<size_t>(-1)) return text;
  // Only a cut text is copied. Otherwise owned stays null and the caller's pointer is returned, so
  // callers can delete owned in both cases.
  owned = new char16_t[cut + 1];
  std::copy(text, text + cut, owned);
  owned[cut] = 0;
  return owned;
}

void CParagraphe::InsertText(const char16_t* text, int& index, CTxtAttrStyle style) {
  if (!text) return;
  char16_t* owned = nullptr;
  const char16_t* cut = CutForMode1(text, owned);
  m_text->InsertText(cut, index, style);
  delete[] owned;
}

void CParagraphe::InsertTextRtl(const char16_t* text, int& index, CTxtAttrStyle style) {
  if (!text) return;
  char16_t* owned = nullptr;
  const char16_t* cut = CutForMode1(text, owned);
  m_text->InsertTextRtl(cut, index, style);
  delete[] owned;
}

void CParagraphe::Delete(int& first, int& last) { m_text->Delete(first, last); }

int CParagraphe::ReplaceWord(int end, const char16_t* oldWord, const char16_t* newWord) {
  if (!oldWord || !newWord) return 0;
  const int oldLength = static_cast<int>(std::char_traits<char16_t>::length(oldWord));
  // For end = 7 and a word of 4 characters, start is 3: characters 3 to 6 are compared, deleted,
  // and the new word goes in at 3.
  int start = end - oldLength;
  // The word must stand where the caller says: replacing whatever else is there would corrupt
  // the text.
  if (start < 0 || end > GetLength() - 1) return 0;
  for (int i = 0; i < oldLength; ++i)
    if (GetChar(start + i) != oldWord[i]) return 0;
  CTxtAttrStyle style;
  // Read before the deletion, while the word's first character still exists.
  m_text->GetStyle(style, start, start);
  // Delete removes one character when both indices are equal, so an empty oldWord must skip it;
  // newWord is then simply inserted at end.
  if (oldLength > 0) {
    int last = end;
    m_text->Delete(start, last);
  }
  InsertText(newWord, start, style);
  return 1;
}

// The user's text behind shown values is stored too: its fonts must be in the table as well, or
// they would be lost on reading.
void CParagraphe::MarkUsedFonts() {
  m_text->MarkFontsUsed();
  if (m_sourceText) m_sourceText->MarkFontsUsed();
}

// -------------------------------------------------------------------------- character boxes

uneBoite* CParagraphe::GetCharBox(int i) {
  if (!m_charBoxes || i < 0 || i >= m_charBoxes->GetCount()) return nullptr;
  return m_charBoxes->GetBox(i);
}

void CParagraphe::GetCharCorners(int i, CVect3D* corners) {
  if (!corners) return;
  for (int k = 0; k < 4; ++k) GetCharCorner(corners[k], i, k);
}

void CParagraphe::GetCharCorner(CVect3D& out, int i, int k) {
  if (!m_charBoxes || i < 0 || i >= m_charBoxes->GetCount() || k < 0 || k > 3) {
    out = CVect3D();
    return;
  }
  m_charBoxes->GetCorner(out, i, k);
}

#include "objects/braille.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "afx/carchive.h"
#include "afx/collections.h"
#include "afx/exceptions.h"
#include "curves/courbe.h"
#include "document/docfile.h"
#include "objects/contentsowner.h"
#include "objects/exportwriter.h"
#include "objects/zone.h"
#include "shell/workspaceflags.h"
#include "text/fontengine.h"
#include "text/fonttable.h"
#include "text/paragraphe.h"
#include "win/codepage.h"

IMPLEMENT_SERIAL(CObBraille, CObDraftaFin, VERSIONABLE_SCHEMA | 3)

namespace {

constexpr UINT kSchema = 3;
constexpr int kLayoutFrame = 2;
constexpr COLORREF kRed = 0x0000FF;

// The Braille block is laid out where it is asked to be: the material limit, which fits moved
// texts into the material, is off while the object moves its paragraphs.
class MaterialLimitOff {
 public:
  MaterialLimitOff() : m_saved(g_nMaterialLimit) { g_nMaterialLimit = 0; }
  ~MaterialLimitOff() { g_nMaterialLimit = m_saved; }
  MaterialLimitOff(const MaterialLimitOff&) = delete;
  MaterialLimitOff& operator=(const MaterialLimitOff&) = delete;

 private:
  int m_saved;
};

// The text as the layout receives it: through the Windows-1252 code page, as it is stored.
std::u16string AnsiText(const CString& text) {
  return qv::Utf8ToUtf16(qv::Cp1252ToUtf8(qv::Utf8ToCp1252(text.Utf8())));
}

// A paragraph in layout mode 2 holding the text in the style, its point at p, laid out.
std::unique_ptr<CParagraphe> FramedText(const CString& text, const CTxtAttrStyle& style, const CVect3D& p) {
  auto paragraph = std::make_unique<CParagraphe>();
  paragraph->SetLayoutMode(kLayoutFrame);
  paragraph->SetPoint(p);
  paragraph->SetStyle(style, 0, 0);
  const std::u16string units = AnsiText(text);
  int index = 0;
  paragraph->InsertTextRtl(units.c_str(), index, style);
  paragraph->Recompute();
  paragraph->RefreshBox();
  return paragraph;
}

// Moves a laid-out paragraph and lays it out again.
void Shift(CParagraphe& paragraph, double dx, double dy) {
  {
    MaterialLimitOff off;
    paragraph.Translate(dx, dy, 0);
  }
  paragraph.Recompute();
  paragraph.RefreshBox();
}

bool IsEmptyBox(const CCube3D& box) { return !(box.GetMin().x <= box.GetMax().x && box.GetMin().y <= box.GetMax().y); }

// The Braille block with its base line, under which the printed line goes (a frameless text's own
// box is its characters' alone: the printed line would touch the lowest dots).
CCube3D BlockBox(CParagraphe& paragraph) {
  CCube3D box = *paragraph.GetBoxPtr();
  if (CCourbe* base = paragraph.GetBaseCurve(); base && base->GetChildCount() > 0) {
    base->RefreshBox();
    CCube3D merged;
    merged.Union(box, *base->GetBoxPtr());
    box = merged;
  }
  return box;
}

// Each glyph outline (and underline band) of a paragraph as a new curve in the group. The layout
// also hands over the empty outlines of blanks and of the end marker: they are no outline.
struct GlyphCopy {
  CZone* group;
  COLORREF colour;
};
void CopyGlyph(CCourbe* curve, CVect3D*, int, void* context) {
  if (!curve || curve->GetChildCount() == 0) return;
  auto* copy = static_cast<GlyphCopy*>(context);
  auto* glyph = static_cast<CCourbe*>(curve->Clone());
  glyph->SetColor(copy->colour);
  copy->group->AddChild(glyph);
}

// Stored strings: a length, then that many Windows-1252 bytes.
void StoreString(CArchive& ar, const CString& text) {
  const std::string bytes = qv::Utf8ToCp1252(text.Utf8());
  ar << static_cast<int>(bytes.size());
  if (!bytes.empty()) ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

// Schema 1 kept exactly 4 bytes of a non-empty string, whatever its length, cut at the first 0.
CString LoadString(CArchive& ar, UINT schema) {
  int length = 0;
  ar >> length;
  if (length < 0) AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
  if (length == 0) return CString();
  const size_t size = schema == 1 ? 4 : static_cast<size_t>(length);
  // Read as the bytes arrive: a length larger than the data allocates no more than the data.
  std::string bytes;
  constexpr size_t kChunk = 1u << 16;
  while (bytes.size() < size) {
    const size_t at = bytes.size();
    const size_t want = std::min(kChunk, size - at);
    bytes.resize(at + want);
    if (ar.Read(bytes.data() + at, static_cast<UINT>(want)) != want)
      AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  }
  if (schema == 1) bytes.resize(bytes.find('\0') == std::string::npos ? bytes.size() : bytes.find('\0'));
  return CString(qv::Cp1252ToUtf8(bytes));
}

// The style and the paragraph are stored with their fonts: a save marks them.
struct BrailleFontMarker {
  BrailleFontMarker() {
    SetFontMarker("CObBraille", [](CObDrafta* ob) { static_cast<CObBraille*>(ob)->MarkUsedFonts(); });
  }
};
const BrailleFontMarker g_fontMarker;

}  // namespace

CObBraille::CObBraille()
    : m_contents(nullptr),
      m_paragraph(nullptr),
      m_printedColour(kRed),
      m_mode(1),
      m_printedFactor(0.5),
      m_generated(0),
      m_frozen(0),
      m_frameMargin(0.0),
      m_reserved1(0),
      m_frameFlag(1),
      m_reserved2(8),
      m_colour(0) {
  m_simple = 0;
}

CObBraille::CObBraille(const CObBraille& other)
    : CObDraftaFin(other),
      m_contents(nullptr),
      m_paragraph(nullptr),
      m_printedColour(other.m_printedColour),
      m_mode(other.m_mode),
      m_printedFactor(other.m_printedFactor),
      m_generated(other.m_generated),
      m_frozen(other.m_frozen),
      m_frameMargin(other.m_frameMargin),
      m_text(other.m_text),
      m_brailleText(other.m_brailleText),
      m_textCopy(other.m_textCopy),
      m_reserved1(other.m_reserved1),
      m_frameFlag(other.m_frameFlag),
      m_reserved2(other.m_reserved2),
      m_colour(other.m_colour),
      m_style(other.m_style),
      m_position(other.m_position) {
  m_contents = CloneContents(other.m_contents, this);
  if (other.m_paragraph) {
    m_paragraph = static_cast<CParagraphe*>(other.m_paragraph->Clone());
    m_paragraph->SetParent(this);
  }
}

CObBraille::~CObBraille() {
  delete m_contents;
  delete m_paragraph;
}

// ------------------------------------------------------------------------------ stored form

void CObBraille::Serialize(CArchive& ar) {
  UINT schema = kSchema;
  if (ar.IsLoading()) {
    schema = ar.GetObjectSchema();
    if (schema == 0xFFFFFFFFu) schema = kSchema;  // read inline: the current layout
  }
  CObDraftaFin::Serialize(ar);
  if (ar.IsStoring()) {
    ar << (m_paragraph ? 1 : 0);
    if (m_paragraph) ar.WriteObject(m_paragraph);
    ar << (m_contents ? 1 : 0);
    if (m_contents) ar.WriteObject(m_contents);
    ar << m_generated;
    StoreString(ar, m_text);
    StoreString(ar, m_brailleText);
    ar << m_reserved1 << m_frameFlag << m_reserved2 << static_cast<int>(m_colour);
    m_style.Serialize(ar);
    ar << m_position.x << m_position.y << m_position.z;
    ar << m_frozen << static_cast<int>(m_printedColour) << m_mode << m_frameMargin << m_printedFactor;
    StoreString(ar, m_textCopy);
    return;
  }

  // A layout this program does not know cannot be skipped: whatever follows would be read out
  // of step.
  if (schema < 1 || schema > kSchema) AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
  // Read into new values; the object takes them only once everything arrived.
  auto readPresent = [&]() {
    int present = 0;
    ar >> present;
    if (present != 0 && present != 1) AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
    return present == 1;
  };
  std::unique_ptr<CParagraphe> paragraph;
  if (readPresent()) paragraph.reset(static_cast<CParagraphe*>(ReadOwnedObject(ar, RUNTIME_CLASS(CParagraphe))));
  std::unique_ptr<CZone> contents;
  if (readPresent()) contents.reset(static_cast<CZone*>(ReadOwnedObject(ar, RUNTIME_CLASS(CZone))));
  int generated = 0, reserved1 = 0, frameFlag = 0, reserved2 = 0, colour = 0;
  ar >> generated;
  CString text = LoadString(ar, schema);
  CString brailleText = LoadString(ar, schema);
  ar >> reserved1 >> frameFlag >> reserved2 >> colour;
  CTxtAttrStyle style;
  style.Serialize(ar);
  CVect3D position;
  int frozen = 0, printedColour = 0, mode = 0;
  double margin = 0.0, factor = 0.0;
  ar >> position.x >> position.y >> position.z >> frozen >> printedColour >> mode >> margin >> factor;
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z) ||
      !std::isfinite(margin) || !std::isfinite(factor))
    AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName);
  CString textCopy = schema >= 3 ? LoadString(ar, schema) : m_textCopy;

  delete m_paragraph;
  m_paragraph = paragraph.release();
  if (m_paragraph) m_paragraph->SetParent(this);
  delete m_contents;
  m_contents = contents.release();
  if (m_contents) m_contents->SetParent(this);
  m_generated = generated;
  m_text = text;
  m_brailleText = brailleText;
  m_reserved1 = reserved1;
  m_frameFlag = frameFlag;
  m_reserved2 = reserved2;
  m_colour = static_cast<COLORREF>(colour);
  m_style = style;
  m_position = position;
  m_frozen = frozen;
  m_printedColour = static_cast<COLORREF>(printedColour);
  m_mode = mode;
  m_frameMargin = margin;
  m_printedFactor = factor;
  m_textCopy = textCopy;
}

// ------------------------------------------------------------------------- object interface

void CObBraille::Translate(double dx, double dy, double dz) {
  if (m_paragraph) {
    MaterialLimitOff off;
    m_paragraph->Translate(dx, dy, dz);
    SetFlags(1);
  }
  if (m_contents) {
    m_contents->Translate(dx, dy, dz);
    SetFlags(1);
  }
  m_position.x += dx;
  m_position.y += dy;
  m_position.z += dz;
}

int CObBraille::FindChild(CObDrafta* target, CObDrafta** container, int* index) {
  return ContentsFindChild(this, m_contents, target, container, index);
}

int CObBraille::FindCorresponding(CObDrafta* target, CObDrafta* twin, CObDrafta** out) {
  return ContentsFindCorresponding(m_contents, target, twin, out);
}

CObDrafta* CObBraille::GetChild(int index) { return ContentsGetChild(m_contents, index); }

void CObBraille::SetChild(int index, CObDrafta* child) { ContentsSetChild(this, m_contents, index, child); }

void CObBraille::MarkUsedFonts() {
  FontTableMarkUsed(m_style.chr.font);
  if (m_paragraph) m_paragraph->MarkUsedFonts();
}

void CObBraille::CollectColors(CPtrList& colours) { AddColorOnce(colours, m_colour); }

void CObBraille::UpdateBox() {
  ContentsBox(m_contents, m_box);
  CObDraftaFin::UpdateBox();
}

void CObBraille::Export(CExportWriter& writer) {
  if (writer.IsAborted()) return;
  // The stored contents are set aside while the group for the writer is built, and come back
  // however the export ends.
  struct SetAside {
    CObBraille& b;
    CZone* stored;
    ~SetAside() { b.m_contents = stored; }
  } aside{*this, m_contents};
  m_contents = nullptr;
  CZone group;
  group.SetParent(this);
  m_generated = BuildBrailleParagraph();
  if (m_generated) AddBrailleCells(group);
  group.SetFlags(1);
  group.RefreshBox();
  group.Export(writer);
}

// ------------------------------------------------------------------------------ text and build

void CObBraille::SetText(CString& text) {
  text.Replace("\r\n", "\r");
  m_text = text;
  m_textCopy = text;
  m_generated = 0;
}

void CObBraille::GetText(CString& out, bool crlf) const {
  out = m_text;
  if (crlf) out.Replace("\r", "\r\n");
}

int CObBraille::BuildBrailleParagraph() {
  delete m_paragraph;
  m_paragraph = nullptr;
  if (m_brailleText.IsEmpty()) return 0;
  std::unique_ptr<CParagraphe> paragraph = FramedText(m_brailleText, m_style, m_position);
  // Centred horizontally on the position, the block's top where its base was. A text that laid
  // out nothing stays where it is.
  const CCube3D box = *paragraph->GetBoxPtr();
  if (!IsEmptyBox(box)) {
    const double w = box.GetMax().x - box.GetMin().x, h = box.GetMax().y - box.GetMin().y;
    Shift(*paragraph, -w / 2, h / 2);
  }
  m_paragraph = paragraph.release();
  m_paragraph->SetParent(this);
  return 1;
}

int CObBraille::BuildWithPrintedLine() {
  if (!BuildBrailleParagraph()) return 0;
  // The printed line: the Braille style at the printed height, in "Arial", aligned left with
  // proportional line spacing.
  CTxtAttrStyle printed = m_style;
  printed.chr.height = m_style.chr.height * m_printedFactor;
  printed.chr.font = FontFindByName("Arial");
  printed.para.flags.alignment = 0;
  printed.para.flags.lineSpacingMode = 1;
  printed.para.lineSpacing = 0.75;
  const CCube3D b = BlockBox(*m_paragraph);
  std::unique_ptr<CParagraphe> line =
      FramedText(m_text, printed, CVect3D(b.GetMin().x, b.GetMin().y, b.GetMax().z));
  line->SetColor(m_printedColour);
  line->Recompute();
  line->RefreshBox();
  Shift(*line, 0, b.GetMin().y - b.GetMax().y);
  if (!m_contents) m_contents = new CZone;
  GlyphCopy copy{m_contents, m_printedColour};
  line->EnumGlyphs(CopyGlyph, &copy);
  m_contents->SetParent(this);
  m_contents->RefreshBox();
  return 1;
}

void CObBraille::AddBrailleCells(CZone& group) {
  GlyphCopy copy{&group, m_colour};
  m_paragraph->EnumGlyphs(CopyGlyph, &copy);
  if (m_frameFlag != 1) return;
  const CCube3D b = *m_paragraph->GetBoxPtr();
  const double m = m_frameMargin, z = b.GetMin().z;
  const double x0 = b.GetMin().x - m, y0 = b.GetMin().y - m, x1 = b.GetMax().x + m, y1 = b.GetMax().y + m;
  const CVect3D corners[5] = {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, {x0, y0, z}};
  auto* frame = new CCourbe;
  frame->AddPolyline(corners, 5);
  frame->SetColor(m_colour);
  group.AddChild(frame);
}

int CObBraille::Regenerate() {
  if (m_frozen) return m_generated;
  m_brailleText = m_text;
  delete m_paragraph;
  m_paragraph = nullptr;
  delete m_contents;
  m_contents = nullptr;
  m_generated = m_mode ? BuildWithPrintedLine() : BuildBrailleParagraph();
  if (m_generated) {
    if (!m_contents) m_contents = new CZone;
    AddBrailleCells(*m_contents);
    m_contents->SetParent(this);
    m_contents->RefreshBox();
  }
  SetFlags(1);
  return m_generated;
}

// CParagraphe: recompute, box, transforms, glyph walks (drawing, export, contour counts).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <typeinfo>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/exportwriter.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/workspaceflags.h"
#include "text/fontengine.h"
#include "text/glyphplace.h"
#include "text/paracharbox.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "text/txtcontent.h"
#include "text/ttfont.h"
#include "text/txtline.h"
#include "ui/document.h"

namespace {

// What the recompute's glyph walk fills: the cell of each enumerated character goes to the
// character it belongs to, so that a line without a contour (whose characters are not
// enumerated) leaves zero boxes for its own characters and does not shift the later ones.
struct RecomputeWalk {
  CParaCharBox* boxes;
  CCube3D* glyphBox;
  int next;  // the character of the next glyph
};

void CollectGlyphBox(const CCube3D* box, const CVect3D* corners, void* context) {
  auto* walk = static_cast<RecomputeWalk*>(context);
  const int i = walk->next++;
  if (i >= 0 && i < walk->boxes->GetCount()) {
    // As SetCorner for each corner in turn: the box's z is the last corner's.
    uneBoite* b = walk->boxes->GetBox(i);
    for (int c = 0; c < 4; ++c) {
      b->corners[c][0] = static_cast<float>(corners[c].x);
      b->corners[c][1] = static_cast<float>(corners[c].y);
    }
    b->z = static_cast<float>(corners[3].z);
  }
  // The union reads both boxes before it writes: it may write over one of them.
  if (box) walk->glyphBox->Union(*walk->glyphBox, *box);
}

// The walk of each line's glyph boxes, its characters' boxes found from the count of characters
// of the lines before it.
void CollectGlyphBoxes(CTxtContent& text, RecomputeWalk& walk) {
  if (!text.lineList) return;
  int index = 0;
  for (POSITION pos = text.lineList->GetHeadPosition(); pos;) {
    auto* line = static_cast<CTxtLine*>(text.lineList->GetNext(pos));
    walk.next = index;
    line->EnumGlyphBoxes(CollectGlyphBox, &walk);
    index += line->GetCharCount();
  }
}

// Whether the N bytes at a and b are the same, N a multiple of 8: compared in place, word by
// word, rather than by a library call for each record of a text.
template <size_t N>
bool SameBytes(const void* a, const void* b) {
  static_assert(N % 8 == 0);
  const auto* p = static_cast<const unsigned char*>(a);
  const auto* q = static_cast<const unsigned char*>(b);
  std::uint64_t diff = 0;
  for (size_t i = 0; i < N; i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, p + i, 8);
    std::memcpy(&y, q + i, 8);
    diff |= x ^ y;
  }
  return diff == 0;
}

// The lines of the last layout made on this thread, fitted to their contours, kept for the glyph
// walk that mostly follows it (a text is drawn once it has been laid out). They are walked again
// only while everything they were made from is as it was: the characters, the paragraph records
// and the block record byte for byte (the layout's own outputs in them included), the layout mode, the base curve's
// contours and their lengths, and fonts that no edit reaches (TrueType records) under an unchanged
// font list. Anything else lays the text out afresh.
class KeptLayout {
 public:
  // Longer texts are not kept: their lines and copy would hold too much memory between layouts.
  static constexpr int kKeptLayoutChars = 1 << 16;

  ~KeptLayout() {
    // At thread exit the lines go straight back to the heap.
    if (!m_lines) return;
    for (POSITION pos = m_lines->GetHeadPosition(); pos;) delete static_cast<CTxtLine*>(m_lines->GetNext(pos));
    delete m_lines;
  }

  // Takes the content's lines, or frees them when they cannot be kept.
  void Keep(CTxtContent& text, CCourbe* base, int mode) {
    Drop();
    if (!text.lineList || !base || text.charList.GetCount() > kKeptLayoutChars || !Snapshot(text)) {
      text.FreeLines();
      return;
    }
    m_lines = text.lineList;
    text.lineList = nullptr;
    m_base = base;
    m_mode = mode;
    m_fonts = FontRegistryGeneration();
  }

  // The kept lines when they are those a fresh layout of the text on base would give; the caller
  // hands them back through Return.
  CObList* Take(CTxtContent& text, CCourbe* base, int mode) {
    if (!m_lines || base != m_base || mode != m_mode || FontRegistryGeneration() != m_fonts) return nullptr;
    if (!Same(text) || !Fitted(base)) return nullptr;
    CObList* lines = m_lines;
    m_lines = nullptr;
    m_taken = m_serial;
    return lines;
  }

  // Lets the kept lines go back to the thread's lines. A layout about to replace them calls it
  // first: its lines then reuse the very memory the kept ones (last walked, likely still in the
  // cache) held, rather than that of the layout before.
  void Drop() {
    FreeTxtLines(m_lines);
    ++m_serial;
  }

  // Lines given by Take: kept again unless another layout was kept meanwhile.
  void Return(CObList* lines) {
    if (!m_lines && m_taken == m_serial) {
      m_lines = lines;
    } else {
      FreeTxtLines(lines);
    }
  }

 private:
  bool Snapshot(CTxtContent& text) {
    m_charCount = text.charList.GetCount();
    m_paraCount = text.paraList.GetCount();
    // Every byte is written below: the room kept from the last copy needs no clearing.
    m_chars.resize(static_cast<size_t>(m_charCount) * sizeof(CTxtAttrChar));
    m_paras.resize(static_cast<size_t>(m_paraCount) * sizeof(CTxtAttrPara));
    unsigned char* at = m_chars.data();
    int font = -1;
    bool first = true;
    for (POSITION pos = text.charList.GetHeadPosition(); pos;) {
      const auto* c = static_cast<const CTxtAttrChar*>(text.charList.GetNext(pos));
      if (first || c->font != font) {
        CFontEngine* record = FontGetRecord(c->font);
        if (!record || typeid(*record) != typeid(CGdiFontEngine)) return false;
        font = c->font;
        first = false;
      }
      std::memcpy(at, static_cast<const void*>(c), sizeof(CTxtAttrChar));
      at += sizeof(CTxtAttrChar);
    }
    at = m_paras.data();
    for (POSITION pos = text.paraList.GetHeadPosition(); pos; at += sizeof(CTxtAttrPara))
      std::memcpy(at, static_cast<const void*>(text.paraList.GetNext(pos)), sizeof(CTxtAttrPara));
    // The block record too: building the lines reads the frame's width from it.
    std::memcpy(&m_block, &text.block, sizeof m_block);
    return true;
  }

  bool Same(CTxtContent& text) const {
    if (text.charList.GetCount() != m_charCount || text.paraList.GetCount() != m_paraCount) return false;
    if (std::memcmp(&text.block, &m_block, sizeof m_block) != 0) return false;
    const unsigned char* at = m_chars.data();
    for (POSITION pos = text.charList.GetHeadPosition(); pos; at += sizeof(CTxtAttrChar))
      if (!SameBytes<sizeof(CTxtAttrChar)>(text.charList.GetNext(pos), at)) return false;
    at = m_paras.data();
    for (POSITION pos = text.paraList.GetHeadPosition(); pos; at += sizeof(CTxtAttrPara))
      if (!SameBytes<sizeof(CTxtAttrPara)>(text.paraList.GetNext(pos), at)) return false;
    return true;
  }

  // Each line on the contour a fit to base would give it, whose length it took.
  bool Fitted(CCourbe* base) const {
    const int n = base->GetChildCount();
    int i = 0;
    for (POSITION pos = m_lines->GetHeadPosition(); pos; ++i) {
      const auto* line = static_cast<const CTxtLine*>(m_lines->GetNext(pos));
      CContour* contour = i < n ? base->GetContour(i) : nullptr;
      if (line->contour != contour) return false;
      if (contour && !(contour->GetLength() == line->para.maxLength)) return false;
    }
    return true;
  }

  CObList* m_lines = nullptr;
  std::vector<unsigned char> m_chars, m_paras;
  int m_charCount = 0, m_paraCount = 0;
  unsigned char m_block[sizeof(CTxtAttrBlock)] = {};
  CCourbe* m_base = nullptr;
  int m_mode = -1;
  unsigned m_fonts = 0;
  unsigned m_serial = 0, m_taken = 0;
};

thread_local KeptLayout t_keptLayout;

bool IsDefinedLength(double v) { return std::isfinite(v) && v != 0.0 && std::fabs(v) < 1e29; }

// The Dravenmark mode of the program (the simplified engraving workspace).
bool DravenmarkMode() {
  auto hook = DocServices().isSimplifiedMode;
  return hook && hook();
}

}  // namespace

void CParagraphe::Recompute() {
  // A caller may have taken the base curve away (SetBaseCurve(nullptr)): lay out on nothing.
  if (!m_baseCurve) TakeCurve(m_baseCurve, nullptr);
  // This layout's lines are kept in place of the last ones (FitAndCollectBoxes).
  t_keptLayout.Drop();
  m_text->BuildLines();
  if (m_layoutMode == 2) {
    TakeCurve(m_baseCurve, nullptr);
    m_text->LayoutInFrame(m_baseCurve, m_point.x, m_point.y, m_point.z);
    m_baseCurve->RotateContours(m_angle, m_point);
    m_baseCurve->RefreshBox();
    // The frame's size is a block attribute: read there, not by intersecting the style of every
    // character at each layout.
    const double w = m_text->block.frameWidth;
    const double h = m_text->block.frameHeight;
    if (IsDefinedLength(w) && IsDefinedLength(h)) {
      auto* frame = new CCourbe;
      const double x = m_point.x, y = m_point.y, z = m_point.z;
      frame->MoveTo(CVect3D(x, y, z));
      frame->LineTo(CVect3D(x + w, y, z), 0);
      frame->LineTo(CVect3D(x + w, y + h, z), 0);
      frame->LineTo(CVect3D(x, y + h, z), 0);
      frame->LineTo(CVect3D(x, y, z), 0);
      frame->ClosePath();
      frame->RotateContours(m_angle, m_point);
      TakeCurve(m_frameCurve, frame);
      m_frameCurve->RefreshBox();
    }
  }
  FitAndCollectBoxes();

  SetFlags(GetFlags() | 1);
  RefreshParentBox();
}

void CParagraphe::RefreshParentBox() {
  CObDrafta* parent = GetParent();
  if (parent && !parent->IsKindOf(RUNTIME_CLASS(CZone))) {
    parent->SetFlags(parent->GetFlags() | 1);
    parent->RefreshBox();
  }
}

void CParagraphe::FitAndCollectBoxes() {
  m_text->FitToContours(m_baseCurve, m_layoutMode == 1 ? 1 : 0);

  if (!m_charBoxes) m_charBoxes = new CParaCharBox;
  m_charBoxes->SetCount(GetLength());
  m_glyphBox.SetEmpty();
  RecomputeWalk walk{m_charBoxes, &m_glyphBox, 0};
  // Only the boxes of the outlines are kept: the walk computes them without building the curves.
  CollectGlyphBoxes(*m_text, walk);
  // Kept for the glyph walk that usually follows.
  t_keptLayout.Keep(*m_text, m_baseCurve, m_layoutMode);
}

void CParagraphe::UpdateBox() {
  m_box.SetEmpty();
  // A line text without a frame is as large as its characters: its base line runs over the
  // length the line may take (up to the material's edge), which is no part of the text. An empty
  // text keeps its base line, so that it has a place. In the Dravenmark mode the base line is
  // left out even then.
  bool withBase = true;
  if (m_layoutMode == 2 && m_text->block.frameWidth == 0.0 && (DravenmarkMode() || !m_glyphBox.IsEmptyXY()))
    withBase = false;
  CCube3D merged;
  if (m_baseCurve) {
    m_baseCurve->RefreshBox();
    if (withBase && m_baseCurve->GetChildCount() > 0) {
      merged.Union(m_box, *m_baseCurve->GetBoxPtr());
      m_box = merged;
    }
  }
  if (m_frameCurve) {
    m_frameCurve->RefreshBox();
    if (m_frameCurve->GetChildCount() > 0) {
      merged.Union(m_box, *m_frameCurve->GetBoxPtr());
      m_box = merged;
    }
  }
  merged.Union(m_box, m_glyphBox);
  m_box = merged;
  m_flags = 0;
}

// --------------------------------------------------------------------------------- transforms

void CParagraphe::Translate(double dx, double dy, double dz) {
  m_point.x += dx;
  m_point.y += dy;
  m_point.z += dz;
  if (m_baseCurve) m_baseCurve->Translate(dx, dy, dz);
  if (m_frameCurve) m_frameCurve->Translate(dx, dy, dz);
  Recompute();
  FitToWorkBox();
  SetFlags(GetFlags() | 1);
}

void CParagraphe::FitToWorkBox() {
  if (!g_nMaterialLimit || m_layoutMode == 1 || !m_baseCurve) return;
  if (m_text->block.frameWidth != 0.0) return;
  auto view = DocServices().activeView;
  CView* active = view ? view() : nullptr;
  auto* doc = active ? dynamic_cast<CDraftaDoc*>(active->GetDocument()) : nullptr;
  CTravail* root = doc ? doc->GetTravail() : nullptr;
  CSupport* material = root ? root->GetSupport() : nullptr;
  if (!material) return;
  CCube3D box;
  material->GetWorkBox(box);
  m_text->ClampToBox(box, m_point, m_angle, m_baseCurve);
  // The clamp moves end points in place: the contours' boxes are out of date.
  for (int i = 0; i < m_baseCurve->GetChildCount(); ++i)
    if (CObDrafta* contour = m_baseCurve->GetChild(i)) contour->SetFlags(contour->GetFlags() | 1);
  m_baseCurve->SetFlags(m_baseCurve->GetFlags() | 1);
  // The glyphs are now drawn along the shortened lines: the character boxes and the glyph box
  // follow them, or the object's box, the cursor and hit-testing would stay where the text was
  // before the clamp until the next edit.
  m_text->BuildLines();
  FitAndCollectBoxes();
  SetFlags(GetFlags() | 1);
  RefreshParentBox();
}

void CParagraphe::Scale(double factor, const CVect3D& centre) {
  m_point.x = centre.x + (m_point.x - centre.x) * factor;
  m_point.y = centre.y + (m_point.y - centre.y) * factor;
  if (m_baseCurve) m_baseCurve->Scale(factor, centre);
  if (m_frameCurve) m_frameCurve->Scale(factor, centre);
  if (factor != 0.0) {
    m_text->Scale(factor);
    // The user's text behind shown variable values keeps the same size as what is shown.
    if (m_sourceText) m_sourceText->Scale(factor);
  }
  Recompute();
  SetFlags(GetFlags() | 1);
}

void CParagraphe::ScaleAxes(double sx, double sy, double sz, const CVect3D& centre) {
  m_point.x = centre.x + (m_point.x - centre.x) * sx;
  m_point.y = centre.y + (m_point.y - centre.y) * sy;
  if (m_baseCurve) m_baseCurve->ScaleContours(sx, sy, sz, centre);
  if (m_frameCurve) m_frameCurve->ScaleContours(sx, sy, sz, centre);
  // The stretch along the text's own axes: the lengths of the text's unit vectors once scaled.
  // (At a quarter turn these are the two factors swapped; at other angles a plain rotation of
  // the factors would give 0 for one axis of a uniform scale.)
  const double c = std::cos(m_angle), s = std::sin(m_angle);
  const double fx = std::hypot(sx * c, sy * s);
  const double fy = std::hypot(sx * s, sy * c);
  if (fx != 0.0 && fy != 0.0) {
    m_text->ScaleXY(fx, fy);
    if (m_sourceText) m_sourceText->ScaleXY(fx, fy);
  }
  Recompute();
  SetFlags(GetFlags() | 1);
}

void CParagraphe::Rotate(double a, const CVect3D& centre) {
  const double c = std::cos(a), s = std::sin(a);
  const double x = m_point.x - centre.x, y = m_point.y - centre.y;
  m_point.x = centre.x + x * c - y * s;
  m_point.y = centre.y + x * s + y * c;
  if (m_baseCurve) m_baseCurve->RotateContours(a, centre);
  if (m_frameCurve) m_frameCurve->RotateContours(a, centre);
  m_angle += a;
  if (std::cos(m_angle) == 1.0) m_angle = 0.0;
  Recompute();
  SetFlags(GetFlags() | 1);
}

// ------------------------------------------------------------------------------ glyph walks

void CParagraphe::EnumGlyphs(GlyphSink sink, void* context) {
  if (!sink) return;
  if (m_baseCurve) {
    if (CObList* lines = t_keptLayout.Take(*m_text, m_baseCurve, m_layoutMode)) {
      // Handed back however the walk ends.
      struct Back {
        CObList* lines;
        ~Back() { t_keptLayout.Return(lines); }
      } back{lines};
      CCourbe work;
      EnumLinesGlyphs(lines, sink, context, &work);
      return;
    }
  }
  CCourbe empty;
  CCourbe* base = m_baseCurve ? m_baseCurve : &empty;
  m_text->BuildLines();
  m_text->FitToContours(base, m_layoutMode == 1 ? 1 : 0);
  CCourbe work;
  m_text->EnumGlyphs(sink, context, &work);
  m_text->FreeLines();
}

namespace {
void CountGlyphContours(CCourbe* curve, CVect3D*, int, void* context) {
  if (!curve) return;
  ContourCounts counts;
  curve->CountContours(counts);
  auto* total = static_cast<ContourCounts*>(context);
  total->closed += counts.closed;
  total->open += counts.open;
}

void ExportGlyph(CCourbe* curve, CVect3D*, int, void* context) {
  auto* writer = static_cast<CExportWriter*>(context);
  if (curve && !writer->IsAborted()) curve->Export(*writer);
}
}  // namespace

ContourCounts& CParagraphe::CountContours(ContourCounts& out) {
  ContourCounts total;
  EnumGlyphs(CountGlyphContours, &total);
  out = ContourCounts{1, total.closed, total.open};
  return out;
}

void CParagraphe::CollectColors(CPtrList& colours) {
  for (POSITION pos = m_text->charList.GetHeadPosition(); pos;) {
    const auto* c = static_cast<const CTxtAttrChar*>(m_text->charList.GetNext(pos));
    AddColorOnce(colours, static_cast<COLORREF>(c->colour));
  }
}

void CParagraphe::SetColor(COLORREF colour) {
  CTxtAttrStyle style;
  style.SetUndefined();
  style.chr.colour = static_cast<int>(colour);
  m_text->SetStyle(style, 0, GetLength());
  // The user's text behind shown variable values takes the colour too, or it would come back
  // in the old one.
  if (m_sourceText) m_sourceText->SetStyle(style, 0, m_sourceText->GetCharCount());
  m_colour = static_cast<int>(colour);
  SetFlags(GetFlags() | 1);
}

void CParagraphe::Export(CExportWriter& writer) {
  if (writer.IsAborted()) return;
  EnumGlyphs(ExportGlyph, &writer);
}

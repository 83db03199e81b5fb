// CParagraphe: storage. The current layout (schema 5) is written and read; the older layouts
// (schemas 1 to 4), whose stored form begins with a container of character objects, are read
// through CLegacyParagraphe and converted. Loading reads everything into new parts first and
// takes them only once the whole paragraph has arrived, so a damaged archive leaves the
// paragraph as it was.
#include <cmath>
#include <memory>
#include <vector>

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "curves/courbe.h"
#include "objects/loadedschema.h"
#include "text/caractere.h"
#include "text/fontengine.h"
#include "text/legacyparagraphe.h"
#include "text/paracharbox.h"
#include "text/paragraphe.h"
#include "text/recordbytes.h"
#include "text/txtattrstyle.h"
#include "text/txtcontent.h"

namespace {

constexpr UINT kSchema = 5;
CLoadedSchema g_paragraphSchema(kSchema);

// Objects read from an older layout and not kept (the reading aid with its character objects,
// the discarded items). The archive's map still knows them until the end of the load, and a
// later record of a damaged file may refer back to one of them: they stay alive, to be refused
// as a second owner rather than read after being freed, until the next load begins (the schema
// caches are cleared for every load).
std::vector<std::unique_ptr<CObject>>& Discarded() {
  static std::vector<std::unique_ptr<CObject>> objects;
  return objects;
}

// The old attribute record of schemas 1 and 2 and the fields read from it.
constexpr UINT kOldRecordSize = 160;

void ReadExactly(CArchive& ar, void* buffer, UINT count) {
  if (ar.Read(buffer, count) != count) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
}

// Owner data of n bytes, read in pieces so that a damaged length meets the end of the data
// before it can ask for a huge block.
std::vector<unsigned char> ReadOwnerBytes(CArchive& ar, int n) {
  if (n < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  std::vector<unsigned char> bytes;
  constexpr UINT kPiece = 1u << 16;
  UINT left = static_cast<UINT>(n);
  while (left > 0) {
    const UINT piece = left < kPiece ? left : kPiece;
    const size_t at = bytes.size();
    bytes.resize(at + piece);
    ReadExactly(ar, bytes.data() + at, piece);
    left -= piece;
  }
  return bytes;
}

CCourbe* ReadCurve(CArchive& ar) {
  return static_cast<CCourbe*>(CObDrafta::ReadOwnedObject(ar, RUNTIME_CLASS(CCourbe)));
}

// The character objects of an old paragraph, in order.
std::vector<CCaractere*> CharactersOf(CLegacyParagraphe& legacy) {
  std::vector<CCaractere*> chars;
  for (POSITION pos = legacy.GetFirstChildPosition(); pos;)
    if (auto* c = dynamic_cast<CCaractere*>(legacy.GetNextChild(pos))) chars.push_back(c);
  return chars;
}

// One box per character object from its corners; the glyph box from the boxes spanned by
// corners 0 and 2 and by corners 1 and 3.
void BoxesFromCharacters(const std::vector<CCaractere*>& chars, CParaCharBox& boxes, CCube3D& glyphBox) {
  boxes.SetCount(static_cast<int>(chars.size()));
  glyphBox.SetEmpty();
  for (size_t i = 0; i < chars.size(); ++i) {
    CVect3D corners[4];
    chars[i]->GetCorners(corners);
    for (int k = 0; k < 4; ++k) boxes.SetCorner(static_cast<int>(i), k, corners[k]);
    CCube3D merged;
    merged.Union(glyphBox, CCube3D(corners[0], corners[2]));
    glyphBox.Union(merged, CCube3D(corners[1], corners[3]));
  }
}

}  // namespace

void CParagraphe::ResetLoadSchema() {
  g_paragraphSchema.Reset();
  Discarded().clear();
}

// Reading and conversion of the older layouts.
class CParagrapheStore {
 public:
  static void Store(CParagraphe& p, CArchive& ar);
  static void LoadCurrent(CParagraphe& p, CArchive& ar);
  static void LoadSchema3or4(CParagraphe& p, CArchive& ar, UINT schema);
  static void LoadSchema1or2(CParagraphe& p, CArchive& ar);

 private:
  // The fields that schemas 3 to 5 store alike, read aside until the whole paragraph arrived.
  struct Fields {
    int mode = 0, row = 0, colour = 0, ownerKind = 0;
    double angle = 0.0;
    CVect3D point;
    std::unique_ptr<CTxtContent> text, source;
    std::vector<unsigned char> owner;
    CCube3D glyphBox;
    std::unique_ptr<CParaCharBox> boxes;
  };
  // From the layout mode to the texts.
  static void ReadTexts(CArchive& ar, Fields& f);
  static void ReadOwner(CArchive& ar, Fields& f);
  static void TakeFields(CParagraphe& p, Fields& f);
  static void TakeBase(CParagraphe& p, CLegacyParagraphe& legacy);
};

void CParagraphe::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CParagrapheStore::Store(*this, ar);
    return;
  }
  // The first paragraph of an archive (the remembered schema was cleared for it): what an earlier
  // load left aside can go.
  if (g_paragraphSchema.Get() == 0) Discarded().clear();
  const UINT schema = g_paragraphSchema.Take(ar);
  // Only the layouts this program knows are read; a later or damaged schema number is refused
  // rather than taken for the oldest layout.
  if (schema == kSchema) {
    CParagrapheStore::LoadCurrent(*this, ar);
  } else if (schema == 3 || schema == 4) {
    CParagrapheStore::LoadSchema3or4(*this, ar, schema);
  } else if (schema == 1 || schema == 2) {
    CParagrapheStore::LoadSchema1or2(*this, ar);
  } else {
    AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
  }
}

void CParagrapheStore::Store(CParagraphe& p, CArchive& ar) {
  p.CObDraftaFin::Serialize(ar);
  const int row = p.m_sourceText ? p.m_variableRow : 0;
  ar << p.m_layoutMode << p.m_angle << row << p.m_colour;
  p.m_point.Serialize(ar);
  p.m_text->Serialize(ar);
  if (row != 0) p.m_sourceText->Serialize(ar);
  ar << p.m_ownerKind << p.m_ownerLength;
  if (p.m_ownerLength > 0) ar.Write(p.m_ownerData, static_cast<UINT>(p.m_ownerLength));
  p.m_glyphBox.Serialize(ar);
  if (p.m_charBoxes) {
    p.m_charBoxes->Serialize(ar);
  } else {
    CParaCharBox none;
    none.Serialize(ar);
  }
  // A paragraph always has its two curves when stored; an empty one stands in for a missing one.
  CCourbe empty;
  ar.WriteObject(p.m_baseCurve ? static_cast<CObject*>(p.m_baseCurve) : &empty);
  ar.WriteObject(p.m_frameCurve ? static_cast<CObject*>(p.m_frameCurve) : &empty);
}

void CParagrapheStore::ReadTexts(CArchive& ar, Fields& f) {
  ar >> f.mode >> f.angle >> f.row >> f.colour;
  f.point.Serialize(ar);
  f.text = std::make_unique<CTxtContent>();
  f.text->Serialize(ar);
  if (f.row != 0) {
    f.source = std::make_unique<CTxtContent>();
    f.source->Serialize(ar);
  }
}

void CParagrapheStore::ReadOwner(CArchive& ar, Fields& f) {
  int length = 0;
  ar >> f.ownerKind >> length;
  f.owner = ReadOwnerBytes(ar, length);
}

void CParagrapheStore::TakeFields(CParagraphe& p, Fields& f) {
  p.m_layoutMode = f.mode;
  p.m_angle = f.angle;
  p.m_variableRow = f.row;
  p.m_colour = f.colour;
  p.m_point = f.point;
  delete p.m_text;
  p.m_text = f.text.release();
  delete p.m_sourceText;
  p.m_sourceText = f.source.release();
  p.m_ownerKind = f.ownerKind;
  p.SetOwnerData(static_cast<int>(f.owner.size()), f.owner.data());
  p.m_glyphBox = f.glyphBox;
  delete p.m_charBoxes;
  p.m_charBoxes = f.boxes.release();
}

void CParagrapheStore::LoadCurrent(CParagraphe& p, CArchive& ar) {
  p.CObDraftaFin::Serialize(ar);
  Fields f;
  ReadTexts(ar, f);
  ReadOwner(ar, f);
  f.glyphBox.Serialize(ar);
  f.boxes = std::make_unique<CParaCharBox>();
  f.boxes->Serialize(ar);
  std::unique_ptr<CCourbe> base(ReadCurve(ar));
  std::unique_ptr<CCourbe> frame(ReadCurve(ar));

  TakeFields(p, f);
  p.TakeCurve(p.m_baseCurve, base.release());
  p.TakeCurve(p.m_frameCurve, frame.release());
}

void CParagrapheStore::TakeBase(CParagraphe& p, CLegacyParagraphe& legacy) {
  // The container part stood for the paragraph's own drawing-object part.
  legacy.GetBox(p.m_box);
  p.m_flags = legacy.GetFlags();
  p.m_simple = legacy.IsSimple();
  p.TakeCurve(p.m_baseCurve, legacy.TakeCurve(1));
  p.TakeCurve(p.m_frameCurve, legacy.TakeCurve(2));
}

void CParagrapheStore::LoadSchema3or4(CParagraphe& p, CArchive& ar, UINT schema) {
  auto owned = std::make_unique<CLegacyParagraphe>();
  CLegacyParagraphe& legacy = *owned;
  legacy.Serialize(ar);
  Fields f;
  ReadTexts(ar, f);
  if (schema == 4) ReadOwner(ar, f);
  f.boxes = std::make_unique<CParaCharBox>();
  BoxesFromCharacters(CharactersOf(legacy), *f.boxes, f.glyphBox);

  TakeBase(p, legacy);
  TakeFields(p, f);
  Discarded().push_back(std::move(owned));
}

void CParagrapheStore::LoadSchema1or2(CParagraphe& p, CArchive& ar) {
  auto owned = std::make_unique<CLegacyParagraphe>();
  CLegacyParagraphe& legacy = *owned;
  legacy.Serialize(ar);
  int mode = 0, unused = 0, row = 0;
  double maxLength = 0.0, angle = 0.0;
  CString fontName;
  unsigned char record[kOldRecordSize];
  CVect3D point;
  ar >> mode >> fontName;
  ReadExactly(ar, record, kOldRecordSize);
  point.Serialize(ar);
  ar >> maxLength >> unused >> angle;
  {
    // A character object stored inline: in the layout of the character objects already read
    // from this archive, or, when none came before it, in the oldest layout.
    auto discarded = std::make_unique<CCaractere>();
    ar.SetObjectSchema(1);
    discarded->Serialize(ar);
    Discarded().push_back(std::move(discarded));
  }
  ar >> unused >> unused >> row;
  {
    const DWORD count = ar.ReadCount();
    for (DWORD i = 0; i < count; ++i)
      Discarded().emplace_back(CObDrafta::ReadOwnedObject(ar, RUNTIME_CLASS(CObDrafta)));
  }
  const std::vector<CCaractere*> chars = CharactersOf(legacy);

  // The paragraph style that the old record describes.
  CTxtAttrStyle style;
  const int alignment = RecordI32At(record + 0);
  const int fitting = RecordI32At(record + 4);
  const int compression = RecordI32At(record + 8);
  const int vertical = RecordI32At(record + 12);
  const double nominalHeight = RecordF64At(record + 72);
  const double spacing = RecordF64At(record + 144);
  if (alignment == 0) style.para.flags.alignment = 0;
  if (alignment == 1) style.para.flags.alignment = 2;
  if (alignment == 2) style.para.flags.alignment = 1;
  if (fitting == 2 || fitting == 3) style.para.flags.justify = 1;
  if (compression != 0) style.para.flags.compressionMode = 1;
  if (vertical == 0) style.block.flags.verticalAlign = 0;
  if (vertical == 1) style.block.flags.verticalAlign = 2;
  if (vertical == 2) style.block.flags.verticalAlign = 1;
  if (vertical == 3) {
    style.block.flags.verticalAlign = 2;
    style.block.flags.reserved1 = 1;
  }
  style.para.flags.lineSpacingMode = 2;
  double ascent = 0.0, descent = 0.0, gap = 0.0;
  const int font = chars.empty() ? 0 : chars.front()->GetCharAttr().font;
  if (FontGetCount() > 0) {
    FontSelect(font >= 0 && font < FontGetCount() ? font : 0);
    FontMetrics(&ascent, &descent, &gap);
  }
  style.para.lineSpacing = std::isfinite(spacing) ? spacing : 1.0;
  if (descent != 0.0 && std::isfinite(ascent / descent))
    style.para.lineSpacing = style.para.lineSpacing + (style.para.lineSpacing - 1.0) * ascent / descent;
  style.block.frameHeight = 0.0;
  style.block.frameWidth = 0.0;
  style.para.xPos = 0.0;
  style.para.yPos = 0.0;
  if (maxLength > 1e-11 && std::isfinite(maxLength)) style.para.maxLength = maxLength;
  style.chr.height = 0.0;

  auto text = std::make_unique<CTxtContent>();
  text->SetStyle(style, 0, 1);

  // Heights fitted to the measured characters: the ratio of their common height to the nominal.
  double ratio = 1.0;
  if (fitting == 3 && !chars.empty() && nominalHeight > 0.0 && std::isfinite(nominalHeight)) {
    CCube3D all;
    all.SetEmpty();
    for (CCaractere* c : chars) {
      c->RefreshBox();
      CCube3D box, merged;
      c->GetBox(box);
      merged.Union(all, box);
      all = merged;
    }
    const double r = (all.GetMax().y - all.GetMin().y) / nominalHeight;
    if (std::isfinite(r) && r > 0.0 && r <= 0.98) ratio = r;
  }
  int index = 0;
  for (CCaractere* c : chars) {
    style.chr = c->GetCharAttr();
    style.chr.height *= ratio;
    const char16_t unit[2] = {static_cast<char16_t>(AnsiToWideChar(c->GetCode()) & 0xFFFF), 0};
    if (unit[0]) text->InsertText(unit, index, style);
  }
  auto boxes = std::make_unique<CParaCharBox>();
  CCube3D glyphBox;
  BoxesFromCharacters(chars, *boxes, glyphBox);

  TakeBase(p, legacy);
  p.m_layoutMode = mode;
  p.m_angle = angle;
  p.m_point = point;
  p.m_variableRow = 0;
  delete p.m_sourceText;
  p.m_sourceText = nullptr;
  delete p.m_text;
  p.m_text = text.release();
  p.m_glyphBox = glyphBox;
  delete p.m_charBoxes;
  p.m_charBoxes = boxes.release();
  Discarded().push_back(std::move(owned));
  p.Recompute();
  p.SetFlags(p.GetFlags() | 1);
  p.RefreshBox();
}

/*
 * Turns a dial's stored parameter block into tick and label geometry, and keeps that geometry in
 * step through moves, recolouring, export, copying and loading. The block lives in a lasting
 * builder, while Regenerate creates a short-lived builder of the matching kind, gives it the
 * block, name and variables, and lets it fill a new contents group along the base curve. Load
 * restores the parts in the order Serialize wrote them, then rebuilds what was not stored.
 * Contents, base curve, builder and variables are raw pointers deleted by the dial, so each
 * replacement must settle who frees the old part.
 */
#include "objects/cadran.h"

#include <cstring>
#include <memory>
#include <string>

#include "afx/carchive.h"
#include "afx/collections.h"
#include "afx/exceptions.h"
#include "curves/courbe.h"
#include "objects/cadrangen.h"
#include "objects/exportwriter.h"
#include "objects/loadedschema.h"
#include "objects/variable.h"
#include "objects/zone.h"
#include "text/paragraphe.h"

// VERSIONABLE_SCHEMA makes the archive hand older schema numbers to the class instead of refusing
// them, so Load has to check the number itself.
IMPLEMENT_SERIAL(CObCadran, CObDraftaFin, VERSIONABLE_SCHEMA | 2)

namespace {

// One value shared by all dials: each Load overwrites it.
CLoadedSchema g_dialSchema(2);

// Longest variable name a stored dial may hold.
constexpr int kMaxName = 65536;

// Does not return, so callers go on without a return statement after a failed check.
void Fail(CArchive& ar, int cause = CArchiveException::generic) { AfxThrowArchiveException(cause, ar.m_strFileName); }

int ReadFlag(CArchive& ar) {
  int flag = 0;
  ar >> flag;
  if (flag != 0 && flag != 1) Fail(ar);
  return flag;
}

// A variables table stored as an object record, which must be made by this very read (a reference
// back to an object read before would give the table two owners).
CVariable* ReadTable(CArchive& ar) {
  DWORD tag = 0;
  UINT schema = 0;
  // ReadClass gives no class for anything but a new object: tag 0 is then a null pointer, and
  // another tag refers back to an object already read, which is refused.
  const CRuntimeClass* cls = ar.ReadClass(RUNTIME_CLASS(CVariable), &schema, &tag);
  if (!cls) {
    if (tag == 0) return nullptr;
    Fail(ar, CArchiveException::badIndex);
  }
  auto table = std::make_unique<CVariable>();
  // Numbered before its contents, as the archive numbers every object it reads.
  ar.MapObject(table.get());
  table->Serialize(ar);
  return table.release();
}

}  // namespace

void CObCadran::ResetLoadedSchema() { g_dialSchema.Reset(); }
UINT CObCadran::GetLoadedSchema() { return g_dialSchema.Get(); }

CObCadran::CObCadran() { m_simple = 0; }

CObCadran::CObCadran(const CObCadran& other)
    : CObDraftaFin(other),
      m_tickColour(other.m_tickColour),
      m_labelColour(other.m_labelColour),
      m_variableName(other.m_variableName) {
  // Local owners hold the copies until all four exist. If a later copy throws, the destructor of
  // this half-built dial does not run, so raw members would leak the earlier ones.
  std::unique_ptr<CZone> contents(other.m_contents ? static_cast<CZone*>(other.m_contents->Clone()) : nullptr);
  std::unique_ptr<CCourbe> base(other.m_baseCurve ? static_cast<CCourbe*>(other.m_baseCurve->Clone()) : nullptr);
  std::unique_ptr<CCadranGen> builder(other.m_builder ? other.m_builder->Clone() : nullptr);
  std::unique_ptr<CVariable> variables(other.m_variables ? new CVariable(*other.m_variables) : nullptr);
  m_contents = contents.release();
  m_baseCurve = base.release();
  m_builder = builder.release();
  m_variables = variables.release();
  if (m_contents) m_contents->SetParent(this);
  if (m_baseCurve) m_baseCurve->SetParent(this);
}

CObCadran::~CObCadran() {
  delete m_contents;
  delete m_baseCurve;
  delete m_builder;
  delete m_variables;
}

void CObCadran::SetBaseCurve(CCourbe* curve) {
  m_baseCurve = curve;
  if (curve) curve->SetParent(this);
}

void CObCadran::SetParams(const CadranParam* params) {
  if (!params) return;
  if (!m_builder) m_builder = new CCadranGen;
  m_builder->SetParams(*params);
}

CadranParam* CObCadran::GetParams() { return m_builder ? m_builder->GetParams() : nullptr; }

void CObCadran::SetTextStyle(const CTxtAttrStyle& style) {
  // A style set before SetParams has created a builder is lost, so the parameters must come first.
  if (m_builder) m_builder->SetTextStyle(style);
}

void CObCadran::SetColors(COLORREF tick, COLORREF label) {
  m_tickColour = tick;
  m_labelColour = label;
}

void CObCadran::SetVariables(CVariable* table) {
  if (!table) return;
  // Copied before the old table is deleted, so passing the dial's own table works and a failed
  // copy leaves the old one in place.
  auto* copy = new CVariable(*table);
  delete m_variables;
  m_variables = copy;
}

void CObCadran::MarkUsedFonts() {
  if (!m_contents) return;
  for (POSITION pos = m_contents->GetFirstChildPosition(); pos;) {
    CObDrafta* child = m_contents->GetNextChild(pos);
    // Only direct children of the contents are looked at; tick curves are passed over by the class
    // test.
    if (child && child->IsKindOf(RUNTIME_CLASS(CParagraphe))) static_cast<CParagraphe*>(child)->MarkUsedFonts();
  }
}

// ---- generation

CCadranGen* CObCadran::TemporaryBuilder(int kind) {
  // The caller owns the result. The dial's own builder and its block must exist, because the block
  // is copied from there; a kind outside 0 to 2 gives null.
  std::unique_ptr<CCadranGen> builder;
  if (kind == 0) builder = std::make_unique<CCadranLineaire>();
  if (kind == 1) builder = std::make_unique<CCadranCirculaire>();
  if (kind == 2) builder = std::make_unique<CCadranSurCourbe>();
  if (!builder) return nullptr;
  builder->SetVariables(m_variables);
  builder->SetName(m_variableName);
  builder->SetParams(*m_builder->GetParams());
  return builder.release();
}

void CObCadran::ReplaceContents(CZone* contents) {
  delete m_contents;
  m_contents = contents;
  if (contents) contents->SetParent(this);
}

void CObCadran::Regenerate() {
  if (!m_builder || !m_builder->GetParams()) return;
  const int kind = m_builder->GetKind();
  // Every refusal comes before the first deletion, so a dial that cannot be rebuilt keeps its
  // present geometry.
  if (kind < 0 || kind > 2 || (kind == 2 && !m_baseCurve)) return;
  std::unique_ptr<CCadranGen> builder(TemporaryBuilder(kind));
  // For kinds 0 and 1 the base curve is a result and is made anew below; SetBaseCurve does not
  // free the old one, hence the delete. For kind 2 it is the input and must survive.
  if (kind != 2) {
    delete m_baseCurve;
    m_baseCurve = nullptr;
  }
  // Frees the previous group, so a pointer obtained earlier from GetContents is no longer valid
  // after this.
  ReplaceContents(new CZone);
  m_builder->SetName(m_variableName);
  m_builder->SetVariables(m_variables);
  if (kind == 0) {
    auto* straight = static_cast<CCadranLineaire*>(builder.get());
    SetBaseCurve(straight->BuildBase());
    straight->Generate(m_contents, m_baseCurve, m_tickColour, m_labelColour);
  } else if (kind == 1) {
    auto* circular = static_cast<CCadranCirculaire*>(builder.get());
    SetBaseCurve(circular->BuildBase());
    circular->Generate(m_contents, m_baseCurve, m_tickColour, m_labelColour);
  } else {
    static_cast<CCadranSurCourbe*>(builder.get())->Generate(m_contents, m_baseCurve, m_tickColour, m_labelColour);
  }
  SetFlags(1);
}

// ---- drawing-object overrides

void CObCadran::Translate(double dx, double dy, double dz) {
  if (!m_contents || !m_baseCurve || !m_builder) return;
  m_contents->Translate(dx, dy, dz);
  m_baseCurve->Translate(dx, dy, dz);
  // The block moves too; otherwise the next Regenerate would put the dial back at its old place.
  m_builder->Translate(dx, dy, dz);
  SetFlags(1);
}

void CObCadran::Scale(double, const CVect3D&) { SetFlags(1); }

void CObCadran::CollectColors(CPtrList& colours) {
  AddColorOnce(colours, m_tickColour);
  AddColorOnce(colours, m_labelColour);
}

void CObCadran::SetColor(COLORREF colour) {
  m_tickColour = m_labelColour = colour;
  // The colours are handed over when the curves and labels are generated, so existing geometry
  // changes colour only by being rebuilt.
  Regenerate();
}

void CObCadran::Export(CExportWriter& writer) {
  if (writer.IsAborted() || !m_contents) return;
  // A fresh copy of the geometry is written; the dial keeps its own group.
  CZone* kept = m_contents;
  // Regenerate deletes whatever group the dial holds, so a temporary one takes the place of the
  // kept group.
  m_contents = new CZone;
  m_contents->SetParent(this);
  try {
    Regenerate();
    m_contents->Export(writer);
  } catch (...) {
    delete m_contents;
    m_contents = kept;
    throw;
  }
  delete m_contents;
  m_contents = kept;
}

void CObCadran::UpdateBox() {
  if (m_contents) {
    // With the flags at zero the box computed earlier stays in use.
    if (GetFlags()) {
      m_contents->RefreshBox();
      m_box = *m_contents->GetBoxPtr();
    }
  } else {
    m_box = CCube3D(0, 0, 0, 1, 1, 0);
  }
  CObDraftaFin::UpdateBox();
}

// ---- stored form

void CObCadran::Serialize(CArchive& ar) {
  CObDraftaFin::Serialize(ar);
  if (ar.IsLoading()) {
    Load(ar);
    return;
  }
  const int kind = m_builder ? m_builder->GetKind() : -1;
  // A straight or circular dial rebuilds its base from its block; a dial without a builder keeps
  // whatever base it has.
  const bool storesBase = m_baseCurve && kind != 0 && kind != 1;
  // A kind 2 dial with a curve writes 1 and the curve; a kind 0 dial writes 0 even though it holds
  // one.
  ar << static_cast<int>(storesBase ? 1 : 0);
  if (storesBase) ar.WriteObject(m_baseCurve);
  ar << static_cast<int>(m_contents ? 1 : 0);
  if (m_contents) ar.WriteObject(m_contents);
  ar << static_cast<int>(m_tickColour) << static_cast<int>(m_labelColour);
  const std::string name = CadranTextToBytes(m_variableName);
  ar << static_cast<int>(name.size());
  if (!name.empty()) ar.Write(name.data(), static_cast<UINT>(name.size()));
  ar << static_cast<int>(m_variables ? 1 : 0);
  if (m_variables) ar.WriteObject(m_variables);
  ar << static_cast<int>(m_builder ? 1 : 0);
  if (m_builder) m_builder->Store(ar);
}

void CObCadran::Load(CArchive& ar) {
  g_dialSchema.Reset();
  const UINT schema = g_dialSchema.Take(ar);
  if (schema != 1 && schema != 2) Fail(ar, CArchiveException::badSchema);

  // Cleared at once, because a read that throws further on would otherwise leave the destructor a
  // freed pointer.
  delete m_baseCurve;
  m_baseCurve = nullptr;
  if (ReadFlag(ar))
    SetBaseCurve(static_cast<CCourbe*>(ReadOwnedObject(ar, RUNTIME_CLASS(CCourbe))));
  ReplaceContents(nullptr);
  if (ReadFlag(ar)) ReplaceContents(static_cast<CZone*>(ReadOwnedObject(ar, RUNTIME_CLASS(CZone))));

  int tick = 0, label = 0, length = 0;
  ar >> tick >> label >> length;
  m_tickColour = static_cast<COLORREF>(tick);
  m_labelColour = static_cast<COLORREF>(label);
  // Checked before the count is used as a size, for a negative one would convert to a huge
  // allocation.
  if (length < 0 || length > kMaxName) Fail(ar);
  std::string bytes;
  if (length > 0) {
    // The first schema kept the name in a four-byte field, whatever the count said.
    bytes.assign(schema == 1 ? 4 : static_cast<size_t>(length), '\0');
    if (ar.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size()) Fail(ar, CArchiveException::endOfFile);
    // Cuts at the first zero byte. In schema 1 a count of 9 still reads four bytes, and 'a', 'b',
    // 0, 0 gives "ab"; four bytes without a zero are all kept.
    bytes.resize(std::strlen(bytes.c_str()));
  }
  m_variableName = CadranTextFromBytes(bytes);

  delete m_builder;
  m_builder = nullptr;
  const int hasTable = ReadFlag(ar);
  delete m_variables;
  m_variables = nullptr;
  if (hasTable) m_variables = ReadTable(ar);
  if (ReadFlag(ar)) {
    auto builder = std::make_unique<CCadranGen>();
    builder->Load(ar);
    m_builder = builder.release();
  }

  // Comes last because rebuilding needs the name, the variables and the builder read above.
  if (!m_contents) {
    Regenerate();
    SetFlags(1);
  } else if (!m_baseCurve && m_builder && (m_builder->GetKind() == 0 || m_builder->GetKind() == 1)) {
    // The base of a straight or circular dial is not stored: rebuilt from the block, the stored
    // contents kept.
    std::unique_ptr<CCadranGen> builder(TemporaryBuilder(m_builder->GetKind()));
    if (m_builder->GetKind() == 0)
      SetBaseCurve(static_cast<CCadranLineaire*>(builder.get())->BuildBase());
    else
      SetBaseCurve(static_cast<CCadranCirculaire*>(builder.get())->BuildBase());
  }
}

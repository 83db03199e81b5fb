// The character object: a glyph outline as a curve with the character's attributes and cell.
#include "text/caractere.h"

#include <cmath>

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "objects/loadedschema.h"
#include "text/fonttable.h"
#include "text/recordbytes.h"

IMPLEMENT_SERIAL(CCaractere, CCourbe, 3 | VERSIONABLE_SCHEMA)

namespace {

constexpr UINT kSchema = 3;
CLoadedSchema g_caractereSchema(kSchema);

// The older layout after the curve part: attribute record A, an unused attribute record, four
// 32-byte vector records, the code, two unused vector records.
constexpr int kOldRecord = 96;
constexpr int kOldVector = 32;
constexpr int kOldCornersAt = 2 * kOldRecord;
constexpr int kOldCodeAt = kOldCornersAt + 4 * kOldVector;
constexpr int kOldSize = kOldCodeAt + 4 + 2 * kOldVector;  // 388

}  // namespace

CCaractere::CCaractere() = default;

CCaractere::CCaractere(const CCaractere& other) : CCourbe(other), attr(other.attr) {
  for (int i = 0; i < 4; ++i) m_corners[i] = other.m_corners[i];
}

CCaractere::~CCaractere() = default;

CObDrafta* CCaractere::Clone() { return new CCaractere(*this); }

void CCaractere::ResetLoadSchema() { g_caractereSchema.Reset(); }

void CCaractere::SetCorners(const CVect3D corners[4]) {
  for (int i = 0; i < 4; ++i) m_corners[i] = corners[i];
}

void CCaractere::GetCorners(CVect3D corners[4]) const {
  for (int i = 0; i < 4; ++i) corners[i] = m_corners[i];
}

void CCaractere::Translate(double dx, double dy, double dz) {
  for (CVect3D& c : m_corners) {
    c.x += dx;
    c.y += dy;
    c.z += dz;
  }
  CCourbe::Translate(dx, dy, dz);
}

void CCaractere::Scale(double factor, const CVect3D& centre) {
  attr.height *= std::fabs(factor);
  CCourbe::Scale(factor, centre);
}

void CCaractere::Serialize(CArchive& ar) {
  const UINT schema = g_caractereSchema.Take(ar);
  CCourbe::Serialize(ar);
  if (ar.IsStoring()) {
    for (CVect3D& c : m_corners) c.Serialize(ar);
    attr.Serialize(ar);
    return;
  }
  if (schema == kSchema) {
    CVect3D corners[4];
    for (CVect3D& c : corners) c.Serialize(ar);
    CTxtAttrChar a(attr);
    a.Serialize(ar);
    SetCorners(corners);
    attr = a;
    return;
  }
  // Only the two older layouts are known; a newer or a damaged schema is refused rather than
  // read as the old layout.
  if (schema != 1 && schema != 2) AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
  unsigned char raw[kOldSize];
  if (ar.Read(raw, kOldSize) != kOldSize) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  const unsigned char* a = raw;
  attr.code = RecordI32At(raw + kOldCodeAt);
  attr.font = FontTableLoadIndex(RecordI32At(a));
  attr.height = RecordF64At(a + 8);
  attr.width = RecordF64At(a + 16);
  attr.offset = RecordF64At(a + 24);
  attr.italic = RecordF64At(a + 32);
  attr.rotation = RecordF64At(a + 40);
  attr.spacing = RecordF64At(a + 56);
  attr.rightSpacing = RecordF64At(a + 64);
  attr.flags.script = 0;
  attr.flags.underline = 0;
  attr.flags.caseMode = 0;
  for (int i = 0; i < 4; ++i) {
    const unsigned char* v = raw + kOldCornersAt + i * kOldVector;
    m_corners[i] = CVect3D(RecordF64At(v + 8), RecordF64At(v + 16), RecordF64At(v + 24));
  }
}

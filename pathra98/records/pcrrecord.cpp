// The parameter record base: stored form, profile exchange and copy of CParamPcr and of its
// sub-objects CPcrTangent, CPcrMapping and CPcrPasses.
#include "records/pcrrecord.h"

#include <string>

#include "afx/carchive.h"
#include "records/recordfields.h"
#include "win/numbers.h"
#include "win/profile.h"

// Moves a toolpath parameter record between memory and two stored forms: an archive, where values
// are found by position alone, and the profile, where each value has a key. Field tables drive the
// sub-objects through both forms, except that the mapping is loaded by hand. The record passes its
// archive, or its section and prefix, on to its tangent and mapping objects, so their data sits
// inside its own. LoadFromProfile and SaveToProfile need the identity from SetIdent first, because
// the command id selects the section.
IMPLEMENT_DYNCREATE(CParamPcr, CObject)

namespace {

// Saving writes these constants, not the m_schema that was loaded, so a schema 1 record comes out
// as schema 2 when saved again. A field added to a stored form needs a higher number here and a
// branch for the older one in the load.
constexpr int kRecordSchema = 2;
constexpr int kTangentSchema = 1;
constexpr int kMappingSchema = 2;
constexpr int kPassesSchema = 1;

// No separator is added: prefix "Step1" and name "Precision" give "Step1Precision", and an empty
// prefix gives the bare name.
std::string Key(const CString& prefix, const char* name) { return std::string(prefix.Utf8()) + name; }

// Row order is also the archive order, so moving or inserting a row changes the stored layout. The
// last column is the profile default and differs from the member initializers: RayonPercage is 0
// in a new object but 0.0005 (0.5 mm) after a profile load without that key.
const PcrField<CPcrTangent> kTangentFields[] = {
    DblField("RayonPercage", &CPcrTangent::RayonPercage, 0.0005),
    DblField("RayonRaccordement", &CPcrTangent::RayonRaccordement, 0.0005),
    DblField("RestMatiere", &CPcrTangent::RestMatiere, 0.0003),
    IntField("EntreeTangente", &CPcrTangent::EntreeTangente, 1),
    IntField("SortieTangente", &CPcrTangent::SortieTangente, 0),
    IntField("AvecResteMatiere", &CPcrTangent::AvecResteMatiere, 1),
    IntField("CtrlPercin", &CPcrTangent::CtrlPercin, 1),
    IntField("CtrlPercout", &CPcrTangent::CtrlPercout, 0),
    IntField("CtrlTotal", &CPcrTangent::CtrlTotal, 0),
    DblField("DistEntreSortie", &CPcrTangent::DistEntreSortie, 0.0012),
    DblField("FiltreeLim", &CPcrTangent::FiltreeLim, 0.000001),
    DblField("VitRecherche", &CPcrTangent::VitRecherche, 0.5),
};

// Saving follows this table while loading in CPcrMapping::Serialize spells out the same order by
// hand; change both together.
const PcrField<CPcrMapping> kMappingFields[] = {
    DblField("PrecisionSurface", &CPcrMapping::PrecisionSurface, 0.0001),
    DblField("PrecisionCourbeProjetee", &CPcrMapping::PrecisionCourbeProjetee, 0.0001),
    IntField("Top", &CPcrMapping::Top, 1),
    IntField("Stich", &CPcrMapping::Stich, 0),
    IntField("ModeProj", &CPcrMapping::ModeProj, 0),
};

// Profile order.
const PcrField<CPcrPasses> kPassesFields[] = {
    DblField("HauteurTotale", &CPcrPasses::HauteurTotale, 0.002),
    DblField("HauteurPasse", &CPcrPasses::HauteurPasse, 0.002),
    DblField("LargeurPasse", &CPcrPasses::LargeurPasse, 0.001),
    DblField("Pourcent", &CPcrPasses::Pourcent, 0.5),
    IntField("Limit_NbMaxCtr", &CPcrPasses::Limit_NbMaxCtr, 0),
    IntField("NbMaxCtr", &CPcrPasses::NbMaxCtr, 0),
    IntField("NbPasse", &CPcrPasses::NbPasse, 1),
    DblField("Surep", &CPcrPasses::Surep, 0.0001),
    DblField("ZSurf", &CPcrPasses::ZSurf, 0),
    IntField("SkipExternal", &CPcrPasses::SkipExternal, 0),
    IntField("ModeRespect", &CPcrPasses::ModeRespect, 0),
    DblField("CoteZRespect", &CPcrPasses::CoteZRespect, 0),
};

// Stored order: the pass count comes second.
const PcrField<CPcrPasses> kPassesStored[] = {
    kPassesFields[0], kPassesFields[6], kPassesFields[1], kPassesFields[2], kPassesFields[3], kPassesFields[4],
    kPassesFields[5], kPassesFields[7], kPassesFields[8], kPassesFields[9], kPassesFields[10], kPassesFields[11],
};

}  // namespace

// ---- profile helpers

void CParamPcr::ProfileString(bool save, const CString& section, const CString& prefix, const char* name,
                              CString& value, const char* defaultValue) {
  const std::string key = Key(prefix, name);
  if (save)
    qv::WriteProfileString(static_cast<const char*>(section), key.c_str(), static_cast<const char*>(value));
  else
    value = CString(qv::GetProfileString(static_cast<const char*>(section), key.c_str(), defaultValue ? defaultValue : "").c_str());
}

void CParamPcr::ProfileDouble(bool save, const CString& section, const CString& prefix, const char* name,
                              double& value, double defaultValue) {
  const std::string key = Key(prefix, name);
  if (save) {
    qv::WriteProfileString(static_cast<const char*>(section), key.c_str(), qv::Gcvt(value, 15).c_str());
  } else {
    // The default passes through the same 15-digit text as a stored value, so both cases share one
    // parse.
    const std::string text = qv::GetProfileString(static_cast<const char*>(section), key.c_str(), qv::Gcvt(defaultValue, 15).c_str());
    value = qv::AtofC(text.c_str());
  }
}

void CParamPcr::ProfileInt(bool save, const CString& section, const CString& prefix, const char* name, int& value,
                           int defaultValue) {
  const std::string key = Key(prefix, name);
  if (save)
    qv::WriteProfileInt(static_cast<const char*>(section), key.c_str(), value);
  else
    value = static_cast<int>(qv::GetProfileInt(static_cast<const char*>(section), key.c_str(), defaultValue));
}

void CParamPcr::ProfileBool(bool save, const CString& section, const CString& prefix, const char* name,
                            bool& value, bool defaultValue) {
  // Stored as 1 or 0; on reading, any other nonzero number also counts as true.
  const std::string key = Key(prefix, name);
  if (save)
    qv::WriteProfileInt(static_cast<const char*>(section), key.c_str(), value ? 1 : 0);
  else
    value = qv::GetProfileInt(static_cast<const char*>(section), key.c_str(), defaultValue ? 1 : 0) != 0;
}

// ---- sub-objects

void CPcrTangent::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kTangentSchema;
  } else {
    ar >> m_schema;
  }
  SerializeFields(ar, *this, kTangentFields);
}

void CPcrTangent::ProfileIO(bool save, const CString& section, const CString& prefix) {
  ProfileFields(save, section, prefix, *this, kTangentFields);
}

void CPcrMapping::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kMappingSchema;
    SerializeFields(ar, *this, kMappingFields);
    return;
  }
  ar >> m_schema >> PrecisionSurface >> PrecisionCourbeProjetee >> Top >> Stich;
  // Within a record the mapping is followed by Precision. Reading a ModeProj that schema 1 never
  // stored would take bytes of Precision and shift everything after it.
  if (m_schema == 1)
    ModeProj = 0;  // not in that schema
  else if (m_schema >= 2)
    ar >> ModeProj;
}

void CPcrMapping::ProfileIO(bool save, const CString& section, const CString& prefix) {
  ProfileFields(save, section, prefix, *this, kMappingFields);
}

void CPcrPasses::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << kPassesSchema;
  else
    ar >> m_schema;
  // Uses the stored order, not the profile order: NbPasse follows HauteurTotale. That table picks
  // its rows from kPassesFields by index, so a row inserted there shifts the indices.
  SerializeFields(ar, *this, kPassesStored);
}

void CPcrPasses::ProfileIO(bool save, const CString& section, const CString& prefix) {
  ProfileFields(save, section, prefix, *this, kPassesFields);
}

// ---- the record

namespace {
int32_t g_liveRecords = 0;
}

int32_t PcrLiveRecordCount() { return g_liveRecords; }

// Counting in the base covers derived records and sub-records once each; copy construction is
// deleted, so no record appears uncounted.
CParamPcr::CParamPcr() { ++g_liveRecords; }
CParamPcr::~CParamPcr() { --g_liveRecords; }

void CParamPcr::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kRecordSchema << m_idToolTips << m_type << m_name << (RaccordTgt ? 1 : 0);
    m_tangent.Serialize(ar);
    m_mapping.Serialize(ar);
    ar << Precision << RespectGroupe << MappingOn << UseNewAlgo;
    return;
  }
  // The flag is archived as an int, so it must be read into one before it becomes a bool.
  int flag = 0;
  ar >> m_schema >> m_idToolTips >> m_type >> m_name >> flag;
  RaccordTgt = flag != 0;
  m_tangent.Serialize(ar);
  m_mapping.Serialize(ar);
  ar >> Precision >> RespectGroupe >> MappingOn;
  // UseNewAlgo is the last base value, and a schema 1 record ends before it; reading it there
  // would consume whatever the archive holds next.
  if (m_schema == 1)
    UseNewAlgo = 0;  // not in that schema
  else if (m_schema >= 2)
    ar >> UseNewAlgo;
}

// Overwrites the caller's tool for any step, so nothing from an earlier call remains in it.
void CParamPcr::GetTool(BdOTool& tool, int) const { tool = BdOTool(); }

// PATHRAViewAndEditStructPcr uses this to bring an edited clone back into the caller's record
// after OK. The record's own m_schema stays, but the plain assignments of m_mapping and m_tangent
// carry their m_schema along.
void CParamPcr::CopyFrom(const CParamPcr& other) {
  if (&other == this) return;
  m_idToolTips = other.m_idToolTips;
  m_type = other.m_type;
  m_name = other.m_name;
  m_mapping = other.m_mapping;
  RaccordTgt = other.RaccordTgt;
  m_tangent = other.m_tangent;
  RespectGroupe = other.RespectGroupe;
  Precision = other.Precision;
  MappingOn = other.MappingOn;
  UseNewAlgo = other.UseNewAlgo;
}

// The identity and MappingOn stay out of the profile. The sub-objects share this section and
// prefix, so a field name must be unique across all three.
void CParamPcr::ProfileIO(bool save, const CString& section, const CString& prefix) {
  ProfileDouble(save, section, prefix, "Precision", Precision, 0.00001);
  ProfileBool(save, section, prefix, "RaccordTgt", RaccordTgt, false);
  ProfileInt(save, section, prefix, "RespectGroupe", RespectGroupe, 0);
  ProfileInt(save, section, prefix, "UseNewAlgo", UseNewAlgo, 0);
  m_tangent.ProfileIO(save, section, prefix);
  m_mapping.ProfileIO(save, section, prefix);
}

// The kind must match the class of the object: SaveParamPcr writes m_type in front of the data,
// and LoadParamPcr picks the class to create from it.
void CParamPcr::SetIdent(int commandId, int kind, const CString& name, bool raccordTgt) {
  m_idToolTips = commandId;
  m_type = kind;
  m_name = name;
  RaccordTgt = raccordTgt;
}

void CParamPcr::LoadFromProfile() {
  if (m_type == kPcrNone || m_idToolTips == kPcrNone) return;
  // The command id decides, not the kind: 0 gives "KXREC", while 20 gives null and the record
  // keeps its present values.
  const char* section = GetPcrSectionName(m_idToolTips);
  if (!section) return;
  // ProfileIO is virtual, so a derived record's override runs from here too.
  ProfileIO(false, CString(section), CString());
}

void CParamPcr::SaveToProfile() {
  if (m_type == kPcrNone || m_idToolTips == kPcrNone) return;
  const char* section = GetPcrSectionName(m_idToolTips);
  if (!section) return;
  ProfileIO(true, CString(section), CString());
}

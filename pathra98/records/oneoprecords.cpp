// Single-operation records: C1OPSParamPcr and the nine kind classes derived from it.
#include "records/oneoprecords.h"

#include "afx/carchive.h"
#include "records/recordfields.h"
#include "toolra.h"

// Lets single-operation records be created by runtime class, copied, archived and exchanged with
// the profile. One table per kind pairs a key name with a member and a value; the same table
// drives copying, profile access and the stored form, which two kinds read differently for older
// schemas. Serialize, CopyFrom and ProfileIO run the parent's version first, so base data, passes
// and tool come before the kind's own members. Loading has to follow the sequence of storing,
// which makes table order part of the document format.
IMPLEMENT_DYNCREATE(C1OPSParamPcr, CParamPcr)
IMPLEMENT_DYNCREATE(CMRilvanParamPcr, C1OPSParamPcr)
IMPLEMENT_DYNCREATE(CMRilvanParamPcrLaser, C1OPSParamPcr)
IMPLEMENT_DYNCREATE(CMil2dParamPcr, C1OPSParamPcr)
IMPLEMENT_DYNCREATE(CBoringParamPcr, C1OPSParamPcr)
IMPLEMENT_DYNCREATE(CCutting2DParamPcr, C1OPSParamPcr)
IMPLEMENT_DYNCREATE(CSweepingParamPcr, C1OPSParamPcr)
IMPLEMENT_DYNCREATE(CLaserParamPcr, C1OPSParamPcr)
IMPLEMENT_DYNCREATE(CLaserParamPcr3D, C1OPSParamPcr)
IMPLEMENT_DYNCREATE(CCutterParamPcr, C1OPSParamPcr)

namespace {

// Angles are held in radians: 60 * kDegree gives 1.0472, the figure the class declarations spell
// out for 60 degrees.
constexpr double kDegree = 3.14159265358979323846 / 180.0;

using R = CMRilvanParamPcr;
// CMRilvanParamPcr::Serialize reads these members by hand in this same order, so a change of order
// or a new entry here has to be matched there. The last two entries are read only from schema 2
// on.
const PcrField<R> kRilvanFields[] = {
    IntField("ModePcr", &R::ModePcr, 0),          DblField("Angle", &R::Angle, 0),
    DblField("ProfPasse", &R::ProfPasse, 0.001),  DblField("AllowanceZ", &R::AllowanceZ, 0.0001),
    IntField("FromIntToExt", &R::FromIntToExt, 1), IntField("Eating", &R::Eating, 1),
};

using RL = CMRilvanParamPcrLaser;
const PcrField<RL> kRilvanLaserFields[] = {
    DblField("Angle", &RL::Angle, 0),          DblField("AllowanceZ", &RL::AllowanceZ, 0.0001),
    DblField("Adelta", &RL::Adelta, 60 * kDegree), IntField("NBRepInSlice", &RL::NBRepInSlice, 3),
    IntField("MulFic", &RL::MulFic, 0),         IntField("Hb", &RL::Hb, 0),
};

// Profile and stored order (not the order of the members).
using M = CMil2dParamPcr;
// The class declares Sensor before Entry and Exit. Sorting these entries like the members would
// misread existing archives without an error, since all three are ints: a stored Entry of 1 would
// arrive in Sensor.
const PcrField<M> kMil2dFields[] = {
    IntField("ModeUsinage", &M::ModeUsinage, 0), IntField("ModeRemplissage", &M::ModeRemplissage, 0),
    IntField("Entry", &M::Entry, 0),             IntField("Exit", &M::Exit, 0),
    IntField("Sensor", &M::Sensor, 0),           DblField("Angle", &M::Angle, 0),
};

using B = CBoringParamPcr;
const PcrField<B> kBoringFields[] = {
    IntField("ModePercage", &B::ModePercage, 0), DblField("ZClear", &B::ZClear, 0),
    IntField("Alone", &B::Alone, 0),             IntField("Start", &B::Start, 0),
    IntField("End", &B::End, 0),                 IntField("StartEnd", &B::StartEnd, 0),
    IntField("Braille", &B::Braille, 0),         IntField("Dwell", &B::Dwell, 0),
    IntField("HighSpeed", &B::HighSpeed, 0),
};

using C = CCutting2DParamPcr;
const PcrField<C> kCutting2DFields[] = {
    IntField("Internal", &C::Internal, 0),
    IntField("Tgt_IO", &C::Tgt_IO, 0),
    IntField("AutomaticRA", &C::AutomaticRA, 0),
    IntField("NestingExternal", &C::NestingExternal, 0),
    DblField("RoundedAngles", &C::RoundedAngles, 0.001),
    DblField("AddedOffset", &C::AddedOffset, 0),
    IntField("AddLinks", &C::AddLinks, 0),
    DblField("Length", &C::Length, 0),
    DblField("Height", &C::Height, 0),
    DblField("DistanceLinks", &C::DistanceLinks, 0),
};

using S = CSweepingParamPcr;
const PcrField<S> kSweepingFields[] = {
    IntField("ModeAvalOppos", &S::ModeAvalOppos, 0),
    IntField("TypeDeBalayage", &S::TypeDeBalayage, 0),
    IntField("CasseAngle", &S::CasseAngle, 0),
    DblField("Angle", &S::Angle, 0),
};

using L = CLaserParamPcr;
const PcrField<L> kLaserFields[] = {
    IntField("ModeGravure", &L::ModeGravure, 0),
    DblField("Angle", &L::Angle, 0),
    DblField("Stepover", &L::Stepover, 0.5),
    IntField("Shaving", &L::Shaving, 0),
    IntField("Tangential", &L::Tangential, 0),
    DblField("Gap", &L::Gap, 0),
    IntField("AreaOptimization", &L::AreaOptimization, 0),
    IntField("SwitchOnOff", &L::SwitchOnOff, 0),
    DblField("Dx", &L::Dx, 0.001),
    DblField("Dy", &L::Dy, 0.001),
    IntField("OnTheAxe", &L::OnTheAxe, 0),
    DblField("Gap_Optimi", &L::Gap_Optimi, 0.5),
};

using L3 = CLaserParamPcr3D;
// The key strings begin with a digit, which a C++ member name cannot, hence "0N_NbRep" beside
// N0_NbRep. The string is what the profile knows, so renaming a member must leave its key as it
// is.
const PcrField<L3> kLaser3DFields[] = {
    DblField("SurepRatio", &L3::SurepRatio, 0),
    DblField("AngleProfil", &L3::AngleProfil, 30 * kDegree),
    IntField("Haut_Bas", &L3::Haut_Bas, 0),
    IntField("Marker", &L3::Marker, 1),
    DblField("0N_BaseAngle", &L3::N0_BaseAngle, 0),
    DblField("L_BaseAngle", &L3::L_BaseAngle, 0),
    DblField("0N_RepAngle", &L3::N0_RepAngle, 60 * kDegree),
    DblField("L_RepAngle", &L3::L_RepAngle, 60 * kDegree),
    IntField("0N_NbRep", &L3::N0_NbRep, 3),
    IntField("L_NbRep", &L3::L_NbRep, 3),
    DblField("0N_Stepover", &L3::N0_Stepover, 1.0),
    DblField("L_Stepover", &L3::L_Stepover, 1.0),
    IntField("0N_Antialias", &L3::N0_Antialias, 1),
    IntField("L_Antialias", &L3::L_Antialias, 1),
    DblField("0N_Orantialias", &L3::N0_Orantialias, 0.1),
    DblField("L_Orantialias", &L3::L_Orantialias, 0.1),
    IntField("ModeOptimisation", &L3::ModeOptimisation, 0),
    DblField("DistX", &L3::DistX, 0.001),
    DblField("DistY", &L3::DistY, 0.001),
    IntField("SwitchOnOff", &L3::SwitchOnOff, 0),
};

using K = CCutterParamPcr;
// The constructor leaves the angles and lengths at 0; the values here, such as 30 * kDegree =
// 0.5236 for MinAngle, come in through the profile exchange.
const PcrField<K> kCutterFields[] = {
    IntField("ModeCutter", &K::ModeCutter, 0),
    DblField("MinAngle", &K::MinAngle, 30 * kDegree),
    DblField("MaxAngle", &K::MaxAngle, 120 * kDegree),
    DblField("MinLength", &K::MinLength, 0.00001),
    DblField("InputOuput_Length", &K::InputOuput_Length, 0.001),
    DblField("TransitionRadius", &K::TransitionRadius, 0.0005),
    IntField("ModeGestionOuvert", &K::ModeGestionOuvert, 0),
    IntField("RoundedIntAng", &K::RoundedIntAng, 0),
    IntField("CheckInter", &K::CheckInter, 0),
    IntField("TgtIO", &K::TgtIO, 0),
};

}  // namespace

// ---- C1OPSParamPcr

void C1OPSParamPcr::Serialize(CArchive& ar) {
  CParamPcr::Serialize(ar);
  m_passes.Serialize(ar);
  m_tool.Serialize(ar);
}

// The source may be a record of any kind. One from outside this family fails the cast and gives
// only its base part; passes and tool then keep their values. Copying a drilling record into a
// milling 2D record takes base, passes and tool, and leaves ModeUsinage and the rest of that kind
// alone.
void C1OPSParamPcr::CopyFrom(const CParamPcr& other) {
  CParamPcr::CopyFrom(other);
  if (const auto* o = dynamic_cast<const C1OPSParamPcr*>(&other); o && o != this) {
    m_passes = o->m_passes;
    m_tool = o->m_tool;
  }
}

// Creates exactly this class, so a derived class that did not override it would be cloned without
// its own members; the macro below gives each kind its override.
CParamPcr* C1OPSParamPcr::Clone() const {
  auto* copy = new C1OPSParamPcr;
  copy->CopyFrom(*this);
  return copy;
}

// The profile keeps only the tool's name. Loading looks that name up again through BdOOutilGet, so
// the record gets the tool as it is defined at that moment, not as it was when the profile was
// saved.
void C1OPSParamPcr::ProfileIO(bool save, const CString& section, const CString& prefix) {
  CParamPcr::ProfileIO(save, section, prefix);
  m_passes.ProfileIO(save, section, prefix);
  CString name = m_tool.GetToolName();
  ProfileString(save, section, prefix, "ToolName", name, "");
  // Saving ends here: the lookup below would replace the record's tool, which a save must leave
  // untouched.
  if (save) return;
  TOutil record{};
  // An empty name skips the lookup and ends like an unknown one, in Clear.
  if (!name.IsEmpty() && BdOOutilGet(name, &record))
    m_tool.Assign(name, &record);
  else
    m_tool.Clear();  // the tool record keeps its values
}

void C1OPSParamPcr::GetTool(BdOTool& tool, int) const { tool = m_tool; }

// Whatever step is passed, the single tool is replaced, in line with GetNumberOfSubStruct
// returning 1.
void C1OPSParamPcr::SetTool(int, const BdOTool& tool) { m_tool = tool; }

// ---- the kind classes: parent first, then the own members of the table

#define QV_PCR_KIND_BODIES(cls, fields)                                             \
  CParamPcr* cls::Clone() const {                                                   \
    auto* copy = new cls;                                                           \
    copy->CopyFrom(*this);                                                          \
    return copy;                                                                    \
  }                                                                                 \
  void cls::CopyFrom(const CParamPcr& other) {                                      \
    C1OPSParamPcr::CopyFrom(other);                                                 \
    if (const auto* o = dynamic_cast<const cls*>(&other); o && o != this)           \
      CopyFields(*this, *o, fields);                                                \
  }                                                                                 \
  void cls::ProfileIO(bool save, const CString& section, const CString& prefix) {   \
    C1OPSParamPcr::ProfileIO(save, section, prefix);                                \
    ProfileFields(save, section, prefix, *this, fields);                            \
  }

// Each line needs the class and its own table: CopyFrom casts to that class before touching its
// fields, so a source of another kind passes through the parent's copy and stops there. A kind
// with a new member needs only a table entry for Clone, CopyFrom and ProfileIO to handle it, but
// the same entry also enters the stored form.
QV_PCR_KIND_BODIES(CMRilvanParamPcr, kRilvanFields)
QV_PCR_KIND_BODIES(CMRilvanParamPcrLaser, kRilvanLaserFields)
QV_PCR_KIND_BODIES(CMil2dParamPcr, kMil2dFields)
QV_PCR_KIND_BODIES(CBoringParamPcr, kBoringFields)
QV_PCR_KIND_BODIES(CCutting2DParamPcr, kCutting2DFields)
QV_PCR_KIND_BODIES(CSweepingParamPcr, kSweepingFields)
QV_PCR_KIND_BODIES(CLaserParamPcr, kLaserFields)
QV_PCR_KIND_BODIES(CLaserParamPcr3D, kLaser3DFields)
QV_PCR_KIND_BODIES(CCutterParamPcr, kCutterFields)

void CMRilvanParamPcr::Serialize(CArchive& ar) {
  C1OPSParamPcr::Serialize(ar);
  if (ar.IsStoring()) {
    // Storing writes all six entries whatever m_schema says; the loading code below must consume
    // exactly these.
    SerializeFields(ar, *this, kRilvanFields);
    return;
  }
  ar >> ModePcr >> Angle >> ProfPasse >> AllowanceZ;
  // Tested after the four values common to all schemas. Under schema 1 the archive holds nothing
  // more for this record, and reading two further ints would eat into whatever follows it. A
  // schema below 1 takes neither branch, and both members keep their values.
  if (m_schema == 1) {
    FromIntToExt = 1;  // not in that schema
    Eating = 1;
  } else if (m_schema >= 2) {
    ar >> FromIntToExt >> Eating;
  }
}

void CCutting2DParamPcr::Serialize(CArchive& ar) {
  C1OPSParamPcr::Serialize(ar);
  // Storing always uses the full table, while loading uses it only from schema 2 on. Below schema
  // 1 nothing is read or changed here.
  if (ar.IsStoring() || m_schema >= 2) {
    SerializeFields(ar, *this, kCutting2DFields);
  } else if (m_schema == 1) {
    // Nothing of the kind in that schema; the links keep their values.
    Internal = Tgt_IO = AutomaticRA = NestingExternal = 0;
    // Sets 0 and not the 0.001 that the constructor gives RoundedAngles, so a schema 1 record
    // loads without rounding, even into an object that held other values.
    RoundedAngles = AddedOffset = 0;
  }
}

// This kind and those below use their table in both directions without testing m_schema. A new
// table entry would therefore be expected in archives stored before it existed, and needs a schema
// test like the two above.
void CMRilvanParamPcrLaser::Serialize(CArchive& ar) {
  C1OPSParamPcr::Serialize(ar);
  SerializeFields(ar, *this, kRilvanLaserFields);
}
void CMil2dParamPcr::Serialize(CArchive& ar) {
  C1OPSParamPcr::Serialize(ar);
  SerializeFields(ar, *this, kMil2dFields);
}
void CBoringParamPcr::Serialize(CArchive& ar) {
  C1OPSParamPcr::Serialize(ar);
  SerializeFields(ar, *this, kBoringFields);
}
void CSweepingParamPcr::Serialize(CArchive& ar) {
  C1OPSParamPcr::Serialize(ar);
  SerializeFields(ar, *this, kSweepingFields);
}
void CLaserParamPcr::Serialize(CArchive& ar) {
  C1OPSParamPcr::Serialize(ar);
  SerializeFields(ar, *this, kLaserFields);
}
void CLaserParamPcr3D::Serialize(CArchive& ar) {
  C1OPSParamPcr::Serialize(ar);
  SerializeFields(ar, *this, kLaser3DFields);
}
// Loading overwrites every member listed in the table, so the constructor's zeros do not survive
// it.
void CCutterParamPcr::Serialize(CArchive& ar) {
  C1OPSParamPcr::Serialize(ar);
  SerializeFields(ar, *this, kCutterFields);
}

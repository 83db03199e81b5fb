// Sequence records: the step records, the sequence, the combo die and the Relivo sequence.
#include "records/sequencerecords.h"

#include <string>

#include "afx/carchive.h"
#include "afx/exceptions.h"
#include "records/recordfields.h"
#include "toolra.h"
#include "win/numbers.h"

// Stores, copies and profiles the records of multi-step machining. The steps are embedded in their
// sequence, so a sequence handles its base part and its own members and passes the same operation
// on to its steps. Loading mirrors storing value by value with no member names in between, so the
// two orders must change together. NbTool limits the steps in use: after it is read from an
// archive or the profile it is checked against kSteps before it serves as a loop limit. The
// sequences' Clone makes a new object and fills it through CopyFrom, so a new member must be added
// there too.
IMPLEMENT_DYNCREATE(C1OPGamParamPcr, C1OPSParamPcr)
IMPLEMENT_DYNCREATE(C1OPFerParamPcr, C1OPSParamPcr)
IMPLEMENT_DYNCREATE(C1OPRilvanParamPcr, C1OPSParamPcr)
IMPLEMENT_DYNCREATE(CGammeParamPcr, CParamPcr)
IMPLEMENT_DYNCREATE(CFerGaufParamPcr, CGammeParamPcr)
IMPLEMENT_DYNCREATE(CGammeRilvanParamPcr, CParamPcr)

namespace {

using F = C1OPFerParamPcr;
// The order of these lines is also the stored order of the embossing step, because Serialize walks
// the whole table: moving or inserting a line shifts every later value of documents already
// stored. The last argument is the default of a profile load and can differ from the member's
// initial value: EvideCtr is 0 in a new object, but 1 after loading a profile without that key.
const PcrField<F> kFerFields[] = {
    DblField("Angle1", &F::Angle1, 0),           DblField("Angle2", &F::Angle2, 0),
    DblField("BorderWidth", &F::BorderWidth, 0), DblField("TotalLength", &F::TotalLength, 0.005),
    IntField("EvideCtr", &F::EvideCtr, 1),       IntField("Intaglio", &F::Intaglio, 0),
    IntField("CheckGammeAuto", &F::CheckGammeAuto, 0),
};

using G = CGammeParamPcr;
// Serves the profile and the copy, not the stored form. Serialize has its own order, where
// RoughContour is followed by AngleRough instead of SemiRoughContour, and it reads CalculAuto
// depending on the schema, so SerializeFields over this table would not match it.
const PcrField<G> kGammeTail[] = {
    DblField("OverlapRough", &G::OverlapRough, 0),     DblField("OverlapFinish", &G::OverlapFinish, 0),
    IntField("RoughContour", &G::RoughContour, 0),     IntField("SemiRoughContour", &G::SemiRoughContour, 0),
    DblField("AngleRough", &G::AngleRough, 0),         DblField("AngleSemiRough", &G::AngleSemiRough, 0),
    IntField("CalculAuto", &G::CalculAuto, 0),
};

// Keeps the keys of the steps apart within one section: prefix "SEQUENCE_" and step 1 give
// "SEQUENCE_TOOL1_". The index counts from 0.
CString StepPrefix(const CString& prefix, int i) {
  return CString((std::string(prefix.Utf8()) + qv::FormatC("TOOL%d_", i)).c_str());
}

// A damaged stored record: the document is refused.
[[noreturn]] void BadRecord(CArchive& ar) { AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName); }

}  // namespace

void TrimSpaces(CString& text) {
  std::string s = text.Utf8();
  const size_t first = s.find_first_not_of(" \t");
  // Text of blanks and tabs alone has no first character to keep; substr with npos as its start
  // would throw, so this case ends here with an empty string.
  if (first == std::string::npos) {
    text.Empty();
    return;
  }
  // Cannot fail here, since a character other than a blank or tab was found above. For "  AB "
  // first is 2 and last is 3, so 2 characters are kept.
  const size_t last = s.find_last_not_of(" \t");
  text = CString(s.substr(first, last - first + 1).c_str());
}

// ---- step records

void C1OPGamParamPcr::Serialize(CArchive& ar) { C1OPSParamPcr::Serialize(ar); }
void C1OPGamParamPcr::CopyFrom(const CParamPcr& other) { C1OPSParamPcr::CopyFrom(other); }
void C1OPGamParamPcr::ProfileIO(bool save, const CString& section, const CString& prefix) {
  C1OPSParamPcr::ProfileIO(save, section, prefix);
}
// A sequence step copied out of its sequence is a plain single-operation record.
CParamPcr* C1OPGamParamPcr::Clone() const { return C1OPSParamPcr::Clone(); }

void C1OPFerParamPcr::Serialize(CArchive& ar) {
  C1OPSParamPcr::Serialize(ar);
  SerializeFields(ar, *this, kFerFields);
}
void C1OPFerParamPcr::CopyFrom(const CParamPcr& other) {
  C1OPSParamPcr::CopyFrom(other);
  // A record of another class passes its base part only, and the embossing members keep their
  // values. Copying a record onto itself is skipped as well.
  if (const auto* o = dynamic_cast<const C1OPFerParamPcr*>(&other); o && o != this) CopyFields(*this, *o, kFerFields);
}
CParamPcr* C1OPFerParamPcr::Clone() const {
  auto* copy = new C1OPFerParamPcr;
  copy->CopyFrom(*this);
  return copy;
}
void C1OPFerParamPcr::ProfileIO(bool save, const CString& section, const CString& prefix) {
  C1OPSParamPcr::ProfileIO(save, section, prefix);
  ProfileFields(save, section, prefix, *this, kFerFields);
}

void C1OPRilvanParamPcr::Serialize(CArchive& ar) {
  C1OPSParamPcr::Serialize(ar);
  if (ar.IsStoring()) {
    ar << Mode;
    // The five values of pass 0 come before those of pass 1. The load below reads in the same
    // interleaved order, so a new value has to go into both chains at the same place.
    for (int p = 0; p < 2; ++p) ar << CheckOverflow[p] << Overflow[p] << Prof[p] << Larg[p] << LargPercent[p];
  } else {
    ar >> Mode;
    for (int p = 0; p < 2; ++p) ar >> CheckOverflow[p] >> Overflow[p] >> Prof[p] >> Larg[p] >> LargPercent[p];
  }
}
void C1OPRilvanParamPcr::CopyFrom(const CParamPcr& other) {
  C1OPSParamPcr::CopyFrom(other);
  const auto* o = dynamic_cast<const C1OPRilvanParamPcr*>(&other);
  if (!o || o == this) return;
  Mode = o->Mode;
  for (int p = 0; p < 2; ++p) {
    CheckOverflow[p] = o->CheckOverflow[p];
    Overflow[p] = o->Overflow[p];
    Prof[p] = o->Prof[p];
    Larg[p] = o->Larg[p];
    LargPercent[p] = o->LargPercent[p];
  }
}
CParamPcr* C1OPRilvanParamPcr::Clone() const {
  auto* copy = new C1OPRilvanParamPcr;
  copy->CopyFrom(*this);
  return copy;
}
void C1OPRilvanParamPcr::ProfileIO(bool save, const CString& section, const CString& prefix) {
  C1OPSParamPcr::ProfileIO(save, section, prefix);
  ProfileInt(save, section, prefix, "Mode", Mode, 0);
  for (int p = 0; p < 2; ++p) {
    // The pass number becomes part of the prefix with no separator after it, as in "Pcr_0" before
    // "CheckOverflow". Adding one would orphan the values already in users' profiles.
    const CString pass((std::string(prefix.Utf8()) + qv::FormatC("Pcr_%d", p)).c_str());
    ProfileInt(save, section, pass, "CheckOverflow", CheckOverflow[p], 1);
    ProfileDouble(save, section, pass, "Overflow", Overflow[p], 0);
    ProfileDouble(save, section, pass, "Prof", Prof[p], 0.001);
    ProfileDouble(save, section, pass, "Larg", Larg[p], 0);
    ProfileDouble(save, section, pass, "LargPercent", LargPercent[p], 0.5);
  }
}

// ---- the sequence

const C1OPSParamPcr* CGammeParamPcr::StepAt(int i) const {
  if (i >= 0 && i < kSteps) return &m_steps[i];
  // Index 3 exists in a combo die alone. The run-time class is tested before the cast, so a plain
  // sequence answers null for 3 instead of reaching past its own object.
  if (i == kSteps && IsKindOf(RUNTIME_CLASS(CFerGaufParamPcr))) return &static_cast<const CFerGaufParamPcr*>(this)->m_embossing;
  return nullptr;
}

void CGammeParamPcr::AddFile(int, const CString& file) { m_files.Add(file); }

void CGammeParamPcr::GetTool(BdOTool& tool, int step) const {
  // An index without a step still overwrites the caller's tool, with an empty one, so a tool left
  // from an earlier call is not mistaken for the answer.
  if (const C1OPSParamPcr* s = StepAt(step))
    tool = s->m_tool;
  else
    tool = BdOTool();
}

void CGammeParamPcr::SetTool(int step, const BdOTool& tool) {
  if (C1OPSParamPcr* s = StepAt(step)) s->m_tool = tool;
}

CParamPcr* CGammeParamPcr::GetSubStruct(int step) { return StepAt(step); }

void CGammeParamPcr::SetStep(int i, int kind, const CString& name) {
  if (i < 0 || i >= kSteps) return;
  m_steps[i].m_type = kind;
  m_steps[i].m_name = name;
}

void CGammeParamPcr::Serialize(CArchive& ar) {
  CParamPcr::Serialize(ar);
  if (ar.IsStoring()) {
    ar << NbTool << OverlapRough << OverlapFinish << m_files.GetSize();
    for (int i = 0; i < m_files.GetSize(); ++i) ar << m_files[i];
    ar << RoughContour << AngleRough << SemiRoughContour << AngleSemiRough << CalculAuto;
  } else {
    int count = 0;
    ar >> NbTool >> OverlapRough >> OverlapFinish >> count;
    // Checked before anything depends on them: NbTool later limits loops over m_steps, which has 3
    // elements, and a negative file count cannot come from a stored list. The exception leaves the
    // record partly loaded.
    if (NbTool < 0 || NbTool > kSteps || count < 0) BadRecord(ar);
    m_files.RemoveAll();
    for (int i = 0; i < count; ++i) {
      CString name;
      ar >> name;
      m_files.Add(name);
    }
    ar >> RoughContour >> AngleRough >> SemiRoughContour >> AngleSemiRough;
    // Records of schema 1 were stored without this value. Reading it from them would take the
    // first bytes of the steps for it; CalculAuto keeps its present value instead.
    if (m_schema >= 2) ar >> CalculAuto;
  }
  // All three steps are stored and loaded whatever NbTool says, unlike the Relivo sequence, which
  // stores the steps in use only.
  for (C1OPGamParamPcr& step : m_steps) step.Serialize(ar);
}

void CGammeParamPcr::CopyFrom(const CParamPcr& other) {
  CParamPcr::CopyFrom(other);
  const auto* o = dynamic_cast<const CGammeParamPcr*>(&other);
  if (!o || o == this) return;
  NbTool = o->NbTool;
  for (int i = 0; i < kSteps; ++i) m_steps[i].CopyFrom(o->m_steps[i]);
  // The target may already hold file names; without clearing, the copied list would be appended to
  // them.
  m_files.RemoveAll();
  for (int i = 0; i < o->m_files.GetSize(); ++i) m_files.Add(o->m_files[i]);
  CopyFields(*this, *o, kGammeTail);
}

CParamPcr* CGammeParamPcr::Clone() const {
  auto* copy = new CGammeParamPcr;
  copy->CopyFrom(*this);
  return copy;
}

void CGammeParamPcr::SequenceProfileIO(bool save, const CString& section, const CString& prefix) {
  ProfileInt(save, section, prefix, "NbTool", NbTool, 0);
  // A count the record cannot hold is no configured sequence.
  if (NbTool < 0 || NbTool > kSteps) NbTool = 0;
  bool missingTool = false;
  // Only the configured steps are exchanged. The others keep the values they had, and their
  // profile keys are left untouched.
  for (int i = 0; i < NbTool; ++i) {
    m_steps[i].ProfileIO(save, section, StepPrefix(prefix, i));
    CString name = m_steps[i].m_tool.GetToolName();
    TrimSpaces(name);
    if (name.IsEmpty()) missingTool = true;
  }
  // One step in use without a tool name makes the whole sequence count as not configured: with
  // NbTool 3 and a blank name in step 1, the result is 0, not 1. This waits until the loop is
  // over, so the remaining steps are still exchanged.
  if (missingTool) NbTool = 0;
  ProfileFields(save, section, prefix, *this, kGammeTail);
}

void CGammeParamPcr::ProfileIO(bool save, const CString& section, const CString& prefix) {
  CParamPcr::ProfileIO(save, section, prefix);
  SequenceProfileIO(save, section, prefix);
}

// ---- the combo die

void CFerGaufParamPcr::SetStep(int i, int kind, const CString& name) {
  // Step 3 lies outside m_steps, so the embossing step is set here. Other indexes go to the base,
  // which ignores those outside 0 to 2.
  if (i == kSteps) {
    m_embossing.m_type = kind;
    m_embossing.m_name = name;
  } else {
    CGammeParamPcr::SetStep(i, kind, name);
  }
}

void CFerGaufParamPcr::GetFile(CString& file, int i) const {
  if (i >= 0 && i < m_files.GetSize())
    file = m_files[i];
  else
    file.Empty();
}

void CFerGaufParamPcr::Serialize(CArchive& ar) {
  CGammeParamPcr::Serialize(ar);
  m_embossing.Serialize(ar);
}

void CFerGaufParamPcr::CopyFrom(const CParamPcr& other) {
  CGammeParamPcr::CopyFrom(other);
  if (const auto* o = dynamic_cast<const CFerGaufParamPcr*>(&other); o && o != this) m_embossing.CopyFrom(o->m_embossing);
}

CParamPcr* CFerGaufParamPcr::Clone() const {
  auto* copy = new CFerGaufParamPcr;
  copy->CopyFrom(*this);
  return copy;
}

void CFerGaufParamPcr::ProfileIO(bool save, const CString& section, const CString& prefix) {
  CParamPcr::ProfileIO(save, section, prefix);
  // CGammeParamPcr::ProfileIO is not called, because it would put the sequence keys straight after
  // the prefix. The common keys stay there, while the sequence and the embossing step get prefixes
  // of their own: "SEQUENCE_NbTool", "SEQUENCE_TOOL0_", "EMBOSSING_Angle1".
  SequenceProfileIO(save, section, CString((std::string(prefix.Utf8()) + "SEQUENCE_").c_str()));
  m_embossing.ProfileIO(save, section, CString((std::string(prefix.Utf8()) + "EMBOSSING_").c_str()));
}

// ---- the Relivo sequence

void CGammeRilvanParamPcr::GetTool(BdOTool& tool, int step) const {
  if (step >= 0 && step < kSteps)
    tool = m_steps[step].m_tool;
  else
    tool = BdOTool();
}

void CGammeRilvanParamPcr::SetTool(int step, const BdOTool& tool) {
  if (step >= 0 && step < kSteps) m_steps[step].m_tool = tool;
}

CParamPcr* CGammeRilvanParamPcr::GetSubStruct(int step) {
  return step >= 0 && step < kSteps ? &m_steps[step] : nullptr;
}

void CGammeRilvanParamPcr::SetStep(int i, int kind, const CString& name) {
  if (i < 0 || i >= kSteps) return;
  m_steps[i].m_type = kind;
  m_steps[i].m_name = name;
}

void CGammeRilvanParamPcr::SetStepTool(int i, const BdOTool& tool, double minimumWidth) {
  if (i < 0 || i >= kSteps) return;
  C1OPRilvanParamPcr& step = m_steps[i];
  step.m_tool = tool;
  // Setting step 4 while NbTool is 2 raises it to 5, which brings steps 2 and 3 into use with
  // whatever they hold. Setting a lower step leaves the count alone.
  if (i + 1 > NbTool) NbTool = i + 1;
  const TOutil* data = tool.GetToolData();
  const double standard = OutilGetEpPasseStd(data);
  for (int p = 0; p < 2; ++p) {
    // The width follows from the fraction, unless it falls below the minimum; then the fraction is
    // recomputed to match. With a standard width of 0.02 and a fraction of 0.5 the width is 0.01;
    // a minimum of 0.015 raises it to 0.015 and the fraction to 0.75.
    step.Larg[p] = standard * step.LargPercent[p];
    if (step.Larg[p] < minimumWidth) {
      step.Larg[p] = minimumWidth;
      // A tool without a standard pass width keeps the fraction it had.
      if (standard > 0) step.LargPercent[p] = step.Larg[p] / standard;
    }
    step.Prof[p] = OutilGetH(data);
    step.Overflow[p] = data->Diametre / 2;
  }
}

void CGammeRilvanParamPcr::RemoveStep(int i) {
  if (i < 0 || i >= NbTool) return;
  // Ascending order matters, as each step must be copied down before it is overwritten. With 4
  // steps and i = 1, step 2 goes to 1 and step 3 to 2. Removing the last step copies nothing.
  for (int j = i; j <= NbTool - 2; ++j) m_steps[j].CopyFrom(m_steps[j + 1]);
  --NbTool;
}

void CGammeRilvanParamPcr::Serialize(CArchive& ar) {
  CParamPcr::Serialize(ar);
  if (ar.IsStoring()) {
    ar << NbTool;
    for (int i = 0; i < NbTool; ++i) m_steps[i].Serialize(ar);
    ar << Allowance << ZApproach << IsAllowance;
    return;
  }
  ar >> NbTool;
  // Must come before the loop: m_steps has 10 elements, and a larger count would load past its
  // end.
  if (NbTool < 0 || NbTool > kSteps) BadRecord(ar);
  for (int i = 0; i < NbTool; ++i) m_steps[i].Serialize(ar);
  ar >> Allowance >> ZApproach >> IsAllowance;
}

void CGammeRilvanParamPcr::CopyFrom(const CParamPcr& other) {
  CParamPcr::CopyFrom(other);
  const auto* o = dynamic_cast<const CGammeRilvanParamPcr*>(&other);
  if (!o || o == this) return;
  NbTool = o->NbTool;
  IsAllowance = o->IsAllowance;
  Allowance = o->Allowance;
  ZApproach = o->ZApproach;
  // Copies the unused steps as well, so that steps taken into use later start from the same values
  // in the copy as in the source.
  for (int i = 0; i < kSteps; ++i) m_steps[i].CopyFrom(o->m_steps[i]);
}

CParamPcr* CGammeRilvanParamPcr::Clone() const {
  auto* copy = new CGammeRilvanParamPcr;
  copy->CopyFrom(*this);
  return copy;
}

void CGammeRilvanParamPcr::ProfileIO(bool save, const CString& section, const CString& prefix) {
  CParamPcr::ProfileIO(save, section, prefix);
  ProfileInt(save, section, prefix, "NbTool", NbTool, 0);
  // A count outside 0 to 10 is treated as no steps, which keeps the loop below inside m_steps.
  if (NbTool < 0 || NbTool > kSteps) NbTool = 0;
  ProfileInt(save, section, prefix, "IsAllowance", IsAllowance, 0);
  ProfileDouble(save, section, prefix, "Allowance", Allowance, 0);
  ProfileDouble(save, section, prefix, "ZApproach", ZApproach, 0);
  for (int i = 0; i < NbTool; ++i) m_steps[i].ProfileIO(save, section, StepPrefix(prefix, i));
}

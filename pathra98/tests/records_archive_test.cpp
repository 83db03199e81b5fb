// Stored form of the parameter records: every kind stores and reloads byte for byte, the golden
// layout of the base and its sub-objects, older schemas, and damaged or unknown records, which
// fail the load cleanly without leaking a record.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>

#include "records/recordfactory.h"
#include "records/sequencerecords.h"
#include "records_support.h"

namespace {

class ByteWriter : public testbytes::ByteWriterBase<ByteWriter> {};

// Every profile value of the record replaced by a distinct one (ints by ints, doubles by
// doubles; tool names and step counts kept), then loaded back: a record whose fields all differ
// from their defaults and from one another.
void Scramble(CParamPcr& record, const PathraRoot& root) {
  record.SaveToProfile();
  std::string ini = root.profile();
  std::string out;
  std::istringstream lines(ini);
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find('=');
    if (eq != std::string::npos && line[0] != '[') {
      const std::string key = line.substr(0, eq);
      const std::string value = line.substr(eq + 1);
      const bool keep = key.find("ToolName") != std::string::npos || key.find("NbTool") != std::string::npos;
      if (!keep) {
        ++n;
        const bool isDouble = value.find_first_of(".eE") != std::string::npos;
        line = key + "=" + (isDouble ? std::to_string(n + 0.25 + n / 1024.0) : std::to_string(n + 1));
      }
    }
    out += line + "\n";
  }
  root.write("CONFIG/PATHRA98.INI", out);
  record.LoadFromProfile();
}

// A record of the kind with a tool on every step and scrambled values; command id = kind for the
// user kinds, 0 for the steps.
CParamPcr* FullRecord(int kind, const PathraRoot& root, const BdOTool& tool) {
  CParamPcr* record = CreateParamPcr(kind <= 19 ? kind : 0, kind, CString("Record name"));
  if (!record) return nullptr;
  const int steps = record->IsGamme() ? (kind == kPcrRelivoSequence ? 10 : kind == kPcrEmbossing ? 4 : 3) : 1;
  for (int i = 0; i < steps; ++i) record->SetTool(i, tool);
  if (auto* g = dynamic_cast<CGammeParamPcr*>(record)) g->NbTool = 3;
  if (auto* r = dynamic_cast<CGammeRilvanParamPcr*>(record)) r->NbTool = 10;
  Scramble(*record, root);
  record->ClearFiles();
  record->AddFile(0, CString("PLATE.000"));
  record->AddFile(1, CString("PLATE.001"));
  return record;
}

class RecordArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    live_ = PcrLiveRecordCount();
    tool_ = AddTool("Engravers", 0.003);
  }
  void TearDown() override { EXPECT_EQ(PcrLiveRecordCount(), live_) << "records leaked or freed twice"; }

  PathraRoot root_;
  BdOTool tool_;
  int live_ = 0;
};

TEST_F(RecordArchive, EveryKindStoresAndReloadsByteForByte) {
  ASSERT_FALSE(tool_.GetToolName().IsEmpty());
  for (int kind : AllKinds()) {
    std::remove((root_.path() + "/CONFIG/PATHRA98.INI").c_str());
    std::unique_ptr<CParamPcr, void (*)(CParamPcr*)> record(FullRecord(kind, root_, tool_), DeleteParamPcr);
    ASSERT_NE(record, nullptr) << kind;
    EXPECT_EQ(record->m_type, kind);
    const Bytes stored = StoreRecord(record.get());
    size_t consumed = 0;
    std::unique_ptr<CParamPcr, void (*)(CParamPcr*)> back(LoadRecord(stored, &consumed), DeleteParamPcr);
    ASSERT_NE(back, nullptr) << kind;
    EXPECT_EQ(consumed, stored.size()) << kind;
    EXPECT_EQ(back->GetRuntimeClass(), record->GetRuntimeClass()) << kind;
    EXPECT_EQ(back->m_name, record->m_name);
    EXPECT_EQ(StoreRecord(back.get()), stored) << "kind " << kind;
    // A copy stores the same, and a copy into a new record of the class as well.
    std::unique_ptr<CParamPcr, void (*)(CParamPcr*)> copy(CloneParamPcr(record.get()), DeleteParamPcr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(StoreRecord(copy.get()), stored) << "kind " << kind;
    std::unique_ptr<CParamPcr, void (*)(CParamPcr*)> fresh(NewParamPcr(kind), DeleteParamPcr);
    fresh->CopyFrom(*record);
    EXPECT_EQ(StoreRecord(fresh.get()), stored) << "kind " << kind;
  }
}

TEST_F(RecordArchive, SequenceStepsComeBackWithTheirKindsAndNames) {
  std::unique_ptr<CParamPcr, void (*)(CParamPcr*)> die(FullRecord(kPcrEmbossing, root_, tool_), DeleteParamPcr);
  std::unique_ptr<CParamPcr, void (*)(CParamPcr*)> back(LoadRecord(StoreRecord(die.get())), DeleteParamPcr);
  const int kinds[4] = {117, 118, 119, 120};
  const char* names[4] = {"Roughing", "Semi-roughing", "Finishing", "Embossing"};
  for (int i = 0; i < 4; ++i) {
    CParamPcr* step = back->GetSubStruct(i);
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->m_type, kinds[i]);
    EXPECT_STREQ(step->m_name, names[i]);
    EXPECT_TRUE(step->IsSubStruct());
    BdOTool t;
    back->GetTool(t, i);
    EXPECT_TRUE(t == tool_);
  }
  CString file;
  static_cast<CFerGaufParamPcr*>(back.get())->GetFile(file, 1);
  EXPECT_STREQ(file, "PLATE.001");
}

// Byte layout of a plotting record: kind, base (schema 2), tangent (1), mapping (2), the base's
// tail, passes (1, the pass count second), the tool.
TEST_F(RecordArchive, GoldenLayoutOfASingleOperationRecord) {
  std::unique_ptr<CParamPcr, void (*)(CParamPcr*)> r(CreateParamPcr(2, 2, CString("Eng")), DeleteParamPcr);
  r->RaccordTgt = true;
  r->m_tangent.RayonPercage = 1.5;
  r->m_tangent.CtrlTotal = 7;
  r->m_mapping.ModeProj = 2;
  r->Precision = 0.25;
  r->RespectGroupe = 1;
  r->MappingOn = 1;
  r->UseNewAlgo = 1;
  auto* s = static_cast<C1OPSParamPcr*>(r.get());
  s->m_passes.HauteurTotale = 3;
  s->m_passes.NbPasse = 4;
  s->m_passes.CoteZRespect = -1;
  ByteWriter w;
  w.i32(2).i32(2).i32(2).i32(2).str("Eng").i32(1);
  w.i32(1).f64(1.5).f64(0).f64(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(7).f64(0).f64(0).f64(0);
  w.i32(2).f64(0.0001).f64(0.0001).i32(1).i32(0).i32(2);
  w.f64(0.25).i32(1).i32(1).i32(1);
  w.i32(1).f64(3).i32(4).f64(0.001).f64(0.001).f64(0.9).i32(0).i32(0).f64(0).f64(0).i32(0).i32(0).f64(-1);
  BdOTool empty;
  w.raw(testbytes::StoreInline(empty));
  EXPECT_EQ(StoreRecord(r.get()), w.bytes());
}

TEST_F(RecordArchive, KindMembersFollowTheirStoredOrder) {
  // Milling 2D: ModeUsinage, ModeRemplissage, Entry, Exit, Sensor, Angle.
  std::unique_ptr<CParamPcr, void (*)(CParamPcr*)> r(CreateParamPcr(4, 4, CString("M")), DeleteParamPcr);
  auto* m = static_cast<CMil2dParamPcr*>(r.get());
  m->ModeUsinage = 1;
  m->ModeRemplissage = 2;
  m->Sensor = 3;
  m->Entry = 4;
  m->Exit = 5;
  m->Angle = 0.5;
  Bytes b = StoreRecord(r.get());
  ByteWriter tail;
  tail.i32(1).i32(2).i32(4).i32(5).i32(3).f64(0.5);
  ASSERT_GE(b.size(), tail.bytes().size());
  EXPECT_EQ(Bytes(b.end() - static_cast<long>(tail.bytes().size()), b.end()), tail.bytes());

  // Relivo sequence: NbTool, the steps in use, then Allowance, ZApproach, IsAllowance.
  std::unique_ptr<CParamPcr, void (*)(CParamPcr*)> q(CreateParamPcr(15, 15, CString("Q")), DeleteParamPcr);
  auto* g = static_cast<CGammeRilvanParamPcr*>(q.get());
  g->Allowance = 0.5;
  g->ZApproach = 2;
  g->IsAllowance = 1;
  const Bytes none = StoreRecord(q.get());
  ByteWriter end;
  end.i32(0).f64(0.5).f64(2).i32(1);
  EXPECT_EQ(Bytes(none.end() - static_cast<long>(end.bytes().size()), none.end()), end.bytes());
  g->NbTool = 2;
  const Bytes two = StoreRecord(q.get());
  std::unique_ptr<CParamPcr, void (*)(CParamPcr*)> step(NewParamPcr(121), DeleteParamPcr);
  step->CopyFrom(g->m_steps[0]);
  const size_t stepSize = StoreRecord(step.get()).size() - 4;  // without the kind
  EXPECT_EQ(two.size(), none.size() + 2 * stepSize);
}

// Offsets in a record of kind 2 named "Eng".
constexpr size_t kBaseSchema = 4;
constexpr size_t kMappingSchema = 4 + 4 + 4 + 4 + 4 + 4 + 76;  // kind, schema, id, kind, name, flag, tangent
constexpr size_t kUseNewAlgo = kMappingSchema + 32 + 8 + 4 + 4;

Bytes Erase(Bytes b, size_t at, size_t n) {
  b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
  return b;
}

TEST_F(RecordArchive, OlderSchemasFillWhatTheyLack) {
  std::unique_ptr<CParamPcr, void (*)(CParamPcr*)> r(CreateParamPcr(2, 2, CString("Eng")), DeleteParamPcr);
  r->UseNewAlgo = 1;
  r->m_mapping.ModeProj = 2;
  const Bytes now = StoreRecord(r.get());
  ASSERT_EQ(now[kBaseSchema], 2);
  ASSERT_EQ(now[kMappingSchema], 2);
  // Schema 1 of the base and of the mapping: no UseNewAlgo, no ModeProj.
  Bytes old = Erase(Erase(now, kUseNewAlgo, 4), kMappingSchema + 4 + 16 + 8, 4);
  old[kBaseSchema] = 1;
  old[kMappingSchema] = 1;
  std::unique_ptr<CParamPcr, void (*)(CParamPcr*)> back(LoadRecord(old), DeleteParamPcr);
  EXPECT_EQ(back->m_schema, 1);
  EXPECT_EQ(back->UseNewAlgo, 0);
  EXPECT_EQ(back->m_mapping.ModeProj, 0);
  EXPECT_EQ(back->m_mapping.m_schema, 1);

  // Relivo machining, schema 1: the spiral direction and milling sense are 1 without being read.
  std::unique_ptr<CParamPcr, void (*)(CParamPcr*)> v(CreateParamPcr(14, 14, CString("Eng")), DeleteParamPcr);
  auto* rv = static_cast<CMRilvanParamPcr*>(v.get());
  rv->FromIntToExt = 0;
  rv->Eating = 0;
  rv->ModePcr = 1;
  Bytes vb = StoreRecord(v.get());
  vb = Erase(vb, vb.size() - 8, 8);
  vb = Erase(vb, kUseNewAlgo, 4);
  vb[kBaseSchema] = 1;
  std::unique_ptr<CParamPcr, void (*)(CParamPcr*)> vback(LoadRecord(vb), DeleteParamPcr);
  auto* rvb = static_cast<CMRilvanParamPcr*>(vback.get());
  EXPECT_EQ(rvb->ModePcr, 1);
  EXPECT_EQ(rvb->FromIntToExt, 1);
  EXPECT_EQ(rvb->Eating, 1);

  // Cutting 2D, schema 1: nothing of the kind is read; six members are 0, the links keep theirs.
  std::unique_ptr<CParamPcr, void (*)(CParamPcr*)> c(CreateParamPcr(3, 3, CString("Eng")), DeleteParamPcr);
  Bytes cb = StoreRecord(c.get());
  cb = Erase(cb, cb.size() - (4 * 4 + 2 * 8 + 4 + 3 * 8), 4 * 4 + 2 * 8 + 4 + 3 * 8);
  cb = Erase(cb, kUseNewAlgo, 4);
  cb[kBaseSchema] = 1;
  size_t consumed = 0;
  std::unique_ptr<CParamPcr, void (*)(CParamPcr*)> cback(LoadRecord(cb, &consumed), DeleteParamPcr);
  EXPECT_EQ(consumed, cb.size());
  auto* cut = static_cast<CCutting2DParamPcr*>(cback.get());
  EXPECT_EQ(cut->RoundedAngles, 0.0);
  EXPECT_EQ(cut->Internal, 0);
}

TEST_F(RecordArchive, NoRecordIsFourBytes) {
  const Bytes none = StoreRecord(nullptr);
  ByteWriter w;
  w.i32(-1000);
  EXPECT_EQ(none, w.bytes());
  Bytes more = none;
  more.push_back(0x55);
  size_t consumed = 0;
  EXPECT_EQ(LoadRecord(more, &consumed), nullptr);
  EXPECT_EQ(consumed, 4u);
}

TEST_F(RecordArchive, AnUnknownKindFailsTheWholeLoad) {
  std::unique_ptr<CParamPcr, void (*)(CParamPcr*)> r(CreateParamPcr(2, 2, CString("Eng")), DeleteParamPcr);
  Bytes b = StoreRecord(r.get());
  for (int kind : {-1, 20, 116, 122, 255, 0x7fffffff}) {
    std::memcpy(b.data(), &kind, 4);
    EXPECT_EQ(LoadFailure(b), CArchiveException::badClass) << kind;
  }
}

// The record's own kind field (after the kind, schema and command id) must repeat the kind in
// front of it: saving writes that field as the kind, so a record that loaded with another one
// would come back as a different record, or not at all. Kinds of one class included.
TEST_F(RecordArchive, AnOwnKindThatDiffersFromTheStoredKindIsRefused) {
  constexpr size_t kOwnKind = 12;
  const struct {
    int kind, own;
  } cases[] = {{2, 0}, {0, 2}, {2, 9}, {2, 3}, {117, 118}, {11, 15}, {17, 7}, {2, -1000}, {2, 5000}};
  for (const auto& c : cases) {
    std::unique_ptr<CParamPcr, void (*)(CParamPcr*)> r(CreateParamPcr(c.kind, c.kind, CString("Eng")),
                                                       DeleteParamPcr);
    Bytes b = StoreRecord(r.get());
    int stored = 0;
    std::memcpy(&stored, b.data() + kOwnKind, 4);
    ASSERT_EQ(stored, c.kind);
    EXPECT_EQ(LoadFailure(b), -1) << c.kind;
    std::memcpy(b.data() + kOwnKind, &c.own, 4);
    EXPECT_EQ(LoadFailure(b), CArchiveException::generic) << c.kind << " " << c.own;
  }
}

TEST_F(RecordArchive, StepCountsBeyondTheStepsAreRefused) {
  for (int kind : {11, 15, 16}) {
    std::unique_ptr<CParamPcr, void (*)(CParamPcr*)> r(CreateParamPcr(kind, kind, CString("Eng")), DeleteParamPcr);
    Bytes b = StoreRecord(r.get());
    // NbTool follows the base part.
    const size_t at = kUseNewAlgo + 4;
    ASSERT_EQ(b[at], 0);
    for (int bad : {-1, kind == 15 ? 11 : 4, 1 << 30}) {
      std::memcpy(b.data() + at, &bad, 4);
      EXPECT_NE(LoadFailure(b), -1) << kind << " " << bad;
    }
  }
}

TEST_F(RecordArchive, EveryTruncationAndByteFlipFailsCleanly) {
  std::mt19937 random(20261218);
  for (int kind : AllKinds()) {
    std::remove((root_.path() + "/CONFIG/PATHRA98.INI").c_str());
    std::unique_ptr<CParamPcr, void (*)(CParamPcr*)> r(FullRecord(kind, root_, tool_), DeleteParamPcr);
    const Bytes good = StoreRecord(r.get());
    for (size_t cut = 0; cut < good.size(); ++cut) {
      const int cause = LoadFailure(Bytes(good.begin(), good.begin() + static_cast<long>(cut)));
      ASSERT_EQ(cause, CArchiveException::endOfFile) << "kind " << kind << " cut at " << cut;
    }
    for (int trial = 0; trial < 300; ++trial) {
      Bytes bad = good;
      const int flips = 1 + static_cast<int>(random() % 4);
      for (int f = 0; f < flips; ++f) bad[random() % bad.size()] ^= static_cast<uint8_t>(1 + random() % 255);
      const int cause = LoadFailure(bad);  // loads or fails with the archive's exception
      ASSERT_NE(cause, -2) << "kind " << kind;
    }
  }
}

}  // namespace

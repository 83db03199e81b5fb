// Profile defaults of the records: sections by command id, key prefixes of the steps, doubles
// with 15 significant digits, the defaults of an empty profile, tools by name.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "records/recordfactory.h"
#include "records/sequencerecords.h"
#include "records_support.h"
#include "win/profile.h"

namespace {

using RecordPtr = std::unique_ptr<CParamPcr, void (*)(CParamPcr*)>;

// Checks how the parameter records travel to and from CONFIG/PATHRA98.INI under the test's root. A
// record made here is saved and its raw text read with Value, or the text is written directly and
// then loaded into a record. The command id selects the section and the kind selects the class,
// which is why the tests can cast the result to the class of that kind without a check. The
// deleter is part of the pointer type because records must go back through DeleteParamPcr.
RecordPtr Make(int commandId, int kind) { return RecordPtr(CreateParamPcr(commandId, kind, CString("P")), DeleteParamPcr); }

std::string Value(const PathraRoot& root, const char* section, const std::string& key) {
  // The fallback text tells a missing key from one that is present but empty.
  return qv::ProfileGetString((root.path() + "/CONFIG/PATHRA98.INI").c_str(), section, key.c_str(), "<absent>");
}

// The count of live records is taken before each test and compared after it. Records held by the
// test body are destroyed before TearDown runs, so a record that is not released shows up as a
// difference.
class RecordProfile : public ::testing::Test {
 protected:
  void SetUp() override { live_ = PcrLiveRecordCount(); }
  void TearDown() override { EXPECT_EQ(PcrLiveRecordCount(), live_); }
  PathraRoot root_;
  int live_ = 0;
};

TEST_F(RecordProfile, AnEmptyProfileGivesTheDefaults) {
  // Nothing has been written under this root yet, so the values below are the defaults that
  // loading supplies for missing keys.
  RecordPtr r = Make(2, 2);
  r->LoadFromProfile();
  EXPECT_EQ(r->Precision, 0.00001);
  EXPECT_FALSE(r->RaccordTgt);
  const CPcrTangent& t = r->m_tangent;
  EXPECT_EQ(t.RayonPercage, 0.0005);
  EXPECT_EQ(t.RayonRaccordement, 0.0005);
  EXPECT_EQ(t.RestMatiere, 0.0003);
  EXPECT_EQ(t.EntreeTangente, 1);
  EXPECT_EQ(t.AvecResteMatiere, 1);
  EXPECT_EQ(t.CtrlPercin, 1);
  EXPECT_EQ(t.CtrlTotal, 0);
  EXPECT_EQ(t.DistEntreSortie, 0.0012);
  EXPECT_EQ(t.FiltreeLim, 0.000001);
  EXPECT_EQ(t.VitRecherche, 0.5);
  const CPcrPasses& p = static_cast<C1OPSParamPcr*>(r.get())->m_passes;
  EXPECT_EQ(p.HauteurTotale, 0.002);
  EXPECT_EQ(p.HauteurPasse, 0.002);
  EXPECT_EQ(p.Pourcent, 0.5);
  EXPECT_EQ(p.Surep, 0.0001);
  EXPECT_EQ(p.NbPasse, 1);

  // Constructed and profile values differ for some members.
  RecordPtr laser3d = Make(18, 18);
  const double deg = std::acos(-1.0) / 180;
  // The constructor sets 150 degrees, but loading from an empty profile gives 30. The check must
  // therefore come before the load.
  EXPECT_DOUBLE_EQ(static_cast<CLaserParamPcr3D*>(laser3d.get())->AngleProfil, 150 * deg);
  laser3d->LoadFromProfile();
  // Profile defaults pass through the 15-digit text.
  EXPECT_NEAR(static_cast<CLaserParamPcr3D*>(laser3d.get())->AngleProfil, 30 * deg, 1e-14);
  EXPECT_EQ(static_cast<CLaserParamPcr3D*>(laser3d.get())->Marker, 1);
  RecordPtr relivoLaser = Make(19, 19);
  // This record is not loaded, so its values come straight from the constructor. The angle never
  // passes through text and can be compared exactly; it is 60 degrees in radians.
  EXPECT_EQ(static_cast<CMRilvanParamPcrLaser*>(relivoLaser.get())->Adelta, 1.0471975511965976);
  EXPECT_EQ(static_cast<CMRilvanParamPcrLaser*>(relivoLaser.get())->NBRepInSlice, 3);
  RecordPtr vinyl = Make(17, 17);
  vinyl->LoadFromProfile();
  // With 15 digits, 120 degrees is stored as 2.0943951023932, about 5e-15 away from the full
  // value. An exact comparison would fail, while the 1e-14 margin holds.
  EXPECT_NEAR(static_cast<CCutterParamPcr*>(vinyl.get())->MaxAngle, 120 * deg, 1e-14);
  EXPECT_EQ(static_cast<CCutterParamPcr*>(vinyl.get())->TransitionRadius, 0.0005);
}

TEST_F(RecordProfile, DoublesKeepFifteenSignificantDigits) {
  RecordPtr r = Make(6, 6);
  // The literal has more digits than the profile keeps. The digits after ...012345 are 678, so the
  // fifteenth rounds up and the text ends in 346.
  r->Precision = 0.123456789012345678;
  static_cast<C1OPSParamPcr*>(r.get())->m_passes.HauteurTotale = 0.002;
  static_cast<C1OPSParamPcr*>(r.get())->m_passes.ZSurf = 1e-20;
  r->SaveToProfile();
  EXPECT_EQ(Value(root_, "PATHRA98_CONTOURNING", "Precision"), "0.123456789012346");
  EXPECT_EQ(Value(root_, "PATHRA98_CONTOURNING", "HauteurTotale"), "0.002");
  RecordPtr back = Make(6, 6);
  back->LoadFromProfile();
  // The value that comes back is the rounded one: saving and loading loses the digits after the
  // fifteenth.
  EXPECT_EQ(back->Precision, 0.123456789012346);
  // The limit counts significant digits, not decimal places, so a value as small as 1e-20 is not
  // flattened to zero.
  EXPECT_EQ(static_cast<C1OPSParamPcr*>(back.get())->m_passes.ZSurf, 1e-20);
  // An unparsable text reads as 0.
  qv::ProfileWriteString((root_.path() + "/CONFIG/PATHRA98.INI").c_str(), "PATHRA98_CONTOURNING", "Precision", "abc");
  back->LoadFromProfile();
  EXPECT_EQ(back->Precision, 0.0);
}

TEST_F(RecordProfile, SectionsComeFromTheCommandId) {
  const struct {
    int id;
    const char* section;
  } cases[] = {{0, "KXREC"}, {1, "PATHRA98_DRILLING"}, {5, "PATHRA98_SWEEPING"}, {19, "PATHRA_TOOLPATH_LASER_RELIVO"}};
  for (const auto& c : cases) {
    // The kind stays 2 in each case while the id changes, so a different section can only come
    // from the id.
    RecordPtr r = Make(c.id, 2);
    r->UseNewAlgo = 1;
    r->SaveToProfile();
    EXPECT_EQ(Value(root_, c.section, "UseNewAlgo"), "1") << c.section;
  }
  // An unset command id or kind: nothing is written or read.
  std::remove((root_.path() + "/CONFIG/PATHRA98.INI").c_str());
  RecordPtr unset = Make(kPcrNone, 2);
  unset->SaveToProfile();
  // Built directly rather than by the factory, this record has not been given a kind.
  RecordPtr noKind(new CParamPcr, DeleteParamPcr);
  noKind->SaveToProfile();
  // The profile was deleted just before, so any text found here would have been written by one of
  // these two saves.
  EXPECT_EQ(root_.profile(), "");
}

TEST_F(RecordProfile, StepsUsePrefixedKeys) {
  const BdOTool tool = AddTool("Cutters", 0.002);
  RecordPtr die = Make(16, 16);
  auto* d = static_cast<CFerGaufParamPcr*>(die.get());
  d->NbTool = 3;
  // The loop goes one index past the three sequence steps, because this record also has an
  // embossing step whose tool name is checked below.
  for (int i = 0; i < 4; ++i) d->SetTool(i, tool);
  d->m_embossing.Angle1 = 0.25;
  die->SaveToProfile();
  const char* section = "PATHRA98_EMBOSSING";
  // Prefixes add up with the nesting: SEQUENCE_ for the part, TOOL2_ for the step inside it, then
  // the plain key. Without them the tool names of the steps would overwrite one another in the one
  // section.
  EXPECT_EQ(Value(root_, section, "SEQUENCE_NbTool"), "3");
  EXPECT_EQ(Value(root_, section, "SEQUENCE_TOOL0_ToolName"), std::string(tool.GetToolName()));
  EXPECT_EQ(Value(root_, section, "SEQUENCE_TOOL2_HauteurTotale"), "0.001");
  EXPECT_EQ(Value(root_, section, "EMBOSSING_Angle1"), "0.25");
  EXPECT_EQ(Value(root_, section, "EMBOSSING_ToolName"), std::string(tool.GetToolName()));
  EXPECT_NE(Value(root_, section, "Precision"), "<absent>");  // the base keys without a prefix

  RecordPtr relivo = Make(15, 15);
  auto* q = static_cast<CGammeRilvanParamPcr*>(relivo.get());
  q->SetStepTool(0, tool, 0);
  q->m_steps[0].Larg[1] = 0.5;
  relivo->SaveToProfile();
  EXPECT_EQ(Value(root_, "PATHRA98_RELIVOSEQUENCE", "TOOL0_Pcr_0CheckOverflow"), "1");
  // An array member puts its index directly before the key name, so Larg[1] of step 0 becomes
  // TOOL0_Pcr_1Larg.
  EXPECT_EQ(Value(root_, "PATHRA98_RELIVOSEQUENCE", "TOOL0_Pcr_1Larg"), "0.5");
  EXPECT_EQ(Value(root_, "PATHRA98_RELIVOSEQUENCE", "TOOL1_Mode"), "<absent>");  // one step in use
}

TEST_F(RecordProfile, ASequenceStepWithoutToolUnconfiguresTheSequence) {
  const BdOTool tool = AddTool("Mills", 0.004);
  RecordPtr seq = Make(11, 11);
  auto* g = static_cast<CGammeParamPcr*>(seq.get());
  g->NbTool = 3;
  for (int i = 0; i < 3; ++i) g->SetTool(i, tool);
  seq->SaveToProfile();
  RecordPtr back = Make(11, 11);
  back->LoadFromProfile();
  EXPECT_EQ(static_cast<CGammeParamPcr*>(back.get())->NbTool, 3);
  BdOTool t;
  back->GetTool(t, 2);
  // The last step is compared as a whole tool, which shows that the tools come back as well as
  // their number.
  EXPECT_TRUE(t == tool);

  const std::string ini = root_.path() + "/CONFIG/PATHRA98.INI";
  // A name made only of blanks counts as no tool. One such step among three sets the count to 0,
  // not 2, so a sequence is never left with a hole in it.
  qv::ProfileWriteString(ini.c_str(), "PATHRA98_SEQUENCE", "TOOL1_ToolName", "   ");
  back->LoadFromProfile();
  EXPECT_EQ(static_cast<CGammeParamPcr*>(back.get())->NbTool, 0);
  // A count the record cannot hold is no sequence either.
  qv::ProfileWriteString(ini.c_str(), "PATHRA98_SEQUENCE", "NbTool", "7");
  back->LoadFromProfile();
  EXPECT_EQ(static_cast<CGammeParamPcr*>(back.get())->NbTool, 0);
  // The relivo sequence has its own limit, and a count of 11 is beyond it; the record then reports
  // no steps.
  qv::ProfileWriteString(ini.c_str(), "PATHRA98_RELIVOSEQUENCE", "NbTool", "11");
  RecordPtr relivo = Make(15, 15);
  relivo->LoadFromProfile();
  EXPECT_EQ(relivo->GetNumberOfSubStruct(), 0);
}

TEST_F(RecordProfile, ToolsComeFromTheDatabaseByName) {
  const BdOTool tool = AddTool("Engravers", 0.006);
  RecordPtr r = Make(2, 2);
  r->SetTool(0, tool);
  r->SaveToProfile();
  // The profile refers to the tool by name. Its dimensions are taken from the tool database when
  // the record is loaded.
  EXPECT_EQ(Value(root_, "PATHRA98_ENGRAVING2D", "ToolName"), std::string(tool.GetToolName()));
  RecordPtr back = Make(2, 2);
  back->LoadFromProfile();
  BdOTool t;
  back->GetTool(t, 5);  // any step: the one tool
  EXPECT_TRUE(t == tool);
  EXPECT_EQ(t.GetToolData()->Diametre, 0.006);

  // A name the database does not hold (or none): the name goes, the record keeps its values.
  const std::string ini = root_.path() + "/CONFIG/PATHRA98.INI";
  qv::ProfileWriteString(ini.c_str(), "PATHRA98_ENGRAVING2D", "ToolName", "No such tool");
  // The same record is loaded a second time on purpose: it still holds the 0.006 tool from the
  // first load, which is what makes the kept diameter visible.
  back->LoadFromProfile();
  back->GetTool(t, 0);
  EXPECT_TRUE(t.GetToolName().IsEmpty());
  EXPECT_EQ(t.GetToolData()->Diametre, 0.006);
}

TEST_F(RecordProfile, MillingKeysFollowTheirOwnOrder) {
  RecordPtr r = Make(4, 4);
  r->SaveToProfile();
  const std::string ini = root_.profile();
  // The leading newline ties a key to the start of its line, so that a longer key ending in the
  // same word is not found instead.
  const size_t a = ini.find("ModeRemplissage="), b = ini.find("\nEntry="), c = ini.find("\nExit="),
               d = ini.find("\nSensor="), e = ini.find("\nAngle=");
  // A missing key gives npos, the largest size_t. If one of the first four were missing, its own
  // less-than check below would fail, so only the last key needs this test.
  ASSERT_NE(e, std::string::npos);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_LT(c, d);
  EXPECT_LT(d, e);
}

}  // namespace

// The record factory, the virtual operations of the record classes, and the edit entries over
// the property sheet.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <string>

#include "records/recordfactory.h"
#include "records/sequencerecords.h"
#include "records_support.h"
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSlider>

#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "shell/unitvalues.h"
#include "win/profile.h"

namespace {

using RecordPtr = std::unique_ptr<CParamPcr, void (*)(CParamPcr*)>;
// The deleter has to be DeleteParamPcr, the counterpart of the factory. A RecordPtr holding null
// never calls it, so a failed creation can be wrapped as well.
RecordPtr Own(CParamPcr* r) { return RecordPtr(r, DeleteParamPcr); }

// Leak check around each test: the live count taken before the body must be back when the body has
// returned. Records held in a RecordPtr are gone by then, because locals are destroyed before
// TearDown runs; one kept in a fixture member would still be counted.
class RecordFactory : public ::testing::Test {
 protected:
  void SetUp() override { live_ = PcrLiveRecordCount(); }
  void TearDown() override { EXPECT_EQ(PcrLiveRecordCount(), live_); }
  PathraRoot root_;
  int live_ = 0;
};

TEST_F(RecordFactory, EachKindHasItsClass) {
  // The last column is the step count of a new record. Kinds 11 and 15 answer 0 because no step is
  // in use yet (NbTool is 0), while 16 has its four steps from the start.
  const struct {
    int kind;
    const char* cls;
    int subStructs;
  } cases[] = {
      {0, "C1OPSParamPcr", 1},          {1, "CBoringParamPcr", 1},        {2, "C1OPSParamPcr", 1},
      {3, "CCutting2DParamPcr", 1},     {4, "CMil2dParamPcr", 1},         {5, "CSweepingParamPcr", 1},
      {6, "C1OPSParamPcr", 1},          {7, "CLaserParamPcr", 1},         {8, "C1OPSParamPcr", 1},
      {9, "C1OPSParamPcr", 1},          {10, "C1OPSParamPcr", 1},         {11, "CGammeParamPcr", 0},
      {12, "C1OPSParamPcr", 1},         {13, "C1OPSParamPcr", 1},         {14, "CMRilvanParamPcr", 1},
      {15, "CGammeRilvanParamPcr", 0},  {16, "CFerGaufParamPcr", 4},      {17, "CCutterParamPcr", 1},
      {18, "CLaserParamPcr3D", 1},      {19, "CMRilvanParamPcrLaser", 1}, {117, "C1OPGamParamPcr", 1},
      {118, "C1OPGamParamPcr", 1},      {119, "C1OPGamParamPcr", 1},      {120, "C1OPFerParamPcr", 1},
      {121, "C1OPRilvanParamPcr", 1},
  };
  for (const auto& c : cases) {
    // The command id is 7 for every kind, so a factory that swapped id and kind would fail on
    // every row but that of kind 7.
    RecordPtr r = Own(CreateParamPcr(7, c.kind, CString("Name")));
    ASSERT_NE(r, nullptr) << c.kind;
    EXPECT_STREQ(r->GetRuntimeClass()->m_lpszClassName, c.cls);
    EXPECT_EQ(r->m_type, c.kind);
    EXPECT_EQ(r->m_idToolTips, 7);
    EXPECT_STREQ(r->m_name, "Name");
    EXPECT_FALSE(r->RaccordTgt);
    EXPECT_EQ(GetNumberOfSubStruct(r.get()), c.subStructs) << c.kind;
  }
  // Valid kinds form two ranges, 0 to 19 and 117 to 121. The values 20, 116 and 122 sit just
  // outside them, and -1000 is what the archive writes for no record, so it must not create one.
  for (int kind : {-1000, -5, -1, 20, 100, 116, 122, 255}) EXPECT_EQ(NewParamPcr(kind), nullptr) << kind;
  CString name("x");
  EXPECT_EQ(PATHRAGetDefaultStruct(3, 99, name), nullptr);
  // Null is accepted by all three helpers: no steps, no copy, and nothing to delete. TearDown then
  // confirms that the count did not move.
  EXPECT_EQ(GetNumberOfSubStruct(nullptr), 0);
  EXPECT_EQ(CloneParamPcr(nullptr), nullptr);
  DeleteParamPcr(nullptr);
}

TEST_F(RecordFactory, TheBaseRecordHasNoCopyAndNoTool) {
  RecordPtr base = Own(new CParamPcr);
  EXPECT_EQ(base->Clone(), nullptr);
  BdOTool t;
  // The tool starts with a name, so the empty name below shows that GetTool overwrites its output
  // even when the record has no tool.
  t.SetToolName(CString("left over"));
  base->GetTool(t, 0);
  EXPECT_TRUE(t.GetToolName().IsEmpty());
  EXPECT_EQ(base->GetSubStruct(0), nullptr);
  EXPECT_EQ(base->m_type, kPcrNone);
  EXPECT_EQ(base->m_idToolTips, kPcrNone);
}

TEST_F(RecordFactory, StepsOfTheSequences) {
  RecordPtr die = Own(CreateParamPcr(16, 16, CString("Die")));
  auto* d = static_cast<CFerGaufParamPcr*>(die.get());
  d->NbTool = 1;
  EXPECT_EQ(die->GetNumberOfSubStruct(), 4);  // whatever NbTool says
  ASSERT_NE(die->GetSubStruct(3), nullptr);
  EXPECT_EQ(die->GetSubStruct(3)->m_type, 120);
  EXPECT_STREQ(die->GetSubStruct(0)->m_name, "Roughing");
  EXPECT_STREQ(die->GetSubStruct(1)->m_name, "Semi-roughing");
  // One past the last step and a negative index both give null, so a caller can probe an index
  // without asking for the count first.
  EXPECT_EQ(die->GetSubStruct(4), nullptr);
  EXPECT_EQ(die->GetSubStruct(-1), nullptr);
  EXPECT_TRUE(die->IsGamme());
  EXPECT_FALSE(die->IsSubStruct());

  RecordPtr seq = Own(CreateParamPcr(11, 11, CString("Seq")));
  EXPECT_EQ(seq->GetSubStruct(3), nullptr);  // a sequence has three steps
  // A step copied out of its sequence is a plain record of the step's kind.
  RecordPtr step = Own(seq->GetSubStruct(2)->Clone());
  // The copy changes class but not kind: the factory makes a C1OPGamParamPcr for 119, whereas
  // Clone of the step gives a C1OPSParamPcr that still says 119. Code that tells steps from plain
  // records must therefore ask IsSubStruct, not look at m_type.
  EXPECT_STREQ(step->GetRuntimeClass()->m_lpszClassName, "C1OPSParamPcr");
  EXPECT_EQ(step->m_type, 119);
  EXPECT_FALSE(step->IsSubStruct());
  seq->ClearFiles();
  seq->AddFile(0, CString("A.000"));
  EXPECT_EQ(static_cast<CGammeParamPcr*>(seq.get())->m_files.GetSize(), 1);

  RecordPtr relivo = Own(CreateParamPcr(15, 15, CString("R")));
  for (int i = 0; i < 10; ++i) {
    ASSERT_NE(relivo->GetSubStruct(i), nullptr);
    EXPECT_EQ(relivo->GetSubStruct(i)->m_type, 121);
    EXPECT_STREQ(relivo->GetSubStruct(i)->m_name, "Path of Relivo sequence");
  }
  EXPECT_EQ(relivo->GetSubStruct(10), nullptr);
  // Called through the base interface on a sequence that is not a CGammeParamPcr; the call only
  // has to return without effect on the test.
  relivo->AddFile(0, CString("ignored"));
}

TEST_F(RecordFactory, RelivoStepsTakeTheirToolAndMoveDown) {
  // Zeroed first, then filled with the defaults; the diameter is set last so that the defaults do
  // not overwrite it.
  TOutil t{};
  BdOInitToolDefault(&t);
  t.Diametre = 0.004;
  const BdOTool tool(CString("Ball 4"), &t);
  const double standard = OutilGetEpPasseStd(&t);
  // With a standard of 0 the width checks below would compare 0 with 0 and prove nothing.
  ASSERT_GT(standard, 0);

  RecordPtr r = Own(CreateParamPcr(15, 15, CString("R")));
  auto* q = static_cast<CGammeRilvanParamPcr*>(r.get());
  q->NbTool = 2;
  // Setting a step beyond those in use extends the sequence up to it: index 4 raises NbTool from 2
  // to 5. The last argument is the minimum width; 0 leaves the computed width alone, which is half
  // the standard one. The overflow is half the diameter, 0.004 / 2 = 0.002.
  q->SetStepTool(4, tool, 0);
  EXPECT_EQ(q->NbTool, 5);
  const C1OPRilvanParamPcr& s = q->m_steps[4];
  EXPECT_DOUBLE_EQ(s.Larg[0], standard * 0.5);
  EXPECT_EQ(s.Prof[1], OutilGetH(&t));
  EXPECT_EQ(s.Overflow[0], 0.002);
  // A width below the minimum becomes the minimum, and its fraction follows.
  q->SetStepTool(1, tool, standard);
  // Half the standard is below the minimum given here, so the width is raised to the full standard
  // and the fraction goes from 0.5 to 1.0. Index 1 is already in use, so NbTool stays 5: setting a
  // tool never shortens the sequence here.
  EXPECT_EQ(q->m_steps[1].Larg[0], standard);
  EXPECT_DOUBLE_EQ(q->m_steps[1].LargPercent[1], 1.0);
  EXPECT_EQ(q->NbTool, 5);
  // Steps run from 0 to 9, so 10 is the first index out of range, and it must not raise NbTool to
  // 11, a count the archive refuses to load.
  q->SetStepTool(10, tool, 0);  // no such step
  EXPECT_EQ(q->NbTool, 5);

  // Marks step 2 so that the shift can be seen: after step 1 is removed, the mark is found at
  // index 1 and the count drops from 5 to 4.
  q->m_steps[2].Mode = 3;
  q->RemoveStep(1);
  EXPECT_EQ(q->NbTool, 4);
  EXPECT_EQ(q->m_steps[1].Mode, 3);
  RecordPtr one = Own(CreateParamPcr(15, 15, CString("R")));
  auto* o = static_cast<CGammeRilvanParamPcr*>(one.get());
  o->NbTool = 1;
  o->m_steps[0].Mode = 2;
  o->RemoveStep(0);
  EXPECT_EQ(o->NbTool, 0);
  EXPECT_EQ(o->m_steps[0].Mode, 2);  // the step values stay
  // Removing from an empty sequence leaves the count at 0. A count of -1 would be stored with the
  // record and make its load fail.
  o->RemoveStep(0);
  EXPECT_EQ(o->NbTool, 0);
}

TEST_F(RecordFactory, ACopyKeepsEverything) {
  RecordPtr r = Own(CreateParamPcr(6, 6, CString("C")));
  // One or two values are changed in each sub-object (passes, mapping, tangent), since each has to
  // be copied along with the record. The byte comparison at the end covers the other stored
  // members.
  auto* s = static_cast<C1OPSParamPcr*>(r.get());
  s->m_passes.ModeRespect = 2;
  s->m_passes.CoteZRespect = -0.003;
  r->m_mapping.Stich = 1;
  r->m_tangent.VitRecherche = 0.75;
  RecordPtr c = Own(CloneParamPcr(r.get()));
  auto* cs = static_cast<C1OPSParamPcr*>(c.get());
  EXPECT_EQ(cs->m_passes.ModeRespect, 2);
  EXPECT_EQ(cs->m_passes.CoteZRespect, -0.003);
  EXPECT_EQ(c->m_mapping.Stich, 1);
  EXPECT_EQ(c->m_tangent.VitRecherche, 0.75);
  EXPECT_EQ(StoreRecord(c.get()), StoreRecord(r.get()));
}

TEST_F(RecordFactory, DefaultRecordsComeFromTheProfile) {
  const std::string ini = root_.path() + "/CONFIG/PATHRA98.INI";
  // Written before the record is made, because the profile is read during that call; a later
  // change would not reach the record.
  qv::ProfileWriteString(ini.c_str(), "PATHRA98_DRILLING", "ZClear", "0.0125");
  CString name("Drill");
  RecordPtr r = Own(PATHRAGetDefaultStruct(1, 1, name));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(static_cast<CBoringParamPcr*>(r.get())->ZClear, 0.0125);
  EXPECT_STREQ(r->m_name, "Drill");
}

// The entries run the property sheet on a copy: Cancel leaves the record and the profile's mode
// switch as they were; OK commits the copy and stores the sheet's mode switch. A kind whose pages
// this version lacks opens no sheet: the user is told and the entries answer as after Cancel.
TEST_F(RecordFactory, EditingRunsTheSheetOnACopy) {
  // Qt needs its application object before any widget is created, and the sheets are built from
  // widgets.
  qv::ui::EnsureApplication();
  LoadUnitTable();
  const std::string ini = root_.path() + "/CONFIG/PATHRA98.INI";
  const auto modePro = [&] { return qv::ProfileGetString(ini.c_str(), "GENERAL", "MODE_PRO", ""); };
  // Starts at 1 so that the 0 stored by OK further down can be told from a switch nobody wrote.
  qv::ProfileWriteString(ini.c_str(), "GENERAL", "MODE_PRO", "1");
  // The user moves the accuracy slider to 1e-5 m, then closes the sheet with `button`.
  const auto user = [](const char* button, bool* opened) {
    return [button, opened](QWidget* sheet) {
      *opened = sheet != nullptr;
      if (!sheet) return;
      const auto sliders = sheet->findChildren<QSlider*>();
      ASSERT_FALSE(sliders.isEmpty());
      // Relies on the accuracy slider being the first one found in the sheet; a slider placed
      // ahead of it would be moved instead, and the Precision check after OK would fail.
      sliders.first()->setValue(20);
      QPushButton* b = qv::ui::FindButton(sheet, button);
      ASSERT_NE(b, nullptr);
      // Qt ignores click() on a disabled button, which would leave the sheet open.
      ASSERT_TRUE(b->isEnabled());
      b->click();
    };
  };
  qv::ui::MessageBoxRecorder boxes;
  CString name("New");
  bool opened = false;
  {
    // The handler is installed before the call, since the call does not return until the sheet is
    // closed. The braces limit it to this one sheet.
    qv::ui::NextModal cancel(user("Cancel", &opened));
    EXPECT_EQ(PATHRAInitStructPcr(nullptr, 2, 2, name, nullptr, 2, 0, true), nullptr);
  }
  EXPECT_TRUE(opened);
  EXPECT_EQ(modePro(), "1");
  EXPECT_EQ(PATHRAInitStructPcr(nullptr, 2, 99, name, nullptr, 0, 0, true), nullptr);  // no such kind: no sheet
  EXPECT_EQ(boxes.Count(), 0u);

  RecordPtr r = Own(CreateParamPcr(2, 2, CString("Old")));
  TOutil data{};
  data.Type = 1;
  data.Diametre = 0.006;
  data.ProfondeurMax = 0.003;
  data.ProfondeurPasse = 0.001;
  r->SetTool(0, BdOTool("Cyl 6", &data));
  // Differs from the 1e-5 that the slider sets, so an edit that reaches the record is visible.
  r->Precision = 0.001;
  const Bytes before = StoreRecord(r.get());
  CString title("Old");
  {
    opened = false;
    qv::ui::NextModal cancel(user("Cancel", &opened));
    EXPECT_FALSE(PATHRAViewAndEditStructPcr(nullptr, r.get(), title, nullptr, 0, 0, false));
  }
  EXPECT_TRUE(opened);
  // The slider was moved before Cancel, so equal bytes show that the change stayed in the copy.
  EXPECT_EQ(StoreRecord(r.get()), before);
  EXPECT_EQ(modePro(), "1");
  {
    opened = false;
    qv::ui::NextModal ok(user("OK", &opened));
    EXPECT_TRUE(PATHRAViewAndEditStructPcr(nullptr, r.get(), title, nullptr, 0, 0, false));
  }
  EXPECT_TRUE(opened);
  // The slider position is converted to a length, so rounding is allowed for: 1e-18 is several
  // hundred times the spacing of doubles near 1e-5.
  EXPECT_NEAR(r->Precision, 1e-5, 1e-18);
  EXPECT_EQ(modePro(), "0");  // only plotting keeps the expert mode
  EXPECT_FALSE(PATHRAViewAndEditStructPcr(nullptr, nullptr, title, nullptr, 2, 0, false));

  // Inspection writes nothing back.
  const Bytes edited = StoreRecord(r.get());
  CString path("/a/b.000"), second("x");
  {
    opened = false;
    qv::ui::NextModal look([&](QWidget* sheet) {
      opened = sheet != nullptr;
      if (QPushButton* b = qv::ui::FindButton(sheet, "OK")) b->click();
    });
    PATHRAViewStructPcr(nullptr, r.get(), path, second, 0, false);
  }
  EXPECT_TRUE(opened);
  EXPECT_EQ(StoreRecord(r.get()), edited);
  EXPECT_EQ(boxes.Count(), 0u);

  // The relief kind computes: its sheet opens, and Cancel leaves a stored record as it was.
  RecordPtr relief = Own(CreateParamPcr(14, 14, CString("Relief")));
  const Bytes reliefBefore = StoreRecord(relief.get());
  CString reliefName("Relief");
  {
    opened = false;
    qv::ui::NextModal cancel(user("Cancel", &opened));
    EXPECT_FALSE(PATHRAViewAndEditStructPcr(nullptr, relief.get(), reliefName, nullptr, 0, 0, false));
  }
  EXPECT_TRUE(opened);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(StoreRecord(relief.get()), reliefBefore);
  // Still the 0 from the earlier OK; Cancel stores no switch of its own.
  EXPECT_EQ(modePro(), "0");
}

// A kind that cannot be computed in this version (no driver, or no pages to set it up) is said
// to be not available when it is chosen, before its parameters are asked: no sheet opens, for a
// new toolpath as for editing a stored one. A stored one can still be inspected.
TEST_F(RecordFactory, KindsThatCannotBeMadeAreRefusedBeforeTheirSheet) {
  qv::ui::EnsureApplication();
  LoadUnitTable();
  const std::string notAvailable = "This kind of toolpath is not available in this version of the program.";
  for (int kind = 0; kind <= 19; ++kind) {
    SCOPED_TRACE(kind);
    // The kinds that have a driver and every page of their sheet.
    constexpr int kAvailable[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
    const bool available = std::find(std::begin(kAvailable), std::end(kAvailable), kind) != std::end(kAvailable);
    // A new recorder for each kind, so the counts below start from zero.
    qv::ui::MessageBoxRecorder boxes;
    bool opened = false;
    auto cancel = [&opened](QWidget* sheet) {
      opened = sheet != nullptr;
      if (QPushButton* b = qv::ui::FindButton(sheet, "Cancel")) b->click();
    };
    CString name("Kind");
    {
      qv::ui::NextModal answer(cancel);
      EXPECT_EQ(PATHRAInitStructPcr(nullptr, kind, kind, name, nullptr, 0, 0, true), nullptr);
    }
    EXPECT_EQ(opened, available);
    // Made directly by the factory, which does not ask whether the kind is available, just as a
    // record from an older document could exist.
    RecordPtr stored = Own(CreateParamPcr(kind, kind, CString("Stored")));
    ASSERT_NE(stored, nullptr);
    {
      opened = false;
      qv::ui::NextModal answer(cancel);
      EXPECT_FALSE(PATHRAViewAndEditStructPcr(nullptr, stored.get(), name, nullptr, 0, 0, true));
    }
    EXPECT_EQ(opened, available);
    if (available) {
      EXPECT_EQ(boxes.Count(), 0u);
      continue;
    }
    // One message for each entry. The new toolpath is announced by the name passed in, the stored
    // one by the record's own name, even though `name` is passed there too.
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_EQ(boxes.Calls()[0].text, "Kind: " + notAvailable);
    EXPECT_EQ(boxes.Calls()[1].text, "Stored: " + notAvailable);
  }
}

TEST(RecordNames, FileNameOfAPath) {
  // The name starts after the last slash, backslash or colon, so a drive without a directory works
  // too. A path without any of them is returned whole, and one ending in a separator gives an
  // empty name.
  EXPECT_STREQ(FileNameOf(CString("/doc/PLATE.002")), "PLATE.002");
  EXPECT_STREQ(FileNameOf(CString("C:\\DOC\\PLATE.002")), "PLATE.002");
  EXPECT_STREQ(FileNameOf(CString("C:PLATE.002")), "PLATE.002");
  EXPECT_STREQ(FileNameOf(CString("PLATE")), "PLATE");
  EXPECT_STREQ(FileNameOf(CString("/doc/")), "");
}

// Trims in place at both ends, tabs included, and keeps inner spaces. Empty and all-blank strings
// are the edge cases: both must end up empty.
TEST(RecordNames, TrimSpaces) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"  a b  ", "a b"}, {"", ""}, {"   ", ""}, {"\tx", "x"}, {"x", "x"}};
  for (const auto& c : cases) {
    CString s(c.in);
    TrimSpaces(s);
    EXPECT_STREQ(s, c.out);
  }
}

}  // namespace

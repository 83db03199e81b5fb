// The dial generator command: the settings file, the block prepared from the selection, the dial
// built from a finished block as one undo step, and the command without its plug-in.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "archivebytes.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "doceditfixture.h"
#include "doctestsupport.h"
#include "document/docdial.h"
#include "document/draftadoc.h"
#include "draftacore.h"
#include "objects/cadran.h"
#include "objects/cadrangen.h"
#include "objects/calque.h"
#include "objects/colortool.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "objects/zone.h"
#include "tests/cadranblock.h"
#include "shell/undostack.h"
#include "text/fontengine.h"
#include "text/tests/layouttestfont.h"
#include "ui/msgbox.h"
#include "win/installroot.h"
#include "win/tempfile.h"

namespace {

constexpr double kPi = std::numbers::pi;

using cadrantest::Block;

// A straight dial of `count` graduations over 0.02, every one a numbered label.
Block& Numbered(Block& b, int count) {
  // The one-digit pattern gives every graduation tick 0, so labelling that single tick labels them
  // all. A dial of 3 graduations therefore produces 6 children: 3 ticks and 3 labels.
  b.Straight(count, 0.02).Pattern("0");
  b.Tick(0).labelled = 1;
  return b;
}

// Frees the old string and puts a duplicate in its place, so `field` must be null or hold memory
// that `free` accepts, never a literal.
void SetText(char*& field, const char* text) {
  std::free(field);
  field = CadranDupText(text);
}

// The stand-in wizard: records what it was given, edits the block and answers as scripted.
struct Wizard {
  int calls = 0;
  // Finish is the default answer, so a test that only sets `edit` gets its dial; cancelling has to
  // be asked for.
  int result = kCadranFinish;
  CadranParam seen{};  // the fixed part of the block it received
  std::vector<std::string> names;
  std::vector<uint32_t> colours;
  std::vector<std::string> colourNames;
  // Runs only when the answer is Finish; left empty, the block goes back as it came.
  std::function<void(CadranParam&)> edit;
};
// Global because FakeWizard is a plain function with no fixture to reach. SetUp and TearDown both
// reset it, so no script or recording passes from one test to the next.
Wizard g_wizard;

// Plays the plug-in's part in RunDialWizard. It records everything before it edits, so `seen`
// shows the block as the command prepared it, not as the wizard left it.
int32_t FakeWizard(void*, const char*, int32_t, CadranParam* block, int32_t colourCount, const CadranColour* colours,
                   int32_t nameCount, const char* const* names, int32_t reserved) {
  ++g_wizard.calls;
  // Only the first kCadranRawBytes are copied; whatever lies beyond them in `seen` stays zero, so
  // no string pointer is shared with the command's block.
  std::memcpy(&g_wizard.seen, block, kCadranRawBytes);
  // Names and colours are appended, not replaced: a second call without a reset of g_wizard would
  // find both lists doubled.
  for (int i = 0; i < nameCount; ++i) g_wizard.names.push_back(names[i]);
  for (int i = 0; i < colourCount; ++i) {
    g_wizard.colours.push_back(colours[i].colour);
    g_wizard.colourNames.push_back(colours[i].name);
  }
  // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void.
  EXPECT_EQ(reserved, 0);
  if (g_wizard.result == kCadranFinish && g_wizard.edit) g_wizard.edit(*block);
  return g_wizard.result;
}

// The wizard's Finish with a new straight dial of `count` graduations.
std::function<void(CadranParam&)> Makes(int count) {
  return [count](CadranParam& block) {
    Block made;
    Numbered(made, count);
    // What the command derived from the selection has to survive the new block: kind and closed in
    // every case, the length only for kind 2. Makes(8) on a curve of length 0.08 keeps 0.08, while
    // a straight dial takes the 0.02 set by Numbered.
    made.r.kind = block.kind;
    made.r.closed = block.closed;
    made.r.length = block.kind == 2 ? block.length : made.r.length;
    CadranParamCopy(block, made.r);
  };
}

Bytes Stored(CObject* object) { return testbytes::StoreObject(object); }

::testing::AssertionResult SameBytes(const Bytes& a, const Bytes& b) {
  // The common part is compared before the sizes, so a failure names the first differing byte even
  // when the lengths differ too. {1, 2} against {1, 2, 3} passes the loop and fails on the sizes.
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) return ::testing::AssertionFailure() << "first difference at byte " << i << " of " << a.size();
  if (a.size() != b.size()) return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size();
  return ::testing::AssertionSuccess();
}

// Gives each test its own install root in a temporary folder, a known font, recorded message boxes
// and a fresh wizard script, so the settings file read and written is never the user's own.
class DialCommand : public DocEditTest {
 protected:
  void SetUp() override {
    DocEditTest::SetUp();
    FontsExit();
    // Labels need a font; registering this one keeps the tests independent of the fonts on the
    // machine. "Layout A" is also the font name expected in the settings file.
    FontListAdd(new layouttest::TestFont("Layout A", 0.9, 0.25, 0.4));
    // mkdtemp writes the unique name over the X characters in place, so `base` must be modifiable
    // and is copied to root_ only afterwards.
    std::string base = qv::TempFolder() + "/dialcmd-XXXXXX";
    ASSERT_NE(::mkdtemp(base.data()), nullptr);
    root_ = base;
    std::filesystem::create_directories(root_ + "/CONFIG");
    std::filesystem::create_directories(root_ + "/bin");
    qv::SetInstallRoot(root_);
    DraftaSetProfileFile(root_ + "/CONFIG/DRAFTA.INI");
    boxes_ = std::make_unique<qv::ui::MessageBoxRecorder>();
    g_wizard = Wizard{};
    EnterMode(1);
  }
  void TearDown() override {
    boxes_.reset();
    // The install root is cleared before its folder is deleted, so it never points at a directory
    // that is gone.
    qv::SetInstallRoot("");
    // With an error code, remove_all reports a failure instead of throwing out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    FontsExit();
    g_wizard = Wizard{};
    DocEditTest::TearDown();
  }
  std::string Settings() const { return root_ + "/CONFIG/CDRPARAM.DAT"; }
  bool SettingsWritten() const { return std::filesystem::exists(Settings()); }
  // Writes the settings file from a block.
  void StoreSettings(Block& b) const { ASSERT_EQ(CadranParamWrite(Settings().c_str(), &b.r), 1); }
  // The layer's objects in their stored form, boxes brought up to date first. (The layer and the
  // plate themselves keep the mark that they once held a generated object.)
  Bytes Drawing() {
    doc->GetTravail()->RefreshBox();
    Bytes all;
    for (int i = 0, n = layer->GetChildCount(); i < n; ++i) {
      const Bytes one = Stored(layer->GetChild(i));
      all.insert(all.end(), one.begin(), one.end());
    }
    return all;
  }
  // Looks only at the first child and gives null for a null group, a group without children or a
  // first child of another class, so tests can compare the result directly with the dial they
  // expect.
  CObCadran* DialOf(CObDrafta* group) {
    CObDrafta* child = group ? group->GetChild(0) : nullptr;
    return child && child->IsKindOf(RUNTIME_CLASS(CObCadran)) ? static_cast<CObCadran*>(child) : nullptr;
  }

  std::string root_;
  std::unique_ptr<qv::ui::MessageBoxRecorder> boxes_;
};

// ---- the settings file

TEST_F(DialCommand, SettingsFileLayout) {
  Block b;
  FillBlock(b);
  b.r.legacyNumbering = 1;
  const CadranParam& r = b.r;
  ASSERT_EQ(CadranParamWrite(Settings().c_str(), &r), 1);
  const Bytes file = ReadFileBytes(Settings());
  testbytes::Bytes expected;
  auto i32 = [&](int32_t v) { testbytes::AppendI32(expected, v); };
  auto f64 = [&](double v) { testbytes::AppendF64(expected, v); };
  // Strings are stored as a 32-bit byte count and then the bytes, without a terminator: "1222"
  // takes 4 + 4 = 8 bytes.
  auto text = [&](const std::string& bytes) {
    i32(static_cast<int32_t>(bytes.size()));
    testbytes::AppendRaw(expected, bytes.data(), bytes.size());
  };
  // The file opens with this value; DamagedSettingsLeaveTheRecordAlone changes it to 101 and
  // expects a refusal.
  i32(100);
  // The fixed part goes to disk exactly as it lies in memory, so reordering or resizing its fields
  // changes the file format.
  testbytes::AppendRaw(expected, &r, kCadranRawBytes);
  text("1222");
  testbytes::AppendRaw(expected, r.ticks, 4 * sizeof(CadranTick));  // 56 bytes each, as in memory
  f64(r.reserved120);
  f64(r.reserved128);
  i32(r.labelBase);
  i32(r.labelOrientation);
  f64(r.labelAngle);
  text("Layout A");
  i32(r.countEachTick);
  i32(r.numberLabels);
  f64(r.labelStart);
  f64(r.labelStep);
  i32(r.decimals);
  i32(r.trimZeros);
  i32(r.legacyNumbering);
  text("kept");
  i32(r.variableLabels);
  i32(r.variableIndex);
  // One byte for the accented letter makes the count 11, where UTF-8 in memory needs 12. The
  // escape ends at the r, which is not a hexadecimal digit.
  text("Temp\xE9rature");  // Windows-1252, as it fits
  i32(r.labelColour);
  EXPECT_EQ(Bytes(file.begin(), file.end()), Bytes(expected.begin(), expected.end()));

  // Read back: every field but the one the file does not keep.
  Block read;
  // A marker value: if reading assigned this field at all, the 77 would be lost.
  read.r.fontNumber = 77;
  ASSERT_EQ(CadranParamRead(Settings().c_str(), &read.r), 1);
  EXPECT_EQ(read.r.fontNumber, 77);
  EXPECT_EQ(std::memcmp(&read.r, &b.r, kCadranRawBytes), 0);
  EXPECT_STREQ(read.r.variableName, "Température");
  EXPECT_STREQ(read.r.fontName, "Layout A");
  EXPECT_STREQ(read.r.reservedText, "kept");
  EXPECT_STREQ(read.r.pattern, "1222");
  EXPECT_EQ(std::memcmp(read.r.ticks, b.r.ticks, 4 * sizeof(CadranTick)), 0);
  EXPECT_EQ(read.r.labelColour, b.r.labelColour);
  EXPECT_EQ(read.r.labelStart, b.r.labelStart);
  CadranParam* record = &read.r;
  // The record is part of a local Block, so freeing may release and null its strings but must
  // leave the record itself readable, as the next checks rely on.
  CadranParamFree(&record);
  EXPECT_EQ(read.r.pattern, nullptr);
  EXPECT_EQ(read.r.variableName, nullptr);
  CadranParamFree(nullptr);
}

TEST_F(DialCommand, SettingsWriteReplacesTheWholeFile) {
  // Old content far longer than a settings file: if writing did not truncate, the size would stay
  // at 5000.
  WriteFileBytes(Settings(), Bytes(5000, 0xAB));
  Block b;
  Numbered(b, 3);
  StoreSettings(b);
  EXPECT_LT(ReadFileBytes(Settings()).size(), 400u);
  Block read;
  EXPECT_EQ(CadranParamRead(Settings().c_str(), &read.r), 1);
}

TEST_F(DialCommand, DamagedSettingsLeaveTheRecordAlone) {
  Block stored;
  FillBlock(stored);
  StoreSettings(stored);
  const Bytes good = ReadFileBytes(Settings());
  Block target;
  Numbered(target, 7);
  // Three markers that differ from the stored block, so a partial read that reached the count, the
  // pattern or the variable name would show.
  auto unchanged = [&] {
    return target.r.tickCount == 7 && std::strcmp(target.r.pattern, "0") == 0 && target.r.variableName == nullptr;
  };
  EXPECT_EQ(CadranParamRead((root_ + "/none.dat").c_str(), &target.r), 0);
  Bytes other = good;
  other[0] = 101;
  WriteFileBytes(Settings(), other);
  EXPECT_EQ(CadranParamRead(Settings().c_str(), &target.r), 0);
  EXPECT_TRUE(unchanged());
  // Cuts the file at every length from 0 to one byte short, so the end falls inside every field in
  // turn. The record may be changed only once the whole file has been read.
  for (size_t n = 0; n < good.size(); ++n) {
    SCOPED_TRACE(n);
    WriteFileBytes(Settings(), Bytes(good.begin(), good.begin() + static_cast<long>(n)));
    ASSERT_EQ(CadranParamRead(Settings().c_str(), &target.r), 0);
    ASSERT_TRUE(unchanged());
  }
  // The fixed seed gives the same damage in every run, so a failing round can be repeated.
  std::mt19937 random(33);
  int refused = 0;
  for (int round = 0; round < 1000; ++round) {
    Bytes damaged = good;
    // One to three bit flips: round 0 makes one, round 2 three. Two flips can hit the same bit and
    // cancel out.
    for (int flips = 1 + round % 3; flips > 0; --flips)
      damaged[random() % damaged.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
    WriteFileBytes(Settings(), damaged);
    Block reader;
    Numbered(reader, 7);
    if (CadranParamRead(Settings().c_str(), &reader.r) == 0) {
      ++refused;
      ASSERT_EQ(reader.r.tickCount, 7);
    } else {
      // What is accepted is usable: a dial generates from it without trouble.
      CObCadran dial;
      // A flipped bit may leave a huge count in an accepted file; the cap keeps the generation
      // time bounded.
      reader.r.tickCount = std::min(reader.r.tickCount, 200);
      dial.SetParams(&reader.r);
      dial.Regenerate();
    }
  }
  EXPECT_GT(refused, 0);
}

// ---- the command

TEST_F(DialCommand, WithoutThePlugInTheUserIsTold) {
  const Bytes before = Drawing();
  doc->RunDialGenerator();
  ASSERT_EQ(boxes_->Count(), 1u);
  EXPECT_EQ(boxes_->Last().text, "Dialra.DLL Not Found!");
  EXPECT_NE(boxes_->Last().type & MB_ICONEXCLAMATION, 0u);
  EXPECT_TRUE(SameBytes(Drawing(), before));
  EXPECT_FALSE(SettingsWritten());
}

TEST_F(DialCommand, ANewDialIsAppendedAsOneUndoStep) {
  // The last settings were a dial along a curve: with nothing selected the wizard starts straight.
  Block last;
  // Four graduations and kind 2 are told apart below: the wizard must see the stored count of 4,
  // but kind 0, because no curve is selected.
  Numbered(last, 4);
  last.r.kind = 2;
  StoreSettings(last);
  const Bytes before = Drawing();
  g_wizard.edit = Makes(3);
  CObCadran* dial = RunDialWizard(*doc, FakeWizard);
  ASSERT_EQ(g_wizard.calls, 1);
  EXPECT_EQ(g_wizard.seen.kind, 0);
  EXPECT_EQ(g_wizard.seen.tickCount, 4);
  // The drawing has no variables here, yet the wizard is offered one name; once variables exist,
  // their own names are passed instead.
  EXPECT_EQ(g_wizard.names, (std::vector<std::string>{"CADRAN1"}));
  const int16_t count = doc->GetTravail()->GetColorTools()->GetCount();
  // Fatal, because the checks below index element 1 of both recorded lists.
  ASSERT_EQ(g_wizard.colours.size(), static_cast<size_t>(count));
  ASSERT_GT(count, 1);
  EXPECT_EQ(g_wizard.colourNames[1], "1");
  EXPECT_EQ(g_wizard.colours[1], static_cast<uint32_t>(doc->GetTravail()->GetColorTools()->GetRefColor(1)));

  ASSERT_NE(dial, nullptr);
  ASSERT_EQ(layer->GetChildCount(), 1);
  EXPECT_EQ(DialOf(layer->GetChild(0)), dial);
  EXPECT_EQ(dial->GetParent(), layer->GetChild(0));
  ASSERT_NE(dial->GetContents(), nullptr);
  EXPECT_EQ(dial->GetContents()->GetChildCount(), 6);  // three ticks, three labels
  // The finished block is the new settings.
  Block saved;
  ASSERT_EQ(CadranParamRead(Settings().c_str(), &saved.r), 1);
  EXPECT_EQ(saved.r.tickCount, 3);

  EXPECT_TRUE(doc->GetUndoStack()->CanUndo());
  // A single Undo must restore the drawing, which proves that the command recorded one step and
  // not several.
  doc->GetUndoStack()->Undo();
  EXPECT_TRUE(SameBytes(Drawing(), before));
}

TEST_F(DialCommand, ADialAlongASelectedCurveReplacesItsGroup) {
  auto* curve = new CCourbe;
  // The perimeter is 2 × (0.03 + 0.01) = 0.08, the length the wizard must receive.
  curve->AddRectangle(0, 0, 0.03, 0.01, 0);
  CZone* group = AddGroup("S", {curve});
  doc->Select(group);
  const Bytes before = Drawing();
  g_wizard.edit = Makes(8);
  CObCadran* dial = RunDialWizard(*doc, FakeWizard);
  EXPECT_EQ(g_wizard.seen.kind, 2);
  EXPECT_EQ(g_wizard.seen.closed, 1);
  EXPECT_NEAR(g_wizard.seen.length, 0.08, 1e-12);
  ASSERT_NE(dial, nullptr);
  ASSERT_EQ(layer->GetChildCount(), 1);
  EXPECT_NE(layer->GetChild(0), group);
  EXPECT_EQ(DialOf(layer->GetChild(0)), dial);
  // Laid on a copy of the curve: eight graduations around the closed rectangle.
  ASSERT_NE(dial->GetBaseCurve(), nullptr);
  EXPECT_NE(dial->GetBaseCurve(), curve);
  // Eight ticks and eight labels: on a closed curve the start is not graduated a second time at
  // the end.
  EXPECT_EQ(dial->GetContents()->GetChildCount(), 16);
  doc->GetUndoStack()->Undo();
  EXPECT_TRUE(SameBytes(Drawing(), before));
  // The same object returns, not an equal copy, so the replaced group has to stay alive while the
  // undo step holds it.
  EXPECT_EQ(layer->GetChild(0), group);
}

TEST_F(DialCommand, EditingADialReplacesItInItsGroup) {
  Block b;
  Numbered(b, 3);
  auto* old = new CObCadran;
  old->SetParams(&b.r);
  old->Regenerate();
  CZone* group = AddGroup("S", {old});
  group->RefreshBox();
  doc->Select(group);
  const Bytes before = Drawing();
  // Changes the count alone, so all other settings of the new dial come from the old one.
  g_wizard.edit = [](CadranParam& block) { block.tickCount = 5; };
  CObCadran* dial = RunDialWizard(*doc, FakeWizard);
  EXPECT_EQ(g_wizard.seen.tickCount, 3);  // the dial's own block
  ASSERT_NE(dial, nullptr);
  // Unlike a dial laid on a curve, an edited one keeps its group; only the child is exchanged.
  EXPECT_EQ(layer->GetChild(0), group);
  EXPECT_EQ(group->GetChild(0), dial);
  EXPECT_EQ(dial->GetParams()->tickCount, 5);
  EXPECT_EQ(dial->GetContents()->GetChildCount(), 10);
  // The edited dial's block was not touched.
  EXPECT_EQ(old->GetParams()->tickCount, 3);
  doc->GetUndoStack()->Undo();
  EXPECT_TRUE(SameBytes(Drawing(), before));
  EXPECT_EQ(group->GetChild(0), old);
}

TEST_F(DialCommand, CancelAndRefusedSelectionsChangeNothing) {
  const Bytes before = Drawing();
  // The wizard is still called, but its block must reach neither the drawing nor the settings
  // file.
  g_wizard.result = kCadranCancel;
  EXPECT_EQ(RunDialWizard(*doc, FakeWizard), nullptr);
  EXPECT_EQ(g_wizard.calls, 1);
  EXPECT_TRUE(SameBytes(Drawing(), before));
  EXPECT_FALSE(SettingsWritten());

  // Two selected objects, an object without children, a curve without contours: no wizard.
  g_wizard = Wizard{};
  CZone* a = AddGroup("a", {MakeCurve(0)});
  CZone* b = AddGroup("b", {MakeCurve(2)});
  CZone* empty = AddGroup("empty", {});
  CZone* bare = AddGroup("bare", {new CCourbe});
  for (std::vector<CObDrafta*> selection :
       {std::vector<CObDrafta*>{a, b}, std::vector<CObDrafta*>{empty}, std::vector<CObDrafta*>{bare}}) {
    CObList list;
    for (CObDrafta* o : selection) list.AddTail(o);
    doc->SelectList(list);
    EXPECT_EQ(RunDialWizard(*doc, FakeWizard), nullptr);
  }
  // A null result alone could also mean a cancelled wizard; zero calls shows that these selections
  // are turned down before it opens.
  EXPECT_EQ(g_wizard.calls, 0);
}

TEST_F(DialCommand, ColoursVariablesAndTheLegacySource) {
  CColorTool* tools = doc->GetTravail()->GetColorTools();
  tools->SetRefColor(1, 0x010203);
  tools->SetRefColor(2, 0x040506);
  CVariable* variables = doc->GetTravail()->GetVariables();
  variables->AddVariable("Serial");
  variables->AddVariable("Lot");
  struct Case {
    int tick, label;
    COLORREF tickColour, labelColour;
  };
  // Indexes 1 and 2 resolve to the colours set above. A label index of -1 follows the tick colour,
  // a tick index of -1 gives 0xC0C0C0, and 999, beyond the list, falls back to 0xC0C0C0 for ticks
  // and 0x808080 for labels.
  const Case cases[] = {
      {1, 2, 0x010203, 0x040506},
      {1, -1, 0x010203, 0x010203},
      {-1, 2, 0xC0C0C0, 0x040506},
      {999, 999, 0xC0C0C0, 0x808080},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tick);
    // Clears the selection so that each case makes a new dial instead of acting on whatever is
    // selected.
    doc->Select(nullptr);
    g_wizard = Wizard{};
    g_wizard.edit = [&](CadranParam& block) {
      // Must come first: it copies a whole block over this one and would wipe out the settings
      // made below.
      Makes(2)(block);
      block.tickColour = c.tick;
      block.labelColour = c.label;
      block.numberLabels = 0;
      block.legacyNumbering = 1;
      block.variableLabels = 1;
      SetText(block.variableName, "Lot");
    };
    CObCadran* dial = RunDialWizard(*doc, FakeWizard);
    ASSERT_NE(dial, nullptr);
    EXPECT_EQ(g_wizard.names, (std::vector<std::string>{"Serial", "Lot"}));
    EXPECT_EQ(dial->GetTickColor(), c.tickColour);
    EXPECT_EQ(dial->GetLabelColor(), c.labelColour);
    // The legacy source becomes numbers; the dial keeps a copy of the variables and the name.
    EXPECT_EQ(dial->GetParams()->legacyNumbering, 0);
    EXPECT_EQ(dial->GetParams()->numberLabels, 1);
    ASSERT_NE(dial->GetVariables(), nullptr);
    // The dial must hold its own variables, not point at the drawing's list.
    EXPECT_NE(dial->GetVariables(), variables);
    EXPECT_EQ(dial->GetVariables()->GetNbVariables(), 2);
    EXPECT_STREQ(dial->GetVariableName(), "Lot");
  }
}

TEST_F(DialCommand, ADrawingWithADialSavesAndLoadsTheSame) {
  g_wizard.edit = Makes(5);
  ASSERT_NE(RunDialWizard(*doc, FakeWizard), nullptr);
  // Brings the boxes up to date before saving, so the tree compared later is in the state that was
  // written.
  doc->GetTravail()->RefreshBox();
  DocFileHeader header{};
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    WriteDrawing(ar, *doc->GetTravail(), header);
    // Closing flushes the archive's buffer into the memory file; its contents are complete only
    // after this.
    ar.Close();
  }
  testbytes::Bytes bytes = testbytes::Contents(file);
  // The file reads straight from `bytes`, which must therefore outlive the loading.
  CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&in, CArchive::load);
  DocFileHeader read{};
  std::unique_ptr<CTravail> loaded(ReadDrawing(ar, read));
  ar.Close();
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(SameTree(doc->GetTravail(), loaded.get()));
  EXPECT_EQ(boxes_->Count(), 0u);  // no font was missing
}

}  // namespace

// The wizard entry as the host calls it: the block loaded into the wizard, written back at Finish,
// left alone on Cancel.
#include "dialramodule.h"
#include "dialratest.h"
#include "wizarddriver.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"

#include <gtest/gtest.h>

#include <QtWidgets/QDialog>

using namespace dialratest;

namespace {

// Drives the whole wizard through its entry function, with a block allocated as a host would do
// it. Each test prepares the block, registers a driver that works the window while Call is
// running, and then checks the return code and the block. The driver has to exist before Call,
// because Call returns only when the wizard has closed. Values the driver collects in local
// variables are therefore checked after Call. Message boxes go to a recorder, where the tests
// count them and read their text.
class DialraEntry : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    InstallFonts();
    DialraResetModule();
    m_block = NewBlock();
  }
  // Releases whatever texts the wizard put into the block as well, so these must come from the C
  // allocator.
  void TearDown() override { FreeHostBlock(m_block); }

  int Call(const char* text = "Dial") {
    return DialraDoCadran(nullptr, text, 0, m_block, static_cast<int>(Colours().size()), Colours().data(),
                          static_cast<int>(Names().size()), Names().data(), 0);
  }

  qv::ui::MessageBoxRecorder m_boxes;
  CadranParam* m_block = nullptr;
};

// A block as a finished earlier run leaves it: every text, a tick array and the reserved bytes.
void FillBlock(CadranParam& b) {
  b.kind = 1;
  b.hostData = 0x5A5A;
  b.closed = 1;
  b.directNumbering = 1;
  b.origin[0] = 0.1;
  b.radius = 0.05;
  b.length = 0.05 * 6.283185307179586;
  b.tickCount = 60;
  // Differs from length / 60, about 0.005236, so a test can see that Finish computes the step
  // anew.
  b.tickStep = 0.005;
  // Distinct non-zero values, so that a reserved field which is kept can be told from one that is
  // cleared.
  b.reserved76 = 76;
  b.reserved108 = 0x01020304;
  SetPattern(b, "01111");
  // Has to follow SetPattern, which allocates the records. A labelled first record makes Load
  // switch labels on, and the labels page then appears in the wizard.
  b.ticks[0].labelled = 1;
  b.reserved120 = 3.5;
  b.reserved128 = -2;
  b.fontName = Dup("Block");
  b.fontNumber = 1;
  b.numberLabels = 1;
  b.labelStart = 0;
  b.labelStep = 5;
  // The block is numbered, so Load does not take over this variable name or its index, although
  // both are set.
  b.reservedText = Dup("kept by the host");
  b.variableName = Dup("Serial");
  b.variableIndex = 1;
  b.labelColour = 2;
}

}  // namespace

TEST_F(DialraEntry, ZeroedBlockOpensALinearDialWithOneKindAndInvertedNumbering) {
  std::string page1, page2, page4;
  bool linear = false, inverted = false, invertEnabled = true, labels = true, refused = false;
  std::string kinds;
  qv::ui::NextModal driver([&](QWidget* w) {
    page1 = Heading(w);
    linear = ButtonNamed(w, "Linear shape") && ButtonNamed(w, "Linear shape")->isChecked();
    // Holds whether Press reports failure or the click leaves the same page showing.
    refused = !Press(w, "Next >") || Heading(w) == page1;  // no length yet
    // The field takes millimetres: 50 typed here is the 0.05 checked in the block below.
    TypeAndLeave(FieldLabelled(w, "Length"), "50");
    ASSERT_TRUE(Press(w, "Next >"));
    page2 = Heading(w);
    inverted = ButtonNamed(w, "Invert direction")->isChecked();
    invertEnabled = ButtonNamed(w, "Invert direction")->isEnabled();
    labels = ButtonNamed(w, "Labels")->isChecked();
    if (QLineEdit* k = FieldLabelled(w, "Kinds of ticks")) kinds = k->text().toStdString();
    ASSERT_TRUE(Press(w, "Next >"));
    page4 = Heading(w);
    ASSERT_TRUE(Press(w, "Finish"));
  });
  ASSERT_EQ(Call(nullptr), kCadranFinish);
  EXPECT_EQ(page1, "Basic definition");
  EXPECT_TRUE(linear);
  EXPECT_TRUE(refused);
  // The one box comes from the refused Next; the rest of the run must raise none.
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.Last().text, "Length must be greater than 0");
  EXPECT_EQ(page2, "Wizard vernier");
  EXPECT_TRUE(inverted);
  EXPECT_FALSE(invertEnabled) << "labels are off";
  EXPECT_FALSE(labels);
  EXPECT_EQ(kinds, "1");
  EXPECT_EQ(page4, "First kind of ticks");

  const CadranParam& b = *m_block;
  EXPECT_EQ(b.kind, 0);
  EXPECT_DOUBLE_EQ(b.length, 0.05);
  ASSERT_NE(b.pattern, nullptr);
  EXPECT_STREQ(b.pattern, "0");
  EXPECT_EQ(b.tickCount, 2) << "one tick on an open path became two";
  // Two ticks on an open path have one gap, so the step is the whole length.
  EXPECT_DOUBLE_EQ(b.tickStep, 0.05);
  EXPECT_EQ(b.directNumbering, 0);
  // The zeroed block asked for neither numbers nor a variable, and the default label source is
  // numbers.
  EXPECT_EQ(b.numberLabels, 1);
  EXPECT_EQ(b.variableLabels, 0);
  ASSERT_NE(b.ticks, nullptr);
  EXPECT_DOUBLE_EQ(b.ticks[0].length, 0.01);
  // The default record has shape 0 with a width of 0.005. It stays a line because the page shows
  // that shape with width 0, which Store turns back into shape 0.
  EXPECT_EQ(b.ticks[0].shape, 0);
  ASSERT_NE(b.fontName, nullptr);
  EXPECT_STREQ(b.fontName, "");
}

TEST_F(DialraEntry, DialAlongACurveKeepsItsKindAndTheHostsLengthDecidesTheStep) {
  m_block->kind = 2;
  m_block->closed = 1;
  m_block->length = 0.5;
  m_block->hostData = -7;
  m_block->reserved76 = 11;
  m_block->reserved108 = 0x7F00FF01;
  m_block->reserved120 = 3.5;
  m_block->reserved128 = 4.5;
  m_block->reservedText = Dup("to go");
  m_block->variableIndex = 3;
  // Two characters per main space and 24 ticks on a closed curve give 24 / 2 = 12 main ticks, the
  // number the first tick page must show. The second kind has one tick in each space.
  SetPattern(*m_block, "01");
  m_block->tickCount = 24;
  std::string first;
  bool backEnabled = true;
  qv::ui::NextModal driver([&](QWidget* w) {
    first = Heading(w);
    // The dial along a curve has no basic-definition page, so the wizard opens on the general page
    // with nothing before it.
    backEnabled = ButtonNamed(w, "< Back")->isEnabled();
    ASSERT_TRUE(Press(w, "Next >"));
    EXPECT_EQ(FieldLabelled(w, "Number of ticks")->text().toStdString(), "12");
    EXPECT_EQ(FieldLabelled(w, "Number of spaces")->text().toStdString(), "12");
    ASSERT_TRUE(Press(w, "Next >"));
    EXPECT_EQ(FieldLabelled(w, "Ticks :")->text().toStdString(), "1");
    ASSERT_TRUE(Press(w, "Finish"));
  });
  ASSERT_EQ(Call(), kCadranFinish);
  EXPECT_EQ(first, "Wizard vernier");
  EXPECT_FALSE(backEnabled);
  const CadranParam& b = *m_block;
  EXPECT_EQ(b.kind, 2);
  EXPECT_EQ(b.closed, 1);
  // 12 main ticks plus 1 inner tick in each of 12 spaces.
  EXPECT_EQ(b.tickCount, 24);
  EXPECT_DOUBLE_EQ(b.tickStep, 0.5 / 24);
  EXPECT_STREQ(b.pattern, "01");
  // What the wizard does not own comes back as it went in; the reserved fields are cleared.
  EXPECT_EQ(b.hostData, -7);
  // CopyBlock carries these two over from the old block. The two reserved numbers after them come
  // from the new block, where calloc left them 0.
  EXPECT_EQ(b.reserved76, 11);
  EXPECT_EQ(b.reserved108, 0x7F00FF01);
  EXPECT_EQ(b.reserved120, 0.0);
  EXPECT_EQ(b.reserved128, 0.0);
  EXPECT_EQ(b.reservedText, nullptr);
  // It went in as 3; CopyBlock sets the index to 0 whatever the source holds.
  EXPECT_EQ(b.variableIndex, 0);
  EXPECT_EQ(b.legacyNumbering, 0);
}

TEST_F(DialraEntry, CancelLeavesEveryFieldTextAndTickUntouched) {
  struct Way {
    const char* name;
    void (*end)(QWidget*);
  };
  // Lambdas without captures convert to plain function pointers, which is what the member end
  // needs.
  const Way ways[] = {
      {"Cancel button", [](QWidget* w) { Press(w, "Cancel"); }},
      {"closing the window", [](QWidget* w) { w->close(); }},
      {"Escape", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); }},
  };
  FillBlock(*m_block);
  // Taken once before the loop, so a change made by one way of leaving also shows in the runs
  // after it. The bytes include the pointers, so a text replaced by an equal copy counts as a
  // change too.
  const Snapshot before(*m_block);
  for (const Way& way : ways) {
    qv::ui::NextModal driver([&](QWidget* w) {
      // Change things on several pages first.
      TypeAndLeave(FieldLabelled(w, "Radius"), "80");
      ASSERT_TRUE(Press(w, "Next >"));
      // Raises the count from the two kinds in the block's pattern, so that there is a changed
      // kind count to discard as well.
      TypeAndLeave(FieldLabelled(w, "Kinds of ticks"), "3");
      ButtonNamed(w, "Keep curves")->click();
      ASSERT_TRUE(Press(w, "Next >"));
      ASSERT_EQ(Heading(w), "Labels");
      ButtonNamed(w, "Use variable")->click();
      ASSERT_TRUE(Press(w, "Next >"));
      TypeAndLeave(FieldLabelled(w, "Number of spaces"), "30");
      way.end(w);
    });
    EXPECT_EQ(Call(), kCadranCancel) << way.name;
    EXPECT_EQ(Snapshot(*m_block), before) << way.name;
  }
}

TEST_F(DialraEntry, FinishReplacesTheTextsTheBlockHeld) {
  FillBlock(*m_block);
  // Kept only to compare addresses; the text it points to is freed during Call.
  const char* oldPattern = m_block->pattern;
  qv::ui::NextModal driver([&](QWidget* w) {
    // The pages in turn are basic definition, general, labels, first kind and second kind. Finish
    // is reached on the second kind because the pattern "01111" holds two.
    ASSERT_TRUE(Press(w, "Next >"));
    ASSERT_TRUE(Press(w, "Next >"));
    ASSERT_EQ(Heading(w), "Labels");
    ButtonNamed(w, "Use variable")->click();
    ASSERT_TRUE(Press(w, "Next >"));
    ASSERT_TRUE(Press(w, "Next >"));
    ASSERT_TRUE(Press(w, "Finish"));
  });
  ASSERT_EQ(Call(), kCadranFinish);
  const CadranParam& b = *m_block;
  // The comparison is reliable because CopyBlock allocates the new pattern before it frees the old
  // one, so the address cannot have been reused.
  EXPECT_NE(b.pattern, oldPattern);
  EXPECT_STREQ(b.pattern, "01111");
  // 12 main ticks plus 4 inner ticks in each of 12 spaces.
  EXPECT_EQ(b.tickCount, 60);
  EXPECT_DOUBLE_EQ(b.tickStep, b.length / 60);
  EXPECT_EQ(b.closed, 1);
  EXPECT_EQ(b.ticks[0].labelled, 1);
  EXPECT_EQ(b.variableLabels, 1);
  EXPECT_EQ(b.numberLabels, 0);
  EXPECT_STREQ(b.variableName, "CADRAN1") << "a numbered block names no variable: the list's first";
  EXPECT_EQ(b.variableIndex, 0);
  EXPECT_STREQ(b.fontName, "Block");
  EXPECT_EQ(b.fontNumber, 1);
  EXPECT_EQ(b.labelColour, 2);
  EXPECT_EQ(b.reservedText, nullptr);
  EXPECT_EQ(b.reserved76, 76);
  EXPECT_EQ(b.reserved108, 0x01020304);
}

TEST_F(DialraEntry, NoBlockIsACancelWithoutAWindow) {
  // No driver is registered for this call, as no window is expected.
  EXPECT_EQ(DialraDoCadran(nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0), kCadranCancel);
  // Lists that are missing or negative in size give empty lists.
  qv::ui::NextModal driver([&](QWidget* w) { Press(w, "Cancel"); });
  EXPECT_EQ(DialraDoCadran(nullptr, nullptr, 0, m_block, -3, nullptr, 5, nullptr, 0), kCadranCancel);
}

TEST_F(DialraEntry, LanguageLibraryFromTheHostsLookupGivesTheTexts) {
  // A language resource library of this release with one text of its own.
  const std::string path = std::string(::testing::TempDir()) + "DialraFR.DLL";
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // Only text 205 is given, so that a lookup of any other number has to fall back.
    std::fprintf(f, "QVSTRINGS\t1\n@GetDllKxVersion\t%ld\n@_IsLoaded@0\t1\n205\tLongueur nulle\n",
                 qv::ui::kLanguageVersion);
    std::fclose(f);
  }
  // The lookup lambdas capture nothing and can reach these only because they are static. That also
  // keeps the returned c_str() valid after the lookup has returned.
  static std::string s_path;
  static std::string s_word;
  s_path = path;
  DialraBonjour([](const char* language, const char* word, const char* kind) -> const char* {
    s_word = std::string(language ? language : "<null>") + "/" + word + "/" + kind;
    return s_path.c_str();
  });
  // Shows that DialraBonjour calls the lookup at once, with a null language.
  EXPECT_EQ(s_word, "<null>/Dialra/DLL");
  EXPECT_EQ(DialraText(kIdsLengthPositive), "Longueur nulle");
  EXPECT_EQ(DialraText(kIdsRadiusPositive), "Radius must be greater than 0") << "the own text behind it";
  qv::ui::NextModal driver([&](QWidget* w) {
    // The zeroed block has no length, so Next is refused and the message must carry the library's
    // text.
    Press(w, "Next >");
    Press(w, "Cancel");
  });
  EXPECT_EQ(Call(), kCadranCancel);
  ASSERT_EQ(m_boxes.Count(), 1u);
  EXPECT_EQ(m_boxes.Last().text, "Longueur nulle");

  // No path, a missing file, or a file of another release: the own texts.
  for (const char* other : {static_cast<const char*>(nullptr), "/nonexistent/DialraUS.DLL"}) {
    s_path = other ? other : "";
    DialraBonjour([](const char*, const char*, const char*) -> const char* {
      return s_path.empty() ? nullptr : s_path.c_str();
    });
    EXPECT_EQ(DialraText(kIdsLengthPositive), "Length must be greater than 0");
  }
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // The same layout as before except for the version number, so the version alone must make the
    // file be passed over.
    std::fprintf(f, "QVSTRINGS\t1\n@GetDllKxVersion\t1\n@_IsLoaded@0\t1\n205\tOld\n");
    std::fclose(f);
  }
  s_path = path;
  DialraBonjour([](const char*, const char*, const char*) -> const char* { return s_path.c_str(); });
  EXPECT_EQ(DialraText(kIdsLengthPositive), "Length must be greater than 0");
  // Takes the lookup away before the test ends, since it refers to statics of this test and to a
  // file about to be removed.
  DialraBonjour(nullptr);
  std::remove(path.c_str());
}

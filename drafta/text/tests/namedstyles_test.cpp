// Named text styles in the profile section "STYLE", and the field helpers of the text bars.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <cmath>
#include <random>
#include <string>

#include "shell/unitvalues.h"
#include "styleprofiletest.h"
#include "text/fontengine.h"
#include "text/namedstyles.h"
#include "text/txtattrstyle.h"
#include "ui/app.h"
#include "ui/controls.h"
#include "ui/dialog.h"
#include "ui/msgbox.h"

namespace {

// The style tests save, find, load and delete styles and read the profile keys back, or write the
// keys by hand and load from them. A style takes one numbered slot of three keys (name, font name,
// values), and NbStyle counts the slots, emptied ones included. The field tests build on the same
// fixture and add a small dialog, whose edit field is filled by the show helpers and parsed by the
// read helpers. Those helpers take a marker value that stands for "undefined" and appears in the
// field as empty text.
constexpr double kPi = 3.14159265358979323846;

using styletest::Undefined;

class NamedStyles : public styletest::StyleProfileTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first, because the two font indices are looked up in the font
    // list as it stands afterwards and are compared with loaded styles later.
    StyleProfileTest::SetUp();
    arial_ = FontFindByName("Arial");
    courier_ = FontFindByName("Courier New");
  }
  std::string Get(const char* key) const { return Profile("STYLE", key); }
  void Put(const char* key, const char* value) const { PutProfile("STYLE", key, value); }

  int arial_ = -1, courier_ = -1;
};

TEST_F(NamedStyles, SavingIntoAnEmptySectionWritesTheCountAndTheThreeEntriesOfSlot0) {
  CTxtAttrStyle style;
  style.chr.font = courier_;
  style.chr.height = 0.02;
  style.chr.offset = 0.25;
  style.chr.flags.script = 2;
  style.para.flags.alignment = 1;
  // The mode sits above the alignment in the paragraph word: alignment 1 plus mode 1 shifted to
  // bit 4 (16) gives the 17 that ends the expected entry.
  style.para.flags.lineSpacingMode = 1;
  EXPECT_EQ(TextStyleSave("Title", &style), 1);
  EXPECT_EQ(Get("NbStyle"), "1");
  EXPECT_EQ(Get("Style#0-1"), "Title");
  EXPECT_EQ(Get("Style#0-2"), "Courier New");
  // Seven reals with six decimals, the character word (script 2) and the paragraph word
  // (alignment 1, line spacing mode 1 in bits 4-6).
  EXPECT_EQ(Get("Style#0-3"), "N0.020000 1.000000 0.000000 0.000000 1.000000 0.000000 0.250000 2 17");

  // Saving the same name again overwrites its slot.
  style.chr.height = 0.03;
  TextStyleSave("Title", &style);
  EXPECT_EQ(Get("NbStyle"), "1");
  // Nine characters cover the letter N and the height with its six decimals, so only the changed
  // first value is compared.
  EXPECT_EQ(Get("Style#0-3").substr(0, 9), "N0.030000");
  EXPECT_EQ(Get("Style#1-1"), "<none>");
}

// Slots are traced by number: "One" takes 0 and "Two" takes 1. Deleting "One" frees 0 without
// moving "Two", so "Three" goes into 0 and the count stays 2. With no hole left, the next free
// slot is 2, the count itself, and "Default" lands there.
TEST_F(NamedStyles, ADeletedSlotIsReusedAndTheCountKept) {
  const CTxtAttrStyle style;
  TextStyleSave("One", &style);
  TextStyleSave("Two", &style);
  EXPECT_EQ(TextStyleFind("Two"), 1);
  EXPECT_EQ(TextStyleDelete("One"), 1);
  // Deletion blanks the three keys and leaves the later slots alone. Closing the gap would change
  // the slot numbers of the styles behind it.
  EXPECT_EQ(Get("Style#0-1"), "");
  EXPECT_EQ(Get("Style#0-2"), "");
  EXPECT_EQ(Get("Style#0-3"), "");
  EXPECT_EQ(TextStyleFind("One"), -1);
  EXPECT_EQ(TextStyleFreeSlot(), 0);
  TextStyleSave("Three", &style);
  EXPECT_EQ(TextStyleFind("Three"), 0);
  EXPECT_EQ(Get("NbStyle"), "2");
  EXPECT_EQ(TextStyleFreeSlot(), 2);

  // "Default" and names not stored are not deleted.
  TextStyleSave("Default", &style);
  // The refusal is shown twice: the call returns 0 here, and the name is still found in slot 2
  // afterwards.
  EXPECT_EQ(TextStyleDelete("Default"), 0);
  EXPECT_EQ(TextStyleDelete("Nothing"), 0);
  EXPECT_EQ(TextStyleFind("Default"), 2);
}

// The reals are compared exactly, which works because each has at most six decimals and so
// survives the text form. A value like 1/3 would come back as 0.333333 and fail such a comparison.
TEST_F(NamedStyles, LoadingGivesTheStoredFieldsAndLeavesTheOthersUndefined) {
  CTxtAttrStyle saved;
  saved.chr.font = courier_;
  saved.chr.height = 0.012;
  saved.chr.width = 0.8;
  saved.chr.italic = 0.25;
  saved.chr.rightSpacing = 0.125;
  saved.chr.spacing = 1.5;
  saved.chr.rotation = -0.5;
  saved.chr.offset = 0.375;
  saved.chr.flags.caseMode = 7;  // undefined when saved: stays undefined
  saved.chr.flags.script = 3;
  saved.chr.flags.underline = 1;
  saved.chr.colour = 5;
  saved.para.flags.alignment = 0;
  saved.para.flags.justify = 1;
  saved.para.flags.lineSpacingMode = 1;
  saved.para.flags.baseLinePos = 1;
  saved.para.flags.compressionMode = 1;
  saved.para.lineSpacing = 2.0;
  TextStyleSave("Body", &saved);

  CTxtAttrStyle loaded;
  ASSERT_EQ(TextStyleLoad("Body", &loaded), 1);
  const CTxtAttrStyle u = Undefined();
  EXPECT_EQ(loaded.chr.font, courier_);
  EXPECT_EQ(loaded.chr.height, 0.012);
  EXPECT_EQ(loaded.chr.width, 0.8);
  EXPECT_EQ(loaded.chr.italic, 0.25);
  EXPECT_EQ(loaded.chr.rightSpacing, 0.125);
  EXPECT_EQ(loaded.chr.spacing, 1.5);
  EXPECT_EQ(loaded.chr.rotation, -0.5);
  EXPECT_EQ(loaded.chr.offset, 0.375);
  EXPECT_EQ(loaded.chr.flags.caseMode, 7u);
  EXPECT_EQ(loaded.chr.flags.script, 3u);
  EXPECT_EQ(loaded.chr.flags.underline, 1u);
  EXPECT_EQ(loaded.para.flags.alignment, 0u);
  EXPECT_EQ(loaded.para.flags.justify, 1u);
  // Not kept: the other paragraph sub-fields and reals, the colour, the underline position.
  EXPECT_EQ(loaded.para.flags.lineSpacingMode, 7u);
  EXPECT_EQ(loaded.para.flags.baseLinePos, 3u);
  EXPECT_EQ(loaded.para.flags.compressionMode, 3u);
  // The saved spacing of 2.0 is not among the seven reals of the entry, so it cannot come back.
  // The load must give the undefined value and not a plausible default.
  EXPECT_EQ(loaded.para.lineSpacing, u.para.lineSpacing);
  EXPECT_EQ(loaded.chr.colour, u.chr.colour);
  EXPECT_EQ(loaded.chr.underlinePos, u.chr.underlinePos);
  EXPECT_EQ(loaded.chr.code, 0);

  // Applying it changes exactly the stored fields: the paragraphs' line spacing mode stays.
  CTxtAttrStyle target;
  // These three fields are undefined in the loaded style, so the target gets defined values that
  // Apply could overwrite by mistake. The height and the justification are defined in it and must
  // replace the target's own.
  target.para.flags.lineSpacingMode = 2;
  target.chr.flags.caseMode = 1;
  target.chr.colour = 9;
  target.Apply(loaded);
  EXPECT_EQ(target.para.flags.lineSpacingMode, 2u);
  EXPECT_EQ(target.chr.flags.caseMode, 1u);
  EXPECT_EQ(target.chr.colour, 9);
  EXPECT_EQ(target.chr.height, 0.012);
  EXPECT_EQ(target.para.flags.justify, 1u);
}

TEST_F(NamedStyles, NamesAreComparedExactlyAndAMissingNameLeavesTheStyleUndefined) {
  const CTxtAttrStyle style;
  TextStyleSave("Title", &style);
  CTxtAttrStyle loaded;
  // Only the case of the first letter differs. The result is 0, and the caller's style is left
  // undefined as a whole, so earlier contents do not outlive a failed load.
  EXPECT_EQ(TextStyleLoad("title", &loaded), 0);
  const CTxtAttrStyle u = Undefined();
  EXPECT_EQ(loaded.chr.height, u.chr.height);
  EXPECT_EQ(loaded.chr.font, u.chr.font);
  EXPECT_EQ(loaded.para.flags.ToWord(), u.para.flags.ToWord());
  // The name exists here, so the 0 comes from the null output alone.
  EXPECT_EQ(TextStyleLoad("Title", nullptr), 0);
  // A deleted slot holds an empty name, so a search for "" that matched would present a free slot
  // as a stored style.
  EXPECT_EQ(TextStyleFind(""), -1);
}

TEST_F(NamedStyles, DefaultIsCreatedOnItsFirstLoadAndLoadsTheSameEveryTime) {
  CTxtAttrStyle first;
  // The section is still empty, so this load has to write slot 0 before it can read it. The second
  // load below finds that slot and must not add another, hence the count of 1 at the end.
  ASSERT_EQ(TextStyleLoad("Default", &first), 1);
  EXPECT_EQ(Get("NbStyle"), "1");
  EXPECT_EQ(Get("Style#0-1"), "Default");
  EXPECT_EQ(Get("Style#0-2"), "Arial");
  // The caller gets the stored defaults on the first load too, not an all-undefined style.
  EXPECT_EQ(first.chr.height, 0.01);
  EXPECT_EQ(first.chr.font, arial_);
  EXPECT_EQ(first.para.flags.alignment, 2u);
  CTxtAttrStyle second;
  ASSERT_EQ(TextStyleLoad("Default", &second), 1);
  EXPECT_EQ(second.chr.height, first.chr.height);
  EXPECT_EQ(second.chr.font, first.chr.font);
  EXPECT_EQ(second.chr.flags.ToWord(), first.chr.flags.ToWord());
  EXPECT_EQ(second.para.flags.ToWord(), first.para.flags.ToWord());
  EXPECT_EQ(Get("NbStyle"), "1");
}

TEST_F(NamedStyles, AFontNameNotInstalledLoadsAsArial) {
  Put("NbStyle", "1");
  Put("Style#0-1", "Old");
  Put("Style#0-2", "Gone Font");
  // Nine values follow the N: seven reals beginning with the height, the character word 0 and the
  // paragraph word 2.
  Put("Style#0-3", "N0.02 1 0 0 1 0 0 0 2");
  CTxtAttrStyle loaded;
  qv::ui::MessageBoxRecorder boxes;
  ASSERT_EQ(TextStyleLoad("Old", &loaded), 1);
  EXPECT_EQ(loaded.chr.font, arial_);
  EXPECT_EQ(loaded.chr.height, 0.02);
  // The user is told, once.
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Last().text.find("- Gone Font\r\n"), std::string::npos);
  // The same missing font is loaded again and the box count stays at 1, so the notice must be
  // remembered from one load to the next.
  ASSERT_EQ(TextStyleLoad("Old", &loaded), 1);
  EXPECT_EQ(boxes.Count(), 1u);
  // An installed font tells nothing.
  Put("Style#0-2", "Arial");
  ASSERT_EQ(TextStyleLoad("Old", &loaded), 1);
  EXPECT_EQ(boxes.Count(), 1u);
}

// The name is found, so the load still returns 1; 0 is kept for a missing name or a null output.
// An entry is taken whole or not at all: even the font stays undefined, although "Arial" is valid
// in every case here.
TEST_F(NamedStyles, DamagedEntriesLeaveTheStyleUndefined) {
  const char* damaged[] = {
      "",                                    // empty
      "X0.02 1 0 0 1 0 0 0 2",               // no leading N
      "N0.02 1 0 0 1 0 0 0",                 // a value missing
      "Nabc 1 0 0 1 0 0 0 2",                // not a number
      "Nnan 1 0 0 1 0 0 0 2",                // not finite
      "N0.02 1 0 0 1 0 0 0 99999999999",     // word past 32 bits
  };
  const CTxtAttrStyle u = Undefined();
  for (const char* values : damaged) {
    Put("NbStyle", "1");
    Put("Style#0-1", "Bad");
    Put("Style#0-2", "Arial");
    Put("Style#0-3", values);
    CTxtAttrStyle loaded;
    EXPECT_EQ(TextStyleLoad("Bad", &loaded), 1) << values;
    EXPECT_EQ(loaded.chr.height, u.chr.height) << values;
    EXPECT_EQ(loaded.chr.font, u.chr.font) << values;
    EXPECT_EQ(loaded.chr.flags.ToWord(), u.chr.flags.ToWord()) << values;
    EXPECT_EQ(loaded.para.flags.ToWord(), u.para.flags.ToWord()) << values;
  }
}

TEST_F(NamedStyles, EveryTruncationAndByteFlipOfAStoredStyleLoadsSafely) {
  CTxtAttrStyle saved;
  saved.chr.font = courier_;
  saved.chr.height = 0.012;
  saved.chr.italic = 0.25;
  saved.chr.spacing = 1.5;
  saved.para.flags.alignment = 1;
  TextStyleSave("Body", &saved);
  const std::string name = Get("Style#0-2");
  const std::string values = Get("Style#0-3");
  ASSERT_EQ(values[0], 'N');

  auto fileText = [&] { return root_->read("CONFIG/DRAFTA.INI"); };
  const CTxtAttrStyle u = Undefined();
  // The profile is a text file the user (or a damaged disk) may change: whatever an entry holds,
  // the load gives 1, finite reals, an installed font or none, the fields that are never stored
  // left undefined, and it writes nothing.
  auto check = [&](const std::string& font, const std::string& entry, const std::string& what) {
    Put("Style#0-2", font.c_str());
    Put("Style#0-3", entry.c_str());
    // The snapshot is taken after both entries are written, so a difference at the end can only
    // come from the load.
    const std::string before = fileText();
    CTxtAttrStyle loaded;
    // A failed assertion leaves only this lambda. The loops below go on with the next entry, and
    // the text in what tells which one failed.
    ASSERT_EQ(TextStyleLoad("Body", &loaded), 1) << what;
    for (double v : {loaded.chr.height, loaded.chr.width, loaded.chr.italic, loaded.chr.rightSpacing,
                     loaded.chr.spacing, loaded.chr.rotation, loaded.chr.offset})
      EXPECT_TRUE(std::isfinite(v)) << what;
    EXPECT_TRUE(loaded.chr.font == u.chr.font || (loaded.chr.font >= 0 && loaded.chr.font < FontGetCount())) << what;
    EXPECT_EQ(loaded.para.flags.lineSpacingMode, 7u) << what;
    EXPECT_EQ(loaded.para.flags.baseLinePos, 3u) << what;
    EXPECT_EQ(loaded.para.flags.compressionMode, 3u) << what;
    EXPECT_EQ(loaded.chr.colour, u.chr.colour) << what;
    EXPECT_EQ(loaded.chr.underlinePos, u.chr.underlinePos) << what;
    EXPECT_EQ(loaded.para.lineSpacing, u.para.lineSpacing) << what;
    EXPECT_EQ(fileText(), before) << what;
  };
  // The upper bound is included, so the cuts run from the empty entry to the complete one.
  for (size_t n = 0; n <= values.size(); ++n) check(name, values.substr(0, n), "values cut at " + std::to_string(n));
  for (size_t n = 0; n <= name.size(); ++n) check(name.substr(0, n), values, "font name cut at " + std::to_string(n));
  // The fixed seed gives the same sequence in each run, so a failing round can be repeated.
  std::mt19937 random(17);
  for (int round = 0; round < 300; ++round) {
    std::string v = values, f = name;
    // Every third round (2, 5, 8 and so on) damages the font name, the others the values: 100
    // against 200 of the 300. Both strings are fresh copies, so damage never adds up over rounds.
    std::string& target = round % 3 == 2 ? f : v;
    const size_t at = random() % target.size();
    // Bytes that would end or break the profile line are not flips of the entry itself.
    char byte = static_cast<char>(random() % 256);
    if (byte == 0 || byte == '\n' || byte == '\r') byte = '~';
    target[at] = byte;
    check(f, v, "flip " + std::to_string(round) + ": " + v + " / " + f);
  }
}

TEST_F(NamedStyles, AHugeOrNegativeCountIsBounded) {
  Put("NbStyle", "2000000000");
  EXPECT_EQ(TextStyleFind("Anything"), -1);  // returns at once, without billions of reads
  Put("NbStyle", "-5");
  // A negative count acts as an empty section: the first free slot is 0, and the save that follows
  // uses it.
  EXPECT_EQ(TextStyleFreeSlot(), 0);
  const CTxtAttrStyle style;
  TextStyleSave("A", &style);
  EXPECT_EQ(TextStyleFind("A"), 0);
}

// ---- the combo box and the field helpers, on a small dialog

const qv::ui::ControlSpec kFieldControls[] = {
    {100, qv::ui::Ctl::Edit, "Field"},
    {101, qv::ui::Ctl::DropDown, "Styles", nullptr, nullptr, qv::ui::kSort},
};
const qv::ui::DialogTemplate kFieldDialog{9901, "Fields", kFieldControls};

// Adds a live dialog to the profile fixture. GoogleTest builds a new fixture for each test, so the
// recorder starts at zero boxes and the counts below are absolute.
class StyleFields : public NamedStyles {
 protected:
  void SetUp() override {
    NamedStyles::SetUp();
    qv::ui::EnsureApplication();
    ASSERT_TRUE(dlg_.Create());
    // A length typed without a unit is read in the current unit, so the expected metres depend on
    // this setting: "25" must give 0.025.
    SetCurrentUnit(0);  // millimetres
  }
  void TearDown() override {
    dlg_.DestroyWindow();
    NamedStyles::TearDown();
  }
  std::string Text() {
    CString s;
    dlg_.GetDlgItemText(100, s);
    return s.Utf8();
  }
  CDialog dlg_{kFieldDialog};
  qv::ui::MessageBoxRecorder boxes_;
};

TEST_F(StyleFields, TheComboListsTheStoredNamesOrDefault) {
  auto* combo = static_cast<CComboBox*>(dlg_.GetDlgItem(101));
  TextStyleFillCombo(combo);
  ASSERT_EQ(combo->GetCount(), 1);
  CString name;
  combo->GetLBText(0, name);
  EXPECT_EQ(name.Utf8(), "Default");

  const CTxtAttrStyle style;
  TextStyleSave("Zeta", &style);
  TextStyleSave("Alpha", &style);
  TextStyleSave("Gone", &style);
  TextStyleDelete("Gone");
  TextStyleFillCombo(combo);
  // Three slots are counted but the freed one has no name and is skipped. The "Default" of the
  // first filling is gone too: the combo is emptied before it is refilled, and that name is
  // offered only when nothing is stored.
  ASSERT_EQ(combo->GetCount(), 2);
  combo->GetLBText(0, name);
  EXPECT_EQ(name.Utf8(), "Alpha");  // the list is sorted
  combo->GetLBText(1, name);
  EXPECT_EQ(name.Utf8(), "Zeta");
}

TEST_F(StyleFields, PercentAndAngleFieldsShowTwoDecimals) {
  const double marker = 1e30;
  struct Case {
    double value;
    bool angle;
    const char* text;
  } cases[] = {
      {kPi / 6, true, "30.00 Deg"},
      {0.0, true, "0.00 Deg"},
      {-kPi / 2, true, "-90.00 Deg"},
      {0.8, false, "80.00 %"},
      {2.0, false, "200.00 %"},
      {marker, false, ""},
      {marker, true, ""},
  };
  for (const Case& c : cases) {
    // The old text makes the marker cases meaningful: an expected empty field proves that the
    // helper cleared it and did not simply return.
    dlg_.SetDlgItemText(100, "junk");
    // Angles are held in radians and percentages as factors, so pi/6 shows as 30.00 and 0.8 as
    // 80.00. The value is a copy of the marker at another address, so the helper has to compare
    // contents, not pointers.
    if (c.angle) ShowAngleField(&dlg_, 100, &c.value, &marker);
    else ShowPercentField(&dlg_, 100, &c.value, &marker);
    EXPECT_EQ(Text(), c.text) << c.value;
  }
}

TEST_F(StyleFields, PercentAndAngleFieldsReadTheLeadingNumber) {
  const double marker = 1e30;
  struct Case {
    const char* text;
    bool angle;
    double value;
  } cases[] = {
      {"30", true, kPi / 6},
      {"30.00 Deg", true, kPi / 6},
      {"80.00 %", false, 0.8},
      {"  75", false, 0.75},
      {"-10%", false, -0.1},
      {"", false, marker},
      {"   ", true, marker},
  };
  for (const Case& c : cases) {
    dlg_.SetDlgItemText(100, c.text);
    // The start value 7.0 is no expected result, so a blank field must really store the marker.
    // Blank text is a valid answer and returns 1.
    double v = 7.0;
    const int r = c.angle ? ReadAngleField(&dlg_, 100, &v, &marker) : ReadPercentField(&dlg_, 100, &v, &marker);
    EXPECT_EQ(r, 1) << c.text;
    EXPECT_DOUBLE_EQ(v, c.value) << c.text;
  }
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(StyleFields, AFieldWithoutANumberIsRefusedWithAMessageAndStaysAsItWas) {
  // Taking such a text as 0 would give a width factor of 0 and collapse the glyphs.
  const double marker = 1e30;
  // The first three have no leading number; "1e999" has one, but it is beyond the range of a
  // double.
  for (const char* text : {"abc", "%", "Deg", "1e999"}) {
    for (bool angle : {false, true}) {
      dlg_.SetDlgItemText(100, text);
      double v = marker;
      const size_t before = boxes_.Count();
      const int r = angle ? ReadAngleField(&dlg_, 100, &v, &marker) : ReadPercentField(&dlg_, 100, &v, &marker);
      EXPECT_EQ(r, 0) << text;
      EXPECT_EQ(v, marker) << text;
      ASSERT_EQ(boxes_.Count(), before + 1) << text;
      EXPECT_EQ(boxes_.Last().text, "Please enter a number.");
    }
  }
}

TEST_F(StyleFields, LengthFieldsUseTheDisplayUnit) {
  const double marker = 1e30;
  const double h = 0.012;
  ShowLengthField(&dlg_, 100, &h, &marker);
  // The expected text comes from the length formatter, so the test does not fix the number of
  // decimals. The next check makes sure that 0.012 m is shown as 12 in millimetres.
  EXPECT_EQ(Text(), CLengthValue(0.012).Format().Utf8());
  EXPECT_NE(Text().find("12"), std::string::npos);
  ShowLengthField(&dlg_, 100, &marker, &marker);
  EXPECT_EQ(Text(), "");

  double v = 3.0;
  dlg_.SetDlgItemText(100, "");
  EXPECT_EQ(ReadLengthField(&dlg_, 100, &v, &marker), 1);
  EXPECT_EQ(v, marker);
  dlg_.SetDlgItemText(100, "25");
  EXPECT_EQ(ReadLengthField(&dlg_, 100, &v, &marker), 1);
  EXPECT_DOUBLE_EQ(v, 0.025);
  // A unit typed in the field takes precedence over the display unit: 2 cm is 0.02 m, not 2 mm.
  dlg_.SetDlgItemText(100, "2 cm");
  EXPECT_EQ(ReadLengthField(&dlg_, 100, &v, &marker), 1);
  EXPECT_DOUBLE_EQ(v, 0.02);
  EXPECT_EQ(boxes_.Count(), 0u);

  // A value unlike the earlier results shows that a refused field leaves the caller's variable
  // alone.
  v = 5.0;
  dlg_.SetDlgItemText(100, "abc");
  EXPECT_EQ(ReadLengthField(&dlg_, 100, &v, &marker), 0);
  EXPECT_EQ(v, 5.0);
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Last().text, "Please enter a number.");
  dlg_.SetDlgItemText(100, "3 furlongs");
  EXPECT_EQ(ReadLengthField(&dlg_, 100, &v, &marker), 0);
  EXPECT_EQ(v, 5.0);
  ASSERT_EQ(boxes_.Count(), 2u);
  // Here the number is valid and the unit is not, which brings a different message. Searching
  // backwards from position 0 matches only at the start, so the rest of the unit list is left
  // open.
  EXPECT_EQ(boxes_.Last().text.rfind("Unknown unit : mm,  in,  pica,", 0), 0u);
}

}  // namespace

// The plug-in's frame: toolpath colours, profile sections, the rule exports on kinds and the
// start-up hand-shake.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "records/pcrkinds.h"
#include "records_support.h"

namespace {

// Checks the functions that answer questions about toolpath kinds (colour, profile section, what a
// selection permits) and the start-up exchange with the host program. The rule tests are tables or
// loops that run past both ends of the valid kinds, so unknown numbers are covered too. The
// exchange goes through Lookup, a plain function that shares its answers and its log with the test
// through globals. The last test works on the application object, whose state outlives a single
// call.
TEST(PathraKinds, ColourNumbersCycleThroughEight) {
  // The counter may already have been advanced by other code in the process, so only the steps
  // from this first value are checked. Sixteen steps make two full cycles.
  const int first = PATHRAGetNumColoForToolPath();
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(PATHRAGetNumColoForToolPath(), (first + i) % 8);
  std::set<COLORREF> seen;
  for (int n = 0; n < 8; ++n) seen.insert(PATHRAGetColor(n));
  EXPECT_EQ(seen.size(), 4u);  // green, cyan, magenta, yellow
  EXPECT_EQ(PATHRAGetColor(0), 0x00FF00u);
  EXPECT_EQ(PATHRAGetColor(1), 0xFFFF00u);  // cyan as 0x00BBGGRR
  EXPECT_EQ(PATHRAGetColor(3), 0x00FFFFu);  // yellow
  EXPECT_EQ(PATHRAGetColor(7), PATHRAGetColor(3));
  // Every number has a colour.
  for (int n : {-1, 8, 1 << 30}) EXPECT_EQ(PATHRAGetColor(n), PATHRAGetColor(0));
}

TEST(PathraKinds, SectionNamesByCommandId) {
  EXPECT_STREQ(GetPcrSectionName(0), "KXREC");
  EXPECT_STREQ(GetPcrSectionName(1), "PATHRA98_DRILLING");
  EXPECT_STREQ(GetPcrSectionName(6), "PATHRA98_CONTOURNING");
  EXPECT_STREQ(GetPcrSectionName(13), "PATHRA98_3DFINISHING");
  EXPECT_STREQ(GetPcrSectionName(19), "PATHRA_TOOLPATH_LASER_RELIVO");
  // Id 20 is one past the last section. Ids without a section give a null pointer rather than an
  // empty name, so a caller has to test for it.
  EXPECT_EQ(GetPcrSectionName(20), nullptr);
  EXPECT_EQ(GetPcrSectionName(-1000), nullptr);
}

TEST(PathraKinds, WhatASelectionAllows) {
  // A row gives the kind, five counts of selected objects and the expected answer. In {1, 0, 1, 0,
  // 3, 0, false} the three closed contours would be enough for drilling, but the one image is
  // reason to refuse.
  const struct {
    int kind, markers, images, reliefs, closed, open;
    bool allowed;
  } cases[] = {
      {0, 0, 1, 0, 0, 0, true},   // images alone allow plotting
      {0, 0, 0, 0, 0, 1, true},   {0, 5, 0, 0, 0, 0, false},  // markers do not count
      {1, 0, 1, 0, 3, 0, false},  // drilling refuses images
      {1, 0, 0, 0, 0, 2, true},   {4, 0, 0, 0, 1, 0, true},
      {7, 0, 0, 1, 2, 0, false},  // laser refuses reliefs
      {7, 0, 3, 0, 0, 1, true},   {18, 0, 0, 0, 1, 0, true},
      {2, 0, 0, 0, 0, 5, false},  // engraving needs closed contours
      {2, 0, 0, 0, 1, 0, true},   {16, 0, 0, 0, 1, 0, true},  {13, 0, 0, 0, 0, 1, false},
      {17, 0, 1, 0, 1, 0, false}, {17, 0, 0, 1, 1, 0, false}, {17, 0, 0, 0, 0, 1, true},
      {14, 0, 0, 1, 0, 0, true},  {15, 0, 0, 0, 5, 5, false}, {19, 0, 0, 2, 0, 0, true},
      {255, 0, 0, 0, 0, 0, true}, {-1, 0, 1, 1, 1, 1, false}, {-5, 0, 1, 1, 1, 1, false},
      {20, 0, 1, 1, 1, 1, false}, {117, 0, 1, 1, 1, 1, false},
      // Counts that overflow when added.
      {1, 0, 0, 0, 0x7fffffff, 0x7fffffff, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsPathCanBeCreate(c.kind, c.markers, c.images, c.reliefs, c.closed, c.open), c.allowed)
        << "kind " << c.kind;
}

TEST(PathraKinds, RulesByKind) {
  // The range goes beyond the user kinds 0 to 19 on both sides, so neighbours such as -6, -2 and
  // 20 are checked as refusals.
  for (int kind = -6; kind <= 125; ++kind) {
    const bool relivo = kind == 14 || kind == 15 || kind == 19;
    const bool user = kind >= 0 && kind <= 19;
    EXPECT_EQ(IsPathUsedRelivo(kind), relivo) << kind;
    EXPECT_EQ(PathraIsPcrGroupRespectAvalaible(kind), user && !relivo) << kind;
    // Four negative kinds need no selection either, but -2 is not among them: the list has a gap
    // and cannot be replaced by a range.
    const bool withoutSelection = kind == -5 || kind == -4 || kind == -3 || kind == -1 || (user && !relivo);
    EXPECT_EQ(IsPathCanBeCreateWithoutSelection(kind), withoutSelection) << kind;
  }
}

// Lookup is handed over as a bare function and cannot carry state, so its two answers live here.
// They are raw pointers: the strings behind them must live as long as the exchange uses them.
const char* g_help = nullptr;
const char* g_library = nullptr;
std::string g_asked;
const char* Lookup(const char* language, const char* module, const char* kind) {
  // A null language is logged as a dash, since building a std::string from a null pointer is not
  // allowed.
  g_asked += std::string(language ? language : "-") + "/" + module + "/" + kind + ";";
  return std::string(kind) == "HLP" ? g_help : g_library;
}

TEST(PathraKinds, HandShakeTakesTheHelpFileAndTheLanguage) {
  PathraRoot root;
  g_asked.clear();
  g_help = nullptr;
  g_library = nullptr;
  const std::string before = GetPathra98App()->GetHelpPath();
  // The exchange reports 1 even though both lookups return null: finding nothing is not a failure.
  EXPECT_EQ(BonjourPathra98(Lookup), 1);
  // The log fixes the order as well as the content: the help file is asked for first, then the
  // library, both without a language.
  EXPECT_EQ(g_asked, "-/DRAFTA/HLP;-/PATHRA98/DLL;");
  EXPECT_EQ(GetPathra98App()->GetHelpPath(), before);  // nothing found: the defaults stay

  const std::string help = root.path() + "/LANGUAGE/US/DRAFTAUS.HLP";
  const std::string library = root.path() + "/LANGUAGE/US/PATHRA98US.DLL";
  g_help = help.c_str();
  g_library = library.c_str();
  EXPECT_EQ(BonjourPathra98(Lookup), 1);
  EXPECT_EQ(std::string(GetPathra98App()->GetHelpPath()), help);
  EXPECT_EQ(PathraString(129), "Impossible to create a new file !!!");
  // Without a lookup function there is nobody to ask, and the result is still 1.
  EXPECT_EQ(BonjourPathra98(nullptr), 1);
}

TEST(PathraKinds, TheApplicationKnowsItsRootAndTheUsersInput) {
  PathraRoot root;
  CPathra98App* app = GetPathra98App();
  // The root must be set up before this call, which is where the application takes its paths from;
  // the profile path is then built on that root.
  app->PrepareRootPath();
  EXPECT_EQ(std::string(app->GetRootPath()), root.path());
  EXPECT_EQ(std::string(app->GetProfileName()), root.path() + "/CONFIG/PATHRA98.INI");
  // The application object is shared, so the flag is cleared first rather than assumed to be
  // clear.
  app->ResetInputPending();
  EXPECT_FALSE(app->IsInputPending());
  app->NoteInput();
  EXPECT_TRUE(app->IsInputPending());
  EXPECT_TRUE(app->IsInputPending());  // sticky
  app->ResetInputPending();
  EXPECT_FALSE(app->IsInputPending());
}

}  // namespace

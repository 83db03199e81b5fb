// The kind-tree text, its parser and the toolpath-kind popup menu built from it.
#include <gtest/gtest.h>

#include <QtWidgets/QMenu>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "shell/pathtypemenu.h"
#include "ui/app.h"
#include "ui/stringtable.h"

namespace {

// The menu as one line per entry: the label and its command id, "-" for a separator.
std::vector<std::string> Entries(const QMenu& menu) {
  std::vector<std::string> out;
  for (const QAction* a : menu.actions())
    out.push_back(a->isSeparator() ? "-" : a->text().toStdString() + " " + std::to_string(a->data().toInt()));
  return out;
}

// The menu never starts with a separator and never has two in a row.
void ExpectSeparatorsSound(const QMenu& menu) {
  bool last = true;
  for (const QAction* a : menu.actions()) {
    EXPECT_FALSE(a->isSeparator() && last) << "separator at the start or after another";
    last = a->isSeparator();
  }
}

std::unique_ptr<QMenu> Menu(const std::string& text, bool all) {
  return std::unique_ptr<QMenu>(BuildToolpathKindMenuFromText(text, all));
}

class KindMenu : public ::testing::Test {
 protected:
  void SetUp() override { qv::ui::EnsureApplication(); }
};

TEST_F(KindMenu, TheToolpathTreeWindowsMenuLeavesTheReliefKindsOut) {
  std::unique_ptr<QMenu> menu(BuildToolpathKindMenu(false));
  const std::vector<std::string> expected = {
      "Laser 286",        "Laser 3D 659",   "-",          "Plotting 341",   "Vinyl 288",
      "Drilling 289",     "Cutting 2D 290", "Engraving 2D 291", "Milling 2D 292", "Sweeping 293",
      "Contouring 294",  "-",              "Cutting 3D 296",   "Engraving 3D 297", "Finishing 299",
      "Finishing 3D 300", "Intaglio 301",   "Sequence 302",     "Combo die 303",  "-"};
  EXPECT_EQ(Entries(*menu), expected);
}

TEST_F(KindMenu, WithAllTheReliefKindsAndTheirGroupAppear) {
  std::unique_ptr<QMenu> menu(BuildToolpathKindMenu(true));
  const std::vector<std::string> entries = Entries(*menu);
  ASSERT_EQ(entries.size(), 24u);
  EXPECT_EQ(entries[2], "Relivo Laser 660");
  EXPECT_EQ(entries[3], "-");
  // The relief group comes last and is closed by its own separator.
  EXPECT_EQ(entries[20], "-");
  EXPECT_EQ(entries[21], "Relivo 305");
  EXPECT_EQ(entries[22], "Relivo sequence 306");
  EXPECT_EQ(entries[23], "-");
  ExpectSeparatorsSound(*menu);
}

TEST_F(KindMenu, EmptyTextsAndFilteredGroupsAddNothing) {
  EXPECT_TRUE(Menu("", false)->actions().isEmpty());
  EXPECT_TRUE(Menu("nothing here", true)->actions().isEmpty());
  // The list of available kinds is walked but holds nothing yet.
  EXPECT_TRUE(Menu("(0,-3,-2){}", true)->actions().isEmpty());
  // A group whose only leaf is filtered out: no separator for it.
  EXPECT_TRUE(Menu("(4,-2,-5){(22,14,14){}}", false)->actions().isEmpty());
  // Nor between two groups when the second adds nothing.
  auto menu = Menu("(4,-2,-5){(3,7,7){}}(13,-2,-6){(25,19,19){}}(21,-2,-7){(22,14,14){}}", false);
  EXPECT_EQ(Entries(*menu), (std::vector<std::string>{"Laser 286", "-"}));
}

TEST_F(KindMenu, LabelsComeFromTheProgramsStringTable) {
  qv::ui::EnsureModuleStrings("DRAFTA");
  qv::ui::StringTable table;
  table.Set(286, "Laser (translated)");
  qv::ui::RegisterModuleStrings("DRAFTA", table, qv::ui::StringTable());
  auto menu = Menu("(3,7,7){}(24,18,18){}", true);
  qv::ui::EnsureModuleStrings("DRAFTA", qv::ui::kFallbackLanguage);  // the program's table again
  // A label the table lacks keeps its English text.
  EXPECT_EQ(Entries(*menu), (std::vector<std::string>{"Laser (translated) 286", "Laser 3D 659"}));
}

TEST_F(KindMenu, LabelsOutsideTheTableAddNoEntry) {
  auto menu = Menu("(26,3,3){}(-1,3,3){}(2147483647,3,3){}(3,7,7){}", true);
  EXPECT_EQ(Entries(*menu), (std::vector<std::string>{"Laser 286"}));
}

TEST(KindTreeText, TheShippedTextHasNoBlanksAndTwoTopLevelItems) {
  const std::string text = LoadKindTreeText();
  EXPECT_EQ(text.find_first_of(" \t\r\n"), std::string::npos);
  EXPECT_EQ(CountItems(text), 2);
  EXPECT_EQ(StripBlanks(" (1,\t2,3)\r\n{ }\n"), "(1,2,3){}");
}

TEST(KindTreeText, SplitFirstItemBalancesBraces) {
  std::string item, rest;
  ASSERT_TRUE(SplitFirstItem("(1,2,3){(4,5,6){}}(7,8,9){}", item, rest));
  EXPECT_EQ(item, "(1,2,3){(4,5,6){}}");
  EXPECT_EQ(rest, "(7,8,9){}");
  const char* refused[] = {"", "(1,2,3)", "(1,2,3){{}", "}(1,2,3){}", "(1,2,3)}{}"};
  for (const char* text : refused) EXPECT_FALSE(SplitFirstItem(text, item, rest)) << text;
  EXPECT_EQ(CountItems(""), -1);
  EXPECT_EQ(CountItems("(1,2,3){}(4,5,6){}trailing"), 2);
}

TEST(KindTreeText, ParseItemNeedsThreeIntegersAndAWholeBracePart) {
  struct Case {
    const char* item;
    bool ok;
    int index = 0, kind = 0, ident = 0;
    const char* children = "";
  };
  const Case cases[] = {
      {"(1,2,3){}", true, 1, 2, 3, ""},
      {"(0,-3,-2){}", true, 0, -3, -2, ""},
      {"(+1,-4,-3){(2,-2,-4){}}", true, 1, -4, -3, "(2,-2,-4){}"},
      {"(1,2,3)", false},
      {"(1,2,3){", false},
      {"(1,2,3)}", false},
      {"(1,2,3)x{}", false},
      {"(1,2,3){}x", false},
      {"(1,2){}", false},
      {"(1,2,3,4){}", false},
      {"(a,2,3){}", false},
      {"1,2,3){}", false},
      {"(1,2,3{}", false},
      {"(99999999999,2,3){}", false},
      {"(-,2,3){}", false},
  };
  for (const Case& c : cases) {
    int index = 7, kind = 7, ident = 7;
    std::string children = "unchanged";
    EXPECT_EQ(ParseItem(c.item, index, kind, ident, children), c.ok) << c.item;
    if (!c.ok) continue;
    EXPECT_EQ(index, c.index) << c.item;
    EXPECT_EQ(kind, c.kind) << c.item;
    EXPECT_EQ(ident, c.ident) << c.item;
    EXPECT_EQ(children, c.children) << c.item;
  }
}

// The text is read as outside input: every truncation and random byte flips give a menu whose
// entries all come from the label table, with separators in order, and never a crash.
TEST_F(KindMenu, DamagedTextsGiveASoundMenu) {
  const std::string text = LoadKindTreeText();
  auto check = [](const std::string& damaged) {
    for (bool all : {false, true}) {
      auto menu = Menu(damaged, all);
      for (const QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        bool known = false;
        for (int i = 0; i < kKindLabelCount; ++i) known |= GetKindLabelStringId(i) == a->data().toInt();
        EXPECT_TRUE(known) << damaged;
      }
      ExpectSeparatorsSound(*menu);
    }
  };
  for (size_t n = 0; n <= text.size(); ++n) check(text.substr(0, n));
  std::mt19937 random(508);
  for (int round = 0; round < 300; ++round) {
    std::string damaged = text;
    for (int flips = 1 + round % 3; flips > 0; --flips)
      damaged[random() % damaged.size()] ^= static_cast<char>(1 << (random() % 8));
    check(damaged);
  }
}

TEST_F(KindMenu, DeepNestingIsNotFollowedForever) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "(1,-2,-4){";
  deep += "(3,7,7){}";
  deep.append(100000, '}');
  // The leaf lies too deep to be reached; the groups on the way add no separator of their own
  // until something was added.
  auto menu = Menu(deep, true);
  EXPECT_TRUE(menu->actions().isEmpty());
  // At a depth the program's tree could have, the leaf is found.
  EXPECT_EQ(Entries(*Menu("(1,-4,-3){(2,-2,-4){(4,-2,-5){(3,7,7){}}}}", true)),
            (std::vector<std::string>{"Laser 286", "-"}));
}

}  // namespace

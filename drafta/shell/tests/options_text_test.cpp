// The default characters, spelling and font selector pages: what they read, what they write at
// OK, and damaged profile values.
#include <QtWidgets/QListWidget>

#include "nameonlyfont.h"
#include "options_testsupport.h"
#include "shell/optionsfields.h"
#include "shell/optionstext.h"
#include "text/charlistdlg.h"
#include "text/fontengine.h"
#include "text/namedstyles.h"
#include "text/txtattrstyle.h"

namespace {

using optionstest::Click;
using optionstest::Enabled;
using optionstest::TextOf;
using optionstest::Type;

class TextPages : public optionstest::OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    SetCurrentUnit(0);
    FontsExit();
    // Two fonts of each family, in list order.
    const std::pair<const char*, int> fonts[] = {{"Arial", 5},  {"Courier", 5}, {"Block", 1},
                                                 {"Script", 1}, {"Fendra", 2},  {"Baub", 3}};
    // The kind decides the heading a font is listed under: 5 is TrueType, 1 Tarvelin, 2 Fendral
    // and 3 Baublys. The expected lists below depend on these kinds and on the order of the
    // additions.
    for (auto [name, kind] : fonts) {
      auto* f = new testfonts::NameOnlyFont(name);
      f->kind = kind;
      FontListAdd(f);
    }
    // Static, so the table still exists after SetUp returns, while the pages use the font
    // functions through it. The entries are told apart by position only, so the null one has to
    // keep its place.
    static FONTFN table[7] = {AsFontFn(&FontGetCount), AsFontFn(&FontGetKind),  AsFontFn(&FontFindByName), nullptr,
                              AsFontFn(&FontGetName),  AsFontFn(&FontCallbackDrawText),
                              AsFontFn(&FontCallbackAddFontFile)};
    CCbFont::SetFpfn(table, 7);
  }
  void TearDown() override {
    // The spelling test installs a lambda that refers to its own local variables. Dropping the
    // chooser here keeps it from being called once those are gone.
    SetOptionsFileChooser({});
    FontsExit();
    OptionsTest::TearDown();
  }
  // Returns the code the sheet closed with. The driver runs while the sheet is open, and the page
  // belongs to the caller, who goes on using it after the local sheet is gone; hence the removal
  // before returning.
  int RunPage(CPropertyPage& page, const std::function<void(CPropertySheet&)>& driver) {
    CPropertySheet sheet("Options");
    sheet.AddPage(&page);
    const int r = qv::ui::RunModal(sheet, [&] { driver(sheet); });
    sheet.RemovePage(&page);
    return r;
  }
  static int FontIndex(const char* name) { return FontFindByName(name); }
};

TEST_F(TextPages, CharactersRoundTripThroughTheDefaultStyle) {
  // The style is loaded before it is changed, so the attributes this test does not set are saved
  // back as they were loaded.
  CTxtAttrStyle stored;
  TextStyleLoad("Default", &stored);
  stored.chr.font = FontIndex("Courier");
  // The style holds metres, a ratio and radians, while the page shows the display unit, per cent
  // and degrees: 0.004 appears as 4.000 mm and 0.8 as 80.00 %.
  stored.chr.height = 0.004;
  stored.chr.width = 0.8;
  stored.chr.italic = 0.0;
  TextStyleSave("Default", &stored);

  CWOptions98Characters page;
  RunPage(page, [&](CPropertySheet& sheet) {
    EXPECT_EQ(page.m_font->GetSelectFont(), FontIndex("Courier"));
    EXPECT_EQ(TextOf(page, IDC_CHR_HEIGHT), "4.000 mm");
    EXPECT_EQ(TextOf(page, IDC_CHR_WIDTH), "80.00 %");
    EXPECT_EQ(TextOf(page, IDC_CHR_SLANT), "0.00 Deg");
    // No unit is typed, so the number counts in the unit shown: 6 is 6 mm and is stored as 0.006,
    // 120 % becomes 1.2, and 15 degrees about 0.261799 radians.
    Type(page, IDC_CHR_HEIGHT, "6");
    Type(page, IDC_CHR_WIDTH, "120");
    Type(page, IDC_CHR_SLANT, "15");
    page.m_font->SelectFont(FontIndex("Arial"));
    sheet.PressButton(PSBTN_OK);
  });
  CTxtAttrStyle read;
  TextStyleLoad("Default", &read);
  EXPECT_EQ(read.chr.font, FontIndex("Arial"));
  EXPECT_DOUBLE_EQ(read.chr.height, 0.006);
  EXPECT_DOUBLE_EQ(read.chr.width, 1.2);
  // 15 degrees is 0.2617994 radians; six digits leave 0.261799, about 4e-7 away, which the
  // tolerance of 1e-6 admits but an exact comparison would not.
  EXPECT_NEAR(read.chr.italic, 15 * M_PI / 180, 1e-6);  // the style stores six digits
}

TEST_F(TextPages, CharactersEmptyHeightIsUndefinedAndABadOneChangesNothing) {
  CWOptions98Characters page;
  RunPage(page, [&](CPropertySheet& sheet) {
    Type(page, IDC_CHR_HEIGHT, "");
    sheet.PressButton(PSBTN_OK);
  });
  CTxtAttrStyle read;
  TextStyleLoad("Default", &read);
  EXPECT_EQ(read.chr.height, kTxtUndefined);

  // Taken after the first page has saved its undefined height, so the comparison at the end covers
  // the second page alone.
  const std::string before = root.read("CONFIG/DRAFTA.INI");
  CWOptions98Characters bad;
  const int r = RunPage(bad, [&](CPropertySheet& sheet) {
    // The text starts with a valid number, so this also shows that 12 is not taken on its own when
    // the unit after it is unknown.
    Type(bad, IDC_CHR_HEIGHT, "12 furlongs");
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(r, IDOK);  // the sheet closes all the same
  EXPECT_NE(boxes.Last().text.find("Unknown unit"), std::string::npos);
  EXPECT_EQ(root.read("CONFIG/DRAFTA.INI"), before);
}

TEST_F(TextPages, SpellingDefaultsRoundTripAndChosenFilesKeepTheirNameOnly) {
  CWOptions98Spell page;
  std::vector<std::string> asked;
  // Stands in for the file dialog: it records what the page asked for and answers with a full
  // path. Returning true means a file was chosen; the page then keeps fr_FR.dic without the
  // folder.
  SetOptionsFileChooser([&](const std::string& filter, const std::string& folder, const std::string& name,
                            std::string* path) {
    asked.push_back(filter + " in " + folder + " for " + name);
    *path = "/elsewhere/fr_FR.dic";
    return true;
  });
  RunPage(page, [&](CPropertySheet& sheet) {
    EXPECT_EQ(TextOf(page, IDC_SPELL_ENGINE), "Mssp232.dll");
    EXPECT_EQ(TextOf(page, IDC_SPELL_MDR), "Mssp2_en.lex");
    EXPECT_EQ(TextOf(page, IDC_SPELL_UDR), "KxDict.lex");
    EXPECT_EQ(TextOf(page, IDC_SPELL_EXCL), "KxDictExc.lex");
    Click(page, IDC_SPELL_MDR_SET);
    EXPECT_EQ(TextOf(page, IDC_SPELL_MDR), "fr_FR.dic");
    sheet.PressButton(PSBTN_OK);
  });
  // Stops the test here if the chooser was not called exactly once, since the next line reads the
  // first entry.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Standard Dictionary (*.dic)|*.dic|| in /usr/share/hunspell for Mssp2_en.lex");
  EXPECT_EQ(Get("Spell", "Mdr"), "fr_FR.dic");
  EXPECT_EQ(Get("Spell", "Engine"), "Mssp232.dll");
  EXPECT_EQ(Get("Spell", "UdrExcl"), "KxDictExc.lex");

  // A cancelled file dialog keeps the value; the page shows the stored ones.
  SetOptionsFileChooser([](const std::string&, const std::string&, const std::string&, std::string*) { return false; });
  CWOptions98Spell again;
  RunPage(again, [&](CPropertySheet& sheet) {
    Click(again, IDC_SPELL_UDR_SET);
    EXPECT_EQ(TextOf(again, IDC_SPELL_UDR), "KxDict.lex");
    EXPECT_EQ(TextOf(again, IDC_SPELL_MDR), "fr_FR.dic");
    sheet.PressButton(PSBTN_CANCEL);
  });
}

// Turns the font list into text that can be compared in one go: a disabled item, such as a family
// heading, is put in brackets and a checked one gets a star, as in "Courier *". Without a list
// widget the result is empty.
std::vector<std::string> Items(CDialog& page) {
  std::vector<std::string> out;
  auto* list = qobject_cast<QListWidget*>(page.GetDlgItemWidget(IDC_FONTS_LIST));
  for (int i = 0; list && i < list->count(); ++i) {
    QListWidgetItem* item = list->item(i);
    std::string text = item->text().toStdString();
    if (!(item->flags() & Qt::ItemIsEnabled)) text = "[" + text + "]";
    if (item->checkState() == Qt::Checked) text += " *";
    out.push_back(text);
  }
  return out;
}

// Sets the check mark directly on the item, without a mouse click. A name that is not in the list
// changes nothing.
void CheckItem(CDialog& page, const char* name) {
  auto* list = qobject_cast<QListWidget*>(page.GetDlgItemWidget(IDC_FONTS_LIST));
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->text() == name) list->item(i)->setCheckState(Qt::Checked);
}

// The flag given to the page selects the families: false lists kinds 5, 1 and 3 and leaves Fendra
// out, true lists kinds 2 and 5 and leaves out Block, Script and Baub.
TEST_F(TextPages, FontSelectorListsTheFamiliesOfTheWorkspace) {
  CWOptions98Fonts standard(false);
  RunPage(standard, [&](CPropertySheet& sheet) {
    EXPECT_EQ(Items(standard), (std::vector<std::string>{"[TrueType fonts]", "Arial", "Courier", "[Tarvelin fonts]",
                                                         "Block", "Script", "[Baublys fonts]", "Baub"}));
    // Defaults: samples on, recent fonts, one font.
    EXPECT_TRUE(optionstest::Checked(standard, IDC_FONTS_SAMPLE));
    EXPECT_TRUE(optionstest::Checked(standard, IDC_FONTS_RECENT));
    EXPECT_EQ(TextOf(standard, IDC_FONTS_SAMPLE_TEXT), "ABCabc123");
    EXPECT_EQ(TextOf(standard, IDC_FONTS_COUNT), "1");
    // The count belongs to the recent fonts and the list to the favourites, so only the one for
    // the chosen mode is enabled.
    EXPECT_TRUE(Enabled(standard, IDC_FONTS_COUNT));
    EXPECT_FALSE(Enabled(standard, IDC_FONTS_LIST));
    Click(standard, IDC_FONTS_SAMPLE);
    EXPECT_FALSE(Enabled(standard, IDC_FONTS_SAMPLE_TEXT));
    sheet.PressButton(PSBTN_CANCEL);
  });
  CWOptions98Fonts dravenmark(true);
  RunPage(dravenmark, [&](CPropertySheet& sheet) {
    EXPECT_EQ(Items(dravenmark),
              (std::vector<std::string>{"[Fendral fonts]", "Fendra", "[TrueType fonts]", "Arial", "Courier"}));
    sheet.PressButton(PSBTN_CANCEL);
  });
}

TEST_F(TextPages, FontSelectorFavouritesAndRecentFontsRoundTrip) {
  CWOptions98Fonts page;
  RunPage(page, [&](CPropertySheet& sheet) {
    Click(page, IDC_FONTS_FAVOURITES);
    EXPECT_TRUE(Enabled(page, IDC_FONTS_LIST));
    EXPECT_FALSE(Enabled(page, IDC_FONTS_COUNT));
    for (const char* name : {"Courier", "Block", "Baub"}) CheckItem(page, name);
    Type(page, IDC_FONTS_SAMPLE_TEXT, "Hello");
    sheet.PressButton(PSBTN_OK);
  });
  // MruActif is 0 for favourites and 1 for recent fonts. NbMru serves both modes: here it is the
  // number of checked names, three, numbered from 0 in list order; further down it is the count
  // typed for recent fonts.
  EXPECT_EQ(Get("FONT", "MruActif"), "0");
  EXPECT_EQ(Get("FONT", "NbMru"), "3");
  EXPECT_EQ(Get("FONT", "MruFontName0"), "Courier");
  EXPECT_EQ(Get("FONT", "MruFontName1"), "Block");
  EXPECT_EQ(Get("FONT", "MruFontName2"), "Baub");
  EXPECT_EQ(Get("FONT", "DEFSAMPLE"), "Hello");

  // Read back: the favourites are checked; a name no longer installed stays unchecked.
  Put("FONT", "NbMru", "4");
  // The count was raised to 4 so that index 3, the name without a font, falls within the names to
  // be read.
  Put("FONT", "MruFontName3", "Gone");
  CWOptions98Fonts again;
  RunPage(again, [&](CPropertySheet& sheet) {
    EXPECT_TRUE(optionstest::Checked(again, IDC_FONTS_FAVOURITES));
    EXPECT_EQ(Items(again), (std::vector<std::string>{"[TrueType fonts]", "Arial", "Courier *", "[Tarvelin fonts]",
                                                      "Block *", "Script", "[Baublys fonts]", "Baub *"}));
    EXPECT_EQ(TextOf(again, IDC_FONTS_SAMPLE_TEXT), "Hello");
    Click(again, IDC_FONTS_RECENT);
    Type(again, IDC_FONTS_COUNT, "5");
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(Get("FONT", "MruActif"), "1");
  EXPECT_EQ(Get("FONT", "NbMru"), "5");
  EXPECT_EQ(Get("FONT", "MruFontName0"), "Courier");  // left in the profile
}

TEST_F(TextPages, FontSelectorWithADamagedCountStaysClean) {
  Put("FONT", "MruActif", "0");
  Put("FONT", "NbMru", "2000000000");
  Put("FONT", "MruFontName0", "Arial");
  CWOptions98Fonts page;
  RunPage(page, [&](CPropertySheet& sheet) {
    // Item 0 is the TrueType heading, so Arial is item 1. Its check mark shows that the stored
    // name is still read although the count is far beyond the fonts there are.
    EXPECT_EQ(Items(page)[1], "Arial *");
    sheet.PressButton(PSBTN_CANCEL);
  });
  // The negative count is tried in recent mode, where the number itself is shown in the field: -3
  // appears as 0.
  Put("FONT", "NbMru", "-3");
  Put("FONT", "MruActif", "1");
  CWOptions98Fonts recent;
  RunPage(recent, [&](CPropertySheet& sheet) {
    EXPECT_EQ(TextOf(recent, IDC_FONTS_COUNT), "0");
    sheet.PressButton(PSBTN_CANCEL);
  });
}

}  // namespace

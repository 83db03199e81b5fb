/*
 * Drives the module's entry points from outside: the tests write database, profile or language
 * files below m_root, call the functions, then check both the answers and the files left behind.
 * They cover lookups in the stored database, the list of used tools, the default tool kept in
 * DBTOOL.INI, and the texts chosen by language. The used list and the loaded texts live in the
 * module, not in a test object, so fixtures set them up explicitly. The test that loads a
 * stand-alone main program library leaves it loaded, which matters for the order of the tests that
 * start the module.
 */
#include "toolratest.h"

#include "ui/app.h"
#include "toolramodule.h"
#include "toolrastrings.h"
#include "ui/dialog.h"
#include "ui/stringtable.h"
#include "win/profile.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QListWidget>

#include <dlfcn.h>

#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

using Module = ToolraTest;

TEST_F(Module, LookupsReadTheStoredDatabase) {
  // Qt aborts when a widget is created before the application object exists.
  qv::ui::EnsureApplication();
  SaveDatabase(DatabasePath(), {MakeGroup("g", {MakeLeaf(MakeTool("five", 5)), MakeGroup("deep", {MakeLeaf(MakeTool("two", 2))})}),
                                MakeLeaf(MakeTool("nine", 9)), MakeLeaf(MakeTool("five bis", 5))});
  CComboBox combo(new QComboBox);
  OutilFillCombo(&combo);
  // One entry per index, in index order and across nested groups: "five bis" shares index 5 with
  // "five" and is left out.
  EXPECT_EQ(Items(combo), (std::vector<std::string>{"two", "five", "nine"}));
  CListBox list(new QListWidget);
  OutilFillList(&list);
  EXPECT_EQ(list.GetCount(), 3);
  // The count, unlike the lists, takes in every stored tool, so the second tool with index 5 is
  // included.
  EXPECT_EQ(GetNbOutil(), 4);

  TOutil out;
  // The fill byte makes a record that a failed lookup left alone distinguishable from one that was
  // written.
  std::memset(&out, 0x5A, sizeof out);
  // The argument is a tool index, not a position: four tools are stored, yet 3 finds none.
  EXPECT_EQ(GetOutilParam(3, &out), 0);
  EXPECT_EQ(static_cast<unsigned char>(out.Reference[0]), 0x5A);  // left unwritten
  EXPECT_EQ(GetOutilParam(2, &out), 1);
  EXPECT_EQ(out.Index, 2);
  EXPECT_EQ(BdOOutilGet("nine", &out), 1);
  EXPECT_EQ(out.Index, 9);

  // A delete that finds nothing must leave the file byte for byte as it was.
  std::string before = ReadFile(DatabasePath());
  EXPECT_EQ(OutilDelete("absent"), 0);
  EXPECT_EQ(ReadFile(DatabasePath()), before);
  EXPECT_EQ(OutilDelete("two"), 1);
  // Loading into a new base shows that the deletion reached the file and not just memory.
  BdOBaseOutil base;
  EXPECT_EQ(BdOLoadBd(&base), 1);
  EXPECT_EQ(base.GetGlobalRoot()->IsToolNameExist("two"), nullptr);
  EXPECT_NE(base.GetGlobalRoot()->IsGroupNameExist("deep"), nullptr);  // the group stays, empty
  // Detach hands the widget back, and the test, which created it, deletes it.
  delete combo.Detach();
  delete list.Detach();
}

TEST_F(Module, MissingDatabaseAnswersNothing) {
  TOutil out;
  EXPECT_EQ(BdOOutilGet("x", &out), 0);
  EXPECT_EQ(GetNbOutil(), 0);
  BdOBaseOutil base;
  // An absent file loads with success as an empty database and is not reported as unreadable.
  EXPECT_EQ(BdOLoadBd(&base), 1);
  EXPECT_FALSE(base.IsUnreadable());
}

// Starts each test with three used tools at positions 0 to 2. Their indexes are 10 to 12, so a
// position taken for an index, or the reverse, shows up at once.
class UsedList : public ToolraTest {
 protected:
  void SetUp() override {
    ToolraTest::SetUp();
    BdOTool tools[3] = {MakeTool("alpha", 10), MakeTool("beta", 11), MakeTool("gamma", 12)};
    // The arguments are the count, the array and the number of tools the array holds. The array is
    // local to this function, which works because the module copies it. A failed ASSERT here makes
    // the test body be skipped.
    ASSERT_EQ(BdOSetListOfUsedTool(3, tools, 3), 1);
  }
};

TEST_F(UsedList, ReferencesByPositionAndName) {
  // The stored "beta" has index 77 and the listed one 11, so the index returned tells which source
  // answered.
  SaveDatabase(DatabasePath(), {MakeLeaf(MakeTool("beta", 77)), MakeLeaf(MakeTool("stored", 78))});
  TOutil out;
  // A reference of the form "[n] word" is a position counted from 0: "[1] x" gives the second
  // tool, and the word need not match its name. Positions outside the list, even ones too big for
  // an int, find nothing.
  struct {
    const char* reference;
    int result;
    int index;
  } cases[] = {
      {"[1] x", 1, 11},     {"[3] x", 0, -1},   {"[-1] x", 0, -1},  {"[99999999999] x", 0, -1},
      {"beta", 1, 11},      // the listed tool before the stored one
      {"stored", 1, 78},    // from the database
      {"[1]", 0, -1},       // no word: a name, found nowhere
      {"nowhere", 0, -1},
  };
  for (const auto& c : cases) {
    // Reset before each call, because a failed lookup is expected to leave the -1 in place.
    out.Index = -1;
    EXPECT_EQ(OutilGet(c.reference, &out), c.result) << c.reference;
    EXPECT_EQ(out.Index, c.index) << c.reference;
  }
}

TEST_F(UsedList, NamesFitTheCallersBuffer) {
  char buffer[64];
  EXPECT_EQ(OutilGetName(2, buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "[2] gamma");
  std::memset(buffer, 'z', sizeof buffer);
  // A size of 6 leaves room for five characters and the terminating NUL, so "[2] gamma" is cut to
  // "[2] g" and the byte after the buffer keeps its 'z'.
  EXPECT_EQ(OutilGetName(2, buffer, 6), 1);
  EXPECT_STREQ(buffer, "[2] g");
  EXPECT_EQ(buffer[6], 'z');
  EXPECT_EQ(OutilGetName(3, buffer, sizeof buffer), 0);
  // Without room for even the NUL, or without a buffer, the call is refused.
  EXPECT_EQ(OutilGetName(0, buffer, 0), 0);
  EXPECT_EQ(OutilGetName(0, nullptr, 10), 0);
}

TEST_F(UsedList, SaveReplacesTheFirstToolWithTheIndex) {
  // Both tools share index 4, so the save below has to choose. Setting this list replaces the
  // three tools of the fixture.
  BdOTool twins[2] = {MakeTool("one", 4), MakeTool("two", 4)};
  ASSERT_EQ(BdOSetListOfUsedTool(2, twins, 2), 1);
  TOutil r = *twins[0].GetToolData();
  r.TableLUsi[0] = 12.5;
  // The name passed plays no part: the index selects the tool, the first match gets the 12.5, and
  // it remains named "one".
  EXPECT_EQ(OutilSave("another name", &r), 1);
  int32_t n = 0;
  const BdOTool* list = BdOGetListOfUsedToolModified(&n);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(list[0].GetToolData()->TableLUsi[0], 12.5);
  EXPECT_EQ(list[0].GetToolName().Utf8(), "one");
  EXPECT_EQ(list[1].GetToolData()->TableLUsi[0], 0.0);
  r.Index = 5;
  EXPECT_EQ(OutilSave("x", &r), 0);
}

TEST_F(UsedList, TheListIsTheModulesOwnCopy) {
  {
    BdOTool* tools = new BdOTool[2]{MakeTool("p", 1), MakeTool("q", 2)};
    EXPECT_EQ(BdOSetListOfUsedTool(2, tools, 2), 1);
    delete[] tools;  // the caller keeps and frees its array
  }
  TOutil out;
  // The caller's array is already freed, so this lookup works only from a copy.
  EXPECT_EQ(OutilGet("q", &out), 1);
  BdOTool one = MakeTool("r", 3);
  EXPECT_EQ(BdOSetListOfUsedTool(2, &one, 1), 0);  // more than the array holds
  EXPECT_EQ(BdOSetListOfUsedTool(1, nullptr, 1), 0);
  EXPECT_EQ(BdOSetListOfUsedTool(-1, &one, 1), 0);
  int32_t n = 0;
  BdOGetListOfUsedToolModified(&n);
  EXPECT_EQ(n, 2);  // unchanged by the refusals
  // A count of 0 is valid, unlike the refused calls above, and empties the list, after which the
  // list pointer is null.
  EXPECT_EQ(BdOSetListOfUsedTool(0, &one, 1), 1);
  EXPECT_EQ(BdOGetListOfUsedToolModified(&n), nullptr);
  EXPECT_EQ(n, 0);
}

TEST_F(UsedList, IndexOfAUsedTool) {
  BdOTool same = MakeTool("beta", 99);
  // Name and data decide, not the index: 99 instead of 11 still matches at position 1, whereas
  // below the same index with another Troncature does not.
  EXPECT_EQ(BdOGetIndexOfUsedTool(&same), 1);
  BdOTool other = MakeTool("beta", 11);
  other.GetToolData()->Troncature = 0.0002;
  EXPECT_EQ(BdOGetIndexOfUsedTool(&other), -1);
}

TEST_F(Module, DefaultToolFromAnEmptyProfile) {
  TOutil t;
  // The fill byte shows which parts get written: fields must change, padding must not.
  std::memset(&t, 0x77, sizeof t);
  BdOInitToolDefault(&t);
  EXPECT_EQ(t.Index, -1);
  EXPECT_EQ(t.Type, 0);
  EXPECT_EQ(t.Diametre, 0.004);
  // These defaults are not those of OutilInit: the angle is rounded to 13 decimals, and
  // AvanceParDent is 0.001 here but 0.0001 there.
  EXPECT_EQ(t.Angle, 0.3490658503989);
  EXPECT_EQ(t.NombreDents, 1);
  EXPECT_EQ(t.SNominal, 2000.0);
  EXPECT_EQ(t.AvanceParDent, 0.001);
  EXPECT_DOUBLE_EQ(t.AngleLimite, 1.570796326795);
  for (int i = 0; i < kTurretPositions; ++i) {
    EXPECT_EQ(t.TableNumero[i], 1);
    EXPECT_EQ(t.TableCorrecteur[i], 1);
    EXPECT_EQ(t.TableLMax[i], 1e11);
    EXPECT_EQ(t.TableLUsi[i], 0.0);
  }
  EXPECT_STREQ(t.Reference, "");
  EXPECT_EQ(t.Pad44[0], 0x77);  // padding is left as it was
}

TEST_F(Module, DefaultToolWrittenAndReadBack) {
  TOutil t;
  OutilInit(&t);
  t.Index = 12;
  t.Type = 3;
  // One third has no finite decimal form. The profile keeps 15 digits, so what comes back is
  // 0.333333333333333 and not the double stored here.
  t.Diametre = 1.0 / 3.0;
  t.SNominal = 12000;
  t.NbValEchelle = 2;
  t.Echelle[19].R = 0.125;
  t.TableNumero[9] = -4;
  t.TableLUsi[2] = 1234.5678;
  // The literal is split because a hex escape takes as many hex digits as follow, and the 'f'
  // would be read as part of it.
  std::strcpy(t.Reference, "R\xe9" "f 7");  // Windows-1252 text
  std::strcpy(t.Fournisseur, "Supplier");
  WriteToolDefault(&t);
  std::string ini = ReadFile(Config("DBTOOL.INI"));
  // A whole number is written with a bare trailing point.
  EXPECT_NE(ini.find("SNOMINAL=12000.\r\n"), std::string::npos);
  EXPECT_NE(ini.find("Diametre=0.333333333333333\r\n"), std::string::npos);
  TOutil back;
  BdOInitToolDefault(&back);
  // The index is not restored from the profile: 12 went in, -1 comes out.
  EXPECT_EQ(back.Index, -1);
  EXPECT_EQ(back.Type, 3);
  EXPECT_EQ(back.Diametre, 0.333333333333333);
  EXPECT_EQ(back.SNominal, 12000.0);
  EXPECT_EQ(back.Echelle[19].R, 0.125);
  EXPECT_EQ(back.TableNumero[9], -4);
  EXPECT_EQ(back.TableLUsi[2], 1234.5678);
  EXPECT_STREQ(back.Reference, t.Reference);
  EXPECT_STREQ(back.Fournisseur, "Supplier");
}

TEST_F(Module, LongProfileTextsAreCut) {
  WriteFile(Config("DBTOOL.INI"), "[OUTIL_DEFAULT]\r\nReference=" + std::string(80, 'r') +
                                      "\r\nFournisseur=ACME\r\nANGLE LIMITE= 1.570796326795\r\n");
  TOutil t;
  BdOInitToolDefault(&t);
  // The field has 64 bytes, so 63 of the 80 characters fit before the NUL.
  EXPECT_EQ(std::string(t.Reference), std::string(63, 'r'));
  EXPECT_STREQ(t.Fournisseur, "ACME");
  EXPECT_NEAR(t.AngleLimite, M_PI / 2, 1e-12);
}

TEST_F(Module, AddedToolsTakeNamesFromTheirGroup) {
  BdOTool a = MakeTool("drawn", 0);
  BdOTool b = MakeTool("drawn", 0);
  EXPECT_EQ(BdOAddTool("Special tools", &a), 1);
  EXPECT_EQ(BdOAddTool("Special tools", &b), 1);
  // The new name is written back into the caller's tool: the group's name and a running number
  // replace "drawn".
  EXPECT_EQ(a.GetToolName().Utf8(), "Special tools (1)");
  EXPECT_EQ(b.GetToolName().Utf8(), "Special tools (2)");
  EXPECT_EQ(a.GetIndex(), 0);
  EXPECT_EQ(b.GetIndex(), 1);  // index 0 was taken
  BdOBaseOutil base;
  BdOLoadBd(&base);
  // The first call creates the group and the second one finds it again, so there is a single group
  // with two tools.
  ASSERT_EQ(base.GetGlobalRoot()->GetNbChild(), 1);
  EXPECT_EQ(base.GetGlobalRoot()->GetChild(0)->GetNbChild(), 2);
}

TEST_F(Module, PathsLieInTheConfigFolderOfTheRoot) {
  BdOBaseOutil base;
  ASSERT_TRUE(base.SaveGlobalBD(CString((m_root + "/CONFIG/ToolDataBase.dbt").c_str())));
  EXPECT_EQ(GetNbOutil(), 0);
  WriteToolDefault(base.GetGlobalRoot()->Tool().GetToolData());
  EXPECT_TRUE(Exists(Config("DBTOOL.INI")));
}

// ---- Texts ------------------------------------------------------------------------------------

TEST_F(Module, TextsComeFromTheInstalledTable) {
  // Every text the module shows is in the build's US table.
  const UINT used[] = {kIdsLocal,         kIdsGroupConical,      kIdsGroupConical + 5,    kIdsGroupSpecial,
                       kIdsDatabaseRoot,  kIdsUsedRoot,          kIdsGroupExists,         kIdsGroupLaser,
                       kIdsUnknownUnit,   kIdsToolEditor,        kIdsColToolIndex + 3,    kIdsChooseColumn,
                       kIdsHasChildren,   kIdsGroupName,         kIdsNoMoreSupported,     kIdsDatabaseUnreadable,
                       kIdsDatabaseNotSaved, kIdsFilterAll,      kIdsShapeName + 7};
  // An id without an entry gives an empty text, so emptiness is the sign of a missing entry.
  for (UINT id : used) EXPECT_FALSE(ToolraString(id).IsEmpty()) << id;
  EXPECT_EQ(ToolraString(kIdsDatabaseRoot).Utf8(), "Tool DataBase ");  // the trailing blank is kept
  EXPECT_EQ(ToolraString(102).Utf8(), "%.3f \nmm");
  EXPECT_EQ(ToolraString(kIdsShapeName + 5).Utf8(), "Discretized shape");
}

// A private installation whose language files the tests write.
class ModuleTexts : public ToolraTest {
 protected:
  void SetUp() override {
    ToolraTest::SetUp();
    // Removing the link leaves its target alone. Were it still there, WriteTable would write into
    // the build's own language files.
    std::filesystem::remove(m_root + "/LANGUAGE");  // the link to the build's files
  }
  void TearDown() override {
    // Selects the fallback language again, so that a test which switched to FR or DE does not
    // leave that choice to the next one.
    LoadToolraStrings(qv::ui::kFallbackLanguage);
    ToolraTest::TearDown();
  }
  // For "FR" this writes LANGUAGE/FR/TOOLRAFR.DLL, a plain text file despite its ending: a header,
  // two fixed entries, then one id, tab and text per line.
  void WriteTable(const char* language, const std::string& entries) {
    std::string folder = m_root + "/LANGUAGE/" + language;
    std::filesystem::create_directories(folder);
    WriteFile(folder + "/TOOLRA" + language + ".DLL",
              "QVSTRINGS\t1\n@GetDllKxVersion\t4200003\n@_IsLoaded@0\t1\n" + entries);
  }
  // The used tree's name for a tool "A" that differs from the stored "A".
  std::string UsedNameOfLocalNamesake() {
    // Same name and index but diameters of 0.004 and 0.006, which makes the used tool a local
    // variant of the stored one.
    SaveDatabase(DatabasePath(), {MakeLeaf(MakeTool("A", 1, 0.004))});
    BdOBaseOutil base;
    if (!BdOLoadBd(&base)) return "<no database>";
    base.AddUsedTool(MakeTool("A", 1, 0.006));
    return base.GetUsedRoot()->GetNbChild() == 1 ? base.GetUsedRoot()->GetChild(0)->GetName().Utf8() : "<none>";
  }
};

TEST_F(ModuleTexts, TheTableOfTheCurrentRootIsUsed) {
  WriteTable("US", "1\t[here]\n");
  EXPECT_EQ(ToolraString(kIdsLocal).Utf8(), "[here]");
  EXPECT_EQ(ToolraString(kIdsUsedRoot).Utf8(), "");  // not in this table

  EXPECT_EQ(UsedNameOfLocalNamesake(), "A[here]");  // the used tree marks it with the table's text
}

TEST_F(ModuleTexts, TheUsersLanguageFallsBackToUs) {
  WriteTable("US", "8\tTool DataBase \n9\tUsed tools \n");
  WriteTable("FR", "8\tBase d'outils \n");
  // Must be written before BonjourToolra, which takes the language from it.
  WriteFile(Config("TARVEL.INI"), "[GLOBAL]\r\nLng=FR\r\n");
  EXPECT_EQ(BonjourToolra(), 1);
  EXPECT_EQ(ToolraString(kIdsDatabaseRoot).Utf8(), "Base d'outils ");
  // The fallback works per text: the FR table has no entry 9, so that one comes from US.
  EXPECT_EQ(ToolraString(kIdsUsedRoot).Utf8(), "Used tools ");
}

// In the main program, the module's language and help file are the ones the main program answers
// for (its language file of the module, its help of the current language), whatever the settings
// file says; a language without a file of the module keeps the module's own texts. (Without the
// main program the settings file names the language: TheUsersLanguageFallsBackToUs.)
TEST_F(ModuleTexts, TheMainProgramNamesTheLanguageAndTheHelp) {
  WriteTable("US", "8\tTool DataBase \n9\tUsed tools \n");
  WriteTable("FR", "8\tBase d'outils \n");
  WriteTable("DE", "8\tWerkzeugdatenbank \n");
  WriteFile(Config("TARVEL.INI"), "[GLOBAL]\r\nLng=FR\r\n");
  // RTLD_GLOBAL makes the library's exports visible to symbol lookups from the module; with local
  // scope it would not find them.
  void* main = dlopen(QV_TOOLRA_MAIN_PROGRAM, RTLD_NOW | RTLD_GLOBAL);
  ASSERT_NE(main, nullptr) << dlerror();
  auto answer = reinterpret_cast<void (*)(const char*, const char*)>(dlsym(main, "MainProgramSetAnswers"));
  ASSERT_NE(answer, nullptr);
  const std::string help = m_root + "/LANGUAGE/DE/HELP/index.html";
  const std::string library = m_root + "/LANGUAGE/DE/TOOLRADE.DLL";
  answer(library.c_str(), help.c_str());
  EXPECT_EQ(BonjourToolra(), 1);
  // The settings file says FR, so a German text proves that the main program's answer wins. Entry
  // 9 is missing from the DE table and comes from US.
  EXPECT_EQ(ToolraString(kIdsDatabaseRoot).Utf8(), "Werkzeugdatenbank ");
  EXPECT_EQ(ToolraString(kIdsUsedRoot).Utf8(), "Used tools ");
  EXPECT_EQ(ToolraHelpFile(), help);

  answer(nullptr, nullptr);  // no file of the module in the main program's language
  EXPECT_EQ(BonjourToolra(), 1);
  // The texts go back to US and not to the FR of the settings file, since a main program is still
  // present.
  EXPECT_EQ(ToolraString(kIdsDatabaseRoot).Utf8(), "Tool DataBase ");
  EXPECT_EQ(ToolraHelpFile(), help);  // the help file stays
  // The module now depends on the library it found (the loader keeps it): it stays loaded for the
  // rest of this program, whose later tests do not start the module again.
}

TEST_F(ModuleTexts, NoTableGivesEmptyTexts) {
  EXPECT_EQ(ToolraString(kIdsLocal).Utf8(), "");
  WriteTable("US", "1\t(Local)\n2\tbad \\q escape\n");  // malformed: refused as a whole
  EXPECT_FALSE(LoadToolraStrings("US"));
  // Entry 1 is well formed, yet it is not used, because the bad escape in entry 2 rejects the
  // table.
  EXPECT_EQ(ToolraString(kIdsLocal).Utf8(), "");
  EXPECT_EQ(UsedNameOfLocalNamesake(), "A");  // no mark to add
}

}  // namespace

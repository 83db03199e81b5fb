/*
 * Covers the older tool list, an INI section with ten numbered lines per tool, and its conversion
 * into the tool database. A helper writes such slots as text; OldToolList then reads them
 * directly, the combo functions list them from the module's profile, and the conversion merges
 * them into stored tools and deletes the source file. The rules at stake are that stored tools win
 * over older ones, indexes stay unique, and nothing is touched when the database cannot be read.
 */
#include "toolratest.h"

#include "convert.h"
#include "oldtoollist.h"
#include "ui/app.h"
#include "ui/dialog.h"

#include <QtWidgets/QComboBox>

namespace {

using OldList = ToolraTest;

// One slot of the older list: its ten lines.
std::string Slot(int i, const std::string& name, int shape, const std::string& line3 = "0",
                 const std::string& line5 = "") {
  auto key = [&](int line) { return "Outil#" + std::to_string(i) + "-" + std::to_string(line) + "="; };
  std::string s = key(1) + name + "\r\n";
  // Shape, diameter, angle, tip width and corner radius follow the leading 99. That number is not
  // taken as the index: a tool read back has its slot number instead.
  s += key(2) + "99 " + std::to_string(shape) + " 0.006 0.5 0.0002 0.001\r\n";
  s += key(3) + line3 + "\r\n";
  s += key(4) + "\r\n";
  s += key(5) + line5 + "\r\n";
  s += key(6) + "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20\r\n";
  s += key(7) + "1 2 3 4 5 6 7 8 9 10\r\n";
  s += key(8) + "0.5 0 0 0 0 0 0 0 0 0.25\r\n";
  s += key(9) + "REF-" + name + "\r\n";
  s += key(10) + "Supplier\r\n";
  return s;
}

TEST_F(OldList, SlotsAndLines) {
  WriteFile(Config("OLD.INI"), "[TOOLS]\r\nNbOutil=4\r\n" + Slot(0, "cone", 0, "3 0 0 0.001 0.0005 0.002 0.001 0.003") +
                                   Slot(2, "ball", 2, "0",
                                        "0 0.1 0.01 0 0.1 0.6 3 0.6 0.6 0.6 0.3 2000 2000 2000 1 0.001 1.5 0.0027 0.0001") +
                                   Slot(3, "cone", 1) + Slot(7, "beyond", 0));
  OldToolList list(Config("OLD.INI"));
  EXPECT_EQ(list.UsedSlots(), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(list.LastOldSlot(), 3);
  // Of two slots with the same name the first one answers, so the shape below is 0 and not the 1
  // of slot 3.
  EXPECT_EQ(list.FindOldSlot("cone"), 0);
  EXPECT_EQ(list.FindOldSlot("beyond"), -1);  // slot 7 lies past NbOutil
  EXPECT_EQ(list.OldToolShape("cone"), 0);
  EXPECT_EQ(list.OldToolShape(""), -1);

  TOutil t;
  ASSERT_TRUE(list.ReadOldTool("cone", t));
  EXPECT_EQ(t.Index, 0);
  EXPECT_EQ(t.Diametre, 0.006);
  EXPECT_EQ(t.RayonConge, 0.001);
  EXPECT_EQ(t.NbValEchelle, 3);
  EXPECT_EQ(t.Echelle[1].Z, 0.001);
  EXPECT_EQ(t.Echelle[2].R, 0.001);
  EXPECT_EQ(t.Echelle[3].Z, 0.003);  // a half point: its Z is read, its R keeps the default
  EXPECT_EQ(t.Echelle[3].R, 0.0);
  EXPECT_EQ(t.TableCorrecteur[9], 20);
  EXPECT_EQ(t.TableLUsi[9], 0.25);
  EXPECT_STREQ(t.Reference, "REF-cone");
  EXPECT_EQ(t.FNominal, 0.6);  // line 5 empty: built-in defaults

  ASSERT_TRUE(list.ReadOldTool("ball", t));
  EXPECT_EQ(t.Index, 2);
  EXPECT_EQ(t.NombreDents, 1);
  EXPECT_EQ(t.VitesseCoupe, 0.001);
  EXPECT_EQ(t.AngleLimite, 1.5);
  EXPECT_EQ(t.AvanceParDent, 0.0001);
  EXPECT_FALSE(list.ReadOldTool("none", t));
}

TEST_F(OldList, HugeSlotCountOnlyVisitsPresentSlots) {
  // The count is the largest 32-bit int. Trying every slot number up to it would take far too
  // long, so the reader has to go by the keys present.
  WriteFile(Config("OLD.INI"), "[TOOLS]\r\nNbOutil=2147483647\r\n" + Slot(5, "five", 0));
  OldToolList list(Config("OLD.INI"));
  EXPECT_EQ(list.UsedSlots(), std::vector<int>{5});
}

TEST_F(OldList, CombosFilledFromTheModuleProfile) {
  qv::ui::EnsureApplication();
  CComboBox combo(new QComboBox);
  // With no older list to read, the combo still gets one entry, "Default".
  OutilFillCombo(&combo, 0);
  EXPECT_EQ(Items(combo), std::vector<std::string>{"Default"});
  WriteFile(Config("DBTOOL.INI"), "[TOOLS]\r\nNbOutil=3\r\n" + Slot(0, "a", 0) + Slot(2, "a", 1) + Slot(1, "laser", 6));
  OutilFillCombo(&combo, 0);
  // The 0 asks for shape 0. Slot 2 has shape 1, but shapes are looked up by name, which finds slot
  // 0, so both pass; the laser, shape 6, does not.
  EXPECT_EQ(Items(combo), (std::vector<std::string>{"a", "a"}));  // both with the first one's shape
  // Each bit stands for a shape: 0x40 is 1 << 6, the laser. The 128 below is 1 << 7, which no slot
  // has, so only "Default" is left.
  OutilFillComboOnMsk(&combo, 0x40);
  EXPECT_EQ(Items(combo), std::vector<std::string>{"laser"});
  OutilFillComboOnMsk(&combo, 128);
  EXPECT_EQ(Items(combo), std::vector<std::string>{"Default"});
  SaveDatabase(DatabasePath(), {MakeLeaf(MakeTool("stored", 1))});
  // From here on the entries come from the tool database instead of the older list, for mask 256
  // as well as for shape 7.
  OutilFillComboOnMsk(&combo, 256);
  EXPECT_EQ(Items(combo), std::vector<std::string>{"stored"});
  OutilFillCombo(&combo, 7);
  EXPECT_EQ(Items(combo), std::vector<std::string>{"stored"});
  delete combo.Detach();
}

TEST_F(OldList, ConversionMergesOnceAndKeepsTheModuleProfile) {
  // Nothing to convert: nothing is written.
  BdOConvertToolra();
  EXPECT_FALSE(Exists(DatabasePath()));

  SaveDatabase(DatabasePath(), {MakeGroup("mine", {MakeLeaf(MakeTool("cone", 0, 0.001))})});
  // The conversion must leave this profile byte for byte as it is, and no DBTOOLPROV.INI may
  // remain.
  WriteFile(Config("DBTOOL.INI"), "[ParamTurret]\r\nRepercuteNumeroIndex=1\r\n");
  WriteFile(Config("TOOLRA.INI"), "[TOOLS]\r\nNbOutil=3\r\n" + Slot(0, "cone", 0) + Slot(1, "flat", 1) +
                                      Slot(2, "v", 0));
  EXPECT_EQ(ConvertToolra(), 1);
  EXPECT_FALSE(Exists(Config("TOOLRA.INI")));
  EXPECT_FALSE(Exists(Config("DBTOOLPROV.INI")));
  EXPECT_EQ(ReadFile(Config("DBTOOL.INI")), "[ParamTurret]\r\nRepercuteNumeroIndex=1\r\n");

  BdOBaseOutil base;
  BdOLoadBd(&base);
  BdONode* root = base.GetGlobalRoot();
  EXPECT_EQ(root->GetNbTools(), 3);  // the stored "cone" wins over the older one
  // The diameter tells the two apart: 0.001 is the stored tool, while the slot has 0.006.
  EXPECT_EQ(root->IsToolNameExist("cone")->Tool().GetToolData()->Diametre, 0.001);
  // Converted tools are grouped by shape, 0 under "Conical" and 1 under "Cylindrical".
  BdONode* conical = root->IsGroupNameExist("Conical");
  BdONode* cylindrical = root->IsGroupNameExist("Cylindrical");
  ASSERT_NE(conical, nullptr);
  ASSERT_NE(cylindrical, nullptr);
  EXPECT_EQ(conical->GetChild(0)->GetName().Utf8(), "v");
  EXPECT_EQ(cylindrical->GetChild(0)->GetName().Utf8(), "flat");
  // Slot 1 and slot 2 keep their numbers; every index stays unique.
  EXPECT_EQ(root->IsToolNameExist("flat")->GetIndex(), 1);
  EXPECT_EQ(root->IsToolNameExist("v")->GetIndex(), 2);
  std::string once = ReadFile(DatabasePath());
  EXPECT_EQ(ConvertToolra(), 1);  // always answers 1; no older list, nothing written
  EXPECT_EQ(ReadFile(DatabasePath()), once);
}

TEST_F(OldList, TakenIndexesAreRenumbered) {
  SaveDatabase(DatabasePath(), {MakeLeaf(MakeTool("stored", 1))});
  WriteFile(Config("TOOLRA.INI"), "[TOOLS]\r\nNbOutil=2\r\n" + Slot(1, "old", 0));
  BdOConvertToolra();
  BdOBaseOutil base;
  BdOLoadBd(&base);
  // Slot 1 would keep index 1, but the stored tool has it, so the older one moves to the free
  // index 0.
  EXPECT_EQ(base.GetGlobalRoot()->IsToolNameExist("old")->GetIndex(), 0);
}

TEST_F(OldList, UnreadableDatabaseKeepsTheOlderList) {
  // The length 7 is given explicitly because the bytes contain zeros, at which a plain C string
  // would end.
  WriteFile(DatabasePath(), std::string("\5\0\0\0\x04To", 7));
  WriteFile(Config("TOOLRA.INI"), "[TOOLS]\r\nNbOutil=1\r\n" + Slot(0, "old", 0));
  EXPECT_EQ(ConvertToolra(), 1);  // the hand-shake's answer; nothing was done
  // The older list may go only once its tools are in the database; here both files stay unchanged.
  EXPECT_TRUE(Exists(Config("TOOLRA.INI")));
  EXPECT_EQ(ReadFile(DatabasePath()), std::string("\5\0\0\0\x04To", 7));
}

}  // namespace

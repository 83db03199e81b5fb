// The machine list of CUTRA.INI, the template scan and the single-key accessors of machine files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ordinaryuser.h"

#include "machlist.h"
#include "machlist_testroot.h"
#include "ui/app.h"
#include "ui/dialog.h"
#include "win/profile.h"

#include <QtWidgets/QComboBox>

namespace {

// Drives the machine list functions against a private installation folder, a new one for each
// fixture test, and checks results through the getters and in the files themselves. list()
// replaces CONFIG/CUTRA.INI with a single [ListMachine] section, on which AddMachine,
// RemoveMachine and the getters then work. The scan tests put templates in POSTPRO and walk them
// with BeginMacScan, then NextMacFile; the key tests read and write one machine file by its path.
// The parsing test needs no files, and the last test installs a machine while the installation
// cannot be written.
class MachineListTest : public ::testing::Test {
 protected:
  MachineTestRoot root;
  std::string ini() const { return root.file("CONFIG/CUTRA.INI"); }
  void list(const std::string& text) { root.write("CONFIG/CUTRA.INI", "[ListMachine]\r\n" + text); }
};

TEST_F(MachineListTest, InstallTakesTheLowestFreeSlotBelowTheCount) {
  root.write("POSTPRO/ENGRAVER.MAC", "[Principal]\r\nNomMachine=Engraver\r\n");
  // NbMachine counts slots, not machines. Slot 1 lies below the count of 3 but has an empty name,
  // so it is free: AddMachine takes it, names the copy MAC#1.MAH after the slot and leaves the
  // count alone.
  list("NbMachine=3\r\nFicMachine#0=MAC#0.MAH\r\nFicMachine#1=\r\nFicMachine#2=MAC#2.MAH\r\n");
  int slot = -1;
  EXPECT_EQ(AddMachine("ENGRAVER.MAC", &slot), 1);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(GetNbMachine(), 3);
  EXPECT_EQ(std::string(GetMachineFileName(1)), "MAC#1.MAH");
  EXPECT_EQ(root.read("CONFIG/MAC#1.MAH"), root.read("POSTPRO/ENGRAVER.MAC"));
  EXPECT_EQ(std::string(GetMachineName(1)), "Engraver");
}

TEST_F(MachineListTest, InstallGrowsTheListWhenNoSlotIsFree) {
  root.write("POSTPRO/a.mac", "[Principal]\r\nNomMachine=A\r\n");
  // All three slots have a name, so the new machine gets slot 3, the old count, and NbMachine
  // becomes 4. The listed files do not exist here: a name in the list is enough to hold a slot.
  list("NbMachine=3\r\nFicMachine#0=MAC#0.MAH\r\nFicMachine#1=MAC#1.MAH\r\nFicMachine#2=MAC#2.MAH\r\n");
  int slot = -1;
  EXPECT_EQ(AddMachine("a.mac", &slot), 1);
  EXPECT_EQ(slot, 3);
  EXPECT_EQ(GetNbMachine(), 4);
  EXPECT_TRUE(root.exists("CONFIG/MAC#3.MAH"));
}

TEST_F(MachineListTest, ATemplateThatCannotBeCopiedLeavesTheListAsItWas) {
  list("NbMachine=1\r\nFicMachine#0=MAC#0.MAH\r\n");
  const std::string before = root.read("CONFIG/CUTRA.INI");
  int slot = -1;
  EXPECT_EQ(AddMachine("MISSING.MAC", &slot), 0);
  // The slot is left untouched on failure, so the caller's -1 survives.
  EXPECT_EQ(slot, -1);
  // Seen from POSTPRO this path does lead to an existing file, so it is refused for leaving the
  // template folder, not for want of a source.
  EXPECT_EQ(AddMachine("../CONFIG/CUTRA.INI", &slot), 0);
  EXPECT_EQ(root.read("CONFIG/CUTRA.INI"), before);
  EXPECT_FALSE(root.exists("CONFIG/MAC#1.MAH"));
}

TEST_F(MachineListTest, RemovingEmptiesTheSlotAndTheComboKeepsSlotsAsItemData) {
  qv::ui::EnsureApplication();
  for (const char* i : {"0", "1", "2"}) {
    std::string name = std::string("CONFIG/MAC#") + i + ".MAH", text = std::string("[Principal]\r\nNomMachine=M") + i;
    text += "\r\n";
    root.write(name, text);
  }
  list("NbMachine=3\r\nFicMachine#0=MAC#0.MAH\r\nFicMachine#1=MAC#1.MAH\r\nFicMachine#2=MAC#2.MAH\r\n");
  // Removal deletes the file and empties the name but keeps the slot. The count stays 3 and
  // machine 2 keeps its number, so a slot number stored elsewhere, such as the default machine,
  // still means the same machine.
  EXPECT_EQ(RemoveMachine(1), 1);
  EXPECT_FALSE(root.exists("CONFIG/MAC#1.MAH"));
  EXPECT_NE(root.read("CONFIG/CUTRA.INI").find("FicMachine#1=\r\n"), std::string::npos);
  EXPECT_EQ(GetNbMachine(), 3);
  EXPECT_TRUE(GetMachineFilePath(1).IsEmpty());
  EXPECT_TRUE(GetMachineName(1).IsEmpty());

  QComboBox box;
  CComboBox combo(&box);
  // This entry must be gone after the fill: two rows are expected, not three.
  combo.AddString("stale");
  FillMachineCombo(&combo);
  ASSERT_EQ(combo.GetCount(), 2);
  CString text;
  combo.GetLBText(1, text);
  EXPECT_EQ(std::string(text), "M2");
  // Rows and slots part after the gap: row 1 shows M2 and holds slot 2. Going from a selection to
  // a machine must therefore use the item data, not the row index.
  EXPECT_EQ(combo.GetItemData(0), 0u);
  EXPECT_EQ(combo.GetItemData(1), 2u);
}

TEST_F(MachineListTest, ASlotWhoseFileIsMissingIsListedAsDefault) {
  // Unlike an emptied slot, which gives an empty path and name, a named slot without its file
  // still has a path, and its name falls back to Default.
  list("NbMachine=1\r\nFicMachine#0=MAC#0.MAH\r\n");
  EXPECT_EQ(std::string(GetMachineName(0)), "Default");
  EXPECT_EQ(std::string(GetMachineFilePath(0)), root.file("CONFIG/MAC#0.MAH"));
}

TEST_F(MachineListTest, TheListNeverNamesAFileOutsideTheConfigFolder) {
  root.write("victim.txt", "keep me");
  // One entry climbs out with "..", the other is absolute. Both give an empty path, and removing
  // slot 0 leaves the file it pointed to in place.
  list("NbMachine=2\r\nFicMachine#0=../victim.txt\r\nFicMachine#1=/etc/passwd\r\n");
  EXPECT_TRUE(GetMachineFilePath(0).IsEmpty());
  EXPECT_TRUE(GetMachineFilePath(1).IsEmpty());
  RemoveMachine(0);
  EXPECT_EQ(root.read("victim.txt"), "keep me");
}

TEST_F(MachineListTest, CountsAndDefaultsOfAMissingOrDamagedList) {
  EXPECT_EQ(GetNbMachine(), 0);
  EXPECT_EQ(GetDefaultMachine(), 0);
  // The count is held between 0 and kMaxMachineSlots whatever the file says, otherwise a loop over
  // the slots could run two billion times.
  list("NbMachine=2147483647\r\n");
  EXPECT_EQ(GetNbMachine(), kMaxMachineSlots);
  list("NbMachine=-4\r\n");
  EXPECT_EQ(GetNbMachine(), 0);
  // The default is not checked against the count: 5 reads back although the list has no slots.
  SetDefaultMachine(5);
  EXPECT_EQ(GetDefaultMachine(), 5);
}

TEST_F(MachineListTest, TheScanTakesEveryMacFileWhateverItsCase) {
  root.write("POSTPRO/b.mac", "[Principal]\r\nNomMachine=Bee\r\nTypeMachine=2\r\n");
  // Section and key are in lower case to show that lookups ignore case. Of the 300 characters the
  // scan returns 254, and the absent TypeMachine reads as 0.
  std::string longName = "[principal]\r\nnommachine=";
  longName.append(300, 'x');
  longName += "\r\n";
  root.write("POSTPRO/A.MAC", longName);
  root.write("POSTPRO/notes.txt", "x");
  root.write("POSTPRO/c.Mac", "");
  ASSERT_TRUE(BeginMacScan());
  CString file, name;
  int type = -1;
  ASSERT_TRUE(NextMacFile(file, name, type));
  // Templates come in name order, not in the order written above, and notes.txt is passed over.
  // The empty c.Mac is still listed, under the name Default.
  EXPECT_EQ(std::string(file), "A.MAC");
  EXPECT_EQ(name.GetLength(), 254);
  EXPECT_EQ(type, 0);
  ASSERT_TRUE(NextMacFile(file, name, type));
  EXPECT_EQ(std::string(name), "Bee");
  EXPECT_EQ(type, 2);
  ASSERT_TRUE(NextMacFile(file, name, type));
  EXPECT_EQ(std::string(name), "Default");
  EXPECT_FALSE(NextMacFile(file, name, type));
  EXPECT_FALSE(NextMacFile(file, name, type));

  EXPECT_TRUE(GetMacFileByIndex(1, file, name));
  EXPECT_EQ(std::string(file), "b.mac");
  // Indexes count from 0 in scan order, so 3 is past the last of three templates; the call also
  // clears the b.mac left in file.
  EXPECT_FALSE(GetMacFileByIndex(3, file, name));
  EXPECT_TRUE(file.IsEmpty());
}

TEST_F(MachineListTest, AnEmptyOrMissingTemplateFolderGivesAnEmptyScan) {
  std::filesystem::remove_all(root.file("POSTPRO"));
  EXPECT_FALSE(BeginMacScan());
  CString file, name;
  int type;
  EXPECT_FALSE(NextMacFile(file, name, type));
}

TEST_F(MachineListTest, RealsFollowTheSentinelRule) {
  const std::string f = root.file("CONFIG/m.mah");
  root.write("CONFIG/m.mah",
             "[Principal]\r\nA=coucou\r\nB=12.5mm\r\nC=\r\nD=0.1234567890123456789012345678901234\r\n"
             "E=1e999\r\nF=nan\r\nG=abc\r\nH=COUCOU\r\n");
  // The default 7.0 comes back for a missing key, an empty value, "coucou" in either case and
  // numbers that are not finite (1e999, nan). Otherwise the leading number counts: 12.5mm gives
  // 12.5, while abc has none and gives 0, not the default.
  struct Case {
    const char* key;
    double expected;
  } cases[] = {{"A", 7.0},  {"B", 12.5}, {"C", 7.0}, {"D", 0.1234567890123456789012345678}, {"E", 7.0},
               {"F", 7.0},  {"G", 0.0},  {"H", 7.0}, {"missing", 7.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(MacGetDouble(f.c_str(), c.key, 7.0), c.expected) << c.key;
  EXPECT_DOUBLE_EQ(MacGetSectionDouble(f.c_str(), "PRINCIPAL", "b", 1.0), 12.5);
}

TEST_F(MachineListTest, RealsAreWrittenWithSixDecimalsWhateverTheLocale) {
  const std::string f = root.file("CONFIG/m.mah");
  std::setlocale(LC_ALL, "de_DE.UTF-8");  // where installed: a comma locale must not leak into files
  MacSetDouble(f.c_str(), "Zd", 0.5);
  MacSetSectionDouble(f.c_str(), "PANEL", "WinX", -0.05);
  MacSetInt(f.c_str(), "SENDTO", -2);
  MacSetString(f.c_str(), "DLL", "drv.dll");
  std::setlocale(LC_ALL, "C");
  // SENDTO and DLL join [Principal] although a PANEL key was written before them: a new key goes
  // to the end of its own section, not of the file.
  EXPECT_EQ(root.read("CONFIG/m.mah"),
            "[Principal]\r\nZd=0.500000\r\nSENDTO=-2\r\nDLL=drv.dll\r\n[PANEL]\r\nWinX=-0.050000\r\n");
  EXPECT_EQ(MacGetInt(f.c_str(), "sendto", 0), -2);
  EXPECT_EQ(std::string(MacGetString(f.c_str(), "dll", "")), "drv.dll");
}

TEST(MachineListParse, CommaListsStopAtTheFirstValueThatCannotBeRead) {
  // Values not read keep the caller's 9. Blanks may precede a number but not its comma, so "1
  // ,2,3" stops after one value. An overflowing real counts as unreadable, and a fourth value is
  // ignored when three are asked for.
  struct Case {
    const char* text;
    int read;
    double v[3];
  } cases[] = {
      {"0.1,0.2", 2, {0.1, 0.2, 9}},    {"1, 2,3", 3, {1, 2, 3}},        {"1 ,2,3", 1, {1, 9, 9}},
      {"", 0, {9, 9, 9}},               {"a,1,2", 0, {9, 9, 9}},         {"1,2,3,4", 3, {1, 2, 3}},
      {"1,,3", 1, {1, 9, 9}},           {"1e999,2", 0, {9, 9, 9}},       {"-1.5e-3;2", 1, {-1.5e-3, 9, 9}},
  };
  for (const Case& c : cases) {
    double v[3] = {9, 9, 9};
    EXPECT_EQ(MacParseDoubles(c.text, v, 3), c.read) << c.text;
    for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(v[i], c.v[i]) << c.text << " " << i;
  }
  int n[4] = {7, 7, 7, 7};
  // Integers differ from reals on overflow: 99999999999 is clamped to 2147483647 and counted as
  // read. The x then ends the list, so n[3] keeps its 7.
  EXPECT_EQ(MacParseInts("1,-1,99999999999,x", n, 4), 3);
  EXPECT_EQ(n[0], 1);
  EXPECT_EQ(n[1], -1);
  EXPECT_EQ(n[2], 2147483647);
  EXPECT_EQ(n[3], 7);
  const double d[3] = {0.0005, 0.001, 0};
  EXPECT_EQ(std::string(MacFormatDoubles(d, 3)), "0.000500,0.001000,0.000000");
  const int i4[4] = {1, -1, -1, -1};
  EXPECT_EQ(std::string(MacFormatInts(i4, 4)), "1,-1,-1,-1");
}

}  // namespace

namespace {

// An installation its user may not write (shared by the users of the machine, or on a read-only
// disk): installing a machine and choosing the default one work on the user's own list, in the
// user's data folder, made from the installation's with its machines; the installation stays as
// it was, and the user's list is read first from then on.
TEST(MachineListOfAReadOnlyInstallation, TheUsersMachinesGoToTheUsersDataFolder) {
  MachineTestRoot root;
  root.write("POSTPRO/ENGRAVE.MAC", "[Principal]\r\nNomMachine=Engraver\r\n");
  root.write("CONFIG/CUTRA.INI", "[ListMachine]\r\nNbMachine=1\r\nFicMachine#0=MAC#0.MAH\r\n[MACHINING]\r\nDEFMACHINE=0\r\n");
  root.write("CONFIG/MAC#0.MAH", "[Principal]\r\nNomMachine=Mill\r\n");
  const std::string installedList = root.read("CONFIG/CUTRA.INI");
  // The user's data folder, which the user may write.
  const std::string data = root.file("userdata");
  // The folder is opened to everyone because the steps below may run as a user other than the one
  // creating it.
  std::filesystem::create_directories(data);
  ::chmod(data.c_str(), 0777);
  qv::test::LetOthersThrough(root.file("CONFIG"));
  qv::test::LetOthersThrough(root.file("POSTPRO"));
  // When the steps run as the test's own user, only the folder's mode denies writing; without it
  // the installation's list would be changed in place.
  if (!qv::test::RunsAsAnotherUser()) ::chmod(root.file("CONFIG").c_str(), 0555);
  // The steps return the number of the group that failed, or 0. It is asserted only after CONFIG
  // has its permissions back, since a failed assertion leaves the test at once.
  const int failed = qv::test::AsOtherUser([&] {
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    if (GetMachineName(0) != "Mill") return 1;  // the installation's machine, now the user's too
    int slot = -1;
    if (AddMachine("ENGRAVE.MAC", &slot) != 1 || slot != 1) return 2;
    SetDefaultMachine(slot);
    if (GetNbMachine() != 2 || GetMachineName(1) != "Engraver" || GetDefaultMachine() != 1) return 3;
    return 0;
  });
  ::chmod(root.file("CONFIG").c_str(), 0755);
  ASSERT_EQ(failed, 0) << (qv::test::RunsAsAnotherUser() ? "run as nobody" : "run with CONFIG read-only");
  EXPECT_EQ(root.read("CONFIG/CUTRA.INI"), installedList);
  EXPECT_FALSE(root.exists("CONFIG/MAC#1.MAH"));
  const std::string own = data + "/quilvar/CONFIG/";
  EXPECT_EQ(MachineTestRoot::ReadFile(own + "MAC#1.MAH"), root.read("POSTPRO/ENGRAVE.MAC"));
  EXPECT_EQ(MachineTestRoot::ReadFile(own + "MAC#0.MAH"), root.read("CONFIG/MAC#0.MAH"));
  // Read first: the program, as this user, lists the user's machines.
  const char* previous = std::getenv("XDG_DATA_HOME");
  // Copied at once, because the setenv that follows may invalidate the pointer getenv returned.
  const std::string kept = previous ? previous : "";
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  // CONFIG has its write permission back by now, so the user's list is chosen because it exists,
  // not because the installation is read-only.
  EXPECT_EQ(std::string(GetCutraIniPath()), own + "CUTRA.INI");
  EXPECT_EQ(GetNbMachine(), 2);
  EXPECT_EQ(GetDefaultMachine(), 1);
  ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
  // An installation the user may write keeps its own list.
  EXPECT_EQ(std::string(GetCutraIniPath()), root.file("CONFIG/CUTRA.INI"));
}

}  // namespace

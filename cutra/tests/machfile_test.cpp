// The machine file: reading every setting with its defaults and range rules, the panel section,
// the per-tool slice keys and the writer, which leaves every key it does not save as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "document/draftadoc.h"
#include "macdata.h"
#include "machfile.h"
#include "machlist.h"
#include "machlist_testroot.h"
#include "macslice.h"
#include "shell/draftaapi.h"

namespace {

// Drives the machine file's reader and writer through real files: a test writes a file's text,
// loads it into a MachineSettings, then checks the fields, or saves and checks the keys now in the
// file. Expected results are thus seen from both sides, as held values and as stored text. The
// text on disk is the only state that passes from one load to the next, so a test can go through
// several contents in turn. The slice tests also check the MacDataRecord filled by a save, and the
// last test feeds damaged copies of a complete file.
class MachineFileTest : public ::testing::Test {
 protected:
  MachineTestRoot root;
  CString path() const { return CString(root.file("CONFIG/MAC#0.MAH")); }
  // Replaces the whole file. The text in rest goes in as it stands, so it brings its own section
  // header, and principal must end with a line break or that header would run into the last key.
  void file(const std::string& principal, const std::string& rest = std::string()) {
    root.write("CONFIG/MAC#0.MAH", "[Principal]\r\n" + principal + rest);
  }
  std::string text() const { return root.read("CONFIG/MAC#0.MAH"); }
  std::string key(const char* k, const char* section = "Principal") const {
    return std::string(MacGetSectionString(path(), section, k, "<none>"));
  }
  MachineSettings load() {
    // A new object for each load, so a value from an earlier load cannot pass for a default.
    MachineSettings s;
    LoadMachineSettings(path(), s);
    return s;
  }
};

// The lines of a file, each with its section, for comparisons of what a save left alone.
std::vector<std::string> KeyLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line, section;
  while (std::getline(in, line)) {
    // Drops the CR so that CRLF and LF lines compare alike.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A header becomes the prefix from its own line on: WinX=0.1 under [PANEL] gives "[PANEL]
    // WinX=0.1", and the header itself gives "[PANEL] [PANEL]".
    if (!line.empty() && line[0] == '[') section = line;
    out.push_back(section + " " + line);
  }
  return out;
}

TEST_F(MachineFileTest, AnEmptyFileReadsAsTheDefaults) {
  file("");
  const MachineSettings s = load();
  // The first three numbers are the table's minima and the next three its maxima, so the default
  // sizes below are 1 - (-1) = 2.
  for (int a = 0; a < 3; ++a) {
    EXPECT_EQ(s.DimMachine[a], -1.0);
    EXPECT_EQ(s.DimMachine[a + 3], 1.0);
  }
  EXPECT_EQ(s.SizeX, 2.0);
  EXPECT_EQ(s.SizeY, 2.0);
  EXPECT_EQ(s.SizeZ, 2.0);
  EXPECT_EQ(s.AF, 1e-05);
  EXPECT_EQ(s.AVM, 5e-05);
  EXPECT_EQ(s.AVMA, 1.0);
  EXPECT_EQ(s.GprofZ[0], 0.001);
  EXPECT_EQ(s.GprofZ[3], 0.004);
  EXPECT_EQ(s.Htab[0], 0.0);
  EXPECT_EQ(s.Htab[1], 0.045);
  EXPECT_EQ(s.Htab[2], 0.08);
  EXPECT_EQ(std::string(s.ExtEnd), ".U%02d");
  EXPECT_EQ(s.Panel.XyAutomatAxis, -1);
  EXPECT_EQ(s.VyqCylNo, 0);
  EXPECT_EQ(std::string(s.Cylinders[0].Name), "On plate");
  EXPECT_EQ(std::string(s.Cylinders[3].Name), "TC Id3");
  EXPECT_EQ(s.VyqCylDcur, 0.05);
}

TEST_F(MachineFileTest, ValuesAndTheirRangeRules) {
  file("DIMMACHINE=0,0,0,0.6,0.4,0.1\r\nCutLength=12\r\nContMode=-1\r\nCutSpeed=9\r\nMIRRORING_XY=5\r\n"
       "ROTATE_90XY=1\r\nHset=1\r\nHcur=3\r\nVyqCylNb=12\r\nVyqCylNo=5\r\nVyqCylDcur=0.5\r\n"
       "STDPOINT_2=0.1,0.2\r\nUserRefRel=6\r\nSTDPOINT_4=0.1,0.05,0\r\nUSERPOINT_1=0.12,0.04,0.005\r\n"
       "ExtEnd=_%02d.NC\r\nPOSITION_CALAGE=40\r\nSENDTO=9\r\nGnbSlice=17\r\nGFzI=0,5,2\r\n");
  const MachineSettings s = load();
  EXPECT_DOUBLE_EQ(s.SizeX, 0.6);
  EXPECT_DOUBLE_EQ(s.SizeY, 0.4);
  EXPECT_DOUBLE_EQ(s.SizeZ, 0.1);
  // The out-of-range 12 and -1 both read as 0, while CutSpeed keeps its 9.
  EXPECT_EQ(s.CutLength, 0);
  EXPECT_EQ(s.ContMode, 0);
  EXPECT_EQ(s.CutSpeed, 9);
  // Mirroring and rotation end up in one number; 7 is the highest that ExpectSane accepts.
  EXPECT_EQ(s.Orientation, 7);
  // The level is Hcur plus one, with 0 for none. Hcur=3 would give 4, above the highest level 3,
  // so it reads as 0; Hcur=1 in the second file gives 2.
  EXPECT_EQ(s.DwellLevel, 0);
  // The count is cut to 8 first, which leaves cylinder 5 a valid choice.
  EXPECT_EQ(s.VyqCylNb, 8);
  EXPECT_EQ(s.VyqCylNo, 5);
  EXPECT_DOUBLE_EQ(s.VyqCylDcur, 0.1);
  EXPECT_DOUBLE_EQ(s.StdPoint[2][0], 0.1);
  EXPECT_DOUBLE_EQ(s.StdPoint[2][1], 0.2);
  EXPECT_EQ(s.StdPoint[2][2], 0.0);
  // The shown point is relative to STDPOINT_4, with X and Y counted from the point to the
  // reference: 0.1 - 0.12 = -0.02 and 0.05 - 0.04 = 0.01. Z keeps its sign: 0.005 - 0. The stored
  // point stays as the file gives it.
  EXPECT_NEAR(s.UserPointShown[1][0], -0.02, 1e-12);
  EXPECT_NEAR(s.UserPointShown[1][1], 0.01, 1e-12);
  EXPECT_NEAR(s.UserPointShown[1][2], 0.005, 1e-12);
  EXPECT_DOUBLE_EQ(s.UserPoint[1][0], 0.12);
  EXPECT_EQ(std::string(s.ExtEnd), ".U%02d");  // ExtIsFixed 0
  // Damaged choices cannot reach the dialog's button tables.
  EXPECT_EQ(s.PositionCalage, 0);
  EXPECT_EQ(s.SENDTO, 0);
  // A count too high is cut to the maximum, whereas a choice out of range, such as SENDTO=9, goes
  // back to its default.
  EXPECT_EQ(s.GnbSlice, 4);
  EXPECT_EQ(s.GFzI[1], 1);
  EXPECT_EQ(s.GFzI[2], 2);
  EXPECT_EQ(s.GFzI[3], 1);  // not given: the default stays

  file("VyqCylNb=3\r\nVyqCylNo=5\r\n003_VyqCylName=Big\r\n003_VyqCylDmax=0.2\r\n003_VyqCylDmin=0.15\r\n"
       "Hset=1\r\nHcur=1\r\n");
  const MachineSettings t = load();
  // Only three cylinders exist, so the choice 5 comes down to 3. That cylinder's limits then
  // apply: the default diameter 0.05 lies below its minimum 0.15 and is raised to it.
  EXPECT_EQ(t.VyqCylNo, 3);
  EXPECT_DOUBLE_EQ(t.VyqCylDcur, 0.15);
  EXPECT_EQ(std::string(t.Cylinders[3].Name), "Big");
  EXPECT_EQ(t.DwellLevel, 2);
}

TEST_F(MachineFileTest, OutputExtensionsAndFolders) {
  file("ExtIsFixed=1\r\nExtEnd=_%s%n.NC\r\nPATH_CHANGE=0\r\nPATH_FILE_OUT=/x/y\r\n");
  MachineSettings s = load();
  EXPECT_EQ(std::string(s.ExtEnd), "_%02d.ISO");  // a format that is not one number is refused
  // With PATH_CHANGE 0 the folder in the file is ignored.
  EXPECT_TRUE(s.PathFileOut.IsEmpty());
  file("ExtIsFixed=1\r\nExtEnd=%%_%-04d.NC\r\nPATH_CHANGE=1\r\nPATH_FILE_OUT=/x/y\r\n");
  s = load();
  EXPECT_EQ(std::string(s.ExtEnd), "%%_%-04d.NC");
  EXPECT_EQ(std::string(s.PathFileOut), "/x/y");
  s.PathFileOut = "/new";
  s.ExtName = "N";
  SaveMachineSettings(path(), s, false, nullptr);
  EXPECT_EQ(key("PATH_FILE_OUT"), "/x/y");  // PATH_CHANGE 1: used, never rewritten
  EXPECT_EQ(key("ExtName"), "N");
  // With 2 the folder is both used and rewritten. ExtIsFixed 0 keeps the extension's name out of
  // the save, so "N" from the save before remains.
  s.PATH_CHANGE = 2;
  s.ExtIsFixed = 0;
  s.ExtName = "M";
  SaveMachineSettings(path(), s, false, nullptr);
  EXPECT_EQ(key("PATH_FILE_OUT"), "/new");
  EXPECT_EQ(key("ExtName"), "N");

  // Refused are two conversions, none, an unfinished one and any that does not take an integer;
  // "%%" is plain text and does not count as a conversion.
  for (const char* bad : {"%d%d", "%s", "abc", "%5.2f", "%n", "%"}) EXPECT_FALSE(IsNumberFormat(bad)) << bad;
  for (const char* good : {".U%02d", "_%02d.ISO", "PRG%03d.NC", "%d", "%%%+5i"}) EXPECT_TRUE(IsNumberFormat(good)) << good;
}

TEST_F(MachineFileTest, EachPressureKeepsItsOwnKind) {
  file("TyDri=2\r\n");
  MachineSettings s = load();
  // Both fields are set before each save, so the text of CutPress shows which one the writer took:
  // a real number for TyDri 2, a whole level for TyDri 6.
  s.VinylPressure = 0.35;
  s.PressureLevel = 7;
  SaveMachineSettings(path(), s, false, nullptr);
  EXPECT_EQ(key("CutPress"), "0.350000");
  EXPECT_DOUBLE_EQ(load().VinylPressure, 0.35);

  file("TyDri=6\r\n");
  s = load();
  s.VinylPressure = 0.35;
  s.PressureLevel = 7;
  SaveMachineSettings(path(), s, false, nullptr);
  EXPECT_EQ(key("CutPress"), "7");
  EXPECT_EQ(load().PressureLevel, 7);
}

TEST_F(MachineFileTest, SavedKeysReadBackAndOtherKeysStayByteForByte) {
  const std::string fixture = MachineTestRoot::Fixture("engraver.mac");
  root.write("CONFIG/MAC#0.MAH", fixture);
  MachineSettings s = load();
  EXPECT_EQ(std::string(s.NomMachine), "Test Engraver 3D");
  EXPECT_EQ(s.Orientation, 5);
  EXPECT_EQ(s.DwellLevel, 2);
  EXPECT_EQ(s.VyqCylNo, 1);
  EXPECT_DOUBLE_EQ(s.VyqCylDcur, 0.02);
  EXPECT_EQ(std::string(s.ExtEnd), "_%03d.NC");
  EXPECT_EQ(s.Panel.FieldCur, 1);
  SaveMachineSettings(path(), s, false, nullptr);
  const std::string once = text();
  // A second load and save of the same values changes nothing more.
  MachineSettings again = load();
  SaveMachineSettings(path(), again, false, nullptr);
  // The first save may add keys or change how numbers are written; from then on the text must be
  // stable.
  EXPECT_EQ(text(), once);

  // Every line of the template that no saved key touches is still there, unchanged.
  const std::vector<std::string> after = KeyLines(once);
  for (const char* kept : {"CMD_START=G90 G21", "FORMAT_XY=%.3f", "ACCURATE=0.0005", "TypeMachine=2",
                           "001_VyqCylName=Ring", "FieldNb=2", "000_WinX=0.1", "Parameters=%s.txt",
                           "; Engraving machine"}) {
    bool found = false;
    for (const std::string& line : after) found = found || line.find(kept) != std::string::npos;
    EXPECT_TRUE(found) << kept;
  }
  // Saved values read back as they were held.
  MachineSettings back = load();
  EXPECT_EQ(back.Orientation, s.Orientation);
  EXPECT_EQ(back.DwellLevel, s.DwellLevel);
  EXPECT_DOUBLE_EQ(back.XyzTch[0], 0.3);
  EXPECT_EQ(key("Mset5"), "1");
  EXPECT_EQ(key("Mset9"), "1");
  EXPECT_EQ(key("Mset43"), "1");
  EXPECT_EQ(key("CY_curWinY", "PANEL"), "0.070000");
  EXPECT_EQ(key("FieldNb", "PANEL"), "2");
}

TEST_F(MachineFileTest, PerColourSavesLeaveTheMachineWideSlicesAlone) {
  file("GnbSlice=2\r\nGprofZ=1,2,3,4\r\nGFzVal=5,6,7\r\nCuttingForMatrix=1\r\n");
  MachineSettings s = load();
  s.GnbSlice = 4;
  s.GprofZ[0] = 0.5;
  SaveMachineSettings(path(), s, false, nullptr);
  EXPECT_EQ(key("GnbSlice"), "2");
  // Still the text as typed: the writer prints six decimals, so even a rewrite of equal values
  // would show here.
  EXPECT_EQ(key("GprofZ"), "1,2,3,4");
  EXPECT_EQ(key("GFzVal"), "5,6,7");
}

TEST_F(MachineFileTest, PanelSection) {
  file("");
  MachineSettings s = load();
  const MachinePanel& p = s.Panel;
  EXPECT_EQ(p.XyAutomatAxis, -1);
  EXPECT_EQ(p.AxeCyl, -1);
  EXPECT_EQ(p.WinX, 0.05);
  EXPECT_EQ(p.WinY, 0.05);
  EXPECT_EQ(p.Hz, 0.162);
  // The default Z window is a hundredth of Hz: 0.162 gives 0.00162, and a field's 0.25 gives
  // 0.0025.
  EXPECT_DOUBLE_EQ(p.WinZ, 0.00162);
  EXPECT_EQ(p.FieldNb, 1);
  EXPECT_DOUBLE_EQ(p.Fields[0].Hz, 0.25);
  EXPECT_DOUBLE_EQ(p.Fields[0].WinZ, 0.0025);
  SaveMachineSettings(path(), s, false, nullptr);
  // Without a panel axis (-1) a save adds no panel section to a file that has none.
  EXPECT_EQ(text().find("[PANEL]"), std::string::npos);

  file("", "[PANEL]\r\nFieldNb=2\r\nFieldCur=5\r\n");
  // Field 5 of 2 does not exist, so the choice falls back to the first.
  EXPECT_EQ(load().Panel.FieldCur, 0);

  file("", "[PANEL]\r\nXyAutomatAxis=0\r\nFieldNb=3\r\nFieldCur=1\r\n001_WinX=0.08\r\nWinX=0.1\r\n");
  s = load();
  // Fields 0 and 2 have no width of their own and get 0.1075. Field 1 keeps its 0.08 and, being
  // the current one, also replaces the section's 0.1.
  EXPECT_EQ(s.Panel.Fields[0].WinX, 0.1075);
  EXPECT_EQ(s.Panel.Fields[1].WinX, 0.08);
  EXPECT_EQ(s.Panel.Fields[2].WinX, 0.1075);
  EXPECT_EQ(s.Panel.WinX, 0.08);
  EXPECT_EQ(s.Panel.CurWinX[0], 0.08);

  file("", "[PANEL]\r\nWinX=0.03\r\nFieldNb=1\r\n");
  s = load();
  EXPECT_EQ(s.Panel.WinX, 0.03);
  file("", "[PANEL]\r\nFieldNb=999\r\n");
  EXPECT_EQ(load().Panel.FieldNb, kMaxPanelFields);

  file("", "[PANEL]\r\nXyAutomatAxis=0\r\nAxeCyl=1\r\n");
  s = load();
  // The dialog mode and the file's number differ: AxeCyl 1 is mode 2, and a save writes the 1
  // back.
  EXPECT_EQ(PanelModeOfAxeCyl(s.Panel.AxeCyl), 2);
  SaveMachineSettings(path(), s, false, nullptr);
  EXPECT_EQ(key("AxeCyl", "PANEL"), "1");
  EXPECT_EQ(key("XC_curWinX", "PANEL"), "0.050000");
  EXPECT_EQ(key("FieldNb", "PANEL"), "<none>");
}

// ---- per-tool slices

TEST_F(MachineFileTest, MachineWideSlotsWithTheCuttingSlot) {
  file("Menu2DGlobal=1\r\nGnbSlice=3\r\nCuttingForMatrix=1\r\nGprofZ=0.001,0.002,0.003,0.004\r\n"
       "GFzI=0,1,2,1\r\nGFxyI=2,0,1,1\r\nHset=1\r\nHcur=1\r\n");
  MachineSettings s = load();
  auto record = std::make_unique<MacDataRecord>();
  // With true and CuttingForMatrix=1 the last of the three slices is split off for slot 9. Slots 0
  // to 8 keep a count of 2, though all four depths are still written to them; slot 9 gets one
  // slice, with the third entry of each list repeated four times.
  SaveMachineSettings(path(), s, true, record.get());
  for (int slot = 0; slot < 9; ++slot) {
    char k[32];
    std::snprintf(k, sizeof k, "%03d_GnbSlice", slot);
    EXPECT_EQ(key(k), "2");
    std::snprintf(k, sizeof k, "%03d_GprofZ", slot);
    EXPECT_EQ(key(k), "0.001000,0.002000,0.003000,0.004000");
    std::snprintf(k, sizeof k, "%03d_Hcur", slot);
    EXPECT_EQ(key(k), "1,1,1,1");
  }
  EXPECT_EQ(key("009_GnbSlice"), "1");
  EXPECT_EQ(key("009_GprofZ"), "0.003000,0.003000,0.003000,0.003000");
  EXPECT_EQ(key("009_GFzI"), "2,2,2,2");
  EXPECT_EQ(key("009_GFxyI"), "1,1,1,1");
  EXPECT_EQ(key("009_SurfPos"), "0.000000");
  EXPECT_EQ(record->SlotNbSlice[0], 2);
  EXPECT_EQ(record->SlotNbSlice[9], 1);
  EXPECT_EQ(record->SlotProfZ[9][0], 0.003);
  EXPECT_EQ(record->GnbSlice, 3);

  // With false nothing is split off, and slot 9 gets all three slices.
  SaveMachineSettings(path(), s, false, nullptr);
  EXPECT_EQ(key("009_GnbSlice"), "3");
  s.GnbSlice = 1;
  s.DwellLevel = 0;
  SaveMachineSettings(path(), s, true, nullptr);
  EXPECT_EQ(key("009_GnbSlice"), "1");
  // Level 0, no dwell, is stored as -1.
  EXPECT_EQ(key("004_Hcur"), "-1,-1,-1,-1");
}

void PutI32(std::vector<unsigned char>& b, size_t at, int32_t v) {
  // Low byte first whatever the host's order; the cast to unsigned keeps the shift well defined
  // for negative values.
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
}
void PutF64(std::vector<unsigned char>& b, size_t at, double d) {
  uint64_t u;
  std::memcpy(&u, &d, 8);
  for (int i = 0; i < 8; ++i) b[at + i] = static_cast<unsigned char>(u >> (8 * i));
}

TEST_F(MachineFileTest, PerColourSlotsComeFromTheColourRecords) {
  auto doc = std::make_unique<CDraftaDoc>();
  // ColorToolSetData takes no document, so the current one must be set before the records are
  // stored.
  SetCurrentDocument(doc.get());
  // A header of 584 bytes, then 24 for each of the two slices: 632 in all.
  std::vector<unsigned char> rec(584 + 2 * 24, 0);
  PutI32(rec, 0, 1);
  PutI32(rec, 4, 1);
  // The slice count, which has to agree with the record's length.
  PutI32(rec, 476, 2);
  PutF64(rec, 480, 0.4);
  PutF64(rec, 504, 0.2);
  PutF64(rec, 560, 0.25);
  PutI32(rec, 568, 1);
  PutF64(rec, 584, 0.0005);
  // The first slice's dwell level, 16 bytes into it. Level 2 is written as Hcur 1; the second
  // slice's stays 0 and gives -1.
  PutI32(rec, 584 + 16, 2);
  PutF64(rec, 608, 0.001);
  ColorToolSetData(3, static_cast<long>(rec.size()), rec.data());
  std::vector<unsigned char> kind3 = rec;
  // The same record but for the number at offset 4, which is enough for the save to leave slot 4
  // as it was.
  PutI32(kind3, 4, 3);
  ColorToolSetData(4, static_cast<long>(kind3.size()), kind3.data());
  std::vector<unsigned char> shortRec(rec.begin(), rec.begin() + 600);  // claims two slices, holds less
  ColorToolSetData(5, static_cast<long>(shortRec.size()), shortRec.data());

  // The "keep" values would be overwritten if the save took the records of colours 4 or 5.
  file("Menu2DGlobal=0\r\n004_GprofZ=keep\r\n005_GnbSlice=keep\r\n");
  MachineSettings s = load();
  auto record = std::make_unique<MacDataRecord>();
  SaveMachineSettings(path(), s, false, record.get());
  EXPECT_EQ(key("003_GnbSlice"), "2");
  EXPECT_EQ(key("003_GprofZ"), "0.000500,0.001000,0.000000,0.000000");
  EXPECT_EQ(key("003_Hcur"), "1,-1,-1,-1");
  EXPECT_EQ(key("003_GFxyVal"), "0.400000,0.000000,0.000000");
  EXPECT_EQ(key("003_SurfPos"), "0.250000");
  EXPECT_EQ(key("003_AuxS"), "1");
  EXPECT_EQ(key("004_GprofZ"), "keep");
  EXPECT_EQ(key("005_GnbSlice"), "keep");
  EXPECT_EQ(key("GnbSlice"), "<none>");
  EXPECT_EQ(record->SlotNbSlice[3], 0);  // the record carries no per-colour slots
  // Clears the current document while doc still exists; doc is destroyed only when the test
  // returns.
  SetCurrentDocument(nullptr);
}

// ---- damaged files

void ExpectSane(const MachineSettings& s) {
  EXPECT_GE(s.PORT, 0);
  EXPECT_LE(s.PORT, 2);
  EXPECT_GE(s.SENDTO, 0);
  EXPECT_LE(s.SENDTO, 2);
  EXPECT_GE(s.PositionCalage, 0);
  EXPECT_LE(s.PositionCalage, 11);
  EXPECT_GE(s.Orientation, 0);
  EXPECT_LE(s.Orientation, 7);
  EXPECT_GE(s.GnbSlice, 0);
  EXPECT_LE(s.GnbSlice, 4);
  EXPECT_GE(s.DwellLevel, 0);
  EXPECT_LE(s.DwellLevel, 3);
  EXPECT_GE(s.VyqCylNo, 0);
  // Compared with the loaded count, not the maximum, as damage can hit either key.
  EXPECT_LE(s.VyqCylNo, s.VyqCylNb);
  EXPECT_LE(s.VyqCylNb, kMaxCylinders);
  EXPECT_GE(s.Panel.FieldNb, 1);
  EXPECT_LE(s.Panel.FieldNb, kMaxPanelFields);
  EXPECT_GE(s.Panel.FieldCur, 0);
  // Strictly less, since it is an index into the fields.
  EXPECT_LT(s.Panel.FieldCur, s.Panel.FieldNb);
  EXPECT_TRUE(IsNumberFormat(s.ExtEnd));
  for (int i = 0; i < 4; ++i) {
    EXPECT_GE(s.GFzI[i], 0);
    EXPECT_LE(s.GFzI[i], 2);
    EXPECT_GE(s.GFxyI[i], 0);
    EXPECT_LE(s.GFxyI[i], 2);
  }
  for (double v : {s.SizeX, s.AF, s.Zd, s.VyqCylDcur, s.Panel.WinX, s.GprofZ[2], s.Htab[1]})
    EXPECT_TRUE(std::isfinite(v));
}

TEST_F(MachineFileTest, EveryTruncationAndRandomFlipsReadCleanlyAndChangeNothing) {
  const std::string fixture = MachineTestRoot::Fixture("engraver.mac");
  ASSERT_GT(fixture.size(), 1000u);
  // Runs from the empty file to the complete one, so the cuts fall inside section headers, key
  // names and numbers too.
  for (size_t n = 0; n <= fixture.size(); ++n) {
    const std::string cut = fixture.substr(0, n);
    root.write("CONFIG/MAC#0.MAH", cut);
    const MachineSettings s = load();
    ExpectSane(s);
    // Loading must not write to the file, even when it replaces bad values in memory.
    ASSERT_EQ(text(), cut) << n;
    // ExpectSane only records failures, so stop here rather than repeat them for every further
    // length.
    if (HasFailure()) return;
  }
  // The fixed seed gives the same damage on each run, so a failing round can be repeated.
  std::mt19937 random(2412);
  for (int round = 0; round < 400; ++round) {
    std::string damaged = fixture;
    // Flips one bit at each of four random places, which may coincide.
    for (int k = 0; k < 4; ++k) damaged[random() % damaged.size()] ^= static_cast<char>(1 << (random() % 8));
    root.write("CONFIG/MAC#0.MAH", damaged);
    ExpectSane(load());
    ASSERT_EQ(text(), damaged) << round;
    if (HasFailure()) return;
  }
}

}  // namespace

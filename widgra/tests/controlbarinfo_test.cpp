/*
 * Saves and reloads one bar's state in each of its forms: two profile texts, a TPaletteInfos
 * record and a binary archive. FloatingBar supplies a state with docking data, and ExpectSame
 * compares what comes back. The profile cases run twice through ProfileForms, once per text form,
 * while Store and LoadFrom wrap the archive form with a chosen version. The expected texts and
 * bytes are spelled out in full, so a changed key, order or width fails even when saving and
 * loading still agree with each other.
 */
#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/exceptions.h"
#include "kxcontrolbarinfo.h"
#include "kxdockstate.h"
#include "testutil.h"

#include <gtest/gtest.h>

#include <vector>

using widgratest::IniText;
using widgratest::ReadFile;
using widgratest::TempDir;
using widgratest::WriteFile;

namespace {

// A floating tool bar with most-recently-used dock data: every key has something to say.
KXControlBarInfo FloatingBar() {
  KXControlBarInfo info;
  info.m_nBarID = 59392;
  info.m_bVisible = TRUE;
  info.m_bFloating = TRUE;
  info.m_bHorz = FALSE;
  // The negative y shows that the sign survives each form; -1 would not do, because that is the
  // default and is left out of the text.
  info.m_pointPos = KxPoint{120, -40};
  info.m_nMRUWidth = 250;
  info.m_bDocking = TRUE;
  info.m_uMRUDockID = 59420;
  info.m_rectMRUDockPos = KxRect{0, 2, 300, 28};
  info.m_dwMRUFloatStyle = 0x2000;
  info.m_ptMRUFloatPos = KxPoint{640, 480};
  return info;
}

// The text is compared whole, so key order counts. There is no Visible line because the bar is
// visible, and no Bars line because its id list is empty. The style 0x2000 appears in decimal as
// 8192.
const std::string kFloatingBarText = IniText({
    "[Frame-Bar3]",
    "BarID=59392",
    "Horz=0",
    "Floating=1",
    "XPos=120",
    "YPos=-40",
    "MRUWidth=250",
    "Docking=1",
    "MRUDockID=59420",
    "MRUDockLeftPos=0",
    "MRUDockTopPos=2",
    "MRUDockRightPos=300",
    "MRUDockBottomPos=28",
    "MRUFloatStyle=8192",
    "MRUFloatXPos=640",
    "MRUFloatYPos=480",
});

// Leaves out m_bDockBar and m_pBar, which have no key in the expected profile texts; the palette
// record test checks these two itself.
void ExpectSame(const KXControlBarInfo& a, const KXControlBarInfo& b) {
  EXPECT_EQ(a.m_nBarID, b.m_nBarID);
  EXPECT_EQ(a.m_bVisible, b.m_bVisible);
  EXPECT_EQ(a.m_bFloating, b.m_bFloating);
  EXPECT_EQ(a.m_bHorz, b.m_bHorz);
  EXPECT_EQ(a.m_pointPos, b.m_pointPos);
  EXPECT_EQ(a.m_nMRUWidth, b.m_nMRUWidth);
  EXPECT_EQ(a.m_bDocking, b.m_bDocking);
  EXPECT_EQ(a.m_uMRUDockID, b.m_uMRUDockID);
  EXPECT_EQ(a.m_rectMRUDockPos, b.m_rectMRUDockPos);
  EXPECT_EQ(a.m_dwMRUFloatStyle, b.m_dwMRUFloatStyle);
  EXPECT_EQ(a.m_ptMRUFloatPos, b.m_ptMRUFloatPos);
  EXPECT_EQ(a.m_arrBarID, b.m_arrBarID);
}

// The two profile forms behind one interface, so that every case runs on both.
struct Form {
  const char* name;
  bool app;
};

class ProfileForms : public ::testing::TestWithParam<Form> {
 protected:
  void SetUp() override {
    m_file = m_dir / "frame.ini";
    // The App form takes its file from this setting, while the Private form passes the path with
    // each call.
    if (GetParam().app) WidgraSetProfileFile(m_file.c_str());
  }
  // The setting lives outside the fixture, so it is replaced here before the temporary directory
  // member goes away.
  void TearDown() override { WidgraSetProfileFile(""); }
  // The index ends up in the section name: "Frame" with index 3 gives [Frame-Bar3].
  BOOL Save(KXControlBarInfo& info, int index) {
    return GetParam().app ? info.SaveStateProfile("Frame", index)
                          : info.SaveStateProfilePrivate(m_file.c_str(), "Frame", index);
  }
  BOOL Load(KXControlBarInfo& info, int index, CDockState* dock = nullptr) {
    return GetParam().app ? info.LoadStateProfile("Frame", index, dock)
                          : info.LoadStateProfilePrivate(m_file.c_str(), "Frame", index, dock);
  }
  TempDir m_dir;
  std::string m_file;
};

TEST_P(ProfileForms, FloatingBarWritesEveryKeyInOrderAndReadsBack) {
  KXControlBarInfo info = FloatingBar();
  EXPECT_TRUE(Save(info, 3));
  EXPECT_EQ(ReadFile(m_file), kFloatingBarText);

  KXControlBarInfo back;
  EXPECT_TRUE(Load(back, 3));
  ExpectSame(back, info);
}

TEST_P(ProfileForms, DockBarWithSeveralIdsListsThem) {
  KXControlBarInfo info;
  // 0xE81B is 59419 in the file.
  info.m_nBarID = 0xE81B;
  info.m_bVisible = FALSE;  // hidden: "Visible" is written
  info.m_bDockBar = TRUE;
  info.m_arrBarID = {0, 59392, 59393};
  EXPECT_TRUE(Save(info, 0));
  EXPECT_EQ(ReadFile(m_file), IniText({"[Frame-Bar0]", "BarID=59419", "Visible=0", "Bars=3", "Bar#0=0",
                                       "Bar#1=59392", "Bar#2=59393"}));
  KXControlBarInfo back;
  EXPECT_TRUE(Load(back, 0));
  EXPECT_EQ(back.m_bVisible, FALSE);
  EXPECT_EQ(back.m_bFloating, FALSE);
  EXPECT_EQ(back.m_bHorz, TRUE);  // absent: horizontal
  EXPECT_EQ(back.m_arrBarID, (std::vector<DWORD>{0, 59392, 59393}));
}

// A list with one id is treated like an empty one and writes no Bars count, whatever the id is.
// XPos and YPos are judged separately: 5 is written, -1 is not.
TEST_P(ProfileForms, VisibleBarAndSingleIdWriteNeitherVisibleNorBars) {
  KXControlBarInfo info;
  info.m_nBarID = 59392;
  info.m_bVisible = TRUE;
  info.m_pointPos = KxPoint{5, -1};  // y at its default: not written
  info.m_arrBarID = {0};              // an empty row marker
  EXPECT_TRUE(Save(info, 1));
  EXPECT_EQ(ReadFile(m_file), IniText({"[Frame-Bar1]", "BarID=59392", "XPos=5"}));
}

// A FALSE result here does not mean the file is left alone: the stale section must go, or the next
// load would bring back the old XPos=3. The sections before and after it stay as they were.
TEST_P(ProfileForms, DefaultStateSavesNothingAndRemovesTheOldSection) {
  WriteFile(m_file, IniText({"[Other]", "A=1", "[Frame-Bar2]", "BarID=7", "XPos=3", "[Last]", "B=2"}));
  KXControlBarInfo info;
  info.m_nBarID = 59392;
  info.m_bDockBar = TRUE;
  info.m_bVisible = TRUE;
  info.m_arrBarID = {59392};
  EXPECT_FALSE(Save(info, 2));
  EXPECT_EQ(ReadFile(m_file), IniText({"[Other]", "A=1", "[Last]", "B=2"}));
}

TEST_P(ProfileForms, MissingSectionGivesTheDefaults) {
  KXControlBarInfo info;
  EXPECT_FALSE(Load(info, 9));
  EXPECT_EQ(info.m_nBarID, 0);
  EXPECT_EQ(info.m_bVisible, TRUE);
  EXPECT_EQ(info.m_bHorz, TRUE);
  EXPECT_EQ(info.m_bFloating, FALSE);
  EXPECT_EQ(info.m_pointPos, (KxPoint{-1, -1}));
  EXPECT_EQ(info.m_nMRUWidth, 32767);
  EXPECT_EQ(info.m_bDocking, FALSE);
  EXPECT_TRUE(info.m_arrBarID.empty());
}

// With Docking=0 the other dock keys are ignored although they are present: MRUDockID=99 still
// loads as 0.
TEST_P(ProfileForms, DockDataIsReadOnlyWhenDockingIsSet) {
  WriteFile(m_file, IniText({"[Frame-Bar0]", "BarID=12", "Docking=0", "MRUDockID=99", "MRUFloatXPos=7"}));
  KXControlBarInfo info;
  EXPECT_TRUE(Load(info, 0));
  EXPECT_EQ(info.m_uMRUDockID, 0u);
  EXPECT_EQ(info.m_ptMRUFloatPos, (KxPoint{0, 0}));
}

// Both axes double, 800 to 1600 and 600 to 1200, so (120, -40) becomes (240, -80). The docked
// rectangle has just its corner scaled: top 2 becomes 4, and the height of 26 is kept, giving
// bottom 30.
TEST_P(ProfileForms, PositionsAreScaledToTheCurrentScreen) {
  KXControlBarInfo info = FloatingBar();
  Save(info, 3);
  CDockState dock;
  dock.SetSavedScreenSize(800, 600);
  dock.SetScreenSize(1600, 1200);
  KXControlBarInfo back;
  Load(back, 3, &dock);
  EXPECT_EQ(back.m_pointPos, (KxPoint{240, -80}));
  EXPECT_EQ(back.m_ptMRUFloatPos, (KxPoint{1280, 960}));
  EXPECT_EQ(back.m_rectMRUDockPos, (KxRect{0, 4, 300, 30}));  // moved, same size
}

// The count in the file sizes the array, so it is limited to 65535 entries before any id is read.
// Ids without a key of their own load as 0.
TEST_P(ProfileForms, AHugeBarCountIsCut) {
  WriteFile(m_file, IniText({"[Frame-Bar0]", "BarID=1", "Bars=2000000000", "Bar#0=5"}));
  KXControlBarInfo info;
  EXPECT_TRUE(Load(info, 0));
  ASSERT_EQ(info.m_arrBarID.size(), 0xFFFFu);
  EXPECT_EQ(info.m_arrBarID[0], 5u);
  EXPECT_EQ(info.m_arrBarID[1], 0u);
}

INSTANTIATE_TEST_SUITE_P(Widgra, ProfileForms, ::testing::Values(Form{"App", true}, Form{"Private", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ControlBarInfo, ProfileAndIniFileFormsWriteTheSameText) {
  TempDir dir;
  const std::string app = dir / "app.ini", ini = dir / "bars.ini";
  WidgraSetProfileFile(app.c_str());
  KXControlBarInfo info = FloatingBar();
  // Two ids make both forms write their Bars and Bar# keys as well.
  info.m_arrBarID = {1, 2};
  info.SaveStateProfile("Frame", 3);
  info.SaveStateProfilePrivate(ini.c_str(), "Frame", 3);
  WidgraSetProfileFile("");
  EXPECT_EQ(ReadFile(app), ReadFile(ini));
}

TEST(ControlBarInfo, PaletteRecordRoundTrip) {
  KXControlBarInfo info = FloatingBar();
  info.m_bDockBar = TRUE;
  info.m_arrBarID = {0, 59392};
  int bar = 0;
  // The address merely has to come back unchanged; nothing in this test reads through it.
  info.m_pBar = &bar;
  TPaletteInfos record;
  record.m_nHead[0] = 77;
  EXPECT_TRUE(info.SaveState(&record, 0, 0));
  EXPECT_EQ(record.m_nHead[0], 77);  // the main program's fields are its own
  EXPECT_EQ(record.m_nBarID, 59392);
  EXPECT_EQ(record.m_arrBarID.GetSize(), 2);
  EXPECT_EQ(record.m_pBar, &bar);

  KXControlBarInfo back;
  EXPECT_TRUE(back.LoadState(&record, 0, 0, nullptr));
  ExpectSame(back, info);
  EXPECT_EQ(back.m_bDockBar, TRUE);
  EXPECT_EQ(back.m_pBar, &bar);
}

// A default state returns FALSE and leaves the record's id at 0. Floating alone makes the state
// worth saving, but a one-entry id list is still dropped, as in the profile text.
TEST(ControlBarInfo, PaletteRecordSkipsDefaultStateAndASingleId) {
  KXControlBarInfo info;
  info.m_bDockBar = info.m_bVisible = TRUE;
  TPaletteInfos record;
  EXPECT_FALSE(info.SaveState(&record, 0, 0));
  EXPECT_EQ(record.m_nBarID, 0);

  info.m_bFloating = TRUE;
  info.m_nBarID = 5;
  info.m_arrBarID = {5};
  EXPECT_TRUE(info.SaveState(&record, 0, 0));
  EXPECT_TRUE(record.m_arrBarID.IsEmpty());
}

// ---- archive form ----------------------------------------------------------------------------

std::vector<BYTE> Store(KXControlBarInfo& info, DWORD version) {
  CMemFile file;
  {
    // The archive buffers its output, so it is closed, and its scope left, before the file length
    // is read.
    CArchive ar(&file, CArchive::store);
    CDockState dock;
    dock.m_dwVersion = version;
    info.Serialize(ar, &dock);
    ar.Close();
  }
  const DWORD n = file.GetLength();
  // Detach hands the buffer over to the caller, who copies it and releases it with free, matching
  // the allocation in CMemFile.
  BYTE* data = file.Detach();
  std::vector<BYTE> bytes(data, data + n);
  free(data);
  return bytes;
}

// The bytes do not carry the version, so the caller must pass the one they were stored with. The
// vector is taken by value and outlives the file that reads straight from its buffer. Exceptions
// pass through to the caller.
void LoadFrom(std::vector<BYTE> bytes, KXControlBarInfo& info, DWORD version) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  CDockState dock;
  dock.m_dwVersion = version;
  info.Serialize(ar, &dock);
}

// Lowest byte first, on any host: 59392 (0xE800) becomes 00 E8 00 00, and -40 becomes D8 FF FF FF
// through the unsigned cast.
std::vector<BYTE> Le32(std::initializer_list<int32_t> values) {
  std::vector<BYTE> out;
  for (int32_t v : values)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(static_cast<uint32_t>(v) >> (8 * i)));
  return out;
}

TEST(ControlBarInfo, ArchiveFormWithDockData) {
  KXControlBarInfo info = FloatingBar();
  info.m_arrBarID = {7, 8};
  std::vector<BYTE> expected = Le32({59392, 1, 1, 0, 120, -40, 250, 1, 59420, 0, 2, 300, 28, 0x2000, 640, 480});
  // The id count takes two bytes, unlike the 32-bit values around it. The whole is 16 * 4 + 2 + 2
  // * 4 = 74 bytes.
  expected.insert(expected.end(), {2, 0});
  const std::vector<BYTE> ids = Le32({7, 8});
  expected.insert(expected.end(), ids.begin(), ids.end());
  const std::vector<BYTE> bytes = Store(info, 2);
  EXPECT_EQ(bytes, expected);

  KXControlBarInfo back;
  LoadFrom(bytes, back, 2);
  ExpectSame(back, info);
}

// Version 1 stops after the position and goes straight to the id count: 6 * 4 + 2 = 26 bytes. On
// loading, the width and docking flag therefore show their defaults, although the stored bar had
// 250 and TRUE.
TEST(ControlBarInfo, ArchiveFormOfTheFirstVersionHasNoDockData) {
  KXControlBarInfo info = FloatingBar();
  std::vector<BYTE> expected = Le32({59392, 1, 1, 0, 120, -40});
  expected.insert(expected.end(), {0, 0});
  EXPECT_EQ(Store(info, 1), expected);

  KXControlBarInfo back;
  LoadFrom(expected, back, 1);
  EXPECT_EQ(back.m_pointPos, (KxPoint{120, -40}));
  EXPECT_EQ(back.m_nMRUWidth, 32767);
  EXPECT_EQ(back.m_bDocking, FALSE);
}

TEST(ControlBarInfo, TruncatedArchiveIsAnArchiveError) {
  KXControlBarInfo info = FloatingBar();
  info.m_arrBarID = {7, 8, 9};
  const std::vector<BYTE> bytes = Store(info, 2);
  // Three ids make 78 bytes. The cuts fall before the first value, inside it, inside the eighth
  // value (bytes 28 to 31), before the count, between count and ids, and one byte short of the
  // end.
  for (size_t cut : {size_t{0}, size_t{3}, size_t{30}, size_t{64}, size_t{66}, bytes.size() - 1}) {
    std::vector<BYTE> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
    KXControlBarInfo back;
    bool thrown = false;
    try {
      LoadFrom(part, back, 2);
    } catch (CArchiveException* e) {
      thrown = true;
      EXPECT_EQ(e->m_cause, CArchiveException::endOfFile) << cut;
      // The exception is caught by pointer, so the handler has to release it.
      e->Delete();
    }
    EXPECT_TRUE(thrown) << "cut at " << cut;
  }
}

}  // namespace

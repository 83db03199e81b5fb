// The per-colour tool table: defaults, profile colours, stored form, tool radius.
#include <gtest/gtest.h>

#include "draftacore.h"
#include "afx/afx.h"
#include "objects/colortool.h"
#include "toolra.h"
#include "win/profile.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Checks the colour tool table against a throwaway profile file: each test may write the profile,
// builds tables that read it, and inspects raw records at fixed byte offsets. Three things outlive
// a table: the profile path, the class-wide default colours and the list of used tools. The
// profile path must therefore be set before a table is built, and tests that alter the colours or
// the tool list have to undo it.
class ColorTool : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so the pattern must be a writable
    // array.
    char pattern[] = "/tmp/colortool-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    m_profile = m_dir + "/DRAFTA.INI";
    DraftaSetProfileFile(m_profile);
  }
  void TearDown() override {
    // Empties the global tool list so that the tool registered by the radius test does not reach
    // later tests.
    BdOSetListOfUsedTool(0, nullptr, 0);
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next table is built.
  void Profile(const std::string& text) { std::ofstream(m_profile, std::ios::binary) << text; }

  std::string m_dir, m_profile;
};

// Copies the bytes out because a field in a byte vector may be misaligned for a direct read. The
// caller must keep at + 4 within the record.
int32_t I32(const std::vector<uint8_t>& r, size_t at) {
  int32_t v;
  std::memcpy(&v, r.data() + at, 4);
  return v;
}

double F64(const std::vector<uint8_t>& r, size_t at) {
  double v;
  std::memcpy(&v, r.data() + at, 8);
  return v;
}

TEST_F(ColorTool, NewTableHasTenDefaultEntries) {
  CColorTool t;
  ASSERT_EQ(t.GetCount(), 10);
  // Red is in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
  const int32_t colours[] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF,
                             0xFFFF00, 0xFF00FF, 0x808080, 0x000080, 0x800000};
  for (int16_t i = 0; i < 10; ++i) {
    EXPECT_EQ(t.GetName(i).Utf8(), "Tool " + std::to_string(i));
    EXPECT_EQ(t.GetRefColor(i), colours[i]) << i;
    // A size of 0 with no buffer asks for the record's length.
    EXPECT_EQ(t.GetData(i, 0, nullptr), 608);
  }
  std::vector<uint8_t> r(608);
  ASSERT_EQ(t.GetData(3, 608, r.data()), 608);
  EXPECT_EQ(r, CColorTool::DefaultRecord());
  // The fixed part and the one pass of the 608-byte default record.
  EXPECT_EQ(I32(r, 0), 1);
  EXPECT_EQ(I32(r, 4), 1);
  EXPECT_EQ(I32(r, 8), 592);
  EXPECT_EQ(I32(r, 12), 0);
  EXPECT_EQ(I32(r, 16), 1);
  EXPECT_EQ(I32(r, 20), 0);
  EXPECT_EQ(F64(r, 32), 0.5);
  EXPECT_STREQ(reinterpret_cast<const char*>(r.data() + 48), "Default");
  // The name occupies 256 bytes, 48 to 303, and the last one must stay a terminator.
  EXPECT_EQ(r[48 + 255], 0);
  EXPECT_EQ(I32(r, 304), 0);
  EXPECT_EQ(I32(r, 308), 1);
  EXPECT_EQ(F64(r, 312), 0.004);
  EXPECT_EQ(F64(r, 320), 0.349066);
  EXPECT_EQ(F64(r, 328), 0.0003);
  EXPECT_EQ(F64(r, 336), 0.0);
  EXPECT_EQ(I32(r, 472), 1);
  EXPECT_EQ(I32(r, 476), 1);
  EXPECT_EQ(F64(r, 480), 0.003 * 60);
  EXPECT_EQ(F64(r, 488), 0.6);  // ".010." reads as 0.010
  EXPECT_EQ(F64(r, 496), 0.035 * 60);
  EXPECT_EQ(F64(r, 528), 0.0);
  EXPECT_EQ(F64(r, 536), 0.08);
  EXPECT_EQ(F64(r, 552), 0.5);
  EXPECT_EQ(I32(r, 568), 1);
  EXPECT_EQ(I32(r, 572), 0);
  EXPECT_EQ(F64(r, 584), 0.0);
  for (size_t at : {344u, 400u, 471u, 604u}) EXPECT_EQ(r[at], 0) << at;
}

TEST_F(ColorTool, ProfileRedefinesColoursAndFeeds) {
  Profile("[VyqColorToolDefault]\r\nColor1=255,128,0\r\n[PARAMTOOL]\r\nVXY_MID=0.02\r\nspeedZ=2\r\n");
  CColorTool t;
  EXPECT_EQ(t.GetRefColor(1), 255 + 256 * 128);
  std::vector<uint8_t> r = CColorTool::DefaultRecord();
  EXPECT_EQ(F64(r, 488), 0.02 * 60);
  // speedZ is stored as an unscaled int, 12 bytes into the pass that starts at 584, whereas
  // VXY_MID is multiplied by 60.
  EXPECT_EQ(I32(r, 584 + 12), 2);
  Profile("");
  EXPECT_EQ(CColorTool().GetRefColor(1), 255 + 256 * 128);  // the refreshed default stays
  // Class-wide state: put red back for the other tests.
  Profile("[VyqColorToolDefault]\r\nColor1=255,0,0\r\n");
  // Building this temporary table is what reads the profile and restores red; the line is more
  // than a check.
  EXPECT_EQ(CColorTool().GetRefColor(1), 0x0000FF);
}

TEST_F(ColorTool, FindColorAndRefusedIndexes) {
  CColorTool t;
  t.SetRefColor(4, 0x123457);
  t.SetRefColor(7, 0x123457);
  // When two entries share a colour, the lower index wins: 4, not 7.
  EXPECT_EQ(t.FindColor(0x123457), 4);
  EXPECT_EQ(t.FindColor(0x123456), -1);
  EXPECT_EQ(t.GetName(200).Utf8(), "");
  EXPECT_EQ(t.GetRefColor(-1), 0);
  EXPECT_EQ(t.GetData(-5, 10, nullptr), 0);
  t.SetData(300, 4, "abcd");  // refused, nothing written
  char buffer[4] = {};
  // The result is the number of bytes copied, at most the size asked for: 4 of a 608-byte record
  // here, but 5 when 8 are asked of a 5-byte one.
  EXPECT_EQ(t.GetData(2, 4, buffer), 4);
}

TEST_F(ColorTool, StoredFormRoundTripsAndRejectsDamage) {
  CColorTool t;
  t.SetData(2, 5, "hello");
  CMemFile file;
  {
    // The inner scope destroys the archive, which flushes it to the file before the length is
    // taken.
    CArchive ar(&file, CArchive::store);
    t.Serialize(ar);
  }
  DWORD length = file.GetLength();
  std::vector<uint8_t> bytes(length);
  file.SeekToBegin();
  file.Read(bytes.data(), length);
  EXPECT_EQ(bytes[0], 10);
  EXPECT_EQ(bytes[1], 0);
  file.SeekToBegin();
  CColorTool back;
  // Gives the target a different record first, so the check proves that loading replaces existing
  // data.
  back.SetData(2, 1, "x");
  {
    CArchive ar(&file, CArchive::load);
    back.Serialize(ar);
  }
  char buffer[8] = {};
  EXPECT_EQ(back.GetData(2, 8, buffer), 5);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  EXPECT_EQ(back.GetName(9).Utf8(), "Tool 9");

  auto load = [](std::vector<uint8_t> data) {
    CMemFile f(data.data(), static_cast<UINT>(data.size()));
    CArchive ar(&f, CArchive::load);
    CColorTool c;
    try {
      c.Serialize(ar);
    } catch (CException* e) {
      e->Delete();
      return false;
    }
    return true;
  };
  EXPECT_TRUE(load(bytes));
  std::vector<uint8_t> tooMany = bytes;
  tooMany[0] = 201;
  EXPECT_FALSE(load(tooMany));
  // As a signed 16-bit count this is -1.
  std::vector<uint8_t> negative = {0xFF, 0xFF};
  EXPECT_FALSE(load(negative));
  // One entry, five zero bytes, then a record length of 0x7FFFFFFF with only three bytes behind
  // it.
  std::vector<uint8_t> hugeRecord = {1, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3};
  EXPECT_FALSE(load(hugeRecord));
  bytes.resize(bytes.size() - 1);
  EXPECT_FALSE(load(bytes));
}

TEST_F(ColorTool, ToolRadiusAtTheLastPassDepth) {
  TOutil bowl;
  OutilInit(&bowl);
  bowl.Type = BdO_Bol;
  bowl.Diametre = 0.006;
  bowl.RayonConge = 0.003;
  BdOTool tool(CString("Default"), &bowl);
  ASSERT_EQ(BdOSetListOfUsedTool(1, &tool, 1), 1);

  CColorTool t;
  std::vector<uint8_t> r = CColorTool::DefaultRecord();
  double depth = 0.001;
  std::memcpy(r.data() + 584, &depth, 8);
  t.SetData(0, static_cast<int32_t>(r.size()), r.data());
  // For a ball of radius R at depth d the radius is sqrt(d * (2R - d)): with R = 0.003 and d =
  // 0.001 that is sqrt(0.001 * 0.005), about 0.00224.
  EXPECT_DOUBLE_EQ(t.GetToolRadius(0x000000), std::sqrt(0.005 * 0.001));
  EXPECT_EQ(t.GetToolRadius(0x654321), 0.0);  // no entry of that colour

  // A pass count pointing past the record is refused, not read.
  int32_t passes = 2;
  std::memcpy(r.data() + 476, &passes, 4);
  t.SetData(0, static_cast<int32_t>(r.size()), r.data());
  EXPECT_EQ(t.GetToolRadius(0x000000), 0.0);
  // A negative count would place the last pass before the start of the record.
  passes = -1000;
  std::memcpy(r.data() + 476, &passes, 4);
  t.SetData(0, static_cast<int32_t>(r.size()), r.data());
  EXPECT_EQ(t.GetToolRadius(0x000000), 0.0);
  // Another method: 0.
  passes = 1;
  std::memcpy(r.data() + 476, &passes, 4);
  int32_t method = 3;
  std::memcpy(r.data() + 4, &method, 4);
  t.SetData(0, static_cast<int32_t>(r.size()), r.data());
  EXPECT_EQ(t.GetToolRadius(0x000000), 0.0);
  t.SetData(0, 10, r.data());  // shorter than the fixed part
  EXPECT_EQ(t.GetToolRadius(0x000000), 0.0);
}

}  // namespace

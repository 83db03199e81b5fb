// The Fill area window's model file and the rules of its values: the height file read back as
// written, every truncation and random byte flips refused cleanly, and the size rules of a
// 40 x 20 mm model 3 mm high.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "relief/dialogs/fillareadlg.h"
#include "relief/grid/zmvectoriel.h"
#include "win/tempfile.h"

namespace {

// Builds height files byte by byte in memory, writes them to a temporary folder and reads them
// back through LoadReliefModel, then exercises FillAreaModel without a window. A file is a 4 byte
// signature, six doubles, two 4 byte counts and 4 byte heights, so the heights start at byte 60.
// The first fixture owns the folder; the second derives from it and adds a good model before each
// test. Value tests assign a field of m.v first and then call the matching Left method with the
// previous value, because that method needs both.
void PutBytes(std::vector<unsigned char>& out, const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  out.insert(out.end(), b, b + n);
}

// A height file of nx x ny heights over the extents.
std::vector<unsigned char> HeightFile(double x0, double x1, double y0, double y1, double z0, double z1, int32_t nx,
                                      int32_t ny, const std::vector<float>& heights) {
  std::vector<unsigned char> out;
  const int32_t signature = 230967;
  PutBytes(out, &signature, 4);
  for (double d : {x0, x1, y0, y1, z0, z1}) PutBytes(out, &d, 8);
  PutBytes(out, &nx, 4);
  PutBytes(out, &ny, 4);
  // The vector's own size decides how many heights are written, not nx * ny, so a header can
  // announce more cells than the file holds.
  PutBytes(out, heights.data(), heights.size() * 4);
  return out;
}

class FillModelFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so the template must end with them, and m_dir then
    // holds the real folder name.
    m_dir = qv::TempFolder() + "/fillmodel-XXXXXX";
    ASSERT_NE(::mkdtemp(m_dir.data()), nullptr);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }

  // An existing file of the same name is overwritten, which lets the loops below reuse one name
  // for thousands of variants.
  std::string Write(const std::string& name, const std::vector<unsigned char>& bytes) {
    const std::string path = m_dir + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return path;
    // An empty vector may have a null data pointer, so the write is skipped, but the file is still
    // created with zero bytes.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }

  std::string m_dir;
};

// 40 x 20 mm, 3 mm range over 5 x 3 nodes; one node empty.
std::vector<unsigned char> SmallModel() {
  // Rows of five, x running fastest: index 3 is node (3, 0), index 6 the empty node (1, 1) and
  // index 14 node (4, 2).
  std::vector<float> z = {0.000f, 0.001f, 0.002f, 0.003f, 0.001f, 0.0f, 1e30f, 0.0f,
                          0.0f,   0.0f,   0.001f, 0.0f,   0.0f,   0.0f,  0.002f};
  // No extent starts at zero, so an origin that was dropped or swapped with another would show up
  // in the checks.
  return HeightFile(0.010, 0.050, -0.005, 0.015, 0.001, 0.004, 5, 3, z);
}

TEST_F(FillModelFiles, ReadsTheHeightFileAsWritten) {
  const std::string path = Write("model.kxa", SmallModel());
  std::unique_ptr<ZmVectoriel> map(LoadReliefModel(path.c_str()));
  ASSERT_TRUE(map);
  int nx = 0, ny = 0;
  map->GetSize(nx, ny);
  EXPECT_EQ(nx, 5);
  EXPECT_EQ(ny, 3);
  EXPECT_DOUBLE_EQ(map->GetOriginX(), 0.010);
  EXPECT_DOUBLE_EQ(map->GetOriginY(), -0.005);
  EXPECT_DOUBLE_EQ(map->m_origin[2], 0.001);
  // The extent is a difference, 0.050 - 0.010, and may miss 0.040 by a rounding step, while the
  // origins are compared as stored.
  EXPECT_NEAR(map->GetExtentX(), 0.040, 1e-15);
  EXPECT_NEAR(map->GetExtentY(), 0.020, 1e-15);
  // Heights come back exactly as written; the lower z bound of 0.001 goes into the origin and is
  // not added to them.
  EXPECT_EQ(map->m_grid.GetZ(3, 0), 0.003f);
  EXPECT_EQ(map->m_grid.GetZ(1, 1), ZmGrid::kEmpty);
  EXPECT_EQ(map->m_grid.GetZ(4, 2), 0.002f);
  EXPECT_EQ(LoadReliefModel((m_dir + "/missing.kxa").c_str()), nullptr);
  EXPECT_EQ(LoadReliefModel(""), nullptr);
  EXPECT_EQ(LoadReliefModel(nullptr), nullptr);
}

TEST_F(FillModelFiles, UnsoundHeadersAreRefused) {
  const std::vector<float> four(4, 0.0f);
  // Checking only the product of the counts would not do: -2 x -2 gives the four heights present,
  // and 65536 x 65536 is 2^32, which wraps to 0 in 32 bits.
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
  } cases[] = {
      {"one column", HeightFile(0, 1, 0, 1, 0, 1, 1, 4, four)},
      {"no rows", HeightFile(0, 1, 0, 1, 0, 1, 4, 0, {})},
      {"negative count", HeightFile(0, 1, 0, 1, 0, 1, -2, -2, four)},
      {"counts past the grid's limit", HeightFile(0, 1, 0, 1, 0, 1, 70000, 2, four)},
      {"cells past the grid's limit", HeightFile(0, 1, 0, 1, 0, 1, 65536, 65536, four)},
      {"heights announced but absent", HeightFile(0, 1, 0, 1, 0, 1, 4000, 4000, four)},
      {"no extent in x", HeightFile(1, 1, 0, 1, 0, 1, 2, 2, four)},
      {"reversed y", HeightFile(0, 1, 1, 0, 0, 1, 2, 2, four)},
      {"extent not a number", HeightFile(0, std::nan(""), 0, 1, 0, 1, 2, 2, four)},
      {"infinite z", HeightFile(0, 1, 0, 1, 0, INFINITY, 2, 2, four)},
  };
  for (const Case& c : cases) {
    const std::string path = Write("bad.kxa", c.bytes);
    EXPECT_EQ(LoadReliefModel(path.c_str()), nullptr) << c.name;
  }
  std::vector<unsigned char> other = SmallModel();
  other[0] ^= 1;
  EXPECT_EQ(LoadReliefModel(Write("sig.kxa", other).c_str()), nullptr);
  // Heights that are not numbers, or past the empty value, are nodes without height.
  std::vector<float> z = {0.0f, std::nanf(""), -2e30f, 1.0f};
  // In this 2 x 2 file the NaN is node (1, 0) and -2e30 is node (0, 1); the file itself is still
  // accepted.
  std::unique_ptr<ZmVectoriel> map(LoadReliefModel(Write("nan.kxa", HeightFile(0, 1, 0, 1, 0, 1, 2, 2, z)).c_str()));
  ASSERT_TRUE(map);
  EXPECT_EQ(map->m_grid.GetZ(1, 0), ZmGrid::kEmpty);
  EXPECT_EQ(map->m_grid.GetZ(0, 1), ZmGrid::kEmpty);
  EXPECT_EQ(map->m_grid.GetZ(1, 1), 1.0f);
}

TEST_F(FillModelFiles, EveryTruncationAndRandomFlipsEndCleanly) {
  const std::vector<unsigned char> whole = SmallModel();
  // The whole file is 60 + 15 * 4 = 120 bytes, so the cuts run from 0 to 119 and even one missing
  // byte of the last height must be refused.
  for (size_t n = 0; n < whole.size(); ++n) {
    const std::vector<unsigned char> cut(whole.begin(), whole.begin() + static_cast<long>(n));
    EXPECT_EQ(LoadReliefModel(Write("cut.kxa", cut).c_str()), nullptr) << n << " bytes";
  }
  // A fixed seed gives the same damaged files on each run, so a failing trial can be repeated.
  std::mt19937 random(47);
  int read = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    std::vector<unsigned char> bytes = whole;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < flips; ++k) bytes[random() % bytes.size()] ^= static_cast<unsigned char>(1u << (random() % 8));
    std::unique_ptr<ZmVectoriel> map(LoadReliefModel(Write("flip.kxa", bytes).c_str()));
    if (!map) continue;
    ++read;
    // What is read is a sound map: its counts fit the file, its extents are positive.
    int nx = 0, ny = 0;
    map->GetSize(nx, ny);
    EXPECT_GE(nx, 2);
    EXPECT_GE(ny, 2);
    // An equality would be too strict, since a flip may lower a count and leave unused bytes at
    // the end. Widening to size_t before multiplying keeps large counts from overflowing.
    EXPECT_LE(60u + 4u * static_cast<size_t>(nx) * static_cast<size_t>(ny), bytes.size());
    EXPECT_GT(map->GetExtentX(), 0.0);
    EXPECT_GT(map->GetExtentY(), 0.0);
    for (int k = 0; k < nx * ny; ++k) {
      const float z = map->GetCells()[k];
      // A NaN fails both comparisons, so this also proves that no such height got through.
      EXPECT_TRUE(std::fabs(z) < ZmGrid::kEmpty || z == ZmGrid::kEmpty) << z;
    }
  }
  // Flips in the heights keep most files readable.
  EXPECT_GT(read, 100);
}

// ---- the values

class FillValues : public FillModelFiles {
 protected:
  void SetUp() override {
    // The base must run first, as Write needs the folder it creates.
    FillModelFiles::SetUp();
    // 40 x 20 mm, heights 0 to 3 mm.
    std::vector<float> z(3 * 3, 0.0f);
    // Index 4 is the centre node of the 3 x 3 grid, the only one above zero.
    z[4] = 0.003f;
    path = Write("tile.kxa", HeightFile(0, 0.040, 0, 0.020, 0, 0.003, 3, 3, z));
  }
  std::string path;
};

TEST_F(FillValues, DefaultSettingsShowTheModelsOwnSizes) {
  FillAreaModel m;
  m.v.defaultSize = 1;
  m.v.keepRatio = 1;
  // Negative sizes count as unset, and UpdateValues replaces them with the model's own.
  m.v.width = m.v.height = m.v.zMax = -1;
  ASSERT_TRUE(m.Load(path));
  m.UpdateValues();
  EXPECT_NEAR(m.v.width, 0.040, 1e-12);
  EXPECT_NEAR(m.v.height, 0.020, 1e-12);
  EXPECT_NEAR(m.v.zMax, 0.003, 1e-9);
  const FillAreaModel::Enabled e = m.GetEnabled();
  EXPECT_FALSE(e.sizes);
  EXPECT_FALSE(e.keepRatio);
  EXPECT_TRUE(e.defaultSize);
  EXPECT_TRUE(e.offsets);
  EXPECT_FALSE(e.angle);
  // Fit takes default size's place and disables it.
  m.v.fit = 1;
  m.v.defaultSize = 0;
  EXPECT_FALSE(m.GetEnabled().defaultSize);
  EXPECT_FALSE(m.GetEnabled().sizes);
}

TEST_F(FillValues, KeepRatioScalesTheOtherTwoAndNegativeValuesComeBack) {
  FillAreaModel m;
  m.v.keepRatio = 1;
  m.v.width = m.v.height = m.v.zMax = -1;
  ASSERT_TRUE(m.Load(path));
  m.UpdateValues();
  // The width doubles from 0.040 to 0.080, so the height goes from 0.020 to 0.040 and the top from
  // 0.003 to 0.006.
  m.v.width = 0.080;
  m.WidthLeft(0.040);
  EXPECT_NEAR(m.v.height, 0.040, 1e-12);
  EXPECT_NEAR(m.v.zMax, 0.006, 1e-9);
  m.v.zMax = 0.0015;
  // Here the factor is 0.0015 / 0.006 = 1/4, applied to the values already scaled above: 0.080
  // becomes 0.020 and 0.040 becomes 0.010.
  m.ZMaxLeft(0.006);
  EXPECT_NEAR(m.v.width, 0.020, 1e-9);
  EXPECT_NEAR(m.v.height, 0.010, 1e-9);
  // Refused values: the one before, else the model's own.
  m.v.keepRatio = 0;
  m.v.height = -0.5;
  m.HeightLeft(0.010);
  EXPECT_DOUBLE_EQ(m.v.height, 0.010);
  m.v.height = -0.5;
  // The previous value is negative too, so the height falls back to the model's 0.020.
  m.HeightLeft(-1);
  EXPECT_NEAR(m.v.height, 0.020, 1e-12);
  double offset = -0.002;
  m.OffsetLeft(offset, 0.001);
  EXPECT_DOUBLE_EQ(offset, 0.001);
  offset = -0.002;
  // An offset has no counterpart in the model, so its last resort is zero.
  m.OffsetLeft(offset, -1);
  EXPECT_DOUBLE_EQ(offset, 0.0);
}

TEST_F(FillValues, WithoutAModelUnsetSizesShowZeroAndNothingIsEnabled) {
  FillAreaModel m;
  m.v.width = m.v.height = m.v.zMax = -1;
  EXPECT_FALSE(m.Load(Write("bad.kxa", {1, 2, 3})));
  m.UpdateValues();
  EXPECT_EQ(m.v.width, 0.0);
  EXPECT_EQ(m.v.height, 0.0);
  EXPECT_EQ(m.v.zMax, 0.0);
  const FillAreaModel::Enabled e = m.GetEnabled();
  EXPECT_FALSE(e.defaultSize || e.keepRatio || e.sizes || e.offsets || e.rotation || e.angle);
  // With no model loaded, WidthLeft leaves even a negative entry alone instead of restoring the
  // 0.01 passed in.
  m.v.width = -3;
  m.WidthLeft(0.01);
  EXPECT_EQ(m.v.width, -3);
}

}  // namespace

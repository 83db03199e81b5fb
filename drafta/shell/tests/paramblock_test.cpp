/*
 * Checks a parameter block whose persistent bytes are read and written by offset, and the file
 * form that puts an eight-byte header in front of them. DefaultBlock gives a known starting state
 * and PatternFile a loadable file that differs from it, so a refused load shows as an image still
 * equal to the defaults. Parsing is tried on bytes in memory first, then through real files under
 * a ShellTestRoot. The start and save test works on the global g_ParameterBlock and sets it back
 * to defaults at its end, because that object outlives the test.
 */
#include "shell/paramblock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "shelltestroot.h"
#include "teststandins.h"

namespace {

using Bytes = std::vector<unsigned char>;

constexpr size_t kImage = ParameterBlock::kPersistentSize;

// Stores the low byte first whatever the host's byte order: 42101 is 0xA475 and becomes 75 A4 00
// 00. The cast to unsigned lets negative values shift as plain bits, so -1 gives four 0xFF bytes.
// The index is unchecked, so four bytes must exist from `at`.
void PutI32(Bytes& b, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
}

// A sound file's bytes over an image whose byte i is (i * 7 + 3) mod 251.
Bytes PatternFile() {
  Bytes b(ParameterBlock::kFileSize);
  PutI32(b, 0, 42101);
  PutI32(b, 4, 68520);
  // Neighbouring bytes differ, so an image taken from a place a few bytes off cannot match: byte
  // 35 is 248 and byte 36 wraps from 255 to 4.
  for (size_t i = 0; i < kImage; ++i) b[8 + i] = static_cast<unsigned char>((i * 7 + 3) % 251);
  return b;
}

std::unique_ptr<ParameterBlock> DefaultBlock() {
  auto block = std::make_unique<ParameterBlock>();
  block->SetDefaults();
  return block;
}

// Looks at the persistent bytes only; two blocks that differ in `order` still count as the same.
bool SameImage(const ParameterBlock& a, const ParameterBlock& b) {
  return std::memcmp(a.Image(), b.Image(), kImage) == 0;
}

// A file that cannot be opened gives an empty vector, just like an empty file, so callers check
// the size before they index into the result.
Bytes ReadFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  Bytes b;
  if (!f) return b;
  // Kept as an int: in a char, the byte 0xFF could not be told from EOF and the read could end
  // early.
  int c;
  while ((c = std::fgetc(f)) != EOF) b.push_back(static_cast<unsigned char>(c));
  std::fclose(f);
  return b;
}

void WriteFile(const std::string& path, const Bytes& b) {
  FILE* f = std::fopen(path.c_str(), "wb");
  // A fatal assertion needs a function that returns void, and it leaves only this helper; the
  // calling test goes on.
  ASSERT_NE(f, nullptr);
  // An empty vector may have a null data pointer; opening for writing has already made the empty
  // file.
  if (!b.empty()) std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
}

TEST(ParameterBlock, StartUpValues) {
  auto block = DefaultBlock();
  const ParameterBlock& p = *block;
  const double pi = std::numbers::pi;
  struct D {
    size_t at;
    double value;
  };
  const D doubles[] = {{88, 0.001},    {184, 0.003},    {192, 0.002},  {200, 0.001},  {248, 1.5},
                       {256, 0.005},   {272, 0.005},    {288, 1.0},    {304, 3.0},    {312, pi / 6},
                       {328, -pi / 2}, {336, pi / 2},   {344, 5e-05},  {352, 0.0001}, {360, 0.0001},
                       {376, 0.0001},  {408, 1.0},      {432, 0.01},   {464, pi / 4}, {472, 2.0},
                       {488, 0.005},   {544, 0.0001},   {552, 0.0001}, {672, 0.003},  {680, 0.003},
                       {736, 0.01},    {744, 0.02},     {792, 0.01},   {800, 0.006},  {808, 0.004},
                       {816, 0.002},   {824, 0.001},    {880, 1e-05},  {888, 1e-05},  {1008, 0.001},
                       {1024, 0.064},  {1032, 0.048},   {2912, 0.21},  {2920, 0.297},
                       {61200, 0.001}};
  // Compared without tolerance: each default has to be the very double that the expression in the
  // table gives.
  for (const D& d : doubles) EXPECT_EQ(p.GetDouble(d.at), d.value) << "double at " << d.at;
  struct I {
    size_t at;
    int32_t value;
  };
  const I ints[] = {{80, 3},    {84, 3},     {116, 2},       {120, 2},  {124, 2},      {296, 12},
                    {392, 100}, {396, 100},  {1016, 640},    {1020, 480}, {1120, 140474}, {1332, 140474},
                    {2928, 6},  {0, 0},      {3040, 0},      {68516, 0},   {61224, 1}};
  // Offset 68516 is the last one at which an int fits into the 68520 bytes, so the table reaches
  // the end of the image.
  for (const I& i : ints) EXPECT_EQ(p.GetInt(i.at), i.value) << "int at " << i.at;
  // The embedded points and the smoothing record start at (0, 0, 0) and 0.
  for (size_t at : ParameterBlock::kPointOffsets) {
    const CVect3D v = p.GetPoint(at);
    EXPECT_TRUE(v.x == 0 && v.y == 0 && v.z == 0) << "point at " << at;
  }
  for (size_t at = 2976; at < 3040; ++at) ASSERT_EQ(p.Image()[at], 0) << at;
  // The reserved tail is zero, but for the offset distance of the curves' offset and the mode of
  // the accurate positioning.
  for (size_t at = 3040; at < kImage; ++at)
    if ((at < 61200 || at >= 61208) && (at < 61224 || at >= 61228)) ASSERT_EQ(p.Image()[at], 0) << at;
  const unsigned char order[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(std::memcmp(p.order, order, 6), 0);
}

TEST(ParameterBlock, StartUpLoadsTheThreeDefaultTextStyles) {
  auto block = DefaultBlock();
  // Puts a height into every style that differs from the expected 0.01, so the check below proves
  // that LoadTextStyles wrote it.
  for (CTxtAttrStyle& s : block->textStyles) s.chr.height = 0.5;
  block->LoadTextStyles();
  for (const CTxtAttrStyle& s : block->textStyles) {
    EXPECT_EQ(s.chr.height, 0.01);  // the named style "Default"
    EXPECT_EQ(s.para.flags.lineSpacingMode, 1u);
    EXPECT_EQ(s.para.flags.alignment, 2u);  // the named style keeps the alignment, not the other sub-fields
    EXPECT_EQ(s.para.flags.baseLinePos, 3u);
  }
}

TEST(ParameterBlock, FieldsAreLittleEndianAndStayInsideTheImage) {
  auto block = DefaultBlock();
  ParameterBlock& p = *block;
  p.SetInt(3040, 0x01020304);
  EXPECT_EQ(p.Image()[3040], 0x04);
  EXPECT_EQ(p.Image()[3043], 0x01);
  p.SetDouble(3048, 1.0);  // 0x3FF0000000000000
  EXPECT_EQ(p.Image()[3055], 0x3F);
  EXPECT_EQ(p.Image()[3054], 0xF0);

  // Fields that reach past the end are neither read nor written.
  const Bytes before(p.Image(), p.Image() + kImage);
  // Each field starts inside the image and ends outside: three bytes are left for an int, seven
  // for a double, 31 for a 32-byte point and four for a five-byte text. A write that stored just
  // the part that fits would change the last bytes and fail the comparison below.
  p.SetInt(kImage - 3, -1);
  p.SetDouble(kImage - 7, 1.0);
  p.SetPoint(kImage - 31, CVect3D(1, 2, 3));
  p.SetText(kImage - 4, 5, "abcd");
  // Offsets near the top of size_t catch a bounds check that overflows: -2 plus the four bytes of
  // an int wraps round to 2, which would look like a valid end.
  p.SetInt(static_cast<size_t>(-2), 5);
  p.SetDouble(static_cast<size_t>(-1), 5);
  EXPECT_EQ(Bytes(p.Image(), p.Image() + kImage), before);
  EXPECT_EQ(p.GetInt(kImage - 3), 0);
  EXPECT_EQ(p.GetDouble(static_cast<size_t>(-4)), 0.0);
  EXPECT_EQ(p.GetText(kImage, 1), "");
  // The limit itself is allowed, as 68516 + 4 is exactly 68520.
  p.SetInt(kImage - 4, 9);
  EXPECT_EQ(p.GetInt(kImage - 4), 9);

  // Texts: cut to the field, terminated, the rest cleared.
  p.SetText(3100, 6, "abcdefgh");
  // The field size counts the terminator, so six bytes hold five characters and a zero.
  EXPECT_EQ(p.GetText(3100, 6), "abcde");
  EXPECT_EQ(p.Image()[3105], 0);
  p.SetText(3100, 6, "xy");
  EXPECT_EQ(p.GetText(3100, 6), "xy");
  // These two bytes held 'd' and 'e' of the longer text; the new one ends with its zero at 3102,
  // so only clearing the rest makes them zero.
  EXPECT_EQ(p.Image()[3103], 0);
  EXPECT_EQ(p.Image()[3104], 0);
  // A field without terminator reads to its end.
  std::memset(const_cast<unsigned char*>(p.Image()) + 3200, 'z', 4);
  EXPECT_EQ(p.GetText(3200, 4), "zzzz");
}

TEST(ParameterBlock, PointsAreStoredByTheirCoordinates) {
  auto block = DefaultBlock();
  ParameterBlock& p = *block;
  // A slot written by an older program holds 8 bytes of no meaning before the coordinates.
  Bytes file = PatternFile();
  const size_t at = ParameterBlock::kPointOffsets[0];
  std::memset(file.data() + 8 + at, 0xAB, 8);
  ASSERT_TRUE(ParseParameterBlockFile(file.data(), file.size(), p));
  // The coordinates lie 8, 16 and 24 bytes into the 32-byte slot. GetPoint has to return them
  // although the first eight bytes hold 0xAB.
  p.SetDouble(at + 8, 1.5);
  p.SetDouble(at + 16, -2.0);
  p.SetDouble(at + 24, 1e-9);
  CVect3D v = p.GetPoint(at);
  EXPECT_EQ(v.x, 1.5);
  EXPECT_EQ(v.y, -2.0);
  EXPECT_EQ(v.z, 1e-9);
  // Writing a point clears the unused bytes and leaves the neighbours alone.
  const unsigned char before = p.Image()[at - 1], after = p.Image()[at + 32];
  // The 0xAB bytes are still in the slot here, so the zeros found next come from SetPoint.
  p.SetPoint(at, CVect3D(4, 5, 6));
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(p.Image()[at + i], 0);
  EXPECT_EQ(p.GetDouble(at + 8), 4.0);
  EXPECT_EQ(p.GetDouble(at + 24), 6.0);
  EXPECT_EQ(p.Image()[at - 1], before);
  EXPECT_EQ(p.Image()[at + 32], after);
}

TEST(ParameterBlock, FileRoundTrip) {
  ShellTestRoot root;
  auto block = DefaultBlock();
  block->SetDouble(88, 0.25);
  block->SetInt(3040, -17);
  block->SetPoint(2688, CVect3D(0.1, 0.2, 0.3));
  block->SetText(3100, 16, "last text");
  const std::string path = root.file("CONFIG/ZOV.DAT");
  ASSERT_TRUE(WriteParameterBlock(path.c_str(), *block));

  const Bytes file = ReadFile(path);
  ASSERT_EQ(file.size(), 68528u);
  // Spelled out by hand rather than with PutI32, so the byte order is checked independently: 42101
  // is 0x0000A475 and 68520 is 0x00010BA8.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{0x75, 0xA4, 0, 0, 0xA8, 0x0B, 0x01, 0}));
  EXPECT_EQ(std::memcmp(file.data() + 8, block->Image(), kImage), 0);
  // Exactly mode 0600: a permission bit for the group or for others fails the comparison.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // The volatile part does not come from the file.
  auto other = std::make_unique<ParameterBlock>();
  // A marker that the defaults (1 to 6) do not contain, so a read that reset `order` would be
  // noticed.
  other->order[0] = 9;
  ASSERT_TRUE(ReadParameterBlock(path.c_str(), *other));
  EXPECT_TRUE(SameImage(*other, *block));
  EXPECT_EQ(other->order[0], 9);
  EXPECT_EQ(other->GetText(3100, 16), "last text");
  EXPECT_EQ(other->GetPoint(2688).y, 0.2);
  // A Windows-style name lies under the root.
  auto third = std::make_unique<ParameterBlock>();
  ASSERT_TRUE(ReadParameterBlock("CONFIG\\ZOV.DAT", *third));
  EXPECT_TRUE(SameImage(*third, *block));
}

TEST(ParameterBlock, EveryTruncationAndLongerFileKeepsTheBlock) {
  const Bytes file = PatternFile();
  auto defaults = DefaultBlock();
  auto block = DefaultBlock();
  // One block serves all sizes and is never reset, so a single byte written by a refused parse
  // fails at the size that caused it.
  for (size_t size = 0; size < file.size(); ++size) {
    ASSERT_FALSE(ParseParameterBlockFile(file.data(), size, *block)) << size;
    ASSERT_TRUE(SameImage(*block, *defaults)) << size;
  }
  Bytes longer = file;
  longer.push_back(0);
  EXPECT_FALSE(ParseParameterBlockFile(longer.data(), longer.size(), *block));
  // The length is the right one, so the null pointer is the only ground for refusal.
  EXPECT_FALSE(ParseParameterBlockFile(nullptr, file.size(), *block));
  EXPECT_TRUE(SameImage(*block, *defaults));
  // The counter-check: the same bytes are accepted at full length, so the refusals above were due
  // to the size.
  ASSERT_TRUE(ParseParameterBlockFile(file.data(), file.size(), *block));
  EXPECT_EQ(std::memcmp(block->Image(), file.data() + 8, kImage), 0);

  // The same through files, at the lengths that matter.
  ShellTestRoot root;
  const std::string path = root.file("CONFIG/ZOV.DAT");
  for (size_t size : {size_t{0}, size_t{3}, size_t{4}, size_t{8}, size_t{9}, file.size() - 1, file.size() + 1,
                      file.size() + 100000}) {
    // The minimum keeps the iterator inside the file for the longer sizes, and resize then pads:
    // for 68529 bytes, 68528 are copied and one 0x5A is added.
    Bytes cut(file.begin(), file.begin() + std::min(size, file.size()));
    cut.resize(size, 0x5A);
    WriteFile(path, cut);
    auto b = DefaultBlock();
    EXPECT_FALSE(ReadParameterBlock(path.c_str(), *b)) << size;
    EXPECT_TRUE(SameImage(*b, *defaults)) << size;
  }
  // A folder, a missing file.
  auto b = DefaultBlock();
  EXPECT_FALSE(ReadParameterBlock(root.file("CONFIG").c_str(), *b));
  EXPECT_FALSE(ReadParameterBlock(root.file("CONFIG/NONE.DAT").c_str(), *b));
  EXPECT_FALSE(ReadParameterBlock("", *b));
  EXPECT_FALSE(ReadParameterBlock(nullptr, *b));
  EXPECT_TRUE(SameImage(*b, *defaults));
}

TEST(ParameterBlock, HeaderFieldsOtherThanTheBlocksAreRefused) {
  auto defaults = DefaultBlock();
  struct Case {
    int32_t signature;
    int32_t length;
  };
  // The lengths include both neighbours of 68520 and the size of the whole file, 68528. The file
  // itself keeps its correct size in every case, so only the header can cause the refusal.
  const Case cases[] = {{42100, 68520}, {0, 68520},      {-42101, 68520}, {42101, 68519}, {42101, 68521},
                        {42101, 0},     {42101, -1},     {42101, 68528},  {42101, 2147483647},
                        {42101, -2147483647 - 1}};
  for (const Case& c : cases) {
    Bytes file = PatternFile();
    PutI32(file, 0, c.signature);
    PutI32(file, 4, c.length);
    auto block = DefaultBlock();
    EXPECT_FALSE(ParseParameterBlockFile(file.data(), file.size(), *block)) << c.signature << " " << c.length;
    EXPECT_TRUE(SameImage(*block, *defaults));
  }
}

TEST(ParameterBlock, RandomByteFlips) {
  const Bytes sound = PatternFile();
  auto defaults = DefaultBlock();
  // The fixed seed makes a failing round number reproducible.
  std::mt19937 random(20261217);
  std::uniform_int_distribution<size_t> anywhere(0, sound.size() - 1), header(0, 7);
  // Zero is left out because an exclusive or with it would change nothing.
  std::uniform_int_distribution<int> bits(1, 255);
  auto block = std::make_unique<ParameterBlock>();
  for (int round = 0; round < 2000; ++round) {
    Bytes file = sound;
    const int flips = 1 + round % 4;
    bool headerChanged = false;
    for (int k = 0; k < flips; ++k) {
      // Every third round aims at the header, which chance would seldom hit with eight bytes out
      // of 68528.
      const size_t at = (round % 3 == 0) ? header(random) : anywhere(random);
      file[at] ^= static_cast<unsigned char>(bits(random));
    }
    // Compared after all the flips instead of noted during them, because two flips of one byte can
    // cancel out.
    headerChanged = std::memcmp(file.data(), sound.data(), 8) != 0;
    block->SetImage(defaults->Image());
    const bool read = ParseParameterBlockFile(file.data(), file.size(), *block);
    // Damage to the image bytes alone does not stop a load; the header decides.
    ASSERT_EQ(read, !headerChanged) << round;
    // Taken whole or not at all.
    if (read)
      ASSERT_EQ(std::memcmp(block->Image(), file.data() + 8, kImage), 0) << round;
    else
      ASSERT_TRUE(SameImage(*block, *defaults)) << round;
  }
}

TEST(ParameterBlock, StartAndSaveUseTheRootsConfigFolder) {
  ShellTestRoot root;
  EXPECT_EQ(ParameterBlockPath(), root.file("CONFIG/ZOV.DAT"));
  // First start: no file, the defaults; a normal exit writes the file.
  g_ParameterBlock.SetDouble(88, 99.0);
  // The value 99.0 set in memory has to give way to the default even though there is no file to
  // read.
  StartParameterBlock();
  EXPECT_EQ(g_ParameterBlock.GetDouble(88), 0.001);
  g_ParameterBlock.SetDouble(88, 0.5);
  SaveParameterBlock();
  EXPECT_EQ(ReadFile(root.file("CONFIG/ZOV.DAT")).size(), 68528u);
  // Changed in memory only, so 0.5 after the next start can come only from the saved file.
  g_ParameterBlock.SetDouble(88, 7.0);
  StartParameterBlock();
  EXPECT_EQ(g_ParameterBlock.GetDouble(88), 0.5);

  // A file of another signature is ignored and replaced at the next exit.
  Bytes bad = PatternFile();
  PutI32(bad, 0, 1);
  WriteFile(root.file("CONFIG/ZOV.DAT"), bad);
  StartParameterBlock();
  EXPECT_EQ(g_ParameterBlock.GetDouble(88), 0.001);
  SaveParameterBlock();
  const Bytes rewritten = ReadFile(root.file("CONFIG/ZOV.DAT"));
  ASSERT_EQ(rewritten.size(), 68528u);
  EXPECT_EQ(rewritten[0], 0x75);
  g_ParameterBlock.SetDefaults();
}

TEST(ParameterBlock, FailedWriteLeavesTheOldFileAndNoTemporary) {
  ShellTestRoot root;
  auto block = DefaultBlock();
  // Into a missing folder.
  EXPECT_FALSE(WriteParameterBlock(root.file("NOFOLDER/ZOV.DAT").c_str(), *block));
  // Over a folder: the rename fails, the temporary file goes.
  std::filesystem::create_directories(root.file("CONFIG/ZOV.DAT/inside"));
  // The folder inside makes the target a non-empty directory, which a rename cannot replace with a
  // file.
  EXPECT_FALSE(WriteParameterBlock(root.file("CONFIG/ZOV.DAT").c_str(), *block));
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(root.file("CONFIG")))
    names.push_back(e.path().filename().string());
  // Listing the whole folder finds a leftover temporary file whatever its name.
  EXPECT_EQ(names, std::vector<std::string>{"ZOV.DAT"});
  EXPECT_TRUE(std::filesystem::is_directory(root.file("CONFIG/ZOV.DAT/inside")));
}

}  // namespace

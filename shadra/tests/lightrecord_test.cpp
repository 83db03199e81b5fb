/*
 * Pins the byte form of light records and of the named-light block built from them, so that a
 * moved field or a changed limit fails here. One sample list of three lights feeds most of the
 * tests: its third record is checked at fixed offsets, and the whole list is written, read back,
 * damaged and cut short. A successful read moves the caller's position past the block; a refused
 * one must leave both position and output list as they were.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "shadra/dialogs/lightrecord.h"

namespace {

// Compares field by field, so padding inside the struct plays no part. The arrays are compared as
// bytes, which tells 0.0 from -0.0; the scalars use ==.
bool LightEq(const LightRecord& a, const LightRecord& b) {
  return std::memcmp(a.colour, b.colour, sizeof a.colour) == 0 && a.intensity == b.intensity &&
         a.type == b.type && a.field == b.field && a.cutOff == b.cutOff &&
         std::memcmp(a.position, b.position, sizeof a.position) == 0 &&
         std::memcmp(a.direction, b.direction, sizeof a.direction) == 0 && a.positionFactor == b.positionFactor;
}

// Copies the bytes out because an offset in the string need not be aligned for T. The caller keeps
// off + sizeof(T) within s.
template <class T> T LightAt(const std::string& s, size_t off) {
  T v;
  std::memcpy(&v, s.data() + off, sizeof v);
  return v;
}

// Order and names matter to the tests: they take index 2 as the spot and count the name lengths
// into sizes and offsets.
std::vector<NamedLight> LightSample() {
  LightRecord spot;
  spot.colour[0] = 0.5f;
  spot.colour[2] = 0.25f;
  spot.intensity = 0.75;
  spot.type = LightRecord::Spot;
  spot.field = 30;
  spot.cutOff = 90;
  spot.position[0] = 0.6;
  spot.position[2] = 0.8;
  spot.direction[1] = 12.5;
  spot.positionFactor = 55;
  return {{"Ambiante", ShAmbientLight()}, {"default", ShDefaultSceneLight()}, {"Light 1", spot}};
}

}  // namespace

TEST(LightRecord, RecordLayoutOfTheSceneFile) {
  LightRecord l = LightSample()[2].record;
  std::string b;
  ShLightToBytes(l, b);
  ASSERT_EQ(b.size(), 96u);
  EXPECT_EQ(LightAt<float>(b, 0), 0.5f);
  EXPECT_EQ(LightAt<float>(b, 8), 0.25f);
  EXPECT_EQ(LightAt<double>(b, 16), 0.75);
  EXPECT_EQ(LightAt<int32_t>(b, 24), 2);
  EXPECT_EQ(LightAt<int32_t>(b, 28), 30);
  EXPECT_EQ(LightAt<int32_t>(b, 32), 90);
  EXPECT_EQ(LightAt<double>(b, 40), 0.6);
  // Third of the doubles that start at 40: 40 + 2 * 8 = 56. The direction follows at 64, so its
  // element 1 is at 72.
  EXPECT_EQ(LightAt<double>(b, 56), 0.8);
  EXPECT_EQ(LightAt<double>(b, 72), 12.5);
  EXPECT_EQ(LightAt<int32_t>(b, 88), 55);
  // Padding is written as zeros and never read.
  for (size_t off : {12, 36, 92}) EXPECT_EQ(LightAt<int32_t>(b, off), 0) << off;
  for (size_t off : {12, 36, 92}) b[off] = 'x';
  LightRecord back;
  ASSERT_TRUE(ShLightFromBytes(b.data(), b.size(), back));
  EXPECT_TRUE(LightEq(back, l));
}

TEST(LightRecord, NewAndStartingLights) {
  const LightRecord n;
  EXPECT_EQ(n.intensity, 1.0);
  EXPECT_EQ(n.type, LightRecord::Directional);
  EXPECT_EQ(n.field, 20);
  EXPECT_EQ(n.cutOff, 40);
  EXPECT_EQ(n.position[2], 1.0);
  EXPECT_EQ(n.direction[2], -1.0);
  EXPECT_EQ(n.positionFactor, 7);
  EXPECT_EQ(ShAmbientLight().type, LightRecord::Ambient);
  EXPECT_EQ(ShAmbientLight().intensity, 0.1);
  const LightRecord d = ShDefaultSceneLight();
  EXPECT_EQ(d.direction[0], -0.42);
  EXPECT_EQ(d.direction[1], -0.35);
  EXPECT_EQ(d.direction[2], -0.84);
  EXPECT_EQ(d.type, LightRecord::Directional);
}

TEST(LightRecord, BlockRoundTrip) {
  std::string bytes = "head";
  ASSERT_TRUE(ShWriteLightBlock(LightSample(), bytes));
  // "head", the count, three records, then each name with a terminating zero (8 + 1, 7 + 1, 7 +
  // 1): 321 bytes. Counting "head" shows that the writer appends.
  EXPECT_EQ(bytes.size(), 4u + 4u + 3u * 96u + 9u + 8u + 8u);
  bytes += "tail";
  size_t pos = 4;
  std::vector<NamedLight> back;
  ASSERT_TRUE(ShReadLightBlock(bytes, pos, back));
  EXPECT_EQ(bytes.substr(pos), "tail");
  ASSERT_EQ(back.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back[i].name, LightSample()[i].name);
    EXPECT_TRUE(LightEq(back[i].record, LightSample()[i].record)) << i;
  }
  std::string empty;
  ASSERT_TRUE(ShWriteLightBlock({}, empty));
  pos = 0;
  // The list still holds three lights here, so a successful read must replace its content, not add
  // to it.
  ASSERT_TRUE(ShReadLightBlock(empty, pos, back));
  EXPECT_TRUE(back.empty());
}

TEST(LightRecord, MalformedBlocksAreRefusedWithoutChange) {
  std::string good;
  ASSERT_TRUE(ShWriteLightBlock(LightSample(), good));
  auto withCount = [&](int32_t c) {
    std::string s = good;
    std::memcpy(s.data(), &c, 4);
    return s;
  };
  std::string badType = good;
  const int32_t seven = 7;
  // Each name stands before its record: 4 for the count, 9 for "Ambiante" and its zero, 24 to the
  // type, so byte 37.
  std::memcpy(badType.data() + 4 + 9 + 24, &seven, 4);
  std::string longName;
  ASSERT_TRUE(ShWriteLightBlock({{std::string(999, 'n'), LightRecord()}}, longName));
  // The writer refuses 1000 characters, so the name is lengthened by hand, just after the count.
  std::string tooLong = longName;
  tooLong.insert(4, "n");
  struct Case {
    const char* what;
    std::string bytes;
    bool ok;
  } cases[] = {
      {"negative count", withCount(-1), false},
      {"count beyond the data", withCount(4), false},
      {"huge count", withCount(0x7FFFFFFF), false},
      {"fewer lights than the data", withCount(2), true},
      {"type outside 0..3", badType, false},
      {"999-character name", longName, true},
      {"1000-character name", tooLong, false},
  };
  for (const Case& c : cases) {
    std::vector<NamedLight> out = {{"keep", LightRecord()}};
    size_t pos = 0;
    EXPECT_EQ(ShReadLightBlock(c.bytes, pos, out), c.ok) << c.what;
    if (!c.ok) {
      EXPECT_EQ(pos, 0u) << c.what;
      ASSERT_EQ(out.size(), 1u) << c.what;
      EXPECT_EQ(out[0].name, "keep");
    }
  }
  EXPECT_FALSE(ShWriteLightBlock({{std::string(1000, 'n'), LightRecord()}}, longName));
}

TEST(LightRecord, EveryTruncationAndRandomFlipsOfABlock) {
  std::string good;
  ASSERT_TRUE(ShWriteLightBlock(LightSample(), good));
  // Stops one byte short of the full block. Even a cut within the padding that ends the last
  // record must be refused.
  for (size_t n = 0; n < good.size(); ++n) {
    std::vector<NamedLight> out;
    size_t pos = 0;
    EXPECT_FALSE(ShReadLightBlock(good.substr(0, n), pos, out)) << n;
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(pos, 0u);
  }
  std::mt19937 rng(99);
  for (int round = 0; round < 3000; ++round) {
    std::string bad = good;
    // One to three flips a round; the XOR value is 1 to 255, so no single flip leaves its byte
    // unchanged.
    for (int k = 0; k <= round % 3; ++k) bad[rng() % bad.size()] ^= char(1 + rng() % 255);
    std::vector<NamedLight> out;
    size_t pos = 0;
    if (ShReadLightBlock(bad, pos, out)) {
      EXPECT_LE(pos, bad.size());
      for (const NamedLight& l : out) EXPECT_TRUE(l.record.type >= 0 && l.record.type <= 3);
    } else {
      EXPECT_EQ(pos, 0u);
    }
  }
}

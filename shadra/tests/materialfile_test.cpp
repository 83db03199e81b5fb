/*
 * Checks the byte layout of a material file and how its reader and writer treat bad input.
 * ShMaterialToBytes and ShMaterialFromBytes work on strings in memory, and ShSaveMaterialFile and
 * ShLoadMaterialFile are tested on real files in a temporary folder. Layout tests compare with
 * bytes built by hand, while the others send a sample record through both directions. A refused
 * read must leave the record and the position as they were, and a refused save must leave the old
 * file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <random>

#include "shadra/dialogs/materialrecord.h"

namespace {

// Appends the bytes of each float as they lie in memory, so the expected data is in the byte order
// of the machine that runs the test.
std::string MatBytes(std::initializer_list<float> fs) {
  std::string s;
  for (float f : fs) s.append(reinterpret_cast<const char*>(&f), 4);
  return s;
}
std::string MatInt(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// A record with values unlike the defaults in most fields, so that a field lost or swapped on the
// way shows. Some maps stay unnamed to mix empty and filled names.
MaterialRecord MatSample() {
  MaterialRecord m;
  m.red = 0.2f;  // not a multiple of 1/255: the file keeps 51/255
  m.green = 0.6f;
  m.blue = 1.0f;
  m.colourMix = 35;
  m.diffuse = 0.7f;
  m.specular = 0.25f;
  m.specularExponent = 250;
  m.transparency = 0.1f;
  m.refractionIndex = 1.33f;
  m.reflection = 0.4f;
  m.envCoef = 0.8f;
  m.colourMap = "Wood\\Oak.bmp";
  m.bumpMap = "Hammered";
  m.envMap = "Sky";
  m.colourTiling = {-0.25f, 0.5f, 4.0f, 2.0f};
  m.bumpTiling = {0.0f, 0.0f, 8.0f, 8.0f};
  return m;
}

}  // namespace

TEST(MaterialFile, DefaultRecordIsTheDocumentedBytes) {
  std::string expect = "\xFF\xFF\xFF";
  // Added by push_back because a zero inside the literal would end it when converted to a string.
  // It is the fourth byte of the colour; the seven zeros after it are the ends of seven empty
  // names.
  expect.push_back('\0');
  expect.append(7, '\0');
  expect += MatBytes({0.45f}) + MatInt(0) + MatBytes({0.5f, 0.0f, 0.0f}) + MatInt(10) + MatBytes({1.0f, 1.0f});
  for (int i = 0; i < 6; ++i) expect += MatBytes({0.0f, 0.0f, 1.0f, 1.0f});
  std::string got;
  ASSERT_TRUE(ShMaterialToBytes(MaterialRecord(), got));
  // 4 bytes of colour, 7 name ends, 8 numbers of 4 bytes and 6 tilings of 16 bytes: 4 + 7 + 32 +
  // 96 = 139.
  EXPECT_EQ(got.size(), 139u);
  EXPECT_EQ(got, expect);
}

TEST(MaterialFile, NamesGoInTheirFileOrder) {
  MaterialRecord m;
  m.bumpMap = "b";
  m.diffuseMap = "d";
  m.reflectionMap = "r";
  m.specularMap = "s";
  m.colourMap = "c";
  m.transparencyMap = "t";
  m.envMap = "e";
  std::string got;
  ASSERT_TRUE(ShMaterialToBytes(m, got));
  // Starts after the 4 colour bytes. The length 14 is given because the text contains zeros: seven
  // letters, each with its end.
  EXPECT_EQ(got.substr(4, 14), std::string("b\0d\0r\0s\0c\0t\0e\0", 14));
  EXPECT_EQ(got.size(), 139u + 7u);
}

TEST(MaterialFile, ColourPacking) {
  struct Case {
    float r, g, b;
    uint32_t packed;
  } cases[] = {
      {1.0f, 1.0f, 1.0f, 0xFFFFFF}, {0.5f, 0.0f, 0.0f, 0x7F0000},  // truncation, not rounding
      {1.5f, -0.2f, 0.0f, 0xFF0000}, {0.0f, 0.0f, 2.0f, 0x0000FF},
      {NAN, 0.0f, 0.0f, 0x000000},   {0.0f, 1.0f / 255.0f, 0.0f, 0x000100},
  };
  for (const Case& c : cases) EXPECT_EQ(ShPackMaterialColour(c.r, c.g, c.b), c.packed) << c.r << " " << c.g;
  float r, g, b;
  ShUnpackMaterialColour(0x7F00FF, r, g, b);
  EXPECT_FLOAT_EQ(r, 127.0f / 255.0f);
  EXPECT_EQ(g, 0.0f);
  EXPECT_EQ(b, 1.0f);
}

// Loading and saving again gives the same bytes for every colour byte: the truncating multiply
// by 255 must undo the division for each of them.
TEST(MaterialFile, EveryColourByteSurvivesLoadAndSave) {
  for (uint32_t c = 0; c < 256; ++c) {
    std::string bytes;
    MaterialRecord m;
    // Red and blue count up while green counts down, so each channel meets all 256 values and a
    // mix-up of green with another shows: c = 3 gives 0x03FC03.
    ShUnpackMaterialColour(c << 16 | (255 - c) << 8 | c, m.red, m.green, m.blue);
    ASSERT_TRUE(ShMaterialToBytes(m, bytes));
    size_t pos = 0;
    MaterialRecord back;
    ASSERT_TRUE(ShMaterialFromBytes(bytes, pos, back));
    EXPECT_EQ(ShPackMaterialColour(back.red, back.green, back.blue), c << 16 | (255 - c) << 8 | c);
  }
}

TEST(MaterialFile, RecordRoundTripsThroughBytes) {
  const MaterialRecord m = MatSample();
  std::string bytes;
  ASSERT_TRUE(ShMaterialToBytes(m, bytes));
  size_t pos = 0;
  MaterialRecord back;
  ASSERT_TRUE(ShMaterialFromBytes(bytes, pos, back));
  EXPECT_EQ(pos, bytes.size());
  // The colour goes through one byte per channel; all else is kept exactly.
  EXPECT_FLOAT_EQ(back.red, 51.0f / 255.0f);
  // Red has been checked with a tolerance above; putting the original back lets == compare the
  // whole record.
  back.red = m.red;
  EXPECT_EQ(back, m);
  std::string again;
  ASSERT_TRUE(ShMaterialToBytes(back, again));
  MaterialRecord third;
  pos = 0;
  ASSERT_TRUE(ShMaterialFromBytes(again, pos, third));
  std::string fourth;
  ASSERT_TRUE(ShMaterialToBytes(third, fourth));
  // Once the colour has been cut to bytes, further loads and saves must not drift.
  EXPECT_EQ(fourth, again);
}

// A name may have 259 characters, 260 with its end. Both directions are held to this limit, at
// 259, just above it and far above it.
TEST(MaterialFile, NameLengthsAtTheReadersLimit) {
  for (size_t len : {size_t(259), size_t(260), size_t(5000)}) {
    MaterialRecord m;
    m.specularMap.assign(len, 'n');
    std::string bytes;
    const bool writable = ShMaterialToBytes(m, bytes);
    EXPECT_EQ(writable, len <= 259) << len;
    // A file written by another program with the long name must be refused, not overflow.
    std::string handmade = "\xFF\xFF\xFF";
    handmade.push_back('\0');
    handmade.append(3, '\0');
    handmade.append(len, 'n');
    // The specular name is fourth in file order: three empty names go before it, and these four
    // zeros are its own end and the three empty names after it. The 128 zeros that follow are the
    // numbers and tilings.
    handmade.append(4, '\0');
    handmade.append(128, '\0');
    size_t pos = 0;
    // Filled with the sample beforehand, so a refused read that had already written some fields
    // would be seen.
    MaterialRecord out = MatSample();
    EXPECT_EQ(ShMaterialFromBytes(handmade, pos, out), len <= 259) << len;
    if (len > 259) {
      EXPECT_EQ(out, MatSample());
      EXPECT_EQ(pos, 0u);
    } else {
      EXPECT_EQ(out.specularMap.size(), len);
    }
  }
  MaterialRecord zero;
  // A zero within a name would make the reader end it after "a" and take "b" for the next name, so
  // the writer must refuse it.
  zero.envMap = std::string("a\0b", 3);
  std::string bytes;
  EXPECT_FALSE(ShMaterialToBytes(zero, bytes));
}

// Tries all shorter lengths from 0 up, so the cut falls inside the colour, the names, the numbers
// and the tilings in turn.
TEST(MaterialFile, EveryTruncationIsRefusedAndChangesNothing) {
  std::string bytes;
  ASSERT_TRUE(ShMaterialToBytes(MatSample(), bytes));
  for (size_t n = 0; n < bytes.size(); ++n) {
    const std::string cut = bytes.substr(0, n);
    MaterialRecord out;
    size_t pos = 0;
    EXPECT_FALSE(ShMaterialFromBytes(cut, pos, out)) << n;
    EXPECT_EQ(out, MaterialRecord()) << n;
    EXPECT_EQ(pos, 0u);
  }
}

TEST(MaterialFile, RandomByteFlipsNeverReadPastTheData) {
  std::string bytes;
  ASSERT_TRUE(ShMaterialToBytes(MatSample(), bytes));
  // The fixed seed gives the same damage on each run, so a failure can be repeated.
  std::mt19937 rng(1234);
  for (int round = 0; round < 3000; ++round) {
    std::string bad = bytes;
    const int flips = 1 + round % 4;
    // The value for the XOR is from 1 to 255 and never 0, so each flip does change the byte it
    // hits.
    for (int k = 0; k < flips; ++k) bad[rng() % bad.size()] ^= char(1 + rng() % 255);
    MaterialRecord out;
    size_t pos = 0;
    if (ShMaterialFromBytes(bad, pos, out)) {
      EXPECT_LE(pos, bad.size());
      std::string again;
      // Damaged bytes may still form a valid record, so acceptance is no error; what is accepted
      // must then be writable again.
      EXPECT_TRUE(ShMaterialToBytes(out, again));
    } else {
      EXPECT_EQ(out, MaterialRecord());
    }
  }
}

TEST(MaterialFile, SaveAndLoadFiles) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = QDir(dir.path()).filePath("Oak.rxm").toStdString();
  ASSERT_TRUE(ShSaveMaterialFile(path, MatSample()));
  MaterialRecord back;
  ASSERT_TRUE(ShLoadMaterialFile(path, back));
  EXPECT_EQ(back.colourMap, "Wood\\Oak.bmp");
  EXPECT_EQ(back.colourTiling, MatSample().colourTiling);

  // Load of a missing or a cut file keeps the record it had.
  MaterialRecord keep = MatSample();
  EXPECT_FALSE(ShLoadMaterialFile(QDir(dir.path()).filePath("none.rxm").toStdString(), keep));
  EXPECT_EQ(keep, MatSample());
  {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Cuts the file below the 139 bytes that even a record without names needs. The block ends the
    // QFile's life, closing the file before it is loaded.
    ASSERT_TRUE(f.resize(100));
  }
  EXPECT_FALSE(ShLoadMaterialFile(path, keep));
  EXPECT_EQ(keep, MatSample());

  // A save that cannot be made says so and leaves what was there.
  ASSERT_TRUE(ShSaveMaterialFile(path, MaterialRecord()));
  MaterialRecord bad;
  bad.bumpMap.assign(400, 'x');
  EXPECT_FALSE(ShSaveMaterialFile(path, bad));
  EXPECT_FALSE(ShSaveMaterialFile(QDir(dir.path()).filePath("no/such/folder/a.rxm").toStdString(), MaterialRecord()));
  ASSERT_TRUE(ShLoadMaterialFile(path, back));
  EXPECT_EQ(back, MaterialRecord());
  // 139 is the size of the default record saved above, so the refused save has neither emptied nor
  // lengthened the file.
  EXPECT_EQ(QFileInfo(QString::fromStdString(path)).size(), 139);
}

// The section profile's control point and angles, its preview box, and the preset file: its
// layout, and a clean fall-back to the defaults for every damaged form of it.
#include "relief/dialogs/sectionpresets.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <vector>

namespace {

constexpr double kPresetDeg = 3.14159265358979323846 / 180.0;

// Gives the path of the preset file inside the directory, not the directory itself.
std::string PresetDir(const QTemporaryDir& dir) { return dir.path().toStdString() + "/PresetGalbe.adz"; }

std::vector<unsigned char> PresetBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Checks the index and, for each preset, the name, start angle and height. The values are compared
// exactly, since a refused read must give the very table that DefaultSectionPresets builds.
void ExpectDefaultPresets(const SectionPresetTable& t) {
  const SectionPresetTable d = DefaultSectionPresets();
  EXPECT_EQ(t.current, 0);
  for (int i = 0; i < SectionPresetTable::kCount; ++i) {
    EXPECT_STREQ(t.presets[i].name, d.presets[i].name);
    EXPECT_EQ(t.presets[i].startAngle, d.presets[i].startAngle);
    EXPECT_EQ(t.presets[i].height, d.presets[i].height);
  }
}

TEST(SectionPresets, DefaultsAndTheFileLayout) {
  const SectionPresetTable d = DefaultSectionPresets();
  // Start and end angle of each preset, in degrees; the table itself holds radians.
  const double angles[12][2] = {{30, 0}, {45, 0}, {60, 0}, {0, 30}, {0, 45}, {0, 60},
                                {0, 90}, {45, 0}, {45, 0}, {45, 0}, {45, 0}, {45, 0}};
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(std::string(d.presets[i].name), "Preset " + std::to_string(i));
    EXPECT_DOUBLE_EQ(d.presets[i].startAngle, angles[i][0] * kPresetDeg);
    EXPECT_DOUBLE_EQ(d.presets[i].endAngle, angles[i][1] * kPresetDeg);
    EXPECT_EQ(d.presets[i].zMin, 0.0);
    EXPECT_EQ(d.presets[i].width, 1.0);
    EXPECT_EQ(d.presets[i].height, 0.5);
  }

  QTemporaryDir dir;
  SectionPresetTable t = d;
  t.current = 3;
  SetSectionPresetName(t.presets[3], std::string(300, 'n'));
  t.presets[3].zMin = -0.25;
  ASSERT_TRUE(WriteSectionPresets(PresetDir(dir), t));
  const std::vector<unsigned char> bytes = PresetBytes(PresetDir(dir));
  ASSERT_EQ(bytes.size(), 3556u);
  // The index takes the first four bytes, lowest byte first.
  EXPECT_EQ(bytes[0], 3);
  // Record i starts at 4 + 296 * i, so this one is at 892. Within a record the name fills bytes 0
  // to 255, and five doubles follow: the angles at 256 and 264, Z min at 272, the width at 280 and
  // the height at 288.
  const unsigned char* record3 = bytes.data() + 4 + 3 * 296;
  EXPECT_EQ(record3[253], 'n');
  EXPECT_EQ(record3[254], 0);  // 254 characters kept
  double zMin = 0;
  // Copied out rather than read through a pointer, because the four-byte index leaves the doubles
  // off their eight-byte alignment: 892 + 272 = 1164.
  std::memcpy(&zMin, record3 + 272, 8);
  EXPECT_EQ(zMin, -0.25);
  double height = 0;
  // The height of the last preset, at 3548, is the last eight bytes of the file, which ties the
  // end of the layout down as well.
  std::memcpy(&height, bytes.data() + 4 + 11 * 296 + 288, 8);
  EXPECT_EQ(height, 0.5);

  SectionPresetTable back;
  ASSERT_TRUE(ReadSectionPresets(PresetDir(dir), back));
  EXPECT_EQ(back.current, 3);
  EXPECT_EQ(std::strlen(back.presets[3].name), 254u);
  EXPECT_EQ(back.presets[3].zMin, -0.25);
  EXPECT_STREQ(back.presets[4].name, "Preset 4");
}

TEST(SectionPresets, DamagedFilesGiveTheDefaults) {
  QTemporaryDir dir;
  SectionPresetTable t = DefaultSectionPresets();
  // An index other than 0, so that a read which kept the file's value could not pass for the
  // defaults.
  t.current = 5;
  ASSERT_TRUE(WriteSectionPresets(PresetDir(dir), t));
  const std::vector<unsigned char> good = PresetBytes(PresetDir(dir));
  SectionPresetTable read;
  // A missing file returns false and still fills the table, so a caller can use it whatever the
  // answer.
  EXPECT_FALSE(ReadSectionPresets(dir.path().toStdString() + "/none.adz", read));
  ExpectDefaultPresets(read);

  // One piece of damage: the bytes written over a good file from the offset on. Index 12 is one
  // past the last preset, four 0xff bytes are -1, and eight zero bytes are the double 0.0.
  struct Case {
    const char* what;
    size_t offset;
    std::vector<unsigned char> bytes;
  } const cases[] = {
      {"index 12", 0, {12, 0, 0, 0}},
      {"negative index", 0, {0xff, 0xff, 0xff, 0xff}},
      {"zero width", 4 + 2 * 296 + 280, std::vector<unsigned char>(8, 0)},
      {"no height", 4 + 7 * 296 + 288, std::vector<unsigned char>(8, 0)},
      {"NaN angle", 4 + 256, {0, 0, 0, 0, 0, 0, 0xf8, 0x7f}},
  };
  for (const Case& k : cases) {
    // Starts from the good bytes each time, so every case carries a single fault.
    std::vector<unsigned char> bytes = good;
    std::copy(k.bytes.begin(), k.bytes.end(), bytes.begin() + k.offset);
    EXPECT_FALSE(ParseSectionPresets(bytes.data(), bytes.size(), read)) << k.what;
    ExpectDefaultPresets(read);
  }
  // The length must match exactly; one byte too many is refused just like a missing one.
  std::vector<unsigned char> longer = good;
  longer.push_back(0);
  EXPECT_FALSE(ParseSectionPresets(longer.data(), longer.size(), read));
  {
    // The same extra byte, now appended to the file itself. The block closes the stream, so the
    // byte is written before the read.
    std::ofstream out(PresetDir(dir), std::ios::binary | std::ios::app);
    out.put(0);
  }
  EXPECT_FALSE(ReadSectionPresets(PresetDir(dir), read));

  // A name filling its 256 bytes without a NUL is cut at 254 characters.
  std::vector<unsigned char> unterminated = good;
  // Covers bytes 4 to 259, the whole name field of preset 0.
  std::fill(unterminated.begin() + 4, unterminated.begin() + 4 + 256, 'x');
  // This one is accepted and mended, not refused. It also shows that the rest of the good bytes
  // parse, so the refusals above come from the damage alone.
  ASSERT_TRUE(ParseSectionPresets(unterminated.data(), unterminated.size(), read));
  EXPECT_EQ(std::strlen(read.presets[0].name), 254u);
}

TEST(SectionPresets, EveryTruncationAndRandomFlipsReadCleanly) {
  SectionPresetTable t = DefaultSectionPresets();
  t.current = 9;
  QTemporaryDir dir;
  ASSERT_TRUE(WriteSectionPresets(PresetDir(dir), t));
  const std::vector<unsigned char> good = PresetBytes(PresetDir(dir));
  SectionPresetTable read;
  // Tries each length from 0 to 3555. The index in the file is 9, so a current of 0 shows that the
  // defaults replaced it, even where the cut comes after the index.
  for (size_t n = 0; n < good.size(); ++n) {
    ASSERT_FALSE(ParseSectionPresets(good.data(), n, read)) << n;
    ASSERT_EQ(read.current, 0) << n;
  }
  // A fixed seed gives the same sequence on every run, so the round number in a failure is enough
  // to repeat it.
  std::mt19937 random(20261220);
  for (int round = 0; round < 3000; ++round) {
    std::vector<unsigned char> bytes = good;
    const int flips = 1 + static_cast<int>(random() % 6);
    // The mask is 1 to 255, never 0, so each flip changes its byte, although two flips may fall on
    // the same one.
    for (int f = 0; f < flips; ++f) bytes[random() % bytes.size()] ^= static_cast<unsigned char>(1 + random() % 255);
    // Either answer is right, since a flip inside a name, for example, can leave a valid file.
    // What must hold in both cases is checked below: an index in range, names that end, finite
    // numbers, a positive width and a height that is not zero.
    const bool ok = ParseSectionPresets(bytes.data(), bytes.size(), read);
    ASSERT_TRUE(read.current >= 0 && read.current < 12) << round;
    for (const SectionPreset& p : read.presets) {
      ASSERT_LE(std::strlen(p.name), 254u) << round;
      ASSERT_TRUE(std::isfinite(p.startAngle) && std::isfinite(p.endAngle) && std::isfinite(p.zMin)) << round;
      ASSERT_TRUE(p.width > 0 && p.height != 0) << round;
    }
    if (!ok) ASSERT_EQ(read.current, 0) << round;
  }
}

// Takes degrees and leaves the control point unset; a test calls ControlFromAngles or sets the
// point itself before relying on it. The defaults give a box 1 wide and 0.5 high.
SectionProfile PresetProfile(double start, double end, double zMin = 0.0, double zMax = 0.5, double width = 1.0) {
  SectionProfile p;
  p.startAngle = start * kPresetDeg;
  p.endAngle = end * kPresetDeg;
  p.zMin = zMin;
  p.zMax = zMax;
  p.width = width;
  return p;
}

TEST(SectionProfile, ControlPointWhereTheTangentsMeet) {
  struct Case {
    double start, end;
    // The expected return value: true when the crossing of the tangents is used as it is, false
    // when another point had to take its place.
    bool kept;
    double x, z;
  } const cases[] = {
      {30, 0, true, 0.5 * std::sqrt(3.0), 0.5},  // on the Z max line
      {0, 90, true, 1.0, 0.0},                   // flat from the outline, vertical at the end
      {45, 45, false, 0.5, 0.25},                // parallel: the midpoint
      {-30, 0, false, 0.5, 0.25},                // meeting behind the start
      {0, 30, true, 1.0 - 0.5 / std::tan(30 * kPresetDeg), 0.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.start << " / " << k.end);
    SectionProfile p = PresetProfile(k.start, k.end);
    EXPECT_EQ(p.ControlFromAngles(), k.kept);
    EXPECT_NEAR(p.control[0], k.x, 1e-12);
    EXPECT_NEAR(p.control[1], k.z, 1e-12);
  }
  // Crossing above Z max is brought down onto it.
  SectionProfile steep = PresetProfile(60, -60);
  // The tangents cross at about x = 0.644, z = 1.116, well over the 0.5 of Z max. The false result
  // tells the caller that the angles no longer match the point.
  EXPECT_FALSE(steep.ControlFromAngles());
  EXPECT_NEAR(steep.control[1], 0.5, 1e-12);

  SectionProfile parallel = PresetProfile(45, 45);
  parallel.ControlFromAngles();
  // ControlFromAngles moves only the point, so the angles have to be derived in a second step: the
  // midpoint gives atan(0.25 / 0.5) at both ends.
  parallel.AnglesFromControl();
  EXPECT_NEAR(parallel.startAngle / kPresetDeg, 26.565051177, 1e-8);
  EXPECT_NEAR(parallel.endAngle / kPresetDeg, 26.565051177, 1e-8);
}

TEST(SectionProfile, ADraggedPointStaysInTheBoxAndTheAnglesFollow) {
  SectionProfile p = PresetProfile(30, 0);
  p.control = GxVector2(0.4, 0.9);
  p.KeepControlInBox();
  EXPECT_EQ(p.control[1], 0.5);
  EXPECT_EQ(p.control[0], 0.4);
  // KeepControlInBox brings the angles up to date itself, from the point after it was moved: the
  // height is 0.5 here, not 0.9.
  EXPECT_NEAR(p.startAngle, std::atan2(0.5, 0.4), 1e-15);
  EXPECT_NEAR(p.endAngle, 0.0, 1e-15);
  // Outside on both axes, so each coordinate is limited on its own and the point lands on the
  // start corner.
  p.control = GxVector2(-3.0, -1.0);
  p.KeepControlInBox();
  EXPECT_EQ(p.control[0], 0.0);
  EXPECT_EQ(p.control[1], 0.0);
}

TEST(SectionPreviewBox, SameScaleBothWaysAndZMinAtTheBottomWhenLower) {
  struct Case {
    double zMin, zMax, width;
    SectionPreviewBox box;
  } const cases[] = {
      {0.0, 0.25, 1.0, {0, 50, 200, 100}},  // a quarter as high as wide: 200 pixels wide, 50 high
      {0.0, 2.0, 1.0, {0, 0, 50, 100}},     // twice as high: the full height, 50 wide
      {0.25, 0.0, 1.0, {0, 50, 200, 100}},
      {0.0, 0.5, 1.0, {0, 0, 200, 100}},
  };
  for (const Case& k : cases) {
    SectionProfile p = PresetProfile(30, 0, k.zMin, k.zMax, k.width);
    // The smaller of the two scales wins. For a height of 0.25 that is min(200 / 1, 100 / 0.25) =
    // 200 pixels a unit, so 50 pixels high; for a height of 2 it is 50 pixels a unit. The box
    // stays against the left and bottom edges.
    const SectionPreviewBox box = SectionPreviewBox::Fit(200, 100, p);
    EXPECT_EQ(box.left, k.box.left);
    EXPECT_EQ(box.top, k.box.top);
    EXPECT_EQ(box.right, k.box.right);
    EXPECT_EQ(box.bottom, k.box.bottom);
  }
  SectionProfile rising = PresetProfile(30, 0, 0.0, 0.25);
  const SectionPreviewBox box = SectionPreviewBox::Fit(200, 100, rising);
  int px = 0, py = 0;
  box.ToPixels(GxVector2(0.0, 0.0), rising, px, py);
  EXPECT_EQ(py, 100);
  box.ToPixels(GxVector2(0.5, 0.25), rising, px, py);
  EXPECT_EQ(px, 100);
  EXPECT_EQ(py, 50);
  // The way back at 200 pixels a unit: 100 / 200 = 0.5 across, and (100 - 75) / 200 = 0.125 up
  // from the bottom edge.
  const GxVector2 back = box.ToProfile(100, 75, rising);
  EXPECT_DOUBLE_EQ(back[0], 0.5);
  EXPECT_DOUBLE_EQ(back[1], 0.125);

  SectionProfile falling = PresetProfile(30, 0, 0.25, 0.0);
  const SectionPreviewBox down = SectionPreviewBox::Fit(200, 100, falling);
  down.ToPixels(GxVector2(0.0, 0.25), falling, px, py);
  EXPECT_EQ(py, 50);  // Z min, the higher height, on the top edge
  // With Z min above Z max the picture keeps the greater height on top, so the bottom edge is Z
  // max, 0.
  EXPECT_DOUBLE_EQ(down.ToProfile(0, 100, falling)[1], 0.0);

  QImage picture(200, 100, QImage::Format_RGB32);
  // Needed before Draw, since PresetProfile sets no control point. With this lower box it lies at
  // x = 0.433 on the Z max line.
  rising.ControlFromAngles();
  box.Draw(picture, rising);
  // Above the box, whose top edge is at 50, so this is plain background.
  EXPECT_EQ(picture.pixel(150, 20), qRgb(255, 255, 255));
  int cx = 0, cy = 0;
  box.ToPixels(rising.control, rising, cx, cy);
  EXPECT_EQ(picture.pixel(cx, cy + 4), qRgb(255, 0, 0));  // the circle round the control point
  // The curve crosses the middle column once, between the two heights' lines.
  int black = 0;
  // Counts only below row 50, which keeps the Z max line out of the sum; the Z min line, at row
  // 100, is already outside the picture.
  for (int y = 0; y < 100; ++y) black += picture.pixel(100, y) == qRgb(0, 0, 0) && y > 50;
  EXPECT_GE(black, 1);
  EXPECT_LE(black, 3);
}

}  // namespace

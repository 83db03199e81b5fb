// The laser dialect's arithmetic without a run: range splitting, the five-byte records and their
// names, the FOBA program names and the reduction of rotary moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foba.h"
#include "laserdialect.h"

namespace {

// The moves a relative move of (dx, dy) is cut into.
std::vector<std::pair<long, long>> Steps(long dx, long dy) {
  long sx = 0, sy = 0;
  const int n = LaserSplit(dx, dy, &sx, &sy);
  std::vector<std::pair<long, long>> steps(static_cast<size_t>(n - 1), {sx, sy});
  steps.push_back({dx - (n - 1) * sx, dy - (n - 1) * sy});
  return steps;
}

TEST(LaserSplit, MovesBeyondTheRangeAreCutIntoEqualStepsAndTheRest) {
  using S = std::vector<std::pair<long, long>>;
  const struct {
    long dx, dy;
    S steps;
  } cases[] = {
      {70000, 0, {{23333, 0}, {23333, 0}, {23334, 0}}},
      {40000, 0, {{20000, 0}, {20000, 0}}},
      {100, 40000, {{50, 20000}, {50, 20000}}},
      {32765, -32765, {{32765, -32765}}},             // the range's edge is one step
      {32766, 0, {{16383, 0}, {16383, 0}}},           // just beyond: at least two
      {-70000, 5, {{-23333, 1}, {-23333, 1}, {-23334, 3}}},
      {0, 0, {{0, 0}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Steps(c.dx, c.dy), c.steps) << c.dx << "," << c.dy;
}

TEST(LaserRecord, FiveLittleEndianBytesAndTheDumpNames) {
  unsigned char b[5];
  LaserRecordBytes(kLaserJA, 1000, 1000, b);
  EXPECT_EQ(std::vector<unsigned char>(b, b + 5), (std::vector<unsigned char>{0x01, 0xE8, 0x03, 0xE8, 0x03}));
  LaserRecordBytes(kLaserMR, -1000, 0, b);
  EXPECT_EQ(std::vector<unsigned char>(b, b + 5), (std::vector<unsigned char>{0x04, 0x18, 0xFC, 0x00, 0x00}));
  const struct {
    int code;
    const char* name;
  } names[] = {{1, "JA"},      {2, "JR"},  {3, "MA"},  {4, "MR"},      {17, "CCW"},
               {18, "CW "},    {19, "CENTER"}, {32, "SP"}, {76, "EL"}, {5, "UNKNOWN"}};
  for (const auto& n : names) EXPECT_STREQ(LaserCodeName(n.code), n.name) << n.code;
}

TEST(FobaNaming, FolderDriveExtensionPrefixAndSuffix) {
  const struct {
    int only, keepExt, drive;
    const char *prefix, *suffix, *name;
    int open;
    const char* expected;
  } cases[] = {
      {0, 0, 1, "", "", "C:\\JOBS\\PLATE.001", 1, "JOBS\\PLATE"},
      {1, 0, 1, "", "", "C:\\JOBS\\PLATE.001", 1, "PLATE"},
      {0, 1, 0, "", "", "C:\\JOBS\\PLATE.001", 1, "C:\\JOBS\\PLATE.001"},
      {1, 0, 0, "P_", "_S", "/tmp/out/PLATE.U03", 1, "P_PLATE_S"},
      {0, 0, 0, "", "", ".hidden", 1, ".hidden"},             // a leading dot is not an extension
      {0, 0, 0, "", "", "/tmp/job.d/PLATE", 1, "/tmp/job.d/PLATE"},  // a folder's dot is not either
      {1, 0, 0, "", "", "OUTPUT", 0, "OUTPUT"},
  };
  for (const auto& c : cases) {
    FobaState f;
    FobaInit(&f);
    f.onlyPcrName = c.only;
    f.keepExt = c.keepExt;
    f.supprDrive = c.drive;
    std::snprintf(f.prefix, sizeof f.prefix, "%s", c.prefix);
    std::snprintf(f.suffix, sizeof f.suffix, "%s", c.suffix);
    char out[kFobaPathSize];
    FobaApplyNaming(&f, c.name, c.open, out, sizeof out);
    EXPECT_STREQ(out, c.expected) << c.name;
  }
}

TEST(FobaAxis, RotaryMovesAreReducedToHalfATurnEitherWay) {
  const struct {
    double in, out;
  } cases[] = {{360, 0}, {270, -90}, {-270, 90}, {180, 180}, {-180, 180}, {540, 180}, {10, 10}, {-725, -5}};
  for (const auto& c : cases) EXPECT_NEAR(FobaReduceDegrees(c.in), c.out, 1e-9) << c.in;
}

}  // namespace

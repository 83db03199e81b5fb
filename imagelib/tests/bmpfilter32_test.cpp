// Colour corrections, 3 x 3 filters and the edge detector of 32-bit images on small pictures
// whose results are worked by hand.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imagelib/bmp.h"
#include "imagelib/bmpkernels.h"

namespace {
Bmp32 Picture(int w, int h, const std::function<int(int, int)>& colour) {
  Bmp32 image(w, h, 0.001 * w, 0.001 * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.SetPixel(x, y, colour(x, y));
  return image;
}

Bmp32 Uniform(int w, int h, int colour) {
  return Picture(w, h, [colour](int, int) { return colour; });
}

std::vector<int> Row(const Bmp& image, int y) {
  std::vector<int> row;
  for (int x = 0; x < image.GetWidth(); ++x) row.push_back(image.GetPixel(x, y));
  return row;
}

std::unique_ptr<Bmp> Own(Bmp* image) { return std::unique_ptr<Bmp>(image); }
}  // namespace

TEST(Bmp32AdjustTest, ChannelGains) {
  struct Case {
    int r, g, b, before, after;
  } cases[] = {
      {0, 0, 0, 0x1E3C5A, 0x1E3C5A},
      {100, 0, 0, 0x64C800, 0xC8C800},       // red doubled
      {100, 0, 0, 0xC80000, 0xFF0000},       // doubled red stops at 255
      {-100, -100, -100, 0xFFFFFF, 0x000000},
      {-50, 50, -150, 0x64C864, 0x32FF00},   // below -100 % clears the channel
  };
  for (const Case& c : cases) {
    Bmp32 image = Uniform(2, 1, c.before);
    image.AdjustRGB(c.r, c.g, c.b);
    EXPECT_EQ(Row(image, 0), std::vector<int>(2, c.after)) << c.r << " " << c.g << " " << c.b;
  }
}

TEST(Bmp32AdjustTest, HueBeyondTheCircleStopsAt359) {
  // Hue 200 degrees at full saturation and value; +100 % makes it 400, which becomes 359.
  Bmp32 image = Uniform(1, 1, 0x00AAFF);
  image.AdjustHSV(100, 0, 0);
  EXPECT_EQ(image.GetPixel(0, 0), 0xFF0004);
  // Value halved, saturation kept.
  Bmp32 half = Uniform(1, 1, 0xFF0000);
  half.AdjustHSV(0, 0, -50);
  EXPECT_EQ(half.GetPixel(0, 0), 0x7F0000);
}

TEST(Bmp32AdjustTest, ContrastAboutTheMeanColour) {
  // Two pixels, red 100 and 200 (mean 150), green 0 and 50 (mean 25), blue 255 (mean 255).
  const int left = 0x6400FF, right = 0xC832FF;
  struct Case {
    int a, b, left, right;
  } cases[] = {
      {0, 0, left, right},                    // unchanged
      {0, -255, 0x9619FF, 0x9619FF},          // every pixel the mean colour
      {10, 0, 0x6E0AFF, 0xD23CFF},            // brightness; blue stops at 255
      {0, 255, 0x3200FF, 0xFA4BFF},           // distances doubled: red 50, 250; green -25 -> 0, 75
  };
  for (const Case& c : cases) {
    Bmp32 image = Picture(2, 1, [&](int x, int) { return x ? right : left; });
    image.Contrast(c.a, c.b);
    EXPECT_EQ(Row(image, 0), (std::vector<int>{c.left, c.right})) << c.a << " " << c.b;
  }
}

TEST(Bmp32AdjustTest, NegativeKeepsTheMarkByte) {
  Bmp32 image = Picture(2, 1, [](int x, int) { return x ? 0x0A123456 : 0x00FF8000; });
  image.Negative();
  EXPECT_EQ(static_cast<unsigned>(image.GetPixel(0, 0)), 0x00007FFFu);
  EXPECT_EQ(static_cast<unsigned>(image.GetPixel(1, 0)), 0x0AEDCBA9u);
}

TEST(Bmp32FilterTest, SharpenKeepsAUniformInteriorAndBrightensTheBorder) {
  // Inside, 5v - 4v = v; an edge pixel misses one tap (2v), a corner two (3v), before limiting.
  struct Case {
    int v, corner, edge;
  } cases[] = {{60, 180, 120}, {100, 255, 200}};
  for (const Case& c : cases) {
    const Bmp32 image = Uniform(4, 4, c.v * 0x010101);
    auto out = Own(image.FilterClamp(kernelSharpen5));
    ASSERT_TRUE(out);
    const int corner = c.corner * 0x010101, edge = c.edge * 0x010101, inside = c.v * 0x010101;
    EXPECT_EQ(Row(*out, 0), (std::vector<int>{corner, edge, edge, corner})) << c.v;
    EXPECT_EQ(Row(*out, 1), (std::vector<int>{edge, inside, inside, edge})) << c.v;
  }
}

TEST(Bmp32FilterTest, DivideWrapsWhereDivideClampLimits) {
  // One pixel of 100 in a black 3 x 3 picture under the 4-neighbour Laplacian: the centre sums
  // to -400, which keeps its low byte (112) when divided without limits.
  const Bmp32 image = Picture(3, 3, [](int x, int y) { return x == 1 && y == 1 ? 100 : 0; });
  auto wrapped = Own(image.FilterDivide(kernelLaplace4, 1));
  auto limited = Own(image.FilterDivideClamp(kernelLaplace4, 1));
  auto halved = Own(image.FilterDivideClamp(kernelLaplace4, -2));
  ASSERT_TRUE(wrapped && limited && halved);
  EXPECT_EQ(Row(*wrapped, 1), (std::vector<int>{100, 112, 100}));
  EXPECT_EQ(Row(*wrapped, 0), (std::vector<int>{0, 100, 0}));
  EXPECT_EQ(Row(*limited, 1), (std::vector<int>{100, 0, 100}));
  EXPECT_EQ(Row(*halved, 1), (std::vector<int>{0, 200, 0}));  // -400 / -2, the neighbours -50 -> 0

  // The box smoothing spreads one pixel of 90 per channel evenly: 10 everywhere.
  const Bmp32 dot = Picture(3, 3, [](int x, int y) { return x == 1 && y == 1 ? 0x5A5A5A : 0; });
  auto smooth = Own(dot.FilterDivide(kernelBox, 9));
  ASSERT_TRUE(smooth);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(Row(*smooth, y), std::vector<int>(3, 0x0A0A0A)) << y;

  EXPECT_EQ(image.FilterDivide(kernelBox, 0), nullptr);
  EXPECT_EQ(image.FilterDivideClamp(kernelBox, 0), nullptr);
}

TEST(Bmp32FilterTest, NormaliseIsDrivenByTheBorderOfAUniformPicture) {
  // 8-neighbour Laplacian of a uniform v: 0 inside, -3v on an edge, -5v at a corner; the
  // stretch runs from -5v to 0 per channel.
  const Bmp32 image = Uniform(4, 4, 0x3C0000 | 0x000050);
  auto out = Own(image.FilterNormalise(kernelLaplace8));
  ASSERT_TRUE(out);
  const int corner = 0, edge = 102 << 16 | 102, inside = 255 << 16 | 255;  // green is flat: 0
  EXPECT_EQ(Row(*out, 0), (std::vector<int>{corner, edge, edge, corner}));
  EXPECT_EQ(Row(*out, 2), (std::vector<int>{edge, inside, inside, edge}));
}

TEST(Bmp32FilterTest, GradientModes) {
  // One row 0, 0, 100, 100: the Sobel x sums are 0, 200, 200, -200 and the y sums 0, as the
  // rows above and below are missing.
  const Bmp32 image = Picture(4, 1, [](int x, int) { return x >= 2 ? 0x646464 : 0; });
  auto magnitude = Own(image.FilterGradient(kernelSobelX, kernelSobelY, 1));
  auto mean = Own(image.FilterGradient(kernelSobelX, kernelSobelY, 0));
  ASSERT_TRUE(magnitude && mean);
  const int w = 0xFFFFFF;
  EXPECT_EQ(Row(*magnitude, 0), (std::vector<int>{0, w, w, w}));                 // 0, 200, 200, 200
  EXPECT_EQ(Row(*mean, 0), (std::vector<int>{127 * 0x010101, w, w, 0}));         // 0, 100, 100, -100
}

TEST(Bmp32FilterTest, FiltersMakeNewImagesAndLeaveTheSourceAlone) {
  const Bmp32 image = Picture(5, 4, [](int x, int y) { return (x * 40) << 16 | (y * 60) << 8 | (x * y * 10); });
  const Bmp32 before(image);
  const int live = Bmp::GetLiveCount();
  const std::function<Bmp*()> filters[] = {
      [&] { return image.FilterDivide(kernelBox, 9); },
      [&] { return image.FilterNormalise(kernelLaplace4); },
      [&] { return image.FilterGradient(kernelPrewittX, kernelPrewittY, 1); },
      [&] { return image.FilterDivideClamp(kernelSharpen10, 2); },
      [&] { return image.FilterClamp(kernelSharpen5); },
  };
  for (const auto& filter : filters) {
    auto out = Own(filter());
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetKind(), Bmp::kTrueColour);
    EXPECT_EQ(out->GetWidth(), 5);
    EXPECT_EQ(out->GetHeight(), 4);
    EXPECT_DOUBLE_EQ(out->GetPhysicalWidth(), image.GetPhysicalWidth());
  }
  EXPECT_EQ(Bmp::GetLiveCount(), live);
  for (int y = 0; y < 4; ++y) EXPECT_EQ(Row(image, y), Row(before, y));
}

namespace {
// Top row first; '#' white, '.' black, '?' anything else.
std::vector<std::string> Marks(const Bmp32& image) {
  std::vector<std::string> rows;
  for (int y = image.GetHeight() - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < image.GetWidth(); ++x) {
      const int p = image.GetPixel(x, y);
      row += p == 0xFFFFFF ? '#' : p == 0 ? '.' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}
}  // namespace

TEST(Bmp32EdgeTest, ASquareGivesAThinClosedOutline) {
  // A white 4 x 4 square on black, away from the border so that the taps outside the picture
  // (black) change nothing: the outline is the ring of the square's own boundary pixels.
  Bmp32 image = Picture(12, 12, [](int x, int y) { return x >= 4 && x <= 7 && y >= 4 && y <= 7 ? 0xFFFFFF : 0; });
  image.DetectEdges();
  const std::vector<std::string> expected = {
      "............", "............", "............", "............",
      "....####....", "....#..#....", "....#..#....", "....####....",
      "............", "............", "............", "............",
  };
  EXPECT_EQ(Marks(image), expected);
}

TEST(Bmp32EdgeTest, ADiscGivesAClosedRing) {
  // The outline of a disc turns through every gradient direction: it has no loose end (each
  // white pixel has two white neighbours at least) and shuts the centre off from the border.
  Bmp32 image =
      Picture(14, 14, [](int x, int y) { return (x - 7) * (x - 7) + (y - 7) * (y - 7) <= 12 ? 0xFFFFFF : 0; });
  image.DetectEdges();
  auto white = [&](int x, int y) { return image.IsInside(x, y) && image.GetPixel(x, y) == 0xFFFFFF; };
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 14; ++x) {
      if (!white(x, y)) continue;
      int neighbours = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) neighbours += (dx || dy) && white(x + dx, y + dy);
      EXPECT_GE(neighbours, 2) << x << "," << y;
    }
  // Four-connected walk from the centre through black pixels never reaches the border.
  std::vector<char> seen(14 * 14, 0);
  std::vector<std::pair<int, int>> stack = {{7, 7}};
  ASSERT_FALSE(white(7, 7));
  bool escaped = false;
  while (!stack.empty()) {
    const auto [x, y] = stack.back();
    stack.pop_back();
    if (!image.IsInside(x, y) || white(x, y) || seen[y * 14 + x]) continue;
    seen[y * 14 + x] = 1;
    escaped |= x == 0 || y == 0 || x == 13 || y == 13;
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
      stack.push_back({x + dx, y + dy});
  }
  EXPECT_FALSE(escaped);
  // Thin on the diagonals too: thinning across the wrong diagonal keeps the corners thick.
  const std::vector<std::string> expected = {
      "..............", "..............", ".......#......", ".....#####....", "....##...##...",
      "....#.....#...", "...##.....##..", "....#.....#...", "....##...##...", ".....#####....",
      ".......#......", "..............", "..............", "..............",
  };
  EXPECT_EQ(Marks(image), expected);
}

TEST(Bmp32EdgeTest, FlatAndFaintPicturesHaveNoEdgesInTheirFlatParts) {
  // A uniform picture has no gradient: the interior turns black and the border keeps its colour.
  Bmp32 flat = Uniform(6, 5, 0x336699);
  flat.DetectEdges();
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool border = x == 0 || y == 0 || x == 5 || y == 4;
      EXPECT_EQ(flat.GetPixel(x, y), border ? 0x336699 : 0) << x << "," << y;
    }
  // A step of 2 grey levels: every gradient is below 4, so a threshold taken from the mean
  // magnitude would be 0 and would whiten the flat parts too.
  Bmp32 faint = Picture(12, 12, [](int x, int) { return x >= 6 ? 0x020202 : 0; });
  faint.DetectEdges();
  for (int y = 1; y < 11; ++y)
    for (int x = 1; x < 3; ++x) EXPECT_EQ(faint.GetPixel(x, y), 0) << x << "," << y;
  // A picture without an interior is left as it is.
  Bmp32 thin = Picture(2, 5, [](int x, int y) { return x * 0xFFFFFF + y; });
  const Bmp32 before(thin);
  thin.DetectEdges();
  for (int y = 0; y < 5; ++y) EXPECT_EQ(Row(thin, y), Row(before, y));
}

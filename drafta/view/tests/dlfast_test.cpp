// Display-list playback of thin solid lines, which the device context draws straight into the
// picture: the pixels of sloped lines, erasing them, and a deferred replay clipped to an update
// region of many rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "dltest.h"

namespace {

struct Lcg {
  uint64_t s = 0x2545F4914F6CDD1DULL;
  int Next(int n) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return int((s >> 33) % uint64_t(n));
  }
};

void DrawObject(CDisplayList& dl, CObDrafta* object, COLORREF colour, const std::vector<POINT>& pts) {
  dl.BeginObject(nullptr, object, 1);
  dl.SetPen(PS_SOLID, 0, colour);
  dl.BeginShape();
  dl.PolylineStart();
  for (const POINT& p : pts) dl.PolylinePoint(p.x, p.y);
  dl.PolylineEnd();
  dl.EndShapeOutline();
  dl.EndObject(nullptr, object);
}

std::set<std::pair<int, int>> InColour(const QImage& img, COLORREF colour) {
  std::set<std::pair<int, int>> s;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (PixelAt(img, x, y) == colour) s.insert({x, y});
  return s;
}

}  // namespace

// A sloped segment sets the pixel nearest the line in each column, the same ones both ways but for
// the end left unset.
TEST(DisplayListThinLines, SlopedSegmentPixelsBothWays) {
  const std::set<std::pair<int, int>> middle = {{3, 2}, {4, 3}, {5, 3}, {6, 4}, {7, 4}, {8, 5}};
  struct Case {
    POINT a, b;
  } cases[] = {{{2, 2}, {9, 5}}, {{9, 5}, {2, 2}}};
  for (const Case& c : cases) {
    QImage img = Picture(16, 12);
    CDC dc(&img);
    CDisplayList dl;
    NamedLeaf leaf("a");
    dl.AttachDC(&dc);
    DrawObject(dl, &leaf, kRed, {c.a, c.b});
    dl.DetachDC();
    std::set<std::pair<int, int>> want = middle;
    want.insert({c.a.x, c.a.y});
    EXPECT_EQ(InColour(img, kRed), want) << "from " << c.a.x << "," << c.a.y;
  }
}

// Erasing draws the object again in the background colour: every one of its pixels goes, crossings
// with the object left included, and nothing else.
TEST(DisplayListThinLines, ErasingSlopedObjectsLeavesNoPixel) {
  QImage img = Picture(40, 30);
  CDC dc(&img);
  CDisplayList dl;
  NamedLeaf a("a"), b("b");
  dl.AttachDC(&dc);
  DrawObject(dl, &a, kRed, {{1, 2}, {37, 27}, {30, 3}, {2, 20}});
  const auto red = InColour(img, kRed);
  DrawObject(dl, &b, kBlue, {{35, 1}, {3, 25}, {20, 28}, {39, 9}});
  dl.EraseObject(&b);
  dl.DetachDC();
  EXPECT_EQ(CountColour(img, kBlue), 0);
  const auto left = InColour(img, kRed);
  EXPECT_LT(left.size(), red.size()) << "the crossings went with the erased object";
  for (const auto& p : left) EXPECT_TRUE(red.count(p));
  EXPECT_EQ(int(left.size()) + CountColour(img, kWhite), 40 * 30);
}

// Deferred: the update region is the union of the objects' boxes (many rectangles), the list is
// replayed clipped to it, and the picture is the one immediate playback draws.
TEST(DisplayListThinLines, DeferredReplayClippedToManyRectanglesMatchesImmediate) {
  constexpr int W = 96, H = 64;
  Lcg r;
  std::vector<std::vector<POINT>> lines;
  std::vector<COLORREF> colours;
  for (int o = 0; o < 40; ++o) {
    std::vector<POINT> pts{{r.Next(W), r.Next(H)}};
    for (int k = 0; k < 4; ++k)
      pts.push_back({std::clamp(pts.back().x + r.Next(21) - 10, -3, W + 2),
                     std::clamp(pts.back().y + r.Next(21) - 10, -3, H + 2)});
    lines.push_back(pts);
    colours.push_back(RGB(r.Next(200), r.Next(200), r.Next(200)));
  }
  std::vector<std::unique_ptr<NamedLeaf>> objects;
  for (size_t o = 0; o < lines.size(); ++o) objects.push_back(std::make_unique<NamedLeaf>("o"));
  auto draw = [&](int mode) {
    QImage img = Picture(W, H);
    CDC dc(&img);
    CDisplayList dl;
    dl.SetDeviceRect(0, 0, W, H);
    dl.SetReplayMode(mode);
    dl.AttachDC(&dc);
    for (size_t o = 0; o < lines.size(); ++o) DrawObject(dl, objects[o].get(), colours[o], lines[o]);
    dl.DetachDC();
    return img;
  };
  const QImage immediate = draw(1), deferred = draw(2);
  EXPECT_GT(CountDifferent(immediate, Picture(W, H)), 300);
  EXPECT_EQ(CountDifferent(deferred, immediate), 0);
}

// Height-carrying polygons: the vertex arrays' growth and the clip to the image rectangle.
#include "relief/raster/bmppolygonz.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "imagelib/bmpfloat.h"

namespace {

using HeightVertices = std::vector<std::tuple<int, int, float>>;

BmpPolygonZ HeightPolygon(const HeightVertices& vertices) {
  BmpPolygonZ polygon;
  for (const auto& [x, y, z] : vertices) polygon.Append({x, y, z});
  return polygon;
}

HeightVertices HeightVerticesOf(const BmpPolygonZ& polygon) {
  HeightVertices out;
  for (int i = 0; i < polygon.GetCount(); ++i) out.emplace_back(polygon[i].x, polygon[i].y, polygon[i].z);
  return out;
}

HeightVertices ClipHeights(const HeightVertices& vertices, int width, int height) {
  BmpPolygonZ out;
  return HeightVerticesOf(ClipPolygonZ(out, HeightPolygon(vertices), static_cast<uint16_t>(width), static_cast<uint16_t>(height)));
}

TEST(BmpPolygonZTest, DefaultArrayGrowsAtItsTenthPoint) {
  BmpPointZArray array;
  EXPECT_EQ(array.GetCapacity(), 10);
  for (int i = 0; i < 9; ++i) array.Append({i, i, 0.5f * i});
  EXPECT_EQ(array.GetCapacity(), 10);
  array.Append({9, 9, 4.5f});
  EXPECT_EQ(array.GetCapacity(), 20);
  EXPECT_EQ(array.GetGrowth(), 20);
  EXPECT_EQ(array[9].z, 4.5f);
  BmpPointZArray copy(2, 5);
  copy = array;  // too small: count + the other's growth
  EXPECT_EQ(copy.GetCount(), 10);
  EXPECT_EQ(copy.GetCapacity(), 30);
  EXPECT_EQ(copy[3].x, 3);
}

TEST(BmpPolygonZTest, ClipKeepsWhatIsInsideAndCutsOnTheBorders) {
  struct Case {
    const char* name;
    HeightVertices polygon;
    int width, height;
    HeightVertices expected;
  } cases[] = {
      {"inside, vertex for vertex", {{1, 1, 2}, {8, 2, 3}, {5, 9, 4}}, 10, 10, {{1, 1, 2}, {8, 2, 3}, {5, 9, 4}}},
      {"empty", {}, 10, 10, {}},
      // Row height - 1 is inside, row height is cut back onto it.
      {"last row inside", {{2, 0, 0}, {6, 0, 0}, {6, 9, 9}}, 10, 10, {{2, 0, 0}, {6, 0, 0}, {6, 9, 9}}},
      {"row at the height", {{0, 0, 0}, {0, 20, 20}, {20, 0, 0}}, 30, 10, {{0, 0, 0}, {0, 9, 9}, {11, 9, 9}, {20, 0, 0}}},
      // The edge (-4, 10, 0) to (4, 10, 8) crosses column 0 at height 4.
      {"height at the cut", {{-4, 10, 0}, {4, 10, 8}, {4, 14, 8}}, 20, 20, {{0, 10, 4}, {4, 10, 8}, {4, 14, 8}, {0, 12, 4}}},
      // From (30, -3) the cuts on row 0 lie 8.7 and -8.7 columns away: 38 and 22.
      {"truncation toward zero", {{30, -3, 0}, {59, 7, 10}, {1, 7, 10}}, 100, 100,
       {{38, 0, 3}, {59, 7, 10}, {1, 7, 10}, {22, 0, 3}}},
      // An edge across the whole band of columns adds both its cuts.
      {"across the band", {{-5, 2, 0}, {15, 2, 20}, {5, 8, 0}}, 10, 10,
       {{0, 2, 5}, {9, 2, 14}, {9, 5, 8}, {5, 8, 0}, {0, 5, 0}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ClipHeights(c.polygon, c.width, c.height), c.expected) << c.name;
}

TEST(BmpPolygonZTest, FillTakesTheClippedPolygon) {
  BmpFloat image(10, 10, 0.01, 0.01);
  for (int y = 0; y < 10; ++y) image.HLineValue(0, 9, y, -1.0f);
  BmpPolygonZ polygon = HeightPolygon({{-10, 2, 0}, {20, 2, 30}, {20, 6, 30}, {-10, 6, 0}});
  image.FillPolygonZ(polygon);
  EXPECT_EQ(HeightVerticesOf(polygon), (HeightVertices{{0, 2, 10}, {9, 2, 19}, {9, 6, 19}, {0, 6, 10}}));
  for (int x = 0; x < 10; ++x) EXPECT_FLOAT_EQ(image.GetValue(x, 4), 10.0f + x) << x;
  EXPECT_EQ(image.GetValue(4, 7), -1.0f);
}

}  // namespace

// Shared by the tests of the file-based font engines: a private installation root with its
// profile, files written byte by byte, and a curve read back as plain points.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "shell/tests/shelltestroot.h"
#include "text/fontengine.h"

namespace enginetest {

// A private folder that is also the installation root, with the program's profile in CONFIG.
class TempRoot {
 private:
  ShellTestRoot root_;  // made first: the names below are taken from it

 public:
  std::string dir = root_.path();
  std::string profile = root_.file("CONFIG/DRAFTA.INI");
};

// A test of a font family's listing: the font list is empty before and after.
class FontListTest : public ::testing::Test {
 protected:
  void SetUp() override { FontsExit(); }
  void TearDown() override { FontsExit(); }
  TempRoot root;
};

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// A folder made under dir whose path, followed by "/" and file, is `size` bytes long (a font
// record keeps 259 bytes of a path).
inline std::string FolderForPathSize(const std::string& dir, const std::string& file, size_t size) {
  std::string folder = dir;
  folder.append("/").append(200, 'd').append("/");
  folder.append(size - 1 - file.size() - folder.size(), 'e');
  std::filesystem::create_directories(folder);
  return folder;
}

// One control point of a contour: cartesian x, y, its weight, on the curve or not.
struct Pt {
  double x, y, w;
  bool on;
};

inline std::vector<std::vector<Pt>> Contours(CCourbe& curve) {
  std::vector<std::vector<Pt>> out;
  for (int i = 0; i < curve.GetChildCount(); ++i) {
    CContour* c = curve.GetContour(i);
    if (!c) continue;
    std::vector<Pt> pts;
    const CPtCtrArray& points = c->GetPointArray();
    for (int j = 0; j < points.GetSize(); ++j) {
      const CPtCtr4D* p = points[j];
      pts.push_back(Pt{p->GetX(), p->GetY(), p->GetW(), p->IsOnCurve()});
    }
    out.push_back(pts);
  }
  return out;
}

inline void ExpectPointNear(const Pt& p, double x, double y, double w, double tolerance) {
  EXPECT_NEAR(p.x, x, tolerance);
  EXPECT_NEAR(p.y, y, tolerance);
  EXPECT_NEAR(p.w, w, tolerance);
}

inline const CGlyphTransform kIdentity(1, 0, 0, 0, 1, 0);

// A test of one engine record on a font file written by the test: the outline of a code read back.
template <class Engine>
class EngineTest : public ::testing::Test {
 protected:
  std::vector<std::vector<Pt>> Outline(int code, const CGlyphTransform& t = kIdentity) {
    curve.DeleteAllContours();
    engine.GetGlyphOutline(code, t, &curve);
    return Contours(curve);
  }

  TempRoot root;
  std::string path;
  Engine engine;
  CCourbe curve;
};

// The rectangle of a missing glyph, through t, as the only contour of the curve.
inline void ExpectPlaceholder(CCourbe& curve, const CGlyphTransform& t) {
  const auto cs = Contours(curve);
  ASSERT_EQ(cs.size(), 1u);
  ASSERT_EQ(cs[0].size(), 5u);
  const double corners[5][2] = {{-0.4, 0}, {-0.4, 0.8}, {0.4, 0.8}, {0.4, 0}, {-0.4, 0}};
  for (int i = 0; i < 5; ++i)
    ExpectPointNear(cs[0][i], t.X(corners[i][0], corners[i][1]), t.Y(corners[i][0], corners[i][1]), 1.0, 1e-9);
}

}  // namespace enginetest

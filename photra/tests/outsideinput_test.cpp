// The editor's readers of outside input other than its document files (document_test.cpp): the
// plotter files of the mask's symbols and the window placement kept in the profile, each fed every
// truncation of a good input and random damage (a refusal leaves what was there, an accepted input
// gives a sound result, nothing crashes); and a height file that carries no extents.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>

#include "imagelib/bmp.h"
#include "imagelib/bmpfile.h"
#include "imagelib/bmpfloat.h"
#include "photra/bmpedit.h"
#include "photra/editorwnd.h"
#include "photra/mask.h"
#include "photra/views/reliefcontext.h"
#include "ui/app.h"
#include "win/dynlib.h"
#include "win/profile.h"

namespace fs = std::filesystem;

QV_EXPORT int DoBmpEdit(PhotraWindow parent, const char* title, Bmp** image, int unit);

namespace {

class OutsideInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    folder = fs::temp_directory_path() / ("photra_outside_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    qv::SetProfileFile((folder / "PHOTRA.INI").string());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
  }
  fs::path folder;
};

// The editor window's geometry once opened with that placement text in the profile.
QRect OutsideOpenedGeometry(const std::string& placement) {
  qv::WriteProfileString("Bmp", "WindowPos", placement.c_str());
  QRect shown;
  QTimer::singleShot(0, [&shown] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      shown = w->geometry();
      w->close();
    }
  });
  Bmp* image = new Bmp8(8, 8, 0.008, 0.008);
  DoBmpEdit(nullptr, "Edit", &image, 0);
  delete image;
  return shown;
}

}  // namespace

TEST_F(OutsideInputTest, EveryCutOrDamageOfASymbolFileLeavesTheMaskOrPlacesAWholeFigure) {
  const std::string symbol =
      "IN;\nPU;PA0,0;PD;\nPA400,0\nPA400,200\nPA0,200\nPA0,0\nPU;\nPU;PA100,50;PD;\nPA300,50\nPA200,150\nPU;\n";
  const fs::path file = folder / "symbol.hpg";
  CMask mask;
  mask.SetImageSize(100, 100);
  mask.SetRectangle(photra::Point{10, 10}, photra::Point{30, 20});
  const BmpPolylineArray before = mask;
  const photra::Rect placedBefore = mask.GetPlacement();
  auto check = [&](const std::string& text, const std::string& what) {
    WriteText(file, text);
    CMask m = mask;
    if (!m.LoadFromFile(file.string().c_str())) {
      EXPECT_EQ(static_cast<const BmpPolylineArray&>(m), before) << what;
      EXPECT_EQ(m.GetPlacement(), placedBefore) << what;
      return false;
    }
    EXPECT_TRUE(m.HasShape()) << what;
    for (const BmpPolyline& line : m) EXPECT_FALSE(line.empty()) << what;
    const photra::Rect p = m.GetPlacement();
    EXPECT_GE(p.right - p.left, 0) << what;
    EXPECT_LE(p.right - p.left, 100) << what;
    EXPECT_LE(p.bottom - p.top, 100) << what;
    return true;
  };
  int accepted = 0;
  for (size_t n = 0; n <= symbol.size(); ++n) accepted += check(symbol.substr(0, n), "cut to " + std::to_string(n));
  EXPECT_GT(accepted, 0) << "the whole file places its figure";
  EXPECT_LT(accepted, static_cast<int>(symbol.size())) << "a file cut before its first figure ends is refused";
  std::mt19937 random(2812);
  for (int round = 0; round < 300; ++round) {
    std::string damaged = symbol;
    for (int k = 0; k < 3; ++k) damaged[random() % damaged.size()] ^= static_cast<char>(1u << (random() % 8));
    check(damaged, "damaged round " + std::to_string(round));
  }
  // Nothing there at all.
  CMask m = mask;
  EXPECT_FALSE(m.LoadFromFile((folder / "missing.hpg").string().c_str()));
  EXPECT_EQ(static_cast<const BmpPolylineArray&>(m), before);
}

TEST_F(OutsideInputTest, APlacementTextNoScreenHasIsIgnored) {
  const QRect standard = OutsideOpenedGeometry("");
  ASSERT_GT(standard.width(), 0);
  const std::string good = "0,1,-1,-1,-1,-1,20,30,1120,720";
  EXPECT_EQ(OutsideOpenedGeometry(good), QRect(20, 30, 1100, 690));
  // Rectangles no screen has: the window opens where it opens without a placement.
  for (const char* text : {"0,1,-1,-1,-1,-1,1120,30,20,720", "0,1,-1,-1,-1,-1,20,720,1120,30",
                           "0,1,-1,-1,-1,-1,20,30,20,720", "0,1,-1,-1,-1,-1,-2147483648,0,2147483647,700",
                           "0,1,-1,-1,-1,-1,20,30,99999999,720", "0,1,-1,-1,-1,-1,-99999999,30,1120,720"})
    EXPECT_EQ(OutsideOpenedGeometry(text).size(), standard.size()) << text;
  // Every cut of the good text, and random damage: a window of a sane size, never a crash.
  for (size_t n = 0; n < good.size(); ++n) {
    const QRect g = OutsideOpenedGeometry(good.substr(0, n));
    EXPECT_GT(g.width(), 0) << n;
    EXPECT_LE(g.width(), 32767) << n;
  }
  std::mt19937 random(1120);
  for (int round = 0; round < 40; ++round) {
    std::string damaged = good;
    damaged[random() % damaged.size()] ^= static_cast<char>(1u << (random() % 7));
    const QRect g = OutsideOpenedGeometry(damaged);
    EXPECT_GT(g.width(), 0) << damaged;
    EXPECT_LE(g.width(), 32767) << damaged;
    EXPECT_LE(g.height(), 32767) << damaged;
  }
}

TEST_F(OutsideInputTest, AHeightFileWithoutExtentsIsStillShadedAndDrawnInPerspective) {
  // A file whose six extents are all 0 (no physical size either): the heights count in cells.
  BmpFloat heights(40, 30, 0, 0);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      heights.SetValue(x, y, static_cast<float>(std::sqrt(std::max(0.0, 144.0 - (x - 20) * (x - 20) - (y - 15) * (y - 15)))));
  const fs::path file = folder / "bare.zaz";
  {
    BmpDiskFile out(file.string().c_str(), "wb");
    ASSERT_TRUE(out.IsOpen());
    ASSERT_TRUE(heights.WriteBmpFile(out));
    ASSERT_TRUE(out.Close());
  }
  BmpDiskFile in(file.string().c_str(), "rb");
  Bmp* read = Bmp::ReadHeightFile(in);
  ASSERT_NE(read, nullptr);
  CReliefContext context;
  context.SetImage(read);
  int drawn = 0;
  const Bmp& picture = *context.GetSecondImage();
  for (int y = 0; y < picture.GetHeight(); ++y)
    for (int x = 0; x < picture.GetWidth(); ++x) drawn += picture.GetPixel(x, y) != 0;
  EXPECT_GT(drawn, 1000) << "the perspective shows the relief";
  std::set<int> greys;
  const Bmp& shaded = *context.GetImage();
  for (int y = 0; y < shaded.GetHeight(); ++y)
    for (int x = 0; x < shaded.GetWidth(); ++x) greys.insert(shaded.GetPixel(x, y));
  EXPECT_GT(greys.size(), 20u) << "the dome is shaded";
}

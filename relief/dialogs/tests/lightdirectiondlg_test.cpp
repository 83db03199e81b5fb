// The light direction dialog: the disc's geometry and shading, the marker dragged with the mouse,
// the preview that puts the shader's light back, and the light kept in the parameter block.
#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <cmath>

#include "dialogdriving.h"
#include "imagelib/bmp.h"
#include "relief/dialogs/lightdirectiondlg.h"
#include "relief/object/reliefshading.h"
#include "shell/paramblock.h"
#include "ui/modaltest.h"

namespace {

constexpr int kLightFrame = 1292, kLightPreview = 1293;

void LightMouse(QWidget* frame, QEvent::Type type, int x, int y) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, QPointF(x, y), frame->mapToGlobal(QPointF(x, y)), Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(frame, &e);
}

TEST(LightDisc, StraightDownLightsTheCentreAndTheRimLeast) {
  const LightDisc d(156, 154);
  EXPECT_EQ(d.w, 154);
  EXPECT_EQ(d.h, 152);
  EXPECT_EQ(d.cx, 77);
  EXPECT_EQ(d.cy, 76);
  EXPECT_EQ(d.R, 74);
  int x = 0, y = 0;
  d.MarkerFor(GxVector3(0.0, 0.0, -1.0), x, y);
  EXPECT_EQ(x, d.cx);
  EXPECT_EQ(y, d.h - d.cy);
  Bmp8 image(d.w, d.h, 1.0, 1.0);
  d.Shade(image, GxVector3(0.0, 0.0, -1.0));
  // Image rows are bottom-up: row p from the top is image row h - 1 - p.
  auto at = [&](int q, int p) { return image.GetPixel(q, d.h - 1 - p); };
  EXPECT_EQ(at(d.cx, d.cy), 255);
  EXPECT_EQ(at(0, 0), 0);
  const int rim = at(d.cx + d.R - 1, d.cy);
  EXPECT_LT(rim, 60);
  EXPECT_GE(rim, 40);
  for (int q = d.cx; q < d.cx + d.R - 1; ++q) EXPECT_GE(at(q, d.cy), at(q + 1, d.cy)) << q;
  // A light from the upper left of the picture brightens the upper left of the disc.
  d.Shade(image, GxVector3(std::sqrt(1.0 / 3), -std::sqrt(1.0 / 3), -std::sqrt(1.0 / 3)));
  EXPECT_GT(at(d.cx - 30, d.cy - 30), at(d.cx + 30, d.cy + 30));
  EXPECT_EQ(at(d.cx + 30, d.cy + 30), 40);
}

TEST(LightDisc, PointsOutsideTheDiscGiveAGrazingLightFromTheRim) {
  const LightDisc d(156, 154);
  const GxVector3 l = d.LightAt(d.cx + 3 * d.R, d.h - d.cy);
  EXPECT_NEAR(l[0], -1.0, 1e-12);
  EXPECT_NEAR(l[1], 0.0, 1e-12);
  EXPECT_EQ(l[2], 0.0);
  int x = 0, y = 0;
  d.MarkerFor(l, x, y);
  EXPECT_EQ(x, d.cx + d.R);
  // Up in the picture is +y of the drawing: the light then travels toward -y.
  const GxVector3 up = d.LightAt(d.cx, d.h - d.cy - d.R / 2);
  EXPECT_NEAR(up[1], -0.5, 0.02);
  EXPECT_NEAR(up[2], -std::sqrt(0.75), 0.02);
  // The marker of a light brings the pointer back to the same light.
  d.MarkerFor(up, x, y);
  const GxVector3 back = d.LightAt(x, y);
  EXPECT_NEAR(back[1], up[1], 0.02);
}

class LightDialog : public ::testing::Test {
 protected:
  void SetUp() override { theReliefShader.SetLightDirection(-1, -1, -1); }
  void TearDown() override { theReliefShader.SetLightDirection(-1, -1, -1); }
};

TEST_F(LightDialog, DraggingTheMarkerSetsTheLightAndAFarPressDoesNot) {
  const LightDisc d(156, 154);
  int mx = 0, my = 0;
  d.MarkerFor(GxVector3(0.0, 0.0, -1.0), mx, my);
  struct Case {
    const char* name;
    int pressDx;  // from the marker
    bool moves;
  } cases[] = {{"on the marker", 2, true}, {"5 pixels off", 5, true}, {"6 pixels off", 6, false}};
  for (const Case& c : cases) {
    CLightDirectionDlg dlg;
    dlg.light = GxVector3(0.0, 0.0, -1.0);
    dialogdriving::Answer drive([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->windowTitle().toStdString(), "Relivo light direction");
      QWidget* frame = dialogdriving::Control(w, kLightFrame);
      ASSERT_NE(frame, nullptr);
      LightMouse(frame, QEvent::MouseButtonPress, mx + c.pressDx, my);
      LightMouse(frame, QEvent::MouseMove, mx + 20, my - 10);
      LightMouse(frame, QEvent::MouseButtonRelease, mx + 40, my - 20);
      dialogdriving::Click(w, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK) << c.name;
    if (c.moves) {
      const GxVector3 want = d.LightAt(mx + 40, my - 20);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(dlg.light[k], want[k], 1e-12) << c.name;
      EXPECT_LT(dlg.light[0], 0.0);  // the point lies right of the centre: the light travels left
      EXPECT_LT(dlg.light[1], 0.0);
    } else {
      EXPECT_EQ(dlg.light[0], 0.0) << c.name;
      EXPECT_EQ(dlg.light[2], -1.0) << c.name;
    }
  }
}

TEST_F(LightDialog, PreviewAndCancelLeaveTheShaderAndTheStoredLight) {
  StoreLightDirection(GxVector3(1.0, 0.0, -1.0));
  const int result = [&] {
    dialogdriving::Answer drive([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      const LightDisc d(156, 154);
      QWidget* frame = dialogdriving::Control(w, kLightFrame);
      ASSERT_NE(frame, nullptr);
      int mx = 0, my = 0;
      d.MarkerFor(GxVector3(std::sqrt(0.5), 0.0, -std::sqrt(0.5)), mx, my);
      LightMouse(frame, QEvent::MouseButtonPress, mx, my);
      LightMouse(frame, QEvent::MouseButtonRelease, d.cx, d.h - d.cy);
      dialogdriving::Click(w, kLightPreview);
      double x = 0, y = 0, z = 0;
      theReliefShader.GetLightDirection(x, y, z);
      // The preview has put the shader's own light back.
      EXPECT_NEAR(x, -1 / std::sqrt(3.0), 1e-12);
      EXPECT_NEAR(z, -1 / std::sqrt(3.0), 1e-12);
      dialogdriving::Click(w, IDCANCEL);
    });
    return ChooseLightDirection(nullptr, nullptr);
  }();
  // Cancel keeps the stored light and hands it to the shader.
  EXPECT_EQ(result, IDCANCEL);
  const GxVector3 kept = GetStoredLightDirection();
  EXPECT_EQ(kept[0], 1.0);
  EXPECT_EQ(kept[2], -1.0);
  double x = 0, y = 0, z = 0;
  theReliefShader.GetLightDirection(x, y, z);
  EXPECT_NEAR(x, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(z, -std::sqrt(0.5), 1e-12);

  // OK keeps the light chosen: straight down, from the centre.
  dialogdriving::Answer drive([&](QWidget* w) {
    const LightDisc d(156, 154);
    QWidget* frame = dialogdriving::Control(w, kLightFrame);
    int mx = 0, my = 0;
    d.MarkerFor(GxVector3(std::sqrt(0.5), 0.0, -std::sqrt(0.5)), mx, my);
    LightMouse(frame, QEvent::MouseButtonPress, mx, my);
    LightMouse(frame, QEvent::MouseButtonRelease, d.cx, d.h - d.cy);
    dialogdriving::Click(w, IDOK);
  });
  EXPECT_EQ(ChooseLightDirection(nullptr, nullptr), IDOK);
  const GxVector3 chosen = GetStoredLightDirection();
  EXPECT_NEAR(chosen[2], -1.0, 1e-12);
  theReliefShader.GetLightDirection(x, y, z);
  EXPECT_NEAR(z, -1.0, 1e-12);
  StoreLightDirection(GxVector3(0.0, 0.0, 0.0));
  // A block without a light gives the default one.
  const GxVector3 none = GetStoredLightDirection();
  EXPECT_EQ(none[0], -1.0);
  EXPECT_EQ(none[2], -1.0);
}

}  // namespace

// The "Camera Sight" dialog: the picture fitted to the scene box, the sight point under the
// marker, dragging it inside the frame, and the scene file's bytes.
#include <gtest/gtest.h>

#include "imagelib/bmp.h"
#include "shadra/dialogs/camsightdlg.h"
#include "ui/dialogfit.h"

namespace {

struct CsOwner : ShCamSightOwner {
  bool rendering = false;
  int moved = 0;
  bool Rendering() const override { return rendering; }
  void SightMoved() override { ++moved; }
};

}  // namespace

TEST(CamSight, PictureFitsTheBoxProportions) {
  struct Case {
    double ratio;
    int w, h;
  } cases[] = {{2.0, 160, 75}, {0.5, 80, 150}, {1.0, 160, 150}, {1000.0, 160, 1}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    CCamSightDlg::FitPicture(160, 150, c.ratio, w, h);
    EXPECT_EQ(w, c.w) << c.ratio;
    EXPECT_EQ(h, c.h) << c.ratio;
  }
}

TEST(CamSight, SightPointDragAndSceneBytes) {
  CsOwner owner;
  CCamSightDlg dlg(&owner);
  dlg.SetBox(GxVector3(-10, 0, 2), GxVector3(30, 20, 6));  // ratio 2
  ASSERT_TRUE(dlg.Create());
  EXPECT_EQ(dlg.GetDialog()->windowTitle().toStdString(), "Camera Sight");
  EXPECT_EQ(dlg.PictureWidth(), 160);
  EXPECT_EQ(dlg.PictureHeight(), 75);
  EXPECT_EQ(dlg.Marker(), QPoint(80, 37));
  GxVector3 p;
  dlg.SightPointAt(QPoint(0, 0), p);
  EXPECT_EQ(p, GxVector3(-10, 20, 4));
  dlg.SightPointAt(QPoint(160, 75), p);
  EXPECT_EQ(p, GxVector3(30, 0, 4));

  // No drag while rendering, nor from 6 pixels away; a drag stays 4 pixels inside the frame.
  owner.rendering = true;
  dlg.PressAt(dlg.Marker());
  EXPECT_FALSE(dlg.Dragging());
  owner.rendering = false;
  dlg.PressAt(dlg.Marker() + QPoint(6, 0));
  EXPECT_FALSE(dlg.Dragging());
  dlg.PressAt(dlg.Marker() + QPoint(5, -5));
  EXPECT_TRUE(dlg.Dragging());
  dlg.MoveTo(QPoint(-50, 500));
  EXPECT_EQ(dlg.Marker(), QPoint(4, 77 - 1 - 4));  // the frame is the picture and its border
  EXPECT_EQ(owner.moved, 0);
  dlg.ReleaseAt(QPoint(40, 20));
  EXPECT_FALSE(dlg.Dragging());
  EXPECT_EQ(owner.moved, 1);
  dlg.SightPoint(p);
  EXPECT_DOUBLE_EQ(p[0], 0.25 * 30 + 0.75 * -10);

  // The marker goes into the scene file; reading always re-centres.
  std::string bytes;
  dlg.WriteToScene(bytes);
  ASSERT_EQ(bytes.size(), 8u);
  EXPECT_EQ(bytes[0], 40);
  EXPECT_EQ(bytes[4], 20);
  size_t pos = 0;
  ASSERT_TRUE(dlg.ReadFromScene(bytes, pos));
  EXPECT_EQ(pos, 8u);
  EXPECT_EQ(dlg.Marker(), QPoint(80, 37));
  EXPECT_EQ(owner.moved, 2);
  pos = 1;
  EXPECT_FALSE(dlg.ReadFromScene(bytes, pos));
  EXPECT_EQ(pos, 1u);

  for (const std::string& problem : qv::ui::ScreenFitProblems(dlg.GetDialog())) ADD_FAILURE() << problem;
  qv::ui::SaveWindowPicture(dlg.GetDialog(), "shadra_camera_sight");
  dlg.DestroyWindow();
}

TEST(CamSight, ShowsTheHostPicture) {
  CsOwner owner;
  CCamSightDlg dlg(&owner);
  Bmp32 picture(64, 32, 0.064, 0.032);
  dlg.SetPicture(&picture);
  dlg.SetBox(GxVector3(0, 0, 0), GxVector3(0, 0, 0));  // a flat box keeps the frame's shape
  ASSERT_TRUE(dlg.Create());
  EXPECT_EQ(dlg.PictureWidth(), 160);
  EXPECT_EQ(dlg.PictureHeight(), 150);
  dlg.DestroyWindow();
}

// The dialogs' blocks through the scene file: what the Light Editor, the Renderer Parameters and
// the Camera Sight put into a scene comes back from the file as it was.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QListWidget>

#include "shadra/dialogs/camsightdlg.h"
#include "shadra/dialogs/lightdlg.h"
#include "shadra/dialogs/renderparamdlg.h"
#include "shadra/scenefile.h"
#include "shadra/shadrabytes.h"
#include "win/profile.h"

namespace {

// Drives the light, render parameter and camera sight dialogs without user input, on stubs that
// give fixed answers. One test fills a set of dialogs, sends their scene through SdThroughFile and
// loads new light and parameter dialogs from the result, so a match has to come from the bytes.
// The other saves the placement of one dialog and restores it into a second of the same class,
// with the profile pointed at a temporary file. Each dialog is created before it is used.
struct SdFit : ShRenderSizeSource {
  void FittingSize(int& w, int& h) override { w = 10, h = 10; }
};
struct SdOwner : ShCamSightOwner {
  bool Rendering() const override { return false; }
  void SightMoved() override {}
};

// The read is checked with EXPECT_TRUE because gtest's ASSERT macros can't be used in a function
// that returns a value.
SceneFile SdThroughFile(const SceneFile& scene) {
  ShadraByteWriter w;
  WriteSceneFile(scene, w);
  SceneFile back;
  EXPECT_TRUE(ReadSceneFile(back, w.Data().data(), w.Data().size()));
  return back;
}

}  // namespace

TEST(SceneDialogs, BlocksRoundTripThroughASceneFile) {
  SdFit fit;
  SdOwner owner;
  CLightDlg lights;
  CRenderParamDlg params(&fit, "");
  CCamSightDlg sight(&owner);
  ASSERT_TRUE(lights.Create());
  ASSERT_TRUE(params.Create());
  ASSERT_TRUE(sight.Create());

  LightRecord spot;
  spot.type = LightRecord::Spot;
  spot.field = 15;
  spot.cutOff = 60;
  spot.intensity = 0.5;
  std::string block;
  // The ambient light goes first, so the spot sits at index 1, where the later checks and the
  // damaged record look for it.
  ASSERT_TRUE(ShWriteLightBlock({{"Ambiante", ShAmbientLight()}, {"Key light", spot}}, block));
  size_t pos = 0;
  ASSERT_TRUE(lights.ReadLightBlock(block, pos));
  // Unequal sides let a swap of width and height show up.
  params.SetSize(1024, 512);

  SceneFile scene;
  ASSERT_TRUE(lights.WriteScene(scene.lights));
  params.WriteScene(scene.renderer);
  sight.WriteScene(scene);
  const SceneFile back = SdThroughFile(scene);
  EXPECT_EQ(back.renderer.sizeX, 1024);
  EXPECT_EQ(back.sightX, sight.Marker().x());

  CLightDlg lights2;
  CRenderParamDlg params2(&fit, "");
  ASSERT_TRUE(lights2.Create());
  ASSERT_TRUE(params2.Create());
  ASSERT_TRUE(lights2.ReadScene(back.lights));
  ASSERT_TRUE(params2.ReadScene(back.renderer));
  ASSERT_EQ(lights2.Entries().size(), 2u);
  EXPECT_EQ(lights2.Entries()[1].name, "Key light");
  const std::vector<LightRecord> got = lights2.Lights();
  EXPECT_EQ(got[1].type, LightRecord::Spot);
  EXPECT_EQ(got[1].field, 15);
  EXPECT_EQ(got[1].cutOff, 60);
  EXPECT_EQ(got[1].intensity, 0.5);
  EXPECT_EQ(params2.GetSizeX(), 1024);
  EXPECT_EQ(params2.GetSizeY(), 512);

  // A container holding what no dialog writes is refused, the dialogs unchanged.
  SceneFile bad = back;
  // Each dialog gets one wrong value in an otherwise good copy, so the refusal comes from that
  // value.
  bad.renderer.sizeX = 0;
  bad.lights[1].record[24] = 9;  // type 9
  EXPECT_FALSE(params2.ReadScene(bad.renderer));
  EXPECT_FALSE(lights2.ReadScene(bad.lights));
  EXPECT_EQ(params2.GetSizeX(), 1024);
  EXPECT_EQ(lights2.Entries().size(), 2u);

  lights.DestroyWindow();
  lights2.DestroyWindow();
  params.DestroyWindow();
  params2.DestroyWindow();
  sight.DestroyWindow();
}

// Each modeless dialog keeps its placement in its own section: hidden at first, then where and
// as it was saved.
TEST(SceneDialogs, PlacementsInTheirOwnSections) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct ProfileScope {
    // Initialised before the constructor body switches files, so it holds the earlier path; the
    // destructor puts it back even when an ASSERT leaves the test early.
    std::string previous = qv::ModuleProfile().File();
    explicit ProfileScope(const std::string& file) { qv::SetProfileFile(file); }
    ~ProfileScope() { qv::SetProfileFile(previous); }
  } profile(QDir(dir.path()).filePath("Shadra.ini").toStdString());
  SdFit fit;
  SdOwner owner;
  auto run = [](auto& first, auto& second, const char* section) {
    SCOPED_TRACE(section);
    ASSERT_TRUE(first.Create());
    first.RestorePlacement();
    EXPECT_FALSE(first.GetDialog()->isVisible());
    first.GetDialog()->show();
    first.GetDialog()->move(123, 87);
    EXPECT_TRUE(first.SavePlacement());
    ASSERT_TRUE(second.Create());
    // Hidden first, so that being visible below is the work of RestorePlacement.
    second.GetDialog()->hide();
    second.RestorePlacement();
    EXPECT_TRUE(second.GetDialog()->isVisible());
    EXPECT_EQ(second.GetDialog()->pos(), first.GetDialog()->pos());
    first.DestroyWindow();
    second.DestroyWindow();
  };
  CLightDlg l1, l2;
  run(l1, l2, CLightDlg::kPlacementSection);
  // The light dialog has just saved itself as visible in the same file, so p1 staying hidden at
  // first shows that the sections are separate.
  CRenderParamDlg p1(&fit, ""), p2(&fit, "");
  run(p1, p2, CRenderParamDlg::kPlacementSection);
  CCamSightDlg c1(&owner), c2(&owner);
  run(c1, c2, CCamSightDlg::kPlacementSection);
}

// The main rendering window's tools: orbit (left button) and zoom (right button) drags over the
// preview area, with the scene boxes drawn while dragging; the progress window of a rendering;
// and the Materials Affectation dialog, whose material the relief wears.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <cmath>
#include <filesystem>
#include <vector>

#include "drafta/tests/standins/dialogdriving.h"
#include "imagelib/bmp.h"
#include "relief/grid/zmvectoriel.h"
#include "rx/rxcamera.h"
#include "shadra/dialogs/materialsaffectdlg.h"
#include "shadra/dialogs/materialrecord.h"
#include "shadra/dialogs/progressdlg.h"
#include "shadra/scenefile.h"
#include "win/installroot.h"
#include "shadra/quickpreview.h"
#include "shadra/renderwindow.h"
#include "shadra/shadraapp.h"
#include "ui/app.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "shadra/shadrabytes.h"
#include <random>
#include "win/profile.h"

namespace {

namespace fs = std::filesystem;

// A dome of 40 x 40 nodes with its shade, and a window over it in a private root.
class ShadraDragTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    root_ = fs::path(::testing::TempDir()) /
            ("shdrag_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "CONFIG");
    folders_ = ShadraFoldersUnder(root_.string());
    ASSERT_TRUE(CreateShadraWorkingFolders(folders_).empty());
    qv::SetProfileFile(folders_.profile);
    constexpr int n = 40;
    std::vector<float> heights(n * n);
    shade_ = std::make_unique<Bmp32>(n, n, 1, 1);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const double x = (i - n / 2.0) / (n / 2.0), y = (j - n / 2.0) / (n / 2.0);
        const double z = std::max(0.0, 1 - x * x - y * y);
        heights[j * n + i] = static_cast<float>(0.3 * z);
        shade_->SetPixel(i, j, 60 + static_cast<int>(190 * z));
      }
    ASSERT_TRUE(relief_.Init(n, n, 1, 1, 0, 0, 0, heights.data()));
    inputs_.relief = &relief_;
    inputs_.reliefImage = shade_.get();
    inputs_.output = &output_;
  }
  void TearDown() override { fs::remove_all(root_); }

  static void Mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, int x, int y) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  // Angles compared modulo a full turn.
  static double TurnDiff(double a, double b) { return std::remainder(a - b, 360.0); }
  static QWidget* Area(CShadraMainWnd& window) { return window.GetWidget()->findChild<QLabel*>(); }
  static std::vector<uint8_t> PreviewPixels(const CShadraMainWnd& window) {
    const Bmp8& img = window.QuickPreview()->Image();
    std::vector<uint8_t> out;
    for (int y = 0; y < img.GetHeight(); ++y)
      for (int x = 0; x < img.GetWidth(); ++x) out.push_back(static_cast<uint8_t>(img.GetPixel(x, y)));
    return out;
  }

  fs::path root_;
  ShadraFolders folders_;
  ZmVectoriel relief_;
  std::unique_ptr<Bmp32> shade_;
  Bmp32 output_;
  ShadraRenderInputs inputs_;
};

}  // namespace

TEST_F(ShadraDragTest, LeftDragOrbitsRightDragZoomsAndTheQuickPreviewFollowsAtRelease) {
  CShadraMainWnd window(inputs_, folders_);
  qv::ui::RunModal(window, [&] {
    QWidget* area = Area(window);
    ASSERT_NE(area, nullptr);
    // No scene file was read: the relief keeps the material the host's picture makes.
    EXPECT_EQ(window.Affectation()->HostTexts(), std::vector<std::string>{"Relivo (Relivo Material)"});
    const double plan = window.Camera().GetAnglePlan(), elevation = window.Camera().GetAngleElevation();
    const std::vector<uint8_t> before = PreviewPixels(window);

    Mouse(area, QEvent::MouseButtonPress, Qt::LeftButton, 300, 200);
    EXPECT_EQ(window.Dragging(), CShadraMainWnd::Drag::Orbit);
    // The relief's box: twelve edges and eighteen lines across its first face.
    EXPECT_EQ(window.SceneBoxLines().size(), 30u);
    Mouse(area, QEvent::MouseMove, Qt::LeftButton, 290, 203);  // d = (10, -3)
    Mouse(area, QEvent::MouseMove, Qt::LeftButton, 289, 203);  // d = (1, 0): half a degree counts
    qv::ui::SaveWindowPicture(window.GetWidget(), "shadra_orbit_drag");
    EXPECT_NEAR(TurnDiff(window.Camera().GetAnglePlan(), plan), 5.5, 1e-9);
    EXPECT_NEAR(TurnDiff(window.Camera().GetAngleElevation(), elevation), -1.5, 1e-9);
    EXPECT_EQ(PreviewPixels(window), before) << "the quick preview waits for the release";
    Mouse(area, QEvent::MouseButtonRelease, Qt::RightButton, 289, 203);  // not the button of the drag
    EXPECT_EQ(window.Dragging(), CShadraMainWnd::Drag::Orbit);
    Mouse(area, QEvent::MouseButtonRelease, Qt::LeftButton, 289, 203);
    EXPECT_EQ(window.Dragging(), CShadraMainWnd::Drag::None);
    EXPECT_NE(PreviewPixels(window), before) << "recomputed for the turned camera";

    const double zoom = window.Camera().GetZoom();
    RxCamera expected = window.Camera();
    expected.AddFov(45 / 30.0);
    Mouse(area, QEvent::MouseButtonPress, Qt::RightButton, 100, 100);
    EXPECT_EQ(window.Dragging(), CShadraMainWnd::Drag::Zoom);
    Mouse(area, QEvent::MouseMove, Qt::RightButton, 140, 145);  // only the vertical move counts
    Mouse(area, QEvent::MouseButtonRelease, Qt::RightButton, 140, 145);
    EXPECT_NE(window.Camera().GetZoom(), zoom);
    EXPECT_DOUBLE_EQ(window.Camera().GetZoom(), expected.GetZoom());
    EXPECT_DOUBLE_EQ(window.Camera().GetAnglePlan(), expected.GetAnglePlan());

    // A press outside the area starts nothing; a move without a drag changes nothing.
    window.PreviewPress(true, -5, 10);
    EXPECT_EQ(window.Dragging(), CShadraMainWnd::Drag::None);
    const double planNow = window.Camera().GetAnglePlan();
    Mouse(area, QEvent::MouseMove, Qt::NoButton, 10, 10);
    EXPECT_EQ(window.Camera().GetAnglePlan(), planNow);
    window.OnCancel();
  });
}

TEST_F(ShadraDragTest, DraggingWhileRenderingDoesNothingAndTheRenderedPictureGoesAfterADrag) {
  CShadraMainWnd window(inputs_, folders_);
  window.Scene().renderer.sizeX = 60;
  window.Scene().renderer.sizeY = 40;
  qv::ui::RunModal(window, [&] {
    QWidget* area = Area(window);
    const double plan = window.Camera().GetAnglePlan();
    window.Render();
    ASSERT_TRUE(window.IsRendering());
    // The progress window of this rendering.
    ASSERT_NE(window.Progress(), nullptr);
    EXPECT_EQ(window.Progress()->GetDialog()->windowTitle().toStdString(), "Shadra Rendering");
    Mouse(area, QEvent::MouseButtonPress, Qt::LeftButton, 300, 200);
    EXPECT_EQ(window.Dragging(), CShadraMainWnd::Drag::None);
    Mouse(area, QEvent::MouseMove, Qt::LeftButton, 200, 100);
    Mouse(area, QEvent::MouseButtonRelease, Qt::LeftButton, 200, 100);
    EXPECT_EQ(window.Camera().GetAnglePlan(), plan);
    while (window.IsRendering()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(window.Progress(), nullptr) << "gone with the result";
    EXPECT_TRUE(window.ResultFlag());
    ASSERT_NE(window.DisplayedPicture(), nullptr);

    // A drag leaves the rendered picture for the quick preview.
    Mouse(area, QEvent::MouseButtonPress, Qt::LeftButton, 300, 200);
    Mouse(area, QEvent::MouseButtonRelease, Qt::LeftButton, 310, 200);
    EXPECT_EQ(window.DisplayedPicture(), nullptr);
    EXPECT_NE(window.Camera().GetAnglePlan(), plan);
    window.OnCancel();
  });
}

TEST_F(ShadraDragTest, StopInTheProgressWindowBringsTheQuickPreviewBackAndHandsNothingBack) {
  CShadraMainWnd window(inputs_, folders_);
  window.Scene().renderer.sizeX = 2000;
  window.Scene().renderer.sizeY = 2000;
  qv::ui::RunModal(window, [&] {
    window.Render();
    ASSERT_NE(window.Progress(), nullptr);
    qv::ui::SaveWindowPicture(window.Progress()->GetDialog(), "shadra_rendering_progress");
    dialogdriving::Click(window.Progress()->GetDialog(), IDCANCEL);
    dialogdriving::Click(window.Progress()->GetDialog(), IDCANCEL);  // twice: one stop
    while (window.IsRendering()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(window.DisplayedPicture(), nullptr);
    window.OnCancel();
  });
  EXPECT_FALSE(window.ResultFlag());
  EXPECT_EQ(output_.GetWidth(), 0);
}

TEST_F(ShadraDragTest, TheReliefWearsItsAffectedMaterialAndTheBlockFollowsTheSceneFile) {
  // The plug-in's databases over this test's root, as the start-up entry makes them.
  const std::string installed = qv::InstallRoot();
  qv::SetInstallRoot(root_.string());
  ASSERT_EQ(BonjourShadra(nullptr), 1);
  MaterialRecord red;
  red.green = red.blue = 0.0f;
  red.specular = 0.0f;
  ASSERT_TRUE(ShSaveMaterialFile(folders_.materials + "/red.rxm", red));
  SceneFile scene;
  scene.affectation.hostObjects = {{"Relivo", 0, -1, "\\default\\red.rxm"}};
  scene.renderer.sizeX = 48;
  scene.renderer.sizeY = 32;
  ASSERT_TRUE(WriteSceneFile(scene, folders_.userDefaultScene));
  inputs_.documentName = (root_ / "logo.dwg").string();
  {
    CShadraMainWnd window(inputs_, folders_);
    qv::ui::RunModal(window, [&] {
      ASSERT_NE(window.Affectation(), nullptr);
      EXPECT_EQ(window.Affectation()->HostTexts(), std::vector<std::string>{"Relivo (\\default\\red)"});
      EXPECT_FALSE(window.Affectation()->GetDialog()->isVisible());
      dialogdriving::Click(window.GetWidget(), 1170);
      EXPECT_TRUE(window.Affectation()->GetDialog()->isVisible());
      window.Render();
      while (window.IsRendering()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      window.OnCancel();
    });
  }
  // A red material lights one channel only, wherever the relief is seen.
  int lit = 0, mixed = 0;
  for (int y = 0; y < output_.GetHeight(); ++y)
    for (int x = 0; x < output_.GetWidth(); ++x) {
      const int p = output_.GetPixel(x, y);
      const int channels = ((p & 0xFF) != 0) + ((p >> 8 & 0xFF) != 0) + ((p >> 16 & 0xFF) != 0);
      lit += channels > 0;
      mixed += channels > 1;
    }
  EXPECT_GT(lit, 48 * 32 / 4);
  EXPECT_EQ(mixed, 0);
  SceneFile written;
  ASSERT_TRUE(ReadSceneFile(written, (root_ / "logo.vrx").string()));
  EXPECT_EQ(written.affectation.hostObjects, scene.affectation.hostObjects);
  qv::SetInstallRoot(installed);
}

TEST_F(ShadraDragTest, DamagedSceneFilesLeaveTheAffectationAsItWas) {
  SceneFile scene;
  scene.affectation.hostObjects = {{"Relivo", 0, -1, "\\default\\red.rxm"}};
  scene.affectation.importedScene = "around.asc";
  scene.affectation.importedObjects = {{"Side", 2, 0, "\\default\\red.rxm"}, {"Apex", 2, 1, ""}};
  scene.affectation.background = "\\default\\sky.bmp";
  scene.affectation.backgroundFlag = 1;
  ShadraByteWriter out;
  WriteSceneFile(scene, out);
  const std::vector<unsigned char> good = out.Data();
  const std::string path = (root_ / "damaged.vrx").string();
  qv::ui::MessageBoxRecorder boxes;
  CShadraMainWnd window(inputs_, folders_);
  qv::ui::RunModal(window, [&] {
    ASSERT_TRUE(ShadraWriteFile(path, good));
    ASSERT_TRUE(window.LoadConfig(path));
    const std::vector<std::string> host = window.Affectation()->HostTexts();
    const std::vector<std::string> objects = window.Affectation()->SceneTexts();
    EXPECT_EQ(objects, (std::vector<std::string>{"Apex (none)", "Side (\\default\\red)"}));
    auto unchanged = [&](const char* what, size_t n) {
      EXPECT_EQ(window.Affectation()->HostTexts(), host) << what << " " << n;
      EXPECT_EQ(window.Affectation()->SceneTexts(), objects) << what << " " << n;
    };
    for (size_t n = 0; n < good.size(); ++n) {
      ASSERT_TRUE(ShadraWriteFile(path, std::vector<unsigned char>(good.begin(), good.begin() + n)));
      EXPECT_FALSE(window.LoadConfig(path)) << n;
      unchanged("truncated to", n);
    }
    std::mt19937 random(1234);
    for (int trial = 0; trial < 300; ++trial) {
      std::vector<unsigned char> bytes = good;
      const size_t at = random() % bytes.size();
      bytes[at] ^= static_cast<unsigned char>(1 + random() % 255);
      ASSERT_TRUE(ShadraWriteFile(path, bytes));
      // A flip may leave a file that reads; what does not read changes nothing.
      if (!window.LoadConfig(path)) unchanged("flipped at", at);
      ASSERT_TRUE(ShadraWriteFile(path, good));
      ASSERT_TRUE(window.LoadConfig(path));
    }
    window.OnCancel();
  });
  EXPECT_GT(boxes.Count(), good.size() - 1) << "each damaged file is reported";
}

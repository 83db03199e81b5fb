// The main rendering window's tools: orbit (left button) and zoom (right button) drags over the
// preview area, with the scene boxes drawn while dragging; the progress window of a rendering;
// and the Materials Affectation dialog, whose material the relief wears.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <functional>
#include <set>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "drafta/tests/standins/dialogdriving.h"
#include "commands/relief/reliefrender.h"
#include "imagelib/bmp.h"
#include "mx/mxpstmesh.h"
#include "relief/grid/zmvectoriel.h"
#include "rx/rxcamera.h"
#include "rx/rxmaterial.h"
#include "rx/rxrelief.h"
#include "shadra/dialogs/lightdlg.h"
#include "shadra/dialogs/materialsaffectdlg.h"
#include "shadra/dialogs/renderparamdlg.h"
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
#include "shadra/renderimg.h"
#include "imagelib/renderimage.h"
#include <algorithm>
#include <random>
#include "win/profile.h"

namespace {

namespace fs = std::filesystem;

// The pixels of a picture lit in one colour channel only and those lit in more than one.
struct DragTestChannelCounts {
  // Black pixels are counted in neither field. The tests use this to tell materials apart: a pure
  // red one lights a single channel, a grey or white one lights several.
  int single = 0, mixed = 0;
};
DragTestChannelCounts DragTestCountChannels(const Bmp32& picture) {
  DragTestChannelCounts c;
  for (int y = 0; y < picture.GetHeight(); ++y)
    for (int x = 0; x < picture.GetWidth(); ++x) {
      const int p = picture.GetPixel(x, y);
      // The shift binds tighter than the mask, so each term isolates one byte. A pixel 0x800000
      // gives 1 and counts as single, 0x808080 gives 3 and counts as mixed, and 0 counts as
      // neither.
      const int channels = ((p & 0xFF) != 0) + ((p >> 8 & 0xFF) != 0) + ((p >> 16 & 0xFF) != 0);
      c.single += channels == 1;
      c.mixed += channels > 1;
    }
  return c;
}

// A dome of 40 x 40 nodes with its shade, and a window over it in a private root.
class ShadraDragTest : public ::testing::Test {
 protected:
  // Prepares the private root, then the relief, then the inputs. The inputs hold the addresses of
  // the fixture's members, which outlive the windows the tests make.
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
        // Node 20 is the middle of the 40 and maps to 0, so there z is 1, the height 0.3 and the
        // shade 250. Corner node (0,0) maps to (-1,-1), where z is held at 0 and the shade is 60.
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

  // Builds the event as Qt itself would deliver it: a move names no button and reports the held
  // one in the button state, while a release names the button but no longer lists it as held.
  // sendEvent handles the event before returning, so the window's state can be checked on the next
  // line.
  static void Mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, int x, int y) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), type == QEvent::MouseMove ? Qt::NoButton : button,
                  held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  // Angles compared modulo a full turn.
  static double TurnDiff(double a, double b) { return std::remainder(a - b, 360.0); }
  static QWidget* Area(CShadraMainWnd& window) { return window.GetWidget()->findChild<QLabel*>(); }
  // Copies the pixels out, so a picture taken before a drag can still be compared after the
  // preview has been computed again.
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
  // What the host hands to the window. Tests that need a document name or a mesh set it here
  // before making the window.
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

    // The starting point of the orbit. Each later move is measured from the previous position, not
    // from this press.
    Mouse(area, QEvent::MouseButtonPress, Qt::LeftButton, 300, 200);
    EXPECT_EQ(window.Dragging(), CShadraMainWnd::Drag::Orbit);
    // The relief's box: twelve edges and eighteen lines across its first face.
    EXPECT_EQ(window.SceneBoxLines().size(), 30u);
    Mouse(area, QEvent::MouseMove, Qt::LeftButton, 290, 203);  // d = (10, -3)
    Mouse(area, QEvent::MouseMove, Qt::LeftButton, 289, 203);  // d = (1, 0): half a degree counts
    qv::ui::SaveWindowPicture(window.GetWidget(), "shadra_orbit_drag");
    // Half a degree per pixel, summed over both moves: (10 + 1) * 0.5 = 5.5 for the plan angle and
    // -3 * 0.5 = -1.5 for the elevation. Halving in whole numbers would lose the single pixel of
    // the second move and give 5.
    EXPECT_NEAR(TurnDiff(window.Camera().GetAnglePlan(), plan), 5.5, 1e-9);
    EXPECT_NEAR(TurnDiff(window.Camera().GetAngleElevation(), elevation), -1.5, 1e-9);
    EXPECT_EQ(PreviewPixels(window), before) << "the quick preview waits for the release";
    // Releasing the other button must not end the drag; the left button's release below does.
    Mouse(area, QEvent::MouseButtonRelease, Qt::RightButton, 289, 203);  // not the button of the drag
    EXPECT_EQ(window.Dragging(), CShadraMainWnd::Drag::Orbit);
    Mouse(area, QEvent::MouseButtonRelease, Qt::LeftButton, 289, 203);
    EXPECT_EQ(window.Dragging(), CShadraMainWnd::Drag::None);
    EXPECT_NE(PreviewPixels(window), before) << "recomputed for the turned camera";

    const double zoom = window.Camera().GetZoom();
    // A copy of the camera, taken before the drag, that receives the change the drag should make:
    // 45 pixels down, from 100 to 145, at 30 pixels per unit is 1.5. Comparing with this copy
    // avoids writing down how AddFov alters the zoom.
    RxCamera expected = window.Camera();
    expected.AddFov(45 / 30.0);
    Mouse(area, QEvent::MouseButtonPress, Qt::RightButton, 100, 100);
    EXPECT_EQ(window.Dragging(), CShadraMainWnd::Drag::Zoom);
    Mouse(area, QEvent::MouseMove, Qt::RightButton, 140, 145);  // only the vertical move counts
    Mouse(area, QEvent::MouseButtonRelease, Qt::RightButton, 140, 145);
    EXPECT_NE(window.Camera().GetZoom(), zoom);
    EXPECT_DOUBLE_EQ(window.Camera().GetZoom(), expected.GetZoom());
    // The 40 pixels moved sideways must not turn the camera while zooming.
    EXPECT_DOUBLE_EQ(window.Camera().GetAnglePlan(), expected.GetAnglePlan());

    // A press outside the area starts nothing; a move without a drag changes nothing.
    window.PreviewPress(true, -5, 10);
    EXPECT_EQ(window.Dragging(), CShadraMainWnd::Drag::None);
    const double planNow = window.Camera().GetAnglePlan();
    // With no button held this is plain hovering. The last drag has ended, so it must not be taken
    // up again from its old position.
    Mouse(area, QEvent::MouseMove, Qt::NoButton, 10, 10);
    EXPECT_EQ(window.Camera().GetAnglePlan(), planNow);
    window.OnCancel();
  });
}

TEST_F(ShadraDragTest, DraggingWhileRenderingDoesNothingAndTheRenderedPictureGoesAfterADrag) {
  CShadraMainWnd window(inputs_, folders_);
  // A small picture set straight in the scene before the window runs, which keeps the rendering
  // short.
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
    // The press is refused while a rendering runs, so no drag begins, and the move and release
    // that follow have nothing to act on. The camera must not change under the rendering that is
    // using it.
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
    // No move is sent in between: the release itself counts the last ten pixels, which is why the
    // plan angle has changed although the pointer was never reported as moving.
    Mouse(area, QEvent::MouseButtonRelease, Qt::LeftButton, 310, 200);
    EXPECT_EQ(window.DisplayedPicture(), nullptr);
    EXPECT_NE(window.Camera().GetAnglePlan(), plan);
    window.OnCancel();
  });
}

TEST_F(ShadraDragTest, StopInTheProgressWindowBringsTheQuickPreviewBackAndHandsNothingBack) {
  CShadraMainWnd window(inputs_, folders_);
  // Four million pixels, so the rendering is still under way when the stop button is clicked.
  window.Scene().renderer.sizeX = 2000;
  window.Scene().renderer.sizeY = 2000;
  qv::ui::RunModal(window, [&] {
    window.Render();
    ASSERT_NE(window.Progress(), nullptr);
    qv::ui::SaveWindowPicture(window.Progress()->GetDialog(), "shadra_rendering_progress");
    dialogdriving::Click(window.Progress()->GetDialog(), IDCANCEL);
    // No events are handled between the two clicks, so the progress window is still there for the
    // second one. It must survive the first click and take the repeated stop as nothing new.
    dialogdriving::Click(window.Progress()->GetDialog(), IDCANCEL);  // twice: one stop
    while (window.IsRendering()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_EQ(window.DisplayedPicture(), nullptr);
    window.OnCancel();
  });
  EXPECT_FALSE(window.ResultFlag());
  // The host's picture was never given a size, so a width of 0 shows that the stopped rendering
  // did not write into it, not even in part.
  EXPECT_EQ(output_.GetWidth(), 0);
}

TEST_F(ShadraDragTest, TheReliefWearsItsAffectedMaterialAndTheBlockFollowsTheSceneFile) {
  // The plug-in's databases over this test's root, as the start-up entry makes them.
  const std::string installed = qv::InstallRoot();
  qv::SetInstallRoot(root_.string());
  ASSERT_EQ(BonjourShadra(nullptr), 1);
  MaterialRecord red;
  // Green and blue at 0 leave red as the only colour, and specular at 0 rules out a highlight that
  // could bring the other channels back. The pixel counts below depend on both.
  red.green = red.blue = 0.0f;
  red.specular = 0.0f;
  ASSERT_TRUE(ShSaveMaterialFile(folders_.materials + "/red.rxm", red));
  SceneFile scene;
  scene.affectation.hostObjects = {{"Relivo", 0, -1, "\\default\\red.rxm"}};
  scene.renderer.sizeX = 48;
  scene.renderer.sizeY = 32;
  // Written as the user's default because logo.vrx does not exist yet. The window reads its scene
  // from here and writes logo.vrx when it closes, which the end of the test reads back.
  ASSERT_TRUE(WriteSceneFile(scene, folders_.userDefaultScene));
  inputs_.documentName = (root_ / "logo.dwg").string();
  {
    CShadraMainWnd window(inputs_, folders_);
    qv::ui::RunModal(window, [&] {
      ASSERT_NE(window.Affectation(), nullptr);
      EXPECT_EQ(window.Affectation()->HostTexts(), std::vector<std::string>{"Relivo (\\default\\red)"});
      // The dialog exists and already holds the scene's materials while it is hidden; the button
      // click below merely shows it. Rendering therefore does not depend on the dialog having been
      // opened.
      EXPECT_FALSE(window.Affectation()->GetDialog()->isVisible());
      dialogdriving::Click(window.GetWidget(), 1170);
      EXPECT_TRUE(window.Affectation()->GetDialog()->isVisible());
      window.Render();
      while (window.IsRendering()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      window.OnCancel();
    });
  }
  // A red material lights one channel only, wherever the relief is seen.
  const DragTestChannelCounts counts = DragTestCountChannels(output_);
  const int lit = counts.single + counts.mixed, mixed = counts.mixed;
  EXPECT_GT(lit, 48 * 32 / 4);
  EXPECT_EQ(mixed, 0);
  SceneFile written;
  ASSERT_TRUE(ReadSceneFile(written, (root_ / "logo.vrx").string()));
  // The material choices have gone from the file into the dialog and back into another file, and
  // must come out unchanged.
  EXPECT_EQ(written.affectation.hostObjects, scene.affectation.hostObjects);
  qv::SetInstallRoot(installed);
}

TEST_F(ShadraDragTest, DamagedSceneFilesLeaveTheAffectationAsItWas) {
  SceneFile scene;
  scene.affectation.hostObjects = {{"Relivo", 0, -1, "\\default\\red.rxm"}};
  scene.affectation.importedScene = "around.asc";
  // Two imported objects, one with a material and one without. The list shows Apex before Side
  // although the file has them the other way round, and an empty material appears as "(none)".
  scene.affectation.importedObjects = {{"Side", 2, 0, "\\default\\red.rxm"}, {"Apex", 2, 1, ""}};
  scene.affectation.background = "\\default\\sky.bmp";
  scene.affectation.backgroundFlag = 1;
  ShadraByteWriter out;
  WriteSceneFile(scene, out);
  const std::vector<unsigned char> good = out.Data();
  const std::string path = (root_ / "damaged.vrx").string();
  // Set up before the window, as several hundred loads below are meant to fail and each reports
  // its failure in a message box.
  qv::ui::MessageBoxRecorder boxes;
  CShadraMainWnd window(inputs_, folders_);
  qv::ui::RunModal(window, [&] {
    ASSERT_TRUE(ShadraWriteFile(path, good));
    ASSERT_TRUE(window.LoadConfig(path));
    const std::vector<std::string> host = window.Affectation()->HostTexts();
    const std::vector<std::string> objects = window.Affectation()->SceneTexts();
    EXPECT_EQ(objects, (std::vector<std::string>{"Apex (none)", "Side (\\default\\red)"}));
    // The check run after a load that failed: both lists must still match those of the good file.
    // The text and number say which damage was at work.
    auto unchanged = [&](const char* what, size_t n) {
      EXPECT_EQ(window.Affectation()->HostTexts(), host) << what << " " << n;
      EXPECT_EQ(window.Affectation()->SceneTexts(), objects) << what << " " << n;
    };
    // Tries every shorter length, from the empty file up to one byte missing. None of them may be
    // accepted, so the reader has to notice the end of the data at whatever field it falls in.
    for (size_t n = 0; n < good.size(); ++n) {
      ASSERT_TRUE(ShadraWriteFile(path, std::vector<unsigned char>(good.begin(), good.begin() + n)));
      EXPECT_FALSE(window.LoadConfig(path)) << n;
      unchanged("truncated to", n);
    }
    // A fixed seed, so the same bytes are changed in each run and a failure can be repeated.
    std::mt19937 random(1234);
    for (int trial = 0; trial < 300; ++trial) {
      std::vector<unsigned char> bytes = good;
      const size_t at = random() % bytes.size();
      // The XOR value runs from 1 to 255 and is never 0, so the chosen byte really changes in each
      // trial.
      bytes[at] ^= static_cast<unsigned char>(1 + random() % 255);
      ASSERT_TRUE(ShadraWriteFile(path, bytes));
      // A flip may leave a file that reads; what does not read changes nothing.
      if (!window.LoadConfig(path)) unchanged("flipped at", at);
      // A changed file that still reads replaces what the dialog holds. Loading the good file
      // again gives the next trial the state that unchanged() compares with.
      ASSERT_TRUE(ShadraWriteFile(path, good));
      ASSERT_TRUE(window.LoadConfig(path));
    }
    window.OnCancel();
  });
  // At least as many boxes as there are truncated files, good.size() of them. Changed files that
  // fail to read add to the count, and their number is not fixed here.
  EXPECT_GT(boxes.Count(), good.size() - 1) << "each damaged file is reported";
}

// Every tool button of the window opens its editing dialog, by mouse and by keyboard (its
// mnemonic, or the space bar once the button has the focus); one editing dialog shows at a time.
TEST_F(ShadraDragTest, EachToolButtonShowsItsEditingDialogAloneByMouseAndKeyboard) {
  CShadraMainWnd window(inputs_, folders_);
  qv::ui::RunModal(window, [&] {
    const struct {
      int id;
      const char* caption;
      // A function rather than a pointer, so the window is asked for its dialog anew at each use.
      std::function<KxDialog*()> dialog;
    } rows[] = {
        {CShadraMainWnd::IDC_AFFECT, "Materials Affectation", [&]() -> KxDialog* { return window.Affectation(); }},
        {CShadraMainWnd::IDC_LIGHTS, "Light Editor", [&]() -> KxDialog* { return window.LightEditor(); }},
        {CShadraMainWnd::IDC_CAMERA_SIGHT, "Camera Sight", [&]() -> KxDialog* { return window.CameraSight(); }},
        {CShadraMainWnd::IDC_RENDER_PARAMS, "Renderer Parameters",
         [&]() -> KxDialog* { return window.RendererParameters(); }},
    };
    std::set<int> mnemonics;
    for (QPushButton* b : window.GetWidget()->findChildren<QPushButton*>()) {
      EXPECT_FALSE(b->icon().isNull()) << b->text().toStdString();
      EXPECT_FALSE(b->toolTip().isEmpty()) << b->text().toStdString();
      const QKeySequence key = QKeySequence::mnemonic(b->text());
      // insert() reports false in second when the key is already in the set, so two buttons
      // sharing a mnemonic fail here. Buttons without one are passed over.
      if (!key.isEmpty()) EXPECT_TRUE(mnemonics.insert(key[0].toCombined()).second) << "one key each: " << b->text().toStdString();
    }
    auto visible = [&](const auto& row) { return row.dialog() && row.dialog()->GetDialog()->isVisible(); };
    for (const auto& row : rows) {
      ASSERT_NE(row.dialog(), nullptr) << row.caption;
      auto* button = qobject_cast<QPushButton*>(window.GetDlgItemWidget(row.id));
      ASSERT_NE(button, nullptr) << row.caption;
      EXPECT_EQ(button->toolTip().toStdString(), row.caption);
      EXPECT_FALSE(QKeySequence::mnemonic(button->text()).isEmpty()) << row.caption << " has a key";
      EXPECT_EQ(row.dialog()->GetDialog()->windowTitle().toStdString(), row.caption);
      for (bool keyboard : {false, true}) {
        // All four dialogs are hidden first, so the one found visible afterwards was opened by
        // this click or key and not left over from the previous round.
        for (const auto& other : rows)
          if (other.dialog()) other.dialog()->ShowWindow(SW_HIDE);
        if (keyboard) {
          // The space bar acts on the button that has the focus, and a push button clicks on the
          // release, so both the press and the release are sent.
          button->setFocus();
          QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
          QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ");
          QApplication::sendEvent(button, &press);
          QApplication::sendEvent(button, &release);
        } else {
          dialogdriving::Click(window.GetWidget(), row.id);
        }
        EXPECT_TRUE(visible(row)) << row.caption << (keyboard ? " by keyboard" : " by mouse");
        for (const auto& other : rows)
          if (other.id != row.id) EXPECT_FALSE(visible(other)) << other.caption << " stays hidden";
      }
    }
    window.OnCancel();
  });
}

// What the editing dialogs hold goes into the scene file the window writes, and comes back from it.
TEST_F(ShadraDragTest, TheEditingDialogsValuesGoIntoTheSceneFileAndComeBack) {
  inputs_.documentName = (root_ / "logo.dwg").string();
  {
    CShadraMainWnd window(inputs_, folders_);
    qv::ui::RunModal(window, [&] {
      ASSERT_NE(window.RendererParameters(), nullptr);
      ASSERT_NE(window.LightEditor(), nullptr);
      // Set in the dialog, not in the scene: closing must collect the dialogs' values before it
      // writes the file.
      window.RendererParameters()->SetSize(64, 48);
      EXPECT_GE(window.LightEditor()->Entries().size(), 1u);
      window.OnCancel();
    });
  }
  SceneFile written;
  ASSERT_TRUE(ReadSceneFile(written, (root_ / "logo.vrx").string()));
  EXPECT_EQ(written.renderer.sizeX, 64);
  EXPECT_EQ(written.renderer.sizeY, 48);
  EXPECT_FALSE(written.lights.empty()) << "the Light Editor's lights are written";
  // The width is changed in the file behind the window's back. The second window must show 40,
  // which it can get from the file alone, since the first window held 64.
  written.renderer.sizeX = 40;
  ASSERT_TRUE(WriteSceneFile(written, (root_ / "logo.vrx").string()));
  CShadraMainWnd again(inputs_, folders_);
  qv::ui::RunModal(again, [&] {
    EXPECT_EQ(again.RendererParameters()->GetSizeX(), 40) << "read back into the dialog";
    EXPECT_EQ(again.LightEditor()->Entries().size(), written.lights.size());
    again.OnCancel();
  });
}

// The host's mesh is rendered with the relief, in its own material: a grey roof over one half of a
// red relief. Seen from above, pixels of the roof mix the channels, those of the relief do not.
TEST_F(ShadraDragTest, TheHostsMeshIsRenderedInItsOwnMaterialBesideTheRelief) {
  const std::string installed = qv::InstallRoot();
  qv::SetInstallRoot(root_.string());
  ASSERT_EQ(BonjourShadra(nullptr), 1);
  MaterialRecord red;
  red.green = red.blue = 0.0f;
  red.specular = 0.0f;
  ASSERT_TRUE(ShSaveMaterialFile(folders_.materials + "/red.rxm", red));
  // The roof lies in the relief's own coordinates, over its lower half in x, a quarter of its
  // width above it.
  RxMaterialPhong plain;
  RxObjet3DRilvan probe;
  // The probe is never rendered. It places the relief as an object and gives its box, so the roof
  // can be laid out in the same coordinates without repeating the placement here.
  probe.Init(&relief_, &plain);
  const RxBoundingBox box = probe.GetWCBoundingBox().GetBBox();
  // For a box from 0 to 10 in x the roof runs from -1 to 5. It overhangs the outer edges by a
  // tenth, so no strip of relief shows there, and stops at the middle to leave the other half in
  // view.
  const double x0 = box.m_min[0] - 0.1 * box.GetWidth(), x1 = box.m_min[0] + 0.5 * box.GetWidth();
  const double y0 = box.m_min[1] - 0.1 * box.GetLarge(), y1 = box.m_max[1] + 0.1 * box.GetLarge();
  const double z = box.m_max[2] + 0.25 * box.GetWidth();
  MxPstMesh& roof = *MxPstMesh::CreateMesh();
  MxPstMesh::vertex* v[4] = {roof.AddVertex(GxVector3(x0, y0, z)), roof.AddVertex(GxVector3(x1, y0, z)),
                             roof.AddVertex(GxVector3(x1, y1, z)), roof.AddVertex(GxVector3(x0, y1, z))};
  // The two triangles share the diagonal from v[0] to v[2] and run the same way round, so both
  // faces of the roof point to the same side.
  MxPstMesh::vertex* f1[3] = {v[0], v[1], v[2]};
  MxPstMesh::vertex* f2[3] = {v[0], v[2], v[3]};
  roof.AddFace(f1, 1);
  roof.AddFace(f2, 1);
  tDataMesh handed;
  handed.mesh = &roof;
  // The window gets the address of a local, so handed and roof have to last until the window's
  // block below has ended.
  inputs_.mesh = &handed;
  SceneFile scene;
  // The mesh entry names no material, so the roof keeps the grey one it is given by default. That
  // is what makes its pixels light several channels, while the red relief lights one.
  scene.affectation.hostObjects = {{"Relivo", 0, -1, "\\default\\red.rxm"}, {"Mesh", 1, -1, ""}};
  scene.renderer.sizeX = 60;
  scene.renderer.sizeY = 40;
  ASSERT_TRUE(WriteSceneFile(scene, folders_.userDefaultScene));
  {
    CShadraMainWnd window(inputs_, folders_);
    qv::ui::RunModal(window, [&] {
      EXPECT_EQ(window.Affectation()->HostTexts(), (std::vector<std::string>{"Relivo (\\default\\red)", "Mesh (none)"}));
      window.Render();
      while (window.IsRendering()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      EXPECT_EQ(window.SceneBoxLines().size(), 2u * (12 + 18)) << "a box for the relief and one for the mesh";
      window.OnCancel();
    });
  }
  // Count red-only and mixed pixels in each half of the picture, split across the roof's edge
  // (at the relief's middle) along whichever axis the camera shows it.
  const auto [redOnly, mixed] = DragTestCountChannels(output_);
  // Both thresholds are needed: more than 300 of the 2400 pixels for the roof and more than 150
  // for the relief. A roof that hid the relief, or one that was left out, fails one of them.
  EXPECT_GT(mixed, 60 * 40 / 8) << "the roof is seen";
  EXPECT_GT(redOnly, 60 * 40 / 16) << "the relief beside it is seen";
  // Destroyed once the window is gone, since the inputs still point to the mesh up to then.
  MxPstMesh::DestroyMesh(&roof);
  qv::SetInstallRoot(installed);
}

// The objects of the 3DS scene placed around the relief are rendered as meshes: a grey roof over
// part of a red relief. A scene file name that would leave the scenes folder places nothing.
TEST_F(ShadraDragTest, TheObjectsOfThePlacedSceneAreRenderedAndTheirFileStaysInTheScenesFolder) {
  const std::string installed = qv::InstallRoot();
  qv::SetInstallRoot(root_.string());
  ASSERT_EQ(BonjourShadra(nullptr), 1);
  MaterialRecord red;
  red.green = red.blue = 0.0f;
  red.specular = 0.0f;
  ASSERT_TRUE(ShSaveMaterialFile(folders_.materials + "/red.rxm", red));
  // A listing in the 3DS text format: one object, a flat rectangle at height 3 made of two
  // triangles. It spans x from -12 to 0 and y from -12 to 12, so it lies over one side of the
  // relief and leaves the other open.
  const char roof[] =
      "Named object: \"Roof\"\n"
      "Tri-mesh, Vertices: 4     Faces: 2\n"
      "Vertex list:\n"
      "Vertex 0:  X:-12 Y:-12 Z:3\n"
      "Vertex 1:  X:0 Y:-12 Z:3\n"
      "Vertex 2:  X:0 Y:12 Z:3\n"
      "Vertex 3:  X:-12 Y:12 Z:3\n"
      "Face list:\n"
      "Face 0:    A:0 B:1 C:2 AB:1 BC:1 CA:0\n"
      "Face 1:    A:0 B:2 C:3 AB:1 BC:1 CA:0\n";
  std::ofstream(folders_.scenes + "/around.asc") << roof;
  std::ofstream(root_.string() + "/elsewhere.asc") << roof;
  const struct {
    const char* file;
    bool seen;
  } rows[] = {{"around.asc", true}, {"../elsewhere.asc", false}, {"gone.asc", false}};
  for (const auto& row : rows) {
    SceneFile scene;
    scene.affectation.hostObjects = {{"Relivo", 0, -1, "\\default\\red.rxm"}};
    scene.affectation.importedScene = row.file;
    // The last number picks the object by its place in the scene file. Roof is object 0; Beyond
    // asks for object 7 of a file that holds one, and must be passed over without stopping the
    // rendering or the objects beside it.
    scene.affectation.importedObjects = {{"Roof", 2, 0, ""}, {"Beyond", 2, 7, ""}};
    scene.renderer.sizeX = 60;
    scene.renderer.sizeY = 40;
    // Written anew in each round. No document is named, so the window reads this file when it
    // opens and writes no scene when it closes.
    ASSERT_TRUE(WriteSceneFile(scene, folders_.userDefaultScene));
    {
      CShadraMainWnd window(inputs_, folders_);
      qv::ui::RunModal(window, [&] {
        window.Render();
        while (window.IsRendering()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        window.OnCancel();
      });
    }
    const auto [redOnly, mixed] = DragTestCountChannels(output_);
    // The relief must be seen in all three rounds: a scene that cannot be placed costs its own
    // objects, not the rendering. The mixed pixels then tell whether the roof was there.
    EXPECT_GT(redOnly, 60 * 40 / 8) << row.file;
    if (row.seen) EXPECT_GT(mixed, 60 * 40 / 8) << row.file;
    else EXPECT_EQ(mixed, 0) << row.file;
  }
  qv::SetInstallRoot(installed);
}

TEST_F(ShadraDragTest, TheBackgroundPictureAndThePostProcessingOfTheSceneGoIntoTheRendering) {
  const std::string installed = qv::InstallRoot();
  qv::SetInstallRoot(root_.string());
  ASSERT_EQ(BonjourShadra(nullptr), 1);
  ImgTrueColor sky;
  sky.SetSize(4, 2);
  // The picture is of one colour, so however its 4 x 2 pixels are stretched over the 48 x 32
  // rendering, the colour expected at each point is the same.
  sky.Fill(0x2040C0);
  ASSERT_TRUE(WriteImgBmp(sky, folders_.images + "/sky.bmp"));
  struct Shot {
    std::vector<int> pixels;
    std::vector<std::string> steps;
  };
  // Renders one scene from file to picture: the scene is written as the user's default, read by a
  // new window, rendered, and the result copied out. The copy is needed because output_ is filled
  // again by the next shot. EXPECT is used since ASSERT cannot leave a function that returns a
  // value.
  auto render = [&](const SceneFile& scene) {
    EXPECT_TRUE(WriteSceneFile(scene, folders_.userDefaultScene));
    Shot shot;
    CShadraMainWnd window(inputs_, folders_);
    qv::ui::RunModal(window, [&] {
      window.Render();
      while (window.IsRendering()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      // The post-processing window's last news may follow the picture.
      QCoreApplication::processEvents();
      EXPECT_EQ(window.PostProcessing(), nullptr) << "gone after its last step";
      shot.steps = window.PostSteps();
      window.OnCancel();
    });
    for (int y = 0; y < output_.GetHeight(); ++y)
      for (int x = 0; x < output_.GetWidth(); ++x) shot.pixels.push_back(output_.GetPixel(x, y) & 0xFFFFFF);
    return shot;
  };
  SceneFile scene;
  scene.renderer.sizeX = 48;
  scene.renderer.sizeY = 32;
  // The reference shot, with no background and no post-processing. Its black pixels mark where the
  // rays met nothing, and the later shots are compared with it pixel by pixel.
  const Shot plain = render(scene);
  EXPECT_TRUE(plain.steps.empty());
  ASSERT_EQ(plain.pixels.size(), 48u * 32u);
  EXPECT_EQ(plain.pixels[0], 0) << "the corner sees nothing but the black background";

  // The background picture, switched on, where the rays meet nothing: its one colour.
  scene.affectation.background = "\\default\\sky.bmp";
  scene.affectation.backgroundFlag = 1;
  const Shot backed = render(scene);
  int skyPixels = 0, same = 0;
  for (size_t i = 0; i < backed.pixels.size(); ++i) {
    const int p = backed.pixels[i];
    if (plain.pixels[i] == 0) {
      // Each channel may be off by 1 from 0x20, 0x40 and 0xC0. The sum grows by one for a pixel
      // that matches in all three.
      skyPixels += std::abs((p >> 16 & 0xFF) - 0x20) <= 1 && std::abs((p >> 8 & 0xFF) - 0x40) <= 1 &&
             std::abs((p & 0xFF) - 0xC0) <= 1;
    } else {
      same += p == plain.pixels[i];
    }
  }
  const long missed = std::count(plain.pixels.begin(), plain.pixels.end(), 0);
  // Makes sure there is background to look at; with no missed pixels the equality below would hold
  // as 0 == 0.
  EXPECT_GT(missed, 48 * 32 / 10);
  EXPECT_EQ(skyPixels, missed);
  EXPECT_GT(same, (48 * 32 - missed) * 9 / 10) << "the relief itself is lit as before";
  // Named but switched off: no background.
  scene.affectation.backgroundFlag = 0;
  // The pictures must be identical, which also shows that two renderings of the same scene give
  // the same pixels. The comparisons with the post-processed shots rely on that.
  EXPECT_EQ(render(scene).pixels, plain.pixels);

  // The three switches: their steps in order, each shown in the "Post processing" window.
  scene.renderer.antiAliasing = scene.renderer.photoEffect = scene.renderer.fieldEffect = 1;
  const Shot post = render(scene);
  EXPECT_EQ(post.steps, (std::vector<std::string>{"Computing antialiasing", "Computing Photo FX",
                                                  "Computing field effect"}));
  EXPECT_NE(post.pixels, plain.pixels);
  // One switch, one step.
  scene.renderer.antiAliasing = scene.renderer.fieldEffect = 0;
  const Shot photo = render(scene);
  EXPECT_EQ(photo.steps, std::vector<std::string>{"Computing Photo FX"});
  EXPECT_NE(photo.pixels, plain.pixels);
  qv::SetInstallRoot(installed);
}

TEST_F(ShadraDragTest, TheWindowResizesItsPreviewNeverBelowItsFirstSizeAndMarksTheRowBeingRendered) {
  CShadraMainWnd window(inputs_, folders_);
  qv::ui::RunModal(window, [&] {
    QWidget* dialog = window.GetWidget();
    // Lets the pending layout and resize events run, so the sizes read next are those of the
    // window as shown.
    QCoreApplication::processEvents();
    // At first the area fills the window as laid out, at least 600 x 400.
    const int w0 = window.PreviewWidth(), h0 = window.PreviewHeight();
    EXPECT_GE(w0, 600);
    EXPECT_GE(h0, 400);
    const QSize first = dialog->size();
    int cw = 0, ch = 0;
    window.Camera().GetResolution(cw, ch);
    EXPECT_EQ(std::pair(cw, ch), std::pair(w0, h0));

    // Larger: the area takes the growth, the camera and the quick preview follow; with display
    // fit the renderer's size does too.
    SceneRendererBlock fit;
    fit.displayFit = 1;
    // Puts the block into the dialog as if it came from a scene file, which turns display fit on
    // without a click.
    window.RendererParameters()->ReadScene(fit);
    dialog->resize(first.width() + 100, first.height() + 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.PreviewWidth(), w0 + 100);
    EXPECT_EQ(window.PreviewHeight(), h0 + 60);
    window.Camera().GetResolution(cw, ch);
    EXPECT_EQ(std::pair(cw, ch), std::pair(w0 + 100, h0 + 60));
    EXPECT_EQ(window.QuickPreview()->Image().GetWidth(), w0 + 100);
    EXPECT_EQ(window.QuickPreview()->Image().GetHeight(), h0 + 60);
    EXPECT_EQ(window.RendererParameters()->Values().sizeX, w0 + 100);
    EXPECT_EQ(window.RendererParameters()->Values().sizeY, h0 + 60);
    qv::ui::SaveWindowPicture(dialog, "shadra_main_resized");

    // Smaller than at first: held at the first size.
    dialog->resize(first.width() - 200, first.height() - 150);
    QCoreApplication::processEvents();
    EXPECT_GE(dialog->width(), first.width());
    EXPECT_GE(dialog->height(), first.height());
    // Asked to shrink by 200 x 150, the window stops at its first size, and the area returns to
    // exactly w0 x h0 instead of keeping the earlier growth.
    EXPECT_EQ(window.PreviewWidth(), w0);
    EXPECT_EQ(window.PreviewHeight(), h0);

    // Without display fit the renderer keeps its size.
    fit.displayFit = 0;
    fit.sizeX = 90;
    fit.sizeY = 60;
    window.RendererParameters()->ReadScene(fit);
    // Grows in width alone, so from here on the area is w0 + 40 wide and h0 high. The right-hand
    // markers below are expected at that width.
    dialog->resize(first.width() + 40, first.height());
    QCoreApplication::processEvents();
    EXPECT_EQ(window.PreviewWidth(), w0 + 40);
    EXPECT_EQ(window.RendererParameters()->Values().sizeX, 90);

    // The row markers: none while idle; during a rendering three lines each side of the area,
    // at the row reached scaled to the area's height.
    EXPECT_TRUE(window.RowMarkerLines().empty());
    window.Render();
    // Taken before any event is handled, so the rendering just started still counts as running and
    // has its markers.
    const std::vector<CShadraMainWnd::BoxLine> marks = window.RowMarkerLines();
    ASSERT_EQ(marks.size(), 6u);
    // The lines come in pairs, left then right, for the rows y - 1, y and y + 1. Entry 2 starts
    // the middle pair, so its height is the row reached, and entry i lies at y - 1 + i / 2.
    const int y = marks[2].y1;
    EXPECT_GE(y, 0);
    EXPECT_LE(y, h0);
    for (size_t i = 0; i < 6; ++i) {
      const CShadraMainWnd::BoxLine& l = marks[i];
      EXPECT_EQ(l.y1, l.y2);
      EXPECT_EQ(l.y1, y - 1 + static_cast<int>(i / 2));
      // Both marks lie outside the picture: the left one runs from -1 out to -10, the right one
      // from the first column past the area, w0 + 40, out to w0 + 49.
      if (i % 2 == 0) EXPECT_EQ(std::pair(l.x1, l.x2), std::pair(-1, -10));
      else EXPECT_EQ(std::pair(l.x1, l.x2), std::pair(w0 + 40, w0 + 49));
    }
    qv::ui::SaveWindowPicture(dialog, "shadra_main_row_markers");
    // The picture being painted can be read meanwhile.
    const std::unique_ptr<Bmp32> growing = window.DisplayedPictureCopy();
    ASSERT_NE(growing, nullptr);
    EXPECT_EQ(growing->GetWidth(), 90);
    while (window.IsRendering()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(window.RowMarkerLines().empty());
    window.OnCancel();
  });
}

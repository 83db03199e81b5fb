// The plug-in's entries and working folders, and the main rendering window's scene files: read
// when it opens, written beside the document when it closes, and the scene-file menu's commands.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <algorithm>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <vector>

#include "afx/cstring.h"
#include "commands/relief/reliefrender.h"
#include "shadra/dialogs/camsightdlg.h"
#include "shadra/dialogs/renderparamdlg.h"
#include "imagelib/bmp.h"
#include "relief/grid/zmvectoriel.h"
#include "rx/rxlight.h"
#include "rx/rxmaterial.h"
#include "rx/rxpreframe.h"
#include "rx/rxscene.h"
#include "imagelib/renderimage.h"
#include "shadra/quickpreview.h"
#include "shadra/renderscene.h"
#include "shadra/resourcedb.h"
#include "shadra/renderwindow.h"
#include "shadra/shadraapp.h"
#include "shadra/shadrabytes.h"
#include "ui/app.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "win/dynlib.h"
#include "win/installroot.h"
#include "win/profile.h"

namespace fs = std::filesystem;

// A private root with the renderer's folders, removed at the end of the test.
class ShadraWindowTest : public ::testing::Test {
 protected:
  // The root is named after the running test and emptied before use, so files left by a run that
  // never reached TearDown cannot be read as scenes now. folders_ is derived from root_, and the
  // profile is pointed into the private root before a window exists, so the placement a closing
  // window stores lands there too.
  void SetUp() override {
    qv::ui::EnsureApplication();
    root_ = fs::path(::testing::TempDir()) /
            ("shadra_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    folders_ = ShadraFoldersUnder(root_.string());
    ASSERT_TRUE(CreateShadraWorkingFolders(folders_).empty());
    fs::create_directories(root_ / "CONFIG");
    qv::SetProfileFile(folders_.profile);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Builds a scene that is told apart by its sightX. The one named light makes a whole-scene
  // comparison cover the light list as well as the plain numbers.
  static SceneFile SceneOfSight(int x) {
    SceneFile s;
    s.sightX = x;
    s.lights.push_back({"Ambient", {}});
    return s;
  }
  // Reads the file back on its own, without a window. -999 stands for a file that cannot be read;
  // it is none of the constants the tests store (1 to 8), so a failed read shows up as a mismatch
  // instead of passing.
  static int SightInFile(const std::string& path) {
    SceneFile s;
    return ReadSceneFile(s, path) ? s.sightX : -999;
  }

  fs::path root_;
  // Paths derived from root_, so they are filled in after it. Tests write scene files straight to
  // these paths and hand the same struct to the window, which therefore looks in the private root.
  ShadraFolders folders_;
};

TEST_F(ShadraWindowTest, WorkingFoldersUnderTheRootAndTheOnesThatCannotBeMade) {
  EXPECT_EQ(folders_.profile, root_.string() + "/CONFIG/Shadra.ini");
  EXPECT_EQ(folders_.userDefaultScene, root_.string() + "/RxTrace/UserDefault.vrx");
  for (const std::string* f : {&folders_.data, &folders_.scenes, &folders_.materials, &folders_.images,
                               &folders_.bumpMaps})
    EXPECT_TRUE(fs::is_directory(*f)) << *f;
  EXPECT_TRUE(CreateShadraWorkingFolders(folders_).empty()) << "found folders are left alone";

  // A file where the data folder should be: it counts as found, the four inside cannot be made.
  const fs::path other = root_ / "other";
  fs::create_directories(other);
  // The temporary stream is closed at the end of this statement, so a plain file named RxTrace
  // exists before the folders are asked for.
  std::ofstream(other / "RxTrace") << "x";
  const ShadraFolders blocked = ShadraFoldersUnder(other.string());
  const std::vector<std::string> failed = CreateShadraWorkingFolders(blocked);
  // The comparison fixes the order of the failures as well as their number, and shows that the
  // data path itself is not among them.
  EXPECT_EQ(failed, (std::vector<std::string>{blocked.scenes, blocked.materials, blocked.images, blocked.bumpMaps}));
}

// Files are added from the lowest rank to the highest and none is removed: the default scene (1),
// then the user's default (2), then the document's own (3). Each window must pick the newest one
// although the lower ones are still there, so a wrong search order would show an old number.
TEST_F(ShadraWindowTest, SceneReadAtOpenFromTheFirstFileThatExists) {
  const std::string document = (root_ / "logo.dwg").string();
  {
    CShadraMainWnd window({}, folders_);
    EXPECT_EQ(window.SceneFilePath(), "") << "no document, no scene file of its own";
    EXPECT_EQ(window.Scene(), SceneFile{}) << "nothing to read";
  }
  ASSERT_TRUE(WriteSceneFile(SceneOfSight(1), folders_.defaultScene));
  ShadraRenderInputs inputs;
  inputs.documentName = document;
  {
    CShadraMainWnd window(inputs, folders_);
    // The scene path is the document's path with its extension replaced: logo.dwg gives logo.vrx
    // in the same folder. The file does not exist yet at this point, so the scene itself comes
    // from the default file.
    EXPECT_EQ(window.SceneFilePath(), (root_ / "logo.vrx").string());
    EXPECT_EQ(window.Scene().sightX, 1);
  }
  ASSERT_TRUE(WriteSceneFile(SceneOfSight(2), folders_.userDefaultScene));
  EXPECT_EQ(CShadraMainWnd(inputs, folders_).Scene().sightX, 2);
  ASSERT_TRUE(WriteSceneFile(SceneOfSight(3), (root_ / "logo.vrx").string()));
  EXPECT_EQ(CShadraMainWnd(inputs, folders_).Scene().sightX, 3);
}

TEST_F(ShadraWindowTest, ClosingWritesTheSceneBesideTheDocument) {
  ShadraRenderInputs inputs;
  inputs.documentName = (root_ / "logo.dwg").string();
  Bmp32 preview(30, 20, 0.03, 0.02);
  inputs.preview = &preview;
  CShadraMainWnd window(inputs, folders_);
  // The aborted flag lives outside the window and may still be set from earlier use. Clearing it
  // here makes the later check prove that closing this window set it.
  SetShadraAborted(false);
  int sight = -1;
  qv::ui::RunModal(window, [&] {
    // The sight is the Camera Sight dialog's: its marker is dragged to the right.
    CCamSightDlg& dlg = *window.CameraSight();
    // The press is made on the marker itself and the release three pixels to its right. The value
    // compared with the file is read from the marker afterwards, not worked out as start plus 3,
    // so the test does not depend on how the dialog places the marker.
    const QPoint start = dlg.Marker();
    dlg.PressAt(start);
    dlg.MoveTo(start + QPoint(3, 0));
    dlg.ReleaseAt(start + QPoint(3, 0));
    sight = dlg.Marker().x();
    EXPECT_NE(sight, start.x());
    QPushButton* close = qv::ui::FindButton(window.GetWidget(), "Close");
    // A failed ASSERT inside the lambda leaves the lambda alone, not the test; it keeps the click
    // below from going through a null button.
    ASSERT_NE(close, nullptr);
    close->click();
  });
  EXPECT_EQ(SightInFile((root_ / "logo.vrx").string()), sight);
  EXPECT_TRUE(ShadraAborted());
  // The result flag tells the caller whether a rendered picture was handed back. Nothing was
  // rendered here, so it stays false although the scene was saved.
  EXPECT_FALSE(window.ResultFlag());
  EXPECT_EQ(qv::GetProfileInt("WShadraPos", "showCmd", -1), 5u) << "the window's placement is kept";
  // Without a document nothing is written anywhere.
  CShadraMainWnd plain({}, folders_);
  // A window without a document has no scene path. Closing it must not fall back to the user's
  // default file, which would change the start scene of later windows.
  qv::ui::RunModal(plain, [&] { plain.OnCancel(); });
  EXPECT_FALSE(fs::exists(folders_.userDefaultScene));
}

// Follows one scene through the menu's commands. Save writes the window's scene to the user's
// default file, load reads that file into the window, and reset copies the default file over the
// user's file without touching the scene in the window.
TEST_F(ShadraWindowTest, DefaultConfigCommands) {
  CShadraMainWnd window({}, folders_);
  window.Scene() = SceneOfSight(5);
  window.ResetDefaultConfig();
  EXPECT_FALSE(fs::exists(folders_.userDefaultScene)) << "no default scene: nothing to reset to";
  ASSERT_TRUE(window.SaveAsDefaultConfig());
  EXPECT_EQ(SightInFile(folders_.userDefaultScene), 5);
  // The scene is blanked before loading, so the 5 found afterwards can come from nowhere but the
  // file.
  window.Scene() = SceneFile{};
  window.LoadDefaultConfig();
  EXPECT_EQ(window.Scene().sightX, 5);
  ASSERT_TRUE(WriteSceneFile(SceneOfSight(6), folders_.defaultScene));
  window.ResetDefaultConfig();
  // Reset has put 6 into the user's file while the window still holds 5. That is why the scene
  // saved to mine.vrx just below is compared with SceneOfSight(5) and not with 6.
  EXPECT_EQ(SightInFile(folders_.userDefaultScene), 6);
  const std::string saved = (root_ / "mine.vrx").string();
  ASSERT_TRUE(window.SaveConfig(saved));
  window.Scene() = SceneFile{};
  ASSERT_TRUE(window.LoadConfig(saved));
  EXPECT_EQ(window.Scene(), SceneOfSight(5));
}

TEST_F(ShadraWindowTest, DamagedOrUnwritableSceneFilesAreReportedAndChangeNothing) {
  qv::ui::MessageBoxRecorder boxes;
  CShadraMainWnd window({}, folders_);
  window.Scene() = SceneOfSight(7);
  const std::string damaged = (root_ / "damaged.vrx").string();
  ShadraByteWriter out;
  WriteSceneFile(SceneOfSight(8), out);
  std::vector<unsigned char> bytes = out.Data();
  // Dropping the last three bytes gives a file whose beginning is good and whose end is missing,
  // so the reader fails late, after it has already taken in values such as the sight.
  bytes.resize(bytes.size() - 3);
  ASSERT_TRUE(ShadraWriteFile(damaged, bytes));
  EXPECT_FALSE(window.LoadConfig(damaged));
  // The whole scene is compared, not just the sight: a failed load must leave no half-read field
  // behind. This asks for reading into a separate scene and taking it over on success.
  EXPECT_EQ(window.Scene(), SceneOfSight(7));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Last().text.find("damaged.vrx"), std::string::npos);
  // The mask 0xF0 keeps the icon bits of the message box type and drops the button bits, so the
  // check holds whichever buttons the box has.
  EXPECT_EQ(boxes.Last().type & 0xF0, static_cast<UINT>(MB_ICONWARNING));
  // The parent folders do not exist, so the file cannot be created. Saving must return false and
  // add a second box to the one from the failed load.
  EXPECT_FALSE(window.SaveConfig((root_ / "no" / "such" / "folder.vrx").string()));
  EXPECT_EQ(boxes.Count(), 2u);
}

TEST(ShadraPlugin, EntriesBoundByNameAsTheProgramDoes) {
  qv::ui::EnsureApplication();
  HMODULE module = LoadLibrary("Shadra");
  ASSERT_NE(module, nullptr) << qv::LastLibraryError();
  // GetProcAddress returns an untyped address, so the cast must repeat the entry's exact
  // signature; the compiler cannot check it against the plug-in.
  auto bonjour = reinterpret_cast<int32_t (*)(ShadraLookupFn)>(GetProcAddress(module, "BonjourShadra"));
  ASSERT_NE(bonjour, nullptr);
  EXPECT_EQ(bonjour(nullptr), 1);
  EXPECT_TRUE(fs::is_directory(qv::InstallRoot() + "/RxTrace/Scenes"));
  // The rendering entry is the plug-in's own C++ definition, distinct from this program's.
  Dl_info info{};
  // dladdr turns the address of this program's function into its linker name, which for a C++
  // function is the mangled one. Looking up that same name in the module finds the plug-in's
  // definition without writing the mangled name down here.
  ASSERT_TRUE(dladdr(reinterpret_cast<void*>(&SH_RenderRelivo), &info));
  auto render = reinterpret_cast<decltype(&SH_RenderRelivo)>(GetProcAddress(module, info.dli_sname));
  ASSERT_NE(render, nullptr);
  EXPECT_NE(render, &SH_RenderRelivo);
  // The ray tracer is the shared library of bin/, one body for the plug-in and this program.
  ASSERT_TRUE(dladdr(reinterpret_cast<void*>(&GetColorBilinear), &info));
  EXPECT_EQ(fs::path(info.dli_fname).filename(), "libRx.so");
  EXPECT_EQ(fs::path(info.dli_fname).parent_path().filename(), "bin");
  // dlsym on a library handle also searches the libraries it depends on, so it finds the shared
  // ray tracer. GetProcAddress must return null for the same name, which tells a symbol of the
  // module itself from one it merely links to.
  EXPECT_EQ(dlsym(module, info.dli_sname), reinterpret_cast<void*>(&GetColorBilinear));
  EXPECT_EQ(GetProcAddress(module, info.dli_sname), nullptr) << "the plug-in holds a copy of the ray tracer of its own";
  // The timer is queued before the entry is called because the entry runs a modal window and does
  // not return until it closes. The closing lambda then runs inside that window's own event loop.
  QTimer::singleShot(0, [] {
    QWidget* window = QApplication::activeModalWidget();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Shadra");
    window->close();
  });
  CString name;
  // Starts as true so that the false expected after the call proves the entry wrote the flag.
  bool keep = true;
  Bmp32 picture;
  render(nullptr, name, nullptr, nullptr, nullptr, nullptr, keep, picture, nullptr, 0, nullptr, 0);
  EXPECT_FALSE(keep) << "nothing rendered, nothing handed back";
  // Unloaded last: bonjour and render point into the module and may not be called after this.
  FreeLibrary(module);
}

namespace {

// A 9 x 9 relief with a bump in its middle, in metres.
ZmVectoriel WindowTestRelief() {
  std::vector<float> cells(81);
  // A stepped pyramid, stored row by row. The centre node (4,4) gets 0.002 * 3 = 0.006, its four
  // direct neighbours 0.004, nodes two steps away 0.002, and from three steps on max() holds the
  // height at 0.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) cells[x + 9 * y] = static_cast<float>(0.002 * std::max(0, 3 - std::abs(x - 4) - std::abs(y - 4)));
  ZmVectoriel map;
  map.Init(9, 9, 0.04, 0.04, 0, 0, 0, cells.data());
  return map;
}

// Runs the window's events until its rendering has ended (no timing: each wait is for an event).
void WaitForRenderingEnd(CShadraMainWnd& window) {
  while (window.IsRendering()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace

TEST_F(ShadraWindowTest, RenderHandsThePictureBackAndRenderDuringARenderingStartsAgain) {
  ZmVectoriel relief = WindowTestRelief();
  Bmp32 output;
  ShadraRenderInputs inputs;
  inputs.relief = &relief;
  inputs.output = &output;
  CShadraMainWnd window(inputs, folders_);
  qv::ui::RunModal(window, [&] {
    window.RendererParameters()->SetSize(48, 32);
    window.Render();
    EXPECT_TRUE(window.IsRendering());
    // Render returns while the work is still going on, so this second call meets a running
    // rendering. One wait is enough afterwards, since the stopped rendering must not count as the
    // end of the new one.
    window.Render();  // stops the first and starts again with the settings as they are
    WaitForRenderingEnd(window);
    window.OnCancel();
  });
  EXPECT_TRUE(window.ResultFlag());
  ASSERT_EQ(output.GetWidth(), 48);
  ASSERT_EQ(output.GetHeight(), 32);
  // The picture is sized for 72 pixels to the inch: one pixel is 0.0254 / 72 m, so 32 rows are
  // about 0.0113 m high.
  EXPECT_DOUBLE_EQ(output.GetPhysicalHeight(), 32 * 0.0254 / 72);
  // Counts pixels with any colour in their low 24 bits; the top byte is masked off since it holds
  // no colour. More than 384 of the 1536 pixels must be lit.
  int lit = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 48; ++x) lit += (output.GetPixel(x, y) & 0xFFFFFF) != 0;
  EXPECT_GT(lit, 48 * 32 / 4) << "the relief fills the view";
}

TEST_F(ShadraWindowTest, ClosingDuringARenderingWaitsForItsEndAndHandsNothingBack) {
  ZmVectoriel relief = WindowTestRelief();
  Bmp32 output;
  ShadraRenderInputs inputs;
  inputs.relief = &relief;
  inputs.output = &output;
  inputs.documentName = (root_ / "doc.dwg").string();
  CShadraMainWnd window(inputs, folders_);
  qv::ui::RunModal(window, [&] {
    window.RendererParameters()->SetSize(400, 300);
    window.Render();
    window.OnCancel();
    EXPECT_TRUE(fs::exists(root_ / "doc.vrx")) << "the scene is written at once";
    // The window stays until the rendering it stopped has handed in its result.
    if (window.IsRendering()) EXPECT_TRUE(window.GetDialog()->isVisible());
    WaitForRenderingEnd(window);
  });
  EXPECT_FALSE(window.IsRendering());
  // The stopped rendering may or may not have finished its picture in time, so neither outcome is
  // demanded. What must hold is that the two agree: a picture is displayed exactly when the result
  // flag is set.
  EXPECT_EQ(window.DisplayedPicture() == nullptr, !window.ResultFlag());
}

TEST_F(ShadraWindowTest, AFlatReliefIsSeenToo) {
  // With all heights 0 the relief has no thickness at all, so its bounding box is flat. The rays
  // must still meet it and light more than 300 of the 1200 pixels.
  std::vector<float> cells(81, 0.0f);
  ZmVectoriel relief;
  relief.Init(9, 9, 0.04, 0.04, 0, 0, 0, cells.data());
  Bmp32 output;
  ShadraRenderInputs inputs;
  inputs.relief = &relief;
  inputs.output = &output;
  CShadraMainWnd window(inputs, folders_);
  qv::ui::RunModal(window, [&] {
    window.RendererParameters()->SetSize(40, 30);
    window.Render();
    WaitForRenderingEnd(window);
    window.OnCancel();
  });
  ASSERT_TRUE(window.ResultFlag());
  int lit = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) lit += (output.GetPixel(x, y) & 0xFFFFFF) != 0;
  EXPECT_GT(lit, 40 * 30 / 4);
}

namespace {

// Fills a light record by byte position: three floats for the colour at 0 to 11, the intensity as
// a double at 16 to 23, the type at 24 to 27. Bytes 12 to 15 are the gap that aligns the double.
// Types 0, 1, 2 and 3 are point, directional, spot and ambient. The other bytes keep the record's
// default.
SceneLight WindowTestLight(int32_t type, float red) {
  SceneLight light;
  light.name = "light";
  const float colour[3] = {red, 0.5f, 0.25f};
  const double intensity = 0.5;
  std::memcpy(light.record.data(), colour, 12);
  std::memcpy(light.record.data() + 16, &intensity, 8);
  std::memcpy(light.record.data() + 24, &type, 4);
  return light;
}

}  // namespace

TEST(ShadraReliefStage, LightBlockRecordsBecomeTheSceneLights) {
  ZmVectoriel relief = WindowTestRelief();
  ShadraReliefStage stage(&relief, 60, 40);
  const struct {
    const char* what;
    std::vector<int32_t> types;
    // The number of light objects expected. Ambient records go into the scene's ambient colour
    // instead of becoming objects, and the unknown type 9 is dropped, so {3, 1, 3, 9} leaves one.
    // An empty list differs from an ambient-only one: it gets a default light.
    int lights;
  } cases[] = {
      {"no light: one from above", {}, 1},
      {"the ambient record alone: no light object", {3}, 0},
      {"point, directional, spot", {0, 1, 2}, 3},
      {"two ambient records and an unknown type", {3, 1, 3, 9}, 1},
  };
  for (const auto& c : cases) {
    std::vector<SceneLight> records;
    for (int32_t t : c.types) records.push_back(WindowTestLight(t, 1.0f));
    // Declared before the scene and so destroyed after it: whatever the stage hands over here
    // outlives the scene made with it.
    std::shared_ptr<ShadraReliefStage::Kept> kept;
    std::unique_ptr<RxScene> scene = stage.MakeScene(records, kept);
    EXPECT_EQ(scene->GetNbLight(), c.lights) << c.what;
    EXPECT_EQ(scene->GetNbObject3D(), 1) << c.what;
    for (int i = 0; i < scene->GetNbLight(); ++i) EXPECT_NE(scene->GetLight(i), nullptr) << c.what;
  }
  std::shared_ptr<ShadraReliefStage::Kept> kept;
  auto scene = stage.MakeScene({WindowTestLight(3, 0.8f)}, kept);
  EXPECT_FLOAT_EQ(scene->GetCouleurAmbient().red, 0.4f) << "the ambient colour times its intensity";
  // Rendered, the ambient-only scene shows the white relief in the ambient colour alone, the same
  // everywhere, with no light from anywhere else.
  {
    RxPreFrame* frame = scene->Render(&stage.Camera());
    ASSERT_NE(frame, nullptr);
    int seen = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) {
        // Index 0 is the relief, the scene's single object. Pixels with another index met nothing
        // and carry no ambient colour, so they are passed over.
        if (frame->GetIndexObject(x, y) != 0) continue;
        ++seen;
        const unsigned long c = frame->GetColor(x, y);
        // The expected bytes are colour times intensity times 255: red 0.8 * 0.5 gives 102, green
        // 0.5 * 0.5 gives 63.75 and blue 0.25 * 0.5 gives 31.9. The tolerance of 1 allows for
        // rounding either way.
        EXPECT_NEAR(static_cast<int>(c >> 16 & 0xFF), 102, 1) << x << "," << y;  // 0.4 of red
        EXPECT_NEAR(static_cast<int>(c >> 8 & 0xFF), 64, 1) << x << "," << y;    // 0.25 of green
        EXPECT_NEAR(static_cast<int>(c & 0xFF), 32, 1) << x << "," << y;         // 0.125 of blue
      }
    // Without this the loop above would also pass if no pixel showed the relief.
    EXPECT_GT(seen, 100);
    delete frame;
  }
  // Without a relief (none, or one of a single node a side) the scene has no object.
  ZmVectoriel line;
  line.Init(1, 5, 0, 0.01, 0, 0, 0);
  ShadraReliefStage empty(&line, 60, 40);
  EXPECT_FALSE(empty.HasRelief());
  EXPECT_EQ(empty.MakeScene({}, kept)->GetNbObject3D(), 0);
}

TEST(ShadraReliefStage, SoftShadowsMakeEveryPointLightABallAndLeaveTheOthers) {
  ZmVectoriel relief = WindowTestRelief();
  ShadraReliefStage stage(&relief, 60, 40);
  // The ambient record in fourth place makes no light object, so the fifth record becomes light 3.
  // That is why the point lights are looked for at 0 and 3.
  const std::vector<SceneLight> records = {WindowTestLight(0, 1.0f), WindowTestLight(1, 1.0f),
                                           WindowTestLight(2, 1.0f), WindowTestLight(3, 1.0f),
                                           WindowTestLight(0, 0.5f)};
  for (const bool soft : {false, true}) {
    std::shared_ptr<ShadraReliefStage::Kept> kept;
    std::unique_ptr<RxScene> scene = stage.MakeScene(records, kept, {}, soft);
    ASSERT_EQ(scene->GetNbLight(), 4) << soft;
    for (int i : {0, 3}) {
      // The two casts exclude each other, so a ball light must not derive from the plain point
      // light, or the second check would fail for soft shadows.
      EXPECT_EQ(dynamic_cast<RxLightOmniBall*>(scene->GetLight(i)) != nullptr, soft) << i;
      EXPECT_EQ(dynamic_cast<RxLightOmni*>(scene->GetLight(i)) != nullptr, !soft) << i;
    }
    EXPECT_NE(dynamic_cast<RxLightUnidir*>(scene->GetLight(1)), nullptr);
    EXPECT_NE(dynamic_cast<RxLightSpot*>(scene->GetLight(2)), nullptr);
  }
  // The ball made for a point light has radius 0.2: its rays aim at the corners of a cube of
  // half-side 0.2 around the light.
  std::shared_ptr<ShadraReliefStage::Kept> kept;
  std::unique_ptr<RxScene> scene = stage.MakeScene({WindowTestLight(0, 1.0f)}, kept, {}, true);
  ImgColor colour;
  RxRayon rays[8];
  double reaches[8];
  const GxVector3 point(0, 0, -100);
  // The call fills one ray and one reach per corner and returns their number, so both arrays need
  // room for eight.
  ASSERT_EQ(scene->GetLight(0)->IsLightForAPoint(point, colour, rays, reaches), 8);
  // Dividing x by z gives a slope that depends neither on the ray's length nor on its sense. Rays
  // 0 and 7 aim at opposite corners: 0.2 / 100 minus -0.2 / 100 is 0.004. The corners' own 0.2 in
  // depth shifts this by far less than the tolerance.
  const double spread = rays[7].m_direction[0] / rays[7].m_direction[2] - rays[0].m_direction[0] / rays[0].m_direction[2];
  // The light record's position is 0: the corners are at +-0.2, seen from 100 below.
  EXPECT_NEAR(spread, 0.4 / 100.0, 1e-4);
}

TEST_F(ShadraWindowTest, HostDataAreNamedResourcesWhileTheWindowLives) {
  ZmVectoriel relief;
  std::vector<float> heights(25, 0.0f);
  ASSERT_TRUE(relief.Init(5, 5, 1, 1, 0, 0, 0, heights.data()));
  Bmp32 shade(5, 5, 1, 1);
  shade.Fill(0x808080);
  ImgTrueColor picture;
  picture.SetSize(2, 2);
  Img* images[] = {&picture};
  ZmVectoriel* maps[] = {&relief};
  ShadraRenderInputs inputs;
  inputs.relief = &relief;
  inputs.reliefImage = &shade;
  inputs.images = images;
  inputs.imageCount = 1;
  inputs.maps = maps;
  inputs.mapCount = 1;
  // A reference to the databases in use, which exist apart from the window. The window enters the
  // host's data under fixed names, numbered by their place in the arrays, and has to take them out
  // again, since the data belong to the caller.
  ShadraResourceBases& bases = ShadraCurrentBases();
  {
    CShadraMainWnd window(inputs, folders_);
    EXPECT_TRUE(bases.images.FindOrLoad("Import 0"));
    EXPECT_TRUE(bases.bumpMaps.FindOrLoad(" 0"));
    EXPECT_TRUE(bases.materials.FindOrLoad("Relivo Material"));
    // No mesh was handed in, so its material must not be entered either.
    EXPECT_FALSE(bases.materials.FindOrLoad("Mesh Material"));
    // The preview shows the relief flat-shaded with its picture's grey.
    ASSERT_NE(window.QuickPreview(), nullptr);
    const Bmp8& image = window.QuickPreview()->Image();
    int grey = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
      for (int x = 0; x < image.GetWidth(); ++x) grey += image.GetPixel(x, y) == 0x80;
    EXPECT_GT(grey, 100);
  }
  EXPECT_FALSE(bases.images.FindOrLoad("Import 0"));
  EXPECT_FALSE(bases.bumpMaps.FindOrLoad(" 0"));
  EXPECT_FALSE(bases.materials.FindOrLoad("Relivo Material"));
  EXPECT_EQ(CShadraMainWnd({}, folders_).QuickPreview(), nullptr) << "no relief, no quick preview";
}

TEST_F(ShadraWindowTest, QuickPreviewShownWhenTheWindowOpens) {
  // A dome, shaded by its height, as a user's relief would be.
  constexpr int n = 60;
  ZmVectoriel relief;
  std::vector<float> heights(n * n);
  Bmp32 shade(n, n, 1, 1);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Maps node numbers to -1 up to just under 1: node 0 gives -1, node 30 gives 0, node 59
      // about 0.97. Outside the unit circle z is held at 0, so the dome stands on a flat border
      // with shade 60 and rises to 250 at its centre.
      const double x = (i - n / 2.0) / (n / 2.0), y = (j - n / 2.0) / (n / 2.0);
      const double z = std::max(0.0, 1 - x * x - y * y);
      heights[j * n + i] = static_cast<float>(0.3 * z);
      shade.SetPixel(i, j, 60 + static_cast<int>(190 * z));
    }
  ASSERT_TRUE(relief.Init(n, n, 1, 1, 0, 0, 0, heights.data()));
  ShadraRenderInputs inputs;
  inputs.relief = &relief;
  inputs.reliefImage = &shade;
  CShadraMainWnd window(inputs, folders_);
  bool shown = false;
  qv::ui::RunModal(window, [&] {
    // The preview area is the first label found in the window. The outcome is kept in a variable
    // and checked after the window has closed.
    auto* label = window.GetWidget()->findChild<QLabel*>();
    shown = label && !label->pixmap().isNull();
    qv::ui::SaveWindowPicture(window.GetWidget(), "shadra_quickpreview");
    window.OnCancel();
  });
  EXPECT_TRUE(shown);
}

// A relief just made holds no height: its nodes carry the empty mark 1e30, and a node without a
// height is no surface. Such a relief renders black, as the host shows it empty; once heights are
// there, only they are seen (a half-filled relief lights part of the picture, never a wall of
// empty marks standing 1e30 high).
TEST_F(ShadraWindowTest, NodesWithoutHeightAreNoSurface) {
  constexpr int n = 50;
  const struct {
    const char* what;
    int filledColumns;  // columns 0 .. filledColumns - 1 hold height 0, the others nothing
    bool seen;
  } rows[] = {{"a new relief", 0, false}, {"half filled", n / 2, true}, {"filled", n, true}};
  // The new relief's count goes into litHalf first and is then replaced by the half-filled one, so
  // the final comparison sets the half-filled relief against the filled one.
  int litHalf = 0, litFull = 0;
  for (const auto& row : rows) {
    std::vector<float> cells(n * n, 1e30f);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < row.filledColumns; ++x) cells[y * n + x] = 0.0f;
    ZmVectoriel relief;
    ASSERT_TRUE(relief.Init(n, n, 0.05, 0.05, 0, 0, 0, cells.data()));
    Bmp32 output;
    ShadraRenderInputs inputs;
    inputs.relief = &relief;
    inputs.output = &output;
    CShadraMainWnd window(inputs, folders_);
    qv::ui::RunModal(window, [&] {
      window.RendererParameters()->SetSize(40, 30);
      window.Render();
      WaitForRenderingEnd(window);
      window.OnCancel();
    });
    // A relief without any surface still ends in a finished rendering: the flag is set and a black
    // picture handed back, which is not the same as no result.
    ASSERT_TRUE(window.ResultFlag()) << row.what;
    int lit = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) lit += (output.GetPixel(x, y) & 0xFFFFFF) != 0;
    if (row.seen) EXPECT_GT(lit, 40 * 30 / 8) << row.what;
    else EXPECT_EQ(lit, 0) << row.what;
    (row.filledColumns == n ? litFull : litHalf) = lit;
  }
  EXPECT_LT(litHalf, litFull) << "the empty half stays black";
}

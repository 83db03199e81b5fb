// The plug-in's entries and working folders, and the main rendering window's scene files: read
// when it opens, written beside the document when it closes, and the scene-file menu's commands.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <filesystem>
#include <fstream>

#include "afx/cstring.h"
#include "commands/reliefrender.h"
#include "imagelib/bmp.h"
#include "shadra/renderwindow.h"
#include "shadra/shadraapp.h"
#include "shadra/shadrabytes.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "win/dynlib.h"
#include "win/installroot.h"
#include "win/profile.h"

namespace fs = std::filesystem;

// A private root with the renderer's folders, removed at the end of the test.
class ShadraWindowTest : public ::testing::Test {
 protected:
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

  static SceneFile SceneOfSight(int x) {
    SceneFile s;
    s.sightX = x;
    s.lights.push_back({"Ambient", {}});
    return s;
  }
  static int SightInFile(const std::string& path) {
    SceneFile s;
    return ReadSceneFile(s, path) ? s.sightX : -999;
  }

  fs::path root_;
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
  std::ofstream(other / "RxTrace") << "x";
  const ShadraFolders blocked = ShadraFoldersUnder(other.string());
  const std::vector<std::string> failed = CreateShadraWorkingFolders(blocked);
  EXPECT_EQ(failed, (std::vector<std::string>{blocked.scenes, blocked.materials, blocked.images, blocked.bumpMaps}));
}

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
  window.Scene() = SceneOfSight(42);
  SetShadraAborted(false);
  qv::ui::RunModal(window, [&] {
    QPushButton* close = qv::ui::FindButton(window.GetWidget(), "Close");
    ASSERT_NE(close, nullptr);
    close->click();
  });
  EXPECT_EQ(SightInFile((root_ / "logo.vrx").string()), 42);
  EXPECT_TRUE(ShadraAborted());
  EXPECT_FALSE(window.ResultFlag());
  EXPECT_EQ(qv::GetProfileInt("WShadraPos", "showCmd", -1), 5u) << "the window's placement is kept";
  // Without a document nothing is written anywhere.
  CShadraMainWnd plain({}, folders_);
  qv::ui::RunModal(plain, [&] { plain.OnCancel(); });
  EXPECT_FALSE(fs::exists(folders_.userDefaultScene));
}

TEST_F(ShadraWindowTest, DefaultConfigCommands) {
  CShadraMainWnd window({}, folders_);
  window.Scene() = SceneOfSight(5);
  window.ResetDefaultConfig();
  EXPECT_FALSE(fs::exists(folders_.userDefaultScene)) << "no default scene: nothing to reset to";
  ASSERT_TRUE(window.SaveAsDefaultConfig());
  EXPECT_EQ(SightInFile(folders_.userDefaultScene), 5);
  window.Scene() = SceneFile{};
  window.LoadDefaultConfig();
  EXPECT_EQ(window.Scene().sightX, 5);
  ASSERT_TRUE(WriteSceneFile(SceneOfSight(6), folders_.defaultScene));
  window.ResetDefaultConfig();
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
  bytes.resize(bytes.size() - 3);
  ASSERT_TRUE(ShadraWriteFile(damaged, bytes));
  EXPECT_FALSE(window.LoadConfig(damaged));
  EXPECT_EQ(window.Scene(), SceneOfSight(7));
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Last().text.find("damaged.vrx"), std::string::npos);
  EXPECT_EQ(boxes.Last().type & 0xF0, static_cast<UINT>(MB_ICONWARNING));
  EXPECT_FALSE(window.SaveConfig((root_ / "no" / "such" / "folder.vrx").string()));
  EXPECT_EQ(boxes.Count(), 2u);
}

TEST(ShadraPlugin, EntriesBoundByNameAsTheProgramDoes) {
  qv::ui::EnsureApplication();
  HMODULE module = LoadLibrary("Shadra");
  ASSERT_NE(module, nullptr) << qv::LastLibraryError();
  auto bonjour = reinterpret_cast<int32_t (*)(ShadraLookupFn)>(GetProcAddress(module, "BonjourShadra"));
  ASSERT_NE(bonjour, nullptr);
  EXPECT_EQ(bonjour(nullptr), 1);
  EXPECT_TRUE(fs::is_directory(qv::InstallRoot() + "/RxTrace/Scenes"));
  // The rendering entry is the plug-in's own C++ definition, distinct from this program's.
  Dl_info info{};
  ASSERT_TRUE(dladdr(reinterpret_cast<void*>(&SH_RenderRelivo), &info));
  auto render = reinterpret_cast<decltype(&SH_RenderRelivo)>(GetProcAddress(module, info.dli_sname));
  ASSERT_NE(render, nullptr);
  EXPECT_NE(render, &SH_RenderRelivo);
  QTimer::singleShot(0, [] {
    QWidget* window = QApplication::activeModalWidget();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Shadra");
    window->close();
  });
  CString name;
  bool keep = true;
  Bmp32 picture;
  render(nullptr, name, nullptr, nullptr, nullptr, nullptr, keep, picture, nullptr, 0, nullptr, 0);
  EXPECT_FALSE(keep) << "nothing rendered, nothing handed back";
  FreeLibrary(module);
}

#include "win/installroot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "ordinaryuser.h"

#include "testdir.h"

namespace {

class InstallRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "Config/Sub");
    qvtest::WriteFile(dir / "Config/Drafta.ini", "");
    qvtest::WriteFile(dir / "Config/Sub/Machine.MAC", "");
    qv::SetInstallRoot(dir.path());
  }
  void TearDown() override { qv::SetInstallRoot(""); }
  qvtest::TempDir dir;
};

TEST_F(InstallRoot, RootIsTheExecutablesParentUnlessSet) {
  qv::SetInstallRoot("");
  const std::string exe = qv::ExecutablePath();
  ASSERT_FALSE(exe.empty());
  // tests run from build*/tests: the root found is the build folder
  EXPECT_EQ(qv::InstallRoot(), std::filesystem::path(exe).parent_path().parent_path().string());
  qv::SetInstallRoot(dir.path() + "/");
  EXPECT_EQ(qv::InstallRoot(), dir.path());
}

TEST_F(InstallRoot, WindowsNamesResolveUnderTheRoot) {
  const std::string r = dir.path();
  struct Case { std::string name; std::string expected; } cases[] = {
      {"CONFIG\\DRAFTA.INI", r + "/Config/Drafta.ini"},          // case-insensitive in each folder
      {"config/drafta.ini", r + "/Config/Drafta.ini"},
      {"Config\\Drafta.ini", r + "/Config/Drafta.ini"},           // exact
      {"CONFIG\\SUB\\machine.mac", r + "/Config/Sub/Machine.MAC"},
      {"CONFIG\\NEW.INI", r + "/Config/NEW.INI"},                 // file still to create
      {"CONFIG\\NOPE\\X.INI", r + "/Config/NOPE/X.INI"},          // missing folder kept as written
      {"C:\\" , "/"},
      {r + "\\CONFIG\\DRAFTA.INI", r + "/Config/Drafta.ini"},  // root + "\CONFIG\..." as the code builds it
  };
  for (const auto& c : cases) EXPECT_EQ(qv::NativePath(c.name), c.expected) << c.name;
  EXPECT_EQ(qv::ResolveInstallPath("CONFIG\\SUB\\"), r + "/Config/Sub/");
}

// A profile of an installation its user may not write becomes the user's own copy, made from the
// installation's at the first use and read first from then on; a writable installation keeps it.
TEST_F(InstallRoot, AProfileOfAReadOnlyInstallationIsTheUsersOwnCopy) {
  qvtest::WriteFile(dir / "Config/Drafta.ini", "[Path]\nDoc=/plates\n");
  const std::string data = dir / "userdata";
  std::filesystem::create_directories(data);
  ::chmod(data.c_str(), 0777);
  const char* previous = std::getenv("XDG_DATA_HOME");
  const std::string kept = previous ? previous : "";
  ::setenv("XDG_DATA_HOME", data.c_str(), 1);
  EXPECT_EQ(qv::UserWritableFile("CONFIG\\DRAFTA.INI"), dir / "Config/Drafta.ini") << "the installation may be written";
  qv::test::LetOthersThrough(dir / "Config");
  if (!qv::test::RunsAsAnotherUser()) ::chmod((dir / "Config").c_str(), 0555);
  const std::string own = data + "/quilvar/CONFIG/DRAFTA.INI";
  const int failed = qv::test::AsOtherUser([&] {
    if (qv::UserDataFolder() != data + "/quilvar") return 1;
    if (qv::UserWritableFile("CONFIG\\DRAFTA.INI") != own) return 2;
    if (qvtest::ReadFile(own) != "[Path]\nDoc=/plates\n") return 3;
    // A file the installation has not: the place of the user's own.
    if (qv::UserWritableFile("CONFIG\\PALETTE.INI") != data + "/quilvar/CONFIG/PALETTE.INI") return 4;
    return 0;
  });
  ::chmod((dir / "Config").c_str(), 0755);
  EXPECT_EQ(failed, 0) << (qv::test::RunsAsAnotherUser() ? "run as nobody" : "run with CONFIG read-only");
  EXPECT_EQ(qvtest::ReadFile(dir / "Config/Drafta.ini"), "[Path]\nDoc=/plates\n");
  // Once made, the user's copy is read first.
  EXPECT_EQ(qv::UserWritableFile("CONFIG\\DRAFTA.INI"), own);
  EXPECT_EQ(qv::UserCopyOrInstalled("CONFIG\\DRAFTA.INI"), own);
  EXPECT_EQ(qv::UserCopyOrInstalled("CONFIG\\SUB\\MACHINE.MAC"), dir / "Config/Sub/Machine.MAC");
  ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
}

}  // namespace

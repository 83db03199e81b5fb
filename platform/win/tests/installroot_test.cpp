#include "win/installroot.h"

#include <gtest/gtest.h>

#include <filesystem>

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

}  // namespace

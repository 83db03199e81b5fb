// The module hand-shake.
#include "cutraentry.h"

#include <gtest/gtest.h>

#include "cutramodule.h"
#include "jobtestsupport.h"
#include "win/installroot.h"

using namespace cutratest;

namespace {

TEST(CutraEntry, HandShakeWithoutLanguageFilesKeepsTheModuleTexts) {
  TempDir root;
  qv::SetInstallRoot(root.path);
  RegisterCutraStrings();
  EXPECT_EQ(BonjourCutra(), 1);
  EXPECT_EQ(CutraString(818), "Mess 18");
  EXPECT_EQ(CutraRootPath(), root.path);
  qv::SetInstallRoot("");
}

}  // namespace

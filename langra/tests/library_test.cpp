// The library as the installer loads it: by module name from the installation's bin folder, its
// ten entries bound by their undecorated names.
#include "langra.h"
#include "win/dynlib.h"
#include "win/installroot.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

class LangraLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root has to be set before the load, which looks for the module by name under it.
    qv::SetInstallRoot(QV_TEST_ROOT);
    m_module = LoadLibrary("LANGRA.DLL");
    ASSERT_NE(m_module, nullptr) << qv::LastLibraryError();
  }
  void TearDown() override {
    // GoogleTest runs TearDown even when the assertion in SetUp fails, so the module can still be
    // null here.
    if (m_module) FreeLibrary(m_module);
    qv::SetInstallRoot("");
  }
  template <typename Proc>
  Proc Bind(const char* name) {
    // The cast checks nothing: Proc must be the typedef in langra.h that belongs to the name. An
    // unknown name gives a null pointer.
    return reinterpret_cast<Proc>(GetProcAddress(m_module, name));
  }
  HMODULE m_module = nullptr;
};

}  // namespace

TEST_F(LangraLibrary, TenEntriesAreExportedAndNothingElse) {
  const char* names[] = {"KxInstGetMyVersion",    "KxGetLanguageGroup",      "KxGetNameLanguageGroup",
                         "KxGetLanguageAbreviate", "KxGetLanguageName",      "KxInstGetUserLanguage",
                         "KxInstGetOrbiskOldLng",  "KxInstGetUserNumberUnit", "KxIsFontInstalled",
                         "KxGetNameOfFont"};
  for (const char* name : names) EXPECT_NE(GetProcAddress(m_module, name), nullptr) << name;
  // The code behind them stays inside.
  EXPECT_EQ(GetProcAddress(m_module, "_ZN6langra10LanguageAtEi"), nullptr);
  // These strings are mangled C++ names, which encode namespace, function and parameter types, so
  // they must follow any change to those.
  EXPECT_EQ(GetProcAddress(m_module, "_ZN6langra8CopyTextEPKcPci"), nullptr);
  EXPECT_EQ(GetProcAddress(m_module, "_ZN6langra15CanLoadFontFileEPKc"), nullptr);
}

TEST_F(LangraLibrary, BoundEntriesAnswerAsTheTableSays) {
  auto version = Bind<KxInstGetMyVersionProc>("KxInstGetMyVersion");
  auto group = Bind<KxGetLanguageGroupProc>("KxGetLanguageGroup");
  auto groupName = Bind<KxGetNameLanguageGroupProc>("KxGetNameLanguageGroup");
  auto name = Bind<KxGetLanguageNameProc>("KxGetLanguageName");
  auto older = Bind<KxInstGetOrbiskOldLngProc>("KxInstGetOrbiskOldLng");
  auto fontName = Bind<KxGetNameOfFontProc>("KxGetNameOfFont");
  // Stops the test before a call through a null pointer.
  ASSERT_TRUE(version && group && groupName && name && older && fontName);
  EXPECT_EQ(version(), 10);
  // Index 20 is the last row and 21 the first index past it, so the pair pins the table's upper
  // end.
  EXPECT_EQ(group(20), 1005);
  EXPECT_EQ(group(21), -1);
  char buf[32];
  EXPECT_EQ(groupName(buf, sizeof buf, 1004), 1004);
  EXPECT_STREQ(buf, "WEST");
  EXPECT_EQ(name(buf, sizeof buf, 99), -1);
  // The buffer still held "WEST", so this shows that the failed call wrote its default.
  EXPECT_STREQ(buf, "English");
  EXPECT_EQ(older(6), 0);
  EXPECT_EQ(older(20), 9);
  EXPECT_EQ(older(4), 3);
  // A length of 5 leaves room for four characters and the zero byte, though buf itself is larger.
  // The null file name is accepted because that parameter is not used.
  EXPECT_EQ(fontName(nullptr, buf, 5), 0);
  EXPECT_STREQ(buf, "TheF");
}

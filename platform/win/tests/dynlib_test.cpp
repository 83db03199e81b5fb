/*
 * Checks that Windows-style module calls work on shared objects in the installation's bin folder:
 * names are mapped to files, libraries loaded, and entries found by name, ordinal or address. The
 * fixture points the process-wide install root at the test tree before each test and clears it
 * afterwards. Tests that load QvTestPlugin take its entries as plain addresses and cast them to
 * the function type they expect, so those types must agree with the plug-in's own.
 */
#include "win/dynlib.h"

#include <gtest/gtest.h>

#include <string>

#include "win/installroot.h"
#include "win/profile.h"

namespace {

class Dynlib : public ::testing::Test {
 protected:
  void SetUp() override { qv::SetInstallRoot(QV_TEST_ROOT); }
  void TearDown() override { qv::SetInstallRoot(""); }
};

TEST_F(Dynlib, WindowsNamesMapToTheBinFolder) {
  const std::string bin = std::string(QV_TEST_ROOT) + "/bin/";
  // An empty expected path means that the name is refused or not found.
  struct Case { const char* name; std::string expected; } cases[] = {
      {"QvTestPlugin", bin + "QvTestPlugin.so"},
      {"QVTESTPLUGIN.DLL", bin + "QvTestPlugin.so"},  // plug-in: no prefix, any case
      {"qvtestplugin.dll", bin + "QvTestPlugin.so"},
      {"bin\\QvTestPlugin.dll", bin + "QvTestPlugin.so"},
      {"QvWin.dll", bin + "libQvWin.so"},             // shared library: lib prefix
      {"NoSuchModule.dll", ""},
      {"/usr/lib/x86_64-linux-gnu/libm.so.6", ""},     // outside the installation: never
      {"..\\..\\QvTestPlugin.dll", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(qv::ModuleFilePath(c.name), c.expected) << c.name;
}

TEST_F(Dynlib, LoadsAPluginAndFindsItsEntries) {
  HMODULE h = LoadLibrary("QvTestPlugin.DLL");
  ASSERT_NE(h, nullptr) << qv::LastLibraryError();
  typedef int (*Answer)(int);
  // MAKEINTRESOURCE carries a small number in the place of the name pointer, which asks for entry
  // 1 by ordinal. The checks below reach the same address through GetOrdinal1 and through the name
  // PluginAnswer.
  const auto byOrdinal = reinterpret_cast<Answer>(GetProcAddress(h, MAKEINTRESOURCE(1)));
  ASSERT_NE(byOrdinal, nullptr) << qv::LastLibraryError();
  EXPECT_EQ(byOrdinal(2), 42);
  EXPECT_EQ(reinterpret_cast<Answer>(qv::GetOrdinal1(h)), byOrdinal);
  EXPECT_EQ(reinterpret_cast<Answer>(GetProcAddress(h, "PluginAnswer")), byOrdinal);
  typedef int (*Multiply)(int, int);
  // The 32-bit stdcall decoration adds a leading underscore and the size of the arguments: two
  // 4-byte ints make @8. The lookup has to find the entry despite it.
  const auto import = reinterpret_cast<Multiply>(GetProcAddress(h, "_Import@8"));  // decorated name
  ASSERT_NE(import, nullptr);
  EXPECT_EQ(import(6, 7), 42);

  EXPECT_EQ(GetProcAddress(h, "NoSuchEntry"), nullptr);
  // The error text is read before the next lookup, which fails too and could replace it.
  EXPECT_NE(std::string(qv::LastLibraryError()).find("NoSuchEntry"), std::string::npos);
  EXPECT_EQ(GetProcAddress(h, MAKEINTRESOURCE(2)), nullptr);
  // a symbol of a library the plug-in links is not the plug-in's entry
  EXPECT_EQ(GetProcAddress(h, "_ZN2qv14InstallRootEv"), nullptr);

  // The handle is found again from another spelling, in lower case and without an extension.
  EXPECT_EQ(GetModuleHandle("qvtestplugin"), h);
  char path[512];
  EXPECT_GT(GetModuleFileName(h, path, sizeof path), 0u);
  EXPECT_EQ(std::string(path), qv::ModuleFilePath("QvTestPlugin"));
  EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(Dynlib, AFunctionFindsItsOwnNamesakeOnlyFromItsStart) {
  HMODULE h = LoadLibrary("QvTestPlugin.DLL");
  ASSERT_NE(h, nullptr) << qv::LastLibraryError();
  const FARPROC answer = GetProcAddress(h, "PluginAnswer");
  ASSERT_NE(answer, nullptr);
  // Only an address is passed here, so the name must be derived from the address itself.
  EXPECT_EQ(GetProcAddressOf(h, reinterpret_cast<const void*>(answer)), answer);
  // An address inside the function is not a function of that name.
  EXPECT_EQ(GetProcAddressOf(h, reinterpret_cast<const char*>(answer) + 1), nullptr);
  EXPECT_EQ(GetProcAddressOf(nullptr, reinterpret_cast<const void*>(answer)), nullptr);
  EXPECT_TRUE(FreeLibrary(h));
}

// Failures come back as null or false, null handles included, and the library error names the file
// as the caller wrote it.
TEST_F(Dynlib, MissingLibraryIsReported) {
  EXPECT_EQ(LoadLibrary("NOSUCHPLUGIN.DLL"), nullptr);
  EXPECT_NE(std::string(qv::LastLibraryError()).find("NOSUCHPLUGIN.DLL"), std::string::npos);
  EXPECT_EQ(GetProcAddress(nullptr, "x"), nullptr);
  EXPECT_FALSE(FreeLibrary(nullptr));
  EXPECT_EQ(GetModuleHandle("NoSuchModule"), nullptr);
}

TEST_F(Dynlib, EachModuleHasItsOwnApplicationProfile) {
  HMODULE h = LoadLibrary("QvTestPlugin");
  ASSERT_NE(h, nullptr) << qv::LastLibraryError();
  typedef const char* (*ProfileFile)(const char*);
  const auto pluginProfile = reinterpret_cast<ProfileFile>(GetProcAddress(h, "PluginProfileFile"));
  ASSERT_NE(pluginProfile, nullptr);
  // The profile is set in the test program first. The plug-in then sets and reports its own, and
  // the test program's must still be DRAFTA.INI: a single shared setting would make the second
  // check fail.
  qv::SetProfileFile("CONFIG\\DRAFTA.INI");
  EXPECT_STREQ(pluginProfile("CONFIG\\PATHRA98.INI"), "CONFIG\\PATHRA98.INI");
  EXPECT_EQ(qv::ModuleProfile().File(), "CONFIG\\DRAFTA.INI");
  // The setting outlives this test within the process, so it is emptied again.
  qv::SetProfileFile("");
  FreeLibrary(h);
}

}  // namespace

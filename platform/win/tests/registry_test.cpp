/*
 * Checks registry values kept in an ini file: where that file lies by default, and how values are
 * written, read and deleted. The chosen file is shared state, and an empty name selects the
 * default path again, so the second test resets it before its temporary folder goes.
 */
#include "win/registry.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "testdir.h"

namespace {

const char kKey[] = "SOFTWARE\\VB and VBA Program Settings\\Tarvelin\\Common";

TEST(Registry, DefaultFileIsInTheUsersConfigurationFolder) {
  qv::SetRegistryFile("");
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // Copied because the setenv and unsetenv calls below may invalidate the pointer from getenv.
  const std::string saved = xdg ? xdg : "";
  setenv("XDG_CONFIG_HOME", "/somewhere/cfg", 1);
  EXPECT_EQ(qv::RegistryFile(), "/somewhere/cfg/quilvar/registry.ini");
  unsetenv("XDG_CONFIG_HOME");
  if (const char* home = std::getenv("HOME")) {
    EXPECT_EQ(qv::RegistryFile(), std::string(home) + "/.config/quilvar/registry.ini");
  }
  if (xdg) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

TEST(Registry, ValuesSurviveInTheirFile) {
  qvtest::TempDir dir;
  const std::string file = dir / "cfg/quilvar/registry.ini";  // folders made on first write
  qv::SetRegistryFile(file);
  std::string value = "untouched";
  // Reading before the file exists fails and must leave the caller's string alone.
  EXPECT_FALSE(qv::RegistryGetString(kKey, "Language", &value));
  EXPECT_EQ(value, "untouched");
  ASSERT_TRUE(qv::RegistrySetString(kKey, "Language", "7"));
  ASSERT_TRUE(qv::RegistrySetString(kKey, "InstLanguage", "English for Us"));
  ASSERT_TRUE(qv::RegistrySetString(kKey, "Empty", ""));
  EXPECT_TRUE(qv::RegistryGetString(kKey, "language", &value));  // names without regard to case
  EXPECT_EQ(value, "7");
  // An empty value is still present, so the read succeeds; only after the delete does it fail.
  EXPECT_TRUE(qv::RegistryGetString(kKey, "Empty", &value));
  EXPECT_EQ(value, "");
  EXPECT_EQ(qvtest::ReadFile(file),
            "[SOFTWARE\\VB and VBA Program Settings\\Tarvelin\\Common]\r\nLanguage=7\r\nInstLanguage=English for "
            "Us\r\nEmpty=\r\n");
  EXPECT_TRUE(qv::RegistryDeleteValue(kKey, "Empty"));
  EXPECT_FALSE(qv::RegistryGetString(kKey, "Empty", &value));
  qv::SetRegistryFile("");
}

}  // namespace

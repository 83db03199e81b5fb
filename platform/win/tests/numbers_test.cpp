/*
 * Checks number parsing and formatting, a seeded random sequence and 32-bit time conversion
 * against fixed expected values. The locale cases first show with plain snprintf and atof that the
 * comma is in force, since otherwise the helpers would pass without being tried. setlocale acts on
 * the whole process, so the later cases, which call std::atof on text with a point, rely on the
 * suite teardown having put "C" back.
 */
#include "win/crand.h"
#include "win/numbers.h"
#include "win/time32.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "testdir.h"

namespace {

// Switches the process to a locale whose decimal separator is a comma, as Qt does for a German
// user. The machine may not have one generated: then it is built into a private folder with
// localedef (LOCPATH), and only when that fails the test is skipped.
class CommaLocale : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A candidate counts only if it both loads and uses a comma; a failed setlocale leaves the
    // current locale as it was.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"})
      if (setlocale(LC_ALL, name) && IsComma()) return;
    if (access("/usr/bin/localedef", X_OK) != 0) return;
    s_dir = new qvtest::TempDir;
    const std::string cmd = "/usr/bin/localedef -i de_DE -f UTF-8 '" + s_dir->path() + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return;
    // LOCPATH has to be set before setlocale, which searches it for the locale just built. The
    // folder stays until the suite ends.
    setenv("LOCPATH", s_dir->path().c_str(), 1);
    setlocale(LC_ALL, "de_DE.UTF-8");
  }
  static void TearDownTestSuite() {
    setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
    delete s_dir;
    s_dir = nullptr;
  }
  void SetUp() override {
    if (!IsComma()) GTEST_SKIP() << "no locale with a decimal comma is available (de_DE.UTF-8 not generated)";
  }
  static bool IsComma() { return localeconv()->decimal_point[0] == ','; }
  static qvtest::TempDir* s_dir;
};
qvtest::TempDir* CommaLocale::s_dir = nullptr;

TEST_F(CommaLocale, NumbersKeepTheirPoint) {
  char plain[32];
  std::snprintf(plain, sizeof plain, "%.3f", 1.5);
  ASSERT_STREQ(plain, "1,500");  // the fault the helpers exist for
  // With a comma expected, atof stops at the point and reads only the 2.
  EXPECT_EQ(std::atof("2.5"), 2.0);

  EXPECT_EQ(qv::AtofC("2.5"), 2.5);
  EXPECT_EQ(qv::AtofC("  -1.25e2xyz"), -125.0);
  EXPECT_EQ(qv::AtofC("abc"), 0.0);
  EXPECT_EQ(qv::AtoiC(" 42,5"), 42);
  char* end = nullptr;
  const char text[] = "0.002;1";
  EXPECT_EQ(qv::StrtodC(text, &end), 0.002);
  // "0.002" is five characters, so end must rest on the ';'.
  EXPECT_EQ(end, text + 5);

  char buf[64];
  // The count leaves out the closing NUL: 5 + 1 + 8 + 1 + 5 = 20.
  EXPECT_EQ(qv::SnprintfC(buf, sizeof buf, "%.3f|%lf|%g", 1.5, 0.25, 1e-5), 20);
  EXPECT_STREQ(buf, "1.500|0.250000|1e-05");
  EXPECT_EQ(qv::FormatC("%g %g", 0.1, 123456789.0), "0.1 1.23457e+08");
  EXPECT_EQ(qv::FormatC("%s", std::string(300, 'x').c_str()).size(), 300u);  // past the small buffer
  EXPECT_EQ(qv::Gcvt(0.002, 15), "0.002");
  // the process locale is back afterwards
  std::snprintf(plain, sizeof plain, "%.1f", 0.5);
  EXPECT_STREQ(plain, "0,5");
}

TEST(Numbers, GcvtWritesFifteenDigitsAndKeepsThePoint) {
  // Fifteen digits hide the binary error of 0.1 + 0.2. 123456789012345 just fits, while 1e15 needs
  // sixteen digits and so turns to an exponent.
  struct Case { double value; const char* expected; } cases[] = {
      {255.0, "255."}, {0.0, "0."}, {-3.0, "-3."}, {0.210, "0.21"}, {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333333333333"}, {123456789012345.0, "123456789012345."},
      {1e15, "1e+15"}, {1e-5, "1e-05"}, {0.0001, "0.0001"}, {-2.5e-7, "-2.5e-07"},
  };
  char buf[40];
  for (const auto& c : cases) {
    EXPECT_EQ(qv::Gcvt(c.value, 15), c.expected);
    EXPECT_STREQ(_gcvt(c.value, 15, buf), c.expected);
    EXPECT_EQ(qv::AtofC(buf), std::atof(c.expected));  // reads back
  }
}

TEST(Numbers, RuntimeRandomSequence) {
  qv::CrtSrand(1);
  const int first[] = {41, 18467, 6334, 26500, 19169};
  for (int v : first) EXPECT_EQ(qv::CrtRand(), v);
  qv::CrtSrand(1404);
  const int a = qv::CrtRand();
  qv::CrtSrand(1404);
  EXPECT_EQ(qv::CrtRand(), a);  // seeding again repeats
  qv::CrtSrand(0xFFFFFFFFu);
  for (int i = 0; i < 1000; ++i) {
    const int v = qv::CrtRand();
    ASSERT_GE(v, 0);
    ASSERT_LE(v, qv::kCrtRandMax);
  }
  EXPECT_EQ(QV_CRT_RAND_MAX, 32767);
}

TEST(Numbers, Time32ClampsInsteadOfWrapping) {
  EXPECT_EQ(qv::ToTime32(1700000000), 1700000000);
  // 2^33 lies beyond 32 bits: plain truncation would give 0, so the limit proves the clamp.
  EXPECT_EQ(qv::ToTime32(static_cast<time_t>(1) << 33), INT32_MAX);
  EXPECT_EQ(qv::ToTime32(-(static_cast<time_t>(1) << 33)), INT32_MIN);
  // Widening has to keep the sign: -1 must not become 4294967295.
  EXPECT_EQ(qv::FromTime32(-1), static_cast<time_t>(-1));
  EXPECT_EQ(sizeof(time32_t), 4u);
}

}  // namespace

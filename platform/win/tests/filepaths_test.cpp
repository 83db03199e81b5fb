/*
 * Checks the Windows path functions on names that mix backslashes, slashes and drive letters.
 * Splitting and joining work on the text alone, while _fullpath also folds dots and starts
 * relative names from the current folder. The temporary file test does touch the disk: it
 * redirects TMPDIR to a folder of its own and puts the variable back at the end.
 */
#include "win/filepaths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "testdir.h"

namespace {

TEST(Paths, SplitPath) {
  struct Case { const char* path; const char* drive; const char* dir; const char* fname; const char* ext; } cases[] = {
      {"C:\\TARVEL\\BIN\\Drafta.exe", "C:", "\\TARVEL\\BIN\\", "Drafta", ".exe"},
      {"/opt/quilvar/bin/Drafta", "", "/opt/quilvar/bin/", "Drafta", ""},
      {"mixed\\dir/file.tar.gz", "", "mixed\\dir/", "file.tar", ".gz"},
      {"dir.d/noext", "", "dir.d/", "noext", ""},  // a point in a folder is not an extension
      {"name.", "", "", "name", "."},
      {".hidden", "", "", "", ".hidden"},
      {"C:file.txt", "C:", "", "file", ".txt"},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(c.path, drive, dir, fname, ext);
    EXPECT_STREQ(drive, c.drive) << c.path;
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(fname, c.fname) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
  }
  char fname[_MAX_FNAME];
  _splitpath("a/b.c", nullptr, nullptr, fname, nullptr);  // null outputs skipped
  EXPECT_STREQ(fname, "b");
  const std::string longName(1000, 'n');
  _splitpath(longName.c_str(), nullptr, nullptr, fname, nullptr);  // cut, never overrun
  // One place of the buffer is kept for the terminating zero, hence _MAX_FNAME - 1 characters.
  EXPECT_EQ(std::string(fname), longName.substr(0, _MAX_FNAME - 1));
}

// The colon, the separator after the folder and the point before the extension are added only
// where they are missing: "C" becomes "C:", while ".txt" gets no second point. Dots in the folder
// stay as written.
TEST(Paths, MakePath) {
  char path[_MAX_PATH];
  _makepath(path, "C", "\\TARVEL\\BIN", "tarvel", "txt");
  EXPECT_STREQ(path, "C:\\TARVEL\\BIN/tarvel.txt");
  _makepath(path, "", "/opt/quilvar/bin/..\\", "tarvel", ".txt");
  EXPECT_STREQ(path, "/opt/quilvar/bin/..\\tarvel.txt");
  _makepath(path, nullptr, nullptr, "name", nullptr);
  EXPECT_STREQ(path, "name");
}

TEST(Paths, FullPathFoldsDots) {
  char cwd[4096];
  ASSERT_TRUE(getcwd(cwd, sizeof cwd));
  // When the tests run from the root folder, adding "/y" to it would give "//y", so the last case
  // below treats that folder apart.
  const std::string here = cwd;
  // In the second case c and then b are dropped by the two "..", which leaves /a/d. A ".." at the
  // root stays there, a drive letter is dropped, and a final separator is kept.
  struct Case { const char* rel; std::string expected; } cases[] = {
      {"/opt/quilvar/bin/..\\tarvel.txt", "/opt/quilvar/tarvel.txt"},
      {"/a/./b//c/../../d", "/a/d"},
      {"/../..", "/"},
      {"C:\\TARVEL\\BIN\\..\\CONFIG\\", "/TARVEL/CONFIG/"},
      {"x/../y", here == "/" ? "/y" : here + "/y"},
  };
  for (const auto& c : cases) {
    char out[_MAX_PATH];
    ASSERT_NE(_fullpath(out, c.rel, sizeof out), nullptr) << c.rel;
    EXPECT_EQ(std::string(out), c.expected) << c.rel;
  }
  char tiny[4];
  // The result needs 8 bytes with its terminator and the buffer has 4, so the call fails instead
  // of cutting the path.
  EXPECT_EQ(_fullpath(tiny, "/abcdef", sizeof tiny), nullptr);
  // With a null buffer the function allocates the result, and the caller must free it.
  char* allocated = _fullpath(nullptr, "/a/b/..", 0);
  ASSERT_NE(allocated, nullptr);
  EXPECT_STREQ(allocated, "/a");
  std::free(allocated);
}

TEST(Paths, TemporaryFilesArePrivateAndUnique) {
  qvtest::TempDir dir;
  const char* saved = std::getenv("TMPDIR");
  // The text is copied because setenv may invalidate what getenv returned; afterwards the pointer
  // only tells whether the variable was set.
  const std::string savedText = saved ? saved : "";
  setenv("TMPDIR", dir.path().c_str(), 1);
  char folder[MAX_PATH];
  const DWORD n = GetTempPathA(sizeof folder, folder);
  EXPECT_EQ(std::string(folder), dir.path() + "/");
  // On success the length leaves out the terminator; when the buffer is too small, the size needed
  // includes it. A folder of 6 characters gives 7 here and 8 below.
  EXPECT_EQ(n, dir.path().size() + 1);
  char small[2];
  EXPECT_EQ(GetTempPathA(sizeof small, small), dir.path().size() + 2);  // size needed

  char first[MAX_PATH], second[MAX_PATH];
  // The number 0 asks for a unique name and creates the file, which is why the second call cannot
  // return the same one.
  ASSERT_NE(GetTempFileNameA(folder, "KXlistFile", 0, first), 0u);
  ASSERT_NE(GetTempFileNameA(folder, "KXlistFile", 0, second), 0u);
  EXPECT_STRNE(first, second);
  EXPECT_EQ(std::string(first).rfind(dir.path() + "/KXl", 0), 0u);  // three characters of the prefix
  struct stat st;
  ASSERT_EQ(stat(first, &st), 0);  // created, empty, private
  EXPECT_EQ(st.st_size, 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  char named[MAX_PATH];
  // A number other than 0 is returned as it is and written in hexadecimal after three characters
  // of the prefix: "The", "1A", ".TMP".
  EXPECT_EQ(GetTempFileNameA(folder, "Theo", 0x1A, named), 0x1Au);
  EXPECT_EQ(std::string(named), dir.path() + "/The1A.TMP");
  EXPECT_NE(stat(named, &st), 0);  // a given number only makes the name
  // A folder that does not exist gives 0, the failure value.
  EXPECT_EQ(GetTempFileNameA((dir.path() + "/missing").c_str(), "Theo", 0, named), 0u);
  if (saved) setenv("TMPDIR", savedText.c_str(), 1); else unsetenv("TMPDIR");
}

}  // namespace

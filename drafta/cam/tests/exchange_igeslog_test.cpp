// The IGES library's log beside the IGES file never replaces a file the library did not write:
// the plain name while it is free or one of the library's logs, a numbered one past a user's
// file, a folder or a link, a private file in the temporary folder when the folder is shut.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cam/exchange.h"

namespace fs = std::filesystem;

namespace {

class IgesLogPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qvigeslogXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  std::string In(const char* name) const { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  fs::path dir_;
};

}  // namespace

TEST_F(IgesLogPathTest, UsersFilesAreNeverTheLog) {
  const std::string log = "Started logging messages\nWorking on curve 1\n";
  struct Case {
    const char* what;
    const char* user;      // a user's file (or, with '/', a folder) placed first; null for none
    const char* library;   // a library's log placed first; null for none
    bool link;             // model.txt a link to a file elsewhere
    const char* expected;  // the name of the log
    bool created;
  } cases[] = {
      {"nothing there", nullptr, nullptr, false, "model.txt", true},
      {"a log of an earlier import", nullptr, "model.txt", false, "model.txt", false},
      {"the user's notes", "model.txt", nullptr, false, "model-1.txt", true},
      {"notes, then a log under the first number", "model.txt", "model-1.txt", false, "model-1.txt", false},
      {"a folder of that name", "model.txt/", nullptr, false, "model-1.txt", true},
      {"a link to a file elsewhere", nullptr, nullptr, true, "model-1.txt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<fs::path> left;
    for (const fs::directory_entry& e : fs::directory_iterator(dir_)) left.push_back(e.path());
    for (const fs::path& p : left) fs::remove_all(p);
    const std::string notes = "my notes about the model\n";
    if (c.user) {
      const std::string name = c.user;
      if (name.back() == '/') fs::create_directory(In(name.substr(0, name.size() - 1).c_str()));
      else std::ofstream(In(c.user)) << notes;
    }
    if (c.library) std::ofstream(In(c.library)) << log;
    if (c.link) {
      std::ofstream(In("elsewhere.dat")) << notes;
      fs::create_symlink(In("elsewhere.dat"), In("model.txt"));
    }
    bool created = !c.created;
    const std::string path = exchange::IgesLogPath(In("model.igs"), "txt", &created);
    EXPECT_EQ(path, In(c.expected));
    EXPECT_EQ(created, c.created);
    if (c.user && std::string(c.user).back() != '/') EXPECT_EQ(Read(In(c.user)), notes);
    if (c.link) EXPECT_EQ(Read(In("elsewhere.dat")), notes);
    if (c.library) EXPECT_EQ(Read(In(c.library)), log);
    // A name taken for the log holds the logger's first line at once, so it is known as a log.
    if (c.created) EXPECT_EQ(Read(path), "Started logging messages\n");
  }
  // An IGES file named with the log's extension is not replaced by its own log.
  std::ofstream(In("drawing.txt")) << "S      1\n";
  EXPECT_EQ(exchange::IgesLogPath(In("drawing.txt"), "txt", nullptr), In("drawing-1.txt"));
  EXPECT_EQ(Read(In("drawing.txt")), "S      1\n");
  // A file without an extension gets one; a dotted folder does not give the name its dot.
  fs::create_directory(In("parts.v2"));
  bool created = false;
  EXPECT_EQ(exchange::IgesLogPath(In("parts.v2/model"), "msg", &created), In("parts.v2/model.msg"));
}

TEST_F(IgesLogPathTest, FolderThatCannotBeWrittenGivesAPrivateFile) {
  // A folder shut to the user, and one that is not there (the superuser writes into any folder).
  fs::create_directory(In("shut"));
  fs::permissions(In("shut"), fs::perms::owner_read | fs::perms::owner_exec);
  for (const char* file : {"shut/model.igs", "missing/model.igs"}) {
    SCOPED_TRACE(file);
    if (std::string(file).rfind("shut", 0) == 0 && geteuid() == 0) continue;
    bool created = false;
    const std::string path = exchange::IgesLogPath(In(file), "txt", &created);
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(created);
    EXPECT_NE(fs::path(path).parent_path(), fs::path(In(file)).parent_path());
    EXPECT_EQ(fs::path(path).filename().string().rfind("model-log-", 0), 0u) << path;
    EXPECT_EQ(fs::path(path).extension(), ".txt");
    std::error_code ec;
    fs::remove(path, ec);
  }
  fs::permissions(In("shut"), fs::perms::owner_all);
}

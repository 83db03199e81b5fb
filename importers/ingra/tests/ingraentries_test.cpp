// The import library's entries through the program's "Import...": the older DXF module is the
// tests' format module installed under its name; the library writes what it built into the
// program's temporary file, which the program reads back as layers.
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "curves/courbe.h"
#include "document/draftadoc.h"
#include "installedimport_test.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/undostack.h"
#include "win/tempfile.h"

namespace fs = std::filesystem;

namespace {
class IngraEntriesTest : public InstalledImportTest {
 protected:
  void SetUp() override {
    InstalledImportTest::SetUp();
    // The library the tests link: the program finds the same file, loaded once.
    fs::create_symlink(std::string(QV_TEST_ROOT) + "/bin/libIngra.so", Path("bin/libIngra.so"));
    // The user's state area of these tests lies inside their root and goes with it.
    if (const char* state = std::getenv("XDG_STATE_HOME")) previousState = state;
    setenv("XDG_STATE_HOME", Path("state").c_str(), 1);
  }
  void TearDown() override {
    setenv("XDG_STATE_HOME", previousState.c_str(), 1);
    InstalledImportTest::TearDown();
  }
  std::string Reports() const { return root->file("state/quilvar/import-reports"); }
  // The names in a folder (empty when there is none).
  static std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) names.insert(e.path().filename().string());
    return names;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string previousState;
  void InstallFormat() {
    fs::copy_file(std::string(QV_TEST_ROOT) + "/bin/IngraTestFormat.so", Path("bin/DXF2DIN.so"));
  }
  int Layers() const { return doc->GetTravail()->GetChildCount(); }
};
}  // namespace

TEST_F(IngraEntriesTest, FormatModuleBuildsLayersThatTheProgramAdds) {
  InstallFormat();
  const int before = Layers();
  ImportText(3, "part.dxf",
             "collection 0\nsegment 0 0 10 0\nsegment 10 0 10 10\nmarker 5 5\ncollection 1\nsegment 0 0 1 1\n");
  EXPECT_TRUE(TakeMessages().empty());
  // One layer in the list: a new layer "Layer <n>" holding the first collection, with its curve and
  // marker and the collection inside it.
  ASSERT_EQ(Layers(), before + 1);
  CObDrafta* added = doc->GetTravail()->GetChild(Layers() - 1);
  ASSERT_EQ(added->GetChildCount(), 1);
  CObDrafta* collection = added->GetChild(0);
  ASSERT_TRUE(collection->IsKindOf(RUNTIME_CLASS(CZone)));
  ASSERT_EQ(collection->GetChildCount(), 3);
  EXPECT_TRUE(collection->GetChild(0)->IsKindOf(RUNTIME_CLASS(CCourbe)));
  EXPECT_TRUE(collection->GetChild(1)->IsKindOf(RUNTIME_CLASS(CMarker)));
  EXPECT_TRUE(collection->GetChild(2)->IsKindOf(RUNTIME_CLASS(CZone)));
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(UndoText(), ": Import");
}

TEST_F(IngraEntriesTest, MissingModuleOrFailedBuildChangesNothing) {
  const Bytes before = Snapshot();
  ImportText(3, "part.dxf", "collection 0\nsegment 0 0 1 0\n");
  const std::vector<std::string> missing = TakeMessages();
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_NE(missing[0].find("DXF2DIN.DLL"), std::string::npos) << missing[0];
  InstallFormat();
  ImportText(3, "part.dxf", "collection 0\nsegment 0 0 1 0\nfail\n");
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Steps(), 0);
}

TEST_F(IngraEntriesTest, TypeCodeEntryRunsTheModuleOfItsCode) {
  InstallFormat();
  const std::string file = Path("part.dxf");
  std::ofstream(file) << "collection 0\nsegment 0 0 1 0\nmarker 1 1\n";
  const int before = Layers();
  // The program's call without a module name: the library takes the module of type code 2.
  EXPECT_EQ(doc->ImportThroughIngra(file.c_str(), nullptr, nullptr, 2), 1);
  EXPECT_TRUE(TakeMessages().empty());
  ASSERT_EQ(Layers(), before + 1);
  EXPECT_EQ(doc->GetTravail()->GetChild(Layers() - 1)->GetChildCount(), 1);
  // A type code without a module: nothing, and nothing said.
  EXPECT_EQ(doc->ImportThroughIngra(file.c_str(), nullptr, nullptr, 5), 0);
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(Layers(), before + 1);
}

// A module's message names the build's report, which lies in the user's state area and holds the
// module's lines; nothing is written beside the source or left in the temporary folder.
TEST_F(IngraEntriesTest, MessageNamesTheReportInTheStateArea) {
  InstallFormat();
  const std::string temp = qv::TempFolder();
  const std::set<std::string> tempBefore = Names(temp);
  ImportText(3, "part.dxf",
             "collection 0\nsegment 0 0 1 0\nreport Left out: 2 HATCH\nmessage 2 entities could not be imported.\n");
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  const std::string lead = "2 entities could not be imported.\n\nThe import report is " + Reports() + "/part-";
  ASSERT_EQ(messages[0].rfind(lead, 0), 0u) << messages[0];
  ASSERT_EQ(messages[0].back(), '.');
  std::string path = messages[0].substr(messages[0].find(Reports()));
  path.pop_back();
  EXPECT_EQ(path.size(), Reports().size() + std::string("/part-XXXXXX.txt").size()) << path;
  EXPECT_EQ(Read(path), "Import File [part.dxf] \r\n Left out: 2 HATCH");
  EXPECT_EQ(Names(Reports()).size(), 1u);
  // Private to the user, as the state area is.
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(Reports().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Beside the source only the source; the program's transfer file is gone.
  EXPECT_EQ(Names(root->path()).count("part.txt"), 0u);
  EXPECT_EQ(Names(temp), tempBefore);
  // A module that fails by throwing: the library's error box names the report as well.
  ImportText(3, "part.dxf", "collection 0\nthrow\n");
  const std::vector<std::string> thrown = TakeMessages();
  ASSERT_EQ(thrown.size(), 1u);
  EXPECT_EQ(thrown[0].rfind("Importation error : -1\n\nThe import report is " + Reports() + "/part-", 0), 0u)
      << thrown[0];
  EXPECT_EQ(Names(Reports()).size(), 2u);
  // A long name of two-byte characters is cut on a character's boundary.
  std::string longName = "a";
  for (int i = 0; i < 60; ++i) longName += "\xC3\xA9";
  ImportText(3, (longName + ".dxf").c_str(), "collection 0\nmessage Long.\n");
  const std::vector<std::string> cut = TakeMessages();
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_NE(cut[0].find(Reports() + "/" + longName.substr(0, 99) + "-"), std::string::npos) << cut[0];
  EXPECT_EQ(Names(Reports()).size(), 3u);
  // A path longer than the build can hand its module is refused, not cut to another file's.
  const std::string tooLong = std::string(260 - root->path().size(), 'b') + ".dxf";
  const int layers = Layers();
  ImportText(3, tooLong.c_str(), "collection 0\nsegment 0 0 1 0\n");
  const std::vector<std::string> refused = TakeMessages();
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].rfind("The path of the file is too long to be imported: " + root->path(), 0), 0u) << refused[0];
  EXPECT_EQ(Layers(), layers);
  EXPECT_EQ(Names(Reports()).size(), 3u);

  // Without a state area (no home either) the build has no report and its message names none;
  // nothing goes to the temporary folder instead.
  unsetenv("XDG_STATE_HOME");
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  unsetenv("HOME");
  ImportText(3, "part.dxf", "collection 0\nsegment 0 0 1 0\nmessage Without a state area.\n");
  setenv("HOME", home.c_str(), 1);
  const std::vector<std::string> plain = TakeMessages();
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0], "Without a state area.");
  EXPECT_EQ(Names(temp), tempBefore);
}

// Each build leaves one report; the folder keeps the newest ten, whoever made them, and nothing in
// it that is not a report is touched.
TEST_F(IngraEntriesTest, OldReportsAreRemovedNewestKept) {
  InstallFormat();
  fs::create_directories(Reports());
  const auto now = fs::file_time_type::clock::now();
  for (int i = 0; i < 12; ++i) {
    const std::string name = Reports() + "/old" + std::to_string(i) + "-abcdef.txt";
    std::ofstream(name) << "old";
    fs::last_write_time(name, now - std::chrono::hours(24 * (12 - i)));
  }
  const std::string outside = Path("outside-abcdef.txt");
  std::ofstream(outside) << "the user's";
  // Old, but not reports: another name, a link to a file elsewhere, a folder.
  const std::vector<std::string> others = {"notes.md", "keep.txt", "link-abcdef.txt", "dir-abcdef.txt"};
  std::ofstream(Reports() + "/notes.md") << "x";
  std::ofstream(Reports() + "/keep.txt") << "x";
  fs::create_symlink(outside, Reports() + "/link-abcdef.txt");
  fs::create_directory(Reports() + "/dir-abcdef.txt");
  std::error_code ec;
  for (const std::string& other : others) fs::last_write_time(Reports() + "/" + other, now - std::chrono::hours(720), ec);

  ImportText(3, "part.dxf", "collection 0\nsegment 0 0 1 0\n");
  EXPECT_TRUE(TakeMessages().empty());
  std::set<std::string> expected(others.begin(), others.end());
  for (int i = 3; i < 12; ++i) expected.insert("old" + std::to_string(i) + "-abcdef.txt");
  std::set<std::string> names = Names(Reports());
  std::string made;
  for (const std::string& name : names)
    if (name.rfind("part-", 0) == 0) made = name;
  ASSERT_FALSE(made.empty());
  expected.insert(made);
  EXPECT_EQ(names, expected);
  EXPECT_EQ(Read(outside), "the user's");

  // The next build drops the oldest left and keeps the previous build's report.
  ImportText(3, "other.dxf", "collection 0\nsegment 0 0 1 0\n");
  names = Names(Reports());
  EXPECT_EQ(names.size(), expected.size());
  EXPECT_EQ(names.count("old3-abcdef.txt"), 0u);
  EXPECT_EQ(names.count(made), 1u);
  for (const std::string& other : others) EXPECT_EQ(names.count(other), 1u) << other;
}

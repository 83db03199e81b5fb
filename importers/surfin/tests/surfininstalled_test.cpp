// "Import..." of an IGES file with the plug-in installed: the program's options dialog (scripted
// here), the plug-in loaded from bin/ with the program's host table, the objects added to the
// current layer in one step.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Iges/HwTSLibIges.h"
#include "nm/iwtypes.h"
#include "document/draftadoc.h"
#include "installedimport_test.h"
#include "shell/draftaapi.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/zone.h"

namespace {

constexpr int kSurfinInstalledEntry = 8;
constexpr int kSurfinInstalledExportEntry = 6;

// A file in millimetres holding the point (1, 2, 3), written with the fixed 80 columns.
std::string SurfinInstalledFile() {
  auto line = [](std::string text, char section, int number) {
    text.resize(72, ' ');
    const std::string n = std::to_string(number);
    return text + section + std::string(7 - n.size(), ' ') + n + "\n";
  };
  std::string f = line("One point.", 'S', 1);
  f += line("1H,,1H;,4Htest,8Htest.igs,5Htests,5Htests,32,38,6,308,15,4Htest,1.,2,2HMM,1,", 'G', 1);
  f += line("0.1,15H20261220.120000,1E-06,1000.,2Hme,2Hqv,11,0;", 'G', 2);
  f += line("     116       1       0       0       0       0       0       000000000", 'D', 1);
  f += line("     116       0       2       1       0                               0", 'D', 2);
  f += line(std::string("116,1.,2.,3.;").append(64 - 13, ' ') + "       1", 'P', 1);
  f += line("S      1G      2D      2P      1", 'T', 1);
  return f;
}

// One entity of a test file: its type, its parameter text (one line) and its status digits.
struct SurfinEntity {
  int type;
  std::string parameters;
  const char* status = "00000000";
};

// A file in millimetres of the given entities, written with the fixed 80 columns.
std::string SurfinEntitiesFile(const std::vector<SurfinEntity>& entities) {
  auto line = [](std::string text, char section, int number) {
    text.resize(72, ' ');
    const std::string n = std::to_string(number);
    return text + section + std::string(7 - n.size(), ' ') + n + "\n";
  };
  auto field = [](int v) {
    const std::string t = std::to_string(v);
    return std::string(8 - t.size(), ' ') + t;
  };
  std::string d, p;
  for (size_t i = 0; i < entities.size(); ++i) {
    const int de = static_cast<int>(2 * i + 1), pl = static_cast<int>(i + 1);
    std::string first = field(entities[i].type) + field(pl);
    for (int k = 0; k < 6; ++k) first += field(0);
    d += line(first + entities[i].status, 'D', de);
    d += line(field(entities[i].type) + field(0) + field(0) + field(1) + field(0), 'D', de + 1);
    std::string text = entities[i].parameters;
    text.resize(64, ' ');
    p += line(text + field(de), 'P', pl);
  }
  std::string f = line("Entities.", 'S', 1);
  f += line("1H,,1H;,4Htest,8Htest.igs,5Htests,5Htests,32,38,6,308,15,4Htest,1.,2,2HMM,1,", 'G', 1);
  f += line("0.1,15H20261220.120000,1E-06,1000.,2Hme,2Hqv,11,0;", 'G', 2);
  f += d + p;
  f += line("S      1G      2D" + field(static_cast<int>(2 * entities.size())).substr(1) + "P" +
                field(static_cast<int>(entities.size())).substr(1),
            'T', 1);
  return f;
}

class SurfinInstalledTest : public InstalledImportTest {
 protected:
  void SetUp() override {
    InstalledImportTest::SetUp();
    Install("Surfin.so");
    exchange::Prompts().igesOptions = [](int, int switches[4], const std::string&, const std::string&) {
      for (int i = 0; i < 4; ++i) switches[i] = 1;
      return true;
    };
  }
};

}  // namespace

TEST_F(SurfinInstalledTest, PointBecomesAMarkerOfTheLayerInOneStep) {
  ImportText(kSurfinInstalledEntry, "point.igs", SurfinInstalledFile());
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(UndoText(), ": Import");
  ASSERT_EQ(layer->GetChildCount(), 1);
  CObDrafta* group = layer->GetChild(0);
  ASSERT_TRUE(group->IsKindOf(RUNTIME_CLASS(CZone)));
  ASSERT_EQ(group->GetChildCount(), 1);
  auto* marker = dynamic_cast<CMarker*>(group->GetChild(0));
  ASSERT_TRUE(marker);
  double x, y, z;
  marker->GetPosition(x, y, z);
  EXPECT_DOUBLE_EQ(x, 0.001);
  EXPECT_DOUBLE_EQ(y, 0.002);
  EXPECT_DOUBLE_EQ(z, 0.003);
  int a, b, colour;
  marker->GetStyle(a, b, colour);
  EXPECT_EQ(colour, 0x0000FF);  // colour number 2, red
}

TEST_F(SurfinInstalledTest, DamagedFileSaysWhereTheReasonIsAndChangesNothing) {
  const Bytes before = Snapshot();
  ImportText(kSurfinInstalledEntry, "point.igs", SurfinInstalledFile().substr(0, 300));
  const std::vector<std::string> said = TakeMessages();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("Nothing was imported from the IGES file"), std::string::npos);
  EXPECT_NE(said[0].find(Path("point.txt")), std::string::npos);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Steps(), 0);
}

// An import that brings in only part of the file says so in the program, in words: how many
// entities were left out, and where the log is; what was read comes in.
TEST_F(SurfinInstalledTest, AnImportNotWholeSaysWhatWasLeftOut) {
  const struct Case {
    const char* what;
    std::vector<SurfinEntity> entities;
    const char* said;
    const char* unsaid;
  } cases[] = {
      {"a letter in a number", {{116, "116,1.,2.,3.;"}, {110, "110,0.,0.,0.,q88.5,20.,0.;"}},
       "1 entity of the file was left out.", "untrimmed"},
      {"two entities of the wrong kind",
       {{116, "116,1.,2.,3.;"}, {110, "110,0.,0.,0.,188,20.,0.;"}, {116, "116,1,2.,3.;"}},
       "2 entities of the file were left out.", "untrimmed"},
      // A face whose one loop is a line of no length far off the surface: its trim fails, and
      // its surface and loop come in on their own.
      {"a failed trim",
       {{110, "110,0.,0.,0.,40.,0.,0.;", "00010000"},
        {110, "110,0.,40.,0.,40.,40.,0.;", "00010000"},
        {118, "118,1,3,0,0;", "00010000"},
        {110, "110,500.,500.,30.,500.,500.,30.;", "00010000"},
        {142, "142,0,5,0,7,2;", "00010000"},
        {144, "144,5,1,0,9;"}},
       "1 surface came in untrimmed: its trim failed, and as the option \"Make components of failed trims\" asks, "
       "its surface and its trim curves were imported on their own.",
       "left out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = layer->GetChildCount();
    ImportText(kSurfinInstalledEntry, "part.igs", SurfinEntitiesFile(c.entities));
    EXPECT_GT(layer->GetChildCount(), before);
    const std::vector<std::string> said = TakeMessages();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(c.said), std::string::npos) << said[0];
    EXPECT_NE(said[0].find("See the messages in " + Path("part.txt")), std::string::npos) << said[0];
    EXPECT_EQ(said[0].find(c.unsaid), std::string::npos) << said[0];
  }
  // A whole file says nothing.
  ImportText(kSurfinInstalledEntry, "whole.igs", SurfinEntitiesFile({{116, "116,1.,2.,3.;"}}));
  EXPECT_TRUE(TakeMessages().empty());
}

// "Export..." to IGES: the selected marker is written by the plug-in in millimetres.
TEST_F(SurfinInstalledTest, ExportWritesTheSelectedMarkerInMillimetres) {
  CMarker* marker = MarkerNew();
  marker->SetPosition(0.01, 0.02, 0);
  layer->AddChild(marker);
  SelectInOrder({marker});
  const std::string file = Path("out.igs");
  Script().filterIndex = kSurfinInstalledExportEntry;
  Script().path = file;
  Run(32770);
  EXPECT_TRUE(TakeMessages().empty());
  IwContext ctx;
  std::ostringstream log;
  HwMessageLogger logger(log);
  HwIgesFile model;
  HwTSLibIgesResults<IwVector3d> points;
  const double tolerance = 1e-6;
  ASSERT_EQ(My_hwiges_ReadIges(ctx, file.c_str(), logger, &model, nullptr, &tolerance, &points, nullptr, nullptr,
                               nullptr, true, nullptr, nullptr),
            1000);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_NEAR(points[0].second.x(), 10, 1e-9);
  EXPECT_NEAR(points[0].second.y(), 20, 1e-9);
}

// The library's log does not replace the user's file of the log's name beside the IGES file: it
// goes under the next free name, which the message names; a cancelled import leaves no log.
TEST_F(SurfinInstalledTest, LogNeverReplacesTheUsersFile) {
  const std::string notes = Path("point.txt");
  std::ofstream(notes) << "my notes\n";
  ImportText(kSurfinInstalledEntry, "point.igs", SurfinInstalledFile().substr(0, 300));
  const std::vector<std::string> said = TakeMessages();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find(Path("point-1.txt")), std::string::npos) << said[0];
  std::ifstream kept(notes);
  std::string line;
  std::getline(kept, line);
  EXPECT_EQ(line, "my notes");
  std::ifstream log(Path("point-1.txt"));
  std::getline(log, line);
  EXPECT_EQ(line, "Started logging messages");

  exchange::Prompts().igesOptions = [](int, int*, const std::string&, const std::string&) { return false; };
  ImportText(kSurfinInstalledEntry, "other.igs", SurfinInstalledFile());
  EXPECT_FALSE(std::ifstream(Path("other.txt")).good());
  EXPECT_EQ(layer->GetChildCount(), 0);
}

// "Export...": the entry decides the writer and the default extension; the files the export
// writer supports read back; symbol and relief entries; a failed export is reported. The update
// rules of the group's commands, and the outside programs that this system does not have.
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "curves/courbe.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "document/programlog.h"
#include "exchange_testsupport.h"
#include "objects/modelbrep/breperror.h"
#include "objects/obbrep.h"
#include "objects/calque.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "win/profile.h"

namespace {
struct Point {
  double x, y;
};

// The points of the trajectories of a toolpath file (millimetres), or a failure.
::testing::AssertionResult ReadToolpathPoints(const Bytes& b, std::vector<Point>& points) {
  if (b.size() < 324 || std::memcmp(&b[6], "0112", 4) != 0) return ::testing::AssertionFailure() << "no header";
  int32_t offset;
  std::memcpy(&offset, &b[2], 4);
  size_t at = static_cast<size_t>(offset);
  while (at < b.size()) {
    const int type = b[at++];
    const size_t doubles = type == 0 || type == 1 || type == 10 || type == 254 ? 3
                           : type == 2 || type == 3                          ? 6
                           : type == 48                                      ? 1
                           : type == 255                                     ? 0
                                                                             : 99;
    if (doubles == 99 || at + 8 * doubles > b.size()) return ::testing::AssertionFailure() << "record at " << at;
    if (doubles >= 3 && type != 254) {
      double x, y;
      std::memcpy(&x, &b[at], 8);
      std::memcpy(&y, &b[at + 8], 8);
      points.push_back({x, y});
    }
    at += 8 * doubles;
  }
  return ::testing::AssertionSuccess();
}

std::set<std::string> FilesIn(const std::string& folder) {
  std::set<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) out.insert(e.path().string());
  return out;
}

class ExportTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    auto* curve = new CCourbe;
    curve->AddRectangle(0.1, 0.2, 0.15, 0.22, 0);
    curve->RefreshBox();
    group = AddGroup({curve});
    SelectInOrder({group});
  }
  void Export(int entry, const std::string& path) {
    Script().filterIndex = entry;
    Script().path = path;
    Run(32770);
  }
  // Exports to the entry and reads back the file written, which must exist.
  std::string ExportText(int entry, const char* typed, const char* written) {
    Export(entry, Path(typed));
    EXPECT_TRUE(TakeMessages().empty());
    std::ifstream in(Path(written), std::ios::binary);
    EXPECT_TRUE(in.good()) << written;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  CZone* group = nullptr;
};
}  // namespace

TEST_F(ExportTest, ToolpathFilesReadBackOnTheSelection) {
  struct Case {
    int entry;
    const char* typed;
    const char* written;
  };
  for (const Case& c : {Case{10, "plain", "plain.KXV"}, Case{9, "path", "path.P00"}, Case{10, "named.txt", "named.txt"}}) {
    Export(c.entry, Path(c.typed));
    ASSERT_TRUE(Exists(Path(c.written))) << c.written;
    std::vector<Point> points;
    ASSERT_TRUE(ReadToolpathPoints(ReadBytes(Path(c.written)), points)) << c.written;
    ASSERT_GE(points.size(), 4u) << c.written;
    for (const Point& p : points) {
      EXPECT_TRUE(std::abs(p.x - 100) < 1e-6 || std::abs(p.x - 150) < 1e-6) << c.written << " x " << p.x;
      EXPECT_TRUE(std::abs(p.y - 200) < 1e-6 || std::abs(p.y - 220) < 1e-6) << c.written << " y " << p.y;
    }
  }
  EXPECT_EQ(Script().filter, exchange::ExportFilterString());
  EXPECT_EQ(Script().offeredIndex, 9);  // the entry used last
  EXPECT_EQ(Profile("Path", "Export"), root->path());
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(ExportTest, SymbolAndReliefEntries) {
  Export(11, Path("mark"));
  ASSERT_TRUE(Exists(Path("mark.SYB")));
  EXPECT_EQ(doc->LoadSymbolFile(Path("mark.SYB").c_str()), 1);

  // Without a relief in the selection the relief entry writes and says nothing.
  Export(14, Path("flat"));
  EXPECT_FALSE(Exists(Path("flat.kxa")));
  EXPECT_TRUE(TakeMessages().empty());

  auto* relief = new CVbitmap;
  const float heights[4] = {0, 0.001f, 0.002f, 0.003f};
  relief->Set(0, 0, 0.01, 0.01, 2, 2, heights);
  CZone* reliefGroup = AddGroup({relief});
  SelectInOrder({group, reliefGroup});
  Export(14, Path("height"));
  exchange::ReliefFileData data;
  ASSERT_EQ(exchange::ReadReliefFile(Path("height.kxa").c_str(), data), exchange::ReliefRead::ok);
  EXPECT_EQ(data.heights[3], 0.003f);
}

TEST_F(ExportTest, FailuresAreReportedAndLeaveNoFile) {
  // The IGES plug-in is not installed.
  Export(6, Path("part"));
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Can't load SURFIN.DLL"});
  EXPECT_FALSE(Exists(Path("part.IGS")));
  // Through the writer's own IGES: no options dialog; the selection's curve is written.
  SetProfile("EXPORT", "NEWIGES", "0");
  Export(6, Path("part"));
  EXPECT_TRUE(TakeMessages().empty());
  ASSERT_TRUE(Exists(Path("part.IGS")));
  std::ifstream igs(Path("part.IGS"), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(igs)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.compare(0, 44, "File produced by Scrivane/Quilvar/Tarvelin. "), 0);
  EXPECT_NE(text.find("     CU1        D0000002"), std::string::npos);
  // A file that cannot be made.
  Export(10, Path("no/such/folder/out"));
  ASSERT_EQ(TakeMessages().size(), 1u);
  // What the modelling code reported while the export ran is shown with the failure, and kept in
  // the program's log.
  InstallProgramLog();
  CZone* solid = AddGroup({new CObBrep});
  SelectInOrder({group, solid});
  Export(10, Path("no/such/folder/out"));
  SetBrepErrorSink(nullptr);
  const std::vector<std::string> said = TakeMessages();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("could not be written.\n\nError #     0, in lib\\libmodelbrep\\ObBrep at"), std::string::npos)
      << said[0];
  EXPECT_NE(said[0].find("Message=CObBrep: no solid to export\n(kept in " + ProgramLogPath() + ")"), std::string::npos)
      << said[0];
  SelectInOrder({group});
  // Cancelled: nothing.
  Script().accept = false;
  Export(10, Path("cancelled"));
  EXPECT_FALSE(Exists(Path("cancelled.KXV")));
}

TEST_F(ExportTest, ReliefModeWritesTheEditedReliefAndSharesTheIndex) {
  Export(3, Path("dummy.eps"));
  TakeMessages();
  auto* relief = new CVbitmap;
  const float heights[6] = {0, 0.001f, 0.002f, 0.003f, 0.004f, 0.005f};
  relief->Set(0, 0, 0.02, 0.01, 3, 2, heights);
  AddGroup({relief});
  doc->SetEditedRelief(relief);
  doc->SetMode(kModeRelief);
  Script().filterIndex = 1;
  Script().path = Path("edited");
  Run(32770);
  EXPECT_EQ(Script().filter, exchange::ReliefExportFilterString());
  EXPECT_EQ(Script().offeredIndex, 3);
  exchange::ReliefFileData data;
  ASSERT_EQ(exchange::ReadReliefFile(Path("edited.kxa").c_str(), data), exchange::ReliefRead::ok);
  EXPECT_EQ(data.nx, 3);
  EXPECT_EQ(data.heights[5], 0.005f);
}

TEST_F(ExportTest, UpdateRules) {
  struct Case {
    unsigned id;
    int mode;
    bool selection, locked, dravenmark, enabled;
  };
  const Case cases[] = {
      {32769, 1, false, false, false, true}, {32769, 4, false, false, false, true},
      {32769, 3, false, false, false, false}, {32769, 1, false, true, false, false},
      {32770, 1, true, false, false, true},  {32770, 1, false, false, false, false},
      {32770, 4, false, true, false, true},  {32770, 6, true, false, false, false},
      {32857, 1, false, false, false, true}, {32840, 1, false, true, false, false},
      {32857, 4, false, false, false, false}, {33216, 1, false, false, false, true},
      {33216, 4, false, false, false, false}, {33003, 1, false, false, false, true},
      {33003, 1, false, false, true, false}, {33095, 3, false, true, false, true},
  };
  static bool dravenmark = false;
  static bool locked = false;
  DocServices().isSimplifiedMode = [] { return dravenmark; };
  auto editable = DocServices().isCurrentLayerEditable;
  for (const Case& c : cases) {
    doc->SetMode(DocMode(c.mode));
    if (c.selection) SelectInOrder({group});
    else doc->Select(nullptr);
    locked = c.locked;
    dravenmark = c.dravenmark;
    DocServices().isCurrentLayerEditable = locked ? +[](CView*) { return 0; } : editable;
    EXPECT_EQ(Enabled(c.id), c.enabled) << c.id << " in mode " << c.mode;
  }
  DocServices().isCurrentLayerEditable = editable;
}

TEST_F(ExportTest, OutsideProgramsSaySoAndDoNothingElse) {
  const Bytes before = Snapshot();
  const auto files = FilesIn(root->path());
  const std::pair<unsigned, const char*> cases[] = {{33095, "Wirevu"}, {33216, "DETK.EXE"}};
  for (const auto& [id, name] : cases) {
    Run(id);
    const auto messages = TakeMessages();
    ASSERT_EQ(messages.size(), 1u) << id;
    EXPECT_NE(messages[0].find(name), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("does not exist on this system"), std::string::npos) << messages[0];
  }
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(FilesIn(root->path()), files);
  EXPECT_EQ(doc->GetPathName().Utf8(), "");
  EXPECT_EQ(Script().calls, 0);
}

// "Scan 3D" opens its dialog with the choice kept from the last time; its acquisition needs the
// scanning program, which this system does not have; its file branch opens the scan file dialog
// in the folder of the last scan file, and the file goes to the import library (none here: the
// library is reported missing and the drawing stays as it was).
int g_scan3dCalls = 0, g_scan3dEnhanceSeen = -1, g_scan3dChoice = 0;
bool g_scan3dAccept = true;
bool AnswerScan3d(int& enhance, int& choice) {
  ++g_scan3dCalls;
  g_scan3dEnhanceSeen = enhance;
  enhance = 1;
  choice = g_scan3dChoice;
  return g_scan3dAccept;
}

TEST_F(ExportTest, Scan3dOpensItsDialogAndItsFileBranch) {
  exchange::Prompts().scan3d = AnswerScan3d;
  const Bytes before = Snapshot();
  const int steps = Steps();

  g_scan3dAccept = false;  // Cancel: nothing
  Run(33003);
  EXPECT_EQ(g_scan3dCalls, 1);
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(Script().calls, 0);

  g_scan3dAccept = true;
  g_scan3dChoice = 1;  // the scanning program
  Run(33003);
  EXPECT_EQ(g_scan3dEnhanceSeen, 0);  // a cancelled dialog keeps nothing
  auto messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("ZOZUDOR.EXE"), std::string::npos) << messages[0];
  EXPECT_EQ(Script().calls, 0);

  g_scan3dChoice = 2;  // a file of the scanning program
  SetProfile("Path", "ImportPIX", root->path());
  Script().path = Path("scan.pix");
  Run(33003);
  EXPECT_EQ(g_scan3dEnhanceSeen, 1);  // the choice of the last time
  EXPECT_EQ(Script().calls, 1);
  EXPECT_EQ(Script().filter, "Picza file (*.PIX)|*.PIX||");
  EXPECT_EQ(Script().folder, root->path());
  messages = TakeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Library can't be load :  : PIXIN.DLL");

  // Cancelling the file dialog imports nothing and says nothing.
  Script().accept = false;
  Run(33003);
  EXPECT_TRUE(TakeMessages().empty());
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Steps(), steps);
}

// The text and STL formats: each entry writes its file with its default extension, the rectangle
// of the selection in the unit of the format; the DXF is read back by ezdxf where it is installed.
TEST_F(ExportTest, EachEntryWritesTheSelectionInItsUnit) {
  struct Case {
    int entry;
    const char* written;
    const char* corners[2];  // the text of two opposite corners
  } cases[] = {
      {1, "plate.DXF", {"100.000000", "220.000000"}},
      {2, "plate.DXF", {"150.000000", "200.000000"}},
      {3, "plate.EPS", {"283.4646 566.9291", "425.1969 623.6220"}},
      {4, "plate.HPG", {"PA4000,8000;", "PA6000,8800;"}},
      {5, "plate.HPG", {"PA4000,8000;", "PA6000,8800;"}},
      {7, "plate.ISO", {"X100.000 Y200.000", "X150.000 Y220.000"}},
      {8, "plate.ISO", {"X100.000 Y200.000", "X150.000 Y220.000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const std::string text = ExportText(c.entry, "plate", c.written);
    for (const char* corner : c.corners) EXPECT_NE(text.find(corner), std::string::npos) << corner << "\n" << text;
    EXPECT_NE(text.find("\r\n"), std::string::npos);
  }
  // A curve sends no triangles: the STL files are whole but empty.
  const std::string binary = ExportText(13, "solid", "solid.STL");
  ASSERT_EQ(binary.size(), 84u);
  EXPECT_EQ(binary.substr(80), std::string(4, '\0'));
  EXPECT_EQ(ExportText(12, "solid2", "solid2.STL").find("SOLID"), 0u);
}

namespace {
// What ezdxf prints of `expression` on the drawing d read from `path`; empty when it fails.
std::string EzdxfSays(const std::string& expression, const std::string& path) {
  const std::string command =
      "/usr/bin/python3 -c \"import ezdxf,sys; d=ezdxf.readfile(sys.argv[1]); print(" + expression + ")\" " + path;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  char text[512] = {};
  const size_t n = std::fread(text, 1, sizeof text - 1, pipe);
  return pclose(pipe) == 0 ? std::string(text, n) : std::string();
}
}  // namespace

TEST_F(ExportTest, DxfReadBackByEzdxf) {
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ezdxf";
  ExportText(1, "plate.dxf", "plate.dxf");
  EXPECT_EQ(EzdxfSays("sorted(set((round(v.dxf.location[0],6), round(v.dxf.location[1],6)) "
                      "for e in d.modelspace() for v in e.vertices))",
                      Path("plate.dxf")),
            "[(100.0, 200.0), (100.0, 220.0), (150.0, 200.0), (150.0, 220.0)]\n");
}

// The DXF export writes the selection: with less than the drawing selected it says how much it
// wrote, and every closed outline (the rectangle, a circle) is flagged closed, as ezdxf reads it;
// an open line stays open. With everything selected it says nothing.
TEST_F(ExportTest, DxfSaysWhenOnlyTheSelectionIsWrittenAndFlagsClosedOutlines) {
  auto* circle = new CCourbe;
  circle->AddCircle(0.2, 0.2, 0.21, 0.2, 0);
  auto* line = new CCourbe;
  line->AddLine(0.1, 0.3, 0.2, 0.3, 0);
  for (CCourbe* c : {circle, line}) c->RefreshBox();
  CZone* round = AddGroup({circle, line});
  Export(1, Path("part.dxf"));
  const std::vector<std::string> said = TakeMessages();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("Only the selection was written"), std::string::npos) << said[0];
  EXPECT_NE(said[0].find("1 of the drawing's 2 objects"), std::string::npos) << said[0];

  SelectInOrder({group, round});
  Export(1, Path("all.dxf"));
  EXPECT_TRUE(TakeMessages().empty());
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ezdxf";
  EXPECT_EQ(EzdxfSays("sorted(e.is_closed for e in d.modelspace())", Path("all.dxf")), "[False, True, True]\n");
}

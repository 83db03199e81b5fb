// The temporary geometry files handed to the CAM plug-in, the selection written into an existing
// toolpath file, and the two readers of toolpath files: read back as curves, and the header stamp
// of the hand-over, each fed every truncation and random byte flips of a fixture.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cam/machiningfiles.h"
#include "cam/machininghandover.h"
#include "cam/toolpathgroup.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/exportwriter.h"
#include "document/draftadoc.h"
#include "kxvfile.h"
#include "machining_testsupport.h"
#include "objects/calque.h"
#include "objects/surface.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/selectionlist.h"
#include "shell/tests/docwindowtestsupport.h"
#include "shell/undostack.h"
#include "ui/msgbox.h"
#include "win/tempfile.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), bytes.size());
}

// One record: the type byte and its doubles, little-endian.
std::string Record(unsigned char type, std::initializer_list<double> values) {
  std::string r(1, static_cast<char>(type));
  for (double v : values) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    for (int b = 0; b < 8; ++b) r += static_cast<char>(bits >> (8 * b) & 0xff);
  }
  return r;
}

CCourbe* Square(double x0, double y0, double x1, double y1) {
  auto* curve = new CCourbe;
  curve->AddRectangle(x0, y0, x1, y1, 0);
  curve->RefreshBox();
  return curve;
}

// Every record of a toolpath file, and its header.
struct Records {
  T_stKxvHeader header{};
  std::vector<T_stKxvRecord> list;
  explicit Records(const std::string& path) {
    T_stKxvFile* f = kxv_open_readonly(path.c_str());
    if (!f) return;
    header = *kxv_header(f);
    T_stKxvRecord r;
    while (kxv_read_record(f, &r) == 1) list.push_back(r);
    kxv_close(f);
  }
  double MinX() const {
    double x = 1e300;
    for (const auto& r : list) x = std::fmin(x, r.v[0]);
    return x;
  }
};

// A document with one layer; objects added to it and selected in the order given.
class CamFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::make_unique<ProgramRootScope>();
    doc = std::make_unique<CDraftaDoc>();
    doc->GetUndoStack()->SetUndoLevel(20);
    layer = new CCalque;
    doc->GetTravail()->AddChild(layer);
    // A folder of this run's own: other runs of the suite may work beside it.
    std::string unique = ::testing::TempDir() + "/camfilesXXXXXX";
    ASSERT_NE(::mkdtemp(unique.data()), nullptr);
    folder = unique;
  }
  void TearDown() override {
    for (int i = 0; i < made.GetSize(); ++i) ::unlink(made[i]);
    doc.reset();
    std::filesystem::remove_all(folder);
    root_.reset();
  }
  void Select(std::initializer_list<CObDrafta*> objects) {
    CObList list;
    for (CObDrafta* o : objects) {
      layer->AddChild(o);
      list.AddTail(o);
    }
    doc->SelectList(list);
  }
  // The curves' fixture file: a square and a circle written by the export writer, then records
  // of the reader's own rules: a first end record, a byte of no geometry, an open line and its
  // end.
  std::string Fixture() {
    const std::string path = folder + "/fixture.kxv";
    std::unique_ptr<CCourbe> square(Square(0.010, 0.010, 0.030, 0.020));
    auto circle = std::make_unique<CCourbe>();
    circle->AddCircle(0.050, 0.015, 0.055, 0.015, 0);
    circle->RefreshBox();
    CExportWriter writer(10);
    writer.SetPrecision(1e-5);
    writer.Open(path.c_str(), 0, 0, 0, 0.06, 0.03, 0);
    square->Export(writer);
    circle->Export(writer);
    EXPECT_EQ(writer.Close(), 1);
    Write(path, Read(path) + Record(255, {}) + std::string(1, char(77)) + Record(0, {70, 10, 0}) +
                    Record(1, {80, 10, 0}) + Record(255, {}));
    return path;
  }
  CZone* ReadGroup(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    EXPECT_GE(fd, 0);
    CZone* group = ReadToolpathVectorGroup(fd);
    ::close(fd);
    return group;
  }

  std::unique_ptr<CDraftaDoc> doc;
  CCalque* layer = nullptr;
  std::string folder;
  CStringArray made;
  qv::ui::MessageBoxRecorder boxes;
  std::unique_ptr<ProgramRootScope> root_;
};

TEST_F(CamFilesTest, SelectionGoesIntoTheoFilesOneOrOnePerObjectInReverseOrder) {
  CCourbe* a = Square(0.001, 0.001, 0.002, 0.002);
  CCourbe* b = Square(0.004, 0.001, 0.005, 0.002);
  // A group whose surface is left out: only its curve is machined.
  auto* group = new CZone;
  group->AddChild(Square(0.007, 0.001, 0.008, 0.002));
  group->AddChild(new CSurface);
  group->RefreshBox();
  Select({a, b, group});  // a first, the group last

  ASSERT_TRUE(GetTheoGeometryFiles(*doc, made, "unused", 1e-5, true));
  ASSERT_EQ(made.GetSize(), 3);
  const double firstX[3] = {7, 4, 1};  // the last selected first, in millimetres
  for (int i = 0; i < 3; ++i) {
    const std::string path = made[i].Utf8();
    EXPECT_EQ(path.rfind(qv::TempFolder() + "/Theo", 0), 0u) << path;
    Records r(path);
    ASSERT_EQ(r.list.size(), 5u) << i;  // one square each
    EXPECT_NEAR(r.MinX(), firstX[i], 1e-9);
    // The box of the object, given to the writer in millimetres, which scales it once more.
    EXPECT_NEAR(r.header.xmin, firstX[i] * 1000, 1e-6);
  }
  made.RemoveAll();  // (deleted by TearDown all the same)
  CStringArray one;
  ASSERT_TRUE(GetTheoGeometryFiles(*doc, one, "unused", 1e-5, false));
  ASSERT_EQ(one.GetSize(), 1);
  EXPECT_EQ(Records(one[0].Utf8()).list.size(), 15u);
  made.Append(one);

  // Groups respected and nothing selected: no file at all.
  doc->Select(nullptr);
  CStringArray none;
  ASSERT_TRUE(GetTheoGeometryFiles(*doc, none, "unused", 1e-5, true));
  EXPECT_EQ(none.GetSize(), 0);
  EXPECT_EQ(boxes.Count(), 0u);
}

// The engine's tolerances follow the precision of the files: unchanged at the default 1e-5.
TEST(CamToleranceFactor, IsTheDefaultPrecisionOverThePrecision) {
  EXPECT_EQ(CamToleranceFactor(1e-5), 1.0);
  EXPECT_DOUBLE_EQ(CamToleranceFactor(1e-4), 0.1);
  EXPECT_DOUBLE_EQ(CamToleranceFactor(1e-6), 10.0);
}

// A geometry file that cannot be written whole (here: the process may write no file beyond the
// header) is reported, and neither stays on the disk nor in the list the plug-in is fed from.
TEST_F(CamFilesTest, AGeometryFileThatCannotBeWrittenIsNotListed) {
  Select({Square(0.001, 0.001, 0.002, 0.002), Square(0.004, 0.001, 0.005, 0.002)});
  PrivateTempFolder temp(folder + "/temp");
  CStringArray files;
  files.Add("earlier");
  bool written = true;
  {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = KXV_BASE_SIZE + 10;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    written = GetTheoGeometryFiles(*doc, files, "", 1e-5, false);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, handler);
  }
  EXPECT_FALSE(written);
  ASSERT_EQ(files.GetSize(), 1);
  EXPECT_EQ(files[0].Utf8(), "earlier");
  EXPECT_TRUE(TheoFiles().empty());
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_EQ(boxes.Last().text.rfind("The temporary geometry file could not be made", 0), 0u) << boxes.Last().text;
}

// One object or one colour: a file for the object (or one per child, in index order), a file
// holding only the objects of that colour, of the selection, of an object or of a layer.
TEST_F(CamFilesTest, ObjectsAndColoursHaveTheirOwnFiles) {
  CCourbe* red = Square(0.001, 0.001, 0.002, 0.002);
  CCourbe* blue = Square(0.004, 0.001, 0.005, 0.002);
  red->SetColor(0x0000ff);
  blue->SetColor(0xff0000);
  auto* group = new CZone;
  group->AddChild(red);
  group->AddChild(blue);
  group->RefreshBox();
  Select({group});
  struct Case {
    const char* what;
    std::function<bool(CStringArray&)> write;
    std::vector<double> firstX;  // per file, in millimetres
    size_t records;              // in each file: five a square
  };
  const Case cases[] = {
      {"object", [&](CStringArray& f) { return GetTheoGeometryFilesOfObject(group, f, "", 1e-5, false); }, {1}, 10},
      {"children", [&](CStringArray& f) { return GetTheoGeometryFilesOfObject(group, f, "", 1e-5, true); }, {1, 4}, 5},
      {"selection in blue", [&](CStringArray& f) { return GetTheoColorFile(*doc, f, "", 1e-5, 0xff0000); }, {4}, 5},
      {"object in red", [&](CStringArray& f) { return GetTheoColorFileOfObject(group, f, "", 1e-5, 0x0000ff); }, {1}, 5},
      {"layer in blue", [&](CStringArray& f) { return GetTheoColorFileOfLayer(*doc, 0, f, "", 1e-5, 0xff0000); }, {4}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CStringArray files;
    ASSERT_TRUE(c.write(files));
    made.Append(files);
    ASSERT_EQ(files.GetSize(), static_cast<int>(c.firstX.size()));
    for (int i = 0; i < files.GetSize(); ++i) {
      Records r(files[i].Utf8());
      EXPECT_EQ(r.list.size(), c.records) << i;
      EXPECT_NEAR(r.MinX(), c.firstX[i], 1e-9) << i;
    }
  }
  EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(CamFilesTest, SelectionWrittenIntoAToolpathFileKeepsItsToolAndMayBeDestroyed) {
  const std::string path = folder + "/PLATE.000";
  {
    CExportWriter writer(9);
    writer.Open(path.c_str(), 0, 0, 0, 0.01, 0.01, 0);
    ASSERT_EQ(writer.Close(), 1);
  }
  ASSERT_EQ(kxv_set_tool_info(path.c_str(), 7, 1.5, 30, 0.1, 0), 1);
  CCourbe* a = Square(0.001, 0.001, 0.002, 0.002);
  CCourbe* b = Square(0.004, 0.001, 0.005, 0.002);
  Select({a, b});
  for (int answer : {IDNO, IDYES}) {
    boxes.Answer(answer);
    ASSERT_TRUE(WriteSelectionIntoToolPathFile(*doc, path.c_str(), 1e-5));
    Records r(path);
    EXPECT_EQ(r.header.toolIndex, 7);
    EXPECT_EQ(r.header.toolRadius, 1.5);
    EXPECT_EQ(r.list.size(), 10u);
    EXPECT_EQ(boxes.Last().text, "Destroy curve ?");
  }
  // No: nothing changed; Yes: one step removed both, which undo puts back.
  ASSERT_EQ(doc->GetUndoStack()->GetStepCount(), 1);
  EXPECT_EQ(layer->GetChildCount(), 0);
  CString text;
  doc->GetUndoStack()->GetUndoText(text);
  EXPECT_EQ(text.Utf8(), ": Destroy curve ?");
  doc->GetUndoStack()->Undo();
  ASSERT_EQ(layer->GetChildCount(), 2);
  EXPECT_EQ(layer->GetChild(0), a);  // in their places
  EXPECT_EQ(layer->GetChild(1), b);
}

TEST_F(CamFilesTest, ToolpathFileReadsBackAsCurves) {
  CZone* group = ReadGroup(Fixture());
  ASSERT_NE(group, nullptr);
  // The first end record changes nothing: square, circle and line make one curve.
  ASSERT_EQ(group->GetChildCount(), 1);
  auto* curve = dynamic_cast<CCourbe*>(group->GetChild(0));
  ASSERT_NE(curve, nullptr);
  ASSERT_EQ(curve->GetChildCount(), 3);
  // A trajectory that comes back to its start is closed; the line is not.
  EXPECT_NE(static_cast<CContour*>(curve->GetChild(0))->GetOrientation(), 0);
  EXPECT_NE(static_cast<CContour*>(curve->GetChild(1))->GetOrientation(), 0);
  EXPECT_EQ(static_cast<CContour*>(curve->GetChild(2))->GetOrientation(), 0);
  group->RefreshBox();
  CCube3D box;
  group->GetBox(box);
  EXPECT_NEAR(box.GetMin().x, 0.010, 1e-9);
  EXPECT_NEAR(box.GetMax().x, 0.080, 1e-9);
  delete group;
}

// Every truncation and random flips: a group or a clean refusal, never a crash; a file cut
// inside a record gives nothing.
TEST_F(CamFilesTest, DamagedToolpathFilesAreRefusedCleanly) {
  const std::string path = Fixture();
  const std::string whole = Read(path);
  // Record boundaries after the 324-byte header.
  std::vector<size_t> boundaries = {KXV_BASE_SIZE};
  for (size_t at = KXV_BASE_SIZE; at < whole.size();) {
    const unsigned char type = static_cast<unsigned char>(whole[at]);
    const int payload = type == 0 || type == 1 || type == 10 ? 24 : type == 2 || type == 3 ? 48 : 0;
    at += 1 + payload;
    boundaries.push_back(at);
  }
  const std::string cut = folder + "/cut.kxv";
  for (size_t n = 0; n < whole.size(); ++n) {
    Write(cut, whole.substr(0, n));
    CZone* group = ReadGroup(cut);
    const bool boundary = std::find(boundaries.begin(), boundaries.end(), n) != boundaries.end();
    if (n < KXV_BASE_SIZE || !boundary) {
      EXPECT_EQ(group, nullptr) << n;
    }
    delete group;
  }
  std::mt19937 random(26);
  for (int i = 0; i < 2000; ++i) {
    std::string bytes = whole;
    for (int k = 0; k < 3; ++k) bytes[random() % bytes.size()] ^= static_cast<char>(1 + random() % 255);
    Write(cut, bytes);
    CZone* group = ReadGroup(cut);
    if (group) {  // what a damaged file gives is still usable geometry
      group->RefreshBox();
      CCube3D box;
      group->GetBox(box);
      EXPECT_TRUE(std::isfinite(box.GetMin().x + box.GetMin().y + box.GetMax().x + box.GetMax().y)) << i;
    }
    delete group;
  }
  EXPECT_EQ(boxes.Count(), 0u);
}

// The stamp writes the tool into a sound header and refuses anything else without touching it.
TEST_F(CamFilesTest, HeaderStampTakesSoundFilesOnlyAndLeavesOthersAsTheyWere) {
  const std::string path = Fixture();
  TOutil data{};
  data.Diametre = 2.5;
  data.Angle = 15;
  data.Troncature = 0.2;
  data.RayonConge = 0.1;
  const BdOTool tool(CString("T"), &data);
  // A plain header gains the extension; the records stay.
  const size_t records = Records(path).list.size();
  ASSERT_TRUE(StampToolIntoToolPathFile(path.c_str(), tool, 3));
  Records stamped(path);
  EXPECT_EQ(stamped.header.flags, 1);
  EXPECT_EQ(stamped.header.toolIndex, 3);
  EXPECT_EQ(stamped.header.toolRadius, 2.5);
  EXPECT_EQ(stamped.header.halfAngle, 15);
  EXPECT_EQ(stamped.header.tipWidth, 0.2);
  EXPECT_EQ(stamped.header.tipRadius, 0.1);
  EXPECT_EQ(stamped.list.size(), records);
  // -1 leaves the number.
  ASSERT_TRUE(StampToolIntoToolPathFile(path.c_str(), tool, -1));
  EXPECT_EQ(Records(path).header.toolIndex, 3);
  EXPECT_FALSE(StampToolIntoToolPathFile((folder + "/missing").c_str(), tool, 1));

  const std::string whole = Read(path);
  const std::string damaged = folder + "/damaged.kxv";
  auto check = [&](const std::string& bytes, const std::string& what) {
    Write(damaged, bytes);
    if (StampToolIntoToolPathFile(damaged.c_str(), tool, 9)) {
      T_stKxvHeader h{};
      const int fd = ::open(damaged.c_str(), O_RDONLY);
      EXPECT_EQ(kxv_read_header(fd, &h), 0) << what;
      ::close(fd);
      EXPECT_EQ(h.toolIndex, 9) << what;
    } else {
      EXPECT_EQ(Read(damaged), bytes) << what;
    }
  };
  for (size_t n = 0; n < whole.size(); ++n) check(whole.substr(0, n), "cut at " + std::to_string(n));
  std::mt19937 random(9);
  for (int i = 0; i < 1000; ++i) {
    std::string bytes = whole;
    const size_t at = random() % KXV_HEADER_SIZE;  // the header is what the stamp reads
    bytes[at] ^= static_cast<char>(1 + random() % 255);
    check(bytes, "flip at " + std::to_string(at));
  }
}

}  // namespace

namespace {
// A toolpath file of the CAM plug-in's form: the tool's radius in the header, then the records.
std::string ToolpathFile(const std::string& path, double radius,
                         const std::vector<std::pair<unsigned char, std::vector<double>>>& records) {
  T_stKxvFile* f = kxv_open_for_output(path.c_str(), 0, radius, 0, 0, 0, 1);
  EXPECT_NE(f, nullptr);
  if (!f) return path;
  for (const auto& [type, values] : records) {
    T_stKxvRecord r{};
    r.type = type;
    std::copy(values.begin(), values.end(), r.v);
    EXPECT_EQ(kxv_write_record(f, &r), 0);
  }
  EXPECT_EQ(kxv_close(f), 0);
  return path;
}
}  // namespace

// A toolpath that cuts nothing: no point, or every point above the plate's surface (a model
// standing on the plate machined from the surface down). One that touches the surface (a pen, a
// laser) or goes below it cuts; a damaged file is not judged.
TEST_F(CamFilesTest, AToolpathAboveThePlateOrWithoutAPointCutsNothing) {
  struct Case {
    const char* name;
    std::vector<std::pair<unsigned char, std::vector<double>>> records;
    bool nothing;
  } cases[] = {
      {"no point", {}, true},
      {"above", {{KXV_START, {0, 0, 14.8}}, {KXV_LINE, {10, 0, 0.1}}, {KXV_END, {}}}, true},
      {"an arc above", {{KXV_START, {0, 0, 2}}, {KXV_ARC_CW, {10, 0, 2, 5, 0, 2}}}, true},
      {"on the surface", {{KXV_START, {0, 0, 0}}, {KXV_LINE, {10, 0, 0}}}, false},
      {"into the plate", {{KXV_START, {0, 0, 5}}, {KXV_LINE, {10, 0, -0.3}}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = ToolpathFile(folder + "/cut.000", 0.5, c.records);
    EXPECT_EQ(ToolPathCutsNothing(path.c_str()), c.nothing);
  }
  const std::string whole = Read(ToolpathFile(folder + "/cut.000", 0.5, {{KXV_START, {0, 0, 2}}, {KXV_LINE, {1, 0, 2}}}));
  Write(folder + "/cut.000", whole.substr(0, whole.size() - 5));
  EXPECT_FALSE(ToolPathCutsNothing((folder + "/cut.000").c_str()));
  EXPECT_FALSE(ToolPathCutsNothing((folder + "/none.000").c_str()));
}

// The toolpaths computed from objects that lie in a box: every file's points within it, grown by
// the file's tool radius; a group only when all of its files are.
TEST_F(CamFilesTest, AToolpathLiesWithinABoxWhenAllItsFilesPointsDo) {
  const CString kept = ToolpathFolder;
  ToolpathFolder = CString((folder + "/").c_str());
  auto path = [](const char* file) {
    auto* toolpath = new CToolPath;
    TOutil data{};
    toolpath->SetParams(CString(file), CString(file), BdOTool(CString("T"), &data), true, nullptr);
    return toolpath;
  };
  // The box: 10 .. 50 x 10 .. 30 mm.
  const CCube3D box(0.010, 0.010, 0, 0.050, 0.030, 0);
  struct Case {
    const char* name;
    double radius, x0, x1;
    bool within;
  } cases[] = {{"inside", 0.1, 12, 48, true},
               {"a cut around the outline", 1.5, 8.6, 51.4, true},
               {"wider than its tool", 0.1, 5, 48, false},
               {"elsewhere", 0.1, 60, 80, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ToolpathFile(folder + "/P.000", c.radius, {{KXV_START, {c.x0, 20, 0}}, {KXV_LINE, {c.x1, 20, -0.2}}});
    std::unique_ptr<CToolPath> toolpath(path("P.000"));
    EXPECT_EQ(ToolPathItemWithin(toolpath.get(), box), c.within);
  }
  ToolpathFile(folder + "/A.000", 0.1, {{KXV_START, {12, 20, 0}}, {KXV_LINE, {20, 20, -0.2}}});
  ToolpathFile(folder + "/B.000", 0.1, {{KXV_START, {60, 20, 0}}, {KXV_LINE, {70, 20, -0.2}}});
  CToolPathCtn group;
  group.AddChild(path("A.000"));
  EXPECT_TRUE(ToolPathItemWithin(&group, box));
  group.AddChild(path("B.000"));
  EXPECT_FALSE(ToolPathItemWithin(&group, box));
  std::unique_ptr<CToolPath> missing(path("GONE.000"));
  EXPECT_FALSE(ToolPathItemWithin(missing.get(), box));
  ToolpathFolder = kept;
}

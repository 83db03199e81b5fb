// Canvas drawing of toolpaths and tool outlines from toolpath files written with the kernel's
// file writer: passes as separate polylines, the dotted final retract at the material's retract
// height, CAM mode and the shown flag, erasing, input interruption, rapids of tool outlines, and
// damaged files (every cut and random byte flips) drawn cleanly.
#include <gtest/gtest.h>

#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "canvascurvetest.h"
#include "document/draftadoc.h"
#include "kxvfile.h"
#include "objects/pcroutil.h"
#include "objects/support.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "pathracolor.h"
#include "ui/app.h"
#include "view/drawcanvasdraw.h"
#include "win/installroot.h"
#include "win/tempfile.h"

namespace {

namespace fs = std::filesystem;

struct Move {
  int type;
  double x, y, z, cx = 0, cy = 0;
};

// A toolpath file through the kernel's writer; world units are the file's millimetres / 1000.
void WriteToolpath(const std::string& path, const std::vector<Move>& moves) {
  fs::remove(path);
  T_stKxvFile* f = kxv_open_for_output(path.c_str(), 1, 1.0, 0.0, 0.0, 0.0, 1);
  ASSERT_NE(f, nullptr);
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (const Move& m : moves) {
    T_stKxvRecord r{};
    r.type = static_cast<unsigned char>(m.type);
    const double v[6] = {m.x, m.y, m.z, m.cx, m.cy, m.z};
    for (int i = 0; i < 6; ++i) r.v[i] = v[i] * 1000.0;
    ASSERT_EQ(kxv_write_record(f, &r), 0);
    for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], v[i]), hi[i] = std::max(hi[i], v[i]);
  }
  ASSERT_EQ(kxv_close(f), 0);
  if (!moves.empty()) ASSERT_EQ(kxv_set_box(path.c_str(), lo[0] * 1000, lo[1] * 1000, lo[2] * 1000, hi[0] * 1000,
                                            hi[1] * 1000, hi[2] * 1000), 1);
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Two passes and what lies between them: pass 1 from (20, 20) along x with an arc back up, pass 2
// along y = 120. Depth -20.
const std::vector<Move> kTwoPasses = {
    {0, 20, 20, -20}, {1, 80, 20, -20}, {3, 100, 40, -20, 80, 40}, {0, 20, 120, -20}, {1, 180, 120, -20},
};

// The scene's target as the active canvas, for the display list's callback.
CanvasScene* g_scene = nullptr;
bool ActiveScene(CanvasDrawTarget& out) {
  if (!g_scene) return false;
  out = g_scene->target;
  return true;
}

class ToolpathDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();  // the document's cursors are the application's
    std::string pattern = qv::TempFolder() + "/qvtoolpathXXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    savedFolder = ToolpathFolder;
    ToolpathFolder = (folder + "/").c_str();
    // Material: top face at z 10, 5 thick, upper depth margin 2: working surface 8, retract 13.
    plate.GetSupport()->SetDimensions(0, 0, 10, 200, 200, 5);
    plate.GetSupport()->SetMarginsZ(2, 0);
    doc.SetMode(kModeCam);
    SetActiveCanvasTargetSource(ActiveScene);
    // The toolpath colours come from the CAM plug-in of the build's installation tree.
    savedRoot = qv::InstallRoot();
    qv::SetInstallRoot(QV_TEST_ROOT);
    ASSERT_NE(PATHRAGetColor(2), 0u) << "the CAM plug-in did not load";
    ASSERT_NE(PATHRAGetColor(2), PATHRAGetColor(4));
  }
  void TearDown() override {
    qv::SetInstallRoot(savedRoot);
    SetActiveCanvasTargetSource(nullptr);
    g_scene = nullptr;
    ToolpathFolder = savedFolder;
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  // A scene of the document and plate; front view (x right, z up) over x 0..200, z -100..100
  // when asked, else the plan view.
  void Prepare(CanvasScene& s, bool front = false) {
    s.target.document = &doc;
    s.target.root = &plate;
    if (front) {
      s.dc.SetViewDirection(2);
      s.dc.SetWorldWindow(0, -100, 200, 100, 0);
    }
    g_scene = &s;
  }
  std::unique_ptr<CToolPath> Path(const std::string& name, const std::vector<Move>& moves, int colour = 2) {
    WriteToolpath(folder + "/" + name, moves);
    auto p = std::make_unique<CToolPath>();
    p->SetParams(name.c_str(), "t", BdOTool(), true, nullptr);
    p->SetColorIndex(colour);
    return p;
  }

  std::string folder;
  CString savedFolder;
  std::string savedRoot;
  CTravail plate;
  CDraftaDoc doc;
};

}  // namespace

TEST_F(ToolpathDrawing, TheRetractHeightCountsTheMaterialOriginOnce) {
  EXPECT_DOUBLE_EQ(plate.GetSurfaceZ(), 8.0);
  EXPECT_DOUBLE_EQ(ToolpathRetractHeight(&plate), 13.0);
  EXPECT_EQ(ToolpathRetractHeight(nullptr), 0.0);
}

TEST_F(ToolpathDrawing, ToolpathsAreCallbackObjectsDrawnAtPlayback) {
  auto path = Path("a.000", kTwoPasses);
  CToolPathCtn ctn;
  ctn.AddChild(path.release());
  CanvasScene s;
  Prepare(s);
  s.Name(&ctn, "C");
  s.Name(ctn.GetChild(0), "T");
  DrawToolPaths(s.target, &ctn, nullptr);
  // Nothing of the moves is stored: one callback record inside the container.
  EXPECT_EQ(s.Dump(), "1C 4T 3C 2C");
  // Each playback draws the toolpath from its file.
  s.Immediate();
  s.dc.Replay();
  const COLORREF c = PATHRAGetColor(2);
  QImage ref = Reference(200, 200);
  {
    QPainter p(&ref);
    p.setPen(ThinPen(c));
    p.drawLine(ToPixel(20, 20, 200), ToPixel(80, 20, 200));
    p.drawArc(QRectF(ToPixel(60, 60, 200), ToPixel(100, 20, 200)), -90 * 16, 90 * 16);
    p.drawLine(ToPixel(20, 120, 200), ToPixel(180, 120, 200));
  }
  // The passes, and nothing between the end of one and the start of the next.
  EXPECT_EQ(Mismatch(s.img, ref, c, 1), 0);
}

// A page printed in CAM mode draws the drawing's toolpaths on itself; the view (the active
// canvas) receives nothing while it does, and stays the toolpaths' target afterwards.
TEST_F(ToolpathDrawing, APrintedPageDrawsItsToolpathsAndLeavesTheViewAlone) {
  plate.GetToolPaths()->AddChild(Path("p.000", kTwoPasses).release());
  CanvasScene view;
  Prepare(view);
  view.Immediate();
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    CanvasScene page;
    page.target.document = &doc;
    page.target.root = &plate;
    page.dc.SetReplayMode(mode);
    PrintDrawDrawing(page.dc, page.dev, page.prefs, &doc, &plate, nullptr, 0, nullptr);
    EXPECT_EQ(view.Dump(), "");
    const QRgb ink = QColor(GetRValue(PATHRAGetColor(2)), GetGValue(PATHRAGetColor(2)), GetBValue(PATHRAGetColor(2))).rgb();
    int drawn = 0;
    for (int y = 0; y < page.img.height(); ++y)
      for (int x = 0; x < page.img.width(); ++x) drawn += (page.img.pixel(x, y) & 0xFFFFFFu) == (ink & 0xFFFFFFu);
    EXPECT_GT(drawn, 150);  // the two passes, 60 and 160 pixels long, and the arc
  }
  CanvasDrawTarget active;
  ASSERT_TRUE(ActiveScene(active));
  CToolPathCtn alone;
  alone.AddChild(Path("q.000", kTwoPasses).release());
  DrawToolPaths(view.target, &alone, nullptr);
  view.dc.Replay();
  EXPECT_NE(view.Dump(), "");
}

TEST_F(ToolpathDrawing, PassesAreSeparatePolylinesAndTheFinalRetractIsDotted) {
  auto path = Path("b.000", kTwoPasses, 4);
  CanvasScene s;
  Prepare(s);
  DrawToolPathVectors(s.target, path.get(), 101);
  EXPECT_EQ(s.Dump({10, 20, 30, 40, 41, 50, 51}),
            "10=0 20=1 40 50 30k50 30k51 30k51 51 41 10=0 20=1 40 50 30k50 30k51 51 41 10=2 20=1 40 50 51 41");
  // With the marks asked for: squares of 9 at pass starts and of 7 at every point.
  CanvasScene m;
  Prepare(m);
  m.prefs.VisuPtDep = 1;
  m.prefs.VisuPtEC = 1;
  DrawToolPathVectors(m.target, path.get(), 101);
  EXPECT_EQ(m.MarkKinds(), (std::vector<int>{3, 2, 2, 3, 2}));
  // Seen from the front, the retract goes from the last point (z -20) straight up to 13, dotted.
  CanvasScene f;
  Prepare(f, true);
  f.Immediate();
  DrawToolPathVectors(f.target, path.get(), 101);
  const COLORREF c = PATHRAGetColor(4);
  int on = 0, off = 0;
  for (int z = -18; z <= 12; ++z) (PixelAt(f.img, 180, 100 - z) == c ? on : off) += 1;
  EXPECT_GT(on, 5);
  EXPECT_GT(off, 5);
  for (int z = 15; z < 40; ++z) EXPECT_NE(PixelAt(f.img, 180, 100 - z), c) << z;
}

TEST_F(ToolpathDrawing, OnlyShownToolpathsOfACamDocumentAreDrawn) {
  auto path = Path("c.000", kTwoPasses);
  {
    CanvasScene s;
    Prepare(s);
    s.Immediate();
    doc.SetMode(kModeObjects);
    ToolPathDrawCallback(path.get(), 101);
    DrawToolPathVectors(s.target, path.get(), 101);
    EXPECT_EQ(s.Dump(), "");
    doc.SetMode(kModeCam);
  }
  {
    CanvasScene s;
    Prepare(s);
    path->SetParams("c.000", "t", BdOTool(), false, nullptr);
    DrawToolPathVectors(s.target, path.get(), 101);
    EXPECT_EQ(s.Dump(), "");
  }
  {
    // Erasing draws the toolpath again in the background colour.
    path->SetParams("c.000", "t", BdOTool(), true, nullptr);
    CanvasScene s;
    Prepare(s);
    s.dc.SetBackgroundColor(RGB(10, 20, 30));
    s.Immediate();
    DrawToolPathVectors(s.target, path.get(), 103);
    EXPECT_GT(CountColour(s.img, RGB(10, 20, 30)), 100);
    EXPECT_EQ(CountColour(s.img, PATHRAGetColor(2)), 0);
  }
}

TEST_F(ToolpathDrawing, PendingInputStopsTheDrawingAndAsksForARepaint) {
  auto path = Path("d.000", kTwoPasses);
  static int checks, invalidated;
  checks = invalidated = 0;
  CanvasScene s;
  Prepare(s);
  // Input arrives after the first two moves were read.
  s.target.inputPending = [] { return BOOL(++checks > 2); };
  s.target.invalidate = [](void*) { ++invalidated; };
  DrawToolPathVectors(s.target, path.get(), 101);
  EXPECT_EQ(invalidated, 1);
  // The start and one line, then the final retract from the line's end.
  EXPECT_EQ(s.Dump({40, 41, 50, 51, 52}), "40 50 52(20,180) 52(80,180) 51 41 40 50 52(80,180) 52(81,181) 51 41");
  // Input already pending when the callback runs: nothing at all.
  checks = 10;
  CanvasScene t;
  Prepare(t);
  t.target.inputPending = s.target.inputPending;
  ToolPathDrawCallback(path.get(), 101);
  EXPECT_EQ(t.Dump(), "");
}

TEST_F(ToolpathDrawing, AToolOutlineShowsItsRapidsDotted) {
  WriteToolpath(folder + "/e.000", kTwoPasses);
  CPcrOutil outline;
  ASSERT_EQ(outline.BindFile((folder + "/e.000").c_str()), 1);
  outline.RefreshBox();
  CanvasScene s;
  Prepare(s);
  s.Name(&outline, "O");
  DrawPcrOutil(s.target, &outline);
  // A dotted plunge, the first pass, a dotted retract-move-plunge, the second pass, a dotted final
  // retract; pass starts unmarked (kind 51) while the start marks are off.
  EXPECT_EQ(s.Dump({1, 2, 3, 10, 30, 40, 41}),
            "1O 10=2 40 41 10=0 40 30k51 30k51 30k51 41 10=2 40 41 10=0 40 30k51 30k51 41 10=2 40 41 3O 2O");
  // The rapid between the passes: up from (100, 40) to 13, across at 13, down to (20, 120).
  CanvasScene f;
  Prepare(f, true);
  DrawPcrOutil(f.target, &outline);
  const std::string d = f.Dump({10, 50, 51, 52});
  EXPECT_NE(d.find("10=2 50 52(100,120) 52(100,87) 52(20,87) 52(20,120) 51"), std::string::npos) << d;
}

TEST_F(ToolpathDrawing, AnEmptyOutlineFileRecordsOnlyTheFinalRetract) {
  WriteToolpath(folder + "/f.000", {});
  CPcrOutil outline;
  ASSERT_EQ(outline.BindFile((folder + "/f.000").c_str()), 1);
  outline.RefreshBox();
  // The empty file's box is the origin: make the origin visible in a front view.
  CanvasScene s;
  Prepare(s, true);
  s.dc.SetWorldWindow(-100, -100, 100, 100, 0);
  s.Name(&outline, "O");
  DrawPcrOutil(s.target, &outline);
  EXPECT_EQ(s.Dump({1, 2, 3, 40, 41, 50, 51, 52}), "1O 40 50 52(100,100) 52(100,87) 51 41 3O 2O");
}

TEST_F(ToolpathDrawing, DamagedFilesDrawCleanly) {
  const std::string good = folder + "/g.000";
  WriteToolpath(good, kTwoPasses);
  const std::string bytes = ReadBytes(good);
  auto path = std::make_unique<CToolPath>();
  path->SetColorIndex(1);
  auto check = [&](const std::string& what) {
    path->SetParams("g.000", "t", BdOTool(), true, nullptr);
    CanvasScene s;
    Prepare(s);
    DrawToolPathVectors(s.target, path.get(), 101);
    CPcrOutil outline;
    if (outline.BindFile(good.c_str())) {
      outline.RefreshBox();
      DrawPcrOutil(s.target, &outline);
    }
    // Shapes and polylines are closed as they are opened.
    EXPECT_EQ(s.Count(kDlShapeStart), s.Count(kDlShapeOutline) + s.Count(kDlShapeFilled)) << what;
    EXPECT_EQ(s.Count(kDlPolylineStart), s.Count(kDlPolylineEnd)) << what;
  };
  for (size_t n = 0; n < bytes.size(); ++n) {
    WriteBytes(good, bytes.substr(0, n));
    check("cut at " + std::to_string(n));
  }
  std::mt19937 random(7115);
  for (int round = 0; round < 300; ++round) {
    std::string damaged = bytes;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int k = 0; k < flips; ++k) damaged[random() % damaged.size()] ^= static_cast<char>(1 + random() % 255);
    WriteBytes(good, damaged);
    check("flips, round " + std::to_string(round));
  }
}

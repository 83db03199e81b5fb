// From drawing to toolpath files: a text in a shipped engraving font (Hershey Simplex, single
// strokes) and a rectangle, exported by the export writer into a geometry file as the CAM bridge
// writes its temporary geometry files (format 10, box × 1000), then computed as plotting,
// engraving, cutting, vinyl and intaglio by their modules with the arguments their drivers
// make. Each produced file is read back with the kernel's reader and checked against the input:
// positions, depths, tool radius offsets. A computation stopped by Escape leaves no file. The same
// drawing goes through the generation entry with each kind's record, as the program generates.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "curves/courbe.h"
#include "curves/exportwriter.h"
#include "afx/carray.h"
#include "afx/collections.h"
#include "bdotool.h"
#include "engine/modules/pathra98modules.h"
#include "generation/pathragenerate.h"
#include "records/oneoprecords.h"
#include "records/recordfactory.h"
#include "records_support.h"
#include "pathra98engine.h"
#include "tests/kxtest.h"
#include "text/fontengine.h"
#include "text/kxffont.h"
#include "text/paragraphe.h"
#include "text/tests/paratestsupport.h"
#include "text/txtattrstyle.h"
#include "ui/dc.h"
#include "ui/msgbox.h"

namespace {

// Every record of a toolpath file.
struct Toolpath {
  T_stKxvHeader header;
  std::vector<T_stKxvRecord> records;
  bool Read(const char* path) {
    records.clear();
    T_stKxvFile* f = kxv_open_readonly(path);
    if (!f) return false;
    header = *kxv_header(f);
    T_stKxvRecord r;
    int got;
    while ((got = kxv_read_record(f, &r)) == 1) records.push_back(r);
    kxv_close(f);
    return got == 0;
  }
  bool IsPoint(const T_stKxvRecord& r) const { return r.type <= 3; }
};

class GenerateEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    kx_reset_settings();
    kx_set_input(nullptr);
    kx_set_live_drawing(0);
    kx_set_log_folder(folder.File("log").c_str());  // a saved log stays out of the user's home
    FontsExit();
    ASSERT_EQ(FontsInitKxf(QV_TEST_ROOT "/FONTS/KXF"), 6);
    int missing = 1;
    font = FontFindByName("Hershey Simplex", &missing);
    ASSERT_EQ(missing, 0);
    MakeDrawing();
    WriteGeometry();
  }
  void TearDown() override {
    kx_set_input(nullptr);
    kx_set_log_folder(nullptr);
    FontsExit();
  }

  // "QV" 10 mm tall at (20, 12) mm, in a rectangle from (5, 5) to (85, 35) mm.
  void MakeDrawing() {
    text = std::make_unique<CParagraphe>();
    paratest::LayOutText(*text, u"QV", font, 0.020, 0.012, 0.010);
    rectangle = std::make_unique<CCourbe>();
    rectangle->MoveTo(CVect3D(0.005, 0.005, 0));
    rectangle->LineTo(CVect3D(0.085, 0.005, 0), 0);
    rectangle->LineTo(CVect3D(0.085, 0.035, 0), 0);
    rectangle->LineTo(CVect3D(0.005, 0.035, 0), 0);
    rectangle->LineTo(CVect3D(0.005, 0.005, 0), 0);
    rectangle->ClosePath();
  }

  // The geometry file as the CAM bridge makes it: format 10, precision, the box × 1000.
  void WriteGeometry() {
    CExportWriter writer(10);
    writer.SetPrecision(1e-5);
    writer.Open(geometry.c_str(), 0.005 * 1000, 0.005 * 1000, 0, 0.085 * 1000, 0.035 * 1000, 0);
    rectangle->Export(writer);
    text->Export(writer);
    ASSERT_EQ(writer.Close(), 1);
    // What the text put there: its strokes' box, in millimetres.
    Toolpath g;
    ASSERT_TRUE(g.Read(geometry.c_str()));
    for (const T_stKxvRecord& r : g.records) {
      if (!g.IsPoint(r)) continue;
      const bool onRectangle = std::fabs(r.v[0] - 5) < 1e-6 || std::fabs(r.v[0] - 85) < 1e-6 ||
                               std::fabs(r.v[1] - 5) < 1e-6 || std::fabs(r.v[1] - 35) < 1e-6;
      if (onRectangle) continue;
      strokes.push_back(r);
      textMin[0] = std::min(textMin[0], r.v[0]);
      textMin[1] = std::min(textMin[1], r.v[1]);
      textMax[0] = std::max(textMax[0], r.v[0]);
      textMax[1] = std::max(textMax[1], r.v[1]);
    }
    ASSERT_GT(strokes.size(), 10u);
    // The glyphs stand well inside the rectangle, 10 mm tall.
    EXPECT_GT(textMin[0], 10.0);
    EXPECT_LT(textMax[0], 80.0);
    EXPECT_GT(textMin[1], 8.0);
    EXPECT_LT(textMax[1], 30.0);
    EXPECT_NEAR(textMax[1] - textMin[1], 10.0, 1.5);
  }

  // Points of the file (lines, arcs, starts) and their ranges.
  static void Range(const Toolpath& t, double* lo, double* hi) {
    for (int i = 0; i < 3; ++i) {
      lo[i] = 1e300;
      hi[i] = -1e300;
    }
    for (const T_stKxvRecord& r : t.records) {
      if (!t.IsPoint(r)) continue;
      for (int i = 0; i < 3; ++i) {
        lo[i] = std::min(lo[i], r.v[i]);
        hi[i] = std::max(hi[i], r.v[i]);
      }
    }
  }

  kxtest::ScratchFolder folder;
  std::string geometry = folder.File("Theo0001.tmp");
  std::string base = folder.File("PLATE");
  int font = -1;
  std::unique_ptr<CParagraphe> text;
  std::unique_ptr<CCourbe> rectangle;
  std::vector<T_stKxvRecord> strokes;
  double textMin[2] = {1e300, 1e300}, textMax[2] = {-1e300, -1e300};
  std::string output = folder.File("PLATE.000");
  qv::ui::MessageBoxRecorder recorder;
};

TEST_F(GenerateEndToEnd, Plotting) {
  // Tool 5, diameter 1 mm; depth 0.3 mm in one pass.
  ASSERT_EQ(trc_compute(output.c_str(), geometry.c_str(), 5, 0.5, 0, 0, 0, 0.3, 1, 0, 0, 0, 0), 1);
  const std::string& path = output;
  Toolpath t;
  ASSERT_TRUE(t.Read(path.c_str()));
  EXPECT_NE(std::string(t.header.title).find("[Trc 1.03]"), std::string::npos);
  // Every stroke point of the text is plotted where it is, 0.3 deep; the rectangle too.
  for (const T_stKxvRecord& s : strokes) {
    bool found = false;
    for (const T_stKxvRecord& r : t.records)
      found |= t.IsPoint(r) && std::fabs(r.v[0] - s.v[0]) < 1e-9 && std::fabs(r.v[1] - s.v[1]) < 1e-9;
    ASSERT_TRUE(found) << s.v[0] << " " << s.v[1];
  }
  double lo[3], hi[3];
  Range(t, lo, hi);
  EXPECT_NEAR(lo[0], 5, 1e-9);
  EXPECT_NEAR(hi[0], 85, 1e-9);
  EXPECT_NEAR(lo[2], -0.3, 1e-9);
  EXPECT_NEAR(hi[2], -0.3, 1e-9);
  EXPECT_EQ(t.header.toolIndex, 5);
}

// The rectangle is engraved inside at the tool's radius; the single-stroke text holds no closed
// contour and is not engraved.
TEST_F(GenerateEndToEnd, Engraving) {
  // Flat tool 6 of 2 mm, 0.5 mm deep, stepover 1.5 mm.
  ASSERT_EQ(grave_compute(output.c_str(), geometry.c_str(), 6, 1.0, 0, 2.0, 0, 0.5, 1, 1.5, 0, 0, 0, 0, 0, 0, 0), 1)
      << kx_messages();
  const std::string& path = output;
  Toolpath t;
  ASSERT_TRUE(t.Read(path.c_str()));
  double lo[3], hi[3];
  Range(t, lo, hi);
  EXPECT_NEAR(lo[0], 6.0, 1e-6);  // radius 1 mm inside
  EXPECT_NEAR(hi[0], 84.0, 1e-6);
  EXPECT_NEAR(lo[1], 6.0, 1e-6);
  EXPECT_NEAR(hi[1], 34.0, 1e-6);
  EXPECT_NEAR(lo[2], -0.5, 1e-9);
  EXPECT_DOUBLE_EQ(t.header.toolRadius, 1.0);
  EXPECT_EQ(t.header.toolIndex, 6);
}

// Outside the rectangle at the radius, through the depth in two slices.
TEST_F(GenerateEndToEnd, Cutting) {
  g_kxCalc.op0 |= KX_OP0_MULTIPASS;
  // Flat tool 7 of 3 mm, 4 mm deep in two slices.
  T_stCutParam p;
  std::memset(&p, 0, sizeof p);
  p.version = 1;
  p.toolShape = 1;
  p.toolNumber = 7;
  p.toolRadius = 1.5;
  p.tipWidth = 3.0;
  p.depth = 4.0;
  p.passes = 2;
  p.limitAngle = 90.0;
  p.sliceMode = -1;
  ASSERT_EQ(cut_compute(output.c_str(), geometry.c_str(), &p), 1) << kx_messages();
  const std::string& path = output;
  Toolpath t;
  ASSERT_TRUE(t.Read(path.c_str()));
  EXPECT_NE(std::string(t.header.title).find("[CUT 3.00]"), std::string::npos);
  double lo[3], hi[3];
  Range(t, lo, hi);
  EXPECT_NEAR(lo[0], 3.5, 1e-6);
  EXPECT_NEAR(hi[0], 86.5, 1e-6);
  EXPECT_NEAR(lo[1], 3.5, 1e-6);
  EXPECT_NEAR(hi[1], 36.5, 1e-6);
  EXPECT_NEAR(lo[2], -4.0, 1e-9);
  EXPECT_DOUBLE_EQ(t.header.depth, 2.0);
  EXPECT_EQ(t.header.machiningWord, 2);
}

// The knife follows text and rectangle unchanged (plotting mode), at the depth.
TEST_F(GenerateEndToEnd, Vinyl) {
  T_stCutterParam p;
  cutting_init_params(&p);
  p.toolNumber = 8;
  p.toolRadius = 0.25;
  p.depth = 0.2;
  p.startHeight = 0.0;  // start z 0 less the surface 0
  p.startZ = 0.0;
  ASSERT_EQ(cutting_compute(output.c_str(), geometry.c_str(), &p), 1) << kx_messages();
  const std::string& path = output;
  Toolpath t;
  ASSERT_TRUE(t.Read(path.c_str()));
  EXPECT_NE(std::string(t.header.title).find("[Cutting 1.01]"), std::string::npos);
  double lo[3], hi[3];
  Range(t, lo, hi);
  EXPECT_NEAR(lo[0], 5, 1e-9);
  EXPECT_NEAR(hi[1], 35, 1e-9);
  EXPECT_NEAR(lo[2], -0.2, 1e-9);
  EXPECT_NEAR(hi[2], 0.0, 1e-9);  // starts at the start height
  size_t inText = 0;
  for (const T_stKxvRecord& r : t.records)
    inText += t.IsPoint(r) && r.v[0] >= textMin[0] && r.v[0] <= textMax[0] && r.v[1] > 6 && r.v[1] < 34;
  EXPECT_GE(inText, strokes.size());
}

// A 90 degree V carves the rectangle: never deeper than the material, never outside.
TEST_F(GenerateEndToEnd, Intaglio) {
  double total = 0, third = 0;
  ASSERT_EQ(intaglio_compute(output.c_str(), geometry.c_str(), 9, 3.0, 45.0, 0, 0, 2.0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                             &total, &third),
            1)
      << kx_messages();
  const std::string& path = output;
  Toolpath t;
  ASSERT_TRUE(t.Read(path.c_str()));
  EXPECT_NE(std::string(t.header.title).find("[INTAGLIO 1.03]"), std::string::npos);
  double lo[3], hi[3];
  Range(t, lo, hi);
  EXPECT_GE(lo[0], 5 - 1e-6);
  EXPECT_LE(hi[0], 85 + 1e-6);
  EXPECT_NEAR(lo[2], -2.0, 1e-6);  // the rectangle is wider than the V reaches: flat at the depth
  EXPECT_LE(hi[2], 1e-9);
  EXPECT_DOUBLE_EQ(t.header.halfAngle, 45.0);
  // The user was told that the carving runs flat at the material's depth.
  EXPECT_EQ(recorder.Count(), 1u);
}

// Escape during the computation: no file stays on disk.
TEST_F(GenerateEndToEnd, StoppedComputationLeavesNoFile) {
  T_stKxInput input = {nullptr, [](void*) { return 1; }, nullptr, nullptr};
  kx_set_input(&input);
  EXPECT_EQ(trc_compute(output.c_str(), geometry.c_str(), 5, 0.5, 0, 0, 0, 0.3, 1, 0, 0, 0, 0), KX_ABORTED);
  EXPECT_FALSE(kxv_exists(output.c_str()));
  EXPECT_EQ(grave_compute(output.c_str(), geometry.c_str(), 6, 1.0, 0, 2.0, 0, 0.5, 1, 1.5, 0, 0, 0, 0, 0, 0, 0),
            KX_ABORTED);
  EXPECT_FALSE(kxv_exists(output.c_str()));
  double total, third;
  EXPECT_EQ(intaglio_compute(output.c_str(), geometry.c_str(), 9, 3.0, 45.0, 0, 0, 2.0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                             &total, &third),
            KX_ABORTED);
  EXPECT_FALSE(kxv_exists(output.c_str()));
}

// ---- the same drawing generated through the generation entry, records in metres and radians

TOutil Tool(int index, double diameter, double halfAngle, double tip) {
  TOutil t;
  std::memset(&t, 0, sizeof t);
  t.Index = index;
  t.Type = halfAngle > 0 ? 0 : 1;
  t.Diametre = diameter;
  t.Angle = halfAngle;
  t.Troncature = tip;
  t.AngleLimite = 3.141592653589793 / 2;
  return t;
}

class GenerateThroughEntry : public GenerateEndToEnd {
 protected:
  // The produced file's full path; empty when the entry produced none.
  std::string Generate(CParamPcr* record) {
    CString geometryFile(geometry.c_str());
    CString base(this->base.c_str());
    produced.RemoveAll();
    tools.RemoveAll();
    if (!PathraGeneratePcr(record, nullptr, geometryFile, base, produced, tools, nullptr, nullptr, nullptr, nullptr))
      return std::string();
    if (produced.GetSize() != 1 || tools.GetSize() != 1) return std::string();
    const std::string name = static_cast<const char*>(produced[0]);
    return name.find('/') == std::string::npos ? folder.File(name.c_str()) : name;
  }
  template <class Record>
  std::unique_ptr<Record> Make(int kind, const TOutil& tool, double depth, int passes, double stepover) {
    std::unique_ptr<Record> r(dynamic_cast<Record*>(CreateParamPcr(kind, kind, CString("Plate"))));
    if (!r) return r;
    r->m_passes.HauteurTotale = depth;
    r->m_passes.NbPasse = passes;
    r->m_passes.LargeurPasse = stepover;
    r->m_passes.ZSurf = 0;
    r->m_tool.Assign(CString("T"), &tool);
    return r;
  }
  // The five kinds' records as the program makes them (command id = kind), with their tools:
  // plotting with a 1 mm tool 0.3 mm deep, engraving with a flat 2 mm tool 0.5 mm deep, cutting
  // with a flat 3 mm tool 4 mm deep (no rounded corners), the knife 0.2 mm deep, intaglio with a
  // 90 degree V 2 mm deep.
  void MakeRecords() {
    const double pi = 3.141592653589793;
    plot = Make<C1OPSParamPcr>(kPcrPlotting, Tool(5, 0.001, 0, 0), 0.0003, 1, 0.0005);
    engrave = Make<C1OPSParamPcr>(kPcrEngraving2D, Tool(6, 0.002, 0, 0.002), 0.0005, 1, 0.0015);
    cut = Make<CCutting2DParamPcr>(kPcrCutting2D, Tool(7, 0.003, 0, 0.003), 0.004, 1, 0.001);
    vinyl = Make<CCutterParamPcr>(kPcrVinyl, Tool(8, 0.0005, 0, 0), 0.0002, 1, 0.001);
    intaglio = Make<C1OPSParamPcr>(kPcrIntaglio, Tool(9, 0.006, pi / 4, 0), 0.002, 1, 0.001);
    ASSERT_TRUE(plot && engrave && cut && vinyl && intaglio);
    cut->RoundedAngles = 0;
  }
  std::string base = folder.File("PLATE");
  CStringArray produced;
  CPcrToolArray tools;
  std::unique_ptr<C1OPSParamPcr> plot, engrave, intaglio;
  std::unique_ptr<CCutting2DParamPcr> cut;
  std::unique_ptr<CCutterParamPcr> vinyl;
};

// Plotting follows the strokes and the rectangle at the depth; engraving clears the rectangle
// inside at the tool's radius; cutting goes round it outside at the radius; the knife follows the
// drawing; the V stays inside the rectangle, never deeper than asked.
TEST_F(GenerateThroughEntry, FiveKindsProduceTheirFiles) {
  MakeRecords();
  struct Case {
    const char* tag;
    double lo[3], hi[3];  // expected ranges (x, y, z)
  };
  const struct {
    CParamPcr* record;
    Case expected;
  } cases[] = {
      {plot.get(), {"[Trc 1.03]", {5, 5, -0.3}, {85, 35, -0.3}}},
      {engrave.get(), {"", {6, 6, -0.5}, {84, 34, -0.5}}},
      {cut.get(), {"[CUT 3.00]", {3.5, 3.5, -4}, {86.5, 36.5, 0}}},
      {vinyl.get(), {"[Cutting 1.01]", {5, 5, -0.2}, {85, 35, 0}}},
      {intaglio.get(), {"[INTAGLIO 1.03]", {5, 5, -2}, {85, 35, 0}}},
  };
  std::vector<std::string> files;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.tag);
    const std::string path = Generate(c.record);
    ASSERT_FALSE(path.empty());
    files.push_back(path);
    Toolpath t;
    ASSERT_TRUE(t.Read(path.c_str()));
    EXPECT_NE(std::string(t.header.title).find(c.expected.tag), std::string::npos);
    double lo[3], hi[3];
    Range(t, lo, hi);
    for (int i = 0; i < 3; ++i) {
      if (i == 2 && c.record == intaglio.get()) {
        EXPECT_GE(lo[2], -2.0 - 1e-6);
        continue;
      }
      EXPECT_NEAR(lo[i], c.expected.lo[i], 1e-6) << i;
      EXPECT_NEAR(hi[i], c.expected.hi[i], 1e-6) << i;
    }
    EXPECT_EQ(tools[0].GetIndex(), t.header.toolIndex);
  }
  // Each generation took the next free name.
  ASSERT_EQ(files.size(), 5u);
  EXPECT_EQ(files[0], base + ".000");
  EXPECT_EQ(files[4], base + ".004");
}

// Escape during the computation: the entry answers that nothing was made, lists no file and no
// tool, and leaves no file on disk, for every kind.
TEST_F(GenerateThroughEntry, AStoppedComputationIsNotListed) {
  MakeRecords();
  T_stKxInput input = {nullptr, [](void*) { return 1; }, nullptr, nullptr};
  kx_set_input(&input);
  for (CParamPcr* record : std::initializer_list<CParamPcr*>{plot.get(), engrave.get(), cut.get(), vinyl.get(),
                                                             intaglio.get()}) {
    SCOPED_TRACE(record->m_type);
    EXPECT_TRUE(Generate(record).empty());
    EXPECT_EQ(produced.GetSize(), 0);
    EXPECT_EQ(tools.GetSize(), 0);
    EXPECT_FALSE(kxv_exists((base + ".000").c_str()));
  }
  EXPECT_EQ(recorder.Count(), 0u);  // a stop is the user's own: no message
}

// A record that asks for tangential entry and exit (and the expert mode that offers it) gets them
// after its driver: every closed trajectory of its file starts and ends on a lead, the file
// rewritten in place under its own name. Without the expert mode the file is the driver's.
TEST_F(GenerateThroughEntry, TangentialLinkingAskedByTheRecordIsMade) {
  PathraRoot root;  // the expert mode lives in the plug-in's profile
  MakeRecords();
  plot->RaccordTgt = true;
  CPcrTangent& t = plot->m_tangent;
  t.DistEntreSortie = 0.003;
  t.RayonRaccordement = 0.001;
  t.EntreeTangente = 1;
  t.SortieTangente = 1;
  t.CtrlTotal = 0;
  t.VitRecherche = 0.1;
  t.FiltreeLim = 0.000001;
  auto arcs = [](const Toolpath& tp) {
    int n = 0;
    for (const T_stKxvRecord& r : tp.records) n += r.type == KXV_ARC_CW || r.type == KXV_ARC_CCW;
    return n;
  };
  SetModePro(0);
  const std::string plain = Generate(plot.get());
  ASSERT_FALSE(plain.empty());
  Toolpath a;
  ASSERT_TRUE(a.Read(plain.c_str()));
  EXPECT_EQ(arcs(a), 0);  // the rectangle and the strokes are lines
  SetModePro(1);
  const std::string linked = Generate(plot.get());
  ASSERT_FALSE(linked.empty());
  EXPECT_EQ(linked, base + ".001");
  Toolpath b;
  ASSERT_TRUE(b.Read(linked.c_str()));
  EXPECT_NE(std::string(b.header.title).find("[RAC_TGT 1.02]"), std::string::npos) << b.header.title;
  EXPECT_GE(arcs(b), 2);  // a lead-in and a lead-out arc on the rectangle at least
  EXPECT_GT(b.records.size(), a.records.size());
  // The leads leave the rectangle by at most their length.
  double lo[3], hi[3];
  Range(b, lo, hi);
  EXPECT_GE(lo[0], 5.0 - 3.0 - 1e-6);
  EXPECT_LE(hi[0], 85.0 + 3.0 + 1e-6);
  // The open strokes are left as they are, which the log says and offers to keep.
  for (const auto& call : recorder.Calls()) EXPECT_NE(call.text.find("is Open"), std::string::npos) << call.text;
}

}  // namespace

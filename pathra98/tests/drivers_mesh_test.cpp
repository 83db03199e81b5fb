// The generation drivers on contour meshes through the generation entry's mesh form: intaglio
// follows each region's medial axis at the depth where the tool's flanks touch the walls (holes
// left standing, disjoint regions in one file), stamped and headed as its own; engraving cuts
// the contours as the engraving of a geometry file does; no contour, a tool too narrow for a
// region or no tool at all list nothing and leave no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "afx/carray.h"
#include "afx/collections.h"
#include "bdotool.h"
#include "generation/drivers_mesh.h"
#include "generation/pathragenerate.h"
#include "mxpstmesh.h"
#include "pathra98engine.h"
#include "records/oneoprecords.h"
#include "records/recordfactory.h"
#include "records_support.h"
#include "tests/clearance.h"
#include "tests/kxtest.h"
#include "generation_support.h"
#include "toolpath_read.h"
#include "ui/msgbox.h"

namespace {

using vcarvetest::Pts;

// Contour meshes in metres, in whatever direction they are drawn; their outlines in millimetres.
struct MeshSelection {
  std::vector<MxPstMesh*> meshes;
  std::vector<Pts> outlines;
  void Add(const Pts& mm) {
    MxPstMesh* m = MxPstMesh::CreateMesh();
    std::vector<MxPstMesh::vertex*> v;
    for (const auto& q : mm) v.push_back(m->AddVertex(GxVector3(q.first / 1000, q.second / 1000, 0)));
    for (size_t i = 0; i < v.size(); ++i) {
      MxPstMesh::vertex* e[2] = {v[i], v[(i + 1) % v.size()]};
      m->AddEdge(e, 0);
    }
    meshes.push_back(m);
    outlines.push_back(mm);
  }
  ~MeshSelection() {
    for (MxPstMesh* m : meshes) MxPstMesh::DestroyMesh(m);
  }
};

Pts MeshSquare(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

TOutil MeshTool(int index, int type, double diameter, double halfAngle) {
  return gensupport::Tool(index, type, diameter, halfAngle, 0.0);
}

class MeshDrivers : public gensupport::EntryTest {
 protected:
  void SetUp() override {
    gensupport::EntryTest::SetUp();
    PcrRegisterMeshDrivers();
  }

  std::unique_ptr<C1OPSParamPcr> Record(int kind, const TOutil& tool, double depth) {
    std::unique_ptr<C1OPSParamPcr> r(dynamic_cast<C1OPSParamPcr*>(CreateParamPcr(kind, kind, CString("Plate"))));
    if (!r) return r;
    r->Precision = 0.00001;
    r->m_passes.HauteurTotale = depth;
    r->m_passes.NbPasse = 1;
    r->m_passes.LargeurPasse = 0.001;
    r->m_passes.ZSurf = 0;
    if (tool.Diametre > 0) r->m_tool.Assign(CString("T"), &tool);
    return r;
  }
  // The produced file's path; empty when the entry answered false.
  std::string Generate(CParamPcr* record, MeshSelection& s) {
    CString base(Base());
    produced.RemoveAll();
    tools.RemoveAll();
    if (!PathraGeneratePcr(record, nullptr, s.meshes.data(), static_cast<int>(s.meshes.size()), base, produced,
                           tools, nullptr, nullptr, nullptr, nullptr))
      return std::string();
    EXPECT_EQ(produced.GetSize(), 1);
    EXPECT_EQ(tools.GetSize(), 1);
    return produced.GetSize() == 1 ? folder.File(static_cast<const char*>(produced[0])) : std::string();
  }
};

// A 20 degree V 40 mm wide: below the travel height every point stands where the flanks touch
// the nearest wall (depth = clearance / tan 20); a hole stays uncut and two disjoint squares are
// both machined into the one file. The file is headed with the tool in millimetres and degrees.
TEST_F(MeshDrivers, IntaglioFollowsEachRegionsMedialAxis) {
  const double halfAngle = 0.3490658503989;
  const TOutil tool = MeshTool(9, 0, 0.040, halfAngle);
  const struct {
    const char* name;
    std::vector<Pts> contours;
    std::vector<Pts> empty;  // where no cut may go
    std::vector<std::pair<double, double>> reached;  // a point of each region the tool goes near
  } cases[] = {
      {"square with a hole",
       {MeshSquare(0, 0, 20, 20), MeshSquare(7, 7, 13, 13)},
       {MeshSquare(7.01, 7.01, 12.99, 12.99)},
       {{3.5, 3.5}, {16.5, 16.5}}},
      {"two squares",
       {MeshSquare(0, 0, 10, 10), MeshSquare(20, 0, 30, 10)},
       {MeshSquare(10.01, 0, 19.99, 10)},
       {{5, 5}, {25, 5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MeshSelection s;
    for (const Pts& p : c.contours) s.Add(p);
    auto record = Record(kPcrIntaglio, tool, 0.030);
    ASSERT_TRUE(record);
    const std::string path = Generate(record.get(), s);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(tools[0].GetIndex(), 9);
    tpread::Toolpath f;
    ASSERT_TRUE(f.Read(path));
    EXPECT_NE(std::string(f.header.title).find("[UsRelivon 2.10]"), std::string::npos) << f.header.title;
    EXPECT_EQ(f.header.toolIndex, 9);
    EXPECT_NEAR(f.header.halfAngle, 20.0, 1e-9);
    EXPECT_DOUBLE_EQ(f.header.toolRadius, 20.0);
    const double travel = g_kxCalc.z3c + 1.0;
    std::vector<bool> reached(c.reached.size(), false);
    int cuts = 0;
    for (const T_stKxvRecord& r : f.records) {
      if (r.type > KXV_ARC_CCW || std::fabs(r.v[2] - travel) < 1e-9) continue;
      ++cuts;
      const double clearance = vcarvetest::Clearance(c.contours, r.v[0], r.v[1]);
      ASSERT_NEAR(-r.v[2], clearance / std::tan(halfAngle), 1e-6) << r.v[0] << " " << r.v[1];
      for (const Pts& e : c.empty)
        ASSERT_FALSE(r.v[0] > e[0].first && r.v[0] < e[2].first && r.v[1] > e[0].second && r.v[1] < e[2].second)
            << r.v[0] << " " << r.v[1];
      for (size_t k = 0; k < c.reached.size(); ++k)
        reached[k] = reached[k] || std::hypot(r.v[0] - c.reached[k].first, r.v[1] - c.reached[k].second) < 1.0;
    }
    EXPECT_GT(cuts, 8);
    for (size_t k = 0; k < reached.size(); ++k) EXPECT_TRUE(reached[k]) << k;
    kxv_remove(path.c_str());
  }
}

// Engraving on meshes cuts as the engraving of the same outline from a geometry file: a flat
// 2 mm tool clears the square inside its radius, at the depth.
TEST_F(MeshDrivers, EngravingCutsInsideTheContours) {
  MeshSelection s;
  s.Add(MeshSquare(0, 0, 20, 20));
  auto record = Record(kPcrEngraving2D, MeshTool(6, 1, 0.002, 0), 0.0005);
  record->m_passes.LargeurPasse = 0.0015;
  const std::string path = Generate(record.get(), s);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(tools[0].GetIndex(), 6);
  tpread::Toolpath f;
  ASSERT_TRUE(f.Read(path));
  double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
  for (const T_stKxvRecord& r : f.records) {
    if (r.type > KXV_LINE) continue;
    for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], r.v[k]), hi[k] = std::max(hi[k], r.v[k]);
  }
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(lo[k], 1.0, 1e-6) << k;
    EXPECT_NEAR(hi[k], 19.0, 1e-6) << k;
  }
  EXPECT_NEAR(lo[2], -0.5, 1e-9);
  EXPECT_NEAR(hi[2], -0.5, 1e-9);
  EXPECT_EQ(Files(), 1);  // the contours' geometry file went with the run
}

// What lists nothing: no contour at all, a V too narrow for the square's middle (the region
// would be machined in part), a record without a tool. The computation's log or a message says
// why; no file is left behind.
TEST_F(MeshDrivers, NothingIsListedForAnIncompleteRun) {
  const struct {
    const char* name;
    int kind;
    std::vector<Pts> contours;
    TOutil tool;
    const char* told;  // what the user reads, or null
  } cases[] = {
      {"no contour", kPcrIntaglio, {}, MeshTool(9, 0, 0.040, 0.5), "No contour to machine."},
      {"narrow tool", kPcrIntaglio, {MeshSquare(0, 0, 20, 20)}, MeshTool(9, 0, 0.004, 0.5),
       "Region 1 could not be machined"},
      {"no tool", kPcrIntaglio, {MeshSquare(0, 0, 20, 20)}, MeshTool(9, 0, 0, 0.5), "no tool"},
      {"no contour to engrave", kPcrEngraving2D, {}, MeshTool(6, 1, 0.002, 0), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MeshSelection s;
    for (const Pts& p : c.contours) s.Add(p);
    auto record = Record(c.kind, c.tool, 0.030);
    boxes.Clear();
    EXPECT_TRUE(Generate(record.get(), s).empty());
    EXPECT_EQ(produced.GetSize(), 0);
    EXPECT_EQ(tools.GetSize(), 0);
    EXPECT_EQ(Files(), 0);
    ASSERT_EQ(boxes.Count(), c.told ? 1u : 0u) << (boxes.Count() ? boxes.Last().text : "");
    if (c.told) EXPECT_NE(boxes.Last().text.find(c.told), std::string::npos) << boxes.Last().text;
  }
}

// Outside a run the writer operations write nothing and the tool lookups answer false.
TEST_F(MeshDrivers, WriterOperationsNeedARun) {
  double z = 7, r = 7;
  MeshMoveTo(1, 2, 3);
  MeshLineTo(1, 2, 3);
  MeshArcCW(1, 2, 3, 0, 0);
  MeshArcCCW(1, 2, 3, 0, 0);
  EXPECT_FALSE(MeshDepthForRadius(0.001, &z));
  EXPECT_FALSE(MeshRadiusAtDepth(0.001, &r));
  EXPECT_EQ(z, 7);
  EXPECT_EQ(r, 7);
}

}  // namespace

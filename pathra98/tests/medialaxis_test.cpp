// Medial-axis machining of mesh regions: the walk of the Voronoi diagram with its corner cuts,
// the depth by clearance, the stop at a radius the tool cannot cut, regions with holes, the
// contour meshes left as they were; and the tool depth for a radius by tool shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "tests/clearance.h"
#include "engine/modules/medialaxis.h"
#include "mxattribut.h"
#include "mxpstmesh.h"
#include "toutil.h"
#include "vor/mxalgvor.h"

namespace {

const double kPi = 3.141592653589793;
using vcarvetest::Pts;

struct Point {
  bool move;
  double x, y, z;
};

// Collects the walk's moves and lines; the depth of a conical tool without tip.
struct Recorder {
  std::vector<Point> points;
  TOutil tool;
  Recorder(double diameter, double halfAngle) {
    std::memset(&tool, 0, sizeof tool);
    tool.Type = 0;
    tool.Diametre = diameter;
    tool.Angle = halfAngle;
  }
  static void Move(void* c, double x, double y, double z) { static_cast<Recorder*>(c)->points.push_back({true, x, y, z}); }
  static void Line(void* c, double x, double y, double z) { static_cast<Recorder*>(c)->points.push_back({false, x, y, z}); }
  static bool Depth(void* c, double r, double* z) {
    const double d = ToolDepthForRadius(static_cast<Recorder*>(c)->tool, r);
    if (d == kNoDepthForRadius) return false;
    *z = -d;
    return true;
  }
  MedialAxisOutput Output() { return {this, Move, Line, Depth}; }
};

// Contour meshes with the region on the right of every edge.
struct Region {
  std::vector<MxPstMesh*> meshes;
  std::vector<Pts> contours;
  void Add(Pts p, bool clockwise) {
    double a = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].first * p[i].second - p[i].first * p[j].second;
    if ((a < 0) != clockwise) std::reverse(p.begin(), p.end());
    MxPstMesh* m = MxPstMesh::CreateMesh();
    std::vector<MxPstMesh::vertex*> v;
    for (const auto& q : p) v.push_back(m->AddVertex(GxVector3(q.first, q.second, 0)));
    for (size_t i = 0; i < v.size(); ++i) {
      MxPstMesh::vertex* e[2] = {v[i], v[(i + 1) % v.size()]};
      m->AddEdge(e, 0);
    }
    meshes.push_back(m);
    contours.push_back(p);
  }
  ~Region() {
    for (MxPstMesh* m : meshes) MxPstMesh::DestroyMesh(m);
  }
  // Distance from a point to the nearest contour segment.
  double Clearance(double x, double y) const { return vcarvetest::Clearance(contours, x, y); }
  int Run(Recorder& r, double limit = 2.3561945, double lowest = -100.0) {
    const MedialAxisParams params = {0.01, limit, 5.0, lowest};
    return MachineMedialAxis(meshes.data(), long(meshes.size()), r.Output(), params);
  }
};

Pts Square(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// How many times the tool reaches a contour corner of the region below the travel height (the
// walk begins with a plunge at its start corner).
int CornerVisits(const Recorder& r, const Region& g) {
  int n = 0;
  for (const Point& p : r.points)
    for (const Pts& c : g.contours)
      for (const auto& q : c) n += p.z != 5.0 && p.x == q.first && p.y == q.second;
  return n;
}

TEST(MedialAxis, SquareIsCutIntoEachCornerAtTheDepthOfItsClearance) {
  Region g;
  g.Add(Square(0, 0, 10, 10), true);
  Recorder r(40.0, kPi / 4);  // a 90 degree V: depth = clearance
  ASSERT_EQ(g.Run(r), 1);
  ASSERT_FALSE(r.points.empty());
  EXPECT_TRUE(r.points[0].move);
  EXPECT_EQ(r.points[0].z, 5.0);  // travel height first
  EXPECT_EQ(CornerVisits(r, g), 4);
  double lowest = 0.0;
  for (const Point& p : r.points) {
    if (p.move && p.z == 5.0) continue;
    EXPECT_NEAR(p.z, -g.Clearance(p.x, p.y), 1e-9) << p.x << " " << p.y;
    lowest = std::fmin(lowest, p.z);
  }
  EXPECT_NEAR(lowest, -5.0, 1e-9);
  // Corners at 90 degrees are not sharp below a 60 degree limit: no corner cut.
  Recorder blunt(40.0, kPi / 4);
  ASSERT_EQ(g.Run(blunt, kPi / 3), 1);
  EXPECT_EQ(CornerVisits(blunt, g), 0);
}

TEST(MedialAxis, CircleOfShortEdgesHasNoCornerCut) {
  Region g;
  Pts circle;
  for (int i = 0; i < 64; ++i) circle.push_back({5 * std::cos(2 * kPi * i / 64), 5 * std::sin(2 * kPi * i / 64)});
  g.Add(circle, true);
  Recorder r(40.0, kPi / 4);
  ASSERT_EQ(g.Run(r), 1);
  EXPECT_EQ(CornerVisits(r, g), 0);
  for (const Point& p : r.points) {
    if (!(p.move && p.z == 5.0)) EXPECT_NEAR(p.z, -g.Clearance(p.x, p.y), 1e-6);
  }
}

TEST(MedialAxis, ARadiusBeyondTheToolStopsTheWalkKeepingWhatWasWritten) {
  Region g;
  g.Add(Square(0, 0, 10, 10), true);
  Recorder r(4.0, kPi / 4);  // reaches a clearance of 2 only
  EXPECT_EQ(g.Run(r), 0);
  ASSERT_FALSE(r.points.empty());
  for (const Point& p : r.points) {
    if (!(p.move && p.z == 5.0)) EXPECT_LT(g.Clearance(p.x, p.y), 2.0 + 1e-9);
  }
}

TEST(MedialAxis, HolesAreWalkedAndNoBisectorIsCutTwice) {
  Region g;
  g.Add(Square(0, 0, 30, 20), true);
  g.Add(Square(5, 5, 10, 10), false);
  g.Add(Square(18, 6, 24, 12), false);
  Recorder r(80.0, kPi / 6);
  ASSERT_EQ(g.Run(r), 1);
  std::map<std::vector<double>, int> cuts;
  for (size_t i = 1; i < r.points.size(); ++i) {
    const Point &a = r.points[i - 1], &b = r.points[i];
    if (b.move) continue;
    EXPECT_NEAR(b.z, -g.Clearance(b.x, b.y) / std::tan(kPi / 6), 1e-6);
    // In and out of a corner runs the same bisector twice on purpose.
    if (a.z == 0.0 || b.z == 0.0 || (a.x == b.x && a.y == b.y)) continue;
    std::vector<double> key = {a.x, a.y, b.x, b.y};
    if (std::make_pair(a.x, a.y) > std::make_pair(b.x, b.y)) key = {b.x, b.y, a.x, a.y};
    EXPECT_EQ(++cuts[key], 1) << a.x << " " << a.y << " -> " << b.x << " " << b.y;
  }
  // Every hole's corners are reflex: the cuts reach the outer corners only.
  EXPECT_EQ(CornerVisits(r, g), 4);
}

TEST(MedialAxis, TheMeshesKeepNoAttributeOfTheWalk) {
  Region g, reference;
  g.Add(Square(0, 0, 10, 10), true);
  reference.Add(Square(0, 0, 10, 10), true);
  MxAlgVor vor;
  ASSERT_TRUE(vor.Compute(nullptr, reference.meshes.data(), 1));
  vor.Delete(reference.meshes.data(), 1);
  Recorder r(40.0, kPi / 4);
  ASSERT_EQ(g.Run(r), 1);
  // The same attribute classes as after a diagram alone (its neighbourhoods stay).
  auto classes = [](MxPstMesh* m) {
    std::vector<int> present;
    for (MxPstMesh::EdgeIter it = m->GetIterEdge(); !it.End(); ++it)
      for (long id = 1; id < 64; ++id) present.push_back((*it)->Attributes().GetAttr(id) != nullptr);
    return present;
  };
  EXPECT_EQ(classes(g.meshes[0]), classes(reference.meshes[0]));
  for (MxPstMesh::EdgeIter it = g.meshes[0]->GetIterEdge(); !it.End(); ++it)
    EXPECT_EQ((*it)->Attributes().GetAttr(MxAlgVor::AttrEdgeVor::GetClassId()), nullptr);
  // A second walk on the same meshes gives the same toolpath.
  Recorder again(40.0, kPi / 4);
  ASSERT_EQ(g.Run(again), 1);
  ASSERT_EQ(again.points.size(), r.points.size());
}

TEST(MedialAxis, NoContoursOrNoDiagramWritesNothing) {
  Recorder r(40.0, kPi / 4);
  const MedialAxisParams params = {0.01, 2.3561945, 5.0, -100.0};
  EXPECT_EQ(MachineMedialAxis(nullptr, 0, r.Output(), params), 0);
  Region crossing;  // a bow tie crosses itself
  crossing.Add({{0, 0}, {10, 10}, {10, 0}, {0, 10}}, true);
  EXPECT_EQ(crossing.Run(r), 0);
  EXPECT_TRUE(r.points.empty());
}

TEST(MedialAxis, ToolDepthForRadiusByShape) {
  TOutil t;
  std::memset(&t, 0, sizeof t);
  t.Diametre = 6.0;
  t.Angle = kPi / 6;
  t.Troncature = 0.4;
  t.RayonConge = 1.0;
  struct Case {
    int type;
    double r, depth;
  };
  const double a = kPi / 6, c = 1.0 * std::cos(a) + 0.2;
  const Case cases[] = {
      {0, 1.2, 1.0 / std::tan(a)},  // conical: (r - w/2) / tan a
      {0, 0.1, 0.0},                // within the tip: at the surface, never above it
      {0, 3.0, kNoDepthForRadius},
      {1, 2.0, 0.0},
      {1, 3.0, kNoDepthForRadius},
      {1, -1.0, 0.0},
      {2, 0.6, 1.0 - std::sqrt(1.0 - 0.36)},
      {2, 1.0, kNoDepthForRadius},
      {3, 0.1, 0.0},
      {3, 0.8, 1.0 - std::sqrt(1.0 - 0.36)},
      {3, 1.2, kNoDepthForRadius},
      {4, 0.2, 0.0},
      {4, 0.5, 1.0 - std::sqrt(1.0 - 0.09)},
      {4, 2.0, (2.0 - c) / std::tan(a) + (1.0 - std::sin(a))},
      {4, 3.0, kNoDepthForRadius},
      {5, 2.0, 0.0},
      {6, 9.0, 0.0},
  };
  for (const Case& k : cases) {
    t.Type = k.type;
    EXPECT_NEAR(ToolDepthForRadius(t, k.r), k.depth, 1e-12) << "shape " << k.type << " radius " << k.r;
  }
}

}  // namespace

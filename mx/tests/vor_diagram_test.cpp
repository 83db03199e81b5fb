// Voronoi diagrams of pockets checked by their properties: every vertex's clearance is its
// distance to the contours, every bisector runs at equal distance from its two generators and
// no other contour element is nearer; plus traversals, release, clearance minima and the test kit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "mxtesthelp.h"
#include "vor_check.h"
#include "vor_plate.h"
#include "vor/mxdiagvor.h"

namespace {

typedef std::vector<std::pair<double, double>> Pts;

// Closed contour through the points, edges in point order.
MxPstMesh* contour(const Pts& p) {
  MxPstMesh* m = MxPstMesh::CreateMesh();
  std::vector<MxPstMesh::vertex*> v;
  for (const auto& q : p) v.push_back(m->AddVertex(GxVector3(q.first, q.second, 0)));
  for (size_t i = 0; i < v.size(); ++i) AddEdge(*m, v[i], v[(i + 1) % v.size()]);
  return m;
}

// Open polyline through the points.
MxPstMesh* polyline(const Pts& p) {
  MxPstMesh* m = MxPstMesh::CreateMesh();
  std::vector<MxPstMesh::vertex*> v;
  for (const auto& q : p) v.push_back(m->AddVertex(GxVector3(q.first, q.second, 0)));
  for (size_t i = 0; i + 1 < v.size(); ++i) AddEdge(*m, v[i], v[i + 1]);
  return m;
}

// Regular-ish polygon: clockwise bounds a pocket, counter-clockwise is a hole in one.
Pts ngon(double cx, double cy, double r, int n, bool cw, double jitter, std::mt19937& g) {
  Pts p;
  std::uniform_real_distribution<double> u(-jitter, jitter);
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n * (cw ? -1 : 1);
    const double rr = r * (1 + u(g));
    p.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
  }
  return p;
}

struct Pockets {
  std::vector<MxPstMesh*> meshes;
  explicit Pockets(std::vector<Pts> cs) {
    for (const Pts& c : cs) meshes.push_back(contour(c));
  }
  ~Pockets() {
    for (MxPstMesh* m : meshes) MxPstMesh::DestroyMesh(m);
  }
  long n() const { return long(meshes.size()); }
  MxPstMesh** data() { return meshes.data(); }
};

// Builds the diagram and checks it by its properties (vor_check.h); returns the number of
// bisectors (0 when Compute fails).
long buildAndCheck(Pockets& pk, double tol = 1e-9) {
  MxAlgVor vor;
  if (!vor.Compute(nullptr, pk.data(), pk.n())) return 0;
  const vorcheck::Result c = vorcheck::Check(vor, pk.data(), pk.n());
  EXPECT_TRUE(c.walked);
  EXPECT_LT(c.maxErr, tol);
  // Each bisector once on the pseudo-faces, each dart once on the faces.
  EXPECT_EQ(c.bisectors * 2, c.darts);
  vor.Delete(pk.data(), pk.n());
  return c.bisectors;
}

struct Seg {
  double x0, y0, x1, y1;
};
bool visitSegs(void* user, BrinVor* d, bool continuing) {
  if (continuing) {
    GxVector2 a = d->GetPoint1(), b = d->Alpha()->GetPoint1();
    static_cast<std::vector<Seg>*>(user)->push_back(Seg{a[0], a[1], b[0], b[1]});
  }
  return true;
}
bool hasSeg(const std::vector<Seg>& s, double x0, double y0, double x1, double y1) {
  for (const Seg& q : s) {
    const bool same = std::fabs(q.x0 - x0) < 1e-9 && std::fabs(q.y0 - y0) < 1e-9 && std::fabs(q.x1 - x1) < 1e-9 &&
                      std::fabs(q.y1 - y1) < 1e-9;
    const bool swapped = std::fabs(q.x0 - x1) < 1e-9 && std::fabs(q.y0 - y1) < 1e-9 &&
                         std::fabs(q.x1 - x0) < 1e-9 && std::fabs(q.y1 - y0) < 1e-9;
    if (same || swapped) return true;
  }
  return false;
}

// Contours of a fixture file: "contour <count>" and then one "x y" line per point.
std::vector<Pts> readContours(const char* name) {
  std::ifstream f(std::string(QV_TEST_DATA) + "/" + name);
  EXPECT_TRUE(f.good());
  std::vector<Pts> cs;
  std::string word;
  size_t count = 0;
  while (f >> word >> count && count < 1000) {
    Pts p(count);
    for (auto& q : p) f >> q.first >> q.second;
    cs.push_back(p);
  }
  return cs;
}

const Pts kSquare = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
const Pts kRect = {{0, 0}, {0, 10}, {20, 10}, {20, 0}};
const Pts kL = {{0, 0}, {0, 20}, {10, 20}, {10, 10}, {20, 10}, {20, 0}};

TEST(VorDiagram, RectangleIsItsKnownMedialAxis) {
  Pockets pk({kRect});
  MxAlgVor vor;
  ASSERT_EQ(vor.Compute(nullptr, pk.data(), 1), 1);
  std::vector<Seg> segs;
  MxAlgVorAlgoParcours walk;
  ASSERT_TRUE(walk.ParcoursPseudoFaces(vor, visitSegs, &segs));
  ASSERT_EQ(segs.size(), 5u);
  EXPECT_TRUE(hasSeg(segs, 5, 5, 15, 5));
  EXPECT_TRUE(hasSeg(segs, 0, 0, 5, 5));
  EXPECT_TRUE(hasSeg(segs, 0, 10, 5, 5));
  EXPECT_TRUE(hasSeg(segs, 20, 0, 15, 5));
  EXPECT_TRUE(hasSeg(segs, 20, 10, 15, 5));
  EXPECT_EQ(vor.GetNbPoches(), 1);
  EXPECT_EQ(vor.GetFerme(0), 1);
  EXPECT_EQ(vor.GetNbEdge(0), 4);
  vor.Delete(pk.data(), 1);
  EXPECT_FALSE(vor.HasDiagram());
  EXPECT_EQ(pk.meshes[0]->GetIterEdge().Get()->attr.GetAttr(MxAlgVor::AttrEdgeVor::GetClassId()), nullptr);
}

TEST(VorDiagram, SimplePocketsByProperties) {
  struct Case {
    const char* name;
    std::vector<Pts> contours;
    long bisectors;
  } cases[] = {
      {"square", {kSquare}, 4},
      {"rectangle", {kRect}, 5},
      {"L-shape", {kL}, 11},
      {"square with a square hole", {{{0, 0}, {0, 30}, {30, 30}, {30, 0}}, {{10, 10}, {20, 10}, {20, 20}, {10, 20}}}, 24},
      {"two holes joined", {{{0, 0}, {0, 30}, {60, 30}, {60, 0}}, {{10, 10}, {20, 10}, {20, 20}, {10, 20}},
                            {{40, 10}, {50, 15}, {40, 20}}},
       0},
      {"collinear corner", {{{0, 0}, {0, 10}, {5, 10}, {10, 10}, {10, 0}, {5, 0}}}, 7},
      {"nearly parallel edges", {{{0, 0}, {0, 10}, {50, 10.001}, {50, 0}}}, 5},
      {"nearly straight corner", {{{0, 0}, {0, 10}, {25, 10.0000001}, {50, 10}, {50, 0}}}, 7},
      {"thin wedge", {{{0, 0}, {0, 1}, {100, 0.5}, {100, 0.4999}}}, 5},
      {"channel", {{{0, 0}, {0, 10}, {20, 10}, {20, 2}, {30, 2}, {30, 10}, {50, 10}, {50, 0}}}, 17},
      {"letter E", {{{0, 0}, {0, 30}, {20, 30}, {20, 25}, {5, 25}, {5, 17}, {15, 17}, {15, 13}, {5, 13}, {5, 5},
                     {20, 5}, {20, 0}}},
       29},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pockets pk(c.contours);
    const long n = buildAndCheck(pk);
    if (c.bisectors)
      EXPECT_EQ(n, c.bisectors);
    else
      EXPECT_GT(n, 0);
  }
}

Pts rect(double x0, double y0, double w, double h) { return {{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}}; }
Pts shifted(Pts p, double dx) {
  for (auto& q : p) q.first += dx;
  return p;
}

TEST(VorDiagram, TextAndDegenerateLayouts) {
  // Letters as holes in a plate (their outlines counter-clockwise).
  const Pts E = {{0, 0}, {20, 0}, {20, 5}, {5, 5}, {5, 13}, {15, 13}, {15, 17}, {5, 17}, {5, 25}, {20, 25}, {20, 30}, {0, 30}};
  const Pts H = {{0, 0}, {5, 0}, {5, 12}, {15, 12}, {15, 0}, {20, 0}, {20, 30}, {15, 30}, {15, 17}, {5, 17}, {5, 30}, {0, 30}};
  const Pts T = {{7.5, 0}, {12.5, 0}, {12.5, 25}, {20, 25}, {20, 30}, {0, 30}, {0, 25}, {7.5, 25}};
  {
    Pockets pk({{{-10, -10}, {-10, 40}, {85, 40}, {85, -10}}, E, shifted(H, 25), shifted(T, 50)});
    EXPECT_GT(buildAndCheck(pk), 0);
  }
  // A letter as the pocket itself (clockwise).
  {
    Pockets pk({Pts(H.rbegin(), H.rend())});
    EXPECT_EQ(buildAndCheck(pk), 27);
  }
  // Aligned squares: many vertices equidistant from four sites.
  {
    std::vector<Pts> cs = {{{0, 0}, {0, 35}, {35, 35}, {35, 0}}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) cs.push_back(rect(5 + i * 10, 5 + j * 10, 5, 5));
    Pockets pk(cs);
    EXPECT_EQ(buildAndCheck(pk), 148);
  }
  // Holes a billionth apart.
  {
    Pockets pk({{{0, 0}, {0, 30}, {40, 30}, {40, 0}}, rect(5, 5, 10, 10), rect(15 + 1e-9, 5, 10, 10)});
    EXPECT_EQ(buildAndCheck(pk), 41);
  }
}

TEST(VorDiagram, StarsAndHolesByProperties) {
  std::mt19937 g(1);
  for (int k = 0; k < 30; ++k) {
    SCOPED_TRACE(k);
    Pockets star({ngon(0, 0, 10, 5 + k % 20, true, 0.5, g)});
    EXPECT_GT(buildAndCheck(star), 0);
    Pockets holes({ngon(0, 0, 30, 8 + k % 10, true, 0.1, g), ngon(-10, 0, 4, 3 + k % 5, false, 0.3, g),
                   ngon(10, 3, 4, 4 + k % 6, false, 0.3, g), ngon(0, -12, 3, 5, false, 0.2, g)});
    EXPECT_GT(buildAndCheck(holes), 0);
  }
}

// Text-like artwork: many small outlines (glyph bodies) inside one bounding contour, some of
// them close to the long walls so that the joins cross long segments.
TEST(VorDiagram, ManyPocketsLikeText) {
  std::mt19937 g(7);
  std::vector<Pts> cs = {{{0, 0}, {0, 100}, {260, 100}, {260, 0}}};
  for (int i = 0; i < 12; ++i)
    for (int j = 0; j < 4; ++j) cs.push_back(ngon(15 + i * 20, 15 + j * 22, 6, 3 + (i * 4 + j) % 9, false, 0.35, g));
  Pockets pk(cs);
  EXPECT_GT(buildAndCheck(pk, 1e-8), 1000);
}

TEST(VorDiagram, JoinNearLongWall) {
  // The second hole is joined to the left wall after the first has changed the wall's cell: the
  // crossing of two parabolas sharing a focus must take the angle of the directrices that holds
  // the focus.
  Pockets pk({{{0, 0}, {0, 100}, {80, 100}, {80, 0}},
              {{19.8548, 15}, {12.3802, 19.5377}, {10.9957, 8.0644}},
              {{20.8135, 37}, {15, 42.1937}, {9.99174, 37}, {15, 32.7357}}});
  EXPECT_GT(buildAndCheck(pk), 0);
}

TEST(VorDiagram, HoleNearACorner) {
  // The chain around the hole first crosses the bounding contour's side on the long dead end
  // that closes the left wall's cell.
  std::mt19937 g(1);
  Pockets pk({{{0, 0}, {0, 150}, {150, 150}, {150, 0}}, ngon(15, 15, 6, 12, false, 0.0, g)});
  EXPECT_GT(buildAndCheck(pk), 0);
}

// A hole facing a notch of the bounding contour across a channel, and the nearest pair of the two
// pockets at an end of the channel, so that the bridge starts on a bisector of the earlier
// pockets: either exactly at a point equidistant from four contour elements (two facing corners,
// each aligned with its edge along the channel; it turns up in the '$' of a serif font), or where
// a corner's edge normal meets the facing edge (the chain then starts as a parabola).
TEST(VorDiagram, BridgeOnAnEarlierBisector) {
  struct Case {
    const char* name;
    std::vector<Pts> contours;
    double x, y0, y1;  // the middle line of the channel
  } cases[] = {
      {"four-way point, edges leaving the corners slanted",
       {{{-300, -300}, {-300, -10}, {-100, 0}, {-100, 100}, {-300, 110}, {-300, 400}, {300, 400}, {300, -300}},
        {{50, 110}, {0, 100}, {0, 0}, {50, -10}}},
       -50, 0, 100},
      {"four-way point, upside down",
       {{{300, -400}, {-300, -400}, {-300, -110}, {-100, -100}, {-100, 0}, {-300, 10}, {-300, 300}, {300, 300}},
        {{50, 10}, {0, 0}, {0, -100}, {50, -110}}},
       -50, -100, 0},
      {"four-way point, edges leaving the corners in line",
       {{{-300, -300}, {-300, 0}, {-100, 0}, {-100, 100}, {-300, 100}, {-300, 400}, {300, 400}, {300, -300}},
        {{50, 100}, {0, 100}, {0, 0}, {50, 0}}},
       -50, 0, 100},
      {"corner normal across a longer edge",
       {{{-300, -300}, {-300, 400}, {300, 400}, {300, 110}, {100, 100}, {100, 0}, {300, -10}, {300, -300}},
        {{-50, -60}, {0, -50}, {0, 150}, {-50, 160}}},
       50, 0, 100},
      {"corner normal across a longer edge, upside down",
       {{{300, 300}, {300, 10}, {100, 0}, {100, -100}, {300, -110}, {300, -400}, {-300, -400}, {-300, 300}},
        {{-50, -160}, {0, -150}, {0, 50}, {-50, 60}}},
       50, -100, 0},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pockets pk(c.contours);
    EXPECT_GT(buildAndCheck(pk), 0);
    MxAlgVor vor;
    ASSERT_EQ(vor.Compute(nullptr, pk.data(), pk.n()), 1);
    std::vector<Seg> segs;
    MxAlgVorAlgoParcours walk;
    ASSERT_TRUE(walk.ParcoursPseudoFaces(vor, visitSegs, &segs));
    EXPECT_TRUE(hasSeg(segs, c.x, c.y0, c.x, c.y1));
    vor.Delete(pk.data(), pk.n());
  }
  // The '$' of a serif font: a bounding outline and two counters, curves flattened into four
  // segments.
  std::vector<Pts> glyph = readContours("vor_dollar_serif.txt");
  ASSERT_EQ(glyph.size(), 3u);
  Pockets dollar(glyph);
  EXPECT_GT(buildAndCheck(dollar, 1e-8), 100);
}

// Joins of holes whose bridge point lies on a cell boundary of one side (a corner's edge normal,
// an edge's continuation): the chain must start in the cell it heads into on each side, and a
// crossing at the bridge point itself is no crossing. Before, some of these were refused and some
// built a diagram whose chain ran between the wrong elements (a vertex off the bisector by a
// fraction of the gap, reported as success).
TEST(VorDiagram, JoinsOfNearbyHoles) {
  struct Case {
    const char* name;
    std::vector<Pts> contours;
  } cases[] = {
      // A reflex corner of the bounding contour facing a hole's corner straight across; the
      // contour's edge leaving the corner is normal to the gap, the hole's edge leaving its corner
      // runs along it (the chain starts between the contour's edge and the hole's corner).
      {"corner of the contour facing a hole's corner",
       {{{0, -10}, {0, 0}, {-10, 0}, {-10, 20}, {20, 20}, {20, -10}}, {{0, 3}, {0, 8}, {-4, 8}, {-4, 4}}}},
      // A quarter bowl above a bowl across a bar (a circled cross of a sans font, its curves
      // flattened coarsely): the bar's edges face each other, parallel, their corners aligned
      // at the bar's end, where the bridge starts.
      {"two counters across a bar",
       {{{-1, -1}, {-1, 8}, {9, 8}, {9, -1}},
        {{3.79, 6.52}, {2.79, 6.23}, {1.91, 5.59}, {1.27, 4.71}, {1, 3.71}, {3.79, 3.71}},
        {{1, 3.25}, {1.3, 2.2}, {1.99, 1.29}, {2.93, 0.66}, {4, 0.45}, {5.15, 0.675}, {6.12, 1.35}, {6.79, 2.335},
         {7.01, 3.47}, {6.81, 4.56}, {6.2, 5.52}, {5.32, 6.22}, {4.29, 6.52}, {4.29, 3.25}}}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pockets pk(c.contours);
    EXPECT_GT(buildAndCheck(pk), 0);
    // The holes in the other order: the same gaps met from the other side.
    std::vector<Pts> rev = {c.contours[0]};
    rev.insert(rev.end(), c.contours.rbegin(), c.contours.rend() - 1);
    Pockets pr(rev);
    EXPECT_GT(buildAndCheck(pr), 0);
  }
}

// Letter plates (vor_plate.h): letters with corners moved by a few micrometres, far from the
// origin. A hole's corner then lies a rounding error off the normal of a neighbour's edge at its
// corner, and the nearest pair of two pockets names the corner where the edge beside it is nearer
// by a fraction of a micrometre: the bridge started in the corner's cell and the join was refused.
// The windows are cut from the 75 x 75 plate drawn column by column (seed 1), whose full size
// failed so; the same letters near the origin built.
TEST(VorDiagram, JitteredLetterPlates) {
  struct Case {
    int r0, c0, nr, nc;
  } cases[] = {{74, 14, 1, 2}, {72, 13, 3, 5}, {70, 10, 5, 10}};
  for (const Case& w : cases) {
    vorplate::Plate p;
    p.rows = p.cols = 75;
    p.byColumns = true;
    p.r0 = w.r0;
    p.c0 = w.c0;
    p.nr = w.nr;
    p.nc = w.nc;
    std::vector<Pts> cs;
    for (const vorplate::Contour& c : vorplate::LetterPlate(p)) {
      cs.emplace_back();
      for (const vorplate::Pt& q : c) cs.back().push_back({q.x, q.y});
    }
    SCOPED_TRACE(testing::Message() << "window at row " << w.r0 << ", column " << w.c0);
    // In the order of the joins that failed (column by column) and in the spread orders.
    for (bool indexOnly : {true, false}) {
      SCOPED_TRACE(indexOnly ? "index orders" : "spread orders first");
      gVorOrdresIndex = indexOnly;
      Pockets pk(cs);
      EXPECT_GT(buildAndCheck(pk, 1e-8), 0);
      gVorOrdresIndex = false;
    }
  }
  // A whole plate, row by row, and the exact grid: both built before and still do.
  for (double jitter : {20.0, 0.0}) {
    vorplate::Plate p;
    p.rows = p.cols = 6;
    p.jitterUm = jitter;
    std::vector<Pts> cs;
    for (const vorplate::Contour& c : vorplate::LetterPlate(p)) {
      cs.emplace_back();
      for (const vorplate::Pt& q : c) cs.back().push_back({q.x, q.y});
    }
    Pockets pk(cs);
    EXPECT_GT(buildAndCheck(pk, 1e-8), 0);
  }
}

// Straight sides flattened into many pieces: corners at 180 degrees, and points a rounding error
// off the line (a corner a hair reflex or convex). Far from such a corner the normals of its two
// edges part by more than the tolerance: a crossing on the one had to lie in the zone of the other.
Pts splitSides(const Pts& corners, int pieces, double offLine) {
  Pts p;
  for (size_t k = 0; k < corners.size(); ++k) {
    const auto a = corners[k], b = corners[(k + 1) % corners.size()];
    for (int i = 0; i < pieces; ++i) {
      double t = double(i) / pieces;
      t = t * t;
      double x = a.first + (b.first - a.first) * t, y = a.second + (b.second - a.second) * t;
      const double j = offLine * (i % 2 ? 1 : -1) * (i % 3);
      if (a.first == b.first)
        x += j;
      else
        y += j;
      p.push_back({x, y});
    }
  }
  return p;
}

TEST(VorDiagram, CollinearRuns) {
  const Pts box = {{0, 0}, {0, 400}, {1600, 400}, {1600, 0}};
  {
    Pockets exact({splitSides(box, 12, 0.0)});
    EXPECT_EQ(buildAndCheck(exact), 93);
  }
  // The same sides with their points a few rounding steps off the line. A corner a hair reflex
  // keeps its point and the point's cell of no width: more bisectors, the same medial axis.
  for (double off : {1.2e-13, 2.3e-13, 5e-13}) {
    SCOPED_TRACE(off);
    Pockets nearly({splitSides(box, 12, off)});
    EXPECT_GE(buildAndCheck(nearly), 93);
  }
  // The plus sign of a sans font, curves flattened into 12 pieces: its straight curves give runs
  // whose points are a rounding error off the line.
  std::vector<Pts> plus = readContours("vor_plus_sans.txt");
  ASSERT_EQ(plus.size(), 1u);
  ASSERT_EQ(plus[0].size(), 56u);
  Pockets glyph(plus);
  EXPECT_GT(buildAndCheck(glyph), 100);
  // Inside a plate, as a hole.
  Pockets plate({{{0, -100}, {0, 1600}, {1700, 1600}, {1700, -100}}, Pts(plus[0].rbegin(), plus[0].rend())});
  EXPECT_GT(buildAndCheck(plate), 100);
}

// A rounded glyph of a sans font in the font's own units (2,048 to the em), curves flattened into
// 12 pieces (tests/data/vor_round_sans.txt). Computed positions round at some 1e-13 there, above
// the library zero: with the zero of the predicates fixed at 1e-11 the diagram was built with
// vertices off their bisectors by 6e-5 units; the zero now grows with the extent.
TEST(VorDiagram, GlyphInFontUnits) {
  std::vector<Pts> glyph = readContours("vor_round_sans.txt");
  ASSERT_EQ(glyph.size(), 1u);
  ASSERT_EQ(glyph[0].size(), 336u);
  Pockets pk(glyph);
  EXPECT_GT(buildAndCheck(pk, 1e-8), 900);
}

// A small eight of a sans font in font units (an eight standing inside a counter of its glyph),
// curves flattened into 4 pieces (tests/data/vor_two_holes_sans.txt): the two counters lie close
// to each other and to the waist.
// Joined in index order, the chain of the second counter's join stops before it closes; the
// construction then starts again with the holes joined in the other order, which builds.
TEST(VorDiagram, TwoNearbyHolesBuildInAnotherOrder) {
  std::vector<Pts> glyph = readContours("vor_two_holes_sans.txt");
  ASSERT_EQ(glyph.size(), 3u);
  Pockets pk(glyph);
  EXPECT_GT(buildAndCheck(pk, 1e-8), 100);
  // A second Compute on the same contours gives the same diagram.
  MxAlgVor vor;
  ASSERT_EQ(vor.Compute(nullptr, pk.data(), pk.n()), 1);
  const long brins = vor.GetNbBrins();
  ASSERT_EQ(vor.Compute(nullptr, pk.data(), pk.n()), 1);
  EXPECT_EQ(vor.GetNbBrins(), brins);
  vor.Delete(pk.data(), pk.n());
}

// A single contour of a sans font in font units, curves flattened into 12 pieces
// (tests/data/vor_flat_run_sans.txt), with corners flat within a rounding error: merging its
// elements from the first edge on, one merge's chain stops before it closes. The construction
// then starts again with the contour's element walk starting elsewhere, which builds.
TEST(VorDiagram, FlatCornersBuildFromAnotherStart) {
  std::vector<Pts> glyph = readContours("vor_flat_run_sans.txt");
  ASSERT_EQ(glyph.size(), 1u);
  Pockets pk(glyph);
  EXPECT_GT(buildAndCheck(pk, 1e-8), 100);
}

// A counter of a sans font in font units near straight strokes drawn as curves, flattened into
// 12 pieces (tests/data/vor_flat_cell_sans.txt): the join's chain runs between a hole's edge and
// a run of outer corners flat within a rounding error, parallel to it. It enters the cell of no
// width of such a corner and must leave it where it entered; the crossing with the cell's far
// side, a rounding error behind that point, was refused and the join failed in every order.
TEST(VorDiagram, ChainCrossesCornerCellOfNoWidth) {
  std::vector<Pts> glyph = readContours("vor_flat_cell_sans.txt");
  ASSERT_EQ(glyph.size(), 2u);
  Pockets pk(glyph);
  EXPECT_GT(buildAndCheck(pk, 1e-8), 100);
  // The same with the flat corner on the hole, curves flattened into 4 pieces
  // (tests/data/vor_flat_hole_corner_sans.txt): the chain's crossing with the far side of the
  // hole corner's cell, computed off the quadratic of a parabola and a line, lay 1.4e-9 units
  // behind the chain's start, beyond the zero of the predicates.
  std::vector<Pts> glyph2 = readContours("vor_flat_hole_corner_sans.txt");
  ASSERT_EQ(glyph2.size(), 2u);
  Pockets pk2(glyph2);
  EXPECT_GT(buildAndCheck(pk2, 1e-8), 50);
}

// An italic stroke of a serif font at an em of 10 mm, curves flattened into 12 pieces
// (tests/data/vor_italic_stroke_serif.txt): a straight bisector 4.6 mm long between two nearly
// opposite edges (1.2e-5 rad from parallel) starts at a vertex computed along the chain before it.
// Each crossing of that chain is ill-conditioned and the error was carried on: the whole bisector
// lay 2.7e-8 mm off the true one, beyond the check's 1e-9 of the em. New vertices are now refined
// against their three generators.
TEST(VorDiagram, VerticesBetweenNearlyParallelEdgesAreOnTheirBisectors) {
  std::vector<Pts> glyph = readContours("vor_italic_stroke_serif.txt");
  ASSERT_EQ(glyph.size(), 1u);
  Pockets pk(glyph);
  EXPECT_GT(buildAndCheck(pk, 1e-8), 100);
}

// Glyphs at an em of 10 mm with curves flattened into 12 pieces, where a chain crosses a line
// nearly parallel to a parabola's axis: the normal at a corner flat within a rounding error, next
// to a short edge, against the parabola of that edge and a point beyond it. The quadratic of the
// crossing then has a tiny leading coefficient, and its root was computed in the form where two
// nearly equal numbers cancel: the crossing came out off the short edge's zone, the walk found
// nothing it accepted and the chain stopped (refused in every order). Inside one contour
// (tests/data/vor_axis_line_mono.txt), in the join of one hole (vor_axis_line_hole_serif.txt)
// and of three holes (vor_axis_line_holes_serif.txt).
TEST(VorDiagram, CrossingsOfLinesNearlyParallelToAParabolasAxis) {
  const struct {
    const char* file;
    size_t contours;
  } cases[] = {
      {"vor_axis_line_mono.txt", 1}, {"vor_axis_line_hole_serif.txt", 2}, {"vor_axis_line_holes_serif.txt", 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<Pts> glyph = readContours(c.file);
    ASSERT_EQ(glyph.size(), c.contours);
    Pockets pk(glyph);
    EXPECT_GT(buildAndCheck(pk, 1e-8), 100);
  }
}

TEST(VorDiagram, ZeroLengthEdgesAreRemoved) {
  Pockets pk({{{0, 0}, {0, 10}, {10, 10}, {10, 10}, {10, 0}}});
  EXPECT_EQ(buildAndCheck(pk), 4);
  EXPECT_EQ(pk.meshes[0]->GetNbEdge(), 4);
}

// No diagram and nothing attached to the contours.
void expectReleased(MxAlgVor& vor, Pockets& pk) {
  EXPECT_FALSE(vor.HasDiagram());
  for (MxPstMesh* m : pk.meshes)
    for (MxPstMesh::EdgeIter it = m->GetIterEdge(); !it.End(); ++it)
      EXPECT_EQ((*it)->attr.GetAttr(MxAlgVor::AttrEdgeVor::GetClassId()), nullptr);
}
// Compute fails and leaves nothing behind.
void expectRefused(MxAlgVor& vor, Pockets& pk) {
  EXPECT_EQ(vor.Compute(nullptr, pk.data(), pk.n()), 0);
  expectReleased(vor, pk);
}

TEST(VorDiagram, FailuresReleaseEverything) {
  const std::vector<std::vector<Pts>> bad = {
      // Two holes that touch at a corner, a hole that touches the bounding contour.
      {{{0, 0}, {0, 30}, {30, 30}, {30, 0}}, {{5, 5}, {15, 5}, {15, 15}, {5, 15}}, {{15, 15}, {25, 15}, {25, 25}, {15, 25}}},
      {{{0, 0}, {0, 30}, {30, 30}, {30, 0}}, {{0, 10}, {10, 10}, {10, 20}, {0, 20}}},
  };
  for (const auto& cs : bad) {
    Pockets pk(cs);
    MxAlgVor vor;
    expectRefused(vor, pk);
    // The same object and meshes still serve a good diagram afterwards.
    Pockets good({kSquare});
    EXPECT_EQ(vor.Compute(nullptr, good.data(), 1), 1);
    vor.Delete(good.data(), 1);
  }
  MxAlgVor vor;
  EXPECT_EQ(vor.Compute(nullptr, nullptr, 0), 0);
  MxPstMesh* none[1] = {nullptr};
  EXPECT_EQ(vor.Compute(nullptr, none, 1), 0);
  // A mesh that holds two contours, and one whose edges do not follow each other, are refused.
  Pockets two({kSquare});
  AddSquare(*two.meshes[0], 50, 50, 4);
  EXPECT_EQ(vor.Compute(nullptr, two.data(), 1), 0);
  MeshPtr rev = NewMesh();
  MxPstMesh::vertex* a = rev->AddVertex(GxVector3(0, 0, 0));
  MxPstMesh::vertex* b = rev->AddVertex(GxVector3(0, 10, 0));
  MxPstMesh::vertex* c = rev->AddVertex(GxVector3(10, 0, 0));
  AddEdge(*rev, a, b);
  AddEdge(*rev, c, b);
  AddEdge(*rev, c, a);
  MxPstMesh* revs[1] = {rev.get()};
  EXPECT_EQ(vor.Compute(nullptr, revs, 1), 0);
  // A contour that passes twice through one vertex (two triangles touching at a corner).
  MeshPtr bow = NewMesh();
  MxPstMesh::vertex* mid = bow->AddVertex(GxVector3(10, 10, 0));
  std::vector<MxPstMesh::vertex*> loop = {bow->AddVertex(GxVector3(0, 0, 0)), bow->AddVertex(GxVector3(0, 20, 0)), mid,
                                          bow->AddVertex(GxVector3(20, 20, 0)), bow->AddVertex(GxVector3(20, 0, 0)), mid};
  for (size_t i = 0; i < loop.size(); ++i) AddEdge(*bow, loop[i], loop[(i + 1) % loop.size()]);
  MxPstMesh* bows[1] = {bow.get()};
  EXPECT_EQ(vor.Compute(nullptr, bows, 1), 0);
}

// The check after a join (VerifPoches) first walks the touched pockets without marking darts and
// answers from that walk only when it finds nothing, and leaves out the pockets the relabelling
// (PropageGenerateurs) has just walked and found sound; a dart left free inside the material must
// still fail it, wherever it lies on the pocket's walk (near the start or far along it), with or
// without the relabelling before it, and the check answers true again once the dart is mended.
TEST(VorDiagram, CheckAfterAJoinFindsADartLeftOpen) {
  std::mt19937 g(3);
  std::vector<Pts> cs = {{{0, 0}, {0, 60}, {90, 60}, {90, 0}}};
  for (int i = 0; i < 3; ++i) cs.push_back(ngon(15 + 30 * i, 20 + 10 * i, 6, 5 + i, false, 0.2, g));
  Pockets pk(cs);
  mxDiagVor d(pk.data(), pk.n());
  ASSERT_EQ(d.ConstruitDiag(nullptr, pk.data(), pk.n()), 1);
  // As after a join that touched every pocket.
  d.suivi = true;
  d.touched.assign(size_t(pk.n()), 0);
  d.touchedList.clear();
  auto touchAll = [&] {
    d.ClearTouched();
    for (long i = 0; i < pk.n(); ++i) d.TouchPoche(i);
  };
  touchAll();
  EXPECT_TRUE(d.VerifPoches(pk.n()));
  gVorSauts.boucles = 0;
  touchAll();
  d.PropageGenerateurs();
  EXPECT_TRUE(d.VerifPoches(pk.n()));
  EXPECT_EQ(gVorSauts.boucles, pk.n()) << "every pocket found sound by the relabelling";
  for (long pocket : {0L, 2L}) {
    // The darts along the pocket's walk whose far end lies inside the material.
    std::vector<BrinVor*> inner;
    BrinVor* c = VorAttr(d.pocheIde[pocket])->b2;
    ASSERT_NE(c, nullptr);
    BrinVor* x = c;
    for (long k = 0; k < 100000; ++k) {
      if (!x->Last() && x->Alpha()->GetD1() > 0 && x->Alpha()->GetD1() < 1.7e308) inner.push_back(x);
      x = x->Phi();
      if (x == c) break;
    }
    ASSERT_GT(inner.size(), 4u);
    for (BrinVor* y : {inner.front(), inner[inner.size() / 2], inner.back()}) {
      BrinVor* was = y->Phi();
      y->Phi() = y->Alpha();
      touchAll();
      EXPECT_FALSE(d.VerifPoches(pk.n())) << "pocket " << pocket;
      touchAll();
      d.PropageGenerateurs();
      EXPECT_FALSE(d.VerifPoches(pk.n())) << "pocket " << pocket << " after the relabelling";
      y->Phi() = was;
      touchAll();
      d.PropageGenerateurs();
      EXPECT_TRUE(d.VerifPoches(pk.n()));
    }
  }
  d.suivi = false;
  d.LibereDiag();
  for (MxPstMesh* m : pk.meshes) MxAttribut::RemoveAttrE(m, MxAlgVor::AttrEdgeVor::GetClassId());
}

// Contours that cross themselves or each other, or touch, are refused (nothing left attached);
// contours that come close without meeting still build.
TEST(VorDiagram, CrossingContoursRefused) {
  const Pts box = {{-50, -50}, {-50, 50}, {50, 50}, {50, -50}};
  // The five corners of a regular pentagon, clockwise: in order they bound it, taken every
  // second one they draw the pentagram.
  Pts pentagon, star;
  for (int i = 0; i < 5; ++i) {
    const double a = M_PI / 2 - 2 * M_PI * i / 5, b = M_PI / 2 - 2 * M_PI * (2 * i % 5) / 5;
    pentagon.push_back({20 * std::cos(a), 20 * std::sin(a)});
    star.push_back({20 * std::cos(b), 20 * std::sin(b)});
  }
  struct Case {
    const char* name;
    std::vector<Pts> contours;
    bool builds;
  } cases[] = {
      {"pentagram", {star}, false},
      {"pentagram as a hole", {box, Pts(star.rbegin(), star.rend())}, false},
      {"bow tie", {{{0, 0}, {0, 10}, {10, 0}, {10, 10}}}, false},
      {"two crossing holes", {box, rect(-20, -20, 20, 20), rect(-10, -10, 20, 20)}, false},
      {"hole crossing its outer contour", {box, rect(40, -5, 20, 10)}, false},
      {"hole touching its outer contour at one point", {box, {{50, 0}, {40, 5}, {40, -5}}}, false},
      {"hole touching another hole's edge", {box, rect(-20, -20, 20, 20), {{0, -10}, {10, -15}, {10, -5}}}, false},
      {"small crossing holes in a corner of a large frame",
       {{{-10, -10}, {-10, 1e7}, {1e7, 1e7}, {1e7, -10}}, rect(0, 0, 1, 1), rect(0.5, 0.5, 1, 1)},
       false},
      {"edge folding back over the one before", {{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {10, 5}}}, false},
      {"corner that is not a number", {box, {{0, 0}, {10, 0}, {NAN, 10}}}, false},
      {"corner at infinity", {{{0, 0}, {0, 10}, {INFINITY, 10}, {10, 0}}}, false},
      {"square", {kSquare}, true},
      {"L-shape", {kL}, true},
      {"hole near its outer contour", {box, {{50 - 1e-7, 0}, {40, 5}, {40, -5}}}, true},
      {"holes a billionth apart", {box, rect(-20, -20, 20, 20), rect(1e-9, -20, 20, 20)}, true},
      {"pentagon", {pentagon}, true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pockets pk(c.contours);
    if (c.builds) {
      EXPECT_GT(buildAndCheck(pk), 0);
      continue;
    }
    MxAlgVor vor;
    expectRefused(vor, pk);
  }
}

// The crossing check groups the segments by the cells of a grid, counted into place when the grid
// is about as fine as the segments are many and sorted when it is far finer (a cluster of small
// holes in a corner of a huge frame): both give the same answers, for holes apart, overlapping,
// touching at a corner and lying side by side.
TEST(VorDiagram, CrossingCheckOfAClusterInSmallAndHugeFrames) {
  struct Move {
    const char* name;
    double dx, dy;
    bool disjoint;
  } moves[] = {{"apart", 0, 0, true},
               {"overlapping its neighbour", 2.5, 0.5, false},
               {"touching its neighbour's corner", 2, 1, false},
               {"along its neighbour's side", 2, 0, false},
               {"next to its neighbour", 1.999, 0, true}};
  for (double side : {40.0, 1e7}) {
    for (const Move& m : moves) {
      SCOPED_TRACE(std::string(m.name) + (side > 100 ? " in the huge frame" : " in the small frame"));
      std::vector<Pts> cs = {{{-5, -5}, {-5, side}, {side, side}, {side, -5}}};
      for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) cs.push_back(rect(3 * i, 3 * j, 1, 1));
      for (auto& q : cs[1 + 4 * 10 + 5]) {
        q.first += m.dx;
        q.second += m.dy;
      }
      Pockets pk(cs);
      mxDiagVor d(pk.data(), pk.n());
      EXPECT_EQ(d.ContoursDisjoint(), m.disjoint);
    }
  }
}

// The crossing check on a letter plate of 54,000 segments: the plate passes; one letter moved
// over its neighbour, or onto its neighbour's side, is found, and Compute refuses the plate.
TEST(VorDiagram, CrossingOnALetterPlate) {
  vorplate::Plate plate;
  plate.rows = 60;
  plate.cols = 95;
  for (double move : {0.0, 6.0, 5.0}) {
    SCOPED_TRACE(move);
    plate.jitterUm = move == 5.0 ? 0 : 20;
    const std::vector<vorplate::Contour> letters = vorplate::LetterPlate(plate);
    ASSERT_GT(vorplate::Segments(letters), 54000);
    std::vector<Pts> cs;
    for (const vorplate::Contour& c : letters) {
      Pts p;
      for (const vorplate::Pt& q : c) p.push_back({q.x, q.y});
      cs.push_back(p);
    }
    // A letter in the middle moves right by `move` mm: 6 overlaps the next letter, 5 lays its
    // right side along the next letter's left side (the exact grid).
    for (auto& q : cs[size_t(30 * plate.cols + 40 + 1)]) q.first += move;
    Pockets pk(cs);
    mxDiagVor d(pk.data(), pk.n());
    EXPECT_EQ(d.ContoursDisjoint(), move == 0.0);
    if (move == 5.0) {
      MxAlgVor vor;
      expectRefused(vor, pk);
    }
  }
}

// Open polylines inside a rectangle (a centre line, an unclosed curve), both ways round: the
// material lies on both sides of every segment and beyond each free end. The diagram must build
// and pass the property check against the polyline's segments and end points; the caller's mesh
// keeps its edges and vertices, and Delete leaves no attribute on it.
TEST(VorDiagram, OpenPolylineInAPocket) {
  const std::vector<Pts> lines = {
      {{5, 5}, {15, 5}},                                        // one segment
      {{5, 2}, {10, 8}, {15, 2}},                               // a V
      {{4, 3}, {9, 6}, {16, 5}},                                // two edges, one turn
      {{5, 5}, {8, 5}, {11, 5}, {14, 5}},                       // exactly collinear run
      {{3, 2}, {6, 8}, {9, 2}, {12, 8}, {15, 2}, {17, 5}},      // zigzag
      {{4, 4.5}, {15.8, 5.95}, {15.9, 5.19}},                   // sharp hook at the end
      {{2, 1}, {18, 1.5}, {18, 9}, {3, 9}, {3, 3}, {15, 3.2}},  // spiral
  };
  for (const Pts& line : lines)
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(::testing::Message() << line.size() << " points from (" << line[0].first << ", "
                                        << line[0].second << ")" << (reversed ? ", reversed" : ""));
      Pockets pk({{{0, 0}, {0, 10}, {20, 10}, {20, 0}}});
      pk.meshes.push_back(polyline(reversed ? Pts(line.rbegin(), line.rend()) : line));
      EXPECT_GT(buildAndCheck(pk), 0);
      EXPECT_EQ(pk.meshes[1]->GetNbEdge(), long(line.size() - 1));
      EXPECT_EQ(pk.meshes[1]->GetNbVertex(), long(line.size()));
      MxAlgVor vor;
      ASSERT_EQ(vor.Compute(nullptr, pk.data(), pk.n()), 1);
      // The pocket's walk runs along the polyline and back, but it is answered for as given: an
      // open contour of its own edges, which no client may take for an outline.
      EXPECT_EQ(vor.GetNbEdge(1), long(line.size() - 1));
      EXPECT_EQ(vor.GetFerme(1), 0);
      EXPECT_EQ(vor.GetFerme(0), 1);
      EXPECT_EQ(vor.GetNbEdge(0), 4);
      // The traversals and AddMinPt refuse it, and leave nothing changed.
      long visits = 0;
      const MxAlgVor::VisitFn count = [](void* u, BrinVor*, bool) {
        ++*static_cast<long*>(u);
        return true;
      };
      MxAlgVorAlgoParcours walk;
      EXPECT_FALSE(walk.ParcoursFaces(vor, count, &visits));
      EXPECT_FALSE(walk.ParcoursPseudoFaces(vor, count, &visits));
      EXPECT_FALSE(walk.ParcoursPseudoFacesSansFlag(vor, count, &visits));
      EXPECT_EQ(visits, 0);
      const long darts = vor.GetNbBrins(), vertices = vor.GetNbSommets();
      vor.AddMinPt();
      EXPECT_EQ(vor.GetNbBrins(), darts);
      EXPECT_EQ(vor.GetNbSommets(), vertices);
      // Its corner darts, from the first edge's: all on the caller's edges, and past the free
      // end there is no dart (-1), on either way along the contour.
      std::set<const MxPstMesh::edge*> own;
      for (MxPstMesh::EdgeIter it = pk.meshes[1]->GetIterEdge(); !it.End(); ++it) own.insert(*it);
      MxPstMesh::edge* first = vor.GetPocheIde(1);
      ASSERT_TRUE(own.count(first));
      BrinVor* c = VorAttr(first)->GetB1();
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->GetPrevB(), MXVOR_FIN);
      EXPECT_EQ(FindPrevB(first, c), MXVOR_FIN);
      long steps = 0;
      for (; c != MXVOR_FIN && steps <= 4 * long(line.size()); ++steps) {
        EXPECT_TRUE(own.count(c->GetI1()) || own.count(c->GetI2()));
        c = FindNextB(c->GetI2(), c);
      }
      EXPECT_EQ(c, MXVOR_FIN);
      MxPstMesh::edge* last = first;
      while (VorAttr(last)->GetNextIde(last)) last = VorAttr(last)->GetNextIde(last);
      ASSERT_NE(VorAttr(last)->GetB2(), nullptr);
      EXPECT_EQ(VorAttr(last)->GetB2()->GetNextB(), MXVOR_FIN);
      vor.Delete(pk.data(), pk.n());
      expectReleased(vor, pk);
    }
}

// Several polylines beside holes and each other. The bridge to a polyline starts on the side of
// it that faces the earlier pockets: the hook's short last edge is nearest to the next line from
// its left, and the ends of two lines face each other.
TEST(VorDiagram, OpenPolylinesBesideHolesAndEachOther) {
  const Pts hook = {{80, 38}, {91.8, 39.45}, {91.9, 38.69}};
  const Pts next = {{127.39, 43.8}, {141, 46}};
  const Pts wave = {{20, 60}, {22, 63}, {24, 60}, {26, 63}};
  const Pts box = {{150, 10}, {170, 10}, {170, 30}, {150, 30}};
  const Pts hole = {{40, 20}, {60, 20}, {60, 30}, {40, 30}};
  const Pts frame = {{0, 0}, {0, 100}, {200, 100}, {200, 0}};
  std::vector<std::vector<std::pair<Pts, bool>>> cases = {
      {{hook, false}, {next, false}},
      {{next, false}, {hook, false}},
      {{Pts(hook.rbegin(), hook.rend()), false}, {Pts(next.rbegin(), next.rend()), false}},
      {{hole, true}, {wave, false}, {hook, false}, {box, true}, {next, false}},
      {{wave, false}, {{{40, 35}, {60, 35}}, false}, {hole, true}},
  };
  // A polyline in the gap between a hole and the frame, beside the hole's wall; polylines
  // parallel to a hole's wall, as long as it or shorter, either way round: the bridge point lies
  // on the normal at a free end, behind the corner dart of the other side.
  cases.push_back({{box, true}, {{{150, 5}, {170, 5}}, false}});
  for (const Pts& line : {Pts{{40, 35}, {60, 35}}, Pts{{41, 35}, {59, 35}}, Pts{{60, 35}, {40, 35}}, Pts{{59, 35}, {41, 35}}})
    cases.push_back({{line, false}, {hole, true}});
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    Pockets pk({frame});
    for (const auto& [pts, closed] : cases[c]) pk.meshes.push_back(closed ? contour(pts) : polyline(pts));
    EXPECT_GT(buildAndCheck(pk), 0);
  }
}

// The cell of a free end is a half-plane: a nearly straight polyline above the frame's bottom
// wall, whose start point's parabola with the wall leaves that half-plane under the polyline and
// comes back into it. The two pieces joined as one dart would cross the polyline's cells; such a
// diagram is refused, everything released. Either way no wrong diagram is returned.
TEST(VorDiagram, FreeEndBisectorInTwoPiecesRefused) {
  Pockets pk({{{0, 0}, {0, 100}, {200, 100}, {200, 0}}});
  pk.meshes.push_back(polyline({{52.369450918021862, 16.965712437891423},
                                {53.861856468692629, 12.528917383029018},
                                {54.779459881760374, 11.115604534214496}}));
  MxAlgVor vor;
  if (vor.Compute(nullptr, pk.data(), pk.n())) {
    EXPECT_TRUE(vorcheck::Check(vor, pk.data(), pk.n()).Ok(1e-9));
    vor.Delete(pk.data(), pk.n());
  } else {
    expectReleased(vor, pk);
  }
}

// Random polylines (up to 13 points, gentle and wild zigzags, either way round, one to three per
// rectangle, some beside a rectangular hole), with a fixed seed: every diagram builds and passes.
TEST(VorDiagram, RandomOpenPolylines) {
  std::mt19937 g(7);
  std::uniform_real_distribution<double> u(0, 1);
  for (int t = 0; t < 600; ++t) {
    const int points = 2 + t % 12, lines = 1 + (t / 12) % 3;
    const double swing = t % 5 == 0 ? 12 : t % 2 ? 4 : 1;
    Pockets pk({{{0, 0}, {0, 100}, {200, 100}, {200, 0}}});
    for (int l = 0; l < lines; ++l) {
      Pts line;
      double x = 20 + 50 * l + 10 * u(g), y = 35 + 30 * u(g);
      for (int k = 0; k < points; ++k) {
        line.push_back({x, y});
        x += 3 * u(g) + 0.05;
        y = std::clamp(y + (u(g) - 0.5) * swing, 5.0, 95.0);
      }
      if (t % 3 == 0) std::reverse(line.begin(), line.end());
      pk.meshes.push_back(polyline(line));
    }
    if (t % 4 == 1) pk.meshes.push_back(contour({{170, 10}, {195, 10}, {195, 40}, {170, 40}}));
    SCOPED_TRACE(t);
    EXPECT_GT(buildAndCheck(pk), 0);
  }
}

TEST(VorDiagram, ComputeTwiceReleasesTheFirst) {
  Pockets a({kL}), b({kSquare});
  MxAlgVor vor;
  ASSERT_EQ(vor.Compute(nullptr, a.data(), 1), 1);
  EXPECT_EQ(vor.GetNbBrins(), 22);
  ASSERT_EQ(vor.Compute(nullptr, b.data(), 1), 1);
  EXPECT_EQ(vor.GetNbBrins(), 8);
  EXPECT_EQ((*a.meshes[0]->GetIterEdge())->attr.GetAttr(MxAlgVor::AttrEdgeVor::GetClassId()), nullptr);
  vor.Delete(b.data(), 1);
  // Delete followed by Compute on the same meshes builds afresh.
  ASSERT_EQ(vor.Compute(nullptr, b.data(), 1), 1);
  EXPECT_EQ(vor.GetNbBrins(), 8);
  vor.Delete(b.data(), 1);
}

struct Counts {
  long visits = 0, starts = 0;
  std::vector<BrinVor*> darts;
};
bool count(void* user, BrinVor* d, bool continuing) {
  Counts* c = static_cast<Counts*>(user);
  if (continuing) {
    ++c->visits;
    c->darts.push_back(d);
  } else {
    ++c->starts;
  }
  return true;
}
bool anyFlag(MxAlgVor& vor) {
  bool any = false;
  MxAlgVorAlgoParcours walk;
  walk.ParcoursFaces(vor, [](void* u, BrinVor* d, bool) {
    if (d->GetFlag()) *static_cast<bool*>(u) = true;
    return true;
  }, &any);
  return any;
}

TEST(VorTraversal, Counts) {
  Pockets pk({kRect});
  MxAlgVor vor;
  ASSERT_EQ(vor.Compute(nullptr, pk.data(), 1), 1);
  MxAlgVorAlgoParcours walk;
  Counts faces, pseudo, rec, inter;
  ASSERT_TRUE(walk.ParcoursFaces(vor, count, &faces));
  EXPECT_EQ(faces.visits, vor.GetNbBrins());
  // A new path at every arrival on a corner: 4 corners.
  EXPECT_EQ(faces.starts, 4);
  ASSERT_TRUE(walk.ParcoursPseudoFaces(vor, count, &pseudo));
  EXPECT_EQ(pseudo.visits, vor.GetNbBrins() / 2);
  EXPECT_FALSE(anyFlag(vor));
  walk.ParcoursPseudoRecursif(vor, count, &rec);
  EXPECT_GE(rec.visits, vor.GetNbBrins() / 2);
  EXPECT_FALSE(anyFlag(vor));
  // One pocket: no bisector between pockets, the search for one ends after a turn.
  walk.ParcoursInterPoche(vor, count, &inter);
  EXPECT_EQ(inter.visits, 0);
  EXPECT_TRUE(walk.ParcoursPseudoFacesSansFlag(vor, count, &pseudo));
  // Stale marks on a first dart make the flagged walk refuse; the lenient one skips.
  BrinVor* first = VorAttr(vor.GetPocheIde(0))->GetB2();
  first->SetFlag(1);
  Counts refused;
  EXPECT_FALSE(walk.ParcoursPseudoFaces(vor, count, &refused));
  vor.UnsetFlag();
  EXPECT_FALSE(anyFlag(vor));
  vor.Delete(pk.data(), 1);
}

// The walk between pockets sees the polyline as one pocket: no bisector between two of its own
// elements (a segment and a twin running back along another) is taken for one between pockets.
TEST(VorTraversal, InterPocketWalkWithAnOpenPolyline) {
  Pockets pk({kRect});
  pk.meshes.push_back(polyline({{2, 1}, {18, 1.5}, {18, 9}, {3, 9}, {3, 3}, {15, 3.2}}));
  MxAlgVor vor;
  ASSERT_EQ(vor.Compute(nullptr, pk.data(), pk.n()), 1);
  Counts inter;
  MxAlgVorAlgoParcours().ParcoursInterPoche(vor, count, &inter);
  EXPECT_GT(inter.visits, 0);
  for (BrinVor* d : inter.darts) {
    const bool a = d->GetI1()->GetOwner() == pk.meshes[0], b = d->GetI2()->GetOwner() == pk.meshes[0];
    EXPECT_NE(a, b);
  }
  vor.Delete(pk.data(), pk.n());
}

TEST(VorTraversal, BetweenPockets) {
  Pockets pk({{{0, 0}, {0, 30}, {30, 30}, {30, 0}}, {{10, 10}, {20, 10}, {20, 20}, {10, 20}}});
  MxAlgVor vor;
  ASSERT_EQ(vor.Compute(nullptr, pk.data(), 2), 1);
  Counts inter;
  MxAlgVorAlgoParcours().ParcoursInterPoche(vor, count, &inter);
  EXPECT_GT(inter.visits, 0);
  for (BrinVor* d : inter.darts) EXPECT_NE(d->GetI1()->GetOwner(), d->GetI2()->GetOwner());
  EXPECT_FALSE(anyFlag(vor));
  vor.Delete(pk.data(), 2);
}

// Vertices of the diagram at clearance c (within 1e-9), in the order of a face walk.
std::vector<GxVector2> verticesAt(MxAlgVor& vor, double c) {
  struct Ctx {
    double c;
    std::vector<GxVector2> out;
  } ctx{c, {}};
  MxAlgVorAlgoParcours().ParcoursFaces(vor, [](void* u, BrinVor* d, bool continuing) {
    Ctx* x = static_cast<Ctx*>(u);
    if (continuing && std::fabs(d->GetD1() - x->c) < 1e-9) x->out.push_back(d->GetPoint1());
    return true;
  }, &ctx);
  return ctx.out;
}
bool hasVertex(const std::vector<GxVector2>& vs, double x, double y) {
  for (const GxVector2& v : vs)
    if (std::fabs(v[0] - x) < 1e-9 && std::fabs(v[1] - y) < 1e-9) return true;
  return false;
}

// A channel of width 2 between two parallel facing segments, open at both ends, at several
// places: in one pocket, and between two holes. Its end clearances are equal within a rounding
// error, and wherever it lies it is split the same way. Each call halves the edges of constant
// clearance once more.
TEST(VorMinima, ChannelHalvedOnEachCall) {
  for (bool holes : {false, true}) {
    long added[3] = {-1, -1, -1};
    for (double dy : {0.0, 4.0, -7.3, 0.1, -28.91, -43.71, 1000.0, 123456.789}) {
      SCOPED_TRACE(::testing::Message() << (holes ? "between holes, " : "in a pocket, ") << dy);
      std::vector<Pts> cs;
      if (holes) {
        cs = {{{-10, dy - 10}, {-10, dy + 20}, {40, dy + 20}, {40, dy - 10}}, rect(0, dy + 2, 30, 5),
              rect(0, dy - 5, 30, 5)};
      } else {
        Pts p = {{-10, 0}, {-10, 10}, {0, 10}, {0, 2}, {30, 2}, {30, 10}, {40, 10}, {40, 0}};
        for (auto& q : p) q.second += dy;
        cs = {p};
      }
      Pockets pk(cs);
      MxAlgVor vor;
      ASSERT_EQ(vor.Compute(nullptr, pk.data(), pk.n()), 1);
      long count = vor.GetNbBrins();
      EXPECT_FALSE(hasVertex(verticesAt(vor, 1), 15, dy + 1));
      for (long& a : added) {
        vor.AddMinPt();
        const long now = vor.GetNbBrins();
        if (a < 0) a = now - count;
        EXPECT_EQ(now - count, a);
        count = now;
      }
      // The channel's middle, then its quarters, then its eighths are vertices of clearance 1.
      const std::vector<GxVector2> at1 = verticesAt(vor, 1);
      for (double x : {15.0, 7.5, 22.5, 3.75, 11.25, 18.75, 26.25}) EXPECT_TRUE(hasVertex(at1, x, dy + 1)) << x;
      EXPECT_FALSE(anyFlag(vor));
      const vorcheck::Result c = vorcheck::Check(vor, pk.data(), pk.n());
      EXPECT_TRUE(c.Ok(1e-9 * (1 + std::fabs(dy))));
      vor.Delete(pk.data(), pk.n());
    }
    // Each call halves every edge of constant clearance.
    if (!holes) {
      EXPECT_EQ(added[0], 2);
    }
    EXPECT_EQ(added[1], 2 * added[0]);
    EXPECT_EQ(added[2], 2 * added[1]);
  }
}

// A second call splits again only the edges of constant clearance (channels between parallel
// segments); the minima between two points or at a parabola's apex are vertices already.
TEST(VorMinima, SecondCallHalvesOnlyConstantClearance) {
  std::mt19937 g(3);
  struct Case {
    const char* name;
    std::vector<Pts> contours;
    bool parallel;
  } cases[] = {
      {"square hole", {{{0, 0}, {0, 30}, {30, 30}, {30, 0}}, {{10, 10}, {20, 10}, {20, 20}, {10, 20}}}, true},
      {"polygon holes",
       {ngon(0, 0, 30, 12, true, 0.1, g), ngon(-10, 0, 4, 5, false, 0.3, g), ngon(10, 3, 4, 7, false, 0.3, g)},
       false},
  };
  for (Case& k : cases) {
    SCOPED_TRACE(k.name);
    Pockets pk(k.contours);
    MxAlgVor vor;
    ASSERT_EQ(vor.Compute(nullptr, pk.data(), pk.n()), 1);
    const long before = vor.GetNbBrins();
    vor.AddMinPt();
    const long once = vor.GetNbBrins();
    EXPECT_GT(once, before);
    vor.AddMinPt();
    const long twice = vor.GetNbBrins();
    vor.AddMinPt();
    const long thrice = vor.GetNbBrins();
    if (k.parallel) {
      EXPECT_GT(twice, once);
      EXPECT_EQ(thrice - twice, 2 * (twice - once));
      // The square hole's four channels of width 10 (clearance 5): 1, then 2, then 4 more
      // vertices of clearance 5 inside each.
      EXPECT_TRUE(hasVertex(verticesAt(vor, 5), 15, 5));
      EXPECT_TRUE(hasVertex(verticesAt(vor, 5), 13.75, 5));
    } else {
      EXPECT_EQ(twice, once);
      EXPECT_EQ(thrice, once);
    }
    const vorcheck::Result c = vorcheck::Check(vor, pk.data(), pk.n());
    EXPECT_TRUE(c.Ok(1e-9));
    vor.Delete(pk.data(), pk.n());
  }
}

TEST(VorDebug, DrawingAndCallbacks) {
  Pockets pk({kSquare});
  MxAlgVor vor;
  ASSERT_EQ(vor.Compute(nullptr, pk.data(), 1), 1);
  TempFile file("vor_draw.iso");
  ASSERT_FALSE(file.folder.empty());
  vor.mxAfficheVorMD(file.path.c_str());
  const std::string s = file.read();
  EXPECT_EQ(s.rfind("(Iso File)\n", 0), 0u);
  EXPECT_NE(s.find("G0 X0.000000000000000 Y0.000000000000000\nG1 X10.000000000000000 Y0.000000000000000\n"),
            std::string::npos);
  // The box outline (5 lines) and one move and one line per bisector.
  long g0 = 0, g1 = 0;
  for (size_t p = 0; (p = s.find("G0 ", p)) != std::string::npos; ++p) ++g0;
  for (size_t p = 0; (p = s.find("G1 ", p)) != std::string::npos; ++p) ++g1;
  EXPECT_EQ(g0, 1 + 4);
  EXPECT_EQ(g1, 4 + 4);
  EXPECT_FALSE(anyFlag(vor));
  vor.Delete(pk.data(), 1);

  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  SMOOTHRA_Move3D(f, 1, 2, 3);
  SMOOTHRA_PutT(f, 1, 2, 0.5, 0);
  std::rewind(f);
  char buf[128] = {};
  ASSERT_TRUE(std::fgets(buf, sizeof buf, f));
  EXPECT_STREQ(buf, "G0 X1.00000 Y2.00000 Z3.00000\n");
  ASSERT_TRUE(std::fgets(buf, sizeof buf, f));
  EXPECT_STREQ(buf, "G3 X1.000000 Y2.000000 I0.500000 J0.000000\n");
  std::fclose(f);
}

TEST(VorDebug, PocketTestFiles) {
  TempFile file("vor_pockets.ptm");
  ASSERT_FALSE(file.folder.empty());
  const std::string& path = file.path;
  MxPstMesh* ms[4] = {};
  auto load = [&](const std::string& text, long room) {
    file.write(text);
    long n = room;
    Scharge_SuperPTM(path.c_str(), ms, n);
    return n;
  };
  auto release = [&](long n) {
    for (long i = 0; i < n; ++i) MxPstMesh::DestroyMesh(ms[i]);
  };
  const std::string tri = "(Iso File)\nG0 X0 Y0\nG1 X10 Y0\nG1 X10 Y10\nG1 X0 Y0\nM6\n";
  long n = load(tri, 4);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(ms[0]->GetNbEdge(), 3);
  EXPECT_EQ(ms[0]->GetNbVertex(), 3);
  release(n);
  // A straight point is dropped.
  n = load("(Iso File)\nG0 X0 Y0\nG1 X5 Y0\nG1 X10 Y0\nG1 X10 Y10\nG1 X0 Y0\nM6\n", 4);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(ms[0]->GetNbEdge(), 3);
  release(n);
  // Two blocks: the second one's edges run against the file.
  n = load("(Iso File)\nG0 X0 Y0\nG1 X10 Y0\nG1 X10 Y10\nG1 X0 Y0\nG0 X2 Y1\nG1 X3 Y1\nG1 X3 Y2\nG1 X2 Y1\nM6\n", 4);
  ASSERT_EQ(n, 2);
  release(n);
  // A block of one point, a last block without its end, an open polyline.
  EXPECT_EQ(load("(Iso File)\nG0 X0 Y0\nM6\n", 4), 0);
  EXPECT_EQ(load("(Iso File)\nG0 X0 Y0\nG1 X10 Y0\nG1 X10 Y10\n", 4), 0);
  n = load("(Iso File)\nG0 X0 Y0\nG1 X10 Y0\nG1 X10 Y10\nM6\n", 4);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(ms[0]->GetNbEdge(), 2);
  release(n);
  // Damaged files: an endless line, more blocks than the caller has room for.
  n = load("(Iso File)\nG0 X0 Y0\nG1 X10 Y0 " + std::string(5000, '9') + "\nG1 X0 Y0\nM6\n", 4);
  EXPECT_EQ(n, 0);
  n = load("(Iso File)\nG0 X0 Y0\nG1 X10 Y0\nG1 X0 Y5\nG0 X0 Y0\nG1 X1 Y0\nG1 X0 Y1\nG0 X0 Y0\nG1 X2 Y0\nG1 X0 Y2\nM6\n", 1);
  EXPECT_EQ(n, 1);
  release(n);
  long unchanged = 3;
  Scharge_SuperPTM((path + ".missing").c_str(), ms, unchanged);
  EXPECT_EQ(unchanged, 3);

  // Written contours read back.
  Pockets pk({kSquare, {{2, 2}, {3, 2}, {3, 3}}});
  MxAlgVor vor;
  ASSERT_EQ(vor.Compute(nullptr, pk.data(), 1), 1);
  Mxsauve_AllGcode_TestNext(path.c_str(), pk.data(), 1, 0);
  const std::string s = file.read();
  EXPECT_EQ(s.rfind("(Iso File)\nG0 ", 0), 0u);
  EXPECT_NE(s.find("M6\n"), std::string::npos);
  n = load(s, 4);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(ms[0]->GetNbEdge(), 4);
  release(n);
  vor.Delete(pk.data(), 1);
}


// The merge walks pass over darts on which no crossing can be accepted, shown from the dart's
// ends and the chain's own tests without computing the crossing. Each layout below is built
// twice: once with the full test run on every dart passed over (none of them may be crossed),
// and once as usual; both diagrams must be the same to the last bit. The layouts are those where
// a bound could be wrong: exact grids (ties, cocircular corners, collinear tops of letters in a
// row), collinear runs exact and a rounding error off the line, cocircular polygons, narrow
// gaps and many short edges (parabolic pieces of almost no length or width), glyphs whose
// corners are flat within a rounding error, far from the origin and in font units, and open
// polylines (the walks' twins).
// Twice the signed area of a contour (positive counter-clockwise).
double Cross(const Pts& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const auto& q = p[i];
    const auto& r = p[(i + 1) % p.size()];
    a += q.first * r.second - q.second * r.first;
  }
  return a;
}

struct VorSnapshot {
  long darts = 0, records = 0;
  std::vector<std::array<double, 3>> vertices;
  bool operator==(const VorSnapshot& o) const {
    return darts == o.darts && records == o.records && vertices == o.vertices;
  }
};

bool snapshotVisit(void* u, BrinVor* d, bool continuing) {
  if (continuing)
    for (BrinVor* x : {d, d->Alpha()})
      if (const mxSommetVor* v = x->GetSommet())
        static_cast<VorSnapshot*>(u)->vertices.push_back({v->point[0], v->point[1], v->dist});
  return true;
}

bool buildSnapshot(std::vector<MxPstMesh*>& ms, VorSnapshot& out, long& skipped, long& refuted, long* inRuns = nullptr) {
  gVorSauts.sautes = gVorSauts.refutes = gVorSauts.enBloc = 0;
  MxAlgVor vor;
  const bool ok = vor.Compute(nullptr, ms.data(), long(ms.size())) != 0;
  skipped = gVorSauts.sautes;
  refuted = gVorSauts.refutes;
  if (inRuns) *inRuns = gVorSauts.enBloc;
  if (ok) {
    const vorcheck::Result c = vorcheck::Check(vor, ms.data(), long(ms.size()));
    EXPECT_LT(c.maxErr, 1e-8);
    out.darts = vor.GetNbBrins();
    out.records = vor.GetNbSommets();
    MxAlgVorAlgoParcours walk;
    walk.ParcoursFaces(vor, snapshotVisit, &out);
    std::sort(out.vertices.begin(), out.vertices.end());
  }
  vor.Delete(ms.data(), long(ms.size()));
  return ok;
}

TEST(VorDiagram, DartsPassedOverByTheWalksHoldNoCrossing) {
  struct Layout {
    std::string name;
    std::vector<Pts> contours;
    std::vector<Pts> polylines;
  };
  std::vector<Layout> layouts;
  auto plate = [](vorplate::Plate p) {
    std::vector<Pts> cs;
    for (const vorplate::Contour& c : vorplate::LetterPlate(p)) {
      cs.emplace_back();
      for (const vorplate::Pt& q : c) cs.back().push_back({q.x, q.y});
    }
    return cs;
  };
  {
    vorplate::Plate p;
    p.rows = p.cols = 8;
    p.jitterUm = 0;
    layouts.push_back({"exact letter plate", plate(p), {}});
    p.byColumns = true;
    layouts.push_back({"exact letter plate by columns", plate(p), {}});
    p.jitterUm = 20;
    p.byColumns = false;
    layouts.push_back({"jittered letter plate", plate(p), {}});
    vorplate::Plate w;
    w.rows = w.cols = 75;
    w.byColumns = true;
    w.r0 = 70;
    w.c0 = 10;
    w.nr = 5;
    w.nc = 10;
    layouts.push_back({"window of a plate far from the origin", plate(w), {}});
  }
  {
    const Pts box = {{0, 0}, {0, 400}, {1600, 400}, {1600, 0}};
    layouts.push_back({"collinear runs", {splitSides(box, 12, 0.0)}, {}});
    layouts.push_back({"collinear runs off the line", {splitSides(box, 12, 2.3e-13)}, {}});
    // Holes with sides in runs, in a frame whose sides are runs too, all edges on few lines.
    std::vector<Pts> cs = {splitSides(box, 12, 0.0)};
    for (int i = 0; i < 6; ++i) {
      const Pts hole = splitSides({{100.0 + 250 * i, 100}, {300.0 + 250 * i, 100}, {300.0 + 250 * i, 300},
                                   {100.0 + 250 * i, 300}},
                                  5, i % 2 ? 1.2e-13 : 0.0);
      cs.push_back(hole);
    }
    layouts.push_back({"holes of collinear runs in a row", cs, {}});
  }
  {
    // Cocircular: regular polygons on one circle inside a regular polygon with the same centre,
    // and a grid of squares (every four neighbouring corners on one circle).
    std::mt19937 g(5);
    std::vector<Pts> cs = {ngon(0, 0, 100, 48, true, 0, g)};
    for (int k = 0; k < 8; ++k) {
      const double a = 2 * M_PI * k / 8;
      cs.push_back(ngon(60 * std::cos(a), 60 * std::sin(a), 12, 12, false, 0, g));
    }
    cs.push_back(ngon(0, 0, 20, 24, false, 0, g));
    layouts.push_back({"cocircular polygons", cs, {}});
    std::vector<Pts> grid = {{{0, 0}, {0, 100}, {100, 100}, {100, 0}}};
    for (int i = 0; i < 6; ++i)
      for (int j = 0; j < 6; ++j) {
        const double x = 5 + 16 * i, y = 5 + 16 * j;
        grid.push_back({{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}});
      }
    layouts.push_back({"grid of squares", grid, {}});
  }
  {
    // Narrow gaps and short edges: holes a hair from the walls and from each other (parabolas
    // whose focus nearly lies on the directrix), and many-sided polygons (arcs of almost no
    // length between nearly flat corners).
    std::mt19937 g(9);
    std::vector<Pts> cs = {{{0, 0}, {0, 50}, {100, 50}, {100, 0}}};
    cs.push_back({{1e-4, 10}, {20, 10}, {20, 20}, {1e-4, 20}});
    cs.push_back({{20 + 2e-4, 10}, {40, 11}, {40, 19}, {20 + 2e-4, 20}});
    cs.push_back(ngon(70, 25, 20, 400, false, 0, g));
    cs.push_back(ngon(30, 40, 6, 200, false, 1e-9, g));
    layouts.push_back({"narrow gaps and many short edges", cs, {}});
    Pts fine = ngon(0, 0, 10, 720, true, 0, g);
    layouts.push_back({"circle of 720 edges", {fine, ngon(3, 0, 2, 90, false, 1e-12, g)}, {}});
  }
  {
    // Long parabolic arcs: narrow spikes whose tips face the walls and each other from afar, so
    // that the arcs between a tip and a wall bulge far beyond the chord of their ends.
    std::mt19937 g(21);
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<Pts> cs = {{{0, 0}, {0, 200}, {300, 200}, {300, 0}}};
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 4; ++j) {
        const double x = 30 + 55 * i + 10 * u(g), y = 25 + 45 * j + 10 * u(g), a = 2 * M_PI * u(g);
        const double c = std::cos(a), s = std::sin(a), w = 0.4 + u(g);
        // Tip 18 away from the base, base w wide: counter-clockwise.
        cs.push_back({{x + 18 * c, y + 18 * s}, {x - w * s, y + w * c}, {x + w * s, y - w * c}});
        if (Cross(cs.back()) < 0) std::swap(cs.back()[1], cs.back()[2]);
      }
    layouts.push_back({"spikes facing the walls", cs, {}});
  }
  {
    // Long cells along walls, walked again and again while the chain of each new hole runs
    // beside them: rows of squares along the walls of a frame whose sides are runs of collinear
    // edges (flat corners inside the runs), exact and a rounding error off the lines; and rows
    // of squares a hair from a wall, whose cells along the wall are parabolic arcs of nearly no
    // height sharing that wall for directrix.
    for (double off : {0.0, 2.3e-13}) {
      std::vector<Pts> cs = {splitSides({{0, 0}, {0, 200}, {800, 200}, {800, 0}}, 10, off)};
      for (int i = 0; i < 30; ++i)
        for (double y : {5.0, 95.0, 185.0}) {
          const double x = 5 + 26 * i + (y == 95.0 ? 13 : 0);
          cs.push_back({{x, y}, {x + 10, y + off}, {x + 10, y + 10}, {x, y + 10}});
        }
      layouts.push_back({off == 0 ? "rows of squares along walls of collinear runs"
                                  : "rows of squares along walls of collinear runs off the line",
                         cs, {}});
    }
    std::vector<Pts> cs = {{{0, 0}, {0, 60}, {900, 60}, {900, 0}}};
    for (int i = 0; i < 40; ++i) {
      const double x = 3 + 22 * i, y = i % 2 ? 1e-4 : 3e-4, h = 8 + (i % 5);
      cs.push_back({{x, y}, {x + 12, y}, {x + 12, y + h}, {x, y + h}});
      cs.push_back({{x + 5, 40}, {x + 9, 40}, {x + 7, 60 - 2e-4 * (1 + i % 3)}});
    }
    layouts.push_back({"rows a hair from the walls", cs, {}});
  }
  for (const char* f : {"vor_plus_sans.txt", "vor_round_sans.txt", "vor_two_holes_sans.txt", "vor_flat_run_sans.txt",
                        "vor_flat_cell_sans.txt", "vor_flat_hole_corner_sans.txt", "vor_italic_stroke_serif.txt",
                        "vor_axis_line_mono.txt", "vor_axis_line_hole_serif.txt", "vor_axis_line_holes_serif.txt",
                        "vor_dollar_serif.txt"})
    layouts.push_back({f, readContours(f), {}});
  layouts.push_back({"open polylines",
                     {{{0, 0}, {0, 10}, {20, 10}, {20, 0}}},
                     {{{3, 2}, {6, 8}, {9, 2}, {12, 8}, {15, 2}, {17, 5}}, {{5, 9}, {8, 9}, {11, 9}, {14, 9}}}});

  long skippedAll = 0, inRunsAll = 0;
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    std::vector<MxPstMesh*> ms;
    for (const Pts& c : l.contours) ms.push_back(contour(c));
    for (const Pts& c : l.polylines) ms.push_back(polyline(c));
    VorSnapshot checked, usual;
    long skipped = 0, refuted = 0, skippedUsual = 0, unused = 0, inRuns = 0, inRunsUsual = 0;
    gVorSauts.verif = true;
    const bool okChecked = buildSnapshot(ms, checked, skipped, refuted, &inRuns);
    gVorSauts.verif = false;
    const bool okUsual = buildSnapshot(ms, usual, skippedUsual, unused, &inRunsUsual);
    for (MxPstMesh* m : ms) MxPstMesh::DestroyMesh(m);
    EXPECT_TRUE(okChecked);
    EXPECT_EQ(okUsual, okChecked);
    EXPECT_EQ(refuted, 0);
    EXPECT_EQ(skippedUsual, skipped);
    EXPECT_TRUE(usual == checked);
    EXPECT_EQ(inRunsUsual, inRuns);
    skippedAll += skipped;
    inRunsAll += inRuns;
  }
  // The walks do pass darts over on these layouts, one by one and in whole runs: the
  // comparison above is not empty.
  EXPECT_GT(skippedAll, 10000);
  EXPECT_GT(inRunsAll, 1000);
}

}  // namespace

// With many holes the joins go first in spread orders (shuffled rounds along a Hilbert curve),
// with few or on request in index order. The diagram of a region is unique but for the bridges
// (each hole's bridge starts at its nearest pair with the pockets joined before it, a point of
// degree 2 on a bisector): both orders must give the same places of degree 3 or more (to rounding),
// each diagram passing the property check. A spread order that left a hole out, joined one twice
// or lost the retried orders shows here.
struct VorPlaces {
  std::unordered_map<const mxSommetVor*, int> degree;
  std::vector<std::array<double, 3>> places;
};

bool placesVisit(void* u, BrinVor* d, bool continuing) {
  if (continuing)
    for (BrinVor* x : {d, d->Alpha()})
      if (const mxSommetVor* v = x->GetSommet()) ++static_cast<VorPlaces*>(u)->degree[v];
  return true;
}

bool buildPlaces(const std::vector<Pts>& contours, VorPlaces& out) {
  std::vector<MxPstMesh*> ms;
  for (const Pts& c : contours) ms.push_back(contour(c));
  MxAlgVor vor;
  const bool ok = vor.Compute(nullptr, ms.data(), long(ms.size())) != 0;
  if (ok) {
    const vorcheck::Result c = vorcheck::Check(vor, ms.data(), long(ms.size()));
    EXPECT_LT(c.maxErr, 1e-8);
    MxAlgVorAlgoParcours walk;
    walk.ParcoursFaces(vor, placesVisit, &out);
    for (const auto& [v, n] : out.degree)
      if (n / 2 != 2) out.places.push_back({v->point[0], v->point[1], v->dist});
    std::sort(out.places.begin(), out.places.end());
  }
  vor.Delete(ms.data(), long(ms.size()));
  for (MxPstMesh* m : ms) MxPstMesh::DestroyMesh(m);
  return ok;
}

// Places of a without a place of b within tol (coordinates and clearance).
long placesMissing(const VorPlaces& a, const VorPlaces& b, double tol) {
  long missing = 0;
  for (const auto& v : a.places) {
    auto it = std::lower_bound(b.places.begin(), b.places.end(), std::array<double, 3>{v[0] - tol, -1e300, -1e300});
    bool found = false;
    for (; it != b.places.end() && (*it)[0] <= v[0] + tol && !found; ++it)
      found = std::fabs((*it)[1] - v[1]) <= tol && std::fabs((*it)[2] - v[2]) <= tol;
    if (!found) ++missing;
  }
  return missing;
}

TEST(VorDiagram, SpreadAndIndexJoinOrdersGiveTheSameDiagram) {
  auto plate = [](vorplate::Plate p) {
    std::vector<Pts> cs;
    for (const vorplate::Contour& c : vorplate::LetterPlate(p)) {
      cs.emplace_back();
      for (const vorplate::Pt& q : c) cs.back().push_back({q.x, q.y});
    }
    return cs;
  };
  struct Layout {
    std::string name;
    std::vector<Pts> contours;
  };
  std::vector<Layout> layouts;
  vorplate::Plate p;
  p.rows = p.cols = 9;
  layouts.push_back({"jittered letter plate", plate(p)});
  p.jitterUm = 0;
  layouts.push_back({"exact letter plate", plate(p)});
  p.jitterUm = 20;
  p.rows = 3;
  p.cols = 30;
  p.byColumns = true;
  layouts.push_back({"long jittered plate by columns", plate(p)});
  vorplate::Plate w;
  w.rows = w.cols = 75;
  w.r0 = 68;
  w.c0 = 20;
  w.nr = 6;
  w.nc = 6;
  layouts.push_back({"window of a plate far from the origin", plate(w)});
  // Just below and at the number of holes from which the spread orders are tried, and more.
  std::mt19937 g(7);
  for (int holes : {15, 16, 40}) {
    std::vector<Pts> cs = {{{0, 0}, {0, 100}, {120, 100}, {120, 0}}};
    for (int k = 0; k < holes; ++k)
      cs.push_back(ngon(10 + (k % 8) * 14, 12 + (k / 8) * 16, 4 + (k % 3), 5 + k % 7, false, 0.2, g));
    layouts.push_back({"square with " + std::to_string(holes) + " polygons", cs});
  }
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    VorPlaces spread, index;
    EXPECT_TRUE(buildPlaces(l.contours, spread));
    gVorOrdresIndex = true;
    EXPECT_TRUE(buildPlaces(l.contours, index));
    gVorOrdresIndex = false;
    EXPECT_GT(spread.places.size(), l.contours.size());
    EXPECT_EQ(placesMissing(spread, index, 1e-9), 0);
    EXPECT_EQ(placesMissing(index, spread, 1e-9), 0);
  }
}

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "alg/mxalgconvtobez.h"
#include "alg/mxalgdistmin.h"
#include "alg/mxalgimplicit.h"
#include "alg/mxalginfo.h"
#include "alg/mxalgintersect.h"
#include "alg/mxalgneib.h"
#include "mxtesthelp.h"

// ---------------------------------------------------------------- minimum distance

TEST(MxAlgDistMin, PointSegmentAndLimits) {
  MeshPtr m = NewMesh();
  MxPstMesh::vertex* a = m->AddVertex(GxVector3(0, 0, 0));
  MxPstMesh::vertex* b = m->AddVertex(GxVector3(4, 0, 0));
  AddEdge(*m, a, b);
  for (int i = 0; i < 20; ++i) m->AddVertex(GxVector3(10 + i, 10, 0));
  MxAlgDistMin q;
  MxAlgDistMin::Sol sol;
  q.DistMin(GxVector3(0, 0, 0), *m, MxPstMesh::eVertex, sol, 0);
  ASSERT_TRUE(sol.found);
  EXPECT_EQ(sol.dist2, 0);
  EXPECT_EQ(sol.eleB, a);
  EXPECT_EQ(sol.eleA, a);
  EXPECT_EQ(sol.typeB, 1);
  EXPECT_EQ(sol.meshA, m.get());

  q.DistMin(GxVector3(2, 1, 0), *m, MxPstMesh::eEdge, sol, 1.0);
  EXPECT_TRUE(sol.found);
  EXPECT_EQ(sol.ptB[0], 2);
  q.DistMin(GxVector3(2, 1.005, 0), *m, MxPstMesh::eEdge, sol, 1.0);
  EXPECT_FALSE(sol.found);
  EXPECT_EQ(sol.dist2, 1.0);

  q.DistMin(GxVector3(1, 3, 0), GxVector3(3, 3, 0), *m, MxPstMesh::TypeEle(3), sol, 0);
  EXPECT_TRUE(sol.found);
  EXPECT_NEAR(sol.dist2, 9, 1e-12);

  q.SetCbFiltre([](void*, MxPstMesh*, MxPstMesh::ele*) { return false; }, nullptr);
  q.DistMin(GxVector3(0, 0, 0), *m, MxPstMesh::eAll, sol, 0);
  EXPECT_FALSE(sol.found);
}

TEST(MxAlgDistMin, MeshToMeshAndManyMeshes) {
  MeshPtr a = NewMesh(), b = NewMesh(), c = NewMesh(), d = NewMesh();
  for (int i = 0; i < 10; ++i) a->AddVertex(GxVector3(i, 0, 0));
  for (int i = 0; i < 10; ++i) b->AddVertex(GxVector3(i + 0.5, 3, 0));
  MxPstMesh::vertex* near = c->AddVertex(GxVector3(4.2, 1, 0));
  d->AddVertex(GxVector3(100, 100, 100));
  MxAlgDistMin q;
  MxAlgDistMin::Sol sol;
  q.DistMin(*a, MxPstMesh::eVertex, *b, MxPstMesh::eVertex, sol, 0);
  ASSERT_TRUE(sol.found);
  EXPECT_NEAR(sol.dist2, 9.25, 1e-12);
  EXPECT_EQ(sol.eleA->GetOwner(), a.get());
  EXPECT_EQ(sol.eleB->GetOwner(), b.get());

  MxPstMesh* many[3] = {b.get(), d.get(), c.get()};
  q.DistMin(*a, MxPstMesh::eVertex, 3, many, MxPstMesh::eVertex, sol, 0);
  ASSERT_TRUE(sol.found);
  EXPECT_EQ(sol.meshB, c.get());
  EXPECT_EQ(sol.eleB, near);
  EXPECT_NEAR(sol.dist2, 1.04, 1e-12);
}

// The least and largest coordinates of a mesh's vertices.
static GxBBox3 DistMinVertexBox(MxPstMesh& m) {
  GxBBox3 b = GxBBox3::Empty(3);
  for (auto it = m.GetIterVertex(); !it.End(); ++it)
    for (int c = 0; c < 3; ++c) {
      b[0][c] = std::min(b[0][c], (*it)->coo[c]);
      b[1][c] = std::max(b[1][c], (*it)->coo[c]);
    }
  return b;
}

// Axis-parallel squares on an integer grid, sides 1 to 3, and a few L shapes: equal distances
// abound, and the last pair found at the least distance is the answer.
static std::vector<MeshPtr> DistMinSquaresOnAGrid(int count) {
  std::vector<MeshPtr> meshes;
  unsigned seed = 12345;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % unsigned(n));
  };
  for (int i = 0; i < count; ++i) {
    MeshPtr m = NewMesh();
    const double x = 5.0 * (i % 6) + next(2), y = 5.0 * (i / 6) + next(2);
    const double w = 1 + next(3), h = 1 + next(3);
    std::vector<GxVector3> pts = {GxVector3(x, y, 0), GxVector3(x + w, y, 0), GxVector3(x + w, y + h, 0),
                                  GxVector3(x, y + h, 0)};
    if (i % 5 == 0) pts.insert(pts.begin() + 2, GxVector3(x + w, y + h / 2, 0));
    std::vector<MxPstMesh::vertex*> vs;
    for (const GxVector3& p : pts) vs.push_back(m->AddVertex(p));
    for (size_t k = 0; k < vs.size(); ++k) AddEdge(*m, vs[k], vs[(k + 1) % vs.size()]);
    meshes.push_back(std::move(m));
  }
  return meshes;
}

// A pair of kinds the AB filter refuses whole is left out of the search: the answer must be the
// one the filter alone gives, element for element (equal distances abound on this grid, and the
// last pair found at the least distance is the answer, so a search in another order would show;
// with a vertex of one mesh against an edge of the other refused, the answer comes from the
// other mixed pair or two vertices, so leaving out the wrong one of the two would show too).
TEST(MxAlgDistMin, KindsRefusedByTheFilterGiveTheSameAnswer) {
  struct Refus {
    MxPstMesh::TypeEle a, b;
  };
  const Refus cases[] = {{MxPstMesh::eEdge, MxPstMesh::eEdge},
                         {MxPstMesh::eVertex, MxPstMesh::eEdge},
                         {MxPstMesh::eEdge, MxPstMesh::eVertex}};
  std::vector<MeshPtr> meshes = DistMinSquaresOnAGrid(24);
  for (const Refus& r : cases) {
    auto refuse = [](void* user, MxPstMesh*, MxPstMesh::ele* a, MxPstMesh*, MxPstMesh::ele* b) {
      // Pairs of edges are always refused (else they would hold the least distance every time).
      const Refus* x = static_cast<const Refus*>(user);
      if (a->GetType() == MxPstMesh::eEdge && b->GetType() == MxPstMesh::eEdge) return false;
      return !(a->GetType() == x->a && b->GetType() == x->b);
    };
    for (size_t i = 0; i < meshes.size(); ++i) {
      std::vector<MxPstMesh*> others;
      for (size_t j = 0; j < meshes.size(); ++j)
        if (j != i) others.push_back(meshes[j].get());
      MxAlgDistMin full, spared;
      Refus user = r;
      full.SetCbFiltreAB(refuse, &user);
      spared.SetCbFiltreAB(refuse, &user);
      spared.SetKindsRefused(r.a, r.b);
      MxAlgDistMin::Sol s1, s2;
      full.DistMin(*meshes[i], MxPstMesh::TypeEle(3), int(others.size()), others.data(), MxPstMesh::TypeEle(3), s1, 0);
      spared.DistMin(*meshes[i], MxPstMesh::TypeEle(3), int(others.size()), others.data(), MxPstMesh::TypeEle(3), s2,
                     0);
      SCOPED_TRACE(testing::Message() << "refused " << r.a << "/" << r.b << ", mesh " << i);
      ASSERT_TRUE(s1.found);
      EXPECT_EQ(s2.found, s1.found);
      EXPECT_EQ(s2.dist2, s1.dist2);
      EXPECT_EQ(s2.eleA, s1.eleA);
      EXPECT_EQ(s2.eleB, s1.eleB);
      EXPECT_EQ(s2.typeA, s1.typeA);
      EXPECT_EQ(s2.typeB, s1.typeB);
      EXPECT_EQ(s2.meshB, s1.meshB);
      for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(s2.ptA[c], s1.ptA[c]);
        EXPECT_EQ(s2.ptB[c], s1.ptB[c]);
      }
    }
  }
}

// The box test of the pair searches leaves out node pairs whose boxes, shrunk by a margin, lie
// beyond the best distance: the answer must be the one of the search without it, element for
// element and to the bit, where distances are equal (the grid), where rounding is coarse (the
// grid far from the origin), where the margin's zero is of the size of the gaps (a grid at a
// millionth of a millimetre), and at feet a zero beyond an edge's end or on edges of no length
// (squares beside slivers a rounding error away, edges shorter than the zero). Each mesh against
// the others, with the joins' filter (no pair of two edges) and without a filter, unbounded and
// bounded at the answer and above it; and the many-mesh form given the meshes' boxes instead of
// reading them from their trees.
TEST(MxAlgDistMin, BoxTestGivesTheSameAnswer) {
  struct Layout {
    const char* name;
    double scale, shift;
    bool slivers;
  };
  const Layout layouts[] = {{"grid", 1, 0, false},
                            {"grid far from the origin", 1, 1e6, false},
                            {"grid at a millionth", 1e-6, 0, false},
                            {"slivers beside squares", 1, 0, true},
                            {"slivers far from the origin", 1, 3e5, true}};
  auto edgesOnly = [](void*, MxPstMesh*, MxPstMesh::ele* a, MxPstMesh*, MxPstMesh::ele* b) {
    return !(a->GetType() == MxPstMesh::eEdge && b->GetType() == MxPstMesh::eEdge);
  };
  for (const Layout& lay : layouts) {
    std::vector<MeshPtr> meshes = DistMinSquaresOnAGrid(24);
    for (MeshPtr& m : meshes)
      for (auto it = m->GetIterVertex(); !it.End(); ++it)
        for (int c = 0; c < 2; ++c) (*it)->coo[c] = (*it)->coo[c] * lay.scale + lay.shift;
    if (lay.slivers) {
      // Beside each square's right side: an edge a zero away from it, one of no length a rounding
      // error beyond its end, and a segment ending a few zeros short of the side's line.
      for (size_t i = 0; i < meshes.size(); i += 3) {
        const GxBBox3 b = DistMinVertexBox(*meshes[i]);
        MeshPtr s = NewMesh();
        const double x = b[1][0], y0 = b[0][1], y1 = b[1][1], z = 1e-11;
        AddEdge(*s, s->AddVertex(GxVector3(x + z, y0, 0)), s->AddVertex(GxVector3(x + z, y1, 0)));
        AddEdge(*s, s->AddVertex(GxVector3(x + 2 * z, y1 + z, 0)), s->AddVertex(GxVector3(x + 2 * z, y1 + z, 0)));
        AddEdge(*s, s->AddVertex(GxVector3(x + 4 * z, y0 - 3 * z, 0)), s->AddVertex(GxVector3(x + 1.5, y0 - 0.5, 0)));
        meshes.push_back(std::move(s));
      }
    }
    for (int filtered = 0; filtered < 2; ++filtered)
      for (size_t i = 0; i < meshes.size(); ++i) {
        std::vector<MxPstMesh*> others;
        for (size_t j = 0; j < meshes.size(); ++j)
          if (j != i) others.push_back(meshes[j].get());
        MxAlgDistMin with, without;
        without.SetBoxTest(false);
        if (filtered) {
          with.SetCbFiltreAB(edgesOnly, nullptr);
          without.SetCbFiltreAB(edgesOnly, nullptr);
        }
        MxAlgDistMin::Sol ref;
        without.DistMin(*meshes[i], MxPstMesh::TypeEle(3), int(others.size()), others.data(), MxPstMesh::TypeEle(3),
                        ref, 0);
        ASSERT_TRUE(ref.found);
        // The form given the meshes' boxes (their vertices' least and largest coordinates).
        std::vector<GxBBox3> boxes;
        for (MxPstMesh* o : others) boxes.push_back(DistMinVertexBox(*o));
        for (double limit : {0.0, ref.dist2, 1.5 * ref.dist2 + 1e-30}) {
          MxAlgDistMin::Sol s1, s2, s3;
          without.DistMin(*meshes[i], MxPstMesh::TypeEle(3), int(others.size()), others.data(), MxPstMesh::TypeEle(3),
                          s1, limit);
          with.DistMin(*meshes[i], MxPstMesh::TypeEle(3), int(others.size()), others.data(), MxPstMesh::TypeEle(3), s2,
                       limit);
          with.DistMin(*meshes[i], MxPstMesh::TypeEle(3), int(others.size()), others.data(), boxes.data(),
                       MxPstMesh::TypeEle(3), s3, limit);
          SCOPED_TRACE(testing::Message() << lay.name << (filtered ? ", no edge pairs" : "") << ", mesh " << i
                                          << ", limit " << limit);
          for (const MxAlgDistMin::Sol* s : {&s2, &s3}) {
            EXPECT_EQ(s->found, s1.found);
            EXPECT_EQ(s->dist2, s1.dist2);
            EXPECT_EQ(s->eleA, s1.eleA);
            EXPECT_EQ(s->eleB, s1.eleB);
            EXPECT_EQ(s->meshB, s1.meshB);
            for (int c = 0; c < 3; ++c) {
              EXPECT_EQ(s->ptA[c], s1.ptA[c]);
              EXPECT_EQ(s->ptB[c], s1.ptB[c]);
            }
          }
        }
      }
  }
}

// ---------------------------------------------------------------- measurements

TEST(MxAlgInfo, CubeAreaVolumeAndMassProperties) {
  MeshPtr cube = NewMesh();
  AddUnitCube(*cube);
  MxAlgInfo info;
  double area, vol;
  info.GetAreaAndVolume(*cube, area, vol);
  EXPECT_NEAR(area, 6, 1e-12);
  EXPECT_NEAR(vol, 1, 1e-12);
  MxAlgInfo::MassProperties mp;
  info.GetMassProperties(*cube, 2, mp);
  EXPECT_NEAR(mp.mass, 2, 1e-12);
  EXPECT_NEAR(mp.volume, 1, 1e-12);
  EXPECT_NEAR(mp.area, 6, 1e-12);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(mp.center[i], 0.5, 1e-12);
  for (int i = 0; i < 9; ++i) {
    EXPECT_NEAR(mp.inertia[i], i % 4 == 0 ? 4.0 / 3 : -0.5, 1e-12) << i;
    EXPECT_NEAR(mp.inertiaCenter[i], i % 4 == 0 ? 1.0 / 3 : 0.0, 1e-12) << i;
  }
  for (double m : mp.principalMoments) EXPECT_NEAR(m, 1.0 / 3, 1e-12);

  for (auto it = cube->GetIterFace(); !it.End(); ++it) cube->SwapFace(*it);
  info.GetAreaAndVolume(*cube, area, vol);
  EXPECT_NEAR(vol, -1, 1e-12);
  EXPECT_NEAR(area, 6, 1e-12);

  MeshPtr box = NewMesh();
  AddUnitCube(*box, 2, 1, 1, 7);
  info.GetMassProperties(*box, 1, mp);
  EXPECT_NEAR(mp.mass, 2, 1e-12);
  EXPECT_NEAR(mp.inertiaCenter[0], 1.0 / 3, 1e-9);
  EXPECT_NEAR(mp.inertiaCenter[4], 5.0 / 6, 1e-9);
  EXPECT_NEAR(mp.inertiaCenter[8], 5.0 / 6, 1e-9);
  EXPECT_NEAR(mp.inertiaCenter[1], 0, 1e-9);
  // Each principal axis belongs to its moment: I a = m a.
  for (int j = 0; j < 3; ++j)
    for (int r = 0; r < 3; ++r) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += mp.inertiaCenter[3 * r + k] * mp.principalAxes[3 * k + j];
      EXPECT_NEAR(s, mp.principalMoments[j] * mp.principalAxes[3 * r + j], 1e-9);
    }
}

TEST(MxAlgInfo, PlanarAreaBoxAndAxis) {
  MeshPtr sq = NewMesh();
  AddSquare(*sq, 0.5, 0.5, 1);  // counter-clockwise
  double len, area;
  MxAlgInfo info;
  info.GetLengthAndArea(*sq, len, area);
  EXPECT_EQ(len, 4);
  EXPECT_EQ(area, -1);

  MeshPtr pts = NewMesh();
  pts->AddVertex(GxVector3(0, 0, 1));
  MxPstMesh::vertex* first3 = pts->AddVertex(GxVector3(0, 0, 3));
  MxPstMesh::vertex* later3 = pts->AddVertex(GxVector3(1, 0, 3));
  double mn, mx;
  MxPstMesh *vmin = nullptr, *vmax = nullptr;
  MxPstMesh::vertex *pmin = nullptr, *pmax = nullptr;
  info.GetAxeMinMax(*pts, GxVector3(0, 0, 2), mn, mx, &pmin, &pmax);
  EXPECT_EQ(mn, 1);
  EXPECT_EQ(mx, 3);
  EXPECT_EQ(pmax, first3);  // iteration visits later3 first, first3 last
  (void)later3;
  (void)vmin;
  (void)vmax;
  info.GetAxeMinMax(*pts, GxVector3(1, 0, 0), mn, mx, nullptr, nullptr);

  MeshPtr empty = NewMesh();
  GxVector3 lo, hi;
  info.GetBBox(*empty, lo, hi);
  EXPECT_EQ(lo[0], 1e50);
  EXPECT_EQ(hi[2], -1e50);
}

// ---------------------------------------------------------------- implicit surfaces

namespace {
double sphere(double x, double y, double z) { return x * x + y * y + z * z - 1; }
double negSphere(double x, double y, double z) { return -sphere(x, y, z); }
double everywhere(double, double, double) { return 1; }
}  // namespace

TEST(MxAlgImplicit, SphereInBothModes) {
  const double box[6] = {-2, -2, -2, 2, 2, 2};
  for (MxAlgImplicitMode mode : {MxAlgImplicitTetra, MxAlgImplicitCube}) {
    MeshPtr m = NewMesh();
    MxAlgImplicit(*m, sphere, box, 0.25, mode);
    ASSERT_GT(m->GetNbFace(), 100);
    for (auto it = m->GetIterVertex(); !it.End(); ++it) EXPECT_NEAR((*it)->coo.Length(), 1, 0.01);
    long mn, mx;
    MxAlgNeibNumber().GetNumMinMaxNeib(*m, MxPstMesh::eFace, mn, mx);
    EXPECT_EQ(mn, 2) << mode;
    EXPECT_EQ(mx, 2) << mode;
    double area, vol;
    MxAlgInfo().GetAreaAndVolume(*m, area, vol);
    EXPECT_GT(vol, 3.5);  // normals outward, towards the positive side

    MeshPtr inv = NewMesh();
    MxAlgImplicit(*inv, negSphere, box, 0.25, mode);
    MxAlgInfo().GetAreaAndVolume(*inv, area, vol);
    EXPECT_LT(vol, -3.5);

    MeshPtr again = NewMesh();
    MxAlgImplicit(*again, sphere, box, 0.25, mode);
    EXPECT_EQ(again->GetNbFace(), m->GetNbFace());
  }
  MeshPtr none = NewMesh();
  MxAlgImplicit(*none, everywhere, box, 0.25, MxAlgImplicitCube);
  EXPECT_EQ(none->GetNbFace(), 0);
  MxAlgImplicit(*none, sphere, box, 0, MxAlgImplicitCube);
  EXPECT_EQ(none->GetNbFace(), 0);

  // A box cutting the surface leaves a border there.
  const double half[6] = {-2, -2, -0.5, 2, 2, 2};
  MeshPtr cut = NewMesh();
  MxAlgImplicit(*cut, sphere, half, 0.25, MxAlgImplicitCube);
  long mn, mx;
  MxAlgNeibNumber().GetNumMinMaxNeib(*cut, MxPstMesh::eFace, mn, mx);
  EXPECT_EQ(mn, 1);
}

// ---------------------------------------------------------------- intersection search

namespace {
struct Hits {
  std::set<std::pair<int, int>> kinds;
  int count = 0;
  int stopAfter = -1;
};
bool collect(void* user, MxAlgIntersect::Sol& sol) {
  auto* h = static_cast<Hits*>(user);
  h->kinds.insert({sol.typeA, sol.typeB});
  ++h->count;
  return h->stopAfter < 0 || h->count < h->stopAfter;
}
}  // namespace

TEST(MxAlgIntersect, SelfIntersectionRules) {
  MeshPtr m = NewMesh();
  auto [a, b, c] = AddPoints(*m, {GxVector3(0, 0, 0), GxVector3(2, 0, 0), GxVector3(4, 0, 0)});
  AddEdge(*m, a, b);
  AddEdge(*m, b, c);  // shares b and continues: not reported
  Hits h;
  MxAlgIntersect().SelfIntersect(*m, MxPstMesh::TypeEle(3), collect, &h);
  EXPECT_EQ(h.count, 0);

  MxPstMesh::vertex* onEdge = m->AddVertex(GxVector3(1, 0, 0));
  Hits h2;
  MxAlgIntersect().SelfIntersect(*m, MxPstMesh::TypeEle(3), collect, &h2);
  EXPECT_EQ(h2.count, 1);
  EXPECT_EQ(*h2.kinds.begin(), std::make_pair(1, 2));
  (void)onEdge;

  AddEdge(*m, b, a);  // duplicated edge
  Hits h3;
  MxAlgIntersect().SelfIntersect(*m, MxPstMesh::eEdge, collect, &h3);
  EXPECT_EQ(h3.count, 1);

  // Two distinct vertices at one place are not a pair; a vertex lying on an edge it does not end is.
  m->AddVertex(GxVector3(4, 0, 0));
  Hits h6;
  MxAlgIntersect().SelfIntersect(*m, MxPstMesh::eVertex, collect, &h6);
  EXPECT_EQ(h6.count, 0);

  MeshPtr fan = NewMesh();
  auto [o, p, q] = AddPoints(*fan, {GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0)});
  MxPstMesh::vertex* r = fan->AddVertex(GxVector3(-1, 0, 0));
  AddFace(*fan, o, p, q);
  AddFace(*fan, o, q, r);
  Hits h4;
  MxAlgIntersect().SelfIntersect(*fan, MxPstMesh::TypeEle(6), collect, &h4);
  EXPECT_EQ(h4.count, 0);
  AddFace(*fan, q, p, o);  // duplicated face
  Hits h5;
  MxAlgIntersect().SelfIntersect(*fan, MxPstMesh::eFace, collect, &h5);
  EXPECT_EQ(h5.count, 1);
}

TEST(MxAlgIntersect, TwoMeshesKindOrderAndStop) {
  MeshPtr a = NewMesh(), b = NewMesh();
  AddFace(*a, a->AddVertex(GxVector3(0, 0, 0)), a->AddVertex(GxVector3(4, 0, 0)), a->AddVertex(GxVector3(0, 4, 0)));
  MxPstMesh::vertex* v = b->AddVertex(GxVector3(1, 1, 0));
  b->AddVertex(GxVector3(1, 2, 0));
  struct Got {
    MxPstMesh* meshA = nullptr;
    MxPstMesh::ele* eleA = nullptr;
    int n = 0;
  } got;
  MxAlgIntersect().Intersect(*a, MxPstMesh::eFace, *b, MxPstMesh::eVertex,
                             [](void* u, MxAlgIntersect::Sol& s) {
                               auto* g = static_cast<Got*>(u);
                               g->meshA = s.meshA;
                               g->eleA = s.eleA;
                               ++g->n;
                               return false;
                             },
                             &got);
  EXPECT_EQ(got.n, 1);  // stopped at the first report
  EXPECT_EQ(got.meshA, b.get());
  EXPECT_TRUE(got.eleA == v || got.eleA->GetOwner() == b.get());

  MeshPtr faraway = NewMesh();
  faraway->AddVertex(GxVector3(100, 0, 0));
  Hits h;
  EXPECT_TRUE(MxAlgIntersect().Intersect(*a, MxPstMesh::eAll, *faraway, MxPstMesh::eAll, collect, &h));
  EXPECT_EQ(h.count, 0);
  EXPECT_TRUE(MxAlgIntersect().Intersect(*b, MxPstMesh::eFace, *a, MxPstMesh::eFace, collect, &h));
}

TEST(MxAlgIntersect, ManyMeshesAndStopEndsOnlyThatPair) {
  std::vector<MeshPtr> meshes;
  std::vector<MxPstMesh*> raw;
  for (int i = 0; i < 4; ++i) {
    meshes.push_back(NewMesh());
    MxPstMesh& m = *meshes.back();
    // Neighbours cross twice (at z 0 and z 5); meshes two apart do not come near each other.
    const double y0 = i % 2 ? 1 : 0;
    for (double z : {0.0, 5.0})
      AddEdge(m, m.AddVertex(GxVector3(i * 1.0, y0, z)), m.AddVertex(GxVector3(i * 1.0 + 1.5, 1 - y0, z)));
    raw.push_back(&m);
  }
  Hits all;
  EXPECT_TRUE(MxAlgIntersect().Intersect(4, raw.data(), MxPstMesh::eEdge, collect, &all));
  EXPECT_EQ(all.count, 6);  // neighbours overlap, each pair once
  // A callback that stops at every report ends each pair at its first contact, and every
  // pair of neighbours is still searched.
  struct Pairs {
    std::set<std::pair<MxPstMesh*, MxPstMesh*>> met;
    int count = 0;
  } p;
  auto stopEach = [](void* user, MxAlgIntersect::Sol& sol) {
    auto* q = static_cast<Pairs*>(user);
    MxPstMesh* a = sol.meshA;
    MxPstMesh* b = sol.meshB;
    if (std::less<MxPstMesh*>()(b, a)) std::swap(a, b);
    q->met.insert({a, b});
    ++q->count;
    return false;
  };
  EXPECT_FALSE(MxAlgIntersect().Intersect(4, raw.data(), MxPstMesh::eEdge, stopEach, &p));
  EXPECT_EQ(p.count, 3);
  EXPECT_EQ(p.met.size(), 3u);
  Hits stop;
  stop.stopAfter = 1;
  EXPECT_FALSE(MxAlgIntersect().Intersect(4, raw.data(), MxPstMesh::eAll, collect, &stop));
  EXPECT_EQ(stop.count, 3);
}

// ---------------------------------------------------------------- polylines to Bezier curves

namespace {
std::vector<GxVector3> Poles(MxAlgConvToBez::Curve* c, std::vector<long>* ctrl = nullptr) {
  std::vector<GxVector3> out;
  for (auto it = c->GetFirstItPole(); MxAlgConvToBez::Pole* p = c->GetPole(it); it = c->GetNextItPole(it)) {
    out.push_back(p->pos);
    if (ctrl) ctrl->push_back(p->ctrl);
  }
  return out;
}
std::vector<MxAlgConvToBez::Curve*> CurvesOf(MxAlgConvToBez& cv) {
  std::vector<MxAlgConvToBez::Curve*> out;
  MxAlgConvToBez::Curves* cs = cv.GetCurves();
  for (auto it = cs->GetFirstItCurve(); MxAlgConvToBez::Curve* c = cs->GetCurve(it); it = cs->GetNextItCurve(it))
    out.push_back(c);
  return out;
}
}  // namespace

TEST(MxAlgConvToBez, PolylinesWithoutTolerance) {
  MxAlgConvToBez cv;
  EXPECT_EQ(cv.GetCurves(), nullptr);
  MeshPtr sq = NewMesh();
  auto [A, B, C] = AddPoints(*sq, {GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(1, 1, 0)});
  MxPstMesh::vertex* D = sq->AddVertex(GxVector3(0, 1, 0));
  AddEdge(*sq, A, B, 1);
  AddEdge(*sq, B, C, 2);
  AddEdge(*sq, C, D, 3);
  AddEdge(*sq, D, A, 4);
  cv.Convert(*sq, 0);
  auto curves = CurvesOf(cv);
  ASSERT_EQ(curves.size(), 1u);
  EXPECT_TRUE(curves[0]->GetClosed());
  const auto poles = Poles(curves[0]);
  ASSERT_EQ(poles.size(), 5u);
  EXPECT_EQ(poles[0][1], 1);  // D
  EXPECT_EQ(poles[1][0], 0);  // A
  EXPECT_EQ(poles[4][1], 1);  // D again
  EXPECT_EQ(curves[0]->GetPole(curves[0]->GetFirstItPole())->grp, 4);
  EXPECT_EQ(sq->GetEleAttr(*sq->GetIterEdge(), MxAlgNeib::AttrEdge::GetClassId()), nullptr);
  EXPECT_EQ(sq->GetEleAttr(*sq->GetIterEdge(), MxAlgNeibWalk::AttrEdge::GetClassId()), nullptr);

  MeshPtr vee = NewMesh();
  auto [P, Q, R] = AddPoints(*vee, {GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(2, 0, 0)});
  AddEdge(*vee, P, Q);
  AddEdge(*vee, R, Q);
  cv.Convert(*vee, 0);
  EXPECT_EQ(CurvesOf(cv).size(), 2u);

  MeshPtr empty = NewMesh();
  cv.Convert(*empty, 0);
  EXPECT_TRUE(CurvesOf(cv).empty());
  cv.Reset();
  EXPECT_EQ(cv.GetCurves(), nullptr);
}

TEST(MxAlgConvToBez, FittedCurves) {
  MeshPtr line = NewMesh();
  MxPstMesh::vertex* prev = line->AddVertex(GxVector3(0, 0, 0));
  for (int i = 1; i <= 20; ++i) {
    MxPstMesh::vertex* v = line->AddVertex(GxVector3(i * 0.5, i * 0.25, 0));
    AddEdge(*line, prev, v);
    prev = v;
  }
  MxAlgConvToBez cv;
  cv.Convert(*line, 0.01);
  auto curves = CurvesOf(cv);
  ASSERT_EQ(curves.size(), 1u);
  std::vector<long> ctrl;
  const auto poles = Poles(curves[0], &ctrl);
  for (long c : ctrl) EXPECT_EQ(c, 0);
  EXPECT_NEAR(poles.back()[0], 10, 1e-9);

  MeshPtr arc = NewMesh();
  prev = arc->AddVertex(GxVector3(10, 0, 0));
  for (int i = 1; i <= 40; ++i) {
    const double t = i * 3.0 / 40;
    MxPstMesh::vertex* v = arc->AddVertex(GxVector3(10 * std::cos(t), 10 * std::sin(t), 0));
    AddEdge(*arc, prev, v);
    prev = v;
  }
  cv.Convert(*arc, 0.01);
  ctrl.clear();
  const auto bez = Poles(CurvesOf(cv)[0], &ctrl);
  ASSERT_GE(bez.size(), 4u);
  EXPECT_EQ(ctrl[1], 1);
  EXPECT_EQ(ctrl[2], 1);
  EXPECT_EQ(ctrl[3], 0);
  EXPECT_EQ(ctrl.back(), 0);
}

// The joins of the medial axis bound each many-mesh query by the reach they ask within, and keep
// one searcher for all queries. A limit at or above the least distance must give the unbounded
// answer element for element (ties everywhere on this grid: a limit that changed which of the
// equal pairs is met last would show), a limit below it nothing; a searcher asked again and
// again answers as a new one. Enough meshes for both ways of sorting them by their bounds.
TEST(MxAlgDistMin, LimitAtOrAboveTheAnswerGivesTheUnboundedAnswer) {
  auto edgePairs = [](void*, MxPstMesh*, MxPstMesh::ele* a, MxPstMesh*, MxPstMesh::ele* b) {
    return !(a->GetType() == MxPstMesh::eEdge && b->GetType() == MxPstMesh::eEdge);
  };
  for (int count : {24, 48}) {
    std::vector<MeshPtr> meshes = DistMinSquaresOnAGrid(count);
    MxAlgDistMin reused;
    reused.SetCbFiltreAB(edgePairs, nullptr);
    reused.SetKindsRefused(MxPstMesh::eEdge, MxPstMesh::eEdge);
    for (size_t i = 0; i < meshes.size(); ++i) {
      std::vector<MxPstMesh*> others;
      for (size_t j = 0; j < meshes.size(); ++j)
        if (j != i) others.push_back(meshes[j].get());
      MxAlgDistMin fresh;
      fresh.SetCbFiltreAB(edgePairs, nullptr);
      MxAlgDistMin::Sol s1;
      fresh.DistMin(*meshes[i], MxPstMesh::TypeEle(3), int(others.size()), others.data(), MxPstMesh::TypeEle(3), s1, 0);
      ASSERT_TRUE(s1.found);
      ASSERT_GT(s1.dist2, 0);
      for (double f : {1.0, 1.5, 4.0, 1e6, 0.5}) {
        SCOPED_TRACE(testing::Message() << count << " meshes, mesh " << i << ", limit " << f << " x the answer");
        MxAlgDistMin::Sol s2;
        reused.DistMin(*meshes[i], MxPstMesh::TypeEle(3), int(others.size()), others.data(), MxPstMesh::TypeEle(3), s2,
                       s1.dist2 * f);
        if (f < 1) {
          EXPECT_FALSE(s2.found);
          continue;
        }
        ASSERT_TRUE(s2.found);
        EXPECT_EQ(s2.dist2, s1.dist2);
        EXPECT_EQ(s2.eleA, s1.eleA);
        EXPECT_EQ(s2.eleB, s1.eleB);
        EXPECT_EQ(s2.meshB, s1.meshB);
        for (int c = 0; c < 3; ++c) {
          EXPECT_EQ(s2.ptA[c], s1.ptA[c]);
          EXPECT_EQ(s2.ptB[c], s1.ptB[c]);
        }
      }
    }
  }
}

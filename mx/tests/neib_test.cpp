/*
 * Checks neighbour links, neighbour counts, border meshes, line strips and sweeps on meshes small
 * enough to count by hand. The tests build their own meshes, run an algorithm and read the outcome
 * from attributes hung on the elements, from public result fields or from element counts. Links
 * must be built before the helpers can fetch them, and rebuilt once the mesh has changed. Some
 * tests also look for attributes after a call, since links an algorithm built for its own use must
 * be gone again.
 */
#include <gtest/gtest.h>

#include "alg/mxalgneib.h"
#include "alg/mxalgstrip.h"
#include "mxtesthelp.h"

namespace {
MxAlgNeib::AttrEdge* EA(MxPstMesh& m, MxPstMesh::edge* e) {
  return static_cast<MxAlgNeib::AttrEdge*>(m.GetEleAttr(e, MxAlgNeib::AttrEdge::GetClassId()));
}
MxAlgNeib::AttrFace* FA(MxPstMesh& m, MxPstMesh::face* f) {
  return static_cast<MxAlgNeib::AttrFace*>(m.GetEleAttr(f, MxAlgNeib::AttrFace::GetClassId()));
}
}  // namespace

TEST(MxAlgNeib, ClosedAndOpenChains) {
  MeshPtr m = NewMesh();
  auto [A, B, C] = AddPoints(*m, {GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0)});
  MxPstMesh::edge* ab = AddEdge(*m, A, B);
  MxPstMesh::edge* bc = AddEdge(*m, B, C);
  MxPstMesh::edge* ca = AddEdge(*m, C, A);
  MxAlgNeib nb;
  MxAlgNeibNumber num;
  nb.BuildAttrEdge(*m);
  nb.BuildAttrEdge(*m);  // building twice gives the same links
  EXPECT_EQ(EA(*m, ab)->GetNextIde(ab), bc);
  EXPECT_EQ(EA(*m, ab)->GetPrevIde(ab), ca);
  for (MxPstMesh::edge* e : {ab, bc, ca})
    for (long end : {0L, 1L}) EXPECT_EQ(num.GetNbEdgeBord(e, end), 2);

  // The previous link of ab is ca until the next build, so the links are rebuilt before anything
  // reads them again.
  m->RemoveEdge(ca);
  nb.BuildAttrEdge(*m);
  EXPECT_EQ(EA(*m, ab)->GetPrevIde(ab), nullptr);
  EXPECT_EQ(EA(*m, bc)->GetNextIde(bc), nullptr);
  // The count includes the edge itself: 2 at a shared vertex, 1 at a free end, never 0 for an
  // existing edge.
  EXPECT_EQ(num.GetNbEdgeBord(ab, 0), 1);
  EXPECT_EQ(num.GetNbEdgeBord(bc, 1), 1);
}

TEST(MxAlgNeib, BranchRingRunsInCreationOrder) {
  MeshPtr m = NewMesh();
  MxPstMesh::vertex* O = m->AddVertex(GxVector3(0, 0, 0));
  MxPstMesh::edge* e1 = AddEdge(*m, O, m->AddVertex(GxVector3(1, 0, 0)));
  MxPstMesh::edge* e2 = AddEdge(*m, O, m->AddVertex(GxVector3(0, 1, 0)));
  MxPstMesh::edge* e3 = AddEdge(*m, O, m->AddVertex(GxVector3(0, 0, 1)));
  MxAlgNeib().BuildAttrEdge(*m);
  // The links around O form a ring, e1 to e2 to e3 and back to e1, so a walk from any of them
  // meets all three.
  EXPECT_EQ(EA(*m, e1)->next[0], e2);
  EXPECT_EQ(EA(*m, e2)->next[0], e3);
  EXPECT_EQ(EA(*m, e3)->next[0], e1);
  for (MxPstMesh::edge* e : {e1, e2, e3}) EXPECT_EQ(MxAlgNeibNumber().GetNbEdgeBord(e, 0), 3);
}

TEST(MxAlgNeib, FacesSharingASideEitherWay) {
  // f1 runs the shared side from b to c; f2 runs it the same way when sameWay is true and from c
  // to b otherwise. Pairing must not depend on the direction.
  for (bool sameWay : {false, true}) {
    MeshPtr m = NewMesh();
    auto [a, b, c] = AddPoints(*m, {GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0)});
    MxPstMesh::vertex* d = m->AddVertex(GxVector3(1, 1, 0));
    MxPstMesh::face* f1 = AddFace(*m, a, b, c);  // side 1 is b-c
    MxPstMesh::face* f2 = sameWay ? AddFace(*m, b, c, d) : AddFace(*m, c, b, d);  // side 0
    MxAlgNeib().BuildAttrFace(*m);
    EXPECT_EQ(FA(*m, f1)->next[1], f2);
    // Side i goes from corner i to the next corner, so b-c is side 1 of f1 but side 0 of f2;
    // nextSide holds the number in the neighbour.
    EXPECT_EQ(FA(*m, f1)->nextSide[1], 0);
    EXPECT_EQ(FA(*m, f2)->next[0], f1);
    MxAlgNeibNumber num;
    EXPECT_EQ(num.GetNbFaceBord(f1, 1), 2);
    EXPECT_EQ(num.GetNbFaceBord(f1, 0), 1);
    EXPECT_EQ(num.GetNbFaceBord(f2, 2), 1);
  }
}

TEST(MxAlgNeibNumber, MinMaxBuildsAndRemovesOnlyWhatItNeeds) {
  MeshPtr cube = NewMesh();
  AddUnitCube(*cube);
  long mn, mx;
  MxAlgNeibNumber num;
  // No links exist beforehand, so the call makes them itself and must remove them, as the null
  // check below shows. Each side of the closed cube belongs to two triangles, hence 2 for both
  // results.
  num.GetNumMinMaxNeib(*cube, MxPstMesh::eFace, mn, mx);
  EXPECT_EQ(mn, 2);
  EXPECT_EQ(mx, 2);
  EXPECT_EQ(cube->GetEleAttr(*cube->GetIterFace(), MxAlgNeib::AttrFace::GetClassId()), nullptr);

  MeshPtr tri = NewMesh();
  AddFace(*tri, tri->AddVertex(GxVector3(0, 0, 0)), tri->AddVertex(GxVector3(1, 0, 0)),
          tri->AddVertex(GxVector3(0, 1, 0)));
  // Here the links belong to the caller: they exist before the count and must still be there after
  // it.
  MxAlgNeib().BuildAttrFace(*tri);
  num.GetNumMinMaxNeib(*tri, MxPstMesh::eFace, mn, mx);
  EXPECT_EQ(mn, 1);
  EXPECT_EQ(mx, 1);
  EXPECT_NE(tri->GetEleAttr(*tri->GetIterFace(), MxAlgNeib::AttrFace::GetClassId()), nullptr);

  MeshPtr empty = NewMesh();
  num.GetNumMinMaxNeib(*empty, MxPstMesh::TypeEle(6), mn, mx);
  // With nothing to count, the minimum comes back above the maximum, 3 against 0, which tells an
  // empty result from a real one.
  EXPECT_EQ(mn, 3);
  EXPECT_EQ(mx, 0);
}

TEST(MxAlgNeib, VertexListsOldestFirstAndByKind) {
  MeshPtr m = NewMesh();
  auto [a, b, c] = AddPoints(*m, {GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0)});
  MxPstMesh::face* f1 = AddFace(*m, a, b, c);
  MxPstMesh::face* f2 = AddFace(*m, c, b, a);
  AddEdge(*m, a, b);
  MxAlgNeib nb;
  nb.BuildAttrVertex(*m, MxPstMesh::TypeEle(6));
  // This pointer is read again after the second build, so that build has to refill the same
  // attribute; a replaced one would leave va dangling.
  auto* va = static_cast<MxAlgNeib::AttrVertex*>(m->GetEleAttr(a, MxAlgNeib::AttrVertex::GetClassId()));
  ASSERT_EQ(va->faces.size(), 2u);
  EXPECT_EQ(va->faces[0].face, f1);
  EXPECT_EQ(va->faces[0].corner, 0);
  EXPECT_EQ(va->faces[1].face, f2);
  EXPECT_EQ(va->faces[1].corner, 2);
  EXPECT_EQ(va->edges.size(), 1u);
  // Asking for edges alone must empty the face list left by the first build, and must not enter
  // a-b a second time.
  nb.BuildAttrVertex(*m, MxPstMesh::eEdge);
  EXPECT_TRUE(va->faces.empty());
  EXPECT_EQ(va->edges.size(), 1u);
}

TEST(MxAlgNeibMore, BordersAsMeshes) {
  MeshPtr m = NewMesh();
  auto [A, B, C] = AddPoints(*m, {GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0)});
  AddFace(*m, A, B, C);
  MeshPtr border = NewMesh();
  MxAlgNeibMore().BuildMeshForL2N(*m, MxPstMesh::eFace, *border);
  EXPECT_EQ(border->GetNbVertex(), 3);
  ASSERT_EQ(border->GetNbEdge(), 3);
  // Edges run against the face's sides: B->A, C->B, A->C, each end naming its source.
  auto src = [](MxPstMesh::vertex* v) {
    return static_cast<MxAlgNeibMore::AttrVertex*>(v->attr.GetAttr(MxAlgNeibMore::AttrVertex::GetClassId()))->orig;
  };
  std::vector<std::pair<MxPstMesh::vertex*, MxPstMesh::vertex*>> got;
  for (auto it = border->GetIterEdge(); !it.End(); ++it) got.emplace_back(src((*it)->v[0]), src((*it)->v[1]));
  // The iterator gives the newest edge first, so the pairs appear in the reverse of the order in
  // which the edges were made.
  EXPECT_EQ(got, (std::vector<std::pair<MxPstMesh::vertex*, MxPstMesh::vertex*>>{{A, C}, {C, B}, {B, A}}));

  MeshPtr chain = NewMesh();
  auto [p, q, r] = AddPoints(*chain, {GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(2, 0, 0)});
  AddEdge(*chain, p, q);
  AddEdge(*chain, q, r);
  MeshPtr ends = NewMesh();
  MxAlgNeibMore().BuildMeshForL2N(*chain, MxPstMesh::eEdge, *ends);
  EXPECT_EQ(ends->GetNbVertex(), 2);
  EXPECT_EQ(chain->GetEleAttr(*chain->GetIterEdge(), MxAlgNeib::AttrEdge::GetClassId()), nullptr);
}

// ---------------------------------------------------------------- strips and sweeps

TEST(MxAlgStrip, ClosedSquareOpenChainAndReversal) {
  MeshPtr sq = NewMesh();
  AddSquare(*sq, 0, 0, 2);
  MxAlgStrip strip;
  strip.GetLineStrip(*sq);
  EXPECT_EQ(strip.nbVertex, 4);
  // Four corners, the first one repeated to close the loop, a -1 ending the strip and a -1 ending
  // the list: 4 + 1 + 1 + 1 = 7.
  ASSERT_EQ(strip.nbIndex, 7);
  EXPECT_EQ(strip.indices[0], strip.indices[4]);
  EXPECT_EQ(strip.indices[5], -1);
  EXPECT_EQ(strip.indices[6], -1);
  EXPECT_EQ(sq->GetEleAttr(*sq->GetIterEdge(), MxAlgNeib::AttrEdge::GetClassId()), nullptr);

  MeshPtr chain = NewMesh();
  auto [A, B, C] = AddPoints(*chain, {GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(2, 0, 0)});
  AddEdge(*chain, A, B);
  AddEdge(*chain, B, C);
  strip.GetLineStrip(*chain);
  ASSERT_EQ(strip.nbIndex, 5);
  EXPECT_EQ(strip.vertices[strip.indices[0]][0], 0);
  EXPECT_EQ(strip.vertices[strip.indices[1]][0], 1);
  EXPECT_EQ(strip.vertices[strip.indices[2]][0], 2);

  MeshPtr rev = NewMesh();
  auto [P, Q, R] = AddPoints(*rev, {GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(2, 0, 0)});
  MxPstMesh::vertex* S = rev->AddVertex(GxVector3(3, 0, 0));
  AddEdge(*rev, P, Q);
  AddEdge(*rev, R, Q);  // reversed middle edge
  AddEdge(*rev, R, S);
  strip.GetLineStrip(*rev);
  int strips = 0;
  // The loop stops before the last index, which ends the list, so each -1 counted ends one strip.
  for (long i = 0; i + 1 < strip.nbIndex; ++i) strips += strip.indices[i] == -1;
  // The middle edge runs against both neighbours, so each edge becomes a strip of its own. Q and R
  // appear in two strips but are stored once.
  EXPECT_EQ(strips, 3);
  EXPECT_EQ(strip.nbVertex, 4);
}

TEST(MxAlgSweepingMore, RevolutionMergesItsSeam) {
  MeshPtr section = NewMesh();
  AddEdge(*section, section->AddVertex(GxVector3(1, 0, 0)), section->AddVertex(GxVector3(1, 0, 1)));
  MeshPtr target = NewMesh();
  const double point[3] = {0, 0, 0}, axis[3] = {0, 0, 1};
  MxAlgSweepingMore().Revolution(*section, *target, 4, 0, 2 * 3.141592653589793, point, axis);
  // Four steps of one quad, two triangles each, make 8 faces. Five rings of two vertices would be
  // 10; the last ring falls on the first and is merged, leaving 8.
  EXPECT_EQ(target->GetNbFace(), 8);
  EXPECT_EQ(target->GetNbVertex(), 8);

  MeshPtr cone = NewMesh();
  MeshPtr onAxis = NewMesh();
  AddEdge(*onAxis, onAxis->AddVertex(GxVector3(0, 0, 0)), onAxis->AddVertex(GxVector3(1, 0, 1)));
  MxAlgSweepingMore().Revolution(*onAxis, *cone, 4, 0, 2 * 3.141592653589793, point, axis);
  // The end on the axis does not move, so each step gives one triangle instead of two.
  EXPECT_EQ(cone->GetNbFace(), 4);

  MeshPtr none = NewMesh();
  MxAlgSweepingMore().Revolution(*section, *none, 0, 0, 1, point, axis);
  EXPECT_EQ(none->GetNbFace(), 0);

  MeshPtr wall = NewMesh();
  const double up[3] = {0, 0, 2};
  MxAlgSweepingMore().Extrude(*section, *wall, up, 3);
  EXPECT_EQ(wall->GetNbFace(), 2);
  GxVector3 lo, hi;
  double zmax = -1;
  for (auto it = wall->GetIterVertex(); !it.End(); ++it) zmax = std::max(zmax, (*it)->coo[2]);
  // The section tops out at z = 1 and the length 3 is added along the unit direction: 1 + 3 = 4.
  // Multiplying the vector of length 2 by 3 would give 7.
  EXPECT_DOUBLE_EQ(zmax, 4.0);
  (void)lo;
  (void)hi;
}

TEST(MxAlgSweeping, PairedEdges) {
  MeshPtr m = NewMesh();
  MxPstMesh::edge* e = AddEdge(*m, m->AddVertex(GxVector3(0, 0, 0)), m->AddVertex(GxVector3(1, 0, 0)));
  MxPstMesh::edge* f = AddEdge(*m, m->AddVertex(GxVector3(0, 1, 0)), m->AddVertex(GxVector3(1, 1, 0)));
  auto* a = new MxAlgSweeping::AttrEdge();
  a->swept = f;
  m->AddEleAttr(e, a, true);
  MxAlgSweeping().Sweep(*m);
  EXPECT_EQ(m->GetNbFace(), 2);
}

TEST(MxAlgStrip, BranchPointEndsStripsAndIsStoredOnce) {
  MeshPtr m = NewMesh();
  auto [a, o, b] = AddPoints(*m, {GxVector3(-1, 0, 0), GxVector3(0, 0, 0), GxVector3(1, 0, 0)});
  MxPstMesh::vertex* c = m->AddVertex(GxVector3(0, 1, 0));
  AddEdge(*m, a, o);
  AddEdge(*m, o, b);
  AddEdge(*m, o, c);
  MxAlgStrip strip;
  strip.GetLineStrip(*m);
  EXPECT_EQ(strip.nbVertex, 4);
  int strips = 0, atBranch = 0;
  for (long i = 0; i + 1 < strip.nbIndex; ++i) {
    if (strip.indices[i] == -1) {
      ++strips;
      continue;
    }
    const GxVector3& p = strip.vertices[strip.indices[i]];
    // Both coordinates are tested because c also has x = 0.
    atBranch += p[0] == 0 && p[1] == 0;
  }
  EXPECT_EQ(strips, 3);
  EXPECT_EQ(atBranch, 3);
}

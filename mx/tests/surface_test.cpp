/*
 * Checks vertex normals, offsetting, ray casting, projection of edges and stitching on small
 * meshes whose answers can be worked out by hand. Offsetting, projection and stitching change the
 * mesh in place, so cases that need an untouched start build a fresh one. The projection listener
 * and the call counter live outside the mesh and have to be removed or reset around a call.
 * Several tests also confirm that temporary attributes are gone afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "alg/mxalgneib.h"
#include "alg/mxalgnormaltangent.h"
#include "alg/mxalgrayfire.h"
#include "alg/mxalgstitch.h"
#include "mxtesthelp.h"

namespace {
MxAlgNormalTangent::AttrVertexNormal* VN(MxPstMesh& m, MxPstMesh::vertex* v) {
  return static_cast<MxAlgNormalTangent::AttrVertexNormal*>(
      m.GetEleAttr(v, MxAlgNormalTangent::AttrVertexNormal::GetClassId()));
}
}  // namespace

// ---------------------------------------------------------------- normals and offset

TEST(MxAlgNormalTangent, FlatPatchRightAngleAndGroups) {
  MeshPtr m = NewMesh();
  auto [o, x, y] = AddPoints(*m, {GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0)});
  MxPstMesh::vertex* z = m->AddVertex(GxVector3(0, 0, 1));
  MxPstMesh::vertex* lone = m->AddVertex(GxVector3(5, 5, 5));
  AddFace(*m, o, x, y, 1);  // normal +z
  AddFace(*m, o, z, x, 2);  // normal +y... (z x x) = (0,1,0)
  MxAlgNormalTangent nt;
  nt.BuildAttrVertexNormal(*m);
  nt.BuildAttrVertexNormal(*m);  // attributes reused, no second one
  auto* a = VN(*m, o);
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->isolated);
  // The unit normals +z and +y average to the direction (0, 0.707, 0.707), and value is the cosine
  // between that and either face normal: 0.707.
  EXPECT_NEAR(a->value, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(a->normal[1], std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(a->normal[2], std::sqrt(0.5), 1e-12);
  ASSERT_EQ(a->groups.size(), 2u);
  EXPECT_EQ(a->groups[0].grp, 2);
  EXPECT_EQ(a->groups[1].grp, 1);
  GxVector3 n;
  double c;
  EXPECT_TRUE(a->GetNormalGrp(1, n, c));
  // Group 1 has a single face at o, so the normal is that of the face and the cosine is exactly 1.
  EXPECT_EQ(c, 1.0);
  EXPECT_NEAR(n[2], 1.0, 1e-15);
  EXPECT_FALSE(a->GetNormalGrp(3, n, c));
  EXPECT_TRUE(VN(*m, lone)->isolated);
  // Temporary attributes are gone.
  EXPECT_EQ(m->GetEleAttr(o, MxAlgNeib::AttrVertex::GetClassId()), nullptr);
  EXPECT_EQ(m->GetEleAttr(*m->GetIterFace(), MxAlgNormalTangent::AttrFaceNormal::GetClassId()), nullptr);
  // Two builds must leave a single attribute on o, the vertex normal.
  int count = 0;
  for (MxAttribut* p = o->attr.GetHead(); p; p = o->attr.GetNextAttr(p->GetObjClassId(), p)) ++count;
  EXPECT_EQ(count, 1);
}

// A stop half-way (a face without its normal) still takes the temporary neighbourhoods away.
TEST(MxAlgNormalTangent, EarlyStopCleansUp) {
  MeshPtr m = NewMesh();
  AddUnitCube(*m);
  // The iterator gives the newest face first. Only this one gets a normal beforehand; the other
  // eleven have none, which is what stops the build.
  MxPstMesh::face* newest = *m->GetIterFace();
  auto* fn = new MxAlgNormalTangent::AttrFaceNormal();
  fn->normal = GxVector3(0, 0, 1);
  m->AddEleAttr(newest, fn, true);
  MxAlgNormalTangent().BuildAttrVertexNormal(*m);
  for (auto it = m->GetIterVertex(); !it.End(); ++it)
    EXPECT_EQ(m->GetEleAttr(*it, MxAlgNeib::AttrVertex::GetClassId()), nullptr);
  // The caller's own attribute must survive as the very same object.
  EXPECT_EQ(m->GetEleAttr(newest, MxAlgNormalTangent::AttrFaceNormal::GetClassId()), fn);
}

TEST(MxAlgNormalTangent, FoldedSheetAndDegenerateFace) {
  MeshPtr m = NewMesh();
  auto [a, b, c] = AddPoints(*m, {GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0)});
  AddFace(*m, a, b, c);
  AddFace(*m, a, c, b);
  MxAlgNormalTangent().BuildAttrVertexNormal(*m);
  // The normals +z and -z cancel, and a zero sum has no direction; the expected fallback is +x
  // with cosine 0.
  EXPECT_NEAR(VN(*m, a)->normal[0], 1.0, 1e-9);
  EXPECT_NEAR(VN(*m, a)->value, 0.0, 1e-9);

  MeshPtr line = NewMesh();
  MxPstMesh::face* f = AddFace(*line, line->AddVertex(GxVector3(0, 0, 0)), line->AddVertex(GxVector3(1, 1, 1)),
                               line->AddVertex(GxVector3(2, 2, 2)));
  MxAlgNormalTangent().BuildAttrFaceNormal(*line);
  auto* fn = static_cast<MxAlgNormalTangent::AttrFaceNormal*>(
      line->GetEleAttr(f, MxAlgNormalTangent::AttrFaceNormal::GetClassId()));
  // Three points on one line give a zero cross product, so a face gets the +x fallback as well.
  EXPECT_NEAR(fn->normal[0], 1.0, 1e-12);

  GxVector3 t;
  // Both ends are the same vertex, so the edge has no length; its tangent must come out as zero,
  // not as the result of dividing by that length.
  MxPstMesh::edge* e = AddEdge(*line, *line->GetIterVertex(), *line->GetIterVertex());
  MxAlgNormalTangent().GetEdgeTangent(*line, e, t);
  EXPECT_EQ(t.Length(), 0.0);
}

TEST(MxAlgOffset, MovesByTheDistanceAndBoundsSharpCorners) {
  MeshPtr flat = NewMesh();
  MxPstMesh::vertex* v = flat->AddVertex(GxVector3(0, 0, 0));
  AddFace(*flat, v, flat->AddVertex(GxVector3(1, 0, 0)), flat->AddVertex(GxVector3(0, 1, 0)));
  MxAlgOffset().OffsetFace(*flat, 0.5);
  EXPECT_NEAR(v->coo[2], 0.5, 1e-15);

  MeshPtr corner = NewMesh();
  MxPstMesh::vertex* o = corner->AddVertex(GxVector3(0, 0, 0));
  AddFace(*corner, o, corner->AddVertex(GxVector3(1, 0, 0)), corner->AddVertex(GxVector3(0, 1, 0)));
  AddFace(*corner, o, corner->AddVertex(GxVector3(0, 0, 1)), corner->AddVertex(GxVector3(1, 0, 0)));
  MxAlgOffset().OffsetFace(*corner, 1.0);
  // The cosine at o is 0.707, so a distance of 1 becomes 1 / 0.707 = 1.414 along the mean normal.
  // That puts o at (0, 1, 1), one unit from the plane of each face.
  EXPECT_NEAR(o->coo.Length(), std::sqrt(2.0), 1e-12);  // the crease keeps its offset

  // Two faces almost folded onto each other: 1 / cosine would send the vertex far away.
  MeshPtr sharp = NewMesh();
  MxPstMesh::vertex* s = sharp->AddVertex(GxVector3(0, 0, 0));
  MxPstMesh::vertex* p = sharp->AddVertex(GxVector3(1, 0, 0));
  AddFace(*sharp, s, p, sharp->AddVertex(GxVector3(0, 1, 0)));
  // This normal is nearly -z, so the mean points almost along +y and its cosine with either face
  // is about 0.005. Unbounded, the vertex would move 1 / 0.005 = 200 times the distance.
  AddFace(*sharp, s, sharp->AddVertex(GxVector3(0, 1, 0.01)), p);
  MxAlgOffset().OffsetFace(*sharp, 1.0);
  EXPECT_LE(s->coo.Length(), MxAlgOffset::kMaxFactor + 1e-12);

  MeshPtr edges = NewMesh();
  MxPstMesh::vertex* q = edges->AddVertex(GxVector3(0, 0, 0));
  AddEdge(*edges, q, edges->AddVertex(GxVector3(1, 0, 0)));
  MxAlgOffset().OffsetFace(*edges, 1.0);
  // A vertex without faces has no normal to follow and stays where it is.
  EXPECT_EQ(q->coo[2], 0.0);
}

// ---------------------------------------------------------------- ray casting

TEST(MxAlgRayFire, VerticalRaysOnAFlatSquare) {
  MeshPtr m = NewMesh();
  auto [a, b, c] = AddPoints(*m, {GxVector3(0, 0, 0), GxVector3(2, 0, 0), GxVector3(2, 2, 0)});
  MxPstMesh::vertex* d = m->AddVertex(GxVector3(0, 2, 0));
  // The diagonal a-c splits the square: low holds the points with x > y, high those with y > x.
  MxPstMesh::face* low = AddFace(*m, a, b, c);
  MxPstMesh::face* high = AddFace(*m, a, c, d);
  MxAlgRayFire rf;
  MxAlgRayFire::Solution sol;
  rf.Compute(*m, {GxVector3(1.5, 0.5, 3), GxVector3(0, 0, -1)}, sol);
  ASSERT_TRUE(sol.found);
  EXPECT_EQ(sol.distance, 3.0);
  EXPECT_EQ(sol.face, low);
  EXPECT_EQ(sol.point[0], 1.5);
  EXPECT_EQ(sol.point[1], 0.5);
  rf.Compute(*m, {GxVector3(0.5, 1.5, 3), GxVector3(0, 0, -1)}, sol);
  EXPECT_EQ(sol.face, high);
  // On the shared diagonal and at a shared corner the ray still hits.
  rf.Compute(*m, {GxVector3(1, 1, 3), GxVector3(0, 0, -1)}, sol);
  // Both faces contain the point, so the test leaves open which one is reported.
  EXPECT_TRUE(sol.found);
  rf.Compute(*m, {GxVector3(2, 2, 3), GxVector3(0, 0, -1)}, sol);
  EXPECT_TRUE(sol.found);
  rf.Compute(*m, {GxVector3(3, 3, 3), GxVector3(0, 0, -1)}, sol);
  // sol still holds the previous hit, so a miss has to overwrite both found and distance.
  EXPECT_FALSE(sol.found);
  EXPECT_EQ(sol.distance, GxGetInfini());
}

// The mesh tolerance is a length: a ray passing 0.05 beside the square hits with tolerance 0.1
// and misses with 0.01 (its squared distance 0.0025 is below 0.01 but not below 0.0001).
TEST(MxAlgRayFire, ToleranceComparesSquares) {
  MeshPtr m = NewMesh();
  AddFace(*m, m->AddVertex(GxVector3(0, 0, 0)), m->AddVertex(GxVector3(1, 0, 0)), m->AddVertex(GxVector3(0, 1, 0)));
  MxAlgRayFire::Solution sol;
  m->SetTolerance(0.1);
  MxAlgRayFire().Compute(*m, {GxVector3(-0.05, 0.5, 1), GxVector3(0, 0, -1)}, sol);
  EXPECT_TRUE(sol.found);
  m->SetTolerance(0.01);
  MxAlgRayFire().Compute(*m, {GxVector3(-0.05, 0.5, 1), GxVector3(0, 0, -1)}, sol);
  EXPECT_FALSE(sol.found);
}

namespace {
int projected = 0;
void identity(void*, GxVector3&) { ++projected; }
void bump(void*, GxVector3& p) { p[2] = std::sin(p[0]); }
void countEdges(void* user, void*) { ++*static_cast<int*>(user); }
}  // namespace

TEST(MxAlgProject, IdentityCurvedTargetAndCleanup) {
  MeshPtr m = NewMesh();
  auto [a, b, c] = AddPoints(*m, {GxVector3(0, 0, 0), GxVector3(10, 0, 0), GxVector3(10, 10, 0)});
  AddEdge(*m, a, b, 4);
  AddEdge(*m, b, c, 4);
  int listened = 0;
  // The listener list belongs to the class, not to pr, and is given a pointer to a local counter.
  // The listener must be removed with the same function and pointer, or later Transform calls
  // would still write through it.
  MxAlgProject::CblProject.Add(countEdges, &listened);
  MxAlgProject pr;
  projected = 0;
  pr.Transform(*m, 5, identity, nullptr);
  MxAlgProject::CblProject.Remove(countEdges, &listened);
  // The identity leaves the inner points on the straight line, so each edge stays whole.
  EXPECT_EQ(m->GetNbEdge(), 2);
  EXPECT_EQ(pr.GetNbEdge(), 2);
  EXPECT_EQ(listened, 2);
  EXPECT_EQ(projected, 3 + 2 * 2);  // three vertices once, two inner points per edge
  for (auto it = m->GetIterVertex(); !it.End(); ++it)
    EXPECT_EQ(m->GetEleAttr(*it, MxAlgProject::AttrVertex::GetClassId()), nullptr);

  MeshPtr one = NewMesh();
  AddEdge(*one, one->AddVertex(GxVector3(0, 0, 0)), one->AddVertex(GxVector3(10, 0, 0)), 6);
  pr.Transform(*one, 5, bump, nullptr);
  // The sine leaves the straight line between the moved ends: at x = 6.67 it is about 0.37 while
  // the line is near -0.36. The edge is therefore split, which adds two vertices to the two ends.
  EXPECT_EQ(one->GetNbEdge(), 3);  // 3 pieces of the unprojected line
  EXPECT_EQ(one->GetNbVertex(), 4);
  // The pieces keep the group of the edge they replace.
  EXPECT_EQ(one->GetEdgeGrp(*one->GetIterEdge()), 6);

  pr.Transform(*one, 5, nullptr, nullptr);
  // The count is of source edges, so it is 1 although that edge became three pieces.
  EXPECT_EQ(pr.GetNbEdge(), 1);  // unchanged by a null projection
}

// ---------------------------------------------------------------- stitching

TEST(MxAlgStitch, FreeEndsWithinTheTolerance) {
  // Each case needs a fresh mesh because stitching adds edges to it. The inner free ends lie 0.5
  // apart, between the tolerances 1.0 and 0.4 used below.
  auto make = [] {
    MeshPtr m = NewMesh();
    AddEdge(*m, m->AddVertex(GxVector3(-10, 0, 0)), m->AddVertex(GxVector3(0, 0, 0)));
    AddEdge(*m, m->AddVertex(GxVector3(0.5, 0, 0)), m->AddVertex(GxVector3(10, 5, 0)));
    return m;
  };
  MeshPtr m = make();
  MxAlgStitch().StitchEdge(*m, 1.0);
  EXPECT_EQ(m->GetNbEdge(), 3);
  MeshPtr far = make();
  MxAlgStitch().StitchEdge(*far, 0.4);
  EXPECT_EQ(far->GetNbEdge(), 2);
  // Tolerance 0 joins only ends that touch exactly.
  MeshPtr zero = make();
  MxAlgStitch().StitchEdge(*zero, 0.0);
  EXPECT_EQ(zero->GetNbEdge(), 2);
  MeshPtr touch = NewMesh();
  AddEdge(*touch, touch->AddVertex(GxVector3(-10, 0, 0)), touch->AddVertex(GxVector3(0, 0, 0)));
  AddEdge(*touch, touch->AddVertex(GxVector3(0, 0, 0)), touch->AddVertex(GxVector3(10, 5, 0)));
  MxAlgStitch().StitchEdge(*touch, 0.0);
  // The touching ends are two separate vertices at one place; an added edge links them, so the
  // count goes from 2 to 3.
  EXPECT_EQ(touch->GetNbEdge(), 3);

  // An isolated edge shorter than the tolerance: its own two ends are joined by a second edge.
  MeshPtr shortEdge = NewMesh();
  auto [p, q] = AddPoints(*shortEdge, {GxVector3(0, 0, 0), GxVector3(0.5, 0, 0)});
  AddEdge(*shortEdge, p, q);
  MxAlgStitch().StitchEdge(*shortEdge, 1.0);
  ASSERT_EQ(shortEdge->GetNbEdge(), 2);
  // The newest edge comes first from the iterator; its direction is left open.
  MxPstMesh::edge* added = *shortEdge->GetIterEdge();
  EXPECT_TRUE((added->v[0] == p && added->v[1] == q) || (added->v[0] == q && added->v[1] == p));
  EXPECT_EQ(touch->GetEleAttr(*touch->GetIterEdge(), MxAlgNeib::AttrEdge::GetClassId()), nullptr);
}

TEST(MxAlgStitch, FacesCloseACrackButNotAHole) {
  // Two strips of triangles with a crack of 0.01 between them.
  MeshPtr m = NewMesh();
  auto [a0, a1, a2] = AddPoints(*m, {GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0)});
  MxPstMesh::vertex* a3 = m->AddVertex(GxVector3(1, 1, 0));
  AddFace(*m, a0, a1, a3);
  AddFace(*m, a0, a3, a2);
  auto [b0, b1, b2] = AddPoints(*m, {GxVector3(1.01, 0, 0), GxVector3(2, 0, 0), GxVector3(1.01, 1, 0)});
  MxPstMesh::vertex* b3 = m->AddVertex(GxVector3(2, 1, 0));
  AddFace(*m, b0, b1, b3);
  AddFace(*m, b0, b3, b2);
  MxAlgStitch().StitchFace(*m, 0.1);
  // There are four faces to start with, and the quad between a1-a3 and b0-b2 adds two.
  EXPECT_GE(m->GetNbFace(), 6);  // the quad of the crack, and slivers along the outer sides
  long mn, mx;
  MxAlgNeibNumber().GetNumMinMaxNeib(*m, MxPstMesh::eFace, mn, mx);
  EXPECT_LE(mx, 2);  // no side got a third face

  MeshPtr hole = NewMesh();
  AddSquare(*hole, 0, 0, 10);
  MxAlgStitch().StitchFace(*hole, 1.0);
  // The square consists of loose edges with no face beside them, and StitchFace must not fill
  // their outline.
  EXPECT_EQ(hole->GetNbFace(), 0);
  MeshPtr closed = NewMesh();
  AddUnitCube(*closed);
  MxAlgStitch().StitchFace(*closed, 1.0);
  // Each side already has two faces, so nothing is free to stitch, although the tolerance equals
  // the side of the cube.
  EXPECT_EQ(closed->GetNbFace(), 12);
}

// With tolerance 0 only vertices lying exactly on a border side close it.
TEST(MxAlgStitch, FacesWithToleranceZero) {
  MeshPtr m = NewMesh();
  MxPstMesh::vertex* a = m->AddVertex(GxVector3(0, 0, 0));
  MxPstMesh::vertex* b = m->AddVertex(GxVector3(2, 0, 0));
  AddFace(*m, a, b, m->AddVertex(GxVector3(1, 1, 0)));
  // Below: a fan whose apex lies on the side a-b, and a triangle a little way off.
  MxPstMesh::vertex* mid = m->AddVertex(GxVector3(1, 0, 0));
  AddFace(*m, mid, m->AddVertex(GxVector3(0, -1, 0)), m->AddVertex(GxVector3(2, -1, 0)));
  AddFace(*m, m->AddVertex(GxVector3(5, 0.01, 0)), m->AddVertex(GxVector3(6, 0.01, 0)),
          m->AddVertex(GxVector3(5.5, 1, 0)));
  MxAlgStitch().StitchFace(*m, 0.0);
  // Three faces plus the one that joins mid to a-b. The iterator gives this newest face first, and
  // mid may sit at any of its corners.
  EXPECT_EQ(m->GetNbFace(), 4);
  MxPstMesh::face* added = *m->GetIterFace();
  EXPECT_TRUE(added->v[2] == mid || added->v[0] == mid || added->v[1] == mid);
}

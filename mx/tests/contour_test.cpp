/*
 * Checks which points and contours lie inside which others. The first tests place single points
 * against an edge contour or a closed surface and expect in, out or on. The others build a tree
 * that sorts meshes by containment, then turn the meshes by depth or gather them into regions of
 * an outer contour with its holes. Building the tree comes first, and its nodes point at the
 * caller's meshes, so those must outlive its use.
 */
#include <gtest/gtest.h>

#include "alg/mxalginfo.h"
#include "alg/mxalgpointclassify.h"
#include "alg/mxalgwhatinwhat.h"
#include "mxtesthelp.h"

namespace {
// The area is signed: its sign tells the direction of the contour, positive for clockwise, and the
// orientation checks rely on that.
double AreaOf(MxPstMesh& m) {
  double l, a;
  MxAlgInfo().GetLengthAndArea(m, l, a);
  return a;
}
MxAlgPointClassify::Type ClassifyEdge(MxPstMesh& m, const GxVector3& p, MxPstMesh::edge** on = nullptr) {
  MxAlgPointClassify::Type t;
  MxPstMesh::edge* e;
  MxAlgPointClassify().ComputeForEdge(m, p, t, e);
  if (on) *on = e;
  return t;
}
}  // namespace

TEST(MxAlgPointClassify, SquareContour) {
  MeshPtr sq = NewMesh();
  AddSquare(*sq, 0, 0, 2);
  // Starts as a non-null value, so the check below proves that a point not on the contour sets the
  // edge to null.
  MxPstMesh::edge* on = reinterpret_cast<MxPstMesh::edge*>(1);
  EXPECT_EQ(ClassifyEdge(*sq, GxVector3(0, 0, 0), &on), MxAlgPointClassify::In);
  EXPECT_EQ(on, nullptr);
  EXPECT_EQ(ClassifyEdge(*sq, GxVector3(1.5, 0, 0)), MxAlgPointClassify::Out);
  // Above the plane of the square: out, although the point straight below it is the centre.
  EXPECT_EQ(ClassifyEdge(*sq, GxVector3(0, 0, 1)), MxAlgPointClassify::Out);
  EXPECT_EQ(ClassifyEdge(*sq, GxVector3(1, 0.3, 0), &on), MxAlgPointClassify::On);
  ASSERT_NE(on, nullptr);
  EXPECT_EQ(on->v[0]->coo[0], 1);
  EXPECT_EQ(on->v[1]->coo[0], 1);
  EXPECT_EQ(ClassifyEdge(*sq, GxVector3(0.5, 0.5, 0)), MxAlgPointClassify::In);

  // Level with a vertex: the axis ray towards the nearest side passes through the vertex (1, 0),
  // so a random direction decides, the same way every time.
  MeshPtr diamond = NewMesh();
  AddPolygon(*diamond, {GxVector3(1, 0, 0), GxVector3(0, 1, 0), GxVector3(-1, 0, 0), GxVector3(0, -1, 0)});
  // Asked three times because the direction is random, yet the answer has to repeat. The diamond
  // is |x| + |y| <= 1, so 0.2 is inside and 1.2 outside.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ClassifyEdge(*diamond, GxVector3(0.2, 0, 0)), MxAlgPointClassify::In);
  EXPECT_EQ(ClassifyEdge(*diamond, GxVector3(1.2, 0, 0)), MxAlgPointClassify::Out);

  MeshPtr empty = NewMesh();
  EXPECT_EQ(ClassifyEdge(*empty, GxVector3(0, 0, 0)), MxAlgPointClassify::Out);
}

TEST(MxAlgPointClassify, ClosedCube) {
  MeshPtr cube = NewMesh();
  AddUnitCube(*cube);
  MxAlgPointClassify pc;
  MxAlgPointClassify::Type t;
  MxPstMesh::face* f;
  pc.ComputeForFace(*cube, GxVector3(0.3, 0.6, 0.2), t, f);
  EXPECT_EQ(t, MxAlgPointClassify::In);
  pc.ComputeForFace(*cube, GxVector3(1.3, 0.6, 0.2), t, f);
  EXPECT_EQ(t, MxAlgPointClassify::Out);
  pc.ComputeForFace(*cube, GxVector3(0.3, 0.6, 1), t, f);
  EXPECT_EQ(t, MxAlgPointClassify::On);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->v[0]->coo[2], 1);
  // The centre: every axis ray passes through an edge of the triangulation diagonals or not; the
  // answer must still be In.
  pc.ComputeForFace(*cube, GxVector3(0.5, 0.5, 0.5), t, f);
  EXPECT_EQ(t, MxAlgPointClassify::In);
}

TEST(MxAlgWhatInWhat, ThreeNestedSquares) {
  MeshPtr A = NewMesh(), B = NewMesh(), C = NewMesh();
  AddSquare(*A, 0, 0, 10);
  AddSquare(*B, 0, 0, 6);
  AddSquare(*C, 0, 0, 2);
  // Mixed input directions.
  for (auto it = B->GetIterEdge(); !it.End(); ++it) B->SwapEdge(*it);
  // Given out of order, so the chain A, B, C below can come from containment alone and not from
  // the input.
  MxPstMesh* in[3] = {C.get(), A.get(), B.get()};
  MxAlgWhatInWhat w;
  EXPECT_EQ(w.GetRootNode(), nullptr);
  w.CreateTreeMesh2D(in, 3);
  MxAlgWhatInWhat::TreeNode* root = w.GetRootNode();
  ASSERT_EQ(root->children.size(), 1u);
  MxAlgWhatInWhat::TreeNode* a = root->children.front();
  EXPECT_EQ(a->mesh, A.get());
  ASSERT_EQ(a->children.size(), 1u);
  EXPECT_EQ(a->children.front()->mesh, B.get());
  ASSERT_EQ(a->children.front()->children.size(), 1u);
  EXPECT_EQ(a->children.front()->children.front()->mesh, C.get());

  // Direction alternates with depth: A and C run one way, B as a hole the other. The second call
  // finds them right and turns nothing back.
  w.OrienteMesh2D(true, true);
  EXPECT_GT(AreaOf(*A), 0);  // clockwise
  EXPECT_LT(AreaOf(*B), 0);
  EXPECT_GT(AreaOf(*C), 0);
  w.OrienteMesh2D(true, true);
  EXPECT_GT(AreaOf(*A), 0);

  // With true, regions start at the outermost level: A with its hole B, then C as a region without
  // holes. With false they start one level down, at B, and the new list replaces the old one.
  w.CreateRegions(true);
  auto* regions = w.GetListRegion();
  ASSERT_EQ(regions->size(), 2u);
  MxPstMesh* tab[4];
  EXPECT_EQ(regions->front()->GetTabMesh(4, tab), 2);
  EXPECT_EQ(tab[0], A.get());
  EXPECT_EQ(tab[1], B.get());
  // A null table asks for the number of meshes alone.
  EXPECT_EQ(regions->back()->GetTabMesh(0, nullptr), 1);
  EXPECT_EQ(regions->back()->outer, C.get());
  w.CreateRegions(false);
  ASSERT_EQ(w.GetListRegion()->size(), 1u);
  EXPECT_EQ(w.GetListRegion()->front()->outer, B.get());
  EXPECT_EQ(w.GetListRegion()->front()->GetTabMesh(1, tab), 1);
}

TEST(MxAlgWhatInWhat, SiblingsAndHolesStandInReverseInputOrder) {
  MeshPtr s0 = NewMesh(), s1 = NewMesh();
  AddSquare(*s0, 0, 0, 2);
  AddSquare(*s1, 5, 0, 2);
  MxPstMesh* two[2] = {s0.get(), s1.get()};
  MxAlgWhatInWhat w;
  w.CreateTreeMesh2D(two, 2);
  ASSERT_EQ(w.GetRootNode()->children.size(), 2u);
  EXPECT_EQ(w.GetRootNode()->children.front()->mesh, s1.get());

  MeshPtr sq = NewMesh(), h1 = NewMesh(), h2 = NewMesh();
  AddSquare(*sq, 0, 0, 10);
  AddSquare(*h1, -2, 0, 2);
  AddSquare(*h2, 2, 0, 2);
  MxPstMesh* three[3] = {sq.get(), h1.get(), h2.get()};
  w.CreateTreeMesh2D(three, 3);
  w.CreateRegions(true);
  MxPstMesh* tab[3];
  ASSERT_EQ(w.GetListRegion()->front()->GetTabMesh(3, tab), 3);
  EXPECT_EQ(tab[0], sq.get());
  EXPECT_EQ(tab[1], h2.get());
  EXPECT_EQ(tab[2], h1.get());
}

// A hole whose newest vertex lies on its outer contour is still a hole: the test moves on to a
// vertex that is clearly inside or outside.
TEST(MxAlgWhatInWhat, HoleTouchingItsOuterContour) {
  MeshPtr outer = NewMesh(), hole = NewMesh();
  AddSquare(*outer, 0, 0, 10);
  // The outer square reaches to x = 5, so the last point, which is the newest and comes first in
  // iteration, lies on its side; the other three are well inside.
  AddPolygon(*hole, {GxVector3(-1, -1, 0), GxVector3(1, -1, 0), GxVector3(1, 1, 0), GxVector3(5, 0, 0)});
  MxPstMesh* in[2] = {outer.get(), hole.get()};
  MxAlgWhatInWhat w;
  w.CreateTreeMesh2D(in, 2);
  ASSERT_EQ(w.GetRootNode()->children.size(), 1u);
  EXPECT_EQ(w.GetRootNode()->children.front()->children.front()->mesh, hole.get());
  w.CreateRegions(true);
  EXPECT_EQ(w.GetListRegion()->size(), 1u);

  // A contour lying wholly on another is not inside it.
  MeshPtr same = NewMesh();
  AddSquare(*same, 0, 0, 10);
  MxPstMesh* dup[2] = {outer.get(), same.get()};
  w.CreateTreeMesh2D(dup, 2);
  EXPECT_EQ(w.GetRootNode()->children.size(), 2u);
}

TEST(MxAlgWhatInWhat, NestedSurfaces) {
  MeshPtr big = NewMesh(), small = NewMesh();
  AddUnitCube(*big, 10, 10, 10, -5);
  // The helper moved the cube by -5 in x; y and z follow here, so that it spans -5 to 5 and
  // encloses the small cube at 0 to 1.
  for (auto it = big->GetIterVertex(); !it.End(); ++it) {
    GxVector3 p = (*it)->coo;
    p[1] -= 5;
    p[2] -= 5;
    big->SetVertexCoo(*it, p);
  }
  AddUnitCube(*small);
  MxPstMesh* in[2] = {small.get(), big.get()};
  MxAlgWhatInWhat w;
  w.CreateTreeMesh3D(in, 2);
  ASSERT_EQ(w.GetRootNode()->children.size(), 1u);
  EXPECT_EQ(w.GetRootNode()->children.front()->mesh, big.get());
  EXPECT_EQ(w.GetRootNode()->children.front()->children.front()->mesh, small.get());
  w.OrienteMesh3D(true, true);
  double area, vol;
  MxAlgInfo().GetAreaAndVolume(*small, area, vol);
  EXPECT_LT(vol, 0);  // a hole in the big solid is turned inside out
}

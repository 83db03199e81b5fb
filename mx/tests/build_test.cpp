/*
 * Builds, copies and moves small meshes and checks the result by counts, coordinates and
 * orientation. The generated solids pass through one helper that demands a closed surface facing
 * outwards. Clone and transform report through callback lists that belong to the class, so a test
 * adds its function just before the call and removes it right after. Clone also leaves links on
 * the source mesh, which the tests take off between runs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "alg/mxalgclone.h"
#include "alg/mxalghelpermeshbuilder.h"
#include "alg/mxalginfo.h"
#include "alg/mxalgneib.h"
#include "alg/mxalgsolid.h"
#include "mxtesthelp.h"

// ---------------------------------------------------------------- builder

TEST(MxAlgHelperMeshBuilder, MergesWithinTheTolerance) {
  MeshPtr m = NewMesh();
  MxAlgHelperMeshBuilder b(*m);
  EXPECT_EQ(b.GetPrecCoo(), GxGetZero());
  MxPstMesh::vertex* o = b.FindOrCreateVertex(0, 0, 0);
  EXPECT_EQ(b.FindOrCreateVertex(0, 0, 5e-12), o);
  EXPECT_NE(b.FindOrCreateVertex(0, 0, 2e-11), o);

  MeshPtr m2 = NewMesh();
  MxAlgHelperMeshBuilder c(*m2);
  c.SetPrecCoo(0.01);
  EXPECT_DOUBLE_EQ(c.GetPrecCoo(), 0.01);
  MxPstMesh::vertex* p = c.FindOrCreateVertex(1, 1, 1);
  EXPECT_EQ(c.FindOrCreateVertex(1.009, 1, 1), p);
  EXPECT_NE(c.FindOrCreateVertex(1, 1.011, 1), p);

  // CreateVertex makes a new vertex even where one stands already; of two at the same place,
  // FindVertex returns the older.
  MxPstMesh::vertex* twice = c.CreateVertex(5, 5, 5);
  MxPstMesh::vertex* again = c.CreateVertex(5, 5, 5);
  EXPECT_NE(twice, again);
  EXPECT_EQ(c.FindVertex(5, 5, 5), twice);
}

// Merging does not depend on the order in which other vertices were registered: a chain of
// points each within the tolerance of the next still finds the oldest one it lies near.
TEST(MxAlgHelperMeshBuilder, MergeIsOrderIndependent) {
  MeshPtr m = NewMesh();
  MxAlgHelperMeshBuilder b(*m);
  b.SetPrecCoo(0.1);
  MxPstMesh::vertex* a = b.FindOrCreateVertex(0, 0, 0);
  MxPstMesh::vertex* far = b.FindOrCreateVertex(0.15, 0.3, 0);
  // The tolerance holds per axis: this point is 0.1 from far in x and in y, about 0.14 in a
  // straight line, and still merges. From a it is 0.2 away in y.
  MxPstMesh::vertex* mid = b.FindOrCreateVertex(0.05, 0.2, 0);  // near far only
  EXPECT_EQ(mid, far);
  EXPECT_EQ(b.FindVertex(0.05, 0.05, 0), a);
  // A step of 0.25 exceeds the tolerance, so the points stay apart. At i = 500 the vertex is at
  // 126, and the query at 126.09 finds it; the next vertex is 0.16 off.
  for (int i = 0; i < 1000; ++i) b.FindOrCreateVertex(1 + i * 0.25, 0, 0);
  EXPECT_EQ(b.FindVertex(0.09, -0.09, 0.09), a);
  EXPECT_EQ(b.FindVertex(1 + 500 * 0.25 + 0.09, 0, 0)->coo[0], 1 + 500 * 0.25);
}

// Lookup ignores corner order, but the element keeps the order and group of its creation: asking
// again with group 9 returns the face of group 2. A repeated corner gives null and adds nothing.
TEST(MxAlgHelperMeshBuilder, EdgesAndFacesByVertexSet) {
  MeshPtr m = NewMesh();
  MxAlgHelperMeshBuilder b(*m);
  MxPstMesh::vertex* a = b.CreateVertex(0, 0, 0);
  MxPstMesh::vertex* v = b.CreateVertex(1, 0, 0);
  MxPstMesh::vertex* c = b.CreateVertex(0, 1, 0);
  MxPstMesh::edge* e = b.CreateEdge(a, v, 1);
  EXPECT_EQ(b.FindEdge(v, a), e);
  EXPECT_EQ(e->v[0], a);
  MxPstMesh::face* f = b.CreateFace(a, v, c, 2);
  EXPECT_EQ(b.FindFace(c, v, a), f);
  EXPECT_EQ(b.FindOrCreateFace(a, c, v, 9), f);
  EXPECT_EQ(f->grp, 2);
  EXPECT_EQ(f->v[1], v);
  EXPECT_EQ(b.CreateEdge(a, a, 0), nullptr);
  EXPECT_EQ(b.CreateFace(a, v, a, 0), nullptr);
  EXPECT_EQ(m->GetNbEdge(), 1);
  EXPECT_EQ(m->GetNbFace(), 1);
}

// ---------------------------------------------------------------- standard solids

namespace {
// Closed, consistently oriented outwards: every side shared by two faces, positive volume.
void ExpectClosedOutward(MxPstMesh& m) {
  long mn, mx;
  // A minimum below 2 would mean an open border, a maximum above 2 a side with three faces or
  // more. The sign of the volume then tells outward from inward.
  MxAlgNeibNumber().GetNumMinMaxNeib(m, MxPstMesh::eFace, mn, mx);
  EXPECT_EQ(mn, 2);
  EXPECT_EQ(mx, 2);
  double area, volume;
  MxAlgInfo().GetAreaAndVolume(m, area, volume);
  EXPECT_GT(volume, 0);
}
}  // namespace

TEST(MxAlgCreateMeshSolidStd, Spheres) {
  MxAlgCreateMeshSolidStd s;
  MeshPtr ico = NewMesh();
  s.SphereIcosahedron(*ico, 2, 1);
  EXPECT_EQ(ico->GetNbVertex(), 12);
  EXPECT_EQ(ico->GetNbFace(), 20);
  ExpectClosedOutward(*ico);
  MeshPtr ico2 = NewMesh();
  // Each of the 20 triangles splits into 4, and each of the 30 edges gains a midpoint: 12 + 30 =
  // 42 vertices.
  s.SphereIcosahedron(*ico2, 2, 2);
  EXPECT_EQ(ico2->GetNbVertex(), 42);
  EXPECT_EQ(ico2->GetNbFace(), 80);
  for (auto it = ico2->GetIterVertex(); !it.End(); ++it) EXPECT_NEAR((*it)->coo.Length(), 2, 1e-12);
  ExpectClosedOutward(*ico2);

  MeshPtr octa = NewMesh();
  s.Sphere(*octa, 1, 4, 2);
  EXPECT_EQ(octa->GetNbVertex(), 6);
  EXPECT_EQ(octa->GetNbFace(), 8);
  ExpectClosedOutward(*octa);
  MeshPtr globe = NewMesh();
  s.Sphere(*globe, 1, 12, 8);
  // The two polar bands have 12 triangles each and the six between them 24: 24 + 144 = 168.
  EXPECT_EQ(globe->GetNbFace(), 2 * 12 * 7);
  ExpectClosedOutward(*globe);
}

TEST(MxAlgCreateMeshSolidStd, CylinderConeTorusCube) {
  MxAlgCreateMeshSolidStd s;
  MeshPtr cyl = NewMesh();
  s.Cylinder(*cyl, 1, 1, 2, 8, 3, 2);
  // Groups 1 and 3 are the ends: 8 triangles around the centre and 16 in the outer ring, 24 each.
  // Group 2 is the wall, 3 bands of 8 quads.
  long byGroup[4] = {0, 0, 0, 0};
  for (auto it = cyl->GetIterFace(); !it.End(); ++it) ++byGroup[(*it)->grp];
  EXPECT_EQ(byGroup[1], 8 * 3);
  EXPECT_EQ(byGroup[3], 8 * 3);
  EXPECT_EQ(byGroup[2], 2 * 8 * 3);
  ExpectClosedOutward(*cyl);

  MeshPtr cone = NewMesh();
  s.Cylinder(*cone, 1, 0, 2, 8, 2, 1);
  long top = 0;
  for (auto it = cone->GetIterFace(); !it.End(); ++it) top += (*it)->grp == 3;
  EXPECT_EQ(top, 0);
  ExpectClosedOutward(*cone);

  MeshPtr torus = NewMesh();
  s.Torus(*torus, 3, 1, 12, 8);
  EXPECT_EQ(torus->GetNbVertex(), 96);
  EXPECT_EQ(torus->GetNbFace(), 2 * 96);
  ExpectClosedOutward(*torus);

  MeshPtr box = NewMesh();
  box->AddVertex(GxVector3(1, 1, 1));  // already there: not shared with the solid
  s.Cube(*box, 2, 2, 2, 1, 1, 1);
  EXPECT_EQ(box->GetNbVertex(), 9);
  EXPECT_EQ(box->GetNbFace(), 12);
  for (auto it = box->GetIterFace(); !it.End(); ++it) {
    const MxPstMesh::face* f = *it;
    // The origin lies inside the cube, so an outward normal has a positive product with the vector
    // from the origin to the face centre.
    const GxVector3 n = GxCross(f->v[1]->coo - f->v[0]->coo, f->v[2]->coo - f->v[0]->coo);
    const GxVector3 centre = (f->v[0]->coo + f->v[1]->coo + f->v[2]->coo) / 3.0;
    EXPECT_GT(mxDot(n, centre), 0) << "group " << f->grp;
  }
}

// ---------------------------------------------------------------- clone and transform

namespace {
int cloned = 0;
void onClone(void*, void*) { ++cloned; }
void onMove(void* user, void* arg) {
  // The callback runs before the vertex is written: curVertex still has the old position while
  // curCoo already holds the new one, 1 further in x.
  auto* t = static_cast<MxAlgTransform*>(arg);
  EXPECT_EQ(t->curVertex->coo[0] + 1, (*t->curCoo)[0]);
  ++*static_cast<int*>(user);
}
bool rejectVertices(void*, MxPstMesh::ele* e) { return e->GetType() != MxPstMesh::eVertex; }
}  // namespace

TEST(MxAlgClone, MeshesByKind) {
  MeshPtr src = NewMesh();
  AddUnitCube(*src);
  MxPstMesh::vertex* a = *src->GetIterVertex();
  AddEdge(*src, a, src->AddVertex(GxVector3(3, 3, 3)), 8);
  MeshPtr dst = NewMesh();
  MxAlgClone cl;
  cl.Clone(*src, *dst, MxPstMesh::eAll);
  EXPECT_EQ(dst->GetNbVertex(), src->GetNbVertex());
  EXPECT_EQ(dst->GetNbEdge(), 1);
  EXPECT_EQ(dst->GetNbFace(), 12);
  EXPECT_EQ(dst->GetEdgeGrp(*dst->GetIterEdge()), 8);
  auto* attr = static_cast<MxAlgClone::AttrVertex*>(src->GetEleAttr(a, MxAlgClone::AttrVertex::GetClassId()));
  ASSERT_NE(attr, nullptr);
  EXPECT_EQ(attr->clone->GetOwner(), dst.get());
  // The links to the clones outlive the call; they are taken off so that the next clone does not
  // meet links into dst.
  MxAttribut::RemoveAttrV(src.get(), MxAlgClone::AttrVertex::GetClassId());
  MxAttribut::RemoveAttrE(src.get(), MxAlgClone::AttrEdge::GetClassId());
  MxAttribut::RemoveAttrF(src.get(), MxAlgClone::AttrFace::GetClassId());

  MeshPtr faces = NewMesh();
  cloned = 0;
  MxAlgClone::CblCloneVertex.Add(onClone, nullptr);
  cl.Clone(*src, *faces, MxPstMesh::eFace);
  MxAlgClone::CblCloneVertex.Remove(onClone, nullptr);
  EXPECT_EQ(faces->GetNbVertex(), 8);
  EXPECT_EQ(faces->GetNbEdge(), 0);
  EXPECT_EQ(cloned, 8);
  MxAttribut::RemoveAttrV(src.get(), MxAlgClone::AttrVertex::GetClassId());
  MxAttribut::RemoveAttrF(src.get(), MxAlgClone::AttrFace::GetClassId());

  MeshPtr filtered = NewMesh();
  cl.SetCbFiltre(rejectVertices, nullptr);
  cl.Clone(*src, *filtered, MxPstMesh::TypeEle(3));
  // The filter turns vertices away, yet the two ends of the edge are copied, since an edge needs
  // them.
  EXPECT_EQ(filtered->GetNbVertex(), 2);
  EXPECT_EQ(filtered->GetNbEdge(), 1);
  MxAttribut::RemoveAttrV(src.get(), MxAlgClone::AttrVertex::GetClassId());
  MxAttribut::RemoveAttrE(src.get(), MxAlgClone::AttrEdge::GetClassId());

  cl.SetCbFiltre(nullptr, nullptr);
  const long n = src->GetNbFace();
  cl.Clone(*src, *src, MxPstMesh::eFace);  // into itself: each face copied once
  EXPECT_EQ(src->GetNbFace(), 2 * n);
}

TEST(MxAlgTransform, MatrixFunctionAndCallbacks) {
  MeshPtr m = NewMesh();
  AddUnitCube(*m);
  int count = 0;
  // The pair given to Remove has to match this one, or the list would keep the address of count
  // after the test ends.
  MxAlgTransform::CblTransformVertex.Add(onMove, &count);
  MxAlgTransform().Transform(*m, GxMatrix4x4::Translate(1, 0, 0));
  MxAlgTransform::CblTransformVertex.Remove(onMove, &count);
  EXPECT_EQ(count, 8);
  GxVector3 lo, hi;
  MxAlgInfo().GetBBox(*m, lo, hi);
  EXPECT_EQ(lo[0], 1);
  MxAlgTransform().Transform(*m, [](void*, GxVector3& p) { p[2] *= 2; }, nullptr);
  MxAlgInfo().GetBBox(*m, lo, hi);
  EXPECT_EQ(hi[2], 2);
  EXPECT_EQ(MxAlgMerge().MergeEdge(nullptr, nullptr), nullptr);
}

// Box and mesh objects: face hits, their (u, v) and frames, mesh normals and texture wrap, and
// rendered silhouettes with Phong shade at sampled pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "mxpstmesh.h"
#include "rx/rxcamera.h"
#include "rx/rxlight.h"
#include "rx/rxmaterial.h"
#include "rx/rxmesh.h"
#include "rx/rxobject.h"
#include "rx/rxpreframe.h"
#include "rx/rxscene.h"
#include "rx/tests/rxtestsupport.h"

namespace {

// Compares component by component. The default tolerance suits the box cases; the mesh tests pass
// 1e-6 instead.
void ExpectShapeVec(const GxVector3& got, double x, double y, double z, double tol = 1e-9) {
  EXPECT_NEAR(got[0], x, tol);
  EXPECT_NEAR(got[1], y, tol);
  EXPECT_NEAR(got[2], z, tol);
}

TEST(RxBox, FacesUVAndFrames) {
  RxMaterialPhong white;
  RxObjet3DBox box;
  box.Init(GxVector3(0, 0, 0), 2, 4, 1, &white);
  // Distances and (u, v) follow from the box spanning 0..2, 0..4 and 0..1. For the bottom row, x =
  // 1.5 on a width of 2 gives u = 0.75 and y = 2 on 4 gives v = 0.5. There u grows with x while
  // tangent u points along -x: the tangent's sign is the one that makes the cross product below
  // equal the outward normal.
  struct {
    GxVector3 origin, dir;
    double distance, u, v;
    GxVector3 normal, tu;
  } cases[] = {
      {GxVector3(1, 2, 5), GxVector3(0, 0, -1), 4, 0.5, 0.5, GxVector3(0, 0, 1), GxVector3(1, 0, 0)},     // top
      {GxVector3(-3, 1, 0.25), GxVector3(1, 0, 0), 3, 0.25, 0.25, GxVector3(-1, 0, 0), GxVector3(0, -1, 0)},  // x = min
      {GxVector3(1, 1, 0.5), GxVector3(0, 1, 0), 3, 0.5, 0.5, GxVector3(0, 1, 0), GxVector3(0, 0, 1)},    // inside: leaves
      {GxVector3(1.5, 2, -1), GxVector3(0, 0, 1), 1, 0.75, 0.5, GxVector3(0, 0, -1), GxVector3(-1, 0, 0)},  // bottom
  };
  for (const auto& c : cases) {
    // Goes in as a far bound and comes back as the hit distance, so it is set anew before each
    // query.
    double dist = 1e30;
    auto* m = static_cast<RxMaterialUVMap*>(box.GetIntersectionNearestThan(RxRayon(c.origin, c.dir), dist));
    ASSERT_NE(m, nullptr);
    EXPECT_NEAR(dist, c.distance, 1e-9);
    double u = 0, v = 0;
    m->GetPosUV(u, v);
    EXPECT_NEAR(u, c.u, 1e-9);
    EXPECT_NEAR(v, c.v, 1e-9);
    ExpectShapeVec(m->GetNormale(), c.normal[0], c.normal[1], c.normal[2]);
    ExpectShapeVec(m->GetTangentU(), c.tu[0], c.tu[1], c.tu[2]);
    // tangent u x tangent v = normal on every face
    const GxVector3 cross = GxCross(m->GetTangentU(), m->GetTangentV());
    ExpectShapeVec(cross, c.normal[0], c.normal[1], c.normal[2]);
  }
  // Through a corner: the face first in the face order wins among equal distances.
  double dist = 1e30;
  // The ray reaches the planes x = 0 and y = 0 together at (0, 0, 0.5); the x = min face is the
  // one expected.
  auto* m = static_cast<RxMaterialUVMap*>(
      box.GetIntersectionNearestThan(RxRayon(GxVector3(-1, -1, 0.5), GxVector3(1, 1, 0)), dist));
  ASSERT_NE(m, nullptr);
  ExpectShapeVec(m->GetNormale(), -1, 0, 0);
  // A negative size keeps the extent; u on its faces clamps to 0.
  RxObjet3DBox flipped;
  // Starting at x = 2 with size -2, the box still covers x from 0 to 2, so the ray at x = 1 meets
  // its top.
  flipped.Init(GxVector3(2, 0, 0), -2, 4, 1, &white);
  dist = 1e30;
  m = static_cast<RxMaterialUVMap*>(flipped.GetIntersectionNearestThan(RxRayon(GxVector3(1, 2, 5), GxVector3(0, 0, -1)), dist));
  ASSERT_NE(m, nullptr);
  double u = 0, v = 0;
  m->GetPosUV(u, v);
  EXPECT_EQ(u, 0.0);
  EXPECT_NEAR(v, 0.5, 1e-9);
  dist = 0;
  // This ray runs down at x = 9, y = 9, beside the box, yet a material must come back: the
  // distance of 1000 and the centre (0.5, 0.5) do not depend on a real hit.
  m = static_cast<RxMaterialUVMap*>(box.GetSpecialIntersectionBumpEnv(RxRayon(GxVector3(9, 9, 9), GxVector3(0, 0, -1)), dist));
  m->GetPosUV(u, v);
  EXPECT_EQ(dist, 1000);
  EXPECT_EQ(u, 0.5);
  EXPECT_EQ(v, 0.5);
}

// A tetrahedron-like fan: two groups sharing the centre vertex.
struct RxMeshFixture {
  // The fixture owns the mesh from here to its destructor. Declare it before the RxObjet3DMesh
  // that uses it: locals die in reverse order, so the mesh then outlives the object.
  RxMeshFixture() : mesh(*MxPstMesh::CreateMesh()) {}
  ~RxMeshFixture() { MxPstMesh::DestroyMesh(&mesh); }
  MxPstMesh& mesh;
  MxPstMesh::vertex* v[5];
  // The faces share v[0] and v[2]; v[4] belongs to neither. Passing 1 as grpSecond puts both faces
  // in one group, any other value separates them.
  void Build(bool mapped, long grpSecond) {
    const GxVector3 pts[5] = {GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0), GxVector3(-1, 0, 0.5),
                              GxVector3(0, -1, 0)};
    for (int i = 0; i < 5; ++i) {
      v[i] = mesh.AddVertex(pts[i]);
      // Corner i is mapped to (2.25 i, -0.25 i), mostly outside 0..1, so that a hit has something
      // to wrap.
      if (mapped) mesh.AddEleAttr(v[i], new RxMappingAttribute(static_cast<float>(2.25 * i), static_cast<float>(-0.25 * i)), false);
    }
    MxPstMesh::vertex* f1[3] = {v[0], v[1], v[2]};
    MxPstMesh::vertex* f2[3] = {v[0], v[2], v[3]};
    // The corner order makes both normals point up: (0, 0, 1) for the flat face and (0.5, 0, 1),
    // before normalizing, for the slanted one.
    mesh.AddFace(f1, 1);
    mesh.AddFace(f2, grpSecond);
  }
};

TEST(RxMesh, WrapTable) {
  // The two ends swap: 0 becomes 1 and 1 becomes 0. The unmapped hits in the next test depend on
  // the first of these.
  struct {
    double in, out;
  } cases[] = {{2.25, 0.25}, {-0.25, 0.75}, {0.0, 1.0}, {1.0, 0.0}, {0.5, 0.5}};
  for (const auto& c : cases) EXPECT_NEAR(RxObjet3DMesh::WrapUV(c.in), c.out, 1e-12) << c.in;
}

TEST(RxMesh, CornerHitsNormalsAndUV) {
  RxMaterialPhong white;
  for (const bool mapped : {false, true}) {
    RxMeshFixture fx;
    fx.Build(mapped, 2);
    RxObjet3DMesh obj;
    obj.Init(&fx.mesh, &white);
    obj.BeginIntersection();
    double dist = 1e30;
    // Near corner v1 of the flat face (group 1): its normal and its (u, v) wrapped.
    auto* m = static_cast<RxMaterialUVMap*>(
        obj.GetIntersectionNearestThan(RxRayon(GxVector3(0.98, 0.01, 3), GxVector3(0, 0, -1)), dist));
    ASSERT_NE(m, nullptr) << mapped;
    EXPECT_NEAR(dist, 3, 1e-6);
    ExpectShapeVec(m->GetNormale(), 0, 0, 1, 1e-6);
    double u = 0, v = 0;
    m->GetPosUV(u, v);
    if (mapped) {
      // Weights 0.01, 0.98, 0.01 of corners mapped (0, 0), (2.25, -0.25), (4.5, -0.5).
      EXPECT_NEAR(u, 0.25, 1e-6);
      // Interpolation comes before wrapping: u = 0.98 * 2.25 + 0.01 * 4.5 = 2.25, then 0.25, and v
      // = -0.245 - 0.005 = -0.25, then 0.75. Wrapping the corners first would give u = 0.26.
      EXPECT_NEAR(v, 0.75, 1e-6);
    } else {
      EXPECT_EQ(u, 1.0);  // no attributes: 0 wrapped
      EXPECT_EQ(v, 1.0);
    }
    obj.EndIntersection();
    obj.EndIntersection();  // twice is harmless
  }
}

TEST(RxMesh, GroupsSplitOrShareTheVertexNormal) {
  RxMaterialPhong white;
  // Hits near the shared vertex v0 on the flat face: with one group the slanted neighbour bends
  // the normal there; with two groups the flat face keeps its own.
  GxVector3 normals[2];
  for (int i = 0; i < 2; ++i) {
    RxMeshFixture fx;
    fx.Build(false, i == 0 ? 1 : 2);
    RxObjet3DMesh obj;
    obj.Init(&fx.mesh, &white);
    obj.BeginIntersection();
    double dist = 1e30;
    RxMaterial* m = obj.GetIntersectionNearestThan(RxRayon(GxVector3(0.01, 0.01, 3), GxVector3(0, 0, -1)), dist);
    ASSERT_NE(m, nullptr);
    // Kept by value, because the object and its mesh are gone when this pass ends.
    normals[i] = m->GetNormale();
  }
  // Only a tilt along x is required, not an amount, so the test does not fix how the face normals
  // are weighted.
  EXPECT_GT(std::fabs(normals[0][0]), 1e-3);
  ExpectShapeVec(normals[1], 0, 0, 1, 1e-6);
}

// Rendered box and mesh: silhouettes and shade at sampled pixels against values computed here.
TEST(RxRenderShapes, BoxAndMeshSilhouettesAndShade) {
  RxScene scene;
  RxEnv env;
  scene.SetGestionnaireEnv(&env);
  scene.SetMilieu(1.0, ImgColor());
  RxMaterialPhong white;
  RxObjet3DBox box;
  box.Init(GxVector3(-1.5, -1, -0.5), 1, 2, 0.5, &white);
  // Used only to own the mesh: Build is not called, so its v array stays unset.
  RxMeshFixture holder;
  MxPstMesh& mesh = holder.mesh;
  MxPstMesh::vertex* v[3] = {mesh.AddVertex(GxVector3(0.5, -1, 0)), mesh.AddVertex(GxVector3(1.5, -1, 0.5)),
                             mesh.AddVertex(GxVector3(0.5, 1, 0))};
  mesh.AddFace(v, 1);
  RxObjet3DMesh tri;
  tri.Init(&mesh, &white);
  scene.SetNbObject3D(2);
  scene.SetObject3D(0, &box);
  scene.SetObject3D(1, &tri);
  RxLightUnidir sun;
  // Points from the sun, so the way to it climbs towards +x. From the box top at x = -0.5, rising
  // 0.5 moves x by just 0.15, well short of the triangle at x = 0.5, so no shadow falls on the
  // box.
  GxVector3 sunDir(-0.3, 0.2, -1);
  sun.Init(sunDir, ImgColor(1.0f, 1.0f, 1.0f));
  scene.SetNbLight(1);
  scene.SetLight(0, &sun);
  RxCamera cam;
  cam.CreateCam(GxVector3(0, 0, 0), 2, 90, -90, 0, 10, 30, 60, 40);
  RxPreFrame* f = scene.Render(&cam);
  GxVector3 toSun = -sunDir;
  toSun.Normalize();
  // Cross product of the two edges leaving (0.5, -1, 0): (-1, 0, 2) before normalizing, which
  // faces up towards the camera.
  GxVector3 triNormal = GxCross(GxVector3(1, 0, 0.5), GxVector3(0, 2, 0));
  triNormal.Normalize();
  int onBox = 0, onTri = 0;
  for (int y = 1; y < 40; y += 2)
    for (int x = 1; x < 60; x += 2) {
      const RxRayon ray = cam.GetRayFromPixel(x, y);
      // Top of the box at z = 0 (nothing sticks out above it), and the triangle's plane.
      GxVector3 p;
      ASSERT_TRUE(ray.GetPointOfZ(0.0, p));
      // The 1e-3 margin leaves out pixels on an edge, where rounding could decide either way.
      const bool inBoxTop = p[0] > -1.5 + 1e-3 && p[0] < -0.5 - 1e-3 && p[1] > -1 + 1e-3 && p[1] < 1 - 1e-3;
      const double t = GxDot(GxVector3(0.5, -1, 0) - ray.m_origin, triNormal) / GxDot(ray.m_direction, triNormal);
      const GxVector3 q = ray.PosWithDelta(t);
      // Coordinates of q along the triangle's two edges. For x = 0.75, y = 0 they are s = 0.25 and
      // r = 0.5; the sum 0.75 is below 1, so the point is inside.
      const double s = q[0] - 0.5, r = (q[1] + 1) / 2;
      const bool inTri = s > 1e-3 && r > 1e-3 && s + r < 1 - 1e-3;
      const unsigned long index = f->GetIndexObject(x, y);
      if (inBoxTop) {
        ++onBox;
        EXPECT_EQ(index, 0u) << x << "," << y;
        const double shade = RxTestDefaultPhong(GxVector3(0, 0, 1), toSun, -ray.m_direction);
        EXPECT_NEAR(static_cast<int>(f->GetColor(x, y) & 0xFF), static_cast<int>(shade * 255), 1);
      } else if (inTri) {
        ++onTri;
        EXPECT_EQ(index, 1u) << x << "," << y;
        EXPECT_NEAR(f->GetDepth(x, y), t, 1e-4);
        const double shade = RxTestDefaultPhong(triNormal, toSun, -ray.m_direction);
        EXPECT_NEAR(static_cast<int>(f->GetColor(x, y) & 0xFF), static_cast<int>(shade * 255), 1);
      } else if (!(std::fabs(p[0] + 1) < 0.55 && std::fabs(p[1]) < 1.05) && !(s > -0.05 && r > -0.05 && s + r < 1.05)) {
        // Reached only by pixels at least 0.05 clear of both outlines. Those in the band between
        // are left unchecked, as a side wall of the box may show there.
        EXPECT_EQ(index, 0xFFFFFFFFu) << x << "," << y;
      }
    }
  // Without these minimum counts the test could pass with no pixel ever compared on a shape.
  EXPECT_GT(onBox, 30);
  EXPECT_GT(onTri, 15);
  delete f;
  // The scene is declared first and so destroyed last; clearing the slots keeps it from holding
  // pointers to shapes and a light that are already gone.
  scene.SetObject3D(0, nullptr);
  scene.SetObject3D(1, nullptr);
  scene.SetLight(0, nullptr);
}

TEST(RxMappingAttributeTest, ClassIdStableAndDistinct) {
  const long id = RxMappingAttribute::GetClassId();
  EXPECT_EQ(RxMappingAttribute::GetClassId(), id);
  // A newly issued class id must not repeat the one the mapping attribute already holds.
  EXPECT_NE(MxAttribut::getNewClassId(), id);
  RxMeshFixture holder;
  MxPstMesh& mesh = holder.mesh;
  MxPstMesh::vertex* v = mesh.AddVertex(GxVector3(0, 0, 0));
  EXPECT_EQ(mesh.GetEleAttr(v, id), nullptr);
  mesh.AddEleAttr(v, new RxMappingAttribute(0.25f, 0.5f), false);
  // The lookup by id is what justifies the static cast: the same id found nothing before the
  // attribute was added.
  auto* a = static_cast<RxMappingAttribute*>(mesh.GetEleAttr(v, id));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->m_v, 0.5f);
}

}  // namespace

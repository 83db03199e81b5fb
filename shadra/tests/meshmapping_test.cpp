#include <gtest/gtest.h>

#include <cmath>

#include "meshmapping_support.h"
#include "mx/alg/mxalghelpermeshbuilder.h"
#include "rx/rxmesh.h"

namespace {

struct MapMesh {
  MxPstMesh* mesh = MxPstMesh::CreateMesh();
  std::vector<MxPstMesh::vertex*> v;
  explicit MapMesh(std::initializer_list<std::array<double, 3>> pts) {
    MxAlgHelperMeshBuilder b(*mesh);
    for (const auto& p : pts) v.push_back(b.CreateVertex(p[0], p[1], p[2]));
    if (v.size() >= 3) b.CreateFace(v[0], v[1], v[2], 0);
  }
  ~MapMesh() { MxPstMesh::DestroyMesh(mesh); }
  std::pair<float, float> UV(size_t i) const {
    const ShTestUV* t = ShTestUVOf(*mesh, v[i]);
    return t ? std::make_pair(t->u, t->v) : std::make_pair(-1.0f, -1.0f);
  }
};

}  // namespace

TEST(MeshMapping, PlanarOnAFlatMesh) {
  ShTestUVScope uv;
  MapMesh m({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {1, 1, 0}});
  ShMapPlanar(*m.mesh, 0);
  EXPECT_EQ(m.UV(0), std::make_pair(0.0f, 0.0f));
  EXPECT_EQ(m.UV(2), std::make_pair(1.0f, 1.0f));
  EXPECT_EQ(m.UV(3), std::make_pair(0.25f, 0.5f));
  // (x, z): no extent in z gives v = 0.5 everywhere; generating again puts the newer first.
  ShMapPlanar(*m.mesh, 1);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(m.UV(i).second, 0.5f) << i;
  EXPECT_EQ(m.UV(1).first, 1.0f);
}

TEST(MeshMapping, CylindricAndSphericAngles) {
  const GxVector3 lo(-1, -1, -1), hi(1, 1, 1);
  struct Case {
    ShMappingChoice c;
    GxVector3 p;
    float u, v;
  } cases[] = {
      {{1, 2}, GxVector3(-1, 0, 0), 0.0f, 0.5f},     // the reference direction
      {{1, 2}, GxVector3(0, -1, 1), 0.25f, 1.0f},    // a quarter turn on the side of s
      {{1, 2}, GxVector3(0, 1, -1), 0.75f, 0.0f},    // the other side
      {{1, 2}, GxVector3(1, 0, 0), 0.5f, 0.5f},
      {{1, 2}, GxVector3(0, 0, 0.5), 0.0f, 0.75f},   // on the axis
      {{1, 0}, GxVector3(0, -1, 0), 0.0f, 0.5f},     // X axis: r = (0, -1, 0)
      {{1, 1}, GxVector3(-1, 0, 0), 0.25f, 0.5f},    // Y axis: s = (-1, 0, 0)
      {{2, 2}, GxVector3(0, 0, 1), 0.0f, 1.0f},      // pole
      {{2, 2}, GxVector3(0, 0, -1), 0.0f, 0.0f},     // opposite pole
      {{2, 2}, GxVector3(0, -1, 0), 0.25f, 0.5f},    // equator, quarter turn
      {{2, 2}, GxVector3(0, 0, 0), 0.0f, 0.5f},      // the centre
      {{7, 0}, GxVector3(1, 1, 1), 0.0f, 0.0f},      // no mapping
  };
  for (const Case& c : cases) {
    float u = -1, v = -1;
    EXPECT_TRUE(ShMappingUV(c.c, lo, hi, c.p, u, v));
    EXPECT_NEAR(u, c.u, 1e-6) << c.c.kind << "/" << c.c.axis << " " << c.p[0] << "," << c.p[1] << "," << c.p[2];
    EXPECT_NEAR(v, c.v, 1e-6) << c.c.kind << "/" << c.c.axis << " " << c.p[0] << "," << c.p[1] << "," << c.p[2];
  }
  float u, v;
  for (ShMappingChoice bad : {ShMappingChoice{0, 3}, ShMappingChoice{1, -1}, ShMappingChoice{2, 9}})
    EXPECT_FALSE(ShMappingUV(bad, lo, hi, lo, u, v));
}

TEST(MeshMapping, GeneratorsOnMeshes) {
  ShTestUVScope uv;
  MapMesh m({{-1, 0, -1}, {0, -1, 1}, {0, 0, 0}, {1, 0, 1}, {0, 1, 0}});
  ShMapCylindric(*m.mesh, 2);
  EXPECT_EQ(m.UV(0), std::make_pair(0.0f, 0.0f));
  EXPECT_EQ(m.UV(2).first, 0.0f);  // on the axis: no failure, u = 0
  EXPECT_NEAR(m.UV(1).first, 0.25f, 1e-6);
  ShMapSpheric(*m.mesh, 2);
  EXPECT_EQ(m.UV(2), std::make_pair(0.0f, 0.5f));
  ShMapNone(*m.mesh);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(m.UV(i), std::make_pair(0.0f, 0.0f));
  // An axis outside 0..2 attaches nothing.
  MapMesh fresh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  ShMapSpheric(*fresh.mesh, 3);
  ShMapPlanar(*fresh.mesh, -1);
  EXPECT_EQ(fresh.UV(0).first, -1.0f);
  // Without an attacher the generators touch nothing.
  ShSetUVAttacher(nullptr);
  ShMapPlanar(*fresh.mesh, 0);
  EXPECT_EQ(fresh.UV(0).first, -1.0f);
}

// Without a test attacher the coordinates reach the ray tracer's attribute, newest first, both
// from the generators and from the scene reader.
TEST(MeshMapping, TheRayTracersAttributeByDefault) {
  MapMesh m({{0, 0, 0}, {2, 0, 0}, {2, 4, 0}});
  ShMapPlanar(*m.mesh, 0);
  ShMapNone(*m.mesh);
  auto* a = static_cast<RxMappingAttribute*>(m.mesh->GetEleAttr(m.v[2], RxMappingAttribute::GetClassId()));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->m_u, 0.0f);  // the none mapping came last and stands first
  ShMapPlanar(*m.mesh, 0);
  a = static_cast<RxMappingAttribute*>(m.mesh->GetEleAttr(m.v[2], RxMappingAttribute::GetClassId()));
  EXPECT_EQ(a->m_u, 1.0f);
  EXPECT_EQ(a->m_v, 1.0f);
  EXPECT_EQ(ShTestUVOf(*m.mesh, m.v[2]), nullptr);
}

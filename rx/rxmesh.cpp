/*
 * Connects a triangle mesh to the ray tracer: the mesh library finds the face a local ray meets,
 * and the hit point, a blended normal and wrapped texture coordinates go into the object's own
 * material. Init sets the mesh and its box, then BeginIntersection builds the vertex normals and
 * the query; without that query both shape tests report no hit. Results are in local coordinates,
 * and the base class carries them to the world ray.
 */
#include "rx/rxmesh.h"

#include <cmath>

#include "alg/mxalginfo.h"
#include "alg/mxalgnormaltangent.h"
#include "alg/mxalgrayfire.h"
#include "gx/gxscalar.h"
#include "mxpstmesh.h"
#include "rx/rxmaterial.h"

MX_ATTRIBUTE_CLASS_ID(RxMappingAttribute);

RxObjet3DMesh::~RxObjet3DMesh() {
  delete m_query;
  delete m_material;
}

// The box is measured only here, so a mesh whose vertices move later needs another Init, or the
// base class filters rays against the old extent.
void RxObjet3DMesh::Init(MxPstMesh* mesh, RxMaterialUVMap* material) {
  ReplaceMaterial(m_material, material);
  m_mesh = mesh;
  if (!mesh) return;
  GxVector3 lo, hi;
  MxAlgInfo info;
  info.GetBBox(*mesh, lo, hi);
  m_box.m_min = lo;
  m_box.m_max = hi;
}

void RxObjet3DMesh::BeginIntersection() {
  if (!m_mesh) return;
  MxAlgNormalTangent().BuildAttrVertexNormal(*m_mesh);
  if (!m_query) m_query = new MxAlgRayFire;
}

void RxObjet3DMesh::EndIntersection() {
  delete m_query;
  // Null lets BeginIntersection create a new query and keeps the destructor from deleting this one
  // twice.
  m_query = nullptr;
}

double RxObjet3DMesh::WrapUV(double value) {
  const double f = value - std::trunc(value);
  return value > 0.0 ? f : f + 1.0;
}

bool RxObjet3DMesh::IsIntersectionWithShape(const RxRayon& local, GxVector3& hit) {
  if (!m_mesh || !m_query) return false;
  MxAlgRayFire::Ray ray{local.m_origin, local.m_direction};
  MxAlgRayFire::Solution sol;
  m_query->Compute(*m_mesh, ray, sol);
  if (sol.found) hit = sol.point;
  return sol.found;
}

RxMaterial* RxObjet3DMesh::GetIntersectionWithShape(const RxRayon& local) {
  if (!m_mesh || !m_query || !m_material) return nullptr;
  MxAlgRayFire::Ray ray{local.m_origin, local.m_direction};
  MxAlgRayFire::Solution sol;
  m_query->Compute(*m_mesh, ray, sol);
  if (!sol.found || !sol.face) return nullptr;
  MxPstMesh::vertex* v[3];
  m_mesh->GetFaceVertex(sol.face, v);
  GxVector3 p[3];
  double us[3] = {0, 0, 0}, vs[3] = {0, 0, 0};
  const RxMappingAttribute* maps[3];
  bool mapped = true;
  for (int k = 0; k < 3; ++k) {
    m_mesh->GetVertexCoo(v[k], p[k]);
    maps[k] = static_cast<const RxMappingAttribute*>(m_mesh->GetEleAttr(v[k], RxMappingAttribute::GetClassId()));
    // One corner without the attribute drops the mapping of the whole face: us and vs stay 0,
    // which WrapUV turns into u = v = 1.
    mapped = mapped && maps[k];
  }
  if (mapped)
    for (int k = 0; k < 3; ++k) {
      us[k] = maps[k]->m_u;
      vs[k] = maps[k]->m_v;
    }
  const GxVector3 hit = sol.point;
  const GxVector3 e1 = p[1] - p[0], e2 = p[2] - p[0], w = hit - p[0];
  static const int kMeshPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  // A face without area keeps its first corner (weights 1, 0, 0).
  double b1 = 0.0, b2 = 0.0;
  // Solves w = b1 * e1 + b2 * e2 in the first coordinate pair where the face does not project to a
  // line. With e1 = (4, 0, 0), e2 = (0, 2, 0) and w = (1, 1, 0), d is 8, b1 is 0.25 and b2 is 0.5,
  // leaving 0.25 for b0.
  for (const auto& pair : kMeshPairs) {
    const int i = pair[0], j = pair[1];
    const double d = e1[i] * e2[j] - e2[i] * e1[j];
    if (GxIsZero(d)) continue;
    b1 = (w[i] * e2[j] - w[j] * e2[i]) / d;
    b2 = (e1[i] * w[j] - e1[j] * w[i]) / d;
    break;
  }
  const double b0 = 1.0 - b1 - b2;
  const double weights[3] = {b0, b1, b2};
  const long grp = m_mesh->GetFaceGrp(sol.face);
  GxVector3 normal(0, 0, 0);
  const GxVector3 faceNormal = GxCross(e1, e2);
  for (int k = 0; k < 3; ++k) {
    GxVector3 nk;
    double value = 0;
    const auto* attr = static_cast<const MxAlgNormalTangent::AttrVertexNormal*>(
        m_mesh->GetEleAttr(v[k], MxAlgNormalTangent::AttrVertexNormal::GetClassId()));
    // A corner without a normal for the face's group stands in with the face's own normal.
    if (!attr || !attr->GetNormalGrp(grp, nk, value)) {
      nk = faceNormal;
      const double len = nk.Length();
      if (len > 0) nk = nk / len;
    }
    // The blend is generally shorter than unit length; AcceptHit normalizes it.
    normal += nk * weights[k];
  }
  const double u = WrapUV(b0 * us[0] + b1 * us[1] + b2 * us[2]);
  const double vv = WrapUV(b0 * vs[0] + b1 * vs[1] + b2 * vs[2]);
  m_material->SetCoordIntersection(hit, normal, GxVector3(1, 0, 0), GxVector3(0, 1, 0), u, vv);
  return m_material;
}

// The export writer's surface and triangle output, which the surface and B-rep objects write to.
// Triangles go to the mesh hand-over as faces; IGES writes a surface as an entity of its own
// (exportwriter_iges.cpp); STL is not part of this build (its Open fails).
#include <vector>

#include "curves/exportwriter.h"
#include "geomclasses/bsplines.h"
#include "mxpstmesh.h"

namespace {

void WriteTriangle(void* user, const CVect3D& a, const CVect3D& b, const CVect3D& c) {
  static_cast<CExportWriter*>(user)->Triangle(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z);
}

}  // namespace

void CExportWriter::Triangle(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                             double z3) {
  if (m_failed || m_format != 102 || !m_mesh) return;
  MxPstMesh::vertex* const v[3] = {m_mesh->AddVertex(GxVector3(x1, y1, z1)), m_mesh->AddVertex(GxVector3(x2, y2, z2)),
                                   m_mesh->AddVertex(GxVector3(x3, y3, z3))};
  m_mesh->AddFace(v, m_group);
}

void CExportWriter::BSplineSurface(int degreeU, int degreeV, int nu, int nv, const double* poles,
                                   const double* knotsU, const double* knotsV) {
  if (m_format == 6) {
    IgesSurface(degreeU, degreeV, nu, nv, poles, knotsU, knotsV);
    return;
  }
  if (m_failed || m_format != 102 || !m_mesh || !poles || !knotsU || !knotsV) return;
  if (degreeU < 1 || degreeV < 1 || nu <= degreeU || nv <= degreeV) return;
  std::vector<CVect4D> net(static_cast<size_t>(nu) * static_cast<size_t>(nv));
  for (size_t i = 0; i < net.size(); ++i) net[i] = CVect4D(poles[4 * i], poles[4 * i + 1], poles[4 * i + 2], poles[4 * i + 3]);
  CBSplineS surface(degreeU, degreeV, 0, 0, nu, nv, net.data(), knotsU, knotsV);
  surface.Tessellate(m_precision, WriteTriangle, this);
}

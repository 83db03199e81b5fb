// The export writer's triangles: STL text (11) and binary (12) files, the faces of the mesh
// hand-over (102), and the tessellation of B-spline surfaces into those triangles.
#include <cstring>
#include <vector>

#include "alg/mxalghelpermeshbuilder.h"
#include "curves/exportwriter.h"
#include "geomclasses/bsplines.h"
#include "mxpstmesh.h"

namespace {

// Byte offset of the triangle count, right behind the 80-byte header. OpenStlFile leaves zeros
// there and CloseStlFile fills in the number.
constexpr size_t kStlCountAt = 80;

// Shifting out the low byte first makes the result little-endian on every host: 1.0 is 0x3F800000
// and goes out as 00 00 80 3F. The returned pointer is the next free byte, so nested calls write
// the innermost value first.
unsigned char* StlPutF32(unsigned char* p, double v) {
  const float f = static_cast<float>(v);
  uint32_t u;
  std::memcpy(&u, &f, 4);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
  return p + 4;
}

// The user pointer must be the writer itself, as BSplineSurface passes it. Points go on unscaled,
// since Triangle applies the scale.
void StlTessTriangle(void* user, const CVect3D& a, const CVect3D& b, const CVect3D& c) {
  static_cast<CExportWriter*>(user)->Triangle(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z);
}

// Values of the text format are rounded to single precision before they are printed.
double StlSingle(double v) { return static_cast<double>(static_cast<float>(v)); }

}  // namespace

void CExportWriter::OpenStlFile(const char* path) {
  if (!MakeOutputFile(path)) return;
  m_stlCount = 0;
  if (m_format == 11) {
    TextLine("SOLID %74s", "Scrivane solid");
    return;
  }
  // The header must not begin with "solid", which would make a reader take the file for text.
  unsigned char head[84] = {};
  static const char kName[] = "Quilvar binary STL, millimetres";
  // Copied without its terminating zero. The rest of the 84 bytes stays zero, including the four
  // of the count.
  std::memcpy(head, kName, sizeof kName - 1);
  WriteBytes(head, sizeof head);
}

void CExportWriter::CloseStlFile() {
  if (!m_opened) return;
  if (m_format == 11) {
    TextLine("ENDSOLID");
    return;
  }
  if (!Writing()) return;
  // The count is known only now, so it is patched in; the position then returns to the end instead
  // of staying at 84, where the first triangle lies.
  const long end = std::ftell(m_file);
  unsigned char count[4];
  // Low byte first: 300 triangles give 2C 01 00 00.
  for (int i = 0; i < 4; ++i) count[i] = static_cast<unsigned char>(m_stlCount >> (8 * i));
  if (end < 0 || std::fseek(m_file, static_cast<long>(kStlCountAt), SEEK_SET) != 0) {
    Fail();
    return;
  }
  WriteBytes(count, sizeof count);
  if (std::fseek(m_file, end, SEEK_SET) != 0) Fail();
}

// The mesh hand-over takes the coordinates as given, while both STL formats scale the vertices on
// output. Other formats ignore the call.
void CExportWriter::Triangle(double x1, double y1, double z1, double x2, double y2, double z2, double x3, double y3,
                             double z3) {
  if (m_failed) return;
  if (m_format == 102) {
    if (!m_mesh || !m_meshBuilder) return;
    // Points that coincide within the builder's tolerance share a vertex; a triangle that
    // collapses onto two vertices is no face.
    MxPstMesh::vertex* const v[3] = {m_meshBuilder->FindOrCreateVertex(x1, y1, z1),
                                     m_meshBuilder->FindOrCreateVertex(x2, y2, z2),
                                     m_meshBuilder->FindOrCreateVertex(x3, y3, z3)};
    if (v[0] != v[1] && v[1] != v[2] && v[0] != v[2]) m_meshBuilder->FindOrCreateFace(v, m_group);
    return;
  }
  if (m_format != 11 && m_format != 12) return;
  const CVect3D p1(x1, y1, z1), p2(x2, y2, z2), p3(x3, y3, z3);
  // The corner order sets the facet's direction: (0,0,0), (1,0,0), (0,1,0) gives the normal
  // (0,0,1).
  CVect3D n = (p2 - p1) ^ (p3 - p1);
  n.Normalize();
  if (m_format == 11) {
    TextLine(" FACET NORMAL %.6g %.6g %.6g\n  OUTER LOOP", StlSingle(n.x), StlSingle(n.y), StlSingle(n.z));
    TextLine("   VERTEX %.6g %.6g %.6g", StlSingle(ScaleX(x1)), StlSingle(ScaleY(y1)), StlSingle(ScaleZ(z1)));
    TextLine("   VERTEX %.6g %.6g %.6g", StlSingle(ScaleX(x2)), StlSingle(ScaleY(y2)), StlSingle(ScaleZ(z2)));
    TextLine("   VERTEX %.6g %.6g %.6g", StlSingle(ScaleX(x3)), StlSingle(ScaleY(y3)), StlSingle(ScaleZ(z3)));
    TextLine("  ENDLOOP\r\n ENDFACET");
    return;
  }
  // Twelve floats of four bytes, normal first, then the two-byte attribute field: 48 + 2 = 50.
  unsigned char r[50];
  unsigned char* p = StlPutF32(StlPutF32(StlPutF32(r, n.x), n.y), n.z);
  p = StlPutF32(StlPutF32(StlPutF32(p, ScaleX(x1)), ScaleY(y1)), ScaleZ(z1));
  p = StlPutF32(StlPutF32(StlPutF32(p, ScaleX(x2)), ScaleY(y2)), ScaleZ(z2));
  p = StlPutF32(StlPutF32(StlPutF32(p, ScaleX(x3)), ScaleY(y3)), ScaleZ(z3));
  p[0] = p[1] = 0;
  if (!Writing()) return;
  WriteBytes(r, sizeof r);
  // Counted after the write, so that a failed record does not enter the total.
  if (!m_failed) ++m_stlCount;
}

void CExportWriter::BSplineSurface(int degreeU, int degreeV, int nu, int nv, const double* poles,
                                   const double* knotsU, const double* knotsV) {
  if (m_format == 6) {
    IgesSurface(degreeU, degreeV, nu, nv, poles, knotsU, knotsV);
    return;
  }
  if (m_failed || (m_format != 11 && m_format != 12 && m_format != 102)) return;
  if (m_format == 102 && !m_mesh) return;
  // Unusable arguments produce no triangles and leave the writer's state alone, whereas
  // IgesSurface fails on null pointers or degrees below 1.
  if (!poles || !knotsU || !knotsV || degreeU < 1 || degreeV < 1 || nu <= degreeU || nv <= degreeV) return;
  std::vector<CVect4D> net(static_cast<size_t>(nu) * static_cast<size_t>(nv));
  // Four doubles a pole, x, y and z already multiplied by the weight, as IgesSurface's division
  // shows.
  for (size_t i = 0; i < net.size(); ++i)
    net[i] = CVect4D(poles[4 * i], poles[4 * i + 1], poles[4 * i + 2], poles[4 * i + 3]);
  CBSplineS surface(degreeU, degreeV, 0, 0, nu, nv, net.data(), knotsU, knotsV);
  surface.Tessellate(m_precision, StlTessTriangle, this);
}

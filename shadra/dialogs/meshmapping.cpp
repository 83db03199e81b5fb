/*
 * Gives each vertex of a mesh a texture coordinate computed from its position in the mesh's
 * bounding box. The four generators and ShApplyMapping all go through ShMapMesh, which takes the
 * box once, asks ShMappingUV for each vertex and hands the result to the current attacher. That
 * attacher is one pointer for the whole program, so replacing it changes what later mappings
 * attach.
 */
#include "meshmapping.h"

#include <cmath>

#include "gx/gxscalar.h"
#include "mx/alg/mxalginfo.h"
#include "rx/rxmesh.h"

namespace {

void ShAttachRxMapping(MxPstMesh& mesh, MxPstMesh::vertex* v, float u, float w) {
  mesh.AddEleAttr(v, new RxMappingAttribute(u, w), true);
}

ShUVAttacher shMappingAttacher = &ShAttachRxMapping;

// Three perpendicular unit vectors per axis: the turn starts at r, s lies a quarter turn further,
// and pole is the end of the axis where a sphere's v reaches 1.
struct ShMappingAxis {
  double pole[3], r[3], s[3];
};

constexpr ShMappingAxis kShMappingAxes[3] = {
    {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
    {{0, 1, 0}, {0, 0, -1}, {-1, 0, 0}},
    {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}},
};

double ShMapDot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Normalises in place; false (vector left as is) for a vector too short to have a direction.
bool ShMapNormalise(double d[3]) {
  const double len = std::sqrt(ShMapDot(d, d));
  // Written as a negated test so that a NaN length is refused too.
  if (!(len > GxGetZero())) return false;
  for (int i = 0; i < 3; ++i) d[i] /= len;
  return true;
}

// Fraction of a turn from r about the axis, with s telling the two half-turns apart.
double ShMapTurn(const double d[3], const ShMappingAxis& ax) {
  // Needs a unit vector perpendicular to the axis. About Z, -x gives 0, -y 0.25, +x 0.5 and +y
  // 0.75.
  double c = ShMapDot(d, ax.r);
  // Rounding can carry the product of two unit vectors just past 1, where acos would return NaN.
  c = c > 1 ? 1 : (c < -1 ? -1 : c);
  const double t = std::acos(c);
  const double twoPi = 2 * M_PI;
  return ShMapDot(d, ax.s) >= 0 ? t / twoPi : (twoPi - t) / twoPi;
}

double ShMapRatio(double x, double lo, double hi) {
  const double extent = hi - lo;
  // A mesh flat in this direction has no extent to divide by, so its points all take the middle.
  return extent > GxGetZero() ? (x - lo) / extent : 0.5;
}

void ShMapMesh(MxPstMesh& mesh, const ShMappingChoice& c) {
  GxVector3 lo, hi;
  MxAlgInfo().GetBBox(mesh, lo, hi);
  float u, v;
  // The box corner serves as a probe: a bad axis fails alike for any point, so the mesh is left
  // before a vertex is touched. Kind -1 passes, so ShMapNone still attaches (0, 0).
  if (!ShMappingUV(c, lo, hi, lo, u, v)) return;
  for (MxPstMesh::VertexIter it = mesh.GetIterVertex(); !it.End(); ++it) {
    GxVector3 p;
    mesh.GetVertexCoo(*it, p);
    ShMappingUV(c, lo, hi, p, u, v);
    if (shMappingAttacher) shMappingAttacher(mesh, *it, u, v);
  }
}

}  // namespace

void ShSetUVAttacher(ShUVAttacher attacher) { shMappingAttacher = attacher; }
ShUVAttacher ShGetUVAttacher() { return shMappingAttacher; }

bool ShMappingUV(const ShMappingChoice& c, const GxVector3& lo, const GxVector3& hi, const GxVector3& p,
                 float& u, float& v) {
  u = v = 0.0f;
  if (c.kind < 0 || c.kind > 2) return true;
  if (c.axis < 0 || c.axis > 2) return false;
  if (c.kind == 0) {
    static constexpr int kPairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
    const int i = kPairs[c.axis][0], j = kPairs[c.axis][1];
    u = static_cast<float>(ShMapRatio(p[i], lo[i], hi[i]));
    v = static_cast<float>(ShMapRatio(p[j], lo[j], hi[j]));
    return true;
  }
  const ShMappingAxis& ax = kShMappingAxes[c.axis];
  const int a = c.axis;
  double d[3] = {p[0] - (lo[0] + hi[0]) / 2, p[1] - (lo[1] + hi[1]) / 2, p[2] - (lo[2] + hi[2]) / 2};
  if (c.kind == 1) {
    v = static_cast<float>(ShMapRatio(p[a], lo[a], hi[a]));
    // Dropping the part along the axis leaves the radial direction that ShMapTurn needs; v has
    // already been taken from p.
    d[a] = 0;
    u = ShMapNormalise(d) ? static_cast<float>(ShMapTurn(d, ax)) : 0.0f;
    return true;
  }
  if (!ShMapNormalise(d)) {
    v = 0.5f;
    return true;
  }
  double cp = ShMapDot(d, ax.pole);
  cp = cp > 1 ? 1 : (cp < -1 ? -1 : cp);
  // The angle from the pole runs from 0 to pi, so v is 1 at the pole, 0.5 on the equator and 0 at
  // the opposite end.
  v = static_cast<float>(1 - std::acos(cp) / M_PI);
  d[a] = 0;
  u = ShMapNormalise(d) ? static_cast<float>(ShMapTurn(d, ax)) : 0.0f;
  return true;
}

void ShMapNone(MxPstMesh& mesh) { ShMapMesh(mesh, {-1, 0}); }
void ShMapPlanar(MxPstMesh& mesh, int plane) { ShMapMesh(mesh, {0, plane}); }
void ShMapCylindric(MxPstMesh& mesh, int axis) { ShMapMesh(mesh, {1, axis}); }
void ShMapSpheric(MxPstMesh& mesh, int axis) { ShMapMesh(mesh, {2, axis}); }
void ShApplyMapping(MxPstMesh& mesh, const ShMappingChoice& c) { ShMapMesh(mesh, c); }

/*
 * Builds the solids by computing positions from angles or grid indices and passing them to a mesh
 * builder made for the call. Neighbouring triangles compute their shared corners separately, and
 * FindOrCreateVertex brings them back to one vertex. Each public method returns before touching
 * the mesh when a count is below 1. The vertex order given to CreateFace decides which way a face
 * looks, so a loop's direction cannot be changed without it.
 */
#include "alg/mxalgsolid.h"

#include <cmath>

#include "alg/mxalghelpermeshbuilder.h"

namespace {
constexpr double kPi = 3.141592653589793;
// The squares of kX and kZ add up to 1, so the table's vertices lie on the unit sphere.
constexpr double kX = 0.5257311121191336, kZ = 0.8506508083520399;
const double kIco[12][3] = {{-kX, 0, kZ}, {kX, 0, kZ},  {-kX, 0, -kZ}, {kX, 0, -kZ}, {0, kZ, kX},  {0, kZ, -kX},
                            {0, -kZ, kX}, {0, -kZ, -kX}, {kZ, kX, 0},  {-kZ, kX, 0}, {kZ, -kX, 0}, {-kZ, -kX, 0}};
const int kIcoTri[20][3] = {{0, 4, 1},  {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},  {8, 10, 1}, {8, 3, 10},
                            {5, 3, 8},  {5, 2, 3},  {2, 7, 3},  {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6},
                            {0, 1, 6},  {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11}};

GxVector3 unit(const GxVector3& v) { return v / v.Length(); }

// Works on the unit sphere and scales by R at the last level. Each level turns a triangle into
// three corner ones and a middle one with the same winding, so depth 2 gives 16. A midpoint does
// not depend on the order of its two ends, so the triangles on both sides of an edge find the same
// vertex.
void subdivide(MxAlgHelperMeshBuilder& b, double R, const GxVector3& a, const GxVector3& bb, const GxVector3& c,
               long depth) {
  if (depth > 0) {
    const GxVector3 ab = unit(a + bb), bc = unit(bb + c), ca = unit(c + a);
    subdivide(b, R, a, ab, ca, depth - 1);
    subdivide(b, R, bb, bc, ab, depth - 1);
    subdivide(b, R, c, ca, bc, depth - 1);
    subdivide(b, R, ab, bc, ca, depth - 1);
    return;
  }
  MxPstMesh::vertex* va = b.FindOrCreateVertex(a * R);
  MxPstMesh::vertex* vb = b.FindOrCreateVertex(bb * R);
  MxPstMesh::vertex* vc = b.FindOrCreateVertex(c * R);
  // The table winds its triangles clockwise seen from outside: turn each one outwards.
  b.CreateFace(va, vc, vb, 1);
}

// Gives exactly 0 for the last column: the sine of the rounded full turn is not exactly 0, and the
// seam would be slightly apart.
double wrapped(long j, long n, double step) { return j == n ? 0.0 : double(j) * step; }
}  // namespace

void MxAlgCreateMeshSolidStd::SphereIcosahedron(MxPstMesh& mesh, double radius, long levels) {
  if (levels < 1) return;
  MxAlgHelperMeshBuilder b(mesh);
  for (const auto& t : kIcoTri) {
    const GxVector3 a(kIco[t[0]][0], kIco[t[0]][1], kIco[t[0]][2]);
    const GxVector3 bb(kIco[t[1]][0], kIco[t[1]][1], kIco[t[1]][2]);
    const GxVector3 c(kIco[t[2]][0], kIco[t[2]][1], kIco[t[2]][2]);
    subdivide(b, radius, a, bb, c, levels - 1);
  }
}

// Two pole fans with m - 2 bands between them: n = 8, m = 4 gives 8 + 32 + 8 = 48 triangles. phi
// is measured from the +z pole.
void MxAlgCreateMeshSolidStd::Sphere(MxPstMesh& mesh, double R, long n, long m) {
  if (n < 1 || m < 1) return;
  MxAlgHelperMeshBuilder b(mesh);
  const double dphi = kPi / double(m), dth = (2 * kPi) / double(n);
  auto P = [&](double phi, double th) {
    return GxVector3(-R * std::sin(phi) * std::sin(th), R * std::cos(th) * std::sin(phi), R * std::cos(phi));
  };
  MxPstMesh::vertex* N = b.CreateVertex(GxVector3(0, 0, R));
  MxPstMesh::vertex* prev = nullptr;
  for (long j = 0; j <= n; ++j) {
    MxPstMesh::vertex* v = b.FindOrCreateVertex(P(dphi, wrapped(j, n, dth)));
    if (j >= 1) b.CreateFace(N, prev, v, 1);
    prev = v;
  }
  for (long i = 1; i <= m - 2; ++i) {
    const double pa = dphi * double(i), pb = dphi + pa;
    MxPstMesh::vertex *ap = nullptr, *bp = nullptr;
    for (long j = 0; j <= n; ++j) {
      const double th = wrapped(j, n, dth);
      MxPstMesh::vertex* a = b.FindOrCreateVertex(P(pa, th));
      MxPstMesh::vertex* bj = b.FindOrCreateVertex(P(pb, th));
      if (j >= 1) {
        b.CreateFace(ap, bp, bj, 1);
        b.CreateFace(a, ap, bj, 1);
      }
      ap = a;
      bp = bj;
    }
  }
  MxPstMesh::vertex* S = b.CreateVertex(GxVector3(0, 0, -R));
  MxPstMesh::vertex* next = nullptr;
  // Runs backwards so that the fan faces down. Its ring is the last one of the bands, at phi = kPi
  // - dphi but computed by another formula; the builder has to merge the two for the sphere to
  // close.
  for (long j = n; j >= 0; --j) {
    const double th = wrapped(j, n, dth);
    MxPstMesh::vertex* w = b.FindOrCreateVertex(
        GxVector3(-R * std::sin(dphi) * std::sin(th), R * std::cos(th) * std::sin(dphi), R * std::cos(kPi - dphi)));
    if (j < n) b.CreateFace(S, next, w, 1);
    next = w;
  }
}

void MxAlgCreateMeshSolidStd::Cylinder(MxPstMesh& mesh, double r1, double r2, double h, long n, long k, long q) {
  if (n < 1 || k < 1 || q < 1) return;
  MxAlgHelperMeshBuilder b(mesh);
  const double dth = (2 * kPi) / double(n);
  // top swaps the last two corners, so the normal points up instead of down. In the innermost ring
  // rho is 0, ip and in are the same centre vertex, and one triangle per sector is left out: n =
  // 8, q = 3 gives 8 + 16 + 16 = 40. The angle runs opposite to that of the side, so with n = 4
  // point 1 here meets point 3 there.
  auto disc = [&](double r, double z, bool top, long grp) {
    const double dr = r / double(q);
    double rho = 0;
    for (long ring = 0; ring < q; ++ring) {
      const double rho2 = rho + dr;
      MxPstMesh::vertex *op = nullptr, *ip = nullptr;
      for (long j = 0; j <= n; ++j) {
        const double th = wrapped(j, n, dth);
        MxPstMesh::vertex* o = b.FindOrCreateVertex(GxVector3(rho2 * std::sin(th), rho2 * std::cos(th), z));
        MxPstMesh::vertex* in = b.FindOrCreateVertex(GxVector3(rho * std::sin(th), rho * std::cos(th), z));
        if (j >= 1) {
          if (!top) {
            if (ip != in) b.CreateFace(op, in, ip, grp);
            b.CreateFace(o, in, op, grp);
          } else {
            if (ip != in) b.CreateFace(op, ip, in, grp);
            b.CreateFace(o, op, in, grp);
          }
        }
        op = o;
        ip = in;
      }
      rho = rho2;
    }
  };
  if (r1 != 0.0) disc(r1, 0.0, false, 1);
  const double dr = (r2 - r1) / double(k), dz = h / double(k);
  for (long i = 0; i <= n - 1; ++i) {
    const double ta = double(i) * dth, tb = double(i + 1) * dth;
    double z = 0, rho = r1;
    MxPstMesh::vertex *ap = nullptr, *bp = nullptr;
    for (long j = 0; j <= k; ++j) {
      MxPstMesh::vertex* A = b.FindOrCreateVertex(GxVector3(-rho * std::sin(ta), rho * std::cos(ta), z));
      MxPstMesh::vertex* B = b.FindOrCreateVertex(GxVector3(-rho * std::sin(tb), rho * std::cos(tb), z));
      if (j >= 1) {
        b.CreateFace(ap, bp, B, 2);
        // Where the radius has run down to 0, A and B are one vertex and this triangle would have
        // no area.
        if (A != B) b.CreateFace(A, ap, B, 2);
      }
      ap = A;
      bp = B;
      z += dz;
      rho += dr;
    }
  }
  if (r2 != 0.0) disc(r2, h, true, 3);
}

void MxAlgCreateMeshSolidStd::Torus(MxPstMesh& mesh, double R, double r, long n, long m) {
  if (n < 1 || m < 1) return;
  MxAlgHelperMeshBuilder b(mesh);
  // phi goes round the axis, th round the tube. Index n or m lands on a full turn, not on 0, so
  // closing relies on the builder merging both positions.
  auto P = [&](long i, long j) {
    const double phi = double(i + i) * kPi / double(n), th = double(j + j) * kPi / double(m);
    return GxVector3((std::cos(th) * r + R) * std::cos(phi), -(std::cos(th) * r + R) * std::sin(phi),
                     std::sin(th) * r);
  };
  for (long i = 0; i < n; ++i)
    for (long j = 0; j < m; ++j) {
      MxPstMesh::vertex* A = b.FindOrCreateVertex(P(i, j));
      MxPstMesh::vertex* B = b.FindOrCreateVertex(P(i + 1, j));
      MxPstMesh::vertex* C = b.FindOrCreateVertex(P(i + 1, j + 1));
      MxPstMesh::vertex* D = b.FindOrCreateVertex(P(i, j + 1));
      b.CreateFace(A, C, B, 1);
      b.CreateFace(A, D, C, 1);
    }
}

void MxAlgCreateMeshSolidStd::Cube(MxPstMesh& mesh, double sx, double sy, double sz, long nx, long ny, long nz) {
  if (nx < 1 || ny < 1 || nz < 1) return;
  MxAlgHelperMeshBuilder b(mesh);
  // The ratio is formed first, so i = nx gives exactly sx / 2, the value of xp, and the sides meet
  // at identical positions. With sx = 2 and nx = 4 the positions are -1, -0.5, 0, 0.5, 1.
  auto X = [&](long i) { return (double(i) / double(nx)) * sx - sx / 2; };
  auto Y = [&](long j) { return (double(j) / double(ny)) * sy - sy / 2; };
  auto Z = [&](long k) { return (double(k) / double(nz)) * sz - sz / 2; };
  // The corners r, s, t, u go round the cell in order; pos = false reverses both triangles, for
  // the sides at the lower coordinates.
  auto cell = [&](const GxVector3& r, const GxVector3& s, const GxVector3& t, const GxVector3& u, bool pos, long g) {
    MxPstMesh::vertex* vr = b.FindOrCreateVertex(r);
    MxPstMesh::vertex* vs = b.FindOrCreateVertex(s);
    MxPstMesh::vertex* vt = b.FindOrCreateVertex(t);
    MxPstMesh::vertex* vu = b.FindOrCreateVertex(u);
    if (pos) {
      b.CreateFace(vr, vs, vt, g);
      b.CreateFace(vr, vt, vu, g);
    } else {
      b.CreateFace(vr, vt, vs, g);
      b.CreateFace(vr, vu, vt, g);
    }
  };
  const double zp = sz / 2, zm = sz * (-0.5), xp = sx / 2, xm = sx * (-0.5), yp = sy / 2, ym = sy * (-0.5);
  for (int side = 0; side < 2; ++side) {
    const double z = side == 0 ? zp : zm;
    for (long i = 0; i < nx; ++i)
      for (long j = 0; j < ny; ++j)
        cell(GxVector3(X(i), Y(j), z), GxVector3(X(i + 1), Y(j), z), GxVector3(X(i + 1), Y(j + 1), z),
             GxVector3(X(i), Y(j + 1), z), side == 0, side == 0 ? 1 : 2);
  }
  for (int side = 0; side < 2; ++side) {
    const double x = side == 0 ? xp : xm;
    for (long i = 0; i < ny; ++i)
      for (long j = 0; j < nz; ++j)
        cell(GxVector3(x, Y(i), Z(j)), GxVector3(x, Y(i + 1), Z(j)), GxVector3(x, Y(i + 1), Z(j + 1)),
             GxVector3(x, Y(i), Z(j + 1)), side == 0, side == 0 ? 3 : 4);
  }
  // The step from r to s runs along z here, because z cross x is +y; stepping along x first would
  // turn both sides inwards.
  for (int side = 0; side < 2; ++side) {
    const double y = side == 0 ? yp : ym;
    for (long i = 0; i < nz; ++i)
      for (long j = 0; j < nx; ++j)
        cell(GxVector3(X(j), y, Z(i)), GxVector3(X(j), y, Z(i + 1)), GxVector3(X(j + 1), y, Z(i + 1)),
             GxVector3(X(j + 1), y, Z(i)), side == 0, side == 0 ? 5 : 6);
  }
}

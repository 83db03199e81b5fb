/*
 * Measures a mesh in single passes over its vertices, edges or faces, adding one term per element
 * and writing results through the caller's references. The methods share no state and can be
 * called in any order. Signs follow the stored vertex order, so signed areas and volumes need
 * edges or faces that turn consistently.
 */
#include "alg/mxalginfo.h"

#include <cmath>

#include "gxmatrixnxm.h"

// An empty mesh leaves min at InfiniPlus and max at InfiniMoins.
void MxAlgInfo::GetBBox(const MxPstMesh& mesh, GxVector3& min, GxVector3& max) {
  min = GxVector3::InfiniPlus(3);
  max = GxVector3::InfiniMoins(3);
  for (auto it = mesh.GetIterVertex(); !it.End(); ++it) {
    const GxVector3& p = (*it)->coo;
    for (int i = 0; i < 3; ++i) {
      if (p[i] < min[i]) min[i] = p[i];
      if (p[i] > max[i]) max[i] = p[i];
    }
  }
}

// Projects on the unit axis, so min and max are lengths; axis must not be zero. vMin and vMax may
// be null and are not written for an empty mesh.
void MxAlgInfo::GetAxeMinMax(const MxPstMesh& mesh, const GxVector3& axis, double& min, double& max,
                             MxPstMesh::vertex** vMin, MxPstMesh::vertex** vMax) {
  min = GxGetInfini();
  max = -GxGetInfini();
  GxVector3 u = axis;
  u /= u.Length();
  for (auto it = mesh.GetIterVertex(); !it.End(); ++it) {
    const double d = mxDot(u, (*it)->coo);
    // The slack lets ties through, so of several vertices at the same height the last one visited
    // is returned.
    if (d <= min + dGxZero) {
      min = d;
      if (vMin) *vMin = *it;
    }
    if (d >= max - dGxZero) {
      max = d;
      if (vMax) *vMax = *it;
    }
  }
}

void MxAlgInfo::GetLengthAndArea(const MxPstMesh& mesh, double& length, double& area) {
  length = 0;
  area = 0;
  for (auto it = mesh.GetIterEdge(); !it.End(); ++it) {
    const GxVector3& p0 = (*it)->v[0]->coo;
    const GxVector3& p1 = (*it)->v[1]->coo;
    length += (p1 - p0).Length();
    // Signed trapezoid between the edge and the X axis, ignoring z. The unit square (0,0), (0,1),
    // (1,1), (1,0) adds 0, 1, 0 and 0. The sum is an enclosed area only for closed contours.
    area += (p1[0] - p0[0]) * 0.5 * (p1[1] + p0[1]);
  }
}

void MxAlgInfo::GetAreaAndVolume(const MxPstMesh& mesh, double& area, double& volume) {
  area = 0;
  volume = 0;
  for (auto it = mesh.GetIterFace(); !it.End(); ++it) {
    const GxVector3& p0 = (*it)->v[0]->coo;
    const GxVector3& p1 = (*it)->v[1]->coo;
    const GxVector3& p2 = (*it)->v[2]->coo;
    const GxVector3 a = p1 - p0, b = p2 - p0, c = p2 - p1;
    // Since c = b - a, this product is twice a x b; a quarter of it is the normal with the
    // triangle's area as its length.
    const GxVector3 s = GxCross(a + b, c) / 4.0;
    area += s.Length();
    // Signed tetrahedron from the origin: corners (1,0,0), (0,1,0), (0,0,1) give s = (0.5, 0.5,
    // 0.5) and 1/6. Parts outside the solid cancel only if the faces close.
    volume += mxDot(p0, s) / 3.0;
  }
}


// Volume integrals through the divergence theorem: projection integrals over each triangle's
// edges, then face integrals, accumulated per face (polyhedral mass properties).
void MxAlgInfo::GetMassProperties(const MxPstMesh& mesh, double density, MassProperties& out) {
  double area = 0, T0 = 0, T1[3] = {0, 0, 0}, T2[3] = {0, 0, 0}, TP[3] = {0, 0, 0};
  for (auto it = mesh.GetIterFace(); !it.End(); ++it) {
    const GxVector3 p[3] = {(*it)->v[0]->coo, (*it)->v[1]->coo, (*it)->v[2]->coo};
    const GxVector3 s = GxCross((p[1] - p[0]) + (p[2] - p[0]), p[2] - p[1]) / 4.0;
    area += s.Length();
    GxVector3 n = GxCross(p[1] - p[0], p[2] - p[1]);
    n /= n.Length();
    // Points of the face satisfy n . x + w = 0: a face at z = 2 looking up has w = -2.
    const double w = -mxDot(n, p[0]);
    int C;
    // Projects along the largest component of the unit normal, at least 0.577 in size, so the
    // divisions by n[C] stay moderate. A, B, C keep cyclic order, such as 2, 0, 1, which preserves
    // the turning sense.
    if (std::fabs(n[0]) > std::fabs(n[1]) && std::fabs(n[0]) > std::fabs(n[2]))
      C = 0;
    else
      C = std::fabs(n[1]) > std::fabs(n[2]) ? 1 : 2;
    const int A = (C + 1) % 3, B = (A + 1) % 3;

    double P1 = 0, Pa = 0, Pb = 0, Paa = 0, Pab = 0, Pbb = 0, Paaa = 0, Paab = 0, Pabb = 0, Pbbb = 0;
    // Green's theorem turns integrals over the projected triangle into sums over its sides. A
    // clockwise projection flips their sign, but n[C] is negative then too, and dividing by it
    // restores the sign.
    for (int i = 0; i < 3; ++i) {
      const double a0 = p[i][A], b0 = p[i][B], a1 = p[(i + 1) % 3][A], b1 = p[(i + 1) % 3][B];
      const double da = a1 - a0, db = b1 - b0;
      const double a0_2 = a0 * a0, a0_3 = a0_2 * a0, a0_4 = a0_3 * a0;
      const double b0_2 = b0 * b0, b0_3 = b0_2 * b0, b0_4 = b0_3 * b0;
      const double a1_2 = a1 * a1, a1_3 = a1_2 * a1;
      const double b1_2 = b1 * b1, b1_3 = b1_2 * b1;
      const double C1 = a1 + a0;
      const double Ca = a1 * C1 + a0_2, Caa = a1 * Ca + a0_3, Caaa = a1 * Caa + a0_4;
      const double Cb = b1 * (b1 + b0) + b0_2, Cbb = b1 * Cb + b0_3, Cbbb = b1 * Cbb + b0_4;
      const double Cab = 3 * a1_2 + 2 * a1 * a0 + a0_2, Kab = a1_2 + 2 * a1 * a0 + 3 * a0_2;
      const double Caab = a0 * Cab + 4 * a1_3, Kaab = a1 * Kab + 4 * a0_3;
      const double Cabb = 4 * b1_3 + 3 * b1_2 * b0 + 2 * b1 * b0_2 + b0_3;
      const double Kabb = b1_3 + 2 * b1_2 * b0 + 3 * b1 * b0_2 + 4 * b0_3;
      P1 += db * C1;
      Pa += db * Ca;
      Paa += db * Caa;
      Paaa += db * Caaa;
      Pb += da * Cb;
      Pbb += da * Cbb;
      Pbbb += da * Cbbb;
      Pab += db * (b1 * Cab + b0 * Kab);
      Paab += db * (b1 * Caab + b0 * Kaab);
      Pabb += da * (a1 * Cabb + a0 * Kabb);
    }
    P1 /= 2.0;
    Pa /= 6.0;
    Paa /= 12.0;
    Paaa /= 20.0;
    Pb /= -6.0;
    Pbb /= -12.0;
    Pbbb /= -20.0;
    Pab /= 24.0;
    Paab /= 60.0;
    Pabb /= -60.0;

    const double k1 = 1 / n[C], k2 = k1 * k1, k3 = k2 * k1, k4 = k3 * k1;
    const double na = n[A], nb = n[B], nc = n[C];
    const double Fa = k1 * Pa, Fb = k1 * Pb;
    // On the face, c = -(na a + nb b + w) / nc, so integrals containing c are built from those in
    // a and b.
    const double Fc = -k2 * (na * Pa + nb * Pb + w * P1);
    const double Faa = k1 * Paa, Fbb = k1 * Pbb;
    const double Fcc = k3 * (na * na * Paa + 2 * na * nb * Pab + nb * nb * Pbb + w * (2 * (na * Pa + nb * Pb) + w * P1));
    const double Faaa = k1 * Paaa, Fbbb = k1 * Pbbb;
    const double Fccc = -k4 * (na * na * na * Paaa + 3 * na * na * nb * Paab + 3 * na * nb * nb * Pabb +
                               nb * nb * nb * Pbbb + 3 * w * (na * na * Paa + 2 * na * nb * Pab + nb * nb * Pbb) +
                               w * w * (3 * (na * Pa + nb * Pb) + w * P1));
    const double Faab = k1 * Paab, Fbbc = -k2 * (na * Pabb + nb * Pbbb + w * Pbb);
    const double Fcca = k3 * (na * na * Paaa + 2 * na * nb * Paab + nb * nb * Pabb +
                              w * (2 * (na * Paa + nb * Pab) + w * Pa));

    // The field (x, 0, 0) has divergence 1, so its flux is the volume; the conditions find which
    // renamed axis is x.
    T0 += n[0] * (A == 0 ? Fa : (B == 0 ? Fb : Fc));
    T1[A] += na * Faa;
    T1[B] += nb * Fbb;
    T1[C] += nc * Fcc;
    T2[A] += na * Faaa;
    T2[B] += nb * Fbbb;
    T2[C] += nc * Fccc;
    TP[A] += na * Faab;
    TP[B] += nb * Fbbc;
    TP[C] += nc * Fcca;
  }
  for (int i = 0; i < 3; ++i) {
    T1[i] /= 2;
    T2[i] /= 3;
    TP[i] /= 2;
  }
  out.density = density;
  out.mass = density * T0;
  out.volume = T0;
  out.area = area;
  // Needs a closed mesh of non-zero volume. If all faces turn inwards, T0 and T1 change sign
  // together and the centre still holds.
  out.center = GxVector3(T1[0] / T0, T1[1] / T0, T1[2] / T0);
  double* I = out.inertia;
  I[0] = density * (T2[1] + T2[2]);
  I[4] = density * (T2[2] + T2[0]);
  I[8] = density * (T2[0] + T2[1]);
  I[1] = I[3] = -density * TP[0];
  I[5] = I[7] = -density * TP[1];
  I[2] = I[6] = -density * TP[2];
  const GxVector3& c = out.center;
  const double m = out.mass;
  double* J = out.inertiaCenter;
  // Parallel axis theorem: with mass 2 and centre (3, 0, 0), J[4] and J[8] drop by 18 and J[0]
  // stays. Products are stored negated, hence the plus signs below.
  J[0] = I[0] - m * (c[1] * c[1] + c[2] * c[2]);
  J[4] = I[4] - m * (c[2] * c[2] + c[0] * c[0]);
  J[8] = I[8] - m * (c[0] * c[0] + c[1] * c[1]);
  J[1] = J[3] = I[1] + m * c[0] * c[1];
  J[5] = J[7] = I[5] + m * c[1] * c[2];
  J[2] = J[6] = I[2] + m * c[2] * c[0];
  // The solver's success flag is not examined: the record holds what the solver left.
  GxMatrixNxM vectors;
  GxVectorN values;
  GxMatrixNxM(3, 3, J).Jacobi(vectors, values);
  // Results of another size are not copied; the principal fields then keep what the caller had in
  // them.
  if (vectors.GetDimN() == 3 && vectors.GetDimM() == 3 && values.GetDim() == 3) {
    vectors.CopyTo(out.principalAxes);
    for (int i = 0; i < 3; ++i) out.principalMoments[i] = values[i];
  }
}

// Builders of elementary surfaces, each returned as a new B-rep object holding a one-face solid
// on the surface: the bilinear patch (made by the kernel) and the cone or cylinder, sphere,
// torus, surface of revolution, ellipsoid, hyperboloid, paraboloid and ruled surface (made by
// the NURBS library). Angles are radians here and reach the library in degrees; the small
// options are passed through to it. Each returns 1 with the new object in out (owned by the
// caller), or 0 after a BrepError report with out untouched.
#pragma once

class CContour;
class CObBrep;
class GxVector3;
struct curve;
struct stacks;

// The patch P(0,0) = c1, P(1,0) = c2, P(0,1) = c3, P(1,1) = c4.
int BrepCreateBilinearSurface(const GxVector3& c1, const GxVector3& c2, const GxVector3& c3, const GxVector3& c4,
                              CObBrep** out);
// A piece of cone about the axis first × second through origin: radius0 at the base, radius1 at
// height, from angle0 to angle1 measured from the first direction (the cylinder: equal radii).
int BrepCreateCone(const GxVector3& origin, const GxVector3& first, const GxVector3& second, double radius0,
                   double radius1, double angle0, double angle1, double height, short option1, short option2,
                   CObBrep** out);
// A piece of sphere: latitude angle0 .. angle1 (0 .. pi from the south pole), longitude
// 0 .. revolution.
int BrepCreateSphere(const GxVector3& centre, double radius, double angle0, double angle1, double revolution,
                     short option1, short option2, CObBrep** out);
// A piece of torus about the axis centre -> axis point; the reference point gives angle 0 and
// the distance of the tube's centre line from the axis; radius is the tube's.
int BrepCreateTorus(const GxVector3& centre, const GxVector3& axis, const GxVector3& reference, double radius,
                    double angle0, double angle1, double revolution, short option1, short option2, CObBrep** out);
// The contour turned by angle about the line axis1 -> axis2.
int BrepCreateRevolution(CContour* profile, const GxVector3& axis1, const GxVector3& axis2, double angle,
                         short option, CObBrep** out);
// A piece of ellipsoid of semi-axes x, y, z along the world axes, centred on centre.
int BrepCreateEllipsoid(GxVector3 centre, double x, double y, double z, double angle0, double angle1,
                        double revolution, short option1, short option2, CObBrep** out);
// x²/a² + y²/b² − z²/c² = 1 for |z| <= h, turned by angle about z, centred on centre.
int BrepCreateHyperboloid(const GxVector3& centre, double a, double b, double c, double h, double angle,
                          short option, CObBrep** out);
// z = x²/a² + y²/b² up to height h, turned by angle about z, moved by centre.
int BrepCreateParaboloid(const GxVector3& centre, double a, double b, double h, double angle, short option,
                         CObBrep** out);
// The ruled surface between the two curves (v = 0 and v = 1); with useRuled the plain ruling,
// else the library's ruling on the caller's stack.
int BrepCreateRuledSurface(curve* curve1, curve* curve2, short option, int useRuled, stacks* stack, CObBrep** out);

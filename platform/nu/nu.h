// The NURBS library: curve and surface records on work stacks and the functions that build,
// change, fit and tessellate them. Constructions return a short status, 0 for success and 1 for
// failure (N_toocdc: anything but 0 is a failure). Counts passed in are last indices
// (count − 1). Angles are in degrees.
//
// Work stacks: N_inurbs opens one, N_enurbs closes it and everything made on it goes. Every
// record a function fills (a `curve` or `surface` emptied by U_inicur / U_inisur) takes its
// arrays from the stack passed to that function.
#pragma once

#include <cfloat>

// A point with no z holds this z; a control point with no weight holds this w.
constexpr double NU_NOZ = DBL_MAX;
constexpr double NU_NOW = -DBL_MAX;

struct point {
  double x, y, z;
};

// A control point in weighted form (w·X, w·Y, w·Z, w).
struct cpoint {
  double x, y, z, w;
};

// Control polygon: points 0..n. `room` is the number of points the array holds.
struct cpolygon {
  long n;
  cpoint* Pw;
  long room;
};

// Knot vector: knots 0..m. `room` is the number of knots the array holds.
struct knotvector {
  long m;
  double* U;
  long room;
};

struct curve {
  cpolygon* pol;
  short p;
  knotvector* knt;
};

// Control net: row i holds points (i, 0..m), i = 0..n.
struct cnet {
  long n, m;
  cpoint** Pw;
  long nroom, mroom;
};

struct surface {
  cnet* net;
  short p, q;
  knotvector* knu;
  knotvector* knv;
};

struct minmaxbox {
  double xmin, xmax, ymin, ymax, zmin, zmax;
};

// A rigid or affine transform of points: p' = a·(x, y, z, 1) (rows 0..2 used).
struct rmatrix {
  double a[4][4];
};

// A scalar B-spline function: values c[0..n], degree p, knots.
struct cfun {
  long n;
  double* c;
  short p;
  knotvector* knt;
};

struct stacks {
  void* impl = nullptr;
};

// Work stacks.
short N_inurbs(stacks* S);
void N_enurbs(stacks* S);

// Allocation on a stack; null on failure. A last index of −1 gives an empty, non-null array.
curve* S_getcur(long n, short p, long m, stacks* S);
surface* S_getsur(long n, long m, short p, short q, long mu, long mv, stacks* S);
knotvector* S_getknt(long m, stacks* S);
point** S_getp2d(long n, long m, stacks* S);
double* S_getr1d(long n, stacks* S);
double** S_getr2d(long n, long m, stacks* S);
long* S_geti2d(long n, stacks* S);
curve** S_getcua(long n, stacks* S);
curve*** S_getcub(long n, stacks* S);
curve**** S_getcuc(long n, stacks* S);

// Records.
void U_inicur(curve* C);
void U_inisur(surface* S);
// Copies src into dst: into dst's own arrays when they have room, else into new arrays on S
// (S may be null when dst has room).
short U_curcop(const curve* src, curve* dst, stacks* S);
short U_surcop(const surface* src, surface* dst, stacks* S);
void U_curbre(const curve* C, long* n, cpoint** Pw, short* p, long* m, double** U);
void U_kntbre(const knotvector* K, long* m, double** U);
cpolygon* U_curpol(const curve* C);
short U_curdeg(const curve* C);
// 1 when the curve's ends meet.
int U_iscurc(const curve* C);
// 1 when every control point lies within tol of the chord of the end points.
int U_iscurl(const curve* C, double tol);
// 1 when a weight differs from 1.
int U_iscurr(const curve* C);
// 1 when a control point has a z.
int U_iscur3(const curve* C);
// Drops z: every control point gets z = NU_NOZ.
void U_cur3t2(curve* C);
// Gives a curve without z a z of 0 (control points that have a z keep it).
void U_cur2t3(curve* C);
short U_getcfn(cfun* f, long n, short p, long m, stacks* S);
// Exchanges the u and v directions of the surface in place (n and m, p and q, the knot vectors).
short U_swapuv(surface* S, stacks* st);

// Geometry.
void G_vecmak(double x, double y, double z, point* P);
// The distance from Q to the segment A B (to A when A and B coincide); 1 when a value is not a
// number.
short G_disqab(const point* Q, const point* A, const point* B, double* d);
// The cosine of the angle between the vectors a and b; 1 when either has no length.
short G_veccos(const point* a, const point* b, double* c);
// The x, y, z of a control point as they are (weighted).
void A_getpoi(const cpoint* Pw, point* P);
// The cartesian point of a control point (divided by its weight; z = 0 when it has none).
void A_euclid(const cpoint* Pw, point* P);
void M_inirma(rmatrix* T);
// The rigid transform taking frame 1 (origin o1, axes x1, y1, z1) to frame 2.
short G_traort(const point* o1, const point* x1, const point* y1, const point* z1, const point* o2,
               const point* x2, const point* y2, const point* z2, rmatrix* T);
short N_curbox(const curve* C, minmaxbox* box);
// Scales the curve about o by (sx, sy, sz).
short N_cursca(curve* C, const point* o, double sx, double sy, double sz);
short N_curtra(curve* C, const rmatrix* T);
// Moves the surface by d.
short N_surtrl(surface* S, const point* d);
short N_surtra(surface* S, const rmatrix* T);
// The image of P under T (out may be P).
void A_trapoi(const point* P, const rmatrix* T, point* out);
// out = A·B (apply B, then A); out may be A or B.
void M_rmamul(const rmatrix* A, const rmatrix* B, rmatrix* out);
// Parameter ranges of a curve and a surface.
short U_curpar(const curve* C, double* t0, double* t1);
short U_surpar(const surface* S, double* u0, double* u1, double* v0, double* v1);
// The point at t; side 1 takes the span starting at t, 2 the span ending at t (the two agree
// unless the curve breaks there). Parameters outside the range fail.
short N_curevn(const curve* C, double t, short side, point* P);
short N_surevn(const surface* S, double u, double v, short uside, short vside, point* P);
// out = C traversed the other way over the same range, on S (out may be C).
short N_currev(const curve* C, curve* out, stacks* S);

// Elementary surfaces. option1 / option2 are passed through by the builders; angles in degrees.
// Cone piece: base centre o, x the first direction (angle 0), y the second; the axis is x × y;
// radius r0 at the base and r1 at height h; angles a0..a1 about the axis from x.
short N_cmsccp(const point* o, const point* x, const point* y, double r0, double r1, double a0,
               double a1, double h, short option1, short option2, surface* S, stacks* st);
// Sphere piece about centre c: latitude a0..a1 (0 at the south pole, 180 at the north, the axis
// is z), longitude 0..rev from the x axis.
short N_cmssph(const point* c, double r, double a0, double a1, double rev, short option1,
               short option2, surface* S, stacks* st);
// Torus piece: axis from c through a; the tube's centre circle passes through the reference
// point p, which gives the direction of angle 0 and the main radius; tube radius r; tube angles
// a0..a1 (0 outermost, 90 towards a); 0..rev about the axis (u), the tube angle is v.
short N_cmstor(const point* c, const point* a, const point* p, double r, double a0, double a1,
               double rev, short option1, short option2, surface* S, stacks* st);
// Surface of revolution of C about the line p1 → p2 through angle (right-handed about p1 → p2);
// u runs about the axis, v along C.
short N_cmsrev(const curve* C, const point* p1, const point* p2, double angle, short option,
               surface* S, stacks* st);
// Ellipsoid piece about the origin with semi-axes a, b, c (x, y, z); angles as for the sphere.
short N_cmsell(double a, double b, double c, double a0, double a1, double rev, short option1,
               short option2, surface* S, stacks* st);
// Hyperboloid of one sheet x²/a² + y²/b² − z²/c² = 1 for z in [−h, h], 0..angle about z.
short N_cmshyp(double a, double b, double c, double h, double angle, short option, surface* S,
               stacks* st);
// Paraboloid z = x²/a² + y²/b² up to height h, 0..angle about z.
short N_cmspar(double a, double b, double h, double angle, short option, surface* S, stacks* st);
// Ruled surface between C1 (v = 0) and C2 (v = 1), the curves made compatible first (N_toocco).
short N_cmsrul(const curve* C1, const curve* C2, short option, surface* S, stacks* st);
short N_cmsrls(const curve* C1, const curve* C2, short option, surface* S, stacks* caller,
               stacks* own);

// Surfaces from curves and grids.
// IGES entity 128: control points P[0..K1][0..K2] (cartesian) with weights W, degrees M1, M2,
// knots of K1 + M1 + 2 and K2 + M2 + 2 values, parameter ranges u0..u1, v0..v1.
short N_igs128(long K1, long K2, short M1, short M2, const double* knotsU, const double* knotsV,
               double** W, point** P, double u0, double u1, double v0, double v1, surface* S,
               stacks* st);
// Skinning: the surface through the sections 0..n (u along them, v across). N_ascsbc puts
// section k at v = params[k] with the knots K and degree p across when both are given (the
// parameters at which the sections meet the rails; the edges u = start and u = end are then bent
// onto rails[0] and rails[1] when those run over the same range through the sections' ends),
// else at chord-length parameters with degree min(p, n); out1 and out2 get 0. N_ascase uses chord-length parameters and degree min(d2, n).
short N_ascsbc(curve** sections, long n, surface** none, short flag, short* out1, short* out2,
               curve** rails, short p, double t, short k, const double* params, knotvector* K,
               surface* S, stacks* caller, stacks* own);
short N_ascase(curve** sections, long n, short flagA, short flagB, short d1, short d2, double t1,
               double t2, short k, surface* S, stacks* caller, stacks* own);
// The section moved along the trajectory without turning (u along the section, v along the
// trajectory): S(u, v) = section(u) + trajectory(v) − trajectory(start).
short N_asctsw(const curve* trajectory, const curve* section, surface* S, stacks* st);
// Bilinearly blended Coons patch of the sides P(u, 0), P(u, 1) (c12) and P(0, v), P(1, v) (c34);
// the sides must meet at the corners.
short N_ascblc(curve** c12, curve** c34, surface* S, stacks* caller, stacks* own);
// Gordon surface of a network of polynomial curves: A[0..nA] run in u and sit at v = paramsA,
// B[0..nB] run in v and sit at u = paramsB; the A curves span paramsB's range and the B curves
// paramsA's. The curves are made compatible (N_tooacc) by the caller or here.
short N_ascgor(curve** A, const double* paramsA, long nA, curve** B, const double* paramsB,
               long nB, short s1, short s2, short s3, short s4, short flag, surface* S,
               stacks* st1, stacks* st2);
// Compatible curves (as N_toocco) for a curve network; tol >= 0.
short N_tooacc(curve** curves, long n, double tol, stacks* st);
// Surface near the grid Q[0..n][0..m] within tol: lowest degree min(c, d), continuity order e.
short N_fitsae(point** Q, long n, long m, short a, short b, short c, short d, double tol,
               short e, short f, surface* S, stacks* st);
// Least-squares surface of (nu + 1) x (nv + 1) control points and degrees du, dv over the grid.
short N_fitgsa(point** Q, long n, long m, long nu, long nv, short du, short dv, short g,
               surface* S, stacks* st);
// The surface extended by the length d beyond an edge: a = 1 in u, 2 in v; b = 1 at the start,
// 2 at the end; continuity order c (at most 3).
short N_surxsd(const surface* S, double d, short a, short b, short c, surface* out, stacks* st1,
               stacks* st2);
// Checks a surface record; 0 when it is sound. label names the caller in messages.
short E_surinp(const surface* S, const char* label);

// Curve tools.
// Brings the curves 0..n in place to one degree, the parameter range of the first and one knot
// vector, without changing their shapes.
short N_toocco(curve** curves, long n, stacks* st);
// A non-rational curve within tol of C, of degree a or more (a copy when C is not rational).
short N_appgca(const curve* C, double tol, short a, short b, short c, curve* out, stacks* st);
// The scalar function of degree p through values[0..n] at the increasing params[0..n]; f comes
// from U_getcfn(f, n, p, n + p + 1).
short N_fitgfu(const double* values, long n, short p, const double* params, cfun* f);
// out = C∘f for an increasing function f of degree 1 whose values lie in C's range: the curve
// over [f's first value, f's last] on f's parameter range. out may be C.
short N_gprcrp(const curve* C, const cfun* f, curve* out, stacks* st1, stacks* st2);
short N_asccpg(curve** A1, curve** A2, long n1, long n2, double** a, double** b, short two,
               double** c, double** d, stacks* st1, stacks* st2);
// Curve through (b != 1, or tol <= 0) or near (b = 1: within tol, continuity order option1) the
// points Q[0..n]; repeated neighbours count once.
short N_fitcae(const point* Q, long n, short a, short b, short option1, double tol, short option2,
               curve* C, stacks* st);
// Least-squares curve of ncp + 1 control points (ncp <= n) and degree min(option, ncp), its ends
// on the first and last points.
short N_fitgca(const point* Q, long n, long ncp, short option, short b, curve* C, stacks* st);
// Curve through the points with the tangent directions vectors[0..n] (a zero vector leaves the
// direction free).
short N_fitcca(const point* Q, long n, const point* vectors, short a, short option, double tol,
               curve* C, stacks* st);
// Splits the curve into Bezier pieces (*pieces)[0..*last].
short N_toocdc(const curve* C, curve*** pieces, long* last, stacks* st);

// The part of C between t0 and t1 (inside its range, t0 < t1) on `result`; `work` holds nothing
// that outlives the call.
short N_toocsg(const curve* C, double t0, double t1, curve* out, stacks* work, stacks* result);
// Maps the knots of C linearly onto the range [a, b] (a < b); the shape is kept.
short U_curkts(curve* C, double a, double b);
// The straight line from P0 to P1 as a degree-1 curve over [0, 1].
short N_igs110(const point* P0, const point* P1, curve* C, stacks* st);
// The exact elliptic arc c + a cos(t) x + b sin(t) y for t from a0 to a1 (degrees, a0 < a1, at
// most a full turn): 1 to 4 equal rational quadratic sectors (one per quarter turn or less), one
// knot span each, knots 0..sectors.
short N_conell(const point* c, const point* x, const point* y, double a, double b, double a0, double a1, curve* C,
               stacks* st);
// A polynomial curve within tol of the circular arc of radius r (angles in degrees as above).
short N_appcir(const point* c, const point* x, const point* y, double r, double a0, double a1, double tol,
               curve* C, stacks* st);
// IGES 104: the conic A x² + B x y + C y² + D x + E y + F = 0 at height zt in standard position
// (an ellipse or hyperbola centred at the origin on the axes, a parabola with its vertex at the
// origin on an axis) from (x1, y1) to (x2, y2), an ellipse counter-clockwise: exact, rational
// where needed. Conics in any other position fail.
short N_igs104(double A, double B, double C, double D, double E, double F, double zt, double x1, double y1,
               double x2, double y2, curve* K, stacks* st);
// The point and first derivative of C at t (side as for N_curevn).
short N_curder(const curve* C, double t, short side, point* P, point* D);
// A point function for N_apppca: 0 and the point at s, or non-zero when it has none.
using nu_pointfn = short (*)(void* context, double s, point* P);
// A polynomial curve over [s0, s1] within tol of the points f(s), with the same parameter s.
short N_apppca(nu_pointfn f, void* context, double s0, double s1, double tol, curve* C, stacks* st);
// Joins the curves 0..n, each starting within tol of the end of the one before, into one curve.
short N_igs102(curve** curves, long n, double tol, curve* C, stacks* st);

// Tessellation of a trimmed surface: the outer loop (*outer)[0..outerLast] and the holes
// (*holes)[which][g][0..holeSizes[g]], g = 0..holeLast, all curves in the parameter plane; the
// result is the points (u[i], v[i]), i < *npts, and the polygons (*polys)[k][0..sizes[k] − 1],
// k = 0..*polyLast, of point indices. The polygons are convex, with no three corners in a line,
// and cover the region inside the
// outer loop and outside the holes (either way round) within chordTol in space; the curves of a
// loop must meet within paramTol (relative to the parameter domain).
short N_tessur(const surface* S, curve*** outer, curve**** holes, long which, long outerLast,
               long holeLast, const long* holeSizes, double chordTol, double edgeTol,
               double paramTol, double** u, double** v, long* npts, long*** polys, long** sizes,
               long* polyLast, stacks* st);
// Polygons to triangles: corners (*first)[t], (*second)[t], (*third)[t], t = 0..*last.
short N_tesbat(long** polys, const long* sizes, long polyLast, long npts, long** first,
               long** second, long** third, long* last, stacks* st);

// Surfaces of IGES entities and the tools their conversions need.
// IGES 118: the ruled surface between C1 (v = 0) and C2 (v = 1), made compatible, u over [0, 1].
short N_igs118(const curve* C1, const curve* C2, surface* S, stacks* st);
// IGES 120: the generatrix G turned about the line a0 → a1 (right-handed) from angle sa to ta
// (degrees, at most a full turn), G itself at angle 0: u along G with its knots, v the angle in
// degrees, exact (the sectors of N_conell, one knot span each, equal in angle).
short N_igs120(const point* a0, const point* a1, const curve* G, double sa, double ta, surface* S, stacks* st);
// IGES 122: the directrix D moved without turning until its start reaches L: u over [0, 1] along
// D (its knots mapped linearly), v over [0, 1].
short N_igs122(const curve* D, const point* L, surface* S, stacks* st);
// The iso-parametric curve of S: dir 1 the curve along u at v = t, dir 2 along v at u = t; exact.
short N_tooscx(const surface* S, double t, short dir, curve* C, stacks* st);
short U_surdeg(const surface* S, short* p, short* q);
// A surface within tol of the offset of S by d along its unit normal Su x Sv, of degree p and q
// or more (at least 2).
short N_apposs(const surface* S, double d, short p, short q, double tol, surface* out, stacks* st);
// IGES 106: the polyline through P[0..n] (repeated neighbours once), degree 1, knots by leg length.
short N_igs106(long n, const point* P, curve* C, stacks* st);
// IGES 112: N cubic segments over the break points T[0..N]; coefficients holds, per segment, A, B, C,
// D of x, then of y, then of z (the polynomial in t - T[i]). Exact, inner knots of multiplicity 3.
short N_igs112(long N, const double* T, const double* coefficients, curve* C, stacks* st);
// IGES 114: M x N bicubic patches over TU[0..M] x TV[0..N]; 48 coefficients per patch (i outer, j
// inner), 16 per coordinate, coefficient k + 4 l of s^k t^l. Exact, inner knots of multiplicity 3.
short N_igs114(long M, long N, const double* TU, const double* TV, const double* coefficients, surface* S,
               stacks* st);
// The curve / surface with the inner knots removed wherever it stays within tol of itself.
short N_toocra(const curve* C, double tol, curve* out, stacks* st);
short N_toosra(const surface* S, double tol, surface* out, stacks* st);

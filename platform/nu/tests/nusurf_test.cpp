/*
 * Checks elementary surfaces by their radii and areas, then the two steps that turn a surface into
 * triangles. N_tessur takes the surface, an outer loop and optional hole loops in the parameter
 * plane and returns points u, v with polygons over them; N_tesbat splits those polygons into
 * triangles whose corners index the same points. The tests evaluate the corners on the surface and
 * measure distance or area. Loops and polygon lists are passed with last indexes, so a loop of
 * four curves is announced as 3.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "nu/nu.h"
#include "nutest.h"

namespace {
using namespace nutest;

TEST(NuElementary, SpherePointsAndTessellatedArea) {
  Stack st;
  point c;
  G_vecmak(1, 2, 3, &c);
  surface s;
  U_inisur(&s);
  ASSERT_EQ(N_cmssph(&c, 2.0, 0, 180, 360, 2, 2, &s, &st.S), 0);
  for (double u : {0.0, 0.3, 0.77, 1.0})
    for (double v : {0.1, 0.5, 0.9}) {
      // The knot range is not assumed to be [0, 1], so the fraction is scaled to run from the
      // first knot to the last.
      const double uu = s.knu->U[0] + u * (s.knu->U[s.knu->m] - s.knu->U[0]);
      const double vv = s.knv->U[0] + v * (s.knv->U[s.knv->m] - s.knv->U[0]);
      const point p = Eval(&s, uu, vv);
      EXPECT_NEAR(std::hypot(p.x - 1, p.y - 2, p.z - 3), 2.0, 1e-9);
    }
  long coarse = 0, fine = 0;
  const double exact = 4 * kPi * 4;
  const double a1 = TessellatedArea(&s, 1e-2, &coarse, &st.S);
  const double a2 = TessellatedArea(&s, 1e-4, &fine, &st.S);
  // The corners lie on the sphere and the flat triangles cut beneath it, so the area approaches
  // 4·π·2² = 50.27 from below.
  EXPECT_LT(a1, exact);
  EXPECT_NEAR(a1, exact, exact * 0.02);
  EXPECT_NEAR(a2, exact, exact * 2e-4);
  EXPECT_GT(fine, coarse);
}

TEST(NuElementary, CylinderAndConePieces) {
  Stack st;
  point o, x, y;
  G_vecmak(0, 0, 0, &o);
  G_vecmak(1, 0, 0, &x);
  G_vecmak(0, 1, 0, &y);
  surface cyl;
  U_inisur(&cyl);
  ASSERT_EQ(N_cmsccp(&o, &x, &y, 3, 3, 0, 90, 5, 2, 1, &cyl, &st.S), 0);
  // The first u and last v give (3, 0, 5): u runs round the axis and v along it.
  const point p = Eval(&cyl, cyl.knu->U[0], cyl.knv->U[cyl.knv->m]);
  EXPECT_NEAR(p.x, 3, 1e-12);
  EXPECT_NEAR(p.z, 5, 1e-12);
  long tris = 0;
  EXPECT_NEAR(TessellatedArea(&cyl, 1e-5, &tris, &st.S), kPi / 2 * 3 * 5, 1e-3);
  // A cone from radius 2 to 0 over height 4: the top is the apex.
  surface cone;
  U_inisur(&cone);
  ASSERT_EQ(N_cmsccp(&o, &x, &y, 2, 0, 0, 360, 4, 2, 1, &cone, &st.S), 0);
  for (double f : {0.0, 0.5, 1.0}) {
    const double vv = cone.knv->U[0] + f * (cone.knv->U[cone.knv->m] - cone.knv->U[0]);
    const point q = Eval(&cone, cone.knu->U[0] + 0.3 * (cone.knu->U[cone.knu->m] - cone.knu->U[0]), vv);
    // The radius falls linearly with height, for example to 1 at z = 2. At f = 1 it is 0, so the
    // evaluation at the apex is covered as well.
    EXPECT_NEAR(std::hypot(q.x, q.y), 2 * (1 - q.z / 4), 1e-9);
  }
  // Refused shapes.
  surface bad;
  U_inisur(&bad);
  EXPECT_EQ(N_cmsccp(&o, &x, &x, 2, 2, 0, 90, 4, 2, 1, &bad, &st.S), 1);  // parallel directions
  // The three refusals are a latitude beyond 180, a latitude range of no extent (30 to 30) and a
  // turn of 0 degrees.
  EXPECT_EQ(N_cmssph(&o, 1, 0, 181, 360, 2, 2, &bad, &st.S), 1);
  EXPECT_EQ(N_cmssph(&o, 1, 30, 30, 360, 2, 2, &bad, &st.S), 1);
  EXPECT_EQ(N_cmssph(&o, 1, 0, 180, 0, 2, 2, &bad, &st.S), 1);
}

// The triangles of a naturally bounded surface stay within the chord tolerance of it: at their
// corners, edge middles and centres, measured by the distance to the shape. The saddle z = xy/4
// over [0, 4]² is straight along both parameter lines: only its twist bends the triangles.
TEST(NuTessellation, TrianglesStayWithinTheChordTolerance) {
  enum Kind { kSphere, kCylinder, kSaddle };
  struct Case {
    const char* name;
    Kind kind;
    double size, tol;
  };
  // The two spheres of radius 50 differ only in tolerance, so a step size that ignores the
  // tolerance would fail one of the bounds at the end.
  const Case cases[] = {{"sphere r 50 at 0.1", kSphere, 50, 0.1},
                        {"sphere r 50 at 0.01", kSphere, 50, 0.01},
                        {"sphere r 2 at 1e-3", kSphere, 2, 1e-3},
                        {"cylinder r 3 at 1e-3", kCylinder, 3, 1e-3},
                        {"saddle at 1e-3", kSaddle, 4, 1e-3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stack st;
    point o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0};
    surface s;
    U_inisur(&s);
    if (c.kind == kSaddle) {
      surface* r = S_getsur(1, 1, 1, 1, 3, 3, &st.S);
      ASSERT_NE(r, nullptr);
      // Homogeneous control points of weight 1 at x = 4i, y = 4j. Only the corner i = j = 1 is
      // raised, to z = 4, which makes the bilinear patch z = xy/4.
      for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) r->net->Pw[i][j] = {4.0 * i, 4.0 * j, 4.0 * i * j, 1};
      for (knotvector* k : {r->knu, r->knv}) {
        k->U[0] = k->U[1] = 0;
        k->U[2] = k->U[3] = 1;
      }
      // Copies the struct only: s shares its net and knot vectors with r, so both depend on st,
      // which lives until the end of this round.
      s = *r;
    } else {
      ASSERT_EQ(c.kind == kSphere ? N_cmssph(&o, c.size, 0, 180, 360, 2, 2, &s, &st.S)
                                  : N_cmsccp(&o, &x, &y, c.size, c.size, 0, 360, 5, 2, 1, &s, &st.S),
                0);
    }
    auto distance = [&](double px, double py, double pz) {
      switch (c.kind) {
        case kSphere: return std::fabs(std::sqrt(px * px + py * py + pz * pz) - c.size);
        case kCylinder: return std::fabs(std::hypot(px, py) - c.size);
        default:  // the height above the saddle times the cosine of its slope
          // The slopes of xy/4 are y/4 and x/4, hence the root. At (2, 2) it is √1.5 = 1.22, so a
          // vertical gap of 0.001 counts as about 0.0008.
          return std::fabs(pz - px * py / 4) / std::sqrt(1 + (px * px + py * py) / 16);
      }
    };
    curve*** holder = S_getcub(0, &st.S);
    holder[0] = Border(&s, &st.S);
    double *u, *v;
    long n, polyLast, *sizes, **polys, *a, *b, *cc, last;
    // The −1 is the last hole index and means no holes, which is why the hole table and its sizes
    // may be null.
    ASSERT_EQ(N_tessur(&s, holder, nullptr, 0, 3, -1, nullptr, c.tol, c.tol, 1e-6, &u, &v, &n, &polys, &sizes,
                       &polyLast, &st.S),
              0);
    ASSERT_EQ(N_tesbat(polys, sizes, polyLast, n, &a, &b, &cc, &last, &st.S), 0);
    double worst = 0;
    for (long t = 0; t <= last; ++t) {
      const point p[3] = {Eval(&s, u[a[t]], v[a[t]]), Eval(&s, u[b[t]], v[b[t]]), Eval(&s, u[cc[t]], v[cc[t]])};
      // Weights for the corners, edge middles and centre. They are applied to the corner positions
      // in space, not to u and v, because the flat triangle itself is what has to stay near the
      // shape.
      const double w[7][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5, 0.5, 0}, {0, 0.5, 0.5}, {0.5, 0, 0.5},
                              {1.0 / 3, 1.0 / 3, 1.0 / 3}};
      for (const auto& k : w)
        worst = std::max(worst, distance(k[0] * p[0].x + k[1] * p[1].x + k[2] * p[2].x,
                                         k[0] * p[0].y + k[1] * p[1].y + k[2] * p[2].y,
                                         k[0] * p[0].z + k[1] * p[1].z + k[2] * p[2].z));
    }
    EXPECT_LE(worst, c.tol);
    // Not needlessly fine either: a grid at a quarter of the tolerance would be twice as dense.
    EXPECT_GT(worst, c.tol / 4);
  }
}

TEST(NuTessellation, RefusesWhatItCannotDo) {
  Stack st;
  point c;
  G_vecmak(0, 0, 0, &c);
  surface s;
  U_inisur(&s);
  ASSERT_EQ(N_cmssph(&c, 1, 0, 180, 360, 2, 2, &s, &st.S), 0);
  curve** outer = Border(&s, &st.S);
  // An outer loop that does not close.
  outer[0]->pol->Pw[0].x += 1.0;
  // The first curve's start has moved away from the last curve's end, so the loop is open there.
  outer[0]->pol->Pw[0].y += 0.1;
  curve*** holder = S_getcub(0, &st.S);
  holder[0] = outer;
  double *u, *v;
  long n, last;
  long** polys;
  long* sizes;
  EXPECT_EQ(N_tessur(&s, holder, nullptr, 0, 3, -1, nullptr, 1e-3, 1e-3, 1e-6, &u, &v, &n, &polys, &sizes, &last,
                     &st.S),
            1);
  long bad[3] = {0, 1, 99};
  long* pb = bad;
  // Polygon sizes are true counts, 3 for a triangle, whereas the argument after them is the last
  // polygon index, 0 for one polygon.
  long three = 3;
  long *a, *b, *cc, tl;
  EXPECT_EQ(N_tesbat(&pb, &three, 0, 10, &a, &b, &cc, &tl, &st.S), 1);  // index beyond the points
}
// A closed loop of straight curves through the corners (in the parameter plane).
curve** Polygon(const std::vector<std::pair<double, double>>& c, stacks* st) {
  curve** loop = S_getcua(long(c.size()) - 1, st);
  for (std::size_t k = 0; k < c.size(); ++k) {
    const auto& a = c[k];
    // The modulo leads the last side back to the first corner, which closes the loop. A loop of k
    // corners therefore has the last curve index k − 1.
    const auto& b = c[(k + 1) % c.size()];
    loop[k] = MakeCurve(st, 1, {{a.first, a.second, NU_NOZ}, {b.first, b.second, NU_NOZ}}, {0, 0, 1, 1});
  }
  return loop;
}

// A circle of radius r about (cu, cv) in the parameter plane as four rational quarters.
curve** Circle(double cu, double cv, double r, stacks* st) {
  curve** loop = S_getcua(3, st);
  const double w = std::sqrt(0.5);
  const double c[5][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {1, 0}};
  for (int k = 0; k < 4; ++k) {
    const point a{cu + r * c[k][0], cv + r * c[k][1], NU_NOZ}, b{cu + r * c[k + 1][0], cv + r * c[k + 1][1], NU_NOZ};
    // The middle control point is where the tangents at both ends meet, the sum of the two unit
    // directions. For radius 0.25 about (0.5, 0.5) the first one is (0.75, 0.75). With weight cos
    // 45° the quarter is exact.
    const point m{cu + r * (c[k][0] + c[k + 1][0]), cv + r * (c[k][1] + c[k + 1][1]), NU_NOZ};
    loop[k] = MakeCurve(st, 2, {a, m, b}, {0, 0, 0, 1, 1, 1}, {1, w, 1});
  }
  return loop;
}

// Area and centres mean something only when status is 0; after a refusal they stay zero and empty.
struct Trim {
  double area = 0;
  std::vector<point> centres;  // of the triangles, in the parameter plane
  short status = 1;
};

// Trims one surface and sums its triangles. Each hole is a loop paired with its last curve index,
// in the same way as outer and outerLast.
Trim TrimmedArea(const surface* s, curve** outer, long outerLast, const std::vector<std::pair<curve**, long>>& holes,
                 double tol, stacks* st) {
  Trim r;
  curve*** holder = S_getcub(0, st);
  holder[0] = outer;
  curve**** table = S_getcuc(0, st);
  // The size is converted to long before 1 is subtracted, so an empty list gives −1, the value for
  // no holes, and not a huge unsigned number.
  table[0] = S_getcub(long(holes.size()) - 1, st);
  long* sizes = S_geti2d(long(holes.size()) - 1, st);
  for (std::size_t g = 0; g < holes.size(); ++g) {
    table[0][g] = holes[g].first;
    sizes[g] = holes[g].second;
  }
  double *u, *v;
  long n, polyLast;
  long** polys;
  long* psizes;
  r.status = N_tessur(s, holder, table, 0, outerLast, long(holes.size()) - 1, sizes, tol, tol, 1e-6, &u, &v, &n, &polys,
                      &psizes, &polyLast, st);
  // Leave before the points and polygons are read, as they are used only after a successful call.
  if (r.status != 0) return r;
  long *a, *b, *c, last;
  EXPECT_EQ(N_tesbat(polys, psizes, polyLast, n, &a, &b, &c, &last, st), 0);
  for (long t = 0; t <= last; ++t) {
    const point p = Eval(s, u[a[t]], v[a[t]]), q = Eval(s, u[b[t]], v[b[t]]), w = Eval(s, u[c[t]], v[c[t]]);
    const double ex = q.x - p.x, ey = q.y - p.y, ez = q.z - p.z, fx = w.x - p.x, fy = w.y - p.y, fz = w.z - p.z;
    // Half the length of the cross product of two edges, taken between points on the surface, so
    // the sum is an area in space and not in the parameter plane.
    r.area += 0.5 * std::sqrt(std::pow(ey * fz - ez * fy, 2) + std::pow(ez * fx - ex * fz, 2) + std::pow(ex * fy - ey * fx, 2));
    r.centres.push_back({(u[a[t]] + u[b[t]] + u[c[t]]) / 3, (v[a[t]] + v[b[t]] + v[c[t]]) / 3, 0});
    // No flat triangles in the parameter plane.
    EXPECT_NE((u[b[t]] - u[a[t]]) * (v[c[t]] - v[a[t]]) - (v[b[t]] - v[a[t]]) * (u[c[t]] - u[a[t]]), 0.0);
  }
  return r;
}

TEST(NuTessellation, FacesWithHoles) {
  Stack st;
  surface* sq = UnitSquare(&st.S);
  curve** outer = Polygon({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, &st.S);
  // A square hole, given either way round, and a second one beside it.
  for (bool clockwise : {false, true}) {
    std::vector<std::pair<double, double>> c = {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}};
    if (clockwise) std::reverse(c.begin(), c.end());
    const Trim t = TrimmedArea(sq, outer, 3, {{Polygon(c, &st.S), 3}}, 1e-3, &st.S);
    ASSERT_EQ(t.status, 0);
    EXPECT_NEAR(t.area, 1 - 0.25, 1e-12);
    // A triangle centre strictly inside the square would mean that the hole had been filled, which
    // a matching total area alone might hide.
    for (const point& p : t.centres) EXPECT_FALSE(p.x > 0.25 && p.x < 0.75 && p.y > 0.25 && p.y < 0.75);
  }
  const Trim two = TrimmedArea(sq, outer, 3,
                               {{Polygon({{0.1, 0.1}, {0.3, 0.1}, {0.3, 0.9}, {0.1, 0.9}}, &st.S), 3},
                                {Polygon({{0.5, 0.2}, {0.9, 0.5}, {0.5, 0.8}}, &st.S), 2}},
                               1e-3, &st.S);
  ASSERT_EQ(two.status, 0);
  // The strip takes 0.2 · 0.8 = 0.16 and the triangle 0.5 · 0.4 · 0.6 = 0.12, leaving 0.72. All
  // sides are straight, so the result is exact to rounding.
  EXPECT_NEAR(two.area, 1 - 0.2 * 0.8 - 0.5 * 0.4 * 0.6, 1e-12);
  // A round hole: the area within the chord tolerance of the circle.
  const Trim round = TrimmedArea(sq, outer, 3, {{Circle(0.5, 0.5, 0.25, &st.S), 3}}, 1e-5, &st.S);
  ASSERT_EQ(round.status, 0);
  // The hole has the area π · 0.25² = π/16. Chords off by at most 1e-5 along a circumference of 2π
  // · 0.25 can change it by no more than about 1.6e-5.
  EXPECT_NEAR(round.area, 1 - kPi / 16, 2 * kPi * 0.25 * 1e-5);
  for (const point& p : round.centres) EXPECT_GT(std::hypot(p.x - 0.5, p.y - 0.5), 0.25 - 1e-5);
  // A hole with a gap in it, a missing hole table.
  curve** open = Polygon({{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}}, &st.S);
  // The last side now ends at x = 0.3 while the first starts at 0.25.
  open[3]->pol->Pw[1].x = 0.3;
  EXPECT_EQ(TrimmedArea(sq, outer, 3, {{open, 3}}, 1e-3, &st.S).status, 1);
  curve*** holder = S_getcub(0, &st.S);
  holder[0] = outer;
  long sizes[1] = {3};
  double *u, *v;
  long n, last;
  long** polys;
  long* ps;
  // A last hole index of 0 announces one hole, but the table that should hold it is null.
  EXPECT_EQ(N_tessur(sq, holder, nullptr, 0, 3, 0, sizes, 1e-3, 1e-3, 1e-6, &u, &v, &n, &polys, &ps, &last, &st.S), 1);
}

TEST(NuTessellation, TrimmedOuterLoopOnACurvedSurface) {
  Stack st;
  point o{0, 0, 0}, x{1, 0, 0}, y{0, 1, 0};
  surface cyl;
  U_inisur(&cyl);
  ASSERT_EQ(N_cmsccp(&o, &x, &y, 3, 3, 0, 90, 5, 2, 1, &cyl, &st.S), 0);
  const double u0 = At(cyl.knu, 0), u1 = At(cyl.knu, 1), v0 = At(cyl.knv, 0), vm = At(cyl.knv, 0.5);
  // The lower half of the quarter cylinder: its height runs linearly with v.
  const Trim half = TrimmedArea(&cyl, Polygon({{u0, v0}, {u1, v0}, {u1, vm}, {u0, vm}}, &st.S), 3, {}, 1e-5, &st.S);
  ASSERT_EQ(half.status, 0);
  // Straight sides in u and v bound a quarter turn at half height: π/2 · 3 · 2.5 = 11.78.
  EXPECT_NEAR(half.area, kPi / 2 * 3 * 2.5, 1e-3);
  // A triangle with a circle cut out of it.
  const double um = At(cyl.knu, 0.5), vq = At(cyl.knv, 0.9);
  const Trim tri = TrimmedArea(&cyl, Polygon({{u0, v0}, {u1, v0}, {um, vq}}, &st.S), 2,
                               {{Circle(um, At(cyl.knv, 0.3), 0.05 * (vq - v0), &st.S), 3}}, 1e-5, &st.S);
  ASSERT_EQ(tri.status, 0);
  // The holed triangle and the disc make up the whole triangle.
  const Trim whole = TrimmedArea(&cyl, Polygon({{u0, v0}, {u1, v0}, {um, vq}}, &st.S), 2, {}, 1e-5, &st.S);
  // A circle in the parameter plane is in general no circle on the cylinder, so its area is
  // measured by using the same loop as an outer border.
  const Trim disc = TrimmedArea(&cyl, Circle(um, At(cyl.knv, 0.3), 0.05 * (vq - v0), &st.S), 3, {}, 1e-5, &st.S);
  ASSERT_EQ(whole.status, 0);
  ASSERT_EQ(disc.status, 0);
  // Keeps the sum below meaningful: if the hole were ignored, the sum would be too large by the
  // disc, at least a hundred times the 1e-4 allowed.
  EXPECT_GT(disc.area, 0.01);
  EXPECT_NEAR(tri.area + disc.area, whole.area, 1e-4);
}
}  // namespace

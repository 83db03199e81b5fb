// Plan Delaunay triangulation benchmark: probe points as the digitized import reads them
// (metres), 200,000 at random places in random order and 90,000 on a jittered 300 x 300 probe
// grid in scan order (rows back and forth), triangulated by the import's triangulation and by
// CGAL's Delaunay_triangulation_2 on the same points with the same three enclosing corners, so
// that the two triangle sets are the same for these points in general position. Prints both
// median times, ours / theirs and whether the triangle sets agree.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <utility>
#include <vector>

#include "digitized.h"

#ifdef QV_HAVE_CGAL
#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#endif

namespace {

using Triple = std::array<int, 3>;

// Each triangle from its least vertex, keeping the turn; then sorted.
void Canonical(std::vector<Triple>& triangles) {
  for (Triple& t : triangles)
    while (t[0] > t[1] || t[0] > t[2]) t = {t[1], t[2], t[0]};
  std::sort(triangles.begin(), triangles.end());
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Seconds(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

std::vector<digitized::Point3> RandomPoints(int n) {
  std::mt19937_64 random(2024);
  std::uniform_real_distribution<double> u(0.0, 0.2);
  std::vector<digitized::Point3> points(n);
  for (auto& p : points) {
    p.x = u(random);
    p.y = u(random);
    p.z = 0.01 * (p.x * p.x + p.y * p.y);
  }
  return points;
}

std::vector<digitized::Point3> ScanPoints(int side) {
  std::mt19937_64 random(77);
  std::uniform_real_distribution<double> jitter(-1e-5, 1e-5);
  std::vector<digitized::Point3> points;
  points.reserve(size_t(side) * side);
  for (int j = 0; j < side; ++j)
    for (int k = 0; k < side; ++k) {
      const int i = j % 2 ? side - 1 - k : k;
      const double x = 5e-4 * i + jitter(random), y = 5e-4 * j + jitter(random);
      points.push_back({x, y, 0.002 * std::sin(40 * x) * std::cos(30 * y)});
    }
  return points;
}

int Run(const char* name, const std::vector<digitized::Point3>& points, int runs) {
  double box[4];
  digitized::PointsExtent(points, box);
  std::vector<int> flat;
  std::vector<double> ours;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    const int code = digitized::TriangulatePlan(points, box, flat);
    ours.push_back(Seconds(t0));
    if (code != 0) {
      std::printf("%s: our triangulation failed: code %d\n", name, code);
      return 1;
    }
  }
  std::vector<Triple> mine(flat.size() / 3);
  for (size_t t = 0; t < mine.size(); ++t) mine[t] = {flat[3 * t], flat[3 * t + 1], flat[3 * t + 2]};
  Canonical(mine);
  const double oursMedian = Median(ours);
  std::printf("%s: %zu points, ours %.4f s (median of %d), %zu triangles\n", name, points.size(), oursMedian, runs,
              mine.size());
#ifdef QV_HAVE_CGAL
  using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
  using Vb = CGAL::Triangulation_vertex_base_with_info_2<int, Kernel>;
  using Tds = CGAL::Triangulation_data_structure_2<Vb>;
  using Delaunay = CGAL::Delaunay_triangulation_2<Kernel, Tds>;
  std::vector<std::pair<Kernel::Point_2, int>> input;
  input.reserve(points.size() + 3);
  digitized::Point3 corners[3];
  digitized::EnclosingTriangle(box, corners);
  for (int k = 0; k < 3; ++k) input.push_back({Kernel::Point_2(corners[k].x, corners[k].y), k});
  for (size_t i = 0; i < points.size(); ++i) input.push_back({Kernel::Point_2(points[i].x, points[i].y), int(i) + 3});
  std::vector<double> theirs;
  std::vector<Triple> cgal;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    Delaunay dt;
    dt.insert(input.begin(), input.end());
    theirs.push_back(Seconds(t0));
    if (r == 0) {
      for (auto f = dt.finite_faces_begin(); f != dt.finite_faces_end(); ++f)
        cgal.push_back({f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()});
      Canonical(cgal);
    }
  }
  const double theirMedian = Median(theirs);
  std::printf("%s: CGAL %.4f s, %zu triangles; triangle sets %s\n", name, theirMedian, cgal.size(),
              cgal == mine ? "the same" : "DIFFER");
  std::printf("%s: ours / theirs = %.3f (goal at most 1.0)\n", name, oursMedian / theirMedian);
  return cgal == mine ? 0 : 1;
#else
  std::printf("CGAL not available (libcgal-dev): no comparison\n");
  return 0;
#endif
}

}  // namespace

int main() {
  int failed = 0;
  std::vector<digitized::Point3> random = RandomPoints(200000);
  failed |= Run("random order", random, 7);
  failed |= Run("scan order", ScanPoints(300), 7);
  return failed;
}

// The drawing context's device side against Qt's own path machinery, on one large scene of
// closed shapes in world coordinates (metres): 4,000 outlines of 8 cubic Bezier pieces each
// (32,000 cubics) and 4,000 polygons of 12 vertices, shown in a 1920 x 1080 viewport.
//
//   ours:   project every pole with the world-to-device matrix, clip every edge against the clip
//           rectangle (the viewport widened by its size on every side) with the polygon clipper,
//           flatten every cubic adaptively to a pixel, round every vertex to 16-bit pixels and
//           keep them in a reused buffer (repeated points dropped), as the display list receives
//           them. The poles are prepared before the clock starts.
//   theirs: what a Qt user picks for the same work: one QPainterPath per shape, built in world
//           coordinates before the clock starts; per redraw QTransform::map of the path, then
//           QPainterPath::intersected with the clip rectangle (Qt's rectangle fast path), then
//           toSubpathPolygons (Qt's flattening, in device pixels) and QPolygonF::toPolygon (the
//           integer pixels). Variant B flattens first (toSubpathPolygons with the transform) and
//           clips the flat polygons; the faster variant is "theirs".
//   record: for information, the whole drawing context recording the same scene into its
//           display list (shape, polyline and point records in the block store).
//
// Two views of the scene: "zoom" shows a sixteenth of it (a little over half of the shapes meet
// the clip rectangle, the others are cut at once), "all" fits the whole scene in the viewport.
// "ours at equal accuracy" flattens to a pixel of the picture magnified 2.5 times, which brings its
// largest deviation from the curve to Qt's. Results compared: point counts, the clipped area (the
// sum over shapes of the area of the clipped outline, before rounding; a shape clipped right keeps
// its area inside the clip rectangle), and on 300 curved shapes inside the viewport the largest
// distance of the exact curve from the polyline each side draws (before rounding).
//
// Each case runs the sides in turn, round after round, and prints the medians of the processor
// times of the thread and of the ratio ours / theirs (below 1: ours is faster). Pin it:
//   taskset -c 3 build/bench/DrawingContextBench [rounds [zoom | all]]
#include <QGuiApplication>
#include <QList>
#include <QPainterPath>
#include <QPolygon>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "benchclock.h"
#include "view/d3tod2.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kCurves = 4000, kPieces = 8, kPolygons = 4000, kCorners = 12;
constexpr double kMetresPerPixel = 0.00025;  // the "all" view: 0.48 m x 0.27 m at scale 1
// Our tolerance is a pixel; Qt's flattening keeps its chords nearer to the curve (about 0.3 of a
// pixel here). Ours also runs flattened this many times finer, for a comparison at equal accuracy.
constexpr double kEqualAccuracy = 2.5;

struct Lcg {
  uint64_t s = 0x9E3779B97F4A7C15ULL;
  double Next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return double(s >> 11) * (1.0 / 9007199254740992.0);
  }
  double In(double a, double b) { return a + (b - a) * Next(); }
};

// ---- the scene: star-shaped closed outlines (simple, so that areas compare)

struct Scene {
  std::vector<CVect4D> curvePoles;  // per outline: 3 * kPieces + 1 poles, the last equal to the first
  std::vector<CVect3D> polygons;    // per polygon: kCorners vertices
  std::vector<QPainterPath> paths;  // the same shapes in world coordinates, outlines first
};

Scene MakeScene() {
  Scene s;
  Lcg rng;
  const double W = kWidth * kMetresPerPixel, H = kHeight * kMetresPerPixel;
  for (int c = 0; c < kCurves; ++c) {
    const double cx = rng.In(0, W), cy = rng.In(0, H), R = rng.In(4, 60) * kMetresPerPixel;
    CVect3D q[kPieces];
    for (int i = 0; i < kPieces; ++i) {
      const double a = 2 * M_PI * i / kPieces, r = R * rng.In(0.55, 1.0);
      q[i] = CVect3D(cx + r * std::cos(a), cy + r * std::sin(a), 0);
    }
    // Catmull-Rom through the points, as cubic Bezier pieces.
    QPainterPath path;
    path.moveTo(q[0].x, q[0].y);
    s.curvePoles.push_back(CVect4D(q[0]));
    for (int i = 0; i < kPieces; ++i) {
      const CVect3D& p0 = q[(i + kPieces - 1) % kPieces];
      const CVect3D& p1 = q[i];
      const CVect3D& p2 = q[(i + 1) % kPieces];
      const CVect3D& p3 = q[(i + 2) % kPieces];
      const CVect3D b1 = p1 + (p2 - p0) / 6.0, b2 = p2 - (p3 - p1) / 6.0;
      s.curvePoles.push_back(CVect4D(b1));
      s.curvePoles.push_back(CVect4D(b2));
      s.curvePoles.push_back(CVect4D(p2));
      path.cubicTo(b1.x, b1.y, b2.x, b2.y, p2.x, p2.y);
    }
    path.closeSubpath();
    s.paths.push_back(path);
  }
  for (int c = 0; c < kPolygons; ++c) {
    const double cx = rng.In(0, W), cy = rng.In(0, H), R = rng.In(4, 60) * kMetresPerPixel;
    QPainterPath path;
    for (int i = 0; i < kCorners; ++i) {
      const double a = 2 * M_PI * i / kCorners, r = R * rng.In(0.4, 1.0);
      const CVect3D v(cx + r * std::cos(a), cy + r * std::sin(a), 0);
      s.polygons.push_back(v);
      if (i == 0)
        path.moveTo(v.x, v.y);
      else
        path.lineTo(v.x, v.y);
    }
    path.closeSubpath();
    s.paths.push_back(path);
  }
  return s;
}

// The world window of each view: "all" is the scene's box; "zoom" a window a quarter as wide
// about a point off the centre, so that the clip rectangle cuts through the scene.
void ViewWindow(bool zoom, double w[4]) {
  const double W = kWidth * kMetresPerPixel, H = kHeight * kMetresPerPixel;
  if (!zoom) {
    w[0] = 0, w[1] = 0, w[2] = W, w[3] = H;
  } else {
    const double cx = 0.35 * W, cy = 0.6 * H, hw = W / 8, hh = H / 8;
    w[0] = cx - hw, w[1] = cy - hh, w[2] = cx + hw, w[3] = cy + hh;
  }
}

// ---- ours: the device pipeline into a reused point buffer

class PointBuffer : public CDevicePipeline {
 public:
  struct P16 {
    int16_t x, y;
  };
  std::vector<P16> points;
  std::vector<int> counts;  // points per polyline
  // Before rounding, when kept (the comparisons only).
  std::vector<double> exact;
  bool keepExact = false;

  void Clear() {
    points.clear();
    counts.clear();
    exact.clear();
  }
  void Start() {
    BeginPolyline();
    counts.push_back(0);
  }

 protected:
  void OnClippedPoint(double x, double y) override {
    if (keepExact) {
      exact.push_back(x);
      exact.push_back(y);
    }
    int ix, iy;
    if (!RoundDeviceCoord(x, ix) || !RoundDeviceCoord(y, iy)) return;
    const P16 p{int16_t(ix), int16_t(iy)};
    int& n = counts.back();
    if (n > 0 && points.back().x == p.x && points.back().y == p.y) return;
    points.push_back(p);
    ++n;
  }
};

// One shape, s < kCurves an outline, otherwise a polygon; into the device pipeline or the whole
// drawing context.
template <class Target>
void DrawShape(Target& pipe, const Scene& sc, int s) {
  if (s < kCurves) {
    const CVect4D* p = sc.curvePoles.data() + size_t(s) * (3 * kPieces + 1);
    pipe.LineTo(p[0].GetPoint3D());
    for (int i = 0; i < kPieces; ++i) pipe.FlattenBezier(3, p + 3 * i);
  } else {
    const CVect3D* v = sc.polygons.data() + size_t(s - kCurves) * kCorners;
    for (int i = 0; i < kCorners; ++i) pipe.LineTo(v[i]);
    pipe.LineTo(v[0]);
  }
}

// The drawing context's matrices for a view, shared by all sides.
struct View {
  CD3toD2 dc;
  QTransform transform;
  QRectF clip;
  explicit View(bool zoom) {
    double w[4];
    ViewWindow(zoom, w);
    dc.SetViewport({0, 0}, {kWidth, kHeight});
    dc.SetViewDirection(1);
    dc.SetWorldWindow(w[0], w[1], w[2], w[3], 0);
    const CMat4x4& m = dc.GetWorldToDevice();
    transform = QTransform(m.Get(0, 0), m.Get(1, 0), m.Get(0, 1), m.Get(1, 1), m.Get(0, 3), m.Get(1, 3));
    const RECT& c = dc.GetClipRect();
    clip = QRectF(QPointF(c.left, c.top), QPointF(c.right, c.bottom));
  }
};

// The view's projection and clip rectangle, both magnified by a factor: flattening to a pixel of the
// magnified picture is flattening to 1 / factor of a pixel of the view (the equal-accuracy run).
void Configure(PointBuffer& out, const View& v, double scale) {
  CMat4x4 m(scale);
  m.Mult(m, v.dc.GetWorldToDevice());
  out.SetTransform(m);
  const RECT& c = v.dc.GetClipRect();
  out.SetClipRect(int(scale * c.left), int(scale * c.top), int(scale * c.right), int(scale * c.bottom));
}

void Ours(const Scene& sc, const View& v, PointBuffer& out, double scale = 1.0) {
  Configure(out, v, scale);
  out.Clear();
  const int shapes = kCurves + kPolygons;
  for (int s = 0; s < shapes; ++s) {
    out.Start();
    DrawShape(out, sc, s);
  }
}

// ---- theirs

struct QtOut {
  std::vector<QList<QPolygon>> polygons;  // per shape, integer pixels
  std::vector<QList<QPolygonF>> exact;    // per shape, before rounding (comparisons only)
  bool keepExact = false;
  size_t Points() const {
    size_t n = 0;
    for (const auto& l : polygons)
      for (const QPolygon& p : l) n += size_t(p.size());
    return n;
  }
};

void TheirsA(const Scene& sc, const View& v, QtOut& out) {
  QPainterPath clip;
  clip.addRect(v.clip);
  out.polygons.resize(sc.paths.size());
  if (out.keepExact) out.exact.resize(sc.paths.size());
  for (size_t s = 0; s < sc.paths.size(); ++s) {
    const QPainterPath device = v.transform.map(sc.paths[s]);
    const QList<QPolygonF> flat = device.intersected(clip).toSubpathPolygons();
    QList<QPolygon>& dst = out.polygons[s];
    dst.clear();
    for (const QPolygonF& p : flat) dst.append(p.toPolygon());
    if (out.keepExact) out.exact[s] = flat;
  }
}

void TheirsB(const Scene& sc, const View& v, QtOut& out) {
  QPainterPath clip;
  clip.addRect(v.clip);
  out.polygons.resize(sc.paths.size());
  for (size_t s = 0; s < sc.paths.size(); ++s) {
    QPainterPath flat;
    for (const QPolygonF& p : sc.paths[s].toSubpathPolygons(v.transform)) flat.addPolygon(p);
    QList<QPolygon>& dst = out.polygons[s];
    dst.clear();
    for (const QPolygonF& p : flat.intersected(clip).toSubpathPolygons()) dst.append(p.toPolygon());
  }
}

// ---- comparisons

double SignedArea(const double* xy, int n) {
  double a = 0;
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    a += xy[2 * i] * xy[2 * j + 1] - xy[2 * j] * xy[2 * i + 1];
  }
  return a / 2;
}

double SegDist(double px, double py, double ax, double ay, double bx, double by) {
  const double ux = bx - ax, uy = by - ay, vx = px - ax, vy = py - ay, l2 = ux * ux + uy * uy;
  double f = l2 > 0 ? (vx * ux + vy * uy) / l2 : 0;
  f = std::clamp(f, 0.0, 1.0);
  return std::hypot(vx - f * ux, vy - f * uy);
}

// Largest distance of the exact outline (samples of each cubic) from a set of closed polygons.
double Deviation(const Scene& sc, const View& v, int s, const std::vector<std::vector<double>>& polys) {
  const CVect4D* p = sc.curvePoles.data() + size_t(s) * (3 * kPieces + 1);
  double worst = 0;
  for (int i = 0; i < kPieces; ++i)
    for (int k = 0; k <= 64; ++k) {
      const double t = k / 64.0, u = 1 - t;
      const CVect3D c = p[3 * i].GetPoint3D() * (u * u * u) + p[3 * i + 1].GetPoint3D() * (3 * u * u * t) +
                        p[3 * i + 2].GetPoint3D() * (3 * u * t * t) + p[3 * i + 3].GetPoint3D() * (t * t * t);
      double x, y;
      v.dc.WorldToDeviceExact(c, x, y);
      double best = 1e100;
      for (const auto& poly : polys) {
        const int n = int(poly.size() / 2);
        for (int j = 0; j < n; ++j) {
          const int j2 = (j + 1) % n;
          best = std::min(best, SegDist(x, y, poly[2 * j], poly[2 * j + 1], poly[2 * j2], poly[2 * j2 + 1]));
        }
      }
      worst = std::max(worst, best);
    }
  return worst;
}

// Whether the shape's device box lies inside the viewport.
bool InViewport(const Scene& sc, const View& v, int s) {
  const CVect4D* p = sc.curvePoles.data() + size_t(s) * (3 * kPieces + 1);
  for (int i = 0; i <= 3 * kPieces; ++i) {
    double x, y;
    v.dc.WorldToDeviceExact(p[i].GetPoint3D(), x, y);
    if (x < 0 || y < 0 || x > kWidth || y > kHeight) return false;
  }
  return true;
}

void Compare(const Scene& sc, const View& v) {
  // Our outline of each shape, before rounding, one shape at a time.
  PointBuffer one, fine;
  one.keepExact = fine.keepExact = true;
  Configure(one, v, 1.0);
  Configure(fine, v, kEqualAccuracy);
  QtOut qt;
  qt.keepExact = true;
  TheirsA(sc, v, qt);
  double areaOurs = 0, areaTheirs = 0, devOurs = 0, devTheirs = 0, devFine = 0;
  int checked = 0;
  const int shapes = kCurves + kPolygons;
  for (int s = 0; s < shapes; ++s) {
    one.Clear();
    one.Start();
    DrawShape(one, sc, s);
    const int n = int(one.exact.size() / 2);
    if (n >= 3) areaOurs += std::fabs(SignedArea(one.exact.data(), n));
    double a = 0;
    std::vector<std::vector<double>> theirs;
    for (const QPolygonF& p : qt.exact[s]) {
      std::vector<double> xy;
      for (const QPointF& q : p) xy.push_back(q.x()), xy.push_back(q.y());
      if (xy.size() >= 6) a += SignedArea(xy.data(), int(xy.size() / 2));
      theirs.push_back(std::move(xy));
    }
    areaTheirs += std::fabs(a);
    if (s < kCurves && checked < 300 && InViewport(sc, v, s)) {
      ++checked;
      devOurs = std::max(devOurs, Deviation(sc, v, s, {one.exact}));
      devTheirs = std::max(devTheirs, Deviation(sc, v, s, theirs));
      fine.Clear();
      fine.Start();
      DrawShape(fine, sc, s);
      for (double& x : fine.exact) x /= kEqualAccuracy;
      devFine = std::max(devFine, Deviation(sc, v, s, {fine.exact}));
    }
  }
  std::printf("    clipped area (px^2): ours %.6g, theirs %.6g, relative difference %.2e\n", areaOurs, areaTheirs,
              std::fabs(areaOurs - areaTheirs) / std::max(1.0, areaTheirs));
  std::printf("    largest distance of the exact curve from the drawn outline, %d shapes in the viewport: "
              "ours %.3f px, theirs %.3f px, ours at equal accuracy %.3f px\n",
              checked, devOurs, devTheirs, devFine);
}

void RunView(const Scene& sc, bool zoom) {
  View v(zoom);
  std::printf("\n%s view: %d outlines of %d cubics and %d polygons of %d corners\n", zoom ? "zoom" : "all", kCurves,
              kPieces, kPolygons, kCorners);
  PointBuffer ours, fine;
  QtOut qtA, qtB;
  CD3toD2& rec = v.dc;
  std::vector<double> tOurs, tA, tB, tRec, tFine, ratio, ratioRec, ratioFine;
  for (int r = 0; r < g_rounds; ++r) {
    double t0 = ThreadSeconds();
    Ours(sc, v, ours);
    double t1 = ThreadSeconds();
    TheirsA(sc, v, qtA);
    double t2 = ThreadSeconds();
    TheirsB(sc, v, qtB);
    double t3 = ThreadSeconds();
    rec.Clear();
    double t4 = ThreadSeconds();
    for (int s = 0; s < kCurves + kPolygons; ++s) {
      rec.BeginShape();
      rec.BeginPolyline();
      DrawShape(rec, sc, s);
      rec.EndPolyline();
      rec.EndShapeFilled();
    }
    double t5 = ThreadSeconds();
    Ours(sc, v, fine, kEqualAccuracy);
    double t6 = ThreadSeconds();
    tFine.push_back(t6 - t5);
    tOurs.push_back(t1 - t0);
    tA.push_back(t2 - t1);
    tB.push_back(t3 - t2);
    tRec.push_back(t5 - t4);
    const double theirs = std::min(t2 - t1, t3 - t2);
    ratio.push_back((t1 - t0) / theirs);
    ratioRec.push_back((t5 - t4) / theirs);
    ratioFine.push_back((t6 - t5) / theirs);
  }
  const double mA = Median(tA), mB = Median(tB);
  std::printf("  points: ours %zu in %zu polylines, theirs %zu (variant A), %zu (variant B)\n", ours.points.size(),
              ours.counts.size(), qtA.Points(), qtB.Points());
  std::printf("  ours %.2f ms; theirs A (map, intersect, flatten) %.2f ms, B (flatten, intersect) %.2f ms\n",
              1e3 * Median(tOurs), 1e3 * mA, 1e3 * mB);
  std::printf("  ratio ours / theirs (the faster variant each round): %.3f\n", Median(ratio));
  std::printf("  ours at equal accuracy (flattened %.1f times finer): %.2f ms, %zu points, ratio to theirs %.3f\n",
              kEqualAccuracy, 1e3 * Median(tFine), fine.points.size(), Median(ratioFine));
  std::printf("  record into the display list: %.2f ms, ratio to theirs %.3f\n", 1e3 * Median(tRec),
              Median(ratioRec));
  Compare(sc, v);
}

}  // namespace

int main(int argc, char** argv) {
  return RunBench(argc, argv, [] {
    const Scene scene = MakeScene();
    if (Wanted("zoom")) RunView(scene, true);
    if (Wanted("all")) RunView(scene, false);
  });
}

/*
 * Draws on an off-screen picture and checks the pixels against geometry worked out separately. A
 * test brackets its drawing calls between Begin and End, then passes the image to StrayPixels,
 * which finds colour where none belongs, and to MissedSamples, which finds gaps. The two
 * complement each other: a blank picture passes the first, a fully painted one the second.
 * Expected positions come from Map, which uses its own copy of the window, so an error in the
 * context's projection shows up as a mismatch.
 */
#include "canvasdrawtest.h"

#include <algorithm>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "view/blockstore.h"

// The device and the state keep pointers to members of this object, so a copied canvas would still
// refer to the original's picture, context and preferences.
TestCanvas::TestCanvas(int w, int h, double x0, double y0, double x1, double y1)
    : image(Picture(w, h)), device(&image), width(w), height(h) {
  dc.SetViewport({0, 0}, {w, h});
  dc.SetViewDirection(1);
  Zoom(x0, y0, x1, y1);
  state.dc = &dc;
  state.prefs = &prefs;
}

TestCanvas::~TestCanvas() { dc.DetachDC(); }

void TestCanvas::Zoom(double x0, double y0, double x1, double y1) {
  window[0] = x0;
  window[1] = y0;
  window[2] = x1;
  window[3] = y1;
  dc.SetWorldWindow(x0, y0, x1, y1, 1);
}

void TestCanvas::Begin(int mode) {
  image.fill(QColor(255, 255, 255));
  dc.SetBackgroundColor(kWhite);
  dc.SetReplayMode(mode);
  dc.AttachDC(&device);
  dc.Clear();
}

void TestCanvas::End() {
  dc.DetachDC();
  device.Flush();
}

DevPoint TestCanvas::Map(double X, double Y) const {
  // Device y grows downwards, hence the subtraction from the height. With a 400 x 300 picture of
  // (0, 0)-(40, 30), world (7, 12) maps to (70, 180).
  return {(X - window[0]) * width / (window[2] - window[0]), height - (Y - window[1]) * height / (window[3] - window[1])};
}

namespace {

double SegmentDistance(const DevPoint& p, const DevSegment& s) {
  const double ux = s.b.x - s.a.x, uy = s.b.y - s.a.y;
  const double vx = p.x - s.a.x, vy = p.y - s.a.y;
  const double l2 = ux * ux + uy * uy;
  // A segment of zero length keeps t at 0, which gives the distance to its single point; this lets
  // callers pass dots as segments.
  double t = l2 > 0 ? (vx * ux + vy * uy) / l2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(vx - t * ux, vy - t * uy);
}

bool HasColourNear(const QImage& img, COLORREF colour, double x, double y, double tol) {
  const int r = static_cast<int>(std::ceil(tol));
  const int cx = static_cast<int>(std::lround(x)), cy = static_cast<int>(std::lround(y));
  for (int j = cy - r; j <= cy + r; ++j)
    for (int i = cx - r; i <= cx + r; ++i) {
      if (i < 0 || j < 0 || i >= img.width() || j >= img.height()) continue;
      // The loops cover a square, so its corners can lie beyond tol and are dropped here.
      if (std::hypot(i - x, j - y) > tol) continue;
      if (PixelAt(img, i, j) == colour) return true;
    }
  return false;
}

}  // namespace

int StrayPixels(const QImage& img, COLORREF colour, const std::vector<DevSegment>& segments,
                const std::vector<DevPoint>& points, double tol) {
  int stray = 0;
  for (int j = 0; j < img.height(); ++j)
    for (int i = 0; i < img.width(); ++i) {
      if (PixelAt(img, i, j) != colour) continue;
      const DevPoint p{double(i), double(j)};  // pixel (i, j) shows device point (i, j)
      // With no segments and no points this value stays, and every pixel of the colour counts as
      // stray.
      double best = 1e300;
      for (const DevSegment& s : segments) best = std::min(best, SegmentDistance(p, s));
      for (const DevPoint& q : points) best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
      if (best > tol) ++stray;
    }
  return stray;
}

int MissedSamples(const QImage& img, COLORREF colour, const std::vector<DevSegment>& segments, double tol) {
  int missed = 0;
  for (const DevSegment& s : segments) {
    const double len = std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
    // A length of 10.7 gives 10 steps and 11 samples. A dot still gives two samples, so a missing
    // one counts twice.
    const int n = std::max(1, static_cast<int>(len));
    for (int k = 0; k <= n; ++k) {
      const double t = static_cast<double>(k) / n;
      const double x = s.a.x + (s.b.x - s.a.x) * t, y = s.a.y + (s.b.y - s.a.y) * t;
      // Only samples well inside the picture: the border row and column may be clipped away.
      if (x < 2 || y < 2 || x > img.width() - 2 || y > img.height() - 2) continue;
      if (!HasColourNear(img, colour, x, y, tol)) ++missed;
    }
  }
  return missed;
}

std::vector<DevSegment> Loop(const std::vector<DevPoint>& c) {
  std::vector<DevSegment> out;
  for (size_t i = 0; i < c.size(); ++i) out.push_back({c[i], c[(i + 1) % c.size()]});
  return out;
}

CContour* PolygonContour(const std::vector<DevPoint>& points, bool closed, double z) {
  auto* c = new CContour;
  for (const DevPoint& p : points) c->AddPoint(CVect3D(p.x, p.y, z), CPtCtr4D::kOnCurve);
  // Four corners become five points, the last equal to the first, before the path is closed.
  if (closed && !points.empty()) {
    c->AddPoint(CVect3D(points[0].x, points[0].y, z), CPtCtr4D::kOnCurve);
    c->ClosePath();
  }
  return c;
}

CCourbe* CurveOf(const std::vector<CContour*>& contours, COLORREF pen, COLORREF fill) {
  auto* curve = new CCourbe;
  curve->SetLineAttributes(PS_SOLID, 0, static_cast<int>(pen));
  curve->SetFillAttributes(BS_SOLID, 0, static_cast<int>(fill));
  for (CContour* c : contours) curve->AddChild(c);
  curve->RefreshBox();
  return curve;
}

std::vector<DisplayListRecord> Records(CDisplayList& list) {
  std::vector<DisplayListRecord> out;
  BufDisk* s = list.GetStore();
  if (!s) return out;
  for (auto* r = static_cast<DisplayListRecord*>(s->First()); r; r = static_cast<DisplayListRecord*>(s->Next()))
    out.push_back(*r);
  return out;
}

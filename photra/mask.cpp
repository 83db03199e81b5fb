/*
 * Edits a set of polylines held in their own shape units, together with a placement rectangle that
 * says where they lie on the image. MapThrough joins the two by scaling the shape's bounds onto
 * the placement. SaveReference must run before a rotation, taper or pull: these recompute the
 * points from the saved copy each time, so rounding errors do not build up while the user drags.
 * PlaceFromReference then derives the new placement. The ToImage and ToDib methods give the final
 * coordinates, top-down and bottom-up.
 */
#include "photra/mask.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

using photra::Point;
using photra::Rect;

namespace {

constexpr double kMaskPi = 3.141592654;

// Used as a divisor: a flat shape counts as one unit wide, which avoids a division by zero.
int MaskSpan(int a, int b) { return b - a == 0 ? 1 : b - a; }

// The tight box of the points (true minima and maxima), for placements recomputed from points.
Rect MaskTightBounds(const BmpPolylineArray& lines) {
  Rect r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  for (const BmpPolyline& line : lines)
    for (const Point& p : line) {
      r.left = std::min(r.left, p.x);
      r.top = std::min(r.top, p.y);
      r.right = std::max(r.right, p.x);
      r.bottom = std::max(r.bottom, p.y);
    }
  // The box starts inside out, so left is still greater than right only when there was no point at
  // all.
  if (r.left > r.right) return Rect{0, 0, 0, 0};
  return r;
}

}  // namespace

Rect CMask::BoundsOf(const BmpPolylineArray& lines) {
  // Right and bottom start at 0, so the box always reaches at least to 0 on those sides: x from -9
  // to -5 gives right 0, where MaskTightBounds gives -5.
  Rect r{INT_MAX, INT_MAX, 0, 0};
  for (const BmpPolyline& line : lines)
    for (const Point& p : line) {
      r.left = std::min(r.left, p.x);
      r.top = std::min(r.top, p.y);
      r.right = std::max(r.right, p.x);
      r.bottom = std::max(r.bottom, p.y);
    }
  return r;
}

// The mean of the vertices, not of the area, so closely spaced vertices pull it their way.
// Division truncates: x values 0, 10 and 10 give 6.
Point CMask::CentroidOf(const BmpPolylineArray& lines) {
  long long sx = 0, sy = 0, n = 0;
  for (const BmpPolyline& line : lines)
    for (const Point& p : line) {
      sx += p.x;
      sy += p.y;
      ++n;
    }
  if (n == 0) return Point{0, 0};
  return Point{static_cast<int>(sx / n), static_cast<int>(sy / n)};
}

void CMask::SetImageSize(int width, int height) {
  m_imageWidth = width;
  m_imageHeight = height;
  // The longer side sets how far SetEllipse enlarges its vertices.
  m_referenceSize = std::max(width, height);
}

// The placement is saved beside the points because PlaceFromReference needs the scale between the
// two as it was before the change.
void CMask::SaveReference() {
  m_reference = *this;
  m_referencePlacement = m_placement;
}

// Adding half the divisor rounds to nearest for points inside the bounds. With bounds 0 to 100 and
// placement 10 to 60, x = 25 gives (1250 + 50) / 100 + 10 = 23. The long long products keep large
// shapes from overflowing.
Point CMask::MapThrough(Point p, const Rect& b) const {
  const long long bw = MaskSpan(b.left, b.right);
  const long long bh = MaskSpan(b.top, b.bottom);
  const long long pw = m_placement.right - m_placement.left;
  const long long ph = m_placement.bottom - m_placement.top;
  return Point{static_cast<int>(((p.x - b.left) * pw + bw / 2) / bw + m_placement.left),
               static_cast<int>(((p.y - b.top) * ph + bh / 2) / bh + m_placement.top)};
}

void CMask::SetRectangle(Point p, Point q) {
  Clear();
  // DragRectangleCorner relies on this order: corner 0 is fixed and corner 2 lies opposite.
  push_back(BmpPolyline{p, Point{q.x, p.y}, q, Point{p.x, q.y}});
  PlaceOnBounds();
}

void CMask::DragRectangleCorner(Point p) {
  if (empty() || front().size() < 4) return;
  BmpPolyline& line = front();
  // Corner 1 shares the dragged x and corner 3 the dragged y. Dragging (10,10) to (20,5) from a
  // corner at (0,0) gives (0,0), (20,0), (20,5), (0,5).
  line[1].x = p.x;
  line[2] = p;
  line[3].y = p.y;
  PlaceOnBounds();
}

void CMask::SetEllipse(Point p, Point q, int vertices) {
  if (vertices < 1) vertices = 1;
  const double step = 360.0 / vertices;
  Clear();
  int cx = (p.x + q.x) / 2, cy = (p.y + q.y) / 2;
  int rx = std::abs(p.x - q.x) / 2, ry = std::abs(p.y - q.y) / 2;
  int b = std::max(rx, ry);
  if (b == 0) b = 1;
  // Vertices are whole numbers, so a small ellipse is built enlarged to stay round. With a
  // reference size of 1000 and half-axes 10 and 5, k is 100 and the radii become 1000 and 500.
  const int k = std::max(1, m_referenceSize / b);
  rx *= k;
  ry *= k;
  cx *= k;
  cy *= k;
  BmpPolyline line;
  line.reserve(static_cast<size_t>(vertices));
  for (int i = 0; i < vertices; ++i) {
    const double a = i * step * kMaskPi / 180.0;
    line.push_back(Point{cx + static_cast<int>(std::cos(a) * rx), cy + static_cast<int>(std::sin(a) * ry)});
  }
  m_anchor = p;
  // The placement keeps the unscaled box that was drawn, so mapping brings the enlarged vertices
  // back to their size on the image.
  m_placement = Rect{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
  push_back(std::move(line));
}

// Point edits act on the first polyline only, and do nothing when it is missing or empty.
void CMask::SetLastPoint(Point p) {
  if (empty() || front().empty()) return;
  front().back() = p;
  PlaceOnBounds();
}

void CMask::RemoveLastPoint() {
  if (empty() || front().empty()) return;
  front().pop_back();
  PlaceOnBounds();
}

void CMask::AppendPoint(Point p) {
  if (empty()) push_back({});
  front().push_back(p);
  PlaceOnBounds();
}

// Adds a separate polyline; AppendPoint and SetLastPoint still act on the first one.
void CMask::AppendPolyline(Point p, Point q) {
  push_back(BmpPolyline{p, q});
  PlaceOnBounds();
}

void CMask::SetFromPolylines(const BmpPolylineArray& lines) {
  BmpPolylineArray::operator=(lines);
  m_placement = MaskTightBounds(lines);
}

// Applies the scale and centres of the saved shape and placement to a copy of the current points
// and boxes the result. Reference bounds 0 to 100 placed on 0 to 50 send x = 120 to (120 - 50) *
// 50 / 100 + 25 = 60. The points themselves do not change.
void CMask::PlaceFromReference() {
  const Rect r = BoundsOf(m_reference);
  const Rect& q = m_referencePlacement;
  const long long rcx = (r.left + r.right) / 2, rcy = (r.top + r.bottom) / 2;
  const long long qcx = (q.left + q.right) / 2, qcy = (q.top + q.bottom) / 2;
  const long long rw = MaskSpan(r.left, r.right), rh = MaskSpan(r.top, r.bottom);
  const long long qw = q.right - q.left, qh = q.bottom - q.top;
  BmpPolylineArray mapped = *this;
  for (BmpPolyline& line : mapped)
    for (Point& p : line)
      p = Point{static_cast<int>((p.x - rcx) * qw / rw + qcx), static_cast<int>((p.y - rcy) * qh / rh + qcy)};
  m_placement = MaskTightBounds(mapped);
}

void CMask::Rotate(double degrees) {
  // A different number of polylines means the reference was saved from another shape.
  if (m_reference.size() != size()) return;
  const Point c = CentroidOf(m_reference);
  // The angle is counted from the reference, not from the last call, and cut to whole degrees:
  // 12.9 turns by 12.
  const double theta = static_cast<int>(degrees) * kMaskPi / 180.0;
  const double cs = std::cos(theta), sn = std::sin(theta);
  for (size_t i = 0; i < size(); ++i) {
    BmpPolyline& line = (*this)[i];
    const BmpPolyline& ref = m_reference[i];
    for (size_t j = 0; j < line.size() && j < ref.size(); ++j) {
      const double dx = ref[j].x - c.x, dy = ref[j].y - c.y;
      line[j] = Point{static_cast<int>(c.x + dx * cs - dy * sn), static_cast<int>(c.y + dx * sn + dy * cs)};
    }
  }
  PlaceFromReference();
}

void CMask::TaperHorizontal(int amount) {
  if (m_reference.size() != size()) return;
  const Rect r = BoundsOf(m_reference);
  const int w = r.right - r.left, h = MaskSpan(r.top, r.bottom);
  const int cx = (r.left + r.right) / 2;
  BmpPolylineArray::operator=(m_reference);
  // A shape less than two units wide has no half-width to narrow: it stays as it was.
  if (w / 2 == 0) {
    PlaceFromReference();
    return;
  }
  const int pw = MaskSpan(m_placement.left, m_placement.right);
  // Converts the amount from placement units to shape units: 30 on a placement 100 wide, for a
  // shape 200 wide, gives 60.
  int a = static_cast<int>(static_cast<long long>(std::abs(amount)) * w / pw);
  // At most half the width, so the scale below never turns negative and points cannot cross the
  // centre line.
  if (2 * a > w) a = w / 2;
  for (BmpPolyline& line : *this)
    for (Point& p : line) {
      // A positive amount narrows the edge with the smallest y, a negative one the opposite edge.
      // With a = 60 and w = 200 the far edge shrinks to 0.4 of its width, and the other keeps it.
      const int d = amount > 0 ? r.bottom - p.y : p.y - r.top;
      const int t = static_cast<int>(static_cast<double>(a) * d / h);
      const double s = static_cast<double>(w / 2 - t) / (w / 2);
      p.x = static_cast<int>((p.x - cx) * s + cx);
    }
  PlaceFromReference();
}

void CMask::TaperVertical(int amount) {
  if (m_reference.size() != size()) return;
  const Rect r = BoundsOf(m_reference);
  const int w = MaskSpan(r.left, r.right), h = r.bottom - r.top;
  const int cy = (r.top + r.bottom) / 2;
  BmpPolylineArray::operator=(m_reference);
  if (h / 2 == 0) {
    PlaceFromReference();
    return;
  }
  const int ph = MaskSpan(m_placement.top, m_placement.bottom);
  int a = static_cast<int>(static_cast<long long>(std::abs(amount)) * h / ph);
  if (2 * a > h) a = h / 2;
  for (BmpPolyline& line : *this)
    for (Point& p : line) {
      // As in TaperHorizontal with the axes exchanged: a positive amount shortens the left side, a
      // negative one the right.
      const int d = amount > 0 ? r.right - p.x : p.x - r.left;
      const int t = static_cast<int>(static_cast<double>(a) * d / w);
      const double s = static_cast<double>(h / 2 - t) / (h / 2);
      p.y = static_cast<int>((p.y - cy) * s + cy);
    }
  PlaceFromReference();
}

void CMask::PullVertices(int amount) {
  if (m_reference.size() != size()) return;
  const int v = std::abs(amount);
  const Point c = Centroid();
  for (size_t i = 0; i < size(); ++i) {
    BmpPolyline& line = (*this)[i];
    const BmpPolyline& ref = m_reference[i];
    for (size_t jj = 0; jj < line.size() && jj < ref.size(); ++jj) {
      const int j = static_cast<int>(jj);
      line[jj] = ref[jj];
      // Takes the first m_take vertices of each run of m_every between m_from and m_to: from 2,
      // every 4, take 1 picks 2, 6, 10. A zero m_every picks none.
      const bool selected = m_from <= j && j <= m_to && m_every != 0 && (j - m_from) % m_every < m_take;
      if (!selected) continue;
      const double dx = ref[jj].x - c.x, dy = ref[jj].y - c.y;
      double rr = std::sqrt(dx * dx + dy * dy);
      if (rr < 0.00001) rr = 1;
      // A pull longer than the distance stops at the centre instead of coming out on the other
      // side.
      const int r2 = std::max(0, static_cast<int>(rr - v));
      int theta = static_cast<int>(std::acos(std::clamp(dx / rr, -1.0, 1.0)) * 180.0 / kMaskPi);
      // acos covers only 0 to 180 degrees, so the sign of dy chooses the half: 53 becomes 307 when
      // dy is negative.
      if (dy < 0) theta = 360 - theta;
      theta = ((theta % 360) + 360) % 360;
      const double a = theta * kMaskPi / 180.0;
      line[jj] = Point{static_cast<int>(std::cos(a) * r2 + c.x), static_cast<int>(std::sin(a) * r2 + c.y)};
    }
  }
  PlaceFromReference();
}

void CMask::StretchHorizontally() {
  // Read before the placement is overwritten below, since the scale depends on the old width.
  const int pw = MaskSpan(m_placement.left, m_placement.right);
  for (BmpPolyline& line : *this)
    for (Point& p : line) p.x = static_cast<int>(static_cast<double>(m_imageWidth - 1) * p.x / pw);
  m_placement.left = 0;
  m_placement.right = m_imageWidth - 1;
}

void CMask::StretchVertically() {
  const int ph = MaskSpan(m_placement.top, m_placement.bottom);
  for (BmpPolyline& line : *this)
    for (Point& p : line) p.y = static_cast<int>(static_cast<double>(m_imageHeight - 1) * p.y / ph);
  m_placement.top = 0;
  m_placement.bottom = m_imageHeight - 1;
}

bool CMask::LoadFromFile(const char* path) {
  // A file without a figure (missing, cut short, not a plotter file) leaves the mask as it was.
  BmpPolylineArray lines = ReadPlotterPolylines(path);
  // Empty lines go first, so a file holding nothing else also counts as having no figure.
  std::erase_if(lines, [](const BmpPolyline& line) { return line.empty(); });
  if (lines.empty()) return false;
  BmpPolylineArray::operator=(std::move(lines));
  Rect b = ShapeBounds();
  for (BmpPolyline& line : *this)
    for (Point& p : line) p.y = b.bottom - p.y;
  // The flip moves the box: y from 10 to 50 becomes 0 to 40.
  b = ShapeBounds();
  const double W = MaskSpan(b.left, b.right), H = MaskSpan(b.top, b.bottom);
  const double w = std::max(1, m_imageWidth), h = std::max(1, m_imageHeight);
  int pw, ph;
  // The side that fills more of the image sets the scale, which keeps the proportions. A 200 by
  // 100 figure on a 100 by 100 image is placed at 100 by 50.
  if (H / h >= W / w) {
    ph = static_cast<int>(h);
    pw = static_cast<int>(W * h / H);
  } else {
    pw = static_cast<int>(w);
    ph = static_cast<int>(H * w / W);
  }
  m_placement = Rect{0, 0, pw, ph};
  return true;
}

BmpPolylineArray CMask::ToImagePolylines() const {
  // One box serves all the lines, so they keep their positions relative to each other.
  const Rect b = ShapeBounds();
  BmpPolylineArray out;
  out.reserve(size());
  for (const BmpPolyline& line : *this) {
    BmpPolyline mapped;
    mapped.reserve(line.size());
    for (const Point& p : line) mapped.push_back(MapThrough(p, b));
    out.push_back(std::move(mapped));
  }
  return out;
}

// DIB rows count from the bottom: at height 100, row 0 becomes 99.
BmpPolylineArray CMask::ToDibPolylines() const {
  BmpPolylineArray out = ToImagePolylines();
  for (BmpPolyline& line : out)
    for (Point& p : line) p.y = m_imageHeight - 1 - p.y;
  return out;
}

// Booleans of regions bounded by closed contours: union, intersection, subtraction and exclusive
// or, folded from left to right over the operands of a contour set. Both operands of a step are
// cut at their mutual crossings, each piece is classified against the other region, the pieces
// the mode keeps are joined into closed contours again. The union takes all operands at once: the
// region where their winding number is not 0 (contour_set_resolve_region), which is also how an
// operand whose own contours cross is turned into the region it covers.
//
// The classification asks, for every piece, whether its probe point lies on the other operand's
// boundary or inside its region, the resolution what the winding numbers on both sides of a piece
// are. These questions go through a band index built once per step (RegionIndex): the elements in
// horizontal bands, each band ordered by buckets of xmax (and of xmin), so that a query reads only
// the elements of one band that reach beyond the point instead of every element of the operand.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/contourops.h"

namespace kxset {

namespace {

// ---------------------------------------------------------------------------------------------
// Ray crossings with the half-open rule: an element counts where it passes from y <= py to
// y > py (or back) right of px. Lines and the y-monotone parts of arcs share their end points
// exactly, so a vertex on the ray is counted once or not at all, consistently.

// Signed: +1 where the element rises through the ray, -1 where it falls; the sum over a closed
// contour is its winding number around the point, its parity whether the point is inside.
// The ray runs to the right of the point, or to its left (`toLeft`): over a closed contour the
// crossings of the whole line sum to 0, so the winding number is minus the sum on the left.
int lineRayCrossings(double sx, double sy, double ex, double ey, double px, double py, bool toLeft = false) {
  if ((sy > py) == (ey > py)) return 0;
  const double xi = sx + (py - sy) * (ex - sx) / (ey - sy);
  if (toLeft ? !(xi < px) : !(xi > px)) return 0;
  return ey > sy ? 1 : -1;
}

int arcRayCrossings(const T_stElement* e, double px, double py, bool toLeft = false) {
  const T_stArcData* a = e->arc;
  const T_stKxPoint s = element_start_point(e);
  const double cx = a->cx, cy = a->cy;
  const double r2 = (e->x - cx) * (e->x - cx) + (e->y - cy) * (e->y - cy);
  const double m2 = r2 - (py - cy) * (py - cy);
  if (!(m2 > 0.0)) return 0;  // the line misses the circle or touches it
  const double r = std::sqrt(r2), m = std::sqrt(m2);
  const bool ccw = e->type == KX_ARC_CCW;
  // The arc's y-monotone parts, in the direction of travel: from its start over the top or the
  // bottom of the circle where the arc passes them, to its end. A point of the circle lies on the
  // arc when it lies strictly on the arc's side of the chord (right of it for a counter-clockwise
  // arc, left for a clockwise one).
  const double chx = e->x - s.x, chy = e->y - s.y;
  auto onArc = [&](double qx, double qy) {
    const double side = chx * (qy - s.y) - chy * (qx - s.x);
    return ccw ? side < 0.0 : side > 0.0;
  };
  const bool top = onArc(cx, cy + r), bottom = onArc(cx, cy - r);
  // Travelling counter-clockwise from the right half the top comes first; clockwise the bottom.
  const bool topFirst = (s.x > cx) == ccw;
  double ys[4];
  int k = 0;
  ys[k++] = s.y;
  if (top && bottom) {
    ys[k++] = topFirst ? cy + r : cy - r;
    ys[k++] = topFirst ? cy - r : cy + r;
  } else if (top) {
    ys[k++] = cy + r;
  } else if (bottom) {
    ys[k++] = cy - r;
  }
  ys[k++] = e->y;
  int n = 0;
  for (int i = 0; i + 1 < k; ++i) {
    const double y0 = ys[i], y1 = ys[i + 1];
    if ((y0 > py) == (y1 > py)) continue;
    const bool up = y1 > y0;
    // Rising counter-clockwise (or falling clockwise) is the right half of the circle.
    const double xi = up == ccw ? cx + m : cx - m;
    if (toLeft ? xi < px : xi > px) n += up ? 1 : -1;
  }
  return n;
}

int elementRayCrossings(const T_stElement* e, double px, double py, bool toLeft = false) {
  if (e->type == KX_LINE) {
    const T_stKxPoint s = element_start_point(e);
    return lineRayCrossings(s.x, s.y, e->x, e->y, px, py, toLeft);
  }
  if (element_is_arc(e) && e->arc) return arcRayCrossings(e, px, py, toLeft);
  return 0;
}

bool elementPassesThrough(const T_stElement* e, double x, double y) {
  const double t = kx_epsilon;
  if (x < e->xmin - t || x > e->xmax + t || y < e->ymin - t || y > e->ymax + t) return false;
  double position;
  return element_offset_from_point(e, x, y, nullptr) == 1 && element_locate_point(e, x, y, &position) == 1;
}

// The other operand of a step, indexed for the two questions of the classification.
class RegionIndex {
 public:
  void Build(T_stContour* root) {
    contours_.clear();
    entries_.clear();
    items_.clear();
    bandStart_.clear();
    // One walk of the rings: every drawn element with its start point, in list and ring order.
    double ymin = 1e300, ymax = -1e300, heights = 0.0;
    for (T_stContour* c = root->child; c; c = c->next) {
      const int contour = static_cast<int>(contours_.size());
      contours_.push_back(c);
      const T_stElement* h = c->head;
      if (!h) continue;
      const T_stElement* e = h;
      double sx = h->prev ? h->prev->x : h->x, sy = h->prev ? h->prev->y : h->y;
      do {
        if (!element_is_start(e)) {
          const int seq = static_cast<int>(items_.size());
          items_.push_back(Entry{e->xmax, e->xmin, e->ymin, e->ymax, sx, sy, e->x, e->y, e, contour, seq,
                                 e->type == KX_LINE});
          ymin = std::min(ymin, e->ymin);
          ymax = std::max(ymax, e->ymax);
          heights += e->ymax - e->ymin;
        }
        sx = e->x;
        sy = e->y;
        e = e->next;
      } while (e && e != h);
    }
    const int n = static_cast<int>(contours_.size());
    holeEnd_.assign(n, 0);
    for (int i = n - 1; i >= 0; --i) {
      holeEnd_[i] = i + 1;
      if (i + 1 < n && contours_[i + 1]->area < 0.0) holeEnd_[i] = holeEnd_[i + 1];
    }
    parity_.assign(n, 0);
    marks_.assign(n, 0);
    const int count = static_cast<int>(items_.size());
    if (count == 0) {
      bands_ = 0;
      return;
    }
    const double margin = 1e-9;
    y0_ = ymin - margin;
    const double height = ymax - ymin + 2.0 * margin;
    // Bands about as high as an average element: each element lands in one or two bands, and
    // a band holds few elements besides those of its own height.
    const double mean = heights / count;
    const double wanted = mean > 0.0 ? height / mean : 1.0;
    bands_ = static_cast<int>(std::clamp(wanted, 1.0, static_cast<double>(std::min(count, 1 << 16))));
    scale_ = bands_ / height;
    bandStart_.assign(bands_ + 1, 0);
    // Counts per band (the entries of the bands lie end to end) and the range of x of each band.
    itemBands_.resize(count);
    bandXmin_.assign(bands_, 1e300);
    bandXmax_.assign(bands_, -1e300);
    for (int k = 0; k < count; ++k) {
      const Entry& it = items_[k];
      const int b0 = Band(it.ymin - margin), b1 = Band(it.ymax + margin);
      itemBands_[k] = {b0, b1};
      for (int b = b0; b <= b1; ++b) {
        ++bandStart_[b + 1];
        bandXmin_[b] = std::min(bandXmin_[b], it.xmin);
        bandXmax_[b] = std::max(bandXmax_[b], it.xmax);
      }
    }
    for (int b = 0; b < bands_; ++b) bandStart_[b + 1] += bandStart_[b];
    // Each band ordered twice by buckets of x (a counting sort; about four entries a bucket): by
    // bucket of xmax from the right, for rays to the right, and by bucket of xmin from the left,
    // for rays to the left; within a bucket in list and ring order. A query reads the buckets
    // that can hold what it needs and tests each entry. The items are read in order, once per
    // pass: counts, then places.
    bucketBase_.assign(bands_ + 1, 0);
    bucketScale_.assign(bands_, 0.0);
    for (int b = 0; b < bands_; ++b) {
      const int buckets = std::max(1, (bandStart_[b + 1] - bandStart_[b]) / 4);
      bucketBase_[b + 1] = bucketBase_[b] + buckets + 1;
      const double x0 = bandXmin_[b], x1 = bandXmax_[b];
      bucketScale_[b] = x1 > x0 ? buckets / (x1 - x0) : 0.0;
    }
    // right[k] (of a band): start of the k-th bucket from the highest xmax down; left[k]: of the
    // k-th from the lowest xmin up; the last one ends the band.
    rightCut_.assign(bucketBase_[bands_], 0);
    leftCut_.assign(bucketBase_[bands_], 0);
    for (int k = 0; k < count; ++k) {
      const Entry& it = items_[k];
      for (int b = itemBands_[k].first; b <= itemBands_[k].second; ++b) {
        const int base = bucketBase_[b], buckets = bucketBase_[b + 1] - base - 1;
        ++rightCut_[base + buckets - Bucket(b, it.xmax)];
        ++leftCut_[base + Bucket(b, it.xmin) + 1];
      }
    }
    for (int b = 0; b < bands_; ++b) {
      const int base = bucketBase_[b], buckets = bucketBase_[b + 1] - base - 1;
      int* right = &rightCut_[base];
      int* left = &leftCut_[base];
      right[0] = left[0] = bandStart_[b];
      for (int k = 0; k < buckets; ++k) {
        right[k + 1] += right[k];
        left[k + 1] += left[k];
      }
    }
    entries_.resize(bandStart_[bands_]);
    leftEntries_.resize(bandStart_[bands_]);
    rightPos_.assign(rightCut_.begin(), rightCut_.end());
    leftPos_.assign(leftCut_.begin(), leftCut_.end());
    for (int k = 0; k < count; ++k) {
      const Entry& it = items_[k];
      for (int b = itemBands_[k].first; b <= itemBands_[k].second; ++b) {
        const int base = bucketBase_[b], buckets = bucketBase_[b + 1] - base - 1;
        entries_[rightPos_[base + buckets - 1 - Bucket(b, it.xmax)]++] = it;
        leftEntries_[leftPos_[base + Bucket(b, it.xmin)]++] = it;
      }
    }
  }

  // The bucket of band b holding x (clamped to the band's buckets).
  int Bucket(int b, double x) const {
    const int buckets = bucketBase_[b + 1] - bucketBase_[b] - 1;
    const double q = (x - bandXmin_[b]) * bucketScale_[b];
    if (!(q > 0.0)) return 0;
    return std::min(buckets - 1, static_cast<int>(q));
  }
  // The end of the entries of band b (by xmax from the right) that can reach right of x: every
  // entry with xmax >= x lies before it.
  int RightEnd(int b, double x) const {
    const int buckets = bucketBase_[b + 1] - bucketBase_[b] - 1;
    return rightCut_[bucketBase_[b] + buckets - Bucket(b, x)];
  }
  // The end of the entries of band b (by xmin from the left) that can reach left of x.
  int LeftEnd(int b, double x) const { return leftCut_[bucketBase_[b] + Bucket(b, x) + 1]; }

  // Gives the memory of a large index back; smaller ones keep theirs for the next operation.
  void Trim() {
    const size_t bytes = (entries_.capacity() + leftEntries_.capacity() + items_.capacity()) * sizeof(Entry);
    if (bytes <= (size_t{64} << 20)) return;
    std::vector<Entry>().swap(entries_);
    std::vector<Entry>().swap(leftEntries_);
    std::vector<Entry>().swap(items_);
    std::vector<std::pair<int, int>>().swap(itemBands_);
    std::vector<int>().swap(rightCut_);
    std::vector<int>().swap(leftCut_);
  }

  // contour_set_element_at_point: the first element (in list and ring order) through the point.
  const T_stElement* ElementAt(double x, double y) const {
    if (bands_ == 0 || y < y0_ || Band(y) != BandUnclamped(y)) return nullptr;
    const int b = Band(y);
    const Entry* best = nullptr;
    for (int i = bandStart_[b], end = RightEnd(b, x - kx_epsilon); i < end; ++i) {
      const Entry& en = entries_[i];
      if (en.xmax + kx_epsilon < x) continue;
      if (best && en.seq > best->seq) continue;
      if (en.BoxHas(x, y) && elementPassesThrough(en.e, x, y)) best = &en;
    }
    return best ? best->e : nullptr;
  }

  // For the piece ending with `self` (whose middle is (mx, my), left normal (nx, ny)): the winding
  // numbers just right and just left of it, from one scan of the band: the winding at the right
  // probe, plus one for every element through the middle running the piece's way and minus one for
  // every element running against it. False when an element earlier in the list and ring order
  // than `self` passes through the middle (that one stands for the pieces running there).
  bool SideWindings(const T_stElement* self, double mx, double my, double nx, double ny, double probe, int* left,
                    int* right) const {
    const double rx = mx - probe * nx, ry = my - probe * ny;
    if (bands_ == 0 || my < y0_ || Band(my) != BandUnclamped(my) || Band(ry) != Band(my)) {
      // At the edge of the index: the plain queries.
      if (ElementAt(mx, my) != self) return false;
      *left = Winding(mx + probe * nx, my + probe * ny);
      *right = Winding(rx, ry);
      return true;
    }
    const int b = Band(my);
    const T_stKxPoint m{mx, my, 0.0};
    int w = 0, across = 0;
    int selfSeq = -1, firstOther = std::numeric_limits<int>::max();
    // Elements through the middle: the piece's own element and those running along it.
    auto through = [&](const Entry& en) {
      const T_stElement* e = en.e;
      if (e == self) {
        selfSeq = en.seq;
        ++across;
        return;
      }
      if (!en.BoxHas(mx, my) || !elementPassesThrough(e, mx, my)) return;
      double ex, ey;
      element_left_normal(e, &m, &ex, &ey);
      across += ex * nx + ey * ny >= 0.0 ? 1 : -1;
      firstOther = std::min(firstOther, en.seq);
    };
    // The ray goes to the nearer end of the band: fewer elements to read.
    if (mx - bandXmin_[b] < bandXmax_[b] - mx) {
      const double xhigh = std::max(mx + kx_epsilon, rx);
      int sum = 0;
      for (int i = bandStart_[b], end = LeftEnd(b, xhigh); i < end; ++i) {
        const Entry& en = leftEntries_[i];
        if (en.xmin > xhigh) continue;
        if (en.xmin < rx && en.ymin <= ry && en.ymax >= ry - 1e-9) sum += en.RayCrossings(rx, ry, true);
        if (en.xmin - kx_epsilon <= mx) through(en);
      }
      w = -sum;
    } else {
      const double xlow = std::min(mx - kx_epsilon, rx);
      for (int i = bandStart_[b], end = RightEnd(b, xlow); i < end; ++i) {
        const Entry& en = entries_[i];
        if (en.xmax < xlow) continue;
        if (en.xmax > rx && en.ymin <= ry && en.ymax >= ry - 1e-9) w += en.RayCrossings(rx, ry);
        if (en.xmax + kx_epsilon >= mx) through(en);
      }
    }
    if (selfSeq < 0 || firstOther < selfSeq) return false;
    *right = w;
    *left = w + across;
    return true;
  }

  // Winding number of all the contours around the point.
  int Winding(double x, double y) const {
    if (bands_ == 0 || y < y0_ || Band(y) != BandUnclamped(y)) return 0;
    const int b = Band(y);
    int w = 0;
    for (int i = bandStart_[b], end = RightEnd(b, x); i < end; ++i) {
      const Entry& en = entries_[i];
      if (en.xmax <= x) continue;
      if (en.ymin > y || en.ymax < y - 1e-9) continue;
      w += en.RayCrossings(x, y);
    }
    return w;
  }

  // The walk of the classification: inside a contour of positive area and in none of the holes
  // that follow it, or in a later such contour.
  bool Inside(double x, double y) {
    if (bands_ == 0 || y < y0_ || Band(y) != BandUnclamped(y)) return false;
    const int b = Band(y);
    touched_.clear();
    for (int i = bandStart_[b], end = RightEnd(b, x); i < end; ++i) {
      const Entry& en = entries_[i];
      if (en.xmax <= x) continue;
      if (en.ymin > y || en.ymax < y - 1e-9) continue;
      const int k = en.RayCrossings(x, y);
      if (k == 0) continue;
      if (!marks_[en.contour]) {
        marks_[en.contour] = 1;
        touched_.push_back(en.contour);
      }
      parity_[en.contour] ^= (k & 1);  // the parity of a signed sum is that of the count
    }
    std::sort(touched_.begin(), touched_.end());
    bool inside = false;
    size_t i = 0;
    while (i < touched_.size()) {
      const int c = touched_[i];
      if (!parity_[c] || !(contours_[c]->area > 0.0)) {
        ++i;
        continue;
      }
      // c contains the point: look for a hole among the contours that follow it.
      size_t j = i + 1;
      int inHole = -1;
      for (; j < touched_.size() && touched_[j] < holeEnd_[c]; ++j)
        if (parity_[touched_[j]] && inHole < 0) inHole = touched_[j];
      if (inHole < 0) {
        inside = true;
        break;
      }
      // Go on after that hole.
      while (i < touched_.size() && touched_[i] <= inHole) ++i;
    }
    for (int c : touched_) {
      parity_[c] = 0;
      marks_[c] = 0;
    }
    return inside;
  }

 private:
  // An element in a band, with what the queries test first: its box and, for a line, its end
  // points (read here in sequence rather than through the element and its predecessor).
  struct Entry {
    double xmax, xmin, ymin, ymax;
    double sx, sy, ex, ey;
    const T_stElement* e;
    int contour;
    int seq : 31;       // list and ring order (the records are copied twice per band: kept at 80 bytes)
    unsigned line : 1;  // a line (its end points are those above)
    int RayCrossings(double px, double py, bool toLeft = false) const {
      return line ? lineRayCrossings(sx, sy, ex, ey, px, py, toLeft) : elementRayCrossings(e, px, py, toLeft);
    }
    bool BoxHas(double x, double y) const {
      const double t = kx_epsilon;
      return x >= xmin - t && x <= xmax + t && y >= ymin - t && y <= ymax + t;
    }
  };

  int BandUnclamped(double y) const { return static_cast<int>(std::floor((y - y0_) * scale_)); }
  int Band(double y) const { return std::clamp(BandUnclamped(y), 0, bands_ - 1); }

  std::vector<T_stContour*> contours_;
  std::vector<int> holeEnd_;
  std::vector<int> parity_;
  std::vector<char> marks_;
  std::vector<int> touched_;
  std::vector<Entry> entries_;      // per band, by decreasing xmax
  std::vector<Entry> leftEntries_;  // per band, by increasing xmin
  std::vector<double> bandXmin_, bandXmax_;
  std::vector<Entry> items_;
  std::vector<std::pair<int, int>> itemBands_;  // first and last band of each item
  std::vector<int> bucketBase_, rightCut_, leftCut_, rightPos_, leftPos_;
  std::vector<double> bucketScale_;
  std::vector<int> bandStart_;
  double y0_ = 0.0, scale_ = 1.0;
  int bands_ = 0;
};

int classify(const T_stElement* last, RegionIndex& other) {
  double mx, my;
  element_mid_point(&mx, &my, last);
  if (const T_stElement* f = other.ElementAt(mx, my)) {
    const T_stKxPoint m{mx, my, 0.0};
    double ex, ey, fx, fy;
    element_left_normal(last, &m, &ex, &ey);
    element_left_normal(f, &m, &fx, &fy);
    return ex * fx + ey * fy >= 0.0 ? kPieceSameBoundary : kPieceOppositeBoundary;
  }
  return other.Inside(mx, my) ? kPieceInside : kPieceOutside;
}

// Which classes a mode keeps: for the pieces of the first operand (A) and of the second (B).
bool keepsA(int mode, int cls) {
  switch (mode) {
    case kBoolUnion: return cls == kPieceOutside || cls == kPieceSameBoundary;
    // Boundary stretches run in opposite directions where the two regions only touch; the
    // intersection has no width there, so such pieces are not kept (they would stay open).
    case kBoolIntersection: return cls == kPieceSameBoundary || cls == kPieceInside;
    default: return cls == kPieceOutside || cls == kPieceOppositeBoundary;
  }
}

bool keepsB(int mode, int cls) {
  switch (mode) {
    case kBoolUnion: return cls == kPieceOutside;
    default: return cls == kPieceInside;
  }
}

void freeChildren(T_stContour* root) { contour_free_descendants(root); }

bool anySplitPoint(const T_stContour* root) {
  for (const T_stContour* c = root->child; c; c = c->next) {
    const T_stElement* e = c->head;
    if (!e) continue;
    do {
      if (e->flags & kFlagSplit) return true;
      e = e->next;
    } while (e && e != c->head);
  }
  return false;
}

// Distance of the probes on either side of a piece (millimetres).
constexpr double kSideProbe = 1e-6;

// The region index and the verdicts of the resolution, kept by each thread between operations
// (their arrays are reused, not allocated again for every operation). Reached through a call made
// once per operation: the compiler looks the address of a thread-local object up again (a call
// into the dynamic linker) after every call its user makes, which in the loops over the pieces
// cost more than the work on the index itself.
[[gnu::noinline]] RegionIndex& threadRegionIndex() {
  static thread_local RegionIndex index;
  return index;
}
[[gnu::noinline]] std::vector<signed char>& threadVerdicts() {
  static thread_local std::vector<signed char> verdicts;
  return verdicts;
}

}  // namespace

int contour_set_resolve_region(T_stContour* root, bool always) {
  if (!root->child || !contour_set_split_self_crossings(root)) return 0;
  if (!always && !anySplitPoint(root)) return 0;
  // Built before the contours are cut: cutting only inserts start elements, every element stays.
  RegionIndex& index = threadRegionIndex();
  index.Build(root);
  // The contours fall apart into their pieces in place. Every piece is classified first (the index
  // reads the elements), then the pieces not kept are deleted and the others turned as needed.
  contour_set_split_at_marks(root);
  std::vector<signed char>& verdicts = threadVerdicts();  // 0 drop, 1 keep, 2 keep reversed
  verdicts.clear();
  for (T_stContour* c = root->child; c; c = c->next) {
    T_stElement* last = c->head ? contour_last_element(c) : nullptr;
    signed char verdict = 0;
    if (last && !element_is_start(last)) {
      double mx, my, nx, ny;
      element_mid_point(&mx, &my, last);
      const T_stKxPoint m{mx, my, 0.0};
      int wl, wr;
      // Pieces that run along each other are kept once: by the first element through the point.
      if (element_left_normal(last, &m, &nx, &ny) && index.SideWindings(last, mx, my, nx, ny, kSideProbe, &wl, &wr)) {
        const bool left = wl != 0, right = wr != 0;
        if (left != right) verdict = right ? 2 : 1;  // not inside (or outside) on both sides
      }
    }
    verdicts.push_back(verdict);
  }
  index.Trim();
  size_t i = 0;
  for (T_stContour* c = root->child; c; ++i) {
    T_stContour* next = c->next;
    if (verdicts[i] == 0) {
      contour_delete(c);
    } else {
      T_stElement* e = c->head;
      do {
        e->flags = kFlagValid;
        e = e->next;
      } while (e != c->head);
      c->parity = kKindOpen;
      if (verdicts[i] == 2) contour_reverse_open(c, 0);  // the region goes on the left
    }
    c = next;
  }
  contour_set_join(root, 0.001, 0.0001, -1.0);
  contour_set_close(root, 0.0001);
  contour_set_remove_open(root);
  return 1;
}

bool contour_is_open_or_empty(const T_stContour* c) { return !c->head || element_is_start(c->head); }

bool contour_is_lone_start(const T_stContour* c) {
  return c->head && element_is_start(c->head) && (c->head->next == c->head || !c->head->next);
}

T_stElement* contour_set_element_at_point(double x, double y, T_stContour* root) {
  for (T_stContour* c = root->child; c; c = c->next) {
    if (!c->head || !point_in_contour_box_xy(x, y, c, kx_epsilon)) continue;
    T_stElement* e = c->head;
    do {
      if (!element_is_start(e) && elementPassesThrough(e, x, y)) return e;
      e = e->next;
    } while (e && e != c->head);
  }
  return nullptr;
}

int boolean_classify_piece(const T_stElement* start, const T_stElement* last, T_stContour* other) {
  (void)start;
  RegionIndex index;
  index.Build(other);
  return classify(last, index);
}

namespace {

// Contours of the source whose element boxes and lengths were refreshed at the start of an
// operation, hold only lines, and were not changed since (closing removed at most a start element
// lying bit for bit on the contour's last point): refreshing them again gives the same values bit
// for bit (a line's length and box depend only on its two points, and the refresh of a length
// keeps it when the new one is within eps0 of it), so the preparation of an operand skips it.
// Their signed areas are summed in the same walk, term by term as contour_signed_area sums them
// (from the first drawn element on). Sorted by contour; filled by refreshSource, read only while
// the operands are taken from that source (its contours live until they are taken, so no other
// contour can have their address then).
struct FreshContour {
  const T_stContour* contour;
  double area;
  bool operator<(const FreshContour& o) const { return contour < o.contour; }
};
using FreshContours = std::vector<FreshContour>;

// The entry of a fresh contour, or null.
const FreshContour* findFresh(const FreshContours* fresh, const T_stContour* c) {
  if (!fresh) return nullptr;
  const auto it = std::lower_bound(fresh->begin(), fresh->end(), FreshContour{c, 0.0});
  return it != fresh->end() && it->contour == c ? &*it : nullptr;
}

// Refreshes the elements of the descendants of `c` (element_update) and their boxes, the union of
// those boxes joined into b, as contour_tree_update_boxes does; with `areas`, also their signed
// areas as contour_tree_areas gives them. A ring of lines has its area summed in the same walk,
// term by term as contour_signed_area sums them. With `fresh`, notes the children of `c` that
// stay fresh through contour_set_close (see FreshContours).
void refreshLevel(T_stContour* c, double* b, FreshContours* fresh, bool areas) {
  for (T_stContour* k = c->child; k; k = k->next) {
    if (k->head) {
      bool lines = true;
      int starts = 0;
      double area = 0.0;  // contour_signed_area's sum, for rings of lines
      T_stElement* const h = k->head;
      bool closedRing = true;  // the walk went once round the ring
      contour_ring_box(k, [&](T_stElement* e) {
        element_update(e);
        starts += element_is_start(e);
        lines = lines && (e->type == KX_LINE || element_is_start(e));
        if (lines && !(e == h && element_is_start(e))) {  // not the start element closing drops
          const T_stKxPoint s = element_start_point(e);
          area += -(e->x - s.x) * (s.y + e->y) / 2.0;
        }
        closedRing = e->next != nullptr;
      });
      b[0] = kx_fmin(b[0], k->xmin);
      b[1] = kx_fmax(b[1], k->xmax);
      b[2] = kx_fmin(b[2], k->ymin);
      b[3] = kx_fmax(b[3], k->ymax);
      if (areas) k->area = element_is_start(h) ? 0.0 : lines ? area : contour_signed_area(k);
      // A start element is dropped by closing only when it lies on the last point: a start
      // element bit for bit on that point leaves the first element's start point as it was, its
      // box (a point, lowered by eps0) inside the last element's box.
      if (fresh && lines && !k->child && closedRing) {
        const T_stElement* last = h->prev;
        const bool startOnLast = !element_is_start(h) || (last && last != h && !element_is_start(last) &&
                                                          last->x == h->x && last->y == h->y);
        if (startOnLast && starts == (element_is_start(h) ? 1 : 0)) fresh->push_back({k, area});
      }
    } else if (areas) {
      k->area = 0.0;
    }
    refreshLevel(k, b, nullptr, areas);
  }
}

// refreshLevel over the whole tree, the root's box the union of all.
void refreshTree(T_stContour* root, FreshContours* fresh, bool areas) {
  double b[4] = {1e300, -1e300, 1e300, -1e300};
  refreshLevel(root, b, fresh, areas);
  root->xmin = b[0];
  root->xmax = b[1];
  root->ymin = b[2];
  root->ymax = b[3];
}

// contour_tree_update_boxes(root), noting the children of the root that stay fresh through
// contour_set_close (see FreshContours).
void refreshSource(T_stContour* root, FreshContours* fresh) {
  fresh->clear();
  refreshTree(root, fresh, false);
  std::sort(fresh->begin(), fresh->end());
}

// contour_tree_nest_fresh, its refresh of boxes and areas in one walk of each ring.
void nestFresh(T_stContour* root, int orient) {
  refreshTree(root, nullptr, true);
  contour_tree_nest(root, orient);
}

// Nests and orients an operand and flattens it one level. An operand of one contour (most of
// them, when many shapes are united) only needs its box, its area and, when it runs clockwise,
// to be turned: what the nesting would do with it, without its searches. The boxes of contours
// that are still fresh (see FreshContours) are not refreshed again.
void prepareAgain(T_stContour* operand, const FreshContours* fresh = nullptr) {
  T_stContour* only = operand->child;
  if (only && !only->next && !only->child && only->head && !element_is_start(only->head)) {
    if (const FreshContour* f = findFresh(fresh, only)) {
      only->area = f->area;
    } else {
      contour_update_box(only);
      only->area = contour_signed_area(only);
    }
    if (!(only->area > 0.0)) contour_reverse_ring(only, 0);
    only->parity = kKindOpen;  // an outer contour after nesting
    only->depth = 1;
    return;
  }
  bool allFresh = fresh != nullptr;
  for (const T_stContour* k = operand->child; allFresh && k; k = k->next)
    allFresh = !k->child && findFresh(fresh, k);
  if (allFresh) {
    // contour_tree_nest_fresh without refreshing the contours: the operand's box from theirs,
    // their areas as summed before.
    double b[4] = {1e300, -1e300, 1e300, -1e300};
    for (T_stContour* k = operand->child; k; k = k->next) {
      k->area = findFresh(fresh, k)->area;
      b[0] = kx_fmin(b[0], k->xmin);
      b[1] = kx_fmax(b[1], k->xmax);
      b[2] = kx_fmin(b[2], k->ymin);
      b[3] = kx_fmax(b[3], k->ymax);
    }
    operand->xmin = b[0];
    operand->xmax = b[1];
    operand->ymin = b[2];
    operand->ymax = b[3];
    contour_tree_nest(operand, 1);
  } else {
    nestFresh(operand, 1);
  }
  contour_set_flatten_children(operand);
}

}  // namespace

namespace {

// Moves the children of `from` behind `last` (the destination's last child, null when it has
// none), returning the new last child.
T_stContour* spliceChildren(T_stContour* destination, T_stContour* last, T_stContour* from) {
  T_stContour* first = from->child;
  if (!first) return last;
  from->child = nullptr;
  T_stContour* end = first;
  for (T_stContour* k = first; k; k = k->next) {
    k->parent = destination;
    end = k;
  }
  if (last) {
    last->next = first;
    first->prev = last;
  } else {
    destination->child = first;
    first->prev = nullptr;
  }
  return end;
}

// boolean_take_operand over and over (prepared), every operand appended to `destination`, in one
// walk of the source instead of one walk from its start per operand. The number of operands.
int takeRemainingOperands(T_stContour* destination, T_stContour* source, const FreshContours* fresh) {
  T_stContour* last = destination->child;
  while (last && last->next) last = last->next;
  int operands = 0;
  T_stContour* c = source->child;
  for (;;) {
    while (c && contour_is_open_or_empty(c)) c = c->next;
    if (!c) break;
    T_stContour operand;
    contour_init(&operand);
    const ContourUnwindGuard operandGuard(&operand);
    T_stContour* tail = nullptr;
    while (c && !contour_is_lone_start(c)) {
      T_stContour* next = c->next;
      if (!contour_is_open_or_empty(c)) {
        contour_unlink(c);
        contour_append_after_tail(&operand, tail, c);
      }
      c = next;
    }
    if (!operand.child) continue;
    prepareAgain(&operand, fresh);
    last = spliceChildren(destination, last, &operand);
    ++operands;
  }
  return operands;
}

}  // namespace

namespace {

int takeOperand(T_stContour* destination, T_stContour* source, int prepare, const FreshContours* fresh) {
  T_stContour* c = source->child;
  while (c && contour_is_open_or_empty(c)) c = c->next;
  bool moved = false;
  T_stContour* tail = nullptr;
  while (c && !contour_is_lone_start(c)) {
    T_stContour* next = c->next;
    if (!contour_is_open_or_empty(c)) {
      contour_unlink(c);
      contour_append_after_tail(destination, tail, c);
      moved = true;
    }
    c = next;
  }
  if (!moved) return 0;
  if (prepare) {
    prepareAgain(destination, fresh);
  } else {
    contour_tree_areas(destination);
  }
  return 1;
}

}  // namespace

int boolean_take_operand(T_stContour* destination, T_stContour* source, int prepare) {
  return takeOperand(destination, source, prepare, nullptr);
}

int boolean_collect(T_stContour* result, T_stContour* a, T_stContour* b, int mode) {
  bool kept = false;
  T_stContour* tail = nullptr;
  RegionIndex& index = threadRegionIndex();
  for (int side = 0; side < 2; ++side) {
    T_stContour* own = side == 0 ? a : b;
    T_stContour* other = side == 0 ? b : a;
    index.Build(other);
    for (T_stContour* c = own->child; c; c = c->next) {
      T_stElement *start, *last;
      for (int more = contour_first_piece(c, &start, &last); more; more = contour_next_piece(c, &start, &last)) {
        const int cls = classify(last, index);
        if (side == 0 ? !keepsA(mode, cls) : !keepsB(mode, cls)) continue;
        T_stContour* piece = contour_new();
        contour_append_after_tail(result, tail, piece);
        piece->tag = c->tag;
        contour_copy_piece(piece, start, last);
        if (side == 1 && mode != kBoolUnion && mode != kBoolIntersection) contour_reverse_open(piece, 0);
        kept = true;
      }
    }
  }
  index.Trim();
  if (!kept) return 0;
  contour_set_join(result, 0.001, 0.0001, -1.0);
  contour_set_close(result, 0.0001);
  nestFresh(result, 0);
  contour_set_flatten_children(result);
  return 1;
}

int boolean_pair(T_stContour* result, T_stContour* a, T_stContour* b, int mode) {
  T_stContour work;
  contour_init(&work);
  const ContourUnwindGuard workGuard(&work);
  contour_sets_split_crossings(a, b);
  int kept = boolean_collect(&work, a, b, mode == kBoolXor ? kBoolSubtraction : mode);
  if (kept) contour_adopt_children(result, &work);
  if (mode == kBoolXor) {
    freeChildren(&work);
    if (boolean_collect(&work, b, a, kBoolSubtraction)) {
      contour_adopt_children(result, &work);
      kept = 1;
    }
  }
  freeChildren(&work);
  return kept;
}

int contour_set_boolean(T_stContour* result, T_stContour* source, int mode) {
  freeChildren(result);
  if (!contour_set_remove_small(source, 0.001)) return 0;
  static thread_local FreshContours fresh;
  refreshSource(source, &fresh);  // contour_tree_update_boxes(source), noting the fresh contours
  if (!contour_set_close(source, kx_epsilon)) return 0;
  T_stContour running, next;
  contour_init(&running);
  contour_init(&next);
  // The operands taken from the source live in these two until they reach the result.
  const ContourUnwindGuard runningGuard(&running), nextGuard(&next);
  if (!takeOperand(&running, source, 1, &fresh)) return 1;
  if (mode == kBoolUnion) {
    // The union of all operands at once: each operand prepared on its own (outer contours
    // counter-clockwise, holes clockwise), then the region where their winding number is not 0.
    // The same region as the fold, in one crossing search and one collection instead of one per
    // operand over the growing result.
    const int operands = 1 + takeRemainingOperands(&running, source, &fresh);
    if (operands > 1) {
      contour_set_resolve_region(&running, true);
      nestFresh(&running, 0);
      contour_set_flatten_children(&running);
    }
    contour_adopt_children(result, &running);
    return 1;
  }
  int kept = 1;
  bool firstStep = true;
  while (kept && takeOperand(&next, source, 1, &fresh)) {
    // Operands whose own contours cross are resolved into the region they cover first (the
    // running result never needs it).
    if (firstStep && contour_set_resolve_region(&running)) prepareAgain(&running);
    if (contour_set_resolve_region(&next)) prepareAgain(&next);
    firstStep = false;
    kept = boolean_pair(result, &running, &next, mode);
    freeChildren(&running);
    freeChildren(&next);
    contour_adopt_children(&running, result);
  }
  contour_adopt_children(result, &running);
  freeChildren(&next);
  return 1;
}

}  // namespace kxset

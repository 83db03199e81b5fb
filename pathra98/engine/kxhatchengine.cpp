// Scan-line hatching engine: fills polygons with parallel strokes on the lines y = c*x + k, the
// crossings of each line paired by even-odd parity, and writes the strokes in one of six orders.
//
// The sweep keeps the crossings of the active edges and moves each by its edge's constant step
// from one line to the next, so a line costs the number of active edges; vertices enter in
// sorted order. Working memory is taken once per call.
#include "kxhatch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kxcontour.h"
#include "kxhost.h"
#include "kxvfile.h"

namespace {

const double kTouch = 0.01;  // two crossings closer than this in x and y make no stroke
// More lines than this lie on no plate (10 m at a micrometre): such a region comes from damaged
// geometry, and its sweep would never end (the step vanishes below the precision of the lines'
// offsets) or eat all memory.
const double kMaxLines = 1e7;

struct Stroke {
  double x1, y1, x2, y2;
  int32_t left, right;
  int32_t visited;
  int32_t line;
};

struct Hatch {
  T_stKxvFile* file;
  double z;
  int vertical;
  int strokes;     // start records written
  int failed;      // a record could not be written
  int nv;
  double c;
  // Per vertex number (edges are numbered like their first vertex).
  double* vx;
  double* vy;
  double* vk;
  int32_t* nextV;
  int32_t* prevV;
  int32_t* order;  // vertex numbers by k descending
  int32_t* upper;
  int32_t* lower;
  double* dx;
  double* dy;
  double* stx;
  double* sty;
  int32_t* activeEdge;
  double* activeX;
  double* activeY;
  void* block;
  Stroke* list;
  int listCount;
  int listCapacity;
};

double crossZeroed(double ux, double uy, double vx, double vy) {
  if (std::fabs(ux) < kTouch) ux = 0.0;
  if (std::fabs(uy) < kTouch) uy = 0.0;
  if (std::fabs(vx) < kTouch) vx = 0.0;
  if (std::fabs(vy) < kTouch) vy = 0.0;
  return ux * vy - uy * vx;
}

void writePoint(Hatch* h, int type, double x, double y) {
  if (h->failed) return;
  T_stKxvRecord r;
  std::memset(&r, 0, sizeof r);
  r.type = (unsigned char)type;
  if (h->vertical) {
    r.v[0] = -y;
    r.v[1] = x;
  } else {
    r.v[0] = x;
    r.v[1] = y;
  }
  r.v[2] = h->z;
  if (kxv_write_record(h->file, &r) != 0) {
    h->failed = 1;
    return;
  }
  if (kx_live_drawing()) kx_draw_record(&r);
  if (type == KXV_START) h->strokes++;
}

void writeStroke(Hatch* h, const Stroke& s, int reversed) {
  if (reversed) {
    writePoint(h, KXV_START, s.x2, s.y2);
    writePoint(h, KXV_LINE, s.x1, s.y1);
  } else {
    writePoint(h, KXV_START, s.x1, s.y1);
    writePoint(h, KXV_LINE, s.x2, s.y2);
  }
}

// Walks the values of a polygon list: calls f(first value index, vertex count) per polygon.
template <class F>
void forEachPolygon(const double* list, int count, F f) {
  int i = 0;
  while (i < count) {
    int start = i;
    int m = 0;
    while (i < count && list[i] != KX_POLYGON_SEPARATOR) {
      if (i + 1 >= count) {
        i = count;  // a lone trailing value is not a vertex
        break;
      }
      i += 2;
      m++;
    }
    if (m > 0) f(start, m);
    i++;  // the separator
  }
}

void rotateList(double* list, int count, int back) {
  forEachPolygon(list, count, [&](int start, int m) {
    for (int j = 0; j < m; j++) {
      double* p = list + start + 2 * j;
      double x = p[0], y = p[1];
      if (back) {
        p[0] = -y;
        p[1] = x;
      } else {
        p[0] = y;
        p[1] = -x;
      }
    }
  });
}

// Every polygon starts at its leftmost vertex (the highest of those within kTouch in x) and
// runs clockwise.
int reorderPolygons(double* list, int count) {
  double* buffer = (double*)std::malloc(sizeof(double) * (size_t)(count > 0 ? count : 1));
  if (!buffer) return 0;
  forEachPolygon(list, count, [&](int start, int m) {
    double* p = list + start;
    int best = 0;
    for (int j = 1; j < m; j++) {
      double x = p[2 * j], y = p[2 * j + 1];
      if (std::fabs(x - p[2 * best]) <= kTouch) {
        if (y > p[2 * best + 1]) best = j;
      } else if (x < p[2 * best]) {
        best = j;
      }
    }
    std::memcpy(buffer, p, sizeof(double) * 2 * (size_t)m);
    int after = (best + 1) % m, before = (best + m - 1) % m;
    int forwards = buffer[2 * after + 1] > buffer[2 * before + 1];
    for (int j = 0; j < m; j++) {
      int src = forwards ? (best + j) % m : (best - j + m) % m;
      p[2 * j] = buffer[2 * src];
      p[2 * j + 1] = buffer[2 * src + 1];
    }
  });
  std::free(buffer);
  return 1;
}

int setUp(Hatch* h, const double* list, int count) {
  int nv = 0;
  forEachPolygon(list, count, [&](int, int m) { nv += m; });
  h->nv = nv;
  if (nv == 0) return 1;
  size_t n = (size_t)nv;
  size_t bytes = n * (sizeof(double) * 10 + sizeof(int32_t) * 6);
  h->block = std::malloc(bytes);
  if (!h->block) return 0;
  double* d = (double*)h->block;
  h->vx = d;
  h->vy = d + n;
  h->vk = d + 2 * n;
  h->dx = d + 3 * n;
  h->dy = d + 4 * n;
  h->stx = d + 5 * n;
  h->sty = d + 6 * n;
  h->activeX = d + 7 * n;
  h->activeY = d + 8 * n;
  // d + 9n is spare so that the integer arrays stay aligned whatever n is.
  int32_t* k = (int32_t*)(d + 10 * n);
  h->nextV = k;
  h->prevV = k + n;
  h->order = k + 2 * n;
  h->upper = k + 3 * n;
  h->lower = k + 4 * n;
  h->activeEdge = k + 5 * n;
  int t = 0;
  forEachPolygon(list, count, [&](int start, int m) {
    for (int j = 0; j < m; j++) {
      h->vx[t + j] = list[start + 2 * j];
      h->vy[t + j] = list[start + 2 * j + 1];
      h->vk[t + j] = h->vy[t + j] - h->c * h->vx[t + j];
      h->nextV[t + j] = t + (j + 1) % m;
      h->prevV[t + j] = t + (j + m - 1) % m;
    }
    t += m;
  });
  return 1;
}

int addStroke(Hatch* h, double x1, double y1, int e1, double x2, double y2, int e2, int line) {
  if (h->listCount == h->listCapacity) {
    int capacity = h->listCapacity ? h->listCapacity * 2 : 256;
    Stroke* grown = (Stroke*)std::realloc(h->list, sizeof(Stroke) * (size_t)capacity);
    if (!grown) return 0;
    h->list = grown;
    h->listCapacity = capacity;
  }
  Stroke& s = h->list[h->listCount++];
  s.x1 = x1;
  s.y1 = y1;
  s.x2 = x2;
  s.y2 = y2;
  s.left = e1;
  s.right = e2;
  s.visited = 0;
  s.line = line;
  return 1;
}

// The sweep: every hatch line's crossings, paired into strokes. 1, 0 when a stroke record could
// not be had, -1 when the region asks for more lines than any plate has (error logged).
int sweep(Hatch* h, double spacing) {
  const int nv = h->nv;
  const double c = h->c;
  const double K = spacing * std::sqrt(1.0 + c * c);
  double kmax = -1e300, kmin = 1e300;
  for (int t = 0; t < nv; t++) {
    int g = t, n = h->nextV[t];
    int up = h->vk[g] > h->vk[n] ? g : n;
    int lo = up == g ? n : g;
    h->upper[t] = up;
    h->lower[t] = lo;
    h->dx[t] = h->vx[lo] - h->vx[up];
    h->dy[t] = h->vy[lo] - h->vy[up];
    double den = c * h->dx[t] - h->dy[t];
    h->stx[t] = std::fabs(den) > kTouch ? h->dx[t] * K / den : 0.0;
    h->sty[t] = c * h->stx[t] - K;
    h->order[t] = t;
    kmax = std::max(kmax, h->vk[t]);
    kmin = std::min(kmin, h->vk[t]);
  }
  if (!((kmax - kmin) / K <= kMaxLines)) {
    kx_error("Hatching refused: %g lines at spacing %g", (kmax - kmin) / K, spacing);
    return -1;
  }
  std::sort(h->order, h->order + nv, [h](int32_t a, int32_t b) {
    if (h->vk[a] != h->vk[b]) return h->vk[a] > h->vk[b];
    if (h->vx[a] != h->vx[b]) return h->vx[a] < h->vx[b];
    return a < b;
  });
  int passed = 0, active = 0, line = 0;
  for (double k = kmax - K / 2.0; k > kmin; k -= K, line++) {
    for (int a = 0; a < active; a++) {
      int e = h->activeEdge[a];
      h->activeX[a] += h->stx[e];
      h->activeY[a] += h->sty[e];
    }
    while (passed < nv && h->vk[h->order[passed]] >= k) {
      int v = h->order[passed++];
      int p = h->prevV[v];
      int edges[2] = {std::min(p, v), std::max(p, v)};
      for (int i = 0; i < (p == v ? 1 : 2); i++) {
        int e = edges[i];
        if (h->upper[e] != v) continue;
        double den = h->dy[e] - c * h->dx[e];
        if (c * h->dx[e] == h->dy[e]) continue;  // parallel to the lines
        double s = (k - h->vk[v]) / den;
        h->activeEdge[active] = e;
        h->activeX[active] = h->vx[v] + s * h->dx[e];
        h->activeY[active] = h->vy[v] + s * h->dy[e];
        active++;
      }
    }
    int kept = 0;
    for (int a = 0; a < active; a++) {
      int e = h->activeEdge[a];
      if (h->vk[h->lower[e]] >= k) continue;
      h->activeEdge[kept] = e;
      h->activeX[kept] = h->activeX[a];
      h->activeY[kept] = h->activeY[a];
      kept++;
    }
    active = kept;
    // The order changes little from one line to the next: insertion sort is near linear.
    for (int a = 1; a < active; a++) {
      int e = h->activeEdge[a];
      double x = h->activeX[a], y = h->activeY[a];
      int b = a - 1;
      while (b >= 0 && h->activeX[b] > x) {
        h->activeEdge[b + 1] = h->activeEdge[b];
        h->activeX[b + 1] = h->activeX[b];
        h->activeY[b + 1] = h->activeY[b];
        b--;
      }
      h->activeEdge[b + 1] = e;
      h->activeX[b + 1] = x;
      h->activeY[b + 1] = y;
    }
    for (int a = 0; a + 1 < active; a += 2) {
      double x1 = h->activeX[a], y1 = h->activeY[a], x2 = h->activeX[a + 1], y2 = h->activeY[a + 1];
      if (std::fabs(x2 - x1) <= kTouch && std::fabs(y2 - y1) <= kTouch) continue;
      if (!addStroke(h, x1, y1, h->activeEdge[a], x2, y2, h->activeEdge[a + 1], line)) return 0;
    }
  }
  return 1;
}

// Strokes grouped by an edge: index[start[e] .. start[e + 1]) lists the strokes of edge e.
struct Buckets {
  int32_t* start;  // nv + 1
  int32_t* index;  // strokes
};

void fillBuckets(const Hatch* h, Buckets* b, int byRight) {
  std::memset(b->start, 0, sizeof(int32_t) * (size_t)(h->nv + 1));
  for (int i = 0; i < h->listCount; i++) b->start[(byRight ? h->list[i].right : h->list[i].left) + 1]++;
  for (int e = 0; e < h->nv; e++) b->start[e + 1] += b->start[e];
  for (int i = 0; i < h->listCount; i++) {
    int e = byRight ? h->list[i].right : h->list[i].left;
    b->index[b->start[e]++] = i;
  }
  for (int e = h->nv; e > 0; e--) b->start[e] = b->start[e - 1];
  b->start[0] = 0;
}

int walkByEdge(Hatch* h, int byRight) {
  Buckets b;
  b.start = (int32_t*)std::malloc(sizeof(int32_t) * (size_t)(h->nv + 1));
  b.index = (int32_t*)std::malloc(sizeof(int32_t) * (size_t)(h->listCount + 1));
  if (!b.start || !b.index) {
    std::free(b.start);
    std::free(b.index);
    return KX_HATCH_NO_TABLE;
  }
  fillBuckets(h, &b, byRight);
  for (int i = 0; i < h->listCount && !h->failed; i++) {
    Stroke& s = h->list[i];
    if (s.visited) continue;
    int e = byRight ? s.right : s.left;
    double ax = h->vx[e], ay = h->vy[e], bx = h->vx[h->nextV[e]], by = h->vy[h->nextV[e]];
    int backwards;
    if (!byRight) {
      double ux = s.x2 - s.x1, uy = s.y2 - s.y1;
      double a = crossZeroed(ux, uy, ax - s.x1, ay - s.y1), bb = crossZeroed(ux, uy, bx - s.x1, by - s.y1);
      backwards = a < 0 || (bb >= 0 && std::fabs(a) < kTouch && std::fabs(bb) > std::fabs(a));
    } else {
      double ux = s.x1 - s.x2, uy = s.y1 - s.y2;
      double a = crossZeroed(ux, uy, ax - s.x2, ay - s.y2), bb = crossZeroed(ux, uy, bx - s.x2, by - s.y2);
      backwards = a > 0 || (bb <= 0 && std::fabs(a) < kTouch && std::fabs(bb) > std::fabs(a));
    }
    int cur = e;
    do {
      for (int j = b.start[cur]; j < b.start[cur + 1]; j++) {
        Stroke& t = h->list[b.index[j]];
        if (t.visited) continue;
        writeStroke(h, t, byRight);
        t.visited = 1;
      }
      cur = backwards ? h->prevV[cur] : h->nextV[cur];
    } while (cur != e);
  }
  std::free(b.start);
  std::free(b.index);
  return 0;
}

// Connected paths: each path runs a stroke, then moves along the polygon edge to the nearest
// stroke end of the neighbouring line, and so on.
struct Chains {
  int32_t* leftStart;   // nv + 1, into byLeft
  int32_t* byLeft;      // strokes by left edge, x1 ascending, y1 descending
  int32_t* rightStart;  // nv + 1, into byRight
  int32_t* byRight;     // strokes by right edge, x2 ascending, y2 descending
};

// The right-edge chain takes, at each place, the stroke of smallest x2, an x2 within kTouch of
// the current choice winning when its y2 is larger. That rule is not an ordering a sort can use;
// on the short runs of one edge (the usual case) the chain is chosen by it exactly, starting
// from the sorted run; long runs (edges nearly along the lines) keep the sorted order.
void rightChainByTouch(const Hatch* h, int32_t* run, int n) {
  if (n > 256) return;
  for (int i = 0; i < n; i++) {
    int best = i;
    for (int j = i + 1; j < n; j++) {
      const Stroke &c = h->list[run[best]], &t = h->list[run[j]];
      if (std::fabs(t.x2 - c.x2) <= kTouch ? t.y2 > c.y2 : t.x2 < c.x2) best = j;
    }
    std::swap(run[i], run[best]);
  }
}

int findNear(const Hatch* h, const int32_t* run, int from, int to, int right, double px, double py) {
  // Long runs are sorted by x: look only at the strokes whose end lies within kTouch in x.
  if (to - from <= 256) {
    for (int j = from; j < to; j++) {
      const Stroke& s = h->list[run[j]];
      double x = right ? s.x2 : s.x1, y = right ? s.y2 : s.y1;
      if (std::fabs(x - px) <= kTouch && std::fabs(y - py) <= kTouch) return run[j];
    }
    return -1;
  }
  int lo = from, hi = to;
  while (lo < hi) {
    int mid = (lo + hi) / 2;
    const Stroke& s = h->list[run[mid]];
    if ((right ? s.x2 : s.x1) < px - kTouch) lo = mid + 1;
    else hi = mid;
  }
  for (int j = lo; j < to; j++) {
    const Stroke& s = h->list[run[j]];
    double x = right ? s.x2 : s.x1, y = right ? s.y2 : s.y1;
    if (x > px + kTouch) break;
    if (std::fabs(y - py) <= kTouch) return run[j];
  }
  return -1;
}

int nearerEnd(const Hatch* h, const int32_t* run, int from, int to, int right, double px, double py) {
  if (from >= to) return -1;
  const Stroke& a = h->list[run[from]];
  const Stroke& b = h->list[run[to - 1]];
  double da = right ? std::hypot(a.x2 - px, a.y2 - py) : std::hypot(a.x1 - px, a.y1 - py);
  double db = right ? std::hypot(b.x2 - px, b.y2 - py) : std::hypot(b.x1 - px, b.y1 - py);
  return db < da ? run[to - 1] : run[from];
}

double signOf(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

int connectedPaths(Hatch* h) {
  const int nv = h->nv, ns = h->listCount;
  Chains ch;
  ch.leftStart = (int32_t*)std::malloc(sizeof(int32_t) * (size_t)(nv + 1) * 2);
  ch.byLeft = (int32_t*)std::malloc(sizeof(int32_t) * (size_t)(ns + 1) * 2);
  if (!ch.leftStart || !ch.byLeft) {
    std::free(ch.leftStart);
    std::free(ch.byLeft);
    return KX_HATCH_NO_TABLE;
  }
  ch.rightStart = ch.leftStart + nv + 1;
  ch.byRight = ch.byLeft + ns + 1;
  Buckets b{ch.leftStart, ch.byLeft};
  fillBuckets(h, &b, 0);
  Buckets r{ch.rightStart, ch.byRight};
  fillBuckets(h, &r, 1);
  for (int e = 0; e < nv; e++) {
    std::sort(ch.byLeft + ch.leftStart[e], ch.byLeft + ch.leftStart[e + 1], [h](int32_t p, int32_t q) {
      const Stroke &s = h->list[p], &t = h->list[q];
      if (s.x1 != t.x1) return s.x1 < t.x1;
      if (s.y1 != t.y1) return s.y1 > t.y1;
      return p < q;
    });
    std::sort(ch.byRight + ch.rightStart[e], ch.byRight + ch.rightStart[e + 1], [h](int32_t p, int32_t q) {
      const Stroke &s = h->list[p], &t = h->list[q];
      if (s.x2 != t.x2) return s.x2 < t.x2;
      if (s.y2 != t.y2) return s.y2 > t.y2;
      return p < q;
    });
    rightChainByTouch(h, ch.byRight + ch.rightStart[e], ch.rightStart[e + 1] - ch.rightStart[e]);
  }
  long committed = kxv_tell(h->file);
  for (int first = 0; first < ns && !h->failed; first++) {
    if (h->list[first].visited) continue;
    Stroke* s = &h->list[first];
    writePoint(h, KXV_START, s->x1, s->y1);
    writePoint(h, KXV_LINE, s->x2, s->y2);
    s->visited = 1;
    committed = kxv_tell(h->file);
    int atRight = 1;
    int edge = s->right;
    double px = s->x2, py = s->y2;
    // Every step either visits a stroke or ends the path.
    while (!h->failed) {
      double qx = atRight ? s->x1 : s->x2, qy = atRight ? s->y1 : s->y2;
      int A = edge, B = h->nextV[edge];
      double a = crossZeroed(qx - px, qy - py, h->vx[A] - px, h->vy[A] - py);
      double bb = crossZeroed(qx - px, qy - py, h->vx[B] - px, h->vy[B] - py);
      int towardsFirst = atRight ? (a > 0 || (bb <= 0 && std::fabs(a) < kTouch && std::fabs(bb) > std::fabs(a)))
                                 : (a < 0 || (bb >= 0 && std::fabs(a) < kTouch && std::fabs(bb) > std::fabs(a)));
      int V = towardsFirst ? A : B;
      double ex = px + std::fabs(h->stx[edge]) * signOf(h->vx[V] - px);
      double ey = py + std::fabs(h->sty[edge]) * signOf(h->vy[V] - py);
      int found = atRight ? findNear(h, ch.byRight, ch.rightStart[edge], ch.rightStart[edge + 1], 1, ex, ey)
                          : findNear(h, ch.byLeft, ch.leftStart[edge], ch.leftStart[edge + 1], 0, ex, ey);
      int enterRight = atRight;
      if (found < 0) {
        // Follow the polygon towards V until an edge carries strokes.
        int cur = edge;
        while (true) {
          int vertex = towardsFirst ? cur : h->nextV[cur];
          int reached = towardsFirst ? h->prevV[cur] : h->nextV[cur];
          if (reached == edge) break;
          writePoint(h, KXV_LINE, h->vx[vertex], h->vy[vertex]);
          double wx = h->vx[vertex], wy = h->vy[vertex];
          found = nearerEnd(h, ch.byLeft, ch.leftStart[reached], ch.leftStart[reached + 1], 0, wx, wy);
          if (found >= 0) {
            enterRight = 0;
            break;
          }
          found = nearerEnd(h, ch.byRight, ch.rightStart[reached], ch.rightStart[reached + 1], 1, wx, wy);
          if (found >= 0) {
            enterRight = 1;
            break;
          }
          cur = reached;
        }
      }
      if (found < 0 || h->list[found].visited) break;
      s = &h->list[found];
      if (enterRight) {
        writePoint(h, KXV_LINE, s->x2, s->y2);
        writePoint(h, KXV_LINE, s->x1, s->y1);
        atRight = 0;
        edge = s->left;
        px = s->x1;
        py = s->y1;
      } else {
        writePoint(h, KXV_LINE, s->x1, s->y1);
        writePoint(h, KXV_LINE, s->x2, s->y2);
        atRight = 1;
        edge = s->right;
        px = s->x2;
        py = s->y2;
      }
      s->visited = 1;
      committed = kxv_tell(h->file);
    }
    // Polygon moves after the last stroke of the path are dropped.
    if (!h->failed && kxv_seek(h->file, committed, SEEK_SET) != committed) h->failed = 1;
  }
  if (!h->failed && kxv_truncate_at(h->file, committed) != 0) h->failed = 1;
  std::free(ch.leftStart);
  std::free(ch.byLeft);
  return 0;
}

int writeOrder(Hatch* h, int order) {
  Stroke* list = h->list;
  const int ns = h->listCount;
  switch (order) {
    case 1:
      for (int i = 0; i < ns; i++) writeStroke(h, list[i], 0);
      return 0;
    case 2:
    case 6: {
      // Strokes are created line by line, left to right.
      int odd = 0;
      for (int i = 0; i < ns;) {
        int j = i;
        while (j < ns && list[j].line == list[i].line) j++;
        int reversed = order == 2 || odd;
        if (reversed) {
          for (int t = j - 1; t >= i; t--) writeStroke(h, list[t], 1);
        } else {
          for (int t = i; t < j; t++) writeStroke(h, list[t], 0);
        }
        odd = !odd;
        i = j;
      }
      return 0;
    }
    case 3:
      return walkByEdge(h, 0);
    case 4:
      return walkByEdge(h, 1);
    case 5:
      return connectedPaths(h);
  }
  return 0;
}

}  // namespace

int hatch_polygons(T_stKxvFile* file, double spacing, double slope, int kind, double* list, int count, double z) {
  if (!(spacing > 0.0) || !std::isfinite(spacing) || kind < 1 || kind > 12 || !std::isfinite(slope)) {
    kx_error("Hatching refused: spacing %g, kind %d", spacing, kind);
    return KX_HATCH_BAD_ARGUMENT;
  }
  if (!list || count <= 0) return 0;
  Hatch h;
  std::memset(&h, 0, sizeof h);
  h.file = file;
  h.z = z;
  h.vertical = kind > 6;
  int order = h.vertical ? kind - 6 : kind;
  h.c = h.vertical ? 0.0 : slope;
  if (h.vertical) rotateList(list, count, 0);
  int result = 0;
  if (order >= 3 && order <= 6 && !reorderPolygons(list, count)) {
    result = KX_HATCH_NO_BUFFER;
  } else if (!setUp(&h, list, count)) {
    result = KX_HATCH_NO_MEMORY;
  } else if (h.nv > 0) {
    const int swept = sweep(&h, spacing);
    if (swept < 0) result = KX_HATCH_BAD_ARGUMENT;
    else if (!swept) result = KX_HATCH_NO_STROKE;
    else result = writeOrder(&h, order);
    // The strokes wait in the file's window: a write failure may only show when it is written out.
    if (result == 0 && !h.failed && kxv_flush(file) != 0) h.failed = 1;
    if (result == 0) result = h.failed ? KX_HATCH_WRITE_FAILED : h.strokes;
  }
  std::free(h.list);
  std::free(h.block);
  if (h.vertical) rotateList(list, count, 1);
  return result;
}

int hatch_at_angle(T_stKxvFile* file, double* list, int count, double z, double angle, double spacing,
                   int connected) {
  double a = angle - 180.0 * std::trunc(angle / 180.0);
  if (a < 0) a += 180.0;
  double slope = 0.0;
  int kind = connected ? 5 : 6;
  if (a < 0.1 || a >= 179.9) {
    slope = 0.0;
  } else if (a > 89.9 && a < 90.1) {
    kind = connected ? 11 : 12;
  } else {
    slope = std::tan(a * M_PI / 180.0);
  }
  return hatch_polygons(file, spacing, slope, kind, list, count, z);
}

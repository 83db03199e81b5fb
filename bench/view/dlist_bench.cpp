// The display list against drawing straight with QPainter, on one large scene: 5,000 objects of
// 40 segments each (200,000 segments, random walks over a 1920 x 1080 picture).
//
//   - record + replay: ours clears the display list (one list for all rounds, as a canvas keeps
//     its own), records every object (begin, pen, shape, polyline, end) and plays it back onto a QImage through the device context (immediate mode:
//     one polyline call per object); theirs draws the same polylines with QPainter on a QImage at
//     its best settings (no anti-aliasing, cosmetic pen, integer points, drawPolyline, one pen
//     change per object, the points prepared before the clock starts). The two pictures are
//     compared pixel by pixel.
//   - replay alone, and deferred mode (record while attached, then release: the background is
//     painted over the update region, the union of 5,000 rectangles, and the list replayed
//     clipped to it), for information.
//   - picking: the object nearest to each of 500 points by segment, against a brute-force pass
//     over the same segments held in a flat array; the answers are compared.
//
// Each case runs both sides in turn, round after round, and prints the medians of the processor
// times of the thread and of their ratio (ours / theirs, below 1: ours is faster). Pin it to one
// core:
//   taskset -c 3 build/bench/DisplayListBench [rounds [replay | deferred | pick]]
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPoint>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "benchclock.h"
#include "objects/obdraftafin.h"
#include "view/blockstore.h"
#include "view/displaylist.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kObjects = 5000, kSegments = 40;

struct Lcg {
  uint64_t s = 0x2545F4914F6CDD1DULL;
  int Next(int n) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return int((s >> 33) % uint64_t(n));
  }
};

class Leaf : public CObDraftaFin {
 public:
  CObDrafta* Clone() override { return new Leaf; }
};

struct Scene {
  std::vector<std::vector<QPoint>> polylines;
  std::vector<COLORREF> colours;
  std::vector<std::unique_ptr<Leaf>> objects;
};

Scene MakeScene() {
  Scene s;
  Lcg r;
  for (int o = 0; o < kObjects; ++o) {
    std::vector<QPoint> pts;
    int x = r.Next(kWidth), y = r.Next(kHeight);
    pts.emplace_back(x, y);
    while (int(pts.size()) < kSegments + 1) {
      const int nx = std::clamp(x + r.Next(61) - 30, 0, kWidth - 1);
      const int ny = std::clamp(y + r.Next(61) - 30, 0, kHeight - 1);
      if (nx == x && ny == y) continue;  // the display list drops repeated points
      x = nx;
      y = ny;
      pts.emplace_back(x, y);
    }
    s.polylines.push_back(std::move(pts));
    s.colours.push_back(RGB(r.Next(200), r.Next(200), r.Next(200)));
    s.objects.push_back(std::make_unique<Leaf>());
  }
  return s;
}

void Record(CDisplayList& dl, const Scene& s) {
  for (size_t o = 0; o < s.polylines.size(); ++o) {
    CObDrafta* object = s.objects[o].get();
    dl.BeginObject(nullptr, object, 1);
    dl.SetPen(PS_SOLID, 0, s.colours[o]);
    dl.BeginShape();
    dl.PolylineStart();
    for (const QPoint& p : s.polylines[o]) dl.PolylinePoint(p.x(), p.y());
    dl.PolylineEnd();
    dl.EndShapeOutline();
    dl.EndObject(nullptr, object);
  }
}

QImage Blank() {
  QImage img(kWidth, kHeight, QImage::Format_RGB32);
  img.fill(0xFFFFFFFFu);
  return img;
}

void DrawDirect(QImage& img, const Scene& s) {
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  for (size_t o = 0; o < s.polylines.size(); ++o) {
    const COLORREF c = s.colours[o];
    p.setPen(QPen(QColor(GetRValue(c), GetGValue(c), GetBValue(c)), 0, Qt::SolidLine, Qt::FlatCap));
    p.drawPolyline(s.polylines[o].data(), int(s.polylines[o].size()));
  }
}

struct Difference {
  int pixels = 0;  // pixels of another colour
  int far = 0;     // drawn on one side with nothing drawn within one pixel on the other
};

// The device context draws thin lines with the nearest pixel across each step; QPainter's cosmetic
// pen picks its pixels by another rounding, so the two pictures differ by one pixel across many
// lines. The far count shows that they draw the same lines all the same.
Difference Different(const QImage& a, const QImage& b) {
  Difference d;
  for (int y = 0; y < a.height(); ++y) {
    const auto* pa = reinterpret_cast<const uint32_t*>(a.constScanLine(y));
    const auto* pb = reinterpret_cast<const uint32_t*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      if ((pa[x] & 0xFFFFFFu) == (pb[x] & 0xFFFFFFu)) continue;
      ++d.pixels;
      if ((Drawn(a, x, y) && !DrawnNear(b, x, y)) || (Drawn(b, x, y) && !DrawnNear(a, x, y))) ++d.far;
    }
  }
  return d;
}

void PrintDifference(const Difference& d) {
  std::printf("  pixels differing from QPainter's picture: %d (%.1f%% of the picture); drawn with nothing within a "
              "pixel on the other side: %d\n",
              d.pixels, 100.0 * d.pixels / (kWidth * kHeight), d.far);
}

void Report(const char* name, const std::vector<double>& ours, const std::vector<double>& theirs) {
  std::vector<double> ratio;
  for (size_t i = 0; i < ours.size(); ++i) ratio.push_back(ours[i] / theirs[i]);
  std::printf("%-34s ours %8.2f ms   theirs %8.2f ms   ratio %.3f\n", name, 1e3 * Median(ours), 1e3 * Median(theirs),
              Median(ratio));
}

void RecordAndReplay(const Scene& s) {
  std::vector<double> ours, theirs, replayOnly, recordOnly;
  Difference diff;
  // One list for all rounds, cleared before each: a canvas keeps its list and clears it when the
  // whole picture changes.
  CDisplayList dl;
  for (int round = 0; round < g_rounds; ++round) {
    QImage mine = Blank(), direct = Blank();
    double t0 = ThreadSeconds();
    dl.Clear();
    Record(dl, s);
    double t1 = ThreadSeconds();
    {
      CDC dc(&mine);
      dl.AttachDC(&dc);
      dl.Replay();
      dl.DetachDC();
    }
    double t2 = ThreadSeconds();
    DrawDirect(direct, s);
    double t3 = ThreadSeconds();
    ours.push_back(t2 - t0);
    recordOnly.push_back(t1 - t0);
    replayOnly.push_back(t2 - t1);
    theirs.push_back(t3 - t2);
    diff = Different(mine, direct);
  }
  Report("record + replay vs QPainter", ours, theirs);
  Report("  replay alone vs QPainter", replayOnly, theirs);
  std::printf("  recording alone %.2f ms (%d segments)\n", 1e3 * Median(recordOnly), kObjects * kSegments);
  PrintDifference(diff);
}

void Deferred(const Scene& s) {
  std::vector<double> ours, theirs;
  Difference diff;
  CDisplayList dl;
  dl.SetReplayMode(2);
  dl.SetDeviceRect(0, 0, kWidth, kHeight);
  for (int round = 0; round < g_rounds; ++round) {
    QImage mine = Blank(), direct = Blank();
    double t0 = ThreadSeconds();
    {
      dl.Clear();
      CDC dc(&mine);
      dl.AttachDC(&dc);
      Record(dl, s);
      dl.DetachDC();
    }
    double t1 = ThreadSeconds();
    DrawDirect(direct, s);
    double t2 = ThreadSeconds();
    ours.push_back(t1 - t0);
    theirs.push_back(t2 - t1);
    diff = Different(mine, direct);
  }
  Report("deferred record + release", ours, theirs);
  PrintDifference(diff);
}

struct FlatSegment {
  POINT a, b;
  CObDrafta* object;
};

// The same rule as the display list: strictly within the radius, equal distances to the later.
CObDrafta* BruteNearest(const std::vector<FlatSegment>& segs, const POINT& p, double tol2) {
  double best = 1e101;
  CObDrafta* found = nullptr;
  for (const FlatSegment& s : segs) {
    const double d = CDisplayList::SquaredDistanceToSegment(p, s.a, s.b);
    if (d < tol2 && d <= best) {
      best = d;
      found = s.object;
    }
  }
  return found;
}

void Picking(const Scene& s) {
  CDisplayList dl;
  Record(dl, s);
  const int radius = 8;
  dl.SetPickTolerance(radius);
  std::vector<FlatSegment> segs;
  for (size_t o = 0; o < s.polylines.size(); ++o)
    for (size_t i = 1; i < s.polylines[o].size(); ++i) {
      const QPoint& a = s.polylines[o][i - 1];
      const QPoint& b = s.polylines[o][i];
      segs.push_back(FlatSegment{POINT{a.x(), a.y()}, POINT{b.x(), b.y()}, s.objects[o].get()});
    }
  Lcg r;
  std::vector<POINT> queries;
  for (int i = 0; i < 500; ++i) queries.push_back(POINT{r.Next(kWidth), r.Next(kHeight)});
  std::vector<double> ours, theirs;
  int mismatches = 0, hits = 0;
  for (int round = 0; round < g_rounds; ++round) {
    std::vector<CObDrafta*> a(queries.size()), b(queries.size());
    double t0 = ThreadSeconds();
    for (size_t i = 0; i < queries.size(); ++i) dl.PickObjectOnLines(queries[i], &a[i]);
    double t1 = ThreadSeconds();
    for (size_t i = 0; i < queries.size(); ++i) b[i] = BruteNearest(segs, queries[i], double(radius * radius));
    double t2 = ThreadSeconds();
    ours.push_back(t1 - t0);
    theirs.push_back(t2 - t1);
    mismatches = 0;
    hits = 0;
    for (size_t i = 0; i < queries.size(); ++i) {
      mismatches += a[i] != b[i];
      hits += a[i] != nullptr;
    }
  }
  Report("pick 500 points vs brute force", ours, theirs);
  std::printf("  %zu segments; %d of 500 points near an object; answers differing: %d\n", segs.size(), hits,
              mismatches);
}

}  // namespace

int main(int argc, char** argv) {
  return RunBench(argc, argv, [] {
    const Scene scene = MakeScene();
    if (Wanted("replay")) RecordAndReplay(scene);
    if (Wanted("deferred")) Deferred(scene);
    if (Wanted("pick")) Picking(scene);
  });
}

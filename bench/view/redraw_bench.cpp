// Full redraw of a 10,000-object document through the display list, against drawing the same
// flattened geometry straight with QPainter on the same picture.
//
// The document: 6,000 curves (closed outlines of lines and cubic corners, half of them filled),
// 1,500 texts (short words in a shipped single-stroke font, each on its base line), 1,500 markers
// (the ten built-in looks) and 1,000 holes, spread over a 1920 x 1080 picture of a 400 x 225 mm
// plate, all in one group.
//
//   - ours: a canvas's full redraw in deferred mode: the list is cleared, every object is recorded
//     by its canvas drawing routine (the curve, paragraph, marker and hole routines: visibility
//     tests, pens and brushes, text layout, flattening of curves and arcs, clipping, pickable
//     begin and end records of objects, contours, control points), then the device context is
//     released: the list having been cleared, the background is painted over the whole picture
//     and the whole list is played back (fills included).
//   - theirs: the device polylines, fills and point marks of the same records, taken from the
//     list once before the clock starts, drawn straight with QPainter on a white picture at its
//     best settings (no anti-aliasing, cosmetic pens, integer points, one pen and brush change
//     per shape, polygons and polylines of prepared points, marks as rectangles, ellipses and
//     lines).
//   The two pictures are compared pixel by pixel, and a fingerprint of ours is printed (a change
//   of the drawing code must leave it as it was).
//   - ours the other way a canvas repaints: the list rebuilt away from the picture, then the
//     background filled and the whole list played back (no update region to clip to).
//   - for information: the recording of each kind of object alone, and the text layout alone.
//
// Run pinned to one core:
//   taskset -c 3 build/bench/DocumentRedrawBench [rounds]
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "benchclock.h"
#include "curves/courbe.h"
#include "objects/marker.h"
#include "objects/trou.h"
#include "objects/zone.h"
#include "shell/prefview.h"
#include "text/fontengine.h"
#include "text/kxffont.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "ui/dc.h"
#include "view/blockstore.h"
#include "view/canvasobjects.h"
#include "view/d3tod2.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr double kPlateW = 0.4, kPlateH = 0.225;  // metres
constexpr int kCurves = 6000, kTexts = 1500, kMarkers = 1500, kHoles = 1000;

struct Lcg {
  uint64_t s = 0x9E3779B97F4A7C15ULL;
  double Next() {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return double(s >> 11) / 9007199254740992.0;
  }
  double In(double a, double b) { return a + (b - a) * Next(); }
  int Int(int n) { return int(Next() * n) % n; }
};

COLORREF RandomColour(Lcg& r) { return RGB(r.Int(200), r.Int(200), r.Int(200)); }

// A closed rounded rectangle: four lines and four cubic corners.
CCourbe* RoundedRect(double x, double y, double w, double h, double k) {
  auto* c = new CCourbe;
  const double m = 0.45 * k;  // cubic handle of a quarter round
  c->MoveTo(CVect3D(x + k, y, 0));
  c->LineTo(CVect3D(x + w - k, y, 0), 1);
  c->CurveTo(CVect3D(x + w - k + m, y, 0), CVect3D(x + w, y + k - m, 0), CVect3D(x + w, y + k, 0), 1 | 2);
  c->LineTo(CVect3D(x + w, y + h - k, 0), 1);
  c->CurveTo(CVect3D(x + w, y + h - k + m, 0), CVect3D(x + w - k + m, y + h, 0), CVect3D(x + w - k, y + h, 0), 1 | 2);
  c->LineTo(CVect3D(x + k, y + h, 0), 1);
  c->CurveTo(CVect3D(x + k - m, y + h, 0), CVect3D(x, y + h - k + m, 0), CVect3D(x, y + h - k, 0), 1 | 2);
  c->LineTo(CVect3D(x, y + k, 0), 1);
  c->CurveTo(CVect3D(x, y + k - m, 0), CVect3D(x + k - m, y, 0), CVect3D(x + k, y, 0), 1 | 2);
  c->ClosePath();
  return c;
}

struct Document {
  CZone group;  // owns the objects
  std::vector<CObDrafta*> objects;
};

void MakeDocument(Document& d, int font) {
  Lcg r;
  for (int i = 0; i < kCurves; ++i) {
    const double w = r.In(0.002, 0.015), h = r.In(0.002, 0.015);
    CCourbe* c = RoundedRect(r.In(0, kPlateW - w), r.In(0, kPlateH - h), w, h, 0.25 * std::min(w, h));
    const COLORREF colour = RandomColour(r);
    c->SetLineAttributes(PS_SOLID, 0, int(colour));
    c->SetFillAttributes(i % 2 ? BS_SOLID : BS_NULL, 0, int(RandomColour(r)));
    d.group.AddChild(c);
    d.objects.push_back(c);
  }
  static const char16_t* kWords[] = {u"Plate", u"Dial", u"Gear", u"Sign", u"Mark", u"Text", u"Quilt", u"Rack"};
  for (int i = 0; i < kTexts; ++i) {
    auto* p = new CParagraphe;
    const double height = r.In(0.003, 0.006);
    const double x = r.In(0, kPlateW - 0.03), y = r.In(0, kPlateH - height);
    p->GetBaseCurve()->MoveTo(CVect3D(x, y, 0));
    p->GetBaseCurve()->LineTo(CVect3D(x + 0.03, y, 0), 1);
    CTxtAttrStyle style;
    style.chr.font = font;
    style.chr.height = height;
    int index = 0;
    p->InsertText(kWords[i % 8], index, style);
    d.group.AddChild(p);
    p->Recompute();
    d.objects.push_back(p);
  }
  for (int i = 0; i < kMarkers; ++i) {
    auto* m = new CMarker;
    m->SetPosition(r.In(0, kPlateW), r.In(0, kPlateH), 0);
    m->SetLook(i % 10);
    m->SetStyle(0, 0, int(RandomColour(r)));
    d.group.AddChild(m);
    d.objects.push_back(m);
  }
  for (int i = 0; i < kHoles; ++i) {
    auto* h = new CTrou;
    h->SetPosition(r.In(0.005, kPlateW - 0.005), r.In(0.005, kPlateH - 0.005), 0);
    h->SetRadius(r.In(0.001, 0.004));
    h->SetDepth(0.002);
    h->SetStyle(0, 0, int(RandomColour(r)));
    d.group.AddChild(h);
    d.objects.push_back(h);
  }
  d.group.RefreshBox();
}

// The canvas's dispatch of these four classes (holes before markers: a hole is a marker).
void RecordDocument(CanvasDrawTarget& t, Document& d) {
  CD3toD2& dc = *t.dc;
  dc.Clear();
  dc.BeginObject(nullptr, &d.group, 1);
  dc.PushObject(&d.group);
  for (CObDrafta* o : d.objects) {
    if (auto* c = dynamic_cast<CCourbe*>(o))
      DrawCurve(t, c, 1);
    else if (auto* p = dynamic_cast<CParagraphe*>(o))
      DrawParagraph(t, p, 1);
    else if (auto* h = dynamic_cast<CTrou*>(o))
      DrawHole(t, h, 1);
    else if (auto* m = dynamic_cast<CMarker*>(o))
      DrawMarker(t, m, 1);
  }
  dc.EndObject(nullptr, &d.group);
}

// ---- theirs: the records' geometry drawn straight with QPainter

struct Item {
  enum Kind { kOutline, kFilled, kMark } kind;
  QPen pen;
  QBrush brush;
  std::vector<QPolygon> polylines;
  QPoint at;
  int mark = 0;
};

QColor Colour(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

std::vector<Item> TakeGeometry(CD3toD2& dc) {
  std::vector<Item> items;
  BufDisk* s = dc.GetStore();
  int penStyle = 0, brushStyle = 0;
  COLORREF penColour = 0, brushColour = 0;
  std::vector<QPolygon> polylines;
  QPolygon current;
  for (auto* r = static_cast<DisplayListRecord*>(s->First()); r; r = static_cast<DisplayListRecord*>(s->Next())) {
    switch (r->code) {
      case kDlPenStyle: penStyle = r->value; break;
      case kDlPenColor: penColour = COLORREF(r->value); break;
      case kDlBrushStyle: brushStyle = r->value; break;
      case kDlBrushColor: brushColour = COLORREF(r->value); break;
      case kDlShapeStart: polylines.clear(); break;
      case kDlPolylineStart: current.clear(); break;
      case kDlPolylinePoint: current.append(QPoint(r->pt.x, r->pt.y)); break;
      case kDlPolylineEnd:
        if (current.size() == 1) current.append(current[0] + QPoint(1, 1));
        if (current.size() >= 2) polylines.push_back(current);
        break;
      case kDlShapeOutline:
      case kDlShapeFilled: {
        Item it;
        const bool filled = r->code == kDlShapeFilled && brushStyle != BS_NULL;
        it.kind = filled ? Item::kFilled : Item::kOutline;
        it.pen = QPen(Colour(penColour), 0, penStyle == PS_DOT ? Qt::DotLine : Qt::SolidLine, Qt::FlatCap);
        it.pen.setCosmetic(true);
        it.brush = filled ? QBrush(Colour(brushColour)) : QBrush(Qt::NoBrush);
        it.polylines = polylines;
        items.push_back(std::move(it));
        break;
      }
      case kDlPointMark: {
        if (r->kind == 51) break;
        Item it;
        it.kind = Item::kMark;
        it.pen = QPen(Colour(penColour), 0);
        it.pen.setCosmetic(true);
        it.brush = QBrush(Colour(penColour));
        it.at = QPoint(r->pt.x, r->pt.y);
        it.mark = r->kind;
        items.push_back(std::move(it));
        break;
      }
      default: break;
    }
  }
  return items;
}

void DrawMark(QPainter& p, const Item& it) {
  const int x = it.at.x(), y = it.at.y(), k = it.mark;
  p.setPen(it.pen);
  if (k >= 0 && k <= 4) {
    p.setBrush(Qt::NoBrush);
    p.drawRect(x - (k + 1), y - (k + 1), 2 * k + 2, 2 * k + 2);
  } else if (k >= 10 && k <= 14) {
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(x - (k - 9), y - (k - 9), 2 * (k - 9), 2 * (k - 9));
  } else if ((k >= 20 && k <= 24) || (k >= 30 && k <= 34)) {
    const int j = k % 10, l = x - (5 - j), t = y - (5 - j), size = 11 - 2 * j;
    p.setBrush(it.brush);
    if (k < 30)
      p.drawRect(l, t, size - 1, size - 1);
    else
      p.drawEllipse(l, t, size - 1, size - 1);
  } else if (k >= 40 && k <= 44) {
    const int j = k - 40;
    p.drawLine(x - (5 - j), y, x + (5 - j), y);
    p.drawLine(x, y - (5 - j), x, y + (5 - j));
  } else if (k == 50) {
    p.drawPoint(x, y);
  }
}

void DrawDirect(QImage& img, const std::vector<Item>& items) {
  img.fill(0xFFFFFFFFu);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, false);
  for (const Item& it : items) {
    if (it.kind == Item::kMark) {
      DrawMark(p, it);
      continue;
    }
    p.setPen(it.pen);
    if (it.kind == Item::kFilled) {
      p.setBrush(it.brush);
      if (it.polylines.size() == 1) {
        p.drawPolygon(it.polylines[0], Qt::OddEvenFill);
      } else {
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        for (const QPolygon& poly : it.polylines) path.addPolygon(QPolygonF(poly));
        p.drawPath(path);
      }
    } else {
      for (const QPolygon& poly : it.polylines) p.drawPolyline(poly);
    }
  }
}

void Compare(const QImage& a, const QImage& b) {
  long differing = 0, far = 0, drawnA = 0, drawnB = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* pa = reinterpret_cast<const uint32_t*>(a.constScanLine(y));
    const auto* pb = reinterpret_cast<const uint32_t*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      drawnA += Drawn(a, x, y);
      drawnB += Drawn(b, x, y);
      if ((pa[x] & 0xFFFFFFu) == (pb[x] & 0xFFFFFFu)) continue;
      ++differing;
      if ((Drawn(a, x, y) && !DrawnNear(b, x, y)) || (Drawn(b, x, y) && !DrawnNear(a, x, y))) ++far;
    }
  }
  std::printf("  drawn pixels: ours %ld, theirs %ld; differing %ld (%.2f%% of the picture); drawn on one side with "
              "nothing within a pixel on the other: %ld\n",
              drawnA, drawnB, differing, 100.0 * differing / (double(kWidth) * kHeight), far);
}

// FNV-1a of the picture's colours: pictures of two builds compare by this one line.
uint64_t Fingerprint(const QImage& img) {
  uint64_t h = 1469598103934665603ULL;
  for (int y = 0; y < img.height(); ++y) {
    const auto* p = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
    for (int x = 0; x < img.width(); ++x) h = (h ^ (p[x] & 0xFFFFFFu)) * 1099511628211ULL;
  }
  return h;
}

void Cases() {
  if (FontsInitKxf(QV_BENCH_ROOT "/FONTS/KXF") <= 0) {
    std::printf("no shipped fonts under %s\n", QV_BENCH_ROOT "/FONTS/KXF");
    return;
  }
  int font = 0;
  for (int i = 0; i < FontGetCount(); ++i)
    if (strcasestr(FontGetName(i), "simplex")) font = i;
  Document doc;
  MakeDocument(doc, font);

  CD3toD2 dc;
  dc.SetViewport({0, 0}, {kWidth, kHeight});
  dc.SetViewDirection(1);
  dc.SetWorldWindow(0, 0, kPlateW, kPlateH, 0);
  dc.SetReplayMode(2);
  CPrefDraftaView prefs;
  prefs.VisuSens = 0;
  prefs.VisuPtDep = 0;
  prefs.VisuPtEC = 0;
  CanvasDrawTarget target;
  target.dc = &dc;
  target.prefs = &prefs;

  // The geometry theirs draws: the records of one redraw.
  RecordDocument(target, doc);
  const std::vector<Item> items = TakeGeometry(dc);
  long points = 0;
  for (const Item& it : items)
    for (const QPolygon& poly : it.polylines) points += poly.size();

  std::vector<double> ours, theirs, recordOnly, ratio, replayed, replayedRatio;
  QImage mine(kWidth, kHeight, QImage::Format_RGB32), direct(kWidth, kHeight, QImage::Format_RGB32);
  for (int round = 0; round < g_rounds; ++round) {
    mine.fill(0xFFFFFFFFu);
    const double t0 = ThreadSeconds();
    {
      CDC device(&mine);
      dc.AttachDC(&device);
      RecordDocument(target, doc);
      recordOnly.push_back(ThreadSeconds() - t0);
      dc.DetachDC();
    }
    const double t1 = ThreadSeconds();
    DrawDirect(direct, items);
    const double t2 = ThreadSeconds();
    ours.push_back(t1 - t0);
    theirs.push_back(t2 - t1);
    ratio.push_back((t1 - t0) / (t2 - t1));
    // The canvas's other way: the list rebuilt away from the picture, then the picture painted
    // from the whole list (background, then every record, fills included).
    QImage again(kWidth, kHeight, QImage::Format_RGB32);
    const double t3 = ThreadSeconds();
    RecordDocument(target, doc);
    {
      CDC device(&again);
      dc.AttachDC(&device);
      device.FillSolidRect(0, 0, kWidth, kHeight, dc.GetBackgroundColor());
      dc.Replay();
      dc.DetachDC();
    }
    const double t4 = ThreadSeconds();
    replayed.push_back(t4 - t3);
    replayedRatio.push_back((t4 - t3) / (t2 - t1));
    if (round == 0 && again != mine) std::printf("  the two ways of ours drew different pictures\n");
  }
  std::printf("full redraw of %d objects (%zu shapes and marks, %ld points)\n", int(doc.objects.size()), items.size(),
              points);
  std::printf("  ours %8.2f ms (recording %.2f ms)   theirs %8.2f ms   ratio %.3f\n", 1e3 * Median(ours),
              1e3 * Median(recordOnly), 1e3 * Median(theirs), Median(ratio));
  // Where the recording goes, by kind of object (one recording each, away from the picture).
  {
    const char* kinds[4] = {"curves", "texts", "markers", "holes"};
    for (int k = 0; k < 4; ++k) {
      std::vector<double> times;
      for (int round = 0; round < g_rounds; ++round) {
        dc.Clear();
        const double t0 = ThreadSeconds();
        dc.BeginObject(nullptr, &doc.group, 1);
        dc.PushObject(&doc.group);
        for (CObDrafta* o : doc.objects) {
          const bool hole = dynamic_cast<CTrou*>(o) != nullptr;
          if (k == 0 && dynamic_cast<CCourbe*>(o)) DrawCurve(target, static_cast<CCourbe*>(o), 1);
          if (k == 1 && dynamic_cast<CParagraphe*>(o)) DrawParagraph(target, static_cast<CParagraphe*>(o), 1);
          if (k == 2 && !hole && dynamic_cast<CMarker*>(o)) DrawMarker(target, static_cast<CMarker*>(o), 1);
          if (k == 3 && hole) DrawHole(target, static_cast<CTrou*>(o), 1);
        }
        dc.EndObject(nullptr, &doc.group);
        times.push_back(ThreadSeconds() - t0);
      }
      std::printf("  recording the %s alone %.2f ms\n", kinds[k], 1e3 * Median(times));
    }
  }
  {
    std::vector<double> times;
    for (int round = 0; round < g_rounds; ++round) {
      const double t0 = ThreadSeconds();
      for (CObDrafta* o : doc.objects)
        if (auto* p = dynamic_cast<CParagraphe*>(o)) p->EnumGlyphs([](CCourbe*, CVect3D*, int, void*) {}, nullptr);
      times.push_back(ThreadSeconds() - t0);
    }
    std::printf("    of which the text layout (the glyphs handed to an empty callback) %.2f ms\n", 1e3 * Median(times));
  }
  std::printf("  ours, recorded then replayed whole %8.2f ms   ratio %.3f\n", 1e3 * Median(replayed),
              Median(replayedRatio));
  Compare(mine, direct);
  std::printf("  fingerprint of our picture %016llx\n", static_cast<unsigned long long>(Fingerprint(mine)));
  FontsExit();
}

}  // namespace

int main(int argc, char** argv) { return RunBench(argc, argv, Cases); }

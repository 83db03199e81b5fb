/*
 * Turns a scene's stored display-list records into text, mark kinds or counts, and compares two
 * pictures one colour at a time. The record queries share one walk over the drawing context's
 * store, so they see records in stored order. The picture comparisons read pixels alone and know
 * nothing of the records.
 */
#include "canvascurvetest.h"

#include <cstdio>

#include "view/blockstore.h"

namespace {

// First and Next take no position, so the place in the list is kept by the store: fn must not
// start another walk of it. A context with no store yields no records.
template <class Fn>
void ForRecords(const CD3toD2& dc, Fn&& fn) {
  BufDisk* s = dc.GetStore();
  if (!s) return;
  for (auto* r = static_cast<DisplayListRecord*>(s->First()); r; r = static_cast<DisplayListRecord*>(s->Next()))
    fn(*r);
}

}  // namespace

std::string CanvasScene::Dump(const std::vector<int>& codes) const {
  std::string out;
  ForRecords(dc, [&](const DisplayListRecord& r) {
    if (!codes.empty()) {
      bool wanted = false;
      for (int c : codes) wanted = wanted || c == r.code;
      if (!wanted) return;
    }
    // Point coordinates appear only when their code is asked for by name; an empty filter drops
    // them.
    if (r.code == kDlPolylinePoint && codes.empty()) return;
    if (!out.empty()) out += ' ';
    out += std::to_string(r.code);
    switch (r.code) {
      case kDlBeginObject:
      case kDlEndObject:
      case kDlGroupMark:
      case kDlCallbackObject: {
        auto it = names.find(r.object);
        out += it == names.end() ? "?" : it->second;
        break;
      }
      case kDlPointMark: out += "k" + std::to_string(r.kind); break;
      case kDlPenStyle:
      case kDlPenWidth:
      case kDlBrushStyle: out += "=" + std::to_string(r.value); break;
      case kDlPolylinePoint: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "(%d,%d)", r.pt.x, r.pt.y);
        out += buf;
        break;
      }
      default: break;
    }
  });
  return out;
}

std::string CanvasScene::Dump() const { return Dump({}); }

std::vector<int> CanvasScene::MarkKinds() const {
  std::vector<int> out;
  ForRecords(dc, [&](const DisplayListRecord& r) {
    if (r.code == kDlPointMark) out.push_back(r.kind);
  });
  return out;
}

int CanvasScene::Count(int code) const {
  int n = 0;
  ForRecords(dc, [&](const DisplayListRecord& r) { n += r.code == code; });
  return n;
}

int Unmatched(const QImage& a, const QImage& b, COLORREF colour, int radius) {
  const QRgb want = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)) & 0xFFFFFF;
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if ((a.pixel(x, y) & 0xFFFFFF) != want) continue;
      bool found = false;
      // Neighbours outside b are skipped, so the pictures may differ in size. At radius 1, pixel
      // (0, 0) is sought at (0, 0), (1, 0), (0, 1) and (1, 1).
      for (int dy = -radius; dy <= radius && !found; ++dy)
        for (int dx = -radius; dx <= radius && !found; ++dx) {
          const int u = x + dx, v = y + dy;
          found = u >= 0 && v >= 0 && u < b.width() && v < b.height() && (b.pixel(u, v) & 0xFFFFFF) == want;
        }
      n += !found;
    }
  return n;
}

int Mismatch(const QImage& a, const QImage& b, COLORREF colour, int radius) {
  // One direction is not enough: if a lacks the colour entirely, the first term is 0 and only the
  // second counts b's pixels.
  return Unmatched(a, b, colour, radius) + Unmatched(b, a, colour, radius);
}

QImage Reference(int w, int h) { return Picture(w, h); }

QPen ThinPen(COLORREF colour) {
  QPen pen(ToQColor(colour));
  pen.setWidth(0);
  pen.setCosmetic(true);
  return pen;
}

/*
 * Turns a display list and the pictures drawn from it into values a test can compare: text or
 * codes for records, counts for pixels. Dump and Codes both walk the records with the store's own
 * First and Next, so neither may run inside another walk of the same store. A list without a store
 * gives an empty result.
 */
#include "dltest.h"

#include <cstdio>

namespace {
std::string NameOf(CObDrafta* o) {
  if (!o) return "null";
  auto* leaf = dynamic_cast<NamedLeaf*>(o);
  return leaf ? leaf->name : "?";
}
}  // namespace

std::string Dump(CDisplayList& list) {
  std::string out;
  BufDisk* s = list.GetStore();
  if (!s) return out;
  // The longest text, a point mark with three 11-character ints, takes 40 bytes with its
  // terminator.
  char buf[64];
  for (auto* r = static_cast<DisplayListRecord*>(s->First()); r; r = static_cast<DisplayListRecord*>(s->Next())) {
    if (!out.empty()) out += ' ';
    switch (r->code) {
      case kDlBeginObject:
      case kDlEndObject:
      case kDlGroupMark:
      case kDlCallbackObject: out += std::to_string(r->code) + NameOf(r->object); break;
      case kDlPolylinePoint:
        std::snprintf(buf, sizeof buf, "52(%d,%d)", r->pt.x, r->pt.y);
        out += buf;
        break;
      case kDlPointMark:
        std::snprintf(buf, sizeof buf, "30(%d,%d)k%d", r->pt.x, r->pt.y, r->kind);
        out += buf;
        break;
      default: out += std::to_string(r->code); break;
    }
  }
  return out;
}

std::vector<int> Codes(CDisplayList& list) {
  std::vector<int> out;
  BufDisk* s = list.GetStore();
  if (!s) return out;
  for (auto* r = static_cast<DisplayListRecord*>(s->First()); r; r = static_cast<DisplayListRecord*>(s->Next()))
    out.push_back(r->code);
  return out;
}

QImage Picture(int w, int h, COLORREF c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
  return img;
}

// QRgb keeps red in bits 16 to 23 and COLORREF in bits 0 to 7, so 0xFFFF0000 becomes 0x0000FF.
COLORREF PixelAt(const QImage& img, int x, int y) {
  const QRgb p = img.pixel(x, y);
  return RGB(qRed(p), qGreen(p), qBlue(p));
}

int CountColour(const QImage& img, COLORREF colour) {
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) n += PixelAt(img, x, y) == colour;
  return n;
}

// The loops follow a's size, so b must be at least as large; the mask leaves alpha out.
int CountDifferent(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) & 0xFFFFFFu) != (b.pixel(x, y) & 0xFFFFFFu);
  return n;
}

// Helpers of the display-list tests: named drawing objects, a readable dump of the records and
// small white pictures to draw on.
#pragma once

#include <QImage>
#include <string>
#include <vector>

#include "objects/obdraftafin.h"
#include "view/blockstore.h"
#include "view/displaylist.h"

// A leaf with a name, for the dumps.
class NamedLeaf : public CObDraftaFin {
 public:
  explicit NamedLeaf(std::string n) : name(std::move(n)) {}
  CObDrafta* Clone() override { return new NamedLeaf(name); }
  std::string name;
};

// The records as text: "1 C" for a begin record of object C, "52 (3,4)" for a point, "12 ff"
// for a pen colour, "30 (x,y) k" for a point mark, other codes alone.
std::string Dump(CDisplayList& list);
// The codes of the records, in order.
std::vector<int> Codes(CDisplayList& list);

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

QImage Picture(int w, int h, COLORREF colour = kWhite);
COLORREF PixelAt(const QImage& img, int x, int y);
// Pixels of the picture in the colour.
int CountColour(const QImage& img, COLORREF colour);
// Pixels that differ between two pictures of the same size.
int CountDifferent(const QImage& a, const QImage& b);

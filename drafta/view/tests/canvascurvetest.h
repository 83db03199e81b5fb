// Helpers of the object drawing tests (canvascurve_test.cpp, canvasparagraph_test.cpp,
// canvasmarker_test.cpp, canvastoolpath_test.cpp): a drawing target over a white picture whose
// world window is the picture itself (one world unit a pixel, y up), records named by the test,
// and comparisons of pictures with references computed from the geometry.
#pragma once

#include <QImage>
#include <QPainter>
#include <map>
#include <string>
#include <vector>

#include "dltest.h"
#include "shell/prefview.h"
#include "ui/dc.h"
#include "view/canvasobjects.h"
#include "view/d3tod2.h"

class CanvasScene {
 public:
  // Plan view; world (0, 0)-(w, h) fills the picture, world y up.
  explicit CanvasScene(int w = 200, int h = 200) : img(Picture(w, h)), dev(&img) {
    dc.SetViewport({0, 0}, {w, h});
    dc.SetViewDirection(1);
    dc.SetWorldWindow(0, 0, w, h, 0);
    // Plain preferences: no marks, no orientation colours, distinct colours for each role.
    prefs.VisuSens = 0;
    prefs.VisuPtDep = 0;
    prefs.VisuPtEC = 0;
    prefs.CoulNeutre = int(RGB(128, 128, 128));
    prefs.CoulOuvert = int(RGB(255, 0, 255));
    prefs.CoulLevo = int(RGB(0, 160, 0));
    prefs.CoulDextro = int(RGB(0, 0, 255));
    prefs.CoulLB = int(RGB(255, 128, 0));
    prefs.CoulPcrU = int(RGB(0, 128, 255));
    prefs.CoulPcrR = int(RGB(255, 0, 0));
    target.dc = &dc;
    target.prefs = &prefs;
  }
  CanvasScene(const CanvasScene&) = delete;
  CanvasScene& operator=(const CanvasScene&) = delete;

  // Records are stored and drawn at once.
  void Immediate() {
    dc.SetReplayMode(1);
    dc.AttachDC(&dev);
  }
  // Records are stored; Finish plays the list back (shapes filled) onto the picture.
  void Deferred() {
    dc.SetReplayMode(2);
    dc.AttachDC(&dev);
  }
  void Finish() { dc.DetachDC(); }

  // Names of the objects in the dump; others show as "?".
  void Name(const void* object, const std::string& name) { names[object] = name; }
  // The records as text: "1name" begin, "2name" end, "3name" group, "4name" callback, "10" ...
  // "12" pen, "30k<kind>" marks, "50"/"51" polylines (points left out), "40"/"41"/"42" shapes.
  std::string Dump() const;
  // Only the records of these codes.
  std::string Dump(const std::vector<int>& codes) const;
  // The kinds of the point marks in order.
  std::vector<int> MarkKinds() const;
  // Number of records with the code.
  int Count(int code) const;

  QImage img;
  CDC dev;
  CD3toD2 dc;
  CPrefDraftaView prefs;
  CanvasDrawTarget target;
  std::map<const void*, std::string> names;
};

// Pixels of the colour in `a` with no pixel of that colour within `radius` (Chebyshev) in `b`.
int Unmatched(const QImage& a, const QImage& b, COLORREF colour, int radius = 1);
// Pixels of the colour in both directions: Unmatched(a, b) + Unmatched(b, a).
int Mismatch(const QImage& a, const QImage& b, COLORREF colour, int radius = 1);
// A white picture with a QPainter set for thin aliased lines of the colour (the reference).
QImage Reference(int w, int h);
QPen ThinPen(COLORREF colour);
inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
// Plan-view world point to the picture's pixel centre (y down).
inline QPointF ToPixel(double x, double y, int h) { return QPointF(x, h - y); }

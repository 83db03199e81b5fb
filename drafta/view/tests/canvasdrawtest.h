// Helpers of the drawing tests: a plan-view drawing context on an off-screen picture with its
// world-to-pixel mapping worked out independently, and comparisons of the picture with segments
// and points computed from the objects' geometry.
#pragma once

#include <QImage>
#include <cmath>
#include <vector>

#include "dltest.h"
#include "shell/prefview.h"
#include "ui/dc.h"
#include "view/canvasdraw.h"
#include "view/d3tod2.h"

class CContour;
class CCourbe;

struct DevPoint {
  double x, y;
};
struct DevSegment {
  DevPoint a, b;
};

// A w x h picture showing the world window (x0, y0)-(x1, y1) from above; the window must have
// the picture's proportions, so that device x = (X - x0) w / (x1 - x0) and device
// y = h - (Y - y0) h / (y1 - y0).
class TestCanvas {
 public:
  TestCanvas(int w, int h, double x0, double y0, double x1, double y1);
  ~TestCanvas();

  // Shows another window (same proportions).
  void Zoom(double x0, double y0, double x1, double y1);
  // Recording on the picture: Begin empties the list and clears the picture to the background;
  // in deferred mode (2) End plays the recorded list back into it (closed shapes filled), in
  // immediate mode (1) each polyline is drawn as it comes, in the pen current at that moment.
  void Begin(int mode = 2);
  void End();

  DevPoint Map(double X, double Y) const;
  DevSegment MapSegment(double xa, double ya, double xb, double yb) const {
    return {Map(xa, ya), Map(xb, yb)};
  }

  QImage image;
  CDC device;
  CD3toD2 dc;
  CPrefDraftaView prefs;
  CanvasDrawState state;
  int width, height;
  double window[4];
};

// Pixels of the colour farther than tol from every segment and point.
int StrayPixels(const QImage& img, COLORREF colour, const std::vector<DevSegment>& segments,
                const std::vector<DevPoint>& points = {}, double tol = 1.5);
// Samples one pixel apart along the segments, inside the picture, with no pixel of the colour
// within tol. For dotted lines give a larger tol (the gaps).
int MissedSamples(const QImage& img, COLORREF colour, const std::vector<DevSegment>& segments, double tol = 1.5);
// The closed polygon through the corners, as segments.
std::vector<DevSegment> Loop(const std::vector<DevPoint>& corners);

// A contour through the points (weight 1, every point on the curve), closed back to its first
// point when asked.
CContour* PolygonContour(const std::vector<DevPoint>& points, bool closed, double z = 0.0);
// A curve of the contours (it owns them) with a solid pen and brush of the colours.
CCourbe* CurveOf(const std::vector<CContour*>& contours, COLORREF pen, COLORREF fill);
// The records of the list, in order.
std::vector<DisplayListRecord> Records(CDisplayList& list);

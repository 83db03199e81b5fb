// The double-line tool (67): a polyline clicked point by point becomes a simple line or a double
// line (two sides at chosen distances from the clicked line, with joins and caps). Ctrl turns
// each new segment to a multiple of 45 degrees; a turn so sharp that the two sides would cross is
// refused. Finished like the digitising tool: a double click, a second click on the last point or
// a click on the first point (which closes the line).

#include <cmath>

#include "document/draftadoc.h"
#include "document/shapecommands.h"
#include "shell/paramblock.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "tools/toolcurves.h"
#include "ui/dc.h"

namespace {

// The clicked points, kept for the life of the program; the slot after the accepted points holds
// the cursor point that the rubber band shows.
struct DoubleLineGesture {
  CVect3D points[kSketchBufferSize];
  int count = 0;
  CDoubleLineParams working;
};
DoubleLineGesture& Gesture() {
  static DoubleLineGesture gesture;
  return gesture;
}

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// X lies outside the band between the line through a1, a2 and the line through b1, b2.
bool OutsideBand(const CVect3D& a1, const CVect3D& a2, const CVect3D& b1, const CVect3D& b2, const CVect3D& x) {
  const double sa = Cross(a2.x - a1.x, a2.y - a1.y, x.x - a1.x, x.y - a1.y);
  const double sb = Cross(b2.x - b1.x, b2.y - b1.y, x.x - b1.x, x.y - b1.y);
  return sa * sb >= 1e-12;
}

CVect3D LeftNormal(const CVect3D& d) {
  CVect3D n(-d.y, d.x, d.z);
  n.Normalize();
  return n;
}

}  // namespace

CDoubleLineParams RememberedDoubleLineParams() {
  using namespace shapecommands;
  const ParameterBlock& block = g_ParameterBlock;
  const CDoubleLineParams start;
  const auto length = [](double v, double fallback) { return std::isfinite(v) && v >= 0 && v <= 1.0 ? v : fallback; };
  const auto style = [](int v) { return v >= 0 && v <= 2 ? v : 0; };
  CDoubleLineParams p;
  p.left = length(block.GetDouble(kDoubleLineLength1Offset), start.left);
  p.right = length(block.GetDouble(kDoubleLineLength2Offset), start.right);
  p.simple = block.GetInt(kDoubleLineSimpleOffset) ? 1 : 0;
  p.join = style(block.GetInt(kDoubleLineLinksOffset));
  p.cap = style(block.GetInt(kDoubleLineEndsOffset));
  return p;
}

void SetRememberedDoubleLineParams(const CDoubleLineParams& p) {
  using namespace shapecommands;
  ParameterBlock& block = g_ParameterBlock;
  block.SetDouble(kDoubleLineLength1Offset, p.left);
  block.SetDouble(kDoubleLineLength2Offset, p.right);
  block.SetInt(kDoubleLineSimpleOffset, p.simple ? 1 : 0);
  block.SetInt(kDoubleLineLinksOffset, p.join);
  block.SetInt(kDoubleLineEndsOffset, p.cap);
}

void SnapTo45Degrees(const CVect3D& last, CVect3D& point) {
  const double c = std::fabs(point.x - last.x), d = std::fabs(point.y - last.y);
  const double gap = std::fabs(c - d);
  if (c <= gap || d <= gap) {
    if (c > d) point.y = last.y;
    else point.x = last.x;
  } else if (c >= d) {
    point.x = point.x > last.x ? last.x + d : last.x - d;
  } else {
    point.y = point.y > last.y ? last.y + c : last.y - c;
  }
}

int DoubleLineJointValid(const CVect3D* points, int n, const CDoubleLineParams& params) {
  if (params.simple || n <= 2) return 1;
  const CVect3D& u = points[n - 3];
  const CVect3D& v = points[n - 2];
  const CVect3D& t = points[n - 1];
  const CVect3D d1 = v - u, d2 = t - v;
  if (d1.x * d2.x + d1.y * d2.y > 0) return 1;
  const CVect3D n1 = LeftNormal(d1), n2 = LeftNormal(d2);
  const double w1 = params.left, w2 = params.right;
  // Sides of the first segment (o-g left, m-f right) and of the new one (e-l left, d-h right).
  const CVect3D o = u + n1 * w1, m = u - n1 * w2, g = v + n1 * w1, f = v - n1 * w2;
  const CVect3D e = v + n2 * w1, d = v - n2 * w2, l = t + n2 * w1, h = t - n2 * w2;
  return OutsideBand(g, o, f, m, l) && OutsideBand(g, o, f, m, h) && OutsideBand(e, l, d, h, o) &&
         OutsideBand(e, l, d, h, m);
}

void CDrawCanvas::DoubleLineTool(int event, int flags) {
  CDraftaDoc* doc = GetDocument();
  if (!doc) return;
  DoubleLineGesture& g = Gesture();
  if (event == kToolEventActivate) g.working = RememberedDoubleLineParams();
  if (HandleCommonPointEvent(*this, event, flags, 31029, g.points, g.count)) return;
  const int step = doc->GetToolStep();
  switch (event) {
    case kToolEventApply: {
      const CVect3D cursor = GetCurrentPoint().world;
      if (step == 0) {
        BeginPointByPoint(*this);
        g.points[0] = cursor;
        g.count = 1;
        return;
      }
      if (step != 100 || g.count < 1) return;
      const bool onLast = cursor == g.points[g.count - 1];
      bool refused = false;
      if (!onLast) {
        if (g.count >= kDoubleLineMaxPoints) {
          // The buffer is full: no more points, but the line can still be finished.
          MessageBeep(48);
          refused = true;
        } else {
          CVect3D& point = g.points[g.count];
          point = cursor;
          if (flags & kToolFlagCtrl) SnapTo45Degrees(g.points[g.count - 1], point);
          if (DoubleLineJointValid(g.points, g.count + 1, g.working)) ++g.count;
          else refused = true;
        }
      }
      // A line needs two points: a double click on the first one keeps the gesture open.
      if (refused || g.count < 2 || !(onLast || cursor == g.points[0])) return;
      doc->EndTemporaryTool();
      const CDoubleLineParams& p = g.working;
      doc->CreateFreeDrawing(g.points, g.count, 0, p.left, p.right, p.join, p.cap, p.simple);
      SetRememberedDoubleLineParams(p);
      return;
    }
    case kToolEventMove:
    case kToolEventRelease: {
      if (step != 100 || g.count < 1) return;
      if (GetCurrentPoint().world == g.points[g.count - 1]) return;
      SnapCursorToFirstPoint(*this, g.points[0]);
      CVect3D& point = g.points[g.count];
      point = GetCurrentPoint().world;
      if (flags & kToolFlagCtrl) SnapTo45Degrees(g.points[g.count - 1], point);
      g.working = RememberedDoubleLineParams();
      if (!DoubleLineJointValid(g.points, g.count + 1, g.working)) return;
      const CDoubleLineParams& p = g.working;
      if (CElasticShape* band = GetRubberBand())
        band->MoveTo(GetCurrentPoint(),
                     doc->NewFreeDrawingZone(g.points, g.count + 1, 0, p.left, p.right, p.join, p.cap, p.simple));
      return;
    }
    default: return;
  }
}

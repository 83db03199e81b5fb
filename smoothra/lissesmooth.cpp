// The smoothing entry: point buffer, splines, first fit, correction loop and output.
#include "lissesmooth.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

// Pen position meaning that nothing has been drawn yet. It is compared exactly with real
// coordinates, so the first piece of output is taken as starting somewhere new and gets its
// MoveTo.
constexpr double kNoLastPoint = 999999.99;

bool IsSeparator(double v) {
  // Compared by bit pattern, as the caller writes the value.
  return std::memcmp(&v, &kLisseSeparator, sizeof v) == 0;
}

// Splits the buffer into sub-curves (in metres, unchanged). False when the buffer holds a
// coordinate that is not a finite number.
bool ReadSubCurves(const double* points, int32_t count, std::vector<std::vector<LisseInputPoint>>& out,
                   size_t& doubles) {
  // One sub-curve exists from the start and each separator opens another, so a leading or doubled
  // separator leaves an empty sub-curve, and count 0 gives a single empty one.
  out.assign(1, {});
  size_t i = 0;
  // count is a number of points: a separator takes one double and is not counted. Three points
  // with one separator between them use 3 * 2 + 1 = 7 doubles. A separator after the last point is
  // not read.
  for (int32_t taken = 0; taken < count;) {
    if (IsSeparator(points[i])) {
      out.emplace_back();
      ++i;
      continue;
    }
    const double x = points[i], y = points[i + 1];
    // Finite coordinates beyond 1e12 in size are refused as well.
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > 1e12 || std::fabs(y) > 1e12) return false;
    // The copy is in millimetres; the buffer itself is scaled later, by LisseSmooth, once the
    // whole of it has been accepted.
    out.back().push_back({x * 1000.0, y * 1000.0, 1.0});
    i += 2;
    ++taken;
  }
  doubles = i;
  return true;
}

bool Emit(std::vector<LisseOutput>& out, LisseOutput::Kind kind, double x, double y, double cx = 0.0,
          double cy = 0.0) {
  out.push_back({kind, x, y, cx, cy});
  return true;
}

// Exact comparison: the smallest gap between two pieces counts as a new start.
bool Differs(double x, double y, double lx, double ly) { return x != lx || y != ly; }

}  // namespace

LisseSettings LisseSettingsFrom(const LibLisseParam& p, LisseProgressProc progress) {
  LisseSettings s;
  // Lengths are taken over unscaled, because the record is in millimetres like the points
  // ReadSubCurves makes.
  s.lengthMin = p.lengthMin;
  s.radiusMin = p.radiusMin;
  s.epsilon = p.epsilon;
  s.windowPrecision = p.windowPrecision;
  s.splinePrecision = p.splinePrecision > 0 ? p.splinePrecision : 0;
  s.stepMax = p.stepMax < 1 ? 1 : (p.stepMax > 1000 ? 1000 : p.stepMax);
  // With errorMax 1.0, the dialog slider's ends give 1.0 * (1 - 0.5) = 0.5 at -5 and 1.0 * (1 + 1)
  // = 2.0 at 10.
  s.tolerance = p.errorMax * (1.0 + 0.1 * p.validation);
  s.progress = progress;
  return s;
}

void LisseComputeThinning(const std::vector<LisseCurve>& curves, LisseSettings& settings) {
  double sum = 0.0, smallest = 0.0;
  long controls = 0;
  bool any = false;
  for (const LisseCurve& c : curves) {
    const LisseSpline& s = c.spline;
    if (!s.IsRegular() || s.ControlCount() < 2) continue;
    controls += s.ControlCount();
    for (int i = 0; i + 1 < s.ControlCount(); ++i) {
      const double dx = s.controls[i + 1].x - s.controls[i].x, dy = s.controls[i + 1].y - s.controls[i].y;
      const double d = dx * dx + dy * dy;
      sum += d;
      if (!any || d < smallest) smallest = d;
      any = true;
    }
  }
  settings.thinningSet = any;
  // One value serves all sub-curves. The sum is divided by the number of control points, not of
  // gaps: controls at 0, 3 and 7 on a line give squares 9 and 16, so 0.1 * (25 / 3 + 9) = 1.73.
  if (any) settings.thinning = 0.1 * (sum / controls + smallest);
}

LisseStatus LisseAnalyse(std::vector<LisseCurve>& curves, const LisseSettings& settings) {
  for (LisseCurve& c : curves) {
    c.features.clear();
    if (!c.spline.IsRegular()) {
      c.curvature = LisseCurvature();
      continue;
    }
    if (!LisseCurvatureTable(c.spline, LisseSampleCount(c.spline), c.curvature)) return LisseStatus::Failed;
    if (!LisseFindFeatures(c.spline, c.curvature, settings.epsilon, settings.windowPrecision, c.features))
      return LisseStatus::Failed;
  }
  return LisseStatus::Ok;
}

// Needs the sorted features from LisseAnalyse, since node selection stops scanning at the first
// later t0. A spline that is not regular keeps an empty ring, which LisseViolates passes and
// LisseCollectOutput handles separately.
LisseStatus LisseFitAll(std::vector<LisseCurve>& curves, const LisseSettings& settings) {
  std::vector<LisseNodeEntry> nodes;
  for (LisseCurve& c : curves) {
    c.ring = LisseRing();
    c.quality = LisseQuality();
    if (!c.spline.IsRegular()) continue;
    LisseSelectNodes(c.spline, c.features, settings.tolerance, settings.lengthMin, nodes);
    if (!LisseFitRing(c.spline, nodes, settings.tolerance, settings.lengthMin, c.ring)) return LisseStatus::Failed;
    c.quality = LisseRingQuality(c.ring);
  }
  return LisseStatus::Ok;
}

bool LisseViolates(const LisseCurve& c, const LisseSettings& settings) {
  if (c.ring.Empty()) return false;
  const LisseQuality& q = c.quality;
  return q.lineLengthMin < settings.lengthMin || q.biarcLengthMin < settings.lengthMin ||
         q.radiusMin < settings.radiusMin;
}

bool LisseCollectOutput(const std::vector<LisseCurve>& curves, std::vector<LisseOutput>& out) {
  // The pen position carries over between sub-curves, so one that starts exactly where the
  // previous one ended continues it without a MoveTo.
  double lx = kNoLastPoint, ly = kNoLastPoint;
  for (const LisseCurve& c : curves) {
    if (!c.ring.Empty()) {
      bool started = false;
      LisseForEachNode(c.ring, [&](int i) {
        const LisseElement& e = c.ring.nodes[i].element;
        if (e.kind == kLisseSkipped || e.kind == kLisseToFit) return;
        // Only the first drawn element of a ring can cause a MoveTo; later ones continue from the
        // end of the element before.
        if (!started && Differs(e.sx, e.sy, lx, ly)) Emit(out, LisseOutput::MoveTo, e.sx, e.sy);
        started = true;
        if (e.kind == kLisseLine || !e.HasArcs()) {
          // A gap whose biarc could not be made (its ends meet or its tangents run along the
          // chord) is as straight as the fit can tell: a line.
          Emit(out, LisseOutput::LineTo, e.ex, e.ey);
        } else {
          for (const LisseArc& a : e.arc) {
            // Cross product of the radii to the arc's start and end; its sign gives the turn for
            // arcs under half a circle. Around (0, 0), going from (1, 0) to (0, 1) gives 1 * 1 - 0
            // * 0 = 1, counter-clockwise; the way back gives -1, clockwise.
            const double cross = (a.sx - a.cx) * (a.ey - a.cy) - (a.sy - a.cy) * (a.ex - a.cx);
            Emit(out, cross > 0.0 ? LisseOutput::ArcCcw : LisseOutput::ArcCw, a.ex, a.ey, a.cx, a.cy);
          }
        }
        lx = e.ex;
        ly = e.ey;
      });
      continue;
    }
    // Too few points for a spline: two points are their line, three their two lines (no fit
    // can tell more of them).
    const LisseSpline& s = c.spline;
    // Here kind doubles as the number of points to read. Any other kind without a ring draws
    // nothing.
    if (s.kind == 2 || s.kind == 3) {
      if (Differs(s.points[0].x, s.points[0].y, lx, ly)) Emit(out, LisseOutput::MoveTo, s.points[0].x, s.points[0].y);
      for (int i = 1; i < s.kind; ++i) Emit(out, LisseOutput::LineTo, s.points[i].x, s.points[i].y);
      lx = s.points[s.kind - 1].x;
      ly = s.points[s.kind - 1].y;
    }
  }
  return true;
}

int32_t LisseSmooth(double* points, int32_t count, const LibLisseParam* param, void* context,
                    LisseMoveToProc moveTo, LisseLineToProc lineTo, LisseArcToProc arcCw, LisseArcToProc arcCcw,
                    LisseProgressProc progress) {
  if (!param || !moveTo || !lineTo || !arcCw || !arcCcw) return kLisseFailed;
  if (count < 0 || (count > 0 && !points)) return kLisseFailed;
  bool firstFit = false;
  try {
    LisseSettings settings = LisseSettingsFrom(*param, progress);
    // A return of 1 cancels, which the caller sees as kLisseFailed. At this point the buffer is
    // still unscaled; at the second call, after the first fit, it is already in millimetres. The
    // callback gets the record's own stepMax, not the clamped one.
    if (progress && progress(0, 0, param->stepMax) == 1) return kLisseFailed;

    std::vector<std::vector<LisseInputPoint>> subCurves;
    size_t doubles = 0;
    if (!ReadSubCurves(points, count, subCurves, doubles)) return kLisseFailed;
    // The caller's buffer is left in millimetres.
    for (size_t i = 0; i < doubles; ++i)
      if (!IsSeparator(points[i])) points[i] *= 1000.0;

    std::vector<LisseCurve> curves(subCurves.size());
    for (size_t i = 0; i < subCurves.size(); ++i)
      if (!LisseBuildSpline(subCurves[i], settings.splinePrecision, curves[i].spline)) return kLisseFailed;
    subCurves.clear();
    LisseComputeThinning(curves, settings);
    if (LisseAnalyse(curves, settings) != LisseStatus::Ok) return kLisseFailed;
    // Set only around the first fit, so that running out of memory there returns kLisseNoMemory,
    // while at any other stage it returns kLisseFailed.
    firstFit = true;
    if (LisseFitAll(curves, settings) != LisseStatus::Ok) return kLisseFailed;
    firstFit = false;
    if (progress && progress(0, 0, param->stepMax) == 1) return kLisseFailed;
    // Violated counts as failure too: when the steps run out with a limit still unmet, nothing is
    // drawn.
    if (LisseCorrectionLoop(curves, settings) != LisseStatus::Ok) return kLisseFailed;

    // The result goes out only once it is whole: a failure leaves the caller's target untouched.
    std::vector<LisseOutput> out;
    if (!LisseCollectOutput(curves, out)) return kLisseFailed;
    double lastX = kNoLastPoint, lastY = kNoLastPoint;
    for (const LisseOutput& o : out) {
      // Callbacks receive metres, although the points buffer now holds millimetres.
      const double x = o.x * 0.001, y = o.y * 0.001, cx = o.cx * 0.001, cy = o.cy * 0.001;
      // An arc that ends where it starts has no length; a caller may read it as a full circle.
      if ((o.kind == LisseOutput::ArcCw || o.kind == LisseOutput::ArcCcw) && x == lastX && y == lastY) continue;
      // Updated after moves as well as drawn pieces, and in metres, so the arc test above compares
      // the very numbers the callbacks receive.
      lastX = x;
      lastY = y;
      switch (o.kind) {
        case LisseOutput::MoveTo: moveTo(context, x, y); break;
        case LisseOutput::LineTo: lineTo(context, x, y); break;
        case LisseOutput::ArcCw: arcCw(context, x, y, cx, cy); break;
        case LisseOutput::ArcCcw: arcCcw(context, x, y, cx, cy); break;
      }
    }
    return kLisseDone;
  } catch (const std::bad_alloc&) {
    return firstFit ? kLisseNoMemory : kLisseFailed;
  } catch (...) {
    return kLisseFailed;
  }
}

// The correction loop: control points near elements that are too short or too tight are pulled
// onto the curve, crowded ones removed, and the spline fitted again, step by step.
#include "lissesmooth.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr double kRemove = kLisseRemoveWeight;
using Mark = LisseMark;

// A mark over the parameter span [ta, tb] (tb < ta: across the seam of a closed spline).
Mark MarkSpan(const LisseCurve& c, double ta, double tb) {
  const LisseSpline& s = c.spline;
  double span = tb - ta;
  if (span < 0.0) span += 1.0;
  double middle = -1.0;
  for (const LisseFeature& f : c.features)
    if (f.cls == LisseFeatureClass::Extreme && ta < f.t0 && f.t0 < tb) {
      middle = f.t0;
      break;
    }
  if (middle < 0.0) {
    middle = ta + span / 2.0;
    if (middle > 1.0) middle -= 1.0;
  }
  ta -= 0.1 * span;
  tb += 0.1 * span;
  if (s.closed) {
    // Widened across the seam of a closed spline: the same points, one turn on.
    if (ta < 0.0) ta += 1.0;
    if (tb > 1.0) tb -= 1.0;
  } else {
    ta = std::clamp(ta, 0.0, 1.0);
    tb = std::clamp(tb, 0.0, 1.0);
  }
  Mark m;
  m.start = LisseNearestControl(s, ta);
  m.end = LisseNearestControl(s, tb);
  m.middle = LisseNearestControl(s, middle);
  return m;
}

std::vector<Mark> CollectMarks(const LisseCurve& c, const LisseSettings& settings) {
  std::vector<Mark> marks;
  const LisseRing& ring = c.ring;
  LisseForEachNode(ring, [&](int i) {
    const LisseNode& n = ring.nodes[i];
    const LisseElement& e = n.element;
    if (e.kind == kLisseSkipped) return;
    const LisseNode& m = ring.nodes[n.next];
    const LisseNode& after = ring.nodes[m.next];
    const bool nextStraight = m.element.kind == kLisseLine;
    if (e.kind == kLisseLine) {
      if (e.length >= settings.lengthMin) {
        if (nextStraight) marks.push_back(MarkSpan(c, n.t, after.t));
      } else {
        marks.push_back(MarkSpan(c, n.t, nextStraight ? after.t : m.t));
      }
      return;
    }
    bool passes = e.length >= settings.lengthMin;
    if (e.HasArcs()) passes = passes && e.arc[0].radius >= settings.radiusMin && e.arc[1].radius >= settings.radiusMin;
    if (!passes) marks.push_back(MarkSpan(c, n.t, m.t));
  });
  return marks;
}

bool Progress(const LisseSettings& settings, int step) {
  return settings.progress && settings.progress(0, step, settings.stepMax) == 1;
}

}  // namespace

// Weights of the control points from the marks: ramps rising from each mark's start to full
// weight at its middle and falling to its end.
void LisseWeightsFromMarks(const LisseSpline& s, std::vector<Mark> marks, std::vector<double>& w) {
  const int n = s.ControlCount();
  w.assign(n, 0.0);
  if (marks.empty() || n == 0) return;
  std::vector<Mark> merged;
  for (const Mark& m : marks) {
    if (!merged.empty() && m.start <= merged.back().end) {
      Mark joined = m;
      joined.start = merged.back().start;
      joined.middle = (merged.back().middle + m.middle) / 2;
      joined.weight = std::max(merged.back().weight, m.weight);
      merged.back() = joined;
    } else {
      merged.push_back(m);
    }
  }
  auto raise = [&](int i, double v) {
    double& x = w[((i % n) + n) % n];
    if (x != kRemove && v > x) x = v;
  };
  for (const Mark& m : merged) {
    int a = m.start, b = m.middle, c = m.end;
    const double W = m.weight;
    if (s.closed) {
      if (c < a) c += n;
      if (b < a) b += n;
    }
    for (int i = b; i < c; ++i) raise(i, (c - i) * W / (c - b));
    if (b != c) raise(c, W / (2.0 * (c - b)));
    for (int j = a + 1; j <= b; ++j) raise(j, (j - a) * W / (b - a));
    if (a != b) raise(a, W / (2.0 * (b - a)));
    if (a == b || b == c) w[((b % n) + n) % n] = kRemove;
  }
}

// Moves the weighted control points towards the curve; false when a search fails.
bool LisseMoveControls(LisseSpline& s, std::vector<double>& w) {
  const int n = s.ControlCount();
  // An open spline keeps its first two and its last control point; a closed one keeps the point
  // that is both its first and its last.
  const int first = s.closed ? 1 : 2, last = n - 2;
  std::optional<LisseSampleCache> samples;
  for (int i = first; i <= last; ++i) {
    if (w[i] == 0.0 || w[i] == kRemove) {
      s.correctionCount[i] = 0;
      continue;
    }
    if (w[i] == 1.0)
      ++s.correctionCount[i];
    else
      s.correctionCount[i] = 0;
    s.changed = true;
    if (!samples) samples.emplace(s, s.inputCount);
    double u, qx, qy;
    if (!samples->Nearest(s.controls[i].x, s.controls[i].y, u, qx, qy)) return false;
    s.controls[i].x += (qx - s.controls[i].x) * w[i];
    s.controls[i].y += (qy - s.controls[i].y) * w[i];
    if (!samples->ControlMoved(i)) return false;
    if (w[i] == 1.0 && s.correctionCount[i] > 10) w[i] = kRemove;
  }
  return true;
}

// Removes the control points marked for removal and those crowding their successor.
void LisseThin(LisseSpline& s, const std::vector<double>& w, const LisseSettings& settings) {
  const int n = s.ControlCount();
  if (n <= 2) return;
  std::vector<char> keep(n, 1);
  bool removed = false;
  for (int i = 2; i <= n - 1; ++i) {
    if (w[i] == 0.0) continue;
    if (w[i] == kRemove) {
      if (i == n - 1) continue;  // the end point of the curve stays
      keep[i] = 0;
      removed = true;
    } else if (settings.thinningSet) {
      const LissePoint& p = s.controls[i - 1];
      const LissePoint& q = s.controls[i];
      const double d = (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z);
      if (d < settings.thinning) {
        keep[i - 1] = 0;
        removed = true;
      }
    }
  }
  if (removed) LisseRemoveControls(s, keep);
}

LisseStatus LisseCorrectionStep(std::vector<LisseCurve>& curves, const LisseSettings& settings, int step) {
  std::vector<double> w;
  for (LisseCurve& c : curves) {
    if (c.ring.Empty() || !c.spline.IsRegular()) continue;
    LisseWeightsFromMarks(c.spline, CollectMarks(c, settings), w);
    if (!LisseMoveControls(c.spline, w)) return LisseStatus::Failed;
    LisseThin(c.spline, w, settings);
    if (Progress(settings, step)) return LisseStatus::Cancelled;
  }
  for (LisseCurve& c : curves) {
    c.features.clear();
    c.ring = LisseRing();
    c.quality = LisseQuality();
  }
  LisseStatus st = LisseAnalyse(curves, settings);
  if (st != LisseStatus::Ok) return st;
  if (Progress(settings, step)) return LisseStatus::Cancelled;
  st = LisseFitAll(curves, settings);
  if (st != LisseStatus::Ok) return st;
  if (Progress(settings, step)) return LisseStatus::Cancelled;
  return LisseStatus::Ok;
}

LisseStatus LisseCorrectionLoop(std::vector<LisseCurve>& curves, const LisseSettings& settings) {
  for (int step = 0;;) {
    const LisseStatus st = LisseCorrectionStep(curves, settings, step);
    if (st != LisseStatus::Ok) return st;
    ++step;
    bool violated = false;
    for (const LisseCurve& c : curves) violated = violated || LisseViolates(c, settings);
    if (violated && Progress(settings, step)) return LisseStatus::Cancelled;
    if (!violated) return LisseStatus::Ok;
    if (step >= settings.stepMax) return LisseStatus::Violated;
  }
}

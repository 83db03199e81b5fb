// Straight runs, curvature extremes and inflections of a smoothing spline, and node selection.
#include "lissefeatures.h"

#include <algorithm>
#include <cmath>

namespace {

struct Sample {
  double tLow = 0.0, tHigh = 0.0, curvature = 0.0;
  bool joinNext = false, joinPrev = false;
  double mean = 0.0, variance = 0.0;
};

// First sample of the run that holds sample i.
int RunStart(const std::vector<Sample>& s, int i) {
  while (i > 0 && s[i - 1].joinNext) --i;
  return i;
}

// Joins neighbouring samples into runs of nearly equal, nearly zero curvature, pass after pass
// until a pass joins nothing.
void JoinStraightRuns(std::vector<Sample>& s, double epsilon) {
  const int n = static_cast<int>(s.size());
  for (bool joined = true; joined;) {
    joined = false;
    for (int i = 0; i + 1 < n; ++i) {
      if (s[i].joinNext) continue;
      const int start = RunStart(s, i);
      s[i].joinNext = true;
      s[i + 1].joinPrev = true;
      int end = start;
      while (end + 1 < n && s[end].joinNext) ++end;
      const int count = end - start + 1;
      double sum = 0.0;
      for (int j = start; j <= end; ++j) sum += s[j].curvature;
      const double mean = sum / count;
      double var = 0.0;
      for (int j = start; j <= end; ++j) var += (s[j].curvature - mean) * (s[j].curvature - mean);
      var /= count;
      if (!(var < epsilon) || !(std::fabs(mean) < 0.005)) {
        s[i].joinNext = false;
        s[i + 1].joinPrev = false;
        continue;
      }
      // Mean and variance belong to the whole run the join made.
      for (int j = start; j <= end; ++j) {
        s[j].mean = mean;
        s[j].variance = var;
      }
      joined = true;
    }
  }
}

bool IsInflection(const LisseFeature& f) { return f.cls == LisseFeatureClass::Inflection; }

// Order by t0; at 0 an inflection comes first, at 1 last; other equal t0 compare equal, except
// at the two ends, where a straight run comes before a curvature extreme (a polyline that starts
// with a straight stretch has both at 0: the run's first sample is also a curvature maximum).
int EndRank(const LisseFeature& f) {
  return f.cls == LisseFeatureClass::Inflection ? 0 : (f.cls == LisseFeatureClass::Straight ? 1 : 2);
}

bool Before(const LisseFeature& a, const LisseFeature& b) {
  if (a.t0 != b.t0) return a.t0 < b.t0;
  if (a.t0 == 0.0) return EndRank(a) < EndRank(b);
  if (a.t0 == 1.0) return (EndRank(a) + 2) % 3 < (EndRank(b) + 2) % 3;  // straight, extreme, inflection
  return false;
}

}  // namespace

bool LisseFindFeatures(const LisseSpline& spline, const LisseCurvature& k, double epsilon, int windowPrecision,
                       std::vector<LisseFeature>& out) {
  out.clear();
  const int n = k.Count();
  if (!spline.IsRegular() || n < 2) return true;
  int e = windowPrecision > 0 ? spline.ControlCount() / windowPrecision : 0;
  if (e < 2) e = 2;

  std::vector<Sample> s(n);
  const double step = 1.0 / (n - 1), half = 1.0 / (2.0 * (n - 1));
  for (int i = 0; i < n; ++i) {
    s[i].tLow = std::max(0.0, i * step - half);
    s[i].tHigh = std::min(1.0, i * step + half);
    s[i].curvature = k.values[i];
    s[i].mean = k.values[i];
  }

  JoinStraightRuns(s, epsilon);
  for (int l = 0; l < n; ++l) {
    if (s[l].joinNext) continue;
    const int start = RunStart(s, l);
    if (l - start > 2) out.push_back({s[start].tLow, s[l].tHigh, LisseFeatureClass::Straight, s[l].variance, s[l].mean});
  }

  // Curvature extremes: the largest (or, for negative curvature, the smallest) value within e
  // samples on either side.
  for (int i = 0; i < n;) {
    const double c = s[i].curvature;
    bool extreme = true;
    for (int j = std::max(0, i - e); j <= std::min(n - 1, i + e) && extreme; ++j) {
      if (j == i) continue;
      extreme = c >= 0.0 ? s[j].curvature <= c : s[j].curvature >= c;
    }
    if (extreme) {
      out.push_back({s[i].tLow, s[i].tLow, LisseFeatureClass::Extreme, 0.0, c});
      i += 2 * e + 1;
    } else {
      ++i;
    }
  }

  // Inflections: sign changes (0 counts as positive) more than two samples apart.
  std::vector<LisseFeature> inflections;
  for (int i = 1, last = -10; i < n; ++i) {
    const bool prev = s[i - 1].curvature >= 0.0, cur = s[i].curvature >= 0.0;
    if (prev != cur && i - last > 2) {
      inflections.push_back({s[i].tLow, s[i].tLow, LisseFeatureClass::Inflection, 0.0, 0.0});
      last = i;
      i += e;
    }
  }
  if (!(spline.closed && inflections.size() == 1)) out.insert(out.end(), inflections.begin(), inflections.end());

  if (!spline.closed) {
    bool at0 = false, at1 = false;
    for (const LisseFeature& f : out) {
      if (IsInflection(f) && f.t0 == 0.0) at0 = true;
      if (IsInflection(f) && f.t0 == 1.0) at1 = true;
    }
    if (!at0) out.push_back({0.0, 0.0, LisseFeatureClass::Inflection, 0.0, 0.0});
    if (!at1) out.push_back({1.0, 1.0, LisseFeatureClass::Inflection, 0.0, 0.0});
  }

  // Two features of one class at an end cannot be ordered.
  int counts[2][3] = {};
  for (const LisseFeature& f : out)
    if (f.t0 == 0.0 || f.t0 == 1.0) ++counts[f.t0 == 1.0][EndRank(f)];
  for (const auto& end : counts)
    if (end[1] > 1 || end[2] > 1) return false;
  std::stable_sort(out.begin(), out.end(), Before);
  return true;
}

void LisseSelectNodes(const LisseSpline& s, const std::vector<LisseFeature>& features, double tolerance,
                      double lengthMin, std::vector<LisseNodeEntry>& out) {
  out.clear();
  double last = -1.0;
  for (;;) {
    double best = 1.1;
    const LisseFeature* choice = nullptr;
    for (const LisseFeature& f : features) {
      if (choice && f.t0 > best) break;
      if (!(last <= f.t0 && f.t0 < best)) continue;
      bool candidate = false;
      if (f.cls == LisseFeatureClass::Straight) {
        double x0, y0, x1, y1;
        if (LisseEvaluate(s, f.t0, x0, y0) && LisseEvaluate(s, f.t1, x1, y1)) {
          const double d = std::hypot(x1 - x0, y1 - y0);
          candidate = d >= lengthMin && !(LisseChordDeviation(s, f.t0, f.t1, x0, y0, x1, y1) > tolerance);
        }
      } else {
        candidate = f.t0 > last;
      }
      if (candidate) {
        choice = &f;
        best = f.t0;
      }
    }
    if (!choice) break;
    switch (choice->cls) {
      case LisseFeatureClass::Straight:
        if (choice->t0 == last && !out.empty()) out.pop_back();
        out.push_back({choice->t0, kLisseNodeStraight});
        out.push_back({choice->t1, kLisseNodeOther});
        last = choice->t1;
        break;
      case LisseFeatureClass::Inflection:
        out.push_back({choice->t0, kLisseNodeOther});
        last = choice->t0;
        break;
      case LisseFeatureClass::Extreme:
        last = choice->t0;
        break;
    }
  }
  if (out.empty()) out = {{0.25, kLisseNodeOther}, {0.75, kLisseNodeOther}};
}

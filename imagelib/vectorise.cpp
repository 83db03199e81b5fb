// The vectoriser's curve records, the joining of centre-line paths, the stored parameters and the
// runs over a work image and over a two-colour picture.
#include <algorithm>
#include <cmath>

#include "imagelib/bmp.h"
#include "imagelib/vectorise.h"

namespace {
double Dist(VecPoint a, VecPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

struct Parameters {
  // A palette index, not a truth value: VectorizeTwoColour takes the pixels equal to it as
  // foreground.
  int onBlack = 1;
  int centerLine = 0;
  double thinningMax = 0.005;
  double spotFiltering = 0.005;
  double noiseFiltering = 1.0;
  double allowance = 0.5;
  double smoothing = -1.0;
  int fast = 0;
};
// One function-local static shared by all runs. VectorizeMakeRun copies what it needs into the
// VecRun, so setting parameters later leaves a run already made unchanged.
Parameters& Stored() {
  static Parameters p;
  return p;
}
}  // namespace

// Points and kinds grow together here and in the methods below, so index i names the same control
// point in both.
void VecCurve::MoveTo(VecPoint p) {
  contours.emplace_back();
  contours.back().points.push_back(p);
  contours.back().kinds.push_back(0);
}

void VecCurve::LineTo(VecPoint p) {
  if (contours.empty()) return MoveTo(p);
  contours.back().points.push_back(p);
  contours.back().kinds.push_back(0);
}

void VecCurve::CurveTo(VecPoint c1, VecPoint c2, VecPoint end) {
  if (contours.empty()) MoveTo(c1);
  // Taken only after the possible MoveTo, which may reallocate contours and leave an earlier
  // reference dangling.
  VecContour& c = contours.back();
  c.points.insert(c.points.end(), {c1, c2, end});
  c.kinds.insert(c.kinds.end(), {1, 1, 0});
}

void VecCurve::ClosePath() {
  if (!contours.empty()) contours.back().closed = true;
}

// A kind belongs to its point, not to the step into it, so mirroring both lists is enough: kinds 0
// 1 1 0 0 become 0 0 1 1 0, still a valid cubic and line.
void VecContour::Reverse() {
  std::reverse(points.begin(), points.end());
  std::reverse(kinds.begin(), kinds.end());
}

void VecContour::AppendContour(const VecContour& other, bool reversed) {
  // Signed on purpose: with zero or one point, m - 2 is negative and the reversed loop does
  // nothing. For points A B C, forward adds B C and reversed adds B A.
  const int m = static_cast<int>(other.points.size());
  if (reversed) {
    for (int i = m - 2; i >= 0; --i) {
      points.push_back(other.points[i]);
      kinds.push_back(other.kinds[i]);
    }
  } else {
    points.insert(points.end(), other.points.begin() + std::min(1, m), other.points.end());
    kinds.insert(kinds.end(), other.kinds.begin() + std::min(1, m), other.kinds.end());
  }
}

void VecContour::CloseIfNear(double distance, double exactDistance) {
  if (closed || points.size() < 2) return;
  const double d = Dist(points.front(), points.back());
  // Ends this close need no extra point; with exactDistance 0 that means they coincide. A wider
  // gap gets an explicit closing line.
  if (d <= exactDistance) {
    closed = true;
  } else if (d <= distance) {
    points.push_back(points.front());
    kinds.push_back(0);
    closed = true;
  }
}

namespace {
struct Candidate {
  int contour = 0;
  bool atStart = false;
  VecPoint dir;
};

VecPoint& EndPoint(VecCurve& curve, const Candidate& c) {
  auto& pts = curve.contours[c.contour].points;
  return c.atStart ? pts.front() : pts.back();
}

// Unit direction from a contour end inward, to the first control point that differs from it.
VecPoint VecEndDirection(const VecContour& c, bool atStart) {
  const int m = static_cast<int>(c.points.size());
  const VecPoint e = atStart ? c.points.front() : c.points.back();
  // Points lying on the end itself are passed over, since they give no direction. If all coincide
  // the result is (0, 0), whose dot product with any direction is 0.
  for (int k = 1; k < m; ++k) {
    const VecPoint q = c.points[atStart ? k : m - 1 - k];
    const double l = Dist(q, e);
    if (l > 1e-15) return {(q.x - e.x) / l, (q.y - e.y) / l};
  }
  return {0, 0};
}

// Gathers the first cluster of ends within r of one end; list[0] is that end. Entries are in
// ascending contour order, which VecJoinPaths relies on when it erases.
bool VecFindJoinCandidates(VecCurve& curve, double r, std::vector<Candidate>& list) {
  const int n = static_cast<int>(curve.contours.size());
  for (int i = 0; i < n; ++i) {
    if (curve.contours[i].closed || curve.contours[i].points.empty()) continue;
    for (bool atStart : {true, false}) {
      const VecPoint e = atStart ? curve.contours[i].points.front() : curve.contours[i].points.back();
      list.clear();
      list.push_back({i, atStart, VecEndDirection(curve.contours[i], atStart)});
      // Earlier contours were already tested against this one without a match, so only later ones
      // remain. The contour's own other end is left out too; loops are closed by CloseIfNear.
      for (int j = i + 1; j < n; ++j) {
        const VecContour& o = curve.contours[j];
        if (o.closed || o.points.empty()) continue;
        if (Dist(o.points.front(), e) <= r) list.push_back({j, true, VecEndDirection(o, true)});
        if (Dist(o.points.back(), e) <= r) list.push_back({j, false, VecEndDirection(o, false)});
      }
      if (list.size() >= 2) return true;
    }
  }
  return false;
}
}  // namespace

void VecJoinPaths(VecCurve& curve, double distance, double exactDistance) {
  std::vector<Candidate> list;
  // Each round merges two contours and erases one, so the loop ends.
  while (VecFindJoinCandidates(curve, distance, list)) {
    VecPoint mean{0, 0};
    for (const Candidate& c : list) {
      mean.x += EndPoint(curve, c).x;
      mean.y += EndPoint(curve, c).y;
    }
    mean.x /= static_cast<double>(list.size());
    mean.y /= static_cast<double>(list.size());
    // Ends not joined in this round stay at the mean too, so the branches of a junction still
    // touch. Directions were taken before the move and are not affected by it.
    for (const Candidate& c : list) EndPoint(curve, c) = mean;
    // The two ends most nearly opposite are joined first.
    int bj = 0, bk = 1;
    // With directions (1, 0), (-1, 0) and (0, 1) the dots are -1, 0 and 0, so the first two join
    // into a straight run. If no dot is below 1, entries 0 and 1 stand; they always belong to
    // different contours.
    double best = 1.0;
    for (size_t j = 0; j < list.size(); ++j)
      for (size_t k = j + 1; k < list.size(); ++k) {
        // A short contour may have both ends in the list, and it cannot be appended to itself.
        if (list[j].contour == list[k].contour) continue;
        const double dot = list[j].dir.x * list[k].dir.x + list[j].dir.y * list[k].dir.y;
        if (dot < best) {
          best = dot;
          bj = static_cast<int>(j);
          bk = static_cast<int>(k);
        }
      }
    const Candidate cj = list[bj], ck = list[bk];
    VecContour& target = curve.contours[cj.contour];
    // The join must happen at the target's back, so a target met at its start is turned round
    // first. The other contour is then appended forward if met at its start, backward if met at
    // its end.
    if (cj.atStart) target.Reverse();
    target.AppendContour(curve.contours[ck.contour], !ck.atStart);
    // ck.contour is greater than cj.contour, so erasing it neither moves the target nor
    // invalidates its index.
    curve.contours.erase(curve.contours.begin() + ck.contour);
  }
  for (VecContour& c : curve.contours) c.CloseIfNear(distance, exactDistance);
}

void VectorizeSetParameters(int onBlack, int centerLine, double thinningMax, double spotFiltering,
                            double noiseFiltering, double allowance, double smoothing, int fast) {
  Stored() = Parameters{onBlack, centerLine, thinningMax, spotFiltering, noiseFiltering, allowance, smoothing, fast};
}

// Turns document lengths into pixel counts using the denser axis. For a square 0.2 wide and 1000
// pixels across, d is 5000, so a length of 0.005 gives 25 pixels: spot size 25 and 12 thinning
// passes.
VecRun VectorizeMakeRun(double x1, double y1, double x2, double y2, int w, int h, VecProgress* progress) {
  const Parameters& p = Stored();
  VecRun run;
  run.frame = VecFrame{x1, y1, x2, y2, std::max(w, 1), std::max(h, 1)};
  run.progress = progress;
  // A rectangle without extent on an axis contributes 0 instead of dividing by zero.
  const double dx = std::fabs(x1 - x2) > 0 ? w / std::fabs(x1 - x2) : 0.0;
  const double dy = std::fabs(y1 - y2) > 0 ? h / std::fabs(y1 - y2) : 0.0;
  const double d = std::max(dx, dy);
  // Lengths beyond any picture are held to a pixel count an int carries.
  auto pixels = [&](double length) { return static_cast<int>(std::min(std::ceil(length * d), 1e9)); };
  // A negative setting is a count, not a length: -10 means 10 passes, while -3 is raised to 7. The
  // -1e9 bound keeps the cast within int.
  run.thinPasses = p.thinningMax < 0 ? std::max(7, static_cast<int>(-std::trunc(std::max(p.thinningMax, -1e9))))
                                     : pixels(p.thinningMax) / 2;
  run.spotSize = p.spotFiltering < 0 ? static_cast<int>(-std::trunc(std::max(p.spotFiltering, -1e9)))
                                     : pixels(p.spotFiltering);
  run.centerLine = p.centerLine;
  run.noiseFiltering = p.noiseFiltering;
  run.allowance = p.allowance;
  run.smoothing = p.smoothing;
  run.fast = p.fast;
  return run;
}

namespace {
// The user's allowance bounds the fit and the corner rounding, each held to a reach that keeps
// it, added to the polygon's own offset from the shape (up to half a pixel where the pixels cut a
// corner), within a pixel of the outline the picture was drawn from: a cubic may stray 0.75 pixel
// from the rounded polygon, and a rounded corner passes 0.6 pixel inside its vertex.
constexpr double kVecFitReach = 0.75;
constexpr double kVecRoundingReach = 0.6;

// An allowance of 0.5 passes through unchanged; 1.0 is cut to 0.6 for rounding and 0.75 for
// fitting.
void VecFitWithinReach(VecCurve& curve, bool closed, const std::vector<VecPoint>& vertices, const VecRun& run) {
  VecFitCurve(curve, closed, vertices.data(), static_cast<int>(vertices.size()),
              std::min(run.allowance, kVecRoundingReach), std::min(run.allowance, kVecFitReach), run.smoothing, run);
}

void TraceOutlines(VecImage& image, const VecRun& run, std::vector<VecCurve>& curves) {
  std::vector<VecPoint> vertices;
  image.BeginTrace();
  while (image.NextOutline(&run) && !run.Pump()) {
    // Compares the number of chain points along the outline, not the area enclosed.
    if (image.Count() < run.spotSize) continue;
    if (run.progress != nullptr) run.progress->NextContour();
    VecPolygonize(true, image.Count(), image.Codes(), image.Points(), true, run.noiseFiltering, vertices);
    if (vertices.empty()) continue;
    VecCurve curve;
    VecFitWithinReach(curve, true, vertices, run);
    curves.push_back(std::move(curve));
  }
  image.EndTrace();
}
}  // namespace

// Uses up the work image: in centre-line mode it is thinned in place. Outlines become one curve
// each, whereas all centre-line paths are contours of a single curve, so that VecJoinPaths can
// connect them.
void VectorizeBitmap(VecImage& image, const VecRun& run, std::vector<VecCurve>& curves) {
  image.ClearBorder();
  if (!run.centerLine) return TraceOutlines(image, run, curves);
  image.MajorityFilter();
  // Copied before thinning, because VecSeparateThick needs the full shape of regions that did not
  // thin to a line.
  const VecImage source(image);
  image.Thin(run.thinPasses, &run);
  VecImage& skeleton = image;
  VecImage thick(image.Width(), image.Height());
  int flag = 0;
  VecSeparateThick(source, skeleton, thick, flag);
  VecCurve paths;
  std::vector<VecPoint> vertices;
  skeleton.BeginTrace();
  while (skeleton.NextPath(&run) && !run.Pump()) {
    if (skeleton.Count() < run.spotSize / 3) continue;
    if (run.progress != nullptr) run.progress->NextContour();
    VecPolygonize(false, skeleton.Count(), skeleton.Codes(), skeleton.Points(), false, run.noiseFiltering, vertices);
    if (!vertices.empty()) VecFitWithinReach(paths, false, vertices, run);
  }
  skeleton.EndTrace();
  if (!run.fast) {
    const VecFrame& f = run.frame;
    // The paths are already in document units, so the reach is too. The square root of 5 pixels
    // spans ends two columns and one row apart.
    const double pitch = std::max(std::fabs(f.x1 - f.x2) / f.w, std::fabs(f.y1 - f.y2) / f.h);
    VecJoinPaths(paths, std::sqrt(5.0) * pitch, 0.0);
  }
  curves.push_back(std::move(paths));
  // Regions too thick for a centre line are traced as outlines instead.
  if (flag) TraceOutlines(thick, run, curves);
}

namespace {
VecImage WorkImageOf(const Bmp& picture, int index) {
  const int w = picture.GetWidth(), h = picture.GetHeight();
  VecImage image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (picture.GetPixel(x, y) == index) image.Set(x, y, true);
  return image;
}
}  // namespace

bool VectorizeColours(const Bmp& reduced, const std::vector<int>& indices, double x1, double y1, double x2,
                      double y2, VecProgress* progress, std::vector<std::vector<VecCurve>>& groups) {
  groups.clear();
  const int w = reduced.GetWidth(), h = reduced.GetHeight();
  if (w <= 0 || h <= 0) return false;
  // One run serves every index, as all work images share the picture's size and rectangle.
  const VecRun run = VectorizeMakeRun(x1, y1, x2, y2, w, h, progress);
  for (int index : indices) {
    VecImage image = WorkImageOf(reduced, index);
    std::vector<VecCurve> group;
    VectorizeBitmap(image, run, group);
    if (!group.empty()) groups.push_back(std::move(group));
    // Tested after the group is stored, so a cancel during the last colour also discards
    // everything.
    if (run.Pump()) {
      groups.clear();
      return false;
    }
  }
  return true;
}

bool VectorizeTwoColour(const Bmp& picture, double x1, double y1, double x2, double y2, VecProgress* progress,
                        std::vector<VecCurve>& curves) {
  const int w = picture.GetWidth(), h = picture.GetHeight();
  if (w <= 0 || h <= 0 || picture.GetPalette().GetCount() != 2) return false;
  VecImage image = WorkImageOf(picture, Stored().onBlack);
  // The caller's list may already hold curves; a cancel cuts it back to this length and keeps
  // them.
  const size_t before = curves.size();
  const VecRun run = VectorizeMakeRun(x1, y1, x2, y2, w, h, progress);
  VectorizeBitmap(image, run, curves);
  if (run.Pump()) {
    curves.resize(before);
    return false;
  }
  return true;
}

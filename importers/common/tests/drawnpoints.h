// What an import built, as the tests look at it: the on-curve points of its curves and the
// positions of its markers in millimetres, and how many control points are weighted (conic
// pieces: arcs, circles and ellipses drawn as such).
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "objects/marker.h"

struct DrawnPoint {
  double x, y;
};

struct DrawnPoints {
  std::vector<DrawnPoint> onCurve, markers;
  std::vector<const CCourbe*> curves;
  int conics = 0;

  void Add(CObDrafta* object) {
    if (auto* curve = dynamic_cast<CCourbe*>(object)) {
      curves.push_back(curve);
      for (int i = 0; CContour* c = curve->GetContour(i); ++i)
        for (int k = 0; k < c->GetPointArray().GetSize(); ++k) {
          const CPtCtr4D* p = c->GetPointArray()[k];
          if (std::fabs(p->w - 1) > 1e-9) ++conics;
          if (p->GetFlags() & CPtCtr4D::kOnCurve) onCurve.push_back({p->x / p->w * 1000, p->y / p->w * 1000});
        }
    } else if (auto* marker = dynamic_cast<CMarker*>(object)) {
      double x, y, z;
      marker->GetPosition(x, y, z);
      markers.push_back({x * 1000, y * 1000});
    } else if (auto* container = dynamic_cast<CObDraftaCtn*>(object)) {
      for (int i = 0; i < container->GetChildCount(); ++i) Add(container->GetChild(i));
    }
  }
};

inline bool HasDrawnPoint(const std::vector<DrawnPoint>& points, DrawnPoint p, double tolerance = 1e-6) {
  for (const DrawnPoint& q : points)
    if (std::fabs(q.x - p.x) <= tolerance && std::fabs(q.y - p.y) <= tolerance) return true;
  return false;
}

// The distance (mm) from p to the nearest point of the curves: sampled along every segment of
// every contour, then narrowed about the best sample.
inline double DistanceToCurves(const std::vector<const CCourbe*>& curves, DrawnPoint p) {
  double best = 1e300;
  for (const CCourbe* curve : curves)
    for (int i = 0; const CContour* c = const_cast<CCourbe*>(curve)->GetContour(i); ++i) {
      auto at = [&](double u) {
        CVect4D q;
        c->GetPointAt(u, q);
        return std::hypot(q.x / q.w * 1000 - p.x, q.y / q.w * 1000 - p.y);
      };
      const int segments = c->GetNbSegments();
      const int steps = 256 * segments;
      for (int k = 0; k < steps; ++k) {
        double lo = double(k) / 256, hi = double(k + 1) / 256;
        if (std::min(at(lo), at(hi)) > best + 1) continue;
        for (int n = 0; n < 80; ++n) {
          const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
          (at(a) < at(b) ? hi : lo) = at(a) < at(b) ? b : a;
        }
        best = std::min(best, at((lo + hi) / 2));
      }
    }
  return best;
}

// What an import built, as the tests look at it: the on-curve points of its curves and the
// positions of its markers in millimetres, and how many control points are weighted (conic
// pieces: arcs, circles and ellipses drawn as such).
#pragma once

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

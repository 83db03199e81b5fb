// Document operations of the contour cut tool: cutting curves at places on their contours, and
// the straight segment its rubber band shows.
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "document/draftadoc.h"
#include "objects/zone.h"
#include "shell/undostack.h"
#include "text/caractere.h"

namespace {

constexpr UINT kLabelInsertPoint = 16076;  // ": Insert point"

CCourbe* CurveOf(const CPtCtr4D* point) {
  CContour* contour = point ? point->GetContour() : nullptr;
  return contour ? dynamic_cast<CCourbe*>(contour->GetParent()) : nullptr;
}

}  // namespace

void CDraftaDoc::CutCurvesAtPoints(CPtrArray& points, CPtrArray& params, int closePieces) {
  const int n = static_cast<int>(points.GetSize() < params.GetSize() ? points.GetSize() : params.GetSize());
  // The entries, taken out of the lists; blocks past the shorter list are freed with them.
  std::vector<std::pair<CPtCtr4D*, void*>> entries;
  entries.reserve(n > 0 ? n : 0);
  for (int i = 0; i < n; ++i) entries.emplace_back(static_cast<CPtCtr4D*>(points[i]), params[i]);
  for (int i = n; i < params.GetSize(); ++i) std::free(params[i]);
  points.RemoveAll();
  params.RemoveAll();
  if (n < 1) return;

  SelectPoint(nullptr);
  if (closePieces && n % 2 == 1) closePieces = 0;

  // Curve by curve, in the order of each curve's first entry: the cut clones, recorded together.
  std::vector<std::pair<CCourbe*, CCourbe*>> cuts;
  for (size_t first = 0; first < entries.size(); ++first) {
    if (!entries[first].second) continue;  // taken with an earlier curve
    CCourbe* curve = CurveOf(entries[first].first);
    CPtrArray groupPoints, groupParams;
    for (size_t i = first; i < entries.size(); ++i) {
      if (!entries[i].second || CurveOf(entries[i].first) != curve) continue;
      groupPoints.Add(entries[i].first);
      groupParams.Add(entries[i].second);
      entries[i].second = nullptr;
    }
    if (curve && curve->GetParent() && !dynamic_cast<CCaractere*>(curve)) {
      CCourbe* result = nullptr;
      curve->CutAtParameters(groupPoints, groupParams, &result, closePieces);
      if (result) cuts.emplace_back(curve, result);
    }
    for (int i = 0; i < groupParams.GetSize(); ++i) std::free(groupParams[i]);
  }
  if (cuts.empty()) return;
  m_pUndo->BeginStep(kLabelInsertPoint);
  for (const auto& [curve, result] : cuts) m_pUndo->AddReplace(curve->GetParent(), curve, result);
  m_pUndo->EndStep(0);
}

CZone* CDraftaDoc::NewSegmentZone(double x1, double y1, double z1, double x2, double y2, double z2) {
  auto* curve = new CCourbe;
  curve->MoveTo(CVect3D(x1, y1, z1));
  curve->LineTo(CVect3D(x2, y2, z2), 0);
  auto* zone = new CZone;
  zone->AddChild(curve);
  zone->UpdateBox();
  return zone;
}

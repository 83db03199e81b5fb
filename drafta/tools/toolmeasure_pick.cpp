// Perimeter, area and volume of the object clicked on: the curve whose control point lies under
// the cursor, or a relief.
#include <cmath>

#include "curves/contour.h"
#include "curves/contourset.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "objects/zone.h"
#include "imagelib/bmpfloatanalysis.h"
#include "relief/object/vbitmap.h"
#include "tools/canvastool.h"
#include "tools/toolsolids_internal.h"
#include "tools/toolmeasure_internal.h"

namespace {

constexpr int kPerimeterTool = 503, kAreaTool = 504, kVolumeTool = 505;

// The curve that holds the control point: up from its contour, the first curve met; none when a
// group comes first.
CCourbe* CurveOfPoint(CPtCtr4D* point) {
  CObDrafta* object = point ? point->GetContour() : nullptr;
  for (; object; object = object->GetParent()) {
    if (auto* curve = dynamic_cast<CCourbe*>(object)) return curve;
    if (dynamic_cast<CZone*>(object)) return nullptr;
  }
  return nullptr;
}

// What the display list recorded for a control point is the point itself.
CPtCtr4D* AsControlPoint(CObDrafta* picked) {
  return dynamic_cast<CPtCtr4D*>(reinterpret_cast<CObject*>(picked));
}

}  // namespace

// The relief's measures are those of its height map.
double ReliefVolume(CVbitmap& relief) { return relief.GetVolume(); }

double ReliefSurfaceArea(CVbitmap& relief) { return ZmSurfaceArea(relief.GetZMap()); }

int CDrawCanvas::MeasurePicked(int tool, CObDrafta* picked) {
  if (!picked) return 0;
  if (CPtCtr4D* point = AsControlPoint(picked)) {
    CCourbe* curve = CurveOfPoint(point);
    if (!curve) return 0;
    if (tool == kPerimeterTool) {
      ShowPerimeter(curve->GetTotalLength());
      return 1;
    }
    if (tool != kAreaTool || !curve->GetParent()) return 0;
    CObList groups;
    groups.AddTail(curve->GetParent());
    const int set = GetDocument()->ExportToContourSet(&groups, 0);
    if (set == -1) return 0;
    const double area = ContourSetArea(set) / 1e6;
    ContourSetFree(set);
    ShowArea(area);
    return 1;
  }
  auto* relief = dynamic_cast<CVbitmap*>(picked);
  if (!relief) return 0;
  if (tool == kAreaTool) {
    double area = 0;
    {
      docstructure::WaitCursor wait;
      area = ReliefSurfaceArea(*relief);
    }
    ShowArea(area);
    return 1;
  }
  if (tool == kVolumeTool) {
    ShowVolume(ReliefVolume(*relief));
    return 1;
  }
  return 0;
}

namespace {

// Tools 503 to 505: a press measures what lies under the cursor.
void PickAndMeasure(CDrawCanvas& canvas, int tool, int cursorId, int event, int flags) {
  CDraftaDoc* doc = canvas.GetDocument();
  if (solidtools::CommonPrimitiveEvent(canvas, event, flags, cursorId)) return;
  switch (event) {
    case kToolEventApply: {
      if (doc->GetToolStep() != 0) break;
      CObDrafta* picked = nullptr;
      if (canvas.GetDrawContext().PickObject(canvas.GetCurrentPoint().device, &picked)) canvas.MeasurePicked(tool, picked);
      break;
    }
    case kToolEventDeactivate:
      if (tool == kVolumeTool) doc->ReplaceTool(doc->GetDefaultTool());
      break;
    default: break;
  }
}

}  // namespace

void CDrawCanvas::PerimeterTool(int event, int flags) { PickAndMeasure(*this, kPerimeterTool, 31044, event, flags); }
void CDrawCanvas::AreaTool(int event, int flags) { PickAndMeasure(*this, kAreaTool, 31046, event, flags); }
void CDrawCanvas::VolumeTool(int event, int flags) { PickAndMeasure(*this, kVolumeTool, 31045, event, flags); }

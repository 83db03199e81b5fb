// Command ID_VECTORIZE_IN_ARCS: the curves and leaf objects of the selection turned into lines and arcs through
// the contour engine. Each object is exported alone into a contour set within the chordal error,
// read back as one curve of lines and arcs, and put in the object's place in the same group.
#include <cmath>
#include <cstdint>

#include "curves/contourset.h"
#include "curves/courbe.h"
#include "curves/exportwriter.h"
#include "document/draftadoc.h"
#include "imagelib/dialogs/vectorizedlg.h"
#include "objects/obdraftactn.h"
#include "objects/obdraftafin.h"
#include "shell/mainframe.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "shell/unitvalues.h"

double CDraftaDoc::VectorizeTolerance = 0.0;

namespace {

constexpr UINT kVectorizeLabel = 16184;  // ": Vectorisation in arc and segments"
// Below this the main frame's export precision is used.
constexpr double kSmallestOwnPrecision = 1e-7;
constexpr double kDefaultExportPrecision = 0.00001;

double ExportPrecision() {
  CMainFrame* frame = GetMainFrame();
  return frame ? *frame->GetExportPrecision() : kDefaultExportPrecision;
}

// The curve of the lines and arcs of a contour set (millimetres, read back in metres at height
// z). A contour is closed when its last element ends on its start point. A contour of its start
// point alone (a marker, a hole, a picture's engraving point) is no line or arc and is left out.
// Null when the set holds no line or arc.
CCourbe* CurveFromContourSet(int set, double z) {
  auto* curve = new CCourbe;
  int type = 0;
  double x = 0, y = 0, cx = 0, cy = 0;
  CVect3D start, current;
  bool pending = false;  // a contour started, nothing drawn from it yet
  bool drawn = false;
  auto closeIfBack = [&] {
    if (drawn && current.x == start.x && current.y == start.y) curve->ClosePath();
  };
  for (int more = ContourSetGetElement(set, &type, &x, &y, &cx, &cy, nullptr, nullptr); more;
       more = ContourSetGetNext(set, &type, &x, &y, &cx, &cy, nullptr, nullptr)) {
    const CVect3D point(x / 1000.0, y / 1000.0, z);
    if (type == CONTOURSET_START) {
      closeIfBack();
      start = point;
      current = CVect3D(point.x - 1, point.y - 1, z);
      pending = true;
      drawn = false;
      continue;
    }
    if (type != CONTOURSET_LINE && type != CONTOURSET_ARC_CW && type != CONTOURSET_ARC_CCW) continue;
    if (!pending && !drawn) continue;  // an element without a contour to draw into
    if (pending) {
      curve->MoveTo(start);
      pending = false;
      drawn = true;
    }
    const CVect3D centre(cx / 1000.0, cy / 1000.0, z);
    if (type == CONTOURSET_LINE)
      curve->LineTo(point, 0);
    else if (type == CONTOURSET_ARC_CW)
      curve->ArcHTo(point, centre, 0);
    else
      curve->ArcTTo(point, centre, 0);
    current = point;
  }
  closeIfBack();
  if (curve->GetChildCount() == 0) {
    delete curve;
    return nullptr;
  }
  curve->RefreshBox();
  return curve;
}

// The height at which the result is built: the object's own (its box's lowest z), 0 for an
// object without a box.
double HeightOf(CObDrafta* object) {
  const double z = object->GetBoxPtr()->GetMin().z;
  return std::isfinite(z) && std::fabs(z) < 1e100 ? z : 0.0;
}

}  // namespace

void CDraftaDoc::OnVectorize() {
  CCordalErrorDlg dialog(GetMainFrame());
  dialog.m_error = VectorizeTolerance;
  if (dialog.DoModal() != IDOK) return;
  VectorizeTolerance = dialog.m_error.GetValue();

  m_pUndo->BeginStep(kVectorizeLabel);
  int replaced = 0;
  CSelectionList* selection = GetSelection();
  for (POSITION pos = selection->GetTailPosition(); pos;)
    replaced += VectorizeObject(static_cast<CObDrafta*>(selection->GetPrev(pos)));
  // A step that would change nothing is not kept in the history.
  if (replaced)
    m_pUndo->EndStep(0);
  else
    m_pUndo->CancelStep();
}

int CDraftaDoc::VectorizeObject(CObDrafta* object) {
  if (!object) return 0;
  const bool curve = object->IsKindOf(RUNTIME_CLASS(CCourbe));
  if (!curve && object->IsKindOf(RUNTIME_CLASS(CObDraftaCtn))) {
    // The replacements are only recorded here, so the children stay as they are while walked.
    int replaced = 0;
    const int count = object->GetChildCount();
    for (int i = 0; i < count; ++i) replaced += VectorizeObject(object->GetChild(i));
    return replaced;
  }
  if (!curve && !object->IsKindOf(RUNTIME_CLASS(CObDraftaFin))) return 0;
  CObDrafta* container = object->GetParent();
  if (!container) return 0;

  const int set = ContourSetNew();
  if (set < 0) return 0;
  CCourbe* result = nullptr;
  {
    CExportWriter writer(101);
    writer.SetContourSet(set);
    writer.SetPrecision(VectorizeTolerance >= kSmallestOwnPrecision ? VectorizeTolerance : ExportPrecision());
    object->Export(writer);
    if (!writer.HasFailed()) result = CurveFromContourSet(set, HeightOf(object));
  }
  ContourSetFree(set);
  if (!result) return 0;

  CPtrList colours;
  object->CollectColors(colours);
  if (!colours.IsEmpty()) result->SetColor(static_cast<COLORREF>(reinterpret_cast<uintptr_t>(colours.GetHead())));
  m_pUndo->AddRemove(container, object);
  m_pUndo->AddAppend(container, result);
  return 1;
}

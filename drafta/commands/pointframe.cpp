// The common frame of the curve-point commands (pointframe.h).
#include "commands/pointframe.h"

#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "document/draftadoc.h"
#include "shell/undostack.h"
#include "ui/cmdui.h"

namespace pointcommands {

// A curve without a parent counts as no edited curve, because ReplaceEditedCurve passes
// GetParent() to the undo step as the container in which the exchange takes place.
CCourbe* EditedCourbe(CDraftaDoc& doc) {
  CObDrafta* edited = doc.GetEditedCurve();
  auto* curve = edited && edited->IsKindOf(RUNTIME_CLASS(CCourbe)) ? static_cast<CCourbe*>(edited) : nullptr;
  return curve && curve->GetParent() ? curve : nullptr;
}

// The match is made by position: the point's contour gives an index in the curve, the same index
// picks the copy's contour, and FindCorrespondingPoint finds the point there. The copy must
// therefore still have the curve's structure when this is called, so look the points up before
// changing it.
CPtCtr4D* Counterpart(CCourbe* curve, CCourbe* copy, CObject* selected) {
  if (!selected || !selected->IsKindOf(RUNTIME_CLASS(CPtCtr4D))) return nullptr;
  auto* point = static_cast<CPtCtr4D*>(selected);
  CContour* contour = point->GetContour();
  const int c = contour ? curve->GetContourIndex(contour) : -1;
  CContour* twin = c >= 0 ? copy->GetContour(c) : nullptr;
  CPtCtr4D* found = nullptr;
  if (!twin || !contour->FindCorrespondingPoint(point, twin, &found)) return nullptr;
  return found;
}

std::vector<CPtCtr4D*> Counterparts(CCourbe* curve, CCourbe* copy, CObList& points) {
  std::vector<CPtCtr4D*> out;
  for (POSITION pos = points.GetHeadPosition(); pos;)
    if (CPtCtr4D* twin = Counterpart(curve, copy, points.GetNext(pos))) out.push_back(twin);
  return out;
}

// The three locals serve the pen first and the brush second, so each set must be written before
// the next get overwrites them.
void KeepAttributes(const CCourbe& from, CCourbe& to) {
  int style, width, colour;
  from.GetLineAttributes(&style, &width, &colour);
  to.SetLineAttributes(style, width, colour);
  from.GetFillAttributes(&style, &width, &colour);
  to.SetFillAttributes(style, width, colour);
}

void ReplaceEditedCurve(CDraftaDoc& doc, CCourbe* curve, CCourbe* copy, UINT label) {
  copy->SetFlags(1);
  copy->RefreshBox();
  doc.SelectPoint(nullptr);
  CUndoStack* undo = doc.GetUndoStack();
  undo->BeginStep(label);
  undo->AddReplace(curve->GetParent(), curve, copy);
  undo->EndStep(0);
  // Setting the edited curve is skipped when the replacement has already made the copy the edited
  // one.
  if (doc.GetEditedCurve() != copy) doc.SetEditedCurve(copy);
}

bool IsEnabled(CDraftaDoc& doc, void (CDraftaDoc::*update)(CCmdUI*)) {
  CCmdUI ui;
  (doc.*update)(&ui);
  // A handler that never calls Enable leaves its command available, so only an explicit refusal
  // gives false.
  return !ui.m_bEnableCalled || ui.m_bEnabled;
}

}  // namespace pointcommands

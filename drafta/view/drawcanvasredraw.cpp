// The canvas's incremental redraws: the view's answers to the document's update notifications.
// Each binds the canvas's picture for its duration: recorded into the display list and shown, or
// in exclusive-or (shown, never recorded).
#include "document/draftadoc.h"
#include "objects/toolpath.h"
#include "shell/undostack.h"
#include "view/drawcanvasdraw.h"
#include "view/drawcanvas.h"

void CDrawCanvas::ApplyActionToList(CUndoAction* action) {
  if (!action) return;
  switch (action->m_kind) {
    case CUndoAction::kReplace:
      if (action->m_old) m_context.EraseObject(action->m_old);
      if (action->m_new) CanvasDrawObject(*this, action->m_new);
      break;
    case CUndoAction::kAppend:
    case CUndoAction::kInsert:
      if (action->m_new) CanvasDrawObject(*this, action->m_new);
      break;
    case CUndoAction::kRemove:
      if (action->m_old && action->m_old->IsKindOf(RUNTIME_CLASS(CToolPathCtn))) EraseToolPaths(action->m_old);
      else if (action->m_old) m_context.EraseObject(action->m_old);
      break;
    default:
      break;  // move and refresh change nothing on the screen
  }
}

void CDrawCanvas::EraseToolPaths(CObDrafta* container) {
  const int n = container->GetChildCount();
  for (int i = 0; i < n; ++i) {
    CObDrafta* child = container->GetChild(i);
    if (!child) continue;
    if (child->IsKindOf(RUNTIME_CLASS(CToolPathCtn))) EraseToolPaths(child);
    else if (child->IsKindOf(RUNTIME_CLASS(CToolPath))) m_context.EraseObject(child);
  }
}

// An object erased from the picture is painted over in the background colour, which also takes
// the pixels of whatever it crossed, and the marks of the selection it had stay in the marks'
// layer: after a change the whole picture is played again from the display list, with the marks
// of the selection as it is now, at the next paint.
void CDrawCanvas::DrawStep(CUndoStep* step) {
  if (!step || !m_dc) return;
  BeginClientDraw(false);
  // In the order the actions were recorded: the oldest is at the tail.
  for (POSITION pos = step->m_actions.GetTailPosition(); pos;)
    ApplyActionToList(static_cast<CUndoAction*>(step->m_actions.GetPrev(pos)));
  EndClientDraw(false);
  Invalidate();
}

void CDrawCanvas::DrawAction(CUndoAction* action) {
  if (!m_dc) return;
  BeginClientDraw(false);
  ApplyActionToList(action);
  EndClientDraw(false);
  Invalidate();
}

void CDrawCanvas::RedrawObject(CObDrafta* object) {
  if (!m_dc || !object) return;
  BeginClientDraw(false);
  CanvasDrawObject(*this, object);
  EndClientDraw(false);
}

void CDrawCanvas::EraseObject(CObDrafta* object) {
  if (!m_dc || !object) return;
  BeginClientDraw(false);
  m_context.EraseObject(object);
  EndClientDraw(false);
  Invalidate();
}

void CDrawCanvas::DrawObjectXor(CObDrafta* object) {
  if (!m_dc || !object) return;
  BeginClientDraw(true);
  CanvasDrawObject(*this, object);
  EndClientDraw(true);
}

void CDrawCanvas::DrawCurveXor(CObDrafta* object) {
  if (!m_dc || !object) return;
  BeginClientDraw(true);
  CanvasDrawEditedCurve(*this, object);
  EndClientDraw(true);
}

void CDrawCanvas::DrawObjectMarks(CObject* hint) {
  if (!m_dc) return;
  BeginClientDraw(true);
  MarkSelection(hint);
  EndClientDraw(true);
}

void CDrawCanvas::DrawSnapMarks() {
  if (!m_dc) return;
  BeginClientDraw(true);
  MarkSnapPoints();
  EndClientDraw(true);
}

void CDrawCanvas::DrawSelectionMarks() {
  if (!m_dc) return;
  BeginClientDraw(true);
  MarkAll();
  EndClientDraw(true);
}

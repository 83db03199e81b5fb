// Guide, origin and projection tools. Tool 1000 drags a new guide out of a ruler, or moves,
// copies (Ctrl) or removes (dropped over a ruler) a grabbed guide; tool 1001 drags the origin
// out of the zero-point button; tools 41 to 43 project the selected control points of the
// edited curve onto the guide clicked.
//
// The grabbed guide of tool 1000 is named by the document's tool option: its index in the
// guide container plus one; 0 for a new guide, whose kind is the tool value.
#include <QtWidgets/QWidget>

#include <cstdlib>

#include "document/draftadoc.h"
#include "objects/planrepere.h"
#include "objects/repere.h"
#include "objects/travail.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"

namespace {

constexpr int kStepDragging = 100;
constexpr int kGuideCursor = 30997;
constexpr int kOriginCursor = 104;
constexpr int kPressTolerance = 5;  // pixels on each axis

// Tool 1000: the start point (on the grabbed line guide itself) and the grabbed guide.
CVect3D g_guideStart;
// Tools 41 to 43: the guide under the last press and where the press was.
CRepere* g_pickedGuide = nullptr;
POINT g_pickedAt = {0, 0};

// Over the canvas, not over the rulers or the zero-point button left of and above it.
bool Inside(const CCursorPoint& cursor) { return cursor.device.x >= 0 && cursor.device.y >= 0; }

CRepere* GrabbedGuide(CDraftaDoc* doc) {
  const int option = doc->GetToolOption();
  CPlanRepere* guides = doc->GetTravail() ? doc->GetTravail()->GetGuides() : nullptr;
  if (option <= 0 || !guides) return nullptr;
  CObDrafta* guide = guides->GetChild(option - 1);
  return guide && guide->IsKindOf(RUNTIME_CLASS(CRepere)) ? static_cast<CRepere*>(guide) : nullptr;
}

void Capture(CDrawCanvas& canvas, bool on) {
  QWidget* surface = canvas.GetSurface();
  if (!surface || !surface->isVisible()) return;
  if (on) surface->grabMouse();
  else if (QWidget::mouseGrabber() == surface) surface->releaseMouse();
}

// Step 100, the mouse held for the canvas, and the band begun at the cursor record.
void StartDrag(CDrawCanvas& canvas, CElasticShape* band, const CCursorPoint& at) {
  canvas.GetDocument()->SetToolStep(kStepDragging);
  Capture(canvas, true);
  canvas.EndElastic();
  canvas.SetRubberBand(band);
  band->Begin(at, nullptr);
}

// For a move or a release while dragging: whether the band has left the 5-pixel square; a
// release that has not ends the temporary tool with nothing done.
bool DraggedAway(CDrawCanvas& canvas, int event) {
  CElasticShape* band = canvas.GetRubberBand();
  if (canvas.GetDocument()->GetToolStep() != kStepDragging || !band) return false;
  if (band->HasMovedFrom(canvas.GetCurrentPoint().device)) return true;
  if (event == kToolEventRelease) canvas.GetDocument()->EndTemporaryTool();
  return false;
}

}  // namespace

void CDrawCanvas::GuideTool(int event, int flags) {
  CDraftaDoc* doc = m_pDoc;
  const CCursorPoint& cursor = GetCurrentPoint();
  const bool dragging = doc->GetToolStep() == kStepDragging;
  switch (event) {
    case kToolEventActivate: {
      StartDrag(*this, new CElasticObject(doc), cursor);
      g_guideStart = cursor.world;
      if (CRepere* guide = GrabbedGuide(doc)) {
        // Measured from the line itself, the moved guide lands exactly under the pointer.
        int kind = 0;
        double value = 0;
        CVect3D anchor;
        guide->GetGuide(kind, value, anchor);
        if (kind == kGuideHorizontal) g_guideStart.y = value;
        else if (kind == kGuideVertical) g_guideStart.x = value;
        else if (kind == kGuideDepth) g_guideStart.z = value;
      }
      break;
    }

    case kToolEventDeactivate:
      Capture(*this, false);
      break;

    case kToolEventMove:
    case kToolEventRelease: {
      if (!DraggedAway(*this, event)) break;
      doc->SetCursor(kGuideCursor);
      const CVect3D c = cursor.world;
      CObDrafta* shown = nullptr;
      if (Inside(cursor)) {
        if (CRepere* guide = GrabbedGuide(doc))
          shown = doc->MakeMovedGuide(guide, c.x - g_guideStart.x, c.y - g_guideStart.y, c.z - g_guideStart.z);
        else
          shown = doc->MakeGuideAtPoint(int(doc->GetToolValue()), c);
      }
      GetRubberBand()->MoveTo(cursor, shown);
      if (event == kToolEventRelease) DispatchToolEvent(kToolEventApply, flags);
      break;
    }

    case kToolEventApply: {
      if (!dragging) break;
      CRepere* guide = GrabbedGuide(doc);
      const int newKind = int(doc->GetToolValue());
      doc->EndTemporaryTool();
      const CVect3D c = cursor.world;
      if (!Inside(cursor)) {
        // Dropped over a ruler: a grabbed guide goes, a new one is not made.
        if (guide) doc->RemoveGuide(guide);
        break;
      }
      if (!guide) {
        doc->AddGuideAtPoint(newKind, c);
        break;
      }
      if (flags & kToolFlagCtrl) {
        int kind = 0;
        double value = 0;
        CVect3D anchor;
        guide->GetGuide(kind, value, anchor);
        if (kind == kGuideInclined) doc->AddGuide(kGuideInclined, value, c);
        else doc->AddGuideAtPoint(kind, c);
        break;
      }
      doc->MoveGuide(guide, c.x - g_guideStart.x, c.y - g_guideStart.y, c.z - g_guideStart.z);
      break;
    }

    default: break;
  }
}

void CDrawCanvas::OriginTool(int event, int flags) {
  CDraftaDoc* doc = m_pDoc;
  const CCursorPoint& cursor = GetCurrentPoint();
  const bool dragging = doc->GetToolStep() == kStepDragging;
  switch (event) {
    case kToolEventActivate:
      doc->SetCursor(kOriginCursor);
      // The move test counts from the canvas's top left corner.
      StartDrag(*this, new CElasticCrosshair(this), CCursorPoint());
      break;

    case kToolEventDeactivate:
      Capture(*this, false);
      break;

    case kToolEventMove:
    case kToolEventRelease:
      if (!DraggedAway(*this, event)) break;
      if (Inside(cursor)) GetRubberBand()->MoveTo(cursor, nullptr);
      if (event == kToolEventRelease) DispatchToolEvent(kToolEventApply, flags);
      break;

    case kToolEventApply: {
      if (!dragging) break;
      const CVect3D origin = cursor.world;
      doc->EndTemporaryTool();
      if (Inside(cursor)) doc->MoveOrigin(origin);
      break;
    }

    default: break;
  }
}

namespace {

using ProjectOperation = int (CDraftaDoc::*)(CRepere*);

// The three projection tools: they differ only in their cursor and their operation.
void ProjectionTool(CDrawCanvas& canvas, int event, int flags, int cursorId, ProjectOperation project) {
  CDraftaDoc* doc = canvas.GetDocument();
  const CCursorPoint& cursor = canvas.GetCurrentPoint();
  // Armed while points are selected; without any, back to the point tool.
  auto arm = [&](bool forget) {
    if (doc->GetSelectedPoints()->IsEmpty()) {
      g_pickedGuide = nullptr;
      doc->SetTool(3);
      doc->EndTemporaryTool();
      return;
    }
    doc->SetCursor(cursorId);
    if (forget) g_pickedGuide = nullptr;
    doc->SetToolStep(kStepDragging);
  };
  switch (event) {
    case kToolEventActivate:
      arm(true);
      break;

    case kToolEventMove:
      // A press keeps its guide while the pointer stays within the click tolerance.
      arm(!g_pickedGuide || std::abs(cursor.device.x - g_pickedAt.x) > kPressTolerance ||
          std::abs(cursor.device.y - g_pickedAt.y) > kPressTolerance);
      break;

    case kToolEventPress: {
      CObDrafta* picked = nullptr;
      canvas.GetDrawContext().PickObject(cursor.device, &picked);
      if (picked && picked->IsKindOf(RUNTIME_CLASS(CRepere))) {
        g_pickedGuide = static_cast<CRepere*>(picked);
        g_pickedAt = cursor.device;
      }
      break;
    }

    case kToolEventRelease:
      if (g_pickedGuide) canvas.DispatchToolEvent(kToolEventApply, flags);
      else doc->EndTemporaryTool();
      if (doc->GetTool() >= 41 && doc->GetTool() <= 43) arm(true);
      break;

    case kToolEventApply: {
      if (doc->GetToolStep() != kStepDragging) break;
      CRepere* guide = g_pickedGuide;
      g_pickedGuide = nullptr;
      doc->EndTemporaryTool();
      if (guide) (doc->*project)(guide);
      break;
    }

    case kToolEventDeactivate:
      g_pickedGuide = nullptr;
      break;

    default: break;
  }
}

}  // namespace

void CDrawCanvas::VerticalProjectionTool(int event, int flags) {
  ProjectionTool(*this, event, flags, 31030, &CDraftaDoc::ProjectPointsVertically);
}

void CDrawCanvas::HorizontalProjectionTool(int event, int flags) {
  ProjectionTool(*this, event, flags, 31031, &CDraftaDoc::ProjectPointsHorizontally);
}

void CDrawCanvas::OrthogonalProjectionTool(int event, int flags) {
  ProjectionTool(*this, event, flags, 31032, &CDraftaDoc::ProjectPointsOrthogonally);
}

// Duplication tools: one copy per release until a double click (23), a matrix of copies whose
// step is the drag (24), copies at equal angles around the release point (25). Step 0 waits for
// the first press; step 100 is the gesture. One gesture runs at a time, so its state is
// file-static.
#include <algorithm>

#include "afx/cstring.h"
#include "commands/transformdlgs.h"
#include "document/docduplicate.h"
#include "document/draftadoc.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/unitvalues.h"
#include "shell/selectionlist.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "tools/tooltransform_model.h"
#include "ui/msgbox.h"

using namespace tooltransform;

namespace {

// Turns a drag, or for the matrix also a dialog, into copies of the selection. Each tool method
// first offers the event to HandleIdleStart, then runs its own switch: an apply at step 0 stores
// the start point and selection frame in g, moves build feedback from g and the cursor, and a
// release that has moved dispatches the apply that makes the copies. The matrix and circular tools
// end once they duplicate, while the single-copy tool keeps its step and start point. The two
// multi-copy tools check a common limit before they end the gesture.
constexpr int kStepIdle = 0;
constexpr int kStepGesture = 100;

// BeginGesture rewrites frame and first for each gesture, whereas the counts come from activation
// or, for the matrix, from the dialog, and so last from one gesture to the next.
struct Gesture {
  SelectionFrame frame;
  CVect3D first;
  int columns = 1, rows = 1;  // tool 24
  int count = 2, rotate = 0;  // tool 25
};

Gesture g;

// Frames of the matrix and circular feedback: the band draws at most this many.
CVect3D g_frames[4 * CElasticBoxes::kMaxBoxes];

// Copies made by one duplication, at most (each clone costs memory the drawing keeps).
constexpr long long kMaxCopies = 100000;

long long SelectionSize(CDraftaDoc& doc) {
  // A null selection counts as 0 objects, so it passes the limit for any number of cells; the
  // callers therefore test the selection pointer again before they duplicate.
  CSelectionList* selection = doc.GetSelection();
  return selection ? selection->GetCount() : 0;
}

// Whether `cells` copies of the selection stay within the limit.
bool Affordable(CDraftaDoc& doc, long long cells) { return cells * SelectionSize(doc) <= kMaxCopies; }

// Says so when a duplication is refused for its size; returns whether it may go ahead.
bool CheckCopies(CDraftaDoc& doc, long long cells) {
  // The limit counts cloned objects, not cells: a 10 by 10 matrix needs 99 cells, so 1,010
  // selected objects make 99,990 clones and pass, while 1,011 make 100,089 and are refused.
  if (Affordable(doc, cells)) return true;
  CString text;
  text.Format("Too many copies (%lld): a duplication makes at most %lld.", cells * SelectionSize(doc), kMaxCopies);
  AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  return false;
}

// The common start: apply at step 0 begins the gesture at the cursor.
void BeginGesture(CDrawCanvas& canvas, CDraftaDoc& doc, const CCursorPoint& cursor) {
  CElasticBoxes* band = NewBoxes(canvas, doc);
  g.first = cursor.world;
  band->Begin(cursor, nullptr);
  // Taken once per gesture: every later move transforms this stored frame, so the feedback starts
  // from the same place each time and does not accumulate displacements.
  TakeSelectionFrame(doc, g.frame);
  doc.SetToolStep(kStepGesture);
}

}  // namespace

// ---- tool 23

void CDrawCanvas::DuplicateTool(int event, int flags) {
  CDraftaDoc* doc = m_pDoc;
  const CCursorPoint& cursor = GetCurrentPoint();
  auto displacement = [&](double& dx, double& dy, double& dz) {
    // Measured from the first press, not from the previous copy: a press at x = 1 with releases at
    // x = 3 and x = 6 gives 2 and then 5. Move and apply both come through here, so Ctrl acts on
    // the feedback and on the copy alike.
    dx = cursor.world.x - g.first.x;
    dy = cursor.world.y - g.first.y;
    dz = cursor.world.z - g.first.z;
    if (flags & kToolFlagCtrl) LockAxis(dx, dy, dz);
  };
  if (HandleIdleStart(*this, event, flags, 31013)) return;
  switch (event) {
    case kToolEventMove:
      if (GestureMoved(*this)) {
        Transform t;
        displacement(t.dx, t.dy, t.dz);
        ShowTransform(*this, *doc, g.frame, t, cursor);
        PromptMove(*doc, t.dx, t.dy, t.dz);
      }
      break;
    case kToolEventRelease:
      // Without this test a plain click, whose press has just begun the gesture, would at once
      // drop a copy on or next to the original.
      if (GestureMoved(*this)) DispatchToolEvent(kToolEventApply, flags);
      break;
    case kToolEventApply:
      if (doc->GetToolStep() == kStepIdle) {
        BeginGesture(*this, *doc, cursor);
      } else if (doc->GetToolStep() == kStepGesture) {
        double dx, dy, dz;
        displacement(dx, dy, dz);
        CElasticShape* band = GetRubberBand();
        if (band) band->Draw();
        // Neither the band nor the step is ended here, so the next release makes another copy. The
        // copy does not depend on the band, which may be null.
        doc->CopyMovedObjects(doc->GetSelection(), dx, dy, dz);
        if (band) band->Draw();
      }
      break;
    case kToolEventDoubleClick:
      EndElastic();
      doc->EndTemporaryTool();
      break;
    default: break;
  }
}

// ---- tool 24

namespace {

void LinearDuplicate(CDrawCanvas& canvas, CDraftaDoc& doc, double dx, double dy) {
  // The selection itself fills one cell, hence the minus 1: 3 rows by 4 columns make 11 copies.
  // The check comes before EndElastic so that a refusal leaves the gesture running, and the
  // product is widened first because two large int counts could overflow.
  if (!CheckCopies(doc, static_cast<long long>(g.rows) * g.columns - 1)) return;
  canvas.EndElastic();
  doc.EndTemporaryTool();
  // The selection is fetched only after the tool has ended, so no pointer is held across that
  // call. The row and column counts are still there because g is static.
  if (CSelectionList* selection = doc.GetSelection()) doc.DuplicateLinear(*selection, dx, dy, g.rows, g.columns);
}

}  // namespace

void CDrawCanvas::LinearDuplicateTool(int event, int flags) {
  CDraftaDoc* doc = m_pDoc;
  const CCursorPoint& cursor = GetCurrentPoint();
  if (event == kToolEventActivate) {
    // Read before HandleIdleStart, because a true result from it leaves the method at once.
    g.columns = static_cast<int>(doc->GetToolValue());
    g.rows = static_cast<int>(doc->GetToolValue2());
  }
  if (HandleIdleStart(*this, event, flags, 31014)) return;
  switch (event) {
    case kToolEventMove:
      if (GestureMoved(*this)) {
        const double dx = cursor.world.x - g.first.x, dy = cursor.world.y - g.first.y;
        const long long cells = static_cast<long long>(g.rows) * g.columns;
        CSelectionList* selection = doc->GetSelection();
        // Uses the silent Affordable: CheckCopies would open a message box at every move. Above
        // the limit the feedback falls back to plain frames, and the message appears only on the
        // apply.
        if (doc->IsPreview() && selection && Affordable(*doc, cells - 1)) {
          ShowCopies(*this, doc->MakeLinearCopies(*selection, dx, dy, g.rows, g.columns), cursor);
        } else if (CElasticBoxes* band = Boxes(*this)) {
          const int shown = static_cast<int>(std::min<long long>(cells, CElasticBoxes::kMaxBoxes));
          // Each frame takes four corners in g_frames. The band is handed the array from the
          // second frame on, since the first cell is the selection itself: with 12 cells, if the
          // cap admits them, 11 boxes are drawn.
          doc->MakeLinearPreview(g.frame.corners, dx, dy, g.rows, g.columns, g_frames, shown);
          band->MoveToBoxes(cursor, g_frames + 4, shown - 1);
        }
        PromptMove(*doc, dx, dy, cursor.world.z - g.first.z);
      }
      break;
    case kToolEventRelease:
      if (GestureMoved(*this)) DispatchToolEvent(kToolEventApply, flags);
      break;
    case kToolEventApply:
      if (doc->GetToolStep() == kStepIdle) BeginGesture(*this, *doc, cursor);
      else if (doc->GetToolStep() == kStepGesture)
        LinearDuplicate(*this, *doc, cursor.world.x - g.first.x, cursor.world.y - g.first.y);
      break;
    case kToolEventTypePosition: {
      ClaimF2();
      SelectionFrame frame;
      // The dialog also works before any press; the frame is then read from the present selection,
      // as g.frame may still hold that of an earlier gesture.
      if (doc->GetToolStep() != kStepGesture) TakeSelectionFrame(*doc, frame);
      else frame = g.frame;
      // The spacing is typed in the unit of the material.
      if (m_pRoot && m_pRoot->GetSupport()) SetCurrentUnit(m_pRoot->GetSupport()->GetUnit());
      CReseaux98PropertySheet sheet;
      sheet.m_columns = g.columns;
      sheet.m_rows = g.rows;
      sheet.m_boxWidth = frame.width;
      sheet.m_boxHeight = frame.height;
      // Outside a gesture the step defaults to the selection's own size, which makes the gaps 0
      // and sets the copies edge to edge.
      double stepX = frame.width, stepY = frame.height;
      if (doc->GetToolStep() == kStepGesture) {
        stepX = cursor.world.x - g.first.x;
        stepY = cursor.world.y - g.first.y;
      }
      sheet.m_stepX = stepX;
      sheet.m_stepY = stepY;
      // Step and gap describe one spacing: the step runs from a copy to the next, the gap is what
      // remains after the selection's size. A width of 0.20 dragged by 0.25 gives a gap of 0.05.
      sheet.m_gapX = stepX - frame.width;
      sheet.m_gapY = stepY - frame.height;
      if (sheet.DoModal() != IDOK) break;
      // Reached only on OK, so Cancel leaves the counts, the remembered values and a running
      // gesture as they were. The counts must be in g before LinearDuplicate, which takes only the
      // step as arguments.
      g.columns = sheet.m_columns;
      g.rows = sheet.m_rows;
      DuplicationMemory().linearColumns = g.columns;
      DuplicationMemory().linearRows = g.rows;
      LinearDuplicate(*this, *doc, sheet.m_stepX, sheet.m_stepY);
      break;
    }
    default: break;
  }
}

// ---- tool 25

void CDrawCanvas::CircularDuplicateTool(int event, int flags) {
  CDraftaDoc* doc = m_pDoc;
  const CCursorPoint& cursor = GetCurrentPoint();
  if (event == kToolEventActivate) {
    g.count = static_cast<int>(doc->GetToolValue());
    g.rotate = static_cast<int>(doc->GetToolValue2());
  }
  if (HandleIdleStart(*this, event, flags, 31015)) return;
  switch (event) {
    case kToolEventMove:
      if (GestureMoved(*this)) {
        CSelectionList* selection = doc->GetSelection();
        if (doc->IsPreview() && selection && Affordable(*doc, g.count - 1LL)) {
          ShowCopies(*this, doc->MakeCircularCopies(*selection, cursor.world, g.first, g.count, g.rotate), cursor);
        } else if (CElasticBoxes* band = Boxes(*this)) {
          // The band's capacity bounds what is drawn, not what is made: the full count still goes
          // to MakeCircularPreview. The lower bound keeps a negative count from reaching it as a
          // number of frames.
          const int shown = std::clamp(g.count, 0, CElasticBoxes::kMaxBoxes);
          doc->MakeCircularPreview(g.frame.corners, cursor.world, g.first, g.count, g.rotate, g_frames, shown);
          band->MoveToBoxes(cursor, g_frames, shown);
        }
      }
      break;
    case kToolEventRelease:
      if (GestureMoved(*this)) DispatchToolEvent(kToolEventApply, flags);
      break;
    case kToolEventApply:
      if (doc->GetToolStep() == kStepIdle) {
        BeginGesture(*this, *doc, cursor);
      } else if (doc->GetToolStep() == kStepGesture) {
        // The count includes the original, so 6 around the circle means 5 copies. Leaving here on
        // a refusal keeps the band and the step, and the user can go on dragging.
        if (!CheckCopies(*doc, g.count - 1LL)) break;
        EndElastic();
        // Copied by value before the tool ends, because cursor is a reference to the canvas's
        // record and need not keep its value. The release point is the centre and the first press
        // the anchor.
        const CVect3D centre = cursor.world, anchor = g.first;
        doc->EndTemporaryTool();
        if (CSelectionList* selection = doc->GetSelection())
          doc->DuplicateCircular(*selection, centre, anchor, g.count, g.rotate);
      }
      break;
    default: break;
  }
}

// Coons, ruled and revolution surfaces from curves, and the commands that change surfaces:
// extension of an edge, merge and the exchange of u and v. Every modelling step runs before the
// undo step opens, so a failure changes nothing.
#include <cmath>
#include <memory>
#include <vector>

#include "commands/booleanoperationdlg.h"
#include "curves/contour.h"
#include "document/docgeometry.h"
#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "geomclasses/mat4x4.h"
#include "gx/gx.h"
#include "nm/iwbrep.h"
#include "nm/iwta.h"
#include "nu/nu.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/modelbrep/breputil.h"
#include "objects/modelbrep/conversions.h"
#include "objects/modelbrep/elemsurf.h"
#include "objects/modelbrep/surffromcurves.h"
#include "objects/obbrep.h"
#include "objects/zone.h"
#include "relief/dialogs/extendsurfacedlg.h"
#include "relief/dialogs/revolutionsurfacedlg.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "surfacecommon.h"
#include "surfaceparams.h"
#include "ui/msgbox.h"

using namespace surfacecmd;
using namespace surfaceparams;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The turn by angle (radians) about the line through p along the unit vector d.
CMat4x4 TurnAbout(const GxVector3& p, const GxVector3& d, double angle) {
  // This is the axis-angle rotation formula with k = 1 - cos(angle). It holds only for a unit
  // vector d; a longer one would add scaling to the turn, which is why the caller normalises the
  // axis first.
  const double c = std::cos(angle), s = std::sin(angle), k = 1 - c;
  const double x = d[0], y = d[1], z = d[2];
  CMat4x4 m;
  const double r[3][3] = {{c + x * x * k, x * y * k - z * s, x * z * k + y * s},
                          {y * x * k + z * s, c + y * y * k, y * z * k - x * s},
                          {z * x * k - y * s, z * y * k + x * s, c + z * z * k}};
  const double o[3] = {p[0], p[1], p[2]};
  // The fourth column is p - R p, which keeps every point of the line through p where it is. For a
  // half turn about z through (1, 0, 0), R maps p to (-1, 0, 0), so the column is (2, 0, 0) and
  // the origin lands on (2, 0, 0).
  for (int i = 0; i < 3; ++i) {
    double t = o[i];
    for (int j = 0; j < 3; ++j) {
      m.Set(i, j, r[i][j]);
      t -= r[i][j] * o[j];
    }
    m.Set(i, 3, t);
  }
  m.Set(3, 3, 1);
  return m;
}

// The pre-rotation of the profiles (radians) and the revolution's angle for a span choice.
void SpanAngles(int span, double start, double end, double& turn, double& sweep) {
  // Indexed by the span choice. Choices 0 to 3 are half turns that differ only in where they
  // begin, and 4 is the full turn. Choice 2, for example, gives turn = pi/2 and sweep = pi.
  static constexpr double kTurnDegrees[5] = {0, 180, 90, 270, 0};
  if (span >= 0 && span < 5) {
    turn = kTurnDegrees[span] * kPi / 180;
    sweep = span == 4 ? 2 * kPi : kPi;
    return;
  }
  // Any other choice is the partial revolution, whose angles are already in radians. With start
  // -pi/2 and end pi/2 the profile is first turned by -pi/2 and then swept by pi. Equal angles
  // give a sweep of 0, which the caller refuses.
  turn = start;
  sweep = std::fabs(start - end);
}

}  // namespace

void CDraftaDoc::OnCoonsSurface() {
  // The keys are read before any work starts, so what counts is whether Shift was down when the
  // command was given, not when the surface is finished.
  const int keys = CommandKeyState();
  const std::vector<CContour*> at = ContoursByPosition(*this);
  if (at.size() != 4) return TellWrongCount();
  BuildAndRecord(*this, keys, [&](stacks* stack) -> CObBrep* {
    curve* c[4] = {};
    // The four curves reach the builder newest selected first. A conversion that reports success
    // but leaves no curve counts as a failure too, and the null result makes BuildAndRecord tell
    // the user.
    for (int i = 0; i < 4; ++i)
      if (!GetNuCurve(at[i], &c[i], stack) || !c[i]) return nullptr;
    CObBrep* made = nullptr;
    return BuildCoonsSurface(c[0], c[1], c[2], c[3], stack, &made) ? made : nullptr;
  });
}

void CDraftaDoc::OnRuledSurface() {
  const int keys = CommandKeyState();
  const std::vector<CContour*> at = ContoursByPosition(*this);
  if (at.size() != 4) return TellWrongCount();
  BuildAndRecord(*this, keys, [&](stacks* stack) -> CObBrep* {
    // Positions 0 and 1 are the sections and 2 and 3 their guides. In picking order that is the
    // guide of c1, the guide of c0, the section c1 and last the section c0. With Ctrl a section
    // keeps its own width instead of being stretched to its guide.
    curve* c0 = PlacedSection(at[0], at[2], keys & kKeyControl, stack);
    curve* c1 = PlacedSection(at[1], at[3], keys & kKeyControl, stack);
    CObBrep* made = nullptr;
    return c0 && c1 && BrepCreateRuledSurface(c0, c1, 2, 0, stack, &made) ? made : nullptr;
  });
}

void CDraftaDoc::OnRevolutionSurface() {
  const int keys = CommandKeyState();
  const std::vector<CContour*> contours = ContoursByPosition(*this);
  CObList markerList;
  if (CSelectionList* selection = GetSelection()) selection->GetMarkers(markerList);
  if (contours.empty() || markerList.GetCount() != 2) return TellWrongCount();
  // The axis runs from the first selected marker through the second.
  CVect3D p0, p1;
  static_cast<CMarker*>(markerList.GetHead())->GetPositionInto(p0);
  static_cast<CMarker*>(markerList.GetTail())->GetPositionInto(p1);
  const GxVector3 p(p0.x, p0.y, p0.z);
  GxVector3 d;
  // TurnAbout and the second axis point both need a unit direction, so markers that give none end
  // the command before the dialog opens.
  if (!BrepGxUnitVector(GxVector3(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z), d)) return TellUnable();

  CRevolutionSurfaceDlg dialog;
  dialog.m_span = GetChoice(kRevolutionSpan, 1);
  dialog.m_start = g_ParameterBlock.GetDouble(kRevolutionStart);
  dialog.m_end = g_ParameterBlock.GetDouble(kRevolutionEnd);
  if (dialog.DoModal() != IDOK) return;
  // The values are remembered as soon as OK is given, even if the surface then fails, so the next
  // dialog opens on them. Cancel leaves the remembered ones alone.
  SetChoice(kRevolutionSpan, dialog.m_span);
  g_ParameterBlock.SetDouble(kRevolutionStart, dialog.m_start);
  g_ParameterBlock.SetDouble(kRevolutionEnd, dialog.m_end);
  double turn = 0, sweep = 0;
  SpanAngles(dialog.m_span, dialog.m_start, dialog.m_end, turn, sweep);

  std::vector<CObBrep*> made;
  bool ok = true;
  {
    docstructure::WaitCursor wait;
    const GxVector3 q(p[0] + d[0], p[1] + d[1], p[2] + d[2]);
    for (CContour* contour : contours) {
      std::unique_ptr<CContour> turned;
      CContour* profile = contour;
      // The profile is turned on a clone, because the selected contour belongs to the drawing and
      // must stay as it is if a later profile fails. The clone lives for one pass of the loop.
      if (turn != 0) {
        turned.reset(static_cast<CContour*>(contour->Clone()));
        turned->Transform(TurnAbout(p, d, turn));
        profile = turned.get();
      }
      CObBrep* surface = nullptr;
      // Written as !(sweep > 0) so that a sweep that is not a number is refused along with zero.
      if (!(sweep > 0) || !BrepCreateRevolution(profile, p, q, sweep, 2, &surface) || !surface) {
        ok = false;
        break;
      }
      made.push_back(surface);
    }
  }
  // It is all or nothing: if the third of three profiles fails, the two finished surfaces are
  // deleted here, as nothing else owns them yet.
  if (!ok) {
    for (CObBrep* b : made) delete b;
    return TellUnable();
  }
  RecordNewSurfaces(*this, made, keys & kKeyShift, kLabelSurface);
}

void CDraftaDoc::OnExtendSurface() {
  CSelectionList* selection = GetSelection();
  // Only the object at the head of the selection list is extended; further selected objects are
  // ignored. Its first child must be a B-rep of a single surface, which is tested before the
  // dialog asks for anything.
  CObDrafta* newest = selection && !selection->IsEmpty() ? selection->GetObjectAt(selection->GetHeadPosition())
                                                         : nullptr;
  auto* brep = newest ? dynamic_cast<CObBrep*>(newest->GetChild(0)) : nullptr;
  if (!brep || !brep->IsSingleSurface()) return TellUnable();

  CExtendSurfaceDlg dialog;
  dialog.m_distance = g_ParameterBlock.GetDouble(kExtendDistance);
  dialog.m_direction = g_ParameterBlock.GetInt(kExtendDirection);
  dialog.m_edge = g_ParameterBlock.GetInt(kExtendEdge);
  if (dialog.DoModal() != IDOK) return;
  g_ParameterBlock.SetDouble(kExtendDistance, dialog.m_distance);
  g_ParameterBlock.SetInt(kExtendDirection, dialog.m_direction);
  g_ParameterBlock.SetInt(kExtendEdge, dialog.m_edge);

  std::unique_ptr<CObBrep> clone;
  int extended = 0;
  {
    docstructure::WaitCursor wait;
    // The extension changes its argument, so it works on a clone. On failure the smart pointer
    // discards the clone and the drawing's surface has not been touched.
    clone.reset(static_cast<CObBrep*>(brep->Clone()));
    // The dialog counts direction and edge from 0, the modelling call from 1. Direction 1 (V) with
    // edge 0 (start) is passed as 2 and 1; a remembered value other than 1 is passed as 1.
    extended = ExtendSurfaceEdge(clone.get(), dialog.m_distance, static_cast<short>(dialog.m_direction == 1 ? 2 : 1),
                                 static_cast<short>(dialog.m_edge == 1 ? 2 : 1), 4);
  }
  RefreshSelection();
  // A trimmed surface, or a distance the surface cannot be extended by, is told like every other
  // failed modelling step rather than passing for a change.
  if (!extended) return TellUnable();
  clone->SetFlags(1);
  clone->UpdateBox();
  CUndoStack* undo = GetUndoStack();
  undo->BeginStep(kLabelSurface);
  // The release gives up the clone here, so nothing after this line may delete it.
  undo->AddReplace(brep->GetParent(), brep, clone.release());
  undo->EndStep(0);
  RefreshSelection();
  ShowSelectionInfo();
}

void CDraftaDoc::OnMergeSurfaces() {
  const int keys = CommandKeyState();
  const std::vector<CObDrafta*> surfaces = SurfacesInSelectionOrder(*this);
  if (surfaces.size() < 2) return TellWrongCount();
  int operation = GetChoice(kMergeOperation, 3);
  // Without Ctrl the remembered operation runs at once; the dialog is only for changing it.
  if (keys & kKeyControl) {
    CBooleanOperationDlg dialog;
    dialog.m_operation = operation;
    if (dialog.DoModal() != IDOK) return;
    operation = dialog.m_operation;
    SetChoice(kMergeOperation, operation);
  }
  // A damaged setting can hold any number. A stored 9 reads as choice 8 and runs as operation 0,
  // so MergeBreps gets only 0 to 3.
  if (operation < 0 || operation > 3) operation = 0;

  IwBrep* merged = nullptr;
  {
    docstructure::WaitCursor wait;
    // Oldest first: the merge takes them from the end, so the newest selected is operand 0.
    IwTA<IwBrep*> copies;
    bool ok = true;
    for (CObDrafta* s : surfaces) {
      auto* brep = dynamic_cast<CObBrep*>(s);
      if (!brep || !brep->GetBrep()) {
        ok = false;
        break;
      }
      // The merge is given copies, so the surfaces in the drawing survive a failure and can be
      // kept with Shift.
      copies.Add(new IwBrep(*brep->GetBrep()));
    }
    // A surface without a B-rep stops the loop before MergeBreps has seen the array, so the copies
    // made so far must be freed here.
    if (!ok) {
      for (unsigned i = 0; i < copies.GetSize(); ++i) delete copies[i];
    } else if (!MergeBreps(copies, operation, nullptr, &merged)) {
      merged = nullptr;
    }
  }
  if (!merged) return TellUnable();
  const std::unique_ptr<IwBrep> owned(merged);

  const std::vector<CObDrafta*> selected = SelectedObjects(*this);
  // The list runs from the oldest, so back() is the newest selected object, and the result takes
  // its colour. If its first child is not a B-rep, the result keeps the colour it was created
  // with.
  auto* newest = selected.empty() ? nullptr : dynamic_cast<CObBrep*>(selected.back()->GetChild(0));
  auto* result = new CObBrep;
  result->SetBrep(merged);
  if (newest) result->SetColor(newest->GetColor());
  RecordNewSurfaces(*this, {result}, keys & kKeyShift, kLabelMerge);
}

void CDraftaDoc::OnSwapUV() {
  const std::vector<CObDrafta*> selected = SelectedObjects(*this);
  // Comparing the counts refuses a mixed selection: three objects of which two are surfaces stop
  // here, before anything is cloned.
  if (selected.empty() || SurfacesInSelectionOrder(*this).size() != selected.size()) return TellWrongCount();
  std::vector<std::pair<CObDrafta*, CObDrafta*>> swapped;  // (object, its swapped clone)
  for (CObDrafta* object : selected) {
    std::unique_ptr<CObDrafta> clone(object->Clone());
    auto* brep = clone ? dynamic_cast<CObBrep*>(clone->GetChild(0)) : nullptr;
    // An object that cannot be swapped is skipped and its clone is freed by the smart pointer. The
    // others still go through, and failure is told only when none is left.
    if (!brep || !brep->SwapUV()) continue;
    brep->SetFlags(1);
    clone->SetFlags(1);
    clone->UpdateBox();
    swapped.emplace_back(object, clone.release());
  }
  if (swapped.empty()) return TellUnable();
  RefreshSelection();
  CCalque* layer = GetCurrentLayer();
  CUndoStack* undo = GetUndoStack();
  undo->BeginStep(kLabelSurface);
  for (auto& [object, clone] : swapped) {
    CObDrafta* parent = object->GetParent();
    // An object without a parent is replaced in the current layer. All replacements share one
    // step, so a single undo brings back the whole selection.
    undo->AddReplace(parent ? parent : layer, object, clone);
  }
  undo->EndStep(0);
  RefreshSelection();
  ShowSelectionInfo();
}

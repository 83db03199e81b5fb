// The node tools' document side: rebuilding the part of a contour between two nodes as a
// straight segment, an arc, a Bezier segment, a corner or the smoothing library's chain of tangent
// arcs and lines, and the commands that select the node tools.
#include "document/docnodetools.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/smoothing.h"
#include "document/doceditutil.h"
#include "document/draftadoc.h"
#include "shell/commandids.h"
#include "shell/undostack.h"
#include "ui/cmdui.h"
#include "ui/dc.h"
#include "ui/msgbox.h"
#include "win/dynlib.h"

namespace {

constexpr UINT kInsertPointLabel = 16076;     // ": Insert point"
constexpr UINT kLinearizeAngleLabel = 558;    // ":Linearize angle"

constexpr int kModeLine = 0, kModeArc = 1, kModeBezier = 2, kModeCorner = 3, kModeSmooth = 4;

template <class T>
T* Entry(CPtrArray& list, int i) {
  return i < list.GetSize() ? static_cast<T*>(list.GetAt(i)) : nullptr;
}

int Flag(CPtrArray& kinds, int i) {
  const int* k = Entry<int>(kinds, i);
  return k ? *k : 0;
}

// The control points strictly between the first and the last point of the contour's run.
std::vector<const CPtCtr4D*> InnerPoints(CContour* contour) {
  std::vector<const CPtCtr4D*> out;
  if (!contour) return out;
  const CPtCtrArray& points = contour->GetPointArray();
  // A closed contour runs from its start point (the last element) through every element back to
  // it, so all its elements but the last lie inside; an open one loses both ends.
  const int n = points.GetSize();
  const int first = contour->IsClosed() ? 0 : 1;
  for (int i = first; i < n - 1; ++i) out.push_back(points[i]);
  return out;
}

// The points between a and b give way to the inner points of the new part (which runs from a
// to b).
void ReplacePart(CContour& contour, CPtCtr4D* a, CPtCtr4D* b, CContour* part) {
  contour.DeleteBetween(a, b, 0, 0);
  contour.InsertPointsBetween(a, b, InnerPoints(part));
}

// Segment and parameter in it of a contour parameter: the integer part is found by subtracting 1
// while the value exceeds 1, so a whole number is the end of the segment before it.
void SplitContourParameter(double u, int& segment, double& t) {
  segment = u > 1.0 ? int(std::ceil(u)) - 1 : 0;
  t = u - segment;
}

}  // namespace

NodeSmoothingSettings& GetNodeSmoothingSettings() {
  static NodeSmoothingSettings settings;
  return settings;
}

bool IsSmoothingParamEmpty(const LibLisseParam& param) {
  static const LibLisseParam zero{};
  return std::memcmp(&param, &zero, sizeof param) == 0;
}

void CDraftaDoc::RebuildBetweenNodes(CPtrArray& params, CPtrArray& points, CPtrArray& kinds, int side, int mode,
                                     int (*progress)(int, int, int)) {
  CPtCtr4D* node1 = Entry<CPtCtr4D>(points, 0);
  CPtCtr4D* node2 = Entry<CPtCtr4D>(points, 1);
  CContour* contour = node1 ? node1->GetContour() : nullptr;
  if (!contour || !node2 || node2->GetContour() != contour) return;
  auto* curve = dynamic_cast<CCourbe*>(contour->GetParent());
  const int index = curve ? curve->GetContourIndex(contour) : -1;
  if (index < 0 || !curve->GetParent()) return;

  CObDrafta* oldCurve = curve;
  if (GetEditedCurve() == oldCurve) SetEditedCurve(nullptr);
  std::unique_ptr<CCourbe> copy(static_cast<CCourbe*>(curve->Clone()));
  CContour* twin = copy->GetContour(index);
  auto fail = [&] { SetEditedCurve(oldCurve); };
  if (!twin) return fail();

  // The nodes in the copy: a node is its counterpart (found before any insertion shifts the
  // points), a place becomes a new on-curve point at its parameter, P1's first.
  const int place1 = Flag(kinds, 0), place2 = Flag(kinds, 1);
  CPtCtr4D* a = nullptr;
  CPtCtr4D* b = nullptr;
  if (!place1) contour->FindCorrespondingPoint(node1, twin, &a);
  if (!place2) contour->FindCorrespondingPoint(node2, twin, &b);
  const double* u1 = place1 ? Entry<double>(params, 0) : nullptr;
  const double* u2 = place2 ? Entry<double>(params, place1 ? 1 : 0) : nullptr;
  if (place1 && (!u1 || !twin->SplitSegment(*u1, &a))) a = nullptr;
  if (place2 && a) {
    double u = u2 ? *u2 : -1.0;
    // The caller counts the point inserted at P1 by adding 1 to a later place. A second place on
    // the very segment that was split lies on one of its halves, each with a parameter of its own:
    // the second half's runs from P1's place, the first half's up to it.
    if (place1 && u2) {
      int s1, s2;
      double t1, t2;
      SplitContourParameter(*u1, s1, t1);
      const bool later = *u2 > *u1;
      SplitContourParameter(later ? *u2 - 1.0 : *u2, s2, t2);
      if (s1 == s2 && later && t2 > t1 && t1 < 1.0) u = s1 + 1 + (t2 - t1) / (1.0 - t1);
      else if (s1 == s2 && !later && t2 < t1 && t1 > 0.0) u = s1 + t2 / t1;
    }
    if (!twin->SplitSegment(u, &b)) b = nullptr;
  }
  // The same node twice leaves no part to rebuild.
  if (!a || !b || a == b) return fail();

  // The side through the start point of a closed contour: the node met first in point order
  // becomes the start point, after which the part wanted is the one between the nodes in order.
  if (side && twin->IsClosed()) {
    const CPtCtrArray& pts = twin->GetPointArray();
    twin->SetStartPoint(pts.IndexOf(a) <= pts.IndexOf(b) ? a : b);
  }

  UINT label = kInsertPointLabel;
  switch (mode) {
    case kModeLine:
      twin->DeleteBetween(a, b, 0, 0);
      break;
    case kModeArc: {
      const CVect3D* centre = Entry<CVect3D>(points, 2);
      if (!centre) return fail();
      const CVect3D s = a->GetPoint3D(), e = b->GetPoint3D();
      CCourbe arc;
      arc.AddArc(centre->x, centre->y, Flag(kinds, 2), s.x, s.y, e.x, e.y, centre->z);
      ReplacePart(*twin, a, b, arc.GetCurrentContour());
      break;
    }
    case kModeBezier: {
      const CVect3D* q = Entry<CVect3D>(points, 2);
      if (!q) return fail();
      const CVect3D s = a->GetPoint3D(), t = b->GetPoint3D();
      const CVect3D start(s.x, s.y, q->z), end(t.x, t.y, q->z);
      CCourbe piece;
      piece.MoveTo(start);
      if (Flag(kinds, 2))
        piece.CurveTo(start / 3.0 + *q * (2.0 / 3.0), *q * (2.0 / 3.0) + end / 3.0, end, 0);
      else
        piece.Curve2To(*q, end, 0);
      ReplacePart(*twin, a, b, piece.GetCurrentContour());
      break;
    }
    case kModeCorner: {
      const CPtCtr4D* corner = Entry<CPtCtr4D>(points, 3);
      if (!corner) return fail();
      twin->ReplaceBetween(a, b, corner, 0);
      label = kLinearizeAngleLabel;
      break;
    }
    case kModeSmooth: {
      // The part is smoothed as an open contour of its own, then takes the place of the part it
      // came from; a closed contour stays closed throughout.
      const CPtCtrArray& pts = twin->GetPointArray();
      const bool backwards = pts.IndexOf(a) > pts.IndexOf(b);
      std::unique_ptr<CContour> part = twin->ExtractBetween(a, b, 0);
      if (!part) return fail();
      CCourbe source, result;
      source.AddContourCopy(part.get());
      part.reset();
      source.UpdateBox();
      NodeSmoothingSettings& settings = GetNodeSmoothingSettings();
      if (!SmoothCurve(source, 0, 0, settings.tolerance, settings.step, nullptr, nullptr, &settings.param, &result,
                       0, progress) ||
          !result.GetContour(0)) {
        MessageBeep(0xFFFFFFFF);
        return fail();
      }
      // The smoothed part runs the way the extracted one did: from the node first in point order.
      if (backwards)
        ReplacePart(*twin, b, a, result.GetContour(0));
      else
        ReplacePart(*twin, a, b, result.GetContour(0));
      label = kLinearizeAngleLabel;
      break;
    }
    default:
      return fail();
  }

  copy->UpdateBox();
  CCourbe* made = copy.release();
  m_pUndo->BeginStep(label);
  m_pUndo->AddReplace(oldCurve->GetParent(), oldCurve, made);
  m_pUndo->EndStep(0);
  // Empty objects are dropped from the new curve only: the step records nothing else, so a purge
  // of the containers above it (three levels up is the whole drawing for a curve in a group)
  // would delete objects that undo cannot bring back and that earlier steps may still name.
  if (mode != kModeSmooth) made->RefreshAndPrune();
  SetEditedCurve(made);
}

// ---- commands

void CDraftaDoc::OnNodeTool(int tool) {
  if (GetTool() == tool) {
    SetTool(GetDefaultTool());
    SetModeCursor();
    return;
  }
  const int mode = GetMode();
  if (mode == kModeObjects || mode == kModeText || mode == kModeRelief) return;
  SetTool(tool);
}

namespace {
constexpr int kTangentArcTool = 40;
}  // namespace

void CDraftaDoc::OnTangentArc() {
  if (GetTool() == kTangentArcTool && GetToolValue() == 0) {
    SetTool(GetDefaultTool());
    SetModeCursor();
    return;
  }
  if (GetMode() != kModePoints) return;
  // The library must be there before the tool asks for its parameters.
  HMODULE library = LoadLibrary(kSmoothraModule);
  if (!library) {
    AfxMessageBox(kSmoothNoLibrary, MB_ICONEXCLAMATION);
    return;
  }
  FreeLibrary(library);
  SetToolValue(0);
  SetTool(kTangentArcTool);
}

void CDraftaDoc::OnBiArc() {
  if (GetTool() == kTangentArcTool && GetToolValue() == 1) {
    SetTool(GetDefaultTool());
    SetModeCursor();
    return;
  }
  if (GetMode() != kModePoints) return;
  SetToolValue(1);
  SetTool(kTangentArcTool);
}

void CDraftaDoc::MapNodeToolCommands() {
  const struct {
    UINT id;
    int tool;
  } tools[] = {{ID_LINEARIZE, 36}, {ID_LINEARIZE_IN_ANGLE, 44}, {ID_LINEARIZE_IN_ARC, 38}, {ID_LINEARIZE_IN_CURVE, 39},
               {ID_NODE_CUT, 34},  {ID_NODE_DELETE, 35},        {ID_MOVE_CONTOUR, 37}};
  for (const auto& t : tools) {
    MapCommand(t.id, [this, tool = t.tool] { OnNodeTool(tool); });
    MapUpdate(t.id, [this, tool = t.tool](CCmdUI* ui) {
      const int mode = GetMode();
      ui->Enable(mode != kModeObjects && mode != kModeText && mode != kModeRelief);
      ui->SetCheck(GetTool() == tool ? 1 : 0);
    });
  }
  // The projections of the selected points onto a guide (tools 41 to 43): in point mode, with
  // selected points and an editable current layer.
  const struct {
    UINT id;
    int tool;
  } projections[] = {{ID_VERTICAL_PROJECTION, 41}, {ID_HORIZONTAL_PROJECTION, 42}, {ID_ORTHOGONAL_PROJECTION, 43}};
  for (const auto& t : projections) {
    MapCommand(t.id, [this, tool = t.tool] { OnNodeTool(tool); });
    MapUpdate(t.id, [this, tool = t.tool](CCmdUI* ui) {
      ui->Enable(GetMode() == kModePoints && !GetSelectedPoints()->IsEmpty() && IsCurrentLayerEditable());
      ui->SetCheck(GetTool() == tool ? 1 : 0);
    });
  }
  // The second handler of the point drag (tools 31 to 33): commands without text, never enabled.
  for (UINT id = ID_POINT_DRAG_FIRST; id <= ID_POINT_DRAG_LAST; ++id) {
    MapCommand(id, [this, tool = int(id - ID_POINT_DRAG_FIRST + 31)] { SetTool(tool); });
    MapUpdate(id, [](CCmdUI* ui) { ui->Enable(FALSE); });
  }
  const struct {
    UINT id;
    int value;
  } arcs[] = {{ID_TANGENTIAL_ARC, 0}, {ID_BI_ARC, 1}};
  for (const auto& t : arcs) {
    MapCommand(t.id, [this, value = t.value] { value ? OnBiArc() : OnTangentArc(); });
    MapUpdate(t.id, [this, value = t.value](CCmdUI* ui) {
      ui->Enable(GetMode() == kModePoints);
      ui->SetCheck(GetTool() == kTangentArcTool && GetToolValue() == value ? 1 : 0);
    });
  }
}

// The relief's reference plane ("Align plan 0": the plane of three markers laid flat) and the
// Z positioning of the selection.
#include "reliefplane.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "gx/gx.h"
#include "gx/gxscalar.h"
#include "objects/marker.h"
#include "relief/dialogs/createreliefdlg.h"
#include "relief/dialogs/zalignmentdlgs.h"
#include "relief/object/vbitmap.h"
#include "reliefmode.h"
#include "shell/paramblock.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "ui/cmdui.h"
#include "ui/msgbox.h"

using namespace reliefcmd;

namespace {

// Lays a relief flat on the plane of three markers and shifts selected objects in height. For the
// plane, AlignOnPlane reads heights under the markers, builds axes lying in the plane, and refills
// the relief's transformed triangles into a new grid; the command then reports markers off the
// relief or commits the new relief. Z positioning replaces each selected object by a moved clone
// within one undo step. In both, the originals are not moved themselves, and the document changes
// only after the checks and dialogs.
constexpr UINT kLabelAlignPlane = 16312;  // ": Align plan 0"
constexpr UINT kLabelZAlign = 16313;      // ": Z align"
constexpr char kInvalidSelection[] = "Invalide selection !";
constexpr char kMarkersOffRelief[] = "The 3 markers must be over the defined zone of Relivo !!!";
// The alignment mode of the Z positioning, stored plus one (start 2 "Bottom").
constexpr size_t kSlotZAlignMode = 67052;
constexpr int kStartZAlignMode = 2;

// The node of a world coordinate as the markers take it: truncated towards zero.
int PlaneNodeIndex(double v, double origin, double step) { return static_cast<int>((v - origin) / step); }

}  // namespace

namespace reliefcmd {

// The result carries a relief only with status kDone. The edited heights are only read, and a
// refusal or a stop returns without a relief.
PlaneAlignResult AlignOnPlane(const CVbitmap& relief, const GxVector3 markers[3], ReliefProgress* progress) {
  PlaneAlignResult out;
  CVbitmap& r = const_cast<CVbitmap&>(relief);
  r.UpdateBox();
  const CCube3D& box = *r.GetBoxPtr();
  const double xmin = box.GetMin().x, ymin = box.GetMin().y;
  const double xmax = box.GetMax().x, ymax = box.GetMax().y;
  const int nx = r.GetNbX(), ny = r.GetNbY();
  // A single row or column has no step: the divisions by nx - 1 and ny - 1 below would be by 0.
  if (nx < 2 || ny < 2) {
    out.status = PlaneAlignResult::kOffRelief;
    return out;
  }
  const double dx = (r.GetNodeX(nx - 1) - r.GetNodeX(0)) / (nx - 1);
  const double dy = (r.GetNodeY(ny - 1) - r.GetNodeY(0)) / (ny - 1);
  GxVector3 p[3];
  for (int k = 0; k < 3; ++k) {
    const double x = markers[k][0], y = markers[k][1];
    // Written as a negated condition, so a coordinate that is not a number is refused too.
    if (!(x >= xmin && x <= xmax && y >= ymin && y <= ymax)) {
      out.status = PlaneAlignResult::kOffRelief;
      return out;
    }
    // With the first node at 0 and a step of 2, x = 7.9 gives node 3, not the nearer 4. The upper
    // limit keeps a marker on the far edge inside the grid.
    const int i = std::min(PlaneNodeIndex(x, r.GetNodeX(0), dx), nx - 1);
    const int j = std::min(PlaneNodeIndex(y, r.GetNodeY(0), dy), ny - 1);
    const float z = r.GetZ(i, j);
    if (z == CVbitmap::kEmpty) {
      out.status = PlaneAlignResult::kOffRelief;
      return out;
    }
    // The marker's own height is ignored; the plane goes through the relief's height at the node.
    p[k] = GxVector3(x, y, z);
  }
  GxVector3 n = GxCross(p[1] - p[0], p[2] - p[0]);
  const double zero = GxGetZero();
  // Aligned or coincident markers give no plane; a plane standing upright cannot be laid flat by
  // heights (its height over x, y would divide by 0).
  if (std::fabs(n[0]) < zero && std::fabs(n[1]) < zero && std::fabs(n[2]) < zero) return out;
  n.Normalize();
  if (std::fabs(n[2]) < zero) return out;
  // The plane is n . p + d = 0, which planeZ solves for z; this is why n[2] must not be near 0.
  const double d = -GxDot(n, p[0]);
  auto planeZ = [&](double x, double y) { return (-d - n[0] * x - n[1] * y) / n[2]; };
  // The axes come from corners of the box put on the plane, not from the markers. So u follows x,
  // v follows y and their cross product points upwards, whatever order the markers were selected
  // in.
  const GxVector3 a(xmin, ymin, planeZ(xmin, ymin)), b(xmax, ymin, planeZ(xmax, ymin)), c(xmin, ymax, planeZ(xmin, ymax));
  const double dz = -p[0][2];
  GxVector3 u = b - a, v = c - a;
  u.Normalize();
  v.Normalize();
  GxVector3 w = GxCross(u, v);
  w.Normalize();
  const GxMatrix4x4 frame(u[0], u[1], u[2], 0, v[0], v[1], v[2], 0, w[0], w[1], w[2], 0, 0, 0, dz, 1);
  // The frame's rows are the plane's axes, so its inverse expresses the relief's points along
  // them.
  const GxMatrix4x4 t = frame.Inverse();

  const double cw = std::fabs(xmax - xmin) / nx, ch = std::fabs(ymax - ymin) / ny;
  double lox = 1e30, loy = 1e30, hix = -1e30, hiy = -1e30;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const float z = r.GetZ(i, j);
      if (z == CVbitmap::kEmpty) continue;
      const double x = r.GetNodeX(i), y = r.GetNodeY(j);
      // Each defined node is widened by one cell on both sides, so that the new extent leaves room
      // around the outermost nodes.
      for (const GxVector3& q : {GxVector3(x - cw, y - ch, z), GxVector3(x + cw, y + ch, z)}) {
        const GxVector3 m = t.Transform(q);
        lox = std::min(lox, m[0]);
        loy = std::min(loy, m[1]);
        hix = std::max(hix, m[0]);
        hiy = std::max(hiy, m[1]);
      }
    }
  const double width = hix - lox, height = hiy - loy;
  // Without a defined node there is nothing to lay flat: the relief stays as it is rather than
  // being replaced by an empty one.
  if (!(width > 0 && height > 0)) return out;
  // The node density is kept: if 50 nodes covered a width of 100, a new width of 110 gets 55. The
  // counts stay 64-bit until they have been checked, before the narrowing to int and the
  // allocation.
  const long long cols = static_cast<long long>(width * nx / std::fabs(xmax - xmin));
  const long long rows = static_cast<long long>(height * ny / std::fabs(ymax - ymin));
  if (!IsReliefNodeCountAllowed(cols, rows)) return out;
  auto made = std::make_unique<CVbitmap>();
  made->Set(lox, loy, width, height, static_cast<int>(cols), static_cast<int>(rows), nullptr);
  const int count = r.GetTriangleCount();
  // Transformed nodes do not generally fall on the new grid's nodes, so whole triangles are filled
  // in rather than single heights copied.
  for (int k = 0; k < count; ++k) {
    if (progress && !progress->Step(k)) {
      out.status = PlaneAlignResult::kStopped;
      return out;
    }
    GxVector3 q1, q2, q3;
    if (!r.GetTriangle(k, q1, q2, q3)) continue;
    const GxVector3 m1 = t.Transform(q1), m2 = t.Transform(q2), m3 = t.Transform(q3);
    made->FillTriangle(m1[0], m1[1], m1[2], m2[0], m2[1], m2[2], m3[0], m3[1], m3[2]);
  }
  out.status = PlaneAlignResult::kDone;
  out.relief = std::move(made);
  return out;
}

}  // namespace reliefcmd

void CDraftaDoc::OnReliefReferencePlane() {
  CVbitmap* edited = GetEditedRelief();
  if (!edited) return;
  CObList found;
  GetSelection()->GetMarkers(found);
  std::vector<CMarker*> markers;
  // Each object adds its markers at the head, the newest selected first: the head is the oldest.
  for (POSITION pos = found.GetHeadPosition(); pos;)
    if (auto* m = dynamic_cast<CMarker*>(found.GetNext(pos))) markers.push_back(m);
  // More than three markers are accepted, but only the first three of the list are used.
  if (markers.size() < 3) {
    AfxMessageBox(kInvalidSelection);
    return;
  }
  GxVector3 at[3];
  for (int k = 0; k < 3; ++k) {
    double x, y, z;
    markers[k]->GetPosition(x, y, z);
    at[k] = GxVector3(x, y, z);
  }
  PlaneAlignResult result;
  {
    docstructure::WaitCursor wait;
    // The total is the triangle count that AlignOnPlane steps through. Progress window and wait
    // cursor both end with this block, before any message appears.
    ReliefProgress progress(edited->GetTriangleCount());
    result = AlignOnPlane(*edited, at, &progress);
  }
  if (result.status == PlaneAlignResult::kOffRelief) {
    AfxMessageBox(kMarkersOffRelief);
    return;
  }
  // A stop, or markers that give no usable plane, ends here without a message or an undo step.
  if (result.relief) CommitEditedRelief(*this, std::move(result.relief), kLabelAlignPlane);
}

void CDraftaDoc::OnZPositioning() {
  CSelectionList* selection = GetSelection();
  if (selection->GetCount() == 0) return;
  selection->UpdateBox();
  const CCube3D& box = selection->GetBoxRef();
  CZAlignmentDlg dlg;
  const int stored = g_ParameterBlock.GetInt(kSlotZAlignMode);
  // A stored 0 means no mode was saved yet, hence the plus one on writing. A stored 4 gives mode
  // 3, and values out of range are clamped to 0 to 3.
  dlg.m_reference = stored == 0 ? kStartZAlignMode : std::clamp(stored - 1, 0, 3);
  dlg.m_zmin = box.GetMin().z;
  dlg.m_zmax = box.GetMax().z;
  if (dlg.DoModal() != IDOK) return;
  g_ParameterBlock.SetInt(kSlotZAlignMode, dlg.m_reference + 1);
  // One shift serves the whole selection, so the objects keep their heights relative to one
  // another.
  const double dz = dlg.m_shift;
  CUndoStack* undo = GetUndoStack();
  undo->BeginStep(kLabelZAlign);
  for (CObDrafta* object : selection->OldestFirst()) {
    CObDrafta* parent = object->GetParent();
    // The clone is moved, not the object, so the undo step holds the original unchanged. An object
    // without a parent has no place to be replaced in and is skipped.
    CObDrafta* moved = parent ? object->Clone() : nullptr;
    if (!moved) continue;
    moved->Translate(0, 0, dz);
    moved->UpdateBox();
    undo->AddReplace(parent, object, moved);
  }
  undo->EndStep(0);
  RefreshSelection();
  ShowSelectionInfo();
}

void CDraftaDoc::MapReliefPlaneCommands() {
  const ReliefCommandEntry plane[] = {{ID_ALIGN_PLAN_0, &CDraftaDoc::OnReliefReferencePlane, ReliefSelectionNotEmpty}};
  MapReliefCommandTable(*this, plane, std::size(plane));
  // Z positioning stays out of the relief table because it needs no relief in edition, only object
  // mode and a selection.
  MapCommand(ID_Z_POSITIONING, [this] { OnZPositioning(); });
  MapUpdate(ID_Z_POSITIONING, [this](CCmdUI* ui) { ui->Enable(GetMode() == kModeObjects && GetSelectionCount() > 0); });
}

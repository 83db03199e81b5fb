// Parallel projection: the selected objects laid vertically onto a relief (curves, markers and
// reliefs take the relief's height under them) or onto the surfaces of the selection (markers and
// reliefs along rays, other objects through their mesh, back as curves), and the command that
// chooses between the two.
#include "reliefprojection.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "alg/mxalginfo.h"
#include "alg/mxalgrayfire.h"
#include "alg/mxalgstitch.h"
#include "commands/curveaccuracydlg.h"
#include "curves/contour.h"
#include "curves/contour_deform.h"
#include "curves/courbe.h"
#include "curves/exportwriter.h"
#include "document/docgeometry.h"
#include "document/docservices.h"
#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "geomclasses/vect.h"
#include "commands/mappingcurves.h"
#include "mxpstmesh.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/obbrep.h"
#include "objects/surface.h"
#include "objects/zone.h"
#include "relief/dialogs/volumicprojectiondlg.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"
#include "reliefmode.h"
#include "shell/mainframe.h"
#include "shell/paramblock.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "shell/waitingdlg.h"
#include "commands/surfaceparams.h"
#include "ui/cmdui.h"
#include "ui/msgbox.h"

using namespace reliefcmd;

namespace {

constexpr UINT kLabelParallelProjection = ID_PARALLEL_PROJECTION;  // its tip: "Parallel projection"
constexpr char kProjectionInvalidSelection[] = "Invalide selection !";
constexpr UINT kTitleParallelBracing = 629;        // "Parallel bracing "
constexpr UINT kParallelBracingPicture = 1083;
// Parameter block slots: the tool tip radius (with a flag: set once confirmed, so that 0 stays
// 0), the segmentation switch stored plus one (start on) and the side of the surface projection
// stored plus one (start 0, top).
constexpr size_t kSlotTipRadius = 67056;
constexpr size_t kSlotTipRadiusSet = 67064;
constexpr size_t kSlotSegmentSwitch = 67068;
constexpr size_t kSlotProjectionSide = 67072;
constexpr double kStartTipRadius = 0.0001;

// The progress of the contour lifts, reached through the contour deformation hooks while a
// projection runs.
ReliefProgress* g_projectionProgress = nullptr;
// Running total of the current projection. The hooks object sets it back to 0 when it is made, so
// counts from one run don't leak into the next.
long long g_projectionDone = 0;
// The hook receives increments while ReliefProgress takes an absolute position, so the steps are
// summed first: calls with 10, 10 and 5 show 10, 20 and 25.
void ProjectionStep(int n) {
  g_projectionDone += n;
  if (g_projectionProgress) g_projectionProgress->Step(g_projectionDone);
}
// Without a running projection this answers 0, so a contour deformation started elsewhere is not
// cut short.
int ProjectionAborted() { return g_projectionProgress && g_projectionProgress->Stopped() ? 1 : 0; }

// The contour deformations report to the projection's progress while it lives.
class ProjectionHooks {
 public:
  // Starts from a copy of the installed services and replaces two entries, which leaves the other
  // hooks working. The progress is held by a plain pointer in a global, so it must outlive this
  // object, and one projection can run at a time.
  explicit ProjectionHooks(ReliefProgress& progress) : m_saved(GetContourDeformServices()) {
    ContourDeformServices s = m_saved;
    s.stepProgress = ProjectionStep;
    s.isProgressAborted = ProjectionAborted;
    SetContourDeformServices(s);
    g_projectionProgress = &progress;
    g_projectionDone = 0;
  }
  // Runs on every way out of the scope, including a stop, so the globals don't keep pointing at a
  // progress that is gone.
  ~ProjectionHooks() {
    SetContourDeformServices(m_saved);
    g_projectionProgress = nullptr;
  }
  ProjectionHooks(const ProjectionHooks&) = delete;
  ProjectionHooks& operator=(const ProjectionHooks&) = delete;

 private:
  ContourDeformServices m_saved;
};

// Answers the last relief of the collected list, or null when the holder is null or has none. The
// list only borrows its objects.
CVbitmap* FirstReliefOf(CObDrafta* holder) {
  CObList reliefs;
  if (holder) holder->CollectReliefs(reliefs);
  return reliefs.IsEmpty() ? nullptr : static_cast<CVbitmap*>(reliefs.GetTail());
}

// Looks at direct children only, without walking down into nested groups. A null child fails both
// tests and is passed over.
bool HoldsSurfaceChild(CObDrafta* object) {
  for (int i = 0; i < object->GetChildCount(); ++i) {
    CObDrafta* child = object->GetChild(i);
    if (dynamic_cast<CObBrep*>(child) || (child && child->IsKindOf(RUNTIME_CLASS(CSurface)))) return true;
  }
  return false;
}

// Travels as the void pointer of RayProjectPoint, so whoever passes a context there must pass
// exactly this type. The mesh is borrowed; upper and lower are the heights where rays start, upper
// for side 0 and lower otherwise.
struct RayContext {
  const MxPstMesh* mesh = nullptr;
  double upper = 0, lower = 0;
  int side = 0;
};

double ExportPrecisionOr(double otherwise) {
  CMainFrame* frame = GetMainFrame();
  return frame ? *frame->GetExportPrecision() : otherwise;
}

}  // namespace

namespace reliefcmd {

// Dispatches on the object's type and calls itself for the children of anything else. The counting
// pass and the lifting pass share this one walk, so that the progress total and the steps use the
// same units; a new type needs both branches.
int ProjectObjectOnRelief(CObDrafta* object, CObDrafta* holder, double radius) {
  if (!object) return 0;
  if (auto* curve = dynamic_cast<CCourbe*>(object)) {
    // A negative answer counts as 0, so that it can't reduce the sum a parent group is building.
    if (holder) return std::max(0, curve->ProjectContoursOnReliefs(holder, radius));
    int points = 0;
    for (int i = 0; i < curve->GetChildCount(); ++i)
      if (CContour* c = curve->GetContour(i)) points += c->GetNbPoints();
    return points;
  }
  if (auto* marker = dynamic_cast<CMarker*>(object)) {
    if (CVbitmap* relief = FirstReliefOf(holder)) {
      CVect3D p, top;
      marker->GetPositionInto(p);
      // The relief's height is added to the marker's own: a marker at height 2 over a highest
      // point of 3 ends at 5. When the disc finds no height, the marker keeps its position but
      // still counts as one point.
      if (relief->GetHighestZInDisc(CVect2D(p.x, p.y), top, radius)) marker->SetPosition(p.x, p.y, p.z + top.z);
      marker->SetFlags(1);
    }
    return 1;
  }
  if (auto* relief = dynamic_cast<CVbitmap*>(object)) {
    if (holder) return relief->AddReliefHeights(holder, radius);
    // Counts the full grid, empty nodes included: 200 by 100 nodes give 20000.
    return relief->GetNbX() * relief->GetNbY();
  }
  int count = 0;
  for (int i = 0; i < object->GetChildCount(); ++i) count += ProjectObjectOnRelief(object->GetChild(i), holder, radius);
  if (holder) object->SetFlags(1);
  return count;
}

// The ray runs straight along z, from above the mesh downwards on side 0 and from below it upwards
// otherwise. With an old height of 2, a hit at 5 gives 7 from the top, and a hit at -5 gives -7
// from the bottom.
void RayProjectPoint(void* context, GxVector3& point) {
  const auto& c = *static_cast<const RayContext*>(context);
  MxAlgRayFire::Ray ray;
  ray.origin = GxVector3(point[0], point[1], c.side == 0 ? c.upper : c.lower);
  ray.direction = GxVector3(0, 0, c.side == 0 ? -1.0 : 1.0);
  MxAlgRayFire::Solution hit;
  if (c.mesh) MxAlgRayFire().Compute(*c.mesh, ray, hit);
  if (!hit.found) return;
  // The point's old height becomes its distance above (top) or below (bottom) the surface.
  point = GxVector3(hit.point[0], hit.point[1], c.side == 0 ? hit.point[2] + point[2] : hit.point[2] - point[2]);
}

}  // namespace reliefcmd

// Works in three stages: the settings are asked for and stored, every object is cloned and lifted,
// then all originals are replaced in one undo step. It needs the relief holder and at least one
// object to lay on it.
void CDraftaDoc::ProjectOnRelief() {
  CSelectionList* selection = GetSelection();
  if (selection->GetCount() < 2) return;
  SegmentationSettings& segmentation = SegmentSettings();
  CVolumicProjectionDlg dlg;
  dlg.m_tipRadius = g_ParameterBlock.GetInt(kSlotTipRadiusSet) ? g_ParameterBlock.GetDouble(kSlotTipRadius)
                                                                : kStartTipRadius;
  dlg.m_maxChordError = segmentation.maxChordError;
  dlg.m_maxLength = segmentation.maxLength;
  dlg.m_segment = surfaceparams::GetChoice(kSlotSegmentSwitch, 1);
  if (dlg.DoModal() != IDOK) return;
  // A negative entry becomes 0. The clamped value is what gets stored and used from here on.
  const double radius = std::max(0.0, dlg.m_tipRadius.GetValue());
  g_ParameterBlock.SetDouble(kSlotTipRadius, radius);
  g_ParameterBlock.SetInt(kSlotTipRadiusSet, 1);
  segmentation.maxChordError = dlg.m_maxChordError;
  segmentation.maxLength = dlg.m_maxLength;
  surfaceparams::SetChoice(kSlotSegmentSwitch, dlg.m_segment ? 1 : 0);

  // The head is the newest selected object and serves as the target. It leaves the selection so
  // that segmenting and the list of objects below cover only what is to be projected; done after
  // the dialog, so Cancel keeps the selection.
  auto* holder = static_cast<CObDrafta*>(selection->GetHead());
  ToggleSelect(holder);
  // Must come before the objects are listed and counted, so that both see the curves as segmented.
  if (dlg.m_segment) SegmentSelection(segmentation.maxChordError, segmentation.maxLength);

  // The copies are all made before the step opens, so that a stop leaves the drawing as it was.
  std::vector<std::pair<CObDrafta*, std::unique_ptr<CObDrafta>>> copies;
  bool stopped = false;
  {
    docstructure::WaitCursor wait;
    const std::vector<CObDrafta*> objects = GetSelection()->OldestFirst();
    long long total = 0;
    // A null holder makes this a pure count and changes nothing.
    for (CObDrafta* object : objects) total += ProjectObjectOnRelief(object, nullptr, radius);
    ReliefProgress progress(total);
    // Declared after the progress, hence destroyed before it, which the global pointer relies on.
    ProjectionHooks hooks(progress);
    for (CObDrafta* object : objects) {
      std::unique_ptr<CObDrafta> copy(object->Clone());
      if (!copy) continue;
      ProjectObjectOnRelief(copy.get(), holder, radius);
      // Tested after each object because a stop may have left this copy half lifted. It is dropped
      // here with the copies already collected, and no undo step is opened.
      if (progress.Stopped()) {
        stopped = true;
        break;
      }
      copy->SetFlags(1);
      copy->UpdateBox();
      copies.emplace_back(object, std::move(copy));
    }
  }
  if (stopped) return;
  CUndoStack* undo = GetUndoStack();
  undo->BeginStep(kLabelParallelProjection);
  for (auto& [object, copy] : copies) {
    // An object without a parent is replaced in the current layer.
    CObDrafta* parent = object->GetParent() ? object->GetParent() : static_cast<CObDrafta*>(GetCurrentLayer());
    undo->AddReplace(parent, object, copy.release());
  }
  RefreshSelection();
  undo->EndStep(0);
  RefreshSelection();
  MessageBeep(0);
}

// Each surface holder is exported once to a mesh, and the objects that follow it in the list are
// projected onto that mesh. Results are gathered as replacements and reach the document only at
// the end, in a single undo step.
void CDraftaDoc::ProjectOnSurfaces() {
  // Read before the dialog opens, so what counts is Shift held as the command starts, not while OK
  // is pressed.
  const bool stitch = (CommandKeyState() & kKeyShift) != 0;
  CCurveAccuracyDlg dlg;
  dlg.m_curveAccuracy =
      std::max(g_ParameterBlock.GetDouble(surfaceparams::kCurveAccuracy), CCurveAccuracyDlg::kLeastAccuracy);
  dlg.m_surfaceAccuracy =
      std::max(g_ParameterBlock.GetDouble(surfaceparams::kSurfaceAccuracy), CCurveAccuracyDlg::kLeastAccuracy);
  dlg.m_bezier = g_ParameterBlock.GetInt(surfaceparams::kBezierSwitch);
  dlg.m_side = surfaceparams::GetChoice(kSlotProjectionSide, 0);
  dlg.m_sideEnabled = 1;
  if (dlg.DoModal() != IDOK) return;
  const double curveAccuracy = std::max(dlg.m_curveAccuracy.GetValue(), CCurveAccuracyDlg::kLeastAccuracy);
  const double surfaceAccuracy = std::max(dlg.m_surfaceAccuracy.GetValue(), CCurveAccuracyDlg::kLeastAccuracy);
  g_ParameterBlock.SetDouble(surfaceparams::kCurveAccuracy, curveAccuracy);
  g_ParameterBlock.SetDouble(surfaceparams::kSurfaceAccuracy, surfaceAccuracy);
  g_ParameterBlock.SetInt(surfaceparams::kBezierSwitch, dlg.m_bezier ? 1 : 0);
  surfaceparams::SetChoice(kSlotProjectionSide, dlg.m_side == 0 ? 0 : 1);

  // The selection from its head (the newest): a surface holder, then the objects selected
  // before it that go onto its surfaces, up to the next surface holder.
  std::vector<CObDrafta*> list;
  {
    std::vector<CObDrafta*> oldest = GetSelection()->OldestFirst();
    list.assign(oldest.rbegin(), oldest.rend());
  }
  // Owns the new object until the undo step takes it; leaving early therefore frees everything
  // made so far. The parent and old pointers are borrowed.
  struct Replacement {
    CObDrafta* parent;
    CObDrafta* old;
    std::unique_ptr<CObDrafta> made;
  };
  std::vector<Replacement> replacements;
  docstructure::WaitCursor wait;
  using MeshPtr = std::unique_ptr<MxPstMesh, void (*)(MxPstMesh*)>;
  // The mesh library creates and destroys its meshes through its own functions, so the pointer
  // carries DestroyMesh as its deleter in place of delete.
  auto newMesh = [] { return MeshPtr(MxPstMesh::CreateMesh(), [](MxPstMesh* m) { MxPstMesh::DestroyMesh(m); }); };
  size_t at = 0;
  bool stopped = false;
  // A holder needs at least one object after it. For the list S1, a, b, S2, c the first round
  // projects a and b onto S1 and sets next to 3, the second projects c onto S2 and ends with next
  // at 5.
  while (at + 1 < list.size() && !stopped) {
    CObDrafta* holder = list[at];
    MeshPtr mesh = newMesh();
    {
      CExportWriter writer(102);
      writer.SetPrecision(surfaceAccuracy);
      writer.SetMesh(mesh.get());
      CObList surfaces;
      holder->CollectSurfaces(surfaces);
      for (POSITION pos = surfaces.GetHeadPosition(); pos;) static_cast<CObDrafta*>(surfaces.GetNext(pos))->Export(writer);
    }
    // The tolerance follows the export precision: 0.01 stitches within 0.02.
    if (stitch) MxAlgStitch().StitchFace(*mesh, 2 * surfaceAccuracy);
    GxVector3 lo, hi;
    MxAlgInfo().GetBBox(*mesh, lo, hi);
    RayContext rays;
    rays.mesh = mesh.get();
    // The small margin starts rays strictly outside the mesh, even a flat one: a top at 10 gives a
    // start at 10.001.
    rays.upper = hi[2] + 0.001;
    rays.lower = lo[2] - 0.001;
    rays.side = dlg.m_side == 0 ? 0 : 1;
    ReliefProgress progress(static_cast<long long>(list.size() - at - 1));
    WaitingDlgSetTitle(DocString(kTitleParallelBracing, "Parallel bracing "), kParallelBracingPicture);
    // Stays at the list's end unless another surface holder turns up. It is always greater than
    // at, so the outer loop advances even when two holders follow each other.
    size_t next = list.size();
    for (size_t k = at + 1; k < list.size(); ++k) {
      if (!progress.Show(static_cast<long long>(k - at - 1))) {
        stopped = true;
        break;
      }
      CObDrafta* object = list[k];
      if (HoldsSurfaceChild(object)) {
        next = k;
        break;
      }
      CObList reliefs, markers;
      object->CollectReliefs(reliefs);
      object->CollectMarkers(markers);
      // Markers are looked for first, then reliefs; an object with neither goes through the mesh.
      // Markers and reliefs are replaced one by one under their own parents, so the group around
      // them stays in place.
      if (!markers.IsEmpty()) {
        for (POSITION pos = markers.GetHeadPosition(); pos;) {
          auto* marker = static_cast<CMarker*>(markers.GetNext(pos));
          std::unique_ptr<CObDrafta> copy(marker->Clone());
          CVect3D p;
          marker->GetPositionInto(p);
          GxVector3 q(p.x, p.y, p.z);
          RayProjectPoint(&rays, q);
          static_cast<CMarker*>(copy.get())->SetPosition(q[0], q[1], q[2]);
          copy->UpdateBox();
          replacements.push_back({marker->GetParent(), marker, std::move(copy)});
        }
      } else if (!reliefs.IsEmpty()) {
        for (POSITION pos = reliefs.GetHeadPosition(); pos;) {
          auto* relief = static_cast<CVbitmap*>(reliefs.GetNext(pos));
          std::unique_ptr<CVbitmap> copy(static_cast<CVbitmap*>(relief->Clone()));
          const int nx = copy->GetNbX(), ny = copy->GetNbY();
          for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j) {
              const float z = copy->GetZ(i, j);
              // Empty nodes hold a marker value, not a height; projecting them would fill the
              // holes of the relief.
              if (z == CVbitmap::kEmpty) continue;
              GxVector3 q(copy->GetNodeX(i), copy->GetNodeY(j), z);
              RayProjectPoint(&rays, q);
              // Only the height is written back, since a vertical ray leaves x and y on the grid
              // node. Nodes whose ray misses keep their old height.
              copy->SetPixel(i, j, q[2]);
            }
          copy->SetFlags(1);
          copy->UpdateBox();
          replacements.push_back({relief->GetParent(), relief, std::move(copy)});
        }
      } else {
        MeshPtr art = newMesh();
        {
          CExportWriter writer(102);
          // Takes the finer of the two: a curve accuracy of 0.01 with an export precision of 0.001
          // exports at 0.001.
          writer.SetPrecision(std::min(curveAccuracy, ExportPrecisionOr(curveAccuracy)));
          writer.SetMesh(art.get());
          object->Export(writer);
        }
        // Calls RayProjectPoint with the rays context, which lives in this round of the loop
        // together with the holder's mesh.
        MxAlgProject().Transform(*art, curveAccuracy / 2, RayProjectPoint, &rays);
        auto* curve = new CCourbe;
        MeshToCurves(*art, *curve, dlg.m_bezier ? curveAccuracy : 0.0);
        curve->SetFlags(1);
        std::unique_ptr<CObDrafta> group(docstructure::Wrap(curve));
        group->SetFlags(1);
        group->UpdateBox();
        CObDrafta* parent = object->GetParent() ? object->GetParent() : static_cast<CObDrafta*>(GetCurrentLayer());
        // Here the whole object is replaced by one group of curves, unlike the marker and relief
        // branches.
        replacements.push_back({parent, object, std::move(group)});
      }
    }
    at = next;
  }
  // A stop discards the finished rounds too, so the projection is applied entirely or not at all.
  if (stopped || replacements.empty()) return;
  CUndoStack* undo = GetUndoStack();
  undo->BeginStep(kLabelParallelProjection);
  for (Replacement& r : replacements) undo->AddReplace(r.parent, r.old, r.made.release());
  RefreshSelection();
  undo->EndStep(0);
  RefreshSelection();
}

void CDraftaDoc::OnParallelProjection() {
  CSelectionList* selection = GetSelection();
  CObList surfaces, reliefs;
  selection->GetSurfaces(surfaces);
  selection->GetReliefs(reliefs);
  // Passing this test also means the selection isn't empty, so its head can be used below.
  if (surfaces.IsEmpty() && reliefs.IsEmpty()) {
    AfxMessageBox(kProjectionInvalidSelection);
    return;
  }
  auto* last = static_cast<CObDrafta*>(selection->GetHead());
  // The newest object must itself hold a surface or relief, since it is the target; one found
  // elsewhere in the selection isn't enough.
  CObList own;
  last->CollectSurfaces(own);
  last->CollectReliefs(own);
  if (own.IsEmpty()) {
    AfxMessageBox(kProjectionInvalidSelection);
    return;
  }
  // Surfaces are tested first, so the relief projection runs only when the whole selection has
  // none.
  if (!surfaces.IsEmpty()) {
    ProjectOnSurfaces();
    return;
  }
  CObDrafta* first = last->GetChildCount() > 0 ? last->GetChild(0) : nullptr;
  if (first && first->IsKindOf(RUNTIME_CLASS(CVbitmap))) ProjectOnRelief();
}

void CDraftaDoc::MapReliefProjectionCommands() {
  MapCommand(ID_PARALLEL_PROJECTION, [this] { OnParallelProjection(); });
  // Checks only mode, layer and count, which is cheap enough for frequent updates. Whether the
  // selection holds a valid target is decided when the command runs, with a message.
  MapUpdate(ID_PARALLEL_PROJECTION, [this](CCmdUI* ui) {
    ui->Enable(GetMode() == kModeObjects && IsCurrentLayerEditable() && GetSelectionCount() > 1);
  });
}

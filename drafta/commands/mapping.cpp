// Cylindrical and conical mapping. Every check that can fail (selection, dialog, markers) comes
// before the undo step and the waiting window open; after that nothing fails: a point whose ray
// misses the surfaces stays on the reference cylinder or cone.
#include "mapping.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "alg/mxalginfo.h"
#include "alg/mxalgrayfire.h"
#include "alg/mxalgstitch.h"
#include "commands/curveaccuracydlg.h"
#include "curves/courbe.h"
#include "curves/exportwriter.h"
#include "document/docgeometry.h"
#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "mappingcurves.h"
#include "mxpstmesh.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/obdrafta.h"
#include "objects/zone.h"
#include "shell/mainframe.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "shell/waitingdlg.h"
#include "surfaceparams.h"
#include "ui/msgbox.h"
#include "ui/winapp.h"

using namespace surfaceparams;

namespace {

constexpr unsigned kLabelCylindrical = 620, kLabelConical = 624;
constexpr const char* kTitles[2] = {"Cylindrical mapping ", "Conical mapping "};
constexpr unsigned kPictures[2] = {1076, 1077};

void TellMarkersWrong() { AfxMessageBox("Markers position is wrong !!!", MB_OK | MB_ICONEXCLAMATION); }

GxVector3 Gx(const CVect3D& v) { return GxVector3(v.x, v.y, v.z); }

// Distance of p from the line through p0 along the unit vector a.
double DistanceFromAxis(const GxVector3& p, const GxVector3& p0, const GxVector3& a) {
  const GxVector3 d = p - p0;
  // Taking away the part of d along the axis leaves the perpendicular part, which holds only for a
  // unit vector a. With d = (3, 4, 5) and a = (0, 0, 1) the dot product is 5, the rest is (3, 4,
  // 0) and the distance 5.
  return (d - a * GxDot(a, d)).Length();
}

// The progress of the transform: edges done over the edges of the artwork mesh.
struct Progress {
  long total = 1;
};

// Registered by RunMapping around the transform: user is its Progress, arg is read as the
// algorithm itself. With 50 edges of a total of 200 the waiting window gets 0.25.
void MappingProgress(void* user, void* arg) {
  const auto* progress = static_cast<const Progress*>(user);
  const auto* algorithm = static_cast<const MxAlgProject*>(arg);
  if (progress && algorithm && progress->total > 0)
    WaitingDlgSetProgress(static_cast<double>(algorithm->GetNbEdge()) / static_cast<double>(progress->total));
}

// The export precision of the main frame, or the given value without one.
double ExportPrecision(double otherwise) {
  CMainFrame* frame = GetMainFrame();
  return frame ? *frame->GetExportPrecision() : otherwise;
}

// Whether the object's tree holds a marker (or hole) or a surface.
bool HoldsMarkerOrSurface(CObDrafta* object) {
  CObList found;
  object->CollectMarkers(found);
  object->CollectSurfaces(found);
  return !found.IsEmpty();
}

}  // namespace

// Shows the message itself, so a caller that gets true just returns. The test is on each
// component, not on the length.
bool IsDegenerateMarkerVector(const GxVector3& v) {
  const double zero = GxGetZero();
  if (std::fabs(v[0]) < zero && std::fabs(v[1]) < zero && std::fabs(v[2]) < zero) {
    TellMarkersWrong();
    return true;
  }
  return false;
}

// p0 and p1 must differ: the axis is normalised here without a check, which RunMapping makes
// beforehand. The radius is written only when enclosingRadius is not null.
MxPstMesh* BuildMappingSurfaceMesh(CDraftaDoc& doc, const GxVector3& p0, const GxVector3& p1,
                                   double* enclosingRadius, double surfaceAccuracy, bool stitch) {
  MxPstMesh* mesh = MxPstMesh::CreateMesh();
  CObList surfaces;
  if (CSelectionList* selection = doc.GetSelection()) selection->GetSurfaces(surfaces);
  CCube3D box;
  box.SetEmpty();
  {
    CExportWriter writer(102);
    writer.SetPrecision(surfaceAccuracy);
    writer.SetMesh(mesh);
    for (POSITION pos = surfaces.GetHeadPosition(); pos;) {
      auto* surface = static_cast<CObDrafta*>(surfaces.GetNext(pos));
      surface->Export(writer);
      CCube3D b;
      surface->UpdateBox();
      box.Union(box, surface->GetBox(b));
    }
  }
  if (stitch) MxAlgStitch().StitchFace(*mesh, 2 * surfaceAccuracy);
  GxVector3 a = p1 - p0;
  a.Normalize();
  double radius = 0;
  const CVect3D& lo = box.GetMin();
  const CVect3D& hi = box.GetMax();
  // The farthest point of a box from a line is one of its corners, so eight distances give the
  // enclosing radius. The bits of corner choose the side on x, y and z: 5 is binary 101 and takes
  // hi.x, lo.y, hi.z.
  for (int corner = 0; corner < 8; ++corner) {
    const GxVector3 c(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z);
    radius = std::max(radius, DistanceFromAxis(c, p0, a));
  }
  // Without the extra a ray could start exactly on a surface that reaches the corner of the box.
  if (enclosingRadius) *enclosingRadius = radius + 0.001;
  return mesh;
}

void MappingProjectPoint(void* context, GxVector3& point) {
  const auto& c = *static_cast<const MappingContext*>(context);
  const double dx = point[0] - c.origin[0];
  const double dy = point[1] - c.origin[1];
  const double z = point[2];
  double r = c.radius1;
  if (c.conical) {
    // The radius runs linearly between the two levels: radii 0.02 and 0.01 over a height of 0.1
    // give 0.015 at dy = 0.05. t is not clamped, so points outside the two levels extend the cone.
    const double t = dy / c.height;
    r = (1 - t) * c.radius1 + t * c.radius2;
  }
  // The x distance becomes arc length on the reference radius: at r = 0.05 a dx of 0.05 turns by 1
  // radian. Widths are thus kept at the reference radius, not at the surface that is hit.
  const double angle = dx / r;
  const GxVector3 w = c.radialDir * std::cos(angle) + c.tangentDir * std::sin(angle);
  const GxVector3 along = c.axisDir * dy;
  MxAlgRayFire::Ray ray;
  // The ray starts on the enclosing cylinder at the point's own angle and height and runs square
  // to the axis, so a hit keeps both angle and height.
  ray.origin = c.axisFoot + w * c.enclosingRadius + along;
  ray.direction = w * -1.0;
  MxAlgRayFire::Solution hit;
  if (c.surfaceMesh) MxAlgRayFire().Compute(*c.surfaceMesh, ray, hit);
  GxVector3 p = hit.found ? hit.point : c.axisFoot + w * r + along;
  // Top: the artwork's height lifts it towards the axis; bottom: away from it.
  point = c.top ? p + ray.direction * z : p - ray.direction * z;
}

void CDraftaDoc::OnCylindricalMapping() { RunMapping(0); }
void CDraftaDoc::OnConicalMapping() { RunMapping(1); }

void CDraftaDoc::RunMapping(bool conical) {
  // Read before the dialog opens, because Shift may be released by the time it closes. It asks for
  // the surfaces to be stitched.
  const bool stitch = (CommandKeyState() & kKeyShift) != 0;
  CSelectionList* selection = GetSelection();
  CCalque* layer = GetCurrentLayer();
  if (!selection || !layer) return;
  CObList surfaces, markerList;
  selection->GetSurfaces(surfaces);
  selection->GetMarkers(markerList);
  // The contours of the artwork's curves: a surface's own edges are no artwork.
  int contours = 0;
  {
    CObList curves;
    selection->GetCurves(curves);
    for (POSITION pos = curves.GetHeadPosition(); pos;) {
      ContourCounts counts;
      static_cast<CObDrafta*>(curves.GetNext(pos))->CountContours(counts);
      contours += counts.open + counts.closed;
    }
  }
  // A cylinder needs two markers for the axis and one for the radius, a cone one more for its
  // second radius. The reads of p[0] to p[3] below rely on this count.
  const int needed = conical ? 4 : 3;
  if (surfaces.IsEmpty() || markerList.GetCount() < needed || contours == 0) {
    AfxMessageBox("Invalide selection !", MB_OK | MB_ICONEXCLAMATION);
    return;
  }

  CCurveAccuracyDlg dialog;
  dialog.m_curveAccuracy = std::max(g_ParameterBlock.GetDouble(kCurveAccuracy), CCurveAccuracyDlg::kLeastAccuracy);
  dialog.m_surfaceAccuracy =
      std::max(g_ParameterBlock.GetDouble(kSurfaceAccuracy), CCurveAccuracyDlg::kLeastAccuracy);
  dialog.m_bezier = g_ParameterBlock.GetInt(kBezierSwitch);
  dialog.m_side = GetChoice(kMappingSide, 1);
  dialog.m_sideEnabled = 1;
  if (dialog.DoModal() != IDOK) return;
  // The floor is applied again to the typed values. They are stored after OK, so Cancel leaves the
  // remembered ones alone.
  const double curveAccuracy = std::max(dialog.m_curveAccuracy.GetValue(), CCurveAccuracyDlg::kLeastAccuracy);
  const double surfaceAccuracy = std::max(dialog.m_surfaceAccuracy.GetValue(), CCurveAccuracyDlg::kLeastAccuracy);
  g_ParameterBlock.SetDouble(kCurveAccuracy, curveAccuracy);
  g_ParameterBlock.SetDouble(kSurfaceAccuracy, surfaceAccuracy);
  g_ParameterBlock.SetInt(kBezierSwitch, dialog.m_bezier ? 1 : 0);
  SetChoice(kMappingSide, dialog.m_side == 0 ? 0 : 1);

  // Markers in the order they were selected: the axis from the first through the second, the
  // third on the reference radius, (conical) the fourth on the second radius, then the origin.
  std::vector<GxVector3> p;
  for (POSITION pos = markerList.GetHeadPosition(); pos;) {
    CVect3D v;
    static_cast<CMarker*>(markerList.GetNext(pos))->GetPositionInto(v);
    p.push_back(Gx(v));
  }
  MappingContext context;
  context.conical = conical;
  context.top = dialog.m_side == 0;
  if (IsDegenerateMarkerVector(p[1] - p[0])) return;
  GxVector3 a = p[1] - p[0];
  a.Normalize();
  // Foot of the third marker on the axis: with the axis from (0, 0, 0) to (0, 0, 1) and the marker
  // at (0.05, 0, 0.02), the foot is (0, 0, 0.02) and the radius 0.05.
  context.axisFoot = p[0] + a * GxDot(a, p[2] - p[0]);
  context.radius1 = (p[2] - context.axisFoot).Length();
  if (context.radius1 < GxGetZero()) return TellMarkersWrong();
  if (conical) {
    const GxVector3 foot2 = p[0] + a * GxDot(a, p[3] - p[0]);
    context.radius2 = (p[3] - foot2).Length();
    context.height = (foot2 - context.axisFoot).Length();
    if (context.radius2 < GxGetZero() || context.height < GxGetZero()) return TellMarkersWrong();
  }
  context.axisDir = a;
  context.radialDir = p[2] - context.axisFoot;
  // The length test on radius1 does not cover this one: three components of 0.9 times the
  // tolerance have a length of about 1.56 times it, yet count as degenerate.
  if (IsDegenerateMarkerVector(context.radialDir)) return;
  context.radialDir.Normalize();
  // The negated product equals axis cross radial: an axis along z and a radial direction along x
  // give a tangent along y.
  context.tangentDir = GxCross(context.radialDir, context.axisDir) * -1.0;
  context.tangentDir.Normalize();

  // The artwork: curves (texts' characters and toolpaths' outlines among them), reliefs, images.
  CObList artwork;
  selection->CollectByKinds(CSelectionList::kCurves | CSelectionList::kReserved | CSelectionList::kReliefs |
                                CSelectionList::kImages,
                            artwork);
  CCube3D box;
  box.SetEmpty();
  for (POSITION pos = artwork.GetHeadPosition(); pos;) {
    CCube3D b;
    auto* object = static_cast<CObDrafta*>(artwork.GetNext(pos));
    object->UpdateBox();
    box.Union(box, object->GetBox(b));
  }
  const size_t originAt = static_cast<size_t>(needed);
  // Exactly one marker beyond the needed ones sets the origin; with any other count the centre of
  // the artwork's box is taken.
  if (p.size() == originAt + 1)
    context.origin = p[originAt];
  else
    context.origin = GxVector3((box.GetMin().x + box.GetMax().x) / 2, (box.GetMin().y + box.GetMax().y) / 2,
                               (box.GetMin().z + box.GetMax().z) / 2);

  docstructure::WaitCursor wait;
  // From here to the end there is no return: the two meshes, the undo step and the waiting window
  // are released or closed by the last lines, which an early exit would skip.
  MxPstMesh* target =
      BuildMappingSurfaceMesh(*this, p[0], p[1], &context.enclosingRadius, surfaceAccuracy, stitch);
  context.surfaceMesh = target;

  CUndoStack* undo = GetUndoStack();
  undo->BeginStep(conical ? kLabelConical : kLabelCylindrical);
  WaitingDlgOpen(AfxGetMainWnd(), FALSE);
  WaitingDlgSetTitle(kTitles[conical ? 1 : 0], kPictures[conical ? 1 : 0]);

  MxPstMesh* art = MxPstMesh::CreateMesh();
  {
    CExportWriter writer(102);
    // The finer of the two precisions wins; without a main frame that is the curve accuracy.
    writer.SetPrecision(std::min(curveAccuracy, ExportPrecision(curveAccuracy)));
    writer.SetMesh(art);
    for (POSITION pos = artwork.GetHeadPosition(); pos;) static_cast<CObDrafta*>(artwork.GetNext(pos))->Export(writer);
  }
  Progress progress;
  progress.total = std::max(1L, art->GetNbEdge());
  // The callback list belongs to the class and outlives this run, while progress is a local
  // variable, so the pair must be removed before the function returns or a dangling pointer stays
  // behind.
  MxAlgProject::CblProject.Add(MappingProgress, &progress);
  MxAlgProject().Transform(*art, curveAccuracy / 2, MappingProjectPoint, &context);
  MxAlgProject::CblProject.Remove(MappingProgress, &progress);

  auto* curve = new CCourbe;
  MeshToCurves(*art, *curve, dialog.m_bezier ? curveAccuracy : 0.0);
  curve->SetFlags(1);
  CZone* group = docstructure::Wrap(curve);
  group->SetParent(layer);
  group->SetFlags(1);
  group->UpdateBox();
  undo->AddAppend(layer, group);
  // The mapped artwork goes; the markers and surfaces it was mapped with stay.
  for (CObDrafta* object : selection->OldestFirst()) {
    // An object is judged by its whole tree: a group that holds a marker or a surface stays
    // entire, artwork included.
    if (HoldsMarkerOrSurface(object)) continue;
    CObDrafta* parent = object->GetParent();
    undo->AddRemove(parent ? parent : layer, object);
  }
  undo->EndStep(0);
  WaitingDlgClose();
  MxPstMesh::DestroyMesh(art);
  MxPstMesh::DestroyMesh(target);
}

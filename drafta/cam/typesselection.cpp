// The selection rules of the toolpath types and the projection height sources.
#include "cam/typesselection.h"

#include "afx/collections.h"
#include "alg/mxalginfo.h"
#include "alg/mxalgrayfire.h"
#include "alg/mxalgstitch.h"
#include "cam/typesstrings.h"
#include "curves/exportwriter.h"
#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "mxpstmesh.h"
#include "objects/obdrafta.h"
#include "objects/travail.h"
#include "records/pcrkinds.h"
#include "relief/object/vbitmap.h"
#include "relief/grid/zmvectoriel.h"
#include "shell/selectionlist.h"
#include "ui/msgbox.h"

namespace {

// The one set of height sources that the relief and mesh functions below share. The height map is
// borrowed: it points into a relief object, so the source has to be replaced or cleared before
// that relief goes. The mesh is owned here, created by BuildMesh and destroyed by
// FreeProjectionMesh. The two heights are where the vertical rays of MeshHeightAt start.
struct HeightSources {
  ZmVectoriel* heightMap = nullptr;
  MxPstMesh* mesh = nullptr;
  double zBelow = 0;
  double zAbove = 0;
};

// There is a single instance for the whole program, not one for each document: setting a source
// for one document replaces that of another.
HeightSources& Sources() {
  static HeightSources sources;
  return sources;
}

bool SelectionEmpty(CDraftaDoc* doc) {
  CSelectionList* selection = doc ? doc->GetSelection() : nullptr;
  return !selection || selection->IsEmpty();
}

// Exports the surfaces into a new mesh and makes it the current one.
void BuildMesh(CObList& surfaces, double precision, bool stitch) {
  docstructure::WaitCursor wait;  // while the mesh is built
  // Destroys the former mesh, so a pointer taken earlier from GetProjectionMesh must not be used
  // after a build.
  FreeProjectionMesh();
  MxPstMesh* mesh = MxPstMesh::CreateMesh();
  {
    // The inner block ends the writer's life before the mesh is stitched and measured.
    CExportWriter writer(102);
    writer.SetPrecision(precision);
    writer.SetMesh(mesh);
    for (POSITION pos = surfaces.GetHeadPosition(); pos;)
      static_cast<CObDrafta*>(surfaces.GetNext(pos))->Export(writer);
  }
  // The stitching tolerance follows the export precision: 0.01 gives 0.02.
  if (stitch) MxAlgStitch().StitchFace(*mesh, 2 * precision);
  HeightSources& s = Sources();
  s.mesh = mesh;
  s.zBelow = s.zAbove = 0;
  if (mesh->GetNbVertex() > 0) {
    GxVector3 low, high;
    MxAlgInfo().GetBBox(*mesh, low, high);
    // The rays start just outside the box, not on a surface: a mesh from 0 to 0.05 gives -0.001
    // and 0.051. A mesh without vertices keeps 0 for both.
    s.zBelow = low[2] - 0.001;
    s.zAbove = high[2] + 0.001;
  }
}

}  // namespace

// Counts what the selection holds or, when nothing is selected, what the whole document holds.
// Only the first case clears noSelection, so a reader of the counts can tell which of the two they
// describe. Without a document or its root object the census comes back as constructed.
SelectionCensus TakeSelectionCensus(CDraftaDoc* doc) {
  SelectionCensus census;
  CObList found;
  CSelectionList* selection = doc ? doc->GetSelection() : nullptr;
  if (selection && !selection->IsEmpty()) {
    census.noSelection = false;
    census.markers = selection->GetMarkers(found);
    census.images = selection->GetImages(found);
    census.reliefs = selection->GetReliefs(found);
    selection->CountContours(census.openContours, census.closedContours);
    return census;
  }
  CTravail* root = doc ? doc->GetTravail() : nullptr;
  if (!root) return census;
  const auto count = [&](void (CObDrafta::*collect)(CObList&)) {
    // The list is shared by the three calls and emptied each time, so that each count covers one
    // kind of object.
    found.RemoveAll();
    (root->*collect)(found);
    return static_cast<int>(found.GetCount());
  };
  census.markers = count(&CObDrafta::CollectMarkers);
  census.images = count(&CObDrafta::CollectImages);
  census.reliefs = count(&CObDrafta::CollectReliefs);
  ContourCounts contours;
  root->CountContours(contours);
  census.closedContours = contours.closed;
  census.openContours = contours.open;
  return census;
}

// Two tests in turn: whether the kind may go without a selection, then whether the counts suit it.
// With nothing selected the counts are the document's, so a document full of curves still fails
// the first test for a kind that needs a selection.
bool IsTypeComputable(int kind, const SelectionCensus& c) {
  // The relief commands leave the relief they edit unselected: with nothing selected the relief
  // kinds machine the document's relief (ReliefToMachine).
  if (c.noSelection && !IsPathCanBeCreateWithoutSelection(kind) && !IsPathUsedRelivo(kind)) return false;
  return IsPathCanBeCreate(kind, c.markers, c.images, c.reliefs, c.closedContours, c.openContours);
}

// Returns an empty text when the type can be made, otherwise the first reason that applies. The
// order of the tests therefore decides which hint the user sees.
std::string TypeNeeds(int kind, const SelectionCensus& c) {
  if (IsTypeComputable(kind, c)) return std::string();
  // The plug-in's rule asked again with the census changed by one thing: what the user can give.
  const auto canWith = [kind](SelectionCensus t) {
    return IsPathCanBeCreate(kind, t.markers, t.images, t.reliefs, t.closedContours, t.openContours);
  };
  SelectionCensus t = c;
  if (IsPathUsedRelivo(kind) && c.reliefs == 0)
    return "needs a relief: make one from a picture with Surfaces > Relief > Relivo tools (outside the CAM module), "
           "or select one";
  // canWith leaves out the selection test, so success with the unchanged census means that the
  // document's objects would do and only selecting them is missing.
  if (c.noSelection && canWith(c)) return "needs a selection: select the objects to machine";
  // Each trial starts again from the real census, so changes do not add up. With 1 picture and no
  // curves, the first trial has 1 picture and 1 closed curve, the next 1 picture and 1 open curve,
  // and the one after that neither picture nor curve.
  t = c, t.closedContours += 1;
  if (canWith(t)) return "needs closed curves: select the closed curves to machine";
  t = c, t.openContours += 1;
  if (canWith(t)) return "needs curves: select the curves to machine";
  t = c, t.images = 0;
  if (canWith(t)) return "does not machine pictures: select curves without the picture";
  t = c, t.reliefs = 0;
  if (canWith(t)) return "does not machine reliefs: select curves without the relief";
  t = c, t.images = 0, t.reliefs = 0, t.closedContours += 1;
  if (canWith(t)) return "needs curves without pictures or reliefs: select the curves to machine";
  return "cannot be made of what is selected";
}

// Looks at the selection only; of several selected reliefs the first in the list is taken.
CVbitmap* GetOneRilvan(CDraftaDoc* doc) {
  if (SelectionEmpty(doc)) return nullptr;
  CObList reliefs;
  if (doc->GetSelection()->GetReliefs(reliefs) <= 0) return nullptr;
  return static_cast<CVbitmap*>(reliefs.GetHead());
}

// The document's own relief stands in only for a relief kind with nothing selected. In the other
// cases the selection decides, so a kind that does not use reliefs gets null when nothing is
// selected.
CVbitmap* ReliefToMachine(CDraftaDoc* doc, int kind) {
  if (!doc) return nullptr;
  if (!SelectionEmpty(doc) || !IsPathUsedRelivo(kind)) return GetOneRilvan(doc);
  CTravail* root = doc->GetTravail();
  if (!root) return nullptr;
  CObList reliefs;
  root->CollectReliefs(reliefs);
  if (reliefs.IsEmpty()) return nullptr;
  CVbitmap* edited = doc->GetEditedRelief();
  // The edited relief is preferred only while it is among those collected from the document;
  // otherwise the first one collected is taken.
  if (edited && reliefs.Find(edited)) return edited;
  return static_cast<CVbitmap*>(reliefs.GetHead());
}

// A selection settles the mode without a question, surfaces going before reliefs. With nothing
// selected, only the first layer is looked at and the user is asked.
int GetProjectionMode(CDraftaDoc* doc, int kind) {
  if (!doc) return kProjectNone;
  CObList found;
  if (!SelectionEmpty(doc)) {
    if (doc->GetSelection()->GetSurfaces(found) > 0) return kProjectOnSurfaces;
    if (GetOneRilvan(doc) && !IsPathUsedRelivo(kind)) return kProjectOnRelief;
    return kProjectNone;
  }
  // A relief kind machines the relief itself: nothing to project onto, nothing to ask.
  if (IsPathUsedRelivo(kind)) return kProjectNone;
  CTravail* root = doc->GetTravail();
  CObDrafta* layer = root && root->GetChildCount() > 0 ? root->GetChild(0) : nullptr;
  if (!layer) return kProjectNone;
  layer->CollectSurfaces(found);
  if (!found.IsEmpty()) {
    const std::string question =
        TypesString(kIdsProjectOnSurfaces, "Make projection of each layer with surfaces of first layer ?");
    // Answering no ends here: reliefs in the same layer are not offered after surfaces were
    // declined.
    return AfxMessageBox(question, MB_YESNO) == IDYES ? kProjectOnSurfaces : kProjectNone;
  }
  layer->CollectReliefs(found);
  if (found.IsEmpty()) return kProjectNone;
  const std::string question =
      TypesString(kIdsProjectOnRelief, "Make projection of each layer with Relivo of first layer ?");
  return AfxMessageBox(question, MB_YESNO) == IDYES ? kProjectOnRelief : kProjectNone;
}

// Keeps the address of the relief's own map, not a copy; null clears the source.
void SetReliefSource(CVbitmap* relief) { Sources().heightMap = relief ? &relief->GetZMap() : nullptr; }

// Null or an object without reliefs clears the source, so the one set before does not linger.
void SetReliefSourceFromObject(CObDrafta* object) {
  CObList reliefs;
  if (object) object->CollectReliefs(reliefs);
  SetReliefSource(reliefs.IsEmpty() ? nullptr : static_cast<CVbitmap*>(reliefs.GetHead()));
}

ZmVectoriel* GetReliefSource() { return Sources().heightMap; }

// Gives the relief's height at x, y, and false without touching the outputs when there is none.
// The position is passed on as a fraction of the extent: origin 10, extent 20 and x 15 give 0.25.
// Points on the border count as inside.
bool ReliefHeightAt(void*, double x, double y, double* outX, double* outY, double* outZ, bool) {
  ZmVectoriel* map = Sources().heightMap;
  if (!map) return false;
  const double dx = x - map->GetOriginX(), dy = y - map->GetOriginY();
  const double ex = map->GetExtentX(), ey = map->GetExtentY();
  // A map without extent has no position to normalise: no height anywhere.
  if (!(ex > 0) || !(ey > 0)) return false;
  if (!(dx >= 0 && dy >= 0 && dx <= ex && dy <= ey)) return false;  // NaN included
  const float z = static_cast<float>(ZmVectoriel::GetZAtNormalized(*map, dx / ex, dy / ey));
  if (z == ZmVectoriel::kEmpty) return false;
  if (outX) *outX = x;
  if (outY) *outY = y;
  if (outZ) *outZ = z;
  return true;
}

// Without selected surfaces the result is an empty mesh, not a null one, and it still replaces the
// former mesh.
void BuildSelectionMesh(CDraftaDoc* doc, double precision, bool stitch) {
  CObList surfaces;
  if (CSelectionList* selection = doc ? doc->GetSelection() : nullptr) selection->GetSurfaces(surfaces);
  BuildMesh(surfaces, precision, stitch);
}

void BuildObjectMesh(CObDrafta* object, double precision, bool stitch) {
  CObList surfaces;
  if (object) object->CollectSurfaces(surfaces);
  BuildMesh(surfaces, precision, stitch);
}

void FreeProjectionMesh() {
  MxPstMesh::DestroyMesh(Sources().mesh);
  // Cleared so that MeshHeightAt reports no height and the next build does not destroy the same
  // mesh again.
  Sources().mesh = nullptr;
}

MxPstMesh* GetProjectionMesh() { return Sources().mesh; }
double GetProjectionZBelow() { return Sources().zBelow; }
double GetProjectionZAbove() { return Sources().zAbove; }

bool MeshHeightAt(void*, double x, double y, double* outX, double* outY, double* outZ, bool fromAbove) {
  const HeightSources& s = Sources();
  if (!s.mesh) return false;
  MxAlgRayFire::Ray ray;
  // The ray is vertical and starts outside the mesh on the chosen side: from zAbove it runs down,
  // from zBelow up.
  ray.origin = GxVector3(x, y, fromAbove ? s.zAbove : s.zBelow);
  ray.direction = GxVector3(0, 0, fromAbove ? -1 : 1);
  MxAlgRayFire::Solution hit;
  MxAlgRayFire().Compute(*s.mesh, ray, hit);
  if (!hit.found) return false;
  if (outX) *outX = hit.point[0];
  if (outY) *outY = hit.point[1];
  if (outZ) *outZ = hit.point[2];
  return true;
}

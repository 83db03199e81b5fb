// Relief combining, laying and warping: surfaces, meshes and reliefs resampled onto the edited
// relief's grid, reliefs laid onto it, a relief warped into the area of four curves.
#include "reliefcombine.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "alg/mxalgstitch.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/exportwriter.h"
#include "document/docgeometry.h"
#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "mxpstmesh.h"
#include "relief/compute/zmgeometry.h"
#include "relief/dialogs/combinationdlgs.h"
#include "relief/dialogs/relieflayingdlg.h"
#include "relief/grid/zmlaying.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"
#include "reliefmode.h"
#include "shell/paramblock.h"
#include "shell/selectionlist.h"
#include "ui/cmdui.h"
#include "ui/msgbox.h"
#include "commands/warpinggriddlg.h"

using namespace reliefcmd;

namespace {

constexpr UINT kLabelSurfaceMapping = 16309;  // ": Surface mapping"
constexpr UINT kLabelLay = 16310;             // ": Lay"
constexpr UINT kLabelWarp = 16311;            // ": Warp Relivo"
constexpr char kNoReliefSelected[] = "No Relivo selected !";
constexpr char kWrongCurveCount[] = "Not the good number of curves !!";
constexpr char kCurveEndsMeet[] = "Beginning and end of curves must be different !";
// Parameter block slots: the laying mode, and the warping grid's counts stored plus one (so that
// the block's zero start reads as the start value 50).
constexpr size_t kSlotLayingMode = 67040;
constexpr size_t kSlotWarpColumns = 67044;
constexpr size_t kSlotWarpRows = 67048;
constexpr int kStartWarpCount = 50;
// A warped grid of more nodes a side than this would only cost memory.
constexpr int kMaxWarpCount = 4000;

// An untouched slot holds 0 and gives 50, while a stored 51 also gives 50 and a stored 201 gives
// 200.
int RememberedWarpCount(size_t slot) {
  const int stored = g_ParameterBlock.GetInt(slot);
  return stored == 0 ? kStartWarpCount : stored - 1;
}

// The combination dialog with the shared mode and switch; false on Cancel. OK remembers both.
bool AskCombination(int& mode, bool& definedOnly) {
  CCombinationModeDlg dlg;
  dlg.m_mode = CombinationMode();
  dlg.m_restrict = DefinedAreaOnly() ? 1 : 0;
  if (dlg.DoModal() != IDOK) return false;
  SetCombinationMode(dlg.m_mode);
  SetDefinedAreaOnly(dlg.m_restrict != 0);
  // Both values are read back from the shared settings, so the caller works with what the setters
  // kept rather than with the raw dialog fields.
  mode = CombinationMode();
  definedOnly = DefinedAreaOnly();
  return true;
}

// The smaller node step of the relief's box over its counts.
double ReliefCell(CVbitmap& relief) {
  relief.UpdateBox();
  const CCube3D& box = *relief.GetBoxPtr();
  const double w = box.GetMax().x - box.GetMin().x, h = box.GetMax().y - box.GetMin().y;
  // A box of 0.1 by 0.05 over 200 x 50 nodes gives min(0.0005, 0.001) = 0.0005. The commands
  // derive their tolerances from this, so the finer direction decides the precision.
  return std::min(w / relief.GetNbX(), h / relief.GetNbY());
}

// The progress window of the warp, reached from the relief library's progress callback.
ReliefProgress* g_warpProgress = nullptr;
// The callback is a plain function and cannot carry a progress object, hence the global pointer.
// The fraction is scaled to the total of 1000000 that OnWarpingGrid gives its progress window:
// 0.25 becomes step 250000.
void WarpProgressStep(int, double fraction) {
  if (g_warpProgress) g_warpProgress->Step(static_cast<long long>(fraction * 1e6));
}

// At least one object selected, and the first child of each is a relief.
bool EverySelectedFirstChildIsRelief(CDraftaDoc& doc) {
  const std::vector<CObDrafta*> picked = SelectionOldestFirst(doc);
  for (CObDrafta* object : picked) {
    CObDrafta* first = object->GetChildCount() > 0 ? object->GetChild(0) : nullptr;
    if (!first || !first->IsKindOf(RUNTIME_CLASS(CVbitmap))) return false;
  }
  // An empty selection passes the loop without a refusal, so it has to be turned down here.
  return !picked.empty();
}

}  // namespace

namespace reliefcmd {

bool FillReliefTriangles(CVbitmap& into, const CVbitmap& from, ReliefProgress* progress) {
  const int count = from.GetTriangleCount();
  for (int k = 0; k < count; ++k) {
    if (progress && !progress->Step(k)) return false;
    GxVector3 a, b, c;
    // A triangle that GetTriangle refuses is skipped but still counts as a progress step, since
    // the total was built from GetTriangleCount.
    if (from.GetTriangle(k, a, b, c)) into.FillTriangle(a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]);
  }
  return true;
}

bool FillMeshTriangles(CVbitmap& into, const MxPstMesh& mesh, ReliefProgress* progress) {
  long k = 0;
  for (MxPstMesh::FaceIter it = mesh.GetIterFace(); !it.End(); ++it, ++k) {
    if (progress && !progress->Step(k)) return false;
    MxPstMesh::vertex* v[3];
    mesh.GetFaceVertex(*it, v);
    GxVector3 p[3];
    // The face yields vertex handles only; their coordinates are fetched from the mesh before the
    // triangle can be filled.
    for (int i = 0; i < 3; ++i) mesh.GetVertexCoo(v[i], p[i]);
    into.FillTriangle(p[0][0], p[0][1], p[0][2], p[1][0], p[1][1], p[1][2], p[2][0], p[2][1], p[2][2]);
  }
  return true;
}

// The grid dialog raises low counts itself but sets no upper limit, so 9000 typed there is cut to
// 4000 here.
int WarpCount(int typed) { return std::clamp(typed, 2, kMaxWarpCount); }

}  // namespace reliefcmd

void CDraftaDoc::OnCombineSurfaces() {
  CVbitmap* edited = GetEditedRelief();
  if (!edited) return;
  // Shift is read before the dialog opens, so what counts is whether it was held when the command
  // started, not when OK was pressed.
  const bool stitch = (CommandKeyState() & kKeyShift) != 0;
  std::unique_ptr<CVbitmap> clone = CloneEdited(*this);
  if (!clone) return;
  // The clone provides a grid laid out like the edited relief's. It is emptied so that only the
  // resampled triangles reach the combination, not the old heights.
  clone->Erase();
  // A quarter of a cell: with cells of 0.0004 the surfaces are exported at 0.0001, and the
  // stitching below uses twice that, 0.0002.
  const double tolerance = ReliefCell(*edited) / 4.0;
  int mode = 0;
  bool definedOnly = false;
  if (!AskCombination(mode, definedOnly)) return;
  docstructure::WaitCursor wait;
  CSelectionList* selection = GetSelection();
  CObList surfaces, reliefs, curves;
  selection->GetSurfaces(surfaces);
  selection->GetReliefs(reliefs);
  selection->GetCurves(curves);
  long long total = 0;
  // The mesh comes from CreateMesh and must go back through DestroyMesh. The deleter does this on
  // the early returns too, and the pointer stays null when no surface is selected.
  std::unique_ptr<MxPstMesh, void (*)(MxPstMesh*)> mesh(nullptr, [](MxPstMesh* m) { MxPstMesh::DestroyMesh(m); });
  if (surfaces.GetCount() > 0) {
    mesh.reset(MxPstMesh::CreateMesh());
    {
      // The writer lives in its own block, so it is gone before the mesh it fills is stitched and
      // its faces are counted.
      CExportWriter writer(102);
      writer.SetPrecision(tolerance);
      writer.SetMesh(mesh.get());
      for (POSITION pos = surfaces.GetHeadPosition(); pos;) static_cast<CObDrafta*>(surfaces.GetNext(pos))->Export(writer);
    }
    if (stitch) MxAlgStitch().StitchFace(*mesh, 2 * tolerance);
    total += mesh->GetNbFace();
  }
  for (POSITION pos = reliefs.GetHeadPosition(); pos;)
    total += static_cast<CVbitmap*>(reliefs.GetNext(pos))->GetTriangleCount();
  {
    // Mesh and reliefs are filled into the same clone. As filling only raises a node, the highest
    // one wins where they overlap, whatever the order. A stop returns before anything is
    // committed, so the edited relief keeps its heights.
    ReliefProgress progress(total);
    if (mesh && !FillMeshTriangles(*clone, *mesh, &progress)) return;
    for (POSITION pos = reliefs.GetHeadPosition(); pos;)
      if (!FillReliefTriangles(*clone, *static_cast<CVbitmap*>(reliefs.GetNext(pos)), &progress)) return;
  }
  std::unique_ptr<CVbitmap> result = CombineIntoEdited(*this, *clone, mode, definedOnly, &curves);
  CommitEditedRelief(*this, std::move(result), kLabelSurfaceMapping);
}

void CDraftaDoc::OnReliefLay() {
  CVbitmap* edited = GetEditedRelief();
  if (!edited) return;
  CReliefLayingDlg dlg;
  // The clamp keeps a stored value outside the three modes from reaching the dialog: 5 opens it at
  // mode 2.
  dlg.m_mode = std::clamp(g_ParameterBlock.GetInt(kSlotLayingMode), 0, 2);
  if (dlg.DoModal() != IDOK) return;
  g_ParameterBlock.SetInt(kSlotLayingMode, dlg.m_mode);
  docstructure::WaitCursor wait;
  std::unique_ptr<CVbitmap> clone = CloneEdited(*this);
  if (!clone) return;
  CObList reliefs;
  GetSelection()->GetReliefs(reliefs);
  bool laid = false;
  for (POSITION pos = reliefs.GetHeadPosition(); pos;) {
    auto* relief = static_cast<CVbitmap*>(reliefs.GetNext(pos));
    // The edited relief may itself be among the selected ones and is not laid onto itself. The
    // others are laid one after another onto the same clone, so each meets the result of those
    // before it. If none takes effect, the clone is dropped and no undo step is made.
    if (relief != edited && ZmLay(clone->GetZMap(), relief->GetZMap(), dlg.m_mode)) laid = true;
  }
  if (laid) CommitEditedRelief(*this, std::move(clone), kLabelLay);
}

void CDraftaDoc::OnWarpingGrid() {
  CVbitmap* edited = GetEditedRelief();
  if (!edited) return;
  CObList reliefs;
  if (GetSelection()->GetReliefs(reliefs) == 0) {
    AfxMessageBox(kNoReliefSelected);
    return;
  }
  auto* source = static_cast<CVbitmap*>(reliefs.GetHead());  // the relief of the object selected first
  int mode = 0;
  bool definedOnly = false;
  if (!AskCombination(mode, definedOnly)) return;
  CWarpingGridDlg grid;
  grid.m_columns = RememberedWarpCount(kSlotWarpColumns);
  grid.m_rows = RememberedWarpCount(kSlotWarpRows);
  if (grid.DoModal() != IDOK) return;
  const int a = WarpCount(grid.m_columns), b = WarpCount(grid.m_rows);
  // The limited counts are stored, not the typed ones. As the least count is 2, a written slot
  // holds at least 3 and cannot be confused with the untouched 0.
  g_ParameterBlock.SetInt(kSlotWarpColumns, a + 1);
  g_ParameterBlock.SetInt(kSlotWarpRows, b + 1);

  // The contours in the order the user selected their curves, and the curve selected last.
  std::vector<CContour*> contours;
  // This follows the last object that yielded contours, so objects without any, such as a selected
  // relief, do not displace it.
  CObDrafta* lastCurve = nullptr;
  for (CObDrafta* object : SelectionOldestFirst(*this)) {
    CObList found;
    object->CollectContours(found);
    if (found.GetCount() > 0) lastCurve = object;
    std::vector<CContour*> own;
    for (POSITION pos = found.GetHeadPosition(); pos;)
      if (auto* c = dynamic_cast<CContour*>(found.GetNext(pos))) own.push_back(c);
    // Within one object the collected contours are taken back to front: c0, c1, c2 are appended as
    // c2, c1, c0. The order matters because the first four entries become the sides of the warp.
    contours.insert(contours.end(), own.rbegin(), own.rend());
  }
  if (contours.empty()) return;
  if (contours.size() <= 3) {
    AfxMessageBox(kWrongCurveCount);
    return;
  }
  CObList mask;
  // With five or more contours the last curve can limit the result, provided all its contours are
  // closed. With exactly four, each is needed as a side and the mask stays empty. The loop cannot
  // pass on an empty list, since lastCurve is set only for an object with contours.
  if (contours.size() >= 5 && lastCurve) {
    CObList own;
    lastCurve->CollectContours(own);
    bool closed = true;
    for (POSITION pos = own.GetHeadPosition(); pos;) closed = closed && static_cast<CContour*>(own.GetNext(pos))->IsClosed();
    if (closed) mask.AddTail(lastCurve);
  }
  // The sides are followed to a twentieth of a cell, finer than the quarter cell used for
  // surfaces.
  const double tolerance = ReliefCell(*edited) / 20.0;
  std::vector<GxVector3> sides[4];
  for (int s = 0; s < 4; ++s) {
    sides[s] = ContourPolyline(*contours[s], tolerance);
    // A side needs two distinct ends to span the area, so a closed contour or one that gives fewer
    // than two points ends the command before anything is cloned.
    if (sides[s].size() < 2 || sides[s].front() == sides[s].back()) {
      AfxMessageBox(kCurveEndsMeet);
      return;
    }
  }
  std::unique_ptr<CVbitmap> clone = CloneEdited(*this);
  if (!clone) return;
  clone->Erase();
  {
    ReliefProgress progress(1000000);
    // The pointer is set only around the warp and cleared before the progress object goes out of
    // scope; otherwise a later callback would reach a destroyed object.
    g_warpProgress = &progress;
    ZmWarpByCurves(&clone->GetZMap(), &source->GetZMap(), int(sides[0].size()), sides[0].data(), int(sides[1].size()),
                   sides[1].data(), int(sides[2].size()), sides[2].data(), int(sides[3].size()), sides[3].data(), a, b,
                   WarpProgressStep);
    g_warpProgress = nullptr;
    // The callback returns nothing to the warp, so a stop is noticed only here, once the warp has
    // returned; the clone is then dropped.
    if (progress.Stopped()) return;
  }
  clone->SetFlags(1);
  clone->UpdateBox();
  std::unique_ptr<CVbitmap> result = CombineIntoEdited(*this, *clone, mode, definedOnly, &mask);
  CommitEditedRelief(*this, std::move(result), kLabelWarp);
}

void CDraftaDoc::MapReliefCombineCommands() {
  // Only laying requires a relief as the first child of each selected object. The warp can be
  // started without one, which is why OnWarpingGrid checks for a selected relief itself.
  const ReliefCommandEntry commands[] = {
      {ID_COMBINE_SURFACES, &CDraftaDoc::OnCombineSurfaces, ReliefSelectionNotEmpty},
      {ID_LAY, &CDraftaDoc::OnReliefLay, EverySelectedFirstChildIsRelief},
      {ID_WARPING_GRID, &CDraftaDoc::OnWarpingGrid, ReliefSelectionNotEmpty},
  };
  MapReliefCommandTable(*this, commands, std::size(commands));
}

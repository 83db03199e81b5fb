// Relief editing mode (entering it, choosing the relief in edition, the relief viewer) and the
// frame the relief commands share.
#include "reliefmode.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/docgeometry.h"
#include "document/docservices.h"
#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "geomclasses/vect.h"
#include "gx/gx.h"
#include "imagelib/bmp.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "photra/bmpedit.h"
#include "relief/dialogs/createreliefdlg.h"
#include "relief/dialogs/tonavelcurvedlg.h"
#include "relief/object/reliefshading.h"
#include "relief/object/vbitmap.h"
#include "shell/draftaapi.h"
#include "shell/draftaapicurrent.h"
#include "shell/draftaapp.h"
#include "shell/paramblock.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "shell/unitvalues.h"
#include "shell/waitingdlg.h"
#include "ui/cmdui.h"
#include "ui/msgbox.h"
#include "win/dynlib.h"

namespace reliefcmd {

namespace {

// Brings a document into relief editing and holds the steps that relief commands share. A command
// computes into a clone or an empty grid of the edited relief, may merge it through
// CombineIntoEdited, and hands the result to CommitEditedRelief, which swaps it in under one undo
// step. Entering the mode takes the selected relief or makes one from an image, an image with a
// curve, or a box, and appends a new one as a group before the mode is switched. Grid step,
// combination mode and defined-area switch live in the parameter block, so they carry over from
// one command to the next.
constexpr int kReliefDefaultTool = 5;
// Parameter block slots of the relief frame: the grid step (0 reads as the start value), the
// combination mode and the defined-area switch.
constexpr size_t kSlotGridStep = 67000;
constexpr size_t kSlotCombinationMode = 67008;
constexpr size_t kSlotDefinedAreaOnly = 67012;
constexpr double kStartGridStep = 0.0001;
// A new relief made without asking stays below this many nodes.
constexpr double kReliefNodesWithoutDialog = 250000.0;
constexpr double kEmptySelectionSide = 0.05;
constexpr int kCurveTableSize = 255;
constexpr char kPhotoPluginException[] = "PHOTRA.DLL Exception.";

// Null gives false, so the result of OnlyChild can be passed without a check.
bool IsReliefObject(CObDrafta* object) { return object && object->IsKindOf(RUNTIME_CLASS(CVbitmap)); }
bool IsImageObject(CObDrafta* object) { return object && object->IsKindOf(RUNTIME_CLASS(CImage)); }

}  // namespace

bool ReliefCommandEnabled(CDraftaDoc& doc) {
  return doc.GetMode() == kModeRelief && doc.IsCurrentLayerEditable() && doc.GetEditedRelief() != nullptr;
}

double GridStep() {
  const double step = g_ParameterBlock.GetDouble(kSlotGridStep);
  // A negative, infinite or NaN value also reads as the start value, so callers can divide by the
  // result.
  return step > 0.0 && std::isfinite(step) ? step : kStartGridStep;
}
void SetGridStep(double step) {
  if (step > 0.0 && std::isfinite(step)) g_ParameterBlock.SetDouble(kSlotGridStep, step);
}

int CombinationMode() {
  const int mode = g_ParameterBlock.GetInt(kSlotCombinationMode);
  // The range 0 to 5 matches the switch in CombineIntoEdited; a further mode needs this check, the
  // one in SetCombinationMode and a case there.
  return mode >= 0 && mode <= 5 ? mode : 0;
}
void SetCombinationMode(int mode) {
  if (mode >= 0 && mode <= 5) g_ParameterBlock.SetInt(kSlotCombinationMode, mode);
}
bool DefinedAreaOnly() { return g_ParameterBlock.GetInt(kSlotDefinedAreaOnly) != 0; }
void SetDefinedAreaOnly(bool on) {
  g_ParameterBlock.SetInt(kSlotDefinedAreaOnly, on ? 1 : 0);
  // The switch is held in two places, so a change must go through this function to keep them
  // equal.
  SetReliefDefinedAreaOnly(on ? 1 : 0);
}

void MapReliefCommandTable(CDraftaDoc& doc, const ReliefCommandEntry* entries, size_t count) {
  for (size_t k = 0; k < count; ++k) {
    // Copied, and its members captured by value, because the handlers outlive the table:
    // MapReliefFilterCommands passes a local array. The document is captured by reference and must
    // outlive its handlers.
    const ReliefCommandEntry e = entries[k];
    doc.MapCommand(e.id, [&doc, command = e.command] { (doc.*command)(); });
    doc.MapUpdate(e.id, [&doc, needs = e.alsoNeeds](CCmdUI* ui) {
      // alsoNeeds may be null, which leaves just the common condition; it is asked only after that
      // condition holds.
      ui->Enable(ReliefCommandEnabled(doc) && (!needs || needs(doc)));
    });
  }
}

bool ReliefSelectionNotEmpty(CDraftaDoc& doc) { return doc.GetSelectionCount() > 0; }

std::vector<CObDrafta*> SelectionOldestFirst(CDraftaDoc& doc) {
  CSelectionList* selection = doc.GetSelection();
  return selection ? selection->OldestFirst() : std::vector<CObDrafta*>();
}

CObDrafta* OnlyChild(CObDrafta* object) {
  // Exactly one child is required: an empty group and a group of two both give null.
  return object && object->GetChildCount() == 1 ? object->GetChild(0) : nullptr;
}

std::unique_ptr<CVbitmap> CloneEdited(CDraftaDoc& doc) {
  CVbitmap* edited = doc.GetEditedRelief();
  if (!edited) return nullptr;
  return std::unique_ptr<CVbitmap>(static_cast<CVbitmap*>(edited->Clone()));
}

std::unique_ptr<CVbitmap> EmptyOnGrid(const CVbitmap& relief) {
  auto out = std::make_unique<CVbitmap>();
  const CVbitmap& r = relief;
  const int nx = r.GetNbX(), ny = r.GetNbY();
  const double x0 = r.GetNodeX(0), y0 = r.GetNodeY(0);
  // The extent runs from the first node to the last, so it spans nx - 1 steps: 11 nodes one unit
  // apart are 10 wide.
  out->Set(x0, y0, r.GetNodeX(nx - 1) - x0, r.GetNodeY(ny - 1) - y0, nx, ny, nullptr);
  return out;
}

std::unique_ptr<CVbitmap> ShapeMask(CObList& shapes, CVbitmap& relief) {
  // Null here means no restriction: SmoothRelief takes it as its mask and then filters the whole
  // relief.
  if (shapes.GetCount() == 0) return nullptr;
  std::unique_ptr<Bmp1> pixels(RasterizeObjectMask(shapes, relief));
  if (!pixels) return nullptr;
  auto mask = EmptyOnGrid(relief);
  const int nx = mask->GetNbX(), ny = mask->GetNbY();
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i)
      if (pixels->GetPixel(i, j) == 0) mask->SetPixel(i, j, 0.0);
  mask->SetFlags(1);
  return mask;
}

std::unique_ptr<CVbitmap> ShapeMask(CObDrafta* shape, CVbitmap& relief) {
  CObList one;
  // A null shape leaves the list empty, and the result is then null as for no shapes.
  if (shape) one.AddTail(shape);
  return ShapeMask(one, relief);
}

// The edited relief is not changed; the result is a combined clone that the caller still has to
// commit. The computed relief is trimmed in place by the shapes and the defined area, so it cannot
// be used afterwards as if it were whole.
std::unique_ptr<CVbitmap> CombineIntoEdited(CDraftaDoc& doc, CVbitmap& computed, int mode, bool definedOnly,
                                            CObList* shapes) {
  CVbitmap* edited = doc.GetEditedRelief();
  if (!edited) return nullptr;
  const int nx = edited->GetNbX(), ny = edited->GetNbY();
  // Only the node counts are compared, so the caller must supply a grid with the same origin and
  // extent, as EmptyOnGrid does.
  if (computed.GetNbX() != nx || computed.GetNbY() != ny) return nullptr;
  if (shapes && shapes->GetCount() > 0) {
    if (auto mask = ShapeMask(*shapes, computed))
      for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i)
          if (mask->GetZ(i, j) == CVbitmap::kEmpty) computed.SetPixel(i, j, CVbitmap::kEmpty);
  }
  // Emptying these nodes beforehand keeps the computed relief from bringing heights to places
  // where the edited one has none.
  if (definedOnly)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        if (edited->GetZ(i, j) == CVbitmap::kEmpty) computed.SetPixel(i, j, CVbitmap::kEmpty);
  std::unique_ptr<CVbitmap> result(static_cast<CVbitmap*>(edited->Clone()));
  if (!result) return nullptr;
  // Mode 0 and any unlisted value copy.
  switch (mode) {
    case 1: result->CombineAdd(computed); break;
    case 2: result->CombineSubtract(computed); break;
    case 3: result->CombineMax(computed); break;
    case 4: result->CombineMin(computed); break;
    case 5: result->CombineMean(computed); break;
    default: result->CombineCopy(computed); break;
  }
  result->SetFlags(1);
  return result;
}

// Entry k is taken at u = k / n, so the end of the curve itself is not sampled: with 255 entries
// the last lies at 254/255. On false the table is not written.
bool SampleContourAsGraph(const CContour& contour, int n, float* table) {
  const int segments = contour.GetNbSegments();
  if (segments < 1 || n < 1 || !table) return false;
  // The contour walked finely enough that every table entry falls between two walked points.
  const int walk = std::max(64, 8 * n) * segments;
  std::vector<CVect3D> points(static_cast<size_t>(walk) + 1);
  for (int k = 0; k <= walk; ++k) {
    CVect4D p;
    contour.GetPointAt(static_cast<double>(segments) * k / walk, p);
    // Points come in homogeneous form and are divided by their weight; a zero weight counts as 1
    // to avoid dividing by zero.
    const double w = p.w != 0.0 ? p.w : 1.0;
    points[k] = CVect3D(p.x / w, p.y / w, 0.0);
  }
  const CVect3D start = points.front(), end = points.back();
  double spanX = end.x - start.x, spanY = end.y - start.y;
  // Spans keep their sign, so a curve drawn from right to left also runs from 0 to 1: from x = 10
  // to x = 0, the point x = 5 gives -5 / -10 = 0.5. A zero span becomes 1, which leaves
  // differences unscaled.
  if (spanX == 0.0) spanX = 1.0;
  if (spanY == 0.0) spanY = 1.0;
  // Read as a graph: u along x from 0 to 1, the value the height above the start over the span.
  size_t at = 0;
  // Since u only grows, the position in the walk never goes back and the points are passed once
  // for the whole table.
  for (int k = 0; k < n; ++k) {
    const double u = static_cast<double>(k) / n;
    while (at + 1 < points.size() && (points[at + 1].x - start.x) / spanX < u) ++at;
    const CVect3D& a = points[at];
    // At the last walked point b is the same point as a; ua then equals ub and the factor stays 0.
    const CVect3D& b = points[std::min(at + 1, points.size() - 1)];
    const double ua = (a.x - start.x) / spanX, ub = (b.x - start.x) / spanX;
    // With ua = 0.2, ub = 0.4 and u = 0.25 the factor is 0.25, a quarter of the way from a to b.
    // The clamp holds the result between the two points where the curve turns back in x.
    const double f = ub != ua ? std::clamp((u - ua) / (ub - ua), 0.0, 1.0) : 0.0;
    const double y = a.y + (b.y - a.y) * f;
    table[k] = static_cast<float>((y - start.y) / spanY);
  }
  return true;
}

std::vector<GxVector3> ContourPolyline(const CContour& contour, double step) {
  std::vector<GxVector3> out;
  const int segments = contour.GetNbSegments();
  for (int s = 0; s < segments; ++s) {
    const double length = contour.GetSegmentLength(s);
    // At least 8 steps for each segment, however short: length 5 with step 0.5 gives 10, length 1
    // with step 0.25 gives 8 instead of 4. The floor under step avoids a division by zero.
    const int steps = std::clamp(static_cast<int>(std::ceil(length / std::max(step, 1e-9))), 8, 100000);
    // Later segments skip their first point, which is the end of the one before. Two segments of 8
    // steps give 9 + 8 = 17 points.
    for (int k = s == 0 ? 0 : 1; k <= steps; ++k) {
      CVect4D p;
      contour.GetPointAt(s + static_cast<double>(k) / steps, p);
      const double w = p.w != 0.0 ? p.w : 1.0;
      out.emplace_back(p.x / w, p.y / w, p.z / w);
    }
  }
  return out;
}

// Takes ownership in every case: a result that cannot be placed is destroyed on return. A null
// result returns false without opening an undo step, so a builder's return value can be passed
// straight in.
bool CommitEditedRelief(CDraftaDoc& doc, std::unique_ptr<CVbitmap> result, UINT label) {
  CVbitmap* edited = doc.GetEditedRelief();
  CObDrafta* parent = edited ? edited->GetParent() : nullptr;
  if (!result || !parent) return false;
  result->SetFlags(1);
  result->UpdateBox();
  CUndoStack* undo = doc.GetUndoStack();
  undo->BeginStep(label);
  undo->AddReplace(parent, edited, result.release());
  undo->EndStep(0);
  return true;
}

// Callers find the relief again as child 0 of the returned group. Without a current layer the
// relief is destroyed and null returned.
CObDrafta* AppendReliefGroup(CDraftaDoc& doc, std::unique_ptr<CVbitmap> relief, UINT label) {
  CCalque* layer = doc.GetCurrentLayer();
  if (!relief || !layer) return nullptr;
  relief->SetFlags(1);
  relief->UpdateBox();
  CZone* group = docstructure::Wrap(relief.release());
  CUndoStack* undo = doc.GetUndoStack();
  undo->BeginStep(label);
  undo->AddAppend(layer, group);
  undo->EndStep(0);
  return group;
}

// A total of 0 or less becomes 1, since Show divides by it. The dialog stays open for the life of
// the object, so its scope should end with the computation.
ReliefProgress::ReliefProgress(long long total) : m_total(total > 0 ? total : 1) {
  WaitingDlgOpen(nullptr, TRUE);
  WaitingDlgSetTitle(DocString(kTitleReliefOperation, "Relivo operation"), kReliefOperationPicture);
}

ReliefProgress::~ReliefProgress() { WaitingDlgClose(); }

// Cheap enough for an inner loop: after Show(0) the counts 1 to 999 return at once and 1000 goes
// to the dialog. A cancel is therefore noticed only at the next Show.
bool ReliefProgress::Step(long long done) {
  if (m_stopped) return false;
  if (done < m_next) return true;
  return Show(done);
}

// Call this directly when the count is coarse, as SmoothRelief does with its passes. Once stopped
// it stays stopped, and each later call returns false.
bool ReliefProgress::Show(long long done) {
  if (m_stopped) return false;
  m_next = done + 1000;
  WaitingDlgSetProgress(static_cast<double>(done) / static_cast<double>(m_total));
  if (WaitingDlgIsCancelled()) m_stopped = true;
  return !m_stopped;
}

bool ReliefProgress::Stopped() const { return m_stopped; }

}  // namespace reliefcmd

using namespace reliefcmd;

namespace {

// Case 3 of entering relief mode: the image laid out as heights through the curve read as a graph.
std::unique_ptr<CVbitmap> ReliefOfImageThroughCurve(CImage& image, CCourbe& curve) {
  CContour* contour = curve.GetContour(0);
  if (!contour) return nullptr;
  float table[kCurveTableSize];
  if (!SampleContourAsGraph(*contour, kCurveTableSize, table)) return nullptr;
  double x1, y1, x2, y2, z;
  image.GetRect(x1, y1, x2, y2, z);
  const int nx = image.GetPixelWidth(), ny = image.GetPixelHeight();
  // One node is made for each pixel, so the count is checked before the grid is allocated.
  if (!IsReliefNodeCountAllowed(nx, ny)) return nullptr;
  auto relief = std::make_unique<CVbitmap>();
  // The rectangle's corners may come in either order; the minimum and the absolute difference give
  // a lower left origin and a positive extent.
  relief->Set(std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1), nx, ny, nullptr);
  relief->SetFromImageCurve(&image, nullptr, kCurveTableSize, table);
  return relief;
}

// A relief made from a picture is made in the plate, where a machine cuts it: the heights the
// dialog gave, from its Bottom to its Top, moved down so that its Top lies on the plate's working
// surface (white at the surface, darker greys deeper). Machines cut from the surface down: a relief
// standing on it would be machined in the air.
void PutIntoThePlate(CDraftaDoc& doc, CVbitmap& relief, double top) {
  CSupport* support = doc.GetTravail() ? doc.GetTravail()->GetSupport() : nullptr;
  // With the surface at 0 and a top of 3 the shift is -3: heights from 1 to 3 end up from -2 to 0.
  // Without a support the surface counts as 0.
  const double shift = (support ? support->GetSurfaceZ() : 0.0) - top;
  float* cells = VbitmapGetData(&relief);
  if (!cells || shift == 0.0) return;
  const size_t count = static_cast<size_t>(relief.GetNbX()) * static_cast<size_t>(relief.GetNbY());
  // Empty nodes are passed over because a shifted kEmpty would no longer compare equal to it and
  // would become a height.
  for (size_t k = 0; k < count; ++k)
    if (cells[k] != CVbitmap::kEmpty) cells[k] = static_cast<float>(cells[k] + shift);
  relief.SetFlags(1);
}

}  // namespace

// Each cancelled or failed branch returns before SetMode, so the document stays in its former
// mode. The branches that go on leave the relief to edit in the variable edited.
void CDraftaDoc::OnReliefTools() {
  CSelectionList& selection = *GetSelection();
  const std::vector<CObDrafta*> picked = selection.OldestFirst();
  CVbitmap* edited = nullptr;
  CObDrafta* only = picked.size() == 1 ? OnlyChild(picked[0]) : nullptr;
  if (IsReliefObject(only)) {
    edited = static_cast<CVbitmap*>(only);
  } else if (IsImageObject(only)) {
    std::unique_ptr<CVbitmap> made(TonavelCreateRelief(static_cast<CImage*>(only)));
    if (!made) return;
    // The top height and the combination mode are read back once TonavelCreateRelief has returned,
    // so these calls must stay behind it.
    PutIntoThePlate(*this, *made, TonavelTopHeight());
    SetCombinationMode(TonavelCombinationMode());
    Select(nullptr);
    CObDrafta* group = AppendReliefGroup(*this, std::move(made), kLabelNewRelief);
    if (!group) return;
    edited = static_cast<CVbitmap*>(group->GetChild(0));
  } else if (picked.size() == 2 && IsImageObject(OnlyChild(picked[0]))) {
    // The order of selection counts: the image must be picked first and the curve second. The
    // other way round, the last branch makes a new relief over the box of both.
    auto* curve = dynamic_cast<CCourbe*>(picked[1]->GetChildCount() > 0 ? picked[1]->GetChild(0) : nullptr);
    if (!curve || !curve->GetContour(0)) return;
    std::unique_ptr<CVbitmap> made;
    {
      docstructure::WaitCursor wait;
      made = ReliefOfImageThroughCurve(*static_cast<CImage*>(OnlyChild(picked[0])), *curve);
    }
    if (!made) return;
    Select(nullptr);
    CObDrafta* group = AppendReliefGroup(*this, std::move(made), kLabelNewRelief);
    if (!group) return;
    edited = static_cast<CVbitmap*>(group->GetChild(0));
  } else {
    selection.UpdateBox();
    const CCube3D& box = selection.GetBoxRef();
    const bool any = !picked.empty();
    const double xmin = any ? box.GetMin().x : 0.0, ymin = any ? box.GetMin().y : 0.0;
    const double w = any ? box.GetMax().x - xmin : kEmptySelectionSide;
    const double h = any ? box.GetMax().y - ymin : kEmptySelectionSide;
    double step = GridStep();
    const bool shift = (CommandKeyState() & kKeyShift) != 0;
    // At a step of 0.0001 a square of 0.04 needs about 400 x 400 = 160000 nodes and is made at
    // once; one of 0.06 needs about 360000 and asks. Shift or an empty selection also asks.
    const bool ask = !any || shift || (w / step) * (h / step) > kReliefNodesWithoutDialog;
    auto relief = std::make_unique<CVbitmap>();
    if (!SetUpNewRelief(*relief, any, xmin, ymin, w, h, ask, step)) return;
    // The step is stored only when the dialog was shown; the quick way uses the remembered step
    // and clears the selection instead.
    if (ask)
      SetGridStep(step);
    else
      Select(nullptr);
    CObDrafta* group = AppendReliefGroup(*this, std::move(relief), kLabelNewRelief);
    if (!group) return;
    edited = static_cast<CVbitmap*>(group->GetChild(0));
  }
  SetMode(kModeRelief);
  SetEditedRelief(edited);
  SetTool(kReliefDefaultTool);
  // VbitmapPutCur finds its target through the current document, so it has to be this one.
  SetCurrentDocument(this);
}

void CDraftaDoc::OnChangeEditedRelief() {
  // A pending relief goes before the selection; with neither, OnReliefTools picks or makes one.
  if (IsReliefPending() && GetPendingRelief()) {
    SetMode(kModeRelief);
    SetTool(kReliefDefaultTool);
    SetEditedRelief(GetPendingRelief());
    Select(nullptr);
    return;
  }
  CObList reliefs;
  if (GetSelection()->GetReliefs(reliefs) > 0) {
    // Each object adds its reliefs at the head, the newest selected first: the relief of the
    // object selected first ends at the head.
    SetEditedRelief(static_cast<CVbitmap*>(reliefs.GetHead()));
    Select(nullptr);
    return;
  }
  OnReliefTools();
}

void CDraftaDoc::OnReliefViewer() {
  CDraftaApp* app = GetDraftaApp();
  if (!app) return;
  // The module is kept in the application and loaded once; after a failed load the handle is still
  // null and the next call tries again.
  if (!app->m_hReliefModule) app->m_hReliefModule = LoadLibrary(kPhotraLibrary);
  if (!app->m_hReliefModule) return;
  auto create =
      reinterpret_cast<CreateRilvanViewerProc>(GetProcAddress(app->m_hReliefModule, kPhotraCreateViewerEntry));
  // One viewer at a time: a handle already set ends the command here, and the update handler greys
  // it out.
  if (!create || app->m_hReliefViewer) return;
  try {
    app->m_hReliefViewer =
        create(nullptr, DocString(kTitleReliefViewer, "Relivo Viewer"), &app->m_hReliefViewer, GetCurrentUnit());
  } catch (const std::exception&) {
    AfxMessageBox(kPhotoPluginException);
  } catch (CException* e) {
    // MFC exceptions are thrown as pointers and must be released with Delete, unlike the one
    // caught by reference above.
    e->Delete();
    AfxMessageBox(kPhotoPluginException);
  }
}

// Returns 1 when the record's heights are in the document, newly set or already there, and 0 when
// nothing could be done. The record must have the node counts of the edited relief.
int VbitmapPutCur(const CRilvanExt* record) {
  CDraftaDoc* doc = GetCurrentDocument();
  if (!record || !record->cells || !doc || record->nx < 1 || record->ny < 1) return 0;
  CVbitmap* edited = doc->GetEditedRelief();
  if (!edited || edited->GetNbX() != record->nx || edited->GetNbY() != record->ny) return 0;
  const size_t count = static_cast<size_t>(record->nx) * static_cast<size_t>(record->ny);
  const float* now = VbitmapGetData(edited);
  // Equal heights are answered without a commit, so unchanged data adds no undo step.
  if (now && std::equal(record->cells, record->cells + count, now)) return 1;
  std::unique_ptr<CVbitmap> result = CloneEdited(*doc);
  float* cells = result ? VbitmapGetData(result.get()) : nullptr;
  if (!cells) return 0;
  // The heights go into a clone because the commit replaces the object; writing into the edited
  // relief would leave undo nothing to return to.
  std::copy(record->cells, record->cells + count, cells);
  return CommitEditedRelief(*doc, std::move(result), kLabelReliefViewer) ? 1 : 0;
}

void CDraftaDoc::MapReliefModeCommands() {
  // These commands are mapped one by one because MapReliefCommandTable enables its entries only
  // when a relief is already in edition, and this one is a way to get there.
  MapCommand(ID_RELIEF_TOOLS, [this] { OnReliefTools(); });
  MapUpdate(ID_RELIEF_TOOLS, [this](CCmdUI* ui) {
    ui->Enable((GetMode() == kModeObjects || GetMode() == kModeRelief) && IsCurrentLayerEditable());
    ui->SetCheck(GetTool() == kReliefDefaultTool);
  });
  MapCommand(ID_CHANGE_EDITED_RELIEF, [this] { OnChangeEditedRelief(); });
  MapUpdate(ID_CHANGE_EDITED_RELIEF, [this](CCmdUI* ui) {
    const int mode = GetMode();
    // Point mode is accepted only with a pending relief, the case that OnChangeEditedRelief
    // handles first.
    const bool modeOk = mode == kModeObjects || mode == kModeRelief ||
                        (mode == kModePoints && IsReliefPending() && GetPendingRelief());
    ui->Enable(modeOk && IsCurrentLayerEditable());
  });
  MapCommand(ID_RELIEF_VIEWER, [this] { OnReliefViewer(); });
  MapUpdate(ID_RELIEF_VIEWER, [this](CCmdUI* ui) {
    const CDraftaApp* app = GetDraftaApp();
    ui->Enable(GetMode() == kModeRelief && !(app && app->m_hReliefViewer));
  });
}

// A new family of relief commands needs its mapping function called here.
void CDraftaDoc::MapReliefCommands() {
  MapReliefModeCommands();
  MapReliefFilterCommands();
  MapReliefCombineCommands();
  MapReliefPlaneCommands();
  MapReliefProjectionCommands();
  MapReliefApproximationCommands();
  MapReliefSectionCommands();
}

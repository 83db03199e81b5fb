/*
 * Serves a caller that builds drawing objects through CApiImpKx directly and collects them from
 * the clipboard. InitGate opens one build over a new work object with a first layer and returns
 * the interface; CloseGate writes what the layers hold as a clipboard block and takes the build
 * down. In between, DrawPAPI previews the work, while SetPoint3dLook and MakeCadranLight reach
 * built structures through the module-wide ingra::Build(). The work, the interface and the open
 * flag live in one static gate, so a second InitGate is refused until a CloseGate has succeeded.
 */
#include "ingragate.h"

#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "afx/exceptions.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/docfile.h"
#include "ingrastate.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/travail.h"
#include "shell/draftaapp.h"
#include "geomclasses/boite.h"
#include "objects/support.h"
#include "objects/zone.h"
#include "text/fonttable.h"
#include "ui/dc.h"
#include "view/d3tod2.h"
#include "view/drawobject.h"

namespace {

// Members are destroyed in reverse order, so api goes before the work it builds into.
struct IngraGate {
  bool open = false;
  std::unique_ptr<CTravail> work;
  std::unique_ptr<CApiImpKx> api;
  CWnd* window = nullptr;
};
IngraGate g_ingraGate;

// The layers' children, in layer and child order, as the clipboard's block; empty on failure.
QByteArray GateBlock(CTravail& work) {
  work.RefreshBox();
  CObList objects;
  for (int i = 0; i < work.GetChildCount(); ++i) {
    CObDrafta* layer = work.GetChild(i);
    for (int k = 0; k < layer->GetChildCount(); ++k) {
      layer->GetChild(k)->RefreshBox();
      // The list takes the layers' children rather than the layers, so the layer grouping is not
      // part of the block.
      objects.AddTail(layer->GetChild(k));
    }
  }
  CMemFile file(4096);
  bool written = false;
  FontTableBeginSave();
  try {
    CArchive ar(&file, CArchive::store);
    // The fonts are registered from the same list that is serialized, and their table goes ahead
    // of the objects in the stream.
    RegisterListFonts(objects);
    FontTableWrite(ar);
    objects.Serialize(ar);
    ar.Close();
    // Set only after Close, so an exception while the archive is flushed also counts as a failure.
    written = true;
  } catch (CException* e) {
    e->Delete();
  }
  FontTableEndSave();
  // The length is read before Detach, which takes the buffer away from the file; the buffer is
  // then freed here, after QByteArray has copied it.
  const DWORD length = file.GetLength();
  BYTE* block = file.Detach();
  if (!block) return {};
  QByteArray bytes = written ? QByteArray(reinterpret_cast<const char*>(block), static_cast<int>(length)) : QByteArray();
  std::free(block);
  return bytes;
}

// The point-mark symbol of each marker look drawn in the preview.
const int kIngraLookSymbols[10] = {40, 42, 4, 2, 12, 14, 20, 22, 30, 32};

// Draws curves contour by contour and markers as point marks, and goes down into other containers;
// an object of another kind draws nothing.
void DrawPreviewObject(CD3toD2& dc, CObDrafta* object) {
  if (auto* curve = dynamic_cast<CCourbe*>(object)) {
    int style = 0, width = 0, colour = 0;
    curve->GetLineAttributes(&style, &width, &colour);
    dc.SetPen(0, 0, static_cast<COLORREF>(colour));
    for (int i = 0; CContour* contour = curve->GetContour(i); ++i) DrawContourPolyline(dc, *contour);
    return;
  }
  if (auto* marker = dynamic_cast<CMarker*>(object)) {
    const int look = marker->GetLook();
    // Keeps the index inside the ten-entry symbol table; look 2, for example, gives symbol 4.
    if (look < 0 || look > 9) return;
    int a = 0, b = 0, colour = 0;
    marker->GetStyle(a, b, colour);
    dc.SetPen(0, 0, static_cast<COLORREF>(colour));
    dc.SetBrush(1, 0, static_cast<COLORREF>(colour));
    CVect3D p;
    marker->GetPositionInto(p);
    dc.PointMark(p, kIngraLookSymbols[look]);
    return;
  }
  if (dynamic_cast<CObDraftaCtn*>(object))
    for (int i = 0; i < object->GetChildCount(); ++i) DrawPreviewObject(dc, object->GetChild(i));
}

}  // namespace

// Besides drawing, this resizes the work's material to the drawing. The clipboard block is not
// affected, since it holds only the layers' children.
void DrawPAPI(CDC* dc, RECT rect) {
  CTravail* work = CApiImpKx::GetWork();
  if (!work || !dc || rect.right <= rect.left || rect.bottom <= rect.top) return;
  work->RefreshBox();
  CCube3D box;
  work->GetBox(box);
  CVect3D lower = box.GetMin(), upper = box.GetMax();
  for (int i = 0; i < work->GetChildCount(); ++i) {
    CCube3D layerBox;
    work->GetChild(i)->GetBox(layerBox);
    lower = CVect3D(std::max(lower.x, layerBox.GetMin().x), std::max(lower.y, layerBox.GetMin().y),
                    std::max(lower.z, layerBox.GetMin().z));
    upper = CVect3D(std::min(upper.x, layerBox.GetMax().x), std::min(upper.y, layerBox.GetMax().y),
                    std::min(upper.z, layerBox.GetMax().z));
  }
  if (CSupport* material = work->GetSupport())
    if (std::isfinite(lower.x) && std::isfinite(upper.x) && upper.x >= lower.x && upper.y >= lower.y)
      material->SetDimensions(lower.x, lower.y, 0, upper.x - lower.x, upper.y - lower.y, 0.01);
  // The work's box with the material now fitted to the drawing.
  work->RefreshBox();
  work->GetBox(box);
  const double w = box.GetMax().x - box.GetMin().x, h = box.GetMax().y - box.GetMin().y;
  // Leaves before the clip region is selected, so dc is not changed for a box that is inverted or
  // not finite.
  if (!std::isfinite(w) || !std::isfinite(h) || w < 0 || h < 0) return;
  CRgn clip;
  clip.CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
  dc->SelectClipRgn(&clip);
  CD3toD2 context;
  context.SetReplayMode(1);
  context.SetViewport(POINT{rect.left, rect.top}, POINT{rect.right, rect.bottom});
  context.SetViewDirection(1);
  // A drawing of no extent is shown about its place all the same.
  const double mx = w > 0 ? 0.05 * w : 0.001, my = h > 0 ? 0.05 * h : 0.001;
  // The margin is added on both sides: a width of 2 gets 0.1 each side and shows 2.2, a width of 0
  // shows 0.002.
  context.SetWorldWindow(box.GetMin().x - mx, box.GetMin().y - my, box.GetMax().x + mx, box.GetMax().y + my, 0);
  context.AttachDC(dc);
  for (int i = 0; i < work->GetChildCount(); ++i) {
    CObDrafta* layer = work->GetChild(i);
    for (int k = 0; k < layer->GetChildCount(); ++k) DrawPreviewObject(context, layer->GetChild(k));
  }
  context.Replay();
  context.DetachDC();
  dc->SelectClipRgn(nullptr);
}

// The gate keeps ownership of the returned interface, which is valid until CloseGate succeeds.
// Returns null while a gate is open.
void* InitGate(CWnd* window) {
  IngraGate& g = g_ingraGate;
  if (g.open) return nullptr;
  g.api.reset();
  CApiImpKx::SetWork(nullptr);
  g.work = std::make_unique<CTravail>();
  // The work must be set before the interface is constructed and NewCalques is called, because
  // layers are made in it.
  CApiImpKx::SetWork(g.work.get());
  g.api = std::make_unique<CApiImpKx>();
  g.api->NewCalques();
  g.api->SetFileName(nullptr);
  g.window = window;
  ingra::Build().messageOwner = window;
  g.open = true;
  return g.api.get();
}

int CloseGate(void*) {
  IngraGate& g = g_ingraGate;
  if (!g.open) return 0;
  QClipboard* clipboard = QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
  const QByteArray block = GateBlock(*g.work);
  // On failure nothing is taken down: the gate stays open with its build, and CloseGate can be
  // called again.
  if (!clipboard || block.isEmpty()) return 0;
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(CDraftaApp::kScrivaneZoneFormat), block);
  // The clipboard takes ownership of data.
  clipboard->setMimeData(data);
  ingra::Build().messageOwner = nullptr;
  g.window = nullptr;
  // The interface goes first, then the build's pointer to the work, and the work last, so that
  // neither refers to a deleted object.
  g.api.reset();
  CApiImpKx::SetWork(nullptr);
  g.work.reset();
  g.open = false;
  return 1;
}

// Changes the active structure only, and only if it is a created marker (type 2) with a valid
// collection index; otherwise -1. It needs a work object but not an open gate.
long SetPoint3dLook(int look) {
  ingra::BuildState& b = ingra::Build();
  if (!b.work || b.activeStructure < 0 || b.activeStructure >= static_cast<long>(b.structures.size())) return -1;
  const ingra::StructureEntry& s = b.structures[b.activeStructure];
  if (s.type != 2 || !s.created || s.collection < 0 || s.collection >= static_cast<long>(b.containers.size()))
    return -1;
  auto* marker = dynamic_cast<CMarker*>(s.object);
  if (!marker) return -1;
  marker->SetLook(look);
  return 1;
}

// Writes n + 1 pairs of points at equal arc lengths along the curve's first contour: the point
// itself, then that point moved by d along the normal. A negative d goes to the opposite side.
// Returns the number of points written, 0 if the structure's collection index is out of range, and
// -1 for the other refusals.
long MakeCadranLight(long n, long index, double d, tag_Point3D* out, long capacity) {
  ingra::BuildState& b = ingra::Build();
  if (!g_ingraGate.open || index < 0 || index >= static_cast<long>(b.structures.size())) return -1;
  const ingra::StructureEntry& s = b.structures[index];
  if (s.collection < 0 || s.collection >= static_cast<long>(b.containers.size())) return 0;
  const bool curveType = s.type == 4 || s.type == 16 || s.type == 17 || s.type == 18 || s.type == 48;
  // capacity counts points, not pairs: n = 4 gives five stations and needs room for 10.
  if (!curveType || !s.created || n < 1 || !out || capacity < 2 * (n + 1)) return -1;
  auto* curve = dynamic_cast<CCourbe*>(s.object);
  CContour* contour = curve ? curve->GetContour(0) : nullptr;
  if (!contour) return -1;
  const double length = contour->GetLength();
  long written = 0;
  for (long i = 0; i <= n; ++i) {
    // Stations are spaced by length, not by parameter: with n = 4 and a length of 0.1 they lie at
    // 0, 0.025, 0.05, 0.075 and 0.1.
    const double u = contour->GetParamAtLength(static_cast<double>(i) * length / static_cast<double>(n));
    CVect4D point, tip;
    contour->GetNormalAt(u, point, tip);
    // The point is homogeneous and is divided by its weight; a zero weight is taken as 1.
    const double w = point.w != 0 ? point.w : 1;
    const tag_Point3D p{point.x / w, point.y / w, point.z / w};
    double nx = tip.x - p.x, ny = tip.y - p.y, nz = tip.z - p.z;
    const double norm = std::sqrt(nx * nx + ny * ny + nz * nz);
    // Without a usable direction the vector stays zero, and both points of the pair coincide.
    if (norm > 0) {
      nx /= norm;
      ny /= norm;
      nz /= norm;
    }
    out[written++] = p;
    out[written++] = {p.x + d * nx, p.y + d * ny, p.z + d * nz};
  }
  return written;
}

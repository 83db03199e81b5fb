/*
 * Connects one relief to the renderer, the two tools and the host. A relief comes in through
 * SetImage or as a copy of the host's cells, and goes back through HandBackToHost. During a
 * gesture the tools write into the tool buffer and the shaded picture is redrawn from it;
 * ApplyToolBuffer then takes the buffer off the relief. The cells, grid and box last taken from
 * the host are kept beside the copy, so that changes on either side can be told apart. The
 * document reaches this class through hooks registered during static initialisation.
 */
#include "photra/views/reliefcontext.h"

#include <algorithm>
#include <cmath>

#include "imagelib/bmpfloat.h"
#include "photra/lumisetdoc.h"
#include "shell/draftaapi.h"

using photra::Point;
using photra::Rect;

CReliefContext::CReliefContext() {
  m_engraving.SetUp(0.0004f, 0.0004f, 32);
  m_gouge.SetUp(0.0004f, 0.0004f, 15, 0);
}

CReliefContext::~CReliefContext() = default;

// The cast is unchecked: it holds because SetImage refuses other kinds and FillFromHost creates a
// BmpFloat. Code that sets m_image has to keep to that.
BmpFloat* CReliefContext::GetRelief() const { return static_cast<BmpFloat*>(m_image); }

Bmp* CReliefContext::GetImage() { return m_image ? &m_renderer.GetShadedPicture() : nullptr; }

Bmp* CReliefContext::GetSecondImage() { return m_image ? &m_renderer.GetPicture3D() : nullptr; }

void CReliefContext::SetDefaultView() {
  BmpFloat* relief = GetRelief();
  const double n = std::sqrt(0.4 * 0.4 + 0.4 * 0.4 + 1.0);
  m_renderer.m_light = CVect3D(0.4 / n, -0.4 / n, -1.0 / n);
  m_renderer.BuildIntensityTable();
  // The 3D view's world measures the relief in cells (times the display scale factors).
  const double w = relief ? relief->GetWidth() * relief->GetScaleX() : 0.0;
  const double h = relief ? relief->GetHeight() * relief->GetScaleY() : 0.0;
  // A relief of 200 x 100 cells at scale 1 gives the centre (100, 50, 0) and the distance 150.
  m_renderer.m_camera.SetUp(315.0f, 45.0f, 0, 400.0f, static_cast<float>((w + h) / 2), 2.0f, CVect3D(w / 2, h / 2, 0));
}

void CReliefContext::SetImage(Bmp* image) {
  if (image && image->GetKind() != Bmp::kFloat) {
    delete image;
    image = nullptr;
  }
  // The same pointer may be set again; deleting it here would leave m_image dangling.
  if (m_image != image) delete m_image;
  m_image = image;
  m_buffer.reset();
  BmpFloat* relief = GetRelief();
  if (!relief) {
    m_renderer.SetRelief(nullptr);
    return;
  }
  m_buffer = std::make_unique<BmpFloat>(relief->GetWidth(), relief->GetHeight(), relief->GetPhysicalWidth(),
                                        relief->GetPhysicalHeight());
  m_buffer->Clear();
  m_renderer.SetRelief(relief);
  SetDefaultView();
  m_renderer.PrepareSpanTable();
  m_renderer.RenderShaded();
  m_renderer.RenderPerspective();
}

void CReliefContext::TakeUndoSnapshot() {
  DropUndo();
  if (BmpFloat* relief = GetRelief()) m_undo = new BmpFloat(*relief);
}

// With equal grids the two states trade places, so a second call brings the edit back.
void CReliefContext::SwapUndo() {
  BmpFloat* relief = GetRelief();
  if (!relief || !m_undo) return;
  // Through copies, so that a relief viewing the host's cells keeps viewing them.
  BmpFloat before(*relief);
  const BmpFloat& undo = static_cast<const BmpFloat&>(*m_undo);
  if (undo.GetWidth() == relief->GetWidth() && undo.GetHeight() == relief->GetHeight())
    for (int y = 0; y < relief->GetHeight(); ++y)
      for (int x = 0; x < relief->GetWidth(); ++x) relief->SetValue(x, y, undo.GetValue(x, y));
  static_cast<BmpFloat&>(*m_undo).Assign(before);
  relief->UpdateZRange();
  m_renderer.RenderShaded();
}

// The test also stores the new extents, so asking twice after a change gives 1 and then 0.
int CReliefContext::ExtentsChanged() {
  BmpFloat* relief = GetRelief();
  if (!relief) return 0;
  double x0, x1, y0, y1;
  relief->GetXRange(x0, x1);
  relief->GetYRange(y0, y1);
  if (x0 == m_extents[0] && x1 == m_extents[1] && y0 == m_extents[2] && y1 == m_extents[3]) return 0;
  m_extents[0] = x0, m_extents[1] = x1, m_extents[2] = y0, m_extents[3] = y1;
  return 1;
}

namespace {
// The largest side a picture of the image library holds.
constexpr int kReliefMaxSide = 65535;
}  // namespace

namespace {
// The host's cells can be copied: a grid of at least one cell that a picture holds.
bool HasHostCells(const CRilvanExt& record) {
  return record.cells && record.nx > 0 && record.ny > 0 && record.nx <= kReliefMaxSide && record.ny <= kReliefMaxSide;
}
}  // namespace

void CReliefContext::NoteTaken(const CRilvanExt& record) {
  const size_t count = HasHostCells(record) ? static_cast<size_t>(record.nx) * static_cast<size_t>(record.ny) : 0;
  m_taken.assign(record.cells, record.cells + count);
  const double box[6] = {record.xmax, record.ymax, record.zmax, record.xmin, record.ymin, record.zmin};
  std::copy(box, box + 6, m_takenBox);
  // The host's own numbers are kept even when no cells are, so that IsAsTaken can compare them
  // with the next record's.
  m_takenNx = record.nx, m_takenNy = record.ny;
}

void CReliefContext::FillFromHost(const CRilvanExt& record) {
  if (!m_image) m_image = new BmpFloat();
  BmpFloat* relief = GetRelief();
  // The cells are copied: the viewer never writes the host's relief in place.
  const bool cells = HasHostCells(record);
  const int nx = cells ? record.nx : 0, ny = cells ? record.ny : 0;
  relief->ReInit(nx, ny, record.xmax - record.xmin, record.ymax - record.ymin);
  relief->SetXRange(record.xmin, record.xmax);
  relief->SetYRange(record.ymin, record.ymax);
  relief->SetZRange(record.zmin, record.zmax);
  // Comes before the copy loop, which reads m_taken: relief and reference start from the same
  // single reading of the host's cells.
  NoteTaken(record);
  for (int y = 0; y < ny; ++y)
    for (int x = 0; x < nx; ++x) relief->SetValue(x, y, m_taken[static_cast<size_t>(x) + static_cast<size_t>(y) * nx]);
  // A buffer of the right size is kept with its contents; a new one is cleared, as zero means
  // nothing to take off.
  if (!m_buffer || m_buffer->GetWidth() != nx || m_buffer->GetHeight() != ny) {
    m_buffer = std::make_unique<BmpFloat>(nx, ny, relief->GetPhysicalWidth(), relief->GetPhysicalHeight());
    m_buffer->Clear();
  }
}

bool CReliefContext::IsAsTaken(const CRilvanExt& record) const {
  if (!m_image || record.nx != m_takenNx || record.ny != m_takenNy) return false;
  const double box[6] = {record.xmax, record.ymax, record.zmax, record.xmin, record.ymin, record.zmin};
  if (!std::equal(box, box + 6, m_takenBox)) return false;
  if (m_taken.empty()) return !record.cells || record.nx <= 0 || record.ny <= 0;
  // The equal grid above makes m_taken.size() equal nx x ny, so the comparison stays within the
  // host's array.
  return record.cells && std::equal(m_taken.begin(), m_taken.end(), record.cells);
}

bool CReliefContext::HasEdits() const {
  const BmpFloat* relief = GetRelief();
  if (!relief) return false;
  const int nx = relief->GetWidth(), ny = relief->GetHeight();
  if (static_cast<size_t>(nx) * static_cast<size_t>(ny) != m_taken.size()) return true;
  // Equal counts can hide another shape: 3 x 4 and 6 x 2 both hold 12 cells. When both sides are
  // empty there is nothing edited.
  if (nx != m_takenNx || ny != m_takenNy) return !m_taken.empty();
  for (int y = 0; y < ny; ++y) {
    const float* taken = m_taken.data() + static_cast<size_t>(y) * nx;
    for (int x = 0; x < nx; ++x)
      if (relief->GetValue(x, y) != taken[x]) return true;
  }
  return false;
}

// With its cells noted, IsAsTaken accepts this record and UpdateFromHost leaves the copy alone,
// while HasEdits reports whether the copy differs from the host's new cells.
void CReliefContext::KeepEditsOver(const CRilvanExt& record) { NoteTaken(record); }

bool CReliefContext::HandBackToHost() const {
  const BmpFloat* relief = GetRelief();
  if (!relief || relief->GetWidth() < 1 || relief->GetHeight() < 1) return false;
  const int nx = relief->GetWidth(), ny = relief->GetHeight();
  std::vector<float> cells(static_cast<size_t>(nx) * static_cast<size_t>(ny));
  for (int y = 0; y < ny; ++y)
    for (int x = 0; x < nx; ++x) cells[static_cast<size_t>(x) + static_cast<size_t>(y) * nx] = relief->GetValue(x, y);
  CRilvanExt record{};
  // The box sent is the one taken, not the z range recomputed after edits.
  record.xmax = m_takenBox[0], record.ymax = m_takenBox[1], record.zmax = m_takenBox[2];
  record.xmin = m_takenBox[3], record.ymin = m_takenBox[4], record.zmin = m_takenBox[5];
  record.nx = nx, record.ny = ny;
  // Points into the local vector, so it is valid only until this method returns.
  record.cells = cells.data();
  return VbitmapPutCur(&record) != 0;
}

void CReliefContext::ReliefFromHost(const CRilvanExt& record) {
  FillFromHost(record);
  m_renderer.SetRelief(GetRelief());
  SetDefaultView();
  m_renderer.PrepareSpanTable();
  m_renderer.RenderShaded();
  m_renderer.RenderPerspective();
  // Called for its side effect: with the extents stored, the next UpdateFromHost keeps the camera
  // unless they change.
  ExtentsChanged();
}

bool CReliefContext::UpdateFromHost(const CRilvanExt& record) {
  if (IsAsTaken(record)) return false;
  FillFromHost(record);
  // FillFromHost has to run first, since the extents tested are the relief's. Nothing is rendered
  // in this method; the rerender hook does that separately.
  if (ExtentsChanged()) {
    m_renderer.SetRelief(GetRelief());
    SetDefaultView();
  } else {
    m_renderer.SetSource(GetRelief());
  }
  return true;
}

void CReliefContext::InvalidateCells(CImagePane* pane, Point q, Point r, bool erase) {
  (void)erase;
  const Bmp* picture = GetImage();
  if (!pane || !picture) return;
  const int h = picture->GetHeight();
  // Cell rows count from the bottom, pane rows from the top: in a picture 100 high, row 10 becomes
  // 89. The flip puts q below r, hence the min and max that follow.
  const Rect a = pane->PixelToClientRect(Point{q.x, h - 1 - q.y});
  const Rect b = pane->PixelToClientRect(Point{r.x, h - 1 - r.y});
  pane->InvalidateClientRect(Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                                  std::max(a.bottom, b.bottom)});
}

void CReliefContext::EngraveAt(CImagePane* pane, Point client) {
  BmpFloat* relief = GetRelief();
  if (!relief || !m_buffer || !pane) return;
  const int d = m_engraving.GetDiameter();
  const Point c = pane->ClientToDib(client);
  const Point q{c.x - d / 2, c.y - d / 2};
  // One past the last stamped cell: for d = 32 and c = (100, 50), q = (84, 34) and r = (116, 66),
  // while the stamp reaches (115, 65).
  const Point r{q.x + d, q.y + d};
  m_engraving.Stamp(c.x, c.y, *relief, *m_buffer);
  m_renderer.RenderShadedDifference(*m_buffer, q.x, q.y, r.x, r.y);
  InvalidateCells(pane, q, r, true);
}

void CReliefContext::GougeAlong(CImagePane* pane, Point from, Point to, double direction[2]) {
  BmpFloat* relief = GetRelief();
  if (!relief || !m_buffer || !pane) return;
  const Point a = pane->ClientToDib(from), b = pane->ClientToDib(to);
  BmpIntPoint rect[2] = {a, a};
  // When zoomed in, a short drag may stay within one cell; the direction then passes to the next
  // drag unchanged.
  if (a == b) return;
  m_gouge.Sweep(direction, a, b, *relief, *m_buffer, rect);
  const Point q{rect[0].x - 1, rect[0].y - 1}, r{rect[1].x + 1, rect[1].y + 1};
  m_renderer.RenderShadedDifference(*m_buffer, q.x, q.y, r.x, r.y);
  InvalidateCells(pane, q, r, false);
}

void CReliefContext::ApplyToolBuffer(int smoothing) {
  BmpFloat* relief = GetRelief();
  if (!relief || !m_buffer) return;
  relief->SubtractAndBlend(*m_buffer, smoothing, 0);
  // Without clearing, the next gesture would take this one's heights off a second time.
  m_buffer->Clear();
  // The tools read zmin and zmax from this range as fallback heights, so it has to be current
  // before the next gesture.
  relief->UpdateZRange();
  m_renderer.RenderShaded();
}

namespace {

CToolContext* MakeReliefContext(CLumisetDoc&) { return new CReliefContext(); }

void ReliefContextFromHost(CToolContext& context, const CRilvanExt& record) {
  if (auto* relief = dynamic_cast<CReliefContext*>(&context)) relief->ReliefFromHost(record);
}

bool ReliefContextUpdateFromHost(CToolContext& context, const CRilvanExt& record) {
  auto* relief = dynamic_cast<CReliefContext*>(&context);
  return relief && relief->UpdateFromHost(record);
}

bool ReliefContextIsAsTaken(const CToolContext& context, const CRilvanExt& record) {
  const auto* relief = dynamic_cast<const CReliefContext*>(&context);
  // Another kind of context holds no relief copy that could be out of date, so the answer is true.
  return !relief || relief->IsAsTaken(record);
}

bool ReliefContextHasEdits(const CToolContext& context) {
  const auto* relief = dynamic_cast<const CReliefContext*>(&context);
  return relief && relief->HasEdits();
}

void ReliefContextKeepEditsOver(CToolContext& context, const CRilvanExt& record) {
  if (auto* relief = dynamic_cast<CReliefContext*>(&context)) relief->KeepEditsOver(record);
}

bool ReliefContextHandBack(const CToolContext& context) {
  const auto* relief = dynamic_cast<const CReliefContext*>(&context);
  return relief && relief->HandBackToHost();
}

void ReliefContextRerender(CToolContext& context) {
  if (auto* relief = dynamic_cast<CReliefContext*>(&context)) {
    relief->GetRenderer().GetPicture3D().Clear();
    relief->GetRenderer().RenderAll();
  }
}

bool InstallReliefContext() {
  PhotraSetReliefContextMaker(&MakeReliefContext);
  PhotraReliefHooks hooks;
  hooks.fromHost = &ReliefContextFromHost;
  hooks.updateFromHost = &ReliefContextUpdateFromHost;
  hooks.rerender = &ReliefContextRerender;
  hooks.handBack = &ReliefContextHandBack;
  hooks.isAsTaken = &ReliefContextIsAsTaken;
  hooks.hasEdits = &ReliefContextHasEdits;
  hooks.keepEditsOver = &ReliefContextKeepEditsOver;
  PhotraSetReliefHooks(hooks);
  return true;
}
// The point is the initialiser, which runs the registration during static initialisation without
// an explicit call.
const bool kReliefContextInstalled = InstallReliefContext();

}  // namespace

/*
 * Grows a region from a seed pixel and turns its outline into closed polylines. SetUpWand stores
 * the image, the seed and the result before the dialog opens. Preview and OK both go through
 * SelectRegion, which marks the region in a private working copy; BoundaryMap reduces the marks to
 * a grid of edge pixels, which Preview paints into the copy and OK walks into polylines. The
 * caller's image is only read, and Cancel leaves the result empty.
 */
#include "photra/dialogs/magicwanddlg.h"

#include <QtGui/QPainter>
#include <QtWidgets/QSlider>

#include "imagelib/bmp.h"
#include "imagelib/bmppoints.h"
#include "imagelib/bmpview.h"
#include "photra/dialogs/dialogcanvas.h"
#include "ui/controls.h"

namespace {
using qv::ui::Ctl;
using WandD = CMagicWandDlg;
constexpr char kWandPre[] = "Pretreatment";
constexpr char kWandParams[] = "Parameters";
constexpr char kWandVector[] = "Vectorisation";
const qv::ui::ControlSpec kWandControls[] = {
    {WandD::IDC_PREVIEW_AREA, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kPhotraCanvasClass, "The image and the selection's boundary"},
    {1147, Ctl::GroupBox, kWandPre},
    {WandD::IDC_ANTIALIASING, Ctl::Check, "Suppression of antialiasing", kWandPre},
    {WandD::IDC_NOISE, Ctl::Check, "Suppression of noise", kWandPre},
    {WandD::IDC_DESTRUCTION, Ctl::Check, "Destruction of contour", kWandPre},
    {1138, Ctl::GroupBox, kWandParams},
    {WandD::IDC_SENSITIVITY, Ctl::Custom, "Sensibility", kWandParams, nullptr, 0, kPhotraTrackBarClass,
     "How close a colour must be to join the area"},
    {1148, Ctl::GroupBox, kWandVector},
    {WandD::IDC_ACCEPT_THIN, Ctl::Radio, "Accept thin contour", kWandVector, nullptr, qv::ui::kGroup},
    {WandD::IDC_NOT_THIN, Ctl::Radio, "Not accept", kWandVector},
    {WandD::IDC_PREVIEW, Ctl::Button, "Preview", nullptr, nullptr, qv::ui::kGroup, nullptr, "Show the area's boundary"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Make the area the mask"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Leave the mask as it was"},
};
const qv::ui::DialogTemplate kWandTemplate{WandD::IDD, "Magic Wand", kWandControls};

// Eight neighbour steps in circular order, opposite ones four apart: 2 is +x and 6 is -x. The
// turning arithmetic in TraceBoundary depends on this order.
constexpr int kWandDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kWandDy[8] = {1, 1, 0, -1, -1, -1, 0, 1};

// The caller owns the copy; both uses hand it straight to m_working.
Bmp* WandCopyOf(const Bmp& image) {
  Bmp* copy = image.MakeLike();
  copy->Assign(image);
  return copy;
}
}  // namespace

CMagicWandDlg::CMagicWandDlg(CWnd* parent) : KxDialog(kWandTemplate, parent) { PhotraRegisterDialogControls(); }

// Defined here, where Bmp is complete: the header only declares it, and unique_ptr needs the full
// type to delete.
CMagicWandDlg::~CMagicWandDlg() = default;

// The image and the result stay the caller's and must outlive the dialog.
void CMagicWandDlg::SetUpWand(Bmp* image, BmpPolylineArray* result, BmpIntPoint seed) {
  m_input = image;
  m_working.reset(image ? WandCopyOf(*image) : nullptr);
  m_result = result;
  if (m_result) m_result->clear();
  m_seed = seed;
}

void CMagicWandDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, IDC_ANTIALIASING, m_antialiasing);
  DDX_Check(pDX, IDC_NOISE, m_noise);
  DDX_Check(pDX, IDC_DESTRUCTION, m_destruction);
  DDX_Radio(pDX, IDC_ACCEPT_THIN, m_thin);
  // The slider is carried by hand in both directions, as the DDX calls above do for the other
  // controls.
  if (QSlider* s = PhotraSliderOf(*this, IDC_SENSITIVITY)) {
    if (pDX->m_bSaveAndValidate)
      m_sensitivity = s->value();
    else
      s->setValue(m_sensitivity);
  }
}

BOOL CMagicWandDlg::OnInitDialog() {
  // QSlider clamps values to its range, so the range is set before the base class call. The page
  // step exceeds the range, so one page moves to an end.
  if (QSlider* s = PhotraSliderOf(*this, IDC_SENSITIVITY)) {
    s->setRange(0, 127);
    s->setPageStep(128);
    s->setTickInterval(8);
  }
  KxDialog::OnInitDialog();
  if (PhotraCanvas* area = PhotraCanvasOf(*this, IDC_PREVIEW_AREA)) {
    // The image is only ever reduced to fit the preview, never enlarged.
    int w = m_working ? m_working->GetWidth() : 1, h = m_working ? m_working->GetHeight() : 1;
    const int pw = 320, ph = 240;
    // 400 x 800 becomes 320 x 640 by width, then 120 x 240 by height. Very flat images can round
    // to 0, hence the minimum of 1 below.
    if (pw < w) {
      h = h * pw / w;
      w = pw;
    }
    if (ph < h) {
      w = w * ph / h;
      h = ph;
    }
    area->setFixedSize(std::max(1, w), std::max(1, h));
    area->paint = [this, area](QPainter& dc) {
      if (m_working) BmpView(m_working.get()).Draw(dc, area->rect());
    };
  }
  return TRUE;
}

void CMagicWandDlg::SelectRegion() {
  if (!m_input) return;
  // Each run starts from a fresh copy, since an earlier Preview has overwritten the working pixels
  // with its black and white boundary.
  m_working.reset(WandCopyOf(*m_input));
  UpdateData(TRUE);
  // The kind test protects the cast to Bmp32. When it or the seed test fails, the working image
  // stays a plain copy.
  if (m_working->GetKind() != Bmp::kTrueColour || !m_working->IsInside(m_seed.x, m_seed.y)) return;
  static_cast<Bmp32*>(m_working.get())->FuseRegionAt(m_seed.x, m_seed.y, m_sensitivity, m_noise, m_antialiasing, m_destruction);
}

// A marked 3 x 3 block inside a larger image gives eight cells of 1 around a centre of 0. Diagonal
// neighbours do not count.
std::vector<unsigned char> CMagicWandDlg::BoundaryMap(const Bmp& marked) {
  const int w = marked.GetWidth(), h = marked.GetHeight();
  std::vector<unsigned char> map(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  auto isMarked = [&](int x, int y) { return static_cast<unsigned>(marked.GetPixel(x, y)) > 0xFFFFFFu; };
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      if (!isMarked(x, y)) continue;
      bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      const int nx[4] = {x, x, x + 1, x - 1}, ny[4] = {y + 1, y - 1, y, y};
      for (int k = 0; k < 4 && !edge; ++k)
        if (marked.IsInside(nx[k], ny[k]) && static_cast<unsigned>(marked.GetPixel(nx[k], ny[k])) < 0x1000000u) edge = true;
      if (edge) map[static_cast<size_t>(y) * w + x] = 1;
    }
  return map;
}

// On success the polyline repeats its first point at the end; on failure it is empty and the map
// is unchanged.
bool CMagicWandDlg::TraceBoundary(std::vector<unsigned char>& map, int w, int h, BmpIntPoint s, BmpPolyline& out) {
  out.clear();
  BmpPolyline visited;
  BmpIntPoint q = s;
  int d = 6;
  auto on = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && map[static_cast<size_t>(y) * w + x] == 1; };
  // A boundary is never longer than the map has pixels, twice over: the walk stops there.
  const size_t limit = 2 * static_cast<size_t>(w) * static_cast<size_t>(h) + 8;
  do {
    visited.push_back(q);
    bool found = false;
    for (int probe = 0; probe < 8; ++probe) {
      if (on(q.x + kWandDx[d], q.y + kWandDy[d])) {
        found = true;
        break;
      }
      d = d == 0 ? 7 : d - 1;
    }
    // Rows are flipped to top-down: with h = 10, row 2 becomes 7.
    out.push_back(BmpIntPoint{q.x, h - 1 - q.y});
    if (!found || visited.size() > limit) {
      out.clear();
      return false;
    }
    q = BmpIntPoint{q.x + kWandDx[d], q.y + kWandDy[d]};
    // Probing runs downwards through the directions, so starting at d + 3 tries the pixel just
    // left last. After a step in direction 2 the order is 5, 4, 3, 2, 1, 0, 7, 6.
    d = (d + 3) % 8;
  } while (!(q == s));
  out.push_back(BmpIntPoint{s.x, h - 1 - s.y});
  for (const BmpIntPoint& p : visited) map[static_cast<size_t>(p.y) * w + p.x] = 0;
  return true;
}

// Traced pixels are cleared from the map, so the scan does not start the same outline again; cells
// left at 1 can still start another.
BmpPolylineArray CMagicWandDlg::TraceContours(const Bmp& marked, bool acceptThin) {
  const int w = marked.GetWidth(), h = marked.GetHeight();
  std::vector<unsigned char> map = BoundaryMap(marked);
  BmpPolylineArray lines;
  BmpPolyline points;
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y) {
      if (map[static_cast<size_t>(y) * w + x] != 1) continue;
      if (!TraceBoundary(map, w, h, BmpIntPoint{x, y}, points)) continue;
      if (acceptThin || CheckRepeats(points) == 1) lines.push_back(points);
    }
  return lines;
}

BOOL CMagicWandDlg::OnCommand(UINT id, UINT code) {
  if (id == IDC_PREVIEW) {
    SelectRegion();
    if (m_working) {
      // The map is complete before any pixel is written, because it is read from the same image.
      const std::vector<unsigned char> map = BoundaryMap(*m_working);
      const int w = m_working->GetWidth();
      for (int y = 0; y < m_working->GetHeight(); ++y)
        for (int x = 0; x < w; ++x) m_working->SetPixel(x, y, map[static_cast<size_t>(y) * w + x] ? 0x1FFFFFF : 0);
    }
    if (PhotraCanvas* area = PhotraCanvasOf(*this, IDC_PREVIEW_AREA)) area->repaint();
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}

void CMagicWandDlg::OnOK() {
  SelectRegion();
  // Radio index 0 is "Accept thin contour".
  if (m_result && m_working) *m_result = TraceContours(*m_working, m_thin == 0);
  EndDialog(IDOK);
}

void CMagicWandDlg::OnCancel() {
  if (m_result) m_result->clear();
  KxDialog::OnCancel();
}

/*
 * Draws a grey picture of a height grid by projecting its nodes through the camera and painting
 * two triangles a cell, with no depth buffer. SetScene sizes the node table, SetSize makes the
 * picture and Render fills both, so the scene comes before the size and both before drawing. The
 * camera is read afresh at each Render, so moving it needs only another call. Hidden parts are
 * covered purely by painting order, which follows the camera's plan angle.
 */
#include "quickpreview.h"

#include <algorithm>
#include <cmath>

#include "commands/relief/reliefrender.h"
#include "gx/gx.h"
#include "imagelib/bmp.h"
#include "relief/grid/zmvectoriel.h"
#include "rx/rxcamera.h"
#include "rx/rxobject.h"

CQuickPreview::CQuickPreview() : m_image(std::make_unique<Bmp8>()) {}

CQuickPreview::~CQuickPreview() = default;

void CQuickPreview::SetScene(const ZmVectoriel* grid, const RxObjet3D* relief, const Bmp32* shade,
                             const tDataMesh* curves) {
  m_grid = grid;
  m_relief = relief;
  m_shade = shade;
  m_curves = curves;
  int nx = 0, ny = 0;
  if (grid) grid->GetSize(nx, ny);
  // One entry a node, all unseen. Render compares this size with the grid's, so a grid that
  // changes its node count needs SetScene again before its cells are drawn.
  m_projected.assign(static_cast<size_t>(std::max(nx, 0)) * static_cast<size_t>(std::max(ny, 0)), -1);
}

void CQuickPreview::SetSize(int width, int height) {
  // The picture takes its physical size from the grid, hence the need for SetScene first; without
  // a grid both extents are 0.
  const double pw = m_grid ? m_grid->GetExtentX() : 0.0, ph = m_grid ? m_grid->GetExtentY() : 0.0;
  m_image = std::make_unique<Bmp8>(std::max(width, 1), std::max(height, 1), pw, ph);
  m_image->SetGreyLevels();
  m_image->Fill(0);
}

int CQuickPreview::Quadrant(double a) {
  // An infinite or undefined angle would fail every comparison below and end as 3, so it is given
  // 0 here. Otherwise -30 becomes 330 and gives 0, and 450 becomes 90 and gives 1.
  if (!std::isfinite(a)) return 0;
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360.0;
  if (a < 45 || a >= 315) return 0;
  if (a < 135) return 1;
  if (a < 225) return 2;
  return 3;
}

void CQuickPreview::ProjectBox(const GxVector3 corners[8], int x[8], int y[8]) const {
  for (int k = 0; k < 8; ++k) {
    // Without a camera every corner is reported at 0, 0.
    x[k] = y[k] = 0;
    if (m_camera) m_camera->GetPixelFromWC(corners[k], x[k], y[k]);
  }
}

void CQuickPreview::DrawCurves() {
  const tDataMesh* c = m_curves;
  if (!c || !c->mesh || !c->pointCounts || !c->points || !m_relief || !m_camera) return;
  const int h = m_image->GetHeight();
  for (int l = 0; l < c->polylineCount; ++l) {
    const GxVector3* pts = c->points[l];
    if (!pts) continue;
    // Counts the consecutive points seen; a segment is drawn only when both its ends are. With
    // seen, seen, hidden, seen, seen it runs 1, 2, 0, 1, 2, giving two separate lines and none
    // across the gap.
    int run = 0, px0 = 0, py0 = 0;
    for (int k = 0; k < c->pointCounts[l]; ++k) {
      int px = 0, py = 0;
      const bool seen = m_camera->GetPixelFromWC(m_relief->GetWCFromLC(pts[k]), px, py);
      run = seen ? run + 1 : 0;
      // Rows as the cells have them, so that a curve lies on the relief it was drawn on.
      if (run >= 2) m_image->DrawLine(px0, h - 1 - py0, px, h - 1 - py, 255);
      px0 = px;
      py0 = py;
    }
  }
}

void CQuickPreview::Render() {
  if (!m_image) return;
  m_image->Fill(0);
  // The curves need no grid, so they are drawn before the checks that may end the method.
  DrawCurves();
  int nx = 0, ny = 0;
  if (m_grid) m_grid->GetSize(nx, ny);
  if (!m_grid || !m_relief || !m_camera || nx < 1 || ny < 1 ||
      m_projected.size() != static_cast<size_t>(nx) * static_cast<size_t>(ny))
    return;
  const int w = m_image->GetWidth(), h = m_image->GetHeight();
  const float* cells = m_grid->GetCells();
  const double x0 = m_grid->GetOriginX(), y0 = m_grid->GetOriginY();
  // Nodes lie on both edges, so 5 nodes over 20 units are 5 units apart; a single node gets 0
  // instead of a division by zero.
  const double dx = nx > 1 ? m_grid->GetExtentX() / (nx - 1) : 0.0;
  const double dy = ny > 1 ? m_grid->GetExtentY() / (ny - 1) : 0.0;

  // Every node is projected once and shared by the cells around it.
  for (int j = 0; j < ny; ++j) {
    const double y = y0 + j * dy;
    for (int i = 0; i < nx; ++i) {
      // A visible node is packed into one int with its row flipped: in a picture 480 high, column
      // 30 and camera row 100 give 379 * 65536 + 30. The column must fit in 16 bits and the row in
      // 15 for the value to unpack and stay clear of -1.
      const size_t at = static_cast<size_t>(j) * nx + i;
      const float z = cells[at];
      int px = 0, py = 0;
      if (z == ZmVectoriel::kEmpty || !std::isfinite(z) ||
          !m_camera->GetPixelFromWC(m_relief->GetWCFromLC(GxVector3(x0 + i * dx, y, z)), px, py) || px < 0 ||
          px >= w || py < 0 || py >= h)
        m_projected[at] = -1;
      else
        m_projected[at] = (h - 1 - py) * 65536 + px;
    }
  }
  if (nx < 2 || ny < 2) return;

  int sw = 0, sh = 0;
  if (m_shade) {
    sw = m_shade->GetWidth();
    sh = m_shade->GetHeight();
  }
  auto cell = [&](int i, int j) {
    const int* row = &m_projected[static_cast<size_t>(j) * nx];
    const int v = row[i], t = row[i + 1], u = row[i + nx], q = row[i + nx + 1];
    // A cell with one unseen corner is left out whole, so the relief ends in whole cells at the
    // picture's edge and around empty nodes.
    if (v < 0 || t < 0 || u < 0 || q < 0) return;
    // The low byte of the shade pixel at the cell's first node is its grey; cells beyond the shade
    // picture are black.
    const int g = (i < sw && j < sh) ? (m_shade->GetPixel(i, j) & 0xFF) : 0;
    // The two triangles share the diagonal from t to u, so together they cover the cell.
    m_image->FillTriangle(v & 0xFFFF, v >> 16, t & 0xFFFF, t >> 16, u & 0xFFFF, u >> 16, g);
    m_image->FillTriangle(q & 0xFFFF, q >> 16, t & 0xFFFF, t >> 16, u & 0xFFFF, u >> 16, g);
  };
  // The outer loop starts on the side farthest from the camera (which looks along its plan
  // direction), so nearer cells overwrite what they hide.
  const int ci = nx - 1, cj = ny - 1;
  // Cells number one fewer than nodes each way: with 4 nodes in x, case 0 visits columns 2, 1, 0.
  switch (Quadrant(m_camera->GetAnglePlan())) {
    case 0:
      for (int i = ci - 1; i >= 0; --i)
        for (int j = cj - 1; j >= 0; --j) cell(i, j);
      break;
    case 1:
      for (int j = cj - 1; j >= 0; --j)
        for (int i = 0; i < ci; ++i) cell(i, j);
      break;
    case 2:
      for (int i = 0; i < ci; ++i)
        for (int j = 0; j < cj; ++j) cell(i, j);
      break;
    default:
      for (int j = 0; j < cj; ++j)
        for (int i = ci - 1; i >= 0; --i) cell(i, j);
      break;
  }
}

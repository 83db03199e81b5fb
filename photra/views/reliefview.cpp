/*
 * Shows one height grid in two linked panes, a flat shaded picture and a perspective picture, and
 * lets the mouse change the grid, the light and the camera. Both panes reach a relief context
 * through their editor's document; it holds the grid, the renderer and the chosen tool. Commands
 * store a tool family and id there, the 2D mouse handlers branch on them, and a flag set at the
 * press carries a drag to its release. Full renders in a drag wait for that release. A static
 * initializer at the end registers the function that makes the panes.
 */
#include "photra/views/reliefview.h"

#include <algorithm>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include "imagelib/bmpfloat.h"
#include "imagelib/bmpview.h"
#include "photra/dialogs/toolparamdlg.h"
#include "photra/editorsplitter.h"
#include "photra/editorwnd.h"
#include "photra/lumisetdoc.h"
#include "photra/views/markers.h"
#include "photra/views/reliefcontext.h"
#include "shell/unitvalues.h"

using photra::Point;

namespace {

constexpr int kReliefToolLight = 29;
constexpr int kReliefToolCamera = 30;
constexpr int kReliefToolFillHoles = 31;
// Selectable and enabled like the other relief tools; the pane gives it no mouse action.
constexpr int kReliefToolInclination = 32;
constexpr int kReliefToolAltitude = 33;
constexpr int kReliefToolEngrave = 34;
constexpr int kReliefToolGouge = 35;
constexpr UINT kReliefCmdEngrave = photra::kCmdEngrave;
constexpr UINT kReliefCmdGouge = photra::kCmdGouge;
constexpr UINT kReliefCmdChooseTool = photra::kCmdChooseTool;
constexpr UINT kReliefCmdLight = photra::kCmdViewer2;
constexpr UINT kReliefCmdCamera = photra::kCmdViewer1;
constexpr UINT kReliefCmdFillHoles = photra::kCmdFillHoles;
constexpr UINT kReliefCmdInclination = photra::kCmdInclination;
constexpr UINT kReliefCmdAltitude = photra::kCmdViewer3;
constexpr UINT kReliefCmdLock = photra::kCmdScrollLock;
constexpr UINT kReliefCmdUnlock = photra::kCmdScrollUnlock;

CLumisetDoc* ReliefPaneDocument(const CViewKx& pane) {
  CEssaisImpToolDlg* editor = CEssaisImpToolDlg::FromWidget(pane.GetEditorWidget());
  return editor ? &editor->GetDocument() : nullptr;
}

}  // namespace

CVozevOdoView::CVozevOdoView(QWidget* parent) : CLumisetView(parent) {
  auto ready = [this] {
    const CReliefContext* relief = Relief();
    return relief && relief->GetImageLoaded() && relief->GetRelief();
  };
  for (auto [id, tool] : {std::pair{kReliefCmdEngrave, kReliefToolEngrave}, std::pair{kReliefCmdGouge, kReliefToolGouge},
                          std::pair{kReliefCmdLight, kReliefToolLight}, std::pair{kReliefCmdCamera, kReliefToolCamera},
                          std::pair{kReliefCmdFillHoles, kReliefToolFillHoles},
                          std::pair{kReliefCmdInclination, kReliefToolInclination},
                          std::pair{kReliefCmdAltitude, kReliefToolAltitude}}) {
    // The tool is copied into the handler, which runs long after this loop's pair is gone.
    MapCommand(id, [this, tool = tool] {
      if (CReliefContext* relief = Relief()) {
        // Family and id change together, because ReliefTool tests both. Both panes repaint, since
        // the light and camera markers depend on the choice.
        relief->SetToolFamily(photra::kFamilyRelief);
        relief->SetToolId(tool);
        InvalidateBoth();
      }
    });
    MapUpdate(id, [this, ready, tool = tool](CCmdUI* ui) {
      ui->Enable(ready());
      const CReliefContext* relief = Relief();
      ui->SetCheck(relief && relief->GetToolFamily() == photra::kFamilyRelief && relief->GetToolId() == tool);
    });
  }
  MapCommand(kReliefCmdChooseTool, [this] {
    CReliefContext* relief = Relief();
    if (!relief || !relief->GetRelief()) return;
    const BmpFloat& grid = *relief->GetRelief();
    double x0, x1;
    grid.GetXRange(x0, x1);
    CToolParamDlg dlg;
    // The second argument is the width of one cell: an x range of 0 to 50 over 200 columns gives
    // 0.25. A grid without columns gives 0 instead of a division by zero.
    dlg.SetTool(&relief->GetEngravingTool(), grid.GetWidth() ? static_cast<float>((x1 - x0) / grid.GetWidth()) : 0.0f);
    dlg.DoModal();
  });
  MapUpdate(kReliefCmdChooseTool, [ready](CCmdUI* ui) { ui->Enable(ready()); });
}

// Attaches the pane to its editor's document at first need. The cast lets const queries such as
// Relief do this; when no editor is found the document stays null and the next call tries again.
void CVozevOdoView::EnsureDocument() const {
  if (!GetDocument())
    if (CLumisetDoc* doc = ReliefPaneDocument(*this)) const_cast<CVozevOdoView*>(this)->SetDocument(doc);
}

CReliefContext* CVozevOdoView::Relief() const {
  EnsureDocument();
  CLumisetDoc* doc = GetDocument();
  return doc ? dynamic_cast<CReliefContext*>(doc->GetCurrentContext()) : nullptr;
}

// A true answer also proves that the context and its grid exist, which lets the press handler use
// both pointers without testing them.
bool CVozevOdoView::ReliefTool(int tool) const {
  const CReliefContext* relief = Relief();
  return relief && relief->GetRelief() && relief->GetImageLoaded() && relief->GetToolFamily() == photra::kFamilyRelief &&
         relief->GetToolId() == tool;
}

void CVozevOdoView::OnDraw(QPainter& dc) {
  EnsureDocument();
  CReliefContext* relief = Relief();
  if (!relief || !relief->GetRelief()) {
    CLumisetView::OnDraw(dc);
    return;
  }
  // The placement follows the relief's cells; the shaded picture is drawn over them.
  const Point c = ClientSize();
  dc.fillRect(QRect(0, 0, c.x, c.y), palette().color(QPalette::Base));
  Place();
  const photra::Rect& r = GetImageRect();
  if (r.right - r.left <= 0 || r.bottom - r.top <= 0) return;
  const Point s = GetScrollPosition();
  BmpView(relief->GetImage()).Draw(dc, QRect(r.left, r.top, r.right - r.left, r.bottom - r.top), QPoint(s.x, s.y));
  if (relief->GetToolFamily() != photra::kFamilyRelief) return;
  if (relief->GetToolId() == kReliefToolLight) {
    const CVect3D& light = relief->GetRenderer().m_light;
    DrawLightSphere(dc, SphereCentre(), SphereRadius());
    DrawLightArrow(dc, LightArrow(SphereCentre(), SphereRadius(), light.x, light.y));
  } else if (relief->GetToolId() == kReliefToolCamera) {
    const CVect3D& target = relief->GetRenderer().m_camera.GetTarget();
    const BmpFloat& grid = *relief->GetRelief();
    // The target is kept in the grid's own units, so dividing by the scale gives a cell: 30 at a
    // scale of 0.5 is cell 60.
    const int cx = static_cast<int>(target.x / grid.GetScaleX()), cy = static_cast<int>(target.y / grid.GetScaleY());
    const int pictureHeight = relief->GetImage()->GetHeight();
    dc.save();
    dc.setClipRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    // Grid rows count from the opposite edge to picture rows, hence the flip: cell row 60 in a
    // picture 200 high lands on picture row 139.
    DrawCameraMarker(dc, ImageToClientCentred(Point{cx, pictureHeight - 1 - cy}));
    dc.restore();
  }
}

// With a grid, OnDraw gets a painter that OnPrepareDC has not shifted, so it must take the scroll
// position into account itself.
void CVozevOdoView::paintEvent(QPaintEvent* event) {
  CReliefContext* relief = Relief();
  if (!relief || !relief->GetRelief()) {
    CLumisetView::paintEvent(event);
    return;
  }
  QPainter dc(this);
  OnDraw(dc);
}

Point CVozevOdoView::SphereCentre() const {
  const photra::Rect& r = GetImageRect();
  const Point s = GetScrollPosition();
  return Point{(r.left + r.right) / 2 - s.x, (r.top + r.bottom) / 2 - s.y};
}

int CVozevOdoView::SphereRadius() const {
  const photra::Rect& r = GetImageRect();
  return LightSphereRadius(r.right - r.left, r.bottom - r.top);
}

// Only a height exactly equal to the empty marker shows dashes. The 45 blanks at the end belong to
// the result, so a comparison must include them.
std::string CVozevOdoView::AltitudeText(float height) {
  std::string text = "Z : ";
  if (height == kBmpEmptyHeight) {
    text += "---";
  } else {
    CLengthValue length(static_cast<double>(height));
    text += static_cast<const char*>(length.Format());
  }
  return text + std::string(45, ' ');
}

void CVozevOdoView::InvalidateBoth() {
  update();
  if (CLumisetDoc* doc = GetDocument())
    for (int i = 0; i < 2; ++i)
      if (CViewKx* pane = doc->GetPane(i)) pane->update();
}

// Runs for the press, each move and the release. It changes only the light and the intensity
// table; OnLButtonUp renders the pictures once the drag ends.
void CVozevOdoView::LightPress(Point p) {
  CReliefContext* relief = Relief();
  relief->GetRenderer().m_light = LightFromPoint(p, SphereCentre(), SphereRadius());
  relief->GetRenderer().BuildIntensityTable();
  update();
}

// Aims the camera at the cell under the pointer, at height 0. SetUp takes the whole camera, so the
// other values are read back and passed on. The point may lie outside the grid here, because
// CameraRelease decides whether the aim counts.
void CVozevOdoView::CameraPress(Point p) {
  CReliefContext* relief = Relief();
  CReliefCamera& camera = relief->GetRenderer().m_camera;
  const BmpFloat& grid = *relief->GetRelief();
  const Point d = ClientToDib(p);
  camera.SetUp(camera.GetAzimuth(), camera.GetElevation(), camera.GetSpare(), camera.GetFocal(), camera.GetExtra(),
               camera.GetZoom(), CVect3D(grid.GetScaleX() * d.x, grid.GetScaleY() * d.y, 0));
  // Moves come through here too, so the anchor is the last point handled, and CameraRelease adds
  // only the step made after it.
  m_anchor = ClientToImage(p);
  update();
}

// A release on a cell keeps the aim and lifts it to the surface height; a release outside the grid
// brings back the camera saved at the press. Either way the perspective picture is rendered again.
void CVozevOdoView::CameraRelease(Point p) {
  CReliefContext* relief = Relief();
  CReliefCamera& camera = relief->GetRenderer().m_camera;
  const BmpFloat& grid = *relief->GetRelief();
  const Point d = ClientToDib(p), c = ClientToImage(p);
  if (d.x >= 0 && d.y >= 0 && d.x < grid.GetWidth() && d.y < grid.GetHeight()) {
    const float z = relief->GetRenderer().HeightAt(d.x, d.y);
    const CVect3D t = camera.GetTarget();
    camera.SetUp(camera.GetAzimuth(), camera.GetElevation(), camera.GetSpare(), camera.GetFocal(), camera.GetExtra(),
                 camera.GetZoom(), CVect3D(t.x + (c.x - m_anchor.x), t.y + (m_anchor.y - c.y), z));
  } else {
    camera = m_savedCamera;
  }
  relief->GetRenderer().GetPicture3D().Clear();
  relief->GetRenderer().RenderPerspective();
  InvalidateBoth();
}

void CVozevOdoView::OnLButtonDown(Point p) {
  CReliefContext* relief = Relief();
  if (ReliefTool(kReliefToolLight)) {
    m_lighting = true;
    SetCapture();
    LightPress(p);
    return;
  }
  if (ReliefTool(kReliefToolCamera)) {
    m_aiming = true;
    // Copied before CameraPress moves the target, or a release outside the grid would restore the
    // new aim.
    m_savedCamera = relief->GetRenderer().m_camera;
    SetCapture();
    CameraPress(p);
    return;
  }
  if (ReliefTool(kReliefToolFillHoles)) {
    const Point d = ClientToDib(p);
    BmpFloat& grid = *relief->GetRelief();
    if (d.x >= 0 && d.y >= 0 && d.x < grid.GetWidth() && d.y < grid.GetHeight()) {
      grid.FillBasin(d.x, d.y);
      // The order matters: heights first, then their range, then the renders, so that both
      // pictures come from the filled grid.
      grid.UpdateZRange();
      relief->GetRenderer().GetPicture3D().Clear();
      relief->GetRenderer().RenderShaded();
      relief->GetRenderer().RenderPerspective();
      InvalidateBoth();
    }
    return;
  }
  if (ReliefTool(kReliefToolEngrave) || ReliefTool(kReliefToolGouge)) {
    // Emptied at the press so that the buffer applied at the release holds this stroke alone.
    relief->GetToolBuffer()->Clear();
    m_carving = true;
    // The engraver works on a single point and acts at the press; the gouge works along a segment,
    // so it waits for the first move and starts with no direction.
    if (relief->GetToolId() == kReliefToolEngrave) {
      relief->EngraveAt(this, p);
    } else {
      m_gougeAnchor = p;
      m_gougeDirection[0] = m_gougeDirection[1] = 0;
    }
    SetCapture();
    update();
    return;
  }
  CLumisetView::OnLButtonDown(p);
}

void CVozevOdoView::OnMouseMove(Point p) {
  CReliefContext* relief = Relief();
  if (m_lighting && HasCapture()) {
    LightPress(p);
    return;
  }
  if (m_aiming && HasCapture()) {
    CameraPress(p);
    return;
  }
  // Needs no button held, as the view turns mouse tracking on. Outside the grid the last status
  // text stays.
  if (ReliefTool(kReliefToolAltitude)) {
    const Point d = ClientToDib(p);
    const BmpFloat& grid = *relief->GetRelief();
    CEssaisImpToolDlg* editor = CEssaisImpToolDlg::FromWidget(GetEditorWidget());
    if (editor && d.x >= 0 && d.y >= 0 && d.x < grid.GetWidth() && d.y < grid.GetHeight())
      editor->SetStatusText(AltitudeText(grid.GetValue(d.x, d.y)));
    return;
  }
  if (m_carving && relief && HasCapture()) {
    if (relief->GetToolId() == kReliefToolEngrave) {
      relief->EngraveAt(this, p);
    } else {
      relief->GougeAlong(this, m_gougeAnchor, p, m_gougeDirection);
      m_gougeAnchor = p;
    }
    // The stroke is carried on before the scroll, because p was measured with the picture at its
    // present position.
    update();
    AutoScroll(p);
    return;
  }
  CLumisetView::OnMouseMove(p);
  if (relief && relief->GetRelief() && HasCapture() && IsTracking()) AutoScroll(p);
}

// Scrolls by at most one cell per axis for each call, so scrolling goes on only while move events
// arrive.
void CVozevOdoView::AutoScroll(Point p) {
  CReliefContext* relief = Relief();
  if (!IsScalable() || !relief || !relief->GetImage()) return;
  const Bmp& picture = *relief->GetImage();
  const int kx = static_cast<int>(picture.GetScaleX() * GetZoom());
  const int ky = static_cast<int>(picture.GetScaleY() * GetZoom());
  if (kx <= 0 || ky <= 0) return;
  const photra::Rect& r = GetImageRect();
  const int pictureW = r.right - r.left, pictureH = r.bottom - r.top;
  const Point client = ClientSize();
  const Point s0 = GetScrollPosition();
  // Both axes move at a corner; a step back towards the origin stops at 0 so that the first
  // row and column can be reached again.
  Point s = s0;
  // With a client height of 300, a picture 500 high and cells of 10, a pointer at 295 scrolls from
  // 190 to 200, as 300 < 500 + 10 - 190. From 210 the test reads 300 < 300 and the scrolling
  // stops.
  if (p.y > client.y - ky && client.y < pictureH + ky - s0.y) s.y = s0.y + ky;
  if (p.y < ky && s0.y > 0) s.y = std::max(0, s0.y - ky);
  if (p.x > client.x - kx && client.x < pictureW + kx - s0.x) s.x = s0.x + kx;
  if (p.x < kx && s0.x > 0) s.x = std::max(0, s0.x - kx);
  if (s.x == s0.x && s.y == s0.y) return;
  // The zoom area's rubber rectangle is drawn in client pixels: it is taken off before the
  // picture moves under it and drawn again at its new place.
  const bool rubber = relief->GetToolFamily() == photra::kFamilyZoom && relief->GetToolId() == photra::kToolZoomArea;
  if (rubber) XorRectangle(ImageToClientCentred(GetAnchor()), ImageToClientCentred(GetCurrent()));
  ScrollToPosition(s);
  if (rubber) XorRectangle(ImageToClientCentred(GetAnchor()), ImageToClientCentred(GetCurrent()));
}

// The flags, not the tool chosen at this moment, decide which drag ends, so the capture is given
// back even if the tool changed on the way.
void CVozevOdoView::OnLButtonUp(Point p) {
  CReliefContext* relief = Relief();
  if (m_lighting && relief) {
    m_lighting = false;
    ReleaseCapture();
    LightPress(p);
    relief->GetRenderer().GetPicture3D().Clear();
    relief->GetRenderer().RenderAll();
    InvalidateBoth();
    return;
  }
  if (m_aiming && relief) {
    m_aiming = false;
    ReleaseCapture();
    CameraRelease(p);
    return;
  }
  if (m_carving && relief) {
    m_carving = false;
    // Engraving smooths the cells round the stamped area, the gouge keeps its edges.
    relief->ApplyToolBuffer(relief->GetToolId() == kReliefToolEngrave ? 1 : 0);
    ReleaseCapture();
    InvalidateImage();
    update();
    return;
  }
  CLumisetView::OnLButtonUp(p);
}

// ---- the 3D pane

CVozevOdo3DView::CVozevOdo3DView(QWidget* parent) : CViewKx(parent) {
  for (auto [id, lock] : {std::pair{kReliefCmdLock, true}, std::pair{kReliefCmdUnlock, false}}) {
    MapCommand(id, [this, lock = lock] {
      m_locked = lock;
      update();
    });
    MapUpdate(id, [this, lock = lock](CCmdUI* ui) {
      const CReliefContext* relief = Relief();
      // Each command is enabled only while the other state holds; the pane starts locked, so
      // unlocking is offered first.
      ui->Enable(relief && relief->GetRelief() && relief->GetImageLoaded() && m_locked != lock);
    });
  }
}

// Asks for the document's relief context, where the 2D pane asks for the current one. The pointer
// is looked up on each call, so callers test it for null.
CReliefContext* CVozevOdo3DView::Relief() const {
  CLumisetDoc* doc = ReliefPaneDocument(*this);
  return doc ? dynamic_cast<CReliefContext*>(doc->GetReliefContext()) : nullptr;
}

// A picture larger than the pane gives a negative offset: 400 - 600 halves to -100. WireBox adds
// the same offset to keep its lines on the picture.
Point CVozevOdo3DView::PictureOffset() const {
  CReliefContext* relief = Relief();
  const Bmp* picture = relief ? relief->GetSecondImage() : nullptr;
  const int w = picture ? picture->GetWidth() : 0, h = picture ? picture->GetHeight() : 0;
  if (!m_locked) return Point{0, 0};
  return Point{(width() - w) / 2, (height() - h) / 2};
}

void CVozevOdo3DView::OnDraw(QPainter& dc) {
  dc.fillRect(rect(), Qt::black);
  CReliefContext* relief = Relief();
  const Bmp* picture = relief ? relief->GetSecondImage() : nullptr;
  if (!picture || picture->GetWidth() <= 0 || picture->GetHeight() <= 0) return;
  // The picture at its own size, centred; a pane smaller than it shows its middle.
  const Point o = PictureOffset();
  BmpView(picture).Draw(dc, QRect(o.x, o.y, picture->GetWidth(), picture->GetHeight()));
  if (!m_dragging) return;
  // XOR with 128 flips the top bit of each colour channel, so a line shows on dark and light
  // alike: 0 becomes 128 and 200 becomes 72.
  dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  dc.setPen(QPen(QColor(128, 128, 128), 1));
  for (const auto& [a, b] : WireBox()) dc.drawLine(a.x, a.y, b.x, b.y);
}

std::vector<std::pair<Point, Point>> CVozevOdo3DView::WireBox() const {
  std::vector<std::pair<Point, Point>> lines;
  CReliefContext* relief = Relief();
  if (!relief || !relief->GetRelief()) return lines;
  const BmpPointArray corners = relief->GetRenderer().ProjectedBounds();
  if (corners.size() != 8) return lines;
  const Point o = PictureOffset();
  Point c[8];
  for (int k = 0; k < 8; ++k) c[k] = Point{corners[static_cast<size_t>(k)].x + o.x, corners[static_cast<size_t>(k)].y + o.y};
  // Corner numbers joined by an edge differ in one bit, such as 1 and 3 or 2 and 6.
  for (const auto& e : {std::pair{0, 1}, std::pair{1, 3}, std::pair{3, 2}, std::pair{2, 0}, std::pair{4, 5}, std::pair{5, 7},
                        std::pair{7, 6}, std::pair{6, 4}, std::pair{0, 4}, std::pair{1, 5}, std::pair{2, 6}, std::pair{3, 7}})
    lines.emplace_back(c[e.first], c[e.second]);
  auto at = [](Point a, Point b, int i) { return Point{(b.x - a.x) * i / 10 + a.x, (b.y - a.y) * i / 10 + a.y}; };
  // Steps 0 and 10 would repeat edges already in the list, and a line drawn twice with XOR
  // vanishes. The tenths are even in pane pixels, without perspective.
  for (int i = 1; i <= 9; ++i) {
    lines.emplace_back(at(c[0], c[2], i), at(c[4], c[6], i));
    lines.emplace_back(at(c[0], c[4], i), at(c[2], c[6], i));
  }
  return lines;
}

void CVozevOdo3DView::DragCamera(CReliefCamera& camera, int dx, int dy, bool zooming) {
  if (zooming) {
    camera.SetUp(camera.GetAzimuth(), camera.GetElevation(), camera.GetSpare(), camera.GetFocal(), camera.GetExtra(),
                 camera.GetZoom() + static_cast<float>(dy) / 30.0f, camera.GetTarget());
    return;
  }
  // Dividing as float keeps single pixels, so a move of 1 turns by half a degree. The second call
  // reads the azimuth back and so builds on the first.
  camera.SetUp(camera.GetAzimuth() + static_cast<float>(dx) / 2.0f, camera.GetElevation(), camera.GetSpare(),
               camera.GetFocal(), camera.GetExtra(), camera.GetZoom(), camera.GetTarget());
  camera.SetUp(camera.GetAzimuth(), camera.GetElevation() + static_cast<float>(dy) / 2.0f, camera.GetSpare(),
               camera.GetFocal(), camera.GetExtra(), camera.GetZoom(), camera.GetTarget());
}

void CVozevOdo3DView::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::RightButton) {
    OnRButtonDown(Point{at.x(), at.y()});
    return;
  }
  CViewKx::mousePressEvent(event);
}

// The base class passes on the left button's release only, so a right-button zoom would not end
// without this branch. Releasing either button ends the drag.
void CVozevOdo3DView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (m_dragging) {
    OnLButtonUp(Point{at.x(), at.y()});
    return;
  }
  CViewKx::mouseReleaseEvent(event);
}

void CVozevOdo3DView::OnLButtonDown(Point p) {
  if (!Relief() || !Relief()->GetRelief()) return;
  m_dragging = true;
  m_zooming = false;
  m_anchor = p;
  SetCapture();
  update();
}

void CVozevOdo3DView::OnRButtonDown(Point p) {
  if (!Relief() || !Relief()->GetRelief()) return;
  m_dragging = true;
  m_zooming = true;
  m_anchor = p;
  SetCapture();
  update();
}

void CVozevOdo3DView::OnMouseMove(Point p) {
  CReliefContext* relief = Relief();
  if (!m_dragging || !relief) return;
  // The camera follows every move; only the wire box shows it until the release.
  DragCamera(relief->GetRenderer().m_camera, p.x - m_anchor.x, p.y - m_anchor.y, m_zooming);
  // The next call must see only the new step; a fixed anchor would count earlier movement again.
  m_anchor = p;
  update();
}

void CVozevOdo3DView::OnLButtonUp(Point p) {
  if (!m_dragging) return;
  // Handled as a last move while m_dragging is still set, since OnMouseMove returns at once
  // without it.
  OnMouseMove(p);
  m_dragging = false;
  ReleaseCapture();
  CReliefContext* relief = Relief();
  // The flag and the capture are cleared before this test, so the drag ends even if the relief has
  // gone.
  if (!relief || !relief->GetRelief()) return;
  relief->GetRenderer().GetPicture3D().Clear();
  relief->GetRenderer().RenderPerspective();
  update();
  // The 2D pane shows the camera's sight while the camera tool is chosen.
  if (relief->GetToolFamily() == photra::kFamilyRelief && relief->GetToolId() == kReliefToolCamera)
    if (CLumisetDoc* doc = ReliefPaneDocument(*this))
      if (CViewKx* other = doc->GetPane(0)) other->update();
}

namespace {

// Both panes belong to the parent, which deletes them with its other children.
void MakeReliefPanes(QWidget* parent, CViewKx*& reliefPane, CViewKx*& perspectivePane) {
  reliefPane = new CVozevOdoView(parent);
  perspectivePane = new CVozevOdo3DView(parent);
}

// The comma expression runs the registration while static objects are initialised and then yields
// true; the constant exists only to trigger that call.
const bool kReliefPanesInstalled = (PhotraSetReliefPanesMaker(&MakeReliefPanes), true);

}  // namespace

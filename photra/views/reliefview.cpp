#include "photra/views/reliefview.h"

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
constexpr int kReliefToolAltitude = 33;
constexpr int kReliefToolEngrave = 34;
constexpr int kReliefToolGouge = 35;
constexpr UINT kReliefCmdEngrave = 32911;
constexpr UINT kReliefCmdGouge = 32937;
constexpr UINT kReliefCmdChooseTool = 32913;
constexpr UINT kReliefCmdLight = 32903;
constexpr UINT kReliefCmdCamera = 32902;
constexpr UINT kReliefCmdFillHoles = 32934;
constexpr UINT kReliefCmdAltitude = 32933;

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
                          std::pair{kReliefCmdAltitude, kReliefToolAltitude}}) {
    MapCommand(id, [this, tool = tool] {
      if (CReliefContext* relief = Relief()) {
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
    dlg.SetTool(&relief->GetEngravingTool(), grid.GetWidth() ? static_cast<float>((x1 - x0) / grid.GetWidth()) : 0.0f);
    dlg.DoModal();
  });
  MapUpdate(kReliefCmdChooseTool, [ready](CCmdUI* ui) { ui->Enable(ready()); });
}

void CVozevOdoView::EnsureDocument() const {
  if (!GetDocument())
    if (CLumisetDoc* doc = ReliefPaneDocument(*this)) const_cast<CVozevOdoView*>(this)->SetDocument(doc);
}

CReliefContext* CVozevOdoView::Relief() const {
  EnsureDocument();
  CLumisetDoc* doc = GetDocument();
  return doc ? dynamic_cast<CReliefContext*>(doc->GetCurrentContext()) : nullptr;
}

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
    const int cx = static_cast<int>(target.x / grid.GetScaleX()), cy = static_cast<int>(target.y / grid.GetScaleY());
    dc.save();
    dc.setClipRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    DrawCameraMarker(dc, ImageToClientCentred(Point{cx, grid.GetHeight() - 1 - cy}));
    dc.restore();
  }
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

void CVozevOdoView::LightPress(Point p) {
  CReliefContext* relief = Relief();
  relief->GetRenderer().m_light = LightFromPoint(p, SphereCentre(), SphereRadius());
  relief->GetRenderer().BuildIntensityTable();
  update();
}

void CVozevOdoView::CameraPress(Point p) {
  CReliefContext* relief = Relief();
  CReliefCamera& camera = relief->GetRenderer().m_camera;
  const BmpFloat& grid = *relief->GetRelief();
  const Point d = ClientToDib(p);
  camera.SetUp(camera.GetAzimuth(), camera.GetElevation(), camera.GetSpare(), camera.GetFocal(), camera.GetExtra(),
               camera.GetZoom(), CVect3D(grid.GetScaleX() * d.x, grid.GetScaleY() * d.y, 0));
  m_anchor = ClientToImage(p);
  update();
}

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
      grid.UpdateZRange();
      relief->GetRenderer().GetPicture3D().Clear();
      relief->GetRenderer().RenderShaded();
      relief->GetRenderer().RenderPerspective();
      InvalidateBoth();
    }
    return;
  }
  if (ReliefTool(kReliefToolEngrave) || ReliefTool(kReliefToolGouge)) {
    relief->GetToolBuffer()->Clear();
    m_carving = true;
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
    update();
    return;
  }
  CLumisetView::OnMouseMove(p);
}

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

CVozevOdo3DView::CVozevOdo3DView(QWidget* parent) : CViewKx(parent) {}

CReliefContext* CVozevOdo3DView::Relief() const {
  CLumisetDoc* doc = ReliefPaneDocument(*this);
  return doc ? dynamic_cast<CReliefContext*>(doc->GetReliefContext()) : nullptr;
}

void CVozevOdo3DView::OnDraw(QPainter& dc) {
  dc.fillRect(rect(), Qt::black);
  CReliefContext* relief = Relief();
  const Bmp* picture = relief ? relief->GetSecondImage() : nullptr;
  if (!picture || picture->GetWidth() <= 0) return;
  // The square picture fitted into the pane, centred.
  const int side = std::min(width(), height());
  BmpView(picture).Draw(dc, QRect((width() - side) / 2, (height() - side) / 2, side, side));
}

void CVozevOdo3DView::DragCamera(float& azimuth, float& elevation, float& zoom, int dx, int dy, bool zooming) {
  if (zooming) {
    zoom += static_cast<float>(dy) / 30.0f;
    return;
  }
  azimuth += static_cast<float>(dx) / 2.0f;
  elevation += static_cast<float>(dy) / 2.0f;
}

void CVozevOdo3DView::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (event->button() == Qt::RightButton) {
    OnRButtonDown(Point{at.x(), at.y()});
    return;
  }
  CViewKx::mousePressEvent(event);
}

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
  m_press = p;
  SetCapture();
}

void CVozevOdo3DView::OnRButtonDown(Point p) {
  if (!Relief() || !Relief()->GetRelief()) return;
  m_dragging = true;
  m_zooming = true;
  m_press = p;
  SetCapture();
}

void CVozevOdo3DView::OnMouseMove(Point) {}

void CVozevOdo3DView::OnLButtonUp(Point p) {
  if (!m_dragging) return;
  m_dragging = false;
  ReleaseCapture();
  CReliefContext* relief = Relief();
  if (!relief || !relief->GetRelief()) return;
  CReliefCamera& camera = relief->GetRenderer().m_camera;
  float azimuth = camera.GetAzimuth(), elevation = camera.GetElevation(), zoom = camera.GetZoom();
  DragCamera(azimuth, elevation, zoom, p.x - m_press.x, p.y - m_press.y, m_zooming);
  camera.SetUp(azimuth, elevation, camera.GetSpare(), camera.GetFocal(), camera.GetExtra(), zoom, camera.GetTarget());
  relief->GetRenderer().GetPicture3D().Clear();
  relief->GetRenderer().RenderPerspective();
  update();
}

namespace {

void MakeReliefPanes(QWidget* parent, CViewKx*& reliefPane, CViewKx*& perspectivePane) {
  reliefPane = new CVozevOdoView(parent);
  perspectivePane = new CVozevOdo3DView(parent);
}

const bool kReliefPanesInstalled = (PhotraSetReliefPanesMaker(&MakeReliefPanes), true);

}  // namespace

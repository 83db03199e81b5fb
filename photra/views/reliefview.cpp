#include "photra/views/reliefview.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include "imagelib/bmpfloat.h"
#include "imagelib/bmpview.h"
#include "photra/dialogs/toolparamdlg.h"
#include "photra/editorsplitter.h"
#include "photra/editorwnd.h"
#include "photra/lumisetdoc.h"
#include "photra/views/reliefcontext.h"

using photra::Point;

namespace {

constexpr int kReliefToolEngrave = 34;
constexpr int kReliefToolGouge = 35;
constexpr UINT kReliefCmdEngrave = 32911;
constexpr UINT kReliefCmdGouge = 32937;
constexpr UINT kReliefCmdChooseTool = 32913;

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
  for (auto [id, tool] : {std::pair{kReliefCmdEngrave, kReliefToolEngrave}, std::pair{kReliefCmdGouge, kReliefToolGouge}}) {
    MapCommand(id, [this, tool = tool] {
      if (CReliefContext* relief = Relief()) {
        relief->SetToolFamily(photra::kFamilyRelief);
        relief->SetToolId(tool);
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
}

void CVozevOdoView::OnLButtonDown(Point p) {
  CReliefContext* relief = Relief();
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

/*
 * Lets the user drag a green marker over a picture and turns its place into a point of a box. The
 * frame widget draws the dialog's picture and marker and passes mouse events back to it.
 * OnInitDialog fits the frame to the box's proportions and links the two, so SetBox has to come
 * before it to affect the size. The owner, when there is one, is told once a drag ends or a scene
 * is read, not on every move.
 */
#include "camsightdlg.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include "imagelib/bmp.h"
#include "imagelib/bmpview.h"
#include "shadra/scenefile.h"
#include "shadra/shadrabytes.h"
#include "shadra/placement.h"
#include "ui/controls.h"

// The picture frame: draws the picture and the marker and passes the mouse to the dialog.
class ShSightFrame : public QWidget {
 public:
  explicit ShSightFrame(QWidget* parent) : QWidget(parent) { setFixedSize(CCamSightDlg::kFrameWidth, CCamSightDlg::kFrameHeight); }
  CCamSightDlg* dlg = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor(192, 192, 192));
    if (!dlg) return;
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    if (!dlg->m_picture.isNull()) p.drawImage(inner, dlg->m_picture);
    p.setPen(QPen(QColor(0, 255, 0), 1));
    const QPoint m = dlg->m_marker;
    p.drawRect(QRect(m.x() - 3, m.y() - 3, 6, 6));
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (dlg) dlg->PressAt(e->position().toPoint());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (dlg) dlg->MoveTo(e->position().toPoint());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (dlg) dlg->ReleaseAt(e->position().toPoint());
  }
};

namespace {

using qv::ui::Ctl;
using CS = CCamSightDlg;

constexpr const char kShSightFrameClass[] = "ShadraSightFrame";

const qv::ui::ControlSpec kShSightControls[] = {
    {CS::IDC_FRAME, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kShSightFrameClass,
     "Drag the green square to where the camera looks"},
};
const qv::ui::DialogTemplate kShSightTemplate{CS::IDD, "Camera Sight", kShSightControls};

QWidget* ShSightFrameFactory(QWidget* parent, const qv::ui::ControlSpec&) { return new ShSightFrame(parent); }

const qv::ui::DialogTemplate& ShSightRegistered() {
  // Runs while the base class's argument is evaluated, so the frame class is registered before
  // KxDialog receives the template.
  if (!qv::ui::IsControlClassRegistered(kShSightFrameClass))
    qv::ui::RegisterControlClass(kShSightFrameClass, &ShSightFrameFactory);
  return kShSightTemplate;
}

}  // namespace

CCamSightDlg::CCamSightDlg(ShCamSightOwner* owner, CWnd* parent) : KxDialog(ShSightRegistered(), parent), m_owner(owner) {
  Centre();
}
CCamSightDlg::~CCamSightDlg() = default;

void CCamSightDlg::SetPicture(const Bmp32* picture) {
  m_picture = QImage();
  if (picture) BmpToQImage(*picture, m_picture);
}

void CCamSightDlg::SetBox(const GxVector3& min, const GxVector3& max) {
  m_min = min;
  m_max = max;
  const double width = max[0] - min[0], length = max[1] - min[1];
  // A box without length gives no proportion: the picture stays as the frame.
  m_ratio = width > 0 && length > 0 ? width / length : 1.0;
}

// The longer side keeps the frame's size and the other shrinks: in a 200 by 200 frame, ratio 2
// gives 200 by 100 and ratio 0.5 gives 100 by 200. The floor of 1 keeps SightPointAt from dividing
// by zero.
void CCamSightDlg::FitPicture(int fw, int fh, double ratio, int& w, int& h) {
  if (ratio > 1) {
    w = fw;
    h = int(fh / ratio);
  } else {
    h = fh;
    w = int(fw * ratio);
  }
  w = std::max(w, 1);
  h = std::max(h, 1);
}

BOOL CCamSightDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  FitPicture(kFrameWidth, kFrameHeight, m_ratio, m_w, m_h);
  if (auto* frame = dynamic_cast<ShSightFrame*>(GetDlgItemWidget(IDC_FRAME))) {
    frame->dlg = this;
    frame->setFixedSize(m_w + 2, m_h + 2);
  }
  if (GetDialog()) GetDialog()->adjustSize();
  Centre();
  return TRUE;
}

void CCamSightDlg::Centre() {
  m_marker = QPoint(m_w / 2, m_h / 2);
  if (QWidget* frame = GetDlgItemWidget(IDC_FRAME)) frame->update();
}

void CCamSightDlg::SightPointAt(QPoint marker, GxVector3& out) const {
  // Pixel rows grow downward while the box's second axis grows upward, hence 1 - v. For a box of
  // 10 by 20 from the origin, a marker a quarter in from the left and top gives (2.5, 15), at half
  // the box's height.
  const double t = double(marker.x()) / m_w, v = double(marker.y()) / m_h;
  out = GxVector3(t * m_max[0] + (1 - t) * m_min[0], (1 - v) * m_max[1] + v * m_min[1], (m_min[2] + m_max[2]) * 0.5);
}

void CCamSightDlg::WriteToScene(std::string& out) const {
  ShadraByteWriter w(out);
  w.Int32(m_marker.x());
  w.Int32(m_marker.y());
}

bool CCamSightDlg::ReadFromScene(const std::string& bytes, size_t& pos) {
  // Testing pos first keeps the unsigned subtraction from wrapping. The 8 bytes are the two
  // integers of WriteToScene; they are skipped, and the marker goes to the centre.
  if (pos > bytes.size() || bytes.size() - pos < 8) return false;
  pos += 8;
  Centre();
  if (m_owner) m_owner->SightMoved();
  return true;
}

QPoint CCamSightDlg::Clipped(QPoint p) const {
  // The cursor is held 4 pixels inside the frame while a drag lasts.
  const int w = m_w + 2, h = m_h + 2;
  // A picture 200 wide gives w = 202 and x from 4 to 197. The inner max keeps the upper bound from
  // falling below the lower one, which std::clamp does not allow.
  return QPoint(std::clamp(p.x(), 4, std::max(4, w - 1 - 4)), std::clamp(p.y(), 4, std::max(4, h - 1 - 4)));
}

void CCamSightDlg::PressAt(QPoint p) {
  // Rendering stops a new drag from starting; one already under way goes on.
  if (m_owner && m_owner->Rendering()) return;
  if (std::abs(p.x() - m_marker.x()) < 6 && std::abs(p.y() - m_marker.y()) < 6) m_dragging = true;
}

void CCamSightDlg::MoveTo(QPoint p) {
  if (!m_dragging) return;
  m_marker = Clipped(p);
  if (QWidget* frame = GetDlgItemWidget(IDC_FRAME)) frame->repaint();
}

void CCamSightDlg::ReleaseAt(QPoint p) {
  if (!m_dragging) return;
  m_marker = Clipped(p);
  // The drag is over and the marker final before the owner is called.
  m_dragging = false;
  if (QWidget* frame = GetDlgItemWidget(IDC_FRAME)) frame->update();
  if (m_owner) m_owner->SightMoved();
}

void CCamSightDlg::WriteScene(SceneFile& out) const {
  out.sightX = m_marker.x();
  out.sightY = m_marker.y();
}

void CCamSightDlg::ReadScene(const SceneFile&) {
  Centre();
  if (m_owner) m_owner->SightMoved();
}

bool CCamSightDlg::RestorePlacement() { return RestoreShadraPlacement(GetDialog(), kPlacementSection, false); }
bool CCamSightDlg::SavePlacement() { return SaveShadraPlacement(GetDialog(), kPlacementSection); }

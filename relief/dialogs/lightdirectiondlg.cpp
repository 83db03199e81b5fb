// The light direction dialog: the hemisphere preview, the marker dragged over it, the preview of
// the drawing under the chosen light, and the stored light of the parameter block.
#include "relief/dialogs/lightdirectiondlg.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QFrame>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "imagelib/bmp.h"
#include "imagelib/bmpview.h"
#include "kxdialog.h"
#include "relief/object/reliefshading.h"
#include "shell/paramblock.h"
#include "ui/controls.h"
#include "view/drawcanvas.h"

namespace {

using qv::ui::Ctl;

enum : int { IDC_LIGHT_FRAME = 1292, IDC_LIGHT_PREVIEW = 1293 };

// Client size of the preview frame (103 x 94 dialog units).
constexpr int kLightFrameWidth = 156, kLightFrameHeight = 154;
// The stored light: three doubles of the parameter block.
constexpr size_t kLightOffsetX = 66600, kLightOffsetY = 66608, kLightOffsetZ = 66616;
// Joins the template's custom control to the factory registered below; both must use this same
// name.
constexpr const char* kLightFrameClass = "LightDiscKX";

// The frame: paints its picture and hands its mouse messages, in its own client coordinates,
// to the dialog.
class LightDiscFrame : public QFrame {
 public:
  // The widget has exactly the picture's size, so a mouse position is also a pixel position in the
  // picture. The 32-bit format matters to XorMarker, which writes the scan lines as QRgb.
  explicit LightDiscFrame(QWidget* parent) : QFrame(parent) {
    setFixedSize(kLightFrameWidth, kLightFrameHeight);
    picture = QImage(kLightFrameWidth, kLightFrameHeight, QImage::Format_RGB32);
    picture.fill(Qt::black);
  }
  // 0 press, 1 move, 2 release of the left button.
  std::function<void(int, int, int)> onMouse;
  QImage picture;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, picture);
  }
  // The callback is empty until OnInitDialog sets it, and calling an empty std::function throws,
  // hence the test.
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && onMouse) onMouse(0, e->position().toPoint().x(), e->position().toPoint().y());
    QFrame::mousePressEvent(e);
  }
  // No button is tested because Qt reports none for a move; the dialog's dragging flag decides
  // whether it counts.
  void mouseMoveEvent(QMouseEvent* e) override {
    if (onMouse) onMouse(1, e->position().toPoint().x(), e->position().toPoint().y());
    QFrame::mouseMoveEvent(e);
  }
  // Qt keeps sending the mouse to the pressed widget, so the position may lie outside the frame,
  // even below zero. LightAt brings it back to the disc.
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() == Qt::LeftButton && onMouse) onMouse(2, e->position().toPoint().x(), e->position().toPoint().y());
    QFrame::mouseReleaseEvent(e);
  }
};

QWidget* MakeLightDiscFrame(QWidget* parent, const qv::ui::ControlSpec&) { return new LightDiscFrame(parent); }

// Runs during static initialisation, before a dialog can ask for the class, and leaves an earlier
// registration alone.
const bool g_lightFrameRegistered = [] {
  if (!qv::ui::IsControlClassRegistered(kLightFrameClass)) qv::ui::RegisterControlClass(kLightFrameClass, MakeLightDiscFrame);
  return true;
}();

const qv::ui::ControlSpec kLightControls[] = {
    {IDC_LIGHT_FRAME, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kLightFrameClass,
     "Drag the square to where the light stands"},
    {IDC_LIGHT_PREVIEW, Ctl::Button, "Preview", nullptr, nullptr, 0, nullptr, "Show the drawing under this light"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Keep this light"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Keep the light as it was"},
};
const qv::ui::DialogTemplate kLightTemplate{470, "Relivo light direction", kLightControls};

// Works on its own copy of the light, which CLightDirectionDlg takes over after OK, so Cancel
// needs no undoing.
class LightWindow : public KxDialog {
 public:
  LightWindow(const GxVector3& start, CDrawCanvas* canvas, CWnd* parent)
      : KxDialog(kLightTemplate, parent),
        light(start),
        m_canvas(canvas),
        m_disc(kLightFrameWidth, kLightFrameHeight) {}

  BOOL OnInitDialog() override {
    (void)g_lightFrameRegistered;
    KxDialog::OnInitDialog();
    // Null when the control is absent or of another class. Redraw and XorMarker use the frame
    // unchecked, so they may run only when it was found; mouse messages come through the frame
    // itself.
    m_frame = dynamic_cast<LightDiscFrame*>(GetDlgItemWidget(IDC_LIGHT_FRAME));
    m_disc.MarkerFor(light, m_markerX, m_markerY);
    m_image = std::make_unique<Bmp8>(std::max(1, m_disc.w), std::max(1, m_disc.h), 1.0, 1.0);
    m_image->SetGreyLevels();
    m_image->Clear();
    m_disc.Shade(*m_image, light);
    if (m_frame) {
      m_frame->onMouse = [this](int kind, int x, int y) { Mouse(kind, x, y); };
      Redraw();
    }
    return TRUE;
  }

  BOOL OnCommand(UINT id, UINT code) override {
    if (id == IDC_LIGHT_PREVIEW && code == BN_CLICKED) {
      Preview();
      return TRUE;
    }
    return KxDialog::OnCommand(id, code);
  }

  GxVector3 light;

 private:
  // The preview image inside the frame's one-pixel border, then the marker.
  void Redraw() {
    QImage shown;
    m_frame->picture.fill(Qt::black);
    if (BmpToQImage(*m_image, shown)) {
      QPainter painter(&m_frame->picture);
      painter.drawImage(1, 1, shown.convertToFormat(QImage::Format_RGB32));
    }
    XorMarker();
  }

  // The marker's square outline in exclusive-or with grey 128: drawn twice, it is gone.
  void XorMarker() {
    QImage& p = m_frame->picture;
    // The outline covers 6 by 6 pixels: a marker at (77, 76) spans columns 74 to 79 and rows 73 to
    // 78.
    const int x0 = m_markerX - 3, y0 = m_markerY - 3, x1 = m_markerX + 2, y1 = m_markerY + 2;
    auto flip = [&](int x, int y) {
      // Near the top rim the square leaves the picture: with a radius of 74 the marker can stand
      // at y = 2, which puts its upper side at -1.
      if (x < 0 || y < 0 || x >= p.width() || y >= p.height()) return;
      auto* line = reinterpret_cast<QRgb*>(p.scanLine(y));
      line[x] ^= 0x808080u;
    };
    for (int x = x0; x <= x1; ++x) {
      flip(x, y0);
      flip(x, y1);
    }
    // The corners were flipped with the horizontal sides; flipping them again would erase them.
    for (int y = y0 + 1; y < y1; ++y) {
      flip(x0, y);
      flip(x1, y);
    }
    m_frame->update();
  }

  void Mouse(int kind, int x, int y) {
    if (kind == 0) {
      // The marker is caught up to 5 pixels away in each direction; a press elsewhere starts no
      // drag and moves nothing.
      if (std::abs(x - m_markerX) < 6 && std::abs(y - m_markerY) < 6) m_dragging = true;
      return;
    }
    if (!m_dragging) return;
    // Erases the outline at its old place, so it must come before the coordinates change, or a
    // trace would stay behind.
    XorMarker();
    const GxVector3 at = m_disc.LightAt(x, y);
    // Going through LightAt and back holds the marker on the disc: a pointer beyond the rim leaves
    // it on the rim.
    m_disc.MarkerFor(at, m_markerX, m_markerY);
    // A move shifts just the outline; shading the disc again waits for the release, where Redraw
    // rebuilds the picture and draws the marker itself.
    if (kind == 1) {
      XorMarker();
      return;
    }
    m_dragging = false;
    light = at;
    m_disc.Shade(*m_image, light);
    Redraw();
  }

  // Lends the chosen light to the shared shader for one repaint. UpdateWindow must paint before
  // the old light is put back, as Invalidate by itself merely marks the canvas for a later paint.
  void Preview() {
    double x = 0, y = 0, z = 0;
    theReliefShader.GetLightDirection(x, y, z);
    theReliefShader.SetLightDirection(light[0], light[1], light[2]);
    if (m_canvas) {
      m_canvas->SetDirty();
      m_canvas->Invalidate();
      m_canvas->UpdateWindow();
    }
    theReliefShader.SetLightDirection(x, y, z);
  }

  CDrawCanvas* m_canvas;
  LightDisc m_disc;
  LightDiscFrame* m_frame = nullptr;
  std::unique_ptr<Bmp8> m_image;
  int m_markerX = 0, m_markerY = 0;
  bool m_dragging = false;
};

}  // namespace

// ---- the disc

LightDisc::LightDisc(int frameWidth, int frameHeight)
    : w(frameWidth - 2), h(frameHeight - 2), cx(w / 2), cy(h / 2), R(std::min(cx, cy) - 2) {}

// The vector runs from the light towards the surface, so all parts are negated, and h - y turns
// the downward mouse axis up. With the centre at (77, 76) and radius 74, the centre gives (0, 0,
// -1) and the point (151, 76) gives (-1, 0, 0).
GxVector3 LightDisc::LightAt(int x, int y) const {
  if (R <= 0) return GxVector3(0.0, 0.0, -1.0);
  double a = static_cast<double>(x - cx) / R;
  double b = static_cast<double>(h - y - cy) / R;
  const double r2 = a * a + b * b;
  // Beyond the rim the point is drawn back along its radius: (3, 4) becomes (0.6, 0.8), a light at
  // the horizon.
  if (r2 > 1.0) {
    const double r = std::sqrt(r2);
    a /= r;
    b /= r;
  }
  // After that division a * a + b * b may round to slightly above 1; the max keeps the root from
  // becoming NaN.
  return GxVector3(-a, -b, -std::sqrt(std::max(0.0, 1.0 - a * a - b * b)));
}

// Undoes LightAt up to whole pixels and expects a unit vector, as a longer one can fall off the
// disc. The direction (-1, -1, -1), normalised, gives 0.577 * 74, cut to 42, and so the marker
// (119, 34), up and to the right.
void LightDisc::MarkerFor(const GxVector3& light, int& x, int& y) const {
  x = static_cast<int>(-light[0] * R) + cx;
  y = h - (static_cast<int>(-light[1] * R) + cy);
}

bool LightDisc::OnDisc(int q, int p) const {
  if (R <= 0) return false;
  const double a = static_cast<double>(q - cx) / R, b = static_cast<double>(p - cy) / R;
  return a * a + b * b < 1.0;
}

void LightDisc::Shade(Bmp8& image, const GxVector3& light) const {
  const int width = std::min(w, image.GetWidth()), height = std::min(h, image.GetHeight());
  for (int p = 0; p < height; ++p) {
    // p counts down from the top like the mouse's y, while the bitmap's rows are addressed the
    // other way round.
    const int row = image.GetHeight() - 1 - p;
    for (int q = 0; q < width; ++q) {
      if (!OnDisc(q, p)) {
        image.SetPixel(q, row, 0);
        continue;
      }
      // Together with n this is the unit normal of the hemisphere at the pixel, so the product
      // below is the cosine of the angle to the light.
      const double a = static_cast<double>(q - cx) / R, b = static_cast<double>(h - p - cy) / R;
      const double n = std::sqrt(std::max(0.0, 1.0 - a * a - b * b));
      double c = -(a * light[0] + b * light[1] + n * light[2]);
      c = std::clamp(c, 0.0, 1.0);
      // The fourth power narrows the highlight: c = 1 gives 255, c = 0.5 gives 53 and the unlit
      // side 40, which still stands out from the 0 outside the disc.
      image.SetPixel(q, row, static_cast<int>(40.0 + 215.0 * c * c * c * c));
    }
  }
}

// ---- the dialog

CLightDirectionDlg::CLightDirectionDlg(CWnd* parent) : m_parent(parent) {}
CLightDirectionDlg::~CLightDirectionDlg() = default;

int CLightDirectionDlg::DoModal() {
  LightWindow window(light, canvas, m_parent);
  const int result = window.DoModal();
  if (result == IDOK) light = window.light;
  return result;
}

GxVector3 GetStoredLightDirection() {
  const GxVector3 v(g_ParameterBlock.GetDouble(kLightOffsetX), g_ParameterBlock.GetDouble(kLightOffsetY),
                    g_ParameterBlock.GetDouble(kLightOffsetZ));
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // Written as a negated comparison so that NaN is caught with zero. Callers can thus divide by
  // the length of the result, which is not normalised here.
  if (!(length > 0.0) || !std::isfinite(length)) return GxVector3(-1.0, -1.0, -1.0);
  return v;
}

void StoreLightDirection(const GxVector3& light) {
  g_ParameterBlock.SetDouble(kLightOffsetX, light[0]);
  g_ParameterBlock.SetDouble(kLightOffsetY, light[1]);
  g_ParameterBlock.SetDouble(kLightOffsetZ, light[2]);
}

void ApplyStoredLightDirection() {
  const GxVector3 v = GetStoredLightDirection();
  theReliefShader.SetLightDirection(v[0], v[1], v[2]);
}

int ChooseLightDirection(CWnd* parent, CDrawCanvas* canvas) {
  GxVector3 stored = GetStoredLightDirection();
  const double length = std::sqrt(stored[0] * stored[0] + stored[1] * stored[1] + stored[2] * stored[2]);
  CLightDirectionDlg dlg(parent);
  dlg.canvas = canvas;
  // The dialog needs unit length for its marker and shading: a stored (3, 0, -4) becomes (0.6, 0,
  // -0.8). The length cannot be zero, since GetStoredLightDirection replaces such a vector.
  dlg.light = GxVector3(stored[0] / length, stored[1] / length, stored[2] / length);
  const int result = dlg.DoModal();
  if (result == IDOK) {
    StoreLightDirection(dlg.light);
    stored = dlg.light;
  }
  // Done after Cancel too: the repaint that follows replaces a previewed drawing with one under
  // the stored light, which is then used at the length it was read with.
  theReliefShader.SetLightDirection(stored[0], stored[1], stored[2]);
  if (canvas) {
    canvas->SetDirty();
    canvas->Invalidate();
  }
  return result;
}

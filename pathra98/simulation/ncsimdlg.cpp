// The NC simulation window and its palette.
#include "simulation/ncsimdlg.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bdotool.h"
#include "bmp.h"
#include "bmpview.h"
#include "kxvfile.h"
#include "records/pcrfileholder.h"
#include "records/pcrkinds.h"
#include "relief/grid/zmvectoriel.h"
#include "shell/snappalettebase.h"
#include "simulation/materialboxdlg.h"
#include "simulation/ncsimcanvas.h"
#include "simulation/simcamera.h"
#include "simulation/simcutter.h"
#include "simulation/simstock.h"
#include "simulation/simview.h"
#include "simulation/simwirecutter.h"
#include "ui/buttonicons.h"
#include "ui/dialogfit.h"
#include "ui/msgbox.h"
#include "win/profile.h"

namespace {

using Ctl = qv::ui::Ctl;
constexpr const char* kNcSimPictureClass = "Pathra98NcSimPicture";
constexpr const char* kNcSimProgressClass = "Pathra98NcSimProgress";
constexpr const char* kNcSimPlacementSection = "SIMUPOS";
constexpr UINT kNcSimRendering = 614, kNcSimZoneTooSmall = 615, kNcSimStopAsk = 633, kNcSimNoShape = 35162;

CNcSimulationDlg*& CurrentNcSimulation() {
  static CNcSimulationDlg* current = nullptr;
  return current;
}

}  // namespace

// The drawing area: the picture, the path and the exclusive-or drawings, and the mouse.
class NcSimPicture : public QWidget {
 public:
  explicit NcSimPicture(QWidget* parent) : QWidget(parent) {
    setMinimumSize(320, 240);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  // Null until OnInitDialog has built the stock and rendered once. Until then the area paints
  // black and drops mouse and resize events, and it stays so when the stock cannot be built at
  // opening.
  CNcSimulationDlg* owner = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    if (owner)
      owner->PaintPicture(painter);
    else
      painter.fillRect(rect(), Qt::black);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (!owner) return;
    if (e->button() == Qt::LeftButton) owner->OnLButtonDown(e->position().toPoint());
    if (e->button() == Qt::RightButton) owner->OnRButtonDown(e->position().toPoint());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!owner) return;
    if (e->button() == Qt::LeftButton) owner->OnLButtonUp(e->position().toPoint());
    if (e->button() == Qt::RightButton) owner->OnRButtonUp(e->position().toPoint());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (owner) owner->OnMouseMove(e->position().toPoint());
  }
  void resizeEvent(QResizeEvent*) override {
    if (owner) owner->OnResize(width(), height());
  }
};

// The palette's progress bar: blue up to the fraction, white after it, the percentage centred.
class NcSimProgressBar : public QWidget {
 public:
  explicit NcSimProgressBar(QWidget* parent) : QWidget(parent) { setMinimumSize(120, 18); }
  double fraction = 0.01;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, palette().window());
    p.setPen(Qt::gray);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // QRect::right is the last pixel inside, so one is added to get an exclusive edge. For a bar
    // 120 wide at 0.5, e is 59: blue covers pixels 1 to 58 and white 59 to 118, inside the grey
    // frame. At 0.01 e is held at 1, and the blue part is empty.
    const int left = r.left(), right = r.right() + 1;
    const int e = std::max(left + 1, static_cast<int>(left + (right - left) * fraction - 1));
    p.fillRect(QRect(QPoint(left + 1, r.top() + 1), QPoint(e - 1, r.bottom() - 1)), QColor(0, 0, 192));
    p.fillRect(QRect(QPoint(e, r.top() + 1), QPoint(right - 2, r.bottom() - 1)), Qt::white);
    char text[16];
    std::snprintf(text, sizeof text, "%d %%", static_cast<int>(fraction * 100));
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, QString::fromLatin1(text));
  }
};

// While a run or a render goes on, the only input taken is the palette's (its pause): the
// rest waits in no queue, as input to a busy window.
class NcSimRunFilter : public QObject {
 public:
  explicit NcSimRunFilter(QWidget* palette) : m_palette(palette) { qApp->installEventFilter(this); }
  ~NcSimRunFilter() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Wheel:
      case QEvent::Close: {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (m_palette && widget && (widget == m_palette || m_palette->isAncestorOf(widget)) &&
            event->type() != QEvent::Close)
          return false;
        return true;
      }
      default:
        return false;
    }
  }

 private:
  QPointer<QWidget> m_palette;
};

namespace {

QWidget* MakeNcSimPicture(QWidget* parent, const qv::ui::ControlSpec&) { return new NcSimPicture(parent); }
QWidget* MakeNcSimProgress(QWidget* parent, const qv::ui::ControlSpec&) { return new NcSimProgressBar(parent); }

// Both dialog constructors call this inside the initialiser of KxDialog, through a comma operator,
// so the two custom classes are known before the template that names them is handed over. The
// checks keep the second caller from registering them again.
void RegisterNcSimClasses() {
  if (!qv::ui::IsControlClassRegistered(kNcSimPictureClass))
    qv::ui::RegisterControlClass(kNcSimPictureClass, MakeNcSimPicture);
  if (!qv::ui::IsControlClassRegistered(kNcSimProgressClass))
    qv::ui::RegisterControlClass(kNcSimProgressClass, MakeNcSimProgress);
}

const qv::ui::ControlSpec kNcSimControls[] = {
    {CNcSimulationDlg::IDC_PICTURE, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kNcSimPictureClass},
};
const qv::ui::DialogTemplate kNcSimTemplate{CNcSimulationDlg::kTemplateId, "Simulation", kNcSimControls};

const qv::ui::ControlSpec kNcSimPaletteControls[] = {
    {1172, Ctl::Button, "Play", "Simulation", nullptr, 0, nullptr, "Simulate the toolpaths, the tool following the cut"},
    {1209, Ctl::Button, "Fast", "Simulation", nullptr, 0, nullptr, "Simulate the toolpaths without drawing"},
    {1206, Ctl::Button, "Pause", "Simulation", nullptr, 0, nullptr, "Stop the simulation where it is"},
    {1208, Ctl::Button, "To the end", "Simulation", nullptr, 0, nullptr, "Cut the material without drawing the path"},
    {1207, Ctl::Button, "To the start", "Simulation", nullptr, 0, nullptr, "Start again from the full block"},
    {1212, Ctl::Button, "Whole block", "View", nullptr, 0, nullptr, "Simulate the whole block again and fit the view"},
    {1211, Ctl::Button, "Zone", "View", nullptr, 0, nullptr, "Draw the zone of the block to simulate"},
    {1006, Ctl::Button, "Fine", "Resolution", nullptr, 0, nullptr, "About 1,000,000 cells"},
    {1213, Ctl::Button, "Medium", "Resolution", nullptr, 0, nullptr, "About 250,000 cells"},
    {1215, Ctl::Button, "Coarse", "Resolution", nullptr, 0, nullptr, "About 90,000 cells"},
    {1210, Ctl::Button, "Slopes", "Rendering", nullptr, 0, nullptr, "Grey shading by slope"},
    {1216, Ctl::Button, "Colours", "Rendering", nullptr, 0, nullptr, "Coloured shading of the facets"},
    {1222, Ctl::Button, "Block ...", "Material", nullptr, 0, nullptr, "Edit the block of material"},
    {1223, Ctl::Button, "Relief", "Material", nullptr, 0, nullptr, "Return the machined block as a relief"},
    {CNcSimulationPalette::IDC_THEO, Ctl::Check, "Theoretical", nullptr, nullptr, 0, nullptr,
     "Draw the drawing's contours over the picture"},
    {CNcSimulationPalette::IDC_LABEL, Ctl::Static, ""},
    {CNcSimulationPalette::IDC_PROGRESS, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kNcSimProgressClass},
};
const qv::ui::DialogTemplate kNcSimPaletteTemplate{CNcSimulationPalette::kTemplateId, "", kNcSimPaletteControls};

long long NcSimMilliseconds() {
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  return clock.elapsed();
}

}  // namespace

// The stock, its cutters and its view.
struct CNcSimulationDlg::Engine {
  SimStock stock;
  SimCutter cutter;
  SimWireCutter wire;
  SimView view;
  Bmp32 image{kImageWidth, kImageHeight, 1.0, 1.0};
  double cell = 0;
};

// Builds a relief from heights asked for cell by cell. The box and the heights are in millimetres
// and the map in metres, so a height of 5 is stored as 0.005. The caller owns the map; null means
// that Init failed.
ZmVectoriel* NcSimHeightMap(int nx, int ny, const NcSimBox& box, const std::function<double(int, int)>& height) {
  auto* map = new ZmVectoriel;
  if (!map->Init(nx, ny, (box.max[0] - box.min[0]) / 1000, (box.max[1] - box.min[1]) / 1000, box.min[0] / 1000,
                 box.min[1] / 1000, box.min[2] / 1000)) {
    delete map;
    return nullptr;
  }
  float* cells = map->GetCells();
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) cells[i + j * nx] = static_cast<float>(height(i, j) / 1000);
  return map;
}

// ---- the window

CNcSimulationDlg::CNcSimulationDlg(CWnd* parent)
    : KxDialog((RegisterNcSimClasses(), kNcSimTemplate), parent),
      m_engine(std::make_unique<Engine>()),
      m_canvas(std::make_unique<NcSimCanvas>()) {
  CurrentNcSimulation() = this;
}

CNcSimulationDlg::~CNcSimulationDlg() {
  if (m_palette) {
    m_palette->DestroyWindow();
    delete m_palette;
  }
  delete m_result;
  if (CurrentNcSimulation() == this) CurrentNcSimulation() = nullptr;
}

ZmVectoriel* CNcSimulationDlg::TakeResult() {
  ZmVectoriel* result = m_result;
  m_result = nullptr;
  return result;
}

void CNcSimulationDlg::DoDataExchange(CDataExchange*) {}

bool CNcSimulationDlg::HasStock() const { return m_stockReady; }
int CNcSimulationDlg::StockColumns() const { return m_stockReady ? m_engine->stock.Nx() : 0; }
int CNcSimulationDlg::StockRows() const { return m_stockReady ? m_engine->stock.Ny() : 0; }
double CNcSimulationDlg::StockHeight(int col, int row) const {
  // 1e30 stands for no stock at that place, whether none is built or the cell is outside the grid.
  if (!m_stockReady || col < 0 || row < 0 || col >= StockColumns() || row >= StockRows()) return 1e30;
  return m_engine->stock.HeightAt(col, row);
}
double CNcSimulationDlg::CameraElevation() const { return m_engine->view.Camera().Elevation(); }
double CNcSimulationDlg::CameraAzimuth() const { return m_engine->view.Camera().Azimuth(); }
double CNcSimulationDlg::CameraScale() const { return m_engine->view.Camera().Scale(); }

BOOL CNcSimulationDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  QDialog* window = GetDialog();
  m_area = dynamic_cast<NcSimPicture*>(GetDlgItemWidget(IDC_PICTURE));
  if (window) {
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    window->setSizeGripEnabled(true);
  }
  // The placement kept, else the screen origin with the size of the parent's client area.
  WindowPlacementRecord placement;
  const std::string stored = qv::GetProfileString(kNcSimPlacementSection, "WindowPos", "");
  if (window) {
    if (ParseWindowPlacement(stored.c_str(), placement)) {
      SetWindowPlacement(window, placement);
    } else {
      // The parent's client area, within the screen, leaving room for the palette beside it.
      QWidget* parent = window->parentWidget();
      QSize size = parent ? parent->size() : QSize(0, 0);
      QRect screen(0, 0, 1366, 768);
      if (QScreen* on = window->screen()) screen = on->availableGeometry();
      // The upper bound is applied last and so wins over the 640 by 480 minimum. On a 1366 by 768
      // screen, a 400 by 300 parent gives 640 by 480, and a 1600 by 900 one gives 896 by 728.
      size = size.expandedTo(QSize(640, 480)).boundedTo(QSize(screen.width() - 470, screen.height() - 40));
      // Its frame on the screen too: the title bar in sight, above the client area.
      window->setGeometry(qv::ui::KeptOnScreen(QRect(screen.topLeft(), size), window));
    }
  }
  if (m_area) {
    m_clientWidth = m_area->width();
    m_clientHeight = m_area->height();
    m_canvas->Resize(m_area->width(), m_area->height());
  }
  SimCamera& camera = m_engine->view.Camera();
  // The camera belongs to the view inside m_engine, which the dialog owns, so the lambdas may keep
  // a reference to it. A later change of angles or scale is seen by the canvas without setting
  // them again.
  m_canvas->project = [&camera](const GxVector3& p, int& c, int& r) {
    camera.Project(p, c, r);
    return true;
  };
  m_canvas->projectSegment = [&camera](const GxVector3& a, const GxVector3& b, int out[4]) {
    return camera.ProjectSegment(a, b, out[0], out[1], out[2], out[3]);
  };
  m_canvas->toWindow = [this](int c, int r) { return ImageToWindow(c, r); };
  m_initialised = true;

  m_palette = new CNcSimulationPalette(this);
  m_palette->Create(this);
  m_palette->m_theo = m_settings.theo;
  m_palette->UpdateData(FALSE);

  if (!BuildStock()) return TRUE;  // the window stays empty; the caller refused such a block
  camera.Setup(kImageWidth, kImageHeight, -45, 135, 0, 30, 0.001, 1.0);
  m_engine->image.ReInit(kImageWidth, kImageHeight, 1.0, 1.0);
  m_engine->view.FitToScene();
  m_zoom = 1;
  m_viewCentre = QPoint(kImageWidth / 2, kImageHeight / 2);
  m_engine->view.SetLight(GxVector3(200, 100, 100));
  m_palette->SetWaitCursor(false);
  // The stock is kept packed between runs: each place that rebuilds it outside a run packs it
  // again before rendering, and Run unpacks it before cutting.
  m_engine->stock.PackPlanes();
  m_resumeFile = -1;
  m_resumeOffset = -1;
  Render();
  if (m_area) m_area->owner = this;
  return TRUE;
}

// Cell size and counts come from the box's X and Y sizes and the chosen resolution; the new block
// is uncut, up to the top of the box. m_stockReady is dropped first, so after a failure Run,
// Render and the button presses find no stock and return.
bool CNcSimulationDlg::BuildStock() {
  const double sizeX = m_simBox.max[0] - m_simBox.min[0], sizeY = m_simBox.max[1] - m_simBox.min[1];
  double cell = 0;
  int nx = 0, ny = 0;
  m_stockReady = false;
  if (!SimStock::CellsForBox(sizeX, sizeY, m_settings.prec, cell, nx, ny)) return false;
  Engine& e = *m_engine;
  e.cell = cell;
  e.stock.Init(nx, ny, m_simBox.min[0], m_simBox.min[1], sizeX, sizeY, m_simBox.max[2]);
  e.stock.Reset();
  e.cutter.Attach(&e.stock);
  e.cutter.SetCellSize(cell);
  e.wire.Attach(m_canvas.get(), e.stock.GetMinCorner(), e.stock.GetMaxCorner(), e.stock.GetTopZ());
  e.wire.SetCellSize(cell);
  e.view.AttachStock(&e.stock, cell);
  e.view.SetSimulationBox(m_simBox.min, m_simBox.max);
  m_stockReady = true;
  return true;
}

// Simulates the files in order, or goes on from the place where a stopped run left off. m_busy is
// raised before events can be handled, so that commands and clicks arriving meanwhile are turned
// away. The stock's packing, m_complete and the resume place have to agree before the first file
// is read.
void CNcSimulationDlg::Run(int mode) {
  if (m_busy || !m_stockReady) return;
  m_mode = mode;
  m_palette->SetWaitCursor(true);
  m_busy = true;
  NcSimRunFilter filter(m_palette->GetDialog());
  if (m_names.GetSize() > 0) m_palette->SetLabel(m_names[0].Utf8().c_str());
  // After a finished run the block is cut already, so a new run starts on a fresh one and forgets
  // the resume file. Otherwise the cuts made so far are kept and the stock only has to be
  // unpacked.
  if (m_complete) {
    BuildStock();
    m_resumeFile = -1;
  } else {
    m_engine->stock.UnpackPlanes();
  }
  m_canvas->BeginDraw();
  DrawBoxOutline(false);
  m_firstMarker = true;
  m_complete = false;
  const int n = static_cast<int>(m_files.GetSize());
  bool stopped = false;
  for (int i = 0; i < n && !stopped; ++i) {
    // Files before the resume file are already cut into the stock. SimulateFile sets m_resumeFile
    // back to -1 when it takes up that file, and the later ones then run normally.
    if (m_resumeFile >= 0 && i < m_resumeFile) continue;
    // Each file gets an equal share of the bar: the second of four runs from 0.25 to 0.5.
    SimulateFile(i, mode, static_cast<double>(i) / n, static_cast<double>(i + 1) / n);
    if (m_afterFile) m_afterFile(i);
    stopped = m_palette->StopRequested();
  }
  // Left false after a stop, so the next run continues on the same stock instead of building a new
  // one.
  if (!stopped) m_complete = true;
  m_engine->stock.PackPlanes();
  m_canvas->EndDraw();
  m_palette->SetWaitCursor(false);
  Render();
  m_busy = false;
  if (!m_skipped.empty()) {
    const std::string text = PathraString(kNcSimNoShape, "Not simulated, their tools have no simulation shape: ") + m_skipped;
    m_skipped.clear();
    AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
  }
}

void CNcSimulationDlg::SimulateFile(int i, int mode, double start, double end) {
  Engine& e = *m_engine;
  m_palette->SetLabel(i < m_names.GetSize() ? m_names[i].Utf8().c_str() : "");
  pathra98::CPcrOutil reader(m_files[i]);
  if (!reader.Open()) return;  // a file that cannot be read is left out
  const bool hasTool = i < m_tools.GetSize();
  const bool cuts = hasTool && e.cutter.SetTool(m_tools[i]);
  if (hasTool) e.wire.SetTool(m_tools[i]);
  // A tool without a simulation shape (a profile tool) cuts nothing: the file is skipped, and
  // said so once the run ends.
  if (!cuts) {
    reader.Close();
    if (!m_skipped.empty()) m_skipped += ", ";
    m_skipped += i < m_names.GetSize() ? m_names[i].Utf8() : m_files[i].Utf8();
    return;
  }
  // Reading goes on after the last record that was cut. The next record may be a line or an arc
  // that starts from the current position, so both cutters are first put back where the tool
  // stood.
  if (m_resumeFile == i && m_resumeOffset >= 0) {
    reader.Seek(static_cast<int>(m_resumeOffset));
    m_resumeFile = -1;
    m_resumeOffset = -1;
    e.wire.MoveTo(m_resumePos);
    e.cutter.RestAt(m_resumePos);
  }
  const bool trace = mode != kMaterialOnly;
  bool first = true;
  long count = 0;
  T_stKxvRecord r{};
  while (reader.ReadRecord(r)) {
    ++m_recordsRead;
    const GxVector3 p(r.v[0], r.v[1], r.v[2]);
    switch (r.type) {
      case KXV_START:
        // A new start ends the path before it, so Finish runs before RestAt moves the tool.
        if (!first) e.cutter.Finish();
        first = false;
        e.cutter.RestAt(p);
        if (trace) e.wire.MoveTo(p);
        m_toolPos = p;
        break;
      case KXV_LINE:
        e.cutter.LineTo(p);
        if (trace) e.wire.LineTo(p);
        m_toolPos = p;
        break;
      case KXV_ARC_CW:
      case KXV_ARC_CCW: {
        // The record gives the centre in X and Y only; the Z of the end point completes it.
        const GxVector3 centre(r.v[3], r.v[4], r.v[2]);
        e.cutter.ArcTo(p, centre, r.type == KXV_ARC_CCW);
        if (trace) e.wire.ArcTo(p, centre, r.type == KXV_ARC_CCW);
        m_toolPos = p;
        break;
      }
      default:
        break;
    }
    // The marker is spaced by time, not by records, so files with many short moves do not spend
    // their time repainting.
    if (mode == kAnimated && NcSimMilliseconds() - m_lastMarker > 50) RefreshMarker();
    // Progress and the stop are looked at on records 1, 51, 101 and so on. SetProgress can handle
    // waiting events, so StopRequested is asked after it, to see a stop set meanwhile. Halfway
    // through a file that spans 0.25 to 0.5, the bar shows 0.375.
    if (++count % 50 == 1) {
      m_palette->SetProgress(start + reader.GetReadFraction() * (end - start));
      if (m_palette->StopRequested()) {
        m_resumeFile = i;
        // The current record has been cut by now, so the offset after it is where the next run
        // begins.
        m_resumeOffset = reader.Tell();
        m_resumePos = m_toolPos;
        break;
      }
    }
  }
  e.cutter.Finish();
  e.wire.ShowPosition();
  reader.Close();
}

// The marker is drawn by exclusive-or, so repeating the same drawing at its old position takes it
// off before the new one is put in. The first time in a run there is nothing to take off. The area
// is repainted at once, since an update would wait for the event loop while the run goes on.
void CNcSimulationDlg::RefreshMarker() {
  m_lastMarker = NcSimMilliseconds();
  m_canvas->XorOn();
  if (!m_firstMarker) m_engine->wire.DrawToolIfInside(m_markerPos);
  m_firstMarker = false;
  m_markerPos = m_engine->wire.Position();
  m_engine->wire.DrawToolIfInside(m_markerPos);
  m_canvas->XorOff();
  if (m_area) m_area->repaint();
}

// Draws the stock into the engine's image and converts it into the picture the area paints. m_busy
// is raised because the progress calls can handle events in the middle of it, and it is restored
// to its former value, as Run calls this while still busy.
void CNcSimulationDlg::Render() {
  if (!m_stockReady) return;
  const bool wasBusy = m_busy;
  m_busy = true;
  m_palette->SetLabel(PathraString(kNcSimRendering, "Rendering ...").c_str());
  QApplication::setOverrideCursor(Qt::WaitCursor);
  m_engine->view.Render(m_engine->image, [this](double f) { m_palette->SetProgress(f); }, m_settings.modeDessin);
  QApplication::restoreOverrideCursor();
  BmpToQImage(m_engine->image, m_picture);
  PaintImage();
  m_busy = wasBusy;
}

QRect CNcSimulationDlg::Destination() const {
  // At zoom factor 1 the whole image fits the drawing area (never enlarged): an area smaller than
  // the camera's picture shows all of it, not its middle.
  const int aw = m_area ? m_area->width() : kImageWidth, ah = m_area ? m_area->height() : kImageHeight;
  const double fit = std::min(1.0, std::min(static_cast<double>(aw) / kImageWidth, static_cast<double>(ah) / kImageHeight));
  const double s = fit * m_zoom;
  // At least two pixels each way, so right and left, and top and bottom, differ and WindowToImage
  // can divide by their distance.
  const int w = std::max(2, static_cast<int>(kImageWidth * s)), h = std::max(2, static_cast<int>(kImageHeight * s));
  // The view centre (image pixels, row 0 at the bottom) at the middle of the area.
  const int left = aw / 2 - static_cast<int>(m_viewCentre.x() * s);
  const int top = ah / 2 - static_cast<int>((kImageHeight - 1 - m_viewCentre.y()) * s);
  return QRect(left, top, w, h);
}

// Interpolates between the edges of the destination: column 0 falls on left and column W - 1 on
// right, while row 0 falls on the bottom, as image rows count upwards. The products are formed in
// 64 bits so that they do not overflow an int.
QPoint CNcSimulationDlg::ImageToWindow(int a, int b) const {
  const QRect d = Destination();
  const long long W = kImageWidth, H = kImageHeight;
  const long long left = d.left(), right = d.right(), top = d.top(), bottom = d.bottom();
  return QPoint(static_cast<int>((left * (W - a - 1) + a * right) / (W - 1)),
                static_cast<int>((bottom * (H - b - 1) + b * top) / (H - 1)));
}

// The inverse of ImageToWindow, with the fraction cut off. A point beside the picture is not held
// to the image and can give a column or row outside it.
QPoint CNcSimulationDlg::WindowToImage(QPoint p) const {
  const QRect d = Destination();
  const long long W = kImageWidth, H = kImageHeight;
  const long long left = d.left(), right = d.right(), top = d.top(), bottom = d.bottom();
  if (right == left || top == bottom) return QPoint();
  return QPoint(static_cast<int>((p.x() - left) * (W - 1) / (right - left)),
                static_cast<int>((p.y() - bottom) * (H - 1) / (top - bottom)));
}

// The layers were drawn for the former camera or size, so they are emptied, and the theoretical
// contours are drawn anew if they are switched on. Outlines in the exclusive-or layer are lost
// here.
void CNcSimulationDlg::PaintImage() {
  m_canvas->Clear();
  m_canvas->BeginDraw();
  if (m_palette && m_palette->m_theo && !m_theoretical.IsEmpty()) DrawTheoretical();
  m_canvas->EndDraw();
  if (m_area) m_area->update();
}

void CNcSimulationDlg::PaintPicture(QPainter& painter) {
  painter.fillRect(m_area ? m_area->rect() : QRect(), Qt::black);
  if (!m_picture.isNull()) painter.drawImage(Destination(), m_picture);
  m_canvas->Paint(painter);
}

// Only the wire cutter follows this file, so the contours are drawn and the stock is not cut. The
// wire cutter is left with another tool and position; SimulateFile sets the tool again for a file
// that has one and, when resuming, the position too.
void CNcSimulationDlg::DrawTheoretical() {
  Engine& e = *m_engine;
  if (m_tools.GetSize() > 0) e.wire.SetTool(m_tools[0]);
  pathra98::CPcrOutil reader(m_theoretical);
  if (!reader.Open()) return;
  T_stKxvRecord r{};
  while (reader.ReadRecord(r)) {
    const GxVector3 p(r.v[0], r.v[1], r.v[2]);
    switch (r.type) {
      case KXV_START:
        e.wire.MoveTo(p);
        break;
      case KXV_LINE:
        e.wire.LineTo(p);
        break;
      case KXV_ARC_CW:
      case KXV_ARC_CCW:
        e.wire.ArcTo(p, GxVector3(r.v[3], r.v[4], r.v[2]), r.type == KXV_ARC_CCW);
        break;
      default:
        break;
    }
  }
  e.wire.ShowPosition();
  reader.Close();
}

// Works by exclusive-or: a second call with the same colour, camera and box removes what the first
// drew. The mouse handlers rely on this and call it before and after each camera change.
void CNcSimulationDlg::DrawBoxOutline(bool grid) {
  if (!m_stockReady) return;
  const QColor colour = grid ? QColor(128, 128, 128) : QColor(128, 0, 0);
  QPoint c[8];
  SimCamera& camera = m_engine->view.Camera();
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of the corner's number choose the maximum in X, Y and Z: corner 5 is maximum
    // X, minimum Y, maximum Z. Hence 0, 1, 3, 2 goes round the lower face, and adding 4 gives the
    // upper one.
    const GxVector3 p((i & 1) ? m_simBox.max[0] : m_simBox.min[0], (i & 2) ? m_simBox.max[1] : m_simBox.min[1],
                      (i & 4) ? m_simBox.max[2] : m_simBox.min[2]);
    int col = 0, row = 0;
    camera.Project(p, col, row);
    c[i] = ImageToWindow(col, row);
  }
  for (int level : {0, 4}) {
    m_canvas->XorLine(c[level], c[level + 1], colour);
    m_canvas->XorLine(c[level + 1], c[level + 3], colour);
    m_canvas->XorLine(c[level + 3], c[level + 2], colour);
    m_canvas->XorLine(c[level + 2], c[level], colour);
  }
  for (int k = 0; k < 4; ++k) m_canvas->XorLine(c[k], c[k + 4], colour);
  if (grid)
    for (int k = 1; k <= 9; ++k) {
      auto at = [k](QPoint a, QPoint b) { return a + (b - a) * k / 10; };
      m_canvas->XorLine(at(c[0], c[1]), at(c[2], c[3]), colour);
      m_canvas->XorLine(at(c[0], c[2]), at(c[1], c[3]), colour);
    }
  if (m_area) m_area->update();
}

// Drawn at the height picked for the first corner. Like the outline, it is removed by a second
// call with the same two corners.
void CNcSimulationDlg::DrawZoneRectangle() {
  SimCamera& camera = m_engine->view.Camera();
  const double z = m_zone1[2];
  const GxVector3 corners[4] = {GxVector3(m_zone1[0], m_zone1[1], z), GxVector3(m_zone2[0], m_zone1[1], z),
                                GxVector3(m_zone2[0], m_zone2[1], z), GxVector3(m_zone1[0], m_zone2[1], z)};
  QPoint w[4];
  for (int i = 0; i < 4; ++i) {
    int col = 0, row = 0;
    camera.Project(corners[i], col, row);
    w[i] = ImageToWindow(col, row);
  }
  for (int i = 0; i < 4; ++i) m_canvas->XorLine(w[i], w[(i + 1) % 4], QColor(128, 128, 128));
  if (m_area) m_area->update();
}

bool CNcSimulationDlg::PickTop(QPoint p, GxVector3& point) const {
  const QPoint pixel = WindowToImage(p);
  return m_engine->view.Camera().PickAtHeight(pixel.x(), pixel.y(), m_engine->stock.GetTopZ(), point);
}

void CNcSimulationDlg::OnLButtonDown(QPoint p) {
  if (m_busy || !m_stockReady || m_picture.isNull()) return;
  if (m_zoneMode == 1 && m_zoneDrag == 0) {
    GxVector3 point;
    if (!PickTop(p, point)) return;
    // A press outside the block, or on its very edge, leaves the zone mode waiting and does not
    // fall through to a rotation, so the user can press again.
    if (!(point[0] > m_simBox.min[0] && point[0] < m_simBox.max[0] && point[1] > m_simBox.min[1] &&
          point[1] < m_simBox.max[1]))
      return;
    // Both corners start at the same point, so the first OnMouseMove has a rectangle to take off.
    m_zone1 = m_zone2 = point;
    m_zoneDrag = 1;
    DrawZoneRectangle();
    return;
  }
  m_rotating = true;
  m_dragStart = p;
  m_startElevation = CameraElevation();
  m_startAzimuth = CameraAzimuth();
  if (m_area) m_area->grabMouse();
  DrawBoxOutline(true);
}

void CNcSimulationDlg::OnMouseMove(QPoint p) {
  SimCamera& camera = m_engine->view.Camera();
  if (m_zoneDrag == 1) {
    GxVector3 point;
    if (!PickTop(p, point)) return;
    if (!(point[0] > m_simBox.min[0] && point[0] < m_simBox.max[0] && point[1] > m_simBox.min[1] &&
          point[1] < m_simBox.max[1]))
      return;
    // The old rectangle has to go before m_zone2 changes, or its lines could no longer be repeated
    // and would stay in the layer.
    DrawZoneRectangle();
    m_zone2 = point;
    DrawZoneRectangle();
    return;
  }
  if (m_rotating) {
    // Taken off with the camera as it was; after SetAngles the same call would draw other lines.
    DrawBoxOutline(true);
    // Four pixels count for one degree, by whole-number division: from -45, a drag 40 pixels up
    // gives -35, and one of 3 pixels changes nothing. The elevation is held between -90 and 0. The
    // azimuth turns one degree per two pixels and wraps round, so 370 becomes 10.
    double elevation = m_startElevation + (m_dragStart.y() - p.y()) / 4;
    double azimuth = m_startAzimuth + (m_dragStart.x() - p.x()) / 2;
    elevation = std::clamp(elevation, -90.0, 0.0);
    if (azimuth < 0) azimuth += 360;
    if (azimuth >= 360) azimuth -= 360;
    camera.SetAngles(elevation, azimuth, camera.Roll());
    camera.Reorient();
    DrawBoxOutline(true);
  } else if (m_zooming) {
    DrawBoxOutline(true);
    // Fifty pixels down add 1 to the scale: from 1.0, a drag of 25 gives 1.5.
    double scale = m_startScale + (p.y() - m_dragStart.y()) / 50.0;
    scale = std::clamp(scale, 0.1, 10.0);
    if (scale >= 10) scale = 10;
    camera.SetScale(scale);
    camera.Reorient();
    DrawBoxOutline(true);
  }
}

void CNcSimulationDlg::OnLButtonUp(QPoint) {
  if (m_zoneDrag == 1) {
    m_zoneDrag = -1;
    m_zoneMode = 0;
    DrawZoneRectangle();
    m_simBox.min[0] = std::min(m_zone1[0], m_zone2[0]);
    m_simBox.max[0] = std::max(m_zone1[0], m_zone2[0]);
    m_simBox.min[1] = std::min(m_zone1[1], m_zone2[1]);
    m_simBox.max[1] = std::max(m_zone1[1], m_zone2[1]);
    if (m_simBox.max[0] - m_simBox.min[0] >= 1e-6 && m_simBox.max[1] - m_simBox.min[1] >= 1e-6) {
      AfterBoxChange(false);
    } else {
      AfxMessageBox(PathraString(kNcSimZoneTooSmall, "Zone to small !!"), MB_OK);
    }
    return;
  }
  if (!m_rotating) return;
  m_rotating = false;
  if (m_area) m_area->releaseMouse();
  DrawBoxOutline(true);
  m_engine->view.FitToScene();
  Render();
}

void CNcSimulationDlg::OnRButtonDown(QPoint p) {
  if (m_busy || !m_stockReady || m_picture.isNull() || m_zoneMode == 1) return;
  m_zooming = true;
  m_dragStart = p;
  m_startScale = CameraScale();
  if (m_area) m_area->grabMouse();
  DrawBoxOutline(true);
}

void CNcSimulationDlg::OnRButtonUp(QPoint) {
  if (!m_zooming) return;
  m_zooming = false;
  if (m_area) m_area->releaseMouse();
  // No FitToScene here, unlike after a rotation: the scale chosen by the drag is rendered as it
  // is.
  DrawBoxOutline(true);
  Render();
}

void CNcSimulationDlg::OnResize(int width, int height) {
  if (!m_initialised) return;
  m_canvas->Resize(std::min(width, kImageWidth), std::min(height, kImageHeight));
  PaintImage();
}

// Everything tied to the old block is renewed: the stock, the centre the camera turns about, and
// the resume place, since the new stock has no cuts to continue from. When no stock can be built
// the picture is emptied, and mouse presses are then ignored.
void CNcSimulationDlg::AfterBoxChange(bool recentre) {
  if (!BuildStock()) {
    m_picture = QImage();
    PaintImage();
    return;
  }
  m_engine->view.FitToScene();
  m_engine->view.Camera().OrbitAround(GxVector3((m_simBox.min[0] + m_simBox.max[0]) / 2,
                                                (m_simBox.min[1] + m_simBox.max[1]) / 2,
                                                (m_simBox.min[2] + m_simBox.max[2]) / 2));
  if (recentre) {
    m_zoom = 1;
    m_viewCentre = QPoint(kImageWidth / 2, kImageHeight / 2);
  }
  m_engine->stock.PackPlanes();
  m_resumeFile = -1;
  m_resumeOffset = -1;
  m_complete = false;
  Render();
}

void CNcSimulationDlg::Pause() { /* the palette's stop flag is what a run reads */ }

void CNcSimulationDlg::Restart() {
  if (m_busy || !BuildStock()) return;
  m_engine->stock.PackPlanes();
  m_resumeFile = -1;
  m_resumeOffset = -1;
  m_complete = false;
  Render();
}

void CNcSimulationDlg::ResetBox() {
  if (m_busy) return;
  // m_settings.material keeps the whole block while a zone narrows m_simBox, so this undoes the
  // zone.
  m_simBox = m_settings.material;
  AfterBoxChange(true);
}

void CNcSimulationDlg::StartZone() {
  if (m_busy) return;
  m_zoneMode = 1;
  // m_zoneDrag is 0 while a first press is awaited, 1 during the drag and -1 once it is over. A
  // new zone has to start from 0, which OnLButtonDown tests.
  m_zoneDrag = 0;
}

void CNcSimulationDlg::SetResolution(int prec) {
  // Choosing the current resolution again returns early, because Restart throws the cuts away.
  if (m_busy || m_settings.prec == prec) return;
  m_settings.prec = prec;
  Restart();
}

void CNcSimulationDlg::SetRenderMode(int mode) {
  if (m_busy || m_settings.modeDessin == mode) return;
  m_settings.modeDessin = mode;
  Render();
}

void CNcSimulationDlg::EditMaterial() {
  if (m_busy) return;
  CMaterialBoxDlg dialog(this);
  // The dialog starts from the whole material, not from a zone, and OK replaces both boxes. Cancel
  // changes nothing.
  dialog.m_box = m_settings.material;
  dialog.m_paths = m_pathsBox;
  if (dialog.DoModal() != IDOK) return;
  m_settings.material = dialog.m_box;
  m_simBox = dialog.m_box;
  AfterBoxChange(true);
}

void CNcSimulationDlg::MakeHeightMap() {
  if (m_busy || !m_stockReady) return;
  if (AfxMessageBox(PathraString(kNcSimStopAsk, "This will stop NC Simulation."), MB_YESNO) != IDYES) return;
  if (m_engine->stock.Pool().IsPacked()) {
    // heights are read from the cells in either form
  }
  // Only one relief is held, so an earlier one is deleted first. The new one covers m_simBox,
  // which is the zone if one was drawn, and is handed over by TakeResult.
  delete m_result;
  m_result = NcSimHeightMap(StockColumns(), StockRows(), m_simBox,
                            [this](int i, int j) { return m_engine->stock.HeightAt(i, j); });
  CloseWindow();
}

void CNcSimulationDlg::TheoreticalChanged() { PaintImage(); }

void CNcSimulationDlg::OnOK() {}  // Enter does nothing

void CNcSimulationDlg::OnCancel() {
  // A run or a render is still on the call stack at this point and uses the stock and the palette.
  if (m_busy) return;
  CloseWindow();
}

// m_closing lets the closing happen once. The placement is read while the window still exists. The
// result is IDOK however the window is closed, so it is TakeResult that tells whether a relief was
// made.
void CNcSimulationDlg::CloseWindow() {
  if (m_closing) return;
  m_closing = true;
  if (QDialog* window = GetDialog())
    qv::WriteProfileString(kNcSimPlacementSection, "WindowPos", FormatWindowPlacement(GetWindowPlacement(window)).c_str());
  if (m_palette) {
    m_palette->DestroyWindow();
    delete m_palette;
    m_palette = nullptr;
  }
  EndDialog(IDOK);
}

// ---- the palette

CNcSimulationPalette::CNcSimulationPalette(CNcSimulationDlg* owner)
    : KxDialog((RegisterNcSimClasses(), kNcSimPaletteTemplate), owner), m_owner(owner) {}

CNcSimulationPalette::~CNcSimulationPalette() = default;

BOOL CNcSimulationPalette::Create(CWnd* parent) {
  const BOOL made = KxDialog::Create(parent);
  if (QDialog* window = GetDialog()) {
    window->setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    window->setWindowTitle("Simulation");
    // Beside the simulation window, on its right.
    if (QDialog* owner = m_owner->GetDialog()) {
      const QRect frame = owner->frameGeometry();
      window->move(frame.right() + 8, frame.top());
    }
    window->show();
    window->raise();
  }
  return made;
}

BOOL CNcSimulationPalette::OnInitDialog() {
  KxDialog::OnInitDialog();
  // The pad's pictures, one per action.
  static const char* const icons[14] = {"media-playback-start", "media-seek-forward", "media-playback-pause",
                                        "media-skip-forward",   "media-skip-backward", "zoom-original",
                                        "zoom-select",          "view-grid",           "view-list-details",
                                        "view-list-icons",      "color-picker-grey",   "color-management",
                                        "document-properties",  "document-export"};
  qv::ui::SetUpIconTheme();
  // The icons, kHotspots and the cases of Press share one numbering from 0 to 13, so an action has
  // to be added or moved in all three together. A name the theme does not have leaves the button
  // without an icon.
  for (int i = 0; i < 14; ++i)
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItemWidget(kHotspots[i]))) {
      const QIcon icon = QIcon::fromTheme(QString::fromLatin1(icons[i]));
      if (!icon.isNull()) button->setIcon(icon);
    }
  SetProgress(0.01);
  return TRUE;
}

void CNcSimulationPalette::DoDataExchange(CDataExchange* pDX) { DDX_Check(pDX, IDC_THEO, m_theo); }

BOOL CNcSimulationPalette::OnCommand(UINT id, UINT code) {
  if (id == IDC_THEO && code == BN_CLICKED) {
    // m_theo has to be read from the check box before the owner paints, as PaintImage tests it.
    UpdateData(TRUE);
    m_owner->TheoreticalChanged();
    return TRUE;
  }
  for (int i = 0; i < 14; ++i)
    if (static_cast<int>(id) == kHotspots[i] && code == BN_CLICKED) {
      Press(i);
      return TRUE;
    }
  return KxDialog::OnCommand(id, code);
}

void CNcSimulationPalette::OnCancel() { m_owner->OnCancel(); }

void CNcSimulationPalette::Press(int index) {
  // The pause comes before the busy test, as it is meant to act during a run; it only sets the
  // flag. The flag is cleared by the next accepted action, or a new run would stop at its first
  // check.
  if (index == 2) {
    m_stop = 1;
    return;
  }
  if (m_owner->IsBusy()) return;
  m_stop = 0;
  switch (index) {
    case 0: m_owner->Run(CNcSimulationDlg::kAnimated); break;
    case 1: m_owner->Run(CNcSimulationDlg::kFast); break;
    case 3: m_owner->Run(CNcSimulationDlg::kMaterialOnly); break;
    case 4: m_owner->Restart(); break;
    case 5: m_owner->ResetBox(); break;
    case 6: m_owner->StartZone(); break;
    case 7: case 8: case 9: m_owner->SetResolution(index - 6); break;
    case 10: case 11: m_owner->SetRenderMode(index - 10); break;
    case 12: m_owner->EditMaterial(); break;
    case 13: m_owner->MakeHeightMap(); break;
    default: break;
  }
}

void CNcSimulationPalette::SetLabel(const char* text) { SetDlgItemText(IDC_LABEL, text); }

void CNcSimulationPalette::SetProgress(double fraction) {
  // Values below 0.01 are raised to it, and the bar is repainted only when the value changes.
  // Waiting events are handled even without a change, so two equal values in a row do not hold
  // them up.
  if (fraction < 0.01) fraction = 0.01;
  if (fraction != m_fraction) {
    m_fraction = fraction;
    if (auto* bar = dynamic_cast<NcSimProgressBar*>(GetDlgItemWidget(IDC_PROGRESS))) {
      bar->fraction = fraction;
      bar->repaint();
    }
  }
  // Only a run or a render of the shown window takes the palette's input; while the window opens
  // nothing else may run.
  if (m_owner->IsBusy() && m_owner->GetDialog() && m_owner->GetDialog()->isVisible())
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void CNcSimulationPalette::SetWaitCursor(bool wait) {
  if (QDialog* window = GetDialog()) window->setCursor(wait ? Qt::BusyCursor : Qt::ArrowCursor);
}

/*
 * Drives the main rendering window: a preview turned and zoomed with the mouse, the editing
 * dialogs, and the start, display and delivery of a rendering. Render gathers the dialogs'
 * settings, dresses the relief and gives the thread a job. The job's callbacks paint into
 * m_displayed under m_pictureMutex and raise counters, which a timer turns into repaints; the
 * finished picture comes back as a queued call to OnRenderResult. m_rendering, changed on the
 * window's thread, decides whether a click on Render starts or restarts and whether a close must
 * wait.
 */
#include "renderwindow.h"

#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtCore/QTimer>
#include <QtWidgets/QMessageBox>
#include <filesystem>

#include "imagelib/bmp.h"
#include "mx/mxattribut.h"
#include "mx/mxpstmesh.h"
#include "imagelib/bmpfile.h"
#include "imagelib/bmpview.h"
#include "dialogs/asc3dsreader.h"
#include "dialogs/lightdlg.h"
#include "dialogs/materialsaffectdlg.h"
#include "dialogs/materialphong.h"
#include "dialogs/meshmapping.h"
#include "dialogs/progressdlg.h"
#include "commands/relief/reliefrender.h"
#include "rx/rxmaterial.h"
#include "placement.h"
#include "renderscene.h"
#include "quickpreview.h"
#include "renderthread.h"
#include "resourcedb.h"
#include "rx/rxcamera.h"
#include "rx/rxmesh.h"
#include "rx/rxrelief.h"
#include "rx/rxscene.h"
#include "shadracommandids.h"
#include "ui/buttonicons.h"
#include "ui/controls.h"
#include "ui/msgbox.h"
#include "win/numbers.h"

namespace {

using qv::ui::Ctl;

enum : int {
  IDC_SHADRA_PREVIEW = 1001,
  IDC_SHADRA_SCENEMENU = 1175,
  IDC_SHADRA_RENDER = 1174,
  IDC_SHADRA_AFFECT = CShadraMainWnd::IDC_AFFECT,
  IDC_SHADRA_LIGHTS = CShadraMainWnd::IDC_LIGHTS,
  IDC_SHADRA_SIGHT = CShadraMainWnd::IDC_CAMERA_SIGHT,
  IDC_SHADRA_PARAMS = CShadraMainWnd::IDC_RENDER_PARAMS,
  IDC_SHADRA_STOP = 1012,
  IDC_SHADRA_STATE = 1013,
};

// The preview's first and smallest size, and also the picture size a rendering falls back to when
// the scene's own is out of range.
constexpr int kShadraPreviewWidth = 600;
constexpr int kShadraPreviewHeight = 400;

// Stop begins disabled: Render enables it and OnRenderResult disables it again.
const qv::ui::ControlSpec kShadraMainControls[] = {
    {IDC_SHADRA_PREVIEW, Ctl::Picture, nullptr, nullptr, nullptr, qv::ui::kNoLabel},
    {IDC_SHADRA_STATE, Ctl::Static, "", nullptr, nullptr, qv::ui::kNoLabel},
    {IDC_SHADRA_RENDER, Ctl::Button, "&Render", nullptr, nullptr, 0, nullptr, "Render!"},
    {IDC_SHADRA_STOP, Ctl::Button, "S&top", nullptr, nullptr, qv::ui::kDisabled, nullptr,
     "Stop the rendering"},
    {IDC_SHADRA_AFFECT, Ctl::Button, "&Materials...", nullptr, nullptr, 0, nullptr, "Materials Affectation"},
    {IDC_SHADRA_LIGHTS, Ctl::Button, "&Lights...", nullptr, nullptr, 0, nullptr, "Light Editor"},
    {IDC_SHADRA_SIGHT, Ctl::Button, "&Camera Sight...", nullptr, nullptr, 0, nullptr, "Camera Sight"},
    {IDC_SHADRA_PARAMS, Ctl::Button, "Renderer &Parameters...", nullptr, nullptr, 0, nullptr, "Renderer Parameters"},
    {IDC_SHADRA_SCENEMENU, Ctl::Button, "&Scene file", nullptr, nullptr, 0, nullptr,
     "Load or save the scene set up around the relief"},
    {IDCANCEL, Ctl::Button, "Close", nullptr, nullptr, 0, nullptr, "Close the rendering window"},
};
const qv::ui::DialogTemplate kShadraMainTemplate{1000, "Shadra", kShadraMainControls};

const char kShadraSceneFilter[] = "vrx (*.vrx)";

// Hands the preview area's mouse events to the window's drag handlers.
class ShadraPreviewMouse : public QObject {
 public:
  explicit ShadraPreviewMouse(CShadraMainWnd* window, QObject* parent) : QObject(parent), m_window(window) {}
  // Returning true keeps left and right clicks and moves from the area itself. Other buttons, and
  // the size events once they have been passed on, go through the normal handling.
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) break;
        const QPoint p = e->position().toPoint();
        if (event->type() == QEvent::MouseButtonPress) m_window->PreviewPress(e->button() == Qt::LeftButton, p.x(), p.y());
        else m_window->PreviewRelease(e->button() == Qt::LeftButton, p.x(), p.y());
        return true;
      }
      case QEvent::MouseMove: {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        m_window->PreviewMove(p.x(), p.y());
        return true;
      }
      case QEvent::Show:
      case QEvent::Resize: {
        // The area is the label that ShowPreview fills, and a QLabel is a QFrame, so the cast
        // holds. contentsRect leaves out the border, which gives the size really free for the
        // picture.
        const QRect inside = static_cast<QFrame*>(watched)->contentsRect();
        m_window->PreviewResized(inside.width(), inside.height());
        break;
      }
      default: break;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  CShadraMainWnd* m_window;
};

// Draws the row markers over the window, beside the preview area; it lets the mouse through.
class ShadraRowMarkerStrip : public QWidget {
 public:
  ShadraRowMarkerStrip(CShadraMainWnd* window, QWidget* area, QWidget* parent)
      : QWidget(parent), m_window(window), m_area(area) {
    // The strip covers the whole window, so it must neither take clicks meant for the buttons
    // below nor paint a background over them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const std::vector<CShadraMainWnd::BoxLine> lines = m_window->RowMarkerLines();
    if (lines.empty()) return;
    QPainter painter(this);
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    // The marker lines are in preview pixels. The origin is the area's inner corner seen from the
    // strip: its place in the common parent less the strip's own position.
    const QPoint origin = m_area->mapTo(parentWidget(), m_area->contentsRect().topLeft()) - pos();
    for (const CShadraMainWnd::BoxLine& l : lines)
      painter.drawLine(origin + QPoint(l.x1, l.y1), origin + QPoint(l.x2, l.y2));
  }

 private:
  CShadraMainWnd* m_window;
  QWidget* m_area;
};

}  // namespace

// The meshes of the 3DS scene placed around the relief, as one rendering uses them.
struct ShadraImportedObjects {
  Asc3dsResult read;
  std::vector<std::unique_ptr<RxObjet3DMesh>> objects;
  ~ShadraImportedObjects() {
    // The objects go first, because each was initialised with one of the meshes that the next call
    // frees.
    objects.clear();
    Asc3dsFreeMeshes(read);
  }
};

CShadraMainWnd::CShadraMainWnd(const ShadraRenderInputs& inputs, const ShadraFolders& folders, CWnd* parent)
    : KxDialog(kShadraMainTemplate, parent),
      m_inputs(inputs),
      m_folders(folders),
      m_stage(std::make_unique<ShadraReliefStage>(inputs.relief, kShadraPreviewWidth, kShadraPreviewHeight,
                                                  inputs.mesh ? inputs.mesh->mesh : nullptr)),
      m_resultSink(std::make_unique<QObject>()),
      m_previewW(kShadraPreviewWidth),
      m_previewH(kShadraPreviewHeight) {
  // The sink lives in the window's thread, so calls queued to it run there, and deleting it drops
  // those still waiting.
  QObject* sink = m_resultSink.get();
  m_thread = std::make_unique<ShadraRenderThread>([this, sink](Bmp32* picture, bool stopped) {
    // The thread does not wait for the window: the picture travels with the call, and is freed
    // with it when the window has gone.
    std::shared_ptr<Bmp32> result(picture);
    // OnRenderResult takes ownership of a plain pointer while the shared one frees the thread's
    // picture, hence the copy. The queued connection makes the rendering thread return at once
    // instead of running window code itself.
    QMetaObject::invokeMethod(sink, [this, result, stopped]() mutable {
      OnRenderResult(new Bmp32(*result), stopped);
    }, Qt::QueuedConnection);
  });
  m_hostResources = std::make_unique<ShadraHostResources>(ShadraCurrentBases(), inputs.images, inputs.imageCount,
                                                          inputs.maps, inputs.mapCount);
  // Without a relief or its picture there is no quick preview, so each use of m_quick tests it;
  // ShowPreview then falls back to the host's preview picture.
  if (m_stage->HasRelief() && m_inputs.reliefImage) {
    m_quick = std::make_unique<CQuickPreview>();
    m_quick->SetScene(m_inputs.relief, m_stage->ReliefObject(), m_inputs.reliefImage, m_inputs.mesh);
    // The preview is given the stage's own camera by pointer; the drag and sight handlers change
    // that camera and then only ask for a new Render.
    m_quick->SetCamera(&m_stage->Camera());
    m_quick->SetSize(kShadraPreviewWidth, kShadraPreviewHeight);
    m_quick->Render();
  }
  m_sceneFilePath = SceneFileBesideDocument(m_inputs.documentName);
  const std::string first = SceneFileToOpen(m_sceneFilePath, m_folders.userDefaultScene, m_folders.defaultScene);
  // The scene is read before the window exists, so that a damaged file is reported over the host.
  if (!first.empty()) LoadConfig(first);
}

// What the job reaches through this window, such as m_stage and m_progress, is destroyed after
// this body and therefore after the thread has been joined. Moving the thread's reset further down
// would let callbacks run against dialogs already gone.
CShadraMainWnd::~CShadraMainWnd() {
  // The thread first: a rendering still running is stopped and waited for, then what it posted
  // goes with the sink.
  m_thread.reset();
  m_resultSink.reset();
  m_post.reset();
  m_affect.reset();
  m_lights.reset();
  m_sight.reset();
  m_params.reset();
}

void CShadraMainWnd::ShowAffectation() { ShowEditor(IDC_SHADRA_AFFECT); }

void CShadraMainWnd::ShowEditor(int buttonId) {
  // One editing dialog at a time: the others are hidden, the button's own comes to the front.
  if (m_affect && buttonId != IDC_SHADRA_AFFECT) m_affect->Hide();
  // The materials dialog is not in this table because it is shown and hidden through its own Show
  // and Hide; the other three go through ShowWindow. An entry is null until OnInitDialog has made
  // its dialog.
  const struct {
    int id;
    KxDialog* dialog;
  } others[] = {{IDC_SHADRA_LIGHTS, m_lights.get()}, {IDC_SHADRA_SIGHT, m_sight.get()}, {IDC_SHADRA_PARAMS, m_params.get()}};
  KxDialog* shown = nullptr;
  for (const auto& o : others) {
    if (!o.dialog) continue;
    if (o.id == buttonId) shown = o.dialog;
    else o.dialog->ShowWindow(SW_HIDE);
  }
  if (buttonId == IDC_SHADRA_AFFECT && m_affect) {
    m_affect->Show();
    shown = m_affect.get();
  } else if (shown) {
    shown->ShowWindow(SW_SHOW);
  }
  if (shown && shown->GetDialog()) {
    shown->GetDialog()->raise();
    shown->GetDialog()->activateWindow();
  }
}

void CShadraMainWnd::SightMoved() {
  if (!m_sight) return;
  GxVector3 sight;
  m_sight->SightPoint(sight);
  m_stage->Camera().SetSightPoint(sight);
  m_showRendered = false;
  m_displayed.reset();
  if (m_quick) m_quick->Render();
  ShowPreview();
}

void CShadraMainWnd::FittingSize(int& width, int& height) {
  width = m_previewW;
  height = m_previewH;
}

void CShadraMainWnd::PreviewResized(int width, int height) {
  // Each side is held to its minimum by itself: an area of 500 by 700 counts as 600 by 700.
  width = std::max(width, kShadraPreviewWidth);
  height = std::max(height, kShadraPreviewHeight);
  // Show and resize events can repeat a size; leaving here spares a new quick rendering each time.
  // The stage and the quick preview were set up with the first size, so that one needs no further
  // step either.
  if (width == m_previewW && height == m_previewH) return;
  m_previewW = width;
  m_previewH = height;
  // The camera sees as many pixels as the area shows; a rendering under way keeps its own copy.
  m_stage->Camera().SetResolution(width, height);
  // Only when the parameters ask for a size fitted to the display does the output size follow the
  // area; otherwise the user's own figures stay.
  if (m_params && m_params->GetDialog() && m_params->Values().displayFit) m_params->SetSize(width, height);
  if (m_quick) {
    m_quick->SetSize(width, height);
    m_quick->Render();
  }
  if (m_markers) m_markers->setGeometry(GetWidget()->rect());
  ShowPreview();
}

std::vector<CShadraMainWnd::BoxLine> CShadraMainWnd::RowMarkerLines() const {
  std::vector<BoxLine> lines;
  // Outside a rendering there is nothing to mark, and the height test keeps the division below
  // from dividing by zero.
  if (!m_rendering || m_outputHeight < 1) return lines;
  // Scales the traced row to the preview's height: row 200 of an 800-row output in a preview 400
  // high gives y = 100. The marks are then three lines thick, 99 to 101, running from x = -1 to
  // -10 on the left and, for a width of 600, from 600 to 609 on the right.
  const int y = static_cast<int>(static_cast<long long>(m_currentRow.load(std::memory_order_relaxed)) * m_previewH /
                                 m_outputHeight);
  for (int dy = -1; dy <= 1; ++dy) {
    lines.push_back({-1, y + dy, -10, y + dy});
    lines.push_back({m_previewW, y + dy, m_previewW + 9, y + dy});
  }
  return lines;
}

// The caller gets a picture of its own, copied under the lock because the rendering thread may be
// filling rectangles in the displayed one. The result is null when no rendered picture is held.
std::unique_ptr<Bmp32> CShadraMainWnd::DisplayedPictureCopy() const {
  std::lock_guard<std::mutex> lock(m_pictureMutex);
  return m_displayed ? std::make_unique<Bmp32>(*m_displayed) : nullptr;
}

// A dialog that has no window leaves its part of m_scene untouched, so saving writes back what was
// last read for it.
void CShadraMainWnd::TakeDialogsIntoScene() {
  if (m_affect) m_affect->WriteScene(m_scene.affectation);
  if (m_lights && m_lights->GetDialog()) m_lights->WriteScene(m_scene.lights);
  if (m_sight && m_sight->GetDialog()) m_sight->WriteScene(m_scene);
  if (m_params && m_params->GetDialog()) m_params->WriteScene(m_scene.renderer);
}

// When the constructor loads a scene no dialog exists yet and this does nothing; OnInitDialog
// hands the scene over as it creates them.
void CShadraMainWnd::GiveSceneToDialogs() {
  if (m_affect) m_affect->ReadScene(m_scene.affectation);
  if (m_lights && m_lights->GetDialog()) m_lights->ReadScene(m_scene.lights);
  if (m_sight && m_sight->GetDialog()) m_sight->ReadScene(m_scene);
  if (m_params && m_params->GetDialog()) m_params->ReadScene(m_scene.renderer);
}

void CShadraMainWnd::SaveEditorPlacements() {
  if (m_affect) m_affect->SavePlacement();
  if (m_lights && m_lights->GetDialog()) m_lights->SavePlacement();
  if (m_sight && m_sight->GetDialog()) m_sight->SavePlacement();
  if (m_params && m_params->GetDialog()) m_params->SavePlacement();
}

BOOL CShadraMainWnd::OnInitDialog() {
  KxDialog::OnInitDialog();
  if (auto* b = qobject_cast<QPushButton*>(GetDlgItemWidget(IDC_SHADRA_SCENEMENU)))
    b->setIcon(qv::ui::NamedIcon("document-save-as"));
  if (auto* b = qobject_cast<QPushButton*>(GetDlgItemWidget(IDCANCEL))) b->setIcon(qv::ui::NamedIcon("window-close"));
  if (auto* b = qobject_cast<QPushButton*>(GetDlgItemWidget(IDC_SHADRA_RENDER)))
    b->setIcon(qv::ui::NamedIcon("media-playback-start"));
  if (auto* b = qobject_cast<QPushButton*>(GetDlgItemWidget(IDC_SHADRA_STOP)))
    b->setIcon(qv::ui::NamedIcon("media-playback-stop"));
  // The dialog owns the timer. It runs from Render to OnRenderResult and shows, twice a second,
  // what the thread has counted and painted since the last tick.
  m_refresh = new QTimer(GetDialog());
  m_refresh->setInterval(500);
  QObject::connect(m_refresh, &QTimer::timeout, [this] { RefreshRendering(); });
  ShowPreview();
  RestoreShadraPlacement(GetDialog(), "WShadraPos", true);
  if (auto* b = qobject_cast<QPushButton*>(GetDlgItemWidget(IDC_SHADRA_AFFECT)))
    b->setIcon(qv::ui::NamedIcon("applications-graphics"));
  m_affect = std::make_unique<CMaterialsAffectDlg>(ShadraCurrentBases(), m_inputs.mesh && m_inputs.mesh->mesh,
                                                    m_folders.scenes, this);
  if (m_affect->Create()) {
    // Without a scene file read, the dialog keeps the host's objects with their own materials.
    if (m_sceneRead) m_affect->ReadScene(m_scene.affectation);
    m_affect->RestorePlacement();
  }
  m_lights = std::make_unique<CLightDlg>(this);
  if (m_lights->Create()) {
    if (m_sceneRead) m_lights->ReadScene(m_scene.lights);
    m_lights->RestorePlacement();
  }
  m_sight = std::make_unique<CCamSightDlg>(this, this);
  if (m_sight->Create()) {
    m_sight->SetPicture(m_inputs.preview);
    // The box comes from the relief in world coordinates; without a relief the sight dialog gets
    // the picture alone.
    if (const RxObjet3DRilvan* relief = m_stage->ReliefObject()) {
      const RxBoundingBox box = relief->GetWCBoundingBox().GetBBox();
      m_sight->SetBox(GxVector3(box.m_min[0], box.m_min[1], box.m_min[2]),
                      GxVector3(box.m_max[0], box.m_max[1], box.m_max[2]));
    }
    m_sight->RestorePlacement();
  }
  m_params = std::make_unique<CRenderParamDlg>(this, m_folders.profile, this);
  if (m_params->Create()) {
    if (m_sceneRead) m_params->ReadScene(m_scene.renderer);
    m_params->RestorePlacement();
  }
  const struct {
    int id;
    const char* icon;
  } editorIcons[] = {{IDC_SHADRA_LIGHTS, "help-hint"}, {IDC_SHADRA_SIGHT, "crosshairs"}, {IDC_SHADRA_PARAMS, "configure"}};
  for (const auto& i : editorIcons)
    if (auto* b = qobject_cast<QPushButton*>(GetDlgItemWidget(i.id))) b->setIcon(qv::ui::NamedIcon(i.icon));
  if (QWidget* area = GetDlgItemWidget(IDC_SHADRA_PREVIEW)) {
    // The filter is a child of the area and goes with it. It must be installed before the layout
    // settles, so that later size changes reach PreviewResized.
    area->installEventFilter(new ShadraPreviewMouse(this, area));
    area->setCursor(Qt::OpenHandCursor);
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The strip is a child of the whole window, not of the area, because its marks lie just
    // outside the area's inner rectangle, where a child of the area would be clipped.
    m_markers = new ShadraRowMarkerStrip(this, area, GetWidget());
    m_markers->setGeometry(GetWidget()->rect());
    m_markers->raise();
    m_markers->show();
    // The area as laid out now; later sizes come through its resize events.
    if (QLayout* layout = GetWidget()->layout()) layout->activate();
    PreviewResized(area->contentsRect().width(), area->contentsRect().height());
  }
  return TRUE;
}

void CShadraMainWnd::ShowPreview() {
  auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_SHADRA_PREVIEW));
  if (!label) return;
  // The style comes before the minimum size because frameWidth() depends on it. With a frame of 2
  // pixels, for example, the minimum is 604 by 404, which leaves 600 by 400 inside.
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // The window cannot be made smaller than at its first display.
  label->setMinimumSize(kShadraPreviewWidth + 2 * label->frameWidth(), kShadraPreviewHeight + 2 * label->frameWidth());
  QImage picture;
  bool converted = false;
  if (m_showRendered && m_displayed) {
    // The rendering thread paints into this picture while it grows, so the conversion holds the
    // lock; the quick preview and the host's picture in the other branch are not painted by the
    // job.
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    converted = BmpToQImage(*m_displayed, picture);
  } else {
    const Bmp* shown = m_quick ? static_cast<const Bmp*>(&m_quick->Image()) : m_inputs.preview;
    converted = shown && BmpToQImage(*shown, picture);
  }
  // With no picture, or one that cannot be converted, the label keeps what it showed before.
  if (converted) {
    // During a drag the picture fills the area as the camera's pixels do, so that the boxes lie
    // where the camera sees the relief.
    QPixmap pixmap = QPixmap::fromImage(picture).scaled(
        m_previewW, m_previewH, m_drag != Drag::None ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio,
        Qt::SmoothTransformation);
    if (m_drag != Drag::None) {
      // The boxes follow the camera during a drag; the picture under them is the one of its start.
      QPainter painter(&pixmap);
      painter.setPen(QPen(QColor(128, 128, 128), 1));
      for (const BoxLine& l : SceneBoxLines()) painter.drawLine(l.x1, l.y1, l.x2, l.y2);
    }
    label->setPixmap(pixmap);
  }
}

const RxCamera& CShadraMainWnd::Camera() const { return m_stage->Camera(); }

std::vector<CShadraMainWnd::BoxLine> CShadraMainWnd::SceneBoxLines() const {
  std::vector<BoxLine> lines;
  const RxObjet3D* objects[] = {m_stage->ReliefObject(), m_stage->MeshObject()};
  // The lines are in this camera's pixels. PreviewResized keeps its resolution equal to the
  // preview's size, so ShowPreview can draw them without scaling.
  const RxCamera& camera = m_stage->Camera();
  int w = 0, h = 0;
  camera.GetResolution(w, h);
  for (const RxObjet3D* object : objects) {
    if (!object) continue;
    const RxBoundingBox box = object->GetWCBoundingBox().GetBBox();
    // The bits of a corner's number choose its sides: bit 0 for x, bit 1 for y, bit 2 for z, set
    // meaning the maximum. Corner 5 (binary 101) is maximum x, minimum y, maximum z. The edge list
    // and the grid below rely on this numbering.
    GxVector3 corners[8];
    for (int i = 0; i < 8; ++i)
      corners[i] = GxVector3(i & 1 ? box.m_max[0] : box.m_min[0], i & 2 ? box.m_max[1] : box.m_min[1],
                             i & 4 ? box.m_max[2] : box.m_min[2]);
    int px[8], py[8];
    if (m_quick) m_quick->ProjectBox(corners, px, py);
    else
      for (int i = 0; i < 8; ++i) {
        // Set beforehand, so that the coordinates are defined even if the call should leave them
        // alone.
        px[i] = py[i] = 0;
        camera.GetPixelFromWC(corners[i], px[i], py[i]);
      }
    // Camera rows count upwards; the preview's from the top.
    for (int i = 0; i < 8; ++i) py[i] = h - 1 - py[i];
    // Joins corners whose numbers differ in one bit: four edges around the minimum z face, four
    // around the maximum z face, then the four between them. Going round as 0, 1, 3, 2 follows the
    // sides; 0, 1, 2, 3 would cut across the face.
    for (auto [a, b] : {std::pair{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7}, {7, 6}, {6, 4}, {0, 4}, {1, 5},
                        {2, 6}, {3, 7}})
      lines.push_back({px[a], py[a], px[b], py[b]});
    // The first face's grid: lines between the tenths of opposite edges.
    auto at = [](int a, int b, int i) { return a + (b - a) * i / 10; };
    // Corners 0 to 3 form the face at minimum z. If px[0] is 100 and px[2] is 200, i = 3 gives
    // 130. Nine lines each way make 18, so an object adds 30 lines with its 12 edges. The steps
    // are even on the screen, not corrected for perspective.
    for (int i = 1; i <= 9; ++i) {
      lines.push_back({at(px[0], px[2], i), at(py[0], py[2], i), at(px[1], px[3], i), at(py[1], py[3], i)});
      lines.push_back({at(px[0], px[1], i), at(py[0], py[1], i), at(px[2], px[3], i), at(py[2], py[3], i)});
    }
  }
  return lines;
}

void CShadraMainWnd::PreviewPress(bool leftButton, int x, int y) {
  // No drag starts during a rendering, and a second button pressed during a drag does not change
  // its kind.
  if (m_rendering || m_drag != Drag::None) return;
  QWidget* area = GetDlgItemWidget(IDC_SHADRA_PREVIEW);
  if (!area || !area->rect().contains(x, y)) return;
  m_drag = leftButton ? Drag::Orbit : Drag::Zoom;
  m_lastX = x;
  m_lastY = y;
  // With the mouse grabbed, moves and the release still arrive when the pointer leaves the area;
  // without it a drag could stay open. m_drag is already set, so the repaint that follows draws
  // the boxes at once.
  area->grabMouse(Qt::ClosedHandCursor);
  ShowPreview();
}

void CShadraMainWnd::PreviewMove(int x, int y) {
  if (m_drag == Drag::None) return;
  // Halves and thirtieths of a pixel count: small steps of the pointer add up as the drag goes.
  if (m_drag == Drag::Orbit) m_stage->Camera().AddAngle((m_lastX - x) / 2.0, (m_lastY - y) / 2.0, 0);
  else m_stage->Camera().AddFov((y - m_lastY) / 30.0);
  // The last point moves on with each call, so a call adds just its own step. Going 10 pixels left
  // adds 5.0 to the first angle of an orbit; going 15 pixels down adds 0.5 to the field of view of
  // a zoom.
  m_lastX = x;
  m_lastY = y;
  ShowPreview();
}

void CShadraMainWnd::PreviewRelease(bool leftButton, int x, int y) {
  // Only the button that began the drag ends it: letting go of the right one during an orbit
  // changes nothing.
  if (m_drag == Drag::None || leftButton != (m_drag == Drag::Orbit)) return;
  // The final step is applied while m_drag is still set, since PreviewMove ignores moves outside a
  // drag. Clearing it afterwards makes the last ShowPreview draw without boxes and with the
  // picture's proportions kept.
  PreviewMove(x, y);
  const bool orbit = m_drag == Drag::Orbit;
  m_drag = Drag::None;
  if (QWidget* area = GetDlgItemWidget(IDC_SHADRA_PREVIEW)) area->releaseMouse();
  if (m_quick) {
    if (orbit) QApplication::setOverrideCursor(Qt::WaitCursor);
    m_quick->Render();
    if (orbit) QApplication::restoreOverrideCursor();
  }
  m_showRendered = false;
  m_displayed.reset();
  ShowPreview();
}

// The window's own ids return TRUE for other notification codes too, so these do not reach the
// base class; unknown ids do.
BOOL CShadraMainWnd::OnCommand(UINT id, UINT code) {
  switch (id) {
    case IDC_SHADRA_SCENEMENU:
      if (code == BN_CLICKED) PopUpSceneMenu();
      return TRUE;
    case IDC_SHADRA_AFFECT:
    case IDC_SHADRA_LIGHTS:
    case IDC_SHADRA_SIGHT:
    case IDC_SHADRA_PARAMS:
      if (code == BN_CLICKED) ShowEditor(static_cast<int>(id));
      return TRUE;
    case IDC_SHADRA_RENDER:
      if (code == BN_CLICKED) Render();
      return TRUE;
    case IDC_SHADRA_STOP:
      if (code == BN_CLICKED) StopRendering();
      return TRUE;
    case ID_SHADRA_LOADCONFIG: {
      const QString path = QFileDialog::getOpenFileName(GetWidget(), "Load config...", QString(), kShadraSceneFilter,
                                                        nullptr, QFileDialog::DontUseNativeDialog);
      if (!path.isEmpty()) LoadConfig(path.toStdString());
      return TRUE;
    }
    case ID_SHADRA_SAVECONFIG: {
      // A dialog object is needed here, as the static getSaveFileName has no way to set a default
      // suffix. With it, a name typed as "scene" is saved as "scene.vrx".
      QFileDialog dialog(GetWidget(), "Save config...", QString(), kShadraSceneFilter);
      dialog.setOption(QFileDialog::DontUseNativeDialog);
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      dialog.setDefaultSuffix("vrx");
      if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SaveConfig(dialog.selectedFiles().front().toStdString());
      return TRUE;
    }
    case ID_SHADRA_LOADDEFAULT: LoadDefaultConfig(); return TRUE;
    case ID_SHADRA_SAVEDEFAULT: SaveAsDefaultConfig(); return TRUE;
    case ID_SHADRA_RESETDEFAULT: ResetDefaultConfig(); return TRUE;
    default: return KxDialog::OnCommand(id, code);
  }
}

void CShadraMainWnd::PopUpSceneMenu() {
  QMenu menu(GetWidget());
  const struct {
    UINT id;
    const char* text;
  } items[] = {{ID_SHADRA_LOADCONFIG, "Load config..."},
               {ID_SHADRA_SAVECONFIG, "Save config..."},
               {ID_SHADRA_LOADDEFAULT, "Load Default Config"},
               {ID_SHADRA_SAVEDEFAULT, "Save As Default Config"},
               {ID_SHADRA_RESETDEFAULT, "Reset Default Config"}};
  for (const auto& item : items) {
    const UINT id = item.id;
    // Menu entries go through OnCommand, so a command does the same whether it comes from this
    // menu or is sent by its id. The id is captured by value because the loop variable is gone
    // when the entry is chosen.
    QObject::connect(menu.addAction(item.text), &QAction::triggered, [this, id] { OnCommand(id, BN_CLICKED); });
  }
  menu.exec(QCursor::pos());
}

bool CShadraMainWnd::LoadConfig(const std::string& path) {
  // The file is read into a scene of its own, so that a failed read leaves m_scene and the dialogs
  // as they were.
  SceneFile read;
  if (!ReadSceneFile(read, path)) {
    AfxMessageBox("The scene file " + path + " cannot be read.", MB_OK | MB_ICONWARNING);
    return false;
  }
  m_scene = std::move(read);
  m_sceneRead = true;
  GiveSceneToDialogs();
  return true;
}

bool CShadraMainWnd::SaveConfig(const std::string& path) {
  // The dialogs are the current state and m_scene only their last copy, so they are taken in
  // first. The copy stays updated even when writing the file fails.
  TakeDialogsIntoScene();
  if (WriteSceneFile(m_scene, path)) return true;
  AfxMessageBox("The scene file " + path + " cannot be written.", MB_OK | MB_ICONWARNING);
  return false;
}

void CShadraMainWnd::LoadDefaultConfig() {
  const std::string path = SceneFileToOpen("", m_folders.userDefaultScene, m_folders.defaultScene);
  if (!path.empty()) LoadConfig(path);
}

bool CShadraMainWnd::SaveAsDefaultConfig() { return SaveConfig(m_folders.userDefaultScene); }

// Replaces the user's default file by the installed one and leaves the scene now in the window
// alone; LoadDefaultConfig is what brings a default in. With no such file nothing happens, and the
// error_code forms report a failed copy without throwing.
void CShadraMainWnd::ResetDefaultConfig() {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(m_folders.defaultScene, ec)) return;
  std::filesystem::copy_file(m_folders.defaultScene, m_folders.userDefaultScene,
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) AfxMessageBox("The scene file " + m_folders.userDefaultScene + " cannot be written.", MB_OK | MB_ICONWARNING);
}

void CShadraMainWnd::OnCancel() {
  // The scene is saved before the test for a rendering, so a close that has to wait has already
  // kept the settings.
  if (!m_sceneFilePath.empty()) SaveConfig(m_sceneFilePath);
  // The window outlives the rendering that uses its relief: it closes when the result is in.
  if (m_rendering) {
    // Stopping only asks the thread, which answers later with a result. OnRenderResult sees this
    // flag and carries out the rest of the close.
    m_closeRequested = true;
    StopRendering();
    return;
  }
  SaveEditorPlacements();
  SaveShadraPlacement(GetDialog(), "WShadraPos");
  SetShadraAborted(true);
  KxDialog::OnCancel();
}

void CShadraMainWnd::Render() {
  if (m_rendering) {
    // A click during a rendering means starting over: the thread is asked to stop, and
    // OnRenderResult calls Render again once the old result is in.
    m_restart = true;
    m_thread->Stop();
    return;
  }
  // This comes before the import because it makes m_renderMaps, into which the materials of the
  // imported objects load their pictures.
  const SceneAffectationBlock objects = DressRelief();
  // The scene's own objects live as long as the job that renders them.
  std::shared_ptr<ShadraImportedObjects> imported = ImportSceneObjects(objects);
  // The lights and the renderer's settings as the dialogs hold them now.
  if (m_lights && m_lights->GetDialog()) m_lights->WriteScene(m_scene.lights);
  if (m_params && m_params->GetDialog()) m_params->WriteScene(m_scene.renderer);
  const SceneRendererBlock& settings = m_scene.renderer;
  // Sizes from a scene file are outside input: they are kept to what a picture can be.
  m_outputWidth = settings.sizeX >= 1 && settings.sizeX <= 8192 ? settings.sizeX : kShadraPreviewWidth;
  m_outputHeight = settings.sizeY >= 1 && settings.sizeY <= 8192 ? settings.sizeY : kShadraPreviewHeight;
  // Each side was judged alone and replaced, not clipped: a scene asking for 9000 by 1000 is
  // rendered at 600 by 1000.
  const int w = m_outputWidth, h = m_outputHeight;
  m_displayed = std::make_unique<Bmp32>(w, h, w * 0.0254 / 72, h * 0.0254 / 72);
  m_displayed->FillRect(0, 0, w - 1, h - 1, 0);
  // A copy, so that dragging the preview does not move the camera of a rendering under way; its
  // resolution is the output's, while the stage's camera keeps the preview's. It is shared because
  // std::function needs captures that can be copied.
  auto camera = std::make_shared<RxCamera>(m_stage->Camera());
  camera->SetResolution(w, h);
  const std::vector<SceneLight> lights = m_scene.lights;
  const int levels = settings.reflectionLevels;
  const bool shadows = settings.computeShadow != 0;
  const bool soft = settings.softShadows != 0;
  // The background picture, held by the maps of this rendering (true colour, converted if need be).
  ImgTrueColor* background =
      objects.background.empty() || !m_renderMaps ? nullptr : m_renderMaps->Colour(objects.background);
  // The outer pointer gives the job's lambda, whose captures are const, a slot that can still be
  // written, and the slot lives as long as the job does.
  auto kept = std::make_shared<std::shared_ptr<ShadraReliefStage::Kept>>();
  ShadraRenderJob job;
  job.build = [this, camera, lights, levels, shadows, soft, background, kept, imported](
                  std::unique_ptr<RxScene>& scene, std::unique_ptr<RxCamera>& renderCamera) {
    // Plain pointers are enough here: the lambda holds `imported`, which owns the objects, for as
    // long as the job exists.
    std::vector<RxObjet3D*> others;
    for (const auto& o : imported->objects) others.push_back(o.get());
    scene = m_stage->MakeScene(lights, *kept, others, soft);
    scene->SetImgBckGround(background);
    // A level outside 0 to 20 is replaced by 3, not clipped: 25 gives 3.
    scene->SetRecurseLevel(levels >= 0 && levels <= 20 ? levels : 3);
    scene->ComputeShadow(shadows);
    renderCamera = std::make_unique<RxCamera>(*camera);
    return true;
  };
  // The progress window lives until the result is in, so the thread may count into it.
  m_progress = std::make_unique<CShadraProgressDlg>([this] { m_thread->Stop(); }, this);
  // Progress is counted in pixels, one Advance for each call of the progress function.
  m_progress->Reset(static_cast<long>(w) * h);
  CShadraProgressDlg* progress = m_progress.get();
  Bmp32* target = m_displayed.get();
  job.progress = [this, target, h, progress](int x1, int y1, int x2, int y2, unsigned long colour) {
    {
      // The window's thread reads the picture for painting while it grows.
      std::lock_guard<std::mutex> lock(m_pictureMutex);
      // The tracer's rectangle excludes x2 and y2 and counts rows from the top; FillRect here
      // takes inclusive corners in a picture whose row 0 is at the bottom. With h = 400, the pixel
      // (10, 20) to (11, 21) becomes column 10, row 379 at both corners.
      target->FillRect(x1, h - 1 - y1, x2 - 1, h - y2, static_cast<int>(colour));
    }
    // Relaxed order is enough, as the row only places the markers and no other data is read on the
    // strength of it.
    m_currentRow.store(y1, std::memory_order_relaxed);
    m_pixelsDone.fetch_add(1);
    progress->Advance();
  };
  // Post-processing as the renderer's switches ask; its window lives on the window's thread.
  job.post.antiAliasing = settings.antiAliasing != 0;
  job.post.photoEffect = settings.photoEffect != 0;
  job.post.fieldEffect = settings.fieldEffect != 0;
  // The relief and, when there is one, the host's mesh are counted as sharp for the field effect;
  // imported objects are left out of the count.
  job.post.primaryObjects = m_stage->MeshObject() ? 2 : 1;
  QObject* sink = m_resultSink.get();
  job.postStep = [this, sink](const char* step) {
    // The call runs later on the window's thread, so the text is copied. A std::string cannot
    // carry a null pointer, hence the separate flag for the end of the last step.
    const std::string text = step ? step : "";
    const bool end = step == nullptr;
    QMetaObject::invokeMethod(sink, [this, text, end] { ShowPostStep(end ? nullptr : text.c_str()); },
                              Qt::QueuedConnection);
  };
  if (m_progress->Create()) m_progress->ShowWindow(SW_SHOW);
  // The counters and flags are set before Start, since the thread may report its first pixel at
  // once. The marked row of -1 differs from row 0, so the first refresh places the markers.
  m_pixelsDone = 0;
  m_currentRow = 0;
  m_markedRow = -1;
  m_restart = false;
  m_rendering = true;
  m_showRendered = true;
  if (CWnd* stop = GetDlgItem(IDC_SHADRA_STOP)) stop->EnableWindow(TRUE);
  if (m_refresh) m_refresh->start();
  // Setting the job drops the previous one, and with it that job's share in the imported objects
  // and the stage data its functions held.
  m_thread->SetJob(std::move(job));
  m_thread->Start();
  RefreshRendering();
}

SceneAffectationBlock CShadraMainWnd::DressRelief() {
  RxObjet3DRilvan* relief = m_stage->ReliefObject();
  RxObjet3DMesh* mesh = m_stage->MeshObject();
  SceneAffectationBlock objects;
  // Without the materials dialog the block stays empty. That also makes ImportSceneObjects return
  // early, before it would use m_renderMaps, which may not have been made.
  if (!m_affect) return objects;
  m_affect->PrepareRendering(objects);
  // No rendering runs: the maps of the previous one may go.
  m_renderMaps = std::make_unique<ShResourceMaps>(ShadraCurrentBases());
  RxMaterialPhong reliefPhong, meshPhong;
  for (const SceneObjectElement& e : objects.hostObjects) {
    // Kind 0 is the relief and kind 1 the host's mesh; kind 2, the imported objects, is dealt with
    // in ImportSceneObjects. An element without a material name leaves the default material in
    // place.
    if ((e.kind != 0 && e.kind != 1) || e.material.empty()) continue;
    const ShResourceHandle found = ShadraCurrentBases().materials.FindOrLoad(e.material);
    if (found)
      if (const MaterialRecord* record = static_cast<CMaterialResource*>(found.Get())->Record())
        ShMaterialToPhong(*record, *m_renderMaps, e.kind == 0 ? reliefPhong : meshPhong);
  }
  // A material that cannot be had leaves the default one.
  if (relief) relief->SetMaterial(&reliefPhong);
  if (mesh) {
    mesh->SetMaterial(&meshPhong);
    // The host's mesh takes the texture coordinates of the chosen mapping in place of those of
    // the rendering before.
    if (MxPstMesh* host = mesh->GetMesh()) {
      MxAttribut::RemoveAttrV(host, RxMappingAttribute::GetClassId());
      ShApplyMapping(*host, ShMappingChoice{m_affect->MappingKind(), m_affect->MappingAxis()});
    }
  }
  return objects;
}

std::shared_ptr<ShadraImportedObjects> CShadraMainWnd::ImportSceneObjects(const SceneAffectationBlock& objects) {
  // The result is never null: when nothing can be imported it holds no objects, and the job walks
  // its list without a test.
  auto out = std::make_shared<ShadraImportedObjects>();
  const std::string& file = objects.importedScene;
  // The name comes from a scene file: it never leaves the scenes folder.
  if (objects.importedObjects.empty() || file.empty() || file == "." || file == ".." ||
      file.find_first_of("/\\") != std::string::npos)
    return out;
  // Has to be set before reading, as the loop below takes its meshes from the result.
  out->read.buildMeshes = true;
  if (Asc3dsRead(m_folders.scenes + "/" + file, out->read) == kAsc3dsCannotOpen) return out;
  // With layObjects set, objects are raised to 10 units above the floor's height: a floor at -40
  // gives a shift of -30 along z. Otherwise they stay where the file puts them.
  const double lift = objects.layObjects ? m_stage->FloorHeight() + 10 : 0;
  for (const SceneObjectElement& e : objects.importedObjects) {
    // The index comes from the scene file and may not fit the 3DS file now read: with 3 meshes,
    // index 3 is skipped, as is a negative one. Empty meshes are passed over next, so the result
    // can hold fewer objects than the scene lists.
    if (e.kind != 2 || e.index < 0 || e.index >= static_cast<int>(out->read.meshes.size())) continue;
    MxPstMesh* mesh = out->read.meshes[e.index];
    if (!mesh || mesh->GetNbVertex() == 0) continue;
    RxMaterialPhong phong;
    if (!e.material.empty())
      if (const ShResourceHandle found = ShadraCurrentBases().materials.FindOrLoad(e.material))
        if (const MaterialRecord* record = static_cast<CMaterialResource*>(found.Get())->Record())
          ShMaterialToPhong(*record, *m_renderMaps, phong);
    auto object = std::make_unique<RxObjet3DMesh>();
    object->Init(mesh, &phong);
    if (lift != 0) object->Translation(GxVector3(0, 0, lift));
    out->objects.push_back(std::move(object));
  }
  return out;
}

void CShadraMainWnd::ShowPostStep(const char* step) {
  if (!step) {
    if (m_post) m_post->DestroyWindow();
    m_post.reset();
    return;
  }
  // The window is made at the first step and reused by the following ones, until the null step
  // closes it.
  if (!m_post) {
    m_post = std::make_unique<CShadraPostDlg>();
    if (m_post->Create()) m_post->ShowWindow(SW_SHOW);
  }
  m_post->SetStep(step);
  m_postSteps.push_back(step);
}

// This is only a request: m_rendering stays true until the result arrives, so the window goes on
// treating the rendering as active.
void CShadraMainWnd::StopRendering() {
  if (m_rendering) m_thread->Stop();
}

void CShadraMainWnd::RefreshRendering() {
  const long total = static_cast<long>(m_outputWidth) * m_outputHeight;
  // For 600 by 400 the total is 240000, so 60000 pixels done show as 25 %. Before a size is known
  // the total may be 0, and the test avoids the division.
  const int percent = total > 0 ? static_cast<int>(m_pixelsDone.load() * 100 / total) : 0;
  SetDlgItemText(IDC_SHADRA_STATE, m_rendering ? qv::FormatC("Rendering: %d %%", percent).c_str() : "");
  ShowPreview();
  // The markers move only when the rendering has reached another row.
  const int row = m_rendering ? m_currentRow.load(std::memory_order_relaxed) : -1;
  if (m_markers && row != m_markedRow) {
    m_markedRow = row;
    m_markers->setGeometry(GetWidget()->rect());
    m_markers->raise();
    m_markers->update();
  }
}

void CShadraMainWnd::OnRenderResult(Bmp32* picture, bool stopped) {
  if (m_refresh) m_refresh->stop();
  // The finished picture, with its post-processing, takes the place of the one the thread painted
  // pixel by pixel. From here m_displayed owns it, and `picture` is good only until m_displayed is
  // next reset.
  m_displayed.reset(picture);
  if (m_progress) {
    // The placement is saved while the progress window still exists.
    m_progress->SavePlacement();
    m_progress->DestroyWindow();
    m_progress.reset();
  }
  m_rendering = false;
  if (CWnd* stop = GetDlgItem(IDC_SHADRA_STOP)) stop->EnableWindow(FALSE);
  if (stopped) {
    // Nothing is saved or handed back; the host's preview comes back.
    m_showRendered = false;
    m_displayed.reset();
  } else if (m_scene.renderer.outputChoice == 1) {
    m_result = false;
    // Refreshes before the file dialog blocks, so that the finished picture is on view and the
    // progress text gone while the user picks a name.
    RefreshRendering();
    SaveRenderedPicture();
  } else if (m_inputs.output) {
    m_result = true;
    const int w = picture->GetWidth(), h = picture->GetHeight();
    // The host's picture takes on the size and physical measures of the result before the pixels
    // are copied one by one.
    m_inputs.output->ReInit(w, h, picture->GetPhysicalWidth(), picture->GetPhysicalHeight());
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) m_inputs.output->SetPixel(x, y, picture->GetPixel(x, y));
  }
  RefreshRendering();
  // The close comes after the delivery: if the rendering ended before it noticed the stop, its
  // picture is still saved or handed over. Returning here also lets a close win over a restart
  // asked for as well.
  if (m_closeRequested) {
    m_closeRequested = false;
    SaveEditorPlacements();
    SaveShadraPlacement(GetDialog(), "WShadraPos");
    SetShadraAborted(true);
    KxDialog::OnCancel();
    return;
  }
  // The restart reads the dialogs afresh, and happens whether the old rendering was stopped or had
  // just finished.
  if (m_restart) Render();
}

void CShadraMainWnd::SaveRenderedPicture() {
  if (!m_displayed) return;
  QFileDialog dialog(GetWidget(), QString(), QString(), "Bitmaps (*.bmp);;All Files (*.*)");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("bmp");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const std::string path = dialog.selectedFiles().front().toStdString();
  BmpDiskFile file(path.c_str(), "wb");
  // The tests run in order and end at the first failure. Close is checked too, because buffered
  // data may fail to reach the disk only then.
  if (!file.IsOpen() || !m_displayed->WriteBmpFile(file) || !file.Close())
    AfxMessageBox(qv::FormatC("Error writing file %s!", path.c_str()), MB_OK | MB_ICONWARNING);
}

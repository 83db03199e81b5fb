// The relief context: the host's relief rendered with the default light and camera (shaded and
// perspective greys at sampled pixels), the camera kept or reset on update, engraving through a
// pane into the tool buffer and off the relief at the release, and undo of it.
#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolButton>

#include <cmath>
#include <memory>
#include <vector>

#include "imagelib/bmpfloat.h"
#include "photra/toolbartips.h"
#include "photra/views/reliefcontext.h"
#include "photra/views/reliefview.h"
#include "shell/draftaapi.h"
#include "ui/modaltest.h"

namespace {

using photra::Point;
using photra::Rect;

// A pane whose client pixels are the relief's cells, rows bottom-up.
class ContextCellPane : public CImagePane {
 public:
  explicit ContextCellPane(int h) : m_h(h) {}
  Point ClientToImage(Point c) const override { return c; }
  Point ClientToDib(Point c) const override { return Point{c.x, m_h - 1 - c.y}; }
  Point ImageToClient(Point i) const override { return i; }
  Point ImageToClientCentred(Point i) const override { return i; }
  Rect PixelToClientRect(Point i) const override { return Rect{i.x, i.y, i.x + 1, i.y + 1}; }
  bool IsClientRectInside(const Rect&) const override { return true; }
  bool ClipToClient(Rect&) const override { return true; }
  void FillClientRect(const Rect&, int) override {}
  void InvalidateClientRect(const Rect& r) override { invalidated.push_back(r); }
  void XorLine(Point, Point) override {}
  void XorRectangle(Point, Point) override {}
  void XorEllipse(Point, Point) override {}
  std::vector<Rect> invalidated;

 private:
  int m_h;
};

struct ContextHostRelief {
  std::vector<float> cells;
  CRilvanExt record{};
  ContextHostRelief(int nx, int ny, float z) : cells(static_cast<size_t>(nx * ny), z) {
    record.xmin = 0, record.ymin = 0, record.zmin = z;
    record.xmax = 0.001 * nx, record.ymax = 0.001 * ny, record.zmax = z;
    record.nx = nx, record.ny = ny;
    record.cells = cells.data();
  }
};

TEST(ReliefContext, TheHostsReliefIsShadedAndSeenInPerspective) {
  ContextHostRelief host(41, 41, 0.0f);
  CReliefContext context;
  context.ReliefFromHost(host.record);
  ASSERT_NE(context.GetImage(), nullptr);
  EXPECT_EQ(context.GetImage()->GetWidth(), 40);
  // Flat under the default light (0.4, -0.4, -1): grey 200 inside, the frame black.
  EXPECT_EQ(context.GetImage()->GetPixel(20, 20), 200 * 0x010101);
  EXPECT_EQ(context.GetImage()->GetPixel(0, 20), 0);
  const CReliefCamera& camera = context.GetRenderer().m_camera;
  EXPECT_FLOAT_EQ(camera.GetAzimuth(), 315.0f);
  EXPECT_FLOAT_EQ(camera.GetElevation(), 45.0f);
  EXPECT_FLOAT_EQ(camera.GetZoom(), 2.0f);
  EXPECT_NEAR(camera.GetTarget().x, 20.5, 1e-9);
  // The target, the relief's centre, projects onto the picture's centre (400, 399), and the
  // cells round it are painted with their shaded grey; the corners of the picture stay empty.
  const Bmp& picture = *context.GetSecondImage();
  EXPECT_EQ(picture.GetWidth(), 800);
  EXPECT_EQ(picture.GetPixel(400, 399), 200);
  EXPECT_EQ(picture.GetPixel(5, 5), 0);
  // The relief is a copy of the host's cells, which the viewer never writes.
  EXPECT_NE(context.GetRelief()->GetBits(), reinterpret_cast<unsigned char*>(host.cells.data()));
  EXPECT_FALSE(context.GetRelief()->IsBorrowed());
}

// The viewer works on its copy: the host may free or change its cells; a refresh while the host's
// relief is as it was keeps the viewer's edits, one after a change of the host's takes it again.
TEST(ReliefContext, TheViewerEditsItsCopyAndKeepsItWhileTheHostsReliefStays) {
  auto host = std::make_unique<ContextHostRelief>(21, 11, 0.5f);
  CReliefContext context;
  context.ReliefFromHost(host->record);
  BmpFloat& relief = *context.GetRelief();
  relief.SetValue(3, 4, 0.25f);
  EXPECT_FLOAT_EQ(host->cells[3 + 4 * 21], 0.5f) << "the host's cells are not written";
  context.UpdateFromHost(host->record);
  EXPECT_FLOAT_EQ(context.GetRelief()->GetValue(3, 4), 0.25f) << "the edit stays";
  // The host changes its relief (a command of its own): the viewer shows the new one.
  host->cells[0] = 0.75f;
  context.UpdateFromHost(host->record);
  EXPECT_FLOAT_EQ(context.GetRelief()->GetValue(0, 0), 0.75f);
  EXPECT_FLOAT_EQ(context.GetRelief()->GetValue(3, 4), 0.5f);
  // The host frees its relief: the viewer's copy lives on.
  context.GetRelief()->SetValue(5, 5, 0.125f);
  host.reset();
  EXPECT_FLOAT_EQ(context.GetRelief()->GetValue(5, 5), 0.125f);
  EXPECT_FLOAT_EQ(context.GetRelief()->GetValue(20, 10), 0.5f);
}

// The copy counts as edited while a cell differs from what was taken; kept over a change of the
// host's, it is measured against the host's new relief, also of another grid.
TEST(ReliefContext, TheCopyKnowsWhetherItDiffersFromWhatWasTaken) {
  ContextHostRelief host(21, 11, 0.5f);
  CReliefContext context;
  context.ReliefFromHost(host.record);
  EXPECT_FALSE(context.HasEdits());
  EXPECT_FALSE(context.UpdateFromHost(host.record)) << "nothing to take again";
  context.GetRelief()->SetValue(3, 4, 0.25f);
  EXPECT_TRUE(context.HasEdits());
  context.GetRelief()->SetValue(3, 4, 0.5f);
  EXPECT_FALSE(context.HasEdits()) << "back to what was taken";
  context.GetRelief()->SetValue(3, 4, 0.25f);
  host.cells[0] = 0.75f;
  EXPECT_FALSE(context.IsAsTaken(host.record));
  context.KeepEditsOver(host.record);
  EXPECT_TRUE(context.IsAsTaken(host.record));
  EXPECT_FLOAT_EQ(context.GetRelief()->GetValue(0, 0), 0.5f) << "the copy is not touched";
  EXPECT_TRUE(context.HasEdits());
  ContextHostRelief other(10, 10, 0.5f);
  context.KeepEditsOver(other.record);
  EXPECT_TRUE(context.HasEdits()) << "a copy of another grid";
  EXPECT_TRUE(context.UpdateFromHost(host.record));
  EXPECT_FALSE(context.HasEdits());
}

TEST(ReliefContext, UpdateKeepsTheCameraUnlessTheExtentsChanged) {
  ContextHostRelief host(21, 21, 0.0f);
  CReliefContext context;
  context.ReliefFromHost(host.record);
  CReliefCamera& camera = context.GetRenderer().m_camera;
  camera.SetUp(100, 30, 0, 400, 50, 3, camera.GetTarget());
  context.UpdateFromHost(host.record);
  EXPECT_FLOAT_EQ(camera.GetAzimuth(), 100.0f);
  host.record.xmax = 0.05;
  context.UpdateFromHost(host.record);
  EXPECT_FLOAT_EQ(camera.GetAzimuth(), 315.0f);
  EXPECT_FLOAT_EQ(camera.GetElevation(), 45.0f);
}

TEST(ReliefContext, EngravingGoesThroughTheBufferAndUndoes) {
  auto* relief = new BmpFloat(40, 40, 0.04, 0.04);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) relief->SetValue(x, y, 1.0f);
  relief->SetXRange(0, 0.04);
  relief->SetYRange(0, 0.04);
  relief->SetZRange(1, 1);
  CReliefContext context;
  context.SetImage(relief);
  context.GetEngravingTool().SetUp(0.5f, 0.5f, 5);
  context.TakeUndoSnapshot();
  ContextCellPane pane(40);
  // Client (20, 19) is cell (20, 20) with rows counted from the bottom.
  context.EngraveAt(&pane, Point{20, 19});
  ASSERT_FALSE(pane.invalidated.empty());
  EXPECT_FLOAT_EQ(relief->GetValue(20, 20), 1.0f) << "the relief waits for the release";
  const float cut = context.GetToolBuffer()->GetValue(20, 20);
  EXPECT_NEAR(cut, context.GetEngravingTool().GetProfile().GetValue(2, 2), 1e-6);
  EXPECT_NE(context.GetImage()->GetPixel(21, 20), 200 * 0x010101) << "the shading shows the cut already";
  context.ApplyToolBuffer(0);
  EXPECT_FLOAT_EQ(relief->GetValue(20, 20), 1.0f - cut);
  EXPECT_FLOAT_EQ(context.GetToolBuffer()->GetValue(20, 20), 0.0f);
  context.SwapUndo();
  EXPECT_FLOAT_EQ(relief->GetValue(20, 20), 1.0f);
  context.SwapUndo();
  EXPECT_FLOAT_EQ(relief->GetValue(20, 20), 1.0f - cut);
}

TEST(ReliefContext, TheGougeCutsAChannelAlongTheDrag) {
  auto* relief = new BmpFloat(60, 40, 0.06, 0.04);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) relief->SetValue(x, y, 2.0f);
  relief->SetXRange(0, 0.06);
  relief->SetYRange(0, 0.04);
  relief->SetZRange(2, 2);
  CReliefContext context;
  context.SetImage(relief);
  ContextCellPane pane(40);
  double direction[2] = {0, 0};
  context.GougeAlong(&pane, Point{10, 19}, Point{40, 19}, direction);
  EXPECT_NEAR(context.GetToolBuffer()->GetValue(25, 20), 0.0004f, 1e-6);
  EXPECT_FLOAT_EQ(context.GetToolBuffer()->GetValue(25, 35), 0.0f);
}

TEST(ReliefPerspectivePane, DragsTurnTheCamera) {
  struct Case {
    int dx, dy;
    bool zooming;
    float azimuth, elevation, zoom;
  } cases[] = {{20, 10, false, 325, 50, 2},   {-40, 0, false, 295, 45, 2},  {0, 60, true, 315, 45, 4},
               {0, -300, true, 315, 45, 0.5f}, {-632, 0, false, 358, 45, 2}, {0, 200, false, 315, 90, 2}};
  for (const Case& c : cases) {
    CReliefCamera camera(315, 45, 0, 400, 100, 2, CVect3D(10, 10, 0));
    CVozevOdo3DView::DragCamera(camera, c.dx, c.dy, c.zooming);
    EXPECT_FLOAT_EQ(camera.GetAzimuth(), c.azimuth) << c.dx << "," << c.dy;
    EXPECT_FLOAT_EQ(camera.GetElevation(), c.elevation) << c.dx << "," << c.dy;
    EXPECT_FLOAT_EQ(camera.GetZoom(), c.zoom) << c.dx << "," << c.dy;
  }
}

}  // namespace

// The relief viewer window: its 2D pane shows the shaded relief and its 3D pane the perspective.
#include <QtWidgets/QApplication>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "photra/editorsplitter.h"
#include "photra/editorwnd.h"
#include "photra/lumisetdoc.h"
#include "ui/dialogfit.h"
#include "ui/msgbox.h"
#include "win/profile.h"

namespace {

// A private profile and a host relief of a dome on a flat ground.
struct ViewerDomeScene {
  ViewerDomeScene() : host(81, 61, 0.0f) {
    std::filesystem::create_directories(folder);
    qv::SetProfileFile((folder / "PHOTRA.INI").string());
    for (int y = 0; y < 61; ++y)
      for (int x = 0; x < 81; ++x) {
        const double r2 = (x - 40.0) * (x - 40.0) + (y - 30.0) * (y - 30.0);
        host.cells[static_cast<size_t>(x + y * 81)] = r2 < 400 ? static_cast<float>(std::sqrt(400 - r2) * 0.001) : 0.0f;
      }
    host.record.zmax = 0.02;
  }
  ~ViewerDomeScene() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  qv::ui::MessageBoxRecorder boxes;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("photra_viewer_" + std::to_string(::getpid()));
  ContextHostRelief host;
};

// Opens the viewer modelessly, lets it be shown and activated (it then asks the host, which has
// no relief here) and hands it the relief.
bool OpenViewerOn(CEssaisImpToolDlg& viewer, const CRilvanExt& record) {
  viewer.SetMode(photra::kModeViewer);
  viewer.SetStartup(nullptr, nullptr, "Relief");
  if (!viewer.CreateModeless()) return false;
  QApplication::processEvents();
  viewer.GetDocument().ReliefFromHost(record);
  return true;
}

TEST(ReliefViewer, ShowsTheShadedReliefAndItsPerspective) {
  ViewerDomeScene scene;
  ContextHostRelief& host = scene.host;
  {
    CEssaisImpToolDlg viewer;
    ASSERT_TRUE(OpenViewerOn(viewer, host.record));
    viewer.GetDocument().RedrawPanes();
    auto* pane = dynamic_cast<CVozevOdoView*>(viewer.GetSplitter().GetPane(false));
    auto* perspective = dynamic_cast<CVozevOdo3DView*>(viewer.GetSplitter().GetPane(true));
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(perspective, nullptr);
    ASSERT_NE(pane->Relief(), nullptr);
    ASSERT_NE(perspective->Relief(), nullptr);
    EXPECT_TRUE(pane->Relief()->GetImageLoaded());
    qv::ui::SaveWindowPicture(viewer.GetDialog(), "photra-relief-viewer");
    // The pane's picture: the flat ground in its shaded grey 200 near the corner of the relief.
    const QImage shown = pane->grab().toImage();
    const photra::Rect r = pane->GetImageRect();
    ASSERT_GT(r.right - r.left, 0);
    const QColor ground = shown.pixelColor(r.left + (r.right - r.left) / 10, r.top + (r.bottom - r.top) / 10);
    EXPECT_EQ(ground.red(), 200);
    EXPECT_EQ(ground.green(), 200);
    // The light tool: a press and release on the sphere's rim lays the light along the relief,
    // so the flat ground turns to the darkest grey, 31.
    EXPECT_TRUE(viewer.Command(32903));
    const photra::Point rim{pane->SphereCentre().x + pane->SphereRadius(), pane->SphereCentre().y};
    pane->OnLButtonDown(rim);
    pane->OnLButtonUp(rim);
    EXPECT_NEAR(pane->Relief()->GetRenderer().m_light.z, 0.0, 1e-9);
    EXPECT_EQ(pane->Relief()->GetImage()->GetPixel(5, 5), 31 * 0x010101);
    qv::ui::SaveWindowPicture(viewer.GetDialog(), "photra-relief-viewer-light");
    // Orbiting in the 3D pane: the camera follows the drag, the picture only the release.
    const float azimuth = perspective->Relief()->GetRenderer().m_camera.GetAzimuth();
    const QImage before = perspective->grab().toImage();
    perspective->OnLButtonDown(photra::Point{50, 50});
    perspective->OnMouseMove(photra::Point{70, 60});
    EXPECT_FLOAT_EQ(perspective->Relief()->GetRenderer().m_camera.GetAzimuth(), azimuth + 10);
    EXPECT_EQ(perspective->WireBox().size(), 12u + 18u);
    perspective->OnLButtonUp(photra::Point{70, 60});
    EXPECT_FALSE(perspective->IsDragging());
    EXPECT_NE(perspective->grab().toImage(), before) << "rendered again at the release";
    // Unlocked, the picture starts at the pane's corner and the wire box moves with it.
    ASSERT_TRUE(perspective->IsLocked());
    perspective->OnLButtonDown(photra::Point{50, 50});
    const auto lockedBox = perspective->WireBox();
    EXPECT_TRUE(viewer.Command(32784));
    EXPECT_FALSE(perspective->IsLocked());
    const auto unlockedBox = perspective->WireBox();
    perspective->OnLButtonUp(photra::Point{50, 50});
    EXPECT_EQ(lockedBox[0].first.x - unlockedBox[0].first.x, (perspective->width() - 800) / 2);
    viewer.DestroyWindow();
  }
}

// The pane places and maps the shaded picture it draws, one cell narrower and lower than the
// relief's grid: a 100 x 50 picture (a 101 x 51 grid) fitted into 400 x 400 pixels.
TEST(ReliefViewer, ThePanePlacesAndMapsTheShadedPicture) {
  ViewerDomeScene scene;
  ContextHostRelief host(101, 51, 0.0f);
  CEssaisImpToolDlg viewer;
  ASSERT_TRUE(OpenViewerOn(viewer, host.record));
  auto* pane = dynamic_cast<CVozevOdoView*>(viewer.GetSplitter().GetPane(false));
  ASSERT_NE(pane, nullptr);
  pane->resize(400, 400);
  pane->SetScalable(0);
  pane->Place();
  ASSERT_EQ(pane->ClientSize(), (Point{400, 400}));
  EXPECT_EQ(pane->GetImageRect(), (Rect{0, 100, 400, 300}));
  struct Case {
    Point client, image, dib;
  } cases[] = {
      {{0, 100}, {0, 0}, {0, 49}},      // the top-left pixel of the picture
      {{399, 299}, {99, 49}, {99, 0}},  // the bottom-right one
      {{203, 203}, {50, 25}, {50, 24}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pane->ClientToImage(c.client), c.image) << c.client.x << "," << c.client.y;
    EXPECT_EQ(pane->ClientToDib(c.client), c.dib) << c.client.x << "," << c.client.y;
  }
  viewer.DestroyWindow();
}

// Every tool of the viewer is reached from its menu "Relief" and from its bar: the entry is
// enabled once a relief is shown and chooses its relief tool; "Choose tool" opens the tool
// parametring dialog.
TEST(ReliefViewer, TheReliefToolsHaveTheirMenuEntriesAndButtons) {
  ViewerDomeScene scene;
  CEssaisImpToolDlg viewer;
  ASSERT_TRUE(OpenViewerOn(viewer, scene.host.record));
  QWidget* window = viewer.GetDialog();
  auto* bar = window->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  QMenu* relief = nullptr;
  for (QAction* title : bar->actions())
    if (title->text() == "&Relief") relief = title->menu();
  ASSERT_NE(relief, nullptr);
  auto entry = [&](UINT id) -> QAction* {
    for (QAction* a : relief->actions())
      if (a->data().toInt() == static_cast<int>(id)) return a;
    return nullptr;
  };
  auto button = [&](UINT id) -> QAction* {
    // The bars have no meta-object of their own: findChildren<CToolBarTips*> would hand back
    // every widget.
    for (QWidget* child : window->findChildren<QWidget*>())
      if (auto* tools = dynamic_cast<CToolBarTips*>(child); tools && tools->GetResource() == 160)
        for (QToolButton* b : tools->Buttons())
          if (b->defaultAction() && b->defaultAction()->data().toInt() == static_cast<int>(id)) return b->defaultAction();
    return nullptr;
  };
  const struct {
    UINT id;
    int tool;
  } tools[] = {{32902, 30}, {32903, 29}, {32933, 33}, {32934, 31}, {32935, 32}, {32911, 34}, {32937, 35}};
  for (const auto& t : tools)
    for (bool fromBar : {false, true}) {
      SCOPED_TRACE(testing::Message() << t.id << (fromBar ? " from the bar" : " from the menu"));
      QAction* action = fromBar ? button(t.id) : entry(t.id);
      ASSERT_NE(action, nullptr);
      viewer.UpdateCommandUi();
      EXPECT_TRUE(action->isEnabled());
      viewer.GetDocument().SetTool(photra::kFamilyZoom, photra::kToolZoomArea);
      action->trigger();
      EXPECT_EQ(viewer.GetDocument().GetToolFamily(), photra::kFamilyRelief);
      EXPECT_EQ(viewer.GetDocument().GetToolId(), t.tool);
    }
  for (bool fromBar : {false, true}) {
    QAction* choose = fromBar ? button(32913) : entry(32913);
    ASSERT_NE(choose, nullptr);
    bool opened = false;
    qv::ui::NextModal watch([&](QWidget* w) {
      opened = w != nullptr;
      if (w) w->close();
    });
    choose->trigger();
    EXPECT_TRUE(opened) << fromBar;
  }
  viewer.DestroyWindow();
}

TEST(ReliefViewer, ADragNearAnEdgeScrollsTheZoomedPictureACellAtATime) {
  ViewerDomeScene scene;
  CEssaisImpToolDlg viewer;
  ASSERT_TRUE(OpenViewerOn(viewer, scene.host.record));
  auto* pane = dynamic_cast<CVozevOdoView*>(viewer.GetSplitter().GetPane(false));
  ASSERT_NE(pane, nullptr);
  pane->SetZoom(16);
  pane->Place();
  const photra::Point c = pane->ClientSize();
  ASSERT_LT(c.x + 32, pane->GetImageRect().right - pane->GetImageRect().left) << "the picture overflows the pane";
  ASSERT_LT(c.y + 32, pane->GetImageRect().bottom - pane->GetImageRect().top);
  ASSERT_TRUE(viewer.Command(photra::kCmdZoomArea));
  pane->OnLButtonDown(photra::Point{c.x / 2, c.y / 2});
  ASSERT_TRUE(pane->HasCapture());
  struct Step {
    const char* name;
    photra::Point pointer;
    photra::Point expected;  // scroll position after the move
  };
  const Step steps[] = {
      {"middle: no scrolling", {c.x / 2, c.y / 2}, {0, 0}},
      {"right edge", {c.x - 2, c.y / 2}, {16, 0}},
      {"bottom-right corner: both axes", {c.x - 2, c.y - 2}, {32, 16}},
      {"left edge", {2, c.y / 2}, {16, 16}},
      {"left edge again: back to the first column", {2, c.y / 2}, {0, 16}},
      {"top edge: back to the first row", {c.x / 2, 2}, {0, 0}},
      {"top-left corner at the origin stays", {2, 2}, {0, 0}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    pane->OnMouseMove(step.pointer);
    EXPECT_EQ(pane->GetScrollPosition(), step.expected);
    // The rubber rectangle stays one figure, drawn where its corners now are on the screen.
    ASSERT_EQ(pane->Overlay().size(), 1u);
    EXPECT_EQ(pane->Overlay()[0].a, pane->ImageToClientCentred(pane->GetAnchor()));
  }
  // In full-page placement the picture never scrolls.
  pane->SetScalable(0);
  pane->OnMouseMove(photra::Point{c.x - 2, c.y - 2});
  EXPECT_EQ(pane->GetScrollPosition(), (photra::Point{0, 0}));
  pane->SetScalable(1);
  pane->OnLButtonUp(photra::Point{c.x / 2, c.y / 2});
  viewer.DestroyWindow();
}

}  // namespace

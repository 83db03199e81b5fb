// Every tool of the canvas driven with random gestures (clicks, double clicks, drags, presses
// left pending, keys and typed characters, with and without Ctrl and Shift) on a drawing that
// holds one object of every kind the tools meet. Nothing is checked but that the program lives
// through it, that the picture refers to no object the drawing gave up, and that the drawing
// still stores. The run is deterministic (a fixed seed per
// tool, the tools in a fixed order) and bounded, so a crash names its tool and the same run
// replays it. Everything happens in a private installation root and profile; the executable is
// a process of its own, so that the tools' memories it fills reach no other test.
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "archivebytes.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/docservices.h"
#include "gx/gx.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/marker.h"
#include "objects/obbrep.h"
#include "objects/modelbrep/boxsolid.h"
#include "objects/surface.h"
#include "objects/tcolgr.h"
#include "everykindtestsupport.h"
#include "objects/travail.h"
#include "objects/toolpath.h"
#include "objects/trou.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "shell/mainframe.h"
#include "shell/prefview.h"
#include "dialogdriving.h"
#include "shell/tests/shelltestroot.h"
#include "shell/undostack.h"
#include "text/paragraphe.h"
#include "toolfixture.h"
#include "tools/canvastool.h"
#include "ui/msgbox.h"
#include "view/draftaview.h"

namespace {

// Every tool id the dispatcher has a handler for.
const int kTools[] = {2,  3,  4,  5,  6,  7,  8,  10, 11, 12, 13, 14, 15, 20, 21, 22, 23, 24, 25, 26,
                      27, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 50, 51, 52, 53,
                      54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 75,
                      76, 80, 500, 501, 502, 503, 504, 505, 700, 701, 1000, 1001};

constexpr int kGestures = 160;
constexpr unsigned kSeedBase = 0x5eed0000u;

// The committed run is fixed; a longer or other run is asked for by QV_GESTURE_FUZZ_SEED (the
// base the tool's id is added to) and QV_GESTURE_FUZZ_COUNT (gestures per tool), to chase a
// fault further than the suite goes.
unsigned long EnvironmentNumber(const char* name, unsigned long fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 0);
  return end && *end == 0 ? value : fallback;
}

// The mode a tool is used in: the one whose default tool it is, objects mode otherwise.
int ModeOf(int tool) {
  switch (tool) {
    case 3: return 2;
    case 4: return 3;
    case 5: return 4;
    case 7: return 6;
    default: return 1;
  }
}


class GestureFuzz : public ToolTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    root = std::make_unique<ShellTestRoot>();
    ToolTest::SetUp();
    DocServices().getCurrentLayer = [](CView* v) -> CCalque* {
      auto* drawing = dynamic_cast<CDraftaView*>(v);
      return drawing ? drawing->GetCurrentLayer() : nullptr;
    };
    DocServices().isCurrentLayerEditable = [](CView*) { return 1; };
    view->GetPreferences().DistanceProximite = 5;
    view->GetPreferences().DepArrow = 0.001;
    Context().SetPickTolerance(4);
    doc->GetUndoStack()->SetUndoLevel(20);
    // A window a tool might open on its own is closed as soon as it shows, so that nothing
    // waits for a user.
    watchdog = new QTimer(parent.get());
    QObject::connect(watchdog, &QTimer::timeout, [] {
      if (QWidget* w = QApplication::activePopupWidget()) w->close();
      if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    watchdog->start(0);
    boxes = std::make_unique<qv::ui::MessageBoxRecorder>();
    BuildDrawing();
  }
  void TearDown() override {
    boxes.reset();
    if (watchdog) watchdog->stop();
    // The CAM module's tool opens the toolpath windows when a main frame exists (an earlier test
    // may have left one); they show this test's document and go with it.
    if (CMainFrame* main = GetMainFrame()) {
      delete main->m_pToolpathTypeWnd;
      main->m_pToolpathTypeWnd = nullptr;
      delete main->m_pToolpathListWnd;
      main->m_pToolpathListWnd = nullptr;
    }
    DocServices().isCurrentLayerEditable = nullptr;
    ToolTest::TearDown();
    root.reset();
  }

  // One object of each kind, apart from each other.
  void BuildDrawing() {
    AddOneOfEveryKind(layer);
    doc->GetTravail()->RefreshBox();
    Repaint();
  }
  void Repaint() {
    Canvas().SetDirty();
    Canvas().Invalidate();
    Canvas().OnPaint();
  }

  // Where a gesture lands: mostly on or near the outline or the middle of an object (as the
  // objects are now, after what the tool made of them), sometimes anywhere in the window.
  CVect3D Target(std::mt19937& rng) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int n = layer->GetChildCount();
    if (n == 0 || rng() % 5 == 0) return CVect3D(0.2 * unit(rng), 0.1 * unit(rng), 0.0);
    CObDrafta* object = layer->GetChild(int(rng() % unsigned(n)));
    if (!object) return CVect3D(0.1, 0.05, 0);
    object->RefreshBox();
    CCube3D box;
    object->GetBox(box);
    const CVect3D lo = box.GetMin(), hi = box.GetMax();
    // Boxes of objects thrown far away, or empty, are replaced by a point of the window.
    if (!(lo.x <= hi.x && lo.y <= hi.y) || hi.x - lo.x > 1.0 || hi.y - lo.y > 1.0 || std::abs(lo.x) > 1.0 ||
        std::abs(lo.y) > 1.0)
      return CVect3D(0.2 * unit(rng), 0.1 * unit(rng), 0.0);
    const double fx[] = {0.0, 0.5, 1.0}, fy[] = {0.0, 0.5, 1.0};
    const double px = Context().GetWorldPerPixel();
    const double jitter = (unit(rng) - 0.5) * 4 * px;
    return CVect3D(lo.x + fx[rng() % 3] * (hi.x - lo.x) + jitter, lo.y + fy[rng() % 3] * (hi.y - lo.y) - jitter,
                   0.0);
  }

  int Flags(std::mt19937& rng) {
    switch (rng() % 6) {
      case 0: return MK_CONTROL;
      case 1: return MK_SHIFT;
      default: return 0;
    }
  }

  // One gesture; the key flags the tools read are the gesture's.
  void Gesture(std::mt19937& rng) {
    const int flags = Flags(rng);
    SetToolKeyFlagsOverride((flags & MK_CONTROL ? kToolFlagCtrl : 0) | (flags & MK_SHIFT ? kToolFlagShift : 0));
    const CVect3D p = Target(rng), q = Target(rng);
    switch (rng() % 12) {
      case 0:
      case 1: Click(p.x, p.y, flags); break;
      case 2:
      case 3:
        Click(p.x, p.y, flags);
        DoubleClick(p.x, p.y, flags | MK_LBUTTON);
        Release(p.x, p.y, flags);
        break;
      case 4:
      case 5: Drag(p.x, p.y, q.x, q.y, flags); break;
      case 6:  // a press followed by moves, its release left to a later gesture
        Press(p.x, p.y, flags | MK_LBUTTON);
        Move((p.x + q.x) / 2, (p.y + q.y) / 2, flags | MK_LBUTTON);
        Move(q.x, q.y, flags | MK_LBUTTON);
        break;
      case 7: Move(p.x, p.y, 0); break;
      case 8: {
        static const int keys[] = {37, 38, 39, 40, 46, 13, 27, 32, 107, 109, 9, 8, 36, 35, VK_F2};
        Key(keys[rng() % (sizeof keys / sizeof keys[0])]);
        break;
      }
      case 9: {
        static const int chars[] = {'a', 'Z', '1', ' ', 13, 8, 9, 0xE9};
        Char(chars[rng() % (sizeof chars / sizeof chars[0])]);
        break;
      }
      case 10: rng() % 2 ? Escape() : Enter(); break;
      default:
        // The tool chosen again, in the middle of whatever it was doing.
        if (doc->GetTool() != GetParam()) UseTool(GetParam());
        break;
    }
    // The picture is made again before the next gesture, as the program's idle time does: the
    // picks answer what is drawn.
    QApplication::processEvents();
    Canvas().UpdateWindow();
    SetToolKeyFlagsOverride(0);
  }

  // Objects of the work plate, its layers and their children that the picture has records of
  // and the drawing no longer holds. Deeper records are not looked at: parts that are no
  // children (characters, control points) have records of their own. Nothing recorded is
  // touched: a stray object may be deleted already.
  size_t StrayRecords() {
    std::vector<CObDrafta*> recorded;
    Context().GetRecordedObjects(recorded, 3);
    std::vector<CObDrafta*> drawing;
    std::vector<CObDrafta*> todo{Canvas().GetRoot()};
    if (Canvas().GetRoot()) todo.push_back(Canvas().GetRoot()->GetToolPaths());
    while (!todo.empty()) {
      CObDrafta* o = todo.back();
      todo.pop_back();
      if (!o) continue;
      drawing.push_back(o);
      for (int i = 0; i < o->GetChildCount(); ++i) todo.push_back(o->GetChild(i));
      for (int i = 1; i <= o->GetFixedChildCount(); ++i) todo.push_back(o->GetFixedChild(i));
    }
    std::sort(drawing.begin(), drawing.end());
    size_t stray = 0;
    for (CObDrafta* o : recorded)
      if (!std::binary_search(drawing.begin(), drawing.end(), o)) ++stray;
    return stray;
  }

  std::unique_ptr<ShellTestRoot> root;
  QTimer* watchdog = nullptr;
  std::unique_ptr<qv::ui::MessageBoxRecorder> boxes;
  // F2 opens the typed-value dialogs of the tools: each is closed as a user pressing Escape would.
  dialogdriving::CloseEveryModal dialogs;
};

}  // namespace

TEST_P(GestureFuzz, EveryGestureOnEveryKindOfObjectLeavesAWorkingProgram) {
  const int tool = GetParam();
  doc->SetMode(DocMode(ModeOf(tool)));
  UseTool(tool);
  std::mt19937 rng(unsigned(EnvironmentNumber("QV_GESTURE_FUZZ_SEED", kSeedBase)) + unsigned(tool));
  const long gestures = long(EnvironmentNumber("QV_GESTURE_FUZZ_COUNT", kGestures));
  for (long i = 0; i < gestures; ++i) {
    SCOPED_TRACE(i);
    Gesture(rng);
    // Between two gestures the picture names only objects of the drawing: one the drawing gave
    // up (into an undo step, which may delete it) would be picked by the next press.
    if (doc->GetToolStep() == 0) ASSERT_EQ(StrayRecords(), 0u);
    // Back to the tool under test when the gestures ended it, as the user would choose it again.
    if (doc->GetToolStep() == 0 && doc->GetTool() != tool && rng() % 3 == 0) {
      doc->SetMode(DocMode(ModeOf(tool)));
      UseTool(tool);
    }
  }
  Escape();
  // The drawing is still whole: every object stores (but reliefs, whose data the tests do not
  // store), and its picture is made again.
  for (int i = 0; i < layer->GetChildCount(); ++i) {
    CObDrafta* child = layer->GetChild(i);
    ASSERT_NE(child, nullptr);
    child->RefreshBox();
    CObDrafta* first = child->GetChildCount() ? child->GetChild(0) : nullptr;
    if (first && first->IsKindOf(RUNTIME_CLASS(CVbitmap))) continue;
    EXPECT_FALSE(testbytes::StoreObject(child).empty()) << i;
  }
  Repaint();
}

INSTANTIATE_TEST_SUITE_P(AllTools, GestureFuzz, ::testing::ValuesIn(kTools),
                         [](const ::testing::TestParamInfo<int>& info) { return "Tool" + std::to_string(info.param); });

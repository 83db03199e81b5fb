// The bitmap editor round trip through the plug-in loaded by name: an image object, a relief, a
// new image; a missing plug-in, a library without the entry, a cancelled or failing editor.
//
// The editor is the real plug-in, copied from the build into a private installation root and
// driven as a user drives it: its menus and tool buttons, the mouse in its pane, Escape and the
// close box. Only an editor throwing across its entry, which the real one cannot be made to do,
// is the test-only PhotraThrowingEditor under the plug-in's name.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dialogdriving.h"
#include "curves/courbe.h"
#include "docgeneralfixture.h"
#include "document/draftadoc.h"
#include "general_standins.h"
#include "imagelib/bmp.h"
#include "imagelib/dialogs/newimagedlg.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "shell/unitvalues.h"
#include "ui/cmdui.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"
#include "win/installroot.h"
#include "win/tempfile.h"

namespace fs = std::filesystem;

namespace {

namespace dd = dialogdriving;
using D = CNewImageDlg;

// What the user enters in the "New Image" dialog: null texts and a type of -1 leave the field as
// shown, a grey of -1 leaves the box as it is.
struct NewImageEntry {
  const char* across = nullptr;
  const char* down = nullptr;
  double width = 0;  // metres; 0 leaves the field
  double height = 0;
  int type = -1;
  int grey = -1;
  int button = IDOK;
};

void Enter(QWidget* dlg, const NewImageEntry& e) {
  ASSERT_TRUE(dd::Open(dlg));
  if (e.across) dd::Type(dlg, D::IDC_PIXEL_WIDTH, e.across);
  if (e.down) dd::Type(dlg, D::IDC_PIXEL_HEIGHT, e.down);
  if (e.width > 0) dd::TypeMetres(dlg, D::IDC_WIDTH, e.width);
  if (e.height > 0) dd::TypeMetres(dlg, D::IDC_HEIGHT, e.height);
  static constexpr int kTypes[] = {D::IDC_TWO_COLOURS, D::IDC_256_COLOURS, D::IDC_TRUE_COLOUR};
  if (e.type >= 0) dd::Click(dlg, kTypes[e.type]);
  if (e.grey >= 0 && dd::Checked(dlg, D::IDC_GREY) != (e.grey != 0)) dd::Click(dlg, D::IDC_GREY);
  dd::Click(dlg, e.button);
}

// Command ids of the editor's menus and tool buttons, as a user reaches them.
constexpr int kEditorPencil = 32878;
constexpr int kEditorTo32Bits = 32802;
constexpr int kEditorPageSetup = 32773;
constexpr int kEditorQuit = 57665;
constexpr int kPageSetupWidth = 1019;

// While it lives, the editor's window is handed to `driver` once the editor's modal loop runs
// (dialogs before it, as the New Image dialog, are left to their own answers). A window the driver
// leaves open is closed, as the close box would, so that no test hangs.
class WhenEditorOpens {
 public:
  explicit WhenEditorOpens(std::function<void(QWidget* window)> driver) : m_driver(std::move(driver)) { Arm(); }
  WhenEditorOpens(const WhenEditorOpens&) = delete;
  WhenEditorOpens& operator=(const WhenEditorOpens&) = delete;

 private:
  void Arm() {
    QTimer::singleShot(0, &m_scope, [this] {
      QPointer<QWidget> window = QApplication::activeModalWidget();
      if (!window || !window->findChild<QWidget*>("Vue2D_1")) {
        Arm();
        return;
      }
      // What the window system has queued for the window's first showing comes before the user.
      QApplication::processEvents();
      m_driver(window.data());
      if (window && window->isVisible()) window->close();
    });
  }
  std::function<void(QWidget*)> m_driver;
  QObject m_scope;
};

// Chooses the command of that id from the editor's menus or tool bars.
bool EditorCommand(QWidget* window, int id) {
  for (QAction* action : window->findChildren<QAction*>())
    if (action->data().toInt() == id && action->isEnabled()) {
      action->trigger();
      return true;
    }
  ADD_FAILURE() << "no enabled command " << id;
  return false;
}

// The editor's main bitmap pane.
QWidget* EditorPane(QWidget* window) { return window->findChild<QWidget*>("Vue2D_1"); }

void SendMouse(QWidget* pane, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), pane->mapToGlobal(QPointF(at)),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(pane, &event);
}

// A left-button drag in the pane from `from` to `to`, through the points between.
void EditorDrag(QWidget* pane, QPoint from, QPoint to) {
  SendMouse(pane, QEvent::MouseButtonPress, from, Qt::LeftButton);
  for (int k = 1; k <= 4; ++k) SendMouse(pane, QEvent::MouseMove, from + (to - from) * k / 4, Qt::LeftButton);
  SendMouse(pane, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

void EditorKey(QWidget* window, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(window, &press);
}

// An installation root of the test's own whose bin folder holds the given build products under
// the given names.
class PrivateRoot {
 public:
  PrivateRoot() {
    char pattern[] = "/tmp/qv_docbitmap_XXXXXX";
    m_path = mkdtemp(pattern) ? pattern : "";
    fs::create_directories(m_path + "/bin");
    // The program's texts stay those of the build's tree.
    fs::create_directory_symlink(fs::path(QV_TEST_ROOT) / "LANGUAGE", fs::path(m_path) / "LANGUAGE");
  }
  ~PrivateRoot() {
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
  }
  void Copy(const char* built, const char* as) {
    fs::copy_file(fs::path(QV_TEST_ROOT) / "bin" / built, fs::path(m_path) / "bin" / as,
                  fs::copy_options::overwrite_existing);
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

// A grey 8-bit picture of w x h pixels whose pixel (x, y) is value(x, y), packed.
std::vector<unsigned char> GreyDib(int w, int h, double pw, double ph, const std::function<unsigned(int, int)>& value) {
  Bmp8 image(w, h, pw, ph);
  image.SetGreyLevels();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetTestBmpPixel(image, x, y, value(x, y));
  int size = 0;
  unsigned char* dib = image.ToPackedDib(size);
  std::vector<unsigned char> out(dib, dib + size);
  std::free(dib);
  return out;
}

}  // namespace

class DocBitmapTest : public DocGeneralFixture {
 protected:
  void SetUp() override {
    DocGeneralFixture::SetUp();
    boxes = std::make_unique<qv::ui::MessageBoxRecorder>();
    livingBefore = LiveTestBmps();
  }
  void TearDown() override {
    boxes.reset();
    DocGeneralFixture::TearDown();
    EXPECT_EQ(LiveTestBmps(), livingBefore) << "an image was left behind";
  }

  // The build's editor in the test's own installation root, where the program looks for it.
  void InstallEditor() {
    root.Copy("Photra.so", "Photra.so");
    qv::SetInstallRoot(root.Path());
  }

  // A group of the layer holding an image object of a w x h grey picture over (x1, y1)-(x2, y2),
  // pixel (x, y) of grey level 10 x + y (row y counted from the bottom).
  CZone* AddImage(const std::string& name, int w, int h, double x1, double y1, double x2, double y2) {
    const auto dib = GreyDib(w, h, 0, 0, [](int x, int y) { return static_cast<unsigned>(10 * x + y); });
    auto* image = new CImage;
    EXPECT_EQ(image->SetDIB(dib.data(), static_cast<int>(dib.size()), x1, y1, x2, y2, 0.0), 1);
    image->RefreshBox();
    return AddGroup(name, {image});
  }

  // A group holding a small image, selected alone in objects mode.
  CZone* SelectSmallImage() {
    CZone* group = AddImage("image", 2, 2, 0, 1, 1, 0);
    EnterMode(1);
    doc->Select(group);
    return group;
  }
  // The drawing and its history are as they were at the snapshot.
  void ExpectUnchanged(CObDrafta* drawing, int steps, const std::string& when) {
    EXPECT_TRUE(SameTree(doc->GetTravail(), drawing)) << when;
    EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), steps) << when;
  }
  // The image object the command left in the layer's first group.
  CImage* FirstImage() {
    if (layer->GetChildCount() < 1) return nullptr;
    auto* group = static_cast<CZone*>(layer->GetChild(0));
    return group->GetChildCount() == 1 ? dynamic_cast<CImage*>(group->GetChild(0)) : nullptr;
  }

  PrivateRoot root;
  std::unique_ptr<qv::ui::MessageBoxRecorder> boxes;
  int livingBefore = 0;
};

TEST_F(DocBitmapTest, EnabledWithNothingSelectedOrAnImageOrReliefAloneInTheNewestSelectedGroup) {
  CZone* image = AddImage("image", 2, 2, 0, 1, 1, 0);
  auto* relief = new CVbitmap;
  relief->Set(0, 0, 1, 1, 2, 2, nullptr);
  CZone* reliefGroup = AddGroup("relief", {relief});
  CZone* curve = AddGroup("curve", {MakeCurve(0)});
  auto* second = new CImage;
  CZone* pair = AddGroup("pair", {second, MakeCurve(3)});
  struct Case {
    int mode;
    CZone* selected;
    bool enabled;
  };
  const Case cases[] = {{1, nullptr, true}, {2, nullptr, true},  {4, nullptr, true}, {3, nullptr, false},
                        {6, nullptr, false}, {1, image, true},   {1, reliefGroup, true}, {1, curve, false},
                        {1, pair, false}};
  for (const Case& c : cases) {
    EnterMode(c.mode);
    doc->Select(c.selected);
    EXPECT_EQ(Ask(32903).enabled, c.enabled) << "mode " << c.mode << " " << (c.selected ? names[c.selected] : "none");
  }
  // The newest selected group decides.
  EnterMode(1);
  doc->Select(curve);
  doc->ToggleSelect(image);
  EXPECT_TRUE(Ask(32903).enabled);
  doc->ToggleSelect(image);
  doc->ToggleSelect(curve);
  doc->Select(image);
  doc->ToggleSelect(curve);
  EXPECT_FALSE(Ask(32903).enabled);
}

TEST_F(DocBitmapTest, TheEditorShowsWhatTheProgramHandsOverAndQuitBringsThePaintingBack) {
  CZone* group = AddImage("image", 5, 3, 0.01, 0.05, 0.03, 0.035);
  const double surfaceZ = doc->GetTravail()->GetSupport()->GetSurfaceZ();
  EnterMode(1);
  doc->Select(group);
  auto before = Snapshot();
  InstallEditor();
  SetCurrentUnit(1);  // inches
  std::string title, shownWidth;
  int running = -1;
  QRgb centre = 0;
  WhenEditorOpens editor([&](QWidget* window) {
    title = window->windowTitle().toStdString();
    running = CDraftaDoc::IsBitmapEditorRunning();
    // The options do nothing while the editor runs.
    {
      qv::ui::NextModal none([](QWidget* w) {
        if (w) ADD_FAILURE() << "the options opened a window";
      });
      doc->OnCmdMsg(33090, nullptr);
    }
    // The page setup shows the picture's 20 mm in the program's unit.
    {
      dd::Answer page([&](QWidget* dlg) {
        shownWidth = dd::Text(dlg, kPageSetupWidth);
        dd::Click(dlg, IDCANCEL);
      });
      EditorCommand(window, kEditorPageSetup);
    }
    QWidget* pane = EditorPane(window);
    ASSERT_NE(pane, nullptr);
    const QPoint middle(pane->width() / 2, pane->height() / 2);
    centre = pane->grab().toImage().pixel(middle);
    // A pencil stroke along the middle row, from the middle pixel to past the right edge.
    ASSERT_TRUE(EditorCommand(window, kEditorPencil));
    EditorDrag(pane, middle, QPoint(pane->width() * 19 / 20, middle.y()));
    EditorCommand(window, kEditorQuit);
  });
  Run(32903);
  EXPECT_EQ(title, "Bitmap Editor");
  EXPECT_EQ(running, 1);
  EXPECT_EQ(CDraftaDoc::IsBitmapEditorRunning(), 0);
  EXPECT_NEAR(std::atof(shownWidth.c_str()), 0.02 / 0.0254, 0.01) << shownWidth;
  EXPECT_EQ(centre & 0xFFFFFFu, 0x151515u) << "the middle pixel (2, 1) is grey 21";
  EXPECT_EQ(boxes->Count(), 0u);

  ASSERT_EQ(layer->GetChildCount(), 1);
  auto* now = static_cast<CZone*>(layer->GetChild(0));
  EXPECT_NE(now, group);
  EXPECT_EQ(doc->GetSelection()->GetCount(), 1);
  EXPECT_EQ(doc->GetSelection()->GetHead(), now);
  CImage* image = FirstImage();
  ASSERT_NE(image, nullptr);
  double x1, y1, x2, y2, z;
  image->GetRect(x1, y1, x2, y2, z);
  EXPECT_DOUBLE_EQ(x1, 0.01);
  EXPECT_DOUBLE_EQ(y1, 0.05);
  EXPECT_NEAR(x2, 0.03, 1e-12);
  EXPECT_NEAR(y2, 0.035, 1e-12);
  EXPECT_DOUBLE_EQ(z, surfaceZ);
  ASSERT_EQ(image->GetPixelWidth(), 5);
  ASSERT_EQ(image->GetPixelHeight(), 3);
  EXPECT_EQ(image->GetBitCount(), 8);
  // The stroke painted the editor's first remembered colour, palette entry 3, over (2..4, 1).
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(image->GetPixel(x, y), y == 1 && x >= 2 ? 3u : static_cast<unsigned>(10 * x + y)) << x << "," << y;
  EXPECT_EQ(UndoText(), ": Edit bitmap");

  doc->GetUndoStack()->Undo();
  EXPECT_TRUE(SameTree(doc->GetTravail(), before.get()));
}

TEST_F(DocBitmapTest, AnImageTheEditorMadeTrueColourComesBackInTrueColour) {
  CZone* group = AddImage("image", 4, 2, 0, 0.002, 0.004, 0);
  EnterMode(1);
  doc->Select(group);
  InstallEditor();
  WhenEditorOpens editor([](QWidget* window) {
    EditorCommand(window, kEditorTo32Bits);
    EditorCommand(window, kEditorQuit);
  });
  Run(32903);
  CImage* image = FirstImage();
  ASSERT_NE(image, nullptr);
  EXPECT_NE(layer->GetChild(0), group);
  EXPECT_GE(image->GetBitCount(), 24);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) {
      const unsigned g = static_cast<unsigned>(10 * x + y);
      EXPECT_EQ(image->GetPaletteColor(image->GetPixel(x, y)) & 0xFFFFFFu, g << 16 | g << 8 | g) << x << "," << y;
    }
}

TEST_F(DocBitmapTest, AReliefGoesAsAGreyPictureAndComesBackFromTheEditedLevels) {
  // 100 x 50 cells over 0.1 x 0.05 m, heights 0.001 to 0.0149 with an empty corner cell.
  std::vector<float> cells(100 * 50);
  for (int j = 0; j < 50; ++j)
    for (int i = 0; i < 100; ++i) cells[static_cast<size_t>(i + 100 * j)] = 0.001f + 0.0001f * static_cast<float>(i + j);
  cells[0] = CVbitmap::kEmpty;
  auto* relief = new CVbitmap;
  relief->Set(0, 0, 0.1, 0.05, 100, 50, cells.data());
  relief->RefreshBox();
  CZone* group = AddGroup("relief", {relief});
  EnterMode(1);
  doc->Select(group);
  InstallEditor();
  WhenEditorOpens editor([](QWidget* window) {
    // One pencil dot on the middle pixel (50, 25 from the top): level 3.
    QWidget* pane = EditorPane(window);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(EditorCommand(window, kEditorPencil));
    const QPoint middle(pane->width() / 2, pane->height() / 2);
    SendMouse(pane, QEvent::MouseButtonPress, middle, Qt::LeftButton);
    SendMouse(pane, QEvent::MouseButtonRelease, middle, Qt::NoButton);
    EditorCommand(window, kEditorQuit);
  });
  Run(32903);
  auto* now = static_cast<CZone*>(layer->GetChild(0));
  ASSERT_NE(now, group);
  auto* rebuilt = dynamic_cast<CVbitmap*>(now->GetChild(0));
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_NE(rebuilt, relief);
  ASSERT_EQ(rebuilt->GetNbX(), 100);
  ASSERT_EQ(rebuilt->GetNbY(), 50);
  // The relief went as 255 grey levels between its lowest (0.0011) and highest (0.0158) height
  // and came back from them: every height within a level or two of where it was, the highest
  // exactly; the dot is level 3.
  const double lo = 0.0011, hi = 0.0158, step = (hi - lo) / 255.0;
  for (int j = 0; j < 50; ++j)
    for (int i = 0; i < 100; ++i) {
      if ((i == 0 && j == 0) || (i == 50 && j == 24)) continue;
      ASSERT_NEAR(*rebuilt->GetCell(i, j), 0.001 + 0.0001 * (i + j), 2 * step) << i << "," << j;
    }
  EXPECT_NEAR(*rebuilt->GetCell(99, 49), hi, 1e-6);
  EXPECT_NEAR(*rebuilt->GetCell(50, 24), lo + 3 * step, 1e-6);
  EXPECT_EQ(doc->GetSelection()->GetHead(), now);

  // Undo puts the relief back as it was.
  doc->GetUndoStack()->Undo();
  ASSERT_EQ(layer->GetChild(0), group);
  EXPECT_EQ(group->GetChild(0), relief);
  EXPECT_EQ(*relief->GetCell(0, 0), CVbitmap::kEmpty);
  EXPECT_FLOAT_EQ(*relief->GetCell(99, 49), 0.0158f);
}

TEST_F(DocBitmapTest, NothingSelectedAsksForANewImageThatIsAddedAtTheOrigin) {
  EnterMode(1);
  bool shown = false;
  std::optional<dd::Answer> answer;
  answer.emplace([&](QWidget* dlg) {
    shown = dlg != nullptr;
    Enter(dlg, {"20", "10", 0.02, 0.01, D::kTwoColours, 1});
  });
  InstallEditor();
  std::string title;
  WhenEditorOpens editor([&](QWidget* window) {
    title = window->windowTitle().toStdString();
    EditorCommand(window, kEditorQuit);  // accepted as it is
  });
  auto before = Snapshot();
  Run(32903);
  ASSERT_TRUE(shown);
  EXPECT_EQ(title, "Bitmap Editor");
  ASSERT_EQ(layer->GetChildCount(), 1);
  CImage* image = FirstImage();
  ASSERT_NE(image, nullptr);
  double x1, y1, x2, y2, z;
  image->GetRect(x1, y1, x2, y2, z);
  EXPECT_DOUBLE_EQ(x1, 0.0);
  EXPECT_DOUBLE_EQ(y1, 0.0);
  EXPECT_DOUBLE_EQ(x2, 0.02);
  EXPECT_DOUBLE_EQ(y2, -0.01);
  EXPECT_EQ(image->GetBitCount(), 1);
  ASSERT_EQ(image->GetPixelWidth(), 20);
  EXPECT_EQ(image->GetPaletteColor(1) & 0xFFFFFFu, 0xFFFFFFu);
  EXPECT_EQ(image->GetPixel(19, 9), 0u);

  // The dialog shows the values of its last confirmed use.
  doc->Select(nullptr);
  std::string across, down;
  bool twoColours = false, grey = false;
  answer.emplace([&](QWidget* dlg) {
    across = dd::Text(dlg, D::IDC_PIXEL_WIDTH);
    down = dd::Text(dlg, D::IDC_PIXEL_HEIGHT);
    twoColours = dd::Checked(dlg, D::IDC_TWO_COLOURS);
    grey = dd::Checked(dlg, D::IDC_GREY);
    EXPECT_NEAR(dd::Metres(dlg, D::IDC_WIDTH), 0.02, 1e-9);
    dd::Click(dlg, IDCANCEL);
  });
  Run(32903);
  EXPECT_EQ(across, "20");
  EXPECT_EQ(down, "10");
  EXPECT_TRUE(twoColours);
  EXPECT_TRUE(grey);

  doc->GetUndoStack()->Undo();
  EXPECT_TRUE(SameTree(doc->GetTravail(), before.get()));
}

TEST_F(DocBitmapTest, NewImageKindsAndGreyDocuments) {
  struct Case {
    int type;
    int grey;
    BmpKind kind;
    int paletteSize;
    int isGrey;
  };
  const Case cases[] = {{CNewImageDlg::kTwoColours, 0, Bmp::kOneBit, 2, 0},
                        {CNewImageDlg::kGreyOrPalette, 1, Bmp::kEightBit, 256, 1},
                        {CNewImageDlg::kGreyOrPalette, 0, Bmp::kEightBit, 256, 0},
                        {CNewImageDlg::kTrueColour, 1, Bmp::kTrueColour, 0, 1}};
  for (const Case& c : cases) {
    dd::Answer answer([&](QWidget* dlg) { Enter(dlg, {"8", "4", 0.008, 0.004, c.type, c.grey}); });
    std::unique_ptr<Bmp> image(doc->NewBitmap());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetKind(), c.kind) << c.type;
    EXPECT_EQ(TestBmpPaletteSize(*image), c.paletteSize) << c.type;
    EXPECT_EQ(TestBmpIsGrey(*image), c.isGrey) << c.type;
    EXPECT_DOUBLE_EQ(image->GetPhysicalWidth(), 0.008);
    if (c.kind == Bmp::kEightBit && !c.grey) {
      // Colours to paint with, every entry its own, on a black ground.
      std::set<int> colours;
      for (int i = 0; i < 256; ++i) colours.insert(image->GetPalette().GetAt(i).Pack());
      EXPECT_EQ(colours.size(), 256u);
      EXPECT_EQ(image->GetPalette().GetAt(image->GetPixel(7, 3)).Pack(), 0x000000);
    }
  }
  // A count of 0 confirmed with Enter in its field, without leaving it, still gives a pixel.
  dd::Answer answer([&](QWidget* dlg) {
    ASSERT_TRUE(dd::Open(dlg));
    dd::Control(dlg, D::IDC_PIXEL_WIDTH)->setFocus();
    Enter(dlg, {"0"});
  });
  std::unique_ptr<Bmp> image(doc->NewBitmap());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetWidth(), 1);
  EXPECT_EQ(image->GetHeight(), 4);
}

TEST_F(DocBitmapTest, CancellingTheNewImageEndsWithoutLoadingThePlugIn) {
  qv::SetInstallRoot(root.Path());  // no plug-in there: loading it would be reported
  EnterMode(1);
  dd::Answer answer([](QWidget* dlg) { Enter(dlg, {.button = IDCANCEL}); });
  Run(32903);
  EXPECT_EQ(boxes->Count(), 0u);
  EXPECT_EQ(layer->GetChildCount(), 0);
}

TEST_F(DocBitmapTest, AMissingOrDamagedPlugInIsReportedAndChangesNothing) {
  SelectSmallImage();
  auto before = Snapshot();
  const int steps = doc->GetUndoStack()->GetStepCount();
  struct Case {
    const char* built;  // copied as the plug-in; null: none
    const char* message;
  };
  for (const Case& c : {Case{nullptr, "Photra.DLL Not Found!"}, Case{"QvTestPlugin.so", "Proc not find."}}) {
    PrivateRoot other;
    if (c.built) other.Copy(c.built, "Photra.so");
    qv::SetInstallRoot(other.Path());
    boxes->Clear();
    Run(32903);
    ASSERT_EQ(boxes->Count(), 1u) << c.message;
    EXPECT_EQ(boxes->Last().text, c.message);
    EXPECT_EQ(boxes->Last().type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
    ExpectUnchanged(before.get(), steps, c.message);
  }
  // With nothing selected, the new image made for the editor goes too.
  doc->Select(nullptr);
  dd::Answer answer([](QWidget* dlg) { Enter(dlg, {"4", "4"}); });
  qv::SetInstallRoot(root.Path());
  boxes->Clear();
  Run(32903);
  EXPECT_EQ(boxes->Count(), 1u);
  EXPECT_EQ(layer->GetChildCount(), 1);
}

TEST_F(DocBitmapTest, PaintingThenLeavingWithoutQuitChangesNothing) {
  CZone* group = AddImage("image", 5, 3, 0, 0.003, 0.005, 0);
  EnterMode(1);
  InstallEditor();
  enum Exit { kEscape, kCloseBox };
  struct Case {
    bool newImage;  // nothing selected: the editor starts from a new image
    Exit exit;
  };
  for (const Case c : {Case{false, kEscape}, Case{false, kCloseBox}, Case{true, kEscape}}) {
    doc->Select(c.newImage ? nullptr : group);
    auto before = Snapshot();
    const int steps = doc->GetUndoStack()->GetStepCount();
    std::optional<dd::Answer> newImage;
    // Two colours: the editor paints white on the new black picture.
    if (c.newImage) newImage.emplace([](QWidget* dlg) { Enter(dlg, {"6", "6", 0, 0, D::kTwoColours}); });
    bool painted = false;
    WhenEditorOpens editor([&](QWidget* window) {
      QWidget* pane = EditorPane(window);
      ASSERT_NE(pane, nullptr);
      const QImage shown = pane->grab().toImage();
      ASSERT_TRUE(EditorCommand(window, kEditorPencil));
      EditorDrag(pane, QPoint(pane->width() / 4, pane->height() / 2), QPoint(pane->width() * 3 / 4, pane->height() / 2));
      painted = pane->grab().toImage() != shown;
      if (c.exit == kEscape)
        EditorKey(window, Qt::Key_Escape);
      else
        window->close();
    });
    boxes->Clear();
    Run(32903);
    const std::string when = std::string(c.newImage ? "new image, " : "image, ") + (c.exit == kEscape ? "Escape" : "close box");
    EXPECT_TRUE(painted) << when;
    EXPECT_EQ(boxes->Count(), 0u) << when;
    EXPECT_EQ(CDraftaDoc::IsBitmapEditorRunning(), 0) << when;
    ExpectUnchanged(before.get(), steps, when);
    EXPECT_EQ(LiveTestBmps(), livingBefore) << when;
  }
}

TEST_F(DocBitmapTest, AnEditorThrowingAcrossItsEntryIsReportedAndChangesNothing) {
  SelectSmallImage();
  auto before = Snapshot();
  const int steps = doc->GetUndoStack()->GetStepCount();
  root.Copy("PhotraThrowingEditor.so", "Photra.so");
  qv::SetInstallRoot(root.Path());
  Run(32903);
  ASSERT_EQ(boxes->Count(), 1u);
  EXPECT_EQ(boxes->Last().text, "PHOTRA.DLL Exception.");
  EXPECT_EQ(CDraftaDoc::IsBitmapEditorRunning(), 0);
  ExpectUnchanged(before.get(), steps, "thrown");
  EXPECT_EQ(LiveTestBmps(), livingBefore);
}

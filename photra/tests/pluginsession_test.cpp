// One session of the editor through the plug-in as the program loads it, driven only through what
// a user reaches (menus, tool buttons, the mouse in the pane, the file and print dialogs): an
// image opened from a file, painted, masked and filled, its colours corrected and reduced, saved
// and opened again to the same bytes, printed to a PDF page read back with pdftoppm, and handed
// back at Quit; then the relief viewer rendering a height file.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFileDialog>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>

#include "dialogdriving.h"
#include "imagelib/bmp.h"
#include "imagelib/bmpfile.h"
#include "imagelib/bmpfloat.h"
#include "photra/bmpedit.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "win/dynlib.h"
#include "win/profile.h"

namespace fs = std::filesystem;
namespace dd = dialogdriving;

namespace {

// Command ids of the editor's menus and tool buttons, and the controls of its dialogs.
constexpr int kSessionOpen = 57601;
constexpr int kSessionSaveAs = 32798;
constexpr int kSessionPrint = 32774;
constexpr int kSessionQuit = 57665;
constexpr int kSessionPencil = 32878;
constexpr int kSessionPolylineMask = 32821;
constexpr int kSessionFillInsideMask = 32919;
constexpr int kSessionCorrectColours = 32862;
constexpr int kSessionReduceColours = 32860;
constexpr int kSessionCorrectionRed = 1097;
constexpr int kSessionReductionReduce = 1164;
constexpr int kSessionReductionOk = 1167;

std::vector<unsigned char> SessionBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

std::unique_ptr<Bmp> SessionRead(const fs::path& path) {
  BmpDiskFile file(path.string().c_str(), "rb");
  return std::unique_ptr<Bmp>(file.IsOpen() ? Bmp::ReadBmpFile(file) : nullptr);
}

bool SessionWrite(const Bmp& image, const fs::path& path) {
  BmpDiskFile file(path.string().c_str(), "wb");
  return file.IsOpen() && image.WriteBmpFile(file) && file.Close();
}

bool SessionCommand(QWidget* window, int id) {
  for (QAction* action : window->findChildren<QAction*>())
    if (action->data().toInt() == id && action->isEnabled()) {
      action->trigger();
      return true;
    }
  ADD_FAILURE() << "no enabled command " << id;
  return false;
}

// The command `id`, whose file dialog is answered with `path`.
void SessionCommandWithFile(QWidget* window, int id, const fs::path& path) {
  qv::ui::NextModal answer([path](QWidget* w) {
    auto* files = qobject_cast<QFileDialog*>(w);
    ASSERT_NE(files, nullptr) << "no file dialog";
    files->selectFile(QString::fromStdString(path.string()));
    QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
  });
  SessionCommand(window, id);
}

void SessionMouse(QWidget* pane, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), pane->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QApplication::sendEvent(pane, &event);
}

void SessionClick(QWidget* pane, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  SessionMouse(pane, QEvent::MouseButtonPress, at, button, button);
  SessionMouse(pane, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

void SessionDrag(QWidget* pane, QPoint from, QPoint to) {
  SessionMouse(pane, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  for (int k = 1; k <= 8; ++k)
    SessionMouse(pane, QEvent::MouseMove, from + (to - from) * k / 8, Qt::NoButton, Qt::LeftButton);
  SessionMouse(pane, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// The colours of an image, packed.
std::set<int> SessionColours(const Bmp& image) {
  std::set<int> colours;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) colours.insert(image.GetPixel(x, y) & 0xFFFFFF);
  return colours;
}

bool SessionSamePixels(const Bmp& a, const Bmp& b) {
  if (a.GetKind() != b.GetKind() || a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int y = 0; y < a.GetHeight(); ++y)
    for (int x = 0; x < a.GetWidth(); ++x)
      if ((a.GetPixel(x, y) & 0xFFFFFF) != (b.GetPixel(x, y) & 0xFFFFFF)) return false;
  return true;
}

class PluginSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    boxes = std::make_unique<qv::ui::MessageBoxRecorder>();
    folder = fs::temp_directory_path() / ("photra_session_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    qv::SetProfileFile((folder / "PHOTRA.INI").string());
    module = LoadLibrary(kPhotraLibrary);
    ASSERT_NE(module, nullptr) << qv::LastLibraryError();
  }
  void TearDown() override {
    if (module) FreeLibrary(module);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  std::unique_ptr<qv::ui::MessageBoxRecorder> boxes;
  fs::path folder;
  HMODULE module = nullptr;
};

}  // namespace

TEST_F(PluginSessionTest, AnImageFromOpeningToPrintingAndBack) {
  if (std::system("pdftoppm -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm is not installed";
  auto edit = reinterpret_cast<DoBmpEditProc>(GetProcAddress(module, kPhotraEditEntry));
  ASSERT_NE(edit, nullptr);
  // The file opened: 60 x 40 true colour, a grey ramp across, 15 mm x 10 mm.
  Bmp32 source(60, 40, 0.015, 0.010);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) source.SetPixel(x, y, (40 + 3 * x) * 0x010101);
  const fs::path opened = folder / "ramp.bmp", saved = folder / "saved.bmp", again = folder / "again.bmp";
  const fs::path pdf = folder / "page.pdf";
  ASSERT_TRUE(SessionWrite(source, opened));

  std::unique_ptr<Bmp> atSave, reopened;
  std::set<int> coloursBefore, coloursAfter;
  int redBefore = 0, redAfter = 0;
  QTimer::singleShot(0, [&] {
    QPointer<QWidget> window = QApplication::activeModalWidget();
    ASSERT_NE(window, nullptr);
    QWidget* pane = window->findChild<QWidget*>("Vue2D_1");
    ASSERT_NE(pane, nullptr);
    SessionCommandWithFile(window, kSessionOpen, opened);
    const QImage shownOpened = pane->grab().toImage();
    // Paint: a pencil stroke across the middle.
    SessionCommand(window, kSessionPencil);
    const int w = pane->width(), h = pane->height();
    SessionDrag(pane, QPoint(w / 4, h / 2), QPoint(w * 3 / 4, h / 2));
    EXPECT_NE(pane->grab().toImage(), shownOpened) << "the stroke is shown";
    // Mask: a triangle of clicks closed with the right button, then filled.
    SessionCommand(window, kSessionPolylineMask);
    SessionClick(pane, QPoint(w / 2, h / 3));
    SessionClick(pane, QPoint(w / 2 + w / 8, h / 2 + h / 8));
    SessionClick(pane, QPoint(w / 2 - w / 8, h / 2 + h / 8));
    SessionClick(pane, QPoint(w / 2 - w / 8, h / 2 + h / 8), Qt::RightButton);
    SessionCommand(window, kSessionFillInsideMask);
    // Colours corrected: red 20 % up.
    {
      qv::ui::NextModal sheet([](QWidget* dlg) {
        ASSERT_TRUE(dd::Type(dlg, kSessionCorrectionRed, "20"));
        dd::Click(dlg, IDOK);
      });
      SessionCommand(window, kSessionCorrectColours);
    }
    // Colours reduced with the dialog's automatic settings.
    {
      qv::ui::NextModal reduction([](QWidget* dlg) {
        dd::Click(dlg, kSessionReductionReduce);
        dd::Click(dlg, kSessionReductionOk);
      });
      SessionCommand(window, kSessionReduceColours);
    }
    // Saved, opened again and saved again: the same bytes, the same picture.
    SessionCommandWithFile(window, kSessionSaveAs, saved);
    atSave = SessionRead(saved);
    SessionCommandWithFile(window, kSessionOpen, saved);
    SessionCommandWithFile(window, kSessionSaveAs, again);
    reopened = SessionRead(again);
    // Printed to a PDF page through the print dialog.
    {
      qv::ui::NextModal print([&](QWidget* dlg) {
        auto* dialog = qobject_cast<QPrintDialog*>(dlg);
        ASSERT_NE(dialog, nullptr) << "no print dialog";
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(QString::fromStdString(pdf.string()));
        dialog->printer()->setPageSize(QPageSize(QPageSize::A4));
        dialog->done(QDialog::Accepted);
      });
      SessionCommand(window, kSessionPrint);
    }
    SessionCommand(window, kSessionQuit);
    if (window && window->isVisible()) window->close();
  });
  Bmp* handed = new Bmp8(4, 4, 0.004, 0.004);
  ASSERT_EQ(edit(nullptr, "Edit", &handed, 0), 1);
  std::unique_ptr<Bmp> back(handed);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(atSave, nullptr) << "nothing saved";
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(boxes->Count(), 0u);

  // What was saved is the image edited from the file: same size, painted, fewer colours.
  ASSERT_EQ(atSave->GetWidth(), 60);
  ASSERT_EQ(atSave->GetHeight(), 40);
  EXPECT_LT(SessionColours(*atSave).size(), SessionColours(source).size()) << "colours reduced";
  EXPECT_FALSE(SessionSamePixels(*atSave, source));
  for (int x = 0; x < 60; ++x) {
    redBefore += source.GetPixel(x, 2) >> 16 & 0xFF;
    redAfter += atSave->GetPixel(x, 2) >> 16 & 0xFF;
  }
  EXPECT_GT(redAfter, redBefore) << "red corrected up along an untouched row";
  // The triangle of the mask is filled with the first colour, black, below the stroke (the
  // picture fits the pane's width: pane point (w / 2, 0.6 h) is pixel (30, 25 from the top)); the
  // corner far from the mask and the stroke is not.
  EXPECT_EQ(atSave->GetPixel(30, 40 - 1 - 25) & 0xFFFFFF, 0) << "inside the mask";
  EXPECT_NE(atSave->GetPixel(3, 40 - 1 - 3) & 0xFFFFFF, 0) << "outside the mask";
  // Reopened and saved again, byte for byte; Quit hands back that picture.
  EXPECT_EQ(SessionBytes(saved), SessionBytes(again));
  EXPECT_TRUE(SessionSamePixels(*atSave, *reopened));
  EXPECT_TRUE(SessionSamePixels(*back, *atSave));

  // The printed page: the picture 10 mm wide at the centre of an A4 page, white elsewhere.
  ASSERT_TRUE(fs::exists(pdf));
  const fs::path png = folder / "page";
  ASSERT_EQ(std::system(("pdftoppm -r 72 -png -singlefile '" + pdf.string() + "' '" + png.string() + "'").c_str()), 0);
  QImage page(QString::fromStdString(png.string() + ".png"));
  ASSERT_FALSE(page.isNull());
  EXPECT_NEAR(page.width(), 595, 1);
  EXPECT_NE(page.pixelColor(page.width() / 2, page.height() / 2 - 5), QColor(Qt::white));
  EXPECT_EQ(page.pixelColor(page.width() / 2 + 30, page.height() / 2), QColor(Qt::white));
  EXPECT_EQ(page.pixelColor(10, 10), QColor(Qt::white));

  // Unloaded, as the program frees it after the command: nothing the plug-in handed to Qt's
  // caches (the icons its dialogs looked up) may point into it any more.
  FreeLibrary(module);
  module = nullptr;
  for (const char* name : {"document-print-preview", "view-refresh", "document-save-as"})
    (void)QIcon::fromTheme(QString::fromUtf8(name));
}

TEST_F(PluginSessionTest, TheReliefViewerRendersAHeightFileItOpens) {
  auto create = reinterpret_cast<CreateRilvanViewerProc>(GetProcAddress(module, kPhotraCreateViewerEntry));
  ASSERT_NE(create, nullptr);
  // A half sphere of radius 12 cells on 40 x 30 cells of 0.1 mm, the extents in the file.
  BmpFloat heights(40, 30, 0.004, 0.003);
  heights.SetXRange(0, 0.004);
  heights.SetYRange(0, 0.003);
  heights.SetZRange(0, 0.0012);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      heights.SetValue(x, y, static_cast<float>(1e-4 * std::sqrt(std::max(0.0, 144.0 - (x - 20) * (x - 20) - (y - 15) * (y - 15)))));
  const fs::path zaz = folder / "dome.zaz";
  {
    BmpDiskFile file(zaz.string().c_str(), "wb");
    ASSERT_TRUE(file.IsOpen());
    ASSERT_TRUE(heights.WriteBmpFile(file));
    ASSERT_TRUE(file.Close());
  }
  PhotraViewerHandle slot = nullptr;
  slot = create(nullptr, "Relief", &slot, 0);
  ASSERT_NE(slot, nullptr);
  QWidget* window = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->findChild<QWidget*>("Vue3D_1")) window = w;
  ASSERT_NE(window, nullptr);
  QWidget* shaded = window->findChild<QWidget*>("Vue3D_1");
  QWidget* perspective = window->findChild<QWidget*>("Vue3D_2");
  ASSERT_NE(perspective, nullptr);
  const QImage emptyShaded = shaded->grab().toImage(), emptyPerspective = perspective->grab().toImage();
  SessionCommandWithFile(window, kSessionOpen, zaz);
  EXPECT_EQ(boxes->Count(), 0u);
  const QImage shownShaded = shaded->grab().toImage(), shownPerspective = perspective->grab().toImage();
  EXPECT_NE(shownShaded, emptyShaded) << "the shaded relief is shown";
  EXPECT_NE(shownPerspective, emptyPerspective) << "the perspective is shown";
  // The dome is shaded: lit and shadowed sides of different greys, in the picture at the pane's
  // corner (one pixel a cell).
  std::set<QRgb> greys;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) greys.insert(shownShaded.pixel(x, y));
  EXPECT_GT(greys.size(), 5u);
  // With no relief in edition in the program the opened relief has nowhere to go: Quit says so
  // and closes only when the user agrees.
  boxes->Answer(IDNO);
  SessionCommand(window, kSessionQuit);
  ASSERT_EQ(boxes->Count(), 1u);
  EXPECT_NE(boxes->Last().text.find("cannot be handed back"), std::string::npos) << boxes->Last().text;
  EXPECT_EQ(slot, window) << "No keeps the viewer";
  boxes->Answer(IDYES);
  SessionCommand(window, kSessionQuit);
  EXPECT_EQ(slot, nullptr) << "closing the viewer clears the host's slot";
  // The plug-in unloaded at once, as the program frees it after a command: nothing of it may be
  // left waiting in the event loop (a closed viewer's window and object).
  FreeLibrary(module);
  module = nullptr;
  QDialog later;
  QTimer::singleShot(0, &later, [&later] { later.reject(); });
  EXPECT_EQ(later.exec(), QDialog::Rejected);
}

#include "imagelib/scan.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QProgressDialog>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fakesane/fakesane.h"
#include "scan/sanesession.h"
#include "ui/app.h"
#include "ui/msgbox.h"
#include "win/registry.h"

namespace {

namespace fs = std::filesystem;

uint32_t U32(const std::vector<unsigned char>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t U16(const std::vector<unsigned char>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// SANE's own test device as the scanner, through a private configuration that loads no other
// backend (so nothing reaches for real hardware or the network), and a private registry.
class ScannerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qv-scan-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Backends("test\n");
    Device("");
    setenv("SANE_CONFIG_DIR", dir_.c_str(), 1);
    qv::SetRegistryFile((dir_ / "registry.ini").string());
    SetScanSettingsEditor(KeepTheSettings);  // the device's own settings, no dialog
  }
  static bool KeepTheSettings(qv::scan::Settings&) { return true; }
  void TearDown() override {
    unsetenv("SANE_CONFIG_DIR");
    qv::SetRegistryFile("");
    qv::scan::Session::SetLibraryName("libsane.so.1");
    SetTwainSourceChooser(nullptr);
    SetScanSettingsEditor(nullptr);
    fs::remove_all(dir_);
  }
  void Backends(const std::string& text) { std::ofstream(dir_ / "dll.conf") << text; }
  // The test device's settings: 80 x 100 mm at 50 dpi unless `extra` says otherwise.
  void Device(const std::string& extra) {
    std::ofstream(dir_ / "test.conf") << "number_of_devices 2\n"
                                         "mode Gray\ndepth 8\nhand-scanner false\nthree-pass false\n"
                                         "three-pass-order RGB\nresolution_min 1.0\nresolution_max 1200.0\n"
                                         "resolution_quant 1.0\nresolution 50.0\ntest-picture \"Solid white\"\n"
                                         "invert-endianess false\nread-limit false\nread-limit-size 1\n"
                                         "read-delay false\nread-delay-duration 1000\n"
                                         "read-status-code \"Default\"\nfuzzy-parameters false\nppl-loss 0\n"
                                         "non-blocking false\nselect-fd false\nenable-test-options false\n"
                                         "geometry_min 0.0\ngeometry_max 200.0\ngeometry_quant 1.0\n"
                                         "tl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\n"
                                      << extra;
  }
  // Acquires on the rectangle (0, 0.5) .. (0.2, 0.1), centred on (0.1, 0.3).
  int Acquire(std::vector<unsigned char>& dib) {
    left_ = 0.0, top_ = 0.5, right_ = 0.2, bottom_ = 0.1;
    return TwainAcquire(nullptr, left_, top_, right_, bottom_, dib);
  }

  fs::path dir_;
  double left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

// Checks the header and palette of a packed bitmap and returns its row stride.
size_t CheckHeader(const std::vector<unsigned char>& dib, int bits, int colours, double dpi = 50) {
  EXPECT_GE(dib.size(), 40u);
  if (dib.size() < 40) return 0;
  const int width = int(U32(dib, 4)), height = int(U32(dib, 8));
  EXPECT_EQ(U32(dib, 0), 40u);
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  EXPECT_EQ(U16(dib, 12), 1);
  EXPECT_EQ(U16(dib, 14), bits);
  EXPECT_EQ(U32(dib, 16), 0u);
  EXPECT_EQ(U32(dib, 24), uint32_t(std::lround(dpi / 0.0254)));  // in pixels a metre (1969 at 50 dpi)
  EXPECT_EQ(U32(dib, 32), uint32_t(colours));
  const size_t stride = ((size_t(width) * bits + 31) / 32) * 4;
  EXPECT_EQ(U32(dib, 20), stride * height);
  EXPECT_EQ(dib.size(), 40 + 4u * colours + stride * height);
  return stride;
}

TEST_F(ScannerTest, AGreyScanArrivesAsAGreyBitmapCentredOnTheRectangle) {
  qv::ui::MessageBoxRecorder boxes;
  std::vector<unsigned char> dib = {1, 2, 3};
  ASSERT_EQ(Acquire(dib), 1);
  EXPECT_EQ(boxes.Count(), 0u);
  const size_t stride = CheckHeader(dib, 8, 256);
  const int width = int(U32(dib, 4)), height = int(U32(dib, 8));
  // 80 x 100 mm at 50 dpi.
  EXPECT_NEAR(width, 80 / 25.4 * 50, 1.0);
  EXPECT_NEAR(height, 100 / 25.4 * 50, 1.0);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(dib[40 + 4 * i], i);
    EXPECT_EQ(dib[40 + 4 * i + 2], i);
  }
  const unsigned char* pixels = dib.data() + 40 + 1024;
  int white = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) white += pixels[y * stride + x] == 255;
  EXPECT_EQ(white, width * height);

  // Whole pixels at 50 dpi never make exactly the scanned frame: the picture keeps the centre
  // of the rectangle given, at its own size.
  const double w = float(float(width / 50.0) * 0.0254f), h = float(float(height / 50.0) * 0.0254f);
  EXPECT_NEAR(right_ - left_, w, 1e-9);
  EXPECT_NEAR(top_ - bottom_, h, 1e-9);
  EXPECT_NEAR((left_ + right_) / 2, 0.1, 1e-12);
  EXPECT_NEAR((top_ + bottom_) / 2, 0.3, 1e-12);
}

TEST_F(ScannerTest, PictureKindsOfTheSourceBecomeTheirBitmaps) {
  struct Case {
    const char* settings;
    int bits, colours;
    unsigned char byte;  // every pixel byte of the rows
  } cases[] = {
      {"mode Gray\ndepth 16\n", 8, 256, 255},
      {"mode Color\ndepth 8\n", 24, 0, 255},
      {"mode Color\ndepth 8\nthree-pass true\n", 24, 0, 255},
      {"mode Color\ndepth 16\ntest-picture \"Solid black\"\n", 24, 0, 0},
      // A black bilevel scan is palette index 1, which is black.
      {"mode Gray\ndepth 1\ntest-picture \"Solid black\"\n", 1, 2, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    Device(c.settings);
    qv::ui::MessageBoxRecorder boxes;
    std::vector<unsigned char> dib;
    ASSERT_EQ(Acquire(dib), 1);
    EXPECT_EQ(boxes.Count(), 0u);
    const size_t stride = CheckHeader(dib, c.bits, c.colours);
    if (c.bits == 1) {
      EXPECT_EQ(U32(dib, 40), 0x00FFFFFFu);  // white
      EXPECT_EQ(U32(dib, 44), 0u);           // black
    }
    const int width = int(U32(dib, 4)), height = int(U32(dib, 8));
    const size_t used = (size_t(width) * c.bits + 7) / 8;
    const unsigned char* pixels = dib.data() + 40 + 4 * c.colours;
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (size_t i = 0; i < stride; ++i) {
        const unsigned char expected = i < used ? c.byte : 0;  // fill bytes are 0
        if (c.bits == 1 && i + 1 == used && width % 8) continue;
        wrong += pixels[y * stride + i] != expected;
      }
    EXPECT_EQ(wrong, 0);
  }
}

// A cancelled transfer gives no picture and no box; a failed one gives no picture and the
// device's reason in a box (a device has no window of its own to say it in).
// A transfer that the device cancels or that fails. SANE's test device stops its reader thread
// from under it on such a stop (it can be cancelled inside malloc and the process then hangs at
// the thread's exit), so these stops come from the scripted library instead.
TEST_F(ScannerTest, ACancelledOrFailedTransferGivesNoPicture) {
  void* library = dlopen(QV_FAKE_SANE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto setScript = reinterpret_cast<decltype(&FakeSaneSetScript)>(dlsym(library, "FakeSaneSetScript"));
  ASSERT_NE(setScript, nullptr);
  qv::scan::Session::SetLibraryName(QV_FAKE_SANE);
  std::string reasons;
  struct Case {
    SANE_Status start, end;
    bool box;
  } cases[] = {
      {SANE_STATUS_CANCELLED, SANE_STATUS_EOF, false},  {SANE_STATUS_GOOD, SANE_STATUS_CANCELLED, false},
      {SANE_STATUS_GOOD, SANE_STATUS_IO_ERROR, true},   {SANE_STATUS_JAMMED, SANE_STATUS_EOF, true},
      {SANE_STATUS_GOOD, SANE_STATUS_NO_DOCS, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.start)) + " " + std::to_string(int(c.end)));
    FakeSaneScript script;
    script.start = c.start;
    FakeSaneFrame frame;
    frame.parameters.format = SANE_FRAME_GRAY;
    frame.parameters.last_frame = SANE_TRUE;
    frame.parameters.depth = 8;
    frame.parameters.pixels_per_line = 4;
    frame.parameters.lines = 3;
    frame.parameters.bytes_per_line = 4;
    frame.bytes.assign(c.end == SANE_STATUS_EOF ? 12 : 5, 7);
    frame.end = c.end;
    script.frames = {frame};
    setScript(&script);
    qv::ui::MessageBoxRecorder boxes;
    std::vector<unsigned char> dib = {9};
    EXPECT_EQ(Acquire(dib), 1);
    EXPECT_TRUE(dib.empty());
    EXPECT_EQ(left_, 0.0);  // the rectangle stays as given
    EXPECT_EQ(bottom_, 0.1);
    if (!c.box) {
      EXPECT_EQ(boxes.Count(), 0u);
    } else {
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Last().caption, "TWAIN Error");
      EXPECT_FALSE(boxes.Last().text.empty());
      EXPECT_EQ(reasons.find(boxes.Last().text), std::string::npos) << "each failure has its own reason";
      reasons += boxes.Last().text + "|";
    }
  }
  qv::scan::Session::SetLibraryName("libsane.so.1");
  dlclose(library);
}

// Devices that do not say in advance how long the page is, that hand the data over a byte at
// a time, or whose figures do not quite agree: a clean picture, or none and one box.
TEST_F(ScannerTest, AwkwardDevicesGiveAPictureOrNone) {
  const char* settings[] = {
      "hand-scanner true\n",
      "enable-test-options true\nread-limit true\nread-limit-size 1\nmode Color\n",
      "enable-test-options true\nfuzzy-parameters true\n",
      "enable-test-options true\nppl-loss 7\n",
      "enable-test-options true\nppl-loss 7\nmode Gray\ndepth 1\n",
      "enable-test-options true\nmode Color\nthree-pass true\n",
  };
  for (const char* extra : settings) {
    SCOPED_TRACE(extra);
    Device(extra);
    qv::ui::MessageBoxRecorder boxes;
    std::vector<unsigned char> dib;
    EXPECT_EQ(Acquire(dib), 1);
    EXPECT_EQ(boxes.Count(), dib.empty() ? 1u : 0u);
    if (!dib.empty()) {
      const int bits = U16(dib, 14);
      CheckHeader(dib, bits, bits == 24 ? 0 : 1 << bits);
    }
  }
}

TEST_F(ScannerTest, MissingLibraryOrSourceIsReportedOnce) {
  struct Case {
    const char* library;
    const char* backends;
    const char* message;
    const char* caption;
  } cases[] = {
      {"libsane-not-here.so.1", "test\n", "TWAIN (1->2)  can't load DLL!", "TWAIN Error"},
      // No device is no failure of a scanner: the box says there is none.
      {"libsane.so.1", "", "No scanner was found: connect one and switch it on, then try again.", "Scanner"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    qv::scan::Session::SetLibraryName(c.library);
    Backends(c.backends);
    {
      qv::ui::MessageBoxRecorder boxes;
      std::vector<unsigned char> dib = {7};
      EXPECT_EQ(Acquire(dib), 0);
      EXPECT_TRUE(dib.empty());
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Last().text, c.message);
      EXPECT_EQ(boxes.Last().caption, c.caption);
      EXPECT_EQ(boxes.Last().type & MB_TYPEMASK, MB_OK);
    }
    {
      qv::ui::MessageBoxRecorder boxes;
      TwainSelectSource(nullptr);
      ASSERT_EQ(boxes.Count(), 1u);
      EXPECT_EQ(boxes.Last().text, c.message);
    }
  }
}

// The settings the device offers are shown before the scan, and those the user changes are the
// scan's: here 100 dpi in colour over the top-left 40 x 50 mm of the test device's 80 x 100 mm.
qv::scan::Settings g_settingsShown;
bool g_settingsConfirmed = true;
bool ChangeTheSettings(qv::scan::Settings& settings) {
  g_settingsShown = settings;
  settings.resolution.value = 100;
  settings.mode = "Color";
  settings.area[2].value = 40;
  settings.area[3].value = 50;
  return g_settingsConfirmed;
}

TEST_F(ScannerTest, TheSettingsTheUserChangesAreTheScans) {
  SetScanSettingsEditor(ChangeTheSettings);
  g_settingsConfirmed = true;
  qv::ui::MessageBoxRecorder boxes;
  std::vector<unsigned char> dib;
  ASSERT_EQ(Acquire(dib), 1);
  EXPECT_EQ(boxes.Count(), 0u);
  const qv::scan::Settings& shown = g_settingsShown;
  ASSERT_TRUE(shown.resolution.present);
  EXPECT_EQ(shown.resolution.value, 50);
  EXPECT_EQ(shown.resolution.min, 1);
  EXPECT_EQ(shown.resolution.max, 1200);
  EXPECT_EQ(shown.mode, "Gray");
  EXPECT_NE(std::find(shown.modes.begin(), shown.modes.end(), "Color"), shown.modes.end());
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(shown.area[i].present) << i;
    EXPECT_EQ(shown.area[i].max, 200) << i;
  }
  EXPECT_EQ(shown.area[2].value, 80);
  EXPECT_EQ(shown.area[3].value, 100);

  CheckHeader(dib, 24, 0, 100);
  EXPECT_NEAR(int(U32(dib, 4)), 40 / 25.4 * 100, 1.0);
  EXPECT_NEAR(int(U32(dib, 8)), 50 / 25.4 * 100, 1.0);

  // Cancelling the settings is closing the source without a scan: no picture, no box, the
  // rectangle as it was.
  g_settingsConfirmed = false;
  dib = {5};
  ASSERT_EQ(Acquire(dib), 1);
  EXPECT_TRUE(dib.empty());
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(left_, 0.0);
  EXPECT_EQ(top_, 0.5);
}

// The program's settings dialog: the device's values in its fields, the user's taken on Scan.
TEST_F(ScannerTest, TheSettingsDialogShowsAndTakesTheDevicesValues) {
  qv::ui::EnsureApplication();
  SetScanSettingsEditor(nullptr);
  bool seen = false;
  QTimer::singleShot(0, [&seen] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), "ScanSettings");
    auto* resolution = dialog->findChild<QDoubleSpinBox*>("resolution");
    auto* mode = dialog->findChild<QComboBox*>("mode");
    auto* right = dialog->findChild<QDoubleSpinBox*>("right");
    ASSERT_TRUE(resolution && mode && right);
    EXPECT_EQ(resolution->value(), 50);
    EXPECT_EQ(resolution->maximum(), 1200);
    EXPECT_EQ(mode->currentText(), "Gray");
    EXPECT_EQ(right->value(), 80);
    resolution->setValue(25);
    right->setValue(40);
    seen = true;
    dialog->accept();
  });
  qv::ui::MessageBoxRecorder boxes;
  std::vector<unsigned char> dib;
  ASSERT_EQ(Acquire(dib), 1);
  EXPECT_TRUE(seen);
  CheckHeader(dib, 8, 256, 25);
  EXPECT_NEAR(int(U32(dib, 4)), 40 / 25.4 * 25, 1.0);
  EXPECT_NEAR(int(U32(dib, 8)), 100 / 25.4 * 25, 1.0);

  // Cancel in the dialog: nothing scanned.
  QTimer::singleShot(0, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
  });
  dib = {5};
  ASSERT_EQ(Acquire(dib), 1);
  EXPECT_TRUE(dib.empty());
  EXPECT_EQ(boxes.Count(), 0u);
}

// A device whose resolution is a list of values: the list is offered (a choice among its values
// in the dialog) and the value chosen is the device's; a list longer than any device has is not
// believed, and the resolution is then not offered.
qv::scan::Settings g_listShown;
bool ChooseFromTheList(qv::scan::Settings& settings) {
  g_listShown = settings;
  settings.resolution.value = 300;
  settings.mode = "Color";
  return true;
}

TEST_F(ScannerTest, AResolutionListIsOfferedAndItsChoiceSet) {
  void* library = dlopen(QV_FAKE_SANE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto setScript = reinterpret_cast<decltype(&FakeSaneSetScript)>(dlsym(library, "FakeSaneSetScript"));
  auto held = reinterpret_cast<decltype(&FakeSaneSettings)>(dlsym(library, "FakeSaneSettings"));
  ASSERT_TRUE(setScript && held);
  qv::scan::Session::SetLibraryName(QV_FAKE_SANE);
  FakeSaneScript script;
  script.settable = true;
  FakeSaneFrame frame;
  frame.parameters = {SANE_FRAME_GRAY, SANE_TRUE, 4, 4, 3, 8};
  frame.bytes.assign(12, 9);
  script.frames = {frame};
  setScript(&script);
  SetScanSettingsEditor(ChooseFromTheList);
  qv::ui::MessageBoxRecorder boxes;
  std::vector<unsigned char> dib;
  ASSERT_EQ(Acquire(dib), 1);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(g_listShown.resolution.values, (std::vector<double>{75, 150, 300}));
  EXPECT_EQ(g_listShown.resolution.value, 150);
  EXPECT_EQ(g_listShown.modes, (std::vector<std::string>{"Lineart", "Gray", "Color"}));
  EXPECT_EQ(g_listShown.mode, "Gray");
  EXPECT_FALSE(g_listShown.area[0].present);  // the device has no area
  SANE_Int resolution = 0;
  const char* mode = nullptr;
  held(&resolution, &mode);
  EXPECT_EQ(resolution, 300);
  EXPECT_STREQ(mode, "Color");
  ASSERT_GE(dib.size(), 40u);
  EXPECT_EQ(U32(dib, 24), uint32_t(std::lround(300 / 0.0254)));  // the picture's resolution

  // The program's dialog offers the list as a choice.
  SetScanSettingsEditor(nullptr);
  qv::ui::EnsureApplication();
  setScript(&script);
  std::vector<std::string> items;
  QTimer::singleShot(0, [&items] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QComboBox*>("resolution");
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->count(); ++i) items.push_back(list->itemText(i).toStdString());
    items.push_back("current " + list->currentText().toStdString());
    list->setCurrentIndex(0);
    dialog->accept();
  });
  ASSERT_EQ(Acquire(dib), 1);
  EXPECT_EQ(items, (std::vector<std::string>{"75 dpi", "150 dpi", "300 dpi", "current 150 dpi"}));
  held(&resolution, &mode);
  EXPECT_EQ(resolution, 75);

  // A list that claims more values than a device has is not read.
  script.resolutionCount = 1 << 30;
  setScript(&script);
  SetScanSettingsEditor(ChooseFromTheList);
  ASSERT_EQ(Acquire(dib), 1);
  EXPECT_FALSE(g_listShown.resolution.present);
  EXPECT_EQ(g_listShown.mode, "Gray");  // the rest is offered
  qv::scan::Session::SetLibraryName("libsane.so.1");
  dlclose(library);
}

QProgressDialog* ScanBox() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "ScanProgress" && w->isVisible()) return qobject_cast<QProgressDialog*>(w);
  return nullptr;
}

// Cancel in the box shown while the picture comes in stops the device at its next read: no
// picture and no box. (The scripted library stands for the device: SANE's test device stops its
// reader thread from under it on a stop, see above.)
TEST_F(ScannerTest, CancelStopsTheScanUnderWay) {
  qv::ui::EnsureApplication();
  void* library = dlopen(QV_FAKE_SANE, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto setScript = reinterpret_cast<decltype(&FakeSaneSetScript)>(dlsym(library, "FakeSaneSetScript"));
  ASSERT_NE(setScript, nullptr);
  qv::scan::Session::SetLibraryName(QV_FAKE_SANE);
  FakeSaneScript script;
  FakeSaneFrame frame;
  frame.parameters = {SANE_FRAME_GRAY, SANE_TRUE, 100, 100, 100, 8};
  frame.bytes.assign(100 * 100, 200);
  frame.chunk = 10;  // a thousand reads
  script.frames = {frame};
  setScript(&script);

  // The window the scan is asked from is disabled while the picture comes in.
  QWidget window;
  window.show();
  QApplication::setActiveWindow(&window);
  bool disabledMeanwhile = false;
  int reads = 0;  // the box's turns before Cancel
  std::function<void()> cancelSoon;
  cancelSoon = [&] {
    QProgressDialog* box = ScanBox();
    if (!box) return;  // not yet
    disabledMeanwhile = !window.isEnabled();
    if (++reads < 5) {
      QTimer::singleShot(0, cancelSoon);
      return;
    }
    box->cancel();
  };
  QTimer::singleShot(0, cancelSoon);
  qv::ui::MessageBoxRecorder boxes;
  std::vector<unsigned char> dib = {5};
  EXPECT_EQ(Acquire(dib), 1);
  EXPECT_EQ(reads, 5);
  EXPECT_TRUE(dib.empty());
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(ScanBox(), nullptr);  // the box is gone
  EXPECT_TRUE(disabledMeanwhile);
  EXPECT_TRUE(window.isEnabled());

  // Without Cancel the same scan arrives whole.
  setScript(&script);
  ASSERT_EQ(Acquire(dib), 1);
  ASSERT_GE(dib.size(), 40u);
  EXPECT_EQ(U16(dib, 14), 8);
  EXPECT_EQ(U32(dib, 4), 100u);
  qv::scan::Session::SetLibraryName("libsane.so.1");
  dlclose(library);
}

std::vector<std::string> g_offered;
int g_current = -2;
int g_answer = -1;
int Chooser(const std::vector<std::string>& sources, int current) {
  g_offered = sources;
  g_current = current;
  return g_answer;
}

TEST_F(ScannerTest, TheChosenSourceBecomesTheDefault) {
  SetTwainSourceChooser(Chooser);
  qv::ui::MessageBoxRecorder boxes;
  g_answer = 1;
  TwainSelectSource(nullptr);
  ASSERT_EQ(g_offered.size(), 2u);
  EXPECT_NE(g_offered[0].find("test:0"), std::string::npos);
  EXPECT_EQ(g_current, 0);  // nothing remembered yet: the first
  std::string kept;
  ASSERT_TRUE(qv::RegistryGetString("SOFTWARE\\Tarvelin\\Scanner", "Source", &kept));
  EXPECT_EQ(kept, "test:1");

  g_answer = -1;  // cancelled: the default stays
  TwainSelectSource(nullptr);
  EXPECT_EQ(g_current, 1);
  ASSERT_TRUE(qv::RegistryGetString("SOFTWARE\\Tarvelin\\Scanner", "Source", &kept));
  EXPECT_EQ(kept, "test:1");

  // A remembered source that has gone: the first one present is offered and scanned from.
  qv::RegistrySetString("SOFTWARE\\Tarvelin\\Scanner", "Source", "gone:3");
  TwainSelectSource(nullptr);
  EXPECT_EQ(g_current, 0);
  std::vector<unsigned char> dib;
  EXPECT_EQ(Acquire(dib), 1);
  EXPECT_FALSE(dib.empty());
  EXPECT_EQ(boxes.Count(), 0u);
}

// The bitmap read back by Qt's own BMP reader shows the device's picture pixel for pixel: rows
// in the right order, colours in the right places.
TEST_F(ScannerTest, TheBitmapShowsWhatTheDeviceSent) {
  struct Case {
    const char* settings;
    int channels;
  } cases[] = {{"mode Gray\ndepth 8\ntest-picture \"Grid\"\n", 1},
               {"mode Color\ndepth 8\ntest-picture \"Color pattern\"\n", 3},
               {"mode Gray\ndepth 1\ntest-picture \"Grid\"\n", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    Device(c.settings);
    qv::scan::Picture sent;
    {
      qv::scan::Session session;
      ASSERT_TRUE(session.Load() && session.Init() && session.Open("test:0"));
      ASSERT_EQ(session.Read(sent), qv::scan::ReadResult::kImage);
    }
    ASSERT_EQ(sent.channels, c.channels);
    std::vector<unsigned char> dib;
    ASSERT_EQ(Acquire(dib), 1);

    // A BMP file is the packed bitmap behind a 14-byte file header.
    QByteArray file(14, 0);
    const uint32_t total = 14 + uint32_t(dib.size());
    const uint32_t offset = 14 + 40 + 4 * U32(dib, 32);
    file[0] = 'B', file[1] = 'M';
    for (int i = 0; i < 4; ++i) file[2 + i] = char(total >> (8 * i)), file[10 + i] = char(offset >> (8 * i));
    file.append(reinterpret_cast<const char*>(dib.data()), int(dib.size()));
    const QImage image = QImage::fromData(file, "BMP");
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.width(), sent.width);
    ASSERT_EQ(image.height(), sent.lines);

    int wrong = 0, distinct = 0;
    QRgb first = image.pixel(0, 0);
    for (int y = 0; y < sent.lines; ++y)
      for (int x = 0; x < sent.width; ++x) {
        const unsigned char* in = sent.rows.data() + size_t(y) * sent.bytesPerLine;
        QRgb expected;
        if (sent.depth == 1) {
          const bool black = (in[x / 8] >> (7 - x % 8)) & 1;
          expected = black ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        } else if (sent.channels == 1) {
          expected = qRgb(in[x], in[x], in[x]);
        } else {
          expected = qRgb(in[3 * x], in[3 * x + 1], in[3 * x + 2]);
        }
        const QRgb got = image.pixel(x, y);
        wrong += (got & 0xFFFFFF) != (expected & 0xFFFFFF);
        distinct += got != first;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(distinct, 0) << "the test picture has more than one colour";
  }
}

TEST(TwainPlacement, FrameOfThePictureSizeIsLaidFromTheCorner) {
  TW_FRAME letter;
  letter.Right = DoubleToFix32(8.5);
  letter.Bottom = DoubleToFix32(11.0);
  const TW_FIX32 dpi300 = DoubleToFix32(300);

  double left = 0.1, top = 0.3, right = 5, bottom = -5;
  TwainPlaceImage(2550, 3300, dpi300, dpi300, letter, left, top, right, bottom);
  EXPECT_DOUBLE_EQ(left, 0.1);
  EXPECT_DOUBLE_EQ(right, 0.1 + 8.5 * 0.0254);
  EXPECT_NEAR(right, 0.3159, 1e-12);
  EXPECT_DOUBLE_EQ(top, 0.3);
  EXPECT_NEAR(bottom, 0.0206, 1e-12);

  // A frame offset on the glass moves the picture by the offset.
  TW_FRAME inset = letter;
  inset.Left = DoubleToFix32(1.0);
  inset.Top = DoubleToFix32(2.0);
  inset.Right = DoubleToFix32(9.5);
  inset.Bottom = DoubleToFix32(13.0);
  left = 0.1, top = 0.3;
  TwainPlaceImage(2550, 3300, dpi300, dpi300, inset, left, top, right, bottom);
  EXPECT_DOUBLE_EQ(left, 0.1 + 0.0254);
  EXPECT_DOUBLE_EQ(right, 0.1 + 9.5 * 0.0254);
  EXPECT_DOUBLE_EQ(top, 0.3 - 2 * 0.0254);
  EXPECT_DOUBLE_EQ(bottom, 0.3 - 13 * 0.0254);

  // A frame of another size: the picture keeps the rectangle's centre at its own size.
  TW_FRAME other = letter;
  other.Right = DoubleToFix32(8.0);
  left = 0.0, top = 0.5, right = 0.2, bottom = 0.1;
  TwainPlaceImage(2550, 3300, dpi300, dpi300, other, left, top, right, bottom);
  EXPECT_NEAR(right - left, 0.2159, 1e-7);
  EXPECT_NEAR(top - bottom, 0.2794, 1e-7);
  EXPECT_DOUBLE_EQ((left + right) / 2, 0.1);
  EXPECT_DOUBLE_EQ((top + bottom) / 2, 0.3);

  // No resolution: nothing to size the picture by.
  left = 1, top = 2, right = 3, bottom = 4;
  TwainPlaceImage(2550, 3300, TW_FIX32(), dpi300, letter, left, top, right, bottom);
  EXPECT_EQ(left + top + right + bottom, 10.0);
}

TEST(TwainPlacement, Fix32) {
  struct Case {
    double value;
    int16_t whole;
    uint16_t frac;
  } cases[] = {{8.5, 8, 0x8000}, {-1.5, -2, 0x8000}, {0.0, 0, 0}, {1e9, 32767, 0xFFFF}, {-1e9, -32768, 0}};
  for (const Case& c : cases) {
    const TW_FIX32 f = DoubleToFix32(c.value);
    EXPECT_EQ(f.Whole, c.whole) << c.value;
    EXPECT_EQ(f.Frac, c.frac) << c.value;
  }
  EXPECT_EQ(Fix32ToDouble(DoubleToFix32(-1.5)), -1.5);
  EXPECT_EQ(Fix32ToDouble(TW_FIX32{-3, 0x4000}), -2.75);
}

TEST(TwainMakeDib, RowsGoBottomUpInBlueGreenRedOrder) {
  qv::scan::Picture p;
  p.channels = 3, p.depth = 8, p.width = 2, p.lines = 2, p.bytesPerLine = 6;
  p.rows = {255, 0, 0, 0, 255, 0,  // top: red, green
            0, 0, 255, 1, 2, 3};   // bottom: blue, (1, 2, 3)
  std::vector<unsigned char> dib;
  ASSERT_TRUE(TwainMakeDib(p, 300, 150, dib));
  ASSERT_EQ(dib.size(), 40u + 2 * 8);
  EXPECT_EQ(U32(dib, 24), 11811u);
  EXPECT_EQ(U32(dib, 28), 5906u);
  const unsigned char rows[16] = {255, 0, 0, 3, 2, 1, 0, 0,  // bottom row first
                                  0, 0, 255, 0, 255, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(dib.data() + 40, rows, 16));

  // A bilevel line of 10 pixels: set bits are black, the fill after pixel 10 is clear.
  qv::scan::Picture b;
  b.channels = 1, b.depth = 1, b.width = 10, b.lines = 1, b.bytesPerLine = 2;
  b.rows = {0x81, 0xFF};
  ASSERT_TRUE(TwainMakeDib(b, 0, 0, dib));
  ASSERT_EQ(dib.size(), 40u + 8 + 4);
  EXPECT_EQ(dib[48], 0x81);
  EXPECT_EQ(dib[49], 0xC0);
  EXPECT_EQ(U32(dib, 24), 0u);
}

TEST(TwainMakeDib, RefusesPicturesThatDoNotAddUp) {
  qv::scan::Picture good;
  good.channels = 1, good.depth = 8, good.width = 3, good.lines = 2, good.bytesPerLine = 3;
  good.rows.assign(6, 7);
  auto with = [&](auto change) {
    qv::scan::Picture p = good;
    change(p);
    return p;
  };
  const qv::scan::Picture bad[] = {
      with([](auto& p) { p.rows.resize(5); }),
      with([](auto& p) { p.bytesPerLine = 2; }),
      with([](auto& p) { p.width = 0; }),
      with([](auto& p) { p.lines = -1; }),
      with([](auto& p) { p.channels = 2; }),
      with([](auto& p) { p.depth = 16; }),
      with([](auto& p) { p.channels = 3, p.depth = 1; }),
      with([](auto& p) { p.width = 1 << 30, p.bytesPerLine = 1 << 30, p.lines = 4; }),
  };
  for (const auto& p : bad) {
    std::vector<unsigned char> dib = {42};
    EXPECT_FALSE(TwainMakeDib(p, 50, 50, dib));
    EXPECT_EQ(dib, std::vector<unsigned char>{42});
  }
  std::vector<unsigned char> dib;
  EXPECT_TRUE(TwainMakeDib(good, 50, 50, dib));
}

}  // namespace

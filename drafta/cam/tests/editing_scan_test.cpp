// The document's side of the scanner, vectoriser and photo commands over the raster library's own
// acquisition, vectoriser and photo dialogs (the scanner a scripted device): which picture is
// used, where results go, the busy flag and the undo steps.
#include <dlfcn.h>
#include <unistd.h>

#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "cam/editingraster.h"
#include "ui/msgbox.h"
#include "dialogdriving.h"
#include "editing_fixture.h"
#include "imagelib/scan.h"
#include "imagelib/tests/fakesane/fakesane.h"
#include "imagelib/dialogs/vectorizedlg.h"
#include "objects/image.h"
#include "objects/support.h"
#include "scan/sanesession.h"
#include "shell/mainframe.h"
#include "win/registry.h"

namespace {

// A packed DIB of w x h pixels, black or white.
std::vector<unsigned char> Dib(int w, int h, bool white = false) {
  CImage picture;
  QImage image(w, h, QImage::Format_Indexed8);
  image.setColorCount(2);
  if (white) image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  image.fill(0);
  picture.SetBitmap(image, 0, 1, 1, 0, 0);
  return std::vector<unsigned char>(picture.GetDIB(), picture.GetDIB() + picture.GetDIBSize());
}

// A two-colour picture of 40 x 20 pixels, with a bar 5 pixels thick across its middle unless
// blank: an outline traces the bar as one closed contour, a centre line as one open path.
std::vector<unsigned char> BarDib(bool blank = false) {
  QImage image(40, 20, QImage::Format_Mono);
  image.setColorCount(2);
  image.setColor(0, qRgb(255, 255, 255));
  image.setColor(1, qRgb(0, 0, 0));
  image.fill(0);
  for (int y = 8; y < 13 && !blank; ++y)
    for (int x = 5; x < 35; ++x) image.setPixel(x, y, 1);
  CImage picture;
  picture.SetBitmap(image, 0, 1, 1, 0, 0);
  return std::vector<unsigned char>(picture.GetDIB(), picture.GetDIB() + picture.GetDIBSize());
}

// A grey frame of w x h pixels at 8 bits: `grey` everywhere but its top line, which is black.
// Sent 16 bytes a read, so that the acquisition keeps the program's events going in between.
FakeSaneFrame GreyScanFrame(int w, int h, unsigned char grey) {
  FakeSaneFrame f;
  f.parameters = {SANE_FRAME_GRAY, SANE_TRUE, w, w, h, 8};
  f.bytes.assign(static_cast<size_t>(w) * h, grey);
  std::fill(f.bytes.begin(), f.bytes.begin() + w, 0);
  f.chunk = 16;
  return f;
}

// A black-and-white frame of 40 x 20 pixels (a set bit is black) with a black bar 5 pixels thick
// across its middle unless plain white paper. In the scanner's bitmap black is palette index 1,
// the vectoriser's default foreground: the bar is traced as one closed contour.
FakeSaneFrame BarScanFrame(bool plain = false) {
  FakeSaneFrame f;
  f.parameters = {SANE_FRAME_GRAY, SANE_TRUE, 5, 40, 20, 1};
  f.bytes.assign(5 * 20, 0x00);
  for (int y = 20 - 13; y < 20 - 8 && !plain; ++y)
    for (int x = 5; x < 35; ++x) f.bytes[y * 5 + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
  return f;
}

namespace dd = dialogdriving;

bool modifierHeld = false;
bool HeldForTest() { return modifierHeld; }

class ScanTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    savedModifier_ = EditingModifierHeld;
    EditingModifierHeld = HeldForTest;
    modifierHeld = false;
    // The scripted scanner library stands for the machine's SANE library, with a private
    // registry for the remembered source.
    dir_ = std::filesystem::temp_directory_path() /
           ("qv-docscan-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    qv::SetRegistryFile((dir_ / "registry.ini").string());
    savedLibrary_ = qv::scan::Session::LibraryName();
    fakeSane_ = dlopen(QV_FAKE_SANE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(fakeSane_, nullptr) << dlerror();
    setScript_ = reinterpret_cast<decltype(&FakeSaneSetScript)>(dlsym(fakeSane_, "FakeSaneSetScript"));
    ASSERT_NE(setScript_, nullptr);
    qv::scan::Session::SetLibraryName(QV_FAKE_SANE);
    Scanner({});
    SetScanSettingsEditor([](qv::scan::Settings&) { return true; });  // the device's settings, no dialog
  }
  void TearDown() override {
    EditingModifierHeld = savedModifier_;
    g_nDravenmarkMode = 0;
    g_nScannerBusy = 0;
    qv::scan::Session::SetLibraryName(savedLibrary_);
    SetScanSettingsEditor(nullptr);
    if (fakeSane_) dlclose(fakeSane_);
    qv::SetRegistryFile("");
    std::filesystem::remove_all(dir_);
    EditingTest::TearDown();
  }
  // What the device sends: every acquisition opens it anew and gets the frames from the first
  // (none: the start finds no document, and the acquisition shows the reason in a box).
  void Scanner(std::vector<FakeSaneFrame> frames, SANE_Status start = SANE_STATUS_GOOD) {
    FakeSaneScript script;
    script.start = start;
    script.frames = std::move(frames);
    if (setScript_) setScript_(&script);
  }
  // The material's working box.
  CCube3D WorkBox() {
    CCube3D box;
    doc->GetTravail()->GetSupport()->GetWorkBox(box);
    return box;
  }
  // A group of the layer holding a picture (and a curve when asked).
  CZone* AddPicture(double x, bool withCurve = false, bool white = false) {
    auto* picture = new CImage;
    const std::vector<unsigned char> dib = white ? Dib(4, 4, true) : BarDib();
    picture->SetDIB(dib.data(), static_cast<int>(dib.size()), x, 0.02, x + 0.02, 0, 0);
    auto* group = new CZone;
    group->AddChild(picture);
    if (withCurve) {
      auto* curve = new CCourbe;
      curve->AddRectangle(x, 0, x + 0.01, 0.01, 0);
      group->AddChild(curve);
    }
    group->RefreshBox();
    layer->AddChild(group);
    return group;
  }
  bool (*savedModifier_)() = nullptr;
  std::filesystem::path dir_;
  std::string savedLibrary_;
  void* fakeSane_ = nullptr;
  decltype(&FakeSaneSetScript) setScript_ = nullptr;
};

}  // namespace

// "Scan..." asks the scanner for the material's working box and adds the picture it gives, over
// the rectangle the acquisition reports (the device's pixels at its resolution, centred on the
// box asked for), in a new selected group as one undo step. A second scan while one runs does
// nothing, and the button is disabled meanwhile.
TEST_F(ScanTest, ScanAddsThePictureAsOneStep) {
  Scanner({GreyScanFrame(8, 6, 200)});
  int ranMeanwhile = 0;
  bool enabledWhileBusy = true;
  qv::ui::MessageBoxRecorder boxes;
  {
    QObject meanwhile;  // the timer goes with it if the acquisition never lets it run
    QTimer::singleShot(0, &meanwhile, [&] {
      ++ranMeanwhile;
      enabledWhileBusy = Enabled(33024);
      Command(33024);
    });
    ASSERT_TRUE(Enabled(33024));
    const int steps = Steps();
    Command(33024);
    EXPECT_EQ(ranMeanwhile, 1) << "events run between the device's reads";
    EXPECT_FALSE(enabledWhileBusy);
    EXPECT_TRUE(Enabled(33024)) << "busy cleared";
    EXPECT_EQ(boxes.Count(), 0u) << "the second scan never reached the device";
    ASSERT_EQ(Steps(), steps + 1);
  }
  ASSERT_EQ(LayerCount(), 1) << "one picture";
  auto* picture = dynamic_cast<CImage*>(LayerChild(0)->GetChild(0));
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->GetPixelWidth(), 8);
  ASSERT_EQ(picture->GetPixelHeight(), 6);
  EXPECT_EQ(picture->GetPixel(3, 5), 0) << "the device's top line is the picture's top row";
  EXPECT_EQ(picture->GetPixel(3, 4), 200);
  EXPECT_EQ(picture->GetPixel(7, 0), 200);
  double x1, y1, x2, y2, z;
  picture->GetRect(x1, y1, x2, y2, z);
  const CCube3D box = WorkBox();
  EXPECT_NEAR((x1 + x2) / 2, (box.GetMin().x + box.GetMax().x) / 2, 1e-12);
  EXPECT_NEAR((y1 + y2) / 2, (box.GetMin().y + box.GetMax().y) / 2, 1e-12);
  EXPECT_NEAR(x2 - x1, 8 / 100.0 * 0.0254, 1e-9) << "the scripted device scans at 100 dpi";
  EXPECT_NEAR(y1 - y2, 6 / 100.0 * 0.0254, 1e-9);
  EXPECT_TRUE(doc->GetSelection()->Find(LayerChild(0)));
  Command(57643);
  EXPECT_EQ(LayerCount(), 0);

  // A cancelled or failed acquisition (the device jams, or there is no scanner library at all)
  // adds nothing and leaves the command free; a failure's reason is in one box.
  const int steps = Steps();
  struct Case {
    const char* what;
    SANE_Status start;
    bool library;
    size_t boxes;
  } cases[] = {{"cancelled", SANE_STATUS_CANCELLED, true, 0},
               {"jammed", SANE_STATUS_JAMMED, true, 1},
               {"no library", SANE_STATUS_GOOD, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scanner({GreyScanFrame(8, 6, 200)}, c.start);
    if (!c.library) qv::scan::Session::SetLibraryName((dir_ / "absent.so").string());
    boxes.Clear();
    Command(33024);
    EXPECT_EQ(LayerCount(), 0);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(g_nScannerBusy, 0);
    EXPECT_TRUE(Enabled(33024));
    ASSERT_EQ(boxes.Count(), c.boxes);
    if (c.boxes) EXPECT_EQ(boxes.Last().caption, "TWAIN Error");
  }
}

// With the image library's own acquisition and SANE's test device as the scanner (a private
// configuration that loads no other backend), the scanned picture arrives in the drawing as a
// picture object of the device's pixels, centred on the material's working box at its own size.
TEST_F(ScanTest, APictureFromTheTestScannerArrivesInTheDrawing) {
  std::ofstream(dir_ / "dll.conf") << "test\n";
  std::ofstream(dir_ / "test.conf") << "number_of_devices 1\nmode Gray\ndepth 8\nresolution 50.0\n"
                                       "test-picture \"Solid white\"\ntl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\n";
  setenv("SANE_CONFIG_DIR", dir_.c_str(), 1);
  qv::scan::Session::SetLibraryName(savedLibrary_);

  Command(33024);

  unsetenv("SANE_CONFIG_DIR");
  ASSERT_EQ(LayerCount(), 1);
  auto* picture = dynamic_cast<CImage*>(LayerChild(0)->GetChild(0));
  ASSERT_NE(picture, nullptr);
  const int w = picture->GetPixelWidth(), h = picture->GetPixelHeight();
  EXPECT_NEAR(w, 80 / 25.4 * 50, 1.0);
  EXPECT_NEAR(h, 100 / 25.4 * 50, 1.0);
  int white = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) white += picture->GetPixel(x, y) == 255;
  EXPECT_EQ(white, w * h);
  double x1, y1, x2, y2, z;
  picture->GetRect(x1, y1, x2, y2, z);
  const CCube3D box = WorkBox();
  EXPECT_NEAR((x1 + x2) / 2, (box.GetMin().x + box.GetMax().x) / 2, 1e-12);
  EXPECT_NEAR((y1 + y2) / 2, (box.GetMin().y + box.GetMax().y) / 2, 1e-12);
  EXPECT_NEAR(x2 - x1, w / 50.0 * 0.0254, 1e-7);
  EXPECT_NEAR(y1 - y2, h / 50.0 * 0.0254, 1e-7);
}

// "Vectorize" traces the only picture of the only selected group into a new group (one step);
// any other selection scans a picture first, which goes afterwards. Nothing found: no step.
TEST_F(ScanTest, VectorizeUsesTheSelectedPictureOrScans) {
  CZone* alone = AddPicture(0.01);
  doc->Select(alone);
  const int steps = Steps();
  qv::ui::MessageBoxRecorder boxes;  // a scan would find no document and say so
  Command(32860);
  EXPECT_EQ(boxes.Count(), 0u) << "no scan";
  ASSERT_EQ(Steps(), steps + 1);
  ASSERT_EQ(LayerCount(), 2);
  ASSERT_EQ(LayerChild(1)->GetChildCount(), 1) << "the bar's outline";
  CCube3D traced, source;
  LayerChild(1)->GetBox(traced);
  alone->GetBox(source);
  EXPECT_GT(traced.GetMin().x, source.GetMin().x) << "traced from the selected picture, inside it";
  EXPECT_LT(traced.GetMax().x, source.GetMax().x);
  EXPECT_TRUE(doc->GetSelection()->Find(LayerChild(1)));
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(w->isVisible() && w->windowTitle() == "Vectorization in progress") << "the progress window goes";
  Command(57643);
  EXPECT_EQ(LayerCount(), 1);
  Command(57644);
  ASSERT_EQ(LayerCount(), 2);

  // A group with a picture and a curve is not used: the scanned bar is traced, on the working
  // box, and the scanned picture goes afterwards.
  CZone* mixed = AddPicture(0.05, true);
  doc->Select(mixed);
  Scanner({BarScanFrame()});
  Command(32860);
  EXPECT_EQ(boxes.Count(), 0u);
  ASSERT_EQ(Steps(), steps + 2);
  ASSERT_EQ(LayerCount(), 4);
  ASSERT_EQ(LayerChild(3)->GetChildCount(), 1) << "the scanned bar's outline";
  CCube3D scannedBar;
  LayerChild(3)->GetBox(scannedBar);
  const CCube3D box = WorkBox();
  const double pixel = 0.0254 / 100;
  EXPECT_NEAR(scannedBar.GetMax().x - scannedBar.GetMin().x, 30 * pixel, 2 * pixel);
  EXPECT_NEAR((scannedBar.GetMin().x + scannedBar.GetMax().x) / 2, (box.GetMin().x + box.GetMax().x) / 2, pixel);
  int pictures = 0;
  for (int i = 0; i < LayerCount(); ++i)
    for (int j = 0; j < LayerChild(i)->GetChildCount(); ++j)
      pictures += LayerChild(i)->GetChild(j)->IsKindOf(RUNTIME_CLASS(CImage)) ? 1 : 0;
  EXPECT_EQ(pictures, 2) << "the scanned picture is not kept";

  Scanner({BarScanFrame(true)});
  Command(32860);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(Steps(), steps + 2) << "a scan without the foreground colour gives nothing";
  EXPECT_EQ(LayerCount(), 4);

  Scanner({}, SANE_STATUS_JAMMED);
  Command(32860);
  EXPECT_EQ(boxes.Count(), 1u) << "the scan was tried";
  EXPECT_EQ(Steps(), steps + 2) << "a failed scan stops the command";
  EXPECT_EQ(LayerCount(), 4);
  EXPECT_EQ(g_nScannerBusy, 0);
}

// Nothing selected and no scanner to scan from: the message names what is missing, the picture,
// not the scanner; the command changes nothing.
TEST_F(ScanTest, VectorizeWithoutAPictureOrAScannerSaysThatNoPictureIsSelected) {
  AddPicture(0.01);
  doc->Select(nullptr);
  qv::scan::Session::SetLibraryName((dir_ / "no-scanner-library.so").string());
  const int steps = Steps();
  qv::ui::MessageBoxRecorder boxes;
  Command(32860);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Last().text.find("No picture is selected"), std::string::npos) << boxes.Last().text;
  EXPECT_EQ(boxes.Last().text.find("TWAIN"), std::string::npos) << boxes.Last().text;
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(LayerCount(), 1);
  EXPECT_EQ(g_nScannerBusy, 0);
}

// Shift or Ctrl outside the Dravenmark mode only opens the parameters dialog; in that mode the
// dialog comes first unless one is held, and Cancel stops. Parameters kept on OK reach the
// vectoriser.
TEST_F(ScanTest, VectorizeParametersAndModifiers) {
  CZone* alone = AddPicture(0.01);
  doc->Select(alone);
  // The dialog opens on the program's starting values.
  std::string allowanceShown;
  bool centreLineShown = true;
  std::optional<dd::Answer> answer;
  answer.emplace([&](QWidget* dlg) {
    ASSERT_TRUE(dd::Open(dlg));
    allowanceShown = dd::Text(dlg, CVectorizeDlg::IDC_ALLOWANCE);
    centreLineShown = dd::Checked(dlg, CVectorizeDlg::IDC_CENTER_LINE);
    dd::Click(dlg, CVectorizeDlg::IDC_CENTER_LINE);
    dd::Type(dlg, CVectorizeDlg::IDC_ALLOWANCE, "2.5");
    dd::Click(dlg, IDOK);
  });
  modifierHeld = true;
  const int before = LayerCount();
  Command(32860);
  EXPECT_EQ(allowanceShown, "1.5");
  EXPECT_FALSE(centreLineShown);
  EXPECT_EQ(LayerCount(), before) << "only the parameters";

  modifierHeld = false;
  g_nDravenmarkMode = 1;
  int opened = 0;
  answer.emplace([&](QWidget* dlg) {
    ++opened;
    EXPECT_EQ(dd::Text(dlg, CVectorizeDlg::IDC_ALLOWANCE), "2.5") << "the kept values are shown again";
    EXPECT_TRUE(dd::Checked(dlg, CVectorizeDlg::IDC_CENTER_LINE));
    dd::Click(dlg, IDCANCEL);
  });
  Command(32860);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(LayerCount(), before) << "Cancel stops";

  answer.reset();
  modifierHeld = true;
  const int layerCount = LayerCount();
  Command(32860);
  EXPECT_EQ(opened, 1);
  // The kept centre line reaches the vectoriser: the bar comes back as one open path.
  ASSERT_EQ(LayerCount(), layerCount + 1);
  ASSERT_EQ(LayerChild(layerCount)->GetChildCount(), 1);
  auto* curve = dynamic_cast<CCourbe*>(LayerChild(layerCount)->GetChild(0));
  ASSERT_NE(curve, nullptr);
  ASSERT_EQ(curve->GetChildCount(), 1);
  EXPECT_FALSE(curve->GetContour(0)->IsClosed());

  // A centre-line run that finds nothing in a blank picture adds nothing, not an empty curve.
  CZone* blank = AddPicture(0.05);
  static_cast<CImage*>(blank->GetChild(0))->SetDIB(BarDib(true).data(), static_cast<int>(BarDib(true).size()), 0.05,
                                                   0.02, 0.07, 0, 0);
  doc->Select(blank);
  const int steps = Steps(), count = LayerCount();
  Command(32860);
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(LayerCount(), count);
}

// The photo command over the image library's dialogs: with nothing selected the wizard offers a
// source (Cancel ends, the scanner's picture goes on to the "Photo" dialog); the result replaces
// the first selected picture in place, centred on it at the engraving size, one dot per step,
// with the curves selected beside it as its mask; the maximum depth is kept for the next photo;
// Cancel changes nothing.
TEST_F(ScanTest, PhotoReplacesTheFirstPictureByItsEngraving) {
  auto caption = [](QWidget* w) { return w->windowTitle().toStdString(); };

  doc->Select(nullptr);
  const testbytes::Bytes empty = Drawing();
  std::vector<std::string> opened;
  {
    dd::AnswerEveryModal answer([&](QWidget* w) {
      opened.push_back(caption(w));
      dd::Click(w, IDCANCEL);
    });
    Command(33094);
  }
  EXPECT_EQ(opened, std::vector<std::string>{"Wizard"});
  EXPECT_EQ(Drawing(), empty);

  // The scanner's choice: the scanned picture is treated at once.
  // 100 x 50 pixels at 100 dpi: 25.4 mm across.
  Scanner({GreyScanFrame(100, 50, 255)});
  qv::ui::MessageBoxRecorder boxes;
  opened.clear();
  double shownWidth = 0;
  {
    dd::AnswerEveryModal answer([&](QWidget* w) {
      opened.push_back(caption(w));
      if (caption(w) == "Wizard") dd::Click(w, 1200);
      if (caption(w) != "Photo") return;
      shownWidth = dd::Length(w, 1001);
      dd::Click(w, IDOK);
    });
    Command(33094);
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"Wizard", "Photo"}));
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_NEAR(shownWidth, 0.0254, 1e-9);
  ASSERT_EQ(LayerCount(), 1);
  auto* scanned = dynamic_cast<CImage*>(LayerChild(0)->GetChild(0));
  ASSERT_NE(scanned, nullptr);
  // A dot every 0.254 mm, the scanner's own pixel: the dots are counted down, so one may go.
  EXPECT_NEAR(scanned->GetPixelWidth(), 100, 1) << "0.0254 m at the fast step";
  EXPECT_NEAR(scanned->GetPixelHeight(), 50, 1);
  double sx1, sy1, sx2, sy2, sz;
  scanned->GetRect(sx1, sy1, sx2, sy2, sz);
  const CCube3D box = WorkBox();
  EXPECT_NEAR((sx1 + sx2) / 2, (box.GetMin().x + box.GetMax().x) / 2, 1e-12) << "on the scanned rectangle";
  EXPECT_NEAR((sy1 + sy2) / 2, (box.GetMin().y + box.GetMax().y) / 2, 1e-12);
  doc->Select(nullptr);

  // Two pictures, a curve beside the first: a square over its lower left quarter.
  CZone* first = AddPicture(0.01, true, true);
  CZone* second = AddPicture(0.05);
  CObDrafta* white = first->GetChild(0);
  CObList both;
  both.AddTail(first);
  both.AddTail(second);
  doc->SelectList(both);
  CImage* untouched = static_cast<CImage*>(second->GetChild(0));
  const testbytes::Bytes secondBefore = testbytes::StoreObject(untouched);
  const int steps = Steps();
  {
    dd::AnswerEveryModal answer([&](QWidget* w) {
      dd::TypeMetres(w, 1188, 0.0003);
      dd::Click(w, 1040);  // "Thin"
      dd::Click(w, IDOK);
    });
    Command(32905);
  }
  ASSERT_EQ(Steps(), steps + 1);
  ASSERT_EQ(first->GetChildCount(), 2);
  auto* made = dynamic_cast<CImage*>(first->GetChild(0));
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made, white);
  double x1, y1, x2, y2, z;
  made->GetRect(x1, y1, x2, y2, z);
  EXPECT_NEAR(x1, 0.01, 1e-12);
  EXPECT_NEAR(x2, 0.03, 1e-12);
  EXPECT_NEAR(y1, 0.02, 1e-12);
  EXPECT_NEAR(y2, 0.0, 1e-12);
  ASSERT_EQ(made->GetPixelWidth(), 157) << "0.02 m at the thin step";
  ASSERT_EQ(made->GetPixelHeight(), 157);
  // White stays inside the square, everything outside it becomes 0 (rows from the bottom).
  const auto grey = [&](int x, int y) { return made->GetPixel(x, y) == 0 ? 0 : 255; };
  EXPECT_EQ(grey(20, 20), 255);
  EXPECT_EQ(grey(60, 60), 255);
  EXPECT_EQ(grey(120, 20), 0);
  EXPECT_EQ(grey(20, 120), 0);
  EXPECT_EQ(grey(120, 120), 0);
  EXPECT_EQ(second->GetChild(0), untouched);
  EXPECT_EQ(testbytes::StoreObject(untouched), secondBefore);
  EXPECT_TRUE(doc->GetSelection()->Find(first));
  const testbytes::Bytes replaced = Drawing();
  Command(57643);
  EXPECT_EQ(first->GetChild(0)->IsKindOf(RUNTIME_CLASS(CImage)), TRUE);
  EXPECT_NE(first->GetChild(0), made) << "undo puts the first picture back";
  Command(57644);
  EXPECT_EQ(Drawing(), replaced);

  // The depth comes back; Cancel after changing everything leaves the drawing as it was.
  double depth = 0;
  const testbytes::Bytes before = Drawing();
  {
    dd::AnswerEveryModal answer([&](QWidget* w) {
      depth = dd::Length(w, 1188);
      dd::TypeMetres(w, 1001, 0.01);
      dd::Leave(w, 1001);
      dd::Click(w, 1172);
      dd::Click(w, IDCANCEL);
    });
    Command(33094);
  }
  EXPECT_NEAR(depth, 0.0003, 1e-12);
  EXPECT_EQ(Drawing(), before);
  doc->SetMode(kModePoints);
  EXPECT_FALSE(Enabled(33094));
}

// The document's side of the scanner, vectoriser and photo commands (the scanner is a stand-in,
// the vectoriser and the photo dialogs are the raster library's own): which picture is used,
// where results go, the busy flag and the undo steps.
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
#include "imagelib/vectorizedlg.h"
#include "objects/image.h"
#include "objects/support.h"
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
  }
  void TearDown() override {
    EditingModifierHeld = savedModifier_;
    g_nDravenmarkMode = 0;
    g_nScannerBusy = 0;
    EditingTest::TearDown();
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
  int Logged(const char* line) {
    const auto& log = EditingState().log;
    return static_cast<int>(std::count(log.begin(), log.end(), line));
  }
  bool (*savedModifier_)() = nullptr;
};

}  // namespace

// "Scan..." asks the scanner for the material's working box and adds the picture it gives, over
// the rectangle the scanner reports, in a new selected group as one undo step. A second scan
// while one runs does nothing, and the button is disabled meanwhile.
TEST_F(ScanTest, ScanAddsThePictureAsOneStep) {
  EditingState().scannedDib = Dib(8, 6);
  EditingState().scannedRect[0] = 0.01;
  EditingState().scannedRect[1] = 0.05;
  EditingState().scannedRect[2] = 0.04;
  EditingState().scannedRect[3] = 0.02;
  bool enabledWhileBusy = true;
  EditingState().whileRunning = [&] {
    enabledWhileBusy = Enabled(33024);
    Command(33024);
  };
  ASSERT_TRUE(Enabled(33024));
  const int steps = Steps();
  Command(33024);
  EXPECT_EQ(Logged("acquire"), 1);
  EXPECT_FALSE(enabledWhileBusy);
  EXPECT_TRUE(Enabled(33024)) << "busy cleared";
  CCube3D box;
  doc->GetTravail()->GetSupport()->GetWorkBox(box);
  EXPECT_EQ(EditingState().askedRect[0], box.GetMin().x);
  EXPECT_EQ(EditingState().askedRect[1], box.GetMax().y);
  EXPECT_EQ(EditingState().askedRect[2], box.GetMax().x);
  EXPECT_EQ(EditingState().askedRect[3], box.GetMin().y);
  ASSERT_EQ(Steps(), steps + 1);
  ASSERT_EQ(LayerCount(), 1);
  auto* picture = dynamic_cast<CImage*>(LayerChild(0)->GetChild(0));
  ASSERT_NE(picture, nullptr);
  double x1, y1, x2, y2, z;
  picture->GetRect(x1, y1, x2, y2, z);
  EXPECT_EQ(x1, 0.01);
  EXPECT_EQ(y1, 0.05);
  EXPECT_EQ(x2, 0.04);
  EXPECT_EQ(y2, 0.02);
  EXPECT_TRUE(doc->GetSelection()->Find(LayerChild(0)));
  Command(57643);
  EXPECT_EQ(LayerCount(), 0);

  // A failed or cancelled acquisition adds nothing.
  EditingState().scannedDib.clear();
  EditingState().whileRunning = nullptr;
  Command(33024);
  EXPECT_EQ(LayerCount(), 0);
  EXPECT_EQ(g_nScannerBusy, 0);
}

// With the image library's own acquisition and SANE's test device as the scanner (a private
// configuration that loads no other backend), the scanned picture arrives in the drawing as a
// picture object of the device's pixels, centred on the material's working box at its own size.
TEST_F(ScanTest, APictureFromTheTestScannerArrivesInTheDrawing) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("qv-docscan-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "dll.conf") << "test\n";
  std::ofstream(dir / "test.conf") << "number_of_devices 1\nmode Gray\ndepth 8\nresolution 50.0\n"
                                      "test-picture \"Solid white\"\ntl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\n";
  setenv("SANE_CONFIG_DIR", dir.c_str(), 1);
  qv::SetRegistryFile((dir / "registry.ini").string());
  EditingState().realScanner = true;

  Command(33024);

  unsetenv("SANE_CONFIG_DIR");
  qv::SetRegistryFile("");
  fs::remove_all(dir);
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
  CCube3D box;
  doc->GetTravail()->GetSupport()->GetWorkBox(box);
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
  Command(32860);
  EXPECT_EQ(Logged("acquire"), 0);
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

  CZone* mixed = AddPicture(0.05, true);
  doc->Select(mixed);
  EditingState().scannedDib = BarDib(true);
  Command(32860);
  EXPECT_EQ(Logged("acquire"), 1) << "a group with a picture and a curve is not used";
  EXPECT_EQ(Steps(), steps + 1) << "the blank scan gives nothing";
  EXPECT_EQ(LayerCount(), 3);

  EditingState().scannedDib.clear();
  Command(32860);
  EXPECT_EQ(Logged("acquire"), 2);
  EXPECT_EQ(Steps(), steps + 1) << "a failed scan stops the command";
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
  EditingState().scannedDib = Dib(8, 4, true);
  EditingState().scannedRect[0] = 0.0, EditingState().scannedRect[1] = 0.02;
  EditingState().scannedRect[2] = 0.04, EditingState().scannedRect[3] = 0.0;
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
  EXPECT_EQ(Logged("acquire"), 1);
  EXPECT_NEAR(shownWidth, 0.04, 1e-9);
  ASSERT_EQ(LayerCount(), 1);
  auto* scanned = dynamic_cast<CImage*>(LayerChild(0)->GetChild(0));
  ASSERT_NE(scanned, nullptr);
  EXPECT_EQ(scanned->GetPixelWidth(), 157) << "0.04 m at the fast step";
  EXPECT_EQ(scanned->GetPixelHeight(), 78);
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
  doc->SetMode(2);
  EXPECT_FALSE(Enabled(33094));
}

// The colour reduction window and its reduction: worked pictures brought down to their colours,
// to a number of colours and at half size when busy; the window's choices by swatch and by
// picture, the fusion of chosen swatches, the settings dialog it opens and what OK hands back.
#include <gtest/gtest.h>

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QSlider>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "drafta/tests/standins/dialogdriving.h"
#include "imagelib/bmp.h"
#include "imagelib/bmppalette.h"
#include "imagelib/colorreduction.h"
#include "imagelib/dialogs/colorreductiondlg.h"
#include "ui/app.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"

namespace {

namespace dd = dialogdriving;
using R = CColorReductionDlg;

constexpr int kRed = 0xC80000, kNearRed = 0xD20A0A, kBlue = 0x0000C8, kGreen = 0x00C800;

// 40 x 40 pixels in four flat quadrants: red and a red close to it at the bottom, blue and green
// at the top.
Bmp32 Quadrants() {
  Bmp32 picture(40, 40, 0.04, 0.04);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      picture.SetPixel(x, y, y < 20 ? (x < 20 ? kRed : kNearRed) : (x < 20 ? kBlue : kGreen));
  return picture;
}

std::vector<int> Sorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Lets the window's posted first reduction run (the driver itself runs from a posted call).
void Settle() {
  QEventLoop loop;
  QTimer::singleShot(0, &loop, &QEventLoop::quit);
  loop.exec();
}

// Sends a left-button press at (x, y) of the window's control, with Shift when asked.
void Press(QWidget* window, int id, QPoint at, bool shift) {
  QWidget* control = dd::Control(window, id);
  ASSERT_NE(control, nullptr) << id;
  QMouseEvent down(QEvent::MouseButtonPress, QPointF(at), control->mapToGlobal(QPointF(at)), Qt::LeftButton,
                   Qt::LeftButton, shift ? Qt::ShiftModifier : Qt::NoModifier);
  QApplication::sendEvent(control, &down);
}

// The middle of colour i's swatch.
QPoint SwatchCentre(QWidget* window, int i, int n) {
  QWidget* control = dd::Control(window, R::IDC_SWATCHES);
  int l = 0, t = 0, r = 0, b = 0;
  SwatchRect(i, n, control->width(), control->height(), l, t, r, b);
  return {(l + r) / 2, (t + b) / 2};
}

}  // namespace

// Reduction of a flat picture: the two close reds merge by the fusion distance into their
// pixel-weighted mean, the far colours stay; asked for two colours, the closest pairs merge
// (the reds, then blue with green); every pixel ends on one of the colours listed.
TEST(ColourReductionRun, FlatPictureToItsColoursAndToACount) {
  struct Case {
    int target;
    std::vector<int> colours;
  };
  const Case cases[] = {
      {0, {0x0000C8, 0x00C800, 0xCD0505}}, {2, {0x006464, 0xCD0505}}, {3, {0x0000C8, 0x00C800, 0xCD0505}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    Bmp32 picture = Quadrants();
    BmpIntArray colours, counts;
    std::vector<int> positions;
    static std::vector<int>* seen;
    seen = &positions;
    ReduceColours(picture, ReductionSettings(), c.target, colours, counts, [](int p) { seen->push_back(p); });
    EXPECT_EQ(Sorted(colours), c.colours);
    int total = 0;
    for (int n : counts) total += n;
    EXPECT_EQ(total, 40 * 40);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x)
        ASSERT_NE(std::find(colours.begin(), colours.end(), picture.GetPixel(x, y)), colours.end()) << x << "," << y;
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.front(), 0);
    EXPECT_EQ(positions.back(), 100);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << "the progress only moves forward";
  }
}

// A picture whose neighbouring pixels differ much (a fine checkerboard) is halved first.
TEST(ColourReductionRun, ABusyPictureComesBackAtHalfSize) {
  Bmp32 picture(30, 20, 0.03, 0.02);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) picture.SetPixel(x, y, (x + y) % 2 ? 0xFFFFFF : 0);
  ASSERT_GT(picture.MeanPairDifference(), 50);
  BmpIntArray colours, counts;
  ReduceColours(picture, ReductionSettings(), 0, colours, counts);
  EXPECT_EQ(picture.GetWidth(), 15);
  EXPECT_EQ(picture.GetHeight(), 10);
}

// A one-pixel line of a colour near red between red and blue is a contour: erased into red when
// "Contour erasing" is ticked, kept when it is not (fusion, antialiasing and noise turned off so
// that only the contour erasing can take it).
TEST(ColourReductionRun, ContourErasingFollowsItsBox) {
  for (const int erasing : {1, 0}) {
    SCOPED_TRACE(erasing);
    Bmp32 picture(30, 30, 0.03, 0.03);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 30; ++x) picture.SetPixel(x, y, x < 15 ? kRed : x == 15 ? 0xD70F0F : kBlue);
    ReductionSettings settings;
    settings.fusionSensitivity = 0;
    settings.antialiasing = 0;
    settings.noise = 0;
    settings.contourErasing = erasing;
    BmpIntArray colours, counts;
    ReduceColours(picture, settings, 0, colours, counts);
    EXPECT_EQ(colours.size(), erasing ? 2u : 3u);
    EXPECT_EQ(picture.GetPixel(15, 10), erasing ? kRed : 0xD70F0F);
  }
}

// "Color fusion" of chosen colours: their pixels take the count-weighted mean; one chosen colour
// changes nothing.
TEST(ColourReductionRun, FusionOfChosenColours) {
  Bmp32 picture = Quadrants();
  BmpIntArray colours, counts;
  picture.CountColors(colours, counts);
  const auto at = [&](int c) {
    return static_cast<int>(std::find(colours.begin(), colours.end(), c) - colours.begin());
  };
  EXPECT_FALSE(FuseChosenColours(picture, colours, counts, {at(kBlue)}));
  EXPECT_EQ(colours.size(), 4u);
  ASSERT_TRUE(FuseChosenColours(picture, colours, counts, {at(kBlue), at(kGreen)}));
  EXPECT_EQ(Sorted(colours), (std::vector<int>{0x006464, kRed, kNearRed}));
  EXPECT_EQ(picture.GetPixel(5, 30), 0x006464);
  EXPECT_EQ(picture.GetPixel(35, 30), 0x006464);
  EXPECT_EQ(picture.GetPixel(5, 5), kRed);
}

// The window reduces once it is up and shows the count; a click in the picture chooses that
// pixel's colour, Shift-click adds one and Shift-click again takes it out; OK hands back the
// indexed picture and the palette indices of the chosen colours.
TEST(ColourReductionWindow, ChoosesByPictureAndSwatchAndHandsBackTheChoice) {
  qv::ui::EnsureApplication();
  const Bmp32 source = Quadrants();
  R dlg(source);
  std::string count;
  const int result = qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    for (const std::string& problem : qv::ui::ScreenFitProblems(w)) ADD_FAILURE() << problem;
    EXPECT_EQ(w->windowTitle(), "Color reduction");
    Settle();
    ASSERT_EQ(dlg.m_reduced, 1);
    count = dd::Text(w, R::IDC_COLOR_COUNT);
    const int n = static_cast<int>(dlg.m_colours.size());
    // The picture's bottom left quadrant is red (row 0 is the bottom one).
    QWidget* picture = dd::Control(w, R::IDC_PICTURE);
    int left = 0, top = 0, width = picture->width(), height = picture->height();
    FitPictureRect(left, top, width, height, 40, 40);
    Press(w, R::IDC_PICTURE, QPoint(left + width / 4, top + height * 3 / 4), false);
    ASSERT_EQ(dlg.m_selection.size(), 1u);
    EXPECT_EQ(dlg.m_colours[dlg.m_selection[0]], 0xCD0505);
    const int other = dlg.m_selection[0] == 0 ? 1 : 0;
    Press(w, R::IDC_SWATCHES, SwatchCentre(w, other, n), true);
    EXPECT_EQ(dlg.m_selection.size(), 2u);
    Press(w, R::IDC_SWATCHES, SwatchCentre(w, other, n), true);
    EXPECT_EQ(dlg.m_selection.size(), 1u) << "Shift-click takes a chosen swatch out";
    dd::Click(w, R::IDC_FUSION);
    EXPECT_EQ(dlg.m_colours.size(), 3u) << "fusion of one colour does nothing";
    Press(w, R::IDC_SWATCHES, SwatchCentre(w, other, n), true);
    dd::Click(w, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(count, "3");
  ASSERT_NE(dlg.m_result, nullptr);
  EXPECT_EQ(dlg.m_result->GetWidth(), 40);
  ASSERT_EQ(dlg.m_chosen.size(), 2u);
  const BmpPalette& palette = dlg.m_result->GetPalette();
  EXPECT_EQ(palette.GetAt(dlg.m_chosen[0]).Pack(), 0xCD0505) << "in the order chosen";
  EXPECT_EQ(dlg.m_result->GetPixel(5, 5), dlg.m_chosen[0]);
}

// "Set colors" takes the count typed (above 255: 256; 0: the threshold fusion, as Reset); two
// chosen swatches merged by "Color fusion"; without a selection OK chooses every colour.
TEST(ColourReductionWindow, SetColorsFusionAndOkWithoutSelection) {
  qv::ui::EnsureApplication();
  const Bmp32 source = Quadrants();
  R dlg(source);
  qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    Settle();
    dd::Type(w, R::IDC_COLOR_COUNT, "2");
    dd::Click(w, R::IDC_SET_COLORS);
    EXPECT_EQ(dlg.m_target, 2);
    EXPECT_EQ(Sorted(dlg.m_colours), (std::vector<int>{0x006464, 0xCD0505}));
    EXPECT_EQ(dd::Text(w, R::IDC_COLOR_COUNT), "2");
    dd::Type(w, R::IDC_COLOR_COUNT, "300");
    dd::Click(w, R::IDC_SET_COLORS);
    EXPECT_EQ(dlg.m_target, 256);
    EXPECT_EQ(dlg.m_colours.size(), 4u) << "restarted from the source: no merge is needed for 256 colours";
    dd::Type(w, R::IDC_COLOR_COUNT, "0");
    dd::Click(w, R::IDC_SET_COLORS);
    EXPECT_EQ(dlg.m_target, 0);
    EXPECT_EQ(dlg.m_colours.size(), 3u);
    const int n = static_cast<int>(dlg.m_colours.size());
    Press(w, R::IDC_SWATCHES, SwatchCentre(w, 0, n), false);
    Press(w, R::IDC_SWATCHES, SwatchCentre(w, 1, n), true);
    dd::Click(w, R::IDC_FUSION);
    EXPECT_EQ(dlg.m_colours.size(), 2u);
    EXPECT_TRUE(dlg.m_selection.empty());
    dd::Click(w, IDOK);
  });
  ASSERT_NE(dlg.m_result, nullptr);
  EXPECT_EQ(dlg.m_chosen, (std::vector<int>{0, 1}));

  // Reset after a fusion starts again from the source.
  R again(source);
  qv::ui::RunModal(again, [&] {
    QWidget* w = again.GetDialog();
    Settle();
    Press(w, R::IDC_SWATCHES, SwatchCentre(w, 0, 3), false);
    Press(w, R::IDC_SWATCHES, SwatchCentre(w, 2, 3), true);
    dd::Click(w, R::IDC_FUSION);
    ASSERT_EQ(again.m_colours.size(), 2u);
    dd::Click(w, R::IDC_RESET);
    EXPECT_EQ(again.m_colours.size(), 3u);
    dd::Click(w, IDCANCEL);
  });
  EXPECT_EQ(again.m_result, nullptr);
}

// OK before any reduction has finished hands back nothing; the settings dialog's OK restarts
// the reduction with the settings chosen.
TEST(ColourReductionWindow, NoReductionNoResultAndParametersRestart) {
  qv::ui::EnsureApplication();
  const Bmp32 source = Quadrants();
  R early(source);
  qv::ui::RunModal(early, [&] { dd::Click(early.GetDialog(), IDOK); });
  EXPECT_EQ(early.m_result, nullptr);
  EXPECT_TRUE(early.m_chosen.empty());

  // A busy picture is reduced at half size, and so is the picture handed back.
  Bmp32 busy(30, 20, 0.03, 0.02);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) busy.SetPixel(x, y, (x + y) % 2 ? 0xFFFFFF : 0);
  R halved(busy);
  qv::ui::RunModal(halved, [&] {
    Settle();
    dd::Click(halved.GetDialog(), IDOK);
  });
  ASSERT_NE(halved.m_result, nullptr);
  EXPECT_EQ(halved.m_result->GetWidth(), 15);
  EXPECT_EQ(halved.m_result->GetHeight(), 10);

  R dlg(source);
  std::optional<dd::Answer> settings;
  qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    Settle();
    ASSERT_EQ(dlg.m_colours.size(), 3u);
    settings.emplace([](QWidget* config) {
      EXPECT_EQ(config->windowTitle(), "Configuration of color reduction");
      if (auto* fusion = qobject_cast<QSlider*>(dd::Control(config, CColorReductionConfigDlg::IDC_FUSION_SENSITIVITY)))
        fusion->setValue(0);
      dd::Click(config, IDOK);
    });
    dd::Click(w, R::IDC_PARAMETERS);
    EXPECT_EQ(dlg.m_settings.fusionSensitivity, 0);
    EXPECT_EQ(dlg.m_colours.size(), 4u) << "no fusion distance: the close reds stay apart";
    dd::Click(w, IDCANCEL);
  });
}

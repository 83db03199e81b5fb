// The rulers: the major step that follows the zoom, the ticks and labels, rulers with a
// degenerate range (they draw nothing and stop), the XOR cursor line, and the guide tool a click
// starts.
#include <gtest/gtest.h>

#include <QtGui/QFontInfo>
#include <QtGui/QPainter>

#include <cmath>
#include <limits>
#include <memory>

#include "document/draftadoc.h"
#include "shell/ruler.h"
#include "text/fontengine.h"
#include "shelltestroot.h"
#include "ui/app.h"
#include "view/d3tod2.h"

namespace {

TEST(RulerTicks, MajorStepFollowsTheSpanOfSixtyPixels) {
  const struct {
    double extent;
    int length;
    double step;
  } cases[] = {
      {100, 600, 10},  {250, 600, 20},  {600, 600, 50}, {-100, 600, 10}, {0.04, 600, 0.005},
      {1e6, 600, 1e5}, {150, 600, 10},  // s = 15, d = 1
      {1000, 600, 100}, {1e-9, 600, 1e-10},
  };
  for (const auto& c : cases) {
    const double step = RulerMajorStep(c.extent, c.length);
    EXPECT_NEAR(step, c.step, c.step * 1e-9) << c.extent;
  }
  // d = 4: s between 10^0.4 and 10^0.5 gives 4 x 10^k.
  EXPECT_DOUBLE_EQ(RulerMajorStep(30, 600), 4.0);
}

TEST(RulerTicks, SixHundredPixelsOverOneHundred) {
  std::vector<RulerTick> ticks;
  double step = 0;
  ComputeRulerTicks(0, 100, 600, 10, ticks, &step);
  EXPECT_EQ(step, 10);
  ASSERT_EQ(ticks.size(), 101u);  // every unit, up to and including the tick at 600
  for (size_t i = 0; i < ticks.size(); ++i) {
    EXPECT_EQ(ticks[i].position, static_cast<int>(i) * 6) << i;
    const RulerTick::Kind kind = i % 10 == 0 ? RulerTick::kMajor : i % 10 == 5 ? RulerTick::kMedium : RulerTick::kShort;
    EXPECT_EQ(ticks[i].kind, kind) << i;
  }
  EXPECT_EQ(RulerLabel(ticks[20].value), "20");
  EXPECT_EQ(ticks.back().position, 600);
}

TEST(RulerTicks, AnOriginBetweenTicksStartsBeforePixelZero) {
  std::vector<RulerTick> ticks;
  ComputeRulerTicks(13, 100, 600, 10, ticks);
  ASSERT_FALSE(ticks.empty());
  EXPECT_EQ(ticks[0].value, 10);
  EXPECT_EQ(ticks[0].position, -18);
  EXPECT_EQ(ticks[0].kind, RulerTick::kMajor);
}

TEST(RulerTicks, ANegativeExtentCountsDownFromTheOrigin) {
  std::vector<RulerTick> ticks;
  ComputeRulerTicks(50, -100, 600, 10, ticks);
  ASSERT_GE(ticks.size(), 3u);
  EXPECT_EQ(ticks[0].value, 50);
  EXPECT_EQ(ticks[0].position, 0);
  EXPECT_DOUBLE_EQ(ticks[1].value, 49);
  EXPECT_EQ(ticks[1].position, 6);
  EXPECT_DOUBLE_EQ(ticks[10].value, 40);
  EXPECT_EQ(ticks[10].kind, RulerTick::kMajor);
}

TEST(RulerTicks, OddSubdivisionsHaveNoMediumTick) {
  std::vector<RulerTick> ticks;
  ComputeRulerTicks(0, 100, 600, 5, ticks);
  for (const RulerTick& t : ticks) EXPECT_NE(t.kind, RulerTick::kMedium);
  EXPECT_EQ(ticks[5].kind, RulerTick::kMajor);
}

TEST(RulerTicks, LabelsAreShortAndZeroNearZero) {
  EXPECT_EQ(RulerLabel(1e-14), "0");
  EXPECT_EQ(RulerLabel(-5e-14), "0");
  EXPECT_EQ(RulerLabel(0.5), "0.5");
  EXPECT_EQ(RulerLabel(1e-5), "1e-05");
  EXPECT_EQ(RulerLabel(1234567), "1.23457e+06");
  // Ticks built from 0.1 steps land on values within 1e-13 of 0 and show "0".
  std::vector<RulerTick> ticks;
  ComputeRulerTicks(-0.3, 1, 600, 10, ticks);
  bool zero = false;
  for (const RulerTick& t : ticks)
    if (t.kind == RulerTick::kMajor && std::fabs(t.value) < 1e-9) zero = RulerLabel(t.value) == "0";
  EXPECT_TRUE(zero);
}

TEST(RulerTicks, DegenerateRangesDrawNothingAndAlwaysStop) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<RulerTick> ticks;
  const struct {
    double origin, extent;
    int length;
  } none[] = {{0, 0, 600}, {0, nan, 600}, {0, inf, 600}, {0, -inf, 600}, {0, 100, 0},
              {0, 100, -5},  {nan, 100, 600}, {inf, 100, 600}};
  for (const auto& c : none) {
    ticks.push_back(RulerTick{1, RulerTick::kMajor, 0});
    ComputeRulerTicks(c.origin, c.extent, c.length, 10, ticks);
    EXPECT_TRUE(ticks.empty()) << c.origin << " " << c.extent << " " << c.length;
  }
  // Values so large that a tenth of a step is below their precision: bounded by the length.
  for (double origin : {1e20, -1e300, 1e300}) {
    ComputeRulerTicks(origin, 100, 600, 10, ticks);
    EXPECT_LE(ticks.size(), 200u) << origin;
  }
}

class RulerWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { qv::ui::EnsureApplication(); }
};

TEST_F(RulerWindowTest, TheCursorLineIsXoredOnceWhereverItMoves) {
  CRuler ruler;
  ruler.SetOrientation(0);
  ruler.resize(300, 20);
  ruler.SetOriginX(0);
  ruler.SetExtentX(50);
  const QImage plain = ruler.Picture().copy();  // cursor at 0
  ruler.MoveCursorLineX(100);
  ruler.MoveCursorLineX(100);
  QImage once = ruler.Picture().copy();
  // The line left column 0 and is at column 100, on the dotted pixels only: y = 17, 15, ..., 5.
  int added = 0, removed = 0;
  for (int y = 0; y < 20; ++y) {
    if (once.pixel(100, y) != plain.pixel(100, y)) ++added;
    if (once.pixel(0, y) != plain.pixel(0, y)) ++removed;
  }
  EXPECT_EQ(added, 7);
  EXPECT_EQ(removed, 7);
  // Moving back restores the first picture exactly.
  ruler.MoveCursorLineX(0);
  EXPECT_EQ(ruler.Picture(), plain);
  // The vertical call does nothing on a horizontal ruler.
  ruler.MoveCursorLineY(40);
  EXPECT_EQ(ruler.Picture(), plain);
}

TEST_F(RulerWindowTest, ADegenerateRulerPaintsItsBackgroundOnly) {
  CRuler ruler;
  ruler.SetOrientation(1);
  ruler.resize(20, 300);
  ruler.SetExtentY(0);
  const QImage& picture = ruler.Picture();
  EXPECT_TRUE(ruler.Ticks().empty());
  int others = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 20; ++x)
      if (picture.pixelColor(x, y) != ruler.GetBackgroundColor()) ++others;
  EXPECT_EQ(others, 7);  // the cursor line at y = 0
}

// The labels are drawn in the face the toolkit gives for "Arial", whether the installed font list
// names its stand-in or the list is empty.
TEST_F(RulerWindowTest, LabelsUseTheFaceOfArial) {
  QFont arial(QStringLiteral("Arial"));
  arial.setPixelSize(10);
  const auto draw = [](const QFont& font, int angle) {
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.translate(60, 60);
    painter.rotate(angle);
    painter.drawText(QRect(0, 0, 100, 20), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("-0.25 1e+06 789"));
    return image;
  };
  for (bool listed : {true, false}) {
    if (listed) ASSERT_GT(FontsInit(), 0);
    const QFont font = RulerLabelFont();
    EXPECT_EQ(font.pixelSize(), 10);
    EXPECT_EQ(QFontInfo(font).family(), QFontInfo(arial).family()) << listed;
    if (!listed) EXPECT_EQ(font.family(), QStringLiteral("Arial"));
    // A listed stand-in is named by its own family: no matching for "Arial" is left to the toolkit.
    int notFound = 0;
    FontFindByName("Arial", &notFound);
    if (listed && !notFound) EXPECT_EQ(font.family(), QFontInfo(arial).family());
    for (int angle : {0, -90}) EXPECT_EQ(draw(font, angle), draw(arial, angle)) << listed << " " << angle;
    FontsExit();
  }
}

TEST(RulerGuides, KindByViewDirectionAndOrientation) {
  const int expected[6][2] = {{-1, -1}, {0, 1}, {2, 1}, {2, 0}, {-1, -1}, {-1, -1}};
  for (int view = 0; view < 6; ++view)
    for (int orientation = 0; orientation < 2; ++orientation)
      EXPECT_EQ(RulerGuideKind(view, orientation), expected[view][orientation]) << view << " " << orientation;
}

TEST(RulerGuides, AClickStartsTheGuideToolOnlyInThePlaneViews) {
  ShellTestRoot installation;
  qv::ui::EnsureApplication();
  CDraftaDoc doc;
  doc.SetMode(kModeObjects);
  CD3toD2 context;
  CViewRuler ruler;
  ruler.SetOrientation(0);
  ruler.Bind(&doc, &context);
  context.SetViewDirection(2);
  ruler.OnLeftButtonDown();
  EXPECT_EQ(doc.GetTool(), 1000);
  EXPECT_EQ(doc.GetToolValue(), 2);
  EXPECT_EQ(doc.GetToolOption(), 0);

  CDraftaDoc other;
  other.SetMode(kModeObjects);
  const int tool = other.GetTool();
  ruler.Bind(&other, &context);
  context.SetViewDirection(4);
  ruler.OnLeftButtonDown();
  EXPECT_EQ(other.GetTool(), tool);
}

}  // namespace

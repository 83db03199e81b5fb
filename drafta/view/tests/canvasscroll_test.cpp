// Scroll-bar thumbs and their inverse, and the rulers that follow the world window.
#include <QtWidgets/QScrollBar>

#include <cmath>

#include "drawcanvastest.h"
#include "geomclasses/boite.h"
#include "objects/travail.h"
#include "shell/ruler.h"
#include "shell/unitvalues.h"
#include "view/canvasscroll.h"

// The drawing spans 0..10 on the axis: widened to -0.5..10.525 (the upper margin is 5 % of the
// widened width). Horizontal bars run min to max, vertical ones max to min.
TEST(CanvasScrollThumb, PositionFromTheWindowCentre) {
  struct Case {
    double centre, low, high;
    int first, second, pos;
  } cases[] = {
      {5.0, 0.0, 10.0, -16000, 16000, -36},   // t = 5.5 / 11.025
      {5.0, 0.0, 10.0, 16000, -16000, 36},    // vertical: the same centre, reversed
      {-0.5, 0.0, 10.0, -16000, 16000, -16000},
      {-0.5, 0.0, 10.0, 16000, -16000, 16000},  // the bottom of the drawing: thumb at the bottom
      {20.0, 0.0, 10.0, -16000, 16000, 43501},  // outside the drawing: beyond the range
      {3.0, 3.0, 3.0, -16000, 16000, 0},       // no extent: the middle
      {3.0, 3.0, 3.0, 0, 100, 50},
      {0.0, -2.0, 2.0, 0, 100, 49},  // widened -2.2 .. 2.22: t = 2.2 / 4.42
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.centre);
    EXPECT_EQ(ScrollThumbPosition(c.centre, c.low, c.high, c.first, c.second), c.pos);
  }
}

TEST(CanvasScrollThumb, TheInverseGivesTheCentreBack) {
  for (int first : {-16000, 16000}) {
    const int second = -first;
    for (double centre : {-0.5, 0.0, 2.5, 5.0, 7.25, 10.0, 10.525}) {
      const int pos = ScrollThumbPosition(centre, 0.0, 10.0, first, second);
      // One thumb step is 11.025 / 32000 of the axis.
      EXPECT_NEAR(ScrollThumbCentre(pos, 0.0, 10.0, first, second), centre, 11.025 / 32000 + 1e-12);
    }
  }
  EXPECT_DOUBLE_EQ(ScrollThumbCentre(-16000, 0.0, 10.0, -16000, 16000), -0.5);
  EXPECT_DOUBLE_EQ(ScrollThumbCentre(16000, 0.0, 10.0, -16000, 16000), 10.525);
  EXPECT_DOUBLE_EQ(ScrollThumbCentre(7, 0.0, 10.0, 5, 5), 10.025 / 2);  // an empty range
}

// The canvas places the thumbs from its world window: centred on the drawing, both thumbs lie
// near the middle; panned to the right edge the horizontal one goes to max, to the top the
// vertical one to min. Dragging a thumb and releasing it centres the window there.
TEST_F(CanvasTest, ThumbsFollowTheWindowAndDragTheWindowBack) {
  // Without a drawing the thumbs stay where they are and dragging them moves nothing.
  QScrollBar* hbar0 = view->GetHScrollBar();
  hbar0->setValue(123);
  Canvas().ZoomTo(0.0, 0.0, 0.3, 0.3);
  EXPECT_EQ(hbar0->value(), 123);
  double w0[4], w1[4];
  Context().GetWorldWindow(w0[0], w0[1], w0[2], w0[3]);
  Canvas().OnHScroll(SB_THUMBPOSITION, UINT(-8000), hbar0);
  Context().GetWorldWindow(w1[0], w1[1], w1[2], w1[3]);
  EXPECT_EQ(w0[0], w1[0]);

  AddDrawing();
  CCube3D box;
  doc->GetTravail()->GetBox(box);
  double x0, y0, x1, y1;
  Context().GetProjectedBox(box, x0, y0, x1, y1);
  ASSERT_LT(x0, x1);
  ASSERT_LT(y0, y1);
  const double w = (x1 - x0) / 4, h = (y1 - y0) / 4;
  QScrollBar* hbar = view->GetHScrollBar();
  QScrollBar* vbar = Canvas().GetVScrollBar();
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  Canvas().ZoomTo(cx - w, cy - h, cx + w, cy + h);
  EXPECT_EQ(hbar->value(), ScrollThumbPosition(cx, x0, x1, hbar->minimum(), hbar->maximum()));
  EXPECT_EQ(vbar->value(), ScrollThumbPosition(cy, y0, y1, vbar->maximum(), vbar->minimum()));
  EXPECT_LT(std::abs(hbar->value()), 400);
  EXPECT_LT(std::abs(vbar->value()), 400);
  Canvas().ZoomTo(x1 - w, y1 - h, x1 + w, y1 + h);
  EXPECT_GT(hbar->value(), 13000);
  EXPECT_LT(vbar->value(), -13000);

  // Drag the horizontal thumb to a quarter: tracking moves only the ruler; the release recentres.
  const int pos = -8000;
  const double c = ScrollThumbCentre(pos, x0, x1, hbar->minimum(), hbar->maximum());
  double before[4];
  Context().GetWorldWindow(before[0], before[1], before[2], before[3]);
  Canvas().OnHScroll(SB_THUMBTRACK, UINT(pos), hbar);
  double during[4];
  Context().GetWorldWindow(during[0], during[1], during[2], during[3]);
  EXPECT_EQ(during[0], before[0]);
  Canvas().OnHScroll(SB_THUMBPOSITION, UINT(pos), hbar);
  double after[4];
  Context().GetWorldWindow(after[0], after[1], after[2], after[3]);
  EXPECT_NEAR((after[0] + after[2]) / 2, c, 1e-12);
  EXPECT_NEAR(after[2] - after[0], before[2] - before[0], 1e-12);
  EXPECT_EQ(after[1], before[1]);
  EXPECT_NEAR(hbar->value(), pos, 1);
  EXPECT_EQ(Canvas().IsDirty(), 1);
  // The same on the vertical bar, whose top is the top of the drawing.
  const int vpos = 4000;
  const double cv = ScrollThumbCentre(vpos, y0, y1, vbar->maximum(), vbar->minimum());
  Canvas().OnVScroll(SB_THUMBPOSITION, UINT(vpos), vbar);
  Context().GetWorldWindow(after[0], after[1], after[2], after[3]);
  EXPECT_NEAR((after[1] + after[3]) / 2, cv, 1e-12);
  EXPECT_LT(cv, (y0 + y1) / 2);  // below the middle
  EXPECT_NEAR(vbar->value(), vpos, 1);
}

// The rulers show the world window in the material's display unit: a tick of value v stands
// where v lies in the window, on the horizontal ruler from the left, on the vertical one from
// the top.
TEST_F(CanvasTest, RulersShowTheWorldWindow) {
  ASSERT_TRUE(view->GetHRuler() && view->GetVRuler());
  Canvas().ZoomTo(0.0, 0.0, 0.2, 0.1);
  double x1, y1, x2, y2;
  Context().GetWorldWindow(x1, y1, x2, y2);
  const double f = UnitFactor(GetCurrentUnit());  // metres per display unit
  ASSERT_GT(f, 0.0);
  CViewRuler* h = view->GetHRuler();
  CViewRuler* v = view->GetVRuler();
  h->Picture();
  v->Picture();
  int majors = 0;
  for (const RulerTick& t : h->Ticks()) {
    if (t.kind != RulerTick::kMajor) continue;
    const double expected = (t.value * f - x1) / (x2 - x1) * ClientW();
    EXPECT_NEAR(t.position, expected, 1.5) << t.value;
    ++majors;
  }
  EXPECT_GE(majors, 2);
  majors = 0;
  for (const RulerTick& t : v->Ticks()) {
    if (t.kind != RulerTick::kMajor) continue;
    const double expected = (y2 - t.value * f) / (y2 - y1) * ClientH();
    EXPECT_NEAR(t.position, expected, 1.5) << t.value;
    ++majors;
  }
  EXPECT_GE(majors, 2);
}

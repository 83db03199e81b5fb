// The command dialogs of one or two values and the typed values of the shape tools, driven as
// their user drives them: what each shows, what it refuses, what it gives back on OK and keeps on
// Cancel, and the commands that open them, from the command to the drawing or the tool.
#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

#include "commands/arcpreview.h"
#include "commands/arrowdlg.h"
#include "commands/booleanoperationdlg.h"
#include "commands/cornerdlg.h"
#include "commands/curveconversiondlg.h"
#include "commands/curvesimplificationdlg.h"
#include "commands/markerdlg.h"
#include "commands/shapedlgs.h"
#include "commands/soliddlgs.h"
#include "commands/stepdlg.h"
#include "dialogdriving.h"
#include "curves/courbe.h"
#include "doctestsupport.h"
#include "document/docgeometry.h"
#include "document/docservices.h"
#include "document/shapecommands.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/paramblock.h"
#include "shell/undostack.h"
#include "shell/unitvalues.h"
#include "ui/app.h"
#include "ui/dialogfit.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"
#include "view/draftaview.h"
#include "win/installroot.h"

namespace {

using namespace dialogdriving;
constexpr double kPi = std::numbers::pi;

// Every dialog runs in millimetres, the tests' display unit, with the message boxes recorded.
class CommandDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application object must exist before a dialog creates its first widget.
    qv::ui::EnsureApplication();
    SetCurrentUnit(0);
    boxes_ = std::make_unique<qv::ui::MessageBoxRecorder>();
  }
  // The recorder is dropped after each test, so the next test counts its messages from a fresh
  // one.
  void TearDown() override { boxes_.reset(); }

  // Runs the dialog with the user's actions; the dialog's answer.
  template <class Dialog>
  int Run(Dialog& dialog, const std::function<void(QWidget*)>& user) {
    int opened = 0;
    int result = 0;
    {
      // The callback runs while DoModal is blocking, so it has to close the dialog itself or the
      // test would never get past that call. The inner scope ends the answering once the dialog
      // has returned.
      Answer answer([&](QWidget* dlg) {
        if (!dlg) return;
        ++opened;
        user(dlg);
      });
      result = dialog.DoModal();
    }
    // Exactly one dialog must have appeared. Without this check a dialog that never opened would
    // skip every expectation inside the callback and still pass.
    EXPECT_EQ(opened, 1);
    return result;
  }
  std::unique_ptr<qv::ui::MessageBoxRecorder> boxes_;
};

// ---- the windows

TEST_F(CommandDialogs, EveryWindowFitsALaptopScreenWithPicturedButtons) {
  // A window is checked only if its template number is listed here, so a new dialog has to be
  // added by hand.
  const unsigned ids[] = {109, 162, 172, 110, 146, 459, 441, 558, 567, 448, 443,
                          444, 445, 446, 451, 463, 428, 266, 483, 516, 455};
  const std::vector<qv::ui::TemplateCheck> checks = qv::ui::CheckAllTemplates();
  for (unsigned id : ids) {
    SCOPED_TRACE(id);
    // The count catches a number that is missing from the checked templates, for which the inner
    // loop would expect nothing at all. A number may occur more than once, and each occurrence is
    // checked.
    int found = 0;
    for (const qv::ui::TemplateCheck& c : checks) {
      if (c.id != id) continue;
      ++found;
      EXPECT_TRUE(c.skipped.empty()) << c.skipped;
      std::string all;
      // The problems are joined so that one failing window reports all of them together.
      for (const std::string& p : c.problems) all += p + "\n";
      EXPECT_TRUE(c.problems.empty()) << all;
    }
    EXPECT_GE(found, 1);
  }
}

// ---- counts and their ranges

TEST_F(CommandDialogs, CountsAreRefusedOutsideTheirRangeAndTheDialogStaysOpen) {
  struct Case {
    const char* what;
    int field;
    const char* typed;
    bool accepted;
    int value;  // what OK gives back
  };
  // The ends of the range are tested from both sides: 2 is refused and 3 taken, 1000 taken and
  // 1001 refused. The marker number has no such lower end, so -7 and 0 pass.
  const Case cases[] = {
      {"polygon", 204, "2", false, 0},      {"polygon", 204, "3", true, 3},    {"polygon", 204, "1000", true, 1000},
      {"polygon", 204, "1001", false, 0},   {"star", 208, "2", false, 0},      {"star", 208, "1000", true, 1000},
      {"star", 208, "abc", false, 0},       {"marker", 330, "-7", true, -7},   {"marker", 330, "0", true, 0},
      // The polygon tool's typed sides keep the command's range.
      {"polygon tool", 205, "0", false, 0}, {"polygon tool", 205, "1000000000", false, 0},
      {"polygon tool", 205, "8", true, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << " " << c.typed);
    // Messages add up over the cases, so each case compares with the count before its own dialog.
    const size_t messages = boxes_->Count();
    bool stayed = false;
    auto user = [&](QWidget* dlg) {
      Type(dlg, c.field, c.typed);
      dialogdriving::Click(dlg, IDOK);
      stayed = Open(dlg);
      // A refused dialog is still running its modal loop. Cancel ends it, and also lets the last
      // check see that the typed value was not kept.
      if (stayed) dialogdriving::Click(dlg, IDCANCEL);
    };
    int value = 0, result = 0;
    if (std::string(c.what) == "polygon") {
      CPolygonDlg d;
      d.m_sides = 5;
      result = Run(d, user);
      value = d.m_sides;
    } else if (std::string(c.what) == "polygon tool") {
      CPolygonParamDlg d;
      d.m_sides = 5;
      d.m_radius = 0.01;
      result = Run(d, user);
      value = d.m_sides;
    } else if (std::string(c.what) == "star") {
      CStarDlg d;
      d.m_vertices = 5;
      result = Run(d, user);
      value = d.m_vertices;
    } else {
      CMarkerDlg d;
      d.m_number = 5;
      result = Run(d, user);
      value = d.m_number;
    }
    EXPECT_EQ(result == IDOK, c.accepted);
    EXPECT_EQ(stayed, !c.accepted);
    // A refusal says why; after it Cancel gives back the value the dialog was given.
    EXPECT_EQ(boxes_->Count() > messages, !c.accepted);
    // Each branch starts its dialog with 5. For a refused \"1001\" the value must therefore be 5
    // again, neither the typed number nor one moved into the range.
    EXPECT_EQ(value, c.accepted ? c.value : 5);
  }
}

TEST_F(CommandDialogs, CancelGivesBackWhatTheDialogWasGivenEvenAfterAFieldWasRead) {
  // Leaving the width field reads every field: Cancel afterwards still changes nothing.
  CRectangleDlg d;
  // The members hold metres while the fields show millimetres, so the width given here is 4 mm.
  d.m_x = 0.001, d.m_width = 0.004, d.m_height = 0.002;
  Run(d, [](QWidget* dlg) {
    TypeMetres(dlg, 1188, 0.5);
    Enter(dlg, 208, "-9mm");
    EXPECT_EQ(Text(dlg, 208), "9.000 mm");
    dialogdriving::Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(d.m_x.GetValue(), 0.001);
  EXPECT_EQ(d.m_width.GetValue(), 0.004);
  // The box edges also stay at their initial 0: working out the box belongs to OK, although a new
  // X of 0.5 m had already been typed.
  EXPECT_EQ(d.m_x0, 0.0);
}

// ---- choices

TEST_F(CommandDialogs, BooleanOperationOpensOnMergeForAValueItDoesNotOffer) {
  struct Case {
    int given;
    int checked;   // the button shown checked, 0 to 3
    int pressed;   // the button pressed before OK, -1 none
    int result;    // the value after OK
  };
  // The position in this list is the operation's value. The button numbers are not consecutive, so
  // the value cannot be had by subtracting the first one.
  const int ids[] = {211, 1383, 1384, 1385};
  // The first case gives 7, expects button 3 to be checked and, with nothing pressed, 3 to come
  // back. The second gives -1, also opens on 3, and returns 0 after the first button is pressed.
  const Case cases[] = {{7, 3, -1, 3}, {-1, 3, 0, 0}, {1, 1, -1, 1}, {0, 0, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    CBooleanOperationDlg d;
    d.m_operation = c.given;
    // It stays -1 if no button is checked, which matches no case, so a dialog that opens without a
    // choice fails.
    int checked = -1;
    const int result = Run(d, [&](QWidget* dlg) {
      for (int i = 0; i < 4; ++i)
        if (Checked(dlg, ids[i])) checked = i;
      if (c.pressed >= 0) dialogdriving::Click(dlg, ids[c.pressed]);
      dialogdriving::Click(dlg, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(checked, c.checked);
    EXPECT_EQ(d.m_operation, c.result);
  }
  // Cancel keeps even a value the dialog does not offer.
  CBooleanOperationDlg d;
  d.m_operation = 7;
  EXPECT_EQ(Run(d, [](QWidget* dlg) { dialogdriving::Click(dlg, IDCANCEL); }), IDCANCEL);
  EXPECT_EQ(d.m_operation, 7);
}

TEST_F(CommandDialogs, AccuracyIsADistanceWhicheverSignItIsTypedWith) {
  const struct {
    const char* typed;
    double accuracy;
  } cases[] = {{"-0.2", 0.0002}, {"0.2", 0.0002}, {"0", 0.0}, {"-1 cm", 0.01}};
  // A number without a unit is read in millimetres, so \"-0.2\" becomes 0.0002 m. A typed unit
  // takes precedence: \"-1 cm\" becomes 0.01 m.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    CCurveSimplificationDlg d;
    // The text is read before anything is typed and shows the dialog's own starting accuracy,
    // 0.0001 m.
    std::string shown;
    EXPECT_EQ(Run(d,
                  [&](QWidget* dlg) {
                    shown = Text(dlg, 1150);
                    Type(dlg, 1150, c.typed);
                    dialogdriving::Click(dlg, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(shown, "0.100 mm");
    EXPECT_NEAR(d.m_accuracy.GetValue(), c.accuracy, 1e-15);
  }
}

// ---- the anchor of the rectangle, ellipse and circle

TEST_F(CommandDialogs, SignedSizeChoosesTheAnchorAndTheAnchorPlacesTheBox) {
  struct Case {
    double width, height;  // as the tool gives them, mm
    int pressed;           // anchor button pressed before OK, 0 none
    int anchor;
    double x0, x1, y0, y1;  // mm, from X = Y = 0
  };
  // Anchors count along the rows from the top left: 0 top-left, 2 top-right, 4 centre, 6
  // bottom-left, 8 bottom-right. Y points up, so a box anchored at its top lies below 0. For 10 x
  // 6 with the bottom-centre anchor 7, x runs from -5 to 5 and y from 0 to 6.
  const Case cases[] = {
      {-20, 10, 0, 8, -20, 0, 0, 10},    // a drag to the left: the start is the bottom-right corner
      {20, -10, 0, 0, 0, 20, -10, 0},    // down: top-left
      {-20, -10, 0, 2, -20, 0, -10, 0},  // left and down: top-right
      {20, 10, 0, 6, 0, 20, 0, 10},      // right and up: bottom-left
      {10, 6, 1220, 4, -5, 5, -3, 3},    // the centre
      {10, 6, 1224, 7, -5, 5, 0, 6},     // bottom-centre, the button listed after bottom-right
      {10, 6, 1223, 8, -10, 0, 0, 6},    // bottom-right
      {10, 6, 1218, 2, -10, 0, -6, 0},   // top-right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " anchor " << c.anchor);
    auto user = [&](QWidget* dlg) {
      // The sign of a size only tells the direction of the drag. The field shows the plain size,
      // so a width of -20 appears as 20 while the anchor carries the direction.
      EXPECT_EQ(Number(dlg, 208), std::fabs(c.width));
      EXPECT_EQ(Number(dlg, 260), std::fabs(c.height));
      if (c.pressed) dialogdriving::Click(dlg, c.pressed);
      dialogdriving::Click(dlg, IDOK);
    };
    CRectangleDlg r;
    // The cases are in millimetres and the dialog in metres, hence the division here and the
    // factor 1000 in the checks.
    r.m_width = c.width / 1000, r.m_height = c.height / 1000;
    ASSERT_EQ(Run(r, user), IDOK);
    EXPECT_EQ(r.m_anchor, c.anchor);
    EXPECT_NEAR(r.m_x0 * 1000, c.x0, 1e-9);
    EXPECT_NEAR(r.m_x1 * 1000, c.x1, 1e-9);
    EXPECT_NEAR(r.m_y0 * 1000, c.y0, 1e-9);
    EXPECT_NEAR(r.m_y1 * 1000, c.y1, 1e-9);
    // The ellipse places its box alike.
    CEllipseDlg e;
    e.m_width = c.width / 1000, e.m_height = c.height / 1000;
    ASSERT_EQ(Run(e, user), IDOK);
    // One edge in x and the opposite one in y are enough here, as the rectangle has already
    // checked all four for the same case.
    EXPECT_NEAR(e.m_x0 * 1000, c.x0, 1e-9);
    EXPECT_NEAR(e.m_y1 * 1000, c.y1, 1e-9);
  }
}

TEST_F(CommandDialogs, CircleShowsItsRadiusAtTheCentreAndMovesTheCentreWithTheAnchor) {
  const struct {
    // The anchor is the point that stays at (0, 0). With the top-left button 1216 the centre lies
    // one radius to the right and one below, at (5, -5); with 1221, the middle of the right side,
    // it lies at (-5, 0).
    int pressed;
    double cx, cy;  // mm, from X = Y = 0 and the radius 5
  } cases[] = {{0, 0, 0}, {1216, 5, -5}, {1223, -5, 5}, {1221, -5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pressed);
    CCircleDlg d;
    // Width and height are the two legs of the drag from the centre, so the radius is their
    // hypotenuse: 3 and 4 mm give 5 mm.
    d.m_width = 0.003, d.m_height = 0.004;
    std::string radius;
    bool centre = false;
    ASSERT_EQ(Run(d,
                  [&](QWidget* dlg) {
                    radius = Text(dlg, 137);
                    centre = Checked(dlg, 1220);
                    if (c.pressed) dialogdriving::Click(dlg, c.pressed);
                    dialogdriving::Click(dlg, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(radius, "5.000 mm");
    EXPECT_TRUE(centre);
    EXPECT_NEAR(d.m_cx * 1000, c.cx, 1e-9);
    EXPECT_NEAR(d.m_cy * 1000, c.cy, 1e-9);
    // The point on the circle lies one radius to the right of the centre, so it has to move along
    // when the anchor moves the centre.
    EXPECT_NEAR(d.m_px * 1000, c.cx + 5, 1e-9);
  }
}

TEST_F(CommandDialogs, RectangleShowsTheRadiusOnlyForRoundedAndChamferedCorners) {
  CRectangleDlg d;
  d.m_width = d.m_height = 0.01;
  d.m_mode = 0;
  Run(d, [](QWidget* dlg) {
    EXPECT_FALSE(Shown(dlg, 203));
    // The corner buttons act at once: the radius field has to appear while the dialog is open,
    // before a value can be typed into it.
    dialogdriving::Click(dlg, 1185);
    EXPECT_TRUE(Shown(dlg, 203));
    EXPECT_TRUE(Enabled(dlg, 203));
    TypeMetres(dlg, 203, 0.002);
    dialogdriving::Click(dlg, IDOK);
  });
  EXPECT_EQ(d.m_mode, 2);
  EXPECT_EQ(d.m_radius.GetValue(), 0.002);
  // A rectangle for a text frame asks for no corners at all.
  CRectangleDlg frame;
  frame.m_hideCornerTypes = 1;
  Run(frame, [](QWidget* dlg) {
    EXPECT_FALSE(Shown(dlg, 1183));
    EXPECT_FALSE(Shown(dlg, 1185));
    dialogdriving::Click(dlg, IDCANCEL);
  });
}

// ---- star, arrow, arc, box and double line

TEST_F(CommandDialogs, StarShowsTheDirectionOfAVertex) {
  const struct {
    int vertices;
    double stored;  // radians
    double shown;   // degrees
  } cases[] = {{6, 0, 120}, {5, 0, 90}, {4, kPi / 4, 180}, {3, -kPi / 2, 0}};
  // The shown angle is the stored one plus an offset that depends on the number of vertices: 120
  // degrees for 6, 90 for 5 and 3, 135 for 4. With 4 vertices a stored 45 degrees is therefore
  // shown as 180.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vertices);
    CStarParamDlg d;
    d.m_points = c.vertices;
    d.m_angle = c.stored;
    double shown = -1;
    ASSERT_EQ(Run(d,
                  [&](QWidget* dlg) {
                    shown = Number(dlg, 139);
                    dialogdriving::Click(dlg, IDOK);
                  }),
              IDOK);
    EXPECT_NEAR(shown, c.shown, 1e-3);
    EXPECT_NEAR(d.m_angle.GetValue(), c.stored, 1e-12) << "OK without a change keeps the angle";
  }
  // Typed: 120 degrees for 6 vertices is the stored angle 0, 150 is 30 degrees more.
  CStarParamDlg d;
  d.m_points = 6;
  Run(d, [](QWidget* dlg) {
    TypeDegrees(dlg, 139, 150);
    dialogdriving::Click(dlg, IDOK);
  });
  EXPECT_NEAR(d.m_angle.GetValue(), kPi / 6, 1e-12);
}

TEST_F(CommandDialogs, ArrowMeasuresStayConsistentWhenAFieldIsLeft) {
  // Widths and lengths are corrected differently. A width on the wrong side is moved to keep a
  // ratio of 1.1: a tail of 12 against a head of 10 becomes 9.09, a head of 3 against a tail of 4
  // becomes 4.4. A length that does not fit goes back to its former value.
  struct Case {
    const char* what;
    int kind;
    int field;
    const char* typed;
    int checked;        // the field whose value is checked
    double expected;    // mm
  };
  // The arrow given: total 50, head length 10, barb 12, head width 10, tail width 4 (mm).
  const Case cases[] = {
      {"tail wider than the head", 0, 262, "12mm", 262, 10 / 1.1},
      {"tail narrower", 0, 262, "6mm", 262, 6},
      {"head narrower than the tail", 0, 263, "3mm", 263, 4 * 1.1},
      {"barb past the tip", 0, 1179, "60mm", 1179, 12},
      {"head longer than the arrow", 0, 1174, "51mm", 1174, 10},
      {"arrow shorter than its head", 0, 1172, "11mm", 1172, 50},
      {"arrow as long as its barbs", 0, 1172, "12mm", 1172, 12},
      {"orthogonal: barbs follow the head", 1, 1174, "20mm", 1179, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CArrowDlg d;
    // In the terms of the cases, m_neckLength is the barb and m_shaftWidth the tail. The barb of
    // 12 exceeds the head length of 10, so it sets the shortest total: 11 mm is put back to 50,
    // while 12 mm is accepted.
    d.m_length = 0.05, d.m_headLength = 0.01, d.m_neckLength = 0.012, d.m_headWidth = 0.01, d.m_shaftWidth = 0.004;
    d.m_kind = c.kind;
    double value = -1;
    ASSERT_EQ(Run(d,
                  [&](QWidget* dlg) {
                    Enter(dlg, c.field, c.typed);
                    // The value is read before OK, because the correction has to show as soon as
                    // the field is left.
                    value = Number(dlg, c.checked);
                    dialogdriving::Click(dlg, IDOK);
                  }),
              IDOK);
    EXPECT_NEAR(value, c.expected, 1e-3);
  }
  // Each type shows its own measures.
  CArrowDlg d;
  Run(d, [](QWidget* dlg) {
    EXPECT_TRUE(Shown(dlg, 262));
    EXPECT_TRUE(Shown(dlg, 1179));
    // The second type hides the barb, which the case above shows to follow the head there. The
    // third type also hides the tail width.
    dialogdriving::Click(dlg, 1176);
    EXPECT_TRUE(Shown(dlg, 262));
    EXPECT_FALSE(Shown(dlg, 1179));
    dialogdriving::Click(dlg, 1177);
    EXPECT_FALSE(Shown(dlg, 262));
    dialogdriving::Click(dlg, IDOK);
  });
  EXPECT_EQ(d.m_kind, 2);
}

TEST_F(CommandDialogs, ArcAnglesComeBackWithinOneTurnAndARadiusIsNeeded) {
  const struct {
    double start, end;  // typed, degrees
    double savedStart, savedEnd;
  } cases[] = {{370, -10, 10, 350}, {720, 0, 0, 0}, {-360, 359.5, 0, 359.5}, {90, 450, 90, 90}};
  // Each angle is brought into the range from 0 up to but not including 360 on its own: 370
  // becomes 10, -10 becomes 350, -360 becomes 0. A typed 90 to 450 therefore comes back as two
  // equal angles.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " " << c.end);
    CArcTwoPointsDlg d;
    d.m_radius = 0.01;
    ASSERT_EQ(Run(d,
                  [&](QWidget* dlg) {
                    TypeDegrees(dlg, 1191, c.start);
                    TypeDegrees(dlg, 1192, c.end);
                    dialogdriving::Click(dlg, IDOK);
                  }),
              IDOK);
    EXPECT_NEAR(d.m_angle1.GetValue() * 180 / kPi, c.savedStart, 1e-9);
    EXPECT_NEAR(d.m_angle2.GetValue() * 180 / kPi, c.savedEnd, 1e-9);
  }
  // No radius: the dialog stays open on the radius field; a negative one is taken by its size.
  CArcTwoPointsDlg d;
  // The radius is left at its initial value here, and the refusal of the first OK shows that this
  // value does not count as a radius.
  Run(d, [](QWidget* dlg) {
    dialogdriving::Click(dlg, IDOK);
    EXPECT_TRUE(Open(dlg));
    EXPECT_EQ(dlg->focusWidget(), Control(dlg, 137));
    Enter(dlg, 137, "-4mm");
    EXPECT_EQ(Text(dlg, 137), "4.000 mm");
    dialogdriving::Click(dlg, IDOK);
  });
  EXPECT_NEAR(d.m_radius.GetValue(), 0.004, 1e-15);
}

TEST_F(CommandDialogs, ArcPreviewTellsAFullCircleAndItsTurn) {
  const struct {
    double start, end;
    bool clockwise;
    int fullCircle, mode, colour;
  } cases[] = {
      {0, kPi / 2, false, 0, 1, ArcPreview::kArcColour},
      {1, 1 + 2 * kPi, false, 1, 1, ArcPreview::kCounterClockwiseColour},
      {3, 3, true, 2, 2, ArcPreview::kClockwiseColour},
      {0, kPi, true, 0, 2, ArcPreview::kArcColour},
  };
  // Both ways of giving a full circle are covered: angles one turn apart and equal angles.
  // fullCircle is then 1 counter-clockwise or 2 clockwise, and an ordinary arc gives 0 whichever
  // way it runs. The mode gives the direction in either case.
  for (const auto& c : cases) {
    ArcPreview p;
    p.Fill(c.start, c.end, c.clockwise);
    EXPECT_EQ(p.fullCircle, c.fullCircle);
    EXPECT_EQ(p.mode, c.mode);
    EXPECT_EQ(p.colour, c.colour);
  }
  // The dialog draws it and follows "ClockWise".
  CArcTwoPointsDlg d;
  d.m_radius = 0.01;
  // Equal angles make the preview a full circle, so ticking the direction box must change the
  // state from 1 to 2 and the colour with it. The test reads both from properties of the preview
  // widget instead of from drawn pixels.
  d.m_angle1 = d.m_angle2 = 1.0;
  Run(d, [](QWidget* dlg) {
    QWidget* preview = Control(dlg, 1293);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->property("qvArcFullCircle").toInt(), 1);
    dialogdriving::Click(dlg, 1172);
    EXPECT_EQ(preview->property("qvArcFullCircle").toInt(), 2);
    EXPECT_EQ(preview->property("qvArcColour").toInt(), ArcPreview::kClockwiseColour);
    dialogdriving::Click(dlg, IDOK);
  });
  EXPECT_EQ(d.m_clockwise, 1);
}

TEST_F(CommandDialogs, BoxRefusesAFlatSizeAndFocusesTheFirstOne) {
  const struct {
    double width, height, depth;
    int focused;  // 0: accepted
  } cases[] = {{0, 0, 1, 132}, {1, 0, 0, 135}, {1, 1, 0, 138}, {1, 2, 3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << c.height << c.depth);
    CBoxDlg d;
    d.m_extentX = c.width / 1000, d.m_height = c.height / 1000, d.m_extentY = c.depth / 1000;
    bool open = false;
    QWidget* focus = nullptr;
    QWidget* expected = nullptr;
    const int result = Run(d, [&](QWidget* dlg) {
      dialogdriving::Click(dlg, IDOK);
      open = Open(dlg);
      focus = dlg->focusWidget();
      // Both pointers are taken while the window is open. After Run they are only compared as
      // addresses, since the widgets may no longer exist.
      expected = c.focused ? Control(dlg, c.focused) : nullptr;
      if (open) dialogdriving::Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(result == IDOK, c.focused == 0);
    if (c.focused) EXPECT_EQ(focus, expected);
  }
  // A size typed negative is taken by its size when the field is left.
  CBoxDlg d;
  d.m_extentX = d.m_extentY = d.m_height = 0.001;
  Run(d, [](QWidget* dlg) {
    Enter(dlg, 138, "-7mm");
    dialogdriving::Click(dlg, IDOK);
  });
  EXPECT_NEAR(d.m_extentY.GetValue(), 0.007, 1e-15);
}

TEST_F(CommandDialogs, DoubleLineKeepsItsSidesAwayFromThePath) {
  const struct {
    double before;  // mm
    const char* typed;
    const char* shown;
  } cases[] = {{3, "-1mm", "3.000 mm"}, {3, "0", "3.000 mm"}, {0, "-1mm", "1.000 mm"}, {3, "2mm", "2.000 mm"}};
  // A zero or negative entry gives way to the distance the side had before: 3 mm stays after
  // \"-1mm\" and after \"0\". Only when there was none, as in the third case, is the entry taken
  // by its size, so \"-1mm\" is shown as 1 mm.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    CLineDlg d;
    d.m_simple = 0;
    d.m_length1 = c.before / 1000;
    d.m_length2 = 0.003;
    std::string shown;
    Run(d, [&](QWidget* dlg) {
      Enter(dlg, 1180, c.typed);
      shown = Text(dlg, 1180);
      dialogdriving::Click(dlg, IDOK);
    });
    EXPECT_EQ(shown, c.shown);
  }
  // A simple line has no sides to set.
  CLineDlg d;
  d.m_simple = 1;
  Run(d, [](QWidget* dlg) {
    EXPECT_TRUE(Checked(dlg, 1178));
    EXPECT_FALSE(Enabled(dlg, 1180));
    EXPECT_FALSE(Enabled(dlg, 1184));
    // Pressing the other line type enables the side fields at once, without reopening the dialog.
    dialogdriving::Click(dlg, 1179);
    EXPECT_TRUE(Enabled(dlg, 1180));
    dialogdriving::Click(dlg, IDOK);
  });
  EXPECT_EQ(d.m_simple, 0);
}

TEST_F(CommandDialogs, BilinearCornersComeBackAsTyped) {
  CBilinearDlg d;
  // Corner 1 is the bottom-right and corner 2 the top-left one, as the edits and the checks at the
  // end show. Corners 0 and 3 get three different coordinates each, so a field wired to the wrong
  // one would show.
  d.m_corners[0] = CVect3D(0.001, 0.002, 0.003);
  d.m_corners[3] = CVect3D(0.01, 0.02, 0);
  Run(d, [](QWidget* dlg) {
    EXPECT_EQ(Text(dlg, 1321), "1.000 mm");
    EXPECT_EQ(Text(dlg, 1152), "3.000 mm");
    EXPECT_EQ(Text(dlg, 1157), "20.000 mm");
    TypeMetres(dlg, 1159, 0.05);  // bottom-right x
    Enter(dlg, 1155, "1cm");  // top-left z, shown again in millimetres
    EXPECT_EQ(Text(dlg, 1155), "10.000 mm");
    dialogdriving::Click(dlg, IDOK);
  });
  EXPECT_EQ(d.m_corners[0], CVect3D(0.001, 0.002, 0.003));
  EXPECT_EQ(d.m_corners[1].x, 0.05);
  EXPECT_NEAR(d.m_corners[2].z, 0.01, 1e-15);
}

// ---- the step dialog

TEST_F(CommandDialogs, StepDialogShowsTheProgressAndKeepsACancel) {
  EXPECT_EQ(StepDlgProgress(0, 1, 2), 0) << "no dialog: nothing to stop";
  OpenStepDlg();
  // OpenStepDlg returns while its window stays up, so the dialog is found through Qt's active
  // modal widget and driven directly, without Run.
  QWidget* step = QApplication::activeModalWidget();
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(Text(step, 1179), "Step : ");
  EXPECT_EQ(StepDlgProgress(0, 3, 10), 0);
  EXPECT_EQ(Text(step, 1214), "3/10");
  dialogdriving::Click(step, IDCANCEL);
  EXPECT_TRUE(Open(step)) << "the tool closes it once the computation has stopped";
  // The cancel is kept: every later report answers with a stop, not just the first, so a
  // computation that looks only now and then still notices it. The display goes on counting
  // meanwhile.
  for (int i = 4; i <= 6; ++i) EXPECT_NE(StepDlgProgress(0, i, 10), 0);
  EXPECT_EQ(Text(step, 1214), "6/10");
  CloseStepDlg();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // A new one starts afresh.
  OpenStepDlg();
  // The cancel of the previous dialog must not carry over, or the next computation would stop at
  // its first report.
  EXPECT_EQ(StepDlgProgress(0, 1, 1), 0);
  CloseStepDlg();
  CloseStepDlg();  // nothing open: nothing happens
}

// ---- through the commands

int g_keys = 0;
// The key hook and the document services take plain functions, which cannot capture the fixture.
// They read these globals instead, and SetUp and TearDown fill and clear them.
int HeldKeys() { return g_keys; }
CCalque* g_layer = nullptr;
CView* g_view = nullptr;
CView* ActiveView() { return g_view; }
CCalque* CurrentLayer(CView*) { return g_layer; }
int LayerEditable(CView*) { return 1; }

class CommandsWithDialogs : public CommandDialogs {
 protected:
  void SetUp() override {
    CommandDialogs::SetUp();
    qv::SetInstallRoot(QV_TEST_ROOT);
    qv::ui::EnsureModuleStrings("DRAFTA");  // the names of the undo steps
    // The settings are global to the process. The whole block is saved before it is reset to its
    // defaults, and TearDown puts it back, so one test's values cannot reach the next.
    saved_.SetImage(g_ParameterBlock.Image());
    g_ParameterBlock.SetDefaults();
    doc = std::make_unique<TestDoc>();
    doc->AddView(&view);
    g_view = &view;
    DocServices().activeView = ActiveView;
    // The layer is handed to the document's tree. The raw pointers to it are valid only as long as
    // the document, which is why g_layer is cleared in TearDown.
    layer = new CCalque;
    doc->GetTravail()->AddChild(layer);
    g_layer = layer;
    DocServices().getCurrentLayer = CurrentLayer;
    DocServices().isCurrentLayerEditable = LayerEditable;
    doc->SetCurrentLayer(layer);
    doc->SetMode(kModeObjects);
    doc->GetUndoStack()->SetUndoLevel(20);
    g_keys = 0;
    SetCommandKeyStateHook(HeldKeys);
  }
  void TearDown() override {
    SetCommandKeyStateHook(nullptr);
    // The view is a member and outlives the document, so it is detached first. The document is
    // then destroyed while the services still answer, and only afterwards are they cleared.
    doc->RemoveView(&view);
    doc.reset();
    g_view = nullptr;
    DocServices().activeView = nullptr;
    DocServices().getCurrentLayer = nullptr;
    DocServices().isCurrentLayerEditable = nullptr;
    g_layer = nullptr;
    g_ParameterBlock.SetImage(saved_.Image());
    qv::SetInstallRoot("");
    CommandDialogs::TearDown();
  }
  // Runs the command; the user answers the dialog it opens, if any. The number of dialogs.
  int Command(UINT id, const std::function<void(QWidget*)>& user) {
    // Unlike in Run, the count is returned and not checked, because a command that opens no dialog
    // is a valid result for several tests.
    int opened = 0;
    Answer answer([&](QWidget* dlg) {
      if (!dlg) return;
      ++opened;
      user(dlg);
    });
    doc->OnCmdMsg(id, nullptr);
    return opened;
  }
  static std::function<void(QWidget*)> TypeThen(int field, const char* text, int button) {
    // The lambda runs after TypeThen has returned, so it captures by value. The text is still only
    // a pointer, so the argument has to outlive the command, as the string literals passed here
    // do.
    return [=](QWidget* dlg) {
      Type(dlg, field, text);
      dialogdriving::Click(dlg, button);
      // If the button was OK and the entry was refused, the dialog is cancelled, so the command
      // behind it sees a Cancel and must leave its tool and setting alone.
      if (Open(dlg)) dialogdriving::Click(dlg, IDCANCEL);
    };
  }
  CDraftaView view;
  std::unique_ptr<TestDoc> doc;
  CCalque* layer = nullptr;
  ParameterBlock saved_;
};

// The curves of a group: a closed rectangle 4 x 2 mm centred on (2, 1) mm.
CZone* RectangleGroup() {
  // The path returns to its start before it is closed, and its box runs from 0 to 4 mm and from 0
  // to 2 mm. The group owns the curve; the caller has to add the group to a layer.
  auto* c = new CCourbe;
  const double m = 0.001;
  c->MoveTo(CVect3D(0, 0, 0));
  c->LineTo(CVect3D(4 * m, 0, 0), 0);
  c->LineTo(CVect3D(4 * m, 2 * m, 0), 0);
  c->LineTo(CVect3D(0, 2 * m, 0), 0);
  c->LineTo(CVect3D(0, 0, 0), 0);
  c->ClosePath();
  c->UpdateBox();
  auto* group = new CZone;
  group->AddChild(c);
  group->UpdateBox();
  return group;
}

TEST_F(CommandsWithDialogs, ShapeCommandsHandTheTypedValuesToTheirToolsAndRememberThem) {
  using namespace shapecommands;
  struct Case {
    UINT command;
    int field;
    const char* typed;
    int button;
    int tool;         // the tool afterwards
    double value;     // its first value
    size_t offset;    // the value remembered
    double remembered;
  };
  const int standard = doc->GetDefaultTool();
  const Case cases[] = {
      {32856, 204, "7", IDOK, 53, 7, kPolygonSidesOffset, 7},
      {32856, 204, "2", IDOK, standard, 0, kPolygonSidesOffset, 3},  // refused, then cancelled
      {32856, 204, "9", IDCANCEL, standard, 0, kPolygonSidesOffset, 3},
      {32865, 208, "1000", IDOK, 54, 1000, kStarPointsOffset, 1000},
      {32853, 137, "1.5", IDOK, 51, 0.0015, kCornerRadiusOffset, 0.0015},
      {32853, 137, "x", IDOK, standard, 0, kCornerRadiusOffset, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.command << " " << c.typed);
    // Each case starts from the defaults, so the 3 expected after a refused or cancelled polygon
    // is the default number of sides and not a leftover of the 7 from the first case.
    g_ParameterBlock.SetDefaults();
    doc->SetTool(standard);
    // The tool value is cleared so that the 0 expected after a Cancel shows that the command did
    // not write one.
    doc->SetToolValue(0);
    EXPECT_EQ(Command(c.command, TypeThen(c.field, c.typed, c.button)), 1);
    EXPECT_EQ(doc->GetTool(), c.tool);
    EXPECT_NEAR(doc->GetToolValue(), c.value, 1e-12);
    // The radius is kept as a double and the counts as integers. Each has to be read back by its
    // own type, since the block is addressed by offsets alone.
    if (c.offset == kCornerRadiusOffset)
      EXPECT_NEAR(g_ParameterBlock.GetDouble(c.offset), c.remembered, 1e-12);
    else
      EXPECT_EQ(g_ParameterBlock.GetInt(c.offset), c.remembered);
  }
  // The command of the current tool turns it off without asking.
  doc->SetTool(53);
  EXPECT_EQ(Command(32856, TypeThen(204, "5", IDOK)), 0);
  EXPECT_EQ(doc->GetTool(), standard);
}

TEST_F(CommandsWithDialogs, RememberedValuesSurviveARestart) {
  using namespace shapecommands;
  EXPECT_EQ(Command(32856, TypeThen(204, "11", IDOK)), 1);
  doc->SetTool(doc->GetDefaultTool());
  EXPECT_EQ(Command(32853, TypeThen(137, "2.5", IDOK)), 1);
  QTemporaryDir dir;
  const std::string file = dir.filePath("ZOV.DAT").toStdString();
  ASSERT_TRUE(WriteParameterBlock(file.c_str()));
  // The next run starts from the defaults and reads the file.
  g_ParameterBlock.SetDefaults();
  ASSERT_TRUE(ReadParameterBlock(file.c_str()));
  // The corner command has left its own tool current. Giving that command again would only turn
  // the tool off and open no dialog, so the default tool is set first.
  doc->SetTool(doc->GetDefaultTool());
  std::string sides, radius;
  Command(32856, [&](QWidget* dlg) {
    sides = Text(dlg, 204);
    dialogdriving::Click(dlg, IDCANCEL);
  });
  Command(32853, [&](QWidget* dlg) {
    radius = Text(dlg, 137);
    dialogdriving::Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(sides, "11");
  EXPECT_EQ(radius, "2.500 mm");
}

TEST_F(CommandsWithDialogs, MarkerNumberAndConversionChoiceAreRememberedInTheSettings) {
  using namespace shapecommands;
  // The marker asks only with Shift or Ctrl held.
  g_keys = kKeyControl;
  EXPECT_EQ(Command(33012, TypeThen(330, "4", IDOK)), 1);
  g_keys = 0;
  // With no key held no dialog opens, so the 9 is never typed and the 4 from the first call stays
  // in use.
  EXPECT_EQ(Command(33012, TypeThen(330, "9", IDOK)), 0);
  EXPECT_EQ(doc->GetToolValue(), 4);
  CZone* group = RectangleGroup();
  layer->AddChild(group);
  doc->Select(group);
  Command(32981, [](QWidget* dlg) {
    dialogdriving::Click(dlg, 1189);
    dialogdriving::Click(dlg, IDOK);
  });
  EXPECT_EQ(g_ParameterBlock.GetInt(kMarkerNumberOffset), 4);
  EXPECT_EQ(g_ParameterBlock.GetInt(kCurveConversionOffset), 1);

  // A choice the dialog does not offer, from a damaged settings file, opens on the circle.
  g_ParameterBlock.SetInt(kCurveConversionOffset, 9);
  // The conversion has replaced the group, so the earlier pointer no longer names an object in the
  // drawing. The new shape is taken as the last child of the layer.
  doc->Select(layer->GetChild(layer->GetChildCount() - 1));
  bool circle = false;
  Command(32981, [&](QWidget* dlg) {
    circle = Checked(dlg, 1188);
    dialogdriving::Click(dlg, IDCANCEL);
  });
  EXPECT_TRUE(circle);
  EXPECT_EQ(g_ParameterBlock.GetInt(kCurveConversionOffset), 9) << "Cancel leaves it";
}

TEST_F(CommandsWithDialogs, ConversionOfCurvesMakesTheChosenShapeInOneStep) {
  struct Case {
    int button;
    const char* undo;
    double halfWidth, halfHeight;  // of the shape's box, mm
  };
  // The rectangle has half sides 2 and 1. The circle goes through its corners, so the radius is
  // the square root of 4 + 1. The ellipse keeps the proportions and also meets the corners, which
  // takes a factor of the square root of 2 on each half side: 1/2 + 1/2 = 1.
  const Case cases[] = {
      {1188, ": Conversion in circle", std::sqrt(5.0), std::sqrt(5.0)},
      {1189, ": Conversion in ellipse", 2 * std::sqrt(2.0), std::sqrt(2.0)},
      {1190, ": Conversion in rectangle", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.undo);
    CZone* group = RectangleGroup();
    layer->AddChild(group);
    doc->Select(group);
    const int steps = doc->GetUndoStack()->GetStepCount();
    EXPECT_EQ(Command(32981,
                      [&](QWidget* dlg) {
                        dialogdriving::Click(dlg, c.button);
                        dialogdriving::Click(dlg, IDOK);
                      }),
              1);
    // One more step, not several, means that a single undo takes back both the new shape and the
    // removal of the curves.
    ASSERT_EQ(doc->GetUndoStack()->GetStepCount(), steps + 1);
    CString undo;
    doc->GetUndoStack()->GetUndoText(undo);
    EXPECT_STREQ(static_cast<const char*>(undo), c.undo);
    CObDrafta* made = layer->GetChild(layer->GetChildCount() - 1);
    ASSERT_NE(made, group);
    made->UpdateBox();
    CCube3D box;
    made->GetBox(box);
    // The centre stays at (2, 1) mm, so the box is checked around it. For the circle x runs from
    // about -0.236 to 4.236 mm.
    EXPECT_NEAR(box.GetMin().x * 1000, 2 - c.halfWidth, 1e-3);
    EXPECT_NEAR(box.GetMax().x * 1000, 2 + c.halfWidth, 1e-3);
    EXPECT_NEAR(box.GetMin().y * 1000, 1 - c.halfHeight, 1e-3);
    EXPECT_NEAR(box.GetMax().y * 1000, 1 + c.halfHeight, 1e-3);
    doc->Select(nullptr);
  }
  // Cancel changes nothing; the dialog shows the last choice.
  CZone* group = RectangleGroup();
  layer->AddChild(group);
  doc->Select(group);
  const int steps = doc->GetUndoStack()->GetStepCount();
  bool rectangle = false;
  Command(32981, [&](QWidget* dlg) {
    // The last case of the loop chose the rectangle, so that button must be checked. The circle is
    // then pressed before Cancel, to show that a changed choice has no effect either.
    rectangle = Checked(dlg, 1190);
    dialogdriving::Click(dlg, 1188);
    dialogdriving::Click(dlg, IDCANCEL);
  });
  EXPECT_TRUE(rectangle);
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), steps);
  // The group itself must still be the last child: an equal step count alone would not show a
  // replacement made outside the undo steps.
  EXPECT_EQ(layer->GetChild(layer->GetChildCount() - 1), group);
  // A selection holding an image is left alone, without a dialog.
  group->AddChild(new CImage);
  EXPECT_EQ(Command(32981, [](QWidget* dlg) { dialogdriving::Click(dlg, IDOK); }), 0);
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), steps);
}

}  // namespace

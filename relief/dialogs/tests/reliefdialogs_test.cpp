// The relief, surface and primitive dialogs driven as their user drives them: what each shows on
// opening, what its field rules do when a field is left or a button clicked, what OK gives back
// and what Cancel keeps.
#include <gtest/gtest.h>

#include <QtWidgets/QLabel>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "commands/soliddlgs.h"
#include "dialogdriving.h"
#include "relief/dialogs/bracingdlg.h"
#include "relief/dialogs/combinationdlgs.h"
#include "relief/dialogs/createreliefdlg.h"
#include "relief/dialogs/extendsurfacedlg.h"
#include "relief/dialogs/filterdlgs.h"
#include "relief/dialogs/revolutionsurfacedlg.h"
#include "relief/dialogs/surfaceapproximationdlg.h"
#include "relief/dialogs/volumicprojectiondlg.h"
#include "relief/dialogs/zalignmentdlgs.h"
#include "relief/object/vbitmap.h"
#include "shell/unitvalues.h"
#include "ui/app.h"
#include "ui/dialogfit.h"
#include "ui/msgbox.h"

namespace {

using namespace dialogdriving;
constexpr double kPi = std::numbers::pi;
// Multiplying by this turns degrees into radians and dividing turns radians back: 180 * kDeg is
// kPi. The dialogs hold their angles in radians, while the tables below are written in degrees.
constexpr double kDeg = kPi / 180;

// Every dialog runs in millimetres, with the message boxes recorded.
class ReliefDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application object has to exist before a test builds a widget, so this comes first. The
    // unit is set again for each test, so bare numbers typed below, such as "-5", are read as
    // millimetres.
    qv::ui::EnsureApplication();
    SetCurrentUnit(0);
    // gtest builds a new fixture for each test, so the recorder starts with no boxes counted.
    // Tests that loop over several cases clear it themselves.
    boxes = std::make_unique<qv::ui::MessageBoxRecorder>();
  }
  void TearDown() override { boxes.reset(); }

  // Runs the dialog with the user's actions and checks that it fits the screen with a picture
  // and a tooltip on every button (saved as a picture when QV_DIALOG_PICTURES names a folder);
  // the dialog's answer.
  template <class Dialog>
  int Run(Dialog& dialog, const std::function<void(QWidget*)>& user) {
    // Counts the windows handed to the callback. It is checked after the dialog has closed, so a
    // dialog that never appeared fails the test instead of passing with its inner expectations
    // unrun.
    int opened = 0;
    int result = 0;
    {
      // The answer has to be in place before DoModal, which does not return until the dialog
      // closes. The user's actions therefore run inside that call, and they must end by closing
      // the dialog.
      Answer answer([&](QWidget* dlg) {
        // Without a window there is nothing to drive. Returning here leaves the count at 0, and
        // the check at the end of Run reports it.
        if (!dlg) return;
        ++opened;
        EXPECT_TRUE(qv::ui::ScreenFitProblems(dlg).empty());
        qv::ui::SaveWindowPicture(dlg, dlg->windowTitle().toUtf8().constData());
        user(dlg);
      });
      result = dialog.DoModal();
    }
    EXPECT_EQ(opened, 1);
    return result;
  }
  std::unique_ptr<qv::ui::MessageBoxRecorder> boxes;
};

// Which picture a picture control shows.
int PictureOf(QWidget* dlg, int id) {
  // A control that is missing and a control without the property both give 0, since an invalid
  // QVariant converts to 0. A comparison with a real picture number then fails instead of
  // crashing.
  QWidget* w = Control(dlg, id);
  return w ? w->property("qvPictureId").toInt() : 0;
}

// ---- filter and section mode

TEST_F(ReliefDialogs, PassesOfTheSmoothingRunFromOneToAThousand) {
  const struct {
    const char* typed;
    bool accepted;
  } cases[] = {{"0", false}, {"1", true}, {"1000", true}, {"1001", false}, {"two", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // The recorder lives as long as the test, so without this the box from a refused "0" would
    // still be counted for the accepted "1".
    boxes->Clear();
    CMeanFilterDlg mean;
    mean.m_passes = 1;
    bool stillOpen = false;
    const int result = Run(mean, [&](QWidget* dlg) {
      Type(dlg, CMeanFilterDlg::IDC_PASSES, c.typed);
      Click(dlg, IDOK);
      // Noted inside the callback, because the window can be asked about only while the dialog
      // runs. After a refusal the Cancel that follows is what lets DoModal return.
      stillOpen = Open(dlg);
      if (stillOpen) Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(stillOpen, !c.accepted);
    EXPECT_EQ(boxes->Count(), c.accepted ? 0u : 1u);
    EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
    // A refused entry must leave the 1 set above. The conversion is made for accepted texts alone,
    // so "two" does not reach atoi.
    EXPECT_EQ(mean.m_passes, c.accepted ? static_cast<UINT>(std::atoi(c.typed)) : 1u);
  }
}

TEST_F(ReliefDialogs, ConvolutionAndSectionModeOpenOnTheCallersChoice) {
  CConvolutionDlg convolution;
  convolution.m_passes = 1;
  // The number stands for a position in the group of radio buttons: 0 is the button that carries
  // the group's own id, and the last button, clicked below, comes back as 11.
  convolution.m_filter = 0;
  EXPECT_EQ(Run(convolution,
                [](QWidget* dlg) {
                  EXPECT_TRUE(Checked(dlg, CConvolutionDlg::IDC_FILTER));  // "Arithmetic mean"
                  EXPECT_EQ(Text(dlg, CConvolutionDlg::IDC_PASSES), "1");
                  Click(dlg, 604);  // "Gradient northwest", the last of the template
                  Type(dlg, CConvolutionDlg::IDC_PASSES, "3");
                  Click(dlg, IDOK);
                }),
            IDOK);
  // Filter and pass count both come back from the one OK. The count was typed without leaving its
  // field, so OK itself has to read it.
  EXPECT_EQ(convolution.m_filter, 11);
  EXPECT_EQ(convolution.m_passes, 3u);

  CSectionCombinationDlg section;
  section.m_mode = 0;
  EXPECT_EQ(Run(section,
                [](QWidget* dlg) {
                  EXPECT_TRUE(Checked(dlg, CSectionCombinationDlg::IDC_MODE));  // "Replace"
                  Click(dlg, 632);                                              // "Max"
                  Click(dlg, IDOK);
                }),
            IDOK);
  EXPECT_EQ(section.m_mode, 3);
  // Cancel keeps the mode given.
  Run(section, [](QWidget* dlg) {
    // A different button from the one confirmed is clicked before Cancel. If the choice were
    // written at the click instead of at OK, the mode would no longer be 3.
    Click(dlg, 634);
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(section.m_mode, 3);
}

// ---- Z alignment, die and stamp

TEST_F(ReliefDialogs, ZAlignmentShiftMovesTheChosenLevelToTheTarget) {
  const struct {
    int reference;
    int button;
    // Measured upwards from the bottom of the selection, not from zero. In the last row 0.001
    // above the bottom at 0.002 is level 0.003, and moving that to 0.005 gives a shift of 0.002.
    double zValue;  // typed for "Z", metres
    double moveTo;
    // Target minus chosen level. With the selection from 0.002 to 0.010 the middle is 0.006, so a
    // target of 0.005 shifts by -0.001. The first two rows confirm a target of 0, below the
    // selection, and expect it to be used as typed.
    double shift;
  } cases[] = {
      {CZAlignmentDlg::kBottom, CZAlignmentDlg::IDC_BOTTOM, 0, 0, -0.002},
      {CZAlignmentDlg::kTop, CZAlignmentDlg::IDC_TOP, 0, 0, -0.010},
      {CZAlignmentDlg::kMiddle, CZAlignmentDlg::IDC_MIDDLE, 0, 0.005, 0.005 - 0.006},
      {CZAlignmentDlg::kZ, CZAlignmentDlg::IDC_Z, 0.001, 0.005, 0.005 - (0.002 + 0.001)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference);
    CZAlignmentDlg dlg;
    dlg.m_zmin = 0.002;
    dlg.m_zmax = 0.010;
    dlg.m_reference = CZAlignmentDlg::kBottom;
    ASSERT_EQ(Run(dlg,
                  [&](QWidget* w) {
                    // The levels are shown relative to the bottom: the top is 0.010 - 0.002 =
                    // 0.008, the middle is half of that and the bottom is 0.
                    EXPECT_NEAR(Length(w, CZAlignmentDlg::IDC_TOP_VALUE), 0.008, 1e-9);
                    EXPECT_NEAR(Length(w, CZAlignmentDlg::IDC_MIDDLE_VALUE), 0.004, 1e-9);
                    EXPECT_NEAR(Length(w, CZAlignmentDlg::IDC_BOTTOM_VALUE), 0, 1e-12);
                    // The free level opens at two thirds of the height, 0.008 * 2 / 3 =
                    // 0.005333... metres. That has no finite decimal form, so the tolerance is
                    // wider than for the other levels.
                    EXPECT_NEAR(Length(w, CZAlignmentDlg::IDC_Z_VALUE), 0.016 / 3, 1e-6);
                    EXPECT_EQ(PictureOf(w, CZAlignmentDlg::IDC_PICTURE), 985);  // "Bottom"
                    Click(w, c.button);
                    // The value is typed after the click on the Z button. The other three
                    // references take their level from the selection, so their rows leave this
                    // field alone.
                    if (c.reference == CZAlignmentDlg::kZ) TypeMetres(w, CZAlignmentDlg::IDC_Z_VALUE, c.zValue);
                    TypeMetres(w, CZAlignmentDlg::IDC_MOVE_TO, c.moveTo);
                    Click(w, IDOK);
                  }),
              IDOK);
    EXPECT_NEAR(dlg.m_shift, c.shift, 1e-12);
    EXPECT_EQ(dlg.m_reference, c.reference);
  }
}

TEST_F(ReliefDialogs, ZAlignmentKeepsTheTargetWithinTheSelectionAndShowsTheReference) {
  CZAlignmentDlg dlg;
  dlg.m_zmin = 0.002;
  dlg.m_zmax = 0.010;
  dlg.m_reference = CZAlignmentDlg::kBottom;
  Run(dlg, [](QWidget* w) {
    // Half a metre lies far above the selection, and -1 further down lies far below it. Once a
    // field is left, the target comes back as the nearer end: 0.010 for the first and 0.002 for
    // the second.
    TypeMetres(w, CZAlignmentDlg::IDC_MOVE_TO, 0.5);
    Leave(w, CZAlignmentDlg::IDC_Z_VALUE);
    EXPECT_NEAR(Length(w, CZAlignmentDlg::IDC_MOVE_TO), 0.010, 1e-9);
    TypeMetres(w, CZAlignmentDlg::IDC_MOVE_TO, -1);
    Leave(w, CZAlignmentDlg::IDC_Z_VALUE);
    EXPECT_NEAR(Length(w, CZAlignmentDlg::IDC_MOVE_TO), 0.002, 1e-9);
    // Pairs of button and expected picture. Bottom stands third, after two other choices, so its
    // picture has to be set again by the click and cannot be the one from opening.
    const int pictures[4][2] = {{CZAlignmentDlg::IDC_TOP, 438}, {CZAlignmentDlg::IDC_MIDDLE, 986},
                                {CZAlignmentDlg::IDC_BOTTOM, 985}, {CZAlignmentDlg::IDC_Z, 987}};
    for (const auto& p : pictures) {
      Click(w, p[0]);
      EXPECT_EQ(PictureOf(w, CZAlignmentDlg::IDC_PICTURE), p[1]);
    }
    Click(w, IDCANCEL);
  });
  EXPECT_EQ(dlg.m_reference, CZAlignmentDlg::kBottom);  // Cancel keeps it
}

TEST_F(ReliefDialogs, DieAndStampShowTheOffsetsAndPictureOfTheOperation) {
  CDieStampDlg dlg;
  // Both offsets are given, although one field is visible at the start. The hidden one must keep
  // its value until its operation is chosen.
  dlg.m_dieOffset = 0.0005;
  dlg.m_stampOffset = 0.0005;
  ASSERT_EQ(Run(dlg,
                [](QWidget* w) {
                  EXPECT_EQ(PictureOf(w, CDieStampDlg::IDC_PICTURE), 919);
                  EXPECT_TRUE(Shown(w, CDieStampDlg::IDC_DIE_OFFSET));
                  EXPECT_FALSE(Shown(w, CDieStampDlg::IDC_STAMP_OFFSET));
                  // The minus sign is dropped when the field is left, so the offset becomes 0.3
                  // mm. The previous 0.5 mm is not put back.
                  Enter(w, CDieStampDlg::IDC_DIE_OFFSET, "-0.3 mm");
                  EXPECT_NEAR(Length(w, CDieStampDlg::IDC_DIE_OFFSET), 0.0003, 1e-12);
                  Click(w, CDieStampDlg::IDC_STAMP);
                  EXPECT_FALSE(Shown(w, CDieStampDlg::IDC_DIE_OFFSET));
                  // The field of the other operation is disabled as well as hidden, so both states
                  // have to change together when the operation changes.
                  EXPECT_FALSE(Enabled(w, CDieStampDlg::IDC_DIE_OFFSET));
                  EXPECT_TRUE(Shown(w, CDieStampDlg::IDC_STAMP_OFFSET));
                  EXPECT_EQ(PictureOf(w, CDieStampDlg::IDC_PICTURE), 923);
                  // Die and stamp together need both offsets, so both fields are visible again.
                  // The picture depends on the clip box too, which is why the box is switched
                  // before the picture is checked.
                  Click(w, CDieStampDlg::IDC_BOTH);
                  Click(w, CDieStampDlg::IDC_CLIP);  // off
                  EXPECT_EQ(PictureOf(w, CDieStampDlg::IDC_PICTURE), 423);
                  EXPECT_TRUE(Shown(w, CDieStampDlg::IDC_DIE_OFFSET));
                  EXPECT_TRUE(Shown(w, CDieStampDlg::IDC_STAMP_OFFSET));
                  // Confirmed with Enter, without leaving the field.
                  Type(w, CDieStampDlg::IDC_STAMP_OFFSET, "-0.2 mm");
                  Click(w, IDOK);
                }),
            IDOK);
  EXPECT_EQ(dlg.m_operation, CDieStampDlg::kDieAndStamp);
  EXPECT_EQ(dlg.m_clip, 0);
  // The die offset was typed before its field was hidden and shown again, so this also checks that
  // changing the operation keeps what was entered.
  EXPECT_NEAR(dlg.m_dieOffset, 0.0003, 1e-12);
  EXPECT_NEAR(dlg.m_stampOffset, 0.0002, 1e-12);
}

// ---- surface commands

TEST_F(ReliefDialogs, RevolutionSpansPresetTheAnglesAndOkBringsThemIntoOneTurn) {
  CRevolutionSurfaceDlg dlg;
  // Span 1 is the second button, 1324, whose preset is 180 to 0. The angles given are -90 and 90
  // instead, which tells remembered angles apart from angles the preset would have filled in.
  dlg.m_span = 1;
  dlg.m_start = -kPi / 2;
  dlg.m_end = kPi / 2;
  // At start-up: "180 To 0 deg." with both fields disabled, showing the remembered angles.
  Run(dlg, [](QWidget* w) {
    EXPECT_TRUE(Checked(w, 1324));
    EXPECT_FALSE(Enabled(w, CRevolutionSurfaceDlg::IDC_START));
    EXPECT_FALSE(Enabled(w, CRevolutionSurfaceDlg::IDC_END));
    EXPECT_NEAR(Angle(w, CRevolutionSurfaceDlg::IDC_START), -kPi / 2, 1e-9);
    EXPECT_NEAR(Angle(w, CRevolutionSurfaceDlg::IDC_END), kPi / 2, 1e-9);
    Click(w, IDCANCEL);
  });
  const struct {
    int button;
    double start, end;  // degrees
  } presets[] = {{211, 0, 180}, {1324, 180, 0}, {1325, 90, -90}, {1326, -90, 90}, {595, 0, 360}};
  // One dialog object goes through all the presets, so each run opens on the result of the one
  // before, as in repeated use of the command.
  for (const auto& p : presets) {
    SCOPED_TRACE(p.button);
    Run(dlg, [&](QWidget* w) {
      Click(w, p.button);
      // While the dialog is open the preset's angles are shown as they are, negative ones
      // included. Bringing them into one turn is left to OK.
      EXPECT_NEAR(Angle(w, CRevolutionSurfaceDlg::IDC_START), p.start * kDeg, 1e-9);
      EXPECT_NEAR(Angle(w, CRevolutionSurfaceDlg::IDC_END), p.end * kDeg, 1e-9);
      EXPECT_FALSE(Enabled(w, CRevolutionSurfaceDlg::IDC_START));
      Click(w, IDOK);
    });
    // A negative angle gains one turn, so -90 comes back as 270. The start may then be greater
    // than the end: the preset from -90 to 90 gives 270 and 90.
    EXPECT_NEAR(dlg.m_start, p.start < 0 ? p.start * kDeg + 2 * kPi : p.start * kDeg, 1e-9);
    EXPECT_NEAR(dlg.m_end, p.end < 0 ? p.end * kDeg + 2 * kPi : p.end * kDeg, 1e-9);
  }
  // The last preset clicked was 595, the fifth button, so the index counted from 0 is 4.
  EXPECT_EQ(dlg.m_span, 4);
  // Compared exactly, because a plain remainder would turn 360 into 0 and make the revolution
  // empty.
  EXPECT_EQ(dlg.m_end, 2 * kPi);  // a whole turn stays a whole turn
  // A partial revolution keeps the angles typed, brought into one turn.
  Run(dlg, [](QWidget* w) {
    Click(w, 594);
    EXPECT_TRUE(Enabled(w, CRevolutionSurfaceDlg::IDC_START));
    EXPECT_TRUE(Enabled(w, CRevolutionSurfaceDlg::IDC_END));
    Enter(w, CRevolutionSurfaceDlg::IDC_START, "400");
    Type(w, CRevolutionSurfaceDlg::IDC_END, "-30");  // confirmed with Enter
    Click(w, IDOK);
  });
  EXPECT_EQ(dlg.m_span, 5);
  // 400 loses one turn and gives 40, while -30 gains one and gives 330.
  EXPECT_NEAR(dlg.m_start, 40 * kDeg, 1e-9);
  EXPECT_NEAR(dlg.m_end, 330 * kDeg, 1e-9);
  // A huge angle costs no more than a small one.
  Run(dlg, [](QWidget* w) {
    // The run before ended on the typed angles, so the field opens enabled and can be typed into
    // without clicking a button.
    Type(w, CRevolutionSurfaceDlg::IDC_START, "1e15");
    Click(w, IDOK);
  });
  // The range is all that is checked. A double near 1e15 has too few digits left after the point
  // for its exact remainder to be worth comparing.
  EXPECT_GE(dlg.m_start, 0.0);
  EXPECT_LE(dlg.m_start, 2 * kPi);
}

TEST_F(ReliefDialogs, SegmentationLengthsFollowTheBoxInTheBracingOnly) {
  CBracingDlg bracing;
  bracing.m_maxChordError = 0.00005;
  bracing.m_maxLength = 0.0001;
  bracing.m_markerAccuracy = 0.0001;
  // The box opens ticked, so the click in the callback unticks it and the length fields go from
  // enabled to disabled.
  bracing.m_segment = 1;
  bracing.m_direction = 1;
  ASSERT_EQ(Run(bracing,
                [](QWidget* w) {
                  EXPECT_TRUE(Enabled(w, CBracingDlg::IDC_LENGTH_MAX));
                  EXPECT_TRUE(Checked(w, CBracingDlg::IDC_ISO_WU));
                  Click(w, CBracingDlg::IDC_SEGMENT);
                  EXPECT_FALSE(Enabled(w, CBracingDlg::IDC_LENGTH_MAX));
                  EXPECT_FALSE(Enabled(w, CBracingDlg::IDC_CHORD_ERROR));
                  // The marker accuracy does not depend on the segmentation box and stays open to
                  // editing when the two length fields close.
                  EXPECT_TRUE(Enabled(w, CBracingDlg::IDC_ACCURACY));
                  Click(w, CBracingDlg::IDC_ISO_UW);
                  Click(w, IDOK);
                }),
            IDOK);
  EXPECT_EQ(bracing.m_segment, 0);
  EXPECT_EQ(bracing.m_direction, 0);

  CVolumicProjectionDlg projection;
  projection.m_segment = 1;
  Run(projection, [](QWidget* w) {
    Click(w, CVolumicProjectionDlg::IDC_SEGMENT);
    // Here the box is unticked as well, yet the lengths stay enabled. Sharing the enabling rule of
    // the bracing dialog would break this one.
    EXPECT_TRUE(Enabled(w, CVolumicProjectionDlg::IDC_LENGTH_MAX));
    EXPECT_TRUE(Enabled(w, CVolumicProjectionDlg::IDC_CHORD_ERROR));
    Click(w, IDOK);
  });
  EXPECT_EQ(projection.m_segment, 0);
}

TEST_F(ReliefDialogs, ApproximationFieldsFollowTheMethod) {
  CSurfaceApproximationDlg dlg;
  // Method 7 and the bound 0.5 are not used as given: the dialog opens on the error bound method
  // with 0.001. The point counts 10 and 20 are kept.
  dlg.SetValues(7, 0.5, 10, 20);
  Run(dlg, [](QWidget* w) {
    EXPECT_TRUE(Checked(w, CSurfaceApproximationDlg::IDC_ERROR_BOUND_METHOD));
    EXPECT_NEAR(Length(w, CSurfaceApproximationDlg::IDC_ERROR_BOUND), 0.001, 1e-12);
    EXPECT_TRUE(Enabled(w, CSurfaceApproximationDlg::IDC_ERROR_BOUND));
    EXPECT_FALSE(Enabled(w, CSurfaceApproximationDlg::IDC_POINTS_U));
    Click(w, CSurfaceApproximationDlg::IDC_POINTS_METHOD);
    // The two methods exclude each other: choosing the point counts closes the bound and opens
    // both counts.
    EXPECT_FALSE(Enabled(w, CSurfaceApproximationDlg::IDC_ERROR_BOUND));
    EXPECT_TRUE(Enabled(w, CSurfaceApproximationDlg::IDC_POINTS_V));
    Type(w, CSurfaceApproximationDlg::IDC_POINTS_U, "12");
    Click(w, IDOK);
  });
  // Started at values that differ from the expected ones, so the checks fail if GetValues leaves
  // an argument unwritten.
  int method = -1;
  double bound = 0;
  dlg.GetValues(method, bound);
  EXPECT_EQ(method, 1);
  // The bound is still the 0.001 that replaced 0.5 on opening, although the method is now the
  // other one.
  EXPECT_EQ(bound, 0.001);
  EXPECT_EQ(dlg.m_pointsU, 12);
  EXPECT_EQ(dlg.m_pointsV, 20);
}

TEST_F(ReliefDialogs, ExtendSurfaceShowsTheDistanceInTheDisplayUnit) {
  CExtendSurfaceDlg dlg;
  // The arguments are distance, direction and edge. Zeros open on U and the start edge, and the
  // clicks below turn both into 1.
  dlg.SetValues(0, 0, 0);
  ASSERT_EQ(Run(dlg,
                [](QWidget* w) {
                  EXPECT_EQ(Length(w, CExtendSurfaceDlg::IDC_DISTANCE), 0.0);
                  EXPECT_NE(Text(w, CExtendSurfaceDlg::IDC_DISTANCE).find("mm"), std::string::npos);
                  EXPECT_TRUE(Checked(w, CExtendSurfaceDlg::IDC_U));
                  EXPECT_TRUE(Checked(w, CExtendSurfaceDlg::IDC_START_EDGE));
                  // A unit typed with the number is honoured, but the field is rewritten in the
                  // display unit: one inch is 25.4 mm, or 0.0254 metres.
                  Enter(w, CExtendSurfaceDlg::IDC_DISTANCE, "1 in");
                  EXPECT_NE(Text(w, CExtendSurfaceDlg::IDC_DISTANCE).find("mm"), std::string::npos);
                  EXPECT_NEAR(Metres(w, CExtendSurfaceDlg::IDC_DISTANCE), 0.0254, 1e-9);
                  Click(w, CExtendSurfaceDlg::IDC_V);
                  Click(w, CExtendSurfaceDlg::IDC_END_EDGE);
                  Click(w, IDOK);
                }),
            IDOK);
  double distance = 0;
  int direction = -1, edge = -1;
  dlg.GetValues(distance, direction, edge);
  EXPECT_NEAR(distance, 0.0254, 1e-12);
  EXPECT_EQ(direction, 1);
  EXPECT_EQ(edge, 1);
}

// ---- 3D primitives

TEST_F(ReliefDialogs, PrimitivePresetsSetTheAnglesAndTheLastFreesThem) {
  CConeDlg cone;
  // The last argument is the preset: 3 is the fourth button, 1373, with typed angles. That is why
  // the angle fields open enabled.
  cone.SetValues(CVect3D(0, 0, 0), CVect3D(0.01, 0, 0), 0.01, 0.005, 0.3, 0.6, 3);
  Run(cone, [](QWidget* w) {
    EXPECT_TRUE(Enabled(w, CConeDlg::IDC_START));
    Click(w, 1372);  // the whole turn
    EXPECT_NEAR(Angle(w, CConeDlg::IDC_START), 0, 1e-12);
    EXPECT_NEAR(Angle(w, CConeDlg::IDC_END), 2 * kPi, 1e-9);
    EXPECT_FALSE(Enabled(w, CConeDlg::IDC_START));
    EXPECT_FALSE(Enabled(w, CConeDlg::IDC_END));
    Click(w, 1373);  // typed angles: enabled, values kept
    EXPECT_TRUE(Enabled(w, CConeDlg::IDC_START));
    EXPECT_TRUE(Enabled(w, CConeDlg::IDC_END));
    // Freeing the angles keeps the whole turn just set. It does not bring back the 0.6 the dialog
    // was opened with.
    EXPECT_NEAR(Angle(w, CConeDlg::IDC_END), 2 * kPi, 1e-9);
    Click(w, IDCANCEL);
  });
  EXPECT_EQ(cone.m_start, 0.3);  // Cancel: as given
  EXPECT_EQ(cone.m_mode, 3);

  // No preset chosen: the angle fields stay disabled with their values.
  CToreDlg tore;
  // The -1 at the end matches no button, so the dialog has to cope with an index outside the
  // group.
  tore.SetValues(CVect3D(0, 0, 0), 0.01, 0.001, 0.5, 1.0, 2.0, -1);
  Run(tore, [](QWidget* w) {
    EXPECT_FALSE(Enabled(w, CToreDlg::IDC_REVOLUTION));
    // A thousandth of a degree is about 1.7e-5 radians, so rounding to it can be off by half of
    // that, 8.7e-6. The tolerance of 1e-5 just covers this.
    EXPECT_NEAR(Angle(w, CToreDlg::IDC_START), 0.5, 1e-5);  // shown to the thousandth of a degree
    Click(w, 1369);  // the whole turn
    EXPECT_NEAR(Angle(w, CToreDlg::IDC_REVOLUTION), 2 * kPi, 1e-9);
    Click(w, IDOK);
  });
  EXPECT_EQ(tore.m_mode, 2);
  // The exact comparison demands the full value of 2 * kPi, not one read back from a rounded
  // display.
  EXPECT_EQ(tore.m_end, 2 * kPi);

  // The sphere's buttons in their tab order: 211, 1362, 1364, 1363.
  CSphereDlg sphere;
  sphere.SetValues(CVect3D(0, 0, 0), 0.01, 0, kPi, 2 * kPi, 0);
  Run(sphere, [](QWidget* w) {
    Click(w, 1362);
    EXPECT_NEAR(Angle(w, CSphereDlg::IDC_START), kPi / 2, 1e-9);
    EXPECT_NEAR(Angle(w, CSphereDlg::IDC_END), kPi, 1e-9);
    Click(w, 1364);  // the whole sphere shows 360, which OK limits to 180
    EXPECT_NEAR(Angle(w, CSphereDlg::IDC_END), 2 * kPi, 1e-9);
    Click(w, IDOK);
  });
  // The mode follows the tab order, not the numeric order of the ids: 1364 is the third button and
  // gives 2.
  EXPECT_EQ(sphere.m_mode, 2);
  EXPECT_EQ(sphere.m_end, kPi);
}

TEST_F(ReliefDialogs, PrimitiveOkPutsTheAnglesInOrder) {
  // Degrees typed with the angles freed (the fourth preset); degrees given back.
  const struct {
    const char* kind;
    // The cone, cylinder and tore may cross zero, so their start is brought into one turn and the
    // end is placed above it. For 300 to 60 the end becomes 60 + 360 = 420, for -90 to 30 the
    // result is 270 to 390, and 10 to 370 stays a whole turn.
    double start, end, startAfter, endAfter;
  } cases[] = {
      {"cone", 300, 60, 300, 420},       {"cylinder", 10, 370, 10, 10 + 360},  {"tore", -90, 30, 270, 390},
      {"sphere", 200, 90, 0, 90},        {"sphere", 10, 270, 10, 180},         {"sphere", 120, 30, 30, 120},
      {"ellipsoid", -30, 100, 0, 100},   {"ellipsoid", 720, 100, 0, 100},
  };
  // The sphere and ellipsoid rows keep both angles between 0 and 180. A start outside that range,
  // such as 200, -30 or 720, becomes 0, and an end of 270 becomes 180. Two angles in range but in
  // the wrong order are swapped: 120 to 30 gives 30 to 120.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.start) + " " + std::to_string(c.end));
    // The five dialogs share the ids 1316 and 1151 for the start and end fields, so one lambda
    // serves them all. The button that frees the angles differs and is passed in. It is clicked
    // first because the presets keep these fields disabled.
    auto type = [&](QWidget* w, int freeButton) {
      Click(w, freeButton);
      TypeDegrees(w, 1316, c.start);
      TypeDegrees(w, 1151, c.end);
      Click(w, IDOK);
    };
    double start = 0, end = 0;
    // Copied into a string so that the comparisons below compare the text and not the addresses of
    // two literals.
    const std::string kind = c.kind;
    if (kind == "cone") {
      CConeDlg d;
      ASSERT_EQ(Run(d, [&](QWidget* w) { type(w, 1373); }), IDOK);
      start = d.m_start, end = d.m_end;
    } else if (kind == "cylinder") {
      CCylinderDlg d;
      ASSERT_EQ(Run(d, [&](QWidget* w) { type(w, 1367); }), IDOK);
      start = d.m_start, end = d.m_end;
    } else if (kind == "tore") {
      CToreDlg d;
      ASSERT_EQ(Run(d, [&](QWidget* w) { type(w, 1370); }), IDOK);
      start = d.m_start, end = d.m_end;
    } else if (kind == "sphere") {
      CSphereDlg d;
      ASSERT_EQ(Run(d, [&](QWidget* w) { type(w, 1363); }), IDOK);
      start = d.m_start, end = d.m_end;
    } else {
      CEllipsoidDlg d;
      ASSERT_EQ(Run(d, [&](QWidget* w) { type(w, 214); }), IDOK);
      start = d.m_start, end = d.m_end;
    }
    // The results are in radians, so they are divided back into degrees to compare with the table.
    EXPECT_NEAR(start / kDeg, c.startAfter, 1e-9);
    EXPECT_NEAR(end / kDeg, c.endAfter, 1e-9);
  }
}

TEST_F(ReliefDialogs, PrimitiveRadiiAreMadeNonNegative) {
  CConeDlg cone;
  Run(cone, [](QWidget* w) {
    // Typed without a unit, the number counts as millimetres, so 5 mm is 0.005 metres. The sign
    // goes as soon as the field is left, before OK.
    Enter(w, CConeDlg::IDC_RADIUS1, "-5");
    EXPECT_NEAR(Metres(w, CConeDlg::IDC_RADIUS1), 0.005, 1e-12);
    Enter(w, CConeDlg::IDC_RADIUS2, "-2");
    EXPECT_NEAR(Metres(w, CConeDlg::IDC_RADIUS2), 0.002, 1e-12);
    Click(w, IDOK);
  });
  EXPECT_NEAR(cone.m_radius2, 0.002, 1e-12);
  // The sphere's radius as well, also when confirmed with Enter without leaving it.
  CSphereDlg sphere;
  Run(sphere, [](QWidget* w) {
    Enter(w, CSphereDlg::IDC_RADIUS, "-5");
    EXPECT_NEAR(Metres(w, CSphereDlg::IDC_RADIUS), 0.005, 1e-12);
    // This value is typed but its field is not left, so the sign has to be dropped by OK itself.
    Type(w, CSphereDlg::IDC_RADIUS, "-7");
    Click(w, IDOK);
  });
  EXPECT_NEAR(sphere.m_radius, 0.007, 1e-12);
  CEllipsoidDlg ellipsoid;
  Run(ellipsoid, [](QWidget* w) {
    Enter(w, CEllipsoidDlg::IDC_B, "-3");
    Click(w, IDOK);
  });
  EXPECT_NEAR(ellipsoid.m_b, 0.003, 1e-12);
}

TEST_F(ReliefDialogs, CylinderValuesGiveTheSecondCentreTheFirstCentresHeight) {
  CCylinderDlg dlg;
  // The two heights differ on purpose, 0.003 and 0.9, to show which one wins.
  dlg.SetValues(CVect3D(0.01, 0.02, 0.003), CVect3D(0.05, 0.02, 0.9), 0.004, 0, kPi, 0);
  ASSERT_EQ(Run(dlg,
                [](QWidget* w) {
                  EXPECT_NEAR(Length(w, CCylinderDlg::IDC_X2), 0.05, 1e-9);
                  Click(w, IDOK);
                }),
            IDOK);
  CVect3D centre, second;
  // The starting -1 differs from the expected start and preset, both 0, so the checks notice an
  // argument that GetValues does not write.
  double radius = 0, start = -1, end = -1;
  int preset = -1;
  dlg.GetValues(centre, second, radius, start, end, preset);
  // Compared exactly, since the height is taken over from the first centre and not computed.
  EXPECT_EQ(second.z, centre.z);
  EXPECT_NEAR(centre.z, 0.003, 1e-12);
  EXPECT_NEAR(second.x, 0.05, 1e-12);
  EXPECT_NEAR(radius, 0.004, 1e-12);
  // The angles were not touched, so they must come back exactly as given, without any rounding
  // from being displayed.
  EXPECT_EQ(start, 0.0);
  EXPECT_EQ(end, kPi);
  EXPECT_EQ(preset, 0);
}

// ---- relief creation

TEST_F(ReliefDialogs, CreationCountsFollowTheResolutionAndEachOther) {
  CCreateReliefDlg dlg;
  dlg.m_width = 0.05;
  dlg.m_height = 0.025;
  dlg.m_resolution = 0.0001;
  // The callback captures the fixture because it counts message boxes while the dialog is still
  // open.
  Run(dlg, [this](QWidget* w) {
    // The counts are size over resolution: 0.05 / 0.0001 = 500 and 0.025 / 0.0001 = 250.
    EXPECT_EQ(Text(w, CCreateReliefDlg::IDC_NB_X), "500");
    EXPECT_EQ(Text(w, CCreateReliefDlg::IDC_NB_Y), "250");
    EXPECT_TRUE(Checked(w, 1222));  // bottom left
    const struct {
      const char* typed;
      const char* otherAfter;
    } steps[] = {{"501", "250"}, {"1000", "500"}, {"499", "249"}};
    for (const auto& s : steps) {
      // The height is half the width, so 501 calls for 250.5. That is within one of the 250 shown,
      // which therefore stays. 1000 calls for 500, and 499 then calls for 249.5, far from 500, and
      // is cut to 249.
      Enter(w, CCreateReliefDlg::IDC_NB_X, s.typed);
      EXPECT_EQ(Text(w, CCreateReliefDlg::IDC_NB_Y), s.otherAfter) << s.typed;
      // Shown to the thousandth of a millimetre.
      EXPECT_NEAR(Length(w, CCreateReliefDlg::IDC_RESOLUTION), 0.05 / std::atoi(s.typed), 5e-7) << s.typed;
    }
    // 499 x 0.5 = 249.5 after 500 was shown: more than one off, so it follows. Back from 250:
    Enter(w, CCreateReliefDlg::IDC_NB_Y, "250");
    // The same 499 now leaves a different count beside it: 249.5 is within one of 250, so the 250
    // stays. The outcome depends on what was shown before, which keeps two nearly matching counts
    // from pushing each other about.
    Enter(w, CCreateReliefDlg::IDC_NB_X, "499");
    EXPECT_EQ(Text(w, CCreateReliefDlg::IDC_NB_Y), "250");
    // Counts that make no grid are put back.
    for (const char* bad : {"0", "1", "-4", "70000"}) {
      // The first three are below the smallest count of 2 and the last is above the largest,
      // 65536. Each is replaced by the 499 before it, and none of them raises a message box, as
      // the count checked below shows.
      Enter(w, CCreateReliefDlg::IDC_NB_X, bad);
      EXPECT_EQ(Text(w, CCreateReliefDlg::IDC_NB_X), "499") << bad;
    }
    // A resolution of nothing gives no counts: it is refused as the field is left.
    Enter(w, CCreateReliefDlg::IDC_RESOLUTION, "0");
    EXPECT_EQ(boxes->Count(), 1u);
    EXPECT_EQ(Text(w, CCreateReliefDlg::IDC_NB_X), "499");
    // The new resolution recomputes both counts: 0.05 / 0.0002 = 250 and 0.025 / 0.0002 = 125.
    Enter(w, CCreateReliefDlg::IDC_RESOLUTION, "0.2 mm");
    EXPECT_EQ(Text(w, CCreateReliefDlg::IDC_NB_X), "250");
    EXPECT_EQ(Text(w, CCreateReliefDlg::IDC_NB_Y), "125");
    Click(w, IDOK);
  });
  EXPECT_EQ(dlg.m_nbX, 250);
  EXPECT_EQ(dlg.m_nbY, 125);
}

TEST_F(ReliefDialogs, CreationRefusesWhatMakesNoGrid) {
  const struct {
    const char* resolution;  // typed and confirmed with Enter
    const char* nbX;
    // Refusals come from the resolution itself or from a count typed after it. With 0.1 mm the
    // size gives a valid 500 by 250, so 1 and 100000 are refused for being outside 2 to 65536.
    bool accepted;
  } cases[] = {{"1001 m", nullptr, false}, {"0", nullptr, false}, {"-1", nullptr, false},
               {"0.1 mm", "1", false},     {"0.1 mm", "100000", false}, {"0.1 mm", nullptr, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.resolution) + " " + (c.nbX ? c.nbX : ""));
    boxes->Clear();
    CCreateReliefDlg dlg;
    dlg.m_width = 0.05;
    dlg.m_height = 0.025;
    dlg.m_resolution = 0.0001;
    bool stillOpen = false;
    const int result = Run(dlg, [&](QWidget* w) {
      // The focus in the first field, as on opening: the refusal moves it to the resolution,
      // which tells the refusal once, not once more for the first field left.
      w->activateWindow();
      // Qt gives a widget real focus events only in the active window. Without this the refusal
      // would move no focus, and a second message from the field being left could go unnoticed.
      QApplication::setActiveWindow(w);
      Edit(w, CCreateReliefDlg::IDC_NB_X)->setFocus();
      Type(w, CCreateReliefDlg::IDC_RESOLUTION, c.resolution);
      if (c.nbX) Type(w, CCreateReliefDlg::IDC_NB_X, c.nbX);
      Click(w, IDOK);
      stillOpen = Open(w);
      if (stillOpen) Click(w, IDCANCEL);
    });
    EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
    EXPECT_EQ(stillOpen, !c.accepted);
    // Exactly one box for each refusal: more would mean that moving the focus had triggered the
    // check of another field.
    EXPECT_EQ(boxes->Count(), c.accepted ? 0u : 1u);
  }
}

TEST_F(ReliefDialogs, CreationAnchorsPlaceTheRectangle) {
  // X = 10, Y = 20, width 4, height 2.
  const struct {
    int anchor;
    // The anchor counts row by row from the top left, with the given point at that place of the
    // rectangle. Anchor 4 is the centre: 10 - 4 / 2 = 8 and 20 - 2 / 2 = 19. Anchors 0 to 2 put
    // the point on the top edge, so the bottom is 20 - 2 = 18.
    double xmin, ymin;
  } cases[] = {{0, 10, 18}, {1, 8, 18}, {2, 6, 18}, {3, 10, 19}, {4, 8, 19},
               {5, 6, 19},  {6, 10, 20}, {7, 8, 20}, {8, 6, 20}};
  for (const auto& c : cases) {
    CCreateReliefDlg dlg;
    dlg.m_x = 10, dlg.m_y = 20, dlg.m_width = 4, dlg.m_height = 2;
    dlg.m_anchor = c.anchor;
    dlg.ComputeExtents();
    // Exact comparison works here because halves of 4 and 2 are whole numbers and nothing is
    // rounded.
    EXPECT_EQ(dlg.m_xmin, c.xmin) << c.anchor;
    EXPECT_EQ(dlg.m_ymin, c.ymin) << c.anchor;
    EXPECT_EQ(dlg.m_xmax, c.xmin + 4) << c.anchor;
    EXPECT_EQ(dlg.m_ymax, c.ymin + 2) << c.anchor;
  }
  CCreateReliefDlg dlg;
  // The resolution is needed for the run further down, where OK accepts only a valid grid: 4 /
  // 0.01 by 2 / 0.01 is 400 by 200.
  dlg.m_x = 10, dlg.m_y = 20, dlg.m_width = 4, dlg.m_height = 2, dlg.m_resolution = 0.01;
  // Anchors run from 0 to 8, so 9 names no place and the extents must not be touched.
  dlg.m_anchor = 9;
  dlg.ComputeExtents();
  EXPECT_EQ(dlg.m_xmax, 0.0);  // left as it was
  // Chosen in the window: the centre button.
  ASSERT_EQ(Run(dlg,
                [](QWidget* w) {
                  Click(w, 1220);
                  Click(w, IDOK);
                }),
            IDOK);
  // The centre button gives the same rectangle as anchor 4 in the table, now computed by OK
  // instead of a direct call.
  EXPECT_EQ(dlg.m_xmin, 8);
  EXPECT_EQ(dlg.m_xmax, 12);
  EXPECT_EQ(dlg.m_ymin, 19);
  EXPECT_EQ(dlg.m_ymax, 21);
}

TEST_F(ReliefDialogs, NewReliefOverTheSelectionAsksOnlyForLargeGrids) {
  // A small selection: no dialog, the box enlarged by two nodes each side.
  {
    CVbitmap relief;
    double resolution = 0.0001;
    // Stands ready to close a dialog that should not appear. Without it such a dialog would block
    // the test instead of failing it.
    AnswerEveryModal none([](QWidget* w) { ADD_FAILURE() << "no dialog expected"; Click(w, IDCANCEL); });
    ASSERT_TRUE(SetUpNewRelief(relief, true, 0.1, 0.2, 0.01, 0.02, false, resolution));
    EXPECT_EQ(none.Answered(), 0);
    // 0.01 / 0.0001 gives 100 nodes and two more on each side make 104. The height gives 200 + 4 =
    // 204 in the same way.
    EXPECT_EQ(relief.GetNbX(), 104);
    EXPECT_EQ(relief.GetNbY(), 204);
    EXPECT_NEAR(relief.GetNodeX(0), 0.1 - 0.0002, 1e-12);
    EXPECT_NEAR(relief.GetNodeY(0), 0.2 - 0.0002, 1e-12);
    // The first and last nodes lie on the edges of the enlarged box. It is 0.0104 wide and 104
    // nodes leave 103 gaps, so the spacing comes out slightly above the resolution asked for.
    EXPECT_NEAR(relief.GetNodeX(103), 0.1 + 0.0102, 1e-12);
    EXPECT_NEAR(relief.GetNodeY(203), 0.2 + 0.0202, 1e-12);
  }
  // Shift, no selection, or more than 250,000 nodes: the dialog, whose resolution is kept.
  const struct {
    bool selection, ask;
    // With a height of 0.05, a width of 0.0501 makes 501 by 500 = 250,500 nodes, just past the
    // limit. The 0.01 of the other rows makes 50,000, so those open the dialog for their own
    // reasons.
    double width;
  } asked[] = {{true, true, 0.01}, {false, false, 0.01}, {true, false, 0.0501}};
  for (const auto& a : asked) {
    CVbitmap relief;
    double resolution = 0.0001;
    AnswerEveryModal user([](QWidget* w) {
      Enter(w, CCreateReliefDlg::IDC_RESOLUTION, "0.5 mm");
      Click(w, IDOK);
    });
    ASSERT_TRUE(SetUpNewRelief(relief, a.selection, 0, 0, a.width, 0.05, a.ask, resolution));
    EXPECT_EQ(user.Answered(), 1);
    EXPECT_NEAR(resolution, 0.0005, 1e-12);
    // 0.05 / 0.0005 is exactly 100: the margin of two nodes on each side is not added when the
    // dialog sets the size.
    EXPECT_EQ(relief.GetNbY(), 100);
  }
  // Cancel makes nothing.
  CVbitmap relief;
  double resolution = 0.0001;
  AnswerEveryModal cancel([](QWidget* w) { Click(w, IDCANCEL); });
  // Without a selection the dialog opens, and Cancel has to leave both the relief and the caller's
  // resolution as they were.
  EXPECT_FALSE(SetUpNewRelief(relief, false, 0, 0, 0, 0, false, resolution));
  EXPECT_EQ(relief.GetNbX(), 0);
  EXPECT_EQ(resolution, 0.0001);
}

TEST_F(ReliefDialogs, NodeCountsAreHeldToTheGridsLimits) {
  EXPECT_TRUE(IsReliefNodeCountAllowed(2, 2));
  // 65536 * 4096 is exactly 2^28, so this pair sits on two limits at once: the longest side and
  // the largest total, both still allowed.
  EXPECT_TRUE(IsReliefNodeCountAllowed(65536, 4096));
  EXPECT_FALSE(IsReliefNodeCountAllowed(1, 100));
  EXPECT_FALSE(IsReliefNodeCountAllowed(100, 0));
  // The total is tiny here, so it is the limit on one side that refuses it.
  EXPECT_FALSE(IsReliefNodeCountAllowed(65537, 2));
  EXPECT_FALSE(IsReliefNodeCountAllowed(65536, 4097));  // past 2^28 nodes
}

// ---- combination mode, slices, flat skin

TEST_F(ReliefDialogs, CombinationModeComesBackAsRemembered) {
  CCombinationModeDlg dlg;
  dlg.m_mode = 0;
  ASSERT_EQ(Run(dlg,
                [](QWidget* w) {
                  EXPECT_TRUE(Checked(w, CCombinationModeDlg::IDC_MODE));
                  Click(w, IDOK);
                }),
            IDOK);
  EXPECT_EQ(dlg.m_mode, 0);
  EXPECT_EQ(dlg.m_restrict, 0);
  // The second run uses the same object, so it opens on what the first one gave back.
  ASSERT_EQ(Run(dlg,
                [](QWidget* w) {
                  Click(w, 634);
                  Click(w, CCombinationModeDlg::IDC_RESTRICT);
                  Click(w, IDOK);
                }),
            IDOK);
  // Button 634 gives 5, the position in the group, and not the id of the button.
  EXPECT_EQ(dlg.m_mode, 5);
  EXPECT_EQ(dlg.m_restrict, 1);
}

TEST_F(ReliefDialogs, SlicesStayWithinTheReliefsHeight) {
  const struct {
    double offset, step;
    int count;
    double stepAfter;
    int countAfter;
  } cases[] = {
      {0.002, 0.003, 10, 0.003, 2},  // 10 x 0.003 + 0.002 > 0.01: trunc(0.008 / 0.003)
      {0.009, 0.003, 10, 0.003, 0},  // not one step below the offset
      {0.0, 0.02, 1, 0.01, 1},       // a step past the height is cut to it
      {0.0, 0.0, 3, 0.001, 3},       // a step of nothing: the one shown before
      {0.0, -0.002, 3, 0.001, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    CSlicesDlg dlg;
    dlg.m_total = 0.01;
    // This is the step the last two rows fall back to when zero or a negative step is typed.
    dlg.m_step = 0.001;
    Run(dlg, [&](QWidget* w) {
      TypeMetres(w, CSlicesDlg::IDC_TOP_OFFSET, c.offset);
      TypeMetres(w, CSlicesDlg::IDC_STEP, c.step);
      Type(w, CSlicesDlg::IDC_COUNT, std::to_string(c.count).c_str());
      Leave(w, CSlicesDlg::IDC_COUNT);
      EXPECT_NEAR(Length(w, CSlicesDlg::IDC_STEP), c.stepAfter, 1e-9);
      EXPECT_EQ(Text(w, CSlicesDlg::IDC_COUNT), std::to_string(c.countAfter));
      // The second row confirms a count of 0, and nothing else closes the dialog, so OK has to
      // accept it.
      Click(w, IDOK);
    });
    EXPECT_EQ(dlg.m_count, c.countAfter);
  }
}

TEST_F(ReliefDialogs, SlicesFromTheBottomShowTheirOwnOffsetAndPicture) {
  CSlicesDlg dlg;
  dlg.m_total = 0.01;
  dlg.m_step = 0.001;
  Run(dlg, [](QWidget* w) {
    EXPECT_TRUE(Shown(w, CSlicesDlg::IDC_TOP_OFFSET));
    EXPECT_FALSE(Shown(w, CSlicesDlg::IDC_BOTTOM_OFFSET));
    EXPECT_EQ(PictureOf(w, CSlicesDlg::IDC_PICTURE), CSlicesDlg::kFromTopPicture);
    Click(w, CSlicesDlg::IDC_FROM_BOTTOM);
    EXPECT_FALSE(Shown(w, CSlicesDlg::IDC_TOP_OFFSET));
    EXPECT_TRUE(Shown(w, CSlicesDlg::IDC_BOTTOM_OFFSET));
    EXPECT_EQ(PictureOf(w, CSlicesDlg::IDC_PICTURE), CSlicesDlg::kFromBottomPicture);
    // Confirmed with Enter, a step of nothing is refused.
    Type(w, CSlicesDlg::IDC_STEP, "0");
    // The refusal must leave the dialog open, so that the valid step can be typed and confirmed in
    // the same run.
    Click(w, IDOK);
    EXPECT_TRUE(Open(w));
    Type(w, CSlicesDlg::IDC_STEP, "0.5 mm");
    Click(w, IDOK);
  });
  // One box in all: the refused zero raised it, and the second OK raised none.
  EXPECT_EQ(boxes->Count(), 1u);
  EXPECT_EQ(dlg.m_direction, 1);
  EXPECT_NEAR(dlg.m_step, 0.0005, 1e-12);
}

TEST_F(ReliefDialogs, FlatSkinRestoresRefusedValues) {
  CFlatSkinDlg dlg;
  dlg.m_width = 0.002;
  dlg.m_angle = 30 * kDeg;
  Run(dlg, [](QWidget* w) {
    EXPECT_FALSE(Enabled(w, CFlatSkinDlg::IDC_ANGLE));
    EXPECT_FALSE(Enabled(w, CFlatSkinDlg::IDC_Z));
    // Unlike the radii of the primitives, a negative width does not lose its sign: the previous 2
    // mm come back.
    Enter(w, CFlatSkinDlg::IDC_WIDTH, "-5 mm");
    EXPECT_NEAR(Length(w, CFlatSkinDlg::IDC_WIDTH), 0.002, 1e-12);
    Click(w, CFlatSkinDlg::IDC_ANGULAR);
    EXPECT_TRUE(Enabled(w, CFlatSkinDlg::IDC_ANGLE));
    // 120 is outside the allowed range and the field goes back to 30. The -45 entered next is
    // within it and is kept with its sign.
    Enter(w, CFlatSkinDlg::IDC_ANGLE, "120");
    EXPECT_NEAR(Angle(w, CFlatSkinDlg::IDC_ANGLE), 30 * kDeg, 1e-9);
    Enter(w, CFlatSkinDlg::IDC_ANGLE, "-45");
    Click(w, CFlatSkinDlg::IDC_CONSTANT_Z);
    EXPECT_TRUE(Enabled(w, CFlatSkinDlg::IDC_Z));
    Click(w, IDOK);
  });
  EXPECT_NEAR(dlg.m_angle, -45 * kDeg, 1e-9);
  EXPECT_EQ(dlg.m_angular, 1);
  EXPECT_EQ(dlg.m_constantZ, 1);
  // A previous angle outside the range is clamped to it; a negative width given opens as 1 mm.
  CFlatSkinDlg steep;
  steep.m_width = -1;
  steep.m_angular = 1;
  steep.m_angle = 100 * kDeg;
  Run(steep, [](QWidget* w) {
    EXPECT_NEAR(Length(w, CFlatSkinDlg::IDC_WIDTH), 0.001, 1e-12);
    // The value put back is the 90 that 100 was clamped to on opening. A fresh clamp of -95 would
    // have given -90 instead.
    Enter(w, CFlatSkinDlg::IDC_ANGLE, "-95");
    EXPECT_NEAR(Angle(w, CFlatSkinDlg::IDC_ANGLE), 90 * kDeg, 1e-9);
    Click(w, IDOK);
  });
  EXPECT_NEAR(steep.m_angle, 90 * kDeg, 1e-9);
}

}  // namespace

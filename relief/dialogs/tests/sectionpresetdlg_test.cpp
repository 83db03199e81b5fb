// The section dialog driven as a user would, in millimetres, over a preset file of its own.
#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

#include "dialogdriving.h"
#include "relief/dialogs/sectionpresetdlg.h"
#include "ui/app.h"

namespace {

using namespace dialogdriving;
using SectionDlgUnderTest = CSectionPresetDlg;
// Radians per degree: the dialog's angles are compared in radians, while the tests type them in
// degrees.
constexpr double kSectionDeg = 3.14159265358979323846 / 180.0;

// GoogleTest builds a new fixture for each test, so each one starts with an empty directory and no
// preset file; a test that needs a file has to write it first.
class SectionPresetDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application object must exist before any widget is created. The unit is set here as
    // well, so that a test does not depend on what an earlier one left current.
    qv::ui::EnsureApplication();
    SetCurrentUnit(0);
    path = dir.path().toStdString() + "/PresetGalbe.adz";
  }

  // Runs a dialog over the test's file with the user's actions; its answer.
  int Run(SectionDlgUnderTest& dialog, const std::function<void(QWidget*)>& user) {
    // The path goes in before DoModal, so the presets come from the temporary directory and OK
    // writes back to it.
    dialog.m_presetPath = path;
    int opened = 0;
    // The answer has to be in place before DoModal, which does not return until the window is
    // closed. Without a window the callback returns early and the count stays at 0, so the check
    // after DoModal reports it instead of a null pointer being used.
    Answer answer([&](QWidget* w) {
      if (!w) return;
      ++opened;
      user(w);
    });
    const int result = dialog.DoModal();
    EXPECT_EQ(opened, 1);
    return result;
  }

  // A file that does not exist gives an empty vector, which is how the tests see that nothing was
  // written.
  std::vector<unsigned char> FileBytes() const {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
  }

  static QComboBox* Presets(QWidget* w) { return qobject_cast<QComboBox*>(Control(w, SectionDlgUnderTest::IDC_PRESET)); }
  static void Choose(QWidget* w, int index) {
    QComboBox* combo = Presets(w);
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so
    // the signal is sent by hand.
    emit combo->activated(index);
  }

  // Removes the directory and the preset file in it when the fixture is destroyed.
  QTemporaryDir dir;
  std::string path;
};

TEST_F(SectionPresetDialog, OpensOnTheDefaultsWithoutAFileAndOkWritesIt) {
  SectionDlgUnderTest dialog;
  dialog.m_mode = 3;
  const int result = Run(dialog, [&](QWidget* w) {
    QComboBox* combo = Presets(w);
    ASSERT_TRUE(combo);
    ASSERT_EQ(combo->count(), 12);
    EXPECT_EQ(combo->itemText(11).toStdString(), "Preset 11");
    EXPECT_EQ(combo->currentText().toStdString(), "Preset 0");
    EXPECT_NEAR(Angle(w, SectionDlgUnderTest::IDC_START_ANGLE), 30 * kSectionDeg, 1e-9);
    EXPECT_NEAR(Angle(w, SectionDlgUnderTest::IDC_END_ANGLE), 0.0, 1e-12);
    EXPECT_NEAR(Length(w, SectionDlgUnderTest::IDC_Z_MAX), 0.5, 1e-12);
    EXPECT_NEAR(Length(w, SectionDlgUnderTest::IDC_WIDTH), 1.0, 1e-12);
    // The mode buttons have consecutive ids, so mode n is the button IDC_MODE_REPLACE + n, both
    // when opening on 3 and when choosing 5 below.
    EXPECT_TRUE(Checked(w, SectionDlgUnderTest::IDC_MODE_REPLACE + 3));
    // Preset 0: the tangents meet on the Z max line.
    EXPECT_NEAR(dialog.Profile().control[0], 0.5 * std::sqrt(3.0), 1e-12);
    // The start tangent leaves (0, 0) at 30 degrees and reaches height 0.5 at x = 0.5 / tan 30 =
    // 0.866, which is half the root of 3. The end tangent, at 0 degrees, runs along that height.
    EXPECT_NEAR(dialog.Profile().control[1], 0.5, 1e-12);
    Click(w, SectionDlgUnderTest::IDC_MODE_REPLACE + 5);
    Click(w, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dialog.m_mode, 5);
  SectionPresetTable written;
  ASSERT_TRUE(ReadSectionPresets(path, written));
  // 4 bytes of current index and 12 records of 296 bytes: 4 + 3552 = 3556.
  EXPECT_EQ(FileBytes().size(), 3556u);
  EXPECT_EQ(written.current, 0);
}

TEST_F(SectionPresetDialog, ParallelTangentsPutTheControlPointMidwayAndResetTheAngles) {
  SectionDlgUnderTest dialog;
  Run(dialog, [&](QWidget* w) {
    Choose(w, 1);  // 45 and 0 degrees
    EXPECT_NEAR(Angle(w, SectionDlgUnderTest::IDC_START_ANGLE), 45 * kSectionDeg, 1e-9);
    TypeDegrees(w, SectionDlgUnderTest::IDC_END_ANGLE, 45);
    Leave(w, SectionDlgUnderTest::IDC_END_ANGLE);
    EXPECT_NEAR(dialog.Profile().control[0], 0.5, 1e-12);
    EXPECT_NEAR(dialog.Profile().control[1], 0.25, 1e-12);
    // The midpoint (0.5, 0.25) of the box replaces the missing crossing, and both angles are then
    // taken from it: atan(0.25 / 0.5) = 26.565 degrees at either end, not the 45 that was typed.
    EXPECT_NEAR(Angle(w, SectionDlgUnderTest::IDC_START_ANGLE) / kSectionDeg, 26.565, 1e-3);
    EXPECT_NEAR(Angle(w, SectionDlgUnderTest::IDC_END_ANGLE) / kSectionDeg, 26.565, 1e-3);
    // An angle past a right angle is brought back to it.
    TypeDegrees(w, SectionDlgUnderTest::IDC_START_ANGLE, 120);
    Leave(w, SectionDlgUnderTest::IDC_START_ANGLE);
    // Only the upper bound is checked, with a little room for rounding; the test does not fix
    // where the angle ends up below it.
    EXPECT_LE(Angle(w, SectionDlgUnderTest::IDC_START_ANGLE), 90 * kSectionDeg + 1e-9);
    Click(w, IDCANCEL);
  });
  // Cancel writes nothing.
  EXPECT_TRUE(FileBytes().empty());
}

TEST_F(SectionPresetDialog, EqualHeightsAndAZeroWidthAreRefused) {
  SectionDlgUnderTest dialog;
  Run(dialog, [&](QWidget* w) {
    TypeMetres(w, SectionDlgUnderTest::IDC_Z_MIN, 0.5);  // equal to Z max: the previous Z min comes back
    Leave(w, SectionDlgUnderTest::IDC_Z_MIN);
    EXPECT_NEAR(Length(w, SectionDlgUnderTest::IDC_Z_MIN), 0.0, 1e-12);
    // The same rule from the other side: Z min is back at 0, so a Z max of 0 would leave no
    // height.
    TypeMetres(w, SectionDlgUnderTest::IDC_Z_MAX, 0.0);
    Leave(w, SectionDlgUnderTest::IDC_Z_MAX);
    EXPECT_NEAR(Length(w, SectionDlgUnderTest::IDC_Z_MAX), 0.5, 1e-12);
    TypeMetres(w, SectionDlgUnderTest::IDC_WIDTH, 0.0);
    Leave(w, SectionDlgUnderTest::IDC_WIDTH);
    EXPECT_NEAR(Length(w, SectionDlgUnderTest::IDC_WIDTH), 1.0, 1e-12);
    // Typed and confirmed with OK without leaving the field: refused all the same.
    TypeMetres(w, SectionDlgUnderTest::IDC_WIDTH, 0.0);
    Click(w, IDOK);
  });
  // Read after the window has closed, so this covers the last zero, which never saw a Leave.
  EXPECT_NEAR(dialog.Profile().width, 1.0, 1e-12);
  EXPECT_NEAR(dialog.Profile().zMax - dialog.Profile().zMin, 0.5, 1e-12);
}

TEST_F(SectionPresetDialog, ANameTypedOverAPresetIsKeptCutTo254Characters) {
  const std::string typed(300, 'q');
  {
    SectionDlgUnderTest dialog;
    Run(dialog, [&](QWidget* w) {
      Choose(w, 3);
      QComboBox* combo = Presets(w);
      // setText emits textChanged but not textEdited, so a dialog listening only for the latter
      // would miss this. The list entry is expected to be renamed and cut at once, before OK.
      combo->lineEdit()->setText(QString::fromStdString(typed));
      EXPECT_EQ(combo->itemText(3).toStdString(), typed.substr(0, 254));
      TypeMetres(w, SectionDlgUnderTest::IDC_Z_MIN, 0.1);
      Leave(w, SectionDlgUnderTest::IDC_Z_MIN);
      Click(w, IDOK);
    });
  }
  SectionPresetTable written;
  ASSERT_TRUE(ReadSectionPresets(path, written));
  EXPECT_EQ(written.current, 3);
  EXPECT_EQ(std::string(written.presets[3].name), typed.substr(0, 254));
  // The file holds Z min and a signed height rather than Z max, so raising Z min by 0.1 also
  // changes the stored height.
  EXPECT_NEAR(written.presets[3].zMin, 0.1, 1e-12);
  EXPECT_NEAR(written.presets[3].height, 0.4, 1e-12);  // Z max stayed at 0.5
  EXPECT_STREQ(written.presets[2].name, "Preset 2");

  // The next opening shows that preset; Cancel leaves the file as it was.
  const std::vector<unsigned char> before = FileBytes();
  SectionDlgUnderTest again;
  Run(again, [&](QWidget* w) {
    EXPECT_EQ(Presets(w)->currentText().toStdString(), typed.substr(0, 254));
    EXPECT_NEAR(Length(w, SectionDlgUnderTest::IDC_Z_MIN), 0.1, 1e-12);
    // Makes a change that Cancel has to drop; without it the equal bytes below would prove little.
    TypeMetres(w, SectionDlgUnderTest::IDC_Z_MIN, 0.2);
    Leave(w, SectionDlgUnderTest::IDC_Z_MIN);
    Click(w, IDCANCEL);
  });
  EXPECT_EQ(FileBytes(), before);
}

TEST_F(SectionPresetDialog, ADamagedFileOpensOnTheDefaults) {
  SectionPresetTable table = DefaultSectionPresets();
  table.current = 4;
  ASSERT_TRUE(WriteSectionPresets(path, table));
  std::vector<unsigned char> bytes = FileBytes();
  // Cut from 3556 to 3000 bytes. The index 4 at the start is still intact, so opening on Preset 0
  // shows that the whole file is turned down, not read as far as it goes.
  bytes.resize(3000);
  {
    // The inner block closes the stream, so the bytes are on file before the dialog opens.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  SectionDlgUnderTest dialog;
  Run(dialog, [&](QWidget* w) {
    EXPECT_EQ(Presets(w)->currentText().toStdString(), "Preset 0");
    Click(w, IDCANCEL);
  });
}

TEST_F(SectionPresetDialog, DraggingTheControlPointKeepsItInTheBoxAndTheAnglesFollow) {
  SectionDlgUnderTest dialog;
  Run(dialog, [&](QWidget* w) {
    Choose(w, 6);  // control point on the corner (1, 0)
    int px = 0, py = 0;
    // Takes the control point's place on screen from the preview itself, so the presses below do
    // not depend on the size of the picture.
    dialog.PreviewBox().ToPixels(dialog.Profile().control, dialog.Profile(), px, py);
    dialog.PreviewPress(px + 20, py);  // too far: no drag
    dialog.PreviewMove(px - 40, py - 40);
    EXPECT_NEAR(dialog.Profile().control[0], 1.0, 1e-9);
    // About 3.6 pixels from the point, near enough to take hold of it, unlike the 20 pixels tried
    // above.
    dialog.PreviewPress(px - 3, py + 2);
    dialog.PreviewMove(px - 60, -500);  // far above Z max
    EXPECT_NEAR(dialog.Profile().control[1], 0.5, 1e-12);
    // Read from the profile because the distance that 60 pixels stand for depends on the preview's
    // scale.
    const double x = dialog.Profile().control[0];
    EXPECT_LT(x, 1.0);
    EXPECT_NEAR(Angle(w, SectionDlgUnderTest::IDC_START_ANGLE), std::atan2(0.5, x), 1e-5);
    // The point now lies on the Z max line, level with the end of the curve, so the end tangent is
    // flat.
    EXPECT_NEAR(Angle(w, SectionDlgUnderTest::IDC_END_ANGLE), 0.0, 1e-5);
    dialog.PreviewRelease(px - 60, -500);
    dialog.PreviewMove(0, 0);  // released: no longer follows
    EXPECT_EQ(dialog.Profile().control[0], x);
    Click(w, IDOK);
  });
  SectionPresetTable written;
  ASSERT_TRUE(ReadSectionPresets(path, written));
  EXPECT_EQ(written.current, 6);
  // Preset 6 starts with an end angle of 90 degrees; the 0 in the file can only come from the
  // drag.
  EXPECT_NEAR(written.presets[6].endAngle, 0.0, 1e-5);
}

}  // namespace

// The option dialogs of the exchange commands: the IGES entity switches and their texts by mode,
// the range of the digitized ISO grid, the projection dialog's views, angles, resolution and
// matrix, and the program's prompts that open them.
#include <gtest/gtest.h>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>

#include <cmath>
#include <string>

#include "../../tests/standins/dialogdriving.h"
#include "cam/exchange.h"
#include "cam/exchangedlgs.h"
#include "gx/gx.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

namespace {

namespace dd = dialogdriving;
constexpr double kDlgPi = 3.14159265358979323846;

class ExchangeDialogs : public ::testing::Test {
 protected:
  // Qt needs its application object before the first widget is made.
  void SetUp() override { qv::ui::EnsureApplication(); }
  static std::string Caption(KxDialog& dlg) { return dlg.GetDialog()->windowTitle().toStdString(); }
  static std::string CheckText(KxDialog& dlg, int id) {
    auto* box = qobject_cast<QCheckBox*>(dlg.GetDlgItemWidget(id));
    // The marker makes a missing control, or one that is not a check box, fail as a text mismatch
    // instead of a null dereference.
    return box ? box->text().toStdString() : "<none>";
  }
};

TEST_F(ExchangeDialogs, IgesTextsAndSwitchesByMode) {
  struct Case {
    int mode;
    const char* caption;
    const char* labels[4];  // points, curves, surfaces, trimmed surfaces
  } cases[] = {
      {0, "IGES Import Options", {"Read points", "Read curves", "Read surfaces", "Read trimmed surfaces"}},
      {1, "IGES Export options", {"Write points", "Write curves", "Write surfaces", "Write trimmed surfaces"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CIgesOptionsDlg dlg;
    dlg.SetTexts(c.mode, "/data/part.igs", "/data/part.txt");
    // Neighbouring switches differ, so two of them exchanged on the way to the controls would
    // show. After the two clicks below, 0 1 0 1 becomes 1 0 0 1.
    dlg.SetOptions(0, 1, 0, 1);
    // The lambda acts as the user while the dialog is open; RunModal returns the code the dialog
    // was closed with.
    const int result = qv::ui::RunModal(dlg, [&] {
      QWidget* w = dlg.GetDialog();
      EXPECT_EQ(Caption(dlg), c.caption);
      // The ids stand in the order of the labels: points come first although their id is the
      // highest.
      const int ids[4] = {1323, 1284, 1285, 1286};
      for (int i = 0; i < 4; ++i) EXPECT_EQ(CheckText(dlg, ids[i]), c.labels[i]);
      EXPECT_EQ(dd::Text(w, 1290), "/data/part.igs");
      EXPECT_EQ(dd::Text(w, 1289), "/data/part.txt");
      EXPECT_FALSE(dd::Checked(w, 1323));
      EXPECT_TRUE(dd::Checked(w, 1284));
      EXPECT_FALSE(dd::Checked(w, 1285));
      EXPECT_TRUE(dd::Checked(w, 1286));
      dd::Click(w, 1323);  // points on, curves off
      dd::Click(w, 1284);
      dd::Click(w, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    int points, curves, surfaces, trimmed;
    dlg.GetOptions(points, curves, surfaces, trimmed);
    EXPECT_EQ(points, 1);
    EXPECT_EQ(curves, 0);
    EXPECT_EQ(surfaces, 0);
    EXPECT_EQ(trimmed, 1);
  }
  // Cancel reads nothing back.
  CIgesOptionsDlg dlg;
  dlg.SetTexts(0, "a.igs", "a.txt");
  dlg.SetOptions(1, 1, 1, 1);
  EXPECT_EQ(qv::ui::RunModal(dlg, [&] {
              dd::Click(dlg.GetDialog(), 1284);
              dd::Click(dlg.GetDialog(), IDCANCEL);
            }),
            IDCANCEL);
  int p, c, s, t;
  dlg.GetOptions(p, c, s, t);
  // The click had cleared curves in the control only, so the value given to SetOptions is still
  // there.
  EXPECT_EQ(c, 1);
}

TEST_F(ExchangeDialogs, DigitizedIsoGridRange) {
  // Both ends of the range are included: 10 and 10000 pass, while 9 fails through x alone and
  // 10001 through y alone.
  struct Case {
    const char* x;
    const char* y;
    bool accepted;
  } cases[] = {
      {"10", "10000", true}, {"9", "100", false}, {"100", "10001", false}, {"0", "0", false}, {"-5", "50", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.x) + " " + c.y);
    CDigitizedIsoDlg dlg;
    dlg.m_nbX = 100;
    dlg.m_nbY = 100;
    // Records the refusal's message box; a new recorder for each case lets the count below start
    // from zero.
    qv::ui::MessageBoxRecorder boxes;
    bool stayed = false;
    const int result = qv::ui::RunModal(dlg, [&] {
      QWidget* w = dlg.GetDialog();
      EXPECT_EQ(dd::Number(w, 291), 100);
      dd::Type(w, 291, c.x);
      dd::Type(w, 292, c.y);
      dd::Click(w, IDOK);
      // Whether the dialog is still open after OK is what tells a refusal from an acceptance.
      stayed = dd::Open(w);
      if (stayed) {  // the user mends the fields
        dd::Type(w, 291, "20");
        dd::Type(w, 292, "30");
        dd::Click(w, IDOK);
      }
    });
    // Holds for refused cases too, since the mended values 20 and 30 close the dialog with OK.
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(stayed, !c.accepted);
    // One box per refused OK, even for 0 and 0, where both fields are out of range.
    EXPECT_EQ(boxes.Count(), c.accepted ? 0u : 1u);
    // The text is converted only for accepted cases, so -5 never reaches the unsigned cast.
    EXPECT_EQ(dlg.m_nbX, c.accepted ? static_cast<UINT>(std::stoi(c.x)) : 20u);
    EXPECT_EQ(dlg.m_nbY, c.accepted ? static_cast<UINT>(std::stoi(c.y)) : 30u);
  }
}

// The matrices of the fixed views: rows u, v, w of the direction's axes.
TEST_F(ExchangeDialogs, ProjectionMatrices) {
  // Entry m[4 * row + column]: in view 4, row v is (0, 0, 1) and row w is (0, -1, 0). The last row
  // and column stay those of the identity.
  struct Case {
    int view;
    double m[16];
  } cases[] = {
      {0, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
      {4, {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}},
      {5, {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1}},
      {1, {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}},
      {3, {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    CProjectionDlg dlg;
    dlg.SetProjection(c.view, 100, 1, 2, 3);  // the angles count only for a customised view
    ASSERT_EQ(qv::ui::RunModal(dlg, [&] { dd::Click(dlg.GetDialog(), IDOK); }), IDOK);
    double m[16];
    EXPECT_EQ(dlg.GetMatrix(m), 1);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], c.m[i], 1e-15) << i;
    GxMatrix4x4 g;
    dlg.GetMatrix(g);
    // Row 2, column 1 is entry 9 of the flat array. In view 4 it is -1 while entry 6 is 1, so a
    // transposed GxMatrix4x4 would be noticed.
    EXPECT_NEAR(g[2][1], c.m[9], 1e-15);
  }
  // Every customised direction gives a rotation: orthonormal rows, determinant 1.
  for (double a : {0.3, 2.0}) {
    // The dialog is not opened here: GetMatrix works from what SetProjection stored.
    CProjectionDlg dlg;
    dlg.SetProjection(6, 50, a, 0.7, -1.1);
    double m[16];
    ASSERT_EQ(dlg.GetMatrix(m), 1);
    // Entries 3, 7 and 11 are skipped, being the fourth column.
    const GxVector3 u(m[0], m[1], m[2]), v(m[4], m[5], m[6]), w(m[8], m[9], m[10]);
    EXPECT_NEAR(u.Length(), 1, 1e-12);
    EXPECT_NEAR(GxDot(v, w), 0, 1e-12);
    EXPECT_NEAR(GxDot(u, v), 0, 1e-12);
    // The sign matters: a mirrored set of axes would give -1 here and still pass the checks above.
    EXPECT_NEAR(GxDot(GxCross(u, v), w), 1, 1e-12);
  }
}

TEST_F(ExchangeDialogs, ProjectionViewsAnglesAndResolution) {
  CProjectionDlg dlg;
  dlg.SetCaptionSuffix(" STL");
  // View 6 is the customised one, so these angles count; 20 is below the lowest resolution the
  // dialog takes.
  dlg.SetProjection(6, 20, 0.1, 0.2, 0.3);
  int view = -1, resolution = 0;
  double alpha = 0, beta = 0, gamma = 0;
  const int result = qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    EXPECT_EQ(Caption(dlg), "Importation of STL");
    EXPECT_EQ(dd::Number(w, 1154), 50);  // raised on opening
    EXPECT_TRUE(dd::Checked(w, 1367));
    EXPECT_TRUE(dd::Enabled(w, 1371));
    // Control 1152 holds the second angle and 1371 the first, as the values read back at the end
    // confirm.
    EXPECT_NEAR(dd::Angle(w, 1152), 0.2, 1e-5);
    auto* picture = qobject_cast<QLabel*>(dlg.GetDlgItemWidget(1372));
    ASSERT_NE(picture, nullptr);
    // A copy of the picture for the customised view, kept to show below that choosing a fixed view
    // changes it.
    const QImage custom = picture->pixmap().toImage();
    EXPECT_FALSE(custom.isNull());

    dd::Click(w, 1184);  // "Right view"
    EXPECT_NEAR(dd::Angle(w, 1152), -kDlgPi / 2, 1e-5);
    // Looks for the number only, since the field's text may hold more than the digits.
    EXPECT_NE(dd::Text(w, 1152).find("-90"), std::string::npos) << dd::Text(w, 1152);
    EXPECT_NEAR(dd::Angle(w, 1371), 0, 1e-9);
    // A fixed view dictates its angles, so the fields show them but take no input.
    EXPECT_FALSE(dd::Enabled(w, 1371));
    EXPECT_FALSE(dd::Enabled(w, 1152));
    EXPECT_NE(picture->pixmap().toImage(), custom);

    dd::Click(w, 1367);  // "Customize" keeps what is shown and opens the angles
    EXPECT_NEAR(dd::Angle(w, 1152), -kDlgPi / 2, 1e-5);
    EXPECT_TRUE(dd::Enabled(w, 1152));
    dd::TypeDegrees(w, 1371, 30);
    // Leaving the field makes the typed value count: 30 degrees is read as pi / 6, about 0.5236.
    dd::Leave(w, 1371);
    EXPECT_NEAR(dd::Angle(w, 1371), kDlgPi / 6, 1e-5);

    dd::Type(w, 1154, "20");
    dd::Leave(w, 1154);
    EXPECT_EQ(dd::Number(w, 1154), 50);
    dd::Type(w, 1154, "30");  // and again on OK, without leaving the field
    dd::Click(w, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  dlg.GetProjection(view, resolution, alpha, beta, gamma);
  // Still the customised view: "Customize" was the last choice, although the second angle came
  // from the right view.
  EXPECT_EQ(view, 6);
  EXPECT_EQ(resolution, 50);
  EXPECT_NEAR(alpha, kDlgPi / 6, 1e-5);
  EXPECT_NEAR(beta, 1.5 * kDlgPi, 1e-5);  // -90 degrees brought into [0, 2 pi]
  EXPECT_NEAR(gamma, 0, 1e-9);
}

// The program's prompts are the dialogs: the commands get the values and the matrix back.
TEST_F(ExchangeDialogs, ProgramPromptsOpenTheDialogs) {
  // The prompts are shared by the whole process, so replacements left by another test are removed
  // first.
  exchange::ResetPrompts();
  int view = 4, resolution = 0;
  double rotations[3] = {0, 0, 0}, matrix[16] = {};
  {
    // Has to exist before the prompt is called, because that call returns only once the dialog is
    // closed. The braces end it before the next one is made.
    qv::ui::NextModal answer([](QWidget* w) {
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->windowTitle().toStdString(), "Importation of DXF3D");
      dd::Click(w, IDOK);
    });
    // The suffix brings its own leading space, which parts it from "Importation of" in the title.
    EXPECT_TRUE(exchange::Prompts().meshProjection(" DXF3D", view, resolution, rotations, matrix));
  }
  EXPECT_EQ(view, 4);
  // The 0 passed in was raised to the minimum, as on opening in the test above.
  EXPECT_EQ(resolution, 50);
  // The angles are written back for a fixed view too: zero went in, and view 4 returns a quarter
  // turn as its third angle.
  EXPECT_NEAR(rotations[2], kDlgPi / 2, 1e-12);
  // Entries 6 and 9 are the two off-diagonal ones of view 4 in the table of ProjectionMatrices.
  EXPECT_NEAR(matrix[6], 1, 1e-15);
  EXPECT_NEAR(matrix[9], -1, 1e-15);

  int nx = 100, ny = 200;
  {
    qv::ui::NextModal answer([](QWidget* w) {
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->windowTitle().toStdString(), "Digitized ISO");
      dd::Type(w, 292, "300");
      dd::Click(w, IDOK);
    });
    EXPECT_TRUE(exchange::Prompts().digitizedIso(nx, ny));
  }
  // Only y was typed, so x shows that the caller's value went into the dialog and came back
  // unchanged.
  EXPECT_EQ(nx, 100);
  EXPECT_EQ(ny, 300);

  int switches[4] = {1, 1, 1, 1};
  {
    qv::ui::NextModal answer([](QWidget* w) {
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->windowTitle().toStdString(), "IGES Export options");
      // Control 1285 is the surfaces switch, index 2 of the array checked after the cancel.
      dd::Click(w, 1285);
      dd::Click(w, IDCANCEL);
    });
    // Mode 1 is the export, hence the title expected above; a cancelled dialog makes the prompt
    // return false.
    EXPECT_FALSE(exchange::Prompts().igesOptions(1, switches, "x.igs", "x.msg"));
  }
  EXPECT_EQ(switches[2], 1);
}

}  // namespace

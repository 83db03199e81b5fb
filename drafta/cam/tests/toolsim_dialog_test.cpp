// The tool simulation dialog: the depth kept in the tool's range on opening, when the field
// loses the focus, after a tool choice and on OK; the shape picture of the chosen tool; OK
// without a tool.
#include <gtest/gtest.h>

#include <QtGui/QColor>
#include <QtGui/QFocusEvent>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <cmath>

#include "cam/toolsimdlg.h"
#include "colour_testsupport.h"
#include "kxresources.h"
#include "shell/unitvalues.h"
#include "toolra.h"
#include "ui/modaltest.h"

namespace {

// Each test opens the tool simulation dialog modally, drives its widgets from a callback that runs
// while the dialog is open, and checks the result code and the depth once it has closed. The
// fixture registers one solid colour per tool shape under the bitmap id found here at the index
// equal to the tool's type, so the colour read back from the dialog tells which shape it shows.
// Depths are held in metres, while the field reads bare numbers as millimetres.
constexpr UINT kShapeBitmaps[] = {966, 134, 138, 963, 962, 150, 1053, 1055};

// A distinct colour per shape picture.
QColor ShapeColour(int shape) { return QColor::fromHsv(shape * 40, 255, 255).toRgb(); }

BdOTool Tool(const char* name, int shape, double minDepth, double maxDepth) {
  TOutil data{};
  BdOInitToolDefault(&data);
  data.Type = shape;
  data.ProfondeurMin = minDepth;
  data.ProfondeurMax = maxDepth;
  return BdOTool(name, &data);
}

class ToolSimulation : public colourtest::ColourTest {
 protected:
  void SetUp() override {
    ColourTest::SetUp();
    LoadUnitTable();
    // Text typed without a unit is read in the current unit, so "3" means 0.003 m in the cases
    // below.
    SetCurrentUnit(0);  // millimetres
    // Hues run from 0 to 280 in steps of 40, so no two shapes share a colour.
    for (int shape = 0; shape < 8; ++shape) {
      QImage picture(8, 8, QImage::Format_RGB32);
      picture.fill(ShapeColour(shape));
      KxRegisterBitmapResource(kShapeBitmaps[shape], picture);
    }
  }
  void TearDown() override {
    for (UINT id : kShapeBitmaps) KxUnregisterBitmapResource(id);
    ColourTest::TearDown();
  }

  static QLineEdit* Edit(CToolSimulationDlg& dlg, int id) { return qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(id)); }
  // Parses the field's text back into metres, so the checks do not depend on how the dialog writes
  // the number or its unit.
  static double Shown(CToolSimulationDlg& dlg) {
    CLengthValue value;
    EXPECT_EQ(value.Parse(Edit(dlg, CToolSimulationDlg::IDC_DEPTH)->text().toUtf8().constData()), 0);
    return value.GetValue();
  }
  // Types into the depth field as the user does.
  static void Type(CToolSimulationDlg& dlg, const char* text) {
    QLineEdit* edit = Edit(dlg, CToolSimulationDlg::IDC_DEPTH);
    edit->setText(text);
    // QLineEdit::setText clears the modified flag that real typing would set, so the flag has to
    // be set after it.
    edit->setModified(true);
  }
  // Sends the focus event straight to the field, so its handler runs without an active window or
  // another widget taking the focus.
  static void LeaveDepth(CToolSimulationDlg& dlg) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(Edit(dlg, CToolSimulationDlg::IDC_DEPTH), &out);
  }
  // The colour of the shape picture, or an invalid colour without one.
  static QColor Picture(CToolSimulationDlg& dlg) {
    auto* label = qobject_cast<QLabel*>(dlg.GetDlgItemWidget(CToolSimulationDlg::IDC_SHAPE_PICTURE));
    const QPixmap pixmap = label ? label->pixmap() : QPixmap();
    // One pixel is enough because each registered picture is a single solid colour.
    return pixmap.isNull() ? QColor() : QColor(pixmap.toImage().pixel(0, 0));
  }
  static QPushButton* Ok(CToolSimulationDlg& dlg) { return qobject_cast<QPushButton*>(dlg.GetDlgItemWidget(IDOK)); }
};

TEST_F(ToolSimulation, DepthStaysInTheToolsRange) {
  struct Case {
    const char* what;
    double min, max;
    double given;     // the caller's depth
    double opened;    // shown on opening
    const char* typed;  // then typed, the field left; null: nothing typed
    double left;      // after the field lost the focus
    const char* enter;  // then typed and OK pressed at once
    double returned;
  };
  // For "typed above", 3 mm is 0.003 m and comes back to the maximum of 0.002; "0.5cm" is 0.005 m,
  // inside its range, and stays. The range 0 to 0 leaves 0 as the only depth.
  const Case cases[] = {
      {"inside", 0.0001, 0.002, 0.001, 0.001, nullptr, 0.001, nullptr, 0.001},
      {"above on opening", 0.0001, 0.002, 0.005, 0.002, nullptr, 0.002, nullptr, 0.002},
      {"below on opening", 0.0001, 0.002, 0.00005, 0.0001, nullptr, 0.0001, nullptr, 0.0001},
      {"typed above", 0.0001, 0.002, 0.001, 0.001, "3", 0.002, nullptr, 0.002},
      {"typed below", 0.0005, 0.002, 0.001, 0.001, "0.1", 0.0005, nullptr, 0.0005},
      {"typed on a limit", 0.0005, 0.002, 0.001, 0.001, "2", 0.002, nullptr, 0.002},
      {"typed in another unit", 0.0001, 0.01, 0.001, 0.001, "0.5cm", 0.005, nullptr, 0.005},
      {"not a number keeps the value", 0.0001, 0.002, 0.001, 0.001, "abc", 0.001, "1.5", 0.0015},
      {"Enter without leaving the field", 0.0001, 0.002, 0.001, 0.001, nullptr, 0.001, "9", 0.002},
      {"empty range", 0.0, 0.0, 0.001, 0.0, nullptr, 0.0, nullptr, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CToolSimulationDlg dlg;
    dlg.tool = Tool("V30", 0, c.min, c.max);
    dlg.depth = c.given;
    qv::ui::MessageBoxRecorder boxes;
    const int result = qv::ui::RunModal(dlg, [&] {
      EXPECT_NEAR(Shown(dlg), c.opened, 1e-12);
      EXPECT_EQ(Edit(dlg, CToolSimulationDlg::IDC_TOOL_NAME)->text(), "V30");
      EXPECT_TRUE(Ok(dlg)->isEnabled());
      if (c.typed) {
        Type(dlg, c.typed);
        LeaveDepth(dlg);
        // The member already holds the corrected depth when the field loses the focus, before OK
        // is pressed.
        EXPECT_NEAR(dlg.depth.GetValue(), c.left, 1e-12);
        if (std::string(c.typed) != "abc") {
          EXPECT_NEAR(Shown(dlg), c.left, 1e-12);
        }
      }
      if (c.enter) {
        Type(dlg, c.enter);
        // Messages raised by the text typed earlier, such as "abc", are dropped here, so the final
        // count covers only what OK itself raises.
        boxes.Clear();
      }
      Ok(dlg)->click();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_NEAR(dlg.depth.GetValue(), c.returned, 1e-12);
    EXPECT_EQ(boxes.Count(), 0u);
  }
}

TEST_F(ToolSimulation, ChosenToolBringsItsPictureAndRange) {
  struct Case {
    int shape;
    double min, max, given, expected;
  };
  const Case cases[] = {
      {6, 0.0, 0.0005, 0.001, 0.0005},   // a laser beam, shallower than the depth
      {7, 0.002, 0.004, 0.001, 0.002},   // a knife, deeper
      {2, 0.0001, 0.01, 0.001, 0.001},   // a ball tool whose range holds it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    BdOTool stored = Tool("Simulated", c.shape, c.min, c.max);
    ASSERT_TRUE(BdOAddTool("Simulation", &stored));
    // The name is read after the tool was added, so the search in the tree uses the name the tool
    // carries by then.
    const QString name = QString::fromUtf8(static_cast<const char*>(stored.GetToolName()));

    CToolSimulationDlg dlg;
    // The range of 0 to 1 m leaves the given depth alone, and shape 0 occurs in none of the cases,
    // so a changed depth or picture can only come from the chosen tool.
    dlg.tool = Tool("V30", 0, 0.0, 1.0);
    dlg.depth = c.given;
    const int result = qv::ui::RunModal(dlg, [&] {
      EXPECT_EQ(Picture(dlg), ShapeColour(0));
      // Must be set up before the click below, which opens the selection window modally and
      // returns only once that window has closed.
      qv::ui::NextModal choose([&](QWidget* select) {
        ASSERT_NE(select, nullptr);
        auto* tree = select->findChild<QTreeWidget*>();
        ASSERT_NE(tree, nullptr);
        const auto found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        tree->setCurrentItem(found.first());
        qv::ui::FindButton(select, "OK")->click();
      });
      qobject_cast<QPushButton*>(dlg.GetDlgItemWidget(CToolSimulationDlg::IDC_CHOOSE_TOOL))->click();
      EXPECT_EQ(Edit(dlg, CToolSimulationDlg::IDC_TOOL_NAME)->text(), name);
      EXPECT_EQ(Picture(dlg), ShapeColour(c.shape));
      EXPECT_NEAR(Shown(dlg), c.expected, 1e-12);
      Ok(dlg)->click();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.tool.GetToolType(), c.shape);
    EXPECT_NEAR(dlg.depth.GetValue(), c.expected, 1e-12);
  }
  EXPECT_EQ(CToolSimulationDlg::ShapeBitmap(6), 1053u);
  EXPECT_EQ(CToolSimulationDlg::ShapeBitmap(7), 1055u);
  // The table ends at shape 7; a shape past it has no picture and gives 0.
  EXPECT_EQ(CToolSimulationDlg::ShapeBitmap(8), 0u);
}

TEST_F(ToolSimulation, WithoutAToolOkStaysDisabledAndTheDepthAsGiven) {
  CToolSimulationDlg dlg;
  // Without a tool there is no range to apply, so even 5 m must survive the loss of focus and the
  // closing of the dialog.
  dlg.depth = 5.0;
  const int result = qv::ui::RunModal(dlg, [&] {
    EXPECT_FALSE(Ok(dlg)->isEnabled());
    EXPECT_FALSE(Picture(dlg).isValid());
    LeaveDepth(dlg);
    EXPECT_NEAR(Shown(dlg), 5.0, 1e-12);
    // The choice cancelled: still no tool.
    qv::ui::NextModal cancel([](QWidget* select) {
      ASSERT_NE(select, nullptr);
      qv::ui::FindButton(select, "Cancel")->click();
    });
    qobject_cast<QPushButton*>(dlg.GetDlgItemWidget(CToolSimulationDlg::IDC_CHOOSE_TOOL))->click();
    EXPECT_FALSE(Ok(dlg)->isEnabled());
    // Called directly because a disabled button ignores clicks, while Enter can still reach the
    // handler.
    dlg.OnOK();  // Enter: nothing without a tool
    EXPECT_TRUE(dlg.GetDialog()->isVisible());
    qv::ui::FindButton(dlg.GetDialog(), "Cancel")->click();
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_DOUBLE_EQ(dlg.depth.GetValue(), 5.0);
}

}  // namespace

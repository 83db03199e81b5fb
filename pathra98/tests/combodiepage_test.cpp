// The combo-die page: the knee from the angles and back (the diagonal, parallel lines, the tool's
// angle), driven offscreen as the user does: the drag of the knee, the fields and their rules,
// the two flank shapes, the automatic sequence's page.
#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "pagetest_support.h"
#include "records/pcrkinds.h"
#include "records/recordfactory.h"
#include "records/sequencerecords.h"
#include "sheet/combodiepage.h"
#include "shell/unitvalues.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

using namespace pagetest;

namespace {

constexpr double kComboDeg = M_PI / 180;

TEST(ComboDieGeometry, KneeFromTheAngles) {
  const ComboDieGeometry g{0.005, 0.002, 0.0};
  const struct {
    double a1, a2, x, z;
    bool corrected;
  } cases[] = {
      {0, 0, 0, -0.002, false},                               // vertical wall, flat end: the wall's foot
      {30 * kComboDeg, 60 * kComboDeg, 0.0025, -0.001, false}, // parallel: the middle of the diagonal
      {80 * kComboDeg, 0, 0.005, -0.002, true},               // beyond the diagonal: onto it, then inside
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a1);
    double x, z;
    EXPECT_EQ(g.KneeFromAngles(c.a1, c.a2, &x, &z), c.corrected);
    EXPECT_NEAR(x, c.x, 1e-12);
    EXPECT_NEAR(z, c.z, 1e-12);
  }
  // A knee from two angles lies on both of their lines.
  double x, z;
  EXPECT_FALSE(g.KneeFromAngles(20 * kComboDeg, 10 * kComboDeg, &x, &z));
  EXPECT_NEAR(std::atan2(x, -z), 20 * kComboDeg, 1e-12);
  EXPECT_NEAR(std::atan2(z + 0.002, 0.005 - x), 10 * kComboDeg, 1e-12);
}

TEST(ComboDieGeometry, AnglesFromTheKnee) {
  const ComboDieGeometry g{0.005, 0.002, 0.0};
  EXPECT_NEAR(g.MaxAngle1(), std::atan2(5.0, 2.0), 1e-15);
  EXPECT_EQ((ComboDieGeometry{0.005, 0.0, 0.0}.MaxAngle1()), 0.0);
  double x = 0.001, z = -0.0015, a1, a2;
  EXPECT_FALSE(g.AnglesFromKnee(0.0, &x, &z, &a1, &a2));
  EXPECT_NEAR(a1, std::atan2(0.001, 0.0015), 1e-12);
  EXPECT_NEAR(a2, std::atan2(0.0005, 0.004), 1e-12);
  // Above the diagonal: snapped onto it.
  x = 0.004;
  z = -0.0005;
  EXPECT_TRUE(g.AnglesFromKnee(0.0, &x, &z, &a1, &a2));
  EXPECT_NEAR(x, 0.00125, 1e-12);
  EXPECT_NEAR(a1, std::atan2(5.0, 2.0), 1e-9);
  EXPECT_NEAR(a2, M_PI / 2 - std::atan2(5.0, 2.0), 1e-9);
  // A wall steeper than the tool: raised to the tool's angle.
  x = 0.0001;
  z = -0.0015;
  EXPECT_TRUE(g.AnglesFromKnee(20 * kComboDeg, &x, &z, &a1, &a2));
  EXPECT_NEAR(a1, 20 * kComboDeg, 1e-12);
}

class ComboDiePage : public PageTest {
 protected:
  static BdOTool Cone(double halfAngle) {
    TOutil data{};
    data.Type = 0;
    data.Diametre = 0.006;
    data.Angle = halfAngle;
    data.ProfondeurMax = 0.01;
    data.ProfondeurPasse = 0.01;
    return BdOTool("V", &data);
  }
  static void Prepare(C1OPFerParamPcr& die, double toolAngle) {
    die.SetTool(0, Cone(toolAngle));
    die.TotalLength = 0.005;
    die.GetPasses().HauteurTotale = 0.002;
    die.GetPasses().NbPasse = 1;
    die.Angle1 = 30 * kComboDeg;
    die.Angle2 = 20 * kComboDeg;
    die.EvideCtr = 1;
  }
  static CComboDiePage* Page(CPcrPropertySheet& sheet) {
    return dynamic_cast<CComboDiePage*>(sheet.FindPage(kPageComboDie));
  }
};

// The die step alone: its page and the pass page; a wall steeper than the tool is raised to the
// tool's angle at once, with the message.
TEST_F(ComboDiePage, TheStepAloneAndTheToolsAngle) {
  C1OPFerParamPcr die;
  die.SetIdent(33000, kPcrStepEmbossing, "Die", false);
  Prepare(die, 40 * kComboDeg);
  qv::ui::MessageBoxRecorder boxes;
  CPcrPropertySheet sheet(nullptr, &die, "t", true, false, true);
  EXPECT_TRUE(sheet.HasKindPages());
  EXPECT_EQ(sheet.TabDialogIds(), (std::vector<int>{kPageComboDie, kPagePass}));
  qv::ui::RunModal(sheet, [&] {
    sheet.SetActivePage(Page(sheet));
    EXPECT_NEAR(die.Angle1, 40 * kComboDeg, 1e-12);
    ASSERT_GE(boxes.Count(), 1u);
    EXPECT_NE(boxes.Last().text.find("smaller angle"), std::string::npos);
    sheet.PressButton(PSBTN_OK);
  });
}

// Dragging: a press 2 pixels left and up of the knee takes it, 10 pixels below does not; the
// knee moved gives the angles of its new place; a knee dragged above the diagonal snaps onto it.
TEST_F(ComboDiePage, DraggingTheKnee) {
  C1OPFerParamPcr die;
  die.SetIdent(33000, kPcrStepEmbossing, "Die", false);
  Prepare(die, 0.0);
  CPcrPropertySheet sheet(nullptr, &die, "t", true, false, true);
  qv::ui::RunModal(sheet, [&] {
    CComboDiePage* page = Page(sheet);
    ASSERT_NE(page, nullptr);
    sheet.SetActivePage(page);
    QWidget* drawing = Widget(page, 1227);
    ASSERT_NE(drawing, nullptr);
    drawing->resize(400, 220);
    page->PlaceKnee();
    const QRect c = page->DrawingClient();
    ASSERT_GT(c.width(), 10);
    // The profile is drawn to scale: 5 x 2.
    EXPECT_NEAR(static_cast<double>(c.width()) / c.height(), 2.5, 0.05);
    const int kx = page->m_kneeX, ky = page->m_kneeY;
    page->MousePressed(kx, ky + 10);
    EXPECT_FALSE(page->m_dragging);
    page->MousePressed(kx - 2, ky - 2);
    EXPECT_TRUE(page->m_dragging);
    // To a quarter of the length at three quarters of the depth.
    const int px = c.left() + c.width() / 4, py = c.top() + 3 * c.height() / 4;
    page->MouseMoved(px, py);
    const double x = (px - c.left()) * 0.005 / c.width(), d = (py - c.top()) * 0.002 / c.height();
    EXPECT_NEAR(die.Angle1, std::atan2(x, d), 1e-9);
    EXPECT_NEAR(die.Angle2, std::atan2(0.002 - d, 0.005 - x), 1e-9);
    // Above the diagonal: onto it.
    page->MouseMoved(c.left() + 3 * c.width() / 4, c.top() + c.height() / 4);
    EXPECT_NEAR(die.Angle1, std::atan2(5.0, 2.0), 1e-9);
    page->MouseReleased();
    EXPECT_FALSE(page->m_dragging);
    // Typing an angle moves the knee.
    const int before = page->m_kneeX;
    Type(page, 1214, "10");
    EXPECT_NEAR(die.Angle1, 10 * kComboDeg, 1e-9);
    EXPECT_NE(page->m_kneeX, before);
    sheet.PressButton(PSBTN_OK);
  });
}

// The field rules: a negative length or a depth not above 0 brings the old value back; a depth
// splits over the passes; the border width changes nothing else; both flank shapes cleared
// bring "Normal" back.
TEST_F(ComboDiePage, FieldsAndFlankShapes) {
  C1OPFerParamPcr die;
  die.SetIdent(33000, kPcrStepEmbossing, "Die", false);
  Prepare(die, 0.0);
  die.GetPasses().NbPasse = 2;
  CPcrPropertySheet sheet(nullptr, &die, "t", true, false, true);
  qv::ui::RunModal(sheet, [&] {
    CComboDiePage* page = Page(sheet);
    sheet.SetActivePage(page);
    const double a1 = die.Angle1, a2 = die.Angle2;
    Type(page, 1223, "0.7");
    EXPECT_NEAR(die.BorderWidth, 0.0007, 1e-12);
    EXPECT_EQ(die.Angle1, a1);
    EXPECT_EQ(die.Angle2, a2);
    EXPECT_NEAR(die.TotalLength, 0.005, 1e-12);
    Type(page, 1209, "-3");
    EXPECT_NEAR(die.TotalLength, 0.005, 1e-12);
    Type(page, 1211, "0");
    EXPECT_NEAR(die.GetPasses().HauteurTotale, 0.002, 1e-12);
    Type(page, 1211, "3");
    EXPECT_NEAR(die.GetPasses().HauteurTotale, 0.003, 1e-12);
    EXPECT_NEAR(die.GetPasses().HauteurPasse, 0.0015, 1e-12);
    Click(page, 1228);  // "Normal" off with "Intaglio" off
    EXPECT_EQ(die.EvideCtr, 1);
    Click(page, 1230);
    Click(page, 1228);
    EXPECT_EQ(die.EvideCtr, 0);
    EXPECT_EQ(die.Intaglio, 1);
    sheet.PressButton(PSBTN_OK);
  });
}

// In the embossing kind the automatic sequence brings the sequence page, and clearing it takes
// the page away; the die step alone has no sequence page to add.
TEST_F(ComboDiePage, AutomaticSequencePage) {
  std::unique_ptr<CFerGaufParamPcr> r(
      dynamic_cast<CFerGaufParamPcr*>(CreateParamPcr(kPcrEmbossing, kPcrEmbossing, CString("Die"))));
  ASSERT_TRUE(r);
  Prepare(r->m_embossing, 0.0);
  r->m_embossing.CheckGammeAuto = 0;
  CPcrPropertySheet sheet(nullptr, r.get(), "t", true, false, true);
  EXPECT_TRUE(sheet.HasKindPages());
  qv::ui::RunModal(sheet, [&] {
    CComboDiePage* page = Page(sheet);
    sheet.SetActivePage(page);
    auto has = [&](int id) {
      const std::vector<int> ids = sheet.TabDialogIds();
      return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    EXPECT_FALSE(has(kPageSequence));
    Click(page, 1220);
    EXPECT_EQ(r->m_embossing.CheckGammeAuto, 1);
    EXPECT_TRUE(has(kPageSequence));
    Click(Page(sheet), 1220);
    EXPECT_EQ(r->m_embossing.CheckGammeAuto, 0);
    EXPECT_FALSE(has(kPageSequence));
    sheet.PressButton(PSBTN_OK);
  });

  C1OPFerParamPcr die;
  die.SetIdent(33000, kPcrStepEmbossing, "Die", false);
  Prepare(die, 0.0);
  CPcrPropertySheet alone(nullptr, &die, "t", true, false, true);
  qv::ui::RunModal(alone, [&] {
    CComboDiePage* page = Page(alone);
    alone.SetActivePage(page);
    Click(page, 1220);
    const std::vector<int> ids = alone.TabDialogIds();
    EXPECT_EQ(std::find(ids.begin(), ids.end(), static_cast<int>(kPageSequence)), ids.end());
    alone.PressButton(PSBTN_OK);
  });
}

}  // namespace

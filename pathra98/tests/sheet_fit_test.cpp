// The toolpath sheet on a 1366 x 768 screen: every page of the kinds a new user machines with fits,
// names each field, and gives every button a picture and a tooltip.
#include <gtest/gtest.h>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bdotool.h"
#include "records/oneoprecords.h"
#include "records/recordfactory.h"
#include "records/sequencerecords.h"
#include "sheet/generalpages.h"
#include "sheet/passpage.h"
#include "sheet/pcrsheet.h"
#include "shell/unitvalues.h"
#include "ui/app.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"

namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

// The suite setup runs once, before the first test: the Qt application must exist before any
// widget is made, and the unit table is loaded before unit 0 is chosen.
class SheetFit : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    qv::ui::EnsureApplication();
    LoadUnitTable();
    SetCurrentUnit(0);
  }
  // The record with a tool (every step of a sequence).
  static void Prepare(CParamPcr& r, int kind) {
    // Lengths are in metres: a 6 mm tool that may go 3 mm deep, 1 mm per pass.
    r.SetIdent(33000, kind, "Test", false);
    TOutil data{};
    data.Type = 1;
    data.Diametre = 0.006;
    data.ProfondeurMax = 0.003;
    data.ProfondeurPasse = 0.001;
    for (int step = 0; step < 3; ++step) r.SetTool(step, BdOTool("Cyl 6", &data));
    // Call this before the sheet is built. The cast gives null for records that are not sequences,
    // so only a sequence has its tool count set to 3, matching the three steps filled above.
    if (auto* sequence = dynamic_cast<CGammeParamPcr*>(&r)) sequence->NbTool = 3;
  }
};

// The label a field is known by: its buddy label or its tooltip.
QString NameOf(QWidget* host, QWidget* field) {
  // The search covers all of host, so a buddy label outside the field's own page counts too. A
  // blank buddy label is passed over and the tooltip decides; an empty result means the field has
  // no name.
  for (QLabel* l : host->findChildren<QLabel*>())
    if (l->buddy() == field && !l->text().trimmed().isEmpty()) return l->text();
  return field->toolTip();
}

TEST_F(SheetFit, ToolFieldButtonDepthAndSliderAreNamed) {
  C1OPSParamPcr r;
  Prepare(r, kPcrPlotting);
  CPcrPropertySheet sheet(nullptr, &r, "t", true, false, true);
  qv::ui::RunModal(sheet, [&] {
    CPcrPage* general = sheet.FindPage(kPageGeneral);
    ASSERT_NE(general, nullptr);
    QWidget* host = sheet.GetDialog();
    EXPECT_EQ(NameOf(host, general->GetDlgItemWidget(1008)), QStringLiteral("Tool:"));
    EXPECT_EQ(NameOf(host, general->GetDlgItemWidget(430)), QStringLiteral("Depth:"));
    EXPECT_EQ(NameOf(host, general->GetDlgItemWidget(1000)), QStringLiteral("Accuracy"));
    // The slider may carry any name, so only an empty one fails.
    EXPECT_FALSE(NameOf(host, general->GetDlgItemWidget(1009)).isEmpty());
    auto* choose = qobject_cast<QAbstractButton*>(general->GetDlgItemWidget(1012));
    ASSERT_NE(choose, nullptr);
    EXPECT_FALSE(choose->text().isEmpty());
    EXPECT_FALSE(choose->toolTip().isEmpty());
    EXPECT_FALSE(choose->icon().isNull());
    sheet.PressButton(PSBTN_CANCEL);
  });
}

TEST_F(SheetFit, EveryPageOfTheCommonKindsFitsAndNamesItsFields) {
  // Findings from every case are gathered here and checked once at the end, so one run reports
  // them all, each with its kind and page.
  std::vector<std::string> problems;
  // With the expert mode the tangential page joins the sheet; a projection mode adds its page.
  const struct {
    int kind, expert, projection;
  } cases[] = {{kPcrPlotting, 0, 0},    {kPcrEngraving2D, 0, 0},  {kPcrDrilling, 0, 0},    {kPcrMilling2D, 0, 0},
               {kPcrSweeping, 0, 0},    {kPcrLaser, 0, 0},        {kPcrLaserEngrave, 0, 0}, {kPcrCutting2D, 0, 0},
               {kPcrVinyl, 0, 0},       {kPcrSequence, 0, 0},     {kPcrPlotting, 1, 0},     {kPcrEngraving2D, 0, 1},
               {kPcrEngraving2D, 0, 2}, {kPcrEmbossing, 0, 0},   {kPcrStepEmbossing, 0, 0}};
  for (const auto& c : cases) {
    const int kind = c.kind;
    std::unique_ptr<CParamPcr> r(NewParamPcr(kind));
    ASSERT_NE(r, nullptr);
    Prepare(*r, kind);
    if (c.projection) {
      // The reference cast throws on a record of another type, so a case with a projection must
      // use a one-operation kind. The mapping is set before the sheet is built because the
      // constructor picks the pages from the record.
      auto& one = dynamic_cast<C1OPSParamPcr&>(*r);
      one.SetMappingOn(true);
      one.GetMapping().ModeProj = c.projection;
    }
    CPcrPropertySheet sheet(nullptr, r.get(), "t", true, false, true);
    sheet.ApplyStoredExpertMode(c.expert);
    qv::ui::RunModal(sheet, [&] {
      for (int page = 0; page < sheet.GetPageCount(); ++page) {
        // Each page is made active first, so that the fit check and the picture see that page.
        sheet.SetActivePage(page);
        const std::string where = "kind " + std::to_string(kind) + " page " + std::to_string(page) + ": ";
        for (const std::string& p : qv::ui::ScreenFitProblems(sheet.GetDialog())) problems.push_back(where + p);
        // The suffixes keep cases of the same kind from overwriting each other's pictures: page 2
        // with projection 1 ends in "-projected1-2".
        qv::ui::SaveWindowPicture(sheet.GetDialog(),
                                  ("toolpath-" + std::to_string(kind) + (c.expert ? "-expert" : "") +
                                   (c.projection ? "-projected" + std::to_string(c.projection) : "") + "-" +
                                   std::to_string(page))
                                      .c_str());
        // Every visible edit has a name beside it or a tooltip.
        CPropertyPage* p = sheet.GetPage(page);
        for (QWidget* w : p->GetWidget()->findChildren<QWidget*>()) {
          // Visibility is judged relative to the page, so edits hidden for this kind are left out.
          if (!w->inherits("QLineEdit") || !w->isVisibleTo(p->GetWidget())) continue;
          // An editable combo box contains its own line edit, which is not a field to be named
          // separately.
          if (w->parentWidget() && w->parentWidget()->inherits("QComboBox")) continue;
          if (NameOf(sheet.GetDialog(), w).isEmpty())
            problems.push_back(where + "an edit without a label: " + w->objectName().toStdString());
        }
      }
      sheet.PressButton(PSBTN_CANCEL);
    });
  }
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST_F(SheetFit, EveryTemplateFits) {
  int opened = 0;
  for (const qv::ui::TemplateCheck& c : qv::ui::CheckAllTemplates()) {
    // A skipped template is printed but does not fail the test.
    if (!c.skipped.empty()) {
      std::printf("skipped %u \"%s\": %s\n", c.id, c.caption.c_str(), c.skipped.c_str());
      continue;
    }
    ++opened;
    EXPECT_TRUE(c.problems.empty()) << c.id << " " << c.caption << ":\n" << Joined(c.problems);
  }
  // This lower bound keeps the test from passing when nearly all templates are skipped.
  EXPECT_GE(opened, 8);
}

}  // namespace

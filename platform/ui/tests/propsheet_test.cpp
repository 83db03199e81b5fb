/*
 * Runs a two-page property sheet modally and drives it from a callback that types into edits,
 * switches tabs and presses buttons. Each page moves its value between member and edit in
 * DoDataExchange, which also checks the range, and counts the calls it gets. The tests read those
 * counters to show that a page is built only when first shown, that a failed check holds the page
 * in front, and that OK, Apply and Cancel reach only pages that were shown.
 */
#include "afx/cstring.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/propsheet.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

using qv::ui::Ctl;

const qv::ui::ControlSpec kDepthControls[] = {{201, Ctl::Edit, "&Depth:", nullptr, "mm"}};
const qv::ui::DialogTemplate kDepth{801, "Depth", kDepthControls};
const qv::ui::ControlSpec kSpeedControls[] = {{301, Ctl::Edit, "&Speed:"}};
const qv::ui::DialogTemplate kSpeed{802, "Speed", kSpeedControls};

class DepthPage : public CPropertyPage {
 public:
  DepthPage() : CPropertyPage(kDepth) {}
  double m_depth = 0.5;
  int applies = 0, cancels = 0, inits = 0, activations = 0;
  BOOL OnInitDialog() override {
    ++inits;
    return CPropertyPage::OnInitDialog();
  }
  BOOL OnSetActive() override {
    ++activations;
    return CPropertyPage::OnSetActive();
  }
  // The same code runs in both directions: it fills the edit from m_depth and reads it back. The
  // range counts when reading, so 9 is refused and 1.25 accepted.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, 201, m_depth);
    DDV_MinMaxDouble(pDX, m_depth, 0.0, 5.0);
  }
  void OnOK() override { ++applies; }
  void OnCancel() override { ++cancels; }
};

class SpeedPage : public CPropertyPage {
 public:
  SpeedPage() : CPropertyPage(kSpeed) {}
  int m_speed = 100;
  int applies = 0, inits = 0;
  BOOL OnInitDialog() override {
    ++inits;
    return CPropertyPage::OnInitDialog();
  }
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, 301, m_speed);
    DDV_MinMaxInt(pDX, m_speed, 1, 1000);
  }
  void OnOK() override { ++applies; }
};

// Gives null if the control is missing or is not a line edit.
QLineEdit* Edit(CDialog& page, int id) { return qobject_cast<QLineEdit*>(page.GetDlgItemWidget(id)); }


class PropertySheet : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    sheet.AddPage(&depth);
    sheet.AddPage(&speed);
  }
  qv::ui::MessageBoxRecorder boxes;
  // The sheet is declared after the pages it is given by address, so it is destroyed before them.
  DepthPage depth;
  SpeedPage speed;
  CPropertySheet sheet{"Machining"};
};

TEST_F(PropertySheet, OKAppliesTheShownPagesOnly) {
  int result = qv::ui::RunModal(sheet, [&] {
    EXPECT_EQ(sheet.GetActivePage(), &depth);
    auto* tabs = sheet.GetDialog()->findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(1), "Speed");
    EXPECT_EQ(Edit(depth, 201)->text(), "0.5");
    Edit(depth, 201)->setText("1.25");
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(depth.m_depth, 1.25);
  EXPECT_EQ(depth.applies, 1);
  EXPECT_EQ(speed.inits, 0);  // never shown: built, exchanged and applied never
  EXPECT_EQ(speed.applies, 0);
}

TEST_F(PropertySheet, AFailedCheckKeepsThePageInFront) {
  int result = qv::ui::RunModal(sheet, [&] {
    Edit(depth, 201)->setText("9");
    auto* tabs = sheet.GetDialog()->findChild<QTabWidget*>();
    // The tab widget signals the change synchronously, so the sheet has already checked the page
    // and gone back to tab 0 when the next line looks.
    tabs->setCurrentIndex(1);  // the user clicks the other tab
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(boxes.Last().text, "Please enter a number between 0 and 5.");
    EXPECT_FALSE(sheet.PressButton(PSBTN_OK));  // OK is refused the same way
    EXPECT_TRUE(sheet.GetDialog()->isVisible());

    Edit(depth, 201)->setText("2");
    EXPECT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(speed.inits, 1);
    Edit(speed, 301)->setText("250");
    tabs->setCurrentIndex(0);  // back: the page shows its values again
    EXPECT_EQ(sheet.GetActivePage(), &depth);
    EXPECT_EQ(depth.inits, 1);
    // One activation came from opening the sheet and one from coming back; the refused switch
    // added none.
    EXPECT_EQ(depth.activations, 2);
    // The text is 2 because leaving the page stored it in m_depth, and coming back filled the edit
    // from there.
    EXPECT_EQ(Edit(depth, 201)->text(), "2");
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(result, IDOK);
  // One box for the refused tab change and one for the refused OK.
  EXPECT_EQ(boxes.Count(), 2u);
  EXPECT_EQ(depth.m_depth, 2.0);
  EXPECT_EQ(speed.m_speed, 250);
  // Leaving a page stores its value but does not apply it; OnOK ran once, at the final OK.
  EXPECT_EQ(depth.applies, 1);
  EXPECT_EQ(speed.applies, 1);
}

TEST_F(PropertySheet, ApplyFollowsSetModifiedAndCancelTellsEveryShownPage) {
  int result = qv::ui::RunModal(sheet, [&] {
    QPushButton* apply = nullptr;
    for (auto* b : sheet.GetDialog()->findChildren<QPushButton*>())
      if (b->text() == "&Apply") apply = b;
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(apply->isEnabled());
    depth.SetModified();
    EXPECT_TRUE(apply->isEnabled());
    Edit(depth, 201)->setText("3");
    // Apply stores and applies the page as OK does, but the sheet stays open and the button goes
    // grey until the next SetModified.
    apply->click();
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_FALSE(depth.IsModified());
    EXPECT_EQ(depth.applies, 1);
    sheet.PressButton(PSBTN_CANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(depth.m_depth, 3.0);  // applied before the cancel
  EXPECT_EQ(depth.cancels, 1);
}

TEST_F(PropertySheet, OpensOnTheChosenPageWithoutApplyWhenAsked) {
  // Called before the sheet is open, this picks the page it starts on.
  sheet.SetActivePage(1);
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  int result = qv::ui::RunModal(sheet, [&] {
    EXPECT_EQ(sheet.GetActivePage(), &speed);
    EXPECT_EQ(depth.inits, 0);
    for (auto* b : sheet.GetDialog()->findChildren<QPushButton*>()) EXPECT_NE(b->text(), "&Apply");
    sheet.GetDialog()->reject();
  });
  EXPECT_EQ(result, IDCANCEL);
  // The depth page was never shown, so the cancel does not reach it.
  EXPECT_EQ(depth.cancels, 0);
  EXPECT_EQ(speed.GetDlgItem(301), nullptr);  // controls are gone with the sheet
}

}  // namespace

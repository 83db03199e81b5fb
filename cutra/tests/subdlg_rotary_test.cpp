// The automatic parameters dialog and the rotary-axis dialogs, driven offscreen as the user would.
#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>

#include "autoparamdlg.h"
#include "cylinderdlg.h"
#include "shell/unitvalues.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

namespace {

class RotaryDialogs : public ::testing::Test {
 protected:
  // Set once for the whole suite: the tests type millimetres and compare metres, so they rely on
  // unit 0 staying selected.
  static void SetUpTestSuite() {
    qv::ui::EnsureApplication();
    LoadUnitTable();
    SetCurrentUnit(0);  // millimetres
  }
  static QLineEdit* Edit(CDialog& dlg, int id) { return qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(id)); }
  // The modified flag is set last because setText clears it. The helper returns void, as ASSERT_NE
  // requires, so a missing field ends the helper but not the calling test.
  static void Type(CDialog& dlg, int id, const char* text) {
    QLineEdit* e = Edit(dlg, id);
    ASSERT_NE(e, nullptr) << id;
    e->setText(QString::fromUtf8(text));
    e->setModified(true);
  }
  static void TypeAndLeave(CDialog& dlg, int id, const char* text) {
    QLineEdit* e = Edit(dlg, id);
    ASSERT_NE(e, nullptr) << id;
    e->setText(QString::fromUtf8(text));
    e->setModified(true);
    // The focus event is sent by hand, so leaving the field does not depend on a window having
    // real focus. sendEvent delivers it at once, and its effect can be checked on return.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(e, &out);
  }
};

TEST_F(RotaryDialogs, AutomaticParametersHideLoadDefaultAndCancelKeepsTheValues) {
  CAutoParamsDlg dlg;
  dlg.m_xyMax = 0.05;
  dlg.m_dwMid = 1.5;
  const int result = qv::ui::RunModal(dlg, [&] {
    ASSERT_NE(dlg.GetDlgItemWidget(1179), nullptr);
    // The control must exist and be hidden; the check before this one rules out that it is simply
    // absent.
    EXPECT_TRUE(dlg.GetDlgItemWidget(1179)->isHidden());
    Type(dlg, 340, "80 mm");
    dlg.OnCancel();
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_DOUBLE_EQ(dlg.m_xyMax, 0.05);

  CAutoParamsDlg ok;
  qv::ui::RunModal(ok, [&] {
    Type(ok, 340, "80 mm");
    // This field takes a plain number: "2.5" comes back as 2.5, while "80 mm" above is converted
    // to 0.08.
    Type(ok, 345, "2.5");
    ok.OnOK();
  });
  EXPECT_DOUBLE_EQ(ok.m_xyMax, 0.08);
  EXPECT_DOUBLE_EQ(ok.m_dwMid, 2.5);
}

TEST_F(RotaryDialogs, CylinderCaptionNamesTheAxisAndDiametersAreRangeChecked) {
  CCylinderDlg dlg;
  dlg.m_axis = "Y";
  dlg.m_d1 = 0.02;
  dlg.m_d2 = 0.02;
  qv::ui::MessageBoxRecorder boxes;
  const int result = qv::ui::RunModal(dlg, [&] {
    EXPECT_EQ(dlg.GetDialog()->windowTitle().toStdString(), "Cylinder : Y");
    Type(dlg, 1109, "0 mm");  // below 1e-9 m: refused, the dialog stays open
    dlg.OnOK();
    EXPECT_TRUE(dlg.GetDialog()->isVisible());
    Type(dlg, 1109, "30 mm");
    dlg.OnOK();
  });
  EXPECT_EQ(result, IDOK);
  // OnOK ran twice but just the refused 0 mm raised a message; 30 mm passed and closed the dialog.
  EXPECT_EQ(boxes.Count(), 1u);
  EXPECT_DOUBLE_EQ(dlg.m_d1, 0.03);

  CCircularDlg circular;
  circular.m_axis = "X";
  circular.m_inv = 1;
  qv::ui::RunModal(circular, [&] {
    EXPECT_EQ(circular.GetDialog()->windowTitle().toStdString(), "Circular : X");
    EXPECT_EQ(circular.IsDlgButtonChecked(1126), static_cast<UINT>(BST_CHECKED));
    circular.OnOK();
  });
}

TEST_F(RotaryDialogs, CylinderParametersChooseACylinderWithinItsLimits) {
  CCylParamsDlg dlg;
  // The cylinder arrays are filled from index 1, because entry 0 of the list is "On plate". Two
  // cylinders therefore give three entries, and m_current matches the list index.
  dlg.m_count = 2;
  dlg.m_current = 1;
  dlg.m_name[1] = "Ring";
  dlg.m_name[2] = "Pen";
  dlg.m_dmax[1] = 0.03;
  dlg.m_dmin[1] = 0.01;
  dlg.m_dmax[2] = 0.012;
  dlg.m_dmin[2] = 0.008;
  dlg.m_diameter = 0.05;  // above the ring's maximum: clamped when shown
  qv::ui::RunModal(dlg, [&] {
    auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(1055));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0).toStdString(), "On plate");
    EXPECT_DOUBLE_EQ(dlg.m_diameter, 0.03);
    TypeAndLeave(dlg, 340, "50 mm");
    // The typed 50 mm is above the ring's maximum of 30 mm, so leaving the field pulls it back to
    // 0.03.
    EXPECT_DOUBLE_EQ(dlg.m_diameter, 0.03);
    combo->setCurrentIndex(0);
    // The selection notice is passed on by hand after the index is set. On the plate there is no
    // diameter to enter, so the field disappears.
    dlg.OnCommand(1055, CBN_SELCHANGE);
    EXPECT_TRUE(dlg.GetDlgItemWidget(340)->isHidden());
    combo->setCurrentIndex(2);
    dlg.OnCommand(1055, CBN_SELCHANGE);
    EXPECT_FALSE(dlg.GetDlgItemWidget(340)->isHidden());
    // Changing to the pen applies its own limits: the 0.03 left from the ring is cut to the pen's
    // maximum of 0.012.
    EXPECT_DOUBLE_EQ(dlg.m_diameter, 0.012);
    dlg.OnOK();
  });
  EXPECT_EQ(dlg.m_current, 2);

  CCylParamsDlg none;  // no cylinder listed: always "On plate"
  // Index 3 has no entry in an empty list, so OK must hand back 0 and not the stale index.
  none.m_current = 3;
  qv::ui::RunModal(none, [&] { none.OnOK(); });
  EXPECT_EQ(none.m_current, 0);
}

}  // namespace

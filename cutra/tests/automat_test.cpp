// "Automat Panel" offscreen: panel modes with their own sizes, fields, the size questions.
#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include "automat.h"
#include "machfile.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

namespace {

// Drives the panel dialog through its own controls: a MachinePanel is loaded with SetFromPanel, a
// callback types and clicks while the dialog runs modally, and the result or the panel written by
// GetToPanel is checked afterwards. The panel built here has three fields, an out-of-range current
// field and a different pair of sizes per mode, so a check can tell which pair is on show.
MachinePanel ThreeFields() {
  MachinePanel p;
  p.XyAutomatAxis = 1;
  p.AxeCyl = 0;  // mode 1, turning about X
  p.FieldNb = 3;
  p.FieldCur = 7;
  for (int k = 0; k < 3; ++k) p.Fields[k] = MachinePanelField{0.16 + k * 0.01, 0.1 + k * 0.01, 0.1, 0.001 * (k + 1)};
  p.CurWinX[0] = 0.05;
  p.CurWinY[0] = 0.04;
  p.CurWinX[1] = 0.06;
  p.CurWinY[1] = 0.03;
  return p;
}

std::string Text(CDialog& d, int id) {
  CString t;
  d.GetDlgItemText(id, t);
  return std::string(t);
}

// setText clears the modified flag of a QLineEdit, so the flag is set after it to make the text
// count as typed by the user.
void Type(CDialog& d, int id, const char* text) {
  auto* edit = qobject_cast<QLineEdit*>(d.GetDlgItemWidget(id));
  edit->setText(QString::fromUtf8(text));
  edit->setModified(true);
}

void Click(CDialog& d, int id) { qobject_cast<QAbstractButton*>(d.GetDlgItemWidget(id))->click(); }

TEST(AutomatPanel, ModesKeepTheirOwnSizes) {
  qv::ui::EnsureApplication();
  CAutomatPanelDlg dlg;
  dlg.SetFromPanel(ThreeFields());
  const int result = qv::ui::RunModal(dlg, [&] {
    EXPECT_EQ(dlg.m_fieldCur, 2);  // field 7 of 3 opens on the last
    EXPECT_EQ(Text(dlg, kIdcAutomatLabelX), "Size X:");
    EXPECT_EQ(Text(dlg, kIdcAutomatLabelY), "Segment Y:");
    EXPECT_TRUE(dlg.GetDlgItem(kIdcAutomatRadius)->IsWindowEnabled());
    EXPECT_DOUBLE_EQ(dlg.m_sizeX, 0.06);
    auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(kIdcAutomatFields));
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 2);
    EXPECT_TRUE(combo->itemText(0).startsWith("-- "));
    // 70 mm lies below the 0.18 m of the open field, so the final OK raises no size question.
    Type(dlg, kIdcAutomatSizeX, "70mm");
    Click(dlg, kIdcAutomatMode);  // "Cartesian on X/Y"
    EXPECT_FALSE(dlg.GetDlgItem(kIdcAutomatRadius)->IsWindowEnabled());
    EXPECT_FALSE(dlg.GetDlgItem(kIdcAutomatSignA)->IsWindowEnabled());
    EXPECT_EQ(Text(dlg, kIdcAutomatLabelY), "Size Y:");
    // The other mode shows its own 0.05; the 70 mm just typed must not carry over.
    EXPECT_DOUBLE_EQ(dlg.m_sizeX, 0.05);
    Click(dlg, 1357);  // back to mode 1: the size typed there
    EXPECT_DOUBLE_EQ(dlg.m_sizeX, 0.07);
    Click(dlg, 1358);
    EXPECT_EQ(Text(dlg, kIdcAutomatLabelX), "Segment X:");
    // Ends in the starting mode, which is why AxeCyl is expected to come back as 0.
    Click(dlg, 1357);
    Click(dlg, IDOK);
  });
  EXPECT_EQ(result, IDOK);
  // Starts from the original values, so the 0.07 in place of 0.06 and the field 2 in place of 7
  // can only come from GetToPanel.
  MachinePanel out = ThreeFields();
  dlg.GetToPanel(out);
  EXPECT_EQ(out.AxeCyl, 0);
  EXPECT_DOUBLE_EQ(out.CurWinX[1], 0.07);
  EXPECT_DOUBLE_EQ(out.CurWinX[0], 0.05);
  EXPECT_EQ(out.FieldCur, 2);
}

TEST(AutomatPanel, ASizeLargerThanTheFieldAsksFirst) {
  qv::ui::EnsureApplication();
  MachinePanel p = ThreeFields();
  p.FieldCur = 0;
  // 0.125 is exact in binary, so the field's side of the comparison at the limit carries no
  // rounding error.
  p.Fields[0].WinX = 0.125;
  p.AxeCyl = -1;
  CAutomatPanelDlg dlg;
  dlg.SetFromPanel(p);
  qv::ui::MessageBoxRecorder boxes;
  boxes.Answer(IDNO);
  const int result = qv::ui::RunModal(dlg, [&] {
    Type(dlg, kIdcAutomatSizeX, "125mm");  // equal to the field's X: no question
    Click(dlg, IDOK);
    EXPECT_EQ(boxes.Count(), 0u);
  });
  EXPECT_EQ(result, IDOK);

  CAutomatPanelDlg again;
  again.SetFromPanel(p);
  const int second = qv::ui::RunModal(again, [&] {
    Type(again, kIdcAutomatSizeX, "150mm");
    Click(again, IDOK);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().caption, "Panel...");
    EXPECT_EQ(boxes.Last().text.find("The value on X is greater than "), 0u);
    // Answering No must leave the dialog open with its entry, ready for another OK.
    EXPECT_TRUE(again.GetDialog()->isVisible());
    Click(again, IDOK);  // Yes this time
  });
  EXPECT_EQ(second, IDOK);
}

TEST(AutomatPanel, NoFieldAtAll) {
  qv::ui::EnsureApplication();
  MachinePanel p;
  p.FieldNb = 0;
  CAutomatPanelDlg dlg;
  dlg.SetFromPanel(p);
  EXPECT_EQ(qv::ui::RunModal(dlg, [&] { Click(dlg, IDOK); }), IDOK);
  // Limiting the index to the last field would give -1 for an empty list; 0 is expected.
  EXPECT_EQ(dlg.m_fieldCur, 0);
}

}  // namespace

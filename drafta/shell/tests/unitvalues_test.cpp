/*
 * Checks how typed numbers become lengths, percents and angles and how they are shown again, from
 * the bare expression evaluator up to a dialog's edit field. The evaluator yields a number and the
 * text left over, which the parsing tests expect to be a unit or nothing. The dialog tests run a
 * real modal dialog whose UpdateData carries values between field and member, while a recorder
 * collects the message boxes. The current length unit is state shared by the tests, so the fixture
 * sets it back around each one.
 */
#include "shell/unitvalues.h"

#include "ui/app.h"
#include "ui/dialog.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

#include <QtWidgets/QLineEdit>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr double kPi = 3.141592653589793;

// Unit 0 is the millimetre and unit 1 the inch in these tests. The reset after a test matters too,
// as several leave another unit selected.
class Units : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadUnitTable();
    SetCurrentUnit(0);
  }
  void TearDown() override { SetCurrentUnit(0); }
};

struct ExprCase {
  const char* text;
  double value;
  const char* rest;  // what stays after the expression
};

TEST_F(Units, InfixExpressionsUseTheUsualPrecedence) {
  const ExprCase cases[] = {
      {"1+2*3", 7, ""},       {"1+2*3*4", 25, ""},   {"2*(3+4)", 14, ""},  {"(1+2)*3", 9, ""},
      {"10-4-3", 3, ""},      {"8/2/2", 2, ""},      {"2*3+4*5", 26, ""},  {"1-2*3", -5, ""},
      {"2+-3", -1, ""},       {"12.5mm", 12.5, "mm"}, {"1e3x", 1000, "x"}, {"2*(3+4", 14, ""},
      {"2+3)", 5, ")"},       {"(2)+(3)*(4)", 14, ""}, {"1+(2*(3+1))", 9, ""},
  };
  // Reading stops at the first character that cannot continue the expression. A missing closing
  // parenthesis is forgiven, so "2*(3+4" gives 14, while a surplus one is left over for the
  // caller.
  for (const auto& c : cases) {
    double v = 0;
    const char* end = nullptr;
    ASSERT_EQ(EvaluateExpression(c.text, &v, &end), 1) << c.text;
    EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    EXPECT_STREQ(end, c.rest) << c.text;
  }
}

TEST_F(Units, ExpressionFailures) {
  // No number where one is needed, two parentheses in a row, a division by zero.
  for (const char* text : {"", "x", "1+", "((1+2))", "10/0", "1/(2-2)", "5/1e-12", "nan", "inf*2", "!", "!3+"}) {
    // The 42 is a marker: a failed evaluation must leave the caller's value untouched. A divisor
    // as small as 1e-12 fails just as zero does.
    double v = 42;
    const char* end = nullptr;
    EXPECT_EQ(EvaluateExpression(text, &v, &end), 0) << text;
    EXPECT_EQ(v, 42) << text;
  }
}

TEST_F(Units, DeepNestingReusesTheInnermostLevel) {
  std::string text;
  for (int i = 0; i < 33; ++i) text += "(1+";
  text += "1";
  text += std::string(33, ')');
  double v = 0;
  const char* end = nullptr;
  // Only success and a finite, positive result are required here; plain arithmetic would give 34.
  ASSERT_EQ(EvaluateExpression(text.c_str(), &v, &end), 1);
  EXPECT_TRUE(std::isfinite(v));
  EXPECT_GT(v, 0);
}

TEST_F(Units, StackForm) {
  double v = 0;
  const char* end = nullptr;
  // In this form each operand is led by "!" and the operator follows them.
  ASSERT_EQ(EvaluateExpression("!3!4+", &v, &end), 1);
  EXPECT_EQ(v, 7);
  ASSERT_EQ(EvaluateExpression("!3!4*mm", &v, &end), 1);
  EXPECT_EQ(v, 12);
  EXPECT_STREQ(end, "mm");
  EXPECT_EQ(EvaluateExpression("!3!0/", &v, &end), 0);
}

TEST_F(Units, FormatsLengthsInTheCurrentUnit) {
  // Lengths are held in metres whatever unit is shown, so 0.0125 reads as 12.500 mm.
  CLengthValue v(0.0125);
  EXPECT_EQ(v.Format().Utf8(), "12.500 mm");
  EXPECT_EQ(CLengthValue(0.0).Format().Utf8(), "0.000 mm");
  // 1e-8 m is 1e-5 mm, which three decimals would show as zero, so the exponent form is used, with
  // no space before the unit.
  EXPECT_EQ(CLengthValue(1e-8).Format().Utf8(), "1e-05mm");
  // Clamped to 1e250 in magnitude: a sign and 250 digits before the point.
  EXPECT_EQ(CLengthValue(-1e300).FormatNumber().Utf8().find('.'), 251u);
  SetCurrentUnit(1);
  EXPECT_EQ(CLengthValue(0.0254).Format().Utf8(), "1.0000 in");
  EXPECT_EQ(CPercentValue(0.5).Format().Utf8(), "50.000 %");
  EXPECT_EQ(CAngleValue(kPi / 2).Format().Utf8(), "90.000 deg");
}

TEST_F(Units, ParsesLengthsWithUnits) {
  struct {
    int unit;
    const char* text;
    // 0 means taken, -1 that no number could be read, -2 that a number was read but what follows
    // is no known unit. A unit applies to the whole expression: "2+3cm" is 5 cm, and "2cm+3mm"
    // fails.
    int result;
    double metres;
  } cases[] = {
      {1, "25.4mm", 0, 0.0254}, {1, "1", 0, 0.0254},   {1, "1 in", 0, 0.0254}, {0, " 1 2 mm", 0, 0.012},
      {0, "10MM", 0, 0.01},     {0, "2+3cm", 0, 0.05}, {0, "2cm+3mm", -2, 0},  {0, "12,5", -2, 0},
      {0, "xyz", -1, 0},        {0, "5 furlongs", -2, 0}, {0, "10/0", -1, 0},
  };
  for (const auto& c : cases) {
    SetCurrentUnit(c.unit);
    CLengthValue v(-1.0);
    EXPECT_EQ(v.Parse(c.text), c.result) << c.text;
    if (c.result == 0) EXPECT_NEAR(v.GetValue(), c.metres, 1e-15) << c.text;
    else EXPECT_EQ(v.GetValue(), -1.0) << c.text;
  }
}

TEST_F(Units, ParsesPercentsAndAngles) {
  // Percents are held as fractions and angles in radians; a bare 90 is read as degrees. A unit
  // with no number before it is refused.
  CPercentValue p;
  EXPECT_EQ(p.Parse("12.5%"), 0);
  EXPECT_DOUBLE_EQ(p.GetValue(), 0.125);
  EXPECT_EQ(p.Parse("%"), -1);
  CAngleValue a;
  EXPECT_EQ(a.Parse("90"), 0);
  EXPECT_DOUBLE_EQ(a.GetValue(), kPi / 2);
  EXPECT_EQ(a.Format().Utf8(), "90.000 deg");
  EXPECT_EQ(a.Parse("deg"), -1);
}

// A one-field dialog for the data exchange.
const qv::ui::ControlSpec kFieldControls[] = {
    {1001, qv::ui::Ctl::Edit, "&Length:"},
    {IDOK, qv::ui::Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, qv::ui::Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kField{9001, "Length", kFieldControls};

class LengthDlg : public CDialog {
 public:
  LengthDlg() : CDialog(kField) {}
  CLengthValue m_length{0.5};
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Length(pDX, 1001, m_length);
    // The check must follow the exchange, since it tests the member just read. The bounds are in
    // metres, but the message gives them in the current unit.
    DDV_Length(pDX, m_length, 0.0, 1.0);
  }
};

TEST_F(Units, DataExchangeReadsOnlyEditedFieldsAndChecksRange) {
  qv::ui::EnsureApplication();
  qv::ui::MessageBoxRecorder boxes;
  LengthDlg dlg;
  int r = qv::ui::RunModal(dlg, [&] {
    auto* edit = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(1001));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().toStdString(), "500.000 mm");
    // Unedited: the value stays exactly as it was, not rounded through the text.
    dlg.m_length = 0.1234567891;
    EXPECT_TRUE(dlg.UpdateData(TRUE));
    // The field still shows 500.000 mm, so reading its text would have given 0.5 here.
    EXPECT_EQ(dlg.m_length.GetValue(), 0.1234567891);
    edit->setText("5 furlongs");
    // QLineEdit clears its modified flag in setText, so the flag has to be set afterwards for the
    // text to count as typed.
    edit->setModified(true);
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    EXPECT_NE(boxes.Last().text.find("Unknown unit"), std::string::npos);
    edit->setText("2000");
    edit->setModified(true);
    EXPECT_FALSE(dlg.UpdateData(TRUE));
    EXPECT_NE(boxes.Last().text.find("0.000 mm and 1000.000 mm"), std::string::npos);
    edit->setText("1m");
    edit->setModified(true);
    EXPECT_TRUE(dlg.UpdateData(TRUE));  // a value equal to the bound passes
    dlg.OnOK();
  });
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(dlg.m_length.GetValue(), 1.0);
  EXPECT_EQ(boxes.Count(), 2u);
}

// A field with no range of its own still takes no length farther than the longest the program
// takes (a rectangle typed 1e308 mm wide made points of no number, and the drawing could not be
// saved); a value it was given and shows unchanged passes as it came.
class PlainLengthDlg : public CDialog {
 public:
  PlainLengthDlg() : CDialog(kField) {}
  CLengthValue m_length{1e200};
  void DoDataExchange(CDataExchange* pDX) override { DDX_Length(pDX, 1001, m_length); }
};

TEST_F(Units, EveryLengthFieldRefusesALengthBeyondTheLongest) {
  qv::ui::EnsureApplication();
  qv::ui::MessageBoxRecorder boxes;
  PlainLengthDlg dlg;
  // Bare numbers are millimetres: 1e14 mm is 1e11 m and passes, 1e15 mm is 1e12 m and does not, so
  // the limit lies between them, for either sign.
  const struct {
    const char* typed;
    bool taken;
  } cases[] = {{"1e308", false}, {"-1e15", false}, {"1e15 mm", false}, {"1e12 m", false},
               {"1e14", true},   {"-1e14", true},  {"100 km", true},   {"0", true}};
  int r = qv::ui::RunModal(dlg, [&] {
    auto* edit = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(1001));
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(dlg.UpdateData(TRUE));  // unedited: the value given passes
    EXPECT_EQ(dlg.m_length.GetValue(), 1e200);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      // Counting from here ties a box to this very case: a refusal must add one and an accepted
      // value none.
      const size_t said = boxes.Count();
      edit->setText(c.typed);
      edit->setModified(true);
      EXPECT_EQ(dlg.UpdateData(TRUE), c.taken);
      EXPECT_EQ(boxes.Count() > said, !c.taken);
      if (!c.taken) EXPECT_NE(boxes.Last().text.find("Please enter a number between"), std::string::npos);
    }
    dlg.OnOK();
  });
  EXPECT_EQ(r, IDOK);
  // The last case typed was "0", and OK keeps it.
  EXPECT_EQ(dlg.m_length.GetValue(), 0.0);
}

}  // namespace

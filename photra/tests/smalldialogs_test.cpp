// The editor's small dialogs: the numeric value box, the image information text and the n-gon
// vertex choice.
#include <gtest/gtest.h>

#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <cstring>
#include <memory>
#include <tuple>
#include <string>

#include "drafta/tests/standins/dialogdriving.h"
#include "imagelib/bmp.h"
#include "imagelib/bmpfloat.h"
#include "photra/dialogs/imageinfodlg.h"
#include "photra/dialogs/ngondlg.h"
#include "photra/dialogs/valuedlg.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"

namespace {

namespace dd = dialogdriving;

// Setup writes through the caller's pointer before the dialog is shown: 1 is below the range 2 to
// 64, so levels is already 2 when the window opens.
TEST(ValueDialog, ClampsTheCallersValueAndRefusesOneOutOfRange) {
  int levels = 1;
  CValueDlg dlg;
  dlg.Setup(&levels, "Number of gray levels", 2, 64);
  EXPECT_EQ(levels, 2);
  qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    for (const std::string& problem : qv::ui::ScreenFitProblems(w)) ADD_FAILURE() << problem;
    EXPECT_EQ(w->windowTitle().toStdString(), "Number of gray levels");
    EXPECT_EQ(dd::Text(w, CValueDlg::IDC_VALUE), "2");
    dd::Type(w, CValueDlg::IDC_VALUE, "70");
    // Armed before the click, since a message box raised inside dd::Click would hold the test in
    // its own modal loop until something closes it.
    qv::ui::NextModal range([](QWidget* box) {
      if (box) box->close();
    });
    dd::Click(w, CValueDlg::IDC_OK);
    EXPECT_TRUE(dd::Open(w)) << "70 is past 64";
    dd::Enter(w, CValueDlg::IDC_VALUE, "17");
    EXPECT_EQ(levels, 17) << "kept as the field is left";
    // Typed without leaving the field, so here OK itself has to take over the 33.
    dd::Type(w, CValueDlg::IDC_VALUE, "33");
    dd::Click(w, CValueDlg::IDC_OK);
    EXPECT_FALSE(dd::Open(w));
  });
  EXPECT_EQ(levels, 33);

  // The upper bound works the same way: 500 with the range 3 to 100 becomes 100.
  int edges = 500;
  CValueDlg more;
  more.Setup(&edges, "Number of edges", 3, 100);
  EXPECT_EQ(edges, 100);
}

TEST(ImageInformation, DescribesSizeLengthAndKind) {
  Bmp32 photo(640, 480, 0.064, 0.048);
  const std::string text = CImageInfoDlg::Describe(photo, "portrait.bmp");
  // Searching backwards from position 0 can match only at the very start, so this checks the
  // prefix.
  EXPECT_EQ(text.rfind("Name of image :portrait.bmp\r\n", 0), 0u);
  EXPECT_NE(text.find("Width of image (points) :640\r\n"), std::string::npos);
  EXPECT_NE(text.find("Height of image (points) :480\r\n"), std::string::npos);
  EXPECT_NE(text.find("Width of image :"), std::string::npos);
  // The kind is the last line and has no line break after it, which is why the tail of the text is
  // compared.
  EXPECT_EQ(text.substr(text.size() - std::string("\r\nTrue colors bitmap").size()), "\r\nTrue colors bitmap");
  struct Case {
    std::unique_ptr<Bmp> image;
    const char* kind;
  };
  Case cases[] = {{std::make_unique<Bmp1>(8, 8, 1, 1), "Bitmap with 2 colors"},
                  {std::make_unique<Bmp8>(8, 8, 1, 1), "Bitmap with 256 colors"},
                  {std::make_unique<BmpFloat>(8, 8, 1, 1), "Relivo (altitudes map)"}};
  for (const Case& c : cases) {
    const std::string t = CImageInfoDlg::Describe(*c.image, "x");
    EXPECT_EQ(t.substr(t.size() - std::strlen(c.kind)), c.kind);
  }

  CImageInfoDlg dlg;
  dlg.Setup(&photo, "portrait.bmp");
  qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    for (const std::string& problem : qv::ui::ScreenFitProblems(w)) ADD_FAILURE() << problem;
    auto* edit = qobject_cast<QPlainTextEdit*>(dd::Control(w, CImageInfoDlg::IDC_TEXT));
    // A failed ASSERT returns from the lambda alone, not from the test.
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    // Checked without the trailing line break, because Qt gives the lines of a plain text edit
    // back separated by a bare line feed.
    EXPECT_TRUE(edit->toPlainText().contains(QStringLiteral("Height of image (points) :480")));
    dd::Click(w, CImageInfoDlg::IDC_OK);
  });
}

TEST(NgonDialog, ChoosesVerticesAndKeepsTheFieldsInBounds) {
  int take = 9, every = 9, from = 9, to = 9;
  CNgonDlg dlg;
  // With 6 vertices the last index is 5. The out-of-range 9 becomes 5 for the end of the range and
  // 0 for the other three.
  dlg.Setup(&take, &every, &from, &to, 6);
  EXPECT_EQ(std::make_tuple(take, every, from, to), std::make_tuple(0, 0, 0, 5));
  // No vertex chosen: a regular hexagon of radius 90 in a 200 x 200 control.
  auto points = dlg.PreviewPoints(200, 200);
  ASSERT_EQ(points.size(), 6u);
  // The centre is (100, 100), so vertex 0 lies at x = 100 + 90 and vertex 3, opposite it, at x =
  // 100 - 90.
  EXPECT_EQ(points[0], std::make_pair(190, 100));
  EXPECT_EQ(points[3].first, 10);

  // The steps build on each other, so their order matters. Take 5 is cut to 2 because every is 2
  // by then; text that is no number leaves the earlier 1; an end of 3 goes to 5 because the start
  // is 4 at that moment.
  struct Case {
    int id;
    const char* text;
    int* field;
    int want;
  } steps[] = {
      {CNgonDlg::IDC_EVERY, "2", &every, 2},  {CNgonDlg::IDC_TAKE, "5", &take, 2},
      {CNgonDlg::IDC_TAKE, "1", &take, 1},    {CNgonDlg::IDC_TAKE, "abc", &take, 1},
      {CNgonDlg::IDC_TO, "9", &to, 5},        {CNgonDlg::IDC_FROM, "4", &from, 4},
      {CNgonDlg::IDC_TO, "3", &to, 5},        {CNgonDlg::IDC_FROM, "-3", &from, 0},
      {CNgonDlg::IDC_EVERY, "0", &every, 1},
  };
  qv::ui::RunModal(dlg, [&] {
    QWidget* w = dlg.GetDialog();
    for (const std::string& problem : qv::ui::ScreenFitProblems(w)) ADD_FAILURE() << problem;
    EXPECT_EQ(dd::Text(w, CNgonDlg::IDC_TOTAL), "6");
    EXPECT_EQ(dd::Text(w, CNgonDlg::IDC_TO), "5");
    for (const Case& s : steps) {
      dd::Enter(w, s.id, s.text);
      EXPECT_EQ(*s.field, s.want) << s.text;
      EXPECT_EQ(dd::Text(w, s.id), std::to_string(s.want)) << "the field shows what was kept";
    }
    dd::Click(w, IDOK);
  });
  // Take 1 every 2 from 0 to 5: vertices 0, 2 and 4 pulled in to half the radius.
  every = 2, take = 1;
  // The dialog still reads the variables given to Setup, so assigning them directly changes the
  // preview.
  points = dlg.PreviewPoints(200, 200);
  // Half of 90 is 45, giving x = 100 + 45; vertex 3 is not chosen and stays at 10.
  EXPECT_EQ(points[0], std::make_pair(145, 100));
  EXPECT_EQ(points[3].first, 10);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(CNgonDlg::IsChosen(i, 1, 2, 0, 5), i % 2 == 0);
  EXPECT_FALSE(CNgonDlg::IsChosen(2, 1, 0, 0, 5)) << "every 0 chooses nothing";
}

}  // namespace

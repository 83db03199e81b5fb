// The information pages of an inspected toolpath: the box, lengths, depth and time of one file,
// and of the files of a sequence together or one at a time; files that cannot be read.
#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "records/oneoprecords.h"
#include "records/sequencerecords.h"
#include "report/toolpathreport.h"
#include "report_support.h"
#include "sheet/infopages.h"
#include "sheet/pcrsheet.h"
#include "shell/unitvalues.h"
#include "ui/app.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"

namespace {

// Both helpers work on what the page displays: the tests compare formatted text and not the
// measured numbers, so a change in rounding, decimals or unit text fails them too.
class InfoPageTest : public ReportPagesTest {
 protected:

  // A missing widget, or one that is not a line edit, yields a marker text instead of an empty
  // string; otherwise the checks that expect an empty field would pass on a page without that
  // field.
  static QString Field(CDialog* page, int id) {
    auto* e = qobject_cast<QLineEdit*>(page->GetDlgItemWidget(id));
    return e ? e->text() : QString("(no field)");
  }
  // Formats through the program's own length type, for expected values whose text is too unwieldy
  // to write out, such as 1e31.
  static std::string Mm(double metres) {
    CLengthValue v(metres);
    return v.Format().Utf8();
  }
};

// The toolpath is written with its corner at (5, -2), 100 wide and 20 high, cut 1.5 deep. The
// cutting length is one width plus one height, 100 + 20 = 120 mm.
TEST_F(InfoPageTest, OneFileShowsItsBoxLengthsDepthAndTime) {
  const std::string file = folder.File("one.kxv");
  WriteToolpath(file, 5, -2, 100, 20, 1.5);
  C1OPSParamPcr r;
  r.SetIdent(33002, kPcrEngraving2D, "Letters", false);
  r.SetTool(0, FedTool("V", 0, 0.003, 0.6, 3.0));
  CPcrPropertySheet sheet(nullptr, &r, "Toolpath information", false, false, true);
  // The file is set before the sheet runs, because the callback below reads fields that are
  // already filled.
  sheet.SetSingleFile(file.c_str(), "Letters 1");
  qv::ui::RunModal(sheet, [&] {
    ASSERT_EQ(sheet.TabDialogIds().front(), kPageToolpathInfo);
    CPcrPage* page = sheet.FindPage(kPageToolpathInfo);
    ASSERT_NE(dynamic_cast<CToolpathInfoPage*>(page), nullptr);
    // Field 1048 shows the file's path and 339 the record's name; the title passed with the file,
    // "Letters 1", is not what either of them expects.
    EXPECT_EQ(Field(page, 1048).toStdString(), file);
    EXPECT_EQ(Field(page, 339), "Letters");
    EXPECT_EQ(Field(page, 1049), "120.000 mm");
    // The way to the start is sqrt(5² + 2²) = 5.385 mm, added to 3 mm of other rapid travel.
    EXPECT_EQ(Field(page, 1050), "8.385 mm");          // 3 + the way to (5, -2)
    EXPECT_EQ(Field(page, 1051), "00 H :00 M :12 S");  // 60 x (0.12 / 0.6 + 0.008385 / 3) = 12.17 s
    // These four are the box edges: x from 5 to 5 + 100, y from -2 to -2 + 20.
    EXPECT_EQ(Field(page, 1053), "5.000 mm");
    EXPECT_EQ(Field(page, 288), "105.000 mm");
    EXPECT_EQ(Field(page, 286), "-2.000 mm");
    EXPECT_EQ(Field(page, 289), "18.000 mm");
    EXPECT_EQ(Field(page, 1054), "0.000 mm");
    EXPECT_EQ(Field(page, 1052), "0.000 mm");
    EXPECT_EQ(Field(page, 1055), "1.500 mm");
    EXPECT_TRUE(qobject_cast<QLineEdit*>(page->GetDlgItemWidget(1049))->isReadOnly());
    EXPECT_TRUE(qv::ui::ScreenFitProblems(sheet.GetDialog()).empty());
    qv::ui::SaveWindowPicture(sheet.GetDialog(), "toolpath-information");
    sheet.EndDialog(IDOK);
  });
}

// Both cases must end alike: lengths and box at zero, but the time field blank and not a time of
// zero.
TEST_F(InfoPageTest, MissingOrDamagedFileKeepsZeros) {
  const std::string damaged = folder.File("damaged.kxv");
  folder.root().write("damaged.kxv", std::string(100, '\x7f'));  // shorter than a header
  for (const std::string& file : {folder.File("absent.kxv"), damaged}) {
    C1OPSParamPcr r;
    r.SetIdent(33002, kPcrEngraving2D, "Letters", false);
    CPcrPropertySheet sheet(nullptr, &r, "Toolpath information", false, false, true);
    sheet.SetSingleFile(file.c_str(), "x");
    qv::ui::RunModal(sheet, [&] {
      CPcrPage* page = sheet.FindPage(kPageToolpathInfo);
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(Field(page, 1049), "0.000 mm") << file;
      EXPECT_EQ(Field(page, 288), "0.000 mm") << file;
      EXPECT_EQ(Field(page, 1051), "") << file;
      sheet.EndDialog(IDOK);
    });
  }
}

// Puts a sequence record in place of the single operation, which brings up the sequence page with
// its file choice. The record is a member, so it outlives each sheet that Run builds on its
// address.
class InfoPageSequenceTest : public InfoPageTest {
 protected:
  void SetUp() override {
    ReportPagesTest::SetUp();
    r.SetIdent(33011, kPcrSequence, "Three steps", false);
    r.NbTool = 3;
  }
  // Runs the sheet on the files with one tool each (1.2, 0.6 and 0.3 m/min, no rapid feed).
  void Run(const std::vector<std::string>& files, const std::function<void(CSequenceInfoPage*)>& check) {
    // The three lists run in parallel: entry i holds the path, the name and the tool of the same
    // file.
    std::vector<CString> paths, names;
    std::vector<BdOTool> tools;
    // Metres per minute, and different for each of the first three files, so a time computed with
    // another file's tool shows up. The rapid feed of 0 below leaves rapid moves out of the
    // expected times.
    const double feeds[3] = {1.0, 0.7, 0.4};
    for (size_t i = 0; i < files.size(); ++i) {
      paths.push_back(files[i].c_str());
      names.push_back(("step " + std::to_string(i + 1)).c_str());
      tools.push_back(FedTool("T", 1, 0.003, feeds[i % 3], 0));
    }
    CPcrPropertySheet sheet(nullptr, &r, "Toolpath information", false, false, true);
    sheet.SetFileList(paths, names, tools);
    // The check runs while the sheet is open, and the sheet is closed after it returns. A failed
    // ASSERT inside the check leaves only the check.
    qv::ui::RunModal(sheet, [&] {
      auto* page = dynamic_cast<CSequenceInfoPage*>(sheet.FindPage(kPageSequenceInfo));
      ASSERT_NE(page, nullptr);
      check(page);
      sheet.EndDialog(IDOK);
    });
  }
  // Entry 0 stands for all files together, so index n picks the nth file, counted from 1.
  static void Choose(CSequenceInfoPage* page, int index) {
    auto* combo = qobject_cast<QComboBox*>(page->GetDlgItemWidget(1110));
    ASSERT_NE(combo, nullptr);
    // Qt does not send activated when code sets the index, only on a user's choice, so the signal
    // is emitted by hand after the index is in place.
    combo->setCurrentIndex(index);
    emit combo->activated(index);  // as the user's choice
  }
  CGammeParamPcr r;
};

// The files overlap only partly, so the edges of the common box come from different files: the
// right and top from the second, the bottom from the third. Lengths add up, while the depth is the
// largest one, 2.5, and not the sum 4.0.
TEST_F(InfoPageSequenceTest, AllFilesTogetherThenOneAlone) {
  std::vector<std::string> files;
  const double depth[3] = {0.5, 2.5, 1.0}, width[3] = {50, 100, 50}, height[3] = {10, 20, 15};
  for (int i = 0; i < 3; ++i) {
    files.push_back(folder.File(std::string(1, static_cast<char>('a' + i)) + ".kxv"));
    // 60, 120 and 65 mm of cutting: 3.6, 10.3 and 9.75 seconds with the tools' feeds.
    WriteToolpath(files.back(), 10.0 * i, -5.0 * i, width[i], height[i], depth[i]);
  }
  Run(files, [&](CSequenceInfoPage* page) {
    auto* combo = qobject_cast<QComboBox*>(page->GetDlgItemWidget(1110));
    ASSERT_EQ(combo->count(), 4);
    EXPECT_EQ(combo->itemText(0), "All");
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(Field(page, 1048), "Three steps");
    EXPECT_EQ(Field(page, 1049), "245.000 mm");
    // 3 mm for each file, then sqrt(10² + 5²) = 11.180 and sqrt(20² + 10²) = 22.361.
    EXPECT_EQ(Field(page, 1050), "42.541 mm");  // 9 + the ways to (10, -5) and (20, -10)
    // Adding before truncating would give 3.6 + 10.29 + 9.75 = 23.6 and show 23 seconds.
    EXPECT_EQ(Field(page, 1051), "00 H :00 M :22 S");  // each file's whole seconds: 3 + 10 + 9
    EXPECT_EQ(Field(page, 1053), "0.000 mm");
    EXPECT_EQ(Field(page, 288), "110.000 mm");  // 10 + 100
    EXPECT_EQ(Field(page, 286), "-10.000 mm");  // -10 + 0 of the third
    EXPECT_EQ(Field(page, 289), "15.000 mm");   // -5 + 20
    EXPECT_EQ(Field(page, 1054), "0.000 mm");
    EXPECT_EQ(Field(page, 1055), "2.500 mm");

    EXPECT_TRUE(qv::ui::ScreenFitProblems(page->GetPcrSheet()->GetDialog()).empty());
    qv::ui::SaveWindowPicture(page->GetPcrSheet()->GetDialog(), "toolpath-sequence-information");
    Choose(page, 2);
    EXPECT_EQ(Field(page, 1048), "step 2");
    EXPECT_EQ(Field(page, 1049), "120.000 mm");
    EXPECT_EQ(Field(page, 1051), "00 H :00 M :10 S");  // with the second tool's 0.7 m/min
    EXPECT_EQ(Field(page, 1053), "10.000 mm");
    EXPECT_EQ(Field(page, 1055), "2.500 mm");

    // Going back to all files must give the same total as at first, with nothing left over from
    // the single file or added twice.
    Choose(page, 0);
    EXPECT_EQ(Field(page, 1049), "245.000 mm");
  });
}

// With the first file absent, the 20 mm of the readable second one do not enter the total either.
TEST_F(InfoPageSequenceTest, FirstFileUnreadableShowsTheEmptyBoxAndNoTime) {
  const std::string second = folder.File("ok.kxv");
  WriteToolpath(second, 0, 0, 10, 10);
  Run({folder.File("absent.kxv"), second}, [&](CSequenceInfoPage* page) {
    // The lower x edge lies far above the upper one: a box that no point has entered. The
    // single-file page shows zeros in the same situation.
    EXPECT_EQ(Field(page, 1053).toStdString(), Mm(1e31));
    EXPECT_EQ(Field(page, 288).toStdString(), Mm(-1e31));
    EXPECT_EQ(Field(page, 1049), "0.000 mm");
    EXPECT_EQ(Field(page, 1051), "");
    Choose(page, 2);  // the readable one alone
    EXPECT_EQ(Field(page, 1049), "20.000 mm");
    // 20 mm at the second tool's 0.7 m/min take 1.71 s, cut down to whole seconds.
    EXPECT_EQ(Field(page, 1051), "00 H :00 M :01 S");
  });
}

// The name field stays blank here, although the record itself is called "Three steps".
TEST_F(InfoPageSequenceTest, NoFileDisablesTheChoice) {
  Run({}, [&](CSequenceInfoPage* page) {
    EXPECT_FALSE(page->GetDlgItemWidget(1110)->isEnabled());
    EXPECT_EQ(Field(page, 1048), "");
    EXPECT_EQ(Field(page, 1049), "0.000 mm");
  });
}

// The measurement reads outside files: every truncation and byte flips of a toolpath file give a
// clean answer (false, or facts of what the file holds), never a crash.
TEST_F(InfoPageTest, FactsOfDamagedFiles) {
  const std::string good = folder.File("good.kxv");
  WriteToolpath(good, 0, 0, 30, 40, 1);
  const std::string bytes = folder.root().read("good.kxv");
  ToolpathFacts facts;
  ASSERT_TRUE(ReadToolpathFacts(good.c_str(), facts));
  // The facts are in metres: 30 + 40 mm of cutting.
  EXPECT_DOUBLE_EQ(facts.cutting, 0.07);
  const std::string copy = folder.File("copy.kxv");
  // Runs from the empty file up to one byte short of the whole.
  for (size_t n = 0; n < bytes.size(); ++n) {
    folder.root().write("copy.kxv", bytes.substr(0, n));
    ToolpathFacts f;
    if (ReadToolpathFacts(copy.c_str(), f)) {
      // A shortened file may still be readable, but it can only lose moves, so its cutting length
      // must not exceed the full one; the small term absorbs rounding.
      EXPECT_LE(f.cutting, 0.07 + 1e-12) << n;
    }
  }
  // The fixed seed repeats the same damage on each run, so a failure can be reproduced.
  std::mt19937 random(184);
  for (int round = 0; round < 200; ++round) {
    std::string damaged = bytes;
    for (int k = 0; k < 4; ++k) damaged[random() % damaged.size()] = static_cast<char>(random() % 256);
    folder.root().write("copy.kxv", damaged);
    ToolpathFacts f;
    // The result is not checked, since changed bytes may alter coordinates and give another
    // length; the call only has to return.
    ReadToolpathFacts(copy.c_str(), f);
  }
}

}  // namespace

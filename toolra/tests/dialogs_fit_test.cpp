// The tool dialogs on a 1366 x 768 screen: the database editor, the editor sheet on each page, the
// selection dialog and every other template of the module, with a picture and a tooltip on every
// button.
#include "toolratest.h"

#include "selecttool.h"
#include "toolsheet.h"
#include "toolwidgets.h"
#include "ui/app.h"
#include "ui/dialogfit.h"
#include "ui/modaltest.h"
#include "wdbedit.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Opens the tool dialogs one after another and fails with a list of whatever does not fit the
// screen. Each dialog runs modally with a callback that measures it while it is up and then closes
// it; the problems found are collected and checked once the dialog has gone. The last test goes
// through the registered templates instead.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

class ToolDialogsFit : public ToolraTest {
 protected:
  // The application must exist before any widget is created.
  void SetUp() override {
    ToolraTest::SetUp();
    qv::ui::EnsureApplication();
  }
};

TEST_F(ToolDialogsFit, DatabaseEditorAndSelectionFit) {
  // Gives the editor and the picker a group and tools to show.
  SaveDatabase(DatabasePath(), {MakeGroup("V cutters", {MakeLeaf(MakeTool("V 30", 1)), MakeLeaf(MakeTool("V 60", 2))})});
  std::vector<std::string> problems;
  CWDbEdit editor(nullptr);
  qv::ui::RunModal(editor, [&] {
    problems = qv::ui::ScreenFitProblems(editor.GetDialog());
    qv::ui::SaveWindowPicture(editor.GetDialog(), "tool-database");
    editor.EndDialog(IDCANCEL);
  });
  CWSelectTool select(nullptr);
  qv::ui::RunModal(select, [&] {
    // Appended, so that the editor's problems collected above are kept.
    for (const std::string& p : qv::ui::ScreenFitProblems(select.GetDialog())) problems.push_back(p);
    select.EndDialog(IDCANCEL);
  });
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST_F(ToolDialogsFit, EditorSheetFitsOnEveryPage) {
  CToolSheet sheet(nullptr);
  sheet.m_tool = MakeTool("V 20", 4);
  std::vector<std::string> problems;
  qv::ui::RunModal(sheet, [&] {
    for (int page = 0; page < sheet.GetPageCount(); ++page) {
      // The page is made active first, so that the check and the picture both take the sheet with
      // that page in front.
      sheet.SetActivePage(page);
      for (const std::string& p : qv::ui::ScreenFitProblems(sheet.GetDialog()))
        problems.push_back("page " + std::to_string(page) + ": " + p);
      qv::ui::SaveWindowPicture(sheet.GetDialog(), ("tool-editor-" + std::to_string(page)).c_str());
    }
    sheet.PressButton(PSBTN_CANCEL);
  });
  EXPECT_TRUE(problems.empty()) << Joined(problems);
}

TEST_F(ToolDialogsFit, EveryTemplateFits) {
  // The templates name custom control classes, which have to be registered before they are opened.
  RegisterToolraControls();
  int opened = 0;
  for (const qv::ui::TemplateCheck& c : qv::ui::CheckAllTemplates()) {
    if (!c.skipped.empty()) {
      std::printf("skipped %u \"%s\": %s\n", c.id, c.caption.c_str(), c.skipped.c_str());
      continue;
    }
    ++opened;
    EXPECT_TRUE(c.problems.empty()) << c.id << " " << c.caption << ":\n" << Joined(c.problems);
  }
  // Skipped templates do not fail the test, so this keeps it from passing when hardly any was
  // opened.
  EXPECT_GE(opened, 4);
}

}  // namespace

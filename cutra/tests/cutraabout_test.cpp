// The About box's version line.
#include <gtest/gtest.h>

#include "cutraabout.h"
#include "ui/app.h"
#include "ui/modaltest.h"

namespace {

// Checks the text of the version line for known and unknown versions, then that the dialog
// displays such a line.
TEST(MachiningAbout, VersionLineForms) {
  EXPECT_EQ(std::string(MachiningAboutLine("Machining ", true, "3.5.1.2", "", "beta")), " Machining  3.5.1.2 [beta]");
  EXPECT_EQ(std::string(MachiningAboutLine("Machining ", true, "3.5.1.2", "B7", "beta")),
            " Machining  3.5.1.2 (B7) [beta]");
  // A false flag or an empty version gives the same placeholder line, and the build and suffix
  // arguments are dropped.
  EXPECT_EQ(std::string(MachiningAboutLine("Machining ", false, "3.5.1.2", "", "")), " Machining  ?? 3.5.--.-- B ?? ");
  EXPECT_EQ(std::string(MachiningAboutLine("Machining ", true, "", "B7", "x")), " Machining  ?? 3.5.--.-- B ?? ");
}

TEST(MachiningAbout, TheDialogShowsTheLine) {
  qv::ui::EnsureApplication();
  CMachiningAboutDlg dlg;
  std::string line;
  EXPECT_EQ(qv::ui::RunModal(dlg, [&] {
              CString text;
              dlg.GetDlgItemText(kIdcAboutText, text);
              line = text.Utf8();
              qv::ui::FindButton(dlg.GetDialog(), "OK")->click();
            }),
            IDOK);
  // Only the beginning is compared, so the test holds for whatever version follows it.
  EXPECT_EQ(line.rfind(" Machining  ", 0), 0u);
}

}  // namespace

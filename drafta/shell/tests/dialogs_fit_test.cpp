// Every dialog and palette template of the main program, built into a dialog offscreen: each fits a
// 1366 x 768 screen, and no button is drawn without a picture and a tooltip or with a resource name
// for a caption. Templates whose control classes belong to a module the tests do not load are
// listed as skipped with their reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ui/app.h"
#include "ui/dialogfit.h"
#include "ui/msgbox.h"

namespace {

TEST(ProgramDialogsFit, EveryTemplateFits) {
  qv::ui::EnsureApplication();
  qv::ui::MessageBoxRecorder boxes;
  int opened = 0;
  for (const qv::ui::TemplateCheck& c : qv::ui::CheckAllTemplates()) {
    if (!c.skipped.empty()) {
      std::printf("skipped %u \"%s\": %s\n", c.id, c.caption.c_str(), c.skipped.c_str());
      continue;
    }
    ++opened;
    std::string all;
    for (const std::string& p : c.problems) all += p + "\n";
    EXPECT_TRUE(c.problems.empty()) << c.id << " " << c.caption << ":\n" << all;
  }
  EXPECT_GT(opened, 40);
}

}  // namespace

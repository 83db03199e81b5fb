// Every template of the editor's dialogs built offscreen: each fits a 1366 x 768 screen and every
// button has a picture and a tooltip.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ui/app.h"
#include "ui/dialogfit.h"
#include "ui/msgbox.h"

namespace {

// Panes and dialogs are widgets: the application exists before the first test, whichever runs first.
class PhotraApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { qv::ui::EnsureApplication(); }
};
[[maybe_unused]] ::testing::Environment* const kPhotraApplication =
    ::testing::AddGlobalTestEnvironment(new PhotraApplicationEnvironment);

TEST(PhotraDialogsFit, EveryTemplateFits) {
  qv::ui::EnsureApplication();
  qv::ui::MessageBoxRecorder boxes;
  const std::set<unsigned> ours = {103, 105, 118, 119, 120, 132, 135, 136, 141, 145, 147, 158};
  std::set<unsigned> seen;
  for (const qv::ui::TemplateCheck& c : qv::ui::CheckAllTemplates()) {
    if (!ours.count(c.id)) continue;
    seen.insert(c.id);
    EXPECT_TRUE(c.skipped.empty()) << c.id << " " << c.skipped;
    std::string all;
    for (const std::string& p : c.problems) all += p + "\n";
    EXPECT_TRUE(c.problems.empty()) << c.id << " " << c.caption << ":\n" << all;
  }
  EXPECT_EQ(seen, ours);
}

}  // namespace

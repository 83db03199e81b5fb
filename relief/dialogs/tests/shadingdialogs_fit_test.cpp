// The light direction dialog and the Fill area window, built
// offscreen: each fits a 1366 x 768 screen and every button has a picture and a tooltip.
#include <gtest/gtest.h>

#include <string>

#include "ui/app.h"
#include "ui/dialogfit.h"
#include "ui/msgbox.h"

namespace {

TEST(ShadingDialogsFit, LightAndFillTemplatesFit) {
  qv::ui::EnsureApplication();
  qv::ui::MessageBoxRecorder boxes;
  int seen = 0;
  for (const qv::ui::TemplateCheck& c : qv::ui::CheckAllTemplates()) {
    if (c.id != 470 && c.id != 514) continue;
    ++seen;
    EXPECT_TRUE(c.skipped.empty()) << c.id << " " << c.skipped;
    std::string all;
    for (const std::string& p : c.problems) all += p + "\n";
    EXPECT_TRUE(c.problems.empty()) << c.id << " " << c.caption << ":\n" << all;
  }
  EXPECT_EQ(seen, 2);
}

}  // namespace

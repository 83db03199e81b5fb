// The configured unit of the older modules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ingraunit.h"
#include "shell/tests/shelltestroot.h"

// The values 0, 1, 3 and 4 come back one higher and 5 gives 0, while 7 and -2 pass unchanged. Text
// without a number and a missing key both give 1, as 0 does.
TEST(IngraUnitTest, ConfiguredValueIsMappedToTheProgramsUnits) {
  ShellTestRoot root;
  EXPECT_EQ(ingra::GetDraftaUnit(), 1);  // no file
  struct Case {
    const char* value;
    long unit;
  } cases[] = {{"0", 1}, {"1", 2}, {"4", 5}, {"5", 0}, {"7", 7}, {" 3 mm", 4}, {"inch", 1}, {"-2", -2}};
  for (const Case& c : cases) {
    // The temporary stream closes at the semicolon, so the file is complete before the unit is
    // read.
    std::ofstream(root.file("CONFIG/Tarvel.INI")) << "[GLOBAL]\nUnit=" << c.value << "\n";
    EXPECT_EQ(ingra::GetDraftaUnit(), c.unit) << c.value;
  }
  std::ofstream(root.file("CONFIG/Tarvel.INI")) << "[GLOBAL]\nOther=3\n";
  EXPECT_EQ(ingra::GetDraftaUnit(), 1);
}

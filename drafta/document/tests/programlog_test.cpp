// The program's log: lines kept in memory for the command that failed, and written to the state
// folder's file.
#include "document/programlog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "objects/modelbrep/breperror.h"

TEST(ProgramLog, LinesSinceAMarkReachTheFileAndTheCommand) {
  const size_t mark = ProgramLogMark();
  ProgramLogAppend("first ");
  EXPECT_EQ(ProgramLogMark(), mark);  // a line counts once it ends
  ProgramLogAppend("line\nsecond line\nthird");
  EXPECT_EQ(ProgramLogMark(), mark + 2);
  EXPECT_EQ(ProgramLogSince(mark), "first line\nsecond line\n");
  EXPECT_EQ(ProgramLogSince(mark, 1), "first line\n");
  EXPECT_EQ(ProgramLogSince(mark + 2), "");
  ProgramLogAppend("\n");
  EXPECT_EQ(ProgramLogSince(mark + 2), "third\n");

  // The modelling code's reports arrive once the log is installed.
  InstallProgramLog();
  const size_t brep = ProgramLogMark();
  BrepError(6666, "here", 12, "Invalid input");
  SetBrepErrorSink(nullptr);
  EXPECT_EQ(ProgramLogSince(brep), "Error #  6666, in here at     12\n         Message=Invalid input\n");

  const std::string path = ProgramLogPath();
  ASSERT_FALSE(path.empty());
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("first line\nsecond line\nthird\nError #  6666"), std::string::npos) << text.str();
}

// Many more lines than are kept in memory: a mark taken before still finds the lines kept.
TEST(ProgramLog, OldLinesDropOffTheFront) {
  const size_t mark = ProgramLogMark();
  for (int i = 0; i < 10000; ++i) ProgramLogAppend("x\n");
  EXPECT_EQ(ProgramLogMark(), mark + 10000);
  EXPECT_EQ(ProgramLogSince(mark, 3), "x\nx\nx\n");
  EXPECT_EQ(ProgramLogSince(mark + 9999, 3), "x\n");
}

/*
 * Checks the text lines that BrepError hands to a replaceable sink, and the two vector helpers
 * that report through it. The fixture installs a sink that appends to its own vector, so a test
 * reads what was reported and clears the vector between calls. A report is one line with code,
 * source and position, plus a second line when a message is given; the expected line counts rest
 * on this.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gx/gx.h"
#include "objects/modelbrep/breperror.h"

namespace {
// The sink is a plain function without a context argument, so it reaches the running test's vector
// through this pointer.
std::vector<std::string>* g_lines = nullptr;
void Collect(const char* text) { g_lines->push_back(text); }

struct BrepErrorTest : ::testing::Test {
  std::vector<std::string> lines;
  BrepErrorSink old = nullptr;
  void SetUp() override {
    g_lines = &lines;
    old = SetBrepErrorSink(Collect);
  }
  void TearDown() override {
    // The old sink goes back first, so that Collect is no longer installed when its pointer
    // becomes null.
    SetBrepErrorSink(old);
    g_lines = nullptr;
  }
};

TEST_F(BrepErrorTest, LinesAreRightAlignedAndMessageIndented) {
  BrepError(0, "ObBrep", 65, nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Error #     0, in ObBrep at     65\n");
  lines.clear();
  BrepError(6666, "my_brep_gx", 7, "Invalid input");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Error #  6666, in my_brep_gx at      7\n");
  EXPECT_EQ(lines[1], "         Message=Invalid input\n");
}

TEST_F(BrepErrorTest, LongTextIsCutNotOverrun) {
  const std::string source(5000, 's');
  BrepError(1, source.c_str(), 1, source.c_str());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].size(), 1999u);
  EXPECT_EQ(lines[1].size(), 1999u);
}

TEST_F(BrepErrorTest, NoSinkDiscards) {
  SetBrepErrorSink(nullptr);
  BrepError(3, "x", 1, "y");  // nothing to see, nothing crashes
  EXPECT_TRUE(lines.empty());
}

TEST_F(BrepErrorTest, AngleBetweenVectors) {
  double a = -1;
  EXPECT_EQ(BrepGxAngle(GxVector3(1, 2, 3), GxVector3(2, 4, 6), a), 1);
  EXPECT_DOUBLE_EQ(a, 0.0);
  EXPECT_EQ(BrepGxAngle(GxVector3(1, 0, 0), GxVector3(-3, 0, 0), a), 1);
  EXPECT_DOUBLE_EQ(a, 3.141592653589793);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(BrepGxAngle(GxVector3(0, 0, 0), GxVector3(1, 0, 0), a), 0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("Error #  6666"), std::string::npos);
  EXPECT_EQ(lines[1], "         Message=Invalid input\n");
  lines.clear();
  EXPECT_EQ(BrepGxAngle(GxVector3(1, 0, 0), GxVector3(0, 0, 0), a), 0);
  EXPECT_EQ(lines.size(), 2u);
}

TEST_F(BrepErrorTest, RightAngleWithinTolerance) {
  EXPECT_EQ(BrepGxIsPerpendicular(GxVector3(1, 0, 0), GxVector3(0, 1, 0), 1e-7), 1);
  EXPECT_EQ(BrepGxIsPerpendicular(GxVector3(0, 0, 2), GxVector3(0, 5, 0), 1e-7), 1);
  // Misses 90 degrees by about 5.7e-5 degrees.
  EXPECT_EQ(BrepGxIsPerpendicular(GxVector3(1, 0, 0), GxVector3(1e-6, 1, 0), 1e-7), 0);
  // The angle is off by about 1e-6 radians: outside the 1e-7 above, inside the 1e-3 here.
  EXPECT_EQ(BrepGxIsPerpendicular(GxVector3(1, 0, 0), GxVector3(1e-6, 1, 0), 1e-3), 1);
  EXPECT_TRUE(lines.empty());
  // A zero first vector: 0 and no report; a zero second vector: the angle's report and code 0.
  EXPECT_EQ(BrepGxIsPerpendicular(GxVector3(0, 0, 0), GxVector3(0, 1, 0), 1e-7), 0);
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(BrepGxIsPerpendicular(GxVector3(1, 0, 0), GxVector3(0, 0, 0), 1e-7), 0);
  // The angle helper gives two lines, code 6666 and its message; the third has code 0 and no
  // message.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[2].find("Error #     0"), std::string::npos);
}
}  // namespace

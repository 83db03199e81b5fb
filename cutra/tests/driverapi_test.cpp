// The driver programming interface: texts into callers' buffers, null handles, colour-tool
// defaults, the display unit, and the post-processing messages.
#include "driverapi.h"

#include <gtest/gtest.h>

#include <cstring>

#include "cutramodule.h"
#include "job.h"
#include "jobtestsupport.h"
#include "output.h"
#include "win/installroot.h"

using namespace cutratest;

namespace {

// All calls here share one 16-byte buffer, so each text check reads what the call just before it
// wrote.
TEST(DriverApi, TextsAndNullHandles) {
  char buffer[16];
  CutraGetPcrFileName(nullptr, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "<<NOT DEF>>");
  Pcr pcr("/a/very/long/path/to/file.000", "Name", 1);
  // The path is longer than the buffer: 15 characters fit before the closing zero.
  CutraGetPcrFileName(&pcr, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "/a/very/long/pa") << "size - 1 characters and a zero";
  CutraGetPcrName(&pcr, buffer, 3);
  EXPECT_STREQ(buffer, "Na");
  Job job;
  job.SetDossierOutName("C:\\DOCS\\SIGN");
  // A size of 8 leaves room for seven characters, exactly "C:\DOCS"; the size passed decides the
  // cut, not the array's real length.
  CutraGetDossierOutName(&job, buffer, 8);
  EXPECT_STREQ(buffer, "C:\\DOCS");
  // The failure is told twice, by -1 and by a marker text, so the buffer still holds a readable
  // string for a caller that ignores the result.
  EXPECT_EQ(CutraGetOutNameMode(nullptr, buffer, sizeof buffer), -1);
  EXPECT_STREQ(buffer, "<<ON ERROR>>");
  // The call creates nothing itself: it gives null until the job has an output, then hands out the
  // one that NewFileOutFile made.
  EXPECT_EQ(CutraGetNewFileOut(&job), nullptr);
  FileOut* out = job.NewFileOutFile("/tmp/x.U", 0, 0);
  EXPECT_EQ(CutraGetNewFileOut(&job), out);
  EXPECT_EQ(CutraGetNewFileOut(&job), out) << "the same output every call";
  EXPECT_EQ(CutraGetNbLayer(nullptr), 0);
  // The 0 matters to drivers that loop while this call succeeds: with a null handle the loop body
  // never runs.
  EXPECT_EQ(CutraGetNextData(nullptr, nullptr), 0);
  EXPECT_EQ(CutraOpenPcr(nullptr), 0);
  EXPECT_EQ(CutraGetToolColor(nullptr), -1);
  EXPECT_EQ(CutraGetToolName(nullptr, buffer, sizeof buffer), 0);
  EXPECT_EQ(CutraGetOffset(nullptr, nullptr, nullptr), 0);
}

TEST(DriverApi, ColourToolDefaultsWithoutAnEntry) {
  double xy = 0, z = 0, depth = 0, dwell = 0;
  // The exact comparisons below expect the defaults to come back as these very values, with no
  // rounding from a unit conversion.
  CutraGetToolColorInfosSlice(3, 0, &xy, &z, &depth, &dwell);
  EXPECT_EQ(xy, 0.842);
  EXPECT_EQ(z, 0.421);
  EXPECT_EQ(depth, 0.000123);
  EXPECT_EQ(dwell, -1.0);
  CutraGetToolColorInfosSlice(-5, 99999, &xy, &z, &depth, &dwell);
  EXPECT_EQ(xy, 0.842);
  // Starting at 9 shows that the call writes all four outputs; left alone they would add up to 36.
  int a = 9, b = 9, c = 9, d = 9;
  CutraGetToolColorAux(3, &a, &b, &c, &d);
  EXPECT_EQ(a + b + c + d, 0);
}

TEST(DriverApi, MetricUnits) {
  struct Case {
    int unit, metric;
  };
  // Units 0, 4, 5 and 8 count as metric, and so do values outside the range, here -3 and 99.
  for (const Case& c : {Case{0, 1}, Case{1, 0}, Case{2, 0}, Case{3, 0}, Case{4, 1}, Case{5, 1}, Case{6, 0},
                        Case{7, 0}, Case{8, 1}, Case{-3, 1}, Case{99, 1}}) {
    CutraSetUnit(c.unit);
    EXPECT_EQ(CutraIsMetrics(), c.metric) << c.unit;
  }
  // The unit outlives the test, so it is set to 0 again for whatever runs next.
  CutraSetUnit(0);
}

TEST(DriverApi, PostProcessingMessages) {
  RegisterCutraStrings();
  // Ids 0 to 111 are accepted; 112 and -1 lie just outside and get a text that names the id.
  EXPECT_STREQ(CutraGetFormatMessage(112), "Illegal message id <112> for post processing");
  EXPECT_STREQ(CutraGetFormatMessage(-1), "Illegal message id <-1> for post processing");
  EXPECT_STREQ(CutraGetFormatMessage(18), "Mess 18");
  EXPECT_STREQ(CutraGetFormatMessage(0), "Can't get Pcr [%d] in layer [%d]");
  EXPECT_STREQ(CutraGetFormatMessage(10), "[%s] tool [%s] has no free place in the turret ") << "trailing blank kept";
  EXPECT_STREQ(CutraGetFormatMessage(58), " Z of change tool position must be higher than Z between Ctr ");
  EXPECT_STREQ(CutraGetFormatMessage(111), "Mess 111");
  EXPECT_STREQ(CutraGetFormatMessage(47), "Post processing message [47]");
  char* first = CutraGetFormatMessage(1);
  char* second = CutraGetFormatMessage(2);
  // Both pointers lead to the same memory, so after the second call `first` reads message 2. A
  // driver must use or copy a text before it asks for the next one.
  EXPECT_EQ(first, second) << "one buffer";
  EXPECT_STREQ(first, "[%s] The toolpath passes the machine's table on %s: place it on the table in the machining dialog, or check the table's size in the machine's set-up");
}

TEST(DriverApi, HelpContexts) {
  TempDir dir;
  qv::SetInstallRoot(dir.path);
  EXPECT_EQ(CutraProfilePath(), dir.path + "/CONFIG/CUTRA.INI");
  EXPECT_EQ(CutraHelpContext(0x20001, true), 0u) << "without the key every request opens the contents";
  // WriteText opens a stream and makes no folders, so CONFIG has to exist before the file is
  // written.
  std::filesystem::create_directories(dir.path + "/CONFIG");
  WriteText(dir.path + "/CONFIG/CUTRA.INI", "[HELP]\r\nCONTEXTV4020B008=1\r\n");
  // With the key present the request is moved up by 0x5000. The next request, 0x1FFFF, still gives
  // 0.
  EXPECT_EQ(CutraHelpContext(0x20001, true), 0x25001u);
  EXPECT_EQ(CutraHelpContext(0x1FFFF, true), 0u);
  EXPECT_EQ(CutraHelpContext(0x20001, false), 0u);
  // The installation root is shared by the whole process, and the folder it points to is deleted
  // when `dir` goes out of scope.
  qv::SetInstallRoot("");
}

}  // namespace

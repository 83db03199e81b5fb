// Raw jobs through a private CUPS service: the bytes that reach the queue's device are the job's.
#include "win/spooler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cupsdfixture.h"

namespace {

// GoogleTest builds a new fixture object for each test, so neither test sees jobs or handles left
// by the other.
class SpoolerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An empty string means the service is up. Only a message that begins with the "not installed"
    // text skips the test; any other text fails it.
    const std::string why = cupsd.Start();
    if (!why.empty()) {
      if (why.rfind("cupsd is not installed", 0) == 0) GTEST_SKIP() << why;
      FAIL() << why;
    }
  }
  qv::test::PrivateCupsd cupsd;
};

TEST_F(SpoolerTest, RawJobReachesTheDeviceByteForByte) {
  std::string job = "G0 X1 Y2\r\n";
  for (int i = 0; i < 256; ++i) job += static_cast<char>(i);  // every byte value, NULs included
  job += std::string(70000, 'Z');                              // longer than one write buffer
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinter(const_cast<char*>("q"), &printer, nullptr)) << qv::LastSpoolerError();
  DOC_INFO_1 info{const_cast<char*>("JOB.U00"), nullptr, const_cast<char*>("RAW")};
  ASSERT_NE(StartDocPrinter(printer, 1, reinterpret_cast<LPBYTE>(&info)), 0u) << qv::LastSpoolerError();
  DWORD written = 0;
  // The job is sent in two writes to show that they join without a gap. The first 10 bytes are
  // exactly the text line, so the second write starts at the NUL and carries the other 70256 of
  // 70266 bytes.
  ASSERT_TRUE(WritePrinter(printer, job.data(), 10, &written));
  EXPECT_EQ(written, 10u);
  ASSERT_TRUE(WritePrinter(printer, job.data() + 10, static_cast<DWORD>(job.size() - 10), &written));
  EXPECT_TRUE(EndDocPrinter(printer)) << qv::LastSpoolerError();
  EXPECT_TRUE(ClosePrinter(printer));
  EXPECT_EQ(cupsd.WaitForOutput(job.size()), job) << cupsd.Log();
}

TEST_F(SpoolerTest, UnknownQueueAndBadRequestsAreRefused) {
  // Starts as a non-null value so that the null check below proves the failed open cleared it.
  HANDLE printer = reinterpret_cast<HANDLE>(1);
  EXPECT_FALSE(OpenPrinter(const_cast<char*>("no-such-queue"), &printer, nullptr));
  EXPECT_EQ(printer, nullptr);
  EXPECT_FALSE(OpenPrinter(nullptr, &printer, nullptr));
  ASSERT_TRUE(OpenPrinter(const_cast<char*>("q"), &printer, nullptr));
  DWORD written = 0;
  EXPECT_FALSE(WritePrinter(printer, const_cast<char*>("x"), 1, &written)) << "no document started";
  EXPECT_FALSE(EndDocPrinter(printer));
  // Differs from an accepted RAW job by naming an output file, which alone must make the start
  // return 0.
  DOC_INFO_1 toFile{const_cast<char*>("a"), const_cast<char*>("/tmp/x"), const_cast<char*>("RAW")};
  EXPECT_EQ(StartDocPrinter(printer, 1, reinterpret_cast<LPBYTE>(&toFile)), 0u);
  // Here only the data type is unacceptable. The handle must still close normally after all these
  // refusals.
  DOC_INFO_1 text{const_cast<char*>("a"), nullptr, const_cast<char*>("TEXT")};
  EXPECT_EQ(StartDocPrinter(printer, 1, reinterpret_cast<LPBYTE>(&text)), 0u);
  EXPECT_TRUE(ClosePrinter(printer));
  const auto names = qv::PrinterNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "q"), names.end());
}

}  // namespace

// The plug-in's byte stream: both ways of reading over cut data, a start beyond the end, and the
// writer that appends to a string.
#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

#include <cstring>
#include <string>
#include <vector>

#include "shadra/shadrabytes.h"

TEST(ShadraBytes, ValueAndAnsweringReadsOverCutData) {
  ShadraByteWriter w;
  w.Int32(-7);
  w.Float(1.5f);
  w.Double(2.25);
  w.String("oak");
  const std::vector<unsigned char>& all = w.Data();
  ASSERT_EQ(all.size(), 4u + 4u + 8u + 4u);

  // Every cut: value reads give zeros from the first missing field on, answering reads keep
  // their targets from there, and a failed reader has nothing left.
  for (size_t n = 0; n <= all.size(); ++n) {
    ShadraByteReader values(all.data(), n);
    const int32_t i = values.Int32();
    char skip[4];
    values.Bytes(skip, 4);  // the float, passed over
    const double d = values.Double();
    const std::string s = values.String();
    EXPECT_EQ(i, n >= 4 ? -7 : 0) << n;
    EXPECT_EQ(d, n >= 16 ? 2.25 : 0.0) << n;
    EXPECT_EQ(s, n == all.size() ? "oak" : "") << n;
    EXPECT_EQ(values.Failed(), n < all.size()) << n;
    if (values.Failed()) {
      EXPECT_EQ(values.Remaining(), 0u) << n;
    }

    ShadraByteReader answers(all.data(), n);
    int32_t ai = 99;
    float af = 99;
    double ad = 99;
    std::string as = "kept";
    const bool got = answers.Read(ai) && answers.Read(af) && answers.Read(ad) && answers.ReadString(as, 3);
    EXPECT_EQ(got, n == all.size()) << n;
    EXPECT_EQ(ai, n >= 4 ? -7 : 99) << n;
    EXPECT_EQ(af, n >= 8 ? 1.5f : 99.0f) << n;
    EXPECT_EQ(ad, n >= 16 ? 2.25 : 99.0) << n;
    EXPECT_EQ(as, got ? "oak" : n >= 16 ? "" : "kept") << n;
  }

  // A text longer than its bound fails; one exactly at it is read.
  ShadraByteReader tight(all.data(), all.size(), 16);
  std::string text;
  EXPECT_FALSE(tight.ReadString(text, 2));
  ShadraByteReader exact(all.data(), all.size(), 16);
  EXPECT_TRUE(exact.ReadString(text, 3));
  EXPECT_EQ(text, "oak");
}

TEST(ShadraBytes, AStartBeyondTheEndReadsNothing) {
  const unsigned char bytes[4] = {1, 2, 3, 4};
  ShadraByteReader r(bytes, sizeof bytes, 9);
  EXPECT_TRUE(r.Failed());
  EXPECT_EQ(r.Remaining(), 0u);
  int32_t v = 5;
  EXPECT_FALSE(r.Read(v));
  EXPECT_EQ(v, 5);
}

TEST(ShadraBytes, WriterAppendsToItsStringAndFilesKeepALimit) {
  std::string out = "ab";
  ShadraByteWriter w(out);
  w.UInt32(0x01020304u);
  w.Zeros(2);
  w.String("x");
  EXPECT_EQ(out, std::string("ab\x04\x03\x02\x01\0\0x\0", 10));
  EXPECT_TRUE(w.Data().empty());

  QTemporaryDir dir;
  const std::string path = dir.path().toStdString() + "/f.bin";
  ASSERT_TRUE(ShadraWriteFile(path, out));
  std::string back;
  EXPECT_TRUE(ShadraReadFile(path, back, 10));
  EXPECT_EQ(back, out);
  std::string untouched = "same";
  EXPECT_FALSE(ShadraReadFile(path, untouched, 9));
  EXPECT_EQ(untouched, "same");
  std::vector<unsigned char> missing = {7};
  EXPECT_FALSE(ShadraReadFile(path + ".none", missing));
  EXPECT_EQ(missing.size(), 1u);
}

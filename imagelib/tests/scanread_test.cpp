// Reading pictures from a scanner library that sends what no real device would: short frames,
// lying figures, stuck reads. Every answer is a clean picture or a clean failure.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include <random>
#include <string>

#include "fakesane/fakesane.h"
#include "scan/sanesession.h"

namespace {

using qv::scan::Picture;
using qv::scan::ReadResult;
using qv::scan::Session;

class ScanReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Held open here, the library keeps its script while sessions load and unload it.
    library_ = dlopen(QV_FAKE_SANE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    // The type comes from the header's declaration, so a changed signature shows up at compile
    // time, while the address comes from the loaded library.
    setScript_ = reinterpret_cast<decltype(&FakeSaneSetScript)>(dlsym(library_, "FakeSaneSetScript"));
    ASSERT_NE(setScript_, nullptr);
    Session::SetLibraryName(QV_FAKE_SANE);
  }
  void TearDown() override {
    Session::SetLibraryName("libsane.so.1");
    // A failed ASSERT in SetUp skips the test body but not TearDown, so the handle can be null
    // here.
    if (library_) dlclose(library_);
  }
  ReadResult Read(const FakeSaneScript& script, Picture& picture, std::string* error = nullptr) {
    setScript_(&script);
    Session session;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has a
    // result to give. The chain stops at the first step that fails, but session.Read below still
    // runs.
    EXPECT_TRUE(session.Load() && session.Init() && session.Open("fake:0"));
    const ReadResult result = session.Read(picture);
    if (error) *error = session.LastError();
    return result;
  }

  void* library_ = nullptr;
  decltype(&FakeSaneSetScript) setScript_ = nullptr;
};

// The frame as the number a backend may put there, in range or not.
SANE_Parameters Params(int format, int depth, int width, int lines, int bytesPerLine, bool last = true) {
  SANE_Parameters p{};
  // Copies the raw bytes, since casting a number such as 0x0B to an enum that has no room for it
  // is undefined. The field must be as wide as an int.
  std::memcpy(&p.format, &format, sizeof format);
  p.last_frame = last ? SANE_TRUE : SANE_FALSE;
  p.depth = depth;
  p.pixels_per_line = width;
  p.lines = lines;
  p.bytes_per_line = bytesPerLine;
  return p;
}

// Sets only the figures and the data; chunk, lie, end and the like keep their defaults until a
// test changes them.
FakeSaneFrame Frame(SANE_Parameters p, std::vector<unsigned char> bytes) {
  FakeSaneFrame f;
  f.parameters = p;
  f.bytes = std::move(bytes);
  return f;
}

// Fill bytes go, so a 3-pixel line sent as 4 bytes loses its 99, and 10 bilevel pixels keep 2
// bytes of 3. The 16-bit sample 0x34, 0x12 is 0x1234 with its low byte first, and becomes 0x12.
// Bands are placed by colour, not by arrival: red 10, 40, green 20, 50 and blue 30, 60 interleave
// to 10, 20, 30, 40, 50, 60.
TEST_F(ScanReadTest, FramesBecomePackedRows) {
  struct Case {
    const char* what;
    std::vector<FakeSaneFrame> frames;
    // These describe the picture expected, not the frame sent: a 16-bit frame ends at depth 8, and
    // 5 bytes of unknown length in 2-byte lines give 2 lines.
    int channels, depth, width, lines;
    std::vector<unsigned char> rows;
  } cases[] = {
      {"grey lines with fill bytes",
       {Frame(Params(SANE_FRAME_GRAY, 8, 3, 2, 4), {1, 2, 3, 99, 4, 5, 6, 99})},
       1, 8, 3, 2, {1, 2, 3, 4, 5, 6}},
      {"16-bit grey keeps the high byte",
       {Frame(Params(SANE_FRAME_GRAY, 16, 2, 1, 4), {0x34, 0x12, 0xFF, 0xAB})},
       1, 8, 2, 1, {0x12, 0xAB}},
      {"colour",
       {Frame(Params(SANE_FRAME_RGB, 8, 2, 1, 6), {1, 2, 3, 4, 5, 6})},
       3, 8, 2, 1, {1, 2, 3, 4, 5, 6}},
      {"colour in three bands, blue first",
       {Frame(Params(SANE_FRAME_BLUE, 8, 2, 1, 2, false), {30, 60}),
        Frame(Params(SANE_FRAME_RED, 8, 2, 1, 2, false), {10, 40}),
        Frame(Params(SANE_FRAME_GREEN, 8, 2, 1, 2, true), {20, 50})},
       3, 8, 2, 1, {10, 20, 30, 40, 50, 60}},
      {"bilevel",
       {Frame(Params(SANE_FRAME_GRAY, 1, 10, 2, 3), {0xF0, 0xC0, 0xEE, 0x0F, 0x40, 0xEE})},
       1, 1, 10, 2, {0xF0, 0xC0, 0x0F, 0x40}},
      {"a page of unknown length ends with the data, a partial line dropped",
       {Frame(Params(SANE_FRAME_GRAY, 8, 2, -1, 2), {1, 2, 3, 4, 5})},
       1, 8, 2, 2, {1, 2, 3, 4}},
      {"more data than lines announced",
       {Frame(Params(SANE_FRAME_GRAY, 8, 2, 1, 2), {1, 2, 3, 4})},
       1, 8, 2, 1, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSaneScript script;
    script.frames = c.frames;
    for (auto& f : script.frames) f.chunk = 1;  // one byte a read: the reader must gather
    Picture p;
    ASSERT_EQ(Read(script, p), ReadResult::kImage);
    EXPECT_EQ(p.channels, c.channels);
    EXPECT_EQ(p.depth, c.depth);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.lines, c.lines);
    EXPECT_EQ(p.bytesPerLine * p.lines, int(p.rows.size()));
    EXPECT_EQ(p.rows, c.rows);
  }
}

TEST_F(ScanReadTest, EveryTruncationKeepsTheWholeLinesOrFails) {
  // 5 grey pixels in lines of 8 bytes, 3 lines.
  std::vector<unsigned char> bytes(24);
  // Each byte holds its own position, so a pixel in the result tells where it was read from.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i);
  // A known and an unknown line count must give the same picture for the same data.
  for (int announced : {3, -1})
    for (size_t n = 0; n < bytes.size(); ++n) {
      SCOPED_TRACE(n);
      FakeSaneScript script;
      script.frames = {Frame(Params(SANE_FRAME_GRAY, 8, 5, announced, 8),
                             std::vector<unsigned char>(bytes.begin(), bytes.begin() + n))};
      Picture p;
      const ReadResult r = Read(script, p);
      if (n < 8) {
        EXPECT_EQ(r, ReadResult::kFailed);
        EXPECT_TRUE(p.rows.empty());
        continue;
      }
      ASSERT_EQ(r, ReadResult::kImage);
      // With n = 17, two lines of 8 are whole and the odd byte is dropped, leaving 2 * 5 = 10
      // bytes of rows.
      ASSERT_EQ(p.lines, int(n / 8));
      ASSERT_EQ(p.rows.size(), size_t(5 * p.lines));
      for (int y = 0; y < p.lines; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(p.rows[y * 5 + x], y * 8 + x);
    }
}

TEST_F(ScanReadTest, DevicesThatLieOrStallFailCleanly) {
  auto one = [](SANE_Parameters p, size_t bytes) {
    FakeSaneScript s;
    s.frames = {Frame(p, std::vector<unsigned char>(bytes, 7))};
    return s;
  };
  // Several entries differ from a good frame in one figure only. Four RGB pixels need 12 bytes and
  // the line claims 11; eight bilevel RGB pixels do fit in 3 bytes, so the combination itself is
  // refused. The page past the limit claims 2^20 * 2^12 = 2^32 bytes, more than 32 bits can count,
  // with 4 bytes of data behind it.
  struct Case {
    const char* what;
    FakeSaneScript script;
    ReadResult result;
    int status = int(SANE_STATUS_IO_ERROR);  // the reason given for a failure
  } cases[] = {
      {"depth 2", one(Params(SANE_FRAME_GRAY, 2, 4, 1, 1), 1), ReadResult::kFailed},
      {"depth 32", one(Params(SANE_FRAME_GRAY, 32, 1, 1, 4), 4), ReadResult::kFailed},
      {"unknown format", one(Params(0x0B, 8, 4, 1, 4), 4), ReadResult::kFailed},
      {"no pixels", one(Params(SANE_FRAME_GRAY, 8, 0, 1, 4), 4), ReadResult::kFailed},
      {"negative width", one(Params(SANE_FRAME_GRAY, 8, -4, 1, 4), 4), ReadResult::kFailed},
      {"lines shorter than their pixels", one(Params(SANE_FRAME_RGB, 8, 4, 1, 11), 11), ReadResult::kFailed},
      {"no lines", one(Params(SANE_FRAME_GRAY, 8, 4, 0, 4), 4), ReadResult::kFailed},
      {"negative lines", one(Params(SANE_FRAME_GRAY, 8, 4, -7, 4), 4), ReadResult::kFailed},
      {"bilevel colour", one(Params(SANE_FRAME_RGB, 1, 8, 1, 3), 3), ReadResult::kFailed},
      {"a page past the limit", one(Params(SANE_FRAME_GRAY, 8, 1 << 20, 1 << 12, 1 << 20), 4),
       ReadResult::kFailed},
      {"a width past the limit", one(Params(SANE_FRAME_GRAY, 8, (1 << 20) + 1, 1, (1 << 20) + 1), 4),
       ReadResult::kFailed},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  {
    // One case is altered step by step and copied into the list each time, so every change carries
    // over to the next case unless it is undone. Reordering these blocks changes what they test.
    Case c{"a read that reports more than it was given room for", one(Params(SANE_FRAME_GRAY, 8, 4, 1, 4), 4),
           ReadResult::kFailed};
    c.script.frames[0].lie = 1 << 20;
    all.push_back(c);
    c.what = "a read of a negative length";
    c.script.frames[0].lie = -5;
    all.push_back(c);
    c.what = "a stuck device";
    // Clears the false length, leaving the chunk of -1 as the only oddity.
    c.script.frames[0].lie = 0;
    c.script.frames[0].chunk = -1;
    all.push_back(c);
    c.what = "out of paper at the end";
    c.script.frames[0].chunk = 0;
    // The script holds the whole 4-byte line, yet an end status other than EOF still costs the
    // picture.
    c.script.frames[0].end = SANE_STATUS_NO_DOCS;
    c.status = SANE_STATUS_NO_DOCS;
    all.push_back(c);
    c.what = "cancelled at the device";
    c.script.frames[0].end = SANE_STATUS_CANCELLED;
    c.result = ReadResult::kCancelled;
    all.push_back(c);
    c.what = "cancelled before the start";
    c.script.frames[0].end = SANE_STATUS_EOF;
    c.script.start = SANE_STATUS_CANCELLED;
    all.push_back(c);
    c.what = "jammed before the start";
    c.script.start = SANE_STATUS_JAMMED;
    // Result and status must both be set again, as the cancelled cases left kCancelled and
    // SANE_STATUS_NO_DOCS behind.
    c.result = ReadResult::kFailed;
    c.status = SANE_STATUS_JAMMED;
    all.push_back(c);
  }
  // Builds one-line bands and flags the last one listed as the last frame: with two entries, i
  // reaches 2 only at the second.
  auto bands = [](std::initializer_list<std::pair<SANE_Frame, int>> list) {
    FakeSaneScript s;
    size_t i = 0;
    for (auto [format, width] : list)
      s.frames.push_back(Frame(Params(format, 8, width, 1, width, ++i == list.size()), std::vector<unsigned char>(width, 1)));
    return s;
  };
  const ReadResult failed = ReadResult::kFailed;
  all.push_back({"a band missing", bands({{SANE_FRAME_RED, 2}, {SANE_FRAME_GREEN, 2}}), failed});
  // Three frames arrive but green is not among them, so counting frames would not be enough.
  all.push_back({"a band twice", bands({{SANE_FRAME_RED, 2}, {SANE_FRAME_RED, 2}, {SANE_FRAME_BLUE, 2}}), failed});
  all.push_back(
      {"bands of two widths", bands({{SANE_FRAME_RED, 2}, {SANE_FRAME_GREEN, 3}, {SANE_FRAME_BLUE, 2}}), failed});
  all.push_back({"grey, then a band", bands({{SANE_FRAME_GRAY, 2}, {SANE_FRAME_RED, 2}}), failed});
  // Red, green and blue are complete after three frames, but the last-frame flag comes only with
  // the fourth.
  all.push_back({"bands without end",
                 bands({{SANE_FRAME_RED, 2}, {SANE_FRAME_GREEN, 2}, {SANE_FRAME_BLUE, 2}, {SANE_FRAME_RED, 2}}),
                 failed});
  for (const Case& c : all) {
    SCOPED_TRACE(c.what);
    Picture p;
    // Starts with a stale row, so the check below proves that a failed or cancelled read empties
    // the picture.
    p.rows = {1};
    // A cancelled read must replace this text with an empty one, not leave it alone.
    std::string error = "none";
    EXPECT_EQ(Read(c.script, p, &error), c.result);
    EXPECT_TRUE(p.rows.empty());
    EXPECT_EQ(p.width, 0);
    EXPECT_EQ(error, c.result == failed ? "fake status " + std::to_string(c.status) : "");
  }
}

TEST_F(ScanReadTest, RandomFiguresGiveConsistentPicturesOrNone) {
  // The fixed seed lets a failing round be repeated with the same build.
  std::mt19937 random(11);
  const int formats[] = {SANE_FRAME_GRAY, SANE_FRAME_RGB, SANE_FRAME_RED, SANE_FRAME_GREEN, SANE_FRAME_BLUE, 7};
  int images = 0;
  for (int round = 0; round < 400; ++round) {
    FakeSaneScript script;
    const int frames = 1 + int(random() % 3);
    for (int f = 0; f < frames; ++f) {
      const int depths[] = {1, 8, 16, 0, 4};
      // The ranges straddle the valid ones: width -1 to 7, lines -2 to 3, bytes per line -2 to 37.
      SANE_Parameters p = Params(formats[random() % 6], depths[random() % 5], int(random() % 9) - 1,
                                 int(random() % 6) - 2, int(random() % 40) - 2, f + 1 == frames);
      FakeSaneFrame frame = Frame(p, std::vector<unsigned char>(random() % 120, static_cast<unsigned char>(round)));
      frame.chunk = int(random() % 5);
      script.frames.push_back(frame);
    }
    Picture p;
    if (Read(script, p) != ReadResult::kImage) {
      EXPECT_TRUE(p.rows.empty());
      continue;
    }
    ++images;
    ASSERT_TRUE(p.channels == 1 || p.channels == 3);
    ASSERT_TRUE(p.depth == 1 || p.depth == 8);
    ASSERT_GT(p.width, 0);
    ASSERT_GT(p.lines, 0);
    // Rows are packed to whole bytes: 7 bilevel pixels take (7 + 7) / 8 = 1 byte, 5 RGB pixels
    // (120 + 7) / 8 = 15.
    ASSERT_EQ(p.bytesPerLine, (p.width * p.channels * p.depth + 7) / 8);
    ASSERT_EQ(p.rows.size(), size_t(p.bytesPerLine) * p.lines);
  }
  // Without this, a reader that refused everything would pass.
  EXPECT_GT(images, 0) << "some rounds make a picture";
}

}  // namespace

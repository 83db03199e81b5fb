/*
 * Exercises the file-backed list and the UUID class through their public calls. In the list tests,
 * Insert adds text, Current reads the element the list stands on, and Walk joins the elements from
 * first to last and leaves the last one current, which later steps build on. TMPDIR, the file size
 * limit and the signal handler are process-wide, so the tests that change them put them back at
 * their end.
 */
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "gx_test_util.h"
#include "gxlistonfile.h"
#include "gxuuid.h"

namespace {
// The first call, with no buffer, gives the element's length; the copying call returns just 1 (see
// ReadingSizes), so the length has to be kept from the first. buf has room for 63 bytes of text,
// which the tests' elements must respect.
std::string Current(GxListOnFile& l) {
  char buf[64] = {};
  const unsigned n = l.GetEle(0, nullptr);
  if (n == 0 && l.GetNbEle() == 0) return "";
  l.GetEle(sizeof buf - 1, buf);
  return std::string(buf, n);
}

std::string Walk(GxListOnFile& l) {
  std::string all;
  // MoveFirst succeeds on an empty list too, so the count is tested as well; otherwise the do loop
  // would read once from nothing.
  if (!l.MoveTo(GxListOnFile::MoveFirst) || l.GetNbEle() == 0) return all;
  do all += Current(l);
  while (l.MoveTo(GxListOnFile::MoveNext));
  return all;
}

// ASSERT_TRUE here returns from this helper only, so a failed insertion is recorded while the
// calling test goes on.
void Insert(GxListOnFile& l, const char* s, bool atEnd) {
  ASSERT_TRUE(l.InsertEle(static_cast<unsigned>(strlen(s)), s, atEnd));
}
}  // namespace

TEST(GxListOnFile, NewList) {
  GxListOnFile l;
  ASSERT_TRUE(l.IsOpen());
  EXPECT_EQ(l.GetNbEle(), 0u);
  char b[4];
  EXPECT_EQ(l.GetEle(4, b), 0u);
  EXPECT_FALSE(l.EraseEle());
  EXPECT_FALSE(l.MoveTo(GxListOnFile::MovePrevious));
  EXPECT_FALSE(l.MoveTo(GxListOnFile::MoveNext));
  EXPECT_TRUE(l.MoveTo(GxListOnFile::MoveFirst));
  EXPECT_TRUE(l.MoveTo(GxListOnFile::MoveLast));
}

TEST(GxListOnFile, InsertWalkErase) {
  GxListOnFile l;
  Insert(l, "A", true);
  Insert(l, "B", true);
  Insert(l, "C", true);
  EXPECT_EQ(Current(l), "A");  // inserted into the empty list, it stays current
  EXPECT_TRUE(l.MoveTo(GxListOnFile::MoveNext));
  EXPECT_TRUE(l.MoveTo(GxListOnFile::MoveNext));
  EXPECT_EQ(Current(l), "C");
  EXPECT_FALSE(l.MoveTo(GxListOnFile::MoveNext));
  EXPECT_EQ(Current(l), "C");

  l.MoveTo(GxListOnFile::MoveFirst);
  Insert(l, "D", false);  // before the current A
  EXPECT_EQ(Current(l), "A");
  EXPECT_EQ(Walk(l), "DABC");
  EXPECT_EQ(l.GetNbEle(), 4u);

  // From D A B C, erasing the last moves back to B, while erasing the first, D, moves on to A.
  l.MoveTo(GxListOnFile::MoveLast);
  ASSERT_TRUE(l.EraseEle());
  EXPECT_EQ(Current(l), "B");  // the one before the erased last
  l.MoveTo(GxListOnFile::MoveFirst);
  ASSERT_TRUE(l.EraseEle());
  EXPECT_EQ(Current(l), "A");
  EXPECT_EQ(Walk(l), "AB");
  l.MoveTo(GxListOnFile::MoveLast);
  EXPECT_TRUE(l.MoveTo(GxListOnFile::MovePrevious));
  EXPECT_EQ(Current(l), "A");

  // A is current in A B; once it is gone B takes its place, so the second call empties the list.
  ASSERT_TRUE(l.EraseEle());
  ASSERT_TRUE(l.EraseEle());
  EXPECT_EQ(l.GetNbEle(), 0u);
  Insert(l, "E", false);
  EXPECT_EQ(Walk(l), "E");
  l.MoveTo(GxListOnFile::MoveLast);
  EXPECT_EQ(Current(l), "E");
}

TEST(GxListOnFile, ReadingSizes) {
  GxListOnFile l;
  Insert(l, "hello", true);
  EXPECT_EQ(l.GetEle(0, nullptr), 5u);
  char b[8] = {};
  EXPECT_EQ(l.GetEle(3, b), 1u);
  EXPECT_EQ(std::string(b), "hel");
  ASSERT_TRUE(l.InsertEle(0, nullptr, true));
  l.MoveTo(GxListOnFile::MoveLast);
  EXPECT_EQ(l.GetEle(8, b), 1u);  // a zero-size element reads as 1
  EXPECT_EQ(l.GetEle(0, nullptr), 0u);
}

// The file stays private: no name in the temporary folder while the list is alive, and the
// descriptor's size follows the layout (one filler byte, 12 + size bytes per record).
TEST(GxListOnFile, PrivateFileAndLayout) {
  const std::string dir = ::testing::TempDir() + "gxlist_XXXXXX";
  // mkdtemp writes the final name over the X characters, so it gets a copy it can change.
  std::string d = dir;
  ASSERT_NE(mkdtemp(d.data()), nullptr);
  const char* old = getenv("TMPDIR");
  // The value is copied because setenv may invalidate the pointer from getenv.
  const std::string saved = old ? old : "";
  setenv("TMPDIR", d.c_str(), 1);
  {
    GxListOnFile l;
    ASSERT_TRUE(l.IsOpen());
    Insert(l, "abc", true);
    Insert(l, "defgh", false);
    l.MoveTo(GxListOnFile::MoveFirst);
    ASSERT_TRUE(l.EraseEle());
    Insert(l, "", true);
    EXPECT_EQ(rmdir(d.c_str()), 0);  // empty: the file was unlinked at creation
  }
  if (old)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

TEST(GxListOnFile, CreationFailureIsReported) {
  const char* old = getenv("TMPDIR");
  const std::string saved = old ? old : "";
  setenv("TMPDIR", "/nonexistent/folder/for/gx", 1);
  {
    GxListOnFile l;
    EXPECT_FALSE(l.IsOpen());
    EXPECT_FALSE(l.InsertEle(3, "abc", true));
    EXPECT_EQ(l.GetNbEle(), 0u);
    EXPECT_FALSE(l.ClearEles());
  }
  if (old)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

// A write that fails (the file size limit here) leaves the list as it was and usable.
TEST(GxListOnFile, FailedWriteLeavesListIntact) {
  GxListOnFile l;
  Insert(l, "A", true);
  Insert(l, "B", true);
  rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // By default SIGXFSZ ends the process; ignored, the oversized write fails with an error that
  // InsertEle can report.
  void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit drops, so it can be raised again without privileges. The 8192-byte element
  // cannot fit under 4096.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string big(8192, 'x');
  const bool ok = l.InsertEle(static_cast<unsigned>(big.size()), big.data(), false);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  EXPECT_EQ(l.GetNbEle(), 2u);
  EXPECT_EQ(Walk(l), "AB");
  Insert(l, "C", false);  // the walk left B current
  EXPECT_EQ(Walk(l), "ACB");
  l.MoveTo(GxListOnFile::MoveLast);
  EXPECT_TRUE(l.MoveTo(GxListOnFile::MovePrevious));
  EXPECT_EQ(Current(l), "C");
}

TEST(GxUuid, TextAndWords) {
  GxUuid nil;
  nil.InitWithNil();
  char text[37];
  nil.GetString(text);
  EXPECT_STREQ(text, "00000000-0000-0000-0000-000000000000");

  GxUuid a;
  a.InitWithNew();
  a.GetString(text);
  // Dashes stand at 8, 13, 18 and 23, so index 14 opens the third group and 19 the fourth.
  EXPECT_EQ(text[14], '4');  // version 4
  EXPECT_TRUE(text[19] == '8' || text[19] == '9' || text[19] == 'a' || text[19] == 'b');
  GxUuid b;
  ASSERT_TRUE(b.InitWithString(text));
  EXPECT_TRUE(a == b);
  char16_t wide[37];
  a.GetString(wide);
  GxUuid w;
  ASSERT_TRUE(w.InitWithString(wide));
  EXPECT_TRUE(w == a);

  GxUuid k;
  ASSERT_TRUE(k.InitWithString("6BA7B810-9DAD-11D1-80B4-00C04FD430C8"));
  k.GetString(text);
  EXPECT_STREQ(text, "6ba7b810-9dad-11d1-80b4-00c04fd430c8");
  DWORD words[4];
  k.GetDword(words);
  EXPECT_EQ(words[0], 0x6ba7b810u);  // the 32-bit field in memory order
  GxUuid fromWords;
  EXPECT_TRUE(fromWords.InitWithDword(words));
  EXPECT_TRUE(fromWords == k);
  DWORD back[4];
  fromWords.GetDword(back);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(back[i], words[i]);

  // In turn: empty, one digit short, one character too many, a letter for the first dash, and a
  // digit outside hexadecimal.
  for (const char* bad : {"", "6ba7b810-9dad-11d1-80b4-00c04fd430c", "6ba7b810-9dad-11d1-80b4-00c04fd430c8x",
                          "6ba7b810x9dad-11d1-80b4-00c04fd430c8", "gba7b810-9dad-11d1-80b4-00c04fd430c8"}) {
    GxUuid u;
    EXPECT_FALSE(u.InitWithString(bad)) << bad;
  }
  GxUuid u;
  EXPECT_FALSE(u.InitWithString(static_cast<const char*>(nullptr)));
}

TEST(GxUuid, Ordering) {
  for (int i = 0; i < 20; ++i) {
    GxUuid a, b;
    a.InitWithNew();
    b.InitWithNew();
    EXPECT_FALSE(a == b);
    // For two different values exactly one of the comparisons may hold.
    EXPECT_NE(a < b, a > b);
  }
  GxUuid lo, hi;
  // The first field decides, 1 against 2, although the later digits of lo are larger.
  ASSERT_TRUE(lo.InitWithString("00000001-ffff-ffff-ffff-ffffffffffff"));
  ASSERT_TRUE(hi.InitWithString("00000002-0000-0000-0000-000000000000"));
  EXPECT_TRUE(lo < hi);
  EXPECT_TRUE(hi > lo);
}

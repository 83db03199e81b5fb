// The toolpath file: golden header bytes, record sizes, error codes, damaged files, header
// setters, size changes in place, length measurement and the arc helpers.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "kxtest.h"

using kxtest::Rec;

namespace {

const double kPi = 3.14159265358979323846;

std::vector<unsigned char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

double F64At(const std::vector<unsigned char>& b, size_t at) {
  double d;
  std::memcpy(&d, &b[at], 8);  // the test host is little-endian, like the file
  return d;
}

}  // namespace

TEST(KxvFile, GoldenHeaderBytes) {
  kxtest::ScratchFolder dir;
  const std::string plain = dir.File("plain.kxv");
  T_stKxvFile* f = kxv_create(plain.c_str());
  ASSERT_NE(f, nullptr);
  std::strcpy(kxv_header(f)->title, "Title");
  kxv_header(f)->xmin = 1.5;
  kxv_header(f)->zmax = -2.25;
  ASSERT_EQ(kxv_save_header(f), 0);
  kxv_close(f);
  std::vector<unsigned char> b = Bytes(plain);
  ASSERT_EQ(b.size(), 324u);
  EXPECT_EQ(b[0] | (b[1] << 8), 0);
  EXPECT_EQ(b[2] | (b[3] << 8) | (b[4] << 16) | (b[5] << 24), 324);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[6]), 4), "0112");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&b[10])), "Title");
  EXPECT_EQ(F64At(b, 266), 1.0);
  EXPECT_EQ(F64At(b, 274), 1.5);
  EXPECT_EQ(F64At(b, 314), -2.25);
  EXPECT_EQ(b[322] | (b[323] << 8), 0);

  const std::string ext = dir.File("ext.kxv");
  f = kxv_open_for_output(ext.c_str(), 7, 0.25, 30.0, 0.1, 0.0, 1);
  ASSERT_NE(f, nullptr);
  kxv_close(f);
  b = Bytes(ext);
  ASSERT_EQ(b.size(), 396u);
  EXPECT_EQ(b[0], 1);
  EXPECT_EQ(b[2] | (b[3] << 8), 396);
  EXPECT_EQ(F64At(b, 274), 1e300);   // empty box of a new output file
  EXPECT_EQ(F64At(b, 282), -1e300);
  EXPECT_EQ(b[324], 7);
  EXPECT_EQ(F64At(b, 326), 0.25);
  EXPECT_EQ(F64At(b, 334), 30.0);
  EXPECT_EQ(F64At(b, 342), 0.1);
}

TEST(KxvFile, RecordSizesAndRoundTrip) {
  kxtest::ScratchFolder dir;
  const std::string path = dir.File("r.kxv");
  const std::vector<T_stKxvRecord> records = {
      Rec(0, 1, 2, 3),          Rec(1, 4, 5, 6),   Rec(2, 7, 8, 9, 10, 11, 12), Rec(3, -1, -2, -3, -4, -5, -6),
      Rec(10, 0.5, 0.25, 0.125), Rec(254, 3, -1, -2), Rec(48, 42.5),             Rec(100, 1, 2, 3),
      Rec(255)};
  std::vector<T_stKxvRecord> tagged = records;
  tagged[7].tag = -77;
  ASSERT_TRUE(kxtest::WriteFile(path, tagged));
  EXPECT_EQ(Bytes(path).size(), 324u + 25 + 25 + 49 + 49 + 25 + 25 + 9 + 29 + 1);
  std::vector<T_stKxvRecord> back;
  EXPECT_EQ(kxtest::ReadAll(path, &back), 0);
  ASSERT_EQ(back.size(), records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(back[i].type, records[i].type);
    const int n = kxv_payload_size(records[i].type) / 8;
    for (int k = 0; k < n; ++k) EXPECT_EQ(back[i].v[k], records[i].v[k]) << i << " " << k;
    // One record is read over the one before (an arc before a line): what a type does not carry
    // reads as zero, not as the earlier record's values.
    for (int k = n; k < 6; ++k) EXPECT_EQ(back[i].v[k], 0.0) << i << " " << k;
    if (i != 7) {
      EXPECT_EQ(back[i].tag, 0) << i;
    }
  }
  EXPECT_EQ(back[7].tag, -77);
}

TEST(KxvFile, WriterRefusesUnknownTypeAndReaderReportsIt) {
  kxtest::ScratchFolder dir;
  const std::string path = dir.File("u.kxv");
  T_stKxvFile* f = kxv_create(path.c_str());
  ASSERT_EQ(kxv_save_header(f), 0);
  T_stKxvRecord r = Rec(4);
  EXPECT_EQ(kxv_write_record(f, &r), -3);
  kxv_close(f);
  // A hand-made type-4 byte followed by a line record: the reader reports the unknown type after
  // consuming its byte, and the next read continues with the following byte.
  std::vector<unsigned char> b = Bytes(path);
  b.push_back(4);
  ASSERT_TRUE(kxtest::WriteFile(dir.File("line.kxv"), {Rec(1, 1, 2, 3)}));
  std::vector<unsigned char> line = Bytes(dir.File("line.kxv"));
  b.insert(b.end(), line.begin() + 324, line.end());
  WriteBytes(path, b);
  f = kxv_open(path.c_str());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(kxv_read_record(f, &r), -3);
  EXPECT_EQ(r.type, 4);
  EXPECT_EQ(kxv_read_record(f, &r), 1);
  EXPECT_EQ(r.type, 1);
  EXPECT_EQ(r.v[1], 2.0);
  EXPECT_EQ(kxv_read_record(f, &r), 0);
  kxv_close(f);
}

TEST(KxvFile, HeaderErrorCodes) {
  kxtest::ScratchFolder dir;
  ASSERT_TRUE(kxtest::WriteFile(dir.File("ok.kxv"), {Rec(0, 1, 1, 0)}, 1));
  const std::vector<unsigned char> good = Bytes(dir.File("ok.kxv"));
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    int code;
  };
  std::vector<Case> cases;
  cases.push_back({"short base", std::vector<unsigned char>(good.begin(), good.begin() + 100), -2});
  cases.push_back({"empty", {}, -2});
  auto flags = good;
  flags[0] = 16;
  cases.push_back({"flags above 15", flags, -3});
  cases.push_back({"short extension", std::vector<unsigned char>(good.begin(), good.begin() + 350), -4});
  auto offset = good;
  offset[2] = 0x10;
  offset[3] = 0x27;  // 10000: beyond the end
  cases.push_back({"offset beyond the end", offset, -5});
  auto inside = good;
  inside[2] = 10;
  inside[3] = 0;  // inside the header
  cases.push_back({"offset inside the header", inside, -5});
  auto title = good;
  std::memset(&title[10], 'A', 256);  // a title without terminator
  cases.push_back({"huge title", title, 0});
  for (const Case& c : cases) {
    const std::string path = dir.File("case.kxv");
    WriteBytes(path, c.bytes);
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    T_stKxvHeader h;
    std::memset(&h, 0, sizeof h);
    EXPECT_EQ(kxv_read_header(fd, &h), c.code) << c.name;
    if (c.code == 0) {
      EXPECT_EQ(std::strlen(h.title), 255u) << c.name;
    }
    ::close(fd);
    T_stKxvFile* f = kxv_open(path.c_str());
    EXPECT_EQ(f != nullptr, c.code == 0) << c.name;
    kxv_close(f);
  }
  // Flags 8..15 are read but not written.
  auto high = good;
  high[0] = 9;
  WriteBytes(dir.File("high.kxv"), high);
  T_stKxvFile* f = kxv_open(dir.File("high.kxv").c_str());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(kxv_save_header(f), -3);
  kxv_close(f);
}

TEST(KxvFile, TruncationInsideEveryRecordIsAShortRead) {
  kxtest::ScratchFolder dir;
  const std::string path = dir.File("t.kxv");
  const std::vector<T_stKxvRecord> records = {Rec(0, 1, 2, 3), Rec(2, 1, 2, 3, 4, 5, 6), Rec(48, 1.0),
                                              Rec(100, 4, 5, 6), Rec(255), Rec(1, 9, 9, 9)};
  ASSERT_TRUE(kxtest::WriteFile(path, records));
  const std::vector<unsigned char> full = Bytes(path);
  // Cut at every byte after the header: complete records read back, a cut record gives -1.
  for (size_t cut = 324; cut <= full.size(); ++cut) {
    WriteBytes(path, std::vector<unsigned char>(full.begin(), full.begin() + static_cast<long>(cut)));
    std::vector<T_stKxvRecord> back;
    const int last = kxtest::ReadAll(path, &back);
    size_t whole = 0, at = 324;
    for (const T_stKxvRecord& r : records) {
      const size_t size = 1 + static_cast<size_t>(kxv_payload_size(r.type));
      if (at + size > cut) break;
      at += size;
      ++whole;
    }
    EXPECT_EQ(back.size(), whole) << cut;
    EXPECT_EQ(last, at == cut ? 0 : -1) << cut;
  }
}

TEST(KxvFile, UnreadSeekTellAndCounts) {
  kxtest::ScratchFolder dir;
  const std::string path = dir.File("s.kxv");
  ASSERT_TRUE(kxtest::WriteFile(path, {Rec(255), Rec(0, 1, 2, 3), Rec(1, 4, 5, 6)}));
  T_stKxvFile* f = kxv_open(path.c_str());
  T_stKxvRecord r;
  EXPECT_EQ(kxv_tell(f), 324);
  ASSERT_EQ(kxv_read_record(f, &r), 1);
  EXPECT_EQ(kxv_tell(f), 325);
  kxv_unread_record(f);  // a separator is one byte
  EXPECT_EQ(kxv_tell(f), 324);
  kxv_unread_record(f);  // nothing: the last size is 0
  EXPECT_EQ(kxv_tell(f), 324);
  ASSERT_EQ(kxv_read_record(f, &r), 1);
  ASSERT_EQ(kxv_read_record(f, &r), 1);
  EXPECT_EQ(kxv_record_count(f), 2);
  kxv_unread_record(f);
  ASSERT_EQ(kxv_read_record(f, &r), 1);
  EXPECT_EQ(r.type, 0);
  EXPECT_EQ(r.v[2], 3.0);
  EXPECT_EQ(kxv_seek(f, 0, SEEK_END), 324 + 1 + 25 + 25);
  EXPECT_EQ(kxv_record_count(f), 0);
  EXPECT_EQ(kxv_seek_data(f), 0);
  EXPECT_EQ(kxv_tell(f), 324);
  kxv_close(f);
}

// Records decoded in blocks where they lie in the read-ahead are those the reader gives one by
// one, with the same position, count and last size after them; a block stops before an unknown
// type and at the end of the read-ahead, which it never refills.
TEST(KxvFile, RecordsDecodedInBlocksAreTheRecordsReadOneByOne) {
  kxtest::ScratchFolder dir;
  const std::string path = dir.File("b.kxv");
  std::vector<T_stKxvRecord> records;
  for (int i = 0; i < 20000; ++i) {  // more than one read-ahead of every kind of record
    const int types[] = {0, 1, 2, 3, 10, 254, 48, 100, 255};
    records.push_back(Rec(types[i % 9], i, -i, 0.5 * i, 1, 2, 3));
  }
  ASSERT_TRUE(kxtest::WriteFile(path, records));
  std::vector<unsigned char> bytes = Bytes(path);
  bytes.push_back(4);  // an unknown type, then one more line
  ASSERT_TRUE(kxtest::WriteFile(dir.File("line.kxv"), {Rec(1, 7, 8, 9)}));
  const std::vector<unsigned char> line = Bytes(dir.File("line.kxv"));
  bytes.insert(bytes.end(), line.begin() + 324, line.end());
  WriteBytes(path, bytes);

  T_stKxvFile* one = kxv_open_readonly(path.c_str());
  T_stKxvFile* block = kxv_open_readonly(path.c_str());
  ASSERT_TRUE(one && block);
  EXPECT_EQ(kxv_read_records(block, records.data(), 10), 0) << "nothing read ahead yet";
  T_stKxvRecord r, got[100];
  int n = 0, blocks = 0;
  for (;;) {
    n = kxv_read_records(block, got, 100);
    if (n == 0) {
      const int a = kxv_read_record(one, &r), b = kxv_read_record(block, &got[0]);
      ASSERT_EQ(a, b);
      if (a != 1 && a != -3) break;
      ASSERT_EQ(r.type, got[0].type);
    } else {
      ++blocks;
      for (int i = 0; i < n; ++i) {
        ASSERT_EQ(kxv_read_record(one, &r), 1);
        ASSERT_EQ(got[i].type, r.type);
        for (int k = 0; k < kxv_payload_size(r.type) / 8; ++k) ASSERT_EQ(got[i].v[k], r.v[k]);
        if (r.type == 100) {
          ASSERT_EQ(got[i].tag, r.tag);
        }
      }
    }
    ASSERT_EQ(kxv_tell(block), kxv_tell(one));
    ASSERT_EQ(kxv_record_count(block), kxv_record_count(one));
  }
  EXPECT_GT(blocks, 50);
  kxv_unread_record(one);
  kxv_unread_record(block);
  EXPECT_EQ(kxv_tell(block), kxv_tell(one)) << "the last size is the last record's";
  kxv_close(one);
  kxv_close(block);
}

TEST(KxvFile, TitleEdits) {
  kxtest::ScratchFolder dir;
  const std::string path = dir.File("t.kxv");
  ASSERT_TRUE(kxtest::WriteFile(path, {}));
  T_stKxvFile* f = kxv_open(path.c_str());
  std::memset(kxv_header(f)->title, 0, KXV_TITLE_SIZE);
  std::memset(kxv_header(f)->title, 'x', 250);
  kxv_append_title(f, "[Vecto]");
  EXPECT_EQ(std::strlen(kxv_header(f)->title), 254u);
  kxv_append_title(f, "more");
  EXPECT_EQ(std::strlen(kxv_header(f)->title), 254u);
  kxv_prepend_title(f, "ABC");
  EXPECT_EQ(std::strlen(kxv_header(f)->title), 255u);
  EXPECT_EQ(std::string(kxv_header(f)->title, 3), "ABC");
  kxv_close(f);
  EXPECT_EQ(kxv_set_title(path.c_str(), "Short"), 1);
  T_stKxvHeader h;
  int has = 1;
  ASSERT_EQ(kxv_probe(path.c_str(), &h, &has), 1);
  EXPECT_STREQ(h.title, "Short");
  EXPECT_EQ(has, 0);
}

TEST(KxvFile, MachiningAndToolSetters) {
  kxtest::ScratchFolder dir;
  const std::string path = dir.File("m.kxv");
  // A plain file with records: the setter makes it extended and keeps the records.
  ASSERT_TRUE(kxtest::WriteFile(path, {Rec(0, 1, 2, 3), Rec(1, 4, 5, 6)}));
  ASSERT_EQ(kxv_set_machining_info(path.c_str(), 1, 0.5, 0.25, 30.0, 2, 0x11, 1.5), 1);
  T_stKxvHeader h;
  int has = 0;
  ASSERT_EQ(kxv_probe(path.c_str(), &h, &has), 1);
  EXPECT_EQ(h.flags, 1);
  EXPECT_EQ(h.toolRadius, 1.0);
  EXPECT_EQ(h.tipWidth, 2.0);
  EXPECT_EQ(h.mode, 1);
  EXPECT_EQ(h.angle, 30.0);
  EXPECT_EQ(h.depth, 1.5);
  EXPECT_EQ(h.machiningWord, 0x11);
  std::vector<T_stKxvRecord> back;
  EXPECT_EQ(kxtest::ReadAll(path, &back), 0);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].v[2], 6.0);
  // 1e300 keeps the angle, a negative depth keeps the depth, negative tool values keep theirs.
  ASSERT_EQ(kxv_set_machining_info(path.c_str(), -1, 1e300, 1e300, 1e300, -1, -1, -3.0), 1);
  ASSERT_EQ(kxv_set_tool_info(path.c_str(), 3, -1.0, 45.0, -1.0, -1.0), 1);
  ASSERT_EQ(kxv_probe(path.c_str(), &h, &has), 1);
  EXPECT_EQ(h.angle, 30.0);
  EXPECT_EQ(h.depth, 1.5);
  EXPECT_EQ(h.toolIndex, 3);
  EXPECT_EQ(h.halfAngle, 45.0);
  EXPECT_EQ(h.toolRadius, 1.0);
  EXPECT_EQ(kxv_set_box(path.c_str(), 1, 2, 3, 1e300, 5, 6), 1);
  ASSERT_EQ(kxv_probe(path.c_str(), &h, &has), 1);
  EXPECT_EQ(h.xmin, 1.0);
  EXPECT_EQ(h.zmax, 6.0);
  EXPECT_EQ(kxv_set_tool_info(dir.File("missing.kxv").c_str(), 1, 1, 1, 1, 1), 0);
}

TEST(KxvFile, MakePlainAndExtendedMoveTheData) {
  kxtest::ScratchFolder dir;
  const std::string path = dir.File("p.kxv");
  std::vector<T_stKxvRecord> records;
  for (int i = 0; i < 300; ++i) records.push_back(Rec(i ? 1 : 0, i, 2.0 * i, -i));  // > 2048 bytes
  std::vector<T_stKxvRecord> withSeparator = records;
  withSeparator.insert(withSeparator.begin(), Rec(255));
  ASSERT_TRUE(kxtest::WriteFile(path, withSeparator));
  T_stKxvFile* f = kxv_open(path.c_str());
  kxv_header(f)->toolRadius = 0.3;
  ASSERT_EQ(kxv_make_extended(f), 1);  // the leading separator is dropped
  kxv_close(f);
  T_stKxvHeader h;
  int has = 0;
  ASSERT_EQ(kxv_probe(path.c_str(), &h, &has), 1);
  EXPECT_EQ(h.flags, 1);
  EXPECT_EQ(h.toolRadius, 0.3);
  std::vector<T_stKxvRecord> back;
  EXPECT_EQ(kxtest::ReadAll(path, &back), 0);
  ASSERT_EQ(back.size(), records.size());
  EXPECT_EQ(back.back().v[1], records.back().v[1]);
  EXPECT_EQ(Bytes(path).size(), 396u + 25 * 300);

  f = kxv_open(path.c_str());
  ASSERT_EQ(kxv_make_plain(f), 1);
  kxv_close(f);
  back.clear();
  EXPECT_EQ(kxtest::ReadAll(path, &back), 0);
  ASSERT_EQ(back.size(), records.size());
  EXPECT_EQ(back[299].v[0], 299.0);
  EXPECT_EQ(Bytes(path).size(), 324u + 25 * 300);
}

TEST(KxvFile, OpenForOutputAppendsOrRestarts) {
  kxtest::ScratchFolder dir;
  const std::string path = dir.File("o.kxv");
  T_stKxvFile* f = kxv_open_for_output(path.c_str(), 1, 1.0, 0.0, 2.0, 0.0, 0);
  T_stKxvRecord r = Rec(0, 1, 1, 1);
  ASSERT_EQ(kxv_write_record(f, &r), 0);
  kxv_close(f);
  f = kxv_open_for_output(path.c_str(), 9, 9.0, 0.0, 2.0, 0.0, 2);  // append
  r = Rec(1, 2, 2, 2);
  ASSERT_EQ(kxv_write_record(f, &r), 0);
  EXPECT_EQ(kxv_header(f)->toolIndex, 1);  // the header read from the file is kept
  kxv_close(f);
  std::vector<T_stKxvRecord> back;
  kxtest::ReadAll(path, &back);
  EXPECT_EQ(back.size(), 2u);
  f = kxv_open_for_output(path.c_str(), 9, 9.0, 0.0, 2.0, 0.0, 0);  // restart, header kept
  kxv_close(f);
  back.clear();
  kxtest::ReadAll(path, &back);
  EXPECT_EQ(back.size(), 0u);
  EXPECT_EQ(kxv_is_extended_with_data(path.c_str()), 0);
}

TEST(KxvFile, LengthsOfAFile) {
  kxtest::ScratchFolder dir;
  const std::string empty = dir.File("e.kxv");
  ASSERT_TRUE(kxtest::WriteFile(empty, {}));
  double cut = -1, rapid = -1;
  EXPECT_EQ(kxv_get_lengths(empty.c_str(), &cut, &rapid), 0);
  T_stKxvHeader h;
  int has;
  kxv_probe(empty.c_str(), &h, &has);
  EXPECT_EQ(h.xmin, 1e100);
  EXPECT_EQ(h.xmax, -1e100);

  const std::string path = dir.File("l.kxv");
  // Start at (0,0,-1), line to (3,4,-1), quarter arc to (3+1, 4+1) around (3, 5)... counter-clockwise.
  ASSERT_TRUE(kxtest::WriteFile(path, {Rec(0, 0, 0, -1), Rec(1, 3, 4, -1), Rec(3, 4, 5, -1, 3, 5, -1), Rec(255)}, 1));
  ASSERT_EQ(kxv_get_lengths(path.c_str(), &cut, &rapid), 1);
  EXPECT_NEAR(cut, 1.0 + 5.0 + kPi / 2.0, 1e-12);
  EXPECT_NEAR(rapid, 1.0 + 1.0 + 0.0 + 2.0, 1e-12);
  kxv_probe(path.c_str(), &h, &has);
  EXPECT_EQ(h.trajectoryCount, 1);
  EXPECT_EQ(h.xmax, 4.0);
  EXPECT_EQ(h.ymin, 0.0);
  EXPECT_EQ(h.zmin, -1.0);
  // A damaged file is not measured and keeps its header.
  std::vector<unsigned char> b = Bytes(path);
  b.resize(b.size() - 10);
  WriteBytes(path, b);
  EXPECT_EQ(kxv_get_lengths(path.c_str(), &cut, &rapid), 0);
}

namespace {

// The file as a byte array with a position: what the library must leave on disk, whatever it
// keeps waiting in memory.
struct FileModel {
  std::vector<unsigned char> bytes;
  long position = 0;
  int lastSize = 0;
  std::map<long, size_t> starts;  // whole records still in place: offset -> size

  void Put(const unsigned char* data, size_t size) {
    const long end = position + static_cast<long>(size);
    if (bytes.size() < static_cast<size_t>(end)) bytes.resize(static_cast<size_t>(end), 0);
    std::memcpy(&bytes[static_cast<size_t>(position)], data, size);
    auto it = starts.lower_bound(position - KXV_RECORD_MAX);
    while (it != starts.end() && it->first < end) {
      if (it->first + static_cast<long>(it->second) > position) it = starts.erase(it);
      else ++it;
    }
    position = end;
  }
};

size_t Encode(const T_stKxvRecord& r, unsigned char* b) {
  const int payload = kxv_payload_size(r.type);
  b[0] = r.type;
  for (int i = 0; i < payload / 8; ++i) std::memcpy(b + 1 + 8 * i, &r.v[i], 8);  // little-endian host
  if (r.type == KXV_POINT_TAG) std::memcpy(b + 25, &r.tag, 4);
  return static_cast<size_t>(1 + payload);
}

struct Random {
  uint64_t s = 0x9E3779B97F4A7C15ull;
  uint64_t Next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  long Below(long n) { return n > 0 ? static_cast<long>(Next() % static_cast<uint64_t>(n)) : 0; }
};

}  // namespace

// Writes are gathered in memory; a long mixed sequence of writes, seeks inside and outside what
// waits, read-backs, unreads, truncations and header saves must leave exactly the bytes that
// writing each record straight to the file leaves.
TEST(KxvFile, GatheredWritesLeaveTheSameBytes) {
  kxtest::ScratchFolder dir;
  const std::string path = dir.File("m.kxv");
  T_stKxvFile* f = kxv_create(path.c_str());
  ASSERT_NE(f, nullptr);
  FileModel m;
  kxv_header(f)->flags = 1;
  auto saveHeader = [&] {
    ASSERT_EQ(kxv_save_header(f), 0);
    unsigned char h[KXV_HEADER_SIZE];
    kxv_header_to_bytes(kxv_header(f), h);
    m.position = 0;
    m.Put(h, KXV_HEADER_SIZE);
  };
  saveHeader();
  const int types[] = {KXV_START, KXV_LINE, KXV_ARC_CW, KXV_VALUE, KXV_POINT_TAG, KXV_END};
  Random rnd;
  bool lastMoved = false;  // the last operation read or wrote a record
  for (int op = 0; op < 40000; ++op) {
    const long size = static_cast<long>(m.bytes.size());
    // Every other stretch only writes and goes back a little, so that the waiting bytes fill
    // their buffer many times over.
    const bool writing = (op / 5000) % 2 == 1;
    const long r = writing ? rnd.Below(80) : rnd.Below(100);
    bool moved = false;
    if (r < 70) {
      T_stKxvRecord rec = Rec(types[rnd.Below(6)], op, -op, 0.5 * op, 1, 2, 3);
      rec.tag = op;
      unsigned char b[KXV_RECORD_MAX];
      const size_t n = Encode(rec, b);
      ASSERT_EQ(kxv_write_record(f, &rec), 0);
      m.starts[m.position] = n;
      m.Put(b, n);
      m.lastSize = static_cast<int>(n);
      moved = true;
    } else if (r < 81) {
      // Mostly a little way back (inside what waits), sometimes anywhere after the header.
      const long from = r < 78 ? std::max<long>(KXV_HEADER_SIZE, size - 3000) : KXV_HEADER_SIZE;
      const long to = from + rnd.Below(size - from + 1);
      ASSERT_EQ(kxv_seek(f, to, SEEK_SET), to);
      m.position = to;
      m.lastSize = 0;
    } else if (r < 85 && !m.starts.empty()) {
      auto it = m.starts.begin();
      std::advance(it, rnd.Below(static_cast<long>(m.starts.size())));
      ASSERT_EQ(kxv_seek(f, it->first, SEEK_SET), it->first);
      T_stKxvRecord rec;
      ASSERT_EQ(kxv_read_record(f, &rec), 1) << op;
      unsigned char b[KXV_RECORD_MAX];
      const size_t n = Encode(rec, b);
      ASSERT_EQ(n, it->second);
      ASSERT_EQ(std::memcmp(b, &m.bytes[static_cast<size_t>(it->first)], n), 0) << op;
      m.position = it->first + static_cast<long>(n);
      m.lastSize = static_cast<int>(n);
      moved = true;
    } else if (r < 87) {
      ASSERT_EQ(kxv_seek(f, 0, SEEK_END), size);
      m.position = size;
      m.lastSize = 0;
    } else if (r < 88 && m.position > KXV_HEADER_SIZE) {
      const long back = rnd.Below(std::min<long>(m.position - KXV_HEADER_SIZE, 200)) + 1;
      ASSERT_EQ(kxv_seek(f, -back, SEEK_CUR), m.position - back);
      m.position -= back;
      m.lastSize = 0;
    } else if (r < 89) {
      const long at = KXV_HEADER_SIZE + rnd.Below(size - KXV_HEADER_SIZE + 1);
      ASSERT_EQ(kxv_truncate_at(f, at), 0);
      m.bytes.resize(static_cast<size_t>(at));
      if (m.position > at) m.position = at;
      m.starts.erase(m.starts.lower_bound(at - KXV_RECORD_MAX), m.starts.end());
    } else if (r < 90) {
      saveHeader();
    } else if (r < 92 && lastMoved) {
      kxv_unread_record(f);
      m.position -= m.lastSize;
      m.lastSize = 0;
    } else if (r < 93) {
      ASSERT_EQ(kxv_flush(f), 0);
      ASSERT_EQ(Bytes(path), m.bytes) << op;
    }
    lastMoved = moved;
    ASSERT_EQ(kxv_tell(f), m.position) << op;
  }
  ASSERT_EQ(kxv_close(f), 0);
  EXPECT_EQ(Bytes(path), m.bytes);
}

// A write failure found only when the waiting records are written out is reported by the flush,
// by every later write and by the close.
TEST(KxvFile, AFailureFoundWhenWritingOutIsKept) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  kxtest::ScratchFolder dir;
  const std::string path = dir.File("full.kxv");
  T_stKxvFile* f = kxv_create(path.c_str());
  ASSERT_EQ(kxv_save_header(f), 0);
  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  ASSERT_GE(::dup2(full, kxv_descriptor(f)), 0);  // the disk is full from here on
  ::close(full);
  const T_stKxvRecord line = Rec(1, 1, 2, 3);
  EXPECT_EQ(kxv_write_record(f, &line), 0);  // waits in memory
  EXPECT_EQ(kxv_flush(f), -1);
  EXPECT_EQ(kxv_write_record(f, &line), -1);
  EXPECT_EQ(kxv_flush(f), -1);
  EXPECT_EQ(kxv_close(f), -1);
  // Without an explicit flush the close finds it.
  f = kxv_create(path.c_str());
  ASSERT_EQ(kxv_save_header(f), 0);
  const int again = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(::dup2(again, kxv_descriptor(f)), 0);
  ::close(again);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(kxv_write_record(f, &line), 0);
  EXPECT_EQ(kxv_close(f), -1);
}

// The box of an arc against the box of many points along it: the arcs whose ends lie off the
// axes in every pair of quadrants, both ways round, short arcs within a quadrant and arcs almost
// all the way round, and ends a hair off an axis.
TEST(KxvFile, ArcBoxesHoldTheAxisExtremesTheArcPasses) {
  const double cx = 3.0, cy = -2.0, r = 2.5;
  const double deg = kPi / 180.0;
  struct Case {
    double from, to;  // degrees
    bool clockwise;
  };
  const std::vector<Case> cases = {
      {30, 120, false},  {30, 120, true},   {200, 350, false}, {200, 350, true}, {350, 10, false},
      {350, 10, true},   {10, 20, false},   {10, 20, true},    {20, 10, false},  {20, 10, true},
      {45, 225, false},  {45, 225, true},   {100, 80, true},   {100, 80, false}, {135, 315, false},
      {260, 280, false}, {170, 190, true},  {1e-12, 90.0 - 1e-12, false},        {-1e-12, 180 + 1e-12, true},
      {89.9999999, 90.0000001, false},      {300, 299.9999999, false}};
  for (const Case& k : cases) {
    const double a0 = k.from * deg, a1 = k.to * deg;
    const double start[3] = {cx + r * std::cos(a0), cy + r * std::sin(a0), 0};
    const double end[3] = {cx + r * std::cos(a1), cy + r * std::sin(a1), 0};
    const double centre[3] = {cx, cy, 0};
    double sweep = k.clockwise ? a0 - a1 : a1 - a0;
    while (sweep <= 0.0) sweep += 2 * kPi;
    double want[4] = {1e300, 1e300, -1e300, -1e300};
    const int n = 200000;
    for (int i = 0; i <= n; ++i) {
      const double a = a0 + (k.clockwise ? -1.0 : 1.0) * sweep * i / n;
      const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
      want[0] = std::min(want[0], x);
      want[1] = std::min(want[1], y);
      want[2] = std::max(want[2], x);
      want[3] = std::max(want[3], y);
    }
    double box[4];
    kx_arc_box(start, end, centre, k.clockwise ? r : -r, k.clockwise ? KXV_ARC_CW : KXV_ARC_CCW, box);
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(box[i], want[i], 1e-6) << k.from << " to " << k.to << (k.clockwise ? " clockwise" : "") << " side "
                                         << i;
  }
}

TEST(KxvFile, ArcHelpers) {
  const double c[3] = {0, 0, 0};
  const double a0[3] = {1, 0, 0}, a90[3] = {0, 1, 0};
  T_stKxArcInfo info;
  EXPECT_EQ(kx_arc_info(a0, a0, c, 1, &info), 1);
  EXPECT_NEAR(info.length, 2 * kPi, 1e-15);
  EXPECT_EQ(info.sweep, -2 * kPi);
  EXPECT_EQ(kx_arc_info(a0, a90, c, 0, &info), 0);
  EXPECT_NEAR(info.sweep, kPi / 2, 1e-15);
  EXPECT_EQ(kx_arc_info(a0, a90, c, 1, &info), 0);
  EXPECT_NEAR(info.sweep, -3 * kPi / 2, 1e-15);
  double centre[3] = {0, 0, 0};
  EXPECT_EQ(kx_arc_info_fit(a0, a0, centre, 2, &info), 1);
  EXPECT_EQ(info.length, 0.0);

  double box[4];
  kx_arc_box(a0, a90, c, 1.0, 3, box);
  EXPECT_EQ(box[0], 0.0);
  EXPECT_EQ(box[1], 0.0);
  EXPECT_EQ(box[2], 1.0);
  EXPECT_EQ(box[3], 1.0);
  kx_arc_box(a0, a90, c, 1.0, 2, box);
  EXPECT_EQ(box[0], -1.0);
  EXPECT_EQ(box[1], -1.0);
  kx_arc_box(a0, a0, c, 1.0, 3, box);
  EXPECT_EQ(box[0], -1.0);
  EXPECT_EQ(box[3], 1.0);

  // Start and end at slightly different radii: the centre moves so both lie at the mean radius.
  const double s[3] = {1.0, 0.0, 0}, e[3] = {0.0, 1.001, 0};
  double fit[3] = {0, 0, 0};
  kx_arc_info_fit(s, e, fit, 3, &info);
  EXPECT_NEAR(kx_length2(s[0] - fit[0], s[1] - fit[1]), info.radius, 1e-12);
  EXPECT_NEAR(kx_length2(e[0] - fit[0], e[1] - fit[1]), info.radius, 1e-12);

  int count = 0;
  const double step = kx_arc_steps(10.0, kPi, 0.1, 0.3, 0.05, &count);
  EXPECT_GT(count, 1);
  EXPECT_NEAR(step * count, kPi, 1e-12);
  kx_arc_steps(0.05, kPi, 0.1, 0.3, 0.05, &count);
  EXPECT_EQ(count, 1);
  kx_arc_steps(1.0, kPi, 5.0, 9.0, 0.001, &count);  // a chord beyond the diameter
  EXPECT_EQ(count, 1);
}

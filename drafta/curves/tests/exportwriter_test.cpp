// The export writer: format table and units, the toolpath files (golden bytes, kept header,
// damaged headers), the viewer job file (earlier file kept, damaged files), the contour-set and
// mesh hand-overs, arc sweeps, the colour filter and failure reporting.
#include "curves/exportwriter.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <csignal>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "alg/mxalghelpermeshbuilder.h"
#include "curves/contourset.h"
#include "kxvfile.h"
#include "mxpstmesh.h"

namespace {

using Bytes = std::vector<unsigned char>;
constexpr double kPi = 3.14159265358979323846;

// Little-endian builder of expected file contents.
struct Le {
  Bytes b;
  Le& u8(unsigned v) {
    b.push_back(static_cast<unsigned char>(v));
    return *this;
  }
  Le& u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
  Le& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  Le& f64(double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    return u32(static_cast<uint32_t>(u)).u32(static_cast<uint32_t>(u >> 32));
  }
  Le& text(const std::string& s, size_t width) {
    for (size_t i = 0; i < width; ++i) u8(i < s.size() ? static_cast<unsigned char>(s[i]) : 0);
    return *this;
  }
  Le& raw(const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
    return *this;
  }
};

double F64At(const Bytes& b, size_t at) {
  uint64_t u = 0;
  for (int i = 7; i >= 0; --i) u = (u << 8) | b.at(at + i);
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}
unsigned U16At(const Bytes& b, size_t at) { return b.at(at) | (b.at(at + 1) << 8); }
uint32_t U32At(const Bytes& b, size_t at) { return U16At(b, at) | (static_cast<uint32_t>(U16At(b, at + 2)) << 16); }
std::string TitleOf(const Bytes& b) { return std::string(reinterpret_cast<const char*>(b.data() + 10), strnlen(reinterpret_cast<const char*>(b.data() + 10), 256)); }

// A private folder, removed with everything in it at the end of the test.
class ExportWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvexportXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  static Bytes Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void Write(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }

  std::filesystem::path dir_;
};

// ---- format table

TEST(ExportWriterFormats, UnitsPerFormat) {
  const double points = 0.01 * 72.0 / 25.4 * 1000.0;  // 28.3465 points for 10 mm
  struct Case {
    int format;
    double x, z;  // ScaleX and ScaleZ of 0.01 m
  } cases[] = {
      {1, 10, 0},      {2, 10, 10},  {3, points, points}, {4, 400, 400}, {5, 400, 400}, {6, 10, 10},
      {7, 10, 10},     {8, 10, 10},  {9, 10, 10},         {10, 10, 10},  {11, 10, 10},  {12, 10, 10},
      {100, 0.01, 0.01}, {101, 10, 10}, {102, 0.01, 0.01}, {0, 0, 0},    {13, 0, 0},    {99, 0, 0},
      {103, 0, 0},     {-1, 0, 0},
  };
  for (const Case& c : cases) {
    CExportWriter w(c.format);
    SCOPED_TRACE(c.format);
    EXPECT_DOUBLE_EQ(w.ScaleX(0.01), c.x);
    EXPECT_DOUBLE_EQ(w.ScaleY(0.01), c.x);
    EXPECT_DOUBLE_EQ(w.ScaleZ(0.01), c.z);
  }
  EXPECT_NEAR(CExportWriter(3).ScaleX(0.01), 28.3465, 5e-5);
  // 1 mm: 40 plotter units, 1 in every millimetre format, and ScaleZ of DXF 2D is 0 whatever the value.
  for (int f : {4, 5}) EXPECT_DOUBLE_EQ(CExportWriter(f).ScaleX(0.001), 40.0);
  for (int f : {1, 2, 6, 7, 8, 9, 10, 11, 12}) EXPECT_DOUBLE_EQ(CExportWriter(f).ScaleX(0.001), 1.0);
  for (double v : {-3.0, 0.0, 1e-3, 7.5}) EXPECT_EQ(CExportWriter(1).ScaleZ(v), 0.0);
}

TEST(ExportWriterFormats, QueriesPerFormat) {
  for (int f : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 100, 101, 102, 103}) {
    const CExportWriter w(f);
    SCOPED_TRACE(f);
    const bool arcs = f == 1 || f == 2 || f == 4 || f == 7 || f == 9 || f == 10 || f == 101;
    const bool surfaces = f == 6 || f == 11 || f == 12 || f == 102;
    EXPECT_EQ(w.TakesArcs(), arcs ? 1 : 0);
    EXPECT_EQ(w.TakesSurfaces(), surfaces ? 1 : 0);
    EXPECT_EQ(w.IsIges(), f == 6 ? 1 : 0);
    EXPECT_EQ(w.IsEps(), f == 3 ? 1 : 0);
    EXPECT_EQ(w.GetPrecision(), 1e-5);
    EXPECT_EQ(w.IsAborted(), 0);
    EXPECT_EQ(w.GetGroup(), 0);
  }
}

TEST(ExportWriterFormats, ColourFilterAndCancelFlag) {
  CExportWriter w(10);
  for (int colour : {-1, 0, 0xFF, 0xFFFFFF}) EXPECT_EQ(w.PassesColorFilter(colour), 1);
  w.SetColorFilter(0xFF);
  EXPECT_EQ(w.PassesColorFilter(0xFF), 1);
  EXPECT_EQ(w.PassesColorFilter(0xFE), 0);
  EXPECT_EQ(w.PassesColorFilter(-1), 0);
  w.SetColorFilter(0);  // colour 0 is a colour like any other
  EXPECT_EQ(w.PassesColorFilter(0), 1);
  EXPECT_EQ(w.PassesColorFilter(0xFF), 0);

  int cancel = 0;
  w.SetCancelFlag(&cancel);
  EXPECT_EQ(w.IsAborted(), 0);
  cancel = 7;
  EXPECT_EQ(w.IsAborted(), 1);
  w.SetCancelFlag(nullptr);
  EXPECT_EQ(w.IsAborted(), 0);
}

TEST(ExportWriterFormats, SweepAngles) {
  struct Case {
    double sx, sy, ex, ey, cx, cy;
    double ccw, cw;
  } cases[] = {
      {1, 0, 0, 1, 0, 0, kPi / 2, -3 * kPi / 2},        // quarter circle
      {0, 1, 1, 0, 0, 0, 3 * kPi / 2, -kPi / 2},        // the same quarter the other way
      {1, 0, -1, 0, 0, 0, kPi, -kPi},                   // half circle
      {3, 2, 3, 2, 2, 2, 0, -2 * kPi},                  // end on the start: no sweep / a full turn
      {0, -1, 1, 0, 0, 0, kPi / 2, -3 * kPi / 2},       // across the angle 0
      {5, 5, 2, 2, 2, 2, 7 * kPi / 4, -kPi / 4},        // an end on the centre has angle 0
  };
  for (const Case& c : cases) {
    CExportWriter w(10);
    w.MoveTo(0, c.sx, c.sy, 0);
    EXPECT_NEAR(w.SweepAngle(0, c.ex, c.ey, c.cx, c.cy), c.ccw, 1e-12);
    EXPECT_NEAR(w.SweepAngle(1, c.ex, c.ey, c.cx, c.cy), c.cw, 1e-12);
  }
}

// ---- toolpath files

// The 324-byte header of a format-10 export of the box in metres.
Bytes PlainHeader(double x0, double y0, double z0, double x1, double y1, double z1) {
  Le h;
  h.u16(0).u32(324).text("0112", 4).text("Export Scrivane", 256).f64(1.0);
  h.f64(x0 * 1000).f64(x1 * 1000).f64(y0 * 1000).f64(y1 * 1000).f64(z0 * 1000).f64(z1 * 1000).u16(0);
  return h.b;
}

TEST_F(ExportWriterTest, ToolpathFileGoldenBytes) {
  const std::string path = Path("square.kxv");
  CExportWriter w(10);
  w.Open(path.c_str(), 0.001, 0.002, -0.003, 0.011, 0.012, 0.0);
  w.MoveTo(1, 0.001, 0.002, 0.0);
  w.LineTo(0.011, 0.002, 0.0);
  w.LineTo(0.011, 0.012, 0.0);
  w.LineTo(0.001, 0.012, -0.003);
  w.LineTo(0.001, 0.002, 0.0);
  w.EndPath(1);
  EXPECT_EQ(w.Close(), 1);

  Le expected;
  expected.raw(PlainHeader(0.001, 0.002, -0.003, 0.011, 0.012, 0.0));
  ASSERT_EQ(expected.b.size(), 324u);
  expected.u8(0).f64(1).f64(2).f64(0);
  expected.u8(1).f64(11).f64(2).f64(0);
  expected.u8(1).f64(11).f64(12).f64(0);
  expected.u8(1).f64(1).f64(12).f64(-3);
  expected.u8(1).f64(1).f64(2).f64(0);
  EXPECT_EQ(Read(path), expected.b);  // no end record, no trailer

  // A writer left without Close (an export ended by an exception) still closes its file whole.
  {
    CExportWriter left(10);
    left.Open(path.c_str(), 0.001, 0.002, -0.003, 0.011, 0.012, 0.0);
    left.MoveTo(1, 0.001, 0.002, 0.0);
  }
  EXPECT_EQ(Read(path), Bytes(expected.b.begin(), expected.b.begin() + 324 + 25));

  // Arcs are 49-byte records (end, then centre); a lone point is a start record.
  CExportWriter a(10);
  a.Open(path.c_str(), 0, 0, 0, 0.002, 0.002, 0);
  a.MoveTo(0, 0.001, 0, 0);
  a.ArcCCW(0, 0.001, 0, 0, 0, 0);
  a.ArcCW(0.001, 0, 0.0005, 0, 0, 0.0005);
  a.Point(0.002, 0.002, 0.001);
  a.CurveTo(1, 1, 1, 2, 2, 2, 3, 3, 3);  // not a toolpath record
  a.EndPath(0);
  EXPECT_EQ(a.Close(), 1);
  Le arcs;
  arcs.raw(PlainHeader(0, 0, 0, 0.002, 0.002, 0));
  arcs.u8(0).f64(1).f64(0).f64(0);
  arcs.u8(3).f64(0).f64(1).f64(0).f64(0).f64(0).f64(0);
  arcs.u8(2).f64(1).f64(0).f64(0.5).f64(0).f64(0).f64(0.5);
  arcs.u8(0).f64(2).f64(2).f64(1);
  EXPECT_EQ(Read(path), arcs.b);

  // The kernel's own reader takes the file: same header, the four records in order.
  T_stKxvFile* k = kxv_open_readonly(path.c_str());
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(kxv_header(k)->flags, 0);
  EXPECT_STREQ(kxv_header(k)->title, "Export Scrivane");
  T_stKxvRecord r;
  int types[4];
  for (int& t : types) {
    ASSERT_EQ(kxv_read_record(k, &r), 1);
    t = r.type;
  }
  EXPECT_EQ(kxv_read_record(k, &r), 0);
  kxv_close(k);
  EXPECT_EQ(types[0], 0);
  EXPECT_EQ(types[1], 3);
  EXPECT_EQ(types[2], 2);
  EXPECT_EQ(types[3], 0);
}

// An extended header of a file made by the kernel: tool part, title, machining values, box.
void MakeToolpathFile(const std::string& path, const char* title) {
  T_stKxvFile* f = kxv_open_for_output(path.c_str(), 7, 0.25, 30.0, 0.1, 0.05, 1);
  ASSERT_NE(f, nullptr);
  T_stKxvHeader* h = kxv_header(f);
  std::strncpy(h->title, title, sizeof h->title - 1);
  h->mode = 1;
  h->depth = 9;
  h->radialAllowance = 0.5;
  h->secondValue = 0.25;
  h->angle = 45;
  h->trajectoryCount = 12;
  h->machiningWord = 3;
  h->xmin = h->ymin = h->zmin = -50;
  h->xmax = h->ymax = h->zmax = 50;
  ASSERT_EQ(kxv_save_header(f), 0);
  T_stKxvRecord r{};
  r.type = KXV_START;
  kxv_write_record(f, &r);
  ASSERT_EQ(kxv_close(f), 0);
}

// Checks the extended header written by a format-9 export of the box (0, 0, -0.002)-(0.01, 0.02, 0.001).
void ExpectExtendedHeader(const Bytes& b, bool toolKept, const std::string& title) {
  ASSERT_GE(b.size(), 396u);
  EXPECT_EQ(U16At(b, 0), 1u);
  EXPECT_EQ(U32At(b, 2), 396u);
  EXPECT_EQ(std::string(b.begin() + 6, b.begin() + 10), "0112");
  EXPECT_EQ(TitleOf(b), title);
  EXPECT_EQ(F64At(b, 266), 1.0);
  const double box[6] = {0, 10, 0, 20, -2, 1};
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(F64At(b, 274 + 8 * i), box[i]) << i;
  EXPECT_EQ(U16At(b, 324), toolKept ? 7u : 0u);
  EXPECT_EQ(F64At(b, 326), toolKept ? 0.25 : 0.0);
  EXPECT_EQ(F64At(b, 334), toolKept ? 30.0 : 0.0);
  EXPECT_EQ(F64At(b, 342), toolKept ? 0.1 : 0.0);
  EXPECT_EQ(F64At(b, 350), toolKept ? 0.05 : 0.0);
  EXPECT_EQ(U16At(b, 358), 3u);                 // machining mode
  EXPECT_DOUBLE_EQ(F64At(b, 360), 3.0);         // depth: zmax - zmin in mm
  for (size_t at : {368u, 376u, 384u}) EXPECT_EQ(F64At(b, at), 0.0);
  EXPECT_EQ(U16At(b, 392), 0u);
  EXPECT_EQ(U16At(b, 394), 0u);
}

void ExportOnePoint(const std::string& path, CExportWriter& w) {
  w.Open(path.c_str(), 0, 0, -0.002, 0.01, 0.02, 0.001);
  w.MoveTo(0, 0.001, 0.002, 0.003);
  EXPECT_EQ(w.Close(), 1);
}

TEST_F(ExportWriterTest, ExtendedToolpathFileKeepsToolAndTitle) {
  // No file at the path: tool part 0, title alone.
  const std::string path = Path("part.p00");
  {
    CExportWriter w(9);
    ExportOnePoint(path, w);
    const Bytes b = Read(path);
    ExpectExtendedHeader(b, false, "Export Scrivane");
    EXPECT_EQ(b.size(), 396u + 25u);
    EXPECT_EQ(b[396], 0);
    EXPECT_EQ(F64At(b, 397 + 16), 3.0);
  }
  // Over a toolpath file: its tool part and title stay, the records are replaced.
  MakeToolpathFile(path, "Contour 1 ");
  {
    CExportWriter w(9);
    ExportOnePoint(path, w);
    const Bytes b = Read(path);
    ExpectExtendedHeader(b, true, "Contour 1 Export Scrivane");
    EXPECT_EQ(b.size(), 396u + 25u);
  }
  // A title near the limit is cut so that it holds at most 254 characters.
  MakeToolpathFile(path, std::string(250, 'T').c_str());
  {
    CExportWriter w(9);
    ExportOnePoint(path, w);
    ExpectExtendedHeader(Read(path), true, std::string(250, 'T') + "Expo");
  }
  // An empty file counts as none.
  Write(path, {});
  {
    CExportWriter w(9);
    ExportOnePoint(path, w);
    ExpectExtendedHeader(Read(path), false, "Export Scrivane");
  }
}

// A damaged header at the path is taken for no header: never a crash, never its garbage.
TEST_F(ExportWriterTest, ExtendedToolpathFileOverDamagedHeaders) {
  const std::string source = Path("source.p00");
  MakeToolpathFile(source, "Kept ");
  const Bytes good = Read(source);
  ASSERT_EQ(good.size(), 396u + 25u);
  const std::string path = Path("damaged.p00");

  // Every truncation: the header is kept only when all 396 bytes are there.
  for (size_t n = 0; n < good.size(); ++n) {
    Write(path, Bytes(good.begin(), good.begin() + static_cast<long>(n)));
    CExportWriter w(9);
    ExportOnePoint(path, w);
    SCOPED_TRACE(n);
    ExpectExtendedHeader(Read(path), n >= 396, n >= 396 ? "Kept Export Scrivane" : "Export Scrivane");
  }
  // Flags and data offsets the reader refuses.
  struct Damage {
    size_t at;
    Bytes bytes;
  } damages[] = {
      {0, {16, 0}},            // flags above 15
      {2, {0xFF, 0xFF, 0xFF, 0x7F}},  // data offset beyond the file
      {2, {10, 0, 0, 0}},      // data offset inside the header
      {2, {0, 0, 0, 0x80}},    // negative data offset
  };
  for (const Damage& d : damages) {
    Bytes bad = good;
    std::copy(d.bytes.begin(), d.bytes.end(), bad.begin() + static_cast<long>(d.at));
    Write(path, bad);
    CExportWriter w(9);
    ExportOnePoint(path, w);
    ExpectExtendedHeader(Read(path), false, "Export Scrivane");
  }
  // A title without its terminator is cut at 255 characters by the reader, then to 254 in all.
  Bytes unterminated = good;
  std::memset(unterminated.data() + 10, 'A', 256);
  Write(path, unterminated);
  CExportWriter w(9);
  ExportOnePoint(path, w);
  ExpectExtendedHeader(Read(path), true, std::string(254, 'A'));  // no room left for the export's title
}

// ---- viewer job file

Bytes JobFile(const Bytes& viewer) {
  Le j;
  j.u32(5).u32(static_cast<uint32_t>(viewer.size())).raw(viewer);
  return j.b;
}

TEST_F(ExportWriterTest, JobFileRecordsAndViewerDataKept) {
  const std::string path = Path("view.job");
  auto exportPath = [&] {
    CExportWriter w(100);
    w.Open(path.c_str(), -0.5, -0.25, 1, 0.5, 0.25, 2);
    w.MoveTo(1, 0.1, 0.2, 0.3);
    w.LineTo(0.4, 0.5, 0.6);
    w.ArcCW(0, 0, 0, 1, 1, 1);  // the job file takes no arcs, curves or points
    w.ArcCCW(0, 0, 0, 1, 1, 1);
    w.CurveTo(1, 1, 1, 2, 2, 2, 3, 3, 3);
    w.Point(7, 8, 9);
    w.EndPath(1);
    EXPECT_EQ(w.Close(), 1);
  };
  auto expected = [](const Bytes& viewer) {
    Le j;
    j.u32(1).u32(static_cast<uint32_t>(viewer.size())).raw(viewer);
    j.f64(-0.5).f64(-0.25).f64(0.5).f64(0.25);
    j.u8(0).f64(0.1).f64(0.2);
    j.u8(1).f64(0.4).f64(0.5);
    return j.b;
  };
  exportPath();
  EXPECT_EQ(Read(path), expected({}));
  // An earlier job file: its viewer data is carried into the new file; bytes after it are not.
  const Bytes viewer = {9, 8, 7, 6, 5};
  Le earlier;
  earlier.raw(JobFile(viewer)).u8(0xEE).u8(0xEE);
  Write(path, earlier.b);
  exportPath();
  EXPECT_EQ(Read(path), expected(viewer));
}

// A damaged earlier job file: its length is checked against its size, so nothing beyond the file
// is allocated or copied; the new file is always well formed.
TEST_F(ExportWriterTest, JobFileOverDamagedFiles) {
  const Bytes viewer = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const Bytes good = JobFile(viewer);
  const std::string path = Path("damaged.job");
  auto exportOver = [&](const Bytes& earlier) {
    Write(path, earlier);
    CExportWriter w(100);
    w.Open(path.c_str(), 0, 0, 0, 1, 1, 0);
    EXPECT_EQ(w.Close(), 1);
    return Read(path);
  };
  // The new file: the value 1, the kept length, the kept bytes (taken from the earlier file's
  // viewer data only), the box. Returns the kept length.
  auto check = [&](const Bytes& earlier, const Bytes& out) -> uint32_t {
    if (out.size() < 40u || U32At(out, 0) != 1u) return ~0u;
    const uint32_t n = U32At(out, 4);
    if (out.size() != 8u + n + 32u) return ~0u;
    if (n && (8u + n > earlier.size() || !std::equal(out.begin() + 8, out.begin() + 8 + n, earlier.begin() + 8)))
      return ~0u;
    return n;
  };
  for (size_t cut = 0; cut <= good.size(); ++cut) {
    SCOPED_TRACE(cut);
    const Bytes earlier(good.begin(), good.begin() + static_cast<long>(cut));
    const uint32_t n = check(earlier, exportOver(earlier));
    EXPECT_EQ(n, cut == good.size() ? viewer.size() : 0u);
  }
  for (size_t at = 0; at < good.size(); ++at) {
    for (unsigned char bit : {0x01, 0x80}) {
      SCOPED_TRACE(at);
      Bytes earlier = good;
      earlier[at] ^= bit;
      const uint32_t n = check(earlier, exportOver(earlier));
      if (at >= 4 && at < 8) {
        // A larger length than the file holds gives no viewer data; a smaller one keeps its bytes.
        EXPECT_EQ(n, U32At(earlier, 4) <= viewer.size() ? U32At(earlier, 4) : 0u);
      } else {
        EXPECT_EQ(n, viewer.size());
      }
    }
  }
  // The largest length in a file of 8 bytes.
  EXPECT_EQ(U32At(exportOver(Le().u32(1).u32(0xFFFFFFFFu).b), 4), 0u);
}

// ---- contour-set hand-over

TEST(ExportWriterContourSet, ElementsInMillimetres) {
  const int set = ContourSetNew();
  ASSERT_GE(set, 0);
  CExportWriter w(101);
  w.SetContourSet(set);
  w.Open("never made", 0, 0, 0, 1, 1, 1);  // no file for this format
  w.MoveTo(1, 0.001, 0.002, 5);
  w.LineTo(0.003, 0.002, 5);
  w.ArcCCW(0.003, 0.004, 5, 0.003, 0.003, 5);
  w.ArcCW(0.001, 0.002, 5, 0.002, 0.003, 5);
  w.CurveTo(1, 1, 1, 2, 2, 2, 3, 3, 3);  // not taken
  w.EndPath(1);
  w.Point(0.01, 0.02, 0.03);
  EXPECT_EQ(w.Close(), 1);
  EXPECT_FALSE(std::filesystem::exists("never made"));

  struct Element {
    int type;
    double x, y, cx, cy;
  } expected[] = {{0, 1, 2, 0, 0}, {1, 3, 2, 0, 0}, {3, 3, 4, 3, 3}, {2, 1, 2, 2, 3}, {0, 10, 20, 0, 0}};
  int type, ri;
  double x, y, cx, cy, rd;
  int more = ContourSetGetElement(set, &type, &x, &y, &cx, &cy, &ri, &rd);
  for (const Element& e : expected) {
    ASSERT_EQ(more, 1);
    EXPECT_EQ(type, e.type);
    EXPECT_NEAR(x, e.x, 1e-12);
    EXPECT_NEAR(y, e.y, 1e-12);
    if (type >= 2) {
      EXPECT_NEAR(cx, e.cx, 1e-12);
      EXPECT_NEAR(cy, e.cy, 1e-12);
    }
    more = ContourSetGetNext(set, &type, &x, &y, &cx, &cy, &ri, &rd);
  }
  EXPECT_EQ(more, 0);
  ContourSetFree(set);
}

TEST(ExportWriterContourSet, RefusedElementsAreReported) {
  CExportWriter w(101);  // no set given
  w.MoveTo(0, 0, 0, 0);
  EXPECT_EQ(w.HasFailed(), 1);
  EXPECT_EQ(w.Close(), 0);

  const int set = ContourSetNew();
  ASSERT_GE(set, 0);
  CExportWriter late(101);
  late.SetContourSet(set);
  late.LineTo(1, 1, 0);  // a line before any start point
  EXPECT_EQ(late.HasFailed(), 1);
  ContourSetFree(set);
}

// ---- mesh hand-over

struct MeshHolder {
  MxPstMesh* mesh = MxPstMesh::CreateMesh();
  ~MeshHolder() { MxPstMesh::DestroyMesh(mesh); }
};

TEST(ExportWriterMesh, PathsBecomePolylines) {
  MeshHolder m;
  CExportWriter w(102);
  w.SetMesh(m.mesh);
  // A closed square of four segments: four vertices, four edges, the last one ending on the first vertex.
  w.MoveTo(1, 0, 0, 0.5);
  w.LineTo(1, 0, 0.5);
  w.LineTo(1, 1, 0.5);
  w.LineTo(0, 1, 0.5);
  w.LineTo(0, 0, 0.5);
  w.EndPath(1);
  EXPECT_EQ(m.mesh->GetNbVertex(), 4);
  EXPECT_EQ(m.mesh->GetNbEdge(), 4);
  for (auto it = m.mesh->GetIterVertex(); !it.End(); ++it) EXPECT_EQ(it.Get()->use, 2);  // a closed ring
  for (auto it = m.mesh->GetIterVertex(); !it.End(); ++it) EXPECT_EQ(it.Get()->coo[2], 0.5);  // metres

  // An open path of four segments in the next group: five vertices and four edges more; arcs add nothing.
  w.NextGroup();
  w.MoveTo(0, 2, 0, 0);
  for (int i = 1; i <= 4; ++i) w.LineTo(2 + i, 0, 0);
  w.ArcCCW(0, 0, 0, 1, 1, 1);
  w.ArcCW(0, 0, 0, 1, 1, 1);
  w.Point(9, 9, 9);
  w.EndPath(0);
  EXPECT_EQ(m.mesh->GetNbVertex(), 9);
  EXPECT_EQ(m.mesh->GetNbEdge(), 8);
  int group1 = 0;
  for (auto it = m.mesh->GetIterEdge(); !it.End(); ++it) group1 += m.mesh->GetEdgeGrp(it.Get()) == 1;
  EXPECT_EQ(group1, 4);

  // A closed path of a single segment collapses to its first vertex: no edge from it to itself.
  w.MoveTo(1, 5, 5, 0);
  w.LineTo(5, 5, 0);
  w.EndPath(1);
  EXPECT_EQ(m.mesh->GetNbVertex(), 10);
  EXPECT_EQ(m.mesh->GetNbEdge(), 8);
  // A closed path without segments changes nothing more than its vertex.
  w.MoveTo(1, 6, 6, 0);
  w.EndPath(1);
  EXPECT_EQ(m.mesh->GetNbVertex(), 11);
  EXPECT_EQ(m.mesh->GetNbEdge(), 8);
}

TEST(ExportWriterMesh, ClosingEdgeEndsOnTheFirstVertex) {
  MeshHolder m;
  CExportWriter w(102);
  w.SetMesh(m.mesh);
  w.MoveTo(1, 0, 0, 0);
  w.LineTo(1, 0, 0);
  w.LineTo(0, 0, 0);
  w.EndPath(1);
  ASSERT_EQ(m.mesh->GetNbEdge(), 2);
  MxPstMesh::vertex* ends[2];
  m.mesh->GetEdgeVertex(m.mesh->GetIterEdge().Get(), ends);  // the newest edge: the closing one
  EXPECT_EQ(ends[0]->coo[0], 1.0);
  EXPECT_EQ(ends[1]->coo[0], 0.0);
  EXPECT_EQ(ends[1]->use, 2);
}

TEST(ExportWriterMesh, WithoutMeshOrMoveNothingBreaks) {
  CExportWriter none(102);
  none.MoveTo(0, 0, 0, 0);
  none.LineTo(1, 0, 0);
  none.EndPath(1);
  EXPECT_EQ(none.Close(), 1);

  MeshHolder m;
  CExportWriter w(102);
  w.SetMesh(m.mesh);
  w.SetMesh(m.mesh);  // a second attachment replaces the builder
  w.LineTo(1, 0, 0);  // no MoveTo: the line starts a polyline at its point
  w.LineTo(2, 0, 0);
  w.EndPath(0);
  EXPECT_EQ(m.mesh->GetNbVertex(), 2);
  EXPECT_EQ(m.mesh->GetNbEdge(), 1);
}

// ---- failures reach the caller

TEST_F(ExportWriterTest, FailuresAreReported) {
  // No folder for the file.
  for (int f : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 100}) {
    CExportWriter w(f);
    w.Open(Path("missing/out.kxv").c_str(), 0, 0, 0, 1, 1, 1);
    EXPECT_EQ(w.HasFailed(), 1);
    w.MoveTo(0, 1, 2, 3);  // nothing to write to; the current point still moves
    w.LineTo(4, 5, 6);
    EXPECT_NEAR(w.SweepAngle(0, 4, 5, 0, 0), 0, 0);
    EXPECT_EQ(w.Close(), 0);
  }
  // Codes outside the table make no file and leave an earlier one alone.
  const std::string path = Path("old.dxf");
  Write(path, {1, 2, 3});
  for (int f : {0, 13, 99}) {
    CExportWriter w(f);
    w.Open(path.c_str(), 0, 0, 0, 1, 1, 1);
    w.MoveTo(1, 0, 0, 0);
    w.LineTo(1, 1, 1);
    w.EndPath(1);
    EXPECT_EQ(w.Close(), 0) << f;
    EXPECT_EQ(Read(path), Bytes({1, 2, 3}));
  }
  // A full disk: the header write, or the records when the file is flushed.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  CExportWriter header(10);
  header.Open("/dev/full", 0, 0, 0, 1, 1, 1);
  EXPECT_EQ(header.HasFailed(), 1);
  EXPECT_EQ(header.Close(), 0);
  CExportWriter job(100);
  job.Open("/dev/full", 0, 0, 0, 1, 1, 1);
  job.MoveTo(0, 1, 1, 1);
  EXPECT_EQ(job.Close(), 0);
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));  // only plain files are removed
  // A file handed over by the caller.
  FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  CExportWriter appended(9);
  appended.SetFile(full);
  for (int i = 0; i < 10000 && !appended.HasFailed(); ++i) appended.LineTo(i, i, i);
  EXPECT_EQ(appended.HasFailed(), 1);
  std::fclose(full);
}

// A file that cannot grow (the process's file-size limit stands for a full disk): the export
// fails and the incomplete file is removed, for every file format; an earlier file at the path
// is not left half-overwritten either.
TEST_F(ExportWriterTest, IncompleteFileIsRemoved) {
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  constexpr int kFormats = 12;
  int closed[kFormats];
  bool exists[kFormats];
  const int formats[kFormats] = {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 100};
  for (int i = 0; i < kFormats; ++i) {
    const std::string path = Path(("big" + std::to_string(i)).c_str());
    Write(path, Bytes(10, 7));
    CExportWriter w(formats[i]);
    w.Open(path.c_str(), 0, 0, 0, 1, 1, 1);
    w.MoveTo(0, 0, 0, 0);
    for (int k = 0; k < 1000; ++k) w.LineTo(k, k, k);
    for (int k = 0; k < 100; ++k) w.Triangle(0, 0, 0, k, 0, 0, 0, k, 0);
    closed[i] = w.Close();
    exists[i] = std::filesystem::exists(path);
  }
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  for (int i = 0; i < kFormats; ++i) {
    EXPECT_EQ(closed[i], 0) << formats[i];
    EXPECT_FALSE(exists[i]) << formats[i];
  }
}

// A cancelled export ends its file and removes it, and Close answers failure, whenever the
// cancel came; a flag set back to 0 before Close is no cancel.
TEST_F(ExportWriterTest, CancelledExportRemovesItsFile) {
  const int formats[3] = {9, 10, 100};
  for (const int format : formats) {
    for (const int cancelAt : {-1, 0, 3, 10}) {  // before Open, before the path, mid-path, after EndPath
      SCOPED_TRACE(format);
      SCOPED_TRACE(cancelAt);
      const std::string path = Path(("cancel" + std::to_string(format)).c_str());
      int cancel = cancelAt < 0 ? 1 : 0;
      CExportWriter w(format);
      w.SetCancelFlag(&cancel);
      w.Open(path.c_str(), 0, 0, 0, 1, 1, 1);
      for (int k = 0; k <= 10; ++k) {
        if (k == cancelAt) cancel = 1;
        if (k == 0)
          w.MoveTo(0, 0, 0, 0);
        else if (k < 10)
          w.LineTo(0.001 * k, 0.001, 0);
        else
          w.EndPath(0);
      }
      EXPECT_EQ(w.IsAborted(), 1);
      EXPECT_EQ(w.Close(), 0);
      EXPECT_FALSE(std::filesystem::exists(path));
    }
    const std::string path = Path("uncancelled");
    int cancel = 1;
    CExportWriter w(format);
    w.SetCancelFlag(&cancel);
    w.Open(path.c_str(), 0, 0, 0, 1, 1, 1);
    cancel = 0;
    w.MoveTo(0, 0, 0, 0);
    w.LineTo(0.001, 0.001, 0);
    EXPECT_EQ(w.Close(), 1);
    EXPECT_TRUE(std::filesystem::exists(path));
  }
}

TEST_F(ExportWriterTest, AppendsToACallersFile) {
  const std::string path = Path("caller.kxv");
  FILE* f = std::fopen(path.c_str(), "w+b");
  ASSERT_NE(f, nullptr);
  std::fputs("HEAD", f);
  CExportWriter w(9);
  w.SetFile(f);
  w.MoveTo(0, 0.001, 0.001, 0.001);
  w.ArcCW(0.002, 0.002, 0.002, 0.003, 0.003, 0.003);
  EXPECT_EQ(w.Close(), 1);  // not the writer's file: left open
  EXPECT_EQ(std::fputs("TAIL", f), 1);
  std::fclose(f);
  Le expected;
  expected.text("HEAD", 4).u8(0).f64(1).f64(1).f64(1).u8(2).f64(2).f64(2).f64(2).f64(3).f64(3).f64(3).text("TAIL", 4);
  EXPECT_EQ(Read(path), expected.b);
}

}  // namespace
